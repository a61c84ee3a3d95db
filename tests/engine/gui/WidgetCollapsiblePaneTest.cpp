// Collapsible panes, their container and groups with the filled-rectangle skin: a pane's size
// collapsed and expanded, clicks on and off its header, the container re-stacking its panes, and
// a group's caption and frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetCollapsiblePane.h"
#include "engine/gui/WidgetGroup.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/resources/FontData.h"
#include "tests/engine/gui/ImageFrameSkin.h"
#include "tests/engine/gui/WidgetScreenshotFixture.h"
#include "tests/engine/gui/WidgetTestSupport.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

class WidgetCollapsiblePaneTest : public test::cWidgetScreenshotTest {
 protected:
  float FontHeight() const { return mpSkin->GetFont(eGuiSkinFont_Default)->mvSize.y; }
  float CaptionX() const { return ActiveSize(eGuiSkinGfx_CollapsiblePaneCollapsed).x + 4 + 4; }
  float CaptionWidth(const tWString& asText) const {
    cGuiSkinFont* pFont = mpSkin->GetFont(eGuiSkinFont_Default);
    return pFont->mpFont->GetLength(pFont->mvSize, asText);
  }
  void ClickAt(float afX, float afY) {
    test::MoveMouse(mpSet, cVector2f(afX, afY));
    test::MouseDown(mpSet, eGuiMouseButton_Left);
    test::MouseUp(mpSet, eGuiMouseButton_Left);
  }
  void ClickHeader(cWidgetCollapsiblePane* apPane) {
    const cVector3f& vPos = apPane->GetGlobalPosition();
    ClickAt(vPos.x + 3, vPos.y + apPane->GetHeaderSize().y * 0.5f);
  }
  // A button of 80 x 30 in the pane's contents.
  cWidgetButton* FillPane(cWidgetCollapsiblePane* apPane) {
    return mpSet->CreateWidgetButton(cVector3f(5, 5, 0), cVector2f(80, 30), tWString(), apPane);
  }
  bool ShowsButton(cWidgetButton* apButton) {
    const cVector3f& vPos = apButton->GetGlobalPosition();
    return PixelIs(static_cast<int>(vPos.x + 40), static_cast<int>(vPos.y + 15),
                   SkinColor(eGuiSkinGfx_ButtonUpBackground));
  }
};

TEST_F(WidgetCollapsiblePaneTest, APaneExpandsOnItsHeaderToItsContentsPlusTwelveAndCollapsesAgain) {
  cWidgetCollapsiblePane* pPane = mpSet->CreateWidgetCollapsiblePane(cVector3f(10, 10, 0), u"Caption");
  cWidgetButton* pButton = FillPane(pPane);
  EXPECT_EQ(pButton->GetParent(), pPane->GetContents());
  // Collapsed, without a container: the header only, as wide as the caption and its offset.
  const float fHeaderH = FontHeight() + 8;
  const float fHeaderW = CaptionWidth(u"Caption") + CaptionX();
  EXPECT_FALSE(pPane->IsExpanded());
  EXPECT_NEAR(pPane->GetSize().x, fHeaderW, 1e-3f);
  EXPECT_FLOAT_EQ(pPane->GetSize().y, fHeaderH);
  Shot();
  EXPECT_FALSE(ShowsButton(pButton));

  // A click below the header does nothing; one on the header expands.
  ClickAt(15, 10 + fHeaderH + 20);
  EXPECT_FALSE(pPane->IsExpanded());
  ClickHeader(pPane);
  ASSERT_TRUE(pPane->IsExpanded());
  EXPECT_FLOAT_EQ(pPane->GetContents()->GetSize().y, 30);
  EXPECT_FLOAT_EQ(pPane->GetSize().y, fHeaderH + 30 + 12);
  EXPECT_NEAR(pPane->GetSize().x, std::max(fHeaderW, 80.0f), 1e-3f);
  EXPECT_FLOAT_EQ(pPane->GetContents()->GetLocalPosition().y, fHeaderH + 2);
  Shot();
  EXPECT_TRUE(ShowsButton(pButton));
  EXPECT_FLOAT_EQ(pButton->GetGlobalPosition().y, 10 + fHeaderH + 2 + 5);

  // Now the contents area takes clicks without closing the pane; the header closes it.
  ClickAt(12, 10 + fHeaderH + 5);
  EXPECT_TRUE(pPane->IsExpanded());
  ClickHeader(pPane);
  EXPECT_FALSE(pPane->IsExpanded());
  EXPECT_FLOAT_EQ(pPane->GetSize().y, fHeaderH);
  Shot();
  EXPECT_FALSE(ShowsButton(pButton));
}

// Only the left button opens a pane; its release is taken, another button's is not.
TEST_F(WidgetCollapsiblePaneTest, OnlyTheLeftButtonOpensAPane) {
  cWidgetCollapsiblePaneContainer* pContainer = mpSet->CreateWidgetCollapsiblePaneContainer(cVector3f(200, 10, 0));
  pContainer->SetSize(cVector2f(150, 0));  // a pane's header is as wide as its container
  cWidgetCollapsiblePane* pPane = pContainer->AddPane(u"Pane");
  EXPECT_EQ(pPane->GetScriptableClassName(), "cWidgetCollapsiblePane");
  EXPECT_EQ(pContainer->GetScriptableClassName(), "cWidgetCollapsiblePaneContainer");
  EXPECT_EQ(static_cast<int>(pPane->GetType()), 17);
  EXPECT_EQ(static_cast<int>(pContainer->GetType()), 18);
  const cVector3f& vPos = pPane->GetGlobalPosition();
  const cVector2f vHeader(vPos.x + 3, vPos.y + pPane->GetHeaderSize().y * 0.5f);
  cGuiMessageData right(eGuiMouseButton_Right);
  right.mvPos = vHeader;
  EXPECT_FALSE(pPane->ProcessMessage(eGuiMessage_MouseDown, right));
  EXPECT_FALSE(pPane->ProcessMessage(eGuiMessage_MouseUp, right));
  EXPECT_FALSE(pPane->IsExpanded());
  cGuiMessageData left(eGuiMouseButton_Left);
  left.mvPos = vHeader;
  EXPECT_TRUE(pPane->ProcessMessage(eGuiMessage_MouseDown, left));
  EXPECT_TRUE(pPane->ProcessMessage(eGuiMessage_MouseUp, left));
  EXPECT_TRUE(pPane->IsExpanded());
  // A move over the pane is taken and leaves it as it is.
  EXPECT_TRUE(pPane->ProcessMessage(eGuiMessage_MouseMove, left));
  EXPECT_TRUE(pPane->IsExpanded());
}

