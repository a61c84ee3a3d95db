// Items and their container: index tags, the selection hooks and out-of-range look-ups.

#include "engine/gui/WidgetItem.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

class cRecordingContainer : public iWidgetItemContainer {
 public:
  void OnItemSelected(cWidgetItem* apItem) override { mvSelected.push_back(apItem); }
  void OnItemDeselected(cWidgetItem* apItem) override { mvDeselected.push_back(apItem); }
  void UpdateItemsLayout() override {
    ++mlLayouts;
    mvCountsAtLayout.push_back(GetItemNum());
  }

  std::vector<cWidgetItem*> mvSelected;
  std::vector<int> mvCountsAtLayout;
  std::vector<cWidgetItem*> mvDeselected;
  int mlLayouts = 0;
};

TEST(WidgetItemTest, IndicesCountFromZeroAndRestartAfterClearing) {
  cRecordingContainer container;
  cWidgetItem* pFirst = container.AddItem(u"first");
  cWidgetItem* pSecond = container.AddItem(tString("second"));
  EXPECT_EQ(pFirst->GetIndex(), 0);
  EXPECT_EQ(pSecond->GetIndex(), 1);
  EXPECT_EQ(pSecond->GetText(), u"second");
  EXPECT_EQ(container.mlLayouts, 2);
  // The index is a tag: the item keeps its place.
  pFirst->SetIndex(7);
  EXPECT_EQ(container.GetItem(0), pFirst);
  // A new item's index is the count before it, whatever the tags; nothing renumbers the others.
  cWidgetItem* pThird = container.AddItem(u"third");
  EXPECT_EQ(pThird->GetIndex(), 2);
  EXPECT_EQ(pFirst->GetIndex(), 7);
  EXPECT_EQ(pSecond->GetIndex(), 1);
  EXPECT_EQ(container.GetItem(2), pThird);
  container.ClearItems();
  EXPECT_EQ(container.mlLayouts, 4);
  EXPECT_EQ(container.GetItemNum(), 0);
  EXPECT_EQ(container.AddItem()->GetIndex(), 0);
}

TEST(WidgetItemTest, SelectionHooksRunOnlyOnChanges) {
  cRecordingContainer container;
  cWidgetItem* pItem = container.AddItem(u"row");
  pItem->SetSelected(true);
  pItem->SetSelected(true);
  EXPECT_EQ(container.mvSelected.size(), 1u);
  pItem->SetSelected(false);
  pItem->SetSelected(false);
  EXPECT_EQ(container.mvDeselected.size(), 1u);
  // Selected but not selectable counts as not selected, and changing selectability calls nothing.
  pItem->SetSelected(true);
  pItem->SetSelectable(false);
  EXPECT_FALSE(pItem->IsSelected());
  EXPECT_EQ(container.mvSelected.size(), 2u);
  EXPECT_EQ(container.mvDeselected.size(), 1u);
  // Each hook is told which item changed.
  EXPECT_EQ(container.mvSelected, (std::vector<cWidgetItem*>{pItem, pItem}));
  EXPECT_EQ(container.mvDeselected, (std::vector<cWidgetItem*>{pItem}));
}

// An item that may not be selected still keeps the raw flag and tells its container; it counts as
// selected once it is made selectable again.
TEST(WidgetItemTest, AnUnselectableItemKeepsItsRawSelection) {
  cRecordingContainer container;
  container.AddItem(u"first");
  cWidgetItem* pItem = container.AddItem(u"second");
  pItem->SetSelectable(false);
  pItem->SetSelected(true);
  EXPECT_FALSE(pItem->IsSelected());
  EXPECT_EQ(container.mvSelected, (std::vector<cWidgetItem*>{pItem}));
  pItem->SetSelectable(true);
  EXPECT_TRUE(pItem->IsSelected());
  EXPECT_EQ(container.mvSelected.size(), 1u);
  // The flag is already set: selecting again tells nobody.
  pItem->SetSelected(true);
  EXPECT_EQ(container.mvSelected.size(), 1u);
  EXPECT_TRUE(container.mvDeselected.empty());
}

