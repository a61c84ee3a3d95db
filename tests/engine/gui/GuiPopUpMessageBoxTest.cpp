// The message box on screen: its size from the caption and message widths, its buttons, and the
// result of the pressed button, with the filled-rectangle test skin and the generated font.

#include "engine/gui/GuiPopUpMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/resources/FontData.h"
#include "tests/engine/gui/WidgetScreenshotFixture.h"
#include "tests/engine/gui/WidgetTestSupport.h"

namespace vyke {
namespace {

using test::cMessageCounter;

class GuiPopUpMessageBoxTest : public test::cWidgetScreenshotTest {
 protected:
  cGuiSkinFont* DefaultFont() const { return mpSkin->GetFont(eGuiSkinFont_Default); }

  // Runs of the colour along the row, as [start, end) pairs.
  std::vector<std::pair<int, int>> Segments(int alY, const cColor& aColor) const {
    std::vector<std::pair<int, int>> vRuns;
    for (int x = 0; x < kW; ++x) {
      if (!PixelIs(x, alY, aColor)) continue;
      if (!vRuns.empty() && vRuns.back().second == x)
        vRuns.back().second = x + 1;
      else
        vRuns.push_back({x, x + 1});
    }
    return vRuns;
  }

  void ClickAt(const cVector3f& avPos) {
    const cVector2l vPos(static_cast<int>(avPos.x) + 5, static_cast<int>(avPos.y) + 5);
    mpGui->ForwardMouseMove(vPos, cVector2l(1, 1));
    mpGui->ForwardMouseDown(eGuiMouseButton_Left);
    mpGui->ForwardMouseUp(eGuiMouseButton_Left);
  }

