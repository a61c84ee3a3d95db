/*
 * Drives the terrain tile caches on a recording device that makes plain in-memory textures, so
 * slot layout, eviction and logging can be checked without a GPU. The first fixture sets up the
 * device and graphics, and each test builds its own caches on them, changing device answers such
 * as the layer limit or renderer string beforehand where it needs to. The second fixture adds a
 * terrain. There View picks the visible patches, ChooseTiles then gives their texture nodes cache
 * slots and lists the tiles still to be drawn, and the tests read the result back from the
 * patches, the nodes and that list. Frame order matters throughout, since a main render advances
 * the cache frame and a reflection render does not.
 */
#include "engine/graphics/TerrainTextureCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/VertexBufferCpu.h"
#include "engine/resources/Bitmap.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/Terrain.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

// Stands in for a GPU texture: creation stores the size and pixel format and succeeds, and the
// pixel data is ignored. The tests read the format back to see that tiles were asked for as DXT5.
class cCacheTexture : public cTestTexture {
 public:
  cCacheTexture(const tString& asName, eTextureType aType) : cTestTexture(1, asName), mType(aType) {}
  bool CreateFromRawData(const cVector3l& avSize, ePixelFormat aFormat, const unsigned char*) override {
    mvSize = avSize;
    mCreatedFormat = aFormat;
    return true;
  }
  bool CreateFromBitmap(cBitmap* apBitmap) override {
    mvSize = apBitmap->GetSize();
    mCreatedFormat = apBitmap->GetPixelFormat();
    return true;
  }
  eTextureType mType;
  ePixelFormat mCreatedFormat = ePixelFormat_Unknown;
};

// A frame buffer that takes its attachments and never validates.
class cUnfitFrameBuffer : public iFrameBuffer {
 public:
  using iFrameBuffer::iFrameBuffer;
  void SetTexture2D(int, iTexture*, int) override {}
  void SetTexture3D(int, iTexture*, int, int) override {}
  void SetTextureCube(int, iTexture*, int, int) override {}
  void SetDepthTexture2D(iTexture*, int) override {}
  void SetDepthTextureCube(iTexture*, int, int) override {}
  void SetDepthStencilBuffer(iDepthStencilBuffer*) override {}
  void SetFrameBufferValue(bool) override {}
  bool GetFrameBufferValue() const override { return false; }
  bool CompileAndValidate() override { return false; }
  void PostBindUpdate() override {}
};

// Answers the questions the caches ask of a device. Its public fields are read at the time of the
// call, so a test has to change them before the Init or ChooseTiles call that should see them.
class cCacheDevice : public cRecordingLowLevelGraphics {
 public:
  bool Init(int, int, int, int, eDisplayMode, int, int, const tString&, const cVector2l&) override { return true; }
  // Array layers are the one capability with a real answer; any other query gets 0.
  int GetCaps(eGraphicCaps aType) override { return aType == eGraphicCaps_MaxTextureArraySlices ? mlArrayLayers : 0; }
  iTexture* CreateTexture(const tString& asName, eTextureType aType, eTextureUsage) override {
    return new cCacheTexture(asName, aType);
  }
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType aDrawType, eVertexBufferUsage, bool, int,
                                    int) override {
    return new cVertexBufferCpu(aDrawType);
  }
  tString GetGraphicsInfo() override { return msInfo; }
  // By default no frame buffer is made at all, and the caches must still initialise with the null
  // result. With the flag set they get an object whose validation fails, which is a separate path.
  iFrameBuffer* CreateFrameBuffer(const tString& asName) override {
    return mbUnfitFrameBuffers ? new cUnfitFrameBuffer(asName, this) : nullptr;
  }
  int mlArrayLayers = 2048;
  bool mbUnfitFrameBuffers = false;
  tString msInfo = "Vendor: Some Vendor;Renderer: Some GPU/PCIe;Version: 4.5;GLSL: 4.50;VRAM: 0 mb;";
};

