/*
 * Gives drawable objects their default volume tests for culling and the setters whose changes
 * others must hear of. Each notifying setter stores the new state first, so a container that reads
 * the object back sees the current value.
 */
#include "engine/graphics/Renderable.h"

#include <cmath>

#include "engine/system/BoundingVolume.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

namespace vyke {

iRenderable::iRenderable() : mfLiquidAmount(-cMath::RandRectf(1.1f, 300.0f)) {}

bool iRenderable::CollidesWithBV(cBoundingVolume* apBV) {
  cBoundingVolume* pOwn = GetRenderBV();
  if (apBV == nullptr || pOwn == nullptr) return false;
  return cMath::CheckBVIntersection(*pOwn, *apBV);
}

bool iRenderable::CollidesWithFrustum(cFrustum* apFrustum) {
  // Without a frustum the object counts as hit, whereas a missing volume in CollidesWithBV counts
  // as a miss.
  if (apFrustum == nullptr) return true;
  return apFrustum->CollideBoundingVolume(GetRenderBV()) != eCollision_Outside;
}

void iRenderable::SetRenderFlagBit(int alFlagBit, bool abSet) {
  if (abSet)
    mlRenderFlags |= alFlagBit;
  else
    mlRenderFlags &= ~alFlagBit;
  if (mpContainerCallback) mpContainerCallback->OnRenderFlagsChange(this);
}

// Objects without data of their own share the engine's default block, an identity matrix.
void* iRenderable::GetRenderUserData() { return &gDefaultRenderUserData; }

void iRenderable::SetVisible(bool abVisible) {
  mbIsVisible = abVisible;
  OnSetVisible(abVisible);
  if (mpContainerCallback) mpContainerCallback->OnVisibleChange(this);
}

void iRenderable::SetCoverageAmount(float afX) {
  if (afX == mfCoverageAmount) return;
  mfCoverageAmount = afX;
  UpdateTransformForRender();
}

// The result is never above -1: 0 gives -1, and both 5 and -5 give -6, so it cannot be taken for a
// fixed amount.
void iRenderable::UseAutomaticLiquidAmount(float afTime) { mfLiquidAmount = -std::fabs(afTime) - 1.0f; }

}  // namespace vyke
