// The list box on the real window with the test skin: clicks with and without Shift and Ctrl,
// the wheel, keys and double clicks, the selection bar on the screenshot and the slider's range.

#include "engine/gui/WidgetListBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetMultiPropertyListBox.h"
#include "engine/gui/WidgetTreeView.h"
#include "engine/gui/WidgetSlider.h"
#include "tests/engine/gui/ControlsWindowFixture.h"
#include "tests/engine/gui/ImageFrameSkin.h"
#include "tests/engine/gui/WidgetTestSupport.h"

namespace vyke {
namespace {

constexpr float kListX = 20, kListY = 20, kListW = 150, kListH = 100;

class WidgetListBoxTest : public test::cControlsWindowTest {
 protected:
  void SetUp() override {
    cControlsWindowTest::SetUp();
    mpList = mpSet->CreateWidgetListBox(cVector3f(kListX, kListY, 1), cVector2f(kListW, kListH));
    mChanges.Watch(mpList, eGuiMessage_SelectionChange);
  }
  void Fill(int alCount) {
    mpList->ClearItems();
    for (int i = 0; i < alCount; ++i) mpList->AddItem(u"Item " + cString::ToStringW(i, 0));
  }
  float RowHeight() const { return DefaultFontHeight() + 2; }
  // The middle of a visible row, in set coordinates.
  float RowY(int alRow) const { return kListY + 2 + RowHeight() * static_cast<float>(alRow) + RowHeight() / 2; }
  std::set<int> Selection() const {
    std::set<int> sel;
    for (int i = 0; i < mpList->GetMultiSelectedItemNum(); ++i) sel.insert(mpList->GetMultiSelectedItem(i));
    return sel;
  }

