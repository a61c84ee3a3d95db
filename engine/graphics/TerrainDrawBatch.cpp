/*
 * Prepares the terrain's visible patches for instanced drawing: it cuts their list into runs,
 * fills the uniform block the draws bind and packs the per-patch instance entries.
 * GetTerrainPatchInstanceEntryNum tells how much room a patch takes and FillTerrainPatchInstance
 * writes that many entries, so both must be called with the same flags. FillTerrainUniformBlock
 * writes at fixed byte offsets, which have to stay in step with the layout the shader programs
 * read. Nothing is kept between calls; the results depend on the terrain's visible list and the
 * tile records in its patches at that moment.
 */
#include "engine/graphics/TerrainDrawBatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/scene/Terrain.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// Copies bytes, so apBlock needs no float alignment. The caller keeps alOffset plus four bytes per
// value inside the block.
void WriteFloats(unsigned char* apBlock, int alOffset, std::initializer_list<float> alValues) {
  std::memcpy(apBlock + alOffset, alValues.begin(), alValues.size() * sizeof(float));
}

// Column by column, as the programs read them.
void WriteMatrix(unsigned char* apBlock, int alOffset, const cMatrixf& a_mtx) {
  float vValues[16];
  // Element m[r][c] goes to index c * 4 + r, so m[0][3] lands at 12 and m[3][0] at 3.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) vValues[c * 4 + r] = a_mtx.m[r][c];
  std::memcpy(apBlock + alOffset, vValues, sizeof(vValues));
}

}  // namespace

void FillTerrainUniformBlock(unsigned char* apBlock, const cTerrain* apTerrain, const cFrustum* apFrustum,
                             const cVector3f& avCameraPos, const cTerrainUniformFrame& aFrame) {
  const cMatrixf& mtxProj = apFrustum->GetProjectionMatrix();
  const cMatrixf& mtxView = apFrustum->GetViewMatrix();
  const cMatrixf mtxViewProj = cMath::MatrixMul(mtxProj, mtxView);
  WriteMatrix(apBlock, 0, mtxViewProj);
  WriteMatrix(apBlock, 64, mtxProj);
  WriteMatrix(apBlock, 128, mtxView);
  WriteMatrix(apBlock, 192, cMath::MatrixInverse(mtxViewProj));
  WriteMatrix(apBlock, 256, cMath::MatrixInverse(mtxProj));
  WriteMatrix(apBlock, 320, cMath::MatrixInverse(mtxView));
  const float fFar = apFrustum->GetFarPlane();
  const float fNear = apFrustum->GetNearPlane();
  WriteFloats(apBlock, 384, {fFar, fNear, fNear / fFar, 1 / fFar});

  const cTerrainGeometryNode* pRoot = apTerrain->GetGeometryRoot();
  // The camera's height is written relative to the root node's height range: 0 while inside it,
  // otherwise the signed distance to the nearer end. With a range of 0 to 50, a camera at 80 gives
  // 30 and one at -5 gives -5. The inner max keeps the upper bound from falling below the lower
  // one, which std::clamp requires.
  const float fClampedY = std::clamp(avCameraPos.y, pRoot->mvMin.y, std::max(pRoot->mvMin.y, pRoot->mvMax.y));
  const float fPatchWorld = static_cast<float>(apTerrain->GetGeometryPatchSize()) * apTerrain->GetUnitSize();
  WriteFloats(apBlock, 416, {avCameraPos.x, avCameraPos.y - fClampedY, avCameraPos.z, fPatchWorld > 0 ? 1 / fPatchWorld : 0});
  WriteFloats(apBlock, 448, {apTerrain->GetDetailTextureScale(0), apTerrain->GetDetailTextureScale(1),
                             apTerrain->GetDetailTextureScale(2), apTerrain->GetMaterialSpecularPower()});
  WriteMatrix(apBlock, 464, mtxView);

  const cTerrainPatch* pFirst = apTerrain->GetVisiblePatchNum() > 0 ? apTerrain->GetVisiblePatch(0) : nullptr;
  // One block serves all the draws, so the edge value and height factor come from the first
  // visible patch; an empty list writes zeros.
  const float fEdge = pFirst ? pFirst->mfTexelEdgeValue : 0.0f;
  const float fHeightFactor = pFirst ? pFirst->mfHeightFactor : 0.0f;
  WriteFloats(apBlock, 528, {apTerrain->GetMaxHeight(), fEdge, fHeightFactor});
  WriteFloats(apBlock, 544, {apTerrain->GetMaxHeight(), fEdge, fHeightFactor});
  WriteFloats(apBlock, 560, {apTerrain->mfCliffTextureSize, apTerrain->mfCliffFadeAngleMul,
                             apTerrain->GetCliffTextureNMap() ? 0.75f : 0.0f});
  const float fCameraFar = aFrame.mfCameraFarPlane;
  WriteFloats(apBlock, 576, {apTerrain->mfDetailFadeStart / fCameraFar,
                             (apTerrain->mfDetailFadeEnd - apTerrain->mfDetailFadeStart) / fCameraFar});
  const float fInvBound = apTerrain->mfInvDisplacementBound;
  WriteFloats(apBlock, 584, {1 - 2 / aFrame.mfBorderDiv, fInvBound > 0 ? 1 / fInvBound : 0.0f,
                             aFrame.mfScreenHeight * std::tan(aFrame.mfCameraFov / 2) / 64, 16});
}