TEST(WidgetItemTest, OutOfRangeLookUpsGiveNullOrTheEmptyText) {
  test::cLogCapture log;
  cRecordingContainer container;
  container.AddItem(u"a");
  container.AddItem(u"b");
  EXPECT_EQ(container.GetItemText(-1), u"");
  EXPECT_EQ(container.GetItemText(2), u"");
  // Every miss answers with the one shared empty text, whatever the container.
  const cRecordingContainer other;
  EXPECT_EQ(&container.GetItemText(-1), &container.GetItemText(2));
  EXPECT_EQ(&container.GetItemText(-1), &other.GetItemText(0));
  EXPECT_EQ(container.GetItemText(1), u"b");
  EXPECT_EQ(container.GetItem(2), nullptr);
  EXPECT_EQ(container.GetItem(-1), nullptr);

  cWidgetItem* pItem = container.GetItem(0);
  pItem->AddProperty(u"text");
  pItem->AddProperty(static_cast<cGuiGfxElement*>(nullptr));
  ASSERT_EQ(pItem->GetPropertyNum(), 2);
  EXPECT_EQ(pItem->GetProperty(1)->mlKind, cWidgetItemProperty::eKind_Graphic);
  EXPECT_EQ(pItem->GetProperty(1)->mpGraphic, nullptr);
  EXPECT_EQ(pItem->GetProperty(2), nullptr);
  EXPECT_EQ(pItem->GetProperty(-1), nullptr);
  // A miss is an answer, not a fault: nothing is logged.
  EXPECT_TRUE(log.Lines().empty());
}

// A new item: selectable, not selected, no properties, user value 0 and no user data; its text
// can be replaced and a text property keeps its text.
TEST(WidgetItemTest, ANewItemsFieldsAndItsTextAndProperties) {
  cRecordingContainer container;
  cWidgetItem* pItem = container.AddItem(u"row");
  EXPECT_EQ(pItem->GetScriptableClassName(), "cWidgetItem");
  EXPECT_TRUE(pItem->IsSelectable());
  EXPECT_FALSE(pItem->IsSelected());
  EXPECT_EQ(pItem->GetPropertyNum(), 0);
  EXPECT_EQ(pItem->GetUserValue(), 0);
  EXPECT_EQ(pItem->GetUserData(), nullptr);
  int lObject = 0;
  pItem->SetUserValue(-4);
  pItem->SetUserData(&lObject);
  EXPECT_EQ(pItem->GetUserValue(), -4);
  EXPECT_EQ(pItem->GetUserData(), &lObject);
  pItem->SetText(u"renamed");
  EXPECT_EQ(container.GetItemText(0), u"renamed");
  pItem->AddProperty(u"4 KB");
  ASSERT_EQ(pItem->GetPropertyNum(), 1);
  EXPECT_EQ(pItem->GetProperty(0)->mlKind, cWidgetItemProperty::eKind_Text);
  EXPECT_EQ(pItem->GetProperty(0)->msText, u"4 KB");
  EXPECT_EQ(pItem->GetProperty(0)->mpGraphic, nullptr);
}

// The layout runs after the new item is in the list and after the list is emptied; a narrow text
// is widened byte by byte; an item registers no script members.
TEST(WidgetItemTest, TheLayoutSeesTheChangedListAndNarrowTextsAreWidened) {
  cRecordingContainer container;
  container.AddItem(u"a");
  container.AddItem(tString("caf\xe9"));
  EXPECT_EQ(container.GetItemText(1), u"caf\u00e9");
  container.ClearItems();
  EXPECT_EQ(container.mvCountsAtLayout, (std::vector<int>{1, 2, 0}));

  cWidgetItem* pFirst = container.AddItem(tString());
  EXPECT_EQ(pFirst->GetText(), u"");
  tMemberVarInfoList lstVars;
  pFirst->AddScriptableMemberVars(lstVars, 0);
  EXPECT_TRUE(lstVars.empty());
}

// Clearing deletes the items and their property records but neither the graphics the graphic
// properties point to (the GUI module's) nor the user data: both here live outside the heap, so
// freeing either would fault.
TEST(WidgetItemTest, ClearingLeavesTheGraphicsAndTheUserDataAlone) {
  alignas(16) static char vGfx[64] = {};
  static int lUserObject = 42;
  auto* pGfx = reinterpret_cast<cGuiGfxElement*>(vGfx);
  {
    cRecordingContainer container;
    for (int i = 0; i < 2; ++i) {
      cWidgetItem* pItem = container.AddItem(u"row");
      pItem->AddProperty(pGfx);
      pItem->AddProperty(u"text");
      pItem->SetUserData(&lUserObject);
    }
    container.ClearItems();
    EXPECT_EQ(container.GetItemNum(), 0);
    // The container's end frees the next items the same way.
    cWidgetItem* pItem = container.AddItem(u"again");
    pItem->AddProperty(pGfx);
    pItem->SetUserData(&lUserObject);
  }
  EXPECT_EQ(lUserObject, 42);
}

TEST(WidgetItemTest, DestroyingTheContainerRunsNoLayout) {
  auto* pContainer = new cRecordingContainer();
  pContainer->AddItem(u"a");
  EXPECT_EQ(pContainer->mlLayouts, 1);
  // The base destructor deletes the items; a layout call from it would be a pure virtual call.
  delete pContainer;
}

}  // namespace
}  // namespace vyke
