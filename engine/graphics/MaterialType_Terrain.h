#pragma once

// cMaterialType_Terrain ("terrain"): the type of terrain layer materials. It gives them a name,
// their texture slots and a variables object so their files load like any other; the terrain
// draws its layers with its own programs, so the type has none. cMaterialType_Terrain_Vars is
// the variables object of this type and of the terrain-decal type. Owned by the graphics module.

#include "engine/graphics/MaterialType.h"

namespace vyke {

class cMaterialType_Terrain_Vars : public iMaterialVars {
 public:
  // Kept for the terrain; no material code reads them.
  float mfValue = 0.05f;
  uint32_t mlValue = 0;
};

class cMaterialType_Terrain : public iMaterialType {
 public:
  cMaterialType_Terrain(cGraphics* apGraphics, cResources* apResources);

  bool SetupInstancedDrawData(eMaterialRenderMode, void*, iRenderable*, cMaterial*, iGpuProgram*, int, iRenderer*,
                              bool) override {
    return true;
  }
  iMaterialVars* CreateSpecificVariables() override { return new cMaterialType_Terrain_Vars(); }
  // The terrain reads no material variable: loading only makes sure the object exists, once.
  void LoadVariables(cMaterial* apMaterial, cResourceVarsObject* apVars) override;

  // Shared with the terrain-decal type.
  static const eMaterialTexture kUsedTextures[5];
  static void EnsureVars(cMaterial* apMaterial);
};

}  // namespace vyke
