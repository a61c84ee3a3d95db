// A view's memory of occlusion culling: nodes visible and tested in the last two frames,
// occlusion objects read in the same or the next frame, recycling and the bounded wait for
// results that never come. Queries are stand-ins whose results the test releases.

#include "engine/graphics/OcclusionCullingData.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

#include "engine/graphics/OcclusionQuery.h"
#include "engine/graphics/RenderableContainerNode.h"
#include "engine/graphics/Renderer.h"
#include "engine/system/Math.h"

namespace vyke {
namespace {

class cFakeQuery : public iOcclusionQuery {
 public:
  explicit cFakeQuery(int alSamples, bool abAvailable = true) : mlSamples(alSamples), mbAvailable(abAvailable) {}
  bool Begin() override { return true; }
  void End() override {}
  bool FetchResults() override {
    ++mlFetches;
    return mbAvailable;
  }
  int GetSampleCount() override { return mlSamples; }
  bool IsResultFetched() override { return mbAvailable; }

  int mlSamples;
  bool mbAvailable;
  int mlFetches = 0;
};

// A renderer without a device whose query pool the test fills.
class cPoolRenderer : public iRenderer {
 public:
  cPoolRenderer() : iRenderer("pool", nullptr, nullptr, nullptr) {}
  cFakeQuery* Give(int alSamples, bool abAvailable = true) {
    auto* pQuery = new cFakeQuery(alSamples, abAvailable);
    ReleaseOcclusionQuery(pQuery);
    return pQuery;
  }
  size_t FreeCount() const { return mvFreeOcclusionQueries.size(); }
  size_t ToReleaseCount() const { return mvOcclusionQueriesToRelease.size(); }
};

TEST(OcclusionCullingDataTest, NodesAreRememberedForOneFrameAndByGeneration) {
  cOcclusionCullingData data;
  iRenderableContainerNode node, other;
  node.mlGeneration = 4;
  data.AddTestedNode(&node, true, 4);
  data.AddTestedNode(&other, false, 1);
  EXPECT_FALSE(data.WasNodeVisible(&node));  // this frame's half is not asked
  data.BeginFrame();
  EXPECT_TRUE(data.WasNodeVisible(&node));
  EXPECT_FALSE(data.WasNodeVisible(&other));
  EXPECT_TRUE(data.WasNodeTested(&node, 4));
  EXPECT_TRUE(data.WasNodeTested(&other, 1));
  // The same node object reused with a new generation counts as never tested.
  EXPECT_FALSE(data.WasNodeTested(&node, 5));
  // Two frame starts in a row forget both halves.
  data.BeginFrame();
  EXPECT_FALSE(data.WasNodeVisible(&node));
  EXPECT_FALSE(data.WasNodeTested(&node, 4));
  data.BeginFrame();
  EXPECT_FALSE(data.WasNodeTested(&other, 1));
}

// A query that tells the test when it is deleted.
class cCountedQuery : public cFakeQuery {
 public:
  cCountedQuery(int* apDeleted, bool abAvailable) : cFakeQuery(1, abAvailable), mpDeleted(apDeleted) {}
  ~cCountedQuery() override { ++*mpDeleted; }
  int* mpDeleted;
};

// A new frame deletes the node queries still waiting to be read, answered or not; objects let go
// of without a renderer have their queries deleted too, and their records kept for reuse.
TEST(OcclusionCullingDataTest, AFrameStartDeletesPendingQueriesAndNoRendererDeletesObjectQueries) {
  int lDeleted = 0;
  cOcclusionCullingData data;
  iRenderableContainerNode node, other;
  data.AddPendingQuery(&node, new cCountedQuery(&lDeleted, true), new cCountedQuery(&lDeleted, false),
                       cMatrixf_Identity, 2);
  data.AddPendingQuery(&other, new cCountedQuery(&lDeleted, false), nullptr, cMatrixf_Identity, 0);
  ASSERT_EQ(data.GetPendingQueries().size(), 2u);
  EXPECT_EQ(data.GetPendingQueries().front().mlGeneration, 2);  // kept in the order added
  EXPECT_EQ(data.GetPendingQueries().back().mpNode, &other);
  data.BeginFrame();
  EXPECT_EQ(lDeleted, 3);
  EXPECT_TRUE(data.GetPendingQueries().empty());

  // Two objects under one source, each with a query of the pool, let go of with no renderer.
  cPoolRenderer renderer;
  renderer.ReleaseOcclusionQuery(new cCountedQuery(&lDeleted, false));
  renderer.ReleaseOcclusionQuery(new cCountedQuery(&lDeleted, true));
  int lSource = 0;
  data.AddOcclusionObject(&renderer, &lSource, 0, nullptr, 0, -1, nullptr, true);
  data.AddOcclusionObject(&renderer, &lSource, 1, nullptr, 0, -1, nullptr, true);
  ASSERT_EQ(renderer.FreeCount(), 0u);
  data.EndOcclusionObjectFrame(nullptr, false);
  EXPECT_EQ(lDeleted, 5);
  EXPECT_EQ(renderer.FreeCount() + renderer.ToReleaseCount(), 0u);
  EXPECT_TRUE(data.GetOcclusionObjectMap(false).empty());
  EXPECT_EQ(data.GetFreeOcclusionObjectCount(), 2u);
  // Without the delayed flag the map index stays: the next object is read in its own frame.
  data.AddOcclusionObject(&renderer, &lSource, 4, nullptr, 0, -1, nullptr, true);
  EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lSource, 4, false), 0);
  EXPECT_EQ(data.GetFreeOcclusionObjectCount(), 1u);
}

