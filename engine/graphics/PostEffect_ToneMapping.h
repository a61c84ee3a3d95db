#pragma once

// The tone mapping post effect: the renderer's high-dynamic-range image to the displayed one in
// one pass, with exposure and white-cut fades, a three-level bloom, colour grading through a 3D
// lookup table with cross-fades, and film grain. Every viewport holds one; the scene drives its
// exposure each frame.

#include <vector>

#include "engine/graphics/PostEffect.h"
#include "engine/system/Color.h"

namespace vyke {

class ProgramComboManager;
class cPostEffectType_ToneMapping;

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
  cPostEffect_ToneMapping(cGraphics* apGraphics, cResources* apResources, iPostEffectType* apType);
  ~cPostEffect_ToneMapping() override;

  tString GetScriptableClassName() const override { return "cPostEffect_ToneMapping"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;

  void CreateBuffers() override;
  void DestroyBuffers() override;
  // Falls back to the default grading table when none is set.
  void OnSetParams() override;
  iPostEffectParams* GetTypeSpecificParams() override { return &mParams; }
  // The parameter block of the kind; the script form below takes the values one by one.
  using iPostEffect::SetParams;
  iTexture* RenderEffect(iTexture* apInputTexture, iFrameBuffer* apFrameBuffer) override;

  // Null fades to the default table. A texture that is no cube-shaped volume is refused.
  void FadeGradingTexture(iTexture* apTexture, float afTime);
  void FadeExposure(float afExposure, float afWhiteCut, float afTime);
  // The offsets of a window area seen from the camera's area; eased toward every frame.
  void FadeWindowExposure(float afExposure, float afWhiteCut);

  float GetTransitionTime() const { return mfTransitionTime; }
  float GetExposure() const { return mParams.mfExposure; }
  void SetColorGradingActive(bool abX) { mParams.mbUseColorGrading = abX; }
  bool GetColorGradingActive() const { return mParams.mbUseColorGrading; }
  void SetBloomActive(bool abX) { mParams.mbUseBloom = abX; }
  bool GetBloomActive() const { return mParams.mbUseBloom; }
  void SetFilmGrainActive(bool abX) { mParams.mbUseFilmGrain = abX; }
  bool GetFilmGrainActive() const { return mParams.mbUseFilmGrain; }
  void SetSRGBGamma(bool abX) { mParams.mbSRGB = abX; }
  void GetParams(float& afKey, float& afGammaCorrection, float& afFilmGrainIntensity, float& afBrightPass,
                 float& afBloomWidth, cColor& avBloomTint, float& afBloomFalloff) const;
  // Leaves the active flag alone.
  void SetParams(float afKey, float afGammaCorrection, float afFilmGrainIntensity, float afBrightPass,
                 float afBloomWidth, const cColor& avBloomTint, float afBloomFalloff);

  // The fade state, for the scene and the tests.
  float GetExposureDst() const { return mfExposureDst; }
  float GetWhiteCutDst() const { return mfWhiteCutDst; }
  float GetWindowExposureTarget() const { return mfWindowExposureTarget; }
  float GetWindowWhiteCutTarget() const { return mfWindowWhiteCutTarget; }
  float GetWhiteCut() const { return mParams.mfWhiteCut; }
  iTexture* GetGradingTexture() const { return mParams.mpGradingTexture; }
  iTexture* GetTargetGradingTexture() const { return mpTargetGradingTexture; }
  iTexture* GetQueuedGradingTexture() const { return mpQueuedGradingTexture; }
  float GetGradingTransitionSpeed() const { return mfGradingTransitionSpeed; }
  float GetGradingTransitionWeight() const { return mfGradingTransitionWeight; }
  bool GetGradingTransition() const { return mbGradingTransition; }
  // Used whenever no valid grading table can be had: leaves every colour as it is.
  iTexture* GetIdentityGradingTexture() const { return mpIdentityGradingTexture; }

  // One frame of the exposure, window and grading fades.
  void UpdateExposureAndGrading(float afTimeStep);
  // The three level weights of the bloom for a width.
  static cVector3f GetBloomSizeWeights(float afBloomWidth);
  // The blur taps of one bloom level: offsets in texels, two neighbouring taps merged into one.
  static void GetBloomBlurKernel(int alSamples, float afSpread, std::vector<float>& avWeights,
                                 std::vector<float>& avOffsets);
  // The blur taps per side for a screen width: one per 160 pixels, at least 8.
  static int GetBloomBlurSampleCount(int alScreenWidth);
  // The Gaussian spread of a bloom level (0, 1, 2) for a screen width and bloom width.
  static float GetBloomBlurSpread(int alScreenWidth, float afBloomWidth, int alLevel);
  // The grain strength for an intensity at an exposure in stops.
  static float GetFilmGrainIntensity(float afIntensity, float afExposure);

 
  // A part of a texture in texels, [x0, x1) by [y0, y1), rows counted from the bottom.
  struct cTexelRect {
    int mlX0, mlY0, mlX1, mlY1;
  };

 private:
  // The parts of the input and of the three levels that cover the view, with their read clamps.
  void SetupBloomRects(iTexture* apInputTexture);
  // Makes a bloom buffer current with the scissor rectangle on its level's part.
  void SetBloomFrameBuffer(size_t alBuffer);
  static void SetClamp(iGpuProgram* apProgram, const cVector4f& avClamp);
  void RenderBrightPass(iTexture* apInputTexture);
  void RenderBloomBlur(int alLevel);
  void RandomizeNoiseTransform();
  void SetFilmGrainUniforms(iGpuProgram* apProgram, float afTimeStep);
  // A grading table must be a cube-shaped volume; anything else is logged and refused.
  bool IsValidGradingTexture(iTexture* apTexture, const char* asWhat) const;
  iTexture* LoadGradingTexture(const tString& asName);
  void CreateIdentityGradingTexture();

  cPostEffectParams_ToneMapping mParams;
  cPostEffectType_ToneMapping* mpSpecificType;

  iTexture* mpTargetGradingTexture = nullptr;
  iTexture* mpQueuedGradingTexture = nullptr;
  float mfGradingTransitionSpeed = 1;
  float mfQueuedGradingTransitionSpeed = 1;
  float mfGradingTransitionWeight = 0;
  bool mbGradingTransition = false;

  float mfExposureSrc = 0, mfExposureDst = 0;
  float mfWhiteCutSrc = 3.2f, mfWhiteCutDst = 3.2f;
  float mfWindowExposure = 0, mfWindowWhiteCut = 0;
  float mfWindowExposureTarget = 0, mfWindowWhiteCutTarget = 0;
  float mfTransition = 0;
  float mfTransitionTime = 0.5f;
  float mfTransitionSpeed = 0;

  iTexture* mpNoiseTexture = nullptr;
  iTexture* mpDefaultGradingTexture = nullptr;
  // Made by the effect from raw data; owned by it.
  iTexture* mpIdentityGradingTexture = nullptr;
  // Offset x, offset y, scale x, scale y of the previous and the next grain frame.
  cVector4f mvNoiseTransform0 = cVector4f(1, 1, 0, 0);
  cVector4f mvNoiseTransform1 = cVector4f(0, 0, 1, 1);
  float mfNoiseTime = -1;

  std::vector<iFrameBuffer*> mvBloomFrameBuffers;
  std::vector<iTexture*> mvBloomTextures;
  // This frame's parts for the view (SetupBloomRects).
  cTexelRect mvBloomRects[3] = {};
  cVector4f mvBloomClamps[3] = {cVector4f(-1, -1, 2, 2), cVector4f(-1, -1, 2, 2), cVector4f(-1, -1, 2, 2)};
  cVector4f mvInputClamp = cVector4f(-1, -1, 2, 2);
};

class cPostEffectType_ToneMapping : public iPostEffectType {
 public:
  cPostEffectType_ToneMapping(cGraphics* apGraphics, cResources* apResources);
  ~cPostEffectType_ToneMapping() override;

