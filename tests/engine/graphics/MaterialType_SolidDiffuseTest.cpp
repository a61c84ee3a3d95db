/*
 * Checks how a solid diffuse material type turns a material's textures, variables and switches
 * into program variant masks, a 160-byte uniform block, per-object records and sets of shader
 * programs. The fixture's tests load variables through Make, set textures and animations on the
 * result, and call Compile before they read masks or the block, because those follow from the
 * state at compile time. The tests that load the type's own data also work on two process-wide
 * globals, gpSolidProgramComboManager and gbSolidZProgramSetCreated, which say who holds the
 * shared depth set. Each of these saves both, clears them, runs in an inner scope so that its
 * types are gone, and then puts them back.
 */
#include "engine/graphics/MaterialType_SolidDiffuse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/ProgramComboFlagTables.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/Renderer.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/resources/Resources.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "tests/support/CoreBoxStandIn.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MaterialTypeTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestRenderable.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

using T = cMaterialType_SolidDiffuse;

// The type gets no graphics and no resources, so these tests cover what it works out from a
// material alone and leave the building of programs to the tests that make a device. Materials are
// locals of the test bodies, so they are destroyed before the type and the shared texture they
// point to.
class SolidDiffuseTest : public ::testing::Test {
 protected:
  // Loads the given variables into a new material of the fixture's type. Textures and animations
  // are not part of it: a test adds them to the result and then calls Compile itself. With no
  // argument the material reads an empty variable list, and so ends up with the load defaults.
  std::unique_ptr<cMaterial> Make(const cResourceVarsObject& aVars = cResourceVarsObject()) {
    return test::LoadedMaterial(mType, "m", aVars);
  }
  T mType{nullptr, nullptr};
  cTestTexture mTex;
};

// With no textures and no switches the masks are empty except in the dissolving depth pass, which
// asks for its dissolve bit whatever the material holds.
TEST_F(SolidDiffuseTest, BareMaterialHasOnlyTheDissolveVariant) {
  auto pMat = Make();
  pMat->Compile();
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Z), 0u);
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Z_Dissolve), uint32_t(T::kZ_UseDissolve));
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse), 0u);
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Illumination), 0u);
  // Mode numbers run 0 depth, 1 dissolving depth, 2 geometry, 4 illumination. Number 3 lies
  // between them and has no program, no texture units and no flags in this type, so the tests cast
  // to it to check the fall-through.
  EXPECT_EQ(mType.GetGpuProgram(pMat.get(), static_cast<eMaterialRenderMode>(3)), nullptr);
  // An object that adds no flag to an empty mask has no program of its own.
  EXPECT_EQ(mType.GetGpuProgramForFlags(eMaterialRenderMode_Diffuse, pMat.get(), 0, nullptr), nullptr);
  // The dissolving depth pass carries object data even for a bare material, since its record ends
  // with a dissolve entry taken from the object.
  EXPECT_TRUE(pMat->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Z_Dissolve]);
  // 160 bytes are the 40 floats of mvUniformBlock.
  EXPECT_EQ(pMat->mlMaterialSpecificDataSize[eMaterialRenderMode_Diffuse], 160);
}

// With sway on, the height map is read as the sway amount of each part of the model. It then goes
// to unit 3 of the depth modes and sets their sway map bit, and parallax, which wants the same
// texture, is dropped.
TEST_F(SolidDiffuseTest, SwayWithHeightMapSwapsParallaxForTheSwayMap) {
  cResourceVarsObject vars;
  vars.AddVarBool("SwayActive", true);
  auto pMat = Make(vars);
  pMat->SetTexture(eMaterialTexture_Height, &mTex);
  pMat->Compile();
  // Each check masks out one bit, because the sway bits themselves are set here too and comparing
  // the whole mask would mix the two rules.
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse) & T::kS_UseParallax, 0u);
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Illumination) & T::kS_UseParallax, 0u);
  EXPECT_NE(pMat->GetVariantFlags(eMaterialRenderMode_Z) & T::kZ_UseSwayMap, 0u);
  EXPECT_NE(pMat->GetVariantFlags(eMaterialRenderMode_Z_Dissolve) & T::kZ_UseSwayMap, 0u);
  EXPECT_NE(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse) & T::kS_UseSwayMap, 0u);
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Z, 3), &mTex);
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Z_Dissolve, 3), &mTex);
  EXPECT_TRUE(pMat->mbUseObjectVariantFlags);

  // Without sway the height map means parallax.
  auto pPlain = Make();
  pPlain->SetTexture(eMaterialTexture_Height, &mTex);
  pPlain->Compile();
  EXPECT_NE(pPlain->GetVariantFlags(eMaterialRenderMode_Diffuse) & T::kS_UseParallax, 0u);
  EXPECT_EQ(pPlain->GetTextureInUnit(eMaterialRenderMode_Z, 3), nullptr);
}

// The blend word is compared with its case: "alpha" still gives a liquid variant, but with neither
// blend bit set.
TEST_F(SolidDiffuseTest, LiquidBlendFlagsNeedTheExactWord) {
  // The element type is deduced from the first entry alone, which is why it spells out its pair
  // type while the later ones are bare braces. Removing it there would stop the list from
  // compiling.
  for (const auto& [sWord, lExpected] : {std::pair<const char*, uint32_t>{"Alpha", T::kS_LiquidBlendMode_Alpha},
                                         {"Mul", T::kS_LiquidBlendMode_Mul},
                                         {"alpha", 0u}}) {
    cResourceVarsObject vars;
    vars.AddVarString("LiquidTrickleBlendMode", sWord);
    auto pMat = Make(vars);
    pMat->SetTexture(eMaterialTexture_Liquid, &mTex);
    pMat->Compile();
    const uint32_t lFlags = pMat->GetVariantFlags(eMaterialRenderMode_Diffuse);
    EXPECT_NE(lFlags & T::kS_UseLiquid, 0u) << sWord;
    // Both blend bits are kept in the comparison, so a word that set the wrong one, or both, fails
    // as well.
    EXPECT_EQ(lFlags & (T::kS_LiquidBlendMode_Alpha | T::kS_LiquidBlendMode_Mul), lExpected) << sWord;
  }
}

// Each mode's mask from the material's textures and switches, with the flags each rule adds and
// nothing else: the illumination texture never asks for a variant of its own, and a cube-map
// alpha needs the cube map.
TEST_F(SolidDiffuseTest, VariantMasksFollowTheTexturesAndSwitchesOfEachMode) {
  // One row holds a material's textures and switches and the complete mask expected in each of the
  // four modes. A new flag rule in the type has to be reflected in every row it touches, since the
  // masks are compared whole.
  const struct {
    const char* msName;
    std::vector<eMaterialTexture> mvTextures;
    // Names of boolean variables to set to true; the ones left out keep their load defaults.
    std::vector<const char*> mvSwitches;
    bool mbAnimated;
    uint32_t mlZ, mlZDissolve, mlDiffuse, mlIllumination;
  } vCases[] = {
      {"alpha", {eMaterialTexture_Alpha}, {}, false, T::kZ_UseAlphaMap | T::kZ_UseUv,
       T::kZ_UseDissolve | T::kZ_UseAlphaMap | T::kZ_UseUv, T::kS_UseAlpha, T::kS_UseAlpha},
      {"dissolve alpha", {eMaterialTexture_DissolveAlpha}, {}, false, 0,
       T::kZ_UseDissolve | T::kZ_UseDissolveAlphaMap | T::kZ_UseUv, 0, 0},
      {"animated with the dissolve filter", {}, {"AlphaDissolveFilter"}, true,
       T::kZ_UseUvAnimation | T::kZ_UseAlphaUseDissolveFilter,
       T::kZ_UseDissolve | T::kZ_UseUvAnimation | T::kZ_UseAlphaUseDissolveFilter, T::kS_UseUvAnimation,
       T::kS_UseUvAnimation},
      {"sway in one direction", {}, {"SwayActive", "SwaySingleDir"}, false, T::kZ_UseSway | T::kZ_UseSwaySingleDir,
       T::kZ_UseDissolve | T::kZ_UseSway | T::kZ_UseSwaySingleDir, T::kS_UseSway | T::kS_UseSwaySingleDir, 0},
      {"single direction without sway", {}, {"SwaySingleDir"}, false, 0, T::kZ_UseDissolve, 0, 0},
      {"maps",
       {eMaterialTexture_NMap, eMaterialTexture_Specular, eMaterialTexture_CubeMap, eMaterialTexture_CubeMapAlpha,
        eMaterialTexture_DetailDiffuse, eMaterialTexture_DetailNMap, eMaterialTexture_Translucency,
        eMaterialTexture_Illumination},
       {}, false, 0, T::kZ_UseDissolve,
       T::kS_UseNormalMapping | T::kS_UseSpecular | T::kS_UseEnvMap | T::kS_UseCubeMapAlpha | T::kS_UseDetailDiffuse |
           T::kS_UseDetailNormal | T::kS_UseTranslucency,
       0},
      {"cube-map alpha alone", {eMaterialTexture_CubeMapAlpha}, {}, false, 0, T::kZ_UseDissolve, 0, 0},
      {"height", {eMaterialTexture_Height}, {}, false, 0, T::kZ_UseDissolve, T::kS_UseParallax, T::kS_UseParallax},
  };
  // The order matters: switches go into the variables before Make reads them, while textures and
  // the animation are put on the material before Compile uses them.
  for (const auto& c : vCases) {
    cResourceVarsObject vars;
    for (const char* sSwitch : c.mvSwitches) vars.AddVarBool(sSwitch, true);
    auto pMat = Make(vars);
    for (eMaterialTexture slot : c.mvTextures) pMat->SetTexture(slot, &mTex);
    if (c.mbAnimated) pMat->AddUvAnimation(eMaterialUvAnimation_Translate, 0.5f, 0, eMaterialAnimationAxis_X);
    pMat->Compile();
    // In the "alpha" row the depth mask is bit 0 for the alpha map plus bit 11 for the texture
    // coordinates, 1 + 2048 = 2049. The dissolving pass adds bit 2 and gets 2053. An extra bit
    // fails here just as a missing one does.
    EXPECT_EQ(mType.GetVariantFlags(pMat.get(), eMaterialRenderMode_Z), c.mlZ) << c.msName;
    EXPECT_EQ(mType.GetVariantFlags(pMat.get(), eMaterialRenderMode_Z_Dissolve), c.mlZDissolve) << c.msName;
    EXPECT_EQ(mType.GetVariantFlags(pMat.get(), eMaterialRenderMode_Diffuse), c.mlDiffuse) << c.msName;
    EXPECT_EQ(mType.GetVariantFlags(pMat.get(), eMaterialRenderMode_Illumination), c.mlIllumination) << c.msName;
    EXPECT_EQ(mType.GetVariantFlags(pMat.get(), static_cast<eMaterialRenderMode>(3)), 0u) << c.msName;
  }
}

// What the compile tells the renderer about a material: which modes carry material and object
// data, whether objects choose their own variants, and the force-field switch of swaying ones.
TEST_F(SolidDiffuseTest, CompileSettingsFollowTheTexturesAnimationAndSway) {
  // The two arrays are indexed by render mode number, so the entry at 3 belongs to the mode
  // without programs and is false in every row. Textures that need constants from the block, such
  // as height, cube map, detail and liquid, mark the geometry mode, while the specular map needs
  // none.
  const struct {
    const char* msName;
    std::vector<eMaterialTexture> mvTextures;
    bool mbAnimated;
    // The value also drives the dissolve filter, which is switched on with 1 only, so one row
    // checks that switch as well.
    int mlSway;  // 0 off, 1 on, 2 on without force fields
    bool mvMaterialVars[5];
    bool mvObjectVars[5];
  } vCases[] = {
      {"bare", {}, false, 0, {false, false, false, false, false}, {false, true, false, false, false}},
      {"height", {eMaterialTexture_Height}, false, 0, {false, false, true, false, false},
       {false, true, false, false, false}},
      {"cube map", {eMaterialTexture_CubeMap}, false, 0, {false, false, true, false, false},
       {false, true, false, false, false}},
      {"detail normal", {eMaterialTexture_DetailNMap}, false, 0, {false, false, true, false, false},
       {false, true, false, false, false}},
      {"detail diffuse", {eMaterialTexture_DetailDiffuse}, false, 0, {false, false, true, false, false},
       {false, true, false, false, false}},
      {"liquid", {eMaterialTexture_Liquid}, false, 0, {false, false, true, false, false},
       {false, true, true, false, false}},
      {"specular", {eMaterialTexture_Specular}, false, 0, {false, false, false, false, false},
       {false, true, false, false, false}},
      {"animated", {}, true, 0, {true, false, true, false, true}, {false, true, false, false, false}},
      {"sway", {}, false, 1, {true, false, true, false, true}, {true, true, true, false, true}},
      {"sway without force fields", {}, false, 2, {true, false, true, false, true}, {true, true, true, false, true}},
  };
  // The three-way sway value becomes separate variables. For 0, sway is off while
  // SwayForceFieldAffected stays true, which shows that the force-field switch has no effect
  // without sway. For 2, sway is on and the force fields are off.
  for (const auto& c : vCases) {
    cResourceVarsObject vars;
    vars.AddVarBool("SwayActive", c.mlSway != 0);
    vars.AddVarBool("SwayForceFieldAffected", c.mlSway != 2);
    vars.AddVarBool("AlphaDissolveFilter", c.mlSway == 1);
    auto pMat = Make(vars);
    for (eMaterialTexture slot : c.mvTextures) pMat->SetTexture(slot, &mTex);
    if (c.mbAnimated) pMat->AddUvAnimation(eMaterialUvAnimation_Translate, 0.5f, 0, eMaterialAnimationAxis_X);
    pMat->Compile();
    for (int lMode = 0; lMode < 5; ++lMode) {
      EXPECT_EQ(pMat->mbHasMaterialSpecificProgramVars[lMode], c.mvMaterialVars[lMode]) << c.msName << " " << lMode;
      EXPECT_EQ(pMat->mbHasObjectSpecificProgramVars[lMode], c.mvObjectVars[lMode]) << c.msName << " " << lMode;
      // The data size is fixed by the mode and not by the material: 160 bytes for modes 0, 2 and 4
      // even in rows where no material data is marked, and nothing for 1 and 3.
      EXPECT_EQ(pMat->mlMaterialSpecificDataSize[lMode], (lMode == 1 || lMode == 3) ? 0 : 160) << lMode;
    }
    // Swaying objects choose their own variants, so the switch follows sway alone and not the
    // force-field setting.
    EXPECT_EQ(pMat->mbUseObjectVariantFlags, c.mlSway != 0) << c.msName;
    EXPECT_EQ(pMat->mbAffectedByForceFields, c.mlSway == 1) << c.msName;
    EXPECT_EQ(pMat->mbAlphaDissolveFilter, c.mlSway == 1) << c.msName;
    // Read again as a plain file and compiled once more, as a reload does: no switch is left on.
    cResourceVarsObject plain;
    // The textures and the animation stay on the material; just the variables change. The checks
    // below therefore look at what follows from sway and the filter, which a compile has to clear
    // as well as set.
    mType.LoadVariables(pMat.get(), &plain);
    pMat->Compile();
    EXPECT_FALSE(pMat->mbUseObjectVariantFlags) << c.msName;
    EXPECT_FALSE(pMat->mbAffectedByForceFields) << c.msName;
    EXPECT_FALSE(pMat->mbAlphaDissolveFilter) << c.msName;
    EXPECT_EQ(pMat->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Z], false) << c.msName;
  }
}

