#pragma once

#include <pthread.h>

#include "engine/system/ThreadSleepCondition.h"

namespace vyke {

// iThreadSleepCondition on a recursive pthread mutex and a condition variable. Sleep must
// be called with the lock held exactly once.
class cThreadSleepConditionPosix : public iThreadSleepCondition {
 public:
  cThreadSleepConditionPosix();
  ~cThreadSleepConditionPosix() override;

  cThreadSleepConditionPosix(const cThreadSleepConditionPosix&) = delete;
  cThreadSleepConditionPosix& operator=(const cThreadSleepConditionPosix&) = delete;

  bool Lock() override;
  bool Unlock() override;
  bool Sleep() override;
  void WakeAll() override;
  void WakeOne() override;

 private:
  pthread_mutex_t mMutex;
  pthread_cond_t mCondition;
};

}  // namespace vyke
