#pragma once

#include <cstdint>

#include "engine/system/Timer.h"

namespace vyke {

// iTimer on the monotonic clock, read as a counter of nanoseconds.
class cTimerPosix : public iTimer {
 public:
  cTimerPosix();

  void Start() override;
  void Stop() override;
  double GetElapsedTime() override;

  // Whole seconds and the remainder are converted apart, so that counts of hours at a
  // 1 GHz frequency cannot overflow the 64-bit product with 1 000 000.
  static double CountToMicroseconds(int64_t alCount, int64_t alFrequency);

 private:
  static int64_t ReadCounter();

  double mfStartTime = 0;
  double mfStopTime = 0;
  bool mbStopped = false;
  int64_t mlFrequency;
  int64_t mlStartCount = 0;
  int64_t mlStopCount = 0;
};

}  // namespace vyke
