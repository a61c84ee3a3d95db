// The engine's old-format map loader: the input is the single map file, loaded into a new world
// with and without decals and objects, and reloaded. The engine is the graphics, resources,
// scene and physics modules on an in-memory device that finds one MSH mesh and its entity file.

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/system/String.h"
#include "engine/world_loading/WorldLoaderVykeMapOld.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MapLoaderFuzzEngine.h"
#include "fuzz/MapLoaderFuzzFiles.h"

using namespace vyke;

namespace {

using cSetup = fuzz::cMapLoaderFuzzEngine<cWorldLoaderVykeMapOld>;
cSetup* gpSetup = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  gpSetup = cSetup::Make();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sMap = fuzz::WriteInput("level.map", apData, alSize);
  for (int lFlags : {0, 0x02 | 0x20}) {
    // Each load builds the static geometry from this input, not from an earlier cache.
    for (const char16_t* sExt : {u"map_cache", u"map_cache_fastload"})
      std::remove(cString::To8Char(cString::SetFileExtW(sMap, sExt)).c_str());
    cWorld* pWorld = gpSetup->mLoader.LoadMap(sMap, lFlags, nullptr);
    if (pWorld == nullptr) continue;
    cWorld* pReloaded = gpSetup->mLoader.ReloadMap(pWorld, lFlags, nullptr);
    if (pReloaded && pReloaded != pWorld) gpSetup->mScene.DestroyWorld(pReloaded);
    gpSetup->mScene.DestroyWorld(pWorld);
  }
  return 0;
}
