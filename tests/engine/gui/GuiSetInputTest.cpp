// Input dispatch through the real window: SDL events are pushed into the queue, read by the SDL
// back end and the input module, and forwarded by the GUI module to its focused set, as the
// application does each frame.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/backends/sdl/LowLevelInputSDL.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiGlobalShortcut.h"
#include "engine/gui/GuiSkin.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/FontData.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
#include "tests/engine/gui/GuiTestWidget.h"
#include "tests/support/GLTestDevice.h"
#include "tests/support/SDLInputTestSupport.h"

namespace vyke {
namespace {

using test::cCallbackCounter;
using test::cTestWidget;
using test::KeyEvent;
using test::MouseButtonEvent;
using test::MouseMotionEvent;

class GuiSetInputTest : public test::cGLDeviceTest {
 protected:
  // The skin's font pages are images; the shared device's resources read none of their own.
  static void SetUpTestSuite() {
    cGLDeviceTest::SetUpTestSuite();
    Resources()->GetBitmapLoaderHandler()->AddLoader(new cBitmapLoaderDevilMisc());
    Resources()->AddResourceDir(cString::To16Char(std::string(VYKE_TEST_BIN_DIR) + "/../bin/core/gui"), false);
  }

  GuiSetInputTest() {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    mpLowLevelInput = std::make_unique<cLowLevelInputSDL>(Device(), Device());
    mpInput = std::make_unique<cInput>(mpLowLevelInput.get());
    // No window manager gives the window the mouse focus; let the mouse read its events anyway.
    mpInput->GetMouse()->SetMouseSetting(false);
    mpGui = std::make_unique<cGui>();
    mpGui->Init(Resources(), Graphics(), nullptr, nullptr, mpInput.get());
    mpSet = mpGui->CreateSet("InputSet", nullptr);
    // The virtual screen is the window, so set and window coordinates agree.
    mpSet->SetVirtualSize(cVector2f(test::cGLTestDevice::kWidth, test::cGLTestDevice::kHeight), -1000, 1000);
    mpGui->SetFocus(mpSet);
    // The other tests on the display move its one pointer across this window.
    test::UsePushedMouseEventsOnly(true);
    // The window's own start-up events (mapping, the pointer's first place) pass first.
    for (int i = 0; i < 3; ++i) Frame({});
  }
  ~GuiSetInputTest() override {
    mpInput->GetMouse()->SetMouseSetting(true);
    test::UsePushedMouseEventsOnly(false);
    mpGui.reset();
    mpInput.reset();
    mpLowLevelInput.reset();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  static eGuiMouseButton ToGuiButton(eMouseButton aButton) {
    return static_cast<eGuiMouseButton>(1 << static_cast<int>(aButton));
  }

  // One frame of the application: the events reach the input module, which the GUI module's
  // forwarding reads, then the GUI updates.
  void Frame(std::initializer_list<SDL_Event> alstEvents, float afTimeStep = 1.0f / 60) {
    for (const SDL_Event& event : alstEvents) test::Push(event);
    mpInput->Update(afTimeStep);
    iMouse* pMouse = mpInput->GetMouse();
    iKeyboard* pKeyboard = mpInput->GetKeyboard();
    const cVector2l vPos = pMouse->GetAbsPosition();
    mpGui->ForwardMouseMove(vPos, vPos - mvLastMouse);
    mvLastMouse = vPos;
    while (pMouse->ButtonIsPressed()) mpGui->ForwardMouseDown(ToGuiButton(pMouse->GetPressedButton()));
    while (pMouse->ButtonIsReleased()) mpGui->ForwardMouseUp(ToGuiButton(pMouse->GetReleasedButton()));
    while (pKeyboard->KeyIsPressed()) mpGui->ForwardKeyPress(pKeyboard->GetKey());
    mpGui->Update(afTimeStep);
  }

  void Click(int alX, int alY) {
    Frame({MouseMotionEvent(alX, alY)});
    Frame({MouseButtonEvent(true, SDL_BUTTON_LEFT)});
    Frame({MouseButtonEvent(false, SDL_BUTTON_LEFT)});
  }

  void PressKey(SDL_Keycode aKey, Uint16 alMod = KMOD_NONE) {
    Frame({KeyEvent(true, aKey, SDL_SCANCODE_UNKNOWN, alMod), KeyEvent(false, aKey, SDL_SCANCODE_UNKNOWN, alMod)});
  }

  std::unique_ptr<cLowLevelInputSDL> mpLowLevelInput;
  std::unique_ptr<cInput> mpInput;
  std::unique_ptr<cGui> mpGui;
  cGuiSet* mpSet = nullptr;
  cVector2l mvLastMouse = cVector2l(0, 0);
};

TEST_F(GuiSetInputTest, TheHigherOfTwoOverlappingWidgetsGetsThePressAndPassesItDownWhenUnhandled) {
  cTestWidget* pLow = cTestWidget::Create(mpSet, cVector3f(50, 50, 1), cVector2f(100, 100));
  cTestWidget* pHigh = cTestWidget::Create(mpSet, cVector3f(80, 80, 2), cVector2f(100, 100));
  pLow->mbHandleMouseDown = true;
  pHigh->mbHandleMouseDown = true;
  Click(100, 100);
  EXPECT_EQ(pHigh->mvHandled.front(), eGuiMessage_GotFocus);
  EXPECT_EQ(std::count(pHigh->mvHandled.begin(), pHigh->mvHandled.end(), eGuiMessage_MouseDown), 1);
  EXPECT_EQ(std::count(pLow->mvHandled.begin(), pLow->mvHandled.end(), eGuiMessage_MouseDown), 0);
  EXPECT_EQ(mpSet->GetFocusedWidget(), pHigh);
  EXPECT_EQ(mpSet->GetWidgetUnderMouse(), pHigh);

  pHigh->mbHandleMouseDown = false;
  Click(101, 101);
  EXPECT_EQ(std::count(pHigh->mvHandled.begin(), pHigh->mvHandled.end(), eGuiMessage_MouseDown), 2);
  EXPECT_EQ(std::count(pLow->mvHandled.begin(), pLow->mvHandled.end(), eGuiMessage_MouseDown), 1);
  EXPECT_EQ(mpSet->GetFocusedWidget(), pLow);

  // Where nobody handles the press the focus goes.
  Click(300, 10);
  EXPECT_EQ(mpSet->GetFocusedWidget(), nullptr);
}

TEST_F(GuiSetInputTest, TabCyclesTheTabOrderBackwardsWithShiftAndSkipsDisabledEntries) {
  cTestWidget* pFirst = cTestWidget::Create(mpSet, cVector3f(0, 0, 0), cVector2f(10, 10));
  cTestWidget* pSecond = cTestWidget::Create(mpSet, cVector3f(0, 20, 0), cVector2f(10, 10));
  cTestWidget* pThird = cTestWidget::Create(mpSet, cVector3f(0, 40, 0), cVector2f(10, 10));
  for (iWidget* pWidget : {pFirst, pSecond, pThird}) mpSet->AddToTabOrder(pWidget);
  mpSet->SetFocusedWidget(pFirst);

  PressKey(SDLK_TAB, KMOD_LSHIFT);
  EXPECT_EQ(mpSet->GetFocusedWidget(), pThird);
  EXPECT_EQ(pThird->mlTabFocus, 1);

  PressKey(SDLK_TAB);
  EXPECT_EQ(mpSet->GetFocusedWidget(), pFirst);
  pSecond->SetEnabled(false);
  PressKey(SDLK_TAB);
  EXPECT_EQ(mpSet->GetFocusedWidget(), pThird);

  // With every entry disabled Tab is an ordinary key for the focused widget.
  for (iWidget* pWidget : {pFirst, pSecond, pThird}) pWidget->SetEnabled(false);
  pFirst->SetEnabled(true);
  mpSet->SetFocusedWidget(pFirst);
  pFirst->SetEnabled(false);
  const size_t lBefore = pFirst->mvHandled.size();
  PressKey(SDLK_TAB);
  EXPECT_EQ(mpSet->GetFocusedWidget(), pFirst);
  EXPECT_EQ(pFirst->mvHandled.size(), lBefore);
}

TEST_F(GuiSetInputTest, OfTwoShortcutsOnOneKeyTheFirstRunsAndTheModifierMaskMustMatchExactly) {
  cTestWidget* pFirst = cTestWidget::Create(mpSet, cVector3f(0, 0, 0), cVector2f(10, 10));
  cTestWidget* pSecond = cTestWidget::Create(mpSet, cVector3f(0, 20, 0), cVector2f(10, 10));
  cTestWidget* pEdit = cTestWidget::Create(mpSet, cVector3f(200, 200, 0), cVector2f(10, 10));
  cCallbackCounter first, second;
  first.mbResult = true;
  pFirst->AddCallback(eGuiMessage_ButtonPressed, &first, &cCallbackCounter::Call);
  pSecond->AddCallback(eGuiMessage_ButtonPressed, &second, &cCallbackCounter::Call);
  pFirst->AddShortcut(eKeyModifier_Ctrl, eKey_S);
  pSecond->AddShortcut(eKeyModifier_Ctrl, eKey_S);
  // A hidden widget's shortcut still runs: shortcuts skip the visibility check by default.
  pFirst->SetVisible(false);
  mpSet->SetFocusedWidget(pEdit);

  PressKey(SDLK_s, KMOD_LCTRL);
  EXPECT_EQ(first.mlCalls, 1);
  EXPECT_EQ(second.mlCalls, 0);
  // The focused widget lost the focus while the shortcut ran and got it back.
  EXPECT_EQ(mpSet->GetFocusedWidget(), pEdit);
  EXPECT_NE(std::find(pEdit->mvHandled.begin(), pEdit->mvHandled.end(), eGuiMessage_LostFocus),
            pEdit->mvHandled.end());

  PressKey(SDLK_s, KMOD_LCTRL | KMOD_LSHIFT);
  PressKey(SDLK_s);
  EXPECT_EQ(first.mlCalls, 1);
  EXPECT_EQ(second.mlCalls, 0);

  // A destroyed widget takes its shortcuts along: the second one runs now.
  mpSet->DestroyWidget(pFirst);
  PressKey(SDLK_s, KMOD_LCTRL);
  EXPECT_EQ(second.mlCalls, 1);
  EXPECT_EQ(pSecond->GetShortcuts().front()->ToString(),
            mpInput->GetKeyboard()->ModifierKeyToString(eKeyModifier_Ctrl) + "+" +
                mpInput->GetKeyboard()->KeyToString(eKey_S));
}

TEST_F(GuiSetInputTest, AToolTipShowsHalfASecondAfterTheMouseRestsAndAPressHidesIt) {
  cGuiSkin skin("empty", mpGui.get());
  mpSet->SetSkin(&skin);
  mpSet->DestroyAllWidgets();  // builds the tool-tip widgets for the skin
  ASSERT_NE(mpSet->GetToolTipFrame(), nullptr);
  cTestWidget* pWidget = cTestWidget::Create(mpSet, cVector3f(100, 100, 0), cVector2f(50, 50));
  pWidget->SetToolTip(u"tip");

  Frame({MouseMotionEvent(120, 130)}, 0.1f);
  EXPECT_EQ(mpSet->GetToolTipSource(), pWidget);
  for (int i = 0; i < 4; ++i) Frame({}, 0.1f);
  EXPECT_FALSE(mpSet->GetToolTipFrame()->IsVisible());
  Frame({}, 0.1f);
  Frame({}, 0.1f);
  ASSERT_TRUE(mpSet->GetToolTipFrame()->IsVisible());
  // Without pointer graphics the tip sits at the mouse, under the pointer's z.
  EXPECT_FLOAT_EQ(mpSet->GetToolTipFrame()->GetGlobalPosition().x, 120);
  EXPECT_FLOAT_EQ(mpSet->GetToolTipFrame()->GetGlobalPosition().y, 130);
  EXPECT_FLOAT_EQ(mpSet->GetToolTipFrame()->GetGlobalPosition().z, 998);
  EXPECT_EQ(mpSet->GetToolTipLabel()->GetText(), u"tip");

  Frame({MouseButtonEvent(true, SDL_BUTTON_LEFT)}, 0.1f);
  Frame({MouseButtonEvent(false, SDL_BUTTON_LEFT)}, 1.0f);
  Frame({}, 1.0f);
  EXPECT_FALSE(mpSet->GetToolTipFrame()->IsVisible());

  // At the bottom-right corner the tip (no font here: 6 wide, 12 + 2 - 2 + 6 = 18 high) moves
  // inside the screen, under the pointer, and stays shown there.
  cTestWidget* pCorner = cTestWidget::Create(mpSet, cVector3f(300, 220, 0), cVector2f(20, 20));
  pCorner->SetToolTip(u"corner");
  Frame({MouseMotionEvent(318, 235)}, 0.1f);
  EXPECT_EQ(mpSet->GetToolTipSource(), pCorner);
  for (int i = 0; i < 8; ++i) Frame({}, 0.1f);
  ASSERT_TRUE(mpSet->GetToolTipFrame()->IsVisible());
  EXPECT_FLOAT_EQ(mpSet->GetToolTipFrame()->GetGlobalPosition().x, 320 - 6);
  EXPECT_FLOAT_EQ(mpSet->GetToolTipFrame()->GetGlobalPosition().y, 240 - 18);
  mpSet->DestroyAllWidgets();
  mpSet->SetSkin(nullptr);
}

// With the project's default skin: the tip sits right below the pointer graphics, as wide as its text
// plus 3 on each side up to 0.4 of the screen, and a longer text wraps into rows of font height + 2.
TEST_F(GuiSetInputTest, AToolTipSitsBelowThePointerAndWrapsAtFourTenthsOfTheScreen) {
  cGuiSkin* pSkin = mpGui->CreateSkin("gui_default.skin");
  ASSERT_NE(pSkin, nullptr) << "the default skin is built by the vyke_gui_data target";
  mpSet->SetSkin(pSkin);
  mpSet->DestroyAllWidgets();
  cGuiGfxElement* pPointer = pSkin->GetGfx(eGuiSkinGfx_PointerNormal);
  ASSERT_NE(pPointer, nullptr);
  ASSERT_GT(pPointer->GetImageSize().x, 0);
  iWidget* pLabel = mpSet->GetToolTipLabel();
  iFontData* pFont = pLabel->GetDefaultFontType();
  ASSERT_NE(pFont, nullptr);
  const cVector2f vFontSize(12, 12);
  const float fMaxWidth = test::cGLTestDevice::kWidth * 0.4f;

  struct tCase {
    tWString msText;
    int mlX, mlY;
  };
  const tCase cases[] = {{u"Short", 20, 30}, {u"A much longer tool tip that cannot fit on one row", 60, 40}};
  for (const tCase& c : cases) {
    cTestWidget* pWidget = cTestWidget::Create(mpSet, cVector3f(static_cast<float>(c.mlX) - 5,
                                                                static_cast<float>(c.mlY) - 5, 0),
                                               cVector2f(20, 20));
    pWidget->SetToolTip(c.msText);
    Frame({MouseMotionEvent(c.mlX, c.mlY)}, 0.1f);
    for (int i = 0; i < 8; ++i) Frame({}, 0.1f);
    iWidget* pFrame = mpSet->GetToolTipFrame();
    ASSERT_TRUE(pFrame->IsVisible());
    tWStringVec vRows;
    pFont->GetWordWrapRows(fMaxWidth, vFontSize, c.msText, vRows);
    const float fWidth = std::min(fMaxWidth, pFont->GetLength(vFontSize, c.msText) + 6);
    const float fHeight = (vFontSize.y + 2) * static_cast<float>(vRows.size()) - 2 + 6;
    EXPECT_FLOAT_EQ(pFrame->GetGlobalPosition().x, static_cast<float>(c.mlX) + pPointer->GetImageSize().x);
    EXPECT_FLOAT_EQ(pFrame->GetGlobalPosition().y, static_cast<float>(c.mlY) + pPointer->GetImageSize().y);
    EXPECT_FLOAT_EQ(pFrame->GetSize().x, fWidth);
    EXPECT_FLOAT_EQ(pFrame->GetSize().y, fHeight);
    EXPECT_FLOAT_EQ(mpSet->GetToolTipLabel()->GetSize().x, fWidth);
    EXPECT_EQ(mpSet->GetToolTipLabel()->GetText(), c.msText);
    mpSet->DestroyWidget(pWidget);
  }
  EXPECT_GT(pFont->GetLength(vFontSize, cases[1].msText), fMaxWidth);
  mpSet->DestroyAllWidgets();
  mpSet->SetSkin(nullptr);
}

TEST_F(GuiSetInputTest, AContextMenuOpenedAtTheBottomRightCornerMovesUpAndLeftByItsSize) {
  cTestWidget* pMenu = cTestWidget::Create(mpSet, cVector3f(0, 0, 0), cVector2f(80, 60));
  cTestWidget* pItem = cTestWidget::Create(mpSet, cVector3f(0, 0, 0.1f), cVector2f(80, 20), pMenu);
  cTestWidget* pOther = cTestWidget::Create(mpSet, cVector3f(0, 0, 10), cVector2f(60, 60));
  pMenu->SetVisible(false);
  const float fW = test::cGLTestDevice::kWidth;
  const float fH = test::cGLTestDevice::kHeight;
  mpSet->ShowContextMenu(pMenu, cVector3f(fW, fH, 0));
  EXPECT_FLOAT_EQ(pMenu->GetGlobalPosition().x, fW - 80);
  EXPECT_FLOAT_EQ(pMenu->GetGlobalPosition().y, fH - 60);
  EXPECT_FLOAT_EQ(pMenu->GetGlobalPosition().z, 500);
  EXPECT_TRUE(pMenu->IsVisible());
  EXPECT_EQ(mpSet->GetAttentionWidget(), pMenu);
  EXPECT_EQ(mpSet->GetFocusedWidget(), pMenu);

  // While the menu has the attention, a click elsewhere reaches nothing; its items still get input.
  pOther->mbHandleMouseDown = true;
  Click(30, 30);
  EXPECT_EQ(std::count(pOther->mvHandled.begin(), pOther->mvHandled.end(), eGuiMessage_MouseDown), 0);
  Click(static_cast<int>(fW) - 70, static_cast<int>(fH) - 55);
  EXPECT_EQ(std::count(pItem->mvHandled.begin(), pItem->mvHandled.end(), eGuiMessage_MouseDown), 1);

  // A second menu goes on top of the first.
  mpSet->ShowContextMenu(pOther, cVector3f(10, 10, 0));
  EXPECT_FLOAT_EQ(pOther->GetGlobalPosition().z, 505);
  EXPECT_FLOAT_EQ(pOther->GetGlobalPosition().x, 10);
}

}  // namespace
}  // namespace vyke
