/*
 * Builds the bone tree and computes world transforms on demand: a change marks the whole subtree
 * stale, and the next read recomputes what it needs, parents first.
 */
#include "engine/scene/Bone.h"

#include "engine/scene/Skeleton.h"
#include "engine/system/Math.h"

namespace vyke {

cBone::cBone(const tString& asName, const tString& asSid, cSkeleton* apSkeleton)
    : msName(asName), msSid(asSid), m_mtxTransform(cMatrixf_Identity), mpSkeleton(apSkeleton) {}

// Deletes the whole subtree through the children's own destructors.
cBone::~cBone() {
  for (cBone* pChild : mlstChildren) delete pChild;
}

// Needs a non-null skeleton. The child starts with an identity local transform and a stale world
// transform.
cBone* cBone::CreateChildBone(const tString& asName, const tString& asSid) {
  auto* pBone = new cBone(asName, asSid, mpSkeleton);
  pBone->mpParent = this;
  mlstChildren.push_back(pBone);
  mpSkeleton->AddBone(pBone);
  return pBone;
}

void cBone::SetTransform(const cMatrixf& a_mtxTransform) {
  m_mtxTransform = a_mtxTransform;
  NeedsUpdate();
}

const cMatrixf& cBone::GetWorldTransform() {
  UpdateTransform();
  return m_mtxWorldTransform;
}

const cMatrixf& cBone::GetInvWorldTransform() {
  UpdateTransform();
  return m_mtxInvWorldTransform;
}

void cBone::NeedsUpdate() {
  mbNeedsUpdate = true;
  for (cBone* pChild : mlstChildren) pChild->NeedsUpdate();
}

// Asking the parent refreshes every stale ancestor first. With pure translations, a parent at
// (0,2,0) and a local (0,1,0) give world (0,3,0) and inverse (0,-3,0).
void cBone::UpdateTransform() {
  if (!mbNeedsUpdate) return;
  m_mtxWorldTransform = mpParent ? cMath::MatrixMul(mpParent->GetWorldTransform(), m_mtxTransform) : m_mtxTransform;
  m_mtxInvWorldTransform = cMath::MatrixInverse(m_mtxWorldTransform);
  mbNeedsUpdate = false;
}

}  // namespace vyke
