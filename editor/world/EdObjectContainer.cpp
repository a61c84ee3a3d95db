/*
 * Keeps the live objects of one world sorted into a tree of per-type entries and carries them from
 * insertion to deferred deletion. Adding or removing an object updates its entry's hash set, its
 * name registry and the change stamps up to the root, then tells the editor's modules. The top
 * bits of an ID choose the pool that maps it to an object. Changes and parked deletions collect in
 * the container until Update, which deletes first and then applies changes. Stamps copied from one
 * modification counter, compared with the stamp of the last save, show which entries differ from
 * the file.
 */
#include "editor/world/EdObjectContainer.h"

#include <algorithm>
#include <functional>

#include "editor/framework/EdLayoutViewport.h"
#include "editor/framework/EdModule.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdActionWorldModifier.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectIdPool.h"
#include "editor/world/EdObjectNameRegistry.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdWorld.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"

namespace vyke {

namespace {
// The editor whose entries follow the types' name-registry keys.
constexpr const char* kMapEditorName = "Mapwright";
}  // namespace

// ---- Iterator ----

cEdObjectIterator::cEdObjectIterator(cEdObjectTypeEntry* apEntry, bool abWithChildren, bool abSorted)
    : mbSorted(abSorted) {
  if (apEntry) Collect(apEntry, abWithChildren);
  // HasNext enters an entry only when it steps past the previous one, so the first has to be
  // loaded here. With a null entry or no objects nothing is loaded and HasNext is false from the
  // start.
  if (!mvEntries.empty()) Enter(0);
}

// Depth first, a parent before its children. Entries empty at this moment are left out, so an
// object added to one of them during the walk is not visited.
void cEdObjectIterator::Collect(cEdObjectTypeEntry* apEntry, bool abWithChildren) {
  if (!apEntry->GetObjects().empty()) mvEntries.push_back(apEntry);
  if (!abWithChildren) return;
  for (size_t i = 0; i < apEntry->GetChildEntryNum(); ++i) Collect(apEntry->GetChildEntry(static_cast<int>(i)), true);
}

void cEdObjectIterator::Enter(size_t alEntry) {
  // Works on a copy, so the entry may gain or lose objects during the walk without invalidating
  // the position. The copy still holds the pointers of objects deleted meanwhile. A later entry is
  // copied when it is reached, not when the iterator is made.
  mvObjects = mvEntries[alEntry]->GetObjects();
  mlObject = 0;
  if (mbSorted) {
    std::sort(mvObjects.begin(), mvObjects.end(), [](const iEdObject* a, const iEdObject* b) {
      // IDs compare as signed numbers, so those with the top bit set come first: 0x90000001 is
      // negative and sorts before 0x10000001.
      return static_cast<int32_t>(a->GetID()) < static_cast<int32_t>(b->GetID());
    });
  }
}

bool cEdObjectIterator::HasNext() {
  // A loop rather than a single step, as an entry that had objects when it was collected may be
  // empty by the time it is entered.
  while (mlEntry < mvEntries.size()) {
    if (mlObject < mvObjects.size()) return true;
    if (++mlEntry < mvEntries.size()) Enter(mlEntry);
  }
  return false;
}

iEdObject* cEdObjectIterator::Next() {
  if (!HasNext()) return nullptr;
  return mvObjects[mlObject++];
}

// ---- Type entry ----

iEdScnObjType* cEdObjectTypeEntry::GetScnType() const {
  // A failed cast leaves the pointer null, so for a type of another kind the cast is tried again
  // on each call.
  if (mpScnType == nullptr) mpScnType = dynamic_cast<iEdScnObjType*>(mpType);
  return mpScnType;
}

size_t cEdObjectTypeEntry::tObjectHash::operator()(const iEdObject* apObject) const {
  // The table takes the low bits: the high bits of the product, where every address bit counts,
  // are folded down.
  const uint64_t lMixed = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(apObject)) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(lMixed ^ (lMixed >> 32));
}

