#include "engine/scene/Terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/VertexBufferCpu.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/TerrainDecal.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/Math.h"
#include "engine/system/MemoryManager.h"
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
  void AddVertexToBatchPosColorTex(const cVector3f& avPos, const cColor& aCol, const cVector3f& avTex) override {
    mvBatchPositions.push_back(avPos);
    mvBatchColors.push_back(aCol);
    mvBatchUVs.push_back(avTex);
  }
  void AddIndexToBatch(int alIndex) override { mvBatchIndices.push_back(alIndex); }

  int mlShaderModel4 = 1;
  std::vector<cVector3f> mvBatchPositions;
  std::vector<cColor> mvBatchColors;
  std::vector<cVector3f> mvBatchUVs;
  std::vector<int> mvBatchIndices;
};

// A material of no type, made by the test and deleted by it (the terrains here have no
// resources, so they release nothing).
std::unique_ptr<cMaterial> MakeMaterial(const tString& asName, iTexture* apHeight = nullptr) {
  auto pMaterial = std::make_unique<cMaterial>(asName, u"", nullptr, nullptr, nullptr);
  pMaterial->SetAutoDestroyTextures(false);
  if (apHeight) pMaterial->SetTexture(eMaterialTexture_Height, apHeight);
  return pMaterial;
}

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

// The cells of an area whose end overflows are found without an undefined conversion.
// The terrain hands its world size (map side × unit size) and max height to the map's ray test.
TEST_F(TerrainTest, RaysHitTheTerrainAtItsWorldScale) {
  auto pTerrain = MakeTerrain(64, 16, 16);
  pTerrain->SetUnitSize(2);
  pTerrain->SetMaxHeight(10);
  // World side 128: x 10 is texel (10 + 64) / 2 = 37, z −20 is texel 22; the flat 0.5 lies at 5.
  cVector3f vHit;
  cVector2l vTexel;
  ASSERT_TRUE(pTerrain->GetRayIntersection(pTerrain->mpHeightMap, cVector3f(10, 100, -20), cVector3f(10, -100, -20), 1,
                                           &vHit, &vTexel));
  EXPECT_NEAR(vHit.x, 10, 1e-3f);
  EXPECT_NEAR(vHit.y, 5, 0.05f);
  EXPECT_NEAR(vHit.z, -20, 1e-3f);
  EXPECT_EQ(vTexel, cVector2l(37, 22));
  // Above the surface all the way, beside the terrain, or without a map: no hit.
  EXPECT_FALSE(pTerrain->GetRayIntersection(pTerrain->mpHeightMap, cVector3f(-60, 6, 0), cVector3f(60, 6, 0), 1,
                                            nullptr, nullptr));
  EXPECT_FALSE(pTerrain->GetRayIntersection(pTerrain->mpHeightMap, cVector3f(70, 100, 0), cVector3f(70, -100, 0), 1,
                                            nullptr, nullptr));
  EXPECT_FALSE(pTerrain->GetRayIntersection(nullptr, cVector3f(10, 100, -20), cVector3f(10, -100, -20), 1, nullptr,
                                            nullptr));
}

