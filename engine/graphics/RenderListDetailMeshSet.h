#pragma once

// cRenderListDetailMeshSet: the visible detail-mesh instances of one frame as draw-ready batches
// for one render mode, built like a render-list container: material-type groups, program groups,
// material batches, and one instanced draw per sub-mesh and mesh. The render list owns two (mode
// 2 and mode 4) and rebuilds them every frame on the main thread.

#include <cstdint>
#include <vector>

#include "engine/graphics/RenderListContainer.h"

namespace vyke {

class cDetailSubMesh;
struct cDetailMeshInstance;

struct cRenderListDetailMeshItem {
  iGpuProgram* mpProgram = nullptr;
  cDetailSubMesh* mpSubMesh = nullptr;
  int32_t mlFirstInstance = 0;
  int32_t mlEndInstance = 0;
};

struct cRenderListDetailMeshBatch {
  // Vectors of instance data per instance: position and scale, rotation, colour.
  static constexpr int kInstanceVectors = 3;

  cDetailMeshInstance* const* mpInstances = nullptr;
  iVertexBuffer* mpVertexBuffer = nullptr;
  int32_t mlIndexStart = 0;
  int32_t mlIndexCount = 0;
  iGpuBufferObject* mpUniformBuffer = nullptr;
  int32_t mlUniformOffset = 0;
  int32_t mlUniformSize = 0;
  float mfInvMeshRadius = 1;
  int32_t mlInstanceCount = 0;
  int32_t mlInstanceOffset = 0;
  float* mpInstanceData = nullptr;
};

class cRenderListDetailMeshSet {
 public:
  void Clear();
  bool IsEmpty() const { return mvDetailBatches.empty(); }

  std::vector<cRenderListMaterialTypeGroup> mvMaterialTypeGroups;
  std::vector<cRenderListProgramGroup> mvProgramGroups;
  std::vector<cRenderListMaterialBatch> mvMaterialBatches;
  std::vector<cRenderListDetailMeshBatch> mvDetailBatches;
  std::vector<cRenderListDetailMeshItem> mvItems;
  std::vector<cRenderListRun> mvMaterialTypeRuns;
  std::vector<cRenderListRun> mvProgramRuns;
  std::vector<cRenderListRun> mvMaterialRuns;
  std::vector<cRenderListRun> mvGeometryRuns;
  // Scratch of the item sort.
  std::vector<cRenderListDetailMeshItem> mvItemScratch;
};

}  // namespace vyke
