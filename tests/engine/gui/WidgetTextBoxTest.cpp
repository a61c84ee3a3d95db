// The text box on the real window with the test skin: the first click selects all, keys and text
// input edit, the numeric mode filters and steps, Enter accepts, and the clipboard is SDL's.

#include "engine/gui/WidgetTextBox.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/gui/WidgetButton.h"
#include "tests/engine/gui/ControlsWindowFixture.h"
#include "tests/engine/gui/WidgetTestSupport.h"

namespace vyke {
namespace {

constexpr float kBoxX = 20, kBoxY = 20, kBoxW = 200;

class WidgetTextBoxTest : public test::cControlsWindowTest {
 protected:
  cWidgetTextBox* NewBox(const tWString& asText, eWidgetTextBoxInputType aType = eWidgetTextBoxInputType_Normal) {
    cWidgetTextBox* pBox = mpSet->CreateWidgetTextBox(cVector3f(kBoxX, kBoxY, 1), cVector2f(kBoxW, 30), asText,
                                                      nullptr, aType, 0.5f, false);
    mEnters.Watch(pBox, eGuiMessage_TextBoxEnter);
    return pBox;
  }
  // Clicks into the box (the first click selects all), then puts the caret at the end.
  void FocusAtEnd() {
    Click(kBoxX + 40, kBoxY + 8);
    PressKey(SDLK_END);
  }
  // The caret index a click at local x gives: the first index whose text, plus 3, reaches x.
  int ExpectedCaret(const tWString& asText, float afLocalX) const {
    const float fX = afLocalX - 2 + 3;  // the test skin's corners are 2 wide
    for (size_t i = 0; i < asText.size(); ++i)
      if (fX <= TextWidth(asText.substr(0, i + 1)) + 3) return static_cast<int>(i);
    return static_cast<int>(asText.size());
  }
  // Glyph pixels of one text colour inside [x0, x1) x [y0, y1) of the last shot: the font's edges
  // are smoothed, so a glyph pixel is the colour laid over the background by its coverage. Counted
  // are the pixels covered at least half whose colour lies on that blend.
  int CountText(int alX0, int alY0, int alX1, int alY1, const cColor& aBack, const cColor& aText) const {
    const float vD[3] = {aText.r - aBack.r, aText.g - aBack.g, aText.b - aBack.b};
    const float fLength2 = vD[0] * vD[0] + vD[1] * vD[1] + vD[2] * vD[2];
    int lCount = 0;
    for (int y = alY0; y < alY1; ++y)
      for (int x = alX0; x < alX1; ++x) {
        const cColor c = Pixel(x, y);
        const float vP[3] = {c.r - aBack.r, c.g - aBack.g, c.b - aBack.b};
        const float fCover = (vP[0] * vD[0] + vP[1] * vD[1] + vP[2] * vD[2]) / fLength2;
        if (fCover < 0.5f || fCover > 1.02f) continue;
        bool bOnBlend = true;
        for (int i = 0; i < 3; ++i) bOnBlend = bOnBlend && std::fabs(vP[i] - fCover * vD[i]) <= 4.0f / 255;
        if (bOnBlend) ++lCount;
      }
    return lCount;
  }
  test::cMessageCounter mEnters;
};

// Validate callbacks of the tests: the counter's result is the answer.
bool Validate(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  return test::cMessageCounter::Count(apObject, apWidget, aData);
}

TEST_F(WidgetTextBoxTest, FirstClickSelectsAllAndTheNextPlacesTheCaret) {
  const tWString sText = u"ab  cd";
  cWidgetTextBox* pBox = NewBox(sText);
  // Corner and borders 2 high, font 12: the height follows the font.
  EXPECT_FLOAT_EQ(pBox->GetSize().y, 2 + 2 + DefaultFontHeight() + 4);
  Click(kBoxX + 40, kBoxY + 8);
  EXPECT_EQ(pBox->GetSelectionAnchor(), 0);
  EXPECT_EQ(pBox->GetMarkerPos(), 6);

  Shot();
  // The text starts at the corner + 3; the gap between "b" and "c" shows the selection colour,
  // and the caret stands at the end of the text.
  const int lOriginX = static_cast<int>(kBoxX + 2 + 3), lOriginY = static_cast<int>(kBoxY + 2 + 2);
  const int lGapX = lOriginX + static_cast<int>(TextWidth(u"ab ")) + 1;
  EXPECT_TRUE(PixelIs(lGapX, lOriginY + 6, SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack)))
      << PixelText(lGapX, lOriginY + 6);
  const int lCaretX = lOriginX + static_cast<int>(TextWidth(sText) + 0.5f);
  EXPECT_TRUE(PixelIs(lCaretX, lOriginY + 6, SkinColor(eGuiSkinGfx_TextBoxMarker))) << PixelText(lCaretX, lOriginY + 6);