TEST_F(TerrainTest, TextureGridCellsOfAnOverflowingAreaAreFound) {
  cVector2l vStart, vSize;
  cTerrain bare(16, 16, nullptr, &mGraphics, nullptr);
  // No map: every position is cell 0; the end overflows to infinity and is no number.
  bare.GetStartAndSizeInTextureGrid(cVector2f(3e38f, 0), cVector2f(3e38f, 0), vStart, vSize);
  EXPECT_EQ(vStart, cVector2l(0, 0));
  EXPECT_EQ(vSize, cVector2l(1, 1));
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

// What a renderer reads of a patch: drawn as it is placed, never left out by distance, no bones,
// and its current model matrix is its own from the moment it is chosen.
TEST_F(TerrainTest, PatchesAreRenderablesOfTheirOwnKind) {
  auto pTerrain = MakeTerrain(256, 64, 64);
  auto pView = DownFrustum(cVector3f(0, 100, 0), 90);
  pTerrain->UpdateVisiblePatches(pView.get(), pView.get(), nullptr, false);
  ASSERT_GT(pTerrain->GetVisiblePatchNum(), 1);
  for (int i = 0; i < pTerrain->GetVisiblePatchNum(); ++i) {
    cTerrainPatch* pPatch = pTerrain->GetVisiblePatch(i);
    EXPECT_EQ(pPatch->GetRenderName(), "TerrainPatch");
    EXPECT_EQ(pPatch->GetRenderType(), eRenderableType_TerrainPatch);
    EXPECT_EQ(pPatch->GetMaterial(), nullptr);
    EXPECT_EQ(pPatch->GetVertexBuffer(), pTerrain->GetPatchMesh());
    EXPECT_EQ(pPatch->GetIndexStart(), 0);
    EXPECT_EQ(pPatch->GetIndexCount(), -1);
    EXPECT_FALSE(pPatch->GetCulledByDistance());
    EXPECT_FALSE(pPatch->GetBeyondFogFlag());
    EXPECT_EQ(pPatch->GetBoneTransformData(), nullptr);
    EXPECT_EQ(pPatch->GetBoneTransformCount(), -1);
    EXPECT_FALSE(pPatch->IsSkinnedAndAnimated());
    EXPECT_TRUE(pPatch->IsStatic());
    EXPECT_TRUE(pPatch->IsOccluder());
    EXPECT_EQ(pPatch->GetWorldCenterPosition(), cVector3f(0, 0, 0));
    EXPECT_EQ(pPatch->mpModelMatrix, pPatch->GetModelMatrix(nullptr));
    // The bounding volume spans the node's box from its low corner.
    const cTerrainGeometryNode* pNode = pPatch->mpGeometryNode;
    ASSERT_NE(pPatch->GetRenderBV(), nullptr);
    EXPECT_EQ(pPatch->GetRenderBV()->GetMin(), pNode->mvMin);
    EXPECT_EQ(pPatch->GetRenderBV()->GetMax(), pNode->mvMax);
  }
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

// The small objects come from the memory manager, so its report at exit counts any left: the
// two roots, then per rebuild the nodes below them and one pooled patch per drawn node, the
// layers, decals, undergrowth cells and cache entries; all go back with the terrain.
TEST_F(TerrainTest, SmallObjectsComeFromTheMemoryManagerAndGoBackToIt) {
  const uint64_t lBefore = cMemoryManager::GetBlocksInUse();
  {
    auto pTerrain = MakeTerrain(256, 64, 64);
    uint64_t lExpected = lBefore + 2;
    EXPECT_EQ(cMemoryManager::GetBlocksInUse(), lExpected) << "the two roots";

    // Grids of 4 x 4: 4 + 16 nodes below each root, 16 decal-grid cell lists, and per drawn
    // node a patch and its bounding volume.
    auto pAll = DownFrustum(cVector3f(0, 2000, 0), 90);
    pTerrain->UpdateVisiblePatches(pAll.get(), pAll.get(), nullptr, false);
    ASSERT_GT(pTerrain->GetVisiblePatchNum(), 0);
    lExpected += 2 * 20 + 16 + 2 * static_cast<uint64_t>(pTerrain->GetVisiblePatchNum());
    EXPECT_EQ(cMemoryManager::GetBlocksInUse(), lExpected) << "nodes, decal grid and patches";
    pTerrain->UpdateVisiblePatches(pAll.get(), pAll.get(), nullptr, false);
    EXPECT_EQ(cMemoryManager::GetBlocksInUse(), lExpected) << "the next frame reuses the pool";
    // A rebuild gives the old decal-grid cells back before it takes new ones.
    pTerrain->SetMaxHeight(pTerrain->GetMaxHeight());
    ASSERT_TRUE(pTerrain->GetTreesDirty());
    pTerrain->UpdateVisiblePatches(pAll.get(), pAll.get(), nullptr, false);
    EXPECT_EQ(cMemoryManager::GetBlocksInUse(), lExpected) << "a rebuild of the trees and the decal grid";

    ASSERT_NE(pTerrain->CreateBlendLayer(), nullptr);
    cTerrainDecal* pDecal = pTerrain->CreateDecal("");
    ASSERT_NE(pDecal, nullptr);
    EXPECT_EQ(cMemoryManager::GetBlocksInUse(), lExpected + 2) << "a layer and a decal";
    pTerrain->DestroyDecal(pDecal);
    lExpected += 1;
    EXPECT_EQ(cMemoryManager::GetBlocksInUse(), lExpected) << "the decal given back";

    // Cells of 10 over 256: 26 x 26; fade end 20: 2 * (trunc(40 / 10) + 1)^2 = 50 entries.
    pTerrain->SetUndergrowthGridSize(10);
    pTerrain->SetUndergrowthFadeEnd(20);
    ASSERT_EQ(pTerrain->GetUndergrowthGridNum(), 26);
    lExpected += 26 * 26;
    EXPECT_EQ(cMemoryManager::GetBlocksInUse(), lExpected) << "undergrowth cells";
    ASSERT_NE(pTerrain->GetUndergrowthCacheEntry(cVector2l(0, 0), 1, false), nullptr);
    EXPECT_EQ(cMemoryManager::GetBlocksInUse(), lExpected + 50) << "cache entries";
  }
  EXPECT_EQ(cMemoryManager::GetBlocksInUse(), lBefore);
}

TEST_F(TerrainTest, HalvingThePatchSizeReusesTheNodesAndAddsALevel) {
  auto pTerrain = MakeTerrain(256, 64, 64);
  auto pView = DownFrustum(cVector3f(0, 5000, 0), 90);
  pTerrain->UpdateVisiblePatches(pView.get(), pView.get(), nullptr, false);
  const cTerrainGeometryNode* pRoot = pTerrain->GetGeometryRoot();
  const iTerrainQuadTreeNode* pOldChild = pRoot->GetChild(3);
  ASSERT_EQ(pOldChild->mlLevel, 1);
  EXPECT_EQ(pOldChild->mlGridSize, 2);

  ASSERT_TRUE(pTerrain->SetGeometryPatchSize(32));
  pTerrain->UpdateVisiblePatches(pView.get(), pView.get(), nullptr, false);
  EXPECT_EQ(pTerrain->GetGeometryRootLevel(), 3);
  EXPECT_EQ(pRoot->GetChild(3), pOldChild);
  EXPECT_EQ(pOldChild->mlLevel, 2);
  EXPECT_EQ(pOldChild->mlGridSize, 4);
  EXPECT_EQ(pOldChild->mlGridPosX, 4);
  EXPECT_EQ(pOldChild->mlGridPosY, 4);
  // The old leaves have children now: grid cell (7, 7) is a leaf of the new, deeper tree.
  const iTerrainQuadTreeNode* pLeaf = pOldChild->GetChild(3)->GetChild(3);
  ASSERT_NE(pLeaf, nullptr);
  EXPECT_EQ(pLeaf->mlLevel, 0);
  EXPECT_EQ(pLeaf->mlGridPosX, 7);
  EXPECT_EQ(pLeaf->mlGridPosY, 7);
  EXPECT_EQ(pLeaf->mvMin, cVector3f(96, 0, 96));
}

TEST_F(TerrainTest, ViewsOfTheirOwnLeaveTheNodeMarksAlone) {
  auto pTerrain = MakeTerrain(256, 64, 64);
  pTerrain->SetMaxHeight(10);
  auto pAll = DownFrustum(cVector3f(0, 2000, 0), 90);
  auto pLod = DownFrustum(cVector3f(-120, 5, -120), 90);
  pTerrain->UpdateVisiblePatches(pAll.get(), pLod.get(), nullptr, true);
  const cTerrainGeometryNode* pRoot = pTerrain->GetGeometryRoot();
  ASSERT_TRUE(pRoot->GetChild(1)->mbHasVisibleObjects);

  // A light looking at the low quarter only: the patches are its own, the marks stay.
  auto pLight = DownFrustum(cVector3f(-64, 300, -64), 20);
  pTerrain->UpdateVisiblePatchesNoNodeMarks(pLight.get(), pLod.get(), nullptr);
  EXPECT_TRUE(pRoot->GetChild(1)->mbHasVisibleObjects);
  ASSERT_GT(pTerrain->GetVisiblePatchNum(), 0);
  for (int i = 0; i < pTerrain->GetVisiblePatchNum(); ++i) {
    const cTerrainPatch* pPatch = pTerrain->GetVisiblePatch(i);
    EXPECT_EQ(pPatch->mlRenderPassFlag, 0);
    EXPECT_FLOAT_EQ(pPatch->mfSqrDistance, (pPatch->mpGeometryNode->mvCenter - cVector3f(-64, 300, -64)).SqrLength());
  }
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

// Every texture node starts unused and clean with five keys of its own, taken one after another
// from the shared counter; a rebuild marks nothing, and nodes it adds get keys never seen before.
TEST_F(TerrainTest, TextureNodesStartCleanWithFreshCacheKeys) {
  auto pTerrain = MakeTerrain(256, 32, 64);
  auto pView = DownFrustum(cVector3f(0, 5000, 0), 90);
  pTerrain->UpdateVisiblePatches(pView.get(), pView.get(), nullptr, false);
  auto Nodes = [&] {
    std::vector<cTerrainTextureNode*> vNodes, vStack = {pTerrain->GetTextureRoot()};
    while (!vStack.empty()) {
      cTerrainTextureNode* pNode = vStack.back();
      vStack.pop_back();
      vNodes.push_back(pNode);
      if (pNode->mlLevel > 0)
        for (int i = 0; i < 4; ++i) vStack.push_back(pNode->GetTextureChild(i));
    }
    return vNodes;
  };
  std::vector<int> vKeys;
  auto CheckNodes = [&](size_t alCount) {
    const std::vector<cTerrainTextureNode*> vNodes = Nodes();
    ASSERT_EQ(vNodes.size(), alCount);
    for (const cTerrainTextureNode* pNode : vNodes) {
      EXPECT_EQ(pNode->mlLastFrame, -1);
      EXPECT_EQ(pNode->mlLevelCopy, pNode->mlLevel);
      EXPECT_FALSE(pNode->mbDirty);
      EXPECT_FALSE(pNode->mbReflection);
      for (int k = 1; k < kTerrainTextureKindNum; ++k) EXPECT_EQ(pNode->GetCacheKey(k), pNode->GetCacheKey(0) + k);
    }
    vKeys.clear();
    for (const cTerrainTextureNode* pNode : vNodes)
      for (int k = 0; k < kTerrainTextureKindNum; ++k) vKeys.push_back(pNode->GetCacheKey(k));
    std::sort(vKeys.begin(), vKeys.end());
    EXPECT_EQ(std::adjacent_find(vKeys.begin(), vKeys.end()), vKeys.end()) << "keys are distinct";
  };
  // Texture grid 4: 1 + 4 + 16 nodes.
  CheckNodes(21);
  const std::vector<int> vOldKeys = vKeys;

  pTerrain->SetMaxHeight(pTerrain->GetMaxHeight());
  pTerrain->UpdateVisiblePatches(pView.get(), pView.get(), nullptr, false);
  CheckNodes(21);
  EXPECT_EQ(vKeys, vOldKeys) << "the same nodes";

  // Texture grid 8: the 64 new leaves bring 320 keys of their own.
  ASSERT_TRUE(pTerrain->SetTexturePatchSize(32));
  pTerrain->UpdateVisiblePatches(pView.get(), pView.get(), nullptr, false);
  CheckNodes(85);
  std::vector<int> vNew;
  std::set_difference(vKeys.begin(), vKeys.end(), vOldKeys.begin(), vOldKeys.end(), std::back_inserter(vNew));
  EXPECT_EQ(vNew.size(), 320u);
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

TEST_F(TerrainTest, DecalUVsFollowTheMaterialSubDivision) {
  cTerrain terrain(16, 16, nullptr, &mGraphics, nullptr);
  cTerrainDecal* pDecal = terrain.CreateDecal("");
  EXPECT_EQ(pDecal->GetMaterial(), nullptr);
  auto pGrid = MakeMaterial("grid.mat");
  pGrid->SetUvSubDivs(cVector2l(4, 2));
  auto pPlain = MakeMaterial("plain.mat");
  struct Case {
    cMaterial* pMaterial;
    int lIndex;
    cVector2f vMin, vMax;
  };
  const Case aCases[] = {
      {pGrid.get(), 5, cVector2f(0.25f, 0.5f), cVector2f(0.5f, 1.0f)},
      {pGrid.get(), 9, cVector2f(0.25f, 1.0f), cVector2f(0.5f, 1.5f)},  // rows are not wrapped
      {pGrid.get(), 0, cVector2f(0, 0), cVector2f(0.25f, 0.5f)},
      {pPlain.get(), 5, cVector2f(0, 0), cVector2f(1, 1)},
      {nullptr, 5, cVector2f(0, 0), cVector2f(1, 1)},
  };
  for (const Case& c : aCases) {
    pDecal->SetMaterial(c.pMaterial);
    pDecal->SetCurrentUVSubDiv(c.lIndex);
    EXPECT_EQ(pDecal->GetUVMin(), c.vMin) << c.lIndex;
    EXPECT_EQ(pDecal->GetUVMax(), c.vMax) << c.lIndex;
  }
  pDecal->SetMaterial(nullptr);
}

TEST_F(TerrainTest, DecalQuadIsRotatedAboutItsCentre) {
  cTerrain terrain(16, 16, nullptr, &mGraphics, nullptr);
  cTerrainDecal* pDecal = terrain.CreateDecal("");
  pDecal->SetPosition(cVector2f(10, 20));
  pDecal->SetSize(cVector2f(2, 1));
  pDecal->SetAngle(static_cast<float>(M_PI / 2));
  pDecal->mColor = cColor(0.2f, 0.3f, 0.4f, 0.6f);
  EXPECT_EQ(pDecal->AddQuadToBatch(&mDevice, 8, 1), 12);
  // Offsets (−½, ½), (−½, −½), (½, −½), (½, ½) scaled by (2, 1) and turned a quarter.
  const cVector3f vExpected[4] = {{9.5f, 19, 0}, {10.5f, 19, 0}, {10.5f, 21, 0}, {9.5f, 21, 0}};
  ASSERT_EQ(mDevice.mvBatchPositions.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(mDevice.mvBatchPositions[i].x, vExpected[i].x, 1e-5f) << i;
    EXPECT_NEAR(mDevice.mvBatchPositions[i].y, vExpected[i].y, 1e-5f) << i;
    EXPECT_EQ(mDevice.mvBatchIndices[i], 8 + i);
  }
  EXPECT_EQ(mDevice.mvBatchUVs[0], cVector3f(0, 1, 0));
  EXPECT_EQ(mDevice.mvBatchUVs[2], cVector3f(1, 0, 0));
  EXPECT_NEAR(mDevice.mvBatchColors[0].r, 0.5f, 1e-6f);
  EXPECT_NEAR(mDevice.mvBatchColors[0].g, 1.0f, 1e-6f);
  EXPECT_EQ(mDevice.mvBatchColors[0].a, 0.6f);
  // The other colour modes: white with the alpha; the displacement 2.5 · 0.2 as grey; black.
  terrain.mfInvDisplacementBound = 2.5f;
  pDecal->mfHeightMapScale = 0.2f;
  const struct {
    int lMode;
    cColor color;
  } kModes[] = {{0, pDecal->mColor}, {2, cColor(1, 1, 1, 0.6f)}, {4, cColor(0.5f, 0.5f, 0.5f, 1)}, {3, cColor(0, 0, 0, 1)}};
  for (const auto& c : kModes) {
    mDevice.mvBatchColors.clear();
    EXPECT_EQ(pDecal->AddQuadToBatch(&mDevice, 0, c.lMode), 4);
    ASSERT_EQ(mDevice.mvBatchColors.size(), 4u) << c.lMode;
    for (const cColor& color : mDevice.mvBatchColors) {
      EXPECT_NEAR(color.r, c.color.r, 1e-6f) << c.lMode;
      EXPECT_NEAR(color.g, c.color.g, 1e-6f) << c.lMode;
      EXPECT_NEAR(color.b, c.color.b, 1e-6f) << c.lMode;
      EXPECT_NEAR(color.a, c.color.a, 1e-6f) << c.lMode;
    }
  }
}

TEST_F(TerrainTest, DecalGridFollowsTheDecals) {
  // Texture grid 8 over 256 world units: cells of 32, the centre on the corner of cells 3 and 4.
  auto pTerrain = MakeTerrain(256, 32, 32);
  cTerrainDecal* pDecal = pTerrain->CreateDecal("");
  pDecal->SetSize(cVector2f(2, 2));  // before the first rebuild: only stored
  EXPECT_FALSE(pTerrain->IsDecalGridBuilt());
  auto pView = DownFrustum(cVector3f(0, 5000, 0), 90);
  pTerrain->UpdateVisiblePatches(pView.get(), pView.get(), nullptr, false);
  ASSERT_TRUE(pTerrain->IsDecalGridBuilt());
  auto CellsHolding = [&](const cTerrainDecal* apDecal) {
    std::vector<cVector2l> vCells;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const auto* pCell = pTerrain->GetDecalGridCell(cVector2l(x, y));
        if (std::find(pCell->begin(), pCell->end(), apDecal) != pCell->end()) vCells.push_back(cVector2l(x, y));
      }
    return vCells;
  };
  // Bounding side 2√2 around the centre: cells 3 and 4 on both axes.
  EXPECT_EQ(CellsHolding(pDecal), (std::vector<cVector2l>{{3, 3}, {4, 3}, {3, 4}, {4, 4}}));
  EXPECT_EQ(pTerrain->GetDecalGridCell(cVector2l(8, 0)), nullptr);

  pDecal->SetPosition(cVector2f(50, 50));
  EXPECT_EQ(CellsHolding(pDecal), (std::vector<cVector2l>{{5, 5}}));
  EXPECT_TRUE(pTerrain->GetTextureNodeForGeometryNode(cVector2l(5, 5), 0)->mbDirty);
  EXPECT_FALSE(pTerrain->GetTextureNodeForGeometryNode(cVector2l(6, 5), 0)->mbDirty);

  // A decal far outside the terrain is listed nowhere and goes without trace.
  cTerrainDecal* pFar = pTerrain->CreateDecal("");
  pFar->SetPosition(cVector2f(1e9f, -1e9f));
  EXPECT_TRUE(CellsHolding(pFar).empty());
  pTerrain->DestroyDecal(pDecal);
  EXPECT_TRUE(pTerrain->GetDecalGridCell(cVector2l(5, 5))->empty());
  EXPECT_EQ(pTerrain->GetDecalNum(), 1);
}

// Creating or destroying a layer or a decal raises materials changed, which the next frame clears;
// destroying a null layer only raises it. A decal turned on a built grid marks the tiles under its
// unrotated rectangle, not those only its corners reach.
TEST_F(TerrainTest, LayersAndDecalsRaiseMaterialsChangedAndMarkTheirTiles) {
  // Texture grid 8 over 256 world units: cells of 32.
  auto pTerrain = MakeTerrain(256, 32, 32);
  auto pView = DownFrustum(cVector3f(0, 5000, 0), 90);
  auto Frame = [&] {
    pTerrain->UpdateVisiblePatches(pView.get(), pView.get(), nullptr, false);
    EXPECT_FALSE(pTerrain->GetMaterialsChanged());
  };
  Frame();
  cTerrainBlendLayer* pLayer = pTerrain->CreateBlendLayer();
  ASSERT_NE(pLayer, nullptr);
  EXPECT_TRUE(pTerrain->GetMaterialsChanged());
  for (int i = 0; i < cTerrainBlendLayer::kSlotNum; ++i) EXPECT_EQ(pLayer->mvMaterials[static_cast<size_t>(i)], nullptr);
  Frame();
  pTerrain->DestroyBlendLayer(nullptr);
  EXPECT_TRUE(pTerrain->GetMaterialsChanged());
  EXPECT_EQ(pTerrain->GetBlendLayerNum(), 1);
  Frame();
  pTerrain->DestroyBlendLayer(pLayer);
  EXPECT_TRUE(pTerrain->GetMaterialsChanged());
  EXPECT_EQ(pTerrain->GetBlendLayerNum(), 0);
  Frame();

  cTerrainDecal* pDecal = pTerrain->CreateDecal("");
  EXPECT_TRUE(pTerrain->GetMaterialsChanged());
  EXPECT_EQ(pDecal->GetMaterial(), nullptr);
  Frame();
  // In cell (5, 5) (x and z 32..64): x 33..63, z 39..41. Turned an eighth, its corners reach
  // z 40 ± 11.3, into cell (5, 4), which stays clean.
  pDecal->SetPosition(cVector2f(48, 40));
  pDecal->SetSize(cVector2f(30, 2));
  auto Leaf = [&](int alX, int alY) {
    return const_cast<cTerrainTextureNode*>(pTerrain->GetTextureNodeForGeometryNode(cVector2l(alX, alY), 0));
  };
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) Leaf(x, y)->mbDirty = false;
  pDecal->SetAngle(static_cast<float>(M_PI / 4));
  EXPECT_FLOAT_EQ(pDecal->GetAngle(), static_cast<float>(M_PI / 4));
  EXPECT_TRUE(Leaf(5, 5)->mbDirty);
  EXPECT_FALSE(Leaf(5, 4)->mbDirty);
  EXPECT_FALSE(Leaf(4, 5)->mbDirty);
  EXPECT_FALSE(Leaf(6, 5)->mbDirty);
  pTerrain->DestroyDecal(pDecal);
  EXPECT_TRUE(pTerrain->GetMaterialsChanged());
  EXPECT_EQ(pTerrain->GetDecalNum(), 0);

  // Every node, root to leaves.
  pTerrain->InvalidateAllTextures();
  EXPECT_TRUE(pTerrain->GetTextureRoot()->mbDirty);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_TRUE(Leaf(x, y)->mbDirty) << x << " " << y;
}

TEST_F(TerrainTest, DisplacementBoundRaisesTheGeometryBoxes) {
  auto pTerrain = MakeTerrain(128, 64, 64);
  pTerrain->SetMaxHeight(10);
  cTestTexture height(1, "height");
  auto pBase = MakeMaterial("base.mat", &height);
  auto pLayerMat = MakeMaterial("layer.mat", &height);
  auto pFlat = MakeMaterial("flat.mat");
  auto pView = DownFrustum(cVector3f(0, 5000, 0), 90);

  pTerrain->UpdateVisiblePatches(pView.get(), pView.get(), nullptr, false);
  EXPECT_EQ(pTerrain->mfInvDisplacementBound, 0.0f);
  EXPECT_EQ(pTerrain->GetGeometryRoot()->mvMax.y, 10.0f);

  pTerrain->mpBaseMaterial = pBase.get();
  pTerrain->mBaseMaterialSettings.mfHeightMapScale = 0.4f;
  cTerrainBlendLayer* pLayer = pTerrain->CreateBlendLayer();
  pLayer->mvMaterials[1] = pLayerMat.get();
  pLayer->mvSettings[1].mfHeightMapScale = 0.25f;
  pLayer->mvMaterials[2] = pFlat.get();  // no "Height" texture: does not count
  pLayer->mvSettings[2].mfHeightMapScale = 3;
  pTerrain->UpdateVisiblePatches(pView.get(), pView.get(), nullptr, false);
  EXPECT_FLOAT_EQ(pTerrain->mfInvDisplacementBound, 2.5f);
  EXPECT_FLOAT_EQ(pTerrain->GetGeometryRoot()->mvMax.y, 10.4f);

  // A height-tile decal adds half its scale, or gives its whole scale when that is larger:
  // c = max(c + b/2, b). Only decals with the flag and a "Height" texture count.
  cTerrainDecal* pDecal = pTerrain->CreateDecal("");
  pDecal->SetMaterial(pLayerMat.get());
  pDecal->mfHeightMapScale = 0.6f;
  cTerrainDecal* pPlain = pTerrain->CreateDecal("");
  pPlain->SetMaterial(pLayerMat.get());
  pPlain->mfHeightMapScale = 5;
  const struct {
    bool bHeightTile;
    float fDecalScale, fBaseScale, fInvBound;
  } kCases[] = {
      {false, 0.6f, 0.4f, 2.5f},      // the decal does not displace
      {true, 0.6f, 0.4f, 1 / 0.7f},  // 0.4 + 0.3
      {true, 2.0f, 0.4f, 0.5f},       // the decal's own 2 is larger than 0.4 + 1
      {false, 0.6f, -1.0f, 4.0f},     // a negative base counts as 0: the layer's 0.25
  };
  for (const auto& c : kCases) {
    pDecal->mbHeightTile = c.bHeightTile;
    pDecal->mfHeightMapScale = c.fDecalScale;
    pTerrain->mBaseMaterialSettings.mfHeightMapScale = c.fBaseScale;
    pTerrain->SetMaterialsChanged();
    pTerrain->UpdateVisiblePatches(pView.get(), pView.get(), nullptr, false);
    EXPECT_FLOAT_EQ(pTerrain->mfInvDisplacementBound, c.fInvBound) << c.fDecalScale << " " << c.fBaseScale;
  }
  // Without materials changed raised the bound is not worked out again.
  pTerrain->mBaseMaterialSettings.mfHeightMapScale = 3;
  pTerrain->UpdateVisiblePatches(pView.get(), pView.get(), nullptr, false);
  EXPECT_FLOAT_EQ(pTerrain->mfInvDisplacementBound, 4.0f);

  pDecal->SetMaterial(nullptr);
  pPlain->SetMaterial(nullptr);
  pTerrain->mpBaseMaterial = nullptr;
  for (cMaterial*& pMaterial : pLayer->mvMaterials) pMaterial = nullptr;
}

TEST_F(TerrainTest, CheapMaterialIsTheLastMatchingLayerSlot) {
  cTerrain terrain(16, 16, nullptr, &mGraphics, nullptr);
  auto pDirt = MakeMaterial("Dirt");
  auto pGrass = MakeMaterial("Grass");
  auto pRock = MakeMaterial("Rock_cliff");
  terrain.mpBaseMaterial = pDirt.get();
  terrain.mBaseMaterialSettings.mfTileAmount = 9;
  cTerrainBlendLayer* pLayer = terrain.CreateBlendLayer();
  pLayer->mvMaterials[0] = pGrass.get();
  pLayer->mvMaterials[3] = pRock.get();
  pLayer->mvSettings[3].mfTileAmount = 0.75f;

  terrain.SetCheapMaterial("Rock", 0.6f);  // the text itself is not lower-cased
  EXPECT_EQ(terrain.GetCheapMaterial(), nullptr);
  terrain.SetCheapMaterial("rock", 0.7f);
  EXPECT_EQ(terrain.GetCheapMaterial(), pRock.get());
  EXPECT_EQ(terrain.GetCheapMaterialSettings().mfTileAmount, 0.75f);
  EXPECT_EQ(terrain.GetCheapMaterialMul(), 0.7f);
  terrain.SetCheapMaterial("sand", 0.1f);  // no match keeps the choice
  EXPECT_EQ(terrain.GetCheapMaterial(), pRock.get());
  terrain.SetCheapMaterial("dirt", 0.1f);
  EXPECT_EQ(terrain.GetCheapMaterial(), pDirt.get());
  EXPECT_EQ(terrain.GetCheapMaterialSettings().mfTileAmount, 9.0f);

  terrain.mpBaseMaterial = nullptr;
  for (cMaterial*& pMaterial : pLayer->mvMaterials) pMaterial = nullptr;
}

}  // namespace
}  // namespace vyke
