#include "engine/graphics/MaterialType_Water.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <iterator>
#include <memory>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/ProgramComboFlagTables.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/resources/Resources.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "tests/support/CoreBoxStandIn.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MaterialTypeTestSupport.h"
#include "tests/support/SixtyDegreeView.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestRenderable.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

using T = cMaterialType_Water;

class WaterTest : public ::testing::Test {
 protected:
  std::unique_ptr<cMaterial> Make(const cResourceVarsObject& aVars = cResourceVarsObject()) {
    return test::LoadedMaterial(mType, "lake.mat", aVars);
  }
  T mType{nullptr, nullptr};
  cTestTexture mCube;
  cWorld mWorld{"w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  cRenderSettings mSettings;
  test::cMaterialTestRenderer mRenderer;
};

TEST_F(WaterTest, FileDefaultsDifferFromTheOfferedOnesAndWaterAlwaysMultiplies) {
  auto pMat = Make();
  pMat->SetBlendMode(eMaterialBlendMode_Alpha);
  pMat->Compile();
  // Offered as on, read as off when the file says nothing.
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Z), 0u);
  EXPECT_FALSE(pMat->mbLargeSurface);
  EXPECT_TRUE(pMat->mbOcclusionCullWorldReflection);
  EXPECT_FALSE(pMat->mbUseObjectVariantFlags);
  EXPECT_EQ(pMat->GetBlendMode(), eMaterialBlendMode_Mul);
  EXPECT_EQ(pMat->GetCurrentBlendMode(), eMaterialBlendMode_Mul);
  // Refraction is always on; the reflection comes from the renderer without a cube map.
  EXPECT_TRUE(pMat->mbRefraction);
  EXPECT_FLOAT_EQ(pMat->mfRefractionAmount, 0.1f);
  EXPECT_TRUE(pMat->mbUseWorldReflection);
  EXPECT_TRUE(pMat->mbUseRendererTextures);
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse), uint32_t(T::kW_UseFadeWhenShallow | T::kW_UseRefraction));
  const auto& vDecls = mType.GetVarDecls();
  ASSERT_EQ(vDecls.size(), 18u);
  EXPECT_EQ(vDecls[12].msName, "HasVertexWaves");
  EXPECT_EQ(vDecls[12].msDefaultValue, "true");

  cResourceVarsObject vars;
  vars.AddVarBool("HasVertexWaves", true);
  vars.AddVarFloat("VertexWaveAmplitude", 0.2f);
  auto pWaves = Make(vars);
  pWaves->Compile();
  EXPECT_EQ(pWaves->GetVariantFlags(eMaterialRenderMode_Z), uint32_t(T::kZ_UseVertexWaves));
  EXPECT_TRUE(pWaves->mbUseObjectVariantFlags);
  EXPECT_FLOAT_EQ(mType.GetExtraScalarVector(pWaves.get()).x, 0.35f);
  EXPECT_FLOAT_EQ(mType.GetExtraScalarVector(pMat.get()).w, 0);
}

// Each switch of the masks on its off side as well: no reflection flag without HasReflection,
// fading only past a fade end above 0, the shallow fade only with a positive multiplier; vertex
// waves make the depth pass take object data and never react to force fields.
TEST_F(WaterTest, MasksAndCompileSettingsFollowEachSwitchBothWays) {
  struct cFloat {
    const char* msName;
    float mfValue;
  };
  const struct {
    const char* msName;
    bool mbCube;
    std::vector<std::pair<const char*, bool>> mvBools;
    std::vector<cFloat> mvFloats;
    uint32_t mlZ, mlDiffuse;
    bool mbWorldReflection;
  } vCases[] = {
      {"cube map without reflection", true, {{"HasReflection", false}}, {},
       0, T::kW_UseCubeMapReflection | T::kW_UseFadeWhenShallow | T::kW_UseRefraction, false},
      {"no reflection at all", false, {{"HasReflection", false}}, {}, 0,
       T::kW_UseFadeWhenShallow | T::kW_UseRefraction, false},
      {"fading reflection", false, {}, {{"ReflectionFadeEnd", 5}}, 0,
       T::kW_UseReflectionFading | T::kW_UseFadeWhenShallow | T::kW_UseRefraction, true},
      {"fade end below zero", false, {}, {{"ReflectionFadeEnd", -1}}, 0,
       T::kW_UseFadeWhenShallow | T::kW_UseRefraction, true},
      {"no shallow fade", false, {}, {{"FadeWhenShallowMul", 0}}, 0, T::kW_UseRefraction, true},
      {"vertex waves", false, {{"HasVertexWaves", true}}, {}, T::kZ_UseVertexWaves,
       T::kW_UseVertexWaves | T::kW_UseFadeWhenShallow | T::kW_UseRefraction, true},
  };
  for (const auto& c : vCases) {
    cResourceVarsObject vars;
    for (const auto& [sName, bValue] : c.mvBools) vars.AddVarBool(sName, bValue);
    for (const cFloat& f : c.mvFloats) vars.AddVarFloat(f.msName, f.mfValue);
    auto pMat = Make(vars);
    if (c.mbCube) pMat->SetTexture(eMaterialTexture_CubeMap, &mCube);
    pMat->mbAffectedByForceFields = true;
    pMat->Compile();
    EXPECT_EQ(mType.GetVariantFlags(pMat.get(), eMaterialRenderMode_Z), c.mlZ) << c.msName;
    EXPECT_EQ(mType.GetVariantFlags(pMat.get(), eMaterialRenderMode_Diffuse), c.mlDiffuse) << c.msName;
    for (int lMode : {1, 3, 4})
      EXPECT_EQ(mType.GetVariantFlags(pMat.get(), static_cast<eMaterialRenderMode>(lMode)), 0u) << c.msName;
    EXPECT_EQ(pMat->mbUseWorldReflection, c.mbWorldReflection) << c.msName;
    const bool bWaves = c.mlZ != 0;
    EXPECT_EQ(pMat->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Z], bWaves) << c.msName;
    EXPECT_EQ(pMat->mbUseObjectVariantFlags, bWaves) << c.msName;
    EXPECT_EQ(pMat->mbAffectedByForceFields, !bWaves) << c.msName;
    EXPECT_TRUE(pMat->mbHasMaterialSpecificProgramVars[eMaterialRenderMode_Z]) << c.msName;
    EXPECT_TRUE(pMat->mbHasMaterialSpecificProgramVars[eMaterialRenderMode_Diffuse]) << c.msName;
    EXPECT_TRUE(pMat->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Diffuse]) << c.msName;
    for (int lMode : {2, 4}) EXPECT_EQ(pMat->mlMaterialSpecificDataSize[lMode], 80) << c.msName;

    // A reflecting frame gives the reflection flag to water that has a reflection, and only to it.
    test::cTestRenderable object("lake", pMat.get());
    mSettings.mbRenderWorldReflection = true;
    mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(64, 64), 0);
    const bool bReflects = c.mvBools.empty() || c.mvBools[0].first != tString("HasReflection");
    EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &object, &mRenderer),
              bReflects ? uint32_t(T::kW_UseReflection) : 0u)
        << c.msName;
  }
  auto pMat = Make();
  EXPECT_EQ(mType.GetGpuProgramForFlags(eMaterialRenderMode_Diffuse, pMat.get(), 0, nullptr), nullptr);
}