// The header takes clicks up to and on its right and lower edges; just past them the flag stays.
TEST_F(WidgetCollapsiblePaneTest, TheHeadersEdgesToggleAndJustPastThemNothing) {
  cWidgetCollapsiblePane* pPane = mpSet->CreateWidgetCollapsiblePane(cVector3f(30, 40, 0), u"Edges");
  FillPane(pPane);
  const cVector2f vHeader = pPane->GetHeaderSize();
  ASSERT_GT(vHeader.x, 0);
  ASSERT_GT(vHeader.y, 0);
  struct Case {
    cVector2f mvLocal;
    bool mbToggles;
  };
  const Case cases[] = {
      {cVector2f(0, 0), true},
      {cVector2f(vHeader.x, vHeader.y), true},
      {cVector2f(vHeader.x, 0), true},
      {cVector2f(0, vHeader.y), true},
      {cVector2f(vHeader.x + 1, vHeader.y * 0.5f), false},
      {cVector2f(vHeader.x * 0.5f, vHeader.y + 1), false},
      {cVector2f(-1, vHeader.y * 0.5f), false},
  };
  for (const Case& c : cases) {
    const bool bBefore = pPane->IsExpanded();
    cGuiMessageData data(eGuiMouseButton_Left);
    data.mvPos = cVector2f(30 + c.mvLocal.x, 40 + c.mvLocal.y);
    EXPECT_TRUE(pPane->ProcessMessage(eGuiMessage_MouseDown, data));
    EXPECT_EQ(pPane->IsExpanded() != bBefore, c.mbToggles) << c.mvLocal.x << ", " << c.mvLocal.y;
  }
}

// The caption is plain text in the default font at the caption position: right of the arrow and
// the padding twice, the padding down, as long as the font measures it; open or closed. Plain
// text in the font's own colour: a colour multiplier that would blank the default text leaves it
// as it is.
TEST_F(WidgetCollapsiblePaneTest, ThePaneDrawsItsCaptionAtTheCaptionPosition) {
  cWidgetCollapsiblePane* pPane = mpSet->CreateWidgetCollapsiblePane(cVector3f(10, 10, 0), u"Caption");
  pPane->SetColorMul(cColor(0, 0, 0, 0));
  pPane->SetDefaultFontColor(cColor(0.2f, 0.5f, 1, 1));
  const float fX = 10 + CaptionX(), fY = 10 + 4;
  const float fFull = CaptionWidth(u"Caption"), fShort = CaptionWidth(u"Captio");
  for (bool bExpanded : {false, true}) {
    SCOPED_TRACE(bExpanded ? "open" : "closed");
    pPane->SetExpanded(bExpanded);
    Shot();
    int lLeft = kW, lRight = -1, lTop = kH, lBottom = -1;
    cColor ink(0, 0, 0, 1);  // the most covered glyph pixel
    // Right of the arrow, over the header and a little below it.
    for (int y = 10; y < 10 + static_cast<int>(FontHeight()) + 8 + 6; ++y)
      for (int x = 10 + 4 + static_cast<int>(ActiveSize(eGuiSkinGfx_CollapsiblePaneCollapsed).x); x < kW; ++x) {
        if (PixelIs(x, y, cColor(0, 0, 0, 1))) continue;
        const cColor c = Pixel(x, y);
        if (c.r + c.g + c.b > ink.r + ink.g + ink.b) ink = c;
        lLeft = std::min(lLeft, x);
        lRight = std::max(lRight, x);
        lTop = std::min(lTop, y);
        lBottom = std::max(lBottom, y);
      }
    ASSERT_GE(lRight, 0) << "no caption on the screen";
    EXPECT_GE(lLeft, static_cast<int>(fX) - 1);
    EXPECT_LE(lLeft, fX + 3);
    EXPECT_GT(lRight, fX + fShort - 1);
    EXPECT_LE(lRight, fX + fFull + 1);
    EXPECT_GE(lTop, static_cast<int>(fY) - 1);
    EXPECT_LE(lBottom, fY + FontHeight() + 1);
    // Over the black screen a glyph pixel is the pane's font colour T scaled by its coverage:
    // the most covered one has T's proportions, whatever the colour multiplier says.
    const cColor text = pPane->GetDefaultFontColor();
    const float fInk = ink.r + ink.g + ink.b, fText = text.r + text.g + text.b;
    ASSERT_GT(fInk, 0.3f);
    EXPECT_NEAR(ink.r / fInk, text.r / fText, 0.06f);
    EXPECT_NEAR(ink.g / fInk, text.g / fText, 0.06f);
    EXPECT_NEAR(ink.b / fInk, text.b / fText, 0.06f);
  }
}

