// The deferred renderer's terrain work on the real device: a frame chooses the terrain's
// patches, queues the texture tiles they miss in the caches, and batches the patches into
// instanced draw records with their instance entries; the tiles are drawn, compressed to DXT5
// on the GPU and stored in the texture array, read back here through a decoder of our own.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/backends/gl/SDLTexture.h"
#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/scene/TerrainBlendLayer.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/ShadowMapJob.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/TerrainDecal.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/engine/backends/gl/TextureFloats.h"
#include "tests/engine/backends/gl/TopDownTerrainView.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RendererTestDevice.h"
#include "tests/support/TestRenderable.h"

namespace vyke {
namespace {

using tRgba = std::array<float, 4>;

// Decodes DXT5 blocks (alpha block, then the always four-colour block) into RGBA in 0..1, row
// by row over a alBlocksX × alBlocksY area.
std::vector<tRgba> DecodeDxt5(const std::vector<uint8_t>& avBlocks, int alBlocksX, int alBlocksY) {
  const int lWidth = alBlocksX * 4;
  std::vector<tRgba> vPixels(static_cast<size_t>(lWidth * alBlocksY * 4));
  for (int by = 0; by < alBlocksY; ++by)
    for (int bx = 0; bx < alBlocksX; ++bx) {
      const uint8_t* p = avBlocks.data() + static_cast<size_t>(by * alBlocksX + bx) * 16;
      float vAlpha[8];
      vAlpha[0] = p[0] / 255.0f;
      vAlpha[1] = p[1] / 255.0f;
      for (int k = 2; k < 8; ++k)
        vAlpha[k] = p[0] > p[1] ? ((8 - k) * vAlpha[0] + (k - 1) * vAlpha[1]) / 7
                    : k < 6    ? ((6 - k) * vAlpha[0] + (k - 1) * vAlpha[1]) / 5
                               : (k == 6 ? 0.0f : 1.0f);
      uint64_t lAlphaBits = 0;
      for (int k = 0; k < 6; ++k) lAlphaBits |= static_cast<uint64_t>(p[2 + k]) << (8 * k);
      auto unpack565 = [](int c) {
        return tRgba{((c >> 11) & 31) / 31.0f, ((c >> 5) & 63) / 63.0f, (c & 31) / 31.0f, 0};
      };
      const tRgba c0 = unpack565(p[8] | (p[9] << 8));
      const tRgba c1 = unpack565(p[10] | (p[11] << 8));
      tRgba vColors[4] = {c0, c1, {}, {}};
      for (int c = 0; c < 3; ++c) {
        vColors[2][c] = (2 * c0[c] + c1[c]) / 3;
        vColors[3][c] = (c0[c] + 2 * c1[c]) / 3;
      }
      const uint32_t lColorBits = p[12] | (p[13] << 8) | (p[14] << 16) | (static_cast<uint32_t>(p[15]) << 24);
      for (int i = 0; i < 16; ++i) {
        tRgba vPixel = vColors[(lColorBits >> (2 * i)) & 3];
        vPixel[3] = vAlpha[(lAlphaBits >> (3 * i)) & 7];
        vPixels[static_cast<size_t>((by * 4 + i / 4) * lWidth + bx * 4 + i % 4)] = vPixel;
      }
    }
  return vPixels;
}

// The blocks of a alSize × alSize tile of the DXT5 texture array at (x, y, layer), decoded.
std::vector<tRgba> ReadArrayTile(iTexture* apArray, const cVector3l& avPos, int alSize) {
  std::vector<uint8_t> vBlocks(static_cast<size_t>(alSize * alSize));
  glGetCompressedTextureSubImage(static_cast<cSDLTexture*>(apArray)->GetCurrentHandle(), 0, avPos.x, avPos.y,
                                 avPos.z, alSize, alSize, 1, static_cast<GLsizei>(vBlocks.size()), vBlocks.data());
  return DecodeDxt5(vBlocks, alSize / 4, alSize / 4);
}

// Gives the test the renderer's tile compression of one slot.
struct cTileCompressionAccess : cRendererDeferred {
  static void Compress(cRendererDeferred* apRenderer, cTerrainTextureCacheSlot* apSlot, int alKind) {
    void (cRendererDeferred::*pCompress)(cTerrainTextureCacheSlot*, int) = &cTileCompressionAccess::CompressTerrainCacheTile;
    (apRenderer->*pCompress)(apSlot, alKind);
  }
};

// Gives the test the renderer's tile choice, queueing or drawing at once.
struct cTileChoiceAccess : cRendererDeferred {
  static void Generate(cRendererDeferred* apRenderer, bool abDrawNow) {
    (apRenderer->*(&cTileChoiceAccess::GenerateTerrainTextures))(abDrawNow);
  }
};

// Gives the test the renderer's terrain programs and its camera batching.
struct cTerrainProgramAccess : cRendererDeferred {
  static void BuildBatches(cRendererDeferred* apRenderer) {
    (apRenderer->*(&cTerrainProgramAccess::BuildTerrainDrawBatches))();
  }
  static std::unique_ptr<ProgramComboManager>& Manager(cRendererDeferred* apRenderer) {
    return apRenderer->*(&cTerrainProgramAccess::mpTerrainProgramManager);
  }
  static const std::array<iGpuProgram*, 4>& DepthPrograms(cRendererDeferred* apRenderer) {
    return apRenderer->*(&cTerrainProgramAccess::mvTerrainDepthPrograms);
  }
  static bool Tessellation(cRendererDeferred* apRenderer) {
    return apRenderer->*(&cTerrainProgramAccess::mbTerrainTessellationSupported);
  }
  static iFrameBuffer* GBuffer(cRendererDeferred* apRenderer) {
    return (apRenderer->*(&cTerrainProgramAccess::mpFrameBufferGBuffer))[0];
  }
  static int ShadowBatch(cRendererDeferred* apRenderer, cFrustum* apLightFrustum) {
    return (apRenderer->*(&cTerrainProgramAccess::BuildTerrainShadowBatch))(apLightFrustum);
  }
  static void ForgetFailures(cRendererDeferred* apRenderer) {
    (apRenderer->*(&cTerrainProgramAccess::mvTerrainFailedPrograms)).clear();
  }
};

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
    mpTerrain = test::MakeFlatTerrain(mpWorld.get(), gpDevice->mpGraphics.get());
    ASSERT_NE(mpTerrain, nullptr);
    mTarget.mvSize = cVector2l(kWidth, kHeight);
    // 100 m above the centre, looking straight down.
    test::LookStraightDown(mFrustum, cVector3f(0, 100, 0), 200, kFov, static_cast<float>(kWidth) / kHeight);
  }
  void TearDown() override { mpWorld.reset(); }
  // A 4 × 4 texture of one colour.
  static std::unique_ptr<iTexture> OneColourTexture(const char* asName, const std::array<uint8_t, 4>& avColor) {
    std::vector<uint8_t> vTexels;
    for (int i = 0; i < 16; ++i) vTexels.insert(vTexels.end(), avColor.begin(), avColor.end());
    std::unique_ptr<iTexture> pTexture(gpDevice->mpDevice->CreateTexture(asName, eTextureType_2D, eTextureUsage_Normal));
    EXPECT_TRUE(pTexture->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vTexels.data()));
    return pTexture;
  }
  static std::unique_ptr<cMaterial> Material(const char* asName, iTexture* apDiffuse) {
    auto pMaterial = std::make_unique<cMaterial>(asName, u"", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(),
                                                 gpDevice->mpGraphics->GetMaterialType("soliddiffuse"));
    pMaterial->SetAutoDestroyTextures(false);
    pMaterial->SetTexture(eMaterialTexture_Diffuse, apDiffuse);
    return pMaterial;
  }
  // The base material under one blend layer of zero weight.
  void UseBaseMaterial(cMaterial* apMaterial) {
    mpWeights = OneColourTexture("weights", {0, 0, 0, 0});
    mpTerrain->mpBaseMaterial = apMaterial;
    mpLayer = mpTerrain->CreateBlendLayer();
    mpLayer->mpWeightTexture = mpWeights.get();
  }
  void DropBaseMaterial() {
    mpTerrain->mpBaseMaterial = nullptr;
    mpLayer->mpWeightTexture = nullptr;
    mpTerrain->DestroyBlendLayer(mpLayer);
    mpLayer = nullptr;
  }
  template <class T>
  static std::vector<T> ReadTexture(iTexture* apTexture, GLenum aType) {
    const cVector3l vSize = apTexture->GetSize();
    std::vector<T> vPixels(static_cast<size_t>(vSize.x * vSize.y * 4));
    glBindTexture(GL_TEXTURE_2D, static_cast<cSDLTexture*>(apTexture)->GetCurrentHandle());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, aType, vPixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return vPixels;
  }
  // The first of the four channels of the pixel where the world point is drawn, in a target
  // alStride pixels wide.
  size_t PixelIndex(const cVector3f& avWorld, int alStride) const {
    const cVector3f vNdc = cMath::MatrixMulDivideW(mFrustum.GetViewProjectionMatrix(), avWorld);
    const int lX = std::clamp(static_cast<int>((vNdc.x * 0.5f + 0.5f) * kWidth), 0, kWidth - 1);
    const int lY = std::clamp(static_cast<int>((vNdc.y * 0.5f + 0.5f) * kHeight), 0, kHeight - 1);
    return static_cast<size_t>(lY * alStride + lX) * 4;
  }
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
  std::unique_ptr<iTexture> mpWeights;
  cTerrainBlendLayer* mpLayer = nullptr;
};

