#include "engine/scene/Terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/VertexBufferCpu.h"
#include "engine/scene/HeightMap.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/Math.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

// Takes raw data as a device would: the texture gets its size and format.
class cRawTexture : public cTestTexture {
 public:
  explicit cRawTexture(const tString& asName) : cTestTexture(1, asName) {}
  bool CreateFromRawData(const cVector3l& avSize, ePixelFormat aFormat, const unsigned char* apData) override {
    mvSize = avSize;
    mRawFormat = aFormat;
    mfFirstValue = *reinterpret_cast<const float*>(apData);
    return true;
  }
  ePixelFormat mRawFormat = ePixelFormat_Unknown;
  float mfFirstValue = -1;
  eTextureFilter GetFilterSet() const { return mFilter; }
  eTextureWrap GetWrapSSet() const { return mWrapS; }
};

class cTerrainDevice : public cRecordingLowLevelGraphics {
 public:
  bool Init(int, int, int, int, eDisplayMode, int, int, const tString&, const cVector2l&) override { return true; }
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType aDrawType, eVertexBufferUsage, bool, int,
                                    int) override {
    return new cVertexBufferCpu(aDrawType);
  }
  iTexture* CreateTexture(const tString& asName, eTextureType, eTextureUsage) override {
    return new cRawTexture(asName);
  }
  int GetCaps(eGraphicCaps aType) override { return aType == eGraphicCaps_ShaderModel_4 ? mlShaderModel4 : 0; }
  int mlShaderModel4 = 1;
};

// A graphics module with a mesh creator and textures on the device above.
class TerrainTest : public ::testing::Test {
 protected:
  TerrainTest() {
    test::cLogCapture quiet;
    mGraphics.Init(8, 8, 32, 60, 0, 0, 0, "", cVector2l(0, 0), nullptr, nullptr, 0);
  }

  // A terrain over a flat map of value afValue of the given side, its map held by the terrain.
  std::unique_ptr<cTerrain> MakeTerrain(int alMapSize, int alGeometryPatch, int alTexturePatch, float afValue = 0.5f) {
    auto pTerrain = std::make_unique<cTerrain>(alGeometryPatch, alTexturePatch, nullptr, &mGraphics, nullptr);
    pTerrain->mpHeightMap = mGraphics.CreateHeightMap();
    pTerrain->mpHeightMap->SetSize(cVector2l(alMapSize, alMapSize));
    pTerrain->mpHeightMap->Fill(afValue);
    EXPECT_TRUE(pTerrain->SetHeightMap(pTerrain->mpHeightMap, false));
    return pTerrain;
  }

  cTerrainDevice mDevice;
  cGraphics mGraphics{&mDevice, nullptr};
};

// A frustum looking straight down from avEye with the given field of view.
std::unique_ptr<cFrustum> DownFrustum(const cVector3f& avEye, float afFovDegrees) {
  auto pFrustum = std::make_unique<cFrustum>();
  // Rows: right (1, 0, 0), up (0, 0, -1), forward (0, 1, 0) toward the eye; then −R·eye.
  const cMatrixf mtxView(1, 0, 0, -avEye.x, 0, 0, -1, avEye.z, 0, 1, 0, -avEye.y, 0, 0, 0, 1);
  const float fFov = cMath::ToRad(afFovDegrees);
  pFrustum->SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 5000, fFov, 1, false), mtxView, 5000, 0.1f,
                                 fFov, 1, avEye);
  return pFrustum;
}