// A new variables object before any file is read: the values the block is made of at first.
TEST(SolidDiffuseVarsTest, ANewObjectHoldsTheStartValues) {
  const cMaterialType_SolidDiffuse_Vars v;
  // These values differ in places from what a loaded file gives. The height scale is 0.05 here and
  // 0.1 after a load, the sway amplitude 1 against 0.1, the liquid specular alpha 1 against 0, and
  // the blend word is empty here but "Alpha" after a load.
  EXPECT_EQ(v.mfHeightMapScale, 0.05f);
  EXPECT_EQ(v.mvDetailUvMul, cVector2f(4, 4));
  EXPECT_EQ(v.mfDetailWeight_Diffuse, 1.0f);
  EXPECT_EQ(v.mfDetailWeight_Specular, 1.0f);
  EXPECT_EQ(v.mfDetailWeight_Normal, 1.0f);
  EXPECT_EQ(v.mfDetailFadeStart, 5.0f);
  EXPECT_EQ(v.mfDetailFadeEnd, 10.0f);
  EXPECT_TRUE(v.mbSwayForceFieldAffected);
  EXPECT_EQ(v.mfSwayFreq, 1.0f);
  EXPECT_EQ(v.mfSwayAmplitude, 1.0f);
  EXPECT_EQ(v.mfSwaySpeed, 1.0f);
  EXPECT_EQ(v.mvSwayOctaveMuls, cVector3f(0.125f, 0.25f, 1));
  EXPECT_EQ(v.mfIlluminationBrightness, 1.0f);
  EXPECT_EQ(v.mLiquidTrickleColor, cColor(0, 0, 0, 1));
  EXPECT_EQ(v.mLiquidTrickleSpecular, cColor(0, 0, 0, 1));
  EXPECT_TRUE(v.msLiquidTrickleBlendMode.empty());
  // Zero everywhere else.
  EXPECT_EQ(v.mfHeightMapBias, 0.0f);
  EXPECT_EQ(v.mfFrenselBias, 0.0f);
  EXPECT_EQ(v.mfFrenselPow, 0.0f);
  EXPECT_FALSE(v.mbAlphaDissolveFilter);
  EXPECT_EQ(v.mfDissolveLayer, 0.0f);
  EXPECT_FALSE(v.mbSwayActive);
  EXPECT_EQ(v.mfSwayForceFieldMul, 0.0f);
  EXPECT_EQ(v.mfSwayForceFieldMax, 0.0f);
  EXPECT_EQ(v.mvSwaySingleDirVector, cVector3f(0, 0, 0));
  EXPECT_EQ(v.mvSwaySingleSampleVector, cVector3f(0, 0, 0));
  EXPECT_EQ(v.mfSwayYFreqMul, 0.0f);
  EXPECT_FALSE(v.mbSwaySingleDir);
  EXPECT_FALSE(v.mbLiquidTrickleLoopFade);
  EXPECT_EQ(v.mvLiquidTrickleFadeSpeed, cVector2f(0, 0));
  EXPECT_EQ(v.mfLiquidTrickleEdgeSize, 0.0f);
  EXPECT_EQ(v.mfLiquidTrickleDryness, 0.0f);
  const float vConstants[4] = {0.01f, 8, 0.1f, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(v.mvDiffuseColorConstants[i], vConstants[i]) << i;
  // The block: zero but for the alphas of the two liquid colours.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(v.mvUniformBlock[i], (i == 31 || i == 35) ? 1.0f : 0.0f) << i;
}

// The sway and liquid words are written only while their condition holds: a compile without it
// leaves what the last one wrote, and the words no row names are never written.
TEST_F(SolidDiffuseTest, ConditionalBlockWordsKeepTheirLastValues) {
  // The values differ from their defaults, so a word that was never written can be told from one
  // that was. The liquid colours are given from the start although the first compile has no liquid
  // texture.
  cResourceVarsObject vars;
  vars.AddVarBool("SwayActive", true);
  vars.AddVarFloat("SwayFreq", 3);
  vars.AddVarFloat("SwayAmplitude", 0.5f);
  vars.AddVarFloat("SwaySpeed", 2);
  vars.AddVarVector3f("SwayOctaveMuls", cVector3f(1, 2, 3));
  vars.AddVarVector3f("SwaySingleSampleVector", cVector3f(0, 2, 0));
  vars.AddVarColor("LiquidTrickleColor", cColor(0.25f, 0.5f, 0.75f, 0.5f));
  vars.AddVarColor("LiquidTrickleSpecular", cColor(1, 0.5f, 0.25f, 16));
  auto pMat = Make(vars);
  auto* pVars = static_cast<cMaterialType_SolidDiffuse_Vars*>(pMat->GetVars());
  // Takes a byte offset, as the shader's layout counts, and turns it into an index of 4-byte
  // words: 108 becomes word 27.
  auto At = [&](int alOffset) { return pVars->mvUniformBlock[alOffset / 4]; };

  // No liquid texture yet: the liquid words stay as a new object has them.
  pMat->Compile();
  EXPECT_EQ(At(108), 0.0f);
  // Both colours still hold (0, 0, 0, 1), although the variables already carry other values: the
  // texture and not the variables decides whether they are written.
  for (int lOffset : {112, 128}) {
    EXPECT_EQ(At(lOffset), 0.0f);
    EXPECT_EQ(At(lOffset + 12), 1.0f);
  }
  const float vSway[] = {3, 0.5f, 2};
  // Bytes 0, 4 and 8 hold frequency, amplitude and speed.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(At(4 * i), vSway[i]) << i;
  // The three octave factors start at byte 16, so the third is at byte 24.
  EXPECT_EQ(At(16), 1.0f);
  EXPECT_EQ(At(24), 3.0f);
  EXPECT_EQ(At(32), 0.0f);  // the direction (0, 0, 1) a file without one reads
  EXPECT_EQ(At(40), 1.0f);
  EXPECT_EQ(At(52), 1.0f);  // (0, 2, 0) normalised

  // Liquid on, sway off: the liquid words come, the sway words stay as they were.
  cTestTexture liquid(1, "liquid", cVector3l(128, 16, 1));
  // The texture is 128 by 16, and byte 108 becomes 1/128: one texel along the longer side.
  pMat->SetTexture(eMaterialTexture_Liquid, &liquid);
  // The copy keeps the liquid colours, while sway goes off and the frequency changes to 7. Byte 0
  // must still read 3, the value from the first compile, because the sway words are skipped when
  // sway is off.
  cResourceVarsObject still = vars;
  still.AddVarBool("SwayActive", false);
  still.AddVarFloat("SwayFreq", 7);
  mType.LoadVariables(pMat.get(), &still);
  pMat->Compile();
  EXPECT_EQ(At(0), 3.0f);
  EXPECT_FLOAT_EQ(At(108), 1.0f / 128.0f);
  const float vLiquid[8] = {0.25f, 0.5f, 0.75f, 0.5f, 1, 0.5f, 0.25f, 16};
  // The liquid colour fills bytes 112 to 127 and the specular colour bytes 128 to 143. The fourth
  // specular value is a power and may exceed 1, as the 16 here does.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(At(112 + 4 * i), vLiquid[i]) << i;
  // These are the words that no value is assigned to: the fourth word behind three of the sway
  // groups and the last two of the block. They keep the zeros of a new object through both
  // compiles.
  for (int lOffset : {12, 28, 44, 152, 156}) EXPECT_EQ(At(lOffset), 0.0f) << lOffset;

  // The renderer is handed as many bytes of the block as it asks for, where it asks.
  test::cRecordingBuffer buffer(512);
  // The arguments after the buffer are the destination offset and the size, so block byte 108
  // lands at 256 + 108 in the buffer.
  mType.SetupMaterialSpecificData(eMaterialRenderMode_Diffuse, &buffer, 256, 160, pMat.get(), nullptr, 0);
  EXPECT_EQ(buffer.mlLastSize, 160);
  EXPECT_EQ(buffer.Float(256), 3.0f);
  EXPECT_FLOAT_EQ(buffer.Float(256 + 108), 1.0f / 128.0f);
  EXPECT_EQ(buffer.Float(256 + 140), 16.0f);
}

// Pins the byte layout that the shaders read. Moving a word in the block means changing the shader
// side with it, and these offsets too.
TEST_F(SolidDiffuseTest, UniformBlockHoldsTheValuesAtTheirOffsets) {
  cResourceVarsObject vars;
  vars.AddVarFloat("DissolveLayer", 2);
  vars.AddVarFloat("DetailFadeStart", 3);
  vars.AddVarFloat("DetailFadeEnd", 7);
  vars.AddVarFloat("IlluminationBrightness", 2.5f);
  vars.AddVarBool("SwayActive", true);
  vars.AddVarFloat("SwayYFreqMul", 0.75f);
  vars.AddVarVector3f("SwaySingleDirVector", cVector3f(0, 3, 4));
  auto pMat = Make(vars);
  // This texture is taller than wide, 32 by 64, and byte 108 is 1/64. Together with the 128 by 16
  // texture of the test before, it shows that the larger dimension is used and not always the
  // width.
  cTestTexture liquid(1, "liquid", cVector3l(32, 64, 1));
  pMat->SetTexture(eMaterialTexture_Liquid, &liquid);
  // The layer count is a static of the renderer that the compile reads to place the dissolve
  // coordinate. It goes back to 0 right after the compile, because other tests count on zero
  // layers.
  iRenderer::SetDissolveLayerCount(4);
  pMat->Compile();
  iRenderer::SetDissolveLayerCount(0);
  auto* pVars = static_cast<cMaterialType_SolidDiffuse_Vars*>(pMat->GetVars());
  const unsigned char* pBytes = reinterpret_cast<const unsigned char*>(pVars->mvUniformBlock);
  // Copies four bytes out at a byte offset, so the checks test where each value lies in memory
  // rather than its position in the float array.
  auto At = [&](int alOffset) {
    float f;
    std::memcpy(&f, pBytes + alOffset, 4);
    return f;
  };
  static_assert(sizeof(pVars->mvUniformBlock) == 160);
  // Byte 60 is the sway's change along y. It sits right after the three words of the sample
  // vector, which start at byte 48.
  EXPECT_FLOAT_EQ(At(60), 0.75f);
  // The vector (0, 3, 4) has length 5, so it is stored as (0, 0.6, 0.8) from byte 32.
  EXPECT_FLOAT_EQ(At(36), 0.6f);  // (0, 3, 4) normalised
  EXPECT_FLOAT_EQ(At(40), 0.8f);
  EXPECT_FLOAT_EQ(At(64), 0.1f);  // a file without HeightMapScale reads 0.1
  EXPECT_FLOAT_EQ(At(72), 0.2f);
  EXPECT_FLOAT_EQ(At(76), 8.0f);
  // The fade is stored as a start and a length, not as start and end: 3 at byte 80, then 7 - 3 = 4
  // at byte 84. Byte 88 is also 4, but comes from the default detail UV factor.
  EXPECT_FLOAT_EQ(At(80), 3.0f);
  EXPECT_FLOAT_EQ(At(84), 4.0f);
  EXPECT_FLOAT_EQ(At(88), 4.0f);
  EXPECT_FLOAT_EQ(At(108), 1.0f / 64.0f);
  EXPECT_FLOAT_EQ(At(124), 1.0f);  // liquid colour alpha
  EXPECT_FLOAT_EQ(At(144), 2.5f);
  // The dissolve coordinate points to the middle of its layer: (2 + 0.5) / 4 = 0.625.
  EXPECT_FLOAT_EQ(At(148), 0.625f);

  // The words always written, each from a value of its own so that none can stand for another.
  cResourceVarsObject own;
  // In the first material several words hold equal numbers, for example the two fours at bytes 84
  // and 88, so swapping them would go unseen. These values fill the words from byte 64 to byte 104
  // with a new set; start 2 and end 2.5 give a fade length of 0.5.
  own.AddVarFloat("HeightMapScale", 0.125f);
  own.AddVarFloat("HeightMapBias", -0.25f);
  own.AddVarFloat("FrenselBias", 0.35f);
  own.AddVarFloat("FrenselPow", 3);
  own.AddVarVector2f("DetailUvMul", cVector2f(2, 6));
  own.AddVarFloat("DetailWeight_Diffuse", 0.5f);
  own.AddVarFloat("DetailWeight_Specular", 1.5f);
  own.AddVarFloat("DetailWeight_Normal", 1.75f);
  own.AddVarFloat("DetailFadeStart", 2);
  own.AddVarFloat("DetailFadeEnd", 2.5f);
  auto pOwn = Make(own);
  pOwn->Compile();
  const float* b = static_cast<cMaterialType_SolidDiffuse_Vars*>(pOwn->GetVars())->mvUniformBlock;
  const float vAlways[] = {0.125f, -0.25f, 0.35f, 3, 2, 0.5f, 2, 6, 0.5f, 1.5f, 1.75f};
  // Word 16 + i is byte 64 + 4 * i, so the eleven values cover words 16 to 26 without a gap.
  // Neither sway nor liquid is on, which shows that these words do not depend on them.
  for (size_t i = 0; i < std::size(vAlways); ++i) EXPECT_FLOAT_EQ(b[16 + i], vAlways[i]) << "byte " << 64 + 4 * i;
}

// With layer 0 and no layer count set, the coordinate is (0 + 0.5) / 1 = 0.5, so a count of zero
// is taken as one. The check relies on the renderer's static count being zero at this point.
TEST_F(SolidDiffuseTest, DissolveCoordinateNeverDividesByZeroLayers) {
  auto pMat = Make();
  pMat->Compile();
  auto* pVars = static_cast<cMaterialType_SolidDiffuse_Vars*>(pMat->GetVars());
  EXPECT_FLOAT_EQ(pVars->mvUniformBlock[37], 0.5f);
}

// The sizes are sums of fixed parts, in bytes: 64 for a matrix, 16 for a four-float entry and 144
// for the four force fields. Depth is the model matrix, 64. Geometry adds a normal matrix and a
// colour, 64 + 64 + 16 = 144. Illumination is a model matrix and a colour, 80.
TEST_F(SolidDiffuseTest, InstanceRecordSizesFollowTheProgramFlags) {
  const struct {
    // The flags are read from the table of the mode, the depth one or the solid one, so the same
    // number would mean different features in different modes.
    eMaterialRenderMode mMode;
    uint32_t mlFlags;
    int mlBytes;
  } vCases[] = {
      {eMaterialRenderMode_Z, 0, 64},
      {eMaterialRenderMode_Z, T::kZ_UseFourForceFields, 208},
      {eMaterialRenderMode_Z_Dissolve, 0, 80},
      {eMaterialRenderMode_Diffuse, 0, 144},
      {eMaterialRenderMode_Diffuse, T::kS_UseUvAnimation | T::kS_UseDissolve, 224},
      {eMaterialRenderMode_Diffuse, T::kS_UseLiquid | T::kS_UseFourForceFields, 304},
      {eMaterialRenderMode_Illumination, 0, 80},
      {eMaterialRenderMode_Illumination, T::kS_UseUvAnimation, 144},
      {eMaterialRenderMode_Illumination, T::kS_UseParallax | T::kS_UseUvAnimation, 208},
      // The additions, one at a time, and the illumination pass's with and without its parallax.
      {eMaterialRenderMode_Z_Dissolve, T::kZ_UseFourForceFields, 224},
      {eMaterialRenderMode_Diffuse, T::kS_UseLiquid, 160},
      {eMaterialRenderMode_Diffuse, T::kS_UseFourForceFields, 288},
      {eMaterialRenderMode_Diffuse, T::kS_UseDissolve, 160},
      {eMaterialRenderMode_Illumination, T::kS_UseParallax, 144},
      {eMaterialRenderMode_Illumination, T::kS_UseLiquid | T::kS_UseFourForceFields | T::kS_UseDissolve, 256},
      {eMaterialRenderMode_Illumination, T::kS_UseParallax | T::kS_UseLiquid, 160},
  };
  // For the longest row, liquid and four force fields add 16 and 144 to the geometry base: 144 +
  // 16 + 144 = 304. In the illumination pass parallax adds a normal matrix, so 80 + 64 = 144, and
  // liquid on top of that makes 160.
  for (const auto& c : vCases)
    EXPECT_EQ(T::GetInstanceDataBytes(c.mMode, c.mlFlags), c.mlBytes) << c.mMode << " " << c.mlFlags;
}

// A quick look at counts and a few entries. Positions are fixed: index 7 is the first
// two-component variable and 31 the last of the list, so a variable added in the middle shifts
// these checks.
TEST_F(SolidDiffuseTest, DeclaresItsTexturesAndVariablesInOrder) {
  ASSERT_EQ(mType.GetUsedTextures().size(), 13u);
  EXPECT_EQ(mType.GetUsedTextures()[2], eMaterialTexture_Alpha);
  const auto& vDecls = mType.GetVarDecls();
  ASSERT_EQ(vDecls.size(), 32u);
  EXPECT_EQ(vDecls[0].msName, "HeightMapScale");
  // The declared default is 0.05, while a file that leaves the variable out reads 0.1. The two are
  // kept apart on purpose in the tests, so changing one does not change the other.
  EXPECT_EQ(vDecls[0].msDefaultValue, cString::ToString(0.05f));
  EXPECT_EQ(vDecls[7].mlType, eMaterialVarType_Vec2);
  EXPECT_EQ(vDecls[7].msDefaultValue, cString::ToString(4.0f) + " " + cString::ToString(4.0f));
  EXPECT_EQ(vDecls[31].mlType, eMaterialVarType_Enum);
  EXPECT_EQ(vDecls[31].mvEnumValues, (tStringVec{"Mul", "Alpha"}));
  EXPECT_TRUE(mType.HasTypeSpecificProgramVars(eMaterialRenderMode_Diffuse));
}

// Every variable a material file may set: name, type, default and help text in declaration
// order; and the thirteen used textures in theirs.
TEST_F(SolidDiffuseTest, DeclaresEveryVariableWithItsDefaultAndHelp) {
  // Defaults are declared as text, so the expected numbers go through the same conversion as the
  // type's own; comparing hand-written digits would depend on how many decimals it prints.
  auto F = [](float f) { return cString::ToString(f); };
  // Joins the converted numbers with single spaces and puts none before the first, so V({4, 4}) is
  // the text of 4, a space, and the text of 4 again.
  auto V = [&](std::initializer_list<float> v) {
    tString s;
    for (float f : v) s += (s.empty() ? "" : " ") + F(f);
    return s;
  };
  const auto kF = eMaterialVarType_Float, kB = eMaterialVarType_Bool, kV2 = eMaterialVarType_Vec2,
             kV3 = eMaterialVarType_Vec3, kC = eMaterialVarType_Color;
  // Rows are compared with the declarations by index, so their order is part of the check, and so
  // is each help text to the letter.
  const struct {
    const char* msName;
    int32_t mlType;
    tString msDefault;
    const char* msHelp;
  } vExpected[] = {
      {"HeightMapScale", kF, F(0.05f), ""},
      {"HeightMapBias", kF, F(0), ""},
      {"IlluminationBrightness", kF, F(1), "Brightness of the illumination texture"},
      {"FrenselBias", kF, F(0.2f),
       "Bias for Fresnel term. values: 0-1. Higher means that more of reflection is seen when looking straight at "
       "object."},
      {"FrenselPow", kF, F(8),
       "The higher the 'sharper' the reflection is, meaning that it is only clearly seen at sharp angles."},
      {"AlphaDissolveFilter", kB, "false",
       "If alpha values between 0 and 1 should be used and dissolve the texture. This can be useful for things like "
       "hair."},
      {"DissolveLayer", kF, F(0),
       "Which image to use as dissolve texture. Each image is stored in a layer in the 3D texture. Integer values"},
      {"DetailUvMul", kV2, V({4, 4}),
       "The amount the UV maps are multiplied with. The higher the more the detail maps are repeated."},
      {"DetailWeight_Diffuse", kF, F(1), "Weight for the diffuse detail. Valid values: 0 - 2.0"},
      {"DetailWeight_Specular", kF, F(1), "Weight for the specular detail. Valid values: 0 - 2.0"},
      {"DetailWeight_Normal", kF, F(1),
       "Weight for the normalmap detail. Valid values: 0 - 2.0 (inf really, but not recommended)."},
      {"DetailFadeStart", kF, F(5), "When the details start fading out"},
      {"DetailFadeEnd", kF, F(10), "When details have completely faded out."},
      {"SwayActive", kB, "false",
       "If the model should sway according to wind properties. NOTE: Heightmap must be used to set the sway amount "
       "for each model part."},
      {"SwayForceFieldAffected", kB, "true", "If the model is affected by force fields"},
      {"SwayFreq", kF, F(1), "The frequency of the sway movement."},
      {"SwayAmplitude", kF, F(0.1f), "How much the sway offsets the model at maximum (in meters)."},
      {"SwaySpeed", kF, F(1), "The speed of the sway"},
      {"SwayOctaveMuls", kV3, V({0.125f, 0.25f, 1}),
       "The sway consists of the three (high - low) different freq movements, this is the factor for each."},
      {"SwayForceFieldMul", kF, F(0.3f), "Factor for the force field induced sway."},
      {"SwayForceFieldMax", kF, F(0.6f), "The max offset (after adding factor) can that be added from a force field."},
      {"SwayYFreqMul", kF, F(0),
       "This can be used so that sway changes along the y-axis. The higher value the more change. 0=off (not used "
       "when SwaySingleDir is on)"},
      {"SwaySingleDir", kB, "false", "If the sway should only be in a single direction."},
      {"SwaySingleDirVector", kV3, V({0, 0, 1}), "If sway is only in a single direction, this is the direction!"},
      {"SwaySingleSampleVector", kV3, V({1, 0, 0}), "The direction of the sampling for the single dir sway."},
      {"LiquidTrickleColor", kC, V({0, 0, 0, 1}), "The color and alpha of the liquid"},
      {"LiquidTrickleSpecular", kC, V({0, 0, 0, 0}),
       "Specular color and power of the liquid (RGB, Power). If set to (0,0,0,0) the original specular map value "
       "will be used"},
      {"LiquidTrickleLoopFade", kB, "false",
       "If the liquid animation should loop and fade in again after it has faded out"},
      {"LiquidTrickleFadeSpeed", kV2, V({0.5f, 0.5f}),
       "How fast the liquid fades in and then stays before fading out again. Unit is in seconds (Fade In, Fade Out)"},
      {"LiquidTrickleEdgeSize", kF, F(0.5f), "The size of the normal map edge generated by the trickling liquid"},
      {"LiquidTrickleDryness", kF, F(0.5f),
       "How long the generated liquid normal map should stay before drying back to the original normal map"},
      {"LiquidTrickleBlendMode", eMaterialVarType_Enum, "Alpha",
       "Which blend mode that should be used when combining the liquid with the color. Specular always uses Alpha"},
  };
  const auto& vDecls = mType.GetVarDecls();
  // The sizes are asserted before the loop, because it indexes the declarations with the length of
  // the expected table and would read past the end if one were missing.
  ASSERT_EQ(vDecls.size(), std::size(vExpected));
  for (size_t i = 0; i < std::size(vExpected); ++i) {
    // Adds the variable's name to each failure message inside the loop, where the checks
    // themselves show just the differing values.
    SCOPED_TRACE(vExpected[i].msName);
    EXPECT_EQ(vDecls[i].msName, vExpected[i].msName);
    EXPECT_EQ(vDecls[i].mlType, vExpected[i].mlType);
    EXPECT_EQ(vDecls[i].msDefaultValue, vExpected[i].msDefault);
    EXPECT_EQ(vDecls[i].msDescription, vExpected[i].msHelp);
    // An enumeration is the one type that lists its allowed words. The words themselves are
    // checked in the shorter test above.
    if (vExpected[i].mlType != eMaterialVarType_Enum) {
      EXPECT_TRUE(vDecls[i].mvEnumValues.empty());
    }
  }

  // The order matters as well as the set of slots, since the whole lists are compared.
  const eMaterialTexture vSlots[] = {
      eMaterialTexture_Diffuse,       eMaterialTexture_NMap,         eMaterialTexture_Alpha,
      eMaterialTexture_Specular,      eMaterialTexture_Height,       eMaterialTexture_Illumination,
      eMaterialTexture_DissolveAlpha, eMaterialTexture_CubeMap,      eMaterialTexture_CubeMapAlpha,
      eMaterialTexture_DetailDiffuse, eMaterialTexture_DetailNMap,   eMaterialTexture_Translucency,
      eMaterialTexture_Liquid};
  EXPECT_EQ(mType.GetUsedTextures(), std::vector<eMaterialTexture>(std::begin(vSlots), std::end(vSlots)));
  EXPECT_FALSE(mType.HasTypeSpecificProgramVars(eMaterialRenderMode_Z));
  EXPECT_FALSE(mType.HasTypeSpecificProgramVars(eMaterialRenderMode_Illumination));
}

// A material whose variables were given up gets a new object holding the file's values and the
// load defaults for the rest; a missing material or variable list is passed over.
TEST_F(SolidDiffuseTest, LoadingIntoAMaterialWithoutVariablesMakesThem) {
  auto pMat = Make();
  // Takes the variables away, so that the next load has no object to fill and must create one.
  pMat->SetVars(nullptr);
  ASSERT_EQ(pMat->GetVars(), nullptr);
  cResourceVarsObject vars;
  vars.AddVarBool("SwayActive", true);
  vars.AddVarFloat("SwayFreq", 2.5f);
  mType.LoadVariables(pMat.get(), &vars);
  const auto* p = static_cast<cMaterialType_SolidDiffuse_Vars*>(pMat->GetVars());
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->mbSwayActive);
  EXPECT_FLOAT_EQ(p->mfSwayFreq, 2.5f);
  // The value comes from the load and not from the new object, which would have 0.05 here and an
  // empty blend word.
  EXPECT_FLOAT_EQ(p->mfHeightMapScale, 0.1f);
  EXPECT_EQ(p->msLiquidTrickleBlendMode, "Alpha");
  EXPECT_FLOAT_EQ(p->mvUniformBlock[31], 1);  // the block as a new object has it
  // Either argument missing must leave the material as it is: the same variables object, with the
  // frequency of 2.5 still in it.
  mType.LoadVariables(nullptr, &vars);
  mType.LoadVariables(pMat.get(), nullptr);
  EXPECT_EQ(pMat->GetVars(), p);
  EXPECT_FLOAT_EQ(p->mfSwayFreq, 2.5f);
}

