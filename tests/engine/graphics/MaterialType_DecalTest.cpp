#include "engine/graphics/MaterialType_Decal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/ProgramComboFlagTables.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/RenderList.h"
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

// A decal is filed by the view depth of its volume's centre, where another translucent object
// takes the point at which the view ray enters its volume.
TEST_F(DecalTest, TheRenderListMeasuresADecalAtItsCentre) {
  struct cGlass : iMaterialType {
    cGlass() : iMaterialType(nullptr, nullptr) { mbIsTranslucent = true; }
  } glass;
  ASSERT_TRUE(mType.IsDecal());
  ASSERT_FALSE(glass.IsDecal());
  cFrustum frustum;
  const float fFov = cMath::ToRad(90);
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, fFov, 1, false), cMatrixf_Identity, 100,
                               0.1f, fFov, 1, cVector3f(0, 0, 0));
  auto pDecal = Make();
  cMaterial plain("glass.mat", u"", nullptr, nullptr, &glass);
  // A box 2 deep whose centre lies 10 ahead: the centre at -10, the near face at -9.
  for (const auto& [pMaterial, fDepth] : {std::pair<cMaterial*, float>{pDecal.get(), -10}, {&plain, -9}}) {
    test::cTestRenderable object("stain", pMaterial);
    object.mBV.SetLocalMinMax(cVector3f(-1, -1, -1), cVector3f(1, 1, 1));
    object.SetPosition(cVector3f(0, 0, -10));
    EXPECT_NEAR(cRenderList::GetObjectViewDepth(&object, &frustum), fDepth, 1e-4f) << pMaterial->GetName();
  }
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
    EXPECT_FLOAT_EQ(buffer.Float(64 + 20), c.mColor.g) << c.mMode;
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
  // Animated without a normal map: the model matrix, the UV matrix straight after it, then the
  // colour, and nothing past those nine entries.
  {
    pMat->UpdateUvAnimation(0.25f);  // moved 1 * 0.25 along U
    test::cTestRenderable decal("decal", pMat.get());
    decal.SetColorMul(cColor(0.1f, 0.2f, 0.3f, 0.4f));
    std::vector<float> vRecord(10 * 4, -1.0f);
    ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord.data(), &decal, pMat.get(), &program,
                                             9, nullptr, false));
    for (int i = 0; i < 16; ++i) {
      const float fExpected = i == 12 ? 0.25f : (i % 5 == 0 ? 1.0f : 0.0f);
      EXPECT_FLOAT_EQ(vRecord[16 + i], fExpected) << "uv " << i;
    }
    EXPECT_EQ(std::vector<float>(vRecord.begin() + 32, vRecord.begin() + 36),
              (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(vRecord[36], -1.0f);
  }
  // Only the G-buffer pass draws a decal: every other pass has no variant, no texture in any of
  // the five units and no per-object variant, whatever the material holds.
  test::cTestRenderable object("decal", pMat.get());
  for (int lMode : {0, 1, 3, 4}) {
    const auto mode = static_cast<eMaterialRenderMode>(lMode);
    EXPECT_EQ(mType.GetVariantFlags(pMat.get(), mode), 0u) << lMode;
    EXPECT_EQ(mType.GetObjectVariantFlags(mode, &object, nullptr), 0u) << lMode;
    for (int lUnit = 0; lUnit < 5; ++lUnit)
      EXPECT_EQ(mType.GetTextureForUnit(pMat.get(), mode, lUnit), nullptr) << lMode << " " << lUnit;
  }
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

// The per-view block is 208 bytes in every mode; it goes to the buffer at the offset asked for,
// cut to the size asked for, and a larger size still writes only its 208 bytes.
TEST_F(DecalTest, PerViewBlockGoesToTheBufferAtItsOffsetAndSize) {
  for (int lMode = 0; lMode < 5; ++lMode)
    EXPECT_EQ(mType.GetFrameSpecificDataSize(static_cast<eMaterialRenderMode>(lMode)), 208) << lMode;
  cFrustum frustum;
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.5f, 50, cMath::ToRad(60), 1, false),
                               cMath::MatrixTranslate(cVector3f(1, 2, 3)), 50, 0.5f, cMath::ToRad(60), 1,
                               cVector3f(0, 0, 0));
  test::cRecordingBuffer whole;
  mType.SetupFrameSpecificData(eMaterialRenderMode_Diffuse, &whole, &frustum, 0, 208, nullptr);

  test::cRecordingBuffer cut;
  std::fill(cut.mvBytes.begin(), cut.mvBytes.end(), 0xAB);
  mType.SetupFrameSpecificData(eMaterialRenderMode_Diffuse, &cut, &frustum, 256, 192, nullptr);
  EXPECT_EQ(cut.mlLastSize, 192);
  EXPECT_TRUE(std::equal(whole.mvBytes.begin(), whole.mvBytes.begin() + 192, cut.mvBytes.begin() + 256));
  EXPECT_EQ(cut.mvBytes[255], 0xAB);
  EXPECT_EQ(cut.mvBytes[256 + 192], 0xAB);

  test::cRecordingBuffer larger;
  mType.SetupFrameSpecificData(eMaterialRenderMode_Diffuse, &larger, &frustum, 0, 512, nullptr);
  EXPECT_EQ(larger.mlLastSize, 208);
  EXPECT_FLOAT_EQ(larger.Float(204), 0.02f);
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
  EXPECT_EQ(test::DescribeFlags(pSet), test::DescribeFlags(gvDecalDiffuseFlags, std::size(gvDecalDiffuseFlags)));
  std::set<tString> names;
  for (const auto& define : pSet->mvDefines) names.insert(define.first);
  // The device reports no shader model 3, so the simple parallax.
  EXPECT_EQ(names, (std::set<tString>{"UseUv", "UseColor", "UseExtendedArgs", "MaterialType_Decal", "UseTextureBuffer",
                                      "UseColorMul", "ParallaxMethod_Simple"}));
  EXPECT_TRUE(type.GetProgramComboManager()->GetProgramSet(0)->msName.empty());
  type.DestroyData();
}

