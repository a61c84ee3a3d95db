#pragma once

// The engine the map-loader fuzz targets load into: the graphics, resources, scene and physics
// modules on an in-memory device that finds one MSH mesh ("box.msh") and its entity file
// ("box.ent"), with entity and area loaders that make nothing. Made once per process.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/resources/AreaLoader.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
#include "engine/world_loading/EntityLoader_Object.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MapLoaderFuzzFiles.h"
#include "tests/support/CpuWorldModules.h"
#include "tests/support/MshTestFiles.h"

namespace vyke::fuzz {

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
template <class tLoader>
struct cMapLoaderFuzzEngine : test::cCpuWorldModules {
  tLoader mLoader;

  // Writes the mesh and entity files into the work folder and wires the modules to the loader.
  static cMapLoaderFuzzEngine* Make() {
    const std::string sMesh = test::TriangleMeshBytes({"body"});
    WriteInput("box.msh", reinterpret_cast<const uint8_t*>(sMesh.data()), sMesh.size());
    WriteInput("box.ent", reinterpret_cast<const uint8_t*>(kMapLoaderEntity),
               std::char_traits<char>::length(kMapLoaderEntity));
    auto* pEngine = new cMapLoaderFuzzEngine();
    pEngine->mResources.AddResourceDir(cString::To16Char(WorkFolder()), false);
    pEngine->mResources.Init(&pEngine->mGraphics, nullptr, nullptr, &pEngine->mScene, nullptr, &pEngine->mPhysics,
                             nullptr, nullptr);
    pEngine->mResources.AddEntityLoader("Prop", std::make_shared<cFuzzEntityLoader>(), true);
    pEngine->mResources.AddAreaLoader("Trigger", std::make_shared<cFuzzAreaLoader>(), true);
    pEngine->mLoader.SetEngineModules(&pEngine->mScene, &pEngine->mGraphics, &pEngine->mResources,
                                      &pEngine->mPhysics);
    return pEngine;
  }
};

}  // namespace vyke::fuzz