  cWidgetListBox* mpList = nullptr;
  test::cMessageCounter mChanges;
};

TEST_F(WidgetListBoxTest, ClicksSelectTogglesAndExtendFromTheAnchor) {
  Fill(10);
  mpList->SetAllowMultiSelection(true);
  struct cCase {
    const char* msWhat;
    int mlRow;
    int mlModifiers;
    std::set<int> mSelection;
    int mlMessages;  // the change messages sent so far
    int mlValue;     // the last message's value
  };
  const std::vector<cCase> vCases = {
      {"plain click", 2, 0, {2}, 1, 2},
      {"the selected row again", 2, 0, {2}, 1, 2},
      // The one selected row is kept even with Ctrl: no toggle and no message.
      {"ctrl on the one selected row", 2, eKeyModifier_Ctrl, {2}, 1, 2},
      {"shift from the anchor", 5, eKeyModifier_Shift, {2, 3, 4, 5}, 2, 5},
      {"ctrl toggles one row off", 3, eKeyModifier_Ctrl, {2, 4, 5}, 3, 3},
      {"ctrl toggles one row on", 0, eKeyModifier_Ctrl, {0, 2, 4, 5}, 4, 0},
      {"plain click clears the rest", 4, 0, {4}, 5, 4},
  };
  for (const cCase& c : vCases) {
    Click(kListX + 30, RowY(c.mlRow), c.mlModifiers);
    EXPECT_EQ(Selection(), c.mSelection) << c.msWhat;
    EXPECT_EQ(mChanges.mlCount, c.mlMessages) << c.msWhat;
    EXPECT_EQ(mChanges.mLastData.mlVal, c.mlValue) << c.msWhat;
  }
  EXPECT_EQ(mpList->GetCurrentItem(), 4);

  // Ctrl+Shift extends from the anchor (row 4, left by the plain click) and keeps what was
  // selected: back up to row 2 row 5 stays; without multi-selection Shift selects the clicked
  // row alone.
  Click(kListX + 30, RowY(5), eKeyModifier_Ctrl | eKeyModifier_Shift);
  EXPECT_EQ(Selection(), std::set<int>({4, 5}));
  Click(kListX + 30, RowY(2), eKeyModifier_Ctrl | eKeyModifier_Shift);
  EXPECT_EQ(Selection(), std::set<int>({2, 3, 4, 5}));
  EXPECT_EQ(mChanges.mlCount, 7);
  EXPECT_EQ(mChanges.mLastData.mlVal, 2);
  mpList->SetAllowMultiSelection(false);
  Click(kListX + 30, RowY(2));
  Click(kListX + 30, RowY(3), eKeyModifier_Shift);
  EXPECT_EQ(Selection(), std::set<int>({3}));
  EXPECT_EQ(mChanges.mLastData.mlVal, 3);
}

// An item that is told it is selected enters its index tag, not its place, in the list box's
// selection; deselected, the tag leaves it. A combo box's items leave its selection alone.
TEST_F(WidgetListBoxTest, AnItemsOwnSelectionEntersItsIndexTagInTheListsSelection) {
  Fill(4);
  mpList->SetAllowMultiSelection(true);
  mpList->GetItem(2)->SetIndex(9);
  mpList->GetItem(2)->SetSelected(true);
  mpList->GetItem(1)->SetSelected(true);
  ASSERT_EQ(mpList->GetMultiSelectedItemNum(), 2);
  EXPECT_EQ(mpList->GetMultiSelectedItem(0), 9);
  EXPECT_EQ(mpList->GetSelectedItem(), 1);
  mpList->GetItem(1)->SetSelected(false);
  EXPECT_EQ(mpList->GetSelectedItem(), 9);
  mpList->GetItem(2)->SetSelected(false);
  EXPECT_EQ(mpList->GetMultiSelectedItemNum(), 0);

  auto* pCombo = mpSet->CreateWidgetComboBox(cVector3f(400, 20, 1), cVector2f(80, 20), tWString());
  pCombo->AddItem(tString("zero"));
  pCombo->AddItem(tString("one"));
  const int lBefore = pCombo->GetSelectedItem();
  pCombo->GetItem(1)->SetSelected(true);
  EXPECT_TRUE(pCombo->GetItem(1)->IsSelected());
  EXPECT_EQ(pCombo->GetSelectedItem(), lBefore);
  mpSet->DestroyWidget(pCombo);
}

// The selection keeps the order of selecting: the last entry is the selected item, and when it
// goes the one before it takes over. A range steps toward its last index, past missing items.
TEST_F(WidgetListBoxTest, TheSelectionKeepsItsOrderAndTheLastEntryIsTheSelectedItem) {
  Fill(10);
  mpList->SetAllowMultiSelection(true);
  for (int lRow : {4, 1, 3}) Click(kListX + 30, RowY(lRow), eKeyModifier_Ctrl);
  auto Order = [&] {
    std::vector<int> v;
    for (int i = 0; i < mpList->GetMultiSelectedItemNum(); ++i) v.push_back(mpList->GetMultiSelectedItem(i));
    return v;
  };
  EXPECT_EQ(Order(), (std::vector<int>{4, 1, 3}));
  EXPECT_EQ(mpList->GetSelectedItem(), 3);
  EXPECT_EQ(mpList->GetMultiSelectedItem(-1), -1);
  EXPECT_EQ(mpList->GetMultiSelectedItem(3), -1);
  Click(kListX + 30, RowY(3), eKeyModifier_Ctrl);
  EXPECT_EQ(Order(), (std::vector<int>{4, 1}));
  EXPECT_EQ(mpList->GetSelectedItem(), 1);
  EXPECT_FALSE(mpList->GetItem(3)->IsSelected());

  Click(kListX + 30, RowY(6), eKeyModifier_Ctrl);
  ASSERT_EQ(Order(), (std::vector<int>{4, 1, 6}));
  mpList->ClearSelection();
  EXPECT_EQ(mpList->GetSelectedItem(), -1);
  EXPECT_EQ(mpList->GetMultiSelectedItemNum(), 0);
  // Every entry's item is let go, not only the first one met.
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(mpList->GetItem(i)->IsSelected()) << i;
  mpList->SelectRange(8, 12);
  mpList->SelectRange(2, 0);
  EXPECT_EQ(Order(), (std::vector<int>{8, 9, 2, 1, 0}));
  // Gone with its items.
  mpList->ClearItems();
  EXPECT_EQ(mpList->GetMultiSelectedItemNum(), 0);
  EXPECT_EQ(mpList->GetSelectedItem(), -1);
}

TEST_F(WidgetListBoxTest, PlainClickBelowTheLastRowClearsAndReportsMinusOne) {
  Fill(3);
  Click(kListX + 30, RowY(1));
  ASSERT_EQ(mpList->GetSelectedItem(), 1);
  Click(kListX + 30, RowY(5));
  EXPECT_EQ(mChanges.mlCount, 2);
  EXPECT_EQ(mChanges.mLastData.mlVal, -1);
  EXPECT_EQ(mpList->GetSelectedItem(), -1);
  EXPECT_EQ(mpList->GetCurrentItem(), -1);
}

TEST_F(WidgetListBoxTest, SelectedRowShowsTheSelectionBarOverTheBackground) {
  Fill(4);
  Click(kListX + 30, RowY(2));
  Shot();
  // Right of the text, left of the slider column.
  const int lX = static_cast<int>(kListX + kListW - mpList->GetSliderWidth() - 6);
  const int lY = static_cast<int>(kListY + 2 + RowHeight() * 2 + 2);
  EXPECT_TRUE(PixelIs(lX, lY, SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack))) << PixelText(lX, lY);
  EXPECT_TRUE(PixelIs(lX, lY + static_cast<int>(RowHeight()), SkinColor(eGuiSkinGfx_ListBoxBackground)))
      << PixelText(lX, lY + static_cast<int>(RowHeight()));
  // The selected row's text in the highlight colour, the others' in the default font's colour.
  // A glyph pixel is the text colour T over the row's colour B at some coverage a, c = B + a (T - B),
  // so the most covered pixel's (c - B) has the direction of T - B: its blue-to-green ratio tells
  // the two colours apart on either ground.
  const cVector3f vHighlight = mpSkin->GetAttribute(eGuiSkinAttribute_DefaultFontHighlightColor);
  const cColor highlight(vHighlight.x, vHighlight.y, vHighlight.z, 1);
  const cColor normal = mpSkin->GetFont(eGuiSkinFont_Default)->mColor;
  auto InkRatio = [&](int alRow, const cColor& aGround) {
    const int lY0 = static_cast<int>(kListY + 2 + RowHeight() * static_cast<float>(alRow));
    float fBest = 0, fRatio = -100;
    for (int y = lY0; y < lY0 + static_cast<int>(DefaultFontHeight()); ++y)
      for (int x = static_cast<int>(kListX); x < lX; ++x) {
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
  const cColor sel = SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack), bg = SkinColor(eGuiSkinGfx_ListBoxBackground);
  ASSERT_GT(std::fabs(Ratio(highlight, sel) - Ratio(normal, sel)), 0.3f);
  ASSERT_GT(std::fabs(Ratio(highlight, bg) - Ratio(normal, bg)), 0.3f);
  EXPECT_NEAR(InkRatio(2, sel), Ratio(highlight, sel), 0.1f);
  EXPECT_NEAR(InkRatio(1, bg), Ratio(normal, bg), 0.1f);
}

// Each selected row's bar is as high as the font, from the row's top, so two selected rows
// keep the two lines between them on the background; it starts at the box's left edge, where
// the text stands 3 further in. An unselectable row's tinted bar has the same place and size.
// The partial row below the whole ones is drawn too.
TEST_F(WidgetListBoxTest, SelectionBarsAreAFontHighFromTheRowsTopAndTheBoxsLeftEdge) {
  Fill(9);
  mpList->SetAllowMultiSelection(true);
  mpList->GetItem(4)->SetSelectable(false);
  Click(kListX + 30, RowY(1));
  Click(kListX + 30, RowY(2), eKeyModifier_Shift);
  const int lPartial = mpList->GetVisibleRows();
  ASSERT_EQ(lPartial, 6);  // 100 high in rows of 14: 7 rows, the last one partial
  mpList->SetSelectedItem(lPartial, false, false, 1, false);
  ASSERT_EQ(Selection(), (std::set<int>{1, 2, lPartial}));
  ASSERT_EQ(mpList->GetFirstVisibleItem(), 0);
  mpSet->SetFocusedWidget(nullptr);  // no cursor outline over the bars
  Shot();
  const cColor bg = SkinColor(eGuiSkinGfx_ListBoxBackground), sel = SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack);
  const cColor tinted(bg.r * 0.82f, bg.g * 0.81f, bg.b * 0.79f, 1);
  const int lH = static_cast<int>(DefaultFontHeight());
  const int lX = static_cast<int>(kListX + kListW - mpList->GetSliderWidth() - 6);  // right of the text
  auto RowTop = [&](int alRow) { return static_cast<int>(kListY + 2 + RowHeight() * static_cast<float>(alRow)); };
  struct cCase {
    const char* msWhat;
    int mlX, mlY;
    cColor mColor;
  };
  const std::vector<cCase> vCases = {
      {"above the first bar", lX, RowTop(1) - 1, bg},
      {"the first bar's top line", lX, RowTop(1), sel},
      {"the first bar's bottom line", lX, RowTop(1) + lH - 1, sel},
      {"the first gap line", lX, RowTop(1) + lH, bg},
      {"the second gap line", lX, RowTop(1) + lH + 1, bg},
      {"the second bar's top line", lX, RowTop(2), sel},
      {"below the second bar", lX, RowTop(2) + lH, bg},
      {"the bar at the box's left edge", static_cast<int>(kListX), RowTop(2) + lH / 2, sel},
      {"the tinted bar's top line", lX, RowTop(4), tinted},
      {"the tinted bar's bottom line", lX, RowTop(4) + lH - 1, tinted},
      {"below the tinted bar", lX, RowTop(4) + lH, bg},
      {"the tinted bar at the box's left edge", static_cast<int>(kListX), RowTop(4) + lH / 2, tinted},
      {"the partial row's bar", lX, RowTop(lPartial), sel},
      {"the partial row's bar's bottom line", lX, RowTop(lPartial) + lH - 1, sel},
  };
  for (const cCase& c : vCases)
    EXPECT_TRUE(Near(Pixel(c.mlX, c.mlY), c.mColor, 3.0f / 255)) << c.msWhat << ": " << PixelText(c.mlX, c.mlY);
  // No ink of a row's text left of the box's edge plus 3.
  for (int lRow = 0; lRow < 5; ++lRow) {
    const cColor ground = lRow == 1 || lRow == 2 ? sel : (lRow == 4 ? tinted : bg);
    for (int y = RowTop(lRow); y < RowTop(lRow) + lH; ++y)
      for (int x = static_cast<int>(kListX); x < static_cast<int>(kListX) + 3; ++x)
        EXPECT_TRUE(Near(Pixel(x, y), ground, 3.0f / 255)) << "row " << lRow << ": " << PixelText(x, y);
  }
}

// The focused list outlines the cursor row in 40 % grey over what lies beneath (the left line falls outside
// the rows' clip); a row that cannot be selected lies on the background tinted (0.82, 0.81, 0.79).
TEST_F(WidgetListBoxTest, CursorOutlineAndUnselectableBarOnScreen) {
  Fill(5);
  mpList->GetItem(3)->SetSelectable(false);
  Click(kListX + 30, RowY(1));
  ASSERT_EQ(mpList->GetCurrentItem(), 1);
  mpSet->SetFocusedWidget(mpList);
  Shot();
  const cColor bg = SkinColor(eGuiSkinGfx_ListBoxBackground), sel = SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack);
  auto Grey = [](const cColor& aUnder) {
    return cColor(0.4f * 0.3f + 0.6f * aUnder.r, 0.4f * 0.3f + 0.6f * aUnder.g, 0.4f * 0.3f + 0.6f * aUnder.b, 1);
  };
  const float fH = DefaultFontHeight();
  const int lTop = static_cast<int>(kListY + 2 + RowHeight());
  const int lRightX = static_cast<int>(kListX - 1 + kListW - mpList->GetSliderWidth());
  const int lTextFree = lRightX - 5;  // right of the text
  EXPECT_TRUE(Near(Pixel(lTextFree, lTop), Grey(sel), 3.0f / 255)) << PixelText(lTextFree, lTop);
  EXPECT_TRUE(PixelIs(lTextFree, lTop + 1, sel)) << PixelText(lTextFree, lTop + 1);
  EXPECT_TRUE(PixelIs(lTextFree, lTop - 1, bg)) << PixelText(lTextFree, lTop - 1);
  const int lBottom = lTop + static_cast<int>(fH);
  EXPECT_TRUE(Near(Pixel(lTextFree, lBottom), Grey(bg), 3.0f / 255)) << PixelText(lTextFree, lBottom);
  EXPECT_TRUE(Near(Pixel(lRightX, lTop + 5), Grey(sel), 3.0f / 255)) << PixelText(lRightX, lTop + 5);
  EXPECT_TRUE(PixelIs(lRightX - 1, lTop + 5, sel)) << PixelText(lRightX - 1, lTop + 5);

