/*
 * Checks how the visible patches of a terrain become draw runs, per-instance floats and a uniform
 * block, all without a real graphics device. The fixture builds a small terrain on a device that
 * keeps its buffers in memory and picks seven visible patches. The tests then overwrite patch
 * fields or terrain settings and compare the output with values worked out by hand. Buffers are
 * filled with a marker value first, so that writes outside the expected places show up.
 */
#include "engine/graphics/TerrainDrawBatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/VertexBufferCpu.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/Terrain.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

// Reports a successful start and hands out in-memory textures and vertex buffers, which lets
// cGraphics and cTerrain be set up as usual.
class cBatchDevice : public cRecordingLowLevelGraphics {
 public:
  bool Init(int, int, int, int, eDisplayMode, int, int, const tString&, const cVector2l&) override { return true; }
  iTexture* CreateTexture(const tString& asName, eTextureType, eTextureUsage) override { return new cTestTexture(1, asName); }
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType aDrawType, eVertexBufferUsage, bool, int,
                                    int) override {
    return new cVertexBufferCpu(aDrawType);
  }
};

// Map 256, patches 64, a camera low over one corner: four leaves and three level-1 patches.
class TerrainDrawBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      // The capture lives only in this block, so it ends once the graphics are initialised.
      test::cLogCapture quiet;
      mGraphics.Init(8, 8, 32, 60, 0, 0, 0, "", cVector2l(0, 0), nullptr, nullptr, 0);
    }
    mpTerrain = std::make_unique<cTerrain>(64, 64, nullptr, &mGraphics, nullptr);
    mMap.SetSize(cVector2l(256, 256));
    mMap.Fill(0.5f);
    ASSERT_TRUE(mpTerrain->SetHeightMap(&mMap, false));
    mpTerrain->SetMaxHeight(10);
    // Culled from high above, levels chosen from low over the corner.
    cFrustum cull, lod;
    // From 2000 up, a 90 degree view reaches 2000 units to each side and takes in the whole map,
    // so culling removes nothing. The low eye alone decides the split: the quarter below it
    // becomes four patches of 64, the other three stay whole.
    for (auto [pFrustum, vEye] : {std::pair(&cull, cVector3f(0, 2000, 0)), std::pair(&lod, cVector3f(-120, 5, -120))}) {
      // The rows are the camera's axes, with the view straight down, and the last column is minus
      // each axis times the eye: -x, z and -y.
      const cMatrixf mtxView(1, 0, 0, -vEye.x, 0, 0, -1, vEye.z, 0, 1, 0, -vEye.y, 0, 0, 0, 1);
      const float fFov = cMath::ToRad(90);
      pFrustum->SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 5000, fFov, 1, false), mtxView, 5000,
                                     0.1f, fFov, 1, vEye);
    }
    mpTerrain->UpdateVisiblePatches(&cull, &lod, nullptr, false);
    // The tests rely on exactly seven patches when they index the list. A fatal failure here keeps
    // the test body from running.
    ASSERT_EQ(mpTerrain->GetVisiblePatchNum(), 7);
  }

  // Members are destroyed in reverse order, so the terrain goes before the height map, graphics
  // and device it was given pointers to. Keep it declared last.
  cBatchDevice mDevice;
  cGraphics mGraphics{&mDevice, nullptr};
  cHeightMap mMap;
  std::unique_ptr<cTerrain> mpTerrain;
};

