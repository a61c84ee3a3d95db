#include "engine/resources/ParticleManager.h"

#include "engine/resources/ResourceBase.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

cParticleManager::cParticleManager(cGraphics* apGraphics, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem(),
                       true),
      mpGraphics(apGraphics),
      mpResources(apResources) {}

cParticleManager::~cParticleManager() {
  DestroyAll();
  Log(" Done with particles\n");
}

void cParticleManager::Destroy(iResourceBase* apResource) { DestroyWhenUnused(apResource); }

}  // namespace vyke
