#pragma once

// iRenderer: the base of the renderers the graphics module creates and owns. It holds what every
// renderer shares: the resources made once (default textures, the sky-box, depth-only and clear
// programs, the unit box, the matrix block), the state of the frame being drawn, the per-frame
// arenas, GPU data and occlusion-query pool, the callbacks and the drawing and visibility helpers
// every pass uses. A frame is Render: BeginRendering, the derived renderer's SetupRenderList and
// RenderObjects, then EndRendering. Main thread, except where an operation says otherwise.

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "engine/graphics/MaterialEnums.h"
#include "engine/graphics/RenderFunctions.h"
#include "engine/graphics/RenderableContainerNode.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/system/Collision.h"
#include "engine/system/Color.h"
#include "engine/system/Job.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cBoundingVolume;
class cCullContainerJob;
class cFrustum;
class cGraphics;
class cJobManager;
class cMaterial;
class cNodeAABB;
class cOcclusionCullingData;
struct cOcclusionObject;
class cPrepParserVarContainer;
class cRenderList;
class cRenderSettings;
class cResources;
class cTerrain;
class cWorld;
class iFrameBuffer;
class iGpuBufferObject;
class iGpuProgram;
class iLight;
class iMaterialType;
class iMutex;
class iOcclusionQuery;
class iRenderable;
class iRenderableContainer;
class iRenderableContainerNode;
class iTexture;
class iVertexBuffer;
class ProgramComboManager;
class iRenderer;

// Computes the light probes of a run of the render list's lit translucent objects on a worker.
class cLitTranslucentJob : public iJob {
 public:
  void Execute(int alThreadId) override;

  iRenderer* mpRenderer = nullptr;
  std::pair<iRenderable*, float*>* mpFirst = nullptr;
  int mlCount = 0;
};

enum eRenderer {
  eRenderer_Main = 0,
  eRenderer_WireFrame = 1,
  eRenderer_Simple = 2,
  eRenderer_LastEnum = 3,
};

// Declared with the lights.
enum eShadowMapResolution : int32_t;

// Uniform-block binding points, one per block, shared with the "cBuffer … : N" declarations of
// data/core/shaders. No two blocks share a point, so a program never reads one block's buffer as
// another's.
enum eRendererUniformBlock {
  eRendererUniformBlock_VertexArguments = 0,    // "cVertexArguments": the 384-byte matrix block
  eRendererUniformBlock_FrameArguments = 1,     // the per-view block of the material types
  eRendererUniformBlock_MaterialArguments = 2,  // the per-material block
  eRendererUniformBlock_BatchArguments = 3,     // "cBatchArguments": a compiled batch's instance range
  eRendererUniformBlock_FogMatrices = 4,        // "cFogMatrices" of the fog passes
  eRendererUniformBlock_FogValues = 5,          // "cFogValues" of the fog passes
  eRendererUniformBlock_LightArguments = 6,     // "cLightArguments": a light batch's 480-byte block
  eRendererUniformBlock_DirectionalLightArguments = 7,  // "cDirectionalLightArguments": 896 bytes
};

// One shadow map of a pool, with what it last held.
struct cShadowMapRecord {
  iTexture* mpColorTexture = nullptr;
  iTexture* mpDepthTexture = nullptr;
  iFrameBuffer* mpFrameBuffer = nullptr;
  int mlFrameUsed = -1;
  int mlLastRenderedFrame = -1;
  iLight* mpLight = nullptr;
  int mlTransformCount = -1;
  float mfRadius = 0;
  float mfFOV = 0;
  float mfAspect = 0;
};

class iRenderer : public iScriptableBaseClass, public iRenderFunctions {
 public:
  static constexpr int kDefaultTextureNum = 8;
  static constexpr int kMatrixBlockSize = 384;
  static constexpr uint64_t kInstanceDataElements = 1048576;
  static constexpr int kFramePointerBlock = 1024;
  static constexpr int kFrameIntBlock = 8192;
  static constexpr int kShadowMapPoolNum = 4;

  iRenderer(const tString& asName, cGraphics* apGraphics, cResources* apResources, cJobManager* apJobManager,
            int alProgramSetNum = 0);
  ~iRenderer() override;
  iRenderer(const iRenderer&) = delete;
  iRenderer& operator=(const iRenderer&) = delete;

  tString GetScriptableClassName() const override { return "iRenderer"; }

  // Set when the frame being drawn will never be seen (the program ends on a termination
  // signal): every renderer leaves out the passes it has not begun yet, and the callbacks. May be
  // set from a signal handler.
  static void SetFrameCutShort(bool abX);
  static bool IsFrameCutShort();