// With frame and arrow elements that have an image size: the header's frame (no background)
// stands around the header size, open or closed, and the arrow for the expanded flag stands at
// the padding, centred on the header by the closed arrow's active height, in its own size.
TEST_F(WidgetCollapsiblePaneTest, TheHeaderFrameAndTheArrowShowTheHeaderAndTheState) {
  test::cTempFolder folder;
  cGuiSkin* pFramed = test::CreateImageFrameSkin(
      mpGui.get(), Resources(), folder,
      {"ButtonUpBorderRight", "ButtonUpBorderLeft", "ButtonUpBorderUp", "ButtonUpBorderDown", "ButtonUpCornerLU",
       "ButtonUpCornerRU", "ButtonUpCornerRD", "ButtonUpCornerLD", "CollapsiblePaneCollapsed",
       "CollapsiblePaneExpanded"});
  ASSERT_NE(pFramed, nullptr);
  mpSet->SetSkin(pFramed);
  cWidgetCollapsiblePane* pPane = mpSet->CreateWidgetCollapsiblePane(cVector3f(10, 10, 0), u"Caption");
  FillPane(pPane);
  const cVector2f vHeader = pPane->GetHeaderSize();
  const int lHeaderW = static_cast<int>(vHeader.x), lHeaderH = static_cast<int>(vHeader.y);
  ASSERT_FLOAT_EQ(vHeader.y, FontHeight() + 8);
  const float fArrowH = pFramed->GetGfx(eGuiSkinGfx_CollapsiblePaneCollapsed)->GetActiveSize().y;
  const int lArrowX = 10 + 4, lArrowY = 10 + static_cast<int>((vHeader.y - fArrowH) * 0.5f);
  for (bool bExpanded : {false, true}) {
    SCOPED_TRACE(bExpanded ? "open" : "closed");
    pPane->SetExpanded(bExpanded);
    Shot();
    // Across the header only: the contents' button has the same frame colours.
    const int lBelow = 10 + lHeaderH + 2;
    EXPECT_EQ(ColumnRun(30, 0, lBelow, SkinColor(eGuiSkinGfx_ButtonUpBorderUp)), std::make_pair(10, 12));
    EXPECT_EQ(ColumnRun(30, 0, lBelow, SkinColor(eGuiSkinGfx_ButtonUpBorderDown)),
              std::make_pair(10 + lHeaderH - 2, 10 + lHeaderH));
    EXPECT_EQ(RowRun(10 + lHeaderH / 2, 0, kW, SkinColor(eGuiSkinGfx_ButtonUpBorderLeft)), std::make_pair(10, 12));
    // The header is as wide as the caption measures, not a whole number of pixels; read below the
    // caption, whose last letter reaches the border.
    const std::pair<int, int> right = RowRun(10 + lHeaderH - 3, 0, kW, SkinColor(eGuiSkinGfx_ButtonUpBorderRight));
    EXPECT_NEAR(right.first, 10 + vHeader.x - 2, 1.01f);
    EXPECT_NEAR(right.second, 10 + vHeader.x, 1.01f);
    EXPECT_TRUE(PixelIs(10, 10, SkinColor(eGuiSkinGfx_ButtonUpCornerLU)));
    EXPECT_TRUE(PixelIs(static_cast<int>(10 + vHeader.x) - 1, 10 + lHeaderH - 1, SkinColor(eGuiSkinGfx_ButtonUpCornerRD)));
    // No background inside the header.
    EXPECT_TRUE(PixelIs(10 + lHeaderW - 4, 10 + lHeaderH - 4, cColor(0, 0, 0, 1)));
    const cColor arrow = SkinColor(bExpanded ? eGuiSkinGfx_CollapsiblePaneExpanded : eGuiSkinGfx_CollapsiblePaneCollapsed);
    EXPECT_TRUE(PixelIs(lArrowX, lArrowY, arrow));
    EXPECT_TRUE(PixelIs(lArrowX + 1, lArrowY + 1, arrow));
    EXPECT_TRUE(PixelIs(lArrowX + 2, lArrowY + 1, cColor(0, 0, 0, 1)));
    EXPECT_TRUE(PixelIs(lArrowX - 1, lArrowY + 1, cColor(0, 0, 0, 1)));
  }
  mpSet->DestroyWidget(pPane);
  mpSet->SetSkin(mpSkin);
}

TEST_F(WidgetCollapsiblePaneTest, OpeningAPaneMovesThePanesBelowByItsChange) {
  cWidgetCollapsiblePaneContainer* pContainer = mpSet->CreateWidgetCollapsiblePaneContainer(cVector3f(100, 10, 0));
  pContainer->SetSize(cVector2f(150, 0));
  cWidgetCollapsiblePane* pA = pContainer->AddPane(u"A");
  cWidgetCollapsiblePane* pB = pContainer->AddPane(u"B");
  cWidgetCollapsiblePane* pC = pContainer->AddPane(u"C");
  FillPane(pA);
  cWidgetButton* pInC = FillPane(pC);
  const float fHeaderH = 2 * 4 + FontHeight();
  // In a container a pane's header is the container's width.
  EXPECT_FLOAT_EQ(pA->GetHeaderSize().x, 150);
  EXPECT_FLOAT_EQ(pA->GetSize().y, fHeaderH);
  EXPECT_FLOAT_EQ(pB->GetLocalPosition().y, fHeaderH);
  EXPECT_FLOAT_EQ(pC->GetLocalPosition().y, 2 * fHeaderH);
  EXPECT_FLOAT_EQ(pContainer->GetSize().y, 3 * fHeaderH);

  const float fBBefore = pB->GetLocalPosition().y, fCBefore = pC->GetLocalPosition().y;
  const float fABefore = pA->GetSize().y;
  ClickHeader(pA);
  ASSERT_TRUE(pA->IsExpanded());
  const float fChange = pA->GetSize().y - fABefore;
  EXPECT_FLOAT_EQ(fChange, 30 + 12);
  EXPECT_FLOAT_EQ(pB->GetLocalPosition().y, fBBefore + fChange);
  EXPECT_FLOAT_EQ(pC->GetLocalPosition().y, fCBefore + fChange);
  EXPECT_FLOAT_EQ(pContainer->GetSize().y, pA->GetSize().y + pB->GetSize().y + pC->GetSize().y);

  // The last pane opened too: its contents show below its moved header.
  ClickHeader(pC);
  ASSERT_TRUE(pC->IsExpanded());
  Shot();
  EXPECT_TRUE(ShowsButton(pInC));
  EXPECT_FLOAT_EQ(pContainer->GetSize().y, pA->GetSize().y + pB->GetSize().y + pC->GetSize().y);

  // A pane destroyed by itself leaves the container's column.
  mpSet->DestroyWidget(pB, true);
  ASSERT_EQ(pContainer->GetPanes().size(), 2u);
  ClickHeader(pA);
  EXPECT_FLOAT_EQ(pC->GetLocalPosition().y, pA->GetSize().y);
}

