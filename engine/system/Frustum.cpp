/*
 * Builds a view frustum from projection and view matrices and answers culling and overlap
 * questions about it. Both setup methods store their projection values and then call SetupCommon,
 * which derives the planes, corners, bounding sphere, near-plane circle and bounding box. Plane
 * normals point inwards, so a negative distance means outside. The queries read this derived
 * state, so a setup call has to come first, and several of them try cheap sphere or box tests
 * before testing corners against planes. SetBoundingVolume can replace the box and tighten the
 * sphere until the next setup.
 */
#include "engine/system/Frustum.h"

#include <algorithm>
#include <cmath>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// Near corners are 0 to 3, far corners 4 to 7, each set as top-right, bottom-right, bottom-left, top-left.
const eFrustumPlane kCornerSidePlanes[4][2] = {{eFrustumPlane_Right, eFrustumPlane_Top},
                                               {eFrustumPlane_Right, eFrustumPlane_Bottom},
                                               {eFrustumPlane_Left, eFrustumPlane_Bottom},
                                               {eFrustumPlane_Left, eFrustumPlane_Top}};

// A point is inside when -w <= x <= w in clip space, that is w + x >= 0 and w - x >= 0; row 3 plus
// or minus another row holds the coefficients of such a test. With row 3 = (0, 0, 0, 1) and row 0
// = (0.1, 0, 0, 0), sign 1 gives 0.1x + 1 >= 0, so x >= -10, and sign -1 gives x <= 10. The result
// is not normalized yet.
cPlanef PlaneFromRows(const cMatrixf& a_mtx, int alRow, float afSign) {
  const float* pR3 = a_mtx.m[3];
  const float* pR = a_mtx.m[alRow];
  return cPlanef(pR3[0] + afSign * pR[0], pR3[1] + afSign * pR[1], pR3[2] + afSign * pR[2],
                 pR3[3] + afSign * pR[3]);
}

}  // namespace

void cFrustum::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  const tString sClass = GetScriptableClassName();
  alstMemberVars.emplace_back(sClass, "mProjectionType", alLevel, MemberOffset(mProjectionType),
                              sizeof(mProjectionType), eSavedVarType_Memory);
  alstMemberVars.emplace_back(sClass, "mfFOV", alLevel, MemberOffset(mfFOV), sizeof(mfFOV), eSavedVarType_Float);
  alstMemberVars.emplace_back(sClass, "mfAspect", alLevel, MemberOffset(mfAspect), sizeof(mfAspect),
                              eSavedVarType_Float);
  alstMemberVars.emplace_back(sClass, "mbObliqueNearPlane", alLevel, MemberOffset(mbObliqueNearPlane),
                              sizeof(mbObliqueNearPlane), eSavedVarType_Bool);
  alstMemberVars.emplace_back(sClass, "mvViewSize", alLevel, MemberOffset(mvViewSize), sizeof(mvViewSize),
                              eSavedVarType_Vector2f);
}

void cFrustum::CopyScriptableVarsTo(iScriptableBaseClass* apOther, const tMemberVarInfoList& alstMemberVars,
                                    int alLevel) {
  (void)alstMemberVars;
  (void)alLevel;
  cFrustum* pOther = dynamic_cast<cFrustum*>(apOther);
  if (pOther == nullptr) {
    Error("cFrustum::CopyScriptableVarsTo: the destination is not a frustum!\n");
    return;
  }
  // The derived state is rebuilt in the destination instead of copied. SetupCommon reads the
  // projection type, field of view, aspect and view size from the destination itself, so those
  // count as they stand there. Without a far-plane matrix, the far plane comes from the
  // projection.
  pOther->SetupCommon(m_mtxProj, m_mtxView, mfFarPlane, mfNearPlane, mvOrigin, mbInfFarPlane, nullptr);
}

