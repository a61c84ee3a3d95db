// Labels: sizing to the text, the slow back-and-forth scroll of a wrapped text, and the length
// limit. The font is the tests' unit font: every character one unit of the text size wide.

#include "engine/gui/WidgetLabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/resources/FontData.h"
#include "tests/engine/gui/WidgetScreenshotFixture.h"
#include "tests/engine/gui/WidgetTestSupport.h"

namespace vyke {
namespace {

class WidgetLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mpSet.reset(test::NewTestSet());
    mpLabel = mpSet->CreateWidgetLabel(cVector3f(10, 10, 0), cVector2f(100, 30), u"");
    mpLabel->SetDefaultFontType(&mFont);
  }

  std::unique_ptr<cGuiSet> mpSet;
  test::cUnitFont mFont;
  cWidgetLabel* mpLabel = nullptr;
};

TEST_F(WidgetLabelTest, AutomaticSizeFollowsTheTextAndTheFontSize) {
  mpLabel->SetDefaultFontSize(cVector2f(10, 12));
  mpLabel->SetText(u"Hello");
  EXPECT_FLOAT_EQ(mpLabel->GetSize().x, 100);  // not asked for yet
  mpLabel->SetAutogenerateSize(true);
  EXPECT_FLOAT_EQ(mpLabel->GetSize().x, 50);
  EXPECT_FLOAT_EQ(mpLabel->GetSize().y, 12);
  mpLabel->SetDefaultFontSize(cVector2f(8, 9));
  EXPECT_FLOAT_EQ(mpLabel->GetSize().x, 40);
  EXPECT_FLOAT_EQ(mpLabel->GetSize().y, 9);
  mpLabel->SetText(u"Hi");
  EXPECT_FLOAT_EQ(mpLabel->GetSize().x, 16);
  // Only a change of the setting starts the text over; switching it off keeps the size.
  mpLabel->SetScrollOffset(5);
  mpLabel->SetAutogenerateSize(true);
  EXPECT_FLOAT_EQ(mpLabel->GetScrollOffset(), 5);
  mpLabel->SetAutogenerateSize(false);
  EXPECT_FALSE(mpLabel->GetAutogenerateSize());
  EXPECT_FLOAT_EQ(mpLabel->GetScrollOffset(), 0);
  EXPECT_FLOAT_EQ(mpLabel->GetSize().x, 16);
  mpLabel->SetText(u"Hello");
  EXPECT_FLOAT_EQ(mpLabel->GetSize().x, 16);
}

// Five rows of font height 10 (row height 12, text height 11 x 5 = 55) in a label 30 high.
TEST_F(WidgetLabelTest, WrappedTextWaitsThenScrollsDownAndBackWithoutPause) {
  mpLabel->SetDefaultFontSize(cVector2f(10, 10));
  mpLabel->SetWordWrap(true);
  mpLabel->SetScrollWaitTime(1);
  // Rows of four letters: 40 units fit in 45, a second word does not.
  mpLabel->SetText(u"aaaa bbbb cccc dddd eeee");
  mpLabel->SetSize(cVector2f(45, 30));
  mpSet->DrawAll(0.01f);
  mpSet->ClearDrawQueue();
  ASSERT_FLOAT_EQ(mpLabel->GetTextHeight(), 55);

  // The wait: one second without movement.
  for (int i = 0; i < 9; ++i) mpSet->Update(0.1f);
  EXPECT_FLOAT_EQ(mpLabel->GetScrollOffset(), 0);

  // Then down by dt per step until offset + 30 + step would pass 55, up to 0, and down again.
  float fMax = 0;
  bool bBackAtTop = false;
  bool bDownAgain = false;
  float fPrev = 0;
  for (int i = 0; i < 2000 && !bDownAgain; ++i) {
    mpSet->Update(0.05f);
    const float fOffset = mpLabel->GetScrollOffset();
    ASSERT_LE(fOffset + 30, 55 + 1e-3f);
    ASSERT_GE(fOffset, -1e-3f);
    fMax = std::max(fMax, fOffset);
    if (fMax > 24 && fOffset < 0.05f) bBackAtTop = true;
    if (bBackAtTop && fOffset > fPrev) bDownAgain = true;
    fPrev = fOffset;
  }
  EXPECT_GT(fMax, 24.9f);
  EXPECT_TRUE(bBackAtTop);
  EXPECT_TRUE(bDownAgain);

  // A new text starts over with the wait.
  mpLabel->SetText(u"x");
  EXPECT_FLOAT_EQ(mpLabel->GetScrollOffset(), 0);
  mpSet->Update(0.5f);
  EXPECT_FLOAT_EQ(mpLabel->GetScrollOffset(), 0);
}

TEST_F(WidgetLabelTest, ScrollSpeedMultiplierScalesTheStep) {
  mpLabel->SetDefaultFontSize(cVector2f(10, 10));
  mpLabel->SetWordWrap(true);
  mpLabel->SetScrollWaitTime(0);
  mpLabel->SetScrollSpeedMul(4);
  mpLabel->SetText(u"aaaa bbbb cccc dddd eeee");
  mpLabel->SetSize(cVector2f(45, 30));
  mpSet->DrawAll(0.01f);
  mpSet->ClearDrawQueue();
  mpSet->Update(0.5f);
  EXPECT_FLOAT_EQ(mpLabel->GetScrollOffset(), 2);
}

