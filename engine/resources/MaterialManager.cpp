#include "engine/resources/MaterialManager.h"

#include "engine/resources/ResourceBase.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

cMaterialManager::cMaterialManager(cGraphics* apGraphics, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem(),
                       true),
      mpGraphics(apGraphics),
      mpResources(apResources) {}

cMaterialManager::~cMaterialManager() {
  DestroyAll();
  Log(" Done with materials\n");
}

void cMaterialManager::Destroy(iResourceBase* apResource) { DestroyWhenUnused(apResource); }

}  // namespace vyke
