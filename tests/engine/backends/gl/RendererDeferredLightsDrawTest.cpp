// The deferred renderer's lights on the real device: a white floor seen from straight above, lit
// by point, box, spot and directional lights, with shadows from boxes between the lights and the
// floor. The accumulation buffer is read back and compared with values worked out from the
// lights' parameters: the fall-off (1 - d / r) ^ (2 x falloff power) times the cosine of the
// incidence, the box light's sky colour, the shadow term; and, without lights, what a solid
// material's illumination pass adds.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/DeferredLightBatch.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/RenderCounters.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/ShadowMapJob.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/resources/Resources.h"
#include "engine/scene/LightBox.h"
#include "engine/graphics/LightInstanceData.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/engine/backends/gl/TextureFloats.h"
#include "tests/support/CoreLightMeshFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RendererTestDevice.h"
#include "tests/support/TestRenderable.h"
#include "tools/core_assets/CoreAssets.h"

namespace vyke {
namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 128;
constexpr float kCameraHeight = 20;
constexpr float kFov = 1.0471976f;  // 60 degrees

using test::CoreLightMeshFiles;

// Reaches the renderer's directional map, to take it away as a failed frame buffer would.
struct cDirectionalMapAccess : cRendererDeferred {
  static cShadowMapRecord*& Map(cRendererDeferred* apRenderer) {
    return apRenderer->*(&cDirectionalMapAccess::mpDirectionalShadowMap);
  }
};

// Runs the light batching again outside the frame, after the test has used up instance data.
struct cLightInstancingAccess : cRendererDeferred {
  static void Setup(cRendererDeferred* apRenderer) { (apRenderer->*(&cLightInstancingAccess::SetupLightInstancing))(); }
};

// Adds one map to a pool as the loading does.
struct cShadowPoolAccess : cRendererDeferred {
  static bool Add(cRendererDeferred* apRenderer, int alPool, const cVector3l& avSize, ePixelFormat aFormat) {
    return (apRenderer->*(&cShadowPoolAccess::AddShadowMapToPool))(alPool, avSize, aFormat);
  }
};

// Straight down at (x, y, z): local -z is world -y, local y is world -z.
cMatrixf LookingDown(const cVector3f& avPos) {
  return cMatrixf(1, 0, 0, avPos.x, 0, 0, 1, avPos.y, 0, -1, 0, avPos.z, 0, 0, 0, 1);
}

class RendererDeferredLightsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gpDevice = new test::cRendererTestDevice(kWidth, kHeight, "deferred light test", CoreLightMeshFiles());
  }
  static void TearDownTestSuite() {
    if (gpWhite) gpWhite->DestroyData();
    delete gpWhite;
    delete gpWhiteTexture;
    delete gpBoxBuffer;
    gpBoxBuffer = nullptr;
    gpWhite = nullptr;
    gpWhiteTexture = nullptr;
    delete gpDevice;
    gpDevice = nullptr;
  }
  void SetUp() override {
    mpRenderer = static_cast<cRendererDeferred*>(gpDevice->mpGraphics->GetRenderer(eRenderer_Main));
    ASSERT_NE(mpRenderer, nullptr);
    mpWorld = std::make_unique<cWorld>("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    const cMatrixf mtxView = cMath::MatrixInverse(LookingDown(cVector3f(0, kCameraHeight, 0)));
    mFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.5f, 60, kFov, 1, false), mtxView, 60, 0.5f,
                                  kFov, 1, cVector3f(0, kCameraHeight, 0));
    mTarget.mvSize = cVector2l(kWidth, kHeight);
    mSettings.mClearColor = cColor(0, 0, 0, 0);
    // White, so the accumulated light is the light itself.
    if (gpWhite == nullptr) {
      iMaterialType* pSolid = gpDevice->mpGraphics->GetMaterialType("soliddiffuse");
      ASSERT_NE(pSolid, nullptr);
      const std::vector<unsigned char> vTexels(4 * 4 * 4, 255);
      gpWhiteTexture = gpDevice->mpDevice->CreateTexture("white", eTextureType_2D, eTextureUsage_Normal);
      ASSERT_TRUE(gpWhiteTexture->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vTexels.data()));
      gpWhite = new cMaterial("white.mat", u"", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), pSolid);
      gpWhite->SetAutoDestroyTextures(false);
      gpWhite->SetTexture(eMaterialTexture_Diffuse, gpWhiteTexture);
      gpWhite->Compile();
      gpBoxBuffer = mpRenderer->LoadVertexBufferFromMesh("core_box.msh", eVertexBufferType_BufferObject, false);
    }
    // The floor: a flat box 40 wide whose top lies at y = 0.
    mpFloor = AddBox("floor", cVector3f(0, -0.5f, 0), cVector3f(40, 1, 40));
  }
  void TearDown() override {
    for (auto& pBox : mvBoxes) mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Remove(pBox.get());
    mvBoxes.clear();
    mpWorld.reset();
    mpRenderer->mbOcclusionQueryShadowLights = true;
  }

  test::cTestRenderable* AddBox(const tString& asName, const cVector3f& avPos, const cVector3f& avSize) {
    auto pBox = std::make_unique<test::cTestRenderable>(asName, gpWhite);
    pBox->mpVertexBuffer = gpBoxBuffer;
    pBox->m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate(avPos), cMath::MatrixScale(avSize));
    pBox->mBV.SetLocalMinMax(avSize * -0.5f, avSize * 0.5f);
    pBox->mBV.SetPosition(avPos);
    pBox->mbStatic = true;
    mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Add(pBox.get());
    mvBoxes.push_back(std::move(pBox));
    return mvBoxes.back().get();
  }
  test::cTestRenderable* AddCaster(const tString& asName, const cVector3f& avPos, const cVector3f& avSize) {
    test::cTestRenderable* pBox = AddBox(asName, avPos, avSize);
    pBox->SetRenderFlagBit(eRenderableFlag_ShadowCaster, true);
    return pBox;
  }
  void RemoveBox(test::cTestRenderable* apBox) {
    mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Remove(apBox);
    for (auto it = mvBoxes.begin(); it != mvBoxes.end(); ++it)
      if (it->get() == apBox) {
        mvBoxes.erase(it);
        break;
      }
  }

  void RenderFrame() {
    iRenderer::IncRenderFrameCount();
    mpRenderer->Render(0.02f, &mFrustum, mpWorld.get(), &mSettings, &mTarget, false, &mlstCallbacks);
    gpDevice->mpDevice->FlushRendering();
    ReadAccumulation();
  }
  void ReadAccumulation() {
    iTexture* pAccum = mpRenderer->GetOutputTexture();
    ASSERT_NE(pAccum, nullptr);
    mvPixels = test::ReadTextureFloats(pAccum);
    mlReadWidth = pAccum->GetWidth();
  }
  // The accumulated colour where the floor point (x, 0, z) is drawn.
  cColor FloorPixel(float afX, float afZ) const {
    const cVector3f vNdc = cMath::MatrixMulDivideW(mFrustum.GetViewProjectionMatrix(), cVector3f(afX, 0, afZ));
    const int lX = std::clamp(static_cast<int>((vNdc.x * 0.5f + 0.5f) * kWidth), 0, kWidth - 1);
    const int lY = std::clamp(static_cast<int>((vNdc.y * 0.5f + 0.5f) * kHeight), 0, kHeight - 1);
    const float* p = &mvPixels[(static_cast<size_t>(lY) * mlReadWidth + lX) * 4];
    return cColor(p[0], p[1], p[2], p[3]);
  }
  // A point light's light on the white floor: colour x cos(incidence) x (1 - d / r) ^ (2 x falloff).
  static float PointLightOnFloor(const cVector3f& avLight, float afRadius, float afFalloff, float afColor, float afX,
                                 float afZ) {
    const cVector3f vToLight = avLight - cVector3f(afX, 0, afZ);
    const float fDist = vToLight.Length();
    if (fDist >= afRadius) return 0;
    return afColor * (vToLight.y / fDist) * std::pow(1 - fDist / afRadius, 2 * afFalloff);
  }

  static inline test::cRendererTestDevice* gpDevice = nullptr;
  static inline cMaterial* gpWhite = nullptr;
  static inline iTexture* gpWhiteTexture = nullptr;
  static inline iVertexBuffer* gpBoxBuffer = nullptr;
  cRendererDeferred* mpRenderer = nullptr;
  std::unique_ptr<cWorld> mpWorld;
  test::cTestRenderable* mpFloor = nullptr;
  std::vector<std::unique_ptr<test::cTestRenderable>> mvBoxes;
  cFrustum mFrustum;
  cRenderTarget mTarget;
  cRenderSettings mSettings;
  tRendererCallbackList mlstCallbacks;
  std::vector<float> mvPixels;
  int mlReadWidth = 0;
};

constexpr float kTol = 0.01f;

TEST_F(RendererDeferredLightsTest, LoadsItsProgramsMeshesAndShadowMaps) {
  for (const std::string& sLine : gpDevice->mvInitLog) {
    const bool bLightData = sLine.find("light") != std::string::npos || sLine.find("Shadow") != std::string::npos ||
                            sLine.find("Light") != std::string::npos;
    EXPECT_FALSE(bLightData && sLine.find("ERROR") != std::string::npos) << sLine;
  }
  EXPECT_NE(mpRenderer->GetLightMeshBuffer(), nullptr);
  ASSERT_NE(mpRenderer->GetBoxLightTexture(), nullptr);
  EXPECT_EQ(mpRenderer->GetBoxLightTexture()->GetName(), "BoxLightTexture");
  // The default resolution (High): 16 maps of 256, 12 of 512, 4 of 1024, a 4096 x 1024 directional map.
  const int vCounts[3] = {16, 12, 4};
  const int vSizes[3] = {256, 512, 1024};
  for (int p = 0; p < 3; ++p) {
    const std::vector<cShadowMapRecord*>& vPool = mpRenderer->GetShadowMapPool(p);
    ASSERT_EQ(static_cast<int>(vPool.size()), vCounts[p]) << p;
    EXPECT_EQ(vPool[0]->mpDepthTexture->GetWidth(), vSizes[p]);
    EXPECT_EQ(vPool.back()->mpDepthTexture->GetName(),
              "ShadowMap" + std::to_string(vSizes[p]) + "x" + std::to_string(vSizes[p]) + "_" +
                  std::to_string(vCounts[p] - 1) + "_Texture");
  }
  EXPECT_TRUE(mpRenderer->GetShadowMapPool(3).empty());
  ASSERT_NE(mpRenderer->GetDirectionalShadowMap(), nullptr);
  EXPECT_EQ(mpRenderer->GetDirectionalShadowMap()->mpDepthTexture->GetWidth(), 4096);
  EXPECT_EQ(mpRenderer->GetDirectionalShadowMap()->mpDepthTexture->GetHeight(), 1024);
  // Medium quality: 32 x 32 cells of 16 samples (on shader model 4), 8 tiles stacked.
  ASSERT_NE(mpRenderer->GetShadowOffsetTexture(), nullptr);
  EXPECT_EQ(mpRenderer->GetShadowOffsetTexture()->GetWidth(), 32);
  EXPECT_EQ(mpRenderer->GetShadowOffsetTexture()->GetHeight(), 32 * mpRenderer->GetShadowJitterSamples() / 2);

  // The pool sizes kept as floats, the maps' depth textures compared against the depth read and
  // clamped, each map's frame buffer and texture named after it, and the offset texture's
  // samples following the shader model (16 on model 4, else 4), repeated and unfiltered.
  for (int p = 0; p < 3; ++p) EXPECT_EQ(mpRenderer->GetShadowMapPoolSize(p), static_cast<float>(vSizes[p])) << p;
  std::vector<const cShadowMapRecord*> vMaps = {mpRenderer->GetShadowMapPool(1)[3], mpRenderer->GetDirectionalShadowMap()};
  const tString vNames[2] = {"ShadowMap512x512_3", "DirectionalShadowMap"};
  for (size_t i = 0; i < vMaps.size(); ++i) {
    const iTexture* pDepth = vMaps[i]->mpDepthTexture;
    EXPECT_EQ(pDepth->GetName(), vNames[i] + "_Texture");
    ASSERT_NE(vMaps[i]->mpFrameBuffer, nullptr);
    EXPECT_EQ(vMaps[i]->mpFrameBuffer->GetName(), vNames[i] + "_Buffer");
    EXPECT_EQ(pDepth->GetCompareMode(), eTextureCompareMode_RToTexture) << i;
    EXPECT_EQ(pDepth->GetCompareFunc(), eTextureCompareFunc_LessOrEqual) << i;
    EXPECT_EQ(pDepth->GetFilter(), eTextureFilter_Nearest) << i;
    EXPECT_EQ(pDepth->GetWrapS(), eTextureWrap_ClampToEdge) << i;
    EXPECT_EQ(pDepth->GetWrapT(), eTextureWrap_ClampToEdge) << i;
    // No colour texture unless asked for (or the old fragment-shader path needs one).
    if (!gpDevice->mpGraphics->GetLowLevel()->GetCaps(eGraphicCaps_OGL_ATIFragmentShader)) {
      EXPECT_EQ(vMaps[i]->mpColorTexture, nullptr) << i;
    }
  }
  const bool bModel4 = gpDevice->mpGraphics->GetLowLevel()->GetCaps(eGraphicCaps_ShaderModel_4) != 0;
  EXPECT_EQ(mpRenderer->GetShadowJitterSize(), 32);
  EXPECT_EQ(mpRenderer->GetShadowJitterSamples(), bModel4 ? 16 : 4);
  EXPECT_EQ(mpRenderer->GetShadowOffsetTexture()->GetName(), "ShadowOffset");
  EXPECT_EQ(mpRenderer->GetShadowOffsetTexture()->GetFilter(), eTextureFilter_Nearest);
  EXPECT_EQ(mpRenderer->GetShadowOffsetTexture()->GetWrapS(), eTextureWrap_Repeat);
  EXPECT_EQ(mpRenderer->GetShadowOffsetTexture()->GetWrapT(), eTextureWrap_Repeat);
}

