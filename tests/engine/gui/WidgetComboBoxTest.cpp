// The combo box on the real window with the test skin: the drop button opens a list whose size,
// bar and place the screenshots check, and picks, outside clicks and shrinking lists.

#include "engine/gui/WidgetComboBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetSlider.h"
#include "engine/gui/WidgetTextBox.h"
#include "tests/engine/gui/ControlsWindowFixture.h"
#include "tests/engine/gui/WidgetTestSupport.h"

namespace vyke {
namespace {

constexpr float kComboX = 20, kComboW = 150;

class WidgetComboBoxTest : public test::cControlsWindowTest {
 protected:
  cWidgetComboBox* NewCombo(float afY, int alItems) {
    cWidgetComboBox* pCombo = mpSet->CreateWidgetComboBox(cVector3f(kComboX, afY, 1), cVector2f(kComboW, 20));
    for (int i = 0; i < alItems; ++i) pCombo->AddItem(u"Row " + cString::ToStringW(i, 0));
    mChanges.Watch(pCombo, eGuiMessage_SelectionChange);
    return pCombo;
  }
  void ClickButton(cWidgetComboBox* apCombo) {
    const cVector3f& vPos = apCombo->GetButton()->GetGlobalPosition();
    const cVector2f& vSize = apCombo->GetButton()->GetSize();
    Click(vPos.x + vSize.x / 2, vPos.y + vSize.y / 2);
  }
  float RowHeight() const { return DefaultFontHeight() + 2; }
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
  test::cMessageCounter mChanges;
};

TEST_F(WidgetComboBoxTest, FiveItemsOpenAListOfFiveRowsWithoutABar) {
  cWidgetComboBox* pCombo = NewCombo(20, 5);
  // The text box fixes the height: borders 2 + 2, font 12, 4 more.
  ASSERT_FLOAT_EQ(pCombo->GetSize().y, 20);
  ClickButton(pCombo);
  ASSERT_TRUE(pCombo->IsListOpen());
  EXPECT_FLOAT_EQ(pCombo->GetListHeight(), 5 * RowHeight() + 4);
  EXPECT_FALSE(pCombo->GetSlider()->IsVisible());
  Shot();
  // Below the box by the left border's height (2).
  const float fTop = 20 + 20 + 2;
  const auto run = ColumnRun(static_cast<int>(kComboX + 120), static_cast<int>(fTop) - 6, kH,
                             SkinColor(eGuiSkinGfx_ComboBoxBackground));
  EXPECT_EQ(run.first, static_cast<int>(fTop));
  EXPECT_EQ(run.second, static_cast<int>(fTop + 5 * RowHeight() + 4));
}

TEST_F(WidgetComboBoxTest, TwentyItemsShowTwelveRowsAndABar) {
  cWidgetComboBox* pCombo = NewCombo(10, 20);
  ClickButton(pCombo);
  ASSERT_TRUE(pCombo->IsListOpen());
  EXPECT_FLOAT_EQ(pCombo->GetListHeight(), 12 * RowHeight() + 4);
  cWidgetSlider* pBar = pCombo->GetSlider();
  EXPECT_TRUE(pBar->IsVisible());
  EXPECT_EQ(pBar->GetMaxValue(), 8);
  Shot();
  const int lBarX = static_cast<int>(pBar->GetGlobalPosition().x + 10);
  const int lBarY = static_cast<int>(pBar->GetGlobalPosition().y + pBar->GetSize().y / 2);
  EXPECT_FALSE(PixelIs(lBarX, lBarY, SkinColor(eGuiSkinGfx_ComboBoxBackground))) << PixelText(lBarX, lBarY);
  EXPECT_TRUE(PixelIs(lBarX, lBarY, SkinColor(eGuiSkinGfx_SliderHandleBackground)) ||
              PixelIs(lBarX, lBarY, SkinColor(eGuiSkinGfx_SliderVertBackground)))
      << PixelText(lBarX, lBarY);
  // The wheel scrolls the list by a page.
  MoveTo(kComboX + 40, pCombo->GetGlobalPosition().y + pCombo->GetListPosition().y + 20);
  Wheel(-1);
  EXPECT_EQ(pCombo->GetFirstShownItem(), 8);
}

TEST_F(WidgetComboBoxTest, NearTheBottomTheListEndsAtTheScreenEdge) {
  cWidgetComboBox* pCombo = NewCombo(200, 5);
  ClickButton(pCombo);
  ASSERT_TRUE(pCombo->IsListOpen());
  const float fHeight = 5 * RowHeight() + 4;
  EXPECT_FLOAT_EQ(200 + pCombo->GetListPosition().y + fHeight, kH);
  Shot();
  const auto run = ColumnRun(static_cast<int>(kComboX + 120), 100, kH, SkinColor(eGuiSkinGfx_ComboBoxBackground));
  EXPECT_EQ(run.first, static_cast<int>(kH - fHeight));
  EXPECT_EQ(run.second, kH);
}

TEST_F(WidgetComboBoxTest, AClickInTheListPicksTheRowAndOneOutsideClosesWithoutChange) {
  cWidgetComboBox* pCombo = NewCombo(20, 5);
  ClickButton(pCombo);
  const float fListY = 20 + pCombo->GetListPosition().y;
  // Row 2: the rows start 2 below the list's top, after the corner's height (2).
  Click(kComboX + 40, fListY + 2 + 2 + RowHeight() * 2 + 4);
  EXPECT_FALSE(pCombo->IsListOpen());
  EXPECT_EQ(pCombo->GetSelectedItem(), 2);
  EXPECT_EQ(pCombo->GetText(), u"Row 2");
  EXPECT_EQ(pCombo->GetTextBox()->GetText(), u"Row 2");
  ASSERT_EQ(mChanges.mlCount, 1);
  EXPECT_EQ(mChanges.mLastData.mlVal, 2);

  ClickButton(pCombo);
  ASSERT_TRUE(pCombo->IsListOpen());
  Click(300, 230);
  EXPECT_FALSE(pCombo->IsListOpen());
  EXPECT_EQ(pCombo->GetSelectedItem(), 2);
  EXPECT_EQ(mChanges.mlCount, 1);
  // The set's attention is back where it was.
  EXPECT_EQ(mpSet->GetAttentionWidget(), nullptr);
}

TEST_F(WidgetComboBoxTest, SelectingTheSelectedIndexSendsNothingAndEmptyingTheListReportsNone) {
  cWidgetComboBox* pCombo = NewCombo(20, 5);
  pCombo->SetSelectedItem(4);
  EXPECT_EQ(mChanges.mlCount, 1);
  pCombo->SetSelectedItem(4);
  pCombo->SetSelectedItem(5);
  EXPECT_EQ(mChanges.mlCount, 1);
  // The selected row goes: the last remaining row, here none, takes its place and is reported.
  pCombo->ClearItems();
  EXPECT_EQ(pCombo->GetSelectedItem(), -1);
  EXPECT_EQ(mChanges.mlCount, 2);
  EXPECT_EQ(mChanges.mLastData.mlVal, -1);
  EXPECT_EQ(pCombo->GetText(), u"");
  // An empty list does not open.
  ClickButton(pCombo);
  EXPECT_FALSE(pCombo->IsListOpen());
}

// A list scrolled to its end and then rebuilt with fewer items (the path combo after going up from
// a deep folder) opens at its first row again, with and without a bar, and a click on the first
// row picks the first item.
TEST_F(WidgetComboBoxTest, AScrolledListRebuiltWithFewerItemsShowsAndPicksItsFirstRow) {
  for (int lItems : {3, 15}) {
    SCOPED_TRACE(lItems);
    cWidgetComboBox* pCombo = NewCombo(10, 20);
    ClickButton(pCombo);
    MoveTo(kComboX + 40, 10 + pCombo->GetListPosition().y + 20);
    Wheel(-1);
    ASSERT_EQ(pCombo->GetFirstShownItem(), 8);
    Click(300, 230);
    ASSERT_FALSE(pCombo->IsListOpen());

    pCombo->ClearItems();
    for (int i = 0; i < lItems; ++i) pCombo->AddItem(u"Item " + cString::ToStringW(i, 0));
    EXPECT_EQ(pCombo->GetFirstShownItem(), 0);
    EXPECT_EQ(pCombo->GetSlider()->GetValue(), 0);
    ClickButton(pCombo);
    ASSERT_TRUE(pCombo->IsListOpen());
    const int lRows = std::min(lItems, 12);
    EXPECT_FLOAT_EQ(pCombo->GetListHeight(), lRows * RowHeight() + 4);
    // The first row is drawn under the mouse, highlighted: read right of its text, left of a bar.
    const float fListY = 10 + pCombo->GetListPosition().y;
    MoveTo(kComboX + 40, fListY + 2 + 2 + 4);
    Shot();
    EXPECT_TRUE(PixelIs(static_cast<int>(kComboX + 100), static_cast<int>(fListY + 2 + 2 + 4),
                        SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack)))
        << "no highlighted first row";
    Click(kComboX + 40, fListY + 2 + 2 + 4);
    EXPECT_FALSE(pCombo->IsListOpen());
    EXPECT_EQ(pCombo->GetSelectedItem(), 0);
    EXPECT_EQ(pCombo->GetText(), u"Item 0");
    mpSet->DestroyWidget(pCombo);
  }
}

// Each row's text is drawn 3 right of the list's left edge and 2 below its top, one row every font
// height + 2, in the default font colour; the row under the mouse on the highlight back in the
// highlight colour.
TEST_F(WidgetComboBoxTest, ListRowsAreDrawnOneUnderTheOtherAndTheHighlightedRowInItsColour) {
  cWidgetComboBox* pCombo = NewCombo(20, 5);
  ClickButton(pCombo);
  ASSERT_TRUE(pCombo->IsListOpen());
  const float fListY = 20 + pCombo->GetListPosition().y;
  const float fFont = DefaultFontHeight();
  MoveTo(kComboX + 40, fListY + 2 + 2 + RowHeight() * 3 + 4);
  ASSERT_EQ(pCombo->GetHighlightedItem(), 3);
  Shot();
  const cColor cBack = SkinColor(eGuiSkinGfx_ComboBoxBackground);
  const cColor cSelBack = SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack);
  const cColor cDefault = mpSkin->GetFont(eGuiSkinFont_Default)->mColor;
  const cVector3f vAttr = mpSkin->GetAttribute(eGuiSkinAttribute_DefaultFontHighlightColor);
  const cColor cHighlight(vAttr.x, vAttr.y, vAttr.z, 1);
  const int lX0 = static_cast<int>(kComboX + 3);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const int lTop = static_cast<int>(fListY + 2 + RowHeight() * static_cast<float>(i));
    const int lEnd = lX0 + static_cast<int>(TextWidth(u"Row " + cString::ToStringW(i, 0))) + 1;
    const bool bHighlighted = i == 3;
    EXPECT_GT(CountText(lX0, lTop, lEnd, lTop + static_cast<int>(fFont), bHighlighted ? cSelBack : cBack,
                        bHighlighted ? cHighlight : cDefault),
              4);
    EXPECT_EQ(CountText(lX0, lTop, lEnd, lTop + static_cast<int>(fFont), bHighlighted ? cSelBack : cBack,
                        bHighlighted ? cDefault : cHighlight),
              0);
    // The highlight back spans the box's width, the font's height, from the list's left edge.
    if (bHighlighted) {
      EXPECT_EQ(RowRun(lTop + 1, static_cast<int>(kComboX) - 4, static_cast<int>(kComboX + kComboW) + 4, cSelBack),
                std::make_pair(static_cast<int>(kComboX), static_cast<int>(kComboX + kComboW)));
      EXPECT_EQ(ColumnRun(static_cast<int>(kComboX + kComboW) - 2, lTop - 3, lTop + static_cast<int>(fFont) + 3,
                          cSelBack),
                std::make_pair(lTop, lTop + static_cast<int>(fFont)));
    }
  }
  // Nothing of a sixth row below the fifth.
  const int lBelow = static_cast<int>(fListY + 2 + RowHeight() * 5);
  EXPECT_EQ(CountText(lX0, lBelow, lX0 + 60, lBelow + static_cast<int>(fFont), cBack, cDefault), 0);
}