void cFrustum::SetupPerspectiveProj(const cMatrixf& a_mtxProj, const cMatrixf& a_mtxView, float afFarPlane,
                                    float afNearPlane, float afFOV, float afAspect, const cVector3f& avOrigin,
                                    bool abInfFarPlane, const cMatrixf* apFarPlaneMtx, bool abObliqueNearPlane) {
  // These four fields are set before SetupCommon because it reads them: the type, field of view
  // and aspect shape the bounding sphere, and the oblique flag decides whether the corners are
  // corrected.
  mbObliqueNearPlane = abObliqueNearPlane;
  mProjectionType = eProjectionType_Perspective;
  mfFOV = afFOV;
  mfAspect = afAspect;
  SetupCommon(a_mtxProj, a_mtxView, afFarPlane, afNearPlane, avOrigin, abInfFarPlane, apFarPlaneMtx);
}

void cFrustum::SetupOrthoProj(const cMatrixf& a_mtxProj, const cMatrixf& a_mtxView, float afFarPlane,
                              float afNearPlane, const cVector2f& avViewSize, const cVector3f& avOrigin,
                              bool abInfFarPlane) {
  mProjectionType = eProjectionType_Orthographic;
  mvViewSize = avViewSize;
  SetupCommon(a_mtxProj, a_mtxView, afFarPlane, afNearPlane, avOrigin, abInfFarPlane, nullptr);
}

void cFrustum::SetupCommon(const cMatrixf& a_mtxProj, const cMatrixf& a_mtxView, float afFarPlane,
                           float afNearPlane, const cVector3f& avOrigin, bool abInfFarPlane,
                           const cMatrixf* apFarPlaneMtx) {
  m_mtxViewProj = cMath::MatrixMul(a_mtxProj, a_mtxView);
  m_mtxView = a_mtxView;
  m_mtxProj = a_mtxProj;
  mfFarPlane = afFarPlane;
  mfNearPlane = afNearPlane;
  mvOrigin = avOrigin;
  mbInfFarPlane = abInfFarPlane;

  // A volume around the eye, sized by twice the near distance: a near plane at 0.1 gives 0.2 on
  // each axis.
  mOriginBV.SetSize(cVector3f(2 * afNearPlane));
  mOriginBV.SetPosition(avOrigin);

  // The order matters: corners are intersections of the planes, the oblique step moves those
  // corners, and the circle and the box are measured from the corners in their final place.
  UpdatePlanes(apFarPlaneMtx);
  UpdateBoundingSphere();
  UpdateCorners();
  if (mbObliqueNearPlane) UpdateObliqueCorners();
  UpdateNearPlaneCircle();
  UpdateBoundingVolume();
}

void cFrustum::UpdatePlanes(const cMatrixf* apFarPlaneMtx) {
  mPlane[eFrustumPlane_Left] = PlaneFromRows(m_mtxViewProj, 0, 1);
  mPlane[eFrustumPlane_Right] = PlaneFromRows(m_mtxViewProj, 0, -1);
  mPlane[eFrustumPlane_Bottom] = PlaneFromRows(m_mtxViewProj, 1, 1);
  mPlane[eFrustumPlane_Top] = PlaneFromRows(m_mtxViewProj, 1, -1);
  mPlane[eFrustumPlane_Near] = PlaneFromRows(m_mtxViewProj, 2, 1);
  // Near is row 3 plus row 2 and far is row 3 minus row 2, so a projection whose row 2 was changed
  // to tilt the near plane tilts the far plane as well. The separate matrix supplies a far plane
  // free of that; only its rows 2 and 3 matter here.
  if (apFarPlaneMtx) {
    mPlane[eFrustumPlane_Far] = PlaneFromRows(cMath::MatrixMul(*apFarPlaneMtx, m_mtxView), 2, -1);
  } else {
    mPlane[eFrustumPlane_Far] = PlaneFromRows(m_mtxViewProj, 2, -1);
  }
  // Distances to these planes are compared with radii, so the normals need unit length. A plane
  // 0.1x + 1 would report 1 for the origin; normalized to x + 10 it reports the true distance of
  // 10.
  for (cPlanef& plane : mPlane) plane.Normalize();
}