  // False when the renderer cannot draw (its programs or buffers failed). The frame's own steps
  // do nothing in the base, so a stand-in renderer overrides only what it is used for.
  virtual bool LoadData() { return true; }
  virtual void DestroyData() {}
  virtual bool LoadRendererData() { return true; }
  virtual iTexture* GetOutputTexture();
  virtual iTexture* GetInternalTexture(int alIdx) {
    (void)alIdx;
    return nullptr;
  }
  virtual iTexture* GetRefractionTexture() { return nullptr; }
  virtual iTexture* GetExtraTexture() { return nullptr; }
  virtual float GetCurrentFrameTime() { return mfCurrentFrameTime; }
  virtual void CopyToFrameBuffer() {}
  virtual void SetupRenderList() { SetupRenderListForFrame(); }
  virtual void RenderObjects() {}
  virtual void MakeOutputFrameBufferCurrent();
  virtual iTexture* GetOutputColorTexture();
  virtual void RendererHook() {}
  // True while the renderer draws last frame's render list again instead of culling (a debug
  // view); the frame set-up then keeps the list.
  virtual bool KeepsLastRenderList() const { return false; }
  // The blur amounts of a translucent object out of and in focus; none without depth of field.
  virtual void GetDepthOfFieldRange(iRenderable* apObject, float& afOutOfFocus, float& afInFocus) {
    (void)apObject;
    afOutOfFocus = 0;
    afInFocus = 0;
  }
  // What the translucent, water and decal materials read from the renderer that draws them;
  // a renderer without the textures or data answers none (null, zero).
  virtual iTexture* GetDepthTexture() { return nullptr; }
  virtual iTexture* GetGBufferDepthTexture() { return nullptr; }
  // The two depth-of-field vectors (focus distance, inverse focus range, two constants).
  virtual cVector4f GetDepthOfFieldVector(int alIdx) {
    (void)alIdx;
    return cVector4f(0, 0, 0, 0);
  }
  // The combined colour of the fog areas touching the object, weighted by the material's fog weight.
  virtual cColor GetFogAreaColor(iRenderable* apObject, float afFogWeight) {
    (void)apObject, (void)afFogWeight;
    return cColor(0, 0, 0, 0);
  }
  // The light matrix of a lit translucent object; null when the renderer has none for it.
  virtual const cMatrixf* GetLitTranslucentMatrix(iRenderable* apObject) {
    (void)apObject;
    return nullptr;
  }

  // Occlusion objects: geometry drawn inside a query in the occlusion-object pass, told apart by
  // source and custom id, kept in the current settings' occlusion data (none in reflections).
  // Samples are -1 when there is no such object. With delayed queries an object submitted in one
  // frame is read in the next.
  virtual void AddOcclusionObject(const void* apSource, int alCustomID, iVertexBuffer* apVtxBuffer, int alIndexStart,
                                  int alIndexCount, const cMatrixf* apMatrix, bool abDepthTest);
  virtual int RetrieveOcclusionObject(const void* apSource, int alCustomID);
  void RetrieveAllOcclusionObjects();
  // Older names, kept for the callers that use them.
  virtual void AssignOcclusionObject(iRenderable* apSource, int alCustomID, iVertexBuffer* apVtxBuffer,
                                     int alIndexStart, int alIndexCount, const cMatrixf* apMatrix,
                                     bool abDepthTest) {
    AddOcclusionObject(apSource, alCustomID, apVtxBuffer, alIndexStart, alIndexCount, apMatrix, abDepthTest);
  }
  virtual int RetrieveOcclusionObjectSamples(iRenderable* apSource, int alCustomID) {
    return RetrieveOcclusionObject(apSource, alCustomID);
  }

  // ---- The frame ----
  void Render(float afFrameTime, cFrustum* apFrustum, cWorld* apWorld, cRenderSettings* apSettings,
              const cRenderTarget* apRenderTarget, bool abSendFrameBufferToPostEffects,
              tRendererCallbackList* apCallbackList);
  void BeginRendering(float afFrameTime, cFrustum* apFrustum, cWorld* apWorld, cRenderSettings* apSettings,
                      const cRenderTarget* apRenderTarget, bool abSendFrameBufferToPostEffects,
                      tRendererCallbackList* apCallbackList, bool abSetupFrame);
  void EndRendering(bool abFrameEnd);
  void RenderPostPostEffect(cFrustum* apFrustum, const cRenderTarget* apRenderTarget, cRenderSettings* apSettings);
  void RunCallbacks(int alMessage);

