#pragma once

// cRenderListContainer: one group of render-list objects that one pass draws, turned into
// draw-ready batches in three steps: a sort job orders the objects by material type and program
// variant (translucent ones back to front), the main thread looks the programs up, and a compile
// job groups them into material batches and instanced object batches and writes their uniform
// and instance data. In the opaque containers the work of each object (its keys, its instance
// record) is done apart, in chunk jobs of a few hundred objects that several threads share. The
// render list owns the containers and their jobs and reuses them from frame to frame; a job
// touches only its own container, a chunk job only its own items and records.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/graphics/MaterialEnums.h"
#include "engine/system/Job.h"

namespace vyke {

class cFrustum;
class cMaterial;
class iGpuBufferObject;
class iGpuProgram;
class iMaterialType;
class iRenderable;
class iRenderer;
class iTexture;
class iVertexBuffer;

enum eRenderListContainerType : int32_t {
  eRenderListContainerType_Z = 0,
  eRenderListContainerType_Diffuse = 1,
  eRenderListContainerType_Decal = 2,
  eRenderListContainerType_Illumination = 3,
  eRenderListContainerType_TranslucentA = 4,
  eRenderListContainerType_TranslucentB = 5,
  eRenderListContainerType_LastEnum = 6,
};

// A translucent object as one of its draws: mode 2, or mode 4 for the cube-map reflection. The
// side orders it against the frame's large surface (behind, on, in front); 10000000 marks an
// entry of an earlier frame that is not in use.
struct cRenderListTranslucentEntry {
  static constexpr int kUnusedSide = 10000000;
  iRenderable* mpObject = nullptr;
  int mlRenderMode = eMaterialRenderMode_Diffuse;
  int mlSide = kUnusedSide;
  float mfDepth = 0;
};

struct cRenderListContainerItem {
  // A renderable, or in the translucent containers a cRenderListTranslucentEntry.
  void* mpObject = nullptr;
  int64_t mlKey = 0;
  // The opaque sort's and compile's later keys, worked out with the first one (ComputeItemKeys),
  // so that every call into the object is made in that one pass, which workers share out.
  int64_t mlVariantKey = 0;
  int64_t mlMaterialKey = 0;
  int64_t mlGeometryKey = 0;
};

// First and end item index of a run of equal keys.
struct cRenderListRun {
  int32_t mlFirst = 0;
  int32_t mlEnd = 0;
};

struct cRenderListMaterialTypeGroup {
  iMaterialType* mpType = nullptr;
  iGpuBufferObject* mpUniformBuffer = nullptr;
  int32_t mlUniformOffset = 0;
  int32_t mlUniformSize = 0;
  int32_t mlFirstProgramGroup = 0;
  int32_t mlEndProgramGroup = 0;
};

struct cRenderListProgramGroup {
  iGpuProgram* mpProgram = nullptr;
  int32_t mlFirstMaterialBatch = 0;
  int32_t mlEndMaterialBatch = 0;
};

struct cRenderListMaterialBatch {
  int32_t mlRenderMode = 0;
  iGpuBufferObject* mpUniformBuffer = nullptr;
  int32_t mlUniformOffset = 0;
  int32_t mlUniformSize = 0;
  cMaterial* mpMaterial = nullptr;
  iTexture* const* mpTextures = nullptr;
  const int* mpTextureUnitRuns = nullptr;
  int32_t mlContainerType = 0;
  int32_t mlFirstObjectBatch = 0;
  int32_t mlEndObjectBatch = 0;
};

struct cRenderListObjectBatch {
  // The batch's 8-byte block: where its instance data starts and how long one object's is, both
  // in 16-byte vectors.
  static constexpr int kBlockSize = 8;

  cRenderListContainerItem* mpItems = nullptr;
  iVertexBuffer* mpVertexBuffer = nullptr;
  int32_t mlIndexStart = 0;
  int32_t mlIndexCount = 0;
  iGpuBufferObject* mpUniformBuffer = nullptr;
  int32_t mlUniformOffset = 0;
  int32_t mlUniformSize = 0;
  iGpuProgram* mpProgram = nullptr;
  cMaterial* mpMaterial = nullptr;
  int32_t mlRenderMode = 0;
  int32_t mlBlendMode = 0;
  int32_t mlObjectCount = 0;
  int32_t mlInstanceSize = 0;
  int32_t mlInstanceOffset = 0;
  float* mpInstanceData = nullptr;
};

class cRenderListContainer {
 public:
  // Empties every vector (keeping their storage) and sets what the container holds.
  void Reset(eRenderListContainerType aType, int alRenderMode, iRenderer* apRenderer, cFrustum* apFrustum,
             bool abShadow);
  void Fill(const std::vector<iRenderable*>& avObjects);
  void FillEntries(const std::vector<cRenderListTranslucentEntry*>& avEntries);
  void Clear();

  // The jobs' steps; the sort and compile run on a worker, the program groups on the main thread.
  // An opaque container's sort is its items' keys (ComputeItemKeys, which chunks of the items may
  // run on several threads at once) and then the sort by them (SortOpaqueByKeys); its compile
  // leaves the objects' instance records to WriteInstanceData when told so, which chunks of an
  // object batch may run on several threads at once.
  void SortOpaque();
  void ComputeItemKeys(int alFirst, int alEnd);
  void SortOpaqueByKeys();
  void SortTranslucent();
  void BuildProgramGroups();
  void CompileOpaque(bool abWriteInstanceData = true);
  void CompileTranslucent();
  void WriteInstanceData(int alBatch, int alFirst, int alEnd) const;

