// The deferred renderer's shadow maps: caster collection and the shadow-map renders.

#include "engine/graphics/RendererDeferred.h"

namespace vyke {

void cRendererDeferred::FinishShadowCasterCollection() {}

}  // namespace vyke
