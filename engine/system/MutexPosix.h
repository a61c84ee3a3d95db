#pragma once

#include <pthread.h>

#include <atomic>
#include <thread>

#include "engine/system/Mutex.h"

namespace vyke {

// iMutex on a plain pthread mutex that counts its own recursion. It knows the thread that
// holds it, so an unlock by any other thread is refused before it reaches the platform mutex.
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
  // Written only by the holder while it holds mMutex; read by any thread, which can only
  // find its own id there if it is the holder.
  std::atomic<std::thread::id> mOwner{};
  // The holder's lock count; touched only by the holder.
  int mlDepth = 0;
};

}  // namespace vyke
