#pragma once

// cMaterial: a loaded material, how a surface is drawn: its type, textures by slot, blend and
// depth settings, texture and UV animations, and the program of each render mode. Owned by the
// material manager; meshes and renderables count as its users.

#include <map>
#include <memory>
#include <vector>

#include "engine/graphics/MaterialEnums.h"
#include "engine/graphics/OcclusionCullingData.h"
#include "engine/graphics/TextureAnimation.h"
#include "engine/resources/ResourceBase.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class cGraphics;
class cResources;
class iGpuProgram;
class iMaterialType;
class iMaterialVars;
class iRenderable;
class iTexture;

struct cMaterialUvAnimation {
  eMaterialUvAnimation mType = eMaterialUvAnimation_LastEnum;
  float mfSpeed = 0;
  float mfAmp = 0;
  eMaterialAnimationAxis mAxis = eMaterialAnimationAxis_LastEnum;
};

// Set by the material types when they compile or load a material; read by the renderers. A
// material starts with these values, and again whenever it takes another type: each type sets only
// the settings it knows of, so another type's (a refraction, a world reflection, the renderer's
// textures) would otherwise stay behind.
struct cMaterialTypeSettings {
  bool mbHasMaterialSpecificProgramVars[kMaterialRenderModeNum] = {};
  bool mbHasObjectSpecificProgramVars[kMaterialRenderModeNum] = {};
  bool mbUnnamedModeFlags[kMaterialRenderModeNum] = {};
  int32_t mlUnnamedA = 0;
  bool mbRefraction = false;
  float mfRefractionAmount = 0.1f;
  bool mbUseWorldReflection = false;
  int32_t mlUnnamedB = 0;
  bool mbOcclusionCullWorldReflection = true;
  bool mbReflectTerrain = false;
  float mfReflectionFadeEnd = 0;
  bool mbUseEnvMap = false;
  bool mbLargeSurface = false;
  bool mbAffectedByFog = true;
  bool mbAffectedByDepthOfField = true;
  bool mbAlphaDissolveFilter = false;
  bool mbUseObjectVariantFlags = false;
  bool mbAffectedByForceFields = false;
  bool mbUseRendererTextures = false;
  bool mbAffectedByLightLevel = false;
  int32_t mlUnnamedC = -1;
  int32_t mlMaterialSpecificDataSize[kMaterialRenderModeNum] = {};
};

class cMaterial : public iResourceBase, public iScriptableBaseClass, public cMaterialTypeSettings {
 public:
  // alFileTime: the file's modification time when its read gave it, else 0 (then looked up).
  cMaterial(const tString& asName, const tWString& asFullPath, cGraphics* apGraphics, cResources* apResources,
            iMaterialType* apType, int64_t alFileTime = 0);
  ~cMaterial() override;

  tString GetScriptableClassName() const override { return "cMaterial"; }
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  void SetType(iMaterialType* apType);
  iMaterialType* GetType() const { return mpType; }
  iMaterialVars* GetVars() const { return mpVars; }
  // For a type that makes its variables object late.
  void SetVars(iMaterialVars* apVars);

  iTexture* GetTexture(eMaterialTexture aType) const;
  void SetTexture(eMaterialTexture aType, iTexture* apTexture);

  // Both take effect only when the type is translucent.
  void SetBlendMode(eMaterialBlendMode aMode);
  void SetDepthTest(bool abX);
  eMaterialBlendMode GetBlendMode() const { return mBlendMode; }
  eMaterialBlendMode GetCurrentBlendMode() const { return mCurrentBlendMode; }
  bool GetDepthTest() const { return mbDepthTest; }

  void SetAutoDestroyTextures(bool abX) { mbAutoDestroyTextures = abX; }
  void SetForceFullScaleTextures(bool abX) { mbForceFullScaleTextures = abX; }
  bool GetForceFullScaleTextures() const { return mbForceFullScaleTextures; }
  void SetPhysicsMaterial(const tString& asName) { msPhysicsMaterial = asName; }
  const tString& GetPhysicsMaterial() const { return msPhysicsMaterial; }
  void SetUvSubDivs(const cVector2l& avX) { mvUvSubDivs = avX; }
  const cVector2l& GetUvSubDivs() const { return mvUvSubDivs; }

  // Fetches every missing program first.
  iGpuProgram* GetProgram(eMaterialRenderMode aMode);
  // Generates at most one missing program; true when none is missing.
  bool FetchNextProgram();
  void FetchAllPrograms();
  bool ProgramsFetched() const { return mbProgramsFetched; }

