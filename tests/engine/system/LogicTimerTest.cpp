/*
 * Drives cLogicTimer with a clock that moves only when a test adds to glNow, so step counts and
 * step times can be checked exactly. A pass asks WantUpdate until it refuses and then calls
 * EndUpdateLoop, which CountStepsOfPass wraps. The clock and the captured log text are globals
 * shared by the tests: the fixture resets the first, and the tests that read the log clear the
 * second.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "engine/system/LogicTimer.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {
namespace {

uint64_t glNow = 1000000;
// The function takes no argument, so the time has to come from a global. One unit is a
// microsecond: a second's increments add up to 1000000.
uint64_t FakeClock() { return glNow; }

tString gsLogText;
void RecordLog(unsigned, const tString& asText, int, int) { gsLogText += asText; }

int CountStepsOfPass(cLogicTimer& aTimer, int alStepsPerRefresh) {
  int lSteps = 0;
  while (aTimer.WantUpdate(alStepsPerRefresh)) ++lSteps;
  aTimer.EndUpdateLoop();
  return lSteps;
}

class LogicTimerTest : public ::testing::Test {
 protected:
  void SetUp() override { glNow = 1000000; }
};

// 1000000 / 60 is not whole, so steps of 16666 and 16667 are mixed. A constant 16666 would lose 40
// microseconds every second.
TEST_F(LogicTimerTest, Increments_SpreadOneSecondExactly) {
  for (int lRate : {1, 7, 30, 60, 75, 120, 144, 1000}) {
    SCOPED_TRACE(lRate);
    cLogicTimer timer(lRate, nullptr, FakeClock);
    const auto& vIncrements = timer.GetStepIncrements();
    ASSERT_EQ(vIncrements.size(), static_cast<size_t>(lRate));
    EXPECT_EQ(std::accumulate(vIncrements.begin(), vIncrements.end(), int64_t{0}), 1000000);
  }

  cLogicTimer timer(60, nullptr, FakeClock);
  const std::vector<int64_t> vFirstTen(timer.GetStepIncrements().begin(), timer.GetStepIncrements().begin() + 10);
  EXPECT_EQ(vFirstTen, (std::vector<int64_t>{16666, 16667, 16667, 16666, 16667, 16667, 16666, 16667, 16667, 16666}));
  EXPECT_FLOAT_EQ(timer.GetStepSize(), 1.0f / 60.0f);
}

// A new timer has its first step due at once; the next ones follow after 16666 and 16667.
TEST_F(LogicTimerTest, OnTimeTimer_RunsOneStepPerDueInterval) {
  cLogicTimer timer(60, nullptr, FakeClock);
  EXPECT_EQ(CountStepsOfPass(timer, 1), 1);
  EXPECT_EQ(CountStepsOfPass(timer, 1), 0);
  glNow += 16666;
  EXPECT_EQ(CountStepsOfPass(timer, 1), 1);
  glNow += 16667;
  EXPECT_EQ(CountStepsOfPass(timer, 1), 1);
}

TEST_F(LogicTimerTest, LatePass_StopsAtBoundAndGivesUpBacklog) {
  cLogicTimer timer(60, nullptr, FakeClock);
  EXPECT_EQ(timer.GetMaxStepsPerPass(), 6);
  // 200000 microseconds hold twelve steps at this rate, twice the bound.
  glNow += 200000;
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(timer.WantUpdate(1)) << i;
  EXPECT_FALSE(timer.WantUpdate(1));
  timer.EndUpdateLoop();
  EXPECT_EQ(timer.GetNextStepTime(), glNow);
  EXPECT_EQ(CountStepsOfPass(timer, 1), 1);
}

// The first pass moves the next step to 33333 after the start. At 33334 one step is due and the
// second is granted ahead, which leaves the next at 66666, so a pass asking for one gets none.
TEST_F(LogicTimerTest, StepsPerRefresh_GrantsStepsNotYetDue) {
  cLogicTimer timer(60, nullptr, FakeClock);
  EXPECT_EQ(CountStepsOfPass(timer, 2), 2);
  glNow += 2 * 16667;
  EXPECT_EQ(CountStepsOfPass(timer, 2), 2);
  EXPECT_EQ(CountStepsOfPass(timer, 1), 0);
}

TEST_F(LogicTimerTest, BoundPerPass_IsFixedAtConstruction) {
  cLogicTimer timer(60, nullptr, FakeClock);
  timer.SetUpdatesPerSec(120);
  EXPECT_EQ(timer.GetUpdatesPerSec(), 120);
  EXPECT_EQ(timer.GetMaxStepsPerPass(), 6);
}

// A bound of zero would mean that no step ever runs.
TEST_F(LogicTimerTest, SlowRates_StillRunLogic) {
  cLogicTimer timer(5, nullptr, FakeClock);
  EXPECT_EQ(timer.GetMaxStepsPerPass(), 1);
  EXPECT_EQ(CountStepsOfPass(timer, 1), 1);
  glNow += 200000;
  EXPECT_EQ(CountStepsOfPass(timer, 1), 1);
}

TEST_F(LogicTimerTest, ZeroOrNegativeRate_IsRefusedWithError) {
  gsLogText.clear();
  // Set before the timer is built, because the constructor already logs a refusal.
  SetLogListener(RecordLog);
  cLogicTimer timer(0, nullptr, FakeClock);
  EXPECT_EQ(timer.GetUpdatesPerSec(), 60);
  timer.SetUpdatesPerSec(-3);
  SetLogListener(nullptr);
  EXPECT_EQ(timer.GetUpdatesPerSec(), 60);
  EXPECT_EQ(timer.GetStepIncrements().size(), 60u);
  EXPECT_NE(gsLogText.find("ERROR: Logic timer can't run at 0 updates per second"), tString::npos);
  EXPECT_NE(gsLogText.find("-3 updates per second"), tString::npos);
  EXPECT_EQ(CountStepsOfPass(timer, 1), 1);
}

// At 1000000 the step is one microsecond, the smallest the clock can show.
TEST_F(LogicTimerTest, RatesFasterThanTheClock_AreRefusedWithError) {
  gsLogText.clear();
  SetLogListener(RecordLog);
  cLogicTimer timer(2000000000, nullptr, FakeClock);
  EXPECT_EQ(timer.GetUpdatesPerSec(), 60);
  timer.SetUpdatesPerSec(1000001);
  EXPECT_EQ(timer.GetUpdatesPerSec(), 60);
  timer.SetUpdatesPerSec(1000000);
  SetLogListener(nullptr);
  EXPECT_EQ(timer.GetUpdatesPerSec(), 1000000);
  EXPECT_EQ(timer.GetStepIncrements().front(), 1);
  EXPECT_NE(gsLogText.find("ERROR: Logic timer can't run at 2000000000 updates per second"), tString::npos);
  EXPECT_NE(gsLogText.find("1000001 updates per second"), tString::npos);
}

TEST_F(LogicTimerTest, Reset_RestartsFromNow) {
  cLogicTimer timer(60, nullptr, FakeClock);
  glNow += 5000000;
  timer.Reset();
  EXPECT_EQ(timer.GetNextStepTime(), glNow);
  EXPECT_EQ(CountStepsOfPass(timer, 1), 1);
  EXPECT_EQ(timer.GetNextStepTime(), glNow + 16666);
}

}  // namespace
}  // namespace vyke
