// The GUI set: widget creation and destruction, windows, pop-up z, focus and attention with their
// stacks, and the pixel mapping of a draw into a texture region.

#include "engine/gui/GuiSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/gui/GuiGlobalShortcut.h"
#include "engine/gui/GuiPopUp.h"
#include "engine/gui/WidgetWindow.h"
#include "tests/engine/gui/GuiTestWidget.h"
#include "tests/engine/gui/WidgetTestSupport.h"

namespace vyke {
namespace {

using test::cTestWidget;

TEST(GuiSetTest, StartsWithTheDefaultsTheRendererAndTheDispatchReadWithoutAGraphicsModule) {
  cGuiSet set("Set", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(set.GetName(), "Set");
  EXPECT_FLOAT_EQ(set.GetVirtualSize().x, 0);
  EXPECT_FALSE(set.Is3D());
  EXPECT_EQ(set.GetDrawPriority(), 0);
  EXPECT_FLOAT_EQ(set.GetRenderClearColor().a, 1);
  EXPECT_FLOAT_EQ(set.GetRenderClearColor().r, 0);
  EXPECT_FALSE(set.GetRenderToTexture());
  EXPECT_FLOAT_EQ(set.GetMouseZ(), 1000);
  EXPECT_EQ(set.GetRootWidget()->GetType(), eWidgetType_Root);
  EXPECT_TRUE(set.GetWidgetList().empty());
  EXPECT_TRUE(set.IsValidWidget(nullptr));
  EXPECT_FALSE(set.IsValidWidget(set.GetRootWidget()));
  // Without a skin there are no tool-tip widgets.
  EXPECT_EQ(set.GetToolTipFrame(), nullptr);
}

// Ratio = pixel size / virtual size, capped by the scale; offset = pixel pos / ratio + virtual
// offset x scale.
TEST(GuiSetTest, TexturePixelMappingCapsTheRatioByTheScale) {
  struct tCase {
    cVector2f mvVirtual, mvOffset, mvPos, mvSize;
    float mfScale;
    cVector2f mvRatio, mvPixelOffset;
  };
  const tCase cases[] = {
      // A 1024 x 512 GUI into a 129 x 65 region of a cache cell at (136, 8): 129/1024, 65/512.
      {{1024, 512}, {0, 0}, {136, 8}, {129, 65}, 1, {129.0f / 1024, 65.0f / 512}, {136 / (129.0f / 1024), 8 / (65.0f / 512)}},
      // A small GUI drawn large is held to the scale 2.
      {{100, 50}, {0, 0}, {0, 0}, {400, 400}, 2, {2, 2}, {0, 0}},
      // The virtual offset moves with the scale.
      {{100, 100}, {10, -4}, {50, 20}, {100, 100}, 1, {1, 1}, {60, 16}},
      // A zero virtual size maps without dividing by zero.
      {{0, 0}, {0, 0}, {8, 8}, {128, 128}, 1, {1, 1}, {8, 8}},
  };
  for (const tCase& c : cases) {
    std::unique_ptr<cGuiSet> pSet(test::NewTestSet());
    pSet->SetVirtualSize(c.mvVirtual, -1000, 1000, c.mvOffset);
    pSet->SetTexturePixelMapping(c.mvPos, c.mvSize, c.mfScale);
    EXPECT_NEAR(pSet->GetPixelRatio().x, c.mvRatio.x, 1e-5f);
    EXPECT_NEAR(pSet->GetPixelRatio().y, c.mvRatio.y, 1e-5f);
    EXPECT_NEAR(pSet->GetPixelOffset().x, c.mvPixelOffset.x, 1e-3f);
    EXPECT_NEAR(pSet->GetPixelOffset().y, c.mvPixelOffset.y, 1e-3f);
  }
}

// One table for the set's bookkeeping: each case builds its widgets, acts, and checks.
TEST(GuiSetTest, WindowsPopUpsAndDestructionKeepTheirBookkeeping) {
  struct tCase {
    const char* msName;
    std::function<void(cGuiSet&)> mCheck;
  };
  const tCase cases[] = {
      {"window on top restacks 20, 30, 40 in list order",
       [](cGuiSet& set) {
         cTestWidget* pA = cTestWidget::Create(&set, cVector3f(10, 10, 0), cVector2f(50, 50));
         cTestWidget* pB = cTestWidget::Create(&set, cVector3f(20, 30, 0), cVector2f(50, 50));
         cTestWidget* pC = cTestWidget::Create(&set, cVector3f(30, 50, 0), cVector2f(50, 50));
         for (iWidget* pWindow : {pA, pB, pC}) set.AddWindow(pWindow);
         set.SetWindowOnTop(pB);
         EXPECT_FLOAT_EQ(pA->GetGlobalPosition().z, 20);
         EXPECT_FLOAT_EQ(pB->GetGlobalPosition().z, 40);
         EXPECT_FLOAT_EQ(pC->GetGlobalPosition().z, 30);
         EXPECT_FLOAT_EQ(pB->GetGlobalPosition().x, 20);
         EXPECT_FLOAT_EQ(pB->GetGlobalPosition().y, 30);
         // A widget that is no window is left alone.
         cTestWidget* pOther = cTestWidget::Create(&set, cVector3f(0, 0, 3), cVector2f(5, 5));
         set.SetWindowOnTop(pOther);
         EXPECT_FLOAT_EQ(pOther->GetGlobalPosition().z, 3);
         EXPECT_EQ(set.GetWindows().size(), 3u);
       }},
      {"pop-ups get z 20, 25, ... 495, then 20 again",
       [](cGuiSet& set) {
         for (int i = 0; i < 96; ++i) ASSERT_FLOAT_EQ(set.GetNextPopUpZ(), 20.0f + 5.0f * static_cast<float>(i));
         EXPECT_FLOAT_EQ(set.GetNextPopUpZ(), 20);
         EXPECT_FLOAT_EQ(set.GetNextPopUpZ(), 25);
       }},
      {"destroying without children leaves them parentless where they were",
       [](cGuiSet& set) {
         cTestWidget* pParent = cTestWidget::Create(&set, cVector3f(100, 50, 5), cVector2f(50, 50));
         cTestWidget* pChild = cTestWidget::Create(&set, cVector3f(10, 20, 1), cVector2f(5, 5), pParent);
         set.DestroyWidget(pParent, false);
         ASSERT_TRUE(set.IsValidWidget(pChild));
         EXPECT_EQ(pChild->GetParent(), nullptr);
         EXPECT_FLOAT_EQ(pChild->GetGlobalPosition().x, 110);
         EXPECT_FLOAT_EQ(pChild->GetGlobalPosition().y, 70);
         EXPECT_FLOAT_EQ(pChild->GetGlobalPosition().z, 6);
         EXPECT_EQ(set.GetWidgetList().size(), 1u);
       }},
      {"destroying with children removes the subtree",
       [](cGuiSet& set) {
         cTestWidget* pKeep = cTestWidget::Create(&set, cVector3f(0, 0, 0), cVector2f(5, 5));
         cTestWidget* pParent = cTestWidget::Create(&set, cVector3f(100, 50, 5), cVector2f(50, 50));
         cTestWidget* pChild = cTestWidget::Create(&set, cVector3f(10, 20, 1), cVector2f(5, 5), pParent);
         cTestWidget::Create(&set, cVector3f(1, 1, 1), cVector2f(5, 5), pChild);
         set.DestroyWidget(pParent, true);
         ASSERT_EQ(set.GetWidgetList().size(), 1u);
         EXPECT_EQ(set.GetWidgetList().front(), pKeep);
         EXPECT_FALSE(set.IsDestroyingAll());
         EXPECT_EQ(set.GetRootWidget()->GetChildren().size(), 1u);
       }},
      {"the first widget of a name in the list is found",
       [](cGuiSet& set) {
         cTestWidget* pLow = cTestWidget::Create(&set, cVector3f(0, 0, 1), cVector2f(5, 5));
         cTestWidget* pHigh = cTestWidget::Create(&set, cVector3f(0, 0, 9), cVector2f(5, 5));
         pLow->SetName("twin");
         pHigh->SetName("twin");
         EXPECT_EQ(set.GetWidgetFromName("twin"), pHigh);
         EXPECT_EQ(set.GetWidgetFromName("none"), nullptr);
       }},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.msName);
    std::unique_ptr<cGuiSet> pSet(test::NewTestSet());
    c.mCheck(*pSet);
  }
}

TEST(GuiSetTest, FocusMovesWithGotAndLostMessagesAndPopsOnlyLivingWidgets) {
  std::unique_ptr<cGuiSet> pSet(test::NewTestSet());
  cTestWidget* pA = cTestWidget::Create(pSet.get(), cVector3f(0, 0, 0), cVector2f(5, 5));
  cTestWidget* pB = cTestWidget::Create(pSet.get(), cVector3f(0, 0, 0), cVector2f(5, 5));
  pSet->SetFocusedWidget(pA);
  pSet->SetFocusedWidget(pB);
  EXPECT_EQ(pSet->GetFocusedWidget(), pB);
  EXPECT_EQ(pA->mvHandled, (std::vector<eGuiMessage>{eGuiMessage_GotFocus, eGuiMessage_LostFocus}));

  pSet->PushFocusedWidget();
  pSet->SetFocusedWidget(pA);
  pSet->PopFocusedWidget();
  EXPECT_EQ(pSet->GetFocusedWidget(), pB);

  pSet->PushFocusedWidget();
  pSet->SetFocusedWidget(pA);
  pSet->DestroyWidget(pB);
  pSet->PopFocusedWidget();
  EXPECT_EQ(pSet->GetFocusedWidget(), nullptr);
}

TEST(GuiSetTest, AttentionKeepsAFocusInsideItAndMovesAFocusOutsideToIt) {
  std::unique_ptr<cGuiSet> pSet(test::NewTestSet());
  cTestWidget* pWindow = cTestWidget::Create(pSet.get(), cVector3f(0, 0, 0), cVector2f(50, 50));
  cTestWidget* pInside = cTestWidget::Create(pSet.get(), cVector3f(0, 0, 0), cVector2f(5, 5), pWindow);
  cTestWidget* pOutside = cTestWidget::Create(pSet.get(), cVector3f(0, 0, 0), cVector2f(5, 5));

  pSet->SetFocusedWidget(pInside);
  pSet->SetAttentionWidget(pWindow, false);
  EXPECT_EQ(pSet->GetFocusedWidget(), pInside);

  pSet->SetAttentionWidget(nullptr, false);
  pSet->SetFocusedWidget(pOutside);
  pSet->SetAttentionWidget(nullptr, false);
  EXPECT_EQ(pSet->GetFocusedWidget(), pOutside);

  pSet->SetAttentionWidget(pWindow, false);
  EXPECT_EQ(pSet->GetFocusedWidget(), pWindow);
  EXPECT_EQ(pOutside->mvHandled.back(), eGuiMessage_LostFocus);
}

// Nothing the set keeps may name a destroyed widget: the tab order, the focus, the attention,
// their stacks, the default navigation widget and the widget under the mouse.
TEST(GuiSetTest, DestroyedWidgetsLeaveNoReferenceBehind) {
  for (bool bAll : {false, true}) {
    SCOPED_TRACE(bAll ? "DestroyAllWidgets" : "DestroyWidget");
    std::unique_ptr<cGuiSet> pSet(test::NewTestSet());
    cTestWidget* pW = cTestWidget::Create(pSet.get(), cVector3f(0, 0, 0), cVector2f(50, 50));
    cTestWidget* pOther = cTestWidget::Create(pSet.get(), cVector3f(100, 0, 0), cVector2f(50, 50));
    pOther->SetFocusNavigation(eUIArrow_Left, pW);
    pSet->AddToTabOrder(pW);
    pSet->AddWindow(pW);
    pSet->SetAttentionWidget(pW, true);
    pSet->PushAttentionWidget();
    pSet->PushFocusedWidget();
    pSet->SetDefaultFocusNavWidget(pW);
    pSet->PushDefaultFocusNavWidget();
    pSet->SendMessage(eGuiMessage_MouseMove, cGuiMessageData(cVector2f(10, 10), cVector2f(1, 1)));
    ASSERT_EQ(pSet->GetWidgetUnderMouse(), pW);

    if (bAll) {
      pSet->DestroyAllWidgets();
    } else {
      pSet->DestroyWidget(pW);
      EXPECT_EQ(pOther->GetFocusNavigation(eUIArrow_Left), nullptr);
    }
    EXPECT_TRUE(pSet->GetTabOrder().empty());
    EXPECT_TRUE(pSet->GetWindows().empty());
    EXPECT_EQ(pSet->GetFocusedWidget(), nullptr);
    EXPECT_EQ(pSet->GetAttentionWidget(), nullptr);
    EXPECT_EQ(pSet->GetDefaultFocusNavWidget(), nullptr);
    EXPECT_EQ(pSet->GetWidgetUnderMouse(), nullptr);
    pSet->PopAttentionWidget(true);
    pSet->PopFocusedWidget();
    pSet->PopDefaultFocusNavWidget();
    EXPECT_EQ(pSet->GetAttentionWidget(), nullptr);
    EXPECT_EQ(pSet->GetFocusedWidget(), nullptr);
    EXPECT_EQ(pSet->GetDefaultFocusNavWidget(), nullptr);
    // Tab and mouse input after the destruction touch no freed widget (the sanitizers watch this).
    pSet->SendMessage(eGuiMessage_KeyPress, cGuiMessageData(cKeyPress(eKey_Tab, 0, 0)));
    pSet->SendMessage(eGuiMessage_MouseMove, cGuiMessageData(cVector2f(20, 20), cVector2f(1, 1)));
  }
}

// A mouse that does not move is looked at again only after a widget was shown, hidden, enabled,
// disabled, resized or got a tool tip; a widget that only moved under it is noticed at the next move.
TEST(GuiSetTest, AStillMouseNoticesAWidgetUnderItOnlyAfterAWidgetChanged) {
  struct tCase {
    const char* msName;
    std::function<void(iWidget*)> mChange;
  };
  const tCase cases[] = {
      {"disabled", [](iWidget* apW) { apW->SetEnabled(false); }},
      {"hidden and shown", [](iWidget* apW) { apW->SetVisible(false); apW->SetVisible(true); }},
      {"resized", [](iWidget* apW) { apW->SetSize(cVector2f(30, 30)); }},
      {"given a tool tip", [](iWidget* apW) { apW->SetToolTip(u"tip"); }},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.msName);
    std::unique_ptr<cGuiSet> pSet(test::NewTestSet());
    cTestWidget* pWidget = cTestWidget::Create(pSet.get(), cVector3f(100, 100, 0), cVector2f(20, 20));
    pSet->SendMessage(eGuiMessage_MouseMove, cGuiMessageData(cVector2f(10, 10), cVector2f(1, 1)));
    ASSERT_FALSE(pWidget->GetMouseIsOver());
    pWidget->SetPosition(cVector3f(0, 0, 0));
    const cGuiMessageData still(cVector2f(10, 10), cVector2f(0, 0));
    EXPECT_FALSE(pSet->SendMessage(eGuiMessage_MouseMove, still));
    EXPECT_FALSE(pWidget->GetMouseIsOver());
    EXPECT_EQ(pSet->GetWidgetUnderMouse(), nullptr);
    c.mChange(pWidget);
    pSet->SendMessage(eGuiMessage_MouseMove, still);
    EXPECT_TRUE(pWidget->GetMouseIsOver());
    EXPECT_EQ(pSet->GetWidgetUnderMouse(), pWidget);
    // The look clears the mark: the next still move is ignored again.
    pWidget->SetPosition(cVector3f(100, 100, 0));
    pSet->SendMessage(eGuiMessage_MouseMove, still);
    EXPECT_TRUE(pWidget->GetMouseIsOver());
    // A real move is always looked at.
    pSet->SendMessage(eGuiMessage_MouseMove, cGuiMessageData(cVector2f(10, 10), cVector2f(1, 0)));
    EXPECT_FALSE(pWidget->GetMouseIsOver());
  }
}

TEST(GuiSetTest, AShortcutDestroyedThroughTheSetIsTakenOffItsWidget) {
  std::unique_ptr<cGuiSet> pSet(test::NewTestSet());
  cTestWidget* pWidget = cTestWidget::Create(pSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10));
  test::cCallbackCounter pressed;
  pressed.mbResult = true;
  pWidget->AddCallback(eGuiMessage_ButtonPressed, &pressed, &test::cCallbackCounter::Call);
  cGuiGlobalShortcut* pGone = pWidget->AddShortcut(eKeyModifier_Ctrl, eKey_S);
  cGuiGlobalShortcut* pKept = pWidget->AddShortcut(eKeyModifier_Ctrl, eKey_D);
  const cGuiMessageData ctrlS(cKeyPress(eKey_S, 0, eKeyModifier_Ctrl));
  const cGuiMessageData ctrlD(cKeyPress(eKey_D, 0, eKeyModifier_Ctrl));
  EXPECT_TRUE(pSet->SendMessage(eGuiMessage_KeyPress, ctrlS));
  EXPECT_EQ(pressed.mlCalls, 1);

