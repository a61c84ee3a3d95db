// The "Find Objects" window in the editor's window, over a world of lamps of the type "Box" and
// crates: typing into the search box filters the rows by name or by type, rows clicked select
// their objects through the Select mode, and the buttons focus or delete them.

#include "editor/panes/EdWindowFind.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdSelection.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetMultiPropertyListBox.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/system/String.h"
#include "tests/editor/editmodes/ViewportFixture.h"
#include "tests/support/EdObjectFromData.h"

namespace vyke::test {
namespace {

class cFindObject : public iEdScnObject {
 public:
  explicit cFindObject(iEdObjectData* apData) : iEdScnObject(apData) {}
  bool IsLocked() const override { return mbLocked; }
  bool mbLocked = false;
};

class cFindData : public iEdScnObjData {
 public:
  explicit cFindData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  iEdObject* CreateTypeSpecificObject() override { return new cFindObject(this); }
};

class cFindType : public iEdScnObjType {
 public:
  explicit cFindType(const tWString& asName) : iEdScnObjType(asName, cString::To8Char(asName)) {}
  iEdObjectData* CreateTypeSpecificData() override { return new cFindData(this); }
  bool AllowNullEngineObject() const override { return true; }
};

class EdWindowFindTest : public cViewportFixture {
 protected:
  void SetUp() override {
    cViewportFixture::SetUp();
    if (HasFatalFailure()) return;
    mpBox = new cFindType(u"Box");
    mpCrate = new cFindType(u"Crate");
    mpEditor->mpScnWorld->AddType(mpBox);
    mpEditor->mpScnWorld->AddType(mpCrate);
    mpEditor->mpScnWorld->GetRootType()->PostBuild();
    mpMode = new cEdEditModeSelect(mpEditor);
    mpEditor->GetEditModeHandler()->AddEditMode(mpMode);
    mpFind = new cEdWindowFind(mpEditor);
    mpEditor->GetWindowHandler()->AddPopUp(mpFind, false, true);
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
    mpEditor->GetEditModeHandler()->ActivateFirstEditMode();
    Frame({});
    mpLampA = Make(mpBox, u"Lamp A");
    mpLampB = Make(mpBox, u"Lamp B");
    mpBigBox = Make(mpCrate, u"BigBOX");
    mpBoxy = Make(mpCrate, u"boxy");
    mpRock = Make(mpCrate, u"rock");
    Frame({});
    mpFind->SetActive(true);
    for (int i = 0; i < 3; ++i) Frame({});
  }

  cFindObject* Make(iEdObjectType* apType, const tWString& asName) {
    auto* pObject =
        dynamic_cast<cFindObject*>(MakeNamedObject(apType, mpEditor->mpScnWorld->GetMainObjectContainer(), asName));
    return pObject;
  }
  std::set<tWString> Rows() {
    std::set<tWString> names;
    cWidgetMultiPropertyListBox* pList = mpFind->GetResultList();
    for (int i = 0; i < pList->GetItemNum(); ++i) names.insert(pList->GetItem(i)->GetProperty(1)->msText);
    return names;
  }
  void ClickOn(iWidget* apWidget) {
    const cVector3f& v = apWidget->GetGlobalPosition();
    MoveTo(static_cast<int>(v.x + apWidget->GetSize().x / 2), static_cast<int>(v.y + apWidget->GetSize().y / 2));
    Frame({MouseButton(true, SDL_BUTTON_LEFT)});
    Frame({MouseButton(false, SDL_BUTTON_LEFT)});
  }
  void Search(const std::string& asText) {
    mpFind->GetSearchBox()->SetText(cString::To16Char(asText));
    for (int i = 0; i < 2; ++i) Frame({});
  }
  int RowOf(iEdObject* apObject) {
    cWidgetMultiPropertyListBox* pList = mpFind->GetResultList();
    for (int i = 0; i < pList->GetItemNum(); ++i)
      if (pList->GetItem(i)->GetUserData() == apObject) return i;
    return -1;
  }

