#pragma once

// cSubMeshEntity: one sub-mesh of a mesh entity as a renderable. Made, owned and freed by its
// mesh entity; registered in the world's identifiers and containers by the world. A skinned
// sub-mesh is either skinned by the GPU from its mesh entity's bone transforms or keeps a
// private copy of the vertex buffer that it skins on the CPU every drawn frame.

#include "engine/graphics/EntityCallback.h"
#include "engine/scene/RenderableEntity.h"

namespace vyke {

class cMaterialManager;
class cMeshEntity;
class cNode3D;
class cSubMesh;

// Follows the sub-mesh entity's transform for bodies attached to it; nothing to do yet.
class cSubMeshEntityBodyUpdate : public iEntityCallback {
 public:
  void OnTransformUpdate(iEntity3D* apEntity) override { (void)apEntity; }
};

class cSubMeshEntity : public iRenderableEntity {
 public:
  cSubMeshEntity(tString asName, cMeshEntity* apMeshEntity, cSubMesh* apSubMesh, cMaterialManager* apMaterialManager);
  ~cSubMeshEntity() override;

  // ---- Renderable ----
  cMaterial* GetMaterial() override;
  iVertexBuffer* GetVertexBuffer() override;
  int GetIndexStart() override;
  int GetIndexCount() override;
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override;
  eRenderableType GetRenderType() override { return eRenderableType_SubMesh; }
  // Skins the private copy on the CPU when there is one.
  void UpdateGraphicsForFrame(float afFrameTime) override;
  bool IsOccluder() override { return mbIsOccluder; }
  void SetBeyondFogFlag(bool abX) override { mbRenderableBool = abX; }
  bool GetBeyondFogFlag() override { return mbRenderableBool; }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }
  const cQuaternion* GetBoneTransformData() override;
  int GetBoneTransformCount() override;
  bool IsSkinnedAndAnimated() override;

  // ---- Entity ----
  eEntityType GetEntityType() const override { return eEntityType_SubMeshEntity; }
  tString GetScriptableClassName() const override { return "cSubMeshEntity"; }
  // Skinned sub-meshes share the mesh entity's volume.
  cBoundingVolume* GetBoundingVolume() override;

  // Keeps (true) or drops (false) the private CPU-skinned copy; the editor always keeps it.
  void SetSoftwareSkinning(bool abX);
  bool GetGpuSkinning() const { return mbGpuSkinning; }
  iVertexBuffer* GetDynVertexBuffer() const { return mpDynVtxBuffer; }

  // Attaches the entity to a node of the mesh entity's node tree; false when it already hangs
  // under a node.
  bool SetLocalNode(cNode3D* apNode);
  cNode3D* GetLocalNode() const { return mpLocalNode; }

  // With abDestroyOldCustom the previous custom material is released through the manager.
  void SetCustomMaterial(cMaterial* apMaterial, bool abDestroyOldCustom = true);
  cMaterial* GetCustomMaterial() const { return mpCustomMaterial; }

  void SetIsOccluder(bool abX) { mbIsOccluder = abX; }
  void SetGraphicsUpdated(bool abX) { mbGraphicsUpdated = abX; }
  bool GetGraphicsUpdated() const { return mbGraphicsUpdated; }
  void SetDiffuseColorMul(const cColor& aColor) { mColorMul = aColor; }
  const cColor& GetDiffuseColorMul() const { return mColorMul; }
  // Negative while automatic: -|afTime| - 1.
  void UseAutomaticLiquidAmount(float afTime = 0);

  cSubMesh* GetSubMesh() const { return mpSubMesh; }
  cMeshEntity* GetMeshEntity() const { return mpMeshEntity; }

 protected:
  void OnWorldMatrixUpdated() override;

 private:
  // Makes the private copy over the given index range and checks its bone indices.
  void CreateDynamicCopy(int alFirstIndex, int alIndexNum);
  void DestroyDynamicCopy();
  bool MeshHasSkeleton() const;

  cSubMesh* mpSubMesh;
  cMeshEntity* mpMeshEntity;
  cMaterial* mpCustomMaterial = nullptr;
  cNode3D* mpLocalNode = nullptr;
  cMaterialManager* mpMaterialManager;
  // Only the vertex buffer is copied for skinning on the CPU: the sub-mesh keeps no further
  // per-vertex records to copy alongside it, and skinning reads nothing but the buffer.
  iVertexBuffer* mpDynVtxBuffer = nullptr;
  // First vertex of the sub-mesh buffer that vertex 0 of the private copy stands for.
  int mlDynFirstVertex = 0;
  // Every weighted bone index of the copied vertices names a bone of the skeleton; checked once
  // when the copy is made, so skinning never reads a matrix past the skeleton.
  bool mbDynBoneIndicesValid = false;
  // Held in place: a map opens hundreds of thousands of sub-mesh entities at once, and a heap
  // block each for an empty callback showed in the open's time.
  cSubMeshEntityBodyUpdate mBodyUpdate;
  bool mbGraphicsUpdated = false;
  bool mbIsOccluder = false;
  bool mbGpuSkinning = false;
  bool mbRenderableBool = false;
  cMatrixf m_mtxModelMatrix;
};

}  // namespace vyke
