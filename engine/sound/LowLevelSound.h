#pragma once

namespace vyke {

class cResources;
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
};

}  // namespace vyke
