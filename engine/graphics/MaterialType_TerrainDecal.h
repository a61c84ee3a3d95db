#pragma once

// cMaterialType_TerrainDecal ("terraindecal"): the type of terrain decal materials; like the
// terrain type it only names them, lists their slots and gives them a variables object, and the
// terrain draws them with its own programs. Owned by the graphics module.

#include "engine/graphics/MaterialType.h"

namespace vyke {

class cMaterialType_TerrainDecal : public iMaterialType {
 public:
  cMaterialType_TerrainDecal(cGraphics* apGraphics, cResources* apResources);

  bool SetupInstancedDrawData(eMaterialRenderMode, void*, iRenderable*, cMaterial*, iGpuProgram*, int, iRenderer*,
                              bool) override {
    return true;
  }
  iMaterialVars* CreateSpecificVariables() override;
  void LoadVariables(cMaterial* apMaterial, cResourceVarsObject* apVars) override;
};

}  // namespace vyke
