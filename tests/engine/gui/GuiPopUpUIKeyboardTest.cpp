// The on-screen keyboard on the real window with the test skin: where it opens and how big, the
// keys' rows, typing through UI navigation and the pad's buttons, shift, the buttons that delete
// and empty, "Cancel" and "Enter", and where the focus goes when it closes.

#include "engine/gui/GuiPopUpUIKeyboard.h"

#include <gtest/gtest.h>

#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetWindow.h"
#include "tests/engine/gui/ControlsWindowFixture.h"
#include "tests/engine/gui/WidgetTestSupport.h"

namespace vyke {
namespace {

// Set coordinates are 1.5 per window pixel, so the 330-wide keyboard fits the 320-pixel window.
constexpr float kScale = 1.5f;
constexpr float kBoxX = 100, kBoxY = 60, kBoxW = 200, kBoxH = 30;

class GuiPopUpUIKeyboardTest : public test::cControlsWindowTest {
 protected:
  void SetUp() override {
    test::cControlsWindowTest::SetUp();
    SetVirtualScale(kScale);
  }

  cWidgetTextBox* NewBox(const tWString& asText, float afX = kBoxX, float afY = kBoxY) {
    cWidgetTextBox* pBox =
        mpSet->CreateWidgetTextBox(cVector3f(afX, afY, 1), cVector2f(kBoxW, kBoxH), asText, nullptr, 0, 0.1f, false);
    mEnters.Watch(pBox, eGuiMessage_TextBoxEnter);
    return pBox;
  }
  // The box has the focus when the keyboard opens on it, as when its own pad button opens it.
  cGuiPopUpUIKeyboard* Open(cWidgetTextBox* apBox) {
    mpSet->SetFocusedWidget(apBox);
    return mpSet->CreatePopUpUIKeyboard(apBox);
  }
  void Arrow(eUIArrow aDir) {
    mpSet->SendMessage(eGuiMessage_UIArrowPress, cGuiMessageData(static_cast<int>(aDir)));
    mpSet->SendMessage(eGuiMessage_UIArrowRelease, cGuiMessageData(static_cast<int>(aDir)));
  }
  void PadPress(int alValue) { mpSet->SendMessage(eGuiMessage_UIButtonPress, cGuiMessageData(alValue)); }
  void PadRelease(int alValue) { mpSet->SendMessage(eGuiMessage_UIButtonRelease, cGuiMessageData(alValue)); }
  // The pad's button 1 on the focused key presses it.
  void PressFocusedKey() {
    PadPress(1);
    PadRelease(1);
  }
  tWString FocusedKey() const {
    iWidget* pFocus = mpSet->GetFocusedWidget();
    return pFocus ? pFocus->GetText() : u"<none>";
  }
  // Moves the focus from "0" to a letter of the rows a-j, k-t, u-z.
  void GoToLetter(char16_t aLetter) {
    const int lIdx = aLetter - u'a';
    for (int r = 0; r <= lIdx / 10; ++r) Arrow(eUIArrow_Down);
    for (int c = 0; c < lIdx % 10; ++c) Arrow(eUIArrow_Right);
  }

