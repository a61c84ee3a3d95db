/*
 * Ties an engine undergrowth material to its editor terrain; on destruction the engine terrain is
 * asked to destroy it, and nothing happens when either is null.
 */
#include "editor/map/EdTerrainUndergrowthMaterial.h"

#include "editor/map/EdTerrain.h"
#include "engine/scene/Terrain.h"

namespace vyke {

cEdTerrainUndergrowthMaterial::cEdTerrainUndergrowthMaterial(cEdTerrain* apTerrain) : mpEdTerrain(apTerrain) {}

cEdTerrainUndergrowthMaterial::~cEdTerrainUndergrowthMaterial() {
  cTerrain* pTerrain = mpEdTerrain->GetEngineTerrain();
  if (pTerrain && mpEngineMaterial) pTerrain->DestroyUndergrowthMaterial(mpEngineMaterial);
}

}  // namespace vyke
