#pragma once

// cEdObjectContainer: the live objects of one world container, with one type entry per type of
// the world's tree, the ID pools and name registries, the modification counter that tells
// whether the document differs from its last save, and the object updates and deletions put
// off to the next frame. Owns its pools, registries, entries and every object in them.
// cEdObjectTypeEntry: the objects of exactly one type in one container; owns its child entries.
// cEdObjectIterator: walks the objects of an entry and, when asked, of the entries below it.

#include <sparsehash/dense_hash_set>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdObjectContainer;
class cEdObjectIdPool;
class cEdObjectNameRegistry;
class cEdObjectTypeEntry;
class iEdActionWorldModifier;
class iEdEditMode;
class iEdObject;
class iEdObjectData;
class iEdObjectType;
class iEdScnObjType;
class iEdScnWorld;
class iEdWorld;

class cEdObjectIterator {
 public:
  cEdObjectIterator() = default;
  cEdObjectIterator(cEdObjectTypeEntry* apEntry, bool abWithChildren, bool abSorted);

  bool HasNext();
  // The current object; advances.
  iEdObject* Next();

 private:
  void Collect(cEdObjectTypeEntry* apEntry, bool abWithChildren);
  void Enter(size_t alEntry);

  bool mbSorted = false;
  std::vector<cEdObjectTypeEntry*> mvEntries;
  size_t mlEntry = 0;
  // The current entry's objects, in set order or sorted by ID.
  std::vector<iEdObject*> mvObjects;
  size_t mlObject = 0;
};

class cEdObjectTypeEntry {
 public:
  cEdObjectTypeEntry(cEdObjectContainer* apContainer, cEdObjectTypeEntry* apParent, iEdObjectType* apType);
  ~cEdObjectTypeEntry();
  cEdObjectTypeEntry(const cEdObjectTypeEntry&) = delete;
  cEdObjectTypeEntry& operator=(const cEdObjectTypeEntry&) = delete;

  void AddObject(iEdObject* apObject);
  void RemoveObject(iEdObject* apObject);
  // Room in the name registry for that many objects about to be added (a map being opened).
  void ReserveObjects(size_t alMore);
  bool HasObject(iEdObject* apObject) const;
  // Sets the change stamp to the container's counter, and up or down the tree when asked.
  void UpdateStamp(bool abUpwards, bool abDownwards);
  bool HasChangedSinceSave() const;
  bool IsSelectable() const;
  bool IsLocked() const;
  void SetSelectable(bool abX) { mbSelectable = abX; }
  size_t GetObjectNum(bool abWithChildren) const;
  cEdObjectTypeEntry* GetChildEntry(int alIndex) const { return mvChildren[static_cast<size_t>(alIndex)].get(); }
  size_t GetChildEntryNum() const { return mvChildren.size(); }
  const tWString& GetTypeName() const;
  tWString GetTypeFullName() const;
  iEdWorld* GetWorld() const;
  // Deletes every object at once while the container is destroying; parks them otherwise.
  void DestroyAllObjects();
  void GetObjectIterator(cEdObjectIterator& aIterator, bool abWithChildren, bool abSorted);

  cEdObjectContainer* GetContainer() const { return mpContainer; }
  iEdObjectType* GetType() const { return mpType; }
  // The type as a scene object's type, or null; looked up once, as every object's update asks.
  iEdScnObjType* GetScnType() const;
  cEdObjectTypeEntry* GetParent() const { return mpParent; }
  cEdObjectIdPool* GetIDPool() const { return mpIDPool; }
  cEdObjectNameRegistry* GetNameRegistry() const { return mpNameRegistry; }
  // The objects in ascending address order, the order every walk of an entry and every save
  // has; made again when asked after a change.
  const std::vector<iEdObject*>& GetObjects() const { return GetObjectArray(); }
  // The same array, for walks every frame.
  const std::vector<iEdObject*>& GetObjectArray() const;
  // The objects of that array the helper pass visits, in its order: those that may draw there
  // (iEdObject::SkipsHelperPass). Made again after a change of the objects or of their answer.
  const std::vector<iEdObject*>& GetHelperArray() const;
  void MarkHelpersStale() { mbHelperArrayStale = true; }
  uint32_t GetChangeStamp() const { return mlChangeStamp; }
  uint32_t GetHighestID() const { return mlHighestID; }

