// The deferred renderer's copy of its output to the render target and its debug views: the
// G-buffer content, the light complexity and the overdraw heat maps.

#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/Texture.h"
#include "engine/system/Frustum.h"

namespace vyke {

namespace {

constexpr int kRenderType_LensFlare = 11;
constexpr int kTranslucentCompiledList = 4;

}  // namespace

void cRendererDeferred::DrawFullScreenQuad() {
  // Render targets keep their first row at the bottom, the quad's first row is at the top.
  DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1), cVector2f(0, 0), cVector2f(1, 1), true, cColor(1, 1, 1, 1));
}

void cRendererDeferred::CopyToFrameBuffer() {
  if (IsRenderingReflection() || mpCurrentRenderTarget == nullptr) return;
  LogPassStart("CopyToFrameBuffer");
  SetDepthTestActive(false);
  SetDepthWriteActive(false);
  SetBlendMode(eMaterialBlendMode_None);
  SetChannelMode(eMaterialChannelMode_RGBA);
  SetFrameBuffer(mpCurrentRenderTarget->mpFrameBuffer, true, true);
  SetOrthoProjection(cVector2f(1, 1), -100, 100);
  // The device has no fixed-function drawing to fall back on: without a program the quad would
  // not show the texture, so a plain copy program stands in for "no program".
  SetGpuProgram(mpCopyProgram);
  SetTexture(0, mpAccumulationTexture[0]);
  SetVertexBuffer(nullptr);
  cVector3f vPos(0, 0, 0);
  cVector2f vSize(1, 1);
  const cRenderTarget& target = *mpCurrentRenderTarget;
  // A target of no height is taken as sizeless too: placing the quad would divide by zero.
  if (target.mvSize.x > 0 && target.mvSize.y > 0 && mpAccumulationTexture[0]) {
    const float fW = static_cast<float>(target.mvSize.x), fH = static_cast<float>(target.mvSize.y);
    vSize = cVector2f(static_cast<float>(mpAccumulationTexture[0]->GetWidth()) / fW,
                      static_cast<float>(mpAccumulationTexture[0]->GetHeight()) / fH);
    vPos = cVector3f(-static_cast<float>(target.mvPos.x) / fW, -static_cast<float>(target.mvPos.y) / fH, 0);
  }
  DrawQuad(vPos, vSize, cVector2f(0, 0), cVector2f(1, 1), true, cColor(1, 1, 1, 1));
  SetDepthTestActive(true);
  SetDepthWriteActive(true);
  LogPassEnd();
}

void cRendererDeferred::RenderGBufferContent() {
  LogPassStart("GBufferContent");
  iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender();
  const tString sGroup = "Show G-buffer content";
  if (pLowLevel) pLowLevel->BeginDebugGroup(sGroup);
  SetDepthTestActive(false);
  SetDepthWriteActive(false);
  SetBlendMode(eMaterialBlendMode_None);
  SetChannelMode(eMaterialChannelMode_RGBA);
  SetFrameBuffer(mpFrameBufferAccumulation[GetRenderKind()], true, true);
  if (pLowLevel) pLowLevel->SetClearColor(mpCurrentSettings->mClearColor);
  ClearFrameBuffer(eClearFrameBufferFlag_Color | eClearFrameBufferFlag_Depth, false);
  SetOrthoProjection(cVector2f(1, 1), -100, 100);
  SetGpuProgram(mpCopyProgram);
  iTexture* vTextures[4] = {GetGBufferTexture(0), GetGBufferTexture(1), GetGBufferTexture(2), GetLinearDepthTexture()};
  const cVector3f vPositions[4] = {cVector3f(0, 0, 0), cVector3f(0.5f, 0, 0), cVector3f(0, 0.5f, 0),
                                   cVector3f(0.5f, 0.5f, 0)};
  for (int i = 0; i < 4; ++i) {
    SetTexture(0, vTextures[i]);
    DrawQuad(vPositions[i], cVector2f(0.5f, 0.5f), cVector2f(0, 0), cVector2f(1, 1), true, cColor(1, 1, 1, 1));
  }
  SetFrustumProjection();
  if (pLowLevel) pLowLevel->EndDebugGroup(sGroup);
  LogPassEnd();
}

