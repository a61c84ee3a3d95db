/*
 * Checks the conversion of clock counts to microseconds as plain arithmetic, then runs a timer
 * from cSystem::CreateTimer against real sleeps.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/system/System.h"
#include "engine/system/Timer.h"
#include "engine/system/TimerPosix.h"

namespace vyke {
namespace {

TEST(Timer, CountsConvertToMicrosecondsWithoutOverflowAfterHours) {
  constexpr int64_t kGHz = 1000000000;
  constexpr int64_t kHour = 3600;
  // The frequency is in counts per second: 1500 counts at 1000 per second are 1.5 seconds, or
  // 1500000 microseconds.
  struct {
    int64_t mlCount, mlFrequency;
    double mfMicroseconds;
  } vCases[] = {
      {0, kGHz, 0.0},
      {1, kGHz, 0.001},
      {1500, 1000, 1500000.0},
      {kGHz, kGHz, 1e6},
      // count × 1 000 000 passes the signed 64-bit range after about 2.56 hours at 1 GHz.
      {3 * kHour * kGHz, kGHz, 3.0 * kHour * 1e6},
      {240 * kHour * kGHz + 250, kGHz, 240.0 * kHour * 1e6 + 0.25},
      {-2 * kGHz, kGHz, -2e6},
  };
  for (const auto& c : vCases)
    EXPECT_DOUBLE_EQ(cTimerPosix::CountToMicroseconds(c.mlCount, c.mlFrequency), c.mfMicroseconds) << c.mlCount;
}

TEST(Timer, RunningTimerGrowsAndStoppedTimerHoldsItsValue) {
  std::unique_ptr<iTimer> pTimer(cSystem::CreateTimer());
  pTimer->Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  double fFirst = pTimer->GetElapsedTime();
  // sleep_for lasts at least as long as asked, so 20 ms gives a firm lower bound of 20000
  // microseconds. The upper bound of 5 seconds is loose to allow for a slow machine.
  EXPECT_GE(fFirst, 20000.0);
  EXPECT_LT(fFirst, 5e6);
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  double fSecond = pTimer->GetElapsedTime();
  EXPECT_GT(fSecond, fFirst);

  pTimer->Stop();
  double fStopped = pTimer->GetElapsedTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Exact equality is meant: a stopped timer must not read the clock again.
  EXPECT_EQ(pTimer->GetElapsedTime(), fStopped);
  EXPECT_GE(fStopped, fSecond);

  // A new start measures from then, not from the first start.
  pTimer->Start();
  EXPECT_LT(pTimer->GetElapsedTime(), fStopped);
}

}  // namespace
}  // namespace vyke
