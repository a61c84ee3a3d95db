#pragma once

// The map document the map fuzz targets and their seeds share: an editor without engine holding
// a map whose types are a static object, an entity, a light with a point light below it, terrain
// decals, undergrowth areas and compounds, set up and reset as the running editor does. Made in
// the fuzz work folder, which must be the working folder while it is used.

#include "editor/map/VykeMap.h"
#include "editor/map/VykeMapFileFormatSplit.h"
#include "engine/system/System.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/MapTestSupport.h"

namespace vyke::fuzz {

class cFuzzMap {
 public:
  cFuzzMap() {
    mpMap = new cVykeMap(&mEditor);
    mEditor.AddModule(mpMap);
    mpMap->AddType(new test::cMapBoxType(u"Static Object", "StaticObject"));
    mpMap->AddType(new test::cMapBoxType(u"Entity", "Entity"));
    auto* pLight = new test::cMapBoxType(u"Light", "Light");
    pLight->AddChildType(new test::cMapBoxType(u"Point", "PointLight"));
    mpMap->AddType(pLight);
    mpMap->AddType(new test::cMapBoxType(u"TerrainDecal", "TerrainDecal"));
    mpMap->AddType(new test::cMapBoxType(u"Undergrowth Area", "UndergrowthArea"));
    mpMap->AddType(new test::cMapBoxType(u"Compound", "Compound"));
    mpMap->OnPreCreateLayoutInit();
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  }
  cVykeMap* Map() const { return mpMap; }
  cVykeMapFileFormatSplit* Format() const {
    return static_cast<cVykeMapFileFormatSplit*>(mpMap->GetFileFormat("Split"));
  }
  void Reset() { mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset); }

 private:
  test::cMapTestEditor mEditor;
  cVykeMap* mpMap = nullptr;
};

// One map for the whole process, made on first use in the work folder and reset before every
// input.
inline cVykeMap* FuzzMap() {
  static cFuzzMap* pMap = nullptr;
  if (pMap == nullptr) {
    cInWorkFolder inFolder;
    pMap = new cFuzzMap();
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
  return new cFuzzMap();
}

}  // namespace vyke::fuzz
