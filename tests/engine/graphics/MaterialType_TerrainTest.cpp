/*
 * Runs two material types, terrain and terrain decal, through the same checks by looping over
 * base-class pointers to both. Each pass builds a material on the type, fills its five texture
 * slots and compiles it, then asks for everything a renderer would ask for and expects null, zero
 * or an untouched buffer. The variables object is followed through repeated loads, a lost object
 * and a null material. The types are built on null graphics and resources, so none of this may
 * depend on either.
 */
#include "engine/graphics/MaterialType_Terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType_TerrainDecal.h"
#include "engine/resources/ResourceVarsObject.h"
#include "tests/support/MaterialTypeTestSupport.h"
#include "tests/support/TestRenderable.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

// The terrain and its decals draw with their own programs: the types only name the materials.
TEST(TerrainMaterialTypeTest, TerrainMaterialsHaveNoProgramsAndNoUnitTextures) {
  cMaterialType_Terrain terrain(nullptr, nullptr);
  cMaterialType_TerrainDecal decal(nullptr, nullptr);
  cTestTexture tex;
  for (iMaterialType* pType : {static_cast<iMaterialType*>(&terrain), static_cast<iMaterialType*>(&decal)}) {
    // An assertion rather than an expectation, because index 3 is read next and a shorter list
    // would be read past its end.
    ASSERT_EQ(pType->GetUsedTextures().size(), 5u);
    EXPECT_EQ(pType->GetUsedTextures()[3], eMaterialTexture_Alpha);
    EXPECT_TRUE(pType->GetVarDecls().empty());
    cMaterial material("layer.mat", u"", nullptr, nullptr, pType);
    // One stack texture fills all five slots, so the material must not take charge of destroying
    // it. The switch is set before the first texture goes in.
    material.SetAutoDestroyTextures(false);
    for (eMaterialTexture slot : pType->GetUsedTextures()) material.SetTexture(slot, &tex);
    material.Compile();
    // Every slot is filled by now, so an empty unit shows that the type maps none of them, not
    // that there was nothing to map.
    for (int lMode = 0; lMode < kMaterialRenderModeNum; ++lMode) {
      const auto mode = static_cast<eMaterialRenderMode>(lMode);
      EXPECT_EQ(material.GetProgram(mode), nullptr);
      EXPECT_EQ(material.GetVariantFlags(mode), 0u);
      for (int lUnit = 0; lUnit < kMaterialTextureUnitNum; ++lUnit) EXPECT_EQ(material.GetTextureInUnit(mode, lUnit), nullptr);
    }
    // True with a null destination and a stride of 0 means that having nothing to write counts as
    // success.
    EXPECT_TRUE(pType->SetupInstancedDrawData(eMaterialRenderMode_Diffuse, nullptr, nullptr, &material, nullptr, 0,
                                              nullptr, false));
    EXPECT_EQ(pType->GetFrameSpecificDataSize(eMaterialRenderMode_Diffuse), 0);
  }
}

// Both types keep the object a material already has, however often it loads, and give a
// material that lost its object a new one; a null material is passed over.
TEST(TerrainMaterialTypeTest, LoadingKeepsTheVariablesObjectItMadeOnce) {
  cMaterialType_Terrain terrain(nullptr, nullptr);
  cMaterialType_TerrainDecal decal(nullptr, nullptr);
  for (iMaterialType* pType : {static_cast<iMaterialType*>(&terrain), static_cast<iMaterialType*>(&decal)}) {
    SCOPED_TRACE(pType == &terrain ? "terrain" : "terrain decal");
    cMaterial material("decal.mat", u"", nullptr, nullptr, pType);
    // The material has its variables object straight after construction, before any load.
    iMaterialVars* pFirst = material.GetVars();
    ASSERT_NE(dynamic_cast<cMaterialType_Terrain_Vars*>(pFirst), nullptr);
    EXPECT_FLOAT_EQ(static_cast<cMaterialType_Terrain_Vars*>(pFirst)->mfValue, 0.05f);
    cResourceVarsObject vars;
    vars.AddVarFloat("HeightMapScale", 3.0f);
    // The offered HeightMapScale of 3 must not reach mfValue, which still reads 0.05 after both
    // loads.
    pType->LoadVariables(&material, &vars);
    pType->LoadVariables(&material, &vars);
    EXPECT_EQ(material.GetVars(), pFirst);
    EXPECT_FLOAT_EQ(static_cast<cMaterialType_Terrain_Vars*>(pFirst)->mfValue, 0.05f);
    // A material that lost its object gets one again.
    material.SetVars(nullptr);
    // The result is checked by its type and not against pFirst, since a new object may be given
    // the address of a freed one.
    pType->LoadVariables(&material, &vars);
    EXPECT_NE(dynamic_cast<cMaterialType_Terrain_Vars*>(material.GetVars()), nullptr);
    // Nothing is compared afterwards: returning at all is the check.
    pType->LoadVariables(nullptr, &vars);
  }
}

