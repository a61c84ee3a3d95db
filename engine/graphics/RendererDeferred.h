#pragma once

// cRendererDeferred: the engine's main renderer (eRenderer_Main), made and owned by the graphics
// module. Opaque geometry goes into a geometry buffer of three colour targets and a depth-stencil
// buffer; lights, illumination, fog, sky, reflections and translucency add into a half-float
// accumulation texture, which is the renderer's output. Every size-dependent target exists twice:
// kind 0 at the render size, kind 1 at a smaller size for the reflection rendered inside a frame.
//
// One class, one file per stage: RendererDeferred.cpp (targets, loading, frame constants,
// culling, frame preparation and the pass order), RendererDeferred_Geometry.cpp (G-buffer,
// decals, illumination, detail meshes, depth unpack), RendererDeferred_Fog.cpp (fog and
// environment particles), RendererDeferred_Debug.cpp (copy to the target, debug views), and one
// file per further pass (lights, shadows, translucency, SSAO, depth of field, world reflection,
// lens flares, spatial GUI). Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/graphics/MaterialEnums.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Renderer.h"
// <lights-and-shadows-includes>
#include "engine/graphics/DeferredLightBatch.h"
#include "engine/graphics/LightBatching.h"
#include "engine/graphics/LightInstanceData.h"
#include "engine/graphics/ShadowCascades.h"
#include "engine/graphics/ShadowMapJob.h"
#include "engine/graphics/ShadowMapSchedule.h"
#include "engine/graphics/TerrainDrawBatch.h"
#include "engine/graphics/TerrainTextureCache.h"
#include "engine/graphics/UndergrowthDrawList.h"
// </lights-and-shadows-includes>
#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cFogArea;
class cFrustum;
class cGuiSetEntity;
class iDepthStencilBuffer;
struct cFogAreaRenderRecord;
class cRenderListContainer;
class cUndergrowthBatch;
class cUndergrowthMaterial;

// One draw of the fog passes, built in the frame preparation.
struct cFogDrawRecord {
  static constexpr int kBlock0Size = 192;
  static constexpr int kBlock1Size = 232;
  eMaterialBlendMode mBlendMode = eMaterialBlendMode_Alpha;
  iGpuProgram* mpProgram = nullptr;
  bool mbFullScreen = false;
  bool mbCameraInside = false;
  iGpuBufferObject* mpBlockBuffers[2] = {nullptr, nullptr};
  int32_t mlBlockOffsets[2] = {0, 0};
  int32_t mlBlockSizes[2] = {kBlock0Size, kBlock1Size};
};

// What a fog draw is made from: the world's fog or one fog area.
struct cFogDrawSource {
  const cFogAreaRenderRecord* mpFogArea = nullptr;
  cMatrixf m_mtxModelView;
  cMatrixf m_mtxProjection;
  float mfNoiseCameraMovement = 0;
  cVector3f mvTurbulence = cVector3f(0, 0, 0);
  float mfNoiseSize = 0;
  float mfNoiseAmount = 0;
  bool mbUnderwater = false;
  bool mbUseSkybox = false;
  float mfStart = 0;
  float mfEnd = 0;
  float mfFalloffExp = 1;
  cColor mColor = cColor(1, 1, 1, 1);
  float mfBrightness = 1;
};

class cRendererDeferred : public iRenderer {
 public:
  static constexpr int kRenderKindNum = 2;
  static constexpr int kMaxGBufferTextures = 4;
  static constexpr int kLightPassBlockSize = 480;

  // The fog program set's flags.
  enum : uint32_t {
    kFogFlag_OutsideBox = 1,
    kFogFlag_UseBackside = 2,
    kFogFlag_UseUnderwaterFog = 4,
    kFogFlag_UseNoise = 8,
    kFogFlag_UseSkybox = 16,
    kFogFlag_UseSecondaryFog = 32,
    kFogFlag_FogArea = 64,
  };

  cRendererDeferred(cGraphics* apGraphics, cResources* apResources, cJobManager* apJobManager);
  ~cRendererDeferred() override;

  bool LoadData() override;
  void DestroyData() override;
  bool LoadRendererData() override;
  iTexture* GetOutputTexture() override;
  iTexture* GetInternalTexture(int alIdx) override;
  iTexture* GetRefractionTexture() override;
  iTexture* GetExtraTexture() override;
  // The G-buffer's depth as the translucent pass reads it: the linear depth of the kind being
  // rendered, which that pass also keeps bound on unit 7.
  iTexture* GetGBufferDepthTexture() override { return GetLinearDepthTexture(); }
  void CopyToFrameBuffer() override;
  void SetupRenderList() override;
  void RenderObjects() override;
  void MakeOutputFrameBufferCurrent() override;
  iTexture* GetOutputColorTexture() override;
  bool KeepsLastRenderList() const override { return mbDebugFreezeRenderList; }

