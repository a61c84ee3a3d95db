// Tab frames on the real window with the filled-rectangle skin: focusing tabs and the selection
// message, the label row with its arrows when the labels do not fit, clicks on labels and pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "tests/engine/gui/ImageFrameSkin.h"
#include "tests/engine/gui/WidgetScreenshotFixture.h"
#include "tests/engine/gui/WidgetTestSupport.h"

namespace vyke {
namespace {

class WidgetTabFrameTest : public test::cWidgetScreenshotTest {
 protected:
  cWidgetTabFrame* MakeFrame(float afWidth) {
    cWidgetTabFrame* pFrame = mpSet->CreateWidgetTabFrame(cVector3f(10, 20, 0), cVector2f(afWidth, 150));
    mSelections.Watch(pFrame, eGuiMessage_SelectionChange);
    return pFrame;
  }
  void ClickAt(float afX, float afY) {
    test::MoveMouse(mpSet, cVector2f(afX, afY));
    test::MouseDown(mpSet, eGuiMouseButton_Left);
    test::MouseUp(mpSet, eGuiMouseButton_Left);
  }
  void ClickLabel(cWidgetTab* apTab) {
    const cVector3f& vPos = apTab->GetGlobalPosition();
    const cRect2f& rect = apTab->GetLabelRect();
    ClickAt(vPos.x + rect.x + rect.w * 0.5f, vPos.y + rect.h * 0.5f);
  }
  cColor LabelPixel(cWidgetTab* apTab) {
    const cVector3f& vPos = apTab->GetGlobalPosition();
    const cRect2f& rect = apTab->GetLabelRect();
    // Inside the label's corner, above its text.
    return Pixel(static_cast<int>(vPos.x + rect.x + rect.w - 3), static_cast<int>(vPos.y + rect.y + 2));
  }

