#pragma once

// The video distortion post effect: its parameter block, effect and type. Its programs and drawing come
// with the effect's own work; until then the type creates no program and the effect passes its
// input on unchanged.

#include "engine/graphics/PostEffect.h"

namespace vyke {

class cPostEffectParams_VideoDistortion : public iPostEffectParams {
 public:
  cPostEffectParams_VideoDistortion() : iPostEffectParams("VideoDistortion") {}
  void CopyTo(iPostEffectParams* apDestParams) override { (void)apDestParams; }
  void LoadFrom(iPostEffectParams* apSrcParams) override { (void)apSrcParams; }
};

class cPostEffect_VideoDistortion : public iPostEffect {
 public:
  cPostEffect_VideoDistortion(cGraphics* apGraphics, cResources* apResources, iPostEffectType* apType)
      : iPostEffect(apGraphics, apResources, apType) {}

  tString GetScriptableClassName() const override { return "cPostEffect_VideoDistortion"; }
  void CreateBuffers() override {}
  void DestroyBuffers() override {}
  void OnSetParams() override {}
  iPostEffectParams* GetTypeSpecificParams() override { return &mParams; }
  iTexture* RenderEffect(iTexture* apInputTexture, iFrameBuffer* apFrameBuffer) override {
    (void)apFrameBuffer;
    return apInputTexture;
  }

 private:
  cPostEffectParams_VideoDistortion mParams;
};

class cPostEffectType_VideoDistortion : public iPostEffectType {
 public:
  cPostEffectType_VideoDistortion(cGraphics* apGraphics, cResources* apResources)
      : iPostEffectType("VideoDistortion", apGraphics, apResources) {}

  iPostEffect* CreatePostEffect(iPostEffectParams* apParams) override {
    (void)apParams;
    return new cPostEffect_VideoDistortion(mpGraphics, mpResources, this);
  }
  void CreateGpuPrograms() override {
    if (mbProgramsCreated) return;
    mbProgramsCreated = true;
  }
  void DestroyGpuPrograms() override { DestroyCreatedPrograms(); }
  iPostEffectParams* GetDefaultParams() override { return &mDefaultParams; }

 private:
  cPostEffectParams_VideoDistortion mDefaultParams;
};

}  // namespace vyke
