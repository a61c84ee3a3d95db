#include "engine/graphics/MaterialType_Decal.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/Renderer.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/resources/Resources.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/support/CoreBoxStandIn.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MaterialTypeTestSupport.h"
#include "tests/support/TestRenderable.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

using T = cMaterialType_Decal;

class DecalTest : public ::testing::Test {
 protected:
  std::unique_ptr<cMaterial> Make(const cResourceVarsObject& aVars = cResourceVarsObject()) {
    return test::LoadedMaterial(mType, "decal.mat", aVars);
  }
  T mType{nullptr, nullptr};
  cTestTexture mTex;
};

// Before any file is read: the declared height scale and Fresnel values, the block's colour opaque
// black, zero elsewhere.
TEST(DecalVarsTest, ANewObjectHoldsTheStartValues) {
  const cMaterialType_Decal_Vars v;
  EXPECT_EQ(v.mfHeightMapScale, 0.05f);
  EXPECT_EQ(v.mfFrenselBias, 0.2f);
  EXPECT_EQ(v.mfFrenselPow, 8.0f);
  EXPECT_EQ(v.mvDetailUvMul, cVector2f(0, 0));
  for (float f : {v.mfHeightMapBias, v.mfDetailFadeStart, v.mfDetailFadeEnd, v.mfDetailWeight}) EXPECT_EQ(f, 0.0f);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(v.mvUniformBlock[i], i == 7 ? 1.0f : 0.0f) << i;
}

TEST_F(DecalTest, DiffuseOnlyDecalHasTheBareVariantAndFiveEntryRecords) {
  auto pMat = Make();
  pMat->SetTexture(eMaterialTexture_Diffuse, &mTex);
  pMat->Compile();
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse), 0u);
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 0), &mTex);
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Z, 0), nullptr);
  EXPECT_TRUE(pMat->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Diffuse]);
  EXPECT_FALSE(pMat->mbHasMaterialSpecificProgramVars[eMaterialRenderMode_Diffuse]);
  EXPECT_EQ(pMat->mlMaterialSpecificDataSize[eMaterialRenderMode_Diffuse], 48);
  EXPECT_TRUE(mType.IsTranslucent());
  EXPECT_TRUE(mType.IsDecal());

  test::cFlagProgram program(0);
  test::cTestRenderable object("decal", pMat.get());
  object.SetColorMul(cColor(0.2f, 0.4f, 0.6f, 0.8f));
  object.SetCoverageAmount(0.5f);
  EXPECT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Diffuse, &object, pMat.get(), &program, nullptr), 5);
  float vRecord[4 * 13] = {};
  ASSERT_TRUE(
      mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord, &object, pMat.get(), &program, 5, nullptr, false));
  // The colour entry follows the model matrix; the coverage amount leaves it alone.
  EXPECT_FLOAT_EQ(vRecord[16], 0.2f);
  EXPECT_FLOAT_EQ(vRecord[18], 0.6f);
  EXPECT_FLOAT_EQ(vRecord[19], 0.8f);
}

TEST_F(DecalTest, NormalMappedDecalWritesTheFullBufferAndNineEntryRecords) {
  auto pMat = Make();
  pMat->SetTexture(eMaterialTexture_NMap, &mTex);
  pMat->Compile();
  const uint32_t lFlags = pMat->GetVariantFlags(eMaterialRenderMode_Diffuse);
  EXPECT_EQ(lFlags, uint32_t(T::kD_UseNormalMapping | T::kD_UseNormals | T::kD_UseFullBuffer));

  test::cFlagProgram program(lFlags);
  test::cTestRenderable object("decal", pMat.get());
  object.m_mtxModel = cMath::MatrixScale(cVector3f(2, 2, 2));
  object.mpModelMatrix = &object.m_mtxModel;
  ASSERT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Diffuse, &object, pMat.get(), &program, nullptr), 9);
  float vRecord[4 * 13] = {};
  ASSERT_TRUE(
      mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord, &object, pMat.get(), &program, 9, nullptr, false));
  // The normal matrix of a uniform scale by 2 is a scale by 0.5.
  EXPECT_FLOAT_EQ(vRecord[16], 0.5f);
  EXPECT_FLOAT_EQ(vRecord[21], 0.5f);
  EXPECT_FLOAT_EQ(vRecord[32], 1.0f);  // colour entry

  test::cLogCapture capture;
  EXPECT_FALSE(
      mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord, &object, pMat.get(), &program, 5, nullptr, false));
  EXPECT_EQ(capture.CountContaining(
                "Instance stride for Material decal.mat (5) does not match the stride for the Object decal (9)"),
            1);
}

