// Labels: sizing to the text, the slow back-and-forth scroll of a wrapped text, and the length
// limit. The font is the tests' unit font: every character one unit of the text size wide.

#include "engine/gui/WidgetLabel.h"

#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
}  // namespace vyke
