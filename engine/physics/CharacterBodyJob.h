#pragma once

// cCharacterBodyJob: one job slot of a physics world's character step: Update of a run of
// characters with the step's time and the running thread's index. The world owns its slots and
// refills them every step.

#include "engine/system/Job.h"

namespace vyke {

class iCharacterBody;

class cCharacterBodyJob : public iJob {
 public:
  void Set(iCharacterBody* const* apCharacters, int alCount, float afTimeStep) {
    mpCharacters = apCharacters;
    mlCount = alCount;
    mfTimeStep = afTimeStep;
  }
  void Execute(int alThreadId) override;

 private:
  iCharacterBody* const* mpCharacters = nullptr;
  int mlCount = 0;
  float mfTimeStep = 0;
};

}  // namespace vyke
