#pragma once

// The radial blur post effect: its parameter block, effect and type. Its programs and drawing come
// with the effect's own work; until then the type creates no program and the effect passes its
// input on unchanged.

#include "engine/graphics/PostEffect.h"

namespace vyke {

class cPostEffectParams_RadialBlur : public iPostEffectParams {
 public:
  cPostEffectParams_RadialBlur() : iPostEffectParams("RadialBlur") {}
  void CopyTo(iPostEffectParams* apDestParams) override { (void)apDestParams; }
  void LoadFrom(iPostEffectParams* apSrcParams) override { (void)apSrcParams; }
};

class cPostEffect_RadialBlur : public iPostEffect {
 public:
  cPostEffect_RadialBlur(cGraphics* apGraphics, cResources* apResources, iPostEffectType* apType)
      : iPostEffect(apGraphics, apResources, apType) {}

  tString GetScriptableClassName() const override { return "cPostEffect_RadialBlur"; }
  void CreateBuffers() override {}
  void DestroyBuffers() override {}
  void OnSetParams() override {}
  iPostEffectParams* GetTypeSpecificParams() override { return &mParams; }
  iTexture* RenderEffect(iTexture* apInputTexture, iFrameBuffer* apFrameBuffer) override {
    (void)apFrameBuffer;
    return apInputTexture;
  }

 private:
  cPostEffectParams_RadialBlur mParams;
};

class cPostEffectType_RadialBlur : public iPostEffectType {
 public:
  cPostEffectType_RadialBlur(cGraphics* apGraphics, cResources* apResources)
      : iPostEffectType("RadialBlur", apGraphics, apResources) {}

  iPostEffect* CreatePostEffect(iPostEffectParams* apParams) override {
    (void)apParams;
    return new cPostEffect_RadialBlur(mpGraphics, mpResources, this);
  }
  void CreateGpuPrograms() override {
    if (mbProgramsCreated) return;
    mbProgramsCreated = true;
  }
  void DestroyGpuPrograms() override { DestroyCreatedPrograms(); }
  iPostEffectParams* GetDefaultParams() override { return &mDefaultParams; }

 private:
  cPostEffectParams_RadialBlur mDefaultParams;
};

}  // namespace vyke
