/*
 * Classifies points, boxes and spheres against planes, and finds where segments meet planes,
 * triangles and indexed meshes. Nearly everything rests on the signed distance from
 * PlaneToPointDist, where positive means the side the normal points to: Inside is wholly on that
 * side, Outside wholly behind, Intersect the rest. Tests against several planes treat them as the
 * inward-facing sides of a volume. The box test tries a cheap bounding sphere before handing its
 * corners to the point test, and the mesh test runs the triangle test on each triangle and keeps
 * the nearest hit.
 */
#include <cmath>

#include "engine/system/BoundingVolume.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

float cMath::PlaneDot(const cPlanef& aPlaneA, const cPlanef& aPlaneB) {
  return aPlaneA.a * aPlaneB.a + aPlaneA.b * aPlaneB.b + aPlaneA.c * aPlaneB.c + aPlaneA.d * aPlaneB.d;
}

// Needs unit normals, as the limit is the cosine of the angle between them, about a quarter of a
// degree. Planes facing opposite ways give -1 and return false.
bool cMath::PlaneParallel(const cPlanef& aPlaneA, const cPlanef& aPlaneB) {
  return Vector3Dot(aPlaneA.GetNormal(), aPlaneB.GetNormal()) > 0.99999f;
}

// A true distance only when the normal has unit length; otherwise it is scaled by that length, and
// comparing it with a radius no longer holds.
float cMath::PlaneToPointDist(const cPlanef& aPlane, const cVector3f& avVec) {
  return aPlane.a * avVec.x + aPlane.b * avVec.y + aPlane.c * avVec.z + aPlane.d;
}

// A sphere exactly touching the plane, on either side, is Intersect.
eCollision cMath::CheckPlaneSphereCollision(const cPlanef& aPlane, const cVector3f& avCenter, float afRadius) {
  const float fDist = PlaneToPointDist(aPlane, avCenter);
  if (fDist > afRadius) return eCollision_Inside;
  if (fDist < -afRadius) return eCollision_Outside;
  return eCollision_Intersect;
}

// Counts corners in front. A corner on the plane counts as in front, so a box touching the plane
// from behind gives Intersect and one touching it from the front gives Inside.
eCollision cMath::CheckPlaneAABBCollision(const cPlanef& aPlane, const cVector3f& avMin, const cVector3f& avMax) {
  int lInFront = 0;
  for (int i = 0; i < 8; ++i) {
    const cVector3f vCorner((i & 4) ? avMin.x : avMax.x, (i & 2) ? avMin.y : avMax.y, (i & 1) ? avMin.z : avMax.z);
    if (PlaneToPointDist(aPlane, vCorner) >= 0) ++lInFront;
  }
  if (lInFront == 8) return eCollision_Inside;
  if (lInFront == 0) return eCollision_Outside;
  return eCollision_Intersect;
}

// The sphere must enclose the box, because the first two tests settle the result from the sphere
// alone. Only when it straddles the plane are the corners tested.
eCollision cMath::CheckPlaneAABBCollision(const cPlanef& aPlane, const cVector3f& avMin, const cVector3f& avMax,
                                          const cVector3f& avSphereCenter, float afSphereRadius) {
  const float fDist = PlaneToPointDist(aPlane, avSphereCenter);
  if (fDist < -afSphereRadius) return eCollision_Outside;
  if (fDist > afSphereRadius) return eCollision_Inside;
  return CheckPlaneAABBCollision(aPlane, avMin, avMax);
}

eCollision cMath::CheckPlaneBVCollision(const cPlanef& aPlane, const cBoundingVolume& aBV) {
  return CheckPlaneAABBCollision(aPlane, aBV.GetMin(), aBV.GetMax());
}

