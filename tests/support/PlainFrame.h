#pragma once

// The frame most deferred renderer tests draw: the sixty-degree view at the target's aspect, a
// target of the given size and settings that draw everything, with no occlusion culling.

#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/system/Frustum.h"
#include "engine/system/MathTypes.h"
#include "tests/support/SixtyDegreeView.h"

namespace vyke::test {

inline void SetUpPlainFrame(cFrustum& aFrustum, cRenderTarget& aTarget, cRenderSettings& aSettings, int alWidth,
                            int alHeight) {
  SetUpSixtyDegreeView(aFrustum, static_cast<float>(alWidth) / static_cast<float>(alHeight));
  aTarget.mvSize = cVector2l(alWidth, alHeight);
  aSettings.mbUseOcclusionCulling = false;
}

}  // namespace vyke::test
