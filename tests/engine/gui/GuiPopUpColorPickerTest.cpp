// The colour picker's pointer lines and slider markers on the real window: where they stand and
// in which colour, worked out from the picker's layout (a 256 x 256 box, 20 x 256 sliders) and
// the colour, before and after the user picks with the mouse.

#include "engine/gui/GuiPopUpColorPicker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/resources/FontData.h"
#include "engine/system/EngineConstants.h"
#include "tests/engine/gui/ControlsWindowFixture.h"
#include "tests/engine/gui/WidgetTestSupport.h"

namespace vyke {
namespace {

class GuiPopUpColorPickerTest : public test::cControlsWindowTest {
 protected:
  void TearDown() override {
    if (mpPicker) mpPicker->SelfDestruct();
    Frame({});
    cControlsWindowTest::TearDown();
  }
  void Open(const cColor& aColor) {
    mColor = aColor;
    mpPicker = mpSet->CreatePopUpColorPicker(&mColor, nullptr, nullptr, nullptr, nullptr);
    Frame({});
  }
  // The picker (600 x 350) is larger than the window: it is moved so that the part to read shows,
  // with the box's left edge at window x afBoxX and its top at y -8.
  void Place(float afBoxX) {
    cWidgetWindow* pWindow = mpPicker->GetWindow();
    const cVector3f vBox = mpPicker->GetColorBox()->GetGlobalPosition();
    pWindow->SetPosition(pWindow->GetLocalPosition() + cVector3f(afBoxX - vBox.x, -8 - vBox.y, 0));
    Shot();
  }
  static int X(iWidget* apWidget) { return static_cast<int>(apWidget->GetGlobalPosition().x); }
  static int Y(iWidget* apWidget) { return static_cast<int>(apWidget->GetGlobalPosition().y); }
  // A horizontal line: the whole visible row [alX0, alX1) in the colour, the rows beside it not.
  void ExpectRow(int alY, int alX0, int alX1, const cColor& aColor, const char* asWhat) {
    const int lX0 = std::max(alX0, 0), lX1 = std::min(alX1, kW);
    EXPECT_EQ(RowRun(alY, lX0, lX1, aColor), std::make_pair(lX0, lX1)) << asWhat << " at y " << alY;
    const int lProbe = lX0 + 3;
    EXPECT_FALSE(PixelIs(lProbe, alY - 1, aColor)) << asWhat << " above: " << PixelText(lProbe, alY - 1);
    EXPECT_FALSE(PixelIs(lProbe, alY + 1, aColor)) << asWhat << " below: " << PixelText(lProbe, alY + 1);
  }
  void ExpectColumn(int alX, int alY0, int alY1, const cColor& aColor) {
    const int lY0 = std::max(alY0, 0), lY1 = std::min(alY1, kH);
    EXPECT_EQ(ColumnRun(alX, lY0, lY1, aColor), std::make_pair(lY0, lY1)) << "box column at x " << alX;
    EXPECT_FALSE(PixelIs(alX - 1, lY0 + 20, aColor)) << PixelText(alX - 1, lY0 + 20);
    EXPECT_FALSE(PixelIs(alX + 1, lY0 + 20, aColor)) << PixelText(alX + 1, lY0 + 20);
  }
  static bool SameColor(const cColor& a, const cColor& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  }
  static cColor Inverse(const cColor& c) { return cColor(1 - c.r, 1 - c.g, 1 - c.b, 1); }
  // A colour of hue 120 (green's sector) from saturation and brightness.
  static cColor Green(float afS, float afB) { return cColor(afB * (1 - afS), afB, afB * (1 - afS), 1); }

  // The label showing the text among the widget's descendants, or null.
  static cWidgetLabel* FindLabel(iWidget* apWidget, const tWString& asText) {
    for (iWidget* pChild : apWidget->GetChildren()) {
      if (pChild->GetType() == eWidgetType_Label && pChild->GetText() == asText) return static_cast<cWidgetLabel*>(pChild);
      if (cWidgetLabel* pFound = FindLabel(pChild, asText)) return pFound;
    }
    return nullptr;
  }

