#include "engine/graphics/MaterialType_Terrain.h"

#include <gtest/gtest.h>

#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType_TerrainDecal.h"
#include "engine/resources/ResourceVarsObject.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

// The terrain and its decals draw with their own programs: the types only name the materials.
TEST(TerrainMaterialTypeTest, TerrainMaterialsHaveNoProgramsAndNoUnitTextures) {
  cMaterialType_Terrain terrain(nullptr, nullptr);
  cMaterialType_TerrainDecal decal(nullptr, nullptr);
  cTestTexture tex;
  for (iMaterialType* pType : {static_cast<iMaterialType*>(&terrain), static_cast<iMaterialType*>(&decal)}) {
    ASSERT_EQ(pType->GetUsedTextures().size(), 5u);
    EXPECT_EQ(pType->GetUsedTextures()[3], eMaterialTexture_Alpha);
    EXPECT_TRUE(pType->GetVarDecls().empty());
    cMaterial material("layer.mat", u"", nullptr, nullptr, pType);
    material.SetAutoDestroyTextures(false);
    for (eMaterialTexture slot : pType->GetUsedTextures()) material.SetTexture(slot, &tex);
    material.Compile();
    for (int lMode = 0; lMode < kMaterialRenderModeNum; ++lMode) {
      const auto mode = static_cast<eMaterialRenderMode>(lMode);
      EXPECT_EQ(material.GetProgram(mode), nullptr);
      EXPECT_EQ(material.GetVariantFlags(mode), 0u);
      for (int lUnit = 0; lUnit < kMaterialTextureUnitNum; ++lUnit) EXPECT_EQ(material.GetTextureInUnit(mode, lUnit), nullptr);
    }
    EXPECT_TRUE(pType->SetupInstancedDrawData(eMaterialRenderMode_Diffuse, nullptr, nullptr, &material, nullptr, 0,
                                              nullptr, false));
    EXPECT_EQ(pType->GetFrameSpecificDataSize(eMaterialRenderMode_Diffuse), 0);
  }
}

TEST(TerrainMaterialTypeTest, LoadingKeepsTheVariablesObjectItMadeOnce) {
  cMaterialType_TerrainDecal decal(nullptr, nullptr);
  cMaterial material("decal.mat", u"", nullptr, nullptr, &decal);
  iMaterialVars* pFirst = material.GetVars();
  ASSERT_NE(dynamic_cast<cMaterialType_Terrain_Vars*>(pFirst), nullptr);
  EXPECT_FLOAT_EQ(static_cast<cMaterialType_Terrain_Vars*>(pFirst)->mfValue, 0.05f);
  cResourceVarsObject vars;
  decal.LoadVariables(&material, &vars);
  decal.LoadVariables(&material, &vars);
  EXPECT_EQ(material.GetVars(), pFirst);
  // A material that lost its object gets one again.
  material.SetVars(nullptr);
  decal.LoadVariables(&material, &vars);
  EXPECT_NE(dynamic_cast<cMaterialType_Terrain_Vars*>(material.GetVars()), nullptr);
}

}  // namespace
}  // namespace vyke
