/*
 * Answers overlap, containment and distance questions for rectangles, axis-aligned boxes, spheres
 * and line segments. The tests keep no state: results come back as the return value and, for the
 * segment tests, through optional pointers that are written only when given. The bounding volume
 * versions just read the minimum and maximum corners and pass them to the box tests, and some box
 * tests turn the box into six planes first. Boxes and corner pairs must arrive with each minimum
 * at or below its maximum, since nothing here sorts them.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// The pixels a signed integer span covers, lowest first: a negative size reaches back from the start.
// Worked in 64 bits, so a span reaching past the int range still compares as it lies.
void IntSpan(int alPos, int alSize, int64_t& alLow, int64_t& alHigh) {
  // Both ends are inclusive, hence the one taken off: position 10 with size 3 covers 10 to 12, and
  // with size -3 covers 8 to 10. Size 0 puts the high end one below the low end.
  if (alSize >= 0) {
    alLow = alPos;
    alHigh = int64_t(alPos) + alSize - 1;
  } else {
    alLow = int64_t(alPos) + alSize + 1;
    alHigh = alPos;
  }
}

// Unlike IntSpan this takes no unit off the far end, because a float span is continuous. A
// negative size is handled by swapping the ends, so 10 with size -3 becomes 7 to 10.
void FloatSpan(float afPos, float afSize, float& afLow, float& afHigh) {
  afLow = afPos;
  afHigh = afPos + afSize;
  if (afSize < 0) std::swap(afLow, afHigh);
}

}  // namespace

// Two rectangles overlap unless one ends before the other starts on some axis. Neighbours that
// only share an edge do not overlap here: x 0 with width 10 ends at pixel 9, which is below a
// start of 10.
bool cMath::CheckRectIntersection(const cRect2l& aRect1, const cRect2l& aRect2) {
  int64_t lLeft1, lRight1, lTop1, lBottom1, lLeft2, lRight2, lTop2, lBottom2;
  IntSpan(aRect1.x, aRect1.w, lLeft1, lRight1);
  IntSpan(aRect1.y, aRect1.h, lTop1, lBottom1);
  IntSpan(aRect2.x, aRect2.w, lLeft2, lRight2);
  IntSpan(aRect2.y, aRect2.h, lTop2, lBottom2);
  return !(lRight1 < lLeft2 || lBottom1 < lTop2 || lRight2 < lLeft1 || lBottom2 < lTop1);
}

// Same separation test as for integers, but a shared edge does count: a span of 0 to 10 and one
// starting at 10 overlap, as 10 is not less than 10.
bool cMath::CheckRectIntersection(const cRect2f& aRect1, const cRect2f& aRect2) {
  float fLeft1, fRight1, fTop1, fBottom1, fLeft2, fRight2, fTop2, fBottom2;
  FloatSpan(aRect1.x, aRect1.w, fLeft1, fRight1);
  FloatSpan(aRect1.y, aRect1.h, fTop1, fBottom1);
  FloatSpan(aRect2.x, aRect2.w, fLeft2, fRight2);
  FloatSpan(aRect2.y, aRect2.h, fTop2, fBottom2);
  return !(fRight1 < fLeft2 || fBottom1 < fTop2 || fRight2 < fLeft1 || fBottom2 < fTop1);
}

// Takes corners instead of sizes, and both corners belong to the rectangle, so equal edges overlap
// even for integers.
bool cMath::CheckRectIntersection(const cVector2l& avMin1, const cVector2l& avMax1, const cVector2l& avMin2,
                                  const cVector2l& avMax2) {
  return !(avMax1.x < avMin2.x || avMax2.x < avMin1.x || avMax1.y < avMin2.y || avMax2.y < avMin1.y);
}

bool cMath::CheckRectIntersection(const cVector2f& avMin1, const cVector2f& avMax1, const cVector2f& avMin2,
                                  const cVector2f& avMax2) {
  return !(avMax1.x < avMin2.x || avMax2.x < avMin1.x || avMax1.y < avMin2.y || avMax2.y < avMin1.y);
}

// Points on any of the four edges count as inside. The size is used as given, without the swap
// that FloatSpan makes for negative ones.
bool cMath::CheckPointInRectIntersection(const cVector2f& avPoint, const cRect2f& aRect) {
  return avPoint.x >= aRect.x && avPoint.x <= aRect.x + aRect.w && avPoint.y >= aRect.y &&
         avPoint.y <= aRect.y + aRect.h;
}

namespace {

// tWide holds the sum of a position and a size without overflow.
template <class tWide, class tRect>
bool RectFits(const tRect& aSrc, const tRect& aDest) {
  // Equal edges still fit, so a rectangle fits into itself.
  return aSrc.w <= aDest.w && aSrc.h <= aDest.h && aSrc.x >= aDest.x && aSrc.y >= aDest.y &&
         tWide(aSrc.x) + aSrc.w <= tWide(aDest.x) + aDest.w && tWide(aSrc.y) + aSrc.h <= tWide(aDest.y) + aDest.h;
}

}  // namespace

// Adds in 64 bits, so a position near the int limit plus its size cannot wrap round and seem to
// fit.
bool cMath::CheckRectFit(const cRect2l& aRectSrc, const cRect2l& aRectDest) {
  return RectFits<int64_t>(aRectSrc, aRectDest);
}

bool cMath::CheckRectFit(const cRect2f& aRectSrc, const cRect2f& aRectDest) {
  return RectFits<float>(aRectSrc, aRectDest);
}

// Trims the source to the destination. Without an overlap the width or height turns negative
// instead of becoming zero: x 20 with width 5 against 0 to 10 loses 15 and ends with width -10.
// Callers have to check the sign of the size.
cRect2f cMath::GetClipRect(const cRect2f& aRectSrc, const cRect2f& aRectDest) {
  cRect2f r = aRectSrc;
  if (r.x < aRectDest.x) {
    // Shrinks by as much as the left edge moves, which keeps the right edge in place for the later
    // test: x -5 with width 20 against 0 to 10 becomes x 0 with width 15, then width 10.
    r.w -= aRectDest.x - r.x;
    r.x = aRectDest.x;
  }
  if (r.y < aRectDest.y) {
    r.h -= aRectDest.y - r.y;
    r.y = aRectDest.y;
  }
  if (r.x + r.w > aRectDest.x + aRectDest.w) r.w -= (r.x + r.w) - (aRectDest.x + aRectDest.w);
  if (r.y + r.h > aRectDest.y + aRectDest.h) r.h -= (r.y + r.h) - (aRectDest.y + aRectDest.h);
  return r;
}

// Looks for one axis on which the boxes are apart. Boxes that only touch intersect.
bool cMath::CheckAABBIntersection(const cVector3f& avMin1, const cVector3f& avMax1, const cVector3f& avMin2,
                                  const cVector3f& avMax2) {
  for (int i = 0; i < 3; ++i) {
    if (avMin2[i] > avMax1[i] || avMin1[i] > avMax2[i]) return false;
  }
  return true;
}

bool cMath::CheckAABBInside(const cVector3f& avInsideMin, const cVector3f& avInsideMax,
                            const cVector3f& avOutsideMin, const cVector3f& avOutsideMax) {
  for (int i = 0; i < 3; ++i) {
    if (avOutsideMin[i] > avInsideMin[i] || avInsideMax[i] > avOutsideMax[i]) return false;
  }
  return true;
}

// Says how box 1 lies relative to box 2, so the argument order matters: box 1 enclosing a smaller
// box 2 gives Intersect, not Inside.
eCollision cMath::CheckAABBCollision(const cVector3f& avMin1, const cVector3f& avMax1, const cVector3f& avMin2,
                                     const cVector3f& avMax2) {
  if (!CheckAABBIntersection(avMin1, avMax1, avMin2, avMax2)) return eCollision_Outside;
  if (CheckAABBInside(avMin1, avMax1, avMin2, avMax2)) return eCollision_Inside;
  return eCollision_Intersect;
}

bool cMath::CheckPointInAABBIntersection(const cVector3f& avPoint, const cVector3f& avMin, const cVector3f& avMax) {
  for (int i = 0; i < 3; ++i) {
    if (avPoint[i] < avMin[i] || avPoint[i] > avMax[i]) return false;
  }
  return true;
}

bool cMath::CheckBVIntersection(const cBoundingVolume& aBV1, const cBoundingVolume& aBV2) {
  return CheckAABBIntersection(aBV1.GetMin(), aBV1.GetMax(), aBV2.GetMin(), aBV2.GetMax());
}

bool cMath::CheckPointInBVIntersection(const cVector3f& avPoint, const cBoundingVolume& aBV) {
  return CheckPointInAABBIntersection(avPoint, aBV.GetMin(), aBV.GetMax());
}

void cMath::ExpandAABB(cVector3f& avBaseMin, cVector3f& avBaseMax, const cVector3f& avAddMin,
                       const cVector3f& avAddMax) {
  avBaseMin = ExpandAABBMin(avBaseMin, avAddMin);
  avBaseMax = ExpandAABBMax(avBaseMax, avAddMax);
}

// Treats the point as a box of no size, so a point already inside leaves the base unchanged.
void cMath::ExpandAABBByPoint(cVector3f& avBaseMin, cVector3f& avBaseMax, const cVector3f& avPoint) {
  ExpandAABB(avBaseMin, avBaseMax, avPoint, avPoint);
}

cVector3f cMath::ExpandAABBMin(const cVector3f& avBaseMin, const cVector3f& avAddMin) {
  return cVector3f(std::min(avBaseMin.x, avAddMin.x), std::min(avBaseMin.y, avAddMin.y),
                   std::min(avBaseMin.z, avAddMin.z));
}

cVector3f cMath::ExpandAABBMax(const cVector3f& avBaseMax, const cVector3f& avAddMax) {
  return cVector3f(std::max(avBaseMax.x, avAddMax.x), std::max(avBaseMax.y, avAddMax.y),
                   std::max(avBaseMax.z, avAddMax.z));
}

// Returns 0 for a point inside the box or on its surface, otherwise the distance to the nearest
// point of the box.
float cMath::PointToAABBDist(const cVector3f& avPoint, const cVector3f& avMin, const cVector3f& avMax) {
  cVector3f vDist;
  for (int i = 0; i < 3; ++i) {
    const float fHalf = (avMax[i] - avMin[i]) * 0.5f;
    // Distance from the middle of the box less half its size, per axis. For 0 to 10, a point at 13
    // gives 8 - 5 = 3, while one at 4 gives 1 - 5 and is held to 0 so that it adds nothing to the
    // length.
    vDist[i] = std::max(std::fabs(avMin[i] + fHalf - avPoint[i]) - fHalf, 0.0f);
  }
  return vDist.Length();
}

namespace {

// The six planes of a box with their positive side inside it.
void InwardBoxPlanes(const cVector3f& avMin, const cVector3f& avMax, cPlanef* apPlanes) {
  // Each plane gives the signed distance from its face, here avMax.x - x, which is 0 on the face
  // and negative beyond it.
  apPlanes[0] = cPlanef(-1, 0, 0, avMax.x);
  apPlanes[1] = cPlanef(1, 0, 0, -avMin.x);
  apPlanes[2] = cPlanef(0, -1, 0, avMax.y);
  apPlanes[3] = cPlanef(0, 1, 0, -avMin.y);
  apPlanes[4] = cPlanef(0, 0, -1, avMax.z);
  apPlanes[5] = cPlanef(0, 0, 1, -avMin.z);
}

}  // namespace

// Outside means that all points lie beyond one and the same face. With no points the result is
// Outside too.
eCollision cMath::CollidePointsWithAABB(const cVector3f* apPoints, int alNumOfPoints, const cVector3f& avMin,
                                        const cVector3f& avMax) {
  cPlanef vPlanes[6];
  InwardBoxPlanes(avMin, avMax, vPlanes);
  return CollidePointsAgainstPlanes(apPoints, alNumOfPoints, vPlanes, 6, 0);
}

// The result describes the box relative to the sphere: Inside means that the sphere holds the
// whole box.
eCollision cMath::CheckAABBSphereCollision(const cVector3f& avMin, const cVector3f& avMax, const cVector3f& avCenter,
                                           float afRadius) {
  const float fSqrRadius = afRadius * afRadius;
  int lCornersInside = 0;
  for (int i = 0; i < 8; ++i) {
    const cVector3f vCorner((i & 4) ? avMin.x : avMax.x, (i & 2) ? avMin.y : avMax.y, (i & 1) ? avMin.z : avMax.z);
    if ((vCorner - avCenter).SqrLength() <= fSqrRadius) ++lCornersInside;
  }
  // A sphere is convex, so holding all eight corners means holding everything between them.
  if (lCornersInside == 8) return eCollision_Inside;
  if (lCornersInside > 0) return eCollision_Intersect;

  cPlanef vPlanes[6];
  InwardBoxPlanes(avMin, avMax, vPlanes);
  // No corner is in the sphere, but it may still poke through a face or sit within the box.
  // Outside needs the centre more than a radius beyond a single face; whatever no face rules out
  // is reported as Intersect.
  for (const cPlanef& plane : vPlanes) {
    if (PlaneToPointDist(plane, avCenter) < -afRadius) return eCollision_Outside;
  }
  return eCollision_Intersect;
}

// Finds the first place where the segment crosses the surface of the box. A segment wholly within
// the box crosses no face and returns false; one that starts inside reports where it leaves.
bool cMath::CheckAABBLineIntersection(const cVector3f& avMin, const cVector3f& avMax, const cVector3f& avLineStart,
                                      const cVector3f& avLineEnd, cVector3f* apIntersectionPos, float* apT) {
  const cPlanef vPlanes[6] = {cPlanef(-1, 0, 0, avMin.x), cPlanef(1, 0, 0, -avMax.x), cPlanef(0, -1, 0, avMin.y),
                              cPlanef(0, 1, 0, -avMax.y), cPlanef(0, 0, -1, avMin.z), cPlanef(0, 0, 1, -avMax.z)};
  const cVector3f vDir = avLineEnd - avLineStart;
  // A computed crossing can land just off its face through rounding, so it is checked against a
  // slightly larger box.
  const cVector3f vWideMin = avMin - 0.001f;
  const cVector3f vWideMax = avMax + 0.001f;

  float fBestT = 1000.0f;
  bool bHit = false;
  for (const cPlanef& plane : vPlanes) {
    const float fDenom = Vector3Dot(plane.GetNormal(), vDir);
    if (fDenom == 0) continue;
    const float fT = -(Vector3Dot(plane.GetNormal(), avLineStart) + plane.d) / fDenom;
    // Keeps the crossing nearest the start. From x -5 to 15 through a box of 0 to 10, the faces
    // give 0.25 and 0.75, and 0.25 wins.
    if (fT < 0 || fT > 1 || fT >= fBestT) continue;

    const cVector3f vPos = avLineStart + vDir * fT;
    if (!CheckPointInAABBIntersection(vPos, vWideMin, vWideMax)) continue;

    fBestT = fT;
    bHit = true;
    if (apIntersectionPos) *apIntersectionPos = vPos;
  }

  // Written on a miss as well, with the starting value of 1000, while the position is left alone.
  if (apT) *apT = fBestT;
  return bHit;
}

bool cMath::CheckPointInSphereIntersection(const cVector3f& avPoint, const cVector3f& avSpherePos,
                                           float afSphereRadius) {
  // Compares squares to avoid a root; a point on the surface is inside.
  return (avPoint - avSpherePos).SqrLength() <= afSphereRadius * afSphereRadius;
}

bool cMath::CheckSphereIntersection(const cVector3f& avPosA, float afRadiusA, const cVector3f& avPosB,
                                    float afRadiusB) {
  const float fSum = afRadiusA + afRadiusB;
  return (avPosA - avPosB).SqrLength() <= fSum * fSum;
}

// Negative inside the sphere and 0 on its surface.
float cMath::PointToSphereDist(const cVector3f& avSphereCenter, const cVector3f& avPoint, float afSphereRadius) {
  return (avPoint - avSphereCenter).Length() - afSphereRadius;
}

// Returns false, leaving the outputs alone, when the segment crosses no surface, which includes a
// segment wholly inside the sphere. If only one crossing lies on the segment, the T of the other
// is set to -1 and its position is not written.
bool cMath::CheckSphereLineIntersection(const cVector3f& avSphereCenter, float afSphereRadius,
                                        const cVector3f& avLineStart, const cVector3f& avLineEnd, float* apT1,
                                        cVector3f* apIntersection1, float* apT2, cVector3f* apIntersection2) {
  const cVector3f vLine = avLineEnd - avLineStart;
  const float fLength = vLine.Length();
  // A segment of no length has no direction to enter or leave along.
  if (!(fLength > 0)) return false;
  const cVector3f vDir = vLine / fLength;

  const cVector3f vToStart = avLineStart - avSphereCenter;
  // Solves t * t + fB * t + fC = 0, where the unit direction makes the leading factor 1 and t a
  // length. Radius 5 at the origin with a segment from -10 to 10 gives fB -20, fC 75 and roots 5
  // and 15, reported as 0.25 and 0.75.
  const float fB = 2 * Vector3Dot(vDir, vToStart);
  const float fC = vToStart.SqrLength() - afSphereRadius * afSphereRadius;
  const float fDisc = fB * fB - 4 * fC;
  if (fDisc < 0) return false;

  const float fSqrtDisc = std::sqrt(fDisc);
  const float fT1 = (-fB - fSqrtDisc) * 0.5f;
  const float fT2 = (fSqrtDisc - fB) * 0.5f;
  const bool bT1OnSegment = fT1 >= 0 && fT1 <= fLength;
  const bool bT2OnSegment = fT2 >= 0 && fT2 <= fLength;

  if (bT1OnSegment) {
    if (apT1) *apT1 = fT1 / fLength;
    if (apIntersection1) *apIntersection1 = avLineStart + vDir * fT1;
    // The second root is never below the first, so only the far end needs checking here.
    if (fT2 > fLength) {
      if (apT2) *apT2 = -1;
      return true;
    }
  } else {
    if (!bT2OnSegment) return false;
    if (apT1) *apT1 = -1;
  }

  if (apT2) *apT2 = fT2 / fLength;
  if (apIntersection2) *apIntersection2 = avLineStart + vDir * fT2;
  return true;
}

}  // namespace vyke
