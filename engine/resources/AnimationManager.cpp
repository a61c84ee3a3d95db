#include "engine/resources/AnimationManager.h"

#include "engine/resources/ResourceBase.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

cAnimationManager::cAnimationManager(cGraphics* apGraphics, cLipsync* apLipsync, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem(),
                       true),
      mpGraphics(apGraphics),
      mpLipsync(apLipsync),
      mpResources(apResources) {}

cAnimationManager::~cAnimationManager() {
  DestroyAll();
  Log(" Done with animations\n");
}

void cAnimationManager::Destroy(iResourceBase* apResource) { DestroyWhenUnused(apResource); }

}  // namespace vyke
