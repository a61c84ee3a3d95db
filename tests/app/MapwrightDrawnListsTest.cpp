// The editor's lists as their user sees them, input sent through the X server to the running
// editor's window and the window read back: each window's first rows show their texts where the
// list's layout and the font put them, over the list's background in front of the window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "editor/framework/EdAction.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdMenu.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/browsers/EdPopUpSoundBrowser.h"
#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/map/EdEditModeCombos.h"
#include "editor/map/EdWindowGroup.h"
#include "editor/map/EdWindowUpdateReport.h"
#include "editor/map/VykeMap.h"
#include "editor/panes/EdEditPaneCompound.h"
#include "editor/panes/EdEditPaneScnObjGroup.h"
#include "editor/panes/EdWindowSelect.h"
#include "editor/browsers/EdWidgetThumbnailList.h"
#include "editor/world/EdObjCompound.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetTreeView.h"
#include "engine/gui/GuiPopUpFilePicker.h"
#include "engine/gui/GuiSet.h"
#include "editor/panes/EdCreatorWindows.h"
#include "editor/panes/EdScnObjCreatorPane.h"
#include "editor/panes/EdWindowFind.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdSelection.h"
#include "editor/world/EdTimeStamp.h"
#include "editor/world/EdScnObject.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputValues.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetItem.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetMainMenu.h"
#include "engine/gui/WidgetMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/gui/WidgetMultiPropertyListBox.h"
#include "engine/gui/WidgetButton.h"
#include "engine/scene/Camera.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "tests/app/DrawnRows.h"
#include "tests/app/LiveEditorFixture.h"

namespace vyke {
namespace {

class MapwrightDrawnListsTest : public test::cLiveEditorFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(cLiveEditorFixture::SetUp());
    mpMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
    ASSERT_NE(mpMap, nullptr);
  }
  test::cDrawnRows Rows() const {
    return test::cDrawnRows(
        [this](int x, int y) {
          const test::cRgb c = mpShot->At(x, y);
          return test::cDrawnRgb{c.r, c.g, c.b};
        },
        [this](const cVector2f& v) { return WindowPos(v); });
  }
  // The list's own colour, read where no row reaches: its bottom-left corner. It must differ
  // from the window's behind it, read just left of the list.
  test::cDrawnRgb ListColour(iWidget* apList) const {
    const cVector3f v = apList->GetGlobalPosition();
    const test::cRgb list = ShotAt(cVector2f(v.x + 4, v.y + apList->GetSize().y - 4));
    const test::cRgb window = ShotAt(cVector2f(v.x - 6, v.y + apList->GetSize().y - 4));
    EXPECT_FALSE(test::Near(list, window, 8.0f / 255)) << "the list shows the window's colour";
    return {list.r, list.g, list.b};
  }
  static cWidgetMenuItem* MenuItem(const std::vector<cWidgetMenuItem*>& avItems, const tWString& asText) {
    for (cWidgetMenuItem* pItem : avItems)
      if (pItem->GetText() == asText) return pItem;
    return nullptr;
  }
  static cVector2f Centre(iWidget* apWidget) {
    if (apWidget == nullptr) return cVector2f(-1, -1);
    const cVector3f v = apWidget->GetGlobalPosition();
    return cVector2f(v.x, v.y) + apWidget->GetSize() * 0.5f;
  }
  // Main menu > asMenu > asItem by clicks.
  void UseMainMenu(const tWString& asMenu, const tWString& asItem) {
    auto* pMenu = dynamic_cast<iEdMenu*>(mpEditor->GetWindowHandler()->GetMainWindow()->GetMenu());
    ASSERT_TRUE(pMenu && pMenu->GetMainMenu());
    cWidgetMenuItem* pTop = MenuItem(pMenu->GetMainMenu()->GetMenuItems(), asMenu);
    ASSERT_NE(pTop, nullptr);
    ASSERT_NE(pTop->GetChildMenu(), nullptr);
    ClickWidget(pTop);
    Click([pTop, asItem] { return Centre(MenuItem(pTop->GetChildMenu()->GetMenuItems(), asItem)); });
    Frames(3);
  }
  template <class T>
  T* LiveWindow() const {
    for (iEdWindow* pWindow : mpEditor->GetWindowHandler()->GetLiveWindows())
      if (auto* pFound = dynamic_cast<T*>(pWindow); pFound && pFound->IsActive()) return pFound;
    return nullptr;
  }
  static void ExpectShows(const test::cRowReading& aReading, const std::string& asWhat) {
    EXPECT_TRUE(aReading.Shows()) << asWhat << ": " << aReading.Describe();
  }
  // Each named column's header text drawn at its label, over the header's colour read near the
  // label's right end (short of the slider), where none of the header's text reaches.
  void ExpectHeadersShow(cWidgetMultiPropertyListBox* apList) const {
    const float fListRight = apList->GetGlobalPosition().x + apList->GetSize().x - apList->GetSliderWidth();
    for (int i = 0; i < apList->GetColumnNum(); ++i) {
      cWidgetLabel* pLabel = apList->GetColumnLabel(i);
      if (pLabel->GetText().empty()) continue;
      const cVector3f v = pLabel->GetGlobalPosition();
      const float fRight = std::min(v.x + pLabel->GetSize().x, fListRight);
      const test::cRgb header = ShotAt(cVector2f(fRight - 4, v.y + pLabel->GetSize().y * 0.5f));
      ExpectShows(Rows().Read(pLabel, pLabel->GetText(), cVector2f(v.x, v.y), fRight,
                              test::cDrawnRgb{header.r, header.g, header.b}),
                  "header " + cString::To8Char(pLabel->GetText()));
    }
  }
  // Billboards placed by clicks at (1, 1, 0) and (3, 1, 0) in the front view, then boxed in with
  // the Select mode.
  void PlaceAndBoxTwoBillboards(cEdEditModeSelect*& apSelect) {
    iEdEditMode* pBillboards = mpEditor->GetEditModeHandler()->GetEditMode(u"Billboards");
    apSelect = dynamic_cast<cEdEditModeSelect*>(mpEditor->GetEditModeHandler()->GetEditMode(u"Select"));
    ASSERT_NE(pBillboards, nullptr);
    ASSERT_NE(apSelect, nullptr);
    ClickWidget(SidebarButton(pBillboards));
    Frames(2);
    Click([this] { return FrontToSet(cVector3f(1, 1, 0)); });
    Click([this] { return FrontToSet(cVector3f(3, 1, 0)); });
    ClickWidget(SidebarButton(apSelect));
    Frames(2);
    MoveTo([this] { return FrontToSet(cVector3f(-0.5f, 2.5f, 0)); });
    Button(1, true);
    MoveTo([this] { return FrontToSet(cVector3f(2, 1.5f, 0)); });
    MoveTo([this] { return FrontToSet(cVector3f(4.5f, -0.5f, 0)); });
    Button(1, false);
    Frames(4);
  }
  size_t ObjectsOf(const tWString& asType) const {
    iEdObjectType* pType = mpMap->GetTypeByName(asType);
    cEdObjectTypeEntry* pEntry = pType ? pType->GetContainerEntry(mpMap->GetMainObjectContainer()) : nullptr;
    return pEntry ? pEntry->GetObjectNum(true) : 0;
  }
  size_t Steps() const { return mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(); }