TEST_F(TerrainTest, SettersRefuseSizesThatAreNotPowersOfTwoOrBreakTheTileRule) {
  auto pTerrain = MakeTerrain(256, 16, 64);
  auto pView = DownFrustum(cVector3f(0, 2000, 0), 90);
  pTerrain->UpdateVisiblePatches(pView.get(), pView.get(), nullptr, false);
  ASSERT_FALSE(pTerrain->GetTreesDirty());

  struct Case {
    bool bTexture;
    int lSize;
    const char* sError;
  };
  const Case aCases[] = {
      {true, 48, "ERROR: Size 48 for texture path is not of form 2^n! Size is not set!\n"},
      {true, 8, "ERROR: Size 8 for texture patch is smaller than geometry patch size 16! Size is not set!\n"},
      {false, 24, "ERROR: Size 24 for geometry patch is not of form 2^n! Size is not set!\n"},
      {false, 128, "ERROR: Size 128 for geometry patch is larger than texture patch size 64! Size is not set!\n"},
      {true, 64, nullptr},   // unchanged: nothing happens
      {false, 16, nullptr},
  };
  for (const Case& c : aCases) {
    test::cLogCapture log;
    if (c.bTexture)
      EXPECT_EQ(pTerrain->SetTexturePatchSize(c.lSize), c.sError == nullptr);
    else
      EXPECT_EQ(pTerrain->SetGeometryPatchSize(c.lSize), c.sError == nullptr);
    EXPECT_EQ(log.Lines(), c.sError ? std::vector<std::string>{c.sError} : std::vector<std::string>{}) << c.lSize;
    EXPECT_EQ(pTerrain->GetTexturePatchSize(), 64);
    EXPECT_EQ(pTerrain->GetGeometryPatchSize(), 16);
    EXPECT_FALSE(pTerrain->GetTreesDirty()) << c.lSize;
  }

  // A new geometry size replaces the patch mesh: 32 × 32 cells.
  EXPECT_EQ(pTerrain->GetPatchMesh()->GetVertexNum(), 17 * 17);
  ASSERT_TRUE(pTerrain->SetGeometryPatchSize(32));
  EXPECT_EQ(pTerrain->GetPatchMesh()->GetVertexNum(), 33 * 33);
  ASSERT_EQ(pTerrain->GetPatchIndexRanges().size(), 9u);
  EXPECT_EQ(pTerrain->GetPatchIndexRanges()[0].mlIndexCount, 32 * 32 * 6);
  EXPECT_TRUE(pTerrain->GetTreesDirty());
}

TEST_F(TerrainTest, HeightMapMustBeSquareAndIsCheckedBeforeTheOldTextureGoes) {
  cTerrain terrain(16, 16, nullptr, &mGraphics, nullptr);
  cHeightMap wide;
  wide.SetSize(cVector2l(512, 256));
  wide.Fill(0.25f);
  {
    test::cLogCapture log;
    EXPECT_FALSE(terrain.SetHeightMap(&wide, false));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"ERROR: Height map does not have same width and height! Map is not loaded!\n"});
  }
  EXPECT_EQ(terrain.GetHeightMapTexture(), nullptr);
  EXPECT_EQ(terrain.GetHeightMapSize(), 0);
  EXPECT_EQ(mGraphics.GetTextureNum(), 0u);
  {
    test::cLogCapture log;
    auto pView = DownFrustum(cVector3f(0, 100, 0), 90);
    terrain.UpdateVisiblePatches(pView.get(), pView.get(), nullptr, false);
    EXPECT_EQ(log.Count("ERROR: Terrain has no height map! Cannot render!\n"), 1);
    EXPECT_EQ(terrain.GetVisiblePatchNum(), 0);
  }

  // A square map: one float texel each, clamped; nearest without mipmaps, trilinear with them.
  cHeightMap square;
  square.SetSize(cVector2l(64, 64));
  square.Fill(0.25f);
  ASSERT_TRUE(terrain.SetHeightMap(&square, false));
  auto* pTexture = static_cast<cRawTexture*>(terrain.GetHeightMapTexture());
  EXPECT_EQ(pTexture->GetSize(), cVector3l(64, 64, 1));
  EXPECT_EQ(pTexture->mRawFormat, ePixelFormat_Luminance32);
  EXPECT_EQ(pTexture->mfFirstValue, 0.25f);
  EXPECT_EQ(pTexture->GetWrapSSet(), eTextureWrap_ClampToEdge);
  EXPECT_EQ(pTexture->GetFilterSet(), eTextureFilter_Nearest);
  EXPECT_EQ(terrain.GetHeightMapSize(), 64);
  ASSERT_TRUE(terrain.SetHeightMap(&square, true));
  pTexture = static_cast<cRawTexture*>(terrain.GetHeightMapTexture());
  EXPECT_EQ(pTexture->GetFilterSet(), eTextureFilter_Trilinear);
  EXPECT_TRUE(terrain.GetHeightMapTextureHasMipMaps());
  EXPECT_EQ(mGraphics.GetTextureNum(), 1u);

  // A refused map keeps the texture of the last good one.
  EXPECT_FALSE(terrain.SetHeightMap(&wide, true));
  EXPECT_EQ(terrain.GetHeightMapTexture(), pTexture);
  EXPECT_EQ(terrain.GetHeightMapSize(), 64);

  // Smaller than one geometry patch: nothing is drawn.
  ASSERT_TRUE(terrain.SetGeometryPatchSize(16));
  cHeightMap tiny;
  tiny.SetSize(cVector2l(8, 8));
  ASSERT_TRUE(terrain.SetHeightMap(&tiny, false));
  test::cLogCapture log;
  auto pView = DownFrustum(cVector3f(0, 100, 0), 90);
  terrain.UpdateVisiblePatches(pView.get(), pView.get(), nullptr, false);
  EXPECT_EQ(log.Count("ERROR: Height map 8 is smaller than patch size 16! Cannot render!\n"), 1);
  EXPECT_EQ(terrain.GetVisiblePatchNum(), 0);
}

