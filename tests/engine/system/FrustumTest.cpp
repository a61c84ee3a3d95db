#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"

using namespace vyke;

namespace {

const float kPi = 3.14159265358979f;

void ExpectVecNear(const cVector3f& aActual, const cVector3f& aExpected, float afTol = 1e-3f) {
  EXPECT_NEAR(aActual.x, aExpected.x, afTol);
  EXPECT_NEAR(aActual.y, aExpected.y, afTol);
  EXPECT_NEAR(aActual.z, aExpected.z, afTol);
}

// A camera at avOrigin turned by a_mtxRotation (its own -z is the view direction).
void SetupCamera(cFrustum& aFrustum, float afNear, float afFar, float afFOV, float afAspect,
                 const cVector3f& avOrigin = cVector3f(0), const cMatrixf& a_mtxRotation = cMatrixf(),
                 bool abInfFarPlane = false) {
  cMatrixf mtxCamera = a_mtxRotation;
  mtxCamera.SetTranslation(avOrigin);
  const cMatrixf mtxView = cMath::MatrixInverse(mtxCamera);
  const cMatrixf mtxProj = cMath::MatrixPerspectiveProjection(afNear, afFar, afFOV, afAspect, false);
  aFrustum.SetupPerspectiveProj(mtxProj, mtxView, afFar, afNear, afFOV, afAspect, avOrigin, abInfFarPlane);
}

// The test camera: eye at the origin looking down -z, 90° field of view, square, near 1, far 100.
class FrustumTest : public ::testing::Test {
 protected:
  void SetUp() override { SetupCamera(mFrustum, 1, 100, kPi / 2, 1); }
  cFrustum mFrustum;
};

const float kS = 0.70710678f;

}  // namespace

TEST_F(FrustumTest, PlanesPointInwardAndCornersSitOnThem) {
  const cPlanef vExpected[6] = {cPlanef(kS, 0, -kS, 0), cPlanef(-kS, 0, -kS, 0), cPlanef(0, kS, -kS, 0),
                                cPlanef(0, -kS, -kS, 0), cPlanef(0, 0, -1, -1),  cPlanef(0, 0, 1, 100)};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const cPlanef& plane = mFrustum.GetPlane(static_cast<eFrustumPlane>(i));
    EXPECT_NEAR(plane.a, vExpected[i].a, 1e-4f);
    EXPECT_NEAR(plane.b, vExpected[i].b, 1e-4f);
    EXPECT_NEAR(plane.c, vExpected[i].c, 1e-4f);
    EXPECT_NEAR(plane.d, vExpected[i].d, 1e-2f);
  }
  const cVector3f vCorners[8] = {{1, 1, -1},       {1, -1, -1},       {-1, -1, -1},       {-1, 1, -1},
                                 {100, 100, -100}, {100, -100, -100}, {-100, -100, -100}, {-100, 100, -100}};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    ExpectVecNear(mFrustum.GetVertex(i), vCorners[i], 2e-2f);
  }
  ExpectVecNear(mFrustum.GetBoundingVolume().GetMin(), cVector3f(-100, -100, -100), 2e-2f);
  ExpectVecNear(mFrustum.GetBoundingVolume().GetMax(), cVector3f(100, 100, -1), 2e-2f);
  ExpectVecNear(mFrustum.GetOriginBV().GetMin(), cVector3f(-1, -1, -1));
  ExpectVecNear(mFrustum.GetForward(), cVector3f(0, 0, 1));
}

TEST(Frustum, CornersFollowTheViewMatrix) {
  // Turned 90° about Y the camera looks down -x; the near top-right corner goes from (1, 1, -1) to (-1, 1, -1),
  // and moved to (10, 0, 0) to (9, 1, -1).
  cFrustum frustum;
  SetupCamera(frustum, 1, 100, kPi / 2, 1, cVector3f(10, 0, 0), cMath::MatrixRotateY(kPi / 2));
  ExpectVecNear(frustum.GetVertex(0), cVector3f(9, 1, -1), 2e-3f);
  ExpectVecNear(frustum.GetVertex(6), cVector3f(-90, -100, 100), 5e-2f);
  EXPECT_TRUE(frustum.CollidePoint(cVector3f(0, 0, 0)));
  EXPECT_FALSE(frustum.CollidePoint(cVector3f(20, 0, 0)));
  ExpectVecNear(frustum.GetOrigin(), cVector3f(10, 0, 0));
}

