/*
 * Keeps a tree of transform nodes, where a node stores a local matrix and a cached world matrix
 * derived from its parent node or, lacking one, its parent entity. The setters write the local
 * matrix and then call SetWorldTransformUpdated, which can carry the change down to attached
 * entities and child nodes. Rotations and translations may instead gather in pending fields until
 * UpdateMatrix or UpdateMatrixWithAnimTransforms folds them in and resets them. Links between
 * nodes, children and entities are raw pointers held on both sides, so removal and destruction
 * have to undo both.
 */
#include "engine/scene/Node3D.h"

#include <algorithm>

#include "engine/scene/Entity3D.h"
#include "engine/system/Math.h"

namespace vyke {

cNode3D::cNode3D(const tString& asName, bool abAutoDeleteChildren)
    : msName(asName), mbAutoDeleteChildren(abAutoDeleteChildren) {}

cNode3D::~cNode3D() {
  if (mpEntityParent)
    mpEntityParent->RemoveNodeChild(this);
  else if (mpParent)
    mpParent->RemoveChild(this);

  // Attached entities fall back to their parent entity or their own local matrix.
  tEntity3DList lstEntities;
  // Walking a local copy leaves the member list empty, so a call back into this node during the
  // loop cannot invalidate the iterator.
  lstEntities.swap(mlstEntities);
  for (iEntity3D* pEntity : lstEntities) {
    if (pEntity->mpParentNode != this) continue;
    // Cleared before the update, so the entity no longer computes its transform from a node that
    // is going away.
    pEntity->mpParentNode = nullptr;
    pEntity->UpdateWorldTransform(true);
  }

  // Back links are cut before any child is deleted; otherwise a child's destructor would call
  // RemoveChild on this half-destroyed node. Children that are not deleted become roots and keep
  // their last world matrix.
  tNode3DList lstNodes;
  lstNodes.swap(mlstNodes);
  for (cNode3D* pChild : lstNodes)
    if (pChild->mpParent == this) pChild->mpParent = nullptr;
  if (mbAutoDeleteChildren)
    for (cNode3D* pChild : lstNodes) delete pChild;
}

// Registers members by offset, size and type, so the type given must match the field's real width.
// The name, the pending transforms, the scale and the tree links are not registered.
void cNode3D::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  const tString sClass = GetScriptableClassName();
  auto add = [&](const char* asName, size_t alOffset, size_t alSize, int alType) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, alOffset, alSize, alType);
  };
  add("mbActive", MemberOffset(mbActive), sizeof(mbActive), eSavedVarType_Bool);
  add("mlCustomFlags", MemberOffset(mlCustomFlags), sizeof(mlCustomFlags), eSavedVarType_Int32);
  add("mbAutoDeleteChildren", MemberOffset(mbAutoDeleteChildren), sizeof(bool), eSavedVarType_Bool);
  add("m_mtxLocalTransform", MemberOffset(m_mtxLocalTransform), sizeof(cMatrixf), eSavedVarType_Matrixf);
  add("m_mtxWorldTransform", MemberOffset(m_mtxWorldTransform), sizeof(cMatrixf), eSavedVarType_Matrixf);
  add("mbUsePreTransform", MemberOffset(mbUsePreTransform), sizeof(bool), eSavedVarType_Bool);
  add("mbUsePostTransform", MemberOffset(mbUsePostTransform), sizeof(bool), eSavedVarType_Bool);
  add("m_mtxPreTransform", MemberOffset(m_mtxPreTransform), sizeof(cMatrixf), eSavedVarType_Matrixf);
  add("m_mtxPostTransform", MemberOffset(m_mtxPostTransform), sizeof(cMatrixf), eSavedVarType_Matrixf);
}

// The flag governs the new node's own children. Whether the new node itself is deleted with this
// one depends on this node's mbAutoDeleteChildren.
cNode3D* cNode3D::CreateChild(const tString& asName, bool abAutoDeleteChildren) {
  auto* pNode = new cNode3D(asName, abAutoDeleteChildren);
  pNode->mpParent = this;
  mlstNodes.push_back(pNode);
  return pNode;
}

// To move a node, the caller also removes it from the old parent. That may come before or after
// this call, since RemoveChild clears the link only while it still names the old parent.
void cNode3D::SetParent(cNode3D* apNode) {
  mpParent = apNode;
  if (apNode) apNode->mlstNodes.push_back(this);
}

void cNode3D::AddChild(cNode3D* apChild) { mlstNodes.push_back(apChild); }

