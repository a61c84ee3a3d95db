// The deferred renderer allocates nothing per frame once warmed up: its lists, pools, rings and
// arrays are reused from frame to frame. A small lit scene (a floor, boxes that cast shadows or
// glow, panes of glass lit by the lights around them, a point light with a lens flare, a
// shadowed spot light, a box light, the directional light with its cascades, the world's fog and
// a fog area) is drawn on the
// real device while the camera goes round it; after the warm-up the same round is drawn again
// with every heap allocation of the process traced. Any that our code asked for fails the test
// with its call stack; the GL driver's own are counted apart. The same scene also shows that a
// renderer with workers draws the image a renderer alone draws.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/JobManager.h"
#include "engine/system/Math.h"
#include "tests/engine/backends/gl/TextureFloats.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/RendererTestDevice.h"
#include "tests/support/TestRenderable.h"

namespace vyke {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
// One round of the camera; the warm-up goes round twice, the counted frames once more.
constexpr int kRoundFrames = 24;

// Straight down at (x, y, z): local -z is world -y, local y is world -z.
cMatrixf LookingDown(const cVector3f& avPos) {
  return cMatrixf(1, 0, 0, avPos.x, 0, 0, 1, avPos.y, 0, -1, 0, avPos.z, 0, 0, 0, 1);
}

struct cAllocationCase {
  const char* msName;
  int mlWorkers;
  bool mbOcclusionCulling;
  bool mbDelayedQueries;
  bool mbContainerManager;
};

class RendererDeferredAllocationTest : public ::testing::TestWithParam<cAllocationCase> {
 protected:
  static void SetUpTestSuite() {
    gpDevice = new test::cRendererTestDevice(kWidth, kHeight, "deferred allocation test");
    iMaterialType* pSolid = gpDevice->mpGraphics->GetMaterialType("soliddiffuse");
    ASSERT_NE(pSolid, nullptr);
    const std::vector<unsigned char> vTexels(4 * 4 * 4, 200);
    gpTexture = gpDevice->mpDevice->CreateTexture("grey", eTextureType_2D, eTextureUsage_Normal);
    ASSERT_TRUE(gpTexture->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vTexels.data()));
    gpMaterial = new cMaterial("grey.mat", u"", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), pSolid);
    gpMaterial->SetAutoDestroyTextures(false);
    gpMaterial->SetTexture(eMaterialTexture_Diffuse, gpTexture);
    gpMaterial->Compile();

