#pragma once

// A map document in an editor without engine, with an action handler and two small scene object
// types: "Static Object" (element "StaticObject") and "Crate" (element "Crate"). Crates can be
// told to fail their save.

#include <gtest/gtest.h>

#include "editor/framework/EdActionHandler.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "tests/support/EdObjectFromData.h"
#include "tests/support/MapTestSupport.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {

class cMapObject : public iEdScnObject {
 public:
  explicit cMapObject(iEdObjectData* apData) : iEdScnObject(apData) {}
  bool SaveToElement(cXmlElement* apParent, cXmlElement** apOut = nullptr,
                     cEdObjectDataCopies* apCopies = nullptr) override {
    return !mbFailSave && iEdScnObject::SaveToElement(apParent, apOut, apCopies);
  }
  bool mbFailSave = false;
};

class cMapObjectData : public iEdScnObjData {
 public:
  explicit cMapObjectData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  iEdObject* CreateTypeSpecificObject() override { return new cMapObject(this); }
};

class cMapObjectType : public iEdScnObjType {
 public:
  cMapObjectType(const tWString& asName, const tString& asElement) : iEdScnObjType(asName, asElement) {
    AddBoolProperty(iEdScnObject::kPropActive, "Active", true);
    // The map's user section, read from the element and never written by the object.
    AddStringProperty(cEdScnObjRoot::eStrProp_Section, "Section", "", 0, false);
  }
  iEdObjectData* CreateTypeSpecificData() override { return new cMapObjectData(this); }
  bool AllowNullEngineObject() const override { return true; }
};

class cMapFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    PinTimeZoneAndNumbers();
    mFolder.Write("editor/default.vks", "void OnStart()\n{\n}\n");
    mpHandler = new cEdActionHandler(&mEditor);
    mEditor.AddModule(mpHandler);
    mpMap = new cVykeMap(&mEditor);
    mpMap->AddType(new cMapObjectType(u"Static Object", "StaticObject"));
    mpMap->AddType(new cMapObjectType(u"Crate", "Crate"));
    AddTypes();
    mEditor.AddModule(mpMap);
    mpMap->OnPreCreateLayoutInit();
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  }

  // More types of a fixture's own, added before the map builds its formats.
  virtual void AddTypes() {}

  cEdObjectContainer* Main() const { return mpMap->GetMainObjectContainer(); }

  cMapObject* Make(const tWString& asName, const tWString& asType = u"Crate") {
    return static_cast<cMapObject*>(MakeNamedObject(mpMap->GetTypeByName(asType), Main(), asName));
  }

  void Step() {
    float fStep = 1.0f / 60;
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
  }

  cTempFolder mFolder;
  cWorkingFolder mWorking{mFolder.Root()};
  cMapTestEditor mEditor;
  cEdActionHandler* mpHandler = nullptr;
  cVykeMap* mpMap = nullptr;
};

}  // namespace vyke::test