cEdObjectTypeEntry::cEdObjectTypeEntry(cEdObjectContainer* apContainer, cEdObjectTypeEntry* apParent,
                                       iEdObjectType* apType)
    : mpContainer(apContainer), mpType(apType), mpParent(apParent) {
  // No object lies at either address.
  msetObjects.set_empty_key(nullptr);
  // dense_hash_set needs its empty key before the first insert and its deleted key before the
  // first erase, and neither value may ever be inserted as an element.
  msetObjects.set_deleted_key(reinterpret_cast<iEdObject*>(uintptr_t{1}));
  iEdWorld* pWorld = mpContainer->GetWorld();
  iEditor* pEditor = pWorld ? pWorld->GetEditor() : nullptr;
  // A container without a world or an editor follows the same rules as the map editor. In this
  // branch mpIDPool stays null.
  if (pEditor == nullptr || pEditor->GetEditorName() == kMapEditorName) {
    const tWString& sKey = mpType->GetNameRegistryKey();
    if (sKey.empty()) {
      mpNameRegistry = nullptr;
    } else if (sKey == u"__parent") {
      // Relies on the parent having chosen its registry before it builds its children, which the
      // order of this constructor ensures. Children of a parent without a registry get none
      // either.
      mpNameRegistry = mpParent ? mpParent->mpNameRegistry : nullptr;
    } else if (sKey == u"__own") {
      mpNameRegistry = mpContainer->GetNameRegistry(mpType->GetName());
    } else {
      // Types with the same key share one registry, made by whichever entry asks first.
      mpNameRegistry = mpContainer->GetNameRegistry(sKey);
    }
  } else {
    mpIDPool = mpContainer->GetDefaultPool();
    iEdObjectType* pMain = mpType->GetMainType();
    // A main type makes the registry and its subtypes merely look it up. A subtype's entry built
    // before that of its main type therefore ends up with a null registry.
    mpNameRegistry = pMain == mpType ? mpContainer->GetNameRegistry(pMain->GetName())
                                     : mpContainer->FindNameRegistry(pMain->GetName());
  }
  mpType->AddEntry(this);
  for (int i = 0; i < mpType->GetChildTypeNum(); ++i) {
    // Each child's constructor does the same for its own child types, so making one entry builds
    // the whole subtree. It must stay last, since children read this entry's registry.
    mvChildren.push_back(std::make_unique<cEdObjectTypeEntry>(mpContainer, this, mpType->GetChildType(i)));
  }
}

cEdObjectTypeEntry::~cEdObjectTypeEntry() {
  // Children go first, so that each takes itself off its type while its parent entry still exists.
  // Left to the member destructors, they would go after this entry had already left its own type.
  mvChildren.clear();
  mpType->RemoveEntry(this);
}

void cEdObjectTypeEntry::AddObject(iEdObject* apObject) {
  if (apObject == nullptr) return;
  if (msetObjects.insert(apObject).second) {
    // Objects made one after another often lie at rising addresses: the array stays in order.
    if (!mbObjectArrayStale && (mvObjectArray.empty() || std::less<iEdObject*>()(mvObjectArray.back(), apObject))) {
      mvObjectArray.push_back(apObject);
      // The array grew without a rebuild, so the helper array has to be marked here. In the other
      // branch the later rebuild does that.
      mbHelperArrayStale = true;
    } else {
      mbObjectArrayStale = true;
    }
  }
  if (mpNameRegistry) mpNameRegistry->AddObject(apObject);
  mpContainer->MarkCountStale();
  mpContainer->Broadcast(eEdModuleMsg_ObjectAdd, apObject);
  mlChangeStamp = mpContainer->GetModificationCounter();
  if (mpParent) mpParent->UpdateStamp(true, false);
  // A high-water mark: removing the object with the highest ID does not lower it.
  if (apObject->GetID() != iEdObject::kNoID && apObject->GetID() > mlHighestID) mlHighestID = apObject->GetID();
}

void cEdObjectTypeEntry::ReserveObjects(size_t alMore) {
  // The set's resize expects the total, so the current size is added: 100 objects and 50 more ask
  // for 150. The registry is handed just the increase.
  msetObjects.resize(msetObjects.size() + alMore);
  if (mpNameRegistry) mpNameRegistry->Reserve(alMore);
}

