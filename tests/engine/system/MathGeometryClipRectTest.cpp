#include <gtest/gtest.h>

#include <cmath>

#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

using namespace vyke;

namespace {

const float kPi = 3.14159265358979f;
const cVector2l kScreen(800, 600);

void ExpectRectEq(const cRect2l& aActual, const cRect2l& aExpected) {
  EXPECT_EQ(aActual.x, aExpected.x);
  EXPECT_EQ(aActual.y, aExpected.y);
  EXPECT_EQ(aActual.w, aExpected.w);
  EXPECT_EQ(aActual.h, aExpected.h);
}

cBoundingVolume Box(const cVector3f& avMin, const cVector3f& avMax) {
  cBoundingVolume bv;
  bv.SetLocalMinMax(avMin, avMax);
  return bv;
}

// Eye at avOrigin looking down -z, 90° vertical field of view, near 1, far 100.
class ClipRectTest : public ::testing::Test {
 protected:
  void Setup(float afAspect, const cVector3f& avOrigin = cVector3f(0)) {
    const cMatrixf mtxView = cMath::MatrixTranslate(avOrigin * -1.0f);
    mFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(1, 100, kPi / 2, afAspect, false), mtxView,
                                  100, 1, kPi / 2, afAspect, avOrigin);
  }
  void SetUp() override { Setup(1); }
  cFrustum mFrustum;
};

}  // namespace

TEST(ClipRect, NormalizedRectToPixels) {
  struct Case {
    cVector3f mvMin, mvMax;
    cRect2l mRect;
  };
  const Case vCases[] = {
      {{-1, -1, 0}, {1, 1, 0}, {0, 0, 800, 600}},
      {{0, 0, 0}, {1, 1, 0}, {400, 0, 400, 300}},
      {{-5, -7, 0}, {3, 9, 0}, {0, 0, 800, 600}},
      {{-0.5f, -1, 0}, {0.5f, 0, 0}, {200, 300, 400, 300}},
      // Pixels are truncated, not rounded: x0 = int(1.5) = 1, y0 = int(3.75) = 3.
      {{-0.99625f, -1, 0}, {1, 0.9875f, 0}, {1, 3, 799, 597}},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.mRect.x);
    ExpectRectEq(cMath::GetClipRectFromNormalizedMinMax(c.mvMin, c.mvMax, kScreen), c.mRect);
  }
}

TEST_F(ClipRectTest, BoxInFrontProjectsOntoTheNearPlane) {
  cVector3f vMin, vMax;
  ASSERT_TRUE(cMath::GetNormalizedClipRectFromBV(vMin, vMax, Box(cVector3f(-1, -1, -11), cVector3f(1, 1, -9)),
                                                 mFrustum, 0));
  EXPECT_NEAR(vMin.x, -1.0f / 9, 1e-5f);
  EXPECT_NEAR(vMin.y, -1.0f / 9, 1e-5f);
  EXPECT_NEAR(vMax.x, 1.0f / 9, 1e-5f);
  EXPECT_NEAR(vMax.y, 1.0f / 9, 1e-5f);
  EXPECT_EQ(vMin.z, 10000.0f);
  EXPECT_EQ(vMax.z, -10000.0f);

  // A given tangent replaces the frustum's own: half of it doubles the rectangle.
  ASSERT_TRUE(cMath::GetNormalizedClipRectFromBV(vMin, vMax, Box(cVector3f(-1, -1, -11), cVector3f(1, 1, -9)),
                                                 mFrustum, 0.5f));
  EXPECT_NEAR(vMax.x, 2.0f / 9, 1e-5f);

  cRect2l rect;
  ASSERT_TRUE(cMath::GetClipRectFromBV(rect, Box(cVector3f(-1, -1, -11), cVector3f(1, 1, -9)), mFrustum, kScreen, 0));
  ExpectRectEq(rect, cMath::GetClipRectFromNormalizedMinMax(cVector3f(-1.0f / 9), cVector3f(1.0f / 9), kScreen));
}

