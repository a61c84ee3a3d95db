/*
 * Builds a recursive lock from a default pthread mutex by tracking the owning thread and its
 * depth.
 */
#include "engine/system/MutexPosix.h"

namespace vyke {

cMutexPosix::cMutexPosix() { pthread_mutex_init(&mMutex, nullptr); }

cMutexPosix::~cMutexPosix() { pthread_mutex_destroy(&mMutex); }

bool cMutexPosix::Lock() {
  std::thread::id self = std::this_thread::get_id();
  // Relaxed order is enough: only this thread ever stores its own id.
  if (mOwner.load(std::memory_order_relaxed) == self) {
    ++mlDepth;
    return true;
  }
  if (pthread_mutex_lock(&mMutex) != 0) return false;
  mOwner.store(self, std::memory_order_relaxed);
  mlDepth = 1;
  return true;
}

bool cMutexPosix::Unlock() {
  // A thread that is not the holder changes nothing.
  if (mOwner.load(std::memory_order_relaxed) != std::this_thread::get_id()) return false;
  if (--mlDepth > 0) return true;
  // Cleared before the release, since afterwards another thread may already have stored its id.
  mOwner.store(std::thread::id(), std::memory_order_relaxed);
  return pthread_mutex_unlock(&mMutex) == 0;
}

}  // namespace vyke
