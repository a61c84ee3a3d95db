#pragma once

// Scene objects shown as a mesh entity of the editor's engine world: made from a mesh the
// object built or the mesh manager loaded, picked against its triangles, dimmed while its type
// is disabled, and posed bone by bone.

#include <vector>

#include "editor/world/EdEngineObject.h"
#include "engine/system/Color.h"

namespace vyke {

class cMaterial;
class iEdAction;
class cMesh;
class cMeshEntity;
class cWorld;

class iEngineMesh : public iEngineObject {
 public:
  // Without a scene world; in one, its disabled mesh coverage.
  static constexpr float kDisabledCoverage = 0.5f;

  iEngineMesh(iEdScnObject* apParent, cMesh* apMesh) : iEngineObject(apParent), mpMesh(apMesh) {}
  ~iEngineMesh() override;

  bool Create(const tString& asName) override;
  bool HasEntity() const override { return mpEntity != nullptr; }
  void SetWorldMatrix(const cMatrixf& amtxX) override;
  void UpdateVisibility() override;
  void UpdateEnabledState() override;
  bool CheckRayIntersect(cEdViewport* apViewport, cVector3f* apPos, std::vector<cVector3f>* apTriangle,
                         float* apDistance) override;
  cBoundingVolume* GetPickingVolume(cEdViewport* apViewport) override;
  void SetCulledByDistance(bool abX) override;
  void SetCulledByFog(bool abX) override;
  // Highlighted and selected, the sub-meshes' edges are queued as helper lines, green or white.
  void DrawHighlighted(const cEdViewportDrawData* apData) override;
  void DrawSelected(const cEdViewportDrawData* apData) override;
  // Selected only: the mesh in one flat colour, depth-tested.
  void DrawOutline(const cEdViewportDrawData* apData, cRendererCallbackFunctions* apFunctions, bool abSelected,
                   const cColor& aColor) override;
  // Every sub-mesh with the program alone, blended over what is drawn, depth tested and written.
  void DrawGeometry(const cEdViewportDrawData* apData, iGpuProgram* apProgram) override;

  void SetUpMesh();
  bool SetMesh(cMesh* apMesh);
  // Puts the material on every sub-mesh of the mesh; false, changing nothing, when it does not load.
  bool SetMaterialFile(const tString& asFile);
  // The engine's default material, which a loaded mesh's sub-meshes without a material of their
  // own draw with.
  static constexpr const char* kDefaultMaterialFile = "debug_material.mat";
  // The first sub-mesh's material; null without a mesh.
  cMaterial* GetMaterial() const;
  // Shadow casting is render flag 1 of every sub-mesh entity.
  void SetCastShadows(bool abX);
  void SetDiffuseColorMul(const cColor& aX);
  // The skeleton hash of the entity's mesh; 0 without an entity.
  uint32_t GetSkeletonHash() const;
  void SetIlluminationColor(const cColor& aX);
  void SetIlluminationBrightness(float afX);
  // Nothing unless the list holds one matrix per bone state.
  void SetPose(const std::vector<cMatrixf>& avPose);
  std::vector<cMatrixf> GetPose() const;
  bool IsPoseDifferent() const { return mbPoseDiffers; }

  // ---- Poses and entity queries ----
  // The local matrices of the mesh skeleton's bones, in bone order; none without a skeleton.
  std::vector<cMatrixf> GetDefaultPose() const;
  cBoundingVolume* GetEntityBoundingVolume() override;
  cMatrixf GetEntityWorldMatrix() const override;

  cMeshEntity* GetMeshEntity() const override { return mpEntity; }
  cMesh* GetMesh() const { return mpMesh; }

 protected:
  // Gives every sub-mesh entity whose sub-mesh has no material the default material, so the
  // mesh is drawn, as the engine draws a mesh whose material is missing.
  void UseDefaultMaterialWhereMissing();
  // Takes a mesh entity another loader built in the world as this object's, then sets it up.
  void AdoptEntity(cMeshEntity* apEntity, cMesh* apMesh);

 private:
  cWorld* GetEngineWorld() const;
  // Takes the default material off the sub-mesh entities that got it.
  void DropDefaultMaterials();
  void QueueEdges(const cEdViewportDrawData* apData, const cColor& aColor);

  cMesh* mpMesh;
  cMeshEntity* mpEntity = nullptr;
  cColor mIlluminationColor = cColor(1, 1, 1, 1);
  float mfIlluminationBrightness = 1;
  bool mbPoseDiffers = false;
  // The default material the sub-mesh entities without one got; each holds a user of it.
  cMaterial* mpDefaultMaterial = nullptr;
};

// A mesh its object built in memory (decals, primitives); the object keeps the mesh.
class cEngineGeneratedMesh : public iEngineMesh {
 public:
  cEngineGeneratedMesh(iEdScnObject* apParent, cMesh* apMesh) : iEngineMesh(apParent, apMesh) {}
};

// A mesh file loaded through the engine's mesh manager; without the file there is no mesh and
// Create answers false. The entity made of it takes over the manager's user of the mesh.
class cEngineLoadedMesh : public iEngineMesh {
 public:
  cEngineLoadedMesh(iEdScnObject* apParent, const tString& asMeshFile);
  ~cEngineLoadedMesh() override;
  bool Create(const tString& asName) override;
  const tString& GetMeshFile() const { return msMeshFile; }

 private:
  tString msMeshFile;
};

// The text of a pose: per matrix the normalised rotation quaternion w x y z and the translation.
tString PoseToString(const std::vector<cMatrixf>& avPose);
// Whether two poses hold the same matrices, bone by bone.
bool SamePose(const std::vector<cMatrixf>& avA, const std::vector<cMatrixf>& avB);
// The three-way merge of a pose and the skeleton hash it was made for: what the other copy
// changed against the base is taken; true when mine changed.
bool MergePose(uint32_t& alMyHash, std::vector<cMatrixf>& avMine, uint32_t alTheirHash,
               const std::vector<cMatrixf>& avTheirs, uint32_t alBaseHash, const std::vector<cMatrixf>& avBase);
// A new undoable edit that gives the mesh the pose; null without a mesh.
iEdAction* CreateSetPoseAction(iEngineMesh* apMesh, const std::vector<cMatrixf>& avPose);

}  // namespace vyke
