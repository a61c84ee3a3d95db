// The "Group Window" in the level editor: opened from Edit > Browse Groups by clicks, it lists the
// default group "None" and the map's groups, makes groups with its own Edit menu as undo steps,
// selects and deselects a group's members as one undo step each, has the members read again from
// "Add/Remove selected objects" (which make no step), and keeps the display-only inputs off.

#include "editor/map/EdWindowGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "app/Mapwright.h"
#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/editmodes/EdMainEditionViewport.h"
#include "editor/framework/EdAction.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInput.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdMenu.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/EdWindowEditModeSidebar.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/map/EdObjectGroup.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdSelection.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetItem.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetMainMenu.h"
#include "engine/gui/WidgetMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/resources/FontData.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Camera.h"
#include "engine/system/String.h"
#include "tests/app/DrawnRows.h"
#include "tests/app/MapEditSupport.h"
#include "tests/app/GuiClickFixture.h"
#include "tests/support/ColladaDocuments.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

class GroupWindowTest : public test::cGuiClickFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_NO_FATAL_FAILURE(LoadRectSkin());
    for (int i = 0; i < 3; ++i) Pass();
    mpMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
    ASSERT_NE(mpMap, nullptr);
    mpSelect = dynamic_cast<cEdEditModeSelect*>(mpEditor->GetEditModeHandler()->GetEditMode(u"Select"));
    ASSERT_NE(mpSelect, nullptr);
  }
  // A frame of the main loop as the map sees it too: its update announces changed groups.
  void Frame() {
    Pass();
    float fStep = 1.0f / 60;
    mpMap->DispatchMessage(eEdModuleMsg_Update, &fStep);
  }
  size_t UndoSteps() const { return mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(); }

  // Edit > Browse Groups on the main menu, by clicks.
  cEdWindowGroup* Open() {
    cWidgetMenuItem* pBrowse = MenuItemOf(OpenMainMenu(u"Edit"), u"Browse Groups");
    if (pBrowse == nullptr || !pBrowse->IsEnabled()) return nullptr;
    mpSet->SetSkin(mpSkin);
    Click(pBrowse);
    for (int i = 0; i < 3; ++i) Pass();
    for (iEdWindow* pWindow : mpEditor->GetWindowHandler()->GetLiveWindows())
      if (auto* pFound = dynamic_cast<cEdWindowGroup*>(pWindow)) return pFound;
    return nullptr;
  }
  // The window's own Edit menu, by clicks.
  void Use(cEdWindowGroup* apWindow, const tWString& asItem) {
    cWidgetMenuItem* pEdit = apWindow->GetMenuItem(u"Edit");
    ASSERT_NE(pEdit, nullptr);
    Click(pEdit);
    Pass();
    cWidgetMenuItem* pItem = MenuItemOf(pEdit, asItem);
    ASSERT_NE(pItem, nullptr);
    Click(pItem);
    for (int i = 0; i < 3; ++i) Frame();
  }
  static std::vector<std::string> Rows(cWidgetListBox* apList) {
    std::vector<std::string> vRows;
    for (int i = 0; i < apList->GetItemNum(); ++i) vRows.push_back(cString::To8Char(apList->GetItem(i)->GetText()));
    return vRows;
  }
  iEdScnObject* MakeCube(int alId, const cVector3f& avPos = cVector3f(0, 0, 0)) {
    const fs::path mesh = mHome.Work() / "cube.dae";
    if (!fs::exists(mesh)) {
      std::ofstream(mesh) << test::CubeDocument();
      std::ofstream(mHome.Work() / "wood.mat")
          << "<Material><Main Type=\"SolidDiffuse\" /><TextureUnits /></Material>";
      mpEngine->GetResources()->AddResourceDir(cString::To16Char(mHome.Work().string()), false);
    }
    return test::MakeStaticObject(mpMap, "Crate" + std::to_string(alId), alId, mesh.string(), avPos);
  }
  std::list<iEdScnObject*> Selected() const { return mpSelect->GetSelection()->GetComponents(); }

  cVykeMap* mpMap = nullptr;
  cEdEditModeSelect* mpSelect = nullptr;
};

// The window's numbers: 640 by 480, captioned "Groups", the two lists side by side under the
// menu, the parameters below, the menu's items in their order with two separators. "Visible"
// stands at 450 unless the name box above it reaches further, and the window then grows to hold
// it (the name's caption and box are taller than the 30 between them).
TEST_F(GroupWindowTest, TheWindowIsLaidOutByItsNumbers) {
  cEdWindowGroup* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  EXPECT_EQ(pWindow->GetName(), u"Group Window");
  EXPECT_FALSE(pWindow->IsModal());
  EXPECT_EQ(pWindow->GetBGWidget()->GetSize().x, 640);
  EXPECT_GE(pWindow->GetBGWidget()->GetSize().y, 480);
  EXPECT_EQ(pWindow->GetBGWidget()->GetText(), u"Groups");
  EXPECT_EQ(pWindow->GetGroupList()->GetLocalPosition().x, 10);
  EXPECT_EQ(pWindow->GetGroupList()->GetLocalPosition().y, 50);
  EXPECT_EQ(pWindow->GetGroupList()->GetSize(), cVector2f(250, 340));
  EXPECT_FALSE(pWindow->GetGroupList()->GetAllowMultiSelection());
  EXPECT_EQ(pWindow->GetMemberList()->GetLocalPosition().x, 270);
  EXPECT_EQ(pWindow->GetMemberList()->GetLocalPosition().y, 50);
  EXPECT_EQ(pWindow->GetMemberList()->GetSize(), cVector2f(340, 340));
  EXPECT_TRUE(pWindow->GetMemberList()->GetAllowMultiSelection());
  EXPECT_EQ(pWindow->GetGroupList()->GetDefaultFontSize(), cVector2f(kEdInputFontSize));
  EXPECT_EQ(pWindow->GetMemberList()->GetDefaultFontSize(), cVector2f(kEdInputFontSize));
  EXPECT_EQ(pWindow->GetNameInput()->GetHandle()->GetLocalPosition().x, 10);
  EXPECT_EQ(pWindow->GetNameInput()->GetHandle()->GetLocalPosition().y, 420);
  iWidget* pName = pWindow->GetNameInput()->GetHandle();
  iWidget* pVisible = pWindow->GetVisibleInput()->GetHandle();
  EXPECT_EQ(pVisible->GetLocalPosition().x, 10);
  EXPECT_EQ(pVisible->GetLocalPosition().y,
            std::max(450.0f, pName->GetLocalPosition().y + pName->GetSize().y + 5));
  EXPECT_LE(pVisible->GetLocalPosition().y + pVisible->GetSize().y, pWindow->GetBGWidget()->GetSize().y);
  bool bLabel = false;
  for (iWidget* pChild : pWindow->GetBGWidget()->GetChildren())
    if (pChild->GetText() == u"Group parameters") {
      bLabel = true;
      EXPECT_EQ(pChild->GetLocalPosition().x, 10);
      EXPECT_EQ(pChild->GetLocalPosition().y, 400);
      EXPECT_EQ(pChild->GetSize(), cVector2f(0, 0));
      EXPECT_EQ(pChild->GetDefaultFontSize(), cVector2f(kEdInputFontSize));
    }
  EXPECT_TRUE(bLabel);

  cWidgetMenuItem* pEdit = pWindow->GetMenuItem(u"Edit");
  ASSERT_NE(pEdit, nullptr);
  ASSERT_NE(pEdit->GetChildMenu(), nullptr);
  std::vector<std::u16string> vItems;
  for (cWidgetMenuItem* pItem : pEdit->GetChildMenu()->GetMenuItems())
    vItems.push_back(pItem->IsSeparator() ? u"-" : pItem->GetText());
  EXPECT_EQ(vItems, (std::vector<std::u16string>{u"New", u"Delete", u"-", u"Add selected objects",
                                                 u"Remove selected objects", u"-", u"Select objects in group",
                                                 u"Deselect objects in group"}));
}

