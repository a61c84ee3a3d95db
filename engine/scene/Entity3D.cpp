/*
 * Keeps the transform hierarchy of placed objects up to date. The position and matrix setters
 * write the local matrix and hand over to UpdateWorldTransform, which derives the world matrix,
 * moves child entities, flags child nodes, refits the entity's own bounding volume and last runs
 * the callbacks. Parent and child point at each other, so linking and unlinking change both sides,
 * and the destructor clears the links that would otherwise point at a dead entity. Loading
 * restores the local matrix and goes through the same update.
 */
#include "engine/scene/Entity3D.h"

#include <algorithm>
#include <new>
#include <utility>

#include "engine/graphics/EntityCallback.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/MemoryManager.h"

namespace vyke {

namespace {
// Bounding volumes of entities come from one pool of the memory manager.
constexpr uint32_t kBoundingVolumeCategory = 7;
constexpr uint32_t kBoundingVolumeSubId = 0;

// Indexed directly by eEntityType, so the order has to follow the enum. A new type without a name
// here would leave a null pointer in the last slot.
const char* const kEntityClassNames[eEntityType_LastEnum] = {
    "cBeam",           "cBeamEnd",          "cBillboard",    "cBillboardGroup",      "cMeshEntity",
    "cSubMeshEntity",  "cClothEntity",      "cDummyRenderable", "cRopeEntityBillboard", "cRopeEntity3D",
    "cFogArea",        "cForceField",       "cGuiSetEntity", "cLensFlare",           "cLightSpot",
    "cLightPoint",     "cLightBox",         "cLightDirectional", "cExposureArea",     "cLightMaskBox",
    "iPhysicsBody",    "cParticleSystem",   "cParticleEmitter", "cSoundEntity"};

cBoundingVolume* NewBoundingVolume() {
  void* pMem = cMemoryManager::PoolAllocate(kBoundingVolumeCategory, kBoundingVolumeSubId, sizeof(cBoundingVolume),
                                            alignof(cBoundingVolume));
  // Placement new builds the volume in pool memory. When the pool returns null, the ordinary heap
  // is used instead, and the destructor learns which of the two it was from the result of
  // PoolFree.
  return pMem ? new (pMem) cBoundingVolume() : new cBoundingVolume();
}
}  // namespace

iEntity3D::iEntity3D(tString asName) : msName(std::move(asName)), mpBoundingVolume(NewBoundingVolume()) {}

iEntity3D::~iEntity3D() {
  // Unlinking comes first, so that the parent's next transform update does not walk into a deleted
  // entity. A parent node takes precedence over a parent entity, as in UpdateWorldTransform.
  if (mpParentNode)
    mpParentNode->RemoveEntity(this);
  else if (mpEntityParent)
    mpEntityParent->RemoveChild(this);

  // Children are not deleted with their parent; they merely lose the pointer to it, and their
  // world matrices are not recomputed here.
  for (iEntity3D* pChild : mlstEntityChildren)
    if (pChild->mpEntityParent == this) pChild->mpEntityParent = nullptr;
  for (cNode3D* pNode : mlstNodeChildren)
    if (pNode->mpEntityParent == this) pNode->mpEntityParent = nullptr;

  if (!cMemoryManager::PoolFree(mpBoundingVolume, kBoundingVolumeCategory, kBoundingVolumeSubId)) {
    // The pool could not give memory at construction, so the volume came from the heap.
    delete mpBoundingVolume;
  }
}

const char* iEntity3D::EntityTypeToClassName(eEntityType aType) {
  if (aType < 0 || aType >= eEntityType_LastEnum) return "iEntity3D";
  return kEntityClassNames[aType];
}

void iEntity3D::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  const tString sClass = "iEntity3D";
  auto add = [&](const char* asName, size_t alOffset, size_t alSize, int alType) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, alOffset, alSize, alType);
  };
  // The local matrix is listed but the world matrix is not: it is derived data, which
  // LoadScriptableVars computes again.
  add("msName", MemberOffset(msName), sizeof(msName), eSavedVarType_String);
  add("mID", MemberOffset(mID), sizeof(mID), eSavedVarType_ID);
  add("mParentID", MemberOffset(mParentID), sizeof(mParentID), eSavedVarType_ID);
  add("mbIsActive", MemberOffset(mbIsActive), sizeof(mbIsActive), eSavedVarType_Bool);
  add("m_mtxLocalTransform", MemberOffset(m_mtxLocalTransform), sizeof(cMatrixf), eSavedVarType_Matrixf);
  add("mbApplyTransformToBV", MemberOffset(mbApplyTransformToBV), sizeof(bool), eSavedVarType_Bool);
  add("mvCustomRotatePivot", MemberOffset(mvCustomRotatePivot), sizeof(cVector3f), eSavedVarType_Vector3f);
}

void iEntity3D::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
  OnScriptableVarsSavedOrLoaded(false);
}

void iEntity3D::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  // Reset before the update, which then raises the count to 1.
  mlTransformUpdateCount = 0;
  UpdateWorldTransform(true);
  OnScriptableVarsSavedOrLoaded(true);
}

void iEntity3D::SetActive(bool abActive) {
  if (abActive == mbIsActive) return;
  // Stored before the hook runs, so an override that asks IsActive gets the new state.
  mbIsActive = abActive;
  OnSetActive(abActive);
}

void iEntity3D::SetPosition(const cVector3f& avPos) {
  m_mtxLocalTransform.SetTranslation(avPos);
  UpdateWorldTransform(true);
}

void iEntity3D::SetMatrix(const cMatrixf& a_mtxTransform) {
  m_mtxLocalTransform = a_mtxTransform;
  UpdateWorldTransform(true);
}