  cMessageCounter mResults;
};

// The background shows from the left-up corner's active size to the right-down one's.
TEST_F(GuiPopUpMessageBoxTest, ShortTextsGiveA200WideBoxWithOneCentredButton) {
  ASSERT_NE(DefaultFont(), nullptr);
  ASSERT_NE(DefaultFont()->mpFont, nullptr);
  cGuiPopUpMessageBox* pBox =
      mpSet->CreatePopUpMessageBox(u"Note", u"Saved.", u"OK", u"", &mResults, cMessageCounter::Count);
  Shot();
  const float fFontY = DefaultFont()->mvSize.y;
  const float fW = 200, fH = fFontY + 90;
  const float fX = kW * 0.5f - fW * 0.5f, fY = kH * 0.5f - fH * 0.5f;
  const cVector2f vLU = ActiveSize(eGuiSkinGfx_WindowCornerLU), vRD = ActiveSize(eGuiSkinGfx_WindowCornerRD);
  const cColor background = SkinColor(eGuiSkinGfx_WindowBackground);
  const cColor caption = SkinColor(eGuiSkinGfx_WindowLabel);

  // A row between the caption bar and the message.
  const float fCaptionEnd = fY + vLU.y + 2 * mpSkin->GetAttribute(eGuiSkinAttribute_WindowLabelTextOffset).y +
                            mpSkin->GetFont(eGuiSkinFont_WindowLabel)->mvSize.y;
  const int lRow = static_cast<int>(fCaptionEnd) + 4;
  std::pair<int, int> row = RowRun(lRow, 0, kW, background);
  EXPECT_NEAR(row.first, fX + vLU.x, 1.01f);
  EXPECT_NEAR(row.second, fX + fW - vRD.x, 1.01f);
  // From the caption bar's foot to the box's foot.
  std::pair<int, int> column = ColumnRun(static_cast<int>(fX) + 5, 0, kH, background);
  EXPECT_NEAR(column.first, fCaptionEnd, 1.01f);
  EXPECT_NEAR(column.second, fY + fH - vRD.y, 1.01f);
  EXPECT_TRUE(PixelIs(static_cast<int>(fX + fW / 2), static_cast<int>(fY + vLU.y) + 1, caption));
  EXPECT_TRUE(PixelIs(static_cast<int>(fX) - 2, lRow, cColor(0, 0, 0, 1)));

  // One 80-wide button at W/2 - 40, at y = font y + 50.
  const cVector2f vBLU = ActiveSize(eGuiSkinGfx_ButtonUpCornerLU), vBRD = ActiveSize(eGuiSkinGfx_ButtonUpCornerRD);
  const cColor button = SkinColor(eGuiSkinGfx_ButtonUpBackground);
  const int lButtonRow = static_cast<int>(fY + fFontY + 50 + vBLU.y) + 2;
  std::vector<std::pair<int, int>> vButtons = Segments(lButtonRow, button);
  ASSERT_EQ(vButtons.size(), 1u);
  EXPECT_NEAR(vButtons[0].first, fX + fW / 2 - 40 + vBLU.x, 1.01f);
  EXPECT_NEAR(vButtons[0].second, fX + fW / 2 + 40 - vBRD.x, 1.01f);
  EXPECT_EQ(pBox->GetButton(0)->GetText(), u"OK");
  // An open pop-up is nobody's until it asks to go.
  pBox->SelfDestruct();
  mpSet->Update(0.01f);
}

TEST_F(GuiPopUpMessageBoxTest, LongMessageWidensTheBoxAndTwoButtonsStand20Apart) {
  const tWString sMessage = u"Do you really want to exit now, all of it?";
  const float fL = DefaultFont()->mpFont->GetLength(DefaultFont()->mvSize, sMessage);
  // The message must be wider than 160 for the box to grow, and the box must fit the window.
  ASSERT_GT(fL + 40, 200);
  ASSERT_LT(fL + 40, kW - 8);
  cGuiPopUpMessageBox* pBox =
      mpSet->CreatePopUpMessageBox(u"Warning", sMessage, u"Yes", u"No", &mResults, cMessageCounter::Count);
  Shot();
  const float fW = fL + 40, fH = DefaultFont()->mvSize.y + 90;
  const float fX = kW * 0.5f - fW * 0.5f, fY = kH * 0.5f - fH * 0.5f;
  EXPECT_FLOAT_EQ(pBox->GetWindow()->GetSize().x, fW);
  const cVector2f vLU = ActiveSize(eGuiSkinGfx_WindowCornerLU), vRD = ActiveSize(eGuiSkinGfx_WindowCornerRD);
  const int lRow = static_cast<int>(fY + fH) - 4;
  std::pair<int, int> row = RowRun(lRow, 0, kW, SkinColor(eGuiSkinGfx_WindowBackground));
  EXPECT_NEAR(row.first, fX + vLU.x, 1.01f);
  EXPECT_NEAR(row.second, fX + fW - vRD.x, 1.01f);

  const cVector2f vBLU = ActiveSize(eGuiSkinGfx_ButtonUpCornerLU), vBRD = ActiveSize(eGuiSkinGfx_ButtonUpCornerRD);
  const int lButtonRow = static_cast<int>(fY + DefaultFont()->mvSize.y + 50 + vBLU.y) + 2;
  std::vector<std::pair<int, int>> vButtons = Segments(lButtonRow, SkinColor(eGuiSkinGfx_ButtonUpBackground));
  ASSERT_EQ(vButtons.size(), 2u);
  EXPECT_NEAR(vButtons[0].first, fX + fW / 2 - 90 + vBLU.x, 1.01f);
  EXPECT_NEAR(vButtons[1].first, fX + fW / 2 + 10 + vBLU.x, 1.01f);
  // The gap between the two buttons' edges is 20.
  EXPECT_NEAR((vButtons[1].first - vBLU.x) - (vButtons[0].second + vBRD.x), 20, 1.01f);

  // The second button gives 1; the box is gone after the next update.
  ClickAt(pBox->GetButton(1)->GetGlobalPosition());
  EXPECT_EQ(mResults.mlCount, 1);
  EXPECT_EQ(mResults.mLastData.mlVal, 1);
  EXPECT_EQ(mResults.mpLastSender, pBox->GetButton(1));
  EXPECT_EQ(mpSet->GetPopUpCount(), 1);  // until the set's next update
  Shot();
  EXPECT_EQ(mpSet->GetPopUpCount(), 0);
  EXPECT_TRUE(PixelIs(static_cast<int>(fX + fW / 2), lRow, cColor(0, 0, 0, 1)));
}

TEST_F(GuiPopUpMessageBoxTest, EscapeClosesTheBoxWithoutAResult) {
  mpSet->CreatePopUpMessageBox(u"Warning", u"Sure?", u"Yes", u"No", &mResults, cMessageCounter::Count);
  Shot();
  EXPECT_TRUE(PixelIs(kW / 2, kH / 2 + 20, SkinColor(eGuiSkinGfx_WindowBackground)));
  mpGui->ForwardKeyPress(cKeyPress(eKey_Escape, 0, eKeyModifier_Ctrl));
  Shot();
  EXPECT_EQ(mpSet->GetPopUpCount(), 1);
  mpGui->ForwardKeyPress(cKeyPress(eKey_Escape, 0, 0));
  Shot();
  EXPECT_EQ(mResults.mlCount, 0);
  EXPECT_EQ(mpSet->GetPopUpCount(), 0);
  EXPECT_TRUE(PixelIs(kW / 2, kH / 2 + 20, cColor(0, 0, 0, 1)));
}

// With a font whose characters are each one unit of the size wide, a 30-letter message at size 10
// measures 300 units: the box is 340 wide and 10 + 90 high.
TEST_F(GuiPopUpMessageBoxTest, ThreeHundredUnitMessageGivesA340WideBox) {
  test::cUnitFont font;
  cGuiSkinFont* pDefault = DefaultFont();
  iFontData* pSaved = pDefault->mpFont;
  const cVector2f vSavedSize = pDefault->mvSize;
  pDefault->mpFont = &font;
  pDefault->mvSize = cVector2f(10, 10);
  cGuiPopUpMessageBox* pBox =
      mpSet->CreatePopUpMessageBox(u"Hi", tWString(30, u'a'), u"OK", u"", nullptr, nullptr);
  EXPECT_FLOAT_EQ(pBox->GetWindow()->GetSize().x, 340);
  EXPECT_FLOAT_EQ(pBox->GetWindow()->GetSize().y, 100);
  EXPECT_FLOAT_EQ(pBox->GetLabel()->GetSize().x, 330);
  EXPECT_FLOAT_EQ(pBox->GetButton(0)->GetLocalPosition().y, 60);
  pBox->SelfDestruct();
  mpSet->Update(0.01f);
  pDefault->mpFont = pSaved;
  pDefault->mvSize = vSavedSize;
}

// The width is the text's length plus 40, but never below 200: a 150- or 160-unit message gives
// 200, one of 170 units 210; the label is 10 narrower and the lone button stays centred.
TEST_F(GuiPopUpMessageBoxTest, TheWidthStaysAt200UntilTheTextPasses160) {
  test::cUnitFont font;
  cGuiSkinFont* pDefault = DefaultFont();
  iFontData* pSaved = pDefault->mpFont;
  const cVector2f vSavedSize = pDefault->mvSize;
  pDefault->mpFont = &font;
  pDefault->mvSize = cVector2f(10, 10);
  struct cCase {
    size_t mlLetters;
    float mfWidth;
  };
  for (const cCase& c : {cCase{15, 200}, cCase{16, 200}, cCase{17, 210}}) {
    SCOPED_TRACE(c.mlLetters);
    cGuiPopUpMessageBox* pBox =
        mpSet->CreatePopUpMessageBox(u"Hi", tWString(c.mlLetters, u'a'), u"OK", u"", nullptr, nullptr);
    EXPECT_FLOAT_EQ(pBox->GetWindow()->GetSize().x, c.mfWidth);
    EXPECT_FLOAT_EQ(pBox->GetLabel()->GetSize().x, c.mfWidth - 10);
    EXPECT_FLOAT_EQ(pBox->GetButton(0)->GetLocalPosition().x, c.mfWidth / 2 - 40);
    EXPECT_FLOAT_EQ(pBox->GetWindow()->GetLocalPosition().x, kW * 0.5f - c.mfWidth * 0.5f);
    pBox->SelfDestruct();
    mpSet->Update(0.01f);
  }
  EXPECT_EQ(mpSet->GetPopUpCount(), 0);
  pDefault->mpFont = pSaved;
  pDefault->mvSize = vSavedSize;
}

// The box is centred in the set's virtual size, not the screen's, and is measured with the default
// font's size: its x for the text's length, its y for the height and the button row. At size (8, 12)
// a 30-letter message is 240 units: the box is 280 x 102 in a 640 x 480 virtual screen.
TEST_F(GuiPopUpMessageBoxTest, TheBoxIsCentredInTheVirtualSizeAndMeasuredAtTheFontSize) {
  test::cUnitFont font;
  cGuiSkinFont* pDefault = DefaultFont();
  iFontData* pSaved = pDefault->mpFont;
  const cVector2f vSavedSize = pDefault->mvSize;
  pDefault->mpFont = &font;
  pDefault->mvSize = cVector2f(8, 12);
  mpSet->SetVirtualSize(cVector2f(640, 480), -1000, 1000);
  cGuiPopUpMessageBox* pBox = mpSet->CreatePopUpMessageBox(u"Hi", tWString(30, u'a'), u"OK", u"", nullptr, nullptr);
  pDefault->mpFont = pSaved;
  pDefault->mvSize = vSavedSize;
  EXPECT_EQ(pBox->GetWindow()->GetSize(), cVector2f(280, 102));
  EXPECT_FLOAT_EQ(pBox->GetWindow()->GetLocalPosition().x, 320 - 140);
  EXPECT_FLOAT_EQ(pBox->GetWindow()->GetLocalPosition().y, 240 - 51);
  EXPECT_EQ(pBox->GetButton(0)->GetLocalPosition(), cVector3f(140 - 40, 12 + 50, 1));
  EXPECT_EQ(pBox->GetButton(0)->GetSize(), cVector2f(80, 30));
  EXPECT_EQ(pBox->GetLabel()->GetSize(), cVector2f(270, 12));
  pBox->SelfDestruct();
  mpSet->Update(0.01f);
  EXPECT_EQ(mpSet->GetPopUpCount(), 0);
  mpSet->SetVirtualSize(cVector2f(kW, kH), -1000, 1000);
}

// The longer of caption and message sets the width; the window has no close button and stands
// above every other window (placed at z 100, the focus its first button takes then puts it on top
// of the set's window list); the label holds the message at (20, 30); the first button has the
// focus and gives 0, and without a callback object a press only closes the box.
TEST_F(GuiPopUpMessageBoxTest, TheCaptionCanSetTheWidthAndTheFirstButtonGivesZero) {
  test::cUnitFont font;
  cGuiSkinFont* pDefault = DefaultFont();
  iFontData* pSaved = pDefault->mpFont;
  const cVector2f vSavedSize = pDefault->mvSize;
  pDefault->mpFont = &font;
  pDefault->mvSize = cVector2f(10, 10);
  cWidgetWindow* pOther = mpSet->CreateWidgetWindow(0, cVector3f(0, 0, 300), cVector2f(50, 50), u"", nullptr, "");
  cGuiPopUpMessageBox* pBox =
      mpSet->CreatePopUpMessageBox(tWString(25, u'c'), u"Short", u"Yes", u"No", &mResults, cMessageCounter::Count);
  pDefault->mpFont = pSaved;
  pDefault->mvSize = vSavedSize;
  EXPECT_EQ(pBox->GetScriptableClassName(), "cGuiPopUpMessageBox");
  EXPECT_FLOAT_EQ(pBox->GetWindow()->GetSize().x, 290);  // a 250-unit caption + 40
  EXPECT_EQ(pBox->GetWindow()->GetText(), tWString(25, u'c'));
  EXPECT_GT(pBox->GetWindow()->GetLocalPosition().z, pOther->GetLocalPosition().z);
  EXPECT_EQ(pBox->GetWindow()->GetCloseButton(), nullptr);
  EXPECT_EQ(pBox->GetLabel()->GetLocalPosition(), cVector3f(20, 30, 1));
  EXPECT_EQ(pBox->GetLabel()->GetText(), u"Short");
  EXPECT_EQ(pBox->GetLabel()->GetSize(), cVector2f(280, 10));
  EXPECT_EQ(pBox->GetButton(0)->GetLocalPosition(), cVector3f(145 - 90, 60, 1));
  EXPECT_EQ(pBox->GetButton(1)->GetLocalPosition(), cVector3f(145 + 10, 60, 1));
  EXPECT_EQ(mpSet->GetFocusedWidget(), pBox->GetButton(0));
  EXPECT_EQ(mpSet->GetDefaultFocusNavWidget(), pBox->GetButton(0));
  // Plain, unnamed buttons and label inside the box's window, gone with the box.
  std::vector<iWidget*> vParts = {pBox->GetButton(0), pBox->GetButton(1), pBox->GetLabel()};
  for (iWidget* pPart : vParts) {
    EXPECT_EQ(pPart->GetParent(), pBox->GetWindow());
    EXPECT_EQ(pPart->GetName(), "");
  }
  EXPECT_FALSE(pBox->GetButton(0)->IsToggleable());
  EXPECT_FALSE(pBox->GetButton(1)->IsToggleable());
  Shot();
  ClickAt(pBox->GetButton(0)->GetGlobalPosition());
  EXPECT_EQ(mResults.mlCount, 1);
  EXPECT_EQ(mResults.mLastData.mlVal, 0);
  EXPECT_EQ(mResults.mpLastSender, pBox->GetButton(0));
  Shot();
  EXPECT_EQ(mpSet->GetPopUpCount(), 0);
  for (iWidget* pPart : vParts) EXPECT_FALSE(mpSet->IsValidWidget(pPart));

  cGuiPopUpMessageBox* pSilent = mpSet->CreatePopUpMessageBox(u"Note", u"Done.", u"OK", u"", nullptr, nullptr);
  EXPECT_EQ(pSilent->GetButton(1), nullptr);
  Shot();
  ClickAt(pSilent->GetButton(0)->GetGlobalPosition());
  Shot();
  EXPECT_EQ(mpSet->GetPopUpCount(), 0);
  EXPECT_EQ(mResults.mlCount, 1);
  mpSet->DestroyWidget(pOther);
}

// A result callback that moves the focus elsewhere keeps it there once the box has gone: the focus
// the box had taken goes back to where it was before, then the callback's choice is applied.
struct cFocusMover {
  cGuiSet* mpSet = nullptr;
  iWidget* mpTarget = nullptr;
  int mlVal = -1;
  static bool Pressed(void* apObject, iWidget*, const cGuiMessageData& aData) {
    auto* pMover = static_cast<cFocusMover*>(apObject);
    pMover->mlVal = aData.mlVal;
    pMover->mpSet->SetFocusedWidget(pMover->mpTarget);
    return true;
  }
};

TEST_F(GuiPopUpMessageBoxTest, AFocusTheResultCallbackChoosesOutlivesTheBox) {
  cWidgetButton* pBefore = mpSet->CreateWidgetButton(cVector3f(10, 10, 1), cVector2f(40, 20), u"A", nullptr, false, "");
  cWidgetButton* pTarget = mpSet->CreateWidgetButton(cVector3f(60, 10, 1), cVector2f(40, 20), u"B", nullptr, false, "");
  mpSet->SetFocusedWidget(pBefore);
  Shot();
  ASSERT_EQ(mpSet->GetFocusedWidget(), pBefore);

  // Without a change of focus in the callback, the focus returns to where it was.
  cGuiPopUpMessageBox* pBox =
      mpSet->CreatePopUpMessageBox(u"Warning", u"Sure?", u"Yes", u"No", &mResults, cMessageCounter::Count);
  Shot();
  ASSERT_EQ(mpSet->GetFocusedWidget(), pBox->GetButton(0));
  ClickAt(pBox->GetButton(1)->GetGlobalPosition());
  Shot();
  ASSERT_EQ(mpSet->GetPopUpCount(), 0);
  EXPECT_EQ(mpSet->GetFocusedWidget(), pBefore);

  cFocusMover mover{mpSet, pTarget};
  pBox = mpSet->CreatePopUpMessageBox(u"Warning", u"Sure?", u"Yes", u"No", &mover, cFocusMover::Pressed);
  Shot();
  ClickAt(pBox->GetButton(0)->GetGlobalPosition());
  EXPECT_EQ(mover.mlVal, 0);
  Shot();
  ASSERT_EQ(mpSet->GetPopUpCount(), 0);
  EXPECT_EQ(mpSet->GetFocusedWidget(), pTarget);
  mpSet->DestroyWidget(pBefore);
  mpSet->DestroyWidget(pTarget);
}

// The message is written from (20, 30) in the window, on its row alone, and each button's text on
// its button; the caption's text lies on the caption bar.
TEST_F(GuiPopUpMessageBoxTest, MessageCaptionAndButtonTextsAreDrawnInTheirPlaces) {
  cGuiPopUpMessageBox* pBox =
      mpSet->CreatePopUpMessageBox(u"Warning", u"WWWW", u"Yes", u"No", &mResults, cMessageCounter::Count);
  Shot();
  const float fFontY = DefaultFont()->mvSize.y;
  const float fW = pBox->GetWindow()->GetSize().x, fH = fFontY + 90;
  ASSERT_FLOAT_EQ(fW, 200);
  const float fX = kW * 0.5f - fW * 0.5f, fY = kH * 0.5f - fH * 0.5f;
  const cColor background = SkinColor(eGuiSkinGfx_WindowBackground);
  // Ink: pixels of neither the window's background nor the given ground.
  auto Ink = [&](int alX0, int alY0, int alX1, int alY1, const cColor& aGround, int* apLeft) {
    int lCount = 0, lLeft = alX1;
    for (int y = alY0; y < alY1; ++y)
      for (int x = alX0; x < alX1; ++x)
        if (!Near(Pixel(x, y), background, 0.1f) && !Near(Pixel(x, y), aGround, 0.1f)) {
          ++lCount;
          lLeft = std::min(lLeft, x);
        }
    if (apLeft) *apLeft = lLeft;
    return lCount;
  };
  const int lLabelX = static_cast<int>(fX + 20), lLabelY = static_cast<int>(fY + 30);
  int lLeft = 0;
  EXPECT_GT(Ink(static_cast<int>(fX) + 8, lLabelY, static_cast<int>(fX + fW) - 8, lLabelY + static_cast<int>(fFontY),
                background, &lLeft),
            0);
  EXPECT_GE(lLeft, lLabelX);
  EXPECT_LE(lLeft, lLabelX + 3);
  // Nothing between the message's row and the buttons' top.
  EXPECT_EQ(Ink(static_cast<int>(fX) + 8, lLabelY + static_cast<int>(fFontY) + 2, static_cast<int>(fX + fW) - 8,
                static_cast<int>(fY + fFontY + 50) - 1, background, nullptr),
            0);
  // Each button's face carries ink of its text.
  const cColor face = SkinColor(eGuiSkinGfx_ButtonUpBackground);
  for (int i = 0; i < 2; ++i) {
    const cVector3f& vB = pBox->GetButton(i)->GetGlobalPosition();
    EXPECT_GT(Ink(static_cast<int>(vB.x) + 4, static_cast<int>(vB.y) + 4, static_cast<int>(vB.x + 80) - 4,
                  static_cast<int>(vB.y + 30) - 4, face, nullptr),
              0)
        << i;
  }
  // The caption's text on the caption bar.
  const cVector2f vLU = ActiveSize(eGuiSkinGfx_WindowCornerLU);
  const float fBar = 2 * mpSkin->GetAttribute(eGuiSkinAttribute_WindowLabelTextOffset).y +
                     mpSkin->GetFont(eGuiSkinFont_WindowLabel)->mvSize.y;
  EXPECT_GT(Ink(static_cast<int>(fX + vLU.x), static_cast<int>(fY + vLU.y), static_cast<int>(fX + fW / 2),
                static_cast<int>(fY + vLU.y + fBar), SkinColor(eGuiSkinGfx_WindowLabel), nullptr),
            0);
  pBox->SelfDestruct();
  mpSet->Update(0.01f);
}

}  // namespace
}  // namespace vyke