TEST(OcclusionCullingDataTest, ObjectsAreReadByFirstRecordOfSourceAndID) {
  cPoolRenderer renderer;
  cOcclusionCullingData data;
  int lSource = 0, lOther = 0;
  // Taken from the back of the pool: 40 first, then 25, then 10.
  renderer.Give(10);
  cFakeQuery* pSecond = renderer.Give(25);
  renderer.Give(40);
  data.AddOcclusionObject(&renderer, &lSource, 0, nullptr, 0, -1, nullptr, true);
  data.AddOcclusionObject(&renderer, &lSource, 1, nullptr, 0, -1, nullptr, false);
  data.AddOcclusionObject(&renderer, &lSource, 0, nullptr, 0, -1, nullptr, true);
  EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lSource, 0, false), 40);
  EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lSource, 1, false), 25);
  // Read again: the stored count, no second look at the query (which went back to the pool).
  const int lFetches = pSecond->mlFetches;
  EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lSource, 1, false), 25);
  EXPECT_EQ(pSecond->mlFetches, lFetches);
  EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lSource, 2, false), -1);
  EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lOther, 0, false), -1);
  EXPECT_EQ(renderer.FreeCount(), 2u);

  // The frame's end frees the records for reuse and gives the unread query back.
  data.EndOcclusionObjectFrame(&renderer, false);
  EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lSource, 0, false), -1);
  EXPECT_EQ(data.GetFreeOcclusionObjectCount(), 3u);
  EXPECT_EQ(renderer.FreeCount(), 3u);
}

TEST(OcclusionCullingDataTest, DelayedObjectsAreReadInTheNextFrame) {
  cPoolRenderer renderer;
  cOcclusionCullingData data;
  int lSource = 0;
  renderer.Give(77);
  data.AddOcclusionObject(&renderer, &lSource, 3, nullptr, 0, -1, nullptr, true);
  EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lSource, 3, true), -1);
  data.EndOcclusionObjectFrame(&renderer, true);
  EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lSource, 3, true), 77);
  data.RetrieveAllOcclusionObjectSamples(&renderer, true);
  data.EndOcclusionObjectFrame(&renderer, true);
  EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lSource, 3, true), -1);
  EXPECT_EQ(renderer.FreeCount(), 1u);
}