class WidgetLabelScreenshotTest : public test::cWidgetScreenshotTest {
 protected:
  // The rightmost x of anything drawn in the rows, or -1.
  int RightmostInk(int alY0, int alY1) const {
    int lRight = -1;
    for (int y = alY0; y < alY1; ++y)
      for (int x = 0; x < kW; ++x)
        if (!PixelIs(x, y, cColor(0, 0, 0, 1))) lRight = std::max(lRight, x);
    return lRight;
  }
};

TEST_F(WidgetLabelScreenshotTest, LengthLimitShowsTheFirstLettersOnly) {
  cWidgetLabel* pLabel = mpSet->CreateWidgetLabel(cVector3f(20, 20, 0), cVector2f(200, 20), u"Hello");
  cGuiSkinFont* pFont = mpSkin->GetFont(eGuiSkinFont_Default);
  ASSERT_NE(pFont->mpFont, nullptr);
  const float fFull = pFont->mpFont->GetLength(pFont->mvSize, u"Hello");
  const float fThree = pFont->mpFont->GetLength(pFont->mvSize, u"Hel");
  const float fTwo = pFont->mpFont->GetLength(pFont->mvSize, u"He");
  Shot();
  const int lFullInk = RightmostInk(20, 40);
  EXPECT_GT(lFullInk, 20 + fThree);
  EXPECT_LE(lFullInk, 20 + fFull + 1);
  pLabel->SetMaxTextLength(3);
  Shot();
  const int lInk = RightmostInk(20, 40);
  EXPECT_GT(lInk, 20 + fTwo);
  EXPECT_LE(lInk, 20 + fThree + 1);
}

// The text stands at the label's left edge, its middle or its right edge as aligned: a label of
// 200 x 20 at (20, 20) puts "Hello" from x 20, around 120 or up to 220.
TEST_F(WidgetLabelScreenshotTest, TheTextStandsAtTheEdgeOrMiddleItIsAlignedTo) {
  cWidgetLabel* pLabel = mpSet->CreateWidgetLabel(cVector3f(20, 20, 0), cVector2f(200, 20), u"Hello");
  cGuiSkinFont* pFont = mpSkin->GetFont(eGuiSkinFont_Default);
  ASSERT_NE(pFont->mpFont, nullptr);
  const float fLength = pFont->mpFont->GetLength(pFont->mvSize, u"Hello");
  ASSERT_GT(fLength, 10);
  const struct {
    eFontAlign mAlign;
    float mfLeft;
  } vCases[] = {{eFontAlign_Left, 20}, {eFontAlign_Center, 120 - fLength / 2}, {eFontAlign_Right, 220 - fLength}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mAlign);
    pLabel->SetTextAlign(c.mAlign);
    Shot();
    int lLeft = -1;
    for (int x = 0; x < kW && lLeft < 0; ++x)
      for (int y = 20; y < 40 && lLeft < 0; ++y)
        if (!PixelIs(x, y, cColor(0, 0, 0, 1))) lLeft = x;
    const int lRight = RightmostInk(20, 40);
    EXPECT_GE(lLeft, c.mfLeft - 1);
    EXPECT_LE(lLeft, c.mfLeft + fLength / 5);
    EXPECT_LE(lRight, c.mfLeft + fLength + 1);
    EXPECT_GT(lRight, c.mfLeft + fLength * 4 / 5);
  }
}

