/*
 * Keeps the set of selected scene objects and treats it as one aggregate with its own position,
 * rotation and scale. Adding or removing a component updates the ID list and its position map,
 * marks the bounds and the common type as out of date, and announces the change, or holds the
 * message back while a change step is open. RebuildRelativeMatrices stores where the components
 * sit relative to the selection, and the transform setters multiply those matrices back to move
 * the objects. The Create methods hand out undoable actions, and two of them already run part of
 * their transaction while building it.
 */
#include "editor/world/EdSelection.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "editor/framework/EdDocument.h"
#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdModule.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdObjectActions.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectNameRegistry.h"
#include "editor/world/EdTransaction.h"
#include "editor/world/EdWorld.h"
#include "engine/scene/MeshEntity.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {
namespace {

// The world's factories and the fallback actions take plain object pointers in a vector, so the
// scene object list is copied and upcast here.
std::vector<iEdObject*> ToObjectVector(const tEdScnObjList& alstObjects) {
  return std::vector<iEdObject*>(alstObjects.begin(), alstObjects.end());
}

// Grows the box to take in one point. Callers start with min at 1e9 and max at -1e9, so the first
// point replaces both: after (4, 2, 0) the box is that point, and adding (0, 0, 0) stretches it to
// (0, 0, 0)..(4, 2, 0).
void AddToBox(const cVector3f& avX, cVector3f& avMin, cVector3f& avMax) {
  avMin = cVector3f(std::min(avMin.x, avX.x), std::min(avMin.y, avX.y), std::min(avMin.z, avX.z));
  avMax = cVector3f(std::max(avMax.x, avX.x), std::max(avMax.y, avX.y), std::max(avMax.z, avX.z));
}

}  // namespace

// ---- cEdSelectionType ----

cEdSelectionType::cEdSelectionType(cEdSelection* apSelection, iEdWorld* apWorld)
    : iBaseAggregateType(u"Selection", "", ""), mpSelection(apSelection) {
  SetWorld(apWorld);
}

// Relies on the common type left by the last UpdateFromSelection and does not refresh it. Fewer
// than two components, or no shared type, give null.
iEdEditPane* cEdSelectionType::CreateGroupEditPane(iEdScnObject* apObject) {
  if (mpCommonType && mpSelection->GetComponentNum() >= 2) return mpCommonType->CreateGroupEditPane(apObject);
  return nullptr;
}

// Cheap to call often, since it returns at once unless MarkDirty was called. Otherwise it starts
// from "everything allowed" and lets the components take permissions away.
void cEdSelectionType::UpdateFromSelection() {
  if (!mbDirty) return;
  // Replaced just when there was a common type, so the previous one survives a spell with nothing
  // selected.
  if (mpCommonType) mpPreviousCommonType = mpCommonType;
  mbDirty = false;
  mbCanRename = mbCanDelete = mbCanClone = true;
  bool bTranslate = true;
  bool bRotate = true;
  int lScaleMode = eScaleMode_AxesAndUniform;
  mpCommonType = nullptr;
  for (iEdScnObject* pObject : mpSelection->GetComponents()) {
    iEdScnObjType* pType = pObject->GetScnType();
    if (pType == nullptr) continue;
    // With no common type so far the object's own type is taken; otherwise the two are reduced to
    // their common ancestor. Objects without a type have no say.
    mpCommonType = mpCommonType ? dynamic_cast<iEdScnObjType*>(mpCommonType->GetCommonAncestor(pType)) : pType;
    if (mpCommonType == nullptr) continue;
    mbCanRename = mbCanRename && mpCommonType->CanRename();
    mbCanDelete = mbCanDelete && mpCommonType->CanDelete();
    mbCanClone = mbCanClone && mpCommonType->CanClone();
    bTranslate = bTranslate && mpCommonType->UsesTranslateManipulator() && pType->UsesTranslateManipulator();
    bRotate = bRotate && mpCommonType->UsesRotateManipulator() && pType->UsesRotateManipulator();
    // The mode only narrows. Types with full, uniform-only and then full scaling end at
    // uniform-only, and once a type without scaling brings it to none it stays there.
    if (lScaleMode != eScaleMode_None && mpCommonType->GetScaleManipulatorMode() != eScaleMode_None) {
      if (pType->GetScaleManipulatorMode() == eScaleMode_None) {
        lScaleMode = eScaleMode_None;
      } else if (pType->GetScaleManipulatorMode() == eScaleMode_UniformOnly) {
        lScaleMode = eScaleMode_UniformOnly;
      }
    }
  }
  SetTranslateManipulator(bTranslate);
  SetRotateManipulator(bRotate);
  SetScaleManipulatorMode(lScaleMode);
}

