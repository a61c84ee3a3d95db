/*
 * Checks the contact point and the buffer that holds such points, above all how the buffer's room
 * and its count stay separate. SetMaxSize sets the room, the size of mvContactPoints, while
 * mlNumOfPoints is written by hand after the points are filled in. Resizing leaves the count
 * alone, and copying uses both to decide how many points to take.
 */
#include "engine/physics/CollideData.h"

#include <gtest/gtest.h>

namespace vyke {
namespace {

TEST(CollideData, PointsCopyEveryMemberAndResizingKeepsTheCountAndTheFirstPoints) {
  cCollidePoint point;
  EXPECT_EQ(point.GetScriptableClassName(), "cCollidePoint");
  EXPECT_EQ(point.GetRefCount(), 1);
  point.mvPoint = cVector3f(1, 2, 3);
  point.mvNormal = cVector3f(0, -1, 0);
  // An eighth is exact in binary, so the copies can be compared with plain equality.
  point.mfDepth = 0.125f;
  const cCollidePoint copy(point);
  EXPECT_EQ(copy.mvPoint, cVector3f(1, 2, 3));
  EXPECT_EQ(copy.mvNormal, cVector3f(0, -1, 0));
  EXPECT_EQ(copy.mfDepth, 0.125f);
  cCollidePoint assigned;
  assigned = point;
  EXPECT_EQ(assigned.mvPoint, cVector3f(1, 2, 3));
  EXPECT_EQ(assigned.mvNormal, cVector3f(0, -1, 0));
  EXPECT_EQ(assigned.mfDepth, 0.125f);

  cCollideData data;
  EXPECT_EQ(data.GetScriptableClassName(), "cCollideData");
  EXPECT_EQ(data.GetRefCount(), 1);
  EXPECT_EQ(data.GetPointNum(), 0);
  EXPECT_TRUE(data.mvContactPoints.empty());
  // As a test leaves it: room for 3, 2 written.
  ASSERT_TRUE(data.SetMaxSize(3));
  data.GetPoint(0) = point;
  data.GetPoint(1).mfDepth = 2;
  // Writing through GetPoint does not raise the count, so it is set here.
  data.mlNumOfPoints = 2;
  // Growing and shrinking leave the count and the points that stay.
  ASSERT_TRUE(data.SetMaxSize(6));
  EXPECT_EQ(data.mvContactPoints.size(), 6u);
  EXPECT_EQ(data.GetPointNum(), 2);
  EXPECT_EQ(data.GetPoint(0).mvNormal, cVector3f(0, -1, 0));
  EXPECT_EQ(data.GetPoint(1).mfDepth, 2);
  ASSERT_TRUE(data.SetMaxSize(1));
  EXPECT_EQ(data.mvContactPoints.size(), 1u);
  // The count is not clamped: it is still 2 with one slot left, so a loop over the points must
  // also stop at the vector's size.
  EXPECT_EQ(data.GetPointNum(), 2);
  EXPECT_EQ(data.GetPoint(0).mvPoint, cVector3f(1, 2, 3));
  ASSERT_TRUE(data.SetMaxSize(0));
  EXPECT_TRUE(data.mvContactPoints.empty());
}

TEST(CollideData, ACopyTakesOnlyThePointsTheLastTestWrote) {
  cCollideData data;
  ASSERT_TRUE(data.SetMaxSize(5));
  // Every slot gets its own depth, so slots 2 to 4 act as leftovers beyond the count.
  for (int i = 0; i < 5; ++i) data.GetPoint(i).mfDepth = static_cast<float>(i + 1);
  data.GetPoint(1).mvPoint = cVector3f(4, 5, 6);
  data.GetPoint(1).mvNormal = cVector3f(1, 0, 0);
  data.mlNumOfPoints = 2;
  const cCollideData copy(data);
  EXPECT_EQ(copy.GetRefCount(), 1);
  EXPECT_EQ(copy.GetPointNum(), 2);
  // Room 5 and count 2 give 2 points; the assert guards the indexing below.
  ASSERT_EQ(copy.mvContactPoints.size(), 2u);
  EXPECT_EQ(copy.mvContactPoints[0].mfDepth, 1);
  EXPECT_EQ(copy.mvContactPoints[1].mvPoint, cVector3f(4, 5, 6));
  EXPECT_EQ(copy.mvContactPoints[1].mvNormal, cVector3f(1, 0, 0));
  EXPECT_EQ(copy.mvContactPoints[1].mfDepth, 2);

  // A count above the room copies only the room; a new buffer copies nothing.
  data.mlNumOfPoints = 9;
  // Count 9 with room 5 gives 5 points.
  EXPECT_EQ(cCollideData(data).mvContactPoints.size(), 5u);
  const cCollideData empty;
  EXPECT_TRUE(cCollideData(empty).mvContactPoints.empty());
}

}  // namespace
}  // namespace vyke