    const std::vector<unsigned char> vHalf(4 * 4 * 4, 128);
    gpHalfTexture = gpDevice->mpDevice->CreateTexture("half", eTextureType_2D, eTextureUsage_Normal);
    ASSERT_TRUE(gpHalfTexture->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vHalf.data()));
    iMaterialType* pTranslucent = gpDevice->mpGraphics->GetMaterialType("translucent");
    ASSERT_NE(pTranslucent, nullptr);
    gpGlass = new cMaterial("glass.mat", u"", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), pTranslucent);
    gpGlass->SetAutoDestroyTextures(false);
    // Lit by the lights around it, so the lit-translucency jobs run every frame.
    cResourceVarsObject vars;
    vars.AddVarBool("AffectedByLightLevel", true);
    pTranslucent->LoadVariables(gpGlass, &vars);
    gpGlass->SetTexture(eMaterialTexture_Diffuse, gpHalfTexture);
    gpGlass->SetBlendMode(eMaterialBlendMode_Alpha);
    gpGlass->Compile();
    gpGlow = new cMaterial("glow.mat", u"", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), pSolid);
    gpGlow->SetAutoDestroyTextures(false);
    gpGlow->SetTexture(eMaterialTexture_Diffuse, gpTexture);
    gpGlow->SetTexture(eMaterialTexture_Illumination, gpHalfTexture);
    gpGlow->Compile();
    gpFlarePart = new cMaterial("flare.mat", u"", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), pTranslucent);
    gpFlarePart->SetAutoDestroyTextures(false);
    cResourceVarsObject flareVars;
    pTranslucent->LoadVariables(gpFlarePart, &flareVars);
    gpFlarePart->SetTexture(eMaterialTexture_Diffuse, gpHalfTexture);
    gpFlarePart->SetBlendMode(eMaterialBlendMode_Add);
    gpFlarePart->SetDepthTest(false);
    gpFlarePart->Compile();
  }
  static void TearDownTestSuite() {
    for (cMaterial* pMaterial : {gpMaterial, gpGlass, gpGlow, gpFlarePart}) {
      if (pMaterial) pMaterial->DestroyData();
      delete pMaterial;
    }
    delete gpHalfTexture;
    delete gpTexture;
    delete gpDevice;
    gpMaterial = gpGlass = gpGlow = gpFlarePart = nullptr;
    gpTexture = gpHalfTexture = nullptr;
    gpDevice = nullptr;
  }

  void BuildScene(iVertexBuffer* apBox, bool abContainerManager) {
    mpWorld = std::make_unique<cWorld>("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mbDynamicContainer = !abContainerManager;
    AddBox(apBox, cVector3f(0, -0.5f, 0), cVector3f(40, 1, 40), false);
    for (int x = -3; x <= 3; ++x)
      for (int z = -3; z <= 3; ++z)
        AddBox(apBox, cVector3f(x * 4.0f, 0.5f + 0.1f * static_cast<float>(x + z + 6), z * 4.0f), cVector3f(1),
               (x + z) % 2 == 0, x == 0 ? gpGlow : gpMaterial);
    // Glass between the boxes, drawn back to front in the translucent pass.
    for (int i = 0; i < 4; ++i)
      AddBox(apBox, cVector3f(2.0f + 4.0f * i - 8.0f, 1.5f, 2.0f), cVector3f(1.5f, 3, 0.2f), false, gpGlass);
    // A flare at the point light, occlusion-tested every frame.
    mpFlare = std::make_unique<cLensFlare>("flare", gpDevice->mpGraphics.get(), nullptr);
    mpFlare->SetAsPointLight();
    mpFlare->SetMaterial(eLensFlareType_Halo, gpFlarePart);
    mpFlare->SetFlareActive(eLensFlareType_Halo, true);
    mpFlare->SetFlareColor(eLensFlareType_Halo, cColor(1, 0.8f, 0.5f, 1));
    mpFlare->SetPosition(cVector3f(-4, 3, 2));
    AddToWorld(mpFlare.get());
    if (abContainerManager) mpWorld->CreateRenderableContainerManager();

    AddPointSpotAndSun();
    cLightBox* pBoxLight = mpWorld->CreateLightBox("box", false);
    pBoxLight->SetPosition(cVector3f(4, 2, -4));
    pBoxLight->SetSize(cVector3f(8, 4, 8));
    pBoxLight->SetDiffuseColor(cColor(0.2f, 0.3f, 0.2f, 0));
    // The world's fog and a fog area the camera passes in and out of.
    mpWorld->SetFogActive(true);
    mpWorld->SetFogStart(5);
    mpWorld->SetFogEnd(60);
    cFogArea* pFog = mpWorld->CreateFogArea("fog", false);
    pFog->SetPosition(cVector3f(0, 1, 12));
    pFog->SetSize(cVector3f(10, 4, 10));
  }
  // A point light, a shadowed spot light looking down and the shadowed sun.
  void AddPointSpotAndSun() {
    cLightPoint* pPoint = mpWorld->CreateLightPoint("point", "", false);
    pPoint->SetPosition(cVector3f(-4, 3, 2));
    pPoint->SetRadius(8);
    pPoint->SetDiffuseColor(cColor(1, 0.6f, 0.3f, 0));
    cLightSpot* pSpot = mpWorld->CreateLightSpot("spot", "", false);
    pSpot->SetMatrix(LookingDown(cVector3f(0, 6, 0)));
    pSpot->SetRadius(15);
    pSpot->SetDiffuseColor(cColor(0.6f, 0.8f, 1, 0));
    pSpot->SetCastShadows(true);
    mpWorld->SetDirectionalLightActive(true);
    cLightDirectional* pSun = mpWorld->GetDirectionalLight();
    pSun->SetDirection(cVector3f(0.5f, -0.8f, -0.3f));
    pSun->SetDiffuseColor(cColor(0.5f, 0.5f, 0.45f, 0));
    pSun->SetCastShadows(true);
  }

  void AddBox(iVertexBuffer* apBox, const cVector3f& avPos, const cVector3f& avSize, bool abCaster,
              cMaterial* apMaterial = gpMaterial) {
    auto pBox = std::make_unique<test::cTestRenderable>("box", apMaterial);
    pBox->mpVertexBuffer = apBox;
    pBox->m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate(avPos), cMath::MatrixScale(avSize));
    pBox->mBV.SetLocalMinMax(avSize * -0.5f, avSize * 0.5f);
    pBox->mBV.SetPosition(avPos);
    pBox->mbStatic = true;
    pBox->mbOccluder = true;
    pBox->SetRenderFlagBit(eRenderableFlag_ShadowCaster, abCaster);
    AddToWorld(pBox.get());
    mvBoxes.push_back(std::move(pBox));
  }
  // Without a manager the world's dynamic box tree files the objects as they come; with one, the
  // world hands them to it once it is made.
  void AddToWorld(iRenderable* apObject) {
    if (mbDynamicContainer)
      mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Add(apObject);
    else
      mpWorld->AddRenderable(apObject);
  }
  void RemoveFromWorld(iRenderable* apObject) {
    if (mbDynamicContainer)
      mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Remove(apObject);
    else
      mpWorld->RemoveRenderable(apObject);
  }
  void TearDown() override {
    if (mpWorld) {
      for (auto& pBox : mvBoxes) RemoveFromWorld(pBox.get());
      if (mpFlare) RemoveFromWorld(mpFlare.get());
    }
    mvBoxes.clear();
    mpFlare.reset();
    mpWorld.reset();
  }

  // Frame i of the round: the camera 16 from the centre, 9 up, looking at it.
  void SetCamera(int alFrame) {
    const float fAngle = 6.2831853f * static_cast<float>(alFrame % kRoundFrames) / kRoundFrames;
    const cVector3f vEye(16 * std::sin(fAngle), 9, 16 * std::cos(fAngle));
    const cMatrixf mtxWorld = cMath::MatrixMul(
        cMath::MatrixTranslate(vEye), cMath::MatrixMul(cMath::MatrixRotateY(fAngle), cMath::MatrixRotateX(-0.5f)));
    const float fFov = cMath::ToRad(60), fAspect = static_cast<float>(kWidth) / kHeight;
    mFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.2f, 100, fFov, fAspect, false),
                                  cMath::MatrixInverse(mtxWorld), 100, 0.2f, fFov, fAspect, vEye);
  }

  static inline test::cRendererTestDevice* gpDevice = nullptr;
  static inline iTexture* gpTexture = nullptr;
  static inline cMaterial* gpMaterial = nullptr;
  static inline iTexture* gpHalfTexture = nullptr;
  static inline cMaterial* gpGlass = nullptr;
  static inline cMaterial* gpGlow = nullptr;
  static inline cMaterial* gpFlarePart = nullptr;
  std::unique_ptr<cWorld> mpWorld;
  std::vector<std::unique_ptr<test::cTestRenderable>> mvBoxes;
  bool mbDynamicContainer = false;
  std::unique_ptr<cLensFlare> mpFlare;
  cFrustum mFrustum;
};

