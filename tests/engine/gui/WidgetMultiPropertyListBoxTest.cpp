// The multi-property list box on the real window with the test skin: columns side by side at
// their header widths, right-aligned cells, and a header that stays while the rows scroll.

#include "engine/gui/WidgetMultiPropertyListBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetWindow.h"
#include "tests/engine/gui/ControlsWindowFixture.h"

namespace vyke {
namespace {

constexpr float kListX = 10, kListY = 10;

class WidgetMultiPropertyListBoxTest : public test::cControlsWindowTest {
 protected:
  void SetUp() override {
    cControlsWindowTest::SetUp();
    mpList = mpSet->CreateWidgetMultiPropertyListBox(cVector3f(kListX, kListY, 1), cVector2f(280, 150));
  }
  float RowHeight() const { return DefaultFontHeight() + 2; }
  cWidgetMultiPropertyListBox* mpList = nullptr;
};

TEST_F(WidgetMultiPropertyListBoxTest, ColumnsLieSideBySideAtTheirHeaderWidths) {
  mpList->AddColumn("a", 0);
  mpList->AddColumn("b", 1);
  mpList->AddColumn("c", 2);
  // Each header starts as wide as its text.
  EXPECT_NEAR(mpList->GetColumnWidth(1), TextWidth(u"b"), 1e-3f);
  const float vWidths[3] = {30, 50, 20};
  for (int i = 0; i < 3; ++i) mpList->SetColumnWidth(i, vWidths[i]);
  EXPECT_FLOAT_EQ(mpList->GetColumnLabel(0)->GetLocalPosition().x, 0);
  EXPECT_FLOAT_EQ(mpList->GetColumnLabel(1)->GetLocalPosition().x, 30);
  EXPECT_FLOAT_EQ(mpList->GetColumnLabel(2)->GetLocalPosition().x, 80);
  // Never narrower than the header text; out of range is ignored.
  mpList->AddColumn("Date modified", 3);
  mpList->SetColumnWidth(3, 5);
  EXPECT_NEAR(mpList->GetColumnWidth(3), TextWidth(u"Date modified"), 1e-3f);
  mpList->SetColumnWidth(7, 100);
  EXPECT_FLOAT_EQ(mpList->GetColumnLabel(3)->GetLocalPosition().x, 100);
}

TEST_F(WidgetMultiPropertyListBoxTest, RightAlignedTextEndsTenLeftOfTheColumnEdge) {
  mpList->AddColumn("", 0);
  mpList->AddColumn("Size", 1, eFontAlign_Right);
  mpList->SetColumnWidth(0, 40);
  mpList->SetColumnWidth(1, 80);
  cWidgetItem* pItem = mpList->AddItem();
  pItem->AddProperty(u"");
  pItem->AddProperty(u"4096");
  // An item with fewer properties leaves the cell empty.
  mpList->AddItem()->AddProperty(u"only");
  Shot();
  const cColor background = SkinColor(eGuiSkinGfx_ListBoxBackground);
  const int lRowTop = static_cast<int>(kListY + RowHeight());
  int lRightmost = -1;
  for (int y = lRowTop; y < lRowTop + static_cast<int>(RowHeight()); ++y)
    for (int x = static_cast<int>(kListX + 40); x < static_cast<int>(kListX + 120); ++x)
      if (!Near(Pixel(x, y), background, 0.1f)) lRightmost = std::max(lRightmost, x);
  const int lEdge = static_cast<int>(kListX + 40 + 80 - 10);
  EXPECT_LE(lRightmost, lEdge);
  EXPECT_GE(lRightmost, lEdge - 3);
  // The second row's "Size" cell is empty.
  for (int x = static_cast<int>(kListX + 40); x < static_cast<int>(kListX + 120); ++x)
    EXPECT_TRUE(Near(Pixel(x, lRowTop + static_cast<int>(RowHeight()) + 6), background, 0.1f)) << x;
}

// An image in a right-aligned column moves as a text would, to 10 left of the column's right
// edge, and the column's clip cuts it there: 10 of its 15 pixels show, the next column is clean.
TEST_F(WidgetMultiPropertyListBoxTest, ARightAlignedImageStartsTenLeftOfTheColumnEdge) {
  mpList->AddColumn("", 0);
  mpList->AddColumn("", 1, eFontAlign_Right);
  mpList->AddColumn("", 2);
  mpList->SetColumnWidth(0, 60);
  mpList->SetColumnWidth(1, 40);
  mpList->SetColumnWidth(2, 60);
  cGuiGfxElement* pImage = mpSkin->GetGfx(eGuiSkinGfx_ButtonUpBackground);
  ASSERT_NE(pImage, nullptr);
  cWidgetItem* pItem = mpList->AddItem();
  pItem->AddProperty(u"");
  pItem->AddProperty(pImage);
  Shot();
  const cColor image = SkinColor(eGuiSkinGfx_ButtonUpBackground);
  ASSERT_FALSE(Near(image, SkinColor(eGuiSkinGfx_ListBoxBackground), 0.1f));
  const int lRow0 = static_cast<int>(kListY + RowHeight());
  const int lColumnEnd = static_cast<int>(kListX + 60 + 40);
  EXPECT_EQ(RowRun(lRow0 + 7, static_cast<int>(kListX), static_cast<int>(kListX + 200), image),
            std::make_pair(lColumnEnd - 10, lColumnEnd));
  EXPECT_EQ(ColumnRun(lColumnEnd - 5, lRow0 - 2, lRow0 + 30, image), std::make_pair(lRow0, lRow0 + 15));
}

// A selected row lies on the selection bar, which stops at the slider; an image property is a
// square of 15 in its column; a text longer than its column is cut at the column's edge.
TEST_F(WidgetMultiPropertyListBoxTest, SelectedBarImageCellsAndClippedColumns) {
  mpList->AddColumn("", 0);
  mpList->AddColumn("", 1);
  mpList->SetColumnWidth(0, 60);
  mpList->SetColumnWidth(1, 40);
  cGuiGfxElement* pImage = mpSkin->GetGfx(eGuiSkinGfx_ButtonUpBackground);
  ASSERT_NE(pImage, nullptr);
  cWidgetItem* pFirst = mpList->AddItem();
  pFirst->AddProperty(u"a");
  pFirst->AddProperty(pImage);
  mpList->AddItem()->AddProperty(u"WWWWWWWWWWWWWWWWWWWW");
  ASSERT_GT(TextWidth(u"WWWWWWWWWWWWWWWWWWWW"), 100);
  mpList->SetSelectedItem(0);
  Shot();
  const cColor background = SkinColor(eGuiSkinGfx_ListBoxBackground);
  const cColor bar = SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack);
  const cColor image = SkinColor(eGuiSkinGfx_ButtonUpBackground);
  ASSERT_FALSE(Near(bar, background, 0.1f));
  ASSERT_FALSE(Near(image, bar, 0.1f));
  const int lRow0 = static_cast<int>(kListY + RowHeight());
  const int lRow1 = static_cast<int>(kListY + 2 * RowHeight());
  // The bar, beside the image and short of the slider; none over the slider's strip.
  const int lBarEnd = static_cast<int>(kListX + 280 - mpList->GetSliderWidth());
  EXPECT_TRUE(PixelIs(lBarEnd - 3, lRow0 + 8, bar)) << PixelText(lBarEnd - 3, lRow0 + 8);
  EXPECT_TRUE(PixelIs(static_cast<int>(kListX + 60 + 20), lRow0 + 8, bar));
  EXPECT_FALSE(PixelIs(lBarEnd + 2, lRow0 + 8, bar)) << PixelText(lBarEnd + 2, lRow0 + 8);
  // The image: 15 by 15 from the column's left edge at the row's top.
  const int lImageX = static_cast<int>(kListX + 60);
  EXPECT_EQ(RowRun(lRow0 + 7, lImageX - 2, lImageX + 30, image), std::make_pair(lImageX, lImageX + 15));
  EXPECT_EQ(ColumnRun(lImageX + 7, lRow0 - 2, lRow0 + 30, image), std::make_pair(lRow0, lRow0 + 15));
  // The long text: ink in its own column, none past its edge in the next one.
  bool bInk = false;
  for (int x = static_cast<int>(kListX); x < static_cast<int>(kListX + 60); ++x)
    for (int y = lRow1; y < lRow1 + static_cast<int>(RowHeight()); ++y) bInk = bInk || !Near(Pixel(x, y), background, 0.1f);
  EXPECT_TRUE(bInk);
  // The row above's image, 15 high, reaches into the top of this row when a row is shorter.
  const int lBelowImage = std::max(lRow1, lRow0 + 15);
  int lStray = 0;
  for (int x = static_cast<int>(kListX + 60 + 1); x < static_cast<int>(kListX + 160); ++x)
    for (int y = lBelowImage; y < lRow1 + static_cast<int>(RowHeight()); ++y)
      if (!Near(Pixel(x, y), background, 0.1f)) ++lStray;
  EXPECT_EQ(lStray, 0) << "ink past the column's edge";
}

TEST_F(WidgetMultiPropertyListBoxTest, HeaderStaysWhileTheRowsScroll) {
  mpList->AddColumn("Name", 0);
  mpList->SetColumnWidth(0, 200);
  for (int i = 0; i < 30; ++i) mpList->AddItem()->AddProperty(u"Row " + cString::ToStringW(i, 0));
  const cColor header = SkinColor(eGuiSkinGfx_ListBoxBackground) * cColor(0.82f, 0.81f, 0.79f, 1);
  const cVector3f vLabel = mpList->GetColumnLabel(0)->GetGlobalPosition();
  Shot();
  const int lHeaderX = static_cast<int>(kListX + 240), lHeaderY = static_cast<int>(kListY + 3);
  EXPECT_TRUE(PixelIs(lHeaderX, lHeaderY, header)) << PixelText(lHeaderX, lHeaderY);
  mpList->SetFirstVisibleItem(12);
  EXPECT_EQ(mpList->GetFirstVisibleItem(), 12);
  Shot();
  EXPECT_TRUE(PixelIs(lHeaderX, lHeaderY, header)) << PixelText(lHeaderX, lHeaderY);
  EXPECT_EQ(mpList->GetColumnLabel(0)->GetGlobalPosition().y, vLabel.y);
  // Row 12 now stands in the first row below the header.
  const cVector3f vRow = mpList->GetItemLocalPosition(mpList->GetItem(12));
  EXPECT_FLOAT_EQ(vRow.y, RowHeight() - 2);
  // A click in the first row picks it; the header row picks nothing.
  Click(kListX + 20, kListY + RowHeight() + 6);
  EXPECT_EQ(mpList->GetSelectedItem(), 12);
  Click(kListX + 20, kListY + 4);
  EXPECT_EQ(mpList->GetSelectedItem(), 12);
  // Nor is a press on the header taken, so that it may go on to what lies behind.
  const cGuiMessageData onHeader(cVector2f(kListX + 20, kListY + 4), cVector2f(0, 0), eGuiMouseButton_Left);
  EXPECT_FALSE(mpList->ProcessMessage(eGuiMessage_MouseDown, onHeader));
  const cGuiMessageData onRow(cVector2f(kListX + 20, kListY + RowHeight() + 6), cVector2f(0, 0), eGuiMouseButton_Left);
  EXPECT_TRUE(mpList->ProcessMessage(eGuiMessage_MouseDown, onRow));
  EXPECT_EQ(mpList->GetSelectedItem(), 12);
}

// The header labels take the list's font size and the header colour; the rows start one row
// below the top; a cell's place is its column's x on the item's row.
TEST_F(WidgetMultiPropertyListBoxTest, HeaderLabelsAndPlacesOfRowsAndCells) {
  EXPECT_EQ(mpList->GetScriptableClassName(), "cWidgetMultiPropertyListBox");
  mpList->AddColumn("Name", 0);
  mpList->AddColumn("Size", 1, eFontAlign_Right);
  mpList->SetColumnWidth(0, 70);
  for (int i = 0; i < 2; ++i) {
    cWidgetLabel* pLabel = mpList->GetColumnLabel(i);
    EXPECT_EQ(pLabel->GetBackGroundColor(), cColor(0.82f, 0.81f, 0.79f, 1)) << i;
    EXPECT_EQ(pLabel->GetDefaultFontSize(), mpList->GetDefaultFontSize()) << i;
    EXPECT_EQ(pLabel->GetParent(), mpList) << i;
  }
  EXPECT_EQ(mpList->GetColumnLabel(1)->GetText(), u"Size");
  const cVector3f vGlobal = mpList->GetGlobalPosition();
  const cVector3f vStart = mpList->GetItemStartPos();
  EXPECT_FLOAT_EQ(vStart.x, vGlobal.x);
  EXPECT_FLOAT_EQ(vStart.y, vGlobal.y + RowHeight());
  // A box with no parent keeps the base's z offset of -0.5: the rows 0.02 in front of it, the
  // header labels level with the rows and so in front of the header strip (z offset + 0.01).
  EXPECT_NEAR(vStart.z, vGlobal.z - 0.5f + 0.02f, 1e-5f);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(mpList->GetColumnLabel(i)->GetGlobalPosition().z, vStart.z, 1e-5f) << i;
    EXPECT_GT(mpList->GetColumnLabel(i)->GetGlobalPosition().z, vGlobal.z - 0.5f + 0.01f) << i;
  }
  cWidgetItem* pFirst = mpList->AddItem();
  cWidgetItem* pSecond = mpList->AddItem();
  const cVector3f vCell = mpList->GetItemPosOnList(pSecond, 1);
  EXPECT_FLOAT_EQ(vCell.x, 70);
  EXPECT_FLOAT_EQ(vCell.y, mpList->GetItemLocalPosition(pSecond).y);
  EXPECT_FLOAT_EQ(mpList->GetItemPosOnList(pFirst, 0).x, 0);
}

