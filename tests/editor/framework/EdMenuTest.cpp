// The editor's menus on the real window: the items' enabled state follows the undo history,
// Delete and BackSpace both reach the active mode, and the recent files follow the world.

#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "editor/framework/EdAction.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdMenu.h"
#include "editor/framework/EdUndoContext.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetMainMenu.h"
#include "engine/gui/WidgetMenu.h"
#include "engine/gui/WidgetMenuItem.h"
#include "tests/editor/framework/EdWindowFixture.h"

namespace vyke {
namespace {

class cNoAction : public iEdAction {
 public:
  cNoAction() : iEdAction(u"Nothing") {}
  bool Create() override { return true; }
  void Do() override {}
  void Undo() override {}
};

class cDeletingMode : public iEdEditMode {
 public:
  explicit cDeletingMode(iEditor* apEditor) : iEdEditMode(apEditor, u"Deleting") {}
  bool CanDelete() const override { return true; }
  void Delete() override { ++mlDeletes; }
  int mlDeletes = 0;
};

// A mode whose Delete is offered as the test sets it, counting how often it is asked.
class cAskedMode : public iEdEditMode {
 public:
  explicit cAskedMode(iEditor* apEditor) : iEdEditMode(apEditor, u"Asked") {}
  bool CanDelete() const override {
    ++mlAsked;
    return mbDeletable;
  }
  bool mbDeletable = false;
  mutable int mlAsked = 0;
};

// A menu with the Edit and File items the tests press.
class cTestMenu : public cEdScnEditorMenu {
 public:
  using cEdScnEditorMenu::cEdScnEditorMenu;
  void OnCreateLayout() override {
    iEdMenu::OnCreateLayout();
    mpFile = AddItem(u"File", nullptr, nullptr, nullptr, eKeyModifier_None, eKey_None);
    AddRecentFilesItem(mpFile);
    mpEdit = AddItem(u"Edit", nullptr, nullptr, nullptr, eKeyModifier_None, eKey_None);
    AddUndoRedoItems(mpEdit);
    AddDuplicateDeleteItems(mpEdit);
  }
  cWidgetMenuItem* mpFile = nullptr;
  cWidgetMenuItem* mpEdit = nullptr;
};

class EdMenuTest : public test::cEdWindowTest {
 protected:
  void SetUp() override {
    test::cEdWindowTest::SetUp();
    mpPane = new test::cRecordingPane(mpEditor, u"MenuPane");
    mpHandler->AddWindow(mpPane, 0, true);
    mpMenu = new cTestMenu(mpPane);
    for (int i = 0; i < 3; ++i) Frame({});
    ASSERT_NE(mpMenu->GetMainMenu(), nullptr);
  }
  test::cRecordingPane* mpPane = nullptr;
  cTestMenu* mpMenu = nullptr;
};

TEST_F(EdMenuTest, TheWindowsMenuHeightIsItsBarsHeight) {
  // The bar is the skin's default font height with 4 above and 4 below.
  cGuiSkinFont* pFont = mpSkin->GetFont(eGuiSkinFont_Default);
  ASSERT_NE(pFont, nullptr);
  EXPECT_FLOAT_EQ(mpPane->GetMenuHeight(), pFont->mvSize.y + 8);
  EXPECT_FLOAT_EQ(mpPane->GetMenuHeight(), mpMenu->GetMainMenu()->GetSize().y);
  auto* pBare = new test::cRecordingPane(mpEditor, u"BarePane");
  mpHandler->AddWindow(pBare, 0, true);
  Frame({});
  EXPECT_EQ(pBare->GetMenuHeight(), 0);
}

TEST_F(EdMenuTest, UndoAndRedoFollowTheHistory) {
  ASSERT_NE(mpMenu->GetUndoItem(), nullptr);
  ASSERT_NE(mpMenu->GetRedoItem(), nullptr);
  EXPECT_FALSE(mpMenu->GetUndoItem()->IsEnabled());
  EXPECT_FALSE(mpMenu->GetRedoItem()->IsEnabled());
  mpEditor->AddAction(new cNoAction());
  EXPECT_TRUE(mpMenu->GetUndoItem()->IsEnabled());
  EXPECT_FALSE(mpMenu->GetRedoItem()->IsEnabled());
  mpEditor->GetActionHandler()->Undo();
  EXPECT_FALSE(mpMenu->GetUndoItem()->IsEnabled());
  EXPECT_TRUE(mpMenu->GetRedoItem()->IsEnabled());
  EXPECT_EQ(mpEditor->GetActionHandler()->GetCurrentContext()->GetRedoNum(), 1u);
}

TEST_F(EdMenuTest, DeleteAndBackSpaceBothDelete) {
  auto* pMode = new cDeletingMode(mpEditor);
  mpEditor->GetEditModeHandler()->AddEditMode(pMode);
  mpEditor->GetEditModeHandler()->SetActiveEditMode(pMode);
  mpMenu->UpdateEditItems();
  EXPECT_TRUE(mpMenu->GetDeleteItem()->IsEnabled());
  EXPECT_FALSE(mpMenu->GetDuplicateItem()->IsEnabled());
  PressKey(SDLK_DELETE);
  PressKey(SDLK_BACKSPACE);
  EXPECT_EQ(pMode->mlDeletes, 2);
}

TEST_F(EdMenuTest, DeleteFollowsAnEditByTheNextFrameAskingTheModeOnce) {
  auto* pMode = new cAskedMode(mpEditor);
  mpEditor->GetEditModeHandler()->AddEditMode(pMode);
  mpEditor->GetEditModeHandler()->SetActiveEditMode(pMode);
  Frame({});
  EXPECT_FALSE(mpMenu->GetDeleteItem()->IsEnabled());
  // Asking the mode may walk a selection of a whole map: one edit asks it once.
  pMode->mbDeletable = true;
  pMode->mlAsked = 0;
  mpEditor->AddAction(new cNoAction());
  EXPECT_TRUE(mpMenu->GetUndoItem()->IsEnabled()) << "Undo follows at once";
  // The editor's window is refreshed after an edit for its other contents too.
  mpPane->RequestRefresh();
  Frame({});
  EXPECT_TRUE(mpMenu->GetDeleteItem()->IsEnabled());
  EXPECT_EQ(pMode->mlAsked, 1);
  pMode->mbDeletable = false;
  mpEditor->GetActionHandler()->Undo();
  Frame({});
  EXPECT_FALSE(mpMenu->GetDeleteItem()->IsEnabled());
  EXPECT_TRUE(mpMenu->GetRedoItem()->IsEnabled());
}

TEST_F(EdMenuTest, RecentFilesAreRebuiltAfterASave) {
  cWidgetMenuItem* pRecent = mpMenu->GetRecentFilesItem();
  ASSERT_NE(pRecent, nullptr);
  // The sub-menu exists only once it has a first item.
  auto Items = [pRecent]() {
    return pRecent->GetChildMenu() ? pRecent->GetChildMenu()->GetMenuItems() : std::vector<cWidgetMenuItem*>();
  };
  EXPECT_TRUE(Items().empty());
  // A save under a new name puts the new path first.
  mpEditor->mpWorldDocument->mlstRecent = {u"/maps/new.map", u"/maps/old.map"};
  mpEditor->BroadcastModuleMsg(eEdModuleMsg_WorldSave);
  ASSERT_EQ(Items().size(), 2u);
  EXPECT_EQ(Items()[0]->GetText(), u"/maps/new.map");
  EXPECT_EQ(Items()[1]->GetText(), u"/maps/old.map");
  mpEditor->mpWorldDocument->mlstRecent = {u"/maps/old.map"};
  mpEditor->BroadcastModuleMsg(eEdModuleMsg_WorldSave);
  ASSERT_EQ(Items().size(), 1u);
  EXPECT_EQ(Items()[0]->GetText(), u"/maps/old.map");
}

}  // namespace
}  // namespace vyke