  // ---- Accessors of the current render kind, for the passes ----
  int GetRenderKind() const { return IsRenderingReflection() ? 1 : 0; }
  iTexture* GetGBufferTexture(int alIdx) const;
  iTexture* GetNormalTexture() const { return GetGBufferTexture(1); }
  iTexture* GetLinearDepthTexture() const { return mpLinearDepthTexture[GetRenderKind()]; }
  iTexture* GetAccumulationTexture() const { return mpAccumulationTexture[GetRenderKind()]; }
  void SetAccumulationFrameBuffer();
  // 0 G-buffer, 1 colour and depth, 2 colour, 3 depth, 4 normals and depth.
  void SetGBufferFrameBuffer(int alIdx);
  iFrameBuffer* GetGBufferFrameBuffer(int alKind, int alIdx) const;
  iFrameBuffer* GetAccumulationFrameBuffer(int alKind) const { return mpFrameBufferAccumulation[alKind]; }
  iFrameBuffer* GetLinearDepthFrameBuffer(int alKind) const { return mpFrameBufferLinearDepth[alKind]; }
  iTexture* GetGBufferTextureOfKind(int alKind, int alIdx) const { return mpGBufferTextures[alKind][alIdx]; }
  iTexture* GetAccumulationTextureOfKind(int alKind) const { return mpAccumulationTexture[alKind]; }
  iTexture* GetLinearDepthTextureOfKind(int alKind) const { return mpLinearDepthTexture[alKind]; }
  iDepthStencilBuffer* GetDepthStencilBuffer(int alKind) const { return mpDepthStencilBuffer[alKind]; }
  // The render size the targets of kind 0 were made for.
  const cVector2l& GetTargetSize() const { return mvTargetSize; }
  static int GetReflectionSizeDiv() { return mlReflectionSizeDiv; }
  static int GetGBufferTextureNum() { return mlGBufferTextureNum; }

  // ---- Frame constants ----
  float GetFarPlane() const { return mfFarPlane; }
  float GetFarPlaneTop() const { return mfFarPlaneTop; }
  float GetFarPlaneBottom() const { return mfFarPlaneBottom; }
  float GetFarPlaneRight() const { return mfFarPlaneRight; }
  float GetFarPlaneLeft() const { return mfFarPlaneLeft; }
  const cVector2f& GetScreenToFarPlaneScale() const { return mvScreenToFarPlaneScale; }
  const cVector2f& GetScreenToFarPlaneOffset() const { return mvScreenToFarPlaneOffset; }
  const cVector3f& GetViewSpaceUp() const { return mvViewSpaceUp; }
  const unsigned char* GetLightPassBlock() const { return mvLightPassBlock; }
  const cVector4f& GetDepthOfFieldFade() const { return mvDepthOfFieldFade; }
  const std::vector<cFogDrawRecord>& GetFogDrawRecords() const { return mvFogDrawRecords; }

  // ---- Terrain (RendererDeferred_Terrain.cpp) ----
  // Builds the tile caches once (the tile choice does it every frame it runs).
  void InitTerrainTextureCaches();
  // One more cache of the size and format, its slots placed from avPacker; logged and nothing
  // made when one exists or the caches are not built.
  void CreateTerrainTextureCache(int alSize, int alFormat, int alCompressedFormat, int alSlotCount,
                                 cVector3l& avPacker);
  // The slot for alKey in the cache of the size and format, or null; see cTerrainTextureCaches::GetSlot.
  cTerrainTextureCacheSlot* GetTerrainTextureCacheSlot(int alSize, int alFormat, int alKey, bool* apNeedsGeneration);
  // Empties every tile slot so every tile is drawn again; the irradiance renders call it.
  void ResetTerrainTextureCacheSlots();
  // Null until a frame has generated terrain textures.
  cTerrainTextureCaches* GetTerrainTextureCaches() const { return mpTerrainTextureCaches.get(); }
  const std::vector<cTerrainCacheTileRequest>& GetPendingTerrainTiles() const { return mvPendingTerrainTiles; }
  const std::vector<cTerrainDrawRecord>& GetTerrainDrawRecords() const { return mvTerrainDrawRecords; }
  const std::vector<cTerrainDrawRecord>& GetTerrainFoggedDrawRecords() const { return mvTerrainFoggedDrawRecords; }
  const std::vector<cTerrainDrawRecord>& GetTerrainShadowDrawRecords() const { return mvTerrainShadowDrawRecords; }
  // Per shadow batch, its first and end record in the shadow records.
  const std::vector<std::pair<int, int>>& GetTerrainShadowBatches() const { return mvTerrainShadowBatches; }
  // The occlusion culling's depth draw of one patch: clears its pass flag, so the frame's
  // batches and tiles take it, and draws it into the depth buffer with a block of its own.
  bool DrawTerrainPatchDepth(cTerrainPatch* apPatch);
  static bool DrawTerrainPatchDepthCallback(iRenderer* apRenderer, iRenderable* apObject);
  iGpuProgram* GetUnpackDepthProgram() const { return mpUnpackDepthProgram; }
  ProgramComboManager* GetFogProgramManager() const { return mpFogProgramManager.get(); }

  // ---- Class-wide switches: fixed at start, nothing in the system changes them ----
  static inline bool mbUnderwaterFogEnabled = true;
  static inline bool mbSSAOLoaded = false;
  static inline bool mbLocalReflectionLoaded = false;
  static inline bool mbDebugRenderGBufferContent = false;
  static inline bool mbDebugRenderLightComplexity = false;
  static inline bool mbDebugRenderOverdraw = false;
  static inline bool mbDebugRenderLightingOnly = false;
  static inline bool mbDebugRenderOccludersOnly = false;
  static inline bool mbDebugFreezeRenderList = false;