// A box light's program is picked by its harmonics and blend function among the six box
// programs (the debug one in the complexity view); other lights get a generated variant. The
// light volumes are ranges of the one merged buffer, in the order box, pyramid, spheres 5 x 5,
// 7 x 7 and 12 x 12, each as long as its own mesh's indices; a directional light has none.
// A renderer's data gone, its light meshes, shadow offset texture, directional shadow map and
// box-light buffer are gone too, the textures given back to the graphics module.
TEST_F(RendererDeferredLightsTest, DestroyingTheDataFreesTheLightDataAndClearsItsPointers) {
  const size_t lTexturesBefore = gpDevice->mpGraphics->GetTextureNum();
  auto pOwn = std::make_unique<cRendererDeferred>(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
  ASSERT_TRUE(pOwn->LoadData());
  ASSERT_TRUE(pOwn->LoadRendererData());
  ASSERT_NE(pOwn->GetLightMeshBuffer(), nullptr);
  ASSERT_NE(pOwn->GetShadowOffsetTexture(), nullptr);
  ASSERT_NE(pOwn->GetDirectionalShadowMap(), nullptr);
  ASSERT_NE(pOwn->GetBoxLightTexture(), nullptr);
  ASSERT_NE(pOwn->GetBoxLightFrameBuffer(), nullptr);
  EXPECT_GT(gpDevice->mpGraphics->GetTextureNum(), lTexturesBefore);
  pOwn->DestroyData();
  EXPECT_EQ(pOwn->GetLightMeshBuffer(), nullptr);
  EXPECT_EQ(pOwn->GetShadowOffsetTexture(), nullptr);
  EXPECT_EQ(pOwn->GetDirectionalShadowMap(), nullptr);
  EXPECT_EQ(pOwn->GetBoxLightTexture(), nullptr);
  EXPECT_EQ(pOwn->GetBoxLightFrameBuffer(), nullptr);
  EXPECT_EQ(gpDevice->mpGraphics->GetTextureNum(), lTexturesBefore);
  // A second destruction finds nothing left to free.
  pOwn->DestroyData();
  EXPECT_EQ(gpDevice->mpGraphics->GetTextureNum(), lTexturesBefore);
}

TEST_F(RendererDeferredLightsTest, BoxLightProgramsAndLightShapesComeFromWhatTheLightDataLoaded) {
  cLightBox* pBox = mpWorld->CreateLightBox("box", false);
  std::set<iGpuProgram*> setBoxPrograms;
  struct tCase {
    eLightBoxBlendFunc mFunc;
    bool mbHarmonics;
  };
  for (const tCase& c : {tCase{eLightBoxBlendFunc_Replace, false}, tCase{eLightBoxBlendFunc_Add, false},
                         tCase{eLightBoxBlendFunc_Blend, false}, tCase{eLightBoxBlendFunc_Replace, true},
                         tCase{eLightBoxBlendFunc_Add, true}, tCase{eLightBoxBlendFunc_Blend, true}}) {
    SCOPED_TRACE(static_cast<int>(c.mFunc) + (c.mbHarmonics ? 3 : 0));
    pBox->SetBlendFunc(c.mFunc);
    pBox->SetUseSphericalHarmonics(c.mbHarmonics);
    iGpuProgram* pProgram = mpRenderer->GetLightProgram(2, pBox, false, 0);
    ASSERT_NE(pProgram, nullptr);
    EXPECT_EQ(pProgram->GetName(), c.mbHarmonics ? "LightBoxNormalIrradiance" : "LightBoxNormal");
    EXPECT_TRUE(setBoxPrograms.insert(pProgram).second);
    // The same light gets the same program again.
    EXPECT_EQ(mpRenderer->GetLightProgram(2, pBox, true, 0), pProgram);
  }
  cRendererDeferred::mbDebugRenderLightComplexity = true;
  iGpuProgram* pDebug = mpRenderer->GetLightProgram(2, pBox, false, 0);
  cRendererDeferred::mbDebugRenderLightComplexity = false;
  ASSERT_NE(pDebug, nullptr);
  EXPECT_EQ(pDebug->GetName(), "DebugBox");
  EXPECT_EQ(setBoxPrograms.count(pDebug), 0u);

  cLightPoint* pPoint = mpWorld->CreateLightPoint("point", "", false);
  cLightSpot* pSpot = mpWorld->CreateLightSpot("spot", "", false);
  cLightDirectional* pSun = mpWorld->GetDirectionalLight();
  ASSERT_NE(pSun, nullptr);
  iGpuProgram* pPointProgram = mpRenderer->GetLightProgram(2, pPoint, false, 0);
  EXPECT_NE(pPointProgram, nullptr);
  EXPECT_EQ(setBoxPrograms.count(pPointProgram), 0u);

  // The pieces' index counts, from the meshes themselves.
  int vCounts[5] = {};
  const char* vFiles[5] = {"core_box.msh", "core_pyramid.msh", "core_5_5_sphere.msh", "core_7_7_sphere.msh",
                           "core_12_12_sphere.msh"};
  for (int i = 0; i < 5; ++i) {
    std::unique_ptr<iVertexBuffer> pMesh(
        mpRenderer->LoadVertexBufferFromMesh(vFiles[i], eVertexBufferType_BufferObject, true));
    ASSERT_NE(pMesh, nullptr) << vFiles[i];
    vCounts[i] = pMesh->GetIndexNum();
    ASSERT_GT(vCounts[i], 0) << vFiles[i];
  }
  int vFirsts[5] = {};
  for (int i = 1; i < 5; ++i) vFirsts[i] = vFirsts[i - 1] + vCounts[i - 1];
  auto ExpectShape = [&](iLight* apLight, int alLevel, int alPiece) {
    int lFirst = -1, lCount = -1;
    EXPECT_EQ(mpRenderer->GetLightShape(apLight, alLevel, &lFirst, &lCount), mpRenderer->GetLightMeshBuffer());
    EXPECT_EQ(lFirst, vFirsts[alPiece]) << vFiles[alPiece];
    EXPECT_EQ(lCount, vCounts[alPiece]) << vFiles[alPiece];
  };
  ExpectShape(pBox, 1, 0);
  ExpectShape(pSpot, 1, 1);
  for (int lLevel = 0; lLevel < 3; ++lLevel) ExpectShape(pPoint, lLevel, 2 + lLevel);
  int lFirst = -1, lCount = -1;
  EXPECT_EQ(mpRenderer->GetLightShape(pSun, 1, &lFirst, &lCount), nullptr);
  // A light clipped by a mask box is drawn with the box.
  cLightMaskBox mask("mask");
  pPoint->SetMask(&mask);
  ExpectShape(pPoint, 1, 0);
  pPoint->SetMask(nullptr);
}

TEST_F(RendererDeferredLightsTest, WithoutLightsTheBufferHoldsOnlyItsMinimum) {
  RenderFrame();
  for (float fX : {-6.0f, 0.0f, 5.0f}) {
    const cColor col = FloorPixel(fX, 1);
    EXPECT_NEAR(col.r, 1e-5f, 1e-5f);
    EXPECT_NEAR(col.g, 1e-5f, 1e-5f);
    EXPECT_GE(col.r, 0.0f);
  }
}

// With no light at all, the box lights' resolve leaves black with an alpha of 0 and the minimum
// then raises every channel of every pixel to 1e-5, no more (a half float's nearest value).
TEST_F(RendererDeferredLightsTest, WithoutLightsEveryChannelEndsAtTheMinimum) {
  RenderFrame();
  ASSERT_FALSE(mvPixels.empty());
  int lOff = 0;
  float fFirstOff = 0;
  for (float fChannel : mvPixels)
    if (std::fabs(fChannel - 1e-5f) > 1e-7f && lOff++ == 0) fFirstOff = fChannel;
  EXPECT_EQ(lOff, 0) << "first off: " << fFirstOff;
}

// The illumination pass adds a solid material's illumination texture (white here) times the
// object's illumination colour made linear (squared, times its alpha) and the material's
// IlluminationBrightness, over the unlit floor.
TEST_F(RendererDeferredLightsTest, IlluminationAddsItsTextureTimesColourAndBrightness) {
  iMaterialType* pSolid = gpDevice->mpGraphics->GetMaterialType("soliddiffuse");
  ASSERT_NE(pSolid, nullptr);
  const cColor illumination(1, 0.5f, 0.25f, 0.5f);
  struct cCase {
    const char* msName;
    bool mbSet;
    float mfBrightness;
  };
  const cCase vCases[] = {
      {"a file without the variable", false, 0}, {"half", true, 0.5f}, {"double", true, 2}, {"off", true, 0}};
  for (const cCase& c : vCases) {
    cResourceVarsObject vars;
    if (c.mbSet) vars.AddVarFloat("IlluminationBrightness", c.mfBrightness);
    cMaterial material("illuminated.mat", u"", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), pSolid);
    material.SetAutoDestroyTextures(false);
    pSolid->LoadVariables(&material, &vars);
    material.SetTexture(eMaterialTexture_Diffuse, gpWhiteTexture);
    material.SetTexture(eMaterialTexture_Illumination, gpWhiteTexture);
    material.Compile();
    mpFloor->mpMaterial = &material;
    mpFloor->SetIlluminationColor(illumination);
    RenderFrame();
    mpFloor->mpMaterial = gpWhite;

    const float fBrightness = c.mbSet ? c.mfBrightness : 1.0f;
    const float vExpected[3] = {illumination.r * illumination.r * illumination.a * fBrightness,
                                illumination.g * illumination.g * illumination.a * fBrightness,
                                illumination.b * illumination.b * illumination.a * fBrightness};
    for (float fX : {-5.0f, 0.0f, 4.0f}) {
      const cColor col = FloorPixel(fX, 2);
      EXPECT_NEAR(col.r, vExpected[0], kTol) << c.msName << " at " << fX;
      EXPECT_NEAR(col.g, vExpected[1], kTol) << c.msName << " at " << fX;
      EXPECT_NEAR(col.b, vExpected[2], kTol) << c.msName << " at " << fX;
    }
  }
}

TEST_F(RendererDeferredLightsTest, PointLightFallsOffWithDistanceAndStopsAtItsRadius) {
  const cVector3f vLight(1, 3, -1);
  const float fRadius = 8, fFalloff = 1;
  cLightPoint* pLight = mpWorld->CreateLightPoint("point", "", false);
  pLight->SetPosition(vLight);
  pLight->SetRadius(fRadius);
  pLight->SetFalloffPow(fFalloff);
  pLight->SetTranslucency(0);
  // Alpha 0: no specular. Linear colour is the square of 0.8 times the brightness.
  pLight->SetDiffuseColor(cColor(0.8f, 0.8f, 0.8f, 0));
  pLight->SetBrightness(1.5f);
  const float fColor = 0.64f * 1.5f;
  RenderFrame();
  const float vSamples[][2] = {{1, -1}, {2, -1}, {3, 0}, {-2, 1}, {5, -4}, {1, 6}, {8, -1}, {-8, 4}};
  for (const auto& s : vSamples) {
    const float fExpected = PointLightOnFloor(vLight, fRadius, fFalloff, fColor, s[0], s[1]);
    const cColor col = FloorPixel(s[0], s[1]);
    EXPECT_NEAR(col.r, fExpected, std::max(kTol, fExpected * 0.03f)) << s[0] << ", " << s[1];
    EXPECT_NEAR(col.b, col.r, kTol);
  }
}

TEST_F(RendererDeferredLightsTest, EqualPointLightsDrawAsOneInstancedBatch) {
  for (int i = 0; i < 3; ++i) {
    cLightPoint* pLight = mpWorld->CreateLightPoint("p" + std::to_string(i), "", false);
    pLight->SetPosition(cVector3f(-4.0f + 4 * i, 2, 0));
    pLight->SetRadius(3);
    pLight->SetDiffuseColor(cColor(1, 1, 1, 1));
  }
  mSettings.mbLog = true;
  test::cLogCapture capture;
  RenderFrame();
  mSettings.mbLog = false;
  EXPECT_EQ(capture.Count(" Rendering instanced lights: 3 / 3\n"), 1);
  ASSERT_EQ(mpRenderer->GetLightBatchGroup(1).size(), 1u);
  EXPECT_EQ(mpRenderer->GetLightBatchGroup(1)[0]->mlLightCount, 3);
  EXPECT_EQ(mpRenderer->GetLightBatchGroup(1)[0]->mlRowsPerLight, 7u);
  for (float fX : {-4.0f, 0.0f, 4.0f}) EXPECT_GT(FloorPixel(fX, 0).r, 0.1f) << fX;
}