  test::cMessageCounter mSelections;
};

TEST_F(WidgetTabFrameTest, TheFirstTabIsFocusedWithIndexZeroAndLaterTabsStayBehind) {
  cWidgetTabFrame* pFrame = MakeFrame(300);
  EXPECT_EQ(pFrame->GetTabOnTopIndex(), -1);
  cWidgetTab* pFirst = pFrame->AddTab(u"First");
  EXPECT_EQ(mSelections.mlCount, 1);
  EXPECT_EQ(mSelections.mLastData.mlVal, 0);
  EXPECT_EQ(pFrame->GetFocusedTab(), pFirst);
  cWidgetTab* pSecond = pFrame->AddTab(u"Second");
  cWidgetTab* pThird = pFrame->AddTab(u"Third");
  EXPECT_EQ(mSelections.mlCount, 1);
  EXPECT_EQ(pSecond->GetIndex(), 1);
  EXPECT_FLOAT_EQ(pFirst->GetLocalPosition().z, pFrame->GetForegroundZ());
  EXPECT_FLOAT_EQ(pSecond->GetLocalPosition().z, pFrame->GetBackgroundZ());
  EXPECT_TRUE(pFirst->GetContentFrame()->IsVisible());
  EXPECT_FALSE(pSecond->GetContentFrame()->IsVisible());
  EXPECT_EQ(pFrame->GetTab(u"Third"), pThird);
  EXPECT_EQ(pFrame->GetTab(u"third"), nullptr);
  EXPECT_EQ(pFrame->GetTab(3), nullptr);

  // Out of range does nothing; in range focuses and tells.
  pFrame->SetFocusedTabByIndex(5);
  pFrame->SetFocusedTabByIndex(-1);
  EXPECT_EQ(pFrame->GetFocusedTab(), pFirst);
  EXPECT_EQ(mSelections.mlCount, 1);
  pFrame->SetFocusedTabByIndex(2);
  EXPECT_EQ(pFrame->GetTabOnTopIndex(), 2);
  EXPECT_EQ(mSelections.mLastData.mlVal, 2);
  EXPECT_FALSE(pFirst->GetContentFrame()->IsVisible());
  EXPECT_FLOAT_EQ(pFirst->GetLocalPosition().z, pFrame->GetBackgroundZ());

  // The focused tab's label shows the active background, the others the plain one; the page
  // frames the focused tab's content.
  Shot();
  EXPECT_TRUE(Near(LabelPixel(pThird), SkinColor(eGuiSkinGfx_TabLabelBackgroundActive)));
  EXPECT_TRUE(Near(LabelPixel(pFirst), SkinColor(eGuiSkinGfx_TabLabelBackground)));
  const cVector3f& vContent = pThird->GetContentFrame()->GetGlobalPosition();
  EXPECT_TRUE(PixelIs(static_cast<int>(vContent.x + 20), static_cast<int>(vContent.y + 20),
                      SkinColor(eGuiSkinGfx_TabBackground)));

  // UI buttons: bit 4 goes back, bit 8 forward; at the ends handled without a change.
  pFrame->SetFocusedTabByIndex(0);
  const int lBefore = mSelections.mlCount;
  EXPECT_TRUE(pFrame->ProcessMessage(eGuiMessage_UIButtonPress, cGuiMessageData(4)));
  EXPECT_EQ(pFrame->GetFocusedTab(), pFirst);
  EXPECT_EQ(mSelections.mlCount, lBefore);
  EXPECT_TRUE(pFrame->ProcessMessage(eGuiMessage_UIButtonPress, cGuiMessageData(8)));
  EXPECT_EQ(pFrame->GetFocusedTab(), pSecond);
  EXPECT_FALSE(pFrame->ProcessMessage(eGuiMessage_UIButtonPress, cGuiMessageData(1)));
}

// The label row and the page from the skin's sizes: each label as wide as its text plus the
// label's right and left borders and as high as the upper border, the font and the lower border;
// the first at the first-tab offset, the next one separation after it; the page's content frame
// inset by the page corners below the label row, filled by the page background on screen.
TEST_F(WidgetTabFrameTest, TheLabelsAndThePageTakeTheirSizesFromTheSkinAndTheText) {
  cWidgetTabFrame* pFrame = MakeFrame(300);
  cWidgetTab* pFirst = pFrame->AddTab(u"First");
  cWidgetTab* pSecond = pFrame->AddTab(u"Second");
  iFontData* pFont = pFrame->GetDefaultFontType();
  ASSERT_NE(pFont, nullptr);
  const cVector2f vFont = pFrame->GetDefaultFontSize();
  const cVector2f vRight = ActiveSize(eGuiSkinGfx_TabLabelBorderRight), vLeft = ActiveSize(eGuiSkinGfx_TabLabelBorderLeft);
  const cVector2f vUp = ActiveSize(eGuiSkinGfx_TabLabelBorderUp), vDown = ActiveSize(eGuiSkinGfx_TabLabelBorderDown);
  const float fOffset = mpSkin->GetAttribute(eGuiSkinAttribute_FirstTabOffset).x;
  const float fSeparation = mpSkin->GetAttribute(eGuiSkinAttribute_TabSeparation).x;
  const float fW1 = pFont->GetLength(vFont, u"First") + vRight.x + vLeft.x;
  const float fW2 = pFont->GetLength(vFont, u"Second") + vRight.x + vLeft.x;
  const float fH = vUp.y + vFont.y + vDown.y;
  EXPECT_FLOAT_EQ(pFirst->GetLabelRect().w, fW1);
  EXPECT_FLOAT_EQ(pSecond->GetLabelRect().w, fW2);
  EXPECT_FLOAT_EQ(pFirst->GetLabelRect().h, fH);
  EXPECT_FLOAT_EQ(pFirst->GetLabelRect().x, fOffset);
  EXPECT_FLOAT_EQ(pSecond->GetLabelRect().x, fOffset + fW1 + fSeparation);
  EXPECT_FLOAT_EQ(pFirst->GetLabelRect().y, 0);

  const cVector2f vLU = ActiveSize(eGuiSkinGfx_TabCornerLU), vRU = ActiveSize(eGuiSkinGfx_TabCornerRU);
  const cVector2f vRD = ActiveSize(eGuiSkinGfx_TabCornerRD);
  cWidgetFrame* pContent = pFirst->GetContentFrame();
  EXPECT_FLOAT_EQ(pContent->GetLocalPosition().x, vLU.x);
  EXPECT_FLOAT_EQ(pContent->GetLocalPosition().y, fH - vDown.y + vLU.y);
  EXPECT_FLOAT_EQ(pContent->GetSize().x, 300 - vRU.x - vLU.x);
  EXPECT_FLOAT_EQ(pContent->GetSize().y, 150 - vRD.y - vLU.y - fH);

  Shot();
  const cColor page = SkinColor(eGuiSkinGfx_TabBackground);
  const float fX0 = 10 + vLU.x, fY0 = 20 + fH - vDown.y + vLU.y;
  const float fX1 = fX0 + 300 - vRU.x - vLU.x, fY1 = fY0 + 150 - vRD.y - vLU.y - fH;
  EXPECT_TRUE(PixelIs(static_cast<int>(std::ceil(fX0)), static_cast<int>(std::ceil(fY0)), page));
  EXPECT_TRUE(PixelIs(static_cast<int>(fX1) - 1, static_cast<int>(fY1) - 1, page));
  EXPECT_FALSE(PixelIs(static_cast<int>(fX1) - 1, static_cast<int>(fY1) + 1, page));
}

TEST_F(WidgetTabFrameTest, AClickOnAVisibleLabelFocusesItsTabAndOneOnThePageDoesNot) {
  cWidgetTabFrame* pFrame = MakeFrame(300);
  cWidgetTab* pFirst = pFrame->AddTab(u"First");
  cWidgetTab* pSecond = pFrame->AddTab(u"Second");
  const cVector3f& vContent = pFirst->GetContentFrame()->GetGlobalPosition();
  ClickAt(vContent.x + 30, vContent.y + 30);
  EXPECT_EQ(pFrame->GetFocusedTab(), pFirst);
  ClickLabel(pSecond);
  EXPECT_EQ(pFrame->GetFocusedTab(), pSecond);
  EXPECT_EQ(mSelections.mLastData.mlVal, 1);
  ClickAt(vContent.x + 30, vContent.y + 30);
  EXPECT_EQ(pFrame->GetFocusedTab(), pSecond);
  ClickLabel(pFirst);
  EXPECT_EQ(pFrame->GetFocusedTab(), pFirst);
}

TEST_F(WidgetTabFrameTest, FiveTabsThatDoNotFitShowArrowsThatScrollTheRowByOneTab) {
  cWidgetTabFrame* pFrame = MakeFrame(150);
  for (const char16_t* sCaption : {u"Alpha", u"Beta", u"Gamma", u"Delta", u"Epsilon"}) pFrame->AddTab(sCaption);
  const float fButton = mpSkin->GetAttribute(eGuiSkinAttribute_TabFrameButtonSize).x;
  const float fAvailable = 150 - 2 * (fButton + 1);
  auto CheckRow = [&]() {
    for (int i = 0; i < 5; ++i) {
      cWidgetTab* pTab = pFrame->GetTab(i);
      const bool bShown = i >= pFrame->GetFirstVisibleTab() && i <= pFrame->GetLastVisibleTab();
      EXPECT_EQ(pTab->IsLabelVisible(), bShown) << i;
      if (bShown) {
        EXPECT_LE(pTab->GetLabelRect().x + pTab->GetLabelRect().w, fAvailable) << i;
      }
    }
  };
  ASSERT_LT(pFrame->GetLastVisibleTab(), 4);
  EXPECT_EQ(pFrame->GetFirstVisibleTab(), 0);
  CheckRow();
  cWidgetButton* pLeft = pFrame->GetLeftArrow();
  cWidgetButton* pRight = pFrame->GetRightArrow();
  EXPECT_TRUE(pLeft->IsVisible());
  EXPECT_TRUE(pRight->IsVisible());
  EXPECT_FALSE(pLeft->IsEnabled());
  EXPECT_TRUE(pRight->IsEnabled());
  // The arrows stand at the right end of the label row.
  Shot();
  const cColor button = SkinColor(eGuiSkinGfx_ButtonUpBackground);
  for (float fX : {150 - 2 * (fButton + 2), 150 - (fButton + 2)})
    EXPECT_TRUE(PixelIs(static_cast<int>(10 + fX + fButton * 0.5f), static_cast<int>(20 + 3), button)) << fX;

  // The right arrow moves the first visible tab until the last tab shows, then is disabled.
  int lClicks = 0;
  while (pRight->IsEnabled() && lClicks < 10) {
    const int lFirst = pFrame->GetFirstVisibleTab();
    ClickAt(10 + 150 - (fButton + 2) + fButton * 0.5f, 20 + fButton * 0.5f);
    EXPECT_EQ(pFrame->GetFirstVisibleTab(), lFirst + 1);
    CheckRow();
    ++lClicks;
  }
  EXPECT_GT(lClicks, 0);
  EXPECT_EQ(pFrame->GetLastVisibleTab(), 4);
  EXPECT_TRUE(pLeft->IsEnabled());
  ClickAt(10 + 150 - (fButton + 2) + fButton * 0.5f, 20 + fButton * 0.5f);
  EXPECT_EQ(pFrame->GetLastVisibleTab(), 4);
  // The left arrow goes back one.
  const int lFirst = pFrame->GetFirstVisibleTab();
  ClickAt(10 + 150 - 2 * (fButton + 2) + fButton * 0.5f, 20 + fButton * 0.5f);
  EXPECT_EQ(pFrame->GetFirstVisibleTab(), lFirst - 1);

  // All tabs fit in a wide frame: no arrows.
  cWidgetTabFrame* pWide = MakeFrame(300);
  pWide->AddTab(u"Alpha");
  pWide->AddTab(u"Beta");
  EXPECT_FALSE(pWide->GetLeftArrow()->IsVisible());
  EXPECT_EQ(pWide->GetLastVisibleTab(), 1);
}

// A frame given a new size hands it to every tab, moves its arrows to the new right end in front
// of the focused tab, and lays the label row out again: the arrows come and go with the width.
TEST_F(WidgetTabFrameTest, ANewSizeReachesEveryTabTheArrowsAndTheLabelRow) {
  cWidgetTabFrame* pFrame = MakeFrame(400);
  for (const char16_t* sCaption : {u"Alpha", u"Beta", u"Gamma", u"Delta", u"Epsilon"}) pFrame->AddTab(sCaption);
  const float fButton = mpSkin->GetAttribute(eGuiSkinAttribute_TabFrameButtonSize).x;
  const float fOffset = mpSkin->GetAttribute(eGuiSkinAttribute_FirstTabOffset).x;
  const float fSeparation = mpSkin->GetAttribute(eGuiSkinAttribute_TabSeparation).x;
  float fRow = fOffset;
  for (int i = 0; i < 5; ++i) fRow += pFrame->GetTab(i)->GetLabelRect().w + (i < 4 ? fSeparation : 0);
  ASSERT_LE(fRow, 400 - 2 * (fButton + 1));
  ASSERT_EQ(pFrame->GetLastVisibleTab(), 4);
  ASSERT_FALSE(pFrame->GetRightArrow()->IsVisible());

  const cVector2f vLU = ActiveSize(eGuiSkinGfx_TabCornerLU), vRU = ActiveSize(eGuiSkinGfx_TabCornerRU);
  const cVector2f vRD = ActiveSize(eGuiSkinGfx_TabCornerRD);
  struct tCase {
    cVector2f mvSize;
    bool mbArrows;
  };
  for (const tCase& c : {tCase{{150, 120}, true}, tCase{{400, 180}, false}}) {
    SCOPED_TRACE(c.mvSize.x);
    pFrame->SetSize(c.mvSize);
    for (int i = 0; i < 5; ++i) {
      cWidgetTab* pTab = pFrame->GetTab(i);
      EXPECT_EQ(pTab->GetSize(), c.mvSize) << i;
      const float fH = pTab->GetLabelRect().h;
      EXPECT_FLOAT_EQ(pTab->GetContentFrame()->GetSize().x, c.mvSize.x - vRU.x - vLU.x) << i;
      EXPECT_FLOAT_EQ(pTab->GetContentFrame()->GetSize().y, c.mvSize.y - vRD.y - vLU.y - fH) << i;
    }
    EXPECT_EQ(pFrame->GetLeftArrow()->GetLocalPosition(),
              cVector3f(c.mvSize.x - 2 * (fButton + 2), 0, pFrame->GetForegroundZ() + 0.5f));
    EXPECT_EQ(pFrame->GetRightArrow()->GetLocalPosition(),
              cVector3f(c.mvSize.x - (fButton + 2), 0, pFrame->GetForegroundZ() + 0.5f));
    EXPECT_EQ(pFrame->GetRightArrow()->IsVisible(), c.mbArrows);
    EXPECT_EQ(pFrame->GetLeftArrow()->IsVisible(), c.mbArrows);
    EXPECT_EQ(pFrame->GetLastVisibleTab() < 4, c.mbArrows);
    for (int i = 0; i < 5; ++i) {
      cWidgetTab* pTab = pFrame->GetTab(i);
      EXPECT_EQ(pTab->IsLabelVisible(), i <= pFrame->GetLastVisibleTab()) << i;
      if (pTab->IsLabelVisible()) {
        EXPECT_LE(pTab->GetLabelRect().x + pTab->GetLabelRect().w, c.mvSize.x - 2 * (fButton + 1)) << i;
      }
    }
  }
  // Drawn at the narrow width, the right arrow stands at the frame's new right end.
  pFrame->SetSize(cVector2f(150, 120));
  Shot();
  const cColor button = SkinColor(eGuiSkinGfx_ButtonUpBackground);
  EXPECT_TRUE(PixelIs(static_cast<int>(10 + 150 - (fButton + 2) + fButton * 0.5f), 20 + 3, button));
}

// A caption names the first tab that has it; the frame and its tabs name their classes and
// types; each page is a hidden, disabled, clipping frame of the tab with the frame's bar choice
// until its tab is focused. New z values wait for the next focus change, and a tab told it is
// focused shows its page at the front without the frame's focus moving or any message.
TEST_F(WidgetTabFrameTest, ACaptionNamesTheFirstTabAndZValuesWaitForTheNextFocusChange) {
  cWidgetTabFrame* pFrame = mpSet->CreateWidgetTabFrame(cVector3f(10, 20, 0), cVector2f(300, 150), nullptr, false, true);
  mSelections.Watch(pFrame, eGuiMessage_SelectionChange);
  cWidgetTab* pFirst = pFrame->AddTab(u"Same");
  cWidgetTab* pSecond = pFrame->AddTab(u"Same");
  cWidgetTab* pThird = pFrame->AddTab(u"Other");
  EXPECT_EQ(pFrame->GetTab(u"Same"), pFirst);
  EXPECT_EQ(pFrame->GetTab(u"Sam"), nullptr);
  EXPECT_EQ(pFrame->GetScriptableClassName(), "cWidgetTabFrame");
  EXPECT_EQ(pFrame->GetType(), eWidgetType_TabFrame);
  EXPECT_TRUE(pFrame->GetClipActive());
  EXPECT_FLOAT_EQ(pFrame->GetBackgroundZ(), 0.05f);
  EXPECT_FLOAT_EQ(pFrame->GetForegroundZ(), 1);
  for (cWidgetTab* pTab : {pFirst, pSecond, pThird}) {
    SCOPED_TRACE(pTab->GetIndex());
    EXPECT_EQ(pTab->GetScriptableClassName(), "cWidgetTab");
    EXPECT_EQ(pTab->GetType(), eWidgetType_Tab);
    EXPECT_EQ(pTab->GetParentTabFrame(), pFrame);
    EXPECT_EQ(pTab->IsFocusedTab(), pTab == pFirst);
    cWidgetFrame* pPage = pTab->GetContentFrame();
    ASSERT_NE(pPage, nullptr);
    EXPECT_EQ(pPage->GetParent(), pTab);
    EXPECT_TRUE(pPage->GetClipActive());
    EXPECT_FALSE(pPage->GetDrawFrame());
    EXPECT_EQ(pPage->GetHScrollBar(), nullptr);
    EXPECT_NE(pPage->GetVScrollBar(), nullptr);
    EXPECT_EQ(pPage->IsVisible(), pTab == pFirst);
    EXPECT_EQ(pPage->IsEnabled(), pTab == pFirst);
  }

  pFrame->SetBackgroundZ(0.2f);
  pFrame->SetForegroundZ(3);
  EXPECT_FLOAT_EQ(pFirst->GetLocalPosition().z, 1);
  EXPECT_FLOAT_EQ(pSecond->GetLocalPosition().z, 0.05f);
  pFrame->SetFocusedTabByIndex(1);
  EXPECT_FLOAT_EQ(pFirst->GetLocalPosition().z, 0.2f);
  EXPECT_FLOAT_EQ(pSecond->GetLocalPosition().z, 3);
  EXPECT_EQ(mSelections.mLastData.mlVal, 1);
  // Focusing the focused tab again is no change.
  const int lSelections = mSelections.mlCount;
  pFrame->SetFocusedTab(pSecond);
  EXPECT_EQ(mSelections.mlCount, lSelections);

  pThird->SetFocusedTab(true);
  EXPECT_FLOAT_EQ(pThird->GetLocalPosition().z, 3);
  EXPECT_TRUE(pThird->GetContentFrame()->IsVisible());
  EXPECT_TRUE(pThird->GetContentFrame()->IsEnabled());
  EXPECT_EQ(pFrame->GetFocusedTab(), pSecond);
  EXPECT_FALSE(pThird->IsFocusedTab());
  pThird->SetFocusedTab(false);
  EXPECT_FLOAT_EQ(pThird->GetLocalPosition().z, 0.2f);
  EXPECT_FALSE(pThird->GetContentFrame()->IsVisible());
  EXPECT_FALSE(pThird->GetContentFrame()->IsEnabled());
  EXPECT_EQ(mSelections.mlCount, lSelections);
}

// UI buttons are read by their bits: bit 4 goes back even with bit 8 or other bits beside it, bit
// 8 without bit 4 goes forward, both handled at the ends without a change; values with neither
// bit are not the frame's.
TEST_F(WidgetTabFrameTest, UIButtonsAreReadByTheirBackAndForwardBits) {
  cWidgetTabFrame* pFrame = MakeFrame(300);
  for (const char16_t* sCaption : {u"A", u"B", u"C"}) pFrame->AddTab(sCaption);
  const struct {
    int mlFrom, mlValue;
    bool mbHandled;
    int mlTo;
  } vCases[] = {
      {1, 12, true, 0}, {1, 5, true, 0}, {1, 9, true, 2}, {0, 4, true, 0},  {2, 8, true, 2},
      {2, 10, true, 2}, {1, 2, false, 1}, {1, 16, false, 1}, {1, 0, false, 1},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(testing::Message() << c.mlFrom << " " << c.mlValue);
    pFrame->SetFocusedTabByIndex(c.mlFrom);
    EXPECT_EQ(pFrame->ProcessMessage(eGuiMessage_UIButtonPress, cGuiMessageData(c.mlValue)), c.mbHandled);
    EXPECT_EQ(pFrame->GetTabOnTopIndex(), c.mlTo);
  }
}

// The arrows show the skin's arrow graphics without owning them: a frame going away leaves them
// to the skin for the next frame.
TEST_F(WidgetTabFrameTest, TheArrowsBorrowTheSkinsArrowGraphics) {
  cWidgetTabFrame* pFrame = MakeFrame(150);
  cGuiGfxElement* pLeftGfx = mpSkin->GetGfx(eGuiSkinGfx_TabFrameArrowLeft);
  cGuiGfxElement* pRightGfx = mpSkin->GetGfx(eGuiSkinGfx_TabFrameArrowRight);
  ASSERT_TRUE(pLeftGfx && pRightGfx);
  ASSERT_TRUE(mpGui->IsGfxLive(pLeftGfx));
  EXPECT_EQ(pFrame->GetLeftArrow()->GetImage(), pLeftGfx);
  EXPECT_EQ(pFrame->GetRightArrow()->GetImage(), pRightGfx);
  const float fButton = mpSkin->GetAttribute(eGuiSkinAttribute_TabFrameButtonSize).x;
  EXPECT_EQ(pFrame->GetLeftArrow()->GetSize(), cVector2f(fButton, fButton));
  EXPECT_FLOAT_EQ(pFrame->GetLeftArrow()->GetLocalPosition().z, pFrame->GetForegroundZ() + 0.5f);
  EXPECT_FALSE(pFrame->GetLeftArrow()->IsToggleable());
  mpSet->DestroyWidget(pFrame);
  EXPECT_TRUE(mpGui->IsGfxLive(pLeftGfx));
  EXPECT_TRUE(mpGui->IsGfxLive(pRightGfx));
}

// A disabled tab draws its caption at alpha 0.2 over its label: at the caption's most covered
// pixel, the step from the label background towards the font colour is a fifth of the enabled
// one. Only the left button on a label focuses its tab.
TEST_F(WidgetTabFrameTest, ADisabledTabsCaptionIsFaintAndOnlyTheLeftButtonFocuses) {
  cWidgetTabFrame* pFrame = MakeFrame(300);
  pFrame->AddTab(u"First");
  cWidgetTab* pSecond = pFrame->AddTab(u"MMMM");
  const cVector3f& vPos = pSecond->GetGlobalPosition();
  const cRect2f& rect = pSecond->GetLabelRect();
  test::MoveMouse(mpSet, cVector2f(vPos.x + rect.x + rect.w * 0.5f, vPos.y + rect.h * 0.5f));
  test::MouseDown(mpSet, eGuiMouseButton_Right);
  test::MouseUp(mpSet, eGuiMouseButton_Right);
  EXPECT_EQ(pFrame->GetTabOnTopIndex(), 0);

  const cColor back = SkinColor(eGuiSkinGfx_TabLabelBackground);
  const cColor font = pFrame->GetDefaultFontColor();
  // The channel where the font stands furthest from the background.
  auto Channel = [](const cColor& c, int i) { return i == 0 ? c.r : i == 1 ? c.g : c.b; };
  int lChannel = 0;
  for (int i = 1; i < 3; ++i)
    if (std::fabs(Channel(font, i) - Channel(back, i)) > std::fabs(Channel(font, lChannel) - Channel(back, lChannel)))
      lChannel = i;
  const float fSpan = Channel(font, lChannel) - Channel(back, lChannel);
  ASSERT_GT(std::fabs(fSpan), 0.3f);
  Shot();
  int lX = -1, lY = -1;
  float fBest = 0;
  for (int y = static_cast<int>(vPos.y + rect.y); y < static_cast<int>(vPos.y + rect.y + rect.h); ++y)
    for (int x = static_cast<int>(vPos.x + rect.x); x < static_cast<int>(vPos.x + rect.x + rect.w); ++x) {
      const float fStep = (Channel(Pixel(x, y), lChannel) - Channel(back, lChannel)) / fSpan;
      if (fStep > fBest) {
        fBest = fStep;
        lX = x;
        lY = y;
      }
    }
  ASSERT_GT(fBest, 0.5f);
  pSecond->SetEnabled(false);
  Shot();
  const float fFaint = (Channel(Pixel(lX, lY), lChannel) - Channel(back, lChannel)) / fSpan;
  EXPECT_NEAR(fFaint, 0.2f * fBest, 3.0f / 255 / std::fabs(fSpan) + 0.01f);
}

// A label scrolled out of the row takes no clicks, though the focused tab it belongs to lies on
// top and its old rectangle is where the next label now stands: the click focuses that next tab.
TEST_F(WidgetTabFrameTest, ALabelScrolledOutOfTheRowTakesNoClicks) {
  cWidgetTabFrame* pFrame = MakeFrame(150);
  for (const char16_t* sCaption : {u"Alpha", u"Beta", u"Gamma", u"Delta", u"Epsilon"}) pFrame->AddTab(sCaption);
  cWidgetTab* pFirst = pFrame->GetTab(0);
  cWidgetTab* pSecond = pFrame->GetTab(1);
  ASSERT_EQ(pFrame->GetFocusedTab(), pFirst);
  const float fSlot = pFirst->GetLabelRect().x;
  ASSERT_TRUE(pFrame->GetRightArrow()->IsEnabled());
  pFrame->GetRightArrow()->ProcessMessage(eGuiMessage_ButtonPressed, cGuiMessageData());
  ASSERT_EQ(pFrame->GetFirstVisibleTab(), 1);
  EXPECT_FALSE(pFirst->IsLabelVisible());
  EXPECT_FLOAT_EQ(pSecond->GetLabelRect().x, fSlot);
  const cVector3f& vPos = pFrame->GetGlobalPosition();
  const cVector2f vPoint(vPos.x + fSlot + 3, vPos.y + pSecond->GetLabelRect().h * 0.5f);
  EXPECT_TRUE(pSecond->PointIsInside(vPoint, false));
  EXPECT_FALSE(pFirst->PointIsInside(vPoint, false));
  cGuiMessageData down(eGuiMouseButton_Left);
  down.mvPos = vPoint;
  EXPECT_FALSE(pFirst->ProcessMessage(eGuiMessage_MouseDown, down));
  EXPECT_EQ(pFrame->GetFocusedTab(), pFirst);
  ClickAt(vPoint.x, vPoint.y);
  EXPECT_EQ(pFrame->GetFocusedTab(), pSecond);
}

// Cleared after scrolling, the row starts again: the next tab is focused and its label shows.
TEST_F(WidgetTabFrameTest, ATabAddedAfterClearTabsIsFocusedAndShown) {
  cWidgetTabFrame* pFrame = MakeFrame(150);
  for (const char16_t* sCaption : {u"Alpha", u"Beta", u"Gamma", u"Delta", u"Epsilon"}) pFrame->AddTab(sCaption);
  while (pFrame->GetRightArrow()->IsEnabled()) {
    const int lFirst = pFrame->GetFirstVisibleTab();
    pFrame->GetRightArrow()->ProcessMessage(eGuiMessage_ButtonPressed, cGuiMessageData());
    ASSERT_GT(pFrame->GetFirstVisibleTab(), lFirst);
  }
  ASSERT_GT(pFrame->GetFirstVisibleTab(), 0);
  pFrame->ClearTabs();
  EXPECT_EQ(pFrame->GetTabNum(), 0);
  EXPECT_EQ(pFrame->GetFocusedTab(), nullptr);
  EXPECT_EQ(pFrame->GetTabOnTopIndex(), -1);
  mSelections.mlCount = 0;
  cWidgetTab* pNew = pFrame->AddTab(u"New");
  EXPECT_EQ(pFrame->GetFocusedTab(), pNew);
  EXPECT_EQ(mSelections.mlCount, 1);
  EXPECT_EQ(mSelections.mLastData.mlVal, 0);
  EXPECT_TRUE(pNew->IsLabelVisible());
  EXPECT_FALSE(pFrame->GetRightArrow()->IsVisible());

  // Destroying the frame takes its tabs, pages and arrows along.
  mpSet->DestroyWidget(pFrame);
  for (iWidget* pWidget : mpSet->GetWidgetList()) EXPECT_NE(pWidget->GetType(), eWidgetType_Tab);
  EXPECT_FALSE(mpSet->IsValidWidget(pNew));
}

// The page's background, borders and corners stand outside the focused tab's content frame; the
// label's lie inside the label rectangle and above the page (the label's z is the content frame's
// plus 0.5), so the label's lower border covers the page's upper border where they meet. The
// borders and corners are drawn from a 2 x 2 image so that they show.
TEST_F(WidgetTabFrameTest, ThePageFramesTheContentFromOutsideAndTheLabelFramesItselfFromInsideAbove) {
  test::cTempFolder folder;
  cGuiSkin* pFramed = test::CreateImageFrameSkin(
      mpGui.get(), Resources(), folder,
      {"TabLabelBorderRight", "TabLabelBorderLeft", "TabLabelBorderUp", "TabLabelBorderDown", "TabLabelCornerLU",
       "TabLabelCornerRU", "TabLabelCornerRD", "TabLabelCornerLD", "TabBorderRight", "TabBorderLeft", "TabBorderUp",
       "TabBorderDown", "TabCornerLU", "TabCornerRU", "TabCornerRD", "TabCornerLD"});
  ASSERT_NE(pFramed, nullptr);
  mpSet->SetSkin(pFramed);
  cWidgetTabFrame* pFrame = MakeFrame(300);
  cWidgetTab* pTab = pFrame->AddTab(u"First");
  const cVector2f vLU = ActiveSize(eGuiSkinGfx_TabCornerLU), vRU = ActiveSize(eGuiSkinGfx_TabCornerRU);
  const cVector2f vRD = ActiveSize(eGuiSkinGfx_TabCornerRD);
  const cVector2f vDown = ActiveSize(eGuiSkinGfx_TabLabelBorderDown);
  ASSERT_GE(ActiveSize(eGuiSkinGfx_TabBorderUp).y, 2) << "the skin must give the borders a size to show them";
  const cRect2f& label = pTab->GetLabelRect();
  const float fCx = 10 + vLU.x, fCy = 20 + label.h - vDown.y + vLU.y;
  const float fCw = 300 - vRU.x - vLU.x, fCh = 150 - vRD.y - vLU.y - label.h;
  const int lX0 = static_cast<int>(std::lround(fCx)), lY0 = static_cast<int>(std::lround(fCy));
  const int lX1 = static_cast<int>(std::lround(fCx + fCw)), lY1 = static_cast<int>(std::lround(fCy + fCh));
  Shot();
  const int lMidX = lX1 - 20, lMidY = (lY0 + lY1) / 2;
  const int lUp = static_cast<int>(ActiveSize(eGuiSkinGfx_TabBorderUp).y);
  const int lDownH = static_cast<int>(ActiveSize(eGuiSkinGfx_TabBorderDown).y);
  const int lLeft = static_cast<int>(ActiveSize(eGuiSkinGfx_TabBorderLeft).x);
  const int lRight = static_cast<int>(ActiveSize(eGuiSkinGfx_TabBorderRight).x);
  EXPECT_EQ(ColumnRun(lMidX, 0, kH, SkinColor(eGuiSkinGfx_TabBorderUp)), std::make_pair(lY0 - lUp, lY0));
  EXPECT_EQ(ColumnRun(lMidX, 0, kH, SkinColor(eGuiSkinGfx_TabBorderDown)), std::make_pair(lY1, lY1 + lDownH));
  EXPECT_EQ(RowRun(lMidY, 0, kW, SkinColor(eGuiSkinGfx_TabBorderLeft)), std::make_pair(lX0 - lLeft, lX0));
  EXPECT_EQ(RowRun(lMidY, 0, kW, SkinColor(eGuiSkinGfx_TabBorderRight)), std::make_pair(lX1, lX1 + lRight));
  EXPECT_TRUE(PixelIs(lX1, lY0 - 1, SkinColor(eGuiSkinGfx_TabCornerRU)));
  EXPECT_TRUE(PixelIs(lX1, lY1, SkinColor(eGuiSkinGfx_TabCornerRD)));
  EXPECT_TRUE(PixelIs(lX0 - 1, lY1, SkinColor(eGuiSkinGfx_TabCornerLD)));
  EXPECT_TRUE(PixelIs(lX0, lY0, SkinColor(eGuiSkinGfx_TabBackground)));

  // The label: borders and corners inside its rectangle, the focused background between them.
  const int lLx = static_cast<int>(std::lround(10 + label.x)), lLy = 20;
  const int lLx1 = static_cast<int>(std::lround(10 + label.x + label.w));
  const int lLy1 = static_cast<int>(std::lround(20 + label.h));
  const int lLabelMidX = (lLx + lLx1) / 2, lLabelMidY = (lLy + lLy1) / 2;
  const int lLUp = static_cast<int>(ActiveSize(eGuiSkinGfx_TabLabelBorderUp).y);
  const int lLDown = static_cast<int>(vDown.y);
  const int lLLeft = static_cast<int>(ActiveSize(eGuiSkinGfx_TabLabelBorderLeft).x);
  const int lLRight = static_cast<int>(ActiveSize(eGuiSkinGfx_TabLabelBorderRight).x);
  EXPECT_EQ(ColumnRun(lLabelMidX, 0, kH, SkinColor(eGuiSkinGfx_TabLabelBorderUp)), std::make_pair(lLy, lLy + lLUp));
  // Above the page's upper border, which runs through the same rows under it.
  EXPECT_EQ(ColumnRun(lLabelMidX, 0, kH, SkinColor(eGuiSkinGfx_TabLabelBorderDown)),
            std::make_pair(lLy1 - lLDown, lLy1));
  EXPECT_EQ(ColumnRun(lLabelMidX, 0, kH, SkinColor(eGuiSkinGfx_TabBorderUp)), std::make_pair(-1, -1));
  EXPECT_EQ(RowRun(lLabelMidY, 0, lLabelMidX, SkinColor(eGuiSkinGfx_TabLabelBorderLeft)),
            std::make_pair(lLx, lLx + lLLeft));
  EXPECT_EQ(RowRun(lLabelMidY, lLabelMidX, kW, SkinColor(eGuiSkinGfx_TabLabelBorderRight)),
            std::make_pair(lLx1 - lLRight, lLx1));
  EXPECT_TRUE(PixelIs(lLx, lLy, SkinColor(eGuiSkinGfx_TabLabelCornerLU)));
  EXPECT_TRUE(PixelIs(lLx1 - 1, lLy, SkinColor(eGuiSkinGfx_TabLabelCornerRU)));
  EXPECT_TRUE(PixelIs(lLx1 - 1, lLy1 - 1, SkinColor(eGuiSkinGfx_TabLabelCornerRD)));
  EXPECT_TRUE(PixelIs(lLx, lLy1 - 1, SkinColor(eGuiSkinGfx_TabLabelCornerLD)));
  EXPECT_TRUE(PixelIs(lLx + lLLeft, lLy + lLUp, SkinColor(eGuiSkinGfx_TabLabelBackgroundActive)));

  // An unfocused tab draws no page: only the focused page's borders stand on screen.
  pFrame->AddTab(u"Second");
  Shot();
  EXPECT_EQ(ColumnRun(lMidX, 0, kH, SkinColor(eGuiSkinGfx_TabBorderUp)), std::make_pair(lY0 - lUp, lY0));
  EXPECT_EQ(ColumnRun(lMidX, 0, kH, SkinColor(eGuiSkinGfx_TabBorderDown)), std::make_pair(lY1, lY1 + lDownH));
  mpSet->DestroyWidget(pFrame, true);
  mpSet->SetSkin(mpSkin);
}

// A point is inside a tab when it lies on its page or on its visible label, and never outside the
// frame that clips it; asked only about clipping, a tab that does not clip takes every point its
// frame lets through.
TEST_F(WidgetTabFrameTest, APointIsInsideATabOnItsPageOrLabelAndOnlyWithinItsFrame) {
  cWidgetTabFrame* pFrame = MakeFrame(300);
  cWidgetTab* pTab = pFrame->AddTab(u"First");
  ASSERT_FALSE(pTab->GetClipActive());
  const cRect2f& label = pTab->GetLabelRect();
  const cVector3f& vContent = pTab->GetContentFrame()->GetGlobalPosition();
  const struct {
    const char* msWhere;
    cVector2f mvPoint;
    bool mbInside, mbInsideOnlyClipped;
  } vCases[] = {
      {"label", cVector2f(10 + label.x + label.w * 0.5f, 20 + label.h * 0.5f), true, true},
      {"page", cVector2f(vContent.x + 30, vContent.y + 30), true, true},
      {"row beside the label", cVector2f(10 + 280, 20 + label.h * 0.5f), false, true},
      {"outside the frame", cVector2f(400, 400), false, false},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msWhere);
    EXPECT_EQ(pTab->PointIsInside(c.mvPoint, false), c.mbInside);
    EXPECT_EQ(pTab->PointIsInside(c.mvPoint, true), c.mbInsideOnlyClipped);
  }
  // A clipping tab asks its page and label as well.
  pTab->SetClipActive(true);
  EXPECT_FALSE(pTab->PointIsInside(vCases[2].mvPoint, true));
  EXPECT_TRUE(pTab->PointIsInside(vCases[1].mvPoint, true));
}

// The caption stands inside the label's borders: moved from the label's corner by the right
// border's width and the upper border's height. The same text drawn by the set at a known place
// in the same frame gives the reference its covered pixels are compared with.
TEST_F(WidgetTabFrameTest, TheCaptionStandsInsideTheLabelsBorders) {
  cWidgetTabFrame* pFrame = MakeFrame(300);
  cWidgetTab* pTab = pFrame->AddTab(u"HW");
  const cRect2f& label = pTab->GetLabelRect();
  const cColor font = pFrame->GetDefaultFontColor();
  const cColor back = SkinColor(eGuiSkinGfx_TabLabelBackgroundActive);
  const cVector3f vRef(200, 195, 5);
  mpSet->Update(1.0f / 60);
  mpSet->DrawAll(1.0f / 60);
  mpSet->DrawFont(u"HW", pFrame->GetDefaultFontType(), vRef, pFrame->GetDefaultFontSize(), font);
  Device()->SetCurrentFrameBuffer(nullptr);
  Device()->SetClearColor(cColor(0, 0, 0, 1));
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
  mpSet->Render(nullptr);
  mvPixels.assign(static_cast<size_t>(kW * kH * 4), 0);
  Device()->ReadPixelsColor(mvPixels.data(), cVector2l(0, 0), cVector2l(kW, kH));
  mpSet->ClearDrawQueue();

  // The box of the pixels at least 70 % covered by the font over the given background.
  auto Box = [&](int alX0, int alY0, int alX1, int alY1, const cColor& aBack) {
    std::array<int, 4> vBox{kW, kH, -1, -1};
    for (int y = alY0; y < alY1; ++y)
      for (int x = alX0; x < alX1; ++x) {
        if ((Pixel(x, y).r - aBack.r) / (font.r - aBack.r) < 0.7f) continue;
        vBox = {std::min(vBox[0], x), std::min(vBox[1], y), std::max(vBox[2], x), std::max(vBox[3], y)};
      }
    return vBox;
  };
  const std::array<int, 4> vRefBox = Box(190, 185, 260, kH, cColor(0, 0, 0, 1));
  ASSERT_GE(vRefBox[2], vRefBox[0]) << "the reference text left no pixels";
  const int lLx = static_cast<int>(std::lround(10 + label.x)), lLy = 20;
  const std::array<int, 4> vBox = Box(lLx, lLy, static_cast<int>(10 + label.x + label.w), 20 + static_cast<int>(label.h), back);
  const int lDx = lLx + static_cast<int>(ActiveSize(eGuiSkinGfx_TabLabelBorderRight).x) - static_cast<int>(vRef.x);
  const int lDy = lLy + static_cast<int>(ActiveSize(eGuiSkinGfx_TabLabelBorderUp).y) - static_cast<int>(vRef.y);
  EXPECT_EQ(vBox, (std::array<int, 4>{vRefBox[0] + lDx, vRefBox[1] + lDy, vRefBox[2] + lDx, vRefBox[3] + lDy}));
}

// A frame deleted alone takes its arrows; its tabs go with it only when they are all its children
// are. A widget of its own beside the tabs keeps them (and itself) in the set.
TEST_F(WidgetTabFrameTest, AFrameDeletedAloneTakesItsArrowsAndItsTabsOnlyWhenTheyAreItsOnlyChildren) {
  cWidgetTabFrame* pFrame = MakeFrame(150);
  cWidgetTab* pTab = pFrame->AddTab(u"One");
  cWidgetButton* pLeft = pFrame->GetLeftArrow();
  cWidgetButton* pRight = pFrame->GetRightArrow();
  cWidgetButton* pOwn = mpSet->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(10, 10), u"", pFrame);
  ASSERT_EQ(pOwn->GetParent(), pFrame);
  mpSet->DestroyWidget(pFrame);
  EXPECT_FALSE(mpSet->IsValidWidget(pFrame));
  EXPECT_FALSE(mpSet->IsValidWidget(pLeft));
  EXPECT_FALSE(mpSet->IsValidWidget(pRight));
  EXPECT_TRUE(mpSet->IsValidWidget(pTab));
  EXPECT_TRUE(mpSet->IsValidWidget(pTab->GetContentFrame()));
  EXPECT_TRUE(mpSet->IsValidWidget(pOwn));
  // The tab left behind no longer knows a frame: it draws and takes clicks without one.
  EXPECT_EQ(pTab->GetParentTabFrame(), nullptr);
  EXPECT_FALSE(pTab->IsFocusedTab());
  Shot();
  ClickAt(15, 25);

