/*
 * Blends each input image into a kept texture and returns that texture, so earlier frames fade out
 * over several draws. The type object holds the GPU program, which the effect reaches through a
 * raw pointer, so the type has to outlive its effects. CreateBuffers must run before RenderEffect,
 * which draws into the kept texture and not into the frame buffer it is given. A clear flag, set
 * by Reset or by switching the effect off, makes the next draw start over.
 */
#include "engine/graphics/PostEffect_ImageTrail.h"

#include <cmath>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/Texture.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {
constexpr int kVarAlpha = 0;
}

iPostEffect* cPostEffectType_ImageTrail::CreatePostEffect(iPostEffectParams* apParams) {
  (void)apParams;
  return new cPostEffect_ImageTrail(mpGraphics, mpResources, this);
}

void cPostEffectType_ImageTrail::CreateGpuPrograms() {
  if (mbProgramsCreated) return;
  mbProgramsCreated = true;
  cPrepParserVarContainer vars;
  vars.Add("UseUv");
  mpProgram = CreateQuadProgram("posteffect_image_trail_frag.vksl", &vars, {{"afAlpha", kVarAlpha}});
}

void cPostEffectType_ImageTrail::DestroyGpuPrograms() {
  if (!mbProgramsCreated) return;
  DestroyCreatedPrograms();
  mpProgram = nullptr;
}

cPostEffect_ImageTrail::cPostEffect_ImageTrail(cGraphics* apGraphics, cResources* apResources,
                                               iPostEffectType* apType)
    : iPostEffect(apGraphics, apResources, apType),
      mpSpecificType(dynamic_cast<cPostEffectType_ImageTrail*>(apType)) {}

void cPostEffect_ImageTrail::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                                int alLevel) {
  iPostEffect::SaveScriptableVars(apData, alstMemberVars, alLevel);
  SaveVarFloat(apData, "mParams.mfAmount", mParams.mfAmount);
}

void cPostEffect_ImageTrail::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                                int alLevel) {
  iPostEffect::LoadScriptableVars(apData, alstMemberVars, alLevel);
  LoadSavedFloat(apData, "mParams.mfAmount", mParams.mfAmount);
}

// The screen size is read here once, so a new size needs DestroyBuffers and then another call.
// Calling twice without it would lose the pointers to the first pair.
void cPostEffect_ImageTrail::CreateBuffers() {
  if (mpGraphics == nullptr || mpLowLevelGraphics == nullptr) return;
  const cVector2l vSize = mpLowLevelGraphics->GetScreenSizeInt();
  mpTrailTexture = mpGraphics->CreateTexture("ImageTrailTexture", eTextureType_2D, eTextureUsage_RenderTarget);
  // No initial pixels are given; the first draw clears the texture, as mbClearTrail starts out
  // true.
  if (mpTrailTexture) mpTrailTexture->CreateFromRawData(cVector3l(vSize.x, vSize.y, 1), ePixelFormat_RGBA16, nullptr);
  mpTrailFrameBuffer = mpGraphics->CreateFrameBuffer("ImageTrailBuffer");
  if (mpTrailFrameBuffer == nullptr) return;
  mpTrailFrameBuffer->SetTexture2D(0, mpTrailTexture, 0);
  if (!mpTrailFrameBuffer->CompileAndValidate()) Error("Could not compile and validate image trail frame buffer!\n");
}

void cPostEffect_ImageTrail::DestroyBuffers() {
  if (mpGraphics == nullptr) return;
  if (mpTrailTexture) mpGraphics->DestroyTexture(mpTrailTexture);
  if (mpTrailFrameBuffer) mpGraphics->DestroyFrameBuffer(mpTrailFrameBuffer);
  mpTrailTexture = nullptr;
  mpTrailFrameBuffer = nullptr;
}

float cPostEffect_ImageTrail::GetBlendAlpha(float afAmount, float afTimeStep) {
  // No trail draws each frame whole, whatever the frame time; 0 / 0 would blend with NaN.
  if (afAmount == 0) return 1;
  // Longer frames give the new image more weight. With an amount of 0.3, 1/60 s gives exp(-0.27),
  // about 0.76, and 1/30 s gives exp(-0.135), about 0.87. A time step of 0 with a positive amount
  // gives 0, which leaves the trail as it is.
  return std::exp(-0.015f * afAmount / afTimeStep);
}

iTexture* cPostEffect_ImageTrail::RenderEffect(iTexture* apInputTexture, iFrameBuffer* apFrameBuffer) {
  (void)apFrameBuffer;
  iGpuProgram* pProgram = mpSpecificType ? mpSpecificType->GetProgram() : nullptr;
  BeginQuadPass(eMaterialBlendMode_Alpha);
  SetFrameBuffer(mpTrailFrameBuffer);
  mpCurrentComposite->SetGpuProgram(pProgram);
  float fAlpha = 1;
  // After a clear there is no trail to mix with, so fAlpha stays 1 and the image is written whole.
  if (mbClearTrail) {
    mpCurrentComposite->ClearFrameBuffer(eClearFrameBufferFlag_Color, false);
    mbClearTrail = false;
  } else {
    fAlpha = GetBlendAlpha(mParams.mfAmount, mpCurrentComposite->GetCurrentFrameTime());
  }
  if (pProgram) pProgram->SetFloat(kVarAlpha, fAlpha);
  mpCurrentComposite->SetTexture(0, apInputTexture);
  DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1), 0, true);
  mpCurrentComposite->SetGpuProgram(nullptr);
  // Put back so that later passes do not inherit alpha blending.
  mpCurrentComposite->SetBlendMode(eMaterialBlendMode_None);
  return mpTrailTexture;
}

}  // namespace vyke
