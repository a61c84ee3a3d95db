/*
 * Carries a live object from its data to a finished member of its container, then handles its
 * renames, ID changes, updates, clones and saves. Create runs data passes 0 and 1 around the
 * appearance, and FinishCreation runs pass 2 and lets the data go. From then on the type entry
 * alone leads to the type, container, name registry and ID pools. Cloning and saving go the other
 * way, filling fresh data from the live object. Changes wait behind the modified flag until
 * ApplyChanges or ApplyChangesInto brings the engine side up to date.
 */
#include "editor/world/EdObject.h"

#include <atomic>
#include <memory>

#include "editor/framework/EdModule.h"
#include "editor/world/EdActionSetObjectProperty.h"
#include "editor/world/EdObjectActions.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectDataCopies.h"
#include "editor/world/EdObjectIdPool.h"
#include "editor/world/EdObjectNameRegistry.h"
#include "editor/world/EdTimeStamp.h"
#include "editor/world/EdWorld.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {
// Relaxed order is enough for a counter that is only compared with an earlier value; it does not
// order access to the names themselves.
std::atomic<uint64_t> gNameGeneration{0};
void NamesChanged() { gNameGeneration.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

uint64_t iEdObject::GetNameGeneration() { return gNameGeneration.load(std::memory_order_relaxed); }

// The entry is taken from the data now because the data is gone once the object is finished.
iEdObject::iEdObject(iEdObjectData* apData) : mpData(apData), mpEntry(apData ? apData->GetEntry() : nullptr) {
  NamesChanged();
}

iEdObject::~iEdObject() {
  NamesChanged();
  cEdObjectContainer* pContainer = GetContainer();
  // While the container destroys all its objects, the entry is left alone.
  if (mpEntry && pContainer && !pContainer->IsDestroying()) mpEntry->RemoveObject(this);
  if (mbOwnsData) delete mpData;
}

// The entry comes first, as SetEntry may have moved the object to another type; the data's type
// serves only an object without an entry.
iEdObjectType* iEdObject::GetType() const {
  if (mpEntry) return mpEntry->GetType();
  return mpData ? mpData->GetType() : nullptr;
}

cEdObjectContainer* iEdObject::GetContainer() const { return mpEntry ? mpEntry->GetContainer() : nullptr; }

iEdWorld* iEdObject::GetWorld() const {
  cEdObjectContainer* pContainer = GetContainer();
  return pContainer ? pContainer->GetWorld() : nullptr;
}

// ---- Creation ----

bool iEdObject::Create() {
  if (mpData == nullptr) return false;
  // Pass 0 must come before the appearance, which may depend on its values, and pass 1 after it.
  // On failure the object still holds its data.
  mpData->CopyToObject(this, 0);
  if (!CreateAppearance()) return false;
  mpData->CopyToObject(this, 1);
  return true;
}

void iEdObject::DropData() {
  delete mpData;
  mpData = nullptr;
  mbOwnsData = false;
}

void iEdObject::FinishCreation(bool abDeleteData) {
  // Pass 2 and the subclass hook both run while the data is still held, so the deletion has to
  // stay below them.
  if (mpData) mpData->CopyToObject(this, 2);
  OnFinishCreation(abDeleteData);
  if (abDeleteData || mbOwnsData) delete mpData;
  mpData = nullptr;
  mbOwnsData = false;
}

bool iEdObject::ApplyChanges(bool abForce) {
  if (!mbModified && !abForce) return true;
  if (!UpdateEntity(abForce)) return false;
  // Reached only after UpdateEntity succeeded, so listeners hear of changes the engine side
  // already has.
  if (cEdObjectContainer* pContainer = GetContainer()) pContainer->Broadcast(eEdModuleMsg_ObjectModify, this);
  mbModified = false;
  if (mpEntry) mpEntry->UpdateStamp(true, false);
  return true;
}

bool iEdObject::ApplyChangesInto(std::vector<iEdObject*>& avChanged) {
  if (!mbModified) return true;
  if (!UpdateEntity(false)) return false;
  // Without a container there is nobody to announce the change, but the flag and the stamp are
  // still updated.
  if (GetContainer()) avChanged.push_back(this);
  mbModified = false;
  if (mpEntry) mpEntry->UpdateStamp(true, false);
  return true;
}

bool iEdObject::IsSelectable() const { return mpEntry ? mpEntry->IsSelectable() : true; }
bool iEdObject::IsLocked() const { return mpEntry ? mpEntry->IsLocked() : false; }

void iEdObject::GetNewIDs(tEdObjectIDVec& avIDs) {
  cEdObjectContainer* pContainer = GetContainer();
  // Adds one ID, or none without a container; Clone then falls back to kNoID.
  if (pContainer) avIDs.push_back(pContainer->GetPoolForNewIDs()->NewID());
}

iEdObject* iEdObject::Clone(const tEdObjectIDVec& avIDs, bool abPostCreate, bool abDeleteData, const tWString& asPrefix,
                            const tWString& asSuffix) {
  iEdObjectType* pType = GetType();
  iEdObjectData* pData = pType ? pType->CreateData() : nullptr;
  if (pData == nullptr) return nullptr;
  pData->CopyFromObject(this);

  const tWString sBase = asPrefix + msName + asSuffix;
  cEdObjectNameRegistry* pRegistry = mpEntry ? mpEntry->GetNameRegistry() : nullptr;
  // Without a registry the joined name is used as it is, even if another object has it.
  pData->SetName(pRegistry ? pRegistry->MakeUniqueName(sBase, true, u"_", u"") : sBase);
  pData->SetID(avIDs.empty() ? kNoID : avIDs.back());
  // A new creation time; the modification time stays that of the original.
  pData->SetCreStamp(cEdTimeStamp::Now());

  if (iEdWorld* pWorld = GetWorld()) pWorld->AssignCurrentSection(pData);
  CloneComponents(pData, avIDs);
  iEdObject* pClone = pData->CreateObject(GetContainer(), nullptr, false);
  if (pClone == nullptr) {
    // Nothing has adopted the data yet, so a failed creation must delete it here.
    delete pData;
    return nullptr;
  }
  // Made here for the clone alone: it goes with the clone, finished or not.
  pClone->AdoptData();
  // As the clone owns its data, finishing deletes it even when abDeleteData is false. Without
  // abPostCreate the clone keeps it until the caller finishes it.
  if (abPostCreate) pClone->FinishCreation(abDeleteData);
  return pClone;
}

bool iEdObject::SaveToElement(cXmlElement* apParent, cXmlElement** apOutElement, cEdObjectDataCopies* apCopies) {
  if (apOutElement) *apOutElement = nullptr;
  // An object that is not to be saved counts as success, with the out element left null.
  if (!CanBeSaved()) return true;
  iEdObjectType* pType = GetType();
  const char* sElement = pType ? pType->GetXmlElementName().c_str() : "";
  if (apParent == nullptr) {
    Error("Failed saving of entity named %s of type %s - no parent element found\n",
          cSystem::WideToUtf8(msName).c_str(), sElement);
    return false;
  }
  // A copy made here is freed on every return; one from apCopies stays theirs and must not be
  // deleted.
  std::unique_ptr<iEdObjectData> pOwnCopy(apCopies ? nullptr : CreateDataCopy());
  iEdObjectData* pData = apCopies ? apCopies->CopyOf(this) : pOwnCopy.get();
  if (pData == nullptr || !pData->SaveToElement(apParent, apOutElement)) {
    Error("Failed saving of entity named %s of type %s\n",
          cSystem::WideToUtf8(pData ? pData->GetName() : msName).c_str(), sElement);
    return false;
  }
  return true;
}

// ---- The name, which every object has ----

bool iEdObject::SetPropertyString(int alId, const tString& asValue) {
  if (alId != kPropName) return false;
  SetName(cString::To16Char(asValue));
  return true;
}

bool iEdObject::GetPropertyString(int alId, tString& asValue) {
  if (alId != kPropName) return false;
  asValue = cString::To8Char(msName);
  return true;
}

// ---- Set-property actions ----

template <class T>
iEdAction* iEdObject::CreateSetPropertyAction(int alId, const T& aValue) {
  iEdObjectType* pType = GetType();
  // The kind is part of the look-up because IDs repeat between kinds: on a static object 140 is
  // both the bool Collides and the colour multiplier.
  iProp* pProp = pType ? pType->FindPropertyInChain(tPropKindTraits<T>::kKind, alId) : nullptr;
  return WrapSetPropertyAction(new cEdActionSetObjectProperty<T>(this, pProp, aValue));
}

iEdAction* iEdObject::CreateSetPropertyActionInt(int alId, int alValue) { return CreateSetPropertyAction(alId, alValue); }
iEdAction* iEdObject::CreateSetPropertyActionUInt(int alId, uint32_t alValue) {
  return CreateSetPropertyAction(alId, alValue);
}
iEdAction* iEdObject::CreateSetPropertyActionFloat(int alId, float afValue) {
  return CreateSetPropertyAction(alId, afValue);
}
iEdAction* iEdObject::CreateSetPropertyActionBool(int alId, bool abValue) {
  return CreateSetPropertyAction(alId, abValue);
}
iEdAction* iEdObject::CreateSetPropertyActionString(int alId, const tString& asValue) {
  return CreateSetPropertyAction(alId, asValue);
}
iEdAction* iEdObject::CreateSetPropertyActionVector2f(int alId, const cVector2f& avValue) {
  return CreateSetPropertyAction(alId, avValue);
}
iEdAction* iEdObject::CreateSetPropertyActionVector3f(int alId, const cVector3f& avValue) {
  return CreateSetPropertyAction(alId, avValue);
}
iEdAction* iEdObject::CreateSetPropertyActionColor(int alId, const cColor& aValue) {
  return CreateSetPropertyAction(alId, aValue);
}

iEdAction* iEdObject::CreateSetNameAction(const tWString& asName) { return new cEdActionSetObjectName(this, asName); }

// ---- Plain operations ----

void iEdObject::SetID(uint32_t alID) {
  if (alID == mlID) return;
  cEdObjectContainer* pContainer = GetContainer();
  if (mlID != kNoID && pContainer) {
    // The old and the new ID are each looked up, since they may belong to different pools.
    cEdObjectIdPool* pPool = pContainer->PoolForID(mlID);
    // Only this object's own entry: the ID may have gone to another object meanwhile.
    if (pPool && pPool->GetObject(mlID) == this) pPool->RemoveID(mlID);
  }
  // Set between the two steps: AddObject gets only the object, so the new ID must already be in
  // it.
  mlID = alID;
  if (mlID != kNoID && pContainer) {
    if (cEdObjectIdPool* pPool = pContainer->PoolForID(mlID)) pPool->AddObject(this);
  }
}

bool iEdObject::SetName(const tWString& asName) {
  if (asName == msName) return false;
  cEdObjectNameRegistry* pRegistry = mpEntry ? mpEntry->GetNameRegistry() : nullptr;
  // Only this object's own entry leaves: an object left outside the registry by a clash must not
  // take the name away from the object that holds it. No empty name is ever registered, so a new
  // object's first name needs no look-up.
  const bool bWasRegistered = pRegistry && !msName.empty() && pRegistry->RemoveObject(this);
  // The registry also gets only the object, so it is removed under the old name and added under
  // the new one.
  msName = asName;
  NamesChanged();
  // On a clash this returns false, yet the object already bears the new name, unregistered.
  return bWasRegistered ? pRegistry->AddObject(this) : true;
}

void iEdObject::SetModified(bool abModified) {
  // Only a real change goes on, so setting the flag twice adds the object to the container's list
  // once. Clearing it here does not take the object off that list.
  if (abModified == mbModified) return;
  mbModified = abModified;
  cEdObjectContainer* pContainer = GetContainer();
  if (mbModified && pContainer) pContainer->AddModifiedObject(this);
}

iEdObjectData* iEdObject::CreateDataCopy() {
  iEdObjectType* pType = GetType();
  // Null without a type or when the type makes no data; callers must check.
  iEdObjectData* pData = pType ? pType->CreateData() : nullptr;
  if (pData) pData->CopyFromObject(this);
  return pData;
}

}  // namespace vyke
