/*
 * Gives the engine material back through the editor terrain, which must therefore outlive the
 * record; without an engine terrain or material nothing is destroyed.
 */
#include "editor/terrain/EdTerrainUndergrowthMaterial.h"

#include "editor/terrain/EdTerrain.h"
#include "engine/scene/Terrain.h"

namespace vyke {

cEdTerrainUndergrowthMaterial::cEdTerrainUndergrowthMaterial(cEdTerrain* apTerrain) : mpEdTerrain(apTerrain) {}

cEdTerrainUndergrowthMaterial::~cEdTerrainUndergrowthMaterial() {
  cTerrain* pTerrain = mpEdTerrain->GetEngineTerrain();
  if (pTerrain && mpEngineMaterial) pTerrain->DestroyUndergrowthMaterial(mpEngineMaterial);
}

}  // namespace vyke
