/*
 * Pairs one recursive mutex with one condition variable and reports each lock, unlock and sleep as
 * true when the pthread call returned 0.
 */
#include "engine/system/ThreadSleepConditionPosix.h"

namespace vyke {

cThreadSleepConditionPosix::cThreadSleepConditionPosix() {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&mMutex, &attr);
  pthread_mutexattr_destroy(&attr);
  pthread_cond_init(&mCondition, nullptr);
}

cThreadSleepConditionPosix::~cThreadSleepConditionPosix() {
  WakeAll();
  pthread_cond_destroy(&mCondition);
  pthread_mutex_destroy(&mMutex);
}

bool cThreadSleepConditionPosix::Lock() { return pthread_mutex_lock(&mMutex) == 0; }

bool cThreadSleepConditionPosix::Unlock() { return pthread_mutex_unlock(&mMutex) == 0; }

// The wait gives up a single level of the recursive lock, so a sleeper holding it twice would keep
// out the thread meant to wake it.
bool cThreadSleepConditionPosix::Sleep() { return pthread_cond_wait(&mCondition, &mMutex) == 0; }

void cThreadSleepConditionPosix::WakeAll() { pthread_cond_broadcast(&mCondition); }

void cThreadSleepConditionPosix::WakeOne() { pthread_cond_signal(&mCondition); }

}  // namespace vyke