TEST_F(RendererDeferredTerrainTest, AFrameQueuesTheMissingTilesAndBatchesThePatches) {
  // The renderer's terrain programs (tile decals, compression) were made without a complaint.
  for (const std::string& sLine : gpDevice->mvInitLog)
    if (sLine.find("ERROR") != std::string::npos) {
      EXPECT_TRUE(sLine.find("shader") == std::string::npos && sLine.find("program") == std::string::npos) << sLine;
    }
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

// With frame logging on, the tile choice and the G-buffer pass each write the pass header with
// their name once a frame; an inactive terrain writes neither.
TEST_F(RendererDeferredTerrainTest, TheFrameLogNamesTheTerrainPasses) {
  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  settings.mbLog = true;
  const std::string sTiles = "----------\n -- Start Rendering TerrainTextures:\n----------\n";
  const std::string sGBuffer = "----------\n -- Start Rendering TerrainGBuffer_TextureBuffer:\n----------\n";
  {
    test::cLogCapture log;
    RenderFrame(settings);
    EXPECT_EQ(log.Count(sTiles), 1);
    EXPECT_EQ(log.Count(sGBuffer), 1);
    EXPECT_EQ(log.Count("TerrainGBuffer_TextureBuffer\n"), 0) << "the bare name is no header";
  }
  mpWorld->SetTerrainActive(false);
  test::cLogCapture log;
  RenderFrame(settings);
  EXPECT_EQ(log.CountContaining("TerrainTextures"), 0);
  EXPECT_EQ(log.CountContaining("TerrainGBuffer"), 0);
}

// With no blend layer every tile is its kind's flat colour: white diffuse, the flat normal (whose
// x the normal-map compression also keeps in alpha), black specular and detail amounts. 5:6:5
// endpoints hold 0.5 as 16/31 and 32/63.
TEST_F(RendererDeferredTerrainTest, TilesWithoutBlendLayersHoldTheirKindsFlatColour) {
  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  {
    test::cLogCapture log;
    RenderFrame(settings);
    EXPECT_EQ(log.CountContaining("ERROR"), 0);
  }
  cTerrainTextureCaches* pCaches = mpMain->GetTerrainTextureCaches();
  ASSERT_NE(pCaches, nullptr);
  ASSERT_TRUE(pCaches->GetTextureArrayMode());
  ASSERT_EQ(mpMain->GetPendingTerrainTiles().size(), 16u);
  const struct {
    int mlKind;
    tRgba mvColor;
    bool mbAlpha;
  } kCases[] = {{0, {1, 1, 1, 0}, false},
                {1, {16 / 31.0f, 32 / 63.0f, 1, 128 / 255.0f}, true},
                {2, {0, 0, 0, 0}, true},
                {3, {0, 0, 0, 0}, true}};
  for (int lPatch = 0; lPatch < mpTerrain->GetVisiblePatchNum(); ++lPatch) {
    const cTerrainPatch* pPatch = mpTerrain->GetVisiblePatch(lPatch);
    for (const auto& test : kCases) {
      const int lSize = pPatch->mvCacheSizes[test.mlKind].x;
      ASSERT_GE(lSize, 128);
      const std::vector<tRgba> vPixels =
          ReadArrayTile(pCaches->GetTextureArray(), pPatch->mvCachePositions[test.mlKind], lSize);
      int lWrong = 0;
      for (const tRgba& vPixel : vPixels)
        for (int c = 0; c < (test.mbAlpha ? 4 : 3); ++c)
          if (std::fabs(vPixel[c] - test.mvColor[c]) > 0.002f) ++lWrong;
      EXPECT_EQ(lWrong, 0) << "patch " << lPatch << " kind " << test.mlKind << " first texel " << vPixels[0][0]
                           << ", " << vPixels[0][1] << ", " << vPixels[0][2] << ", " << vPixels[0][3];
    }
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The renderer's own cache operations on a renderer of its own: a lookup or a cache made before
// the caches are built is refused with a logged error; built once, the lookup hands out the
// largest cache's first slot for a new key and the same slot again without generation, and a
// second cache of a size that exists is refused as a duplicate.
TEST_F(RendererDeferredTerrainTest, TheRendererBuildsItsTileCachesOnceAndHandsOutTheirSlots) {
  cRendererDeferred renderer(gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr);
  cVector3l vPacker(0, 0, 0);
  bool bGenerate = true;
  {
    test::cLogCapture log;
    EXPECT_EQ(renderer.GetTerrainTextureCacheSlot(2048, ePixelFormat_RGBA, 7, &bGenerate), nullptr);
    EXPECT_FALSE(bGenerate);
    EXPECT_EQ(log.Count("ERROR: Could not find terrain texture cache of size 2048 and format 5!\n"), 1);
    renderer.CreateTerrainTextureCache(64, ePixelFormat_RGBA, ePixelFormat_DXT5, 2, vPacker);
    EXPECT_EQ(log.CountContaining("Cannot create terrain texture cache of size 64"), 1);
    EXPECT_EQ(renderer.GetTerrainTextureCaches(), nullptr);
  }
  test::cLogCapture log;
  renderer.InitTerrainTextureCaches();
  cTerrainTextureCaches* pCaches = renderer.GetTerrainTextureCaches();
  ASSERT_NE(pCaches, nullptr);
  ASSERT_TRUE(pCaches->IsInitialized());
  EXPECT_EQ(pCaches->GetSlotNum(), pCaches->GetTextureArrayMode() ? 386 : 204);
  const cTerrainTextureCacheSlot* pFirst = pCaches->GetCaches()[0]->mvSlots[0].get();
  EXPECT_EQ(renderer.GetTerrainTextureCacheSlot(2048, ePixelFormat_RGBA, 7, &bGenerate), pFirst);
  EXPECT_TRUE(bGenerate);
  EXPECT_EQ(renderer.GetTerrainTextureCacheSlot(2048, ePixelFormat_RGBA, 7, &bGenerate), pFirst);
  EXPECT_FALSE(bGenerate);
  renderer.CreateTerrainTextureCache(2048, ePixelFormat_RGBA, ePixelFormat_DXT5, 3, vPacker);
  EXPECT_EQ(log.Count("ERROR: Cannot create terrain texture cache of size 2048 format: 5, it already exists!\n"), 1);
  // Built already: a second call keeps the caches and what their slots hold.
  renderer.InitTerrainTextureCaches();
  EXPECT_EQ(renderer.GetTerrainTextureCaches(), pCaches);
  EXPECT_EQ(pFirst->mlKey, 7);
  EXPECT_EQ(pCaches->GetCaches().size(), 5u);
  EXPECT_EQ(log.CountContaining("ERROR"), 1);
}

// The tile choice asked to draw at once draws every stale tile itself and queues none, then
// leaves the G-buffer current: after a frame of white tiles, a base material under a layer of
// zero weight turns the diffuse tiles into the material's colour without another frame.
TEST_F(RendererDeferredTerrainTest, TilesChosenToBeDrawnAtOnceAreDrawnAndNotQueued) {
  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  RenderFrame(settings);
  ASSERT_EQ(mpMain->GetPendingTerrainTiles().size(), 16u);
  cTerrainTextureCaches* pCaches = mpMain->GetTerrainTextureCaches();
  ASSERT_NE(pCaches, nullptr);
  ASSERT_TRUE(pCaches->GetTextureArrayMode());

  auto pTexture = OneColourTexture("base", {51, 153, 102, 255});
  auto pBase = Material("base.mat", pTexture.get());
  UseBaseMaterial(pBase.get());
  mpTerrain->InvalidateAllTextures();
  {
    test::cLogCapture log;
    cTileChoiceAccess::Generate(mpMain, true);
    gpDevice->mpDevice->FlushRendering();
    EXPECT_EQ(log.CountContaining("ERROR"), 0) << ::testing::PrintToString(log.Lines());
  }
  EXPECT_TRUE(mpMain->GetPendingTerrainTiles().empty());
  EXPECT_EQ(gpDevice->mpDevice->GetCurrentFrameBuffer(), cTerrainProgramAccess::GBuffer(mpMain));
  const tRgba vBase = {51 / 255.0f, 153 / 255.0f, 102 / 255.0f, 1};
  for (int lPatch = 0; lPatch < mpTerrain->GetVisiblePatchNum(); ++lPatch) {
    const cTerrainPatch* pPatch = mpTerrain->GetVisiblePatch(lPatch);
    const std::vector<tRgba> vPixels =
        ReadArrayTile(pCaches->GetTextureArray(), pPatch->mvCachePositions[0], pPatch->mvCacheSizes[0].x);
    float fWorst = 0;
    for (const tRgba& vPixel : vPixels)
      for (int c = 0; c < 3; ++c) fWorst = std::max(fWorst, std::fabs(vPixel[c] - vBase[c]));
    // One colour per block: only the 5:6:5 rounding of the endpoints.
    EXPECT_LT(fWorst, 1 / 62.0f + 2 / 255.0f) << "patch " << lPatch;
  }
  // The tiles drawn at once are current: the next choice queues none.
  cTileChoiceAccess::Generate(mpMain, false);
  EXPECT_TRUE(mpMain->GetPendingTerrainTiles().empty());
  DropBaseMaterial();
}

// The GPU compression of a tile whose blocks use every palette entry (red on the four colour
// steps across each block's columns, alpha on the eight alpha steps), with a per-block checker
// in blue and a smooth green ramp, decoded on the CPU: every texel within the 5:6:5 steps of its
// source, for a colour tile and a normal-map tile (whose alpha is its x) of one slot.
TEST_F(RendererDeferredTerrainTest, CompressedTilesDecodeToTheirSource) {
  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  RenderFrame(settings);
  cTerrainTextureCaches* pCaches = mpMain->GetTerrainTextureCaches();
  ASSERT_NE(pCaches, nullptr);
  ASSERT_TRUE(pCaches->GetTextureArrayMode());
  const cTerrainCacheTileRequest& request = mpMain->GetPendingTerrainTiles().at(2);
  cTerrainTextureCacheSlot* pSlot = request.mpSlot;
  ASSERT_NE(pSlot, nullptr);
  const int lSize = pSlot->mpCache->mlSize;
  ASSERT_EQ(lSize, 256);

  std::vector<uint8_t> vSource(static_cast<size_t>(lSize * lSize * 4));
  auto source = [&](int x, int y) {
    return tRgba{0.1f + 0.2f * (x & 3), y / 255.0f, ((x >> 2) + (y >> 2)) & 1 ? 0.8f : 0.2f,
                 0.1f + 0.1f * ((x & 1) * 4 + (y & 3))};
  };
  for (int y = 0; y < lSize; ++y)
    for (int x = 0; x < lSize; ++x)
      for (int c = 0; c < 4; ++c)
        vSource[static_cast<size_t>((y * lSize + x) * 4 + c)] =
            static_cast<uint8_t>(std::lround(source(x, y)[static_cast<size_t>(c)] * 255));

  for (int lKind : {2, 1}) {
    glBindTexture(GL_TEXTURE_2D, static_cast<cSDLTexture*>(pSlot->mpCache->mpRenderTexture)->GetCurrentHandle());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, lSize, lSize, GL_RGBA, GL_UNSIGNED_BYTE, vSource.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    cTileCompressionAccess::Compress(mpMain, pSlot, lKind);
    gpDevice->mpDevice->FlushRendering();
    const std::vector<tRgba> vPixels =
        ReadArrayTile(pCaches->GetTextureArray(), cVector3l(pSlot->mlX, pSlot->mlY, pSlot->mlLayer), lSize);
    float vWorst[4] = {};
    for (int y = 0; y < lSize; ++y)
      for (int x = 0; x < lSize; ++x) {
        tRgba vWant = source(x, y);
        if (lKind == 1) vWant[3] = vWant[0];
        for (int c = 0; c < 4; ++c)
          vWorst[c] = std::max(vWorst[c], std::fabs(vPixels[static_cast<size_t>(y * lSize + x)][c] - vWant[c]));
      }
    // Red and blue endpoints step by 1/31, green by 1/63, alpha by a byte; a texel given the
    // wrong palette entry is off by a whole step of its block (0.2 in red, 0.1 in alpha).
    // The normal map's alpha is its red, which sits off the alpha steps: half a step (0.6 / 14).
    const float fAlphaLimit = lKind == 1 ? 0.6f / 14 + 1 / 255.0f : 0.01f;
    EXPECT_LT(vWorst[0], 0.025f) << "kind " << lKind;
    EXPECT_LT(vWorst[1], 0.025f) << "kind " << lKind;
    EXPECT_LT(vWorst[2], 0.025f) << "kind " << lKind;
    EXPECT_LT(vWorst[3], fAlphaLimit) << "kind " << lKind;
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// One blend layer over the base material, every texture one colour: the diffuse tile is the
// base colour where the layer's weight is 0, the slot's colour where it is 1, and in between
// base + (slot - base) × weight; the normal tile, with no normal maps anywhere, is the flat
// default normal map, whose y and x are kept in green and alpha (0.5 each).
TEST_F(RendererDeferredTerrainTest, BlendLayerTilesMixTheBaseAndSlotColoursByWeight) {
  auto makeTexture = [](const char* asName, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> vTexels;
    for (int i = 0; i < 16; ++i) vTexels.insert(vTexels.end(), {r, g, b, a});
    std::unique_ptr<iTexture> pTexture(gpDevice->mpDevice->CreateTexture(asName, eTextureType_2D, eTextureUsage_Normal));
    EXPECT_TRUE(pTexture->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vTexels.data()));
    return pTexture;
  };
  iMaterialType* pSolid = gpDevice->mpGraphics->GetMaterialType("soliddiffuse");
  ASSERT_NE(pSolid, nullptr);
  auto makeMaterial = [&](const char* asName, iTexture* apDiffuse) {
    auto pMaterial = std::make_unique<cMaterial>(asName, u"", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(),
                                                 pSolid);
    pMaterial->SetAutoDestroyTextures(false);
    pMaterial->SetTexture(eMaterialTexture_Diffuse, apDiffuse);
    return pMaterial;
  };
  const tRgba vBase = {51 / 255.0f, 153 / 255.0f, 102 / 255.0f, 1};
  const tRgba vSlot = {204 / 255.0f, 51 / 255.0f, 26 / 255.0f, 1};
  auto pBaseTexture = makeTexture("base", 51, 153, 102, 255);
  auto pSlotTexture = makeTexture("slot", 204, 51, 26, 255);
  auto pBase = makeMaterial("base.mat", pBaseTexture.get());
  auto pSlot = makeMaterial("slot.mat", pSlotTexture.get());
  mpTerrain->mpBaseMaterial = pBase.get();
  cTerrainBlendLayer* pLayer = mpTerrain->CreateBlendLayer();
  pLayer->mvMaterials[0] = pSlot.get();

  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  for (const uint8_t lWeight : {uint8_t(0), uint8_t(255), uint8_t(102)}) {
    auto pWeights = makeTexture("weights", lWeight, 0, 0, 0);
    pLayer->mpWeightTexture = pWeights.get();
    mpMain->ResetTerrainTextureCacheSlots();
    {
      test::cLogCapture log;
      RenderFrame(settings);
      EXPECT_EQ(log.CountContaining("ERROR"), 0) << ::testing::PrintToString(log.Lines());
    }
    pLayer->mpWeightTexture = nullptr;
    cTerrainTextureCaches* pCaches = mpMain->GetTerrainTextureCaches();
    ASSERT_NE(pCaches, nullptr);
    const cTerrainPatch* pPatch = mpTerrain->GetVisiblePatch(0);
    const float fWeight = lWeight / 255.0f;
    const struct {
      int mlKind;
      tRgba mvColor;
      std::vector<int> mvChannels;
    } kCases[] = {{0,
                   {vBase[0] + (vSlot[0] - vBase[0]) * fWeight, vBase[1] + (vSlot[1] - vBase[1]) * fWeight,
                    vBase[2] + (vSlot[2] - vBase[2]) * fWeight, 1},
                   {0, 1, 2}},
                  {1, {0, 0.5f, 0, 0.5f}, {1, 3}}};
    for (const auto& test : kCases) {
      const std::vector<tRgba> vPixels = ReadArrayTile(pCaches->GetTextureArray(), pPatch->mvCachePositions[test.mlKind],
                                                       pPatch->mvCacheSizes[test.mlKind].x);
      float vWorst[4] = {};
      for (const tRgba& vPixel : vPixels)
        for (int c : test.mvChannels) vWorst[c] = std::max(vWorst[c], std::fabs(vPixel[c] - test.mvColor[c]));
      // One colour per block: only the 5:6:5 rounding of the endpoints, plus a byte of blending.
      for (int c : test.mvChannels)
        EXPECT_LT(vWorst[c], 1 / 62.0f + 2 / 255.0f) << "weight " << int(lWeight) << " kind " << test.mlKind
                                                     << " channel " << c;
    }
  }
  mpTerrain->mpBaseMaterial = nullptr;
  pLayer->mvMaterials[0] = nullptr;
  mpTerrain->DestroyBlendLayer(pLayer);
}

// A blend layer that lays nothing leaves the tiles as a terrain without layers has them: white
// diffuse and the flat normal's green and alpha, whether the layer has no weight image and no
// materials, or a material in one slot and the weight 0 everywhere, without a base material.
TEST_F(RendererDeferredTerrainTest, ABlendLayerThatLaysNothingLeavesTheTilesAsWithoutLayers) {
  std::vector<uint8_t> vRed(16 * 4, 0), vZero(16 * 4, 0);
  for (int i = 0; i < 16; ++i) vRed[i * 4] = 200, vRed[i * 4 + 3] = 255;
  std::unique_ptr<iTexture> pRed(gpDevice->mpDevice->CreateTexture("red", eTextureType_2D, eTextureUsage_Normal));
  ASSERT_TRUE(pRed->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vRed.data()));
  std::unique_ptr<iTexture> pZero(gpDevice->mpDevice->CreateTexture("zero", eTextureType_2D, eTextureUsage_Normal));
  ASSERT_TRUE(pZero->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vZero.data()));
  iMaterialType* pSolid = gpDevice->mpGraphics->GetMaterialType("soliddiffuse");
  ASSERT_NE(pSolid, nullptr);
  cMaterial slot("red.mat", u"", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), pSolid);
  slot.SetAutoDestroyTextures(false);
  slot.SetTexture(eMaterialTexture_Diffuse, pRed.get());
  ASSERT_EQ(mpTerrain->mpBaseMaterial, nullptr);
  cTerrainBlendLayer* pLayer = mpTerrain->CreateBlendLayer();
  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  for (const bool bWeighted : {false, true}) {
    SCOPED_TRACE(bWeighted ? "a red slot of weight 0" : "an empty layer");
    pLayer->mvMaterials[0] = bWeighted ? &slot : nullptr;
    pLayer->mpWeightTexture = bWeighted ? pZero.get() : nullptr;
    mpMain->ResetTerrainTextureCacheSlots();
    RenderFrame(settings);
    cTerrainTextureCaches* pCaches = mpMain->GetTerrainTextureCaches();
    ASSERT_NE(pCaches, nullptr);
    const cTerrainPatch* pPatch = mpTerrain->GetVisiblePatch(0);
    const struct {
      int mlKind;
      tRgba mvColor;
      std::vector<int> mvChannels;
    } kCases[] = {{0, {1, 1, 1, 1}, {0, 1, 2}}, {1, {0, 0.5f, 0, 0.5f}, {1, 3}}};
    for (const auto& test : kCases) {
      const std::vector<tRgba> vPixels = ReadArrayTile(pCaches->GetTextureArray(), pPatch->mvCachePositions[test.mlKind],
                                                       pPatch->mvCacheSizes[test.mlKind].x);
      float vWorst[4] = {};
      for (const tRgba& vPixel : vPixels)
        for (int c : test.mvChannels) vWorst[c] = std::max(vWorst[c], std::fabs(vPixel[c] - test.mvColor[c]));
      for (int c : test.mvChannels)
        EXPECT_LT(vWorst[c], 1 / 62.0f + 2 / 255.0f) << "kind " << test.mlKind << " channel " << c;
    }
  }
  pLayer->mvMaterials[0] = nullptr;
  pLayer->mpWeightTexture = nullptr;
  mpTerrain->DestroyBlendLayer(pLayer);
}

// The G-buffer pass, seen from 100 m straight above: every pixel of the diffuse target is the
// terrain's one-colour base material (its tile over the whole terrain), and the normal target
// holds the flat ground's normal, the view axis (0, 0, 1), tilted as little as the tile of the
// renderer's flat default normal map holds it (its bytes 127: x from the alpha byte 127, y from
// the green 6-bit step 31, which the device reads as 125 / 255), with the linear depth of the 5 m
// high ground 95 m away over the 200 m far plane.
TEST_F(RendererDeferredTerrainTest, OneColourMaterialFillsTheGBufferDiffuse) {
  const std::vector<uint8_t> vColor = {51, 153, 102, 255};
  std::vector<uint8_t> vTexels;
  for (int i = 0; i < 16; ++i) vTexels.insert(vTexels.end(), vColor.begin(), vColor.end());
  std::unique_ptr<iTexture> pTexture(gpDevice->mpDevice->CreateTexture("base", eTextureType_2D, eTextureUsage_Normal));
  ASSERT_TRUE(pTexture->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vTexels.data()));
  std::vector<uint8_t> vZero(64, 0);
  std::unique_ptr<iTexture> pWeights(gpDevice->mpDevice->CreateTexture("weights", eTextureType_2D, eTextureUsage_Normal));
  ASSERT_TRUE(pWeights->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vZero.data()));
  auto pBase = std::make_unique<cMaterial>("base.mat", u"", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(),
                                           gpDevice->mpGraphics->GetMaterialType("soliddiffuse"));
  pBase->SetAutoDestroyTextures(false);
  pBase->SetTexture(eMaterialTexture_Diffuse, pTexture.get());
  mpTerrain->mpBaseMaterial = pBase.get();
  cTerrainBlendLayer* pLayer = mpTerrain->CreateBlendLayer();
  pLayer->mpWeightTexture = pWeights.get();

  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  {
    test::cLogCapture log;
    RenderFrame(settings);
    EXPECT_EQ(log.CountContaining("ERROR"), 0) << ::testing::PrintToString(log.Lines());
  }
  iTexture* pDiffuse = mpMain->GetGBufferTextureOfKind(0, 0);
  ASSERT_NE(pDiffuse, nullptr);
  const cVector3l vSize = pDiffuse->GetSize();
  std::vector<uint8_t> vPixels(static_cast<size_t>(vSize.x * vSize.y * 4));
  glBindTexture(GL_TEXTURE_2D, static_cast<cSDLTexture*>(pDiffuse)->GetCurrentHandle());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, vPixels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  // The tile's 5:6:5 endpoints: 51 → 6/31, 153 → 38/63, 102 → 12/31.
  const int vWant[3] = {static_cast<int>(std::lround(6 / 31.0 * 255)), static_cast<int>(std::lround(38 / 63.0 * 255)),
                        static_cast<int>(std::lround(12 / 31.0 * 255))};
  int lWrong = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < 3; ++c)
        if (std::abs(vPixels[static_cast<size_t>((y * vSize.x + x) * 4 + c)] - vWant[c]) > 2) ++lWrong;
  EXPECT_EQ(lWrong, 0) << "centre " << int(vPixels[static_cast<size_t>((kHeight / 2 * vSize.x + kWidth / 2) * 4)]) << ", "
                       << int(vPixels[static_cast<size_t>((kHeight / 2 * vSize.x + kWidth / 2) * 4 + 1)]) << ", "
                       << int(vPixels[static_cast<size_t>((kHeight / 2 * vSize.x + kWidth / 2) * 4 + 2)]);

  iTexture* pNormal = mpMain->GetGBufferTextureOfKind(0, 1);
  ASSERT_NE(pNormal, nullptr);
  const std::vector<float> vNormals = test::ReadTextureFloats(pNormal);
  // The tile's x runs along world x and its y against world z, as view x and y do here.
  const float fTileX = 2 * 127 / 255.0f - 1, fTileY = 2 * 125 / 255.0f - 1;
  const float vWantNormal[4] = {fTileX, fTileY, std::sqrt(1 - fTileX * fTileX - fTileY * fTileY), 95 / 200.0f};
  for (const cVector2l vPixel : {cVector2l(kWidth / 2, kHeight / 2), cVector2l(5, 5), cVector2l(kWidth - 6, kHeight - 6)})
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(vNormals[static_cast<size_t>((vPixel.y * vSize.x + vPixel.x) * 4 + c)], vWantNormal[c], 0.002f)
          << vPixel.x << ", " << vPixel.y << " channel " << c;
  mpTerrain->mpBaseMaterial = nullptr;
  pLayer->mpWeightTexture = nullptr;
  mpTerrain->DestroyBlendLayer(pLayer);
}