// Every declared variable with its type, default and help text; the five used textures in order,
// and the G-buffer units that answer them.
TEST_F(DecalTest, DeclaresEveryVariableAndTheUnitsOfItsTextures) {
  const struct {
    const char* msName;
    int32_t mlType;
    tString msDefault;
    const char* msHelp;
  } vExpected[] = {
      {"HeightMapScale", eMaterialVarType_Float, cString::ToString(0.05f), ""},
      {"HeightMapBias", eMaterialVarType_Float, cString::ToString(0.0f), ""},
      {"FrenselBias", eMaterialVarType_Float, cString::ToString(0.2f),
       "Bias for Fresnel term. values: 0-1. Higher means that more of reflection is seen when looking straight at "
       "object."},
      {"FrenselPow", eMaterialVarType_Float, cString::ToString(8.0f),
       "The higher the 'sharper' the reflection is, meaning that it is only clearly seen at sharp angles."},
      {"DetailUvMul", eMaterialVarType_Vec2, cString::ToString(4.0f) + " " + cString::ToString(4.0f),
       "The amount the UV maps are multiplied with. The higher the more the detail maps are repeated."},
      {"DetailFadeStart", eMaterialVarType_Float, cString::ToString(5.0f), "When the details start fading out"},
      {"DetailFadeEnd", eMaterialVarType_Float, cString::ToString(10.0f), "When details have completely faded out."},
      {"DetailWeight", eMaterialVarType_Float, cString::ToString(1.0f), "The amount of influence of the detail texture."},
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
  EXPECT_TRUE(mType.HasTypeSpecificProgramVars(eMaterialRenderMode_Diffuse));
  EXPECT_FALSE(mType.HasTypeSpecificProgramVars(eMaterialRenderMode_Z));

  const eMaterialTexture vSlots[] = {eMaterialTexture_Diffuse, eMaterialTexture_NMap, eMaterialTexture_Specular,
                                     eMaterialTexture_Height, eMaterialTexture_DetailDiffuse};
  ASSERT_EQ(mType.GetUsedTextures().size(), std::size(vSlots));
  cTestTexture vTextures[5];
  auto pMat = Make();
  for (size_t i = 0; i < std::size(vSlots); ++i) {
    EXPECT_EQ(mType.GetUsedTextures()[i], vSlots[i]) << i;
    pMat->SetTexture(vSlots[i], &vTextures[i]);
  }
  for (int lUnit = 0; lUnit < 5; ++lUnit) {
    EXPECT_EQ(mType.GetTextureForUnit(pMat.get(), eMaterialRenderMode_Diffuse, lUnit), &vTextures[lUnit]) << lUnit;
    EXPECT_EQ(mType.GetTextureForUnit(pMat.get(), eMaterialRenderMode_Z, lUnit), nullptr) << lUnit;
  }
  EXPECT_EQ(mType.GetTextureForUnit(pMat.get(), eMaterialRenderMode_Diffuse, 5), nullptr);
  EXPECT_EQ(mType.GetTextureForUnit(pMat.get(), eMaterialRenderMode_Diffuse, -1), nullptr);
  for (eMaterialTexture slot : vSlots) pMat->SetTexture(slot, nullptr);
}

// The material-specific program variables are on for an animated material or one with a height,
// cube or detail map, and off for the other slots; the object-specific ones are on always.
TEST_F(DecalTest, MaterialVariablesFollowAnimationAndTheHeightCubeAndDetailMaps) {
  const struct {
    const char* msName;
    eMaterialTexture mSlot;
    bool mbAnimated;
    bool mbMaterialVars;
  } vCases[] = {
      {"nothing", eMaterialTexture_LastEnum, false, false},
      {"animated", eMaterialTexture_LastEnum, true, true},
      {"height", eMaterialTexture_Height, false, true},
      {"cube map", eMaterialTexture_CubeMap, false, true},
      {"detail", eMaterialTexture_DetailDiffuse, false, true},
      {"normal map", eMaterialTexture_NMap, false, false},
      {"specular", eMaterialTexture_Specular, false, false},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msName);
    auto pMat = Make();
    if (c.mSlot != eMaterialTexture_LastEnum) pMat->SetTexture(c.mSlot, &mTex);
    if (c.mbAnimated) pMat->AddUvAnimation(eMaterialUvAnimation_Translate, 1, 1, eMaterialAnimationAxis_X);
    pMat->Compile();
    EXPECT_EQ(pMat->mbHasMaterialSpecificProgramVars[eMaterialRenderMode_Diffuse], c.mbMaterialVars);
    EXPECT_TRUE(pMat->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Diffuse]);
    EXPECT_EQ(pMat->mlMaterialSpecificDataSize[eMaterialRenderMode_Diffuse], 48);
    if (c.mSlot != eMaterialTexture_LastEnum) pMat->SetTexture(c.mSlot, nullptr);
  }
}

