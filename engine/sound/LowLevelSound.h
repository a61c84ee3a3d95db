#pragma once

#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cResources;
class iSoundData;
class iSoundEventSystem;

// The sound back end: channels, DSP and the sound-event system. Owned by the engine's
// set-up object.
class iLowLevelSound {
 public:
  virtual ~iLowLevelSound() = default;

  virtual bool Init(cResources* apResources, int alDevice, int alMaxChannels, int alSoftwareChannels) = 0;
  virtual void UpdateSound(float afTimeStep) = 0;
  // Owned by the back end.
  virtual iSoundEventSystem* GetEventSystem() = 0;
  // A new empty sound data the caller owns; null from a back end that plays no files.
  virtual iSoundData* CreateSoundData(const tString& asName) {
    (void)asName;
    return nullptr;
  }
  // The sound file extensions the back end reads, the preferred first.
  virtual tStringList GetSupportedFormats() { return {}; }
  // Where the sounds are heard from; a back end without 3D sound ignores it.
  virtual void SetListenerAttributes(const cVector3f& avPos, const cVector3f& avVel, const cVector3f& avForward,
                                     const cVector3f& avUp) {
    (void)avPos;
    (void)avVel;
    (void)avForward;
    (void)avUp;
  }
};

}  // namespace vyke
