// The deferred renderer's light pass: light groups, batches and instance data, the box-light
// buffer and the lights drawn into the accumulation buffer.

#include "engine/graphics/RendererDeferred.h"

namespace vyke {

void cRendererDeferred::LoadLightData() {}
void cRendererDeferred::DestroyLightData() {}
bool cRendererDeferred::CreateBoxLightBuffer() { return true; }
void cRendererDeferred::DestroyBoxLightBuffers() {}
void cRendererDeferred::SetupLightInstancing() {}
void cRendererDeferred::RenderLights() {}

}  // namespace vyke
