// The map's groups, static-object combos and detail-mesh range, and the factories of their
// actions.

#include <algorithm>

#include "editor/framework/EdModule.h"
#include "editor/framework/Editor.h"
#include "editor/map/EdDetailMesh.h"
#include "editor/map/EdObjDetailMesh.h"
#include "editor/map/EdObjStaticObjectBatchArea.h"
#include "editor/map/EdMapActions.h"
#include "editor/map/EdObjectGroup.h"
#include "editor/map/EdSVNHandler.h"
#include "editor/map/EdStaticObjectCombo.h"
#include "editor/map/VykeMap.h"

#include "editor/terrain/EdTerrain.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectType.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/World.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

// Does the work that other methods put off by setting a flag, so many changes between two updates
// cost one message and one refill.
void cVykeMap::OnUpdate(float afTimeStep) {
  tMapBase::OnUpdate(afTimeStep);
  if (mbGroupsChanged) {
    // Cleared before the broadcast, so a group change made by a module in answer to the message is
    // kept for the next update.
    mbGroupsChanged = false;
    if (mpEditor) mpEditor->BroadcastModuleMsg(eEdModuleMsg_WorldParamsChange);
  }
  if (mbBatchAreasStale) {
    mbBatchAreasStale = false;
    cTypeStaticObjectBatchArea::UpdateAreaContents(this);
  }
  if (mpTerrain) mpTerrain->Update();
  if (cEdSVNHandler* pSVN = mpEditor ? mpEditor->GetSVNHandler() : nullptr) pSVN->Update(afTimeStep);
  // The check is queued in the frame the period runs out rather than the one after, and the
  // period runs on while the reload warning is up: a warning closed without a reload is followed
  // by a check within the period, not a whole period later.
  mfTrackCheckCountdown -= afTimeStep;
  if (mfTrackCheckCountdown <= 0) {
    // Set to a full period, not added to what is left, so a single frame lasting three periods
    // leads to one check and not three.
    mfTrackCheckCountdown = kTrackCheckPeriod;
    if (!mbReloadDialogShown) QueueTrackCheck();
  }
}

// Writes the fields directly. Unlike SetDetailMeshMaxRange, it does not hand the range to the
// engine or stamp the detail mesh entry, and it raises no group notice.
void cVykeMap::ResetGroupsAndCombos() {
  mvGroups.clear();
  mlGroupCounter = 0;
  ClearCombos();
  mfDetailMeshMaxRange = kDefaultDetailMeshMaxRange;
}

// ---- Groups ----

cEdObjectGroup* cVykeMap::AddGroup(int alID) {
  // The default group has no entry in mvGroups, so its ID is refused just like one already in use.
  if (GetGroup(alID) != nullptr || alID == kDefaultGroupID) return nullptr;
  mvGroups.push_back(std::make_unique<cEdObjectGroup>(this, alID, ""));
  // Taken before the sort, after which the new group need not be the last. The sort moves the
  // owning pointers and not the groups, so this address stays good.
  cEdObjectGroup* pGroup = mvGroups.back().get();
  // Compared as unsigned, negative IDs come after the others: 3, -2 and 1 are ordered 1, 3, -2.
  std::stable_sort(mvGroups.begin(), mvGroups.end(), [](const auto& a, const auto& b) {
    return static_cast<unsigned>(a->GetID()) < static_cast<unsigned>(b->GetID());
  });
  mbGroupsChanged = true;
  return pGroup;
}

void cVykeMap::RemoveGroup(int alID) {
  if (alID == kDefaultGroupID) return;
  auto it = std::find_if(mvGroups.begin(), mvGroups.end(), [alID](const auto& p) { return p->GetID() == alID; });
  if (it == mvGroups.end()) return;
  // Destroys the group, so pointers to it from AddGroup or GetGroup end here. An unknown ID
  // returned above without raising a notice.
  mvGroups.erase(it);
  mbGroupsChanged = true;
}

cEdObjectGroup* cVykeMap::GetGroup(int alID) const {
  // Null therefore means either the default group or an unknown ID; a caller that must tell them
  // apart has to compare the ID itself.
  if (alID == kDefaultGroupID) return nullptr;
  for (const auto& pGroup : mvGroups) {
    if (pGroup->GetID() == alID) return pGroup.get();
  }
  return nullptr;
}

// ---- Combos ----

cEdStaticObjectCombo* cVykeMap::GetCombo(int alID) const {
  for (const auto& pCombo : mvCombos) {
    if (pCombo->GetID() == alID) return pCombo.get();
  }
  return nullptr;
}

// Makes the combo without listing it: GetCombo does not find it until AddCombo has taken it. Until
// then the caller owns the pointer.
cEdStaticObjectCombo* cVykeMap::CreateCombo(int alID) {
  if (GetCombo(alID) != nullptr) return nullptr;
  return new cEdStaticObjectCombo(this, alID);
}

