#pragma once

// cTerrainPatch: what the renderer draws for one geometry node chosen in a frame: the terrain's
// shared unit patch mesh scaled onto the node, the index range stitching its edges to coarser
// neighbours, and the texture tile it samples. Pooled and owned by the terrain.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/graphics/Renderable.h"
#include "engine/scene/TerrainQuadTreeNode.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class iTexture;

struct cTerrainIndexRange {
  int mlFirstIndex = 0;
  int mlIndexCount = 0;
};

class cTerrainPatch : public iRenderable {
 public:
  cTerrainPatch();
  ~cTerrainPatch() override = default;

  const tString& GetRenderName() const override { return msName; }
  cMaterial* GetMaterial() override { return nullptr; }
  iVertexBuffer* GetVertexBuffer() override { return mpVertexBuffer; }
  // Null only when the memory manager had no memory for it (the terrain then drops the patch).
  cBoundingVolume* GetRenderBV() override { return mpBoundingVolume.get(); }
  cMatrixf* GetModelMatrix(cFrustum*) override { return &m_mtxModel; }
  cVector3f GetWorldCenterPosition() override { return cVector3f(0, 0, 0); }
  eRenderableType GetRenderType() override { return eRenderableType_TerrainPatch; }
  bool IsStatic() const override { return true; }
  bool IsOccluder() override { return true; }
  void SetBeyondFogFlag(bool abX) override { mbInFog = abX; }
  bool GetBeyondFogFlag() override { return mbInFog; }
  int GetMatrixUpdateCount() override { return 0; }
  // A patch has no bones.
  int GetBoneTransformCount() override { return -1; }

  iVertexBuffer* mpVertexBuffer = nullptr;
  cMatrixf m_mtxModel = cMatrixf_Identity;
  // (box min x, 0, box min z, world side).
  cVector4f mvPositionAndSize = cVector4f(0, 0, 0, 0);

  // Filled by the texture cache, one of each per kind of generated texture.
  std::array<iTexture*, kTerrainTextureKindNum> mvCacheTextures{};
  std::array<cVector3l, kTerrainTextureKindNum> mvCachePositions{};
  std::array<cVector2l, kTerrainTextureKindNum> mvCacheSizes{};

  cTerrainGeometryNode* mpGeometryNode = nullptr;
  cTerrainTextureNode* mpTextureNode = nullptr;
  cVector2f mvTextureOffset = cVector2f(0, 0);
  cVector2f mvTextureScale = cVector2f(1, 1);
  float mfTexelEdgeValue = 0;
  float mfHeightFactor = 0;
  eCollision mFrustumState = eCollision_Inside;
  float mfSqrDistance = 0;
  int mlLevel = 0;
  unsigned char mlRenderPassFlag = 0;
  cTerrainIndexRange mIndexRange;

 private:
  // The bounding volume comes from the memory manager's general pool (type 0, slot 1), apart
  // from the patch's own pool.
  struct cBoundingVolumeDeleter {
    void operator()(cBoundingVolume* apVolume) const;
  };
  tString msName = "TerrainPatch";
  std::unique_ptr<cBoundingVolume, cBoundingVolumeDeleter> mpBoundingVolume;
  bool mbInFog = false;
};

}  // namespace vyke