  // ---- Spatial GUI sizes, updated with the targets ----
  static inline int mlSpatialGuiBaseSize = 1024;
  static inline int mlSpatialGuiScale = 1;
  static inline int mlSpatialGuiCacheSize = 512;
  static inline int mlSpatialGuiCellSize = 128;
  // The spatial GUI scale for a render width.
  static int SpatialGuiScaleForWidth(int alWidth);

  // ---- Fog (RendererDeferred_Fog.cpp) ----
  void SetupFogDrawRecords();
  void AddFogDrawRecords(const cFogDrawSource& aSource);
  cVector3f GetFogNoiseDrift(const cVector3f& avTurbulence, float afScale) const;
  void RenderFullScreenFog();
  void RenderFogAreas();
  void RenderEnvironmentParticles(bool abFirstCall);

 protected:
  // ---- Targets and loading (RendererDeferred.cpp) ----
  bool CreateRenderTargets();
  void DestroyRenderTargets();
  iTexture* CreateTargetTexture(const tString& asName, const cVector2l& avSize, ePixelFormat aFormat, bool abSRGB);
  bool CreateGBufferFrameBuffers(int alKind);
  void CreateSpatialGuiTargets();
  void SetupFrameConstants();
  // <culling>
  // Container mask of the culling walks (the manager or static container, the dynamic one) and
  // how much the delayed query boxes grow.
  static constexpr int kCullContainerMask = 3;
  static constexpr float kQueryBoxExpand = 0.05f;
  void CullObjects();
  // The occlusion data this frame culls with: null when occlusion culling is off or the
  // settings keep none.
  cOcclusionCullingData* GetFrameOcclusionData() const;
  // With a frozen render list nothing is culled; the queries of the list's frame go back.
  void ReleaseFrozenFrameQueries();
  // </culling>
  void PrepareFrame();
  void RenderWorldReflection();
  // Rebuilds the targets when the render size has changed since they were made.
  void CheckRenderSize();
  cVector2l GetRenderSize() const;

  // ---- Geometry (RendererDeferred_Geometry.cpp) ----
  void RenderGBufferSetup();
  void RenderEarlyZ(bool abDrawTerrain);
  void RenderGBuffer();
  void RenderDecals();
  void RenderIllumination();
  void RenderDetailMeshes(int alRenderMode);
  void RenderDepthUnpack();
  // True when a pass of the frame reads the linear depth at other pixels than its own (SSAO,
  // depth of field, translucent objects).
  bool IsLinearDepthReadAroundPixels() const;
  // Draws every batch of a compiled container; in the decal pass each material sets its blend.
  void WalkContainer(const cRenderListContainer& aContainer, bool abSetBlendPerMaterial);
  void BeginInstancedDraws();
  void EndInstancedDraws();
  void LoadDepthUnpackProgram();
  void DestroyDepthUnpackProgram();

  // ---- Terrain: patches chosen, tiles queued, batches built and drawn ----
  void RenderTerrainEarlyZ() { RenderTerrainFoggedEarlyZ(); }
  // Draws the patches wholly in fog into the depth buffer; true when it drew.
  bool RenderTerrainFoggedEarlyZ();
  // The terrain seen by a shadow-casting light: its index among the frame's shadow batches, or
  // -1 when it holds nothing. Refills the terrain's visible list for the light.
  int BuildTerrainShadowBatch(cFrustum* apLightFrustum);
  // Draws one shadow batch into the current shadow map; -1 draws nothing.
  void RenderTerrainShadowBatch(int alIndex);
  // The "Terrain" variant of a set, or null; a variant that failed is reported once.
  iGpuProgram* GetTerrainProgram(int alSet, uint32_t alFlags);
  // Runs of the sorted visible list batched into records: the entries of every covered patch,
  // one block copy per run. Fogged runs go to apFogged when given, else to avRecords.
  void AddTerrainBatchRecords(cTerrain* apTerrain, cFrustum* apFrustum, const cVector3f& avCameraPos, bool abDepthOnly,
                              std::vector<cTerrainDrawRecord>& avRecords, std::vector<cTerrainDrawRecord>* apFogged);
  void DrawTerrainRecords(const cTerrainDrawRecord* apRecords, int alCount);
  void RenderTerrainCache() { DrawPendingTerrainCacheTiles(); }
  void RenderTerrainGBuffer();
  void RenderUndergrowthGBuffer();
  // The terrain the frame draws: the world's, when it is active and the settings draw terrain.
  cTerrain* GetFrameTerrain() const;
  // Fills the terrain's visible patches for the camera, sorted for drawing.
  void CullTerrain(bool abOcclusionCulling);
  void UpdateTerrainTextures() { GenerateTerrainTextures(false); }
  void SetupTerrainPatches() { BuildTerrainDrawBatches(); }
  // Queues the tiles the visible patches miss, or with abDrawNow draws them at once (and leaves
  // the queue empty).
  void GenerateTerrainTextures(bool abDrawNow);
  void BuildTerrainDrawBatches();
  void DestroyTerrainTextureCaches();
  void SetupUndergrowth() { UpdateUndergrowthDrawList(); }
  // ---- Undergrowth (RendererDeferred_Undergrowth.cpp) ----
  // Made on the first frame with a terrain; dropped with the renderer's data.
  void LoadUndergrowthPrograms();
  void DestroyUndergrowthPrograms();
  void UpdateUndergrowthDrawList();
  void AddUndergrowthDrawRecord(int alFirstEntry, int alInstanceCount, unsigned char* apBlock,
                                cUndergrowthMaterial* apMaterial, const cVector4f& avForce, int alForceFieldCount,
                                cTerrain* apTerrain);