  const int lGreyRow = static_cast<int>(kListY + 2 + RowHeight() * 3 + fH / 2);
  const cColor tinted(bg.r * 0.82f, bg.g * 0.81f, bg.b * 0.79f, 1);
  EXPECT_TRUE(Near(Pixel(lTextFree, lGreyRow), tinted, 3.0f / 255)) << PixelText(lTextFree, lGreyRow);
  EXPECT_TRUE(PixelIs(lTextFree, static_cast<int>(kListY + 2 + RowHeight() * 2 + fH / 2), bg));

  // Without the focus there is no outline.
  mpSet->SetFocusedWidget(nullptr);
  Shot();
  EXPECT_TRUE(PixelIs(lTextFree, lTop, sel)) << PixelText(lTextFree, lTop);
  EXPECT_TRUE(PixelIs(lTextFree, lBottom, bg)) << PixelText(lTextFree, lBottom);
}

// The list box makes its vertical slider as its own child and takes it along when the set
// destroys it; the set's own end destroys both once.
TEST_F(WidgetListBoxTest, TheSliderIsTheBoxsChildAndGoesWithIt) {
  const size_t lBefore = mpSet->GetWidgetList().size();
  cWidgetListBox* pList = mpSet->CreateWidgetListBox(cVector3f(200, 20, 1), cVector2f(100, 80));
  cWidgetSlider* pSlider = pList->GetSlider();
  ASSERT_NE(pSlider, nullptr);
  EXPECT_EQ(pSlider->GetParent(), pList);
  EXPECT_EQ(pSlider->GetOrientation(), eWidgetSliderOrientation_Vertical);
  const auto& lstWidgets = mpSet->GetWidgetList();
  EXPECT_EQ(std::count(lstWidgets.begin(), lstWidgets.end(), pSlider), 1);
  // The box, its slider and the slider's own parts.
  EXPECT_GT(lstWidgets.size(), lBefore + 1);
  mpSet->DestroyWidget(pList);
  EXPECT_EQ(mpSet->GetWidgetList().size(), lBefore);
  EXPECT_EQ(std::count(lstWidgets.begin(), lstWidgets.end(), pSlider), 0);
  // The fixture's list is left to the set's end, under the address sanitizer too.
  mpList->AddItem(u"left to the set");
}

// The base of the lists names itself so and draws its box but no rows: each kind of list draws
// its own.
TEST_F(WidgetListBoxTest, TheBareBaseNamesItselfAndDrawsNoRows) {
  auto* pBase = new iWidgetListBoxBase(mpSet, mpSkin);
  mpSet->AddWidget(pBase, nullptr);
  pBase->SetPosition(cVector3f(200, 20, 1));
  pBase->SetSize(cVector2f(100, 80));
  EXPECT_EQ(pBase->GetScriptableClassName(), "iWidgetListBoxBase");
  pBase->AddItem(u"Hidden row");
  pBase->SetSelectedItem(0, true, true, 0, true);
  ASSERT_EQ(pBase->GetSelectedItem(), 0);
  mpSet->SetFocusedWidget(nullptr);
  Shot();
  const cColor bg = SkinColor(eGuiSkinGfx_ListBoxBackground);
  const int lTop = 20 + 2, lBottom = lTop + static_cast<int>(RowHeight());
  const int lRight = static_cast<int>(200 + 100 - pBase->GetSliderWidth()) - 2;
  for (int y = lTop; y < lBottom; ++y)
    for (int x = 202; x < lRight; x += 2) ASSERT_TRUE(PixelIs(x, y, bg)) << PixelText(x, y);
}

