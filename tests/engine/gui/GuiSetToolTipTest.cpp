// The set's tool tip as it shows on the real window: a black frame with a light-yellow field one
// pixel inside it and the text from three pixels in, placed after the pointer graphics; and the
// default text a widget takes from its skin.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/gui/WidgetFrame.h"
#include "engine/resources/FontData.h"
#include "tests/engine/gui/GuiTestWidget.h"
#include "tests/engine/gui/WidgetScreenshotFixture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using test::cTestWidget;

// Draws its text in the highlight colour at its place.
class cHighlightWidget : public cTestWidget {
 public:
  using cTestWidget::cTestWidget;

 protected:
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override {
    (void)afTimeStep;
    (void)apClipArea;
    DrawDefaultTextHighlighted(GetText(), GetGlobalPosition(), eFontAlign_Left);
  }
};

class GuiSetToolTipTest : public test::cWidgetScreenshotTest {
 protected:
  // The test skin with a white frame background, so that what a frame tints it with shows as is.
  cGuiSkin* WhiteFrameSkin() {
    std::ifstream file(std::string(VYKE_TEST_BIN_DIR) + "/../bin/core/gui/gui_test_rects.skin");
    std::stringstream text;
    text << file.rdbuf();
    const std::string sSkin = std::regex_replace(
        text.str(), std::regex("<Gfx color=\"[^\"]*\"( file=\"\" type=\"FrameBackground\")"), "<Gfx color=\"1 1 1 1\"$1");
    EXPECT_NE(sSkin, text.str());
    mFolder.Write("gui_test_rects_white_frame.skin", sSkin);
    Resources()->AddResourceDir(mFolder.Path(), false);
    return mpGui->CreateSkin("gui_test_rects_white_frame.skin");
  }

  // A pixel's centre lies in [a, b).
  static bool Covered(int alPixel, float afA, float afB) {
    const float fCentre = static_cast<float>(alPixel) + 0.5f;
    return afA <= fCentre && fCentre < afB;
  }

  test::cTempFolder mFolder;
};

TEST_F(GuiSetToolTipTest, ATipIsABlackRimAroundALightYellowFieldWithItsTextInside) {
  cGuiSkin* pSkin = WhiteFrameSkin();
  ASSERT_NE(pSkin, nullptr);
  mpSet->SetSkin(pSkin);
  mpSet->DestroyAllWidgets();  // the tool-tip widgets are made again with this skin
  ASSERT_NE(mpSet->GetToolTipFrame(), nullptr);

  // A white backdrop under everything, so that the black rim shows.
  cWidgetFrame* pBackdrop = mpSet->CreateWidgetFrame(cVector3f(0, 0, 0), cVector2f(kW, kH), false);
  pBackdrop->SetDrawBackground(true);
  pBackdrop->SetBackGroundColor(cColor(1, 1, 1, 1));
  cTestWidget* pSource = cTestWidget::Create(mpSet, cVector3f(50, 100, 1), cVector2f(50, 50));
  const tWString sTip = u"tip";
  pSource->SetToolTip(sTip);

  const int lMouseX = 60, lMouseY = 110;
  mpGui->ForwardMouseMove(cVector2l(lMouseX, lMouseY), cVector2l(1, 1));
  ASSERT_EQ(mpSet->GetToolTipSource(), pSource);
  Shot(0.1f);
  EXPECT_FALSE(mpSet->GetToolTipFrame()->IsVisible());
  for (int i = 0; i < 8; ++i) Shot(0.1f);
  ASSERT_TRUE(mpSet->GetToolTipFrame()->IsVisible());

  // Where the text puts the tip: right below the pointer graphics, the text's width plus 3 on each
  // side (at most 0.4 of the screen), one row of the 12-high font plus 3 above and below.
  iFontData* pFont = mpSet->GetToolTipLabel()->GetDefaultFontType();
  ASSERT_NE(pFont, nullptr);
  const cVector2f vFontSize(12, 12);
  tWStringVec vRows;
  pFont->GetWordWrapRows(kW * 0.4f, vFontSize, sTip, vRows);
  ASSERT_EQ(vRows.size(), 1u);
  const float fW = std::min(kW * 0.4f, pFont->GetLength(vFontSize, sTip) + 3 + 3);
  const float fH = (vFontSize.y + 2) * 1 - 2 + 3 + 3;
  cGuiGfxElement* pPointer = mpSet->GetCurrentPointer();
  const cVector2f vPointer = pPointer ? pPointer->GetImageSize() : cVector2f(0, 0);
  const float fX0 = static_cast<float>(lMouseX) + vPointer.x;
  const float fY0 = static_cast<float>(lMouseY) + vPointer.y;
  const cColor white(1, 1, 1, 1), black(0, 0, 0, 1), field(1, 1, 0.882f, 1);
  // Both frames clip, and a frame's background is drawn in the area it gives its children: the
  // scissor of that area starts at the truncated corner and is the truncated size long.
  auto Shown = [](int alPixel, float afFrom, float afLength) {
    const int lFrom = static_cast<int>(afFrom);
    return Covered(alPixel, afFrom, afFrom + afLength) && alPixel >= lFrom &&
           alPixel < lFrom + static_cast<int>(afLength);
  };
  auto Want = [&](int alX, int alY) {
    if (Shown(alX, fX0 + 1, fW - 2) && Shown(alY, fY0 + 1, fH - 2)) return field;
    if (Shown(alX, fX0, fW) && Shown(alY, fY0, fH)) return black;
    return white;
  };

  const int lX0 = static_cast<int>(fX0), lY0 = static_cast<int>(fY0);
  const int lX1 = static_cast<int>(fX0 + fW), lY1 = static_cast<int>(fY0 + fH);
  // The rows above the text and the columns left of it: rim, field and backdrop only.
  for (int y : {lY0 - 1, lY0, lY0 + 1})
    for (int x = lX0 - 2; x <= lX1 + 2; ++x) EXPECT_TRUE(PixelIs(x, y, Want(x, y))) << x << "," << y;
  for (int x : {lX0 - 1, lX0, lX0 + 1, lX0 + 2})
    for (int y = lY0 - 2; y <= lY1 + 2; ++y) EXPECT_TRUE(PixelIs(x, y, Want(x, y))) << x << "," << y;
  // The right and bottom rims where no text reaches.
  for (int y = lY0 - 2; y <= lY1 + 2; ++y) EXPECT_TRUE(PixelIs(lX1 + 1, y, Want(lX1 + 1, y))) << y;
  for (int x = lX0 - 2; x <= lX1 + 2; ++x) EXPECT_TRUE(PixelIs(x, lY1 + 1, Want(x, lY1 + 1))) << x;
  EXPECT_TRUE(PixelIs(lX0 + 1, lY0 + 1, field));
  EXPECT_TRUE(PixelIs(lX0, lY0 + 5, black));

  // The text: drawn inside the field, from 3 right and 2 below the rim's corner.
  int lTextPixels = 0;
  for (int y = lY0; y < lY1; ++y)
    for (int x = lX0; x < lX1; ++x) {
      if (PixelIs(x, y, Want(x, y))) continue;
      ++lTextPixels;
      EXPECT_GE(x, lX0 + 3) << x << "," << y;
      EXPECT_GE(y, lY0 + 2) << x << "," << y;
    }
  EXPECT_GT(lTextPixels, 10);

  // A press hides it: the backdrop shows where it was.
  mpGui->ForwardMouseDown(eGuiMouseButton_Left);
  mpGui->ForwardMouseUp(eGuiMouseButton_Left);
  Shot(0.1f);
  EXPECT_FALSE(mpSet->GetToolTipFrame()->IsVisible());
  EXPECT_TRUE(PixelIs(lX0, lY0 + 5, white));
  EXPECT_TRUE(PixelIs(lX0 + 1, lY0 + 1, white));
  mpSet->DestroyAllWidgets();
}