 public:
  // Gives the material its "_Simple" copy: three upright quads with a picture of its base mesh.
  // A failed picture or a flat mesh is remembered on the material, and not tried again.
  void CreateSimplifiedUndergrowthMaterial(cUndergrowthMaterial* apMaterial);
  const std::vector<cUndergrowthDrawRecord>& GetUndergrowthDrawRecords() const { return mvUndergrowthDrawRecords; }
  const std::vector<cUndergrowthBatch*>& GetVisibleUndergrowthBatches() const { return mvVisibleUndergrowthBatches; }

 protected:
  void LoadTerrainPrograms();
  void DestroyTerrainPrograms();
  // Draws, compresses and stores the tiles the frame queued.
  void DrawPendingTerrainCacheTiles();
  void DrawTerrainCacheTile(cTerrainTextureCacheSlot* apSlot, cTerrainTextureNode* apNode, int alKind);
  // The cache's render texture compressed to DXT5 and copied into the slot.
  void CompressTerrainCacheTile(cTerrainTextureCacheSlot* apSlot, int alKind);
  // The uncompressed tile into the current frame buffer.
  void RenderTerrainCacheTileContent(cTerrain* apTerrain, cTerrainTextureNode* apNode, int alKind);

  // ---- Debug views (RendererDeferred_Debug.cpp) ----
  void RenderGBufferContent();
  void RenderLightComplexity();
  void RenderOverdraw();
  void LogPassStart(const char* asName) const;
  void LogPassEnd() const;
  void DrawFullScreenQuad();

  // ---- Lights and shadows (RendererDeferred_Lights.cpp, RendererDeferred_Shadows.cpp) ----
  // <lights-and-shadows>
  void LoadLightData();
  void DestroyLightData();
  bool CreateBoxLightBuffer();
  void DestroyBoxLightBuffers();
  void SetupLightInstancing();
  void FinishShadowCasterCollection();
  void RenderLights();
  // </lights-and-shadows>

  // ---- Screen-space passes (RendererDeferred_SSAO.cpp, RendererDeferred_DepthOfField.cpp) ----
  // <screen-space>
  // Post-process loader and SSAO (RendererDeferred_SSAO.cpp); depth of field and local
  // reflection (RendererDeferred_DepthOfField.cpp).
  void LoadPostPrograms();
  void DestroyPostPrograms();
  void CreatePostBuffers();
  void DestroyPostBuffers();
  void RenderSSAO();
  void RenderLocalReflection();
  void RenderDepthOfField();
  void CreateGlareGrid();
  void LoadDOFPrograms();
  void DestroyDOFPrograms();
  void CreateDOFBuffers();
  void DestroyDOFBuffers();
  void LoadLocalReflectionPrograms();
  void CreateLocalReflectionBuffers();
  void DestroyLocalReflectionBuffers();

 public:
  // SSAO buffers: the render size over the divisor; the depth mip chain at the nearest powers of
  // two (in the logarithm) with floor(log2(largest side)) - 4 levels, at least 1.
  static cVector2l GetSSAOBufferSize(const cVector2l& avRenderSize);
  static cVector2l GetSSAOMipSize(const cVector2l& avBufferSize);
  static int GetSSAOMipLevels(const cVector2l& avMipSize);
  // How much of this frame goes into the SSAO history: the frame time held to 1/60 .. 1/15, more
  // when the camera moved over 0.1, and 2 more on the first frame (which then marks the history).
  static float GetSSAOTemporalBlurAmount(float afFrameTime, float afCameraMotion, int& alHistoryState);
  // The occlusion program's level-of-detail scale for a mip texture of this size.
  static float GetSSAOLodScale(const cVector3l& avMipTextureSize);
  // The defines of the up-sampling and occlusion programs: the down- and up-sampling ones only
  // for a divisor other than 1; the occlusion program's sample count and deepest mip level.
  static void AddSSAOUpsampleDefines(cPrepParserVarContainer& aVars, int alSizeDiv);
  static void AddSSAORenderDefines(cPrepParserVarContainer& aVars, int alSizeDiv, int alNumSamples, int alMipLevels);
  // Depth of field: sample counts rounded up to a multiple of 4; Gaussian rows of 4 samples each
  // in two-row texels; the lookup value of a column (blur amount) for a sample.
  static int RoundDOFSampleCount(int alCount);
  static int GetDOFGaussianRows(int alCount);
  static float GetDOFGaussianValue(int alCount, int alColumn, int alRow, int alChannel);

  static inline int mlSSAOBufferSizeDiv = 1;
  static inline int mlSSAONumSamples = 12;
  static inline float mfSSAOPower = 8.0f;
  static inline float mfSSAORadius = 1.5f;
  static inline float mfSSAODepthDifference = 0.0625f;
  static inline float mfSSAOTime = 0;
  static inline int mlDOFNumSamples = 8;
  iTexture* GetSSAOTexture() const { return mpSSAOTemporalTexture; }
  iGpuProgram* GetSSAOUpsampleProgram() const { return mpSSAOUpsampleProgram; }
  const cColor& GetGlareColor() const { return mGlareColor; }
  int GetSSAOMipLevelCount() const { return mlSSAOMipLevels; }
  iTexture* GetDOFGaussianTexture() const { return mpDOFGaussianTexture; }

 protected:
  // </screen-space>

