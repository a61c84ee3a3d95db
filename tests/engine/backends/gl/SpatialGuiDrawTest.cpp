// The GUI texture cache on the real device: GUI sets placed in the world are drawn into cells of
// the shared cache texture (here: each cell cleared to its set's colour, the least GUI set queues
// nothing more) and a cell is reused, not redrawn, while nothing takes it. Pixels are read back.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/sdl/LowLevelResourcesSDL.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/SubMesh.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GuiSetEntity.h"
#include "engine/scene/World.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RendererTestDevice.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestGuiSource.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

class cGuiDevice : public test::cRendererTestDevice {
 public:
  cGuiDevice() : cRendererTestDevice(kWidth, kHeight, "gui cache test") {}
};

// The deferred renderer with only the cache's frame steps, for the entities the test gives it.
class cGuiCacheRenderer : public cRendererDeferred {
 public:
  cGuiCacheRenderer(cGraphics* apGraphics, cResources* apResources)
      : cRendererDeferred(apGraphics, apResources, nullptr) {
    mvTargetSize = cVector2l(kWidth, kHeight);
    CreateSpatialGuiTargets();
  }
  ~cGuiCacheRenderer() override { DestroyRenderTargets(); }
  void SetupRenderList() override { SetupRenderListForFrame(); }
  void CopyToFrameBuffer() override {}
  void RenderObjects() override {
    for (cGuiSetEntity* pEntity : mvEntities) mpCurrentRenderList->mvGuiSets.push_back(pEntity);
    UpdateSpatialGuiEntities();
    for (cGuiSetEntity* pEntity : mvEntities)
      if (pEntity->GetImageRefreshed()) RenderSpatialGuiTexture(pEntity, true);
  }
  using cRendererDeferred::mpSpatialGuiCacheFrameBuffer;
  std::vector<cGuiSetEntity*> mvEntities;
};

class SpatialGuiDrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpDevice = new cGuiDevice(); }
  static void TearDownTestSuite() {
    delete gpDevice;
    gpDevice = nullptr;
  }
  void SetUp() override {
    mpRenderer = std::make_unique<cGuiCacheRenderer>(gpDevice->mpGraphics.get(), gpDevice->mpResources.get());
    mpWorld = std::make_unique<cWorld>("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, cMath::ToRad(60), 1, false),
                                  cMatrixf_Identity, 100, 0.1f, cMath::ToRad(60), 1, cVector3f(0, 0, 0));
    mTarget.mvSize = cVector2l(kWidth, kHeight);
  }
  cGuiSetEntity* NewEntity(test::cTestGuiSource* apSource) {
    mvEntities.push_back(std::make_unique<cGuiSetEntity>("gui", nullptr, nullptr, nullptr));
    cGuiSetEntity* pEntity = mvEntities.back().get();
    pEntity->SetRenderSource(apSource);
    pEntity->SetPosition(cVector3f(0, 0, -90));
    pEntity->SetCacheDelay(0);
    mpRenderer->mvEntities.push_back(pEntity);
    return pEntity;
  }
  void RenderFrame() {
    iRenderer::IncRenderFrameCount();
    mpRenderer->Render(0.02f, &mFrustum, mpWorld.get(), &mSettings, &mTarget, false, nullptr);
    gpDevice->mpDevice->FlushRendering();
  }
  // A pixel of the cache in its top-left based coordinates.
  std::vector<int> CachePixel(int alX, int alY) {
    gpDevice->mpDevice->SetCurrentFrameBuffer(mpRenderer->mpSpatialGuiCacheFrameBuffer);
    unsigned char v[4] = {0, 0, 0, 0};
    glReadPixels(alX, cRendererDeferred::mlSpatialGuiCacheSize - 1 - alY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
    gpDevice->mpDevice->SetCurrentFrameBuffer(nullptr);
    return {v[0], v[1], v[2]};
  }

  static inline cGuiDevice* gpDevice = nullptr;
  std::unique_ptr<cGuiCacheRenderer> mpRenderer;
  std::unique_ptr<cWorld> mpWorld;
  std::vector<std::unique_ptr<cGuiSetEntity>> mvEntities;
  cFrustum mFrustum;
  cRenderTarget mTarget;
  cRenderSettings mSettings;
};

TEST_F(SpatialGuiDrawTest, EachGuiFillsItsCellAndKeepsItUntilTheCellIsTaken) {
  ASSERT_NE(mpRenderer->mpSpatialGuiCacheFrameBuffer, nullptr);
  ASSERT_EQ(cRendererDeferred::mlSpatialGuiCellSize, 128);
  // A 1024 x 512 GUI set in red: its cell 0 region is (0, 0) to (128, 128), cleared to red.
  test::cTestGuiSource red(cVector2f(1024, 512), cColor(1, 0, 0, 1), "Red");
  cGuiSetEntity* pRed = NewEntity(&red);
  RenderFrame();
  ASSERT_EQ(pRed->GetCacheSlot(), 0);
  EXPECT_EQ(CachePixel(64, 64), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(CachePixel(127, 127), (std::vector<int>{255, 0, 0}));
  // The first draw clears the rest of the cache to opaque black.
  EXPECT_EQ(CachePixel(200, 64), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(red.mlTextureRenders, 1);
  // The GUI draws from the cell's corner plus the border of 8, at most c x virtual / 1024 + 1.
  EXPECT_FLOAT_EQ(red.mvPixelPos.x, 8);
  EXPECT_FLOAT_EQ(red.mvPixelSize.x, 128);
  EXPECT_FLOAT_EQ(red.mvPixelSize.y, 65);
  EXPECT_FLOAT_EQ(red.mfScale, 1);
  EXPECT_FALSE(red.mbToTexture);

  // A green set joins: it takes cell 1 (128 to 256 on x); red's cell is kept without a redraw.
  test::cTestGuiSource green(cVector2f(512, 512), cColor(0, 1, 0, 1), "Green");
  cGuiSetEntity* pGreen = NewEntity(&green);
  RenderFrame();
  RenderFrame();
  EXPECT_EQ(pGreen->GetCacheSlot(), 1);
  EXPECT_EQ(CachePixel(200, 64), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(CachePixel(64, 64), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(red.mlTextureRenders, 1);
  EXPECT_EQ(green.mlTextureRenders, 1);
  EXPECT_TRUE(pRed->GetDrawnByCache());
}

}  // namespace
}  // namespace vyke