TEST(Frustum, BoundingSphereHoldsEveryCorner) {
  struct Case {
    float mfNear, mfFar, mfFOV, mfAspect;
  };
  // Near planes well short of half the depth are where a sphere built from the near distance falls short.
  const Case vCases[] = {{1, 100, kPi / 2, 1}, {1, 20, kPi / 2, 1},   {0.1f, 1000, kPi / 3, 16.0f / 9},
                         {40, 50, kPi / 2, 1}, {5, 10, kPi / 6, 2}};
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.mfFar);
    cFrustum frustum;
    SetupCamera(frustum, c.mfNear, c.mfFar, c.mfFOV, c.mfAspect, cVector3f(3, 2, 1), cMath::MatrixRotateY(0.3f));
    float fMaxDist = 0;
    for (int i = 0; i < 8; ++i) {
      fMaxDist = std::max(fMaxDist, (frustum.GetVertex(i) - frustum.GetBoundingSphereCenter()).Length());
    }
    // Corners come from float plane intersections, good to about 1e-3 at a far distance of 1000.
    EXPECT_LE(fMaxDist, frustum.GetBoundingSphereRadius() * 1.001f);
    // And it is tight: the far corners lie on it.
    EXPECT_GE(fMaxDist, frustum.GetBoundingSphereRadius() * 0.999f);
  }
}

TEST_F(FrustumTest, PointsOnTheAxisAreInsideOnlyBetweenNearAndFar) {
  EXPECT_TRUE(mFrustum.CollidePoint(cVector3f(0, 0, -50)));
  EXPECT_TRUE(mFrustum.CollidePoint(cVector3f(0, 0, -1.01f)));
  EXPECT_FALSE(mFrustum.CollidePoint(cVector3f(0, 0, 5)));
  EXPECT_FALSE(mFrustum.CollidePoint(cVector3f(0, 0, -0.5f)));
  EXPECT_FALSE(mFrustum.CollidePoint(cVector3f(0, 0, -101)));
  EXPECT_FALSE(mFrustum.CollidePoint(cVector3f(60, 0, -50)));
}

TEST_F(FrustumTest, SphereTestUsesTheFirstPlanesAndAnswersAtTheFirstCrossing) {
  struct Case {
    const char* msName;
    cVector3f mvCenter;
    float mfRadius;
    int mlMaxPlanes;
    eCollision mResult;
  };
  const Case vCases[] = {
      {"Inside", {0, 0, -50}, 5, 6, eCollision_Inside},
      {"BeyondFarWithAllPlanes", {0, 0, -200}, 5, 10, eCollision_Outside},
      {"BeyondFarWithSidePlanesOnly", {0, 0, -200}, 5, 4, eCollision_Inside},
      {"BehindTheEye", {0, 0, 20}, 5, 6, eCollision_Outside},
      {"CrossingNear", {0, 0, -1}, 0.5f, 6, eCollision_Intersect},
      // Crossing Left answers before Far is looked at, although the sphere is wholly beyond Far.
      {"CrossingLeftBeyondFar", {-110, 0, -110}, 5, 6, eCollision_Intersect},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.msName);
    EXPECT_EQ(mFrustum.CollideSphere(c.mvCenter, c.mfRadius, c.mlMaxPlanes), c.mResult);
  }

  cFrustum infinite;
  SetupCamera(infinite, 1, 100, kPi / 2, 1, cVector3f(0), cMatrixf(), true);
  EXPECT_EQ(infinite.GetPlaneNum(), 5);
  EXPECT_EQ(infinite.CollideSphere(cVector3f(0, 0, -200), 5, 10), eCollision_Inside);
}

TEST_F(FrustumTest, BoxesAndBoundingVolumesClassify) {
  struct Case {
    const char* msName;
    cVector3f mvMin, mvMax;
    eCollision mResult;
  };
  const Case vCases[] = {
      {"EnclosesTheFrustum", {-200, -200, -200}, {200, 200, 200}, eCollision_Intersect},
      {"InsideTheFrustum", {-1, -1, -20}, {1, 1, -10}, eCollision_Inside},
      {"BehindTheEye", {-1, -1, 5}, {1, 1, 10}, eCollision_Outside},
      {"StraddlesTheRightPlane", {40, -1, -51}, {60, 1, -49}, eCollision_Intersect},
      // Beside the frustum near the eye: outside every plane's corner test only in combination.
      {"BesideTheNearEnd", {3, 3, -2}, {4, 4, -1.5f}, eCollision_Outside},
      // Crosses Left by sphere but lies wholly beyond Far: the box test settles it.
      {"CrossingLeftBeyondFar", {-115, -5, -115}, {-105, 5, -105}, eCollision_Outside},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.msName);
    EXPECT_EQ(mFrustum.CollideAABB(c.mvMin, c.mvMax, 6), c.mResult);
    cBoundingVolume bv;
    bv.SetLocalMinMax(c.mvMin, c.mvMax);
    EXPECT_EQ(mFrustum.CollideBoundingVolume(&bv), c.mResult);
  }
  EXPECT_EQ(mFrustum.CollideBoundingVolume(nullptr), eCollision_Outside);
}