TEST_F(GroupWindowTest, ANewMapListsNoneAndNewTwiceAddsTwoGroupsOneUndoEach) {
  cEdWindowGroup* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  EXPECT_EQ(Rows(pWindow->GetGroupList()), std::vector<std::string>{"None"});
  // Every entry can be used; the parameters only show.
  for (cWidgetMenuItem* pItem : pWindow->GetMenuItem(u"Edit")->GetChildMenu()->GetMenuItems())
    if (!pItem->IsSeparator()) {
      EXPECT_TRUE(pItem->IsEnabled()) << cString::To8Char(pItem->GetText());
    }
  EXPECT_FALSE(pWindow->GetNameInput()->GetHandle()->IsEnabled());
  EXPECT_FALSE(pWindow->GetVisibleInput()->GetHandle()->IsEnabled());

  // "Delete" without a picked group does nothing.
  Use(pWindow, u"Delete");
  EXPECT_EQ(UndoSteps(), 0u);

  Use(pWindow, u"New");
  Use(pWindow, u"New");
  EXPECT_EQ(UndoSteps(), 2u);
  EXPECT_EQ(Rows(pWindow->GetGroupList()), (std::vector<std::string>{"None", "Group 1", "Group 2"}));
  mpEditor->GetActionHandler()->Undo();
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(Rows(pWindow->GetGroupList()), (std::vector<std::string>{"None", "Group 1"}));
}

TEST_F(GroupWindowTest, SelectAndDeselectAGroupsMembersKeepTheRestAndUndoInOneStep) {
  iEdScnObject* pA = MakeCube(1);
  iEdScnObject* pB = MakeCube(2);
  iEdScnObject* pOther = MakeCube(3);
  ASSERT_TRUE(pA && pB && pOther);
  mpEditor->AddAction(mpMap->CreateActionAddGroup());
  ASSERT_EQ(mpMap->GetGroups().size(), 1u);
  cEdObjectGroup* pGroup = mpMap->GetGroups().front().get();
  pGroup->AddObject(pA);
  pGroup->AddObject(pB);
  mpEditor->AddAction(mpSelect->GetSelection()->CreateSelectObjectsAction({pOther}));
  Pass();

  cEdWindowGroup* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  pWindow->GetGroupList()->SetSelectedItem(1, false, true);
  for (int i = 0; i < 3; ++i) Pass();
  ASSERT_EQ(pWindow->GetPickedGroup(), pGroup);
  EXPECT_EQ(Rows(pWindow->GetMemberList()), (std::vector<std::string>{"Crate1", "Crate2"}));
  EXPECT_EQ(pWindow->GetMemberList()->GetMultiSelectedItemNum(), 0);

  const size_t lSteps = UndoSteps();
  Use(pWindow, u"Select objects in group");
  EXPECT_EQ(UndoSteps(), lSteps + 1);
  EXPECT_EQ(Selected(), (std::list<iEdScnObject*>{pOther, pA, pB}));
  // The members the Select mode holds show picked.
  pWindow->RequestRefresh();
  Pass();
  EXPECT_EQ(pWindow->GetMemberList()->GetMultiSelectedItemNum(), 2);

  Use(pWindow, u"Deselect objects in group");
  EXPECT_EQ(Selected(), std::list<iEdScnObject*>{pOther});
  mpEditor->GetActionHandler()->Undo();
  EXPECT_EQ(Selected(), (std::list<iEdScnObject*>{pOther, pA, pB}));
  mpEditor->GetActionHandler()->Undo();
  EXPECT_EQ(Selected(), std::list<iEdScnObject*>{pOther});

  // A member selected already keeps its place and is not added a second time.
  mpEditor->AddAction(mpSelect->GetSelection()->CreateSelectObjectsAction({pB, pOther}));
  Pass();
  Use(pWindow, u"Select objects in group");
  EXPECT_EQ(Selected(), (std::list<iEdScnObject*>{pB, pOther, pA}));
}