// ---- cEdSelection ----

cEdSelection::cEdSelection(iEdEditMode* apOwner, iEdWorld* apWorld)
    : iBaseAggregateObject(nullptr), mpOwner(apOwner), mpType(new cEdSelectionType(this, apWorld)) {}

// Components go first, while the owner can still be told to let go of them, then the container is
// unbound and the type entry is freed before the type it points to.
cEdSelection::~cEdSelection() {
  DropComponents();
  SetObjectContainer(nullptr);
}

// Rebinding to the same container does nothing. Otherwise the old container drops the selection
// from its modified objects, so it keeps no pointer to it there, and a new type entry is made for
// the new container.
void cEdSelection::SetObjectContainer(cEdObjectContainer* apContainer) {
  if (apContainer == mpContainer) return;
  if (mpContainer) mpContainer->RemoveModifiedObject(this);
  // The entry leaves before the container can be gone: the object base must not reach it.
  SetEntry(nullptr);
  mpOwnEntry.reset();
  mpContainer = apContainer;
  if (mpContainer) {
    mpOwnEntry = std::make_unique<cEdObjectTypeEntry>(mpContainer, nullptr, mpType.get());
    SetEntry(mpOwnEntry.get());
  }
}

// One locked component locks the whole selection; an empty selection is unlocked.
bool cEdSelection::IsLocked() const {
  for (iEdScnObject* pObject : mlstComponents) {
    if (pObject->IsLocked()) return true;
  }
  return false;
}

// The property numbers are 0 for translation, 1 for rotation and 2 for scale; others give null.
// The action receives the transform mode in force now, so toggling it later does not change what
// was passed in.
iEdAction* cEdSelection::CreateSetPropertyActionVector3f(int alId, const cVector3f& avValue) {
  switch (alId) {
    case 0:
      return new cEdActionTranslateSelection(this, mbGlobalTransform, avValue);
    case 1:
      return new cEdActionRotateSelection(this, mbGlobalTransform, avValue);
    case 2:
      return new cEdActionScaleSelection(this, mbGlobalTransform, avValue);
    default:
      return nullptr;
  }
}

// Nothing selected has no pane, a single object shows its own pane, and two or more share the
// group pane of their common type.
iEdEditPane* cEdSelection::CreateEditPane() {
  if (mlstComponents.empty()) return nullptr;
  if (mlstComponents.size() == 1) return mlstComponents.front()->CreateEditPane();
  return mpType->CreateGroupEditPane(this);
}

// Without global transform the base must not move the components itself, as the loop below does it
// from the stored matrices. With the selection at x = 2 and an object at x = 4, the stored offset
// is 2; moving the selection to x = 5 puts the object at 5 + 2 = 7. Offsets are absolute, so
// repeated drags do not pile up rounding errors.
void cEdSelection::SetTranslation(const cVector3f& avX) {
  mbSuspendComponentMoves = !mbGlobalTransform;
  iBaseAggregateObject::SetTranslation(avX);
  mbBVDirty = true;
  if (mbGlobalTransform) return;
  const cMatrixf mtxX = GetTranslationMatrix();
  auto itRel = mvRelTranslation.begin();
  // Components and matrices are paired by position, so both must keep the same order. The walk
  // ends at the shorter of the two; a component without a stored matrix is not moved.
  for (auto it = mlstComponents.begin(); it != mlstComponents.end() && itRel != mvRelTranslation.end(); ++it, ++itRel) {
    (*it)->SetTranslationMatrix(cMath::MatrixMul(mtxX, *itRel));
    VisitComponent(*it);
  }
}

// Works like SetTranslation, but with the rotation matrices: this loop writes each object's
// rotation and leaves its position alone.
void cEdSelection::SetRotation(const cVector3f& avX) {
  mbSuspendComponentMoves = !mbGlobalTransform;
  iBaseAggregateObject::SetRotation(avX);
  mbBVDirty = true;
  if (mbGlobalTransform) return;
  const cMatrixf mtxX = GetRotationMatrix();
  auto itRel = mvRelRotation.begin();
  for (auto it = mlstComponents.begin(); it != mlstComponents.end() && itRel != mvRelRotation.end(); ++it, ++itRel) {
    (*it)->SetRotationMatrix(cMath::MatrixMul(mtxX, *itRel));
    VisitComponent(*it);
  }
}

