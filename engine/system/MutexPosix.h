#pragma once

#include <pthread.h>

#include "engine/system/Mutex.h"

namespace vyke {

// iMutex on a recursive pthread mutex.
class cMutexPosix : public iMutex {
 public:
  cMutexPosix();
  ~cMutexPosix() override;

  cMutexPosix(const cMutexPosix&) = delete;
  cMutexPosix& operator=(const cMutexPosix&) = delete;

  bool Lock() override;
  bool Unlock() override;

 private:
  pthread_mutex_t mMutex;
};

}  // namespace vyke