// Unlike the sphere test, the box test ignores its plane count: a box beyond the far plane is
// outside even when only the four side planes are asked for, and one inside stays inside.
TEST_F(FrustumTest, BoxTestUsesEveryPlaneWhateverItsCountSays) {
  for (int lMaxPlanes : {0, 4, 10}) {
    SCOPED_TRACE(lMaxPlanes);
    EXPECT_EQ(mFrustum.CollideAABB(cVector3f(-1, -1, -300), cVector3f(1, 1, -200), lMaxPlanes), eCollision_Outside);
    EXPECT_EQ(mFrustum.CollideAABB(cVector3f(-1, -1, -20), cVector3f(1, 1, -10), lMaxPlanes), eCollision_Inside);
  }
  EXPECT_EQ(mFrustum.CollideSphere(cVector3f(0, 0, -250), 1, 4), eCollision_Inside);
}

TEST_F(FrustumTest, FrustumSphereTestNeverAnswersInside) {
  EXPECT_EQ(mFrustum.CollideFustrumSphere(mFrustum.GetBoundingSphereCenter(), 0.01f), eCollision_Intersect);
  EXPECT_EQ(mFrustum.CollideFustrumSphere(cVector3f(0, 0, 500), 1), eCollision_Outside);
}

TEST_F(FrustumTest, OtherFrustumsClassify) {
  cFrustum inside, crossing, behind;
  SetupCamera(inside, 1, 5, 0.2f, 1, cVector3f(0, 0, -20));
  SetupCamera(crossing, 1, 100, kPi / 2, 1, cVector3f(0, 0, -50), cMath::MatrixRotateY(kPi / 2));
  SetupCamera(behind, 1, 10, kPi / 2, 1, cVector3f(0, 0, 5), cMath::MatrixRotateY(kPi));
  EXPECT_EQ(mFrustum.CollideFrustum(&inside), eCollision_Inside);
  EXPECT_EQ(mFrustum.CollideFrustum(&crossing), eCollision_Intersect);
  EXPECT_EQ(mFrustum.CollideFrustum(&behind), eCollision_Outside);
  EXPECT_EQ(mFrustum.CollideFrustum(nullptr), eCollision_Outside);
}

TEST_F(FrustumTest, NearPlaneChecks) {
  struct Case {
    const char* msName;
    cVector3f mvCenter;
    float mfHalf;
    bool mbTouches;
  };
  const Case vCases[] = {
      {"AtTheNearCentre", {0, 0, -1}, 0.5f, true},
      {"HoldingACorner", {1, 1, -1}, 0.1f, true},
      {"OnTheNearPlaneBesideTheRectangle", {50, 0, -1}, 0.5f, false},
      {"AwayFromTheNearPlane", {0, 0, -10}, 1, false},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.msName);
    EXPECT_EQ(mFrustum.CheckSphereNearPlaneIntersection(c.mvCenter, c.mfHalf), c.mbTouches);
    const cVector3f vMin = c.mvCenter - c.mfHalf, vMax = c.mvCenter + c.mfHalf;
    EXPECT_EQ(mFrustum.CheckAABBNearPlaneIntersection(vMin, vMax), c.mbTouches);
    cBoundingVolume bv;
    bv.SetLocalMinMax(vMin, vMax);
    EXPECT_EQ(mFrustum.CheckBVNearPlaneIntersection(bv), c.mbTouches);
  }

  // A light frustum that holds the camera's near rectangle, and one far away.
  cFrustum light, farLight;
  SetupCamera(light, 0.5f, 50, kPi / 2, 1, cVector3f(0, 0, 10));
  SetupCamera(farLight, 0.5f, 50, kPi / 2, 1, cVector3f(500, 0, 10));
  EXPECT_TRUE(mFrustum.CheckFrustumNearPlaneIntersection(light));
  EXPECT_FALSE(mFrustum.CheckFrustumNearPlaneIntersection(farLight));
  EXPECT_TRUE(mFrustum.CheckPyramidNearPlaneIntersection(light));
  EXPECT_FALSE(mFrustum.CheckPyramidNearPlaneIntersection(farLight));
}

