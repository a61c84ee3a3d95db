// The translucent material type's per-object data on the real device, drawn by the deferred
// renderer's translucent pass and read back from the lit image: the world fog covers a pane by
// the amount of its range and falloff, fog areas in front lie under or over it, a lit pane takes
// the light of its probe, and a pane fading by coverage or by a GUI set's fade colour loses its
// faded share of its contribution. Panes are opaque white unless a case says otherwise, so in
// the alpha blend mode the background cannot show.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/MaterialType_Translucent.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/GuiSetEntity.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/engine/backends/gl/BoxWorldDrawFixture.h"
#include "tests/engine/backends/gl/TextureFloats.h"
#include "tests/support/DeviceShapes.h"
#include "tests/support/RendererTestDevice.h"
#include "tests/support/TestRenderable.h"

namespace vyke {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr float kTol = 0.01f;

// A pane whose coverage the test sets.
class cFadingPane : public test::cTestRenderable {
 public:
  using test::cTestRenderable::cTestRenderable;
  void SetCoverage(float afX) { mfCoverageAmount = afX; }
};

class TranslucentDrawTest : public test::cBoxWorldDrawFixture<cFadingPane, kWidth, kHeight> {
 protected:
  static void SetUpTestSuite() { StartDevice("translucent data test"); }

  // Without a diffuse map, so the pane's colour is its colour multiplier (a GUI set would have
  // its first texture replaced by the renderer's output).
  cMaterial* Pane(eMaterialBlendMode aMode, const cResourceVarsObject& aVars = {}) {
    iMaterialType* pType = Graphics()->GetMaterialType("translucent");
    auto* pMaterial = new cMaterial("translucent.mat", u"", Graphics(), Resources(), pType);
    cResourceVarsObject vars = aVars;
    pType->LoadVariables(pMaterial, &vars);
    pMaterial->SetBlendMode(aMode);
    pMaterial->Compile();
    mvMaterials.push_back(pMaterial);
    return pMaterial;
  }
  // A thin box facing the camera at view depth afDepth, 1 × 1 around the view axis.
  cFadingPane* AddPane(cMaterial* apMaterial, float afDepth, const cColor& aColor = cColor(1, 1)) {
    mvObjects.push_back(std::make_unique<cFadingPane>("pane", apMaterial));
    cFadingPane* pObject = mvObjects.back().get();
    pObject->SetColorMul(aColor);
    const cVector3f vCentre(0, 0, -afDepth), vSize(1, 1, 0.02f);
    pObject->mpVertexBuffer = mpBox.get();
    pObject->m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate(vCentre), cMath::MatrixScale(vSize));
    pObject->mBV.SetLocalMinMax(vSize * -0.5f, vSize * 0.5f);
    pObject->mBV.SetPosition(vCentre);
    mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Add(pObject);
    return pObject;
  }

  // The lit image's centre pixel after a frame.
  cColor RenderCentre() {
    Main()->Render(0.02f, &mFrustum, mpWorld.get(), &mSettings, &mTarget, false, nullptr);
    Device()->FlushRendering();
    iTexture* pImage = Main()->GetAccumulationTextureOfKind(0);
    const std::vector<float> vTexels = test::ReadTextureFloats(pImage);
    const float* p = &vTexels[static_cast<size_t>(((kHeight / 2) * pImage->GetWidth() + kWidth / 2) * 4)];
    return cColor(p[0], p[1], p[2], p[3]);
  }
  static void ExpectColorNear(const cColor& aActual, const cColor& aExpected, const std::string& asWhat) {
    EXPECT_NEAR(aActual.r, aExpected.r, kTol) << asWhat;
    EXPECT_NEAR(aActual.g, aExpected.g, kTol) << asWhat;
    EXPECT_NEAR(aActual.b, aExpected.b, kTol) << asWhat;
  }
};