class TerrainTextureCacheTest : public ::testing::Test {
 protected:
  // The log capture lives only as long as the constructor, so messages from Init stay out of the
  // captures that the tests make later.
  TerrainTextureCacheTest() {
    test::cLogCapture quiet;
    mGraphics.Init(8, 8, 32, 60, 0, 0, 0, "", cVector2l(0, 0), nullptr, nullptr, 0);
  }
  cCacheDevice mDevice;
  // Declared after mDevice, whose address it takes. Members are destroyed in reverse order, so the
  // device outlives the graphics object.
  cGraphics mGraphics{&mDevice, nullptr};
};

TEST_F(TerrainTextureCacheTest, ArrayModeHoldsEveryTileInFourteenLayers) {
  cTerrainTextureCaches caches(&mGraphics);
  caches.Init();
  ASSERT_TRUE(caches.GetTextureArrayMode());
  // 6 + 12 + 48 + 64 + 256 slots, from the largest tile size to the smallest.
  EXPECT_EQ(caches.GetSlotNum(), 386);
  // A 2048 layer holds 1, 4, 16, 64 or 256 tiles of the five sizes, so the slots fill 6 + 3 + 3 +
  // 1 + 1 = 14 layers.
  EXPECT_EQ(caches.GetLayerNum(), 14);
  EXPECT_EQ(caches.GetMinSize(), 128);
  EXPECT_EQ(caches.GetMaxSize(), 2048);
  EXPECT_EQ(caches.GetBorderDiv(), 128.0f);
  // The cast holds because cCacheDevice creates its textures as cCacheTexture.
  auto* pArray = static_cast<cCacheTexture*>(caches.GetTextureArray());
  ASSERT_NE(pArray, nullptr);
  EXPECT_EQ(pArray->mType, eTextureType_2DArray);
  EXPECT_EQ(pArray->GetSize(), cVector3l(2048, 2048, 14));
  EXPECT_EQ(pArray->mCreatedFormat, ePixelFormat_DXT5);

  const int aSizes[] = {2048, 1024, 512, 256, 128};
  const size_t aSlots[] = {6, 12, 48, 64, 256};
  ASSERT_EQ(caches.GetCaches().size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    const cTerrainTextureCache* pCache = caches.GetCaches()[i].get();
    EXPECT_EQ(pCache->mlSize, aSizes[i]);
    EXPECT_EQ(pCache->mvSlots.size(), aSlots[i]);
    // Each size has one render target of exactly one tile, kept apart from the slots that receive
    // the finished tiles.
    EXPECT_EQ(pCache->mpRenderTexture->GetSize(), cVector3l(aSizes[i], aSizes[i], 1));
    // In array mode a slot is just a position and a layer in the shared array, so it has no
    // texture of its own.
    EXPECT_EQ(pCache->mvSlots[0]->mpTexture, nullptr);
  }
  // Tiles are packed row by row into 2048² layers: the 1024 tiles start at layer 6.
  const auto& v1024 = caches.GetCaches()[1]->mvSlots;
  // Four 1024 tiles fill a layer, x moving before y, so the fifth wraps to the corner of layer 7.
  const cVector3l aExpected[] = {{0, 0, 6}, {1024, 0, 6}, {0, 1024, 6}, {1024, 1024, 6}, {0, 0, 7}};
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(cVector3l(v1024[i]->mlX, v1024[i]->mlY, v1024[i]->mlLayer), aExpected[i]) << i;
  const auto& v128 = caches.GetCaches()[4]->mvSlots;
  // The last of 256 tiles sits in column 15 and row 15: 15 * 128 = 1920, in the final layer.
  EXPECT_EQ(cVector3l(v128.back()->mlX, v128.back()->mlY, v128.back()->mlLayer), cVector3l(1920, 1920, 13));

  // Compression targets: 2048 down to 128 tiles, one 32-bit RGBA texel per DXT5 block.
  ASSERT_EQ(caches.GetCompressionTextures().size(), 5u);
  EXPECT_EQ(caches.GetCompressionTextures()[0]->GetName(), "TerrainCompressionBuffer_2048");
  // A DXT5 block covers 4 x 4 texels, so a 128 tile needs 128 / 4 = 32 texels a side.
  EXPECT_EQ(caches.GetCompressionTextures()[4]->GetSize(), cVector3l(32, 32, 1));

  test::cLogCapture log;
  cVector3l vPacker(0, 0, 0);
  // The 512 cache already exists from Init. A second request must log the error and leave the 48
  // slots as they were, rather than replace or extend them with the 3 asked for here.
  caches.CreateCache(512, ePixelFormat_RGBA, ePixelFormat_DXT5, 3, vPacker);
  EXPECT_EQ(log.Count("ERROR: Cannot create terrain texture cache of size 512 format: 5, it already exists!\n"), 1);
  EXPECT_EQ(caches.GetCaches()[2]->mvSlots.size(), 48u);

  const size_t lTextures = mGraphics.GetTextureNum();
  caches.Destroy();
  // The array, five render targets and five compression textures make the 11 textures that Destroy
  // must give back to the graphics object.
  EXPECT_EQ(mGraphics.GetTextureNum(), lTextures - 11);
  EXPECT_TRUE(caches.GetCaches().empty());
}