// The Fresnel values and the detail weight are kept but go into no word of the block, whose last
// eight bytes stay unwritten.
TEST_F(DecalTest, FresnelAndDetailWeightReachNoBlockWord) {
  cResourceVarsObject vars;
  vars.AddVarFloat("FrenselBias", 0.7f);
  vars.AddVarFloat("FrenselPow", 3.5f);
  vars.AddVarFloat("DetailWeight", 0.3f);
  vars.AddVarFloat("HeightMapScale", 0.4f);
  auto pMat = Make(vars);
  pMat->SetBlendMode(eMaterialBlendMode_Mul);
  pMat->Compile();
  test::cRecordingBuffer buffer;
  mType.SetupMaterialSpecificData(eMaterialRenderMode_Diffuse, &buffer, 0, 48, pMat.get(), nullptr, 0);
  // Start 5, end 10, (4, 4), the neutral colour, then the height scale and bias.
  const float vExpected[12] = {5, 5, 4, 4, 1, 1, 1, 1, 0.4f, 0, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(buffer.Float(i * 4), vExpected[i]) << "byte " << i * 4;
}

// The block goes to the buffer at the offset asked for and cut to the size asked for; a larger
// size still writes only its 48 bytes, leaving what follows them in the buffer alone.
TEST_F(DecalTest, MaterialBlockGoesToTheBufferAtItsOffsetAndSize) {
  auto pMat = Make();
  pMat->SetBlendMode(eMaterialBlendMode_MulX2);
  pMat->Compile();
  // Fade start 5 and length 5, the detail scale (4, 4), the neutral colour of MulX2, the height
  // scale and bias, and two words never written.
  const float vBlock[12] = {5, 5, 4, 4, 0.5f, 0.5f, 0.5f, 1, 0.1f, 0, 0, 0};
  const struct {
    int mlOffset, mlSize, mlWritten;
  } vCases[] = {{32, 24, 24}, {32, 48, 48}, {16, 96, 48}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mlSize);
    test::cRecordingBuffer buffer;
    std::fill(buffer.mvBytes.begin(), buffer.mvBytes.end(), 0xAB);
    mType.SetupMaterialSpecificData(eMaterialRenderMode_Diffuse, &buffer, c.mlOffset, c.mlSize, pMat.get(), nullptr,
                                    0);
    EXPECT_EQ(buffer.mlLastSize, c.mlWritten);
    for (int i = 0; i < c.mlWritten / 4; ++i) EXPECT_FLOAT_EQ(buffer.Float(c.mlOffset + 4 * i), vBlock[i]) << i;
    EXPECT_EQ(buffer.mvBytes[c.mlOffset - 1], 0xAB);
    EXPECT_EQ(buffer.mvBytes[c.mlOffset + c.mlWritten], 0xAB);
  }
}

