/*
 * These tests check how the editor's windows live under its window handler: they are queued, set
 * up in three stages, shown, refreshed, nested and destroyed. Most tests hand a heap-made window
 * to the handler, run HandlerPass() and then read what the recording pane or pop-up counted.
 * Adding and destroying are requests, and the next pass does most of the work, so checks placed
 * before and after a pass look at different states. The sidebar and exit-question tests send key
 * and mouse events through whole frames instead, and two tests also read pixels back from the
 * window. The handler takes over the windows it accepts, so the bodies never delete them.
 */
#include <gtest/gtest.h>

#include "editor/framework/EdGenericBG.h"
#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdMenu.h"
#include "editor/framework/EdWindowEditModeSidebar.h"
#include "editor/framework/EdWindow.h"
#include "editor/framework/EdWindowHandler.h"
#include "engine/gui/GuiGlobalShortcut.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/Widget.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetLabel.h"
#include "tests/editor/framework/EdWindowFixture.h"

namespace vyke {
namespace {

using test::cEdWindowTest;
using test::cRecordingPane;
using test::cRecordingPopUp;

using EdWindowTest = cEdWindowTest;

// Stages 0, 1 and 2 all arrive within a single pass, and the pane becomes active only after its
// layout has been created.
TEST_F(EdWindowTest, AQueuedWindowStartsHiddenAndIsShownByTheNextPass) {
  auto* pPane = new cRecordingPane(mpEditor, u"Pane");
  mpHandler->AddWindow(pPane, -1, true);
  EXPECT_TRUE(pPane->mvStages.empty()) << "adding only queues";
  HandlerPass();
  EXPECT_EQ(pPane->mvStages, (std::vector<int>{0, 1, 2}));
  // The flag starts as true and is overwritten in OnCreateLayout, so false proves both that the
  // layout stage ran and that the pane was still hidden then.
  EXPECT_FALSE(pPane->mbActiveInCreateLayout);
  EXPECT_TRUE(pPane->IsActive());
  ASSERT_EQ(mpHandler->GetLiveWindows().size(), 1u);

  // Later stage messages run their handler once only.
  pPane->DispatchMessage(eEdModuleMsg_PreCreateLayoutInit, nullptr);
  pPane->DispatchMessage(eEdModuleMsg_PostCreateLayoutInit, nullptr);
  EXPECT_EQ(pPane->mvStages, (std::vector<int>{0, 1, 2}));

  // A window added without showing is set up but stays hidden.
  auto* pHidden = new cRecordingPane(mpEditor, u"Hidden");
  // The last argument decides only whether the window is shown: all three stages still run, which
  // leaves the pane ready for a later SetActive(true).
  mpHandler->AddWindow(pHidden, -1, false);
  HandlerPass();
  EXPECT_EQ(pHidden->mvStages.size(), 3u);
  EXPECT_FALSE(pHidden->IsActive());
}

// The size callback counts real changes of the stored size. SetSize reports one, the two stretches
// to the edge add two more, and calls that repeat the current size add none, so the total stays at
// 3.
TEST_F(EdWindowTest, SizesStretchToTheSetsEdgeAndReportOnlyChanges) {
  auto* pPane = new cRecordingPane(mpEditor, u"Pane");
  mpHandler->AddWindow(pPane, -1, true);
  HandlerPass();
  pPane->SetPosition(cVector3f(200, 100, 0));
  pPane->SetSize(cVector2f(50, 60));
  EXPECT_EQ(pPane->mlSizeChanges, 1);
  pPane->SetSize(cVector2f(50, 60));
  EXPECT_EQ(pPane->mlSizeChanges, 1) << "the same size is no change";

  // A width of -1 means up to the right edge of the set, measured from the window's position: 1024
  // - 200 = 824. The position therefore has to be set before the stretch. The height stays at 60.
  pPane->SetWidth(-1);
  EXPECT_FLOAT_EQ(pPane->GetBGWidget()->GetSize().x, kVirtualW - 200);
  EXPECT_FLOAT_EQ(pPane->GetBGWidget()->GetSize().x, 824);
  EXPECT_FLOAT_EQ(pPane->GetBGWidget()->GetSize().y, 60);
  pPane->SetHeight(-1);
  EXPECT_FLOAT_EQ(pPane->GetBGWidget()->GetSize().y, kVirtualH - 100);
  EXPECT_EQ(pPane->mlSizeChanges, 3);
  // The stretch is stored as the worked-out width and not as -1, so asking for 824 outright
  // matches the current size and reports nothing.
  pPane->SetWidth(824);
  EXPECT_EQ(pPane->mlSizeChanges, 3);
}

TEST_F(EdWindowTest, LayoutBlocksScaleRelativePartsAndReachTheEdge) {
  // Each axis is worked out separately. The relative x gives 0.5 * 1024 = 512, the width of -1
  // takes the rest, 1024 - 512 = 512, and the relative height gives 0.25 * 768 = 192.
  cEdLayoutBlock* pBlock =
      mpHandler->AddLayoutBlock(3, true, false, cVector3f(0.5f, 0, 0), false, true, cVector2f(-1, 0.25f));
  ASSERT_NE(pBlock, nullptr);
  EXPECT_FLOAT_EQ(pBlock->mvPos.x, 512);
  EXPECT_FLOAT_EQ(pBlock->mvPos.y, 0);
  EXPECT_FLOAT_EQ(pBlock->mvSize.x, 512);
  EXPECT_FLOAT_EQ(pBlock->mvSize.y, 192);
  // An id can be used once. The second call for block 3 returns null and leaves the first block
  // registered, so callers must be ready for a null result.
  EXPECT_EQ(mpHandler->AddLayoutBlock(3, false, false, cVector3f(0, 0, 0), false, false, cVector2f(1, 1)), nullptr);
  EXPECT_EQ(mpHandler->GetLayoutBlock(3), pBlock);

  // The id -1 is the exception to that rule: it makes a new block each time, but such a block
  // can't be looked up, so the returned pointer is the way to reach it.
  cEdLayoutBlock* pFirst = mpHandler->AddLayoutBlock(-1, false, false, cVector3f(1, 2, 0), false, false, cVector2f(3, 4));
  cEdLayoutBlock* pSecond = mpHandler->AddLayoutBlock(-1, false, false, cVector3f(5, 6, 0), false, false, cVector2f(7, 8));
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pSecond, nullptr);
  EXPECT_NE(pFirst, pSecond);
  EXPECT_EQ(mpHandler->GetLayoutBlock(-1), nullptr);
  EXPECT_EQ(mpHandler->GetLayoutBlock(99), nullptr);

