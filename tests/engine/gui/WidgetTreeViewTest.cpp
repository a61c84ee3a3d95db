// The tree view on the real window with the test skin: rows in display order, clicks on the
// expander and on the text, the selection message, the selection bar on the screenshot, and
// removing a branch that holds the selection.

#include "engine/gui/WidgetTreeView.h"

#include <gtest/gtest.h>

#include "engine/gui/WidgetSlider.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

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

// The items' family links; an item's own selected flag leaves the view's selection alone, and an
// item that cannot be selected shows no selection bar even when the view selects it.
TEST_F(WidgetTreeViewTest, ItemsKnowTheirFamilyAndUnselectableItemsShowNoBar) {
  EXPECT_EQ(mpBig->GetRoot(), mpAll);
  EXPECT_EQ(mpAll->GetRoot(), mpAll);
  EXPECT_EQ(mpBig->GetParent(), mpRocks);
  EXPECT_EQ(mpAll->GetParent(), nullptr);
  EXPECT_TRUE(mpBig->IsDescendantOf(mpAll));
  EXPECT_FALSE(mpAll->IsDescendantOf(mpAll));
  EXPECT_FALSE(mpTrees->IsDescendantOf(mpRocks));
  EXPECT_EQ(mpRocks->GetIndex(), 0);
  EXPECT_EQ(mpTrees->GetIndex(), 1);

  mpTrees->SetSelected(true);
  EXPECT_EQ(mpTree->GetSelectedItem(), nullptr);
  EXPECT_EQ(mChanges.mlCount, 0);
  mpTrees->SetSelected(false);
  // An item of another view is not removed.
  cWidgetTreeView* pOther = mpSet->CreateWidgetTreeView(cVector3f(250, 20, 1), cVector2f(60, 60));
  cWidgetTreeItem* pForeign = pOther->AddItem(u"Foreign");
  mpTree->RemoveItem(pForeign);
  EXPECT_EQ(pOther->GetItemNum(), 1);
  EXPECT_EQ(pOther->GetItem(0), pForeign);
  mpSet->DestroyWidget(pOther);

  mpAll->SetExpanded(true);
  mpTrees->SetSelectable(false);
  mpTree->SelectItem(mpTrees);
  EXPECT_EQ(mpTree->GetSelectedItem(), mpTrees);
  EXPECT_FALSE(mpTrees->IsSelected());
  Shot();
  const float fBarX = kTreeX + 5 + 10 + ExpanderSize().x + 22 - 2;
  EXPECT_FALSE(PixelIs(static_cast<int>(fBarX), static_cast<int>(RowY(2)), SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack)));
  EXPECT_TRUE(PixelIs(static_cast<int>(fBarX), static_cast<int>(RowY(2)), SkinColor(eGuiSkinGfx_ListBoxBackground)));
  mpTrees->SetSelectable(true);
  Shot();
  EXPECT_TRUE(PixelIs(static_cast<int>(fBarX), static_cast<int>(RowY(2)), SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack)));
}

// The rows, slider, clicks, removals and drawing measured against the row and indent formulas.
constexpr float kViewX = 20, kViewY = 20, kViewW = 200, kViewH = 120;

class WidgetTreeViewRowsTest : public test::cControlsWindowTest {
 protected:
  void SetUp() override {
    cControlsWindowTest::SetUp();
    mpView = mpSet->CreateWidgetTreeView(cVector3f(kViewX, kViewY, 1), cVector2f(kViewW, kViewH));
    mChanges.Watch(mpView, eGuiMessage_SelectionChange);
  }
  float Row() const { return mpView->GetRowHeight(); }
  int VisibleRows() const { return static_cast<int>(std::trunc(kViewH / Row())) - 1; }
  cVector2f Expander() const { return ActiveSize(eGuiSkinGfx_TreeViewExpand); }
  // A point in a display row, at x from the row's pen (left edge + 5 + level x indent), in set
  // coordinates.
  cVector2f At(int alRow, int alLevel, float afX, float afY = -1) const {
    const float fY = afY >= 0 ? afY : Row() * 0.5f;
    return cVector2f(kViewX + 5 + 10.0f * static_cast<float>(alLevel) + afX,
                     kViewY + Row() * static_cast<float>(alRow) + fY);
  }
  void ClickAt(const cVector2f& avPos) { Click(avPos.x, avPos.y); }
  // The middle of an item's expander.
  cVector2f ExpanderAt(int alRow, int alLevel) const {
    const cVector2f vE = Expander();
    return At(alRow, alLevel, vE.x * 0.5f, (DefaultFontHeight() - vE.y) * 0.5f + vE.y * 0.5f);
  }
  // The middle of an item's text, well right of the icon place.
  cVector2f TextAt(int alRow, int alLevel) const { return At(alRow, alLevel, Expander().x + 22 + 10); }

  cWidgetTreeView* mpView = nullptr;
  test::cMessageCounter mChanges;
};