  // ---- Translucency, reflection, lens flares, spatial GUI (their own files) ----
  // <translucency-reflection-flares-gui>
  // Translucency (RendererDeferred_Translucency.cpp), world reflection
  // (RendererDeferred_WorldReflection.cpp), lens flares and glare (RendererDeferred_LensFlares.cpp),
  // the GUI texture cache (RendererDeferred_SpatialGui.cpp). The lit-translucent jobs and the
  // lens-flare visibility are the renderer base's.
  void RenderTranslucent();
  void SetTranslucentPassState();
 public:
  // The translucent materials' fog-area colour: every fog area in front of the object, the
  // material's fog weight being its type's scalar.
  cColor GetFogAreaColor(iRenderable* apObject, float afFogWeight) override;
  // How a translucent object splits its alpha by its blur amount while the depth of field is on
  // (focus end, k, constant, factor of the blur): index 1 for the set drawn before the blur, 0 for
  // the one after it. Without the blur both draw the object whole, (0, 0, 1, 0).
  cVector4f GetDepthOfFieldVector(int alIdx) override;

 protected:
  void RenderTranslucentContainer(const cRenderListContainer& aContainer, float afTanHalfFov);
  void ChooseReflectionObject();
  void RenderOrClearReflection(iRenderable* apReflectionObject);
  void RenderReflection(iRenderable* apObject);
  void RenderLensFlaresAndGlare();
  void RenderSpatialGuiCacheCells();

 public:
  void UpdateSpatialGuiEntities();
  void UpdateSpatialGuiEntity(cGuiSetEntity* apEntity);
  // Draws the entity's GUI into its cache cell or the direct texture; with abRestoreState the
  // pass's render state is put back afterwards. Null without an active entity and GUI set.
  iTexture* RenderSpatialGuiTexture(cGuiSetEntity* apEntity, bool abRestoreState);
  // The resolution a GUI of alGuiUnits on screen (in units of the 1024 reference) is drawn at: the
  // cell size when it fits a cell, else the next even number above 1.5 times its size, at most 1024.
  static int GetSpatialGuiResolution(int alGuiUnits, bool& abFitsCell);
  int GetSpatialGuiCellFrame(int alCell) const { return mvSpatialGuiCellFrames[static_cast<size_t>(alCell)]; }
  iTexture* GetSpatialGuiCacheTexture() const { return mpSpatialGuiCacheTexture; }
  iFrameBuffer* GetSpatialGuiCacheFrameBuffer() const { return mpSpatialGuiCacheFrameBuffer; }
  // Blur amounts at the near and far side of a translucent object (out of focus, in focus).
  void GetDepthOfFieldRange(iRenderable* apObject, float& afOutOfFocus, float& afInFocus) override;
  // A reflection candidate's score from its visible samples (-1: estimated as 2/3 of its screen
  // area) and the distance of its rectangle's centre from the screen's; under 128 samples it
  // does not qualify.
  static float ScoreReflectionCandidate(int alSamples, const cRect2l& aRect, const cVector2l& avScreen,
                                        bool& abQualifies);
  // Nested reflection frames started so far, for the tests.
  int GetReflectionRenderCount() const { return mlReflectionRenderCount; }
  bool IsReflectionTargetCleared() const { return mbReflectionTargetCleared; }

 protected:
  // </translucency-reflection-flares-gui>

  // ---- Class-wide sizes ----
  static inline int mlReflectionSizeDiv = 2;
  static inline int mlGBufferTextureNum = 3;

  // ---- Targets, per render kind ----
  cVector2l mvTargetSize = cVector2l(0, 0);
  bool mbTargetsCreated = false;
  iTexture* mpGBufferTextures[kRenderKindNum][kMaxGBufferTextures] = {};
  iDepthStencilBuffer* mpDepthStencilBuffer[kRenderKindNum] = {};
  iFrameBuffer* mpFrameBufferGBuffer[kRenderKindNum] = {};
  iFrameBuffer* mpFrameBufferColorAndDepth[kRenderKindNum] = {};
  iFrameBuffer* mpFrameBufferColor[kRenderKindNum] = {};
  iFrameBuffer* mpFrameBufferDepth[kRenderKindNum] = {};
  iFrameBuffer* mpFrameBufferNormalsAndDepth[kRenderKindNum] = {};
  iFrameBuffer* mpFrameBufferLinearDepth[kRenderKindNum] = {};
  iFrameBuffer* mpFrameBufferAccumulation[kRenderKindNum] = {};
  iTexture* mpLinearDepthTexture[kRenderKindNum] = {};
  iTexture* mpAccumulationTexture[kRenderKindNum] = {};
  iFrameBuffer* mpRefractionFrameBuffer[kRenderKindNum] = {};
  iTexture* mpRefractionTexture[kRenderKindNum] = {};
  iTexture* mpSpatialGuiTexture = nullptr;
  iFrameBuffer* mpSpatialGuiFrameBuffer = nullptr;
  iTexture* mpSpatialGuiCacheTexture = nullptr;
  iFrameBuffer* mpSpatialGuiCacheFrameBuffer = nullptr;
  std::vector<int> mvSpatialGuiCellFrames;

