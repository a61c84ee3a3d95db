/*
 * Checks the steps that lead to an undergrowth draw list: choosing cells around the camera,
 * picking force fields and the program variant, testing batches for visibility, grouping them by
 * material, and filling the uniform block. The block is filled in two stages.
 * FillUndergrowthFrameBlock writes the camera, time and field data once and returns a force
 * vector, which FillUndergrowthMaterialBlock then scales for each material in the same buffer. The
 * tests read the block back by byte offset, so they pin its layout as well as its values.
 */
#include "engine/graphics/UndergrowthDrawList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/scene/ForceField.h"
#include "engine/scene/UndergrowthCacheEntry.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/engine/scene/UndergrowthTestSupport.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// Takes a byte offset. The copy avoids reading raw bytes through a float pointer, which would
// break the aliasing rules and might be misaligned.
float FloatAt(const unsigned char* apBlock, int alOffset) {
  float f;
  std::memcpy(&f, apBlock + alOffset, sizeof(f));
  return f;
}

TEST(UndergrowthDrawListTest, CellsAreVisitedUpToGridHalfPlusFadeEndFromTheCamera) {
  // Cells of 10 over 256 texels: cell x's centre is at 10x - 123.
  test::cUndergrowthTestTerrain terrain(256, 1, 10);
  // Together with half a cell this sets the reach: 10 / 2 + 20 = 25.
  terrain->SetUndergrowthFadeEnd(20);
  // The camera's z is that of row 5's centre, so for the cells tested here the distance is purely
  // along x.
  auto Visits = [&](float afCameraX, const cVector2l& avCell) {
    std::vector<cVector2l> vCells;
    CollectUndergrowthCells(terrain.Get(), cVector3f(afCameraX, 3, -73), vCells);
    return std::find(vCells.begin(), vCells.end(), avCell) != vCells.end();
  };
  // Cell (5, 5) has its centre at (-73, -73): 25 = 10 / 2 + 20 away is in, 25.1 out.
  EXPECT_TRUE(Visits(-98, cVector2l(5, 5)));
  // The limit itself counts as inside, and a tenth of a unit more is outside.
  EXPECT_FALSE(Visits(-98.1f, cVector2l(5, 5)));
  // The range is clamped to the grid: a camera past the left edge still sees cell 0.
  EXPECT_TRUE(Visits(-140, cVector2l(0, 5)));
  // The camera at -140 was 17 from the centre of cell 0 at -123, within reach though off the grid.
  // This list is taken from the centre of cell (5, 5) instead.
  std::vector<cVector2l> vCells;
  CollectUndergrowthCells(terrain.Get(), cVector3f(-73, 0, -73), vCells);
  // An empty list would pass the sorted check below without proving anything.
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
    // The raw pointers in vFields stay valid while vOwned grows, because moving a unique_ptr does
    // not move the object it owns.
    vOwned.push_back(std::make_unique<cForceField>("f"));
    vOwned.back()->SetRadius(fRadius);
    vOwned.back()->SetFalloffStartRadius(fRadius / 2);
    vOwned.back()->SetForce(fRadius * 10);
    vOwned.back()->SetPosition(cVector3f(fX, 0, 0));
    vFields.push_back(vOwned.back().get());
  }
  cForceField* vKept[kMaxUndergrowthForceFields] = {};
  // Of the radii 1, 5, 2, 4, 3 and 9, the 9 is too far away and the 1 is the smallest of the five
  // left. The others come back largest first: 5, 4, 3, 2.
  ASSERT_EQ(SelectUndergrowthForceFields(vFields, cVector3f(0, 0, 0), 20, vKept), 4);
  EXPECT_EQ(vKept[0], vFields[1]);
  EXPECT_EQ(vKept[1], vFields[3]);
  EXPECT_EQ(vKept[2], vFields[4]);
  EXPECT_EQ(vKept[3], vFields[2]);

  cUndergrowthMaterial material("grass", nullptr, nullptr);
  material.mbWindActive = false;
  // The number of fields picks the variant: none, a single field, or the four-field form. Wind
  // adds its flag on its own.
  EXPECT_EQ(GetUndergrowthProgramFlags(&material, 4), kUndergrowthFlag_UseFourForceFields | kUndergrowthFlag_UseTextureBuffer);
  EXPECT_EQ(GetUndergrowthProgramFlags(&material, 0), kUndergrowthFlag_UseTextureBuffer);
  material.mbWindActive = true;
  EXPECT_EQ(GetUndergrowthProgramFlags(&material, 1),
            kUndergrowthFlag_UseWind | kUndergrowthFlag_UseSingleForceField | kUndergrowthFlag_UseTextureBuffer);

  // One field: F = (falloff start, radius - falloff start, force, 1), the force parts times the
  // material's multiplier.
  test::cUndergrowthTestTerrain terrain(64, 1, 4);
  cFrustum frustum;
  // Left uninitialised, so the fill functions have to write the entries that are read back below.
  unsigned char vBlock[kUndergrowthUniformBlockSize];
  cForceField* pOne = vFields[1];
  const cVector4f vForce = FillUndergrowthFrameBlock(vBlock, &frustum, terrain.Get(), 7, &pOne, 1);
  // Radius 5 with falloff from 2.5 leaves a difference of 2.5, and the force is 5 * 10 = 50.
  EXPECT_EQ(vForce, cVector4f(2.5f, 2.5f, 50, 1));
  EXPECT_EQ(FloatAt(vBlock, 240), 3.0f);
  EXPECT_EQ(FloatAt(vBlock, 196), 7.0f);
  // With one field the position goes to offset 240, and the four-field positions from 272 on are
  // cleared.
  EXPECT_EQ(FloatAt(vBlock, 272), 0.0f);
  // A multiplier of 2 turns the force 50 at offset 264 into 100 and the 1 after it into 2, while
  // the falloff start at 256 stays 2.5. Offset 368 holds the whole vector scaled, so its first
  // part is 2 * 2.5 = 5.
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
  // This entry is an integer, so it must not be read with FloatAt.
  std::memcpy(&lFirst, vBlock + 416, sizeof(lFirst));
  EXPECT_EQ(lFirst, 123);

  // Two fields: the four-field entries, unused slots with radius differences of 1.
  cForceField* vTwo[2] = {vFields[1], vFields[3]};
  // From two fields on, the returned vector holds one force per field, 50 and 40 here, with zeros
  // for the empty slots.
  EXPECT_EQ(FillUndergrowthFrameBlock(vBlock, &frustum, terrain.Get(), 0, vTwo, 2), cVector4f(50, 40, 0, 0));
  // The single-field position is cleared in turn, so one form does not leave its data behind for
  // the other.
  EXPECT_EQ(FloatAt(vBlock, 240), 0.0f);
  EXPECT_EQ(FloatAt(vBlock, 288), -5.0f);
  EXPECT_EQ(FloatAt(vBlock, 352), 2.5f);
  // The difference of 1 in an empty slot keeps a division by it from hitting zero.
  EXPECT_EQ(FloatAt(vBlock, 360), 1.0f);
}

