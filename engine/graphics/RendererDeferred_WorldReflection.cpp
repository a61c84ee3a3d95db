// The deferred renderer's world reflection: the reflecting object and its nested render.

#include "engine/graphics/RendererDeferred.h"

namespace vyke {

void cRendererDeferred::ChooseReflectionObject() {}
void cRendererDeferred::RenderOrClearReflection(iRenderable* apReflectionObject) { (void)apReflectionObject; }

}  // namespace vyke
