#pragma once

// The chromatic aberration post effect: three copies of the image in three hues, shifted apart
// along a direction; the hues add up to white, so an unshifted picture is unchanged. Active
// while its amount is above 0.

#include "engine/graphics/PostEffect.h"
#include "engine/system/Color.h"

namespace vyke {

class cPostEffectParams_ChromaticAberration : public iPostEffectParams {
 public:
  cPostEffectParams_ChromaticAberration() : iPostEffectParams("ChromaticAberration") {}
  void CopyTo(iPostEffectParams* apDestParams) override {
    if (auto* pDest = dynamic_cast<cPostEffectParams_ChromaticAberration*>(apDestParams)) *pDest = *this;
  }
  void LoadFrom(iPostEffectParams* apSrcParams) override {
    if (auto* pSrc = dynamic_cast<cPostEffectParams_ChromaticAberration*>(apSrcParams)) *this = *pSrc;
  }

  float mfAmount = 0;
  float mfRotation = 1.0471976f;
  float mfHue = 0;
  cVector2f mvOffset = cVector2f(0, 0);
};

class cPostEffectType_ChromaticAberration;

class cPostEffect_ChromaticAberration : public iPostEffect {
 public:
  cPostEffect_ChromaticAberration(cGraphics* apGraphics, cResources* apResources, iPostEffectType* apType);

  tString GetScriptableClassName() const override { return "cPostEffect_ChromaticAberration"; }
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void CreateBuffers() override {}
  void DestroyBuffers() override {}
  void Reset() override { mParams = cPostEffectParams_ChromaticAberration(); }
  void OnSetParams() override { SetActive(mParams.mfAmount > 0); }
  iPostEffectParams* GetTypeSpecificParams() override { return &mParams; }
  // The parameter block of the kind; the script form below takes the values one by one.
  using iPostEffect::SetParams;
  iTexture* RenderEffect(iTexture* apInputTexture, iFrameBuffer* apFrameBuffer) override;

  void GetParams(float& afAmount, float& afRotation, float& afHue, cVector2f& avOffset) const;
  void SetParams(float afAmount, float afRotation, float afHue, const cVector2f& avOffset);

  // The three texture-coordinate offsets and colours for an input of the size.
  void GetOffsetsAndColors(const cVector2l& avInputSize, cVector2f* apOffsets, cColor* apColors) const;

 private:
  cPostEffectType_ChromaticAberration* mpSpecificType;
  cPostEffectParams_ChromaticAberration mParams;
};

class cPostEffectType_ChromaticAberration : public iPostEffectType {
 public:
  cPostEffectType_ChromaticAberration(cGraphics* apGraphics, cResources* apResources)
      : iPostEffectType("ChromaticAberration", apGraphics, apResources) {}
  ~cPostEffectType_ChromaticAberration() override { DestroyGpuPrograms(); }

  tString GetScriptableClassName() const override { return "cPostEffectType_ChromaticAberration"; }
  iPostEffect* CreatePostEffect(iPostEffectParams* apParams) override;
  void CreateGpuPrograms() override;
  void DestroyGpuPrograms() override;
  iPostEffectParams* GetDefaultParams() override { return &mDefaultParams; }
  iGpuProgram* GetProgram() const { return mpProgram; }

 private:
  iGpuProgram* mpProgram = nullptr;
  cPostEffectParams_ChromaticAberration mDefaultParams;
};

}  // namespace vyke
