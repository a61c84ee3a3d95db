#include "engine/resources/VideoManager.h"

#include "engine/resources/ResourceBase.h"
#include "engine/resources/Resources.h"

namespace vyke {

cVideoManager::cVideoManager(cGraphics* apGraphics, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem(),
                       false),
      mpGraphics(apGraphics),
      mpResources(apResources) {}

cVideoManager::~cVideoManager() = default;

void cVideoManager::Destroy(iResourceBase* apResource) { DestroyWhenUnused(apResource); }

}  // namespace vyke
