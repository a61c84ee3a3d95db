/*
 * Turns the decal grid under one terrain node into draw batches for one kind of tile texture.
 * GatherTerrainTileDecals collects the decals that have a texture for the kind, sorts them with
 * CompareTerrainDecalsForTile, drops repeats and then cuts the sorted list wherever a texture or
 * detail amount changes. Both the removal of repeats and the cutting look only at neighbours, so
 * they depend on the sort coming first. The batches hold plain pointers to decals and textures and
 * own neither.
 */
#include "engine/graphics/TerrainTileDecals.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/graphics/Material.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/TerrainDecal.h"

namespace vyke {

namespace {

constexpr int kDetailAmountKind = 3;
constexpr int kHeightKind = 4;
constexpr float kDetailAmountTolerance = 0.001f;

// The material texture unit of each kind; detail amounts look at the Diffuse unit.
eMaterialTexture KindTextureUnit(int alKind) {
  switch (alKind) {
    case 1:
      return eMaterialTexture_NMap;
    case 2:
      return eMaterialTexture_Specular;
    case kHeightKind:
      return eMaterialTexture_Height;
    default:
      return eMaterialTexture_Diffuse;
  }
}

// A decal without a material answers null like one whose material lacks the texture, so the
// gathering skips both alike.
iTexture* KindTexture(const cTerrainDecal* apDecal, int alKind) {
  return apDecal->GetMaterial() ? apDecal->GetMaterial()->GetTexture(KindTextureUnit(alKind)) : nullptr;
}

iTexture* AlphaTexture(const cTerrainDecal* apDecal) {
  return apDecal->GetMaterial() ? apDecal->GetMaterial()->GetTexture(eMaterialTexture_Alpha) : nullptr;
}

bool DetailAmountsClose(const cVector3f& avA, const cVector3f& avB) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(avA[i] - avB[i]) > kDetailAmountTolerance) return false;
  return true;
}

}  // namespace

bool CompareTerrainDecalsForTile(const cTerrainDecal* apA, const cTerrainDecal* apB, int alKind) {
  // std::less gives a total order even for pointers to unrelated objects, which the built-in <
  // does not promise.
  const std::less<const void*> identity;
  const iTexture* pKindA = KindTexture(apA, alKind);
  const iTexture* pKindB = KindTexture(apB, alKind);
  if (pKindA != pKindB) return identity(pKindA, pKindB);
  const iTexture* pAlphaA = AlphaTexture(apA);
  const iTexture* pAlphaB = AlphaTexture(apB);
  if (pAlphaA != pAlphaB) return identity(pAlphaA, pAlphaB);
  // Amounts are compared exactly here, not with the tolerance: "close enough" is not transitive,
  // and std::sort needs an order that is.
  for (int i = 0; i < 3; ++i)
    if (apA->mvDetailAmount[i] != apB->mvDetailAmount[i]) return apA->mvDetailAmount[i] < apB->mvDetailAmount[i];
  // With this last tie-break two entries are equivalent only when they are the same decal, which
  // puts repeats side by side for std::unique.
  return identity(apA, apB);
}

void GatherTerrainTileDecals(const cTerrain* apTerrain, const cTerrainTextureNode* apNode, int alKind,
                             std::vector<cTerrainTileDecalBatch>& avBatches) {
  avBatches.clear();
  if (!apTerrain || !apNode || alKind == kHeightKind) return;
  std::vector<cTerrainDecal*> vDecals;
  for (int y = apNode->mlGridPosY; y < apNode->mlGridPosY + apNode->mlGridSize; ++y)
    for (int x = apNode->mlGridPosX; x < apNode->mlGridPosX + apNode->mlGridSize; ++x) {
      // A decal may be listed in several cells, so the same pointer can be collected more than
      // once.
      const std::vector<cTerrainDecal*>* pCell = apTerrain->GetDecalGridCell(cVector2l(x, y));
      if (!pCell) continue;
      for (cTerrainDecal* pDecal : *pCell) {
        if (alKind == kDetailAmountKind && !pDecal->mbUseDetailAmount) continue;
        if (!KindTexture(pDecal, alKind)) continue;
        vDecals.push_back(pDecal);
      }
    }
  std::sort(vDecals.begin(), vDecals.end(),
            [alKind](const cTerrainDecal* a, const cTerrainDecal* b) { return CompareTerrainDecalsForTile(a, b, alKind); });
  vDecals.erase(std::unique(vDecals.begin(), vDecals.end()), vDecals.end());

  for (cTerrainDecal* pDecal : vDecals) {
    iTexture* pKind = alKind == kDetailAmountKind ? nullptr : KindTexture(pDecal, alKind);
    iTexture* pAlpha = AlphaTexture(pDecal);
    // The comparison is with the first decal of the batch, not the previous one, so small steps
    // cannot add up. Amounts 0.5, 0.5008 and 0.5016 give a batch of two and then a new one, as
    // 0.5016 is 0.0016 from 0.5.
    const bool bSameBatch = !avBatches.empty() && avBatches.back().mpKindTexture == pKind &&
                            avBatches.back().mpAlphaTexture == pAlpha &&
                            (alKind != kDetailAmountKind || DetailAmountsClose(avBatches.back().mvDetailAmount,
                                                                               pDecal->mvDetailAmount));
    if (!bSameBatch) avBatches.push_back({pKind, pAlpha, pDecal->mvDetailAmount, {}});
    avBatches.back().mvDecals.push_back(pDecal);
  }
}

}  // namespace vyke
