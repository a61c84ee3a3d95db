#pragma once

// The tone mapping post effect: its parameter block, effect and type. Its programs and drawing come
// with the effect's own work; until then the type creates no program and the effect passes its
// input on unchanged.

#include "engine/graphics/PostEffect.h"

namespace vyke {

class cPostEffectParams_ToneMapping : public iPostEffectParams {
 public:
  cPostEffectParams_ToneMapping() : iPostEffectParams("ToneMapping") {}
  void CopyTo(iPostEffectParams* apDestParams) override { (void)apDestParams; }
  void LoadFrom(iPostEffectParams* apSrcParams) override { (void)apSrcParams; }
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
  iTexture* RenderEffect(iTexture* apInputTexture) override { return apInputTexture; }

 private:
  cPostEffectParams_ToneMapping mParams;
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
