/*
 * Draws an input image through a distortion shader in one full-screen quad pass, steered by an
 * amount, a seed, a line density, an offset multiplier and two screen vectors. The type object
 * creates the shared program and binds its variables to numbered slots; each effect holds its own
 * parameter values and sends them to those slots on every render. Programs have to be created
 * before rendering, since without one the input image is handed back undistorted. Scripts change
 * the values through SetParams, which also switches the effect on or off.
 */
#include "engine/graphics/PostEffect_VideoDistortion.h"

#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/Texture.h"

namespace vyke {

namespace {
// These slots link the shader variable names bound in CreateGpuPrograms to the setters in
// RenderEffect. Each value has to stay distinct, or two parameters would write to the same slot.
enum {
  kVarScreenSize = 0,
  kVarAmount = 1,
  kVarSeed = 2,
  kVarLineDensity = 3,
  kVarOffsetMul = 4,
  kVarScreenOffset = 5,
  kVarScreenBendAmount = 6
};
}

// The parameter block is ignored, so a new effect starts from its own defaults until parameters
// are set on it. The object is not kept here; the caller receives the only pointer.
iPostEffect* cPostEffectType_VideoDistortion::CreatePostEffect(iPostEffectParams* apParams) {
  (void)apParams;
  return new cPostEffect_VideoDistortion(mpGraphics, mpResources, this);
}

void cPostEffectType_VideoDistortion::CreateGpuPrograms() {
  if (mbProgramsCreated) return;
  // Set before the program is built, so a failed creation is not retried by a later call.
  mbProgramsCreated = true;
  cPrepParserVarContainer vars;
  vars.Add("UseUv");
  mpProgram = CreateQuadProgram("posteffect_video_distortion_frag.vksl", &vars,
                                {{"avScreenSize", kVarScreenSize},
                                 {"afAmount", kVarAmount},
                                 {"afSeed", kVarSeed},
                                 {"afLineDensity", kVarLineDensity},
                                 {"afOffsetMul", kVarOffsetMul},
                                 {"avScreenOffset", kVarScreenOffset},
                                 {"avScreenBendAmount", kVarScreenBendAmount}});
}

void cPostEffectType_VideoDistortion::DestroyGpuPrograms() {
  if (!mbProgramsCreated) return;
  DestroyCreatedPrograms();
  // Cleared so that no pointer to a destroyed program is left behind.
  mpProgram = nullptr;
}

cPostEffect_VideoDistortion::cPostEffect_VideoDistortion(cGraphics* apGraphics, cResources* apResources,
                                                         iPostEffectType* apType)
    : iPostEffect(apGraphics, apResources, apType),
      mpSpecificType(dynamic_cast<cPostEffectType_VideoDistortion*>(apType)) {}

void cPostEffect_VideoDistortion::SaveScriptableVars(cSavedClassData* apData,
                                                     const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iPostEffect::SaveScriptableVars(apData, alstMemberVars, alLevel);
  SaveVarFloat(apData, "mParams.mfAmount", mParams.mfAmount);
  SaveVarFloat(apData, "mParams.mfRandomSeed", mParams.mfRandomSeed);
  SaveVarFloat(apData, "mParams.mfLineDensity", mParams.mfLineDensity);
  SaveVarFloat(apData, "mParams.mfOffsetMul", mParams.mfOffsetMul);
  // Vectors are stored as two separate floats. The key strings must match those in
  // LoadScriptableVars exactly, or the value is not found again.
  SaveVarFloat(apData, "mParams.mvScreenOffset.x", mParams.mvScreenOffset.x);
  SaveVarFloat(apData, "mParams.mvScreenOffset.y", mParams.mvScreenOffset.y);
  SaveVarFloat(apData, "mParams.mvScreenBendAmount.x", mParams.mvScreenBendAmount.x);
  SaveVarFloat(apData, "mParams.mvScreenBendAmount.y", mParams.mvScreenBendAmount.y);
}

void cPostEffect_VideoDistortion::LoadScriptableVars(cSavedClassData* apData,
                                                     const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iPostEffect::LoadScriptableVars(apData, alstMemberVars, alLevel);
  // Values go straight into the block, not through SetParams, so a loaded amount does not itself
  // change the active flag here.
  LoadSavedFloat(apData, "mParams.mfAmount", mParams.mfAmount);
  LoadSavedFloat(apData, "mParams.mfRandomSeed", mParams.mfRandomSeed);
  LoadSavedFloat(apData, "mParams.mfLineDensity", mParams.mfLineDensity);
  LoadSavedFloat(apData, "mParams.mfOffsetMul", mParams.mfOffsetMul);
  LoadSavedFloat(apData, "mParams.mvScreenOffset.x", mParams.mvScreenOffset.x);
  LoadSavedFloat(apData, "mParams.mvScreenOffset.y", mParams.mvScreenOffset.y);
  LoadSavedFloat(apData, "mParams.mvScreenBendAmount.x", mParams.mvScreenBendAmount.x);
  LoadSavedFloat(apData, "mParams.mvScreenBendAmount.y", mParams.mvScreenBendAmount.y);
}

void cPostEffect_VideoDistortion::GetParams(float& afAmount, float& afRandomSeed, float& afLineDensity,
                                            float& afOffsetMul, cVector2f& avScreenOffset,
                                            cVector2f& avScreenBendAmount) const {
  afAmount = mParams.mfAmount;
  afRandomSeed = mParams.mfRandomSeed;
  afLineDensity = mParams.mfLineDensity;
  afOffsetMul = mParams.mfOffsetMul;
  avScreenOffset = mParams.mvScreenOffset;
  avScreenBendAmount = mParams.mvScreenBendAmount;
}

void cPostEffect_VideoDistortion::SetParams(float afAmount, float afRandomSeed, float afLineDensity,
                                            float afOffsetMul, const cVector2f& avScreenOffset,
                                            const cVector2f& avScreenBendAmount) {
  mParams.mfAmount = afAmount;
  mParams.mfRandomSeed = afRandomSeed;
  mParams.mfLineDensity = afLineDensity;
  mParams.mfOffsetMul = afOffsetMul;
  mParams.mvScreenOffset = avScreenOffset;
  mParams.mvScreenBendAmount = avScreenBendAmount;
  // The amount doubles as the switch: 0.3 activates the effect, while 0 or a negative value
  // deactivates it. The other values are stored either way.
  SetActive(afAmount > 0);
}

iTexture* cPostEffect_VideoDistortion::RenderEffect(iTexture* apInputTexture, iFrameBuffer* apFrameBuffer) {
  iGpuProgram* pProgram = mpSpecificType ? mpSpecificType->GetProgram() : nullptr;
  // Returning the input lets the caller carry on with the unchanged image; the frame buffer has
  // not been touched at this point.
  if (pProgram == nullptr) return apInputTexture;
  BeginQuadPass(eMaterialBlendMode_None);
  apInputTexture->SetFilter(eTextureFilter_Bilinear);
  // Distorted coordinates can leave the 0 to 1 range. Mirroring folds them back into the picture,
  // so 1.1 reads at 0.9 instead of wrapping to the opposite edge. The setting stays on the input
  // texture after the pass.
  apInputTexture->SetWrapSTR(eTextureWrap_MirrorRepeat);
  SetOutputFrameBuffer(apFrameBuffer);
  mpCurrentComposite->SetTexture(0, apInputTexture);
  mpCurrentComposite->SetGpuProgram(pProgram);
  // The size is that of the input texture, not of the output buffer.
  pProgram->SetVec2f(kVarScreenSize, static_cast<float>(apInputTexture->GetWidth()),
                     static_cast<float>(apInputTexture->GetHeight()));
  pProgram->SetFloat(kVarAmount, mParams.mfAmount);
  pProgram->SetFloat(kVarSeed, mParams.mfRandomSeed);
  pProgram->SetFloat(kVarLineDensity, mParams.mfLineDensity);
  pProgram->SetFloat(kVarOffsetMul, mParams.mfOffsetMul);
  pProgram->SetVec2f(kVarScreenOffset, mParams.mvScreenOffset.x, mParams.mvScreenOffset.y);
  pProgram->SetVec2f(kVarScreenBendAmount, mParams.mvScreenBendAmount.x, mParams.mvScreenBendAmount.y);
  DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1), 0, true);
  return OutputTexture(apFrameBuffer);
}

}  // namespace vyke
