#pragma once

// A scene world with nothing but its root type, in an editor without engine whose modules are
// made by the editor itself, for the edit modes' tests.

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "editor/framework/EdFunction.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdScnWorld.h"
#include "tests/support/BareEditor.h"

namespace vyke::test {

class cSelectTestWorld : public iEdScnWorld {
 public:
  explicit cSelectTestWorld(iEditor* apEditor) : iEdScnWorld(apEditor, u"Test Map", u"vkm", "TestWorld") {}
  void UpdateCompoundSelection(cEdObjectPicker*) override {}
  bool PassesPickFilter(iEdScnObject*, int) override { return true; }
  void PickTerrainObjectsRay(cEdViewport*) override {}
  void PickTerrainObjectsBox(cEdViewport*, int, std::vector<iEdScnObject*>&) override {}
  iEdSessionData* CreateSessionData() override { return nullptr; }
  bool CompoundsSelectable() const override { return mbCompoundsWhole; }
  bool mbCompoundsWhole = false;
  void CheckForUnsavedChanges(iEdFunction* apFunction) override {
    apFunction->Call();
    delete apFunction;
  }
};

class cSelectTestEditor : public cBareEditor {
 public:
  cSelectTestEditor() : cBareEditor("Mapwright", "Edit Mode Test") {
    setenv("TZ", "UTC", 1);
    tzset();
    std::setlocale(LC_NUMERIC, "C");
  }
  cSelectTestWorld* mpScnWorld = nullptr;

 protected:
  iEdDocument* CreateWorld() override { return mpScnWorld = new cSelectTestWorld(this); }
};

}  // namespace vyke::test
