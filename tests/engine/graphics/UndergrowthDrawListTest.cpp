#include "engine/graphics/UndergrowthDrawList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/scene/ForceField.h"
#include "engine/scene/UndergrowthCacheEntry.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "tests/engine/scene/UndergrowthTestSupport.h"

namespace vyke {
namespace {

float FloatAt(const unsigned char* apBlock, int alOffset) {
  float f;
  std::memcpy(&f, apBlock + alOffset, sizeof(f));
  return f;
}

TEST(UndergrowthDrawListTest, CellsAreVisitedUpToGridHalfPlusFadeEndFromTheCamera) {
  // Cells of 10 over 256 texels: cell x's centre is at 10x - 123.
  test::cUndergrowthTestTerrain terrain(256, 1, 10);
  terrain->SetUndergrowthFadeEnd(20);
  auto Visits = [&](float afCameraX, const cVector2l& avCell) {
    std::vector<cVector2l> vCells;
    CollectUndergrowthCells(terrain.Get(), cVector3f(afCameraX, 3, -73), vCells);
    return std::find(vCells.begin(), vCells.end(), avCell) != vCells.end();
  };
  // Cell (5, 5) has its centre at (-73, -73): 25 = 10 / 2 + 20 away is in, 25.1 out.
  EXPECT_TRUE(Visits(-98, cVector2l(5, 5)));
  EXPECT_FALSE(Visits(-98.1f, cVector2l(5, 5)));
  // The range is clamped to the grid: a camera past the left edge still sees cell 0.
  EXPECT_TRUE(Visits(-140, cVector2l(0, 5)));
  std::vector<cVector2l> vCells;
  CollectUndergrowthCells(terrain.Get(), cVector3f(-73, 0, -73), vCells);
  ASSERT_FALSE(vCells.empty());
  // Rows outer, columns inner.
  EXPECT_TRUE(std::is_sorted(vCells.begin(), vCells.end(), [](const cVector2l& a, const cVector2l& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  }));
}

TEST(UndergrowthDrawListTest, TheLargestFieldsInRangeAreKeptAndChooseTheVariant) {
  std::vector<std::unique_ptr<cForceField>> vOwned;
  std::vector<cForceField*> vFields;
  // Radius, x position: the last one lies beyond the fade end.
  for (const auto& [fRadius, fX] : {std::pair{1.0f, 0.0f}, {5.0f, 3.0f}, {2.0f, 5.0f}, {4.0f, -5.0f}, {3.0f, 8.0f},
                                    {9.0f, 200.0f}}) {
    vOwned.push_back(std::make_unique<cForceField>("f"));
    vOwned.back()->SetRadius(fRadius);
    vOwned.back()->SetFalloffStartRadius(fRadius / 2);
    vOwned.back()->SetForce(fRadius * 10);
    vOwned.back()->SetPosition(cVector3f(fX, 0, 0));
    vFields.push_back(vOwned.back().get());
  }
  cForceField* vKept[kMaxUndergrowthForceFields] = {};
  ASSERT_EQ(SelectUndergrowthForceFields(vFields, cVector3f(0, 0, 0), 20, vKept), 4);
  EXPECT_EQ(vKept[0], vFields[1]);
  EXPECT_EQ(vKept[1], vFields[3]);
  EXPECT_EQ(vKept[2], vFields[4]);
  EXPECT_EQ(vKept[3], vFields[2]);

  cUndergrowthMaterial material("grass", nullptr, nullptr);
  material.mbWindActive = false;
  EXPECT_EQ(GetUndergrowthProgramFlags(&material, 4), kUndergrowthFlag_UseFourForceFields | kUndergrowthFlag_UseTextureBuffer);
  EXPECT_EQ(GetUndergrowthProgramFlags(&material, 0), kUndergrowthFlag_UseTextureBuffer);
  material.mbWindActive = true;
  EXPECT_EQ(GetUndergrowthProgramFlags(&material, 1),
            kUndergrowthFlag_UseWind | kUndergrowthFlag_UseSingleForceField | kUndergrowthFlag_UseTextureBuffer);

  // One field: F = (falloff start, radius - falloff start, force, 1), the force parts times the
  // material's multiplier.
  test::cUndergrowthTestTerrain terrain(64, 1, 4);
  cFrustum frustum;
  unsigned char vBlock[kUndergrowthUniformBlockSize];
  cForceField* pOne = vFields[1];
  const cVector4f vForce = FillUndergrowthFrameBlock(vBlock, &frustum, terrain.Get(), 7, &pOne, 1);
  EXPECT_EQ(vForce, cVector4f(2.5f, 2.5f, 50, 1));
  EXPECT_EQ(FloatAt(vBlock, 240), 3.0f);
  EXPECT_EQ(FloatAt(vBlock, 196), 7.0f);
  EXPECT_EQ(FloatAt(vBlock, 272), 0.0f);
  material.mfForceFieldForceMul = 2;
  material.mfWindFrequency = 0.5f;
  material.mfMaxForceFieldForce = 0.25f;
  material.SetTextureSubDivisions(cVector2l(4, 2));
  FillUndergrowthMaterialBlock(vBlock, &material, terrain.Get(), vForce, 1, 123);
  EXPECT_EQ(FloatAt(vBlock, 256), 2.5f);
  EXPECT_EQ(FloatAt(vBlock, 264), 100.0f);
  EXPECT_EQ(FloatAt(vBlock, 268), 2.0f);
  EXPECT_EQ(FloatAt(vBlock, 368), 5.0f);
  EXPECT_EQ(FloatAt(vBlock, 208), 0.5f);
  EXPECT_EQ(FloatAt(vBlock, 400), 0.25f);
  EXPECT_EQ(FloatAt(vBlock, 408), 4.0f);
  EXPECT_EQ(FloatAt(vBlock, 412), 2.0f);
  int32_t lFirst;
  std::memcpy(&lFirst, vBlock + 416, sizeof(lFirst));
  EXPECT_EQ(lFirst, 123);

  // Two fields: the four-field entries, unused slots with radius differences of 1.
  cForceField* vTwo[2] = {vFields[1], vFields[3]};
  EXPECT_EQ(FillUndergrowthFrameBlock(vBlock, &frustum, terrain.Get(), 0, vTwo, 2), cVector4f(50, 40, 0, 0));
  EXPECT_EQ(FloatAt(vBlock, 240), 0.0f);
  EXPECT_EQ(FloatAt(vBlock, 288), -5.0f);
  EXPECT_EQ(FloatAt(vBlock, 352), 2.5f);
  EXPECT_EQ(FloatAt(vBlock, 360), 1.0f);
}

TEST(UndergrowthDrawListTest, BatchesOfOneMaterialBecomeOneRun) {
  cUndergrowthMaterial a("a", nullptr, nullptr), b("b", nullptr, nullptr);
  cUndergrowthBatch batchA1(&a), batchB(&b), batchA2(&a);
  std::vector<cUndergrowthBatch*> vBatches = {&batchA1, &batchB, &batchA2};
  std::vector<cUndergrowthBatchRun> vRuns;
  SplitUndergrowthBatchRuns(vBatches, vRuns);
  ASSERT_EQ(vRuns.size(), 2u);
  const cUndergrowthBatchRun& runA = vRuns[0].mpMaterial == &a ? vRuns[0] : vRuns[1];
  EXPECT_EQ(runA.mlCount, 2);
  // A's batches keep their cell order within the run.
  EXPECT_EQ(vBatches[static_cast<size_t>(runA.mlFirst)], &batchA1);
  EXPECT_EQ(vBatches[static_cast<size_t>(runA.mlFirst + 1)], &batchA2);
}

TEST(UndergrowthDrawListTest, SimplifiedPicturesKeepTheLongerSideAt512) {
  EXPECT_EQ(GetSimplifiedUndergrowthTextureSize(2, 1), cVector2l(512, 256));
  EXPECT_EQ(GetSimplifiedUndergrowthTextureSize(1, 4), cVector2l(128, 512));
  EXPECT_EQ(GetSimplifiedUndergrowthTextureSize(1, 1), cVector2l(512, 512));
  // 2.8 is nearer to 2 than to 4 in the logarithm.
  EXPECT_EQ(GetSimplifiedUndergrowthTextureSize(2.8f, 1), cVector2l(512, 256));
}

}  // namespace
}  // namespace vyke