// Each batch gets a 480-byte block of its own in the settings uniform buffer, the directional light
// one of 896; each block carries its batch's first instance row and rows per light at bytes 464
// and 468.
TEST_F(RendererDeferredLightsTest, EachLightBatchCarriesItsRowsInABlockOfItsOwn) {
  cLightPoint* pPoint = mpWorld->CreateLightPoint("point", "", false);
  pPoint->SetPosition(cVector3f(-3, 2, 0));
  pPoint->SetRadius(3);
  pPoint->SetDiffuseColor(cColor(1, 1, 1, 1));
  cLightSpot* pSpot = mpWorld->CreateLightSpot("spot", "", false);
  pSpot->SetPosition(cVector3f(3, 6, 0));
  pSpot->SetRadius(10);
  pSpot->SetDiffuseColor(cColor(1, 1, 1, 1));
  mpWorld->SetDirectionalLightActive(true);
  RenderFrame();
  auto Int32At = [](const unsigned char* apBlock, int alByte) {
    int32_t lValue = 0;
    std::memcpy(&lValue, apBlock + alByte, sizeof(lValue));
    return lValue;
  };
  const std::vector<cDeferredLightBatch*>& vBatches = mpRenderer->GetLightBatchGroup(1);
  ASSERT_EQ(vBatches.size(), 2u);
  std::set<uint32_t> setOffsets;
  for (const cDeferredLightBatch* pBatch : vBatches) {
    EXPECT_NE(pBatch->mpUniformBuffer, nullptr);
    EXPECT_EQ(pBatch->mlUniformSize, 480u);
    EXPECT_EQ(pBatch->mlLightCount, 1);
    setOffsets.insert(pBatch->mlUniformOffset);
  }
  EXPECT_NE(vBatches[0]->mlFirstInstanceRow, vBatches[1]->mlFirstInstanceRow);
  // The light-pass block last held the rows of the last batch written.
  const unsigned char* pPass = mpRenderer->GetLightPassBlock();
  EXPECT_EQ(Int32At(pPass, 464), static_cast<int32_t>(vBatches[1]->mlFirstInstanceRow));
  EXPECT_EQ(Int32At(pPass, 468), static_cast<int32_t>(vBatches[1]->mlRowsPerLight));

  const cDeferredLightBatch& sun = mpRenderer->GetDirectionalLightBatch();
  ASSERT_NE(sun.mpProgram, nullptr);
  EXPECT_NE(sun.mpUniformBuffer, nullptr);
  EXPECT_EQ(sun.mlUniformSize, 896u);
  EXPECT_EQ(sun.mlLightCount, 1);
  setOffsets.insert(sun.mlUniformOffset);
  EXPECT_EQ(setOffsets.size(), 3u) << "three blocks apart";
  const unsigned char* pSunBlock = mpRenderer->GetDirectionalLightBlock();
  EXPECT_EQ(Int32At(pSunBlock, 464), static_cast<int32_t>(sun.mlFirstInstanceRow));
  EXPECT_EQ(Int32At(pSunBlock, 468), static_cast<int32_t>(sun.mlRowsPerLight));
  EXPECT_NE(sun.mlFirstInstanceRow, vBatches[1]->mlFirstInstanceRow);
  // The rest of its first 480 bytes is the light-pass block.
  EXPECT_EQ(std::memcmp(pSunBlock, pPass, 464), 0);
  EXPECT_EQ(std::memcmp(pSunBlock + 472, pPass + 472, 8), 0);
  mpWorld->SetDirectionalLightActive(false);
}

TEST_F(RendererDeferredLightsTest, LightBatchesWithoutRoomForTheirRowsAreLeftOut) {
  for (int i = 0; i < 3; ++i) {
    cLightPoint* pLight = mpWorld->CreateLightPoint("p" + std::to_string(i), "", false);
    pLight->SetPosition(cVector3f(-4.0f + 4 * i, 2, 0));
    pLight->SetRadius(3);
    pLight->SetDiffuseColor(cColor(1, 1, 1, 1));
  }
  mpWorld->SetDirectionalLightActive(true);
  RenderFrame();
  ASSERT_EQ(mpRenderer->GetLightBatchGroup(1).size(), 1u);
  ASSERT_NE(mpRenderer->GetDirectionalLightBatch().mpProgram, nullptr);

  // Three vectors left: less than one light's seven rows.
  uint32_t lStart = 0;
  ASSERT_NE(mpRenderer->AllocateInstanceData(
                iRenderer::kInstanceDataElements - mpRenderer->GetInstanceDataCount() - 3, lStart),
            nullptr);
  test::cLogCapture capture;
  cLightInstancingAccess::Setup(mpRenderer);
  EXPECT_TRUE(mpRenderer->GetLightBatches().empty());
  EXPECT_EQ(mpRenderer->GetDirectionalLightBatch().mpProgram, nullptr);
  EXPECT_EQ(mpRenderer->GetLightBatchesInUse(), 0);
  EXPECT_GE(capture.CountContaining("Ran out of instance data"), 1);
  mpWorld->SetDirectionalLightActive(false);
}

TEST_F(RendererDeferredLightsTest, BoxLightFillsItsBoxWithTheSkyColour) {
  cLightBox* pBox = mpWorld->CreateLightBox("box", false);
  pBox->SetPosition(cVector3f(2, 0, 0));
  pBox->SetSize(cVector3f(6, 4, 6));
  pBox->SetDiffuseColor(cColor(1, 1, 1, 1));
  pBox->SetAmbientColorSky(cColor(0.5f, 0.6f, 0.7f, 1));
  pBox->SetAmbientColorGround(cColor(0.1f, 0.1f, 0.1f, 1));
  pBox->SetBevel(0.01f);
  pBox->SetBlendFunc(eLightBoxBlendFunc_Replace);
  RenderFrame();
  // The floor faces up: the sky colour, squared into linear space.
  const cColor inside = FloorPixel(2, 0.5f);
  EXPECT_NEAR(inside.r, 0.25f, kTol);
  EXPECT_NEAR(inside.g, 0.36f, kTol);
  EXPECT_NEAR(inside.b, 0.49f, kTol);
  // The box lights' weights stay out of the lit image: its alpha holds only the buffer's minimum.
  EXPECT_NEAR(inside.a, 1e-5f, 1e-5f);
  EXPECT_NEAR(FloorPixel(7, 0).r, 0, kTol);
}

// Each box light's batch blends by its function: Replace with alpha, Add with modulate-add and
// Blend with add, drawn Replace, Blend, Add; with the light-complexity view every one adds.
TEST_F(RendererDeferredLightsTest, BoxLightBatchesBlendByTheirFunction) {
  for (eLightBoxBlendFunc func : {eLightBoxBlendFunc_Add, eLightBoxBlendFunc_Replace, eLightBoxBlendFunc_Blend}) {
    cLightBox* pBox = mpWorld->CreateLightBox("box" + std::to_string(static_cast<int>(func)), false);
    pBox->SetPosition(cVector3f(2, 0, 0));
    pBox->SetSize(cVector3f(6, 4, 6));
    pBox->SetDiffuseColor(cColor(1, 1, 1, 1));
    pBox->SetBlendFunc(func);
  }
  for (bool bComplexity : {false, true}) {
    SCOPED_TRACE(bComplexity ? "complexity" : "plain");
    cRendererDeferred::mbDebugRenderLightComplexity = bComplexity;
    RenderFrame();
    cRendererDeferred::mbDebugRenderLightComplexity = false;
    const std::vector<cDeferredLightBatch*>& vBatches = mpRenderer->GetLightBatchGroup(0);
    ASSERT_EQ(vBatches.size(), 3u);
    const eMaterialBlendMode vOrder[] = {eMaterialBlendMode_Alpha, eMaterialBlendMode_Add,
                                         eMaterialBlendMode_ModulateAdd};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(vBatches[i]->mlLightCount, 1) << i;
      EXPECT_EQ(vBatches[i]->mpShadowJob, nullptr) << i;
      EXPECT_EQ(vBatches[i]->mBlendMode, bComplexity ? eMaterialBlendMode_Add : vOrder[i]) << i;
    }
  }
}

TEST_F(RendererDeferredLightsTest, DirectionalLightAddsItsDirectAndAmbientLight) {
  mpWorld->SetDirectionalLightActive(true);
  cLightDirectional* pSun = mpWorld->GetDirectionalLight();
  pSun->SetDirection(cVector3f(0.6f, -0.8f, 0));
  pSun->SetDiffuseColor(cColor(0.5f, 0.5f, 0.5f, 0));
  pSun->SetBrightness(1);
  pSun->SetTranslucency(0);
  pSun->SetAmbientColorSky(cColor(0.3f, 0.3f, 0.3f, 1));
  pSun->SetAmbientColorGround(cColor(0, 0, 0, 1));
  pSun->SetCastShadows(false);
  RenderFrame();
  // cos = 0.8 of 0.25, plus the sky's 0.09.
  const float fExpected = 0.25f * 0.8f + 0.09f;
  EXPECT_NEAR(FloorPixel(0, 0).r, fExpected, kTol);
  EXPECT_NEAR(FloorPixel(-5, 3).g, fExpected, kTol);
}

TEST_F(RendererDeferredLightsTest, ABoxBetweenASpotLightAndTheFloorCastsItsShadow) {
  cLightSpot* pSpot = mpWorld->CreateLightSpot("spot", "", false);
  const float fHeight = 8, fRadius = 20, fTan = std::tan(kFov / 2);
  pSpot->SetMatrix(LookingDown(cVector3f(0, fHeight, 0)));
  pSpot->SetFOV(kFov);
  pSpot->SetRadius(fRadius);
  pSpot->SetFalloffPow(1);
  pSpot->SetSpotFalloffPow(1);
  pSpot->SetTranslucency(0);
  pSpot->SetDiffuseColor(cColor(1, 1, 1, 0));
  pSpot->SetCastShadows(true);
  pSpot->SetShadowMapResolution(eShadowMapResolution_High);
  // Top at 4.5: its shadow on the floor reaches 0.5 x 8 / 3.5 = 1.14 from the centre.
  AddCaster("caster", cVector3f(0, 4, 0), cVector3f(1, 1, 1));
  mpRenderer->mbOcclusionQueryShadowLights = false;
  RenderFrame();

  ASSERT_EQ(mpRenderer->GetLightBatchGroup(2).size(), 1u);
  const cDeferredLightBatch* pBatch = mpRenderer->GetLightBatchGroup(2)[0];
  ASSERT_NE(pBatch->mpShadowJob, nullptr);
  EXPECT_TRUE(pBatch->mpShadowJob->mbRender);
  EXPECT_EQ(pBatch->mpShadowJob->mlCasterCount, 1);  // the floor receives but casts nothing
  // Camera distance 12 - 20 x sqrt(0.5) < 0 counts as 0: the light's own resolution.
  EXPECT_EQ(pBatch->mpShadowJob->mlSizeIndex, 2);

  auto lit = [&](float afX, float afZ) {
    const cVector3f vToLight = cVector3f(0, fHeight, 0) - cVector3f(afX, 0, afZ);
    const float fDist = vToLight.Length();
    const float fCone2 = (afX * afX + afZ * afZ) / (fHeight * fTan * fHeight * fTan);
    return (fHeight / fDist) * std::pow(1 - fDist / fRadius, 2.0f) * (1 - fCone2);
  };
  for (const auto& v : {cVector2f(2.5f, 0), cVector2f(0, -2.2f), cVector2f(-1.8f, 1.8f)}) {
    EXPECT_NEAR(FloorPixel(v.x, v.y).r, lit(v.x, v.y), 0.03f) << v.x << ", " << v.y;
  }
  // Seen from the camera the caster itself hides the floor within 0.65 of the centre; between
  // there and the shadow's edge the floor lies in its shadow.
  for (const auto& v : {cVector2f(0.9f, 0), cVector2f(0, -0.9f), cVector2f(0.75f, 0.75f), cVector2f(-0.8f, 1.0f)}) {
    EXPECT_LT(FloorPixel(v.x, v.y).r, 0.05f * lit(v.x, v.y)) << v.x << ", " << v.y;
  }
}

// A caster fading out (coverage 0.5) with a dissolve alpha map keeps the shadow where the map
// keeps it in the depth pass: a pixel stays while 1 - its alpha is at most the amount left, so an
// alpha of 1 casts the whole shadow and an alpha of 0 casts none, where the screen-door noise
// alone would shadow about half of each shadow-map texel block.
TEST_F(RendererDeferredLightsTest, ADissolvingCastersAlphaMapDecidesWhereItsShadowStays) {
  cLightSpot* pSpot = mpWorld->CreateLightSpot("spot", "", false);
  const float fHeight = 8, fRadius = 20, fTan = std::tan(kFov / 2);
  pSpot->SetMatrix(LookingDown(cVector3f(0, fHeight, 0)));
  pSpot->SetFOV(kFov);
  pSpot->SetRadius(fRadius);
  pSpot->SetFalloffPow(1);
  pSpot->SetSpotFalloffPow(1);
  pSpot->SetTranslucency(0);
  pSpot->SetDiffuseColor(cColor(1, 1, 1, 0));
  pSpot->SetCastShadows(true);
  pSpot->SetShadowMapResolution(eShadowMapResolution_High);
  mpRenderer->mbOcclusionQueryShadowLights = false;
  auto lit = [&](float afX, float afZ) {
    const cVector3f vToLight = cVector3f(0, fHeight, 0) - cVector3f(afX, 0, afZ);
    const float fDist = vToLight.Length();
    const float fCone2 = (afX * afX + afZ * afZ) / (fHeight * fTan * fHeight * fTan);
    return (fHeight / fDist) * std::pow(1 - fDist / fRadius, 2.0f) * (1 - fCone2);
  };

  iMaterialType* pSolid = gpDevice->mpGraphics->GetMaterialType("soliddiffuse");
  for (const unsigned char lAlpha : {0, 255}) {
    std::vector<unsigned char> vTexels;
    for (int i = 0; i < 16; ++i) vTexels.insert(vTexels.end(), {255, 255, 255, lAlpha});
    std::unique_ptr<iTexture> pMap(gpDevice->mpDevice->CreateTexture("dissolve", eTextureType_2D, eTextureUsage_Normal));
    ASSERT_TRUE(pMap->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vTexels.data()));
    cMaterial material("dissolving.mat", u"", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), pSolid);
    material.SetAutoDestroyTextures(false);
    material.SetTexture(eMaterialTexture_Diffuse, gpWhiteTexture);
    material.SetTexture(eMaterialTexture_DissolveAlpha, pMap.get());
    material.Compile();
    // Top at 4.5: its shadow on the floor reaches 0.5 x 8 / 3.5 = 1.14 from the centre.
    test::cTestRenderable* pCaster = AddCaster("caster", cVector3f(0, 4, 0), cVector3f(1, 1, 1));
    pCaster->mpMaterial = &material;
    pCaster->SetCoverageAmount(0.5f);
    RenderFrame();
    // Outside the shadow the light reaches the floor.
    EXPECT_NEAR(FloorPixel(2.5f, 0).r, lit(2.5f, 0), 0.03f) << "alpha " << int(lAlpha);
    // Between where the caster hides the floor from the camera (0.65) and the shadow's edge.
    for (const auto& v : {cVector2f(0.9f, 0), cVector2f(0, -0.9f), cVector2f(0.75f, 0.75f), cVector2f(-0.8f, 1.0f)}) {
      if (lAlpha == 255)
        EXPECT_LT(FloorPixel(v.x, v.y).r, 0.05f * lit(v.x, v.y)) << "alpha 1 at " << v.x << ", " << v.y;
      else
        EXPECT_NEAR(FloorPixel(v.x, v.y).r, lit(v.x, v.y), 0.03f) << "alpha 0 at " << v.x << ", " << v.y;
    }
    RemoveBox(pCaster);
  }
}