// The tile array's anisotropy: 16 on hardware, 1 on a software renderer (its anisotropic filter
// walks every texel a pixel's footprint covers), and a value set in the render settings either
// way, whether the array is made before or after the setting arrives.
TEST_F(TerrainTextureCacheTest, TheTileArrayTakesTheSettingsAnisotropyOrTheDevicesChoice) {
  // A copy, not a reference: the loop below overwrites mDevice.msInfo while the cases still point
  // at this string.
  const tString sHardware = mDevice.msInfo;
  const tString sLlvmpipe = "Vendor: Mesa;Renderer: llvmpipe (LLVM 15.0.6, 256 bits);Version: 4.5 (Compatibility "
                            "Profile) Mesa 22.3.6;GLSL: 4.50;VRAM: 0 mb;";
  // In capitals on purpose, as the renderer name has to be recognised whatever its case.
  const tString sSoftpipe = "Vendor: Mesa;Renderer: SOFTPIPE;Version: 3.3;GLSL: 3.30;VRAM: 0 mb;";
  // Only the renderer's own field counts.
  const tString sNamedElsewhere = "Vendor: llvmpipe fans;Renderer: Some GPU;Version: 4.5;GLSL: 4.50;VRAM: 0 mb;";
  EXPECT_FALSE(cTerrainTextureCaches::IsSoftwareRenderer(sHardware));
  EXPECT_TRUE(cTerrainTextureCaches::IsSoftwareRenderer(sLlvmpipe));
  EXPECT_TRUE(cTerrainTextureCaches::IsSoftwareRenderer(sSoftpipe));
  EXPECT_FALSE(cTerrainTextureCaches::IsSoftwareRenderer(sNamedElsewhere));
  EXPECT_FALSE(cTerrainTextureCaches::IsSoftwareRenderer(""));

  // A setting of 0 or less leaves the choice to the device, 16 or 1. A positive one wins on either
  // kind, so llvmpipe with 8 gives 8.
  const struct {
    const tString* mpInfo;
    float mfSetting, mfExpected;
  } vCases[] = {{&sHardware, -1, 16}, {&sLlvmpipe, -1, 1}, {&sSoftpipe, 0, 1},
                {&sHardware, 4, 4},   {&sLlvmpipe, 8, 8},  {&sNamedElsewhere, -1, 16}};
  for (const auto& c : vCases) {
    mDevice.msInfo = *c.mpInfo;
    for (bool bSetFirst : {true, false}) {
      // A new object for each pass, so that a setting from the pass before cannot decide the
      // result.
      cTerrainTextureCaches caches(&mGraphics);
      if (bSetFirst) caches.SetTileAnisotropy(c.mfSetting);
      caches.Init();
      ASSERT_NE(caches.GetTextureArray(), nullptr);
      if (!bSetFirst) {
        // This holds for the software renderer strings too. Init without a setting makes the array
        // with 16, and the drop to 1 comes with the SetTileAnisotropy call, even when its value is
        // -1.
        EXPECT_EQ(caches.GetTextureArray()->GetAnisotropyDegree(), 16);
        caches.SetTileAnisotropy(c.mfSetting);
      }
      EXPECT_EQ(caches.GetTileAnisotropy(), c.mfExpected) << *c.mpInfo << " " << c.mfSetting;
      EXPECT_EQ(caches.GetTextureArray()->GetAnisotropyDegree(), c.mfExpected) << *c.mpInfo << " " << c.mfSetting;
    }
  }
}

