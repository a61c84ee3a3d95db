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

// The wall and processor time of one step summed over a case's iterations.
struct cTimed {
  double mfWall = 0, mfCpu = 0;

  // Returns the wall time of this call.
  template <class F>
  double Add(F&& aFunc) {
    const double fWall = Time(aFunc, mfCpu);
    mfWall += fWall;
    return fWall;
  }
};

// A step timed beside its reference in the same iterations, and the step's time as a multiple
// of the reference's.
struct cBeside {
  cTimed mStep, mReference;

  template <class F>
  double Step(F&& aFunc) {
    return mStep.Add(aFunc);
  }
  template <class F>
  double Reference(F&& aFunc) {
    return mReference.Add(aFunc);
  }
  double Ratio() const { return mReference.mfWall > 0 ? mStep.mfWall / mReference.mfWall : 0; }
  double CpuRatio() const { return mReference.mfCpu > 0 ? mStep.mfCpu / mReference.mfCpu : 0; }
};

}  // namespace vyke::bench