void cFrustum::UpdateBoundingSphere() {
  if (mProjectionType == eProjectionType_Perspective) {
    cMath::GetFrustumBoundingSphere(mfNearPlane, mfFarPlane, mfFOV, mfAspect, GetForward(), mvOrigin,
                                    mvBoundingSphereCenter, mfBoundingSphereRadius);
    return;
  }
  // The orthographic volume is a box, so its sphere sits at the middle with half the box diagonal
  // as radius. A view size of 6 by 8 with near 1 and far 25 has a half depth of 12, a centre 13
  // from the origin and a radius of sqrt(9 + 16 + 144) = 13.
  const float fHalfDepth = (mfFarPlane - mfNearPlane) * 0.5f;
  // The subtraction shows that GetForward points against the viewing direction; adding instead
  // would put the sphere behind the eye.
  mvBoundingSphereCenter = mvOrigin - GetForward() * (fHalfDepth + mfNearPlane);
  mfBoundingSphereRadius = std::sqrt(mvViewSize.x * mvViewSize.x * 0.25f + mvViewSize.y * mvViewSize.y * 0.25f +
                                     fHalfDepth * fHalfDepth);
}

void cFrustum::UpdateCorners() {
  // Three planes fix each corner. For i = 1, near, right and bottom give point 1, and far, right
  // and bottom give point 5.
  for (int i = 0; i < 4; ++i) {
    const cPlanef& side1 = mPlane[kCornerSidePlanes[i][0]];
    const cPlanef& side2 = mPlane[kCornerSidePlanes[i][1]];
    // A nearly parallel pair keeps the corner it had.
    cMath::PlaneIntersectionPoint(mPlane[eFrustumPlane_Near], side1, side2, &mvPoints[i]);
    cMath::PlaneIntersectionPoint(mPlane[eFrustumPlane_Far], side1, side2, &mvPoints[i + 4]);
  }
}

void cFrustum::UpdateObliqueCorners() {
  const cPlanef& nearPlane = mPlane[eFrustumPlane_Near];
  const cPlanef& farPlane = mPlane[eFrustumPlane_Far];
  // The cross product of the two normals runs along the line where the near and far planes meet.
  const cVector3f vEdgeDir = cMath::Vector3Cross(farPlane.GetNormal(), nearPlane.GetNormal());
  // The far normal points back towards the eye, so its negative makes a plane through the eye with
  // everything ahead of it on the positive side.
  const cPlanef backPlane(farPlane.GetNormal() * -1.0f, mvOrigin);

  // A tilted near plane can cross the far plane or pass behind the eye; pull such corners onto
  // the line where near and far planes meet.
  auto moveToNearFarEdge = [&](cVector3f& avCorner, const cVector3f& avThrough) {
    // This plane is perpendicular to the shared line and passes through the given point, so the
    // three planes meet at the point of the line nearest to it. It is built before the corner is
    // written, which lets callers pass the same vector for both arguments.
    const cPlanef edgePlane(vEdgeDir, avThrough);
    cMath::PlaneIntersectionPoint(farPlane, nearPlane, edgePlane, &avCorner);
  };

  for (int i = 0; i < 4; ++i) {
    cVector3f& vCorner = mvPoints[i];
    // A near corner stays when it is ahead of the eye and on the inner side of the far plane.
    if (cMath::PlaneToPointDist(backPlane, vCorner) >= 0 && cMath::PlaneToPointDist(farPlane, vCorner) >= 0)
      continue;
    // A misplaced near corner is no use as a starting point, so the far corner on the same two
    // side planes is taken and then moved to the shared line.
    cMath::PlaneIntersectionPoint(farPlane, mPlane[kCornerSidePlanes[i][0]], mPlane[kCornerSidePlanes[i][1]],
                                  &vCorner);
    moveToNearFarEdge(vCorner, vCorner);
  }
  for (int i = 4; i < 8; ++i) {
    cVector3f& vCorner = mvPoints[i];
    // A far corner behind the tilted near plane lies in the part that is cut away, so it moves to
    // the shared line too.
    if (cMath::PlaneToPointDist(nearPlane, vCorner) >= 0) continue;
    moveToNearFarEdge(vCorner, vCorner);
  }
}