// The header strip is one row high; a selected row's text takes the highlight colour over the bar
// and a plain row's the font's colour; a selected item that cannot be selected has no bar; the
// row past the whole ones is drawn too, cut at the box's foot; an image property with no image
// draws nothing.
TEST_F(WidgetMultiPropertyListBoxTest, HeaderStripHighlightedTextAndThePartialLastRow) {
  const float fRow = RowHeight();
  // Five whole rows and half of one: the header and four rows are counted, the fifth drawn cut.
  const float fListH = fRow * 5.5f;
  mpList->SetSize(cVector2f(280, fListH));
  ASSERT_EQ(mpList->GetVisibleRows(), 4);
  mpList->AddColumn("Name", 0);
  mpList->SetColumnWidth(0, 150);
  mpList->AddColumn("", 1);
  mpList->SetColumnWidth(1, 40);
  for (int i = 0; i < 8; ++i) mpList->AddItem()->AddProperty(u"WWWW");
  // An image property without an image leaves its cell empty.
  mpList->GetItem(0)->AddProperty(static_cast<cGuiGfxElement*>(nullptr));
  mpList->SetSelectedItem(1);
  mpList->GetItem(3)->SetSelected(true);
  mpList->GetItem(3)->SetSelectable(false);
  ASSERT_EQ(mpList->GetFirstVisibleItem(), 0);
  Shot();

  const cColor bg = SkinColor(eGuiSkinGfx_ListBoxBackground);
  const cColor sel = SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack);
  const cColor header = bg * cColor(0.82f, 0.81f, 0.79f, 1);
  const int lX = static_cast<int>(kListX + 240);
  const int lHeaderFoot = static_cast<int>(kListY + fRow);
  EXPECT_TRUE(PixelIs(lX, lHeaderFoot - 1, header)) << PixelText(lX, lHeaderFoot - 1);
  EXPECT_TRUE(PixelIs(lX, lHeaderFoot + 1, bg)) << PixelText(lX, lHeaderFoot + 1);
  // The strip spans the box past the last column, up to the slider drawn over its right end.
  ASSERT_GT(mpList->GetSliderWidth(), 0);
  const int lRightEnd = static_cast<int>(kListX + 280 - mpList->GetSliderWidth()) - 2;
  EXPECT_TRUE(PixelIs(lRightEnd, lHeaderFoot - 1, header)) << PixelText(lRightEnd, lHeaderFoot - 1);
  auto RowTop = [&](int alRow) { return static_cast<int>(kListY + fRow * static_cast<float>(alRow + 1)); };
  EXPECT_TRUE(PixelIs(lX, RowTop(1) + 2, sel)) << PixelText(lX, RowTop(1) + 2);
  EXPECT_TRUE(PixelIs(lX, RowTop(3) + 2, bg)) << "an unselectable item's bar: " << PixelText(lX, RowTop(3) + 2);
  for (int y = RowTop(0); y < RowTop(1); ++y)
    for (int x = static_cast<int>(kListX + 151); x < static_cast<int>(kListX + 190); ++x)
      EXPECT_TRUE(PixelIs(x, y, bg)) << x << "," << y << ": " << PixelText(x, y);

  // A glyph pixel is the text colour T over the ground B at some coverage a, c = B + a (T - B):
  // the most covered pixel's (c - B) has the direction of T - B.
  const cVector3f vHighlight = mpSkin->GetAttribute(eGuiSkinAttribute_DefaultFontHighlightColor);
  const cColor highlight(vHighlight.x, vHighlight.y, vHighlight.z, 1);
  const cColor normal = mpSkin->GetFont(eGuiSkinFont_Default)->mColor;
  auto InkRatio = [&](int alRow, const cColor& aGround) {
    float fBest = 0, fRatio = -100;
    for (int y = RowTop(alRow); y < RowTop(alRow) + static_cast<int>(DefaultFontHeight()); ++y)
      for (int x = static_cast<int>(kListX); x < static_cast<int>(kListX + 150); ++x) {
        const cColor c = Pixel(x, y);
        const float fG = c.g - aGround.g;
        if (std::fabs(fG) > fBest) {
          fBest = std::fabs(fG);
          fRatio = (c.b - aGround.b) / fG;
        }
      }
    return fRatio;
  };
  auto Ratio = [](const cColor& aText, const cColor& aGround) {
    return (aText.b - aGround.b) / (aText.g - aGround.g);
  };
  ASSERT_GT(std::fabs(Ratio(highlight, sel) - Ratio(normal, sel)), 0.3f);
  ASSERT_GT(std::fabs(Ratio(highlight, bg) - Ratio(normal, bg)), 0.3f);
  EXPECT_NEAR(InkRatio(1, sel), Ratio(highlight, sel), 0.1f);
  EXPECT_NEAR(InkRatio(2, bg), Ratio(normal, bg), 0.1f);

  // Ink in the top half of a row, for the first row and for the cut one (the fifth).
  auto InkInTopHalf = [&](int alRow) {
    int lInk = 0;
    for (int y = RowTop(alRow); y < RowTop(alRow) + static_cast<int>(fRow * 0.5f) - 1; ++y)
      for (int x = static_cast<int>(kListX); x < static_cast<int>(kListX + 150); ++x)
        if (!Near(Pixel(x, y), bg, 0.1f)) ++lInk;
    return lInk;
  };
  ASSERT_GT(InkInTopHalf(0), 0);
  EXPECT_GT(InkInTopHalf(4), 0) << "the row past the whole ones is not drawn";
  // Below the box's foot the screen is as it is beside the box.
  const int lFoot = static_cast<int>(std::ceil(kListY + fListH)) + 1;
  for (int y = lFoot; y < RowTop(5); ++y)
    for (int x = static_cast<int>(kListX); x < static_cast<int>(kListX + 150); ++x)
      ASSERT_TRUE(Near(Pixel(x, y), Pixel(static_cast<int>(kListX + 300), y), 0.02f)) << x << "," << y;
}

