#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"

using namespace vyke;

namespace {

void ExpectVecNear(const cVector3f& aActual, const cVector3f& aExpected, float afTol = 1e-4f) {
  EXPECT_NEAR(aActual.x, aExpected.x, afTol);
  EXPECT_NEAR(aActual.y, aExpected.y, afTol);
  EXPECT_NEAR(aActual.z, aExpected.z, afTol);
}

// The unit cube [0, 1]^3 as six inward planes.
const cPlanef kCubePlanes[6] = {cPlanef(1, 0, 0, 0),  cPlanef(-1, 0, 0, 1), cPlanef(0, 1, 0, 0),
                                cPlanef(0, -1, 0, 1), cPlanef(0, 0, 1, 0),  cPlanef(0, 0, -1, 1)};

}  // namespace

TEST(PlaneTests, DotDistanceAndParallel) {
  EXPECT_FLOAT_EQ(cMath::PlaneDot(cPlanef(1, 2, 3, 4), cPlanef(5, 6, 7, 8)), 70.0f);
  EXPECT_FLOAT_EQ(cMath::PlaneToPointDist(cPlanef(0, 1, 0, -2), cVector3f(5, 7, 5)), 5.0f);
  EXPECT_TRUE(cMath::PlaneParallel(cPlanef(0, 1, 0, 0), cPlanef(0, 1, 0, 10)));
  // Opposite normals do not count as parallel.
  EXPECT_FALSE(cMath::PlaneParallel(cPlanef(0, 1, 0, 0), cPlanef(0, -1, 0, 0)));
}

struct PlaneSphereCase {
  const char* msName;
  float mfCenterY, mfRadius;
  eCollision mResult;
};

TEST(PlaneTests, SphereAgainstPlaneIsInsideOnlyBeyondTheRadius) {
  const cPlanef plane(0, 1, 0, 0);
  const PlaneSphereCase vCases[] = {
      {"ExactlyRadiusInFront", 2.0f, 2.0f, eCollision_Intersect},
      {"JustBeyondRadius", 2.001f, 2.0f, eCollision_Inside},
      {"ExactlyRadiusBehind", -2.0f, 2.0f, eCollision_Intersect},
      {"JustBeyondBehind", -2.001f, 2.0f, eCollision_Outside},
      {"Straddling", 0.5f, 2.0f, eCollision_Intersect},
  };
  for (const PlaneSphereCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    EXPECT_EQ(cMath::CheckPlaneSphereCollision(plane, cVector3f(3, c.mfCenterY, 3), c.mfRadius), c.mResult);
  }
}

TEST(PlaneTests, BoxAgainstPlaneCountsCornersInFront) {
  const cPlanef plane(0, 1, 0, 0);
  struct Case {
    const char* msName;
    cVector3f mvMin, mvMax;
    eCollision mResult;
  };
  const Case vCases[] = {
      {"Above", {0, 1, 0}, {1, 2, 1}, eCollision_Inside},
      {"TouchingFromAboveCountsAsInFront", {0, 0, 0}, {1, 1, 1}, eCollision_Inside},
      {"Below", {0, -2, 0}, {1, -1, 1}, eCollision_Outside},
      {"Straddling", {0, -1, 0}, {1, 1, 1}, eCollision_Intersect},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.msName);
    EXPECT_EQ(cMath::CheckPlaneAABBCollision(plane, c.mvMin, c.mvMax), c.mResult);
    cBoundingVolume bv;
    bv.SetLocalMinMax(c.mvMin, c.mvMax);
    EXPECT_EQ(cMath::CheckPlaneBVCollision(plane, bv), c.mResult);
  }
  // With a sphere: a sphere wholly on one side answers without looking at the box.
  EXPECT_EQ(cMath::CheckPlaneAABBCollision(plane, cVector3f(0, -1, 0), cVector3f(1, 1, 1), cVector3f(0, 5, 0), 1),
            eCollision_Inside);
  EXPECT_EQ(cMath::CheckPlaneAABBCollision(plane, cVector3f(0, -1, 0), cVector3f(1, 1, 1), cVector3f(0, 0, 0), 2),
            eCollision_Intersect);
}

