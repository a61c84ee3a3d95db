// The engine's old-format map loader: the input is the single map file, loaded into a new world
// with and without decals and objects, and reloaded. The engine is the graphics, resources,
// scene and physics modules on an in-memory device that finds one MSH mesh and its entity file.

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/VertexBufferCpu.h"
#include "engine/physics/Physics.h"
#include "engine/resources/AreaLoader.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/MeshLoaderHandler.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/system/String.h"
#include "engine/world_loading/EntityLoader_Object.h"
#include "engine/world_loading/WorldLoaderVykeMapOld.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MapLoaderFuzzFiles.h"
#include "tests/support/MshTestFiles.h"
#include "tests/support/RecordingLowLevelGraphics.h"

using namespace vyke;

namespace {

class cCpuBufferDevice : public cRecordingLowLevelGraphics {
 public:
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType aDrawType, eVertexBufferUsage, bool,
                                    int, int) override {
    return new cVertexBufferCpu(aDrawType);
  }
};

class cMshResources : public iLowLevelResources {
 public:
  explicit cMshResources(iLowLevelGraphics* apDevice) : mpDevice(apDevice) {}
  void AddMeshLoaders(cMeshLoaderHandler* apHandler) override { apHandler->AddLoader(new cMeshLoaderMSH(mpDevice)); }

 private:
  iLowLevelGraphics* mpDevice;
};

class cFuzzEntityLoader : public cEntityLoader_Object {
 public:
  cFuzzEntityLoader() : cEntityLoader_Object("Fuzz") {}
  void OnLoadBegin(cXmlElement*, const cMatrixf&, cWorld*, cResourceVarsObject*) override {}
  void OnLoadEnd(cXmlElement*, const cMatrixf&, cWorld*, cResourceVarsObject*) override {}
};

class cFuzzAreaLoader : public iAreaLoader {
 public:
  cFuzzAreaLoader() : iAreaLoader("Fuzz") {}
  void Load(const tString&, const tID&, bool, const cVector3f&, const cVector3f&, const cMatrixf&, cWorld*) override {}
};

// Lives for the process: the mesh stays loaded between inputs.
struct cSetup {
  cCpuBufferDevice mDevice;
  cMshResources mLowLevel{&mDevice};
  cGraphics mGraphics{&mDevice, &mLowLevel};
  cResources mResources{&mLowLevel, nullptr};
  cPhysics mPhysics{nullptr};
  cScene mScene{&mGraphics, &mResources, nullptr, &mPhysics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  cWorldLoaderVykeMapOld mLoader;
};
cSetup* gpSetup = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  const std::string sMesh = test::TriangleMeshBytes({"body"});
  fuzz::WriteInput("box.msh", reinterpret_cast<const uint8_t*>(sMesh.data()), sMesh.size());
  fuzz::WriteInput("box.ent", reinterpret_cast<const uint8_t*>(fuzz::kMapLoaderEntity),
                   std::char_traits<char>::length(fuzz::kMapLoaderEntity));
  gpSetup = new cSetup();
  gpSetup->mResources.AddResourceDir(cString::To16Char(fuzz::WorkFolder()), false);
  gpSetup->mResources.Init(&gpSetup->mGraphics, nullptr, nullptr, &gpSetup->mScene, nullptr, &gpSetup->mPhysics,
                           nullptr, nullptr);
  gpSetup->mResources.AddEntityLoader("Prop", std::make_shared<cFuzzEntityLoader>(), true);
  gpSetup->mResources.AddAreaLoader("Trigger", std::make_shared<cFuzzAreaLoader>(), true);
  gpSetup->mLoader.SetEngineModules(&gpSetup->mScene, &gpSetup->mGraphics, &gpSetup->mResources,
                                    &gpSetup->mPhysics);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sMap = cString::To16Char(fuzz::WorkFolder() + "/level.map");
  if (FILE* pFile = std::fopen(cString::To8Char(sMap).c_str(), "wb")) {
    if (alSize > 0) std::fwrite(apData, 1, alSize, pFile);
    std::fclose(pFile);
  }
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