TEST_F(DecalTest, MaterialBlockCarriesTheNeutralColourOfTheBlendModeAsSet) {
  cResourceVarsObject vars;
  vars.AddVarFloat("DetailFadeStart", 3);
  vars.AddVarFloat("DetailFadeEnd", 7);
  vars.AddVarVector2f("DetailUvMul", cVector2f(2, 5));
  vars.AddVarFloat("HeightMapBias", 0.25f);
  auto pMat = Make(vars);
  pMat->Compile();
  const struct {
    eMaterialBlendMode mMode;
    cColor mColor;
  } vCases[] = {{eMaterialBlendMode_Mul, cColor(1, 1, 1, 1)},
                {eMaterialBlendMode_MulX2, cColor(0.5f, 0.5f, 0.5f, 1)},
                {eMaterialBlendMode_Alpha, cColor(0, 0, 0, 0)},
                {eMaterialBlendMode_Add, cColor(0, 0, 0, 0)}};
  for (const auto& c : vCases) {
    // Set after the compile: the block follows the mode as set.
    pMat->SetBlendMode(c.mMode);
    test::cRecordingBuffer buffer;
    mType.SetupMaterialSpecificData(eMaterialRenderMode_Diffuse, &buffer, 64, 48, pMat.get(), nullptr, 0);
    EXPECT_EQ(buffer.mlLastSize, 48);
    EXPECT_FLOAT_EQ(buffer.Float(64 + 16), c.mColor.r) << c.mMode;
    EXPECT_FLOAT_EQ(buffer.Float(64 + 24), c.mColor.b) << c.mMode;
    EXPECT_FLOAT_EQ(buffer.Float(64 + 28), c.mColor.a) << c.mMode;
    EXPECT_FLOAT_EQ(buffer.Float(64 + 0), 3);
    EXPECT_FLOAT_EQ(buffer.Float(64 + 4), 4);
    EXPECT_FLOAT_EQ(buffer.Float(64 + 8), 2);
    EXPECT_FLOAT_EQ(buffer.Float(64 + 12), 5);
    // A file without a height scale reads 0.1.
    EXPECT_FLOAT_EQ(buffer.Float(64 + 32), 0.1f);
    EXPECT_FLOAT_EQ(buffer.Float(64 + 36), 0.25f);
  }
}

TEST_F(DecalTest, HeightAnimationAndDetailSelectTheirVariants) {
  auto pMat = Make();
  pMat->SetTexture(eMaterialTexture_Height, &mTex);
  pMat->SetTexture(eMaterialTexture_DetailDiffuse, &mTex);
  pMat->SetTexture(eMaterialTexture_Specular, &mTex);
  pMat->AddUvAnimation(eMaterialUvAnimation_Translate, 1, 1, eMaterialAnimationAxis_X);
  pMat->Compile();
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse),
            uint32_t(T::kD_UseParallax | T::kD_UseUvAnimation | T::kD_UseDetailMap | T::kD_UseLinearDepth |
                     T::kD_UseSpecular | T::kD_UseFullBuffer));
  EXPECT_TRUE(pMat->mbHasMaterialSpecificProgramVars[eMaterialRenderMode_Diffuse]);
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 4), &mTex);
  test::cFlagProgram program(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse));
  EXPECT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Diffuse, nullptr, pMat.get(), &program, nullptr), 9);
}

TEST_F(DecalTest, PerViewBlockHoldsTheMatricesThenThePlanes) {
  cFrustum frustum;
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.5f, 50, cMath::ToRad(60), 1, false),
                               cMath::MatrixTranslate(cVector3f(1, 2, 3)), 50, 0.5f, cMath::ToRad(60), 1,
                               cVector3f(0, 0, 0));
  test::cRecordingBuffer buffer;
  mType.SetupFrameSpecificData(eMaterialRenderMode_Diffuse, &buffer, &frustum, 0, 208, nullptr);
  EXPECT_EQ(buffer.mlLastSize, 208);
  // The view matrix goes transposed: its translation lands in the last row.
  EXPECT_FLOAT_EQ(buffer.Float(128 + 48), 1);
  EXPECT_FLOAT_EQ(buffer.Float(128 + 52), 2);
  EXPECT_FLOAT_EQ(buffer.Float(192), 50);
  EXPECT_FLOAT_EQ(buffer.Float(196), 0.5f);
  EXPECT_FLOAT_EQ(buffer.Float(200), 0.01f);
  EXPECT_FLOAT_EQ(buffer.Float(204), 0.02f);
}