// Same walk again with the scale matrices, relative to the scale the selection had at the last
// rebuild.
void cEdSelection::SetScale(const cVector3f& avX) {
  mbSuspendComponentMoves = !mbGlobalTransform;
  iBaseAggregateObject::SetScale(avX);
  mbBVDirty = true;
  if (mbGlobalTransform) return;
  const cMatrixf mtxX = GetScaleMatrix();
  auto itRel = mvRelScale.begin();
  for (auto it = mlstComponents.begin(); it != mlstComponents.end() && itRel != mvRelScale.end(); ++it, ++itRel) {
    (*it)->SetScaleMatrix(cMath::MatrixMul(mtxX, *itRel));
    VisitComponent(*it);
  }
}

// Brings the owning edit mode to the front if it is not active already. Without an owner, an
// editor or a mode handler it does nothing.
void cEdSelection::Notify() {
  iEditor* pEditor = mpOwner ? mpOwner->GetEditor() : nullptr;
  if (pEditor && pEditor->GetEditModeHandler() && !mpOwner->IsActive()) pEditor->GetEditModeHandler()->SetActiveEditMode(mpOwner);
}

// Inside a change step the request is just remembered. Activation is sticky: if one of several
// changes asks for it, the single announcement at the end activates the mode.
void cEdSelection::Announce(bool abActivate) {
  if (mlChangeDepth > 0) {
    mbPendingActivate = mbPendingActivate || abActivate;
    mbPendingMessage = true;
    return;
  }
  if (abActivate) Notify();
  if (iEditor* pEditor = mpOwner ? mpOwner->GetEditor() : nullptr) pEditor->BroadcastModuleMsg(eEdModuleMsg_SelectionChange);
}

// The outermost call announces; an unmatched call at depth 0 is ignored. SelectObjectsByID opens
// depth 1 and its ClearSelection depth 2, so the inner end drops to 1 and stays quiet, and the
// outer end reaches 0 and sends one message.
void cEdSelection::EndChange() {
  if (mlChangeDepth == 0 || --mlChangeDepth > 0) return;
  const bool bActivate = mbPendingActivate;
  const bool bMessage = mbPendingMessage;
  // Reset before announcing, so a listener that changes the selection again starts with clean
  // flags instead of repeating this message.
  mbPendingActivate = mbPendingMessage = false;
  if (bMessage) Announce(bActivate);
}

void cEdSelection::OnComponentAdded(iEdScnObject* apObject) {
  const uint32_t lID = apObject->GetID();
  // The map keeps the list iterator of the new ID. List iterators stay valid when other elements
  // come and go, which lets a removal erase its ID directly.
  mmapSelectedIDPos.emplace(lID, mlstSelectedIDs.insert(mlstSelectedIDs.end(), lID));
  // The box the cameras focus on follows what is selected, not only how it is moved.
  mbBVDirty = true;
  if (mpOwner) apObject->AddSelectingEditMode(mpOwner);
  if (mbNotify) Announce(true);
  mpType->MarkDirty();
}

void cEdSelection::OnComponentRemoved(iEdScnObject* apObject) {
  // An ID held more than once has several entries in the map; all of them leave the list before
  // the map range is erased, as the iterators are read from it.
  const auto range = mmapSelectedIDPos.equal_range(apObject->GetID());
  for (auto it = range.first; it != range.second; ++it) mlstSelectedIDs.erase(it->second);
  mmapSelectedIDPos.erase(range.first, range.second);
  mbBVDirty = true;
  if (mpOwner) apObject->RemoveSelectingEditMode(mpOwner);
  // A removal is announced even while notify is off.
  Announce(mbNotify);
  mpType->MarkDirty();
}

void cEdSelection::ClearSelection() {
  BeginChange();
  // Walks a copy, because removing a component changes the member list.
  const tEdScnObjList lstComponents = mlstComponents;
  for (iEdScnObject* pObject : lstComponents) RemoveComponent(pObject);
  // Refreshed before the announcement, so listeners find the type's flags matching the emptied
  // selection.
  mpType->UpdateFromSelection();
  ClearComponents();
  ClearSelectedIDs();
  mlstRelMatrices.clear();
  // Their room goes too: a cleared selection of a whole level would keep it.
  std::vector<cMatrixf>().swap(mvRelTranslation);
  std::vector<cMatrixf>().swap(mvRelRotation);
  std::vector<cMatrixf>().swap(mvRelScale);
  // The selection's own place changes; nothing is held that could move with it.
  mbRelativeMatricesDirty = false;
  // Calls the scene object's setters directly to skip the overrides in this class, which would go
  // through the component walk.
  iEdScnObject::SetTranslation(cVector3f(0, 0, 0));
  iEdScnObject::SetRotation(cVector3f(0, 0, 0));
  iEdScnObject::SetScale(cVector3f(1, 1, 1));
  // Announced once, whether or not anything was selected.
  mbPendingMessage = true;
  EndChange();
}