  pSet->DestroyGlobalShortcut(pGone);
  EXPECT_EQ(pWidget->GetShortcuts(), (std::vector<cGuiGlobalShortcut*>{pKept}));
  EXPECT_FALSE(pSet->SendMessage(eGuiMessage_KeyPress, ctrlS));
  EXPECT_EQ(pressed.mlCalls, 1);
  // Null and unknown shortcuts are ignored.
  pSet->DestroyGlobalShortcut(nullptr);
  pSet->DestroyGlobalShortcut(pGone);
  EXPECT_TRUE(pSet->SendMessage(eGuiMessage_KeyPress, ctrlD));
  EXPECT_EQ(pressed.mlCalls, 2);

  // A shortcut made for another widget afterwards outlives the first widget.
  cTestWidget* pOther = cTestWidget::Create(pSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10));
  test::cCallbackCounter otherPressed;
  otherPressed.mbResult = true;
  pOther->AddCallback(eGuiMessage_ButtonPressed, &otherPressed, &test::cCallbackCounter::Call);
  pOther->AddShortcut(eKeyModifier_Ctrl, eKey_S);
  pSet->DestroyWidget(pWidget);
  EXPECT_FALSE(pSet->SendMessage(eGuiMessage_KeyPress, ctrlD));
  EXPECT_TRUE(pSet->SendMessage(eGuiMessage_KeyPress, ctrlS));
  EXPECT_EQ(otherPressed.mlCalls, 1);
  EXPECT_EQ(pOther->GetShortcuts().size(), 1u);
}