// Scrolled down, the rows show the items from the first visible one, and the cursor's outline
// stands on the cursor's row counted from there.
TEST_F(WidgetListBoxTest, AScrolledListOutlinesTheCursorOnItsShownRow) {
  Fill(20);
  MoveTo(kListX + 30, RowY(2));
  Wheel(-1);
  ASSERT_EQ(mpList->GetFirstVisibleItem(), 5);
  Click(kListX + 30, RowY(2));
  ASSERT_EQ(mpList->GetCurrentItem(), 7);
  ASSERT_EQ(mpList->GetSelectedItem(), 7);
  ASSERT_EQ(mpList->GetFirstVisibleItem(), 5);
  mpSet->SetFocusedWidget(mpList);
  Shot();
  const cColor bg = SkinColor(eGuiSkinGfx_ListBoxBackground), sel = SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack);
  auto Grey = [](const cColor& aUnder) {
    return cColor(0.4f * 0.3f + 0.6f * aUnder.r, 0.4f * 0.3f + 0.6f * aUnder.g, 0.4f * 0.3f + 0.6f * aUnder.b, 1);
  };
  const int lTextFree = static_cast<int>(kListX - 1 + kListW - mpList->GetSliderWidth()) - 5;
  for (int lRow = 0; lRow < mpList->GetVisibleRows(); ++lRow) {
    const int lTop = static_cast<int>(kListY + 2 + RowHeight() * static_cast<float>(lRow));
    if (lRow == 2) {
      EXPECT_TRUE(Near(Pixel(lTextFree, lTop), Grey(sel), 3.0f / 255)) << PixelText(lTextFree, lTop);
      EXPECT_TRUE(PixelIs(lTextFree, lTop + 2, sel)) << PixelText(lTextFree, lTop + 2);
      const int lBottom = lTop + static_cast<int>(DefaultFontHeight());
      EXPECT_TRUE(Near(Pixel(lTextFree, lBottom), Grey(bg), 3.0f / 255)) << PixelText(lTextFree, lBottom);
    } else if (lRow != 3) {  // the row below holds the outline's bottom line
      EXPECT_TRUE(PixelIs(lTextFree, lTop, bg)) << lRow << ": " << PixelText(lTextFree, lTop);
      EXPECT_TRUE(PixelIs(lTextFree, lTop + 2, bg)) << lRow << ": " << PixelText(lTextFree, lTop + 2);
    }
  }
}

// With frame elements that have an image size, the frame of a list box, and of a tree view drawn
// the same way, stands outside the box: corners at the box's corners less (or plus) their size,
// borders as thick as their image along each side, the box's background inside.
TEST_F(WidgetListBoxTest, TheFrameOfAListOrTreeStandsOutsideTheBox) {
  test::cTempFolder folder;
  cGuiSkin* pFramed = test::CreateImageFrameSkin(
      mpGui.get(), Resources(), folder,
      {"FrameBorderRight", "FrameBorderLeft", "FrameBorderUp", "FrameBorderDown", "FrameCornerLU", "FrameCornerRU",
       "FrameCornerRD", "FrameCornerLD"});
  ASSERT_NE(pFramed, nullptr);
  ASSERT_EQ(pFramed->GetGfx(eGuiSkinGfx_FrameCornerLU)->GetImageSize(), cVector2f(2, 2));
  mpSet->SetSkin(pFramed);
  mpList->SetVisible(false);
  constexpr int kX = 200, kY = 130, kBoxW = 100, kBoxH = 80;
  iWidget* vBoxes[] = {mpSet->CreateWidgetListBox(cVector3f(kX, kY, 1), cVector2f(kBoxW, kBoxH)),
                       mpSet->CreateWidgetTreeView(cVector3f(kX, kY, 1), cVector2f(kBoxW, kBoxH))};
  for (iWidget* pBox : vBoxes) pBox->SetVisible(false);
  for (iWidget* pBox : vBoxes) {
    SCOPED_TRACE(pBox->GetScriptableClassName());
    pBox->SetVisible(true);
    Shot();
    // Corners: 2 x 2, outside each corner of the box.
    EXPECT_TRUE(PixelIs(kX - 2, kY - 2, SkinColor(eGuiSkinGfx_FrameCornerLU))) << PixelText(kX - 2, kY - 2);
    EXPECT_TRUE(PixelIs(kX + kBoxW + 1, kY - 1, SkinColor(eGuiSkinGfx_FrameCornerRU)));
    EXPECT_TRUE(PixelIs(kX + kBoxW + 1, kY + kBoxH + 1, SkinColor(eGuiSkinGfx_FrameCornerRD)));
    EXPECT_TRUE(PixelIs(kX - 1, kY + kBoxH, SkinColor(eGuiSkinGfx_FrameCornerLD)));
    // Borders: 2 thick, along the sides between the corners.
    EXPECT_EQ(ColumnRun(kX + 40, 0, kH, SkinColor(eGuiSkinGfx_FrameBorderUp)), std::make_pair(kY - 2, kY));
    EXPECT_EQ(ColumnRun(kX + 40, 0, kH, SkinColor(eGuiSkinGfx_FrameBorderDown)),
              std::make_pair(kY + kBoxH, kY + kBoxH + 2));
    EXPECT_EQ(RowRun(kY + 40, 0, kW, SkinColor(eGuiSkinGfx_FrameBorderLeft)), std::make_pair(kX - 2, kX));
    EXPECT_EQ(RowRun(kY + 40, 0, kW, SkinColor(eGuiSkinGfx_FrameBorderRight)),
              std::make_pair(kX + kBoxW, kX + kBoxW + 2));
    EXPECT_EQ(RowRun(kY + 40, kX + 40, kW, SkinColor(eGuiSkinGfx_FrameBorderUp)), std::make_pair(-1, -1));
    EXPECT_EQ(ColumnRun(kX + 40, kY, kY + kBoxH, SkinColor(eGuiSkinGfx_ListBoxBackground)),
              std::make_pair(kY, kY + kBoxH));
    pBox->SetVisible(false);
  }
  mpSet->SetSkin(mpSkin);
}

