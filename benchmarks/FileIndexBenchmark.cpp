// The editor's file index at the size of a level with many distinct meshes: an index element of
// N files is read (each file is checked on disk), then every file is looked up ten times by its
// number and ten times by its path, as a map's objects do when they load. N and 10 N files are
// timed in turn within every iteration, in the thread's processor time:
// - "us_per_file_1x" and "us_per_file_10x": the cost per file at each size; "growth" their ratio,
//   which linear work keeps near 1 (the aim is at most 1.5; above it the program exits with 1);
// - "floor_1x" and "floor_10x": the same per-file cost over that of the bare work measured in
//   the same run on the same files, the disk checks and the inserts and lookups in two plain
//   hash maps, so the figure shows what the index adds to its floor.
// The files are empty files in a temporary folder, made before the timing.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "benchmarks/BenchmarkAim.h"
#include "benchmarks/BenchmarkTiming.h"
#include "editor/world/EdFileIndex.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

constexpr int kLookupsPerFile = 10;
constexpr double kAimGrowth = 1.5;
// Below this many files the fixed costs of a run outweigh the per-file work, so the growth of
// a small run says nothing; the suite's run at that size only proves the benchmark still works.
constexpr int kSmallestMeasuredSize = 2000;
bool gbAimMissed = false;

class cFileSet {
 public:
  explicit cFileSet(int alFiles) {
    mFolder = fs::temp_directory_path() / ("vyke_file_index_bench_" + std::to_string(getpid()));
    fs::create_directories(mFolder);
    for (int i = 0; i < alFiles; ++i) {
      const fs::path path = mFolder / ("mesh_" + std::to_string(i) + ".msh");
      if (FILE* pFile = std::fopen(path.c_str(), "w")) std::fclose(pFile);
      mvPaths.push_back(path.string());
    }
  }
  ~cFileSet() { fs::remove_all(mFolder); }

  // An index document of the first alFiles files, numbered in order.
  std::unique_ptr<cXmlDocumentTiny> IndexDocument(int alFiles) const {
    auto pDoc = std::make_unique<cXmlDocumentTiny>("Map");
    cXmlElement* pIndex = pDoc->CreateChildElement("FileIndex_StaticObjects");
    for (int i = 0; i < alFiles; ++i) {
      cXmlElement* pFile = pIndex->CreateChildElement("File");
      pFile->SetAttributeInt("Id", i);
      pFile->SetAttributeString("Path", mvPaths[static_cast<size_t>(i)]);
    }
    pIndex->SetAttributeInt("NumOfFiles", alFiles);
    return pDoc;
  }
  const std::vector<std::string>& Paths() const { return mvPaths; }

 private:
  fs::path mFolder;
  std::vector<std::string> mvPaths;
};

// Processor seconds of one read of the index and its lookups.
double TimeIndex(cXmlDocumentTiny* apDoc, const std::vector<std::string>& avPaths, int alFiles) {
  cEdFileIndex index(nullptr, "StaticObjects");
  double fCpu = 0;
  size_t lFound = 0;
  vyke::bench::Time(
      [&] {
        index.Load(apDoc, "");
        for (int n = 0; n < kLookupsPerFile; ++n) {
          for (int i = 0; i < alFiles; ++i) {
            lFound += index.GetFile(i, "") != nullptr;
            lFound += index.AddFile(avPaths[static_cast<size_t>(i)], "") != nullptr;
          }
        }
      },
      fCpu);
  benchmark::DoNotOptimize(lFound);
  return fCpu;
}

// Processor seconds of the bare work of the same read: the disk checks of each file, and the
// inserts and lookups in a hash map by number and one by path.
double TimeFloor(const std::vector<std::string>& avPaths, int alFiles) {
  double fCpu = 0;
  size_t lFound = 0;
  vyke::bench::Time(
      [&] {
        std::unordered_map<int, const std::string*> mapByNumber;
        std::unordered_map<std::string, int> mapByPath;
        for (int i = 0; i < alFiles; ++i) {
          const std::string& sPath = avPaths[static_cast<size_t>(i)];
          const tWString sWide = cSystem::Utf8ToWide(sPath);
          if (!cSystem::FileExists(sWide)) continue;
          benchmark::DoNotOptimize(cSystem::FileModifiedDate(sWide));
          mapByNumber.emplace(i, &sPath);
          mapByPath.emplace(sPath, i);
        }
        for (int n = 0; n < kLookupsPerFile; ++n) {
          for (int i = 0; i < alFiles; ++i) {
            lFound += mapByNumber.count(i);
            lFound += mapByPath.count(avPaths[static_cast<size_t>(i)]);
          }
        }
      },
      fCpu);
  benchmark::DoNotOptimize(lFound);
  return fCpu;
}

void BM_FileIndexLoadAndLookups1xAnd10x(benchmark::State& aState) {
  const int lSmall = static_cast<int>(aState.range(0));
  const int lLarge = lSmall * 10;
  // The index logs each read; the lines would go to a file in the working folder.
  SetLogFile(u"/dev/null");
  cFileSet files(lLarge);
  auto pSmallDoc = files.IndexDocument(lSmall);
  auto pLargeDoc = files.IndexDocument(lLarge);
  double fSmall = 0, fLarge = 0, fSmallFloor = 0, fLargeFloor = 0;
  for (auto _ : aState) {
    const double fA = TimeIndex(pSmallDoc.get(), files.Paths(), lSmall);
    const double fB = TimeIndex(pLargeDoc.get(), files.Paths(), lLarge);
    fSmallFloor += TimeFloor(files.Paths(), lSmall);
    fLargeFloor += TimeFloor(files.Paths(), lLarge);
    fSmall += fA;
    fLarge += fB;
    aState.SetIterationTime(fA + fB);
  }
  const double fPerSmall = fSmall / lSmall, fPerLarge = fLarge / lLarge;
  const double fGrowth = fPerSmall > 0 ? fPerLarge / fPerSmall : 0;
  const double fIterations = static_cast<double>(aState.iterations());
  aState.counters["files_1x"] = lSmall;
  aState.counters["files_10x"] = lLarge;
  aState.counters["us_per_file_1x"] = fPerSmall * 1e6 / fIterations;
  aState.counters["us_per_file_10x"] = fPerLarge * 1e6 / fIterations;
  aState.counters["growth"] = fGrowth;
  aState.counters["floor_1x"] = fSmallFloor > 0 ? fSmall / fSmallFloor : 0;
  aState.counters["floor_10x"] = fLargeFloor > 0 ? fLarge / fLargeFloor : 0;
  if (lSmall >= kSmallestMeasuredSize &&
      !bench::CheckAtMost("file index growth (" + std::to_string(lSmall) + " files)", fGrowth, kAimGrowth)) {
    gbAimMissed = true;
    aState.SkipWithError("the cost per file grows more than 1.5 times from N to 10 N files");
  }
}
// N = 200 (the suite's run), 2,000 and 20,000: indices of up to 200,000 files.
BENCHMARK(BM_FileIndexLoadAndLookups1xAnd10x)
    ->ArgName("files")
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vyke

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return vyke::bench::AimsExitStatus() != 0 || vyke::gbAimMissed ? 1 : 0;
}
