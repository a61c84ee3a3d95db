// The deferred renderer's terrain work on the real device: a frame chooses the terrain's
// patches, queues the texture tiles they miss in the caches, and batches the patches into
// instanced draw records with their instance entries; the tiles are drawn, compressed to DXT5
// on the GPU and stored in the texture array, read back here through a decoder of our own.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/gl/SDLTexture.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/scene/TerrainBlendLayer.h"
#include "engine/graphics/Texture.h"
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

// The G-buffer pass, seen from 100 m straight above: every pixel of the diffuse target is the
// terrain's one-colour base material (its tile over the whole terrain), and the normal target
// holds the flat ground's normal, the view axis (0, 0, 1), with the linear depth of the 5 m high
// ground 95 m away over the 200 m far plane.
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
  std::vector<float> vNormals(static_cast<size_t>(vSize.x * vSize.y * 4));
  glBindTexture(GL_TEXTURE_2D, static_cast<cSDLTexture*>(pNormal)->GetCurrentHandle());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, vNormals.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  const float vWantNormal[4] = {0, 0, 1, 95 / 200.0f};
  for (const cVector2l vPixel : {cVector2l(kWidth / 2, kHeight / 2), cVector2l(5, 5), cVector2l(kWidth - 6, kHeight - 6)})
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(vNormals[static_cast<size_t>((vPixel.y * vSize.x + vPixel.x) * 4 + c)], vWantNormal[c], 0.002f)
          << vPixel.x << ", " << vPixel.y << " channel " << c;
  mpTerrain->mpBaseMaterial = nullptr;
  pLayer->mpWeightTexture = nullptr;
  mpTerrain->DestroyBlendLayer(pLayer);
}

}  // namespace
}  // namespace vyke
