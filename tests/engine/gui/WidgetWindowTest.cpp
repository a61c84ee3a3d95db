// Windows: closing by button and Escape, dragging by the caption bar, and the modal window that
// keeps the focus and blinks its caption.

#include "engine/gui/WidgetWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetMainMenu.h"
#include "tests/engine/gui/ImageFrameSkin.h"
#include "tests/engine/gui/WidgetScreenshotFixture.h"
#include "tests/engine/gui/WidgetTestSupport.h"

namespace vyke {
namespace {

using test::cMessageCounter;
using test::cTestWidget;

class WidgetWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { mpSet.reset(test::NewTestSet()); }

  cWidgetWindow* MakeWindow(int alFlags) {
    cWidgetWindow* pWindow =
        mpSet->CreateWidgetWindow(alFlags, cVector3f(100, 100, 0), cVector2f(200, 150), u"Caption");
    mCloses.Watch(pWindow, eGuiMessage_WindowClose);
    return pWindow;
  }

  std::unique_ptr<cGuiSet> mpSet;
  cMessageCounter mCloses;
};

TEST_F(WidgetWindowTest, EscapeClosesOnlyWhenAskedAndWithoutModifiers) {
  cWidgetWindow* pWindow = MakeWindow(0);
  EXPECT_EQ(pWindow->GetCloseButton(), nullptr);
  mpSet->SetFocusedWidget(pWindow);
  ASSERT_TRUE(pWindow->GetHasFocus());

  test::KeyPress(mpSet.get(), eKey_Escape);
  EXPECT_EQ(mCloses.mlCount, 0);

  pWindow->SetEscapeKeyClosesWindow(true);
  for (int lModifier : {eKeyModifier_Ctrl, eKeyModifier_Shift, eKeyModifier_Alt}) {
    test::KeyPress(mpSet.get(), eKey_Escape, lModifier);
    EXPECT_EQ(mCloses.mlCount, 0) << lModifier;
  }
  test::KeyPress(mpSet.get(), eKey_Return);
  EXPECT_EQ(mCloses.mlCount, 0);
  test::KeyPress(mpSet.get(), eKey_Escape);
  EXPECT_EQ(mCloses.mlCount, 1);
  // Escape neither hides nor disables.
  EXPECT_TRUE(pWindow->IsVisible());
  EXPECT_TRUE(pWindow->IsEnabled());
}

// Escape goes to every window, yet only the one holding the focus, itself or through a child,
// closes; the key press is taken as the close message's callbacks answer it.
TEST_F(WidgetWindowTest, EscapeClosesOnlyTheFocusedWindowAndAnswersAsItsCallbacks) {
  cWidgetWindow* pA = MakeWindow(0);
  cMessageCounter closesB;
  cWidgetWindow* pB = mpSet->CreateWidgetWindow(0, cVector3f(400, 100, 0), cVector2f(200, 150), u"Other");
  closesB.Watch(pB, eGuiMessage_WindowClose);
  pA->SetEscapeKeyClosesWindow(true);
  pB->SetEscapeKeyClosesWindow(true);
  cTestWidget* pChild = cTestWidget::Create(mpSet.get(), cVector3f(10, 40, 0), cVector2f(20, 20), pA);

  mpSet->SetFocusedWidget(pChild);
  ASSERT_TRUE(pA->GetHasFocus());
  ASSERT_FALSE(pB->GetHasFocus());
  EXPECT_TRUE(test::KeyPress(mpSet.get(), eKey_Escape));
  EXPECT_EQ(mCloses.mlCount, 1);
  EXPECT_EQ(mCloses.mpLastSender, pA);
  EXPECT_EQ(mCloses.mLastData.mKeyPress.GetKey(), eKey_Escape);
  EXPECT_EQ(closesB.mlCount, 0);

  // A click in the other window's body moves the focus there, away from the child.
  test::MoveMouse(mpSet.get(), cVector2f(500, 200));
  test::MouseDown(mpSet.get(), eGuiMouseButton_Left);
  test::MouseUp(mpSet.get(), eGuiMouseButton_Left);
  ASSERT_EQ(mpSet->GetFocusedWidget(), pB);
  ASSERT_FALSE(pA->GetHasFocus());
  // Off every widget, so that only the focus and the windows' listening hear the key.
  test::MoveMouse(mpSet.get(), cVector2f(900, 700));
  EXPECT_TRUE(test::KeyPress(mpSet.get(), eKey_Escape));
  EXPECT_EQ(closesB.mlCount, 1);
  EXPECT_EQ(mCloses.mlCount, 1);

  // Callbacks that do not take the close leave the key untaken.
  closesB.mbResult = false;
  EXPECT_FALSE(test::KeyPress(mpSet.get(), eKey_Escape));
  EXPECT_EQ(closesB.mlCount, 2);
  EXPECT_EQ(mCloses.mlCount, 1);
  // Without any focus no window closes.
  mpSet->SetFocusedWidget(nullptr);
  EXPECT_FALSE(test::KeyPress(mpSet.get(), eKey_Escape));
  EXPECT_EQ(closesB.mlCount, 2);
  EXPECT_EQ(mCloses.mlCount, 1);
  // The counter is this test's own: the window that calls it goes first.
  mpSet->DestroyWidget(pB);
}

TEST_F(WidgetWindowTest, CloseButtonClosesAndDisablesUnlessToldNot) {
  for (bool bDisables : {true, false}) {
    mCloses.mlCount = 0;
    cWidgetWindow* pWindow = MakeWindow(cWidgetWindow::kFlagCloseButton);
    pWindow->SetCloseButtonDisablesWindow(bDisables);
    mpSet->SetAttentionWidget(pWindow, true);
    cWidgetButton* pClose = pWindow->GetCloseButton();
    ASSERT_NE(pClose, nullptr);
    EXPECT_EQ(pClose->GetParent(), pWindow);
    EXPECT_FLOAT_EQ(pClose->GetLocalPosition().x, 200 - pClose->GetSize().x - 5);
    EXPECT_FLOAT_EQ(pClose->GetLocalPosition().y, 5);
    EXPECT_FLOAT_EQ(pClose->GetLocalPosition().z, 0.2f);
    // It follows the window's right edge.
    pWindow->SetSize(cVector2f(260, 150));
    EXPECT_FLOAT_EQ(pClose->GetLocalPosition().x, 260 - pClose->GetSize().x - 5);
    pWindow->SetSize(cVector2f(200, 150));

    const cVector3f& vPos = pClose->GetGlobalPosition();
    test::MoveMouse(mpSet.get(), cVector2f(vPos.x, vPos.y));
    test::MouseDown(mpSet.get(), eGuiMouseButton_Left);
    test::MouseUp(mpSet.get(), eGuiMouseButton_Left);
    EXPECT_EQ(mCloses.mlCount, 1) << bDisables;
    EXPECT_EQ(pWindow->IsVisible(), !bDisables);
    EXPECT_EQ(pWindow->IsEnabled(), !bDisables);
    EXPECT_EQ(mpSet->GetAttentionWidget(), bDisables ? nullptr : pWindow);
    mpSet->SetAttentionWidget(nullptr, true);
    mpSet->DestroyWidget(pWindow, true);
  }
  EXPECT_TRUE(mpSet->GetWindows().empty());
  EXPECT_TRUE(mpSet->GetWidgetList().empty());
}

// A window destroyed on its own, its children kept, still takes its close button and leaves the
// set's window list.
TEST_F(WidgetWindowTest, ADestroyedWindowTakesItsCloseButtonAndLeavesTheWindowList) {
  cWidgetWindow* pKept = MakeWindow(0);
  cWidgetWindow* pWindow = MakeWindow(cWidgetWindow::kFlagCloseButton);
  cWidgetButton* pClose = pWindow->GetCloseButton();
  ASSERT_NE(pClose, nullptr);
  const auto& lstWidgets = mpSet->GetWidgetList();
  ASSERT_EQ(std::count(lstWidgets.begin(), lstWidgets.end(), pClose), 1);
  ASSERT_EQ(mpSet->GetWindows().size(), 2u);
  mpSet->DestroyWidget(pWindow);
  EXPECT_EQ(std::count(lstWidgets.begin(), lstWidgets.end(), pClose), 0);
  ASSERT_EQ(mpSet->GetWindows().size(), 1u);
  EXPECT_EQ(mpSet->GetWindows().front(), pKept);
}

TEST_F(WidgetWindowTest, DragsByTheCaptionBarOnly) {
  cWidgetWindow* pWindow = MakeWindow(0);
  const cVector3f vBar = pWindow->GetCaptionBarPosition();
  const cVector2f vBarSize = pWindow->GetCaptionBarSize();

  // Below the caption bar: handled, no drag.
  test::MoveMouse(mpSet.get(), cVector2f(150, vBar.y + vBarSize.y + 10));
  EXPECT_TRUE(test::MouseDown(mpSet.get(), eGuiMouseButton_Left));
  EXPECT_FALSE(pWindow->IsDragging());
  test::MouseUp(mpSet.get(), eGuiMouseButton_Left);

  test::MoveMouse(mpSet.get(), cVector2f(vBar.x + 10, vBar.y));
  test::MouseDown(mpSet.get(), eGuiMouseButton_Left);
  ASSERT_TRUE(pWindow->IsDragging());
  EXPECT_EQ(mpSet->GetAttentionWidget(), pWindow);
  // The press brought the window on top; the drag keeps that z.
  const float fZ = pWindow->GetGlobalPosition().z;
  test::MoveMouse(mpSet.get(), cVector2f(vBar.x + 40, vBar.y + 25));
  EXPECT_FLOAT_EQ(pWindow->GetGlobalPosition().x, 130);
  EXPECT_FLOAT_EQ(pWindow->GetGlobalPosition().y, 125);
  EXPECT_FLOAT_EQ(pWindow->GetGlobalPosition().z, fZ);
  test::MouseUp(mpSet.get(), eGuiMouseButton_Left);
  EXPECT_FALSE(pWindow->IsDragging());
  EXPECT_EQ(mpSet->GetAttentionWidget(), nullptr);
  EXPECT_EQ(mpSet->GetFocusedWidget(), pWindow);

  // A static window's caption bar is not handled.
  pWindow->SetStatic(true);
  const cVector3f vBar2 = pWindow->GetCaptionBarPosition();
  test::MoveMouse(mpSet.get(), cVector2f(vBar2.x + 10, vBar2.y + 1));
  EXPECT_FALSE(test::MouseDown(mpSet.get(), eGuiMouseButton_Left));
  EXPECT_FALSE(pWindow->IsDragging());
}

// Only the left button drags; nothing bounds the place; a focus change during a drag leaves the
// caption as it is; making the window static again mid-drag and back ends the drag.
TEST_F(WidgetWindowTest, DragEdges) {
  cWidgetWindow* pWindow = MakeWindow(0);
  EXPECT_EQ(pWindow->GetScriptableClassName(), "cWidgetWindow");
  cTestWidget* pOutside = cTestWidget::Create(mpSet.get(), cVector3f(600, 500, 0), cVector2f(20, 20));
  const cVector3f vBar = pWindow->GetCaptionBarPosition();
  // The set has no skin: the bar is the line at its top.
  test::MoveMouse(mpSet.get(), cVector2f(vBar.x + 10, vBar.y));
  EXPECT_TRUE(test::MouseDown(mpSet.get(), eGuiMouseButton_Right));
  EXPECT_FALSE(pWindow->IsDragging());
  test::MouseUp(mpSet.get(), eGuiMouseButton_Right);

  test::MouseDown(mpSet.get(), eGuiMouseButton_Left);
  ASSERT_TRUE(pWindow->IsDragging());
  mpSet->SetFocusedWidget(pWindow);
  ASSERT_TRUE(pWindow->GetHasFocus());
  // The drag holds the attention, so a focus change is refused by the set or ignored here:
  // the window keeps its lit caption either way.
  mpSet->SetFocusedWidget(pOutside);
  EXPECT_TRUE(pWindow->GetHasFocus());
  EXPECT_TRUE(pWindow->IsLabelLit());
  // Far past the set's top left corner.
  test::MoveMouse(mpSet.get(), cVector2f(-500, -400));
  EXPECT_FLOAT_EQ(pWindow->GetGlobalPosition().x, -500 - 10);
  EXPECT_FLOAT_EQ(pWindow->GetGlobalPosition().y, -400 - (vBar.y - 100));
  pWindow->SetStatic(true);
  EXPECT_TRUE(pWindow->IsDragging());
  pWindow->SetStatic(false);
  EXPECT_FALSE(pWindow->IsDragging());
  test::MoveMouse(mpSet.get(), cVector2f(0, 0));
  EXPECT_FLOAT_EQ(pWindow->GetGlobalPosition().x, -510);
}

// A drag takes the attention for itself and the release hands back the one it found: a window
// dragged inside a modal window leaves that window modal, and the dragged one gets the focus.
TEST_F(WidgetWindowTest, TheReleaseGivesBackTheAttentionTheDragFound) {
  cWidgetWindow* pModal = MakeWindow(0);
  pModal->SetSize(cVector2f(500, 400));
  cWidgetWindow* pInner =
      mpSet->CreateWidgetWindow(0, cVector3f(20, 60, 1), cVector2f(200, 150), u"Inner", pModal);
  mpSet->SetAttentionWidget(pModal, true);
  const cVector3f vBar = pInner->GetCaptionBarPosition();
  test::MoveMouse(mpSet.get(), cVector2f(vBar.x + 10, vBar.y));
  test::MouseDown(mpSet.get(), eGuiMouseButton_Left);
  ASSERT_TRUE(pInner->IsDragging());
  EXPECT_EQ(mpSet->GetAttentionWidget(), pInner);
  test::MoveMouse(mpSet.get(), cVector2f(vBar.x + 30, vBar.y + 20));
  test::MouseUp(mpSet.get(), eGuiMouseButton_Left);
  EXPECT_FALSE(pInner->IsDragging());
  EXPECT_EQ(mpSet->GetAttentionWidget(), pModal);
  EXPECT_EQ(mpSet->GetFocusedWidget(), pInner);
  EXPECT_FLOAT_EQ(pInner->GetGlobalPosition().x, 100 + 20 + 20);
  EXPECT_FLOAT_EQ(pInner->GetGlobalPosition().y, 100 + 60 + 20);
}

// A drag ends on a mouse leave when the mouse is outside the window even after the move: the
// window lies in a clipping frame and the mouse left the frame. That end gives the attention back
// as the release does.
TEST_F(WidgetWindowTest, DragEndedByMouseLeaveGivesTheAttentionBack) {
  cTestWidget* pOther = cTestWidget::Create(mpSet.get(), cVector3f(600, 500, 0), cVector2f(50, 50));
  pOther->mbHandleMouseDown = true;
  cWidgetFrame* pFrame = mpSet->CreateWidgetFrame(cVector3f(50, 50, 0), cVector2f(400, 300));
  cWidgetWindow* pWindow =
      mpSet->CreateWidgetWindow(0, cVector3f(50, 50, 1), cVector2f(200, 150), u"Caption", pFrame);
  const cVector3f vBar = pWindow->GetCaptionBarPosition();
  test::MoveMouse(mpSet.get(), cVector2f(vBar.x + 10, vBar.y));
  test::MouseDown(mpSet.get(), eGuiMouseButton_Left);
  ASSERT_TRUE(pWindow->IsDragging());
  ASSERT_EQ(mpSet->GetAttentionWidget(), pWindow);

  test::MoveMouse(mpSet.get(), cVector2f(610, 510));
  EXPECT_FALSE(pWindow->IsDragging());
  EXPECT_EQ(mpSet->GetAttentionWidget(), nullptr);
  // The window went back to where the leave found it.
  EXPECT_LE(pWindow->GetGlobalPosition().x + 200, 610);
  // The rest of the set takes input again.
  EXPECT_TRUE(test::MouseDown(mpSet.get(), eGuiMouseButton_Left));
  EXPECT_FALSE(pOther->mvHandled.empty());
}

TEST_F(WidgetWindowTest, ModalWindowTakesTheFocusBackAndBlinksFourTimes) {
  cWidgetWindow* pWindow = MakeWindow(0);
  cTestWidget* pInside = cTestWidget::Create(mpSet.get(), cVector3f(10, 40, 0), cVector2f(20, 20), pWindow);
  cTestWidget* pOutside = cTestWidget::Create(mpSet.get(), cVector3f(600, 500, 0), cVector2f(20, 20));
  mpSet->SetAttentionWidget(pWindow, true);
  ASSERT_TRUE(pWindow->IsLabelLit());

  // The focus moving inside the window changes nothing.
  mpSet->SetFocusedWidget(pInside);
  EXPECT_EQ(pWindow->GetBlinkCount(), -1);
  EXPECT_TRUE(pWindow->GetHasFocus());

  // A click outside the modal window takes the focus from its child: the window takes it back.
  test::MoveMouse(mpSet.get(), cVector2f(605, 505));
  test::MouseDown(mpSet.get(), eGuiMouseButton_Left);
  test::MouseUp(mpSet.get(), eGuiMouseButton_Left);
  EXPECT_EQ(mpSet->GetFocusedWidget(), pWindow);
  EXPECT_EQ(pWindow->GetBlinkCount(), 4);
  EXPECT_TRUE(pOutside->mvHandled.empty());
  // A second attempt during the blink does not restart it.
  mpSet->DrawAll(0.01f);
  mpSet->ClearDrawQueue();
  mpSet->SetFocusedWidget(pOutside);
  EXPECT_EQ(pWindow->GetBlinkCount(), 3);

  // Four flips 0.05 s apart, then lit.
  std::vector<bool> vLit;
  for (int i = 0; i < 20 && pWindow->GetBlinkCount() != -1; ++i) {
    const int lBefore = pWindow->GetBlinkCount();
    mpSet->DrawAll(0.05f);
    mpSet->ClearDrawQueue();
    if (pWindow->GetBlinkCount() != lBefore) vLit.push_back(pWindow->IsLabelLit());
  }
  EXPECT_EQ(pWindow->GetBlinkCount(), -1);
  EXPECT_TRUE(pWindow->IsLabelLit());
  // Four flips (dark, lit, dark, lit), each 0.05 s after the one before, then the end.
  EXPECT_EQ(vLit, (std::vector<bool>{true, false, true, true}));

  // Focus handed away from the window itself comes back too, with a new blink.
  mpSet->SetFocusedWidget(pOutside);
  EXPECT_EQ(mpSet->GetFocusedWidget(), pWindow);
  EXPECT_EQ(pWindow->GetBlinkCount(), 4);

  // Without the attention the focus is let go and the caption goes dark.
  mpSet->SetAttentionWidget(nullptr, false);
  mpSet->SetFocusedWidget(pWindow);
  mpSet->SetFocusedWidget(pOutside);
  EXPECT_EQ(mpSet->GetFocusedWidget(), pOutside);
  EXPECT_FALSE(pWindow->GetHasFocus());
  EXPECT_FALSE(pWindow->IsLabelLit());
}

TEST_F(WidgetWindowTest, FocusBringsTheWindowOnTop) {
  cWidgetWindow* pA = MakeWindow(0);
  cWidgetWindow* pB = MakeWindow(0);
  cTestWidget* pChild = cTestWidget::Create(mpSet.get(), cVector3f(10, 40, 0), cVector2f(20, 20), pA);
  mpSet->SetFocusedWidget(pChild);
  EXPECT_EQ(mpSet->GetWindows().back(), pA);
  EXPECT_GT(pA->GetGlobalPosition().z, pB->GetGlobalPosition().z);
}


// A window made later stands on top; each focus puts its window last in the set's list and gives
// the windows z 20, 30, 40 ... in list order. A new window starts with the flags it is made with.
TEST_F(WidgetWindowTest, WindowsStackAtTwentyThirtyFortyInListOrder) {
  cWidgetWindow* pA = MakeWindow(0);
  cWidgetWindow* pB = MakeWindow(0);
  cWidgetWindow* pC = MakeWindow(0);
  EXPECT_EQ(mpSet->GetWindows().back(), pC);
  EXPECT_FALSE(pA->GetStatic());
  EXPECT_TRUE(pA->GetCloseButtonDisablesWindow());
  EXPECT_FALSE(pA->GetEscapeKeyClosesWindow());
  EXPECT_TRUE(pA->GetDrawLabel());
  EXPECT_FALSE(pA->GetHasFocus());
  EXPECT_FALSE(pA->IsLabelLit());
  EXPECT_EQ(pA->GetBlinkCount(), -1);

  mpSet->SetFocusedWidget(pA);
  ASSERT_EQ(mpSet->GetWindows().size(), 3u);
  EXPECT_EQ(mpSet->GetWindows().back(), pA);
  EXPECT_FLOAT_EQ(pB->GetGlobalPosition().z, 20);
  EXPECT_FLOAT_EQ(pC->GetGlobalPosition().z, 30);
  EXPECT_FLOAT_EQ(pA->GetGlobalPosition().z, 40);
  // Only the depth changes.
  EXPECT_FLOAT_EQ(pA->GetGlobalPosition().x, 100);
  EXPECT_FLOAT_EQ(pA->GetGlobalPosition().y, 100);
  mpSet->SetFocusedWidget(pB);
  EXPECT_FLOAT_EQ(pC->GetGlobalPosition().z, 20);
  EXPECT_FLOAT_EQ(pA->GetGlobalPosition().z, 30);
  EXPECT_FLOAT_EQ(pB->GetGlobalPosition().z, 40);
}

// A release of another button leaves the drag going; a leave that finds the mouse still over the
// window moves it on and keeps dragging. Moves are handled, leaves are not.
TEST_F(WidgetWindowTest, OnlyTheLeftReleaseOrALeaveOutsideEndsADrag) {
  cWidgetWindow* pWindow = MakeWindow(0);
  const cVector3f vBar = pWindow->GetCaptionBarPosition();
  test::MoveMouse(mpSet.get(), cVector2f(vBar.x + 10, vBar.y));
  test::MouseDown(mpSet.get(), eGuiMouseButton_Left);
  ASSERT_TRUE(pWindow->IsDragging());
  for (int lButton : {static_cast<int>(eGuiMouseButton_Right), static_cast<int>(eGuiMouseButton_Middle)}) {
    EXPECT_TRUE(pWindow->ProcessMessage(eGuiMessage_MouseUp, cGuiMessageData(lButton))) << lButton;
    EXPECT_TRUE(pWindow->IsDragging()) << lButton;
    EXPECT_EQ(mpSet->GetAttentionWidget(), pWindow) << lButton;
  }
  EXPECT_TRUE(pWindow->ProcessMessage(eGuiMessage_MouseMove,
                                      cGuiMessageData(cVector2f(vBar.x + 30, vBar.y + 5), cVector2f(1, 1))));
  EXPECT_FLOAT_EQ(pWindow->GetGlobalPosition().x, 120);
  EXPECT_FLOAT_EQ(pWindow->GetGlobalPosition().y, 105);
  // The leave's point lies inside the window once it is moved there.
  EXPECT_FALSE(pWindow->ProcessMessage(eGuiMessage_MouseLeave,
                                       cGuiMessageData(cVector2f(vBar.x + 50, vBar.y + 8), cVector2f(1, 1))));
  EXPECT_TRUE(pWindow->IsDragging());
  EXPECT_FLOAT_EQ(pWindow->GetGlobalPosition().x, 140);
  EXPECT_FLOAT_EQ(pWindow->GetGlobalPosition().y, 108);
  EXPECT_TRUE(pWindow->ProcessMessage(eGuiMessage_MouseUp, cGuiMessageData(eGuiMouseButton_Left)));
  EXPECT_FALSE(pWindow->IsDragging());
  // Without a drag a move or a leave leaves the window where it is.
  EXPECT_TRUE(pWindow->ProcessMessage(eGuiMessage_MouseMove, cGuiMessageData(cVector2f(0, 0), cVector2f(1, 1))));
  EXPECT_FALSE(pWindow->ProcessMessage(eGuiMessage_MouseLeave, cGuiMessageData(cVector2f(0, 0), cVector2f(1, 1))));
  EXPECT_FLOAT_EQ(pWindow->GetGlobalPosition().x, 140);
}

// Stands in for the main menu, which only the type tells apart here.
class cMenuStandIn : public iWidget {
 public:
  explicit cMenuStandIn(cGuiSet* apSet) : iWidget(eWidgetType_MainMenu, apSet, nullptr) {}
};

TEST_F(WidgetWindowTest, MainMenuStandsBelowTheCaptionBar) {
  cWidgetWindow* pWindow = MakeWindow(0);
  auto* pMenu = new cMenuStandIn(mpSet.get());
  mpSet->AddWidget(pMenu, pWindow);
  // Caption height 2 x offset y + font height: 0 in a set without a skin, so the menu stands at 3.
  EXPECT_FLOAT_EQ(pMenu->GetLocalPosition().x, 0);
  EXPECT_FLOAT_EQ(pMenu->GetLocalPosition().y, pWindow->GetCaptionBarSize().y + 3);
  EXPECT_FLOAT_EQ(pMenu->GetLocalPosition().z, 0.1f);
  cTestWidget* pOther = cTestWidget::Create(mpSet.get(), cVector3f(7, 9, 0), cVector2f(5, 5), pWindow);
  EXPECT_FLOAT_EQ(pOther->GetLocalPosition().y, 9);
}

// A window of 200 x 120 at (60, 50) on the filled-rectangle skin.
class WidgetWindowScreenshotTest : public test::cWidgetScreenshotTest {
 protected:
  void SetUp() override {
    cWidgetScreenshotTest::SetUp();
    if (HasFatalFailure()) return;
    mpWindow = mpSet->CreateWidgetWindow(cWidgetWindow::kFlagCloseButton, cVector3f(60, 50, 0), cVector2f(200, 120),
                                         u"Caption");
    mpOutside = cTestWidget::Create(mpSet, cVector3f(290, 200, 0), cVector2f(20, 20));
  }

