/*
 * Creates the POSIX threads, mutexes, sleep conditions and timers behind their interfaces, and
 * offers atomic arithmetic on plain 64-bit integers as well as a processor count. The objects come
 * from new and are returned as raw pointers.
 */
#include <sched.h>
#include <unistd.h>

#include <atomic>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/MutexPosix.h"
#include "engine/system/System.h"
#include "engine/system/ThreadPosix.h"
#include "engine/system/ThreadSleepConditionPosix.h"
#include "engine/system/TimerPosix.h"

namespace vyke {

iThread* cSystem::CreateThread(iThreadedFunc* apFunc, bool abStart, const tString& asName) {
  if (apFunc == nullptr) {
    Error("Thread '%s' created without a body\n", asName.c_str());
    return nullptr;
  }
  auto* pThread = new cThreadPosix(apFunc, asName);
  // Without abStart the thread exists but runs nothing until its Start is called.
  if (abStart) pThread->Start();
  return pThread;
}

iMutex* cSystem::CreateMutex() { return new cMutexPosix(); }

iThreadSleepCondition* cSystem::CreateThreadSleepCondition() { return new cThreadSleepConditionPosix(); }

iTimer* cSystem::CreateTimer() { return new cTimerPosix(); }

int64_t cSystem::AtomicIncrement(int64_t* apValue) {
  // fetch_add returns the value before the addition, so 1 is added to report the new one: 4
  // becomes 5 and 5 is returned.
  return std::atomic_ref<int64_t>(*apValue).fetch_add(1) + 1;
}

int64_t cSystem::AtomicDecrement(int64_t* apValue) {
  return std::atomic_ref<int64_t>(*apValue).fetch_sub(1) - 1;
}

int64_t cSystem::AtomicAdd(int64_t* apValue, int64_t alAddend) {
  // Unlike the increment and decrement, this returns the value from before the addition.
  return std::atomic_ref<int64_t>(*apValue).fetch_add(alAddend);
}

// The processors this process may run on, which can be fewer than the machine has.
int cSystem::GetNumberOfProcessors() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof(cpus), &cpus) == 0 && CPU_COUNT(&cpus) > 0) return CPU_COUNT(&cpus);
  long lCount = sysconf(_SC_NPROCESSORS_ONLN);
  return lCount > 0 ? static_cast<int>(lCount) : 1;
}

}  // namespace vyke