// Asked for a first row, the list moves its slider there with the move message sent, and the
// message scrolls the list; asked for the row it already starts at, nothing is sent.
TEST_F(WidgetListBoxTest, TheFirstVisibleRowIsSetThroughTheSlidersMessage) {
  Fill(30);
  test::cMessageCounter moves;
  moves.Watch(mpList->GetSlider(), eGuiMessage_SliderMove);
  mpList->SetFirstVisibleItem(7);
  EXPECT_EQ(mpList->GetSlider()->GetValue(), 7);
  EXPECT_EQ(mpList->GetFirstVisibleItem(), 7);
  EXPECT_EQ(moves.mlCount, 1);
  EXPECT_EQ(moves.mLastData.mlVal, 7);
  mpList->SetFirstVisibleItem(7);
  EXPECT_EQ(moves.mlCount, 1);
  mpList->SetFirstVisibleItem(0);
  EXPECT_EQ(mpList->GetFirstVisibleItem(), 0);
  EXPECT_EQ(moves.mlCount, 2);
  // A click on the top row then picks the first item.
  Click(kListX + 30, RowY(0));
  EXPECT_EQ(mpList->GetSelectedItem(), 0);
}

TEST_F(WidgetListBoxTest, WheelScrollsFiveRowsANotchAndLeavesTheSelection) {
  Fill(30);
  // 100 high in rows of 14: 7 rows, one kept back.
  ASSERT_EQ(mpList->GetVisibleRows(), 6);
  EXPECT_EQ(mpList->GetSlider()->GetMaxValue(), 24);
  Click(kListX + 30, RowY(1));
  MoveTo(kListX + 30, RowY(3));
  Wheel(-1);
  EXPECT_EQ(mpList->GetFirstVisibleItem(), 5);
  Wheel(-10);
  EXPECT_EQ(mpList->GetFirstVisibleItem(), 24);
  Wheel(2);
  EXPECT_EQ(mpList->GetFirstVisibleItem(), 14);
  EXPECT_EQ(mpList->GetSelectedItem(), 1);
  EXPECT_EQ(mpList->GetCurrentItem(), 1);
  EXPECT_EQ(mChanges.mlCount, 1);
  // A click now lands on the scrolled rows.
  Click(kListX + 30, RowY(0));
  EXPECT_EQ(mpList->GetSelectedItem(), 14);
}

// A height is any float: the rows that fit, less the last one, are held where an item index plus
// them still is an int (1e12 or more, infinite); a height that is not a number, or negative,
// shows no row, and the slider then ranges over all three items. Both kinds of list box share
// the rule; with every row shown, keys and clicks still reach the items without scrolling.
TEST_F(WidgetListBoxTest, AHugeOrNaNHeightIsHeldToTheRowsAListCanShow) {
  cWidgetMultiPropertyListBox* pMulti =
      mpSet->CreateWidgetMultiPropertyListBox(cVector3f(kListX + 200, kListY, 1), cVector2f(kListW, kListH));
  pMulti->AddColumn("Name", 0);
  const float fInf = std::numeric_limits<float>::infinity();
  const struct {
    float mfHeight;
    int mlRows;
  } cases[] = {
      {1e10f, static_cast<int>(std::trunc(1e10 / RowHeight())) - 1}, {1e12f, kGuiMaxRows - 1},
      {1e30f, kGuiMaxRows - 1}, {fInf, kGuiMaxRows - 1},
      {std::numeric_limits<float>::quiet_NaN(), 0}, {-fInf, 0}, {-5, 0},
  };
  for (iWidgetListBoxBase* pList : {static_cast<iWidgetListBoxBase*>(mpList), static_cast<iWidgetListBoxBase*>(pMulti)}) {
    for (int i = 0; i < 3; ++i) pList->AddItem(u"Item " + cString::ToStringW(i, 0));
    for (const auto& c : cases) {
      pList->SetSize(cVector2f(kListW, c.mfHeight));
      EXPECT_EQ(pList->GetVisibleRows(), c.mlRows) << c.mfHeight;
      EXPECT_EQ(pList->GetSlider()->GetMaxValue(), c.mlRows > 0 ? 0 : 3) << c.mfHeight;
      // Drawn at that height, a list that shows rows reaches past the window's bottom (an infinite
      // quad is drawn by no rasteriser).
      Shot();
      const int lX = static_cast<int>(pList->GetGlobalPosition().x + kListW / 2);
      if (c.mlRows > 0 && std::isfinite(c.mfHeight)) {
        EXPECT_TRUE(PixelIs(lX, kH - 10, SkinColor(eGuiSkinGfx_ListBoxBackground))) << c.mfHeight;
      }
    }
    pList->SetSize(cVector2f(kListW, 1e12f));
  }
  // The plain list: the keys walk to the last item and a click on the first row selects it.
  mpSet->SetFocusedWidget(mpList);
  for (int i = 0; i < 3; ++i) PressKey(SDLK_DOWN);
  EXPECT_EQ(mpList->GetCurrentItem(), 2);
  EXPECT_EQ(mpList->GetSlider()->GetValue(), 0);
  Click(kListX + 30, RowY(0));
  EXPECT_EQ(mpList->GetCurrentItem(), 0);
}

// The slider stands along the right edge, as high as the box, and follows its size; it scrolls by
// one row a button and by the visible rows less one a bar click. A layout scrolls to the last
// selected item, held to the slider's range.
TEST_F(WidgetListBoxTest, TheSliderFollowsTheBoxAndALayoutScrollsToTheSelection) {
  Fill(30);
  cWidgetSlider* pSlider = mpList->GetSlider();
  ASSERT_NE(pSlider, nullptr);
  EXPECT_EQ(pSlider->GetParent(), mpList);
  const float fSlider = mpList->GetSliderWidth();
  struct cCase {
    float mfW, mfH;
    int mlSelect;
  };
  // Each case changes the size, so each runs the layout.
  const cCase vCases[] = {{180, 170, 27}, {kListW, kListH, 20}, {180, 170, 3}};
  for (const cCase& c : vCases) {
    SCOPED_TRACE(testing::Message() << c.mfW << " x " << c.mfH);
    mpList->SetSelectedItem(c.mlSelect, false, false);
    mpList->SetSize(cVector2f(c.mfW, c.mfH));
    const int lRows = static_cast<int>(c.mfH / RowHeight()) - 1;
    const int lFirst = std::min(c.mlSelect, 30 - lRows);
    EXPECT_EQ(mpList->GetVisibleRows(), lRows);
    EXPECT_FLOAT_EQ(pSlider->GetLocalPosition().x, c.mfW - fSlider);
    EXPECT_FLOAT_EQ(pSlider->GetLocalPosition().y, 0);
    EXPECT_FLOAT_EQ(pSlider->GetLocalPosition().z, 0.2f);
    EXPECT_FLOAT_EQ(pSlider->GetSize().x, fSlider);
    EXPECT_FLOAT_EQ(pSlider->GetSize().y, c.mfH);
    EXPECT_EQ(pSlider->GetBarValueSize(), lRows);
    EXPECT_EQ(pSlider->GetMaxValue(), 30 - lRows);
    EXPECT_EQ(pSlider->GetButtonValueAdd(), 1);
    EXPECT_EQ(pSlider->GetBarClickValueAdd(), lRows - 1);
    EXPECT_EQ(pSlider->GetValue(), lFirst);
    EXPECT_EQ(mpList->GetFirstVisibleItem(), lFirst);
  }
}