void cNode3D::RemoveChild(cNode3D* apNode) {
  auto it = std::find(mlstNodes.begin(), mlstNodes.end(), apNode);
  if (it == mlstNodes.end()) return;
  mlstNodes.erase(it);
  // A child no longer listed here must not keep naming this node: it would dangle once this
  // node is deleted. A child listed twice keeps its link until its last entry goes.
  if (apNode->mpParent == this && std::find(mlstNodes.begin(), mlstNodes.end(), apNode) == mlstNodes.end())
    apNode->mpParent = nullptr;
}

bool cNode3D::AddEntity(iEntity3D* apEntity) {
  if (apEntity == nullptr || apEntity->mpParentNode) return false;
  mlstEntities.push_back(apEntity);
  apEntity->mpParentNode = this;
  // The link must be set by now, because this update is what makes the entity take up the node's
  // transform.
  apEntity->UpdateWorldTransform(true);
  return true;
}

bool cNode3D::RemoveEntity(iEntity3D* apEntity) {
  auto it = std::find(mlstEntities.begin(), mlstEntities.end(), apEntity);
  if (it == mlstEntities.end()) return false;
  apEntity->mpParentNode = nullptr;
  apEntity->UpdateWorldTransform(true);
  mlstEntities.erase(std::find(mlstEntities.begin(), mlstEntities.end(), apEntity));
  return true;
}

// Unlike RemoveEntity, this does not recompute the entities' world transforms; they stay as they
// were until something else updates them.
void cNode3D::ClearEntities() {
  // The entities' back links are cleared too, so none names this node after it is deleted.
  for (iEntity3D* pEntity : mlstEntities)
    if (pEntity->mpParentNode == this) pEntity->mpParentNode = nullptr;
  mlstEntities.clear();
}

void cNode3D::UpdateEntityChildren() {
  for (iEntity3D* pEntity : mlstEntities) pEntity->UpdateWorldTransform(true);
}

int cNode3D::SetVisible(bool abX, bool abCascade) {
  if (abCascade)
    for (cNode3D* pChild : mlstNodes) pChild->SetVisible(abX, true);
  return 0;
}

void cNode3D::SetPosition(const cVector3f& avPos) {
  m_mtxLocalTransform.SetTranslation(avPos);
  SetWorldTransformUpdated(true);
}

// With false, attached entities and child nodes keep transforms based on the old world matrix
// until the caller refreshes them.
void cNode3D::SetMatrix(const cMatrixf& a_mtxTransform, bool abSetChildrenUpdated) {
  m_mtxLocalTransform = a_mtxTransform;
  SetWorldTransformUpdated(abSetChildrenUpdated);
}

void cNode3D::SetWorldPosition(const cVector3f& avWorldPos) {
  m_mtxLocalTransform.SetTranslation(mpParent ? avWorldPos - mpParent->GetWorldPosition() : avWorldPos);
  SetWorldTransformUpdated(true);
}

// World is parent * local, so local is inverse(parent) * world: with an unrotated parent at x = 5,
// a target of x = 7 gives a local x of 2. The parent's world matrix must be current and
// invertible.
void cNode3D::SetWorldMatrix(const cMatrixf& a_mtxWorldTransform) {
  m_mtxLocalTransform = mpParent ? cMath::MatrixMul(cMath::MatrixInverse(mpParent->GetWorldMatrix()), a_mtxWorldTransform)
                                 : a_mtxWorldTransform;
  SetWorldTransformUpdated(true);
}

// For a unit quaternion a w of 1 already means no rotation, so x, y and z need no test. The new
// rotation goes on the left of the product, which makes the order of calls matter.
void cNode3D::ComposeRotation(const cQuaternion& aqRotation) {
  // An identity pending rotation is replaced rather than multiplied.
  mqRotation = mqRotation.w == 1.0f ? aqRotation : cMath::QuaternionMul(aqRotation, mqRotation);
}

// Without normalizing, the components are merely summed, which suits weighted blending; the sum
// has no effect until NormalizeRotation composes it.
void cNode3D::AddRotation(const cQuaternion& aqRotation, bool abNormalize) {
  if (abNormalize)
    ComposeRotation(aqRotation);
  else
    mqRotationSum = mqRotationSum + aqRotation;
}

void cNode3D::AddRotation(const cVector3f& avRot, eEulerRotationOrder aOrder) {
  ComposeRotation(cMath::QuaternionMatrix(cMath::MatrixRotate(avRot, aOrder)));
}

