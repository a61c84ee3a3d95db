#pragma once

// The detail meshes of a world: a few meshes copied many times over a level (grass, stones,
// debris). Each copy is a small record filed into a uniform grid of cells over the x/z extent
// of all copies, plus one overflow cell; cells and copies are classified once per view.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/Renderable.h"
#include "engine/scene/CompressedQuaternion.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Collision.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cDetailMesh;
class cGraphics;
class cMesh;
class cMeshManager;
class cSubMesh;

// One placed copy, stored by value.
struct cDetailMeshInstance {
  // Set by the last visibility update.
  static constexpr uint8_t kFlag_Culled = 1;
  // Set by the owner of the copy (the editor's display filters).
  static constexpr uint8_t kFlag_Hidden = 2;

  cVector3f mvPosition{0, 0, 0};
  cCompressedQuaternion mRotation;
  // World radius of the copy's bounding sphere; drawn at radius / the detail mesh's radius.
  float mfRadius = 0;
  uint8_t mvColor[3] = {255, 255, 255};
  uint16_t mlDetailMesh = 0;
  uint8_t mlFlags = 0;
};

// One cell of the grid: its records in one contiguous array and the box around them.
class cDetailMeshCell {
 public:
  void AddInstance(const cDetailMeshInstance& aInstance);
  cDetailMeshInstance* GetInstance(int alIdx);
  int GetInstanceNum() const { return static_cast<int>(mvInstances.size()); }
  std::vector<cDetailMeshInstance>& GetInstances() { return mvInstances; }
  const cVector3f& GetMin() const { return mvMin; }
  const cVector3f& GetMax() const { return mvMax; }
  eCollision GetVisibility() const { return mVisibility; }
  void SetVisibility(eCollision aX) { mVisibility = aX; }
  void ClearInstances();

 private:
  // Nothing is visible before the first visibility update.
  eCollision mVisibility = eCollision_Outside;
  cVector3f mvMin{0, 0, 0};
  cVector3f mvMax{0, 0, 0};
  std::vector<cDetailMeshInstance> mvInstances;
};

// One sub-mesh of a detail mesh as a renderable; never in a renderable container, the render
// list reaches it through its detail mesh.
class cDetailSubMesh : public iRenderable {
 public:
  cDetailSubMesh(cSubMesh* apSubMesh, cDetailMesh* apDetailMesh);

  const tString& GetRenderName() const override { return msName; }
  cMaterial* GetMaterial() override;
  iVertexBuffer* GetVertexBuffer() override;
  int GetIndexStart() override;
  int GetIndexCount() override;
  cBoundingVolume* GetRenderBV() override { return &mBoundingVolume; }
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override {
    (void)apFrustum;
    return &m_mtxModel;
  }
  cVector3f GetWorldCenterPosition() override { return cVector3f(0, 0, 0); }
  eRenderableType GetRenderType() override { return eRenderableType_DetailMesh; }
  bool IsStatic() const override { return true; }
  int GetMatrixUpdateCount() override { return 0; }
  void AddCallback(iEntityCallback* apCallback) override { (void)apCallback; }
  void RemoveCallback(iEntityCallback* apCallback) override { (void)apCallback; }
  // Set by the render list each frame: every visible copy lies beyond the opaque fog.
  void SetBeyondFogFlag(bool abX) override { mbBeyondFog = abX; }
  bool GetBeyondFogFlag() override { return mbBeyondFog; }

  cSubMesh* GetSubMesh() const { return mpSubMesh; }
  cDetailMesh* GetDetailMesh() const { return mpDetailMesh; }

  // The render list's 1-based program index of the frame, scratch of its detail-mesh batches.
  int mlProgramIndex = 0;

 private:
  tString msName;
  cSubMesh* mpSubMesh;
  cDetailMesh* mpDetailMesh;
  cMatrixf m_mtxModel;
  cBoundingVolume mBoundingVolume;
  bool mbBeyondFog = false;
};

// A mesh shared by many copies. Holds one reference to the mesh, released through the mesh
// manager (when there is one) on deletion; owns its sub-mesh renderables.
class cDetailMesh {
 public:
  cDetailMesh(cMesh* apMesh, cMeshManager* apMeshManager);
  ~cDetailMesh();
  cDetailMesh(const cDetailMesh&) = delete;
  cDetailMesh& operator=(const cDetailMesh&) = delete;

