// Opening and saving a map of static objects in the editor's world, in the split format (main
// file and tracks) and the old single-file format, at 20,000 and 200,000 objects.
//
// BM_OpenMap: the open beside the XML library's own load of the same files measured in the same
// loop ("x_tinyxml", the figure that counts, at most 2 at both sizes; "x_tinyxml_cpu" in
// processor time). "open_us_per_object" shows whether the open grows linearly. "x_tinyxml_warm"
// is the same open while the benchmark holds every mesh of the level, so the mesh manager finds
// them loaded: the open without the mesh, material and texture loads.
// BM_SaveMap: the map saved whole beside the library's print and write of the same documents,
// each file written to a temporary, synced, renamed over the old one and its folder synced, as
// the editor writes them ("x_tinyxml", at most 2; "x_tinyxml_min" and "x_tinyxml_median" are those
// of the rounds' own ratios, "rounds_over_2" how many rounds missed the aim).
//
// Each aim's ratio is printed beside it at the end of the run and a miss exits with 1. On a shared
// machine the same build reads 2.1 to 3.2 for the old-format open from one run to the next (its
// mesh reads wait on worker threads that the load starves): read the verdict of a quiet machine.
//
// --beside-peer [ROUNDS]: instead of the cases above, the open of the 20,000 objects in the split
// format beside the reference engine's load, instance and add of the same level (see
// benchmarks/PeerScenes.h; skipped with a message when the reference is not installed). The
// reference first converts its text meshes to its binary form, as our engine reads its binary
// mesh caches; each round then starts it once for three loads of the scene of binary meshes and
// once for three of the scene of text meshes, and opens our map three times. The figures are the
// medians over the rounds (default 3); "x peer", ours divided by the reference's with its binary
// meshes in the same round (the median of the rounds' ratios), is the one with the aim (at most
// 0.5), "x peer text" is beside it.
//
// The 200,000 cases print the median of three repetitions. The map is made by the editor itself
// (a thousand distinct meshes with their materials and textures, objects on a grid) and saved
// through the format it is opened with. The editor runs over a real engine in a window: run
// under Xvfb, from anywhere (the engine's data comes from the build).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <tinyxml.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/BenchmarkAim.h"
#include "editor/framework/EdPreferences.h"
#include "editor/framework/Editor.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "benchmarks/BenchmarkLevel.h"
#include "benchmarks/BenchmarkTiming.h"
#include "benchmarks/PeerScenes.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

// The map editor as the program makes it, without its menu, edit modes and viewports; its one
// object type is the static object.
class cBenchEditor : public iEditor {
 public:
  cBenchEditor() : iEditor("Mapwright", "Map Open Benchmark", 1) { SetSingleton(this); }
  cVykeMap* mpMap = nullptr;

 protected:
  void SetEngineEditorMode() override {}
  void ApplyEngineSettings(cEngine*) override {}
  iEdModule* CreateMenu() override { return nullptr; }
  iEdDocument* CreateWorld() override { return mpMap = new cVykeMap(this); }
  void SetUpObjectIndexCategories() override {}
  void CreateEditModes() override { mpMap->AddType(new cTypeStaticObject()); }
  iEdPreferences* CreatePreferences() override { return new iEdPreferences(); }
  void CreateViewports() override {}
};

// One editor for the whole run: the engine opens its window once.
class cBenchSetup {
 public:
  cBenchSetup() {
    setenv("VYKE_HEADLESS", "1", 1);
    setenv("TZ", "UTC", 1);
    tzset();
    mpWorking = std::make_unique<test::cWorkingFolder>(VYKE_BIN_DIR);
    mbAssets = bench::WriteLevelAssets(mMaps, "res");
    cTypeStaticObject::SetDefaultsFile(mMaps.Path("StaticObjectDefaults.lst"));
    mpEditor = std::make_unique<cBenchEditor>();
    mpEngine = mpEditor->Init(nullptr);
    if (mpEngine) mpEngine->GetResources()->AddResourceDir(mMaps.Path("res"), true);
  }
  ~cBenchSetup() {
    // The objects' engine meshes go before the engine does.
    mpEditor->New();
    mpEditor->SaveOnExit();
    mpEditor.reset();
    delete mpEngine;
  }

