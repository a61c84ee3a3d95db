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

void cVideoManager::Destroy(iResourceBase* apResource) {
  if (apResource == nullptr) return;
  apResource->DecUserCount();
  if (apResource->GetUserCount() > 0) return;
  RemoveResource(apResource);
  delete apResource;
}

}  // namespace vyke