  cFindType* mpBox = nullptr;
  cFindType* mpCrate = nullptr;
  cEdEditModeSelect* mpMode = nullptr;
  cEdWindowFind* mpFind = nullptr;
  cFindObject *mpLampA = nullptr, *mpLampB = nullptr, *mpBigBox = nullptr, *mpBoxy = nullptr, *mpRock = nullptr;
};

TEST_F(EdWindowFindTest, SearchesByNameOrTypeAndKeepsThePrefixSets) {
  EXPECT_EQ(Rows(), (std::set<tWString>{u"Lamp A", u"Lamp B", u"BigBOX", u"boxy", u"rock"}));
  // Typed as a user types: the focus is in the search box once the window shows.
  EXPECT_EQ(mpSet->GetFocusedWidget(), mpFind->GetSearchBox());
  Frame({KeyEvent(true, SDLK_b), TextEvent("b"), KeyEvent(false, SDLK_b)});
  Frame({KeyEvent(true, SDLK_o), TextEvent("o"), KeyEvent(false, SDLK_o)});
  Frame({KeyEvent(true, SDLK_x), TextEvent("x"), KeyEvent(false, SDLK_x)});
  Frame({});
  EXPECT_EQ(mpFind->GetSearchedText(), u"box");
  EXPECT_EQ(Rows(), (std::set<tWString>{u"BigBOX", u"boxy"})) << "names holding box in any case";

  // "In" "Type" applies from the next change of the text, with every set built again: "bx" to
  // "bo" differs at its second character, yet the set of "b" was made of names.
  Search("bx");
  EXPECT_EQ(Rows(), (std::set<tWString>{}));
  mpFind->GetInList()->SetSelectedItem(cEdWindowFind::eKey_Type);
  Frame({});
  EXPECT_EQ(Rows(), (std::set<tWString>{})) << "no new search by itself";
  Search("bo");
  EXPECT_EQ(Rows(), (std::set<tWString>{u"Lamp A", u"Lamp B"}));
  Search("box");
  EXPECT_EQ(Rows(), (std::set<tWString>{u"Lamp A", u"Lamp B"})) << "every object of the type Box";

  // rock -> roof keeps the sets of "", r and ro and builds roo and roof from the kept ro: an
  // object renamed meanwhile keeps its place in the kept sets, which are not filtered again.
  mpFind->GetInList()->SetSelectedItem(cEdWindowFind::eKey_Name);
  Search("rock");
  const std::vector<cEdWindowFind::tObjectSet> vBefore = mpFind->GetSets();
  ASSERT_EQ(vBefore.size(), 5u);
  mpLampA->SetName(u"roofer");
  mpEditor->BroadcastModuleMsg(eEdModuleMsg_ObjectModify, mpLampA);
  Search("roof");
  const auto& vSets = mpFind->GetSets();
  ASSERT_EQ(vSets.size(), 5u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(vSets[i], vBefore[i]) << i;
  EXPECT_EQ(Rows(), (std::set<tWString>{}));
  // rock -> rocks differs nowhere within both: everything is built again from set 0.
  Search("r");
  Search("roofer");
  EXPECT_EQ(Rows(), (std::set<tWString>{u"roofer"}));
  // An added object that matches the whole text gets its row; one that does not, none.
  Make(mpCrate, u"Roofers");
  Make(mpCrate, u"roo");
  Frame({});
  EXPECT_EQ(Rows(), (std::set<tWString>{u"roofer", u"Roofers"}));
}

TEST_F(EdWindowFindTest, AddedRenamedAndRemovedObjectsFollowTheList) {
  Search("lamp");
  EXPECT_EQ(Rows(), (std::set<tWString>{u"Lamp A", u"Lamp B"}));
  cFindObject* pLampC = Make(mpBox, u"lamp c");
  cFindObject* pStone = Make(mpCrate, u"stone");
  Frame({});
  EXPECT_EQ(Rows(), (std::set<tWString>{u"Lamp A", u"Lamp B", u"lamp c"}));
  pLampC->SetName(u"torch");
  mpEditor->BroadcastModuleMsg(eEdModuleMsg_ObjectModify, pLampC);
  Frame({});
  EXPECT_EQ(Rows(), (std::set<tWString>{u"Lamp A", u"Lamp B", u"torch"})) << "renamed, still listed";
  // A change of several objects announced at once: an unlisted one first does not hide the
  // listed one after it.
  pLampC->SetName(u"lantern");
  tEdModuleObjectList vChanged{pStone, pLampC};
  mpEditor->BroadcastModuleMsg(eEdModuleMsg_ObjectsModify, &vChanged);
  Frame({});
  EXPECT_EQ(Rows(), (std::set<tWString>{u"Lamp A", u"Lamp B", u"lantern"})) << "renamed among several";
  mpEditor->AddAction(mpMode->GetSelection()->CreateSelectObjectsAction({pLampC}));
  mpEditor->AddAction(mpMode->GetSelection()->CreateDeleteObjectsAction());
  Frame({});
  EXPECT_EQ(Rows(), (std::set<tWString>{u"Lamp A", u"Lamp B"}));
}

TEST_F(EdWindowFindTest, RowsSelectFocusAndDelete) {
  Search("lamp");
  cWidgetMultiPropertyListBox* pList = mpFind->GetResultList();
  const int lA = RowOf(mpLampA), lB = RowOf(mpLampB);
  ASSERT_GE(lA, 0);
  ASSERT_GE(lB, 0);
  // "Focus" with nothing selected makes no step.
  ClickOn(mpFind->GetButtonFocus());
  EXPECT_FALSE(mpEditor->GetActionHandler()->CanUndo());

  // Two rows selected at once are one step selecting exactly those two.
  pList->SetSelectedItem(lA, false, false);
  pList->SetSelectedItem(lB, false, true, 1, false);
  Frame({});
  EXPECT_TRUE(mpLampA->IsSelectedBy(mpMode));
  EXPECT_TRUE(mpLampB->IsSelectedBy(mpMode));
  EXPECT_FALSE(mpBigBox->IsSelectedBy(mpMode));
  mpEditor->GetActionHandler()->Undo();
  EXPECT_FALSE(mpLampA->IsSelectedBy(mpMode));
  EXPECT_FALSE(mpEditor->GetActionHandler()->CanUndo()) << "one step";
  mpEditor->GetActionHandler()->Redo();
  Frame({});
  EXPECT_EQ(pList->GetMultiSelectedItemNum(), 2) << "rows marked from the selection";

  // "Focus" frames them: one step.
  ClickOn(mpFind->GetButtonFocus());
  ASSERT_TRUE(mpEditor->GetActionHandler()->CanUndo());
  mpEditor->GetActionHandler()->Undo();
  EXPECT_TRUE(mpLampA->IsSelectedBy(mpMode)) << "undoing the focus keeps the selection";

  // A locked listed object disables "Delete", selected or not.
  mpRock->mbLocked = true;
  Search("");
  EXPECT_FALSE(mpFind->GetButtonDelete()->IsEnabled());
  Search("lamp");
  EXPECT_TRUE(mpFind->GetButtonDelete()->IsEnabled());
  ClickOn(mpFind->GetButtonDelete());
  Frame({});
  EXPECT_EQ(Rows(), (std::set<tWString>{}));
}

}  // namespace
}  // namespace vyke::test