// The header labels are unnamed children whose width follows the column and whose height stays;
// the list box takes them with it when it goes, and is made with its name and parent.
TEST_F(WidgetMultiPropertyListBoxTest, HeaderLabelsKeepTheirHeightAndGoWithTheList) {
  cWidgetWindow* pParent = mpSet->CreateWidgetWindow(0, cVector3f(300, 10, 1), cVector2f(300, 200), u"", nullptr, "");
  cWidgetMultiPropertyListBox* pList =
      mpSet->CreateWidgetMultiPropertyListBox(cVector3f(5, 30, 1), cVector2f(200, 100), pParent, "Files");
  EXPECT_EQ(pList->GetName(), "Files");
  EXPECT_EQ(pList->GetParent(), pParent);
  EXPECT_EQ(pList->GetColumnNum(), 0);
  pList->AddColumn("Name", 0);
  pList->AddColumn("Size", 1, eFontAlign_Right);
  ASSERT_EQ(pList->GetColumnNum(), 2);
  std::vector<iWidget*> vLabels;
  for (int i = 0; i < 2; ++i) {
    cWidgetLabel* pLabel = pList->GetColumnLabel(i);
    ASSERT_NE(pLabel, nullptr);
    EXPECT_EQ(pLabel->GetName(), "") << i;
    EXPECT_EQ(pLabel->GetParent(), pList) << i;
    EXPECT_FLOAT_EQ(pLabel->GetLocalPosition().y, 0) << i;
    vLabels.push_back(pLabel);
  }
  EXPECT_EQ(pList->GetColumnLabel(2), nullptr);
  const float fHeight = pList->GetColumnLabel(1)->GetSize().y;
  pList->SetColumnWidth(1, 90);
  EXPECT_FLOAT_EQ(pList->GetColumnWidth(1), 90);
  EXPECT_FLOAT_EQ(pList->GetColumnLabel(1)->GetSize().y, fHeight);
  EXPECT_FLOAT_EQ(pList->GetColumnLabel(1)->GetLocalPosition().x, pList->GetColumnWidth(0));

  mpSet->DestroyWidget(pList);
  for (iWidget* pLabel : vLabels) EXPECT_FALSE(mpSet->IsValidWidget(pLabel));
  EXPECT_TRUE(mpSet->IsValidWidget(pParent));
  mpSet->DestroyWidget(pParent);
}