TEST_F(TerrainDrawBatchTest, RunsShareFogAndIndexRangeAndStopAtTheFirstPassFlag) {
  struct Setup {
    bool bFog;
    int lFirstIndex;
    unsigned char lPassFlag;
  };
  // In the visible order before sorting; two are left to the occlusion pass.
  const Setup aSetups[7] = {{true, 0, 0}, {false, 100, 0}, {false, 0, 1}, {false, 0, 0},
                            {true, 0, 0}, {false, 0, 0},   {true, 0, 1}};
  for (int i = 0; i < 7; ++i) {
    cTerrainPatch* pPatch = mpTerrain->GetVisiblePatch(i);
    pPatch->SetBeyondFogFlag(aSetups[i].bFog);
    pPatch->mIndexRange.mlFirstIndex = aSetups[i].lFirstIndex;
    pPatch->mlRenderPassFlag = aSetups[i].lPassFlag;
  }
  // Runs are made of neighbours in the list, so the sort has to come before the split. In the
  // order set above, the third patch is already flagged and would end the runs early.
  mpTerrain->SortVisiblePatchesForDrawing();
  std::vector<cTerrainPatchRun> vRuns;
  SplitTerrainPatchRuns(mpTerrain.get(), vRuns);
  // Sorted: (F, 0) (F, 0) (F, 100) (T, 0) (T, 0), then the two flagged patches.
  ASSERT_EQ(vRuns.size(), 3u);
  const int aCounts[] = {2, 1, 2};
  const bool aFog[] = {false, false, true};
  const int aFirst[] = {0, 100, 0};
  // Each start is the sum of the counts before it: 0, then 2, then 2 + 1 = 3.
  const int aStart[] = {0, 2, 3};
  for (size_t r = 0; r < 3; ++r) {
    EXPECT_EQ(vRuns[r].mlCount, aCounts[r]) << r;
    EXPECT_EQ(vRuns[r].mbInFog, aFog[r]) << r;
    EXPECT_EQ(vRuns[r].mIndexRange.mlFirstIndex, aFirst[r]) << r;
    EXPECT_EQ(vRuns[r].mlFirst, aStart[r]) << r;
  }

  // A list that starts with a flagged patch gives no runs at all.
  for (int i = 0; i < 7; ++i) mpTerrain->GetVisiblePatch(i)->mlRenderPassFlag = 1;
  // The vector still holds the three runs from before, so this also shows that the call empties
  // it.
  SplitTerrainPatchRuns(mpTerrain.get(), vRuns);
  EXPECT_TRUE(vRuns.empty());
}

TEST_F(TerrainDrawBatchTest, InstanceEntriesFollowTheMode) {
  cTerrainPatch* pPatch = mpTerrain->GetVisiblePatch(0);
  const int aLayers[] = {6, 9, 13, 13};
  for (size_t k = 0; k < 4; ++k) {
    // Position and size differ for each kind, so a mixed-up index or axis changes the result. The
    // third component is the layer in the texture array.
    pPatch->mvCachePositions[k] = cVector3l(1024, 512 * static_cast<int>(k), aLayers[k]);
    pPatch->mvCacheSizes[k] = cVector2l(1024 >> k, 1024 >> k);
  }
  pPatch->mvCachePositions[4] = cVector3l(256, 0, 2);
  pPatch->mvCacheSizes[4] = cVector2l(256, 256);

  struct Case {
    bool bDepthOnly, bArray, bTessellation;
    int lEntries;
  };
  // An entry is four floats. Two are written in every mode, five more for a texture array outside
  // depth-only drawing (one of layers, four of rectangles), and two more for tessellation: 2 + 5 +
  // 2 = 9.
  const Case aCases[] = {
      {false, true, false, 7}, {false, false, false, 2}, {true, true, false, 2},
      {false, true, true, 9},  {true, false, true, 4},
  };
  for (const Case& c : aCases) {
    EXPECT_EQ(GetTerrainPatchInstanceEntryNum(c.bDepthOnly, c.bArray, c.bTessellation), c.lEntries);
    // There is room for 12 entries and the largest mode uses 9, so the marker read just after the
    // last entry stays inside the vector.
    std::vector<float> vEntries(4 * 12, -7.0f);
    EXPECT_EQ(FillTerrainPatchInstance(pPatch, vEntries.data(), c.bDepthOnly, c.bArray, c.bTessellation, 2048),
              c.lEntries);
    EXPECT_EQ(vEntries[4 * c.lEntries], -7.0f);  // nothing past its own entries
    EXPECT_EQ(vEntries[0], pPatch->mvTextureOffset.x);
    EXPECT_EQ(vEntries[3], pPatch->mvTextureScale.y);
    EXPECT_EQ(vEntries[4], pPatch->mvPositionAndSize.x);
    EXPECT_EQ(vEntries[7], pPatch->mvPositionAndSize.w);
    if (c.lEntries == 7) {
      EXPECT_EQ(std::vector<float>(vEntries.begin() + 8, vEntries.begin() + 12), (std::vector<float>{6, 9, 13, 13}));
      // Kind 1: 512 × 512 at (1024, 512), over the array's 2048.
      EXPECT_EQ(std::vector<float>(vEntries.begin() + 16, vEntries.begin() + 20),
                (std::vector<float>{0.25f, 0.25f, 0.5f, 0.25f}));
    }
    if (c.bTessellation) {
      // The tessellation entries come last in both modes. They describe kind 4: size 256 / 2048 =
      // 0.125, position 0.125 and 0, then its layer 2 in all four floats.
      const size_t e = 4 * static_cast<size_t>(c.lEntries - 2);
      EXPECT_EQ(std::vector<float>(vEntries.begin() + e, vEntries.begin() + e + 8),
                (std::vector<float>{0.125f, 0.125f, 0.125f, 0, 2, 2, 2, 2}));
    }
  }
}