// A frame whose instance array has room for two of the four patches (seven entries each with
// the texture array) draws those two, warns once, and writes nothing past the array's end.
TEST_F(RendererDeferredTerrainTest, PatchesBeyondTheInstanceArrayAreDroppedWithOneWarning) {
  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  RenderFrame(settings);
  ASSERT_EQ(mpMain->GetTerrainDrawRecords().size(), 1u);
  ASSERT_EQ(mpMain->GetTerrainDrawRecords()[0].mlInstanceNum, 4);
  uint32_t lStart = 0;
  ASSERT_NE(mpMain->AllocateInstanceData(iRenderer::kInstanceDataElements - mpMain->GetInstanceDataCount() - 2 * 7 - 3,
                                         lStart),
            nullptr);
  test::cLogCapture log;
  cTerrainProgramAccess::BuildBatches(mpMain);
  EXPECT_EQ(log.Count("WARNING: Terrain has run out of instance data: 2 of 4 patches are drawn\n"), 1)
      << ::testing::PrintToString(log.Lines());
  EXPECT_EQ(log.CountContaining("ERROR"), 0);
  ASSERT_EQ(mpMain->GetTerrainDrawRecords().size(), 1u);
  EXPECT_EQ(mpMain->GetTerrainDrawRecords()[0].mlInstanceNum, 2);
  EXPECT_EQ(mpMain->GetInstanceDataCount(), iRenderer::kInstanceDataElements - 3);
}