// Letting go of the objects of a map (a new world) gives each query back by whether its answer
// came, frees the records for reuse and leaves the map index where it was.
TEST(OcclusionCullingDataTest, ReleasingObjectQueriesEmptiesTheMapWithoutAdvancingIt) {
  cPoolRenderer renderer;
  cOcclusionCullingData data;
  int lSource = 0;
  renderer.Give(0, false);
  renderer.Give(12);
  data.AddOcclusionObject(&renderer, &lSource, 1, nullptr, 0, -1, nullptr, true);  // answered
  data.AddOcclusionObject(&renderer, &lSource, 2, nullptr, 0, -1, nullptr, true);  // in flight
  ASSERT_EQ(renderer.FreeCount(), 0u);
  data.ReleaseOcclusionObjectQueries(&renderer, false);
  EXPECT_EQ(renderer.FreeCount(), 1u);
  EXPECT_EQ(renderer.ToReleaseCount(), 1u);
  EXPECT_TRUE(data.GetOcclusionObjectMap(false).empty());
  EXPECT_EQ(data.GetFreeOcclusionObjectCount(), 2u);
  EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lSource, 1, false), -1);
  // The same map takes the next objects, from the freed records.
  data.AddOcclusionObject(&renderer, &lSource, 3, nullptr, 0, -1, nullptr, true);
  EXPECT_EQ(data.GetOcclusionObjectMap(false).size(), 1u);
  EXPECT_EQ(data.GetFreeOcclusionObjectCount(), 1u);
  EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lSource, 3, false), 12);
}

TEST(OcclusionCullingDataTest, AResultThatNeverComesCountsVisibleAfterTheWaitLimit) {
  cPoolRenderer renderer;
  const int lLimit = cOcclusionCullingData::GetResultWaitLimitMs();
  cOcclusionCullingData::SetResultWaitLimitMs(20);
  {
    cOcclusionCullingData data;
    int lSource = 0;
    cFakeQuery* pStuck = renderer.Give(0, false);
    data.AddOcclusionObject(&renderer, &lSource, 0, nullptr, 0, -1, nullptr, true);
    EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lSource, 0, false), cOcclusionCullingData::kTimedOutSampleCount);
    EXPECT_GT(pStuck->mlFetches, 1);
    // The query may still be in flight, so it waits for release instead of being reused.
    EXPECT_EQ(renderer.FreeCount(), 0u);
    EXPECT_EQ(renderer.ToReleaseCount(), 1u);
  }
  cOcclusionCullingData::SetResultWaitLimitMs(lLimit);
}

TEST(OcclusionCullingDataTest, ResetReleasesPendingQueriesAndKeepsTheObjectMapIndex) {
  cPoolRenderer renderer;
  cOcclusionCullingData data;
  iRenderableContainerNode node;
  auto* pAnswered = new cFakeQuery(5);
  auto* pInFlight = new cFakeQuery(0, false);
  data.AddPendingQuery(&node, pAnswered, pInFlight, cMatrixf_Identity, 0);
  // A node's box drawn with one query only: its record has no second one to give back.
  data.AddPendingQuery(&node, new cFakeQuery(2), nullptr, cMatrixf_Identity, 0);
  data.AddTestedNode(&node, true, 0);
  int lSource = 0;
  renderer.Give(1);
  data.AddOcclusionObject(&renderer, &lSource, 0, nullptr, 0, -1, nullptr, true);
  data.EndOcclusionObjectFrame(&renderer, true);  // index now 1
  data.Reset(&renderer);
  EXPECT_TRUE(data.GetPendingQueries().empty());
  EXPECT_EQ(data.GetFrameIndex(), 0);
  EXPECT_EQ(data.GetTestedNodeCount(), 0u);
  EXPECT_EQ(renderer.FreeCount(), 3u);  // the two answered ones and the object's
  EXPECT_EQ(renderer.ToReleaseCount(), 1u);
  // Objects submitted now are read a frame later as before the reset.
  renderer.Give(9);
  data.AddOcclusionObject(&renderer, &lSource, 0, nullptr, 0, -1, nullptr, true);
  EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lSource, 0, true), -1);
  data.EndOcclusionObjectFrame(&renderer, true);
  EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lSource, 0, true), 9);
}

