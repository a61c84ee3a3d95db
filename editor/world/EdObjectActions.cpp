/*
 * Carries out and reverses the edits declared in the header. A constructor records IDs, old
 * values, data copies and the new time stamp. Create then decides whether the step is worth taking
 * and, in the matrix, aggregate and transform steps, also reads the state to go back to, so it has
 * to run before the first do. DoModify and UndoModify can then alternate, mostly through a shared
 * lookup by ID. The selection steps differ: they hold the selection itself and work through it.
 */
#include "editor/world/EdObjectActions.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdModule.h"
#include "editor/framework/EdVar.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdAggregateObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectNameRegistry.h"
#include "editor/world/EdSelection.h"
#include "editor/world/EdTimeStamp.h"
#include "editor/world/EdUserObject.h"
#include "editor/world/EdUserType.h"
#include "editor/world/EdWorld.h"

namespace vyke {
namespace {

// A null object gives a null container, and Find turns that into a null result. An action built on
// null therefore stays harmless all the way down: its lookups find nothing and its do and undo
// return early.
cEdObjectContainer* ContainerOf(iEdObject* apObject) { return apObject ? apObject->GetContainer() : nullptr; }

// Gives null for a null container, an unknown ID and an object of another type alike, since
// dynamic_cast of null is null. A non-null result also proves the container is non-null, which is
// why callers use mpContainer without a check after a successful lookup.
template <class T>
T* Find(cEdObjectContainer* apContainer, uint32_t alID) {
  return apContainer ? dynamic_cast<T*>(apContainer->GetObjectByID(alID)) : nullptr;
}

// Compares exactly, with no tolerance, so the smallest difference counts as a change. A NaN
// component differs even from itself, so a matrix holding one is never the same as another.
bool SameMatrix(const cMatrixf& a, const cMatrixf& b) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (a.m[r][c] != b.m[r][c]) return false;
    }
  }
  return true;
}

}  // namespace

// ---- Create ----

cEdActionCreateObject::cEdActionCreateObject(iEdObjectData* apData, bool abFinish, bool abSkipValidation,
                                             cEdObjectIdPool* apPool)
    : iEdActionWorldModifier(u"Create object: " + (apData ? apData->GetName() : tWString()),
                             apData && apData->GetEntry() ? apData->GetEntry()->GetContainer() : nullptr),
      mpData(apData),
      mbFinish(abFinish),
      mbSkipValidation(abSkipValidation),
      mpPool(apPool) {
  if (mpData == nullptr) return;
  // Read once and used for both stamps, so an object without a creation time gets equal creation
  // and modification stamps.
  const uint64_t lNow = cEdTimeStamp::Now();
  mpData->SetModStamp(lNow);
  // Whichever mode made the data, the object is created now unless it already has a creation time.
  if (mpData->GetCreStamp() == 0) mpData->SetCreStamp(lNow);
}

cEdActionCreateObject::~cEdActionCreateObject() { delete mpData; }

// Tests the data by building a trial object from it, with neither container nor ID pool, and
// throwing it away again. The real object is made only in DoModify. The trial is destroyed through
// the container when there is one, otherwise by hand with OnBeforeDelete first.
bool cEdActionCreateObject::Create() {
  if (mbSkipValidation) return true;
  if (mpData == nullptr) return false;
  iEdObject* pTrial = mpData->CreateObject(nullptr, nullptr, false);
  if (pTrial == nullptr) return false;
  pTrial->SetName(u"");
  if (cEdObjectContainer* pContainer = mpContainer) {
    pContainer->DestroyObject(pTrial, true, false);
  } else {
    pTrial->OnBeforeDelete();
    delete pTrial;
  }
  return true;
}

// Builds the object from the same data at every do. With mbFinish false, FinishCreation is not
// called here and is left to the code that made the step.
void cEdActionCreateObject::DoModify() {
  if (mpData == nullptr || mpContainer == nullptr) return;
  iEdObject* pObject = mpData->CreateObject(mpContainer, mpPool, false);
  if (pObject && mbFinish) pObject->FinishCreation(false);
}