  // A point of the caption bar right of the caption text and left of the close button.
  cColor CaptionPixel() const { return Pixel(60 + 200 - 40, 50 + 2 + 4); }
  cColor Lit() const { return SkinColor(eGuiSkinGfx_WindowLabel); }
  // The dark caption: the bar's colour x 0.6 at alpha 0.3 over the background.
  cColor Dark() const {
    const cColor label = SkinColor(eGuiSkinGfx_WindowLabel), bg = SkinColor(eGuiSkinGfx_WindowBackground);
    auto Mix = [](float afLabel, float afBg) { return 0.3f * 0.6f * afLabel + 0.7f * afBg; };
    return cColor(Mix(label.r, bg.r), Mix(label.g, bg.g), Mix(label.b, bg.b), 1);
  }

  cWidgetWindow* mpWindow = nullptr;
  cTestWidget* mpOutside = nullptr;
};

TEST_F(WidgetWindowScreenshotTest, FrameCaptionBarAndCloseButtonStandWhereTheLayoutPutsThem) {
  mpSet->SetFocusedWidget(mpWindow);
  Shot();
  const cVector2f vLU = ActiveSize(eGuiSkinGfx_WindowCornerLU), vRD = ActiveSize(eGuiSkinGfx_WindowCornerRD);
  const float fCaptionH = 2 * mpSkin->GetAttribute(eGuiSkinAttribute_WindowLabelTextOffset).y +
                          mpSkin->GetFont(eGuiSkinFont_WindowLabel)->mvSize.y;
  // The caption bar from the left-up corner, as wide as the window less both top corners.
  const int lCaptionRow = 50 + static_cast<int>(vLU.y) + 1;
  std::pair<int, int> row = RowRun(lCaptionRow, 0, kW, Lit());
  EXPECT_NEAR(row.first, 60 + vLU.x, 1.01f);
  EXPECT_NEAR(row.second, 60 + 200 - ActiveSize(eGuiSkinGfx_WindowCornerRU).x, 1.01f);
  std::pair<int, int> column = ColumnRun(60 + 100, 0, kH, Lit());
  EXPECT_NEAR(column.first, 50 + vLU.y, 1.01f);
  EXPECT_NEAR(column.second, 50 + vLU.y + fCaptionH, 1.01f);
  // The background under it down to the right-down corner.
  column = ColumnRun(60 + 100, 0, kH, SkinColor(eGuiSkinGfx_WindowBackground));
  EXPECT_NEAR(column.first, 50 + vLU.y + fCaptionH, 1.01f);
  EXPECT_NEAR(column.second, 50 + 120 - vRD.y, 1.01f);
  // The close button: size WindowButtonSize, 5 from the top and the right edge.
  const float fButton = mpSkin->GetAttribute(eGuiSkinAttribute_WindowButtonSize).x;
  const cVector2f vBLU = ActiveSize(eGuiSkinGfx_ButtonUpCornerLU), vBRD = ActiveSize(eGuiSkinGfx_ButtonUpCornerRD);
  row = RowRun(50 + 5 + static_cast<int>(fButton / 2), 60 + 100, kW, SkinColor(eGuiSkinGfx_ButtonUpBackground));
  EXPECT_NEAR(row.first, 60 + 200 - fButton - 5 + vBLU.x, 1.01f);
  EXPECT_NEAR(row.second, 60 + 200 - 5 - vBRD.x, 1.01f);
}

// The caption bar takes a drag on all four of its edges and not a step outside them: the bar
// starts at the left-up corner's size and is as wide as the window less both top corners and
// as high as twice the text offset's y plus the caption font's height.
TEST_F(WidgetWindowScreenshotTest, TheCaptionBarTakesADragUpToItsEdges) {
  const cVector2f vLU = ActiveSize(eGuiSkinGfx_WindowCornerLU), vRU = ActiveSize(eGuiSkinGfx_WindowCornerRU);
  const float fLeft = 60 + vLU.x, fTop = 50 + vLU.y;
  const float fRight = fLeft + 200 - vRU.x - vLU.x;
  const float fBottom = fTop + 2 * mpSkin->GetAttribute(eGuiSkinAttribute_WindowLabelTextOffset).y +
                        mpSkin->GetFont(eGuiSkinFont_WindowLabel)->mvSize.y;
  ASSERT_GT(fBottom, fTop);
  ASSERT_GT(vLU.x, 0.5f);
  const float fMidX = fLeft + 20;  // left of the caption text's end and far from the close button
  const float fMidY = (fTop + fBottom) / 2;
  struct cCase {
    const char* msWhat;
    float mfX, mfY;
    bool mbDrags;
  };
  const std::vector<cCase> vCases = {
      {"left edge", fLeft, fMidY, true},         {"top edge", fMidX, fTop, true},
      {"bottom edge", fMidX, fBottom, true},     {"right edge", fRight, fMidY, true},
      {"left-up corner", fLeft, fTop, true},     {"right-down corner", fRight, fBottom, true},
      {"left of it", fLeft - 0.5f, fMidY, false}, {"above it", fMidX, fTop - 0.5f, false},
      {"below it", fMidX, fBottom + 0.5f, false}, {"right of it", fRight + 0.5f, fMidY, false},
  };
  for (const cCase& c : vCases) {
    const cVector3f vBefore = mpWindow->GetGlobalPosition();
    const cGuiMessageData press(cVector2f(c.mfX, c.mfY), cVector2f(0, 0), eGuiMouseButton_Left);
    EXPECT_TRUE(mpWindow->ProcessMessage(eGuiMessage_MouseDown, press)) << c.msWhat;
    EXPECT_EQ(mpWindow->IsDragging(), c.mbDrags) << c.msWhat;
    mpWindow->ProcessMessage(eGuiMessage_MouseUp, cGuiMessageData(eGuiMouseButton_Left));
    EXPECT_FALSE(mpWindow->IsDragging()) << c.msWhat;
    EXPECT_EQ(mpWindow->GetGlobalPosition().x, vBefore.x) << c.msWhat;
  }
}

// With frame elements that have an image size the window's frame shows: inside the window's
// rectangle by default, around it when the skin puts the borders outside, where the background
// then fills the whole rectangle.
TEST_F(WidgetWindowScreenshotTest, TheFrameStandsInsideOrOutsideAsTheSkinSays) {
  struct cCase {
    const char* msOutside;
    std::pair<int, int> mUp, mDown, mLeft, mRight;  // runs across each border
    int mlCornerX, mlCornerY;                       // the left-up corner's first pixel
    int mlBackgroundEnd;                            // where the background ends going down
  };
  // A window of 200 x 120 at (60, 50); every frame element 2 x 2.
  const cCase vCases[] = {
      {"0", {50, 52}, {168, 170}, {60, 62}, {258, 260}, 60, 50, 168},
      {"1", {48, 50}, {170, 172}, {58, 60}, {260, 262}, 58, 48, 170},
  };
  mpWindow->SetVisible(false);
  for (const cCase& c : vCases) {
    SCOPED_TRACE(std::string("borders outside ") + c.msOutside);
    test::cTempFolder folder;
    cGuiSkin* pFramed = test::CreateImageFrameSkin(
        mpGui.get(), Resources(), folder,
        {"WindowBorderRight", "WindowBorderLeft", "WindowBorderUp", "WindowBorderDown", "WindowCornerLU",
         "WindowCornerRU", "WindowCornerRD", "WindowCornerLD"},
        {{"WindowBordersOutside", c.msOutside}});
    ASSERT_NE(pFramed, nullptr);
    mpSet->SetSkin(pFramed);
    cWidgetWindow* pWindow = mpSet->CreateWidgetWindow(0, cVector3f(60, 50, 0), cVector2f(200, 120), u"");
    Shot();
    EXPECT_EQ(ColumnRun(160, 0, kH, SkinColor(eGuiSkinGfx_WindowBorderUp)), c.mUp);
    EXPECT_EQ(ColumnRun(160, 0, kH, SkinColor(eGuiSkinGfx_WindowBorderDown)), c.mDown);
    EXPECT_EQ(RowRun(110, 0, kW, SkinColor(eGuiSkinGfx_WindowBorderLeft)), c.mLeft);
    EXPECT_EQ(RowRun(110, 0, kW, SkinColor(eGuiSkinGfx_WindowBorderRight)), c.mRight);
    EXPECT_TRUE(PixelIs(c.mlCornerX, c.mlCornerY, SkinColor(eGuiSkinGfx_WindowCornerLU)));
    EXPECT_TRUE(PixelIs(c.mlCornerX + 1, c.mlCornerY + 1, SkinColor(eGuiSkinGfx_WindowCornerLU)));
    EXPECT_EQ(ColumnRun(160, 0, kH, SkinColor(eGuiSkinGfx_WindowBackground)).second, c.mlBackgroundEnd);
    mpSet->DestroyWidget(pWindow);
    mpSet->SetSkin(mpSkin);
  }
}

// The caption text stands at the corner plus the skin's text offset, in the caption font, as wide
// as the font measures it; it is drawn also when the caption bar is not.
TEST_F(WidgetWindowScreenshotTest, CaptionTextStandsAtTheTextOffsetWithOrWithoutTheBar) {
  cGuiSkinFont* pFont = mpSkin->GetFont(eGuiSkinFont_WindowLabel);
  ASSERT_NE(pFont, nullptr);
  ASSERT_NE(pFont->mpFont, nullptr);
  const cVector2f vLU = ActiveSize(eGuiSkinGfx_WindowCornerLU);
  const cVector3f vOffset = mpSkin->GetAttribute(eGuiSkinAttribute_WindowLabelTextOffset);
  const float fX = 60 + vLU.x + vOffset.x, fY = 50 + vLU.y + vOffset.y;
  const float fFull = pFont->mpFont->GetLength(pFont->mvSize, u"Caption");
  const float fShort = pFont->mpFont->GetLength(pFont->mvSize, u"Captio");
  // Left of the close button.
  const int lRight = static_cast<int>(60 + 200 - mpSkin->GetAttribute(eGuiSkinAttribute_WindowButtonSize).x - 5) - 1;
  for (bool bBar : {true, false}) {
    SCOPED_TRACE(bBar ? "with the bar" : "without the bar");
    mpWindow->SetDrawLabel(bBar);
    mpSet->SetFocusedWidget(mpWindow);
    Shot();
    const cColor under = bBar ? Lit() : SkinColor(eGuiSkinGfx_WindowBackground);
    EXPECT_TRUE(Near(CaptionPixel(), under)) << CaptionPixel().r << " " << CaptionPixel().g << " " << CaptionPixel().b;
    int lInkLeft = kW, lInkRight = -1, lInkTop = kH, lInkBottom = -1;
    // Inside the frame, down to well below the caption bar.
    for (int y = 50 + static_cast<int>(vLU.y); y < 50 + 60; ++y)
      for (int x = 60 + static_cast<int>(vLU.x); x < lRight; ++x) {
        if (PixelIs(x, y, under) || (bBar && PixelIs(x, y, SkinColor(eGuiSkinGfx_WindowBackground)))) continue;
        lInkLeft = std::min(lInkLeft, x);
        lInkRight = std::max(lInkRight, x);
        lInkTop = std::min(lInkTop, y);
        lInkBottom = std::max(lInkBottom, y);
      }
    ASSERT_GE(lInkRight, 0) << "no caption text on the screen";
    EXPECT_GE(lInkLeft, static_cast<int>(std::floor(fX)) - 1);
    EXPECT_LE(lInkLeft, fX + 3);
    EXPECT_GT(lInkRight, fX + fShort - 1);
    EXPECT_LE(lInkRight, fX + fFull + 1);
    EXPECT_GE(lInkTop, static_cast<int>(std::floor(fY)) - 1);
    EXPECT_LE(lInkBottom, fY + pFont->mvSize.y + 1);
  }
}

// The caption text takes the caption font's colour times the window's colour multiplier: the
// glyphs' fully covered pixels show that product over the background, and the frame keeps its
// own colours.
TEST_F(WidgetWindowScreenshotTest, CaptionTextTakesTheFontColourTimesTheColourMultiplier) {
  cGuiSkinFont* pFont = mpSkin->GetFont(eGuiSkinFont_WindowLabel);
  ASSERT_NE(pFont, nullptr);
  const cVector2f vLU = ActiveSize(eGuiSkinGfx_WindowCornerLU);
  const cVector3f vOffset = mpSkin->GetAttribute(eGuiSkinAttribute_WindowLabelTextOffset);
  const cColor bg = SkinColor(eGuiSkinGfx_WindowBackground);
  const int lLeft = static_cast<int>(60 + vLU.x + vOffset.x) - 1;
  const int lTop = static_cast<int>(50 + vLU.y + vOffset.y) - 1;
  const int lRight = lLeft + static_cast<int>(pFont->mpFont->GetLength(pFont->mvSize, u"Caption")) + 3;
  const int lBottom = lTop + static_cast<int>(pFont->mvSize.y) + 3;
  mpWindow->SetDrawLabel(false);
  mpSet->SetFocusedWidget(mpWindow);
  for (const cColor& mul : {cColor(1, 1, 1, 1), cColor(1, 0.5f, 0, 1), cColor(0.2f, 0.6f, 1, 1)}) {
    SCOPED_TRACE(std::to_string(mul.r) + " " + std::to_string(mul.g) + " " + std::to_string(mul.b));
    mpWindow->SetColorMul(mul);
    Shot();
    const cColor expected(pFont->mColor.r * mul.r, pFont->mColor.g * mul.g, pFont->mColor.b * mul.b, 1);
    // The ink pixel farthest from the background is one the glyphs cover whole.
    float fFarthest = -1;
    cColor core;
    for (int y = lTop; y <= lBottom; ++y)
      for (int x = lLeft; x <= lRight; ++x) {
        const cColor c = Pixel(x, y);
        const float fDist = std::fabs(c.r - bg.r) + std::fabs(c.g - bg.g) + std::fabs(c.b - bg.b);
        if (fDist > fFarthest) {
          fFarthest = fDist;
          core = c;
        }
      }
    EXPECT_TRUE(Near(core, expected, 4.0f / 255)) << core.r << " " << core.g << " " << core.b;
    // Well below the caption the background stays as the skin gives it.
    const cColor below = Pixel(160, 150);
    EXPECT_TRUE(Near(below, bg)) << below.r << " " << below.g << " " << below.b;
  }
}

// With a skin the caption bar has a height: a main menu of the window stands 3 below it, twice the
// text offset's y plus the caption font's height from the window's top, in front of the caption.
TEST_F(WidgetWindowScreenshotTest, AMainMenuStandsThreeBelowTheSkinsCaptionBar) {
  const float fCaptionH = 2 * mpSkin->GetAttribute(eGuiSkinAttribute_WindowLabelTextOffset).y +
                          mpSkin->GetFont(eGuiSkinFont_WindowLabel)->mvSize.y;
  ASSERT_GT(fCaptionH, 0);
  cWidgetMainMenu* pMenu = mpSet->CreateWidgetMainMenu(mpWindow);
  EXPECT_FLOAT_EQ(pMenu->GetLocalPosition().y, fCaptionH + 3);
  EXPECT_GT(pMenu->GetGlobalPosition().z, mpWindow->GetGlobalPosition().z + 0.4f);
  Shot();
  const cColor bar = SkinColor(eGuiSkinGfx_ButtonUpBackground);
  ASSERT_FALSE(Near(bar, SkinColor(eGuiSkinGfx_WindowBackground)));
  const std::pair<int, int> column = ColumnRun(60 + 100, 40, 50 + 120, bar);
  EXPECT_NEAR(column.first, 50 + fCaptionH + 3, 1.01f);
}

TEST_F(WidgetWindowScreenshotTest, ModalCaptionBlinksFourTimesAtTwentiethsOfASecondAndEndsLit) {
  mpSet->SetAttentionWidget(mpWindow, true);
  Shot(0.05f);
  ASSERT_TRUE(Near(CaptionPixel(), Lit())) << CaptionPixel().r << " " << CaptionPixel().g;
  // A click outside: the window keeps the focus and blinks.
  mpGui->ForwardMouseMove(cVector2l(300, 210), cVector2l(1, 1));
  mpGui->ForwardMouseDown(eGuiMouseButton_Left);
  mpGui->ForwardMouseUp(eGuiMouseButton_Left);
  EXPECT_EQ(mpSet->GetFocusedWidget(), mpWindow);
  std::vector<bool> vLit;
  for (int i = 0; i < 6; ++i) {
    Shot(0.05f);
    const cColor c = CaptionPixel();
    ASSERT_TRUE(Near(c, Lit()) || Near(c, Dark())) << i << ": " << c.r << " " << c.g << " " << c.b;
    vLit.push_back(Near(c, Lit()));
  }
  // One flip per 0.05 s frame: dark, lit, dark, lit, then it stays lit.
  EXPECT_EQ(vLit, (std::vector<bool>{false, true, false, true, true, true}));

  // Without the attention the caption goes dark when the focus leaves.
  mpSet->SetAttentionWidget(nullptr, false);
  mpSet->SetFocusedWidget(mpWindow);
  mpSet->SetFocusedWidget(mpOutside);
  Shot(0.05f);
  EXPECT_TRUE(Near(CaptionPixel(), Dark()));
}

}  // namespace
}  // namespace vyke
