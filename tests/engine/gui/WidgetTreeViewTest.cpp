// The tree view on the real window with the test skin: rows in display order, clicks on the
// expander and on the text, the selection message, the selection bar on the screenshot, and
// removing a branch that holds the selection.

#include "engine/gui/WidgetTreeView.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSkin.h"
#include "tests/engine/gui/ControlsWindowFixture.h"
#include "tests/engine/gui/WidgetTestSupport.h"

namespace vyke {
namespace {

constexpr float kTreeX = 20, kTreeY = 20, kTreeW = 200, kTreeH = 150;

class WidgetTreeViewTest : public test::cControlsWindowTest {
 protected:
  void SetUp() override {
    cControlsWindowTest::SetUp();
    mpTree = mpSet->CreateWidgetTreeView(cVector3f(kTreeX, kTreeY, 1), cVector2f(kTreeW, kTreeH));
    mChanges.Watch(mpTree, eGuiMessage_SelectionChange);
    // All
    //   rocks
    //     big
    //   trees
    mpAll = mpTree->AddItem(u"All");
    mpRocks = mpAll->AddChild(u"rocks");
    mpBig = mpRocks->AddChild(u"big");
    mpTrees = mpAll->AddChild(u"trees");
  }
  float RowHeight() const { return DefaultFontHeight() + 2; }
  float RowY(int alRow) const { return kTreeY + 2 + RowHeight() * static_cast<float>(alRow) + RowHeight() / 2; }
  cVector2f ExpanderSize() const { return mpSkin->GetGfx(eGuiSkinGfx_TreeViewExpand)->GetActiveSize(); }
  // The middle of the expander of an item at a level, in its row.
  void ClickExpander(int alRow, int alLevel) {
    const cVector2f vE = ExpanderSize();
    const float fY = kTreeY + 2 + RowHeight() * static_cast<float>(alRow) + (DefaultFontHeight() - vE.y) * 0.5f + vE.y / 2;
    Click(kTreeX + 5 + 10 * static_cast<float>(alLevel) + vE.x / 2, fY);
  }
  void ClickText(int alRow, int alLevel) {
    Click(kTreeX + 5 + 10 * static_cast<float>(alLevel) + ExpanderSize().x + 22 + 10, RowY(alRow));
  }

  cWidgetTreeView* mpTree = nullptr;
  cWidgetTreeItem* mpAll = nullptr;
  cWidgetTreeItem* mpRocks = nullptr;
  cWidgetTreeItem* mpBig = nullptr;
  cWidgetTreeItem* mpTrees = nullptr;
  test::cMessageCounter mChanges;
};

TEST_F(WidgetTreeViewTest, ExpandersOpenBranchesAndTextClicksSelectOnce) {
  Frame({});
  // Collapsed, only "All" shows.
  EXPECT_EQ(mpTree->GetItemAtRow(0), mpAll);
  EXPECT_EQ(mpTree->GetItemAtRow(1), nullptr);
  ClickExpander(0, 0);
  ASSERT_TRUE(mpAll->IsExpanded());
  EXPECT_EQ(mChanges.mlCount, 0);
  ClickExpander(1, 1);
  ASSERT_TRUE(mpRocks->IsExpanded());
  const std::vector<cWidgetTreeItem*> vRows = {mpAll, mpRocks, mpBig, mpTrees};
  for (size_t i = 0; i < vRows.size(); ++i) EXPECT_EQ(mpTree->GetItemAtRow(static_cast<int>(i)), vRows[i]) << i;
  EXPECT_EQ(mpBig->GetLevel(), 2);
  EXPECT_EQ(mpAll->GetVisibleDescendantNum(), 3);

  ClickText(2, 2);
  ASSERT_EQ(mpTree->GetSelectedItem(), mpBig);
  EXPECT_TRUE(mpBig->IsSelected());
  EXPECT_EQ(mChanges.mlCount, 1);
  EXPECT_EQ(mChanges.mLastData.mpData, mpBig);
  // The selected item again sends nothing.
  ClickText(2, 2);
  EXPECT_EQ(mChanges.mlCount, 1);
  // The selection bar lies under the selected row's text, from 3 units before it.
  Shot();
  const float fTextX = kTreeX + 5 + 20 + ExpanderSize().x + 22;
  const cColor bar = SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack);
  EXPECT_TRUE(PixelIs(static_cast<int>(fTextX - 2), static_cast<int>(RowY(2)), bar)) << PixelText(static_cast<int>(fTextX - 2), static_cast<int>(RowY(2)));
  EXPECT_FALSE(PixelIs(static_cast<int>(fTextX - 2), static_cast<int>(RowY(1)), bar));
}

TEST_F(WidgetTreeViewTest, RemovingABranchThatHoldsTheSelectionClearsItFirst) {
  mpTree->SelectItem(mpBig);
  ASSERT_EQ(mChanges.mlCount, 1);
  mpTree->RemoveItem(mpTrees);
  EXPECT_EQ(mpTree->GetSelectedItem(), mpBig);
  EXPECT_EQ(mpAll->GetNumChildren(), 1);
  mpTree->RemoveItem(mpRocks);
  EXPECT_EQ(mpTree->GetSelectedItem(), nullptr);
  EXPECT_EQ(mChanges.mlCount, 2);
  EXPECT_EQ(mChanges.mLastData.mpData, nullptr);
  EXPECT_FALSE(mpAll->HasChildren());
  // Indices are renumbered and sorting is stable.
  for (const char16_t* s : {u"b", u"a", u"c", u"a"}) mpAll->AddChild(s)->SetUserValue(mpAll->GetNumChildren());
  mpAll->SortChildren([](const cWidgetTreeItem* a, const cWidgetTreeItem* b) { return a->GetText() < b->GetText(); });
  const std::vector<std::pair<tWString, int>> vWant = {{u"a", 2}, {u"a", 4}, {u"b", 1}, {u"c", 3}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(mpAll->GetChild(i)->GetText(), vWant[static_cast<size_t>(i)].first);
    EXPECT_EQ(mpAll->GetChild(i)->GetUserValue(), vWant[static_cast<size_t>(i)].second);
    EXPECT_EQ(mpAll->GetChild(i)->GetIndex(), i);
  }
  EXPECT_EQ(mpTree->FindItem(u"All"), mpAll);
  EXPECT_EQ(mpAll->FindChild(u"c"), mpAll->GetChild(3));
}

}  // namespace
}  // namespace vyke
