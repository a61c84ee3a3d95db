/*
 * Checks the calculations that size, pick and rank shadow maps, called as static functions of
 * cShadowMapSchedule with no graphics device set up. Three of the tests walk tables of inputs and
 * expected results, and stream inputs into the failure message to identify the row.
 */
#include "engine/graphics/ShadowMapSchedule.h"

#include <gtest/gtest.h>

namespace vyke {
namespace {

TEST(cShadowMapScheduleTest, PoolAndDirectionalSizesFollowTheResolution) {
  struct tCase {
    int mlResolution;
    int mvPool[3];
    int mlDirWidth, mlDirHeight;
  };
  // Setting 7 expects the sizes of setting 3, as values above the top level are brought down to
  // it. The directional map is four times as wide as high.
  const tCase vCases[] = {{0, {128, 256, 256}, 1024, 256},
                          {1, {256, 256, 512}, 2048, 512},
                          {2, {256, 512, 1024}, 4096, 1024},
                          {3, {512, 1024, 2048}, 8192, 2048},
                          {7, {512, 1024, 2048}, 8192, 2048}};
  for (const tCase& c : vCases) {
    const int lLevel = cShadowMapSchedule::GetResolutionLevel(c.mlResolution);
    for (int p = 0; p < 3; ++p)
      EXPECT_EQ(cShadowMapSchedule::GetPoolMapSize(p, lLevel), c.mvPool[p]) << c.mlResolution << " pool " << p;
    const cVector2l vDir = cShadowMapSchedule::GetDirectionalMapSize(lLevel);
    EXPECT_EQ(vDir.x, c.mlDirWidth);
    EXPECT_EQ(vDir.y, c.mlDirHeight);
  }
  EXPECT_EQ(cShadowMapSchedule::GetPoolMapName(512, 512, 3), "ShadowMap512x512_3");
  EXPECT_EQ(cShadowMapSchedule::kPoolMapCounts[0], 16);
  EXPECT_EQ(cShadowMapSchedule::kPoolMapCounts[1], 12);
  EXPECT_EQ(cShadowMapSchedule::kPoolMapCounts[2], 4);
}

TEST(cShadowMapScheduleTest, JitterAndBudgetTables) {
  struct tCase {
    int mlQuality;
    bool mbSM4;
    int mlSize, mlSamples;
  };
  const tCase vCases[] = {{2, true, 32, 32}, {1, true, 32, 16}, {2, false, 32, 16},
                          {1, false, 32, 4}, {0, true, 0, 0},   {5, false, 0, 0}};
  for (const tCase& c : vCases) {
    // Starting at -1 shows that the rows expecting zeros really have both outputs written.
    int lSize = -1, lSamples = -1;
    cShadowMapSchedule::GetJitter(c.mlQuality, c.mbSM4, lSize, lSamples);
    EXPECT_EQ(lSize, c.mlSize) << c.mlQuality << c.mbSM4;
    EXPECT_EQ(lSamples, c.mlSamples) << c.mlQuality << c.mbSM4;
  }
  const int vBudget[] = {1, 2, 3, 6, 2};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(cShadowMapSchedule::GetRenderBudget(r), vBudget[r]) << r;
}

TEST(cShadowMapScheduleTest, SizeIndexFollowsDistanceResolutionAndLimits) {
  struct tCase {
    float mfDist;
    int mlRes, mlMax;
    float mfMaxShadow;
    int mlExpected;
  };
  // The distance limits are 10, 20 and 40, and a distance of exactly 10 or 40 still counts as
  // inside. A band further out lowers the resolution by one: 2 at distance 15 gives 1. Resolution
  // 0 at 30 would drop below zero, so it gives 4, as does a distance past 40 or past the maximum
  // shadow distance.
  const tCase vCases[] = {
      {5, 2, 2, -1, 2},  {15, 2, 2, -1, 1}, {30, 2, 2, -1, 0},  {45, 2, 2, -1, 4}, {5, 2, 1, -1, 1},
      {5, 0, 2, -1, 0},  {30, 0, 2, -1, 4}, {15, 1, 2, -1, 0},  {5, 2, 0, -1, 0},  {12, 2, 2, 10, 4},
      {10, 2, 2, 10, 2}, {40, 2, 2, -1, 0},
  };
  for (const tCase& c : vCases)
    EXPECT_EQ(cShadowMapSchedule::ChooseSizeIndex(c.mfDist, c.mlRes, c.mlMax, c.mfMaxShadow, 10, 20, 40), c.mlExpected)
        << c.mfDist << " res " << c.mlRes << " max " << c.mlMax;
}

TEST(cShadowMapScheduleTest, CachedDistanceMovesOnlyBeyondItsDeadBand) {
  EXPECT_EQ(cShadowMapSchedule::UpdateCachedDistance(10, 10.6f), 10);  // rounds to 11, diff^2 = 1
  EXPECT_EQ(cShadowMapSchedule::UpdateCachedDistance(10, 11.6f), 12);  // diff^2 = 4
  EXPECT_EQ(cShadowMapSchedule::UpdateCachedDistance(1, 0.2f), 0);     // rounds to 0
}

TEST(cShadowMapScheduleTest, PriorityGrowsWithAgeSizeAndCloseness) {
  // Age 10, times 4 for size index 2, times 1 - 10/40 = 0.75, less 1, gives 29.
  EXPECT_EQ(cShadowMapSchedule::CalcPriority(100, 90, 2, 10, 40), static_cast<int>(10 * 4 * 0.75f - 1));
  EXPECT_GT(cShadowMapSchedule::CalcPriority(100, 80, 0, 10, 40), cShadowMapSchedule::CalcPriority(100, 90, 0, 10, 40));
  EXPECT_GT(cShadowMapSchedule::CalcPriority(100, 90, 0, 5, 40), cShadowMapSchedule::CalcPriority(100, 90, 0, 30, 40));
  EXPECT_EQ(cShadowMapSchedule::CalcPriority(100, 100, 2, 10, 40), -1);
}

}  // namespace
}  // namespace vyke