TEST_F(RendererDeferredLightsTest, DirectionalCascadesCoverTheViewAndEachSliceShadowsTheFloor) {
  // A camera low over the floor looking along -z, so the floor runs through every slice.
  const cMatrixf mtxCamera = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0, 3, 0)),
                                              cMath::MatrixRotateX(-0.3f));
  mFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.5f, 60, kFov, 1, false),
                                cMath::MatrixInverse(mtxCamera), 60, 0.5f, kFov, 1, cVector3f(0, 3, 0));
  mpWorld->SetDirectionalLightActive(true);
  cLightDirectional* pSun = mpWorld->GetDirectionalLight();
  pSun->SetDirection(cVector3f(0, -1, 0));
  pSun->SetDiffuseColor(cColor(1, 1, 1, 0));
  pSun->SetTranslucency(0);
  pSun->SetAmbientColorSky(cColor(0, 0, 0, 1));
  pSun->SetAmbientColorGround(cColor(0, 0, 0, 1));
  pSun->SetCastShadows(true);
  pSun->SetAutoShadowSliceSettings(true);
  pSun->SetAutoShadowSliceLogTerm(0.5f);
  pSun->SetShadowCasterDistance(20);
  RenderFrame();

  // The splits of the log/linear blend between near 0.5 and far 60.
  const float fNear = 0.5f, fFar = 60, fLog = 0.5f;
  float vSplit[5] = {fNear, 0, 0, 0, fFar};
  for (int i = 1; i < 4; ++i)
    vSplit[i] = std::pow(fFar / fNear, 0.2f * i) * fLog * fNear + ((fFar - fNear) * 0.25f * i + fNear) * (1 - fLog);
  for (int j = 0; j < 4; ++j) {
    const cShadowMapJob& job = mpRenderer->GetDirectionalShadowJob(j);
    EXPECT_TRUE(job.mbRender) << j;
    EXPECT_NEAR(mpRenderer->GetDirectionalSliceRange(j).mfNear, vSplit[j], 1e-3f) << j;
    EXPECT_NEAR(mpRenderer->GetDirectionalSliceRange(j).mfFar, vSplit[j + 1], 1e-3f) << j;
    // Slice j's square of the map: (j x S, 0, S, S) with S = 1024.
    EXPECT_EQ(mpRenderer->GetDirectionalSliceViewport(j)[0], j * 1024);
    EXPECT_EQ(mpRenderer->GetDirectionalSliceViewport(j)[1], 0) << j;
    EXPECT_EQ(mpRenderer->GetDirectionalSliceViewport(j)[2], 1024) << j;
    EXPECT_EQ(mpRenderer->GetDirectionalSliceViewport(j)[3], 1024) << j;
    EXPECT_EQ(job.mbClear, j == 0);
  }

  // One caster in each slice, straight above a floor point at that view depth.
  RemoveBox(mpFloor);
  mpFloor = AddBox("floor", cVector3f(0, -0.5f, 0), cVector3f(80, 1, 120));
  std::vector<float> vDepths;
  for (int j = 0; j < 4; ++j) {
    const float fDepth = (vSplit[j] + vSplit[j + 1]) * 0.5f;
    vDepths.push_back(fDepth);
    // Long along the view, so its shadow covers pixels also far away.
    AddCaster("caster" + std::to_string(j), cVector3f(2, 1.5f, -fDepth), cVector3f(1.5f, 0.3f, 0.3f * fDepth));
  }
  RenderFrame();
  for (int j = 0; j < 4; ++j) {
    EXPECT_LT(FloorPixel(2, -vDepths[static_cast<size_t>(j)]).r, 0.1f) << "under caster " << j;
    EXPECT_NEAR(FloorPixel(-2, -vDepths[static_cast<size_t>(j)]).r, 1, 0.05f) << "beside caster " << j;
  }
}

// Manual slices end where the light says and take their own biases; the light's block gets each
// slice's near and far as view depths and its bias scale. Reflections and frames without shadows
// schedule no slice.
TEST_F(RendererDeferredLightsTest, ManualSlicesTakeTheirOwnRangesAndBiasesAndNeedShadowsOn) {
  mpWorld->SetDirectionalLightActive(true);
  cLightDirectional* pSun = mpWorld->GetDirectionalLight();
  pSun->SetDirection(cVector3f(0.2f, -1, 0.1f));
  pSun->SetCastShadows(true);
  pSun->SetAutoShadowSliceSettings(false);
  const float vFar[4] = {4, 12, 30, 70};
  for (int i = 0; i < 4; ++i) {
    cLightDirectional_ShadowSlice* pSlice = pSun->GetShadowSliceProperties(i);
    pSlice->mfFarPlane = vFar[i];
    pSlice->mfOffsetBias = 0.5f * (i + 1);
    pSlice->mfOffsetSlopeScaleBias = 2.0f + i;
  }
  test::cTestRenderable* pCaster = AddCaster("caster", cVector3f(0, 3, 0), cVector3f(4, 0.5f, 4));
  // The caster lies 17 below the camera, in slice 2; a slice that takes only dynamic casters
  // (2) leaves the static box out, one that takes both (3) keeps it.
  auto SliceHasCaster = [&](int alSlice) {
    const cShadowMapJob& job = mpRenderer->GetDirectionalShadowJob(alSlice);
    return std::find(job.mvCasters.begin(), job.mvCasters.end(), pCaster) != job.mvCasters.end();
  };
  pSun->SetShadowCastersAffected(3);
  pSun->GetShadowSliceProperties(2)->mCastersAffected = 2;
  RenderFrame();
  EXPECT_FALSE(SliceHasCaster(2));
  pSun->SetShadowCastersAffected(2);
  pSun->GetShadowSliceProperties(2)->mCastersAffected = 3;
  RenderFrame();
  EXPECT_TRUE(SliceHasCaster(2));
  const float fNear = mFrustum.GetNearPlane();
  const float* pBlock = reinterpret_cast<const float*>(mpRenderer->GetDirectionalLightBlock());
  for (int j = 0; j < 4; ++j) {
    const float fSliceNear = j == 0 ? fNear : vFar[j - 1];
    const cShadowMapJob& job = mpRenderer->GetDirectionalShadowJob(j);
    EXPECT_TRUE(job.mbRender) << j;
    EXPECT_FLOAT_EQ(mpRenderer->GetDirectionalSliceRange(j).mfNear, fSliceNear) << j;
    EXPECT_FLOAT_EQ(mpRenderer->GetDirectionalSliceRange(j).mfFar, vFar[j]) << j;
    EXPECT_FLOAT_EQ(job.mfBiasMul, 0.5f * (j + 1)) << j;
    EXPECT_FLOAT_EQ(job.mfSlopeScaleBiasMul, 2.0f + j) << j;
    EXPECT_EQ(job.mpLight, pSun) << j;
    EXPECT_EQ(job.mlPriority, -1) << j;
    EXPECT_FLOAT_EQ(pBlock[cLightInstanceData::kDirSplitsNearOffset / 4 + j], -fSliceNear) << j;
    EXPECT_FLOAT_EQ(pBlock[cLightInstanceData::kDirSplitsFarOffset / 4 + j], -vFar[j]) << j;
    // Slice 0's length over this slice's.
    EXPECT_FLOAT_EQ(pBlock[cLightInstanceData::kDirSplitOffsetMulOffset / 4 + j],
                    (vFar[0] - fNear) / (vFar[j] - fSliceNear))
        << j;
  }

  struct cCase {
    const char* msName;
    bool mbReflection, mbShadows, mbSunCasts;
  };
  const cCase vCases[] = {{"reflection", true, true, true},
                          {"shadows off", false, false, true},
                          {"sun casts none", false, true, false}};
  for (const cCase& c : vCases) {
    mSettings.mbIsReflection = c.mbReflection;
    mSettings.mbRenderShadows = c.mbShadows;
    pSun->SetCastShadows(c.mbSunCasts);
    RenderFrame();
    for (int j = 0; j < 4; ++j) {
      // Reset from the frame before, which drew every slice into the map.
      EXPECT_FALSE(mpRenderer->GetDirectionalShadowJob(j).mbRender) << c.msName << " " << j;
      EXPECT_EQ(mpRenderer->GetDirectionalShadowJob(j).mlCasterContainer, -1) << c.msName << " " << j;
      EXPECT_EQ(mpRenderer->GetDirectionalShadowJob(j).mpDepthTexture, nullptr) << c.msName << " " << j;
      EXPECT_EQ(mpRenderer->GetDirectionalShadowJob(j).mlTerrainShadowIndex, -1) << c.msName << " " << j;
    }
    // Nothing goes to the shadow-map pass.
    EXPECT_TRUE(mpRenderer->GetShadowJobs().empty()) << c.msName;
    mSettings.mbIsReflection = false;
    mSettings.mbRenderShadows = true;
    pSun->SetCastShadows(true);
  }
}