TEST_F(WidgetListBoxTest, FewerItemsThanRowsGiveTheSliderNoRange) {
  Fill(3);
  EXPECT_EQ(mpList->GetSlider()->GetMaxValue(), 0);
  EXPECT_EQ(mpList->GetSlider()->GetBarValueSize(), 1);
  Fill(6);
  EXPECT_EQ(mpList->GetSlider()->GetMaxValue(), 0);
  Fill(7);
  EXPECT_EQ(mpList->GetSlider()->GetMaxValue(), 1);
  mpList->ClearItems();
  EXPECT_EQ(mpList->GetCurrentItem(), -1);
  PressKey(SDLK_DOWN);
  EXPECT_EQ(mpList->GetCurrentItem(), -1);
}

// A box lower than two rows shows no whole row, only the partial one, and the cursor's moves
// scroll the item under the cursor into it.
TEST_F(WidgetListBoxTest, ABoxWithoutWholeRowsScrollsTheCursorIntoItsPartialRow) {
  mpList->SetSize(cVector2f(kListW, RowHeight() * 1.5f));
  Fill(4);
  ASSERT_EQ(mpList->GetVisibleRows(), 0);
  mpSet->SetFocusedWidget(mpList);
  ASSERT_EQ(mpList->GetCurrentItem(), -1);
  for (int i = 0; i < 3; ++i) PressKey(SDLK_DOWN);
  EXPECT_EQ(mpList->GetCurrentItem(), 2);
  EXPECT_EQ(mpList->GetFirstVisibleItem(), 2);
  PressKey(SDLK_UP);
  EXPECT_EQ(mpList->GetFirstVisibleItem(), 1);
  // What the row shows is what a click on it takes.
  Click(kListX + 30, RowY(0));
  EXPECT_EQ(mpList->GetSelectedItem(), 1);
  Shot();
  const int lX = static_cast<int>(kListX + kListW - mpList->GetSliderWidth() - 6);
  EXPECT_TRUE(PixelIs(lX, static_cast<int>(kListY + 4), SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack)))
      << PixelText(lX, static_cast<int>(kListY + 4));
}

TEST_F(WidgetListBoxTest, KeysMoveTheCursorAndShiftExtendsTheRange) {
  Fill(10);
  mpList->SetAllowMultiSelection(true);
  Click(kListX + 30, RowY(2));
  PressKey(SDLK_DOWN);
  EXPECT_EQ(Selection(), std::set<int>({3}));
  PressKey(SDLK_DOWN, KMOD_LSHIFT);
  PressKey(SDLK_DOWN, KMOD_LSHIFT);
  EXPECT_EQ(Selection(), std::set<int>({3, 4, 5}));
  // Ctrl moves the cursor alone; Ctrl+Space toggles the row under it.
  PressKey(SDLK_DOWN, KMOD_LCTRL);
  EXPECT_EQ(mpList->GetCurrentItem(), 6);
  PressKey(SDLK_SPACE, KMOD_LCTRL);
  EXPECT_EQ(Selection(), std::set<int>({3, 4, 5, 6}));
  // Moving below the shown rows scrolls them.
  for (int i = 0; i < 3; ++i) PressKey(SDLK_DOWN);
  EXPECT_EQ(mpList->GetCurrentItem(), 9);
  EXPECT_EQ(mpList->GetFirstVisibleItem(), 4);
}

// Every key that moves the selection reports it with the cursor's row, and the keys that leave
// the selection alone report nothing: a table walked from a plain click on row 2.
TEST_F(WidgetListBoxTest, KeysReportTheSelectionWithTheCursorsRow) {
  Fill(10);
  mpList->SetAllowMultiSelection(true);
  Click(kListX + 30, RowY(2));
  ASSERT_EQ(mChanges.mlCount, 1);
  struct cCase {
    const char* msWhat;
    SDL_Keycode mKey;
    Uint16 mlMod;
    int mlCurrent;
    std::set<int> mSelection;
    int mlMessages;  // the change messages sent so far
    int mlValue;     // the last message's value
  };
  const std::vector<cCase> vCases = {
      {"down", SDLK_DOWN, KMOD_NONE, 3, {3}, 2, 3},
      {"shift+down from the anchor", SDLK_DOWN, KMOD_LSHIFT, 4, {3, 4}, 3, 4},
      {"ctrl+down moves the cursor alone", SDLK_DOWN, KMOD_LCTRL, 5, {3, 4}, 3, 4},
      {"ctrl+shift+down keeps the rest", SDLK_DOWN, KMOD_LCTRL | KMOD_LSHIFT, 6, {3, 4, 5, 6}, 4, 6},
      {"shift+up clears and selects the range again", SDLK_UP, KMOD_LSHIFT, 5, {3, 4, 5}, 5, 5},
      {"ctrl+space toggles the row off", SDLK_SPACE, KMOD_LCTRL, 5, {3, 4}, 6, 5},
      {"ctrl+space toggles it on", SDLK_SPACE, KMOD_LCTRL, 5, {3, 4, 5}, 7, 5},
      {"space clears and selects the row", SDLK_SPACE, KMOD_NONE, 5, {5}, 8, 5},
      {"up sets the anchor", SDLK_UP, KMOD_NONE, 4, {4}, 9, 4},
      {"ctrl+up", SDLK_UP, KMOD_LCTRL, 3, {4}, 9, 4},
      {"shift+down from the new anchor", SDLK_DOWN, KMOD_LSHIFT, 4, {4}, 10, 4},
      {"a key of no meaning here", SDLK_LEFT, KMOD_NONE, 4, {4}, 10, 4},
  };
  for (const cCase& c : vCases) {
    PressKey(c.mKey, c.mlMod);
    EXPECT_EQ(mpList->GetCurrentItem(), c.mlCurrent) << c.msWhat;
    EXPECT_EQ(Selection(), c.mSelection) << c.msWhat;
    EXPECT_EQ(mChanges.mlCount, c.mlMessages) << c.msWhat;
    EXPECT_EQ(mChanges.mLastData.mlVal, c.mlValue) << c.msWhat;
  }
  // Keys it has no use for are left to others.
  EXPECT_FALSE(mpList->ProcessMessage(eGuiMessage_KeyPress, cGuiMessageData(cKeyPress(eKey_Left, 0, 0))));
  EXPECT_TRUE(mpList->ProcessMessage(eGuiMessage_KeyPress, cGuiMessageData(cKeyPress(eKey_Space, 0, 0))));

  // Up on the top row stays there and still reports it.
  mpList->SetCurrentItem(0, true, true);
  PressKey(SDLK_UP);
  EXPECT_EQ(mpList->GetCurrentItem(), 0);
  EXPECT_EQ(Selection(), std::set<int>({0}));
  EXPECT_EQ(mChanges.mLastData.mlVal, 0);

  // Without multi-selection Ctrl+Space toggles nothing: the row stays the one selected.
  mpList->SetAllowMultiSelection(false);
  PressKey(SDLK_DOWN);
  PressKey(SDLK_SPACE, KMOD_LCTRL);
  EXPECT_EQ(Selection(), std::set<int>({1}));
  EXPECT_TRUE(mpList->GetItem(1)->IsSelected());
  EXPECT_FALSE(mpList->GetItem(0)->IsSelected());
}

