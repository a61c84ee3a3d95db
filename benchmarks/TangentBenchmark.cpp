// Tangent generation on a grid whose every quad has its own four corners, so each inner position
// is shared by four vertices of one normal: a texture seam everywhere, the worst case of the
// seam merge. The 1x grid and the 8x grid (eight times the rows, same columns) are timed in turn
// within every iteration, in the thread's processor time, so their ratio holds on a busy machine:
// "ms_1x" and "ms_8x" are the times of one generation each, "x8" the ratio, which about-linear
// growth keeps near 8. The largest pair's 8x mesh (about 40 MB of work arrays and tables) no longer
// fits the processor caches, so its ratio also counts the slower memory.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <vector>

#include "engine/system/Math.h"

namespace vyke {
namespace {

constexpr int kColumns = 128;

struct cGrid {
  std::vector<float> mvPositions, mvTexCoords, mvNormals, mvOut;
  std::vector<unsigned int> mvIndices;
  int mlVertices = 0;

  explicit cGrid(int alRows) {
    for (int r = 0; r < alRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        const unsigned int lBase = static_cast<unsigned int>(mlVertices);
        const float vCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& corner : vCorners) {
          const float fX = static_cast<float>(c) + corner[0], fY = static_cast<float>(r) + corner[1];
          mvPositions.insert(mvPositions.end(), {fX, fY, 0, 1});
          // Every other quad's texture is turned, so the merged tangents really differ.
          const bool bTurned = (r + c) % 2 == 1;
          mvTexCoords.insert(mvTexCoords.end(), {bTurned ? corner[1] : corner[0], bTurned ? 1 - corner[0] : corner[1], 0});
          mvNormals.insert(mvNormals.end(), {0, 0, 1});
          ++mlVertices;
        }
        mvIndices.insert(mvIndices.end(), {lBase, lBase + 1, lBase + 2, lBase, lBase + 2, lBase + 3});
      }
    }
    mvOut.resize(static_cast<size_t>(mlVertices) * 4);
  }

  // Processor time of this thread: on a busy machine the wall clock also counts the time other
  // programs ran.
  static double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
  }

  double Time() {
    const double fStart = ThreadSeconds();
    cMath::GenerateTangents(mvOut.data(), mvIndices.data(), static_cast<int>(mvIndices.size()), mvPositions.data(), 4,
                            mvTexCoords.data(), 3, mvNormals.data(), mlVertices);
    benchmark::DoNotOptimize(mvOut.data());
    return ThreadSeconds() - fStart;
  }
};

void BM_GenerateTangents1xAnd8x(benchmark::State& aState) {
  const int lRows = static_cast<int>(aState.range(0));
  cGrid small(lRows), large(lRows * 8);
  double fSmall = 0, fLarge = 0;
  for (auto _ : aState) {
    const double fA = small.Time();
    const double fB = large.Time();
    fSmall += fA;
    fLarge += fB;
    aState.SetIterationTime(fA + fB);
  }
  const double fIterations = static_cast<double>(aState.iterations());
  aState.counters["vertices_1x"] = small.mlVertices;
  aState.counters["vertices_8x"] = large.mlVertices;
  aState.counters["ms_1x"] = fSmall * 1000.0 / fIterations;
  aState.counters["ms_8x"] = fLarge * 1000.0 / fIterations;
  aState.counters["x8"] = fSmall > 0 ? fLarge / fSmall : 0;
}
// The argument is the 1x grid's rows of 128 quads: meshes of 2048, 8192 and 65536 vertices.
BENCHMARK(BM_GenerateTangents1xAnd8x)->Arg(4)->Arg(16)->Arg(128)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vyke

// The allocator would hand the 1x grid's work arrays back from its free lists while the 8x grid's,
// past its trim and mapping thresholds, came fresh from the system with a page fault per page on
// every run: a cost of the allocator's policy, not of the generation, that only the larger size
// paid. Both sizes keep their memory, so the ratio is that of the work itself.
int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
