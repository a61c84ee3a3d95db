// 600 steps of 1/60 s of a world of boxes dropped on a ground slab, through the engine's physics
// world on its Bullet layer, beside a bare Bullet world stepping the same bodies (same shapes,
// masses, places, gravity, damping, the engine's default friction and elasticity, ten solver
// iterations and one solver step per step), in two phases:
// "awake", the 600 steps from the drop, and "asleep", the next 600 steps, when every box rests
// asleep, the two worlds taking turns every 60 steps. Both worlds are built (and for the second
// phase settled) outside the measured span; after the steps every box of both must rest on the
// ground, or the case fails.
// Each case prints its ratio to the bare world ("x_bare" in wall time, "x_bare_cpu" in the
// thread's processor time, which the verdict uses: on a loaded machine the wall time also holds
// the waits for a processor) beside its aim ("aim_x_bare"): at most 1.2 awake and 1.5 asleep.
// After the cases a line gives the awake growth from 500 to 5,000 boxes of both worlds; the
// engine's may be no steeper than the bare world's. A missed aim makes the program exit with 1.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "benchmarks/BenchmarkTiming.h"
#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

using namespace vyke;

namespace {

constexpr int kSteps = 600, kSlice = kSteps / 10;
constexpr float kStep = 1.0f / 60.0f;
constexpr double kAimAwake = 1.2, kAimAsleep = 1.5;
constexpr int kSmallWorld = 500, kLargeWorld = 5000;

bool gbAimMissed = false;
// The awake phase's processor seconds per iteration of each world, by box count.
struct cAwakeTimes {
  double mfEngine = 0, mfBare = 0;
};
std::map<int, cAwakeTimes> gmapAwake;

int GridSide(int alCount) { return static_cast<int>(std::ceil(std::sqrt(static_cast<float>(alCount)))); }

// Box i's starting place: a square grid 1.5 apart, 1 to 3 above the ground.
cVector3f BoxPlace(int alIdx, int alCount) {
  const int lSide = GridSide(alCount);
  return cVector3f((alIdx % lSide) * 1.5f, 1.0f + (alIdx % 3), (alIdx / lSide) * 1.5f);
}

// The ground slab under the whole grid, 10 wider each way: its centre and half its width.
float GroundCentre(int alCount) { return GridSide(alCount) * 0.75f; }
float GroundHalfWidth(int alCount) { return GridSide(alCount) * 0.75f + 10; }

struct cBareWorld {
  btDefaultCollisionConfiguration mConfig;
  btCollisionDispatcher mDispatcher{&mConfig};
  btDbvtBroadphase mBroadphase;
  btSequentialImpulseConstraintSolver mSolver;
  btDiscreteDynamicsWorld mWorld{&mDispatcher, &mBroadphase, &mSolver, &mConfig};
  btBoxShape mGroundShape;
  btBoxShape mBoxShape{btVector3(0.5f, 0.5f, 0.5f)};
  std::vector<std::unique_ptr<btRigidBody>> mvBodies;

  explicit cBareWorld(int alCount)
      : mGroundShape(btVector3(GroundHalfWidth(alCount), 0.5f, GroundHalfWidth(alCount))) {
    mWorld.setGravity(btVector3(0, -9.81f, 0));
    mWorld.getSolverInfo().m_numIterations = 10;
    const float fCentre = GroundCentre(alCount);
    btTransform ground(btMatrix3x3::getIdentity(), btVector3(fCentre, -0.5f, fCentre));
    mvBodies.push_back(std::make_unique<btRigidBody>(0, nullptr, &mGroundShape));
    mvBodies.back()->setWorldTransform(ground);
    Surface(mvBodies.back().get());
    mWorld.addRigidBody(mvBodies.back().get());
    btVector3 vInertia;
    mBoxShape.calculateLocalInertia(1, vInertia);
    for (int i = 0; i < alCount; ++i) {
      const cVector3f v = BoxPlace(i, alCount);
      mvBodies.push_back(std::make_unique<btRigidBody>(1, nullptr, &mBoxShape, vInertia));
      mvBodies.back()->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(v.x, v.y, v.z)));
      mvBodies.back()->setDamping(0.1f, 0.1f);
      Surface(mvBodies.back().get());
      mWorld.addRigidBody(mvBodies.back().get());
    }
  }
  // The library multiplies the two bodies' values: a pair then gets the engine's default
  // material's elasticity 0.5 and kinetic friction 0.3, as the engine's pairs do.
  static void Surface(btRigidBody* apBody) {
    apBody->setRestitution(std::sqrt(0.5f));
    apBody->setFriction(std::sqrt(0.3f));
  }
  ~cBareWorld() {
    for (auto& pBody : mvBodies) mWorld.removeRigidBody(pBody.get());
  }
  bool AllRest() const {
    for (size_t i = 1; i < mvBodies.size(); ++i)
      if (std::fabs(mvBodies[i]->getWorldTransform().getOrigin().y() - 0.5f) > 0.1f) return false;
    return true;
  }
  int Awake() const {
    int lAwake = 0;
    for (size_t i = 1; i < mvBodies.size(); ++i) lAwake += mvBodies[i]->isActive() ? 1 : 0;
    return lAwake;
  }
  void Run(int alSteps) {
    for (int i = 0; i < alSteps; ++i) mWorld.stepSimulation(kStep, 0);
  }
};

struct cEngineWorld {
  std::unique_ptr<iPhysicsWorld> mpWorld;
  std::vector<iPhysicsBody*> mvBoxes;

