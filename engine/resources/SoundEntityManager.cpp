#include "engine/resources/SoundEntityManager.h"

#include "engine/resources/ResourceBase.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

cSoundEntityManager::cSoundEntityManager(cSound* apSound, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem(),
                       false),
      mpSound(apSound),
      mpResources(apResources) {}

cSoundEntityManager::~cSoundEntityManager() {
  DestroyAll();
  Log(" Done with sound entities\n");
}

void cSoundEntityManager::Destroy(iResourceBase* apResource) { DestroyWhenUnused(apResource); }

}  // namespace vyke
