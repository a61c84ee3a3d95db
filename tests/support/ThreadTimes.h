#pragma once

#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <fstream>

namespace vyke::test {

// The calling thread's clocks at one moment. Between two of them a thread's wall time is its time
// on a processor, its time waiting in the run queue for one (which a busy machine lengthens) and
// the time it slept (waiting for a lock, a thread, a process or a timer), which it does not.
struct tThreadTimes {
  double mfCpuMs = 0;
  double mfWallMs = 0;
  double mfQueuedMs = -1;  // negative where the kernel keeps no scheduler statistics
  long mlSleeps = 0;       // times the thread went to sleep

  static tThreadTimes Now() {
    tThreadTimes times;
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    times.mfCpuMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    times.mfWallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::ifstream stat("/proc/thread-self/schedstat");
    unsigned long long lOnCpuNs = 0, lQueuedNs = 0;
    if (stat >> lOnCpuNs >> lQueuedNs) times.mfQueuedMs = static_cast<double>(lQueuedNs) / 1e6;
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    times.mlSleeps = usage.ru_nvcsw;
    return times;
  }
};

// Processor time between two moments.
inline double CpuMs(const tThreadTimes& aStart, const tThreadTimes& aEnd) { return aEnd.mfCpuMs - aStart.mfCpuMs; }

// The time the thread slept between two moments. Where the kernel keeps no scheduler statistics
// the time in the run queue can't be told apart, and what is given is more: the wall time less the
// processor time.
inline double AsleepMs(const tThreadTimes& aStart, const tThreadTimes& aEnd) {
  double fAsleep = aEnd.mfWallMs - aStart.mfWallMs - CpuMs(aStart, aEnd);
  if (aStart.mfQueuedMs >= 0 && aEnd.mfQueuedMs >= 0) fAsleep -= aEnd.mfQueuedMs - aStart.mfQueuedMs;
  return fAsleep > 0 ? fAsleep : 0;
}

}  // namespace vyke::test
