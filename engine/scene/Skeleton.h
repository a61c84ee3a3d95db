#pragma once

// cSkeleton and cBone: the bone tree of a skinned mesh. The skeleton owns its root bone, which
// owns its children; the mesh that holds the skeleton owns it. Kept in this header only, so
// the graphics and resources libraries can use it without linking the scene library.

#include <map>
#include <vector>

#include "engine/system/Math.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cSkeleton;

class cBone {
 public:
  cBone(const tString& asName, const tString& asSid, cSkeleton* apSkeleton, cBone* apParent)
      : msName(asName), msSid(asSid), mpSkeleton(apSkeleton), mpParent(apParent) {}
  ~cBone() {
    for (cBone* pChild : mlstChildren) delete pChild;
  }
  cBone(const cBone&) = delete;
  cBone& operator=(const cBone&) = delete;

  inline cBone* CreateChildBone(const tString& asName, const tString& asSid);

  void SetTransform(const cMatrixf& a_mtxTransform) {
    m_mtxTransform = a_mtxTransform;
    NeedsUpdate();
  }
  const cMatrixf& GetLocalTransform() const { return m_mtxTransform; }
  const cMatrixf& GetWorldTransform() {
    if (mbNeedsUpdate) {
      m_mtxWorldTransform =
          mpParent ? cMath::MatrixMul(mpParent->GetWorldTransform(), m_mtxTransform) : m_mtxTransform;
      mbNeedsUpdate = false;
    }
    return m_mtxWorldTransform;
  }

  const tString& GetName() const { return msName; }
  const tString& GetSid() const { return msSid; }
  cBone* GetParent() const { return mpParent; }
  const std::vector<cBone*>& GetChildren() const { return mlstChildren; }
  int GetChildNum() const { return static_cast<int>(mlstChildren.size()); }

  float GetBoundingRadius() const { return mfBoundingRadius; }
  void SetBoundingRadius(float afX) { mfBoundingRadius = afX; }

 private:
  void NeedsUpdate() {
    mbNeedsUpdate = true;
    for (cBone* pChild : mlstChildren) pChild->NeedsUpdate();
  }

  tString msName;
  tString msSid;
  cSkeleton* mpSkeleton;
  cBone* mpParent;
  std::vector<cBone*> mlstChildren;
  cMatrixf m_mtxTransform;
  cMatrixf m_mtxWorldTransform;
  bool mbNeedsUpdate = true;
  float mfBoundingRadius = 0;
};

class cSkeleton {
 public:
  cSkeleton() : mRootBone("__root_bone", "", this, nullptr) {}
  cSkeleton(const cSkeleton&) = delete;
  cSkeleton& operator=(const cSkeleton&) = delete;

  cBone* GetRootBone() { return &mRootBone; }

  cBone* GetBoneByName(const tString& asName) {
    const int lIdx = GetBoneIndexByName(asName);
    return lIdx < 0 ? nullptr : mvBones[lIdx];
  }
  int GetBoneIndexByName(const tString& asName) const {
    auto it = m_mapBoneIdxByName.find(asName);
    return it == m_mapBoneIdxByName.end() ? -1 : it->second;
  }
  cBone* GetBoneBySid(const tString& asSid) {
    const int lIdx = GetBoneIndexBySid(asSid);
    return lIdx < 0 ? nullptr : mvBones[lIdx];
  }
  int GetBoneIndexBySid(const tString& asSid) const {
    for (size_t i = 0; i < mvBones.size(); ++i)
      if (mvBones[i]->GetSid() == asSid) return static_cast<int>(i);
    return -1;
  }
  int GetBoneNum() const { return static_cast<int>(mvBones.size()); }
  cBone* GetBoneByIndex(int alIndex) { return mvBones[alIndex]; }

 private:
  friend class cBone;
  void AddBone(cBone* apBone) {
    // The first bone of a name keeps the name's index.
    m_mapBoneIdxByName.emplace(apBone->GetName(), static_cast<int>(mvBones.size()));
    mvBones.push_back(apBone);
  }

  cBone mRootBone;
  std::vector<cBone*> mvBones;
  std::map<tString, int> m_mapBoneIdxByName;
};

inline cBone* cBone::CreateChildBone(const tString& asName, const tString& asSid) {
  auto* pBone = new cBone(asName, asSid, mpSkeleton, this);
  mlstChildren.push_back(pBone);
  mpSkeleton->AddBone(pBone);
  return pBone;
}

}  // namespace vyke