void cFrustum::UpdateNearPlaneCircle() {
  mvNearPlaneCircleCenter = (mvPoints[0] + mvPoints[1] + mvPoints[2] + mvPoints[3]) * 0.25f;
  mfNearPlaneCircleRadius = 0;
  for (int i = 0; i < 4; ++i) {
    // The largest corner distance makes the circle cover the whole near face, even when a tilted
    // plane leaves its corners at unequal distances from their average.
    mfNearPlaneCircleRadius = std::max(mfNearPlaneCircleRadius, (mvPoints[i] - mvNearPlaneCircleCenter).Length());
  }
}

void cFrustum::UpdateBoundingVolume() {
  cVector3f vMin = mvPoints[0];
  cVector3f vMax = mvPoints[0];
  for (int i = 1; i < 8; ++i) cMath::ExpandAABBByPoint(vMin, vMax, mvPoints[i]);
  // The corners are in world space already; a volume handed to SetBoundingVolume brought its own
  // transform along, which must not move or turn the box made from them.
  mBoundingVolume.SetTransform(cMatrixf_Identity, false);
  mBoundingVolume.SetLocalMinMax(vMin, vMax);
}

// Replaces the box used by the point, line and frustum tests. The sphere is replaced only by one
// of equal or smaller radius, so a loose volume does not weaken the sphere tests. Null changes
// nothing, and the next setup overwrites both.
void cFrustum::SetBoundingVolume(const cBoundingVolume* apBV) {
  if (apBV == nullptr) return;
  mBoundingVolume = *apBV;
  if (mBoundingVolume.GetRadius() <= mfBoundingSphereRadius) {
    mfBoundingSphereRadius = mBoundingVolume.GetRadius();
    mvBoundingSphereCenter = mBoundingVolume.GetWorldCenter();
  }
}

cFrustum::cFrustum() {
  mOriginBV.SetReferenceOwner(this);
  mBoundingVolume.SetReferenceOwner(this);
}

// Made as a fresh frustum, so its volumes point at it, then given the other's values.
cFrustum::cFrustum(const cFrustum& aOther) : cFrustum() { *this = aOther; }

const cPlanef& cFrustum::GetPlane(eFrustumPlane aType) const {
  if (aType < 0 || aType >= eFrustumPlane_LastEnum) {
    Error("cFrustum::GetPlane: no plane %d!\n", static_cast<int>(aType));
    // Static, so the returned reference stays valid after the call.
    static const cPlanef kNoPlane;
    return kNoPlane;
  }
  return mPlane[aType];
}

const cVector3f& cFrustum::GetVertex(int alIdx) const {
  if (alIdx < 0 || alIdx >= 8) {
    Error("cFrustum::GetVertex: no corner %d!\n", alIdx);
    static const cVector3f kNoCorner;
    return kNoCorner;
  }
  return mvPoints[alIdx];
}

// The bounding volume turns away distant points before the planes are tried. A point exactly on a
// plane has distance 0 and counts as inside.
bool cFrustum::CollidePoint(const cVector3f& avPoint) const {
  if (!cMath::CheckPointInBVIntersection(avPoint, mBoundingVolume)) return false;
  for (int i = 0; i < GetPlaneNum(); ++i) {
    if (cMath::PlaneToPointDist(mPlane[i], avPoint) < 0) return false;
  }
  return true;
}