TEST_F(TerrainDrawBatchTest, UniformBlockCarriesTheViewAndTheTerrainSettings) {
  cFrustum frustum;
  const cVector3f vEye(-120, 50, -30);
  const cMatrixf mtxView(1, 0, 0, -vEye.x, 0, 0, -1, vEye.z, 0, 1, 0, -vEye.y, 0, 0, 0, 1);
  // The far plane and field of view here (400, 1) differ from those in the frame below (500, 90
  // degrees), so the expected values reveal which source each uniform takes.
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.5f, 400, 1, 1, false), mtxView, 400, 0.5f, 1, 1, vEye);
  cTestTexture detail(1, "detail"), cliff(1, "cliff");
  mpTerrain->SetDetailTexture(1, &detail, 2);
  mpTerrain->SetDetailTexture(3, &detail, 5);  // outside the three slots: ignored
  mpTerrain->SetCliffTextureNMap(&cliff);
  mpTerrain->mfCliffTextureSize = 3;

  std::vector<unsigned char> vBlock(kTerrainUniformBlockSize, 0xAB);
  cTerrainUniformFrame frame;
  frame.mfCameraFarPlane = 500;
  frame.mfCameraFov = static_cast<float>(M_PI / 2);
  frame.mfScreenHeight = 768;
  frame.mfBorderDiv = 128;
  FillTerrainUniformBlock(vBlock.data(), mpTerrain.get(), &frustum, vEye, frame);
  // Offsets are in bytes but the count is in floats. Copying avoids reading floats through a byte
  // pointer.
  auto Floats = [&](int alOffset, int alNum) {
    std::vector<float> v(static_cast<size_t>(alNum));
    std::memcpy(v.data(), vBlock.data() + alOffset, v.size() * sizeof(float));
    return v;
  };
  // The view's translation column (−R·eye) is the fourth column: floats 12..14 of the matrix.
  EXPECT_EQ(Floats(128 + 48, 3), (std::vector<float>{120, -30, -50}));
  // A second view matrix sits at 464. In both, 48 bytes skip three columns of four floats.
  EXPECT_EQ(Floats(464 + 48, 3), (std::vector<float>{120, -30, -50}));
  // Far plane, near plane, near over far and one over far, taken from the frustum.
  EXPECT_EQ(Floats(384, 4), (std::vector<float>{400, 0.5f, 0.5f / 400, 1.0f / 400}));
  // Camera 40 above the top of the terrain's boxes (10); patches of 64 world units.
  EXPECT_EQ(Floats(416, 4), (std::vector<float>{-120, 40, -30, 1.0f / 64}));
  EXPECT_EQ(Floats(448, 4), (std::vector<float>{1, 2, 1, 0.3f}));
  EXPECT_EQ(Floats(528, 3), (std::vector<float>{10, 1.1f / 256, 0.2f}));
  EXPECT_EQ(Floats(544, 3), Floats(528, 3));
  EXPECT_EQ(Floats(560, 3), (std::vector<float>{3, 1, 0.75f}));
  EXPECT_EQ(Floats(576, 2), (std::vector<float>{10.0f / 500, 10.0f / 500}));
  // Border 1 − 2/128, no displacement, 768 · tan(45°) / 64, 16.
  const std::vector<float> vTail = Floats(584, 4);
  EXPECT_EQ(vTail[0], 1 - 2.0f / 128);
  EXPECT_EQ(vTail[1], 0.0f);
  EXPECT_NEAR(vTail[2], 12.0f, 1e-4f);
  EXPECT_EQ(vTail[3], 16.0f);
  // These are the first and last bytes of the three gaps between or after the values, which must
  // keep the marker.
  for (int lFree : {400, 415, 432, 447, 600, 607}) EXPECT_EQ(vBlock[static_cast<size_t>(lFree)], 0xAB) << lFree;

  // The other matrices, column by column: projection x view at 0, projection at 64, and the
  // inverses at 192, 256 and 320, each undoing its matrix.
  auto Matrix = [&](int alOffset) {
    const std::vector<float> v = Floats(alOffset, 16);
    cMatrixf mtx;
    // The block stores a matrix column after column, while cMatrixf is indexed by row first, so
    // element (r, c) is float c * 4 + r.
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) mtx.m[r][c] = v[static_cast<size_t>(c * 4 + r)];
    return mtx;
  };
  const cMatrixf mtxProj = frustum.GetProjectionMatrix();
  const cMatrixf mtxPV = cMath::MatrixMul(mtxProj, mtxView);
  auto ExpectMatrixNear = [](const cMatrixf& a, const cMatrixf& b, float afTolerance, const char* asWhat) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], afTolerance) << asWhat << " " << r << c;
  };
  ExpectMatrixNear(Matrix(0), mtxPV, 1e-5f, "projection x view");
  ExpectMatrixNear(Matrix(64), mtxProj, 1e-6f, "projection");
  // Float rounding of a far plane of 400 and an eye 120 away leaves about 5e-4.
  ExpectMatrixNear(cMath::MatrixMul(Matrix(192), mtxPV), cMatrixf_Identity, 2e-3f, "inverse projection x view");
  ExpectMatrixNear(cMath::MatrixMul(Matrix(256), mtxProj), cMatrixf_Identity, 1e-4f, "inverse projection");
  // The inverse view puts the camera back at the eye.
  EXPECT_EQ(Floats(320 + 48, 3), (std::vector<float>{-120, 50, -30}));
  ExpectMatrixNear(cMath::MatrixMul(Matrix(320), mtxView), cMatrixf_Identity, 1e-4f, "inverse view");

  // A camera below the terrain's lowest point (0) is measured from it; a displacement bound of
  // 1 / 0.25 = 4 is written as the bound itself.
  mpTerrain->mfInvDisplacementBound = 0.25f;
  // The frustum still holds the old eye, so the position expected at 416 can only come from the
  // eye argument.
  FillTerrainUniformBlock(vBlock.data(), mpTerrain.get(), &frustum, cVector3f(5, -7, 6), frame);
  EXPECT_EQ(Floats(416, 3), (std::vector<float>{5, -7, 6}));
  EXPECT_EQ(Floats(588, 1)[0], 4.0f);
  mpTerrain->mfInvDisplacementBound = 0;

  // The two textures are locals and die before the fixture's terrain does, so its pointers to them
  // are cleared first. Slot 3 was never set.
  mpTerrain->SetDetailTexture(1, nullptr, 1);
  mpTerrain->SetCliffTextureNMap(nullptr);
}

}  // namespace
}  // namespace vyke