// Treats the input as an endless line for its outputs and as a segment for its return value. From
// height 4 to 2 above a plane, T is 2 and the point is written, yet the result is false. A line
// parallel to the plane writes nothing.
bool cMath::CheckPlaneLineIntersection(const cPlanef& aPlane, const cVector3f& avLineStart,
                                       const cVector3f& avLineEnd, cVector3f* apIntersectionPos, float* apT) {
  const cVector3f vNormal = aPlane.GetNormal();
  const cVector3f vDir = avLineEnd - avLineStart;
  const float fDenom = Vector3Dot(vNormal, vDir);
  if (fDenom == 0) return false;

  const float fT = -(Vector3Dot(vNormal, avLineStart) + aPlane.d) / fDenom;
  if (apT) *apT = fT;
  if (apIntersectionPos) *apIntersectionPos = avLineStart + vDir * fT;
  return fT >= 0 && fT <= 1;
}

bool cMath::PlaneIntersectionPoint(const cPlanef& aP1, const cPlanef& aP2, const cPlanef& aP3,
                                   cVector3f* apIntersectionPoint) {
  const cVector3f vN1 = aP1.GetNormal();
  const cVector3f vN2 = aP2.GetNormal();
  const cVector3f vN3 = aP3.GetNormal();
  if (Vector3Dot(vN2, vN1) > 0.99999f || Vector3Dot(vN3, vN1) > 0.99999f || Vector3Dot(vN3, vN2) > 0.99999f)
    return false;

  // The point is the sum of each d times the cross product of the other two normals, divided by
  // minus the triple product. For x = 2, y = 3 and z = 4 the d values are -2, -3 and -4, the sum
  // is (-2, -3, -4), the triple product is 1, and the point is (2, 3, 4).
  const cVector3f vN2xN3 = Vector3Cross(vN2, vN3);
  const cVector3f vSum = vN2xN3 * aP1.d + Vector3Cross(vN3, vN1) * aP2.d + Vector3Cross(vN1, vN2) * aP3.d;
  if (apIntersectionPoint) *apIntersectionPoint = vSum * (-1.0f / Vector3Dot(vN1, vN2xN3));
  return true;
}

cPlanef cMath::TransformPlane(const cMatrixf& a_mtxTransform, const cPlanef& aPlane) {
  // Normals go through the inverse transpose of the rotation and scale part.
  const cMatrixf mtxNormal = MatrixInverse(a_mtxTransform.GetRotation()).GetTranspose();
  cVector3f vNormal = MatrixMul3x3(mtxNormal, aPlane.GetNormal());
  vNormal.Normalize();

  // The normal times -d is a point on the plane if the normal has unit length. Moving it by the
  // full transform brings in the translation: the plane x = 2 shifted by 3 along x gives the point
  // (5, 0, 0) and a new d of -5.
  const cVector3f vPoint = MatrixMul(a_mtxTransform, aPlane.GetNormal() * -aPlane.d);
  return cPlanef(vNormal.x, vNormal.y, vNormal.z, -Vector3Dot(vNormal, vPoint));
}

// Outside needs all points behind one and the same plane. With no planes the result is Inside;
// with planes but no points it is Outside.
eCollision cMath::CollidePointsAgainstPlanes(const cVector3f* apPoints, int alNumOfPoints, const cPlanef* apPlanes,
                                             int alPlaneNum, float afOffset) {
  if (alPlaneNum > 0 && apPlanes == nullptr) {
    Error("CollidePointsAgainstPlanes: %d planes given without data!\n", alPlaneNum);
    return eCollision_Outside;
  }
  if (alNumOfPoints > 0 && apPoints == nullptr) {
    Error("CollidePointsAgainstPlanes: %d points given without data!\n", alNumOfPoints);
    return eCollision_Outside;
  }

  bool bAllInside = true;
  for (int p = 0; p < alPlaneNum; ++p) {
    // A copy, so the caller's planes stay unchanged. A positive offset pushes the plane back,
    // letting points up to that far behind it count as in front.
    cPlanef plane = apPlanes[p];
    plane.d += afOffset;
    int lInFront = 0;
    for (int i = 0; i < alNumOfPoints; ++i) {
      if (PlaneToPointDist(plane, apPoints[i]) >= 0) ++lInFront;
    }
    if (lInFront == 0) return eCollision_Outside;
    // Only noted, not returned, because a later plane may still have all points behind it.
    if (lInFront != alNumOfPoints) bAllInside = false;
  }
  return bAllInside ? eCollision_Inside : eCollision_Intersect;
}