// Answers Intersect at the first plane the sphere crosses, without trying the rest, so callers
// that need a sharper answer go on with corner tests. With radius 2, a distance of -3 is Outside,
// -1 or 1 is Intersect, and 5 moves on to the next plane. A smaller alMaxPlanes limits the test to
// the first planes of the array.
eCollision cFrustum::CollideSphere(const cVector3f& avCenter, float afRadius, int alMaxPlanes) const {
  const int lPlanes = std::min(alMaxPlanes, GetPlaneNum());
  for (int i = 0; i < lPlanes; ++i) {
    const float fDist = cMath::PlaneToPointDist(mPlane[i], avCenter);
    if (fDist < -afRadius) return eCollision_Outside;
    if (std::fabs(fDist) < afRadius) return eCollision_Intersect;
  }
  return eCollision_Inside;
}

eCollision cFrustum::CollideCornersWithPlanes(const cPlanef* apPlanes, int alPlaneNum) const {
  return cMath::CollidePointsAgainstPlanes(mvPoints, 8, apPlanes, alPlaneNum, 0);
}

eCollision cFrustum::CollideAABB(const cVector3f& avMin, const cVector3f& avMax, int alMaxPlanes) const {
  (void)alMaxPlanes;
  cVector3f vCorners[8];
  for (int i = 0; i < 8; ++i) {
    // The three bits of i choose min or max per axis, which yields each corner once: 0 is the
    // maximum corner, and 5 (binary 101) takes min x, max y and min z.
    vCorners[i] = cVector3f((i & 4) ? avMin.x : avMax.x, (i & 2) ? avMin.y : avMax.y, (i & 1) ? avMin.z : avMax.z);
  }
  const eCollision boxInFrustum = cMath::CollidePointsAgainstPlanes(vCorners, 8, mPlane, GetPlaneNum(), 0);
  if (boxInFrustum != eCollision_Intersect) return boxInFrustum;

  // A large box beside the frustum can straddle its planes without touching it. Swapping roles and
  // testing the frustum's corners against the box can still rule that out.
  if (cMath::CollidePointsWithAABB(mvPoints, 8, avMin, avMax) == eCollision_Outside) return eCollision_Outside;
  return eCollision_Intersect;
}

eCollision cFrustum::CollideBoundingVolume(const cBoundingVolume* apBV) const {
  if (apBV == nullptr) {
    Error("cFrustum::CollideBoundingVolume: no volume given!\n");
    return eCollision_Outside;
  }
  const cVector3f vCenter = apBV->GetWorldCenter();
  const float fRadius = apBV->GetRadius();
  // Two spheres are apart when their centres are farther apart than the sum of the radii;
  // comparing squares avoids a root. Radii 2 and 3 reach 5, so a squared distance above 25 is
  // Outside.
  const float fReach = fRadius + mfBoundingSphereRadius;
  if ((mvBoundingSphereCenter - vCenter).SqrLength() > fReach * fReach) return eCollision_Outside;

  const eCollision sphere = CollideSphere(vCenter, fRadius, 6);
  // Inside or Outside for the enclosing sphere holds for the volume in it, so only a crossing
  // sphere needs the costlier box test.
  if (sphere != eCollision_Intersect) return sphere;

  return CollideAABB(apBV->GetMin(), apBV->GetMax(), 6);
}

// The steps of CollideBoundingVolume for a cell whose corners and planes the caller has ready.
// apCorners must hold eight points and apPlanes six planes with normals pointing into the cell,
// since the last test reads them as this frustum's own are read.
eCollision cFrustum::CollideBoxCell(const cVector3f& avCenter, float afRadius, const cVector3f* apCorners,
                                    const cPlanef* apPlanes) const {
  const float fReach = afRadius + mfBoundingSphereRadius;
  if ((mvBoundingSphereCenter - avCenter).SqrLength() > fReach * fReach) return eCollision_Outside;

  const eCollision sphere = CollideSphere(avCenter, afRadius, 6);
  if (sphere != eCollision_Intersect) return sphere;

  const eCollision cellInFrustum = cMath::CollidePointsAgainstPlanes(apCorners, 8, mPlane, GetPlaneNum(), 0);
  if (cellInFrustum != eCollision_Intersect) return cellInFrustum;

  if (CollideCornersWithPlanes(apPlanes, 6) == eCollision_Outside) return eCollision_Outside;
  return eCollision_Intersect;
}