// Who gets the messages other than the press: the focused widget first or not at all, the widgets
// under the mouse topmost first, and the listeners that need not be under it.
TEST(GuiSetTest, ReleasesDoubleClicksKeysAndPadInputReachTheWidgetsTheirRulesName) {
  using test::cMessageCounter;
  struct tWidgets {
    cTestWidget* mpFocused;  // away from the mouse
    cTestWidget* mpHigh;     // under the mouse, on top
    cTestWidget* mpLow;      // under the mouse, below
    cTestWidget* mpAway;     // neither focused nor under the mouse
  };
  struct tCase {
    const char* msName;
    std::function<void(cGuiSet&, tWidgets&)> mCheck;
  };
  const tCase cases[] = {
      {"a release goes to the focused widget first, then topmost first under the mouse",
       [](cGuiSet& set, tWidgets& w) {
         cMessageCounter focused, high, low;
         focused.mbResult = false;
         high.mbResult = false;
         focused.Watch(w.mpFocused, eGuiMessage_MouseUp);
         high.Watch(w.mpHigh, eGuiMessage_MouseUp);
         low.Watch(w.mpLow, eGuiMessage_MouseUp);
         EXPECT_TRUE(set.SendMessage(eGuiMessage_MouseUp, cGuiMessageData(1)));
         EXPECT_EQ(focused.mlCount, 1);
         EXPECT_EQ(high.mlCount, 1);
         EXPECT_EQ(low.mlCount, 1);
         // The release carries the set's mouse position.
         EXPECT_FLOAT_EQ(focused.mLastData.mvPos.x, 20);
         focused.mbResult = true;
         EXPECT_TRUE(set.SendMessage(eGuiMessage_MouseUp, cGuiMessageData(1)));
         EXPECT_EQ(high.mlCount, 1);
       }},
      {"a double click goes only to widgets under the mouse",
       [](cGuiSet& set, tWidgets& w) {
         cMessageCounter focused, high, low;
         focused.Watch(w.mpFocused, eGuiMessage_MouseDoubleClick);
         high.Watch(w.mpHigh, eGuiMessage_MouseDoubleClick);
         low.Watch(w.mpLow, eGuiMessage_MouseDoubleClick);
         EXPECT_TRUE(set.SendMessage(eGuiMessage_MouseDoubleClick, cGuiMessageData(1)));
         EXPECT_EQ(focused.mlCount, 0);
         EXPECT_EQ(high.mlCount, 1);
         EXPECT_EQ(low.mlCount, 0);
       }},
      {"a key reaches a global key-press listener away from the mouse",
       [](cGuiSet& set, tWidgets& w) {
         set.SetFocusedWidget(nullptr);
         cMessageCounter away;
         away.Watch(w.mpAway, eGuiMessage_KeyPress);
         EXPECT_FALSE(test::KeyPress(&set, eKey_A));
         EXPECT_EQ(away.mlCount, 0);
         w.mpAway->SetGlobalKeyPressListener(true);
         EXPECT_TRUE(test::KeyPress(&set, eKey_A));
         EXPECT_EQ(away.mlCount, 1);
       }},
      {"an arrow key released and not used becomes an arrow release for the focused widget",
       [](cGuiSet& set, tWidgets& w) {
         cMessageCounter arrow, high;
         arrow.Watch(w.mpFocused, eGuiMessage_UIArrowRelease);
         high.Watch(w.mpHigh, eGuiMessage_KeyRelease);
         EXPECT_TRUE(set.SendMessage(eGuiMessage_KeyRelease, cGuiMessageData(cKeyPress(eKey_Left, 0, 0))));
         EXPECT_EQ(arrow.mlCount, 1);
         EXPECT_EQ(arrow.mLastData.mlVal, eUIArrow_Left);
         EXPECT_EQ(high.mlCount, 0);
         // Another key goes on to the widgets under the mouse.
         EXPECT_TRUE(set.SendMessage(eGuiMessage_KeyRelease, cGuiMessageData(cKeyPress(eKey_A, 0, 0))));
         EXPECT_EQ(arrow.mlCount, 1);
         EXPECT_EQ(high.mlCount, 1);
       }},
      {"a UI button goes to the focused widget, then to visible UI-input listeners",
       [](cGuiSet& set, tWidgets& w) {
         cMessageCounter focused, away, low;
         focused.mbResult = false;
         focused.Watch(w.mpFocused, eGuiMessage_UIButtonPress);
         away.Watch(w.mpAway, eGuiMessage_UIButtonPress);
         low.Watch(w.mpLow, eGuiMessage_UIButtonPress);
         EXPECT_FALSE(set.SendMessage(eGuiMessage_UIButtonPress, cGuiMessageData(0)));
         EXPECT_EQ(focused.mlCount, 1);
         EXPECT_EQ(low.mlCount, 0);  // under the mouse counts for nothing here
         w.mpAway->SetGlobalUIInputListener(true);
         w.mpAway->SetVisible(false);
         EXPECT_FALSE(set.SendMessage(eGuiMessage_UIButtonPress, cGuiMessageData(0)));
         EXPECT_EQ(away.mlCount, 0);
         w.mpAway->SetVisible(true);
         EXPECT_TRUE(set.SendMessage(eGuiMessage_UIButtonPress, cGuiMessageData(0)));
         EXPECT_EQ(away.mlCount, 1);
         EXPECT_EQ(focused.mlCount, 3);
       }},
      {"pad input goes to the focused widget, then under the mouse",
       [](cGuiSet& set, tWidgets& w) {
         cMessageCounter focused, high;
         focused.mbResult = false;
         focused.Watch(w.mpFocused, eGuiMessage_GamepadInput);
         high.Watch(w.mpHigh, eGuiMessage_GamepadInput);
         EXPECT_TRUE(set.SendMessage(eGuiMessage_GamepadInput, cGuiMessageData()));
         EXPECT_EQ(focused.mlCount, 1);
         EXPECT_EQ(high.mlCount, 1);
       }},
      {"with mouse movement off a move reaches nobody",
       [](cGuiSet& set, tWidgets& w) {
         set.SetMouseMovementEnabled(false);
         EXPECT_FALSE(set.SendMessage(eGuiMessage_MouseMove, cGuiMessageData(cVector2f(300, 300), cVector2f(5, 5))));
         EXPECT_TRUE(w.mpHigh->GetMouseIsOver());
         EXPECT_FLOAT_EQ(set.GetMousePos().x, 20);
       }},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.msName);
    std::unique_ptr<cGuiSet> pSet(test::NewTestSet());
    tWidgets w;
    w.mpFocused = cTestWidget::Create(pSet.get(), cVector3f(500, 500, 0), cVector2f(10, 10));
    w.mpLow = cTestWidget::Create(pSet.get(), cVector3f(0, 0, 1), cVector2f(50, 50));
    w.mpHigh = cTestWidget::Create(pSet.get(), cVector3f(10, 10, 2), cVector2f(50, 50));
    w.mpAway = cTestWidget::Create(pSet.get(), cVector3f(300, 500, 0), cVector2f(10, 10));
    pSet->SendMessage(eGuiMessage_MouseMove, cGuiMessageData(cVector2f(20, 20), cVector2f(1, 1)));
    pSet->SetFocusedWidget(w.mpFocused);
    ASSERT_TRUE(w.mpHigh->GetMouseIsOver());
    ASSERT_TRUE(w.mpLow->GetMouseIsOver());
    c.mCheck(*pSet, w);
  }
}

