#pragma once

// cMaterialType_ProjectedUV ("projectedUV"): opaque surfaces textured without the mesh's UVs. The
// shader projects three texture sets (side, top, bottom) along the axes of a rotatable,
// offsettable frame and blends them by surface angle, optionally with a detail layer and a blend
// texture mixing in the ordinary Diffuse, NMap and Specular textures. Draws the depth-only and
// G-buffer modes. Owned by the graphics module.

#include "engine/graphics/MaterialType.h"

namespace vyke {

// The per-material values of a projected-UV material, its projection frame and 32-byte block.
class cMaterialType_ProjectedUV_Vars : public iMaterialVars {
 public:
  float mfTextureUVScaleSide = 2;
  float mfTextureUVScaleTop = 0;
  float mfTextureUVScaleBottom = 0;
  float mfBlendSmoothness = 0.5f;
  float mfNormalMapBlendImpact = 0;
  bool mbDetailTextureActive = false;
  float mfDetailTextureUVScale = 0.3f;
  float mfDetailBlendWeight = 0.5f;
  tString msDetailBlendMode = "Geometric";
  bool mbDynamicObjectSupport = false;
  cVector3f mvTextureUVOffset = cVector3f(0, 0, 0);
  cVector3f mvPlanarUVRotation = cVector3f(0, 0, 0);
  cMatrixf m_mtxProjection = cMatrixf_Identity;
  cMatrixf m_mtxInvProjection = cMatrixf_Identity;

  static constexpr int kUniformBlockSize = 32;
  float mvUniformBlock[kUniformBlockSize / 4] = {};
};

class cMaterialType_ProjectedUV : public iMaterialType {
 public:
  cMaterialType_ProjectedUV(cGraphics* apGraphics, cResources* apResources);

  void DestroyProgram(cMaterial* apMaterial, eMaterialRenderMode aMode, iGpuProgram* apProgram) override;
  iTexture* GetTextureForUnit(cMaterial* apMaterial, eMaterialRenderMode aMode, int alUnit) override;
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
  int GetFrameSpecificDataSize(eMaterialRenderMode) override { return kStandardFrameDataSize; }
  int GetInstanceDataSize(eMaterialRenderMode aMode, iRenderable* apObject, cMaterial* apMaterial,
                          iGpuProgram* apProgram, iRenderer* apRenderer) override;
  void LoadData() override;
  void DestroyData() override;
  iMaterialVars* CreateSpecificVariables() override { return new cMaterialType_ProjectedUV_Vars(); }
  void LoadVariables(cMaterial* apMaterial, cResourceVarsObject* apVars) override;
  void GetVariableValues(cMaterial* apMaterial, cResourceVarsObject* apVars) override;
  void CompileMaterialSpecifics(cMaterial* apMaterial) override;

  // Bits of the Z table and of the projected table.
  enum : uint32_t {
    kZ_UseSkeleton = 1u << 0,
    kZ_UseMeshInstancing = 1u << 1,
    kZ_UseDissolve = 1u << 2,
    kZ_UseDetailMesh = 1u << 3,
  };
  enum : uint32_t {
    kP_UseSpecular = 1u << 0,
    kP_UseNormalMapping = 1u << 1,
    kP_UseDiffuseMap = 1u << 2,
    kP_UseBottomTexture = 1u << 3,
    kP_UseNormalMapBlendWeight = 1u << 4,
    kP_UseDetail = 1u << 5,
    kP_DetailBlend_Alpha = 1u << 6,
    kP_DetailBlend_Darken = 1u << 7,
    kP_DetailBlend_Lighten = 1u << 8,
    kP_UseSkeleton = 1u << 9,
    kP_UseBlend = 1u << 10,
    kP_UseBlendDiffuse = 1u << 11,
    kP_UseBlendNormal = 1u << 12,
    kP_UseBlendSpecular = 1u << 13,
    kP_UseMeshInstancing = 1u << 14,
    kP_UseDissolve = 1u << 15,
    kP_UseDetailMesh = 1u << 16,
  };
};

}  // namespace vyke