// Automatic slices end at a thick fog's end, merge a front slice shorter than 5 into the first
// and leave the freed last slice unscheduled; each scheduled job takes its slice's frustum and
// rectangle, the light's caster mask and terrain flag, the slice's length ratio as bias and 1 as
// slope bias, and drops casters narrower than eight texels of the slice. The block's slice
// matrices take a view-space point into its slice's quarter of the map.
TEST_F(RendererDeferredLightsTest, AutomaticSlicesMergeAndTakeTheLightsMaskBiasAndTexelLimit) {
  mpWorld->SetDirectionalLightActive(true);
  mpWorld->SetFogActive(true);
  mpWorld->SetFogColor(cColor(0.5f, 0.5f, 0.5f, 1));
  mpWorld->SetFogStart(2);
  mpWorld->SetFogEnd(12);
  cLightDirectional* pSun = mpWorld->GetDirectionalLight();
  pSun->SetDirection(cVector3f(0.2f, -1, 0.1f));
  pSun->SetCastShadows(true);
  pSun->SetCastTerrainShadow(true);
  pSun->SetAutoShadowSliceSettings(true);
  pSun->SetAutoShadowSliceLogTerm(0.5f);
  pSun->SetShadowCasterDistance(20);
  // Three view depths below the camera, all in the first slice: a wide caster and one far
  // narrower than a texel of it.
  test::cTestRenderable* pWide = AddCaster("wide", cVector3f(0, kCameraHeight - 3, 0), cVector3f(0.2f, 0.2f, 0.2f));
  test::cTestRenderable* pTiny =
      AddCaster("tiny", cVector3f(0.3f, kCameraHeight - 3, 0.3f), cVector3f(0.002f, 0.002f, 0.002f));

  const float fNear = mFrustum.GetNearPlane(), fFar = 12, fLog = 0.5f;
  float vSplit[5] = {fNear, 0, 0, 0, fFar};
  for (int i = 1; i < 4; ++i)
    vSplit[i] = std::pow(fFar / fNear, 0.2f * i) * fLog * fNear + ((fFar - fNear) * 0.25f * i + fNear) * (1 - fLog);
  ASSERT_LT(vSplit[2] - fNear, 5);  // slice 1 merges into slice 0 ...
  ASSERT_GE(vSplit[3] - fNear, 5);  // ... once
  const float vRange[3][2] = {{fNear, vSplit[2]}, {vSplit[2], vSplit[3]}, {vSplit[3], fFar}};

  struct cCase {
    int mlMask;
    bool mbWideCollected;
    bool mbTerrain;
  };
  for (const cCase& c : {cCase{2, false, true}, cCase{3, true, false}, cCase{1, true, true}}) {
    pSun->SetShadowCastersAffected(c.mlMask);  // 1 static, 2 dynamic, 3 both; the boxes are static
    pSun->SetCastTerrainShadow(c.mbTerrain);
    RenderFrame();
    for (int j = 0; j < 3; ++j) {
      SCOPED_TRACE(testing::Message() << "mask " << c.mlMask << " slice " << j);
      const cShadowMapJob& job = mpRenderer->GetDirectionalShadowJob(j);
      EXPECT_TRUE(job.mbRender);
      EXPECT_NEAR(mpRenderer->GetDirectionalSliceRange(j).mfNear, vRange[j][0], 1e-3f);
      EXPECT_NEAR(mpRenderer->GetDirectionalSliceRange(j).mfFar, vRange[j][1], 1e-3f);
      EXPECT_NEAR(job.mfBiasMul, (vRange[0][1] - vRange[0][0]) / (vRange[j][1] - vRange[j][0]), 1e-4f);
      EXPECT_EQ(job.mfSlopeScaleBiasMul, 1);
      EXPECT_EQ(job.mpFrustum, mpRenderer->GetDirectionalSliceFrustum(j));
      EXPECT_EQ(job.mpViewport, mpRenderer->GetDirectionalSliceViewport(j));
      EXPECT_EQ(job.mbCastTerrainShadow, c.mbTerrain);
      EXPECT_EQ(job.mpDepthTexture, mpRenderer->GetDirectionalShadowMap()->mpDepthTexture);
      EXPECT_EQ(job.mpFrameBuffer, mpRenderer->GetDirectionalShadowMap()->mpFrameBuffer);
    }
    const cShadowMapJob& job0 = mpRenderer->GetDirectionalShadowJob(0);
    const bool bWide = std::find(job0.mvCasters.begin(), job0.mvCasters.end(), pWide) != job0.mvCasters.end();
    EXPECT_EQ(bWide, c.mbWideCollected) << "mask " << c.mlMask;
    EXPECT_EQ(std::find(job0.mvCasters.begin(), job0.mvCasters.end(), pTiny), job0.mvCasters.end())
        << "mask " << c.mlMask;
    EXPECT_FALSE(mpRenderer->GetDirectionalShadowJob(3).mbRender);
    EXPECT_FALSE(mpRenderer->GetDirectionalSliceRange(3).mbActive);
    EXPECT_EQ(mpRenderer->GetDirectionalSliceRange(3).mfNear, 5000);
    EXPECT_EQ(mpRenderer->GetDirectionalSliceRange(3).mfFar, 10000);
  }

  // The limit is eight texels of the slice's width: a cube whose bounding radius is four texels
  // is left out, one of twelve texels kept.
  const float fTexel = mpRenderer->GetDirectionalSliceFrustum(0)->GetOrthoViewSize().x / 1024;
  ASSERT_GT(fTexel, 0);
  const float fSidePerRadius = 2 / std::sqrt(3.0f);
  test::cTestRenderable* pFour = AddCaster("four texels", cVector3f(-0.3f, kCameraHeight - 3, -0.3f),
                                           cVector3f(1, 1, 1) * (4 * fTexel * fSidePerRadius));
  test::cTestRenderable* pTwelve = AddCaster("twelve texels", cVector3f(0.3f, kCameraHeight - 3, -0.3f),
                                             cVector3f(1, 1, 1) * (12 * fTexel * fSidePerRadius));
  RenderFrame();
  {
    const cShadowMapJob& job0 = mpRenderer->GetDirectionalShadowJob(0);
    EXPECT_EQ(std::find(job0.mvCasters.begin(), job0.mvCasters.end(), pFour), job0.mvCasters.end());
    EXPECT_NE(std::find(job0.mvCasters.begin(), job0.mvCasters.end(), pTwelve), job0.mvCasters.end());
  }

  // The block holds each slice matrix times the inverse view, transposed: a point on the view
  // axis in the middle of slice j lands in the middle band of the map's quarter j.
  const float* pBlock = reinterpret_cast<const float*>(mpRenderer->GetDirectionalLightBlock());
  for (int j = 0; j < 3; ++j) {
    cMatrixf mtxStored;
    std::memcpy(&mtxStored.m[0][0], pBlock + cLightInstanceData::kDirSliceMatrixOffset / 4 + j * 16, 64);
    const cMatrixf mtxSlice = mtxStored.GetTranspose();
    const float fDepth = (vRange[j][0] + vRange[j][1]) * 0.5f;
    const cVector3f vMapped = cMath::MatrixMul(mtxSlice, cVector3f(0, 0, -fDepth));
    EXPECT_GT(vMapped.x, 0.25f * j) << j;
    EXPECT_LT(vMapped.x, 0.25f * (j + 1)) << j;
    EXPECT_GT(vMapped.y, 0) << j;
    EXPECT_LT(vMapped.y, 1) << j;
  }
  // The block's depths and bias scales cover all four places, the freed one included.
  const float vBlockRange[4][2] = {{vRange[0][0], vRange[0][1]}, {vRange[1][0], vRange[1][1]},
                                   {vRange[2][0], vRange[2][1]}, {5000, 10000}};
  for (int j = 0; j < 4; ++j) {
    EXPECT_NEAR(pBlock[cLightInstanceData::kDirSplitsNearOffset / 4 + j], -vBlockRange[j][0], 1e-3f) << j;
    EXPECT_NEAR(pBlock[cLightInstanceData::kDirSplitsFarOffset / 4 + j], -vBlockRange[j][1], 1e-3f) << j;
    EXPECT_NEAR(pBlock[cLightInstanceData::kDirSplitOffsetMulOffset / 4 + j],
                (vRange[0][1] - vRange[0][0]) / (vBlockRange[j][1] - vBlockRange[j][0]), 1e-5f)
        << j;
  }
  mpWorld->SetFogActive(false);
}

// S is the directional map's height, whatever it is: with a 2048 x 512 map in place of the
// default one, the slices' squares are 512 wide, the projection snaps to the texels of 512 and the
// caster limit is eight of those texels, so a cube kept on the 1024 map is left out.
TEST_F(RendererDeferredLightsTest, SliceRectanglesSnapAndCasterLimitFollowTheMapsHeight) {
  mpWorld->SetDirectionalLightActive(true);
  cLightDirectional* pSun = mpWorld->GetDirectionalLight();
  pSun->SetDirection(cVector3f(0.2f, -1, 0.1f));
  pSun->SetCastShadows(true);
  pSun->SetAutoShadowSliceSettings(false);
  pSun->SetShadowCasterDistance(20);
  const float vFar[4] = {4, 12, 30, 70};
  for (int i = 0; i < 4; ++i) {
    pSun->GetShadowSliceProperties(i)->mfFarPlane = vFar[i];
    pSun->GetShadowSliceProperties(i)->mCastersAffected = 3;
  }

  cShadowMapRecord* pSmall = mpRenderer->CreateShadowMap("SmallDirectionalMap", cVector3l(2048, 512, 1),
                                                         ePixelFormat_Depth16);
  ASSERT_NE(pSmall, nullptr);
  ASSERT_EQ(pSmall->mpDepthTexture->GetHeight(), 512);
  cShadowMapRecord* pDefault = cDirectionalMapAccess::Map(mpRenderer);
  ASSERT_EQ(pDefault->mpDepthTexture->GetHeight(), 1024);
  struct cRestore {
    cRendererDeferred* mpRenderer;
    cShadowMapRecord* mpDefault;
    cShadowMapRecord* mpSmall;
    ~cRestore() {
      cDirectionalMapAccess::Map(mpRenderer) = mpDefault;
      mpRenderer->DestroyShadowMapRecord(mpSmall);
    }
  } restore{mpRenderer, pDefault, pSmall};

  cDirectionalMapAccess::Map(mpRenderer) = pSmall;
  RenderFrame();
  const float fS = 512, fK = fS / 2;
  for (int j = 0; j < 4; ++j) {
    SCOPED_TRACE(testing::Message() << "slice " << j);
    const cShadowMapJob& job = mpRenderer->GetDirectionalShadowJob(j);
    ASSERT_TRUE(job.mbRender);
    EXPECT_EQ(job.mpDepthTexture, pSmall->mpDepthTexture);
    EXPECT_EQ(job.mpFrameBuffer, pSmall->mpFrameBuffer);
    const int* pRect = mpRenderer->GetDirectionalSliceViewport(j);
    EXPECT_EQ(pRect[0], j * 512);
    EXPECT_EQ(pRect[1], 0);
    EXPECT_EQ(pRect[2], 512);
    EXPECT_EQ(pRect[3], 512);
    // The world origin, projected without the snap, moved to the nearest corner of a texel of 512.
    const cFrustum* pSlice = mpRenderer->GetDirectionalSliceFrustum(j);
    const cMatrixf mtxBare = cMath::MatrixOrthographicProjection(pSlice->GetNearPlane(), pSlice->GetFarPlane(),
                                                                 pSlice->GetOrthoViewSize());
    const cVector3f vBare = cMath::MatrixMul(cMath::MatrixMul(mtxBare, pSlice->GetViewMatrix()), cVector3f(0, 0, 0));
    const cVector3f vSnapped = cMath::MatrixMul(pSlice->GetViewProjectionMatrix(), cVector3f(0, 0, 0));
    EXPECT_NEAR(vSnapped.x, std::floor(vBare.x * fK + 0.5f) / fK, 1e-5f);
    EXPECT_NEAR(vSnapped.y, std::floor(vBare.y * fK + 0.5f) / fK, 1e-5f);
  }

  // Two cubes 3 below the camera, in slice 0: bounding radii of six and twelve texels of 512
  // (twelve and twenty-four of 1024).
  const float fTexel = mpRenderer->GetDirectionalSliceFrustum(0)->GetOrthoViewSize().x / fS;
  ASSERT_GT(fTexel, 0);
  const float fSidePerRadius = 2 / std::sqrt(3.0f);
  test::cTestRenderable* pSix = AddCaster("six texels", cVector3f(-0.3f, kCameraHeight - 3, -0.3f),
                                          cVector3f(1, 1, 1) * (6 * fTexel * fSidePerRadius));
  test::cTestRenderable* pTwelve = AddCaster("twelve texels", cVector3f(0.3f, kCameraHeight - 3, -0.3f),
                                             cVector3f(1, 1, 1) * (12 * fTexel * fSidePerRadius));
  RenderFrame();
  const cShadowMapJob& job0 = mpRenderer->GetDirectionalShadowJob(0);
  EXPECT_EQ(std::find(job0.mvCasters.begin(), job0.mvCasters.end(), pSix), job0.mvCasters.end());
  EXPECT_NE(std::find(job0.mvCasters.begin(), job0.mvCasters.end(), pTwelve), job0.mvCasters.end());
  // On the default map of 1024 the same slice keeps both.
  cDirectionalMapAccess::Map(mpRenderer) = pDefault;
  RenderFrame();
  EXPECT_EQ(mpRenderer->GetDirectionalSliceViewport(1)[0], 1024);
  EXPECT_NE(std::find(job0.mvCasters.begin(), job0.mvCasters.end(), pSix), job0.mvCasters.end());
  EXPECT_NE(std::find(job0.mvCasters.begin(), job0.mvCasters.end(), pTwelve), job0.mvCasters.end());
}

// Automatic slices stop at the fog's end only for a fog of alpha 0.9 or more taken at double
// precision: 0.9 held as a float lies just below and keeps the camera's far plane.
TEST_F(RendererDeferredLightsTest, AutomaticSlicesEndAtTheFogOnlyFromAlphaPointNine) {
  mpWorld->SetDirectionalLightActive(true);
  mpWorld->SetFogActive(true);
  mpWorld->SetFogStart(2);
  mpWorld->SetFogEnd(40);
  cLightDirectional* pSun = mpWorld->GetDirectionalLight();
  pSun->SetDirection(cVector3f(0.2f, -1, 0.1f));
  pSun->SetCastShadows(true);
  pSun->SetAutoShadowSliceSettings(true);
  pSun->SetAutoShadowSliceLogTerm(0.5f);
  const float fNear = mFrustum.GetNearPlane(), fLog = 0.5f;
  ASSERT_FLOAT_EQ(mFrustum.GetFarPlane(), 60);
  struct cCase {
    float mfAlpha;
    float mfFar;
  };
  for (const cCase& c : {cCase{0.9f, 60}, cCase{0.95f, 40}, cCase{1, 40}, cCase{0.5f, 60}}) {
    SCOPED_TRACE(testing::Message() << "alpha " << c.mfAlpha);
    mpWorld->SetFogColor(cColor(0.5f, 0.5f, 0.5f, c.mfAlpha));
    RenderFrame();
    float vSplit[5] = {fNear, 0, 0, 0, c.mfFar};
    for (int i = 1; i < 4; ++i)
      vSplit[i] = std::pow(c.mfFar / fNear, 0.2f * i) * fLog * fNear +
                  ((c.mfFar - fNear) * 0.25f * i + fNear) * (1 - fLog);
    ASSERT_GE(vSplit[2] - fNear, 5);  // no merge: four slices
    for (int j = 0; j < 4; ++j) {
      EXPECT_TRUE(mpRenderer->GetDirectionalShadowJob(j).mbRender) << j;
      EXPECT_NEAR(mpRenderer->GetDirectionalSliceRange(j).mfNear, vSplit[j], 1e-3f) << j;
      EXPECT_NEAR(mpRenderer->GetDirectionalSliceRange(j).mfFar, vSplit[j + 1], 1e-3f) << j;
    }
  }
  mpWorld->SetFogActive(false);
}

