// The spherical-harmonics generator on the real device: a probe's six faces are rendered into
// float frame buffers, read back, projected on the worker threads and stored on the box light.
// The view around the probe is a uniformly lit white (the simple renderer's clear colour), so
// its irradiance is the constant term alone.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/SphericalHarmonicsGenerator.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Camera.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/TerrainQuadTreeNode.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/engine/backends/gl/TopDownTerrainView.h"
#include "tests/support/LogCapture.h"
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