// In a container the header frame spans the container's width, whatever the caption measures,
// and opening the first pane moves the second pane's header frame down by the first's change.
TEST_F(WidgetCollapsiblePaneTest, InAContainerTheHeaderFrameSpansItsWidthOnScreen) {
  test::cTempFolder folder;
  cGuiSkin* pFramed = test::CreateImageFrameSkin(
      mpGui.get(), Resources(), folder,
      {"ButtonUpBorderRight", "ButtonUpBorderLeft", "ButtonUpBorderUp", "ButtonUpBorderDown", "ButtonUpCornerLU",
       "ButtonUpCornerRU", "ButtonUpCornerRD", "ButtonUpCornerLD"});
  ASSERT_NE(pFramed, nullptr);
  mpSet->SetSkin(pFramed);
  constexpr int kX = 100, kY = 10, kWidth = 150;
  cWidgetCollapsiblePaneContainer* pContainer = mpSet->CreateWidgetCollapsiblePaneContainer(cVector3f(kX, kY, 0));
  pContainer->SetSize(cVector2f(kWidth, 0));
  cWidgetCollapsiblePane* pA = pContainer->AddPane(u"A");
  cWidgetCollapsiblePane* pB = pContainer->AddPane(u"B");
  FillPane(pA);
  const int lHeaderH = static_cast<int>(2 * 4 + FontHeight());
  const cColor right = pFramed->GetGfx(eGuiSkinGfx_ButtonUpBorderRight)->GetVertex(0).mCol;
  const cColor up = pFramed->GetGfx(eGuiSkinGfx_ButtonUpBorderUp)->GetVertex(0).mCol;
  Shot();
  // The second pane's header: its right border at the container's right edge, its upper border
  // at the first header's bottom.
  EXPECT_EQ(RowRun(kY + lHeaderH + lHeaderH / 2, 0, kW, right), std::make_pair(kX + kWidth - 2, kX + kWidth));
  EXPECT_EQ(ColumnRun(kX + kWidth / 2, kY + lHeaderH, kH, up), std::make_pair(kY + lHeaderH, kY + lHeaderH + 2));
  ClickHeader(pA);
  ASSERT_TRUE(pA->IsExpanded());
  Shot();
  const int lMoved = kY + lHeaderH + 30 + 12;
  EXPECT_FLOAT_EQ(pB->GetGlobalPosition().y, static_cast<float>(lMoved));
  // Each pane is stacked 0.1 in front of the container.
  EXPECT_FLOAT_EQ(pA->GetLocalPosition().z, 0.1f);
  EXPECT_FLOAT_EQ(pB->GetLocalPosition().z, 0.1f);
  EXPECT_EQ(RowRun(lMoved + lHeaderH / 2, 0, kW, right), std::make_pair(kX + kWidth - 2, kX + kWidth));
  EXPECT_EQ(ColumnRun(kX + kWidth - 20, lMoved - 4, kH, up), std::make_pair(lMoved, lMoved + 2));
  mpSet->DestroyWidget(pContainer, true);
  mpSet->SetSkin(mpSkin);
}

// A pane added to a container takes the container's font size and measures its caption with it;
// the header's height stays two paddings and the font height the pane had when initialised.
TEST_F(WidgetCollapsiblePaneTest, APaneTakesItsContainersFontSize) {
  cWidgetCollapsiblePaneContainer* pContainer = mpSet->CreateWidgetCollapsiblePaneContainer(cVector3f(10, 10, 0));
  pContainer->SetSize(cVector2f(150, 0));
  pContainer->SetDefaultFontSize(cVector2f(20, 20));
  cWidgetCollapsiblePane* pPane = pContainer->AddPane(u"Wide caption");
  EXPECT_EQ(pPane->GetDefaultFontSize(), cVector2f(20, 20));
  EXPECT_FLOAT_EQ(pPane->GetHeaderSize().x, 150);
  EXPECT_FLOAT_EQ(pPane->GetHeaderSize().y, 2 * 4 + FontHeight());
  EXPECT_FLOAT_EQ(pContainer->GetSize().y, 2 * 4 + FontHeight());
  // Renamed, its header is measured again at that size, now as wide as the caption.
  pPane->SetText(u"Short");
  cGuiSkinFont* pFont = mpSkin->GetFont(eGuiSkinFont_Default);
  EXPECT_NEAR(pPane->GetHeaderSize().x, pFont->mpFont->GetLength(cVector2f(20, 20), u"Short") + CaptionX(), 1e-3f);
}

// A group passes its font size on to its caption.
TEST_F(WidgetCollapsiblePaneTest, AGroupPassesItsFontSizeToItsCaption) {
  cWidgetGroup* pGroup = mpSet->CreateWidgetGroup(cVector3f(20, 100, 0), cVector2f(120, 60), u"Group");
  pGroup->SetDefaultFontSize(cVector2f(18, 18));
  EXPECT_EQ(pGroup->GetDefaultFontSize(), cVector2f(18, 18));
  EXPECT_EQ(pGroup->GetLabel()->GetDefaultFontSize(), cVector2f(18, 18));
  EXPECT_EQ(pGroup->GetScriptableClassName(), "cWidgetGroup");
  EXPECT_EQ(pGroup->GetType(), eWidgetType_Group);
}

