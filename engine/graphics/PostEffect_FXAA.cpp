/*
 * Smooths jagged edges in a single full-quad pass over the input picture. The type object builds
 * one shader program, and its effects borrow it at each render, handing the input back undrawn
 * while there is none. The only value sent to the shader is the size of one input pixel in texture
 * coordinates.
 */
#include "engine/graphics/PostEffect_FXAA.h"

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Texture.h"

namespace vyke {

namespace {
constexpr int kVarInvScreenSize = 0;
}

iPostEffect* cPostEffectType_FXAA::CreatePostEffect(iPostEffectParams* apParams) {
  (void)apParams;
  return new cPostEffect_FXAA(mpGraphics, mpResources, this);
}

void cPostEffectType_FXAA::CreateGpuPrograms() {
  if (mbProgramsCreated) return;
  mbProgramsCreated = true;
  cPrepParserVarContainer vars;
  vars.Add("UseUv");
  // The variables must be complete before CreateQuadProgram, which takes them along with the
  // shader file.
  iRenderer::AddLinearColorSpaceVars(vars);
  mpProgram = CreateQuadProgram("posteffect_fxaa_frag.vksl", &vars, {{"avInvScreenSize", kVarInvScreenSize}});
}

void cPostEffectType_FXAA::DestroyGpuPrograms() {
  if (!mbProgramsCreated) return;
  DestroyCreatedPrograms();
  mpProgram = nullptr;
}

cPostEffect_FXAA::cPostEffect_FXAA(cGraphics* apGraphics, cResources* apResources, iPostEffectType* apType)
    : iPostEffect(apGraphics, apResources, apType), mpSpecificType(dynamic_cast<cPostEffectType_FXAA*>(apType)) {}

iTexture* cPostEffect_FXAA::RenderEffect(iTexture* apInputTexture, iFrameBuffer* apFrameBuffer) {
  iGpuProgram* pProgram = mpSpecificType ? mpSpecificType->GetProgram() : nullptr;
  if (pProgram == nullptr) return apInputTexture;
  BeginQuadPass(eMaterialBlendMode_None);
  // Bilinear filtering lets the shader blend neighbouring pixels by sampling between their
  // centres.
  apInputTexture->SetFilter(eTextureFilter_Bilinear);
  apInputTexture->SetWrapSTR(eTextureWrap_MirrorRepeat);
  SetOutputFrameBuffer(apFrameBuffer);
  mpCurrentComposite->SetTexture(0, apInputTexture);
  mpCurrentComposite->SetGpuProgram(pProgram);
  // Taken from the input texture, not the target, since the input is what gets sampled: 1920x1080
  // gives about 0.00052 and 0.00093.
  pProgram->SetVec2f(kVarInvScreenSize, 1.0f / static_cast<float>(apInputTexture->GetWidth()),
                     1.0f / static_cast<float>(apInputTexture->GetHeight()));
  DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1), 0, true);
  return OutputTexture(apFrameBuffer);
}

}  // namespace vyke
