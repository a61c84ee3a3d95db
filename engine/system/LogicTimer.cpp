#include "engine/system/LogicTimer.h"

#include <algorithm>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"

namespace vyke {

namespace {
constexpr int kFallbackUpdatesPerSec = 60;
// A step must last at least a microsecond, the clock's resolution; faster rates would also
// build an increment table of gigabytes.
constexpr int kMaxUpdatesPerSec = 1000000;

bool IsUsableRate(int alUpdatesPerSec) { return alUpdatesPerSec >= 1 && alUpdatesPerSec <= kMaxUpdatesPerSec; }
}

cLogicTimer::cLogicTimer(int alUpdatesPerSec, iLowLevelSystem* apLowLevelSystem, tMicroSecsClockFunc apClock)
    : mpClock(apClock) {
  (void)apLowLevelSystem;
  if (!IsUsableRate(alUpdatesPerSec)) {
    Error("Logic timer can't run at %d updates per second, using %d\n", alUpdatesPerSec, kFallbackUpdatesPerSec);
    alUpdatesPerSec = kFallbackUpdatesPerSec;
  }
  // Below 10 updates per second the bound would be 0 and no step would ever run.
  mlMaxStepsPerPass = std::max(1, alUpdatesPerSec / 10);
  SetUpdatesPerSec(alUpdatesPerSec);
}

uint64_t cLogicTimer::Now() const { return mpClock ? mpClock() : cSystem::GetApplicationTimeMicroSecs(); }

void cLogicTimer::SetUpdatesPerSec(int alUpdatesPerSec) {
  if (!IsUsableRate(alUpdatesPerSec)) {
    Error("Logic timer can't run at %d updates per second\n", alUpdatesPerSec);
    return;
  }
  mlUpdatesPerSec = alUpdatesPerSec;
  mfStepSize = 1000000.0 / alUpdatesPerSec;

  // Whole microseconds that spread one second exactly over the steps, so that a step size
  // that does not divide a second never accumulates error.
  mvStepIncrements.resize(alUpdatesPerSec);
  for (int64_t i = 1; i <= alUpdatesPerSec; ++i) {
    mvStepIncrements[i - 1] = (i * 1000000) / alUpdatesPerSec - ((i - 1) * 1000000) / alUpdatesPerSec;
  }
  mlIncrementIndex = 0;
  mlNextStepTime = Now();
}

float cLogicTimer::GetStepSize() const { return static_cast<float>(mfStepSize * 0.000001); }

void cLogicTimer::Reset() {
  mlNextStepTime = Now();
  mlIncrementIndex = 0;
}

bool cLogicTimer::WantUpdate(int alStepsPerRefresh) {
  if (mlNextStepTime > Now()) {
    if (mlStepsThisPass == 0) return false;
    if (mlStepsThisPass >= alStepsPerRefresh) return false;
  }

  ++mlStepsThisPass;
  if (mlStepsThisPass > mlMaxStepsPerPass) return false;

  mlNextStepTime += mvStepIncrements[mlIncrementIndex];
  mlIncrementIndex = (mlIncrementIndex + 1) % static_cast<int>(mvStepIncrements.size());
  return true;
}

void cLogicTimer::EndUpdateLoop() {
  // The pass stopped at the bound: give up the backlog instead of trying to catch up.
  if (mlStepsThisPass > mlMaxStepsPerPass) Reset();
  mlStepsThisPass = 0;
}

}  // namespace vyke
