#include "editor/world/EdAggregateObject.h"

#include <atomic>
#include <iterator>

#include "editor/world/EdObjDecal.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectIdPool.h"
#include "editor/world/EdObjectNameRegistry.h"
#include "editor/world/EdScnWorld.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

// ---- iBaseAggregateObject ----

namespace {

std::atomic<uint64_t> gComponentsGeneration{0};
uint64_t NextComponentsGeneration() { return gComponentsGeneration.fetch_add(1, std::memory_order_relaxed) + 1; }

}  // namespace

iBaseAggregateObject::iBaseAggregateObject(iEdObjectData* apData)
    : iEdScnObject(apData), mlComponentsGeneration(NextComponentsGeneration()) {}

namespace {

// Whether the aggregate holds the object, itself or through an aggregate among its components.
bool HoldsObject(const iBaseAggregateObject* apAggregate, const iEdScnObject* apObject, int alDepth = 0) {
  // Deeper than any map nests its aggregates: a cycle that came in some other way.
  if (alDepth > 64) return true;
  for (iEdScnObject* pComponent : apAggregate->GetComponents()) {
    if (pComponent == apObject) return true;
    auto* pInner = dynamic_cast<iBaseAggregateObject*>(pComponent);
    if (pInner && HoldsObject(pInner, apObject, alDepth + 1)) return true;
  }
  return false;
}

}  // namespace

void iBaseAggregateObject::AddComponent(iEdScnObject* apObject) {
  if (apObject == nullptr || HasComponent(apObject)) return;
  // A read component list can name the aggregate itself once its ID was given anew (a clash, an
  // unknown pool), or an aggregate that holds it: either would make its data copy recurse forever.
  auto* pAggregate = dynamic_cast<iBaseAggregateObject*>(apObject);
  if (apObject == this || (pAggregate && HoldsObject(pAggregate, this))) {
    Error("'%s' can not be a component of '%s', which it holds\n", cString::To8Char(apObject->GetName()).c_str(),
          cString::To8Char(GetName()).c_str());
    return;
  }
  mmapComponentPos.emplace(apObject, mlstComponents.insert(mlstComponents.end(), apObject));
  mlComponentsGeneration = NextComponentsGeneration();
  OnComponentAdded(apObject);
  mbRelativeMatricesDirty = true;
  SetModified(true);
}

void iBaseAggregateObject::RemoveComponent(iEdScnObject* apObject) {
  if (apObject == nullptr || !HasComponent(apObject)) return;
  OnComponentRemoved(apObject);
  EraseComponent(apObject);
  mbRelativeMatricesDirty = true;
  SetModified(true);
}

void iBaseAggregateObject::EraseComponent(iEdScnObject* apObject) {
  auto it = mmapComponentPos.find(apObject);
  if (it == mmapComponentPos.end()) return;
  mlstComponents.erase(it->second);
  mmapComponentPos.erase(it);
  mlComponentsGeneration = NextComponentsGeneration();
}

void iBaseAggregateObject::ClearComponents() {
  mlstComponents.clear();
  mmapComponentPos.clear();
  mlComponentsGeneration = NextComponentsGeneration();
}

iEdScnObject* iBaseAggregateObject::GetComponent(int alIndex) const {
  if (alIndex < 0 || alIndex >= GetComponentNum()) return nullptr;
  return *std::next(mlstComponents.begin(), alIndex);
}

void iBaseAggregateObject::RebuildRelativeMatricesIfDirty() {
  if (!mbRelativeMatricesDirty) return;
  mbRelativeMatricesDirty = false;
  RebuildRelativeMatrices();
}

void iBaseAggregateObject::MoveComponents() {
  const cMatrixf mtxWorld = GetWorldMatrix();
  mbMovingComponents = true;
  // Decals are projected onto the surfaces around them when their update runs, and updates run in
  // the order the objects were moved: they move last, so that they land on the components they
  // lie on where those are now, not where they were.
  for (const bool bDecals : {false, true}) {
    auto itMatrix = mlstRelMatrices.begin();
    for (auto it = mlstComponents.begin(); it != mlstComponents.end() && itMatrix != mlstRelMatrices.end();
         ++it, ++itMatrix) {
      if ((dynamic_cast<cEdObjDecal*>(*it) != nullptr) == bDecals)
        (*it)->SetWorldMatrix(cMath::MatrixMul(mtxWorld, *itMatrix));
    }
  }
  mbMovingComponents = false;
}

