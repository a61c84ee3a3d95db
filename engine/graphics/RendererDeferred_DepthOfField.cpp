// The deferred renderer's local reflection and depth of field.

#include "engine/graphics/RendererDeferred.h"

namespace vyke {

void cRendererDeferred::RenderLocalReflection() {}
void cRendererDeferred::RenderDepthOfField() {}

}  // namespace vyke