  // ---- Per-frame data (callable from the compile jobs) ----
  void GetUniformBlock(iMaterialType* apType, int alVariant, const void* apKey, iGpuBufferObject*& apBuffer,
                       int& alOffset);
  void** AllocateFramePointers(int alNum);
  int* AllocateFrameInts(int alNum);
  // Count consecutive 16-byte elements; null, with an error, when the frame's array has no room.
  float* AllocateInstanceData(uint64_t alCount, uint32_t& alStart);
  iGpuBufferObject* GetSettingsUniformBuffer(bool abWanted);
  void UploadFrameGpuData();

  // ---- Culling (RendererOcclusionCulling.cpp) ----
  // Handles one object that passed a culling walk; true when it was drawn into the depth buffer.
  using tObjectCallback = bool (*)(iRenderer* apRenderer, iRenderable* apObject);
  // Coherent hierarchical occlusion culling within the frame. Container mask bit 1 is the
  // container manager (or the static container), bit 2 the dynamic container. Null callbacks
  // are the default one and no terrain callback.
  void CullWithCHC(cOcclusionCullingData* apData, cTerrain* apTerrain, int alContainerMask, int alRenderFlags,
                   bool abSetupState, tObjectCallback apObjectCallback, tObjectCallback apTerrainCallback);
  // The same trusting last frame's queries: the walk runs as cull jobs and this frame's node
  // queries are only recorded, drawn by RenderDelayedOcclusionQueries and read next frame.
  void CullWithCHCDelayed(cOcclusionCullingData* apData, cTerrain* apTerrain, int alContainerMask,
                          int alRenderFlags, float afQueryBoxExpand);
  void RenderDelayedOcclusionQueries(cOcclusionCullingData* apData, bool abSetFrameBuffer,
                                     iFrameBuffer* apFrameBuffer, bool abUsePosAndSize);
  void RenderOcclusionObjects(bool abSetFrameBuffer, iFrameBuffer* apFrameBuffer, bool abUsePosAndSize);
  // The plain frustum walk from a node, filing what passes in the render list.
  void CullNodeFrustumOnly(iRenderableContainerNode* apNode, int alRenderFlags);
  // Files an occluder at once (drawing it into the depth buffer unless translucent) and any
  // other object later.
  static bool AddObjectAndDrawOccluder(iRenderer* apRenderer, iRenderable* apObject);
  // Hands cull jobs out of the pool and takes them back; the pool is freed with the renderer.
  cCullContainerJob* GetCullJob(iRenderableContainerNode* apNode, cFrustum* apFrustum, int alRenderFlags,
                                bool abCollectNodes);
  void ReturnCullJob(cCullContainerJob* apJob);
  size_t GetCullJobPoolSize() const { return mvFreeCullJobs.size(); }
  // The shadow casters of a light's frustum, for worlds with or without a container manager.
  // Null out is the renderer's own vector. False when none was found and the light casts no
  // terrain shadow.
  bool CollectShadowCasters(iLight* apLight, cFrustum* apFrustum, int alObjectFilter,
                            std::vector<iRenderable*>* apOut, bool abUseFrustumPlanes,
                            std::vector<cPlanef>* apPlanes, float afMinRadius);
  std::vector<iRenderable*>& GetDefaultVisibleObjects() { return mvDefaultVisibleObjects; }

  // ---- Occlusion queries ----
  iOcclusionQuery* GetOcclusionQuery();
  void ReleaseOcclusionQuery(iOcclusionQuery* apQuery);
  void AddOcclusionQueryToRelease(iOcclusionQuery* apQuery) { mvOcclusionQueriesToRelease.push_back(apQuery); }
  int GetOcclusionQueriesInUse() const { return mlOcclusionQueriesInUse; }

  void BuildFogAreaList(bool abSort);
  void DestroyShadowMaps();
  static void AddLinearColorSpaceVars(cPrepParserVarContainer& aVars);
  // Luminance of the light the frame's lights throw on the volume (the world's directional light,
  // the point and spot lights of the render list touching it, then its box lights).
  float GetLightLevel(cBoundingVolume* apBV);