  const float fLocalX = 2 + 3 + TextWidth(u"a") + 1;
  Click(kBoxX + fLocalX, kBoxY + 8);
  EXPECT_EQ(pBox->GetSelectionAnchor(), -1);
  EXPECT_EQ(pBox->GetMarkerPos(), ExpectedCaret(sText, fLocalX));
  Type("X");
  EXPECT_EQ(pBox->GetText(), sText.substr(0, static_cast<size_t>(ExpectedCaret(sText, fLocalX))) + u"X" +
                                 sText.substr(static_cast<size_t>(ExpectedCaret(sText, fLocalX))));
}

TEST_F(WidgetTextBoxTest, NumericBoxPlacesTheMinusInFrontOnceAndRefusesADotWithoutDecimals) {
  cWidgetTextBox* pBox = NewBox(u"", eWidgetTextBoxInputType_Numeric);
  EXPECT_EQ(pBox->GetText(), u"0");
  pBox->SetText(u"12.5");
  FocusAtEnd();
  PressKey(SDLK_HOME);
  Type("-");
  EXPECT_EQ(pBox->GetText(), u"-12.5");
  PressKey(SDLK_HOME);
  Type("-");
  EXPECT_EQ(pBox->GetText(), u"-12.5");
  Type("a");
  EXPECT_EQ(pBox->GetText(), u"-12.5");

  pBox->SetText(u"12");
  pBox->SetDecimals(0);
  PressKey(SDLK_END);
  Type(".");
  EXPECT_EQ(pBox->GetText(), u"12");
  pBox->SetDecimals(2);
  Type(".");
  Type("7");
  EXPECT_EQ(pBox->GetText(), u"12.7");
  EXPECT_FLOAT_EQ(pBox->GetNumericValue(), 12.7f);
}

TEST_F(WidgetTextBoxTest, PlusButtonStepsUpToTheUpperBoundAndAccepts) {
  cWidgetTextBox* pBox = NewBox(u"", eWidgetTextBoxInputType_Numeric);
  pBox->SetShowButtons(true);
  pBox->SetNumericValue(1);
  pBox->SetUpperBound(true, 1.2f);
  cWidgetButton* pPlus = pBox->GetValueButton(0);
  ASSERT_NE(pPlus, nullptr);
  const cVector3f& vPlus = pPlus->GetGlobalPosition();
  EXPECT_FLOAT_EQ(vPlus.x, kBoxX + kBoxW - pPlus->GetSize().x);
  Click(vPlus.x + 4, vPlus.y + 4);
  EXPECT_EQ(pBox->GetText(), u"1.2");
  EXPECT_FLOAT_EQ(pBox->GetNumericValue(), 1.2f);
  EXPECT_EQ(mEnters.mlCount, 1);
}

// Either bound holds without the other, for a typed value and for a step past it.
TEST_F(WidgetTextBoxTest, EachBoundHoldsOnItsOwn) {
  struct Case {
    bool mbLower, mbUpper;
    const char* msTyped;
    float mfTypedShown;
    int mlButton;  // 0 the "+", 1 the "-"
    float mfStart, mfStepped;
  };
  const Case vCases[] = {
      {true, false, "-3", 0.001f, 1, 0.3f, 0.001f},
      {false, true, "7", 2, 0, 1.8f, 2},
      {true, true, "-3", 0.001f, 1, 0.3f, 0.001f},
      {true, true, "7", 2, 0, 1.8f, 2},
      {false, false, "-3", -3, 1, 0.3f, -0.2f},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(testing::Message() << c.mbLower << c.mbUpper << c.msTyped);
    cWidgetTextBox* pBox = NewBox(u"", eWidgetTextBoxInputType_Numeric);
    pBox->SetShowButtons(true);
    pBox->SetLowerBound(c.mbLower, 0.001f);
    pBox->SetUpperBound(c.mbUpper, 2);
    FocusAtEnd();
    PressKey(SDLK_BACKSPACE);
    Type(c.msTyped);
    PressKey(SDLK_RETURN);
    EXPECT_FLOAT_EQ(pBox->GetNumericValue(), c.mfTypedShown);
    pBox->SetNumericValue(c.mfStart);
    const cVector3f& vButton = pBox->GetValueButton(c.mlButton)->GetGlobalPosition();
    Click(vButton.x + 4, vButton.y + 4);
    EXPECT_FLOAT_EQ(pBox->GetNumericValue(), c.mfStepped);
    mpSet->DestroyWidget(pBox);
    Frame({});
  }
}

TEST_F(WidgetTextBoxTest, EnterOnAnUnchangedBoxSendsNothing) {
  cWidgetTextBox* pBox = NewBox(u"abc");
  FocusAtEnd();
  PressKey(SDLK_RETURN);
  EXPECT_EQ(mEnters.mlCount, 0);
  Type("d");
  PressKey(SDLK_RETURN);
  EXPECT_EQ(mEnters.mlCount, 1);
  EXPECT_EQ(pBox->GetText(), u"abcd");
  PressKey(SDLK_RETURN);
  EXPECT_EQ(mEnters.mlCount, 1);
  pBox->SetForceCallBackOnEnter(true);
  PressKey(SDLK_KP_ENTER);
  EXPECT_EQ(mEnters.mlCount, 2);
}

TEST_F(WidgetTextBoxTest, PasteFromTheClipboardDropsIllegalCharacters) {
  cWidgetTextBox* pBox = NewBox(u"x");
  pBox->SetIllegalChars(u"/:*");
  ASSERT_EQ(SDL_SetClipboardText("a/b:c*d"), 0);
  FocusAtEnd();
  PressKey(SDLK_v, KMOD_LCTRL);
  EXPECT_EQ(pBox->GetText(), u"xabcd");
  EXPECT_EQ(pBox->GetMarkerPos(), 5);
  // Cut goes to the same clipboard.
  PressKey(SDLK_a, KMOD_LCTRL);
  PressKey(SDLK_x, KMOD_LCTRL);
  EXPECT_EQ(pBox->GetText(), u"");
  char* pText = SDL_GetClipboardText();
  EXPECT_STREQ(pText, "xabcd");
  SDL_free(pText);
}

TEST_F(WidgetTextBoxTest, MaxLengthKeepsTheFirstCharactersAndRefusesMore) {
  cWidgetTextBox* pBox = NewBox(u"abcdef");
  pBox->SetMaxTextLength(3);
  EXPECT_EQ(pBox->GetText(), u"abc");
  FocusAtEnd();
  Type("x");
  EXPECT_EQ(pBox->GetText(), u"abc");
  ASSERT_EQ(SDL_SetClipboardText("yz"), 0);
  PressKey(SDLK_v, KMOD_LCTRL);
  EXPECT_EQ(pBox->GetText(), u"abc");
}

TEST_F(WidgetTextBoxTest, DeleteAtTheEndRemovesNothingAndBackspaceAtTheStartNeither) {
  cWidgetTextBox* pBox = NewBox(u"abc");
  FocusAtEnd();
  PressKey(SDLK_DELETE);
  EXPECT_EQ(pBox->GetText(), u"abc");
  EXPECT_EQ(pBox->GetMarkerPos(), 3);
  PressKey(SDLK_HOME);
  PressKey(SDLK_BACKSPACE);
  EXPECT_EQ(pBox->GetText(), u"abc");
  PressKey(SDLK_DELETE);
  EXPECT_EQ(pBox->GetText(), u"bc");
  EXPECT_EQ(pBox->GetMarkerPos(), 0);
  PressKey(SDLK_END);
  PressKey(SDLK_BACKSPACE);
  EXPECT_EQ(pBox->GetText(), u"b");
  // Shift+Home selects back to the start; typing replaces the selection.
  PressKey(SDLK_HOME, KMOD_LSHIFT);
  Type("q");
  EXPECT_EQ(pBox->GetText(), u"q");
}

TEST_F(WidgetTextBoxTest, LongTextScrollsSoTheCaretStaysInView) {
  const tWString sText = u"the quick brown fox jumps over the lazy dog and keeps running";
  cWidgetTextBox* pBox = NewBox(sText);
  FocusAtEnd();
  EXPECT_GT(pBox->GetFirstVisibleChar(), 0);
  // From the first shown character the rest of the text fits in the text area.
  const float fVisible = kBoxW - 2 - 2 - 6;
  EXPECT_LE(TextWidth(sText.substr(static_cast<size_t>(pBox->GetFirstVisibleChar()) + 1)), fVisible);
  // It is the first such character: one more to the left would not fit.
  const size_t lFirst = static_cast<size_t>(pBox->GetFirstVisibleChar());
  EXPECT_LT(TextWidth(sText.substr(lFirst)), fVisible);
  EXPECT_GE(TextWidth(sText.substr(lFirst - 1)), fVisible);
  EXPECT_EQ(pBox->GetVisibleCharNum(), static_cast<int>(sText.size() - lFirst));
  PressKey(SDLK_HOME);
  EXPECT_EQ(pBox->GetFirstVisibleChar(), 0);
}

// A masked box keeps the text typed but shows, measures and hands out only its stars: a click
// places the caret by the stars' widths, a word jump crosses the blanks, and copy or cut leave
// the clipboard as it was.
TEST_F(WidgetTextBoxTest, MaskedBoxKeepsTheTextAndShowsOnlyStars) {
  cWidgetTextBox* pBox = NewBox(u"");
  pBox->SetMasked(true);
  FocusAtEnd();
  Type("iiii wwww");
  EXPECT_EQ(pBox->GetText(), u"iiii wwww");
  const tWString sStars(9, u'*');
  ASSERT_NE(TextWidth(u"iiii"), TextWidth(u"****"));
  const float fLocalX = 2 + TextWidth(u"******") - 1;
  Click(kBoxX + fLocalX, kBoxY + 8);
  EXPECT_EQ(pBox->GetMarkerPos(), ExpectedCaret(sStars, fLocalX));
  PressKey(SDLK_HOME);
  PressKey(SDLK_RIGHT, KMOD_LCTRL);
  EXPECT_EQ(pBox->GetMarkerPos(), 9);
  ASSERT_EQ(SDL_SetClipboardText("kept"), 0);
  PressKey(SDLK_a, KMOD_LCTRL);
  PressKey(SDLK_c, KMOD_LCTRL);
  PressKey(SDLK_x, KMOD_LCTRL);
  EXPECT_EQ(pBox->GetText(), u"");
  char* pText = SDL_GetClipboardText();
  EXPECT_STREQ(pText, "kept");
  SDL_free(pText);
}

// Tab gives the next box the whole text selected; the box left behind accepts its change.
TEST_F(WidgetTextBoxTest, TabSelectsTheWholeTextAndLeavingABoxAcceptsItsChange) {
  cWidgetTextBox* pFirst = NewBox(u"one");
  cWidgetTextBox* pSecond = mpSet->CreateWidgetTextBox(cVector3f(kBoxX, 80, 1), cVector2f(kBoxW, 30), u"two words",
                                                       nullptr, eWidgetTextBoxInputType_Normal, 0.5f, false);
  mpSet->AddToTabOrder(pFirst);
  mpSet->AddToTabOrder(pSecond);
  FocusAtEnd();
  Type("s");
  EXPECT_EQ(mEnters.mlCount, 0);
  PressKey(SDLK_TAB);
  ASSERT_EQ(mpSet->GetFocusedWidget(), pSecond);
  EXPECT_EQ(mEnters.mlCount, 1);
  EXPECT_EQ(mEnters.mpLastSender, pFirst);
  EXPECT_EQ(pFirst->GetMarkerPos(), -1);
  EXPECT_EQ(pSecond->GetSelectionAnchor(), 0);
  EXPECT_EQ(pSecond->GetMarkerPos(), 9);
  Type("x");
  EXPECT_EQ(pSecond->GetText(), u"x");
  // Back to the first box, unchanged since it was accepted: leaving it sends nothing more.
  PressKey(SDLK_TAB, KMOD_LSHIFT);
  PressKey(SDLK_TAB);
  EXPECT_EQ(mEnters.mlCount, 1);
}

// A refusing validate keeps the text, marked changed, and calls the failed callback; a record
// without object counts as a refusal; once it accepts, Enter sends the message.
TEST_F(WidgetTextBoxTest, ARefusedTextStaysChangedUntilTheValidateAccepts) {
  cWidgetTextBox* pBox = NewBox(u"name");
  test::cMessageCounter validate, failed;
  validate.mbResult = false;
  pBox->SetValidateCallback({&validate, Validate});
  pBox->SetValidateFailedCallback({&failed, test::cMessageCounter::Count});
  FocusAtEnd();
  Type("2");
  PressKey(SDLK_RETURN);
  EXPECT_EQ(validate.mlCount, 1);
  EXPECT_EQ(failed.mlCount, 1);
  EXPECT_EQ(mEnters.mlCount, 0);
  EXPECT_EQ(pBox->GetText(), u"name2");
  EXPECT_TRUE(pBox->IsChanged());

  pBox->SetValidateCallback({nullptr, Validate});
  PressKey(SDLK_RETURN);
  EXPECT_EQ(validate.mlCount, 1);
  EXPECT_EQ(failed.mlCount, 2);
  EXPECT_EQ(mEnters.mlCount, 0);

  validate.mbResult = true;
  pBox->SetValidateCallback({&validate, Validate});
  PressKey(SDLK_RETURN);
  EXPECT_EQ(validate.mlCount, 2);
  EXPECT_EQ(failed.mlCount, 2);
  EXPECT_EQ(mEnters.mlCount, 1);
  EXPECT_FALSE(pBox->IsChanged());
}

// Words are separated by blanks only: a double click selects the word under the mouse, and
// Ctrl+Left/Right stop where a word begins (Shift keeps the anchor).
TEST_F(WidgetTextBoxTest, DoubleClickSelectsAWordAndCtrlArrowsJumpToWordStarts) {
  const tWString sText = u"alpha be-ta  gamma";
  cWidgetTextBox* pBox = NewBox(sText);
  FocusAtEnd();
  const float fLocalX = 2 + 3 + TextWidth(u"alpha be") + 1;
  DoubleClick(kBoxX + fLocalX, kBoxY + 8);
  EXPECT_EQ(pBox->GetSelectionAnchor(), 6);
  EXPECT_EQ(pBox->GetMarkerPos(), 11);

  PressKey(SDLK_HOME);
  const int vRight[] = {6, 13, 18, 18};
  for (int lExpected : vRight) {
    PressKey(SDLK_RIGHT, KMOD_LCTRL);
    EXPECT_EQ(pBox->GetMarkerPos(), lExpected);
  }
  EXPECT_EQ(pBox->GetSelectionAnchor(), -1);
  PressKey(SDLK_LEFT, KMOD_LCTRL | KMOD_LSHIFT);
  EXPECT_EQ(pBox->GetMarkerPos(), 13);
  EXPECT_EQ(pBox->GetSelectionAnchor(), 18);
  PressKey(SDLK_LEFT, KMOD_LCTRL | KMOD_LSHIFT);
  EXPECT_EQ(pBox->GetMarkerPos(), 6);
  EXPECT_EQ(pBox->GetSelectionAnchor(), 18);
  Type("X");
  EXPECT_EQ(pBox->GetText(), u"alpha X");
}

// The text is drawn at the corner + (3, 2) in the default font colour, a selected part in the
// highlight colour over the selection back, and a disabled box's text in the disabled font colour.
TEST_F(WidgetTextBoxTest, TextIsDrawnInTheFontColourTheSelectionHighlightedAndDisabledGrey) {
  const tWString sText = u"HHH MMM";
  cWidgetTextBox* pBox = NewBox(sText);
  FocusAtEnd();
  PressKey(SDLK_LEFT, KMOD_LSHIFT);
  PressKey(SDLK_LEFT, KMOD_LSHIFT);
  PressKey(SDLK_LEFT, KMOD_LSHIFT);
  Shot();
  const cColor cBack = SkinColor(eGuiSkinGfx_TextBoxBackground);
  const cColor cSelBack = SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack);
  const cColor cDefault = mpSkin->GetFont(eGuiSkinFont_Default)->mColor;
  const cColor cDisabled = mpSkin->GetFont(eGuiSkinFont_Disabled)->mColor;
  const cVector3f vAttr = mpSkin->GetAttribute(eGuiSkinAttribute_DefaultFontHighlightColor);
  const cColor cHighlight(vAttr.x, vAttr.y, vAttr.z, 1);
  const int lX0 = static_cast<int>(kBoxX + 2 + 3), lY0 = static_cast<int>(kBoxY + 2 + 2);
  const int lY1 = lY0 + static_cast<int>(DefaultFontHeight());
  const int lPlainEnd = lX0 + static_cast<int>(TextWidth(u"HHH"));
  const int lSelStart = lX0 + static_cast<int>(TextWidth(u"HHH ") + 0.5f) + 2;
  const int lSelEnd = lX0 + static_cast<int>(TextWidth(sText));
  EXPECT_GT(CountText(lX0, lY0, lPlainEnd, lY1, cBack, cDefault), 4);
  EXPECT_EQ(CountText(lX0, lY0, lPlainEnd, lY1, cBack, cHighlight), 0);
  EXPECT_GT(CountText(lSelStart, lY0, lSelEnd, lY1, cSelBack, cHighlight), 4);
  EXPECT_EQ(CountText(lSelStart, lY0, lSelEnd, lY1, cSelBack, cDefault), 0);
  // The background fills the box inside its corners (2 each in the test skin).
  const int lH = static_cast<int>(pBox->GetSize().y);
  EXPECT_EQ(RowRun(lY1 + 1, static_cast<int>(kBoxX) - 4, static_cast<int>(kBoxX + kBoxW) + 4, cBack),
            std::make_pair(static_cast<int>(kBoxX) + 2, static_cast<int>(kBoxX + kBoxW) - 2));
  EXPECT_EQ(ColumnRun(static_cast<int>(kBoxX + kBoxW) - 5, static_cast<int>(kBoxY) - 4, static_cast<int>(kBoxY) + lH + 4,
                      cBack),
            std::make_pair(static_cast<int>(kBoxY) + 2, static_cast<int>(kBoxY) + lH - 2));
  // Nothing of the text left of its origin or above it.
  EXPECT_EQ(CountText(static_cast<int>(kBoxX), lY0, lX0 - 1, lY1, cBack, cDefault), 0);
  EXPECT_EQ(CountText(lX0, static_cast<int>(kBoxY), lPlainEnd, lY0 - 1, cBack, cDefault), 0);