TEST(GuiSetTest, ClampingAndTheRootsClipKeepWidgetsToTheVirtualScreen) {
  std::unique_ptr<cGuiSet> pSet(test::NewTestSet(cVector2f(800, 600)));
  struct tCase {
    cVector3f mvPos;
    cVector2f mvSize;
    cVector3f mvWant;
  };
  // x = max(x, 0), then pulled back left when it passes the right edge; y likewise; z stays.
  const tCase cases[] = {
      {cVector3f(-10, 590, 3), cVector2f(50, 50), cVector3f(0, 550, 3)},
      {cVector3f(780, -5, 1), cVector2f(50, 50), cVector3f(750, 0, 1)},
      {cVector3f(100, 100, 0), cVector2f(50, 50), cVector3f(100, 100, 0)},
      {cVector3f(10, 10, 0), cVector2f(900, 50), cVector3f(-100, 10, 0)},
  };
  for (const tCase& c : cases) {
    cTestWidget* pWidget = cTestWidget::Create(pSet.get(), c.mvPos, c.mvSize);
    pSet->ClampWidgetToSet(pWidget);
    EXPECT_FLOAT_EQ(pWidget->GetGlobalPosition().x, c.mvWant.x);
    EXPECT_FLOAT_EQ(pWidget->GetGlobalPosition().y, c.mvWant.y);
    EXPECT_FLOAT_EQ(pWidget->GetGlobalPosition().z, c.mvWant.z);
    pSet->DestroyWidget(pWidget);
  }
  pSet->ClampWidgetToSet(nullptr);

  // With the root clipping, a point off the virtual screen is inside no widget.
  cTestWidget* pWide = cTestWidget::Create(pSet.get(), cVector3f(700, 0, 0), cVector2f(300, 50));
  EXPECT_TRUE(pWide->PointIsInside(cVector2f(900, 10), false));
  pSet->SetRootWidgetClips(true);
  EXPECT_TRUE(pSet->GetRootWidgetClips());
  EXPECT_FLOAT_EQ(pSet->GetRootWidget()->GetSize().x, 800);
  EXPECT_FLOAT_EQ(pSet->GetRootWidget()->GetSize().y, 600);
  EXPECT_FALSE(pWide->PointIsInside(cVector2f(900, 10), false));
  EXPECT_TRUE(pWide->PointIsInside(cVector2f(790, 10), false));
  pSet->SetRootWidgetClips(false);
  EXPECT_FLOAT_EQ(pSet->GetRootWidget()->GetSize().x, 0);
  EXPECT_TRUE(pWide->PointIsInside(cVector2f(900, 10), false));
}

