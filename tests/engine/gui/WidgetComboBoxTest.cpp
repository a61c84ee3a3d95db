// The combo box on the real window with the test skin: the drop button opens a list whose size,
// bar and place the screenshots check, and picks, outside clicks and shrinking lists.

#include "engine/gui/WidgetComboBox.h"

#include <gtest/gtest.h>

#include <algorithm>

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

}  // namespace
}  // namespace vyke