  mpSet->SetFocusedWidget(nullptr);
  pBox->SetEnabled(false);
  Shot();
  EXPECT_GT(CountText(lX0, lY0, lSelEnd, lY1, cBack, cDisabled), 8);
  EXPECT_EQ(CountText(lX0, lY0, lSelEnd, lY1, cBack, cDefault), 0);
}

// With the legal code limit on, only characters inside the added ranges are typed or pasted.
TEST_F(WidgetTextBoxTest, TheLegalCodeLimitKeepsOnlyCharactersOfItsRanges) {
  cWidgetTextBox* pBox = NewBox(u"");
  pBox->AddLegalCharCodeRange(u'a', u'f');
  pBox->AddLegalCharCodeRange(u'0', u'0');
  FocusAtEnd();
  Type("aZ0g9f");
  EXPECT_EQ(pBox->GetText(), u"aZ0g9f");
  pBox->SetText(u"");
  pBox->SetLegalCharCodeLimitEnabled(true);
  PressKey(SDLK_END);
  Type("aZ0g9f");
  EXPECT_EQ(pBox->GetText(), u"a0f");
  ASSERT_EQ(SDL_SetClipboardText("Bbx0e"), 0);
  PressKey(SDLK_v, KMOD_LCTRL);
  EXPECT_EQ(pBox->GetText(), u"a0fb0e");
  EXPECT_EQ(pBox->GetMarkerPos(), 6);
}

