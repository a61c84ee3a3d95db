#pragma once

// cMesh: a loaded model — sub-meshes, an optional skeleton, its animations and a node tree.
// Kept by the mesh manager; owns everything it holds.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/resources/ResourceBase.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cAnimation;
class cAnimationManager;
class cMaterialManager;
class cNode3D;
class cSkeleton;
class cSubMesh;

class cMesh : public iResourceBase, public iScriptableBaseClass {
 public:
  cMesh(const tString& asName, const tWString& asFullPath, cMaterialManager* apMaterialManager,
        cAnimationManager* apAnimationManager);
  ~cMesh() override;

  tString GetScriptableClassName() const override { return "cMesh"; }
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  cSubMesh* CreateSubMesh(const tString& asName);
  cSubMesh* GetSubMesh(unsigned int alIdx);
  int GetSubMeshIndex(const tString& asName);
  cSubMesh* GetSubMeshName(const tString& asName);
  int GetSubMeshNum() const { return static_cast<int>(mvSubMeshes.size()); }
  int GetTriangleCount();

  // Does not delete a skeleton set before.
  void SetSkeleton(cSkeleton* apSkeleton) { mpSkeleton = apSkeleton; }
  cSkeleton* GetSkeleton() const { return mpSkeleton; }
  // The hash of every bone name joined in bone order, so a stored pose is applied only to the
  // skeleton it was taken from; 0 without a skeleton.
  uint32_t GetSkeletonHash() const;

  void AddAnimation(cAnimation* apAnimation);
  cAnimation* GetAnimation(int alIndex);
  cAnimation* GetAnimationFromName(const tString& asName);
  int GetAnimationIndex(const tString& asName);
  int GetAnimationNum() const { return static_cast<int>(mvAnimations.size()); }
  void ClearAnimations(bool abDeleteAll);

  // Measures each bone's bounding radius from the skinned vertices.
  void CompileBonesAndSubMeshes();
  float GetBoneBoundingRadius(int alIdx);

  cNode3D* GetRootNode() const { return mpRootNode; }
  void AddNode(cNode3D* apNode) { mvNodes.push_back(apNode); }
  int GetNodeNum() const { return static_cast<int>(mvNodes.size()); }
  cNode3D* GetNode(int alIdx);
  cNode3D* GetNodeByName(const tString& asName);

  // Builds bone streams, loads missing materials, measures bones and uploads the buffers.
  void Compile(bool abReleaseBoneData);

  void SetCreatedForStreaming(bool abX) { mbCreatedForStreaming = abX; }
  bool IsCreatedForStreaming() const { return mbCreatedForStreaming; }
  // Set on meshes made by code (combined, restored from a cache or generated) rather than read
  // from a mesh file.
  void SetBuiltInCode(bool abX) { mbBuiltInCode = abX; }
  bool IsBuiltInCode() const { return mbBuiltInCode; }

  cMaterialManager* GetMaterialManager() const { return mpMaterialManager; }
  cAnimationManager* GetAnimationManager() const { return mpAnimationManager; }

 private:
  cMaterialManager* mpMaterialManager;
  cAnimationManager* mpAnimationManager;
  std::vector<cSubMesh*> mvSubMeshes;
  std::multimap<tString, cSubMesh*> m_mapSubMeshes;
  cSkeleton* mpSkeleton = nullptr;
  std::vector<cAnimation*> mvAnimations;
  std::multimap<tString, int> m_mapAnimIndices;
  std::vector<float> mvBoneBoundingRadii;
  cNode3D* mpRootNode;
  std::vector<cNode3D*> mvNodes;
  bool mbCreatedForStreaming = false;
  bool mbBuiltInCode = false;
};

}  // namespace vyke
