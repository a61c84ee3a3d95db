#pragma once

#include <cstdint>
#include <vector>

#include "engine/system/TimeSource.h"

namespace vyke {

class iLowLevelSystem;

// Counts out the fixed logic steps of the main loop from real time, with a bound per pass.
// Created by the system module, owned by the engine. Main thread only.
class cLogicTimer {
 public:
  cLogicTimer(int alUpdatesPerSec, iLowLevelSystem* apLowLevelSystem, tMicroSecsClockFunc apClock = nullptr);

  // Refuses rates below 1 or above 1000000 with an error and keeps the current rate.
  void SetUpdatesPerSec(int alUpdatesPerSec);
  int GetUpdatesPerSec() const { return mlUpdatesPerSec; }
  // Seconds.
  float GetStepSize() const;

  void Reset();
  // Whether to run one more logic step in this pass; alStepsPerRefresh steps are taken
  // together when the display refreshes slower than the logic runs.
  bool WantUpdate(int alStepsPerRefresh);
  void EndUpdateLoop();

  int GetMaxStepsPerPass() const { return mlMaxStepsPerPass; }
  uint64_t GetNextStepTime() const { return mlNextStepTime; }
  const std::vector<int64_t>& GetStepIncrements() const { return mvStepIncrements; }

 private:
  uint64_t Now() const;

  tMicroSecsClockFunc mpClock;
  uint64_t mlNextStepTime = 0;
  double mfStepSize = 0;
  std::vector<int64_t> mvStepIncrements;
  int mlUpdatesPerSec = 0;
  int mlIncrementIndex = 0;
  int mlMaxStepsPerPass = 0;
  int mlStepsThisPass = 0;
};

}  // namespace vyke