  // A pane in the block covers exactly it on screen.
  auto* pPane = new cRecordingPane(mpEditor, u"Pane");
  mpHandler->AddWindow(pPane, 3, true);
  HandlerPass();
  EXPECT_EQ(pPane->GetBGWidget()->GetGlobalPosition(), cVector3f(512, 0, 0));
  Shot();
  // The expected colour is the skin's background colour times the pane's own tint, channel by
  // channel.
  const cColor paneColor = SkinColor(eGuiSkinGfx_FrameBackground, cColor(0.82f, 0.81f, 0.79f, 1));
  // The two scans cross the middle of the block: row 96 is half of the height 192, and column 768
  // lies halfway between 512 and 1024. One pixel of tolerance covers the rounding from virtual
  // units to window pixels.
  auto [lX0, lX1] = RowRun(ToWindowY(96), paneColor);
  EXPECT_NEAR(lX0, ToWindowX(512), 1);
  EXPECT_NEAR(lX1, ToWindowX(1024), 1);
  auto [lY0, lY1] = ColumnRun(ToWindowX(768), paneColor);
  EXPECT_NEAR(lY0, 0, 1);
  EXPECT_NEAR(lY1, ToWindowY(192), 1);
}

// No block has the id 42, so the other pane gets no layout block and a size of 0 x 0, and its root
// widget goes under the main window's. This needs the main window to be set up first, even though
// the other pane was queued before it.
TEST_F(EdWindowTest, AWindowWithoutBlockHangsBelowTheMainWindow) {
  // The editor's layout step already added the whole screen as block 0.
  ASSERT_NE(mpHandler->GetLayoutBlock(0), nullptr);
  auto* pMain = new cRecordingPane(mpEditor, u"Main");
  auto* pOther = new cRecordingPane(mpEditor, u"Other");
  mpHandler->AddWindow(pOther, 42, true);
  mpHandler->SetMainWindow(pMain);
  // The main window can be set once. The second call is ignored and the handler doesn't keep the
  // pane, which is why it can live on the stack here.
  cRecordingPane ignored(mpEditor, u"Ignored");
  mpHandler->SetMainWindow(&ignored);
  HandlerPass();
  EXPECT_EQ(mpHandler->GetMainWindow(), pMain);
  EXPECT_EQ(mpHandler->GetLiveWindows().front(), pMain) << "the main window is set up first";
  EXPECT_EQ(pMain->GetBGWidget()->GetSize(), mpHandler->GetLayoutBlock(0)->mvSize);
  EXPECT_EQ(pOther->GetLayoutBlock(), nullptr);
  EXPECT_EQ(pOther->GetBGWidget()->GetParent(), pMain->GetBGWidget());
  EXPECT_EQ(pOther->GetBGWidget()->GetSize(), cVector2f(0, 0));
}

// The counter is shared by both pop-ups: it reaches 1 when the refused duplicate is deleted inside
// AddPopUp, and 2 when the closed one goes in a later pass.
TEST_F(EdWindowTest, PopUpsOfOneNameCanBeRefusedAndCloseIntoDeletion) {
  int lDeleted = 0;
  auto* pOpen = new cRecordingPopUp(mpEditor, u"Browser", true, &lDeleted);
  pOpen->SetDestroyOnClose(true);
  mpHandler->AddPopUp(pOpen, true, true);
  mpHandler->AddPopUp(new cRecordingPopUp(mpEditor, u"Browser", true, &lDeleted), true, true);
  EXPECT_EQ(lDeleted, 1) << "the duplicate goes at once";
  ASSERT_EQ(mpHandler->GetPopUps().size(), 1u);
  EXPECT_EQ(mpHandler->GetPopUps().front(), pOpen);

  // The attention widget is noted before the pass, because showing the modal pop-up replaces it
  // and hiding must bring back exactly this one.
  iWidget* pBefore = mpSet->GetAttentionWidget();
  HandlerPass();
  ASSERT_TRUE(pOpen->IsActive());
  EXPECT_EQ(pOpen->mlStage0, 1);
  iWidget* pBG = pOpen->GetBGWidget();
  EXPECT_EQ(mpSet->GetAttentionWidget(), pBG) << "a modal pop-up takes the attention";
  EXPECT_EQ(mpSet->GetFocusedWidget(), pBG);
  // The pop-up is centred in the set: the space left over on each axis, such as 1024 minus its
  // width, is split equally between the two sides.
  const cVector2f& vSize = pBG->GetSize();
  EXPECT_FLOAT_EQ(pBG->GetGlobalPosition().x, (kVirtualW - vSize.x) * 0.5f);
  EXPECT_FLOAT_EQ(pBG->GetGlobalPosition().y, (kVirtualH - vSize.y) * 0.5f);

  pOpen->SetActive(false);
  EXPECT_EQ(mpSet->GetAttentionWidget(), pBefore) << "hiding gives the attention back";
  EXPECT_EQ(lDeleted, 1) << "deleted only by the next pass";
  // Hiding a pop-up that is already hidden must not ask for a second deletion; the count of 2
  // after the pass shows that it was deleted once.
  pOpen->SetActive(false);
  HandlerPass();
  EXPECT_EQ(lDeleted, 2);
  EXPECT_TRUE(mpHandler->GetPopUps().empty());
  EXPECT_TRUE(mpHandler->GetLiveWindows().empty());
}

TEST_F(EdWindowTest, ANonModalPopUpTakesOnlyTheFocusAndKeepsIt) {
  iWidget* pAttention = mpSet->GetAttentionWidget();
  // The pop-up outlives this body (the editor destroys it at tear-down), so its counter must too.
  static int lDeleted;
  // A static keeps its value when the tests are repeated in one process, so each run has to start
  // it from zero.
  lDeleted = 0;
  auto* pTool = new cRecordingPopUp(mpEditor, u"Tool", false, &lDeleted);
  mpHandler->AddPopUp(pTool, true, false);
  HandlerPass();
  ASSERT_TRUE(pTool->IsActive());
  EXPECT_FALSE(pTool->IsModal());
  EXPECT_EQ(mpSet->GetAttentionWidget(), pAttention) << "only a modal pop-up takes the attention";
  EXPECT_EQ(mpSet->GetFocusedWidget(), pTool->GetBGWidget());
  pTool->SetActive(false);
  // Unlike the attention of a modal pop-up, the focus is not restored on hiding, so the hidden
  // tool's root widget still holds it.
  EXPECT_EQ(mpSet->GetFocusedWidget(), pTool->GetBGWidget()) << "nothing is given back";
  EXPECT_EQ(mpSet->GetAttentionWidget(), pAttention);
  HandlerPass();
  EXPECT_EQ(lDeleted, 0) << "not made to be destroyed on close";
}

// A window can live inside a given widget instead of directly under its parent's root. It then
// takes the size of that host, and destroying it must remove its root widget while the host itself
// stays valid.
TEST_F(EdWindowTest, AHostedWindowFillsItsHostAndLeavesItWhenDestroyed) {
  auto* pParent = new cRecordingPane(mpEditor, u"Parent");
  mpHandler->AddWindow(pParent, -1, true);
  HandlerPass();
  pParent->SetPosition(cVector3f(100, 50, 0));
  pParent->SetSize(cVector2f(400, 300));
  EXPECT_EQ(pParent->mlPositionChanges, 1);
  pParent->SetPosition(cVector3f(100, 50, 0));
  EXPECT_EQ(pParent->mlPositionChanges, 1) << "the same position is no change";
  iWidget* pHost = mpSet->CreateWidgetFrame(cVector3f(20, 30, 0.1f), cVector2f(150, 120), false,
                                            pParent->GetBGWidget(), false, false);
  ASSERT_NE(pHost, nullptr);

  // The child's destructor writes through this pointer, so a window with a local counter has to be
  // destroyed before the body ends.
  int lDeleted = 0;
  auto* pChild = new cRecordingPane(mpEditor, u"Hosted", &lDeleted);
  // The host is set before the child is added, since AddChildWindow with stage 1 runs the first
  // two stages at once and the layout should already be in its place.
  pChild->SetHostWidget(pHost);
  pParent->AddChildWindow(pChild, 1);
  iWidget* pRoot = pChild->GetBGWidget();
  ASSERT_NE(pRoot, nullptr);
  EXPECT_EQ(pRoot->GetParent(), pHost);
  EXPECT_EQ(pRoot->GetSize(), cVector2f(150, 120));
  // Positions add up through the parents: the child's root sits at the host's origin, so its
  // global place is (100 + 20, 50 + 30) = (120, 80).
  EXPECT_EQ(pRoot->GetGlobalPosition().x, 100 + 20);
  EXPECT_EQ(pRoot->GetGlobalPosition().y, 50 + 30);
  HandlerPass();
  EXPECT_EQ(pChild->mvStages, (std::vector<int>{0, 1, 2}));

  mpHandler->DestroyWindow(pChild);
  HandlerPass();
  EXPECT_EQ(lDeleted, 1);
  EXPECT_TRUE(pParent->GetChildWindows().empty()) << "the child leaves its parent's list";
  ASSERT_TRUE(mpSet->IsValidWidget(pHost));
  // The child's root may be gone by now, so its pointer is only compared and never followed.
  for (iWidget* pWidget : pHost->GetChildren()) EXPECT_NE(pWidget, pRoot);
}

// DestroyWindow takes a window out of the pending list at once, but the deletion itself still
// waits for the pass.
TEST_F(EdWindowTest, AWindowDestroyedWhilePendingIsNeverSetUp) {
  int lDeleted = 0;
  auto* pPane = new cRecordingPane(mpEditor, u"Pane", &lDeleted);
  mpHandler->AddWindow(pPane, -1, true);
  mpHandler->DestroyWindow(pPane);
  EXPECT_TRUE(mpHandler->GetPendingWindows().empty());
  // The callback runs from the first setup stage, so the test fails at that point if the pass sets
  // the window up before deleting it.
  pPane->mOnStage = [] { ADD_FAILURE() << "a destroyed window was set up"; };
  HandlerPass();
  EXPECT_EQ(lDeleted, 1);
  EXPECT_TRUE(mpHandler->GetLiveWindows().empty());
}

TEST_F(EdWindowTest, RefreshesWaitWhileHiddenAndSkipWindowsBeingDestroyed) {
  int lDeleted = 0;
  auto* pPane = new cRecordingPane(mpEditor, u"Pane", &lDeleted);
  mpHandler->AddWindow(pPane, -1, false);
  HandlerPass();
  pPane->RequestRefresh();
  // Two passes run so that the request is seen to survive more than one of them: a hidden window's
  // refresh is kept and not dropped.
  HandlerPass();
  HandlerPass();
  EXPECT_EQ(pPane->mlUpdates, 0) << "hidden windows keep waiting";
  pPane->SetActive(true);
  HandlerPass();
  EXPECT_EQ(pPane->mlUpdates, 1);
  HandlerPass();
  EXPECT_EQ(pPane->mlUpdates, 1) << "one update per request";

  mpHandler->DestroyWindow(pPane);
  // This asks for a refresh of a window that the coming pass will delete. The pass must not update
  // it through a stale pointer, and the request must not cancel the destruction.
  mpHandler->QueueRefresh(pPane);
  EXPECT_TRUE(mpHandler->IsQueuedForDestruction(pPane));
  HandlerPass();
  EXPECT_EQ(lDeleted, 1);
}

TEST_F(EdWindowTest, ChildWindowsCatchUpOnTheirParentsNextUpdate) {
  auto* pParent = new cRecordingPane(mpEditor, u"Parent");
  mpHandler->AddWindow(pParent, -1, true);
  HandlerPass();
  int lDeleted = 0;
  auto* pChild = new cRecordingPane(mpEditor, u"Child", &lDeleted);
  // The stage number says how far the child is brought at once: 1 runs stages 0 and 1, and stage 2
  // follows when the parent is next updated.
  pParent->AddChildWindow(pChild, 1);
  EXPECT_EQ(pChild->mvStages, (std::vector<int>{0, 1}));
  EXPECT_EQ(pChild->GetBGWidget()->GetParent(), pParent->GetBGWidget());
  HandlerPass();
  EXPECT_EQ(pChild->mvStages, (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(pParent->GetChildWindows().size(), 1u);

  // A child added with an unknown stage passes all three on the next update.
  auto* pLate = new cRecordingPane(mpEditor, u"Late", &lDeleted);
  pParent->AddChildWindow(pLate, 37);
  EXPECT_TRUE(pLate->mvStages.empty());
  HandlerPass();
  EXPECT_EQ(pLate->mvStages, (std::vector<int>{0, 1, 2}));

  // Deleting the parent hands its children to the handler, which deletes them in the same pass.
  mpHandler->DestroyWindow(pParent);
  HandlerPass();
  // The parent has no counter, so the 2 stands for the two children, Child and Late.
  EXPECT_EQ(lDeleted, 2);
  EXPECT_TRUE(mpHandler->GetLiveWindows().empty());
}

// A menu whose item updates are counted.
class cCountingMenu : public iEdMenu {
 public:
  // Passing the window to the base constructor also attaches the menu to it, so no SetMenu call is
  // needed.
  explicit cCountingMenu(iEdWindow* apWindow) : iEdMenu(apWindow, u"Counting") {}
  void UpdateItems() override { ++mlItemUpdates; }
  int mlItemUpdates = 0;
};

TEST_F(EdWindowTest, EachRefreshOfAWindowUpdatesItsMenusItems) {
  auto* pPane = new cRecordingPane(mpEditor, u"Pane");
  auto* pMenu = new cCountingMenu(pPane);
  ASSERT_EQ(pPane->GetMenu(), pMenu);
  mpHandler->AddWindow(pPane, -1, true);
  HandlerPass();
  // The count after showing is taken as a baseline, so the later checks depend only on the
  // refreshes that the test itself asks for.
  const int lShown = pMenu->mlItemUpdates;
  EXPECT_EQ(lShown, pPane->mlUpdates) << "showing the window refreshes it and its menu";
  pPane->RequestRefresh();
  HandlerPass();
  EXPECT_EQ(pMenu->mlItemUpdates, lShown + 1);
  HandlerPass();
  EXPECT_EQ(pMenu->mlItemUpdates, lShown + 1) << "no refresh asked, no item update";
  pMenu->RequestRefresh();
  HandlerPass();
  EXPECT_EQ(pMenu->mlItemUpdates, lShown + 2) << "the menu's own request refreshes its window";
}

// A menu that counts the stage messages it hears.
class cStageCountingMenu : public iEdMenu {
 public:
  // The menu starts without a window, so that the test can watch SetMenu supply it.
  cStageCountingMenu() : iEdMenu(nullptr, u"Stages") {}
  // The counter shows repeated messages, because a menu runs its stage handler each time it hears
  // one, while a window runs its own only once.
  void OnPreCreateLayoutInit() override { ++mlStage0; }
  void OnPostCreateLayoutInit() override { ++mlStage2; }
  int mlStage0 = 0;
  int mlStage2 = 0;
};

TEST_F(EdWindowTest, AnAttachedMenuLearnsItsWindowAndHearsEveryMessage) {
  auto* pPane = new cRecordingPane(mpEditor, u"Pane");
  auto* pMenu = new cStageCountingMenu();
  ASSERT_EQ(pMenu->GetWindow(), nullptr);
  pPane->SetMenu(pMenu);
  EXPECT_EQ(pMenu->GetWindow(), pPane) << "the window tells the menu it owns it";
  cRecordingPane other(mpEditor, u"Other");
  // The window is fixed by the first SetMenu. A later SetWindow is ignored and changes neither the
  // menu nor the other pane.
  pMenu->SetWindow(&other);
  EXPECT_EQ(pMenu->GetWindow(), pPane) << "a menu keeps its first window";
  EXPECT_EQ(pPane->GetMenu(), pMenu);
  EXPECT_EQ(other.GetMenu(), nullptr);

  mpHandler->AddWindow(pPane, -1, true);
  HandlerPass();
  EXPECT_EQ(pMenu->mlStage0, 1);
  EXPECT_EQ(pMenu->mlStage2, 1);
  // The window's own stage handlers run once; the repeated messages still reach the menu.
  pPane->DispatchMessage(eEdModuleMsg_PreCreateLayoutInit, nullptr);
  pPane->DispatchMessage(eEdModuleMsg_PostCreateLayoutInit, nullptr);
  EXPECT_EQ(pPane->mvStages, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(pMenu->mlStage0, 2);
  EXPECT_EQ(pMenu->mlStage2, 2);
}

// A window switches its shortcuts on and off together with itself, and a shortcut added later
// takes on the window's state at that moment. Both orders are tried: F5 is added while the pane is
// hidden, F6 while it is shown.
TEST_F(EdWindowTest, ShortcutsAreLiveOnlyWhileTheirWindowIsShown) {
  auto* pPane = new cRecordingPane(mpEditor, u"Pane");
  mpHandler->AddWindow(pPane, -1, false);
  HandlerPass();
  ASSERT_FALSE(pPane->IsActive());
  pPane->AddShortcut(nullptr);
  EXPECT_EQ(pPane->GetShortcutNum(), 0u) << "a null shortcut is ignored";
  cGuiGlobalShortcut* pHidden =
      mpSet->AddGlobalShortcut(0, eKey_F5, pPane->GetBGWidget(), eGuiMessage_ButtonPressed, cGuiMessageData(), false, false);
  ASSERT_NE(pHidden, nullptr);
  pPane->AddShortcut(pHidden);
  EXPECT_FALSE(pHidden->IsEnabled()) << "added to a hidden window";
  pPane->SetActive(true);
  EXPECT_TRUE(pHidden->IsEnabled());
  cGuiGlobalShortcut* pShown =
      mpSet->AddGlobalShortcut(0, eKey_F6, pPane->GetBGWidget(), eGuiMessage_ButtonPressed, cGuiMessageData(), false, false);
  pPane->AddShortcut(pShown);
  EXPECT_TRUE(pShown->IsEnabled()) << "added to a shown window";
  pPane->SetActive(false);
  EXPECT_FALSE(pHidden->IsEnabled());
  EXPECT_FALSE(pShown->IsEnabled());
}

// An edit mode the test can disable.
class cSwitchableMode : public iEdEditMode {
 public:
  cSwitchableMode(iEditor* apEditor, const tWString& asName) : iEdEditMode(apEditor, asName) {}
  // The sidebar picks up a change of this answer at its next refresh, so the test must request one
  // after flipping the flag.
  bool IsDisabled() const override { return mbDisabled; }
  bool mbDisabled = false;
};

TEST_F(EdWindowTest, SidebarButtonsFollowTheActiveModeAndADisabledOneIsDead) {
  auto* pFirst = new cSwitchableMode(mpEditor, u"First");
  auto* pSecond = new cSwitchableMode(mpEditor, u"Second");
  auto* pThird = new cSwitchableMode(mpEditor, u"Third");
  // The order of adding fixes both the button index and the number key: the first mode gets button
  // 0 and key 1, the third gets button 2 and key 3.
  for (iEdEditMode* pMode : {static_cast<iEdEditMode*>(pFirst), static_cast<iEdEditMode*>(pSecond),
                             static_cast<iEdEditMode*>(pThird)}) {
    mpEditor->GetEditModeHandler()->AddEditMode(pMode);
  }
  auto* pSidebar = new cEdWindowEditModeSidebar(mpEditor);
  mpHandler->AddWindow(pSidebar, -1, true);
  HandlerPass();
  ASSERT_EQ(pSidebar->GetButtons().size(), 3u);
  // Each button takes 34 units of height, 32 for itself and 2 up to the next, below a top margin
  // of 5. Three modes give 5 + 3 * 34 = 107.
  EXPECT_EQ(pSidebar->GetBGWidget()->GetSize(), cVector2f(38, 5 + 3 * 34));
  // The button of mode i is 32 x 32 at (3, 5 + 34 i) in the pane.
  const cVector3f vPane = pSidebar->GetBGWidget()->GetGlobalPosition();
  // Adding 16, half a button, reaches the centre. For button 1 that is 19 to the right of the
  // pane's corner and 5 + 34 + 16 = 55 below it.
  auto ButtonCentre = [&](int i) { return cVector2f(vPane.x + 3 + 16, vPane.y + 5 + 34.0f * i + 16); };
  auto* pHandlerModes = mpEditor->GetEditModeHandler();

  Click(ButtonCentre(1).x, ButtonCentre(1).y);
  EXPECT_EQ(pHandlerModes->GetActiveEditMode(), pSecond);
  EXPECT_TRUE(pSidebar->GetButtons()[1]->IsPressed());
  EXPECT_FALSE(pSidebar->GetButtons()[0]->IsPressed());
  // A second press of the active mode's toggle leaves it active and pressed.
  Click(ButtonCentre(1).x, ButtonCentre(1).y);
  Frame({});
  EXPECT_EQ(pHandlerModes->GetActiveEditMode(), pSecond);
  EXPECT_TRUE(pSidebar->GetButtons()[1]->IsPressed());

  // A disabled mode's button is disabled at the next refresh; neither a click nor its key works.
  pThird->mbDisabled = true;
  pSidebar->RequestRefresh();
  Frame({});
  EXPECT_FALSE(pSidebar->GetButtons()[2]->IsEnabled());
  EXPECT_TRUE(pSidebar->GetButtons()[0]->IsEnabled());
  Click(ButtonCentre(2).x, ButtonCentre(2).y);
  // The click and the key are both tried before the checks, so neither way may reach the disabled
  // mode.
  PressKey(SDLK_3);
  Frame({});
  EXPECT_EQ(pHandlerModes->GetActiveEditMode(), pSecond);
  EXPECT_FALSE(pSidebar->GetButtons()[2]->IsPressed());

  // Enabled again, its key (the third, "3") makes it active.
  pThird->mbDisabled = false;
  pSidebar->RequestRefresh();
  Frame({});
  ASSERT_TRUE(pSidebar->GetButtons()[2]->IsEnabled());
  PressKey(SDLK_3);
  Frame({});
  EXPECT_EQ(pHandlerModes->GetActiveEditMode(), pThird);
  EXPECT_TRUE(pSidebar->GetButtons()[2]->IsPressed());
  EXPECT_FALSE(pSidebar->GetButtons()[1]->IsPressed());
  // The first key's number is the first mode's.
  PressKey(SDLK_1);
  Frame({});
  EXPECT_EQ(pHandlerModes->GetActiveEditMode(), pFirst);
}

TEST_F(EdWindowTest, TheHandlerForwardsOtherMessagesToLiveWindows) {
  auto* pPane = new cRecordingPane(mpEditor, u"Pane");
  mpHandler->AddWindow(pPane, -1, true);
  HandlerPass();
  const int lUpdates = pPane->mlUpdates;
  mpHandler->DispatchMessage(eEdModuleMsg_CreateLayout, nullptr);
  EXPECT_EQ(pPane->mvStages, (std::vector<int>{0, 1, 2})) << "the layout message is not forwarded";
  pPane->RequestRefresh();
  // The reset comes between the request and the pass, so the refresh is already queued when it is
  // thrown away and the update count must stay the same.
  mpHandler->DispatchMessage(eEdModuleMsg_Reset, nullptr);
  HandlerPass();
  EXPECT_EQ(pPane->mlUpdates, lUpdates) << "a reset empties the refresh queue";
}

}  // namespace
}  // namespace vyke

namespace vyke {
namespace {

// The main background reacts to Escape with a question, and the exit is requested only once "Yes"
// is clicked. Until then the engine's exit flag has to stay unset, also after the question has
// been closed.
TEST_F(EdWindowTest, EscapeOnTheMainBackgroundAsksBeforeExiting) {
  // A size of -1 on both axes from the origin covers the whole set, 1024 x 768.
  mpHandler->AddLayoutBlock(0, false, false, cVector3f(0, 0, 0), false, false, cVector2f(-1, -1));
  auto* pBG = new cGenericBG(mpEditor);
  mpHandler->SetMainWindow(pBG);
  HandlerPass();
  ASSERT_TRUE(pBG->IsActive());
  Shot();
  EXPECT_TRUE(PixelIs(mvWindow.x / 2, mvWindow.y / 2,
                      SkinColor(eGuiSkinGfx_FrameBackground, cColor(0.5f, 0.5f, 0.5f, 1))));

  PressKey(SDLK_ESCAPE);
  ASSERT_EQ(mpSet->GetPopUpCount(), 1);
  EXPECT_FALSE(mpEngine->IsExitRequested());
  // Escape closes the question; the next one asks again.
  PressKey(SDLK_ESCAPE);
  Frame({});
  EXPECT_EQ(mpSet->GetPopUpCount(), 0);
  EXPECT_FALSE(mpEngine->IsExitRequested());
  PressKey(SDLK_ESCAPE);
  ASSERT_EQ(mpSet->GetPopUpCount(), 1);

  cWidgetLabel* pText = nullptr;
  cWidgetButton* pYes = nullptr;
  // The open question holds the set's attention, so its label and buttons are looked up among that
  // widget's children.
  ASSERT_NE(mpSet->GetAttentionWidget(), nullptr);
  for (iWidget* pWidget : mpSet->GetAttentionWidget()->GetChildren()) {
    if (auto* pLabel = dynamic_cast<cWidgetLabel*>(pWidget)) pText = pLabel;
    // The cast gives null for widgets that aren't buttons, so the text is read only after that
    // check; it tells "Yes" apart from any other button.
    if (auto* pButton = dynamic_cast<cWidgetButton*>(pWidget); pButton && pButton->GetText() == u"Yes") pYes = pButton;
  }
  ASSERT_NE(pText, nullptr);
  ASSERT_NE(pYes, nullptr);
  EXPECT_EQ(pText->GetText(), u"Do you really want to exit?");
  // "Yes" ends the main loop.
  const cVector3f vYes = pYes->GetGlobalPosition();
  // The click aims at the button's centre, its corner plus half its size, so it doesn't depend on
  // where the question is laid out.
  Click(vYes.x + pYes->GetSize().x * 0.5f, vYes.y + pYes->GetSize().y * 0.5f);
  EXPECT_TRUE(mpEngine->IsExitRequested());
}

}  // namespace
}  // namespace vyke
