// What the material types and the reflection choice ask about a world reflection: the fade of
// the current reflecting object and whether an object lies within its material's fade end.

#include "engine/graphics/Material.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/Renderer.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

namespace vyke {

float iRenderer::GetReflectionFade(iRenderable* apObject) const {
  if (mpCurrentSettings == nullptr || apObject == nullptr) return 0;
  return mpCurrentSettings->mpReflectionObject == apObject ? mpCurrentSettings->mfReflectionWeight : 0;
}

bool iRenderer::IsInReflectionFadeRange(iRenderable* apObject, cFrustum* apFrustum) {
  cMaterial* pMaterial = apObject ? apObject->GetMaterial() : nullptr;
  const float e = pMaterial ? pMaterial->mfReflectionFadeEnd : 0;
  if (e <= 0 || apFrustum == nullptr) return true;
  // The plane e units in front of the camera, facing back towards it: only a box wholly beyond
  // it is out of range.
  const cVector3f z = apFrustum->GetForward();
  const cVector3f vPoint = apFrustum->GetOrigin() - z * e;
  const cPlanef plane(z, vPoint);
  cBoundingVolume* pBV = apObject->GetRenderBV();
  const cVector3f vMin = pBV->GetMin(), vMax = pBV->GetMax();
  for (int i = 0; i < 8; ++i) {
    const cVector3f vCorner((i & 4) ? vMax.x : vMin.x, (i & 2) ? vMax.y : vMin.y, (i & 1) ? vMax.z : vMin.z);
    if (cMath::PlaneToPointDist(plane, vCorner) >= 0) return true;
  }
  return false;
}

}  // namespace vyke
