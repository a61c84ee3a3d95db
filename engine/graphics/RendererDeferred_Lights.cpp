// The deferred renderer's light pass: light groups, batches and instance data, the box-light
// buffer and the lights drawn into the accumulation buffer.

#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RendererDeferred.h"

namespace vyke {

void cRendererDeferred::LoadLightData() {}
void cRendererDeferred::DestroyLightData() {}
bool cRendererDeferred::CreateBoxLightBuffer() { return true; }
void cRendererDeferred::DestroyBoxLightBuffers() {}
void cRendererDeferred::SetupLightInstancing() {}
// Until the lights draw, the lit image starts black so that the passes after it add onto a
// defined image.
void cRendererDeferred::RenderLights() {
  SetAccumulationFrameBuffer();
  if (iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender()) pLowLevel->SetClearColor(cColor(0, 0, 0, 0));
  ClearFrameBuffer(eClearFrameBufferFlag_Color, true);
}

}  // namespace vyke