TEST_F(TerrainTextureCacheTest, FewArrayLayersGiveEachSlotItsOwnTexture) {
  // Array mode needs 14 layers, so a limit of 10 forces the fallback. It has fewer slots, 204
  // instead of 386, each backed by a texture.
  mDevice.mlArrayLayers = 10;
  cTerrainTextureCaches caches(&mGraphics);
  caches.Init();
  EXPECT_FALSE(caches.GetTextureArrayMode());
  EXPECT_EQ(caches.GetSlotNum(), 204);
  EXPECT_EQ(caches.GetTextureArray(), nullptr);
  const cTerrainTextureCacheSlot* pSlot = caches.GetCaches()[1]->mvSlots[3].get();
  ASSERT_NE(pSlot->mpTexture, nullptr);
  // The name is made of the tile size and the slot's index within that size.
  EXPECT_EQ(pSlot->mpTexture->GetName(), "TerrainTexture_1024_3");
  EXPECT_EQ(pSlot->mpTexture->GetSize(), cVector3l(1024, 1024, 1));
  EXPECT_EQ(static_cast<cCacheTexture*>(pSlot->mpTexture)->mCreatedFormat, ePixelFormat_DXT5);
  // 204 slot textures, five render targets and five compression textures.
  EXPECT_EQ(mGraphics.GetTextureNum(), 204u + 5 + 5);
}

// Frame buffers that do not validate: one line each, for the five tile targets and the five
// compression levels, and the caches still hand out their slots.
TEST_F(TerrainTextureCacheTest, TargetsThatDoNotValidateAreLoggedAndTheCachesStayInUse) {
  // Must come before Init, which is where the frame buffers are created and validated.
  mDevice.mbUnfitFrameBuffers = true;
  cTerrainTextureCaches caches(&mGraphics);
  test::cLogCapture log;
  caches.Init();
  for (int lSize : {2048, 1024, 512, 256, 128})
    EXPECT_EQ(log.Count("Could not compile framebuffer TerrainFramebuffer_" + std::to_string(lSize) + "\n"), 1) << lSize;
  for (int lLevel = 0; lLevel < 5; ++lLevel)
    EXPECT_EQ(log.Count("Could not compile framebuffer for compression texture (Mip: " + std::to_string(lLevel) + ")\n"), 1)
        << lLevel;
  // The total shows that no further line was logged beyond the ten matched above.
  EXPECT_EQ(log.CountContaining("Could not compile framebuffer"), 10);
  ASSERT_EQ(caches.GetCompressionBuffers().size(), 5u);
  EXPECT_EQ(caches.GetCompressionBuffers()[3]->GetName(), "TerrainCompressionBuffer_256");
  EXPECT_EQ(caches.GetCaches()[4]->mpFrameBuffer->GetName(), "TerrainFramebuffer_128");
  bool bGenerate = false;
  // Failed targets do not stop slot lookup: the first request for 512 still gets the first 512
  // slot, marked as needing to be drawn.
  EXPECT_EQ(caches.GetSlot(512, ePixelFormat_RGBA, 3, &bGenerate), caches.GetCaches()[2]->mvSlots[0].get());
  EXPECT_TRUE(bGenerate);
  caches.Destroy();
}