  cColor mColor;
  cGuiPopUpColorPicker* mpPicker = nullptr;
};

// "Hex" and "Vec" are labels of automatic size at font 12 x 12: each as wide as its text in that
// font and as high as the font, whatever font size the skin gives labels.
TEST_F(GuiPopUpColorPickerTest, TheHexAndVecLabelsAreSizedToTheirTextAtTheirOwnFontSize) {
  cGuiSkinFont* pSkinFont = mpSet->GetSkin()->GetFont(eGuiSkinFont_Default);
  ASSERT_NE(pSkinFont, nullptr);
  const cVector2f vSkinSize = pSkinFont->mvSize;
  pSkinFont->mvSize = cVector2f(20, 20);
  Open(cColor(1, 0, 0, 1));
  pSkinFont->mvSize = vSkinSize;
  for (const char16_t* pText : {u"Hex", u"Vec"}) {
    const tWString sText = pText;
    cWidgetLabel* pLabel = FindLabel(mpPicker->GetWindow(), sText);
    ASSERT_NE(pLabel, nullptr);
    ASSERT_NE(pLabel->GetDefaultFontType(), nullptr);
    const float fWidth = pLabel->GetDefaultFontType()->GetLength(cVector2f(12, 12), sText);
    EXPECT_GT(fWidth, 0);
    EXPECT_FLOAT_EQ(pLabel->GetSize().x, fWidth);
    EXPECT_FLOAT_EQ(pLabel->GetSize().y, 12);
  }
}

TEST_F(GuiPopUpColorPickerTest, TheBoxShowsLinesThroughTheColourAndTheSlidersMarkTheirValues) {
  // Hue 120, saturation 0.5, brightness 0.75, alpha 0.25; the H mode is chosen at opening.
  Open(cColor(0.375f, 0.75f, 0.375f, 0.25f));
  Place(10);
  cWidgetImage* pBox = mpPicker->GetColorBox();
  cWidgetImage* pSlider = mpPicker->GetColorSlider();
  // Saturation runs right, brightness up: 0.5 x 256 = 128 across, (1 - 0.75) x 256 = 64 down.
  const cColor line = Inverse(cColor(0.375f, 0.75f, 0.375f, 1));
  ExpectRow(Y(pBox) + 64, X(pBox), X(pBox) + 256, line, "box row");
  ExpectColumn(X(pBox) + 128, Y(pBox), Y(pBox) + 256, line);
  // The hue 120 / 360 up the slider: (1 - 1/3) x 256 = 170.7, row 170; the slider is pure green
  // there, so its marker is magenta.
  ExpectRow(Y(pSlider) + 170, X(pSlider), X(pSlider) + 20, cColor(1, 0, 1, 1), "hue marker");

  // Alpha 0.25: row (1 - 0.25) x 256 = 192, grey 1 - 0.25.
  Place(-50);
  cWidgetImage* pAlpha = mpPicker->GetAlphaSlider();
  ExpectRow(Y(pAlpha) + 192, X(pAlpha), X(pAlpha) + 20, cColor(0.75f, 0.75f, 0.75f, 1), "alpha marker");
}

// What the box and the sliders show, texel for texel at one unit a pixel, from the image rules:
// in the H mode on red (hue 0) the box holds saturation i / 255 across and brightness up, the
// colour slider the rainbow with hue 0 at the bottom, the alpha slider grey i at texel i, black
// at the bottom; in the R mode the slider ramps red and the box holds green and blue. Each
// channel is the 8-bit trunc(c x 255 + 0.5).
TEST_F(GuiPopUpColorPickerTest, TheBoxAndTheSlidersShowTheirImages) {
  Open(cColor(1, 0, 0, 1));
  auto Byte = [](float afC) { return std::floor(afC * 255 + 0.5f) / 255; };
  Place(10);
  cWidgetImage* pBox = mpPicker->GetColorBox();
  struct cTexel {
    int mlI, mlN;  // column from the left, row from the top
  };
  for (const cTexel& t : {cTexel{5, 20}, cTexel{250, 20}, cTexel{128, 128}, cTexel{60, 230}}) {
    const float fS = t.mlI / 255.0f, fB = (255 - t.mlN) / 255.0f;
    const cColor wanted(Byte(fB), Byte(fB * (1 - fS)), Byte(fB * (1 - fS)), 1);
    const int lX = X(pBox) + t.mlI, lY = Y(pBox) + t.mlN;
    EXPECT_TRUE(PixelIs(lX, lY, wanted)) << "box texel " << t.mlI << ", " << t.mlN << ": " << PixelText(lX, lY);
  }
  // The slider's row k from the top shows texel 255 - k: hue (255 - k) x 360 / 255 (row 8, the
  // first on the screen: hue 348.7, blue (360 - hue) / 60 = 48 / 255).
  cWidgetImage* pSlider = mpPicker->GetColorSlider();
  struct cHue {
    int mlRow;
    cColor mColor;
  };
  for (const cHue& h : {cHue{8, cColor(1, 0, 8 * 6 / 255.0f, 1)}, cHue{85, cColor(0, 0, 1, 1)},
                        cHue{170, cColor(0, 1, 0, 1)}}) {
    const int lX = X(pSlider) + 10, lY = Y(pSlider) + h.mlRow;
    EXPECT_TRUE(PixelIs(lX, lY, h.mColor)) << "slider row " << h.mlRow << ": " << PixelText(lX, lY);
  }
  Place(-50);
  cWidgetImage* pAlpha = mpPicker->GetAlphaSlider();
  for (int lRow : {10, 128, 200, 240}) {
    const float fGrey = (255 - lRow) / 255.0f;
    const int lX = X(pAlpha) + 10, lY = Y(pAlpha) + lRow;
    EXPECT_TRUE(PixelIs(lX, lY, cColor(fGrey, fGrey, fGrey, 1))) << "alpha row " << lRow << ": " << PixelText(lX, lY);
  }

  // The R mode, chosen with its check box: the slider ramps red alone, the box holds red fixed at
  // 1 with green across and blue up.
  Place(-150);
  cWidgetCheckBox* pR = mpPicker->GetModeCheckBox(3);
  Click(static_cast<float>(X(pR) + 6), static_cast<float>(Y(pR) + 6));
  ASSERT_EQ(mpPicker->GetCurrentModeIndex(), 3);
  Shot();
  for (int lRow : {20, 128, 230}) {
    const int lX = X(pSlider) + 10, lY = Y(pSlider) + lRow;
    EXPECT_TRUE(PixelIs(lX, lY, cColor(Byte((255 - lRow) / 255.0f), 0, 0, 1))) << "R slider row " << lRow << ": "
                                                                                << PixelText(lX, lY);
  }
  const int lX = X(pBox) + 200, lY = Y(pBox) + 100;
  EXPECT_TRUE(PixelIs(lX, lY, cColor(1, 200 / 255.0f, 155 / 255.0f, 1))) << "R box: " << PixelText(lX, lY);
}

TEST_F(GuiPopUpColorPickerTest, PickingInTheBoxAndOnTheSliderMovesTheLinesAndTheMarker) {
  Open(cColor(0.375f, 0.75f, 0.375f, 1));
  Place(10);
  cWidgetImage* pBox = mpPicker->GetColorBox();
  cWidgetImage* pSlider = mpPicker->GetColorSlider();

  // A click 100 right and 60 down in the box: saturation 100/256, brightness 1 - 60/256.
  Click(static_cast<float>(X(pBox) + 100), static_cast<float>(Y(pBox) + 60));
  Shot();
  const cColor line = Inverse(Green(100.0f / 256, 1 - 60.0f / 256));
  ExpectRow(Y(pBox) + 60, X(pBox), X(pBox) + 256, line, "box row");
  ExpectColumn(X(pBox) + 100, Y(pBox), Y(pBox) + 256, line);

  // A click 100 down the slider: value 1 - 100/256, hue 0.609 x 360; the marker stands on row
  // 100 in the inverse of the slider's texel round(0.609 x 256) = 156, hue 156 x 360 / 255.
  Click(static_cast<float>(X(pSlider) + 10), static_cast<float>(Y(pSlider) + 100));
  Shot();
  const float fHue = 156 * 360.0f / 255;
  // Between 180 and 240 the rainbow has no red, full blue and green falling from 1 to 0.
  const float fGreen = std::floor((1 - (fHue / 60 - 3)) * 255 + 0.5f) / 255;
  ExpectRow(Y(pSlider) + 100, X(pSlider), X(pSlider) + 20, cColor(1, 1 - fGreen, 0, 1), "hue marker");
}

// The swatches are filled with their colours themselves, not the skin's frame background tinted
// by them: the new colour (over the check pattern, whose top-left quarter is white, when it is
// transparent), the colour at opening, and the recent colours opaque.
TEST_F(GuiPopUpColorPickerTest, TheSwatchesShowTheirColours) {
  const cColor red(250 / 255.0f, 6 / 255.0f, 6 / 255.0f, 1);
  Open(red);
  // The new swatch (50 x 50) to (20, 20); the old one then spans (45, 45) to (95, 95) under it, and
  // the first recent colour (12 x 12) stands at (50, 110).
  auto PlaceSwatches = [&]() {
    cWidgetWindow* pWindow = mpPicker->GetWindow();
    const cVector3f vNew = mpPicker->GetNewColorSwatch()->GetGlobalPosition();
    pWindow->SetPosition(pWindow->GetLocalPosition() + cVector3f(20 - vNew.x, 20 - vNew.y, 0));
    Frame({});
    Shot();
  };
  PlaceSwatches();
  ASSERT_EQ(mpPicker->GetOldColorSwatch()->GetGlobalPosition().x, 45);
  EXPECT_TRUE(PixelIs(30, 30, red)) << "new: " << PixelText(30, 30);
  EXPECT_TRUE(PixelIs(85, 85, red)) << "old: " << PixelText(85, 85);

  mpPicker->SetColor(cColor(1, 1, 1, 1));
  PlaceSwatches();
  EXPECT_TRUE(PixelIs(30, 30, cColor(1, 1, 1, 1))) << "new: " << PixelText(30, 30);
  EXPECT_TRUE(PixelIs(85, 85, red)) << "old: " << PixelText(85, 85);

  // Half-transparent blue over the pattern's white: (0.5, 0.5, 1); over its grey (0.6) in the
  // upper right quarter: (0.3, 0.3, 0.8).
  const cColor blue(0, 0, 1, 0.5f);
  mpPicker->SetColor(blue);
  PlaceSwatches();
  EXPECT_TRUE(PixelIs(25, 25, cColor(0.5f, 0.5f, 1, 1))) << "new: " << PixelText(25, 25);
  EXPECT_TRUE(PixelIs(62, 28, cColor(0.3f, 0.3f, 0.8f, 1))) << "new: " << PixelText(62, 28);

  // "Ok" makes the blue the first recent colour, which the next picker shows opaque.
  cWidgetButton* pOk = mpPicker->GetOkButton();
  cWidgetWindow* pWindow = mpPicker->GetWindow();
  pWindow->SetPosition(pWindow->GetLocalPosition() +
                       cVector3f(100 - pOk->GetGlobalPosition().x, 100 - pOk->GetGlobalPosition().y, 0));
  Frame({});
  Click(110, 110);
  mpPicker = nullptr;
  Frame({});
  ASSERT_TRUE(SameColor(mColor, blue));
  Open(red);
  PlaceSwatches();
  EXPECT_TRUE(PixelIs(56, 116, cColor(0, 0, 1, 1))) << "recent: " << PixelText(56, 116);
}

// What the user does with the mouse and keys on the whole picker (the set at 2.5 units a pixel,
// so all 600 x 350 of it shows): drags past the edges of the box and the alpha slider stop at
// their borders; the hex box, "Ok" and the recent colour that keeps its alpha; the old-colour
// swatch; and Escape, which hands the old colour back and writes nothing.
class GuiPopUpColorPickerUseTest : public GuiPopUpColorPickerTest {
 protected:
  void SetUp() override {
    GuiPopUpColorPickerTest::SetUp();
    SetVirtualScale(2.5f);
  }
  static bool Changed(void* apObject, iWidget*, const cGuiMessageData& aData) {
    auto* pTest = static_cast<GuiPopUpColorPickerUseTest*>(apObject);
    ++pTest->mlChanges;
    pTest->mLastChange = *static_cast<const cColor*>(aData.mpData);
    return true;
  }
  void OpenWatched(const cColor& aColor) {
    mColor = aColor;
    mlChanges = 0;
    mResults.mlCount = 0;
    mpPicker = mpSet->CreatePopUpColorPicker(&mColor, &mResults, test::cMessageCounter::Count, this, Changed);
    Frame({});
  }
  void At(iWidget* apWidget, float afDx, float afDy) {
    const cVector3f& vPos = apWidget->GetGlobalPosition();
    MoveTo(vPos.x + afDx, vPos.y + afDy);
  }
  void ClickCentre(iWidget* apWidget) {
    At(apWidget, apWidget->GetSize().x / 2, apWidget->GetSize().y / 2);
    Press();
    Release();
  }
  static void ExpectColor(const cColor& aIs, const cColor& aWanted, const char* asWhat) {
    EXPECT_NEAR(aIs.r, aWanted.r, 1e-4f) << asWhat;
    EXPECT_NEAR(aIs.g, aWanted.g, 1e-4f) << asWhat;
    EXPECT_NEAR(aIs.b, aWanted.b, 1e-4f) << asWhat;
    EXPECT_NEAR(aIs.a, aWanted.a, 1e-4f) << asWhat;
  }

