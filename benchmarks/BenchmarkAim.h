#pragma once

// A benchmark's aims: at the end of the run each figure with an aim is printed beside it on a
// line of its own, and a run that missed one exits with 1, so a figure that slips shows in the
// exit status and not only in the numbers.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace vyke::bench {

struct cAimRecord {
  std::string msName;
  double mfFigure;
  double mfAim;
  bool mbAtMost;
  bool mbMet;
};

// The last figure of each aim by name: the library runs a case more than once while it settles
// its iteration count, and only the final run's figure counts.
inline std::vector<cAimRecord>& AimRecords() {
  static std::vector<cAimRecord> vRecords;
  return vRecords;
}

// True when afFigure is within the aim; the figure replaces any earlier one of that name.
inline bool CheckAim(const std::string& asName, double afFigure, double afAim, bool abAtMost) {
  const bool bMet = abAtMost ? afFigure <= afAim : afFigure >= afAim;
  std::vector<cAimRecord>& vRecords = AimRecords();
  auto it = std::find_if(vRecords.begin(), vRecords.end(), [&](const cAimRecord& r) { return r.msName == asName; });
  if (it == vRecords.end()) it = vRecords.insert(vRecords.end(), cAimRecord{asName, 0, 0, true, true});
  *it = cAimRecord{asName, afFigure, afAim, abAtMost, bMet};
  return bMet;
}
inline bool CheckAtMost(const std::string& asName, double afFigure, double afAim) {
  return CheckAim(asName, afFigure, afAim, true);
}
inline bool CheckAtLeast(const std::string& asName, double afFigure, double afAim) {
  return CheckAim(asName, afFigure, afAim, false);
}

// Prints every aim's final figure beside it, a line each ("aim <name>: <figure> (at most <aim>)
// met" or "MISSED"), and gives the exit status: 1 when one was missed. The test suite runs a few
// cases of the benchmarks to see that they still do what they time, on machines whose load it
// can't know: with VYKE_BENCHMARK_AIMS=report the aims are printed but a miss doesn't fail.
inline int AimsExitStatus() {
  const char* pMode = std::getenv("VYKE_BENCHMARK_AIMS");
  const bool bJudged = pMode == nullptr || std::string(pMode) != "report";
  bool bMissed = false;
  for (const cAimRecord& record : AimRecords()) {
    std::printf("aim %s: %.3f (%s %.3g) %s%s\n", record.msName.c_str(), record.mfFigure,
                record.mbAtMost ? "at most" : "at least", record.mfAim, record.mbMet ? "met" : "MISSED",
                bJudged ? "" : " (not judged)");
    bMissed = bMissed || !record.mbMet;
  }
  std::fflush(stdout);
  AimRecords().clear();
  if (!bJudged) return 0;
  return bMissed ? 1 : 0;
}

// main for a benchmark program of the library's cases with aims.
inline int RunBenchmarksWithAims(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return AimsExitStatus();
}

}  // namespace vyke::bench
