#pragma once

// The chromatic aberration post effect: its parameter block, effect and type. Its programs and drawing come
// with the effect's own work; until then the type creates no program and the effect passes its
// input on unchanged.

#include "engine/graphics/PostEffect.h"

namespace vyke {

class cPostEffectParams_ChromaticAberration : public iPostEffectParams {
 public:
  cPostEffectParams_ChromaticAberration() : iPostEffectParams("ChromaticAberration") {}
  void CopyTo(iPostEffectParams* apDestParams) override { (void)apDestParams; }
  void LoadFrom(iPostEffectParams* apSrcParams) override { (void)apSrcParams; }
};

class cPostEffect_ChromaticAberration : public iPostEffect {
 public:
  cPostEffect_ChromaticAberration(cGraphics* apGraphics, cResources* apResources, iPostEffectType* apType)
      : iPostEffect(apGraphics, apResources, apType) {}

  tString GetScriptableClassName() const override { return "cPostEffect_ChromaticAberration"; }
  void CreateBuffers() override {}
  void DestroyBuffers() override {}
  void OnSetParams() override {}
  iPostEffectParams* GetTypeSpecificParams() override { return &mParams; }
  iTexture* RenderEffect(iTexture* apInputTexture, iFrameBuffer* apFrameBuffer) override {
    (void)apFrameBuffer;
    return apInputTexture;
  }

 private:
  cPostEffectParams_ChromaticAberration mParams;
};

class cPostEffectType_ChromaticAberration : public iPostEffectType {
 public:
  cPostEffectType_ChromaticAberration(cGraphics* apGraphics, cResources* apResources)
      : iPostEffectType("ChromaticAberration", apGraphics, apResources) {}

  iPostEffect* CreatePostEffect(iPostEffectParams* apParams) override {
    (void)apParams;
    return new cPostEffect_ChromaticAberration(mpGraphics, mpResources, this);
  }
  void CreateGpuPrograms() override {
    if (mbProgramsCreated) return;
    mbProgramsCreated = true;
  }
  void DestroyGpuPrograms() override { DestroyCreatedPrograms(); }
  iPostEffectParams* GetDefaultParams() override { return &mDefaultParams; }

 private:
  cPostEffectParams_ChromaticAberration mDefaultParams;
};

}  // namespace vyke
