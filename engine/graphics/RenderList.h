#pragma once

// cRenderList: what culling found visible in one render of one frustum, filed into the
// categories the passes draw, and for the simple renderers sorted into draw-ready records. Each
// render settings object owns one; main thread only.

#include <list>
#include <map>
#include <memory>
#include <vector>

#include "engine/graphics/NodePool.h"
#include "engine/graphics/MaterialEnums.h"
#include "engine/graphics/RenderListContainer.h"
#include "engine/graphics/RenderListDetailMeshSet.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cDetailMeshContainer;
class cFrustum;
class cJobManager;
class cMaterial;
class iGpuProgram;
class iRenderable;
class iRenderer;
class iTexture;
class iVertexBuffer;

enum eRenderListCompileFlag {
  eRenderListCompileFlag_Z = 1,
  eRenderListCompileFlag_Diffuse = 4,
  eRenderListCompileFlag_Translucent = 8,
  eRenderListCompileFlag_Decal = 16,
  eRenderListCompileFlag_Illumination = 64,
};

// What the deferred renderer compiles every frame: Z, diffuse, translucent, decal, illumination.
constexpr int kRenderListDeferredCompileFlags = 93;

// One object of a compiled list: what drawing it needs, read once.
struct cRenderListCompiledObject {
  iRenderable* mpObject = nullptr;
  cMatrixf* mpModelMatrix = nullptr;
  float mfDepth = 0;
  bool mbOccluder = false;
  iVertexBuffer* mpVertexBuffer = nullptr;
  cMaterial* mpMaterial = nullptr;
  iGpuProgram* mpProgram = nullptr;
  iTexture* mvTextures[kMaterialTextureUnitNum] = {};
};

using tRenderableVec = std::vector<iRenderable*>;
using tRenderListCompiledVec = std::vector<cRenderListCompiledObject>;

class cRenderList {
 public:
  static constexpr int kCompiledListNum = 5;
  static constexpr int kLightLevelBlockFloats = 16;

  cRenderList();
  ~cRenderList();
  cRenderList(const cRenderList&) = delete;
  cRenderList& operator=(const cRenderList&) = delete;

  void Setup(float afFrameTime, cFrustum* apFrustum, iRenderer* apRenderer, bool abReflection);
  void Clear();
  void AddObject(iRenderable* apObject);
  void AddObjectLater(iRenderable* apObject) { mvPendingObjects.push_back(apObject); }
  void AddPendingObjects();
  // Objects excluded from render lists leave every list; order is not kept.
  void RemoveExcludedObjects();
  void ClearAllButOccluders();
  // Replace lights first, then the other blend functions from the highest; ties by address.
  void SortBoxLights();
  // Builds and sorts the compiled lists of the flags set (eRenderListCompileFlag bits).
  void Compile(int alFlags);
  void PrintContents();

  // ---- The deferred path: containers sorted and compiled on the job manager's workers ----
  // A null job manager runs the jobs on the calling thread.
  void StartSortJobs(int alFlags, cJobManager* apJobManager);
  // The index of the shadow container made for the casters; -1 for none.
  int AddShadowCasterContainer(cFrustum* apFrustum, const tRenderableVec& avObjects, cJobManager* apJobManager);
  void StartCompileJobs(int alFlags, bool abCompileShadowContainers, cJobManager* apJobManager);
  // Waits for the jobs queued; the opaque containers' work queued in chunks ends with a step
  // that needs all of its chunks (the sort after the keys, the instance records after the
  // batches), which the wait queues and waits for too.
  void WaitForJobs(cJobManager* apJobManager);
  void CompileDetailMeshes(cDetailMeshContainer* apContainer);
  // View-space z the translucent sorts use: the centre of the render volume, or for a plain
  // translucent object the point where the ray from the eye enters its box.
  static float GetObjectViewDepth(iRenderable* apObject, cFrustum* apFrustum);

  cRenderListContainer& GetContainer(eRenderListContainerType aType) { return mvContainers[aType]; }
  const cRenderListContainer& GetContainer(eRenderListContainerType aType) const { return mvContainers[aType]; }
  cRenderListContainer* GetShadowContainer(int alIdx) {
    return alIdx >= 0 && alIdx < mlShadowContainersUsed ? mvShadowContainers[static_cast<size_t>(alIdx)].get()
                                                        : nullptr;
  }
  int GetShadowContainerCount() const { return mlShadowContainersUsed; }
  // 0 for render mode 2, 1 for render mode 4.
  const cRenderListDetailMeshSet& GetDetailMeshSet(int alIdx) const { return mvDetailMeshSets[alIdx]; }
  const std::vector<cRenderListTranslucentEntry*>& GetTranslucentEntries(int alSet) const {
    return mvTranslucentSetEntries[alSet];
  }

