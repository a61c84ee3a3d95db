#pragma once

// The image fade post effect: its parameter block, effect and type. Its programs and drawing come
// with the effect's own work; until then the type creates no program and the effect passes its
// input on unchanged.

#include "engine/graphics/PostEffect.h"

namespace vyke {

class cPostEffectParams_ImageFadeFX : public iPostEffectParams {
 public:
  cPostEffectParams_ImageFadeFX() : iPostEffectParams("ImageFadeFX") {}
  void CopyTo(iPostEffectParams* apDestParams) override { (void)apDestParams; }
  void LoadFrom(iPostEffectParams* apSrcParams) override { (void)apSrcParams; }
};

class cPostEffect_ImageFadeFX : public iPostEffect {
 public:
  cPostEffect_ImageFadeFX(cGraphics* apGraphics, cResources* apResources, iPostEffectType* apType)
      : iPostEffect(apGraphics, apResources, apType) {}

  tString GetScriptableClassName() const override { return "cPostEffect_ImageFadeFX"; }
  void CreateBuffers() override {}
  void DestroyBuffers() override {}
  void OnSetParams() override {}
  iPostEffectParams* GetTypeSpecificParams() override { return &mParams; }
  iTexture* RenderEffect(iTexture* apInputTexture, iFrameBuffer* apFrameBuffer) override {
    (void)apFrameBuffer;
    return apInputTexture;
  }

 private:
  cPostEffectParams_ImageFadeFX mParams;
};

class cPostEffectType_ImageFadeFX : public iPostEffectType {
 public:
  cPostEffectType_ImageFadeFX(cGraphics* apGraphics, cResources* apResources)
      : iPostEffectType("ImageFadeFX", apGraphics, apResources) {}

  iPostEffect* CreatePostEffect(iPostEffectParams* apParams) override {
    (void)apParams;
    return new cPostEffect_ImageFadeFX(mpGraphics, mpResources, this);
  }
  void CreateGpuPrograms() override {
    if (mbProgramsCreated) return;
    mbProgramsCreated = true;
  }
  void DestroyGpuPrograms() override { DestroyCreatedPrograms(); }
  iPostEffectParams* GetDefaultParams() override { return &mDefaultParams; }

 private:
  cPostEffectParams_ImageFadeFX mDefaultParams;
};

}  // namespace vyke
