#pragma once

// The map document's tests: an editor without engine that the test hands its map module, a
// scratch folder that is also the working folder (with "editor/" in it) under a pinned time zone
// and numeric locale, and a small scene object kind ("Box", element "Box", with a "Lamp" child
// kind) standing without an engine object, so objects can be made, saved and read back.

#include <clocale>
#include <cstdlib>
#include <ctime>

#include "editor/framework/Editor.h"
#include "editor/world/EdObjectIcon.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "tests/support/BareEditor.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {

// UTC and the "C" numbers, so stamps and printed numbers read the same on every machine.
inline void PinTimeZoneAndNumbers() {
  setenv("TZ", "UTC", 1);
  tzset();
  std::setlocale(LC_NUMERIC, "C");
}

// An editor of modules only: the test adds the document and whatever else it needs.
class cMapTestEditor : public cBareEditor {
 public:
  cMapTestEditor() : cBareEditor("Mapwright", "Map Test") {}
};

// UTC, the "C" numbers, and a fresh working folder holding "editor/"; declare it before the
// editor so the editor's files land in it.
class cMapTestHome {
 public:
  cMapTestHome() {
    PinTimeZoneAndNumbers();
    mFolder.MakeFolder("editor");
  }
  cTempFolder& Folder() { return mFolder; }

 private:
  cTempFolder mFolder;
  cWorkingFolder mWorking{mFolder.Root()};
};

class cMapBox : public iEdScnObject {
 public:
  explicit cMapBox(iEdObjectData* apData) : iEdScnObject(apData) {}
  cObjectIcon* BuildIcon() override { return new cObjectIcon(this, "box"); }
};

class cMapBoxData : public iEdScnObjData {
 public:
  explicit cMapBoxData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  iEdObject* CreateTypeSpecificObject() override { return new cMapBox(this); }
};

class cMapBoxType : public iEdScnObjType {
 public:
  cMapBoxType(const tWString& asName, const tString& asElement) : iEdScnObjType(asName, asElement) {
    AddBoolProperty(iEdScnObject::kPropActive, "Active", true);
  }
  iEdObjectData* CreateTypeSpecificData() override { return new cMapBoxData(this); }
  bool AllowNullEngineObject() const override { return true; }
};

}  // namespace vyke::test