// A white pane 5 away in green fog from 0 to 10: the amount is ((5 − start) / (10 ÷ weight −
// start))^falloff, and the pane turns toward the fog colour by it. An additive red pane instead
// loses that share of what it adds. Without fog the pane stays white.
TEST_F(TranslucentDrawTest, FogCoversAPaneByTheAmountOfItsRangeAndFalloff) {
  struct cCase {
    bool mbFog;
    float mfFalloff;
    float mfWeight;
  };
  const cCase vCases[] = {{false, 1, 1}, {true, 1, 1}, {true, 2, 1}, {true, 1, 0.5f}};
  for (const cCase& c : vCases) {
    const std::string sCase = std::string(c.mbFog ? "fog" : "no fog") + " falloff " + std::to_string(c.mfFalloff) +
                              " weight " + std::to_string(c.mfWeight);
    mpWorld->SetFogActive(c.mbFog);
    mpWorld->SetFogStart(0);
    mpWorld->SetFogEnd(10);
    mpWorld->SetFogFalloffExp(c.mfFalloff);
    mpWorld->SetFogColor(cColor(0, 1, 0, 1));
    mpWorld->SetFogBrightness(1);
    const float fAmount = c.mbFog ? std::pow(5 / (10 / c.mfWeight), c.mfFalloff) : 0.0f;
    cResourceVarsObject vars;
    vars.AddVarFloat("FogWeight", c.mfWeight);

    AddPane(Pane(eMaterialBlendMode_Alpha, vars), 5);
    ExpectColorNear(RenderCentre(), cColor(1 - fAmount, 1, 1 - fAmount, 1), "alpha blended, " + sCase);
    ClearWorld();

    // The background (the fog pass's own colour where nothing stands) is read without the pane.
    const cColor background = RenderCentre();
    AddPane(Pane(eMaterialBlendMode_Add, vars), 5, cColor(1, 0, 0, 1));
    const cColor added = RenderCentre();
    ExpectColorNear(cColor(added.r - background.r, added.g - background.g, added.b - background.b, 1),
                    cColor(1 - fAmount, 0, 0, 1), "additive, " + sCase);
    ClearWorld();
  }
}

// A red fog area of side 20 around the camera, without its back side, covers the pane 5 away
// fully (5 > its end 4); the world's green fog covers half. The world setting says which lies
// over the other: world fog after the areas gives half green over red, before them red alone.
TEST_F(TranslucentDrawTest, FogAreasInFrontLieUnderOrOverTheWorldFogAsTheWorldSays) {
  mpWorld->SetFogActive(true);
  mpWorld->SetFogStart(0);
  mpWorld->SetFogEnd(10);
  mpWorld->SetFogFalloffExp(1);
  mpWorld->SetFogColor(cColor(0, 1, 0, 1));
  mpWorld->SetFogBrightness(1);
  cFogArea* pArea = mpWorld->CreateFogArea("area", false);
  pArea->SetSize(cVector3f(20, 20, 20));
  pArea->SetColor(cColor(1, 0, 0, 1));
  pArea->SetBrightness(1);
  pArea->SetStart(0);
  pArea->SetEnd(4);
  pArea->SetFalloffExp(1);
  pArea->SetShowBacksideWhenInside(false);
  for (bool bWorldAfter : {true, false}) {
    mpWorld->SetFogApplyAfterFogAreas(bWorldAfter);
    AddPane(Pane(eMaterialBlendMode_Alpha), 5);
    ExpectColorNear(RenderCentre(), bWorldAfter ? cColor(0.5f, 0.5f, 0, 1) : cColor(1, 0, 0, 1),
                    bWorldAfter ? "world fog after the areas" : "world fog before the areas");
    ClearWorld();
  }
  mpWorld->DestroyFogArea(pArea);
}