// Each slot gets a texture of its own, so the pointers tell which slot a unit was filled from.
TEST_F(SolidDiffuseTest, TexturesGoToTheirUnitsPerMode) {
  cTestTexture vTex[13];
  auto pMat = Make();
  const eMaterialTexture vSlots[] = {
      eMaterialTexture_Diffuse,      eMaterialTexture_NMap,          eMaterialTexture_Alpha,
      eMaterialTexture_Specular,     eMaterialTexture_Height,        eMaterialTexture_Illumination,
      eMaterialTexture_DissolveAlpha, eMaterialTexture_CubeMap,      eMaterialTexture_CubeMapAlpha,
      eMaterialTexture_DetailDiffuse, eMaterialTexture_DetailNMap,   eMaterialTexture_Translucency,
      eMaterialTexture_Liquid};
  // All thirteen slots are filled at once, so a null in the table below means that the mode does
  // not use the unit, not that the texture was missing.
  for (int i = 0; i < 13; ++i) pMat->SetTexture(vSlots[i], &vTex[i]);
  pMat->Compile();
  auto Tex = [&](eMaterialTexture aSlot) { return pMat->GetTexture(aSlot); };
  const struct {
    eMaterialRenderMode mMode;
    // The position in the list is the unit number. In the depth row, unit 3 is null although a
    // height map is set, because sway is off; unit 2 is filled in the dissolving pass alone.
    std::vector<iTexture*> mvUnits;
  } vCases[] = {
      {eMaterialRenderMode_Z, {Tex(eMaterialTexture_Alpha), nullptr, nullptr, nullptr}},
      {eMaterialRenderMode_Z_Dissolve, {Tex(eMaterialTexture_Alpha), nullptr, Tex(eMaterialTexture_DissolveAlpha)}},
      {eMaterialRenderMode_Diffuse,
       {Tex(eMaterialTexture_Diffuse), Tex(eMaterialTexture_NMap), Tex(eMaterialTexture_Specular),
        Tex(eMaterialTexture_Height), nullptr, Tex(eMaterialTexture_CubeMap), Tex(eMaterialTexture_CubeMapAlpha),
        Tex(eMaterialTexture_Alpha), Tex(eMaterialTexture_DetailDiffuse), Tex(eMaterialTexture_DetailNMap),
        Tex(eMaterialTexture_Translucency), Tex(eMaterialTexture_Liquid), nullptr}},
      {static_cast<eMaterialRenderMode>(3), {nullptr, nullptr, nullptr}},
      {eMaterialRenderMode_Illumination,
       {Tex(eMaterialTexture_Illumination), Tex(eMaterialTexture_Alpha), Tex(eMaterialTexture_Height), nullptr}},
  };
  // Asks the type directly for each listed unit. Where a list ends with a null past the last
  // texture, it checks that the next unit is empty too.
  for (const auto& c : vCases)
    for (size_t lUnit = 0; lUnit < c.mvUnits.size(); ++lUnit)
      EXPECT_EQ(mType.GetTextureForUnit(pMat.get(), c.mMode, static_cast<int>(lUnit)), c.mvUnits[lUnit])
          << c.mMode << " unit " << lUnit;
  // Unit 0 of the geometry pass has a material texture, but the renderer supplies none for it.
  EXPECT_EQ(mType.GetRendererTextureForUnit(pMat.get(), eMaterialRenderMode_Diffuse, nullptr, 0), nullptr);
  EXPECT_TRUE(mType.SupportsUVAnimation());
}