// A slice collects only casters inside the planes through its camera range's silhouette seen
// along the light. With the sun shining nearly sideways over a camera looking down (a light
// parallel to a side of the view would leave that side's edges no silhouette), the first slice's
// range swept along the light is a wedge narrow near the camera; a box inside the slice's square
// frustum but beside the wedge is left out, one inside the wedge kept.
TEST_F(RendererDeferredLightsTest, ASliceLeavesOutCastersBesideItsRangeSweptAlongTheLight) {
  mpWorld->SetDirectionalLightActive(true);
  cLightDirectional* pSun = mpWorld->GetDirectionalLight();
  pSun->SetDirection(cVector3f(1, -0.05f, 0));
  pSun->SetCastShadows(true);
  pSun->SetAutoShadowSliceSettings(false);
  const float vFar[4] = {4, 12, 30, 70};
  for (int i = 0; i < 4; ++i) pSun->GetShadowSliceProperties(i)->mfFarPlane = vFar[i];
  // 1.5 below the camera the view reaches 1.5 × tan(30°) ≈ 0.87 to each side.
  const float fY = kCameraHeight - 1.5f;
  test::cTestRenderable* pInside = AddCaster("inside", cVector3f(0, fY, 0.5f), cVector3f(0.1f, 0.1f, 0.1f));
  test::cTestRenderable* pBeside = AddCaster("beside", cVector3f(0, fY, 1.1f), cVector3f(0.1f, 0.1f, 0.1f));
  RenderFrame();
  const cShadowMapJob& job = mpRenderer->GetDirectionalShadowJob(0);
  ASSERT_TRUE(job.mbRender);
  ASSERT_NE(job.mpFrustum->CollideBoundingVolume(pBeside->GetRenderBV()), eCollision_Outside);
  auto Has = [&](test::cTestRenderable* apBox) {
    return std::find(job.mvCasters.begin(), job.mvCasters.end(), apBox) != job.mvCasters.end();
  };
  EXPECT_TRUE(Has(pInside));
  EXPECT_FALSE(Has(pBeside));
}

// The four slice jobs are scheduled in slice order in every frame the sun casts shadows, and in
// none once the sun is off.
TEST_F(RendererDeferredLightsTest, SliceJobsAreScheduledInOrderEveryFrameWhileTheSunIsOn) {
  mpWorld->SetDirectionalLightActive(true);
  cLightDirectional* pSun = mpWorld->GetDirectionalLight();
  pSun->SetDirection(cVector3f(0.2f, -1, 0.1f));
  pSun->SetCastShadows(true);
  pSun->SetAutoShadowSliceSettings(false);
  const float vFar[4] = {4, 12, 30, 70};
  for (int i = 0; i < 4; ++i) pSun->GetShadowSliceProperties(i)->mfFarPlane = vFar[i];
  AddCaster("caster", cVector3f(0, 3, 0), cVector3f(4, 0.5f, 4));
  for (int lFrame = 0; lFrame < 2; ++lFrame) {
    RenderFrame();
    const std::vector<cShadowMapJob*>& vJobs = mpRenderer->GetShadowJobs();
    ASSERT_EQ(vJobs.size(), 4u) << "frame " << lFrame;
    for (int j = 0; j < 4; ++j) EXPECT_EQ(vJobs[static_cast<size_t>(j)], &mpRenderer->GetDirectionalShadowJob(j));
  }
  mpWorld->SetDirectionalLightActive(false);
  RenderFrame();
  EXPECT_TRUE(mpRenderer->GetShadowJobs().empty());
}

// Each slice's frustum is the orthographic box fitted to the bounding sphere of its camera range:
// eye A back from the centre towards the light (A the caster distance or the radius, the larger),
// near 0.1, far r + A, a square of 2 x sqrt(r^2 / 3). The block's matrix for the slice takes the
// centre, given in view space, to the middle of the slice's quarter at depth (A - 0.1) / (r + A - 0.1).
TEST_F(RendererDeferredLightsTest, SliceFrustumsAndBlockMatricesFitEachRangesBoundingSphere) {
  mpWorld->SetDirectionalLightActive(true);
  cLightDirectional* pSun = mpWorld->GetDirectionalLight();
  const cVector3f vDir(0.2f, -1, 0.1f);
  pSun->SetDirection(vDir);
  pSun->SetCastShadows(true);
  pSun->SetAutoShadowSliceSettings(false);
  const float fCasterDistance = 20;
  pSun->SetShadowCasterDistance(fCasterDistance);
  const float vFar[4] = {4, 12, 30, 70};
  for (int i = 0; i < 4; ++i) pSun->GetShadowSliceProperties(i)->mfFarPlane = vFar[i];
  RenderFrame();

  const cVector3f vToLight = cMath::Vector3Normalize(vDir * -1.0f);
  const float* pBlock = reinterpret_cast<const float*>(mpRenderer->GetDirectionalLightBlock());
  const float fS = 1024;
  bool bRadiusWins = false, bDistanceWins = false;
  for (int j = 0; j < 4; ++j) {
    SCOPED_TRACE(testing::Message() << "slice " << j);
    const float fNear = j == 0 ? mFrustum.GetNearPlane() : vFar[j - 1];
    cVector3f vCentre;
    float fRadius = 0;
    cMath::GetFrustumBoundingSphere(fNear, vFar[j], kFov, 1, mFrustum.GetViewMatrix().GetForward(),
                                    mFrustum.GetOrigin(), vCentre, fRadius);
    const float fA = std::max(fRadius, fCasterDistance);
    (fRadius > fCasterDistance ? bRadiusWins : bDistanceWins) = true;
    const float fSize = 2 * std::sqrt(fRadius * fRadius / 3);

    const cFrustum* pSlice = mpRenderer->GetDirectionalSliceFrustum(j);
    ASSERT_NE(pSlice, nullptr);
    EXPECT_EQ(pSlice->GetProjectionType(), eProjectionType_Orthographic);
    const cVector3f vEye = vCentre + vToLight * fA;
    EXPECT_NEAR(pSlice->GetOrigin().x, vEye.x, 1e-3f);
    EXPECT_NEAR(pSlice->GetOrigin().y, vEye.y, 1e-3f);
    EXPECT_NEAR(pSlice->GetOrigin().z, vEye.z, 1e-3f);
    EXPECT_FLOAT_EQ(pSlice->GetNearPlane(), 0.1f);
    EXPECT_NEAR(pSlice->GetFarPlane(), fRadius + fA, 1e-3f);
    EXPECT_NEAR(pSlice->GetOrthoViewSize().x, fSize, 1e-3f);
    EXPECT_NEAR(pSlice->GetOrthoViewSize().y, fSize, 1e-3f);
    const cVector3f vInSliceView = cMath::MatrixMul(pSlice->GetViewMatrix(), vCentre);
    EXPECT_NEAR(vInSliceView.x, 0, 1e-3f);
    EXPECT_NEAR(vInSliceView.y, 0, 1e-3f);
    EXPECT_NEAR(vInSliceView.z, -fA, 1e-3f);
    // The projection snapped by under half a texel, across only.
    const cVector3f vNdc = cMath::MatrixMulDivideW(pSlice->GetViewProjectionMatrix(), vCentre);
    EXPECT_NEAR(vNdc.x, 0, 1 / fS + 1e-5f);
    EXPECT_NEAR(vNdc.y, 0, 1 / fS + 1e-5f);
    EXPECT_NEAR(vNdc.z, 2 * (fA - 0.1f) / (fRadius + fA - 0.1f) - 1, 1e-4f);

    cMatrixf mtxStored;
    std::memcpy(&mtxStored.m[0][0], pBlock + cLightInstanceData::kDirSliceMatrixOffset / 4 + j * 16, 64);
    const cVector3f vMapped =
        cMath::MatrixMulDivideW(mtxStored.GetTranspose(), cMath::MatrixMul(mFrustum.GetViewMatrix(), vCentre));
    EXPECT_NEAR(vMapped.x, 0.25f * j + 0.125f, 0.125f / fS + 1e-5f);
    EXPECT_NEAR(vMapped.y, 0.5f, 0.5f / fS + 1e-5f);
    EXPECT_NEAR(vMapped.z, (fA - 0.1f) / (fRadius + fA - 0.1f), 1e-4f);
  }
  EXPECT_TRUE(bRadiusWins);
  EXPECT_TRUE(bDistanceWins);
}

TEST_F(RendererDeferredLightsTest, AMissingDirectionalShadowMapLeavesTheSunUnshadowed) {
  mpWorld->SetDirectionalLightActive(true);
  cLightDirectional* pSun = mpWorld->GetDirectionalLight();
  // Slanted, so the shadow falls beside the caster where the camera above sees the floor.
  pSun->SetDirection(cVector3f(0.6f, -0.8f, 0));
  pSun->SetDiffuseColor(cColor(1, 1, 1, 0));
  pSun->SetTranslucency(0);
  pSun->SetAmbientColorSky(cColor(0, 0, 0, 1));
  pSun->SetAmbientColorGround(cColor(0, 0, 0, 1));
  pSun->SetCastShadows(true);
  AddCaster("caster", cVector3f(0, 3, 0), cVector3f(4, 0.5f, 4));
  RenderFrame();
  EXPECT_LT(FloorPixel(3.5f, 0).r, 0.1f);  // the map works: the shadow lies from x = 0.06 to 4.4
  EXPECT_NEAR(FloorPixel(-4, 0).r, 0.8f, 0.02f);

  cShadowMapRecord* pMap = cDirectionalMapAccess::Map(mpRenderer);
  cDirectionalMapAccess::Map(mpRenderer) = nullptr;
  RenderFrame();
  cDirectionalMapAccess::Map(mpRenderer) = pMap;
  for (int j = 0; j < 4; ++j) EXPECT_FALSE(mpRenderer->GetDirectionalShadowJob(j).mbRender) << j;
  EXPECT_NEAR(FloorPixel(3.5f, 0).r, 0.8f, 0.02f);
  EXPECT_NEAR(FloorPixel(6, 0).r, 0.8f, 0.02f);

  // A sun that casts no shadow, or a frame without shadows, lights the floor fully (N . L = 0.8)
  // also where a shadowed frame just before darkened it.
  struct cCase {
    const char* msName;
    bool mbSunCasts, mbShadows;
  };
  for (const cCase& c : {cCase{"sun casts none", false, true}, cCase{"shadows off", true, false}}) {
    RenderFrame();
    ASSERT_LT(FloorPixel(3.5f, 0).r, 0.1f) << c.msName;
    pSun->SetCastShadows(c.mbSunCasts);
    mSettings.mbRenderShadows = c.mbShadows;
    RenderFrame();
    EXPECT_NEAR(FloorPixel(3.5f, 0).r, 0.8f, 0.02f) << c.msName;
    EXPECT_NEAR(FloorPixel(-4, 0).r, 0.8f, 0.02f) << c.msName;
    pSun->SetCastShadows(true);
    mSettings.mbRenderShadows = true;
  }
}

// A spot light that casts shadows from a box, with a point light beside it: the caster sits in the
// spot's cone, within reach of the camera's shadow distances.
cLightSpot* AddShadowedSpot(cWorld* apWorld, const cVector3f& avPos, float afRadius) {
  cLightSpot* pSpot = apWorld->CreateLightSpot("spot", "", false);
  pSpot->SetMatrix(LookingDown(avPos));
  pSpot->SetFOV(kFov);
  pSpot->SetRadius(afRadius);
  pSpot->SetDiffuseColor(cColor(1, 1, 1, 0));
  pSpot->SetCastShadows(true);
  pSpot->SetShadowMapResolution(eShadowMapResolution_High);
  return pSpot;
}

// Two equal shadow-casting spots that get shadow maps are drawn one batch each, each with its own
// shadow job; a third that casts shadows but gets no map (it lies beyond its shadow range) is
// drawn with the lights without shadow.
TEST_F(RendererDeferredLightsTest, ShadowedSpotsGetABatchEachAndOneWithoutAMapDrawsUnshadowed) {
  cLightSpot* pFirst = AddShadowedSpot(mpWorld.get(), cVector3f(-2, 8, 0), 12);
  cLightSpot* pSecond = AddShadowedSpot(mpWorld.get(), cVector3f(-2, 8, 0), 12);
  cLightSpot* pOutOfRange = AddShadowedSpot(mpWorld.get(), cVector3f(3, 8, 0), 12);
  pOutOfRange->SetShadowFadeRange(0.5f);
  mSettings.mbLog = true;
  test::cLogCapture capture;
  RenderFrame();
  mSettings.mbLog = false;
  const std::vector<cDeferredLightBatch*>& vShadowed = mpRenderer->GetLightBatchGroup(2);
  ASSERT_EQ(vShadowed.size(), 2u);
  std::set<const iLight*> setJobLights;
  for (const cDeferredLightBatch* pBatch : vShadowed) {
    EXPECT_EQ(pBatch->mlLightCount, 1);
    ASSERT_NE(pBatch->mpShadowJob, nullptr);
    setJobLights.insert(pBatch->mpShadowJob->mpLight);
  }
  EXPECT_EQ(setJobLights, (std::set<const iLight*>{pFirst, pSecond}));
  const std::vector<cDeferredLightBatch*>& vPlain = mpRenderer->GetLightBatchGroup(1);
  ASSERT_EQ(vPlain.size(), 1u);
  EXPECT_EQ(vPlain[0]->mlLightCount, 1);
  EXPECT_EQ(vPlain[0]->mpShadowJob, nullptr);
  // Only the first number, the batch's light count, is fixed.
  EXPECT_EQ(capture.CountContaining(" Rendering instanced lights with shadow: 1 / "), 2);
  EXPECT_EQ(capture.CountContaining(" Rendering instanced lights: 1 / "), 1);
  // The unshadowed spot still lights the floor under it.
  EXPECT_GT(FloorPixel(3, 0).r, 0.01f);
}

