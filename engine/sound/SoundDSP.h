#pragma once

#include "engine/system/SystemTypes.h"

namespace vyke {

// A DSP effect in the sound chain whose parameters can fade towards targets. The sound
// module owns its effects and advances their fades.
class iSoundDSP {
 public:
  virtual ~iSoundDSP() = default;

  // Sets every parameter of the effect at once.
  virtual void ApplyParams(const tFloatVec& avParams) = 0;
  virtual void RemoveFromChain() = 0;

  // Moves a running fade on by afTimeStep; a finished fade-out takes the effect out of the chain.
  void UpdateFade(float afTimeStep);

  bool mbFading = false;
  float mfFadePos = 0;
  float mfFadeSpeed = 0;
  tFloatVec mvCurrentParams;
  tFloatVec mvStartParams;
  tFloatVec mvTargetParams;
  bool mbSwitchOffWhenDone = false;
};

}  // namespace vyke
