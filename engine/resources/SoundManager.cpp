#include "engine/resources/SoundManager.h"

#include "engine/resources/ResourceBase.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

cSoundManager::cSoundManager(cSound* apSound, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem(),
                       false),
      mpSound(apSound),
      mpResources(apResources) {}

cSoundManager::~cSoundManager() {
  DestroyAll();
  Log(" Done with sounds\n");
}

void cSoundManager::Destroy(iResourceBase* apResource) { DestroyWhenUnused(apResource); }

}  // namespace vyke
