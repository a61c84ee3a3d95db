// Saving and loading two XML documents of 20,000 elements (argument 0: a map-like one of sections
// of objects, some with text; 1: 20,000 elements of 8 attributes each under the root), each beside
// its reference measured in the same loop. The safe save makes its text, writes it, syncs it,
// reads the file back and checks it before it renames it over the target and syncs the folder.
// It is set beside a plain write + fsync of its already-made text, read back and compared with
// the text, renamed and the folder synced ("x_readback_ref", the figure that counts, at most 2:
// the read-back is part of what a safe save must do), beside the same without the read-back
// ("x_folder_synced_ref") and without the folder sync either ("x_ref"). The engine's load is set beside the XML library's own load of the same
// file ("x_ref", at most 1.3; "x_ref_cpu" in processor time), beside the fastest reader measured
// here loading the same file ("x_pugixml", at most 2; "x_pugixml_cpu"; a reference of this
// benchmark only, the engine never links it) and beside the library's parse of the text already
// in memory ("x_parse_ref"). They are timed in turn within every iteration, so the ratio holds on
// a busy machine. The load also prints each side's minimum and median time, and the aims use the
// median of the iterations' ratios, each iteration's sides taken moments apart.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <pugixml.hpp>
#include <tinyxml.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "benchmarks/BenchmarkAim.h"
#include "benchmarks/BenchmarkTiming.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/System.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

constexpr int kSections = 10;
constexpr int kObjectsPerSection = 1999;  // with the sections and the root: 20,001 elements

// A map-like document: sections of objects with a handful of typed attributes each, a few
// with text that needs escaping.
void FillMapDocument(iXmlDocument& aDoc) {
  aDoc.SetValue("Map");
  aDoc.SetAttributeString("Version", "1.00");
  int lId = 0;
  for (int lSection = 0; lSection < kSections; ++lSection) {
    cXmlElement* pSection = aDoc.CreateChildElement("Section");
    pSection->SetAttributeInt("Index", lSection);
    for (int i = 0; i < kObjectsPerSection; ++i, ++lId) {
      cXmlElement* pObject = pSection->CreateChildElement("StaticObject");
      pObject->SetAttributeInt("ID", lId);
      pObject->SetAttributeString("Name", "StaticObject_" + std::to_string(lId));
      pObject->SetAttributeInt("FileIndex", lId % 97);
      pObject->SetAttributeVector3f("WorldPos", cVector3f(lId * 0.25f, 1.5f, -lId * 0.125f));
      pObject->SetAttributeVector3f("Rotation", cVector3f(0, lId * 0.001f, 0));
      pObject->SetAttributeVector3f("Scale", cVector3f(1, 1, 1));
      pObject->SetAttributeBool("Collides", lId % 3 != 0);
      pObject->SetAttributeBool("CastShadows", true);
      if (i % 50 == 0) pObject->CreateChildText("Note " + std::to_string(lId) + ": a < b & \"c\"");
    }
  }
}

// 20,000 elements of 8 attributes each, of the kinds a map file holds.
void FillFlatDocument(iXmlDocument& aDoc) {
  aDoc.SetValue("Map");
  for (int i = 0; i < 20000; ++i) {
    cXmlElement* pObject = aDoc.CreateChildElement("Entity");
    pObject->SetAttributeInt("ID", i);
    pObject->SetAttributeString("Name", "Entity_" + std::to_string(i));
    pObject->SetAttributeString("File", "models/props/crate_" + std::to_string(i % 37) + ".ent");
    pObject->SetAttributeVector3f("WorldPos", cVector3f(i * 0.25f, 1.5f, -i * 0.125f));
    pObject->SetAttributeVector3f("Rotation", cVector3f(0, i * 0.001f, 0));
    pObject->SetAttributeVector3f("Scale", cVector3f(1, 1, 1));
    pObject->SetAttributeFloat("Mass", 10.0f + static_cast<float>(i % 13));
    pObject->SetAttributeBool("Active", i % 3 != 0);
  }
}

void FillDocument(iXmlDocument& aDoc, int64_t alKind) {
  if (alKind == 0)
    FillMapDocument(aDoc);
  else
    FillFlatDocument(aDoc);
}

using bench::Time;

template <class F>
double Time(F&& aFunc) {
  double fCpu = 0;
  return Time(std::forward<F>(aFunc), fCpu);
}

class cBenchFolder {
 public:
  cBenchFolder() {
    char sTemplate[] = "/tmp/vyke_xmlbench_XXXXXX";
    if (mkdtemp(sTemplate) != nullptr) mRoot = sTemplate;
  }
  ~cBenchFolder() {
    std::error_code error;
    if (!mRoot.empty()) fs::remove_all(mRoot, error);
  }
  fs::path mRoot;
};

