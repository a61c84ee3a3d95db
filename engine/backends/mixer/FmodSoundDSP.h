#pragma once

#include "engine/sound/SoundDSP.h"

namespace vyke {

namespace fmod {
class DSP;
class System;
}  // namespace fmod

// An effect unit of the sound library; releases the unit when deleted. Made by the back end.
class cFmodSoundDSP : public iSoundDSP {
 public:
  cFmodSoundDSP(const tString& asName, eSoundDSPType aType, fmod::System* apSystem, fmod::DSP* apDSP);
  ~cFmodSoundDSP() override;

  void SetActive(bool abX) override;
  void ApplySettings(iSoundDSPSettings* apSettings) override;
  void SetParams(const float* apValues, int alCount) override;
  void Remove() override;

  fmod::DSP* GetFmodDSP() const { return mpDSP; }

 private:
  fmod::System* mpSystem;
  fmod::DSP* mpDSP;
};

}  // namespace vyke