// Light frustums against the camera's near rectangle (corners (±1, ±1, -1)), one step of each
// check deciding per row. Spheres by hand: centre = origin + view direction * (n + (f - n) / 2),
// radius from the far half size and half the depth; the pyramid's sphere is widened by n.
TEST_F(FrustumTest, NearPlaneChecksOfLightFrustumsTakeEachStep) {
  const float kNarrow = 2 * std::atan(0.1f);
  struct Case {
    const char* msName;
    cVector3f mvOrigin;
    cMatrixf m_mtxRotation;
    float mfNear, mfFar, mfFOV;
    bool mbFrustum, mbPyramid;
  };
  const Case vCases[] = {
      // From (0, 0, -5) towards +z: only the eye lies in front of the near plane (its far corners
      // are at z = 15), and the rectangle, 4 ahead of it, is inside its sides and far plane.
      {"OnlyTheEyeInFront", {0, 0, -5}, cMath::MatrixRotateY(kPi), 0.5f, 20, kPi / 2, true, true},
      // From the camera's eye down -z, 6 to 10, a tenth wide: the sphere (centre z = -8, radius
      // √6 = 2.449) lies wholly 7 in front of the near plane, which only the widened radius
      // 8.449 reaches; the rectangle is outside its sides, but on opposite ones, and inside its far plane.
      {"NarrowFromTheEye", {0, 0, 0}, cMatrixf(), 6, 10, kNarrow, false, true},
      // From (0, 0, -3) towards +z, far 1.5: the rectangle is inside its sides but beyond its far
      // plane z = -1.5. With far 5 (far plane z = 2) it is inside.
      {"RectangleBeyondTheFarPlane", {0, 0, -3}, cMath::MatrixRotateY(kPi), 0.5f, 1.5f, kPi / 2, false, false},
      {"RectangleInsideTheFarPlane", {0, 0, -3}, cMath::MatrixRotateY(kPi), 0.5f, 5, kPi / 2, true, true},
      // From (10, 0, -1) towards +x: the sphere crosses the near plane and far corners lie in front,
      // but the rectangle is behind the light's eye, behind one of its side planes.
      {"FacingAway", {10, 0, -1}, cMath::MatrixRotateY(-kPi / 2), 0.5f, 20, kPi / 2, false, false},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.msName);
    cFrustum light;
    SetupCamera(light, c.mfNear, c.mfFar, c.mfFOV, 1, c.mvOrigin, c.m_mtxRotation);
    EXPECT_EQ(mFrustum.CheckFrustumNearPlaneIntersection(light), c.mbFrustum);
    EXPECT_EQ(mFrustum.CheckPyramidNearPlaneIntersection(light), c.mbPyramid);
  }
}

// A light turned 30° about y, placed so that its far right edge (x = 0, y = ±10) lies 0.001
// behind the camera's near plane z = -1: nothing of it is in front, although its sphere crosses
// the near plane and no plane of its own has all four near corners behind it (its far and right
// planes pass through that edge, tilted both ways). The corner step alone answers false.
// Far right corners: origin + 10·d + 10·right ± 10·up, d = (-1/2, 0, -√3/2), right = (√3/2, 0, -1/2).
TEST_F(FrustumTest, FrustumNearPlaneCheckNeedsACornerStrictlyInFront) {
  const float fC = std::cos(kPi / 6), fS = std::sin(kPi / 6);
  cFrustum light;
  SetupCamera(light, 0.5f, 10, kPi / 2, 1, cVector3f(-10 * (fC - fS), 0, 10 * (fC + fS) - 0.999f),
              cMath::MatrixRotateY(kPi / 6));
  ExpectVecNear(light.GetVertex(4), cVector3f(0, 10, -0.999f), 1e-4f);
  ExpectVecNear(light.GetVertex(5), cVector3f(0, -10, -0.999f), 1e-4f);

  const cPlanef& nearPlane = mFrustum.GetPlane(eFrustumPlane_Near);
  for (int i = 0; i < 8; ++i) ASSERT_LT(cMath::PlaneToPointDist(nearPlane, light.GetVertex(i)), 0.0f) << i;
  ASSERT_EQ(cMath::CheckPlaneSphereCollision(nearPlane, light.GetBoundingSphereCenter(), light.GetBoundingSphereRadius()),
            eCollision_Intersect);
  cPlanef vLightPlanes[6];
  for (int i = 0; i < 6; ++i) vLightPlanes[i] = light.GetPlane(static_cast<eFrustumPlane>(i));
  cVector3f vNear[4];
  for (int i = 0; i < 4; ++i) vNear[i] = mFrustum.GetVertex(i);
  ASSERT_NE(cMath::CollidePointsAgainstPlanes(vNear, 4, vLightPlanes, 6, 0), eCollision_Outside);

  EXPECT_FALSE(mFrustum.CheckFrustumNearPlaneIntersection(light));
  // Moved 0.002 towards -z, the edge lies in front and the check answers true.
  SetupCamera(light, 0.5f, 10, kPi / 2, 1, cVector3f(-10 * (fC - fS), 0, 10 * (fC + fS) - 1.001f),
              cMath::MatrixRotateY(kPi / 6));
  EXPECT_TRUE(mFrustum.CheckFrustumNearPlaneIntersection(light));
}

TEST_F(FrustumTest, LineIntersectionGivesTheNearestCrossing) {
  cVector3f vHit(7);
  ASSERT_TRUE(mFrustum.CheckLineIntersection(cVector3f(0, 0, 5), cVector3f(0, 0, -200), vHit));
  ExpectVecNear(vHit, cVector3f(0, 0, -1));
  ASSERT_TRUE(mFrustum.CheckLineIntersection(cVector3f(0, 0, -200), cVector3f(0, 0, 5), vHit));
  ExpectVecNear(vHit, cVector3f(0, 0, -100), 1e-2f);

  vHit = cVector3f(7);
  EXPECT_FALSE(mFrustum.CheckLineIntersection(cVector3f(0, 0, 5), cVector3f(0, 0, 2), vHit));
  EXPECT_FALSE(mFrustum.CheckLineIntersection(cVector3f(0, 0, -10), cVector3f(0, 0, -20), vHit));
  EXPECT_EQ(vHit, cVector3f(7));
}

