// 600 steps of 1/60 s of a world of boxes dropped on a ground slab, through the engine's physics
// world on its Bullet layer, beside a bare Bullet world stepping the same bodies (same shapes,
// masses, places, gravity, damping, the engine's default friction and elasticity, ten solver
// iterations and one solver step per step), in two phases:
// "awake", the 600 steps from the drop, and "asleep", the next 600 steps, when every box rests
// asleep, the two worlds taking turns every 60 steps. Both worlds are built (and for the second
// phase settled) outside the measured span; after the steps every box of both must rest on the
// ground, or the case fails.
// Each iteration is a round: its ratio of the engine's processor time (the thread's; on a loaded
// machine the wall time also holds the waits for a processor) to the bare world's. Each case
// prints the rounds' least and median ratio ("x_bare_cpu_min", "x_bare_cpu_median") and the
// ratio of the wall times summed ("x_bare"); the median is held to its aim: at most 1.2 awake and
// 1.5 asleep, and 1.3 for ten boxes awake, where what a step costs whatever its bodies shows most.
// The awake growth from 500 to 5,000 boxes of the engine over that of the bare world, the 5,000
// boxes' median ratio over the 500 boxes', may be at most 1: no steeper. The aims are printed at
// the end; a missed one makes the program exit with 1.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/BenchmarkAim.h"
#include "benchmarks/BenchmarkTiming.h"
#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

using namespace vyke;

namespace {

constexpr int kSteps = 600, kSlice = kSteps / 10;
constexpr float kStep = 1.0f / 60.0f;
constexpr double kAimAwake = 1.2, kAimAsleep = 1.5, kAimTinyAwake = 1.3;
constexpr int kTinyWorld = 10, kSmallWorld = 500, kLargeWorld = 5000;

// A case that could not run (its boxes did not settle) fails the program.
bool gbFailed = false;
// The awake phase's median ratio to the bare world, by box count.
std::map<int, double> gmapAwakeMedian;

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

double Median(std::vector<double> avValues) {
  if (avValues.empty()) return 0;
  std::sort(avValues.begin(), avValues.end());
  const size_t n = avValues.size();
  return n % 2 ? avValues[n / 2] : (avValues[n / 2 - 1] + avValues[n / 2]) / 2;
}

// Argument 1: 0 for the phase from the drop, 1 for the phase when all sleep.
void BM_Step600(benchmark::State& aState) {
  const int lBoxes = static_cast<int>(aState.range(0));
  const bool bAsleep = aState.range(1) != 0;
  aState.SetLabel(bAsleep ? "asleep" : "awake");
  cLowLevelPhysicsNewton lowLevel;
  bench::cBeside times;
  std::vector<double> vRounds;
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
    const double fEngineBefore = times.mStep.mfCpu, fBareBefore = times.mReference.mfCpu;
    // The two worlds take turns every tenth of the phase, so a change of the machine's load
    // during the phase falls on both.
    for (int lDone = 0; lDone < kSteps; lDone += kSlice) {
      aState.ResumeTiming();
      times.Step([&] { pEngine->Run(kSlice); });
      aState.PauseTiming();
      times.Reference([&] { pBare->Run(kSlice); });
    }
    const double fBare = times.mReference.mfCpu - fBareBefore;
    if (fBare > 0) vRounds.push_back((times.mStep.mfCpu - fEngineBefore) / fBare);
    if (!pEngine->AllRest() || !pBare->AllRest()) {
      aState.SkipWithError(pEngine->AllRest() ? "the bare world's boxes did not come to rest"
                                              : "the engine world's boxes did not come to rest");
      break;
    }
    pEngine.reset();
    pBare.reset();
    aState.ResumeTiming();
  }
  if (aState.iterations() == 0 || aState.error_occurred() || vRounds.empty()) {
    gbFailed = true;
    return;
  }
  const double fMedian = Median(vRounds);
  aState.counters["bare_ms"] = benchmark::Counter(times.mReference.mfWall * 1e3 / aState.iterations());
  aState.counters["engine_ms"] = benchmark::Counter(times.mStep.mfWall * 1e3 / aState.iterations());
  aState.counters["x_bare"] = times.Ratio();
  aState.counters["x_bare_cpu_min"] = *std::min_element(vRounds.begin(), vRounds.end());
  aState.counters["x_bare_cpu_median"] = fMedian;
  const double fAim = bAsleep ? kAimAsleep : lBoxes <= kTinyWorld ? kAimTinyAwake : kAimAwake;
  aState.counters["aim_x_bare"] = fAim;
  if (!bAsleep) gmapAwakeMedian[lBoxes] = fMedian;
  bench::CheckAtMost("step " + std::string(bAsleep ? "asleep" : "awake") + " " + std::to_string(lBoxes) +
                         " boxes, processor time over the bare world's (median of rounds)",
                     fMedian, fAim);
}

// The awake phase's growth from 500 to 5,000 boxes of the engine over that of the bare world.
void CheckGrowth() {
  auto small = gmapAwakeMedian.find(kSmallWorld), large = gmapAwakeMedian.find(kLargeWorld);
  if (small == gmapAwakeMedian.end() || large == gmapAwakeMedian.end() || small->second <= 0) return;
  bench::CheckAtMost("step awake growth from " + std::to_string(kSmallWorld) + " to " + std::to_string(kLargeWorld) +
                         " boxes, engine over bare world",
                     large->second / small->second, 1.0);
}

}  // namespace

BENCHMARK(BM_Step600)
    ->ArgNames({"boxes", "asleep"})
    ->Args({kTinyWorld, 0})
    ->ArgsProduct({{kSmallWorld, kLargeWorld}, {0, 1}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CheckGrowth();
  const int lAims = bench::AimsExitStatus();
  return lAims != 0 || gbFailed ? 1 : 0;
}