// The sun's slices are set up after the shadowed spot lights' jobs, in the same frame: the spot's
// map comes first in the shadow-map pass, then the four slices in order, and the spot's job
// clearing its list does not lose the slices.
TEST_F(RendererDeferredLightsTest, SliceJobsFollowTheSpotLightsShadowJobs) {
  mpRenderer->mbOcclusionQueryShadowLights = false;
  mSettings.mbUseOcclusionCulling = false;
  cLightSpot* pSpot = AddShadowedSpot(mpWorld.get(), cVector3f(0, 8, 0), 20);
  mpWorld->SetDirectionalLightActive(true);
  cLightDirectional* pSun = mpWorld->GetDirectionalLight();
  pSun->SetDirection(cVector3f(0.2f, -1, 0.1f));
  pSun->SetCastShadows(true);
  pSun->SetAutoShadowSliceSettings(false);
  const float vFar[4] = {4, 12, 30, 70};
  for (int i = 0; i < 4; ++i) pSun->GetShadowSliceProperties(i)->mfFarPlane = vFar[i];
  AddCaster("caster", cVector3f(0, 3, 0), cVector3f(4, 0.5f, 4));
  for (int lFrame = 0; lFrame < 2; ++lFrame) {
    RenderFrame();
    const std::vector<cShadowMapJob*>& vJobs = mpRenderer->GetShadowJobs();
    ASSERT_EQ(vJobs.size(), 5u) << "frame " << lFrame;
    EXPECT_EQ(vJobs[0]->mpLight, pSpot) << "frame " << lFrame;
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(vJobs[static_cast<size_t>(j) + 1], &mpRenderer->GetDirectionalShadowJob(j)) << "frame " << lFrame;
  }
}

// With the settings' lights off the light pass only clears the accumulation buffer, to 0 in every
// channel (no light and no raised minimum), and draws no shadow map: the frame draws as many times
// as the same frame without the shadowed spot light, while with lights on the spot's map adds draws.
TEST_F(RendererDeferredLightsTest, WithLightsOffTheBufferIsClearedAndNoShadowMapIsDrawn) {
  mpRenderer->mbOcclusionQueryShadowLights = false;
  // Query boxes would make the count of draws hang on the frames before.
  mSettings.mbUseOcclusionCulling = false;
  AddCaster("caster", cVector3f(0, 4, 0), cVector3f(1, 1, 1));
  cLightPoint* pPoint = mpWorld->CreateLightPoint("point", "", false);
  pPoint->SetPosition(cVector3f(-3, 2, 0));
  pPoint->SetRadius(4);
  pPoint->SetDiffuseColor(cColor(1, 1, 1, 1));
  auto drawsOfFrame = [&]() {
    cRenderCounters::Reset();
    RenderFrame();
    return cRenderCounters::mlDrawCalls;
  };
  const int lLitWithoutSpot = drawsOfFrame();
  mSettings.mbRenderLights = false;
  const int lDarkWithoutSpot = drawsOfFrame();

  cLightSpot* pSpot = AddShadowedSpot(mpWorld.get(), cVector3f(0, 8, 0), 20);
  const int lDarkWithSpot = drawsOfFrame();
  ASSERT_EQ(mpRenderer->GetShadowJobs().size(), 1u);  // the map was asked for, but not drawn
  EXPECT_EQ(lDarkWithSpot, lDarkWithoutSpot);
  const std::vector<float> vDark = mvPixels;
  int lNonZero = 0;
  for (float f : vDark)
    if (f != 0.0f) ++lNonZero;
  EXPECT_EQ(lNonZero, 0);

  mSettings.mbRenderLights = true;
  const int lLitWithSpot = drawsOfFrame();
  EXPECT_GT(lLitWithSpot, lLitWithoutSpot + 1);  // the map's caster and the spot's own volume
  EXPECT_GT(FloorPixel(2.5f, 0).r, 0.1f);
  EXPECT_GE(FloorPixel(9, 9).r, 1e-5f * 0.99f);
  mpWorld->DestroyLight(pSpot);
  mpWorld->DestroyLight(pPoint);
}

// Lights that lie wholly beyond opaque fog are left out of the light set-up: neither drawn nor
// given a shadow map. The same lights without fog are batched: the two equal point lights as one
// batch of two, the spot light with its shadow map.
TEST_F(RendererDeferredLightsTest, LightsBeyondOpaqueFogAreNeitherDrawnNorShadowed) {
  mpRenderer->mbOcclusionQueryShadowLights = false;
  // The far lights lie under the floor, which would hide them from occlusion culling.
  mSettings.mbUseOcclusionCulling = false;
  std::vector<iLight*> vLights;
  for (const cVector3f& vPos : {cVector3f(0, 2, 0), cVector3f(0, -10, 0)}) {
    cLightPoint* pPoint = mpWorld->CreateLightPoint("point" + std::to_string(vLights.size()), "", false);
    pPoint->SetPosition(vPos);
    pPoint->SetRadius(3);
    pPoint->SetDiffuseColor(cColor(1, 1, 1, 1));
    vLights.push_back(pPoint);
  }
  // Its cone starts 32 below the camera, its distance 32 - 4 x sqrt(0.5) is within the shadow range.
  vLights.push_back(AddShadowedSpot(mpWorld.get(), cVector3f(3, -12, 0), 4));
  AddCaster("caster", cVector3f(3, -14, 0), cVector3f(1, 1, 1));

  RenderFrame();
  ASSERT_EQ(mpRenderer->GetLightBatchGroup(1).size(), 1u);
  EXPECT_EQ(mpRenderer->GetLightBatchGroup(1)[0]->mlLightCount, 2);
  ASSERT_EQ(mpRenderer->GetLightBatchGroup(2).size(), 1u);
  EXPECT_EQ(mpRenderer->GetShadowJobs().size(), 1u);

  // Opaque fog ending 25 from the camera: the near point light reaches to 15, the others start
  // at 27 and 32. Fog culling stays off, so only the fog flag keeps them out.
  mpWorld->SetFogActive(true);
  mpWorld->SetFogCulling(false);
  mpWorld->SetFogColor(cColor(0.5f, 0.5f, 0.5f, 1));
  mpWorld->SetFogStart(1);
  mpWorld->SetFogEnd(25);
  RenderFrame();
  ASSERT_EQ(mpRenderer->GetLightBatchGroup(1).size(), 1u);
  EXPECT_EQ(mpRenderer->GetLightBatchGroup(1)[0]->mlLightCount, 1);
  EXPECT_TRUE(mpRenderer->GetLightBatchGroup(2).empty());
  EXPECT_TRUE(mpRenderer->GetShadowJobs().empty());
  EXPECT_TRUE(vLights[1]->GetBeyondFogFlag());
  EXPECT_TRUE(vLights[2]->GetBeyondFogFlag());
  EXPECT_FALSE(vLights[0]->GetBeyondFogFlag());
  mpWorld->SetFogActive(false);
  for (iLight* pLight : vLights) mpWorld->DestroyLight(pLight);
}

// Shadowed spot lights at growing distances below the camera: within 10 the light's own
// resolution, within 20 one step smaller, within 40 the smallest maps, and beyond 40 (or beyond
// the light's own shadow range) no map at all, so the light is drawn with those without shadow.
// Each light's cached camera distance is its distance rounded to a whole unit.
TEST_F(RendererDeferredLightsTest, ShadowMapSizeFollowsTheLightsCameraDistance) {
  mpRenderer->mbOcclusionQueryShadowLights = false;
  mSettings.mbUseOcclusionCulling = false;
  struct tCase {
    float mfX, mfY;
    float mfRange;  // the light's own shadow distance, -1 for none
  };
  // Radius 2 a light, all in the camera's view and within its far plane (y = -40).
  const tCase vCases[] = {{0, 14, -1}, {-3, 3, -1}, {0, -10, -1}, {3, -26, -1}, {6, 3, 5}};
  std::vector<cLightSpot*> vSpots;
  for (size_t i = 0; i < std::size(vCases); ++i) {
    cLightSpot* pSpot = AddShadowedSpot(mpWorld.get(), cVector3f(vCases[i].mfX, vCases[i].mfY, 0), 2);
    pSpot->SetShadowFadeRange(vCases[i].mfRange);
    pSpot->SetLiquidAmount(0);
    pSpot->SetShadowMapBiasMul(1.5f + i);
    pSpot->SetShadowMapSlopeScaleBiasMul(0.25f * i);
    pSpot->SetCastTerrainShadow(i == 1);
    vSpots.push_back(pSpot);
  }
  RenderFrame();

  const cVector3f vCamera(0, kCameraHeight, 0);
  std::set<const iLight*> setShadowed;
  for (const cDeferredLightBatch* pBatch : mpRenderer->GetLightBatchGroup(2))
    for (const cShadowMapJob* pJob : mpRenderer->GetShadowJobs())
      if (pBatch->mpShadowJob == pJob) setShadowed.insert(pJob->mpLight);
  for (size_t i = 0; i < vSpots.size(); ++i) {
    cBoundingVolume* pBV = vSpots[i]->GetBoundingVolume();
    const float fDist =
        std::max(0.0f, cMath::Vector3Dist(vCamera, pBV->GetWorldCenter()) - pBV->GetRadius() * std::sqrt(0.5f));
    int lExpected = fDist > 20 ? 0 : fDist > 10 ? 1 : 2;
    if (fDist > 40 || (vCases[i].mfRange >= 0 && fDist > vCases[i].mfRange)) lExpected = 4;
    EXPECT_EQ(vSpots[i]->GetLiquidAmount(), std::floor(fDist + 0.5f)) << i;

    const cShadowMapJob* pFound = nullptr;
    for (const cShadowMapJob* pJob : mpRenderer->GetShadowJobs())
      if (pJob->mpLight == vSpots[i]) pFound = pJob;
    if (lExpected == 4) {
      EXPECT_EQ(pFound, nullptr) << i << " at " << fDist;
      EXPECT_EQ(setShadowed.count(vSpots[i]), 0u) << i;
    } else {
      ASSERT_NE(pFound, nullptr) << i << " at " << fDist;
      EXPECT_EQ(pFound->mlSizeIndex, lExpected) << i << " at " << fDist;
      // A new map in the light's pool, rendered as a must-render, filled from its light.
      ASSERT_NE(pFound->mpShadowMap, nullptr) << i;
      const std::vector<cShadowMapRecord*>& vPool = mpRenderer->GetShadowMapPool(lExpected);
      EXPECT_NE(std::find(vPool.begin(), vPool.end(), pFound->mpShadowMap), vPool.end()) << i;
      EXPECT_EQ(pFound->mlPriority, 100000000) << i;
      EXPECT_TRUE(pFound->mbRender) << i;
      EXPECT_EQ(pFound->mpDepthTexture, pFound->mpShadowMap->mpDepthTexture) << i;
      EXPECT_EQ(pFound->mpFrameBuffer, pFound->mpShadowMap->mpFrameBuffer) << i;
      EXPECT_EQ(pFound->mpShadowMap->mpLight, vSpots[i]) << i;
      EXPECT_EQ(pFound->mpFrustum, vSpots[i]->GetFrustum()) << i;
      EXPECT_FLOAT_EQ(pFound->mfBiasMul, 1.5f + i) << i;
      EXPECT_FLOAT_EQ(pFound->mfSlopeScaleBiasMul, 0.25f * i) << i;
      EXPECT_EQ(pFound->mbCastTerrainShadow, i == 1) << i;
      EXPECT_TRUE(pFound->mbClear) << i;
      EXPECT_EQ(pFound->mpViewport, nullptr) << i;
      EXPECT_EQ(pFound->mlTerrainShadowIndex, -1) << i;  // the world has no terrain
    }
  }
  // The cases cover every band: one light beyond 40 and one beyond its own range.
  EXPECT_EQ(mpRenderer->GetShadowJobs().size(), 3u);

  // Destroyed lights leave no pooled map naming them: a light made later at a freed address
  // must draw its own map, not take the destroyed light's image as current.
  std::set<const void*> setGone;
  for (cLightSpot* pSpot : vSpots) {
    setGone.insert(static_cast<const iLight*>(pSpot));
    mpWorld->DestroyLight(pSpot);
  }
  for (int lPool = 0; lPool < iRenderer::kShadowMapPoolNum; ++lPool)
    for (const cShadowMapRecord* pRecord : mpRenderer->GetShadowMapPool(lPool))
      EXPECT_EQ(setGone.count(static_cast<const void*>(pRecord->mpLight)), 0u) << "pool " << lPool;
}

