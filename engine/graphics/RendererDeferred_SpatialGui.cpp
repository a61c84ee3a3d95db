// The deferred renderer's spatial GUI textures: GUI sets placed in the world, cached in cells.

#include "engine/graphics/RendererDeferred.h"

namespace vyke {

void cRendererDeferred::UpdateSpatialGuiEntities() {}
void cRendererDeferred::RenderSpatialGuiCacheCells() {}

}  // namespace vyke