// A material read again from a changed file (the manager's reload keeps the material and reads
// into it): world reflection and per-object variants follow the new file both ways.
TEST_F(WaterTest, ReadingAChangedFileIntoTheSameMaterialFollowsItsSwitches) {
  cResourceVarsObject waves;
  waves.AddVarBool("HasVertexWaves", true);
  auto pMat = Make(waves);
  pMat->Compile();
  ASSERT_TRUE(pMat->mbUseWorldReflection);
  ASSERT_TRUE(pMat->mbUseObjectVariantFlags);

  cResourceVarsObject still;
  still.AddVarBool("HasReflection", false);
  mType.LoadVariables(pMat.get(), &still);
  pMat->Compile();
  EXPECT_FALSE(pMat->mbUseWorldReflection);
  EXPECT_FALSE(pMat->mbUseObjectVariantFlags);
  EXPECT_FALSE(pMat->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Z]);
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Z), 0u);

  // Reflecting again, now from a cube map of its own: still no world reflection.
  mType.LoadVariables(pMat.get(), &waves);
  pMat->SetTexture(eMaterialTexture_CubeMap, &mCube);
  pMat->Compile();
  EXPECT_FALSE(pMat->mbUseWorldReflection);
  EXPECT_TRUE(pMat->mbUseObjectVariantFlags);
  EXPECT_TRUE(pMat->mbUseRendererTextures);
  pMat->SetTexture(eMaterialTexture_CubeMap, nullptr);
  pMat->Compile();
  EXPECT_TRUE(pMat->mbUseWorldReflection);
}

// Before any file is read: reflection on, the refraction and Fresnel values, zero elsewhere.
TEST(WaterVarsTest, ANewObjectHoldsTheStartValues) {
  const cMaterialType_Water_Vars v;
  EXPECT_TRUE(v.mbHasReflection);
  EXPECT_EQ(v.mfRefractionScale, 0.1f);
  EXPECT_EQ(v.mfFrenselBias, 0.2f);
  EXPECT_EQ(v.mfFrenselPow, 8.0f);
  EXPECT_FALSE(v.mbHasVertexWaves);
  for (float f : {v.mfReflectionFadeStart, v.mfReflectionFadeEnd, v.mfWaveSpeed, v.mfWaveAmplitude, v.mfWaveFreq,
                  v.mfVertexWaveSpeed, v.mfVertexWaveAmplitude, v.mfVertexWaveFreq, v.mfFadeWhenShallowMul,
                  v.mfFadeWhenShallowPow})
    EXPECT_EQ(f, 0.0f);
  for (float f : v.mvUniformBlock) EXPECT_EQ(f, 0.0f);
}

TEST_F(WaterTest, CubeMapReflectionIsFullWeightAndNeedsNoWorldReflection) {
  auto pMat = Make();
  pMat->SetTexture(eMaterialTexture_CubeMap, &mCube);
  pMat->Compile();
  const uint32_t lFlags = pMat->GetVariantFlags(eMaterialRenderMode_Diffuse);
  EXPECT_EQ(lFlags & (T::kW_UseCubeMapReflection | T::kW_UseReflection),
            uint32_t(T::kW_UseCubeMapReflection | T::kW_UseReflection));
  EXPECT_FALSE(pMat->mbUseWorldReflection);
  EXPECT_EQ(mType.GetRendererTextureForUnit(pMat.get(), eMaterialRenderMode_Diffuse, nullptr, 3), &mCube);
  EXPECT_EQ(mType.GetRendererTextureForUnit(pMat.get(), eMaterialRenderMode_Z, nullptr, 3), nullptr);
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 3), nullptr);

  test::cTestRenderable object("lake", pMat.get());
  test::cFlagProgram program(lFlags);
  mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(640, 480), 0);
  ASSERT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Diffuse, &object, pMat.get(), &program, &mRenderer), 9);
  float vRecord[4 * 10] = {};
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord, &object, pMat.get(), &program, 9,
                                           &mRenderer, false));
  EXPECT_FLOAT_EQ(vRecord[32], 1);

  // Without the cube map the weight is the sigmoid of the reflection amount kept for this
  // surface, and 0's sigmoid for any other.
  test::cFlagProgram world(T::kW_UseReflection);
  mSettings.mpReflectionObject = &object;
  mSettings.mfReflectionWeight = 1;
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord, &object, pMat.get(), &world, 9,
                                           &mRenderer, false));
  EXPECT_FLOAT_EQ(vRecord[32], cMath::SigmoidCurve(1));
  mSettings.mpReflectionObject = nullptr;
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord, &object, pMat.get(), &world, 9,
                                           &mRenderer, false));
  EXPECT_FLOAT_EQ(vRecord[32], cMath::SigmoidCurve(0));
}

TEST_F(WaterTest, MaterialBlockHoldsCompileAndSendingWords) {
  cResourceVarsObject vars;
  vars.AddVarFloat("ReflectionFadeStart", 10);
  vars.AddVarFloat("ReflectionFadeEnd", 30);
  vars.AddVarFloat("WaveSpeed", 2);
  vars.AddVarFloat("WaveAmplitude", 5);
  vars.AddVarFloat("RefractionScale", -0.5f);
  vars.AddVarFloat("FadeWhenShallowMul", 0.25f);
  vars.AddVarFloat("VertexWaveSpeed", 3);
  auto pMat = Make(vars);
  pMat->Compile();
  EXPECT_FLOAT_EQ(pMat->mfReflectionFadeEnd, 30);
  EXPECT_FLOAT_EQ(pMat->mfRefractionAmount, 0.5f);
  EXPECT_NE(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse) & T::kW_UseReflectionFading, 0u);
  EXPECT_EQ(pMat->mlMaterialSpecificDataSize[eMaterialRenderMode_Diffuse], 80);
  mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(640, 480), 1.5f);
  for (const auto& [lKind, fDofX] : {std::pair<int, float>{5, 1}, {0, 5}}) {
    test::cRecordingBuffer buffer;
    mType.SetupMaterialSpecificData(eMaterialRenderMode_Diffuse, &buffer, 16, 80, pMat.get(), &mRenderer, lKind);
    const int o = 16;
    EXPECT_FLOAT_EQ(buffer.Float(o + 0), 0.2f);
    EXPECT_FLOAT_EQ(buffer.Float(o + 4), 10);
    EXPECT_FLOAT_EQ(buffer.Float(o + 8), 3);
    EXPECT_FLOAT_EQ(buffer.Float(o + 12), -320);
    EXPECT_FLOAT_EQ(buffer.Float(o + 16), 0.2f);
    EXPECT_FLOAT_EQ(buffer.Float(o + 20), 8);
    EXPECT_FLOAT_EQ(buffer.Float(o + 24), 0.5f);
    EXPECT_FLOAT_EQ(buffer.Float(o + 28), 0.5f);
    EXPECT_FLOAT_EQ(buffer.Float(o + 44), 1);
    EXPECT_FLOAT_EQ(buffer.Float(o + 68), 0.05f);
    EXPECT_FLOAT_EQ(buffer.Float(o + 32), -10);
    EXPECT_FLOAT_EQ(buffer.Float(o + 36), -20);
    EXPECT_FLOAT_EQ(buffer.Float(o + 40), 4);
    EXPECT_FLOAT_EQ(buffer.Float(o + 48), fDofX) << lKind;
    EXPECT_FLOAT_EQ(buffer.Float(o + 64), 4.5f);
    EXPECT_FLOAT_EQ(buffer.Float(o + 72), 3);
  }
}