// In the box's text box Up stops at the first item and Down at the last; each step is reported.
TEST_F(WidgetComboBoxTest, UpAndDownInTheTextBoxStepThroughTheItemsWithinTheList) {
  cWidgetComboBox* pCombo = NewCombo(20, 3);
  pCombo->SetSelectedItem(0);
  Click(kComboX + 20, 28);
  ASSERT_EQ(mpSet->GetFocusedWidget(), pCombo->GetTextBox());
  PressKey(SDLK_UP);
  EXPECT_EQ(pCombo->GetSelectedItem(), 0);
  EXPECT_EQ(mChanges.mlCount, 1);
  const int vDown[] = {1, 2, 2};
  for (int lExpected : vDown) {
    PressKey(SDLK_DOWN);
    EXPECT_EQ(pCombo->GetSelectedItem(), lExpected);
  }
  EXPECT_EQ(mChanges.mlCount, 3);
  EXPECT_EQ(pCombo->GetText(), u"Row 2");
  EXPECT_EQ(pCombo->GetTextBox()->GetText(), u"Row 2");
  PressKey(SDLK_UP);
  EXPECT_EQ(pCombo->GetSelectedItem(), 1);
  // With a modifier the keys are not the box's.
  PressKey(SDLK_UP, KMOD_LSHIFT);
  EXPECT_EQ(pCombo->GetSelectedItem(), 1);
}

