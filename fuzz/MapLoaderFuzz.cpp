// The engine's split-map loader: one file of a small split map (the input's first byte picks
// which: the main file, then the tracks in their order) is replaced by the rest of the input,
// and the map is loaded into a new world and reloaded into it. The engine is the graphics,
// resources, scene and physics modules on an in-memory device that finds one MSH mesh.

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/system/String.h"
#include "engine/world_loading/WorldLoaderVykeMapSplit.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MapLoaderFuzzEngine.h"
#include "fuzz/MapLoaderFuzzFiles.h"

using namespace vyke;

namespace {

using cSetup = fuzz::cMapLoaderFuzzEngine<cWorldLoaderVykeMapSplit>;
cSetup* gpSetup = nullptr;

tWString FilePath(const fuzz::cMapLoaderFile& aFile) {
  const tWString sMain = cString::To16Char(fuzz::WorkFolder() + "/level.vkm");
  return aFile.msName[0] == '\0' ? sMain : cWorldLoaderVykeMapSplit::GetTrackPath(sMain, aFile.msName);
}

void WriteText(const tWString& asPath, const char* apData, size_t alSize) {
  if (FILE* pFile = std::fopen(cString::To8Char(asPath).c_str(), "wb")) {
    if (alSize > 0) std::fwrite(apData, 1, alSize, pFile);
    std::fclose(pFile);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  gpSetup = cSetup::Make();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  if (alSize == 0) return 0;
  const size_t lPick = apData[0] % fuzz::kMapLoaderFiles.size();
  for (size_t i = 0; i < fuzz::kMapLoaderFiles.size(); ++i) {
    const fuzz::cMapLoaderFile& file = fuzz::kMapLoaderFiles[i];
    if (i == lPick)
      WriteText(FilePath(file), reinterpret_cast<const char*>(apData + 1), alSize - 1);
    else
      WriteText(FilePath(file), file.msText, std::char_traits<char>::length(file.msText));
  }
  const tWString sMain = FilePath(fuzz::kMapLoaderFiles[0]);
  for (int lFlags : {0, 0x01 | 0x08 | 0x40}) {
    // Each load builds the static geometry from this input's tracks, not from an earlier cache.
    std::remove(cString::To8Char(cString::SetFileExtW(sMain, u"map_cache")).c_str());
    cWorld* pWorld = gpSetup->mLoader.LoadMap(sMain, lFlags, nullptr);
    if (pWorld == nullptr) continue;
    gpSetup->mLoader.ReloadMap(pWorld, lFlags, nullptr);
    gpSetup->mScene.DestroyWorld(pWorld);
  }
  return 0;
}
