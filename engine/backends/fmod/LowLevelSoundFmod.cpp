/*
 * Start-up logs one line and reports success whatever the arguments, and updates do nothing. The
 * idle event system is created in the constructor and owned here, so its pointer stays valid for
 * this object's lifetime.
 */
#include "engine/backends/fmod/LowLevelSoundFmod.h"

#include "engine/sound/SoundEventSystem.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

class cIdleSoundEventSystem : public iSoundEventSystem {
 public:
  void Update() override {}
};

}  // namespace

cLowLevelSoundFmod::cLowLevelSoundFmod() : mpEventSystem(std::make_unique<cIdleSoundEventSystem>()) {}

cLowLevelSoundFmod::~cLowLevelSoundFmod() = default;

bool cLowLevelSoundFmod::Init(cResources*, int, int, int) {
  Log(" Initializing FMOD.\n");
  return true;
}

void cLowLevelSoundFmod::UpdateSound(float) {}

iSoundEventSystem* cLowLevelSoundFmod::GetEventSystem() { return mpEventSystem.get(); }

}  // namespace vyke