TEST_F(WidgetTreeViewRowsTest, TheSliderRangeCountsTheShownRowsOnly) {
  const int lVisible = VisibleRows();
  ASSERT_GE(lVisible, 3);
  for (int i = 0; i < lVisible; ++i) mpView->AddItem(u"Item");
  EXPECT_EQ(mpView->GetSlider()->GetMaxValue(), 0) << "every row fits";
  // A collapsed item's children add no rows, and adding them asks for no new layout.
  cWidgetTreeItem* pFolder = mpView->GetItem(0);
  for (int i = 0; i < 5; ++i) pFolder->AddChild(u"Child");
  Shot();
  EXPECT_EQ(mpView->GetSlider()->GetMaxValue(), 0);
  // Expanded: rows = visible + 5, and the slider stops where the last row reaches the bottom.
  pFolder->SetExpanded(true);
  Shot();
  EXPECT_EQ(mpView->GetSlider()->GetMaxValue(), 5 - 1);
  // A grandchild under an expanded child of an expanded item counts too.
  pFolder->GetChild(0)->AddChild(u"Grandchild");
  pFolder->GetChild(0)->SetExpanded(true);
  Shot();
  EXPECT_EQ(mpView->GetSlider()->GetMaxValue(), 6 - 1);
  // Scrolling moves the first shown row: the item at display row 1 + 3.
  mpView->GetSlider()->SetValue(3);
  EXPECT_EQ(mpView->GetFirstVisibleRow(), 3);
  EXPECT_EQ(mpView->GetItemAtRow(0), pFolder);
  EXPECT_EQ(mpView->GetItemAtRow(2), pFolder->GetChild(0)->GetChild(0));
  EXPECT_EQ(mpView->GetItemAtRow(3), pFolder->GetChild(1));
  EXPECT_EQ(mpView->GetItemAtRow(7), mpView->GetItem(1));
  EXPECT_EQ(mpView->GetItemAtRow(6 + lVisible), nullptr);
}

// Each notch of the wheel over the view scrolls five rows, leaving the selection where it was.
TEST_F(WidgetTreeViewRowsTest, WheelScrollsFiveRowsANotch) {
  EXPECT_EQ(mpView->GetScriptableClassName(), "cWidgetTreeView");
  EXPECT_EQ(mpView->GetType(), eWidgetType_ListBox);
  for (int i = 0; i < 30; ++i) mpView->AddItem(u"Item");
  EXPECT_EQ(mpView->GetItem(0)->GetScriptableClassName(), "cWidgetTreeItem");
  Shot();
  const int lMax = 30 - VisibleRows() - 1;
  ASSERT_EQ(mpView->GetSlider()->GetMaxValue(), lMax);
  ClickAt(TextAt(1, 0));
  ASSERT_EQ(mpView->GetSelectedItem(), mpView->GetItem(1));
  const int lChanges = mChanges.mlCount;
  Wheel(-1);
  EXPECT_EQ(mpView->GetFirstVisibleRow(), 5);
  Wheel(-10);
  EXPECT_EQ(mpView->GetFirstVisibleRow(), lMax);
  Wheel(2);
  EXPECT_EQ(mpView->GetFirstVisibleRow(), lMax - 10);
  EXPECT_EQ(mpView->GetSelectedItem(), mpView->GetItem(1));
  EXPECT_EQ(mChanges.mlCount, lChanges);
  // A click lands on the scrolled rows.
  ClickAt(TextAt(0, 0));
  EXPECT_EQ(mpView->GetSelectedItem(), mpView->GetItem(lMax - 10));
}

TEST_F(WidgetTreeViewRowsTest, ClicksOnTheExpanderToggleOnTheTextSelectAndLeftOfTheIndentDoNothing) {
  cWidgetTreeItem* pTop = mpView->AddItem(u"Top");
  cWidgetTreeItem* pChild = pTop->AddChild(u"Child");
  pChild->AddChild(u"Leaf");
  pTop->SetExpanded(true);
  Shot();

  // Row 1 is the child at level 1: a click at x 3 from the top level's pen lies left of its indent.
  ClickAt(At(1, 0, 3));
  EXPECT_EQ(mChanges.mlCount, 0);
  EXPECT_FALSE(pChild->IsExpanded());
  // The row is (local y - 2) / (H + 2) rounded toward zero: the view's top unit lies on row 0.
  ClickAt(cVector2f(TextAt(0, 0).x, kViewY + 1));
  EXPECT_EQ(mpView->GetSelectedItem(), pTop);
  EXPECT_EQ(mChanges.mlCount, 1);
  mpView->SelectItem(nullptr);
  mChanges.mlCount = 0;
  // On its expander: it opens, nothing is selected.
  ClickAt(ExpanderAt(1, 1));
  EXPECT_TRUE(pChild->IsExpanded());
  EXPECT_EQ(mpView->GetSelectedItem(), nullptr);
  EXPECT_EQ(mChanges.mlCount, 0);
  // On its text: selected, one message carrying the item.
  ClickAt(TextAt(1, 1));
  EXPECT_EQ(mpView->GetSelectedItem(), pChild);
  EXPECT_TRUE(pChild->IsSelected());
  EXPECT_EQ(mChanges.mlCount, 1);
  EXPECT_EQ(mChanges.mLastData.mpData, pChild);
  // Again: no message, the click counted; a double click then folds it.
  ClickAt(TextAt(1, 1));
  EXPECT_EQ(mChanges.mlCount, 1);
  EXPECT_EQ(mpView->GetClickCount(), 2);
  mpGui->ForwardMouseDoubleClick(eGuiMouseButton_Left, 0);
  EXPECT_FALSE(pChild->IsExpanded());
  EXPECT_EQ(mpView->GetClickCount(), 0);
  // A click below the last row selects nothing and keeps the selection.
  ClickAt(TextAt(5, 0));
  EXPECT_EQ(mpView->GetSelectedItem(), pChild);
  // An item of another view is ignored.
  cWidgetTreeView* pOther = mpSet->CreateWidgetTreeView(cVector3f(230, 20, 1), cVector2f(80, 80));
  mpView->SelectItem(pOther->AddItem(u"Foreign"));
  EXPECT_EQ(mpView->GetSelectedItem(), pChild);
  EXPECT_EQ(mChanges.mlCount, 1);
}