// The value-up and value-down messages (here from key shortcuts) step a numeric box by its add and
// accept the value; a disabled box or an add of 0 leaves it as it is.
TEST_F(WidgetTextBoxTest, ValueUpAndDownMessagesStepByTheAddAndAccept) {
  cWidgetTextBox* pBox = NewBox(u"", eWidgetTextBoxInputType_Numeric);
  pBox->SetNumericAdd(0.25f);
  pBox->SetUpperBound(true, 0.6f);
  pBox->AddShortcut(0, eKey_F2, eGuiMessage_TextBoxValueUp);
  pBox->AddShortcut(0, eKey_F3, eGuiMessage_TextBoxValueDown);
  PressKey(SDLK_F2);
  EXPECT_EQ(pBox->GetText(), u"0.25");
  EXPECT_EQ(mEnters.mlCount, 1);
  PressKey(SDLK_F2);
  PressKey(SDLK_F2);
  EXPECT_EQ(pBox->GetText(), u"0.6");
  EXPECT_EQ(mEnters.mlCount, 3);
  PressKey(SDLK_F3);
  EXPECT_FLOAT_EQ(pBox->GetNumericValue(), 0.35f);
  EXPECT_EQ(mEnters.mlCount, 4);

  pBox->SetEnabled(false);
  PressKey(SDLK_F3);
  pBox->SetEnabled(true);
  pBox->SetNumericAdd(0);
  PressKey(SDLK_F3);
  EXPECT_FLOAT_EQ(pBox->GetNumericValue(), 0.35f);
  EXPECT_EQ(mEnters.mlCount, 4);
}

}  // namespace
}  // namespace vyke
