/*
 * Keeps script modules by user count and deletes one when its last user lets go.
 */
#include "engine/resources/ScriptManager.h"

#include "engine/resources/ResourceBase.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Mutex.h"
#include "engine/system/MutexLock.h"
#include "engine/system/System.h"

namespace vyke {

cScriptManager::cScriptManager(cScript* apScript, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem(),
                       true),
      mpScript(apScript),
      mpResources(apResources),
      mpDestroyMutex(cSystem::CreateMutex()) {}

cScriptManager::~cScriptManager() {
  DestroyAll();
  // Released after DestroyAll, because Destroy locks this mutex.
  mpDestroyMutex.reset();
  Log(" Done with scripts\n");
}

void cScriptManager::Destroy(iResourceBase* apResource) {
  if (apResource == nullptr) return;
  cMutexLock lock(mpDestroyMutex.get());
  apResource->DecUserCount();
  // With two users, the first release leaves a count of 1 and returns here; the second reaches 0
  // and goes on to delete.
  if (apResource->GetUserCount() > 0 || !mbDestroyWhenUnused) return;
  // Unlisted before the delete, so the manager keeps no pointer to freed memory.
  RemoveResource(apResource);
  delete apResource;
}

}  // namespace vyke