TEST_F(WidgetTreeViewRowsTest, RemovingTheSelectedItemOrAnAncestorClearsTheSelectionOnce) {
  struct cCase {
    const char* msWhat;
    int mlRemove;  // 0 the top item, 1 the child, 2 the selected leaf, 3 a sibling
    bool mbCleared;
  };
  const cCase kCases[] = {{"an ancestor two up", 0, true},
                          {"the parent", 1, true},
                          {"the item itself", 2, true},
                          {"a sibling of the top item", 3, false}};
  for (const cCase& c : kCases) {
    SCOPED_TRACE(c.msWhat);
    mpView->ClearItems();
    cWidgetTreeItem* pTop = mpView->AddItem(u"Top");
    cWidgetTreeItem* pSibling = mpView->AddItem(u"Sibling");
    cWidgetTreeItem* pChild = pTop->AddChild(u"Child");
    cWidgetTreeItem* pLeaf = pChild->AddChild(u"Leaf");
    mpView->SelectItem(pLeaf);
    const int lBefore = mChanges.mlCount;
    cWidgetTreeItem* vItems[] = {pTop, pChild, pLeaf, pSibling};
    mpView->RemoveItem(vItems[c.mlRemove]);
    EXPECT_EQ(mChanges.mlCount - lBefore, c.mbCleared ? 1 : 0);
    if (c.mbCleared) {
      EXPECT_EQ(mpView->GetSelectedItem(), nullptr);
      EXPECT_EQ(mChanges.mLastData.mpData, nullptr);
    } else {
      EXPECT_EQ(mpView->GetSelectedItem(), pLeaf);
      EXPECT_EQ(pTop->GetIndex(), 0);
    }
  }
  // The remaining siblings are renumbered from 0.
  mpView->ClearItems();
  cWidgetTreeItem* pA = mpView->AddItem(u"A");
  mpView->AddItem(u"B");
  cWidgetTreeItem* pC = mpView->AddItem(u"C");
  mpView->RemoveItem(mpView->FindItem(u"B"));
  EXPECT_EQ(pA->GetIndex(), 0);
  EXPECT_EQ(pC->GetIndex(), 1);
  EXPECT_EQ(mpView->FindItem(u"B"), nullptr);
  // Clearing with a selection sends the one message too; destroying the view sends none.
  mpView->SelectItem(pC);
  const int lBefore = mChanges.mlCount;
  mpView->ClearItems();
  EXPECT_EQ(mChanges.mlCount - lBefore, 1);
  mpView->SelectItem(mpView->AddItem(u"D"));
  const int lBeforeDestroy = mChanges.mlCount;
  cWidgetSlider* pSlider = mpView->GetSlider();
  ASSERT_TRUE(mpSet->IsValidWidget(pSlider));
  mpSet->DestroyWidget(mpView);
  EXPECT_EQ(mChanges.mlCount, lBeforeDestroy);
  // The view takes its slider with it.
  EXPECT_FALSE(mpSet->IsValidWidget(pSlider));
}

TEST_F(WidgetTreeViewRowsTest, SortingIsStableAndRenumbers) {
  cWidgetTreeItem* pTop = mpView->AddItem(u"Top");
  const char16_t* vNames[] = {u"b1", u"a", u"b2", u"c"};
  for (const char16_t* sName : vNames) pTop->AddChild(sName);
  pTop->SortChildren([](const cWidgetTreeItem* a, const cWidgetTreeItem* b) { return a->GetText()[0] < b->GetText()[0]; });
  const char16_t* vSorted[] = {u"a", u"b1", u"b2", u"c"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pTop->GetChild(i)->GetText(), vSorted[i]);
    EXPECT_EQ(pTop->GetChild(i)->GetIndex(), i);
  }
  EXPECT_EQ(pTop->FindChild(u"b2"), pTop->GetChild(2));
  EXPECT_EQ(pTop->GetChild(2)->GetRoot(), pTop);
  EXPECT_EQ(pTop->GetChild(2)->GetLevel(), 1);
  EXPECT_TRUE(pTop->GetChild(2)->IsDescendantOf(pTop));
  EXPECT_FALSE(pTop->IsDescendantOf(pTop));
}

