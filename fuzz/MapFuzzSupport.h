#pragma once

// The map document of the fuzz targets: one editor without engine for the whole process, with a
// map whose type tree holds a static-object type and an entity type, so object elements of a
// fuzzed file become live objects. Reset before every input.

#include "editor/framework/EdPreferences.h"
#include "editor/framework/Editor.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "fuzz/FuzzSupport.h"

namespace vyke::fuzz {

class cFuzzObject : public iEdScnObject {
 public:
  explicit cFuzzObject(iEdObjectData* apData) : iEdScnObject(apData) {}
};

class cFuzzObjectData : public iEdScnObjData {
 public:
  explicit cFuzzObjectData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  iEdObject* CreateTypeSpecificObject() override { return new cFuzzObject(this); }
};

class cFuzzObjectType : public iEdScnObjType {
 public:
  cFuzzObjectType(const tWString& asName, const tString& asElement) : iEdScnObjType(asName, asElement) {
    AddBoolProperty(iEdScnObject::kPropActive, "Active", true);
    AddStringProperty(cEdScnObjRoot::eStrProp_Section, "Section", "", 0, false);
  }
  iEdObjectData* CreateTypeSpecificData() override { return new cFuzzObjectData(this); }
  bool AllowNullEngineObject() const override { return true; }
};

class cFuzzEditor : public iEditor {
 public:
  cFuzzEditor() : iEditor("Mapwright", "Map Fuzz", 1) {}

 protected:
  void SetEngineEditorMode() override {}
  void ApplyEngineSettings(cEngine*) override {}
  iEdModule* CreateMenu() override { return nullptr; }
  iEdDocument* CreateWorld() override { return nullptr; }
  void SetUpObjectIndexCategories() override {}
  void CreateEditModes() override {}
  iEdPreferences* CreatePreferences() override { return new iEdPreferences(); }
  void CreateViewports() override {}
};

// Made on first use in the private folder; lives until the process ends.
inline cVykeMap* FuzzMap() {
  static cFuzzEditor* pEditor = nullptr;
  static cVykeMap* pMap = nullptr;
  if (pMap == nullptr) {
    cInWorkFolder inFolder;
    pEditor = new cFuzzEditor();
    pMap = new cVykeMap(pEditor);
    pMap->AddType(new cFuzzObjectType(u"Static Object", "StaticObject"));
    pMap->AddType(new cFuzzObjectType(u"Crate", "Crate"));
    pEditor->AddModule(pMap);
    pMap->OnPreCreateLayoutInit();
  }
  pEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
  return pMap;
}

}  // namespace vyke::fuzz
