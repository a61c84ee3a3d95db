#pragma once

// cOcclusionCullingData: what one view remembers of occlusion culling from frame to frame. The
// nodes found visible and tested in the last two frames, the node queries still to be read, and
// the occlusion objects other code submitted to learn how many of their samples pass. Owned by
// render settings, shadow-casting lights and reflecting materials; main thread only.

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <vector>

#include "engine/graphics/NodePool.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class iOcclusionQuery;
class iRenderableContainerNode;
class iRenderer;
class iVertexBuffer;

// A node query the delayed culling drew, read at the start of the next frame. The second query
// is the box drawn without depth test (null when none was taken).
struct cOcclusionPendingQuery {
  iRenderableContainerNode* mpNode = nullptr;
  iOcclusionQuery* mpQuery = nullptr;
  iOcclusionQuery* mpSecondQuery = nullptr;
  cMatrixf m_mtxBox;
  int32_t mlGeneration = 0;
};

// An object query the delayed culling drew, read at the start of the next frame. The object is
// only compared, never used: it may be gone by then.
struct cOcclusionPendingObjectQuery {
  const void* mpObject = nullptr;
  iOcclusionQuery* mpQuery = nullptr;
  cMatrixf m_mtxBox;
};

// Geometry drawn inside a query for a caller that asks how many of its samples pass.
struct cOcclusionObject {
  int32_t mlCustomID = 0;
  // Null once the result has been read.
  iOcclusionQuery* mpQuery = nullptr;
  iVertexBuffer* mpVtxBuffer = nullptr;
  int32_t mlIndexStart = 0;
  // -1 is every index.
  int32_t mlIndexCount = -1;
  // Null is the identity.
  const cMatrixf* mpMatrix = nullptr;
  bool mbDepthTest = true;
  int32_t mlSampleCount = 0;
};

class cOcclusionCullingData {
 public:
  // A query whose result has not come after this long counts this many samples, so a device
  // that never answers makes the thing it tested visible instead of hanging the frame.
  static constexpr int kTimedOutSampleCount = 1 << 24;

  cOcclusionCullingData() = default;
  ~cOcclusionCullingData();
  cOcclusionCullingData(const cOcclusionCullingData&) = delete;
  cOcclusionCullingData& operator=(const cOcclusionCullingData&) = delete;

  void BeginFrame();
  void AddVisibleNode(iRenderableContainerNode* apNode);
  bool WasNodeVisible(iRenderableContainerNode* apNode) const;
  void AddTestedNode(iRenderableContainerNode* apNode, bool abVisible, int alGeneration);
  // False also for a node object reused with a new generation.
  bool WasNodeTested(iRenderableContainerNode* apNode, int alGeneration) const;
  void AddPendingQuery(iRenderableContainerNode* apNode, iOcclusionQuery* apQuery, iOcclusionQuery* apSecondQuery,
                       const cMatrixf& a_mtxBox, int alGeneration);
  // Forgets every frame; queries go back to the renderer, or are deleted without one.
  void Reset(iRenderer* apRenderer);

  void AddOcclusionObject(iRenderer* apRenderer, const void* apSource, int alCustomID, iVertexBuffer* apVtxBuffer,
                          int alIndexStart, int alIndexCount, const cMatrixf* apMatrix, bool abDepthTest);
  // The samples of the first object of the source with the id; -1 when there is none.
  int GetOcclusionObjectSamples(iRenderer* apRenderer, const void* apSource, int alCustomID, bool abDelayed);
  void RetrieveAllOcclusionObjectSamples(iRenderer* apRenderer, bool abDelayed);
  void EndOcclusionObjectFrame(iRenderer* apRenderer, bool abDelayed);
  void ReleaseOcclusionObjectQueries(iRenderer* apRenderer, bool abDelayed);

  // Waits until the query has its result, at most the wait limit; false when it never came.
  static bool WaitForResult(iOcclusionQuery* apQuery, iRenderer* apRenderer);
  // The samples a query counted, or kTimedOutSampleCount when its result never came.
  static int WaitForSampleCount(iOcclusionQuery* apQuery, iRenderer* apRenderer);
  static void SetResultWaitLimitMs(int alMs) { mlResultWaitLimitMs = alMs; }
  static int GetResultWaitLimitMs() { return mlResultWaitLimitMs; }
  // Back to the renderer's free pool when fetched, else to its list to release later; deleted
  // without a renderer.
  static void ReleaseQuery(iOcclusionQuery* apQuery, iRenderer* apRenderer);

  // Filled and emptied every frame: their nodes come from the node pool.
  using tOcclusionObjectMap = std::multimap<const void*, cOcclusionObject*, std::less<const void*>,
                                            cNodePoolAllocator<std::pair<const void* const, cOcclusionObject*>>>;
  using tPendingQueryList = std::list<cOcclusionPendingQuery, cNodePoolAllocator<cOcclusionPendingQuery>>;