// Follows the 2048 cache through filling, a hit, exhaustion, eviction and reset. The steps build
// on each other, so their order cannot be changed.
TEST_F(TerrainTextureCacheTest, SlotsAreHandedOutByKeyAndEvictedLeastRecentlyUsed) {
  cTerrainTextureCaches caches(&mGraphics);
  caches.Init();
  const auto& vSlots = caches.GetCaches()[0]->mvSlots;  // 2048: six slots
  bool bGenerate = false;
  for (int i = 0; i < 6; ++i) {
    // New keys take free slots in index order, and the flag tells the caller that the slot holds
    // nothing for this key yet.
    EXPECT_EQ(caches.GetSlot(2048, ePixelFormat_RGBA, 100 + i, &bGenerate), vSlots[static_cast<size_t>(i)].get());
    EXPECT_TRUE(bGenerate);
  }
  // Key 102 went into slot 2 above, so it is found again and needs no drawing.
  EXPECT_EQ(caches.GetSlot(2048, ePixelFormat_RGBA, 102, &bGenerate), vSlots[2].get());
  EXPECT_FALSE(bGenerate);
  // Set to true so that the false expected below must have been written by the failed lookup.
  bGenerate = true;
  // All six slots were used in this frame. Evicting one would take away a tile the frame still
  // relies on, so a seventh key gets null, and callers have to handle that.
  EXPECT_EQ(caches.GetSlot(2048, ePixelFormat_RGBA, 106, &bGenerate), nullptr);
  EXPECT_FALSE(bGenerate);

  // Once the frame moves on, slots last used in the earlier frame may be evicted.
  caches.AdvanceFrame();
  EXPECT_EQ(caches.GetSlot(2048, ePixelFormat_RGBA, 106, &bGenerate), vSlots[0].get());
  EXPECT_TRUE(bGenerate);
  // Slot 0 is now this frame's; the next new key takes slot 1, the oldest after it.
  EXPECT_EQ(caches.GetSlot(2048, ePixelFormat_RGBA, 107, &bGenerate), vSlots[1].get());

  caches.ResetSlots();
  // Key 106 sat in slot 0 before the reset, yet it has to be drawn again: ResetSlots forgets the
  // keys and starts from the first slot.
  EXPECT_EQ(caches.GetSlot(2048, ePixelFormat_RGBA, 106, &bGenerate), vSlots[0].get());
  EXPECT_TRUE(bGenerate);

  test::cLogCapture log;
  // There is no cache for tiles of 64, so the lookup logs an error and returns null.
  EXPECT_EQ(caches.GetSlot(64, ePixelFormat_RGBA, 1, &bGenerate), nullptr);
  EXPECT_EQ(log.Count("ERROR: Could not find terrain texture cache of size 64 and format 5!\n"), 1);
}