TEST_F(WidgetCollapsiblePaneTest, AGroupShowsItsCaptionOverAnUnbrokenFrameWhenTheSkinSaysSo) {
  ASSERT_NE(mpSkin->GetAttribute(eGuiSkinAttribute_GroupHeaderOverUpperBorder).x, 0);
  cWidgetGroup* pGroup = mpSet->CreateWidgetGroup(cVector3f(20, 100, 0), cVector2f(120, 60), u"Group");
  EXPECT_FALSE(pGroup->HasGapInUpperBorder());
  cWidgetLabel* pLabel = pGroup->GetLabel();
  ASSERT_NE(pLabel, nullptr);
  EXPECT_EQ(pLabel->GetText(), u"Group");
  EXPECT_FLOAT_EQ(pLabel->GetLocalPosition().x, mpSkin->GetAttribute(eGuiSkinAttribute_GroupHeaderOffset).x);
  EXPECT_FLOAT_EQ(pLabel->GetLocalPosition().y, -0.5f * FontHeight());
  EXPECT_NEAR(pLabel->GetSize().x, CaptionWidth(u"Group"), 1e-3f);
  pGroup->SetText(u"Renamed");
  EXPECT_EQ(pLabel->GetText(), u"Renamed");
  Shot();
  const cColor bg = SkinColor(eGuiSkinGfx_GroupBackground);
  const cVector2f vLU = ActiveSize(eGuiSkinGfx_GroupCornerLU);
  const std::pair<int, int> row = RowRun(100 + 30, 0, kW, bg);
  EXPECT_NEAR(row.first, 20 + vLU.x, 1.01f);
  EXPECT_NEAR(row.second, 20 + 120 - ActiveSize(eGuiSkinGfx_GroupCornerRD).x, 1.01f);
  mpSet->DestroyWidget(pGroup);
  EXPECT_FALSE(mpSet->IsValidWidget(pLabel));

  // Unbroken, with borders that have an image size: the upper border runs on beside and under
  // the caption, which is drawn over it and reaches above the frame by half the font's height.
  test::cTempFolder folder;
  cGuiSkin* pFramed = test::CreateImageFrameSkin(mpGui.get(), Resources(), folder,
                                                 {"GroupBorderUp", "GroupCornerLU", "GroupCornerRU"});
  ASSERT_NE(pFramed, nullptr);
  mpSet->SetSkin(pFramed);
  pGroup = mpSet->CreateWidgetGroup(cVector3f(20, 100, 0), cVector2f(120, 60), u"Group");
  ASSERT_FALSE(pGroup->HasGapInUpperBorder());
  pLabel = pGroup->GetLabel();
  Shot();
  const cColor border = pFramed->GetGfx(eGuiSkinGfx_GroupBorderUp)->GetVertex(0).mCol;
  const float fL = pLabel->GetLocalPosition().x, fLW = pLabel->GetSize().x;
  const int lBorderY = 100 + static_cast<int>(pFramed->GetGfx(eGuiSkinGfx_GroupBorderUp)->GetImageSize().y * 0.5f);
  EXPECT_TRUE(PixelIs(static_cast<int>(20 + fL - 2), lBorderY, border));
  EXPECT_TRUE(PixelIs(static_cast<int>(20 + fL + fLW + 2), lBorderY, border));
  int lInkAbove = 0, lInkOnBorder = 0, lBorderUnder = 0;
  for (int x = static_cast<int>(20 + fL); x < static_cast<int>(20 + fL + fLW); ++x) {
    for (int y = static_cast<int>(100 - 0.5f * FontHeight()); y < 100; ++y)
      if (!PixelIs(x, y, cColor(0, 0, 0, 1))) ++lInkAbove;
    if (PixelIs(x, lBorderY, border))
      ++lBorderUnder;
    else
      ++lInkOnBorder;
  }
  EXPECT_GT(lInkAbove, 0) << "no caption above the frame";
  EXPECT_GT(lInkOnBorder, 0) << "no caption over the upper border";
  EXPECT_GT(lBorderUnder, 0) << "the border is broken under the caption";
  mpSet->DestroyWidget(pGroup);
  mpSet->SetSkin(mpSkin);
}

TEST_F(WidgetCollapsiblePaneTest, AGroupBreaksItsUpperBorderAroundTheCaptionWhenTheSkinSaysSo) {
  // The test skin again, with the caption taken out of the upper border.
  std::ifstream file(std::string(VYKE_TEST_BIN_DIR) + "/../bin/core/gui/gui_test_rects.skin");
  std::stringstream text;
  text << file.rdbuf();
  std::string sGapSkin = text.str();
  const std::string sKey = "type=\"GroupHeaderOverUpperBorder\" value=\"";
  const size_t lValue = sGapSkin.find(sKey);
  ASSERT_NE(lValue, std::string::npos);
  const size_t lStart = lValue + sKey.size();
  sGapSkin.replace(lStart, sGapSkin.find('"', lStart) - lStart, "0");
  ASSERT_NE(sGapSkin, text.str());
  test::cTempFolder folder;
  folder.Write("gui_test_rects_gap.skin", sGapSkin);
  Resources()->AddResourceDir(folder.Path(), false);
  cGuiSkin* pGapSkin = mpGui->CreateSkin("gui_test_rects_gap.skin");
  ASSERT_NE(pGapSkin, nullptr);

  const cColor border = SkinColor(eGuiSkinGfx_GroupBorderUp);
  const float fUp = ActiveSize(eGuiSkinGfx_GroupBorderUp).y;
  const float fL = mpSkin->GetAttribute(eGuiSkinAttribute_GroupHeaderOffset).x;
  mpSet->SetSkin(pGapSkin);
  cWidgetGroup* pGroup = mpSet->CreateWidgetGroup(cVector3f(20, 100, 0), cVector2f(160, 60), u"Group");
  EXPECT_TRUE(pGroup->HasGapInUpperBorder());
  const float fLW = pGroup->GetLabel()->GetSize().x;
  Shot();
  // Along the upper border: its colour up to 4 before the caption and from 4 after it, none in
  // the 4 on either side of it.
  const int lY = 100 + static_cast<int>(fUp * 0.5f);
  EXPECT_TRUE(PixelIs(static_cast<int>(20 + fL - 6), lY, border));
  EXPECT_FALSE(PixelIs(static_cast<int>(20 + fL - 2), lY, border));
  EXPECT_FALSE(PixelIs(static_cast<int>(20 + fL + fLW + 2), lY, border));
  EXPECT_TRUE(PixelIs(static_cast<int>(20 + fL + fLW + 6), lY, border));
  EXPECT_TRUE(PixelIs(static_cast<int>(20 + 160 - 4), lY, border));
  mpSet->DestroyWidget(pGroup);
  mpSet->SetSkin(mpSkin);
}