// The liquid entry of a G-buffer record and the illumination record's colour, worked out from
// the renderable's liquid amount, the renderer's time and the illumination colour.
TEST_F(SolidDiffuseTest, LiquidAndIlluminationEntriesFollowTheObjectAndTheClock) {
  // The clock stands at 5 for all cases of this test and is not moved again, so the expected times
  // can be worked out by hand.
  test::cMaterialTestRenderer renderer;
  renderer.IncreaseTimeCount(5);
  test::cTestRenderable object("drip", nullptr);
  // The automatic mode is stored in the amount itself as minus the start time minus one: start 2
  // gives -3. A negative amount therefore means automatic, and one of zero or more is an amount
  // that was set.
  object.UseAutomaticLiquidAmount(2);  // -3: automatic, started at 2
  ASSERT_EQ(object.GetLiquidAmount(), -3.0f);
  const struct {
    const char* msName;
    bool mbLoop;
    cVector2f mvFade;
    // The entry is (t / in - 1, (out - t) / in, 1 / (edge + 0.01), dryness * 2), with in and out
    // from the fade variable. Edge and dryness are at their default of 0.5 in these rows, hence 1
    // / 0.51 and 1.
    float mvExpected[4];
  } vCases[] = {
      // t = -3 + 1 + 5 = 3
      {"plain", false, cVector2f(0.5f, 0.5f), {3 / 0.5f - 1, (0.5f - 3) / 0.5f, 1 / 0.51f, 1}},
      // t = 3 mod ((0.5 + 0.5) * 1.1) = 0.8
      {"looping", true, cVector2f(0.5f, 0.5f), {0.8f / 0.5f - 1, (0.5f - 0.8f) / 0.5f, 1 / 0.51f, 1}},
      // no fade-out: the stay lasts a million seconds past t
      {"no fade-out", false, cVector2f(0.5f, 0), {3 / 0.5f - 1, 1000000 / 0.5f, 1 / 0.51f, 1}},
  };
  // One object is used for every row and gets each row's material in turn. The material lives just
  // for one pass of the loop, and the object is given another before it is used again.
  for (const auto& c : vCases) {
    cResourceVarsObject vars;
    vars.AddVarBool("LiquidTrickleLoopFade", c.mbLoop);
    vars.AddVarVector2f("LiquidTrickleFadeSpeed", c.mvFade);
    auto pMat = Make(vars);
    pMat->SetTexture(eMaterialTexture_Liquid, &mTex);
    pMat->Compile();
    object.mpMaterial = pMat.get();
    // Stands for a program built with the liquid bit. The record's layout follows the program's
    // mask, which is passed in here directly so that no shader needs to be built.
    test::cFlagProgram program(T::kS_UseLiquid);
    // The size counts entries of four floats: 144 bytes for the geometry base and 16 for the
    // liquid make 160 bytes, or 10 entries.
    ASSERT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Diffuse, &object, pMat.get(), &program, &renderer), 10);
    // Filled with -1 first, so that an entry left unwritten does not look like a plausible zero.
    std::vector<float> vRecord(10 * 4, -1.0f);
    ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord.data(), &object, pMat.get(),
                                             &program, 10, &renderer, false))
        << c.msName;
    // Model and normal matrices, the colour multiplier, then the liquid entry.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(vRecord[36 + k], c.mvExpected[k], 1e-3f) << c.msName << " " << k;
  }
  {
    // A set amount is used as it stands, the clock left out; the edge and dryness terms from the
    // file; the illumination pass with its parallax carries the entry after the colour too.
    cResourceVarsObject vars;
    // Every factor differs from its default here: fade in 0.5, fade out 1, edge 0.24 and dryness
    // 0.3. With the amount 0.25 the entry is (-0.5, 1.5, 4, 0.6).
    vars.AddVarVector2f("LiquidTrickleFadeSpeed", cVector2f(0.5f, 1));
    vars.AddVarFloat("LiquidTrickleEdgeSize", 0.24f);
    vars.AddVarFloat("LiquidTrickleDryness", 0.3f);
    auto pMat = Make(vars);
    pMat->SetTexture(eMaterialTexture_Liquid, &mTex);
    pMat->Compile();
    test::cTestRenderable wet("wet", pMat.get());
    wet.SetLiquidAmount(0.25f);
    // With parallax the illumination record has a normal matrix after the model matrix, so the
    // colour is at float 32 and the liquid entry at float 36, the same place as in the geometry
    // pass.
    test::cFlagProgram program(T::kS_UseParallax | T::kS_UseLiquid);
    ASSERT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Illumination, &wet, pMat.get(), &program, &renderer), 10);
    std::vector<float> vRecord(10 * 4, -1.0f);
    ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Illumination, vRecord.data(), &wet, pMat.get(),
                                             &program, 10, &renderer, false));
    const float vExpected[4] = {0.25f / 0.5f - 1, (1 - 0.25f) / 0.5f, 1 / (0.24f + 0.01f), 0.3f * 2};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(vRecord[36 + k], vExpected[k], 1e-4f) << "set amount " << k;
  }

  // The illumination colour squared, red, green and blue times coverage, fade and its own alpha.
  auto pMat = Make();
  // No liquid is involved from here on, and the program mask is empty, so the record is a model
  // matrix and the colour: 5 entries.
  pMat->Compile();
  object.mpMaterial = pMat.get();
  object.SetIlluminationColor(cColor(0.5f, 0.25f, 1, 0.5f));
  object.SetCoverageAmount(0.5f);
  test::cFlagProgram plain(0);
  std::vector<float> vRecord(5 * 4, -1.0f);
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Illumination, vRecord.data(), &object, pMat.get(),
                                           &plain, 5, &renderer, false));
  // Red is 0.5 squared, 0.25, times coverage 0.5 and alpha 0.5, that is times 0.25; blue is 1 *
  // 0.25. The fourth float is not squared. The numbers are sums of few powers of two, so they can
  // be compared exactly. The first 16 floats are the model matrix and are skipped.
  EXPECT_EQ(std::vector<float>(vRecord.begin() + 16, vRecord.end()),
            (std::vector<float>{0.25f * 0.25f, 0.0625f * 0.25f, 0.25f, 0.5f}));
}

// The edge of the automatic mode: started at 0 the amount is -1 itself, and t is the renderer's
// clock. A negative fade-out, like none, makes the stay last a million seconds past t.
TEST_F(SolidDiffuseTest, LiquidAmountEdgesAndANegativeFadeOut) {
  test::cMaterialTestRenderer renderer;
  renderer.IncreaseTimeCount(5);
  // The first two rows differ just in how the zero was given: started automatically at 0 it
  // becomes t = -1 + 1 + 5 = 5, set as an amount it stays t = 0.
  const struct {
    const char* msName;
    bool mbAutomatic;
    float mfAmount;  // the start time when automatic
    cVector2f mvFade;
    float mfT;
    // The end of the stay that the second term is worked out from. For a fade-out that is not
    // positive it is t plus a million, so the term comes to 1000000 / 0.5 = 2000000.
    float mfOut;
  } vCases[] = {
      {"automatic from 0", true, 0.0f, cVector2f(0.5f, 0.5f), 5.0f, 0.5f},
      {"set to 0", false, 0.0f, cVector2f(0.5f, 0.5f), 0.0f, 0.5f},
      {"negative fade-out", false, 0.25f, cVector2f(0.5f, -2.0f), 0.25f, 0.25f + 1000000},
  };
  for (const auto& c : vCases) {
    cResourceVarsObject vars;
    vars.AddVarVector2f("LiquidTrickleFadeSpeed", c.mvFade);
    auto pMat = Make(vars);
    pMat->SetTexture(eMaterialTexture_Liquid, &mTex);
    pMat->Compile();
    test::cTestRenderable wet("wet", pMat.get());
    // Checks the border of the stored form: -1 is the largest value the automatic mode gives for a
    // start time of zero or later, and 0 already counts as a set amount.
    if (c.mbAutomatic) {
      wet.UseAutomaticLiquidAmount(c.mfAmount);
      ASSERT_EQ(wet.GetLiquidAmount(), -1.0f);
    } else {
      wet.SetLiquidAmount(c.mfAmount);
    }
    test::cFlagProgram program(T::kS_UseLiquid);
    ASSERT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Diffuse, &wet, pMat.get(), &program, &renderer), 10);
    std::vector<float> vRecord(10 * 4, -1.0f);
    ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord.data(), &wet, pMat.get(), &program,
                                             10, &renderer, false))
        << c.msName;
    const float vExpected[4] = {c.mfT / 0.5f - 1, (c.mfOut - c.mfT) / 0.5f, 1 / 0.51f, 1};
    // The tolerance grows with the expected value. At 2000000 neighbouring floats are 0.125 apart,
    // so a fixed 1e-4 would demand an exact match there, while near zero the constant part keeps
    // the check from demanding one.
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(vRecord[36 + k], vExpected[k], std::fabs(vExpected[k]) * 1e-5f + 1e-4f) << c.msName << " " << k;
  }
}

// Where each matrix and entry of a record sits, from a material whose UV animation has moved its
// texture one unit along x and an object standing at (4, 5, 6): the geometry pass takes the model,
// UV and normal matrices, then the colour multiplier; the illumination pass without parallax the
// model and UV matrices, then the illumination colour; the depth passes the model matrix alone,
// whatever the program's UV bit.
TEST_F(SolidDiffuseTest, RecordsPlaceTheUvMatrixBetweenTheModelAndNormalMatrices) {
  auto pMat = Make();
  // A speed of 0.5 updated over a step of 2 moves the texture by 1 along x, which is the 1 in
  // float 12 of the UV matrix.
  pMat->AddUvAnimation(eMaterialUvAnimation_Translate, 0.5f, 0, eMaterialAnimationAxis_X);
  pMat->UpdateUvAnimation(2);
  pMat->Compile();
  // Position, colour multiplier and illumination colour are all different, so each part of a
  // record can be recognised by its numbers.
  test::cTestRenderable object("crate", pMat.get());
  object.SetPosition(cVector3f(4, 5, 6));
  object.mpModelMatrix = &object.m_mtxModel;
  object.SetColorMul(cColor(0.25f, 0.5f, 0.75f, 1));
  object.SetIlluminationColor(cColor(0.5f, 1, 1, 1));
  test::cMaterialTestRenderer renderer;
  // Matrices go column by column: a translation lies in floats 12 to 14 of its matrix.
  const std::vector<float> vModel = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
  const std::vector<float> vUv = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
  // The inverse's rows, then the model's depth row.
  const std::vector<float> vNormal = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 6};
  const struct {
    const char* msName;
    eMaterialRenderMode mMode;
    uint32_t mlFlags;
    // The parts of the record in their order; the number of floats in them also gives the expected
    // size.
    std::vector<std::vector<float>> mvEntries;
  } vCases[] = {
      {"geometry", eMaterialRenderMode_Diffuse, T::kS_UseUvAnimation, {vModel, vUv, vNormal, {0.25f, 0.5f, 0.75f, 1}}},
      {"illumination", eMaterialRenderMode_Illumination, T::kS_UseUvAnimation, {vModel, vUv, {0.25f, 1, 1, 1}}},
      {"depth", eMaterialRenderMode_Z, T::kZ_UseUvAnimation, {vModel}},
  };
  // The geometry record is 16 + 16 + 16 + 4 = 52 floats, or 13 entries; illumination has 36
  // floats, or 9 entries; depth has 16, or 4. These agree with the byte sizes from
  // GetInstanceDataBytes divided by 16.
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msName);
    test::cFlagProgram program(c.mlFlags);
    std::vector<float> vExpected;
    for (const auto& v : c.mvEntries) vExpected.insert(vExpected.end(), v.begin(), v.end());
    const int lEntries = static_cast<int>(vExpected.size() / 4);
    ASSERT_EQ(mType.GetInstanceDataSize(c.mMode, &object, pMat.get(), &program, &renderer), lEntries);
    // One entry more than the record needs, holding -1, so that a write past its end can be seen.
    std::vector<float> vRecord(vExpected.size() + 4, -1.0f);
    ASSERT_TRUE(mType.SetupInstancedDrawData(c.mMode, vRecord.data(), &object, pMat.get(), &program, lEntries,
                                             &renderer, false));
    for (size_t i = 0; i < vExpected.size(); ++i) EXPECT_NEAR(vRecord[i], vExpected[i], 1e-6f) << "float " << i;
    // The extra entry must come out unchanged. A caller packs records one after another, and a
    // longer write would spoil the next one.
    for (size_t i = vExpected.size(); i < vRecord.size(); ++i) EXPECT_EQ(vRecord[i], -1.0f) << "float " << i;
  }
}