// The world box is read: the volume's position moves the local box.
TEST_F(ClipRectTest, BoxIsTakenWhereItsPositionPutsIt) {
  cBoundingVolume bv = Box(cVector3f(-1, -1, -1), cVector3f(1, 1, 1));
  bv.SetPosition(cVector3f(0, 0, -10));
  cVector3f vMin, vMax;
  ASSERT_TRUE(cMath::GetNormalizedClipRectFromBV(vMin, vMax, bv, mFrustum, 0));
  EXPECT_NEAR(vMin.x, -1.0f / 9, 1e-5f);
  EXPECT_NEAR(vMax.y, 1.0f / 9, 1e-5f);
}

// A corner exactly on the eye plane is projected as if it lay 1e-4 in front, so it lands far
// out on the other side; it does not count as in front, the corners at z = -2 do.
TEST_F(ClipRectTest, CornerOnTheEyePlaneIsNudgedInFront) {
  cVector3f vMin, vMax;
  ASSERT_TRUE(cMath::GetNormalizedClipRectFromBV(
      vMin, vMax, Box(cVector3f(0.2f, 0.1f, -2), cVector3f(0.4f, 0.3f, 0)), mFrustum, 0));
  // z = 0: (-x / 1e-4, -y / 1e-4) reaches (-4000, -3000); z = -2: (x / 2, y / 2) up to (0.2, 0.15).
  EXPECT_NEAR(vMin.x, -4000, 0.5f);
  EXPECT_NEAR(vMin.y, -3000, 0.5f);
  EXPECT_NEAR(vMax.x, 0.2f, 1e-5f);
  EXPECT_NEAR(vMax.y, 0.15f, 1e-5f);

  // Only corners on the eye plane and behind it: nothing is in front.
  vMin = cVector3f(3);
  EXPECT_FALSE(cMath::GetNormalizedClipRectFromBV(
      vMin, vMax, Box(cVector3f(0.2f, 0.1f, 0), cVector3f(0.4f, 0.3f, 2)), mFrustum, 0));
  EXPECT_EQ(vMin, cVector3f(3));
}

TEST_F(ClipRectTest, BoxWhollyBehindTheCameraGivesTheWholeScreen) {
  cVector3f vMin(3), vMax(4);
  EXPECT_FALSE(cMath::GetNormalizedClipRectFromBV(vMin, vMax, Box(cVector3f(-1, -1, 2), cVector3f(1, 1, 5)),
                                                  mFrustum, 0));
  EXPECT_EQ(vMin, cVector3f(3));
  EXPECT_EQ(vMax, cVector3f(4));
  cRect2l rect(1, 2, 3, 4);
  EXPECT_FALSE(cMath::GetClipRectFromBV(rect, Box(cVector3f(-1, -1, 2), cVector3f(1, 1, 5)), mFrustum, kScreen, 0));
  ExpectRectEq(rect, cRect2l(0, 0, 800, 600));
}

TEST_F(ClipRectTest, BoxStraddlingTheCameraUsesItsNearPlaneCrossings) {
  cVector3f vMin, vMax;
  ASSERT_TRUE(cMath::GetNormalizedClipRectFromBV(vMin, vMax, Box(cVector3f(-0.5f, -0.5f, -5), cVector3f(0.5f, 0.5f, 5)),
                                                 mFrustum, 0));
  // The edges cross z = -1 at x, y = ±0.5: finite, unlike projecting the corners behind the eye.
  EXPECT_NEAR(vMin.x, -0.5f, 1e-5f);
  EXPECT_NEAR(vMax.x, 0.5f, 1e-5f);
  EXPECT_NEAR(vMin.y, -0.5f, 1e-5f);
  EXPECT_NEAR(vMax.y, 0.5f, 1e-5f);
}

TEST_F(ClipRectTest, BoxCornersNeedAWholeBox) {
  const cVector3f vCorners[8] = {};
  cVector3f vMin, vMax;
  EXPECT_FALSE(cMath::GetNormalizedClipRectFromBoxCorners(vMin, vMax, vCorners, 4, mFrustum, 0));
  EXPECT_FALSE(cMath::GetNormalizedClipRectFromBoxCorners(vMin, vMax, nullptr, 8, mFrustum, 0));
}