void iBaseAggregateObject::GetNewIDs(tEdObjectIDVec& avIDs) {
  cEdObjectContainer* pContainer = GetContainer();
  if (pContainer == nullptr) return;
  cEdObjectIdPool* pPool = pContainer->GetPoolForNewIDs();
  for (size_t i = 0; i < mlstComponents.size(); ++i) avIDs.push_back(pPool->NewID());
  avIDs.push_back(pPool->NewID());
}

void iBaseAggregateObject::CloneComponents(iEdObjectData* apData, const tEdObjectIDVec& avIDs) {
  auto* pData = dynamic_cast<iBaseAggregateObjData*>(apData);
  cEdObjectContainer* pContainer = GetContainer();
  if (pData == nullptr || pContainer == nullptr) return;
  std::vector<iEdObject*> vCreated;
  const auto& vComponents = pData->GetComponentData();
  for (size_t i = 0; i < vComponents.size(); ++i) {
    iEdObjectData* pComponent = vComponents[i].get();
    pComponent->SetID(i < avIDs.size() ? avIDs[i] : kNoID);
    cEdObjectTypeEntry* pEntry = pComponent->GetType() ? pComponent->GetType()->GetContainerEntry(pContainer) : nullptr;
    cEdObjectNameRegistry* pRegistry = pEntry ? pEntry->GetNameRegistry() : nullptr;
    if (pRegistry) pComponent->SetName(pRegistry->MakeUniqueName(pComponent->GetName(), true, u"_", u""));
    if (iEdObject* pObject = pComponent->CreateObject(pContainer)) vCreated.push_back(pObject);
  }
  for (iEdObject* pObject : vCreated) pObject->FinishCreation(false);
  // The source's offsets were just copied; a later move of the source must not use stale ones.
  mbRelativeMatricesDirty = false;
}

void iBaseAggregateObject::SetTranslation(const cVector3f& avX) {
  RebuildRelativeMatricesIfDirty();
  iEdScnObject::SetTranslation(avX);
  if (!mbSuspendComponentMoves) MoveComponents();
}

void iBaseAggregateObject::SetRotation(const cVector3f& avX) {
  RebuildRelativeMatricesIfDirty();
  iEdScnObject::SetRotation(avX);
  if (!mbSuspendComponentMoves) MoveComponents();
}

void iBaseAggregateObject::SetScale(const cVector3f& avX) {
  RebuildRelativeMatricesIfDirty();
  iEdScnObject::SetScale(avX);
  if (!mbSuspendComponentMoves) MoveComponents();
}

bool iBaseAggregateObject::UpdateEntity(bool abForce) {
  if (!iEdScnObject::UpdateEntity(abForce)) return false;
  RebuildRelativeMatricesIfDirty();
  return true;
}

void iBaseAggregateObject::OnBeforeDelete() {
  iEdScnObject::OnBeforeDelete();
  cEdObjectContainer* pContainer = GetContainer();
  if (pContainer && pContainer->IsDestroying()) return;
  auto* pType = dynamic_cast<iBaseAggregateType*>(GetType());
  // The links go without marking this aggregate modified: the container is deleting it and must
  // not list it again; the components must not keep pointing at it.
  const tEdScnObjList lstComponents = mlstComponents;
  for (iEdScnObject* pComponent : lstComponents) {
    OnComponentRemoved(pComponent);
    EraseComponent(pComponent);
    if (pType && pType->DestroyComponentsWithAggregate() && pContainer) pContainer->DestroyObject(pComponent, false, true);
  }
}

// ---- iBaseAggregateObjData ----

iBaseAggregateObjData::~iBaseAggregateObjData() = default;

void iBaseAggregateObjData::CopyFromObject(iEdObject* apObject) {
  iEdScnObjData::CopyFromObject(apObject);
  auto* pAggregate = dynamic_cast<iBaseAggregateObject*>(apObject);
  if (pAggregate == nullptr) return;
  mvComponentData.clear();
  for (iEdScnObject* pComponent : pAggregate->GetComponents()) {
    if (iEdObjectData* pCopy = pComponent->CreateDataCopy()) mvComponentData.emplace_back(pCopy);
  }
}

