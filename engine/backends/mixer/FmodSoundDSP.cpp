/*
 * Controls one library effect unit: settings objects or plain arrays end up as indexed parameters
 * on it, and a channel or group attaches it through GetFmodDSP.
 */
#include "engine/backends/mixer/FmodSoundDSP.h"

#include "engine/backends/mixer/FmodLibrary.h"

namespace vyke {

cFmodSoundDSP::cFmodSoundDSP(const tString& asName, eSoundDSPType aType, fmod::System* apSystem, fmod::DSP* apDSP)
    : iSoundDSP(asName, aType), mpSystem(apSystem), mpDSP(apDSP) {
  bool bActive = true;
  // SetActive skips equal values, so the stored flag must start from the unit's real state.
  if (mpDSP && mpDSP->getActive(&bActive) == fmod::OK) mbActive = bActive;
  if (auto pDefaults = CreateSoundDSPSettings(aType)) SetInitialParams(pDefaults.get());
}

cFmodSoundDSP::~cFmodSoundDSP() {
  if (mpDSP) mpDSP->release();
}

void cFmodSoundDSP::SetActive(bool abX) {
  if (abX == mbActive) return;
  mbActive = abX;
  mpDSP->setActive(abX);
}

void cFmodSoundDSP::ApplySettings(iSoundDSPSettings* apSettings) {
  // Parameters are sent by index alone, so settings of another type would land on the wrong ones.
  if (apSettings == nullptr || apSettings->GetType() != mType || mType < 0 || mType >= eSoundDSPType_LastEnum) return;
  const float* pValues = apSettings->GetParams();
  for (int i = 0; i < apSettings->GetParamNum(); ++i) mpDSP->setParameter(i, pValues[i]);
}

void cFmodSoundDSP::SetParams(const float* apValues, int alCount) {
  // A temporary settings object of this unit's type lets ApplySettings do the sending.
  auto pSettings = CreateSoundDSPSettings(mType);
  if (!pSettings) return;
  pSettings->SetParamsFromArray(apValues, alCount);
  ApplySettings(pSettings.get());
}

void cFmodSoundDSP::Remove() {
  mbAttached = false;
  mpDSP->remove();
}

}  // namespace vyke