// On screen: each row H + 2 high from the view's top, the expander at (5 + level x 10, (H - E.y)
// / 2) in the expand or collapse image by the expanded flag, the selection bar from the text
// offset - 3, the horizontal connector of a child ending at its expander's middle, and nothing
// of the rows beyond the visible rows but one partial row.
TEST_F(WidgetTreeViewRowsTest, RowsExpandersConnectorsAndTheSelectionBarOnScreen) {
  const cVector2f vE = Expander();
  ASSERT_GT(vE.x, 2);
  cWidgetTreeItem* pTop = mpView->AddItem(u"Top");
  cWidgetTreeItem* pChild = pTop->AddChild(u"Child");
  pChild->AddChild(u"Leaf");
  pTop->SetExpanded(true);
  for (int i = 0; i < 20; ++i) mpView->AddItem(u"More");
  mpView->GetItem(20)->AddChild(u"Hidden");
  mpView->SelectItem(pChild);
  Shot();

  const float fH = DefaultFontHeight();
  const cColor collapse = SkinColor(eGuiSkinGfx_TreeViewCollapse);
  const cColor expand = SkinColor(eGuiSkinGfx_TreeViewExpand);
  const cColor bar = SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack);
  const cColor background = SkinColor(eGuiSkinGfx_ListBoxBackground);
  auto Px = [](float afV) { return static_cast<int>(std::floor(afV)); };
  // Row 0: the expanded top item shows the collapse image; row 1: the collapsed child the expand one.
  // (The top item's vertical connector starts at its expander's middle, so that one is read 3 left.)
  const cVector2f vTop = ExpanderAt(0, 0) - cVector2f(3, 0), vChild = ExpanderAt(1, 1);
  EXPECT_TRUE(PixelIs(Px(vTop.x), Px(vTop.y), collapse)) << PixelText(Px(vTop.x), Px(vTop.y));
  EXPECT_TRUE(PixelIs(Px(vChild.x), Px(vChild.y), expand)) << PixelText(Px(vChild.x), Px(vChild.y));
  // Items without children have no expander.
  const cVector2f vLeafless = ExpanderAt(2, 0);
  EXPECT_TRUE(PixelIs(Px(vLeafless.x), Px(vLeafless.y), background));
  // The selection bar on row 1 from the text offset - 3, H high.
  const float fBarX = kViewX + 5 + 10 + vE.x + 22 - 3;
  EXPECT_TRUE(PixelIs(Px(fBarX) + 1, Px(kViewY + Row() + 1), bar));
  EXPECT_FALSE(PixelIs(Px(fBarX) - 2, Px(kViewY + Row() + 1), bar));
  EXPECT_FALSE(PixelIs(Px(fBarX) + 1, Px(kViewY + Row() + fH) + 1, bar));
  // The child's horizontal connector: 10 long, ending at its expander's middle, 1 high at the
  // expander's middle height, in the 40 % grey over the background; read between the parent's
  // vertical connector and the child's expander.
  const cColor line(background.r * 0.6f + 0.3f * 0.4f, background.g * 0.6f + 0.3f * 0.4f,
                    background.b * 0.6f + 0.3f * 0.4f, 1);
  const float fLineY = kViewY + Row() + (fH - vE.y) * 0.5f + vE.y * 0.5f;
  const float fLineEnd = kViewX + 5 + 10 + vE.x * 0.5f;
  EXPECT_TRUE(Near(Pixel(Px(fLineEnd) - 9, Px(fLineY)), line, 3.0f / 255)) << PixelText(Px(fLineEnd) - 9, Px(fLineY));
  EXPECT_TRUE(PixelIs(Px(fLineEnd) - 9, Px(fLineY) - 2, background));
  // Inside the clip (the slider's strip is not part of it) no row beyond visible rows + 1 shows.
  const int lVisible = VisibleRows();
  const float fBelow = kViewY + Row() * static_cast<float>(lVisible + 1) + 2;
  if (fBelow < kViewY + kViewH) {
    const cVector2f vHidden = ExpanderAt(lVisible + 1, 0);
    EXPECT_FALSE(PixelIs(Px(vHidden.x), Px(vHidden.y), expand));
  }
}

// An item's icon stands at its pen plus (expander width + 5, 0) in its own size; one partial row
// below the visible rows is drawn; rows above the first shown row are skipped, so scrolling by
// one brings every row up by one.
TEST_F(WidgetTreeViewRowsTest, IconsStandRightOfTheExpanderPlaceAndScrollWithTheirRows) {
  std::unique_ptr<cGuiGfxElement> pIcon(mpGui->CreateGfxFilledRect(cColor(1, 0, 1, 1), eGuiMaterial_Alpha, false));
  pIcon->SetActiveSize(cVector2f(8, 8));
  mpView->AddItem(u"Plain");
  mpView->AddItem(u"With icon")->SetIcon(pIcon.get());
  for (int i = 0; i < 20; ++i) mpView->AddItem(u"More");
  const cColor icon(1, 0, 1, 1), background = SkinColor(eGuiSkinGfx_ListBoxBackground);
  const int lX = static_cast<int>(kViewX + 5 + Expander().x + 5);
  auto IconOnRow = [&](int alRow) {
    const int lY = static_cast<int>(kViewY + Row() * static_cast<float>(alRow));
    return PixelIs(lX, lY, icon) && PixelIs(lX + 7, lY + 7, icon) && PixelIs(lX - 1, lY + 4, background) &&
           PixelIs(lX + 8, lY + 4, background) && !PixelIs(lX + 4, lY + 8, icon) && !PixelIs(lX + 4, lY - 1, icon);
  };
  auto AnyIconOnRow = [&](int alRow) {
    return PixelIs(lX + 2, static_cast<int>(kViewY + Row() * static_cast<float>(alRow)) + 2, icon);
  };
  // The partial row below the visible ones is drawn, the one after it not, though it lies inside
  // the view.
  const int lVisible = VisibleRows();
  ASSERT_LT(kViewY + Row() * static_cast<float>(lVisible + 1) + 3, kViewY + kViewH);
  mpView->GetItem(lVisible)->SetIcon(pIcon.get());
  mpView->GetItem(lVisible + 1)->SetIcon(pIcon.get());
  Shot();
  EXPECT_FALSE(AnyIconOnRow(0));
  EXPECT_TRUE(IconOnRow(1));
  EXPECT_TRUE(IconOnRow(lVisible));
  EXPECT_FALSE(AnyIconOnRow(lVisible + 1));
  mpView->GetItem(lVisible)->SetIcon(nullptr);
  mpView->GetItem(lVisible + 1)->SetIcon(nullptr);
  mpView->GetSlider()->SetValue(1);
  ASSERT_EQ(mpView->GetFirstVisibleRow(), 1);
  Shot();
  EXPECT_TRUE(IconOnRow(0));
  EXPECT_FALSE(AnyIconOnRow(1));
}

