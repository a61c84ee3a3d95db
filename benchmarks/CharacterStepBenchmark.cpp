// 240 steps of 1/60 s of 32 characters walking over a floor and up a step of 0.3, through the
// engine's physics world (the character updates as jobs of a job manager with 0 or 3 workers),
// beside a bare Bullet collision world making the queries of such a walk on one thread: per
// character and step the shape tests of the walk and the vertical move (on flat ground the
// horizontal velocity is 0, so its test is skipped) and, every third step (the climb test
// interval), a ray down from its centre. Both worlds are built outside the measured span; afterwards every engine character
// must stand on the step and every bare query of the floor must have found it, or the case fails.

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "benchmarks/BenchmarkTiming.h"
#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/system/JobManager.h"

using namespace vyke;

namespace {

constexpr int kCharacters = 32;
constexpr int kSteps = 240;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kSpeed = 4;

cVector3f StartFeet(int alIdx) { return cVector3f(-62 + 4.0f * static_cast<float>(alIdx), 0.001f, 0); }

struct cEngineLevel {
  std::unique_ptr<cJobManager> mpJobs;
  std::unique_ptr<iPhysicsWorld> mpWorld;
  std::vector<iCharacterBody*> mvCharacters;

  cEngineLevel(cLowLevelPhysicsNewton& aLowLevel, int alWorkers) : mpWorld(aLowLevel.CreateWorld(false)) {
    if (alWorkers > 0) {
      mpJobs = std::make_unique<cJobManager>(static_cast<uint64_t>(alWorkers), 1024);
      mpWorld->SetWorld(nullptr, mpJobs.get());
    }
    iPhysicsBody* pFloor = mpWorld->CreateBody("floor", mpWorld->CreateBoxShape(cVector3f(140, 1, 60), nullptr), 0);
    pFloor->SetPosition(cVector3f(0, -0.5f, 0));
    iPhysicsBody* pStep = mpWorld->CreateBody("step", mpWorld->CreateBoxShape(cVector3f(140, 0.3f, 30), nullptr), 0);
    pStep->SetPosition(cVector3f(0, 0.15f, -18));
    for (int i = 0; i < kCharacters; ++i) {
      mvCharacters.push_back(mpWorld->CreateCharacterBody("walker", cVector3f(1, 2, 1)));
      mvCharacters.back()->SetFeetPosition(StartFeet(i));
      mvCharacters.back()->SetMaxPositiveMoveSpeed(eCharDir_Forward, kSpeed);
    }
  }
  void Run() {
    for (int s = 0; s < kSteps; ++s) {
      for (iCharacterBody* pCharacter : mvCharacters) pCharacter->Move(eCharDir_Forward, 1);
      mpWorld->PostUpdate(kStep);
    }
  }
  bool AllOnTheStep() const {
    for (iCharacterBody* pCharacter : mvCharacters)
      if (std::fabs(pCharacter->GetFeetPosition().y - 0.3f) > 0.03f || pCharacter->GetPosition().z > -4) return false;
    return true;
  }
};

struct cHitCount : btCollisionWorld::ContactResultCallback {
  int mlHits = 0;
  btScalar addSingleResult(btManifoldPoint& aPoint, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (aPoint.getDistance() <= 0) ++mlHits;
    return 0;
  }
};

struct cBareLevel {
  btDefaultCollisionConfiguration mConfig;
  btCollisionDispatcher mDispatcher{&mConfig};
  btDbvtBroadphase mBroadphase;
  btCollisionWorld mWorld{&mDispatcher, &mBroadphase, &mConfig};
  btBoxShape mFloorShape{btVector3(70, 0.5f, 30)};
  btBoxShape mStepShape{btVector3(70, 0.15f, 15)};
  btCylinderShape mCharacterShape{btVector3(0.5f, 1, 0.5f)};
  btCollisionObject mFloor, mStep, mProbe;
  int mlMissedFloor = 0;

  cBareLevel() {
    mFloor.setCollisionShape(&mFloorShape);
    mFloor.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(0, -0.5f, 0)));
    mStep.setCollisionShape(&mStepShape);
    mStep.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(0, 0.15f, -18)));
    mWorld.addCollisionObject(&mFloor);
    mWorld.addCollisionObject(&mStep);
    mProbe.setCollisionShape(&mCharacterShape);
  }
  ~cBareLevel() {
    mWorld.removeCollisionObject(&mStep);
    mWorld.removeCollisionObject(&mFloor);
  }
  int Test(const btVector3& avCentre) {
    mProbe.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), avCentre));
    cHitCount hits;
    mWorld.contactTest(&mProbe, hits);
    return hits.mlHits;
  }
  // Walking on the floor at the characters' speed, short of the step.
  void Run() {
    const btVector3 vDown(0, -9.8f * kStep * kStep, 0);
    for (int s = 0; s < kSteps; ++s) {
      const float fZ = -kSpeed * kStep * static_cast<float>(s % 60);
      for (int c = 0; c < kCharacters; ++c) {
        const cVector3f vFeet = StartFeet(c);
        const btVector3 vCentre(vFeet.x, 1, fZ);
        const btVector3 vWalk(0, 0, -kSpeed * kStep);
        Test(vCentre + vWalk);
        if (Test(vCentre + vWalk + vDown) == 0) ++mlMissedFloor;
        if (s % 3 != 0) continue;
        btCollisionWorld::ClosestRayResultCallback ray(vCentre, vCentre + btVector3(0, -1.5f, 0));
        mWorld.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
        if (!ray.hasHit()) ++mlMissedFloor;
      }
    }
  }
};

void BM_Characters(benchmark::State& aState) {
  const int lWorkers = static_cast<int>(aState.range(0));
  cLowLevelPhysicsNewton lowLevel;
  bench::cBeside times;
  for (auto _ : aState) {
    aState.PauseTiming();
    auto pEngine = std::make_unique<cEngineLevel>(lowLevel, lWorkers);
    auto pBare = std::make_unique<cBareLevel>();
    aState.ResumeTiming();
    times.Step([&] { pEngine->Run(); });
    aState.PauseTiming();
    times.Reference([&] { pBare->Run(); });
    if (!pEngine->AllOnTheStep() || pBare->mlMissedFloor > 0) {
      aState.SkipWithError(pBare->mlMissedFloor > 0 ? "the bare world's queries missed the floor"
                                                    : "the engine's characters did not walk up the step");
      break;
    }
    pEngine.reset();
    pBare.reset();
    aState.ResumeTiming();
  }
  aState.counters["bare_ms"] = benchmark::Counter(times.mReference.mfWall * 1e3 / aState.iterations());
  aState.counters["engine_ms"] = benchmark::Counter(times.mStep.mfWall * 1e3 / aState.iterations());
  aState.counters["x_bare"] = times.Ratio();
}

}  // namespace

BENCHMARK(BM_Characters)->ArgName("workers")->Arg(0)->Arg(3)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
