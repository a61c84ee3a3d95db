#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/system/Job.h"
#include "engine/system/JobManager.h"

namespace {

constexpr int kJobsPerBatch = 1000;

// A small job: a few hundred to a few thousand arithmetic steps, like a short per-object update.
class cSmallJob : public vyke::iJob {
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

std::vector<cSmallJob> MakeJobs(int64_t alSteps) {
  std::vector<cSmallJob> vJobs(kJobsPerBatch);
  for (size_t i = 0; i < vJobs.size(); ++i) {
    vJobs[i].mlSeed = i;
    vJobs[i].mlSteps = alSteps;
  }
  return vJobs;
}

void BM_JobManagerBatch(benchmark::State& aState) {
  vyke::cJobManager manager(static_cast<uint64_t>(aState.range(0)), 1024);
  std::vector<cSmallJob> vJobs = MakeJobs(aState.range(1));
  for (auto _ : aState) {
    for (cSmallJob& job : vJobs) manager.AddJob(&job, false);
    manager.StartJobs();
    manager.WaitForAllJobs();
    benchmark::DoNotOptimize(vJobs.back().mlResult);
  }
  aState.SetItemsProcessed(aState.iterations() * kJobsPerBatch);
}
BENCHMARK(BM_JobManagerBatch)
    ->ArgNames({"workers", "steps"})
    ->ArgsProduct({{0, 1, 3, 7}, {256, 4096}})
    ->UseRealTime();

void BM_SingleThreadSameWork(benchmark::State& aState) {
  std::vector<cSmallJob> vJobs = MakeJobs(aState.range(0));
  for (auto _ : aState) {
    for (cSmallJob& job : vJobs) job.Execute(0);
    benchmark::DoNotOptimize(vJobs.back().mlResult);
  }
  aState.SetItemsProcessed(aState.iterations() * kJobsPerBatch);
}
BENCHMARK(BM_SingleThreadSameWork)->ArgName("steps")->Arg(256)->Arg(4096)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