// The corners are taken as given, not boxed again: a cube turned 45° about y, 10 ahead. Its
// widest corners (±√2, ·, -10) and its nearest ones (0, ±1, -10 + √2) bound the rectangle, and
// the aspect of 2 halves the x extent: x = ±√2 / 10 / 2, y = ±1 / (10 - √2).
TEST_F(ClipRectTest, TurnedBoxCornersProjectAsGivenAndWidthFollowsTheAspect) {
  Setup(2);
  const float kC = std::sqrt(0.5f);
  cVector3f vCorners[8];
  for (int k = 0; k < 8; ++k) {
    const float x = (k & 4) ? -1.0f : 1.0f, y = (k & 2) ? -1.0f : 1.0f, z = (k & 1) ? -1.0f : 1.0f;
    vCorners[k] = cVector3f(x * kC + z * kC, y, -x * kC + z * kC - 10);
  }
  cVector3f vMin, vMax;
  ASSERT_TRUE(cMath::GetNormalizedClipRectFromBoxCorners(vMin, vMax, vCorners, 8, mFrustum, 0));
  const float fX = std::sqrt(2.0f) / 10 / 2, fY = 1 / (10 - std::sqrt(2.0f));
  EXPECT_NEAR(vMin.x, -fX, 1e-5f);
  EXPECT_NEAR(vMax.x, fX, 1e-5f);
  EXPECT_NEAR(vMin.y, -fY, 1e-5f);
  EXPECT_NEAR(vMax.y, fY, 1e-5f);

  // The same aspect on the volume path: the box of the first test, x halved, y as it was.
  ASSERT_TRUE(cMath::GetNormalizedClipRectFromBV(vMin, vMax, Box(cVector3f(-1, -1, -11), cVector3f(1, 1, -9)),
                                                 mFrustum, 0));
  EXPECT_NEAR(vMax.x, 1.0f / 18, 1e-5f);
  EXPECT_NEAR(vMax.y, 1.0f / 9, 1e-5f);
}

// Orthographic: every corner goes through the projection, those behind the eye too (no edge
// cut); the x scale is 2 / 4 and the y scale 2 / 2. Nothing in front still answers false.
TEST(ClipRect, OrthographicBoxProjectsCornersBehindTheEyeAlike) {
  cFrustum frustum;
  frustum.SetupOrthoProj(cMath::MatrixOrthographicProjection(1, 11, cVector2f(4, 2)), cMatrixf(), 11, 1,
                         cVector2f(4, 2), cVector3f(0));
  cVector3f vMin, vMax;
  ASSERT_TRUE(cMath::GetNormalizedClipRectFromBV(vMin, vMax, Box(cVector3f(0.5f, 0, -3), cVector3f(1.5f, 0.5f, 2)),
                                                 frustum, 0));
  EXPECT_NEAR(vMin.x, 0.25f, 1e-5f);
  EXPECT_NEAR(vMax.x, 0.75f, 1e-5f);
  EXPECT_NEAR(vMin.y, 0, 1e-5f);
  EXPECT_NEAR(vMax.y, 0.5f, 1e-5f);

  vMin = cVector3f(3);
  vMax = cVector3f(4);
  EXPECT_FALSE(cMath::GetNormalizedClipRectFromBV(vMin, vMax, Box(cVector3f(-1, -1, 1), cVector3f(1, 1, 3)), frustum,
                                                  0));
  EXPECT_EQ(vMin, cVector3f(3));
  EXPECT_EQ(vMax, cVector3f(4));
  cRect2l rect;
  EXPECT_FALSE(cMath::GetClipRectFromBV(rect, Box(cVector3f(-1, -1, 1), cVector3f(1, 1, 3)), frustum, kScreen, 0));
  ExpectRectEq(rect, cRect2l(0, 0, 800, 600));
}

TEST(ClipRect, OrthographicBoxUsesTheProjection) {
  cFrustum frustum;
  frustum.SetupOrthoProj(cMath::MatrixOrthographicProjection(1, 11, cVector2f(4, 2)), cMatrixf(), 11, 1,
                         cVector2f(4, 2), cVector3f(0));
  cVector3f vMin, vMax;
  ASSERT_TRUE(cMath::GetNormalizedClipRectFromBV(vMin, vMax, Box(cVector3f(0, 0, -6), cVector3f(1, 0.5f, -5)), frustum,
                                                 0));
  EXPECT_NEAR(vMin.x, 0, 1e-5f);
  EXPECT_NEAR(vMax.x, 0.5f, 1e-5f);
  EXPECT_NEAR(vMax.y, 0.5f, 1e-5f);
}

