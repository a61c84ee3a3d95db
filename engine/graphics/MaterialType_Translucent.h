#pragma once

// cMaterialType_Translucent ("translucent"): blended surfaces (glass, particles, billboards,
// halos, liquids, refracting objects). Unlike the other types it keeps one program-variant
// manager per blend mode, so each mode has its own compiled variants; manager 5 also serves the
// illumination (environment-map) pass. Its programs read fog, depth-of-field and light-level
// data. Owned by the graphics module.

#include <memory>
#include <vector>

#include "engine/graphics/MaterialType.h"

namespace vyke {

class iGpuBufferObject;

// The per-material values of a translucent material and its 144-byte uniform block.
class cMaterialType_Translucent_Vars : public iMaterialVars {
 public:
  cMaterialType_Translucent_Vars() { mvUniformBlock[19] = 1; }

  bool mbRefraction = false;
  bool mbRefractionEdgeCheck = true;
  bool mbRefractionNormals = false;
  bool mbRefractionAlphaBlend = false;
  float mfRefractionScale = 0.1f;
  float mfFrenselBias = 0.2f;
  float mfFrenselPow = 8;
  float mfRimLightMul = 0;
  float mfRimLightPow = 0;
  bool mbAffectedByLightLevel = false;
  bool mbSwayActive = false;
  bool mbSwayForceFieldAffected = false;
  float mfSwayFreq = 0;
  float mfSwayAmplitude = 0;
  float mfSwaySpeed = 0;
  cVector3f mvSwayOctaveMuls = cVector3f(0, 0, 0);
  float mfSwayForceFieldMul = 0;
  float mfSwayForceFieldMax = 0;
  float mfSwayYFreqMul = 0;
  bool mbSwaySingleDir = false;
  cVector3f mvSwaySingleDirVector = cVector3f(0, 0, 0);
  cVector3f mvSwaySingleSampleVector = cVector3f(0, 0, 0);
  bool mbScrollingNoiseActive = false;
  float mfScrollingNoiseSpeed = 0.8f;
  float mfScrollingNoiseScale = 8;
  float mfScrollingNoiseDetail = 1;
  bool mbAngleFadeActive = false;
  bool mbSoftParticleActive = false;
  bool mbSoftPartSphereBillboard = false;
  float mfSoftPartThickness = 0;
  float mfSoftPartAlphaBasedThickness = 0;
  float mfSoftPartDepthBias = 0;
  cColor mLiquidTrickleColor = cColor(0, 0, 0, 1);
  bool mbLiquidTrickleLoopFade = false;
  cVector2f mvLiquidTrickleFadeSpeed = cVector2f(0, 0);
  float mfLiquidTrickleEdgeSize = 0;
  float mfLiquidTrickleDryness = 0;
  float mfFogWeight = 1;
  bool mbAffectedByDepthOfField = true;

  static constexpr int kUniformBlockSize = 144;
  float mvUniformBlock[kUniformBlockSize / 4] = {};
};

class cMaterialType_Translucent : public iMaterialType {
 public:
  static constexpr int kBlendManagerNum = 6;
  // The manager of the illumination pass.
  static constexpr int kIlluminationManager = 5;

  cMaterialType_Translucent(cGraphics* apGraphics, cResources* apResources);
  ~cMaterialType_Translucent() override;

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
  iMaterialVars* CreateSpecificVariables() override { return new cMaterialType_Translucent_Vars(); }
  void LoadVariables(cMaterial* apMaterial, cResourceVarsObject* apVars) override;
  void GetVariableValues(cMaterial* apMaterial, cResourceVarsObject* apVars) override;
  void CompileMaterialSpecifics(cMaterial* apMaterial) override;
  // The material's fog weight.
  float GetMaterialScalar(cMaterial* apMaterial) override;

  // The manager of a blend mode, -1 for a mode the type has no variants for.
  static int GetManagerIndex(eMaterialBlendMode aMode);
  ProgramComboManager* GetBlendManager(int alIdx) const;
  iTexture* GetScrollingNoiseTexture() const { return mpNoiseTexture; }
  // The staging bytes kept beside the vertex and fragment shader data buffers.
  const std::vector<unsigned char>& GetVertexShaderBytes() const { return mvVertexShaderBytes; }
  const std::vector<unsigned char>& GetFragmentShaderBytes() const { return mvFragmentShaderBytes; }

  static constexpr int kFrameSpecificDataSize = 464;
  static void WriteFrameData(float* apDest, const cFrustum* apFrustum, iRenderer* apRenderer);
  // The material block with the words filled at sending: depth of field (the first vector for
  // sender kind 5) and the fog ranges stretched by the fog weight.
  static void FillSendingWords(float* apBlock, const cMaterialType_Translucent_Vars& aVars, iRenderer* apRenderer,
                               int alKind);
  // Bytes of one record before the bone data, for a program's flag mask.
  static int GetInstanceDataBytes(eMaterialRenderMode aMode, uint32_t alProgramFlags);

  // Bits of the Z table and of the translucent table.
  enum : uint32_t {
    kZ_UseSkeleton = 1u << 0,
    kZ_UseSway = 1u << 1,
    kZ_UseSingleForceField = 1u << 2,
    kZ_UseFourForceFields = 1u << 3,
    kZ_UseSwaySingleDir = 1u << 4,
    kZ_UseSwayMap = 1u << 5,
  };
  enum : uint32_t {
    kT_UseFog = 1u << 0,
    kT_UseUvAnimation = 1u << 1,
    kT_UseRefraction = 1u << 2,
    kT_UseNormalMapping = 1u << 3,
    kT_UseEnvMap = 1u << 4,
    kT_UseDiffuseMap = 1u << 5,
    kT_UseCubeMapAlpha = 1u << 6,
    kT_UseScreenNormal = 1u << 7,
    kT_UseSkeleton = 1u << 8,
    kT_UseSway = 1u << 9,
    kT_UseSingleForceField = 1u << 10,
    kT_UseFourForceFields = 1u << 11,
    kT_UseSwaySingleDir = 1u << 12,
    kT_UseScrollingNoise = 1u << 13,
    kT_UseAngleFade = 1u << 14,
    kT_UseSoftParticle = 1u << 15,
    kT_UseSphericalBillboard = 1u << 16,
    kT_NegativeDepthBias = 1u << 17,
    kT_UseLiquid = 1u << 18,
    kT_UseUnderwaterFog = 1u << 19,
    kT_UseDepthOfField = 1u << 20,
    kT_UseHalo = 1u << 21,
    kT_Lit = 1u << 22,
    kT_UseAlphaBlendRefraction = 1u << 23,
    kT_IsParticle = 1u << 24,
    kT_UseFadeColor = 1u << 25,
    kT_UseSecondaryFog = 1u << 26,
    kT_UseNormals = 1u << 27,
    kT_UseNormalMap = 1u << 28,
    kT_RefractNormals = 1u << 29,
    kT_UseUv = 1u << 30,
    kT_UseSwayMap = 1u << 31,
  };

 private:
  ProgramComboManager* ManagerFor(cMaterial* apMaterial, eMaterialRenderMode aMode, bool abLastCompiled) const;

  std::unique_ptr<ProgramComboManager> mvBlendManagers[kBlendManagerNum];
  iTexture* mpNoiseTexture = nullptr;
  iGpuBufferObject* mpVertexShaderData = nullptr;
  iGpuBufferObject* mpFragmentShaderData = nullptr;
  iGpuBufferObject* mpBoneData = nullptr;
  std::vector<unsigned char> mvVertexShaderBytes;
  std::vector<unsigned char> mvFragmentShaderBytes;
};

}  // namespace vyke
