// Queued queries of a real Bullet world run on the job manager's worker threads: rays, box
// queries and shape tests give what the same calls give one by one on the calling thread.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/physics/CollideData.h"
#include "engine/physics/CollideShape.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsQueuedQueries.h"
#include "engine/system/JobManager.h"
#include "engine/system/Math.h"

namespace vyke {
namespace {

// Fills a Bullet world with a 10 x 10 grid of bodies, queues 300 ray, 60 box and 60 shape queries,
// runs them in one batch and then repeats each with a direct call. cReceiver gathers the batch's
// answers, filed under the index each query carries as its user value. cHits and cTouched gather
// the answers of the direct ray and shape calls. The same small lambdas place both sets of
// queries, so index i means the same geometry in each, and the bodies must stay put between the
// two passes.
struct cHits : iPhysicsRayCallback {
  bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) override {
    // Body and distance are pushed together, so entry h of both vectors belongs to the same hit.
    mvBodies.push_back(apBody);
    mvT.push_back(apParams->mfT);
    return true;
  }
  std::vector<iPhysicsBody*> mvBodies;
  std::vector<float> mvT;
};

struct cTouched : iPhysicsWorldCollisionCallback {
  void OnCollide(iPhysicsBody* apBody, cCollideData* apData) override {
    mvBodies.push_back(apBody);
    // Keeps the number of contact points rather than the pointer, so nothing depends on how long
    // apData stays valid.
    mvPoints.push_back(apData->GetPointNum());
  }
  std::vector<iPhysicsBody*> mvBodies;
  std::vector<int> mvPoints;
};

// Keeps every result by user value; the filter (on the worker threads) only reads.
struct cReceiver : iPhysicsRayQueryCallback, iPhysicsAABBQueryCallback, iPhysicsWorldCollisionQueryCallback {
  // Must reject the same body as cFiltered does in the direct pass, or the two hit lists would
  // differ. mpSkip is set before the first query is queued and not changed afterwards.
  bool BeforeIntersect(iPhysicsBody* apBody, int) override { return apBody != mpSkip; }
  void OnRayQueryResults(std::vector<cPhysicsRayQueryResult>& avResults, int alUser) override {
    // The user value is used as an index with no bounds check, so the vectors must be resized to
    // the query counts before the batch runs.
    mvRays[static_cast<size_t>(alUser)] = avResults;
  }
  void OnAABBQueryResult(std::vector<iPhysicsBody*>& avBodies, int alUser) override {
    mvBoxes[static_cast<size_t>(alUser)] = avBodies;
  }
  void OnWorldCollisionResult(const cVector3f& avPush, std::vector<iPhysicsBody*>& avBodies,
                              std::vector<cCollideData*>& avData, int alUser) override {
    mvShapeBodies[static_cast<size_t>(alUser)] = avBodies;
    mvPush[static_cast<size_t>(alUser)] = avPush;
    // This appends while the other results overwrite, so a second delivery for one user value
    // would lengthen the list and fail the comparison.
    for (cCollideData* pData : avData) mvShapePoints[static_cast<size_t>(alUser)].push_back(pData->GetPointNum());
  }
  iPhysicsBody* mpSkip = nullptr;
  std::vector<std::vector<cPhysicsRayQueryResult>> mvRays;
  std::vector<std::vector<iPhysicsBody*>> mvBoxes;
  std::vector<std::vector<iPhysicsBody*>> mvShapeBodies;
  std::vector<std::vector<int>> mvShapePoints;
  std::vector<cVector3f> mvPush;
};

TEST(QueuedQueriesBulletTest, QueriesOnWorkerThreadsMatchTheSameQueriesMadeOneByOne) {
  cLowLevelPhysicsNewton lowLevel;
  std::unique_ptr<cPhysicsWorldNewton> pWorld(static_cast<cPhysicsWorldNewton*>(lowLevel.CreateWorld(false)));
  cJobManager jobs(3, 1024);
  pWorld->SetWorld(nullptr, &jobs);
  ASSERT_EQ(pWorld->GetJobSlotCount(), 16);

  // A 10 x 10 grid of static boxes and spheres, one unit apart on the floor.
  std::vector<iPhysicsBody*> vBodies;
  iCollideShape* pBox = pWorld->CreateBoxShape(cVector3f(0.5f, 0.5f, 0.5f), nullptr);
  iCollideShape* pSphere = pWorld->CreateSphereShape(0.3f, nullptr);
  for (int x = 0; x < 10; ++x)
    for (int z = 0; z < 10; ++z) {
      // An odd x + z gives a box and an even one a sphere, so neighbours along a row differ in
      // shape.
      iPhysicsBody* pBody = pWorld->CreateBody("b", (x + z) % 2 ? pBox : pSphere, 0);
      pBody->SetPosition(cVector3f(static_cast<float>(x), 0, static_cast<float>(z)));
      vBodies.push_back(pBody);
    }
  pWorld->Simulate(1.0f / 60.0f);
  iCollideShape* pProbe = pWorld->CreateSphereShape(0.6f, nullptr);

  constexpr int kRays = 300, kBoxes = 60, kShapes = 60;
  cReceiver receiver;
  // Bodies are stored z first within x, so index 11 is x = 1, z = 1: a sphere inside the grid that
  // rays can cross.
  receiver.mpSkip = vBodies[11];
  receiver.mvRays.resize(kRays);
  receiver.mvBoxes.resize(kBoxes);
  receiver.mvShapeBodies.resize(kShapes);
  receiver.mvShapePoints.resize(kShapes);
  receiver.mvPush.resize(kShapes);
  // Rays start left of the grid at x = -1. For i = 7 the ray runs from (-1, 0, 7.1) to (7, 0, 9),
  // since 49 % 10 is 9.
  auto rayStart = [](int i) { return cVector3f(-1, 0, static_cast<float>(i % 10) + 0.1f * static_cast<float>(i % 3)); };
  auto rayEnd = [](int i) { return cVector3f(static_cast<float>(i % 12), 0, static_cast<float>((i * 7) % 10)); };
  // The low corner shares its x and z with a body's centre: i = 5 gives (5, -0.2, 6). Each box
  // therefore meets at least that body.
  auto boxAt = [](int i) { return cVector3f(static_cast<float>(i % 9), -0.2f, static_cast<float>((i * 3) % 9)); };
  // x moves in half steps, so odd values of i % 19 put the probe midway between two bodies: i = 5
  // gives x = 2.5, z = 5.
  auto probeAt = [](int i) { return cMath::MatrixTranslate(cVector3f(0.5f * static_cast<float>(i % 19), 0.3f, static_cast<float>(i % 10))); };

  for (int i = 0; i < kRays; ++i) {
    auto pQuery = std::make_unique<cPhysicsRayQuery>();
    pQuery->mpCallback = &receiver;
    pQuery->mbUsePrefilter = true;
    pQuery->mbCalcDist = pQuery->mbCalcNormal = pQuery->mbCalcPoint = true;
    pQuery->mvOrigins = {rayStart(i)};
    pQuery->mvEnds = {rayEnd(i)};
    // One group holding one ray, which is why exactly one result per query is expected below.
    pQuery->mvGroupSizes = {1};
    pQuery->mlUserValue = i;
    ASSERT_TRUE(pWorld->QueueRayQuery(std::move(pQuery)));
  }
  for (int i = 0; i < kBoxes; ++i) {
    auto pQuery = std::make_unique<cPhysicsAABBQuery>();
    pQuery->mpCallback = &receiver;
    pQuery->mvMin = boxAt(i);
    pQuery->mvMax = boxAt(i) + cVector3f(1.0f + static_cast<float>(i % 4), 0.4f, 1.5f);
    pQuery->mlUserValue = i;
    ASSERT_TRUE(pWorld->QueueAABBQuery(std::move(pQuery)));
  }
  for (int i = 0; i < kShapes; ++i) {
    auto pQuery = std::make_unique<cPhysicsWorldCollisionQuery>();
    pQuery->mpCallback = &receiver;
    pQuery->mpShape = pProbe;
    pQuery->m_mtxTransform = probeAt(i);
    pQuery->mlUserValue = i;
    ASSERT_TRUE(pWorld->QueueWorldCollisionQuery(std::move(pQuery)));
  }
  pWorld->RunQueuedQueries();

  size_t lRayHits = 0, lShapeHits = 0;
  for (int i = 0; i < kRays; ++i) {
    SCOPED_TRACE(i);
    // Adds the prefilter to cHits, so the direct cast skips the same body as the queued one.
    struct cFiltered : cHits {
      bool BeforeIntersect(iPhysicsBody* apBody) override { return apBody != mpSkip; }
      iPhysicsBody* mpSkip = nullptr;
    } direct;
    direct.mpSkip = vBodies[11];
    pWorld->CastRay(&direct, rayStart(i), rayEnd(i), true, true, true, true, 0);
    // Has to hold before element [0] is read, hence an assertion that ends the test.
    ASSERT_EQ(receiver.mvRays[i].size(), 1u);
    // Comparing vectors checks the order of the hits as well as which bodies were hit.
    EXPECT_EQ(receiver.mvRays[i][0].mvBodies, direct.mvBodies);
    // Stops at the shorter list, so a mismatch in length is not followed by a read past the end.
    for (size_t h = 0; h < direct.mvT.size() && h < receiver.mvRays[i][0].mvParams.size(); ++h)
      EXPECT_FLOAT_EQ(receiver.mvRays[i][0].mvParams[h].mfT, direct.mvT[h]);
    lRayHits += direct.mvBodies.size();
  }
  for (int i = 0; i < kBoxes; ++i) {
    std::vector<iPhysicsBody*> vDirect;
    pWorld->GetBodiesInAABB(boxAt(i), boxAt(i) + cVector3f(1.0f + static_cast<float>(i % 4), 0.4f, 1.5f), vDirect);
    EXPECT_EQ(receiver.mvBoxes[i], vDirect) << i;
    EXPECT_FALSE(vDirect.empty()) << i;
  }
  for (int i = 0; i < kShapes; ++i) {
    cTouched direct;
    cVector3f vPush(0, 0, 0);
    pWorld->CheckShapeWorldCollision(&vPush, pProbe, probeAt(i), nullptr, false, false, &direct, true, 0, -1, 0);
    EXPECT_EQ(receiver.mvShapeBodies[i], direct.mvBodies) << i;
    EXPECT_EQ(receiver.mvShapePoints[i], direct.mvPoints) << i;
    EXPECT_FLOAT_EQ(receiver.mvPush[i].x, vPush.x) << i;
    EXPECT_FLOAT_EQ(receiver.mvPush[i].y, vPush.y) << i;
    lShapeHits += direct.mvBodies.size();
  }
  // The queries met something: a comparison of empty results proves nothing.
  EXPECT_GT(lRayHits, static_cast<size_t>(kRays));
  // More touches than probes means that some probes met several bodies at once.
  EXPECT_GT(lShapeHits, static_cast<size_t>(kShapes));
  // The skipped body was never reported.
  for (const auto& vResult : receiver.mvRays)
    for (iPhysicsBody* pBody : vResult[0].mvBodies) EXPECT_NE(pBody, vBodies[11]);
}

}  // namespace
}  // namespace vyke