// The input alternates A, B, A, so the split has to bring the two A batches together before it can
// form runs.
TEST(UndergrowthDrawListTest, BatchesOfOneMaterialBecomeOneRun) {
  cUndergrowthMaterial a("a", nullptr, nullptr), b("b", nullptr, nullptr);
  cUndergrowthBatch batchA1(&a), batchB(&b), batchA2(&a);
  std::vector<cUndergrowthBatch*> vBatches = {&batchA1, &batchB, &batchA2};
  std::vector<cUndergrowthBatchRun> vRuns;
  // Reorders vBatches in place. The runs are index ranges into it, so they hold only while that
  // order is kept.
  SplitUndergrowthBatchRuns(vBatches, vRuns);
  ASSERT_EQ(vRuns.size(), 2u);
  // Which material comes first is not part of the contract, so the run is looked up.
  const cUndergrowthBatchRun& runA = vRuns[0].mpMaterial == &a ? vRuns[0] : vRuns[1];
  EXPECT_EQ(runA.mlCount, 2);
  // A's batches keep their cell order within the run.
  EXPECT_EQ(vBatches[static_cast<size_t>(runA.mlFirst)], &batchA1);
  EXPECT_EQ(vBatches[static_cast<size_t>(runA.mlFirst + 1)], &batchA2);
}