// Wrapped, the rows stand a font height and 2 apart from the label's top, and a length limit
// counts over the rows: the row it falls in is cut to what is left and is the last drawn. Three
// rows of "Hello" with a limit of 7 give the first row whole, "H" on the second, nothing on the
// third; a disabled label draws its text grey (0.5).
TEST_F(WidgetLabelScreenshotTest, WrappedRowsStandARowApartAndTheLimitCountsOverThem) {
  cGuiSkinFont* pFont = mpSkin->GetFont(eGuiSkinFont_Default);
  ASSERT_NE(pFont->mpFont, nullptr);
  const float fRow = pFont->mvSize.y + 2;
  const float fWidth = pFont->mpFont->GetLength(pFont->mvSize, u"Hello") + 4;
  cWidgetLabel* pLabel = mpSet->CreateWidgetLabel(cVector3f(20, 20, 0), cVector2f(fWidth, 3 * fRow), u"Hello Hello Hello");
  pLabel->SetWordWrap(true);
  tWStringVec vRows;
  pFont->mpFont->GetWordWrapRows(fWidth, pFont->mvSize, u"Hello Hello Hello", vRows);
  ASSERT_EQ(vRows.size(), 3u);
  auto Band = [&](int alRow) {
    return std::pair<int, int>{20 + static_cast<int>(alRow * fRow), 20 + static_cast<int>(alRow * fRow + pFont->mvSize.y)};
  };
  Shot();
  for (int i = 0; i < 3; ++i) EXPECT_GT(RightmostInk(Band(i).first, Band(i).second), 20 + fWidth / 2) << i;
  EXPECT_FLOAT_EQ(pLabel->GetTextHeight(), (fRow - 1) * 3);

  pLabel->SetMaxTextLength(static_cast<int>(vRows[0].size()) + 1);
  Shot();
  const float fFirst = pFont->mpFont->GetLength(pFont->mvSize, vRows[1].substr(0, 1));
  EXPECT_GT(RightmostInk(Band(0).first, Band(0).second), 20 + fWidth / 2);
  const int lSecond = RightmostInk(Band(1).first, Band(1).second);
  EXPECT_GE(lSecond, 20);
  EXPECT_LE(lSecond, 20 + fFirst + 1);
  EXPECT_EQ(RightmostInk(Band(2).first, Band(2).second), -1);

  // The glyphs' brightest texel over black is the text colour times its coverage, the same
  // coverage enabled and disabled: the skin font's colour against 0.5 grey.
  pLabel->SetMaxTextLength(-1);
  auto Brightest = [&] {
    Shot();
    float fBrightest = 0;
    for (int y = 20; y < 20 + 3 * fRow; ++y)
      for (int x = 20; x < 20 + fWidth; ++x) fBrightest = std::max(fBrightest, Pixel(x, y).r);
    return fBrightest;
  };
  const float fEnabled = Brightest();
  ASSERT_GT(pFont->mColor.r, 0.6f);
  const float fCoverage = fEnabled / pFont->mColor.r;
  pLabel->SetEnabled(false);
  EXPECT_NEAR(Brightest(), 0.5f * fCoverage, 3.0f / 255);
}

// A label of 100 x 20 at (20, 60) with its background: the background reaches 2 past every edge,
// (18, 58)-(122, 82), in the background colour.
TEST_F(WidgetLabelScreenshotTest, TheBackgroundReachesTwoPastEveryEdge) {
  cWidgetLabel* pLabel = mpSet->CreateWidgetLabel(cVector3f(20, 60, 0), cVector2f(100, 20), u"");
  pLabel->SetDrawBackGround(true);
  const cColor back = SkinColor(eGuiSkinGfx_FrameBackground);
  const cColor tint(1, 0.5f, 1, 1);
  pLabel->SetBackGroundColor(tint);
  const cColor tinted(back.r * tint.r, back.g * tint.g, back.b * tint.b, 1);
  Shot();
  for (auto [x, y] : {std::pair{18, 58}, std::pair{121, 81}, std::pair{70, 70}})
    EXPECT_TRUE(PixelIs(x, y, tinted)) << x << ", " << y;
  for (auto [x, y] : {std::pair{17, 70}, std::pair{122, 70}, std::pair{70, 57}, std::pair{70, 82}})
    EXPECT_TRUE(PixelIs(x, y, cColor(0, 0, 0, 1))) << x << ", " << y;
}

// A wrapped text scrolled by one row draws each row a row higher. A clipping label draws its
// text inside its own rectangle only, so the first row, now above the label, is cut away; a
// label that does not clip draws it there. Three rows of "Hello" in a label two rows high at
// (20, 40).
TEST_F(WidgetLabelScreenshotTest, TheScrollOffsetLiftsTheRowsAndAClippingLabelCutsThemAtItsEdge) {
  cGuiSkinFont* pFont = mpSkin->GetFont(eGuiSkinFont_Default);
  ASSERT_NE(pFont->mpFont, nullptr);
  const float fRow = pFont->mvSize.y + 2;
  const float fWidth = pFont->mpFont->GetLength(pFont->mvSize, u"Hello") + 4;
  cWidgetLabel* pLabel = mpSet->CreateWidgetLabel(cVector3f(20, 40, 0), cVector2f(fWidth, 2 * fRow), u"Hello Hello Hello");
  pLabel->SetWordWrap(true);
  pLabel->SetClipActive(true);
  pLabel->SetScrollOffset(fRow);
  // Bands of font height: row 0 now at 40 - fRow, row 1 at 40, row 2 at 40 + fRow.
  auto Band = [&](int alRow) {
    const float fTop = 40 - fRow + static_cast<float>(alRow) * fRow;
    return std::pair<int, int>{static_cast<int>(std::ceil(fTop)), static_cast<int>(fTop + pFont->mvSize.y)};
  };
  Shot();
  EXPECT_FLOAT_EQ(pLabel->GetScrollOffset(), fRow);  // still waiting: no movement yet
  EXPECT_EQ(RightmostInk(Band(0).first, Band(0).second), -1);
  EXPECT_GT(RightmostInk(Band(1).first, Band(1).second), 20 + fWidth / 2);
  EXPECT_GT(RightmostInk(Band(2).first, Band(2).second), 20 + fWidth / 2);

  pLabel->SetClipActive(false);
  Shot();
  EXPECT_GT(RightmostInk(Band(0).first, Band(0).second), 20 + fWidth / 2);
  EXPECT_GT(RightmostInk(Band(1).first, Band(1).second), 20 + fWidth / 2);
}

}  // namespace
}  // namespace vyke
