#pragma once

// cMeshEntity: a mesh placed in a world, drawn through one sub-mesh entity per sub-mesh. Owned
// by its world; it owns its sub-mesh entities and holds one user of its mesh.

#include <vector>

#include "engine/scene/Entity3D.h"

namespace vyke {

class cAnimationManager;
class cMaterialManager;
class cMesh;
class cMeshManager;
class cSubMeshEntity;
class cWorld;

class cMeshEntity : public iEntity3D {
 public:
  cMeshEntity(const tString& asName, cMesh* apMesh, cMaterialManager* apMaterialManager, cMeshManager* apMeshManager,
              cAnimationManager* apAnimationManager);
  // Frees the sub-mesh entities and gives the mesh back to its manager.
  ~cMeshEntity() override;

  eEntityType GetEntityType() const override { return eEntityType_MeshEntity; }
  tString GetScriptableClassName() const override { return "cMeshEntity"; }
  bool IsStatic() const override { return mbStatic; }
  void SetStatic(bool abX) { mbStatic = abX; }

  cMesh* GetMesh() const { return mpMesh; }
  int GetSubMeshEntityNum() const { return static_cast<int>(mvSubMeshes.size()); }
  cSubMeshEntity* GetSubMeshEntity(int alIdx) const;

  void SetWorld(cWorld* apWorld) { mpWorld = apWorld; }
  cWorld* GetWorld() const { return mpWorld; }
  void MarkAsleep() { mbAwake = false; }
  // A dynamic entity enters its world's awake set; a static one stays asleep.
  void WakeUp();
  bool IsAwake() const { return mbAwake; }

 private:
  cMesh* mpMesh;
  cMaterialManager* mpMaterialManager;
  cMeshManager* mpMeshManager;
  cAnimationManager* mpAnimationManager;
  std::vector<cSubMeshEntity*> mvSubMeshes;
  cWorld* mpWorld = nullptr;
  bool mbStatic = false;
  bool mbAwake = false;
};

}  // namespace vyke