// Members picked with the Select mode by clicks in the front view: the refreshed members list
// picks exactly the clicked one, and after a click on another member exactly that one.
TEST_F(GroupWindowTest, MembersClickedInTheFrontViewShowPickedAfterARefresh) {
  // The cubes reach one unit right and up from where they stand; the front view looks along z.
  iEdScnObject* pA = MakeCube(1);
  iEdScnObject* pB = MakeCube(2, cVector3f(2, 0, 0));
  iEdScnObject* pOther = MakeCube(3, cVector3f(-2, 0, 0));
  ASSERT_TRUE(pA && pB && pOther);
  mpEditor->AddAction(mpMap->CreateActionAddGroup());
  ASSERT_EQ(mpMap->GetGroups().size(), 1u);
  cEdObjectGroup* pGroup = mpMap->GetGroups().front().get();
  pGroup->AddObject(pA);
  pGroup->AddObject(pB);

  // The Select mode from its sidebar button.
  cEdWindowEditModeSidebar* pBar = nullptr;
  for (iEdWindow* pWindow : mpEditor->GetWindowHandler()->GetLiveWindows())
    if (auto* pFound = dynamic_cast<cEdWindowEditModeSidebar*>(pWindow)) pBar = pFound;
  ASSERT_NE(pBar, nullptr);
  const auto& vModes = mpEditor->GetEditModeHandler()->GetEditModes();
  const size_t lSelect = static_cast<size_t>(std::find(vModes.begin(), vModes.end(), mpSelect) - vModes.begin());
  ASSERT_LT(lSelect, pBar->GetButtons().size());
  Click(pBar->GetButtons()[lSelect]);
  Pass();
  ASSERT_EQ(mpEditor->GetActiveEditMode(), mpSelect);

  cEdMainEditionViewport* pFront = mpEditor->GetMainViewports().front();
  auto ClickOn = [&](const cVector3f& avWorld) {
    cCamera* pCamera = pFront->GetEngineCamera();
    const cVector3f vView = cMath::MatrixMul(pCamera->GetViewMatrix(), avWorld);
    const cVector2f vOrtho = pCamera->GetOrthoViewSize();
    iWidget* pImage = pFront->GetImage();
    const cVector2f vSize = pFront->GetGuiSize();
    ClickAt(pImage, (vView.x / vOrtho.x + 0.5f) * vSize.x, (0.5f - vView.y / vOrtho.y) * vSize.y);
    for (int i = 0; i < 3; ++i) Frame();
  };

  // The window stays open while the designer picks in the view.
  cEdWindowGroup* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  pWindow->GetGroupList()->SetSelectedItem(1, false, true);
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(Rows(pWindow->GetMemberList()), (std::vector<std::string>{"Crate1", "Crate2"}));

  struct cCase {
    iEdScnObject* mpClicked;
    int mlPickedRow;  // -1: none
  };
  for (const cCase& c : {cCase{pB, 1}, cCase{pA, 0}, cCase{pOther, -1}}) {
    SCOPED_TRACE(cString::To8Char(c.mpClicked->GetName()));
    ClickOn(c.mpClicked->GetTranslation() + cVector3f(0.5f, 0.5f, 0));
    ASSERT_EQ(Selected(), std::list<iEdScnObject*>{c.mpClicked});
    pWindow->RequestRefresh();
    Pass();
    cWidgetListBox* pMembers = pWindow->GetMemberList();
    ASSERT_EQ(pMembers->GetMultiSelectedItemNum(), c.mlPickedRow < 0 ? 0 : 1);
    if (c.mlPickedRow >= 0) {
      EXPECT_EQ(pMembers->GetMultiSelectedItem(0), c.mlPickedRow);
    }
  }
}

TEST_F(GroupWindowTest, DeletingThePickedGroupLeavesNoPickAndNoMembers) {
  iEdScnObject* pA = MakeCube(1);
  ASSERT_NE(pA, nullptr);
  mpEditor->AddAction(mpMap->CreateActionAddGroup());
  ASSERT_EQ(mpMap->GetGroups().size(), 1u);
  mpMap->GetGroups().front()->AddObject(pA);
  cEdWindowGroup* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  pWindow->GetGroupList()->SetSelectedItem(1, false, true);
  for (int i = 0; i < 3; ++i) Pass();
  ASSERT_EQ(Rows(pWindow->GetMemberList()), std::vector<std::string>{"Crate1"});

  Use(pWindow, u"Delete");
  EXPECT_EQ(Rows(pWindow->GetGroupList()), std::vector<std::string>{"None"});
  EXPECT_EQ(pWindow->GetPickedGroup(), nullptr);
  EXPECT_TRUE(Rows(pWindow->GetMemberList()).empty());
}

TEST_F(GroupWindowTest, UndoingThePickedGroupsCreationLeavesNoPickBeforeTheMapsNextUpdate) {
  cEdWindowGroup* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  Use(pWindow, u"New");
  ASSERT_EQ(Rows(pWindow->GetGroupList()), (std::vector<std::string>{"None", "Group 1"}));
  pWindow->GetGroupList()->SetSelectedItem(1, false, true);
  for (int i = 0; i < 3; ++i) Pass();
  ASSERT_EQ(pWindow->GetPickedGroup(), mpMap->GetGroups().front().get());

  // Edit > Undo takes the group away. The GUI passes that follow, and the window's entries used
  // in them, come before the map's update announces the change.
  cWidgetMenuItem* pUndo = MenuItemOf(OpenMainMenu(u"Edit"), u"Undo");
  ASSERT_NE(pUndo, nullptr);
  Click(pUndo);
  ASSERT_TRUE(mpMap->GetGroups().empty());
  Pass();
  EXPECT_EQ(pWindow->GetPickedGroup(), nullptr);
  const size_t lSteps = UndoSteps();
  Use(pWindow, u"Select objects in group");
  Use(pWindow, u"Delete");
  EXPECT_EQ(UndoSteps(), lSteps) << "an entry acted on the group that went";
  EXPECT_EQ(Rows(pWindow->GetGroupList()), std::vector<std::string>{"None"});
  EXPECT_EQ(pWindow->GetPickedGroup(), nullptr);
  EXPECT_TRUE(Rows(pWindow->GetMemberList()).empty());
}

// A group picked with the mouse in the groups list shows its name and visibility below, the
// members' select step carries its label, and typing into the shown name changes nothing.
TEST_F(GroupWindowTest, APickedGroupShowsItsNameAndVisibilityWhichCannotBeTypedOver) {
  iEdScnObject* pA = MakeCube(1);
  ASSERT_NE(pA, nullptr);
  mpEditor->AddAction(mpMap->CreateActionAddGroup());
  mpEditor->AddAction(mpMap->CreateActionAddGroup());
  ASSERT_EQ(mpMap->GetGroups().size(), 2u);
  cEdObjectGroup* pSecond = mpMap->GetGroups().back().get();
  pSecond->AddObject(pA);
  pSecond->SetVisible(false);
  cEdWindowGroup* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  auto* pName = static_cast<cEdInputString*>(pWindow->GetNameInput());
  auto* pVisible = static_cast<cEdInputBool*>(pWindow->GetVisibleInput());
  EXPECT_EQ(pName->GetTextBox()->GetText(), u"");

  // The third row, clicked.
  cWidgetListBox* pList = pWindow->GetGroupList();
  const cVector3f vStart = pList->GetItemStartPos();
  ClickAt(pList, vStart.x - pList->GetGlobalPosition().x + 20,
          vStart.y - pList->GetGlobalPosition().y + 2.5f * pList->RowHeight());
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(pWindow->GetPickedGroup(), pSecond);
  EXPECT_EQ(pName->GetTextBox()->GetText(), cString::To16Char(pSecond->GetName()));
  EXPECT_FALSE(pVisible->GetValue());
  EXPECT_EQ(Rows(pWindow->GetMemberList()), std::vector<std::string>{"Crate1"});

  // A click into the name box and typing leave the group's name as it was.
  const std::string sName = pSecond->GetName();
  const size_t lSteps = UndoSteps();
  Click(pName->GetTextBox());
  TypeOver("Renamed", 20);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(pSecond->GetName(), sName);
  EXPECT_EQ(pName->GetTextBox()->GetText(), cString::To16Char(sName));
  EXPECT_EQ(UndoSteps(), lSteps);
  // Nor does a click on the visibility box.
  Click(pVisible->GetCheckBox());
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_FALSE(pSecond->IsVisible());
  EXPECT_FALSE(pVisible->GetCheckBox()->IsChecked());
  EXPECT_EQ(UndoSteps(), lSteps);
  // A click on a member picks its row and selects nothing in the map.
  cWidgetListBox* pMembers = pWindow->GetMemberList();
  const cVector3f vMembersStart = pMembers->GetItemStartPos();
  ClickAt(pMembers, vMembersStart.x - pMembers->GetGlobalPosition().x + 20,
          vMembersStart.y - pMembers->GetGlobalPosition().y + 0.5f * pMembers->RowHeight());
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(pMembers->GetSelectedItem(), 0);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(UndoSteps(), lSteps);
  EXPECT_EQ(pWindow->GetPickedGroup(), pSecond);

  Use(pWindow, u"Select objects in group");
  ASSERT_EQ(UndoSteps(), lSteps + 1);
  EXPECT_EQ(mpEditor->GetActionHandler()->GetCurrentContext()->GetLastUndo()->GetName(), u"Select objects");
}