// The answer describes the other frustum as seen from this one: Inside means that the other lies
// within this. The corners are tested both ways, because either frustum's planes may be the ones
// that separate them.
eCollision cFrustum::CollideFrustum(const cFrustum* apFrustum) const {
  if (apFrustum == nullptr) {
    Error("cFrustum::CollideFrustum: no frustum given!\n");
    return eCollision_Outside;
  }
  if (!cMath::CheckBVIntersection(mBoundingVolume, apFrustum->mBoundingVolume)) return eCollision_Outside;

  const eCollision otherInThis = cMath::CollidePointsAgainstPlanes(apFrustum->mvPoints, 8, mPlane, GetPlaneNum(), 0);
  if (otherInThis != eCollision_Intersect) return otherInThis;

  if (CollideCornersWithPlanes(apFrustum->mPlane, apFrustum->GetPlaneNum()) == eCollision_Outside)
    return eCollision_Outside;
  return eCollision_Intersect;
}

// Compares bounding spheres only, so it is a coarse test: it does not report Inside, and Intersect
// can be returned for a sphere that misses the planes' volume.
eCollision cFrustum::CollideFustrumSphere(const cVector3f& avCenter, float afRadius) const {
  const float fReach = afRadius + mfBoundingSphereRadius;
  if ((mvBoundingSphereCenter - avCenter).SqrLength() > fReach * fReach) return eCollision_Outside;
  return eCollision_Intersect;
}

// The first four points are the near corners, so only the near face is tested. Every answer except
// Outside counts as true.
bool cFrustum::CheckNearCornersInPlanes(const cPlanef* apPlanes, int alPlaneNum, float afOffset) const {
  return cMath::CollidePointsAgainstPlanes(mvPoints, 4, apPlanes, alPlaneNum, afOffset) != eCollision_Outside;
}

bool cFrustum::CheckNearPlaneCircleInPlanes(const cPlanef* apPlanes, int alPlaneNum) const {
  return cMath::CheckSphereInPlanes(mvNearPlaneCircleCenter, mfNearPlaneCircleRadius, apPlanes, alPlaneNum);
}

// Tests the sphere against the near face rather than its endless plane. It goes from the plane to
// the corners and then to a search for a separating plane; true at the end means that none of the
// four tried separates them.
bool cFrustum::CheckSphereNearPlaneIntersection(const cVector3f& avCenter, float afRadius) const {
  if (cMath::CheckPlaneSphereCollision(mPlane[eFrustumPlane_Near], avCenter, afRadius) != eCollision_Intersect)
    return false;

  const float fSqrRadius = afRadius * afRadius;
  for (int i = 0; i < 4; ++i) {
    if ((mvPoints[i] - avCenter).SqrLength() <= fSqrRadius) return true;
  }

  // A plane touching the sphere on the side of a corner separates them when the whole near
  // rectangle lies beyond it.
  for (int i = 0; i < 4; ++i) {
    // The vector cannot be zero here, because a corner at the centre has already returned true
    // above.
    cVector3f vToCorner = mvPoints[i] - avCenter;
    vToCorner.Normalize();
    // The normal points back to the sphere's centre, so the sphere is on the positive side and a
    // negative distance means beyond the tangent plane.
    const cPlanef tangentPlane(vToCorner * -1.0f, avCenter + vToCorner * afRadius);
    int lBehind = 0;
    for (int j = 0; j < 4; ++j) {
      if (cMath::PlaneToPointDist(tangentPlane, mvPoints[j]) < 0) ++lBehind;
    }
    if (lBehind == 4) return false;
  }
  return true;
}

