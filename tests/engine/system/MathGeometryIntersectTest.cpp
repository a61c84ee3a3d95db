/*
 * Checks the overlap, containment, distance and segment tests of cMath on rectangles, boxes and
 * spheres. Most tests run a table of named cases, and the name is traced so that a failure points
 * to its row. The cases sit on the borders, where shapes just touch or just miss, because that is
 * where inclusive and exclusive comparisons differ. Related functions are run on the same rows, so
 * their answers have to agree with each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"

using namespace vyke;

namespace {

void ExpectVecNear(const cVector3f& aActual, const cVector3f& aExpected, float afTol = 1e-4f) {
  EXPECT_NEAR(aActual.x, aExpected.x, afTol);
  EXPECT_NEAR(aActual.y, aExpected.y, afTol);
  EXPECT_NEAR(aActual.z, aExpected.z, afTol);
}

// Allows only a few units in the last place, so it suits results made from a few additions of
// small numbers.
void ExpectRectEq(const cRect2f& aActual, const cRect2f& aExpected) {
  EXPECT_FLOAT_EQ(aActual.x, aExpected.x);
  EXPECT_FLOAT_EQ(aActual.y, aExpected.y);
  EXPECT_FLOAT_EQ(aActual.w, aExpected.w);
  EXPECT_FLOAT_EQ(aActual.h, aExpected.h);
}

}  // namespace

// An integer rectangle covers whole pixels: x = 0 with width 10 covers 0 to 9 and misses a
// neighbour that starts at 10. The same numbers as floats are continuous spans that share the edge
// at 10, and touching counts.
TEST(RectTests, IntegerRectsArePixelSpansFloatRectsTouch) {
  struct Case {
    const char* msName;
    cRect2l mA, mB;
    // Separate answers, because the two overloads differ on rectangles that only share an edge.
    bool mbIntegers, mbFloats;
  };
  const Case vCases[] = {
      {"AdjacentWidthTen", {0, 0, 10, 10}, {10, 0, 10, 10}, false, true},
      {"OverlapByOnePixel", {0, 0, 11, 10}, {10, 0, 10, 10}, true, true},
      // Width -3 at x = 10 covers pixels 8, 9 and 10.
      {"NegativeWidthReachesPixelEight", {10, 0, -3, 5}, {0, 0, 9, 5}, true, true},
      {"NegativeWidthMissesPixelSeven", {10, 0, -3, 5}, {0, 0, 8, 5}, false, true},
      {"ApartVertically", {0, 0, 10, 10}, {0, 20, 10, 10}, false, false},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.msName);
    EXPECT_EQ(cMath::CheckRectIntersection(c.mA, c.mB), c.mbIntegers);
    // The answer must not depend on the order of the arguments.
    EXPECT_EQ(cMath::CheckRectIntersection(c.mB, c.mA), c.mbIntegers);
    const cRect2f fA(float(c.mA.x), float(c.mA.y), float(c.mA.w), float(c.mA.h));
    const cRect2f fB(float(c.mB.x), float(c.mB.y), float(c.mB.w), float(c.mB.h));
    EXPECT_EQ(cMath::CheckRectIntersection(fA, fB), c.mbFloats);
  }
  // This overload takes corners, and the integer maximum corner is included: both rectangles hold
  // (5, 5).
  EXPECT_TRUE(cMath::CheckRectIntersection(cVector2l(0, 0), cVector2l(5, 5), cVector2l(5, 5), cVector2l(9, 9)));
  EXPECT_FALSE(cMath::CheckRectIntersection(cVector2f(0, 0), cVector2f(5, 5), cVector2f(5.1f, 0), cVector2f(9, 9)));
}

// Spans and fits that reach past the int range compare as the rectangles lie, without overflow.
TEST(RectTests, IntegerRectsAtTheEndsOfTheIntRange) {
  // Added as plain ints, a position near kMax and a width would overflow, which is undefined in
  // C++. The far ends have to be worked out in a wider type or compared without the sum.
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  // From 0 a width of kMax covers the pixels up to kMax - 1, so it holds that one but misses kMax
  // itself. A width of -10 at kMin covers kMin - 9 to kMin and so still holds the pixel at kMin. A
  // width of kMin cannot even be negated as an int.
  const struct {
    const char* msName;
    cRect2l mA, mB;
    bool mbIntersect;
  } vIntersections[] = {
      {"PastTheEndMissesTheOrigin", {kMax, 0, 10, 10}, {0, 0, 10, 10}, false},
      {"PastTheEndReachesTheLastPixel", {kMax - 5, 0, 10, 10}, {kMax, 0, 1, 1}, true},
      {"WholePositiveRangeHoldsItsLastPixels", {0, 0, kMax, kMax}, {kMax - 1, kMax - 1, 1, 1}, true},
      {"WholePositiveRangeMissesTheVeryLast", {0, 0, kMax, kMax}, {kMax, kMax, 1, 1}, false},
      {"NegativeWidthBeforeTheStart", {kMin, 0, -10, 5}, {kMin, 0, 1, 5}, true},
      {"SmallestWidthAtTheSmallestPosition", {kMin, 0, kMin, 5}, {0, 0, 5, 5}, false},
  };
  for (const auto& c : vIntersections) {
    SCOPED_TRACE(c.msName);
    EXPECT_EQ(cMath::CheckRectIntersection(c.mA, c.mB), c.mbIntersect);
    EXPECT_EQ(cMath::CheckRectIntersection(c.mB, c.mA), c.mbIntersect);
  }
  // Fitting compares far ends and allows them to be equal: kMax - 10 plus 10 ends exactly at kMax
  // and fits, while 1 plus kMax ends one past it and does not.
  const struct {
    const char* msName;
    cRect2l mSrc, mDest;
    bool mbFits;
  } vFits[] = {
      {"PastTheDestinationsEnd", {kMax, 0, 10, 10}, {0, 0, kMax, 100}, false},
      {"EndingAtTheLargestInt", {kMax - 10, 0, 10, 10}, {0, 0, kMax, 100}, true},
      {"OnePastTheLargestInt", {1, 0, kMax, 1}, {0, 0, kMax, 1}, false},
      {"BothAtTheLargestInt", {kMax, kMax, kMax, kMax}, {kMax, kMax, kMax, kMax}, true},
      {"TallPastTheEnd", {0, kMax, 1, 2}, {0, 0, 5, kMax}, false},
  };
  for (const auto& c : vFits) {
    SCOPED_TRACE(c.msName);
    // Not repeated with the arguments swapped, since fitting has a direction.
    EXPECT_EQ(cMath::CheckRectFit(c.mSrc, c.mDest), c.mbFits);
  }
}

TEST(RectTests, PointFitAndClip) {
  // The far corner still belongs to the rectangle.
  EXPECT_TRUE(cMath::CheckPointInRectIntersection(cVector2f(10, 10), cRect2f(0, 0, 10, 10)));
  EXPECT_FALSE(cMath::CheckPointInRectIntersection(cVector2f(10.01f, 5), cRect2f(0, 0, 10, 10)));

  EXPECT_TRUE(cMath::CheckRectFit(cRect2l(0, 0, 100, 100), cRect2l(0, 0, 100, 100)));
  // Same size but moved by one, so the right end is 101 against 100.
  EXPECT_FALSE(cMath::CheckRectFit(cRect2l(1, 0, 100, 100), cRect2l(0, 0, 100, 100)));
  EXPECT_TRUE(cMath::CheckRectFit(cRect2f(10, 10, 5, 5), cRect2f(0, 0, 15, 15)));
  EXPECT_FALSE(cMath::CheckRectFit(cRect2f(-1, 10, 5, 5), cRect2f(0, 0, 15, 15)));

  // The left edge moves from -5 to 0 while the right one stays at 5, which leaves a width of 5.
  ExpectRectEq(cMath::GetClipRect(cRect2f(-5, 0, 10, 10), cRect2f(0, 0, 100, 100)), cRect2f(0, 0, 5, 10));
  ExpectRectEq(cMath::GetClipRect(cRect2f(95, 90, 10, 20), cRect2f(0, 0, 100, 100)), cRect2f(95, 90, 5, 10));
  // Not clamped: a rectangle outside the destination comes back with a negative size.
  EXPECT_EQ(cMath::GetClipRect(cRect2f(200, 0, 10, 10), cRect2f(0, 0, 100, 100)).w, -100.0f);
}

// The result describes the first box as seen from the second: a smaller box within is Inside, a
// larger one around it only Intersect. Borders are inclusive, so a box is inside itself and a
// shared face is a contact.
TEST(BoxTests, BoxAgainstBoxClassifies) {
  struct Case {
    const char* msName;
    cVector3f mvMin1, mvMax1, mvMin2, mvMax2;
    eCollision mResult;
  };
  const Case vCases[] = {
      {"ItselfIsInside", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, eCollision_Inside},
      {"SharingOneFace", {1, 0, 0}, {2, 1, 1}, {0, 0, 0}, {1, 1, 1}, eCollision_Intersect},
      {"SmallerWithin", {0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}, {0, 0, 0}, {1, 1, 1}, eCollision_Inside},
      {"LargerAround", {-1, -1, -1}, {2, 2, 2}, {0, 0, 0}, {1, 1, 1}, eCollision_Intersect},
      {"Apart", {0, 0, 2}, {1, 1, 3}, {0, 0, 0}, {1, 1, 1}, eCollision_Outside},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.msName);
    EXPECT_EQ(cMath::CheckAABBCollision(c.mvMin1, c.mvMax1, c.mvMin2, c.mvMax2), c.mResult);
    // The yes-or-no test must say yes for both Inside and Intersect.
    EXPECT_EQ(cMath::CheckAABBIntersection(c.mvMin1, c.mvMax1, c.mvMin2, c.mvMax2), c.mResult != eCollision_Outside);
    // The volumes get no position here, so the same limits are tested through cBoundingVolume.
    cBoundingVolume bv1, bv2;
    bv1.SetLocalMinMax(c.mvMin1, c.mvMax1);
    bv2.SetLocalMinMax(c.mvMin2, c.mvMax2);
    EXPECT_EQ(cMath::CheckBVIntersection(bv1, bv2), c.mResult != eCollision_Outside);
  }
}

TEST(BoxTests, PointsDistancesAndGrowth) {
  const cVector3f vMin(0, 0, 0), vMax(2, 2, 2);
  EXPECT_TRUE(cMath::CheckPointInAABBIntersection(cVector3f(2, 0, 1), vMin, vMax));
  EXPECT_FALSE(cMath::CheckPointInAABBIntersection(cVector3f(2.01f, 0, 1), vMin, vMax));
  cBoundingVolume bv;
  // The size is spread evenly around the position, so the box runs from 9 to 11 in x and from -1
  // to 1 in y and z. The first point checked below is one of its corners.
  bv.SetSize(cVector3f(2));
  bv.SetPosition(cVector3f(10, 0, 0));
  EXPECT_TRUE(cMath::CheckPointInBVIntersection(cVector3f(9, 1, -1), bv));
  EXPECT_FALSE(cMath::CheckPointInBVIntersection(cVector3f(0, 0, 0), bv));

  // Only the axes on which the point lies outside count: 5 - 2 = 3 in y, and for (5, 6, 1) the
  // offsets 3 and 4 give 5. A point inside has distance 0.
  EXPECT_FLOAT_EQ(cMath::PointToAABBDist(cVector3f(1, 5, 1), vMin, vMax), 3.0f);
  EXPECT_FLOAT_EQ(cMath::PointToAABBDist(cVector3f(1, 1, 1.5f), vMin, vMax), 0.0f);
  EXPECT_FLOAT_EQ(cMath::PointToAABBDist(cVector3f(5, 6, 1), vMin, vMax), 5.0f);

  cVector3f vGrowMin = vMin, vGrowMax = vMax;
  // Each axis grows on its own, so a box may widen one side and leave the others: x reaches down
  // to -1 while its maximum stays 2.
  cMath::ExpandAABB(vGrowMin, vGrowMax, cVector3f(-1, 1, 1), cVector3f(1, 3, 1));
  EXPECT_EQ(vGrowMin, cVector3f(-1, 0, 0));
  EXPECT_EQ(vGrowMax, cVector3f(2, 3, 2));
  // Continues from the box grown above, not from the first one.
  cMath::ExpandAABBByPoint(vGrowMin, vGrowMax, cVector3f(0, -4, 9));
  EXPECT_EQ(vGrowMin, cVector3f(-1, -4, 0));
  EXPECT_EQ(vGrowMax, cVector3f(2, 3, 9));
}

// Inside needs every point in the box and Outside none of them; a mix is Intersect.
TEST(BoxTests, PointsWithBox) {
  const cVector3f vMin(0, 0, 0), vMax(1, 1, 1);
  const cVector3f vIn(0.5f, 0.5f, 0.5f), vOut(3, 0.5f, 0.5f);
  const cVector3f vBoth[2] = {vIn, vOut};
  EXPECT_EQ(cMath::CollidePointsWithAABB(&vIn, 1, vMin, vMax), eCollision_Inside);
  EXPECT_EQ(cMath::CollidePointsWithAABB(&vOut, 1, vMin, vMax), eCollision_Outside);
  EXPECT_EQ(cMath::CollidePointsWithAABB(vBoth, 2, vMin, vMax), eCollision_Intersect);
}

// Inside means that the sphere holds the whole box, not the reverse, so a small sphere within the
// box is Intersect.
TEST(BoxTests, BoxAgainstSphereClassifies) {
  const cVector3f vMin(0, 0, 0), vMax(2, 2, 2);
  struct Case {
    const char* msName;
    cVector3f mvCenter;
    float mfRadius;
    eCollision mResult;
  };
  // The corners lie √3, about 1.732, from the centre (1, 1, 1), so a radius of 1.8 reaches all of
  // them. In the last row the nearest point of the box is 0.8 * √2, about 1.13, away: more than
  // the radius, yet not reported as Outside.
  const Case vCases[] = {
      {"SphereHoldsEveryCorner", {1, 1, 1}, 1.8f, eCollision_Inside},
      {"SphereHoldsSomeCorners", {0, 0, 0}, 1.0f, eCollision_Intersect},
      {"SphereInsideTheBox", {1, 1, 1}, 0.5f, eCollision_Intersect},
      {"SphereTouchesAFace", {1, 1, 3}, 1.0f, eCollision_Intersect},
      {"SphereBeyondAFace", {1, 1, 3.5f}, 1.0f, eCollision_Outside},
      // Near an edge the plane test is conservative and answers Intersect without contact.
      {"ConservativeNearAnEdge", {2.8f, 2.8f, 1}, 1.0f, eCollision_Intersect},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.msName);
    EXPECT_EQ(cMath::CheckAABBSphereCollision(vMin, vMax, c.mvCenter, c.mfRadius), c.mResult);
  }
}

TEST(BoxTests, SegmentAgainstBox) {
  const cVector3f vMin(0, 0, 0), vMax(1, 1, 1);
  float fT = 0;
  cVector3f vPos;
  // The segment is 4 long and meets the face x = 0 after 1, so t is 0.25. t is a fraction of the
  // segment, not a length.
  EXPECT_TRUE(cMath::CheckAABBLineIntersection(vMin, vMax, cVector3f(-1, 0.5f, 0.5f), cVector3f(3, 0.5f, 0.5f), &vPos,
                                               &fT));
  EXPECT_FLOAT_EQ(fT, 0.25f);
  ExpectVecNear(vPos, cVector3f(0, 0.5f, 0.5f));

  // Leaving from inside crosses a face, so it hits.
  EXPECT_TRUE(cMath::CheckAABBLineIntersection(vMin, vMax, cVector3f(0.5f, 0.5f, 0.5f), cVector3f(0.5f, 3, 0.5f),
                                               nullptr, &fT));
  // From 0.5 to 3 is 2.5, and the face y = 1 is 0.5 away: 0.5 / 2.5 = 0.2.
  EXPECT_FLOAT_EQ(fT, 0.2f);

  // Wholly inside: no face crossed, t is 1000.
  EXPECT_FALSE(cMath::CheckAABBLineIntersection(vMin, vMax, cVector3f(0.2f), cVector3f(0.8f), nullptr, &fT));
  // A caller must check the return value before using t, as 1000 is no position on the segment.
  EXPECT_EQ(fT, 1000.0f);
  EXPECT_FALSE(cMath::CheckAABBLineIntersection(vMin, vMax, cVector3f(2, 2, 2), cVector3f(3, 2, 2), nullptr, &fT));
}

TEST(SphereTests, PointsAndSpheres) {
  // Points on the surface count as inside, and spheres that just touch, as with 1 + 2 = 3 below,
  // count as intersecting.
  EXPECT_TRUE(cMath::CheckPointInSphereIntersection(cVector3f(1, 0, 0), cVector3f(0), 1));
  EXPECT_FALSE(cMath::CheckPointInSphereIntersection(cVector3f(1.01f, 0, 0), cVector3f(0), 1));
  EXPECT_TRUE(cMath::CheckSphereIntersection(cVector3f(0), 1, cVector3f(3, 0, 0), 2));
  EXPECT_FALSE(cMath::CheckSphereIntersection(cVector3f(0), 1, cVector3f(3.01f, 0, 0), 2));
  EXPECT_FLOAT_EQ(cMath::PointToSphereDist(cVector3f(0), cVector3f(0, 5, 0), 2), 3.0f);
  // The distance is measured to the surface, so it is negative inside: 1 - 2 = -1.
  EXPECT_FLOAT_EQ(cMath::PointToSphereDist(cVector3f(0), cVector3f(0, 1, 0), 2), -1.0f);
}

// A crossing that lies off the segment is reported as -1. From 0 to 4 the line meets the sphere at
// t = -0.25 and 0.25, so the entry becomes -1 and the exit stays 0.25. When neither crossing is on
// the segment, or the segment has no length, the call answers false and leaves the outputs alone.
TEST(SphereTests, SegmentAgainstSphereReportsEntryAndExit) {
  struct Case {
    const char* msName;
    cVector3f mvStart, mvEnd;
    bool mbHit;
    float mfT1, mfT2;
  };
  // Unit sphere at the origin; segments along x of length 4.
  const Case vCases[] = {
      {"StraightThrough", {-2, 0, 0}, {2, 0, 0}, true, 0.25f, 0.75f},
      {"StartsInsideAndLeaves", {0, 0, 0}, {4, 0, 0}, true, -1.0f, 0.25f},
      {"EntersAndEndsInside", {-4, 0, 0}, {0, 0, 0}, true, 0.75f, -1.0f},
      {"Misses", {-2, 2, 0}, {2, 2, 0}, false, 9, 9},
      {"StopsShort", {-6, 0, 0}, {-2, 0, 0}, false, 9, 9},
      {"ZeroLength", {0, 0, 0}, {0, 0, 0}, false, 9, 9},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.msName);
    // Start values that no result can equal: t is -1 or lies between 0 and 1, and (7, 7, 7) is not
    // on the unit sphere. An output that was not written can therefore be recognised.
    float fT1 = 9, fT2 = 9;
    cVector3f vP1(7), vP2(7);
    EXPECT_EQ(cMath::CheckSphereLineIntersection(cVector3f(0), 1, c.mvStart, c.mvEnd, &fT1, &vP1, &fT2, &vP2),
              c.mbHit);
    EXPECT_NEAR(fT1, c.mfT1, 1e-5f);
    EXPECT_NEAR(fT2, c.mfT2, 1e-5f);
    // A point is written exactly when its parameter lies on the segment.
    if (c.mbHit && c.mfT1 >= 0) {
      EXPECT_NEAR(vP1.Length(), 1.0f, 1e-5f);
    } else {
      EXPECT_EQ(vP1, cVector3f(7));
    }
    // Exit and entry are checked separately, because a segment that starts or ends inside has only
    // one of them.
    if (c.mbHit && c.mfT2 >= 0) {
      EXPECT_NEAR(vP2.Length(), 1.0f, 1e-5f);
    } else {
      EXPECT_EQ(vP2, cVector3f(7));
    }
    // Every output may be left out; the answer stays the same.
    EXPECT_EQ(cMath::CheckSphereLineIntersection(cVector3f(0), 1, c.mvStart, c.mvEnd, nullptr, nullptr, nullptr,
                                                 nullptr),
              c.mbHit);
    // The cube from -1 to 1 meets the x axis at the same two points as the sphere, so the same
    // rows must give the same answers. This also covers the box test with its outputs left out.
    EXPECT_EQ(cMath::CheckAABBLineIntersection(cVector3f(-1), cVector3f(1), c.mvStart, c.mvEnd, nullptr, nullptr),
              c.mbHit && (c.mfT1 >= 0 || c.mfT2 >= 0));
  }
}