// With a gap for the caption and frame elements that have an image size, each piece of the
// group's frame stands where the corners' active sizes put it: the background inside the
// corners, the side borders as wide as their image between the corners, the lower border along
// the bottom, the upper border from the left corner to 4 before the caption (L - 4 long) and from
// 4 after it to the right corner, the corners at the box's corners.
TEST_F(WidgetCollapsiblePaneTest, AGroupWithAGapDrawsEachPieceOfItsFrameInPlace) {
  test::cTempFolder folder;
  cGuiSkin* pFramed = test::CreateImageFrameSkin(
      mpGui.get(), Resources(), folder,
      {"GroupBackground", "GroupBorderRight", "GroupBorderLeft", "GroupBorderUp", "GroupBorderDown", "GroupCornerLU",
       "GroupCornerRU", "GroupCornerRD", "GroupCornerLD"},
      {{"GroupHeaderOverUpperBorder", "0"}});
  ASSERT_NE(pFramed, nullptr);
  mpSet->SetSkin(pFramed);
  auto Gfx = [&](eGuiSkinGfx aType) { return pFramed->GetGfx(aType); };
  auto Colour = [&](eGuiSkinGfx aType) { return Gfx(aType)->GetVertex(0).mCol; };
  auto Active = [&](eGuiSkinGfx aType) { return Gfx(aType)->GetActiveSize(); };
  auto Image = [&](eGuiSkinGfx aType) { return Gfx(aType)->GetImageSize(); };
  constexpr float kX = 20, kY = 100, kGW = 160, kGH = 60;
  cWidgetGroup* pGroup = mpSet->CreateWidgetGroup(cVector3f(kX, kY, 0), cVector2f(kGW, kGH), u"Group");
  ASSERT_TRUE(pGroup->HasGapInUpperBorder());
  const float fL = pGroup->GetLabel()->GetLocalPosition().x, fLW = pGroup->GetLabel()->GetSize().x;
  const cVector2f vLU = Active(eGuiSkinGfx_GroupCornerLU), vRU = Active(eGuiSkinGfx_GroupCornerRU);
  const cVector2f vRD = Active(eGuiSkinGfx_GroupCornerRD), vLD = Active(eGuiSkinGfx_GroupCornerLD);
  ASSERT_GT(Image(eGuiSkinGfx_GroupBorderRight).x, 0);
  ASSERT_GT(fL - 4, 1);
  Shot();
  auto Px = [](float afV) { return static_cast<int>(std::lround(afV)); };
  const int lMidY = Px(kY + kGH * 0.5f), lMidX = Px(kX + kGW * 0.5f);
  // The background inside the corners.
  EXPECT_EQ(RowRun(lMidY, 0, kW, Colour(eGuiSkinGfx_GroupBackground)),
            std::make_pair(Px(kX + vLU.x), Px(kX + kGW - vRD.x)));
  EXPECT_EQ(ColumnRun(lMidX, 0, kH, Colour(eGuiSkinGfx_GroupBackground)),
            std::make_pair(Px(kY + vLU.y), Px(kY + kGH - vRD.y)));
  // Right border: from its active width in from the right, its image width wide, between RU and RD.
  const float fRightX = kX + kGW - Active(eGuiSkinGfx_GroupBorderRight).x;
  EXPECT_EQ(RowRun(lMidY, 0, kW, Colour(eGuiSkinGfx_GroupBorderRight)),
            std::make_pair(Px(fRightX), Px(fRightX + Image(eGuiSkinGfx_GroupBorderRight).x)));
  EXPECT_EQ(ColumnRun(Px(fRightX), 0, kH, Colour(eGuiSkinGfx_GroupBorderRight)),
            std::make_pair(Px(kY + vRU.y), Px(kY + kGH - vRD.y)));
  // Left border at the left edge, between LU and LD.
  EXPECT_EQ(RowRun(lMidY, 0, kW, Colour(eGuiSkinGfx_GroupBorderLeft)),
            std::make_pair(Px(kX), Px(kX + Image(eGuiSkinGfx_GroupBorderLeft).x)));
  EXPECT_EQ(ColumnRun(Px(kX), 0, kH, Colour(eGuiSkinGfx_GroupBorderLeft)),
            std::make_pair(Px(kY + vLU.y), Px(kY + kGH - vLD.y)));
  // Lower border along the bottom, from LD to RD, its image height high.
  EXPECT_EQ(ColumnRun(lMidX, 0, kH, Colour(eGuiSkinGfx_GroupBorderDown)),
            std::make_pair(Px(kY + kGH - vLD.y), Px(kY + kGH - vLD.y + Image(eGuiSkinGfx_GroupBorderDown).y)));
  EXPECT_EQ(RowRun(Px(kY + kGH - vLD.y), 0, kW, Colour(eGuiSkinGfx_GroupBorderDown)),
            std::make_pair(Px(kX + vLD.x), Px(kX + kGW - vRD.x)));
  // Upper border: LU.x to LU.x + L - 4, then from L + LW + 4 to W - RU.x.
  const cColor up = Colour(eGuiSkinGfx_GroupBorderUp);
  EXPECT_EQ(RowRun(Px(kY), 0, Px(kX + fL), up), std::make_pair(Px(kX + vLU.x), Px(kX + vLU.x + fL - 4)));
  const std::pair<int, int> second = RowRun(Px(kY), Px(kX + fL), kW, up);
  EXPECT_NEAR(second.first, kX + fL + fLW + 4, 1.01f);
  EXPECT_EQ(second.second, Px(kX + kGW - vRU.x));
  EXPECT_EQ(ColumnRun(Px(kX + kGW - vRU.x) - 3, 0, kH, up),
            std::make_pair(Px(kY), Px(kY + Active(eGuiSkinGfx_GroupBorderUp).y)));
  // The corners in their own sizes.
  EXPECT_EQ(RowRun(Px(kY), 0, kW, Colour(eGuiSkinGfx_GroupCornerLU)), std::make_pair(Px(kX), Px(kX + vLU.x)));
  EXPECT_EQ(RowRun(Px(kY), 0, kW, Colour(eGuiSkinGfx_GroupCornerRU)),
            std::make_pair(Px(kX + kGW - vRU.x), Px(kX + kGW)));
  EXPECT_EQ(RowRun(Px(kY + kGH) - 1, 0, kW, Colour(eGuiSkinGfx_GroupCornerRD)),
            std::make_pair(Px(kX + kGW - vRD.x), Px(kX + kGW)));
  EXPECT_EQ(RowRun(Px(kY + kGH) - 1, 0, kW, Colour(eGuiSkinGfx_GroupCornerLD)), std::make_pair(Px(kX), Px(kX + vLD.x)));
  mpSet->DestroyWidget(pGroup);
  mpSet->SetSkin(mpSkin);
}