// The box must cross the near plane first; then one near corner inside it is proof enough. The
// last test covers a box that cuts the near face without holding a corner, and rejects the face
// when it lies outside the box.
bool cFrustum::CheckAABBNearPlaneIntersection(const cVector3f& avMin, const cVector3f& avMax) const {
  if (cMath::CheckPlaneAABBCollision(mPlane[eFrustumPlane_Near], avMin, avMax) != eCollision_Intersect) return false;
  for (int i = 0; i < 4; ++i) {
    if (cMath::CheckPointInAABBIntersection(mvPoints[i], avMin, avMax)) return true;
  }
  return cMath::CollidePointsWithAABB(mvPoints, 4, avMin, avMax) != eCollision_Outside;
}

bool cFrustum::CheckBVNearPlaneIntersection(const cBoundingVolume& aBV) const {
  if (cMath::CheckPlaneBVCollision(mPlane[eFrustumPlane_Near], aBV) != eCollision_Intersect) return false;
  for (int i = 0; i < 4; ++i) {
    if (cMath::CheckPointInBVIntersection(mvPoints[i], aBV)) return true;
  }
  // The volume is already known to cross the near plane, so a sphere clear of the first four
  // planes settles the matter without the box test.
  if (CollideSphere(aBV.GetWorldCenter(), aBV.GetRadius(), 4) == eCollision_Inside) return true;
  return cMath::CollidePointsWithAABB(mvPoints, 4, aBV.GetMin(), aBV.GetMax()) != eCollision_Outside;
}

bool cFrustum::CheckFrustumNearPlaneIntersection(const cFrustum& aFrustum) const {
  const cPlanef& nearPlane = mPlane[eFrustumPlane_Near];
  if (cMath::CheckPlaneSphereCollision(nearPlane, aFrustum.mvBoundingSphereCenter,
                                       aFrustum.mfBoundingSphereRadius) != eCollision_Intersect)
    return false;

  // The sphere can reach across the near plane while the frustum in it does not, so at least one
  // real corner has to be in front.
  bool bAnyInFront = false;
  for (const cVector3f& vCorner : aFrustum.mvPoints) {
    if (cMath::PlaneToPointDist(nearPlane, vCorner) > 0) {
      bAnyInFront = true;
      break;
    }
  }
  if (!bAnyInFront) return false;

  return CheckNearCornersInPlanes(aFrustum.mPlane, aFrustum.GetPlaneNum(), 0);
}

// Treats the other frustum as a pyramid from its eye to its far corners, so the space between its
// eye and its near plane counts too.
bool cFrustum::CheckPyramidNearPlaneIntersection(const cFrustum& aFrustum) const {
  const cPlanef& nearPlane = mPlane[eFrustumPlane_Near];
  // The sphere encloses the part beyond the near plane; adding the near distance stretches it to
  // reach the eye.
  if (cMath::CheckPlaneSphereCollision(nearPlane, aFrustum.mvBoundingSphereCenter,
                                       aFrustum.mfBoundingSphereRadius + aFrustum.mfNearPlane) !=
      eCollision_Intersect)
    return false;

  // The eye and far corners 4 to 7 are the pyramid's five points; the loop ends at the first one
  // in front.
  bool bAnyInFront = cMath::PlaneToPointDist(nearPlane, aFrustum.mvOrigin) > 0;
  for (int i = 4; i < 8 && !bAnyInFront; ++i) {
    bAnyInFront = cMath::PlaneToPointDist(nearPlane, aFrustum.mvPoints[i]) > 0;
  }
  if (!bAnyInFront) return false;

  // The first four planes and the far plane are passed in two calls, and the near corners must not
  // be Outside in either.
  if (!CheckNearCornersInPlanes(aFrustum.mPlane, 4, 0)) return false;
  return CheckNearCornersInPlanes(&aFrustum.mPlane[eFrustumPlane_Far], 1, 0);
}

