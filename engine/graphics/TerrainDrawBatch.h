#pragma once

// How the deferred renderer batches the terrain's visible patches: runs of patches that share a
// fog flag and an index range become one instanced draw each, and every patch writes its
// four-float instance entries (texture offset and scale, position and size, and in
// texture-array mode the array layers and rectangles of its tiles).

#include <vector>

#include "engine/scene/TerrainPatch.h"

namespace vyke {

class cFrustum;
class cTerrain;
class iGpuBufferObject;

// One instanced draw of the shared patch mesh.
struct cTerrainDrawRecord {
  cTerrainIndexRange mIndexRange;
  iGpuBufferObject* mpUniformBuffer = nullptr;
  int mlUniformOffset = 0;
  int mlUniformSize = 0;
  int mlInstanceNum = 0;
  // The frame instance-array entry of the first patch.
  int mlFirstEntry = 0;
};

// Patches mlFirst .. mlFirst + mlCount − 1 of the sorted visible list.
struct cTerrainPatchRun {
  int mlFirst = 0;
  int mlCount = 0;
  bool mbInFog = false;
  cTerrainIndexRange mIndexRange;
};

// The size of the uniform block every terrain draw binds.
inline constexpr int kTerrainUniformBlockSize = 608;

// What the uniform block needs of the frame beyond the terrain and the drawing frustum.
struct cTerrainUniformFrame {
  // The frame's camera frustum's far plane and field of view (radians), also in shadow passes.
  float mfCameraFarPlane = 1;
  float mfCameraFov = 1;
  float mfScreenHeight = 0;
  // The texture caches' border divisor.
  float mfBorderDiv = 1;
};

// Writes "cTerrainVertexArguments" (kTerrainUniformBlockSize bytes, matrices column by column)
// for drawing with apFrustum seen from avCameraPos; the bytes the layout leaves free are not
// touched.
void FillTerrainUniformBlock(unsigned char* apBlock, const cTerrain* apTerrain, const cFrustum* apFrustum,
                             const cVector3f& avCameraPos, const cTerrainUniformFrame& aFrame);

// Splits the terrain's visible list, sorted for drawing, into runs; the first patch whose
// render-pass flag is set ends the list (it and those after it are drawn elsewhere).
void SplitTerrainPatchRuns(const cTerrain* apTerrain, std::vector<cTerrainPatchRun>& avRuns);

// Entries one patch takes: 2 for depth-only batches and in per-slot mode, 7 for colour passes
// in texture-array mode, 2 more with tessellation.
int GetTerrainPatchInstanceEntryNum(bool abDepthOnly, bool abTextureArray, bool abTessellation);

// Writes the patch's entries (4 floats each) from apEntries on; returns how many it wrote.
// afArrayWidth is the texture array's width, by which the tile rectangles are divided.
int FillTerrainPatchInstance(const cTerrainPatch* apPatch, float* apEntries, bool abDepthOnly, bool abTextureArray,
                             bool abTessellation, float afArrayWidth);

}  // namespace vyke