// When the list box goes with a whole subtree or with the whole set, the set takes its header
// labels itself: the box leaves them alone, and nothing of it is left behind.
TEST_F(WidgetMultiPropertyListBoxTest, HeaderLabelsGoOnceWhenTheSubtreeOrTheSetIsDestroyed) {
  const size_t lBefore = mpSet->GetWidgetList().size();
  cWidgetWindow* pParent = mpSet->CreateWidgetWindow(0, cVector3f(300, 10, 1), cVector2f(300, 200), u"", nullptr, "");
  cWidgetMultiPropertyListBox* pList =
      mpSet->CreateWidgetMultiPropertyListBox(cVector3f(5, 30, 1), cVector2f(200, 100), pParent, "Files");
  pList->AddColumn("Name", 0);
  pList->AddColumn("Size", 1, eFontAlign_Right);
  std::vector<iWidget*> vGone = {pParent, pList, pList->GetColumnLabel(0), pList->GetColumnLabel(1)};
  mpSet->DestroyWidget(pParent, true);
  for (iWidget* pWidget : vGone) EXPECT_FALSE(mpSet->IsValidWidget(pWidget));
  EXPECT_EQ(mpSet->GetWidgetList().size(), lBefore);

  mpList->AddColumn("Name", 0);
  mpList->AddColumn("Date", 1);
  mpSet->DestroyAllWidgets();
  mpList = nullptr;
  // The set makes its tool-tip widgets again; nothing else is left, no list and no header.
  for (iWidget* pWidget : mpSet->GetWidgetList()) {
    EXPECT_EQ(dynamic_cast<cWidgetMultiPropertyListBox*>(pWidget), nullptr);
    EXPECT_NE(pWidget->GetText(), u"Name");
    EXPECT_NE(pWidget->GetText(), u"Date");
  }
}