void cEdObjectTypeEntry::RemoveObject(iEdObject* apObject) {
  if (apObject == nullptr) return;
  if (msetObjects.erase(apObject) > 0) {
    // The array is not searched for the object but rebuilt at the next request, so removing many
    // objects in a row costs a single sort.
    mbObjectArrayStale = true;
    if (mpNameRegistry) mpNameRegistry->RemoveObject(apObject);
    mpContainer->MarkCountStale();
    mpContainer->Broadcast(eEdModuleMsg_ObjectRemove, apObject);
    mlChangeStamp = mpContainer->GetModificationCounter();
    if (mpParent) mpParent->UpdateStamp(true, false);
  }
  // Also done for an object this entry did not hold, so that the container's modified list does
  // not keep its pointer.
  apObject->ClearModifiedFlag();
  mpContainer->RemoveModifiedObject(apObject);
}

bool cEdObjectTypeEntry::HasObject(iEdObject* apObject) const {
  if (mpType->MatchesName(u"Selection")) return true;
  if (msetObjects.find(apObject) != msetObjects.end()) return true;
  for (const auto& pChild : mvChildren) {
    if (pChild->HasObject(apObject)) return true;
  }
  return false;
}

// The upward walk never turns down again and the downward walk never turns up, so siblings of an
// ancestor keep their stamps.
void cEdObjectTypeEntry::UpdateStamp(bool abUpwards, bool abDownwards) {
  mlChangeStamp = mpContainer->GetModificationCounter();
  if (abUpwards && mpParent) mpParent->UpdateStamp(true, false);
  if (abDownwards) {
    for (auto& pChild : mvChildren) pChild->UpdateStamp(false, true);
  }
}

// Any difference counts, not just a higher stamp: with a save at 5, an entry stamped 4 has changed
// as much as one stamped 6.
bool cEdObjectTypeEntry::HasChangedSinceSave() const { return mlChangeStamp != mpContainer->GetSavedStamp(); }

bool cEdObjectTypeEntry::IsSelectable() const {
  if (!mbSelectable) return false;
  // One unselectable ancestor makes the whole subtree unselectable, whatever the flags below it
  // say.
  return mpParent ? mpParent->IsSelectable() : true;
}

bool cEdObjectTypeEntry::IsLocked() const {
  for (const cEdObjectTypeEntry* pEntry = this; pEntry; pEntry = pEntry->mpParent) {
    if (pEntry->mbLocked) return true;
  }
  return false;
}

// The reference points at the entry's own array, which AddObject may append to and a later call
// may rebuild. Code that changes the entry while walking needs a copy, as DestroyAllObjects takes.
const std::vector<iEdObject*>& cEdObjectTypeEntry::GetObjectArray() const {
  if (mbObjectArrayStale) {
    mvObjectArray.assign(msetObjects.begin(), msetObjects.end());
    std::sort(mvObjectArray.begin(), mvObjectArray.end(), std::less<iEdObject*>());
    mbObjectArrayStale = false;
    mbHelperArrayStale = true;
  }
  return mvObjectArray;
}

const std::vector<iEdObject*>& cEdObjectTypeEntry::GetHelperArray() const {
  // Must come before the stale test below, because rebuilding the object array is what sets the
  // helper flag after most changes. The answers of SkipsHelperPass are kept until then, so an
  // object whose answer changes needs MarkHelpersStale.
  const std::vector<iEdObject*>& vObjects = GetObjectArray();
  if (mbHelperArrayStale) {
    mvHelperArray.clear();
    for (iEdObject* pObject : vObjects) {
      if (pObject && !pObject->SkipsHelperPass()) mvHelperArray.push_back(pObject);
    }
    mbHelperArrayStale = false;
  }
  return mvHelperArray;
}

size_t cEdObjectTypeEntry::GetObjectNum(bool abWithChildren) const {
  size_t lNum = msetObjects.size();
  if (abWithChildren) {
    for (const auto& pChild : mvChildren) lNum += pChild->GetObjectNum(true);
  }
  return lNum;
}

const tWString& cEdObjectTypeEntry::GetTypeName() const { return mpType->GetName(); }
tWString cEdObjectTypeEntry::GetTypeFullName() const { return mpType->GetFullName(); }
iEdWorld* cEdObjectTypeEntry::GetWorld() const { return mpContainer->GetWorld(); }

