#pragma once

// The map document the map fuzz targets and their seeds share: an editor without window or GUI
// over an engine of the graphics, resources and scene modules alone, whose device keeps vertex
// data in memory, holding a map with the program's own static-object and compound types and
// stand-in types for the kinds the program has no type for yet (an entity, a light with a point
// light below it, terrain decals, undergrowth areas). The work folder is the resource folder and
// holds three generated meshes, "cube.dae", "models/crate.dae" and "models/round/barrel.dae",
// which the static objects of the seeds name by file index, by bare name and by path. Set up
// and reset as the running editor does, in the fuzz work folder, which must be the working folder while it is used.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/map/EdObjDetailMesh.h"
#include "editor/map/VykeMap.h"
#include "editor/map/VykeMapFileFormatSplit.h"
#include "editor/world/EdAggregateObject.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdScnObjType.h"
#include "engine/backends/sdl/LowLevelResourcesSDL.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/MapTestSupport.h"

namespace vyke::fuzz {

// The modules a map's objects reach while they are read: graphics on an in-memory device, the
// resources with the desktop's file loaders, and the scene for the editor's engine world.
class cFuzzEngineSetup : public iLowLevelEngineSetup {
 public:
  cFuzzEngineSetup() { cSystem::InitApplicationTime(); }

  cInput* CreateInput(cGraphics*) override { return nullptr; }
  cSystem* CreateSystem() override { return nullptr; }
  cGraphics* CreateGraphics() override { return new cGraphics(&mDevice, &mResources); }
  cResources* CreateResources(cGraphics*, bool abFlag) override { return new cResources(&mResources, &mDevice, abFlag); }
  cScene* CreateScene(cGraphics* apGraphics, cResources* apResources, cSound* apSound, cPhysics* apPhysics,
                      cSystem* apSystem, cAI* apAI, cGui* apGui, cHaptic* apHaptic, cGenerate* apGenerate,
                      cJobManager* apJobManager) override {
    return new cScene(apGraphics, apResources, apSound, apPhysics, apSystem, apAI, apGui, apHaptic, apGenerate,
                      apJobManager);
  }
  cSound* CreateSound() override { return nullptr; }
  cPhysics* CreatePhysics() override { return nullptr; }
  cAI* CreateAI() override { return nullptr; }
  cScript* CreateScript(cGraphics*, cResources*, cSound*, cPhysics*, cSystem*, cAI*, cGui*, cHaptic*, cGenerate*,
                        int) override {
    return nullptr;
  }
  cHaptic* CreateHaptic() override { return nullptr; }
  cLipsync* CreateLipsync() override { return nullptr; }
  cGui* CreateGui() override { return nullptr; }

 private:
  test::cColladaTestDevice mDevice;
  cLowLevelResourcesSDL mResources{&mDevice};
};

// The editor the objects find their engine through.
class cFuzzEditor : public test::cMapTestEditor {
 public:
  void Use(cEngine* apEngine) {
    SetEngine(apEngine);
    SetSingleton(this);
  }
};

// The generated meshes, relative to the resource folder.
inline const std::vector<std::string>& FuzzMeshFiles() {
  static const std::vector<std::string> vFiles = {"cube.dae", "models/crate.dae", "models/round/barrel.dae"};
  return vFiles;
}

class cFuzzMap {
 public:
  cFuzzMap() {
    WriteMeshes();
    cEngineInitVars vars;
    mpEngine = std::make_unique<cEngine>(new cFuzzEngineSetup(), 0, vars);
    mEditor.Use(mpEngine.get());
    mpEngine->GetResources()->AddResourceDir(cSystem::Utf8ToWide(WorkFolder()), true);
    // Loaded once and kept, so each input finds them made.
    for (const std::string& sFile : FuzzMeshFiles()) {
      const std::string sName = sFile.substr(sFile.rfind('/') + 1);
      if (cMesh* pMesh = mpEngine->GetResources()->GetMeshManager()->CreateMesh(sName, 0)) mvMeshes.push_back(pMesh);
    }
    mpMap = new cVykeMap(&mEditor);
    mEditor.AddModule(mpMap);
    mpMap->AddType(new cTypeStaticObject());
    mpMap->AddType(new test::cMapBoxType(u"Entity", "Entity"));
    auto* pLight = new test::cMapBoxType(u"Light", "Light");
    pLight->AddChildType(new test::cMapBoxType(u"Point", "PointLight"));
    mpMap->AddType(pLight);
    mpMap->AddType(new test::cMapBoxType(u"TerrainDecal", "TerrainDecal"));
    mpMap->AddType(new test::cMapBoxType(u"Undergrowth Area", "UndergrowthArea"));
    // Placed detail meshes are objects of this type, which the program's mode brings.
    mpMap->AddType(new cTypeDetailMeshEntity());
    // The map adds its own compound type.
    mpMap->OnPreCreateLayoutInit();
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  }
  cVykeMap* Map() const { return mpMap; }
  cVykeMapFileFormatSplit* Format() const {
    return static_cast<cVykeMapFileFormatSplit*>(mpMap->GetFileFormat("Split"));
  }
  void Reset() { mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset); }

 private:
  // In the work folder, the resource folder and the working folder while a map is read: a path
  // an index holds is found as written as well as through the resources.
  static void WriteMeshes() {
    cSystem::CreateFolder(u"models");
    cSystem::CreateFolder(u"models/round");
    for (const std::string& sFile : FuzzMeshFiles()) {
      const std::string sText = test::CubeDocument();
      if (FILE* pFile = std::fopen(sFile.c_str(), "wb")) {
        std::fwrite(sText.data(), 1, sText.size(), pFile);
        std::fclose(pFile);
      }
    }
  }