  int mlChanges = 0;
  cColor mLastChange;
  test::cMessageCounter mResults;
};

TEST_F(GuiPopUpColorPickerUseTest, DragsPastTheEdgesStopAtTheBorders) {
  // Hue 210 (0.2, 0.4, 0.6); the H mode: saturation right, brightness up in the box.
  OpenWatched(cColor(0.2f, 0.4f, 0.6f, 1));
  cWidgetImage* pBox = mpPicker->GetColorBox();
  At(pBox, 100, 100);
  Press();
  At(pBox, 256 + 40, -30);
  EXPECT_NEAR(mpPicker->GetHSB().y, 1, 1e-5f);
  EXPECT_NEAR(mpPicker->GetHSB().z, 1, 1e-5f);
  ExpectColor(mpPicker->GetColor(), cColor(0, 0.5f, 1, 1), "right of and above the box");
  At(pBox, -40, 256 + 30);
  Release();
  EXPECT_NEAR(mpPicker->GetHSB().x, 210, 1e-3f);
  EXPECT_NEAR(mpPicker->GetHSB().y, 0, 1e-5f);
  EXPECT_NEAR(mpPicker->GetHSB().z, 0, 1e-5f);
  ExpectColor(mLastChange, cColor(0, 0, 0, 1), "the change callback, left of and below the box");

  // The alpha slider: above its top is 1, below its bottom 0.
  cWidgetImage* pAlpha = mpPicker->GetAlphaSlider();
  At(pAlpha, 10, 128);
  Press();
  At(pAlpha, 10, -50);
  EXPECT_NEAR(mpPicker->GetColor().a, 1, 1e-5f);
  At(pAlpha, 10, 256 + 50);
  Release();
  EXPECT_NEAR(mpPicker->GetColor().a, 0, 1e-5f);
  EXPECT_EQ(mpPicker->GetAlphaBox()->GetText(), u"0");
  EXPECT_EQ(mpPicker->GetHexBox()->GetText(), u"00000000");
  EXPECT_EQ(mResults.mlCount, 0);
}

TEST_F(GuiPopUpColorPickerUseTest, TheRecentColourKeepsItsAlphaTheOldSwatchRestoresAndEscapeWritesNothing) {
  // Hex 0000ff80 typed over white, then "Ok": half-transparent blue goes to the front of the
  // recent colours and into the caller's colour.
  OpenWatched(cColor(1, 1, 1, 1));
  ClickCentre(mpPicker->GetHexBox());
  mpPicker->GetHexBox()->SetSelectedText(0, -1);
  Type("0000ff80");
  EXPECT_EQ(mpPicker->GetHexBox()->GetText(), u"0000FF80");
  PressKey(SDLK_RETURN);
  const cColor blue(0, 0, 1, 128 / 255.0f);
  ExpectColor(mpPicker->GetColor(), blue, "typed");
  // The vector box only shows the colour: typing there changes nothing.
  EXPECT_EQ(mpPicker->GetVectorBox()->GetText(), u"0,0,1,0.502");
  ClickCentre(mpPicker->GetVectorBox());
  Type("7,");
  EXPECT_EQ(mpPicker->GetVectorBox()->GetText(), u"0,0,1,0.502");
  ClickCentre(mpPicker->GetOkButton());
  mpPicker = nullptr;
  Frame({});
  ExpectColor(mColor, blue, "the caller's colour after Ok");
  EXPECT_EQ(mResults.mlCount, 1);
  ExpectColor(cGuiPopUpColorPicker::GetRecentColors().front(), blue, "the first recent colour");
  // The pickers keep the engine-wide list, at its ten entries.
  EXPECT_EQ(&cGuiPopUpColorPicker::GetRecentColors(), &glstRecentColors);
  ExpectColor(glstRecentColors.front(), blue, "the engine's first recent colour");
  EXPECT_EQ(glstRecentColors.size(), 10u);

  // A new picker on red: the first recent swatch (at (40, 140)) sets blue with its alpha, the
  // old-colour swatch red again.
  OpenWatched(cColor(1, 0, 0, 1));
  const cVector3f vWin = mpPicker->GetWindow()->GetGlobalPosition();
  MoveTo(vWin.x + 40 + 6, vWin.y + 140 + 6);
  Press();
  Release();
  ExpectColor(mpPicker->GetColor(), blue, "the recent swatch");
  EXPECT_EQ(mpPicker->GetAlphaBox()->GetText(), u"128");
  // The new-colour swatch covers the old one's upper left quarter.
  At(mpPicker->GetOldColorSwatch(), 40, 40);
  Press();
  Release();
  ExpectColor(mpPicker->GetColor(), cColor(1, 0, 0, 1), "the old-colour swatch");

  // Escape after a change: the change callback gets red back, the result callback nothing, and
  // the caller's colour stays red.
  ClickCentre(mpPicker->GetColorBox());
  ASSERT_GT(mpPicker->GetColor().g, 0.1f);
  const int lChanges = mlChanges;
  PressKey(SDLK_ESCAPE);
  Frame({});
  EXPECT_EQ(mpSet->GetPopUpCount(), 0);
  mpPicker = nullptr;
  EXPECT_EQ(mlChanges, lChanges + 1);
  ExpectColor(mLastChange, cColor(1, 0, 0, 1), "Escape hands the old colour back");
  ExpectColor(mColor, cColor(1, 0, 0, 1), "the caller's colour after Escape");
  EXPECT_EQ(mResults.mlCount, 0);
}

// Where the picker's parts stand on the screen, from their places in the window (2.5 units a
// pixel, 1.5 pixels of room): the colour box and the two sliders (read as wherever the window's
// background gives way), the check and number boxes of the six model rows 25 apart and of the
// alpha row 10 below them, the hex and vector boxes, "Ok" and "Cancel".
TEST_F(GuiPopUpColorPickerUseTest, ThePartsStandWhereTheWindowPlacesThem) {
  OpenWatched(cColor(1, 0, 0, 1));
  Shot();
  const cVector3f vWin = mpPicker->GetWindow()->GetGlobalPosition();
  const cColor background = SkinColor(eGuiSkinGfx_WindowBackground);
  const std::vector<eGuiSkinGfx> vNumberBox = {eGuiSkinGfx_TextBoxBackground, eGuiSkinGfx_ButtonUpBackground};
  struct cRect {
    std::string msName;
    std::vector<eGuiSkinGfx> mvGfx;  // empty: anything but the window's background
    float mfX, mfY, mfW, mfH;
  };
  std::vector<cRect> vRects = {
      {"colour box", {}, 95, 50, 256, 256},
      {"colour slider", {}, 375, 50, 20, 256},
      {"alpha slider", {}, 420, 50, 20, 256},
      {"Ok", {eGuiSkinGfx_ButtonUpBackground}, 130, 320, 70, 20},
      {"Cancel", {eGuiSkinGfx_ButtonUpBackground}, 220, 320, 70, 20},
  };
  // A text box is as high as its font makes it, whatever height it was made with.
  const float fBoxH = mpPicker->GetHexBox()->GetSize().y;
  const float fAlphaRowY = 50 + 6 * 25 + 10, fHexRowY = fAlphaRowY + 35;
  vRects.push_back({"hex box", {eGuiSkinGfx_TextBoxBackground}, 465 + 30, fHexRowY - 5, 55 + 55 * 0.333f, fBoxH});
  vRects.push_back({"vector box", {eGuiSkinGfx_TextBoxBackground}, 465 + 30, fHexRowY + 25 - 5, 55 + 55 * 0.333f, fBoxH});
  // Each row's check box shows its 12 x 12 box at the row's place: H and A checked.
  const std::vector<eGuiSkinGfx> vChecks = {eGuiSkinGfx_CheckBoxEnabledChecked, eGuiSkinGfx_CheckBoxEnabledUnchecked};
  for (int i = 0; i < 7; ++i) {
    const float fRowY = i < 6 ? 50 + 25.0f * i : fAlphaRowY;
    vRects.push_back({"number box of row " + std::to_string(i), vNumberBox, 465 + 30, fRowY - 5, 55, fBoxH});
    vRects.push_back({"check box of row " + std::to_string(i), vChecks, 465, fRowY, 12, 12});
  }
  constexpr float kScale = 2.5f;
  auto Px = [](float afUnits) { return static_cast<int>(std::floor(afUnits / kScale)); };
  for (const cRect& r : vRects) {
    SCOPED_TRACE(r.msName);
    auto Ours = [&](int alX, int alY) {
      if (r.mvGfx.empty()) return !PixelIs(alX, alY, background);
      for (eGuiSkinGfx gfx : r.mvGfx)
        if (PixelIs(alX, alY, SkinColor(gfx))) return true;
      return false;
    };
    const float fX0 = vWin.x + r.mfX, fX1 = fX0 + r.mfW;
    const float fY0 = vWin.y + r.mfY, fY1 = fY0 + r.mfH;
    int lRowFirst = -1, lRowEnd = -1, lColFirst = -1, lColEnd = -1;
    for (int x = Px(fX0) - 2; x < Px(fX1) + 2; ++x) {
      if (!Ours(x, Px((fY0 + fY1) / 2))) continue;
      if (lRowFirst < 0) lRowFirst = x;
      lRowEnd = x + 1;
    }
    for (int y = Px(fY0) - 2; y < Px(fY1) + 2; ++y) {
      if (!Ours(Px(fX0 + 4), y)) continue;
      if (lColFirst < 0) lColFirst = y;
      lColEnd = y + 1;
    }
    EXPECT_NEAR(lRowFirst, fX0 / kScale, 1.5f);
    EXPECT_NEAR(lRowEnd, fX1 / kScale, 1.5f);
    EXPECT_NEAR(lColFirst, fY0 / kScale, 1.5f);
    EXPECT_NEAR(lColEnd, fY1 / kScale, 1.5f);
  }
}

// Escape while a number box or the hex box has the focus still closes the picker, as from
// anywhere else in it: the old colour goes back to the change callback, nothing is written.
TEST_F(GuiPopUpColorPickerUseTest, EscapeInATextBoxClosesThePicker) {
  for (int lBox = 0; lBox < 2; ++lBox) {
    SCOPED_TRACE(lBox == 0 ? "the S box" : "the hex box");
    OpenWatched(cColor(1, 0, 0, 1));
    cWidgetTextBox* pBox = lBox == 0 ? mpPicker->GetHSBBox(1) : mpPicker->GetHexBox();
    ClickCentre(pBox);
    ASSERT_EQ(mpSet->GetFocusedWidget(), pBox);
    pBox->SetSelectedText(0, -1);
    Type(lBox == 0 ? "50" : "00FF00");
    PressKey(SDLK_RETURN);
    ASSERT_FALSE(SameColor(mpPicker->GetColor(), cColor(1, 0, 0, 1)));
    ASSERT_EQ(mpSet->GetFocusedWidget(), pBox);
    PressKey(SDLK_ESCAPE);
    Frame({});
    EXPECT_EQ(mpSet->GetPopUpCount(), 0);
    if (mpSet->GetPopUpCount() != 0) {
      mpPicker->SelfDestruct();
      Frame({});
    }
    mpPicker = nullptr;
    ExpectColor(mLastChange, cColor(1, 0, 0, 1), "Escape hands the old colour back");
    ExpectColor(mColor, cColor(1, 0, 0, 1), "the caller's colour");
    EXPECT_EQ(mResults.mlCount, 0);
  }
}

}  // namespace
}  // namespace vyke
