#include "engine/system/MutexPosix.h"

namespace vyke {

cMutexPosix::cMutexPosix() {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&mMutex, &attr);
  pthread_mutexattr_destroy(&attr);
}

cMutexPosix::~cMutexPosix() { pthread_mutex_destroy(&mMutex); }

bool cMutexPosix::Lock() { return pthread_mutex_lock(&mMutex) == 0; }

// A recursive mutex refuses (EPERM) an unlock by a thread that does not hold it.
bool cMutexPosix::Unlock() { return pthread_mutex_unlock(&mMutex) == 0; }

}  // namespace vyke
