#pragma once

// The tone mapping post effect: its parameter block, effect and type. Its programs and drawing come
// with the effect's own work; until then the type creates no program and the effect passes its
// input on unchanged.

#include "engine/graphics/PostEffect.h"

namespace vyke {

class cPostEffectParams_ToneMapping : public iPostEffectParams {
 public:
  cPostEffectParams_ToneMapping() : iPostEffectParams("ToneMapping") {}
  // Blocks are only ever copied between tone-mapping blocks; another kind is left alone.
  void CopyTo(iPostEffectParams* apDestParams) override {
    auto* pDest = dynamic_cast<cPostEffectParams_ToneMapping*>(apDestParams);
    if (pDest) *pDest = *this;
  }
  void LoadFrom(iPostEffectParams* apSrcParams) override {
    auto* pSrc = dynamic_cast<cPostEffectParams_ToneMapping*>(apSrcParams);
    if (pSrc) *this = *pSrc;
  }

  float mfKey = 0.5f;
  float mfExposure = 0.0f;
  float mfGammaCorrection = 2.2f;
  float mfWhiteCut = 3.2f;
  bool mbSRGB = false;
  iTexture* mpGradingTexture = nullptr;
  bool mbUseColorGrading = true;
  cColor mvBloomTint = cColor(1, 1, 1, 1);
  float mfBrightPass = 0.75f;
  float mfBloomWidth = 128.0f;
  float mfBloomFalloff = 0.5f;
  bool mbUseBloom = true;
  float mfIntensity = 1.0f;
  bool mbUseFilmGrain = true;
};

class cPostEffect_ToneMapping : public iPostEffect {
 public:
  cPostEffect_ToneMapping(cGraphics* apGraphics, cResources* apResources, iPostEffectType* apType)
      : iPostEffect(apGraphics, apResources, apType) {}

  tString GetScriptableClassName() const override { return "cPostEffect_ToneMapping"; }
  void CreateBuffers() override {}
  void DestroyBuffers() override {}
  void OnSetParams() override {}
  iPostEffectParams* GetTypeSpecificParams() override { return &mParams; }
  iTexture* RenderEffect(iTexture* apInputTexture, iFrameBuffer* apFrameBuffer) override {
    (void)apFrameBuffer;
    return apInputTexture;
  }

  // Starts a fade to a colour-grading texture (null: the default grading) over at least 1 ms.
  void FadeGradingTexture(iTexture* apTexture, float afTime) {
    mpGradingFadeTarget = apTexture;
    mfGradingFadeTime = afTime < 0.001f ? 0.001f : afTime;
  }
  iTexture* GetGradingFadeTarget() const { return mpGradingFadeTarget; }
  float GetGradingFadeTime() const { return mfGradingFadeTime; }
  // Starts a fade of the exposure and the white cut to the values over the time.
  void FadeExposure(float afExposure, float afWhiteCut, float afTime) {
    mfExposureFadeTarget = afExposure;
    mfWhiteCutFadeTarget = afWhiteCut;
    mfExposureFadeTime = afTime;
  }
  float GetExposureFadeTarget() const { return mfExposureFadeTarget; }
  float GetWhiteCutFadeTarget() const { return mfWhiteCutFadeTarget; }
  float GetExposureFadeTime() const { return mfExposureFadeTime; }
  // The extra exposure and white cut of a window area seen from the camera's area.
  void FadeWindowExposure(float afExposure, float afWhiteCut) {
    mfWindowExposure = afExposure;
    mfWindowWhiteCut = afWhiteCut;
  }
  float GetWindowExposure() const { return mfWindowExposure; }
  float GetWindowWhiteCut() const { return mfWindowWhiteCut; }

 private:
  cPostEffectParams_ToneMapping mParams;
  iTexture* mpGradingFadeTarget = nullptr;
  float mfGradingFadeTime = 0.0f;
  float mfExposureFadeTarget = 0.0f;
  float mfWhiteCutFadeTarget = 3.2f;
  float mfExposureFadeTime = 0.0f;
  float mfWindowExposure = 0.0f;
  float mfWindowWhiteCut = 0.0f;
};

class cPostEffectType_ToneMapping : public iPostEffectType {
 public:
  cPostEffectType_ToneMapping(cGraphics* apGraphics, cResources* apResources)
      : iPostEffectType("ToneMapping", apGraphics, apResources) {}

  iPostEffect* CreatePostEffect(iPostEffectParams* apParams) override {
    (void)apParams;
    return new cPostEffect_ToneMapping(mpGraphics, mpResources, this);
  }
  void CreateGpuPrograms() override {
    if (mbProgramsCreated) return;
    mbProgramsCreated = true;
  }
  void DestroyGpuPrograms() override { DestroyCreatedPrograms(); }
  iPostEffectParams* GetDefaultParams() override { return &mDefaultParams; }

 private:
  cPostEffectParams_ToneMapping mDefaultParams;
};

}  // namespace vyke