// The dissolve entry belongs to the dissolving depth pass whatever its program's bits, and never to
// the plain depth pass, even for a program whose mask has the depth table's dissolve bit.
TEST_F(SolidDiffuseTest, OnlyTheDissolvingDepthPassEndsItsRecordWithTheDissolveEntry) {
  auto pMat = Make();
  pMat->Compile();
  test::cTestRenderable object("post", pMat.get());
  // The coverage of 0.5 is what should show up in the dissolve entry, as (0.5, 0, 0, 0).
  object.SetCoverageAmount(0.5f);
  test::cMaterialTestRenderer renderer;
  const struct {
    eMaterialRenderMode mMode;
    uint32_t mlFlags;
    int mlEntries;
  } vCases[] = {
      {eMaterialRenderMode_Z, T::kZ_UseDissolve, 4},
      {eMaterialRenderMode_Z_Dissolve, 0, 5},
      {eMaterialRenderMode_Z_Dissolve, T::kZ_UseDissolve, 5},
  };
  for (const auto& c : vCases) {
    test::cFlagProgram program(c.mlFlags);
    ASSERT_EQ(mType.GetInstanceDataSize(c.mMode, &object, pMat.get(), &program, &renderer), c.mlEntries)
        << c.mMode << " " << c.mlFlags;
    // The buffer has room for one entry beyond the stated size, which gives the plain depth case a
    // fifth entry to look at as well.
    std::vector<float> vRecord(static_cast<size_t>(c.mlEntries + 1) * 4, -1.0f);
    ASSERT_TRUE(mType.SetupInstancedDrawData(c.mMode, vRecord.data(), &object, pMat.get(), &program, c.mlEntries,
                                             &renderer, false))
        << c.mMode << " " << c.mlFlags;
    // Floats 16 to 19 follow the model matrix. In the dissolving pass they are the record's fifth
    // entry; in the plain one they lie behind the record and must still be -1.
    const std::vector<float> vLast(vRecord.begin() + 16, vRecord.begin() + 20);
    EXPECT_EQ(vLast, c.mlEntries == 5 ? (std::vector<float>{0.5f, 0, 0, 0}) : (std::vector<float>{-1, -1, -1, -1}))
        << c.mMode << " " << c.mlFlags;
  }
}

// An object of render type 12, the detail-mesh sub-meshes, is drawn instanced in every pass.
TEST_F(SolidDiffuseTest, AnObjectOfRenderTypeTwelveTakesTheDetailMeshVariants) {
  auto pMat = Make();
  pMat->Compile();
  test::cTestRenderable object("grass", pMat.get(), static_cast<eRenderableType>(12));
  test::cMaterialTestRenderer renderer;
  // Written as bit numbers and not with the type's constants, so a shift in the tables shows here.
  // Bits 8 and 9 are instancing and detail mesh in the depth table; 17 and 19 are the same two in
  // the solid one.
  const uint32_t lZ = (1u << 8) | (1u << 9), lSolid = (1u << 17) | (1u << 19);
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Z, &object, &renderer), lZ);
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Z_Dissolve, &object, &renderer), lZ);
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &object, &renderer), lSolid);
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Illumination, &object, &renderer), lSolid);
  // Type 11, the number just before, gives no flags, so the rule matches one value and is not a
  // range from below.
  test::cTestRenderable mesh("rock", pMat.get(), static_cast<eRenderableType>(11));
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &mesh, &renderer), 0u);
  EXPECT_EQ(mType.GetObjectVariantFlags(static_cast<eMaterialRenderMode>(3), &object, &renderer), 0u);
}

// A renderer that asks for less than the whole block gets that many bytes from its start.
TEST_F(SolidDiffuseTest, APartOfTheBlockGoesWhereTheRendererAsksForIt) {
  cResourceVarsObject vars;
  vars.AddVarFloat("HeightMapScale", 0.25f);
  vars.AddVarFloat("IlluminationBrightness", 3);
  auto pMat = Make(vars);
  pMat->Compile();
  test::cRecordingBuffer buffer(512);
  // 96 bytes at offset 32 cover block bytes 0 to 95. The height scale at byte 64 is inside, the
  // illumination brightness at byte 144 is not.
  mType.SetupMaterialSpecificData(eMaterialRenderMode_Illumination, &buffer, 32, 96, pMat.get(), nullptr, 0);
  EXPECT_EQ(buffer.mlLastSize, 96);
  EXPECT_EQ(buffer.Float(32 + 64), 0.25f);
  // Byte 144 of the block, past the part asked for, is not written.
  EXPECT_EQ(buffer.Float(32 + 144), 0.0f);
  // The second write goes to 256, beyond anything the first could have reached with a whole block,
  // 32 + 160 = 192, so the two cannot hide each other's faults.
  mType.SetupMaterialSpecificData(eMaterialRenderMode_Illumination, &buffer, 256, 160, pMat.get(), nullptr, 0);
  EXPECT_EQ(buffer.Float(256 + 144), 3.0f);
}

// The chain is load, write back, load again. Comparing the second material with the first covers
// the writing and the reading together, including the conversion to text and back.
TEST_F(SolidDiffuseTest, VariablesWrittenBackReadAsTheyWere) {
  cResourceVarsObject vars;
  vars.AddVarFloat("HeightMapScale", 0.3f);
  vars.AddVarFloat("DissolveLayer", 3);
  vars.AddVarVector2f("DetailUvMul", cVector2f(2, 6));
  vars.AddVarBool("SwayActive", true);
  vars.AddVarBool("SwayForceFieldAffected", false);
  vars.AddVarVector3f("SwaySingleSampleVector", cVector3f(0, 0, 2));
  vars.AddVarColor("LiquidTrickleSpecular", cColor(0.5f, 0.25f, 0, 4));
  vars.AddVarVector2f("LiquidTrickleFadeSpeed", cVector2f(1, 3));
  vars.AddVarFloat("LiquidTrickleDryness", 0.75f);
  vars.AddVarString("LiquidTrickleBlendMode", "Mul");
  auto pMat = Make(vars);
  cResourceVarsObject written;
  mType.GetVariableValues(pMat.get(), &written);
  // Every declared variable is written, and a material read from them holds the same values.
  for (const cMaterialVarDecl& decl : mType.GetVarDecls())
    EXPECT_NE(written.GetVarString(decl.msName, "?"), "?") << decl.msName;
  // "?" is a fallback that no variable uses as its value, so getting it back means that the name
  // was never written.
  EXPECT_EQ(written.GetVarFloat("HeightMapScale", 0), 0.3f);
  // What is written is the value held by the material, not the text it was read from: (0, 0, 2)
  // was brought to unit length on load and comes back as (0, 0, 1).
  EXPECT_EQ(written.GetVarVector3f("SwaySingleSampleVector", cVector3f(0, 0, 0)), cVector3f(0, 0, 1));
  EXPECT_EQ(written.GetVarString("LiquidTrickleBlendMode", ""), "Mul");
  auto pReread = Make(written);
  const auto* a = static_cast<cMaterialType_SolidDiffuse_Vars*>(pMat->GetVars());
  const auto* b = static_cast<cMaterialType_SolidDiffuse_Vars*>(pReread->GetVars());
  EXPECT_EQ(b->mfHeightMapScale, a->mfHeightMapScale);
  EXPECT_EQ(b->mfDissolveLayer, 3.0f);
  EXPECT_EQ(b->mvDetailUvMul, cVector2f(2, 6));
  EXPECT_TRUE(b->mbSwayActive);
  EXPECT_FALSE(b->mbSwayForceFieldAffected);
  // This one was never set, so its default has to survive the round trip just like the values that
  // were given.
  EXPECT_EQ(b->mvSwaySingleDirVector, cVector3f(0, 0, 1));
  EXPECT_EQ(b->mLiquidTrickleSpecular, cColor(0.5f, 0.25f, 0, 4));
  EXPECT_EQ(b->mvLiquidTrickleFadeSpeed, cVector2f(1, 3));
  EXPECT_EQ(b->mfLiquidTrickleDryness, 0.75f);
  EXPECT_EQ(b->msLiquidTrickleBlendMode, "Mul");
  EXPECT_EQ(b->mfFrenselPow, 8.0f);

  // A vector too short to have a direction stays as read, with no division by its length.
  cResourceVarsObject zero;
  zero.AddVarVector3f("SwaySingleDirVector", cVector3f(0, 0, 0));
  auto pZero = Make(zero);
  EXPECT_EQ(static_cast<cMaterialType_SolidDiffuse_Vars*>(pZero->GetVars())->mvSwaySingleDirVector,
            cVector3f(0, 0, 0));
  // The line lies at a length of 1e-8: a tiny vector just above it still gets unit length, one
  // just below it is kept as written. Both sway vectors follow the rule.
  struct cCase {
    const char* msText;
    cVector3f mvRead;
  };
  // The second row has length 5e-6, from 3e-6 and 4e-6, and so becomes (0.6, 0, -0.8). The first,
  // 2e-8 long, is just over the limit, and the third, 5e-9 long, is just under it and stays as it
  // is.
  const cCase vCases[] = {
      {"0 2e-8 0", cVector3f(0, 1, 0)},
      {"3e-6 0 -4e-6", cVector3f(0.6f, 0, -0.8f)},
      {"0 5e-9 0", cVector3f(0, 5e-9f, 0)},
  };
  for (const cCase& c : vCases) {
    cResourceVarsObject tiny;
    // The values are given as text, so the tiny numbers reach the loader exactly as written in the
    // row.
    tiny.AddVarString("SwaySingleDirVector", c.msText);
    tiny.AddVarString("SwaySingleSampleVector", c.msText);
    auto pTiny = Make(tiny);
    const auto* pVars = static_cast<cMaterialType_SolidDiffuse_Vars*>(pTiny->GetVars());
    for (const cVector3f& vRead : {pVars->mvSwaySingleDirVector, pVars->mvSwaySingleSampleVector}) {
      EXPECT_NEAR(vRead.x, c.mvRead.x, 1e-6f) << c.msText;
      // The y component is compared to within a few float steps, because in the last row the
      // expected value is 5e-9 and a tolerance of 1e-6 would accept zero as well.
      EXPECT_FLOAT_EQ(vRead.y, c.mvRead.y) << c.msText;
      EXPECT_NEAR(vRead.z, c.mvRead.z, 1e-6f) << c.msText;
    }
  }
  // Nothing to write without a material, and no crash.
  cResourceVarsObject none;
  mType.GetVariableValues(nullptr, &none);
  EXPECT_EQ(none.GetVarString("HeightMapScale", "?"), "?");
}

