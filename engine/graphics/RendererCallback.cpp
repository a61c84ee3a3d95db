/*
 * Forwards drawing and render-state requests to the renderer behind mpRenderer, so code holding
 * this object can draw without calling the renderer itself. Nearly every method is a single call
 * with its arguments passed on in the same order, and no state is kept here between calls. The
 * texture setters are the exception, as they check their unit numbers first. The pointer is used
 * without a null test, so it must be valid before any method is called.
 */
#include "engine/graphics/RendererCallback.h"

#include "engine/graphics/Renderer.h"

namespace vyke {

void cRendererCallbackFunctions::SetFlatProjection(const cVector2f& avSize, float afMin, float afMax) {
  mpRenderer->SetOrthoProjection(avSize, afMin, afMax);
}
void cRendererCallbackFunctions::SetFlatProjectionMinMax(const cVector3f& avMin, const cVector3f& avMax) {
  mpRenderer->SetOrthoProjectionMinMax(avMin, avMax);
}
void cRendererCallbackFunctions::SetNormalFrustumProjection() { mpRenderer->SetFrustumProjection(); }
// The third argument is fixed to true here, so callers of this method can choose only the buffer
// and the abUsePosAndSize flag.
void cRendererCallbackFunctions::SetFrameBuffer(iFrameBuffer* apFrameBuffer, bool abUsePosAndSize) {
  mpRenderer->SetFrameBuffer(apFrameBuffer, abUsePosAndSize, true);
}
void cRendererCallbackFunctions::ClearFrameBuffer(int alFlags, bool abUsePosAndSize) {
  mpRenderer->ClearFrameBuffer(alFlags, abUsePosAndSize);
}
void cRendererCallbackFunctions::DrawQuad(const cVector3f& avPos, const cVector2f& avSize, const cVector2f& avMinUV,
                                          const cVector2f& avMaxUV, bool abInvertY, const cColor& aColor) {
  mpRenderer->DrawQuad(avPos, avSize, avMinUV, avMaxUV, abInvertY, aColor);
}
// This and the other bool setters return the renderer's own result unchanged, so its meaning is
// decided there.
bool cRendererCallbackFunctions::SetDepthTest(bool abX) { return mpRenderer->SetDepthTestActive(abX); }
bool cRendererCallbackFunctions::SetDepthWrite(bool abX) { return mpRenderer->SetDepthWriteActive(abX); }
bool cRendererCallbackFunctions::SetDepthTestFunc(eDepthTestFunc aFunc) { return mpRenderer->SetDepthTestFunc(aFunc); }
bool cRendererCallbackFunctions::SetCullActive(bool abX) { return mpRenderer->SetCullActive(abX); }
bool cRendererCallbackFunctions::SetCullMode(eCullMode aMode) { return mpRenderer->SetCullMode(aMode); }
bool cRendererCallbackFunctions::SetStencilActive(bool abX) { return mpRenderer->SetStencilActive(abX); }
bool cRendererCallbackFunctions::SetScissorActive(bool abX) { return mpRenderer->SetScissorActive(abX); }
bool cRendererCallbackFunctions::SetScissorRect(const cVector2l& avPos, const cVector2l& avSize, bool abAutoEnable) {
  return mpRenderer->SetScissorRect(avPos, avSize, abAutoEnable);
}
bool cRendererCallbackFunctions::SetScissorRect(const cRect2l& aRect, bool abAutoEnable) {
  return mpRenderer->SetScissorRect(aRect, abAutoEnable);
}
bool cRendererCallbackFunctions::SetChannelMode(eMaterialChannelMode aMode) { return mpRenderer->SetChannelMode(aMode); }
bool cRendererCallbackFunctions::SetBlendMode(eMaterialBlendMode aMode) { return mpRenderer->SetBlendMode(aMode); }
bool cRendererCallbackFunctions::SetProgram(iGpuProgram* apProgram) { return mpRenderer->SetGpuProgram(apProgram); }
// A negative unit is silently ignored. The test must come before the cast, since -1 converted to a
// 32-bit unsigned int would become 4294967295.
void cRendererCallbackFunctions::SetTexture(int alUnit, iTexture* apTexture) {
  if (alUnit >= 0) mpRenderer->SetTexture(static_cast<unsigned int>(alUnit), apTexture);
}
void cRendererCallbackFunctions::SetTextureRange(iTexture* apTexture, int alFirstUnit, int alLastUnit) {
  // A bad range is dropped whole rather than clamped: 2 to 2 is passed on, while 3 to 2 and -1 to
  // 3 do nothing. Checking the first unit also covers the last, which cannot be negative once it
  // is at least as large.
  if (alFirstUnit >= 0 && alLastUnit >= alFirstUnit)
    mpRenderer->SetTextureRange(apTexture, static_cast<unsigned int>(alFirstUnit), static_cast<unsigned int>(alLastUnit));
}
void cRendererCallbackFunctions::SetVertexBuffer(iVertexBuffer* apVertexBuffer) {
  mpRenderer->SetVertexBuffer(apVertexBuffer);
}
void cRendererCallbackFunctions::SetMatrix(cMatrixf* apMatrix) { mpRenderer->SetModelMatrix(apMatrix); }
void cRendererCallbackFunctions::SetModelViewMatrix(const cMatrixf& a_mtxModelView) {
  mpRenderer->SetViewMatrix(a_mtxModelView);
}
// Takes only the draw type, so the vertex buffer has to be set by an earlier call, unlike
// DrawWireFrame, which is handed its own.
void cRendererCallbackFunctions::DrawCurrent(eVertexBufferDrawType aDrawType) { mpRenderer->DrawCurrent(aDrawType); }
void cRendererCallbackFunctions::DrawWireFrame(iVertexBuffer* apVertexBuffer, const cColor& aColor) {
  mpRenderer->DrawWireFrame(apVertexBuffer, aColor);
}
iLowLevelGraphics* cRendererCallbackFunctions::GetLowLevelGfx() { return mpRenderer->GetLowLevelGraphicsForRender(); }

}  // namespace vyke