void cRendererDeferred::RenderLightComplexity() {
  LogPassStart("LightComplexity");
  SetDepthTestActive(false);
  SetModelMatrix(nullptr);
  // The current kind's frame buffer, like the textures it reads: a reflection render's are half
  // the size of the normal kind's.
  SetFrameBuffer(mpFrameBufferNormalsAndDepth[GetRenderKind()], false, true);
  SetCullMode(eCullMode_CounterClockwise, true);
  SetBlendMode(eMaterialBlendMode_None);
  SetOrthoProjection(cVector2f(1, 1), -100, 100);
  SetTexture(0, GetAccumulationTexture());
  SetTexture(1, GetGBufferTexture(0));
  SetGpuProgram(mpHeatMapProgram);
  DrawFullScreenQuad();
  SetAccumulationFrameBuffer();
  SetGpuProgram(mpCopyProgram);
  SetTexture(0, GetGBufferTexture(1));
  DrawFullScreenQuad();
  SetFrustumProjection();
  SetVertexBuffer(nullptr);
  LogPassEnd();
}

void cRendererDeferred::RenderOverdraw() {
  LogPassStart("Overdraw");
  SetAccumulationFrameBuffer();
  if (iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender()) pLowLevel->SetClearColor(cColor(0, 0, 0, 0));
  ClearFrameBuffer(eClearFrameBufferFlag_Color, true);
  SetDepthTestActive(true);
  SetDepthWriteActive(false);
  SetBlendMode(eMaterialBlendMode_Add);
  SetFrustumProjection();
  SetGpuProgram(mpLightComplexityProgram);
  // Ten layers reach the top of the heat map.
  if (mpLightComplexityProgram) mpLightComplexityProgram->SetFloat(0, 0.01f);
  // The deferred frame draws translucency from its containers and compiles no per-object list;
  // this view walks one, so it compiles it for itself.
  mpCurrentRenderList->Compile(eRenderListCompileFlag_Translucent);
  for (const cRenderListCompiledObject& compiled : mpCurrentRenderList->GetCompiledObjects(kTranslucentCompiledList)) {
    iRenderable* pObject = compiled.mpObject;
    if (!pObject->UpdateGraphicsForViewport(mpCurrentFrustum, mfCurrentFrameTime)) continue;
    if (!pObject->RetrieveOcclusionQuery(this) && static_cast<int>(pObject->GetRenderType()) != kRenderType_LensFlare)
      continue;
    cMaterial* pMaterial = pObject->GetMaterial();
    SetDepthTestActive(pMaterial ? pMaterial->GetDepthTest() : true);
    SetModelMatrix(pObject->GetModelMatrix(mpCurrentFrustum));
    SetVertexBuffer(pObject->GetVertexBuffer());
    UpdateMatrixUniformBuffer(eRendererUniformBlock_VertexArguments, mpLightComplexityProgram);
    DrawCurrent(eVertexBufferDrawType_LastEnum, 0, -1);
    if (pMaterial && pMaterial->GetTexture(eMaterialTexture_CubeMap) && !pMaterial->mbRefraction)
      DrawCurrent(eVertexBufferDrawType_LastEnum, 0, -1);
  }
  // The heat-map resolve, as for the light complexity.
  SetDepthTestActive(false);
  SetModelMatrix(nullptr);
  SetFrameBuffer(mpFrameBufferNormalsAndDepth[GetRenderKind()], false, true);
  SetCullMode(eCullMode_CounterClockwise, true);
  SetBlendMode(eMaterialBlendMode_None);
  SetOrthoProjection(cVector2f(1, 1), -100, 100);
  SetTexture(0, GetAccumulationTexture());
  SetTexture(1, GetGBufferTexture(0));
  SetGpuProgram(mpHeatMapProgram);
  DrawFullScreenQuad();
  SetAccumulationFrameBuffer();
  SetGpuProgram(mpCopyProgram);
  SetTexture(0, GetGBufferTexture(1));
  DrawFullScreenQuad();
  SetFrustumProjection();
  SetVertexBuffer(nullptr);
  LogPassEnd();
}

}  // namespace vyke
