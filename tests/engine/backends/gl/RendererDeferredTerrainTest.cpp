// The deferred renderer's terrain work on the real device: a frame chooses the terrain's
// patches, queues the texture tiles they miss in the caches, and batches the patches into
// instanced draw records with their instance entries.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RendererTestDevice.h"

namespace vyke {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr float kFov = 1.0471976f;  // 60 degrees

class RendererDeferredTerrainTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpDevice = new test::cRendererTestDevice(kWidth, kHeight, "deferred terrain test"); }
  static void TearDownTestSuite() {
    delete gpDevice;
    gpDevice = nullptr;
  }
  void SetUp() override {
    mpMain = static_cast<cRendererDeferred*>(gpDevice->mpGraphics->GetRenderer(eRenderer_Main));
    ASSERT_NE(mpMain, nullptr);
    mpWorld = std::make_unique<cWorld>("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // 256 texels of 1 m, patches of 64: grid 4, root level 2; 10 m high.
    mpTerrain = mpWorld->CreateTerrain(64, 64);
    ASSERT_NE(mpTerrain, nullptr);
    mpTerrain->mpHeightMap = gpDevice->mpGraphics->CreateHeightMap();
    mpTerrain->mpHeightMap->SetSize(cVector2l(256, 256));
    mpTerrain->mpHeightMap->Fill(0.5f);
    ASSERT_TRUE(mpTerrain->SetHeightMap(mpTerrain->mpHeightMap, true));
    mpTerrain->SetMaxHeight(10);
    mpWorld->SetTerrainActive(true);
    mTarget.mvSize = cVector2l(kWidth, kHeight);
    // 100 m above the centre, looking straight down.
    const cVector3f vEye(0, 100, 0);
    const cMatrixf mtxWorld = cMath::MatrixMul(cMath::MatrixTranslate(vEye), cMath::MatrixRotateX(-kPi / 2));
    const float fAspect = static_cast<float>(kWidth) / kHeight;
    mFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 200, kFov, fAspect, false),
                                  cMath::MatrixInverse(mtxWorld), 200, 0.1f, kFov, fAspect, vEye);
  }
  void TearDown() override { mpWorld.reset(); }
  void RenderFrame(cRenderSettings& aSettings) {
    iRenderer::IncRenderFrameCount();
    aSettings.mClearColor = cColor(0, 0, 0, 0);
    mpMain->Render(0.02f, &mFrustum, mpWorld.get(), &aSettings, &mTarget, false, nullptr);
    gpDevice->mpDevice->FlushRendering();
  }

  static constexpr float kPi = 3.14159265f;
  static inline test::cRendererTestDevice* gpDevice = nullptr;
  cRendererDeferred* mpMain = nullptr;
  std::unique_ptr<cWorld> mpWorld;
  cTerrain* mpTerrain = nullptr;
  cFrustum mFrustum;
  cRenderTarget mTarget;
};

TEST_F(RendererDeferredTerrainTest, AFrameQueuesTheMissingTilesAndBatchesThePatches) {
  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  {
    test::cLogCapture log;
    RenderFrame(settings);
    EXPECT_EQ(log.CountContaining("ERROR"), 0);
    EXPECT_EQ(log.CountContaining("WARNING"), 0);
  }
  // 90 m from the root's top is inside the root's distance (136) and beyond the quarters' (46):
  // the four level-1 quarters, each with its own texture node, none stitched.
  ASSERT_EQ(mpTerrain->GetVisiblePatchNum(), 4);
  ASSERT_NE(mpMain->GetTerrainTextureCaches(), nullptr);
  EXPECT_TRUE(mpMain->GetTerrainTextureCaches()->IsInitialized());
  EXPECT_EQ(mpMain->GetPendingTerrainTiles().size(), 16u);
  // Level 1 of 2048: diffuse 1024, normal 512, specular 256, detail 128.
  EXPECT_EQ(mpTerrain->GetVisiblePatch(0)->mvCacheSizes[0], cVector2l(1024, 1024));
  EXPECT_EQ(mpTerrain->GetVisiblePatch(0)->mvCacheSizes[3], cVector2l(128, 128));

  ASSERT_EQ(mpMain->GetTerrainDrawRecords().size(), 1u);
  EXPECT_TRUE(mpMain->GetTerrainFoggedDrawRecords().empty());
  const cTerrainDrawRecord& record = mpMain->GetTerrainDrawRecords()[0];
  EXPECT_EQ(record.mlInstanceNum, 4);
  EXPECT_EQ(record.mIndexRange.mlIndexCount, 64 * 64 * 6);
  EXPECT_EQ(record.mlUniformSize, kTerrainUniformBlockSize);
  EXPECT_NE(record.mpUniformBuffer, nullptr);
  // The first patch's entries: texture offset and scale, then position and size.
  const float* pEntry = mpMain->GetInstanceData() + static_cast<size_t>(record.mlFirstEntry) * 4;
  const cTerrainPatch* pFirst = mpTerrain->GetVisiblePatch(0);
  EXPECT_EQ(pEntry[2], 0.5f);
  EXPECT_EQ(pEntry[4], pFirst->mvPositionAndSize.x);
  EXPECT_EQ(pEntry[7], 128.0f);

  // The next frame finds every tile in the cache.
  RenderFrame(settings);
  EXPECT_TRUE(mpMain->GetPendingTerrainTiles().empty());
  EXPECT_EQ(mpMain->GetTerrainDrawRecords().size(), 1u);

  // An inactive terrain is left alone.
  mpWorld->SetTerrainActive(false);
  RenderFrame(settings);
  EXPECT_TRUE(mpMain->GetTerrainDrawRecords().empty());
  EXPECT_TRUE(mpMain->GetPendingTerrainTiles().empty());
}

}  // namespace
}  // namespace vyke
