/*
 * Declares the effect, its parameter block and the type object that ties them together. The type
 * creates effects and holds the program they share, while an effect keeps a pointer back to its
 * type to reach that program.
 */
#pragma once

// The anti-aliasing post effect: edges found from the luminance of neighbouring pixels are
// smoothed along their direction. No parameters.

#include "engine/graphics/PostEffect.h"

namespace vyke {

class cPostEffectParams_FXAA : public iPostEffectParams {
 public:
  cPostEffectParams_FXAA() : iPostEffectParams("FXAA") {}
  // With no values to carry over, copying in either direction does nothing, whatever block is
  // passed.
  void CopyTo(iPostEffectParams* apDestParams) override { (void)apDestParams; }
  void LoadFrom(iPostEffectParams* apSrcParams) override { (void)apSrcParams; }
};

class cPostEffectType_FXAA;

class cPostEffect_FXAA : public iPostEffect {
 public:
  cPostEffect_FXAA(cGraphics* apGraphics, cResources* apResources, iPostEffectType* apType);

  tString GetScriptableClassName() const override { return "cPostEffect_FXAA"; }
  // The single pass reads the input and draws to the given output, so there are no buffers of its
  // own to manage.
  void CreateBuffers() override {}
  void DestroyBuffers() override {}
  void OnSetParams() override {}
  iPostEffectParams* GetTypeSpecificParams() override { return &mParams; }
  iTexture* RenderEffect(iTexture* apInputTexture, iFrameBuffer* apFrameBuffer) override;

 private:
  cPostEffectType_FXAA* mpSpecificType;
  cPostEffectParams_FXAA mParams;
};

class cPostEffectType_FXAA : public iPostEffectType {
 public:
  cPostEffectType_FXAA(cGraphics* apGraphics, cResources* apResources)
      : iPostEffectType("FXAA", apGraphics, apResources) {}
  // Called here because a base class destructor could no longer reach this override.
  ~cPostEffectType_FXAA() override { DestroyGpuPrograms(); }

  tString GetScriptableClassName() const override { return "cPostEffectType_FXAA"; }
  iPostEffect* CreatePostEffect(iPostEffectParams* apParams) override;
  void CreateGpuPrograms() override;
  void DestroyGpuPrograms() override;
  iPostEffectParams* GetDefaultParams() override { return &mDefaultParams; }
  iGpuProgram* GetProgram() const { return mpProgram; }

 private:
  iGpuProgram* mpProgram = nullptr;
  cPostEffectParams_FXAA mDefaultParams;
};

}  // namespace vyke