TEST_P(RendererDeferredAllocationTest, AFrameAfterTheWarmUpAllocatesNothingOfOurs) {
  // Under a sanitizer nothing is counted; the frames still run, on the workers too, for it to watch.
  const cAllocationCase& aCase = GetParam();
  std::unique_ptr<cJobManager> pJobs =
      aCase.mlWorkers > 0 ? std::make_unique<cJobManager>(static_cast<uint64_t>(aCase.mlWorkers), 1024) : nullptr;
  cRendererDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), pJobs.get());
  ASSERT_TRUE(renderer.LoadData());
  ASSERT_TRUE(renderer.LoadRendererData());
  std::unique_ptr<iVertexBuffer> pBox(
      renderer.LoadVertexBufferFromMesh("core_box.msh", eVertexBufferType_BufferObject, false));
  ASSERT_NE(pBox, nullptr);
  BuildScene(pBox.get(), aCase.mbContainerManager);

  cRenderSettings settings;
  settings.mbUseOcclusionCulling = aCase.mbOcclusionCulling;
  settings.mbUseDelayedOcclusionQueries = aCase.mbDelayedQueries;
  cRenderTarget target;
  target.mvSize = cVector2l(kWidth, kHeight);
  tRendererCallbackList callbacks;
  auto frame = [&](int alFrame) {
    SetCamera(alFrame);
    iRenderer::IncRenderFrameCount();
    renderer.Render(0.02f, &mFrustum, mpWorld.get(), &settings, &target, false, &callbacks);
  };
  for (int i = 0; i < 2 * kRoundFrames; ++i) frame(i);
  gpDevice->mpDevice->FlushRendering();

  test::cAllocationCounter::Start();
  for (int i = 0; i < kRoundFrames; ++i) frame(i);
  test::cAllocationCounter::Stop();
  gpDevice->mpDevice->FlushRendering();
  if (test::kCountAllocations) {
    const long long lTotal = test::cAllocationCounter::Total();
    ASSERT_LE(lTotal, test::cAllocationCounter::kMaxTraces) << "too many allocations to tell apart";
    const int lOwn = test::cAllocationCounter::PrintOwn(0, lTotal, 3, "the deferred frame");
    EXPECT_EQ(lOwn, 0) << "allocations of our code in " << kRoundFrames << " frames";
    std::printf("%s: %lld allocations in %d frames, %lld of them the libraries' own\n", aCase.msName, lTotal,
                kRoundFrames, lTotal - lOwn);
  }
  EXPECT_GT(settings.mpRenderList->mvSolidObjects.size(), 10u) << "the boxes were drawn";
  EXPECT_FALSE(settings.mpRenderList->mvTranslucentObjects.empty()) << "the glass was drawn";
  EXPECT_FALSE(settings.mpRenderList->mvIlluminationObjects.empty()) << "the glowing boxes were drawn";
  EXPECT_FALSE(settings.mpRenderList->mvLightLevelObjects.empty()) << "the glass took its light level";
  EXPECT_FALSE(settings.mpRenderList->mvLensFlares.empty()) << "the flare was drawn";
  EXPECT_FALSE(settings.mpRenderList->mvBoxLights.empty()) << "the box light was drawn";
  EXPECT_GT(renderer.GetLightBatchesInUse(), 0) << "the lights were drawn";

  TearDown();
  pBox.reset();
  renderer.DestroyData();
}