  uint32_t GetVariantFlags(eMaterialRenderMode aMode) const { return mvVariantFlags[aMode]; }
  iTexture* GetTextureInUnit(eMaterialRenderMode aMode, int alUnit) const { return mvUnitTextures[aMode][alUnit]; }
  // The 16 units of a mode at once, for the batches that bind them in runs.
  iTexture* const* GetUnitTextures(eMaterialRenderMode aMode) const { return mvUnitTextures[aMode]; }
  // The units where the presence of a texture changes, ended by 16.
  const int* GetUnitRanges(eMaterialRenderMode aMode) const { return mvUnitRanges[aMode]; }

  void SetTextureAnimMode(eMaterialTexture aType, eTextureAnimMode aMode);
  void SetTextureAnimFrameTime(eMaterialTexture aType, float afTime);
  void SetTextureAnimStartTime(eMaterialTexture aType, float afTime);
  cTextureAnimation* GetTextureAnimation(eMaterialTexture aType) const;
  bool HasAnimatedTextures() const { return mbHasAnimatedTextures; }

  void AddUvAnimation(eMaterialUvAnimation aType, float afSpeed, float afAmp, eMaterialAnimationAxis aAxis);
  void ClearUvAnimations();
  int GetUvAnimationNum() const { return static_cast<int>(mvUvAnimations.size()); }
  bool HasUvAnimation() const { return mbHasUvAnimation; }
  const cMatrixf& GetUvMatrix() const { return m_mtxUV; }

  void Compile();
  // Animations run on the main renderer's time count, not on the step.
  void UpdateBeforeRendering(float afTimeStep);
  // The same two steps at a given time; the update uses them with the renderer's count.
  void UpdateTextureAnimations(float afTime);
  void UpdateUvAnimation(float afTime);

  cOcclusionCullingData* GetRenderableData(iRenderable* apObject);
  void RemoveRenderableData(iRenderable* apObject);

  // Gives back programs and textures; run by the destructor and before a reload.
  void DestroyData();

  // The render frame in which the render list last updated the material.
  int mlRenderFrameCount = -1;

 private:
  void RebuildAnimBindings();
  float GetRendererTime() const;
  // Forgets, without giving back, the programs fetched before the type last reloaded its data:
  // the reload freed them. They are fetched again when next asked for.
  void ForgetProgramsOfAnEarlierLoad();

  struct cAnimBinding {
    int mlSlot;
    int mlUnitPlace;
  };

  cGraphics* mpGraphics;
  cResources* mpResources;
  iMaterialType* mpType;
  iMaterialVars* mpVars = nullptr;

  bool mbAutoDestroyTextures = true;
  eMaterialBlendMode mBlendMode = eMaterialBlendMode_None;
  bool mbDepthTest = true;
  bool mbForceFullScaleTextures = false;
  eMaterialBlendMode mCurrentBlendMode;
  bool mbProgramsFetched = false;
  cVector2l mvUvSubDivs = cVector2l(1, 1);
  uint32_t mvVariantFlags[kMaterialRenderModeNum] = {};
  iGpuProgram* mvPrograms[kMaterialRenderModeNum] = {};
  bool mvProgramAsked[kMaterialRenderModeNum] = {};
  // The type's load count when the programs above were fetched.
  int mlProgramsDataLoad = 0;
  iTexture* mvTextures[kMaxMaterialTextures] = {};
  iTexture* mvUnitTextures[kMaterialRenderModeNum][kMaterialTextureUnitNum] = {};
  int mvUnitRanges[kMaterialRenderModeNum][kMaterialTextureUnitNum + 1];

  bool mbHasAnimatedTextures = false;
  std::unique_ptr<std::unique_ptr<cTextureAnimation>[]> mpTextureAnims;
  std::unique_ptr<int[]> mpAnimFrames;
  std::vector<cAnimBinding> mvAnimBindings;
  bool mbHasAnimBindings = false;

  std::vector<cMaterialUvAnimation> mvUvAnimations;
  bool mbHasUvAnimation = false;
  cMatrixf m_mtxUV;

  std::unique_ptr<std::map<iRenderable*, std::unique_ptr<cOcclusionCullingData>>> mpRenderableData;
  tString msPhysicsMaterial;
};

}  // namespace vyke
