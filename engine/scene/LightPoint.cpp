/*
 * Keeps a point light's volume a cube twice its radius wide, so radius 5 gives 10, centred on the
 * light before the mask clips it.
 */
#include "engine/scene/LightPoint.h"

#include "engine/system/BoundingVolume.h"

namespace vyke {

cLightPoint::cLightPoint(const tString& asName, cResources* apResources)
    : iLight(asName, apResources, eLightType_Point) {
  UpdateBoundingVolumeTransform();
}

void cLightPoint::UpdateBoundingVolume() {
  const float fSize = 2 * mfRadius;
  mpBoundingVolume->SetSize(cVector3f(fSize, fSize, fSize), false);
  mpBoundingVolume->SetPosition(GetWorldPosition());
  ClipBoundingVolumeToMask();
}

}  // namespace vyke