void cEdSelection::DropComponents() {
  // The objects outlive the owner when it goes first: they must not call back into it.
  if (mpOwner) {
    for (iEdScnObject* pObject : mlstComponents) pObject->RemoveSelectingEditMode(mpOwner);
  }
  ClearComponents();
  ClearSelectedIDs();
}

void cEdSelection::ClearSelectedIDs() {
  mlstSelectedIDs.clear();
  mmapSelectedIDPos.clear();
}

// Order matters here: first the selection's own transform is settled, then it is inverted, then
// each component is expressed relative to it. The three vectors are filled in component order,
// which the setters depend on.
void cEdSelection::RebuildRelativeMatrices() {
  mbBVDirty = true;
  mlstRelMatrices.clear();
  mvRelTranslation.clear();
  mvRelRotation.clear();
  mvRelScale.clear();
  cVector3f vMin(1e9f, 1e9f, 1e9f);
  cVector3f vMax(-1e9f, -1e9f, -1e9f);
  for (iEdScnObject* pObject : mlstComponents) AddToBox(pObject->GetTranslation(), vMin, vMax);
  // The centre is the middle of the box around the positions, not their average: objects at x = 0,
  // 1 and 10 give 5.
  iEdScnObject::SetTranslation(mlstComponents.empty() ? cVector3f(0, 0, 0) : (vMin + vMax) * 0.5f);
  // A single object lends its rotation and scale, so the manipulators line up with it. Several
  // objects start from no rotation and unit scale, unless SetGlobalTransform saved values to carry
  // over once.
  if (mlstComponents.size() == 1) {
    iEdScnObject::SetRotation(mlstComponents.front()->GetRotation());
    iEdScnObject::SetScale(mlstComponents.front()->GetScale());
  } else if (mbRestoreSavedTransform) {
    mbRestoreSavedTransform = false;
    iEdScnObject::SetRotation(mvSavedRotation);
    iEdScnObject::SetScale(mvSavedScale);
  } else {
    iEdScnObject::SetRotation(cVector3f(0, 0, 0));
    iEdScnObject::SetScale(cVector3f(1, 1, 1));
  }
  mmtxInvTranslation = cMath::MatrixInverse(GetTranslationMatrix());
  mmtxInvRotation = cMath::MatrixInverse(GetRotationMatrix());
  const cMatrixf& mtxScale = GetScaleMatrix();
  // A flattened scale has no usable inverse.
  mmtxInvScale = cMath::MatrixDeterminant(mtxScale) < 1e-4f ? mtxScale : cMath::MatrixInverse(mtxScale);
  mmtxInvWorld = cMath::MatrixInverse(GetWorldMatrix());
  mvRelTranslation.reserve(mlstComponents.size());
  mvRelRotation.reserve(mlstComponents.size());
  mvRelScale.reserve(mlstComponents.size());
  for (iEdScnObject* pObject : mlstComponents) {
    mvRelTranslation.push_back(pObject->MulTranslationMatrix(mmtxInvTranslation));
    mvRelRotation.push_back(pObject->MulRotationMatrix(mmtxInvRotation));
    mvRelScale.push_back(pObject->MulScaleMatrix(mmtxInvScale));
    mlstRelMatrices.push_back(pObject->MulWorldMatrix(mmtxInvWorld));
  }
}

iEdAction* cEdSelection::CreateAddComponentsAction(const tEdScnObjList& alstObjects) {
  (void)alstObjects;
  return nullptr;
}

iEdAction* cEdSelection::CreateRemoveComponentsAction(const tEdScnObjList& alstObjects) {
  (void)alstObjects;
  return nullptr;
}

// Looks the ID up in the hash map instead of walking the components, so the cost does not grow
// with the selection. Null is never selected.
bool cEdSelection::HasObject(iEdScnObject* apObject) const {
  if (apObject == nullptr) return false;
  return mmapSelectedIDPos.count(apObject->GetID()) != 0;
}