void iEntity3D::SetWorldPosition(const cVector3f& avWorldPos) {
  // Goes through the inverse of the parent's world matrix, so that parent times local gives the
  // wanted position back. With an unrotated, unscaled parent at (10,0,0), world position (12,0,0)
  // becomes local (2,0,0). The local rotation and scale are kept.
  const cVector3f vLocal =
      mpEntityParent ? cMath::MatrixMul(cMath::MatrixInverse(mpEntityParent->GetWorldMatrix()), avWorldPos) : avWorldPos;
  m_mtxLocalTransform.SetTranslation(vLocal);
  UpdateWorldTransform(true);
}

void iEntity3D::SetWorldMatrix(const cMatrixf& a_mtxWorldTransform) {
  m_mtxLocalTransform =
      mpEntityParent ? cMath::MatrixMul(cMath::MatrixInverse(mpEntityParent->GetWorldMatrix()), a_mtxWorldTransform)
                     : a_mtxWorldTransform;
  UpdateWorldTransform(true);
}

void iEntity3D::UpdateWorldTransform(bool abRunCallbacks) {
  // Raised on each update, so others can detect movement by comparing a remembered count, as the
  // clip areas of environment particles do.
  ++mlTransformUpdateCount;
  if (mpParentNode)
    m_mtxWorldTransform = cMath::MatrixMul(mpParentNode->GetWorldMatrix(), m_mtxLocalTransform);
  else if (mpEntityParent)
    m_mtxWorldTransform = cMath::MatrixMul(mpEntityParent->GetWorldMatrix(), m_mtxLocalTransform);
  else
    m_mtxWorldTransform = m_mtxLocalTransform;
  OnWorldMatrixUpdated();

  // The earlier value is restored instead of false, so a nested update of this same entity does
  // not clear the flag while the outer call is still moving children.
  const bool bWasUpdatingChildren = mbUpdatingChildren;
  mbUpdatingChildren = true;
  // Children run their callbacks even when abRunCallbacks is false; the argument covers this
  // entity alone. They move before this entity's volume is refitted, so an UpdateBoundingVolume
  // override can build on their new places.
  for (iEntity3D* pChild : mlstEntityChildren) pChild->UpdateWorldTransform(true);
  mbUpdatingChildren = bWasUpdatingChildren;
  for (cNode3D* pNode : mlstNodeChildren) pNode->SetWorldTransformUpdated(true);

  UpdateBoundingVolume();
  if (mbApplyTransformToBV) mpBoundingVolume->SetTransform(m_mtxWorldTransform, false);
  mpBoundingVolume->UpdateSize();

  // Callbacks come last and therefore see the finished world matrix, children and bounding volume.
  if (abRunCallbacks)
    for (iEntityCallback* pCallback : mlstCallbacks) pCallback->OnTransformUpdate(this);
}

// Repeats just the volume steps of UpdateWorldTransform, for when the extents changed but the
// entity did not move: no new count, no child updates, no callbacks.
cBoundingVolume* iEntity3D::UpdateBoundingVolumeTransform() {
  UpdateBoundingVolume();
  if (mbApplyTransformToBV) mpBoundingVolume->SetTransform(m_mtxWorldTransform, false);
  mpBoundingVolume->UpdateSize();
  return mpBoundingVolume;
}

void iEntity3D::AddChild(iEntity3D* apEntity) {
  if (apEntity == nullptr) return;
  // The entity itself or one of its parents would make a loop that every transform update walks.
  for (const iEntity3D* pEntity = this; pEntity; pEntity = pEntity->mpEntityParent) {
    if (pEntity == apEntity) {
      Error(eLogLabel_Scene, "Entity '%s' cannot be a child of itself or of its own children\n",
            apEntity->GetName().c_str());
      return;
    }
  }
  // Leaving the old parent first keeps an entity in one child list at a time. Adding a current
  // child again moves it to the end of the list.
  if (apEntity->mpEntityParent) apEntity->mpEntityParent->RemoveChild(apEntity);
  mlstEntityChildren.push_back(apEntity);
  apEntity->mpEntityParent = this;
  apEntity->mParentID = mID;
  apEntity->UpdateWorldTransform(true);
}

void iEntity3D::AddChildAt(iEntity3D* apEntity, const cMatrixf& a_mtxLocal) {
  if (apEntity == nullptr) return;
  apEntity->m_mtxLocalTransform = a_mtxLocal;
  AddChild(apEntity);
}

void iEntity3D::RemoveChild(iEntity3D* apEntity) {
  // A changed size shows that the entity really was a child. For a stranger nothing happens, so
  // its link to another parent survives.
  const size_t lBefore = mlstEntityChildren.size();
  mlstEntityChildren.remove(apEntity);
  if (mlstEntityChildren.size() == lBefore) return;
  apEntity->mpEntityParent = nullptr;
  apEntity->mParentID = tID_Invalid;
}

bool iEntity3D::IsChild(iEntity3D* apEntity) const {
  return std::find(mlstEntityChildren.begin(), mlstEntityChildren.end(), apEntity) != mlstEntityChildren.end();
}

void iEntity3D::AddNodeChild(cNode3D* apNode) {
  if (apNode == nullptr) return;
  if (apNode->mpEntityParent) apNode->mpEntityParent->RemoveNodeChild(apNode);
  mlstNodeChildren.push_back(apNode);
  apNode->mpEntityParent = this;
  // A node is only flagged here; its transform is not computed in this call.
  apNode->SetWorldTransformUpdated(true);
}

void iEntity3D::RemoveNodeChild(cNode3D* apNode) {
  const size_t lBefore = mlstNodeChildren.size();
  mlstNodeChildren.remove(apNode);
  if (mlstNodeChildren.size() != lBefore) apNode->mpEntityParent = nullptr;
}

}  // namespace vyke