  // ---- Loaded data ----
  iTexture* mpDissolveTexture = nullptr;
  iTexture* mpDissolveArrayTexture = nullptr;
  int mlLitTranslucentJobNum = 0;
  std::unique_ptr<int[]> mpLitTranslucentJobSizes;
  std::unique_ptr<ProgramComboManager> mpFogProgramManager;
  iVertexBuffer* mpFogQuad = nullptr;
  iTexture* mpNoiseTexture = nullptr;
  iGpuProgram* mpLightComplexityProgram = nullptr;
  iGpuProgram* mpHeatMapProgram = nullptr;
  iGpuProgram* mpUnpackDepthProgram = nullptr;
  // Draws a texture as it is: the copy to the render target and the debug views (the device's
  // own program for draws without one cannot sample).
  iGpuProgram* mpCopyProgram = nullptr;
  cColor mGlareColor = cColor(0, 0, 0, 1);
  float mfShadowDistanceNear = 10;
  float mfShadowDistanceMid = 20;
  float mfShadowDistanceFar = 40;

  // ---- Frame constants ----
  float mfFarPlane = 0;
  float mfFarPlaneTop = 0;
  float mfFarPlaneBottom = 0;
  float mfFarPlaneRight = 0;
  float mfFarPlaneLeft = 0;
  cVector2f mvScreenToFarPlaneScale = cVector2f(0, 0);
  cVector2f mvScreenToFarPlaneOffset = cVector2f(0, 0);
  cVector3f mvViewSpaceUp = cVector3f(0, 1, 0);
  cVector2f mvInvTargetSize = cVector2f(0, 0);
  cVector4f mvDepthOfFieldFade = cVector4f(0, 0, 1, -1);
  alignas(16) unsigned char mvLightPassBlock[kLightPassBlockSize] = {};

  // ---- Per frame ----
  std::vector<cFogDrawRecord> mvFogDrawRecords;
  std::unique_ptr<cTerrainTextureCaches> mpTerrainTextureCaches;
  std::unique_ptr<ProgramComboManager> mpTerrainProgramManager;
  std::unique_ptr<ProgramComboManager> mpTerrainTextureProgramManager;
  // The decal program of each tile kind; owned by the manager.
  std::array<iGpuProgram*, cTerrainTextureCaches::kTileKindNum> mvTerrainDecalPrograms{};
  iGpuProgram* mpTerrainCompressionProgram = nullptr;
  iGpuProgram* mpTerrainNMapCompressionProgram = nullptr;
  iVertexBuffer* mpTerrainCompressionQuad = nullptr;
  std::vector<cTerrainCacheTileRequest> mvPendingTerrainTiles;
  std::vector<cTerrainPatchRun> mvTerrainRuns;
  std::vector<cTerrainDrawRecord> mvTerrainDrawRecords;
  std::vector<cTerrainDrawRecord> mvTerrainFoggedDrawRecords;
  std::vector<cTerrainDrawRecord> mvTerrainShadowDrawRecords;
  std::vector<std::pair<int, int>> mvTerrainShadowBatches;
  // "TerrainZ": plain, with mip maps, instanced, instanced with mip maps; owned by the manager.
  std::array<iGpuProgram*, 4> mvTerrainDepthPrograms{};
  // The depth draw's own "cTerrainVertexArguments", written for each patch it draws.
  iGpuBufferObject* mpTerrainDepthBlock = nullptr;
  bool mbTerrainTessellationSupported = false;
  // The (set, flags) variants found failing, reported once each.
  std::vector<std::pair<int, uint32_t>> mvTerrainFailedPrograms;
  std::vector<cUndergrowthBatch*> mvVisibleUndergrowthBatches;
  std::vector<cUndergrowthDrawRecord> mvUndergrowthDrawRecords;
  std::vector<cVector2l> mvUndergrowthCells;
  std::vector<cUndergrowthBatchRun> mvUndergrowthRuns;
  std::unique_ptr<ProgramComboManager> mpUndergrowthProgramManager;
  // Owned by the terrain texture program manager.
  iGpuProgram* mpUndergrowthSimplificationProgram = nullptr;
  bool mbUndergrowthProgramsLoaded = false;
  // Set while the passes draw compiled batches, so the matrix block tells the programs to read
  // their matrices from the instance buffer.
  bool mbInstancedDraws = false;

  // <lights-and-shadows-members>
 public:
  static constexpr int kDirectionalSliceNum = 4;
  static constexpr int kDirectionalBlockSize = 896;

  // Process-wide shadow settings, read when the light data loads; the editor sets the quality
  // from its settings before the engine is made.
  static inline eShadowMapQuality mShadowMapQuality = eShadowMapQuality_Medium;
  static inline int mShadowMapResolution = 2;  // eShadowMapResolution_High
  static inline bool mbOcclusionQueryShadowLights = true;
  static inline bool mbShadowMapColorTexture = false;
  static inline bool mbDepthTestLightVolumes = true;

  // ---- Light set-up and programs (RendererDeferred_Lights.cpp) ----
  iGpuProgram* GetLightProgram(int alSet, iLight* apLight, bool abShadowed, int alBaseFlags);
  int GetLightInstanceRowCount(cDeferredLightBatch* apBatch, iLight* apLight);
  iVertexBuffer* GetLightShape(iLight* apLight, int alSphereLevel, int* apFirst, int* apCount);
  float GetLightComplexity(cDeferredLightBatch* apBatch, iLight* apLight);
  void ReleaseLightBatch(cDeferredLightBatch* apBatch);
  // ---- Shadow maps (RendererDeferred_Shadows.cpp) ----
  int GetShadowMapSizeIndex(iLight* apLight);
  cShadowMapRecord* CreateShadowMap(const tString& asName, const cVector3l& avSize, ePixelFormat aFormat);