// One box light around the pane, Replace with weight 1, so the probe is exactly its
// contribution k = diffuse² × brightness times the irradiance coefficients (constant, x, y, z),
// or times 0.28209478 in the constant term without irradiance. The pane faces +z, so its light
// is the constant plus the z coefficient; the x and y ones must not count. A pane that is not
// lit stays white under the same light.
TEST_F(TranslucentDrawTest, ALitPaneTakesTheLightOfItsProbe) {
  cLightBox* pLight = mpWorld->CreateLightBox("box", false);
  pLight->SetPosition(cVector3f(0, 0, -3));
  pLight->SetSize(cVector3f(6, 6, 6));
  pLight->SetDiffuseColor(cColor(1, 1, 1, 1));
  pLight->SetBrightness(2);
  pLight->SetWeight(1);
  pLight->SetBlendFunc(eLightBoxBlendFunc_Replace);
  cResourceVarsObject lit;
  lit.AddVarBool("AffectedByLightLevel", true);

  AddPane(Pane(eMaterialBlendMode_Alpha), 3);
  ExpectColorNear(RenderCentre(), cColor(1, 1, 1, 1), "not lit");
  ClearWorld();

  AddPane(Pane(eMaterialBlendMode_Alpha, lit), 3);
  const float fPlain = 2 * 0.28209478f;
  ExpectColorNear(RenderCentre(), cColor(fPlain, fPlain, fPlain, 1), "lit without irradiance");
  ClearWorld();

  std::array<cVector3f, cLightBox::kIrradianceCoefficientNum> vCoefficients{};
  vCoefficients[0] = cVector3f(0.1f, 0.15f, 0.2f);
  vCoefficients[1] = cVector3f(0.3f, 0.3f, 0.3f);
  vCoefficients[2] = cVector3f(0.05f, 0.05f, 0.05f);
  vCoefficients[3] = cVector3f(0.05f, 0.1f, 0);
  pLight->SetIrradianceSet(vCoefficients.data(), "set", false);
  AddPane(Pane(eMaterialBlendMode_Alpha, lit), 3, cColor(1, 0.5f, 1, 1));
  ExpectColorNear(RenderCentre(), cColor(2 * 0.15f, 0.5f * 2 * 0.25f, 2 * 0.2f, 1), "lit by irradiance");
  ClearWorld();
  mpWorld->DestroyLight(pLight);
}

// Half fade, by coverage (fade × coverage², coverage √½) or by a GUI set whose fade colour's
// alpha says half of it has faded away, halves what a white pane gives over the black image in
// every blend mode that adds light; a GUI set also turns halfway toward its fade colour. Unfaded
// (coverage 1, or a GUI set at rest with faded share 0) the pane stays whole.
TEST_F(TranslucentDrawTest, AFadingPaneGivesItsShareOfItsContribution) {
  struct cCase {
    eMaterialBlendMode mMode;
    bool mbGuiSet;
    float mfFaded;
  };
  const cCase vCases[] = {
      {eMaterialBlendMode_Alpha, false, 0},        {eMaterialBlendMode_Alpha, false, 0.5f},
      {eMaterialBlendMode_Add, false, 0.5f},       {eMaterialBlendMode_PremulAlpha, false, 0.5f},
      {eMaterialBlendMode_Alpha, true, 0},         {eMaterialBlendMode_Alpha, true, 0.5f},
      {eMaterialBlendMode_Add, true, 0.5f},        {eMaterialBlendMode_PremulAlpha, true, 0.5f},
  };
  const cColor fadeColor(1, 0.5f, 0, 1);
  for (const cCase& c : vCases) {
    const std::string sCase = "blend mode " + std::to_string(c.mMode) + (c.mbGuiSet ? " GUI set" : " coverage") +
                              " faded " + std::to_string(c.mfFaded);
    const float fKept = 1 - c.mfFaded;
    cColor expected(fKept, fKept, fKept, 1);
    std::unique_ptr<cGuiSetEntity> pGui;
    if (c.mbGuiSet) {
      // The entity reports alpha 1 − fade², the share faded away.
      pGui = std::make_unique<cGuiSetEntity>("gui", nullptr, nullptr, Graphics());
      pGui->SetMaterial(Pane(c.mMode));
      pGui->SetColor(fadeColor);
      pGui->SetFadeAmount(std::sqrt(1 - c.mfFaded));
      pGui->SetPosition(cVector3f(0, 0, -3));
      mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Add(pGui.get());
      expected = cColor((1 + (fadeColor.r - 1) * c.mfFaded) * fKept, (1 + (fadeColor.g - 1) * c.mfFaded) * fKept,
                        (1 + (fadeColor.b - 1) * c.mfFaded) * fKept, 1);
    } else {
      AddPane(Pane(c.mMode), 3)->SetCoverage(std::sqrt(fKept));
    }
    ExpectColorNear(RenderCentre(), expected, sCase);
    if (pGui) mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Remove(pGui.get());
    ClearWorld();
  }
}

