/*
 * Draws the input image once through a radial blur program into the output, keeping no image from
 * one frame to the next. The type object creates the program and the effect fetches it at each
 * draw through a raw pointer, so the type has to outlive its effects. The alpha doubles as the
 * switch: the script form of SetParams turns the effect on for values above 0, and Reset goes back
 * to defaults whose alpha is 0.
 */
#include "engine/graphics/PostEffect_RadialBlur.h"

#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/Texture.h"

namespace vyke {

namespace {
enum { kVarSize = 0, kVarBlurStartDist = 1, kVarAlpha = 2 };
}

iPostEffect* cPostEffectType_RadialBlur::CreatePostEffect(iPostEffectParams* apParams) {
  (void)apParams;
  return new cPostEffect_RadialBlur(mpGraphics, mpResources, this);
}

void cPostEffectType_RadialBlur::CreateGpuPrograms() {
  // A repeated call ends here; creating the program again would lose the pointer to the first one.
  if (mbProgramsCreated) return;
  mbProgramsCreated = true;
  mpProgram = CreateQuadProgram("posteffect_radial_blur_frag.vksl", nullptr,
                                {{"afSize", kVarSize}, {"afBlurStartDist", kVarBlurStartDist}, {"afAlpha", kVarAlpha}});
}

void cPostEffectType_RadialBlur::DestroyGpuPrograms() {
  if (!mbProgramsCreated) return;
  DestroyCreatedPrograms();
  mpProgram = nullptr;
}

// The cast gives null for a type object of another class, a case RenderEffect checks before it
// asks for the program.
cPostEffect_RadialBlur::cPostEffect_RadialBlur(cGraphics* apGraphics, cResources* apResources,
                                               iPostEffectType* apType)
    : iPostEffect(apGraphics, apResources, apType),
      mpSpecificType(dynamic_cast<cPostEffectType_RadialBlur*>(apType)) {}

void cPostEffect_RadialBlur::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                                int alLevel) {
  iPostEffect::SaveScriptableVars(apData, alstMemberVars, alLevel);
  SaveVarFloat(apData, "mParams.mfSize", mParams.mfSize);
  SaveVarFloat(apData, "mParams.mfAlpha", mParams.mfAlpha);
  SaveVarFloat(apData, "mParams.mfBlurStartDist", mParams.mfBlurStartDist);
}

void cPostEffect_RadialBlur::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                                int alLevel) {
  iPostEffect::LoadScriptableVars(apData, alstMemberVars, alLevel);
  LoadSavedFloat(apData, "mParams.mfSize", mParams.mfSize);
  LoadSavedFloat(apData, "mParams.mfAlpha", mParams.mfAlpha);
  LoadSavedFloat(apData, "mParams.mfBlurStartDist", mParams.mfBlurStartDist);
}

void cPostEffect_RadialBlur::Reset() {
  mParams = cPostEffectParams_RadialBlur();
  // Assigning the block does not change the active state, so it is switched here to agree with the
  // default alpha of 0.
  SetActive(false);
}

void cPostEffect_RadialBlur::GetParams(float& afSize, float& afAlpha, float& afBlurStartDist) const {
  afSize = mParams.mfSize;
  afAlpha = mParams.mfAlpha;
  afBlurStartDist = mParams.mfBlurStartDist;
}

void cPostEffect_RadialBlur::SetParams(float afSize, float afAlpha, float afBlurStartDist) {
  mParams.mfSize = afSize;
  mParams.mfAlpha = afAlpha;
  mParams.mfBlurStartDist = afBlurStartDist;
  SetActive(afAlpha > 0);
}

iTexture* cPostEffect_RadialBlur::RenderEffect(iTexture* apInputTexture, iFrameBuffer* apFrameBuffer) {
  // Without its program it still draws, with no program bound.
  iGpuProgram* pProgram = mpSpecificType ? mpSpecificType->GetProgram() : nullptr;
  BeginQuadPass(eMaterialBlendMode_None);
  SetOutputFrameBuffer(apFrameBuffer);
  mpCurrentComposite->SetTexture(0, apInputTexture);
  mpCurrentComposite->SetGpuProgram(pProgram);
  // The uniforms belong to the program, so without one there is nothing to set; with one they are
  // sent at each draw, which makes a parameter change show in the next frame.
  if (pProgram) {
    pProgram->SetFloat(kVarSize, mParams.mfSize);
    pProgram->SetFloat(kVarBlurStartDist, mParams.mfBlurStartDist);
    pProgram->SetFloat(kVarAlpha, mParams.mfAlpha);
  }
  DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1), 0, true);
  mpCurrentComposite->SetGpuProgram(nullptr);
  mpCurrentComposite->SetBlendMode(eMaterialBlendMode_None);
  return OutputTexture(apFrameBuffer);
}

}  // namespace vyke