TEST_F(TerrainTest, WorldPositionsGiveHeightAndNormal) {
  auto pTerrain = MakeTerrain(64, 16, 16, 0.5f);
  pTerrain->SetMaxHeight(10);
  pTerrain->SetUnitSize(2);
  float fHeight = 0;
  cVector3f vNormal;
  ASSERT_TRUE(pTerrain->GetWorldPosHeightAndNormal(cVector3f(0, 0, 0), fHeight, vNormal));
  EXPECT_FLOAT_EQ(fHeight, 5.0f);
  EXPECT_EQ(vNormal, cVector3f(0, 1, 0));
  EXPECT_TRUE(pTerrain->GetWorldPosHeightAndNormal(cVector3f(-64, 0, 63.9f), fHeight, vNormal));
  EXPECT_FALSE(pTerrain->GetWorldPosHeightAndNormal(cVector3f(64, 0, 0), fHeight, vNormal));
  EXPECT_FALSE(pTerrain->GetWorldPosHeightAndNormal(cVector3f(0, 0, -64.1f), fHeight, vNormal));

  cTerrain bare(16, 16, nullptr, &mGraphics, nullptr);
  EXPECT_FALSE(bare.GetWorldPosHeightAndNormal(cVector3f(0, 0, 0), fHeight, vNormal));
}