// A game pad opens the list with button 1, moves the highlight with the arrows (the list scrolls
// once it passes the twelfth shown row), picks with button 1 and closes unchanged with button 2.
TEST_F(WidgetComboBoxTest, APadOpensMovesPicksAndClosesTheList) {
  cWidgetComboBox* pCombo = NewCombo(10, 20);
  mpSet->SetFocusedWidget(pCombo);
  mpSet->SetDefaultFocusNavWidget(pCombo);
  auto arrow = [this](eUIArrow aDir) {
    mpSet->SendMessage(eGuiMessage_UIArrowPress, cGuiMessageData(static_cast<int>(aDir)));
    mpSet->SendMessage(eGuiMessage_UIArrowRelease, cGuiMessageData(static_cast<int>(aDir)));
  };
  auto pad = [this](int alButton) {
    const bool bHandled = mpSet->SendMessage(eGuiMessage_UIButtonPress, cGuiMessageData(alButton));
    mpSet->SendMessage(eGuiMessage_UIButtonRelease, cGuiMessageData(alButton));
    return bHandled;
  };
  EXPECT_TRUE(pad(1));
  ASSERT_TRUE(pCombo->IsListOpen());
  EXPECT_EQ(pCombo->GetHighlightedItem(), -1);
  for (int i = 0; i < 13; ++i) arrow(eUIArrow_Down);
  EXPECT_EQ(pCombo->GetHighlightedItem(), 12);
  EXPECT_EQ(pCombo->GetFirstShownItem(), pCombo->GetSlider()->GetButtonValueAdd() * (12 - 11));
  arrow(eUIArrow_Up);
  EXPECT_EQ(pCombo->GetHighlightedItem(), 11);
  EXPECT_TRUE(pad(1));
  EXPECT_FALSE(pCombo->IsListOpen());
  EXPECT_EQ(pCombo->GetSelectedItem(), 11);
  EXPECT_EQ(mChanges.mlCount, 1);
  // The set has its focus back.
  EXPECT_EQ(mpSet->GetFocusedWidget(), pCombo);

  EXPECT_TRUE(pad(1));
  ASSERT_TRUE(pCombo->IsListOpen());
  EXPECT_EQ(pCombo->GetHighlightedItem(), 11);
  arrow(eUIArrow_Down);
  pad(2);
  EXPECT_FALSE(pCombo->IsListOpen());
  EXPECT_EQ(pCombo->GetSelectedItem(), 11);
  EXPECT_EQ(mChanges.mlCount, 1);
}