// Without a picked group the entries that need one make no step and leave the selection alone; a
// pick shows the group's own visibility, a pick that goes empties the name, and deselecting is a
// select step too.
TEST_F(GroupWindowTest, EntriesNeedAPickAndTheParametersFollowIt) {
  iEdScnObject* pA = MakeCube(1);
  iEdScnObject* pB = MakeCube(2);
  ASSERT_TRUE(pA && pB);
  mpEditor->AddAction(mpMap->CreateActionAddGroup());
  ASSERT_EQ(mpMap->GetGroups().size(), 1u);
  cEdObjectGroup* pGroup = mpMap->GetGroups().front().get();
  pGroup->AddObject(pA);
  ASSERT_TRUE(pGroup->IsVisible());
  mpEditor->AddAction(mpSelect->GetSelection()->CreateSelectObjectsAction({pB}));
  cEdWindowGroup* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  ASSERT_EQ(pWindow->GetPickedGroup(), nullptr);

  const size_t lSteps = UndoSteps();
  for (const char16_t* sItem : {u"Delete", u"Add selected objects", u"Remove selected objects",
                                u"Select objects in group", u"Deselect objects in group"}) {
    Use(pWindow, sItem);
    EXPECT_EQ(UndoSteps(), lSteps) << cString::To8Char(sItem);
    EXPECT_EQ(Selected(), std::list<iEdScnObject*>{pB}) << cString::To8Char(sItem);
    EXPECT_EQ(Rows(pWindow->GetGroupList()), (std::vector<std::string>{"None", pGroup->GetName()}));
  }

  auto* pName = static_cast<cEdInputString*>(pWindow->GetNameInput());
  auto* pVisible = static_cast<cEdInputBool*>(pWindow->GetVisibleInput());
  pWindow->GetGroupList()->SetSelectedItem(1, false, true);
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(pWindow->GetPickedGroup(), pGroup);
  EXPECT_EQ(pName->GetTextBox()->GetText(), cString::To16Char(pGroup->GetName()));
  EXPECT_TRUE(pVisible->GetValue());
  EXPECT_TRUE(pVisible->GetCheckBox()->IsChecked());

  Use(pWindow, u"Select objects in group");
  ASSERT_EQ(Selected(), (std::list<iEdScnObject*>{pB, pA}));
  Use(pWindow, u"Deselect objects in group");
  ASSERT_EQ(UndoSteps(), lSteps + 2);
  EXPECT_EQ(Selected(), std::list<iEdScnObject*>{pB});
  EXPECT_EQ(mpEditor->GetActionHandler()->GetCurrentContext()->GetLastUndo()->GetName(), u"Select objects");

  // The picked group goes: nothing is picked and the name box is emptied.
  Use(pWindow, u"Delete");
  ASSERT_EQ(pWindow->GetPickedGroup(), nullptr);
  EXPECT_EQ(pName->GetTextBox()->GetText(), u"");
  EXPECT_FALSE(pName->GetHandle()->IsEnabled());
  EXPECT_FALSE(pVisible->GetHandle()->IsEnabled());
}

// "Add selected objects" and "Remove selected objects" make no step and move no object; with a
// picked group they have the members list read again at the next refresh, which otherwise keeps
// the rows it has.
TEST_F(GroupWindowTest, AddAndRemoveSelectedObjectsOnlyHaveTheMembersReadAgain) {
  iEdScnObject* pA = MakeCube(1);
  iEdScnObject* pB = MakeCube(2);
  ASSERT_TRUE(pA && pB);
  mpEditor->AddAction(mpMap->CreateActionAddGroup());
  ASSERT_EQ(mpMap->GetGroups().size(), 1u);
  cEdObjectGroup* pGroup = mpMap->GetGroups().front().get();
  pGroup->AddObject(pA);
  mpEditor->AddAction(mpSelect->GetSelection()->CreateSelectObjectsAction({pB}));
  cEdWindowGroup* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  for (const char16_t* sItem : {u"Add selected objects", u"Remove selected objects"}) {
    ASSERT_NE(pWindow->GetMenuItem(sItem), nullptr);
    EXPECT_TRUE(pWindow->GetMenuItem(sItem)->IsEnabled()) << cString::To8Char(sItem);
  }
  pWindow->GetGroupList()->SetSelectedItem(1, false, true);
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(pWindow->GetPickedGroup(), pGroup);
  ASSERT_EQ(Rows(pWindow->GetMemberList()), std::vector<std::string>{"Crate1"});

  struct cCase {
    const char16_t* msItem;
    iEdScnObject* mpJoins;
    iEdScnObject* mpLeaves;
    std::vector<std::string> mvRows;
  };
  const cCase vCases[] = {{u"Add selected objects", pB, nullptr, {"Crate1", "Crate2"}},
                          {u"Remove selected objects", nullptr, pA, {"Crate2"}}};
  for (const cCase& c : vCases) {
    SCOPED_TRACE(cString::To8Char(c.msItem));
    // The group changes behind the window's back: a refresh alone keeps the rows.
    const std::vector<std::string> vBefore = Rows(pWindow->GetMemberList());
    if (c.mpJoins) pGroup->AddObject(c.mpJoins);
    if (c.mpLeaves) pGroup->RemoveObject(c.mpLeaves);
    const std::vector<iEdScnObject*> vMembers = pGroup->GetObjects();
    pWindow->RequestRefresh();
    Pass();
    ASSERT_EQ(Rows(pWindow->GetMemberList()), vBefore);

    const size_t lSteps = UndoSteps();
    Use(pWindow, c.msItem);
    pWindow->RequestRefresh();
    Pass();
    EXPECT_EQ(Rows(pWindow->GetMemberList()), c.mvRows);
    EXPECT_EQ(UndoSteps(), lSteps);
    EXPECT_EQ(pGroup->GetObjects(), vMembers);
    EXPECT_EQ(Selected(), std::list<iEdScnObject*>{pB});
    EXPECT_EQ(pWindow->GetPickedGroup(), pGroup);
  }
}