  // ---- Drawing ----
  void UpdateMatrixUniformBuffer(int alSlot, iGpuProgram* apProgram);
  void DrawRenderableImmediately(iRenderable* apObject, cFrustum* apFrustum);
  void SetProgramForRenderable(eMaterialRenderMode aMode, iRenderable* apObject);
  void SetMaterialProgram(eMaterialRenderMode aMode, cMaterial* apMaterial, iGpuProgram* apProgram);
  void SetMaterialTextures(eMaterialRenderMode aMode, cMaterial* apMaterial);
  void DrawCurrentRenderable(eMaterialRenderMode aMode, iRenderable* apObject, int alInstances);
  // Runs alternate between units to bind and units that stay; boundaries end at 16.
  void BindTextureRuns(iTexture* const* apTextures, const int* apRunEnds);
  void RenderNodeOcclusionBox(iRenderableContainerNode* apNode, iOcclusionQuery* apQuery);
  void RenderSkyBox();
  iVertexBuffer* CreateQuadVertexBuffer(eVertexBufferType aType, const cVector3f& avPos, const cVector2f& avSize,
                                        const cVector2f& avUVMin, const cVector2f& avUVMax, bool abFlipV);
  void SetQuadVertexPositions(iVertexBuffer* apBuffer, const cVector3f& avPos, const cVector2f& avSize,
                              bool abUpdate);
  iVertexBuffer* LoadVertexBufferFromMesh(const tString& asMesh, eVertexBufferType aType, bool abReleaseCpuData);
  void UpdateAnimationTime(float afStep);
  float GetAnimationTime() const { return mfAnimationTime; }
  iTexture* GetDefaultTexture(int alIdx) const;
  bool IsRenderingReflection() const;
  void SetClipPlanesActive(bool abX) { mbUseClipPlanes = abX; }

  // ---- Visibility, asked by the spatial containers' walks too ----
  // Drawn in this view for the render-flag mask: visible, every mask bit set, not behind a clip
  // plane or the fog plane, not culled by distance.
  virtual bool CheckRenderableIsVisible(iRenderable* apObject, int alRenderFlags);
  // The same answer, writing nothing: the cull jobs ask it on workers, where two jobs may meet
  // one object. The per-object stamps (distance fade, beyond-fog flag) are written by the main
  // thread when it takes the jobs' results.
  bool CheckRenderableIsVisibleWithoutUpdate(iRenderable* apObject, int alRenderFlags) const;
  // False when the box lies wholly behind an extra clip plane (or the fog cull plane, with abTestFog).
  virtual bool CheckBoxAgainstClipPlanes(const cNodeAABB& aBox, bool abTestFog);
  // False when a shadow caster cannot throw a shadow into the view; a null vector uses none.
  virtual bool ShadowCasterPlaneTest(iRenderable* apObject, const std::vector<cPlanef>* apPlanes);
  // Files an object that passed a culling walk in the frame's render list.
  virtual void AddObjectToRenderList(iRenderable* apObject);
  // Number of the frame being drawn, compared with the objects' per-frame stamps.
  virtual int GetCurrentFrameCount() { return GetRenderFrameCount(); }
  bool CheckDistanceCulled(iRenderable* apObject);
  bool DistanceCullApplies(iRenderable* apObject) const;
  // The object's distance-fade stamp after this frame's test, and whether a stamp culls it now.
  float NextDistanceFade(iRenderable* apObject) const;
  bool IsDistanceFadeCulled(float afStamp) const;
  float GetDistanceFadeAlpha(iRenderable* apObject) const;
  void UpdateBeyondFogFlag(iRenderable* apObject);
  // Whether this frame's opaque fog hides everything at least that far (squared) from the camera.
  bool IsBeyondOpaqueFog(float afDistSqr) const;
  static float GetPointToBoxDistanceSqr(const cVector3f& avPoint, const cVector3f& avMin, const cVector3f& avMax);
  static eCollision CollideBoxWithFrustum(const cFrustum* apFrustum, const cVector3f& avMin, const cVector3f& avMax,
                                          float afRadius);
  bool CheckNearPlaneInUnitBox(const cMatrixf& a_mtxInvBox) const;
  static eCollision CollideBVAgainstPlanes(const std::vector<cPlanef>& avPlanes, cBoundingVolume* apBV);
  static bool IsShadowCasterCandidateFilter(iRenderable* apObject, int alObjectFilter, float afMinRadius);
  cShadowMapRecord* GetShadowMapFromPool(int alSizeIndex, iLight* apLight, bool abExclusive);
  // True when the record's shadow map must be drawn again; it then remembers the light as it is.
  bool ShadowMapNeedsUpdate(iLight* apLight, cShadowMapRecord* apRecord);
  // Lets go of the pooled maps that last held the light's shadow, for a light that is destroyed:
  // a new light made at the same address would otherwise take the old light's image as its own.
  void ForgetShadowMapLight(const iLight* apLight);
  void DestroyShadowMapRecord(cShadowMapRecord* apRecord);
  static int LimitShadowMapSizeIndex(int alSizeIndex, eShadowMapResolution aResolution);
  std::vector<cShadowMapRecord*>& GetShadowMapPool(int alIdx) { return mvShadowMapPools[alIdx]; }

  // ---- Force fields of the frame's render list ----
  int CountForceFieldsAffecting(iRenderable* apObject);
  // Nine 16-byte entries; false, writing nothing, when no field overlaps the object.
  bool GetForceFieldInstanceData(iRenderable* apObject, float afForceMul, float afForceMax, float* apDest);

