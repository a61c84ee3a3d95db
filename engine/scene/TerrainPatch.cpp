#include "engine/scene/TerrainPatch.h"

namespace vyke {

cTerrainPatch::cTerrainPatch() { mBoundingVolume.SetLocalMinMax(cVector3f(0, 0, 0), cVector3f(1, 1, 1)); }

}  // namespace vyke