// A group renamed or hidden, by an undoable step or its undo, is a change of the map's groups: at
// the map's next update the window shows the new name in the groups list and the name box and
// the new visibility, the group still picked.
TEST_F(GroupWindowTest, ARenamedOrHiddenGroupIsShownAgain) {
  mpEditor->AddAction(mpMap->CreateActionAddGroup());
  ASSERT_EQ(mpMap->GetGroups().size(), 1u);
  cEdObjectGroup* pGroup = mpMap->GetGroups().front().get();
  const std::string sOld = pGroup->GetName();
  cEdWindowGroup* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  pWindow->GetGroupList()->SetSelectedItem(1, false, true);
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(pWindow->GetPickedGroup(), pGroup);
  auto* pName = static_cast<cEdInputString*>(pWindow->GetNameInput());
  auto* pVisible = static_cast<cEdInputBool*>(pWindow->GetVisibleInput());
  ASSERT_TRUE(pVisible->GetCheckBox()->IsChecked());

  struct cCase {
    const char* msName;
    std::function<void()> mStep;
    std::string msShown;
    bool mbVisible;
  };
  const cCase vCases[] = {
      {"rename", [&] { mpEditor->AddAction(pGroup->CreateActionSetName("Doors")); }, "Doors", true},
      {"hide", [&] { mpEditor->AddAction(pGroup->CreateActionSetVisible(false)); }, "Doors", false},
      {"undo the hiding", [&] { mpEditor->GetActionHandler()->Undo(); }, "Doors", true},
      {"undo the renaming", [&] { mpEditor->GetActionHandler()->Undo(); }, sOld, true},
  };
  for (const cCase& c : vCases) {
    c.mStep();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(Rows(pWindow->GetGroupList()), (std::vector<std::string>{"None", c.msShown})) << c.msName;
    EXPECT_EQ(pWindow->GetPickedGroup(), pGroup) << c.msName;
    EXPECT_EQ(pName->GetTextBox()->GetText(), cString::To16Char(c.msShown)) << c.msName;
    EXPECT_EQ(pVisible->GetCheckBox()->IsChecked(), c.mbVisible) << c.msName;
  }
}

// A rebuilt groups list picks again the group that was picked, wherever its row went; a group
// with fewer members clamps the members list's cursor; only the members the Select mode holds
// show picked.
TEST_F(GroupWindowTest, RefreshesKeepThePickedGroupTheCursorAndOnlyTheSelectedMembers) {
  iEdScnObject* pA = MakeCube(1);
  iEdScnObject* pB = MakeCube(2);
  iEdScnObject* pC = MakeCube(3);
  iEdScnObject* pD = MakeCube(4);
  ASSERT_TRUE(pA && pB && pC && pD);
  for (int i = 0; i < 3; ++i) mpEditor->AddAction(mpMap->CreateActionAddGroup());
  ASSERT_EQ(mpMap->GetGroups().size(), 3u);
  cEdObjectGroup* pFirst = mpMap->GetGroups()[0].get();
  cEdObjectGroup* pSecond = mpMap->GetGroups()[1].get();
  cEdObjectGroup* pThird = mpMap->GetGroups()[2].get();
  pSecond->AddObject(pA);
  pSecond->AddObject(pB);
  pSecond->AddObject(pC);
  pThird->AddObject(pD);
  mpEditor->AddAction(mpSelect->GetSelection()->CreateSelectObjectsAction({pB}));
  for (int i = 0; i < 3; ++i) Frame();

  cEdWindowGroup* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  cWidgetListBox* pGroups = pWindow->GetGroupList();
  cWidgetListBox* pMembers = pWindow->GetMemberList();
  // A pick rebuilds the members list alone: the groups list keeps its rows.
  std::vector<cWidgetItem*> vRowsBefore;
  for (int i = 0; i < pGroups->GetItemNum(); ++i) vRowsBefore.push_back(pGroups->GetItem(i));
  pGroups->SetSelectedItem(2, false, true);
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(pWindow->GetPickedGroup(), pSecond);
  ASSERT_EQ(pGroups->GetItemNum(), static_cast<int>(vRowsBefore.size()));
  for (int i = 0; i < pGroups->GetItemNum(); ++i) EXPECT_EQ(pGroups->GetItem(i), vRowsBefore[static_cast<size_t>(i)]);
  ASSERT_EQ(Rows(pMembers), (std::vector<std::string>{"Crate1", "Crate2", "Crate3"}));
  // Only Crate2 is selected.
  ASSERT_EQ(pMembers->GetMultiSelectedItemNum(), 1);
  EXPECT_EQ(pMembers->GetMultiSelectedItem(0), 1);

  // The first group goes: the picked one moves up a row and stays picked.
  mpEditor->AddAction(mpMap->CreateActionDeleteGroup(pFirst->GetID()));
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(Rows(pGroups).size(), 3u);
  EXPECT_EQ(pGroups->GetSelectedItem(), 1);
  EXPECT_EQ(pGroups->GetMultiSelectedItemNum(), 1);
  EXPECT_EQ(pWindow->GetPickedGroup(), pSecond);
  EXPECT_EQ(Rows(pMembers), (std::vector<std::string>{"Crate1", "Crate2", "Crate3"}));
  EXPECT_EQ(pMembers->GetMultiSelectedItemNum(), 1);

  // The cursor stays where it was over a rebuild, clamped to a shorter list.
  pMembers->SetCurrentItem(1, false);
  Use(pWindow, u"Select objects in group");
  EXPECT_EQ(Selected(), (std::list<iEdScnObject*>{pB, pA, pC}));
  pWindow->RequestRefresh();
  Pass();
  EXPECT_EQ(pMembers->GetMultiSelectedItemNum(), 3);
  mpEditor->AddAction(mpMap->CreateActionAddGroup());
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(pWindow->GetPickedGroup(), pSecond);
  EXPECT_EQ(pMembers->GetCurrentItem(), 1);
  pMembers->SetCurrentItem(2, false);
  pGroups->SetSelectedItem(2, false, true);
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(pWindow->GetPickedGroup(), pThird);
  EXPECT_EQ(Rows(pMembers), std::vector<std::string>{"Crate4"});
  EXPECT_EQ(pMembers->GetCurrentItem(), 0);
  EXPECT_EQ(pMembers->GetMultiSelectedItemNum(), 0);
}

