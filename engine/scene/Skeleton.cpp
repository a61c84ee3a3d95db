#include "engine/scene/Skeleton.h"

namespace vyke {

cSkeleton::cSkeleton() : mpRootBone(new cBone("__root_bone", "", this)) { mpRootBone->SetTransform(cMatrixf_Identity); }

cSkeleton::~cSkeleton() {
  delete mpRootBone;
  m_mapBoneIndices.clear();
  mvBones.clear();
}

void cSkeleton::AddBone(cBone* apBone) {
  mvBones.push_back(apBone);
  m_mapBoneIndices.emplace(apBone->GetName(), static_cast<int>(mvBones.size()) - 1);
}

int cSkeleton::GetBoneIndexByName(const tString& asName) const {
  auto it = m_mapBoneIndices.find(asName);
  return it == m_mapBoneIndices.end() ? -1 : it->second;
}

cBone* cSkeleton::GetBoneByName(const tString& asName) {
  const int lIdx = GetBoneIndexByName(asName);
  return lIdx < 0 ? nullptr : mvBones[lIdx];
}

int cSkeleton::GetBoneIndexBySid(const tString& asSid) const {
  for (size_t i = 0; i < mvBones.size(); ++i)
    if (mvBones[i]->GetSid() == asSid) return static_cast<int>(i);
  return -1;
}

cBone* cSkeleton::GetBoneBySid(const tString& asSid) {
  const int lIdx = GetBoneIndexBySid(asSid);
  return lIdx < 0 ? nullptr : mvBones[lIdx];
}

}  // namespace vyke
