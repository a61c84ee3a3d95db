// The deferred renderer's post-process loader and screen-space ambient occlusion.

#include "engine/graphics/RendererDeferred.h"

namespace vyke {

void cRendererDeferred::LoadPostPrograms() { CreatePostBuffers(); }
void cRendererDeferred::DestroyPostPrograms() { DestroyPostBuffers(); }
void cRendererDeferred::CreatePostBuffers() {}
void cRendererDeferred::DestroyPostBuffers() {}
void cRendererDeferred::RenderSSAO() {}

}  // namespace vyke