// A terrain of 1024² texels, texture and geometry patches of 128: texture grid 8, root level 3.
class TerrainTileChoiceTest : public TerrainTextureCacheTest {
 protected:
  void SetUp() override {
    mpTerrain = std::make_unique<cTerrain>(128, 128, nullptr, &mGraphics, nullptr);
    mMap.SetSize(cVector2l(1024, 1024));
    mMap.Fill(0.5f);
    ASSERT_TRUE(mpTerrain->SetHeightMap(&mMap, false));
    mpTerrain->SetMaxHeight(10);
  }
  // Looks straight down from avEye: the matrix turns world height into view depth. The field of
  // view of 170 degrees keeps ground far to the side in sight even from a low eye. The frustum is
  // local, and what lasts is the terrain's list of visible patches.
  void View(const cVector3f& avEye) {
    cFrustum frustum;
    const cMatrixf mtxView(1, 0, 0, -avEye.x, 0, 0, -1, avEye.z, 0, 1, 0, -avEye.y, 0, 0, 0, 1);
    const float fFov = cMath::ToRad(170);
    frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 50000, fFov, 1, false), mtxView, 50000, 0.1f,
                                 fFov, 1, avEye);
    mpTerrain->UpdateVisiblePatches(&frustum, &frustum, nullptr, false);
  }
  // Declared before mpTerrain, which is given its address, so that the terrain is destroyed first.
  cHeightMap mMap;
  std::unique_ptr<cTerrain> mpTerrain;
};

TEST_F(TerrainTileChoiceTest, TileSizesFollowTheNodeLevel) {
  cTerrainTextureCaches caches(&mGraphics);
  std::vector<cTerrainCacheTileRequest> vPending;

  View(cVector3f(0, 20000, 0));  // far: the root alone, texture level 3
  ASSERT_EQ(mpTerrain->GetVisiblePatchNum(), 1);
  caches.ChooseTiles(mpTerrain.get(), false, false, vPending);
  EXPECT_EQ(caches.GetFrame(), 1);
  const cTerrainPatch* pRoot = mpTerrain->GetVisiblePatch(0);
  // The sizes fit 2048 halved once for each level and once for each kind, but not below 128. At
  // level 3 that is 2048 / 8 = 256 for kind 0, 128 for kind 1, and 128 again for the rest.
  const int aRootSizes[] = {256, 128, 128, 128};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(pRoot->mvCacheSizes[static_cast<size_t>(k)], cVector2l(aRootSizes[k], aRootSizes[k])) << k;
  EXPECT_EQ(pRoot->mvCacheSizes[4], cVector2l(0, 0));  // no height tiles without tessellation
  EXPECT_EQ(vPending.size(), 4u);
  // Init was not called in this test; the slots exist once ChooseTiles has run.
  EXPECT_EQ(caches.GetSlotNum(), 386);

  // The next frame finds the tiles in the cache; an invalidated node draws them again.
  caches.ChooseTiles(mpTerrain.get(), false, false, vPending);
  // The list held four requests before the call, so ChooseTiles replaces its content and does not
  // append.
  EXPECT_TRUE(vPending.empty());
  mpTerrain->InvalidateAllTextures();
  caches.ChooseTiles(mpTerrain.get(), false, false, vPending);
  // Invalidation outweighs a cache hit: the slots still match, but the tiles are requested again.
  EXPECT_EQ(vPending.size(), 4u);

  // Close over a corner: the nearest patch is a leaf, texture level 0.
  View(cVector3f(-500, 15, -500));
  ASSERT_GT(mpTerrain->GetVisiblePatchNum(), 1);
  caches.ChooseTiles(mpTerrain.get(), false, false, vPending);
  const cTerrainPatch* pNear = mpTerrain->GetVisiblePatch(0);
  ASSERT_EQ(pNear->mpTextureNode->mlLevel, 0);
  // The same halving at level 0 starts from the full 2048 and does not reach the lower limit.
  const int aLeafSizes[] = {2048, 1024, 512, 256};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(pNear->mvCacheSizes[static_cast<size_t>(k)], cVector2l(aLeafSizes[k], aLeafSizes[k])) << k;
  // The earlier views used just the 256 and 128 caches, so the nearest patch gets the first 2048
  // slot, at the start of layer 0.
  EXPECT_EQ(pNear->mvCachePositions[0], cVector3l(0, 0, 0));

  // In the same frame's reflection render the handled nodes are left alone.
  caches.ChooseTiles(mpTerrain.get(), true, false, vPending);
  EXPECT_TRUE(vPending.empty());
}