  cEngineWorld(cLowLevelPhysicsNewton& aLowLevel, int alCount) : mpWorld(aLowLevel.CreateWorld(false)) {
    // The map loaders' accuracy: the bare world's ten solver iterations.
    mpWorld->SetAccuracyLevel(ePhysicsAccuracy_Medium);
    const float fWidth = 2 * GroundHalfWidth(alCount), fCentre = GroundCentre(alCount);
    iPhysicsBody* pGround =
        mpWorld->CreateBody("ground", mpWorld->CreateBoxShape(cVector3f(fWidth, 1, fWidth), nullptr), 0);
    pGround->SetPosition(cVector3f(fCentre, -0.5f, fCentre));
    iCollideShape* pBox = mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr);
    for (int i = 0; i < alCount; ++i) {
      mvBoxes.push_back(mpWorld->CreateBody("box", pBox, 1));
      mvBoxes.back()->SetPosition(BoxPlace(i, alCount));
    }
  }
  bool AllRest() const {
    for (iPhysicsBody* pBox : mvBoxes)
      if (std::fabs(pBox->GetWorldPosition().y - 0.5f) > 0.1f) return false;
    return true;
  }
  int Awake() const {
    int lAwake = 0;
    for (iPhysicsBody* pBox : mvBoxes) lAwake += pBox->GetEnabled() ? 1 : 0;
    return lAwake;
  }
  void Run(int alSteps) {
    for (int i = 0; i < alSteps; ++i) mpWorld->PostUpdate(kStep);
  }
};

// Argument 1: 0 for the phase from the drop, 1 for the phase when all sleep.
void BM_Step600(benchmark::State& aState) {
  const int lBoxes = static_cast<int>(aState.range(0));
  const bool bAsleep = aState.range(1) != 0;
  aState.SetLabel(bAsleep ? "asleep" : "awake");
  cLowLevelPhysicsNewton lowLevel;
  bench::cBeside times;
  for (auto _ : aState) {
    aState.PauseTiming();
    auto pEngine = std::make_unique<cEngineWorld>(lowLevel, lBoxes);
    auto pBare = std::make_unique<cBareWorld>(lBoxes);
    if (bAsleep) {
      pEngine->Run(kSteps);
      pBare->Run(kSteps);
      if (pEngine->Awake() > 0 || pBare->Awake() > 0) {
        aState.SkipWithError("boxes were still awake after the first 600 steps");
        break;
      }
    }
    // The two worlds take turns every tenth of the phase, so a change of the machine's load
    // during the phase falls on both.
    for (int lDone = 0; lDone < kSteps; lDone += kSlice) {
      aState.ResumeTiming();
      times.Step([&] { pEngine->Run(kSlice); });
      aState.PauseTiming();
      times.Reference([&] { pBare->Run(kSlice); });
    }
    if (!pEngine->AllRest() || !pBare->AllRest()) {
      aState.SkipWithError(pEngine->AllRest() ? "the bare world's boxes did not come to rest"
                                              : "the engine world's boxes did not come to rest");
      break;
    }
    pEngine.reset();
    pBare.reset();
    aState.ResumeTiming();
  }
  aState.counters["bare_ms"] = benchmark::Counter(times.mReference.mfWall * 1e3 / aState.iterations());
  aState.counters["engine_ms"] = benchmark::Counter(times.mStep.mfWall * 1e3 / aState.iterations());
  aState.counters["x_bare"] = times.Ratio();
  aState.counters["x_bare_cpu"] = times.CpuRatio();
  const double fAim = bAsleep ? kAimAsleep : kAimAwake;
  aState.counters["aim_x_bare"] = fAim;
  if (aState.iterations() == 0 || aState.error_occurred()) {
    gbAimMissed = true;
    return;
  }
  if (!bAsleep)
    gmapAwake[lBoxes] = {times.mStep.mfCpu / aState.iterations(), times.mReference.mfCpu / aState.iterations()};
  if (times.CpuRatio() > fAim) {
    gbAimMissed = true;
    std::printf("%d boxes %s: %.3f times the bare world's processor time, above the aim of %.1f\n", lBoxes,
                bAsleep ? "asleep" : "awake", times.CpuRatio(), fAim);
  }
}

// The awake phase's cost at 5,000 boxes over that at 500, of each world; the engine's may grow
// no faster than the bare world's.
void ReportGrowth() {
  auto small = gmapAwake.find(kSmallWorld), large = gmapAwake.find(kLargeWorld);
  if (small == gmapAwake.end() || large == gmapAwake.end()) return;
  if (small->second.mfEngine <= 0 || small->second.mfBare <= 0) return;
  const double fEngine = large->second.mfEngine / small->second.mfEngine;
  const double fBare = large->second.mfBare / small->second.mfBare;
  const bool bMissed = fEngine > fBare;
  std::printf("awake growth from %d to %d boxes (processor time): engine %.2f, bare %.2f, ratio %.3f (aim: at most 1)%s\n",
              kSmallWorld, kLargeWorld, fEngine, fBare, fEngine / fBare, bMissed ? ", missed" : "");
  if (bMissed) gbAimMissed = true;
}

}  // namespace

BENCHMARK(BM_Step600)
    ->ArgNames({"boxes", "asleep"})
    ->ArgsProduct({{kSmallWorld, kLargeWorld}, {0, 1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ReportGrowth();
  return gbAimMissed ? 1 : 0;
}