// An expanded item's vertical connector runs in its expander's middle column from half its
// expander's height above the next row's top down to the middle of its last child's row, in the
// 40 % grey over the background.
TEST_F(WidgetTreeViewRowsTest, TheVerticalConnectorReachesTheMiddleOfTheLastChildsRow) {
  cWidgetTreeItem* pTop = mpView->AddItem(u"Top");
  for (int i = 0; i < 3; ++i) pTop->AddChild(u"Child");
  pTop->SetExpanded(true);
  Shot();
  const cVector2f vX = ActiveSize(eGuiSkinGfx_TreeViewCollapse);
  const cColor background = SkinColor(eGuiSkinGfx_ListBoxBackground);
  const cColor line(background.r * 0.6f + 0.3f * 0.4f, background.g * 0.6f + 0.3f * 0.4f,
                    background.b * 0.6f + 0.3f * 0.4f, 1);
  const int lX = static_cast<int>(std::floor(kViewX + 5 + vX.x * 0.5f));
  // Between the children's rows, clear of their horizontal connectors at the rows' middles.
  for (int lRow : {2, 3}) {
    const int lY = static_cast<int>(kViewY + Row() * static_cast<float>(lRow)) + 1;
    EXPECT_TRUE(Near(Pixel(lX, lY), line, 3.0f / 255)) << lRow << " " << PixelText(lX, lY);
    EXPECT_TRUE(PixelIs(lX - 2, lY, background)) << lRow;
    EXPECT_TRUE(PixelIs(lX + 2, lY, background)) << lRow;
  }
  // It starts X.y / 2 above the next row's top: over the lower part of the item's own expander
  // when that is taller than half a row (it is drawn after it), the upper part left as it is.
  const float fTop = kViewY + Row() - vX.y * 0.5f;
  const cColor expander = SkinColor(eGuiSkinGfx_TreeViewCollapse);
  const float fExpanderTop = kViewY + (DefaultFontHeight() - vX.y) * 0.5f;
  if (fTop - 2 > fExpanderTop) {
    const int lAbove = static_cast<int>(std::floor(fTop)) - 2;
    const cColor under = lAbove < static_cast<int>(fExpanderTop + vX.y) ? expander : background;
    EXPECT_TRUE(PixelIs(lX, lAbove, under)) << PixelText(lX, lAbove);
    const cColor over(under.r * 0.6f + 0.3f * 0.4f, under.g * 0.6f + 0.3f * 0.4f, under.b * 0.6f + 0.3f * 0.4f, 1);
    const int lBelow = static_cast<int>(std::floor(fTop)) + 1;
    if (lBelow < static_cast<int>(fExpanderTop + vX.y)) {
      EXPECT_TRUE(Near(Pixel(lX, lBelow), over, 3.0f / 255)) << PixelText(lX, lBelow);
    }
  }
  // F = (3 - 0 - 0.5) (H + 2) + X.y / 2 from L.y - (F - (H + 2) / 2): it ends at 3.5 rows.
  const float fEnd = kViewY + 3.5f * Row();
  const int lScanFrom = static_cast<int>(kViewY + 3 * Row()) + 1;
  const std::pair<int, int> run = [&] {
    int lLast = -1;
    for (int y = lScanFrom; y < static_cast<int>(kViewY + kViewH); ++y) {
      if (!PixelIs(lX, y, background)) lLast = y;
    }
    return std::make_pair(lScanFrom, lLast + 1);
  }();
  EXPECT_NEAR(run.second, fEnd, 1.0f) << "the connector ends in the last child's row";
  // Folded, the item draws no connector at all.
  pTop->SetExpanded(false);
  Shot();
  EXPECT_TRUE(PixelIs(lX, static_cast<int>(kViewY + 2 * Row()) + 1, background));
}

