// The deferred renderer's lens flares and full-screen glare.

#include "engine/graphics/RendererDeferred.h"

namespace vyke {

void cRendererDeferred::UpdateLensFlareVisibility() {}
void cRendererDeferred::RenderLensFlaresAndGlare() {}

}  // namespace vyke