  // ---- What the frame's light set-up made, for the passes and tests ----
  const std::vector<iLight*>& GetLightGroup(int alGroup) const { return mvLightGroups[alGroup]; }
  const std::vector<cDeferredLightBatch*>& GetLightBatches() const { return mvLightBatches; }
  const std::vector<cDeferredLightBatch*>& GetLightBatchGroup(int alGroup) const { return mvLightBatchGroups[alGroup]; }
  const cDeferredLightBatch& GetDirectionalLightBatch() const { return mDirectionalLightBatch; }
  const unsigned char* GetDirectionalLightBlock() const { return mDirectionalLightBlock; }
  const std::vector<cShadowMapJob*>& GetShadowJobs() const { return mvShadowJobs; }
  const cShadowMapJob& GetDirectionalShadowJob(int alIdx) const { return mDirectionalShadowJobs[alIdx]; }
  cFrustum* GetDirectionalSliceFrustum(int alIdx) const { return mDirectionalSliceFrustums[alIdx].get(); }
  const int* GetDirectionalSliceViewport(int alIdx) const { return mDirectionalSliceViewports[alIdx]; }
  const cShadowSliceRange& GetDirectionalSliceRange(int alIdx) const { return mDirectionalSliceRanges[alIdx]; }
  cShadowMapRecord* GetDirectionalShadowMap() const { return mpDirectionalShadowMap; }
  iTexture* GetShadowOffsetTexture() const { return mpShadowOffsetTexture; }
  iTexture* GetBoxLightTexture() const { return mpBoxLightTexture; }
  iFrameBuffer* GetBoxLightFrameBuffer() const { return mpBoxLightFrameBuffer; }
  iVertexBuffer* GetLightMeshBuffer() const { return mpLightMeshBuffer; }
  int GetShadowJitterSize() const { return mlShadowJitterSize; }
  int GetShadowJitterSamples() const { return mlShadowJitterSamples; }
  float GetShadowMapPoolSize(int alPool) const { return mvShadowMapPoolSizes[alPool]; }
  int GetShadowJobsInUse() const { return mlShadowJobsInUse; }
  int GetLightBatchesInUse() const { return mlLightBatchesInUse; }

 protected:
  enum eLightMesh {
    eLightMesh_Box = 0,
    eLightMesh_Pyramid = 1,
    eLightMesh_Sphere5 = 2,
    eLightMesh_Sphere7 = 3,
    eLightMesh_Sphere12 = 4,
    eLightMesh_LastEnum = 5,
  };

  // ---- Lights (RendererDeferred_Lights.cpp) ----
  cDeferredLightBatch* TakeLightBatch();
  void InitLightBatch(cDeferredLightBatch* apBatch, iLight* apLight);
  // False when the frame's instance data has no room for the batch: it must not be drawn, or it
  // would read another batch's rows.
  bool WriteLightBatchInstanceData(cDeferredLightBatch* apBatch, iLight* const* apLights, int alCount,
                                   uint32_t& alFirstRow, uint32_t& alRowsPerLight);
  void WriteLightInstanceData(cDeferredLightBatch* apBatch, iLight* apLight, float* apRows, int alRows);
  void SetupDirectionalLight();
  cLightProgramContext GetLightProgramContext() const;
  void ClearLightBuffer();
  void RenderLightsBox();
  void RenderBoxLightsInstanced();
  void RenderLightsDirectional();
  void RenderLightsBackInstanced(const std::vector<cDeferredLightBatch*>& avBatches, bool abShadows);
  void ApplySSAOToLights();
  void RaiseLightBufferMinimum();
  void DrawTargetQuad(const cVector2f& avMinUV, const cVector2f& avMaxUV);
  void SetLightVolumeDepthState();

  // ---- Shadows (RendererDeferred_Shadows.cpp) ----
  void CreateShadowMaps();
  bool AddShadowMapToPool(int alPool, const cVector3l& avSize, ePixelFormat aFormat);
  void SetupShadowMapJobs();
  void SetupDirectionalShadowSlices();
  void StartShadowCasterCollection(cShadowMapJob* apJob, int alCasterMask, std::vector<cPlanef>* apPlanes,
                                   float afMinRadius);
  bool ShadowCullJobsDone(const cShadowMapJob* apJob) const;
  // The casters the job's cull jobs found, each once and updated for the frame; the cull jobs
  // go back to the pool.
  void TakeShadowCullJobResults(cShadowMapJob* apJob);
  void RenderShadowMaps();
  void DrawShadowCasterContainer(int alIndex);
  cShadowMapJob* TakeShadowJob();
  void ReleaseShadowJob(cShadowMapJob* apJob);

  std::vector<iLight*> mvLightGroups[eDeferredLightGroup_LastEnum];
  std::vector<iLight*> mvLightSortScratch;
  cLightBatching::tRunVec mvLightRuns;
  std::vector<std::unique_ptr<cDeferredLightBatch>> mvLightBatchStore;
  std::vector<cDeferredLightBatch*> mvFreeLightBatches;
  std::vector<cDeferredLightBatch*> mvLightBatches;
  std::vector<cDeferredLightBatch*> mvLightBatchGroups[eDeferredLightGroup_LastEnum];
  int mlLightBatchesInUse = 0;
  cDeferredLightBatch mDirectionalLightBatch;
  alignas(16) unsigned char mDirectionalLightBlock[kDirectionalBlockSize] = {};
  cMatrixf m_mtxInvView = cMatrixf_Identity;