// afRadius is the radius of a sphere around the middle of the box and has to reach its corners,
// since the sphere alone can decide Outside or Inside.
eCollision cMath::CollideAABBAgainstPlanes(const cVector3f& avMin, const cVector3f& avMax, float afRadius,
                                           const cPlanef* apPlanes, int alPlaneNum, float afOffset) {
  if (alPlaneNum > 0 && apPlanes == nullptr) {
    Error("CollideAABBAgainstPlanes: %d planes given without data!\n", alPlaneNum);
    return eCollision_Outside;
  }

  const cVector3f vCenter = (avMin + avMax) * 0.5f;
  bool bSphereInside = true;
  for (int p = 0; p < alPlaneNum; ++p) {
    const float fDist = PlaneToPointDist(apPlanes[p], vCenter);
    if (fDist < -afRadius) return eCollision_Outside;
    // The sphere cuts this plane, so it can no longer prove Inside. Leaving the loop skips no
    // plane, as the corner test goes through all of them again.
    if (std::fabs(fDist) < afRadius) {
      bSphereInside = false;
      break;
    }
    // A sphere touching a plane from behind is not inside it; its corners decide.
    if (!(fDist >= afRadius)) bSphereInside = false;
  }
  if (bSphereInside) return eCollision_Inside;

  cVector3f vCorners[8];
  for (int i = 0; i < 8; ++i) {
    vCorners[i] = cVector3f((i & 4) ? avMin.x : avMax.x, (i & 2) ? avMin.y : avMax.y, (i & 1) ? avMin.z : avMax.z);
  }
  return CollidePointsAgainstPlanes(vCorners, 8, apPlanes, alPlaneNum, afOffset);
}

// True also for a sphere that is only partly inside; false needs it wholly behind one plane.
// Without planes nothing limits the sphere, so the result is true.
bool cMath::CheckSphereInPlanes(const cVector3f& avCenter, float afRadius, const cPlanef* apPlanes,
                                int alPlaneCount) {
  if (alPlaneCount <= 0) return true;
  if (apPlanes == nullptr) {
    Error("CheckSphereInPlanes: %d planes given without data!\n", alPlaneCount);
    return false;
  }
  for (int p = 0; p < alPlaneCount; ++p) {
    if (PlaneToPointDist(apPlanes[p], avCenter) < -afRadius) return false;
  }
  return true;
}