// Camera at the origin looking down -z; fade start 10, fade end 20, cells of 10: a batch's
// centre counts up to 5 + 20 = 25 away.
TEST(UndergrowthDrawListTest, BatchesAreKeptByFrustumDistanceAndFadeSpheres) {
  cFrustum frustum;
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 1000, 2.5f, 1, false), cMatrixf_Identity,
                               1000, 0.1f, 2.5f, 1, cVector3f(0, 0, 0));
  struct tCase {
    const char* msWhat;
    cVector3f mvCenter;
    float mfHalf;
    bool mbVisible;
  };
  // Each rejected case isolates one test. At 23 with half size 1 the centre is within 25, but the
  // bounding sphere starts at 23 - 1.73 = 21.27, beyond the fade end. At 26 with half size 7 the
  // sphere reaches well inside the fade end, and the centre distance alone rejects it.
  const tCase vCases[] = {
      {"near, wholly within the fade start", cVector3f(0, 0, -5), 1, true},
      {"wholly beyond the fade start, within the fade end", cVector3f(0, 0, -15), 1, true},
      {"wholly beyond the fade end, centre at 23", cVector3f(0, 0, -23), 1, false},
      // The box reaches to 19, inside the fade end, but its centre is 26 away.
      {"centre beyond 25", cVector3f(0, 0, -26), 7, false},
      {"centre at 24.9, box reaching into the fade end", cVector3f(0, 0, -24.9f), 5, true},
      {"behind the camera", cVector3f(0, 0, 5), 1, false},
  };
  cUndergrowthMaterial material("grass", nullptr, nullptr);
  for (const tCase& c : vCases) {
    cUndergrowthBatch batch(&material);
    batch.mvBoundsMin = c.mvCenter - cVector3f(c.mfHalf, c.mfHalf, c.mfHalf);
    batch.mvBoundsMax = c.mvCenter + cVector3f(c.mfHalf, c.mfHalf, c.mfHalf);
    batch.mvCenter = c.mvCenter;
    // The sphere around a cube has half its diagonal as radius, the half size times the square
    // root of 3.
    batch.mfRadius = c.mfHalf * 1.7320508f;
    EXPECT_EQ(IsUndergrowthBatchVisible(batch, &frustum, 10, 20, 10), c.mbVisible) << c.msWhat;
  }
}

// Asks for more cells than the cache has entries, to reach the path where a cell gets none.
TEST(UndergrowthDrawListTest, CellsLeftWithoutACacheEntryAreWarnedAboutAndSkipped) {
  test::cUndergrowthTestTerrain terrain(64, 1, 4);
  terrain->SetUndergrowthFadeStart(2);
  terrain->SetUndergrowthFadeEnd(4);
  // The list is built by hand from the whole grid. One from CollectUndergrowthCells would be
  // limited to the fade range, which the cache is sized for.
  std::vector<cVector2l> vCells;
  for (int y = 0; y < terrain->GetUndergrowthGridNum(); ++y)
    for (int x = 0; x < terrain->GetUndergrowthGridNum(); ++x) vCells.emplace_back(x, y);
  cFrustum frustum;
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 1000, 2.5f, 1, false), cMatrixf_Identity,
                               1000, 0.1f, 2.5f, 1, cVector3f(0, 0, 0));
  std::vector<cUndergrowthBatch*> vBatches;
  test::cLogCapture log;
  CollectVisibleUndergrowthBatches(terrain.Get(), vCells, &frustum, 1, vBatches);
  // Fade end 4 over cells of 4: (trunc(2 * 4 / 4) + 1)^2 * 2 = 18 entries for all the cells.
  ASSERT_EQ(terrain->GetUndergrowthCacheEntryNum(), 18);
  // One warning for each cell beyond the 18 entries; the call goes on to the next cell instead of
  // stopping.
  EXPECT_EQ(log.Count("WARNING: NULL Cache found!!\n"), static_cast<int>(vCells.size()) - 18);
}

