#include "engine/scene/Terrain.h"

namespace vyke {

cTerrain::cTerrain(int alGeometryPatchSize, int alTexturePatchSize, cResources* apResources, cGraphics* apGraphics,
                   cGenerate* apGenerate)
    : mlGeometryPatchSize(alGeometryPatchSize), mpResources(apResources), mpGraphics(apGraphics), mpGenerate(apGenerate) {
  SetTexturePatchSize(alTexturePatchSize);
}

bool cTerrain::SetTexturePatchSize(int alSize) {
  if (!IsPowerOfTwo(alSize)) return false;
  mlTexturePatchSize = alSize;
  return true;
}

}  // namespace vyke