TEST_F(GuiSetToolTipTest, AWidgetTakesItsDefaultTextFromTheSkinsDefaultFont) {
  // The test skin's default font is gui_sans at 12 x 12 in (0.9, 0.9, 0.9); its highlight colour
  // attribute is (1, 0.85, 0.4).
  auto* pWidget = new cHighlightWidget(mpSet, mpSkin);
  mpSet->AddWidget(pWidget, nullptr);
  pWidget->SetPosition(cVector3f(20, 20, 0));
  pWidget->SetText(u"HHHH");
  ASSERT_NE(pWidget->GetDefaultFontType(), nullptr);
  EXPECT_EQ(pWidget->GetDefaultFontType(), mpSkin->GetFont(eGuiSkinFont_Default)->mpFont);
  EXPECT_FLOAT_EQ(pWidget->GetDefaultFontSize().x, 12);
  EXPECT_FLOAT_EQ(pWidget->GetDefaultFontSize().y, 12);
  const cColor& color = pWidget->GetDefaultFontColor();
  EXPECT_FLOAT_EQ(color.r, 0.9f);
  EXPECT_FLOAT_EQ(color.g, 0.9f);
  EXPECT_FLOAT_EQ(color.b, 0.9f);
  EXPECT_FLOAT_EQ(color.a, 1);
  EXPECT_EQ(pWidget->GetPointerGfx(), mpSkin->GetGfx(eGuiSkinGfx_PointerNormal));

  // The highlighted text is drawn in the attribute's colour: on black, each glyph pixel is that
  // colour times the glyph's coverage, so its channels keep the ratios 1 : 0.85 : 0.4.
  Shot();
  cColor brightest(0, 0, 0, 1);
  for (int y = 15; y < 45; ++y)
    for (int x = 15; x < 80; ++x)
      if (Pixel(x, y).r > brightest.r) brightest = Pixel(x, y);
  ASSERT_GT(brightest.r, 0.5f);
  EXPECT_NEAR(brightest.g / brightest.r, 0.85f, 0.02f);
  EXPECT_NEAR(brightest.b / brightest.r, 0.4f, 0.02f);

  // Without skin the defaults stay: no font, black text.
  auto* pBare = new cTestWidget(mpSet, nullptr);
  mpSet->AddWidget(pBare, nullptr);
  EXPECT_EQ(pBare->GetDefaultFontType(), nullptr);
  EXPECT_FLOAT_EQ(pBare->GetDefaultFontColor().r, 0);
  EXPECT_FLOAT_EQ(pBare->GetDefaultFontSize().x, 0);
  EXPECT_EQ(pBare->GetPointerGfx(), nullptr);
}

}  // namespace
}  // namespace vyke
