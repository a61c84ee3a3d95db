#pragma once

#include "engine/system/Mutex.h"

namespace vyke {

// Holds an engine mutex for the lifetime of the scope. A null mutex locks nothing, so code
// that runs with and without a lock shares one path.
class cMutexLock {
 public:
  explicit cMutexLock(iMutex* apMutex) : mpMutex(apMutex) {
    if (mpMutex) mpMutex->Lock();
  }
  ~cMutexLock() {
    if (mpMutex) mpMutex->Unlock();
  }
  cMutexLock(const cMutexLock&) = delete;
  cMutexLock& operator=(const cMutexLock&) = delete;

 private:
  iMutex* mpMutex;
};

}  // namespace vyke
