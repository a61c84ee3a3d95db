#pragma once

// cRenderSettings: what is per view rather than per renderer: the switches of the passes, the
// clear colour, the extra clip planes, and the state one frame of a view hands to the next (the
// previous view matrix, lens-flare fades, the rings of per-frame GPU buffers, the render list).
// Each viewport owns one; a normal settings object owns the nested reflection settings.

#include <memory>
#include <tuple>
#include <vector>

#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class cMaterial;
class cOcclusionCullingData;
class cRenderList;
class iGpuBufferObject;
class iMaterialType;
class iRenderable;
class iRenderer;
class iTexture;

// One fog area of the frame, for the deferred fog pass.
struct cFogAreaRenderRecord {
  iRenderable* mpFogArea = nullptr;
  bool mbInsideNearPlane = false;
  cVector3f mvViewerPosInBox;
  float mfViewSpaceZ = 0;
  cMatrixf m_mtxInvBoxSpace;
};

struct cLensFlareRecord {
  iRenderable* mpFlare = nullptr;
  float mfCurrentVisibility = 0;
  float mfTargetVisibility = 0;
  float mfVelocity = 0;
  bool mbSeenThisFrame = false;
};

// Key of the per-frame uniform-block cache: the block's owner (a frustum, a material...), its
// type and its variant, compared in that order.
using tUniformBlockKey = std::tuple<const void*, iMaterialType*, int>;
// The cache itself: (key, (buffer, offset)) sorted by key. A frame holds a few dozen blocks at
// most, and emptying a vector keeps its room for the next frame, where a map would free its nodes.
using tUniformBlockMap = std::vector<std::pair<tUniformBlockKey, std::pair<iGpuBufferObject*, int>>>;

// Deletes the occlusion memory a settings object made for itself. The reflection settings own
// none: while a reflection renders they borrow the memory its material keeps for the surface.
struct cOcclusionCullingDataDeleter {
  bool mbOwned = true;
  void operator()(cOcclusionCullingData* apData) const;
};
using tOcclusionCullingDataPtr = std::unique_ptr<cOcclusionCullingData, cOcclusionCullingDataDeleter>;

class cRenderSettings : public iScriptableBaseClass {
 public:
  explicit cRenderSettings(bool abIsReflection = false);
  ~cRenderSettings() override;
  cRenderSettings(const cRenderSettings&) = delete;
  cRenderSettings& operator=(const cRenderSettings&) = delete;

  tString GetScriptableClassName() const override { return "cRenderSettings"; }

  void AddClipPlane(const cPlanef& aPlane) { mvClipPlanes.push_back(aPlane); }
  void ClearClipPlanes() { mvClipPlanes.clear(); }
  // Every buffer of both rings goes; the next frames make them again on demand.
  void SetGpuDataRingSize(int alCount);
  // Forgets what earlier frames of the view left: occlusion state, flare fades, the reflection choice.
  void ResetHistory(iRenderer* apRenderer);
  void ClearLensFlareRecords() { mvLensFlareRecords.clear(); }
  // Moves each record's visibility towards its target; unseen records aim at 0 and stay.
  void UpdateLensFlareFades(float afFrameTime);
  // 0 without fades or without a record of the flare.
  float GetLensFlareFade(iRenderable* apFlare) const;
  // Hands the view's options to its reflection settings (reflections draw without shadows or a clip rectangle).
  void CopyToReflectionSettings();

  iGpuBufferObject* GetCurrentSettingsBuffer() const {
    return mvSettingsBuffers.empty() ? nullptr : mvSettingsBuffers[static_cast<size_t>(mlSettingsBufferIndex)];
  }
  iTexture* GetCurrentInstanceBuffer() const {
    return mvInstanceBuffers.empty() ? nullptr : mvInstanceBuffers[static_cast<size_t>(mlInstanceBufferIndex)];
  }
  tUniformBlockMap& GetUniformBlockMap() { return mmapUniformBlocks[mbIsReflection ? 1 : 0]; }

  std::unique_ptr<cRenderList> mpRenderList;
  tOcclusionCullingDataPtr mpOcclusionCullingData;
  std::unique_ptr<cRenderSettings> mpReflectionSettings;
  const void* mpLastContainer = nullptr;
  std::vector<cFogAreaRenderRecord> mvFogAreaRecords;
  // Where the records are merged while they are sorted, kept for the next frame.
  std::vector<cFogAreaRenderRecord> mvFogAreaSortScratch;
  std::vector<cLensFlareRecord> mvLensFlareRecords;
  iRenderable* mpReflectionObject = nullptr;
  float mfReflectionWeight = 0;
  bool mbReflectionActive = false;
  cMatrixf m_mtxPrevView;

  bool mbLog = false;
  cColor mClearColor = cColor(0.5f, 0.5f, 0.5f, 1);
  int mlMinimumObjectsBeforeOcclusionTesting = 8;
  int mlSampleVisibilityLimit = 3;
  bool mbIsReflection;
  bool mbClipReflections = true;
  bool mbUseOcclusionCulling = true;
  bool mbUseDelayedOcclusionQueries = true;
  bool mbUseDistanceCulling = true;
  bool mbRenderLensFlares;
  bool mbRenderTerrain = true;
  bool mbUseLensFlareFades = true;
  std::vector<cPlanef> mvClipPlanes;
  bool mbUseCallbacks = true;
  bool mbUsePostPostEffectPass = false;
  bool mbPostPostEffectInOutput = true;
  bool mbForceSetAndClearTarget = false;
  int mlMaxShadowMapSize = 2;
  tUniformBlockMap mmapUniformBlocks[2];
  bool mbUseClipRect = false;
  cVector2l mvClipRectPos = cVector2l(0, 0);
  cVector2l mvClipRectSize = cVector2l(0, 0);
  bool mbRenderWorldReflection = true;
  bool mbDrawTerrain = true;
  // The anisotropy of the terrain's tile array. Below 1 the device chooses: 16 on hardware, 1 on
  // a software renderer, whose anisotropic filter walks every texel a pixel's footprint covers
  // (ground seen edge-on then costs minutes a frame).
  float mfTerrainTileAnisotropy = -1;
  bool mbRenderShadows = true;
  float mfShadowMapBias = 4.0f;
  float mfShadowMapSlopeScaleBias = 2.0f;
  bool mbSSAOActive;
  bool mbRenderLights = true;
  int mlOcclusionQueryCount = 0;
  // Draws of occlusion boxes this frame: a batch of boxes drawn at once counts one.
  int mlOcclusionBoxCount = 0;

  std::vector<iTexture*> mvInstanceBuffers;
  int mlInstanceBufferIndex = 0;
  int mlInstanceBufferRingSize = 0;
  int mlSettingsBufferIndex = 0;
  int mlSettingsBufferRingSize = 0;
  std::vector<iGpuBufferObject*> mvSettingsBuffers;

 private:
  void DestroyRings();
};

}  // namespace vyke