// Every program the terrain passes use is made: the G-buffer variants of the flags a terrain can
// give (vertex normals, mip-mapped heights, cliffs, the texture array), the depth set of the
// early-Z and shadow passes, the four occlusion depth programs and, on a device that can
// tessellate, the two tessellated sets.
TEST_F(RendererDeferredTerrainTest, EveryTerrainProgramIsMade) {
  ProgramComboManager* pManager = cTerrainProgramAccess::Manager(mpMain).get();
  ASSERT_NE(pManager, nullptr);
  test::cLogCapture log;
  const struct {
    int mlSet;
    uint32_t mlFlags;
  } kCases[] = {{0, 16 | 1}, {0, 16 | 8 | 1}, {0, 16 | 8 | 4 | 2}, {0, 16 | 8 | 4 | 2 | 1}, {0, 16},
                {1, 4}, {1, 4 | 1}};
  for (const auto& test : kCases)
    EXPECT_NE(pManager->GenerateProgram(test.mlSet, test.mlFlags), nullptr) << test.mlSet << " " << test.mlFlags;
  for (iGpuProgram* pProgram : cTerrainProgramAccess::DepthPrograms(mpMain)) EXPECT_NE(pProgram, nullptr);
  if (cTerrainProgramAccess::Tessellation(mpMain)) {
    EXPECT_NE(pManager->GenerateProgram(2, 16 | 8 | 1), nullptr);
    EXPECT_NE(pManager->GenerateProgram(3, 4), nullptr);
  }
  EXPECT_EQ(log.CountContaining("ERROR"), 0) << ::testing::PrintToString(log.Lines());
}