// Both types list the same five slots in order and answer every renderer query with nothing: no
// per-object variant or program, no renderer texture, no data to send and nothing written, and
// a save of their materials holds no variable.
TEST(TerrainMaterialTypeTest, BothTypesListTheirSlotsAndAnswerEveryRendererQueryWithNothing) {
  cMaterialType_Terrain terrain(nullptr, nullptr);
  cMaterialType_TerrainDecal decal(nullptr, nullptr);
  const eMaterialTexture vSlots[] = {eMaterialTexture_Diffuse, eMaterialTexture_NMap, eMaterialTexture_Specular,
                                     eMaterialTexture_Alpha, eMaterialTexture_Height};
  cTestTexture tex;
  for (iMaterialType* pType : {static_cast<iMaterialType*>(&terrain), static_cast<iMaterialType*>(&decal)}) {
    SCOPED_TRACE(pType == &terrain ? "terrain" : "terrain decal");
    ASSERT_EQ(pType->GetUsedTextures().size(), std::size(vSlots));
    for (size_t i = 0; i < std::size(vSlots); ++i) EXPECT_EQ(pType->GetUsedTextures()[i], vSlots[i]) << i;
    EXPECT_FALSE(pType->SupportsUVAnimation());
    // The caller owns what CreateSpecificVariables returns, so it goes straight into a unique_ptr.
    std::unique_ptr<iMaterialVars> pVars(pType->CreateSpecificVariables());
    auto* pTerrainVars = dynamic_cast<cMaterialType_Terrain_Vars*>(pVars.get());
    ASSERT_NE(pTerrainVars, nullptr);
    EXPECT_FLOAT_EQ(pTerrainVars->mfValue, 0.05f);
    EXPECT_EQ(pTerrainVars->mlValue, 0u);

    cMaterial material("layer.mat", u"", nullptr, nullptr, pType);
    material.SetAutoDestroyTextures(false);
    for (eMaterialTexture slot : vSlots) material.SetTexture(slot, &tex);
    material.Compile();
    test::cTestRenderable object("layer", &material);
    for (int lMode = 0; lMode < kMaterialRenderModeNum; ++lMode) {
      const auto mode = static_cast<eMaterialRenderMode>(lMode);
      SCOPED_TRACE(lMode);
      EXPECT_EQ(pType->GetGpuProgram(&material, mode), nullptr);
      EXPECT_EQ(pType->GetVariantFlags(&material, mode), 0u);
      EXPECT_EQ(pType->GetObjectVariantFlags(mode, &object, nullptr), 0u);
      // The mask is 1, so the null result cannot be put down to an empty mask.
      EXPECT_EQ(pType->GetGpuProgramForFlags(mode, &material, 1, nullptr), nullptr);
      EXPECT_EQ(pType->GetFrameSpecificDataSize(mode), 0);
      EXPECT_EQ(pType->GetInstanceDataSize(mode, &object, &material, nullptr, nullptr), 0);
      EXPECT_EQ(material.mlMaterialSpecificDataSize[lMode], 0);
      EXPECT_FALSE(material.mbHasMaterialSpecificProgramVars[lMode]);
      EXPECT_FALSE(material.mbHasObjectSpecificProgramVars[lMode]);
      EXPECT_FALSE(pType->HasTypeSpecificProgramVars(mode));
      for (int lUnit = 0; lUnit < kMaterialTextureUnitNum; ++lUnit) {
        EXPECT_EQ(pType->GetTextureForUnit(&material, mode, lUnit), nullptr);
        EXPECT_EQ(pType->GetRendererTextureForUnit(&material, mode, nullptr, lUnit), nullptr);
      }
    }
    // The instance data asks no room, so the call leaves the renderer's bytes as they were.
    unsigned char vDest[64];
    // A fill value other than zero shows up a stray write of zeros as well.
    std::fill(std::begin(vDest), std::end(vDest), 0xAB);
    EXPECT_TRUE(pType->SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vDest, &object, &material, nullptr, 0,
                                              nullptr, true));
    for (unsigned char lByte : vDest) ASSERT_EQ(lByte, 0xAB);
    iMaterialVars* pKept = material.GetVars();
    pType->CompileMaterialSpecifics(&material);
    EXPECT_EQ(material.GetVars(), pKept);
    test::cRecordingBuffer buffer;
    // Room for 48 and 208 bytes is offered, yet the buffer must record no write at all.
    pType->SetupMaterialSpecificData(eMaterialRenderMode_Diffuse, &buffer, 0, 48, &material, nullptr, 0);
    pType->SetupFrameSpecificData(eMaterialRenderMode_Diffuse, &buffer, nullptr, 0, 208, nullptr);
    EXPECT_EQ(buffer.mlLastSize, 0);
    cResourceVarsObject saved;
    pType->GetVariableValues(&material, &saved);
    // The fallback text comes back only if the save left the variable out.
    EXPECT_EQ(saved.GetVarString("HeightMapScale", "none"), "none");
    // The same texture goes into the next type's material, so this one lets go of it first.
    for (eMaterialTexture slot : vSlots) material.SetTexture(slot, nullptr);
  }
}

}  // namespace
}  // namespace vyke