void SplitTerrainPatchRuns(const cTerrain* apTerrain, std::vector<cTerrainPatchRun>& avRuns) {
  avRuns.clear();
  if (!apTerrain) return;
  for (int i = 0; i < apTerrain->GetVisiblePatchNum(); ++i) {
    cTerrainPatch* pPatch = apTerrain->GetVisiblePatch(i);
    if (pPatch->mlRenderPassFlag != 0) break;
    const bool bFog = pPatch->GetBeyondFogFlag();
    // Instances of one draw must be neighbours in the list, so a run ends as soon as the fog flag
    // or first index changes. Patches with (fog, first index) of (no, 0), (no, 0), (no, 96), (yes,
    // 96) give runs of 2, 1 and 1. Only the first index is compared, so it has to identify the
    // whole range.
    if (avRuns.empty() || avRuns.back().mbInFog != bFog ||
        avRuns.back().mIndexRange.mlFirstIndex != pPatch->mIndexRange.mlFirstIndex) {
      avRuns.push_back({i, 0, bFog, pPatch->mIndexRange});
    }
    ++avRuns.back().mlCount;
  }
}

int GetTerrainPatchInstanceEntryNum(bool abDepthOnly, bool abTextureArray, bool abTessellation) {
  // The 7 are the two common entries, one of four array layers and four tile rectangles.
  // Tessellation adds the height tile's rectangle and layer, giving 4 or 9 in total.
  const int lBase = !abDepthOnly && abTextureArray ? 7 : 2;
  return abTessellation ? lBase + 2 : lBase;
}

int FillTerrainPatchInstance(const cTerrainPatch* apPatch, float* apEntries, bool abDepthOnly, bool abTextureArray,
                             bool abTessellation, float afArrayWidth) {
  float* p = apEntries;
  auto Put = [&p](float a, float b, float c, float d) {
    p[0] = a;
    p[1] = b;
    p[2] = c;
    p[3] = d;
    p += 4;
  };
  Put(apPatch->mvTextureOffset.x, apPatch->mvTextureOffset.y, apPatch->mvTextureScale.x, apPatch->mvTextureScale.y);
  const cVector4f& vPos = apPatch->mvPositionAndSize;
  Put(vPos.x, vPos.y, vPos.z, vPos.w);
  const float fInvWidth = afArrayWidth > 0 ? 1.0f / afArrayWidth : 0.0f;
  // A rectangle is size first, then position, as fractions of the array's width: a 512 tile at
  // column 1024, row 0 of a 2048 array becomes 0.25, 0.25, 0.5, 0. A width of 0 gives zeros
  // instead of a division by zero.
  auto Rect = [&](size_t k) {
    Put(static_cast<float>(apPatch->mvCacheSizes[k].x) * fInvWidth, static_cast<float>(apPatch->mvCacheSizes[k].y) * fInvWidth,
        static_cast<float>(apPatch->mvCachePositions[k].x) * fInvWidth,
        static_cast<float>(apPatch->mvCachePositions[k].y) * fInvWidth);
  };
  if (!abDepthOnly && abTextureArray) {
    Put(static_cast<float>(apPatch->mvCachePositions[0].z), static_cast<float>(apPatch->mvCachePositions[1].z),
        static_cast<float>(apPatch->mvCachePositions[2].z), static_cast<float>(apPatch->mvCachePositions[3].z));
    for (size_t k = 0; k < 4; ++k) Rect(k);
  }
  if (abTessellation) {
    Rect(4);
    const float fLayer = static_cast<float>(apPatch->mvCachePositions[4].z);
    Put(fLayer, fLayer, fLayer, fLayer);
  }
  return static_cast<int>((p - apEntries) / 4);
}

}  // namespace vyke