// The drop button stands at the right end of the text box's background: its width is the skin's
// button width + 2, its height the background's + 2, its right edge the background's minus the
// button width (the text box's corners are 2, the skin's button width 16).
TEST_F(WidgetComboBoxTest, TheDropButtonStandsAtTheRightOfTheTextBoxBackground) {
  cWidgetComboBox* pCombo = NewCombo(30, 3);
  const float fW = kComboW, fH = pCombo->GetSize().y;
  const float fButton = mpSkin->GetAttribute(eGuiSkinAttribute_ComboBoxButtonWidth).x;
  const cVector2f vBg(fW - 2 - 2, fH - 2 - 2);
  const float fX = kComboX + fW - (fW - vBg.x) * 0.5f - fButton, fY = 30 + (fH - vBg.y) * 0.5f;
  EXPECT_EQ(pCombo->GetButton()->GetSize(), cVector2f(fButton + 2, vBg.y + 2));
  Shot();
  // The button's own background lies inside its corners (2).
  const cColor cButton = SkinColor(eGuiSkinGfx_ButtonUpBackground);
  EXPECT_EQ(RowRun(static_cast<int>(fY + 8), static_cast<int>(kComboX), static_cast<int>(kComboX + fW) + 4, cButton),
            std::make_pair(static_cast<int>(fX) + 2, static_cast<int>(fX + fButton + 2) - 2));
  EXPECT_EQ(ColumnRun(static_cast<int>(fX) + 6, 20, 60, cButton),
            std::make_pair(static_cast<int>(fY) + 2, static_cast<int>(fY + vBg.y + 2) - 2));
  // Left of it the text box's background.
  EXPECT_TRUE(PixelIs(static_cast<int>(fX) - 3, static_cast<int>(fY + 8), SkinColor(eGuiSkinGfx_TextBoxBackground)));
}

