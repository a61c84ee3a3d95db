// The thumbnail list on the real window, its input through the editor's input handler: cells laid
// out by the picture size and spacing, pictures queued as they are drawn and built one per GUI
// update, the selection by clicks in either view, Ctrl + wheel swapping the views, and clearing.

#include "editor/browsers/EdWidgetThumbnailList.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetItem.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetSlider.h"
#include "engine/system/String.h"
#include "tests/editor/editmodes/ViewportFixture.h"

namespace vyke::test {
namespace {

const cVector2f kPicture(64, 64);
const cVector2f kSpacing(10, 40);
// A cell is the picture and the spacing: 74 x 104.
const cVector2f kCell = kPicture + kSpacing;
const cColor kBuilt(0, 0, 1, 1);
const cColor kRed(1, 0, 0, 1);
// The hourglass image's sand, at its centre.
const cColor kSand(0.9f, 0.75f, 0.35f, 1);

// Records what it builds, gives a built cell a plain blue picture and fails the names it is told.
class cRecordingCreator : public iEdWidgetThumbnailCreator {
 public:
  explicit cRecordingCreator(cGui* apGui) : mpGui(apGui) {
    mpBuilt = apGui->CreateGfxFilledRect(kBuilt, eGuiMaterial_Diffuse);
  }
  bool BuildThumbnail(cEdWidgetThumbnailItem* apItem) override {
    mvBuilt.push_back(apItem->GetName());
    if (msetFail.count(apItem->GetName())) return false;
    apItem->SetImage(mpBuilt);
    return true;
  }
  void OnBatchDone() override { ++mlBatches; }
  cGui* mpGui;
  cGuiGfxElement* mpBuilt = nullptr;
  std::vector<tWString> mvBuilt;
  std::set<tWString> msetFail;
  int mlBatches = 0;
};

class EdWidgetThumbnailListTest : public cViewportFixture {
 protected:
  void SetUp() override {
    cViewportFixture::SetUp();
    mpCreator = new cRecordingCreator(mpEngine->GetGui());
    mpList = std::make_unique<cEdWidgetThumbnailList>(mpSet, kListPos, cVector2f(200, 400), nullptr, kPicture,
                                                       kSpacing, mpCreator);
    mpList->SetSelectCallback(this, &EdWidgetThumbnailListTest::OnSelect);
  }
  void TearDown() override {
    mpList.reset();
    cViewportFixture::TearDown();
  }
  static bool OnSelect(void* apObject, iWidget*, const cGuiMessageData& aData) {
    auto* pTest = static_cast<EdWidgetThumbnailListTest*>(apObject);
    auto* pItem = static_cast<cEdWidgetThumbnailItem*>(aData.mpData);
    if (pTest->mpList == nullptr) return true;
    pTest->mvSelected.push_back(pItem);
    // Every cell must still be there when the owner hears of the change.
    bool bAllCells = true;
    for (const auto& p : pTest->mpList->GetItems()) bAllCells &= pTest->mpSet->IsValidWidget(p->GetFrame());
    pTest->mvCellsThere.push_back(bAllCells);
    return true;
  }
  void AddItems(int alNum) {
    for (int i = 0; i < alNum; ++i) mpList->AddThumbnail(u"Item" + cString::ToStringW(i, 0));
  }
  // The window pixel at the centre of a cell's picture, from the layout: the list's place, the
  // cell's column and row, and half the horizontal spacing around the picture.
  cVector2l PictureCentre(int alCol, int alRow) const {
    return cVector2l(static_cast<int>(kListPos.x + kCell.x * static_cast<float>(alCol) + kSpacing.x * 0.5f + kPicture.x / 2),
                     static_cast<int>(kListPos.y + kCell.y * static_cast<float>(alRow) + kSpacing.x * 0.5f + kPicture.y / 2));
  }
  void Click(const cVector2l& avAt) {
    MoveTo(avAt.x, avAt.y);
    Frame({MouseButton(true, SDL_BUTTON_LEFT)});
    Frame({MouseButton(false, SDL_BUTTON_LEFT)});
  }
  void CtrlWheel(int alY, bool abCtrl = true) {
    if (abCtrl) Frame({Key(true, SDLK_LCTRL)});
    Frame({MouseWheelEvent(alY)});
    Frame({});
    if (abCtrl) Frame({Key(false, SDLK_LCTRL)});
    Frame({});
  }

