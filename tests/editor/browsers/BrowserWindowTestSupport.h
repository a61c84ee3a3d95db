#pragma once

// An object browser window over a folder tree of the test's own: mesh entries of ".dae" files in
// an index of its own, the window at a fixed place of the editor's set, and the creator mode that
// owns it.

#include "editor/browsers/EdObjectBrowserIndex.h"
#include "editor/browsers/EdWindowObjectBrowser.h"
#include "editor/world/EdScnObjType.h"
#include "tests/editor/browsers/PlainBrowserEntry.h"

namespace vyke::test {

// At (805, 0), 215 wide.
class cTestBrowser : public cEdWindowObjectBrowser {
 public:
  using cEdWindowObjectBrowser::cEdWindowObjectBrowser;
  void OnCreateLayout() override {
    SetPosition(cVector3f(805, 0, 5));
    SetSize(cVector2f(215, 570));
    cEdWindowObjectBrowser::OnCreateLayout();
  }
  iEdObjectBrowserIndex* CreateSpecificIndex(iEditor* apEditor, const tWStringVec& avRootDirs) override {
    return new iEdObjectBrowserIndex(apEditor, u"TestObjects", u"dae", avRootDirs, new cPlainBrowserEntryCreator());
  }
};

class cCrateType : public iEdScnObjType {
 public:
  cCrateType() : iEdScnObjType(u"Crate", "Crate") {}
  iEdObjectData* CreateTypeSpecificData() override { return nullptr; }
};

class cBrowserMode : public iEdEditModeScnObjCreator {
 public:
  cBrowserMode(iEditor* apEditor, const tWStringVec& avRoots)
      : iEdEditModeScnObjCreator(apEditor, u"Test Objects"), mvRoots(avRoots) {}
  iEdObjectType* CreateType() override { return new cCrateType(); }
  iEdWindow* CreateWindow() override { return mpBrowser = new cTestBrowser(this, mvRoots); }
  tWStringVec mvRoots;
  cTestBrowser* mpBrowser = nullptr;
};

}  // namespace vyke::test
