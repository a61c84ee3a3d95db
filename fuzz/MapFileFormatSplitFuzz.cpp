// The split map format's readers: one file of a saved map (its first byte picks which: the main
// file, then the tracks in their order) is replaced by the rest of the input and the map is
// loaded, then saved elsewhere, which also hands out the Locations the files gave.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/system/String.h"
#include "engine/system/System.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MapFuzzSupport.h"

using namespace vyke;

namespace {

fuzz::cFuzzMap* gpMap = nullptr;
// The saved map's files: path and content, the main file first.
std::vector<std::pair<std::string, std::string>> gvFiles;

std::string ReadFile(const std::string& asPath) {
  std::string sText;
  if (FILE* pFile = std::fopen(asPath.c_str(), "rb")) {
    char vBuffer[4096];
    size_t lRead;
    while ((lRead = std::fread(vBuffer, 1, sizeof(vBuffer), pFile)) > 0) sText.append(vBuffer, lRead);
    std::fclose(pFile);
  }
  return sText;
}

void WriteFile(const std::string& asPath, const char* apData, size_t alSize) {
  if (FILE* pFile = std::fopen(asPath.c_str(), "wb")) {
    if (alSize > 0) std::fwrite(apData, 1, alSize, pFile);
    std::fclose(pFile);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  fuzz::cInWorkFolder inFolder;
  cSystem::CreateFolder(u"editor");
  cSystem::CreateFolder(u"map");
  cSystem::CreateFolder(u"out");
  gpMap = fuzz::KeepUntilExit(new fuzz::cFuzzMap());
  // The seeds' map, under their shared ID: every track is written, each with its sections, and
  // the files an input leaves alone bring static objects and a compound to every load.
  fuzz::FillSplitFuzzMap(gpMap->Map());
  gpMap->Format()->SetSharedID(fuzz::kFuzzSharedID);
  const tWString sMain = u"map/level.vkm";
  gpMap->Map()->Save(sMain);
  for (const auto& pTrack : gpMap->Format()->GetTracks()) {
    const std::string sPath = cSystem::WideToUtf8(pTrack->MakeFilePath(sMain));
    gvFiles.emplace_back(sPath, ReadFile(sPath));
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  if (alSize == 0 || gvFiles.empty()) return 0;
  fuzz::cInWorkFolder inFolder;
  const size_t lPick = apData[0] % gvFiles.size();
  for (size_t i = 0; i < gvFiles.size(); ++i) {
    if (i == lPick) {
      WriteFile(gvFiles[i].first, reinterpret_cast<const char*>(apData + 1), alSize - 1);
    } else {
      WriteFile(gvFiles[i].first, gvFiles[i].second.data(), gvFiles[i].second.size());
    }
  }
  if (gpMap->Map()->Load(u"map/level.vkm")) gpMap->Map()->Save(u"out/level.vkm");
  gpMap->Reset();
  return 0;
}
