#pragma once

// The decals a terrain texture tile is drawn with: those listed in the decal-grid cells under
// the tile's node, each once, in an order that keeps decals sharing textures (and, for the
// detail-amount tiles, amounts) together, cut into the batches one draw each covers.

#include <vector>

#include "engine/system/MathTypes.h"

namespace vyke {

class cTerrain;
class cTerrainDecal;
class cTerrainTextureNode;
class iTexture;

struct cTerrainTileDecalBatch {
  // The material texture of the tile's kind (none for detail amounts) and the Alpha texture,
  // null when the material has none (the renderer's default stands in).
  iTexture* mpKindTexture = nullptr;
  iTexture* mpAlphaTexture = nullptr;
  cVector3f mvDetailAmount = cVector3f(0, 0, 0);
  std::vector<cTerrainDecal*> mvDecals;
};

// Strict order for a tile of kind alKind: kind texture, Alpha texture (by identity), detail
// amount x, y, z, then the decal itself.
bool CompareTerrainDecalsForTile(const cTerrainDecal* apA, const cTerrainDecal* apB, int alKind);

// The batches of the tile of kind alKind (0 diffuse, 1 normal map, 2 specular, 3 detail amount,
// 4 height) of apNode. Detail-amount tiles take only decals that use detail amounts, and split
// a batch where an amount differs by more than 0.001; height tiles take none.
void GatherTerrainTileDecals(const cTerrain* apTerrain, const cTerrainTextureNode* apNode, int alKind,
                             std::vector<cTerrainTileDecalBatch>& avBatches);

}  // namespace vyke
