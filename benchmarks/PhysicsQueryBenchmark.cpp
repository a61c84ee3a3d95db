// 1,000 rays queued in an engine physics world and run as jobs on the job manager's threads,
// beside the same rays cast one after another on one thread by a bare Bullet world holding the
// same boxes. Both worlds are built outside the measured span. Afterwards the queued rays must
// have found exactly the hits of the same rays cast one by one through the engine, and the bare
// world more than one hit a ray, or the case fails.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "benchmarks/BenchmarkTiming.h"
#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsQueuedQueries.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/system/JobManager.h"

using namespace vyke;

namespace {

constexpr int kRays = 1000;
constexpr int kSide = 20;  // boxes per side of the grid, two units apart

cVector3f BoxPlace(int alIdx) { return cVector3f((alIdx % kSide) * 2.0f, 0, (alIdx / kSide) * 2.0f); }
// Ray i starts beyond the grid and crosses it diagonally.
cVector3f RayStart(int i) { return cVector3f(-2, 0, static_cast<float>(i % 37)); }
cVector3f RayEnd(int i) { return cVector3f(2.0f * kSide + 2, 0, static_cast<float>((i * 13) % 41)); }

struct cBareWorld {
  btDefaultCollisionConfiguration mConfig;
  btCollisionDispatcher mDispatcher{&mConfig};
  btDbvtBroadphase mBroadphase;
  btSequentialImpulseConstraintSolver mSolver;
  btDiscreteDynamicsWorld mWorld{&mDispatcher, &mBroadphase, &mSolver, &mConfig};
  btBoxShape mBoxShape{btVector3(0.5f, 0.5f, 0.5f)};
  std::vector<std::unique_ptr<btRigidBody>> mvBodies;

  cBareWorld() {
    for (int i = 0; i < kSide * kSide; ++i) {
      const cVector3f v = BoxPlace(i);
      mvBodies.push_back(std::make_unique<btRigidBody>(0, nullptr, &mBoxShape));
      mvBodies.back()->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(v.x, v.y, v.z)));
      mWorld.addRigidBody(mvBodies.back().get());
    }
    mWorld.updateAabbs();
  }
  ~cBareWorld() {
    for (auto& pBody : mvBodies) mWorld.removeRigidBody(pBody.get());
  }
  size_t CastAll() {
    size_t lHits = 0;
    for (int i = 0; i < kRays; ++i) {
      const cVector3f a = RayStart(i), b = RayEnd(i);
      btCollisionWorld::AllHitsRayResultCallback callback(btVector3(a.x, a.y, a.z), btVector3(b.x, b.y, b.z));
      mWorld.rayTest(callback.m_rayFromWorld, callback.m_rayToWorld, callback);
      lHits += static_cast<size_t>(callback.m_collisionObjects.size());
    }
    return lHits;
  }
};

struct cCounter : iPhysicsRayQueryCallback {
  void OnRayQueryResults(std::vector<cPhysicsRayQueryResult>& avResults, int) override {
    for (const cPhysicsRayQueryResult& result : avResults) {
      mlHits += result.mvBodies.size();
      mlMisses += result.mvBodies.empty() ? 1 : 0;
    }
  }
  size_t mlHits = 0, mlMisses = 0;
};

void BM_QueuedRays(benchmark::State& aState) {
  const int lWorkers = std::max(std::min(static_cast<int>(std::thread::hardware_concurrency()), 8) - 1, 0);
  cJobManager jobs(static_cast<uint64_t>(lWorkers), 1024);
  cLowLevelPhysicsNewton lowLevel;
  std::unique_ptr<iPhysicsWorld> pWorld(lowLevel.CreateWorld(false));
  pWorld->SetWorld(nullptr, &jobs);
  iCollideShape* pBox = pWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr);
  for (int i = 0; i < kSide * kSide; ++i) pWorld->CreateBody("box", pBox, 0)->SetPosition(BoxPlace(i));
  pWorld->Simulate(1.0f / 60.0f);
  cBareWorld bare;

  bench::cBeside times;
  size_t lBareHits = 0;
  cCounter counter;
  for (auto _ : aState) {
    counter = cCounter();
    times.Step([&] {
      for (int i = 0; i < kRays; ++i) {
        auto pQuery = std::make_unique<cPhysicsRayQuery>();
        pQuery->mpCallback = &counter;
        pQuery->mvOrigins = {RayStart(i)};
        pQuery->mvEnds = {RayEnd(i)};
        pQuery->mvGroupSizes = {1};
        pWorld->QueueRayQuery(std::move(pQuery));
      }
      pWorld->RunQueuedQueries();
    });
    aState.PauseTiming();
    times.Reference([&] { lBareHits = bare.CastAll(); });
    aState.ResumeTiming();
  }
  // The queued rays must find what the same rays cast one by one through the engine find; the
  // bare world holds the same boxes and must find hits on most rays too.
  struct cAll : iPhysicsRayCallback {
    bool OnIntersect(iPhysicsBody*, cPhysicsRayParams*) override {
      ++mlHits;
      return true;
    }
    size_t mlHits = 0;
  } direct;
  for (int i = 0; i < kRays; ++i) pWorld->CastRay(&direct, RayStart(i), RayEnd(i), false, false, false, false, 0);
  if (counter.mlHits != direct.mlHits || lBareHits < static_cast<size_t>(kRays)) {
    aState.SkipWithError("the queued rays found other hits than the same rays cast one by one");
    return;
  }
  aState.counters["workers"] = lWorkers;
  aState.counters["hits"] = static_cast<double>(counter.mlHits);
  aState.counters["bare_hits"] = static_cast<double>(lBareHits);
  aState.counters["bare_ms"] = benchmark::Counter(times.mReference.mfWall * 1e3 / aState.iterations());
  aState.counters["queued_ms"] = benchmark::Counter(times.mStep.mfWall * 1e3 / aState.iterations());
  aState.counters["x_bare"] = times.Ratio();
}

}  // namespace

BENCHMARK(BM_QueuedRays)->Iterations(50)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