TEST_F(ClipRectTest, SmallSphereStraightAheadIsCentred) {
  Setup(800.0f / 600.0f);
  const cRect2l rect = cMath::GetClipRectFromSphere(cVector3f(0, 0, -10), 0.1f, mFrustum, kScreen, false, 0);
  EXPECT_NEAR(rect.x + rect.w / 2.0f, 400.0f, 1.5f);
  EXPECT_NEAR(rect.y + rect.h / 2.0f, 300.0f, 1.5f);
  // About 0.01 of the near plane's half height of 1: three pixels each way.
  EXPECT_GE(rect.w, 4);
  EXPECT_LE(rect.w, 9);
  EXPECT_GE(rect.h, 4);
  EXPECT_LE(rect.h, 9);
}

TEST_F(ClipRectTest, SphereRectFollowsTheSphere) {
  // To the right and above: the rectangle lies right of and above the centre.
  const cRect2l rect = cMath::GetClipRectFromSphere(cVector3f(5, 3, -10), 1, mFrustum, kScreen, false, 0);
  EXPECT_GT(rect.x, 400);
  EXPECT_LT(rect.y + rect.h, 300);
  EXPECT_GT(rect.w, 0);
  EXPECT_GT(rect.h, 0);

  // The same point given in view space of a moved camera.
  Setup(1, cVector3f(100, 0, 0));
  const cRect2l viewSpace = cMath::GetClipRectFromSphere(cVector3f(5, 3, -10), 1, mFrustum, kScreen, true, 0);
  const cRect2l world = cMath::GetClipRectFromSphere(cVector3f(105, 3, -10), 1, mFrustum, kScreen, false, 0);
  ExpectRectEq(viewSpace, rect);
  ExpectRectEq(world, rect);
}

TEST_F(ClipRectTest, SphereRectIsBoundedByTheTangentPlanes) {
  // Expected pixels from the tangent lines through the eye, worked per axis: a centre at distance d
  // and angle c off the view axis touches at angles c ± asin(r / d), which land on the near plane
  // (n = 1, half size 1) at tan(c ± asin(r / d)).
  struct Case {
    cVector3f mvCenter;
    cRect2l mRect;
  };
  const Case vCases[] = {
      // Straight ahead: ±0.1005 on both axes; x 359.8 and 440.2, y 269.85 and 330.15.
      {{0, 0, -10}, {359, 269, 82, 62}},
      // Partly off the left edge: the left tangent lands at -1.207, off screen, so the left bound
      // stays 0; the right one at -0.9145 gives pixel 34.
      {{-10.5f, 0, -10}, {0, 269, 35, 62}},
      // Partly off the bottom edge: the bottom stays at the last row.
      {{0, -10.5f, -10}, {359, 574, 82, 26}},
      // Up and to the right: x 0.3926 to 0.6175, y 0.1981 to 0.4080.
      {{5, 3, -10}, {557, 177, 91, 64}},
      // Partly off the top edge: the top tangent is off screen, so the top stays row 0; the
      // bottom one at 0.9145 gives row int(300 - 274.35) = 25.
      {{0, 10.5f, -10}, {359, 0, 82, 26}},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.mvCenter.x + c.mvCenter.y);
    ExpectRectEq(cMath::GetClipRectFromSphere(c.mvCenter, 1, mFrustum, kScreen, true, 0), c.mRect);
  }
}