  cVykeMap* mpMap = nullptr;
};

// One billboard placed by a click in the front view; Edit > Find Objects lists it: its name in
// the "Name" column and its type in "Type", drawn in the first row; the second row is empty; the
// header shows the columns' names.
TEST_F(MapwrightDrawnListsTest, TheFindWindowDrawsThePlacedObjectsNameAndType) {
  iEdEditMode* pMode = mpEditor->GetEditModeHandler()->GetEditMode(u"Billboards");
  ASSERT_NE(pMode, nullptr);
  ClickWidget(SidebarButton(pMode));
  Frames(2);
  Click([this] { return FrontToSet(cVector3f(1, 1, 0)); });
  Frames(2);
  tWString sName, sType;
  Do([&] {
    iEdAction* pLast = mpEditor->GetActionHandler()->GetCurrentContext()->GetLastUndo();
    ASSERT_NE(pLast, nullptr);
    ASSERT_EQ(pLast->GetName().rfind(u"Create object: ", 0), 0u);
    sName = pLast->GetName().substr(15);
  });
  UseMainMenu(u"Edit", u"Find Objects");
  Do([&] {
    auto* pFind = LiveWindow<cEdWindowFind>();
    ASSERT_NE(pFind, nullptr);
    cWidgetMultiPropertyListBox* pList = pFind->GetResultList();
    ASSERT_EQ(pList->GetItemNum(), 1);
    sType = pList->GetItem(0)->GetProperty(2) ? pList->GetItem(0)->GetProperty(2)->msText : u"";
    ASSERT_FALSE(sType.empty());
    Shot();
    const test::cDrawnRgb background = ListColour(pList);
    ExpectShows(Rows().ReadCell(pList, 0, 0, sName, false, background), "name " + cString::To8Char(sName));
    ExpectShows(Rows().ReadCell(pList, 0, 1, sType, false, background), "type " + cString::To8Char(sType));
    // A reading of another text in the same place fails: the row holds this one.
    EXPECT_FALSE(Rows().ReadCell(pList, 0, 0, sName + u"WWW", false, background).Shows());
    EXPECT_EQ(Rows().ReadCell(pList, 1, 0, u"x", false, background).mlGlyphsWithInk, 0);
    ExpectHeadersShow(pList);
  });
  RunScript();
}