// Every one of the 32 variables set away from its default is written back, and a material read
// from what was written holds each value again: a save of the variables loses none of them.
TEST_F(SolidDiffuseTest, EveryVariableSurvivesBeingWrittenBackAndReadAgain) {
  cResourceVarsObject vars;
  vars.AddVarFloat("HeightMapScale", 0.3f);
  vars.AddVarFloat("HeightMapBias", -0.02f);
  vars.AddVarFloat("FrenselBias", 0.45f);
  vars.AddVarFloat("FrenselPow", 3);
  vars.AddVarBool("AlphaDissolveFilter", true);
  vars.AddVarFloat("DissolveLayer", 5);
  vars.AddVarVector2f("DetailUvMul", cVector2f(2, 6));
  vars.AddVarFloat("DetailWeight_Diffuse", 0.5f);
  vars.AddVarFloat("DetailWeight_Specular", 1.5f);
  vars.AddVarFloat("DetailWeight_Normal", 1.75f);
  vars.AddVarFloat("DetailFadeStart", 7);
  vars.AddVarFloat("DetailFadeEnd", 21);
  vars.AddVarBool("SwayActive", true);
  vars.AddVarBool("SwayForceFieldAffected", false);
  vars.AddVarFloat("SwayFreq", 2.5f);
  vars.AddVarFloat("SwayAmplitude", 0.25f);
  vars.AddVarFloat("SwaySpeed", 4);
  vars.AddVarVector3f("SwayOctaveMuls", cVector3f(0.5f, 0.75f, 2));
  vars.AddVarFloat("SwayForceFieldMul", 0.9f);
  vars.AddVarFloat("SwayForceFieldMax", 1.25f);
  vars.AddVarFloat("SwayYFreqMul", 0.125f);
  vars.AddVarBool("SwaySingleDir", true);
  // Both sway vectors are given at unit length, so normalising them on load leaves them unchanged
  // and they can be compared exactly.
  vars.AddVarVector3f("SwaySingleDirVector", cVector3f(0, 1, 0));
  vars.AddVarVector3f("SwaySingleSampleVector", cVector3f(0, 0, -1));
  vars.AddVarFloat("IlluminationBrightness", 3.5f);
  vars.AddVarColor("LiquidTrickleColor", cColor(0.25f, 0.5f, 0.75f, 0.5f));
  vars.AddVarColor("LiquidTrickleSpecular", cColor(0.5f, 0.25f, 0, 4));
  vars.AddVarBool("LiquidTrickleLoopFade", true);
  vars.AddVarVector2f("LiquidTrickleFadeSpeed", cVector2f(1, 3));
  vars.AddVarFloat("LiquidTrickleEdgeSize", 0.125f);
  vars.AddVarFloat("LiquidTrickleDryness", 0.75f);
  vars.AddVarString("LiquidTrickleBlendMode", "Mul");
  auto pMat = Make(vars);
  cResourceVarsObject written;
  mType.GetVariableValues(pMat.get(), &written);
  // The second material is made from the written variables alone. Since each value differs from
  // its default, one that was not written would come back as the default and fail.
  auto pReread = Make(written);
  const auto* b = static_cast<cMaterialType_SolidDiffuse_Vars*>(pReread->GetVars());
  ASSERT_NE(b, nullptr);
  // Values such as 0.3 have no exact binary form, so exact equality here also shows that the text
  // written keeps enough digits to give the same float again.
  EXPECT_EQ(b->mfHeightMapScale, 0.3f);
  EXPECT_EQ(b->mfHeightMapBias, -0.02f);
  EXPECT_EQ(b->mfFrenselBias, 0.45f);
  EXPECT_EQ(b->mfFrenselPow, 3.0f);
  EXPECT_TRUE(b->mbAlphaDissolveFilter);
  EXPECT_EQ(b->mfDissolveLayer, 5.0f);
  EXPECT_EQ(b->mvDetailUvMul, cVector2f(2, 6));
  EXPECT_EQ(b->mfDetailWeight_Diffuse, 0.5f);
  EXPECT_EQ(b->mfDetailWeight_Specular, 1.5f);
  EXPECT_EQ(b->mfDetailWeight_Normal, 1.75f);
  EXPECT_EQ(b->mfDetailFadeStart, 7.0f);
  EXPECT_EQ(b->mfDetailFadeEnd, 21.0f);
  EXPECT_TRUE(b->mbSwayActive);
  EXPECT_FALSE(b->mbSwayForceFieldAffected);
  EXPECT_EQ(b->mfSwayFreq, 2.5f);
  EXPECT_EQ(b->mfSwayAmplitude, 0.25f);
  EXPECT_EQ(b->mfSwaySpeed, 4.0f);
  EXPECT_EQ(b->mvSwayOctaveMuls, cVector3f(0.5f, 0.75f, 2));
  EXPECT_EQ(b->mfSwayForceFieldMul, 0.9f);
  EXPECT_EQ(b->mfSwayForceFieldMax, 1.25f);
  EXPECT_EQ(b->mfSwayYFreqMul, 0.125f);
  EXPECT_TRUE(b->mbSwaySingleDir);
  EXPECT_EQ(b->mvSwaySingleDirVector, cVector3f(0, 1, 0));
  EXPECT_EQ(b->mvSwaySingleSampleVector, cVector3f(0, 0, -1));
  EXPECT_EQ(b->mfIlluminationBrightness, 3.5f);
  EXPECT_EQ(b->mLiquidTrickleColor, cColor(0.25f, 0.5f, 0.75f, 0.5f));
  EXPECT_EQ(b->mLiquidTrickleSpecular, cColor(0.5f, 0.25f, 0, 4));
  EXPECT_TRUE(b->mbLiquidTrickleLoopFade);
  EXPECT_EQ(b->mvLiquidTrickleFadeSpeed, cVector2f(1, 3));
  EXPECT_EQ(b->mfLiquidTrickleEdgeSize, 0.125f);
  EXPECT_EQ(b->mfLiquidTrickleDryness, 0.75f);
  EXPECT_EQ(b->msLiquidTrickleBlendMode, "Mul");
  // The dissolve layer is written as a float, not cut to an integer.
  cResourceVarsObject half;
  // The help text speaks of integer values, but nothing rounds them, so 2.5 has to come back as
  // 2.5.
  half.AddVarFloat("DissolveLayer", 2.5f);
  auto pHalf = Make(half);
  cResourceVarsObject halfWritten;
  mType.GetVariableValues(pHalf.get(), &halfWritten);
  EXPECT_EQ(halfWritten.GetVarFloat("DissolveLayer", 0), 2.5f);
}

// A material file that sets none of the variables reads the declared defaults, but for the height
// scale's 0.1; such a material with a liquid texture blends its liquid by alpha.
TEST_F(SolidDiffuseTest, AFileWithoutVariablesReadsTheDeclaredDefaults) {
  // The variables are read right after Make, with no compile between, so the values are those of
  // the load itself.
  auto pMat = Make();
  const auto* v = static_cast<cMaterialType_SolidDiffuse_Vars*>(pMat->GetVars());
  ASSERT_NE(v, nullptr);
  // Pairs each float with its expected value and its name, so that one loop can test them and name
  // the one that fails.
  const struct {
    const char* msName;
    float mfRead, mfExpected;
  } vFloats[] = {{"HeightMapScale", v->mfHeightMapScale, 0.1f},
                 {"HeightMapBias", v->mfHeightMapBias, 0},
                 {"IlluminationBrightness", v->mfIlluminationBrightness, 1},
                 {"FrenselBias", v->mfFrenselBias, 0.2f},
                 {"FrenselPow", v->mfFrenselPow, 8},
                 {"DissolveLayer", v->mfDissolveLayer, 0},
                 {"DetailWeight_Diffuse", v->mfDetailWeight_Diffuse, 1},
                 {"DetailWeight_Specular", v->mfDetailWeight_Specular, 1},
                 {"DetailWeight_Normal", v->mfDetailWeight_Normal, 1},
                 {"DetailFadeStart", v->mfDetailFadeStart, 5},
                 {"DetailFadeEnd", v->mfDetailFadeEnd, 10},
                 {"SwayFreq", v->mfSwayFreq, 1},
                 {"SwayAmplitude", v->mfSwayAmplitude, 0.1f},
                 {"SwaySpeed", v->mfSwaySpeed, 1},
                 {"SwayForceFieldMul", v->mfSwayForceFieldMul, 0.3f},
                 {"SwayForceFieldMax", v->mfSwayForceFieldMax, 0.6f},
                 {"SwayYFreqMul", v->mfSwayYFreqMul, 0},
                 {"LiquidTrickleEdgeSize", v->mfLiquidTrickleEdgeSize, 0.5f},
                 {"LiquidTrickleDryness", v->mfLiquidTrickleDryness, 0.5f}};
  for (const auto& f : vFloats) EXPECT_FLOAT_EQ(f.mfRead, f.mfExpected) << f.msName;
  EXPECT_FALSE(v->mbAlphaDissolveFilter);
  EXPECT_FALSE(v->mbSwayActive);
  EXPECT_TRUE(v->mbSwayForceFieldAffected);
  EXPECT_FALSE(v->mbSwaySingleDir);
  EXPECT_FALSE(v->mbLiquidTrickleLoopFade);
  EXPECT_EQ(v->mvDetailUvMul, cVector2f(4, 4));
  EXPECT_EQ(v->mvSwayOctaveMuls, cVector3f(0.125f, 0.25f, 1));
  EXPECT_EQ(v->mvSwaySingleDirVector, cVector3f(0, 0, 1));
  EXPECT_EQ(v->mvSwaySingleSampleVector, cVector3f(1, 0, 0));
  EXPECT_EQ(v->mLiquidTrickleColor, cColor(0, 0, 0, 1));
  EXPECT_EQ(v->mLiquidTrickleSpecular, cColor(0, 0, 0, 0));
  EXPECT_EQ(v->mvLiquidTrickleFadeSpeed, cVector2f(0.5f, 0.5f));
  EXPECT_EQ(v->msLiquidTrickleBlendMode, "Alpha");

  // No blend word was ever given, yet the alpha bit is set, because the load filled in "Alpha". A
  // variables object that was never loaded holds an empty word instead.
  pMat->SetTexture(eMaterialTexture_Liquid, &mTex);
  pMat->Compile();
  const uint32_t lFlags = pMat->GetVariantFlags(eMaterialRenderMode_Diffuse);
  // Keeps the three liquid bits and compares them together, so the alpha blend must be on and the
  // multiply blend off.
  EXPECT_EQ(lFlags & (T::kS_UseLiquid | T::kS_LiquidBlendMode_Alpha | T::kS_LiquidBlendMode_Mul),
            uint32_t(T::kS_UseLiquid | T::kS_LiquidBlendMode_Alpha));
}

// A solid type of its own: it counts its solid data loads and its solid compiles.
class cCountingSolidType : public iMaterialType_SolidBase {
 public:
  // Graphics and resources are null: the base's own load, compile and destroy are run here without
  // a device or any files.
  cCountingSolidType() : iMaterialType_SolidBase(nullptr, nullptr) {}
  void LoadSolidData() override { ++mlSolidLoads; }
  void CompileSolidMaterialSpecifics(cMaterial*) override { ++mlSolidCompiles; }
  int mlSolidLoads = 0;
  int mlSolidCompiles = 0;
};

// What every solid type has from the base: UV animation, no variables of its own, a load that
// ends in its solid data and a compile in its solid compile.
TEST(SolidBaseTest, TheBaseLoadsAndCompilesThroughTheSolidHooks) {
  // Each hook is counted, so the checks show that it was reached exactly once through the public
  // calls.
  cCountingSolidType type;
  EXPECT_TRUE(type.SupportsUVAnimation());
  EXPECT_EQ(type.CreateSpecificVariables(), nullptr);
  type.LoadData();
  EXPECT_EQ(type.mlSolidLoads, 1);
  cMaterial material("m", u"", nullptr, nullptr, &type);
  EXPECT_EQ(material.GetVars(), nullptr);
  cResourceVarsObject vars;
  vars.AddVarFloat("HeightMapScale", 3);
  // A type that creates no variables leaves the material without any, even when the list holds a
  // name that another solid type would know. The load passes over it instead of failing.
  type.LoadVariables(&material, &vars);
  EXPECT_EQ(material.GetVars(), nullptr);
  cResourceVarsObject written;
  // With no variables on the material there is nothing to write, so the list stays empty and the
  // lookup gives back its fallback.
  type.GetVariableValues(&material, &written);
  EXPECT_EQ(written.GetVarString("HeightMapScale", "?"), "?");
  type.CompileMaterialSpecifics(&material);
  EXPECT_EQ(type.mlSolidCompiles, 1);
  type.DestroyData();
}

// The mode argument picks between two fixed colours here: number 1 gives opaque black, number 0
// the bright one. The material's own textures and variables play no part in this test.
TEST_F(SolidDiffuseTest, DiffuseColorForModeIsBlackWithTheFlagAndTheConstantsWithout) {
  auto pMat = Make();
  EXPECT_EQ(mType.GetDiffuseColorForMode(pMat.get(), static_cast<eMaterialRenderMode>(1)), cColor(0, 0, 0, 1));
  const cColor c = mType.GetDiffuseColorForMode(pMat.get(), static_cast<eMaterialRenderMode>(0));
  EXPECT_FLOAT_EQ(c.r, 0.01f);
  EXPECT_FLOAT_EQ(c.g, 8.0f);
  EXPECT_FLOAT_EQ(c.b, 0.01f);
  EXPECT_FLOAT_EQ(c.a, 1.0f);
}

// A device that reports the shader model the relief parallax needs.
class cShaderModel3Device : public test::cFakeShaderDevice {
 public:
  int GetCaps(eGraphicCaps aType) override { return aType == eGraphicCaps_ShaderModel_3 ? 1 : 0; }
};

// Looks for a define by name in a plain walk over the list and ignores its value.
bool HasDefine(const cProgramComboSet* apSet, const tString& asName) {
  for (const auto& define : apSet->mvDefines)
    if (define.first == asName) return true;
  return false;
}