// Objects coming into and leaving the map rebuild the members list: a deleted member leaves it at
// the next refresh (its row would otherwise carry a gone object), a new object put in the picked
// group shows there.
TEST_F(GroupWindowTest, MembersFollowObjectsAddedToAndDeletedFromTheMap) {
  iEdScnObject* pA = MakeCube(1);
  iEdScnObject* pB = MakeCube(2);
  ASSERT_TRUE(pA && pB);
  mpEditor->AddAction(mpMap->CreateActionAddGroup());
  ASSERT_EQ(mpMap->GetGroups().size(), 1u);
  cEdObjectGroup* pGroup = mpMap->GetGroups().front().get();
  pGroup->AddObject(pA);
  pGroup->AddObject(pB);
  cEdWindowGroup* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  pWindow->GetGroupList()->SetSelectedItem(1, false, true);
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(Rows(pWindow->GetMemberList()), (std::vector<std::string>{"Crate1", "Crate2"}));

  mpEditor->AddAction(mpSelect->GetSelection()->CreateSelectObjectsAction({pA}));
  mpEditor->AddAction(mpSelect->GetSelection()->CreateDeleteObjectsAction());
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(Rows(pWindow->GetMemberList()), std::vector<std::string>{"Crate2"});
  EXPECT_EQ(pWindow->GetMemberList()->GetMultiSelectedItemNum(), 0);

  iEdScnObject* pC = MakeCube(3);
  ASSERT_NE(pC, nullptr);
  pGroup->AddObject(pC);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(Rows(pWindow->GetMemberList()), (std::vector<std::string>{"Crate2", "Crate3"}));
}

// The inputs carry their captions "Name" and "Visible"; the default group "None", clicked, shows
// its own name and members like any other group.
TEST_F(GroupWindowTest, TheInputsAreCaptionedAndTheDefaultGroupCanBePicked) {
  iEdScnObject* pA = MakeCube(1);
  ASSERT_NE(pA, nullptr);
  mpMap->GetDefaultGroup()->AddObject(pA);
  cEdWindowGroup* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  ASSERT_NE(pWindow->GetNameInput()->GetLabelWidget(), nullptr);
  ASSERT_NE(pWindow->GetVisibleInput()->GetLabelWidget(), nullptr);
  EXPECT_EQ(pWindow->GetNameInput()->GetLabelWidget()->GetText(), u"Name");
  EXPECT_EQ(pWindow->GetVisibleInput()->GetLabelWidget()->GetText(), u"Visible");

  cWidgetListBox* pList = pWindow->GetGroupList();
  const cVector3f vStart = pList->GetItemStartPos();
  ClickAt(pList, vStart.x - pList->GetGlobalPosition().x + 20,
          vStart.y - pList->GetGlobalPosition().y + 0.5f * pList->RowHeight());
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(pWindow->GetPickedGroup(), mpMap->GetDefaultGroup());
  auto* pName = static_cast<cEdInputString*>(pWindow->GetNameInput());
  EXPECT_EQ(pName->GetTextBox()->GetText(), u"None");
  std::vector<std::string> vMembers;
  for (iEdScnObject* pObject : mpMap->GetDefaultGroup()->GetObjects()) vMembers.push_back(cString::To8Char(pObject->GetName()));
  ASSERT_FALSE(vMembers.empty());
  EXPECT_EQ(Rows(pWindow->GetMemberList()), vMembers);
}

// "Delete" with the default group picked leaves "None" and its members as they were: the map
// always keeps it, and the window still shows it, picked, with its members.
TEST_F(GroupWindowTest, DeletingTheDefaultGroupKeepsItAndItsMembers) {
  iEdScnObject* pA = MakeCube(1);
  ASSERT_NE(pA, nullptr);
  mpMap->GetDefaultGroup()->AddObject(pA);
  mpEditor->AddAction(mpMap->CreateActionAddGroup());
  ASSERT_EQ(mpMap->GetGroups().size(), 1u);
  cEdWindowGroup* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  pWindow->GetGroupList()->SetSelectedItem(0, false, true);
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(pWindow->GetPickedGroup(), mpMap->GetDefaultGroup());
  const std::vector<std::string> vMembers = Rows(pWindow->GetMemberList());
  ASSERT_FALSE(vMembers.empty());

  Use(pWindow, u"Delete");
  cEdObjectGroup* pDefault = mpMap->GetDefaultGroup();
  ASSERT_NE(pDefault, nullptr);
  EXPECT_EQ(pDefault->GetName(), "None");
  EXPECT_TRUE(pDefault->HasObject(pA));
  EXPECT_EQ(mpMap->GetGroups().size(), 1u);
  EXPECT_EQ(Rows(pWindow->GetGroupList()), (std::vector<std::string>{"None", mpMap->GetGroups().front()->GetName()}));
  EXPECT_EQ(pWindow->GetPickedGroup(), pDefault);
  EXPECT_EQ(Rows(pWindow->GetMemberList()), vMembers);
}

// A rebuilt groups list picks the group again without scrolling to it: a pick far down the list,
// out of view, stays out of view.
TEST_F(GroupWindowTest, PickingAgainAfterARebuildDoesNotScroll) {
  for (int i = 0; i < 40; ++i) mpEditor->AddAction(mpMap->CreateActionAddGroup());
  cEdWindowGroup* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  cWidgetListBox* pGroups = pWindow->GetGroupList();
  ASSERT_EQ(pGroups->GetItemNum(), 41);
  ASSERT_LT(pGroups->GetVisibleRows(), 35);
  cEdObjectGroup* pFar = mpMap->GetGroups()[35].get();
  pGroups->SetSelectedItem(36, false, true);
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(pWindow->GetPickedGroup(), pFar);
  pGroups->SetFirstVisibleItem(0);
  ASSERT_EQ(pGroups->GetFirstVisibleItem(), 0);

  mpEditor->AddAction(mpMap->CreateActionAddGroup());
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(pGroups->GetItemNum(), 42);
  EXPECT_EQ(pWindow->GetPickedGroup(), pFar);
  EXPECT_EQ(pGroups->GetSelectedItem(), 36);
  EXPECT_EQ(pGroups->GetFirstVisibleItem(), 0);
}

