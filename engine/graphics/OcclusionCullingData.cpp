/*
 * Keeps what occlusion queries say about objects, container nodes and separately registered
 * occlusion objects, so that one frame can decide what to draw from the results of an earlier one.
 * Most sets exist twice, one half being filled while the other is read, and the Begin calls
 * exchange the halves. Object queries are first added singly or in batches, then read together
 * into sorted lists which the Was functions search. Queries come from the renderer, belong to this
 * class while recorded, and go back through ReleaseQuery, or are deleted when there is no
 * renderer.
 */
#include "engine/graphics/OcclusionCullingData.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/OcclusionQuery.h"
#include "engine/graphics/Renderer.h"

namespace vyke {

// The order matters: Reset moves the objects still in the maps to the free list, and the loop then
// deletes them all from there. Without a renderer, Reset deletes the outstanding queries itself.
cOcclusionCullingData::~cOcclusionCullingData() {
  Reset(nullptr);
  for (cOcclusionObject* pObject : mvFreeOcclusionObjects) delete pObject;
}

// Flips the index, so the half filled last frame becomes the one WasNodeVisible and WasNodeTested
// read, and empties the older half for new entries. Node queries still in the list are deleted
// here, so whoever releases one earlier must also take it out of its record.
void cOcclusionCullingData::BeginFrame() {
  mlFrameIndex = mlFrameIndex == 0 ? 1 : 0;
  msetVisibleNodes[mlFrameIndex].clear();
  mmapTestedNodes[mlFrameIndex].clear();
  for (cOcclusionPendingQuery& record : mlstPendingQueries) {
    delete record.mpQuery;
    delete record.mpSecondQuery;
  }
  mlstPendingQueries.clear();
}

void cOcclusionCullingData::AddPendingObjectQuery(const void* apObject, iOcclusionQuery* apQuery,
                                                  const cMatrixf& a_mtxBox) {
  mvPendingObjectQueries.push_back({apObject, apQuery, a_mtxBox});
}

// Puts up to alBatchSize objects in a row on one shared query. With a size of 3, objects one to
// three share a query and the fourth opens the next. Returns false, recording nothing, when no
// query is to be had; the open batch stays null, so the next call tries again.
bool cOcclusionCullingData::AddObjectToBatch(iRenderer* apRenderer, const void* apObject, const cMatrixf& a_mtxBox,
                                             int alBatchSize) {
  if (mpOpenBatchQuery == nullptr || mlOpenBatchSize >= alBatchSize) {
    mpOpenBatchQuery = apRenderer ? apRenderer->GetOcclusionQuery() : nullptr;
    mlOpenBatchSize = 0;
    if (mpOpenBatchQuery == nullptr) return false;
  }
  // Records are appended only for the open batch, so those sharing a query stand side by side.
  // Reading and releasing both depend on this to handle each query once.
  mvPendingObjectBatches.push_back({apObject, mpOpenBatchQuery, a_mtxBox});
  ++mlOpenBatchSize;
  return true;
}

// Waits for the results of all recorded object queries and rebuilds the hidden and retest lists
// from them. An object counts as hidden when its samples do not exceed the limit: with a limit of
// 5, a count of 5 hides it and 6 does not. An object seen in a query of its own enters neither
// list.
void cOcclusionCullingData::ReadObjectQueries(iRenderer* apRenderer, int alSampleLimit) {
  // The open batch's query is released below, so it has to be forgotten here, or the next object
  // would join a released query.
  mpOpenBatchQuery = nullptr;
  mlOpenBatchSize = 0;
  mvHiddenObjects.clear();
  mvRetestObjects.clear();
  for (cOcclusionPendingObjectQuery& record : mvPendingObjectQueries) {
    if (record.mpQuery == nullptr) continue;
    if (WaitForSampleCount(record.mpQuery, apRenderer) <= alSampleLimit) mvHiddenObjects.push_back(record.mpObject);
    ReleaseQuery(record.mpQuery, apRenderer);
  }
  mvPendingObjectQueries.clear();
  // A batch counts once for all its objects: hidden, they all stay hidden; seen, each of them is
  // tested alone in the next walk, since one of them may be all that was seen.
  for (size_t lStart = 0; lStart < mvPendingObjectBatches.size();) {
    iOcclusionQuery* pQuery = mvPendingObjectBatches[lStart].mpQuery;
    size_t lEnd = lStart + 1;
    while (lEnd < mvPendingObjectBatches.size() && mvPendingObjectBatches[lEnd].mpQuery == pQuery) ++lEnd;
    const bool bHidden = WaitForSampleCount(pQuery, apRenderer) <= alSampleLimit;
    for (size_t i = lStart; i < lEnd; ++i)
      (bHidden ? mvHiddenObjects : mvRetestObjects).push_back(mvPendingObjectBatches[i].mpObject);
    ReleaseQuery(pQuery, apRenderer);
    lStart = lEnd;
  }
  mvPendingObjectBatches.clear();
  // The lookups are binary searches and need this order. std::less is used because a plain
  // comparison of pointers to unrelated objects has no guaranteed order.
  std::sort(mvHiddenObjects.begin(), mvHiddenObjects.end(), std::less<const void*>());
  std::sort(mvRetestObjects.begin(), mvRetestObjects.end(), std::less<const void*>());
}

// Drops the queries without reading them and forgets the earlier answers too, so no object counts
// as hidden or due for a retest afterwards.
void cOcclusionCullingData::ReleaseObjectQueries(iRenderer* apRenderer) {
  for (cOcclusionPendingObjectQuery& record : mvPendingObjectQueries) ReleaseQuery(record.mpQuery, apRenderer);
  mvPendingObjectQueries.clear();
  const iOcclusionQuery* pLast = nullptr;
  for (cOcclusionPendingObjectQuery& record : mvPendingObjectBatches) {
    // Objects of one batch share a query, and releasing it once per record would hand it back
    // several times; comparing with the previous record is enough because a batch is contiguous.
    if (record.mpQuery != pLast) ReleaseQuery(record.mpQuery, apRenderer);
    pLast = record.mpQuery;
  }
  mvPendingObjectBatches.clear();
  mpOpenBatchQuery = nullptr;
  mlOpenBatchSize = 0;
  mvHiddenObjects.clear();
  mvRetestObjects.clear();
  mlLastObjectWalk = -1;
}

bool cOcclusionCullingData::WasObjectHidden(const void* apObject) const {
  return std::binary_search(mvHiddenObjects.begin(), mvHiddenObjects.end(), apObject, std::less<const void*>());
}

// For each of the three kinds of list, slot 1 collects during the frame and slot 0 holds the
// finished frame before it. Swapping moves the lists without copying and keeps their memory for
// reuse. Sorting waits until here, so entries can be added in any order, but the lookups see them
// only after this call.
void cOcclusionCullingData::BeginSeenObjectFrame() {
  mvSeenObjects[0].swap(mvSeenObjects[1]);
  mvSeenObjects[1].clear();
  std::sort(mvSeenObjects[0].begin(), mvSeenObjects[0].end(), std::less<const void*>());
  mvUnseenObjects[0].swap(mvUnseenObjects[1]);
  mvUnseenObjects[1].clear();
  std::sort(mvUnseenObjects[0].begin(), mvUnseenObjects[0].end(), std::less<const void*>());
  mvBatchSeenObjects[0].swap(mvBatchSeenObjects[1]);
  mvBatchSeenObjects[1].clear();
  std::sort(mvBatchSeenObjects[0].begin(), mvBatchSeenObjects[0].end(), std::less<const void*>());
}

bool cOcclusionCullingData::WasObjectUnseen(const void* apObject) const {
  return std::binary_search(mvUnseenObjects[0].begin(), mvUnseenObjects[0].end(), apObject,
                            std::less<const void*>());
}

bool cOcclusionCullingData::WasObjectBatchSeen(const void* apObject) const {
  return std::binary_search(mvBatchSeenObjects[0].begin(), mvBatchSeenObjects[0].end(), apObject,
                            std::less<const void*>());
}

bool cOcclusionCullingData::WasObjectSeen(const void* apObject) const {
  return std::binary_search(mvSeenObjects[0].begin(), mvSeenObjects[0].end(), apObject, std::less<const void*>());
}

// Answers from the retest list: the object shared a query that was seen, which does not prove that
// the object itself was.
bool cOcclusionCullingData::WasObjectInSeenBatch(const void* apObject) const {
  return std::binary_search(mvRetestObjects.begin(), mvRetestObjects.end(), apObject, std::less<const void*>());
}

void cOcclusionCullingData::AddVisibleNode(iRenderableContainerNode* apNode) {
  msetVisibleNodes[mlFrameIndex].insert(apNode);
}

// Reads the other half, so a node added in this frame is not reported until BeginFrame has flipped
// the index.
bool cOcclusionCullingData::WasNodeVisible(iRenderableContainerNode* apNode) const {
  const auto& setPrevious = msetVisibleNodes[1 - mlFrameIndex];
  return setPrevious.find(apNode) != setPrevious.end();
}

void cOcclusionCullingData::AddTestedNode(iRenderableContainerNode* apNode, bool abVisible, int alGeneration) {
  mmapTestedNodes[mlFrameIndex].insert({apNode, alGeneration});
  if (abVisible) AddVisibleNode(apNode);
}

// The generation must match as well: a node tested under generation 4 counts as untested when
// asked about with 5.
bool cOcclusionCullingData::WasNodeTested(iRenderableContainerNode* apNode, int alGeneration) const {
  const auto& mapPrevious = mmapTestedNodes[1 - mlFrameIndex];
  auto it = mapPrevious.find(apNode);
  return it != mapPrevious.end() && it->second == alGeneration;
}

void cOcclusionCullingData::AddPendingQuery(iRenderableContainerNode* apNode, iOcclusionQuery* apQuery,
                                            iOcclusionQuery* apSecondQuery, const cMatrixf& a_mtxBox,
                                            int alGeneration) {
  mlstPendingQueries.push_back({apNode, apQuery, apSecondQuery, a_mtxBox, alGeneration});
}

// Returns to the starting state, giving back the queries of all kinds. A null renderer is allowed
// and makes ReleaseQuery delete them instead.
void cOcclusionCullingData::Reset(iRenderer* apRenderer) {
  mlFrameIndex = 0;
  for (auto& vSeen : mvSeenObjects) vSeen.clear();
  for (auto& vUnseen : mvUnseenObjects) vUnseen.clear();
  for (auto& vBatchSeen : mvBatchSeenObjects) vBatchSeen.clear();
  for (int i = 0; i < 2; ++i) {
    msetVisibleNodes[i].clear();
    mmapTestedNodes[i].clear();
  }
  for (cOcclusionPendingQuery& record : mlstPendingQueries) {
    ReleaseQuery(record.mpQuery, apRenderer);
    ReleaseQuery(record.mpSecondQuery, apRenderer);
  }
  mlstPendingQueries.clear();
  ReleaseObjectQueries(apRenderer);
  // Each delayed call empties one map and flips the index; the second works on the other side of
  // the flip and leaves the index where it began.
  EndOcclusionObjectFrame(apRenderer, true);
  EndOcclusionObjectFrame(apRenderer, true);
}

//------------------------------------------------------------------------------------------------
// Occlusion objects

void cOcclusionCullingData::AddOcclusionObject(iRenderer* apRenderer, const void* apSource, int alCustomID,
                                               iVertexBuffer* apVtxBuffer, int alIndexStart, int alIndexCount,
                                               const cMatrixf* apMatrix, bool abDepthTest) {
  cOcclusionObject* pObject;
  // Reuses a retired object when there is one. Every field set below must be set for a reused
  // object too, or it would carry values from its earlier use.
  if (mvFreeOcclusionObjects.empty()) {
    pObject = new cOcclusionObject();
  } else {
    pObject = mvFreeOcclusionObjects.back();
    mvFreeOcclusionObjects.pop_back();
  }
  pObject->mlCustomID = alCustomID;
  pObject->mpQuery = apRenderer ? apRenderer->GetOcclusionQuery() : nullptr;
  pObject->mlIndexStart = alIndexStart;
  pObject->mlIndexCount = alIndexCount;
  pObject->mpVtxBuffer = apVtxBuffer;
  // Only the pointer is kept, so the matrix must stay alive as long as the object is in use.
  pObject->mpMatrix = apMatrix;
  pObject->mbDepthTest = abDepthTest;
  pObject->mlSampleCount = 0;
  mmapOcclusionObjects[mlOcclusionObjectIndex].insert({apSource, pObject});
}

// The same source may have several objects, told apart by their custom ID. The first request waits
// for the query, stores the count and releases the query; later ones return the stored count at
// once. The result is -1 if nothing matches, which differs from 0 for an object without a query.
int cOcclusionCullingData::GetOcclusionObjectSamples(iRenderer* apRenderer, const void* apSource, int alCustomID,
                                                     bool abDelayed) {
  tOcclusionObjectMap& mapObjects = GetOcclusionObjectMap(abDelayed);
  auto range = mapObjects.equal_range(apSource);
  for (auto it = range.first; it != range.second; ++it) {
    cOcclusionObject* pObject = it->second;
    if (pObject->mlCustomID != alCustomID) continue;
    if (pObject->mpQuery == nullptr) return pObject->mlSampleCount;
    iOcclusionQuery* pQuery = pObject->mpQuery;
    pObject->mlSampleCount = WaitForSampleCount(pQuery, apRenderer);
    pObject->mpQuery = nullptr;
    ReleaseQuery(pQuery, apRenderer);
    return pObject->mlSampleCount;
  }
  return -1;
}

// Collects all outstanding counts in one go, so that GetOcclusionObjectSamples can afterwards
// answer from the stored values without waiting.
void cOcclusionCullingData::RetrieveAllOcclusionObjectSamples(iRenderer* apRenderer, bool abDelayed) {
  for (auto& entry : GetOcclusionObjectMap(abDelayed)) {
    cOcclusionObject* pObject = entry.second;
    if (pObject->mpQuery == nullptr) continue;
    iOcclusionQuery* pQuery = pObject->mpQuery;
    pObject->mlSampleCount = WaitForSampleCount(pQuery, apRenderer);
    pObject->mpQuery = nullptr;
    ReleaseQuery(pQuery, apRenderer);
  }
}

// Retires the objects of one map to the free list, releasing any query not yet read. Counts must
// be fetched before this, since the entries are gone afterwards.
void cOcclusionCullingData::EndOcclusionObjectFrame(iRenderer* apRenderer, bool abDelayed) {
  tOcclusionObjectMap& mapObjects = GetOcclusionObjectMap(abDelayed);
  for (auto& entry : mapObjects) {
    cOcclusionObject* pObject = entry.second;
    ReleaseQuery(pObject->mpQuery, apRenderer);
    pObject->mpQuery = nullptr;
    mvFreeOcclusionObjects.push_back(pObject);
  }
  mapObjects.clear();
  // Only the delayed form switches maps, so it should be called once per frame.
  if (abDelayed) mlOcclusionObjectIndex = mlOcclusionObjectIndex == 0 ? 1 : 0;
}

// Empties the map as EndOcclusionObjectFrame does but leaves the index alone, so the frame's place
// in the alternation is kept.
void cOcclusionCullingData::ReleaseOcclusionObjectQueries(iRenderer* apRenderer, bool abDelayed) {
  tOcclusionObjectMap& mapObjects = GetOcclusionObjectMap(abDelayed);
  for (auto& entry : mapObjects) {
    cOcclusionObject* pObject = entry.second;
    ReleaseQuery(pObject->mpQuery, apRenderer);
    pObject->mpQuery = nullptr;
    mvFreeOcclusionObjects.push_back(pObject);
  }
  mapObjects.clear();
}

//------------------------------------------------------------------------------------------------
// Queries

bool cOcclusionCullingData::WaitForResult(iOcclusionQuery* apQuery, iRenderer* apRenderer) {
  if (apQuery == nullptr) return false;
  if (apQuery->FetchResults()) return true;
  // Results come only once the device has the commands; then spin, yielding, up to the limit.
  if (apRenderer)
    if (iLowLevelGraphics* pLowLevel = apRenderer->GetLowLevelGraphicsForRender()) pLowLevel->FlushRendering();
  // A steady clock keeps the limit right even if the system time is changed. The result is checked
  // before the time, so even a limit of 0 gets one more try after the flush.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(mlResultWaitLimitMs);
  while (!apQuery->FetchResults()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::yield();
  }
  return true;
}

// A timeout or a null query gives kTimedOutSampleCount, which callers compare or store like a real
// count.
int cOcclusionCullingData::WaitForSampleCount(iOcclusionQuery* apQuery, iRenderer* apRenderer) {
  if (!WaitForResult(apQuery, apRenderer)) return kTimedOutSampleCount;
  return apQuery->GetSampleCount();
}

// Takes the query over, so callers must drop their pointer. Without a renderer it is deleted.
void cOcclusionCullingData::ReleaseQuery(iOcclusionQuery* apQuery, iRenderer* apRenderer) {
  if (apQuery == nullptr) return;
  if (apRenderer == nullptr) {
    delete apQuery;
    return;
  }
  // Only a query whose result has arrived goes straight back for reuse; one still running is
  // queued with the renderer for later release.
  if (apQuery->FetchResults() && apQuery->IsResultFetched()) apRenderer->ReleaseOcclusionQuery(apQuery);
  else apRenderer->AddOcclusionQueryToRelease(apQuery);
}

}  // namespace vyke