TEST_F(DecalTest, DeclaresItsTexturesAndVariablesAndKeepsThemThroughSaving) {
  ASSERT_EQ(mType.GetUsedTextures().size(), 5u);
  EXPECT_EQ(mType.GetUsedTextures()[4], eMaterialTexture_DetailDiffuse);
  ASSERT_EQ(mType.GetVarDecls().size(), 8u);
  EXPECT_EQ(mType.GetVarDecls()[4].msName, "DetailUvMul");
  EXPECT_EQ(mType.GetVarDecls()[7].msName, "DetailWeight");
  cResourceVarsObject vars;
  vars.AddVarFloat("FrenselBias", 0.7f);
  vars.AddVarFloat("DetailWeight", 0.3f);
  auto pMat = Make(vars);
  cResourceVarsObject saved;
  mType.GetVariableValues(pMat.get(), &saved);
  EXPECT_FLOAT_EQ(saved.GetVarFloat("FrenselBias", 0), 0.7f);
  EXPECT_FLOAT_EQ(saved.GetVarFloat("DetailWeight", 0), 0.3f);
  EXPECT_FLOAT_EQ(saved.GetVarFloat("HeightMapScale", 0), 0.1f);
}

// A renderer whose distance fading the test sets.
class cFadingRenderer : public test::cMaterialTestRenderer {
 public:
  void FadeOver(float afSeconds, float afNow) {
    mbDistanceCullActive = true;
    mfInvDistanceCullFadeSpeed = 1.0f / afSeconds;
    mfRenderTime = afNow;
  }
};

TEST_F(DecalTest, DistanceFadingThinsTheColourEntrysAlphaAlone) {
  auto pMat = Make();
  pMat->Compile();
  cFadingRenderer renderer;
  renderer.FadeOver(2, 11);
  test::cTestRenderable object("decal", pMat.get());
  object.SetColorMul(cColor(0.2f, 0.4f, 0.6f, 0.8f));
  object.mfDistanceFade = 10;  // fading in since 10: (11 - 10) / 2 of the way
  ASSERT_FLOAT_EQ(renderer.GetDistanceFadeAlpha(&object), 0.5f);
  test::cFlagProgram program(0);
  float vRecord[4 * 5] = {};
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord, &object, pMat.get(), &program, 5,
                                           &renderer, false));
  EXPECT_FLOAT_EQ(vRecord[16], 0.2f);
  EXPECT_FLOAT_EQ(vRecord[17], 0.4f);
  EXPECT_FLOAT_EQ(vRecord[18], 0.6f);
  EXPECT_FLOAT_EQ(vRecord[19], 0.8f * 0.5f);
  // Nothing for the other modes and no per-object programs.
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &object, &renderer), 0u);
  EXPECT_EQ(mType.GetGpuProgramForFlags(eMaterialRenderMode_Diffuse, pMat.get(), 1, &renderer), nullptr);
  EXPECT_EQ(mType.GetRendererTextureForUnit(pMat.get(), eMaterialRenderMode_Diffuse, &renderer, 0), nullptr);
  EXPECT_EQ(mType.GetGpuProgram(pMat.get(), eMaterialRenderMode_Z), nullptr);
  EXPECT_FALSE(mType.SupportsUVAnimation());
}

TEST(DecalDataTest, TheOneSetTakesItsDefinesWithoutTheColourSpace) {
  test::cFakeShaderDevice device;
  test::cCoreBoxBackEnd backEnd;
  cResources resources(&backEnd, &device);
  resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cGraphics graphics(&device, nullptr);
  const int lSavedMode = gRendererColorSpaceMode;
  gRendererColorSpaceMode = 1;
  T type(&graphics, &resources);
  type.LoadData();
  gRendererColorSpaceMode = lSavedMode;
  const cProgramComboSet* pSet = type.GetProgramComboManager()->GetProgramSet(2);
  EXPECT_EQ(pSet->msName, "Diffuse");
  EXPECT_EQ(pSet->msVtxShader, "deferred_base_vtx.vksl");
  EXPECT_EQ(pSet->msFragShader, "deferred_gbuffer_decal_frag.vksl");
  EXPECT_EQ(pSet->mvFlags.size(), 11u);
  std::set<tString> names;
  for (const auto& define : pSet->mvDefines) names.insert(define.first);
  // The device reports no shader model 3, so the simple parallax.
  EXPECT_EQ(names, (std::set<tString>{"UseUv", "UseColor", "UseExtendedArgs", "MaterialType_Decal", "UseTextureBuffer",
                                      "UseColorMul", "ParallaxMethod_Simple"}));
  EXPECT_TRUE(type.GetProgramComboManager()->GetProgramSet(0)->msName.empty());
  type.DestroyData();
}

}  // namespace
}  // namespace vyke
