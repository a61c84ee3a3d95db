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

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/MaterialEnums.h"
#include "engine/graphics/Renderer.h"
#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cFogArea;
class iDepthStencilBuffer;
struct cFogAreaRenderRecord;
class cRenderListContainer;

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
  void CopyToFrameBuffer() override;
  void SetupRenderList() override;
  void RenderObjects() override;
  void MakeOutputFrameBufferCurrent() override;
  iTexture* GetOutputColorTexture() override;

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
  iGpuProgram* GetUnpackDepthProgram() const { return mpUnpackDepthProgram; }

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
  void CullObjects();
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
  // Draws every batch of a compiled container; in the decal pass each material sets its blend.
  void WalkContainer(const cRenderListContainer& aContainer, bool abSetBlendPerMaterial);
  void BeginInstancedDraws();
  void EndInstancedDraws();
  void LoadDepthUnpackProgram();
  void DestroyDepthUnpackProgram();

  // ---- Terrain passes: the terrain draws nothing yet ----
  void RenderTerrainEarlyZ() {}
  void RenderTerrainCache() {}
  void RenderTerrainGBuffer() {}
  void RenderUndergrowthGBuffer() {}
  void UpdateTerrainTextures() {}
  void SetupTerrainPatches() {}
  void SetupUndergrowth() {}
  void LoadTerrainPrograms() {}
  void DestroyTerrainPrograms() {}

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
  void LoadPostPrograms();
  void DestroyPostPrograms();
  void CreatePostBuffers();
  void DestroyPostBuffers();
  void RenderSSAO();
  void RenderLocalReflection();
  void RenderDepthOfField();
  // </screen-space>

  // ---- Translucency, reflection, lens flares, spatial GUI (their own files) ----
  // <translucency-reflection-flares-gui>
  void StartLitTranslucentJobs();
  void RenderTranslucent();
  void ChooseReflectionObject();
  void RenderOrClearReflection(iRenderable* apReflectionObject);
  void UpdateLensFlareVisibility();
  void RenderLensFlaresAndGlare();
  void UpdateSpatialGuiEntities();
  void RenderSpatialGuiCacheCells();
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
  // Set while the passes draw compiled batches, so the matrix block tells the programs to read
  // their matrices from the instance buffer.
  bool mbInstancedDraws = false;

  // <lights-and-shadows-members>
  // </lights-and-shadows-members>

  // <screen-space-members>
  // </screen-space-members>

  // <translucency-reflection-flares-gui-members>
  // </translucency-reflection-flares-gui-members>
};

}  // namespace vyke