TEST_F(FrustumTest, SilhouetteAlongTheViewIsTheFarRectangle) {
  tVector3fVec vPoints;
  mFrustum.GetSilhouetteEdges(cVector3f(0, 0, -1), vPoints);
  ASSERT_EQ(vPoints.size(), 8u);
  for (const cVector3f& v : vPoints) EXPECT_NEAR(v.z, -100, 1e-2f);
  // Edges in table order (far-top, far-bottom, far-right, far-left), each turned by the sign of
  // (corner 2 - corner 1) x dir against the sum of its two face normals.
  const cVector3f vExpected[8] = {{100, 100, -100},  {-100, 100, -100}, {-100, -100, -100}, {100, -100, -100},
                                  {100, -100, -100}, {100, 100, -100},  {-100, 100, -100},  {-100, -100, -100}};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    ExpectVecNear(vPoints[i], vExpected[i], 1e-2f);
  }
  // One winding: every edge ends where another starts.
  for (size_t i = 0; i < vPoints.size(); i += 2) {
    int lStarts = 0;
    for (size_t j = 0; j < vPoints.size(); j += 2) {
      if ((vPoints[j] - vPoints[i + 1]).Length() < 1e-2f) ++lStarts;
    }
    EXPECT_EQ(lStarts, 1);
  }
}

// Seen along (1, 0.5, 0) the near and far faces are edge-on (their products are 0) and only the
// side edges right-bottom (corners 1, 5) and left-top (3, 7) have one face towards the direction
// and one away. Worked by hand with the inward normals R = (-1, 0, -1)/√2, B = (0, 1, -1)/√2,
// L = (1, 0, -1)/√2 and T = (0, -1, -1)/√2: for the first, ((5) - (1)) x dir = (49.5, -99, 148.5)
// against R + B is negative, so corner 5 comes first; for the second, ((7) - (3)) x dir =
// (49.5, -99, -148.5) against L + T is positive, so corner 3 comes first.
TEST_F(FrustumTest, SilhouetteAcrossTheViewIsTheTwoSideEdgesFacingApart) {
  tVector3fVec vPoints(1, cVector3f(7, 7, 7));
  mFrustum.GetSilhouetteEdges(cVector3f(1, 0.5f, 0), vPoints);
  ASSERT_EQ(vPoints.size(), 5u);
  // Appended: what the list held stays in front.
  EXPECT_EQ(vPoints[0], cVector3f(7, 7, 7));
  const cVector3f vExpected[4] = {{100, -100, -100}, {1, -1, -1}, {-1, 1, -1}, {-100, 100, -100}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ExpectVecNear(vPoints[static_cast<size_t>(i) + 1], vExpected[i], 1e-2f);
  }
}

TEST(Frustum, OrthographicFrustumIsABox) {
  cFrustum frustum;
  const cMatrixf mtxProj = cMath::MatrixOrthographicProjection(1, 11, cVector2f(4, 2));
  frustum.SetupOrthoProj(mtxProj, cMatrixf(), 11, 1, cVector2f(4, 2), cVector3f(0));
  EXPECT_EQ(frustum.GetProjectionType(), eProjectionType_Orthographic);
  ExpectVecNear(frustum.GetVertex(0), cVector3f(2, 1, -1));
  ExpectVecNear(frustum.GetVertex(6), cVector3f(-2, -1, -11));
  ExpectVecNear(frustum.GetBoundingSphereCenter(), cVector3f(0, 0, -6));
  EXPECT_NEAR(frustum.GetBoundingSphereRadius(), std::sqrt(30.0f), 1e-4f);
  EXPECT_TRUE(frustum.CollidePoint(cVector3f(1.9f, 0.9f, -10.9f)));
  EXPECT_FALSE(frustum.CollidePoint(cVector3f(2.1f, 0, -5)));
}

TEST_F(FrustumTest, CopyOntoAnOrthographicFrustumKeepsItsTypeButTakesThePlanes) {
  cFrustum ortho;
  ortho.SetupOrthoProj(cMath::MatrixOrthographicProjection(1, 11, cVector2f(4, 2)), cMatrixf(), 11, 1,
                       cVector2f(4, 2), cVector3f(0));
  tMemberVarInfoList lstVars;
  mFrustum.AddScriptableMemberVars(lstVars, 0);
  mFrustum.CopyScriptableVarsTo(&ortho, lstVars, 0);
  EXPECT_EQ(ortho.GetProjectionType(), eProjectionType_Orthographic);
  for (int i = 0; i < 6; ++i) {
    const cPlanef& a = ortho.GetPlane(static_cast<eFrustumPlane>(i));
    const cPlanef& b = mFrustum.GetPlane(static_cast<eFrustumPlane>(i));
    EXPECT_TRUE(a == b) << i;
  }
  ExpectVecNear(ortho.GetVertex(4), mFrustum.GetVertex(4));
}

