/*
 * Loads sound entity data by name or by full path and shares it between users. Both ways look for
 * a loaded entity first, read the file only when there is none, and count one user for each
 * successful call, which the caller gives back through Destroy.
 */
#include "engine/resources/SoundEntityManager.h"

#include "engine/resources/ResourceBase.h"
#include "engine/resources/Resources.h"
#include "engine/sound/SoundEntityData.h"
#include "engine/system/String.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

cSoundEntityManager::cSoundEntityManager(cSound* apSound, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem(),
                       false),
      mpSound(apSound),
      mpResources(apResources) {}

cSoundEntityManager::~cSoundEntityManager() {
  DestroyAll();
  Log(" Done with sound entities\n");
}

cSoundEntityData* cSoundEntityManager::CreateSoundEntity(const tString& asName) {
  const tString sName = cString::SetFileExt(asName, "snt");
  BeginLoad();
  tWString sPath;
  // The lookup also fills sPath. A found entity is shared, a path without an entity is loaded, and
  // an empty path falls through to the error.
  cSoundEntityData* pData = static_cast<cSoundEntityData*>(FindLoadedResource(sName, sPath));
  if (pData) {
    pData->IncUserCount();
  } else if (!sPath.empty()) {
    pData = new cSoundEntityData(sName, mpResources, mpSound);
    if (pData->CreateFromFile(sPath)) {
      // Added only after the file was read, so a failed entity is never listed and can simply be
      // deleted.
      AddResource(pData);
      pData->IncUserCount();
    } else {
      delete pData;
      pData = nullptr;
    }
  }
  if (pData == nullptr) Error(eLogLabel_Sound | eLogLabel_Resources, "Couldn't create SoundEntity '%s'\n", sName.c_str());
  // Every outcome comes through here, which keeps BeginLoad and EndLoad paired; an early return
  // above would break that.
  EndLoad();
  return pData;
}

cSoundEntityData* cSoundEntityManager::CreateSoundEntityFromPath(const tWString& asFullPath) {
  const tString sName = cString::To8Char(cString::GetFileNameW(asFullPath));
  BeginLoad();
  // Searches by the full path, since the short name taken from it can be the same for files in
  // different folders.
  cSoundEntityData* pData = static_cast<cSoundEntityData*>(FindLoadedResourceByFullPath(asFullPath));
  if (pData) {
    pData->IncUserCount();
  } else {
    pData = new cSoundEntityData(sName, mpResources, mpSound);
    if (pData->CreateFromFile(asFullPath)) {
      AddResource(pData);
      pData->IncUserCount();
    } else {
      delete pData;
      pData = nullptr;
    }
  }
  if (pData == nullptr) {
    Error(eLogLabel_Sound | eLogLabel_Resources, "Couldn't create SoundEntity '%s'\n",
          cString::To8Char(asFullPath).c_str());
  }
  EndLoad();
  return pData;
}

void cSoundEntityManager::Preload(const tString& asName, bool abNonBlocking) {
  // This counts a user that is not given back here, so the count remains after preloading.
  cSoundEntityData* pData = CreateSoundEntity(asName);
  if (pData == nullptr) {
    Warning("Couldn't preload sound entity '%s'\n", asName.c_str());
    return;
  }
  pData->PreloadSounds(abNonBlocking);
}

void cSoundEntityManager::Destroy(iResourceBase* apResource) { DestroyWhenUnused(apResource); }

}  // namespace vyke