// A header of a box whose font size is not positive starts with no width and takes the width it
// is set to; a negative column index is ignored like one past the end.
TEST_F(WidgetMultiPropertyListBoxTest, HeaderWidthWithNoFontSizeAndNegativeIndexes) {
  cWidgetMultiPropertyListBox* pList = mpSet->CreateWidgetMultiPropertyListBox(cVector3f(300, 300, 1), cVector2f(200, 100));
  pList->SetDefaultFontSize(cVector2f(0, 0));
  pList->AddColumn("Name", 0);
  pList->AddColumn("Size", 1);
  EXPECT_FLOAT_EQ(pList->GetColumnWidth(0), 0);
  EXPECT_FLOAT_EQ(pList->GetColumnLabel(1)->GetLocalPosition().x, 0);
  pList->SetColumnWidth(0, 25);
  EXPECT_FLOAT_EQ(pList->GetColumnWidth(0), 25);
  EXPECT_FLOAT_EQ(pList->GetColumnLabel(1)->GetLocalPosition().x, 25);
  pList->SetColumnWidth(-1, 90);
  EXPECT_FLOAT_EQ(pList->GetColumnWidth(0), 25);
  EXPECT_FLOAT_EQ(pList->GetColumnWidth(1), 0);
  mpSet->DestroyWidget(pList);
}