// The shallow fade's word is one over the multiplier; a multiplier of 0 turns the fade off and
// sends 0 there, never an infinity.
TEST_F(WaterTest, AShallowFadeMultiplierOfZeroSendsNoInfinity) {
  const struct {
    float mfMul;
    float mfWord;
    bool mbFade;
  } vCases[] = {{0.5f, 2, true}, {0, 0, false}, {-0.25f, -4, false}};
  mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(64, 64), 1);
  for (const auto& c : vCases) {
    cResourceVarsObject vars;
    vars.AddVarFloat("FadeWhenShallowMul", c.mfMul);
    auto pMat = Make(vars);
    pMat->Compile();
    test::cRecordingBuffer buffer;
    mType.SetupMaterialSpecificData(eMaterialRenderMode_Diffuse, &buffer, 0, 80, pMat.get(), &mRenderer, 0);
    EXPECT_TRUE(std::isfinite(buffer.Float(40))) << c.mfMul;
    EXPECT_FLOAT_EQ(buffer.Float(40), c.mfWord) << c.mfMul;
    EXPECT_FLOAT_EQ(buffer.Float(44), 1) << c.mfMul;
    EXPECT_EQ((pMat->GetVariantFlags(eMaterialRenderMode_Diffuse) & T::kW_UseFadeWhenShallow) != 0, c.mbFade)
        << c.mfMul;
  }
}

// A file that sets nothing reads every value as its file default, and the block sent for it
// holds each word worked out from those: at running time 2 on a target 100 wide.
TEST_F(WaterTest, AnEmptyFilesBlockHoldsEveryWordFromTheFileDefaults) {
  auto pMat = Make();
  pMat->Compile();
  EXPECT_FALSE(pMat->mbReflectTerrain);
  EXPECT_FALSE(pMat->mbLargeSurface);
  EXPECT_TRUE(pMat->mbOcclusionCullWorldReflection);
  EXPECT_FLOAT_EQ(pMat->mfReflectionFadeEnd, 0);
  mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(100, 50), 2);
  test::cRecordingBuffer buffer;
  mType.SetupMaterialSpecificData(eMaterialRenderMode_Diffuse, &buffer, 0, 80, pMat.get(), &mRenderer, 0);
  const float vExpected[20] = {
      1 * 0.04f, 1 * 10.0f, 2 * 1.0f, 100 * 0.1f,  // wave amplitude, frequency, time, refraction offset
      0.2f, 8, 0.5f, 0.5f,                        // Fresnel bias and power, reflection size
      0, 0, 1 / 0.1f, 1,                          // no reflection fading, shallow fade
      5, 6, 7, 8,                                 // the second depth-of-field vector
      2 * 1.0f, 0.05f, 3, 0};                     // vertex waves: time, amplitude, frequency; unused
  for (int i = 0; i < 20; ++i) EXPECT_FLOAT_EQ(buffer.Float(4 * i), vExpected[i]) << "byte " << 4 * i;

  // Saving it writes those defaults, the ones the editor offers otherwise aside.
  cResourceVarsObject saved;
  mType.GetVariableValues(pMat.get(), &saved);
  EXPECT_FALSE(saved.GetVarBool("LargeSurface", true));
  EXPECT_FALSE(saved.GetVarBool("HasVertexWaves", true));
  EXPECT_FALSE(saved.GetVarBool("ReflectTerrain", true));
  EXPECT_TRUE(saved.GetVarBool("HasReflection", false));
  const std::pair<const char*, float> vFloats[] = {
      {"RefractionScale", 0.1f}, {"FrenselBias", 0.2f},        {"FrenselPow", 8},         {"ReflectionFadeStart", 0},
      {"ReflectionFadeEnd", 0},  {"WaveSpeed", 1},              {"WaveAmplitude", 1},      {"WaveFreq", 1},
      {"VertexWaveSpeed", 1},    {"VertexWaveAmplitude", 0.05f}, {"VertexWaveFreq", 3},    {"FadeWhenShallowMul", 0.1f},
      {"FadeWhenShallowPow", 1}};
  for (const auto& [sName, fValue] : vFloats) EXPECT_FLOAT_EQ(saved.GetVarFloat(sName, -99), fValue) << sName;
}

TEST_F(WaterTest, ViewBlockCarriesTheSecondFogAndTheRecordTheFirst) {
  mWorld.SetFogActive(true);
  mWorld.SetFogStart(2);
  mWorld.SetFogEnd(12);
  mWorld.SetFogFalloffExp(1.5f);
  mWorld.SetFogColor(cColor(0.5f, 0.5f, 0.5f, 1));
  mWorld.SetSecondaryFogActive(true);
  mWorld.SetSecondaryFogStart(4);
  mWorld.SetSecondaryFogEnd(24);
  mWorld.SetSecondaryFogFalloffExp(3);
  mWorld.SetSecondaryFogColor(cColor(1, 0.5f, 0, 0.25f));
  mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(200, 100), 0);
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  test::cRecordingBuffer buffer;
  mType.SetupFrameSpecificData(eMaterialRenderMode_Diffuse, &buffer, &frustum, 0, 440, &mRenderer);
  EXPECT_EQ(buffer.mlLastSize, 440);
  EXPECT_FLOAT_EQ(buffer.Float(404), 3);
  EXPECT_FLOAT_EQ(buffer.Float(408), 4);
  EXPECT_FLOAT_EQ(buffer.Float(412), 20);
  // Made linear with power 2, alpha as it was.
  EXPECT_FLOAT_EQ(buffer.Float(416), 1);
  EXPECT_FLOAT_EQ(buffer.Float(420), 0.25f);
  EXPECT_FLOAT_EQ(buffer.Float(428), 0.25f);
  EXPECT_FLOAT_EQ(buffer.Float(432), 0.005f);
  EXPECT_FLOAT_EQ(buffer.Float(436), 0.01f);

  auto pMat = Make();
  pMat->Compile();
  test::cTestRenderable object("lake", pMat.get());
  const uint32_t lObjectFlags = mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &object, &mRenderer);
  EXPECT_EQ(lObjectFlags, uint32_t(T::kW_UseFog | T::kW_UseSecondaryFog | T::kW_UseReflection));
  // Inside a reflection frame the water is drawn without the world reflection, whose target the
  // frame is drawing into.
  mRenderer.SetFrame(&mWorld, mSettings.mpReflectionSettings.get(), cVector2l(100, 50), 0);
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &object, &mRenderer),
            uint32_t(T::kW_UseFog | T::kW_UseSecondaryFog));
  mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(200, 100), 0);
  test::cFlagProgram program(lObjectFlags | pMat->GetVariantFlags(eMaterialRenderMode_Diffuse));
  ASSERT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Diffuse, &object, pMat.get(), &program, &mRenderer), 10);
  float vRecord[4 * 10] = {};
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord, &object, pMat.get(), &program, 10,
                                           &mRenderer, false));
  EXPECT_FLOAT_EQ(vRecord[33], 1.5f);
  EXPECT_FLOAT_EQ(vRecord[34], 2);
  EXPECT_FLOAT_EQ(vRecord[35], 10);
  EXPECT_FLOAT_EQ(vRecord[36], 0.25f);
  EXPECT_FLOAT_EQ(vRecord[39], 1);

  // Without the second fog the view block keeps opaque black there.
  mWorld.SetSecondaryFogActive(false);
  mType.SetupFrameSpecificData(eMaterialRenderMode_Diffuse, &buffer, &frustum, 0, 440, &mRenderer);
  EXPECT_FLOAT_EQ(buffer.Float(416), 0);
  EXPECT_FLOAT_EQ(buffer.Float(428), 1);

  // The second fog without the first is no fog at all: nothing of it in the view block, and the
  // object asks for neither fog variant.
  mWorld.SetFogActive(false);
  mWorld.SetSecondaryFogActive(true);
  test::cRecordingBuffer alone;
  mType.SetupFrameSpecificData(eMaterialRenderMode_Diffuse, &alone, &frustum, 0, 440, &mRenderer);
  for (int lByte : {404, 408, 412, 416, 420, 424}) EXPECT_FLOAT_EQ(alone.Float(lByte), 0) << lByte;
  EXPECT_FLOAT_EQ(alone.Float(428), 1);
  EXPECT_FLOAT_EQ(alone.Float(432), 0.005f);
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &object, &mRenderer),
            uint32_t(T::kW_UseReflection));
  mWorld.SetSecondaryFogActive(false);
}