TEST(GuiSetTest, PressDataThatIsNotOneButtonFlagMarksNoButton) {
  std::unique_ptr<cGuiSet> pSet(test::NewTestSet());
  for (int lVal : {0, 3, 512, 1024, -1, eGuiMouseButton_Left | eGuiMouseButton_Right}) {
    pSet->SendMessage(eGuiMessage_MouseDown, cGuiMessageData(lVal));
    pSet->SendMessage(eGuiMessage_MouseUp, cGuiMessageData(lVal));
  }
  pSet->SendMessage(eGuiMessage_MouseDown, cGuiMessageData(static_cast<int>(eGuiMouseButton_Button9)));
  EXPECT_TRUE(pSet->GetMouseButtonDown(eGuiMouseButton_Button9));
  EXPECT_FALSE(pSet->GetMouseButtonDown(eGuiMouseButton_Left));
  EXPECT_FALSE(pSet->GetMouseButtonDown(eGuiMouseButton_LastEnum));
}

TEST(GuiSetTest, ArrowsFollowTheSingleDirectionLinksAndIgnoreOtherValues) {
  std::unique_ptr<cGuiSet> pSet(test::NewTestSet());
  cTestWidget* pA = cTestWidget::Create(pSet.get(), cVector3f(0, 0, 0), cVector2f(5, 5));
  cTestWidget* pB = cTestWidget::Create(pSet.get(), cVector3f(10, 0, 0), cVector2f(5, 5));
  pA->SetFocusNavigation(eUIArrow_Right, pB);
  pB->SetFocusNavigation(eUIArrow_Left, pA);
  // With nothing focused the first arrow only focuses the default navigation widget.
  pSet->SetDefaultFocusNavWidget(pA);
  EXPECT_TRUE(pSet->SendMessage(eGuiMessage_UIArrowPress, cGuiMessageData(static_cast<int>(eUIArrow_Right))));
  EXPECT_EQ(pSet->GetFocusedWidget(), pA);
  for (int lVal : {0, 3, 6, 9, 12, 16, 1 << 20, -1}) {
    EXPECT_FALSE(pSet->SendMessage(eGuiMessage_UIArrowPress, cGuiMessageData(lVal))) << lVal;
    EXPECT_EQ(pSet->GetFocusedWidget(), pA) << lVal;
  }
  EXPECT_TRUE(pSet->SendMessage(eGuiMessage_UIArrowPress, cGuiMessageData(static_cast<int>(eUIArrow_Right))));
  EXPECT_EQ(pSet->GetFocusedWidget(), pB);
  // The arrow keys make the same arrows when the focused widget does not use them.
  EXPECT_TRUE(pSet->SendMessage(eGuiMessage_KeyPress, cGuiMessageData(cKeyPress(eKey_Left, 0, 0))));
  EXPECT_EQ(pSet->GetFocusedWidget(), pA);
}