  tPendingQueryList& GetPendingQueries() { return mlstPendingQueries; }
  std::vector<cOcclusionPendingObjectQuery>& GetPendingObjectQueries() { return mvPendingObjectQueries; }
  void AddPendingObjectQuery(const void* apObject, iOcclusionQuery* apQuery, const cMatrixf& a_mtxBox);
  // Objects last found hidden are tested together, several boxes in one query: a batch is the
  // run of records that share a query, drawn between one begin and one end.
  std::vector<cOcclusionPendingObjectQuery>& GetPendingObjectBatches() { return mvPendingObjectBatches; }
  // Adds the object to the open batch, or to a new one with a query of the renderer's when it
  // holds alBatchSize objects or none is open; false when no query could be had.
  bool AddObjectToBatch(iRenderer* apRenderer, const void* apObject, const cMatrixf& a_mtxBox, int alBatchSize);
  // Reads last frame's object queries and batches (waiting for them), releases them and keeps the
  // objects they found hidden: more than alSampleLimit samples is visible. The objects of a batch
  // that was seen are kept too, to be tested one by one.
  void ReadObjectQueries(iRenderer* apRenderer, int alSampleLimit);
  // Releases last frame's object queries unread and forgets the hidden objects.
  void ReleaseObjectQueries(iRenderer* apRenderer);
  // Whether last frame's query of the object found it hidden.
  bool WasObjectHidden(const void* apObject) const;
  // The meshes the immediate walk found visible: those of its last walk are kept while the next
  // one gathers its own.
  void BeginSeenObjectFrame();
  void AddSeenObject(const void* apObject) { mvSeenObjects[1].push_back(apObject); }
  bool WasObjectSeen(const void* apObject) const;
  // The meshes the immediate walk tested and found hidden, kept alike.
  void AddUnseenObject(const void* apObject) { mvUnseenObjects[1].push_back(apObject); }
  bool WasObjectUnseen(const void* apObject) const;
  // The meshes of batches the immediate walk found seen: listed untested that walk, each is
  // tested alone by the next.
  void AddBatchSeenObject(const void* apObject) { mvBatchSeenObjects[1].push_back(apObject); }
  bool WasObjectBatchSeen(const void* apObject) const;
  // Whether the object was in a batch that last frame's queries found seen.
  bool WasObjectInSeenBatch(const void* apObject) const;
  size_t GetHiddenObjectCount() const { return mvHiddenObjects.size(); }
  // The walk count of the last delayed walk of this view, to tell the objects it collected.
  int GetLastObjectWalk() const { return mlLastObjectWalk; }
  void SetLastObjectWalk(int alWalk) { mlLastObjectWalk = alWalk; }
  // The map objects are submitted to now, or the one read with delayed queries.
  tOcclusionObjectMap& GetOcclusionObjectMap(bool abDelayed) {
    return mmapOcclusionObjects[abDelayed ? 1 - mlOcclusionObjectIndex : mlOcclusionObjectIndex];
  }
  int GetFrameIndex() const { return mlFrameIndex; }
  size_t GetVisibleNodeCount() const { return msetVisibleNodes[mlFrameIndex].size(); }
  size_t GetTestedNodeCount() const { return mmapTestedNodes[mlFrameIndex].size(); }
  size_t GetFreeOcclusionObjectCount() const { return mvFreeOcclusionObjects.size(); }

 private:
  std::set<iRenderableContainerNode*, std::less<iRenderableContainerNode*>,
           cNodePoolAllocator<iRenderableContainerNode*>>
      msetVisibleNodes[2];
  std::map<iRenderableContainerNode*, int32_t, std::less<iRenderableContainerNode*>,
           cNodePoolAllocator<std::pair<iRenderableContainerNode* const, int32_t>>>
      mmapTestedNodes[2];
  tPendingQueryList mlstPendingQueries;
  std::vector<cOcclusionPendingObjectQuery> mvPendingObjectQueries;
  std::vector<cOcclusionPendingObjectQuery> mvPendingObjectBatches;
  // Sorted, for the binary search.
  std::vector<const void*> mvHiddenObjects;
  std::vector<const void*> mvRetestObjects;
  // [0] sorted, of the last immediate walk; [1] filled by this one.
  std::vector<const void*> mvSeenObjects[2];
  std::vector<const void*> mvUnseenObjects[2];
  std::vector<const void*> mvBatchSeenObjects[2];
  iOcclusionQuery* mpOpenBatchQuery = nullptr;
  int32_t mlOpenBatchSize = 0;
  int32_t mlLastObjectWalk = -1;
  int32_t mlFrameIndex = 0;
  std::vector<cOcclusionObject*> mvFreeOcclusionObjects;
  tOcclusionObjectMap mmapOcclusionObjects[2];
  int32_t mlOcclusionObjectIndex = 0;

  static inline int mlResultWaitLimitMs = 500;
};

}  // namespace vyke