// Edit > Find Objects opens a 640 x 410 window captioned "Find Objects": "Search Text" at
// (20, 35) with its 200-wide box 5 to its right and 3 higher, "In" 15 past the box with its
// 100-wide list 5 to its right and 3 higher, "Name" chosen; the 600 x 300 result list 10 below
// that list with its columns 350 and 250 wide; "Focus" at x 500 and "Delete" 10 to its right,
// both 50 x 20, 10 below the list. Both labels are drawn where they stand, in font size 11.
TEST_F(MapwrightDrawnListsTest, TheFindWindowIsLaidOutByItsNumbers) {
  UseMainMenu(u"Edit", u"Find Objects");
  Do([&] {
    auto* pFind = LiveWindow<cEdWindowFind>();
    ASSERT_NE(pFind, nullptr);
    iWidget* pBG = pFind->GetBGWidget();
    ASSERT_NE(pBG, nullptr);
    EXPECT_EQ(pBG->GetSize(), cVector2f(640, 410));
    EXPECT_EQ(pBG->GetText(), u"Find Objects");
    cWidgetLabel *pSearchLabel = nullptr, *pInLabel = nullptr;
    for (iWidget* pChild : pBG->GetChildren()) {
      auto* pLabel = dynamic_cast<cWidgetLabel*>(pChild);
      if (pLabel && pLabel->GetText() == u"Search Text") pSearchLabel = pLabel;
      if (pLabel && pLabel->GetText() == u"In") pInLabel = pLabel;
    }
    ASSERT_NE(pSearchLabel, nullptr);
    ASSERT_NE(pInLabel, nullptr);
    auto local = [](iWidget* apWidget) {
      const cVector3f v = apWidget->GetLocalPosition();
      return cVector2f(v.x, v.y);
    };
    EXPECT_EQ(local(pSearchLabel), cVector2f(20, 35));
    EXPECT_EQ(pSearchLabel->GetDefaultFontSize(), cVector2f(11, 11));
    cWidgetTextBox* pBox = pFind->GetSearchBox();
    EXPECT_EQ(local(pBox), cVector2f(20 + pSearchLabel->GetSize().x + 5, 32));
    EXPECT_EQ(pBox->GetSize().x, 200);
    EXPECT_EQ(pBox->GetDefaultFontSize(), cVector2f(11, 11));
    EXPECT_EQ(local(pInLabel).x, local(pBox).x + 200 + 15);
    cWidgetComboBox* pIn = pFind->GetInList();
    EXPECT_EQ(local(pIn), cVector2f(local(pInLabel).x + pInLabel->GetSize().x + 5, local(pInLabel).y - 3));
    EXPECT_EQ(pIn->GetSize().x, 100);
    ASSERT_EQ(pIn->GetItemNum(), 2);
    EXPECT_EQ(pIn->GetItem(0)->GetText(), u"Name");
    EXPECT_EQ(pIn->GetItem(1)->GetText(), u"Type");
    EXPECT_EQ(pIn->GetSelectedItem(), 0);
    cWidgetMultiPropertyListBox* pList = pFind->GetResultList();
    EXPECT_EQ(local(pList), cVector2f(20, local(pIn).y + pIn->GetSize().y + 10));
    EXPECT_EQ(pList->GetSize(), cVector2f(600, 300));
    EXPECT_EQ(pList->GetDefaultFontSize(), cVector2f(11, 11));
    EXPECT_TRUE(pList->GetAllowMultiSelection());
    ASSERT_EQ(pList->GetColumnNum(), 2);
    EXPECT_EQ(pList->GetColumnLabel(0)->GetText(), u"Name");
    EXPECT_EQ(pList->GetColumnWidth(0), 350);
    EXPECT_EQ(pList->GetColumnLabel(1)->GetText(), u"Type");
    EXPECT_EQ(pList->GetColumnWidth(1), 250);
    const float fButtons = local(pList).y + 300 + 10;
    EXPECT_EQ(local(pFind->GetButtonFocus()), cVector2f(500, fButtons));
    EXPECT_EQ(pFind->GetButtonFocus()->GetSize(), cVector2f(50, 20));
    EXPECT_EQ(pFind->GetButtonFocus()->GetText(), u"Focus");
    EXPECT_EQ(local(pFind->GetButtonDelete()), cVector2f(560, fButtons));
    EXPECT_EQ(pFind->GetButtonDelete()->GetSize(), cVector2f(50, 20));
    EXPECT_EQ(pFind->GetButtonDelete()->GetText(), u"Delete");
    Shot();
    for (cWidgetLabel* pLabel : {pSearchLabel, pInLabel}) {
      const cVector3f v = pLabel->GetGlobalPosition();
      // The window's own colour, read left of the label where nothing else is drawn.
      const test::cRgb window = ShotAt(cVector2f(v.x - 6, v.y + pLabel->GetSize().y * 0.5f));
      ExpectShows(Rows().Read(pLabel, pLabel->GetText(), cVector2f(v.x, v.y), v.x + pLabel->GetSize().x + 4,
                              test::cDrawnRgb{window.r, window.g, window.b}),
                  cString::To8Char(pLabel->GetText()));
    }
  });
  RunScript();
}

