#pragma once

// The tests' scene worlds and the editor that makes one: a world that picks nothing of its own
// (no compound selection, the scene world's pick-filter rule, no terrain to hit, no session
// data), one of those that goes on past unsaved changes without asking, and an editor named as
// the map editor whose world is the test's.

#include <vector>

#include "editor/framework/EdFunction.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdScnWorld.h"
#include "tests/support/BareEditor.h"

namespace vyke::test {

class cPickNothingScnWorld : public iEdScnWorld {
 public:
  using iEdScnWorld::iEdScnWorld;
  void UpdateCompoundSelection(cEdObjectPicker*) override {}
  void PickTerrainObjectsRay(cEdViewport*) override {}
  void PickTerrainObjectsBox(cEdViewport*, int, std::vector<iEdScnObject*>&) override {}
  iEdSessionData* CreateSessionData() override { return nullptr; }
};

class cStandInScnWorld : public cPickNothingScnWorld {
 public:
  using cPickNothingScnWorld::cPickNothingScnWorld;
  void CheckForUnsavedChanges(iEdFunction* apFunction) override {
    apFunction->Call();
    delete apFunction;
  }
};

// tWorld is made from the editor alone.
template <class tWorld>
class cStandInWorldEditor : public cBareEditor {
 public:
  explicit cStandInWorldEditor(const tString& asCaption) : cBareEditor("Mapwright", asCaption) {}
  tWorld* mpScnWorld = nullptr;

 protected:
  iEdDocument* CreateWorld() override { return mpScnWorld = new tWorld(this); }
};

}  // namespace vyke::test