void cEdObjectTypeEntry::DestroyAllObjects() {
  const std::vector<iEdObject*> vObjects = GetObjectArray();
  if (mpContainer->IsDestroying()) {
    // Emptied before the deletes, so that a RemoveObject call made while an object is being
    // deleted finds nothing to erase and sends no message.
    msetObjects.clear();
    mbObjectArrayStale = true;
    for (iEdObject* pObject : vObjects) delete pObject;
  } else {
    for (iEdObject* pObject : vObjects) {
      // Parked objects stay in the set until Update deletes them. The membership test runs again
      // for each object, as destroying an earlier one may have taken this one out.
      if (mpContainer->HasObject(pObject)) mpContainer->DestroyObject(pObject, false, true);
    }
  }
  for (auto& pChild : mvChildren) pChild->DestroyAllObjects();
}

void cEdObjectTypeEntry::GetObjectIterator(cEdObjectIterator& aIterator, bool abWithChildren, bool abSorted) {
  aIterator = cEdObjectIterator(this, abWithChildren, abSorted);
}

// ---- Container ----

cEdObjectContainer::cEdObjectContainer(iEdWorld* apWorld, iEdEditMode* apOwner)
    : mpWorld(apWorld),
      mpOwner(apOwner),
      mpDefaultPool(std::make_unique<cEdObjectIdPool>(this, u"Default", 0, true)),
      mpRedirectionsPool(std::make_unique<cEdObjectIdPool>(this, u"Redirections", 0, true)) {}

cEdObjectContainer::~cEdObjectContainer() {
  // Objects go while their entries, pools and registries still exist, then the entries, which hold
  // raw registry pointers, and the registries last. The world and the object types must outlive
  // the container, since both are still called from here.
  DestroyAllObjects();
  mpRootEntry.reset();
  mvExtraPools.clear();
  mvNameRegistries.clear();
}

void cEdObjectContainer::SetIDBits(int alBits) {
  mlIDBits = std::clamp(alBits, 0, 32);
  // With 8 bits the shift is 24, giving a high mask of 0xFF000000 and a low mask of 0x00FFFFFF.
  // The shift is done in 64 bits and cut back to 32.
  mlHighMask = mlIDBits == 0 ? 0 : static_cast<uint32_t>(0xFFFFFFFFull << (32 - mlIDBits));
  // Shifting a 32-bit value by 32 is undefined, so the full width is handled apart.
  mlLowMask = mlIDBits >= 32 ? 0 : (0xFFFFFFFFu >> mlIDBits);
}

cEdObjectIdPool* cEdObjectContainer::GetPoolForNewIDs() const {
  return mpCurrentPool ? mpCurrentPool : mpDefaultPool.get();
}

cEdObjectIdPool* cEdObjectContainer::CreateIDPool(const tWString& asName, bool abExtra) {
  if (abExtra) {
    if (cEdObjectIdPool* pExisting = GetIDPool(asName)) return pExisting;
  }
  const int64_t lIndex = static_cast<int64_t>(mvExtraPools.size()) + mlFirstPoolIndex;
  if (abExtra) {
    // Index × 2^(32 − bits) is taken modulo 2^32: an index of 2^bits or more would hand out the
    // IDs of a lower pool.
    const int64_t lPoolNum = mlIDBits >= 32 ? (int64_t{1} << 32) : (int64_t{1} << mlIDBits);
    // With 8 bits there are 256 indices; when the first is 16, the extra pools can take 16 to 255,
    // which is 240 pools. With 0 bits index 0 alone fits.
    if (lIndex < 0 || lIndex >= lPoolNum) {
      Error("Could not create ID pool '%s': index %d does not fit in %d ID bits\n",
            cSystem::WideToUtf8(asName).c_str(), static_cast<int>(lIndex), mlIDBits);
      return nullptr;
    }
  }
  auto pPool = std::make_unique<cEdObjectIdPool>(this, asName, static_cast<int>(lIndex), !abExtra);
  if (!abExtra) return pPool.release();
  mvExtraPools.push_back(std::move(pPool));
  return mvExtraPools.back().get();
}

cEdObjectIdPool* cEdObjectContainer::GetIDPool(const tWString& asName) const {
  for (const auto& pPool : mvExtraPools) {
    if (pPool->GetName() == asName) return pPool.get();
  }
  return nullptr;
}

