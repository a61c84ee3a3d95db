#pragma once

// The image trail post effect: each frame is blended over an accumulated trail image, so moving
// things smear. The trail buffer has the screen size of its creation.

#include "engine/graphics/PostEffect.h"

namespace vyke {

class cPostEffectParams_ImageTrail : public iPostEffectParams {
 public:
  cPostEffectParams_ImageTrail() : iPostEffectParams("ImageTrail") {}
  void CopyTo(iPostEffectParams* apDestParams) override {
    if (auto* pDest = dynamic_cast<cPostEffectParams_ImageTrail*>(apDestParams)) *pDest = *this;
  }
  void LoadFrom(iPostEffectParams* apSrcParams) override {
    if (auto* pSrc = dynamic_cast<cPostEffectParams_ImageTrail*>(apSrcParams)) *this = *pSrc;
  }

  float mfAmount = 0.3f;
};

class cPostEffectType_ImageTrail;

class cPostEffect_ImageTrail : public iPostEffect {
 public:
  cPostEffect_ImageTrail(cGraphics* apGraphics, cResources* apResources, iPostEffectType* apType);

  tString GetScriptableClassName() const override { return "cPostEffect_ImageTrail"; }
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void CreateBuffers() override;
  void DestroyBuffers() override;
  // The next frame starts a new trail.
  void Reset() override { mbClearTrail = true; }
  void OnSetActive(bool abX) override {
    if (!abX) mbClearTrail = true;
  }
  void OnSetParams() override {}
  iPostEffectParams* GetTypeSpecificParams() override { return &mParams; }
  // The parameter block of the kind; the script form below takes the values one by one.
  using iPostEffect::SetParams;
  iTexture* RenderEffect(iTexture* apInputTexture, iFrameBuffer* apFrameBuffer) override;

  void GetParams(float& afAmount) const { afAmount = mParams.mfAmount; }
  // Active exactly when the amount is above 0.
  void SetParams(float afAmount) {
    mParams.mfAmount = afAmount;
    SetActive(afAmount > 0);
  }

  // The weight of the new frame over the trail at a time step; 1 replaces the trail.
  static float GetBlendAlpha(float afAmount, float afTimeStep);
  iTexture* GetTrailTexture() const { return mpTrailTexture; }

 private:
  cPostEffectType_ImageTrail* mpSpecificType;
  cPostEffectParams_ImageTrail mParams;
  iFrameBuffer* mpTrailFrameBuffer = nullptr;
  iTexture* mpTrailTexture = nullptr;
  bool mbClearTrail = true;
};

class cPostEffectType_ImageTrail : public iPostEffectType {
 public:
  cPostEffectType_ImageTrail(cGraphics* apGraphics, cResources* apResources)
      : iPostEffectType("ImageTrail", apGraphics, apResources) {}
  ~cPostEffectType_ImageTrail() override { DestroyGpuPrograms(); }

  tString GetScriptableClassName() const override { return "cPostEffectType_ImageTrail"; }
  iPostEffect* CreatePostEffect(iPostEffectParams* apParams) override;
  void CreateGpuPrograms() override;
  void DestroyGpuPrograms() override;
  iPostEffectParams* GetDefaultParams() override { return &mDefaultParams; }
  iGpuProgram* GetProgram() const { return mpProgram; }

 private:
  iGpuProgram* mpProgram = nullptr;
  cPostEffectParams_ImageTrail mDefaultParams;
};

}  // namespace vyke