// The view block starts with the block every type sends: the view-projection, projection and view
// matrices and their inverses, the far and near planes, near over far, one over far and the
// renderer's running time; the water's own words follow it.
TEST_F(WaterTest, TheViewBlockBeginsWithTheSharedOne) {
  mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(200, 100), 2.5f);
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  test::cRecordingBuffer buffer;
  std::memset(buffer.mvBytes.data(), 0x7f, buffer.mvBytes.size());
  mType.SetupFrameSpecificData(eMaterialRenderMode_Diffuse, &buffer, &frustum, 0, 440, &mRenderer);
  // 60 degrees across at aspect 1: both diagonal scales are 1 / tan(30 degrees), in the
  // view-projection (the view is the identity) and the projection alike, and their inverses in the
  // inverted ones.
  const float fScale = 1.0f / std::tan(cMath::ToRad(30));
  for (int lMatrix : {0, 16}) {
    EXPECT_NEAR(buffer.Float(4 * (lMatrix + 0)), fScale, 1e-5f) << lMatrix;
    EXPECT_NEAR(buffer.Float(4 * (lMatrix + 5)), fScale, 1e-5f) << lMatrix;
  }
  for (int lMatrix : {48, 64}) {
    EXPECT_NEAR(buffer.Float(4 * (lMatrix + 0)), 1.0f / fScale, 1e-5f) << lMatrix;
    EXPECT_NEAR(buffer.Float(4 * (lMatrix + 5)), 1.0f / fScale, 1e-5f) << lMatrix;
  }
  for (int lMatrix : {32, 80})
    for (int i = 0; i < 16; ++i)
      EXPECT_FLOAT_EQ(buffer.Float(4 * (lMatrix + i)), i % 5 == 0 ? 1.0f : 0.0f) << lMatrix << "," << i;
  EXPECT_FLOAT_EQ(buffer.Float(384), 100);
  EXPECT_FLOAT_EQ(buffer.Float(388), 0.1f);
  EXPECT_FLOAT_EQ(buffer.Float(392), 0.001f);
  EXPECT_FLOAT_EQ(buffer.Float(396), 0.01f);
  EXPECT_FLOAT_EQ(buffer.Float(400), 2.5f);
  // Without fog the second fog's words hold opaque black, then the inverse target size.
  for (int lByte : {404, 408, 412, 416, 420, 424}) EXPECT_FLOAT_EQ(buffer.Float(lByte), 0) << lByte;
  EXPECT_FLOAT_EQ(buffer.Float(428), 1);
  EXPECT_FLOAT_EQ(buffer.Float(432), 0.005f);
  EXPECT_FLOAT_EQ(buffer.Float(436), 0.01f);
  EXPECT_EQ(buffer.mlLastSize, 440);
  // Asked for more, it still writes the 440 bytes and nothing after them.
  const float fAfter = buffer.Float(440);
  mType.SetupFrameSpecificData(eMaterialRenderMode_Diffuse, &buffer, &frustum, 0, 480, &mRenderer);
  EXPECT_EQ(buffer.mlLastSize, 440);
  EXPECT_EQ(buffer.Float(440), fAfter);
}

// A surface record whose stride is not the one the program reads is refused with the error that
// names both, for the reflecting and fogged record as for a plain one.
TEST_F(WaterTest, ASurfaceRecordOfTheWrongStrideIsRefused) {
  mWorld.SetFogActive(true);
  mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(64, 64), 0);
  auto pMat = Make();
  pMat->Compile();
  test::cTestRenderable object("lake", pMat.get());
  const struct {
    uint32_t mlFlags;
    int mlEntries;
  } vCases[] = {{0, 5}, {T::kW_UseFog, 6}, {T::kW_UseReflection, 9}, {T::kW_UseReflection | T::kW_UseFog, 10}};
  for (const auto& c : vCases) {
    test::cFlagProgram program(c.mlFlags);
    ASSERT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Diffuse, &object, pMat.get(), &program, &mRenderer),
              c.mlEntries);
    std::vector<float> vRecord(4 * 12, 0.0f);
    test::cLogCapture log;
    EXPECT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord.data(), &object, pMat.get(),
                                             &program, c.mlEntries, &mRenderer, false))
        << c.mlFlags;
    EXPECT_TRUE(log.Lines().empty()) << c.mlFlags;
    EXPECT_FALSE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord.data(), &object, pMat.get(),
                                              &program, c.mlEntries + 1, &mRenderer, false))
        << c.mlFlags;
    EXPECT_EQ(log.Count("ERROR: Instance stride for Material " + pMat->GetName() + " (" +
                        std::to_string(c.mlEntries + 1) + ") does not match the stride for the Object lake (" +
                        std::to_string(c.mlEntries) + ")\n"),
              1)
        << c.mlFlags;
  }
  mWorld.SetFogActive(false);
}

// Each fog colour is squared and then scaled by its own brightness, alpha as it is: the second
// fog's in the view block, the first fog's in the record.
TEST_F(WaterTest, FogColoursTakeTheBrightnessOfTheirFog) {
  mWorld.SetFogActive(true);
  mWorld.SetFogStart(1);
  mWorld.SetFogEnd(5);
  mWorld.SetFogColor(cColor(0.5f, 0.25f, 1, 0.75f));
  mWorld.SetFogBrightness(4);
  mWorld.SetSecondaryFogActive(true);
  mWorld.SetSecondaryFogColor(cColor(1, 0.5f, 0.2f, 0.25f));
  mWorld.SetSecondaryFogBrightness(3);
  mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(200, 100), 0);
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  test::cRecordingBuffer buffer;
  mType.SetupFrameSpecificData(eMaterialRenderMode_Diffuse, &buffer, &frustum, 0, 440, &mRenderer);
  const float vSecond[4] = {1 * 1 * 3.0f, 0.5f * 0.5f * 3, 0.2f * 0.2f * 3, 0.25f};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(buffer.Float(416 + 4 * i), vSecond[i]) << i;

  auto pMat = Make();
  pMat->Compile();
  test::cTestRenderable object("lake", pMat.get());
  test::cFlagProgram program(T::kW_UseFog);
  ASSERT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Diffuse, &object, pMat.get(), &program, &mRenderer), 6);
  float vRecord[4 * 6] = {};
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord, &object, pMat.get(), &program, 6,
                                           &mRenderer, false));
  const float vFirst[4] = {0.5f * 0.5f * 4, 0.25f * 0.25f * 4, 1 * 1 * 4.0f, 0.75f};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(vRecord[20 + i], vFirst[i]) << i;
  mWorld.SetFogActive(false);
  mWorld.SetSecondaryFogActive(false);
}

// The material block's last word is never filled, so it goes out as 0, and nothing past the 80
// bytes is written, whatever size is asked for. The vertex-wave vector carries the amplitude times 1.75 in all four components, and nothing
// without vertex waves.
TEST_F(WaterTest, TheBlocksLastWordIsEmptyAndTheWaveVectorFillsEveryComponent) {
  cResourceVarsObject vars;
  vars.AddVarBool("HasVertexWaves", true);
  vars.AddVarFloat("VertexWaveAmplitude", 0.4f);
  auto pMat = Make(vars);
  pMat->Compile();
  mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(64, 64), 1);
  test::cRecordingBuffer buffer;
  std::memset(buffer.mvBytes.data(), 0x7f, buffer.mvBytes.size());
  const float fBefore = buffer.Float(80);
  mType.SetupMaterialSpecificData(eMaterialRenderMode_Diffuse, &buffer, 0, 96, pMat.get(), &mRenderer, 0);
  EXPECT_EQ(buffer.mlLastSize, 80);
  EXPECT_EQ(buffer.Float(76), 0.0f);
  EXPECT_EQ(buffer.Float(80), fBefore);
  EXPECT_FLOAT_EQ(buffer.Float(68), 0.4f);
  const cVector4f vWaves = mType.GetExtraScalarVector(pMat.get());
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(vWaves[i], 0.4f * 1.75f) << i;
  cResourceVarsObject still;
  still.AddVarFloat("VertexWaveAmplitude", 0.4f);
  auto pStill = Make(still);
  pStill->Compile();
  const cVector4f vNone = mType.GetExtraScalarVector(pStill.get());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(vNone[i], 0.0f) << i;
}