// The selected item's text is drawn in the highlight colour on its bar, the others' in the
// default font's colour on the background. A glyph pixel is the text colour T over the ground B
// at some coverage a, c = B + a (T - B): the most covered pixel's blue-to-green ratio of (c - B)
// tells the two colours apart.
TEST_F(WidgetTreeViewRowsTest, TheSelectedItemsTextTakesTheHighlightColour) {
  cWidgetTreeItem* pTop = mpView->AddItem(u"Mmmm");
  cWidgetTreeItem* pChild = pTop->AddChild(u"Mmmm");
  pTop->SetExpanded(true);
  mpView->SelectItem(pChild);
  Shot();
  const cVector3f vHighlight = mpSkin->GetAttribute(eGuiSkinAttribute_DefaultFontHighlightColor);
  const cColor highlight(vHighlight.x, vHighlight.y, vHighlight.z, 1);
  const cColor normal = mpSkin->GetFont(eGuiSkinFont_Default)->mColor;
  const cColor bar = SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack);
  const cColor background = SkinColor(eGuiSkinGfx_ListBoxBackground);
  auto InkRatio = [&](int alRow, int alLevel, const cColor& aGround) {
    const int lX0 = static_cast<int>(kViewX + 5 + 10.0f * static_cast<float>(alLevel) + Expander().x + 22);
    const int lY0 = static_cast<int>(kViewY + Row() * static_cast<float>(alRow));
    float fBest = 0, fRatio = -100;
    for (int y = lY0; y < lY0 + static_cast<int>(DefaultFontHeight()); ++y)
      for (int x = lX0; x < lX0 + static_cast<int>(TextWidth(u"Mmmm")); ++x) {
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
  ASSERT_GT(std::fabs(Ratio(highlight, bar) - Ratio(normal, bar)), 0.3f);
  ASSERT_GT(std::fabs(Ratio(highlight, background) - Ratio(normal, background)), 0.3f);
  EXPECT_NEAR(InkRatio(1, 1, bar), Ratio(highlight, bar), 0.1f);
  EXPECT_NEAR(InkRatio(0, 0, background), Ratio(normal, background), 0.1f);
}

// The slider stands in the view's right strip as wide as the skin's list-box slider, the view's
// height, and steps one row a button and the visible rows less one a bar click; a double click
// on that strip folds nothing, on the text it does.
TEST_F(WidgetTreeViewRowsTest, TheSliderFillsTheRightStripAndADoubleClickThereFoldsNothing) {
  const float fSliderW = mpSkin->GetAttribute(eGuiSkinAttribute_ListBoxSliderWidth).x;
  ASSERT_GT(fSliderW, 4);
  cWidgetSlider* pSlider = mpView->GetSlider();
  EXPECT_FLOAT_EQ(pSlider->GetSize().x, fSliderW);
  EXPECT_FLOAT_EQ(pSlider->GetSize().y, kViewH);
  EXPECT_FLOAT_EQ(pSlider->GetLocalPosition().x, kViewW - fSliderW);
  EXPECT_FLOAT_EQ(pSlider->GetLocalPosition().y, 0);
  EXPECT_FLOAT_EQ(pSlider->GetLocalPosition().z, 0.2f);
  const int lVisible = VisibleRows();
  EXPECT_EQ(pSlider->GetBarValueSize(), 1) << "nothing to scroll";
  EXPECT_EQ(pSlider->GetButtonValueAdd(), 1);
  EXPECT_EQ(pSlider->GetBarClickValueAdd(), lVisible - 1);
  cWidgetTreeItem* pTop = mpView->AddItem(u"Top");
  for (int i = 0; i < lVisible + 3; ++i) pTop->AddChild(u"Child");
  pTop->SetExpanded(true);
  Shot();
  // The layout sets the bar value size before the maximum, and the slider holds a bar value
  // size to its maximum + 1 at that moment: from maximum 0 it is 1, on the next layout
  // min(visible rows, 3 + 1).
  EXPECT_EQ(pSlider->GetMaxValue(), lVisible + 4 - lVisible - 1);
  EXPECT_EQ(pSlider->GetBarValueSize(), 1);
  mpView->UpdateLayout();
  EXPECT_EQ(pSlider->GetBarValueSize(), std::min(lVisible, 4));
  // Resized, the slider follows the new right edge and height.
  mpView->SetSize(cVector2f(kViewW - 40, kViewH - 20));
  EXPECT_FLOAT_EQ(pSlider->GetSize().x, fSliderW);
  EXPECT_FLOAT_EQ(pSlider->GetSize().y, kViewH - 20);
  EXPECT_FLOAT_EQ(pSlider->GetLocalPosition().x, kViewW - 40 - fSliderW);
  mpView->SetSize(cVector2f(kViewW, kViewH));

  // Twice on the text: selected with a click count of 2.
  ClickAt(TextAt(0, 0));
  ClickAt(TextAt(0, 0));
  ASSERT_EQ(mpView->GetClickCount(), 2);
  MoveTo(kViewX + kViewW - fSliderW * 0.5f, kViewY + kViewH * 0.5f);
  mpGui->ForwardMouseDoubleClick(eGuiMouseButton_Left, 0);
  EXPECT_TRUE(pTop->IsExpanded());
  EXPECT_EQ(mpView->GetClickCount(), 2);
  DoubleClick(TextAt(0, 0).x, TextAt(0, 0).y);
  EXPECT_FALSE(pTop->IsExpanded());
}

// A height is any float: the rows that fit, less the last one, are held where a row index plus
// them still is an int (1e12 or more, infinite); a height that is not a number, or negative,
// shows no row. The collapsed tree has one row, so the slider never has a range.
TEST_F(WidgetTreeViewTest, AHugeOrNaNHeightIsHeldToTheRowsATreeCanShow) {
  const float fInf = std::numeric_limits<float>::infinity();
  const struct {
    float mfHeight;
    int mlRows;
  } cases[] = {
      {1e10f, static_cast<int>(std::trunc(1e10 / RowHeight())) - 1}, {1e12f, kGuiMaxRows - 1},
      {1e30f, kGuiMaxRows - 1}, {fInf, kGuiMaxRows - 1},
      {std::numeric_limits<float>::quiet_NaN(), 0}, {-fInf, 0}, {-5, 0},
  };
  for (const auto& c : cases) {
    mpTree->SetSize(cVector2f(kTreeW, c.mfHeight));
    EXPECT_EQ(mpTree->GetVisibleRows(), c.mlRows) << c.mfHeight;
    EXPECT_EQ(mpTree->GetSlider()->GetMaxValue(), 0) << c.mfHeight;
    // Drawn at that height, a tree that shows rows reaches past the window's bottom (an infinite
    // quad is drawn by no rasteriser).
    Shot();
    if (c.mlRows > 0 && std::isfinite(c.mfHeight)) {
      EXPECT_TRUE(PixelIs(static_cast<int>(kTreeX + kTreeW / 2), kH - 10, SkinColor(eGuiSkinGfx_ListBoxBackground)))
          << c.mfHeight;
    }
  }
  // With every row shown the rows still take clicks.
  mpTree->SetSize(cVector2f(kTreeW, 1e12f));
  ClickExpander(0, 0);
  ASSERT_TRUE(mpAll->IsExpanded());
  ClickText(2, 1);
  EXPECT_EQ(mpTree->GetSelectedItem(), mpTrees);
}

// Clearing the items lays the view out at once: the slider loses its range before any drawing.
// Finding a top-level item compares the text exactly. The selection's message reaches the view's
// listeners while it is hidden or disabled too, on selecting and on clearing.
TEST_F(WidgetTreeViewRowsTest, ClearingLaysOutAtOnceAndSelectionMessagesPassAHiddenOrDisabledView) {
  for (int i = 0; i < 30; ++i) mpView->AddItem(u"Item");
  mpView->AddItem(u"Stone");
  ASSERT_GT(mpView->GetSlider()->GetMaxValue(), 0);
  EXPECT_EQ(mpView->FindItem(u"stone"), nullptr);
  EXPECT_EQ(mpView->FindItem(u"Stone "), nullptr);
  EXPECT_EQ(mpView->FindItem(u"Stone"), mpView->GetItem(30));
  mpView->ClearItems();
  EXPECT_EQ(mpView->GetItemNum(), 0);
  EXPECT_EQ(mpView->GetSlider()->GetMaxValue(), 0);
  EXPECT_EQ(mpView->GetSlider()->GetBarValueSize(), 1);

  const struct {
    const char* msWhat;
    bool mbVisible, mbEnabled;
  } kCases[] = {{"hidden", false, true}, {"disabled", true, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.msWhat);
    cWidgetTreeItem* pItem = mpView->AddItem(u"Item");
    mpView->SetVisible(c.mbVisible);
    mpView->SetEnabled(c.mbEnabled);
    const int lBefore = mChanges.mlCount;
    mpView->SelectItem(pItem);
    EXPECT_EQ(mChanges.mlCount - lBefore, 1);
    EXPECT_EQ(mChanges.mLastData.mpData, pItem);
    mpView->RemoveItem(pItem);
    EXPECT_EQ(mChanges.mlCount - lBefore, 2);
    EXPECT_EQ(mChanges.mLastData.mpData, nullptr);
    mpView->SetVisible(true);
    mpView->SetEnabled(true);
  }
}

// The expander's rectangle, edges included, at the row's pen plus the expander offset (0, (H -
// E.y) / 2) in the expand image's active size: a click on its edges folds or unfolds, one past
// them selects, one left of the pen does nothing. Each case from a collapsed, unselected item.
TEST_F(WidgetTreeViewRowsTest, TheExpandersEdgesToggleAndJustPastThemTheItemIsSelected) {
  cWidgetTreeItem* pTop = mpView->AddItem(u"Top");
  pTop->AddChild(u"Child");
  const cVector2f vE = Expander();
  const float fTop = (DefaultFontHeight() - vE.y) * 0.5f;
  // Whole numbers, so that a window pixel lands on each edge.
  ASSERT_EQ(vE.x, std::floor(vE.x));
  ASSERT_EQ(fTop + vE.y, std::floor(fTop + vE.y));
  // The expander's lower edge must lie in row 0 ((local y - 2) / (H + 2) rounded toward zero).
  ASSERT_LT(fTop + vE.y + 1, Row() + 2);
  enum eWhat { kToggles, kSelects, kNothing };
  const struct {
    const char* msWhat;
    float mfX, mfY;  // from the row's pen at the view's top-left + 5
    eWhat mWhat;
  } kCases[] = {
      {"left edge", 0, fTop + vE.y * 0.5f, kToggles},
      {"right edge", vE.x, fTop + vE.y * 0.5f, kToggles},
      {"past the right edge", vE.x + 1, fTop + vE.y * 0.5f, kSelects},
      {"lower edge", vE.x * 0.5f, fTop + vE.y, kToggles},
      {"past the lower edge", vE.x * 0.5f, fTop + vE.y + 1, kSelects},
      {"left of the pen", -1, fTop + vE.y * 0.5f, kNothing},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.msWhat);
    pTop->SetExpanded(false);
    mpView->SelectItem(nullptr);
    const int lBefore = mChanges.mlCount;
    Shot();
    Click(kViewX + 5 + c.mfX, kViewY + c.mfY);
    EXPECT_EQ(pTop->IsExpanded(), c.mWhat == kToggles);
    EXPECT_EQ(mpView->GetSelectedItem(), c.mWhat == kSelects ? pTop : nullptr);
    EXPECT_EQ(mChanges.mlCount - lBefore, c.mWhat == kSelects ? 1 : 0);
  }
}