// A reset forgets both halves, whichever is current; without a renderer the pending queries are
// deleted, answered or not.
TEST(OcclusionCullingDataTest, ResetForgetsBothHalvesAndWithoutARendererDeletesPendingQueries) {
  cOcclusionCullingData data;
  iRenderableContainerNode first, second;
  data.AddTestedNode(&first, true, 0);  // half 0
  data.BeginFrame();
  data.AddTestedNode(&second, true, 0);  // half 1
  ASSERT_TRUE(data.WasNodeVisible(&first));
  int lDeleted = 0;
  data.AddPendingQuery(&first, new cCountedQuery(&lDeleted, true), new cCountedQuery(&lDeleted, false),
                       cMatrixf_Identity, 0);
  data.Reset(nullptr);
  EXPECT_EQ(lDeleted, 2);
  EXPECT_TRUE(data.GetPendingQueries().empty());
  EXPECT_EQ(data.GetFrameIndex(), 0);
  EXPECT_FALSE(data.WasNodeVisible(&second));  // half 1 is the previous one now
  EXPECT_FALSE(data.WasNodeTested(&second, 0));
  data.BeginFrame();  // clears half 1, asks half 0
  EXPECT_FALSE(data.WasNodeVisible(&first));
  EXPECT_FALSE(data.WasNodeTested(&first, 0));
}

// Reading all of a map's objects stores each count and gives each query back once; reading one
// afterwards answers the stored count without asking its query again.
TEST(OcclusionCullingDataTest, RetrievingAllStoresEveryCountOnce) {
  cPoolRenderer renderer;
  cOcclusionCullingData data;
  int lSource = 0, lOther = 0;
  cFakeQuery* pThird = renderer.Give(3);
  cFakeQuery* pSecond = renderer.Give(20);
  renderer.Give(7);
  data.AddOcclusionObject(&renderer, &lSource, 0, nullptr, 0, -1, nullptr, true);  // 7
  data.AddOcclusionObject(&renderer, &lSource, 1, nullptr, 0, -1, nullptr, true);  // 20
  data.AddOcclusionObject(&renderer, &lOther, 0, nullptr, 0, -1, nullptr, true);   // 3
  EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lSource, 0, false), 7);
  ASSERT_EQ(renderer.FreeCount(), 1u);
  data.RetrieveAllOcclusionObjectSamples(&renderer, false);
  EXPECT_EQ(renderer.FreeCount(), 3u);
  const int lSecondFetches = pSecond->mlFetches, lThirdFetches = pThird->mlFetches;
  EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lSource, 1, false), 20);
  EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lOther, 0, false), 3);
  EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lSource, 0, false), 7);
  EXPECT_EQ(pSecond->mlFetches, lSecondFetches);
  EXPECT_EQ(pThird->mlFetches, lThirdFetches);
  // Nothing is left to give back at the frame's end.
  data.EndOcclusionObjectFrame(&renderer, false);
  EXPECT_EQ(renderer.FreeCount(), 3u);
  EXPECT_EQ(renderer.ToReleaseCount(), 0u);
}

TEST(OcclusionCullingDataTest, ABatchHidesAllItsObjectsOrHasEachTestedAloneNextFrame) {
  cPoolRenderer renderer;
  cOcclusionCullingData data;
  int vObjects[5] = {};
  // The pool hands out the last query given first: the first batch gets the hidden one, the
  // second batch the seen one.
  cFakeQuery* pSeen = renderer.Give(40);
  cFakeQuery* pHidden = renderer.Give(3);  // at the limit: hidden
  for (int& lObject : vObjects) ASSERT_TRUE(data.AddObjectToBatch(&renderer, &lObject, cMatrixf_Identity, 3));
  ASSERT_EQ(data.GetPendingObjectBatches().size(), 5u);
  EXPECT_EQ(data.GetPendingObjectBatches()[2].mpQuery, pHidden);
  EXPECT_EQ(data.GetPendingObjectBatches()[3].mpQuery, pSeen);
  data.ReadObjectQueries(&renderer, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(data.WasObjectHidden(&vObjects[i])) << i;
    EXPECT_FALSE(data.WasObjectInSeenBatch(&vObjects[i])) << i;
  }
  for (int i = 3; i < 5; ++i) {
    EXPECT_FALSE(data.WasObjectHidden(&vObjects[i])) << i;
    EXPECT_TRUE(data.WasObjectInSeenBatch(&vObjects[i])) << i;
  }
  // Each batch's query went back to the pool once.
  EXPECT_EQ(renderer.FreeCount(), 2u);
  EXPECT_TRUE(data.GetPendingObjectBatches().empty());

  // Without a query to be had, nothing is batched; releasing unread batches gives each query back once.
  cOcclusionCullingData empty;
  cPoolRenderer none;
  EXPECT_FALSE(empty.AddObjectToBatch(&none, &vObjects[0], cMatrixf_Identity, 3));
  ASSERT_TRUE(data.AddObjectToBatch(&renderer, &vObjects[0], cMatrixf_Identity, 2));
  ASSERT_TRUE(data.AddObjectToBatch(&renderer, &vObjects[1], cMatrixf_Identity, 2));
  EXPECT_EQ(renderer.FreeCount(), 1u);
  data.ReleaseObjectQueries(&renderer);
  EXPECT_EQ(renderer.FreeCount(), 2u);
  EXPECT_FALSE(data.WasObjectInSeenBatch(&vObjects[3]));
}

