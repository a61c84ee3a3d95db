// Opening the load file picker on a folder of many files with the eight filters of a category
// added one by one, as the editor adds the extensions of its formats, until the list shows the
// folder. Two folders 10x apart are opened in turn within every iteration, and beside each the
// reference: one plain listing of the same folder with the two file queries a row needs (size and
// date), the least any listing of it costs. Times are the thread's processor time, so the ratios
// hold on a busy machine.
//   open_ms_1x, open_ms_10x: the picker's open; ref_ms_1x, ref_ms_10x: the reference;
//   per_file_10x_vs_1x: the open's cost per file at 10x over that at 1x (linear: near 1, aim 1.5);
//   open_vs_ref_1x, open_vs_ref_10x: the open over the reference (one listing per filter added
//   would put it near the number of listings, 36 for eight filters).
// A pair whose per-file ratio passes 1.5, or whose open passes 3x its reference, is reported as
// an error. Before the folder was listed once, 4,000 files took 905 ms, 13.4x the reference.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/BenchmarkAim.h"
#include "benchmarks/BenchmarkTiming.h"
#include "engine/gui/GuiPopUpFilePicker.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetMultiPropertyListBox.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

// The eight filters; every folder also holds files of other kinds the filters leave out.
const char16_t* const kFilters[] = {u"*.vkm", u"*.map", u"*.ent", u"*.dae", u"*.msh", u"*.snt", u"*.txt", u"*.cfg"};
const char* const kExtensions[] = {"vkm", "map", "ent", "dae", "msh", "snt", "txt", "cfg", "png", "ogg"};

class cFolder {
 public:
  cFolder(const std::string& asName, int alFiles) : mlFiles(alFiles) {
    mPath = fs::temp_directory_path() / ("vyke_picker_bench_" + std::to_string(getpid()) + "_" + asName);
    fs::remove_all(mPath);
    fs::create_directories(mPath);
    for (int i = 0; i < 10; ++i) fs::create_directories(mPath / ("folder_" + std::to_string(i)));
    for (int i = 0; i < alFiles; ++i) {
      std::ofstream(mPath / ("file_" + std::to_string(i) + "." + kExtensions[i % 10])) << "x";
    }
  }
  ~cFolder() {
    std::error_code error;
    fs::remove_all(mPath, error);
  }
  tWString Path() const { return cSystem::Utf8ToWide(mPath.string()) + u"/"; }
  int Files() const { return mlFiles; }

 private:
  fs::path mPath;
  int mlFiles;
};

// The picker opened, its filters added, one update of the set (where the list is built); the
// rows it shows. The picker goes afterwards, outside the timed span.
double OpenPicker(cGuiSet* apSet, const cFolder& aFolder, int& alRows) {
  std::vector<tWString> vDest;
  cGuiPopUpFilePicker* pPicker = nullptr;
  double fCpu = 0;
  bench::Time(
      [&] {
        pPicker = apSet->CreatePopUpLoadFilePicker(vDest, false, aFolder.Path(), false, nullptr, nullptr);
        const int lCategory = pPicker->AddCategory(u"Files", tWString());
        for (const char16_t* pFilter : kFilters) pPicker->AddCategoryFilter(lCategory, pFilter);
        apSet->Update(1.0f / 60);
      },
      fCpu);
  alRows = pPicker->GetFileList()->GetItemNum();
  pPicker->SelfDestruct();
  apSet->Update(1.0f / 60);
  return fCpu;
}

// One listing of the folder with a size and a date query per file.
double Reference(const cFolder& aFolder, int& alFiles) {
  double fCpu = 0;
  bench::Time(
      [&] {
        tWStringList lstFolders, lstFiles;
        cSystem::FindFoldersInDir(lstFolders, aFolder.Path(), false, true);
        cSystem::FindFilesInDir(lstFiles, aFolder.Path(), u"*.*", false);
        std::vector<tWString> vFiles(lstFiles.begin(), lstFiles.end());
        std::sort(vFiles.begin(), vFiles.end());
        uint64_t lSum = 0;
        for (const tWString& sFile : vFiles) {
          const tWString sFull = aFolder.Path() + sFile;
          lSum += static_cast<uint64_t>(cSystem::GetFileSize(sFull)) + cSystem::FileModifiedDate(sFull).seconds;
        }
        benchmark::DoNotOptimize(lSum);
        alFiles = static_cast<int>(vFiles.size());
      },
      fCpu);
  return fCpu;
}