TEST_F(WaterTest, WithoutWorldFogASubMeshTakesTheFogOfTheFogAreaItLiesIn) {
  cFogArea* pArea = mWorld.CreateFogArea("pond_fog", false);
  pArea->SetPosition(cVector3f(10, 0, 0));
  pArea->SetSize(cVector3f(4, 4, 4));
  pArea->SetStart(1);
  pArea->SetEnd(5);
  pArea->SetFalloffExp(2);
  pArea->SetColor(cColor(0.5f, 1, 0.5f, 0.75f));
  pArea->SetBrightness(2);
  mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(200, 100), 0);
  cResourceVarsObject vars;
  vars.AddVarBool("HasReflection", false);
  auto pMat = Make(vars);
  pMat->Compile();

  struct cCase {
    const char* msWhat;
    cVector3f mvAt;
    eRenderableType mType;
    bool mbAreaActive;
    bool mbFogged;
  };
  const cCase vCases[] = {
      {"inside the box", cVector3f(11, 1.5f, -1), eRenderableType_SubMesh, true, true},
      {"outside the box", cVector3f(0, 0, 0), eRenderableType_SubMesh, true, false},
      {"inside, area switched off", cVector3f(10, 0, 0), eRenderableType_SubMesh, false, false},
      {"inside, not a sub-mesh", cVector3f(10, 0, 0), eRenderableType_Billboard, true, false},
  };
  for (const cCase& c : vCases) {
    pArea->SetActive(c.mbAreaActive);
    test::cTestRenderable object("lake", pMat.get(), c.mType);
    object.SetPosition(c.mvAt);
    const uint32_t lFlags = mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &object, &mRenderer);
    EXPECT_EQ((lFlags & T::kW_UseFog) != 0, c.mbFogged) << c.msWhat;
    if (!c.mbFogged) continue;
    test::cFlagProgram program(lFlags | pMat->GetVariantFlags(eMaterialRenderMode_Diffuse));
    ASSERT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Diffuse, &object, pMat.get(), &program, &mRenderer), 6);
    float vRecord[4 * 6] = {};
    ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord, &object, pMat.get(), &program, 6,
                                             &mRenderer, false));
    // (weight, falloff, start, range), then the area's colour made linear and scaled, alpha kept.
    EXPECT_FLOAT_EQ(vRecord[17], 2) << c.msWhat;
    EXPECT_FLOAT_EQ(vRecord[18], 1) << c.msWhat;
    EXPECT_FLOAT_EQ(vRecord[19], 4) << c.msWhat;
    EXPECT_FLOAT_EQ(vRecord[20], 0.5f) << c.msWhat;
    EXPECT_FLOAT_EQ(vRecord[21], 2) << c.msWhat;
    EXPECT_FLOAT_EQ(vRecord[22], 0.5f) << c.msWhat;
    EXPECT_FLOAT_EQ(vRecord[23], 0.75f) << c.msWhat;
  }

  // With the world's fog on, a sub-mesh inside the area takes the world's fog, not the area's.
  pArea->SetActive(true);
  mWorld.SetFogActive(true);
  mWorld.SetFogStart(3);
  mWorld.SetFogEnd(10);
  mWorld.SetFogFalloffExp(1.5f);
  mWorld.SetFogColor(cColor(0.5f, 0.5f, 0.5f, 1));
  mWorld.SetFogBrightness(1);
  test::cTestRenderable inside("lake", pMat.get(), eRenderableType_SubMesh);
  inside.SetPosition(cVector3f(10, 0, 0));
  const uint32_t lFlags = mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &inside, &mRenderer);
  EXPECT_EQ(lFlags, uint32_t(T::kW_UseFog));
  test::cFlagProgram program(lFlags | pMat->GetVariantFlags(eMaterialRenderMode_Diffuse));
  float vRecord[4 * 6] = {};
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord, &inside, pMat.get(), &program, 6,
                                           &mRenderer, false));
  const float vWorld[7] = {1.5f, 3, 7, 0.25f, 0.25f, 0.25f, 1};
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(vRecord[17 + i], vWorld[i]) << 17 + i;
  mWorld.SetFogActive(false);
}

TEST_F(WaterTest, SavedVariablesComeBackWithThoseTheMaterialHolds) {
  cResourceVarsObject vars;
  vars.AddVarBool("HasReflection", false);
  vars.AddVarBool("LargeSurface", true);
  vars.AddVarBool("ReflectTerrain", true);
  vars.AddVarBool("OcclusionCullWorldReflection", false);
  vars.AddVarBool("HasVertexWaves", true);
  vars.AddVarFloat("ReflectionFadeEnd", 25);
  vars.AddVarFloat("WaveFreq", 3);
  vars.AddVarFloat("FadeWhenShallowPow", 2.5f);
  auto pMat = Make(vars);
  cResourceVarsObject saved;
  mType.GetVariableValues(pMat.get(), &saved);
  for (const cMaterialVarDecl& decl : mType.GetVarDecls())
    EXPECT_NE(saved.GetVarString(decl.msName, "?"), "?") << decl.msName;
  auto pReread = Make(saved);
  EXPECT_TRUE(pReread->mbLargeSurface);
  EXPECT_TRUE(pReread->mbReflectTerrain);
  EXPECT_FALSE(pReread->mbOcclusionCullWorldReflection);
  EXPECT_FLOAT_EQ(pReread->mfReflectionFadeEnd, 25);
  const auto* b = static_cast<cMaterialType_Water_Vars*>(pReread->GetVars());
  EXPECT_FALSE(b->mbHasReflection);
  EXPECT_TRUE(b->mbHasVertexWaves);
  EXPECT_FLOAT_EQ(b->mfWaveFreq, 3);
  EXPECT_FLOAT_EQ(b->mfFadeWhenShallowPow, 2.5f);
  EXPECT_FLOAT_EQ(b->mfRefractionScale, 0.1f);
}