TEST(OcclusionCullingDataTest, SeenObjectsAreThoseOfTheLastWalkUntilAReset) {
  cPoolRenderer renderer;
  cOcclusionCullingData data;
  int a = 0, b = 0;
  data.BeginSeenObjectFrame();
  data.AddSeenObject(&a);
  EXPECT_FALSE(data.WasObjectSeen(&a));  // this walk's own are not asked
  data.BeginSeenObjectFrame();
  EXPECT_TRUE(data.WasObjectSeen(&a));
  data.AddSeenObject(&b);
  data.BeginSeenObjectFrame();
  EXPECT_FALSE(data.WasObjectSeen(&a));
  EXPECT_TRUE(data.WasObjectSeen(&b));
  data.Reset(&renderer);
  EXPECT_FALSE(data.WasObjectSeen(&b));
}

// A query goes back to the pool only when its answer came and was fetched; any other waits on the
// renderer's list to be released later.
TEST(OcclusionCullingDataTest, OnlyAFetchedAnswerSendsAQueryBackToThePool) {
  class cSplitQuery : public cFakeQuery {
   public:
    cSplitQuery(bool abAvailable, bool abFetched) : cFakeQuery(1, abAvailable), mbFetched(abFetched) {}
    bool IsResultFetched() override { return mbFetched; }
    bool mbFetched;
  };
  struct cCase {
    bool mbAvailable, mbFetched, mbToPool;
  };
  for (const cCase& c : {cCase{true, true, true}, cCase{true, false, false}, cCase{false, true, false},
                         cCase{false, false, false}}) {
    cPoolRenderer renderer;
    cOcclusionCullingData::ReleaseQuery(new cSplitQuery(c.mbAvailable, c.mbFetched), &renderer);
    EXPECT_EQ(renderer.FreeCount(), c.mbToPool ? 1u : 0u) << c.mbAvailable << c.mbFetched;
    EXPECT_EQ(renderer.ToReleaseCount(), c.mbToPool ? 0u : 1u) << c.mbAvailable << c.mbFetched;
  }
}