// Finds the object by the ID held in the data, not by a pointer from DoModify, so it also works
// after other steps have destroyed and re-created the object.
void cEdActionCreateObject::UndoModify() {
  if (mpData == nullptr) return;
  if (iEdObject* pObject = Find<iEdObject>(mpContainer, mpData->GetID())) mpContainer->DestroyObject(pObject, false, true);
}

// ---- Delete ----

cEdActionDeleteObjects::cEdActionDeleteObjects(const std::vector<iEdObject*>& avObjects)
    : iEdActionWorldModifier(u"Delete objects", avObjects.empty() ? nullptr : ContainerOf(avObjects.front())) {
  // The copies are taken now, while the objects still exist. Null objects and those that give no
  // copy are left out, and if nothing remains Create refuses the step.
  for (iEdObject* pObject : avObjects) {
    if (iEdObjectData* pData = pObject ? pObject->CreateDataCopy() : nullptr) mvData.emplace_back(pData);
  }
}

void cEdActionDeleteObjects::DoModify() {
  for (auto& pData : mvData) {
    // Looked up one at a time because destroying one object may take others in the list with it;
    // those are then simply not found.
    if (iEdObject* pObject = Find<iEdObject>(mpContainer, pData->GetID())) mpContainer->DestroyObject(pObject, false, true);
  }
}

void cEdActionDeleteObjects::UndoModify() {
  if (mpContainer == nullptr) return;
  std::vector<iEdObject*> vCreated;
  for (auto& pData : mvData) {
    if (iEdObject* pObject = pData->CreateObject(mpContainer, nullptr, false)) vCreated.push_back(pObject);
  }
  // Links between the re-created objects need all of them.
  for (iEdObject* pObject : vCreated) pObject->FinishCreation(false);
}

// ---- Clone ----

cEdActionCloneObjects::cEdActionCloneObjects(const std::vector<iEdObject*>& avObjects, const tWString& asPrefix,
                                             const tWString& asSuffix)
    : iEdActionWorldModifier(u"Clone objects", avObjects.empty() ? nullptr : ContainerOf(avObjects.front())),
      msPrefix(asPrefix),
      msSuffix(asSuffix) {
  // Each source adds one entry to mvSourceIDs and one to mvNewIDs, so index i means the same
  // source in both. Nulls are skipped before either push: the input A, null, B gives two sources
  // and two ID lists.
  for (iEdObject* pObject : avObjects) {
    if (pObject == nullptr) continue;
    mvSourceIDs.push_back(pObject->GetID());
    tEdObjectIDVec vIDs;
    pObject->GetNewIDs(vIDs);
    mvNewIDs.push_back(vIDs);
  }
}

void cEdActionCloneObjects::DoModify() {
  mlstClones.clear();
  for (size_t i = 0; i < mvSourceIDs.size(); ++i) {
    iEdObject* pSource = Find<iEdObject>(mpContainer, mvSourceIDs[i]);
    // A source that is gone is skipped, but its ID list keeps its place, so the sources after it
    // still get their own IDs.
    if (pSource == nullptr) continue;
    if (iEdObject* pClone = pSource->Clone(mvNewIDs[i], false, true, msPrefix, msSuffix)) mlstClones.push_back(pClone);
  }
  // Runs as a second pass, so every clone of this step exists before the first one is finished.
  for (iEdObject* pClone : mlstClones) pClone->FinishCreation(true);
}

void cEdActionCloneObjects::UndoModify() {
  // Goes by the recorded IDs instead of mlstClones, whose pointers may be stale if a later step
  // destroyed and re-created a clone. An ID with no object behind it is skipped.
  for (const tEdObjectIDVec& vIDs : mvNewIDs) {
    for (uint32_t lID : vIDs) {
      if (iEdObject* pObject = Find<iEdObject>(mpContainer, lID)) mpContainer->DestroyObject(pObject, false, true);
    }
  }
  // The objects are gone, so the pointers must not stay reachable through GetClones.
  mlstClones.clear();
}

// ---- Name ----

cEdActionSetObjectName::cEdActionSetObjectName(iEdObject* apObject, const tWString& asName)
    : iEdActionWorldModifier(u"Set object name", ContainerOf(apObject)),
      mlObjectID(apObject ? apObject->GetID() : iEdObject::kNoID),
      msOldName(apObject ? apObject->GetName() : asName),
      msNewName(asName),
      mlOldStamp(apObject ? apObject->GetModStamp() : 0),
      mlNewStamp(cEdTimeStamp::Now()) {}

