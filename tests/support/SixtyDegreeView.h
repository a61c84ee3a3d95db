#pragma once

// The view most renderer tests draw through: 60 degrees across, from 0.1 to 100 in front of an
// eye at the origin.

#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "engine/system/MathTypes.h"

namespace vyke::test {

inline void SetUpSixtyDegreeView(cFrustum& aFrustum, float afAspect = 1,
                                 const cMatrixf& a_mtxView = cMatrixf_Identity) {
  const float fFov = cMath::ToRad(60);
  aFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, fFov, afAspect, false), a_mtxView, 100,
                                0.1f, fFov, afAspect, cVector3f(0, 0, 0));
}

}  // namespace vyke::test