// Drawing starts at the first visible row: once scrolled, the selected item's bar lies in the
// first row under the header and the rows above it are not drawn.
TEST_F(WidgetMultiPropertyListBoxTest, ScrolledRowsAreDrawnFromTheFirstVisible) {
  mpList->AddColumn("Name", 0);
  mpList->SetColumnWidth(0, 200);
  for (int i = 0; i < 30; ++i) mpList->AddItem()->AddProperty(u"");
  mpList->SetSelectedItem(12);
  mpList->SetFirstVisibleItem(12);
  ASSERT_EQ(mpList->GetFirstVisibleItem(), 12);
  Shot();
  const cColor bar = SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack);
  const cColor background = SkinColor(eGuiSkinGfx_ListBoxBackground);
  const int lX = static_cast<int>(kListX + 100);
  const int lRow0 = static_cast<int>(kListY + RowHeight());
  EXPECT_TRUE(PixelIs(lX, lRow0 + 3, bar)) << PixelText(lX, lRow0 + 3);
  EXPECT_TRUE(PixelIs(lX, static_cast<int>(lRow0 + RowHeight()) + 3, background));
  // Scrolled further, the selected item is above the view and no bar is drawn.
  mpList->SetFirstVisibleItem(13);
  Shot();
  for (int r = 0; r < 4; ++r)
    EXPECT_TRUE(PixelIs(lX, static_cast<int>(lRow0 + RowHeight() * static_cast<float>(r)) + 3, background)) << r;
}