// Edit > Browse Groups: the group list draws "None"; the window's Edit > New adds "Group 1" in the
// second row, drawn as well.
TEST_F(MapwrightDrawnListsTest, TheGroupWindowDrawsNoneThenTheNewGroup) {
  UseMainMenu(u"Edit", u"Browse Groups");
  Do([&] {
    auto* pWindow = LiveWindow<cEdWindowGroup>();
    ASSERT_NE(pWindow, nullptr);
    Shot();
    const test::cDrawnRgb background = ListColour(pWindow->GetGroupList());
    ExpectShows(Rows().ReadRow(pWindow->GetGroupList(), 0, u"None", background), "None");
    EXPECT_EQ(Rows().ReadRow(pWindow->GetGroupList(), 1, u"Group 1", background).mlGlyphsWithInk, 0);
  });
  Click([this] { return Centre(LiveWindow<cEdWindowGroup>()->GetMenuItem(u"Edit")); });
  Click([this] {
    cWidgetMenuItem* pEdit = LiveWindow<cEdWindowGroup>()->GetMenuItem(u"Edit");
    return Centre(MenuItem(pEdit->GetChildMenu()->GetMenuItems(), u"New"));
  });
  Frames(4);
  Do([&] {
    auto* pWindow = LiveWindow<cEdWindowGroup>();
    ASSERT_NE(pWindow, nullptr);
    ASSERT_EQ(pWindow->GetGroupList()->GetItemNum(), 2);
    Shot();
    const test::cDrawnRgb background = ListColour(pWindow->GetGroupList());
    ExpectShows(Rows().ReadRow(pWindow->GetGroupList(), 0, u"None", background), "None");
    const bool bPicked = pWindow->GetGroupList()->GetSelectedItem() == 1;
    if (!bPicked) ExpectShows(Rows().ReadRow(pWindow->GetGroupList(), 1, u"Group 1", background), "Group 1");
    // A picked row is drawn on the selection bar: read it against the bar's colour.
    if (bPicked) {
      const cVector3f vStart = pWindow->GetGroupList()->GetItemStartPos();
      const float fRowY = vStart.y + pWindow->GetGroupList()->RowHeight() + 1;
      const test::cRgb bar = ShotAt(cVector2f(vStart.x + pWindow->GetGroupList()->GetSize().x - 30, fRowY));
      ExpectShows(Rows().ReadRow(pWindow->GetGroupList(), 1, u"Group 1", {bar.r, bar.g, bar.b}), "Group 1 picked");
    }
  });
  RunScript();
}


// Two billboards placed by clicks and boxed in with the Select mode: the group pane lists both
// names in its drawn rows, in the selection's order; its "Create Compound" makes them one compound
// in one undo step.
TEST_F(MapwrightDrawnListsTest, TheGroupPaneDrawsTheSelectedNamesAndMakesACompound) {
  cEdEditModeSelect* pSelect = nullptr;
  ASSERT_NO_FATAL_FAILURE(PlaceAndBoxTwoBillboards(pSelect));
  size_t lSteps = 0;
  uint64_t lBefore = 0;
  Do([&] {
    lBefore = cEdTimeStamp::Now();
    const std::list<iEdScnObject*> lstSelected = pSelect->GetSelection()->GetComponents();
    ASSERT_EQ(lstSelected.size(), 2u);
    auto* pPane = dynamic_cast<iEdEditPaneScnObjGroup*>(pSelect->GetEditPane());
    ASSERT_NE(pPane, nullptr);
    cWidgetListBox* pList = pPane->GetObjectList();
    ASSERT_NE(pList, nullptr);
    Shot();
    const test::cDrawnRgb background = ListColour(pList);
    int lRow = 0;
    for (iEdScnObject* pObject : lstSelected) {
      ExpectShows(Rows().ReadRow(pList, lRow, pObject->GetName(), background), cString::To8Char(pObject->GetName()));
      ++lRow;
    }
    EXPECT_EQ(Rows().ReadRow(pList, 2, u"Billboard", background).mlGlyphsWithInk, 0);
    ASSERT_NE(pPane->GetCompoundButton(), nullptr);
    EXPECT_EQ(pPane->GetCompoundButton()->GetText(), u"Create Compound");
    lSteps = mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum();
  });
  Click([pSelect] {
    auto* pPane = dynamic_cast<iEdEditPaneScnObjGroup*>(pSelect->GetEditPane());
    return Centre(pPane ? pPane->GetCompoundButton() : nullptr);
  });
  Frames(3);
  Do([&] {
    EXPECT_EQ(mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(), lSteps + 1);
    iEdObjectType* pCompounds = mpMap->GetTypeByName(u"Compound");
    ASSERT_NE(pCompounds, nullptr);
    cEdObjectTypeEntry* pEntry = pCompounds->GetContainerEntry(mpMap->GetMainObjectContainer());
    ASSERT_NE(pEntry, nullptr);
    ASSERT_EQ(pEntry->GetObjectNum(true), 1u);
    // The compound is made now: its creation time is between the two readings of the clock.
    cEdObjectIterator it;
    pEntry->GetObjectIterator(it, true, false);
    ASSERT_TRUE(it.HasNext());
    const uint64_t lMade = it.Next()->GetCreStamp();
    EXPECT_GE(lMade, lBefore);
    EXPECT_LE(lMade, cEdTimeStamp::Now());
  });
  RunScript();
}