// The half width of the near plane is th * aspect, and a given tangent replaces the frustum's
// own. Straight ahead at 10 with radius 1 the tangents touch at ±0.100504 on the near plane
// (n = 1). Aspect 2, own tangent 1: x at ±0.050252 gives pixels 379.9 and 420.1, y at ±0.100504
// rows 269.85 and 330.15. Tangent 0.5: x at ±0.100504 (359.8, 440.2), y at ±0.201008 (239.7, 360.3).
TEST_F(ClipRectTest, SphereRectFollowsTheAspectAndAGivenTangent) {
  Setup(2);
  ExpectRectEq(cMath::GetClipRectFromSphere(cVector3f(0, 0, -10), 1, mFrustum, kScreen, true, 0),
               cRect2l(379, 269, 42, 62));
  ExpectRectEq(cMath::GetClipRectFromSphere(cVector3f(0, 0, -10), 1, mFrustum, kScreen, true, 0.5f),
               cRect2l(359, 239, 82, 122));
  // A negative tangent is no tangent: the frustum's own is used, as for 0.
  ExpectRectEq(cMath::GetClipRectFromSphere(cVector3f(0, 0, -10), 1, mFrustum, kScreen, true, -0.5f),
               cRect2l(379, 269, 42, 62));
  cVector3f vMin, vMax;
  ASSERT_TRUE(cMath::GetNormalizedClipRectFromBV(vMin, vMax, Box(cVector3f(-1, -1, -11), cVector3f(1, 1, -9)),
                                                 mFrustum, -0.5f));
  EXPECT_NEAR(vMax.x, 1.0f / 18, 1e-5f);
  EXPECT_NEAR(vMax.y, 1.0f / 9, 1e-5f);
}

TEST_F(ClipRectTest, SphereHoldingTheEyeKeepsTheWholeScreen) {
  ExpectRectEq(cMath::GetClipRectFromSphere(cVector3f(0, 0, -0.5f), 2, mFrustum, kScreen, false, 0),
               cRect2l(0, 0, 800, 600));
  // Each axis on its own: r^2 = 4 exceeds Lx^2 + Lz^2 = 1, so no tangent plane solves x and the
  // width stays whole, while Ly^2 + Lz^2 = 26 leaves y its bounds.
  const cRect2l rect = cMath::GetClipRectFromSphere(cVector3f(0, 5, -1), 2, mFrustum, kScreen, true, 0);
  EXPECT_EQ(rect.x, 0);
  EXPECT_EQ(rect.w, 800);
  EXPECT_LT(rect.h, 600);
  // A centre on the eye plane has no answer of its own: the whole screen, and no undefined conversion.
  ExpectRectEq(cMath::GetClipRectFromSphere(cVector3f(3, 0, 0), 1, mFrustum, kScreen, true, 0),
               cRect2l(0, 0, 800, 600));
}

// A sphere wholly behind the eye: its tangent planes touch it at Pz > 0 on both axes (Lz = 5,
// r = 1 gives Pz = (25 - 1) / 5 = 4.8), so no root counts and the bounds stay the whole screen.
TEST_F(ClipRectTest, SphereBehindTheEyeBoundsNothing) {
  ExpectRectEq(cMath::GetClipRectFromSphere(cVector3f(0, 0, 5), 1, mFrustum, kScreen, true, 0),
               cRect2l(0, 0, 800, 600));
  // Off to the side behind the eye the tangent points stay behind it: Lx = 2 gives
  // D = 1·4 - 29·(1 - 25) = 700, Nx = (2 ± √700) / 29 and Pz of about 5.19 and 4.46 (y alike).
  ExpectRectEq(cMath::GetClipRectFromSphere(cVector3f(2, -2, 5), 1, mFrustum, kScreen, true, 0),
               cRect2l(0, 0, 800, 600));
}

TEST(ClipRect, FrustumBoundingSphereReachesTheFarCorners) {
  cVector3f vCenter;
  float fRadius = 0;
  cMath::GetFrustumBoundingSphere(1, 100, kPi / 2, 1, cVector3f(0, 0, 1), cVector3f(0, 0, 0), vCenter, fRadius);
  EXPECT_NEAR(vCenter.z, -50.5f, 1e-4f);
  // Far corner (100, 100, -100) lies on the sphere.
  EXPECT_NEAR(fRadius, (cVector3f(100, 100, -100) - vCenter).Length(), 1e-2f);

  cMath::GetFrustumBoundingSphere(2, 10, kPi / 3, 2, cVector3f(1, 0, 0), cVector3f(5, 0, 0), vCenter, fRadius);
  EXPECT_NEAR(vCenter.x, -1.0f, 1e-5f);
  const float fFarHalfHeight = 10 * std::tan(kPi / 6);
  EXPECT_NEAR(fRadius, std::sqrt(fFarHalfHeight * fFarHalfHeight * 5 + 16), 1e-4f);
}
