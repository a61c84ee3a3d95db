#pragma once

// The per-frame choices of the deferred renderer's undergrowth: the grid cells near the camera,
// the force fields that bend the plants, the program variant of a material, the runs of one
// material among the visible batches, and the 420-byte uniform block the undergrowth programs
// read. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/system/MathTypes.h"

namespace vyke {

class cForceField;
class cFrustum;
class cTerrain;
class cUndergrowthBatch;
class cUndergrowthMaterial;
class iGpuBufferObject;
class iGpuProgram;
class iTexture;

inline constexpr int kUndergrowthUniformBlockSize = 420;
inline constexpr int kMaxUndergrowthForceFields = 4;

// Flags of the "Undergrowth" program set.
enum : uint32_t {
  kUndergrowthFlag_UseWind = 1,
  kUndergrowthFlag_UseSingleForceField = 2,
  kUndergrowthFlag_UseFourForceFields = 4,
  kUndergrowthFlag_UseTextureBuffer = 8,
};

struct cUndergrowthDrawRecord {
  iGpuBufferObject* mpUniformBuffer = nullptr;
  int mlUniformOffset = 0;
  int mlUniformSize = kUndergrowthUniformBlockSize;
  iGpuProgram* mpProgram = nullptr;
  iTexture* mpDiffuseTexture = nullptr;
  int mlFirstIndex = 0;
  int mlIndexCount = 0;
  int mlInstanceCount = 0;
  // Not read by the pass: the material and where its instances start in the instance array.
  cUndergrowthMaterial* mpMaterial = nullptr;
  int mlFirstEntry = 0;
};

// A run of consecutive batches of one material.
struct cUndergrowthBatchRun {
  cUndergrowthMaterial* mpMaterial = nullptr;
  int mlFirst = 0;
  int mlCount = 0;
};

// The cells within the fade range of the camera (x and z of avCamera), rows outer: those of the
// square of half side fade end * sqrt 2 whose centre is at most |grid / 2| + fade end away.
void CollectUndergrowthCells(cTerrain* apTerrain, const cVector3f& avCamera, std::vector<cVector2l>& avCells);

// Whether a batch is drawn: inside the frustum, its centre at most |grid / 2| + fade end from the
// camera, and not wholly beyond both the fade start and the fade end.
bool IsUndergrowthBatchVisible(const cUndergrowthBatch& aBatch, const cFrustum* apFrustum, float afFadeStart,
                               float afFadeEnd, float afGridSize);

// The visible batches of the cells' entries (frustum, distance, fade spheres), in cell order.
// Batches without instances are left out. Cells without an entry are warned about.
void CollectVisibleUndergrowthBatches(cTerrain* apTerrain, const std::vector<cVector2l>& avCells,
                                      const cFrustum* apFrustum, int alStamp,
                                      std::vector<cUndergrowthBatch*>& avBatches);

// Sorts the batches by material and splits them into runs of one material.
void SplitUndergrowthBatchRuns(std::vector<cUndergrowthBatch*>& avBatches, std::vector<cUndergrowthBatchRun>& avRuns);

// The fields whose boxes reach into the sphere (avCamera, afFadeEnd), largest radius first, at
// most four; returns how many were kept.
int SelectUndergrowthForceFields(const std::vector<cForceField*>& avCandidates, const cVector3f& avCamera,
                                 float afFadeEnd, cForceField* apKept[kMaxUndergrowthForceFields]);

uint32_t GetUndergrowthProgramFlags(const cUndergrowthMaterial* apMaterial, int alForceFieldNum);

// The frame's part of the block: matrices, fade values and the kept force fields; returns the
// force vector F.
cVector4f FillUndergrowthFrameBlock(unsigned char* apBlock, const cFrustum* apFrustum, const cTerrain* apTerrain,
                                    float afRunningTime, cForceField* const* apFields, int alFieldNum);
// The material's part: wind (when active), the force vector, max force, sub-divisions, first entry.
void FillUndergrowthMaterialBlock(unsigned char* apBlock, const cUndergrowthMaterial* apMaterial,
                                  const cTerrain* apTerrain, const cVector4f& avForce, int alFieldNum,
                                  int alFirstEntry);

// The size of a simplified copy's picture for quad radius afRadius and mesh height afHeight: the
// longer side 512, the other divided by the power of two nearest to the ratio.
cVector2l GetSimplifiedUndergrowthTextureSize(float afRadius, float afHeight);

}  // namespace vyke