  // ---- Translucency, lens flares and world reflections ----
  // (RendererTranslucency.cpp, RendererLensFlares.cpp, RendererReflection.cpp; the deferred
  // renderer's GUI texture cache is its own)
  // False when the camera is behind a planar sub-mesh or GUI set; everything else faces it.
  bool IsPlaneFacingCamera(iRenderable* apObject, cFrustum* apFrustum);
  // The object's pixel rectangle grown by trunc(max(screen size) x factor) on all sides, kept on
  // screen. A tangent of 0 takes tan(fov / 2) from the frustum.
  static cRect2l GetExpandedScreenRect(iRenderable* apObject, float afFactor, cFrustum* apFrustum,
                                       const cVector2l& avScreenSize, float afTanHalfFov);
  // View-space z of where the camera's ray to the object's centre enters its box (translucent,
  // non-decal materials), else of the centre.
  float GetObjectViewDepth(iRenderable* apObject);
  void StartLitTranslucentJobs();
  void ComputeLitTranslucentProbe(iRenderable* apObject, float* apDest);
  // The probe block of a lit translucent object of this frame; null when it has none.
  float* FindLitTranslucentData(iRenderable* apObject);
  // All fog areas in front of the object blended; alpha negated when the world applies its fog
  // after the fog areas is off.
  cColor GetTranslucentFogColor(iRenderable* apObject);
  int GetLitTranslucentJobNum() const { return static_cast<int>(mvLitTranslucentJobs.size()); }
  const cLitTranslucentJob& GetLitTranslucentJob(int alIdx) const { return mvLitTranslucentJobs[alIdx]; }

  void UpdateLensFlareVisibility();
  // Adds a flare's glare to the grid's vertex colours (4 floats each): weight sqrt(2) / (128 |d|^4 + 1)
  // with d the vertex's offset from the flare's screen position, x scaled by the aspect ratio.
  static void AddGlareToGrid(const float* apPositions, float* apColors, int alCount, const cColor& aColor,
                             const cVector3f& avScreenPos, float afAspect);
  // Reads the flares' occlusion results into the settings' records: a seen flare aims at its
  // query visibility, a new one starts there.
  void UpdateLensFlareRecords();


  float GetReflectionFade(iRenderable* apObject) const;
  bool IsInReflectionFadeRange(iRenderable* apObject, cFrustum* apFrustum);

  // ---- State of the frame, for the passes and the material types ----
  iVertexBuffer* GetShapeBoxVertexBuffer() const { return mpShapeBox; }
  // The frustum of the view being drawn; null outside a draw.
  cFrustum* GetCurrentFrustum() const { return mpCurrentFrustum; }
  cWorld* GetCurrentWorld() const { return mpCurrentWorld; }
  cRenderSettings* GetCurrentSettings() const { return mpCurrentSettings; }
  cRenderList* GetCurrentRenderList() const { return mpCurrentRenderList; }
  iTexture* GetCurrentInstanceBuffer() const { return mpCurrentInstanceBuffer; }
  uint64_t GetInstanceDataCount() const { return mlInstanceDataCount.load(); }
  const float* GetInstanceData() const { return mpInstanceData.get(); }
  const unsigned char* GetMatrixBlock() const { return mvMatrixBlock; }
  iGpuBufferObject* GetMatrixUniformBuffer() const { return mpMatrixUniformBuffer; }
  iGpuProgram* GetSkyBoxProgram() const { return mpSkyBoxProgram; }
  iGpuProgram* GetDepthOnlyProgram() const { return mpDepthOnlyProgram; }
  iGpuProgram* GetClearBufferProgram() const { return mpClearBufferProgram; }
  ProgramComboManager* GetProgramManager() const { return mpProgramManager.get(); }
  cRendererCallbackFunctions* GetCallbackFunctions() const { return mpCallbackFunctions.get(); }
  int GetCurrentMaterialMode() const { return mlCurrentMaterialMode; }
  float GetRenderTime() const { return mfRenderTime; }
  bool IsDistanceCullActive() const { return mbDistanceCullActive; }
  bool IsFogCullPlaneActive() const { return mbFogCullPlaneActive; }
  const cPlanef& GetFogCullPlane() const { return mFogCullPlane; }
  bool IsFogOpaque() const { return mbFogOpaque; }
  float GetCurrentFogEnd() const { return mfCurrentFogEnd; }
  float GetTanHalfFov() const { return mfTanHalfFov; }

  // The renderer's running time, the clock of texture and material animation; above 10000 it
  // goes on from its remainder, so the animations keep their float precision.
  void IncreaseTimeCount(float afStep);
  float GetTimeCount() const { return mfTimeCount; }
  const tString& GetName() const { return msName; }