// Without a gap for the caption the group's frame is the widget base's framed drawing inside its
// box: the background inside the corners, the side borders as wide as their image between the
// corners, the lower border from its active height up, the corners at the box's corners. Either
// way the draw offset is back at (0, 0, 0) once the group is drawn, and the caption is a label
// sized to its text, aligned left, 0.1 in front of the group.
TEST_F(WidgetCollapsiblePaneTest, AGroupWithoutAGapDrawsTheFramedBoxAndLeavesNoDrawOffset) {
  for (const char* sOver : {"1", "0"}) {
    SCOPED_TRACE(std::string("header over the upper border ") + sOver);
    test::cTempFolder folder;
    cGuiSkin* pFramed = test::CreateImageFrameSkin(
        mpGui.get(), Resources(), folder,
        {"GroupBackground", "GroupBorderRight", "GroupBorderLeft", "GroupBorderUp", "GroupBorderDown",
         "GroupCornerLU", "GroupCornerRU", "GroupCornerRD", "GroupCornerLD"},
        {{"GroupHeaderOverUpperBorder", sOver}});
    ASSERT_NE(pFramed, nullptr);
    mpSet->SetSkin(pFramed);
    constexpr float kX = 20, kY = 100, kGW = 160, kGH = 60;
    cWidgetGroup* pGroup = mpSet->CreateWidgetGroup(cVector3f(kX, kY, 0), cVector2f(kGW, kGH), u"Group");
    ASSERT_EQ(pGroup->HasGapInUpperBorder(), std::string(sOver) == "0");
    cWidgetLabel* pLabel = pGroup->GetLabel();
    EXPECT_EQ(pLabel->GetTextAlign(), eFontAlign_Left);
    EXPECT_TRUE(pLabel->GetAutogenerateSize());
    EXPECT_FLOAT_EQ(pLabel->GetLocalPosition().z, 0.1f);
    EXPECT_TRUE(pLabel->GetName().empty());
    mpSet->SetDrawOffset(cVector3f(0, 0, 0));
    Shot();
    EXPECT_EQ(mpSet->GetDrawOffset(), cVector3f(0, 0, 0));
    if (pGroup->HasGapInUpperBorder()) {
      mpSet->DestroyWidget(pGroup);
      mpSet->SetSkin(mpSkin);
      continue;
    }
    auto Gfx = [&](eGuiSkinGfx aType) { return pFramed->GetGfx(aType); };
    auto Colour = [&](eGuiSkinGfx aType) { return Gfx(aType)->GetVertex(0).mCol; };
    auto Active = [&](eGuiSkinGfx aType) { return Gfx(aType)->GetActiveSize(); };
    auto Image = [&](eGuiSkinGfx aType) { return Gfx(aType)->GetImageSize(); };
    const cVector2f vLU = Active(eGuiSkinGfx_GroupCornerLU), vRU = Active(eGuiSkinGfx_GroupCornerRU);
    const cVector2f vRD = Active(eGuiSkinGfx_GroupCornerRD), vLD = Active(eGuiSkinGfx_GroupCornerLD);
    auto Px = [](float afV) { return static_cast<int>(std::lround(afV)); };
    const int lMidY = Px(kY + kGH * 0.5f), lMidX = Px(kX + kGW * 0.5f);
    EXPECT_EQ(RowRun(lMidY, 0, kW, Colour(eGuiSkinGfx_GroupBackground)),
              std::make_pair(Px(kX + vLU.x), Px(kX + kGW - vRD.x)));
    EXPECT_EQ(ColumnRun(lMidX, Px(kY + 1), kH, Colour(eGuiSkinGfx_GroupBackground)),
              std::make_pair(Px(kY + vLU.y), Px(kY + kGH - vRD.y)));
    const float fRightX = kX + kGW - Active(eGuiSkinGfx_GroupBorderRight).x;
    EXPECT_EQ(RowRun(lMidY, 0, kW, Colour(eGuiSkinGfx_GroupBorderRight)),
              std::make_pair(Px(fRightX), Px(fRightX + Image(eGuiSkinGfx_GroupBorderRight).x)));
    EXPECT_EQ(ColumnRun(Px(fRightX), 0, kH, Colour(eGuiSkinGfx_GroupBorderRight)),
              std::make_pair(Px(kY + vRU.y), Px(kY + kGH - vRD.y)));
    EXPECT_EQ(RowRun(lMidY, 0, kW, Colour(eGuiSkinGfx_GroupBorderLeft)),
              std::make_pair(Px(kX), Px(kX + Image(eGuiSkinGfx_GroupBorderLeft).x)));
    EXPECT_EQ(ColumnRun(Px(kX), 0, kH, Colour(eGuiSkinGfx_GroupBorderLeft)),
              std::make_pair(Px(kY + vLU.y), Px(kY + kGH - vLD.y)));
    const float fDownY = kY + kGH - Active(eGuiSkinGfx_GroupBorderDown).y;
    EXPECT_EQ(ColumnRun(lMidX, Px(kY + 1), kH, Colour(eGuiSkinGfx_GroupBorderDown)),
              std::make_pair(Px(fDownY), Px(fDownY + Image(eGuiSkinGfx_GroupBorderDown).y)));
    EXPECT_EQ(RowRun(Px(fDownY), 0, kW, Colour(eGuiSkinGfx_GroupBorderDown)),
              std::make_pair(Px(kX + vLD.x), Px(kX + kGW - vRD.x)));
    // The upper border unbroken right of the caption up to the right corner.
    EXPECT_EQ(RowRun(Px(kY), Px(kX + pLabel->GetLocalPosition().x + pLabel->GetSize().x) + 1, kW,
                     Colour(eGuiSkinGfx_GroupBorderUp)).second,
              Px(kX + kGW - vRU.x));
    EXPECT_EQ(RowRun(Px(kY), 0, kW, Colour(eGuiSkinGfx_GroupCornerLU)), std::make_pair(Px(kX), Px(kX + vLU.x)));
    EXPECT_EQ(RowRun(Px(kY), 0, kW, Colour(eGuiSkinGfx_GroupCornerRU)),
              std::make_pair(Px(kX + kGW - vRU.x), Px(kX + kGW)));
    EXPECT_EQ(RowRun(Px(kY + kGH) - 1, 0, kW, Colour(eGuiSkinGfx_GroupCornerRD)),
              std::make_pair(Px(kX + kGW - vRD.x), Px(kX + kGW)));
    EXPECT_EQ(RowRun(Px(kY + kGH) - 1, 0, kW, Colour(eGuiSkinGfx_GroupCornerLD)),
              std::make_pair(Px(kX), Px(kX + vLD.x)));
    mpSet->DestroyWidget(pGroup);
    mpSet->SetSkin(mpSkin);
  }
}