  cVykeMap* Map() const { return mpEngine && mbAssets ? mpEditor->mpMap : nullptr; }
  cEngine* Engine() const { return mpEngine; }
  iEditor* Editor() const { return mpEditor.get(); }
  fs::path Folder() const { return mMaps.Root(); }

 private:
  test::cHomeEnvironment mHome;
  test::cTempFolder mMaps;
  bool mbAssets = false;
  std::unique_ptr<test::cWorkingFolder> mpWorking;
  std::unique_ptr<cBenchEditor> mpEditor;
  cEngine* mpEngine = nullptr;
};

// Made at the first benchmark and ended in main: the engine's thread-local helpers are gone by
// the time static objects end.
std::unique_ptr<cBenchSetup> gpSetup;

cBenchSetup& Setup() {
  if (gpSetup == nullptr) gpSetup = std::make_unique<cBenchSetup>();
  return *gpSetup;
}

// A fresh map of that many static objects of the level, saved at the path.
bool MakeMap(cVykeMap* apMap, int alObjects, const tWString& asPath) {
  apMap->GetEditor()->New();
  // New objects belong to the editor's user, as those placed in the editor do.
  if (!bench::AddLevelObjects(apMap->GetMainObjectContainer(), alObjects,
                              cString::To8Char(apMap->GetCurrentUser()->GetID()))) {
    return false;
  }
  return apMap->Save(asPath);
}

// Holds every mesh of the level loaded while it lives, as a map already open would.
class cHeldMeshes {
 public:
  explicit cHeldMeshes(cEngine* apEngine) : mpManager(apEngine->GetResources()->GetMeshManager()) {
    for (int i = 0; i < bench::kLevelMeshes; ++i) {
      if (cMesh* pMesh = mpManager->CreateMesh(bench::LevelMeshName(i), 0)) mvMeshes.push_back(pMesh);
    }
  }
  ~cHeldMeshes() {
    for (cMesh* pMesh : mvMeshes) mpManager->Destroy(pMesh);
  }
  size_t Num() const { return mvMeshes.size(); }

 private:
  cMeshManager* mpManager;
  std::vector<cMesh*> mvMeshes;
};

// Every XML file of the saved map: the main file and, for the split format, its tracks.
std::vector<fs::path> MapFiles(const fs::path& aFolder, const std::string& asMainName) {
  std::vector<fs::path> vFiles;
  for (const auto& entry : fs::directory_iterator(aFolder)) {
    const std::string sName = entry.path().filename().string();
    if (!entry.is_regular_file() || sName.rfind(asMainName, 0) != 0) continue;
    if (sName == asMainName || sName.rfind(asMainName + "_", 0) == 0) vFiles.push_back(entry.path());
  }
  return vFiles;
}

// Set once any case failed, so that a run with a broken case ends with a failing status.
bool gbFailed = false;

void Fail(benchmark::State& aState, const char* asWhy) {
  gbFailed = true;
  aState.SkipWithError(asWhy);
}

