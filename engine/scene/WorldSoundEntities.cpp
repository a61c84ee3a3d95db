// cWorld: the sound entities, updated or sleeping, and their creation and destruction.

#include <algorithm>
#include <new>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SoundEntityManager.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/scene/World.h"
#include "engine/sound/LowLevelSound.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundEntity.h"
#include "engine/sound/SoundEntityData.h"
#include "engine/sound/SoundEventData.h"
#include "engine/sound/SoundEventSystem.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/MemoryManager.h"
#include "engine/system/String.h"

namespace vyke {

namespace {
// Pooled memory of the engine memory manager.
constexpr uint32_t kSoundEntityCategory = 8;

// Compares addresses without reading through apEntity, so it can be asked about a pointer whose
// entity has already been freed.
bool InList(const tSoundEntityList& alstList, const cSoundEntity* apEntity) {
  return std::find(alstList.begin(), alstList.end(), apEntity) != alstList.end();
}

// Walks both lists in the order given and returns the first match, or null. If two entities share
// a name, one in the updated list wins over a sleeping one.
template <class tMatch>
cSoundEntity* FindSound(const tSoundEntityList& alstFirst, const tSoundEntityList& alstSecond, tMatch aMatch) {
  for (const tSoundEntityList* pList : {&alstFirst, &alstSecond})
    for (cSoundEntity* pEntity : *pList)
      if (aMatch(pEntity)) return pEntity;
  return nullptr;
}
}  // namespace

// ---- Lookups ----

cSoundEntity* cWorld::GetSoundEntityFromID(const tID& aID) const {
  return static_cast<cSoundEntity*>(GetEntityOfTypes(aID, {eEntityType_SoundEntity}));
}

cSoundEntity* cWorld::GetSoundEntity(const tString& asName) const {
  return FindSound(mlstSoundEntities, mlstSleepingSoundEntities,
                   [&](const cSoundEntity* apEntity) { return apEntity->GetName() == asName; });
}

cSoundEntity* cWorld::GetSoundEntityFromCreationID(int alID) const {
  return FindSound(mlstSoundEntities, mlstSleepingSoundEntities,
                   [&](const cSoundEntity* apEntity) { return apEntity->GetCreationID() == alID; });
}

// A linear search through both lists, sleeping entities included. It proves that some entity lives
// at this address, not that it is the one the caller once stored, because the memory can be used
// again.
bool cWorld::IsValid(cSoundEntity* apEntity) const {
  if (apEntity == nullptr) return false;
  return InList(mlstSoundEntities, apEntity) || InList(mlstSleepingSoundEntities, apEntity);
}

// Settles the case of reused memory: a new entity at an old address has another creation id. If id
// 12 was freed and id 40 now sits there, asking for 12 gives false. IsValid has to come first, as
// GetCreationID reads the entity.
bool cWorld::SoundEntityExists(cSoundEntity* apEntity, int alCreationID) const {
  return IsValid(apEntity) && apEntity->GetCreationID() == alCreationID;
}

// ---- Creation ----

cSoundEntity* cWorld::NewSoundEntity(const tString& asName, bool abRemoveWhenOver, int alDataType) {
  // Memory comes from the pool, so an entity has to go back through PoolFree with the same
  // category and not through delete. A failed allocation returns before a creation id is used up.
  void* pMem = cMemoryManager::PoolAllocate(kSoundEntityCategory, 0, sizeof(cSoundEntity), alignof(cSoundEntity));
  if (pMem == nullptr) return nullptr;
  // Builds the entity in the pooled memory. It is not yet known to the world: the callers still
  // have to set up its sound, assign an id and add it to a list.
  return new (pMem)
      cSoundEntity(asName, mpResources ? mpResources->GetSoundEntityManager() : nullptr, this,
                   mpSound ? mpSound->GetSoundHandler() : nullptr, abRemoveWhenOver, mlNextSoundCreationID++,
                   static_cast<eSoundEntityDataType>(alDataType));
}

cSoundEntity* cWorld::CreateSoundEntity(const tString& asName, const tString& asSoundDataFile,
                                        bool abRemoveWhenOver) {
  return CreateSoundEntityEx(asName, asSoundDataFile, abRemoveWhenOver, false);
}

// The file extension picks one of three sources: "door.ogg" is played as a sound file, "door.snt"
// is loaded as sound entity data, and "door" without an extension is taken as the name of a sound
// event. Returns null if the data or the memory cannot be had, and then no list or id has been
// touched.
cSoundEntity* cWorld::CreateSoundEntityEx(const tString& asName, const tString& asSoundDataFile,
                                          bool abRemoveWhenOver, bool abNonBlockLoad) {
  // Lower case makes "Door.SNT" take the same path as "door.snt".
  const tString sExt = cString::ToLowerCase(cString::GetFileExt(asSoundDataFile));
  cSoundEntity* pEntity = nullptr;
  if (!sExt.empty() && sExt != "snt") {
    pEntity = NewSoundEntity(asName, abRemoveWhenOver, eSoundEntityDataType_SoundFile);
    if (pEntity) pEntity->SetupSoundFile(asSoundDataFile);
  } else if (sExt == "snt") {
    cSoundEntityManager* pManager = mpResources ? mpResources->GetSoundEntityManager() : nullptr;
    cSoundEntityData* pData = pManager ? pManager->CreateSoundEntity(asSoundDataFile) : nullptr;
    if (pData == nullptr) {
      Error(eLogLabel_Scene, "Cannot find sound entity data '%s'\n", asSoundDataFile.c_str());
      return nullptr;
    }
    pEntity = NewSoundEntity(asName, abRemoveWhenOver, eSoundEntityDataType_SoundEntityData);
    if (pEntity == nullptr) {
      // No entity will take over the data, so the use counted for it is given back here.
      pData->DecUserCount();
      return nullptr;
    }
    pEntity->SetSoundEntityData(pData, abNonBlockLoad);
  } else {
    iLowLevelSound* pLowLevel = mpSound ? mpSound->GetLowLevel() : nullptr;
    iSoundEventSystem* pEvents = pLowLevel ? pLowLevel->GetEventSystem() : nullptr;
    iSoundEventData* pData = pEvents ? pEvents->CreateEventData(asSoundDataFile, 0, abNonBlockLoad) : nullptr;
    if (pData == nullptr) {
      Error(eLogLabel_Scene, "Cannot find sound event data '%s'\n", asSoundDataFile.c_str());
      return nullptr;
    }
    pData->SetInUse(true);
    // Stamps the event data with the current map load generation, on every use and not just the
    // first.
    pData->SetUseStamp(glMapLoadGeneration);
    pEntity = NewSoundEntity(asName, abRemoveWhenOver, eSoundEntityDataType_SoundEvent);
    if (pEntity) pEntity->SetupSoundEvent(pData, abNonBlockLoad);
  }
  if (pEntity == nullptr) return nullptr;
  // All three sources meet here, so id and list entry are given once, after the sound has been set
  // up. New entities start in the updated list, and mCurrentIDSpace depends on whether Compile has
  // already run.
  AssignEntityID(pEntity, mCurrentIDSpace);
  mlstSoundEntities.push_back(pEntity);
  return pEntity;
}

// Takes a full path and expects sound entity data whatever the extension, unlike
// CreateSoundEntityEx. It loads in blocking mode and repeats the same last steps: data, id, list.
cSoundEntity* cWorld::CreateSoundEntityFromFile(const tString& asName, const tWString& asFullPath,
                                               bool abRemoveWhenOver) {
  cSoundEntityManager* pManager = mpResources ? mpResources->GetSoundEntityManager() : nullptr;
  cSoundEntityData* pData = pManager ? pManager->CreateSoundEntityFromPath(asFullPath) : nullptr;
  if (pData == nullptr) {
    Error(eLogLabel_Scene, "Cannot find sound entity data '%s'\n", cString::To8Char(asFullPath).c_str());
    return nullptr;
  }
  cSoundEntity* pEntity = NewSoundEntity(asName, abRemoveWhenOver, eSoundEntityDataType_SoundEntityData);
  if (pEntity == nullptr) {
    pData->DecUserCount();
    return nullptr;
  }
  pEntity->SetSoundEntityData(pData, false);
  AssignEntityID(pEntity, mCurrentIDSpace);
  mlstSoundEntities.push_back(pEntity);
  return pEntity;
}

tID cWorld::CreateSoundEntityID(const tString& asName, const tString& asSoundDataFile, bool abRemoveWhenOver) {
  cSoundEntity* pEntity = CreateSoundEntity(asName, asSoundDataFile, abRemoveWhenOver);
  // A failed creation becomes tID_Invalid, so callers that work with ids need no pointer check.
  return pEntity ? pEntity->GetID() : tID_Invalid;
}

tID cWorld::CreateSoundEntityExID(const tString& asName, const tString& asSoundDataFile, bool abRemoveWhenOver,
                                  bool abNonBlockLoad) {
  cSoundEntity* pEntity = CreateSoundEntityEx(asName, asSoundDataFile, abRemoveWhenOver, abNonBlockLoad);
  return pEntity ? pEntity->GetID() : tID_Invalid;
}

// ---- Destruction ----

void cWorld::DestroySoundEntity(cSoundEntity* apObject) {
  if (apObject == nullptr) return;
  bool bFound = false;
  // Both lists are searched, because an entity may be asleep at the moment it is destroyed. The
  // pointer is compared but not followed until it has been found.
  for (tSoundEntityList* pList : {&mlstSoundEntities, &mlstSleepingSoundEntities}) {
    auto it = std::find(pList->begin(), pList->end(), apObject);
    if (it == pList->end()) continue;
    pList->erase(it);
    bFound = true;
  }
  if (!bFound) {
    // Sound pointers are often kept past their entity's end (hence the creation ids), so a
    // stranger is named by address only: it may be freed memory.
    Error(eLogLabel_Scene, "Tried to destroy sound entity %p, which is not in world '%s'\n",
          static_cast<void*>(apObject), msName.c_str());
    return;
  }
  // The id goes first, while the entity can still be read; after PoolFree an id lookup would lead
  // to freed memory.
  RemoveEntityID(apObject);
  cMemoryManager::PoolFree(apObject, kSoundEntityCategory, 0);
}

// Frees the entities and empties the list but leaves their ids alone, so the caller must have
// removed those before.
void cWorld::FreeSoundEntities(tSoundEntityList& alstList) {
  for (cSoundEntity* pEntity : alstList) cMemoryManager::PoolFree(pEntity, kSoundEntityCategory, 0);
  alstList.clear();
}

void cWorld::DestroyAllSoundEntities() {
  // Bodies and joints would otherwise keep pointers to freed sounds.
  if (mpPhysicsWorld) {
    for (iPhysicsBody* pBody : mpPhysicsWorld->GetBodies()) {
      pBody->SetScrapeSoundEntity(nullptr);
      pBody->SetRollSoundEntity(nullptr);
    }
    for (iPhysicsJoint* pJoint : mpPhysicsWorld->GetJoints()) pJoint->SetMoveSoundEntity(nullptr);
  }
  for (tSoundEntityList* pList : {&mlstSoundEntities, &mlstSleepingSoundEntities}) {
    // Ids are removed in a loop of their own before the list is freed, as the entities have to be
    // intact for it.
    for (cSoundEntity* pEntity : *pList) RemoveEntityID(pEntity);
    FreeSoundEntities(*pList);
  }
}

}  // namespace vyke