// An editable box passes its text box's text changes and Enter on; a read-only one neither takes
// the typing nor sends Enter; a picked item's text reaches the text box without a forwarded change.
TEST_F(WidgetComboBoxTest, AnEditableBoxForwardsItsTextBoxChangesAndEnter) {
  cWidgetComboBox* pCombo = NewCombo(20, 3);
  test::cMessageCounter changes, enters;
  changes.Watch(pCombo, eGuiMessage_TextChange);
  enters.Watch(pCombo, eGuiMessage_TextBoxEnter);
  EXPECT_FALSE(pCombo->GetCanEdit());
  Click(kComboX + 20, 28);
  ASSERT_EQ(mpSet->GetFocusedWidget(), pCombo->GetTextBox());
  PressKey(SDLK_END);
  Type("q");
  PressKey(SDLK_RETURN);
  EXPECT_EQ(pCombo->GetTextBox()->GetText(), u"");
  EXPECT_EQ(changes.mlCount, 0);
  EXPECT_EQ(enters.mlCount, 0);

  pCombo->SetCanEdit(true);
  EXPECT_TRUE(pCombo->GetCanEdit());
  Type("ab");
  EXPECT_EQ(pCombo->GetTextBox()->GetText(), u"ab");
  EXPECT_EQ(changes.mlCount, 2);
  // The text box always reports Enter, changed or not.
  PressKey(SDLK_RETURN);
  PressKey(SDLK_RETURN);
  EXPECT_EQ(enters.mlCount, 2);

  // The box's own text change is reported once, by the box; the text box's copy is not passed on.
  pCombo->SetSelectedItem(1);
  EXPECT_EQ(pCombo->GetTextBox()->GetText(), u"Row 1");
  EXPECT_EQ(changes.mlCount, 3);
}

}  // namespace
}  // namespace vyke
