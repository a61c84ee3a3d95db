// Batches of 1000 equal jobs through the job manager, against the same jobs run one after the
// other on the calling thread in the same run. Each round runs a block of batches on one
// thread, then as many back to back through the manager; the "speedup" counter is the
// one-thread median batch time over the manager's median batch time. Job lengths of about 0.3,
// 5 and 50 us are set from the arithmetic loop's speed measured at start-up.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/system/Job.h"
#include "engine/system/JobManager.h"

namespace {

using tClock = std::chrono::steady_clock;

constexpr int kJobsPerBatch = 1000;
// A round runs about this much one-thread work, in at least two batches.
constexpr double kRoundSeconds = 0.02;
constexpr int kRounds = 20;

// A job of a fixed number of dependent arithmetic steps; one cache line each, as separate
// objects of a real batch would be, so neighbours on other threads don't share a line.
class alignas(64) cTimedJob : public vyke::iJob {
 public:
  void Execute(int) override { mlResult = Work(mlSeed, mlSteps); }

  static uint64_t Work(uint64_t alSeed, int64_t alSteps) {
    uint64_t lX = alSeed;
    for (int64_t i = 0; i < alSteps; ++i) lX = lX * 6364136223846793005ull + 1442695040888963407ull;
    return lX;
  }

  uint64_t mlSeed = 0;
  int64_t mlSteps = 0;
  uint64_t mlResult = 0;
};

double SecondsSince(tClock::time_point aStart) {
  return std::chrono::duration<double>(tClock::now() - aStart).count();
}

// Nanoseconds per step of cTimedJob::Work: the best of several one-thread batches of short
// jobs, timed as the benchmark runs them.
double NanosecondsPerStep() {
  static const double fNs = [] {
    constexpr int64_t kSteps = 1000;
    std::vector<cTimedJob> vJobs(kJobsPerBatch);
    for (cTimedJob& job : vJobs) job.mlSteps = kSteps;
    double fBest = 1e9;
    for (int i = 0; i < 50; ++i) {
      const tClock::time_point start = tClock::now();
      for (cTimedJob& job : vJobs) job.Execute(0);
      fBest = std::min(fBest, SecondsSince(start) * 1e9 / (kSteps * kJobsPerBatch));
    }
    benchmark::DoNotOptimize(vJobs.back().mlResult);
    return fBest;
  }();
  return fNs;
}

double Median(std::vector<double> avValues) {
  std::sort(avValues.begin(), avValues.end());
  return avValues[avValues.size() / 2];
}

void BM_JobManagerSpeedup(benchmark::State& aState) {
  const uint64_t lWorkers = static_cast<uint64_t>(aState.range(0));
  const int64_t lSteps = std::max<int64_t>(1, static_cast<int64_t>(aState.range(1) / NanosecondsPerStep()));
  vyke::cJobManager manager(lWorkers, 1024);
  std::vector<cTimedJob> vJobs(kJobsPerBatch);
  for (size_t i = 0; i < vJobs.size(); ++i) {
    vJobs[i].mlSeed = i;
    vJobs[i].mlSteps = lSteps;
  }

  const double fBatchSeconds = static_cast<double>(lSteps) * kJobsPerBatch * NanosecondsPerStep() * 1e-9;
  const int lBatchesPerRound = std::clamp(static_cast<int>(kRoundSeconds / fBatchSeconds), 2, 64);

  std::vector<double> vOneThread;
  std::vector<double> vManager;
  for (auto _ : aState) {
    for (int lBatch = 0; lBatch < lBatchesPerRound; ++lBatch) {
      const tClock::time_point start = tClock::now();
      for (cTimedJob& job : vJobs) job.Execute(0);
      vOneThread.push_back(SecondsSince(start));
    }
    double fRound = 0;
    for (int lBatch = 0; lBatch < lBatchesPerRound; ++lBatch) {
      const tClock::time_point start = tClock::now();
      for (cTimedJob& job : vJobs) manager.AddJob(&job, false);
      manager.StartJobs();
      manager.WaitForAllJobs();
      vManager.push_back(SecondsSince(start));
      fRound += vManager.back();
    }
    benchmark::DoNotOptimize(vJobs.back().mlResult);
    aState.SetIterationTime(fRound / lBatchesPerRound);
  }
  const double fOneThread = Median(vOneThread);
  const double fManager = Median(vManager);
  aState.counters["job_us"] = fOneThread * 1e6 / kJobsPerBatch;
  aState.counters["one_thread_us"] = fOneThread * 1e6;
  aState.counters["manager_us"] = fManager * 1e6;
  aState.counters["speedup"] = fOneThread / fManager;
}
BENCHMARK(BM_JobManagerSpeedup)
    ->ArgNames({"workers", "job_ns"})
    ->ArgsProduct({{0, 1, 3, 7, 14}, {300, 5000, 50000}})
    ->Iterations(kRounds)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
