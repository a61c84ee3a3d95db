/*
 * Keeps effect parameters and moves them linearly to a target. FadeToSettings records start,
 * target and rate, and each UpdateFade call then interpolates and hands the values to the back end
 * through SetParams.
 */
#include "engine/sound/SoundDSP.h"

#include <algorithm>

namespace vyke {

void iSoundDSPSettings::SetParamsFromArray(const float* apValues, int alCount) {
  // GetParams has room for exactly GetParamNum values, so another count is refused.
  if (apValues == nullptr || alCount != GetParamNum()) return;
  std::copy(apValues, apValues + alCount, GetParams());
}

std::unique_ptr<iSoundDSPSettings> CreateSoundDSPSettings(int alType) {
  switch (alType) {
    case eSoundDSPType_LowPass: return std::make_unique<cSoundDSPSettings_LowPass>();
    case eSoundDSPType_HighPass: return std::make_unique<cSoundDSPSettings_HighPass>();
    case eSoundDSPType_PitchShift: return std::make_unique<cSoundDSPSettings_PitchShift>();
    case eSoundDSPType_Chorus: return std::make_unique<cSoundDSPSettings_Chorus>();
    case eSoundDSPType_Reverb: return std::make_unique<cSoundDSPSettings_Reverb>();
    case eSoundDSPType_Delay: return std::make_unique<cSoundDSPSettings_Delay>();
    default: return nullptr;
  }
}

void iSoundDSP::SetInitialParams(iSoundDSPSettings* apSettings) {
  if (apSettings == nullptr) return;
  mvParams.assign(apSettings->GetParams(), apSettings->GetParams() + apSettings->GetParamNum());
}

void iSoundDSP::FadeToSettings(iSoundDSPSettings* apSettings, float afTime, bool abRemoveAtEnd) {
  if (apSettings == nullptr || apSettings->GetType() != mType) return;
  // Starting from the current values lets a new fade take over a running one without a jump.
  mvFadeStart = mvParams;
  mvFadeTarget.assign(apSettings->GetParams(), apSettings->GetParams() + apSettings->GetParamNum());
  mbFading = true;
  mfFadeProgress = 0;
  // A 2 second fade gets rate 0.5; a time near zero gets a rate that finishes on any step from
  // 0.00001 s up.
  mfFadeRate = afTime >= 0.000001f ? 1.0f / afTime : 100000.0f;
  mbRemoveAtEnd = abRemoveAtEnd;
}

void iSoundDSP::UpdateFade(float afTimeStep) {
  if (!mbFading) return;
  mfFadeProgress = std::min(1.0f, mfFadeProgress + afTimeStep * mfFadeRate);
  const size_t lCount = std::min({mvParams.size(), mvFadeStart.size(), mvFadeTarget.size()});
  // At progress 0.25 a value going from 5000 to 1000 becomes 3750 + 250 = 4000.
  for (size_t i = 0; i < lCount; ++i)
    mvParams[i] = mfFadeProgress >= 1.0f ? mvFadeTarget[i]
                                         : (1.0f - mfFadeProgress) * mvFadeStart[i] + mfFadeProgress * mvFadeTarget[i];
  SetParams(mvParams.data(), static_cast<int>(mvParams.size()));
  if (mfFadeProgress >= 1.0f) {
    mbFading = false;
    if (mbRemoveAtEnd) Remove();
  }
}

}  // namespace vyke
