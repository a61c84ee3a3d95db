// Queued physics queries on a scripted world of boxes: the stop modes of ray batches, the split of
// records over the jobs, delivery in queue order on the calling thread, and what waits for the
// next run. The jobs run on a real job manager.

#include "engine/physics/PhysicsQueuedQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/system/JobManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestPhysics.h"

namespace vyke {
namespace {

// Axis-aligned boxes that rays and box queries meet; every cast is counted.
class cBoxWorld : public iPhysicsWorld {
 public:
  struct cBox {
    iPhysicsBody* mpBody;
    cVector3f mvMin, mvMax;
  };
  void SetWorldSize(const cVector3f&, const cVector3f&) override {}
  void GetBodiesInAABB(const cVector3f& avMin, const cVector3f& avMax, std::vector<iPhysicsBody*>& avBodies) override {
    for (const cBox& box : mvBoxes)
      if (box.mvMin.x <= avMax.x && box.mvMax.x >= avMin.x && box.mvMin.y <= avMax.y && box.mvMax.y >= avMin.y &&
          box.mvMin.z <= avMax.z && box.mvMax.z >= avMin.z)
        avBodies.push_back(box.mpBody);
  }
  void CastRay(iPhysicsRayCallback* apCallback, const cVector3f& avOrigin, const cVector3f& avEnd, bool abCalcDist,
               bool abCalcNormal, bool abCalcPoint, bool abUsePrefilter, int alThreadIndex) override {
    ++mlCasts;
    {
      std::lock_guard<std::mutex> lock(mFlagsMutex);
      mvCastFlags.push_back(std::string(abCalcDist ? "d" : "-") + (abCalcNormal ? "n" : "-") + (abCalcPoint ? "p" : "-") +
                            (abUsePrefilter ? "f" : "-"));
    }
    if (alThreadIndex != 0) mbCastOnWorker = true;
    {
      std::lock_guard<std::mutex> lock(mFlagsMutex);
      mmapRayThreads[std::this_thread::get_id()].insert(alThreadIndex);
    }
    for (const cBox& box : mvBoxes) {
      float fNear = 0, fFar = 1;
      for (int a = 0; a < 3 && fNear <= fFar; ++a) {
        const float d = avEnd[a] - avOrigin[a];
        if (d == 0) {
          if (avOrigin[a] < box.mvMin[a] || avOrigin[a] > box.mvMax[a]) fNear = 2;
          continue;
        }
        float t0 = (box.mvMin[a] - avOrigin[a]) / d, t1 = (box.mvMax[a] - avOrigin[a]) / d;
        if (t0 > t1) std::swap(t0, t1);
        fNear = std::max(fNear, t0);
        fFar = std::min(fFar, t1);
      }
      if (fNear > fFar) continue;
      if (abUsePrefilter && !apCallback->BeforeIntersect(box.mpBody)) continue;
      cPhysicsRayParams params;
      params.mfT = fNear;
      if (!apCallback->OnIntersect(box.mpBody, &params)) return;
    }
  }
  // Every shape touches every body it is tested against: one point pushing up by 0.5.
  bool CheckShapeCollision(iCollideShape*, const cMatrixf&, iCollideShape*, const cMatrixf&, cCollideData& aData, int,
                           bool, int alThreadIndex) override {
    {
      std::lock_guard<std::mutex> lock(mFlagsMutex);
      mmapShapeThreads[std::this_thread::get_id()].insert(alThreadIndex);
    }
    aData.mvContactPoints.resize(1);
    aData.mvContactPoints[0].mvNormal = cVector3f(0, 1, 0);
    aData.mvContactPoints[0].mfDepth = 0.5f;
    aData.mlNumOfPoints = 1;
    return true;
  }
  void DestroyEverything() { DestroyAll(); }
  std::vector<cBox> mvBoxes;
  std::atomic<int> mlCasts{0};
  std::atomic<bool> mbCastOnWorker{false};
  std::mutex mFlagsMutex;
  std::vector<std::string> mvCastFlags;
  // The thread indices each thread ran ray casts and shape tests with.
  std::map<std::thread::id, std::set<int>> mmapRayThreads, mmapShapeThreads;
};

class cRayReceiver : public iPhysicsRayQueryCallback {
 public:
  bool BeforeIntersect(iPhysicsBody* apBody, int alUserValue) override {
    (void)alUserValue;
    return apBody != mpSkip;
  }
  void OnRayQueryResults(std::vector<cPhysicsRayQueryResult>& avResults, int alUserValue) override {
    mvResults = avResults;
    mvUserValues.push_back(alUserValue);
    mvThreads.push_back(std::this_thread::get_id());
  }
  iPhysicsBody* mpSkip = nullptr;
  std::vector<cPhysicsRayQueryResult> mvResults;
  std::vector<int> mvUserValues;
  std::vector<std::thread::id> mvThreads;
};

class cBoxReceiver : public iPhysicsAABBQueryCallback {
 public:
  void OnAABBQueryResult(std::vector<iPhysicsBody*>& avBodies, int alUserValue) override {
    mvBodies.push_back(avBodies);
    mvUserValues.push_back(alUserValue);
    if (mpWorld && mvUserValues.size() == 1) {
      // Queued while results are handed over: waits for the next run.
      auto pQuery = std::make_unique<cPhysicsAABBQuery>();
      pQuery->mpCallback = this;
      pQuery->mvMin = cVector3f(-100, -100, -100);
      pQuery->mvMax = cVector3f(100, 100, 100);
      pQuery->mlUserValue = 99;
      mpWorld->QueueAABBQuery(std::move(pQuery));
    }
  }
  iPhysicsWorld* mpWorld = nullptr;
  std::vector<std::vector<iPhysicsBody*>> mvBodies;
  std::vector<int> mvUserValues;
};

class PhysicsQueuedQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mWorld.mvBoxes = {{&mNear, cVector3f(4, -1, -1), cVector3f(6, 1, 1)},
                      {&mFar, cVector3f(14, -1, -1), cVector3f(16, 1, 1)}};
  }
  void Link(cJobManager* apJobs) { mWorld.SetWorld(nullptr, apJobs); }
  // A ray along x at height y: y 0 meets both boxes, y 5 none.
  static void AddRay(cPhysicsRayQuery& aQuery, float afY) {
    aQuery.mvOrigins.emplace_back(0, afY, 0);
    aQuery.mvEnds.emplace_back(20, afY, 0);
  }
  std::unique_ptr<cPhysicsAABBQuery> Box(cBoxReceiver* apReceiver, const cVector3f& avMin, const cVector3f& avMax,
                                         int alUser) {
    auto pQuery = std::make_unique<cPhysicsAABBQuery>();
    pQuery->mpCallback = apReceiver;
    pQuery->mvMin = avMin;
    pQuery->mvMax = avMax;
    pQuery->mlUserValue = alUser;
    return pQuery;
  }