  const tString& GetName() const { return msName; }
  cMesh* GetMesh() const { return mpMesh; }
  cDetailSubMesh* GetSubMesh(int alIdx) const;
  int GetSubMeshNum() const { return static_cast<int>(mvSubMeshes.size()); }
  const cBoundingVolume& GetBoundingVolume() const { return mBoundingVolume; }
  float GetRadius() const { return mfRadius; }
  int GetInstanceCount() const { return mlInstanceCount; }

 private:
  friend class cDetailMeshContainer;

  tString msName;
  cMesh* mpMesh;
  cMeshManager* mpMeshManager;
  std::vector<std::unique_ptr<cDetailSubMesh>> mvSubMeshes;
  cBoundingVolume mBoundingVolume;
  float mfRadius = 0;
  int mlInstanceCount = 0;
};

// Owned by its world, made with 8 cells per side. No locks: main thread only, and the cell
// states and flag bits are those of the last view classified.
class cDetailMeshContainer {
 public:
  cDetailMeshContainer(cGraphics* apGraphics, cMeshManager* apMeshManager, int alCellsPerSide);
  ~cDetailMeshContainer();
  cDetailMeshContainer(const cDetailMeshContainer&) = delete;
  cDetailMeshContainer& operator=(const cDetailMeshContainer&) = delete;

  // Null for a null mesh; a mesh already held gives its detail mesh and the caller's extra
  // reference is released.
  cDetailMesh* AddDetailMesh(cMesh* apMesh);
  void DestroyDetailMesh(cDetailMesh* apDetailMesh);
  int GetDetailMeshIndex(cDetailMesh* apDetailMesh) const;
  cDetailMesh* GetDetailMesh(int alIdx) const;
  int GetDetailMeshNum() const { return static_cast<int>(mvDetailMeshes.size()); }

  cDetailMeshCell* GetCell(int alIdx) const;
  int GetCellNum() const { return static_cast<int>(mvCells.size()); }
  int GetCellsPerSide() const { return mlCellsPerSide; }
  const cVector3f& GetAreaMin() const { return mvAreaMin; }
  const cVector3f& GetAreaMax() const { return mvAreaMax; }
  // The configured range, which also becomes the current one; the renderer narrows the current
  // range to what its fog leaves visible each frame.
  void SetMaxRange(float afX) { mfMaxRange = mfCurrentMaxRange = afX; }
  float GetMaxRange() const { return mfMaxRange; }
  void SetCurrentMaxRange(float afX) { mfCurrentMaxRange = afX; }
  float GetCurrentMaxRange() const { return mfCurrentMaxRange; }

  // False, storing nothing, for a detail mesh the container does not hold.
  bool AddInstance(cDetailMesh* apDetailMesh, const cDetailMeshInstance& aInstance, int* apCellIdx,
                   int* apInstanceIdx);
  // The cell's last record takes the removed index.
  bool RemoveInstance(int alInstanceIdx, int alCellIdx);
  void ClearInstances();

  void UpdateVisibility(cFrustum* apFrustum);
  // Appends; the pointers stay valid until the cells next change.
  void GetVisibleInstances(std::vector<cDetailMeshInstance*>& avInstances);

  // Re-grids over the copies' real extent when the overflow cell holds any (or when forced),
  // and always merges the vertex data of every detail mesh into shared buffers.
  void Compile(bool abForce);

 private:
  using tCellVec = std::vector<std::unique_ptr<cDetailMeshCell>>;
  void CreateCells(tCellVec& avCells) const;
  void Regrid();
  // Rewrites the sub-meshes of the mesh resources themselves: later users see the merged buffer.
  void MergeVertexBuffers();
  // -1 for a position outside the grid's columns or rows.
  int GridCellIndex(const cVector3f& avPos) const;
  int ClampedGridCellIndex(const cVector3f& avPos) const;

  cGraphics* mpGraphics;
  cMeshManager* mpMeshManager;
  std::vector<std::unique_ptr<cDetailMesh>> mvDetailMeshes;
  tCellVec mvCells;
  int mlCellsPerSide;
  cVector3f mvAreaMin{0, 0, 0};
  cVector3f mvAreaMax{0, 0, 0};
  float mfMaxRange = 10000000.0f;
  float mfCurrentMaxRange = 10000000.0f;
};

}  // namespace vyke