// Ownership passes to the map only when this returns true; after false the combo still belongs to
// the caller. The ID is checked again because another combo may have taken it since CreateCombo.
// An ID equal to kMaxID is still accepted.
bool cVykeMap::AddCombo(cEdStaticObjectCombo* apCombo) {
  if (apCombo == nullptr || GetCombo(apCombo->GetID()) != nullptr) return false;
  if (apCombo->GetID() > cEdStaticObjectCombo::kMaxID) {
    Error("Combo with ID %d refused\n", apCombo->GetID());
    return false;
  }
  mvCombos.emplace_back(apCombo);
  if (mlComboCounter < apCombo->GetID()) mlComboCounter = apCombo->GetID() + 1;
  return true;
}

void cVykeMap::RemoveCombo(int alID) {
  auto it = std::find_if(mvCombos.begin(), mvCombos.end(), [alID](const auto& p) { return p->GetID() == alID; });
  if (it == mvCombos.end()) return;
  // Taken out of the list before its objects are cleared, so a lookup made during ClearObjects no
  // longer finds it. It is destroyed when this method returns.
  std::unique_ptr<cEdStaticObjectCombo> pCombo = std::move(*it);
  mvCombos.erase(it);
  pCombo->ClearObjects();
}

void cVykeMap::ClearCombos() {
  mvCombos.clear();
  mlComboCounter = -1;
}

// ---- Detail-mesh range ----

void cVykeMap::SetDetailMeshMaxRange(float afRange) {
  // Setting the same value again changes nothing, and so does not mark the detail meshes for
  // saving.
  if (afRange == mfDetailMeshMaxRange) return;
  mfDetailMeshMaxRange = afRange;
  ApplyDetailMeshMaxRange();
  // The range travels with the detail meshes, whose track is written when their entry changed.
  iEdObjectType* pType = GetTypeByName(u"Detail Mesh Entity");
  cEdObjectContainer* pMain = GetMainObjectContainer();
  if (cEdObjectTypeEntry* pEntry = pType && pMain ? pType->GetContainerEntry(pMain) : nullptr) {
    pEntry->UpdateStamp(false, false);
  }
}

// Without an engine world this does nothing, but the value stays in the field, so calling it again
// once there is a world brings the engine up to date.
void cVykeMap::ApplyDetailMeshMaxRange() {
  cWorld* pWorld = GetEngineWorld();
  if (cDetailMeshContainer* pMeshes = pWorld ? pWorld->GetDetailMeshes() : nullptr) {
    pMeshes->SetMaxRange(mfDetailMeshMaxRange);
  }
}

// ---- Detail meshes ----

cTypeDetailMeshEntity* cVykeMap::GetDetailMeshType() const {
  return dynamic_cast<cTypeDetailMeshEntity*>(GetTypeByName(u"Detail Mesh Entity"));
}

cEdDetailMesh* cVykeMap::GetDetailMesh(const tWString& asFile) const {
  // The name is first brought into the form the meshes store, so different spellings that
  // StoredFileName maps to one name find the same mesh.
  const tString sFile = cString::To8Char(cEdDetailMesh::StoredFileName(asFile));
  for (const auto& pMesh : mvDetailMeshes) {
    if (pMesh->GetFileName() == sFile) return pMesh.get();
  }
  return nullptr;
}

cEdDetailMesh* cVykeMap::GetDetailMeshOfMesh(const cMesh* apMesh) const {
  // Without this test, a null argument would match a detail mesh that has no engine mesh.
  if (apMesh == nullptr) return nullptr;
  for (const auto& pMesh : mvDetailMeshes) {
    if (pMesh->GetMesh() == apMesh) return pMesh.get();
  }
  return nullptr;
}

// Null means an empty name, a missing entity type or a file that could not be loaded. The pointer
// returned is owned by mvDetailMeshes.
cEdDetailMesh* cVykeMap::GetOrCreateDetailMesh(const tWString& asFile) {
  if (asFile.empty()) return nullptr;
  if (cEdDetailMesh* pMesh = GetDetailMesh(asFile)) return pMesh;
  cTypeDetailMeshEntity* pType = GetDetailMeshType();
  if (pType == nullptr) {
    Error("No detail mesh entity type for detail mesh '%s'\n", cString::To8Char(asFile).c_str());
    return nullptr;
  }
  // Held by a unique_ptr, so the new object is freed on each path that does not move it into the
  // list.
  auto pNew = std::make_unique<cEdDetailMesh>(pType, this);
  cMesh* pMesh = nullptr;
  switch (pNew->CreateFromFile(cString::To8Char(asFile), &pMesh)) {
    case cEdDetailMesh::eResult_Created:
      mvDetailMeshes.push_back(std::move(pNew));
      return mvDetailMeshes.back().get();
    // The lookup by name found nothing, yet the engine mesh is already in use by another detail
    // mesh. That one is returned, and the new object is dropped.
    case cEdDetailMesh::eResult_AlreadyPresent: return GetDetailMeshOfMesh(pMesh);
    default: break;
  }
  return nullptr;
}