// Open, a pane is as wide as the wider of its header and its contents, which enclose their
// children across as well as down; in a container too, whose width stays as it is. The contents
// are the pane's own unnamed child, hidden while the pane is closed.
TEST_F(WidgetCollapsiblePaneTest, AnOpenPaneIsAsWideAsTheWiderOfItsHeaderAndItsContents) {
  const struct {
    const char* msWhat;
    bool mbInContainer;
    float mfChildW;
  } kCases[] = {{"alone, narrow contents", false, 10},
                {"alone, wide contents", false, 300},
                {"in a container, narrow contents", true, 10},
                {"in a container, wide contents", true, 300}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.msWhat);
    cWidgetCollapsiblePaneContainer* pContainer = nullptr;
    cWidgetCollapsiblePane* pPane = nullptr;
    if (c.mbInContainer) {
      pContainer = mpSet->CreateWidgetCollapsiblePaneContainer(cVector3f(10, 10, 0));
      pContainer->SetSize(cVector2f(150, 0));
      pPane = pContainer->AddPane(u"Caption");
    } else {
      pPane = mpSet->CreateWidgetCollapsiblePane(cVector3f(10, 10, 0), u"Caption");
    }
    iWidget* pContents = pPane->GetContents();
    ASSERT_NE(pContents, nullptr);
    EXPECT_EQ(pContents->GetParent(), pPane);
    EXPECT_TRUE(pContents->GetName().empty());
    EXPECT_FALSE(pContents->IsVisible());
    const float fHeaderW = c.mbInContainer ? 150 : CaptionWidth(u"Caption") + CaptionX();
    ASSERT_GT(fHeaderW, 10);
    ASSERT_LT(fHeaderW, 300);
    mpSet->CreateWidgetButton(cVector3f(20, 5, 0), cVector2f(c.mfChildW, 30), tWString(), pPane);
    ClickHeader(pPane);
    ASSERT_TRUE(pPane->IsExpanded());
    EXPECT_TRUE(pContents->IsVisible());
    EXPECT_FLOAT_EQ(pContents->GetSize().x, c.mfChildW);
    EXPECT_NEAR(pPane->GetSize().x, std::max(fHeaderW, c.mfChildW), 1e-3f);
    EXPECT_FLOAT_EQ(pPane->GetSize().y, FontHeight() + 8 + 30 + 12);
    if (pContainer) {
      EXPECT_FLOAT_EQ(pContainer->GetSize().x, 150);
      EXPECT_FLOAT_EQ(pContainer->GetSize().y, pPane->GetSize().y);
    }
    ClickHeader(pPane);
    EXPECT_FALSE(pContents->IsVisible());
    EXPECT_NEAR(pPane->GetSize().x, fHeaderW, 1e-3f);
    mpSet->DestroyWidget(pContainer ? static_cast<iWidget*>(pContainer) : pPane, true);
  }
}

// A container destroyed without its panes lets them go: they open and close on their own after,
// sized as before, and a later container's column is not disturbed by them.
TEST_F(WidgetCollapsiblePaneTest, PanesOutliveTheirContainerAndStillOpen) {
  cWidgetCollapsiblePaneContainer* pContainer = mpSet->CreateWidgetCollapsiblePaneContainer(cVector3f(10, 10, 0));
  pContainer->SetSize(cVector2f(150, 0));
  cWidgetCollapsiblePane* pA = pContainer->AddPane(u"A");
  cWidgetCollapsiblePane* pB = pContainer->AddPane(u"B");
  FillPane(pA);
  const float fHeaderH = 2 * 4 + FontHeight();
  ASSERT_FLOAT_EQ(pB->GetLocalPosition().y, fHeaderH);
  mpSet->DestroyWidget(pContainer);
  ASSERT_TRUE(mpSet->IsValidWidget(pA));
  ASSERT_TRUE(mpSet->IsValidWidget(pB));
  const cVector3f vB = pB->GetGlobalPosition();
  pA->SetExpanded(true);
  EXPECT_TRUE(pA->IsExpanded());
  EXPECT_FLOAT_EQ(pA->GetSize().y, fHeaderH + 30 + 12);
  EXPECT_EQ(pB->GetGlobalPosition(), vB) << "nothing re-stacks the panes any more";
  pA->SetExpanded(false);
  EXPECT_FLOAT_EQ(pA->GetSize().y, fHeaderH);
  mpSet->DestroyWidget(pA, true);
  mpSet->DestroyWidget(pB, true);
}

}  // namespace
}  // namespace vyke