  // Layers of the dissolve array texture the material types read; set when the deferred
  // renderer loads it.
  static void SetDissolveLayerCount(int alX) { mlDissolveLayerCount = alX; }
  static int GetDissolveLayerCount() { return mlDissolveLayerCount; }
  // The scene's count of rendered frames; per-frame updates of objects and materials run once
  // per value.
  static void IncRenderFrameCount() { ++mlRenderFrameCount; }
  static int GetRenderFrameCount() { return mlRenderFrameCount; }

  // The query-box buffers an immediate walk of up to alCandidates candidates can take, and the
  // boxes buffer alBuffer of them holds.
  static size_t QueryBoxBuffersFor(size_t alCandidates);
  static int QueryBoxesOfBuffer(size_t alCandidates, size_t alBuffer);
  // Of the buffers holding avCapacities boxes, those not marked in avUsed: the one with the fewest
  // boxes that holds alBoxes, else the largest; -1 when all are used.
  static int PickQueryBoxBuffer(const std::vector<int>& avCapacities, const std::vector<char>& avUsed,
                                size_t alBoxes);

 protected:
  // The sky box, depth-only and buffer-clearing programs every renderer draws with, made through
  // the program manager; a renderer that empties the manager forgets them and makes them again.
  void LoadBasePrograms();
  void ForgetBasePrograms();

  static inline int mlDissolveLayerCount = 0;
  static inline int mlRenderFrameCount = 0;

  void ResetStateAfterPass();
  // Visible, every wanted flag set, not behind a clip plane or the fog plane.
  bool PassesVisibilityPlanes(iRenderable* apObject, int alRenderFlags) const;
  // The plain frustum walk over the world's container manager, or its static and dynamic
  // containers, then the render list compiled with the flags on this thread.
  void CullWithoutOcclusionAndCompile(int alCompileFlags);
  // A program of "deferred_base_vtx.vksl" and "deferred_base_frag.vksl" with the variables
  // (empty values) and the matrix block at 0; null, with an error, when it cannot be built.
  iGpuProgram* CreateBaseProgram(const tString& asName, std::initializer_list<const char*> alstVars);

  // The walk steps of the occlusion culling.
  struct cNodeQueue;
  struct cNodeQueryQueue;
  void UpdateChildNearPlaneFlags(iRenderableContainerNode* apNode);
  void PushChildNodes(cNodeQueue& aQueue, iRenderableContainerNode* apNode, int alRenderFlags);
  int RenderNodeObjects(iRenderableContainerNode* apNode, tObjectCallback apObjectCallback, int alRenderFlags,
                        tObjectCallback apTerrainCallback);
  void IssueNodeQuery(cNodeQueryQueue& aQueue, iRenderableContainerNode* apNode, bool abObjectsDrawn, int alFlush);
  void MarkNodeAndAncestorsVisible(cOcclusionCullingData* apData, iRenderableContainerNode* apNode);
  void AddDelayedNodeQueries(const tRenderableContainerNodeList& alstNodes, cOcclusionCullingData* apData,
                             float afExpand);
  void AddDelayedNodeQuery(iRenderableContainerNode* apNode, cOcclusionCullingData* apData, float afExpand);
  // The containers a walk takes part in by the mask: the manager or the static container for
  // bit 1, the dynamic container for bit 2.
  void GetCullContainers(int alContainerMask, std::vector<iRenderableContainer*>& avContainers) const;
  void ReadLastFrameQueries(cOcclusionCullingData* apData);
  // Objects are tested one by one inside the nodes found visible, since a visible node box says
  // little about the objects in it. True when the object needs no query: it is not a mesh, has no
  // box, or its box (grown by afExpand) reaches the near plane or holds the camera.
  bool ObjectNeedsNoQuery(iRenderable* apObject, float afExpand, cMatrixf* apBox) const;
  // Immediate culling: the objects the walk passed, each drawn as a box in a query against the
  // depth of the meshes seen last walk; those with more samples than the limit go to the render
  // list. One found visible in the view's last walk is filed without waiting: it is retested,
  // read late, in one frame of a few spread over the objects.
  void FileObjectsPassingQueries(cOcclusionCullingData* apData);
  // Draws the opaque candidates [alStart, alEnd) seen last walk into the depth buffer and queries
  // the others; the walk may issue several runs, the next while it waits for node answers.
  void IssueObjectCandidateRun(cOcclusionCullingData* apData, size_t alStart, size_t alEnd);
  // Waits for the batches of the runs issued, and tests alone the meshes new to the walk in
  // batches that were seen: mvObjectCandidateHidden tells which had no more samples than the
  // limit, and which are filed with a retest read late.
  void ReadObjectCandidateRuns(cOcclusionCullingData* apData);
  // Writes the boxes of the run's candidates that have a query into a buffer of the run's own,
  // seen from the camera: those tested alone first, then the batched ones in their order, so
  // that a batch's boxes are one range of indices. False when there is no such buffer.
  bool WriteObjectCandidateBoxes(size_t alStart, size_t alEnd);
  // Before a walk, while no run holds a buffer: sizes the box buffers (and the lists the runs
  // fill) for the most candidates a walk has had, so that no order or size of runs a walk of as
  // many candidates can make needs more.
  void ReserveQueryBoxBuffers();
  // The free box buffer PickQueryBoxBuffer gives, else a new one, marked used and grown to hold
  // alBoxes; -1 when none can be made.
  int TakeQueryBoxBuffer(size_t alBoxes);
  // Appends an empty box buffer; false when none can be made.
  bool AddQueryBoxBuffer();
  // The boxes of the candidates [alFirst, alLast] of one run (batched ones, or one alone), in
  // the query begun, with the depth-only program set: one draw of the written range, or each box
  // through DrawQueryBox when none was written.
  void DrawObjectCandidateBoxes(size_t alFirst, size_t alLast);
  // Draws the unit box through a_mtxBox (and the view) with the depth-only program set, only its
  // faces towards the camera, culling off; the caller turns culling back on.
  void DrawQueryBox(const cMatrixf& a_mtxBox);
  // The unit box's eight corners with, for each of the 27 regions of the camera around it, the
  // triangles of the faces seen from there (mvQueryBoxRanges: first index, index count).
  iVertexBuffer* CreateQueryBoxVertexBuffer();
  // Delayed culling: whether the object goes to the render list, from its query of last frame;
  // this frame's query is recorded to be drawn with the node queries.
  bool KeepObjectByLastQuery(cOcclusionCullingData* apData, iRenderable* apObject, float afExpand,
                             bool abCollectedLastFrame);
  // Hands the frame's time, frustum and reflection flag to the render list.
  void SetupRenderListForFrame();