  test::cTestPhysicsBody mNear{1, "near"};
  test::cTestPhysicsBody mFar{1, "far"};
  cBoxWorld mWorld;
};

TEST_F(PhysicsQueuedQueriesTest, RayAndGroupStopModesLeaveTheRaysAfterTheStopUncast) {
  struct cCase {
    const char* msName;
    int mlRayStop, mlGroupStop;
    std::vector<std::vector<float>> mvGroups;  // ray heights per group
    int mlCasts;
    std::vector<size_t> mvHits;  // bodies per ray
    std::vector<int> mvGroupOfRay;
  };
  const std::vector<cCase> vCases = {
      {"ray stop 1: a group ends at its first hit", 1, 0, {{0, 0, 5}}, 1, {2, 0, 0}, {0, 0, 0}},
      {"ray stop 2: a group ends at its first miss", 2, 0, {{0, 5, 0}}, 2, {2, 0, 0}, {0, 0, 0}},
      {"group stop 2: a group without a hit ends the batch", 0, 2, {{5, 5}, {0}}, 2, {0, 0, 0}, {0, 0, 1}},
      {"group stop 1: a group with a hit ends the batch", 0, 1, {{5, 0}, {0}}, 2, {0, 2, 0}, {0, 0, 1}},
      {"no stop: every ray is cast", 0, 0, {{0}, {5, 0}}, 3, {2, 0, 2}, {0, 1, 1}},
      // The rays a stopped group left uncast are passed over: the next group starts at its own first ray.
      {"ray stop 1 inside a group: the next group still casts its own rays", 1, 0, {{0, 0}, {5, 0}}, 3,
       {2, 0, 0, 2}, {0, 0, 1, 1}},
      {"stop modes other than 1 and 2 stop nothing", 3, -1, {{0, 5}, {5}}, 3, {2, 0, 0}, {0, 0, 1}},
  };
  cJobManager jobs(2, 1024);
  Link(&jobs);
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    cRayReceiver receiver;
    auto pQuery = std::make_unique<cPhysicsRayQuery>();
    pQuery->mpCallback = &receiver;
    pQuery->mlRayStopMode = c.mlRayStop;
    pQuery->mlGroupStopMode = c.mlGroupStop;
    pQuery->mlUserValue = 7;
    for (const auto& vGroup : c.mvGroups) {
      for (float fY : vGroup) AddRay(*pQuery, fY);
      pQuery->mvGroupSizes.push_back(static_cast<unsigned>(vGroup.size()));
    }
    mWorld.mlCasts = 0;
    ASSERT_TRUE(mWorld.QueueRayQuery(std::move(pQuery)));
    mWorld.RunQueuedQueries();
    EXPECT_EQ(mWorld.mlCasts, c.mlCasts);
    ASSERT_EQ(receiver.mvResults.size(), c.mvHits.size());
    for (size_t i = 0; i < c.mvHits.size(); ++i) {
      EXPECT_EQ(receiver.mvResults[i].mvBodies.size(), c.mvHits[i]) << "ray " << i;
      EXPECT_EQ(receiver.mvResults[i].mvParams.size(), c.mvHits[i]) << "ray " << i;
      EXPECT_EQ(receiver.mvResults[i].mlGroup, c.mvGroupOfRay[i]) << "ray " << i;
    }
    EXPECT_EQ(receiver.mvUserValues, std::vector<int>{7});
    EXPECT_EQ(receiver.mvThreads, std::vector<std::thread::id>{std::this_thread::get_id()});
  }
}