// A widget whose update runs a given action, and a log of the widgets updated.
class cActingWidget : public cTestWidget {
 public:
  cActingWidget(cGuiSet* apSet, std::vector<const iWidget*>* apLog) : cTestWidget(apSet), mpLog(apLog) {}
  static cActingWidget* Create(cGuiSet* apSet, std::vector<const iWidget*>* apLog) {
    auto* pWidget = new cActingWidget(apSet, apLog);
    apSet->AddWidget(pWidget, nullptr);
    return pWidget;
  }
  std::function<void()> mAction;

 protected:
  void OnUpdate(float afTimeStep) override {
    cTestWidget::OnUpdate(afTimeStep);
    mpLog->push_back(this);
    if (mAction) std::exchange(mAction, nullptr)();
  }
  std::vector<const iWidget*>* mpLog;
};

// The update walks a copy of the widget list: a widget destroyed by an earlier one's update is
// skipped, every other one is still updated once, and a widget made during the walk waits for
// the next one.
TEST(GuiSetTest, AnUpdateSkipsTheWidgetsDestroyedDuringItAndNoOther) {
  std::unique_ptr<cGuiSet> pSet(test::NewTestSet());
  std::vector<const iWidget*> vLog;
  std::vector<cActingWidget*> vWidgets;
  for (int i = 0; i < 6; ++i) vWidgets.push_back(cActingWidget::Create(pSet.get(), &vLog));
  // The list holds the newest first: the walk meets 5, 4, ... 0.
  cActingWidget* pFirst = vWidgets[5];
  cActingWidget* pVictimA = vWidgets[3];
  cActingWidget* pVictimB = vWidgets[0];
  cActingWidget* pMade = nullptr;
  pFirst->mAction = [&] {
    pSet->DestroyWidget(pVictimA);
    pSet->DestroyWidget(pVictimB);
    pMade = cActingWidget::Create(pSet.get(), &vLog);
  };
  pSet->Update(0.1f);
  const std::vector<const iWidget*> vWant = {vWidgets[5], vWidgets[4], vWidgets[2], vWidgets[1]};
  EXPECT_EQ(vLog, vWant);
  // Next time the new widget is walked too, first, and the living ones once each.
  vLog.clear();
  pSet->Update(0.1f);
  const std::vector<const iWidget*> vNext = {pMade, vWidgets[5], vWidgets[4], vWidgets[2], vWidgets[1]};
  EXPECT_EQ(vLog, vNext);
}