 private:
  cEdObjectContainer* mpContainer;
  iEdObjectType* mpType;
  mutable iEdScnObjType* mpScnType = nullptr;
  cEdObjectTypeEntry* mpParent;
  std::vector<std::unique_ptr<cEdObjectTypeEntry>> mvChildren;
  cEdObjectIdPool* mpIDPool = nullptr;
  cEdObjectNameRegistry* mpNameRegistry = nullptr;
  // Pointer keys spread over the slots by a multiplicative step.
  struct tObjectHash {
    size_t operator()(const iEdObject* apObject) const;
  };
  // Found by hash, without a node per object: an open adds every object of the map, in no
  // particular address order. The ordered array is made from it when asked.
  google::dense_hash_set<iEdObject*, tObjectHash> msetObjects;
  mutable std::vector<iEdObject*> mvObjectArray;
  mutable bool mbObjectArrayStale = false;
  mutable std::vector<iEdObject*> mvHelperArray;
  mutable bool mbHelperArrayStale = false;
  uint32_t mlChangeStamp = 0;
  bool mbSelectable = true;
  bool mbLocked = false;
  uint32_t mlHighestID = 0;
};

class cEdObjectContainer {
 public:
  // The map editor's layout: 8 top bits select the pool, the first extra pool has index 16.
  static constexpr int kMapIDBits = 8;
  static constexpr int kMapFirstPoolIndex = 16;

  // An ownerless container belongs to the world; an edit mode's holds its temporary objects.
  cEdObjectContainer(iEdWorld* apWorld, iEdEditMode* apOwner);
  ~cEdObjectContainer();
  cEdObjectContainer(const cEdObjectContainer&) = delete;
  cEdObjectContainer& operator=(const cEdObjectContainer&) = delete;

  // ---- ID layout and pools ----
  // Set before extra pools are made: their ranges are fixed when they are.
  void SetIDBits(int alBits);
  void SetFirstPoolIndex(int alIndex) { mlFirstPoolIndex = alIndex; }
  void SetCurrentIDPool(cEdObjectIdPool* apPool) { mpCurrentPool = apPool; }
  int GetIDBits() const { return mlIDBits; }
  int GetFirstPoolIndex() const { return mlFirstPoolIndex; }
  uint32_t GetHighMask() const { return mlHighMask; }
  uint32_t GetLowMask() const { return mlLowMask; }
  cEdObjectIdPool* GetCurrentIDPool() const { return mpCurrentPool; }
  // The current pool, or "Default" while none is set.
  cEdObjectIdPool* GetPoolForNewIDs() const;
  cEdObjectIdPool* GetDefaultPool() const { return mpDefaultPool.get(); }
  cEdObjectIdPool* GetRedirectionsPool() const { return mpRedirectionsPool.get(); }

  // An extra pool of that name is returned when it exists. A new extra pool whose index does not
  // fit in the ID bits is refused (logged, null): its IDs would be those of another pool. A pool
  // that is not extra belongs to the caller.
  cEdObjectIdPool* CreateIDPool(const tWString& asName, bool abExtra);
  cEdObjectIdPool* GetIDPool(const tWString& asName) const;
  cEdObjectIdPool* GetIDPoolAt(int alPosition) const { return mvExtraPools[static_cast<size_t>(alPosition)].get(); }
  size_t GetIDPoolNum() const { return mvExtraPools.size(); }
  void RemoveIDPool(const tWString& asName);
  void ClearRedirections();
  cEdObjectIdPool* PoolForID(uint32_t alID) const;
  // Keeps the ID of something read without an object from every object and new ID of its pool.
  // False when no pool takes the ID or it is used already.
  bool ReserveID(uint32_t alID);
  cEdObjectIdPool* PoolForData(iEdObjectData* apData) const;

