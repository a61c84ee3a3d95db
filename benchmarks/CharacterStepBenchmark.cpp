// 240 steps of 1/60 s of 8, 32 and 128 characters walking over a floor and up a step of 0.3
// through the engine's physics world, the character updates run as jobs of a job manager with 3
// workers beside the same level stepped without workers (on the stepping thread alone). Each
// round builds both levels outside the measured span and runs them one after the other, in turns
// which goes first; a case prints the minimum and median of each and the speed-up, the median of
// the rounds' ratios (aim: at least 1.5 from 32 characters on). Afterwards every character of both
// levels must stand on the step and each must have ended where its twin of the other level did,
// bit for bit, or the case fails.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/BenchmarkAim.h"
#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/system/JobManager.h"

using namespace vyke;

namespace {

constexpr int kSteps = 240;
constexpr int kRounds = 15;
constexpr int kWorkers = 3;
constexpr int kPerRow = 32;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kSpeed = 4;
constexpr double kAimSpeedUp = 1.5;

// Rows of 32, 4 apart across and 3 apart along the walk; the step's edge lies 3 ahead of the
// first row and every row ends on the step.
cVector3f StartFeet(int alIdx) {
  return cVector3f(-62 + 4.0f * static_cast<float>(alIdx % kPerRow), 0.001f,
                   3.0f * static_cast<float>(alIdx / kPerRow));
}

struct cEngineLevel {
  std::unique_ptr<cJobManager> mpJobs;
  std::unique_ptr<iPhysicsWorld> mpWorld;
  std::vector<iCharacterBody*> mvCharacters;

  cEngineLevel(cLowLevelPhysicsNewton& aLowLevel, int alCharacters, int alWorkers)
      : mpWorld(aLowLevel.CreateWorld(false)) {
    if (alWorkers > 0) {
      mpJobs = std::make_unique<cJobManager>(static_cast<uint64_t>(alWorkers), 1024);
      mpWorld->SetWorld(nullptr, mpJobs.get());
    }
    iPhysicsBody* pFloor = mpWorld->CreateBody("floor", mpWorld->CreateBoxShape(cVector3f(140, 1, 80), nullptr), 0);
    pFloor->SetPosition(cVector3f(0, -0.5f, 10));
    iPhysicsBody* pStep = mpWorld->CreateBody("step", mpWorld->CreateBoxShape(cVector3f(140, 0.3f, 30), nullptr), 0);
    pStep->SetPosition(cVector3f(0, 0.15f, -18));
    for (int i = 0; i < alCharacters; ++i) {
      mvCharacters.push_back(mpWorld->CreateCharacterBody("walker", cVector3f(1, 2, 1)));
      mvCharacters.back()->SetFeetPosition(StartFeet(i));
      mvCharacters.back()->SetMaxPositiveMoveSpeed(eCharDir_Forward, kSpeed);
    }
  }
  double Run() {
    const auto start = std::chrono::steady_clock::now();
    for (int s = 0; s < kSteps; ++s) {
      for (iCharacterBody* pCharacter : mvCharacters) pCharacter->Move(eCharDir_Forward, 1);
      mpWorld->PostUpdate(kStep);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  bool AllOnTheStep() const {
    for (iCharacterBody* pCharacter : mvCharacters)
      if (std::fabs(pCharacter->GetFeetPosition().y - 0.3f) > 0.03f || pCharacter->GetPosition().z > -4) return false;
    return true;
  }
  bool SamePlaces(const cEngineLevel& aOther) const {
    for (size_t i = 0; i < mvCharacters.size(); ++i)
      if (mvCharacters[i]->GetPosition() != aOther.mvCharacters[i]->GetPosition()) return false;
    return true;
  }
};

double Median(std::vector<double> avValues) {
  std::sort(avValues.begin(), avValues.end());
  const size_t n = avValues.size();
  return n == 0 ? 0 : n % 2 == 1 ? avValues[n / 2] : (avValues[n / 2 - 1] + avValues[n / 2]) / 2;
}

double Min(const std::vector<double>& avValues) {
  return avValues.empty() ? 0 : *std::min_element(avValues.begin(), avValues.end());
}

void BM_Characters(benchmark::State& aState) {
  const int lCharacters = static_cast<int>(aState.range(0));
  cLowLevelPhysicsNewton lowLevel;
  std::vector<double> vAlone, vJobs, vRatios;
  for (auto _ : aState) {
    aState.PauseTiming();
    auto pAlone = std::make_unique<cEngineLevel>(lowLevel, lCharacters, 0);
    auto pJobs = std::make_unique<cEngineLevel>(lowLevel, lCharacters, kWorkers);
    aState.ResumeTiming();
    double fAlone = 0, fJobs = 0;
    if (vRatios.size() % 2 == 0) {
      fAlone = pAlone->Run();
      fJobs = pJobs->Run();
    } else {
      fJobs = pJobs->Run();
      fAlone = pAlone->Run();
    }
    aState.PauseTiming();
    vAlone.push_back(fAlone);
    vJobs.push_back(fJobs);
    vRatios.push_back(fJobs > 0 ? fAlone / fJobs : 0);
    const bool bClimbed = pAlone->AllOnTheStep() && pJobs->AllOnTheStep();
    const bool bSame = pAlone->SamePlaces(*pJobs);
    pAlone.reset();
    pJobs.reset();
    aState.ResumeTiming();
    if (!bClimbed || !bSame) {
      aState.SkipWithError(!bClimbed ? "the characters did not walk up the step"
                                     : "the characters stepped as jobs ended elsewhere than without workers");
      return;
    }
  }
  const double fSpeedUp = Median(vRatios);
  aState.counters["alone_min_ms"] = Min(vAlone) * 1e3;
  aState.counters["alone_median_ms"] = Median(vAlone) * 1e3;
  aState.counters["jobs_min_ms"] = Min(vJobs) * 1e3;
  aState.counters["jobs_median_ms"] = Median(vJobs) * 1e3;
  aState.counters["x_min"] = Min(vJobs) > 0 ? Min(vAlone) / Min(vJobs) : 0;
  aState.counters["x_speedup"] = fSpeedUp;
  std::printf("characters %d: without workers min %.2f ms, median %.2f ms; %d workers min %.2f ms, median %.2f ms; "
              "speed-up %.2f (median of %zu rounds' ratios)\n",
              lCharacters, Min(vAlone) * 1e3, Median(vAlone) * 1e3, kWorkers, Min(vJobs) * 1e3, Median(vJobs) * 1e3,
              fSpeedUp, vRatios.size());
  if (lCharacters >= 32)
    bench::CheckAtLeast("characters:" + std::to_string(lCharacters) + " speed-up with 3 workers", fSpeedUp,
                        kAimSpeedUp);
}

}  // namespace

BENCHMARK(BM_Characters)
    ->ArgName("characters")
    ->Arg(8)
    ->Arg(32)
    ->Arg(128)
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::RunBenchmarksWithAims(argc, argv); }