// A new object takes the record freed last; reading all of one map leaves the other one's
// queries unread.
TEST(OcclusionCullingDataTest, RecordsAreReusedFromTheBackAndReadingAllKeepsToItsMap) {
  cPoolRenderer renderer;
  cOcclusionCullingData data;
  int lSource = 0;
  for (int i = 0; i < 4; ++i) renderer.Give(10 + i);
  data.AddOcclusionObject(&renderer, &lSource, 0, nullptr, 0, -1, nullptr, true);
  data.AddOcclusionObject(&renderer, &lSource, 1, nullptr, 0, -1, nullptr, true);
  auto& mapNow = data.GetOcclusionObjectMap(false);
  ASSERT_EQ(mapNow.size(), 2u);
  cOcclusionObject* pLastFreed = std::prev(mapNow.end())->second;  // freed in map order
  data.EndOcclusionObjectFrame(&renderer, false);
  ASSERT_EQ(data.GetFreeOcclusionObjectCount(), 2u);
  data.AddOcclusionObject(&renderer, &lSource, 5, nullptr, 0, -1, nullptr, true);
  EXPECT_EQ(data.GetOcclusionObjectMap(false).begin()->second, pLastFreed);

  // One object in each map: the one read with delay (submitted before the flip) and the current.
  data.EndOcclusionObjectFrame(&renderer, true);
  data.AddOcclusionObject(&renderer, &lSource, 6, nullptr, 0, -1, nullptr, true);
  cOcclusionObject* pDelayed = data.GetOcclusionObjectMap(true).begin()->second;
  cOcclusionObject* pCurrent = data.GetOcclusionObjectMap(false).begin()->second;
  ASSERT_NE(pDelayed->mpQuery, nullptr);
  ASSERT_NE(pCurrent->mpQuery, nullptr);
  data.RetrieveAllOcclusionObjectSamples(&renderer, true);
  EXPECT_EQ(pDelayed->mpQuery, nullptr);
  EXPECT_NE(pCurrent->mpQuery, nullptr);
  data.RetrieveAllOcclusionObjectSamples(&renderer, false);
  EXPECT_EQ(pCurrent->mpQuery, nullptr);
  EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lSource, 6, false), pCurrent->mlSampleCount);
}

// A node marked visible without a test is remembered as visible only; a result that comes
// after a few asks is waited for, stored and its query given back to the pool.
TEST(OcclusionCullingDataTest, AVisibleNodeIsNotTestedAndALateAnswerIsWaitedFor) {
  cOcclusionCullingData data;
  iRenderableContainerNode node;
  data.AddVisibleNode(&node);
  data.BeginFrame();
  EXPECT_TRUE(data.WasNodeVisible(&node));
  EXPECT_FALSE(data.WasNodeTested(&node, 0));

  class cLateQuery : public cFakeQuery {
   public:
    cLateQuery() : cFakeQuery(31, false) {}
    bool FetchResults() override {
      mbAvailable = ++mlFetches >= 3;
      return mbAvailable;
    }
  };
  cPoolRenderer renderer;
  auto* pLate = new cLateQuery();
  renderer.ReleaseOcclusionQuery(pLate);
  int lSource = 0;
  data.AddOcclusionObject(&renderer, &lSource, 2, nullptr, 0, -1, nullptr, true);
  EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lSource, 2, false), 31);
  EXPECT_GE(pLate->mlFetches, 3);
  EXPECT_EQ(data.GetOcclusionObjectMap(false).begin()->second->mpQuery, nullptr);
  EXPECT_EQ(renderer.FreeCount(), 1u);
  EXPECT_EQ(renderer.ToReleaseCount(), 0u);
}