// The depth-only set is defined once, by the first solid type that loads, and defined again on
// a reload only when that type gave it up.
TEST(SolidDiffuseDataTest, TheFirstSolidTypeDefinesTheSharedDepthSet) {
  // The globals may have been set by tests that ran earlier in the same process. Starting from
  // null and false makes the first type in this test the first to load, and the saved values are
  // put back at the end.
  ProgramComboManager* const pSavedManager = gpSolidProgramComboManager;
  const bool bSavedCreated = gbSolidZProgramSetCreated;
  gpSolidProgramComboManager = nullptr;
  gbSolidZProgramSetCreated = false;
  {
    // The order of these locals matters: the types are declared last and so are destroyed first,
    // while the graphics, resources and device they were given are still there.
    cShaderModel3Device device;
    test::cCoreBoxBackEnd backEnd;
    cResources resources(&backEnd, &device);
    resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    cGraphics graphics(&device, nullptr);
    T first(&graphics, &resources), second(&graphics, &resources);
    ProgramComboManager* pFirst = first.GetProgramComboManager();
    ProgramComboManager* pSecond = second.GetProgramComboManager();
    ASSERT_NE(pFirst, nullptr);

    // The order of the two loads decides the ownership: the first finds the switch off, defines
    // set 0 in its own manager and turns the switch on; the second finds it on and leaves its set
    // 0 alone.
    first.LoadData();
    second.LoadData();
    EXPECT_TRUE(gbSolidZProgramSetCreated);
    EXPECT_EQ(gpSolidProgramComboManager, pFirst);
    const cProgramComboSet* pZ = pFirst->GetProgramSet(0);
    EXPECT_EQ(pZ->msName, "Z");
    EXPECT_EQ(pZ->msVtxShader, "deferred_base_vtx.vksl");
    EXPECT_EQ(pZ->msFragShader, "deferred_base_frag.vksl");
    // Thirteen named flags and the empty entry that closes the table.
    EXPECT_EQ(pZ->mvFlags.size(), 14u);
    EXPECT_EQ(test::DescribeFlags(pZ), test::DescribeFlags(gvSolidZFlags, std::size(gvSolidZFlags)));
    for (const char* sDefine : {"UseExtendedArgs", "MaterialType_SolidDiffuse", "UseTextureBuffer"})
      EXPECT_TRUE(HasDefine(pZ, sDefine)) << sDefine;
    // A set that was never defined has an empty name. The second type uses the first one's depth
    // set through the global pointer instead.
    EXPECT_TRUE(pSecond->GetProgramSet(0)->msName.empty());
    // The geometry and illumination sets, numbers 2 and 4, are not shared: each type defines both
    // in its own manager.
    for (ProgramComboManager* pManager : {pFirst, pSecond}) {
      const cProgramComboSet* pGBuffer = pManager->GetProgramSet(2);
      const cProgramComboSet* pIllum = pManager->GetProgramSet(4);
      EXPECT_EQ(pGBuffer->msName, "Diffuse");
      EXPECT_EQ(pGBuffer->msFragShader, "deferred_gbuffer_solid_frag.vksl");
      EXPECT_EQ(pIllum->msFragShader, "deferred_illumination_solid_frag.vksl");
      // Twenty-two named flags and the closing entry.
      EXPECT_EQ(pGBuffer->mvFlags.size(), 23u);
      // Both sets are defined from the one table; only their fragment files differ.
      EXPECT_EQ(test::DescribeFlags(pGBuffer), test::DescribeFlags(gvSolidDiffuseFlags, std::size(gvSolidDiffuseFlags)));
      EXPECT_EQ(test::DescribeFlags(pIllum), test::DescribeFlags(gvSolidDiffuseFlags, std::size(gvSolidDiffuseFlags)));
      EXPECT_EQ(pIllum->msName, "Diffuse");
      EXPECT_EQ(pIllum->msVtxShader, "deferred_base_vtx.vksl");
      EXPECT_EQ(pGBuffer->msVtxShader, "deferred_base_vtx.vksl");
      for (const char* sDefine : {"UseLinearDepth", "UseNormals", "UseColorMul", "ParallaxMethod_Relief"})
        EXPECT_TRUE(HasDefine(pGBuffer, sDefine)) << sDefine;
      // The force fields are a variant bit in the geometry set but a fixed define in the
      // illumination set, as the checks further down show.
      EXPECT_FALSE(HasDefine(pGBuffer, "UseFourForceFields"));
      EXPECT_FALSE(HasDefine(pGBuffer, "ParallaxMethod_Simple"));
      for (const char* sDefine : {"UseFourForceFields", "UseColor", "ParallaxMethod_Relief"})
        EXPECT_TRUE(HasDefine(pIllum, sDefine)) << sDefine;
      EXPECT_FALSE(HasDefine(pIllum, "UseLinearDepth"));
    }

    // The type that did not define it gives nothing up; its owner does, and defines it again.
    second.DestroyData();
    EXPECT_TRUE(gbSolidZProgramSetCreated);
    first.DestroyData();
    EXPECT_FALSE(gbSolidZProgramSetCreated);
    // Given up, the set is no type's: the depth modes have no program until it is defined again.
    EXPECT_EQ(gpSolidProgramComboManager, nullptr);
    {
      // The material belongs to the type that still has its own data, and yet its depth mode has
      // no program, since that program would come from the set that has just been given up.
      auto pMat = test::LoadedMaterial(second, "m", cResourceVarsObject());
      EXPECT_EQ(second.GetGpuProgram(pMat.get(), eMaterialRenderMode_Z), nullptr);
    }
    // Loading again finds the switch off, so now the second type becomes the holder. Ownership
    // thus depends on who loads next and is not tied to the first type for good.
    second.LoadData();
    EXPECT_TRUE(gbSolidZProgramSetCreated);
    EXPECT_EQ(gpSolidProgramComboManager, pSecond);
    EXPECT_EQ(pSecond->GetProgramSet(0)->msName, "Z");
    second.DestroyData();
    first.DestroyData();
  }
  {
    // Without the shader model the simple parallax is used.
    test::cFakeShaderDevice device;
    test::cCoreBoxBackEnd backEnd;
    cResources resources(&backEnd, &device);
    resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    cGraphics graphics(&device, nullptr);
    T type(&graphics, &resources);
    type.LoadData();
    // The plain fake device reports no such shader model, and the choice reaches both the geometry
    // set and the illumination set.
    EXPECT_TRUE(HasDefine(type.GetProgramComboManager()->GetProgramSet(2), "ParallaxMethod_Simple"));
    EXPECT_TRUE(HasDefine(type.GetProgramComboManager()->GetProgramSet(4), "ParallaxMethod_Simple"));
    type.DestroyData();
  }
  // Put back after the inner scope, so that the types' destructors have already run and cannot
  // touch the restored values.
  gpSolidProgramComboManager = pSavedManager;
  gbSolidZProgramSetCreated = bSavedCreated;
}

// Inherits the constructors and adds a reader for the ownership mark, which the tests cannot reach
// from outside the class.
class cOwnershipView : public cMaterialType_SolidDiffuse {
 public:
  using cMaterialType_SolidDiffuse::cMaterialType_SolidDiffuse;
  bool OwnsDepthSet() const { return mbOwnsSolidZProgramSet; }
};

// Which type defined the shared depth set: none after construction, the first to load, and it
// keeps that mark when it gives the set up; only the process-wide switch goes back.
TEST(SolidDiffuseDataTest, TheOwnerKeepsItsMarkWhenItGivesTheSetUp) {
  ProgramComboManager* const pSavedManager = gpSolidProgramComboManager;
  const bool bSavedCreated = gbSolidZProgramSetCreated;
  gpSolidProgramComboManager = nullptr;
  gbSolidZProgramSetCreated = false;
  {
    test::cFakeShaderDevice device;
    test::cCoreBoxBackEnd backEnd;
    cResources resources(&backEnd, &device);
    resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    cGraphics graphics(&device, nullptr);
    cOwnershipView first(&graphics, &resources), second(&graphics, &resources);
    // Construction alone claims nothing; the mark and the switch both change in LoadData.
    EXPECT_FALSE(first.OwnsDepthSet());
    EXPECT_FALSE(gbSolidZProgramSetCreated);
    first.LoadData();
    second.LoadData();
    EXPECT_TRUE(first.OwnsDepthSet());
    EXPECT_FALSE(second.OwnsDepthSet());
    first.DestroyData();
    EXPECT_FALSE(gbSolidZProgramSetCreated);
    // The mark by itself therefore does not tell whether the depth set exists at the moment. For
    // that, code has to look at gbSolidZProgramSetCreated.
    EXPECT_TRUE(first.OwnsDepthSet());
    second.DestroyData();
  }
  gpSolidProgramComboManager = pSavedManager;
  gbSolidZProgramSetCreated = bSavedCreated;
}

// Each set's whole define list, every value empty, with the colour-space defines of the renderer.
TEST(SolidDiffuseDataTest, EachSetTakesItsWholeDefineListAndTheColourSpace) {
  ProgramComboManager* const pSavedManager = gpSolidProgramComboManager;
  const bool bSavedCreated = gbSolidZProgramSetCreated;
  // This test also changes the renderer's colour-space mode, a third global, which has to be
  // restored with the other two.
  const int lSavedMode = gRendererColorSpaceMode;
  gpSolidProgramComboManager = nullptr;
  gbSolidZProgramSetCreated = false;
  // Set before LoadData, because the sets take up the colour-space defines while they are being
  // defined. Mode 3 adds the two names listed in vColourSpace to every set.
  gRendererColorSpaceMode = 3;
  {
    cShaderModel3Device device;
    test::cCoreBoxBackEnd backEnd;
    cResources resources(&backEnd, &device);
    resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    cGraphics graphics(&device, nullptr);
    T type(&graphics, &resources);
    type.LoadData();
    const std::vector<tString> vColourSpace = {"LinearColorSpaceCorrectionType_Hardware", "GammaCorrectCubeMaps"};
    // The lists differ in a few places: the geometry set has linear depth and normals, and the
    // illumination set has the four force fields. Relief parallax appears because of the device
    // used here.
    const struct {
      int mlSet;
      std::vector<tString> mvDefines;
    } vCases[] = {
        {0, {"UseExtendedArgs", "MaterialType_SolidDiffuse", "UseTextureBuffer"}},
        {2,
         {"MaterialType_SolidDiffuse", "UseLinearDepth", "UseUv", "UseNormals", "UseColor", "UseExtendedArgs",
          "UseColorMul", "UseTextureBuffer", "ParallaxMethod_Relief"}},
        {4,
         {"MaterialType_SolidDiffuse", "UseUv", "UseExtendedArgs", "UseColor", "UseColorMul", "UseFourForceFields",
          "UseTextureBuffer", "ParallaxMethod_Relief"}},
    };
    for (const auto& c : vCases) {
      SCOPED_TRACE(c.mlSet);
      // The names are gathered in a set, so their order and any repetition do not matter, but a
      // name too many or too few does.
      std::set<tString> vNames;
      for (const auto& define : type.GetProgramComboManager()->GetProgramSet(c.mlSet)->mvDefines) {
        // The records' view products are a define of this system's own vertex stage.
        if (define.first == "UseViewInstanceRecord") continue;
        vNames.insert(define.first);
        EXPECT_EQ(define.second, "") << define.first;
      }
      std::set<tString> vExpected(c.mvDefines.begin(), c.mvDefines.end());
      vExpected.insert(vColourSpace.begin(), vColourSpace.end());
      EXPECT_EQ(vNames, vExpected);
    }
    type.DestroyData();
  }
  gRendererColorSpaceMode = lSavedMode;
  gpSolidProgramComboManager = pSavedManager;
  gbSolidZProgramSetCreated = bSavedCreated;
}

// The variant tables the loaded sets carry, bit by bit: each bit's name, the stages it reaches
// and its extra value (only the parallax bit has one), then the empty closing entry; and each
// mask constant the type builds its masks from is the bit of that name.
TEST(SolidDiffuseDataTest, TheSetsCarryTheDepthAndSolidTablesBitByBit) {
  ProgramComboManager* const pSavedManager = gpSolidProgramComboManager;
  const bool bSavedCreated = gbSolidZProgramSetCreated;
  gpSolidProgramComboManager = nullptr;
  gbSolidZProgramSetCreated = false;
  {
    test::cFakeShaderDevice device;
    test::cCoreBoxBackEnd backEnd;
    cResources resources(&backEnd, &device);
    resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    cGraphics graphics(&device, nullptr);
    T type(&graphics, &resources);
    type.LoadData();
    // One expected table row. The stage value is a mask of the bits 1 and 2, so 3 means both
    // stages. The last field is the type's own constant for the flag, to be checked against the
    // row's position.
    struct Row {
      const char* msName;
      int mlStages;
      int mlExtra;
      uint32_t mlConstant;
    };
    // A row's position is its bit number, so rows may not be reordered or inserted in the middle
    // without changing the constants, and with them the masks of every material.
    const Row vZ[] = {{"UseAlphaMap", 2, 0, T::kZ_UseAlphaMap},
                      {"UseUvAnimation", 1, 0, T::kZ_UseUvAnimation},
                      {"UseDissolve", 3, 0, T::kZ_UseDissolve},
                      {"UseDissolveAlphaMap", 2, 0, T::kZ_UseDissolveAlphaMap},
                      {"UseAlphaUseDissolveFilter", 2, 0, T::kZ_UseAlphaUseDissolveFilter},
                      {"UseSkeleton", 1, 0, T::kZ_UseSkeleton},
                      {"UseSway", 1, 0, T::kZ_UseSway},
                      {"UseSwaySingleDir", 1, 0, T::kZ_UseSwaySingleDir},
                      {"UseMeshInstancing", 1, 0, T::kZ_UseMeshInstancing},
                      {"UseDetailMesh", 1, 0, T::kZ_UseDetailMesh},
                      {"UseFourForceFields", 1, 0, T::kZ_UseFourForceFields},
                      {"UseUv", 3, 0, T::kZ_UseUv},
                      {"UseSwayMap", 1, 0, T::kZ_UseSwayMap},
                      {"", 0, 0, 0}};
    const Row vSolid[] = {{"UseNormalMapping", 3, 0, T::kS_UseNormalMapping},
                          {"UseSpecular", 2, 0, T::kS_UseSpecular},
                          {"UseParallax", 3, 1, T::kS_UseParallax},
                          {"UseUvAnimation", 1, 0, T::kS_UseUvAnimation},
                          {"UseSkeleton", 1, 0, T::kS_UseSkeleton},
                          {"UseEnvMap", 3, 0, T::kS_UseEnvMap},
                          {"UseCubeMapAlpha", 2, 0, T::kS_UseCubeMapAlpha},
                          {"UseIllumination", 2, 0, T::kS_UseIllumination},
                          {"UseAlpha", 2, 0, T::kS_UseAlpha},
                          {"UseDetailDiffuse", 2, 0, T::kS_UseDetailDiffuse},
                          {"UseDetailNormal", 2, 0, T::kS_UseDetailNormal},
                          {"UseTranslucency", 2, 0, T::kS_UseTranslucency},
                          {"UseSway", 3, 0, T::kS_UseSway},
                          {"UseSwaySingleDir", 1, 0, T::kS_UseSwaySingleDir},
                          {"UseLiquid", 3, 0, T::kS_UseLiquid},
                          {"LiquidBlendMode_Mul", 2, 0, T::kS_LiquidBlendMode_Mul},
                          {"LiquidBlendMode_Alpha", 2, 0, T::kS_LiquidBlendMode_Alpha},
                          {"UseMeshInstancing", 1, 0, T::kS_UseMeshInstancing},
                          {"UseDissolve", 3, 0, T::kS_UseDissolve},
                          {"UseDetailMesh", 1, 0, T::kS_UseDetailMesh},
                          {"UseFourForceFields", 1, 0, T::kS_UseFourForceFields},
                          {"UseSwayMap", 1, 0, T::kS_UseSwayMap},
                          {"", 0, 0, 0}};
    // Sets 2 and 4 point to the same rows, since both are defined from the solid table.
    const struct {
      int mlSet;
      const Row* mpRows;
      size_t mlCount;
    } vSets[] = {{0, vZ, std::size(vZ)}, {2, vSolid, std::size(vSolid)}, {4, vSolid, std::size(vSolid)}};
    for (const auto& set : vSets) {
      SCOPED_TRACE(set.mlSet);
      const cProgramComboSet* pSet = type.GetProgramComboManager()->GetProgramSet(set.mlSet);
      // Asserted before the loop, which indexes the set's flags by the expected count.
      ASSERT_EQ(pSet->mvFlags.size(), set.mlCount);
      for (size_t i = 0; i < set.mlCount; ++i) {
        const Row& row = set.mpRows[i];
        EXPECT_EQ(pSet->mvFlags[i].msName, row.msName) << i;
        EXPECT_EQ(pSet->mvFlags[i].mlStageMask, row.mlStages) << i;
        EXPECT_EQ(pSet->mvFlags[i].mlValue, row.mlExtra) << i;
        // The closing row has no name and no constant, so the bit check is left out for it.
        if (row.msName[0] != 0) {
          // For example UseUv is at index 11 of the depth table, and kZ_UseUv must be 1 << 11 =
          // 2048. If a constant and its position drifted apart, a material would ask for a
          // different feature than the one it names.
          EXPECT_EQ(row.mlConstant, 1u << i) << row.msName;
        }
      }
    }
    type.DestroyData();
  }
  gpSolidProgramComboManager = pSavedManager;
  gbSolidZProgramSetCreated = bSavedCreated;
}