// A node first handled by a reflection render (which keeps the cache frame) has its tiles drawn
// again by the next main render, though the cache still holds them; after that they stay.
TEST_F(TerrainTileChoiceTest, TilesFirstDrawnForAReflectionAreDrawnAgainForTheMainRender) {
  cTerrainTextureCaches caches(&mGraphics);
  std::vector<cTerrainCacheTileRequest> vPending;
  View(cVector3f(0, 20000, 0));
  ASSERT_EQ(mpTerrain->GetVisiblePatchNum(), 1);
  const cTerrainTextureNode* pNode = mpTerrain->GetVisiblePatch(0)->mpTextureNode;
  // The reflection render comes first here, so the node is marked as drawn for a reflection and
  // the frame stays at 0.
  caches.ChooseTiles(mpTerrain.get(), true, false, vPending);
  EXPECT_EQ(caches.GetFrame(), 0);
  EXPECT_EQ(vPending.size(), 4u);
  EXPECT_TRUE(pNode->mbReflection);
  // The main render draws all four tiles again and clears the mark. The reflection that follows
  // finds the node handled in frame 1 and adds nothing, and the next main render finds valid
  // tiles.
  const struct {
    bool mbReflection;
    size_t mlDrawn;
    int mlFrame;
  } kFrames[] = {{false, 4, 1}, {true, 0, 1}, {false, 0, 2}};
  for (const auto& frame : kFrames) {
    caches.ChooseTiles(mpTerrain.get(), frame.mbReflection, false, vPending);
    EXPECT_EQ(caches.GetFrame(), frame.mlFrame);
    EXPECT_EQ(vPending.size(), frame.mlDrawn) << "frame " << frame.mlFrame << " reflection " << frame.mbReflection;
    EXPECT_FALSE(pNode->mbReflection);
    EXPECT_EQ(pNode->mlLastFrame, frame.mlFrame);
  }
}

TEST_F(TerrainTileChoiceTest, MoreTilesThanSlotsWarnsWithBothCounts) {
  // A huge change-level distance refines every node: 8 × 8 leaves want 4 tiles each, 256.
  mpTerrain->SetChangePatchLevelDist(1e6f);
  View(cVector3f(0, 20000, 0));
  ASSERT_EQ(mpTerrain->GetVisiblePatchNum(), 64);
  cTerrainTextureCaches caches(&mGraphics);
  std::vector<cTerrainCacheTileRequest> vPending;
  {
    // Ends with this block, so the capture for the second, overfull case starts empty.
    test::cLogCapture log;
    caches.ChooseTiles(mpTerrain.get(), false, false, vPending);
    EXPECT_EQ(log.CountContaining("run out of space"), 0);  // 256 wanted, 386 slots
  }
  // Patches of 64 make 16 × 16 leaves, each with a texture node of its own: 1024 wanted.
  ASSERT_TRUE(mpTerrain->SetGeometryPatchSize(64));
  ASSERT_TRUE(mpTerrain->SetTexturePatchSize(64));
  // The patch list comes from View, so it has to run again after the patch sizes change.
  View(cVector3f(0, 20000, 0));
  ASSERT_EQ(mpTerrain->GetVisiblePatchNum(), 256);
  test::cLogCapture log;
  caches.ChooseTiles(mpTerrain.get(), false, false, vPending);
  EXPECT_EQ(log.Count("WARNING: Terrain has run out of space for generating material textures: 1024 / 386\n"), 1);
  // Patches beyond the slots of every size get empty records.
  const cTerrainPatch* pLast = mpTerrain->GetVisiblePatch(255);
  EXPECT_EQ(pLast->mvCacheTextures[0], nullptr);
  // Differs from the (0, 0) of a kind that was not wanted: here a tile was wanted and no slot was
  // left.
  EXPECT_EQ(pLast->mvCacheSizes[0], cVector2l(1, 1));
}

}  // namespace
}  // namespace vyke