// The rows are drawn inside a clip of the view's width less the slider's: the selection bar,
// the view's width long from the text offset - 3, stops there and shows nothing right of the
// view's frame.
TEST_F(WidgetTreeViewRowsTest, RowsAreClippedLeftOfTheSliderStrip) {
  mpView->AddItem(u"Top");
  mpView->SelectItem(mpView->AddItem(u"Selected"));
  Shot();
  const float fSliderW = mpSkin->GetAttribute(eGuiSkinAttribute_ListBoxSliderWidth).x;
  const cColor bar = SkinColor(eGuiSkinGfx_TextBoxSelectedTextBack);
  const int lY = static_cast<int>(kViewY + Row() + 1);
  const int lBarX = static_cast<int>(kViewX + 5 + Expander().x + 22 - 3);
  ASSERT_LT(lBarX + kViewW, kW - 10) << "the unclipped bar would reach past the view";
  EXPECT_TRUE(PixelIs(lBarX + 1, lY, bar));
  EXPECT_TRUE(PixelIs(static_cast<int>(kViewX + kViewW - fSliderW) - 2, lY, bar));
  const cVector2f vRD = ActiveSize(eGuiSkinGfx_FrameCornerRD);
  for (int x = static_cast<int>(kViewX + kViewW - fSliderW); x < lBarX + kViewW; ++x)
    EXPECT_FALSE(PixelIs(x, lY, bar)) << x;
  EXPECT_TRUE(PixelIs(static_cast<int>(kViewX + kViewW + vRD.x) + 2, lY, cColor(0, 0, 0, 1)));
}

