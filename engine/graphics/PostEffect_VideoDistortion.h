/*
 * Splits one post effect into three parts: a block of settings, the effect that owns one such
 * block, and the type that creates effects and holds the GPU program. OnSetParams derives the
 * active state from the amount, and RenderEffect is handed the input texture and a frame buffer to
 * work with. The effect keeps no buffers of its own, so the buffer methods are empty.
 */
#pragma once

// The video distortion post effect: a bent, shifted picture whose lines jitter sideways like a
// bad video signal, darkened along scan lines. Active while its amount is above 0.

#include "engine/graphics/PostEffect.h"

namespace vyke {

class cPostEffectParams_VideoDistortion : public iPostEffectParams {
 public:
  cPostEffectParams_VideoDistortion() : iPostEffectParams("VideoDistortion") {}
  void CopyTo(iPostEffectParams* apDestParams) override {
    // The cast gives null for a null pointer or another effect's block, and then nothing is
    // copied. A match assigns the whole object, so a new field needs no line here.
    if (auto* pDest = dynamic_cast<cPostEffectParams_VideoDistortion*>(apDestParams)) *pDest = *this;
  }
  void LoadFrom(iPostEffectParams* apSrcParams) override {
    if (auto* pSrc = dynamic_cast<cPostEffectParams_VideoDistortion*>(apSrcParams)) *this = *pSrc;
  }

  float mfAmount = 1.0f;
  float mfRandomSeed = 0;
  float mfLineDensity = 0.15f;
  float mfOffsetMul = 1.0f;
  cVector2f mvScreenOffset = cVector2f(0, 0);
  cVector2f mvScreenBendAmount = cVector2f(0, 0);
};

class cPostEffectType_VideoDistortion;

class cPostEffect_VideoDistortion : public iPostEffect {
 public:
  cPostEffect_VideoDistortion(cGraphics* apGraphics, cResources* apResources, iPostEffectType* apType);

  tString GetScriptableClassName() const override { return "cPostEffect_VideoDistortion"; }
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void CreateBuffers() override {}
  void DestroyBuffers() override {}
  // Brings back the field defaults, amount 1 included; the active state is not touched here.
  void Reset() override { mParams = cPostEffectParams_VideoDistortion(); }
  // 0 and negative amounts switch the effect off, 0.01 switches it on.
  void OnSetParams() override { SetActive(mParams.mfAmount > 0); }
  iPostEffectParams* GetTypeSpecificParams() override { return &mParams; }
  // The parameter block of the kind; the script form below takes the values one by one.
  using iPostEffect::SetParams;
  iTexture* RenderEffect(iTexture* apInputTexture, iFrameBuffer* apFrameBuffer) override;

  void GetParams(float& afAmount, float& afRandomSeed, float& afLineDensity, float& afOffsetMul,
                 cVector2f& avScreenOffset, cVector2f& avScreenBendAmount) const;
  // Without the using-declaration above, this overload would hide the inherited SetParams.
  void SetParams(float afAmount, float afRandomSeed, float afLineDensity, float afOffsetMul,
                 const cVector2f& avScreenOffset, const cVector2f& avScreenBendAmount);

 private:
  cPostEffectType_VideoDistortion* mpSpecificType;
  cPostEffectParams_VideoDistortion mParams;
};

class cPostEffectType_VideoDistortion : public iPostEffectType {
 public:
  cPostEffectType_VideoDistortion(cGraphics* apGraphics, cResources* apResources)
      : iPostEffectType("VideoDistortion", apGraphics, apResources) {}
  // Done here because a base destructor can no longer reach this class's override.
  ~cPostEffectType_VideoDistortion() override { DestroyGpuPrograms(); }

  tString GetScriptableClassName() const override { return "cPostEffectType_VideoDistortion"; }
  iPostEffect* CreatePostEffect(iPostEffectParams* apParams) override;
  void CreateGpuPrograms() override;
  void DestroyGpuPrograms() override;
  // Points at the member itself, so it lives as long as the type.
  iPostEffectParams* GetDefaultParams() override { return &mDefaultParams; }
  iGpuProgram* GetProgram() const { return mpProgram; }

 private:
  iGpuProgram* mpProgram = nullptr;
  cPostEffectParams_VideoDistortion mDefaultParams;
};

}  // namespace vyke
