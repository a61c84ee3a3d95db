#include "engine/graphics/Renderable.h"

#include "engine/system/Frustum.h"

namespace vyke {

bool iRenderable::CollidesWithFrustum(cFrustum* apFrustum) {
  if (apFrustum == nullptr) return true;
  return apFrustum->CollideBoundingVolume(GetRenderBV()) != eCollision_Outside;
}

}  // namespace vyke
