/*
 * Blends a colour texture over the picture under control of a fade texture, with an offset texture
 * animated by time. The type object builds the program; SetParams stores the amount and textures
 * and switches the effect on or off; RenderEffect binds everything, advances the clock and draws
 * one quad. The clock belongs to the effect, so two effects of this type run independently.
 */
#include "engine/graphics/PostEffect_ImageFadeFX.h"

#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Texture.h"

namespace vyke {

namespace {
// These ids link the shader's variable names, bound in CreateGpuPrograms, to the values
// RenderEffect sets.
enum { kVarScreenSize = 0, kVarAmount = 1, kVarT = 2 };
}

iPostEffect* cPostEffectType_ImageFadeFX::CreatePostEffect(iPostEffectParams* apParams) {
  (void)apParams;
  return new cPostEffect_ImageFadeFX(mpGraphics, mpResources, this);
}

void cPostEffectType_ImageFadeFX::CreateGpuPrograms() {
  if (mbProgramsCreated) return;
  mbProgramsCreated = true;
  cPrepParserVarContainer vars;
  vars.Add("UseUv");
  mpProgram = CreateQuadProgram("posteffect_image_fade_fx_frag.vksl", &vars,
                                {{"avScreenSize", kVarScreenSize}, {"afAmount", kVarAmount}, {"afT", kVarT}});
}

void cPostEffectType_ImageFadeFX::DestroyGpuPrograms() {
  if (!mbProgramsCreated) return;
  DestroyCreatedPrograms();
  // RenderEffect checks this pointer, so with null it returns the input without drawing or
  // advancing the time.
  mpProgram = nullptr;
}

cPostEffect_ImageFadeFX::cPostEffect_ImageFadeFX(cGraphics* apGraphics, cResources* apResources,
                                                 iPostEffectType* apType)
    : iPostEffect(apGraphics, apResources, apType),
      mpSpecificType(dynamic_cast<cPostEffectType_ImageFadeFX*>(apType)) {}

void cPostEffect_ImageFadeFX::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                                 int alLevel) {
  iPostEffect::SaveScriptableVars(apData, alstMemberVars, alLevel);
  // Of the parameters only the amount is written here; the textures and the running time are not.
  SaveVarFloat(apData, "mParams.mfAmount", mParams.mfAmount);
}

void cPostEffect_ImageFadeFX::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                                 int alLevel) {
  iPostEffect::LoadScriptableVars(apData, alstMemberVars, alLevel);
  LoadSavedFloat(apData, "mParams.mfAmount", mParams.mfAmount);
}

// The default amount is 1, not 0, and the three texture pointers become null.
void cPostEffect_ImageFadeFX::Reset() { mParams = cPostEffectParams_ImageFadeFX(); }

// The textures are kept as plain pointers and used at each later render, so they must stay alive
// as long as the effect may draw with them. An amount of 0 switches the effect off but still
// stores them.
void cPostEffect_ImageFadeFX::SetParams(float afAmount, iTexture* apFadeTexture, iTexture* apColorTexture,
                                        iTexture* apOffsetTexture) {
  mParams.mfAmount = afAmount;
  mParams.mpFadeTexture = apFadeTexture;
  mParams.mpColorTexture = apColorTexture;
  mParams.mpOffsetTexture = apOffsetTexture;
  SetActive(afAmount > 0);
}

iTexture* cPostEffect_ImageFadeFX::RenderEffect(iTexture* apInputTexture, iFrameBuffer* apFrameBuffer) {
  iGpuProgram* pProgram = mpSpecificType ? mpSpecificType->GetProgram() : nullptr;
  if (pProgram == nullptr) return apInputTexture;
  BeginQuadPass(eMaterialBlendMode_None);
  apInputTexture->SetFilter(eTextureFilter_Bilinear);
  apInputTexture->SetWrapSTR(eTextureWrap_MirrorRepeat);
  SetOutputFrameBuffer(apFrameBuffer);
  mpCurrentComposite->SetTexture(0, apInputTexture);
  // The input takes unit 0 and the fade, colour and offset textures units 1 to 3; this order has
  // to agree with the shader.
  mpCurrentComposite->SetTexture(1, mParams.mpFadeTexture);
  mpCurrentComposite->SetTexture(2, mParams.mpColorTexture);
  mpCurrentComposite->SetTexture(3, mParams.mpOffsetTexture);
  mpCurrentComposite->SetGpuProgram(pProgram);

  // Time grows per rendered pass rather than per frame: while the effect is not drawn the
  // animation stands still, and it resumes where it stopped. Two passes at 0.016 seconds add
  // 0.032. Without a renderer the time keeps its last value.
  if (iRenderer* pRenderer = mpGraphics ? mpGraphics->GetRenderer(0) : nullptr)
    mfTime += pRenderer->GetCurrentFrameTime();
  // The size goes over in whole pixels, such as 1920 and 1080, not as an inverse.
  pProgram->SetVec2f(kVarScreenSize, static_cast<float>(apInputTexture->GetWidth()),
                     static_cast<float>(apInputTexture->GetHeight()));
  pProgram->SetFloat(kVarAmount, mParams.mfAmount);
  pProgram->SetFloat(kVarT, mfTime);
  DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1), 0, true);
  return OutputTexture(apFrameBuffer);
}

}  // namespace vyke