  // Made before the editor and gone after it, which takes the map with it.
  std::unique_ptr<cEngine> mpEngine;
  cFuzzEditor mEditor;
  std::vector<cMesh*> mvMeshes;
  cVykeMap* mpMap = nullptr;
};

// Deletes the map when the process ends, before the leak check looks at what is left.
inline cFuzzMap* KeepUntilExit(cFuzzMap* apMap) {
  static std::vector<cFuzzMap*> vMaps;
  if (vMaps.empty()) {
    std::atexit([] {
      for (cFuzzMap* pMap : vMaps) delete pMap;
      vMaps.clear();
    });
  }
  vMaps.push_back(apMap);
  return apMap;
}

// One map for the whole process, made on first use in the work folder and reset before every
// input.
inline cVykeMap* FuzzMap() {
  static cFuzzMap* pMap = nullptr;
  if (pMap == nullptr) {
    cInWorkFolder inFolder;
    pMap = KeepUntilExit(new cFuzzMap());
  } else {
    pMap->Reset();
  }
  return pMap->Map();
}

// A map of the target's own for the whole process, made in the work folder next to the
// "editor/" folder the map's files go to.
inline cFuzzMap* MakeProcessMap() {
  cInWorkFolder inFolder;
  cSystem::CreateFolder(u"editor");
  return KeepUntilExit(new cFuzzMap());
}

// A static object of the map read as a saved one names its mesh: by the file's name, or by a
// path under the resource folder. Null when it was not made.
inline iEdScnObject* MakeStaticObject(cVykeMap* apMap, const tString& asName, const tString& asFile,
                                      const cVector3f& avPos) {
  cXmlElement element("StaticObject", nullptr);
  element.SetAttributeString("Name", asName);
  element.SetAttributeInt("FileIndex", -1);
  element.SetAttributeString("Filename", asFile);
  element.SetAttributeVector3f("WorldPos", avPos);
  // In the current user's section before it is read, as a load puts it in its section's.
  iEdObjectData* pData = apMap->GetTypeByName(u"Static Object")->CreateData();
  apMap->AssignCurrentSection(pData);
  iEdObject* pObject = pData->LoadFromElement(&element)
                           ? pData->CreateObject(apMap->GetMainObjectContainer(), nullptr, false)
                           : nullptr;
  if (pObject == nullptr) {
    delete pData;
    return nullptr;
  }
  pObject->AdoptData();
  pObject->FinishCreation(true);
  return dynamic_cast<iEdScnObject*>(pObject);
}

// A compound of the objects, made as the editor makes one.
inline bool MakeCompound(cVykeMap* apMap, const std::vector<iEdScnObject*>& avObjects) {
  iEdObjectType* pType = apMap->GetTypeByName(u"Compound");
  if (pType == nullptr || avObjects.empty()) return false;
  iEdObjectData* pData = pType->CreateData();
  pData->SetName(u"fuzz_compound");
  iEdObject* pObject = pData->CreateObject(apMap->GetMainObjectContainer());
  auto* pCompound = dynamic_cast<iBaseAggregateObject*>(pObject);
  if (pCompound == nullptr) {
    if (pObject == nullptr) delete pData;
    return false;
  }
  pObject->FinishCreation(true);
  for (iEdScnObject* pComponent : avObjects) {
    if (pComponent == nullptr) return false;
    pCompound->AddComponent(pComponent);
  }
  return true;
}

// The shared ID of the split maps the seeds and the split target save, so that a seed's track
// file belongs to the target's map.
inline constexpr const char* kFuzzSharedID = "5EED5EED5EED5EED5EED5EED5EED5EED5EED5EED";

// What the split map of the seeds and of the split target holds: a second user, an object of
// each stand-in kind (the entity in the other user's section), static objects naming their
// meshes three ways and a compound of two of them. False when an object was not made.
inline bool FillSplitFuzzMap(cVykeMap* apMap) {
  apMap->RegisterUser(u"other@host", 5);
  bool bAll = true;
  int lCount = 0;
  for (const tWString& sType : {u"Entity", u"Light.Point", u"TerrainDecal", u"Undergrowth Area"}) {
    iEdObjectData* pData = apMap->GetTypeByName(sType)->CreateData();
    pData->SetName(u"fuzz_" + cString::To16Char(std::to_string(lCount++)));
    pData->SetVec3f(cEdScnObjRoot::eVec3fProp_Translation, cVector3f(1, 2, 3));
    if (lCount == 1) pData->SetString(cEdScnObjRoot::eStrProp_Section, "other@host");
    if (iEdObject* pObject = pData->CreateObject(apMap->GetMainObjectContainer())) {
      pObject->FinishCreation(true);
    } else {
      delete pData;
      bAll = false;
    }
  }
  std::vector<iEdScnObject*> vStatic;
  for (const char* sFile : {"cube.dae", "crate.dae", "models/round/barrel.dae"}) {
    vStatic.push_back(MakeStaticObject(apMap, "fuzz_static_" + std::to_string(vStatic.size()), sFile,
                                       cVector3f(1, 2, 3)));
    bAll = bAll && vStatic.back() != nullptr;
  }
  return MakeCompound(apMap, {vStatic[0], vStatic[2]}) && bAll;
}

}  // namespace vyke::fuzz