  const tRenderListCompiledVec& GetCompiledObjects(int alListIndex) const {
    return mvCompiledObjects[alListIndex];
  }
  float GetFrameTime() const { return mfFrameTime; }
  // The light-level (probe) block of a lit translucent object of this frame, or null.
  float* FindLightLevelBlock(iRenderable* apObject) const {
    auto it = mmapLightLevelIndex.find(apObject);
    if (it == mmapLightLevelIndex.end() || it->second < 0 ||
        it->second >= static_cast<int>(mvLightLevelObjects.size()))
      return nullptr;
    return mvLightLevelObjects[static_cast<size_t>(it->second)].second;
  }
  cFrustum* GetFrustum() const { return mpFrustum; }

  tRenderableVec mvPendingObjects;
  tRenderableVec mvOcclusionQueryObjects;
  tRenderableVec mvSolidObjects;
  tRenderableVec mvTranslucentObjects;
  tRenderableVec mvTranslucentInFocusObjects;
  tRenderableVec mvTranslucentOutOfFocusObjects;
  tRenderableVec mvDecalObjects;
  tRenderableVec mvIlluminationObjects;
  tRenderableVec mvLights;
  tRenderableVec mvFogAreas;
  tRenderableVec mvForceFields;
  tRenderableVec mvLensFlares;
  tRenderableVec mvLensFlareThirdParts;
  tRenderableVec mvGuiSets;
  tRenderableVec mvBoxLights;
  std::vector<std::pair<iRenderable*, float*>> mvLightLevelObjects;
  tRenderableVec mvReflectionObjects;

 private:
  void SetupCompiledObject(cRenderListCompiledObject& aObject, iRenderable* apRenderable, eMaterialRenderMode aMode);
  void ReturnLightLevelBlocks();
  void QueueJob(iJob* apJob, cJobManager* apJobManager);
  // Queues a chunk job of the container from the pool: its keys (alBatch -1) or the instance
  // records of one of its object batches.
  void QueueChunkJob(cRenderListContainer& aContainer, int alBatch, int alFirst, int alEnd,
                     cJobManager* apJobManager);
  void QueueInstanceDataJobs(cJobManager* apJobManager);
  void FillTranslucentSet(int alSet, const tRenderableVec& avSource);
  void ClassifyLargeSurface();
  void CompileDetailMeshSet(int alSetIdx, int alMode);

  float mfFrameTime = 0;
  cFrustum* mpFrustum = nullptr;
  iRenderer* mpRenderer = nullptr;
  bool mbReflection = false;
  // Both change every frame: their nodes come from the node pool.
  std::list<float*, cNodePoolAllocator<float*>> mlstFreeLightLevelBlocks;
  std::map<iRenderable*, int, std::less<iRenderable*>, cNodePoolAllocator<std::pair<iRenderable* const, int>>>
      mmapLightLevelIndex;
  tRenderListCompiledVec mvCompiledObjects[kCompiledListNum];

  // ---- Deferred path ----
  cRenderListContainer mvContainers[eRenderListContainerType_LastEnum];
  cRenderListContainerSortJob mvSortJobs[eRenderListContainerType_LastEnum];
  cRenderListContainerCompileJob mvCompileJobs[eRenderListContainerType_LastEnum];
  // The chunk jobs of the frame: a pool that only grows, and how many are in use.
  std::vector<std::unique_ptr<cRenderListContainerChunkJob>> mvChunkJobs;
  size_t mlChunkJobsUsed = 0;
  // The opaque containers whose keys chunk jobs work out, waiting for their sort; and whose
  // instance records wait for chunk jobs once their compile is done.
  int mlKeyedContainerMask = 0;
  int mlDeferredInstanceMask = 0;
  std::vector<std::unique_ptr<cRenderListContainer>> mvShadowContainers;
  std::vector<std::unique_ptr<cRenderListContainerSortJob>> mvShadowSortJobs;
  std::vector<std::unique_ptr<cRenderListContainerCompileJob>> mvShadowCompileJobs;
  int mlShadowContainersUsed = 0;
  // The translucent entries of sets A and B: a pool that only grows, and the entries in use.
  std::vector<std::unique_ptr<cRenderListTranslucentEntry>> mvTranslucentEntryPool[2];
  std::vector<cRenderListTranslucentEntry*> mvTranslucentSetEntries[2];
  cFrustum* mpCompileFrustum = nullptr;

  std::vector<cDetailMeshInstance*> mvDetailMeshInstances;
  std::vector<cDetailMeshInstance*> mvDetailMeshInstanceScratch;
  tRenderableVec mvShadowCasterScratch[2];
  std::vector<cRenderListRun> mvDetailMeshRuns;
  tRenderableVec mvDetailMeshItemObjects;
  cRenderListDetailMeshSet mvDetailMeshSets[2];
};

}  // namespace vyke