  bool IsEmpty() const { return mvItems.empty(); }
  bool IsTranslucent() const {
    return mType == eRenderListContainerType_TranslucentA || mType == eRenderListContainerType_TranslucentB;
  }

  std::vector<cRenderListMaterialTypeGroup> mvMaterialTypeGroups;
  std::vector<cRenderListProgramGroup> mvProgramGroups;
  std::vector<cRenderListMaterialBatch> mvMaterialBatches;
  std::vector<cRenderListObjectBatch> mvObjectBatches;
  std::vector<cRenderListContainerItem> mvItems;
  eRenderListContainerType mType = eRenderListContainerType_Z;
  int32_t mlRenderMode = 0;
  iRenderer* mpRenderer = nullptr;
  cFrustum* mpFrustum = nullptr;
  bool mbShadow = false;
  std::vector<cRenderListRun> mvMaterialTypeRuns;
  std::vector<cRenderListRun> mvProgramRuns;
  std::vector<cRenderListRun> mvMaterialRuns;
  std::vector<cRenderListRun> mvGeometryRuns;

 private:
  iRenderable* ObjectOf(const cRenderListContainerItem& aItem) const;
  int ModeOf(const cRenderListContainerItem& aItem) const;
  // Coverage times distance fade below 1: a depth container draws the object dissolving.
  bool IsDissolving(iRenderable* apObject) const;
  int64_t VariantKey(iRenderable* apObject, int alMode) const;
  static int64_t MaterialKey(iRenderable* apObject);
  static int64_t GeometryKey(iRenderable* apObject);
  void StableSort(int alFirst, int alEnd);
  void SplitRuns(int alFirst, int alEnd, std::vector<cRenderListRun>& avRuns, bool abDropZero) const;
  void AddObjectBatch(int alFirst, int alEnd, const cRenderListProgramGroup& aGroup, int alMode);
  void AddMaterialBatch(cMaterial* apMaterial, int alMode, int alFirstObjectBatch);
  void CompileRun(int alFirst, int alEnd, bool abTranslucent);
  void WriteBatchData(bool abWriteInstanceData);

  // Scratch of the merge sort, kept so a frame allocates nothing once it has grown.
  std::vector<cRenderListContainerItem> mvSortScratch;
};

// Runs the opaque step on the first container and the translucent one on the second (either
// may be null), then marks itself done.
class cRenderListContainerSortJob : public iJob {
 public:
  void Execute(int alThreadId) override;
  cRenderListContainer* mpOpaque = nullptr;
  cRenderListContainer* mpTranslucent = nullptr;
  // The opaque container's item keys were worked out by chunk jobs.
  bool mbKeysReady = false;
  bool mbDone = true;
};

class cRenderListContainerCompileJob : public iJob {
 public:
  void Execute(int alThreadId) override;
  cRenderListContainer* mpOpaque = nullptr;
  cRenderListContainer* mpTranslucent = nullptr;
  // The opaque container's instance records are left to chunk jobs.
  bool mbDeferInstanceData = false;
  bool mbDone = true;
};

// One chunk of an opaque container's items: their keys (ComputeItemKeys), or, with a batch, the
// instance records of those objects of the batch (WriteInstanceData). Chunks of one container
// touch only their own items and records, so they run on several threads at once.
class cRenderListContainerChunkJob : public iJob {
 public:
  void Execute(int alThreadId) override;
  cRenderListContainer* mpContainer = nullptr;
  // -1 for the keys.
  int mlBatch = -1;
  int mlFirst = 0;
  int mlEnd = 0;
};

// A stable merge sort that merges through a scratch vector kept by the caller, so a sort done
// every frame allocates nothing once the scratch has grown.
template <typename T, typename tLess>
void StableSortWithScratch(std::vector<T>& avItems, std::vector<T>& avScratch, tLess aLess) {
  const size_t lCount = avItems.size();
  if (lCount < 2) return;
  if (avScratch.size() < lCount) avScratch.resize(lCount);
  for (size_t lWidth = 1; lWidth < lCount; lWidth *= 2) {
    for (size_t lLeft = 0; lLeft < lCount; lLeft += 2 * lWidth) {
      const size_t lMid = std::min(lLeft + lWidth, lCount), lRight = std::min(lLeft + 2 * lWidth, lCount);
      std::merge(avItems.begin() + static_cast<std::ptrdiff_t>(lLeft), avItems.begin() + static_cast<std::ptrdiff_t>(lMid),
                 avItems.begin() + static_cast<std::ptrdiff_t>(lMid), avItems.begin() + static_cast<std::ptrdiff_t>(lRight),
                 avScratch.begin() + static_cast<std::ptrdiff_t>(lLeft), aLess);
    }
    std::copy(avScratch.begin(), avScratch.begin() + static_cast<std::ptrdiff_t>(lCount), avItems.begin());
  }
}

// The texture delta between consecutive material batches: a batch whose textures of a whole
// bind run equal the previous batch's binds only the units that change. Shared by the detail
// meshes.
void ApplyTextureDelta(cRenderListMaterialBatch& aBatch, const cRenderListMaterialBatch& aPrevious,
                       iRenderer* apRenderer);
// Textures and unit runs of a material for a mode, with the renderer's own textures where the
// material asks for them; a per-material uniform block when the material has one.
void SetupMaterialBatch(cRenderListMaterialBatch& aBatch, cMaterial* apMaterial, int alMode, int alContainerType,
                        iRenderer* apRenderer);

}  // namespace vyke