// An empty name never enters the loop and so counts as blank. Only the space and the tab are
// blanks here; any other character, a line break included, makes the name acceptable.
bool cEdActionSetObjectName::IsBlank(const tWString& asName) {
  for (char16_t c : asName) {
    if (c != u' ' && c != u'\t') return false;
  }
  return true;
}

bool cEdActionSetObjectName::Create() {
  iEdObject* pObject = Find<iEdObject>(mpContainer, mlObjectID);
  if (pObject == nullptr || msNewName == msOldName || IsBlank(msNewName)) return false;
  cEdObjectTypeEntry* pEntry = pObject->GetEntry();
  cEdObjectNameRegistry* pRegistry = pEntry ? pEntry->GetNameRegistry() : nullptr;
  // An object whose type has no registry has no names to clash with, so any changed name that is
  // not blank passes.
  return pRegistry == nullptr || pRegistry->IsNameFree(msNewName);
}

void cEdActionSetObjectName::Apply(const tWString& asName, uint64_t alStamp) {
  iEdObject* pObject = Find<iEdObject>(mpContainer, mlObjectID);
  if (pObject == nullptr) return;
  pObject->SetName(asName);
  pObject->SetModified(true);
  // Written after the name and the modified flag, so the recorded stamp is the one that stands
  // whatever those two calls do to it. An undo thus brings back the old stamp along with the old
  // name.
  pObject->SetModStamp(alStamp);
  mpContainer->Broadcast(eEdModuleMsg_ObjectModify, pObject);
}

// ---- User objects ----

cEdActionSetObjectVar::cEdActionSetObjectVar(iUserObject* apObject, const tWString& asName, const tWString& asValue)
    : iEdActionWorldModifier(u"Set Object Var", ContainerOf(apObject)),
      mlObjectID(apObject ? apObject->GetID() : iEdObject::kNoID),
      msName(asName),
      msNewValue(asValue),
      mlOldStamp(apObject ? apObject->GetModStamp() : 0),
      mlNewStamp(cEdTimeStamp::Now()) {
  // The old value has to be read at construction: Create compares it with the new one, and Undo
  // writes it back.
  cEdVarInstance* pVar = apObject ? apObject->GetVar(asName) : nullptr;
  if (pVar) msOldValue = pVar->GetValue();
}

void cEdActionSetObjectVar::Apply(const tWString& asValue, uint64_t alStamp) {
  auto* pObject = Find<iUserObject>(mpContainer, mlObjectID);
  if (pObject == nullptr) return;
  pObject->SetVar(msName, asValue, false);
  pObject->SetModStamp(alStamp);
  mpContainer->Broadcast(eEdModuleMsg_ObjectModify, pObject);
}

cEdActionSetObjectUserType::cEdActionSetObjectUserType(iUserObject* apObject, iUserTypeNode* apType)
    : iEdActionWorldModifier(u"Set User Type", ContainerOf(apObject)),
      mlObjectID(apObject ? apObject->GetID() : iEdObject::kNoID),
      mpOldType(apObject ? dynamic_cast<iUserTypeNode*>(apObject->GetType()) : nullptr),
      mpNewType(apType),
      mlOldStamp(apObject ? apObject->GetModStamp() : 0),
      mlNewStamp(cEdTimeStamp::Now()) {}

bool cEdActionSetObjectUserType::Create() {
  if (mpNewType == nullptr || mpOldType == nullptr || mpNewType == mpOldType) return false;
  return mpNewType->GetUserTypeRoot() == mpOldType->GetUserTypeRoot();
}

void cEdActionSetObjectUserType::DoModify() {
  auto* pObject = Find<iUserObject>(mpContainer, mlObjectID);
  if (pObject == nullptr) return;
  // Values are taken afresh at each do, before SetUserType can drop any of them. Clearing first
  // keeps entries of an earlier do from mixing with the current ones.
  mmapOldValues.clear();
  if (pObject->GetVariables()) pObject->GetVariables()->GetValueMap(mmapOldValues);
  pObject->SetUserType(mpNewType, false);
  pObject->SetModStamp(mlNewStamp);
}

