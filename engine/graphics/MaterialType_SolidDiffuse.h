#pragma once

// iMaterialType_SolidBase: the base of the solid material types, which share one depth-only
// program set. cMaterialType_SolidDiffuse: the type of every opaque material ("soliddiffuse"):
// its textures per unit, program variants, user variables and per-material uniform block.
// Both are owned by the graphics module.

#include "engine/graphics/MaterialType.h"

namespace vyke {

class ProgramComboManager;

// Holds the shared depth-only set ("Z"); the manager of the first solid type that loaded it.
extern ProgramComboManager* gpSolidProgramComboManager;
extern bool gbSolidZProgramSetCreated;

class iMaterialType_SolidBase : public iMaterialType {
 public:
  iMaterialType_SolidBase(cGraphics* apGraphics, cResources* apResources) : iMaterialType(apGraphics, apResources) {}

  void DestroyProgram(cMaterial* apMaterial, eMaterialRenderMode aMode, iGpuProgram* apProgram) override;
  bool SupportsUVAnimation() override { return true; }
  void LoadData() override;
  void DestroyData() override;
  void CompileMaterialSpecifics(cMaterial* apMaterial) override { CompileSolidMaterialSpecifics(apMaterial); }

  virtual void CompileSolidMaterialSpecifics(cMaterial* apMaterial) { (void)apMaterial; }
  virtual void LoadSolidData() = 0;

 protected:
  bool mbOwnsSolidZProgramSet = false;
};

// The per-material values of a solid diffuse material and its 160-byte uniform block.
class cMaterialType_SolidDiffuse_Vars : public iMaterialVars {
 public:
  // The block's liquid colours start as opaque black, like the variables.
  cMaterialType_SolidDiffuse_Vars() {
    mvUniformBlock[31] = 1;
    mvUniformBlock[35] = 1;
  }

  float mfHeightMapScale = 0.05f;
  float mfHeightMapBias = 0;
  float mfFrenselBias = 0;
  float mfFrenselPow = 0;
  bool mbAlphaDissolveFilter = false;
  float mfDissolveLayer = 0;
  cVector2f mvDetailUvMul = cVector2f(4, 4);
  float mfDetailWeight_Diffuse = 1;
  float mfDetailWeight_Specular = 1;
  float mfDetailWeight_Normal = 1;
  float mfDetailFadeStart = 5;
  float mfDetailFadeEnd = 10;
  bool mbSwayActive = false;
  bool mbSwayForceFieldAffected = true;
  float mfSwayFreq = 1;
  float mfSwayAmplitude = 1;
  float mfSwaySpeed = 1;
  cVector3f mvSwayOctaveMuls = cVector3f(0.125f, 0.25f, 1);
  float mfSwayForceFieldMul = 0;
  float mfSwayForceFieldMax = 0;
  float mfSwayYFreqMul = 0;
  bool mbSwaySingleDir = false;
  cVector3f mvSwaySingleDirVector = cVector3f(0, 0, 0);
  cVector3f mvSwaySingleSampleVector = cVector3f(0, 0, 0);
  float mfIlluminationBrightness = 1;
  cColor mLiquidTrickleColor = cColor(0, 0, 0, 1);
  cColor mLiquidTrickleSpecular = cColor(0, 0, 0, 1);
  bool mbLiquidTrickleLoopFade = false;
  cVector2f mvLiquidTrickleFadeSpeed = cVector2f(0, 0);
  float mfLiquidTrickleEdgeSize = 0;
  float mfLiquidTrickleDryness = 0;
  tString msLiquidTrickleBlendMode;
  float mvDiffuseColorConstants[4] = {0.01f, 8, 0.1f, 1};

  static constexpr int kUniformBlockSize = 160;
  float mvUniformBlock[kUniformBlockSize / 4] = {};
};

class cMaterialType_SolidDiffuse : public iMaterialType_SolidBase {
 public:
  cMaterialType_SolidDiffuse(cGraphics* apGraphics, cResources* apResources);