  tString GetScriptableClassName() const override { return "cPostEffectType_ToneMapping"; }
  iPostEffect* CreatePostEffect(iPostEffectParams* apParams) override;
  void CreateGpuPrograms() override;
  void DestroyGpuPrograms() override;
  iPostEffectParams* GetDefaultParams() override { return &mDefaultParams; }

  ProgramComboManager* GetProgramManager() const { return mpProgramManager; }
  iGpuProgram* GetBlurProgram(int alIdx) const { return mvBlurPrograms[alIdx & 1]; }
  // The vertical pass of the second and third levels, reading the level above.
  iGpuProgram* GetBlurFromUpperLevelProgram() const { return mvBlurPrograms[2]; }
  iGpuProgram* GetBrightPassProgram() const { return mpBrightPassProgram; }
  // Copies one bloom level into the next within a clamp.
  iGpuProgram* GetBloomCopyProgram() const { return mpBloomCopyProgram; }

 private:
  cPostEffectParams_ToneMapping mDefaultParams;
  ProgramComboManager* mpProgramManager = nullptr;
  // [0] vertical, [1] horizontal, [2] vertical from the level above.
  iGpuProgram* mvBlurPrograms[3] = {nullptr, nullptr, nullptr};
  iGpuProgram* mpBrightPassProgram = nullptr;
  iGpuProgram* mpBloomCopyProgram = nullptr;
};

}  // namespace vyke