void cEdObjectContainer::RemoveIDPool(const tWString& asName) {
  auto it = std::find_if(mvExtraPools.begin(), mvExtraPools.end(),
                         [&](const std::unique_ptr<cEdObjectIdPool>& p) { return p->GetName() == asName; });
  if (it == mvExtraPools.end()) return;
  (*it)->Reset();
  // The current pool is a raw pointer into the list and would dangle after the erase. New IDs then
  // come from the default pool.
  if (mpCurrentPool == it->get()) mpCurrentPool = nullptr;
  mvExtraPools.erase(it);
}

void cEdObjectContainer::ClearRedirections() { mpRedirectionsPool->Reset(); }

cEdObjectIdPool* cEdObjectContainer::PoolForID(uint32_t alID) const {
  if (mvExtraPools.empty()) return mpDefaultPool.get();
  // With 8 bits and first index 16, ID 0x12000005 has index 18 and belongs to the third extra
  // pool, while 0x05000001 has index 5 and gets null. Once an extra pool exists, the default pool
  // is no longer chosen here. Zero bits are handled apart because a 32-bit shift by 32 is
  // undefined.
  const int64_t lIndex = mlIDBits == 0 ? 0 : static_cast<int64_t>((alID & mlHighMask) >> (32 - mlIDBits));
  const int64_t lFirst = mlFirstPoolIndex;
  if (lIndex < lFirst || lIndex >= lFirst + static_cast<int64_t>(mvExtraPools.size())) return nullptr;
  return mvExtraPools[static_cast<size_t>(lIndex - lFirst)].get();
}

bool cEdObjectContainer::ReserveID(uint32_t alID) {
  cEdObjectIdPool* pPool = PoolForID(alID);
  return pPool && pPool->Reserve(alID);
}

cEdObjectIdPool* cEdObjectContainer::PoolForData(iEdObjectData* apData) const {
  if (mpWorld && apData) {
    // A section the world names for the data takes precedence over the pool its ID bits point to.
    if (cEdObjectIdPool* pPool = mpWorld->FindSectionForData(apData)) return pPool;
  }
  return apData ? PoolForID(apData->GetID()) : nullptr;
}

iEdObject* cEdObjectContainer::GetObjectByID(uint32_t alID) const {
  // A redirection wins even when the ID's own pool also holds an object under that ID.
  if (iEdObject* pRedirected = mpRedirectionsPool->GetObject(alID)) return pRedirected;
  // The pool is selected by the ID bits as everywhere else, so that no other layout than the
  // map's 8 bits reads IDs of the wrong pool.
  cEdObjectIdPool* pPool = PoolForID(alID);
  return pPool ? pPool->GetObject(alID) : nullptr;
}

bool cEdObjectContainer::HasObject(iEdObject* apObject) const {
  if (apObject == nullptr || mpRootEntry == nullptr) return false;
  return mpRootEntry->HasObject(apObject);
}

size_t cEdObjectContainer::GetObjectNum() {
  // Counting walks the whole entry tree, so the total is kept until something marks it stale, as
  // adding and removing objects do.
  if (mbCountStale) {
    mlObjectNum = mpRootEntry ? mpRootEntry->GetObjectNum(true) : 0;
    mbCountStale = false;
  }
  return mlObjectNum;
}

bool cEdObjectContainer::DestroyObject(iEdObject* apObject, bool abForce, bool abPark) {
  if (apObject == nullptr) return false;
  if (!abForce && !HasObject(apObject)) return false;
  const uint32_t lID = apObject->GetID();
  if (lID != iEdObject::kNoID) {
    // Only the object's own entry: an object that was never registered (a create action's trial
    // object built from data whose ID a live object holds) must not take the ID from that one.
    cEdObjectIdPool* pPool = PoolForID(lID);
    if (pPool && pPool->GetObject(lID) == apObject) pPool->RemoveID(lID);
    // A parked object loses its ID at once and not at the next update, so until then GetObjectByID
    // no longer finds it through its pool.
    apObject->SetID(iEdObject::kNoID);
  }
  apObject->SetName(u"");
  if (abPark) {
    msetPendingDestruction.insert(apObject);
  } else {
    // It may have been parked earlier; left in the set, its pointer would reach Update after the
    // delete.
    msetPendingDestruction.erase(apObject);
    DeleteObject(apObject);
  }
  return true;
}