// Argument 0: 0 the split format, 1 the old one; argument 1: the number of objects.
void BM_OpenMap(benchmark::State& aState) {
  cVykeMap* pMap = Setup().Map();
  if (pMap == nullptr) {
    Fail(aState, "the editor did not start");
    return;
  }
  const bool bOld = aState.range(0) == 1;
  const int lObjects = static_cast<int>(aState.range(1));
  const std::string sMain = "bench_" + std::to_string(lObjects) + (bOld ? ".map" : ".vkm");
  const fs::path mainPath = Setup().Folder() / sMain;
  const tWString sPath = cSystem::Utf8ToWide(mainPath.string());
  if (!fs::exists(mainPath) && !MakeMap(pMap, lObjects, sPath)) {
    Fail(aState, "the map could not be made");
    return;
  }
  const std::vector<fs::path> vFiles = MapFiles(Setup().Folder(), sMain);
  uintmax_t lBytes = 0;
  for (const fs::path& file : vFiles) lBytes += fs::file_size(file);

  // The library's load of every file of the map, and the editor's open of it.
  auto loadFiles = [&] {
    for (const fs::path& file : vFiles) {
      TiXmlDocument doc;
      if (!doc.LoadFile(file.c_str())) Fail(aState, "the library could not read a file");
    }
  };
  auto open = [&] {
    if (!pMap->Load(sPath)) Fail(aState, "the map did not open");
  };
  bench::cBeside opens;
  size_t lLoaded = 0;
  for (auto _ : aState) {
    opens.Reference(loadFiles);
    // The open starts from an empty map: emptying the last one is not part of it.
    aState.PauseTiming();
    Setup().Editor()->New();
    aState.ResumeTiming();
    const double fThis = opens.Step(open);
    lLoaded = static_cast<size_t>(pMap->GetMainObjectContainer()->GetObjectNum());
    aState.SetIterationTime(fThis);
  }
  const double fIterations = static_cast<double>(aState.iterations());
  if (lLoaded != static_cast<size_t>(lObjects)) Fail(aState, "the map opened with another object count");
  // Every object stands with its engine mesh, or the open skipped the work it is there to time.
  cEdObjectIterator it;
  pMap->GetMainObjectContainer()->GetObjectIterator(it, false);
  while (it.HasNext()) {
    auto* pObject = dynamic_cast<cEdObjStaticObject*>(it.Next());
    if (pObject == nullptr || pObject->GetEngineMesh() == nullptr) {
      Fail(aState, "an object opened without its mesh");
      break;
    }
  }
  // The same open once more while the level's meshes stay loaded, beside the library's load
  // once more: what the open costs without its mesh, material and texture loads.
  bench::cBeside warm;
  {
    Setup().Editor()->New();
    cHeldMeshes held(Setup().Engine());
    if (held.Num() != static_cast<size_t>(bench::kLevelMeshes)) Fail(aState, "a mesh of the level did not load");
    warm.Reference(loadFiles);
    warm.Step(open);
    Setup().Editor()->New();
  }
  aState.counters["files"] = static_cast<double>(vFiles.size());
  aState.counters["MB"] = static_cast<double>(lBytes) / 1e6;
  aState.counters["tinyxml_ms"] = opens.mReference.mfWall * 1000.0 / fIterations;
  aState.counters["x_tinyxml"] = opens.Ratio();
  bench::CheckAtMost(std::string(bOld ? "old" : "split") + " open x_tinyxml (" + std::to_string(lObjects) + " objects)", opens.Ratio(), 2);
  aState.counters["x_tinyxml_cpu"] = opens.CpuRatio();
  aState.counters["open_us_per_object"] = opens.mStep.mfWall * 1e6 / fIterations / lObjects;
  aState.counters["warm_ms"] = warm.mStep.mfWall * 1000.0;
  aState.counters["x_tinyxml_warm"] = warm.Ratio();
  aState.counters["warm_us_per_object"] = warm.mStep.mfWall * 1e6 / lObjects;
}
BENCHMARK(BM_OpenMap)
    ->ArgNames({"old", "objects"})
    ->Args({0, 20000})
    ->Args({1, 20000})
    ->UseManualTime()
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond);
// One iteration each, and the library's own load of the same file swings by half between runs in
// one process as its heap fills: three repetitions, of which the median is the figure to read.
BENCHMARK(BM_OpenMap)
    ->ArgNames({"old", "objects"})
    ->Args({0, 200000})
    ->Args({1, 200000})
    ->UseManualTime()
    ->MinTime(2)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

double Median(std::vector<double> avValues) {
  if (avValues.empty()) return 0;
  std::sort(avValues.begin(), avValues.end());
  const size_t lMiddle = avValues.size() / 2;
  return avValues.size() % 2 ? avValues[lMiddle] : (avValues[lMiddle - 1] + avValues[lMiddle]) / 2;
}

// The library's print of a document and its write as the editor writes a file: to a temporary
// beside it, synced, renamed over the target, and the folder synced.
bool PrintAndWrite(const TiXmlDocument& aDoc, const fs::path& aTarget) {
  TiXmlPrinter printer;
  aDoc.Accept(&printer);
  const fs::path temp = aTarget.string() + ".tmp";
  const int lFd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (lFd < 0) return false;
  const char* pData = printer.CStr();
  size_t lLeft = printer.Size();
  bool bOk = true;
  while (bOk && lLeft > 0) {
    const ssize_t lWritten = write(lFd, pData, lLeft);
    bOk = lWritten > 0;
    if (bOk) {
      pData += lWritten;
      lLeft -= static_cast<size_t>(lWritten);
    }
  }
  bOk = fsync(lFd) == 0 && bOk;
  bOk = close(lFd) == 0 && bOk;
  if (!bOk || std::rename(temp.c_str(), aTarget.c_str()) != 0) return false;
  const int lFolder = open(aTarget.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lFolder < 0) return false;
  bOk = fsync(lFolder) == 0;
  close(lFolder);
  return bOk;
}