// Every variable, each away from its default, comes back with its own value after writing and
// reading again: none is written from another's member.
TEST_F(WaterTest, EveryWrittenVariableReadsBackAsItsOwnValue) {
  const struct {
    const char* msName;
    float mfValue;
  } kFloats[] = {{"RefractionScale", 0.31f},     {"FrenselBias", 0.42f},        {"FrenselPow", 5.5f},
                 {"ReflectionFadeStart", 7.25f}, {"ReflectionFadeEnd", 19.5f},  {"WaveSpeed", 2.75f},
                 {"WaveAmplitude", 3.5f},        {"WaveFreq", 4.25f},           {"VertexWaveSpeed", 1.625f},
                 {"VertexWaveAmplitude", 0.375f}, {"VertexWaveFreq", 6.5f},     {"FadeWhenShallowMul", 0.875f},
                 {"FadeWhenShallowPow", 2.125f}};
  // Each the opposite of what a file without it gives.
  const struct {
    const char* msName;
    bool mbValue;
  } kBools[] = {{"HasReflection", false}, {"OcclusionCullWorldReflection", false}, {"LargeSurface", true},
                {"ReflectTerrain", true}, {"HasVertexWaves", true}};
  cResourceVarsObject vars;
  for (const auto& f : kFloats) vars.AddVarFloat(f.msName, f.mfValue);
  for (const auto& b : kBools) vars.AddVarBool(b.msName, b.mbValue);
  auto pMat = Make(vars);
  cResourceVarsObject saved;
  mType.GetVariableValues(pMat.get(), &saved);
  for (const auto& f : kFloats) EXPECT_FLOAT_EQ(saved.GetVarFloat(f.msName, -99), f.mfValue) << f.msName;
  for (const auto& b : kBools) EXPECT_EQ(saved.GetVarBool(b.msName, !b.mbValue), b.mbValue) << b.msName;

  auto pReread = Make(saved);
  const auto* v = static_cast<cMaterialType_Water_Vars*>(pReread->GetVars());
  ASSERT_NE(v, nullptr);
  const float vRead[] = {v->mfRefractionScale,   v->mfFrenselBias,         v->mfFrenselPow,
                         v->mfReflectionFadeStart, v->mfReflectionFadeEnd,  v->mfWaveSpeed,
                         v->mfWaveAmplitude,     v->mfWaveFreq,            v->mfVertexWaveSpeed,
                         v->mfVertexWaveAmplitude, v->mfVertexWaveFreq,    v->mfFadeWhenShallowMul,
                         v->mfFadeWhenShallowPow};
  static_assert(std::size(vRead) == std::size(kFloats));
  for (size_t i = 0; i < std::size(kFloats); ++i) EXPECT_FLOAT_EQ(vRead[i], kFloats[i].mfValue) << kFloats[i].msName;
  EXPECT_FLOAT_EQ(pReread->mfReflectionFadeEnd, 19.5f);
  const bool vBools[] = {v->mbHasReflection, pReread->mbOcclusionCullWorldReflection, pReread->mbLargeSurface,
                         pReread->mbReflectTerrain, v->mbHasVertexWaves};
  static_assert(std::size(vBools) == std::size(kBools));
  for (size_t i = 0; i < std::size(kBools); ++i) EXPECT_EQ(vBools[i], kBools[i].mbValue) << kBools[i].msName;
}

TEST_F(WaterTest, DepthRecordsAndTheFramesObjectFlags) {
  cTestTexture diffuse, normals;
  auto pMat = Make();
  pMat->SetTexture(eMaterialTexture_Diffuse, &diffuse);
  pMat->SetTexture(eMaterialTexture_NMap, &normals);
  pMat->SetTexture(eMaterialTexture_CubeMap, &mCube);
  pMat->Compile();
  for (int lUnit = 0; lUnit < 4; ++lUnit) {
    EXPECT_EQ(mType.GetTextureForUnit(pMat.get(), eMaterialRenderMode_Diffuse, lUnit),
              lUnit == 0 ? &diffuse : lUnit == 1 ? static_cast<iTexture*>(&normals) : nullptr)
        << lUnit;
    for (int lMode : {0, 1, 3, 4})
      EXPECT_EQ(mType.GetTextureForUnit(pMat.get(), static_cast<eMaterialRenderMode>(lMode), lUnit), nullptr)
          << lMode << "," << lUnit;
  }

  // The depth passes: the model matrix, and in the dissolving one fade times coverage.
  test::cTestRenderable object("pond", pMat.get());
  object.SetPosition(cVector3f(1, 2, 3));
  object.mpModelMatrix = &object.m_mtxModel;
  object.SetCoverageAmount(0.25f);
  mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(64, 64), 0);
  test::cFlagProgram plain(0);
  EXPECT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Z, &object, pMat.get(), &plain, &mRenderer), 4);
  EXPECT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Z_Dissolve, &object, pMat.get(), &plain, &mRenderer), 5);
  std::vector<float> vRecord(6 * 4, -1.0f);
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Z_Dissolve, vRecord.data(), &object, pMat.get(),
                                           &plain, 5, &mRenderer, false));
  EXPECT_FLOAT_EQ(vRecord[12], 1);  // the translation, transposed
  EXPECT_FLOAT_EQ(vRecord[14], 3);
  EXPECT_EQ(std::vector<float>(vRecord.begin() + 16, vRecord.begin() + 20), (std::vector<float>{0.25f, 0, 0, 0}));
  EXPECT_EQ(vRecord[20], -1.0f);
  // A surface fading in with the distance gives its fade times the coverage: half way in at 0.25
  // coverage gives 0.125.
  {
    struct cFadingRenderer : test::cMaterialTestRenderer {
      void FadeOver(float afSeconds, float afNow) {
        mbDistanceCullActive = true;
        mfInvDistanceCullFadeSpeed = 1.0f / afSeconds;
        mfRenderTime = afNow;
      }
    } fading;
    fading.FadeOver(2, 11);
    object.mfDistanceFade = 10;
    ASSERT_FLOAT_EQ(fading.GetDistanceFadeAlpha(&object), 0.5f);
    ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Z_Dissolve, vRecord.data(), &object, pMat.get(),
                                             &plain, 5, &fading, false));
    EXPECT_EQ(std::vector<float>(vRecord.begin() + 16, vRecord.begin() + 20), (std::vector<float>{0.125f, 0, 0, 0}));
    object.mfDistanceFade = 1;
  }
  // A stride that does not match is refused with the error naming both.
  {
    test::cLogCapture log;
    EXPECT_FALSE(mType.SetupInstancedDrawData(eMaterialRenderMode_Z, vRecord.data(), &object, pMat.get(), &plain, 5,
                                              &mRenderer, false));
    EXPECT_EQ(log.Count("ERROR: Instance stride for Material " + pMat->GetName() +
                        " (5) does not match the stride for the Object pond (4)\n"),
              1);
  }
  // The surface's record without reflection or fog: the model matrix and the parameter entry,
  // in the surface pass and any other pass alike.
  for (int lMode : {2, 3, 4})
    EXPECT_EQ(mType.GetInstanceDataSize(static_cast<eMaterialRenderMode>(lMode), &object, pMat.get(), &plain,
                                        &mRenderer),
              5)
        << lMode;

  // Depth of field follows the world; a reflection frame does not reflect itself.
  mWorld.SetDepthOfFieldActive(true);
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &object, &mRenderer),
            uint32_t(T::kW_UseReflection | T::kW_UseDepthOfField));
  // Only the surface pass has object variants, with fog, reflection and depth of field all on.
  mWorld.SetFogActive(true);
  mWorld.SetSecondaryFogActive(true);
  for (int lMode : {0, 1, 3, 4})
    EXPECT_EQ(mType.GetObjectVariantFlags(static_cast<eMaterialRenderMode>(lMode), &object, &mRenderer), 0u)
        << lMode;
  mWorld.SetFogActive(false);
  mWorld.SetSecondaryFogActive(false);
  mSettings.mbRenderWorldReflection = false;
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &object, &mRenderer),
            uint32_t(T::kW_UseDepthOfField));
  mWorld.SetDepthOfFieldActive(false);
}