// Finds the crossing nearest to the start by trying each plane and keeping the lowest fraction
// along the line. avIntersection is written only when a crossing is accepted, so on false it keeps
// its old value.
bool cFrustum::CheckLineIntersection(const cVector3f& avStart, const cVector3f& avEnd,
                                     cVector3f& avIntersection) const {
  // -1 means nothing found yet. If crossings at 0.7 and then 0.3 both pass, the second replaces
  // the first; in the other order the 0.7 one is skipped before the costlier checks.
  float fBestT = -1;
  for (int i = 0; i < GetPlaneNum(); ++i) {
    float fT = 0;
    cVector3f vPos;
    if (!cMath::CheckPlaneLineIntersection(mPlane[i], avStart, avEnd, &vPos, &fT)) continue;
    if (fBestT >= 0 && fT >= fBestT) continue;

    // Nudged inward so that the crossing point does not fail its own plane by rounding.
    const cVector3f vInside = vPos + mPlane[i].GetNormal() * 0.001f;
    if (!cMath::CheckPointInBVIntersection(vInside, mBoundingVolume)) continue;
    bool bInAll = true;
    for (int j = 0; j < GetPlaneNum() && bInAll; ++j) {
      bInAll = cMath::PlaneToPointDist(mPlane[j], vInside) >= 0;
    }
    if (!bInAll) continue;

    fBestT = fT;
    // The exact crossing is returned; the nudged point serves only the checks.
    avIntersection = vPos;
  }
  return fBestT >= 0;
}

// Collects the outline of the frustum as seen along avDir, as pairs of points with one pair per
// edge. Pairs are appended and the vector is not cleared, so a caller can gather several outlines
// or must empty it first.
void cFrustum::GetSilhouetteEdges(const cVector3f& avDir, tVector3fVec& avOutPoints) const {
  struct Edge {
    eFrustumPlane mA, mB;
    int mlCorner1, mlCorner2;
  };
  // Each row holds the two planes that share an edge and the edge's end corners, numbered as in
  // UpdateCorners: right and top share the edge from near corner 0 to far corner 4. Renumbering
  // the corners would break this table.
  static const Edge kEdges[12] = {
      {eFrustumPlane_Near, eFrustumPlane_Top, 0, 3},    {eFrustumPlane_Near, eFrustumPlane_Bottom, 1, 2},
      {eFrustumPlane_Near, eFrustumPlane_Right, 0, 1},  {eFrustumPlane_Near, eFrustumPlane_Left, 2, 3},
      {eFrustumPlane_Far, eFrustumPlane_Top, 4, 7},     {eFrustumPlane_Far, eFrustumPlane_Bottom, 5, 6},
      {eFrustumPlane_Far, eFrustumPlane_Right, 4, 5},   {eFrustumPlane_Far, eFrustumPlane_Left, 6, 7},
      {eFrustumPlane_Right, eFrustumPlane_Top, 0, 4},   {eFrustumPlane_Right, eFrustumPlane_Bottom, 1, 5},
      {eFrustumPlane_Left, eFrustumPlane_Top, 3, 7},    {eFrustumPlane_Left, eFrustumPlane_Bottom, 6, 2},
  };
  for (const Edge& edge : kEdges) {
    const cVector3f vNormalA = mPlane[edge.mA].GetNormal();
    const cVector3f vNormalB = mPlane[edge.mB].GetNormal();
    // One face turned towards the direction and one away: the edge is on the outline.
    if (cMath::Vector3Dot(avDir, vNormalA) * cMath::Vector3Dot(avDir, vNormalB) >= 0) continue;

    const cVector3f& vCorner1 = mvPoints[edge.mlCorner1];
    const cVector3f& vCorner2 = mvPoints[edge.mlCorner2];
    // Swapping the two corners flips this vector, so the sign test below gives the same order
    // however the table lists an edge, as with 6 before 2 in the last row. The pairs thus run in a
    // consistent direction around the outline.
    const cVector3f vWinding = cMath::Vector3Cross(vCorner2 - vCorner1, avDir);
    if (cMath::Vector3Dot(vWinding, vNormalA + vNormalB) > 0) {
      avOutPoints.push_back(vCorner1);
      avOutPoints.push_back(vCorner2);
    } else {
      avOutPoints.push_back(vCorner2);
      avOutPoints.push_back(vCorner1);
    }
  }
}

}  // namespace vyke