// What a material reads is what it writes back: all eight values come through a save and a second
// load unchanged.
TEST_F(DecalTest, SavedVariablesReadBackTheSame) {
  cResourceVarsObject vars;
  vars.AddVarFloat("HeightMapScale", 0.3f);
  vars.AddVarFloat("HeightMapBias", -0.1f);
  vars.AddVarFloat("FrenselBias", 0.6f);
  vars.AddVarFloat("FrenselPow", 2);
  vars.AddVarVector2f("DetailUvMul", cVector2f(3, 7));
  vars.AddVarFloat("DetailFadeStart", 1.5f);
  vars.AddVarFloat("DetailFadeEnd", 20);
  vars.AddVarFloat("DetailWeight", 0.25f);
  auto pFirst = Make(vars);
  cResourceVarsObject saved;
  mType.GetVariableValues(pFirst.get(), &saved);
  auto pSecond = Make(saved);
  const auto* a = static_cast<cMaterialType_Decal_Vars*>(pFirst->GetVars());
  const auto* b = static_cast<cMaterialType_Decal_Vars*>(pSecond->GetVars());
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(b->mfHeightMapScale, 0.3f);
  EXPECT_FLOAT_EQ(b->mfHeightMapBias, -0.1f);
  EXPECT_FLOAT_EQ(b->mfFrenselBias, 0.6f);
  EXPECT_FLOAT_EQ(b->mfFrenselPow, 2);
  EXPECT_EQ(b->mvDetailUvMul, cVector2f(3, 7));
  EXPECT_FLOAT_EQ(b->mfDetailFadeStart, 1.5f);
  EXPECT_FLOAT_EQ(b->mfDetailFadeEnd, 20);
  EXPECT_FLOAT_EQ(b->mfDetailWeight, 0.25f);
  EXPECT_FLOAT_EQ(a->mfDetailWeight, b->mfDetailWeight);

  // A file with none of them reads the load defaults, the height scale's 0.1 among them.
  auto pBare = Make();
  const auto* c = static_cast<cMaterialType_Decal_Vars*>(pBare->GetVars());
  EXPECT_FLOAT_EQ(c->mfHeightMapScale, 0.1f);
  EXPECT_EQ(c->mvDetailUvMul, cVector2f(4, 4));
  EXPECT_FLOAT_EQ(c->mfDetailFadeStart, 5);
  EXPECT_FLOAT_EQ(c->mfDetailFadeEnd, 10);
  EXPECT_FLOAT_EQ(c->mfDetailWeight, 1);
  EXPECT_FLOAT_EQ(c->mfFrenselPow, 8);
  EXPECT_FLOAT_EQ(c->mfFrenselBias, 0.2f);
}

