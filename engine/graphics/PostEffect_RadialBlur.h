#pragma once

// The radial blur post effect: the image smeared toward the centre, more the farther a pixel
// lies beyond the start distance, mixed over the image by its alpha.

#include "engine/graphics/PostEffect.h"

namespace vyke {

class cPostEffectParams_RadialBlur : public iPostEffectParams {
 public:
  cPostEffectParams_RadialBlur() : iPostEffectParams("RadialBlur") {}
  void CopyTo(iPostEffectParams* apDestParams) override {
    if (auto* pDest = dynamic_cast<cPostEffectParams_RadialBlur*>(apDestParams)) *pDest = *this;
  }
  void LoadFrom(iPostEffectParams* apSrcParams) override {
    if (auto* pSrc = dynamic_cast<cPostEffectParams_RadialBlur*>(apSrcParams)) *this = *pSrc;
  }

  float mfSize = 0.06f;
  float mfAlpha = 0;
  float mfBlurStartDist = 0;
};

class cPostEffectType_RadialBlur;

class cPostEffect_RadialBlur : public iPostEffect {
 public:
  cPostEffect_RadialBlur(cGraphics* apGraphics, cResources* apResources, iPostEffectType* apType);

  tString GetScriptableClassName() const override { return "cPostEffect_RadialBlur"; }
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void CreateBuffers() override {}
  void DestroyBuffers() override {}
  // Back to the defaults, and off.
  void Reset() override;
  void OnSetParams() override {}
  iPostEffectParams* GetTypeSpecificParams() override { return &mParams; }
  // The parameter block of the kind; the script form below takes the values one by one.
  using iPostEffect::SetParams;
  iTexture* RenderEffect(iTexture* apInputTexture, iFrameBuffer* apFrameBuffer) override;

  void GetParams(float& afSize, float& afAlpha, float& afBlurStartDist) const;
  // Active exactly when the alpha is above 0.
  void SetParams(float afSize, float afAlpha, float afBlurStartDist);

 private:
  cPostEffectType_RadialBlur* mpSpecificType;
  cPostEffectParams_RadialBlur mParams;
};

class cPostEffectType_RadialBlur : public iPostEffectType {
 public:
  cPostEffectType_RadialBlur(cGraphics* apGraphics, cResources* apResources)
      : iPostEffectType("RadialBlur", apGraphics, apResources) {}
  ~cPostEffectType_RadialBlur() override { DestroyGpuPrograms(); }

  tString GetScriptableClassName() const override { return "cPostEffectType_RadialBlur"; }
  iPostEffect* CreatePostEffect(iPostEffectParams* apParams) override;
  void CreateGpuPrograms() override;
  void DestroyGpuPrograms() override;
  iPostEffectParams* GetDefaultParams() override { return &mDefaultParams; }
  iGpuProgram* GetProgram() const { return mpProgram; }

 private:
  iGpuProgram* mpProgram = nullptr;
  cPostEffectParams_RadialBlur mDefaultParams;
};

}  // namespace vyke
