#pragma once

// The image fade post effect: a fade texture decides where a colour texture covers the image, an
// offset texture, scrolled by a running time, shifts it. Active while its amount is above 0.

#include "engine/graphics/PostEffect.h"

namespace vyke {

class cPostEffectParams_ImageFadeFX : public iPostEffectParams {
 public:
  cPostEffectParams_ImageFadeFX() : iPostEffectParams("ImageFadeFX") {}
  void CopyTo(iPostEffectParams* apDestParams) override {
    if (auto* pDest = dynamic_cast<cPostEffectParams_ImageFadeFX*>(apDestParams)) *pDest = *this;
  }
  void LoadFrom(iPostEffectParams* apSrcParams) override {
    if (auto* pSrc = dynamic_cast<cPostEffectParams_ImageFadeFX*>(apSrcParams)) *this = *pSrc;
  }

  float mfAmount = 1.0f;
  iTexture* mpFadeTexture = nullptr;
  iTexture* mpColorTexture = nullptr;
  iTexture* mpOffsetTexture = nullptr;
};

class cPostEffectType_ImageFadeFX;

class cPostEffect_ImageFadeFX : public iPostEffect {
 public:
  cPostEffect_ImageFadeFX(cGraphics* apGraphics, cResources* apResources, iPostEffectType* apType);

  tString GetScriptableClassName() const override { return "cPostEffect_ImageFadeFX"; }
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void CreateBuffers() override {}
  void DestroyBuffers() override {}
  // Back to the defaults; the running time goes on.
  void Reset() override;
  void OnSetParams() override { SetActive(mParams.mfAmount > 0); }
  iPostEffectParams* GetTypeSpecificParams() override { return &mParams; }
  // The parameter block of the kind; the script form below takes the values one by one.
  using iPostEffect::SetParams;
  iTexture* RenderEffect(iTexture* apInputTexture, iFrameBuffer* apFrameBuffer) override;

  void GetParams(float& afAmount) const { afAmount = mParams.mfAmount; }
  void SetParams(float afAmount, iTexture* apFadeTexture, iTexture* apColorTexture, iTexture* apOffsetTexture);
  float GetTime() const { return mfTime; }

 private:
  cPostEffectType_ImageFadeFX* mpSpecificType;
  cPostEffectParams_ImageFadeFX mParams;
  float mfTime = 0;
};

class cPostEffectType_ImageFadeFX : public iPostEffectType {
 public:
  cPostEffectType_ImageFadeFX(cGraphics* apGraphics, cResources* apResources)
      : iPostEffectType("ImageFadeFX", apGraphics, apResources) {}
  ~cPostEffectType_ImageFadeFX() override { DestroyGpuPrograms(); }

  tString GetScriptableClassName() const override { return "cPostEffectType_ImageFadeFX"; }
  iPostEffect* CreatePostEffect(iPostEffectParams* apParams) override;
  void CreateGpuPrograms() override;
  void DestroyGpuPrograms() override;
  iPostEffectParams* GetDefaultParams() override { return &mDefaultParams; }
  iGpuProgram* GetProgram() const { return mpProgram; }

 private:
  iGpuProgram* mpProgram = nullptr;
  cPostEffectParams_ImageFadeFX mDefaultParams;
};

}  // namespace vyke
