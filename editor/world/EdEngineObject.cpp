#include "editor/world/EdEngineObject.h"

#include "editor/world/EdViewport.h"
#include "engine/scene/Camera.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

namespace vyke {

bool iEngineObject::CheckRayIntersect(cEdViewport* apViewport, cVector3f* apPos, std::vector<cVector3f>* apTriangle,
                                      float* apDistance) {
  (void)apTriangle;
  if (apViewport == nullptr) return false;
  cBoundingVolume* pVolume = GetPickingVolume(apViewport);
  if (pVolume == nullptr) return false;
  const cVector3f& vStart = apViewport->GetMouseRayStart();
  const cVector3f& vEnd = apViewport->GetMouseRayEnd();
  cBoundingVolume rayBV;
  rayBV.SetLocalMinMax(cMath::Vector3Min(vStart, vEnd), cMath::Vector3Max(vStart, vEnd));
  if (!cMath::CheckBVIntersection(rayBV, *pVolume)) return false;
  return cMath::CheckAABBLineIntersection(pVolume->GetMin(), pVolume->GetMax(), vStart, vEnd, apPos, apDistance);
}

bool iEngineObject::CheckBoxIntersect(cEdViewport* apViewport, const cRect2l& aRect) {
  cBoundingVolume* pVolume = GetPickingVolume(apViewport);
  if (pVolume == nullptr || apViewport == nullptr || apViewport->GetCamera() == nullptr) return false;
  cFrustum* pFrustum = apViewport->GetCamera()->GetFrustum();
  cRect2l rect;
  // Nothing in front of the camera comes back as the whole screen; it is not under any rectangle.
  // A tangent of 0 takes the frustum's own field of view.
  if (pFrustum == nullptr || !cMath::GetClipRectFromBV(rect, *pVolume, *pFrustum, apViewport->GetSize(), 0))
    return false;
  return cMath::CheckRectIntersection(rect, aRect);
}

}  // namespace vyke