TEST_F(PhysicsQueuedQueriesTest, EveryHitAlongARayIsKeptAndThePrefilterSkipsBodies) {
  cJobManager jobs(1, 1024);
  Link(&jobs);
  cRayReceiver receiver;
  for (iPhysicsBody* pSkip : {static_cast<iPhysicsBody*>(nullptr), static_cast<iPhysicsBody*>(&mNear)}) {
    receiver.mpSkip = pSkip;
    auto pQuery = std::make_unique<cPhysicsRayQuery>();
    pQuery->mpCallback = &receiver;
    pQuery->mbUsePrefilter = true;
    AddRay(*pQuery, 0);
    pQuery->mvGroupSizes = {1};
    mWorld.QueueRayQuery(std::move(pQuery));
    mWorld.RunQueuedQueries();
    ASSERT_EQ(receiver.mvResults.size(), 1u);
    const std::vector<iPhysicsBody*> vExpected =
        pSkip ? std::vector<iPhysicsBody*>{&mFar} : std::vector<iPhysicsBody*>{&mNear, &mFar};
    EXPECT_EQ(receiver.mvResults[0].mvBodies, vExpected);
    EXPECT_FLOAT_EQ(receiver.mvResults[0].mvParams.back().mfT, 0.7f);
  }
}

TEST_F(PhysicsQueuedQueriesTest, RecordsAreSplitByCostRunOnceEachAndDeliveredInQueueOrder) {
  // No workers: four job slots, all run by the waiting thread. Costs 3, 3, 3, 3 and 0 (a point
  // box): the last job takes the two last records, so none is left out.
  cJobManager jobs(0, 1024);
  Link(&jobs);
  ASSERT_EQ(mWorld.GetJobSlotCount(), 4);
  cBoxReceiver receiver;
  const cVector3f vOne(1, 1, 1);
  mWorld.QueueAABBQuery(Box(&receiver, cVector3f(5, 0, 0), cVector3f(5, 0, 0), 0));
  for (int i = 1; i <= 4; ++i) {
    const cVector3f vAt(i % 2 ? 4.5f : 14.5f, 0, 0);
    mWorld.QueueAABBQuery(Box(&receiver, vAt, vAt + vOne, i));
  }
  mWorld.RunQueuedQueries();
  EXPECT_EQ(mWorld.GetQueuedQueries()->GetLastAABBSplit(), (std::vector<int>{1, 1, 1, 2}));
  EXPECT_EQ(receiver.mvUserValues, (std::vector<int>{0, 1, 2, 3, 4}));
  const std::vector<std::vector<iPhysicsBody*>> vExpected = {{&mNear}, {&mNear}, {&mFar}, {&mNear}, {&mFar}};
  EXPECT_EQ(receiver.mvBodies, vExpected);

  // 9, 1 and 1 over a world of eight slots: the big one alone, then one each.
  cJobManager moreJobs(1, 1024);
  cBoxWorld other;
  other.SetWorld(nullptr, &moreJobs);
  ASSERT_EQ(other.GetJobSlotCount(), 8);
  cBoxReceiver otherReceiver;
  other.QueueAABBQuery(Box(&otherReceiver, cVector3f(0, 0, 0), cVector3f(1, 0, 0), 0));
  other.QueueAABBQuery(Box(&otherReceiver, cVector3f(0, 0, 0), cVector3f(3, 0, 0), 1));
  other.QueueAABBQuery(Box(&otherReceiver, cVector3f(0, 0, 0), cVector3f(0, 1, 0), 2));
  other.RunQueuedQueries();
  EXPECT_EQ(other.GetQueuedQueries()->GetLastAABBSplit(), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(otherReceiver.mvUserValues, (std::vector<int>{0, 1, 2}));
}

TEST_F(PhysicsQueuedQueriesTest, AQueryQueuedByACallbackRunsInTheNextRunAndClearingCallsNobody) {
  cJobManager jobs(2, 1024);
  Link(&jobs);
  cBoxReceiver receiver;
  receiver.mpWorld = &mWorld;
  mWorld.QueueAABBQuery(Box(&receiver, cVector3f(4, 0, 0), cVector3f(5, 0, 0), 1));
  mWorld.RunQueuedQueries();
  EXPECT_EQ(receiver.mvUserValues, std::vector<int>{1});
  EXPECT_EQ(mWorld.GetQueuedQueries()->GetQueuedAABBNum(), 1u);
  mWorld.RunQueuedQueries();
  EXPECT_EQ(receiver.mvUserValues, (std::vector<int>{1, 99}));
  EXPECT_EQ(receiver.mvBodies.back(), (std::vector<iPhysicsBody*>{&mNear, &mFar}));

  // Cleared records are freed without their callbacks; a run then has nothing to do.
  receiver.mpWorld = nullptr;
  mWorld.QueueAABBQuery(Box(&receiver, cVector3f(4, 0, 0), cVector3f(5, 0, 0), 2));
  mWorld.ClearQueuedQueries();
  mWorld.RunQueuedQueries();
  EXPECT_EQ(receiver.mvUserValues, (std::vector<int>{1, 99}));
  // A map reloaded into the world clears its record lists: the queued queries go with them.
  mWorld.QueueAABBQuery(Box(&receiver, cVector3f(4, 0, 0), cVector3f(5, 0, 0), 3));
  mWorld.ClearRecordLists();
  mWorld.RunQueuedQueries();
  EXPECT_EQ(receiver.mvUserValues, (std::vector<int>{1, 99}));
}

TEST_F(PhysicsQueuedQueriesTest, BadRecordsAreRefusedAndAWorldWithoutJobManagerRunsNothing) {
  test::cLogCapture log;
  cRayReceiver rays;
  auto pUneven = std::make_unique<cPhysicsRayQuery>();
  pUneven->mpCallback = &rays;
  AddRay(*pUneven, 0);
  pUneven->mvEnds.emplace_back(1, 1, 1);
  pUneven->mvGroupSizes = {1};
  EXPECT_FALSE(mWorld.QueueRayQuery(std::move(pUneven)));
  auto pBadGroups = std::make_unique<cPhysicsRayQuery>();
  pBadGroups->mpCallback = &rays;
  AddRay(*pBadGroups, 0);
  pBadGroups->mvGroupSizes = {3};
  EXPECT_FALSE(mWorld.QueueRayQuery(std::move(pBadGroups)));
  EXPECT_FALSE(mWorld.QueueRayQuery(std::make_unique<cPhysicsRayQuery>()));
  EXPECT_FALSE(mWorld.QueueAABBQuery(std::make_unique<cPhysicsAABBQuery>()));
  EXPECT_FALSE(mWorld.QueueWorldCollisionQuery(std::make_unique<cPhysicsWorldCollisionQuery>()));
  EXPECT_FALSE(mWorld.QueueAABBQuery(nullptr));
  EXPECT_EQ(log.CountContaining("ERROR: Queued ray batch with 1 origins, 2 ends and 1 rays in groups was refused"), 1);
  EXPECT_EQ(log.CountContaining("ERROR: Queued ray batch with 1 origins, 1 ends and 3 rays in groups was refused"), 1);
  EXPECT_EQ(log.CountContaining("ERROR: Queued box query without a callback was refused"), 2);

  // No job manager: the records wait.
  cBoxReceiver boxes;
  EXPECT_TRUE(mWorld.QueueAABBQuery(Box(&boxes, cVector3f(0, 0, 0), cVector3f(1, 1, 1), 0)));
  mWorld.RunQueuedQueries();
  EXPECT_TRUE(boxes.mvUserValues.empty());
  EXPECT_EQ(mWorld.GetQueuedQueries()->GetQueuedAABBNum(), 1u);
}

// Receives every kind of result and notes the order of the hand-overs.
class cOrderReceiver : public iPhysicsAABBQueryCallback,
                       public iPhysicsRayQueryCallback,
                       public iPhysicsWorldCollisionQueryCallback {
 public:
  void OnAABBQueryResult(std::vector<iPhysicsBody*>&, int alUserValue) override {
    mvOrder.push_back("box " + std::to_string(alUserValue));
  }
  bool BeforeIntersect(iPhysicsBody*, int) override { return true; }
  void OnRayQueryResults(std::vector<cPhysicsRayQueryResult>&, int alUserValue) override {
    mvOrder.push_back("ray " + std::to_string(alUserValue));
  }
  void OnWorldCollisionResult(const cVector3f&, std::vector<iPhysicsBody*>&, std::vector<cCollideData*>&,
                              int alUserValue) override {
    mvOrder.push_back("shape " + std::to_string(alUserValue));
  }
  std::vector<std::string> mvOrder;
};

// Each kind's records are sorted by cost, largest first, before they are split: costs 1, 9, 1, 1, 1
// over four slots give the big one a job of its own (in queue order the first job would take the
// first three). Boxes are handed over first, then rays, then shape tests, each in queue order.
TEST_F(PhysicsQueuedQueriesTest, EachKindIsSplitLargestFirstAndHandedOverBoxesRaysThenShapes) {
  cJobManager jobs(0, 1024);
  Link(&jobs);
  ASSERT_EQ(mWorld.GetJobSlotCount(), 4);
  cOrderReceiver receiver;
  const float vSizes[] = {1, 3, 1, 1, 1};
  test::cTestSphereShape sphere(1);
  for (int i = 0; i < 5; ++i) {
    auto pShape = std::make_unique<cPhysicsWorldCollisionQuery>();
    pShape->mpCallback = &receiver;
    pShape->mpShape = &sphere;
    pShape->mlUserValue = i;
    ASSERT_TRUE(mWorld.QueueWorldCollisionQuery(std::move(pShape)));
    auto pRay = std::make_unique<cPhysicsRayQuery>();
    pRay->mpCallback = &receiver;
    pRay->mvOrigins.emplace_back(0, 5, 0);
    pRay->mvEnds.emplace_back(vSizes[i], 5, 0);
    pRay->mvGroupSizes = {1};
    pRay->mlUserValue = i;
    ASSERT_TRUE(mWorld.QueueRayQuery(std::move(pRay)));
    auto pBox = std::make_unique<cPhysicsAABBQuery>();
    pBox->mpCallback = &receiver;
    pBox->mvMax = cVector3f(vSizes[i], 0, 0);
    pBox->mlUserValue = i;
    ASSERT_TRUE(mWorld.QueueAABBQuery(std::move(pBox)));
  }
  mWorld.RunQueuedQueries();
  EXPECT_EQ(mWorld.GetQueuedQueries()->GetLastAABBSplit(), (std::vector<int>{1, 1, 1, 2}));
  EXPECT_EQ(mWorld.GetQueuedQueries()->GetLastRaySplit(), (std::vector<int>{1, 1, 1, 2}));
  const std::vector<std::string> vExpected = {"box 0",   "box 1",   "box 2",   "box 3",   "box 4",
                                              "ray 0",   "ray 1",   "ray 2",   "ray 3",   "ray 4",
                                              "shape 0", "shape 1", "shape 2", "shape 3", "shape 4"};
  EXPECT_EQ(receiver.mvOrder, vExpected);
  EXPECT_EQ(mWorld.GetQueuedQueries()->GetQueuedWorldCollisionNum(), 0u);

  // The world's variable update runs the queues as well.
  auto pLater = std::make_unique<cPhysicsAABBQuery>();
  pLater->mpCallback = &receiver;
  pLater->mlUserValue = 5;
  ASSERT_TRUE(mWorld.QueueAABBQuery(std::move(pLater)));
  mWorld.VariableUpdate(1.0f / 60);
  EXPECT_EQ(receiver.mvOrder.back(), "box 5");
  receiver.mvOrder.pop_back();
  EXPECT_EQ(mWorld.GetQueuedQueries()->GetLastAABBSplit(), std::vector<int>{1});
  // A second queue of the same five boxes splits as the first did.
  for (int i = 0; i < 5; ++i) {
    auto pBox = std::make_unique<cPhysicsAABBQuery>();
    pBox->mpCallback = &receiver;
    pBox->mvMax = cVector3f(vSizes[i], 0, 0);
    pBox->mlUserValue = i;
    ASSERT_TRUE(mWorld.QueueAABBQuery(std::move(pBox)));
  }
  mWorld.RunQueuedQueries();
  receiver.mvOrder.resize(vExpected.size());

  // With every queue empty a run stops before any split: the last one's counts stay.
  mWorld.RunQueuedQueries();
  EXPECT_EQ(mWorld.GetQueuedQueries()->GetLastAABBSplit(), (std::vector<int>{1, 1, 1, 2}));
  EXPECT_EQ(receiver.mvOrder.size(), vExpected.size());
}


// A shape test costs the x extent of its shape's size (y and z are not counted): seven shapes of
// widths 1, 1, 1, 1, 1, 1, 3 over four slots split 1, 2, 2, 2 once sorted largest first; costs
// taken from y or z, or left at zero, would split them otherwise.
TEST_F(PhysicsQueuedQueriesTest, AShapeTestCostsTheWidthOfItsShape) {
  cJobManager jobs(0, 1024);
  Link(&jobs);
  ASSERT_EQ(mWorld.GetJobSlotCount(), 4);
  cOrderReceiver receiver;
  iCollideShape narrow(eCollideShapeType_Box, cVector3f(1, 50, 7), nullptr, nullptr);
  iCollideShape wide(eCollideShapeType_Box, cVector3f(3, 1, 1), nullptr, nullptr);
  for (int i = 0; i < 7; ++i) {
    auto pShape = std::make_unique<cPhysicsWorldCollisionQuery>();
    pShape->mpCallback = &receiver;
    pShape->mpShape = i == 6 ? &wide : &narrow;
    pShape->mlUserValue = i;
    ASSERT_TRUE(mWorld.QueueWorldCollisionQuery(std::move(pShape)));
  }
  mWorld.RunQueuedQueries();
  EXPECT_EQ(mWorld.GetQueuedQueries()->GetLastWorldCollisionSplit(), (std::vector<int>{1, 2, 2, 2}));
  EXPECT_EQ(receiver.mvOrder, (std::vector<std::string>{"shape 0", "shape 1", "shape 2", "shape 3", "shape 4",
                                                        "shape 5", "shape 6"}));
}

// Boxes and rays cost their squared length (a ray batch the sum over its rays): lengths 1, 2, 2,
// 2, 2, 2 cost 1, 4, 4, 4, 4, 4 and split 2, 2, 2 over four slots; the plain lengths would split
// 2, 2, 1, 1.
TEST_F(PhysicsQueuedQueriesTest, BoxesAndRaysCostTheirSquaredLength) {
  cJobManager jobs(0, 1024);
  Link(&jobs);
  ASSERT_EQ(mWorld.GetJobSlotCount(), 4);
  cOrderReceiver receiver;
  const float vLengths[] = {1, 2, 2, 2, 2, 2};
  for (int i = 0; i < 6; ++i) {
    auto pBox = std::make_unique<cPhysicsAABBQuery>();
    pBox->mpCallback = &receiver;
    pBox->mvMin = cVector3f(3, 0, 0);
    pBox->mvMax = cVector3f(3 + vLengths[i], 0, 0);
    pBox->mlUserValue = i;
    ASSERT_TRUE(mWorld.QueueAABBQuery(std::move(pBox)));
    auto pRay = std::make_unique<cPhysicsRayQuery>();
    pRay->mpCallback = &receiver;
    pRay->mvOrigins.emplace_back(0, 5, 1);
    pRay->mvEnds.emplace_back(0, 5 + vLengths[i], 1);
    pRay->mvGroupSizes = {1};
    pRay->mlUserValue = i;
    ASSERT_TRUE(mWorld.QueueRayQuery(std::move(pRay)));
  }
  mWorld.RunQueuedQueries();
  EXPECT_EQ(mWorld.GetQueuedQueries()->GetLastAABBSplit(), (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(mWorld.GetQueuedQueries()->GetLastRaySplit(), (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(receiver.mvOrder.size(), 12u);

  // Batches costing 1, 1, 4, 4, 4 and 2 (two rays of length 1) split 1, 1, 1, 3; costed by their
  // summed length, or its square (4), they would split 1, 2, 1, 2.
  const std::vector<std::vector<float>> vBatches = {{1}, {1}, {2}, {2}, {2}, {1, 1}};
  for (size_t b = 0; b < vBatches.size(); ++b) {
    auto pRay = std::make_unique<cPhysicsRayQuery>();
    pRay->mpCallback = &receiver;
    for (float fLength : vBatches[b]) {
      pRay->mvOrigins.emplace_back(0, 5, 1);
      pRay->mvEnds.emplace_back(fLength, 5, 1);
    }
    pRay->mvGroupSizes = {static_cast<unsigned>(vBatches[b].size())};
    pRay->mlUserValue = static_cast<int>(b);
    ASSERT_TRUE(mWorld.QueueRayQuery(std::move(pRay)));
  }
  mWorld.RunQueuedQueries();
  EXPECT_EQ(mWorld.GetQueuedQueries()->GetLastRaySplit(), (std::vector<int>{1, 1, 1, 3}));
}


// A ray batch hands its four switches to every ray it casts, whatever mix they are in.
TEST_F(PhysicsQueuedQueriesTest, EveryRayOfABatchIsCastWithTheBatchsSwitches) {
  cJobManager jobs(0, 1024);
  Link(&jobs);
  cRayReceiver receiver;
  struct cCase {
    bool mbDist, mbNormal, mbPoint, mbPrefilter;
    const char* msFlags;
  };
  const std::vector<cCase> vCases = {
      {true, false, false, false, "d---"},
      {false, true, false, true, "-n-f"},
      {false, false, true, false, "--p-"},
      {true, true, true, true, "dnpf"},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msFlags);
    mWorld.mvCastFlags.clear();
    auto pQuery = std::make_unique<cPhysicsRayQuery>();
    pQuery->mpCallback = &receiver;
    for (int i = 0; i < 3; ++i) AddRay(*pQuery, 5);
    pQuery->mvGroupSizes = {2, 1};
    pQuery->mbCalcDist = c.mbDist;
    pQuery->mbCalcNormal = c.mbNormal;
    pQuery->mbCalcPoint = c.mbPoint;
    pQuery->mbUsePrefilter = c.mbPrefilter;
    ASSERT_TRUE(mWorld.QueueRayQuery(std::move(pQuery)));
    mWorld.RunQueuedQueries();
    EXPECT_EQ(mWorld.mvCastFlags, std::vector<std::string>(3, c.msFlags));
  }
}

// The batch's filter is asked of every body a ray meets, with the batch's user value.
TEST_F(PhysicsQueuedQueriesTest, TheFilterOfARayBatchGetsTheBatchsUserValue) {
  class cFilter : public cRayReceiver {
   public:
    bool BeforeIntersect(iPhysicsBody* apBody, int alUserValue) override {
      std::lock_guard<std::mutex> lock(mMutex);
      mvAsked.emplace_back(apBody, alUserValue);
      return apBody != &mSkipped;
    }
    explicit cFilter(iPhysicsBody& aSkipped) : mSkipped(aSkipped) {}
    iPhysicsBody& mSkipped;
    std::mutex mMutex;
    std::vector<std::pair<iPhysicsBody*, int>> mvAsked;
  } filter(mNear);
  cJobManager jobs(0, 1024);
  Link(&jobs);
  auto pQuery = std::make_unique<cPhysicsRayQuery>();
  pQuery->mpCallback = &filter;
  AddRay(*pQuery, 0);
  pQuery->mvGroupSizes = {1};
  pQuery->mbUsePrefilter = true;
  pQuery->mlUserValue = 42;
  ASSERT_TRUE(mWorld.QueueRayQuery(std::move(pQuery)));
  mWorld.RunQueuedQueries();
  EXPECT_EQ(filter.mvAsked, (std::vector<std::pair<iPhysicsBody*, int>>{{&mNear, 42}, {&mFar, 42}}));
  ASSERT_EQ(filter.mvResults.size(), 1u);
  EXPECT_EQ(filter.mvResults[0].mvBodies, std::vector<iPhysicsBody*>{&mFar});
  EXPECT_EQ(filter.mvUserValues, std::vector<int>{42});
}

// Keeps what a shape test hands over; the collide data only lives until the callback returns.
class cShapeReceiver : public iPhysicsWorldCollisionQueryCallback {
 public:
  void OnWorldCollisionResult(const cVector3f& avPush, std::vector<iPhysicsBody*>& avBodies,
                              std::vector<cCollideData*>& avData, int alUserValue) override {
    mvPush.push_back(avPush);
    mvBodies.push_back(avBodies);
    mvUserValues.push_back(alUserValue);
    std::vector<float> vDepths;
    for (cCollideData* pData : avData)
      if (pData->GetPointNum() == 1) vDepths.push_back(pData->GetPoint(0).mfDepth);
    mvDepths.push_back(vDepths);
    // The copies of one record are alive together; a freed record's may share an address.
    std::vector<cCollideData*> vData = avData;
    std::sort(vData.begin(), vData.end());
    mvSharedData.push_back(std::adjacent_find(vData.begin(), vData.end()) != vData.end());
  }
  std::vector<cVector3f> mvPush;
  std::vector<std::vector<iPhysicsBody*>> mvBodies;
  std::vector<std::vector<float>> mvDepths;
  std::vector<bool> mvSharedData;
  std::vector<int> mvUserValues;
};

// A shape test runs with its record's skip body, skip-static, character switches, least push
// strength and collide flags, and hands over each touched body with its own copy of the collide data.
TEST_F(PhysicsQueuedQueriesTest, AShapeTestRunsWithItsRecordsSettingsAndHandsOverCopiesOfTheCollideData) {
  cJobManager jobs(0, 1024);
  Link(&jobs);
  test::cTestPhysicsBody still{0, "still"}, light{1, "light"}, heavy{1, "heavy"};
  still.SetPushStrength(1);
  light.SetPushStrength(1);
  heavy.SetPushStrength(3);
  still.SetCollideFlags(0x1);
  light.SetCollideFlags(0x1);
  heavy.SetCollideFlags(0x3);
  light.SetCollideCharacter(false);
  mWorld.mvBoxes = {{&still, cVector3f(-1, -1, -1), cVector3f(1, 1, 1)},
                    {&light, cVector3f(-1, -1, -1), cVector3f(1, 1, 1)},
                    {&heavy, cVector3f(-1, -1, -1), cVector3f(1, 1, 1)}};
  test::cTestSphereShape sphere(1);
  struct cCase {
    const char* msName;
    iPhysicsBody* mpSkip;
    bool mbSkipStatic, mbIsCharacter;
    int mlMinPush, mlFlags;
    std::vector<iPhysicsBody*> mvTouched;
  };
  const std::vector<cCase> vCases = {
      {"every body", nullptr, false, false, 0, -1, {&still, &light, &heavy}},
      {"skip body", &light, false, false, 0, -1, {&still, &heavy}},
      {"skip static", nullptr, true, false, 0, -1, {&light, &heavy}},
      {"as a character", nullptr, false, true, 0, -1, {&still, &heavy}},
      {"least push strength", nullptr, false, false, 2, -1, {&heavy}},
      {"collide flags", nullptr, false, false, 0, 0x2, {&heavy}},
  };
  cShapeReceiver receiver;
  for (size_t i = 0; i < vCases.size(); ++i) {
    const cCase& c = vCases[i];
    auto pQuery = std::make_unique<cPhysicsWorldCollisionQuery>();
    pQuery->mpCallback = &receiver;
    pQuery->mpShape = &sphere;
    pQuery->mpSkipBody = c.mpSkip;
    pQuery->mbSkipStatic = c.mbSkipStatic;
    pQuery->mbIsCharacter = c.mbIsCharacter;
    pQuery->mlMinPushStrength = c.mlMinPush;
    pQuery->mlCollideFlags = c.mlFlags;
    pQuery->mlUserValue = static_cast<int>(i);
    ASSERT_TRUE(mWorld.QueueWorldCollisionQuery(std::move(pQuery)));
  }
  mWorld.RunQueuedQueries();
  ASSERT_EQ(receiver.mvBodies.size(), vCases.size());
  for (size_t i = 0; i < vCases.size(); ++i) {
    SCOPED_TRACE(vCases[i].msName);
    EXPECT_EQ(receiver.mvUserValues[i], static_cast<int>(i));
    EXPECT_EQ(receiver.mvBodies[i], vCases[i].mvTouched);
    EXPECT_EQ(receiver.mvDepths[i], std::vector<float>(vCases[i].mvTouched.size(), 0.5f));
    EXPECT_FLOAT_EQ(receiver.mvPush[i].y, 0.5f);
    EXPECT_FALSE(receiver.mvSharedData[i]) << "one copy per touched body";
  }
}

// A shape test's collide-character switch reaches the test: a character's body is touched only when
// it is asked for. Each record lets go of its collide data right after its own callback returns,
// before the next record is delivered.
class cKeepingShapeReceiver : public cShapeReceiver {
 public:
  void OnWorldCollisionResult(const cVector3f& avPush, std::vector<iPhysicsBody*>& avBodies,
                              std::vector<cCollideData*>& avData, int alUserValue) override {
    if (mpKept) mvKeptCounts.push_back(mpKept->GetRefCount());
    if (mpKept == nullptr && !avData.empty()) {
      mpKept = avData.front();
      mpKept->AddRef();
      mvKeptCounts.push_back(mpKept->GetRefCount());
    }
    cShapeReceiver::OnWorldCollisionResult(avPush, avBodies, avData, alUserValue);
  }
  cCollideData* mpKept = nullptr;
  std::vector<int> mvKeptCounts;
};

TEST_F(PhysicsQueuedQueriesTest, AShapeTestTouchesCharactersOnlyWhenAskedAndItsRecordGoesAfterItsCallback) {
  cJobManager jobs(0, 1024);
  Link(&jobs);
  test::cTestPhysicsBody crate{1, "crate"}, character{1, "character"};
  character.SetIsCharacter(true);
  mWorld.mvBoxes = {{&crate, cVector3f(-1, -1, -1), cVector3f(1, 1, 1)},
                    {&character, cVector3f(-1, -1, -1), cVector3f(1, 1, 1)}};
  test::cTestSphereShape sphere(1);
  cKeepingShapeReceiver receiver;
  for (bool bCollideCharacter : {false, true}) {
    auto pQuery = std::make_unique<cPhysicsWorldCollisionQuery>();
    pQuery->mpCallback = &receiver;
    pQuery->mpShape = &sphere;
    pQuery->mbCollideCharacter = bCollideCharacter;
    pQuery->mlUserValue = bCollideCharacter ? 1 : 0;
    ASSERT_TRUE(mWorld.QueueWorldCollisionQuery(std::move(pQuery)));
  }
  mWorld.RunQueuedQueries();
  ASSERT_EQ(receiver.mvUserValues, (std::vector<int>{0, 1}));
  EXPECT_EQ(receiver.mvBodies[0], std::vector<iPhysicsBody*>{&crate});
  EXPECT_EQ(receiver.mvBodies[1], (std::vector<iPhysicsBody*>{&crate, &character}));
  // Held by the first record and the receiver, then by the receiver alone once that record is gone.
  EXPECT_EQ(receiver.mvKeptCounts, (std::vector<int>{2, 1}));
  ASSERT_NE(receiver.mpKept, nullptr);
  receiver.mpKept->Release();
  character.SetIsCharacter(false);
}

// A queued ray cast or shape test runs with the index of the thread that runs its job: 0 on the
// thread that waits for the jobs, each worker its own index from 1 up.
TEST_F(PhysicsQueuedQueriesTest, EachQueuedQueryRunsWithTheIndexOfTheThreadRunningIt) {
  cJobManager jobs(3, 1024);
  Link(&jobs);
  cRayReceiver rays;
  cShapeReceiver shapes;
  test::cTestSphereShape sphere(1);
  test::cTestPhysicsBody centre{1, "centre"};
  mWorld.mvBoxes.push_back({&centre, cVector3f(-1, -1, -1), cVector3f(1, 1, 1)});
  for (int i = 0; i < 48; ++i) {
    auto pRay = std::make_unique<cPhysicsRayQuery>();
    pRay->mpCallback = &rays;
    AddRay(*pRay, 0);
    pRay->mvGroupSizes = {1};
    ASSERT_TRUE(mWorld.QueueRayQuery(std::move(pRay)));
    auto pShape = std::make_unique<cPhysicsWorldCollisionQuery>();
    pShape->mpCallback = &shapes;
    pShape->mpShape = &sphere;
    ASSERT_TRUE(mWorld.QueueWorldCollisionQuery(std::move(pShape)));
  }
  mWorld.RunQueuedQueries();
  ASSERT_EQ(shapes.mvBodies.size(), 48u);
  for (const auto* pThreads : {&mWorld.mmapRayThreads, &mWorld.mmapShapeThreads}) {
    ASSERT_FALSE(pThreads->empty());
    std::set<int> vSeen;
    for (const auto& [thread, indices] : *pThreads) {
      ASSERT_EQ(indices.size(), 1u) << "one thread, one index";
      const int lIndex = *indices.begin();
      if (thread == std::this_thread::get_id()) {
        EXPECT_EQ(lIndex, 0);
      } else {
        EXPECT_GE(lIndex, 1);
        EXPECT_LE(lIndex, 3);
      }
      EXPECT_TRUE(vSeen.insert(lIndex).second) << "no two threads share an index";
    }
  }
}

// Destroying everything the world holds drops every kind of queued record without its callback.
TEST_F(PhysicsQueuedQueriesTest, DestroyingTheWorldsContentsDropsTheQueuedQueriesUncalled) {
  cJobManager jobs(0, 1024);
  Link(&jobs);
  cOrderReceiver receiver;
  test::cTestSphereShape sphere(1);
  auto pShape = std::make_unique<cPhysicsWorldCollisionQuery>();
  pShape->mpCallback = &receiver;
  pShape->mpShape = &sphere;
  ASSERT_TRUE(mWorld.QueueWorldCollisionQuery(std::move(pShape)));
  auto pRay = std::make_unique<cPhysicsRayQuery>();
  pRay->mpCallback = &receiver;
  AddRay(*pRay, 0);
  pRay->mvGroupSizes = {1};
  ASSERT_TRUE(mWorld.QueueRayQuery(std::move(pRay)));
  auto pBox = std::make_unique<cPhysicsAABBQuery>();
  pBox->mpCallback = &receiver;
  pBox->mvMax = cVector3f(5, 0, 0);
  ASSERT_TRUE(mWorld.QueueAABBQuery(std::move(pBox)));

  mWorld.DestroyEverything();
  EXPECT_EQ(mWorld.GetQueuedQueries()->GetQueuedAABBNum(), 0u);
  EXPECT_EQ(mWorld.GetQueuedQueries()->GetQueuedRayNum(), 0u);
  EXPECT_EQ(mWorld.GetQueuedQueries()->GetQueuedWorldCollisionNum(), 0u);
  mWorld.RunQueuedQueries();
  EXPECT_TRUE(receiver.mvOrder.empty());
  EXPECT_EQ(mWorld.mlCasts, 0);
}

// A job manager that was shut down refuses every job with an error, so the errors count the jobs
// a run adds: none while the queues are empty, one per slot that got records, none for the kinds
// that have no records.
TEST_F(PhysicsQueuedQueriesTest, ARunAddsOneJobPerSlotGivenRecordsAndNoneWhenTheQueuesAreEmpty) {
  cJobManager jobs(0, 1024);
  Link(&jobs);
  jobs.Shutdown();
  test::cLogCapture log;
  mWorld.RunQueuedQueries();
  EXPECT_EQ(log.CountContaining("Job added to a job manager that was shut down"), 0);

  // Costs 9, 1 and 1 over the four slots of a manager without workers: a job for each record.
  cBoxReceiver boxes;
  ASSERT_TRUE(mWorld.QueueAABBQuery(Box(&boxes, cVector3f(0, 0, 0), cVector3f(3, 0, 0), 1)));
  ASSERT_TRUE(mWorld.QueueAABBQuery(Box(&boxes, cVector3f(0, 0, 0), cVector3f(1, 0, 0), 2)));
  ASSERT_TRUE(mWorld.QueueAABBQuery(Box(&boxes, cVector3f(0, 0, 0), cVector3f(0, 1, 0), 3)));
  mWorld.RunQueuedQueries();
  EXPECT_EQ(mWorld.GetQueuedQueries()->GetLastAABBSplit(), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(log.CountContaining("Job added to a job manager that was shut down"), 3);
  // The records still leave the world with their callbacks called.
  EXPECT_EQ(boxes.mvUserValues, (std::vector<int>{1, 2, 3}));
  mWorld.RunQueuedQueries();
  EXPECT_EQ(log.CountContaining("Job added to a job manager that was shut down"), 3);
}

}  // namespace
}  // namespace vyke