// The compound flow by clicks: the two boxed billboards made a compound; a click on one of them
// picks the compound whole, whose "Save as Combo" writes the file named in the save picker. The
// Combos mode's browser shows the file; with it picked, a click in the front view places a new
// compound of two new billboards around the point, in one undo step. With billboards alone in
// the Select window's type filter a click picks the billboard itself, whose pane offers "Detach
// from Compound": the billboard leaves its compound in one undo step.
TEST_F(MapwrightDrawnListsTest, ACompoundSavedAsComboIsPlacedFromTheCombosModeAndAComponentDetached) {
  // The installation has the editor's combos folder, "combos" in its working folder; the test's
  // file leaves with the test.
  const std::filesystem::path combos = std::filesystem::path(cString::To8Char(mpEditor->GetWorkingDir())) / "combos";
  ASSERT_TRUE(std::filesystem::is_directory(combos)) << combos;
  ASSERT_FALSE(std::filesystem::exists(combos / "pair.cmb")) << combos / "pair.cmb" << " is in the way";
  struct cRemove {
    std::filesystem::path mPath;
    ~cRemove() { std::filesystem::remove(mPath); }
  } removeCombo{combos / "pair.cmb"};
  cEdEditModeSelect* pSelect = nullptr;
  ASSERT_NO_FATAL_FAILURE(PlaceAndBoxTwoBillboards(pSelect));
  Click([pSelect] {
    auto* pPane = dynamic_cast<iEdEditPaneScnObjGroup*>(pSelect->GetEditPane());
    return Centre(pPane ? pPane->GetCompoundButton() : nullptr);
  });
  Frames(3);
  // A click on the first billboard selects the compound; its pane saves it.
  Click([this] { return FrontToSet(cVector3f(1, 1, 0)); });
  Frames(3);
  Click([pSelect] {
    auto* pPane = dynamic_cast<cEdEditPaneCompound*>(pSelect->GetEditPane());
    EXPECT_NE(pPane, nullptr) << "a click on a component does not show its compound's pane";
    return Centre(pPane ? pPane->GetSaveButton() : nullptr);
  });
  Frames(3);
  cWidgetButton* pOk = nullptr;
  cWidgetTextBox* pName = nullptr;
  Do([&] {
    pName = dynamic_cast<cWidgetTextBox*>(mpEditor->GetSet()->GetFocusedWidget());
    ASSERT_NE(pName, nullptr) << "no save picker";
    // It opens in the combos folder.
    cGuiPopUpFilePicker* pPicker = nullptr;
    for (iGuiPopUp* pPopUp : mpEditor->GetSet()->GetPopUps())
      if (auto* pFound = dynamic_cast<cGuiPopUpFilePicker*>(pPopUp)) pPicker = pFound;
    ASSERT_NE(pPicker, nullptr);
    EXPECT_EQ(std::filesystem::path(cString::To8Char(pPicker->GetCurrentFullPath())), combos / "");
    pName->SetText(u"");
    for (iWidget* pChild : pName->GetParent()->GetChildren()) {
      auto* pButton = dynamic_cast<cWidgetButton*>(pChild);
      if (pButton && !pButton->GetText().empty() && pButton->GetText() != u"Cancel") pOk = pButton;
    }
    ASSERT_NE(pOk, nullptr);
  });
  Type("pair.cmb");
  Until([&] { return pName->GetText() == u"pair.cmb"; });
  Click([&] { return Centre(pOk); });
  // The picker answers within a second.
  auto pLeft = std::make_shared<int>(60);
  Until([&, pLeft] { return cEdObjCompound::GetComboPath().find(u"pair") != tWString::npos || --*pLeft <= 0; });
  tWString sCombo;
  Do([&] {
    sCombo = cEdObjCompound::GetComboPath();
    ASSERT_NE(sCombo.find(u"pair"), tWString::npos) << cString::To8Char(sCombo);
    EXPECT_EQ(std::filesystem::path(cString::To8Char(sCombo)), combos / "pair.cmb");
    ASSERT_TRUE(std::filesystem::exists(combos / "pair.cmb"));
  });

  // The Combos mode: the saved file among its thumbnails, picked by a click, placed by another.
  auto* pCombos = dynamic_cast<cEdEditModeCombos*>(mpEditor->GetEditModeHandler()->GetEditMode(u"Combos"));
  ASSERT_NE(pCombos, nullptr);
  ClickWidget(SidebarButton(pCombos));
  Frames(3);
  // "All": every file below the folder.
  Click([pCombos] {
    cWidgetTreeView* pTree = pCombos->GetCombosWindow() ? pCombos->GetCombosWindow()->GetCategoryTree() : nullptr;
    if (pTree == nullptr) return cVector2f(-1, -1);
    const cVector3f& vTree = pTree->GetGlobalPosition();
    return cVector2f(vTree.x + 5 + pTree->GetTextOffset().x + 8, vTree.y + 2 + pTree->GetRowHeight() * 0.5f);
  });
  Frames(6);
  Click([&] {
    cEdWindowCombos* pWindow = pCombos->GetCombosWindow();
    if (pWindow == nullptr || pWindow->GetThumbnailList() == nullptr) return cVector2f(-1, -1);
    for (const auto& pItem : pWindow->GetThumbnailList()->GetItems())
      if (pItem->GetName() == u"pair") return Centre(pItem->GetImageWidget());
    ADD_FAILURE() << "the Combos window shows no thumbnail \"pair\"";
    return cVector2f(-1, -1);
  });
  Frames(3);
  size_t lSteps = 0;
  Do([&] {
    ASSERT_NE(pCombos->GetCombosWindow()->GetComboDocument(), nullptr) << "the picked combo is not loaded";
    lSteps = Steps();
  });
  Click([this] { return FrontToSet(cVector3f(-4, -2, 0)); });
  Frames(3);
  Do([&] {
    EXPECT_EQ(Steps(), lSteps + 1);
    EXPECT_EQ(ObjectsOf(u"Compound"), 2u);
    ASSERT_EQ(ObjectsOf(u"Billboard"), 4u);
    // The placed compound's billboards stand 1 to each side of the click, as the saved ones stood
    // around their compound's centre.
    iEdObjectType* pType = mpMap->GetTypeByName(u"Billboard");
    int lAround = 0;
    for (iEdObject* pObject : pType->GetContainerEntry(mpMap->GetMainObjectContainer())->GetObjects()) {
      auto* pScn = dynamic_cast<iEdScnObject*>(pObject);
      if (pScn == nullptr || pScn->GetAggregate() == nullptr) continue;
      const cVector3f v = pScn->GetTranslation();
      if (v.x < -2) {
        ++lAround;
        EXPECT_NEAR(std::fabs(v.x + 4), 1.0f, 0.2f);
        EXPECT_NEAR(v.y, -2.0f, 0.2f);
      }
    }
    EXPECT_EQ(lAround, 2);
  });

  // The Select window's filter: "All" off, then billboards alone. A click picks a billboard, which
  // detaches.
  ClickWidget(SidebarButton(pSelect));
  Frames(2);
  Do([&] {
    auto* pWindow = dynamic_cast<cEdWindowSelect*>(pSelect->GetWindow());
    ASSERT_NE(pWindow, nullptr);
  });
  Click([pSelect] {
    auto* pWindow = dynamic_cast<cEdWindowSelect*>(pSelect->GetWindow());
    return Centre(pWindow ? pWindow->GetAllBox() : nullptr);
  });
  Frames(2);
  Click([pSelect] {
    auto* pWindow = dynamic_cast<cEdWindowSelect*>(pSelect->GetWindow());
    if (pWindow == nullptr) return cVector2f(-1, -1);
    for (cWidgetButton* pButton : pWindow->GetTypeButtons()) {
      cEdObjectTypeEntry* pEntry = pWindow->GetButtonEntry(pButton);
      if (pEntry && pEntry->GetType() && pEntry->GetType()->GetName() == u"Billboard") return Centre(pButton);
    }
    ADD_FAILURE() << "no Billboard button in the Select window";
    return cVector2f(-1, -1);
  });
  Frames(2);
  Click([this] { return FrontToSet(cVector3f(1, 1, 0)); });
  Frames(3);
  iEdScnObject* pPicked = nullptr;
  Do([&] {
    const std::list<iEdScnObject*> lstSelected = pSelect->GetSelection()->GetComponents();
    ASSERT_EQ(lstSelected.size(), 1u);
    pPicked = lstSelected.front();
    ASSERT_NE(pPicked->GetAggregate(), nullptr) << "the click picked no component but " << cString::To8Char(pPicked->GetType()->GetName());
    auto* pPane = dynamic_cast<iEdScnObjEditPane*>(pSelect->GetEditPane());
    ASSERT_NE(pPane, nullptr);
    ASSERT_NE(pPane->GetCompoundButton(), nullptr);
    EXPECT_EQ(pPane->GetCompoundButton()->GetText(), u"Detach from Compound");
    lSteps = Steps();
  });
  Click([pSelect] {
    auto* pPane = dynamic_cast<iEdScnObjEditPane*>(pSelect->GetEditPane());
    return Centre(pPane ? pPane->GetCompoundButton() : nullptr);
  });
  Frames(3);
  Do([&] {
    EXPECT_EQ(Steps(), lSteps + 1);
    EXPECT_EQ(pPicked->GetAggregate(), nullptr);
    EXPECT_EQ(ObjectsOf(u"Compound"), 2u) << "the compound kept its other billboard";
  });
  RunScript();
}