TEST(PlaneTests, LineCrossingWritesTEvenOffTheSegment) {
  const cPlanef plane(0, 1, 0, 0);
  float fT = 0;
  cVector3f vPos;
  EXPECT_TRUE(cMath::CheckPlaneLineIntersection(plane, cVector3f(0, 1, 0), cVector3f(0, -3, 0), &vPos, &fT));
  EXPECT_FLOAT_EQ(fT, 0.25f);
  ExpectVecNear(vPos, cVector3f(0, 0, 0));

  // Both ends in front: false, but t and the point on the line are still written.
  EXPECT_FALSE(cMath::CheckPlaneLineIntersection(plane, cVector3f(0, 1, 0), cVector3f(0, 2, 0), &vPos, &fT));
  EXPECT_FLOAT_EQ(fT, -1.0f);
  ExpectVecNear(vPos, cVector3f(0, 0, 0));

  // Parallel: nothing written.
  fT = 123;
  EXPECT_FALSE(cMath::CheckPlaneLineIntersection(plane, cVector3f(0, 1, 0), cVector3f(5, 1, 0), &vPos, &fT));
  EXPECT_EQ(fT, 123);
  // Null outputs are skipped.
  EXPECT_TRUE(cMath::CheckPlaneLineIntersection(plane, cVector3f(0, 1, 0), cVector3f(0, -1, 0), nullptr, nullptr));
}

TEST(PlaneTests, ThreePlanesMeetInOnePoint) {
  cVector3f vPoint;
  ASSERT_TRUE(cMath::PlaneIntersectionPoint(cPlanef(1, 0, 0, -1), cPlanef(0, 1, 0, -2), cPlanef(0, 0, 1, -3),
                                            &vPoint));
  ExpectVecNear(vPoint, cVector3f(1, 2, 3));

  vPoint = cVector3f(7);
  EXPECT_FALSE(cMath::PlaneIntersectionPoint(cPlanef(1, 0, 0, -1), cPlanef(1, 0, 0, -5), cPlanef(0, 0, 1, -3),
                                             &vPoint));
  EXPECT_EQ(vPoint, cVector3f(7));
}

TEST(PlaneTests, TransformPlaneMovesAndTurnsThePlane) {
  // The floor y = 0 lifted by 2 becomes y = 2.
  cMatrixf mtxLift;
  mtxLift.SetTranslation(cVector3f(0, 2, 0));
  const cPlanef lifted = cMath::TransformPlane(mtxLift, cPlanef(0, 1, 0, 0));
  EXPECT_NEAR(cMath::PlaneToPointDist(lifted, cVector3f(4, 2, -3)), 0.0f, 1e-5f);
  EXPECT_NEAR(cMath::PlaneToPointDist(lifted, cVector3f(0, 3, 0)), 1.0f, 1e-5f);

  // Turned 90° about Z and moved 5 along x: the plane x = 1 becomes y = 1.
  cMatrixf mtxTurn(0, -1, 0, 5, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  const cPlanef turned = cMath::TransformPlane(mtxTurn, cPlanef(1, 0, 0, -1));
  ExpectVecNear(turned.GetNormal(), cVector3f(0, 1, 0));
  EXPECT_NEAR(cMath::PlaneToPointDist(turned, cVector3f(5, 1, 0)), 0.0f, 1e-5f);

  // A non-uniform scale keeps the normal a unit normal.
  const cPlanef scaled = cMath::TransformPlane(cMatrixf(2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
                                               cPlanef(0.6f, 0.8f, 0, 0));
  EXPECT_NEAR(scaled.GetNormal().Length(), 1.0f, 1e-5f);
  EXPECT_NEAR(cMath::PlaneToPointDist(scaled, cVector3f(2 * 0.8f, -0.6f, 0)), 0.0f, 1e-5f);
}

TEST(PlaneListTests, PointsAgainstPlanes) {
  const cVector3f vOutsideOne(0.5f, 0.5f, 2.0f);  // behind the z <= 1 plane only
  const cVector3f vInside(0.5f, 0.5f, 0.5f);
  struct Case {
    const char* msName;
    std::vector<cVector3f> mvPoints;
    float mfOffset;
    eCollision mResult;
  };
  const Case vCases[] = {
      {"OnePointBehindOnePlane", {vOutsideOne}, 0, eCollision_Outside},
      {"PlusOnePointInside", {vOutsideOne, vInside}, 0, eCollision_Intersect},
      {"AllInside", {vInside, cVector3f(0, 0, 0)}, 0, eCollision_Inside},
      {"OffsetWidensTheVolume", {vOutsideOne}, 1.0f, eCollision_Inside},
      {"NegativeOffsetShrinksIt", {vInside}, -0.6f, eCollision_Outside},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.msName);
    EXPECT_EQ(cMath::CollidePointsAgainstPlanes(c.mvPoints.data(), static_cast<int>(c.mvPoints.size()), kCubePlanes,
                                                6, c.mfOffset),
              c.mResult);
  }
  EXPECT_EQ(cMath::CollidePointsAgainstPlanes(&vOutsideOne, 1, kCubePlanes, 0, 0), eCollision_Inside);
}

TEST(PlaneListTests, BoxWithSphereAgainstPlanes) {
  struct Case {
    const char* msName;
    cVector3f mvMin, mvMax;
    eCollision mResult;
  };
  const Case vCases[] = {
      {"SphereWhollyInside", {0.4f, 0.4f, 0.4f}, {0.6f, 0.6f, 0.6f}, eCollision_Inside},
      {"SphereWhollyBehindAPlane", {3, 3, 3}, {4, 4, 4}, eCollision_Outside},
      {"CornersDecideAStraddlingBox", {0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 1.5f}, eCollision_Intersect},
      // The sphere touches, the box corners are all outside one plane.
      {"SphereCrossesButBoxIsOut", {1.1f, 0.4f, 0.4f}, {1.3f, 0.6f, 0.6f}, eCollision_Outside},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.msName);
    const float fRadius = (c.mvMax - c.mvMin).Length() * 0.5f;
    const float fBigRadius = std::max(fRadius, 0.25f);
    EXPECT_EQ(cMath::CollideAABBAgainstPlanes(c.mvMin, c.mvMax, fBigRadius, kCubePlanes, 6, 0), c.mResult);
  }
}