iEdAction* cEdSelection::CreateSelectObjectsAction(const tEdScnObjList& alstObjects) {
  return new cEdActionSelectObjects(this, alstObjects);
}

// The selection is emptied as the first step, so no deleted object is still selected when the
// second runs. The objects are copied out here, before that step can clear them. Without a world
// the plain delete action is used.
iEdAction* cEdSelection::CreateDeleteObjectsAction() {
  if (IsLocked()) return nullptr;
  auto* pTransaction = new cEdTransaction(u"Delete objects");
  pTransaction->AddAction(CreateSelectObjectsAction(tEdScnObjList()));
  iEdWorld* pWorld = mpType ? mpType->GetWorld() : nullptr;
  const std::vector<iEdObject*> vObjects = ToObjectVector(mlstComponents);
  pTransaction->AddAction(pWorld ? pWorld->CreateDeleteObjectsAction(vObjects) : new cEdActionDeleteObjects(vObjects));
  return pTransaction;
}

// With abSelectClones the clone step is run here, because the clones must exist before an action
// can select them. The returned transaction then has its first step done and the select step added
// after it.
iEdAction* cEdSelection::CreateCloneObjectsAction(bool abSelectClones) {
  auto* pTransaction = new cEdTransaction(u"Clone");
  iEdWorld* pWorld = mpType ? mpType->GetWorld() : nullptr;
  const std::vector<iEdObject*> vObjects = ToObjectVector(mlstComponents);
  iEdAction* pAction =
      pWorld ? pWorld->CreateCloneObjectsAction(vObjects, u"", u"") : new cEdActionCloneObjects(vObjects, u"", u"");
  auto* pClone = dynamic_cast<cEdActionCloneObjects*>(pAction);
  pTransaction->AddAction(pAction);
  // A refused clone was deleted by the transaction.
  if (abSelectClones && pClone && pTransaction->GetPendingNum() == 1) {
    pTransaction->DoNextAction();
    tEdScnObjList lstClones;
    for (iEdObject* pObject : pClone->GetClones()) {
      if (auto* pScn = dynamic_cast<iEdScnObject*>(pObject)) lstClones.push_back(pScn);
    }
    pTransaction->AddAction(CreateSelectObjectsAction(lstClones));
  }
  return pTransaction;
}

// Gathers the selected objects into a new compound. The creation runs at once, since adding
// components needs the live object; the returned transaction adds the steps that fill and select
// it. Null means that no compound can be made or that it would change nothing.
iEdAction* cEdSelection::CreateCompoundAction() {
  iEdWorld* pWorld = mpType->GetWorld();
  iEdObjectType* pCompoundType = pWorld ? pWorld->GetTypeByName(u"Compound") : nullptr;
  if (pCompoundType == nullptr || mpContainer == nullptr) return nullptr;
  if (pCompoundType->GetMainEntry() && pCompoundType->GetMainEntry()->IsLocked()) return nullptr;

  tEdScnObjList lstCandidates;
  std::unordered_set<iBaseAggregateObject*> setCompounds;
  size_t lInCompound = 0;
  for (iEdScnObject* pObject : mlstComponents) {
    // A selected compound is replaced by its components, so the new compound takes those in rather
    // than nesting the old one.
    if (pObject->GetType() && pObject->GetType()->IsA(pCompoundType)) {
      if (auto* pCompound = dynamic_cast<iBaseAggregateObject*>(pObject)) {
        for (iEdScnObject* pComponent : pCompound->GetComponents()) lstCandidates.push_back(pComponent);
      }
      continue;
    }
    lstCandidates.push_back(pObject);
    if (iBaseAggregateObject* pCompound = pObject->GetAggregate()) {
      setCompounds.insert(pCompound);
      ++lInCompound;
    }
  }
  // Three selected objects that all belong to one compound count 3 of 3 with one compound in the
  // set, so there is nothing to regroup. If one of them is free the count is 2 of 3 and the work
  // goes on.
  if (lstCandidates.empty() || (lInCompound == mlstComponents.size() && setCompounds.size() == 1)) return nullptr;

  iEdObjectData* pData = pCompoundType->CreateData();
  if (pData == nullptr) return nullptr;
  cEdObjectTypeEntry* pEntry = pCompoundType->GetContainerEntry(mpContainer);
  cEdObjectNameRegistry* pRegistry = pEntry ? pEntry->GetNameRegistry() : nullptr;
  const tWString sBase = cString::To16Char(pCompoundType->GetXmlElementName());
  // The registry of the target container picks a name not yet in use; without a registry the
  // type's element name is used as it is.
  pData->SetName(pRegistry ? pRegistry->MakeUniqueName(sBase, true, u"_", u"") : sBase);
  pWorld->AssignCurrentSection(pData);
  auto* pTransaction = new cEdTransaction(u"Create compound object");
  cEdActionCreateObject* pCreate = pData->CreateCreateObjectAction(pWorld->GetActiveObjectContainer());
  pTransaction->AddAction(pCreate);
  if (pTransaction->GetPendingNum() == 1) pTransaction->DoNextAction();
  cEdObjectContainer* pMain = pWorld->GetMainObjectContainer();
  // The done count is tested before pCreate is touched, because a refused action no longer exists.
  // The new object is then found by the ID in its creation data.
  auto* pCompound = pMain && pTransaction->GetDoneNum() == 1
                        ? dynamic_cast<iBaseAggregateObject*>(pMain->GetObjectByID(pCreate->GetData()->GetID()))
                        : nullptr;
  if (pCompound == nullptr) {
    delete pTransaction;
    return nullptr;
  }
  pTransaction->AddAction(pCompound->CreateAddComponentsAction(lstCandidates));
  pTransaction->AddAction(CreateSelectObjectsAction(tEdScnObjList{pCompound}));
  return pTransaction;
}