// On the screen: the groups list writes "None" first and then the map's groups in their rows, a
// picked group's members are written in the members list's rows (their order is read from the
// items above), and the "Group parameters" label and the inputs' captions are written where they
// stand.
TEST_F(GroupWindowTest, TheGroupsTheMembersAndTheParametersLabelAreDrawn) {
  iEdScnObject* pA = MakeCube(1);
  iEdScnObject* pB = MakeCube(2);
  ASSERT_TRUE(pA && pB);
  mpEditor->AddAction(mpMap->CreateActionAddGroup());
  mpEditor->AddAction(mpMap->CreateActionAddGroup());
  ASSERT_EQ(mpMap->GetGroups().size(), 2u);
  cEdObjectGroup* pGroup = mpMap->GetGroups().front().get();
  pGroup->AddObject(pB);
  pGroup->AddObject(pA);
  cEdWindowGroup* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  pWindow->GetGroupList()->SetSelectedItem(1, false, true);
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(Rows(pWindow->GetMemberList()), (std::vector<std::string>{"Crate2", "Crate1"}));

  Shot();
  const test::cDrawnRows rows([this](int x, int y) {
    const cColor c = Pixel(static_cast<float>(x) * mpSet->GetVirtualSize().x / static_cast<float>(mvWindow.x),
                           static_cast<float>(y) * mpSet->GetVirtualSize().y / static_cast<float>(mvWindow.y));
    return test::cDrawnRgb{c.r, c.g, c.b};
  }, [this](const cVector2f& av) { return ToWindow(av); });
  const test::cDrawnRgb list = test::cDrawnRows::ListBackground(mpSkin);
  // The rows not picked: the default group's and the second group's ("Group 2" on a new map).
  const test::cRowReading none = rows.ReadRow(pWindow->GetGroupList(), 0, u"None", list);
  EXPECT_TRUE(none.Shows()) << none.Describe();
  const test::cRowReading last = rows.ReadRow(pWindow->GetGroupList(), 2, u"Group 2", list);
  EXPECT_TRUE(last.Shows()) << last.Describe();
  const test::cRowReading first = rows.ReadRow(pWindow->GetMemberList(), 0, u"Crate2", list);
  EXPECT_TRUE(first.Shows()) << first.Describe();
  const test::cRowReading second = rows.ReadRow(pWindow->GetMemberList(), 1, u"Crate1", list);
  EXPECT_TRUE(second.Shows()) << second.Describe();

  cWidgetLabel* pLabel = nullptr;
  for (iWidget* pChild : pWindow->GetBGWidget()->GetChildren())
    if (pChild->GetText() == u"Group parameters") pLabel = dynamic_cast<cWidgetLabel*>(pChild);
  ASSERT_NE(pLabel, nullptr);
  const cVector3f vAt = pLabel->GetGlobalPosition();
  const cColor back = Pixel(vAt.x - 6, vAt.y + 4);
  const float fRight = vAt.x + pLabel->GetDefaultFontType()->GetLength(pLabel->GetDefaultFontSize(), pLabel->GetText()) + 6;
  const test::cRowReading label =
      rows.Read(pLabel, pLabel->GetText(), cVector2f(vAt.x, vAt.y), fRight, {back.r, back.g, back.b});
  EXPECT_TRUE(label.Shows()) << label.Describe();
  // The inputs' captions are written where their labels stand, over the window's background.
  for (iEdInput* pInput : {pWindow->GetNameInput(), pWindow->GetVisibleInput()}) {
    iWidget* pCaption = pInput->GetLabelWidget();
    ASSERT_NE(pCaption, nullptr);
    const cVector3f vCaption = pCaption->GetGlobalPosition();
    const float fCaptionRight =
        vCaption.x + pCaption->GetDefaultFontType()->GetLength(pCaption->GetDefaultFontSize(), pCaption->GetText()) + 6;
    const test::cRowReading caption = rows.Read(pCaption, pCaption->GetText(), cVector2f(vCaption.x, vCaption.y),
                                                fCaptionRight, {back.r, back.g, back.b});
    EXPECT_TRUE(caption.Shows()) << cString::To8Char(pCaption->GetText()) << ": " << caption.Describe();
  }
}

