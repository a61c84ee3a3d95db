#pragma once

// cMaterialType_Water ("water"): water surfaces with animated normal-map waves, optional vertex
// waves, reflection (the renderer's reflection render or a cube map), refraction of what lies
// below, fog and shallow-water fading. Water is always drawn with the multiply blend mode. Owned
// by the graphics module.

#include "engine/graphics/MaterialType.h"

namespace vyke {

// The per-material values of a water material and its 80-byte uniform block. Four water
// variables live on the material itself, where the renderer reads them.
class cMaterialType_Water_Vars : public iMaterialVars {
 public:
  bool mbHasReflection = true;
  float mfRefractionScale = 0.1f;
  float mfFrenselBias = 0.2f;
  float mfFrenselPow = 8;
  float mfReflectionFadeStart = 0;
  float mfReflectionFadeEnd = 0;
  float mfWaveSpeed = 0;
  float mfWaveAmplitude = 0;
  float mfWaveFreq = 0;
  bool mbHasVertexWaves = false;
  float mfVertexWaveSpeed = 0;
  float mfVertexWaveAmplitude = 0;
  float mfVertexWaveFreq = 0;
  float mfFadeWhenShallowMul = 0;
  float mfFadeWhenShallowPow = 0;

  static constexpr int kUniformBlockSize = 80;
  float mvUniformBlock[kUniformBlockSize / 4] = {};
};

class cMaterialType_Water : public iMaterialType {
 public:
  cMaterialType_Water(cGraphics* apGraphics, cResources* apResources);

  void DestroyProgram(cMaterial* apMaterial, eMaterialRenderMode aMode, iGpuProgram* apProgram) override;
  iTexture* GetTextureForUnit(cMaterial* apMaterial, eMaterialRenderMode aMode, int alUnit) override;
  iTexture* GetRendererTextureForUnit(cMaterial* apMaterial, eMaterialRenderMode aMode, iRenderer* apRenderer,
                                      int alUnit) override;
  uint32_t GetVariantFlags(cMaterial* apMaterial, eMaterialRenderMode aMode) override;
  iGpuProgram* GetGpuProgram(cMaterial* apMaterial, eMaterialRenderMode aMode) override;
  uint32_t GetObjectVariantFlags(eMaterialRenderMode aMode, iRenderable* apObject, iRenderer* apRenderer) override;
  iGpuProgram* GetGpuProgramForFlags(eMaterialRenderMode aMode, cMaterial* apMaterial, uint32_t alFlags,
                                     iRenderer* apRenderer) override;
  void SetupFrameSpecificData(eMaterialRenderMode aMode, iGpuBufferObject* apBuffer, cFrustum* apFrustum,
                              int alOffset, int alSize, iRenderer* apRenderer) override;
  void SetupMaterialSpecificData(eMaterialRenderMode aMode, iGpuBufferObject* apBuffer, int alOffset, int alSize,
                                 cMaterial* apMaterial, iRenderer* apRenderer, int alKind) override;
  bool SetupInstancedDrawData(eMaterialRenderMode aMode, void* apDest, iRenderable* apObject, cMaterial* apMaterial,
                              iGpuProgram* apProgram, int alStride, iRenderer* apRenderer, bool abUnused) override;
  int GetFrameSpecificDataSize(eMaterialRenderMode) override { return kFrameSpecificDataSize; }
  int GetInstanceDataSize(eMaterialRenderMode aMode, iRenderable* apObject, cMaterial* apMaterial,
                          iGpuProgram* apProgram, iRenderer* apRenderer) override;
  void LoadData() override;
  void DestroyData() override;
  iMaterialVars* CreateSpecificVariables() override { return new cMaterialType_Water_Vars(); }
  void LoadVariables(cMaterial* apMaterial, cResourceVarsObject* apVars) override;
  void GetVariableValues(cMaterial* apMaterial, cResourceVarsObject* apVars) override;
  void CompileMaterialSpecifics(cMaterial* apMaterial) override;
  cVector4f GetExtraScalarVector(cMaterial* apMaterial) override;

  // The standard per-view block, then the second fog and the inverse target size.
  static constexpr int kFrameSpecificDataSize = 440;
  static void WriteFrameData(float* apDest, const cFrustum* apFrustum, iRenderer* apRenderer);
  // The material block with the words filled at sending: time, target width, reflection size,
  // depth of field (the first vector for sender kind 5).
  static void FillSendingWords(float* apBlock, const cMaterialType_Water_Vars& aVars, iRenderer* apRenderer,
                               int alKind);

  enum : uint32_t { kZ_UseVertexWaves = 1u << 0 };
  enum : uint32_t {
    kW_UseReflection = 1u << 0,
    kW_UseCubeMapReflection = 1u << 1,
    kW_UseReflectionFading = 1u << 2,
    kW_UseFog = 1u << 3,
    kW_UseVertexWaves = 1u << 4,
    kW_UseFadeWhenShallow = 1u << 5,
    kW_UseDepthOfField = 1u << 6,
    kW_UseSecondaryFog = 1u << 7,
    kW_UseRefraction = 1u << 8,
  };
};

}  // namespace vyke