void cEdActionSetObjectUserType::UndoModify() {
  auto* pObject = Find<iUserObject>(mpContainer, mlObjectID);
  if (pObject == nullptr) return;
  // The type goes back before the values, because the variables that the new type lacked exist
  // again only under the old one.
  pObject->SetUserType(mpOldType, false);
  // The type change keeps only the variables both classes have; the others come back here.
  for (const auto& [sName, sValue] : mmapOldValues) pObject->SetVar(sName, sValue, false);
  pObject->SetModStamp(mlOldStamp);
}

// ---- Matrices ----

iEdActionSetObjMatrix::iEdActionSetObjMatrix(const tWString& asName, iEdScnObject* apObject, const cMatrixf& amtxNew)
    : iEdActionWorldModifier(asName, ContainerOf(apObject)),
      mpTarget(apObject),
      mmtxNew(amtxNew),
      mlNewStamp(cEdTimeStamp::Now()),
      mlOldStamp(apObject ? apObject->GetModStamp() : 0) {}

// Reads the old matrix here and not in the constructor, because GetCurrentMatrix is pure virtual
// and a base constructor cannot reach the derived override. This is the only place that follows
// mpTarget, so the object must still exist when Create runs; from then on the ID stands in for it.
bool iEdActionSetObjMatrix::Create() {
  if (mpTarget == nullptr) return false;
  mlObjectID = mpTarget->GetID();
  mmtxOld = GetCurrentMatrix(mpTarget);
  return !SameMatrix(mmtxOld, mmtxNew);
}

void iEdActionSetObjMatrix::Apply(const cMatrixf& amtxX, uint64_t alStamp) {
  auto* pObject = Find<iEdScnObject>(mpContainer, mlObjectID);
  if (pObject == nullptr) return;
  ApplyMatrix(pObject, amtxX);
  pObject->SetModStamp(alStamp);
}

// ---- Aggregates ----

namespace {

// Per component the ID of its aggregate (kNoID for none), and one copy of each aggregate met.
template <class F>
void RecordAggregates(cEdObjectContainer* apContainer, const std::vector<uint32_t>& avComponents,
                      std::vector<uint32_t>& avAggregates, tEdAggregateDataMap& amapData, F&& aOwning) {
  avAggregates.clear();
  // For components 7, 8 and 9, with 7 and 8 in aggregate 20 and 9 in none, avAggregates becomes
  // 20, 20, kNoID and amapData holds a single copy under 20.
  for (uint32_t lID : avComponents) {
    auto* pComponent = Find<iEdScnObject>(apContainer, lID);
    iBaseAggregateObject* pAggregate = pComponent ? aOwning(pComponent) : nullptr;
    if (pAggregate == nullptr) {
      // The placeholder keeps both lists the same length, as the undo reads them by the same
      // index. A component that is not found gets one too.
      avAggregates.push_back(iEdObject::kNoID);
      continue;
    }
    avAggregates.push_back(pAggregate->GetID());
    if (amapData.count(pAggregate->GetID()) == 0) amapData[pAggregate->GetID()].reset(pAggregate->CreateDataCopy());
  }
}

std::vector<uint32_t> IDsOf(const tEdScnObjList& alstObjects) {
  std::vector<uint32_t> vIDs;
  // Nulls are dropped, so a position in the result may differ from the position in the given list.
  for (iEdScnObject* pObject : alstObjects) {
    if (pObject) vIDs.push_back(pObject->GetID());
  }
  return vIDs;
}

}  // namespace

iEdActionAggregateAddComponents::iEdActionAggregateAddComponents(iBaseAggregateObject* apAggregate,
                                                                 const tEdScnObjList& alstComponents)
    : iEdActionWorldModifier(u"Add entities to Compound Object", ContainerOf(apAggregate)),
      mlAggregateID(apAggregate ? apAggregate->GetID() : iEdObject::kNoID),
      mvComponentIDs(IDsOf(alstComponents)),
      mlNewStamp(cEdTimeStamp::Now()),
      mlOldStamp(apAggregate ? apAggregate->GetModStamp() : 0) {}

