#pragma once

// cMaterialType_Decal ("decal"): decals laid on surfaces, drawn into the G-buffer over what lies
// beneath with the material's blend mode. One program set, for the G-buffer mode only; no
// per-object variants. Owned by the graphics module.

#include "engine/graphics/MaterialType.h"

namespace vyke {

// The per-material values of a decal material and its 48-byte uniform block.
class cMaterialType_Decal_Vars : public iMaterialVars {
 public:
  cMaterialType_Decal_Vars() { mvUniformBlock[7] = 1; }

  float mfHeightMapScale = 0.05f;
  float mfHeightMapBias = 0;
  float mfFrenselBias = 0.2f;
  float mfFrenselPow = 8;
  cVector2f mvDetailUvMul = cVector2f(0, 0);
  float mfDetailFadeStart = 0;
  float mfDetailFadeEnd = 0;
  float mfDetailWeight = 0;

  static constexpr int kUniformBlockSize = 48;
  float mvUniformBlock[kUniformBlockSize / 4] = {};
};

class cMaterialType_Decal : public iMaterialType {
 public:
  cMaterialType_Decal(cGraphics* apGraphics, cResources* apResources);

  void DestroyProgram(cMaterial* apMaterial, eMaterialRenderMode aMode, iGpuProgram* apProgram) override;
  iTexture* GetTextureForUnit(cMaterial* apMaterial, eMaterialRenderMode aMode, int alUnit) override;
  uint32_t GetVariantFlags(cMaterial* apMaterial, eMaterialRenderMode aMode) override;
  iGpuProgram* GetGpuProgram(cMaterial* apMaterial, eMaterialRenderMode aMode) override;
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
  iMaterialVars* CreateSpecificVariables() override { return new cMaterialType_Decal_Vars(); }
  void LoadVariables(cMaterial* apMaterial, cResourceVarsObject* apVars) override;
  void GetVariableValues(cMaterial* apMaterial, cResourceVarsObject* apVars) override;
  void CompileMaterialSpecifics(cMaterial* apMaterial) override;

  // The per-view block: the three matrices of the standard block, then the planes.
  static constexpr int kFrameSpecificDataSize = 208;
  static void WriteFrameData(float* apDest, const cFrustum* apFrustum, const iRenderer* apRenderer);
  // What the surface keeps where the decal's texture is blank, for the blend mode.
  static cColor GetNeutralColor(eMaterialBlendMode aMode);

  // Bits of the decal table.
  enum : uint32_t {
    kD_UseUvAnimation = 1u << 0,
    kD_UseSpecular = 1u << 1,
    kD_UseParallax = 1u << 2,
    kD_UseIllumination = 1u << 3,
    kD_UseNormalMapping = 1u << 4,
    kD_UseFullBuffer = 1u << 5,
    kD_UseSkeleton = 1u << 6,
    kD_UseDetailMap = 1u << 7,
    kD_UseLinearDepth = 1u << 8,
    kD_UseNormals = 1u << 9,
  };
};

}  // namespace vyke
