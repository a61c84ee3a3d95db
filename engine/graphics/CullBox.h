#pragma once

// cCullBox: one cell that the renderable-container manager walks when it collects visible
// objects; the frustum tests its sphere, corners, inward planes and extra clip planes.

#include "engine/system/MathTypes.h"

namespace vyke {

class cCullBox {
 public:
  static constexpr int kMaxClipPlanes = 5;

  float mfRadius = 0;
  cVector3f mvCenter;
  cVector3f mvCorners[8];
  // Normalised, positive side inside the box.
  cPlanef mvPlanes[6];
  cPlanef mvClipPlanes[kMaxClipPlanes];
  int mlClipPlaneNum = 0;
};

}  // namespace vyke
