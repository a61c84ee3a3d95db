// 600 steps of 1/60 s of a 32 x 32 cloth hanging from a line and ten ropes of 50 particles,
// through the engine's physics world on its Bullet layer (verlet steps, constraints and the
// cloth's collision rays), beside a plain loop integrating the same number of particles with
// the same verlet formula and no constraints. Everything is built outside the measured span;
// afterwards the ropes and the cloth must hang at about their lengths and the loop's particles must
// have fallen as the closed form of the formula says, or the case fails.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "benchmarks/BenchmarkTiming.h"
#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/physics/PhysicsCloth.h"
#include "engine/physics/PhysicsRope.h"
#include "engine/physics/PhysicsWorld.h"

using namespace vyke;

namespace {

constexpr int kSteps = 600;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kRopes = 10;
constexpr int kRopeParticles = 50;
constexpr int kClothSide = 32;
constexpr float kGravity = -9.81f;

struct cVerletWorld {
  std::unique_ptr<iPhysicsWorld> mpWorld;
  std::vector<iPhysicsRope*> mvRopes;
  iPhysicsCloth* mpCloth = nullptr;

  explicit cVerletWorld(cLowLevelPhysicsNewton& aLowLevel) : mpWorld(aLowLevel.CreateWorld(false)) {
    for (int i = 0; i < kRopes; ++i) {
      // 49 segments of 0.1 straight down from 2 m apart.
      iPhysicsRope* pRope = mpWorld->CreateRope("rope", cVector3f(i * 2.0f, 10, 0), cVector3f(i * 2.0f, 5.1f, 0));
      pRope->SetSegmentLength(0.1f);
      mvRopes.push_back(pRope);
    }
    mpCloth = mpWorld->CreateCloth("cloth", cVector3f(0, 10, 5), cVector2f(3, 3), kClothSide);
    mpCloth->AttachToLine(cVector3f(-1, 10, 5), cVector3f(2, 10, 5), 0, 1, true);
  }
  bool Hangs() const {
    for (iPhysicsRope* pRope : mvRopes) {
      if (pRope->GetParticleNum() != kRopeParticles) return false;
      const float fDrop = pRope->GetStartParticle()->GetPosition().y - pRope->GetEndParticle()->GetPosition().y;
      // Three passes a step over 49 segments leave a long rope stretched (about 15 %).
      if (fDrop < 4.9f || fDrop > 4.9f * 1.25f) return false;
    }
    // The far row hangs below the line by the sheet's depth 3, stretched by one pass a step
    // (about a third).
    const float fBottom = mpCloth->GetGridParticle(kClothSide / 2, kClothSide - 1)->GetPosition().y;
    return mpCloth->GetParticleNum() == kClothSide * kClothSide && fBottom < 10 - 3 && fBottom > 10 - 3 * 1.5f;
  }
};

// The verlet step of the particle container with its default damping, on bare arrays.
struct cPlainParticles {
  std::vector<cVector3f> mvPos, mvPrev;
  explicit cPlainParticles(int alCount) : mvPos(alCount, cVector3f(0, 0, 0)), mvPrev(alCount, cVector3f(0, 0, 0)) {}
  void Step() {
    const float fMul = 0.999f;
    const cVector3f vAcc(0, kGravity * kStep * kStep, 0);
    for (size_t i = 0; i < mvPos.size(); ++i) {
      const cVector3f vNew = (mvPos[i] * fMul - mvPrev[i] * fMul) + vAcc + mvPos[i];
      mvPrev[i] = mvPos[i];
      mvPos[i] = vNew;
    }
  }
  // y_n = g dt^2 sum_{k<n} (n - k) m^k, the closed form of the damped step from rest.
  bool FellAsTheFormulaSays() const {
    double fY = 0;
    for (int k = 0; k < kSteps; ++k) fY += (kSteps - k) * std::pow(0.999, k);
    fY *= kGravity * kStep * kStep;
    for (const cVector3f& v : mvPos)
      if (std::fabs(v.y - fY) > 1e-3 * std::fabs(fY)) return false;
    return true;
  }
};

void BM_Verlet600(benchmark::State& aState) {
  cLowLevelPhysicsNewton lowLevel;
  bench::cBeside times;
  const int lParticles = kRopes * kRopeParticles + kClothSide * kClothSide;
  for (auto _ : aState) {
    aState.PauseTiming();
    auto pWorld = std::make_unique<cVerletWorld>(lowLevel);
    auto pPlain = std::make_unique<cPlainParticles>(lParticles);
    aState.ResumeTiming();
    times.Step([&] {
      for (int i = 0; i < kSteps; ++i) pWorld->mpWorld->PostUpdate(kStep);
    });
    aState.PauseTiming();
    times.Reference([&] {
      for (int i = 0; i < kSteps; ++i) pPlain->Step();
    });
    benchmark::DoNotOptimize(pPlain->mvPos.data());
    if (!pWorld->Hangs() || !pPlain->FellAsTheFormulaSays()) {
      aState.SkipWithError(pWorld->Hangs() ? "the plain loop's particles did not fall as the formula says"
                                           : "the ropes or the cloth do not hang at their lengths");
      break;
    }
    pWorld.reset();
    pPlain.reset();
    aState.ResumeTiming();
  }
  aState.counters["particles"] = lParticles;
  aState.counters["plain_ms"] = benchmark::Counter(times.mReference.mfWall * 1e3 / aState.iterations());
  aState.counters["verlet_ms"] = benchmark::Counter(times.mStep.mfWall * 1e3 / aState.iterations());
  aState.counters["x_plain"] = times.Ratio();
  aState.counters["x_plain_cpu"] = times.CpuRatio();
}

}  // namespace

BENCHMARK(BM_Verlet600)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