// An item's vertical connector is drawn only while its last child's row is shown: scrolled until
// that row is the first shown, the connector's lower end stands in the top half of the view's
// first row; one row further it is gone, though the line would still reach into the view.
TEST_F(WidgetTreeViewRowsTest, TheVerticalConnectorGoesOnceItsLastChildScrollsAway) {
  cWidgetTreeItem* pTop = mpView->AddItem(u"Top");
  for (int i = 0; i < 3; ++i) pTop->AddChild(u"Child");
  pTop->SetExpanded(true);
  for (int i = 0; i < 10; ++i) mpView->AddItem(u"More");
  Shot();
  ASSERT_GE(mpView->GetSlider()->GetMaxValue(), 4);
  const cVector2f vX = ActiveSize(eGuiSkinGfx_TreeViewCollapse);
  const cColor background = SkinColor(eGuiSkinGfx_ListBoxBackground);
  const cColor line(background.r * 0.6f + 0.3f * 0.4f, background.g * 0.6f + 0.3f * 0.4f,
                    background.b * 0.6f + 0.3f * 0.4f, 1);
  const int lX = static_cast<int>(std::floor(kViewX + 5 + vX.x * 0.5f));
  // The pen of the last child (row 3) is the view's top when row 3 is the first shown: the
  // connector ends half a row below it; the child's horizontal connector lies at its expander's
  // middle height, (H - X.y) / 2 + X.y / 2, below the point read.
  const int lY = static_cast<int>(kViewY) + 1;
  ASSERT_LT(lY + 1, kViewY + (DefaultFontHeight() - vX.y) * 0.5f + vX.y * 0.5f);
  mpView->GetSlider()->SetValue(3);
  ASSERT_EQ(mpView->GetFirstVisibleRow(), 3);
  Shot();
  EXPECT_TRUE(Near(Pixel(lX, lY), line, 3.0f / 255)) << PixelText(lX, lY);
  EXPECT_TRUE(PixelIs(lX, static_cast<int>(kViewY + Row() * 0.5f) + 2, background));
  mpView->GetSlider()->SetValue(4);
  ASSERT_EQ(mpView->GetFirstVisibleRow(), 4);
  Shot();
  EXPECT_TRUE(PixelIs(lX, lY, background)) << PixelText(lX, lY);
}

// A double click folds the selected item only once two clicks were counted on it: a double
// click on another item's expander (two toggles) leaves the item selected by one click as it
// was. A new item starts selectable, unselected, folded, without icon or user data; a child
// added to an open item is laid out on the next frame without a further call.
TEST_F(WidgetTreeViewRowsTest, ADoubleClickOnAnExpanderLeavesTheItemSelectedByOneClick) {
  cWidgetTreeItem* pTop = mpView->AddItem(u"Top");
  pTop->AddChild(u"A");
  cWidgetTreeItem* pOther = mpView->AddItem(u"Other");
  pOther->AddChild(u"x");
  EXPECT_TRUE(pOther->IsSelectable());
  EXPECT_FALSE(pOther->IsSelected());
  EXPECT_FALSE(pOther->IsExpanded());
  EXPECT_EQ(pOther->GetIcon(), nullptr);
  EXPECT_EQ(pOther->GetUserData(), nullptr);
  EXPECT_EQ(pOther->GetUserValue(), 0);
  EXPECT_EQ(pOther->GetIndex(), 1);
  Shot();
  ClickAt(TextAt(1, 0));
  ASSERT_EQ(mpView->GetSelectedItem(), pOther);
  ASSERT_EQ(mpView->GetClickCount(), 1);
  DoubleClick(ExpanderAt(0, 0).x, ExpanderAt(0, 0).y);
  EXPECT_FALSE(pTop->IsExpanded()) << "opened and closed by the two clicks";
  EXPECT_FALSE(pOther->IsExpanded());
  EXPECT_EQ(mpView->GetSelectedItem(), pOther);
  EXPECT_EQ(mpView->GetClickCount(), 1);
  EXPECT_EQ(mChanges.mlCount, 1);

  // Open, then as many children as rows show: the top item, A, them and Other make
  // visible rows + 3 rows, so the slider reaches 2.
  ClickAt(ExpanderAt(0, 0));
  ASSERT_TRUE(pTop->IsExpanded());
  Shot();
  ASSERT_EQ(mpView->GetSlider()->GetMaxValue(), 0);
  const int lVisible = VisibleRows();
  for (int i = 0; i < lVisible; ++i) pTop->AddChild(u"More");
  Shot();
  EXPECT_EQ(mpView->GetSlider()->GetMaxValue(), lVisible + 3 - lVisible - 1);
  EXPECT_EQ(mpView->GetItemAtRow(lVisible + 2), pOther);
}

}  // namespace
}  // namespace vyke
