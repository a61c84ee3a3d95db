#include "engine/graphics/TerrainDrawBatch.h"

#include "engine/scene/Terrain.h"

namespace vyke {

void SplitTerrainPatchRuns(const cTerrain* apTerrain, std::vector<cTerrainPatchRun>& avRuns) {
  avRuns.clear();
  if (!apTerrain) return;
  for (int i = 0; i < apTerrain->GetVisiblePatchNum(); ++i) {
    cTerrainPatch* pPatch = apTerrain->GetVisiblePatch(i);
    if (pPatch->mlRenderPassFlag != 0) break;
    const bool bFog = pPatch->GetBeyondFogFlag();
    if (avRuns.empty() || avRuns.back().mbInFog != bFog ||
        avRuns.back().mIndexRange.mlFirstIndex != pPatch->mIndexRange.mlFirstIndex) {
      avRuns.push_back({i, 0, bFog, pPatch->mIndexRange});
    }
    ++avRuns.back().mlCount;
  }
}

int GetTerrainPatchInstanceEntryNum(bool abDepthOnly, bool abTextureArray, bool abTessellation) {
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