// Navigation links and tab entries go with the widget at either end; links that were pointed
// elsewhere stay.
TEST(GuiSetTest, DestroyedWidgetsTakeTheirLinksAndTabEntryAlongAndLeaveOtherLinks) {
  std::unique_ptr<cGuiSet> pSet(test::NewTestSet());
  auto Make = [&] { return cTestWidget::Create(pSet.get(), cVector3f(0, 0, 0), cVector2f(5, 5)); };
  cTestWidget* pA = Make();
  cTestWidget* pB = Make();
  cTestWidget* pC = Make();
  pA->SetFocusNavigation(eUIArrow_Right, pB);
  pA->SetFocusNavigation(eUIArrow_Left, pB);
  pC->SetFocusNavigation(eUIArrow_Up, pB);
  pC->SetFocusNavigation(eUIArrow_Up, pA);
  pSet->AddToTabOrder(pB);
  pSet->AddToTabOrder(pA);
  pSet->AddToTabOrder(pB);
  ASSERT_EQ(pSet->GetTabOrder().size(), 2u);

  pSet->DestroyWidget(pB);
  EXPECT_EQ(pA->GetFocusNavigation(eUIArrow_Right), nullptr);
  EXPECT_EQ(pA->GetFocusNavigation(eUIArrow_Left), nullptr);
  EXPECT_EQ(pC->GetFocusNavigation(eUIArrow_Up), pA);
  EXPECT_EQ(pSet->GetTabOrder(), tWidgetList{pA});
  // Re-added after its removal, it gets an entry again.
  cTestWidget* pD = Make();
  pSet->AddToTabOrder(pD);
  pSet->AddToTabOrder(pD);
  EXPECT_EQ(pSet->GetTabOrder(), (tWidgetList{pA, pD}));

  // A source destroyed before its target: the target's later destruction reaches only the living.
  pD->SetFocusNavigation(eUIArrow_Down, pA);
  pSet->DestroyWidget(pC);
  pSet->DestroyWidget(pA);
  EXPECT_EQ(pD->GetFocusNavigation(eUIArrow_Down), nullptr);
  EXPECT_EQ(pSet->GetTabOrder(), tWidgetList{pD});
  EXPECT_FALSE(pSet->IsValidWidget(pA));
  EXPECT_TRUE(pSet->IsValidWidget(pD));
  // The arrows find no link to follow and the set stays as it is.
  pSet->SetFocusedWidget(pD);
  pSet->SendMessage(eGuiMessage_UIArrowPress, cGuiMessageData(static_cast<int>(eUIArrow_Down)));
  EXPECT_EQ(pSet->GetFocusedWidget(), pD);
}