// A submitted object's record carries what the submitter gave and a query of the renderer's
// pool; a record taken back from the free list forgets all its earlier values. A pending node
// query keeps both queries and the box matrix it was drawn with.
TEST(OcclusionCullingDataTest, RecordsKeepWhatWasSubmittedAlsoWhenReused) {
  const cMatrixf mtxFirst = cMath::MatrixTranslate(cVector3f(1, 2, 3));
  const cMatrixf mtxSecond = cMath::MatrixScale(cVector3f(2));
  int lSource = 0, lBufferA = 0, lBufferB = 0;
  // Only stored and handed to the drawing code, never read here.
  auto* pBufferA = reinterpret_cast<iVertexBuffer*>(&lBufferA);
  auto* pBufferB = reinterpret_cast<iVertexBuffer*>(&lBufferB);
  cPoolRenderer renderer;
  cOcclusionCullingData data;
  cFakeQuery* pFirstQuery = renderer.Give(5);
  data.AddOcclusionObject(&renderer, &lSource, 7, pBufferA, 12, 36, &mtxFirst, false);
  ASSERT_EQ(data.GetOcclusionObjectMap(false).size(), 1u);
  cOcclusionObject* pObject = data.GetOcclusionObjectMap(false).begin()->second;
  EXPECT_EQ(data.GetOcclusionObjectMap(false).begin()->first, &lSource);
  EXPECT_EQ(pObject->mlCustomID, 7);
  EXPECT_EQ(pObject->mpQuery, pFirstQuery);
  EXPECT_EQ(renderer.FreeCount(), 0u);
  EXPECT_EQ(pObject->mpVtxBuffer, pBufferA);
  EXPECT_EQ(pObject->mlIndexStart, 12);
  EXPECT_EQ(pObject->mlIndexCount, 36);
  EXPECT_EQ(pObject->mpMatrix, &mtxFirst);
  EXPECT_FALSE(pObject->mbDepthTest);
  EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lSource, 7, false), 5);
  data.EndOcclusionObjectFrame(&renderer, false);

  cFakeQuery* pSecondQuery = renderer.Give(9);
  data.AddOcclusionObject(&renderer, &lSource, 3, pBufferB, 0, -1, &mtxSecond, true);
  ASSERT_EQ(data.GetOcclusionObjectMap(false).begin()->second, pObject) << "the record is reused";
  EXPECT_EQ(pObject->mlCustomID, 3);
  EXPECT_EQ(pObject->mpVtxBuffer, pBufferB);
  EXPECT_EQ(pObject->mlIndexStart, 0);
  EXPECT_EQ(pObject->mlIndexCount, -1);
  EXPECT_EQ(pObject->mpMatrix, &mtxSecond);
  EXPECT_TRUE(pObject->mbDepthTest);
  EXPECT_EQ(pObject->mpQuery, pSecondQuery) << "taken from the back of the pool";
  EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lSource, 7, false), -1) << "the old id is gone";
  data.EndOcclusionObjectFrame(&renderer, false);

  iRenderableContainerNode node;
  auto* pQuery = new cFakeQuery(1);
  auto* pSecond = new cFakeQuery(2);
  data.AddPendingQuery(&node, pQuery, pSecond, mtxFirst, 6);
  ASSERT_EQ(data.GetPendingQueries().size(), 1u);
  const cOcclusionPendingQuery& record = data.GetPendingQueries().front();
  EXPECT_EQ(record.mpNode, &node);
  EXPECT_EQ(record.mpQuery, pQuery);
  EXPECT_EQ(record.mpSecondQuery, pSecond);
  EXPECT_EQ(record.m_mtxBox, mtxFirst);
  EXPECT_EQ(record.mlGeneration, 6);
  data.BeginFrame();  // deletes both queries
}

// A frame's end with a renderer gives an unread query back by whether its answer came: an
// answered one to the pool, one still in flight to the list released later. Every record goes
// back for reuse, and only the delayed end moves on to the other map.
TEST(OcclusionCullingDataTest, AFrameEndGivesEachUnreadQueryBackByWhetherItsAnswerCame) {
  struct cCase {
    bool mbDelayed;
  };
  for (const cCase& c : {cCase{false}, cCase{true}}) {
    SCOPED_TRACE(c.mbDelayed ? "delayed" : "same frame");
    cPoolRenderer renderer;
    cOcclusionCullingData data;
    int lSource = 0;
    renderer.Give(0, false);
    renderer.Give(6);
    data.AddOcclusionObject(&renderer, &lSource, 1, nullptr, 0, -1, nullptr, true);  // answered
    data.AddOcclusionObject(&renderer, &lSource, 2, nullptr, 0, -1, nullptr, true);  // in flight
    ASSERT_EQ(renderer.FreeCount(), 0u);
    // Delayed objects are let go of a frame after they were submitted, from the other map.
    if (c.mbDelayed) data.EndOcclusionObjectFrame(&renderer, true);
    ASSERT_EQ(data.GetOcclusionObjectMap(c.mbDelayed).size(), 2u);
    ASSERT_EQ(renderer.FreeCount(), 0u);
    const auto* pCurrentMap = &data.GetOcclusionObjectMap(false);
    data.EndOcclusionObjectFrame(&renderer, c.mbDelayed);
    EXPECT_EQ(renderer.FreeCount(), 1u);
    EXPECT_EQ(renderer.ToReleaseCount(), 1u);
    EXPECT_EQ(data.GetFreeOcclusionObjectCount(), 2u);
    EXPECT_TRUE(data.GetOcclusionObjectMap(false).empty());
    EXPECT_TRUE(data.GetOcclusionObjectMap(true).empty());
    // The map new objects go into: the other one after a delayed end, the same one otherwise.
    EXPECT_EQ(&data.GetOcclusionObjectMap(false) == pCurrentMap, !c.mbDelayed);
  }
}