// Every blend mode's programs, and the illumination pass's, build with all the per-object data
// at once: fog of both kinds, depth of field, a GUI set's fade colour and the light probe, over
// refraction or an environment map.
TEST_F(TranslucentDrawTest, EveryBlendModeBuildsItsProgramsWithAllTheObjectData) {
  using T = cMaterialType_Translucent;
  const uint32_t lObjectFlags = T::kT_UseFog | T::kT_UseSecondaryFog | T::kT_UseDepthOfField | T::kT_UseUvAnimation |
                                T::kT_UseFadeColor | T::kT_IsParticle;
  std::vector<unsigned char> vTexel(16 * 4, 255);
  std::unique_ptr<iTexture> pCube(Device()->CreateTexture("cube", eTextureType_CubeMap, eTextureUsage_Normal));
  std::vector<std::unique_ptr<cBitmap>> vBitmaps;
  tBitmapVec vFaces;
  for (int i = 0; i < 6; ++i) {
    vBitmaps.push_back(std::make_unique<cBitmap>());
    vBitmaps.back()->CreateData(cVector3l(4, 4, 1), ePixelFormat_RGBA);
    std::copy(vTexel.begin(), vTexel.end(), vBitmaps.back()->GetData(0, 0)->mpData);
    vFaces.push_back(vBitmaps.back().get());
  }
  ASSERT_TRUE(pCube->CreateCubeFromBitmapVec(vFaces));
  for (bool bRefraction : {false, true}) {
    for (eMaterialBlendMode mode : {eMaterialBlendMode_Add, eMaterialBlendMode_Mul, eMaterialBlendMode_MulX2,
                                    eMaterialBlendMode_Alpha, eMaterialBlendMode_PremulAlpha}) {
      cResourceVarsObject vars;
      vars.AddVarBool("AffectedByLightLevel", true);
      vars.AddVarBool("Refraction", bRefraction);
      cMaterial* pMaterial = Pane(mode, vars);
      pMaterial->SetTexture(eMaterialTexture_CubeMap, pCube.get());
      pMaterial->Compile();
      for (eMaterialRenderMode renderMode : {eMaterialRenderMode_Diffuse, eMaterialRenderMode_Illumination}) {
        const uint32_t lFlags = pMaterial->GetVariantFlags(renderMode);
        if (lFlags == 0) continue;  // a refracting material has no illumination pass
        EXPECT_NE(pMaterial->GetType()->GetGpuProgramForFlags(renderMode, pMaterial, lFlags | lObjectFlags, Main()),
                  nullptr)
            << "blend mode " << mode << " render mode " << renderMode << (bRefraction ? " refracting" : "");
      }
      pMaterial->SetTexture(eMaterialTexture_CubeMap, nullptr);
    }
  }
}

