/*
 * Drives cFrameRateCounter with a hand-moved microsecond clock, so frame lengths are exact and no
 * test waits for real time. Tests move glNow on and call Update, which times the frame since the
 * previous call or, for the first one, since construction. They then check the rates and extremes
 * published per period and the samples kept in the rings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "engine/system/FrameRateCounter.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {
namespace {

uint64_t glNow = 0;
uint64_t FakeClock() { return glNow; }

tString gsLogText;
void RecordLog(unsigned, const tString& asText, int, int) { gsLogText += asText; }

class FrameRateCounterTest : public ::testing::Test {
 protected:
  // Starting away from zero matters: a counter that timed its first frame from 0 rather than from
  // construction would report over 5000 ms instead of the 25 ms expected below.
  void SetUp() override { glNow = 5000000; }
};

TEST_F(FrameRateCounterTest, FramesPerSecond_SetOnceThePeriodHasPassed) {
  cFrameRateCounter counter(nullptr, FakeClock);
  EXPECT_FLOAT_EQ(counter.GetFPS(), 60);
  // 99 frames of 10 ms make 0.99 s, just short of the default period of one second, so the initial
  // 60 must still stand. The hundredth frame completes it: 100 frames in 1 s.
  for (int i = 0; i < 99; ++i) {
    glNow += 10000;
    counter.Update();
  }
  EXPECT_FLOAT_EQ(counter.GetFPS(), 60);
  glNow += 10000;
  counter.Update();
  EXPECT_FLOAT_EQ(counter.GetFPS(), 100);
  EXPECT_FLOAT_EQ(counter.GetAvgFrameTimeInMS(), 10);
}

TEST_F(FrameRateCounterTest, Construction_StartsAtSixtyWithUnitRatesAndEmptyRings) {
  cFrameRateCounter counter(nullptr, FakeClock);
  EXPECT_FLOAT_EQ(counter.GetFPS(), 60);
  EXPECT_FLOAT_EQ(counter.GetUpdateRate(), 1);
  EXPECT_EQ(counter.GetFPSMinMax(), (std::pair<float, float>{1, 1}));
  EXPECT_EQ(counter.GetFrameTimeMinMax(), (std::pair<float, float>{1000, 1000}));
  EXPECT_FLOAT_EQ(counter.GetMinMS(), 1000);
  EXPECT_FLOAT_EQ(counter.GetMaxMS(), 1000);
  EXPECT_FLOAT_EQ(counter.GetAvgFrameTimeInMS(), 1000.0f / 60.0f);
  for (const cFrameTimeRing* pRing : {&counter.GetFrameTimes(), &counter.GetRenderTimes(), &counter.GetLogicTimes(),
                                      &counter.GetLogicSteps()}) {
    EXPECT_EQ(pRing->GetCount(), 0);
    EXPECT_EQ(pRing->GetWriteIndex(), 0);
  }

  // The first frame is timed from construction. It opens a period: the slowest frame before
  // it (1000 ms) gives a minimum of 1 per second; with no frame yet, the fastest one (0 ms)
  // would make the maximum infinite, so the maximum keeps its value.
  glNow += 25000;
  counter.Update();
  EXPECT_FLOAT_EQ(counter.GetFrameTimes().Get(0), 25);
  EXPECT_EQ(counter.GetFPSMinMax(), (std::pair<float, float>{1, 1}));

  counter.AddLogicTime(3.5f);
  counter.AddLogicSteps(2);
  counter.AddLogicSteps(1);
  EXPECT_EQ(counter.GetLogicTimes().GetCount(), 1);
  EXPECT_FLOAT_EQ(counter.GetLogicTimes().Get(0), 3.5f);
  EXPECT_EQ(counter.GetLogicSteps().GetCount(), 2);
  EXPECT_EQ(counter.GetLogicSteps().GetWriteIndex(), 2);
  EXPECT_FLOAT_EQ(counter.GetLogicSteps().Get(1), 1);
  EXPECT_EQ(counter.GetRenderTimes().GetCount(), 0);
}

TEST_F(FrameRateCounterTest, MinAndMax_ComeFromThePreviousPeriod) {
  cFrameRateCounter counter(nullptr, FakeClock);
  counter.SetUpdateRate(0.1f);
  glNow += 20000;
  counter.Update();  // opens the period
  for (uint64_t lStep : {5000, 40000, 10000, 50000}) {
    glNow += lStep;
    counter.Update();
  }
  // The four frames above end the 0.1 s period, but its extremes are published only by the next
  // frame. The slowest, 50 ms, gives the minimum of 20 per second and the fastest, 5 ms, the
  // maximum of 200.
  glNow += 10000;
  counter.Update();  // first frame of the next period
  EXPECT_FLOAT_EQ(counter.GetFPSMinMax().first, 20);
  EXPECT_FLOAT_EQ(counter.GetFPSMinMax().second, 200);
  EXPECT_FLOAT_EQ(counter.GetMinMS(), 5);
  EXPECT_FLOAT_EQ(counter.GetMaxMS(), 50);
  EXPECT_FLOAT_EQ(counter.GetFrameTimeMinMax().first, 5);
  EXPECT_FLOAT_EQ(counter.GetFrameTimeMinMax().second, 50);
}

TEST_F(FrameRateCounterTest, ManyFramesInOnePeriod_DoNotOverflow) {
  cFrameRateCounter counter(nullptr, FakeClock);
  counter.SetUpdateRate(10);
  // 50000 frames of 200 µs fill exactly the 10 s period, so the rate is 50000 / 10 = 5000.
  for (int i = 0; i < 50000; ++i) {
    glNow += 200;
    counter.Update();
  }
  EXPECT_FLOAT_EQ(counter.GetFPS(), 5000);
}

TEST_F(FrameRateCounterTest, FramesInNoMeasurableTime_KeepRatesFinite) {
  cFrameRateCounter counter(nullptr, FakeClock);
  counter.SetUpdateRate(0);
  // With an update rate of 0 a period may end at once, yet no time has passed to divide by, so the
  // rate stays at 60. These frames still count: with the next one, 4 frames in 500 µs give 8000.
  for (int i = 0; i < 3; ++i) counter.Update();
  EXPECT_FLOAT_EQ(counter.GetFPS(), 60);
  EXPECT_TRUE(std::isfinite(counter.GetFPSMinMax().second));
  glNow += 500;
  counter.Update();
  EXPECT_FLOAT_EQ(counter.GetFPS(), 4 * 2000);
}

TEST_F(FrameRateCounterTest, Rings_HoldTheLatest300Samples) {
  cFrameRateCounter counter(nullptr, FakeClock);
  // Sample i is i ms long in both rings. The 301st wraps round and overwrites slot 0, leaving the
  // oldest survivor, 2, in slot 1, where the next write goes. Get therefore takes a slot number,
  // not an age.
  for (int i = 1; i <= 301; ++i) {
    counter.AddRenderTime(static_cast<float>(i));
    glNow += 1000 * i;
    counter.Update();
  }
  const cFrameTimeRing& renders = counter.GetRenderTimes();
  EXPECT_EQ(renders.GetCount(), 300);
  EXPECT_EQ(renders.GetWriteIndex(), 1);
  EXPECT_FLOAT_EQ(renders.Get(0), 301);
  EXPECT_FLOAT_EQ(renders.Get(1), 2);
  EXPECT_FLOAT_EQ(counter.GetFrameTimes().Get(0), 301);
  EXPECT_EQ(counter.GetLogicTimes().GetCount(), 0);
}

TEST_F(FrameRateCounterTest, Rings_RefuseSlotsOutsideTheBuffer) {
  cFrameRateCounter counter(nullptr, FakeClock);
  counter.AddRenderTime(5);
  gsLogText.clear();
  SetLogListener(RecordLog);
  // kSize itself is the first slot past the end. A refused read returns 0 and logs an error.
  for (int lIndex : {-1, cFrameTimeRing::kSize, 100000}) EXPECT_EQ(counter.GetRenderTimes().Get(lIndex), 0.0f);
  SetLogListener(nullptr);
  EXPECT_NE(gsLogText.find("ERROR: Frame time ring has no sample -1"), tString::npos);
  EXPECT_NE(gsLogText.find("no sample 300"), tString::npos);
  EXPECT_FLOAT_EQ(counter.GetRenderTimes().Get(0), 5);
}

}  // namespace
}  // namespace vyke