// Argument 0: 0 the split format, 1 the old one; argument 1: the number of objects. Before each
// save every object is marked changed, so the split format writes every track that holds them.
void BM_SaveMap(benchmark::State& aState) {
  cVykeMap* pMap = Setup().Map();
  if (pMap == nullptr) {
    Fail(aState, "the editor did not start");
    return;
  }
  const bool bOld = aState.range(0) == 1;
  const int lObjects = static_cast<int>(aState.range(1));
  const std::string sMain = "bench_" + std::to_string(lObjects) + (bOld ? ".map" : ".vkm");
  const fs::path mainPath = Setup().Folder() / sMain;
  const tWString sPath = cSystem::Utf8ToWide(mainPath.string());
  if (!fs::exists(mainPath) && !MakeMap(pMap, lObjects, sPath)) {
    Fail(aState, "the map could not be made");
    return;
  }
  Setup().Editor()->New();
  if (!pMap->Load(sPath)) {
    Fail(aState, "the map did not open");
    return;
  }
  // Every object changed in one edit, as a move of all of them would leave them.
  auto markAllChanged = [&] {
    pMap->GetMainObjectContainer()->DoModify(nullptr);
    cEdObjectIterator it;
    pMap->GetMainObjectContainer()->GetObjectIterator(it, false);
    while (it.HasNext()) it.Next()->SetModified(true);
    pMap->GetMainObjectContainer()->Update();
  };
  // The split format writes the tracks that changed, here those of the objects: the files one
  // save of every object writes are the documents the library prints and writes too.
  const std::vector<fs::path> vAll = MapFiles(Setup().Folder(), sMain);
  std::vector<fs::file_time_type> vStamps;
  for (const fs::path& file : vAll) vStamps.push_back(fs::last_write_time(file));
  markAllChanged();
  if (!pMap->Save(sPath)) Fail(aState, "the map was not saved");
  std::vector<fs::path> vFiles;
  uintmax_t lBiggest = 0, lBiggestWritten = 0;
  for (size_t i = 0; i < vAll.size(); ++i) {
    lBiggest = std::max(lBiggest, fs::file_size(vAll[i]));
    if (fs::last_write_time(vAll[i]) == vStamps[i]) continue;
    vFiles.push_back(vAll[i]);
    lBiggestWritten = std::max(lBiggestWritten, fs::file_size(vAll[i]));
  }
  if (lBiggestWritten != lBiggest) Fail(aState, "the save left the objects' file unwritten");
  std::vector<std::unique_ptr<TiXmlDocument>> vDocs;
  for (const fs::path& file : vFiles) {
    vDocs.push_back(std::make_unique<TiXmlDocument>());
    if (!vDocs.back()->LoadFile(file.c_str())) Fail(aState, "the library could not read a file");
  }
  const fs::path referenceFolder = Setup().Folder() / "reference";
  fs::create_directories(referenceFolder);

  bench::cBeside saves;
  // Each round's save as a multiple of the library's in that round: on a loaded machine one slow
  // round moves the sums, the rounds' minimum and median show what a save costs.
  std::vector<double> vRounds;
  bool bWhole = true;
  for (auto _ : aState) {
    aState.PauseTiming();
    markAllChanged();
    std::vector<fs::file_time_type> vBefore;
    for (const fs::path& file : vFiles) vBefore.push_back(fs::last_write_time(file));
    aState.ResumeTiming();
    const double fReference = saves.Reference([&] {
      for (size_t i = 0; i < vDocs.size(); ++i) {
        if (!PrintAndWrite(*vDocs[i], referenceFolder / vFiles[i].filename())) {
          Fail(aState, "the library's document could not be written");
        }
      }
    });
    const double fThis = saves.Step([&] {
      if (!pMap->Save(sPath)) Fail(aState, "the map was not saved");
    });
    aState.SetIterationTime(fThis);
    if (fReference > 0) vRounds.push_back(fThis / fReference);
    for (size_t i = 0; i < vFiles.size(); ++i) {
      if (fs::last_write_time(vFiles[i]) == vBefore[i]) bWhole = false;
    }
  }
  if (!bWhole) Fail(aState, "a save left a file of the map unwritten");
  const double fIterations = static_cast<double>(aState.iterations());
  uintmax_t lBytes = 0;
  for (const fs::path& file : vFiles) lBytes += fs::file_size(file);
  aState.counters["files"] = static_cast<double>(vFiles.size());
  aState.counters["MB"] = static_cast<double>(lBytes) / 1e6;
  aState.counters["tinyxml_ms"] = saves.mReference.mfWall * 1000.0 / fIterations;
  aState.counters["x_tinyxml"] = saves.Ratio();
  bench::CheckAtMost(std::string(bOld ? "old" : "split") + " save x_tinyxml (" + std::to_string(lObjects) + " objects)", saves.Ratio(), 2);
  aState.counters["x_tinyxml_cpu"] = saves.CpuRatio();
  aState.counters["x_tinyxml_min"] = vRounds.empty() ? 0 : *std::min_element(vRounds.begin(), vRounds.end());
  aState.counters["x_tinyxml_median"] = Median(vRounds);
  aState.counters["rounds"] = static_cast<double>(vRounds.size());
  aState.counters["rounds_over_2"] =
      static_cast<double>(std::count_if(vRounds.begin(), vRounds.end(), [](double f) { return f > 2; }));
  aState.counters["save_us_per_object"] = saves.mStep.mfWall * 1e6 / fIterations / lObjects;
  Setup().Editor()->New();
}
BENCHMARK(BM_SaveMap)
    ->ArgNames({"old", "objects"})
    ->Args({0, 20000})
    ->Args({1, 20000})
    ->UseManualTime()
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveMap)
    ->ArgNames({"old", "objects"})
    ->Args({0, 200000})
    ->Args({1, 200000})
    ->UseManualTime()
    ->MinTime(2)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The open beside the reference engine's load, instance and add of the same level; 0 when both