// On the screen, after a click on a group: its row and the rows of the members the Select mode
// holds are drawn on the selection bar, the other members on the list's background; the name box
// writes the group's name; the visibility box is drawn in the skin's disabled image of the group's
// flag; the caption bar writes "Groups". Picking a hidden group then redraws the name and the box
// unchecked, with no member rows.
TEST_F(GroupWindowTest, ThePickedGroupsRowsNameAndVisibilityAreDrawn) {
  iEdScnObject* pA = MakeCube(1);
  iEdScnObject* pB = MakeCube(2);
  iEdScnObject* pC = MakeCube(3);
  ASSERT_TRUE(pA && pB && pC);
  mpEditor->AddAction(mpMap->CreateActionAddGroup());
  mpEditor->AddAction(mpMap->CreateActionAddGroup());
  ASSERT_EQ(mpMap->GetGroups().size(), 2u);
  cEdObjectGroup* pShown = mpMap->GetGroups()[0].get();
  cEdObjectGroup* pHidden = mpMap->GetGroups()[1].get();
  pShown->AddObject(pA);
  pShown->AddObject(pB);
  pShown->AddObject(pC);
  pHidden->SetVisible(false);
  mpEditor->AddAction(mpSelect->GetSelection()->CreateSelectObjectsAction({pB}));
  for (int i = 0; i < 3; ++i) Frame();
  cEdWindowGroup* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  cWidgetListBox* pGroups = pWindow->GetGroupList();
  cWidgetListBox* pMembers = pWindow->GetMemberList();
  auto* pName = static_cast<cEdInputString*>(pWindow->GetNameInput());
  auto* pVisible = static_cast<cEdInputBool*>(pWindow->GetVisibleInput());

  const auto Colour = [this](eGuiSkinGfx aGfx) {
    const cColor c = mpSkin->GetGfx(aGfx)->GetVertex(0).mCol;
    return test::cDrawnRgb{c.r, c.g, c.b};
  };
  const auto Same = [](const cColor& a, const test::cDrawnRgb& b) {
    return std::fabs(a.r - b.r) <= 4.0f / 255 && std::fabs(a.g - b.g) <= 4.0f / 255 && std::fabs(a.b - b.b) <= 4.0f / 255;
  };
  const test::cDrawnRgb list = test::cDrawnRows::ListBackground(mpSkin);
  const test::cDrawnRgb bar = Colour(eGuiSkinGfx_TextBoxSelectedTextBack);
  const test::cDrawnRgb box = Colour(eGuiSkinGfx_TextBoxBackground);
  const test::cDrawnRgb checked = Colour(eGuiSkinGfx_CheckBoxDisabledChecked);
  const test::cDrawnRgb unchecked = Colour(eGuiSkinGfx_CheckBoxDisabledUnchecked);
  ASSERT_FALSE(Same(cColor(bar.r, bar.g, bar.b, 1), list));
  ASSERT_FALSE(Same(cColor(checked.r, checked.g, checked.b, 1), unchecked));

  const auto Reader = [this] {
    return test::cDrawnRows(
        [this](int x, int y) {
          const cColor c = Pixel(static_cast<float>(x) * mpSet->GetVirtualSize().x / static_cast<float>(mvWindow.x),
                                 static_cast<float>(y) * mpSet->GetVirtualSize().y / static_cast<float>(mvWindow.y));
          return test::cDrawnRgb{c.r, c.g, c.b};
        },
        [this](const cVector2f& av) { return ToWindow(av); });
  };
  // The bar of a list's row, right of any text.
  const auto RowBar = [this](cWidgetListBox* apList, int alRow) {
    const cVector3f vStart = apList->GetItemStartPos();
    return Pixel(apList->GetGlobalPosition().x + apList->GetSize().x - apList->GetSliderWidth() - 8,
                 vStart.y + apList->RowHeight() * (static_cast<float>(alRow) + 0.5f));
  };
  // The name box's text, from its left-up corner's active size plus (3, 2).
  const auto NameShows = [&](const test::cDrawnRows& aRows, const tWString& asText) {
    cWidgetTextBox* pText = pName->GetTextBox();
    const cVector2f vLU = mpSkin->GetGfx(eGuiSkinGfx_FrameCornerLU)->GetActiveSize();
    const cVector3f vAt = pText->GetGlobalPosition();
    return aRows.Read(pText, asText, cVector2f(vAt.x + vLU.x + 3, vAt.y + vLU.y + 2), vAt.x + pText->GetSize().x - 2,
                      box);
  };
  // The middle of the visibility box's image, placed as the check box places it.
  const auto BoxPixel = [&]() {
    cWidgetCheckBox* pCheck = pVisible->GetCheckBox();
    const cVector2f vImage0 = mpSkin->GetGfx(eGuiSkinGfx_CheckBoxDisabledUnchecked)->GetActiveSize();
    const cVector2f vBox = mpSkin->GetGfx(eGuiSkinGfx_CheckBoxEnabledUnchecked)->GetActiveSize();
    const cVector3f vAt = pCheck->GetGlobalPosition();
    return Pixel(vAt.x + vImage0.x * 0.5f, vAt.y + (vBox.y - vImage0.y) * 0.5f + vImage0.y * 0.5f);
  };

  // The shown group's row, clicked.
  const cVector3f vStart = pGroups->GetItemStartPos();
  ClickAt(pGroups, vStart.x - pGroups->GetGlobalPosition().x + 20,
          vStart.y - pGroups->GetGlobalPosition().y + 1.5f * pGroups->RowHeight());
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(pWindow->GetPickedGroup(), pShown);
  ASSERT_EQ(Rows(pMembers), (std::vector<std::string>{"Crate1", "Crate2", "Crate3"}));
  Shot();
  {
    const test::cDrawnRows rows = Reader();
    EXPECT_TRUE(Same(RowBar(pGroups, 0), list));
    EXPECT_TRUE(Same(RowBar(pGroups, 1), bar));
    const test::cRowReading picked = rows.ReadRow(pGroups, 1, cString::To16Char(pShown->GetName()), bar);
    EXPECT_TRUE(picked.Shows()) << picked.Describe();
    // Only Crate2, the one the Select mode holds, stands on the bar.
    const char16_t* vMembers[3] = {u"Crate1", u"Crate2", u"Crate3"};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(cString::To8Char(vMembers[i]));
      const test::cDrawnRgb back = i == 1 ? bar : list;
      EXPECT_TRUE(Same(RowBar(pMembers, i), back));
      const test::cRowReading member = rows.ReadRow(pMembers, i, vMembers[i], back);
      EXPECT_TRUE(member.Shows()) << member.Describe();
    }
    const test::cRowReading name = NameShows(rows, cString::To16Char(pShown->GetName()));
    EXPECT_TRUE(name.Shows()) << name.Describe();
    EXPECT_TRUE(Same(BoxPixel(), checked));
    // The caption "Groups" written on the window's caption bar.
    iWidget* pBG = pWindow->GetBGWidget();
    cGuiSkinFont* pCaption = mpSkin->GetFont(eGuiSkinFont_WindowLabel);
    ASSERT_NE(pCaption, nullptr);
    const cVector3f vAt = pBG->GetGlobalPosition();
    const cVector2f vLU = mpSkin->GetGfx(eGuiSkinGfx_WindowCornerLU)->GetActiveSize();
    const cVector3f vOffset = mpSkin->GetAttribute(eGuiSkinAttribute_WindowLabelTextOffset);
    const cVector2f vText(vAt.x + vLU.x + vOffset.x, vAt.y + vLU.y + vOffset.y);
    const float fTextRight = vText.x + pCaption->mpFont->GetLength(pCaption->mvSize, u"Groups");
    const cColor barBack = Pixel(fTextRight + 6, vText.y + pCaption->mvSize.y * 0.5f);
    const test::cRowReading caption = rows.Read(pCaption->mpFont, pCaption->mvSize, u"Groups", vText,
                                                vAt.x + pBG->GetSize().x * 0.5f, {barBack.r, barBack.g, barBack.b});
    EXPECT_TRUE(caption.Shows()) << caption.Describe();
  }

  // The hidden group's row, clicked: no member rows, its name, the box unchecked.
  ClickAt(pGroups, vStart.x - pGroups->GetGlobalPosition().x + 20,
          vStart.y - pGroups->GetGlobalPosition().y + 2.5f * pGroups->RowHeight());
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(pWindow->GetPickedGroup(), pHidden);
  ASSERT_TRUE(Rows(pMembers).empty());
  Shot();
  {
    const test::cDrawnRows rows = Reader();
    EXPECT_TRUE(Same(RowBar(pGroups, 1), list));
    EXPECT_TRUE(Same(RowBar(pGroups, 2), bar));
    EXPECT_EQ(rows.ReadRow(pMembers, 0, u"Crate1", list).mlGlyphsWithInk, 0);
    EXPECT_TRUE(Same(RowBar(pMembers, 1), list));
    const test::cRowReading name = NameShows(rows, cString::To16Char(pHidden->GetName()));
    EXPECT_TRUE(name.Shows()) << name.Describe();
    EXPECT_TRUE(Same(BoxPixel(), unchecked));
  }
}

}  // namespace
}  // namespace vyke
