#include "engine/graphics/MaterialType_SolidDiffuse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/system/String.h"
#include "tests/support/MaterialTypeTestSupport.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

using T = cMaterialType_SolidDiffuse;

class SolidDiffuseTest : public ::testing::Test {
 protected:
  std::unique_ptr<cMaterial> Make(const cResourceVarsObject& aVars = cResourceVarsObject()) {
    return test::LoadedMaterial(mType, "m", aVars);
  }
  T mType{nullptr, nullptr};
  cTestTexture mTex;
};

TEST_F(SolidDiffuseTest, BareMaterialHasOnlyTheDissolveVariant) {
  auto pMat = Make();
  pMat->Compile();
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Z), 0u);
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Z_Dissolve), uint32_t(T::kZ_UseDissolve));
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse), 0u);
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Illumination), 0u);
  EXPECT_EQ(mType.GetGpuProgram(pMat.get(), static_cast<eMaterialRenderMode>(3)), nullptr);
  EXPECT_TRUE(pMat->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Z_Dissolve]);
  EXPECT_EQ(pMat->mlMaterialSpecificDataSize[eMaterialRenderMode_Diffuse], 160);
}

TEST_F(SolidDiffuseTest, SwayWithHeightMapSwapsParallaxForTheSwayMap) {
  cResourceVarsObject vars;
  vars.AddVarBool("SwayActive", true);
  auto pMat = Make(vars);
  pMat->SetTexture(eMaterialTexture_Height, &mTex);
  pMat->Compile();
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

TEST_F(SolidDiffuseTest, LiquidBlendFlagsNeedTheExactWord) {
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
    EXPECT_EQ(lFlags & (T::kS_LiquidBlendMode_Alpha | T::kS_LiquidBlendMode_Mul), lExpected) << sWord;
  }
}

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
  cTestTexture liquid(1, "liquid", cVector3l(32, 64, 1));
  pMat->SetTexture(eMaterialTexture_Liquid, &liquid);
  iRenderer::SetDissolveLayerCount(4);
  pMat->Compile();
  iRenderer::SetDissolveLayerCount(0);
  auto* pVars = static_cast<cMaterialType_SolidDiffuse_Vars*>(pMat->GetVars());
  const unsigned char* pBytes = reinterpret_cast<const unsigned char*>(pVars->mvUniformBlock);
  auto At = [&](int alOffset) {
    float f;
    std::memcpy(&f, pBytes + alOffset, 4);
    return f;
  };
  static_assert(sizeof(pVars->mvUniformBlock) == 160);
  EXPECT_FLOAT_EQ(At(60), 0.75f);
  EXPECT_FLOAT_EQ(At(36), 0.6f);  // (0, 3, 4) normalised
  EXPECT_FLOAT_EQ(At(40), 0.8f);
  EXPECT_FLOAT_EQ(At(64), 0.1f);  // a file without HeightMapScale reads 0.1
  EXPECT_FLOAT_EQ(At(72), 0.2f);
  EXPECT_FLOAT_EQ(At(76), 8.0f);
  EXPECT_FLOAT_EQ(At(80), 3.0f);
  EXPECT_FLOAT_EQ(At(84), 4.0f);
  EXPECT_FLOAT_EQ(At(88), 4.0f);
  EXPECT_FLOAT_EQ(At(108), 1.0f / 64.0f);
  EXPECT_FLOAT_EQ(At(124), 1.0f);  // liquid colour alpha
  EXPECT_FLOAT_EQ(At(144), 2.5f);
  EXPECT_FLOAT_EQ(At(148), 0.625f);
}

TEST_F(SolidDiffuseTest, DissolveCoordinateNeverDividesByZeroLayers) {
  auto pMat = Make();
  pMat->Compile();
  auto* pVars = static_cast<cMaterialType_SolidDiffuse_Vars*>(pMat->GetVars());
  EXPECT_FLOAT_EQ(pVars->mvUniformBlock[37], 0.5f);
}

TEST_F(SolidDiffuseTest, InstanceRecordSizesFollowTheProgramFlags) {
  const struct {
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
  };
  for (const auto& c : vCases)
    EXPECT_EQ(T::GetInstanceDataBytes(c.mMode, c.mlFlags), c.mlBytes) << c.mMode << " " << c.mlFlags;
}

TEST_F(SolidDiffuseTest, DeclaresItsTexturesAndVariablesInOrder) {
  ASSERT_EQ(mType.GetUsedTextures().size(), 13u);
  EXPECT_EQ(mType.GetUsedTextures()[2], eMaterialTexture_Alpha);
  const auto& vDecls = mType.GetVarDecls();
  ASSERT_EQ(vDecls.size(), 32u);
  EXPECT_EQ(vDecls[0].msName, "HeightMapScale");
  EXPECT_EQ(vDecls[0].msDefaultValue, cString::ToString(0.05f));
  EXPECT_EQ(vDecls[7].mlType, eMaterialVarType_Vec2);
  EXPECT_EQ(vDecls[7].msDefaultValue, cString::ToString(4.0f) + " " + cString::ToString(4.0f));
  EXPECT_EQ(vDecls[31].mlType, eMaterialVarType_Enum);
  EXPECT_EQ(vDecls[31].mvEnumValues, (tStringVec{"Mul", "Alpha"}));
  EXPECT_TRUE(mType.HasTypeSpecificProgramVars(eMaterialRenderMode_Diffuse));
}

}  // namespace
}  // namespace vyke