// The per-view block goes through the type: every mode's block is the standard one, 416 bytes,
// written at the offset and cut to the size asked for.
TEST_F(SolidDiffuseTest, PerViewBlockGoesToTheBufferAtItsOffset) {
  // Goes over every mode number, including 3, which has no programs but still reports the standard
  // size.
  for (int lMode = 0; lMode < kMaterialRenderModeNum; ++lMode)
    EXPECT_EQ(mType.GetFrameSpecificDataSize(static_cast<eMaterialRenderMode>(lMode)), 416) << lMode;
  // A known camera: near plane 0.5, far plane 40, a field of view of 60 degrees and a view matrix
  // that shifts by (1, 2, 3), so that each value can be found again in the buffer.
  cFrustum frustum;
  const cMatrixf mtxProj = cMath::MatrixPerspectiveProjection(0.5f, 40, cMath::ToRad(60), 1, false);
  const cMatrixf mtxView = cMath::MatrixTranslate(cVector3f(1, 2, 3));
  frustum.SetupPerspectiveProj(mtxProj, mtxView, 40, 0.5f, cMath::ToRad(60), 1, cVector3f(0, 0, 0));
  test::cRecordingBuffer buffer;
  // The block goes to offset 64 and not to 0, so a write that ignored the offset would miss all
  // the checks below.
  mType.SetupFrameSpecificData(eMaterialRenderMode_Diffuse, &buffer, &frustum, 64, 416, nullptr);
  EXPECT_EQ(buffer.mlLastSize, 416);
  // The view matrix, third, goes transposed: its translation in the last row.
  EXPECT_FLOAT_EQ(buffer.Float(64 + 128 + 48), 1);
  // Offsets add up as 64 for the destination, 128 for the two matrices before the view matrix, and
  // 48 for its first three rows of 16 bytes.
  EXPECT_FLOAT_EQ(buffer.Float(64 + 128 + 52), 2);
  EXPECT_FLOAT_EQ(buffer.Float(64 + 128 + 56), 3);
  // The first matrix is projection times view. Its corner element is the same whether or not the
  // matrix is transposed, so this check does not depend on the layout.
  EXPECT_NEAR(buffer.Float(64), cMath::MatrixMul(mtxProj, mtxView).m[0][0], 1e-5f);
  // The four floats from byte 384 are the far plane, the near plane, near divided by far (0.0125)
  // and 1 divided by far (0.025).
  EXPECT_FLOAT_EQ(buffer.Float(64 + 384), 40);
  EXPECT_FLOAT_EQ(buffer.Float(64 + 388), 0.5f);
  EXPECT_FLOAT_EQ(buffer.Float(64 + 392), 0.5f / 40);
  EXPECT_FLOAT_EQ(buffer.Float(64 + 396), 1.0f / 40);
  // Asking for 100 of the 416 bytes gives exactly 100, even though that ends in the middle of a
  // matrix.
  mType.SetupFrameSpecificData(eMaterialRenderMode_Z, &buffer, &frustum, 0, 100, nullptr);
  EXPECT_EQ(buffer.mlLastSize, 100);
  test::cRecordingBuffer untouched;
  // Without a frustum nothing is written, so the buffer's last size stays 0. Without a buffer the
  // call has to return without using it.
  mType.SetupFrameSpecificData(eMaterialRenderMode_Diffuse, &untouched, nullptr, 0, 416, nullptr);
  mType.SetupFrameSpecificData(eMaterialRenderMode_Diffuse, nullptr, &frustum, 0, 416, nullptr);
  EXPECT_EQ(untouched.mlLastSize, 0);
}

// A G-buffer program that does not link leaves the material without a program in that mode
// alone; the depth and illumination modes still have theirs.
TEST(SolidDiffuseDataTest, AProgramThatDoesNotLinkLeavesOnlyItsModeWithout) {
  ProgramComboManager* const pSavedManager = gpSolidProgramComboManager;
  const bool bSavedCreated = gbSolidZProgramSetCreated;
  gpSolidProgramComboManager = nullptr;
  gbSolidZProgramSetCreated = false;
  {
    // The shader sources are tiny files in a folder of the test's own. The fake device does not
    // need real shader code, just files under the names that the sets ask for.
    test::cTempFolder folder;
    for (const char* sFile : {"deferred_base_vtx.vksl", "deferred_base_frag.vksl", "deferred_illumination_solid_frag.vksl"})
      folder.Write(sFile, "x\n");
    // This text makes the fake device refuse to link, and it is put in the geometry pass's
    // fragment file alone. The vertex file is shared with the other modes, so marking that one
    // would bring them all down.
    folder.Write("deferred_gbuffer_solid_frag.vksl", "NOLINK\n");
    // An earlier module's teardown may have left the flag down; the materials here give their
    // programs back to a live type.
    gMaterialTypesAlive = true;
    test::cFakeShaderDevice device;
    test::cCoreBoxBackEnd backEnd;
    cResources resources(&backEnd, &device);
    resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Makes the folder known to the resources before any program is built; the sets name their
    // files without a path.
    resources.AddResourceDir(folder.Path(), false);
    cGraphics graphics(&device, nullptr);
    T type(&graphics, &resources);
    type.LoadData();
    {
      auto pMat = test::LoadedMaterial(type, "m", cResourceVarsObject());
      // The masks have to be worked out before a program is asked for, since they choose which
      // variant is built.
      pMat->Compile();
      // Started just before the request, so the lines it holds come from the failed build and not
      // from the loading.
      test::cLogCapture capture;
      EXPECT_EQ(pMat->GetProgram(eMaterialRenderMode_Diffuse), nullptr);
      EXPECT_FALSE(capture.Lines().empty());
      for (eMaterialRenderMode mode : {eMaterialRenderMode_Z, eMaterialRenderMode_Z_Dissolve,
                                       eMaterialRenderMode_Illumination})
        EXPECT_NE(pMat->GetProgram(mode), nullptr) << mode;
      // Three programs for the three other modes; the one that failed is not left alive on the
      // device.
      EXPECT_EQ(device.mlLivePrograms, 3);
    }
    // The material's scope has ended and its programs went back to the type, which still has its
    // data. This is why the material sits in a scope of its own before DestroyData.
    EXPECT_EQ(device.mlLivePrograms, 0);
    type.DestroyData();
  }
  gpSolidProgramComboManager = pSavedManager;
  gbSolidZProgramSetCreated = bSavedCreated;
  // Left at true and not put back to an earlier value, unlike the two globals above.
  gMaterialTypesAlive = true;
}

TEST(SolidDiffuseDataTest, ProgramsGoBackToTheSetTheyCameFrom) {
  ProgramComboManager* const pSavedManager = gpSolidProgramComboManager;
  const bool bSavedCreated = gbSolidZProgramSetCreated;
  gpSolidProgramComboManager = nullptr;
  gbSolidZProgramSetCreated = false;
  {
    test::cTempFolder folder;
    for (const char* sFile : {"deferred_base_vtx.vksl", "deferred_base_frag.vksl", "deferred_gbuffer_solid_frag.vksl",
                              "deferred_illumination_solid_frag.vksl"})
      folder.Write(sFile, "x\n");
    test::cFakeShaderDevice device;
    test::cCoreBoxBackEnd backEnd;
    cResources resources(&backEnd, &device);
    resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    resources.AddResourceDir(folder.Path(), false);
    cGraphics graphics(&device, nullptr);
    // The first type holds the shared depth set; the second draws its depth modes from it.
    T first(&graphics, &resources), second(&graphics, &resources);
    first.LoadData();
    second.LoadData();
    // Makes sure that the two types really differ in their roles; without it the depth rows below
    // could pass with the second type's own manager.
    ASSERT_EQ(gpSolidProgramComboManager, first.GetProgramComboManager());
    {
      auto pMat = test::LoadedMaterial(second, "m", cResourceVarsObject());
      pMat->Compile();
      // Says which manager and which set each mode's program should come from. Both depth modes
      // share set 0 and differ just in their masks.
      const struct {
        eMaterialRenderMode mMode;
        ProgramComboManager* mpManager;
        int mlSet;
      } vCases[] = {
          {eMaterialRenderMode_Z, first.GetProgramComboManager(), 0},
          {eMaterialRenderMode_Z_Dissolve, first.GetProgramComboManager(), 0},
          {eMaterialRenderMode_Diffuse, second.GetProgramComboManager(), 2},
          {eMaterialRenderMode_Illumination, second.GetProgramComboManager(), 4},
      };
      for (const auto& c : vCases) {
        // A new capture for each mode, so a message about a failed destroy is counted for the mode
        // that caused it.
        test::cLogCapture capture;
        iGpuProgram* pProgram = second.GetGpuProgram(pMat.get(), c.mMode);
        ASSERT_NE(pProgram, nullptr) << c.mMode;
        // The name is made from the set and the mask, so equality shows that both were the
        // expected ones. For the bare material the mask is empty except for the dissolve bit in
        // the dissolving pass.
        EXPECT_EQ(pProgram->GetName(), c.mpManager->GetGeneratedProgramName(c.mlSet, pMat->GetVariantFlags(c.mMode)))
            << c.mMode;
        EXPECT_EQ(device.mlLivePrograms, 1) << c.mMode;
        // The type has to pick the same manager here as it did when it made the program: a depth
        // program goes back to the first type's manager although the second type is asked. The
        // wrong one would log that it could not find it and leave it alive.
        second.DestroyProgram(pMat.get(), c.mMode, pProgram);
        EXPECT_EQ(device.mlLivePrograms, 0) << c.mMode;
        EXPECT_EQ(capture.CountContaining("Could not find and destroy"), 0) << c.mMode;
      }

      // An object's own variant comes from the same set as the material's, for the object's mask.
      for (const auto& c : vCases) {
        // The skeleton bit differs between the tables: bit 5, value 32, for depth, and bit 4,
        // value 16, in the solid table. Using one for the other would ask for another feature.
        const uint32_t lSkinned = c.mlSet == 0 ? uint32_t(T::kZ_UseSkeleton) : uint32_t(T::kS_UseSkeleton);
        iGpuProgram* pProgram = second.GetGpuProgramForFlags(c.mMode, pMat.get(), lSkinned, nullptr);
        ASSERT_NE(pProgram, nullptr) << c.mMode;
        EXPECT_EQ(pProgram->GetName(), c.mpManager->GetGeneratedProgramName(c.mlSet, lSkinned)) << c.mMode;
        second.DestroyProgram(pMat.get(), c.mMode, pProgram);
        EXPECT_EQ(device.mlLivePrograms, 0) << c.mMode;
        // An empty mask is no variant of the object's own: no program, none built.
        EXPECT_EQ(second.GetGpuProgramForFlags(c.mMode, pMat.get(), 0, nullptr), nullptr) << c.mMode;
        EXPECT_EQ(device.mlLivePrograms, 0) << c.mMode;
      }
      // Mode 3 has no set at all, so even a mask with a bit in it gives no program.
      EXPECT_EQ(second.GetGpuProgramForFlags(static_cast<eMaterialRenderMode>(3), pMat.get(), T::kS_UseSkeleton,
                                             nullptr),
                nullptr);
      EXPECT_EQ(second.GetGpuProgram(pMat.get(), static_cast<eMaterialRenderMode>(3)), nullptr);

      // Programs still out when a type gives up its data: its own sets' go with it, the shared
      // depth set's stay with the type that holds that set until it gives up its own.
      for (eMaterialRenderMode mode : {eMaterialRenderMode_Z, eMaterialRenderMode_Diffuse,
                                       eMaterialRenderMode_Illumination})
        ASSERT_NE(second.GetGpuProgram(pMat.get(), mode), nullptr) << mode;
      // One from the first type's depth set, and two from the second type's own sets.
      EXPECT_EQ(device.mlLivePrograms, 3);
      second.DestroyData();
      // The geometry and illumination programs went with the second type's data. The depth program
      // is left, because it lives in the manager of the type that owns the depth set.
      EXPECT_EQ(device.mlLivePrograms, 1);
      first.DestroyData();
      EXPECT_EQ(device.mlLivePrograms, 0);
    }
    second.DestroyData();
    first.DestroyData();
  }
  // Both types have given up their data and left scope by now, so the values from before the test
  // can return.
  gpSolidProgramComboManager = pSavedManager;
  gbSolidZProgramSetCreated = bSavedCreated;
}

}  // namespace
}  // namespace vyke
