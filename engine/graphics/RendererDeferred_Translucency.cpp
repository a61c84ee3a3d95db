// The deferred renderer's translucent objects, drawn back to front in two sets.

#include "engine/graphics/RendererDeferred.h"

namespace vyke {

void cRendererDeferred::StartLitTranslucentJobs() {}
void cRendererDeferred::RenderTranslucent() {}

}  // namespace vyke