// The Areas window's class list opened by its arrow: every class of the area definitions drawn in
// its row, the highlighted one on the selection bar.
TEST_F(MapwrightDrawnListsTest, TheAreasWindowDrawsItsClassList) {
  iEdEditMode* pAreas = mpEditor->GetEditModeHandler()->GetEditMode(u"Areas");
  ASSERT_NE(pAreas, nullptr);
  ClickWidget(SidebarButton(pAreas));
  Frames(2);
  cWidgetComboBox* pCombo = nullptr;
  Do([&] {
    auto* pWindow = dynamic_cast<iEdScnObjCreatorPane*>(pAreas->GetWindow());
    ASSERT_NE(pWindow, nullptr);
    pCombo = dynamic_cast<cWidgetComboBox*>(pWindow->GetSubTypeInput()->GetInputWidget());
    ASSERT_NE(pCombo, nullptr);
    ASSERT_GE(pCombo->GetItemNum(), 2);
  });
  Click([&] {
    const cVector3f v = pCombo->GetGlobalPosition();
    return cVector2f(v.x + pCombo->GetSize().x - 8, v.y + pCombo->GetSize().y / 2);
  });
  Frames(2);
  Do([&] {
    Shot();
    const cVector3f vList = pCombo->GetGlobalPosition() + pCombo->GetListPosition();
    const int lHighlighted = pCombo->GetHighlightedItem() - pCombo->GetFirstShownItem();
    // The list's colour beside the text of a row that is not highlighted.
    const int lPlain = lHighlighted == 0 ? 1 : 0;
    const test::cRgb plain = ShotAt(cVector2f(vList.x + pCombo->GetSize().x - 16,
                                              vList.y + 2 + (pCombo->GetDefaultFontSize().y + 2) * (lPlain + 0.5f)));
    const int lShown = std::min(pCombo->GetItemNum(), pCombo->GetMaxShownItems());
    for (int i = 0; i < lShown; ++i) {
      test::cDrawnRgb background{plain.r, plain.g, plain.b};
      if (i == lHighlighted) {
        const test::cRgb bar = ShotAt(cVector2f(vList.x + pCombo->GetSize().x - 16,
                                                vList.y + 2 + (pCombo->GetDefaultFontSize().y + 2) * (i + 0.5f)));
        background = {bar.r, bar.g, bar.b};
      }
      const tWString sText = pCombo->GetItemText(pCombo->GetFirstShownItem() + i);
      ExpectShows(Rows().ReadListRow(pCombo, i, sText, background), cString::To8Char(sText));
    }
  });
  RunScript();
}