// A select mode other than toggle or range does nothing to the selection with multi-selection,
// yet still reports the index; without multi-selection every mode selects the one row.
TEST_F(WidgetListBoxTest, AnUnknownSelectModeSelectsNothingButReports) {
  Fill(6);
  mpList->SetAllowMultiSelection(true);
  mpList->SetSelectedItem(1, true, false, 0, true);
  mpList->SetSelectedItem(3, false, true, 7, false);
  EXPECT_EQ(Selection(), std::set<int>({1}));
  EXPECT_EQ(mChanges.mlCount, 1);
  EXPECT_EQ(mChanges.mLastData.mlVal, 3);
  // The cursor moved only where asked.
  EXPECT_EQ(mpList->GetCurrentItem(), 1);
  mpList->SetAllowMultiSelection(false);
  mpList->SetSelectedItem(4, false, false, 7, false);
  EXPECT_EQ(Selection(), std::set<int>({4}));
}

// The cursor of an empty list stays at -1; Shift without multi-selection selects the cursor's row
// alone, Ctrl+Shift with it extends the range and keeps the rest; mode 2 selects from the row the
// cursor was on; rows out of view have no place.
TEST_F(WidgetListBoxTest, KeyAndModeEdges) {
  EXPECT_EQ(mpList->GetScriptableClassName(), "cWidgetListBox");
  Fill(0);
  EXPECT_EQ(mpList->GetCurrentItem(), -1);
  mpSet->SetFocusedWidget(mpList);
  PressKey(SDLK_DOWN);
  PressKey(SDLK_UP);
  EXPECT_EQ(mpList->GetCurrentItem(), -1);
  EXPECT_EQ(mpList->GetMultiSelectedItemNum(), 0);

  Fill(10);
  Click(kListX + 30, RowY(2));
  PressKey(SDLK_DOWN, KMOD_LSHIFT);
  EXPECT_EQ(Selection(), std::set<int>({3}));

  mpList->SetAllowMultiSelection(true);
  Click(kListX + 30, RowY(0));
  Click(kListX + 30, RowY(5), eKeyModifier_Ctrl);
  // The anchor stays at row 5 (set by the Ctrl click); Ctrl+Shift keeps row 0.
  PressKey(SDLK_DOWN, KMOD_LSHIFT | KMOD_LCTRL);
  EXPECT_EQ(Selection(), std::set<int>({0, 5, 6}));

  mpList->SetCurrentItem(1, true, true);
  mpList->SetSelectedItem(4, true, false, 2, true);
  EXPECT_EQ(Selection(), std::set<int>({1, 2, 3, 4}));
  EXPECT_EQ(mpList->GetCurrentItem(), 4);

  const int lRows = mpList->GetVisibleRows();
  const int lFirst = mpList->GetFirstVisibleItem();
  ASSERT_GT(lRows, 1);
  const cVector3f vRow1 = mpList->GetItemLocalPosition(mpList->GetItem(lFirst + 1));
  EXPECT_FLOAT_EQ(vRow1.x, 0);
  EXPECT_FLOAT_EQ(vRow1.y, 2 + RowHeight() - 2);
  EXPECT_NEAR(vRow1.z, 0.01f, 1e-5f);
  // The partial row below the last whole one still has its place; the one after it has none.
  EXPECT_NE(mpList->GetItemLocalPosition(mpList->GetItem(lFirst + lRows)), cVector3f(-10, -10, -10));
  const cVector3f vOut = mpList->GetItemLocalPosition(mpList->GetItem(lFirst + lRows + 1));
  EXPECT_EQ(mpList->GetItemLocalPosition(mpList->GetItem(lFirst - 1)), cVector3f(-10, -10, -10));
  EXPECT_EQ(vOut, cVector3f(-10, -10, -10));
}

TEST_F(WidgetListBoxTest, DoubleClickNeedsTwoClicksOnOneRowAndNotTheSliderColumn) {
  Fill(5);
  test::cMessageCounter doubles;
  doubles.Watch(mpList, eGuiMessage_SelectionDoubleClick);
  DoubleClick(kListX + 30, RowY(1));
  EXPECT_EQ(doubles.mlCount, 1);
  // The message carries the mouse's data; the count starts again, so a further double click
  // with no new clicks is not reported.
  EXPECT_FLOAT_EQ(doubles.mLastData.mvPos.x, kListX + 30);
  EXPECT_FLOAT_EQ(doubles.mLastData.mvPos.y, RowY(1));
  EXPECT_EQ(doubles.mLastData.mlVal, eGuiMouseButton_Left);
  mpGui->ForwardMouseDoubleClick(eGuiMouseButton_Left, 0);
  EXPECT_EQ(doubles.mlCount, 1);
  Click(kListX + 30, RowY(2));
  Click(kListX + 30, RowY(3));
  mpGui->ForwardMouseDoubleClick(eGuiMouseButton_Left, 0);
  EXPECT_EQ(doubles.mlCount, 1);
  // The slider column takes no double click.
  const cGuiMessageData onSlider(cVector2f(kListX + kListW - 2, RowY(3)), cVector2f(0, 0), eGuiMouseButton_Left);
  EXPECT_FALSE(mpList->ProcessMessage(eGuiMessage_MouseDoubleClick, onSlider));
}