// The header labels' texts lie in front of the strip, each in its own column; a cell's clip region
// is put back after it, so a later row's selection bar runs across every column to the slider.
TEST_F(WidgetMultiPropertyListBoxTest, HeaderTextsShowAndLaterRowsDrawOutsideTheLastColumn) {
  mpList->AddColumn("WW", 0);
  mpList->AddColumn("WW", 1);
  mpList->SetColumnWidth(0, 100);
  mpList->SetColumnWidth(1, 60);
  for (int i = 0; i < 3; ++i) {
    cWidgetItem* pItem = mpList->AddItem();
    pItem->AddProperty(u"");
    pItem->AddProperty(u"");
  }
  mpList->SetSelectedItem(2);
  Shot();
  const cColor header = SkinColor(eGuiSkinGfx_ListBoxBackground) * cColor(0.82f, 0.81f, 0.79f, 1);
  const int lHeaderY = static_cast<int>(kListY), lHeaderFoot = static_cast<int>(kListY + RowHeight());
  auto InkIn = [&](float afX0, float afX1) {
    int lInk = 0;
    for (int y = lHeaderY; y < lHeaderFoot; ++y)
      for (int x = static_cast<int>(afX0); x < static_cast<int>(afX1); ++x)
        if (!Near(Pixel(x, y), header, 0.1f)) ++lInk;
    return lInk;
  };
  const float fText = TextWidth(u"WW");
  ASSERT_LT(fText + 4, 60);
  // Each column's text near its left edge, nothing in the rest of its header.
  EXPECT_GT(InkIn(kListX, kListX + fText + 2), 0);
  EXPECT_EQ(InkIn(kListX + fText + 3, kListX + 100), 0);
  EXPECT_GT(InkIn(kListX + 100, kListX + 100 + fText + 2), 0);
  EXPECT_EQ(InkIn(kListX + 100 + fText + 3, kListX + 240), 0);

  const cColor bar = SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack);
  const int lRow2 = static_cast<int>(kListY + 3 * RowHeight()) + 3;
  const int lBarEnd = static_cast<int>(kListX + 280 - mpList->GetSliderWidth());
  for (int x : {static_cast<int>(kListX) + 3, static_cast<int>(kListX + 130), static_cast<int>(kListX + 200), lBarEnd - 3})
    EXPECT_TRUE(PixelIs(x, lRow2, bar)) << x << ": " << PixelText(x, lRow2);
}

}  // namespace
}  // namespace vyke