// What the type hands the renderer beside the material's own textures: the noise volume it
// loaded, the copy of the image behind a refracting object, and for the illumination pass of any
// blend mode the programs of the last manager.
TEST_F(TranslucentDrawTest, NoiseVolumeRefractionImageAndManagersGoWhereTheMaterialNeedsThem) {
  using T = cMaterialType_Translucent;
  auto* pType = static_cast<T*>(Graphics()->GetMaterialType("translucent"));
  iTexture* pNoise = pType->GetScrollingNoiseTexture();
  ASSERT_NE(pNoise, nullptr);
  EXPECT_EQ(pNoise->GetType(), eTextureType_3D);
  EXPECT_EQ(pNoise->GetName(), "core_value_noise.dds");
  // The type holds one use of the volume while its data is loaded (the renderer may hold another):
  // given up, that use goes back to the texture manager; loaded again, it is taken anew.
  cTextureManager* pTextures = Resources()->GetTextureManager();
  const tWString sNoisePath = pNoise->GetFullPath();
  auto Users = [&]() -> unsigned {
    iResourceBase* pFound = pTextures->FindLoadedResourceByFullPath(sNoisePath);
    return pFound ? pFound->GetUserCount() : 0u;
  };
  ASSERT_EQ(pTextures->FindLoadedResourceByFullPath(sNoisePath), pNoise);
  const unsigned lUsers = Users();
  ASSERT_GE(lUsers, 1u);
  pType->DestroyData();
  EXPECT_EQ(pType->GetScrollingNoiseTexture(), nullptr);
  EXPECT_EQ(Users(), lUsers - 1);
  pType->LoadData();
  pNoise = pType->GetScrollingNoiseTexture();
  ASSERT_NE(pNoise, nullptr);
  EXPECT_EQ(pNoise->GetType(), eTextureType_3D);
  EXPECT_EQ(Users(), lUsers);

  cResourceVarsObject noisy;
  noisy.AddVarBool("ScrollingNoiseActive", true);
  cMaterial* pNoisy = Pane(eMaterialBlendMode_Add, noisy);
  cMaterial* pPlain = Pane(eMaterialBlendMode_Add);
  for (eMaterialRenderMode mode : {eMaterialRenderMode_Diffuse, eMaterialRenderMode_Illumination}) {
    EXPECT_EQ(pType->GetTextureForUnit(pNoisy, mode, 6), pNoise) << mode;
    EXPECT_EQ(pType->GetTextureForUnit(pPlain, mode, 6), nullptr) << mode;
  }

  cResourceVarsObject refracting;
  refracting.AddVarBool("Refraction", true);
  cMaterial* pGlass = Pane(eMaterialBlendMode_Alpha, refracting);
  ASSERT_TRUE(pGlass->mbRefraction);
  // The renderer answers for the frame it draws: one is drawn first.
  AddPane(pPlain, 5);
  RenderCentre();
  ASSERT_NE(Main()->GetRefractionTexture(), nullptr);
  EXPECT_EQ(pType->GetRendererTextureForUnit(pGlass, eMaterialRenderMode_Diffuse, Main(), 2),
            Main()->GetRefractionTexture());
  EXPECT_EQ(pType->GetRendererTextureForUnit(pGlass, eMaterialRenderMode_Z, Main(), 2), nullptr);
  EXPECT_EQ(pType->GetRendererTextureForUnit(pPlain, eMaterialRenderMode_Diffuse, Main(), 2), nullptr);
  // Unit 7 is the main renderer's G-buffer depth for soft particles, halos and refraction alone.
  cResourceVarsObject soft;
  soft.AddVarBool("SoftParticleActive", true);
  cMaterial* pSoft = Pane(eMaterialBlendMode_Add, soft);
  cMaterial* pHalo = Pane(eMaterialBlendMode_Add);
  pHalo->SetDepthTest(false);
  pHalo->Compile();
  ASSERT_NE(Main()->GetGBufferDepthTexture(), nullptr);
  for (cMaterial* pMaterial : {pSoft, pHalo, pGlass}) {
    EXPECT_TRUE(pMaterial->mbUseRendererTextures);
    EXPECT_EQ(pType->GetRendererTextureForUnit(pMaterial, eMaterialRenderMode_Diffuse, Main(), 7),
              Main()->GetGBufferDepthTexture());
    EXPECT_EQ(pType->GetRendererTextureForUnit(pMaterial, eMaterialRenderMode_Illumination, Main(), 7),
              Main()->GetGBufferDepthTexture());
    EXPECT_EQ(pType->GetRendererTextureForUnit(pMaterial, eMaterialRenderMode_Diffuse, Main(), 5), nullptr);
  }
  EXPECT_EQ(pType->GetRendererTextureForUnit(pPlain, eMaterialRenderMode_Diffuse, Main(), 7), nullptr);
  EXPECT_EQ(pType->GetRendererTextureForUnit(pSoft, eMaterialRenderMode_Z, Main(), 7), nullptr);
  // Water reads the same depth there, for its shallow fade.
  iMaterialType* pWaterType = Graphics()->GetMaterialType("water");
  auto* pWater = new cMaterial("water.mat", u"", Graphics(), Resources(), pWaterType);
  mvMaterials.push_back(pWater);
  cResourceVarsObject waterVars;
  pWaterType->LoadVariables(pWater, &waterVars);
  pWater->Compile();
  EXPECT_EQ(pWaterType->GetRendererTextureForUnit(pWater, eMaterialRenderMode_Diffuse, Main(), 7),
            Main()->GetGBufferDepthTexture());
  // Water refracts the main renderer's first image behind it, and reflects the main renderer's
  // world reflection unless it has a cube map of its own.
  ASSERT_TRUE(pWater->mbRefraction);
  ASSERT_TRUE(pWater->mbUseWorldReflection);
  ASSERT_NE(Main()->GetInternalTexture(0), nullptr);
  ASSERT_NE(Main()->GetExtraTexture(), nullptr);
  EXPECT_EQ(pWaterType->GetRendererTextureForUnit(pWater, eMaterialRenderMode_Diffuse, Main(), 2),
            Main()->GetInternalTexture(0));
  EXPECT_EQ(pWaterType->GetRendererTextureForUnit(pWater, eMaterialRenderMode_Diffuse, Main(), 3),
            Main()->GetExtraTexture());
  EXPECT_EQ(pWaterType->GetRendererTextureForUnit(pWater, eMaterialRenderMode_Z, Main(), 2), nullptr);
  EXPECT_EQ(pWaterType->GetRendererTextureForUnit(pWater, eMaterialRenderMode_Diffuse, Main(), 4), nullptr);
  auto* pCubeWater = new cMaterial("cube_water.mat", u"", Graphics(), Resources(), pWaterType);
  mvMaterials.push_back(pCubeWater);
  // The noise volume stands in for a cube map; the material must not give it back.
  pCubeWater->SetAutoDestroyTextures(false);
  pWaterType->LoadVariables(pCubeWater, &waterVars);
  pCubeWater->SetTexture(eMaterialTexture_CubeMap, pNoise);
  pCubeWater->Compile();
  EXPECT_FALSE(pCubeWater->mbUseWorldReflection);
  EXPECT_EQ(pWaterType->GetRendererTextureForUnit(pCubeWater, eMaterialRenderMode_Diffuse, Main(), 3), pNoise);

  pPlain->SetBlendMode(eMaterialBlendMode_Mul);
  pPlain->Compile();
  const uint32_t lFlags = T::kT_UseEnvMap | T::kT_UseNormals;
  iGpuProgram* pIllum = pType->GetGpuProgramForFlags(eMaterialRenderMode_Illumination, pPlain, lFlags, Main());
  iGpuProgram* pGeometry = pType->GetGpuProgramForFlags(eMaterialRenderMode_Diffuse, pPlain, lFlags, Main());
  ASSERT_NE(pIllum, nullptr);
  ASSERT_NE(pGeometry, nullptr);
  EXPECT_EQ(pIllum->GetName(), pType->GetBlendManager(5)->GetGeneratedProgramName(2, lFlags));
  EXPECT_EQ(pGeometry->GetName(), pType->GetBlendManager(1)->GetGeneratedProgramName(2, lFlags));
  EXPECT_EQ(pType->GetGpuProgramForFlags(eMaterialRenderMode_Diffuse, pPlain, 0, Main()), nullptr);
  pType->DestroyProgram(pPlain, eMaterialRenderMode_Illumination, pIllum);
  pType->DestroyProgram(pPlain, eMaterialRenderMode_Diffuse, pGeometry);
}

}  // namespace
}  // namespace vyke
