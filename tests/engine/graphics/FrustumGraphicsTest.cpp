#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/CullBox.h"
#include "engine/graphics/RenderableContainerNode.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/support/RecordingLowLevelGraphics.h"

using namespace vyke;

namespace {

const float kPi = 3.14159265358979f;

// Fills a cell the way the containers do: sphere around the box, corners and inward planes.
template <class tCell>
void FillCell(tCell& aCell, const cVector3f& avMin, const cVector3f& avMax) {
  aCell.mvCenter = (avMin + avMax) * 0.5f;
  aCell.mfRadius = (avMax - avMin).Length() * 0.5f;
  for (int i = 0; i < 8; ++i) {
    aCell.mvCorners[i] =
        cVector3f((i & 4) ? avMin.x : avMax.x, (i & 2) ? avMin.y : avMax.y, (i & 1) ? avMin.z : avMax.z);
  }
  aCell.mvPlanes[0] = cPlanef(-1, 0, 0, avMax.x);
  aCell.mvPlanes[1] = cPlanef(1, 0, 0, -avMin.x);
  aCell.mvPlanes[2] = cPlanef(0, -1, 0, avMax.y);
  aCell.mvPlanes[3] = cPlanef(0, 1, 0, -avMin.y);
  aCell.mvPlanes[4] = cPlanef(0, 0, -1, avMax.z);
  aCell.mvPlanes[5] = cPlanef(0, 0, 1, -avMin.z);
}

// Eye at the origin looking down -z, 90°, square, near 1, far 100.
class FrustumCellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(1, 100, kPi / 2, 1, false), cMatrixf(), 100, 1,
                                  kPi / 2, 1, cVector3f(0));
  }
  cFrustum mFrustum;
};

}  // namespace

TEST_F(FrustumCellTest, NodesAndCullBoxesClassifyLikeBoxes) {
  struct Case {
    const char* msName;
    cVector3f mvMin, mvMax;
    eCollision mResult;
  };
  const Case vCases[] = {
      {"Inside", {-1, -1, -20}, {1, 1, -10}, eCollision_Inside},
      {"EnclosesTheFrustum", {-200, -200, -200}, {200, 200, 200}, eCollision_Intersect},
      {"StraddlesTheRightPlane", {40, -1, -51}, {60, 1, -49}, eCollision_Intersect},
      {"BehindTheEye", {-1, -1, 5}, {1, 1, 10}, eCollision_Outside},
      {"FarAway", {500, 500, 500}, {501, 501, 501}, eCollision_Outside},
      {"BesideTheNearEnd", {3, 3, -2}, {4, 4, -1.5f}, eCollision_Outside},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.msName);
    iRenderableContainerNode node;
    FillCell(node, c.mvMin, c.mvMax);
    EXPECT_EQ(mFrustum.CollideNode(&node), c.mResult);
    cCullBox box;
    FillCell(box, c.mvMin, c.mvMax);
    EXPECT_EQ(mFrustum.CollideCullBox(&box), c.mResult);
    EXPECT_EQ(mFrustum.CollideAABB(c.mvMin, c.mvMax, 6), c.mResult);
  }
  EXPECT_EQ(mFrustum.CollideNode(nullptr), eCollision_Outside);
  EXPECT_EQ(mFrustum.CollideCullBox(nullptr), eCollision_Outside);
}

TEST_F(FrustumCellTest, CullBoxClipPlanesCutTheFrustum) {
  cCullBox box;
  FillCell(box, cVector3f(-1), cVector3f(1));
  // No clip planes: nothing cuts.
  EXPECT_EQ(mFrustum.CollideCullBoxClipPlanes(&box), eCollision_Intersect);
  // A plane keeping z > 10 holds no corner of the frustum.
  box.mvClipPlanes[0] = cPlanef(0, 0, 1, -10);
  box.mlClipPlaneNum = 1;
  EXPECT_EQ(mFrustum.CollideCullBoxClipPlanes(&box), eCollision_Outside);
  // A plane keeping z < -50 holds the far corners.
  box.mvClipPlanes[0] = cPlanef(0, 0, -1, -50);
  EXPECT_EQ(mFrustum.CollideCullBoxClipPlanes(&box), eCollision_Intersect);
  // A count past the five planes a box has is held to five.
  for (cPlanef& plane : box.mvClipPlanes) plane = cPlanef(0, 0, -1, 1000);
  box.mlClipPlaneNum = 1000;
  EXPECT_EQ(mFrustum.CollideCullBoxClipPlanes(&box), eCollision_Intersect);
}

