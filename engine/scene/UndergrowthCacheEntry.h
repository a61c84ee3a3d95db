#pragma once

// The generated undergrowth of one cell of the terrain's undergrowth grid: per material that
// grows in the cell a batch of placed instances, turned into per-instance data for instanced
// drawing or into one baked vertex buffer. Placement is seeded from the cell and the candidate's
// index, so a cell regenerates the same undergrowth while its areas are unchanged. The terrain
// keeps a fixed pool of entries and reassigns them to cells. Main thread only.

#include <memory>
#include <vector>

#include "engine/system/MathTypes.h"

namespace vyke {

class cGenerate;
class cGraphics;
class cResources;
class cTerrain;
class cUndergrowthMaterial;
class iUndergrowthArea;
class iVertexBuffer;

// Candidate points per cell side are kept at or below this.
inline constexpr int kMaxUndergrowthDensityPoints = 256;
// Four-float entries per instance in the instance data.
inline constexpr int kUndergrowthInstanceDataEntries = 5;

struct cUndergrowthInstance {
  cVector3f mvPosition;
  cVector3f mvNormal;
  cVector3f mvSize;
  cColor mColor;
  // About the up axis, radians.
  float mfAngle = 0;
  // The cell of the material's texture atlas.
  int mlSubDivIndex = 0;
};

class cUndergrowthBatch {
 public:
  explicit cUndergrowthBatch(cUndergrowthMaterial* apMaterial);
  ~cUndergrowthBatch();
  cUndergrowthBatch(const cUndergrowthBatch&) = delete;
  cUndergrowthBatch& operator=(const cUndergrowthBatch&) = delete;

  cUndergrowthMaterial* mpMaterial;
  std::vector<cUndergrowthInstance> mvInstances;
  // Only in vertex-buffer mode.
  std::unique_ptr<iVertexBuffer> mpVertexBuffer;
  // Only in instance-data mode: per instance position; rotation quaternion; size; colour with a
  // random w; normal with the sub-division index as w.
  std::vector<cVector4f> mvInstanceData;
  cVector3f mvBoundsMin = cVector3f(1e8f, 1e8f, 1e8f);
  cVector3f mvBoundsMax = cVector3f(-1e8f, -1e8f, -1e8f);
  cVector3f mvCenter = cVector3f(0, 0, 0);
  float mfRadius = 0;
};

class cUndergrowthCacheEntry {
 public:
  cUndergrowthCacheEntry(cTerrain* apTerrain, cResources* apResources, cGraphics* apGraphics, cGenerate* apGenerate);
  ~cUndergrowthCacheEntry();
  cUndergrowthCacheEntry(const cUndergrowthCacheEntry&) = delete;
  cUndergrowthCacheEntry& operator=(const cUndergrowthCacheEntry&) = delete;

  // Rebuilds the batches of the entry's cell, with instance data or with baked vertex buffers.
  void Generate(bool abInstanceData);
  void ClearBatches();

  const std::vector<std::unique_ptr<cUndergrowthBatch>>& GetBatches() const { return mvBatches; }
  // The cell's rectangle on the ground plane: min x, min z, max x, max z.
  const cVector4f& GetWorldRect() const { return mvWorldRect; }

  int mlCellX = -1;
  int mlCellY = -1;
  int mlLastUse = -1;
  bool mbRegenerate = false;

 private:
  void AddAreaToDensity(const iUndergrowthArea* apArea, std::vector<float>& avDensity, const cVector2f& avCellMin,
                        const cVector2f& avCellSize, int alN) const;
  bool SetupInstance(cUndergrowthInstance& aInstance, float afX, float afZ, const cVector3f& avSize,
                     const cColor& aColor, float afAngle, int alSubDivIndex) const;
  void BuildBatchInstanceData(cUndergrowthBatch* apBatch) const;
  void BuildBatchVertexBuffer(cUndergrowthBatch* apBatch) const;

  cTerrain* mpTerrain;
  cResources* mpResources;
  cGraphics* mpGraphics;
  cGenerate* mpGenerate;
  cVector4f mvWorldRect = cVector4f(0, 0, 0, 0);
  std::vector<std::unique_ptr<cUndergrowthBatch>> mvBatches;
};

// The renderer-wide switch that makes the batch builders use a material's simplified copy; off by default.
extern bool gbUseSimplifiedUndergrowth;

}  // namespace vyke