// Ten shadowed spot lights that stand still: the first frame renders every new map, after that
// the maps are their lights' own and only the budget of the default resolution (three) is
// rendered a frame, the oldest first, so every map comes round in turn. Five lights that move
// each need a new map and are all rendered in one frame, past the budget.
TEST_F(RendererDeferredLightsTest, StillShadowMapsAreRenderedByAgeWithinTheBudgetAndMovingOnesAll) {
  mpRenderer->mbOcclusionQueryShadowLights = false;
  mSettings.mbUseOcclusionCulling = false;
  std::vector<cLightSpot*> vSpots;
  for (int i = 0; i < 10; ++i) {
    // 16 below the camera, radius 2: about 15 away, the middle pool.
    cLightSpot* pSpot = AddShadowedSpot(mpWorld.get(), cVector3f(-8.0f + 16.0f * i / 9, 4, (i % 2) * 2.0f), 2);
    pSpot->SetName("spot" + std::to_string(i));
    vSpots.push_back(pSpot);
  }
  auto renderedLights = [&]() {
    RenderFrame();
    std::set<const iLight*> setRendered;
    for (const cShadowMapJob* pJob : mpRenderer->GetShadowJobs()) {
      EXPECT_TRUE(pJob->mbRender);
      EXPECT_EQ(pJob->mlSizeIndex, 1);
      setRendered.insert(pJob->mpLight);
    }
    return setRendered;
  };
  EXPECT_EQ(renderedLights().size(), 10u);
  EXPECT_EQ(mpRenderer->GetLightBatchGroup(2).size(), 10u);

  std::set<const iLight*> setSeen;
  for (int lFrame = 0; lFrame < 3; ++lFrame) {
    const std::set<const iLight*> setRendered = renderedLights();
    EXPECT_EQ(setRendered.size(), 3u) << lFrame;
    // Those rendered one or two frames ago are younger than every other.
    for (const iLight* pLight : setRendered) EXPECT_TRUE(setSeen.insert(pLight).second) << lFrame;
  }
  // Frame 5: the one map not rendered since the first frame is the oldest.
  const std::set<const iLight*> setLast = renderedLights();
  EXPECT_EQ(setLast.size(), 3u);
  int lOldest = 0;
  for (const cLightSpot* pSpot : vSpots)
    if (setSeen.count(pSpot) == 0) {
      ++lOldest;
      EXPECT_EQ(setLast.count(pSpot), 1u) << pSpot->GetName();
    }
  EXPECT_EQ(lOldest, 1);

  for (int i = 0; i < 5; ++i) vSpots[static_cast<size_t>(2 * i)]->SetMatrix(LookingDown(cVector3f(-8.0f + 16.0f * 2 * i / 9, 4.2f, 1)));
  const std::set<const iLight*> setMoved = renderedLights();
  EXPECT_EQ(setMoved.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(setMoved.count(vSpots[static_cast<size_t>(2 * i)]), 1u) << i;
  for (cLightSpot* pSpot : vSpots) mpWorld->DestroyLight(pSpot);
}

// 33 near shadowed spot lights want the largest maps: the 4 of that pool, then the 12 and 16 of
// the smaller pools go round, and the last light is left with no map, not rendered, at priority -1.
TEST_F(RendererDeferredLightsTest, ALightLeftWithoutAFreeShadowMapIsNotRendered) {
  mpRenderer->mbOcclusionQueryShadowLights = false;
  mSettings.mbUseOcclusionCulling = false;
  std::vector<cLightSpot*> vSpots;
  for (int i = 0; i < 33; ++i)
    vSpots.push_back(AddShadowedSpot(mpWorld.get(), cVector3f(-3.0f + (i % 6) * 1.2f, 12, -3.0f + (i / 6) * 1.2f), 1));
  RenderFrame();

  int lRendered = 0;
  std::vector<const cShadowMapJob*> vWithout;
  for (const cDeferredLightBatch* pBatch : mpRenderer->GetLightBatchGroup(2))
    if (pBatch->mpShadowJob && pBatch->mpShadowJob->mpShadowMap == nullptr) vWithout.push_back(pBatch->mpShadowJob);
  for (const cShadowMapJob* pJob : mpRenderer->GetShadowJobs()) {
    EXPECT_EQ(pJob->mlSizeIndex, 2);
    EXPECT_NE(pJob->mpShadowMap, nullptr);
    ++lRendered;
  }
  EXPECT_EQ(lRendered, 32);
  // Every pool gave all its maps, each to one light.
  std::set<const cShadowMapRecord*> setMaps;
  for (const cShadowMapJob* pJob : mpRenderer->GetShadowJobs()) setMaps.insert(pJob->mpShadowMap);
  EXPECT_EQ(setMaps.size(), 32u);
  for (int lPool = 0; lPool < 3; ++lPool)
    for (const cShadowMapRecord* pRecord : mpRenderer->GetShadowMapPool(lPool))
      EXPECT_EQ(setMaps.count(pRecord), 1u) << lPool;
  // The one left over is not drawn into (its batch, if it keeps a job, holds no map).
  for (const cShadowMapJob* pJob : vWithout) {
    EXPECT_FALSE(pJob->mbRender);
    EXPECT_EQ(pJob->mlPriority, -1);
  }
  for (cLightSpot* pSpot : vSpots) mpWorld->DestroyLight(pSpot);
}

// With the light volumes' queries, a light not yet counted goes on only when its cached camera
// distance is within the middle shadow distance (20): in their first frame the near light's map
// is rendered and the one about 28 away is not, though the budget (three) has room for it.
TEST_F(RendererDeferredLightsTest, AnUncountedShadowedLightBeyondTheMiddleDistanceWaits) {
  mpRenderer->mbOcclusionQueryShadowLights = true;
  mSettings.mbUseOcclusionCulling = false;
  mSettings.mbUseDelayedOcclusionQueries = true;
  cLightSpot* pNear = AddShadowedSpot(mpWorld.get(), cVector3f(-3, 3, 0), 2);
  cLightSpot* pFar = AddShadowedSpot(mpWorld.get(), cVector3f(3, -10, 0), 2);
  RenderFrame();
  ASSERT_EQ(mpRenderer->GetLightBatchGroup(2).size(), 2u);
  EXPECT_LE(pNear->GetLiquidAmount(), 20.0f);
  EXPECT_GT(pFar->GetLiquidAmount(), 20.0f);
  ASSERT_EQ(mpRenderer->GetShadowJobs().size(), 1u);
  EXPECT_EQ(mpRenderer->GetShadowJobs()[0]->mpLight, pNear);
  // Both keep their batch's job and map; only the near one is drawn into.
  for (const cDeferredLightBatch* pBatch : mpRenderer->GetLightBatchGroup(2)) {
    ASSERT_NE(pBatch->mpShadowJob, nullptr);
    EXPECT_NE(pBatch->mpShadowJob->mpShadowMap, nullptr);
    EXPECT_EQ(pBatch->mpShadowJob->mbRender, pBatch->mpShadowJob->mpLight == pNear);
    if (pBatch->mpShadowJob->mpLight == pFar) {
      EXPECT_EQ(pBatch->mpShadowJob->mlPriority, -1);
    }
  }
  mpWorld->DestroyLight(pNear);
  mpWorld->DestroyLight(pFar);
}

// With the light volumes' queries: a shadowed spot light hidden under a slab counts 0 samples and
// its map is not rendered while it stays hidden, frame after frame, so its volume is queried again
// each frame (a frame without a query would answer -1, and a near light with -1 goes on). One in
// view counts many and is rendered within the budget; both are rendered in the first frame, when
// nothing has been counted yet and both are near.
TEST_F(RendererDeferredLightsTest, AShadowedLightWhoseVolumeCountsNoSamplesIsNotRendered) {
  mpRenderer->mbOcclusionQueryShadowLights = true;
  mSettings.mbUseOcclusionCulling = false;
  mSettings.mbUseDelayedOcclusionQueries = true;
  // The slab hides the hidden light's pyramid (y 1 to 3, half-width 1.2 at its base) from the
  // camera above; the light in view stands beside it.
  AddBox("slab", cVector3f(0, 6, 0), cVector3f(6, 1, 6));
  cLightSpot* pHidden = AddShadowedSpot(mpWorld.get(), cVector3f(0, 3, 0), 2);
  cLightSpot* pSeen = AddShadowedSpot(mpWorld.get(), cVector3f(7, 3, 0), 5);
  auto rendered = [&](const cLightSpot* apSpot) {
    for (const cShadowMapJob* pJob : mpRenderer->GetShadowJobs())
      if (pJob->mpLight == apSpot) return true;
    return false;
  };
  RenderFrame();
  ASSERT_EQ(mpRenderer->GetLightBatchGroup(2).size(), 2u);
  EXPECT_TRUE(rendered(pHidden));
  EXPECT_TRUE(rendered(pSeen));
  for (int lFrame = 0; lFrame < 3; ++lFrame) {
    RenderFrame();
    EXPECT_EQ(mpRenderer->GetLightBatchGroup(2).size(), 2u) << lFrame;
    EXPECT_FALSE(rendered(pHidden)) << lFrame;
    EXPECT_TRUE(rendered(pSeen)) << lFrame;
  }
  // Without the queries the hidden light's map comes round again.
  mpRenderer->mbOcclusionQueryShadowLights = false;
  RenderFrame();
  EXPECT_TRUE(rendered(pHidden));
  mpWorld->DestroyLight(pHidden);
  mpWorld->DestroyLight(pSeen);
}

// A map whose depth texture cannot be a depth attachment leaves its frame buffer invalid: the
// error names the map, nothing is returned, and the pool it was meant for keeps its maps.
TEST_F(RendererDeferredLightsTest, AShadowMapWhoseFrameBufferIsNotValidIsReportedAndNotPooled) {
  test::cLogCapture capture;
  const size_t lTexturesBefore = gpDevice->mpGraphics->GetTextureNum();
  EXPECT_EQ(mpRenderer->CreateShadowMap("Broken", cVector3l(64, 64, 1), ePixelFormat_RGBA), nullptr);
  // The failed map's textures went back to the graphics module.
  EXPECT_EQ(gpDevice->mpGraphics->GetTextureNum(), lTexturesBefore);
  EXPECT_EQ(capture.CountContaining("Shadow map frame buffer 'Broken' is not valid!"), 1);
  const size_t lBefore = mpRenderer->GetShadowMapPool(1).size();
  EXPECT_FALSE(cShadowPoolAccess::Add(mpRenderer, 1, cVector3l(64, 64, 1), ePixelFormat_RGBA));
  EXPECT_EQ(mpRenderer->GetShadowMapPool(1).size(), lBefore);
  EXPECT_EQ(gpDevice->mpGraphics->GetTextureNum(), lTexturesBefore);
  EXPECT_EQ(capture.CountContaining("Shadow map frame buffer 'ShadowMap64x64_" + std::to_string(lBefore) +
                                    "' is not valid!"),
            1);
}

// A small shadowed spot light in view counts a few samples (at most 127): while it stands still
// and its map is its own, the map is not rendered again, though the budget has room; moved, it
// needs a new map and is rendered (a light counting no samples would not be, moved or not).
TEST_F(RendererDeferredLightsTest, AFewSamplesRenderAShadowMapOnlyWhenItNeedsAnUpdate) {
  mpRenderer->mbOcclusionQueryShadowLights = true;
  mSettings.mbUseOcclusionCulling = false;
  mSettings.mbUseDelayedOcclusionQueries = true;
  // Radius 0.4 about 17 from the camera: its pyramid covers a few pixels of the 128 x 128 view.
  cLightSpot* pSmall = AddShadowedSpot(mpWorld.get(), cVector3f(-5, 3, 0), 0.4f);
  auto rendered = [&]() {
    for (const cShadowMapJob* pJob : mpRenderer->GetShadowJobs())
      if (pJob->mpLight == pSmall) return true;
    return false;
  };
  RenderFrame();
  ASSERT_EQ(mpRenderer->GetLightBatchGroup(2).size(), 1u);
  EXPECT_TRUE(rendered());  // nothing counted yet, near: its new map is rendered
  for (int lFrame = 0; lFrame < 3; ++lFrame) {
    RenderFrame();
    EXPECT_FALSE(rendered()) << lFrame;
  }
  pSmall->SetMatrix(LookingDown(cVector3f(-5, 3.1f, 0)));
  RenderFrame();
  EXPECT_TRUE(rendered());
  mpWorld->DestroyLight(pSmall);
}

// With the frame log on, the light set-up and every part of the light pass write their lines, in
// the pass's order: box lights, the directional light, the lights without and with shadow maps.
TEST_F(RendererDeferredLightsTest, TheFrameLogNamesEachPartOfTheLightPassInOrder) {
  mpRenderer->mbOcclusionQueryShadowLights = false;
  mSettings.mbUseOcclusionCulling = false;
  cLightBox* pBox = mpWorld->CreateLightBox("box", false);
  pBox->SetSize(cVector3f(4, 4, 4));
  pBox->SetDiffuseColor(cColor(1, 1, 1, 1));
  cLightPoint* pPoint = mpWorld->CreateLightPoint("point", "", false);
  pPoint->SetPosition(cVector3f(-3, 2, 0));
  pPoint->SetRadius(3);
  pPoint->SetDiffuseColor(cColor(1, 1, 1, 1));
  cLightSpot* pSpot = AddShadowedSpot(mpWorld.get(), cVector3f(3, 8, 0), 12);
  mpWorld->SetDirectionalLightActive(true);
  mpWorld->GetDirectionalLight()->SetCastShadows(false);
  mSettings.mbLog = true;
  std::vector<std::string> vLines;
  {
    test::cLogCapture capture;
    RenderFrame();
    vLines = capture.Lines();
  }
  mSettings.mbLog = false;
  const char* const vExpected[] = {
      " -- Setup Light Instancing",
      " -- Start Rendering Lights:",
      " -- Start Rendering RenderLights_Box:",
      "Rendering Lights Box_Instancing Begin",
      "Rendering Lights Box_RenderBack End",
      "Rendering Lights RenderLights_Directional Begin",
      "Rendering Lights RenderLights_Directional End",
      "Rendering Lights RenderBack Begin",
      " -- Start Rendering RenderLights_RenderBack_Instancing:",
      " Rendering instanced lights: 1 / 1",
      "Rendering Lights RenderBack End",
      "Rendering Lights RenderBack Begin",
      " -- Start Rendering RenderLights_RenderBack_Shadows_Instancing:",
      " Rendering instanced lights with shadow: 1 / 1",
      "Rendering Lights RenderBack End",
  };
  size_t lAt = 0;
  for (const char* sExpected : vExpected) {
    while (lAt < vLines.size() && vLines[lAt].find(sExpected) == std::string::npos) ++lAt;
    EXPECT_LT(lAt, vLines.size()) << "missing or out of order: " << sExpected;
    if (lAt < vLines.size()) ++lAt;
  }
  mpWorld->SetDirectionalLightActive(false);
  mpWorld->DestroyLight(pSpot);
  mpWorld->DestroyLight(pPoint);
  mpWorld->DestroyLight(pBox);
}

}  // namespace
}  // namespace vyke
