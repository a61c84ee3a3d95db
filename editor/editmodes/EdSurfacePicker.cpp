/*
 * Picks the nearest surface under the mouse and derives an orientation from it for placing
 * objects. Pick replaces the general per-object collection: it keeps one object, its hit point and
 * its triangle, and builds a basis from the triangle's normal. With averaging on, a second basis
 * smooths over nearby triangles. GetSurfaceMatrix turns the basis in use into a rotation, so it
 * reflects the last pick that hit something.
 */
#include "editor/editmodes/EdSurfacePicker.h"

#include <algorithm>
#include <cmath>

#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdViewport.h"
#include "engine/system/Math.h"

namespace vyke {

cEdSurfacePicker::cEdSurfacePicker(iEdScnWorld* apWorld) : cEdObjectPicker(apWorld) {
  // The filter and the ray are members, so they can be attached only here, after the base class
  // has been constructed.
  SetFilter(&mSurfaceFilter);
  SetPickMethod(&mRay);
}

cVector3f cEdSurfacePicker::TriangleNormal(const tEdTriangle& aTriangle) {
  // The order of the edges sets the side the normal points to: (0, 0, 0), (1, 0, 0), (0, 0, 1)
  // gives (0, 1, 0). The result is not of unit length.
  return cMath::Vector3Cross(aTriangle[2] - aTriangle[0], aTriangle[1] - aTriangle[0]);
}

std::array<cVector3f, 3> cEdSurfacePicker::MakeBasis(const cVector3f& avNormal, bool abStrict) {
  // A normal almost along X would make the cross product with X vanish, so such walls use (0, -1,
  // 0) as reference. A floor normal (0, 1, 0) keeps X.
  const float fAlongX = std::fabs(cMath::Vector3Dot(avNormal, cVector3f(1, 0, 0)));
  const bool bWall = abStrict ? fAlongX > 0.9999f : fAlongX >= 0.9999f;
  const cVector3f vReference = bWall ? cVector3f(0, -1, 0) : cVector3f(1, 0, 0);
  std::array<cVector3f, 3> vBasis;
  cMath::Vector3OrthonormalizeBasis(avNormal, vReference, cMath::Vector3Cross(vReference, avNormal), vBasis[0],
                                    vBasis[1], vBasis[2]);
  return vBasis;
}

bool cEdSurfacePicker::AverageNormal(const std::vector<tEdTriangle>& avTriangles, const cVector3f& avPoint,
                                     const cVector3f& avUp, cVector3f& avNormal) {
  const cVector3f vHalf(kAveragingSize / 2, kAveragingSize / 2, kAveragingSize / 2);
  const cVector3f vMin = avPoint - vHalf;
  const cVector3f vMax = avPoint + vHalf;
  cVector3f vSum(0, 0, 0);
  int lCount = 0;
  for (const tEdTriangle& triangle : avTriangles) {
    cVector3f vNormal = TriangleNormal(triangle);
    // Back faces of thin geometry do not bend the placement.
    if (cMath::Vector3Dot(vNormal, avUp) <= kFacingThreshold) continue;
    cVector3f vTriMin = triangle[0], vTriMax = triangle[0];
    for (const cVector3f& v : triangle) {
      vTriMin = cVector3f(std::min(vTriMin.x, v.x), std::min(vTriMin.y, v.y), std::min(vTriMin.z, v.z));
      vTriMax = cVector3f(std::max(vTriMax.x, v.x), std::max(vTriMax.y, v.y), std::max(vTriMax.z, v.z));
    }
    // Compares bounding boxes only, so a triangle can count although its surface passes beside the
    // cube around the point.
    if (vTriMax.x < vMin.x || vTriMin.x > vMax.x || vTriMax.y < vMin.y || vTriMin.y > vMax.y || vTriMax.z < vMin.z ||
        vTriMin.z > vMax.z) {
      continue;
    }
    // Unit length first, so that each triangle weighs the same whatever its area.
    if (vNormal.Length() > 1e-8f) vNormal = cMath::Vector3Normalize(vNormal);
    vSum = vSum + vNormal;
    ++lCount;
  }
  // avNormal stays unset here, and Pick keeps the basis of the hit triangle.
  if (lCount == 0) return false;
  avNormal = vSum / static_cast<float>(lCount);
  return true;
}

cMatrixf cEdSurfacePicker::GetSurfaceMatrix() const {
  const std::array<cVector3f, 3>& vBasis = mbAveraged ? mvAveragedBasis : mvHitBasis;
  // The vector taken from the normal goes in second place, and the translation is zero.
  return cMath::MatrixUnitVectors(vBasis[1], vBasis[0], vBasis[2], cVector3f(0, 0, 0));
}

void cEdSurfacePicker::Pick() {
  mpPickedObject = nullptr;
  mbTerrainHit = false;
  // Also the reach of the pick: hits this far from the ray start or farther are ignored.
  mfBestDistance = 9999;
  std::vector<iEdScnObject*> vNone;
  const std::vector<iEdScnObject*>* pObjects = mpCandidates;
  if (pObjects == nullptr) pObjects = mpViewport ? &mpViewport->GetPickCandidates() : &vNone;
  const cVector3f vStart = mpViewport ? mpViewport->GetMouseRayStart() : cVector3f(0, 0, 0);
  std::vector<tEdTriangle> vTriangles;
  for (iEdScnObject* pObject : *pObjects) {
    iEdScnObjType* pType = pObject ? pObject->GetScnType() : nullptr;
    if (pType == nullptr || !pType->IsVisible() || !mSurfaceFilter.GetTypeFilter(pType->GetMainType())) continue;
    cVector3f vHit;
    std::vector<cVector3f> vTriangle;
    float fDistance = 0;
    if (!pObject->CheckRayIntersect(mpViewport, &vHit, &vTriangle, &fDistance)) continue;
    // Gathered before the distance check, so triangles of objects behind the nearest one can join
    // the average too.
    if (vTriangle.size() >= 3) vTriangles.push_back({vTriangle[0], vTriangle[1], vTriangle[2]});
    const float fFromStart = (vHit - vStart).Length();
    if (fFromStart >= mfBestDistance) continue;
    mfBestDistance = fFromStart;
    mpPickedObject = pObject;
    mvHitPoint = vHit;
    if (vTriangle.size() >= 3) mHitTriangle = {vTriangle[0], vTriangle[1], vTriangle[2]};
  }
  // Without a hit the previous basis stays: nothing is placed from it.
  if (mpPickedObject == nullptr) return;
  mvHitNormal = cMath::Vector3Normalize(TriangleNormal(mHitTriangle));
  mvHitBasis = MakeBasis(mvHitNormal, false);
  // Set on each hit, so the averaged basis is never left over from an earlier surface when no
  // average is made.
  mvAveragedBasis = mvHitBasis;
  cVector3f vAverage;
  if (mbAveraged && AverageNormal(vTriangles, mvHitPoint, mvHitBasis[0], vAverage)) {
    mvAveragedBasis = MakeBasis(vAverage, true);
  }
}

}  // namespace vyke