// With the reflection the normal matrix follows the model matrix, and then the parameter entry;
// the fog words of that entry stay 0 in a program without fog, even while the world has fog on.
TEST_F(WaterTest, TheReflectingRecordCarriesTheNormalMatrixAndNoFogWithoutTheFogVariant) {
  auto pMat = Make();
  pMat->Compile();
  test::cTestRenderable object("lake", pMat.get());
  object.m_mtxModel = cMath::MatrixScale(cVector3f(2, 4, 8));
  object.m_mtxModel.SetTranslation(cVector3f(1, 2, 3));
  object.mpModelMatrix = &object.m_mtxModel;
  mWorld.SetFogActive(true);
  mWorld.SetFogStart(2);
  mWorld.SetFogEnd(12);
  mWorld.SetFogFalloffExp(1.5f);
  mRenderer.SetFrame(&mWorld, &mSettings, cVector2l(64, 64), 0);
  test::cFlagProgram program(T::kW_UseReflection);
  ASSERT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Diffuse, &object, pMat.get(), &program, &mRenderer), 9);
  std::vector<float> vRecord(4 * 10, -1.0f);
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord.data(), &object, pMat.get(), &program,
                                           9, &mRenderer, false));
  // The model matrix: the scale on its diagonal, the translation transposed into the last row.
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(vRecord[i * 5], 2.0f * float(1 << (i))) << i;
  EXPECT_FLOAT_EQ(vRecord[12], 1);
  EXPECT_FLOAT_EQ(vRecord[13], 2);
  EXPECT_FLOAT_EQ(vRecord[14], 3);
  // The normal matrix of a scale by (2, 4, 8) is the scale by (1/2, 1/4, 1/8), nothing else in its
  // 3x3 part.
  const float vInverse[3] = {0.5f, 0.25f, 0.125f};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_FLOAT_EQ(vRecord[16 + r * 4 + c], r == c ? vInverse[r] : 0.0f) << r << "," << c;
  // Not this surface's reflection: the weight is 0's sigmoid, and no fog without the fog variant.
  EXPECT_FLOAT_EQ(vRecord[32], cMath::SigmoidCurve(0));
  for (int i = 33; i < 36; ++i) EXPECT_EQ(vRecord[i], 0.0f) << i;
  EXPECT_EQ(vRecord[36], -1.0f);
  mWorld.SetFogActive(false);
}

TEST(WaterDataTest, TheDepthSetHasNoDefinesAndTheSurfaceSetItsThree) {
  test::cFakeShaderDevice device;
  test::cCoreBoxBackEnd backEnd;
  cResources resources(&backEnd, &device);
  resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cGraphics graphics(&device, nullptr);
  T type(&graphics, &resources);
  type.LoadData();
  const cProgramComboSet* pZ = type.GetProgramComboManager()->GetProgramSet(0);
  EXPECT_EQ(pZ->msName, "Z");
  EXPECT_EQ(pZ->msVtxShader, "water_surface_vtx.vksl");
  EXPECT_EQ(pZ->msFragShader, "deferred_base_frag.vksl");
  EXPECT_EQ(pZ->mvFlags.size(), 2u);
  EXPECT_EQ(test::DescribeFlags(pZ), test::DescribeFlags(gvWaterZFlags, std::size(gvWaterZFlags)));
  EXPECT_TRUE(pZ->mvDefines.empty());
  const cProgramComboSet* pSurface = type.GetProgramComboManager()->GetProgramSet(2);
  EXPECT_EQ(pSurface->msName, "Diffuse");
  EXPECT_EQ(pSurface->msVtxShader, "water_surface_vtx.vksl");
  EXPECT_EQ(pSurface->msFragShader, "water_surface_frag.vksl");
  EXPECT_EQ(pSurface->mvFlags.size(), 10u);
  EXPECT_EQ(test::DescribeFlags(pSurface), test::DescribeFlags(gvWaterDiffuseFlags, std::size(gvWaterDiffuseFlags)));
  // The three surface defines and the colour-space variables, and nothing else (the container
  // keeps them by name).
  std::vector<tString> vOrder = {"UseTextureBuffer", "UseUv", "UseVertexPosition"};
  cPrepParserVarContainer colourSpace;
  iRenderer::AddLinearColorSpaceVars(colourSpace);
  for (const auto& var : colourSpace.GetVars()) vOrder.push_back(var.first);
  std::vector<tString> vDefined;
  for (const auto& define : pSurface->mvDefines) vDefined.push_back(define.first);
  std::sort(vOrder.begin(), vOrder.end());
  std::sort(vDefined.begin(), vDefined.end());
  EXPECT_EQ(vDefined, vOrder);

  // The flags by bit: the define each turns on, the shader stages it reaches, its extra value,
  // and the mask bit the type sets for it.
  struct cFlag {
    const char* msName;
    int mlStageMask, mlValue;
    uint32_t mlMask;
  };
  const cFlag vZ[] = {{"UseVertexWaves", 1, 0, T::kZ_UseVertexWaves}};
  const cFlag vSurface[] = {
      {"UseReflection", 3, 0, T::kW_UseReflection},       {"UseCubeMapReflection", 2, 1, T::kW_UseCubeMapReflection},
      {"UseReflectionFading", 2, 1, T::kW_UseReflectionFading}, {"UseFog", 3, 0, T::kW_UseFog},
      {"UseVertexWaves", 1, 0, T::kW_UseVertexWaves},     {"UseFadeWhenShallow", 2, 0, T::kW_UseFadeWhenShallow},
      {"UseDepthOfField", 3, 0, T::kW_UseDepthOfField},   {"UseSecondaryFog", 2, 0, T::kW_UseSecondaryFog},
      {"UseRefraction", 3, 0, T::kW_UseRefraction}};
  const auto ExpectFlags = [](const cProgramComboSet* apSet, const cFlag* apBegin, const cFlag* apEnd) {
    for (const cFlag* f = apBegin; f != apEnd; ++f) {
      const size_t lBit = static_cast<size_t>(f - apBegin);
      SCOPED_TRACE(f->msName);
      ASSERT_LT(lBit, apSet->mvFlags.size());
      EXPECT_EQ(apSet->mvFlags[lBit].msName, f->msName);
      EXPECT_EQ(apSet->mvFlags[lBit].mlStageMask, f->mlStageMask);
      EXPECT_EQ(apSet->mvFlags[lBit].mlValue, f->mlValue);
      EXPECT_EQ(f->mlMask, 1u << lBit);
    }
  };
  ExpectFlags(pZ, std::begin(vZ), std::end(vZ));
  ExpectFlags(pSurface, std::begin(vSurface), std::end(vSurface));
  type.DestroyData();
  EXPECT_FALSE(type.IsDataLoaded());
}