  cWidgetTabFrame* pOnlyTabs = MakeFrame(150);
  cWidgetTab* pOnly = pOnlyTabs->AddTab(u"Only");
  cWidgetFrame* pPage = pOnly->GetContentFrame();
  cWidgetButton* pOnPage = mpSet->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(10, 10), u"", pOnly);
  ASSERT_EQ(pOnPage->GetParent(), pPage);
  cWidgetButton* pArrow = pOnlyTabs->GetLeftArrow();
  mpSet->DestroyWidget(pOnlyTabs);
  for (iWidget* pWidget : {static_cast<iWidget*>(pOnly), static_cast<iWidget*>(pPage),
                           static_cast<iWidget*>(pOnPage), static_cast<iWidget*>(pArrow)})
    EXPECT_FALSE(mpSet->IsValidWidget(pWidget));
}

// When the set lets go of all its widgets at once, a tab frame leaves its arrows and tabs to it:
// each widget goes exactly once, and the set takes new frames afterwards.
TEST_F(WidgetTabFrameTest, ASetDestroyingAllItsWidgetsTakesEachOfAFramesPartsOnce) {
  cWidgetTabFrame* pFrame = MakeFrame(150);
  for (const char16_t* sCaption : {u"Alpha", u"Beta", u"Gamma", u"Delta", u"Epsilon"}) pFrame->AddTab(sCaption);
  std::vector<iWidget*> vParts = {pFrame, pFrame->GetLeftArrow(), pFrame->GetRightArrow()};
  for (int i = 0; i < pFrame->GetTabNum(); ++i) {
    vParts.push_back(pFrame->GetTab(i));
    vParts.push_back(pFrame->GetTab(i)->GetContentFrame());
  }
  vParts.push_back(mpSet->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(10, 10), u"", pFrame->GetTab(1)));
  mpSet->DestroyAllWidgets();
  for (iWidget* pWidget : vParts) EXPECT_FALSE(mpSet->IsValidWidget(pWidget));

  cWidgetTabFrame* pAgain = MakeFrame(300);
  cWidgetTab* pTab = pAgain->AddTab(u"Again");
  EXPECT_EQ(pAgain->GetFocusedTab(), pTab);
  EXPECT_TRUE(pTab->GetContentFrame()->IsVisible());
  EXPECT_TRUE(pTab->IsLabelVisible());
}

}  // namespace
}  // namespace vyke