// The copy hands over the matrices, both distances, the eye and the far-plane flag, and the
// destination builds everything else as what it is: orthographic, with its own view size (4, 2),
// so its sphere is the box's: centre eye - forward * (h + n) = (1, 2, 3) - (0, 0, 1) * (24 + 2),
// radius √(2² + 1² + 24²). Its eye cube is 2n = 4 wide around the new eye.
TEST(Frustum, CopyHandsOverDistancesEyeAndFlagAndKeepsTheDestinationsProjectionSettings) {
  cFrustum source, ortho;
  SetupCamera(source, 2, 50, kPi / 3, 1.5f, cVector3f(1, 2, 3), cMatrixf(), true);
  ortho.SetupOrthoProj(cMath::MatrixOrthographicProjection(1, 11, cVector2f(4, 2)), cMatrixf(), 11, 1,
                       cVector2f(4, 2), cVector3f(0));
  tMemberVarInfoList lstVars;
  source.AddScriptableMemberVars(lstVars, 0);
  source.CopyScriptableVarsTo(&ortho, lstVars, 0);

  EXPECT_EQ(ortho.GetFarPlane(), 50.0f);
  EXPECT_EQ(ortho.GetNearPlane(), 2.0f);
  EXPECT_EQ(ortho.GetOrigin(), cVector3f(1, 2, 3));
  EXPECT_TRUE(ortho.GetInfFarPlane());
  EXPECT_EQ(ortho.GetPlaneNum(), 5);
  EXPECT_EQ(ortho.GetProjectionMatrix(), source.GetProjectionMatrix());
  EXPECT_EQ(ortho.GetViewMatrix(), source.GetViewMatrix());

  EXPECT_EQ(ortho.GetProjectionType(), eProjectionType_Orthographic);
  EXPECT_EQ(ortho.GetOrthoViewSize(), cVector2f(4, 2));
  EXPECT_EQ(ortho.GetFOV(), 0.0f);
  EXPECT_EQ(ortho.GetAspect(), 0.0f);
  ExpectVecNear(ortho.GetBoundingSphereCenter(), cVector3f(1, 2, -23));
  EXPECT_NEAR(ortho.GetBoundingSphereRadius(), std::sqrt(581.0f), 1e-3f);
  ExpectVecNear(ortho.GetOriginBV().GetMin(), cVector3f(-1, 0, 1));
  ExpectVecNear(ortho.GetOriginBV().GetMax(), cVector3f(3, 4, 5));
}

TEST_F(FrustumTest, SavedMembersAreTheProjectionSettings) {
  tMemberVarInfoList lstVars;
  mFrustum.AddScriptableMemberVars(lstVars, 1);
  const char* vNames[] = {"mProjectionType", "mfFOV", "mfAspect", "mbObliqueNearPlane", "mvViewSize"};
  ASSERT_EQ(lstVars.size(), 5u);
  int i = 0;
  for (const cMemberVarInfo& info : lstVars) {
    EXPECT_EQ(info.msName, vNames[i++]);
    EXPECT_EQ(info.mlLevel, 1);
  }
  EXPECT_EQ(lstVars.front().mlType, eSavedVarType_Memory);
  EXPECT_EQ(lstVars.front().mlSize, 4u);

  // The offsets lead to the members: read the field of view and the aspect through their entries.
  const char* pBase = reinterpret_cast<const char*>(static_cast<const iScriptableBaseClass*>(&mFrustum));
  float fFOV = 0, fAspect = 0;
  auto it = std::next(lstVars.begin());
  std::memcpy(&fFOV, pBase + it->mlOffset, sizeof(float));
  std::memcpy(&fAspect, pBase + std::next(it)->mlOffset, sizeof(float));
  EXPECT_EQ(fFOV, mFrustum.GetFOV());
  EXPECT_EQ(fAspect, mFrustum.GetAspect());
}

TEST_F(FrustumTest, SetBoundingVolumeTightensTheSphere) {
  cBoundingVolume bv;
  bv.SetSize(cVector3f(2));
  bv.SetPosition(cVector3f(0, 0, -10));
  mFrustum.SetBoundingVolume(&bv);
  EXPECT_NEAR(mFrustum.GetBoundingSphereRadius(), std::sqrt(3.0f), 1e-4f);
  ExpectVecNear(mFrustum.GetBoundingSphereCenter(), cVector3f(0, 0, -10));
  EXPECT_EQ(mFrustum.CollideBoundingVolume(&bv), eCollision_Inside);
  mFrustum.SetBoundingVolume(nullptr);
  ExpectVecNear(mFrustum.GetBoundingVolume().GetMin(), cVector3f(-1, -1, -11));

  // A volume larger than the sphere becomes the box but leaves the sphere as it was.
  cFrustum other;
  SetupCamera(other, 1, 10, kPi / 2, 1);
  const float fRadius = other.GetBoundingSphereRadius();
  const cVector3f vCenter = other.GetBoundingSphereCenter();
  cBoundingVolume big;
  big.SetSize(cVector3f(100));
  other.SetBoundingVolume(&big);
  EXPECT_EQ(other.GetBoundingSphereRadius(), fRadius);
  EXPECT_EQ(other.GetBoundingSphereCenter(), vCenter);
  EXPECT_EQ(other.GetBoundingVolume().GetMax(), cVector3f(50));
}