// Möller-Trumbore test, which solves for the place along the segment and within the triangle
// together. Edges and end points count as hits, and apT is written only on a hit.
bool cMath::CheckLineTriangleIntersection(const cVector3f& avLineStart, const cVector3f& avLineEnd,
                                          const cVector3f& avP0, const cVector3f& avP1, const cVector3f& avP2,
                                          float* apT, bool abCull) {
  const cVector3f vE1 = avP1 - avP0;
  const cVector3f vE2 = avP2 - avP0;
  const cVector3f vDir = avLineEnd - avLineStart;

  // Culling drops triangles whose E1 x E2 normal points against the segment. With corners (0,0,0),
  // (1,0,0) and (0,1,0) that normal is +z, so a segment running towards -z is dropped.
  if (abCull && Vector3Dot(vDir, Vector3Cross(vE1, vE2)) < 0) return false;

  const cVector3f vP = Vector3Cross(vDir, vE2);
  const float fDet = Vector3Dot(vE1, vP);
  // Near zero the segment runs along the triangle's plane, and dividing would blow up. The value
  // also scales with the segment length and the triangle size.
  if (std::fabs(fDet) < 1e-5f) return false;
  const float fInvDet = 1.0f / fDet;

  const cVector3f vS = avLineStart - avP0;
  // fU and fV are the weights of avP1 and avP2. For the triangle with corners (0,0,0), (1,0,0) and
  // (0,1,0) and a segment from (0.25, 0.25, -1) to (0.25, 0.25, 1), fDet is -2, both weights are
  // 0.25 and fT is 0.5.
  const float fU = Vector3Dot(vS, vP) * fInvDet;
  if (fU < 0 || fU > 1) return false;

  const cVector3f vQ = Vector3Cross(vS, vE1);
  const float fV = Vector3Dot(vDir, vQ) * fInvDet;
  if (fV < 0 || fU + fV > 1) return false;

  const float fT = Vector3Dot(vE2, vQ) * fInvDet;
  if (fT < 0 || fT > 1) return false;

  if (apT) *apT = fT;
  return true;
}

// a_mtxTransform takes the segment into the space of the vertices, while the position returned is
// in the segment's own space. The stride counts floats, not bytes, and alIndexNum counts from
// alFirstIndex. The outputs are untouched unless something is hit.
bool cMath::CheckLineTriMeshIntersection(const cVector3f& avLineStart, const cVector3f& avLineEnd,
                                         const cMatrixf& a_mtxTransform, const unsigned int* apIndexArray,
                                         int alIndexNum, const float* apVertexArray, int alVertexStride,
                                         cVector3f* apIntersectionPos, float* apT, int* apTriIndex, bool abCull,
                                         int alFirstIndex) {
  if (apIndexArray == nullptr || apVertexArray == nullptr || alIndexNum < 0 || alFirstIndex < 0 ||
      alVertexStride < 3) {
    Error("CheckLineTriMeshIntersection: missing arrays or bad counts (first %d, count %d, stride %d)!\n",
          alFirstIndex, alIndexNum, alVertexStride);
    return false;
  }

  // The transform is affine, so the segment parameter is the same in both spaces.
  const cVector3f vStart = MatrixMul(a_mtxTransform, avLineStart);
  const cVector3f vEnd = MatrixMul(a_mtxTransform, avLineEnd);

  auto corner = [&](unsigned int alIdx) {
    const float* pV = apVertexArray + static_cast<size_t>(alIdx) * static_cast<size_t>(alVertexStride);
    return cVector3f(pV[0], pV[1], pV[2]);
  };

  // Above any value a hit can give, so a mesh without a hit fails the range check after the loop.
  float fBestT = 99999.0f;
  int lBestIndex = -1;
  // Added in 64 bits, as the two ints together may pass the int range.
  const int64_t lEnd = int64_t(alFirstIndex) + alIndexNum;
  // Only whole triangles are read, so a count that is not a multiple of three stays inside the indices.
  for (int i = alFirstIndex; i + 2 < lEnd; i += 3) {
    float fT = 0;
    if (!CheckLineTriangleIntersection(vStart, vEnd, corner(apIndexArray[i]), corner(apIndexArray[i + 1]),
                                       corner(apIndexArray[i + 2]), &fT, abCull))
      continue;
    // Strictly less, so of two triangles hit at the same distance the earlier one is kept.
    if (fT < fBestT) {
      fBestT = fT;
      lBestIndex = i;
    }
  }

  if (fBestT < 0 || fBestT > 1) return false;

  if (apT) *apT = fBestT;
  if (apIntersectionPos) *apIntersectionPos = avLineStart + (avLineEnd - avLineStart) * fBestT;
  // This is the place of the triangle's first index in the index array, not a triangle number: the
  // second triangle from the start gives 3.
  if (apTriIndex) *apTriIndex = lBestIndex;
  return true;
}

}  // namespace vyke