bool iEdActionAggregateAddComponents::Create() {
  // Must run before the first do, so that the copies show the aggregates with their components
  // still attached. It cannot move to the constructor, because GetOwningAggregate is pure virtual
  // there.
  RecordAggregates(mpContainer, mvComponentIDs, mvPreviousIDs, mmapPreviousData,
                   [this](iEdScnObject* apObject) { return GetOwningAggregate(apObject); });
  return true;
}

void iEdActionAggregateAddComponents::DoModify() {
  auto* pTarget = Find<iBaseAggregateObject>(mpContainer, mlAggregateID);
  if (pTarget == nullptr) return;
  for (uint32_t lID : mvComponentIDs) {
    auto* pComponent = Find<iEdScnObject>(mpContainer, lID);
    if (pComponent == nullptr) continue;
    // The former owner is asked for before AddComponent, since afterwards the component belongs to
    // the target.
    iBaseAggregateObject* pPrevious = GetOwningAggregate(pComponent);
    pTarget->AddComponent(pComponent);
    // An aggregate losing several components is checked after each one and destroyed once it can
    // no longer be saved. The next component asks for its owner anew, so no pointer to a destroyed
    // aggregate is carried over. The target is exempt, as the loop still needs it when a component
    // was already in it.
    if (pPrevious && pPrevious != pTarget && !pPrevious->CanBeSaved()) mpContainer->DestroyObject(pPrevious, false, true);
  }
  pTarget->SetModified(true);
  pTarget->SetModStamp(mlNewStamp);
}

void iEdActionAggregateAddComponents::UndoModify() {
  auto* pTarget = Find<iBaseAggregateObject>(mpContainer, mlAggregateID);
  if (pTarget == nullptr) return;
  std::vector<iBaseAggregateObject*> vRestored;
  for (size_t i = 0; i < mvComponentIDs.size(); ++i) {
    auto* pComponent = Find<iEdScnObject>(mpContainer, mvComponentIDs[i]);
    if (pComponent == nullptr) continue;
    iBaseAggregateObject* pPrevious = nullptr;
    // A component recorded with kNoID finds no copy, so it is only taken out of the target and
    // ends up in no aggregate.
    auto it = mmapPreviousData.find(mvPreviousIDs[i]);
    if (it != mmapPreviousData.end()) {
      // A living aggregate is preferred, and the copy is used only when the do destroyed it. If
      // two components came from the same destroyed aggregate, the first re-creates it and the
      // second finds it here.
      pPrevious = Find<iBaseAggregateObject>(mpContainer, it->second->GetID());
      if (pPrevious == nullptr) {
        pPrevious = dynamic_cast<iBaseAggregateObject*>(it->second->CreateObject(mpContainer, nullptr, false));
      }
    }
    // Removal has to come before the attach below. If the component was in the target from the
    // start, pPrevious is the target itself, and the opposite order would leave the component
    // detached.
    pTarget->RemoveComponent(pComponent);
    if (pPrevious) {
      pPrevious->AddComponent(pComponent);
      // Lists each aggregate once however many components return to it, so it is finished once,
      // after all of them are attached.
      if (std::find(vRestored.begin(), vRestored.end(), pPrevious) == vRestored.end()) vRestored.push_back(pPrevious);
    }
  }
  for (iBaseAggregateObject* pAggregate : vRestored) {
    pAggregate->FinishCreation(false);
    pAggregate->SetModified(true);
  }
  // Comes last because the target may itself be in vRestored, and the loop above must not touch a
  // destroyed object.
  if (pTarget->CanBeSaved()) {
    pTarget->SetModified(true);
    pTarget->SetModStamp(mlOldStamp);
  } else {
    mpContainer->DestroyObject(pTarget, false, true);
  }
}

iEdActionAggregateRemoveComponents::iEdActionAggregateRemoveComponents(const tEdScnObjList& alstComponents)
    : iEdActionWorldModifier(u"Detach entities from aggregate",
                             alstComponents.empty() ? nullptr : ContainerOf(alstComponents.front())),
      mvComponentIDs(IDsOf(alstComponents)),
      mlNewStamp(cEdTimeStamp::Now()) {}