  // ---- Objects ----
  iEdObject* GetObjectByID(uint32_t alID) const;
  bool HasObject(iEdObject* apObject) const;
  size_t GetObjectNum();
  // False for an object of another container unless forced. Parked objects are deleted at the
  // next update.
  bool DestroyObject(iEdObject* apObject, bool abForce, bool abPark);
  void DestroyAllObjects();
  // Deletes the parked objects, then applies pending object changes.
  void Update();
  void UpdateModifiedObjects();
  // Objects made one after another mostly lie at rising addresses: the end is tried first.
  // Each object once; both take constant time, as a move of many objects adds every one of them.
  void AddModifiedObject(iEdObject* apObject);
  void RemoveModifiedObject(iEdObject* apObject);
  void AddPendingDestruction(iEdObject* apObject) { msetPendingDestruction.insert(apObject); }
  const std::vector<iEdObject*>& GetModifiedObjects() const { return mvModified; }
  const std::set<iEdObject*>& GetPendingDestruction() const { return msetPendingDestruction; }
  void GetObjectIterator(cEdObjectIterator& aIterator, bool abSorted);
  void MarkCountStale() { mbCountStale = true; }

  // ---- Registries and entries ----
  // Made and kept when missing.
  cEdObjectNameRegistry* GetNameRegistry(const tWString& asName);
  cEdObjectNameRegistry* FindNameRegistry(const tWString& asName) const;
  // Once; later calls do nothing.
  void CreateRootEntry(iEdObjectType* apRootType);
  cEdObjectTypeEntry* GetRootEntry() const { return mpRootEntry.get(); }

  // ---- Modification state ----
  // The new counter, which the action keeps as its stamp. The action may be null.
  uint32_t DoModify(iEdActionWorldModifier* apAction);
  // Refused (false, nothing changed) unless the action is the one done last.
  bool UndoModify(iEdActionWorldModifier* apAction);
  // The saved state lay in a discarded redo history. A stamp no counter reaches stands for it,
  // not 0: undoing back to the first step must not make the world read as saved, nor its
  // entries as unchanged, while the file holds the discarded edits.
  static constexpr uint32_t kNoSavedState = 0xFFFFFFFFu;
  void ResetSavedStamp() { mlSavedStamp = kNoSavedState; }
  // Content that came in without an action (a merged conflict) still needs saving.
  void MarkUnsaved() { mlSavedStamp = mlModificationCounter - 1; }
  void MarkSaved();
  uint32_t GetModificationCounter() const { return mlModificationCounter; }
  uint32_t GetSavedStamp() const { return mlSavedStamp; }
  bool IsModified() const { return mlModificationCounter != mlSavedStamp; }
  bool TestAndSetTypesListed();

  // To every module of the world's editor; nothing without one.
  void Broadcast(int alMessage, void* apData) const;

  iEdWorld* GetWorld() const { return mpWorld; }
  // The world as a scene world, or null; looked up once found, as every object's update asks.
  iEdScnWorld* GetScnWorld() const;
  iEdEditMode* GetOwner() const { return mpOwner; }
  bool IsOwnerless() const { return mpOwner == nullptr; }
  bool IsDestroying() const { return mbDestroying; }

 private:
  // Clears the flag, leaves the modified set, detaches and deletes.
  void DeleteObject(iEdObject* apObject);

  iEdWorld* mpWorld;
  mutable iEdScnWorld* mpScnWorld = nullptr;
  iEdEditMode* mpOwner;
  bool mbDestroying = false;
  std::set<iEdObject*> msetPendingDestruction;
  // In the order they were modified; each object knows its place (iEdObject::GetModifiedSlot).
  std::vector<iEdObject*> mvModified;
  std::unique_ptr<cEdObjectIdPool> mpDefaultPool;
  std::unique_ptr<cEdObjectIdPool> mpRedirectionsPool;
  cEdObjectIdPool* mpCurrentPool = nullptr;
  std::vector<std::unique_ptr<cEdObjectIdPool>> mvExtraPools;
  int mlFirstPoolIndex = 0;
  int mlIDBits = 0;
  uint32_t mlHighMask = 0;
  uint32_t mlLowMask = 0xFFFFFFFFu;
  std::vector<std::unique_ptr<cEdObjectNameRegistry>> mvNameRegistries;
  std::unique_ptr<cEdObjectTypeEntry> mpRootEntry;
  uint32_t mlModificationCounter = 0;
  uint32_t mlSavedStamp = 0;
  bool mbCountStale = true;
  bool mbTypesListed = false;
  size_t mlObjectNum = 0;
};

}  // namespace vyke
