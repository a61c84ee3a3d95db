// The map cache reader: the input is the cache file of a small split map of two static objects,
// dated newer than the tracks, so the load restores the static geometry from it (or, when the
// reader refuses it, builds the geometry again). The engine is the graphics, resources, scene
// and physics modules on an in-memory device.

#include <fcntl.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/system/String.h"
#include "engine/world_loading/WorldLoaderVykeMapSplit.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MapCacheFuzzFiles.h"
#include "tests/support/CpuWorldModules.h"
#include "tests/support/MshTestFiles.h"

using namespace vyke;

namespace {

struct cSetup : test::cCpuWorldModules {
  cWorldLoaderVykeMapSplit mLoader;
};
cSetup* gpSetup = nullptr;
tWString gsMain;

void SetTime(const tWString& asPath, time_t alSeconds) {
  const timespec times[2] = {{alSeconds, 0}, {alSeconds, 0}};
  utimensat(AT_FDCWD, cString::To8Char(asPath).c_str(), times, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  const std::string sMesh = test::TriangleMeshBytes({"body"});
  fuzz::WriteInput("stone.msh", reinterpret_cast<const uint8_t*>(sMesh.data()), sMesh.size());
  gsMain = fuzz::WriteInput("level.vkm", reinterpret_cast<const uint8_t*>(fuzz::kMapCacheMain),
                            std::char_traits<char>::length(fuzz::kMapCacheMain));
  const time_t lOld = std::time(nullptr) - 1000;
  for (const fuzz::cMapCacheTrack& track : fuzz::kMapCacheTracks) {
    const tWString sPath = cWorldLoaderVykeMapSplit::GetTrackPath(gsMain, track.msName);
    fuzz::WriteInput(cString::To8Char(cString::GetFileNameW(sPath)), reinterpret_cast<const uint8_t*>(track.msText),
                     std::char_traits<char>::length(track.msText));
    SetTime(sPath, lOld);
  }
  gpSetup = new cSetup();
  gpSetup->mResources.AddResourceDir(cString::To16Char(fuzz::WorkFolder()), false);
  gpSetup->mResources.Init(&gpSetup->mGraphics, nullptr, nullptr, &gpSetup->mScene, nullptr, &gpSetup->mPhysics,
                           nullptr, nullptr);
  gpSetup->mLoader.SetEngineModules(&gpSetup->mScene, &gpSetup->mGraphics, &gpSetup->mResources,
                                    &gpSetup->mPhysics);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sCache = cString::SetFileExtW(gsMain, u"map_cache");
  fuzz::WriteInput("level.map_cache", apData, alSize);
  // A load that refuses the cache writes a sound one: the next input's file replaces it again.
  SetTime(sCache, std::time(nullptr));
  cWorld* pWorld = gpSetup->mLoader.LoadMap(gsMain, 0, nullptr);
  if (pWorld) gpSetup->mScene.DestroyWorld(pWorld);
  return 0;
}
