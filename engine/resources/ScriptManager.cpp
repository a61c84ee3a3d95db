#include "engine/resources/ScriptManager.h"

#include "engine/resources/ResourceBase.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

cScriptManager::cScriptManager(cScript* apScript, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem(),
                       true),
      mpScript(apScript),
      mpResources(apResources) {}

cScriptManager::~cScriptManager() {
  DestroyAll();
  Log(" Done with scripts\n");
}

void cScriptManager::Destroy(iResourceBase* apResource) { DestroyWhenUnused(apResource); }

}  // namespace vyke
