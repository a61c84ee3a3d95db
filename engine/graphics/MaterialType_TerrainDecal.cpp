/*
 * Builds the terrain-decal type entirely from pieces of the terrain type: its slot list, its
 * variables class and its EnsureVars.
 */
#include "engine/graphics/MaterialType_TerrainDecal.h"

#include "engine/graphics/MaterialType_Terrain.h"

namespace vyke {

cMaterialType_TerrainDecal::cMaterialType_TerrainDecal(cGraphics* apGraphics, cResources* apResources)
    : iMaterialType(apGraphics, apResources) {
  // A slot added to the terrain list reaches decals too.
  for (eMaterialTexture slot : cMaterialType_Terrain::kUsedTextures) AddUsedTexture(slot);
}

iMaterialVars* cMaterialType_TerrainDecal::CreateSpecificVariables() { return new cMaterialType_Terrain_Vars(); }

void cMaterialType_TerrainDecal::LoadVariables(cMaterial* apMaterial, cResourceVarsObject*) {
  cMaterialType_Terrain::EnsureVars(apMaterial);
}

}  // namespace vyke