TEST_F(FrustumCellTest, NearPlaneTouchesCells) {
  iRenderableContainerNode node;
  cCullBox box;
  // Around the near rectangle (corners at ±1, ±1, -1).
  FillCell(node, cVector3f(-2, -2, -1.5f), cVector3f(2, 2, -0.5f));
  FillCell(box, cVector3f(-2, -2, -1.5f), cVector3f(2, 2, -0.5f));
  EXPECT_TRUE(mFrustum.CheckNodeNearPlaneIntersection(&node, 0));
  EXPECT_TRUE(mFrustum.CheckCullBoxNearPlaneIntersection(&box));

  // Beside it: 0.5 from the near corners. A tolerance of 0.6 widens the node enough.
  FillCell(node, cVector3f(1.5f, -1, -2), cVector3f(3, 1, 0));
  EXPECT_FALSE(mFrustum.CheckNodeNearPlaneIntersection(&node, 0));
  EXPECT_TRUE(mFrustum.CheckNodeNearPlaneIntersection(&node, 0.6f));

  // The circle through the four near corners has radius √2: a box 1.2 from the axis reaches it,
  // one 1.5 away does not.
  FillCell(box, cVector3f(1.2f, -0.1f, -2), cVector3f(3, 0.1f, 0));
  EXPECT_TRUE(mFrustum.CheckCullBoxNearPlaneIntersection(&box));
  FillCell(box, cVector3f(1.5f, -0.1f, -2), cVector3f(3, 0.1f, 0));
  EXPECT_FALSE(mFrustum.CheckCullBoxNearPlaneIntersection(&box));

  EXPECT_FALSE(mFrustum.CheckNodeNearPlaneIntersection(nullptr, 0));
  EXPECT_FALSE(mFrustum.CheckCullBoxNearPlaneIntersection(nullptr));
}

TEST_F(FrustumCellTest, DrawTracesTheTwelveEdgesInOrderWithTheColour) {
  cRecordingLowLevelGraphics device;
  const cColor color(0.25f, 0.5f, 0.75f, 1);
  mFrustum.Draw(&device, color);

  // Near rectangle, far rectangle, then the edges joining them, as corner index pairs.
  const int kExpected[12][2] = {{3, 0}, {0, 1}, {1, 2}, {2, 3}, {7, 4}, {4, 5},
                                {5, 6}, {6, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  ASSERT_EQ(device.mvLines.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(device.mvLines[i].mvBegin, mFrustum.GetVertex(kExpected[i][0]));
    EXPECT_EQ(device.mvLines[i].mvEnd, mFrustum.GetVertex(kExpected[i][1]));
    EXPECT_EQ(device.mvLines[i].mColor, color);
  }
  // The corners are really the frustum's: near ones at z = -1, far ones at z = -100, none shared.
  EXPECT_NEAR(device.mvLines[0].mvBegin.z, -1, 1e-3f);
  EXPECT_NEAR(device.mvLines[4].mvBegin.z, -100, 1e-2f);
  EXPECT_NEAR(device.mvLines[0].mvBegin.x, -1, 1e-3f);
  EXPECT_NEAR(device.mvLines[0].mvBegin.y, 1, 1e-3f);
}

TEST_F(FrustumCellTest, DrawWithoutADeviceDoesNothing) { mFrustum.Draw(nullptr, cColor()); }
