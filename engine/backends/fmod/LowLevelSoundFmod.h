#pragma once

#include <memory>

#include "engine/sound/LowLevelSound.h"

namespace vyke {

// The sound back end of the sound library. The library is not on this system, so this
// layer plays nothing: it logs its start-up and keeps an idle event system.
class cLowLevelSoundFmod : public iLowLevelSound {
 public:
  cLowLevelSoundFmod();
  ~cLowLevelSoundFmod() override;

  bool Init(cResources* apResources, int alDevice, int alMaxChannels, int alSoftwareChannels) override;
  void UpdateSound(float afTimeStep) override;
  iSoundEventSystem* GetEventSystem() override;

 private:
  std::unique_ptr<iSoundEventSystem> mpEventSystem;
};

}  // namespace vyke