// A material whose variables were given up (as before its file is read again) gets a new object
// with the file's values; a missing material or set is passed over.
TEST_F(DecalTest, LoadingIntoAMaterialWithoutVariablesMakesThem) {
  auto pMat = Make();
  pMat->SetVars(nullptr);
  ASSERT_EQ(pMat->GetVars(), nullptr);
  cResourceVarsObject vars;
  vars.AddVarFloat("DetailWeight", 0.5f);
  mType.LoadVariables(pMat.get(), &vars);
  const auto* p = static_cast<cMaterialType_Decal_Vars*>(pMat->GetVars());
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->mfDetailWeight, 0.5f);
  EXPECT_FLOAT_EQ(p->mfHeightMapScale, 0.1f);
  EXPECT_FLOAT_EQ(p->mvUniformBlock[7], 1);
  mType.LoadVariables(nullptr, &vars);
  mType.LoadVariables(pMat.get(), nullptr);
  EXPECT_EQ(pMat->GetVars(), p);
  EXPECT_FLOAT_EQ(p->mfDetailWeight, 0.5f);
}

// The two leading matrices of the per-view block: projection times view, and the projection,
// both transposed.
TEST_F(DecalTest, PerViewBlockLeadsWithTheViewProjectionAndTheProjection) {
  cFrustum frustum;
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.5f, 50, cMath::ToRad(60), 1, false),
                               cMath::MatrixTranslate(cVector3f(1, 2, 3)), 50, 0.5f, cMath::ToRad(60), 1,
                               cVector3f(0, 0, 0));
  test::cRecordingBuffer buffer;
  mType.SetupFrameSpecificData(eMaterialRenderMode_Diffuse, &buffer, &frustum, 0, 208, nullptr);
  const cMatrixf& mtxProj = frustum.GetProjectionMatrix();
  const cMatrixf mtxViewProj = cMath::MatrixMul(mtxProj, frustum.GetViewMatrix());
  for (int lRow = 0; lRow < 4; ++lRow) {
    for (int lCol = 0; lCol < 4; ++lCol) {
      // Transposed: the word at (row, column) holds the matrix's (column, row).
      EXPECT_FLOAT_EQ(buffer.Float((lRow * 4 + lCol) * 4), mtxViewProj.m[lCol][lRow]) << lRow << "," << lCol;
      EXPECT_FLOAT_EQ(buffer.Float(64 + (lRow * 4 + lCol) * 4), mtxProj.m[lCol][lRow]) << lRow << "," << lCol;
    }
  }
}

// The set's defines, each with an empty value (the container keeps them by name), the relief
// parallax where the device has shader model 3, and the set's table bit by bit.
class cShaderModel3Device : public test::cFakeShaderDevice {
 public:
  int GetCaps(eGraphicCaps aType) override { return aType == eGraphicCaps_ShaderModel_3 ? 1 : 0; }
};