// The next set-up makes the box of its corners again, with the identity transform, whatever
// transform the volume handed in before carried.
TEST_F(FrustumTest, SetUpAfterSetBoundingVolumeBoxesTheCornersAgain) {
  cBoundingVolume bv;
  bv.SetSize(cVector3f(2));
  bv.SetTransform(cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0, 0, -10)), cMath::MatrixRotateZ(kPi / 4)));
  mFrustum.SetBoundingVolume(&bv);
  SetupCamera(mFrustum, 1, 100, kPi / 2, 1);
  EXPECT_EQ(mFrustum.GetBoundingVolume().GetTransform(), cMatrixf_Identity);
  // Far corners at (±100, ±100, -100), near ones at (±1, ±1, -1).
  ExpectVecNear(mFrustum.GetBoundingVolume().GetMin(), cVector3f(-100, -100, -100), 1e-2f);
  ExpectVecNear(mFrustum.GetBoundingVolume().GetMax(), cVector3f(100, 100, -1), 1e-2f);
}

TEST(Frustum, NewFrustumHasZeroPlanesAndDoesNotInvertCulling) {
  cFrustum frustum;
  for (int i = 0; i < eFrustumPlane_LastEnum; ++i) {
    EXPECT_TRUE(frustum.GetPlane(eFrustumPlane(i)) == cPlanef(0, 0, 0, 0));
  }
  EXPECT_FALSE(frustum.GetInvertsCullMode());
  frustum.SetInvertsCullMode(true);
  EXPECT_TRUE(frustum.GetInvertsCullMode());
  EXPECT_EQ(frustum.GetRefCount(), 1);
  EXPECT_EQ(frustum.GetBoundingVolume().GetRadius(), 0.0f);
}

// The eye and bounding volumes live inside the frustum, so a handle to either holds the frustum:
// their references count on it, for a copy on the copy; assignment leaves that as it is.
TEST(Frustum, ItsVolumesCountTheirReferencesOnTheFrustum) {
  auto* pFrustum = new cFrustum();
  SetupCamera(*pFrustum, 1, 100, kPi / 2, 1);
  cBoundingVolume& bv = const_cast<cBoundingVolume&>(pFrustum->GetBoundingVolume());
  cBoundingVolume& origin = const_cast<cBoundingVolume&>(pFrustum->GetOriginBV());
  bv.AddRef();
  origin.AddRef();
  EXPECT_EQ(pFrustum->GetRefCount(), 3);
  EXPECT_EQ(bv.GetRefCount(), 1);

  auto* pCopy = new cFrustum(*pFrustum);
  EXPECT_EQ(pCopy->GetRefCount(), 1);
  const_cast<cBoundingVolume&>(pCopy->GetBoundingVolume()).AddRef();
  EXPECT_EQ(pCopy->GetRefCount(), 2);
  EXPECT_EQ(pFrustum->GetRefCount(), 3);
  *pCopy = *pFrustum;
  EXPECT_EQ(pCopy->GetRefCount(), 2);
  EXPECT_EQ(pCopy->GetBoundingVolume().GetReferenceOwner(), pCopy);
  ExpectVecNear(pCopy->GetBoundingVolume().GetMin(), pFrustum->GetBoundingVolume().GetMin());

  // The last release through a volume deletes the frustum (and the sanitizer checks it once).
  const_cast<cBoundingVolume&>(pCopy->GetBoundingVolume()).Release();
  pCopy->Release();
  bv.Release();
  origin.Release();
  EXPECT_EQ(pFrustum->GetRefCount(), 1);
  origin.Release();
}

TEST(Frustum, SavesAndLoadsItsProjectionSettingsByName) {
  RegisterScriptClassInfo("cFrustum");
  cFrustum ortho;
  ortho.SetupOrthoProj(cMath::MatrixOrthographicProjection(1, 11, cVector2f(4, 2)), cMatrixf(), 11, 1,
                       cVector2f(4, 2), cVector3f(0));
  cSavedClassData data("frustum", "", 0, "");
  FindScriptClassInfo("cFrustum")->Save(&ortho, &data);
  // The projection type travels as a 32-bit unsigned value.
  uint32_t lType = 7;
  ASSERT_TRUE(data.GetVar("mProjectionType", eSavedVarType_UInt32, &lType));
  EXPECT_EQ(lType, 1u);
  cVector2f vSize;
  ASSERT_TRUE(data.GetVar("mvViewSize", eSavedVarType_Vector2f, &vSize));
  EXPECT_EQ(vSize, cVector2f(4, 2));
  EXPECT_EQ(data.GetVarNum(), 5);

  cFrustum loaded;
  SetupCamera(loaded, 1, 100, kPi / 2, 1);
  FindScriptClassInfo("cFrustum")->Load(&loaded, &data);
  EXPECT_EQ(loaded.GetProjectionType(), eProjectionType_Orthographic);
  EXPECT_EQ(loaded.GetOrthoViewSize(), cVector2f(4, 2));
  EXPECT_EQ(loaded.GetFOV(), ortho.GetFOV());
  EXPECT_FALSE(loaded.GetObliqueNearPlane());
  ClearScriptClassInfos();
}