bool iEdActionAggregateRemoveComponents::Create() {
  RecordAggregates(mpContainer, mvComponentIDs, mvAggregateIDs, mmapAggregateData,
                   [this](iEdScnObject* apObject) { return GetOwningAggregate(apObject); });
  return true;
}

void iEdActionAggregateRemoveComponents::DoModify() {
  for (uint32_t lID : mvComponentIDs) {
    auto* pComponent = Find<iEdScnObject>(mpContainer, lID);
    // The owner is asked for at each do instead of taken from mvAggregateIDs, which serves the
    // undo alone.
    iBaseAggregateObject* pAggregate = pComponent ? GetOwningAggregate(pComponent) : nullptr;
    if (pAggregate == nullptr) continue;
    pAggregate->RemoveComponent(pComponent);
    // Stamped before the check below, which may destroy the aggregate.
    pAggregate->SetModStamp(mlNewStamp);
    if (!pAggregate->CanBeSaved()) mpContainer->DestroyObject(pAggregate, false, true);
  }
}

void iEdActionAggregateRemoveComponents::UndoModify() {
  std::vector<iBaseAggregateObject*> vCreated;
  for (size_t i = 0; i < mvComponentIDs.size(); ++i) {
    auto* pComponent = Find<iEdScnObject>(mpContainer, mvComponentIDs[i]);
    auto it = mmapAggregateData.find(mvAggregateIDs[i]);
    if (pComponent == nullptr || it == mmapAggregateData.end()) continue;
    iEdObjectData* pCopy = it->second.get();
    // Only the first component of a destroyed aggregate re-creates it. Later ones find it by the
    // same ID, so it enters vCreated once.
    auto* pAggregate = Find<iBaseAggregateObject>(mpContainer, pCopy->GetID());
    if (pAggregate == nullptr) {
      pAggregate = dynamic_cast<iBaseAggregateObject*>(pCopy->CreateObject(mpContainer, nullptr, false));
      if (pAggregate == nullptr) continue;
      vCreated.push_back(pAggregate);
    }
    pAggregate->AddComponent(pComponent);
    // The aggregate gets back the stamp it had before the detach, kept in its copy.
    pAggregate->SetModStamp(pCopy->GetModStamp());
  }
  // A re-created aggregate lets go of the copy here: the copy dies with this action.
  for (iBaseAggregateObject* pAggregate : vCreated) pAggregate->FinishCreation(false);
}

// ---- Selection ----

cEdActionSelectObjects::cEdActionSelectObjects(cEdSelection* apSelection, const tEdScnObjList& alstObjects)
    : iEdAction(u"Select objects"), mpSelection(apSelection) {
  // Gives a selection without a container its owner's one, before Do asks it to select by ID.
  if (mpSelection && mpSelection->GetObjectContainer() == nullptr && mpSelection->GetOwner()) {
    mpSelection->SetObjectContainer(mpSelection->GetOwner()->GetObjectContainer());
  }
  for (iEdScnObject* pObject : alstObjects) {
    if (pObject) mlstNewIDs.push_back(pObject->GetID());
  }
  if (mpSelection) {
    // The old selection is captured at construction, so the action has to be built before the
    // selection changes.
    for (iEdScnObject* pObject : mpSelection->GetComponents()) mlstOldIDs.push_back(pObject->GetID());
  }
}

void cEdActionSelectObjects::Do() {
  if (mpSelection) mpSelection->SelectObjectsByID(mlstNewIDs);
}

void cEdActionSelectObjects::Undo() {
  if (mpSelection) mpSelection->SelectObjectsByID(mlstOldIDs);
}

iEdActionSelectionTransform::iEdActionSelectionTransform(cEdSelection* apSelection, bool abGlobal,
                                                         const cVector3f& avNew)
    : iEdActionWorldModifier(u"Transform Selection", apSelection ? apSelection->GetObjectContainer() : nullptr),
      mpSelection(apSelection),
      mlGlobal(abGlobal ? 1 : 0),
      mvNew(avNew),
      mlNewStamp(cEdTimeStamp::Now()) {}

