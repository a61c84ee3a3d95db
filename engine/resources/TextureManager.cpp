#include "engine/resources/TextureManager.h"

#include "engine/resources/ResourceBase.h"
#include "engine/resources/Resources.h"

namespace vyke {

cTextureManager::cTextureManager(cGraphics* apGraphics, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem(),
                       true),
      mpGraphics(apGraphics),
      mpResources(apResources) {}

cTextureManager::~cTextureManager() {
  DestroyAll();
}

void cTextureManager::Destroy(iResourceBase* apResource) {
  if (apResource == nullptr) return;
  apResource->DecUserCount();
  if (apResource->GetUserCount() > 0) return;
  RemoveResource(apResource);
  delete apResource;
}

}  // namespace vyke
