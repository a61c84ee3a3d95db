// The spherical-harmonics generator on the real device: a probe's six faces are rendered into
// float frame buffers, read back, projected on the worker threads and stored on the box light.
// The view around the probe is a uniformly lit white (the simple renderer's clear colour), so
// its irradiance is the constant term alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <thread>
#include <vector>

#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/SphericalHarmonicsGenerator.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/Bitmap.h"
#include "engine/scene/Camera.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/TerrainQuadTreeNode.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/engine/backends/gl/TopDownTerrainView.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/RendererTestDevice.h"

namespace vyke {
namespace {

class SphericalHarmonicsGeneratorDrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpDevice = new test::cRendererTestDevice(64, 64, "sh test"); }
  static void TearDownTestSuite() {
    delete gpDevice;
    gpDevice = nullptr;
  }
  void SetUp() override {
    mpScene = std::make_unique<cScene>(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr, nullptr,
                                       &gpDevice->mSystem, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpWorld = mpScene->CreateWorld("probes");
  }

  static test::cRendererTestDevice* gpDevice;
  std::unique_ptr<cScene> mpScene;
  cWorld* mpWorld = nullptr;
};

test::cRendererTestDevice* SphericalHarmonicsGeneratorDrawTest::gpDevice = nullptr;

TEST_F(SphericalHarmonicsGeneratorDrawTest, AUniformlyLitProbeGetsAConstantIrradianceFromItsCubeRenders) {
  cSphericalHarmonicsGenerator generator(mpScene.get(), gpDevice->mpGraphics.get(), 128, 3);
  for (int i = 0; i < 6; ++i) {
    ASSERT_NE(generator.GetFaceTexture(i), nullptr);
    EXPECT_EQ(generator.GetFaceTexture(i)->GetWidth(), 128);
  }
  EXPECT_EQ(generator.GetCamera()->GetRotateMode(), eCameraRotateMode_Matrix);
  generator.SetWorld(mpWorld);
  ASSERT_NE(generator.GetViewport(), nullptr);
  EXPECT_FALSE(generator.GetViewport()->IsVisible());
  // What the probe sees: white everywhere, drawn by the simple renderer, which clears the face
  // to the view's colour and draws nothing over it.
  generator.GetViewport()->SetRenderer(gpDevice->mpGraphics->GetRenderer(eRenderer_Simple));
  generator.GetViewport()->GetRenderSettings()->mClearColor = cColor(1, 1, 1, 1);

  cLightBox* pProbe = mpWorld->CreateLightBox("probe", false);
  pProbe->SetUseSphericalHarmonics(true);
  pProbe->SetPosition(cVector3f(2, 1, -3));
  generator.SetBounceNum(1);
  test::cLogCapture log;
  generator.Start({pProbe}, "Default");
  for (int i = 0; i < 100 && generator.IsActive(); ++i) generator.Update();
  EXPECT_FALSE(generator.IsActive());
  EXPECT_EQ(generator.GetProgressDone(), 3);
  EXPECT_EQ(log.CountContaining("ERROR"), 0);
  // The camera stood at the probe.
  EXPECT_EQ(generator.GetCamera()->GetPosition(), cVector3f(2, 1, -3));

  // 0.125 (the sample scale) times the integral of Y(0, 0) over the sphere; stored scaled.
  std::vector<cVector3f> vExpected(9, cVector3f(0, 0, 0));
  const float fConstant = static_cast<float>(0.125 * 4 * std::numbers::pi / (2 * std::sqrt(std::numbers::pi)));
  vExpected[0] = cVector3f(fConstant, fConstant, fConstant);
  cLightBox* pReference = mpWorld->CreateLightBox("reference", false);
  pReference->SetIrradianceSet(vExpected.data(), "Default", true);

  ASSERT_EQ(pProbe->GetIrradianceSetNum(), 1);
  const auto& vStored = pProbe->GetIrradianceSet(0)->mvIrradiance;
  const auto& vReference = pReference->GetIrradianceSet(0)->mvIrradiance;
  EXPECT_GT(vReference[0].x, 0.0f);
  for (int c = 0; c < 9; ++c) {
    EXPECT_NEAR(vStored[c].x, vReference[c].x, 2e-3f) << c;
    EXPECT_NEAR(vStored[c].y, vReference[c].y, 2e-3f) << c;
    EXPECT_NEAR(vStored[c].z, vReference[c].z, 2e-3f) << c;
  }
}

// At the finest quality a probe's result is stored as soon as its thread has projected it, at the
// start of the next step, while the pass goes on with the next probe; at the other qualities the
// results wait for the end of the pass.
TEST_F(SphericalHarmonicsGeneratorDrawTest, AtQualityTwoAProjectedProbeIsStoredBeforeThePassEnds) {
  struct tCase {
    int mlQuality;
    bool mbStoredEarly;
  };
  for (const tCase c : {tCase{2, true}, tCase{1, false}}) {
    SCOPED_TRACE(c.mlQuality);
    cSphericalHarmonicsGenerator generator(mpScene.get(), gpDevice->mpGraphics.get(), 128, 3);
    generator.SetWorld(mpWorld);
    generator.GetViewport()->SetRenderer(gpDevice->mpGraphics->GetRenderer(eRenderer_Simple));
    generator.GetViewport()->GetRenderSettings()->mClearColor = cColor(1, 1, 1, 1);
    cLightBox* pFirst = mpWorld->CreateLightBox("first", false);
    cLightBox* pSecond = mpWorld->CreateLightBox("second", false);
    pFirst->SetUseSphericalHarmonics(true);
    pSecond->SetUseSphericalHarmonics(true);
    generator.SetBounceNum(1);
    generator.SetQuality(c.mlQuality);
    test::cLogCapture log;

    generator.Start({pFirst, pSecond}, "Default");  // faces 0 and 1 of the first probe
    generator.Update();                             // faces 2 and 3
    generator.Update();                             // faces 4 and 5, handed to a thread
    // The thread counts the job when it has projected it, which may already have happened.
    const int lHandedOver = generator.GetProgressDone();
    ASSERT_TRUE(lHandedOver == 1 || lHandedOver == 2) << lHandedOver;
    for (int i = 0; i < 100000 && generator.GetProgressDone() < 2; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(generator.GetProgressDone(), 2);
    generator.Update();  // faces 0 and 1 of the second probe
    EXPECT_TRUE(generator.IsActive());
    EXPECT_EQ(generator.GetPass(), 1);
    ASSERT_EQ(pFirst->GetIrradianceSetNum(), 1);
    EXPECT_EQ(pFirst->GetIrradianceSet(0)->mvIrradiance[0].x > 0, c.mbStoredEarly);
    EXPECT_EQ(pSecond->GetIrradianceSet(0)->mvIrradiance[0].x, 0.0f);

    for (int i = 0; i < 100 && generator.IsActive(); ++i) generator.Update();
    EXPECT_FALSE(generator.IsActive());
    EXPECT_EQ(generator.GetProgressDone(), generator.GetProgressTotal());
    EXPECT_GT(pFirst->GetIrradianceSet(0)->mvIrradiance[0].x, 0.0f);
    EXPECT_GT(pSecond->GetIrradianceSet(0)->mvIrradiance[0].x, 0.0f);
    EXPECT_EQ(log.CountContaining("ERROR"), 0);
    mpWorld->DestroyLight(pFirst);
    mpWorld->DestroyLight(pSecond);
  }
}

// Draws nothing; notes, for every face it is handed, the world's settings, the camera and the
// view as they stand while the face is drawn.
class cFaceRecordingRenderer : public iRenderer {
 public:
  cFaceRecordingRenderer(cCamera* apCamera, cViewport* apViewport, iRenderable* apLamp)
      : iRenderer("faces", nullptr, nullptr, nullptr), mpCamera(apCamera), mpViewport(apViewport), mpLamp(apLamp) {
    SetupRenderFunctions(&mDevice);
  }
  void RenderObjects() override {
    cWorld* pWorld = GetCurrentWorld();
    mvFaces.push_back({pWorld->GetFogActive(), pWorld->IsDepthOfFieldActive(), pWorld->GetDistanceCullActive(),
                       pWorld->GetEnvParticlesActive(), pWorld->GetSkyBoxActive(), pWorld->GetSkyBoxColor(),
                       mpLamp->IsVisible(), mpCamera->GetPosition(), mpCamera->GetRotationMatrix(),
                       mpCamera->GetFarClipPlane(), mpViewport->GetSize(), mpViewport->GetFrameBuffer()});
  }
  struct tFace {
    bool mbFog, mbDepthOfField, mbDistanceCull, mbEnvParticles, mbSkyBox;
    cColor mSkyColor;
    bool mbLampVisible;
    cVector3f mvCameraPos;
    cMatrixf m_mtxRotation;
    float mfFarClip;
    cVector2l mvSize;
    iFrameBuffer* mpFrameBuffer;
  };
  cRecordingLowLevelGraphics mDevice;
  cCamera* mpCamera;
  cViewport* mpViewport;
  iRenderable* mpLamp;
  std::vector<tFace> mvFaces;
};

// Paints the upper half of every face white, on the real device, over a black face.
class cUpperHalfRenderer : public iRenderer {
 public:
  cUpperHalfRenderer(iLowLevelGraphics* apDevice, cViewport* apViewport)
      : iRenderer("upper half", nullptr, nullptr, nullptr), mpDevice(apDevice), mpViewport(apViewport) {
    SetupRenderFunctions(&mRecorder);
  }
  void RenderObjects() override {
    const cVector2l vSize = mpViewport->GetSize();
    mpDevice->SetCurrentFrameBuffer(mpViewport->GetFrameBuffer(), cVector2l(0, 0), vSize);
    mpDevice->SetScissorActive(false);
    mpDevice->SetClearColor(cColor(0, 0, 0, 1));
    mpDevice->ClearFrameBuffer(eClearFrameBufferFlag_Color);
    // Scissor rectangles count rows from the top of the image.
    mpDevice->SetScissorActive(true);
    mpDevice->SetScissorRect(cVector2l(0, 0), cVector2l(vSize.x, vSize.y / 2));
    mpDevice->SetClearColor(cColor(1, 1, 1, 1));
    mpDevice->ClearFrameBuffer(eClearFrameBufferFlag_Color);
    mpDevice->SetScissorActive(false);
  }

 private:
  cRecordingLowLevelGraphics mRecorder;
  iLowLevelGraphics* mpDevice;
  cViewport* mpViewport;
};

// Six float faces whose first rows (the top of each image) down to the middle are white.
std::vector<std::unique_ptr<cBitmap>> HalfWhiteFaces(int alSize, bool abTop) {
  std::vector<std::unique_ptr<cBitmap>> vFaces;
  for (int f = 0; f < 6; ++f) {
    auto pFace = std::make_unique<cBitmap>();
    pFace->CreateData(cVector3l(alSize, alSize, 1), ePixelFormat_RGBA32);
    auto* pPixels = reinterpret_cast<float*>(pFace->GetData(0, 0)->mpData);
    for (int y = 0; y < alSize; ++y) {
      const float fValue = (y < alSize / 2) == abTop ? 1.0f : 0.0f;
      for (int x = 0; x < alSize; ++x) {
        float* pPixel = pPixels + (static_cast<size_t>(y) * alSize + x) * 4;
        pPixel[0] = pPixel[1] = pPixel[2] = fValue;
        pPixel[3] = 1;
      }
    }
    vFaces.push_back(std::move(pFace));
  }
  return vFaces;
}

// A face is read back with the top of the rendered image as its first row: the probe of a world
// lit from the upper half of every face gets what six such faces project to, not what the lower
// halves would give.
TEST_F(SphericalHarmonicsGeneratorDrawTest, FacesAreReadBackTopRowFirst) {
  cSphericalHarmonicsGenerator generator(mpScene.get(), gpDevice->mpGraphics.get(), 32, 3);
  generator.SetWorld(mpWorld);
  cUpperHalfRenderer renderer(gpDevice->mpDevice.get(), generator.GetViewport());
  generator.GetViewport()->SetRenderer(&renderer);
  cLightBox* pProbe = mpWorld->CreateLightBox("probe", false);
  pProbe->SetUseSphericalHarmonics(true);
  generator.SetBounceNum(1);
  generator.SetQuality(0);
  test::cLogCapture log;
  generator.Start({pProbe}, "Default");
  for (int i = 0; i < 100 && generator.IsActive(); ++i) generator.Update();
  ASSERT_FALSE(generator.IsActive());
  EXPECT_EQ(log.CountContaining("ERROR"), 0);

  tIrradianceCoefficients vReference[2];
  for (int lTop = 0; lTop < 2; ++lTop) {
    const auto vFaces = HalfWhiteFaces(32, lTop == 1);
    std::vector<cBitmap*> vRaw;
    for (const auto& pFace : vFaces) vRaw.push_back(pFace.get());
    const std::vector<cVector3f> vCoeffs = generator.ComputeCoefficients(vRaw);
    ASSERT_EQ(vCoeffs.size(), 9u);
    cLightBox* pReference = mpWorld->CreateLightBox(lTop ? "top" : "bottom", false);
    pReference->SetIrradianceSet(vCoeffs.data(), "Default", true);
    vReference[lTop] = pReference->GetIrradianceSet(0)->mvIrradiance;
  }
  // The two halves must tell apart, or the check below would hold either way.
  float fLargestDifference = 0;
  for (int c = 0; c < 9; ++c)
    fLargestDifference = std::max(fLargestDifference, std::abs(vReference[1][c].x - vReference[0][c].x));
  ASSERT_GT(fLargestDifference, 0.05f);

  ASSERT_EQ(pProbe->GetIrradianceSetNum(), 1);
  const auto& vStored = pProbe->GetIrradianceSet(0)->mvIrradiance;
  for (int c = 0; c < 9; ++c) {
    EXPECT_NEAR(vStored[c].x, vReference[1][c].x, 2e-3f) << c;
    EXPECT_NEAR(vStored[c].z, vReference[1][c].z, 2e-3f) << c;
  }
  generator.GetViewport()->SetRenderer(nullptr);
}

// Each face is drawn from the probe in its own direction into its own buffer, at the face size
// the quality gives, with the world's extras off as the build's settings ask and the hidden
// entities out of sight; afterwards the world is as it was.
TEST_F(SphericalHarmonicsGeneratorDrawTest, EachFaceIsDrawnWithTheBuildsViewAndTheWorldIsPutBackAfter) {
  cSphericalHarmonicsGenerator generator(mpScene.get(), gpDevice->mpGraphics.get(), 128, 3);
  // A square view of a quarter turn; float faces that keep their edges.
  cCamera* pCamera = generator.GetCamera();
  EXPECT_EQ(pCamera->GetFarClipPlane(), 200.0f);
  EXPECT_EQ(pCamera->GetNearClipPlane(), 0.01f);
  EXPECT_EQ(pCamera->GetOrthoViewSize(), cVector2f(4, 4));
  EXPECT_FLOAT_EQ(pCamera->GetFOV(), std::numbers::pi_v<float> / 2);
  EXPECT_EQ(pCamera->GetAspect(), 1.0f);
  for (int i = 0; i < 6; ++i) {
    iTexture* pFace = generator.GetFaceTexture(i);
    ASSERT_NE(pFace, nullptr);
    EXPECT_EQ(pFace->GetName(), "SH Texture");
    EXPECT_EQ(pFace->GetType(), eTextureType_2D);
    EXPECT_EQ(pFace->GetUsage(), eTextureUsage_RenderTarget);
    EXPECT_EQ(pFace->GetPixelFormat(), ePixelFormat_RGBA32);
    EXPECT_FALSE(pFace->GetUseMipMaps());
    EXPECT_EQ(pFace->GetWrapS(), eTextureWrap_ClampToEdge);
    EXPECT_EQ(pFace->GetWrapT(), eTextureWrap_ClampToEdge);
    EXPECT_EQ(pFace->GetWrapR(), eTextureWrap_ClampToEdge);
  }
  generator.SetWorld(mpWorld);
  cRenderSettings* pSettings = generator.GetViewport()->GetRenderSettings();
  EXPECT_FALSE(pSettings->mbUseDelayedOcclusionQueries);
  EXPECT_FALSE(pSettings->mbRenderLensFlares);
  EXPECT_FALSE(pSettings->mbRenderWorldReflection);
  // Rings of 64 GPU data buffers for the many draws of one build.
  EXPECT_EQ(pSettings->mlInstanceBufferRingSize, 64);
  EXPECT_EQ(pSettings->mlSettingsBufferRingSize, 64);
  cLightPoint* pLamp = mpWorld->CreateLightPoint("lamp", "", false);
  ASSERT_NE(pLamp, nullptr);
  pLamp->SetDiffuseColor(cColor(1, 1, 1, 1));
  pLamp->SetRadius(5);
  ASSERT_TRUE(pLamp->IsVisible());
  generator.AddHiddenEntity(pLamp);
  // A light not lit yet answers that it is invisible, but is meant to show once it is lit.
  cLightPoint* pUnlit = mpWorld->CreateLightPoint("unlit", "", false);
  ASSERT_FALSE(pUnlit->IsVisible());
  generator.AddHiddenEntity(pUnlit);
  cFaceRecordingRenderer renderer(generator.GetCamera(), generator.GetViewport(), pLamp);
  generator.GetViewport()->SetRenderer(&renderer);

  mpWorld->SetFogActive(true);
  mpWorld->SetDepthOfFieldActive(true);
  mpWorld->SetDistanceCullActive(true);
  mpWorld->SetEnvParticlesActive(true);
  mpWorld->SetSkyBoxActive(true);
  mpWorld->SetSkyBoxColor(cColor(0.5f, 0.25f, 1, 1));
  generator.SetUseFog(false);
  generator.SetUseDepthOfField(true);
  generator.SetUseSkybox(false);
  generator.SetMaxDistance(37);
  generator.SetBounceNum(1);

  cLightBox* pProbe = mpWorld->CreateLightBox("probe", false);
  pProbe->SetUseSphericalHarmonics(true);
  pProbe->SetPosition(cVector3f(2, 1, -3));
  generator.Start({pProbe}, "Default");
  for (int i = 0; i < 100 && generator.IsActive(); ++i) generator.Update();
  EXPECT_FALSE(generator.IsActive());

  const float kPi = std::numbers::pi_v<float>;
  const cMatrixf vRotations[6] = {
      cMath::MatrixRotateY(3 * kPi / 2),
      cMath::MatrixRotateY(kPi / 2),
      cMath::MatrixMul(cMath::MatrixRotateZ(kPi), cMath::MatrixRotateX(3 * kPi / 2)),
      cMath::MatrixMul(cMath::MatrixRotateZ(kPi), cMath::MatrixRotateX(kPi / 2)),
      cMath::MatrixRotateY(kPi),
      cMath::MatrixRotateY(0),
  };
  ASSERT_EQ(renderer.mvFaces.size(), 6u);
  std::set<iFrameBuffer*> vBuffers;
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    const cFaceRecordingRenderer::tFace& face = renderer.mvFaces[static_cast<size_t>(k)];
    EXPECT_FALSE(face.mbFog);  // on in the world, off for the build
    EXPECT_TRUE(face.mbDepthOfField);
    EXPECT_FALSE(face.mbDistanceCull);
    EXPECT_FALSE(face.mbEnvParticles);
    EXPECT_FALSE(face.mbSkyBox);
    EXPECT_EQ(face.mSkyColor, cColor(0, 0, 0, 0));
    EXPECT_FALSE(face.mbLampVisible);
    EXPECT_EQ(face.mvCameraPos, cVector3f(2, 1, -3));
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(face.m_mtxRotation.m[r][c], vRotations[k].m[r][c], 1e-6f) << r << c;
    EXPECT_EQ(face.mfFarClip, 37.0f);
    EXPECT_EQ(face.mvSize, cVector2l(64, 64));  // 128 >> quality 1
    EXPECT_NE(face.mpFrameBuffer, nullptr);
    vBuffers.insert(face.mpFrameBuffer);
  }
  EXPECT_EQ(vBuffers.size(), 6u);

  EXPECT_TRUE(mpWorld->GetFogActive());
  EXPECT_TRUE(mpWorld->IsDepthOfFieldActive());
  EXPECT_TRUE(mpWorld->GetDistanceCullActive());
  EXPECT_TRUE(mpWorld->GetEnvParticlesActive());
  EXPECT_TRUE(mpWorld->GetSkyBoxActive());
  EXPECT_EQ(mpWorld->GetSkyBoxColor(), cColor(0.5f, 0.25f, 1, 1));
  EXPECT_TRUE(pLamp->IsVisible());
  EXPECT_TRUE(pUnlit->GetVisibleVar());
  pUnlit->SetDiffuseColor(cColor(1, 1, 1, 1));
  pUnlit->SetRadius(5);
  EXPECT_TRUE(pUnlit->IsVisible());
  generator.GetViewport()->SetRenderer(nullptr);
}

// The probe's faces are drawn with tiles of their own: the generator marks the terrain's tiles
// stale and empties the deferred renderer's tile slots around each face, so the view drawn
// next draws its tiles again.
TEST_F(SphericalHarmonicsGeneratorDrawTest, EveryFaceStartsAndLeavesTheTerrainTilesEmpty) {
  auto* pMain = static_cast<cRendererDeferred*>(gpDevice->mpGraphics->GetRenderer(eRenderer_Main));
  ASSERT_NE(pMain, nullptr);
  cTerrain* pTerrain = test::MakeFlatTerrain(mpWorld, gpDevice->mpGraphics.get());
  ASSERT_NE(pTerrain, nullptr);

  // A view from 100 m above fills the renderer's tiles.
  cFrustum frustum;
  test::LookStraightDown(frustum, cVector3f(0, 100, 0), 200, 1, 1);
  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  cRenderTarget target;
  target.mvSize = cVector2l(64, 64);
  iRenderer::IncRenderFrameCount();
  pMain->Render(0.02f, &frustum, mpWorld, &settings, &target, false, nullptr);
  ASSERT_NE(pMain->GetTerrainTextureCaches(), nullptr);
  auto usedSlots = [&] {
    int lUsed = 0;
    for (const auto& pCache : pMain->GetTerrainTextureCaches()->GetCaches())
      for (const auto& pSlot : pCache->mvSlots)
        if (pSlot->mlKey != -1 || pSlot->mlLastUsedFrame != -1) ++lUsed;
    return lUsed;
  };
  ASSERT_EQ(usedSlots(), 16);
  ASSERT_FALSE(pTerrain->GetTextureRoot()->mbDirty);

  // The probe's faces leave the terrain out, which would only draw tiles for them.
  mpWorld->SetTerrainActive(false);
  cSphericalHarmonicsGenerator generator(mpScene.get(), gpDevice->mpGraphics.get(), 32, 3);
  generator.SetWorld(mpWorld);
  ASSERT_EQ(generator.GetViewport()->GetRenderer(), pMain);
  cLightBox* pProbe = mpWorld->CreateLightBox("probe", false);
  pProbe->SetUseSphericalHarmonics(true);
  generator.SetBounceNum(1);
  generator.Start({pProbe}, "Default");
  for (int i = 0; i < 100 && generator.IsActive(); ++i) generator.Update();
  EXPECT_FALSE(generator.IsActive());
  EXPECT_EQ(usedSlots(), 0);
  EXPECT_TRUE(pTerrain->GetTextureRoot()->mbDirty);
}

}  // namespace
}  // namespace vyke