// Turns the blended sum into one unit rotation: a sum with z 0.3 and w 0.4 has length 0.5 and
// becomes z 0.6, w 0.8. A sum with no vector part turns nothing and is dropped, which also avoids
// normalizing a zero quaternion.
void cNode3D::NormalizeRotation() {
  if (mqRotationSum.v.x * mqRotationSum.v.x + mqRotationSum.v.y * mqRotationSum.v.y +
          mqRotationSum.v.z * mqRotationSum.v.z ==
      0.0f) {
    mqRotationSum.w = 0;
    return;
  }
  cQuaternion qSum = mqRotationSum;
  qSum.Normalize();
  ComposeRotation(qSum);
  mqRotationSum = cQuaternion(0, 0, 0, 0);
}

void cNode3D::AddScale(const cVector3f& avScale) { mvScale = mvScale * avScale; }

void cNode3D::AddTranslation(const cVector3f& avTrans) { mvTranslation += avTrans; }

// The rotation is multiplied on the right, so it turns the node about its own axes. The
// translation is added afterwards in the parent's axes: (1, 0, 0) with (0, 2, 0) pending ends at
// (1, 2, 0).
void cNode3D::FoldRotationAndTranslation() {
  const cVector3f vTrans = m_mtxLocalTransform.GetTranslation();
  m_mtxLocalTransform.SetTranslation(cVector3f(0, 0, 0));
  m_mtxLocalTransform = cMath::MatrixMul(m_mtxLocalTransform, cMath::MatrixQuaternion(mqRotation));
  m_mtxLocalTransform.SetTranslation(vTrans + mvTranslation);
}

// The sum restarts at all zeros, not at identity, because a w of 1 would weigh on the next blend.
// The scale is not reset.
void cNode3D::ResetPending() {
  mqRotation = cQuaternion_Identity;
  mqRotationSum = cQuaternion(0, 0, 0, 0);
  mvTranslation = cVector3f(0, 0, 0);
}

// Only the composed rotation is folded. A sum gathered with AddRotation(q, false) is discarded by
// the reset unless NormalizeRotation ran first.
void cNode3D::UpdateMatrix(bool abSetChildrenUpdated) {
  FoldRotationAndTranslation();
  SetWorldTransformUpdated(abSetChildrenUpdated);
  ResetPending();
}

// Multiplied on the right, the pre-transform acts in the node's own space, whereas the
// post-transform on the left acts in the parent's. Both change the stored local matrix, so a
// second call applies them again.
void cNode3D::ApplyPreAnimTransform(bool abSetChildrenUpdated) {
  if (!mbUsePreTransform) return;
  m_mtxLocalTransform = cMath::MatrixMul(m_mtxLocalTransform, m_mtxPreTransform);
  SetWorldTransformUpdated(abSetChildrenUpdated);
}

void cNode3D::ApplyPostAnimTransform(bool abSetChildrenUpdated) {
  if (!mbUsePostTransform) return;
  m_mtxLocalTransform = cMath::MatrixMul(m_mtxPostTransform, m_mtxLocalTransform);
  SetWorldTransformUpdated(abSetChildrenUpdated);
}

// The order is fixed: pre-transform, pending rotation and translation, then post-transform, which
// therefore also moves the translation just added.
void cNode3D::UpdateMatrixWithAnimTransforms() {
  if (mbUsePreTransform) m_mtxLocalTransform = cMath::MatrixMul(m_mtxLocalTransform, m_mtxPreTransform);
  FoldRotationAndTranslation();
  if (mbUsePostTransform) m_mtxLocalTransform = cMath::MatrixMul(m_mtxPostTransform, m_mtxLocalTransform);
  ResetPending();
}

// A parent node takes precedence over a parent entity. This node's world matrix is written before
// the descent because the children read it; the parent's must already be up to date.
void cNode3D::SetWorldTransformUpdated(bool abSetChildrenUpdated) {
  if (mpParent)
    m_mtxWorldTransform = cMath::MatrixMul(mpParent->GetWorldMatrix(), m_mtxLocalTransform);
  else if (mpEntityParent)
    m_mtxWorldTransform = cMath::MatrixMul(mpEntityParent->GetWorldMatrix(), m_mtxLocalTransform);
  else
    m_mtxWorldTransform = m_mtxLocalTransform;
  if (!abSetChildrenUpdated) return;
  for (iEntity3D* pEntity : mlstEntities) pEntity->UpdateWorldTransform(true);
  for (cNode3D* pChild : mlstNodes) pChild->SetWorldTransformUpdated(true);
}

}  // namespace vyke