TEST_F(FrustumTest, OutOfRangeIndicesGiveAZeroValue) {
  EXPECT_TRUE(mFrustum.GetPlane(static_cast<eFrustumPlane>(9)) == cPlanef());
  EXPECT_EQ(mFrustum.GetVertex(8), cVector3f(0));
  EXPECT_EQ(mFrustum.GetVertex(-1), cVector3f(0));
}

// A projection whose x row holds only a translation makes Left and Right parallel to Near and
// Far (all four normals (0, 0, -1) or opposite): no corner can be solved, so every corner keeps
// the value of the set-up before, and so does the box made of them.
TEST_F(FrustumTest, CornersOfParallelPlanesKeepTheirPreviousValues) {
  cVector3f vBefore[8];
  for (int i = 0; i < 8; ++i) vBefore[i] = mFrustum.GetVertex(i);
  const cMatrixf mtxFlat(0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, -2, 0, 0, -1, 0);
  mFrustum.SetupPerspectiveProj(mtxFlat, cMatrixf(), 100, 1, kPi / 2, 1, cVector3f(0));
  const cPlanef& left = mFrustum.GetPlane(eFrustumPlane_Left);
  ASSERT_NEAR(std::fabs(cMath::Vector3Dot(left.GetNormal(), mFrustum.GetPlane(eFrustumPlane_Near).GetNormal())), 1.0f,
              1e-6f);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(mFrustum.GetVertex(i), vBefore[i]) << i;
  ExpectVecNear(mFrustum.GetBoundingVolume().GetMin(), cVector3f(-100, -100, -100), 2e-2f);
  ExpectVecNear(mFrustum.GetBoundingVolume().GetMax(), cVector3f(100, 100, -1), 2e-2f);
}

TEST(Frustum, ObliqueNearPlaneKeepsCornersBetweenEyeAndFarPlane) {
  // A tilted clip plane through y = -2 as the near plane: it runs almost along the view, so the
  // plain three-plane corners land behind the eye and beyond the far plane.
  const cMatrixf mtxProj = cMath::ProjectionMatrixObliqueNearClipPlane(
      cMath::MatrixPerspectiveProjection(1, 100, kPi / 2, 1, false), cPlanef(0, 1, 0.2f, 2));
  cFrustum frustum;
  frustum.SetupPerspectiveProj(mtxProj, cMatrixf(), 100, 1, kPi / 2, 1, cVector3f(0), false, nullptr, true);
  EXPECT_TRUE(frustum.GetObliqueNearPlane());

  const cPlanef& nearPlane = frustum.GetPlane(eFrustumPlane_Near);
  const cPlanef& farPlane = frustum.GetPlane(eFrustumPlane_Far);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const cVector3f& v = frustum.GetVertex(i);
    EXPECT_GE(cMath::PlaneToPointDist(farPlane, v), -0.05f);
    EXPECT_GE(cMath::PlaneToPointDist(nearPlane, v), -0.05f);
    EXPECT_LE(v.Length(), 200.0f);
  }
}

TEST(Frustum, FarPlaneMatrixSuppliesTheFarPlaneOfAnInfiniteProjection) {
  const cMatrixf mtxInfinite = cMath::MatrixPerspectiveProjection(1, 100, kPi / 2, 1, true);
  const cMatrixf mtxFar = cMath::MatrixPerspectiveProjection(1, 50, kPi / 2, 1, false);
  cFrustum frustum;
  frustum.SetupPerspectiveProj(mtxInfinite, cMatrixf(), 50, 1, kPi / 2, 1, cVector3f(0), true, &mtxFar);
  const cPlanef& farPlane = frustum.GetPlane(eFrustumPlane_Far);
  EXPECT_NEAR(farPlane.c, 1.0f, 1e-4f);
  EXPECT_NEAR(farPlane.d, 50.0f, 1e-2f);
  ExpectVecNear(frustum.GetVertex(4), cVector3f(50, 50, -50), 1e-2f);
  // Five planes: a point beyond the far distance is still seen.
  EXPECT_EQ(frustum.CollideSphere(cVector3f(0, 0, -80), 1, 10), eCollision_Inside);
}