// A G-buffer program that cannot be made is reported once and draws nothing, frame after frame.
TEST_F(RendererDeferredTerrainTest, AProgramThatCannotBeMadeIsSkippedAndReportedOnce) {
  std::unique_ptr<ProgramComboManager>& pManager = cTerrainProgramAccess::Manager(mpMain);
  auto pBroken = std::make_unique<ProgramComboManager>("Terrain", gpDevice->mpGraphics.get(),
                                                       gpDevice->mpResources.get(), 4);
  pBroken->SetupProgramSet(0, "TerrainGBuffer", "deferred_terrain_vtx.vksl", "no_such_terrain_frag.vksl", nullptr, 0,
                           nullptr);
  std::swap(pManager, pBroken);
  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  int lReports = 0;
  {
    test::cLogCapture log;
    for (int i = 0; i < 3; ++i) RenderFrame(settings);
    lReports = log.CountContaining("Terrain program");
  }
  std::swap(pManager, pBroken);
  cTerrainProgramAccess::ForgetFailures(mpMain);
  EXPECT_EQ(lReports, 1);
  EXPECT_EQ(mpMain->GetTerrainDrawRecords().size(), 1u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The base material's normal map, specular map and detail amount, one colour each, reach the
// G-buffer through their tiles (each value below is its tile's 5:6:5 step, or its alpha byte):
// - specular: the colour (102, 51, 204) as 12/31, 13/63, 25/31, with the terrain's specular
//   power 64 / 256 in alpha;
// - normal: the map's (0.6, 0, 0.8) stored as (204, 128, 230): x from the alpha byte 204, y from
//   green step 32 read as 130 / 255, z to unit length; the tile's x runs along world x and its
//   y against world z, as view x and y do;
// - detail: amount 0.5 of detail texture 0 (grey 191, so 2 × 191 / 255 − 1 around grey) in red
//   step 16/31, at full strength inside the fade start 150 m: the diffuse (6/31, 38/63, 12/31)
//   times 1 + (2 × 191 / 255 − 1) × 16/31.
TEST_F(RendererDeferredTerrainTest, NormalSpecularAndDetailTilesReachTheGBuffer) {
  auto pDiffuse = OneColourTexture("diffuse", {51, 153, 102, 255});
  auto pNormal = OneColourTexture("nmap", {204, 128, 230, 255});
  auto pSpecular = OneColourTexture("specular", {102, 51, 204, 255});
  auto pMaterial = Material("base.mat", pDiffuse.get());
  pMaterial->SetTexture(eMaterialTexture_NMap, pNormal.get());
  pMaterial->SetTexture(eMaterialTexture_Specular, pSpecular.get());
  UseBaseMaterial(pMaterial.get());
  // The terrain owns its detail textures.
  mpTerrain->SetDetailTexture(0, OneColourTexture("detail", {191, 191, 191, 255}).release(), 0.25f);
  mpTerrain->mBaseMaterialSettings.mvDetailTextureAmount = cVector3f(0.5f, 0, 0);
  mpTerrain->mfDetailFadeStart = 150;
  mpTerrain->mfDetailFadeEnd = 200;
  mpTerrain->mfMaterialSpecularPower = 64;

  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  {
    test::cLogCapture log;
    RenderFrame(settings);
    EXPECT_EQ(log.CountContaining("ERROR"), 0) << ::testing::PrintToString(log.Lines());
  }
  const std::vector<uint8_t> vColor = ReadTexture<uint8_t>(mpMain->GetGBufferTextureOfKind(0, 0), GL_UNSIGNED_BYTE);
  const std::vector<float> vNormal = ReadTexture<float>(mpMain->GetGBufferTextureOfKind(0, 1), GL_FLOAT);
  const std::vector<uint8_t> vSpecular = ReadTexture<uint8_t>(mpMain->GetGBufferTextureOfKind(0, 2), GL_UNSIGNED_BYTE);
  const int lStride = mpMain->GetGBufferTextureOfKind(0, 0)->GetSize().x;

  const float fDetail = 1 + (2 * 191 / 255.0f - 1) * 16 / 31.0f;
  const float vWantColor[3] = {6 / 31.0f * fDetail, 38 / 63.0f * fDetail, 12 / 31.0f * fDetail};
  const float vWantSpecular[4] = {12 / 31.0f, 13 / 63.0f, 25 / 31.0f, 64 / 256.0f};
  const float fX = 2 * 204 / 255.0f - 1, fY = 2 * 130 / 255.0f - 1;
  const float vWantNormal[3] = {fX, fY, std::sqrt(1 - fX * fX - fY * fY)};
  for (const cVector3f vPoint : {cVector3f(0, 5, 0), cVector3f(-30, 5, 20), cVector3f(25, 5, -25)}) {
    const size_t i = PixelIndex(vPoint, lStride);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(vColor[i + c] / 255.0f, vWantColor[c], 3 / 255.0f) << vPoint.x << ", " << vPoint.z << " colour " << c;
      EXPECT_NEAR(vNormal[i + c], vWantNormal[c], 0.01f) << vPoint.x << ", " << vPoint.z << " normal " << c;
    }
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(vSpecular[i + c] / 255.0f, vWantSpecular[c], 2 / 255.0f) << vPoint.x << ", " << vPoint.z
                                                                            << " specular " << c;
  }
  mpTerrain->SetDetailTexture(0, nullptr, 1);
  DropBaseMaterial();
}

// A decal of one colour over the white terrain: the diffuse target holds its colour (the 5:6:5
// steps of (204, 51, 26) as the device expands them: 206, 52, 24) well inside its square and the
// white tile well outside it, around and beyond it in the other tiles.
TEST_F(RendererDeferredTerrainTest, ADecalChangesOnlyItsArea) {
  auto pTexture = OneColourTexture("decal", {204, 51, 26, 255});
  auto pMaterial = Material("decal.mat", pTexture.get());
  cTerrainDecal* pDecal = mpTerrain->CreateDecal("");
  pDecal->SetMaterial(pMaterial.get());
  pDecal->SetPosition(cVector2f(12, -8));
  pDecal->SetSize(cVector2f(16, 16));

  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  {
    test::cLogCapture log;
    RenderFrame(settings);
    EXPECT_EQ(log.CountContaining("ERROR"), 0) << ::testing::PrintToString(log.Lines());
  }
  const std::vector<uint8_t> vColor = ReadTexture<uint8_t>(mpMain->GetGBufferTextureOfKind(0, 0), GL_UNSIGNED_BYTE);
  const int lStride = mpMain->GetGBufferTextureOfKind(0, 0)->GetSize().x;
  const std::array<int, 3> vDecal = {206, 52, 24};
  const std::array<int, 3> vWhite = {255, 255, 255};
  const struct {
    cVector2f mvPoint;
    bool mbInside;
  } kCases[] = {{{12, -8}, true},   {{6, -2}, true},    {{18, -14}, true}, {{6, -14}, true},
                {{12, 2}, false},   {{2, -8}, false},   {{22, -8}, false}, {{12, -18}, false},
                {{-30, 20}, false}, {{-12, 8}, false}};
  for (const auto& test : kCases) {
    const size_t i = PixelIndex(cVector3f(test.mvPoint.x, 5, test.mvPoint.y), lStride);
    const std::array<int, 3>& vWant = test.mbInside ? vDecal : vWhite;
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(vColor[i + c], vWant[static_cast<size_t>(c)], 2) << test.mvPoint.x << ", " << test.mvPoint.y
                                                                   << " channel " << c;
  }
  pDecal->SetMaterial(nullptr);
  mpTerrain->DestroyDecal(pDecal);
}

// With occlusion queries drawn as the culling walks, the terrain's patches reach the frame only
// through their depth draw: it clears their pass flag, so they get their tiles and records.
TEST_F(RendererDeferredTerrainTest, OcclusionCullingHandsThePatchesToTheFrame) {
  cRenderSettings settings;
  settings.mbUseOcclusionCulling = true;
  settings.mbUseDelayedOcclusionQueries = false;
  {
    test::cLogCapture log;
    RenderFrame(settings);
    EXPECT_EQ(log.CountContaining("ERROR"), 0) << ::testing::PrintToString(log.Lines());
  }
  ASSERT_EQ(mpTerrain->GetVisiblePatchNum(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(mpTerrain->GetVisiblePatch(i)->mlRenderPassFlag, 0) << i;
  EXPECT_EQ(mpMain->GetPendingTerrainTiles().size(), 16u);
  ASSERT_EQ(mpMain->GetTerrainDrawRecords().size(), 1u);
  EXPECT_EQ(mpMain->GetTerrainDrawRecords()[0].mlInstanceNum, 4);
  // The G-buffer holds the terrain's depth: 95 m over the 200 m far plane.
  const std::vector<float> vNormal = ReadTexture<float>(mpMain->GetGBufferTextureOfKind(0, 1), GL_FLOAT);
  const int lStride = mpMain->GetGBufferTextureOfKind(0, 1)->GetSize().x;
  EXPECT_NEAR(vNormal[PixelIndex(cVector3f(0, 5, 0), lStride) + 3], 95 / 200.0f, 0.002f);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The occlusion culling's depth draw puts the ground into the depth buffer the queries test
// against: a box under the 5 m high ground is left out, one above it kept; with the terrain off
// both are kept.
TEST_F(RendererDeferredTerrainTest, TheGroundHidesWhatLiesUnderItFromTheOcclusionCulling) {
  auto pMaterial = std::make_unique<cMaterial>("solid.mat", u"", gpDevice->mpGraphics.get(),
                                               gpDevice->mpResources.get(),
                                               gpDevice->mpGraphics->GetMaterialType("soliddiffuse"));
  pMaterial->Compile();
  std::vector<std::unique_ptr<test::cTestRenderable>> vBoxes;
  for (const cVector3f vCentre : {cVector3f(10, 2, -10), cVector3f(-10, 8, 10)}) {
    auto pBox = std::make_unique<test::cTestRenderable>("box", pMaterial.get());
    pBox->mBV.SetLocalMinMax(cVector3f(-1, -1, -1), cVector3f(1, 1, 1));
    pBox->mBV.SetPosition(vCentre);
    pBox->m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate(vCentre), cMath::MatrixScale(cVector3f(2, 2, 2)));
    pBox->mpVertexBuffer = mpMain->GetShapeBoxVertexBuffer();
    mpWorld->AddRenderable(pBox.get());
    vBoxes.push_back(std::move(pBox));
  }
  test::cTestRenderable* pUnder = vBoxes[0].get();
  test::cTestRenderable* pAbove = vBoxes[1].get();
  for (const bool bTerrain : {true, false}) {
    mpWorld->SetTerrainActive(bTerrain);
    cRenderSettings settings;
    settings.mbUseOcclusionCulling = true;
    settings.mbUseDelayedOcclusionQueries = false;
    settings.mlMinimumObjectsBeforeOcclusionTesting = 0;
    for (int lFrame = 0; lFrame < 3; ++lFrame) {
      test::cLogCapture log;
      RenderFrame(settings);
      EXPECT_EQ(log.CountContaining("ERROR"), 0) << ::testing::PrintToString(log.Lines());
      const std::vector<iRenderable*>& vSolid = settings.mpRenderList->mvSolidObjects;
      auto listed = [&](iRenderable* apObject) { return std::count(vSolid.begin(), vSolid.end(), apObject); };
      EXPECT_EQ(listed(pAbove), 1) << "terrain " << bTerrain << " frame " << lFrame;
      EXPECT_EQ(listed(pUnder), bTerrain ? 0 : 1) << "terrain " << bTerrain << " frame " << lFrame;
    }
    settings.ResetHistory(mpMain);
  }
  for (auto& pBox : vBoxes) mpWorld->RemoveRenderable(pBox.get());
}

// Patches wholly inside opaque fog are drawn only into the early-Z pass: they get no tiles and
// land in the fogged records; the patches nearer than the fog's end keep theirs. Either way the
// depth buffer holds the flat ground 95 m along the view axis: the window depth
// ((f + n) / (f − n) − 2fn / ((f − n) × 95) + 1) / 2 of the 0.1 to 200 m projection.
TEST_F(RendererDeferredTerrainTest, PatchesWhollyInFogGoToTheEarlyZOnly) {
  mpWorld->SetFogActive(true);
  mpWorld->SetFogColor(cColor(0.5f, 0.5f, 0.5f, 1));
  mpWorld->SetFogStart(10);
  // Not culled by the fog's plane: seen, but wholly in fog.
  mpWorld->SetFogCulling(false);
  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  // The four quarters' boxes reach up to the 10 m maximum height, 90 m below the camera: a fog
  // ending at 85 m hides them all, one ending at 95 m none.
  const struct {
    float mfFogEnd;
    size_t mlRecords, mlFogged, mlTiles;
  } kCases[] = {{85, 0, 1, 0}, {95, 1, 0, 16}};
  for (const auto& test : kCases) {
    mpWorld->SetFogEnd(test.mfFogEnd);
    mpMain->ResetTerrainTextureCacheSlots();
    {
      test::cLogCapture log;
      RenderFrame(settings);
      EXPECT_EQ(log.CountContaining("ERROR"), 0) << ::testing::PrintToString(log.Lines());
    }
    EXPECT_EQ(mpMain->GetTerrainDrawRecords().size(), test.mlRecords) << test.mfFogEnd;
    EXPECT_EQ(mpMain->GetTerrainFoggedDrawRecords().size(), test.mlFogged) << test.mfFogEnd;
    EXPECT_EQ(mpMain->GetPendingTerrainTiles().size(), test.mlTiles) << test.mfFogEnd;
    EXPECT_EQ(mpTerrain->GetVisiblePatchNum(), 4) << test.mfFogEnd;
    const double n = 0.1, f = 200;
    const double fWant = ((f + n) / (f - n) - 2 * f * n / ((f - n) * 95) + 1) / 2;
    gpDevice->mpDevice->SetCurrentFrameBuffer(cTerrainProgramAccess::GBuffer(mpMain), cVector2l(0, 0),
                                             cVector2l(-1, -1));
    float fDepth = -1;
    glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &fDepth);
    gpDevice->mpDevice->SetCurrentFrameBuffer(nullptr, cVector2l(0, 0), cVector2l(-1, -1));
    EXPECT_NEAR(fDepth, fWant, 1e-5) << test.mfFogEnd;
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A light frustum that sees no ground gets no batch; one that sees it gets a batch of two
// entries a patch, fogged patches included, after the batches before it.
TEST_F(RendererDeferredTerrainTest, ALightThatSeesNoGroundGetsNoShadowBatch) {
  mpWorld->SetFogActive(true);
  mpWorld->SetFogStart(10);
  mpWorld->SetFogEnd(85);
  mpWorld->SetFogCulling(false);
  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  RenderFrame(settings);
  // Wholly in fog from the camera: only the fogged list holds the patches.
  ASSERT_TRUE(mpMain->GetTerrainDrawRecords().empty());
  ASSERT_EQ(mpMain->GetTerrainFoggedDrawRecords().size(), 1u);
  const size_t lBatchesBefore = mpMain->GetTerrainShadowBatches().size();
  const size_t lRecordsBefore = mpMain->GetTerrainShadowDrawRecords().size();

  cFrustum up;
  const cMatrixf mtxUp =
      cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0, 100, 0)), cMath::MatrixRotateX(std::numbers::pi_v<float> / 2));
  up.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 200, kFov, 1, false), cMath::MatrixInverse(mtxUp),
                          200, 0.1f, kFov, 1, cVector3f(0, 100, 0));
  EXPECT_EQ(cTerrainProgramAccess::ShadowBatch(mpMain, &up), -1);
  EXPECT_EQ(mpMain->GetTerrainShadowBatches().size(), lBatchesBefore);
  EXPECT_EQ(mpMain->GetTerrainShadowDrawRecords().size(), lRecordsBefore);

  cFrustum down;
  test::LookStraightDown(down, cVector3f(0, 100, 0), 200, kFov, 1);
  const int lIndex = cTerrainProgramAccess::ShadowBatch(mpMain, &down);
  ASSERT_EQ(lIndex, static_cast<int>(lBatchesBefore));
  const std::pair<int, int> batch = mpMain->GetTerrainShadowBatches()[static_cast<size_t>(lIndex)];
  EXPECT_EQ(batch.first, static_cast<int>(lRecordsBefore));
  ASSERT_GT(batch.second, batch.first);
  int lPatches = 0;
  for (int i = batch.first; i < batch.second; ++i) {
    const cTerrainDrawRecord& record = mpMain->GetTerrainShadowDrawRecords()[static_cast<size_t>(i)];
    EXPECT_EQ(record.mlUniformSize, 608);
    EXPECT_NE(record.mpUniformBuffer, nullptr);
    if (i > batch.first) {
      const cTerrainDrawRecord& previous = mpMain->GetTerrainShadowDrawRecords()[static_cast<size_t>(i - 1)];
      EXPECT_EQ(record.mlFirstEntry, previous.mlFirstEntry + 2 * previous.mlInstanceNum);
    }
    lPatches += record.mlInstanceNum;
  }
  EXPECT_EQ(lPatches, mpTerrain->GetVisiblePatchNum());
}