// The same scene drawn by a renderer alone and by one with three workers, frame for frame: the
// workers share out the render list's sort and compile (its keys and instance records in chunks
// of objects), which must leave every texel of the lit image as the renderer alone draws it.
class RendererDeferredWorkersTest : public RendererDeferredAllocationTest {};

TEST_F(RendererDeferredWorkersTest, FramesDrawnWithThreeWorkersEqualTheFramesDrawnAloneTexelForTexel) {
  cJobManager jobs(3, 1024);
  cRendererDeferred alone(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
  cRendererDeferred workers(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), &jobs);
  for (cRendererDeferred* pRenderer : {&alone, &workers}) {
    ASSERT_TRUE(pRenderer->LoadData());
    ASSERT_TRUE(pRenderer->LoadRendererData());
  }
  std::unique_ptr<iVertexBuffer> pBox(
      alone.LoadVertexBufferFromMesh("core_box.msh", eVertexBufferType_BufferObject, false));
  ASSERT_NE(pBox, nullptr);
  // A floor, a field of small boxes (the solid containers hold several chunks of objects), some
  // of them glowing, a point light, a shadowed spot light and the sun. Nothing that keeps state
  // from one frame to the next on the objects, which both renderers' frames would move on.
  mpWorld = std::make_unique<cWorld>("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  mbDynamicContainer = true;
  AddBox(pBox.get(), cVector3f(0, -0.5f, 0), cVector3f(40, 1, 40), false);
  for (int x = -15; x < 15; ++x)
    for (int z = -15; z < 15; ++z)
      AddBox(pBox.get(), cVector3f(x * 0.9f, 0.15f + 0.01f * static_cast<float>(x + z), z * 0.9f), cVector3f(0.3f),
             (x + z) % 3 == 0, (x * z) % 7 == 0 ? gpGlow : gpMaterial);
  AddPointSpotAndSun();

  // Query results arrive when the driver is done, so what they decide would differ between the
  // two renderers by timing alone: no occlusion culling. The SSAO's noise moves on with every
  // frame of any renderer, so it is off too.
  cRenderSettings vSettings[2];
  for (cRenderSettings& settings : vSettings) {
    settings.mbUseOcclusionCulling = false;
    settings.mbSSAOActive = false;
  }
  cRenderTarget target;
  target.mvSize = cVector2l(kWidth, kHeight);
  cRendererDeferred* vRenderers[2] = {&alone, &workers};
  std::vector<float> vImages[2];
  for (int lFrame = 0; lFrame < kRoundFrames; lFrame += 4) {
    SetCamera(lFrame);
    for (int k = 0; k < 2; ++k) {
      iRenderer::IncRenderFrameCount();
      vRenderers[k]->Render(0.02f, &mFrustum, mpWorld.get(), &vSettings[k], &target, false, nullptr);
      gpDevice->mpDevice->FlushRendering();
      vImages[k] = test::ReadTextureFloats(vRenderers[k]->GetOutputTexture());
    }
    ASSERT_GT(vSettings[1].mpRenderList->mvSolidObjects.size(), 600u) << "frame " << lFrame;
    size_t lLit = 0, lDiffering = 0;
    for (size_t i = 0; i < vImages[0].size(); ++i) {
      if (vImages[0][i] > 0) ++lLit;
      if (std::memcmp(&vImages[0][i], &vImages[1][i], sizeof(float)) != 0) ++lDiffering;
    }
    EXPECT_GT(lLit, vImages[0].size() / 4) << "frame " << lFrame << ": the image is lit";
    EXPECT_EQ(lDiffering, 0u) << "frame " << lFrame << ": colour values that differ with workers";
  }
  TearDown();
  pBox.reset();
  alone.DestroyData();
  workers.DestroyData();
}

INSTANTIATE_TEST_SUITE_P(
    WorkersCullingAndContainers, RendererDeferredAllocationTest,
    ::testing::Values(cAllocationCase{"alone, frustum walk, world containers", 0, false, false, false},
                      cAllocationCase{"3 workers, frustum walk, container manager", 3, false, false, true},
                      cAllocationCase{"3 workers, delayed occlusion culling, container manager", 3, true, true, true},
                      cAllocationCase{"alone, immediate occlusion culling, world containers", 0, true, false, false}),
    [](const ::testing::TestParamInfo<cAllocationCase>& aInfo) {
      const cAllocationCase& c = aInfo.param;
      return std::string(c.mlWorkers > 0 ? "Workers" : "Alone") +
             (!c.mbOcclusionCulling ? "_FrustumWalk" : c.mbDelayedQueries ? "_DelayedQueries" : "_ImmediateQueries") +
             (c.mbContainerManager ? "_ContainerManager" : "_WorldContainers");
    });

}  // namespace
}  // namespace vyke