// UI navigation: button 1 picks the first row and starts it, the arrows walk and select, Down on
// the last row reports a check change and ends it; button 2 ends it; a double press of button 1
// reports a double click. Nothing is handled without the focus.
TEST_F(WidgetListBoxTest, UINavigationWalksTheRowsAndEndsOnTheLastOrOnButtonTwo) {
  Fill(3);
  test::cMessageCounter checks, doubles;
  checks.Watch(mpList, eGuiMessage_CheckChange);
  doubles.Watch(mpList, eGuiMessage_SelectionDoubleClick);
  auto Button = [&](int alButton) { return mpList->ProcessMessage(eGuiMessage_UIButtonPress, cGuiMessageData(alButton)); };
  auto Arrow = [&](eUIArrow aArrow) {
    return mpList->ProcessMessage(eGuiMessage_UIArrowPress, cGuiMessageData(static_cast<int>(aArrow)));
  };
  mpSet->SetFocusedWidget(nullptr);
  EXPECT_FALSE(Button(1));
  EXPECT_FALSE(mpList->ProcessMessage(eGuiMessage_UIButtonDoublePress, cGuiMessageData(1)));
  EXPECT_EQ(mpList->GetSelectedItem(), -1);

  mpSet->SetFocusedWidget(mpList);
  EXPECT_FALSE(Arrow(eUIArrow_Down));  // not started yet
  EXPECT_TRUE(Button(1));
  EXPECT_EQ(mpList->GetSelectedItem(), 0);
  EXPECT_EQ(mpList->GetCurrentItem(), 0);
  EXPECT_EQ(mChanges.mlCount, 1);
  EXPECT_TRUE(Arrow(eUIArrow_Down));
  EXPECT_TRUE(Arrow(eUIArrow_Down));
  EXPECT_EQ(mpList->GetSelectedItem(), 2);
  EXPECT_EQ(mpList->GetMultiSelectedItemNum(), 1);
  EXPECT_EQ(checks.mlCount, 0);
  EXPECT_TRUE(Arrow(eUIArrow_Up));
  EXPECT_EQ(mpList->GetSelectedItem(), 1);
  EXPECT_FALSE(Arrow(eUIArrow_Left));
  EXPECT_TRUE(Arrow(eUIArrow_Down));
  // Down on the last row: a check change, and navigation is over.
  EXPECT_TRUE(Arrow(eUIArrow_Down));
  EXPECT_EQ(checks.mlCount, 1);
  EXPECT_EQ(mpList->GetSelectedItem(), 2);
  EXPECT_FALSE(Arrow(eUIArrow_Up));
  EXPECT_FALSE(Button(2));

  // Button 1 again keeps the selection and starts; button 2 ends.
  EXPECT_TRUE(Button(1));
  EXPECT_EQ(mpList->GetSelectedItem(), 2);
  EXPECT_TRUE(Button(2));
  EXPECT_FALSE(Arrow(eUIArrow_Up));
  // Started, button 1 again ends it when the check change is handled, not when it is not.
  EXPECT_TRUE(Button(1));
  checks.mbResult = false;
  EXPECT_TRUE(Button(1));
  EXPECT_EQ(checks.mlCount, 2);
  EXPECT_TRUE(Arrow(eUIArrow_Up));
  checks.mbResult = true;
  EXPECT_TRUE(Button(1));
  EXPECT_EQ(checks.mlCount, 3);
  EXPECT_FALSE(Arrow(eUIArrow_Up));
  // A double press of button 1 reports a double click and ends navigation; other buttons only
  // say they were handled.
  EXPECT_TRUE(Button(1));
  EXPECT_TRUE(mpList->ProcessMessage(eGuiMessage_UIButtonDoublePress, cGuiMessageData(2)));
  EXPECT_EQ(doubles.mlCount, 0);
  EXPECT_TRUE(mpList->ProcessMessage(eGuiMessage_UIButtonDoublePress, cGuiMessageData(1)));
  EXPECT_EQ(doubles.mlCount, 1);
  EXPECT_FALSE(Arrow(eUIArrow_Up));
  EXPECT_TRUE(mpList->ProcessMessage(eGuiMessage_UIButtonRelease, cGuiMessageData(1)));
  // A release of a UI button is taken only with the focus; mouse moves and releases of any
  // button always are, and change nothing.
  mpSet->SetFocusedWidget(nullptr);
  EXPECT_FALSE(mpList->ProcessMessage(eGuiMessage_UIButtonRelease, cGuiMessageData(1)));
  const int lSelected = mpList->GetSelectedItem(), lCurrent = mpList->GetCurrentItem();
  for (eGuiMouseButton button : {eGuiMouseButton_Left, eGuiMouseButton_Right}) {
    const cGuiMessageData mouse(cVector2f(kListX + 30, RowY(2)), cVector2f(0, 0), button);
    EXPECT_TRUE(mpList->ProcessMessage(eGuiMessage_MouseMove, mouse));
    EXPECT_TRUE(mpList->ProcessMessage(eGuiMessage_MouseUp, mouse));
  }
  EXPECT_EQ(mpList->GetSelectedItem(), lSelected);
  EXPECT_EQ(mpList->GetCurrentItem(), lCurrent);
}

// The wheel scrolls only without modifiers: with Ctrl or Shift held a notch is taken and does
// nothing. A focused list without items has no cursor and so no outline on the screen.
TEST_F(WidgetListBoxTest, AWheelWithModifiersAndAnEmptyListLeaveEverythingAsItWas) {
  Fill(30);
  Click(kListX + 30, RowY(1));
  MoveTo(kListX + 30, RowY(3));
  for (int lModifier : {static_cast<int>(eKeyModifier_Ctrl), static_cast<int>(eKeyModifier_Shift)}) {
    Frame({test::MouseWheelEvent(-1)}, lModifier);
    EXPECT_EQ(mpList->GetFirstVisibleItem(), 0) << lModifier;
    EXPECT_EQ(mpList->GetSlider()->GetValue(), 0) << lModifier;
  }
  EXPECT_EQ(mpList->GetSelectedItem(), 1);
  EXPECT_EQ(mpList->GetCurrentItem(), 1);
  EXPECT_EQ(mChanges.mlCount, 1);
  Wheel(-1);
  EXPECT_EQ(mpList->GetFirstVisibleItem(), 5);

  Fill(0);
  ASSERT_EQ(mpList->GetCurrentItem(), -1);
  mpSet->SetFocusedWidget(mpList);
  Shot();
  const cColor bg = SkinColor(eGuiSkinGfx_ListBoxBackground);
  const int lRightX = static_cast<int>(kListX - 1 + kListW - mpList->GetSliderWidth());
  // Where the outline of a cursor on the top row would run (its top and bottom lines, its right
  // one), and the box's first line, where the bottom line of one a row above would fall.
  const int lTop = static_cast<int>(kListY + 2);
  const int lBottom = lTop + static_cast<int>(DefaultFontHeight());
  for (const auto& [lX, lY] : {std::pair{lRightX - 5, lTop}, std::pair{lRightX - 5, lBottom},
                               std::pair{lRightX, lTop + 5}, std::pair{static_cast<int>(kListX) + 30, lTop},
                               std::pair{lRightX - 5, static_cast<int>(kListY)}})
    EXPECT_TRUE(PixelIs(lX, lY, bg)) << PixelText(lX, lY);
}

}  // namespace
}  // namespace vyke