// The sound browser opened from the Sounds window's file input on a folder with a sub-folder and
// two sound entity files: its file list draws every row's name, the files' sizes as
// "1024 bytes" and "2 KB", and its columns' names in the header.
TEST_F(MapwrightDrawnListsTest, TheSoundBrowserDrawsFoldersFilesAndSizes) {
  mHome.Folder().Write("sounds/a_wind.snt", std::string(1024, ' '));
  mHome.Folder().Write("sounds/b_rain.snt", std::string(2048, ' '));
  mHome.Folder().Write("sounds/caves/keep.txt", "x");
  iEdEditMode* pSounds = mpEditor->GetEditModeHandler()->GetEditMode(u"Sounds");
  ASSERT_NE(pSounds, nullptr);
  ClickWidget(SidebarButton(pSounds));
  Frames(2);
  cEdInputFile* pInput = nullptr;
  Do([&] {
    auto* pWindow = dynamic_cast<cEdWindowSounds*>(pSounds->GetWindow());
    ASSERT_NE(pWindow, nullptr);
    pInput = pWindow->GetSoundFileInput();
    pInput->SetStartFolder(mHome.Folder().Path("sounds/"));
  });
  Click([&] { return Centre(pInput->GetBrowseButton()); });
  Frames(4);
  // It opens on sound events; "Sound Entity" in "Browser Mode" shows the files.
  cEdInputEnum* pMode = nullptr;
  Do([&] {
    auto* pBrowser = LiveWindow<cEdPopUpSoundBrowser>();
    ASSERT_NE(pBrowser, nullptr);
    pMode = pBrowser->GetModeInput();
    ASSERT_EQ(pMode->GetValueString(0), u"Sound Entity");
  });
  // The enum's arrow, then its first row, where they are once the browser is open.
  Click([&] {
    iWidget* pBox = pMode->GetInputWidget();
    return cVector2f(pBox->GetGlobalPosition().x + pBox->GetSize().x - 8,
                     pBox->GetGlobalPosition().y + pBox->GetSize().y / 2);
  });
  Click([&] {
    iWidget* pBox = pMode->GetInputWidget();
    const cVector3f vPos = pBox->GetGlobalPosition();
    return cVector2f(vPos.x + 20, vPos.y + pBox->GetSize().y + 9 + (pBox->GetDefaultFontSize().y + 2) * 0.5f);
  });
  Frames(4);
  Do([&] {
    auto* pBrowser = LiveWindow<cEdPopUpSoundBrowser>();
    ASSERT_NE(pBrowser, nullptr);
    cWidgetMultiPropertyListBox* pList = pBrowser->GetFileList();
    std::vector<tWString> vNames, vSizes;
    for (int i = 0; i < pList->GetItemNum(); ++i) {
      vNames.push_back(pList->GetItem(i)->GetProperty(1) ? pList->GetItem(i)->GetProperty(1)->msText : u"");
      vSizes.push_back(pList->GetItem(i)->GetProperty(2) ? pList->GetItem(i)->GetProperty(2)->msText : u"");
    }
    ASSERT_GE(vNames.size(), 3u);
    // The folders first, then the files by name.
    EXPECT_EQ(vNames[vNames.size() - 3], u"caves");
    EXPECT_EQ(vNames[vNames.size() - 2], u"a_wind.snt");
    EXPECT_EQ(vNames.back(), u"b_rain.snt");
    EXPECT_EQ(vSizes[vSizes.size() - 2], u"1024 bytes");
    EXPECT_EQ(vSizes.back(), u"2 KB");
    Shot();
    const test::cDrawnRgb background = ListColour(pList);
    for (size_t i = 0; i < vNames.size(); ++i) {
      if (pList->GetItem(static_cast<int>(i))->IsSelected()) continue;
      ExpectShows(Rows().ReadCell(pList, static_cast<int>(i), 1, vNames[i], false, background), cString::To8Char(vNames[i]));
      if (!vSizes[i].empty())
        ExpectShows(Rows().ReadCell(pList, static_cast<int>(i), 2, vSizes[i], false, background),
                    cString::To8Char(vSizes[i]));
    }
    // "Name", "Size" and "Date modified" over the header, as the Find window's list shows its own.
    ASSERT_EQ(pList->GetColumnNum(), 4);
    EXPECT_EQ(pList->GetColumnLabel(3)->GetText(), u"Date modified");
    ExpectHeadersShow(pList);
  });
  RunScript();
}