// A plateau 8 m high over |x|, |z| ≤ 16 under a sun shining along (1, −1, 0): its top edge at
// x = 16 throws its shadow on the flat ground up to x = 16 + 8 = 24, past the foot of its slope
// at x = 18 (vertices 2 m apart). Lit ground, white, takes the sun's colour times
// cos 45° = 0.7071; shadowed ground nothing. A sun that casts no terrain shadow lights it all.
TEST_F(RendererDeferredTerrainTest, TheTerrainCastsShadows) {
  cHeightMap* pMap = mpTerrain->mpHeightMap;
  pMap->Fill(0);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      if (std::abs(x - 128) <= 16 && std::abs(y - 128) <= 16) pMap->SetValue(x, y, 0.8f);
  ASSERT_TRUE(mpTerrain->SetHeightMap(pMap, true));
  for (const cVector2f vGround : {cVector2f(21, 0), cVector2f(21, 8), cVector2f(-21, 0), cVector2f(28, 0)}) {
    float fHeight = -1;
    cVector3f vNormal;
    ASSERT_TRUE(mpTerrain->GetWorldPosHeightAndNormal(cVector3f(vGround.x, 0, vGround.y), fHeight, vNormal));
    ASSERT_NEAR(fHeight, 0, 1e-4f) << vGround.x << ", " << vGround.y;
  }
  float fTop = -1;
  cVector3f vTopNormal;
  ASSERT_TRUE(mpTerrain->GetWorldPosHeightAndNormal(cVector3f(0, 0, 0), fTop, vTopNormal));
  ASSERT_NEAR(fTop, 8, 1e-4f);

  mpWorld->SetDirectionalLightActive(true);
  cLightDirectional* pSun = mpWorld->GetDirectionalLight();
  ASSERT_NE(pSun, nullptr);
  pSun->SetDirection(cMath::Vector3Normalize(cVector3f(1, -1, 0)));
  pSun->SetDiffuseColor(cColor(1, 1, 1, 0));
  pSun->SetTranslucency(0);
  pSun->SetAmbientColorSky(cColor(0, 0, 0, 1));
  pSun->SetAmbientColorGround(cColor(0, 0, 0, 1));
  pSun->SetCastShadows(true);
  pSun->SetAutoShadowSliceSettings(true);
  pSun->SetAutoShadowSliceLogTerm(0.5f);
  pSun->SetShadowCasterDistance(50);

  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  const float fLit = std::cos(kPi / 4);
  for (const bool bCast : {true, false}) {
    pSun->SetCastTerrainShadow(bCast);
    {
      test::cLogCapture log;
      RenderFrame(settings);
      EXPECT_EQ(log.CountContaining("ERROR"), 0) << ::testing::PrintToString(log.Lines());
    }
    EXPECT_EQ(mpMain->GetTerrainShadowBatches().empty(), !bCast);
    const std::vector<float> vPixels = ReadTexture<float>(mpMain->GetOutputTexture(), GL_FLOAT);
    const int lStride = mpMain->GetOutputTexture()->GetSize().x;
    const struct {
      cVector2f mvGround;
      bool mbShadowed;
    } kCases[] = {{{21, 0}, true}, {{21, 8}, true}, {{-21, 0}, false}, {{28, 0}, false}};
    for (const auto& test : kCases) {
      const float fWant = test.mbShadowed && bCast ? 0.0f : fLit;
      EXPECT_NEAR(vPixels[PixelIndex(cVector3f(test.mvGround.x, 0, test.mvGround.y), lStride)], fWant, 0.05f)
          << "cast " << bCast << " at " << test.mvGround.x << ", " << test.mvGround.y;
    }
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A cliff texture on a slope of one in two (heights 0.5 m a texel: the normal (−1, 2, 0) / √5,
// whose y is 0.8944): the cliff's share is (1 − 0.8944) × the fade-angle multiplier, up to 1,
// over the white tile. Seen from 250 m above, the cliff's own colour (51, 102, 204), not
// compressed, with a multiplier of 20, and white mixed with it by 0.4223 with one of 4.
TEST_F(RendererDeferredTerrainTest, CliffTexturesCoverSteepGround) {
  cHeightMap* pMap = mpTerrain->mpHeightMap;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) pMap->SetValue(x, y, x / 256.0f);
  mpTerrain->SetMaxHeight(128);
  ASSERT_TRUE(mpTerrain->SetHeightMap(pMap, true));
  // The terrain owns its cliff textures.
  mpTerrain->SetCliffTextureDiffuse(OneColourTexture("cliff", {51, 102, 204, 255}).release());
  test::LookStraightDown(mFrustum, cVector3f(0, 250, 0), 400, kFov, static_cast<float>(kWidth) / kHeight);

  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  const float vCliff[3] = {51 / 255.0f, 102 / 255.0f, 204 / 255.0f};
  const float fSteep = 1 - 2 / std::sqrt(5.0f);
  for (const float fMul : {20.0f, 4.0f}) {
    mpTerrain->mfCliffFadeAngleMul = fMul;
    {
      test::cLogCapture log;
      RenderFrame(settings);
      EXPECT_EQ(log.CountContaining("ERROR"), 0) << ::testing::PrintToString(log.Lines());
    }
    const std::vector<uint8_t> vColor = ReadTexture<uint8_t>(mpMain->GetGBufferTextureOfKind(0, 0), GL_UNSIGNED_BYTE);
    const int lStride = mpMain->GetGBufferTextureOfKind(0, 0)->GetSize().x;
    const float fShare = std::min(fSteep * fMul, 1.0f);
    for (const cVector2f vGround : {cVector2f(0, 0), cVector2f(-20, 10), cVector2f(15, -15)}) {
      float fHeight = 0;
      cVector3f vNormal;
      ASSERT_TRUE(mpTerrain->GetWorldPosHeightAndNormal(cVector3f(vGround.x, 0, vGround.y), fHeight, vNormal));
      const size_t i = PixelIndex(cVector3f(vGround.x, fHeight, vGround.y), lStride);
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(vColor[i + c] / 255.0f, 1 + (vCliff[c] - 1) * fShare, 3 / 255.0f)
            << "multiplier " << fMul << " at " << vGround.x << ", " << vGround.y << " channel " << c;
    }
  }
  mpTerrain->SetCliffTextureDiffuse(nullptr);
}

}  // namespace
}  // namespace vyke