TEST(UndergrowthDrawListTest, TheBlockCarriesCameraFadeWindAndFourFields) {
  test::cUndergrowthTestTerrain terrain(64, 1, 4);
  terrain->SetUndergrowthFadeStart(6);
  terrain->SetUndergrowthFadeEnd(16);
  terrain->mvUndergrowthDrawScale = cVector3f(2, 3, 4);
  const cMatrixf mtxProj = cMath::MatrixPerspectiveProjection(0.5f, 250, 1.2f, 1.5f, false);
  // The view matrix is the inverse of the camera's placement, and the same position is passed to
  // the frustum as its origin.
  const cMatrixf mtxView = cMath::MatrixInverse(cMath::MatrixTranslate(cVector3f(3, 4, 5)));
  cFrustum frustum;
  frustum.SetupPerspectiveProj(mtxProj, mtxView, 250, 0.5f, 1.2f, 1.5f, cVector3f(3, 4, 5));

  std::vector<std::unique_ptr<cForceField>> vOwned;
  cForceField* vFields[4] = {};
  for (int i = 0; i < 4; ++i) {
    vOwned.push_back(std::make_unique<cForceField>("f"));
    // Radii 4, 3, 2 and 1 against a falloff start of 1 give differences 3, 2, 1 and 0, and the
    // forces are 10 to 40.
    vOwned.back()->SetRadius(4.0f - i);
    vOwned.back()->SetFalloffStartRadius(1.0f);
    vOwned.back()->SetForce(10.0f * (i + 1));
    vOwned.back()->SetPosition(cVector3f(static_cast<float>(i), 1, 2));
    vFields[i] = vOwned.back().get();
  }
  unsigned char vBlock[kUndergrowthUniformBlockSize];
  // A pattern that is not zero, so an entry expected to be 0 must really have been written.
  std::memset(vBlock, 0xAB, sizeof(vBlock));
  const cVector4f vForce = FillUndergrowthFrameBlock(vBlock, &frustum, terrain.Get(), 42, vFields, 4);
  EXPECT_EQ(vForce, cVector4f(10, 20, 30, 40));

  // Matrices column by column: projection x view, view, view.
  const cMatrixf mtxPV = cMath::MatrixMul(mtxProj, mtxView);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      // Row r of column c is float c * 4 + r, so the element in row 0 of column 3 lies at byte 48.
      EXPECT_FLOAT_EQ(FloatAt(vBlock, (c * 4 + r) * 4), mtxPV.m[r][c]) << r << c;
      EXPECT_FLOAT_EQ(FloatAt(vBlock, 64 + (c * 4 + r) * 4), mtxView.m[r][c]) << r << c;
      EXPECT_FLOAT_EQ(FloatAt(vBlock, 128 + (c * 4 + r) * 4), mtxView.m[r][c]) << r << c;
    }
  // The reciprocal of the far plane distance, 250.
  EXPECT_FLOAT_EQ(FloatAt(vBlock, 192), 1.0f / 250);
  EXPECT_FLOAT_EQ(FloatAt(vBlock, 196), 42);
  EXPECT_FLOAT_EQ(FloatAt(vBlock, 200), 6);
  // The length of the fade, 16 - 6 = 10, and not its end.
  EXPECT_FLOAT_EQ(FloatAt(vBlock, 204), 10);
  // Four fields: positions with a zero fourth float, falloff starts, radius differences, T.
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(FloatAt(vBlock, 272 + 16 * i), static_cast<float>(i)) << i;
    EXPECT_FLOAT_EQ(FloatAt(vBlock, 276 + 16 * i), 1) << i;
    EXPECT_FLOAT_EQ(FloatAt(vBlock, 280 + 16 * i), 2) << i;
    EXPECT_FLOAT_EQ(FloatAt(vBlock, 284 + 16 * i), 0) << i;
    EXPECT_FLOAT_EQ(FloatAt(vBlock, 336 + 4 * i), 1) << i;
    // The last field gives 0 here. The substitute of 1 is for slots without a field, so a real
    // difference is stored as it is.
    EXPECT_FLOAT_EQ(FloatAt(vBlock, 352 + 4 * i), 3.0f - i) << i;
    EXPECT_FLOAT_EQ(FloatAt(vBlock, 384 + 4 * i), vFields[i]->GetT()) << i;
  }
  // No single field, no wind yet.
  for (int lOffset = 208; lOffset < 256; lOffset += 4) EXPECT_EQ(FloatAt(vBlock, lOffset), 0.0f) << lOffset;

  cUndergrowthMaterial windy("windy", nullptr, nullptr);
  windy.mbWindActive = true;
  windy.mfWindFrequency = 0.5f;
  windy.mfWindAmplitude = 0.25f;
  windy.mfWindSpeed = 1.5f;
  windy.mvWindOctaveMuls = cVector3f(0.125f, 0.25f, 1.0f);
  windy.mfForceFieldForceMul = 0.5f;
  FillUndergrowthMaterialBlock(vBlock, &windy, terrain.Get(), vForce, 4, 0);
  // Each wind value times its component of the draw scale.
  EXPECT_FLOAT_EQ(FloatAt(vBlock, 208), 1.0f);
  // Amplitude 0.25 times the scale's y of 3. Likewise frequency 0.5 * 2 = 1 and speed 1.5 * 4 = 6,
  // while the octave multipliers further on are not scaled.
  EXPECT_FLOAT_EQ(FloatAt(vBlock, 212), 0.75f);
  EXPECT_FLOAT_EQ(FloatAt(vBlock, 216), 6.0f);
  EXPECT_EQ(FloatAt(vBlock, 220), 0.0f);
  EXPECT_FLOAT_EQ(FloatAt(vBlock, 224), 0.125f);
  EXPECT_FLOAT_EQ(FloatAt(vBlock, 228), 0.25f);
  EXPECT_FLOAT_EQ(FloatAt(vBlock, 232), 1.0f);
  EXPECT_EQ(FloatAt(vBlock, 236), 0.0f);
  // F at 256 with only its last two parts scaled; m x F at 368.
  EXPECT_FLOAT_EQ(FloatAt(vBlock, 256), 10);
  EXPECT_FLOAT_EQ(FloatAt(vBlock, 260), 20);
  // 30 * 0.5; the first two parts stay at 10 and 20 because the single-field form keeps distances
  // there, which a force multiplier must not change.
  EXPECT_FLOAT_EQ(FloatAt(vBlock, 264), 15);
  EXPECT_FLOAT_EQ(FloatAt(vBlock, 268), 20);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(FloatAt(vBlock, 368 + 4 * i), 5.0f * (i + 1)) << i;

  // The block is shared: a calm material after the windy one leaves the wind entries alone.
  cUndergrowthMaterial calm("calm", nullptr, nullptr);
  calm.mbWindActive = false;
  // Leaving the wind entries alone means they can hold another material's values, so wind in a
  // draw has to depend on the program flag and not on these entries being zero.
  FillUndergrowthMaterialBlock(vBlock, &calm, terrain.Get(), vForce, 4, 35);
  EXPECT_FLOAT_EQ(FloatAt(vBlock, 208), 1.0f);
  EXPECT_FLOAT_EQ(FloatAt(vBlock, 232), 1.0f);
  EXPECT_EQ(FloatAt(vBlock, 404), 0.0f);
  int32_t lFirst;
  std::memcpy(&lFirst, vBlock + 416, sizeof(lFirst));
  EXPECT_EQ(lFirst, 35);
}

// The aspect ratio is rounded to a power of two, so both sides stay powers of two: 1 to 4 gives
// 512 / 4 = 128 for the width. The cut between 2 and 4 lies at about 2.83, the square root of 8,
// which is why 2.8 still gives 256.
TEST(UndergrowthDrawListTest, SimplifiedPicturesKeepTheLongerSideAt512) {
  EXPECT_EQ(GetSimplifiedUndergrowthTextureSize(2, 1), cVector2l(512, 256));
  EXPECT_EQ(GetSimplifiedUndergrowthTextureSize(1, 4), cVector2l(128, 512));
  EXPECT_EQ(GetSimplifiedUndergrowthTextureSize(1, 1), cVector2l(512, 512));
  // 2.8 is nearer to 2 than to 4 in the logarithm.
  EXPECT_EQ(GetSimplifiedUndergrowthTextureSize(2.8f, 1), cVector2l(512, 256));
}

}  // namespace
}  // namespace vyke
