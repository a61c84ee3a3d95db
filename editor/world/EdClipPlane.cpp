#include "editor/world/EdClipPlane.h"

#include "editor/world/EdScnWorld.h"

namespace vyke {

void cEdClipPlane::MarkStale() {
  if (mpWorld) mpWorld->SetClipCullingStale();
}

void cEdClipPlane::SetNormal(int alAxis) {
  if (alAxis < 0 || alAxis > 2 || alAxis == mlNormal) return;
  mlNormal = alAxis;
  MarkStale();
}

void cEdClipPlane::SetHeight(float afX) {
  if (afX == mfHeight) return;
  mfHeight = afX;
  MarkStale();
}

void cEdClipPlane::SetCullingOnPositiveSide(bool abX) {
  if (abX == mbCullPositive) return;
  mbCullPositive = abX;
  MarkStale();
}

void cEdClipPlane::SetActive(bool abX) {
  if (abX == mbActive) return;
  mbActive = abX;
  MarkStale();
}

bool cEdClipPlane::PointIsOnCullingSide(const cVector3f& avPoint) const {
  float fD = avPoint[mlNormal] - mfHeight;
  return mbCullPositive ? fD > 0 : fD < 0;
}

}  // namespace vyke