// A pop-up that never asked to close is still the set's: it goes, once, with the set's widgets or
// with the set (the leak checker of the sanitizer run watches the second case).
TEST(GuiSetTest, OpenPopUpsAreDestroyedOnceWithTheWidgetsOrWithTheSet) {
  test::cCallbackCounter destroyed;
  auto openPopUp = [&destroyed](cGuiSet& aSet) {
    cWidgetWindow* pWindow = aSet.CreateWidgetWindow(0, cVector3f(0, 0, 0), cVector2f(100, 50));
    auto* pPopUp = new cGuiPopUpCustom(pWindow);
    pPopUp->SetDestroyCallback(&destroyed, &test::cCallbackCounter::Call);
    return pPopUp;
  };

  std::unique_ptr<cGuiSet> pSet(test::NewTestSet());
  cTestWidget* pOwner = cTestWidget::Create(pSet.get(), cVector3f(0, 0, 0), cVector2f(10, 10));
  pSet->SetFocusedWidget(pOwner);
  cGuiPopUpCustom* pPopUp = openPopUp(*pSet);
  EXPECT_EQ(pSet->GetPopUpCount(), 1);
  EXPECT_EQ(pSet->GetAttentionWidget(), pPopUp->GetWindow());
  pSet->DestroyAllWidgets();
  EXPECT_EQ(destroyed.mlCalls, 1);
  EXPECT_EQ(pSet->GetPopUpCount(), 0);
  EXPECT_EQ(pSet->GetAttentionWidget(), nullptr);
  EXPECT_TRUE(pSet->GetWidgetList().empty());

  // One waiting for its deletion and one still open, over each other.
  cGuiPopUpCustom* pFirst = openPopUp(*pSet);
  openPopUp(*pSet);
  EXPECT_EQ(pSet->GetPopUpCount(), 2);
  pFirst->Destroy();
  pFirst->Destroy();
  pSet.reset();
  EXPECT_EQ(destroyed.mlCalls, 3);
}

}  // namespace
}  // namespace vyke