// With delayed queries two frames of objects are held at once. Letting go of the delayed map
// keeps the current one and the index; a reset empties both maps; a view that goes away deletes
// every query it still holds, pending or submitted, in either map.
TEST(OcclusionCullingDataTest, DelayedReleaseKeepsTheCurrentMapAndResetAndDestructionEmptyBoth) {
  int lDeleted = 0;
  cPoolRenderer renderer;
  int lSource = 0;
  {
    cOcclusionCullingData data;
    renderer.Give(4);
    renderer.Give(8);
    data.AddOcclusionObject(&renderer, &lSource, 1, nullptr, 0, -1, nullptr, true);  // takes the 8
    data.EndOcclusionObjectFrame(&renderer, true);
    data.AddOcclusionObject(&renderer, &lSource, 2, nullptr, 0, -1, nullptr, true);  // takes the 4
    ASSERT_EQ(data.GetOcclusionObjectMap(true).size(), 1u);
    ASSERT_EQ(data.GetOcclusionObjectMap(false).size(), 1u);
    data.ReleaseOcclusionObjectQueries(&renderer, true);
    EXPECT_TRUE(data.GetOcclusionObjectMap(true).empty());
    EXPECT_EQ(data.GetFreeOcclusionObjectCount(), 1u);
    EXPECT_EQ(renderer.FreeCount(), 1u);
    EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lSource, 1, true), -1);
    EXPECT_EQ(data.GetOcclusionObjectSamples(&renderer, &lSource, 2, false), 4);  // index not advanced
    EXPECT_EQ(renderer.FreeCount(), 2u);

    // One object in each map, then a reset.
    data.AddOcclusionObject(&renderer, &lSource, 3, nullptr, 0, -1, nullptr, true);
    data.EndOcclusionObjectFrame(&renderer, true);
    data.AddOcclusionObject(&renderer, &lSource, 4, nullptr, 0, -1, nullptr, true);
    ASSERT_EQ(data.GetOcclusionObjectMap(true).size(), 2u);  // ids 2 (read) and 3
    ASSERT_EQ(data.GetOcclusionObjectMap(false).size(), 1u);
    ASSERT_EQ(renderer.FreeCount(), 0u);
    data.Reset(&renderer);
    EXPECT_TRUE(data.GetOcclusionObjectMap(true).empty());
    EXPECT_TRUE(data.GetOcclusionObjectMap(false).empty());
    EXPECT_EQ(data.GetFreeOcclusionObjectCount(), 3u);
    EXPECT_EQ(renderer.FreeCount(), 2u);
    EXPECT_EQ(renderer.ToReleaseCount(), 0u);

    // Left holding two pending node queries and an unread object in each map.
    data.AddPendingQuery(nullptr, new cCountedQuery(&lDeleted, true), new cCountedQuery(&lDeleted, false),
                         cMatrixf_Identity, 0);
    renderer.ReleaseOcclusionQuery(new cCountedQuery(&lDeleted, true));
    data.AddOcclusionObject(&renderer, &lSource, 5, nullptr, 0, -1, nullptr, true);
    data.EndOcclusionObjectFrame(&renderer, true);
    renderer.ReleaseOcclusionQuery(new cCountedQuery(&lDeleted, false));
    data.AddOcclusionObject(&renderer, &lSource, 6, nullptr, 0, -1, nullptr, true);
    ASSERT_EQ(lDeleted, 0);
  }
  EXPECT_EQ(lDeleted, 4);
  EXPECT_EQ(renderer.FreeCount(), 2u);
  EXPECT_EQ(renderer.ToReleaseCount(), 0u);
}

}  // namespace
}  // namespace vyke