void cEdObjectContainer::AddModifiedObject(iEdObject* apObject) {
  const size_t lSlot = apObject->GetModifiedSlot();
  // The slot counts only if the list really holds this object there, so a number left from an
  // earlier list does no harm.
  if (lSlot < mvModified.size() && mvModified[lSlot] == apObject) return;
  apObject->SetModifiedSlot(mvModified.size());
  mvModified.push_back(apObject);
}

void cEdObjectContainer::RemoveModifiedObject(iEdObject* apObject) {
  const size_t lSlot = apObject->GetModifiedSlot();
  if (lSlot >= mvModified.size() || mvModified[lSlot] != apObject) return;
  // The last object fills the gap, so the order is not kept: removing A from A, B, C leaves C, B.
  mvModified[lSlot] = mvModified.back();
  mvModified[lSlot]->SetModifiedSlot(lSlot);
  mvModified.pop_back();
  // Has to follow the slot update above: when the object is itself the last one, that update has
  // just written its old slot back.
  apObject->SetModifiedSlot(static_cast<size_t>(-1));
}

void cEdObjectContainer::DeleteObject(iEdObject* apObject) {
  apObject->ClearModifiedFlag();
  // The modified list holds raw pointers, so the object must leave it before it is deleted.
  RemoveModifiedObject(apObject);
  apObject->OnBeforeDelete();
  delete apObject;
}

void cEdObjectContainer::DestroyAllObjects() {
  // Makes the entries delete their objects directly instead of parking them, which also bypasses
  // DeleteObject and its OnBeforeDelete call.
  mbDestroying = true;
  if (mpRootEntry) mpRootEntry->DestroyAllObjects();
  // Parked objects were deleted with their entries, or an action took them out and owns them.
  msetPendingDestruction.clear();
  mvModified.clear();
  // Every pool, "Default" and "Redirections" too: none may keep the deleted objects.
  mpDefaultPool->Reset();
  mpRedirectionsPool->Reset();
  for (auto& pPool : mvExtraPools) pPool->Reset();
  for (auto& pRegistry : mvNameRegistries) pRegistry->Clear();
  mbCountStale = true;
  // The objects went without a remove message each: every viewport draws again without them.
  if (iEditor* pEditor = mpWorld ? mpWorld->GetEditor() : nullptr) {
    for (iEdLayoutViewport* pViewport : pEditor->GetLayoutViewports()) {
      if (pViewport) pViewport->SetNeedsRedraw();
    }
  }
  // Entries, pools and registries remain, so the container can be filled again.
  mbDestroying = false;
}

void cEdObjectContainer::Update() {
  while (!msetPendingDestruction.empty()) {
    std::set<iEdObject*> setTaken;
    // The set is swapped out because deleting an object may park others, which would change it
    // during the walk. The outer loop repeats until no new ones turn up.
    setTaken.swap(msetPendingDestruction);
    for (iEdObject* pObject : setTaken) {
      // An earlier deletion in this batch may have taken this object with it. The lookup uses just
      // the address, so it does not read the object.
      if (HasObject(pObject)) DeleteObject(pObject);
    }
  }
  // Runs after the deletions, so no change is applied to an object that was about to go.
  UpdateModifiedObjects();
}

void cEdObjectContainer::UpdateModifiedObjects() {
  // The list is taken whole: objects modified again meanwhile join a fresh one, and those whose
  // update failed go back into it for the next update.
  std::vector<iEdObject*> vObjects;
  vObjects.swap(mvModified);
  // Announced once for all of them, so windows and modes refresh once per edit, not per object.
  std::vector<iEdObject*> vChanged;
  vChanged.reserve(vObjects.size());
  for (iEdObject* pObject : vObjects) {
    // Each object leaves the taken list as it is applied, in the same visit: a separate walk
    // first would fetch every object of a large edit twice. One an earlier object's change
    // put in the fresh list already keeps its place there.
    const size_t lSlot = pObject->GetModifiedSlot();
    // Example: the taken list is A, B and applying A modifies B again. B then sits at slot 0 of
    // the fresh list, and its own visit must leave that slot alone, or a later add would list it
    // twice.
    if (lSlot >= mvModified.size() || mvModified[lSlot] != pObject) pObject->SetModifiedSlot(static_cast<size_t>(-1));
    if (!pObject->ApplyChangesInto(vChanged)) AddModifiedObject(pObject);
  }
  if (vChanged.size() == 1) {
    Broadcast(eEdModuleMsg_ObjectModify, vChanged.front());
  } else if (!vChanged.empty()) {
    // Receivers get the address of a local vector, which is valid only until this function
    // returns.
    Broadcast(eEdModuleMsg_ObjectsModify, &vChanged);
  }
}

