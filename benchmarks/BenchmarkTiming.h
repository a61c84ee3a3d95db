#pragma once

// Timing of one call for the benchmarks that print wall and processor time side by side.

#include <time.h>

#include <chrono>

namespace vyke::bench {

inline double ThreadCpuSeconds() {
  timespec time;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

// The wall time of the call; its processor time is added to afCpu. The processor time leaves out
// the waits for the disk and for the processor on a shared machine.
template <class F>
double Time(F&& aFunc, double& afCpu) {
  const double fCpuStart = ThreadCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  aFunc();
  const double fWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  afCpu += ThreadCpuSeconds() - fCpuStart;
  return fWall;
}

}  // namespace vyke::bench