TEST(DecalDataTest, DefinesTakeTheParallaxOfTheDevice) {
  test::cFakeShaderDevice plain;
  cShaderModel3Device model3;
  const struct {
    test::cFakeShaderDevice* mpDevice;
    const char* msParallax;
  } vCases[] = {{&plain, "ParallaxMethod_Simple"}, {&model3, "ParallaxMethod_Relief"}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msParallax);
    test::cCoreBoxBackEnd backEnd;
    cResources resources(&backEnd, c.mpDevice);
    resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    cGraphics graphics(c.mpDevice, nullptr);
    T type(&graphics, &resources);
    type.LoadData();
    const cProgramComboSet* pSet = type.GetProgramComboManager()->GetProgramSet(2);
    std::set<tString> vNames;
    for (const auto& define : pSet->mvDefines) {
      vNames.insert(define.first);
      EXPECT_EQ(define.second, "") << define.first;
    }
    EXPECT_EQ(vNames, (std::set<tString>{"UseUv", "UseColor", "UseExtendedArgs", "MaterialType_Decal",
                                         "UseTextureBuffer", "UseColorMul", c.msParallax}));
    // The decal table: each bit's name and the stages it reaches, then the empty closing entry.
    // Each mask constant the type builds its masks from is the bit of that name.
    const struct {
      const char* msName;
      int mlStages;
      uint32_t mlConstant;
    } vFlags[] = {{"UseUvAnimation", 1, T::kD_UseUvAnimation},
                  {"UseSpecular", 2, T::kD_UseSpecular},
                  {"UseParallax", 3, T::kD_UseParallax},
                  {"UseIllumination", 2, T::kD_UseIllumination},
                  {"UseNormalMapping", 3, T::kD_UseNormalMapping},
                  {"UseFullBuffer", 2, T::kD_UseFullBuffer},
                  {"UseSkeleton", 1, T::kD_UseSkeleton},
                  {"UseDetailMap", 3, T::kD_UseDetailMap},
                  {"UseLinearDepth", 1, T::kD_UseLinearDepth},
                  {"UseNormals", 1, T::kD_UseNormals},
                  {"", 0, 0}};
    ASSERT_EQ(pSet->mvFlags.size(), std::size(vFlags));
    for (size_t i = 0; i < std::size(vFlags); ++i) {
      EXPECT_EQ(pSet->mvFlags[i].msName, vFlags[i].msName) << i;
      EXPECT_EQ(pSet->mvFlags[i].mlStageMask, vFlags[i].mlStages) << i;
      EXPECT_EQ(pSet->mvFlags[i].mlValue, 0) << i;
      if (vFlags[i].msName[0] != 0) {
        EXPECT_EQ(vFlags[i].mlConstant, 1u << i) << vFlags[i].msName;
      }
    }
    type.DestroyData();
  }
}