  static inline const cVector3f kListPos = cVector3f(810, 10, 5);
  cRecordingCreator* mpCreator = nullptr;
  std::unique_ptr<cEdWidgetThumbnailList> mpList;
  std::vector<cEdWidgetThumbnailItem*> mvSelected;
  std::vector<bool> mvCellsThere;
};

TEST_F(EdWidgetThumbnailListTest, CellsFillRowsLeftToRightAndWrapAtTheFrameWidth) {
  struct Case {
    float mfWidth;
    int mlPerRow;
  };
  // 200 takes two cells of 74; 147 is one unit short of two, so every cell gets its own row.
  for (const Case& c : {Case{200, 2}, Case{148, 2}, Case{147, 1}, Case{300, 4}}) {
    SCOPED_TRACE(c.mfWidth);
    cEdWidgetThumbnailList list(mpSet, kListPos, cVector2f(c.mfWidth, 400), nullptr, kPicture, kSpacing, nullptr);
    for (int i = 0; i < 5; ++i) list.AddThumbnail(u"Cell");
    for (int i = 0; i < 5; ++i) {
      const cVector3f vPos = list.GetItems()[static_cast<size_t>(i)]->GetFrame()->GetLocalPosition();
      EXPECT_FLOAT_EQ(vPos.x, kCell.x * static_cast<float>(i % c.mlPerRow)) << i;
      EXPECT_FLOAT_EQ(vPos.y, kCell.y * static_cast<float>(i / c.mlPerRow)) << i;
      EXPECT_EQ(list.GetItems()[static_cast<size_t>(i)]->GetFrame()->GetSize(), kCell);
    }
    EXPECT_EQ(list.GetListBox()->GetItemNum(), 5);
  }
}

TEST_F(EdWidgetThumbnailListTest, DrawnCellsAreQueuedOnceAndBuiltOnePerUpdateFailedOnesRed) {
  AddItems(5);
  mpCreator->msetFail.insert(u"Item2");
  for (const auto& p : mpList->GetItems()) EXPECT_EQ(p->GetImage(), mpList->GetDefaultGfx());
  // Drawing queues every visible cell, each showing the hourglass.
  Shot();
  Shot();
  ASSERT_EQ(mpCreator->GetPending().size(), 5u);
  for (const auto& p : mpList->GetItems()) EXPECT_EQ(p->GetImage(), mpList->GetLoadingGfx());
  Shot();
  EXPECT_TRUE(Near(Pixel(PictureCentre(0, 0).x, PictureCentre(0, 0).y), kSand));
  // One build per GUI update, oldest first; the batch ends once, when the queue ran empty.
  for (size_t i = 1; i <= 5; ++i) {
    Frame({});
    EXPECT_EQ(mpCreator->mvBuilt.size(), i);
    EXPECT_EQ(mpCreator->mlBatches, i == 5 ? 1 : 0);
  }
  EXPECT_EQ(mpCreator->mvBuilt, (std::vector<tWString>{u"Item0", u"Item1", u"Item2", u"Item3", u"Item4"}));
  Shot();
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const cVector2l v = PictureCentre(i % 2, i / 2);
    EXPECT_TRUE(Near(Pixel(v.x, v.y), i == 2 ? kRed : kBuilt));
  }
  // A failed cell is not queued again by being drawn.
  Shot();
  Frame({});
  EXPECT_TRUE(mpCreator->GetPending().empty());
  EXPECT_EQ(mpCreator->mvBuilt.size(), 5u);
}

TEST_F(EdWidgetThumbnailListTest, CellsBelowTheFrameAreQueuedWhenScrolledIntoView) {
  AddItems(12);
  Shot();
  // 400 units show the rows at 0, 104, 208 and 312: eight cells.
  EXPECT_EQ(mpCreator->GetPending().size(), 8u);
  EXPECT_EQ(mpList->GetItems()[10]->GetImage(), mpList->GetDefaultGfx());
  // The wheel over the thumbnails scrolls them; the updates build the oldest queued cells, and
  // drawing the scrolled frame queues the last row behind them.
  MoveTo(PictureCentre(0, 1).x, PictureCentre(0, 1).y);
  for (int i = 0; i < 3; ++i) CtrlWheel(-1, false);
  EXPECT_EQ(mpList->GetViewMode(), cEdWidgetThumbnailList::kThumbnailView);
  EXPECT_GT(mpList->GetFrame()->GetVScrollBar()->GetValue(), 0);
  const size_t lBuilt = mpCreator->mvBuilt.size();
  Shot();
  EXPECT_EQ(mpCreator->GetPending().size(), 12u - lBuilt);
  for (size_t i = 8; i < 12; ++i) EXPECT_EQ(mpList->GetItems()[i]->GetImage(), mpList->GetLoadingGfx()) << i;
  EXPECT_EQ(mpCreator->GetPending().back(), mpList->GetItems()[11].get());
}

TEST_F(EdWidgetThumbnailListTest, ClicksSelectInEitherViewAndCtrlWheelSwapsTheViews) {
  AddItems(3);
  Click(PictureCentre(1, 0));
  cEdWidgetThumbnailItem* pSecond = mpList->GetItems()[1].get();
  ASSERT_EQ(mpList->GetSelected(), pSecond);
  ASSERT_EQ(mvSelected.size(), 1u);
  EXPECT_EQ(mvSelected.back(), pSecond);
  EXPECT_TRUE(pSecond->GetFrame()->GetDrawBackground());
  EXPECT_EQ(mpList->GetListBox()->GetSelectedItem(), 1);
  // The same cell again changes nothing.
  Click(PictureCentre(1, 0));
  EXPECT_EQ(mvSelected.size(), 1u);

  // The wheel without Ctrl keeps the thumbnails.
  MoveTo(PictureCentre(0, 0).x, PictureCentre(0, 0).y);
  CtrlWheel(-1, false);
  EXPECT_EQ(mpList->GetViewMode(), cEdWidgetThumbnailList::kThumbnailView);
  CtrlWheel(-1);
  ASSERT_EQ(mpList->GetViewMode(), cEdWidgetThumbnailList::kListView);
  EXPECT_TRUE(mpList->GetListBox()->IsVisible());
  EXPECT_FALSE(mpList->GetFrame()->IsVisible());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(mpList->GetListBox()->GetItemText(i), mpList->GetItems()[static_cast<size_t>(i)]->GetName());

  // A row of the list view selects and highlights its cell and tells the owner.
  cWidgetListBox* pBox = mpList->GetListBox();
  const cVector3f vRow = pBox->GetGlobalPosition() + pBox->GetItemLocalPosition(pBox->GetItem(2));
  Click(cVector2l(static_cast<int>(vRow.x + 20), static_cast<int>(vRow.y + pBox->RowHeight() / 2 + 2)));
  cEdWidgetThumbnailItem* pThird = mpList->GetItems()[2].get();
  EXPECT_EQ(mpList->GetSelected(), pThird);
  EXPECT_EQ(mvSelected.back(), pThird);
  EXPECT_TRUE(pThird->GetFrame()->GetDrawBackground());
  EXPECT_FALSE(pSecond->GetFrame()->GetDrawBackground());

  CtrlWheel(1);
  EXPECT_EQ(mpList->GetViewMode(), cEdWidgetThumbnailList::kThumbnailView);
  EXPECT_TRUE(mpList->GetFrame()->IsVisible());
  EXPECT_FALSE(pBox->IsVisible());
}

TEST_F(EdWidgetThumbnailListTest, ClearingTellsTheOwnerOfTheLostSelectionBeforeCellsGo) {
  AddItems(4);
  Shot();
  Frame({});
  ASSERT_EQ(mpCreator->mvBuilt.size(), 1u);
  mpList->SelectThumbnail(mpList->GetItems()[3].get(), false);
  EXPECT_TRUE(mvSelected.empty());
  mpList->Clear();
  ASSERT_EQ(mvSelected.size(), 1u);
  EXPECT_EQ(mvSelected[0], nullptr);
  EXPECT_TRUE(mvCellsThere[0]);
  // The batch in progress ended, and nothing is left queued.
  EXPECT_EQ(mpCreator->mlBatches, 1);
  EXPECT_TRUE(mpCreator->GetPending().empty());
  EXPECT_TRUE(mpList->GetItems().empty());
  EXPECT_EQ(mpList->GetListBox()->GetItemNum(), 0);
  EXPECT_EQ(mpList->GetSelected(), nullptr);
  // New cells start at the top left again.
  cEdWidgetThumbnailItem* pNew = mpList->AddThumbnail(u"Again");
  EXPECT_EQ(pNew->GetFrame()->GetLocalPosition(), cVector3f(0, 0, 1));
}

}  // namespace
}  // namespace vyke::test