  test::cMessageCounter mEnters;
};

TEST_F(GuiPopUpUIKeyboardTest, OpensCentredEightBelowTheBoxAt330By165WithFiveRowsOfKeys) {
  cWidgetTextBox* pBox = NewBox(u"abc");
  mpSet->SetFocusedWidget(pBox);
  // The box's own pad button 1 opens it.
  ASSERT_TRUE(mpSet->SendMessage(eGuiMessage_UIButtonPress, cGuiMessageData(1)));
  ASSERT_EQ(mpSet->GetPopUpCount(), 1);
  EXPECT_EQ(FocusedKey(), u"0");
  iWidget* pWindow = mpSet->GetFocusedWidget()->GetParent();
  ASSERT_EQ(pWindow->GetType(), eWidgetType_Window);
  EXPECT_EQ(pWindow->GetSize(), cVector2f(330, 165));
  const cVector3f vWin = pWindow->GetGlobalPosition();
  EXPECT_FLOAT_EQ(vWin.x, kBoxX + pBox->GetSize().x * 0.5f - 330 * 0.5f);
  EXPECT_FLOAT_EQ(vWin.y, kBoxY + pBox->GetSize().y + 8);

  // Rows 33 apart; each row's keys run from the window's left to the flow's end: ten 32-wide keys
  // one apart (329), six letters with "Enter" and "Cancel" (6 x 33 + 66 + 65 = 329), "Space" (329).
  Shot();
  const cColor button = SkinColor(eGuiSkinGfx_ButtonUpBackground);
  const cVector2f vBLU = ActiveSize(eGuiSkinGfx_ButtonUpCornerLU), vBRD = ActiveSize(eGuiSkinGfx_ButtonUpCornerRD);
  for (int r = 0; r < 5; ++r) {
    const int lPixelY = static_cast<int>((vWin.y + r * 33 + 16) / kScale);
    const std::pair<int, int> run = RowRun(lPixelY, 0, kW, button);
    EXPECT_NEAR(run.first, (vWin.x + vBLU.x) / kScale, 1.5f) << "row " << r;
    EXPECT_NEAR(run.second, (vWin.x + 329 - vBRD.x) / kScale, 1.5f) << "row " << r;
  }
  // Nothing of the keyboard below its 165 units.
  EXPECT_FALSE(PixelIs(static_cast<int>((vWin.x + 100) / kScale), static_cast<int>((vWin.y + 168) / kScale), button));
}

TEST_F(GuiPopUpUIKeyboardTest, ABoxNearTheScreensCornerGetsItsKeyboardMovedInside) {
  cWidgetTextBox* pBox = NewBox(u"x", 300, 320);
  cGuiPopUpUIKeyboard* pKeyboard = Open(pBox);
  ASSERT_NE(pKeyboard, nullptr);
  const cVector3f vWin = pKeyboard->GetWindow()->GetGlobalPosition();
  EXPECT_FLOAT_EQ(vWin.x, kW * kScale - 330);
  EXPECT_FLOAT_EQ(vWin.y, kH * kScale - 165);
}

TEST_F(GuiPopUpUIKeyboardTest, ArrowsWalkTheRowsAndWrapAround) {
  Open(NewBox(u""));
  struct cStep {
    eUIArrow mDir;
    const char16_t* msTo;
  };
  // From "0": up wraps to the last row; right on "Cancel" wraps to "u"; a column beyond a shorter
  // row lands on its last key; left on a row's first key wraps to its last.
  const cStep kSteps[] = {{eUIArrow_Up, u"Space"},   {eUIArrow_Down, u"0"},      {eUIArrow_Left, u"9"},
                          {eUIArrow_Right, u"0"},    {eUIArrow_Up, u"Space"},    {eUIArrow_Up, u"u"},
                          {eUIArrow_Left, u"Cancel"}, {eUIArrow_Right, u"u"},    {eUIArrow_Left, u"Cancel"},
                          {eUIArrow_Up, u"r"},       {eUIArrow_Down, u"Cancel"}, {eUIArrow_Down, u"Space"},
                          {eUIArrow_Down, u"0"}};
  for (const cStep& step : kSteps) {
    Arrow(step.mDir);
    EXPECT_EQ(FocusedKey(), step.msTo) << "after arrow " << step.mDir;
  }
  // Nine right steps in the digits give "9": the column walk inside a full row.
  Arrow(eUIArrow_Down);
  for (int i = 0; i < 9; ++i) Arrow(eUIArrow_Right);
  EXPECT_EQ(FocusedKey(), u"j");
  Arrow(eUIArrow_Down);
  Arrow(eUIArrow_Down);
  // Column 9 of the row u-z (8 keys) is its last key.
  EXPECT_EQ(FocusedKey(), u"Cancel");
}

TEST_F(GuiPopUpUIKeyboardTest, KeysTypeIntoTheBoxShiftGivesCapitalsAndEnterKeepsTheText) {
  cWidgetTextBox* pBox = NewBox(u"old");
  cGuiPopUpUIKeyboard* pKeyboard = Open(pBox);
  ASSERT_NE(pKeyboard, nullptr);
  // The first key replaces the selected text.
  GoToLetter(u'h');
  EXPECT_EQ(FocusedKey(), u"h");
  PressFocusedKey();
  EXPECT_EQ(pBox->GetText(), u"h");
  // Shift held: the letters show and type capitals, the digits and "Space" type themselves.
  PadPress(4);
  EXPECT_TRUE(pKeyboard->GetShift());
  EXPECT_EQ(FocusedKey(), u"H");
  EXPECT_EQ(pKeyboard->GetKeyButtons()[3]->GetText(), u"3");
  EXPECT_EQ(pKeyboard->GetKeyButtons().back()->GetText(), u"Space");
  PressFocusedKey();
  Arrow(eUIArrow_Up);
  PressFocusedKey();  // "7"
  Arrow(eUIArrow_Up);
  PressFocusedKey();  // "Space"
  PadRelease(4);
  EXPECT_FALSE(pKeyboard->GetShift());
  Arrow(eUIArrow_Down);
  GoToLetter(u'h');
  EXPECT_EQ(FocusedKey(), u"h");
  PressFocusedKey();
  EXPECT_EQ(pBox->GetText(), u"hH7 h");
  EXPECT_EQ(mEnters.mlCount, 0);

  // "Enter" closes at the next update and the box accepts what was typed.
  Arrow(eUIArrow_Down);
  Arrow(eUIArrow_Down);
  Arrow(eUIArrow_Left);
  EXPECT_EQ(FocusedKey(), u"Enter");
  PressFocusedKey();
  mpSet->Update(1.0f / 60);
  EXPECT_EQ(mpSet->GetPopUpCount(), 0);
  EXPECT_EQ(pBox->GetText(), u"hH7 h");
  EXPECT_EQ(mEnters.mlCount, 1);
  // The focus is back on the box.
  EXPECT_EQ(mpSet->GetFocusedWidget(), pBox);
}

TEST_F(GuiPopUpUIKeyboardTest, PadButtonsDeleteEmptyAndCancelAndCancelRestoresTheText) {
  struct cCase {
    const char* msName;
    int mlButton;  // 0: the "Cancel" key
    const char16_t* msAfter;
    bool mbOpen;
  };
  // Each case types "ab" over "start" first.
  const cCase kCases[] = {{"32 deletes like backspace", 32, u"a", true},
                          {"64 empties the box", 64, u"", true},
                          {"2 cancels", 2, u"start", false},
                          {"the Cancel key", 0, u"start", false}};
  for (const cCase& c : kCases) {
    SCOPED_TRACE(c.msName);
    cWidgetTextBox* pBox = NewBox(u"start");
    Open(pBox);
    GoToLetter(u'a');
    PressFocusedKey();
    Arrow(eUIArrow_Right);
    PressFocusedKey();
    ASSERT_EQ(pBox->GetText(), u"ab");
    if (c.mlButton != 0) {
      PadPress(c.mlButton);
      PadRelease(c.mlButton);
    } else {
      for (int i = 0; i < 2; ++i) Arrow(eUIArrow_Down);
      Arrow(eUIArrow_Left);
      Arrow(eUIArrow_Left);
      ASSERT_EQ(FocusedKey(), u"Cancel");
      PressFocusedKey();
    }
    mpSet->Update(1.0f / 60);
    EXPECT_EQ(pBox->GetText(), c.msAfter);
    EXPECT_EQ(mpSet->GetPopUpCount(), c.mbOpen ? 1 : 0);
    if (c.mbOpen) {
      PadPress(2);
      mpSet->Update(1.0f / 60);
      EXPECT_EQ(pBox->GetText(), u"start");
    }
    mpSet->DestroyWidget(pBox);
  }
}

// Escape and the window's close button end the keyboard as "Enter" does: what was typed stays.
TEST_F(GuiPopUpUIKeyboardTest, EscapeAndTheCloseButtonKeepTheTypedText) {
  for (const bool bEscape : {true, false}) {
    SCOPED_TRACE(bEscape ? "Escape" : "close button");
    cWidgetTextBox* pBox = NewBox(u"start");
    cGuiPopUpUIKeyboard* pKeyboard = Open(pBox);
    ASSERT_NE(pKeyboard, nullptr);
    GoToLetter(u'a');
    PressFocusedKey();
    Arrow(eUIArrow_Right);
    PressFocusedKey();
    ASSERT_EQ(pBox->GetText(), u"ab");
    if (bEscape) {
      PressKey(SDLK_ESCAPE);
    } else {
      cWidgetButton* pClose = pKeyboard->GetWindow()->GetCloseButton();
      ASSERT_NE(pClose, nullptr);
      const cVector3f vPos = pClose->GetGlobalPosition();
      Click(vPos.x + pClose->GetSize().x / 2, vPos.y + pClose->GetSize().y / 2);
    }
    Frame({});
    EXPECT_EQ(mpSet->GetPopUpCount(), 0);
    EXPECT_EQ(pBox->GetText(), u"ab");
    mpSet->DestroyWidget(pBox);
  }
}

TEST_F(GuiPopUpUIKeyboardTest, ABoxNamingAWidgetInItsUserDataHandsItTheFocusOnClose) {
  cWidgetTextBox* pBox = NewBox(u"name");
  cWidgetButton* pNext = mpSet->CreateWidgetButton(cVector3f(10, 10, 1), cVector2f(40, 20), u"Next");
  pBox->mpUserData = pNext;
  Open(pBox);
  PadPress(2);
  mpSet->Update(1.0f / 60);
  EXPECT_EQ(mpSet->GetFocusedWidget(), pNext);
}

TEST_F(GuiPopUpUIKeyboardTest, ABoxOfAnotherSetOrNoBoxGivesNoKeyboard) {
  cGuiSet* pOther = mpGui->CreateSet("Other", mpSkin);
  cWidgetTextBox* pForeign = pOther->CreateWidgetTextBox(cVector3f(0, 0, 1), cVector2f(100, 20), u"x");
  EXPECT_EQ(mpSet->CreatePopUpUIKeyboard(pForeign), nullptr);
  EXPECT_EQ(mpSet->CreatePopUpUIKeyboard(nullptr), nullptr);
  EXPECT_EQ(mpSet->GetPopUpCount(), 0);
}

}  // namespace
}  // namespace vyke