// An animated, normal-mapped decal: the model matrix, the UV matrix of its animation, the normal
// matrix, then the colour, thirteen entries; the depth passes and the illumination pass ask for
// nothing.
TEST_F(DecalTest, AnimatedNormalMappedRecordsCarryTheUvAndNormalMatricesBeforeTheColour) {
  auto pMat = Make();
  pMat->SetTexture(eMaterialTexture_NMap, &mTex);
  pMat->AddUvAnimation(eMaterialUvAnimation_Translate, 2, 0, eMaterialAnimationAxis_X);
  pMat->Compile();
  pMat->UpdateUvAnimation(0.25f);  // moved 2 * 0.25 along U
  const uint32_t lFlags = pMat->GetVariantFlags(eMaterialRenderMode_Diffuse);
  EXPECT_EQ(lFlags, uint32_t(T::kD_UseUvAnimation | T::kD_UseNormalMapping | T::kD_UseNormals | T::kD_UseFullBuffer));
  for (eMaterialRenderMode mode : {eMaterialRenderMode_Z, eMaterialRenderMode_Z_Dissolve,
                                   eMaterialRenderMode_Illumination, static_cast<eMaterialRenderMode>(3)})
    EXPECT_EQ(mType.GetVariantFlags(pMat.get(), mode), 0u) << mode;

  test::cFlagProgram program(lFlags);  // reads matrices by columns
  test::cTestRenderable object("decal", pMat.get());
  object.m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(3, 0, 0)), cMath::MatrixScale(cVector3f(2, 2, 2)));
  object.mpModelMatrix = &object.m_mtxModel;
  object.SetColorMul(cColor(0.1f, 0.2f, 0.3f, 0.4f));
  ASSERT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Diffuse, &object, pMat.get(), &program, nullptr), 13);
  std::vector<float> vRecord(14 * 4, -1.0f);
  ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord.data(), &object, pMat.get(), &program,
                                           13, nullptr, false));
  // Model, transposed: scale 2, translation 3 in float 12.
  EXPECT_FLOAT_EQ(vRecord[0], 2);
  EXPECT_FLOAT_EQ(vRecord[12], 3);
  // UV matrix, transposed: identity with the U offset 0.5 in its float 12.
  for (int i = 0; i < 16; ++i) {
    const float fExpected = i == 12 ? 0.5f : (i % 5 == 0 ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(vRecord[16 + i], fExpected) << "uv " << i;
  }
  // Normal matrix: the inverse of the scale.
  EXPECT_FLOAT_EQ(vRecord[32], 0.5f);
  EXPECT_FLOAT_EQ(vRecord[37], 0.5f);
  EXPECT_FLOAT_EQ(vRecord[42], 0.5f);
  EXPECT_EQ(std::vector<float>(vRecord.begin() + 48, vRecord.begin() + 52), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(vRecord[52], -1.0f);
}

// A decal laid on a skinned, animated object carries no bone data: its records keep their entry
// count, nothing is written past them, and the object asks for no skeleton variant.
TEST_F(DecalTest, ASkinnedObjectGetsNoBoneDataInItsRecords) {
  auto pMat = Make();
  pMat->SetTexture(eMaterialTexture_NMap, &mTex);
  pMat->Compile();
  test::cTestRenderable object("skinned decal", pMat.get());
  object.SetBones(40);
  ASSERT_TRUE(object.IsSkinnedAndAnimated());
  object.SetColorMul(cColor(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(mType.GetObjectVariantFlags(eMaterialRenderMode_Diffuse, &object, nullptr), 0u);
  const struct {
    uint32_t mlFlags;
    int mlEntries;
  } vCases[] = {{0, 5}, {T::kD_UseNormals | T::kD_UseNormalMapping | T::kD_UseFullBuffer, 9}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mlEntries);
    test::cFlagProgram program(c.mlFlags);
    ASSERT_EQ(mType.GetInstanceDataSize(eMaterialRenderMode_Diffuse, &object, pMat.get(), &program, nullptr),
              c.mlEntries);
    std::vector<float> vRecord((c.mlEntries + 80) * 4, -1.0f);
    test::cLogCapture capture;
    ASSERT_TRUE(mType.SetupInstancedDrawData(eMaterialRenderMode_Diffuse, vRecord.data(), &object, pMat.get(),
                                             &program, c.mlEntries, nullptr, false));
    EXPECT_EQ(capture.CountContaining("does not match"), 0);
    // The colour entry closes the record.
    EXPECT_EQ(std::vector<float>(vRecord.begin() + (c.mlEntries - 1) * 4, vRecord.begin() + c.mlEntries * 4),
              (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    for (size_t i = static_cast<size_t>(c.mlEntries) * 4; i < vRecord.size(); ++i)
      ASSERT_EQ(vRecord[i], -1.0f) << "float " << i;
  }
}

// The G-buffer pass's programs come from set 2 for the material's mask and go back to it; what is
// still out when the data is given up is freed with it, and a reload makes them again.
TEST(DecalDataTest, ProgramsComeFromTheGBufferSetAndGoBackWithTheData) {
  test::cTempFolder folder;
  for (const char* sFile : {"deferred_base_vtx.vksl", "deferred_gbuffer_decal_frag.vksl"}) folder.Write(sFile, "x\n");
  test::cFakeShaderDevice device;
  test::cCoreBoxBackEnd backEnd;
  cResources resources(&backEnd, &device);
  resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  resources.AddResourceDir(folder.Path(), false);
  cGraphics graphics(&device, nullptr);
  T type(&graphics, &resources);
  type.LoadData();
  EXPECT_TRUE(type.IsDataLoaded());
  cTestTexture normals;
  {
    auto pMat = test::LoadedMaterial(type, "decal.mat", cResourceVarsObject());
    pMat->SetTexture(eMaterialTexture_NMap, &normals);
    pMat->Compile();
    ProgramComboManager* pManager = type.GetProgramComboManager();
    const uint32_t lFlags = pMat->GetVariantFlags(eMaterialRenderMode_Diffuse);
    ASSERT_NE(lFlags, 0u);
    test::cLogCapture capture;
    iGpuProgram* pProgram = type.GetGpuProgram(pMat.get(), eMaterialRenderMode_Diffuse);
    ASSERT_NE(pProgram, nullptr);
    EXPECT_EQ(pProgram->GetName(), pManager->GetGeneratedProgramName(2, lFlags));
    EXPECT_EQ(device.mlLivePrograms, 1);
    type.DestroyProgram(pMat.get(), eMaterialRenderMode_Diffuse, pProgram);
    EXPECT_EQ(device.mlLivePrograms, 0);
    EXPECT_EQ(capture.CountContaining("Could not find and destroy"), 0);
    for (eMaterialRenderMode mode : {eMaterialRenderMode_Z, eMaterialRenderMode_Z_Dissolve,
                                     eMaterialRenderMode_Illumination})
      EXPECT_EQ(type.GetGpuProgram(pMat.get(), mode), nullptr) << mode;

    // Two variants out when the data goes: both are freed.
    ASSERT_NE(type.GetGpuProgram(pMat.get(), eMaterialRenderMode_Diffuse), nullptr);
    pMat->SetTexture(eMaterialTexture_NMap, nullptr);
    pMat->Compile();
    ASSERT_NE(type.GetGpuProgram(pMat.get(), eMaterialRenderMode_Diffuse), nullptr);
    EXPECT_EQ(device.mlLivePrograms, 2);
    type.DestroyData();
    EXPECT_FALSE(type.IsDataLoaded());
    EXPECT_EQ(device.mlLivePrograms, 0);
    type.LoadData();
    iGpuProgram* pAgain = type.GetGpuProgram(pMat.get(), eMaterialRenderMode_Diffuse);
    ASSERT_NE(pAgain, nullptr);
    EXPECT_EQ(pAgain->GetName(), pManager->GetGeneratedProgramName(2, 0));
    EXPECT_EQ(device.mlLivePrograms, 1);
  }
  type.DestroyData();
  EXPECT_EQ(device.mlLivePrograms, 0);
}

// A G-buffer program that does not link is no program: the material draws nothing with it and
// nothing is left alive.
TEST(DecalDataTest, AProgramThatDoesNotLinkGivesNone) {
  test::cTempFolder folder;
  folder.Write("deferred_base_vtx.vksl", "x\n");
  folder.Write("deferred_gbuffer_decal_frag.vksl", "NOLINK\n");
  test::cFakeShaderDevice device;
  test::cCoreBoxBackEnd backEnd;
  cResources resources(&backEnd, &device);
  resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  resources.AddResourceDir(folder.Path(), false);
  cGraphics graphics(&device, nullptr);
  T type(&graphics, &resources);
  type.LoadData();
  {
    auto pMat = test::LoadedMaterial(type, "decal.mat", cResourceVarsObject());
    pMat->Compile();
    test::cLogCapture capture;
    EXPECT_EQ(type.GetGpuProgram(pMat.get(), eMaterialRenderMode_Diffuse), nullptr);
    EXPECT_EQ(pMat->GetProgram(eMaterialRenderMode_Diffuse), nullptr);
    EXPECT_EQ(device.mlLivePrograms, 0);
    EXPECT_FALSE(capture.Lines().empty());
  }
  type.DestroyData();
  EXPECT_EQ(device.mlLivePrograms, 0);
}

}  // namespace
}  // namespace vyke
