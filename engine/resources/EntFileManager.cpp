#include "engine/resources/EntFileManager.h"

#include "engine/resources/ResourceBase.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

cEntFileManager::cEntFileManager(cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem(),
                       true),
      mpResources(apResources) {}

cEntFileManager::~cEntFileManager() {
  DestroyAll();
  Log(" Done with ent files\n");
}

void cEntFileManager::Destroy(iResourceBase* apResource) { DestroyWhenUnused(apResource); }

}  // namespace vyke