// The sync's update report, made and added the way the sync window does once a merge applied,
// then shown as its "Show details" button shows it: the "New" tab draws each row's section, name
// and type in its columns; a click on the "Updated" tab shows that tab's row. Each list lies in
// its tab's page: its bottom corner shows the list's colour, not the window's.
TEST_F(MapwrightDrawnListsTest, TheUpdateReportDrawsItsRowsInEachTab) {
  const cEdWindowUpdateReport::tRows vNew = {{u"Entities", u"crate_1", u"Entity"},
                                             {u"Lights", u"PointLight_2", u"PointLight"}};
  const cEdWindowUpdateReport::tRows vUpdated = {{u"Billboards", u"Billboard_0", u"Billboard"}};
  cEdWindowUpdateReport* pReport = nullptr;
  Do([&] {
    pReport = new cEdWindowUpdateReport(mpEditor, vNew, vUpdated, {});
    mpEditor->GetWindowHandler()->AddPopUp(pReport, false, true);
    mpEditor->GetWindowHandler()->AddPopUp(pReport, true, false);
  });
  Frames(4);
  Do([&] {
    ASSERT_TRUE(pReport->IsActive());
    cWidgetMultiPropertyListBox* pList = pReport->GetList(0);
    ASSERT_NE(pList, nullptr);
    ASSERT_EQ(pList->GetItemNum(), 2);
    Shot();
    const test::cDrawnRgb background = ListColour(pList);
    for (int i = 0; i < 2; ++i) {
      if (pList->GetItem(i)->IsSelected()) continue;
      ExpectShows(Rows().ReadCell(pList, i, 0, vNew[i].msSection, false, background), "section " + std::to_string(i));
      ExpectShows(Rows().ReadCell(pList, i, 1, vNew[i].msName, false, background), cString::To8Char(vNew[i].msName));
      ExpectShows(Rows().ReadCell(pList, i, 2, vNew[i].msType, false, background), cString::To8Char(vNew[i].msType));
    }
    // The rows hold these texts and no third row is drawn.
    EXPECT_FALSE(Rows().ReadCell(pList, 1, 1, u"crate_1", false, background).Shows());
    EXPECT_EQ(Rows().ReadCell(pList, 2, 1, u"x", false, background).mlGlyphsWithInk, 0);
  });
  Click([&] {
    cWidgetTab* pTab = pReport->GetTabFrame()->GetTab(1);
    const cVector3f vFrame = pReport->GetTabFrame()->GetGlobalPosition();
    const cRect2f& r = pTab->GetLabelRect();
    return cVector2f(vFrame.x + r.x + r.w * 0.5f, vFrame.y + r.y + r.h * 0.5f);
  });
  Frames(4);
  Do([&] {
    ASSERT_EQ(pReport->GetTabFrame()->GetTabOnTopIndex(), 1);
    cWidgetMultiPropertyListBox* pList = pReport->GetList(1);
    ASSERT_EQ(pList->GetItemNum(), 1);
    Shot();
    const test::cDrawnRgb background = ListColour(pList);
    ExpectShows(Rows().ReadCell(pList, 0, 0, u"Billboards", false, background), "updated section");
    ExpectShows(Rows().ReadCell(pList, 0, 1, u"Billboard_0", false, background), "updated name");
    ExpectShows(Rows().ReadCell(pList, 0, 2, u"Billboard", false, background), "updated type");
    // The "New" tab's rows are hidden behind it.
    EXPECT_FALSE(Rows().ReadCell(pList, 1, 1, u"PointLight_2", false, background).Shows());
  });
  RunScript();
}

// Edit > Find Objects shows the find window made at start-up; Browse Groups, Level Settings and
// the projected memory usage each open their window, and asked again while it is open, the one
// open window stays.
TEST_F(MapwrightDrawnListsTest, TheEditMenuOpensEachWindowOnceAndShowsTheFindWindowMadeAtStart) {
  auto popUps = [this](const tWString& asName) {
    std::vector<iEdPopUp*> vFound;
    for (iEdPopUp* pPopUp : mpEditor->GetWindowHandler()->GetPopUps())
      if (pPopUp->GetName() == asName) vFound.push_back(pPopUp);
    return vFound;
  };
  iEdPopUp* pFindAtStart = nullptr;
  Do([&] {
    ASSERT_EQ(popUps(u"Find Objects").size(), 1u);
    pFindAtStart = popUps(u"Find Objects").front();
    EXPECT_FALSE(pFindAtStart->IsActive());
  });
  const struct {
    const char16_t* msItem;
    const char16_t* msWindow;
  } kItems[] = {{u"Find Objects", u"Find Objects"},
                {u"Browse Groups", u"Group Window"},
                {u"Level Settings", u"LevelSettings"},
                {u"Show projected memory usage", u"Memory Usage"}};
  for (const auto& item : kItems) {
    SCOPED_TRACE(cString::To8Char(item.msItem));
    for (int lTime = 0; lTime < 2; ++lTime) {
      ASSERT_NO_FATAL_FAILURE(UseMainMenu(u"Edit", item.msItem));
      Do([&] {
        const std::vector<iEdPopUp*> vOpen = popUps(item.msWindow);
        ASSERT_EQ(vOpen.size(), 1u) << "asked " << lTime + 1 << " times";
        EXPECT_TRUE(vOpen.front()->IsActive());
        if (tWString(item.msWindow) == u"Find Objects") {
          EXPECT_EQ(vOpen.front(), pFindAtStart);
        }
      });
    }
  }
}

}  // namespace
}  // namespace vyke