// The depth and surface passes take their programs from the set numbered as the pass and give
// them back there; no other pass has one.
TEST(WaterDataTest, ProgramsComeFromAndGoBackToTheSetOfTheirPass) {
  test::cTempFolder folder;
  for (const char* sFile : {"water_surface_vtx.vksl", "deferred_base_frag.vksl", "water_surface_frag.vksl"})
    folder.Write(sFile, "x\n");
  test::cFakeShaderDevice device;
  test::cCoreBoxBackEnd backEnd;
  cResources resources(&backEnd, &device);
  resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  resources.AddResourceDir(folder.Path(), false);
  cGraphics graphics(&device, nullptr);
  T type(&graphics, &resources);
  EXPECT_TRUE(type.IsTranslucent());
  EXPECT_FALSE(type.SupportsUVAnimation());
  EXPECT_EQ(type.GetUsedTextures(), (std::vector<eMaterialTexture>{eMaterialTexture_Diffuse, eMaterialTexture_NMap,
                                                                   eMaterialTexture_CubeMap}));
  EXPECT_EQ(type.GetFrameSpecificDataSize(eMaterialRenderMode_Diffuse), 440);
  type.LoadData();
  {
    cResourceVarsObject vars;
    vars.AddVarBool("HasVertexWaves", true);
    auto pMat = test::LoadedMaterial(type, "lake.mat", vars);
    pMat->Compile();
    ProgramComboManager* pManager = type.GetProgramComboManager();
    for (eMaterialRenderMode mode : {eMaterialRenderMode_Z, eMaterialRenderMode_Diffuse}) {
      test::cLogCapture capture;
      iGpuProgram* pProgram = type.GetGpuProgram(pMat.get(), mode);
      ASSERT_NE(pProgram, nullptr) << mode;
      EXPECT_EQ(pProgram->GetName(), pManager->GetGeneratedProgramName(mode, pMat->GetVariantFlags(mode))) << mode;
      EXPECT_EQ(device.mlLivePrograms, 1) << mode;
      type.DestroyProgram(pMat.get(), mode, pProgram);
      EXPECT_EQ(device.mlLivePrograms, 0) << mode;
      EXPECT_EQ(capture.CountContaining("Could not find and destroy"), 0) << mode;
    }
    iGpuProgram* pFogged = type.GetGpuProgramForFlags(eMaterialRenderMode_Diffuse, pMat.get(), T::kW_UseFog, nullptr);
    ASSERT_NE(pFogged, nullptr);
    EXPECT_EQ(pFogged->GetName(), pManager->GetGeneratedProgramName(2, T::kW_UseFog));
    type.DestroyProgram(pMat.get(), eMaterialRenderMode_Diffuse, pFogged);
    EXPECT_EQ(type.GetGpuProgramForFlags(eMaterialRenderMode_Diffuse, pMat.get(), 0, nullptr), nullptr);
    for (eMaterialRenderMode mode : {eMaterialRenderMode_Z_Dissolve, eMaterialRenderMode_Illumination}) {
      EXPECT_EQ(type.GetGpuProgram(pMat.get(), mode), nullptr) << mode;
      EXPECT_EQ(type.GetGpuProgramForFlags(mode, pMat.get(), T::kW_UseFog, nullptr), nullptr) << mode;
    }
    EXPECT_EQ(device.mlLivePrograms, 0);

    // Programs still out when the data is given up go with it.
    for (eMaterialRenderMode mode : {eMaterialRenderMode_Z, eMaterialRenderMode_Diffuse})
      ASSERT_NE(type.GetGpuProgram(pMat.get(), mode), nullptr) << mode;
    ASSERT_NE(type.GetGpuProgramForFlags(eMaterialRenderMode_Diffuse, pMat.get(), T::kW_UseFog, nullptr), nullptr);
    EXPECT_EQ(device.mlLivePrograms, 3);
    type.DestroyData();
    EXPECT_EQ(device.mlLivePrograms, 0);
    EXPECT_FALSE(type.IsDataLoaded());
  }
  type.DestroyData();
}

// Every variable a material editor offers for water: name, type, default and help text, in order.
TEST_F(WaterTest, DeclaresEveryVariableWithItsTypeDefaultAndHelp) {
  const tString F1 = cString::ToString(1.0f);
  const struct {
    const char* msName;
    int32_t mlType;
    tString msDefault;
    const char* msHelp;
  } vExpected[] = {
      {"RefractionScale", eMaterialVarType_Float, cString::ToString(0.1f),
       "The amount reflection and refraction is offset by ripples in water."},
      {"FrenselBias", eMaterialVarType_Float, cString::ToString(0.2f),
       "Bias for Fresnel term. values: 0-1. Higher means that more of reflection is seen when looking straight at "
       "water."},
      {"FrenselPow", eMaterialVarType_Float, cString::ToString(8.0f),
       "The higher the 'sharper' the reflection is, meaning that it is only clearly seen at sharp angles."},
      {"WaveSpeed", eMaterialVarType_Float, F1, "The speed of the waves."},
      {"WaveAmplitude", eMaterialVarType_Float, F1, "The size of the waves."},
      {"WaveFreq", eMaterialVarType_Float, F1, "The frequency of the waves."},
      {"ReflectionFadeStart", eMaterialVarType_Float, cString::ToString(0.0f), "Where the reflection starts fading."},
      {"ReflectionFadeEnd", eMaterialVarType_Float, cString::ToString(0.0f),
       "Where the reflection stops fading. 0 or less means no fading."},
      {"HasReflection", eMaterialVarType_Bool, "true", "If a reflection should be shown or not."},
      {"OcclusionCullWorldReflection", eMaterialVarType_Bool, "true",
       "If occlusion culling should be used on reflection."},
      {"LargeSurface", eMaterialVarType_Bool, "true",
       "If the water will cover a large surface and will need special sorting when rendering other transperant "
       "objects."},
      {"ReflectTerrain", eMaterialVarType_Bool, "false", "If reflections should show up in terrain."},
      {"HasVertexWaves", eMaterialVarType_Bool, "true", "If the vertices are animated."},
      {"VertexWaveSpeed", eMaterialVarType_Float, F1, "The speed of the vertex waves."},
      {"VertexWaveAmplitude", eMaterialVarType_Float, cString::ToString(0.05f), "The size of the vertex waves."},
      {"VertexWaveFreq", eMaterialVarType_Float, cString::ToString(3.0f), "The frequency of the vertex waves."},
      {"FadeWhenShallowMul", eMaterialVarType_Float, cString::ToString(0.1f),
       "This determines when the water should start fading when in shallow water. In meters."},
      {"FadeWhenShallowPow", eMaterialVarType_Float, F1,
       "How fast the shallow water drops off, higher means faster, lower means slower."},
  };
  const auto& vDecls = mType.GetVarDecls();
  ASSERT_EQ(vDecls.size(), std::size(vExpected));
  for (size_t i = 0; i < std::size(vExpected); ++i) {
    SCOPED_TRACE(vExpected[i].msName);
    EXPECT_EQ(vDecls[i].msName, vExpected[i].msName);
    EXPECT_EQ(vDecls[i].mlType, vExpected[i].mlType);
    EXPECT_EQ(vDecls[i].msDefaultValue, vExpected[i].msDefault);
    EXPECT_EQ(vDecls[i].msDescription, vExpected[i].msHelp);
  }
}

// A surface program that does not link is no program, for the object variants as well, and
// nothing is left alive.
TEST(WaterDataTest, AProgramThatDoesNotLinkGivesNone) {
  test::cTempFolder folder;
  folder.Write("water_surface_vtx.vksl", "x\n");
  folder.Write("deferred_base_frag.vksl", "x\n");
  folder.Write("water_surface_frag.vksl", "NOLINK\n");
  test::cFakeShaderDevice device;
  test::cCoreBoxBackEnd backEnd;
  cResources resources(&backEnd, &device);
  resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  resources.AddResourceDir(folder.Path(), false);
  cGraphics graphics(&device, nullptr);
  T type(&graphics, &resources);
  type.LoadData();
  {
    cResourceVarsObject vars;
    vars.AddVarBool("HasVertexWaves", true);
    auto pMat = test::LoadedMaterial(type, "lake.mat", vars);
    pMat->Compile();
    test::cLogCapture capture;
    EXPECT_EQ(type.GetGpuProgram(pMat.get(), eMaterialRenderMode_Diffuse), nullptr);
    EXPECT_EQ(type.GetGpuProgramForFlags(eMaterialRenderMode_Diffuse, pMat.get(), T::kW_UseFog, nullptr), nullptr);
    EXPECT_EQ(device.mlLivePrograms, 0);
    EXPECT_FALSE(capture.Lines().empty());
    // The depth set links, so the depth pass still has its program.
    iGpuProgram* pDepth = type.GetGpuProgram(pMat.get(), eMaterialRenderMode_Z);
    ASSERT_NE(pDepth, nullptr);
    type.DestroyProgram(pMat.get(), eMaterialRenderMode_Z, pDepth);
    EXPECT_EQ(device.mlLivePrograms, 0);
  }
  type.DestroyData();
  EXPECT_EQ(device.mlLivePrograms, 0);
}

}  // namespace
}  // namespace vyke