// The reference: the bytes written once, flushed and moved into place; with abSyncFolder the
// move is made durable too, as the safe save does.
// With abReadBack the synced file is read back whole and compared with the text before the move.
bool PlainWriteSyncRename(const std::string& asText, const fs::path& aTemp, const fs::path& aTarget,
                          bool abSyncFolder, bool abReadBack = false) {
  const int lFd = open(aTemp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (lFd < 0) return false;
  bool bOk = write(lFd, asText.data(), asText.size()) == static_cast<ssize_t>(asText.size()) && fsync(lFd) == 0;
  if (bOk && abReadBack) {
    // One byte more than the text is asked for, so a longer file shows.
    std::string sBack(asText.size() + 1, '\0');
    bOk = pread(lFd, sBack.data(), sBack.size(), 0) == static_cast<ssize_t>(asText.size()) &&
          std::memcmp(sBack.data(), asText.data(), asText.size()) == 0;
  }
  bOk = close(lFd) == 0 && bOk;
  bOk = bOk && std::rename(aTemp.c_str(), aTarget.c_str()) == 0;
  if (bOk && abSyncFolder) {
    const int lFolder = open(aTarget.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bOk = lFolder >= 0 && fsync(lFolder) == 0;
    if (lFolder >= 0) close(lFolder);
  }
  return bOk;
}

void SetRatio(benchmark::State& aState, double afMeasured, double afReference, const char* asName = "x_ref") {
  aState.counters[std::string(asName) + "_ms"] = afReference * 1000.0 / static_cast<double>(aState.iterations());
  aState.counters[asName] = afReference > 0 ? afMeasured / afReference : 0;
}

double Median(std::vector<double> avValues) {
  if (avValues.empty()) return 0;
  const auto itMiddle = avValues.begin() + static_cast<std::ptrdiff_t>(avValues.size() / 2);
  std::nth_element(avValues.begin(), itMiddle, avValues.end());
  return *itMiddle;
}

double Min(const std::vector<double>& avValues) {
  return avValues.empty() ? 0 : *std::min_element(avValues.begin(), avValues.end());
}

// Each iteration's time of one side divided by that of the other.
std::vector<double> Ratios(const std::vector<double>& avSide, const std::vector<double>& avOther) {
  std::vector<double> vRatios;
  for (size_t i = 0; i < avSide.size() && i < avOther.size(); ++i) {
    if (avOther[i] > 0) vRatios.push_back(avSide[i] / avOther[i]);
  }
  return vRatios;
}

void BM_SafeSave(benchmark::State& aState) {
  cBenchFolder folder;
  cXmlDocumentTiny document;
  FillDocument(document, aState.range(0));
  cBinaryBuffer text;
  document.SaveToBuffer(&text, 0);
  std::string sText(text.GetSize(), '\0');
  text.SetPos(0);
  text.GetData(sText.data(), sText.size());

  const tWString sTarget = cSystem::Utf8ToWide((folder.mRoot / "level.vkm").string());
  double fSave = 0, fReference = 0, fSyncedReference = 0, fReadBackReference = 0, fSaveCpu = 0;
  for (auto _ : aState) {
    fReadBackReference += Time(
        [&] {
          if (!PlainWriteSyncRename(sText, folder.mRoot / "checked_test", folder.mRoot / "checked", true, true)) {
            aState.SkipWithError("plain with read-back and folder sync");
          }
        });
    fReference += Time(
        [&] {
          if (!PlainWriteSyncRename(sText, folder.mRoot / "plain_test", folder.mRoot / "plain", false)) {
            aState.SkipWithError("plain");
          }
        });
    fSyncedReference += Time(
        [&] {
          if (!PlainWriteSyncRename(sText, folder.mRoot / "synced_test", folder.mRoot / "synced", true)) {
            aState.SkipWithError("plain with folder sync");
          }
        });
    const double fThis = Time(
        [&] {
          if (!document.SafeSaveToFile(sTarget, 100, 4)) aState.SkipWithError("safe save failed");
        },
        fSaveCpu);
    fSave += fThis;
    aState.SetIterationTime(fThis);
  }
  aState.SetBytesProcessed(aState.iterations() * static_cast<int64_t>(sText.size()));
  SetRatio(aState, fSave, fReference);
  SetRatio(aState, fSave, fSyncedReference, "x_folder_synced_ref");
  SetRatio(aState, fSave, fReadBackReference, "x_readback_ref");
  const double fRatio = fReadBackReference > 0 ? fSave / fReadBackReference : 0;
  std::printf("safe save of %.2f MB: %.2f ms; plain write, sync, read-back, rename and folder sync %.2f ms: "
              "%.2f times (aim at most 2)\n",
              static_cast<double>(sText.size()) / 1e6, fSave * 1e3 / static_cast<double>(aState.iterations()),
              fReadBackReference * 1e3 / static_cast<double>(aState.iterations()), fRatio);
  bench::CheckAtMost("safe save x_readback_ref (flat " + std::to_string(aState.range(0)) + ")", fRatio, 2);
  aState.counters["save_cpu_ms"] = fSaveCpu * 1000.0 / static_cast<double>(aState.iterations());
}
BENCHMARK(BM_SafeSave)->ArgName("flat")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& aState) {
  cBenchFolder folder;
  const fs::path path = folder.mRoot / "level.vkm";
  {
    cXmlDocumentTiny document;
    FillDocument(document, aState.range(0));
    if (!document.SafeSaveToFile(cSystem::Utf8ToWide(path.string()), 100, 0)) aState.SkipWithError("save failed");
  }
  const tWString sPath = cSystem::Utf8ToWide(path.string());
  std::string sText(fs::file_size(path), '\0');
  if (FILE* pFile = std::fopen(path.c_str(), "rb")) {
    if (std::fread(sText.data(), 1, sText.size(), pFile) != sText.size()) aState.SkipWithError("read failed");
    std::fclose(pFile);
  }
  // Each side is timed from nothing to its tree; the trees are deleted outside the timing. The
  // three loads of a file take turns in every order, one order an iteration, so that none of
  // them always comes first or last (a warm or a cold cache, a processor just freed).
  double fLoad = 0, fReference = 0, fPugiReference = 0, fParseReference = 0, fLoadCpu = 0, fReferenceCpu = 0,
         fPugiCpu = 0;
  std::vector<double> vLoad, vReference, vPugi;
  std::array<int, 3> vOrder = {0, 1, 2};
  for (auto _ : aState) {
    for (const int lSide : vOrder) {
      if (lSide == 0) {
        TiXmlDocument library;
        vReference.push_back(Time(
            [&] {
              if (!library.LoadFile(path.c_str())) aState.SkipWithError("library load failed");
            },
            fReferenceCpu));
        fReference += vReference.back();
      } else if (lSide == 1) {
        pugi::xml_document fast;
        vPugi.push_back(Time(
            [&] {
              if (!fast.load_file(path.c_str())) aState.SkipWithError("second library load failed");
            },
            fPugiCpu));
        fPugiReference += vPugi.back();
      } else {
        cXmlDocumentTiny document;
        const double fThis = Time(
            [&] {
              if (!document.ParseFile(sPath)) aState.SkipWithError("load failed");
            },
            fLoadCpu);
        vLoad.push_back(fThis);
        fLoad += fThis;
        aState.SetIterationTime(fThis);
      }
    }
    std::next_permutation(vOrder.begin(), vOrder.end());
    {
      TiXmlDocument library;
      fParseReference += Time([&] { library.Parse(sText.c_str(), nullptr, TIXML_DEFAULT_ENCODING); });
      if (library.Error()) aState.SkipWithError("library parse failed");
    }
  }
  aState.SetBytesProcessed(aState.iterations() * static_cast<int64_t>(sText.size()));
  SetRatio(aState, fLoad, fReference);
  SetRatio(aState, fLoadCpu, fReferenceCpu, "x_ref_cpu");
  SetRatio(aState, fLoad, fPugiReference, "x_pugixml");
  SetRatio(aState, fLoadCpu, fPugiCpu, "x_pugixml_cpu");
  SetRatio(aState, fLoad, fParseReference, "x_parse_ref");
  const std::string sCase = " (flat " + std::to_string(aState.range(0)) + ")";
  const double fPugiRatio = Median(Ratios(vLoad, vPugi)), fRatio = Median(Ratios(vLoad, vReference));
  std::printf("load%s of %.2f MB, %zu iterations, min/median ms: engine %.2f/%.2f, pugixml %.2f/%.2f, "
              "TinyXML %.2f/%.2f; engine x pugixml %.2f (min/min %.2f, aim at most 2), x TinyXML %.2f (min/min "
              "%.2f, aim at most 1.3)\n",
              sCase.c_str(), static_cast<double>(sText.size()) / 1e6, vLoad.size(), Min(vLoad) * 1e3,
              Median(vLoad) * 1e3, Min(vPugi) * 1e3, Median(vPugi) * 1e3, Min(vReference) * 1e3,
              Median(vReference) * 1e3, fPugiRatio, Min(vPugi) > 0 ? Min(vLoad) / Min(vPugi) : 0, fRatio,
              Min(vReference) > 0 ? Min(vLoad) / Min(vReference) : 0);
  bench::CheckAtMost("load x_ref" + sCase, fRatio, 1.3);
  bench::CheckAtMost("load x_pugixml" + sCase, fPugiRatio, 2);
}
BENCHMARK(BM_Load)->ArgName("flat")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vyke

int main(int argc, char** argv) { return vyke::bench::RunBenchmarksWithAims(argc, argv); }