void cEdObjectContainer::GetObjectIterator(cEdObjectIterator& aIterator, bool abSorted) {
  aIterator = cEdObjectIterator(mpRootEntry.get(), true, abSorted);
}

cEdObjectNameRegistry* cEdObjectContainer::GetNameRegistry(const tWString& asName) {
  if (cEdObjectNameRegistry* pFound = FindNameRegistry(asName)) return pFound;
  // Entries keep raw pointers to registries. The list holds them through unique_ptr, so its growth
  // does not move them.
  mvNameRegistries.push_back(std::make_unique<cEdObjectNameRegistry>(this, asName));
  return mvNameRegistries.back().get();
}

cEdObjectNameRegistry* cEdObjectContainer::FindNameRegistry(const tWString& asName) const {
  for (const auto& pRegistry : mvNameRegistries) {
    if (pRegistry->GetName() == asName) return pRegistry.get();
  }
  return nullptr;
}

void cEdObjectContainer::CreateRootEntry(iEdObjectType* apRootType) {
  if (mpRootEntry || apRootType == nullptr) return;
  // The whole entry tree is built inside this call, and GetRootEntry returns null until it is
  // complete.
  mpRootEntry = std::make_unique<cEdObjectTypeEntry>(this, nullptr, apRootType);
}

uint32_t cEdObjectContainer::DoModify(iEdActionWorldModifier* apAction) {
  // Raised before the action runs, so that entries it touches take the new stamp. With counter and
  // save both at 5, they get 6 and read as changed. A null action still counts as a modification.
  ++mlModificationCounter;
  if (apAction) apAction->DoModify();
  Broadcast(eEdModuleMsg_WorldModify, nullptr);
  return mlModificationCounter;
}

bool cEdObjectContainer::UndoModify(iEdActionWorldModifier* apAction) {
  if (apAction == nullptr || apAction->GetStamp() != mlModificationCounter) return false;
  apAction->UndoModify();
  // Lowered after the undo, returning to the value before the action. If the save was at 5 and the
  // action made it 6, the counter equals the saved stamp again and IsModified is false.
  --mlModificationCounter;
  Broadcast(eEdModuleMsg_WorldModify, nullptr);
  return true;
}

void cEdObjectContainer::MarkSaved() {
  mlSavedStamp = mlModificationCounter;
  if (mpRootEntry == nullptr) return;
  // UpdateStamp copies the modification counter, which now equals the saved stamp, so after the
  // loop below every entry reads as unchanged.
  mpRootEntry->UpdateStamp(false, false);
  for (size_t i = 0; i < mpRootEntry->GetChildEntryNum(); ++i) {
    mpRootEntry->GetChildEntry(static_cast<int>(i))->UpdateStamp(false, true);
  }
}

bool cEdObjectContainer::TestAndSetTypesListed() {
  // False for the first caller and true for later ones, so one caller can do a one-time step.
  const bool bWas = mbTypesListed;
  mbTypesListed = true;
  return bWas;
}

iEdScnWorld* cEdObjectContainer::GetScnWorld() const {
  // Only a found one is kept: asked while the world is still being built, the cast finds none.
  if (mpScnWorld == nullptr) mpScnWorld = dynamic_cast<iEdScnWorld*>(mpWorld);
  return mpScnWorld;
}

void cEdObjectContainer::Broadcast(int alMessage, void* apData) const {
  iEditor* pEditor = mpWorld ? mpWorld->GetEditor() : nullptr;
  if (pEditor) pEditor->BroadcastModuleMsg(alMessage, apData);
}

}  // namespace vyke