TEST(PlaneListTests, BoxWhoseSphereTouchesAPlaneFromBehindIsNotInside) {
  // The sphere of radius 2 around the box's centre is exactly 2 behind the plane x = 2: it is not
  // inside, so the corners decide, and they are all behind.
  const cPlanef plane(1, 0, 0, -2);
  EXPECT_EQ(cMath::CollideAABBAgainstPlanes(cVector3f(-1), cVector3f(1), 2, &plane, 1, 0), eCollision_Outside);
  // Touching from the front is inside.
  const cPlanef front(1, 0, 0, 2);
  EXPECT_EQ(cMath::CollideAABBAgainstPlanes(cVector3f(-1), cVector3f(1), 2, &front, 1, 0), eCollision_Inside);
}

TEST(PlaneListTests, SphereInPlanes) {
  EXPECT_TRUE(cMath::CheckSphereInPlanes(cVector3f(100), 1, kCubePlanes, 0));
  EXPECT_TRUE(cMath::CheckSphereInPlanes(cVector3f(1.5f, 0.5f, 0.5f), 0.5f, kCubePlanes, 6));
  EXPECT_FALSE(cMath::CheckSphereInPlanes(cVector3f(1.6f, 0.5f, 0.5f), 0.5f, kCubePlanes, 6));
}

TEST(TriangleTests, SegmentAgainstTriangle) {
  const cVector3f v0(0, 0, 0), v1(1, 0, 0), v2(0, 1, 0);  // normal +z
  const cVector3f vAbove(0.25f, 0.25f, 1), vBelow(0.25f, 0.25f, -3);
  float fT = -1;
  EXPECT_TRUE(cMath::CheckLineTriangleIntersection(vAbove, vBelow, v0, v1, v2, &fT, false));
  EXPECT_NEAR(fT, 0.25f, 1e-6f);
  EXPECT_TRUE(cMath::CheckLineTriangleIntersection(vBelow, vAbove, v0, v1, v2, &fT, false));
  EXPECT_NEAR(fT, 0.75f, 1e-6f);

  // With culling exactly one of the two directions is rejected.
  const bool bDown = cMath::CheckLineTriangleIntersection(vAbove, vBelow, v0, v1, v2, nullptr, true);
  const bool bUp = cMath::CheckLineTriangleIntersection(vBelow, vAbove, v0, v1, v2, nullptr, true);
  EXPECT_NE(bDown, bUp);

  // In the triangle's plane, beside it, and short of it.
  EXPECT_FALSE(cMath::CheckLineTriangleIntersection(cVector3f(-1, 0.2f, 0), cVector3f(2, 0.2f, 0), v0, v1, v2,
                                                    nullptr, false));
  EXPECT_FALSE(cMath::CheckLineTriangleIntersection(cVector3f(0.8f, 0.8f, 1), cVector3f(0.8f, 0.8f, -1), v0, v1, v2,
                                                    nullptr, false));
  EXPECT_FALSE(cMath::CheckLineTriangleIntersection(vAbove, cVector3f(0.25f, 0.25f, 0.5f), v0, v1, v2, nullptr,
                                                    false));
}

