#include "engine/sound/SoundDSP.h"

#include <algorithm>

namespace vyke {

void iSoundDSP::UpdateFade(float afTimeStep) {
  if (!mbFading) return;

  mfFadePos = std::min(1.0f, mfFadePos + afTimeStep * mfFadeSpeed);
  const size_t lCount = std::min({mvCurrentParams.size(), mvStartParams.size(), mvTargetParams.size()});
  for (size_t i = 0; i < lCount; ++i) {
    mvCurrentParams[i] = (1.0f - mfFadePos) * mvStartParams[i] + mfFadePos * mvTargetParams[i];
  }
  ApplyParams(mvCurrentParams);

  if (mfFadePos >= 1.0f) {
    mbFading = false;
    if (mbSwitchOffWhenDone) RemoveFromChain();
  }
}

}  // namespace vyke