// Switching the mode asks for new relative matrices, as the stored ones belong to the old mode.
// Rotation and scale are saved so the rebuild of a multiple selection can restore them instead of
// resetting.
void cEdSelection::SetGlobalTransform(bool abX) {
  if (abX == mbGlobalTransform) return;
  mbGlobalTransform = abX;
  mbRelativeMatricesDirty = true;
  SetModified(true);
  mbBVDirty = true;
  mbRestoreSavedTransform = true;
  mvSavedRotation = GetRotation();
  mvSavedScale = GetScale();
}

// Computed again only after something marked it dirty. Components with a mesh add both corners of
// its bounds, others just their position.
cBoundingVolume* cEdSelection::GetBoundingVolume() {
  if (!mbBVDirty) return &mBV;
  mbBVDirty = false;
  cVector3f vMin(1e9f, 1e9f, 1e9f);
  cVector3f vMax(-1e9f, -1e9f, -1e9f);
  for (iEdScnObject* pObject : mlstComponents) {
    auto* pMesh = dynamic_cast<iEngineMesh*>(pObject->GetEngineObject());
    cMeshEntity* pEntity = pMesh ? pMesh->GetMeshEntity() : nullptr;
    if (pEntity && pEntity->GetBoundingVolume()) {
      cBoundingVolume* pBV = pEntity->GetBoundingVolume();
      AddToBox(pBV->GetMin(), vMin, vMax);
      AddToBox(pBV->GetMax(), vMin, vMax);
    } else {
      AddToBox(pObject->GetTranslation(), vMin, vMax);
    }
  }
  const cVector3f vCentre = (vMin + vMax) * 0.5f;
  // The volume wants its extents around its own position: a box from 2 to 6 on an axis is stored
  // as -2..2 at position 4.
  mBV.SetLocalMinMax(vMin - vCentre, vMax - vCentre);
  mBV.SetPosition(vCentre);
  return &mBV;
}

void cEdSelection::SelectObjectsByID(const std::list<uint32_t>& alstIDs) {
  iEditor* pEditor = mpOwner ? mpOwner->GetEditor() : nullptr;
  iEdModule* pWorldModule = pEditor ? pEditor->GetWorld() : nullptr;
  // Objects parked by the step before are deleted first, so none of them is selected again.
  if (pWorldModule) {
    float fStep = pEditor->GetTimeStep();
    pWorldModule->DispatchMessage(eEdModuleMsg_Update, &fStep);
  }
  // Binds late to the owner's container when none is set, as the IDs are looked up there.
  if (mpContainer == nullptr && mpOwner) SetObjectContainer(mpOwner->GetObjectContainer());
  // Held open across the clearing and the adding, so listeners see the finished selection once and
  // not the empty state between.
  BeginChange();
  ClearSelection();
  for (uint32_t lID : alstIDs) {
    auto* pObject = mpContainer ? dynamic_cast<iEdScnObject*>(mpContainer->GetObjectByID(lID)) : nullptr;
    AddComponent(pObject);
  }
  mpType->UpdateFromSelection();
  SetModified(true);
  EndChange();
}

}  // namespace vyke