cEdDetailMesh* cVykeMap::CreateDetailMeshFromElement(const cXmlElement* apElement) {
  const tWString sFile = apElement ? apElement->GetAttributeStringW("File", u"") : tWString();
  // The call below returns a pointer for a new mesh and for a known one alike, so the size tells
  // them apart: 3 before and 4 after is new, 3 and 3 was already present.
  const size_t lBefore = mvDetailMeshes.size();
  cEdDetailMesh* pMesh = GetOrCreateDetailMesh(sFile);
  if (pMesh == nullptr) {
    Error("  Could not create DetailMesh!\n");
  } else if (mvDetailMeshes.size() == lBefore) {
    Warning("  DetailMesh was already present. Merging contents...\n");
  }
  return pMesh;
}

void cVykeMap::ClearDetailMeshes() {
  if (cTypeDetailMeshEntity* pType = GetDetailMeshType(); pType && !mvDetailMeshes.empty()) {
    // The objects are collected first, because destroying them while iterating would change what
    // the iterator walks over.
    std::vector<iEdObject*> vObjects;
    cEdObjectIterator it;
    pType->GetObjectIterator(it);
    while (it.HasNext()) vObjects.push_back(it.Next());
    // Keeps OnObjectRemove from rebuilding the instances for each object: clearing 500 entities
    // would otherwise mean 500 rebuilds.
    mbClearingDetailMeshes = true;
    for (iEdObject* pObject : vObjects) {
      if (cEdObjectContainer* pContainer = pObject->GetContainer()) pContainer->DestroyObject(pObject, true, false);
    }
    mbClearingDetailMeshes = false;
  }
  // The meshes go after the entities, so no entity is destroyed with its mesh already gone.
  mvDetailMeshes.clear();
}

bool cVykeMap::LoadDetailMeshes(cXmlElement* apElement) {
  // A map without this element has no detail meshes to load, which counts as success.
  if (apElement == nullptr) return true;
  // Without an editor the user ID is empty, and the instances go into the list kept under that
  // empty name.
  const tString sUser = GetEditor() ? GetEditor()->GetUserId() : tString();
  bool bResult = true;
  for (iXmlNode* pNode : apElement->GetChildren()) {
    cXmlElement* pElem = pNode->ToElement();
    // Child nodes that are not elements, such as XML comments, are skipped.
    if (pElem == nullptr) continue;
    cEdDetailMesh* pMesh = CreateDetailMeshFromElement(pElem);
    if (pMesh == nullptr) {
      // The first mesh that cannot be made ends the reading. Those loaded before it stay, and the
      // rebuild below still runs for them.
      bResult = false;
      break;
    }
    // Two elements naming the same file reach the same mesh, so their instances are loaded into
    // one list.
    pMesh->GetOrCreateInstanceList(sUser)->Load(pElem);
  }
  // Done once for all the meshes, since OnObjectAdd does not rebuild while the world is loading.
  RebuildDetailMeshInstances();
  return bResult;
}

void cVykeMap::RebuildDetailMeshInstances() {
  if (cTypeDetailMeshEntity* pType = GetDetailMeshType()) pType->RebuildAllInstances();
}

void cVykeMap::LogDebugInfo() {
  const tString sBar(98, '=');
  for (int i = 0; i < 3; ++i) Log("%s\n", sBar.c_str());
  Log("--------------Logging detail mesh entity container!!\n\n");
  // Reads the engine's container and not the editor's objects, so the log shows what the rebuilds
  // really produced. Without a world the loops do not run and only the headings are written.
  cWorld* pWorld = GetEngineWorld();
  cDetailMeshContainer* pMeshes = pWorld ? pWorld->GetDetailMeshes() : nullptr;
  Log("\tDetail Meshes:\n");
  for (int i = 0; pMeshes && i < pMeshes->GetDetailMeshNum(); ++i)
    Log("\t\t%s\n", pMeshes->GetDetailMesh(i)->GetName().c_str());
  Log("\tEntities:\n");
  for (int lCell = 0; pMeshes && lCell < pMeshes->GetCellNum(); ++lCell) {
    for (const cDetailMeshInstance& instance : pMeshes->GetCell(lCell)->GetInstances()) {
      // The stored rotation is turned into a quaternion and a matrix first, to be printed as
      // angles that can be read.
      const cVector3f vAngles = cMath::MatrixToEulerAngles(cMath::MatrixQuaternion(instance.mRotation.ToQuaternion()),
                                                           eEulerRotationOrder_XYZ);
      Log("\t\tEntity: midx %d cull %d hidden %d Pos:(%s) Rot:(%s) R:%f\n", int(instance.mlDetailMesh),
          (instance.mlFlags & cDetailMeshInstance::kFlag_Culled) ? 1 : 0,
          (instance.mlFlags & cDetailMeshInstance::kFlag_Hidden) ? 1 : 0, instance.mvPosition.ToString().c_str(),
          vAngles.ToString().c_str(), double(instance.mfRadius));
    }
  }
  Log("\n--------------Done logging detail mesh entity container!!\n");
  Log("\n--------------Logging EdDetailMeshes\n");
  Log("\n--------------Done logging EdDetailMeshes!!\n");
  for (int i = 0; i < 3; ++i) Log("%s\n%s", sBar.c_str(), i == 2 ? "\n" : "");
}