// sides did what they are timed for (or the reference is not installed), 1 otherwise.
int RunBesidePeer(int alRounds) {
  constexpr int kObjects = 20000;
  constexpr int kLoadsPerRound = 3;
  const std::string sPeer = bench::peer::FindProgram();
  if (sPeer.empty()) {
    bench::peer::PrintSkipped("open beside the reference");
    return 0;
  }
  cVykeMap* pMap = Setup().Map();
  if (pMap == nullptr) {
    std::printf("open beside the reference: the editor did not start\n");
    return 1;
  }
  const fs::path mainPath = Setup().Folder() / ("bench_" + std::to_string(kObjects) + ".vkm");
  const tWString sPath = cSystem::Utf8ToWide(mainPath.string());
  const fs::path peerFolder = Setup().Folder() / "peer";
  if (!MakeMap(pMap, kObjects, sPath) || !bench::peer::WriteLevel(peerFolder, kObjects, kLoadsPerRound)) {
    std::printf("open beside the reference: the level could not be written\n");
    return 1;
  }
  Setup().Editor()->New();
  std::printf("open of %d objects (split format, a thousand meshes with their materials and DDS textures) beside "
              "the reference engine's load, instance and add of the same level (%s); %d rounds of %d each\n",
              kObjects, sPeer.c_str(), alRounds, kLoadsPerRound);
  // The reference converts its text meshes to its binary form once.
  {
    std::vector<std::string> vLines;
    std::string sLog;
    const bool bPrepared = bench::peer::RunPeer(sPeer, peerFolder, "prepare.gd", 600, vLines, sLog);
    if (!bPrepared || vLines.empty() || vLines[0] != "PEER_PREPARED " + std::to_string(bench::kLevelMeshes)) {
      std::printf("the reference did not convert its meshes; its output:\n%s\n", sLog.c_str());
      return 1;
    }
  }
  // One run of the reference on the script: its figures, false when it failed or a load came in
  // without every object shown with its mesh.
  auto runPeer = [&](const char* asScript, std::vector<double>& avMs) {
    std::vector<std::string> vLines;
    std::string sLog;
    bool bRan = bench::peer::RunPeer(sPeer, peerFolder, asScript, 600, vLines, sLog);
    size_t lFigures = 0;
    for (const std::string& sLine : vLines) {
      long long lUs = 0, lShown = 0, lLoad = 0, lInstance = 0, lAdd = 0;
      if (std::sscanf(sLine.c_str(), "PEER_OPEN %lld %lld %lld %lld %lld", &lUs, &lShown, &lLoad, &lInstance,
                      &lAdd) != 5)
        continue;
      if (lShown != kObjects) bRan = false;
      avMs.push_back(static_cast<double>(lUs) / 1000.0);
      std::printf("    reference %s: %.0f ms (load %.0f, instance %.0f, add %.0f)\n", asScript, avMs.back(),
                  static_cast<double>(lLoad) / 1000.0, static_cast<double>(lInstance) / 1000.0,
                  static_cast<double>(lAdd) / 1000.0);
      ++lFigures;
    }
    if (!bRan || lFigures != static_cast<size_t>(kLoadsPerRound)) {
      std::printf("the reference failed, ran over its time or loaded the level without every object shown with its "
                  "mesh (%s); its output:\n%s\n",
                  asScript, sLog.c_str());
      return false;
    }
    return true;
  };
  auto printLast = [](const char* asLabel, const std::vector<double>& avMs) {
    std::printf("  %s", asLabel);
    for (size_t i = avMs.size() - std::min<size_t>(avMs.size(), kLoadsPerRound); i < avMs.size(); ++i)
      std::printf(" %.0f", avMs[i]);
    std::printf(" ms");
  };
  std::vector<double> vOurs, vPeer, vPeerText, vRatios;
  bool bOk = true;
  for (int lRound = 0; lRound < alRounds && bOk; ++lRound) {
    bOk = runPeer("open.gd", vPeer) && runPeer("open_text.gd", vPeerText);
    for (int i = 0; i < kLoadsPerRound && bOk; ++i) {
      Setup().Editor()->New();
      double fCpu = 0;
      const double fWall = bench::Time([&] { bOk = pMap->Load(sPath); }, fCpu);
      bOk = bOk && pMap->GetMainObjectContainer()->GetObjectNum() == kObjects;
      // Every object stands with its engine mesh.
      cEdObjectIterator it;
      pMap->GetMainObjectContainer()->GetObjectIterator(it, false);
      while (bOk && it.HasNext()) {
        auto* pObject = dynamic_cast<cEdObjStaticObject*>(it.Next());
        bOk = pObject != nullptr && pObject->GetEngineMesh() != nullptr;
      }
      if (!bOk) std::printf("our map did not open whole\n");
      vOurs.push_back(fWall * 1000.0);
    }
    if (bOk) {
      const size_t lLast = vOurs.size() - kLoadsPerRound;
      vRatios.push_back(Median({vOurs.begin() + lLast, vOurs.end()}) / Median({vPeer.begin() + lLast, vPeer.end()}));
    }
    std::printf("  round %d", lRound + 1);
    printLast("reference (binary meshes):", vPeer);
    printLast("(text meshes):", vPeerText);
    printLast("ours:", vOurs);
    if (!vRatios.empty()) std::printf("  x peer %.3f", vRatios.back());
    std::printf("\n");
    std::fflush(stdout);
  }
  Setup().Editor()->New();
  if (!bOk || vPeer.size() != static_cast<size_t>(alRounds * kLoadsPerRound)) {
    std::printf("open beside the reference: FAILED\n");
    return 1;
  }
  const double fOurs = Median(vOurs), fPeer = Median(vPeer), fPeerText = Median(vPeerText);
  std::printf("open beside the reference: ours %.0f ms, reference %.0f ms with its binary meshes (medians), x peer "
              "%.3f (the median of the rounds' ratios; aim: at most 0.5); the reference with its text meshes %.0f ms, "
              "x peer text %.3f\n",
              fOurs, fPeer, Median(vRatios), fPeerText, fPeerText > 0 ? fOurs / fPeerText : 0.0);
  bench::CheckAtMost("open x_peer", Median(vRatios), 0.5);
  return bench::AimsExitStatus();
}

}  // namespace
}  // namespace vyke

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--beside-peer") != 0) continue;
    const int lRounds = i + 1 < argc ? std::max(1, std::atoi(argv[i + 1])) : 3;
    const int lResult = vyke::RunBesidePeer(lRounds);
    vyke::gpSetup.reset();
    return lResult;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  vyke::gpSetup.reset();
  return vyke::bench::AimsExitStatus() != 0 || vyke::gbFailed ? 1 : 0;
}
