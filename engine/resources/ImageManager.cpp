#include "engine/resources/ImageManager.h"

#include "engine/resources/ResourceBase.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

cImageManager::cImageManager(cResources* apResources, iLowLevelGraphics* apLowLevelGraphics,
                             iLowLevelSystem* apLowLevelSystem)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apLowLevelSystem, false),
      mpLowLevelGraphics(apLowLevelGraphics),
      mpBitmapLoaderHandler(apResources->GetBitmapLoaderHandler()) {}

cImageManager::~cImageManager() {
  DestroyAll();
  Log(" Done with images\n");
}

void cImageManager::Destroy(iResourceBase* apResource) { DestroyWhenUnused(apResource); }

}  // namespace vyke
