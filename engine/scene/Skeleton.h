#pragma once

// cSkeleton: the bone tree of a skinned mesh, its bones reachable by index (creation order),
// name and source id. Owns the root bone and through it every bone; the mesh that holds the
// skeleton owns it.

#include <map>
#include <vector>

#include "engine/scene/Bone.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cSkeleton : public iScriptableBaseClass {
 public:
  cSkeleton();
  ~cSkeleton() override;
  cSkeleton(const cSkeleton&) = delete;
  cSkeleton& operator=(const cSkeleton&) = delete;

  tString GetScriptableClassName() const override { return "cSkeleton"; }

  // Not counted among the bones.
  cBone* GetRootBone() { return mpRootBone; }

  // A later bone of a name already present keeps its index but is not found by the name.
  void AddBone(cBone* apBone);

  int GetBoneNum() const { return static_cast<int>(mvBones.size()); }
  // Unchecked: callers stay within 0 ... GetBoneNum() - 1.
  cBone* GetBoneByIndex(int alIdx) { return mvBones[alIdx]; }
  int GetBoneIndexByName(const tString& asName) const;
  cBone* GetBoneByName(const tString& asName);
  int GetBoneIndexBySid(const tString& asSid) const;
  cBone* GetBoneBySid(const tString& asSid);
  float GetBoneBoundingRadius(int alIdx) const { return mvBones[alIdx]->GetBoundingRadius(); }

 private:
  cBone* mpRootBone;
  std::vector<cBone*> mvBones;
  std::map<tString, int> m_mapBoneIndices;
};

}  // namespace vyke