  tString msName;
  cResources* mpResources;
  cJobManager* mpJobManager;
  std::unique_ptr<ProgramComboManager> mpProgramManager;
  bool mbSetFrameBufferAtBeginRendering = true;
  bool mbClearFrameBufferAtBeginRendering = true;
  bool mbSetupFogForFrame = false;
  float mfCurrentFogEnd = 0;
  cColor mCurrentFogColor = cColor(0, 0, 0, 1);
  float mfCurrentFrameTime = 0;
  cWorld* mpCurrentWorld = nullptr;
  cRenderSettings* mpCurrentSettings = nullptr;
  cRenderList* mpCurrentRenderList = nullptr;
  cFrustum* mpCurrentFrustum = nullptr;
  const cRenderTarget* mpCurrentRenderTarget = nullptr;
  bool mbSendFrameBufferToPostEffects = false;
  tRendererCallbackList* mpCallbackList = nullptr;
  float mfNearPlaneHalfHeight = 0;
  float mfNearPlaneHalfWidth = 0;
  bool mbDistanceCullBySize = false;
  bool mbDistanceCullActive = false;
  float mfDistanceCullMinRangeSqr = 0;
  float mfDistanceCullScreenSizeSqr = 0;
  float mfDistanceCullRandomSize = 0;
  float mfDistanceCullFadeSpeed = 0;
  float mfInvDistanceCullFadeSpeed = 0;
  float mfDistanceCullMaxRangeSqr = 0;
  float mfRenderTime = 5.0f;
  float mfTimeCount = 0;
  std::unique_ptr<iMutex> mpFrameMemoryMutex;
  std::vector<std::unique_ptr<void*[]>> mvFramePointerBlocks;
  int mlFramePointersUsed = 0;
  std::vector<std::unique_ptr<int[]>> mvFrameIntBlocks;
  int mlFrameIntsUsed = 0;
  float mfTanHalfFov = 0;
  cVector3f mvCameraPos = cVector3f(0, 0, 0);
  iVertexBuffer* mpShapeBox = nullptr;
  iVertexBuffer* mpQueryBox = nullptr;
  int mvQueryBoxRanges[27][2] = {};
  iGpuBufferObject* mpMatrixUniformBuffer = nullptr;
  alignas(16) unsigned char mvMatrixBlock[kMatrixBlockSize] = {};
  iGpuProgram* mpSkyBoxProgram = nullptr;
  iGpuProgram* mpClearBufferProgram = nullptr;
  iGpuProgram* mpDepthOnlyProgram = nullptr;
  iTexture* mvDefaultTextures[kDefaultTextureNum] = {};
  std::unique_ptr<iMutex> mpUniformCacheMutex;
  iTexture* mpCurrentInstanceBuffer = nullptr;
  struct cAlignedDelete {
    void operator()(float* apData) const;
  };
  std::unique_ptr<float, cAlignedDelete> mpInstanceData;
  std::atomic<uint64_t> mlInstanceDataCount{0};
  int mlCurrentMaterialMode = eMaterialRenderMode_LastEnum;
  float mfAnimationTime = 0;
  bool mbUseClipPlanes = false;
  std::vector<cPlanef> mvClipPlanes;
  cPlanef mFogCullPlane;
  bool mbFogCullPlaneActive = false;
  bool mbFogOpaque = false;
  std::unique_ptr<cRendererCallbackFunctions> mpCallbackFunctions;
  int mlDelayedQueryCount = 0;
  int mlDelayedObjectQueryCount = 0;
  int mlOcclusionQueriesInUse = 0;
  // The objects an immediate walk passed, filed once their queries are read.
  bool mbCollectObjectCandidates = false;
  // The data of the walk collecting them.
  cOcclusionCullingData* mpCollectData = nullptr;
  std::vector<iRenderable*> mvObjectCandidates;
  std::vector<iOcclusionQuery*> mvObjectCandidateQueries;
  std::vector<cMatrixf> mvObjectCandidateBoxes;
  std::vector<char> mvObjectCandidateHidden;
  std::vector<char> mvObjectCandidateKinds;
  std::vector<int> mvObjectBatchSizes;
  // The candidates issued so far by the walk's runs.
  size_t mlObjectCandidatesIssued = 0;
  // Of each candidate written into a box buffer: the buffer's place in mvQueryBoxBuffers (-1
  // when none), first index, index count.
  struct cCandidateBoxRange {
    int mlBuffer = -1;
    int mlFirst = 0;
    int mlCount = 0;
  };
  std::vector<cCandidateBoxRange> mvObjectCandidateRanges;
  // The world-space query boxes of an immediate walk's candidates, a buffer per run, rewritten
  // by the next walk (whose runs come after this walk's answers were read). Each buffer's arrays
  // hold mvQueryBoxCapacities boxes without growing; mvQueryBoxBufferUsed marks those this walk's
  // runs took.
  std::vector<iVertexBuffer*> mvQueryBoxBuffers;
  std::vector<int> mvQueryBoxCapacities;
  std::vector<char> mvQueryBoxBufferUsed;
  // The most candidates a walk has had, and the count the buffers were sized for.
  size_t mlMostObjectCandidates = 0;
  size_t mlQueryBoxPoolCandidates = 0;
  // Whether the matrix block holds the camera's view alone, as the boxes of those buffers need.
  bool mbQueryBoxViewSet = false;
  // Retests of candidates filed anyway, read once the walk's other queries are.
  std::vector<std::pair<iRenderable*, iOcclusionQuery*>> mvLateObjectQueries;
  std::vector<iOcclusionQuery*> mvFreeOcclusionQueries;
  std::vector<iOcclusionQuery*> mvOcclusionQueriesToRelease;
  std::vector<std::unique_ptr<cCullContainerJob>> mvCullJobs;
  std::vector<cCullContainerJob*> mvFreeCullJobs;
  std::vector<cOcclusionObject*> mvSortedOcclusionObjects;
  std::vector<cOcclusionObject*> mvSortedOcclusionScratch;
  // Working lists of the culling walks, kept from frame to frame.
  std::vector<iRenderableContainer*> mvCullContainers;
  std::vector<iRenderableContainerNode*> mvCullRoots;
  std::vector<iRenderableContainerNode*> mvCullTopNodes;
  std::vector<cCullContainerJob*> mvCullJobsOfWalk;
  std::vector<iRenderable*> mvDefaultVisibleObjects;
  // Prepared by CollectShadowCasters for the containers' collecting walk; main thread only.
  bool mbShadowCasterPlanesActive = false;
  std::vector<cPlanef> mvShadowCasterPlanes;
  cFrustum* mpShadowCasterCameraFrustum = nullptr;
  std::vector<int> mvShadowCasterCameraPlanes;
  bool mbShadowOriginBehindNearPlane = false;
  std::vector<cShadowMapRecord*> mvShadowMapPools[kShadowMapPoolNum];
  cMatrixf m_mtxSkyBoxProjection;

  // ---- Translucency ----
  std::vector<cLitTranslucentJob> mvLitTranslucentJobs;
  std::vector<int> mvLitTranslucentJobSizes;
};

}  // namespace vyke