  iTexture* GetTextureForUnit(cMaterial* apMaterial, eMaterialRenderMode aMode, int alUnit) override;
  uint32_t GetVariantFlags(cMaterial* apMaterial, eMaterialRenderMode aMode) override;
  iGpuProgram* GetGpuProgram(cMaterial* apMaterial, eMaterialRenderMode aMode) override;
  iGpuProgram* GetGpuProgramForFlags(eMaterialRenderMode aMode, cMaterial* apMaterial, uint32_t alFlags,
                                     iRenderer* apRenderer) override;
  uint32_t GetObjectVariantFlags(eMaterialRenderMode aMode, iRenderable* apObject, iRenderer* apRenderer) override;
  void SetupFrameSpecificData(eMaterialRenderMode aMode, iGpuBufferObject* apBuffer, cFrustum* apFrustum,
                              int alOffset, int alSize, iRenderer* apRenderer) override;
  void SetupMaterialSpecificData(eMaterialRenderMode aMode, iGpuBufferObject* apBuffer, int alOffset, int alSize,
                                 cMaterial* apMaterial, iRenderer* apRenderer, int alUnused) override;
  // The record without a view: that of the identity view and projection.
  bool SetupInstancedDrawData(eMaterialRenderMode aMode, void* apDest, iRenderable* apObject, cMaterial* apMaterial,
                              iGpuProgram* apProgram, int alStride, iRenderer* apRenderer, bool abUnused) override;
  // The model-view-projection matrix opens the record; the G-buffer's normal entries are in view
  // space and end with the view-space depth row (WriteViewInstanceMatrices).
  bool SetupInstancedDrawDataForView(eMaterialRenderMode aMode, void* apDest, iRenderable* apObject,
                                     cMaterial* apMaterial, iGpuProgram* apProgram, int alStride,
                                     iRenderer* apRenderer, const cFrustum* apFrustum) override;
  int GetInstanceDataSize(eMaterialRenderMode aMode, iRenderable* apObject, cMaterial* apMaterial,
                          iGpuProgram* apProgram, iRenderer* apRenderer) override;
  int GetFrameSpecificDataSize(eMaterialRenderMode) override { return kFrameSpecificDataSize; }
  iMaterialVars* CreateSpecificVariables() override { return new cMaterialType_SolidDiffuse_Vars(); }
  void LoadVariables(cMaterial* apMaterial, cResourceVarsObject* apVars) override;
  void GetVariableValues(cMaterial* apMaterial, cResourceVarsObject* apVars) override;
  cColor GetDiffuseColorForMode(cMaterial* apMaterial, eMaterialRenderMode aMode) override;
  void CompileSolidMaterialSpecifics(cMaterial* apMaterial) override;
  void LoadSolidData() override;

  // Bytes of one record of an instanced draw before the bone data, for a program's flag mask.
  static int GetInstanceDataBytes(eMaterialRenderMode aMode, uint32_t alProgramFlags);

  // The standard per-view block.
  static constexpr int kFrameSpecificDataSize = kStandardFrameDataSize;

  // Bits of the Z table and of the solid table.
  enum : uint32_t {
    kZ_UseAlphaMap = 1u << 0,
    kZ_UseUvAnimation = 1u << 1,
    kZ_UseDissolve = 1u << 2,
    kZ_UseDissolveAlphaMap = 1u << 3,
    kZ_UseAlphaUseDissolveFilter = 1u << 4,
    kZ_UseSkeleton = 1u << 5,
    kZ_UseSway = 1u << 6,
    kZ_UseSwaySingleDir = 1u << 7,
    kZ_UseMeshInstancing = 1u << 8,
    kZ_UseDetailMesh = 1u << 9,
    kZ_UseFourForceFields = 1u << 10,
    kZ_UseUv = 1u << 11,
    kZ_UseSwayMap = 1u << 12,
  };
  enum : uint32_t {
    kS_UseNormalMapping = 1u << 0,
    kS_UseSpecular = 1u << 1,
    kS_UseParallax = 1u << 2,
    kS_UseUvAnimation = 1u << 3,
    kS_UseSkeleton = 1u << 4,
    kS_UseEnvMap = 1u << 5,
    kS_UseCubeMapAlpha = 1u << 6,
    kS_UseIllumination = 1u << 7,
    kS_UseAlpha = 1u << 8,
    kS_UseDetailDiffuse = 1u << 9,
    kS_UseDetailNormal = 1u << 10,
    kS_UseTranslucency = 1u << 11,
    kS_UseSway = 1u << 12,
    kS_UseSwaySingleDir = 1u << 13,
    kS_UseLiquid = 1u << 14,
    kS_LiquidBlendMode_Mul = 1u << 15,
    kS_LiquidBlendMode_Alpha = 1u << 16,
    kS_UseMeshInstancing = 1u << 17,
    kS_UseDissolve = 1u << 18,
    kS_UseDetailMesh = 1u << 19,
    kS_UseFourForceFields = 1u << 20,
    kS_UseSwayMap = 1u << 21,
  };
};

}  // namespace vyke