void iBaseAggregateObjData::CopyToObject(iEdObject* apObject, int alPass) {
  iEdScnObjData::CopyToObject(apObject, alPass);
  auto* pAggregate = dynamic_cast<iBaseAggregateObject*>(apObject);
  cEdObjectContainer* pContainer = pAggregate ? pAggregate->GetContainer() : nullptr;
  if (alPass != 2 || pContainer == nullptr) return;
  if (!mvComponentData.empty()) {
    // Components made again here (they went with the aggregate) are finished like every object
    // made from data, keeping the data, which is the aggregate's.
    std::vector<iEdObject*> vMade;
    for (auto& pComponent : mvComponentData) {
      iEdObject* pObject = pContainer->GetObjectByID(pComponent->GetID());
      if (pObject == nullptr && (pObject = pComponent->CreateObject(pContainer)) != nullptr) vMade.push_back(pObject);
      pAggregate->AddComponent(dynamic_cast<iEdScnObject*>(pObject));
    }
    for (iEdObject* pObject : vMade) pObject->FinishCreation(false);
    return;
  }
  for (int lID : mvComponentIDs) {
    auto* pObject = dynamic_cast<iEdScnObject*>(pContainer->GetObjectByID(static_cast<uint32_t>(lID)));
    if (pObject == nullptr) continue;
    if (iEdObjectData* pCopy = pObject->CreateDataCopy()) mvComponentData.emplace_back(pCopy);
    pAggregate->AddComponent(pObject);
  }
}

bool iBaseAggregateObjData::SaveSpecificToElement(cXmlElement* apElement) {
  if (!iEdScnObjData::SaveSpecificToElement(apElement)) return false;
  auto* pType = dynamic_cast<iBaseAggregateType*>(GetType());
  if (pType == nullptr) return true;
  for (auto& pComponent : mvComponentData) {
    apElement->CreateChildElement(pType->GetComponentElementName())->SetAttributeUInt("ID", pComponent->GetID());
  }
  auto* pWorld = dynamic_cast<iEdScnWorld*>(pType->GetWorld());
  cXmlElement* pParent = apElement->GetParent();
  // An exported aggregate carries its components, so it can be read into another map whole.
  if (pWorld && pWorld->IsExporting() && pParent) {
    for (auto& pComponent : mvComponentData) pComponent->SaveToElement(pParent);
  }
  return true;
}

bool iBaseAggregateObjData::LoadSpecificFromElement(const cXmlElement* apElement) {
  if (!iEdScnObjData::LoadSpecificFromElement(apElement)) return false;
  auto* pType = dynamic_cast<iBaseAggregateType*>(GetType());
  if (pType == nullptr) return true;
  mvComponentIDs.clear();
  for (iXmlNode* pNode : const_cast<cXmlElement*>(apElement)->GetChildren()) {
    cXmlElement* pChild = pNode->ToElement();
    if (pChild == nullptr || pChild->GetValue() != pType->GetComponentElementName()) continue;
    // IDs are unsigned: the pools above 127 have the top bit set.
    const uint32_t lID = pChild->GetAttributeUInt("ID", 0xFFFFFFFFu);
    if (lID == 0xFFFFFFFFu || lID == GetID()) continue;
    mvComponentIDs.push_back(static_cast<int>(lID));
  }
  return true;
}

void iBaseAggregateObjData::MergeChangedValues(iEdObjectData* apOther, iEdObjectData* apBase, bool abThisIsNewer,
                                               bool& abChanged) {
  iEdScnObjData::MergeChangedValues(apOther, apBase, abThisIsNewer, abChanged);
  auto* pTheirs = dynamic_cast<iBaseAggregateObjData*>(apOther);
  auto* pBase = dynamic_cast<iBaseAggregateObjData*>(apBase);
  if (pTheirs == nullptr || pBase == nullptr) return;
  if (pTheirs->mvComponentIDs != pBase->mvComponentIDs && !abThisIsNewer) {
    mvComponentIDs = pTheirs->mvComponentIDs;
    abChanged = true;
  }
}

}  // namespace vyke
