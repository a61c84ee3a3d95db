// The GUI texture cache on the real device: GUI sets placed in the world are drawn into cells of
// the shared cache texture (here: each cell cleared to its set's colour, the least GUI set queues
// nothing more) and a cell is reused, not redrawn, while nothing takes it; at wide render sizes
// the cells grow, and every entity's quad still shows its own cell. Pixels are read back.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/sdl/LowLevelResourcesSDL.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GuiSetEntity.h"
#include "engine/scene/World.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/engine/backends/gl/TextureFloats.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RendererTestDevice.h"
#include "tests/support/SixtyDegreeView.h"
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
  using cRendererDeferred::mpSpatialGuiFrameBuffer;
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
    test::SetUpSixtyDegreeView(mFrustum);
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
  // Both off-screen GUI targets are written without sRGB conversion.
  EXPECT_TRUE(mpRenderer->mpSpatialGuiCacheFrameBuffer->GetFrameBufferValue());
  ASSERT_NE(mpRenderer->mpSpatialGuiFrameBuffer, nullptr);
  EXPECT_TRUE(mpRenderer->mpSpatialGuiFrameBuffer->GetFrameBufferValue());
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

// At a render width of 1600 the scale is 2: a 1024 x 1024 cache of 256-pixel cells. Five GUI sets
// in a row take cells 0 to 4 (cell 4 starts the second row), and the translucent pass draws each
// entity's quad from its own cell: its centre shows its set's colour. A sixth, near and always
// large, does not fit a cell and is drawn into the corner of the direct texture instead.
TEST_F(SpatialGuiDrawTest, WideRenderSizesSampleEachEntitysOwnCell) {
  constexpr int lWide = 1600;
  cLowLevelGraphicsSDL* pDevice = gpDevice->mpDevice.get();
  pDevice->SetScreenSize(cVector2l(lWide, kHeight));
  auto* pRenderer = static_cast<cRendererDeferred*>(gpDevice->mpGraphics->GetRenderer(eRenderer_Main));
  ASSERT_NE(pRenderer, nullptr);

  const std::vector<unsigned char> vWhite(4 * 4 * 4, 255);
  std::unique_ptr<iTexture> pWhite(pDevice->CreateTexture("white", eTextureType_2D, eTextureUsage_Normal));
  ASSERT_TRUE(pWhite->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vWhite.data()));
  iMaterialType* pType = gpDevice->mpGraphics->GetMaterialType("translucent");
  ASSERT_NE(pType, nullptr);
  cMaterial material("gui.mat", u"", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), pType);
  material.SetAutoDestroyTextures(false);
  cResourceVarsObject vars;
  pType->LoadVariables(&material, &vars);
  material.SetTexture(eMaterialTexture_Diffuse, pWhite.get());
  material.SetBlendMode(eMaterialBlendMode_Add);
  material.Compile();

  const cColor vColors[6] = {cColor(1, 0, 0, 1), cColor(0, 1, 0, 1), cColor(0, 0, 1, 1),
                             cColor(1, 1, 0, 1), cColor(1, 0, 1, 1), cColor(0, 1, 1, 1)};
  std::vector<std::unique_ptr<test::cTestGuiSource>> vSources;
  std::vector<std::unique_ptr<cGuiSetEntity>> vEntities;
  iRenderableContainer* pContainer = mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic);
  for (int i = 0; i < 6; ++i) {
    const bool bDirect = i == 5;
    // The near one: 2 units at distance 2 is about 52 of the 60 rows seen at scale 2, or 208 units
    // of a 256-unit set; (208 - 16) x 2 is no less than the cell.
    const cVector2f vVirtual = bDirect ? cVector2f(256, 256) : cVector2f(1024, 1024);
    vSources.push_back(std::make_unique<test::cTestGuiSource>(vVirtual, vColors[i], "Set"));
    vEntities.push_back(std::make_unique<cGuiSetEntity>("gui", nullptr, nullptr, gpDevice->mpGraphics.get()));
    cGuiSetEntity* pEntity = vEntities.back().get();
    pEntity->SetRenderSource(vSources.back().get());
    pEntity->SetMaterial(&material);
    pEntity->SetCacheDelay(0);
    pEntity->SetRangeFactor(bDirect ? -1 : 10);  // always large, or small enough for a cell
    pEntity->SetPosition(bDirect ? cVector3f(8, 0, -2) : cVector3f(-6.0f + 3.0f * static_cast<float>(i), 0, -6));
    pContainer->Add(pEntity);
  }
  const float fAspect = static_cast<float>(lWide) / kHeight;
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum, fAspect);
  cRenderTarget target;
  target.mvSize = cVector2l(lWide, kHeight);
  cRenderSettings settings;
  settings.mClearColor = cColor(0, 0, 0, 0);
  iRenderer::IncRenderFrameCount();
  pRenderer->Render(0.02f, &frustum, mpWorld.get(), &settings, &target, false, nullptr);
  pDevice->FlushRendering();

  EXPECT_EQ(cRendererDeferred::mlSpatialGuiScale, 2);
  EXPECT_EQ(cRendererDeferred::mlSpatialGuiCacheSize, 1024);
  EXPECT_EQ(cRendererDeferred::mlSpatialGuiCellSize, 256);
  iTexture* pAccum = pRenderer->GetOutputTexture();
  ASSERT_NE(pAccum, nullptr);
  ASSERT_EQ(pAccum->GetWidth(), lWide);
  const std::vector<float> vPixels = test::ReadTextureFloats(pAccum);
  for (int i = 0; i < 6; ++i) {
    cGuiSetEntity* pEntity = vEntities[static_cast<size_t>(i)].get();
    EXPECT_EQ(pEntity->GetCacheSlot(), i < 5 ? i : -1);
    EXPECT_EQ(pEntity->GetDrawnByCache(), i < 5);
    const cVector3f vNdc = cMath::MatrixMulDivideW(frustum.GetViewProjectionMatrix(), pEntity->GetWorldPosition());
    const int lX = static_cast<int>((vNdc.x * 0.5f + 0.5f) * lWide);
    const int lY = static_cast<int>((vNdc.y * 0.5f + 0.5f) * kHeight);
    const float* p = &vPixels[(static_cast<size_t>(lY) * lWide + lX) * 4];
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(p[k], (k == 0 ? vColors[i].r : k == 1 ? vColors[i].g : vColors[i].b), 0.02f)
          << "entity " << i << " channel " << k;
  }

  for (auto& pEntity : vEntities) pContainer->Remove(pEntity.get());
  vEntities.clear();
  pDevice->SetScreenSize(cVector2l(kWidth, kHeight));
}

// With frame logging on, each drawing of a GUI into its texture names the GUI set; a cell kept
// without a redraw logs nothing, and without frame logging nothing is logged at all.
TEST_F(SpatialGuiDrawTest, FrameLoggingNamesEachGuiDrawnIntoItsTexture) {
  test::cTestGuiSource red(cVector2f(1024, 512), cColor(1, 0, 0, 1), "Red");
  NewEntity(&red);
  const char* kRedLine = "GuiSet: 'Red'";
  {
    test::cLogCapture log;
    RenderFrame();
    EXPECT_EQ(log.CountContaining("Generating spatial gui texture"), 0);
  }
  test::cTestGuiSource green(cVector2f(512, 512), cColor(0, 1, 0, 1), "Green");
  NewEntity(&green);
  mSettings.mbLog = true;
  test::cLogCapture log;
  RenderFrame();
  EXPECT_EQ(log.Count("  Generating spatial gui texture for GuiSet: 'Green'\n"), 1);
  EXPECT_EQ(log.CountContaining(kRedLine), 0);  // red keeps its cell
  EXPECT_EQ(green.mlTextureRenders, 1);
  mSettings.mbLog = false;
}

}  // namespace
}  // namespace vyke