  iGpuProgram* mpBoxLightPrograms[6] = {};
  iGpuProgram* mpBoxLightDebugProgram = nullptr;
  iGpuProgram* mpBoxLightResolveProgram = nullptr;
  iVertexBuffer* mpLightSphereLow = nullptr;
  iVertexBuffer* mpLightSphereMedium = nullptr;
  iVertexBuffer* mpLightSphereHigh = nullptr;
  iVertexBuffer* mpLightPyramid = nullptr;
  iVertexBuffer* mpLightBox = nullptr;
  iVertexBuffer* mpLightMeshBuffer = nullptr;
  int mvLightMeshRanges[eLightMesh_LastEnum][2] = {};
  iVertexBuffer* mpLightQuad = nullptr;
  iTexture* mpBoxLightTexture = nullptr;
  iFrameBuffer* mpBoxLightFrameBuffer = nullptr;

  std::vector<std::unique_ptr<cShadowMapJob>> mvShadowJobStore;
  std::vector<cShadowMapJob*> mvFreeShadowJobs;
  std::vector<cShadowMapJob*> mvShadowJobs;
  std::vector<cShadowMapJob*> mvShadowJobSortScratch;
  int mlShadowJobsInUse = 0;
  float mvShadowMapPoolSizes[3] = {};
  cShadowMapRecord* mpDirectionalShadowMap = nullptr;
  iTexture* mpShadowOffsetTexture = nullptr;
  int mlShadowJitterSize = 0;
  int mlShadowJitterSamples = 0;
  cShadowMapJob mDirectionalShadowJobs[kDirectionalSliceNum];
  std::unique_ptr<cFrustum> mDirectionalSliceFrustums[kDirectionalSliceNum];
  int mDirectionalSliceViewports[kDirectionalSliceNum][4] = {};
  cShadowSliceRange mDirectionalSliceRanges[kDirectionalSliceNum];
  std::vector<cPlanef> mvDirectionalCasterPlanes[kDirectionalSliceNum];
  std::vector<cVector3f> mvSilhouettePoints;
  // </lights-and-shadows-members>

  // <screen-space-members>
  iTexture* mpSSAOTexture = nullptr;
  iTexture* mpSSAOBlurTexture = nullptr;
  iTexture* mpSSAOTemporalTexture = nullptr;
  iTexture* mpSSAOMipTexture = nullptr;
  int mlSSAOMipLevels = 1;
  iFrameBuffer* mpSSAOFrameBuffer = nullptr;
  iFrameBuffer* mpSSAOBlur0FrameBuffer = nullptr;
  iFrameBuffer* mpSSAOBlur1FrameBuffer = nullptr;
  iFrameBuffer* mpSSAOTemporalFrameBuffer = nullptr;
  std::vector<iFrameBuffer*> mvSSAODownsampleFrameBuffers;
  cMatrixf mmtxSSAOTemporalView;
  int mlSSAOHistoryState = -1;
  iGpuProgram* mpSSAODepthDownsampleProgram = nullptr;
  iGpuProgram* mpSSAOBlurHoriProgram = nullptr;
  iGpuProgram* mpSSAOBlurVerticalProgram = nullptr;
  iGpuProgram* mpSSAOUpsampleProgram = nullptr;
  iGpuProgram* mpSSAOTemporalProgram = nullptr;
  iGpuProgram* mpSSAORenderProgram = nullptr;
  iGpuProgram* mpGlareProgram = nullptr;
  iVertexBuffer* mpGlareGrid = nullptr;
  iFrameBuffer* mpDOFFrameBuffer0 = nullptr;
  iFrameBuffer* mpDOFFrameBuffer1 = nullptr;
  iTexture* mpDOFTexture0 = nullptr;
  iTexture* mpDOFTexture1 = nullptr;
  iGpuProgram* mpDOFFocusProgram = nullptr;
  iGpuProgram* mpDOFBlurProgram = nullptr;
  iTexture* mpDOFGaussianTexture = nullptr;
  iFrameBuffer* mpLocalReflectionFrameBuffer0 = nullptr;
  iFrameBuffer* mpLocalReflectionFrameBuffer1 = nullptr;
  iTexture* mpLocalReflectionCopyTexture = nullptr;
  iFrameBuffer* mpLocalReflectionCopyFrameBuffer = nullptr;
  iTexture* mpLocalReflectionNoiseTexture = nullptr;
  iGpuProgram* mpLocalReflectionProgram = nullptr;
  iGpuProgram* mpLocalReflectionCombineProgram = nullptr;
  // </screen-space-members>

  // <translucency-reflection-flares-gui-members>
  bool mbReflectionTargetCleared = false;
  int mlReflectionRenderCount = 0;
  cRenderTarget mReflectionTarget;
  // Shared so the header needs no complete frustum type.
  std::shared_ptr<cFrustum> mpReflectionFrustum;
  std::vector<cGuiSetEntity*> mvSpatialGuiRedraws;
  // The direct and cache targets as last cleared; a new target is cleared before its first draw.
  iFrameBuffer* mpSpatialGuiClearedFrameBuffer[2] = {nullptr, nullptr};
  // </translucency-reflection-flares-gui-members>
};

}  // namespace vyke