void cVykeMap::OnObjectAdd(iEdObject* apObject) {
  iEdScnWorld::OnObjectAdd(apObject);
  // Detail mesh instances are rebuilt at once, while batch areas only get a flag. Both are left
  // alone during a load: OnWorldLoad refills the areas and LoadDetailMeshes rebuilds the
  // instances.
  if (apObject && !IsLoading() && !mbClearingDetailMeshes && IsDetailMeshObject(apObject)) {
    RebuildDetailMeshInstances();
  }
  // Refilled once at the next update, so adding many objects costs one refill.
  if (!IsLoading() && IsBatchingObject(apObject)) mbBatchAreasStale = true;
}

void cVykeMap::OnWorldLoad() {
  iEdScnWorld::OnWorldLoad();
  // The full refill on the next line covers a request still pending, so the next update need not
  // repeat it.
  mbBatchAreasStale = false;
  cTypeStaticObjectBatchArea::UpdateAreaContents(this);
}

void cVykeMap::OnObjectRemove(iEdObject* apObject) {
  iEdScnWorld::OnObjectRemove(apObject);
  cEdObjectContainer* pContainer = apObject ? apObject->GetContainer() : nullptr;
  // When the whole container is going, or the world is loading, a rebuild for each object would be
  // wasted work.
  if (pContainer && !pContainer->IsDestroying() && !IsLoading() && !mbClearingDetailMeshes &&
      IsDetailMeshObject(apObject)) {
    RebuildDetailMeshInstances();
  }
  // The contents point at sub-meshes of the static objects, so one that goes must leave them now.
  // They are emptied at once and refilled at the next update.
  if (IsBatchingObject(apObject)) {
    cTypeStaticObjectBatchArea::UpdateAreaContents(this, apObject, true);
    // Only the refill is skipped while clearing or loading. The areas were already emptied above
    // in either case, so they do not keep pointers into an object that is going.
    const bool bClearing = pContainer == nullptr || pContainer->IsDestroying() || IsLoading();
    if (!bClearing) mbBatchAreasStale = true;
  }
}

// False for a null object, an object without a type, or when the detail mesh type is not
// registered, so callers can pass what they have. Types derived from it count too.
bool cVykeMap::IsDetailMeshObject(iEdObject* apObject) const {
  iEdObjectType* pType = apObject ? apObject->GetType() : nullptr;
  iEdObjectType* pDetail = GetDetailMeshType();
  return pType && pDetail && pType->IsA(pDetail);
}

// Areas count as well as static objects, because adding or removing either one changes which
// objects lie in which area.
bool cVykeMap::IsBatchingObject(iEdObject* apObject) const {
  iEdObjectType* pType = apObject ? apObject->GetType() : nullptr;
  if (pType == nullptr) return false;
  iEdObjectType* pStatic = GetTypeByName(u"Static Object");
  iEdObjectType* pArea = GetTypeByName(u"StaticComboArea");
  return (pStatic && pType->IsA(pStatic)) || (pArea && pType->IsA(pArea));
}

// ---- Action factories ----

iEdAction* cVykeMap::CreateActionAddGroup() { return new cEdActionMapAddGroup(this); }
// The factories only build an action bound to this map and do not keep it, so whoever receives the
// pointer has to take ownership.
iEdAction* cVykeMap::CreateActionDeleteGroup(int alID) { return new cEdActionMapDeleteGroup(this, alID); }
iEdAction* cVykeMap::CreateActionAddStaticObjectCombo() { return new cEdActionMapAddStaticObjectCombo(this); }
iEdAction* cVykeMap::CreateActionRemoveStaticObjectCombo(int alID) {
  return new cEdActionMapRemoveStaticObjectCombo(this, alID);
}
iEdAction* cVykeMap::CreateActionSetDetailMeshMaxRange(float afRange) {
  return new cEdActionSetDetailMeshMaxRange(this, afRange);
}

}  // namespace vyke