TEST(TriangleTests, MeshReportsTheNearestTriangle) {
  // Two parallel triangles at z = 0.7 (first in index order) and z = 0.3, the segment goes from z = 1 to z = 0.
  // Stride 4: a fourth float per vertex that must be skipped.
  const std::vector<float> vPositions = {0, 0, 0.3f, 9, 1, 0, 0.3f, 9, 0, 1, 0.3f, 9,
                                         0, 0, 0.7f, 9, 1, 0, 0.7f, 9, 0, 1, 0.7f, 9};
  const std::vector<unsigned int> vIndices = {3, 4, 5, 0, 1, 2};
  const cVector3f vStart(0.2f, 0.2f, 0), vEnd(0.2f, 0.2f, 1);

  float fT = -1;
  int lTri = -1;
  cVector3f vPos;
  ASSERT_TRUE(cMath::CheckLineTriMeshIntersection(vStart, vEnd, cMatrixf(), vIndices.data(), 6, vPositions.data(), 4,
                                                  &vPos, &fT, &lTri, false, 0));
  EXPECT_NEAR(fT, 0.3f, 1e-5f);
  EXPECT_EQ(lTri, 3);
  ExpectVecNear(vPos, cVector3f(0.2f, 0.2f, 0.3f));

  // The transform takes the segment into mesh space; the hit point is reported on the given segment.
  cMatrixf mtxToMesh;
  mtxToMesh.SetTranslation(cVector3f(0, 0, -10));
  ASSERT_TRUE(cMath::CheckLineTriMeshIntersection(vStart + cVector3f(0, 0, 10), vEnd + cVector3f(0, 0, 10),
                                                  mtxToMesh, vIndices.data(), 6, vPositions.data(), 4, &vPos, &fT,
                                                  &lTri, false, 0));
  ExpectVecNear(vPos, cVector3f(0.2f, 0.2f, 10.3f));

  // Only the first triangle in range: the far one is the hit.
  ASSERT_TRUE(cMath::CheckLineTriMeshIntersection(vStart, vEnd, cMatrixf(), vIndices.data(), 3, vPositions.data(), 4,
                                                  nullptr, &fT, &lTri, false, 0));
  EXPECT_NEAR(fT, 0.7f, 1e-5f);
  EXPECT_EQ(lTri, 0);
  // A range starting at the second triangle reports its index position.
  ASSERT_TRUE(cMath::CheckLineTriMeshIntersection(vStart, vEnd, cMatrixf(), vIndices.data(), 3, vPositions.data(), 4,
                                                  nullptr, &fT, &lTri, false, 3));
  EXPECT_NEAR(fT, 0.3f, 1e-5f);
  EXPECT_EQ(lTri, 3);

  // A miss writes nothing; a count that is not a whole triangle reads no further than it.
  fT = 5;
  EXPECT_FALSE(cMath::CheckLineTriMeshIntersection(cVector3f(3, 3, 0), cVector3f(3, 3, 1), cMatrixf(),
                                                   vIndices.data(), 6, vPositions.data(), 4, nullptr, &fT, nullptr,
                                                   false, 0));
  EXPECT_EQ(fT, 5);
  EXPECT_FALSE(cMath::CheckLineTriMeshIntersection(vStart, vEnd, cMatrixf(), vIndices.data(), 2, vPositions.data(), 4,
                                                   nullptr, nullptr, nullptr, false, 0));
  EXPECT_FALSE(cMath::CheckLineTriMeshIntersection(vStart, vEnd, cMatrixf(), nullptr, 6, vPositions.data(), 4,
                                                   nullptr, nullptr, nullptr, false, 0));
}
