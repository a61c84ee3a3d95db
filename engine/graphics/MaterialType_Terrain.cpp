/*
 * Lists the five texture slots of terrain materials and gives a material its variables object when
 * it has none; the terrain-decal type uses both.
 */
#include "engine/graphics/MaterialType_Terrain.h"

#include "engine/graphics/Material.h"

namespace vyke {

const eMaterialTexture cMaterialType_Terrain::kUsedTextures[5] = {
    eMaterialTexture_Diffuse, eMaterialTexture_NMap, eMaterialTexture_Specular, eMaterialTexture_Alpha,
    eMaterialTexture_Height};

void cMaterialType_Terrain::EnsureVars(cMaterial* apMaterial) {
  // A material that already has variables keeps them, so a repeated load replaces nothing.
  if (apMaterial && apMaterial->GetVars() == nullptr) apMaterial->SetVars(new cMaterialType_Terrain_Vars());
}

cMaterialType_Terrain::cMaterialType_Terrain(cGraphics* apGraphics, cResources* apResources)
    : iMaterialType(apGraphics, apResources) {
  for (eMaterialTexture slot : kUsedTextures) AddUsedTexture(slot);
}

void cMaterialType_Terrain::LoadVariables(cMaterial* apMaterial, cResourceVarsObject*) { EnsureVars(apMaterial); }

}  // namespace vyke