bool iEdActionSelectionTransform::Create() {
  if (mpSelection == nullptr) return false;
  // Read here because GetCurrentValue is pure virtual and out of reach of the base constructor.
  mvOld = GetCurrentValue();
  // A NaN on either side counts as a change.
  return !(mvOld.x == mvNew.x && mvOld.y == mvNew.y && mvOld.z == mvNew.z);
}

// Applies the value under the global setting the step was made with, then puts the user's own
// setting back, so an undo or redo does not flip that option. Both callers have already ruled out
// a null selection.
void iEdActionSelectionTransform::Apply(const cVector3f& avX) {
  const bool bUserSetting = mpSelection->GetGlobalTransform();
  mpSelection->SetGlobalTransform(mlGlobal != 0);
  ApplyTransform(avX);
  mpSelection->SetGlobalTransform(bUserSetting);
}

void iEdActionSelectionTransform::DoModify() {
  if (mpSelection == nullptr) return;
  // The stamps the objects had are kept at the first do, in the same walk that stamps them: a
  // walk of its own when the step is made would visit every object of a large selection twice.
  const bool bKeep = !mbOldStampsKept;
  if (bKeep) mvOldStamps.reserve(static_cast<size_t>(mpSelection->GetComponentNum()));
  auto stamp = [this, bKeep](iEdScnObject* apObject) {
    // The old stamp has to be read before the next line overwrites it.
    if (bKeep) mvOldStamps.push_back(apObject->GetModStamp());
    apObject->SetModStamp(mlNewStamp);
  };
  ApplyVisiting(mvNew, stamp);
  // Stops a redo from appending the stamps again: with three objects the list would grow to six
  // entries, while the undo reads only the first three.
  mbOldStampsKept = true;
}

void iEdActionSelectionTransform::UndoModify() {
  if (mpSelection == nullptr) return;
  // Only as many stamps as were kept can be given back.
  size_t i = 0;
  // Stamps are matched by position: the i-th object visited gets the i-th stamp kept. This holds
  // only while the selection has the same objects in the same order as at the first do.
  ApplyVisiting(mvOld, [this, &i](iEdScnObject* apObject) {
    if (i < mvOldStamps.size()) apObject->SetModStamp(mvOldStamps[i]);
    ++i;
  });
}

void iEdActionSelectionTransform::ApplyVisiting(const cVector3f& avX, const std::function<void(iEdScnObject*)>& afVisit) {
  // Each object is visited in the walk that moves it: at the size of a level, a walk of its own
  // after the move fetched every object of the selection from memory once more.
  mpSelection->SetComponentVisit(afVisit);
  Apply(avX);
  const size_t lVisited = mpSelection->GetVisitedComponentNum();
  // Clears the callback before returning, because the undo's one refers to a local counter that
  // ends with the call.
  mpSelection->SetComponentVisit(nullptr);
  // The global transform moves the components as a whole, without that walk: those it did not
  // visit, in list order after the ones it did, are visited here.
  const tEdScnObjList& lstObjects = mpSelection->GetComponents();
  // With five objects of which two were visited, the loop below starts at the third and visits
  // three. When all were visited there is nothing left, and returning here also keeps std::next
  // from stepping past the end.
  if (lVisited >= lstObjects.size()) return;
  for (auto it = std::next(lstObjects.begin(), static_cast<std::ptrdiff_t>(lVisited)); it != lstObjects.end(); ++it)
    afVisit(*it);
}

// The three concrete steps differ only in the property of the selection they read and write. Their
// setters run inside Apply, with the step's global setting in force.
void cEdActionTranslateSelection::ApplyTransform(const cVector3f& avX) { mpSelection->SetTranslation(avX); }
cVector3f cEdActionTranslateSelection::GetCurrentValue() { return mpSelection->GetTranslation(); }
void cEdActionRotateSelection::ApplyTransform(const cVector3f& avX) { mpSelection->SetRotation(avX); }
cVector3f cEdActionRotateSelection::GetCurrentValue() { return mpSelection->GetRotation(); }
void cEdActionScaleSelection::ApplyTransform(const cVector3f& avX) { mpSelection->SetScale(avX); }
cVector3f cEdActionScaleSelection::GetCurrentValue() { return mpSelection->GetScale(); }

}  // namespace vyke