// A wrong listing fails the run whatever its times.
bool gbFailed = false;

void BM_FilePickerOpen1xAnd10x(benchmark::State& aState) {
  const int lFiles = static_cast<int>(aState.range(0));
  cFolder small("1x", lFiles), large("10x", lFiles * 10);
  std::unique_ptr<cGuiSet> pSet(new cGuiSet("Bench", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  pSet->SetVirtualSize(cVector2f(800, 600), -1000, 1000);

  double fOpen1 = 0, fOpen10 = 0, fRef1 = 0, fRef10 = 0;
  int lRows1 = 0, lRows10 = 0, lListed1 = 0, lListed10 = 0;
  for (auto _ : aState) {
    const double fA = OpenPicker(pSet.get(), small, lRows1);
    const double fB = Reference(small, lListed1);
    const double fC = OpenPicker(pSet.get(), large, lRows10);
    const double fD = Reference(large, lListed10);
    fOpen1 += fA;
    fRef1 += fB;
    fOpen10 += fC;
    fRef10 += fD;
    aState.SetIterationTime(fA + fB + fC + fD);
  }
  const double fIterations = static_cast<double>(aState.iterations());
  aState.counters["files_1x"] = small.Files();
  aState.counters["files_10x"] = large.Files();
  aState.counters["rows_1x"] = lRows1;
  aState.counters["rows_10x"] = lRows10;
  aState.counters["open_ms_1x"] = fOpen1 * 1000 / fIterations;
  aState.counters["open_ms_10x"] = fOpen10 * 1000 / fIterations;
  aState.counters["ref_ms_1x"] = fRef1 * 1000 / fIterations;
  aState.counters["ref_ms_10x"] = fRef10 * 1000 / fIterations;
  const double fPerFile = (fOpen10 / large.Files()) / (fOpen1 / small.Files());
  aState.counters["per_file_10x_vs_1x"] = fPerFile;
  aState.counters["open_vs_ref_1x"] = fOpen1 / fRef1;
  aState.counters["open_vs_ref_10x"] = fOpen10 / fRef10;
  // Eight of the ten extensions pass the filters; the ten folders and ".." come first.
  const int lExpected1 = lListed1 / 10 * 8 + 11, lExpected10 = lListed10 / 10 * 8 + 11;
  if (lRows1 != lExpected1 || lRows10 != lExpected10) {
    gbFailed = true;
    aState.SkipWithError("the picker did not list the folder's matching files once each");
    return;
  }
  const bool bLinear = bench::CheckAtMost("picker open per_file_10x_vs_1x", fPerFile, 1.5);
  const bool bNear1 = bench::CheckAtMost("picker open_vs_ref_1x", fOpen1 / fRef1, 3);
  const bool bNear10 = bench::CheckAtMost("picker open_vs_ref_10x", fOpen10 / fRef10, 3);
  if (!bLinear) {
    aState.SkipWithError("the open's cost per file grows with the folder (aim: within 1.5x at 10x the files)");
  } else if (!bNear1 || !bNear10) {
    aState.SkipWithError("the open costs more than three listings of the folder (aim: at most 3x the reference)");
  }
}

BENCHMARK(BM_FilePickerOpen1xAnd10x)->Arg(400)->Arg(4000)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace vyke

int main(int argc, char** argv) {
  const int lAims = vyke::bench::RunBenchmarksWithAims(argc, argv);
  return lAims != 0 || vyke::gbFailed ? 1 : 0;
}