TEST_F(TerrainTest, GeometryTreeLevelsAndLodDistances) {
  auto pTerrain = MakeTerrain(1024, 64, 64);
  pTerrain->SetMaxHeight(10);
  auto pView = DownFrustum(cVector3f(0, 5000, 0), 90);
  pTerrain->UpdateVisiblePatches(pView.get(), pView.get(), nullptr, false);
  EXPECT_EQ(pTerrain->GetGeometryGridNum(), 16);
  EXPECT_EQ(pTerrain->GetGeometryRootLevel(), 4);
  // lod[i] = lod[i−1] + √(h² + 2·a²)/2 with a = 64 · 2^(i−1) and h = 10.
  std::vector<float> vExpected = {0};
  for (int i = 1; i <= 4; ++i) {
    const double a = 64.0 * std::pow(2.0, i - 1);
    vExpected.push_back(static_cast<float>(vExpected.back() + std::sqrt(100 + 2 * a * a) / 2));
  }
  ASSERT_EQ(pTerrain->GetLodDistances().size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(pTerrain->GetLodDistances()[i], vExpected[i], 1e-3f) << i;
  EXPECT_NEAR(vExpected[4], 679.34f, 0.01f);

  // A camera far beyond the largest distance draws the root alone, variant 0.
  ASSERT_EQ(pTerrain->GetVisiblePatchNum(), 1);
  const cTerrainPatch* pRoot = pTerrain->GetVisiblePatch(0);
  EXPECT_EQ(pRoot->mlLevel, 4);
  EXPECT_EQ(pRoot->mIndexRange.mlFirstIndex, pTerrain->GetPatchIndexRanges()[0].mlFirstIndex);
  EXPECT_EQ(pRoot->mIndexRange.mlIndexCount, 64 * 64 * 6);
  // The unit patch is scaled over the whole terrain from its low corner.
  EXPECT_EQ(cMath::MatrixMul(pRoot->m_mtxModel, cVector3f(1, 0, 1)), cVector3f(512, 0, 512));
  EXPECT_EQ(cMath::MatrixMul(pRoot->m_mtxModel, cVector3f(0, 0, 0)), cVector3f(-512, 0, -512));
  EXPECT_EQ(pRoot->mvPositionAndSize, cVector4f(-512, 0, -512, 1024));
}

TEST_F(TerrainTest, OnePatchTerrainDrawsItsLeafRoot) {
  auto pTerrain = MakeTerrain(64, 64, 64);
  auto pView = DownFrustum(cVector3f(0, 5, 0), 90);  // inside the root's box
  pTerrain->UpdateVisiblePatches(pView.get(), pView.get(), nullptr, false);
  EXPECT_EQ(pTerrain->GetGeometryRootLevel(), 0);
  ASSERT_EQ(pTerrain->GetVisiblePatchNum(), 1);
  EXPECT_EQ(pTerrain->GetVisiblePatch(0)->mIndexRange.mlIndexCount, pTerrain->GetPatchIndexRanges()[0].mlIndexCount);
  EXPECT_EQ(pTerrain->GetVisiblePatch(0)->mpTextureNode, pTerrain->GetTextureRoot());
}

// Grid 4 × 4 (map 256, patch 64, root level 2), max height 10: a camera low over one corner
// refines that quarter into four leaves and draws the other three quarters at level 1.
TEST_F(TerrainTest, LeavesStitchToCoarserNeighbours) {
  auto pTerrain = MakeTerrain(256, 64, 64);
  pTerrain->SetMaxHeight(10);
  auto pAll = DownFrustum(cVector3f(0, 2000, 0), 90);

  struct Case {
    cVector3f vCamera;
    cVector2l vCell;
    int lVariant;
  };
  const Case aCases[] = {
      {cVector3f(-120, 5, -120), cVector2l(0, 0), 0},
      {cVector3f(-120, 5, -120), cVector2l(1, 0), 4},  // right neighbour coarser
      {cVector3f(-120, 5, -120), cVector2l(0, 1), 1},  // high-z neighbour coarser
      {cVector3f(-120, 5, -120), cVector2l(1, 1), 8},  // high z and high x
      {cVector3f(120, 5, 120), cVector2l(2, 2), 6},    // low z and low x
      {cVector3f(120, 5, -120), cVector2l(2, 1), 5},   // high z and low x
      {cVector3f(-120, 5, 120), cVector2l(1, 2), 7},   // low z and high x
  };
  for (const Case& c : aCases) {
    auto pLod = DownFrustum(c.vCamera, 90);
    pTerrain->UpdateVisiblePatches(pAll.get(), pLod.get(), nullptr, false);
    ASSERT_EQ(pTerrain->GetVisiblePatchNum(), 7);
    const cTerrainPatch* pFound = nullptr;
    for (int i = 0; i < pTerrain->GetVisiblePatchNum(); ++i) {
      const cTerrainPatch* pPatch = pTerrain->GetVisiblePatch(i);
      if (pPatch->mlLevel == 0 && pPatch->mpGeometryNode->mlGridPosX == c.vCell.x &&
          pPatch->mpGeometryNode->mlGridPosY == c.vCell.y)
        pFound = pPatch;
      if (i > 0) {
        EXPECT_LE(pTerrain->GetVisiblePatch(i - 1)->mfSqrDistance, pPatch->mfSqrDistance);
      }
    }
    ASSERT_NE(pFound, nullptr) << c.vCell.x << "," << c.vCell.y;
    const cTerrainIndexRange& expected = pTerrain->GetPatchIndexRanges()[static_cast<size_t>(c.lVariant)];
    EXPECT_EQ(pFound->mIndexRange.mlFirstIndex, expected.mlFirstIndex) << c.vCell.x << "," << c.vCell.y;
    EXPECT_EQ(pFound->mIndexRange.mlIndexCount, expected.mlIndexCount);
  }
}

TEST_F(TerrainTest, FrustumCullsWholeSubtrees) {
  auto pTerrain = MakeTerrain(256, 64, 64);
  pTerrain->SetMaxHeight(10);
  // Looking down on the middle of the low quarter (x, z −128..0) with a narrow view.
  auto pCull = DownFrustum(cVector3f(-64, 300, -64), 20);
  auto pLod = DownFrustum(cVector3f(-120, 5, -120), 90);
  auto pAll = DownFrustum(cVector3f(0, 2000, 0), 90);
  pTerrain->UpdateVisiblePatches(pAll.get(), pLod.get(), nullptr, false);
  ASSERT_EQ(pTerrain->GetVisiblePatchNum(), 7);
  ASSERT_TRUE(pTerrain->GetGeometryRoot()->GetChild(1)->mbHasVisibleObjects);
  pTerrain->UpdateVisiblePatches(pCull.get(), pLod.get(), nullptr, true);
  ASSERT_EQ(pTerrain->GetVisiblePatchNum(), 4);
  for (int i = 0; i < 4; ++i) {
    const cTerrainPatch* pPatch = pTerrain->GetVisiblePatch(i);
    EXPECT_EQ(pPatch->mlLevel, 0);
    EXPECT_LT(pPatch->mpGeometryNode->mlGridPosX, 2);
    EXPECT_LT(pPatch->mpGeometryNode->mlGridPosY, 2);
    EXPECT_EQ(pPatch->mlRenderPassFlag, 1);
  }
  const cTerrainGeometryNode* pRoot = pTerrain->GetGeometryRoot();
  EXPECT_EQ(pRoot->GetChild(1)->mFrustumCollision, eCollision_Outside);
  EXPECT_FALSE(pRoot->GetChild(1)->mbHasVisibleObjects);
  EXPECT_TRUE(pRoot->GetChild(0)->mbHasVisibleObjects);
  // The drawn leaves are filed with their parent, which no longer lists them as child nodes.
  EXPECT_EQ(pRoot->GetChild(0)->mlstObjects.size(), 4u);
  EXPECT_TRUE(pRoot->GetChild(0)->mlstChildNodes.empty());
}

TEST_F(TerrainTest, HeightBoundsTightenTheGeometryBoxes) {
  auto pTerrain = MakeTerrain(128, 64, 64, 0.5f);
  pTerrain->SetMaxHeight(10);
  // Cell (1, 0) spans 0.2..0.6; the others stay flat at 0.5.
  pTerrain->mpHeightMap->SetValue(64, 0, 0.2f);
  pTerrain->mpHeightMap->SetValue(127, 63, 0.6f);
  pTerrain->UpdatePatchHeightBounds(pTerrain->mpHeightMap);
  ASSERT_EQ(pTerrain->GetPatchHeightBounds().size(), 4u);
  EXPECT_EQ(pTerrain->GetPatchHeightBounds()[1], cVector2f(0.2f, 0.6f));
  EXPECT_EQ(pTerrain->GetPatchHeightBounds()[2], cVector2f(0.5f, 0.5f));
  auto pView = DownFrustum(cVector3f(0, 5000, 0), 90);
  pTerrain->UpdateVisiblePatches(pView.get(), pView.get(), nullptr, false);
  const cTerrainGeometryNode* pRoot = pTerrain->GetGeometryRoot();
  EXPECT_NEAR(pRoot->GetChild(1)->mvMin.y, 2.0f, 1e-5f);
  EXPECT_NEAR(pRoot->GetChild(1)->mvMax.y, 6.0f, 1e-5f);
  EXPECT_NEAR(pRoot->GetChild(0)->mvMin.y, 5.0f, 1e-5f);
  EXPECT_NEAR(pRoot->mvMin.y, 2.0f, 1e-5f);
  EXPECT_NEAR(pRoot->mvMax.y, 6.0f, 1e-5f);

  // Without bounds (the editor's terrains) every box spans 0 to the max height.
  ASSERT_TRUE(pTerrain->SetHeightMap(pTerrain->mpHeightMap, false));
  pTerrain->UpdateVisiblePatches(pView.get(), pView.get(), nullptr, false);
  EXPECT_EQ(pRoot->GetChild(1)->mvMin.y, 0.0f);
  EXPECT_EQ(pRoot->GetChild(1)->mvMax.y, 10.0f);
}

TEST_F(TerrainTest, TextureTreeLookupAndInvalidation) {
  // Geometry grid 32 (patch 8), texture grid 8 (patch 32): r = 4.
  auto pTerrain = MakeTerrain(256, 8, 32);
  auto pView = DownFrustum(cVector3f(0, 5000, 0), 90);
  pTerrain->UpdateVisiblePatches(pView.get(), pView.get(), nullptr, false);
  ASSERT_EQ(pTerrain->GetTextureGridNum(), 8);
  EXPECT_EQ(pTerrain->GetTextureRootLevel(), 3);
  const cTerrainTextureNode* pLeaf = pTerrain->GetTextureNodeForGeometryNode(cVector2l(13, 6), 0);
  EXPECT_EQ(pLeaf->mlLevel, 0);
  EXPECT_EQ(pLeaf->mlGridPosX, 3);
  EXPECT_EQ(pLeaf->mlGridPosY, 1);
  EXPECT_EQ(pTerrain->GetTextureNodeForGeometryNode(cVector2l(8, 8), 3), pTerrain->GetTextureRoot());
  const cTerrainTextureNode* pMid = pTerrain->GetTextureNodeForGeometryNode(cVector2l(20, 4), 1);
  EXPECT_EQ(pMid->mlLevel, 1);
  EXPECT_EQ(pMid->mlGridPosX, 4);
  EXPECT_EQ(pMid->mlGridPosY, 0);

  // Texture cells are 32 world units; cell (3, 1) spans x −32..0, z −96..−64. A rectangle that
  // only touches its low x edge marks it, and its ancestors, but not its neighbour.
  pTerrain->InvalidateTexturesInRect(cVector2f(-40, -90), cVector2f(-32, -70));
  auto* pCell = const_cast<cTerrainTextureNode*>(pLeaf);
  EXPECT_TRUE(pCell->mbDirty);
  EXPECT_TRUE(pTerrain->GetTextureRoot()->mbDirty);
  EXPECT_FALSE(pTerrain->GetTextureNodeForGeometryNode(cVector2l(16, 4), 0)->mbDirty);  // cell (4, 1)
  EXPECT_FALSE(pTerrain->GetTextureNodeForGeometryNode(cVector2l(13, 12), 0)->mbDirty);  // cell (3, 3)
  pTerrain->InvalidateTexturesInRelativeRect(cVector2f(0, 0), cVector2f(1, 1));
  for (int y = 0; y < 32; y += 4)
    for (int x = 0; x < 32; x += 4) {
      EXPECT_TRUE(pTerrain->GetTextureNodeForGeometryNode(cVector2l(x, y), 0)->mbDirty);
    }

  cVector2l vStart, vSize;
  pTerrain->GetStartAndSizeInTextureGrid(cVector2f(-40, -90), cVector2f(10, 30), vStart, vSize);
  EXPECT_EQ(vStart, cVector2l(2, 1));
  EXPECT_EQ(vSize, cVector2l(2, 2));
}

}  // namespace
}  // namespace vyke
