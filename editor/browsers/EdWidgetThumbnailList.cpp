/*
 * Shows the same items in two views, a scrolling frame of picture cells and a list box, with one
 * of them visible at a time. A cell starts with the shared default picture; drawing it hands the
 * item to the creator's queue, and each update of the frame lets the creator build one queued
 * item. Clicks in either view go through SelectThumbnail, which keeps both in step and notifies
 * listeners by a message on the frame. Cells, list rows and the queue all hold plain pointers to
 * the items, so Clear must empty the queue before it deletes them.
 */
#include "editor/browsers/EdWidgetThumbnailList.h"

#include <algorithm>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetItem.h"
#include "engine/gui/WidgetListBox.h"

namespace vyke {

namespace {
// The captions' colour. Light, not black: the list's and the selected cell's backgrounds tint the
// skin's dark frame background (by 0.3 and 0.9), so both show as dark greys on screen, and black
// text would hardly stand out on either.
const cColor kCaption(0.92f, 0.92f, 0.92f, 1);
}  // namespace

// ---- cEdWidgetThumbnailItem ----

cEdWidgetThumbnailItem::cEdWidgetThumbnailItem(cEdWidgetThumbnailList* apList, const tWString& asName)
    : mpList(apList), msName(asName) {}

// The data is stored on the picture widget, so without that widget it is dropped and GetUserData
// returns null.
void cEdWidgetThumbnailItem::SetUserData(void* apData) {
  if (mpImage) mpImage->mpUserData = apData;
}

void* cEdWidgetThumbnailItem::GetUserData() const { return mpImage ? mpImage->mpUserData : nullptr; }

void cEdWidgetThumbnailItem::SetImage(cGuiGfxElement* apGfx) {
  if (mpImage) mpImage->SetImage(apGfx);
}

cGuiGfxElement* cEdWidgetThumbnailItem::GetImage() const { return mpImage ? mpImage->GetImage() : nullptr; }

void cEdWidgetThumbnailItem::SetToolTipText(const tWString& asText) {
  if (mpImage == nullptr) return;
  mpImage->SetToolTip(asText);
  // An empty text switches the tooltip off.
  mpImage->SetToolTipEnabled(!asText.empty());
}

// ---- iEdWidgetThumbnailCreator ----

void iEdWidgetThumbnailCreator::Enqueue(cEdWidgetThumbnailItem* apItem) {
  if (apItem == nullptr) return;
  // Removing first avoids duplicates and moves a repeated item to the back: with A, B, C waiting,
  // queueing A again gives B, C, A.
  mlstPending.remove(apItem);
  mlstPending.push_back(apItem);
  // The loading picture also stops CellDrawQueueCallback from queueing the item at every draw,
  // since that looks for the default picture.
  apItem->SetImage(apItem->GetList()->GetLoadingGfx());
}

void iEdWidgetThumbnailCreator::Step() {
  // One item is built per call, which spreads a long queue over many updates.
  if (mlstPending.empty()) return;
  cEdWidgetThumbnailItem* pItem = mlstPending.front();
  mlstPending.pop_front();
  if (BuildThumbnail(pItem)) {
    mlstDone.push_back(pItem);
  } else {
    pItem->SetImage(pItem->GetList()->GetFailedGfx());
  }
  // The batch ends when the queue runs dry, and needs at least one success. If two of three items
  // fail, OnBatchDone still runs once; if all three fail, it does not run.
  if (mlstPending.empty() && !mlstDone.empty()) {
    OnBatchDone();
    mlstDone.clear();
  }
}

void iEdWidgetThumbnailCreator::Flush() {
  // Waiting items are dropped unbuilt, but those already built still get their OnBatchDone.
  mlstPending.clear();
  if (mlstDone.empty()) return;
  OnBatchDone();
  mlstDone.clear();
}

// ---- cEdWidgetThumbnailList ----

cEdWidgetThumbnailList::cEdWidgetThumbnailList(cGuiSet* apSet, const cVector3f& avPos, const cVector2f& avSize,
                                               iWidget* apParent, const cVector2f& avThumbnailSize,
                                               const cVector2f& avSpacing, iEdWidgetThumbnailCreator* apCreator)
    : mpSet(apSet), mvThumbnailSize(avThumbnailSize), mvSpacing(avSpacing), mpCreator(apCreator) {
  // The list box and the frame share position and size, as SetViewMode swaps one for the other.
  mpListBox = mpSet->CreateWidgetListBox(avPos, avSize, apParent);
  mpFrame = mpSet->CreateWidgetFrame(avPos, avSize, true, apParent, false, true);
  mpFrame->SetDrawBackground(true);
  mpFrame->SetBackGroundColor(cColor(0.3f, 0.3f, 0.3f, 1));
  mpFrame->SetBackgroundZ(0.1f);

  cGui* pGui = mpSet->GetGui();
  // These three pictures are shared by all cells and belong to the list, which destroys them in
  // its destructor.
  mpDefaultGfx = pGui->CreateGfxFilledRect(cColor(0.7f, 0.7f, 0.7f, 1), eGuiMaterial_Diffuse);
  mpLoadingGfx = pGui->CreateGfxImage("editor_hourglass.tga", eGuiMaterial_Diffuse, cColor(1, 1, 1, 1));
  mpFailedGfx = pGui->CreateGfxFilledRect(cColor(1, 0, 0, 1), eGuiMaterial_Diffuse);
  if (mpCreator == nullptr) mpCreator = std::make_unique<cEdWidgetThumbnailCreatorDefault>();

  SetViewMode(kThumbnailView);
  // The switch callback sits on both widgets, so the view can be changed back from either one.
  mpListBox->AddCallback(eGuiMessage_MouseDown, this, &cEdWidgetThumbnailList::ViewSwitchCallback);
  mpListBox->AddCallback(eGuiMessage_SelectionChange, this, &cEdWidgetThumbnailList::ListSelectionCallback);
  mpFrame->AddCallback(eGuiMessage_MouseDown, this, &cEdWidgetThumbnailList::ViewSwitchCallback);
  mpFrame->AddCallback(eGuiMessage_OnUpdate, this, &cEdWidgetThumbnailList::FrameUpdateCallback);
}

cEdWidgetThumbnailList::~cEdWidgetThumbnailList() {
  // Clear comes first because it needs the creator for its flush, and because the cells must go
  // before the shared pictures they may show.
  Clear();
  cGui* pGui = mpSet->GetGui();
  for (cGuiGfxElement* pGfx : {mpDefaultGfx, mpLoadingGfx, mpFailedGfx}) {
    if (pGfx) pGui->DestroyGfx(pGfx);
  }
  mpCreator->Flush();
  mpCreator.reset();
  // Their callbacks lead back to this list: they go with it, unless the set is going anyway.
  if (!mpSet->IsDestroyingAll()) {
    if (mpSet->IsValidWidget(mpFrame)) mpSet->DestroyWidget(mpFrame, true);
    if (mpSet->IsValidWidget(mpListBox)) mpSet->DestroyWidget(mpListBox, true);
  }
}

// The returned item must not be used after Clear.
cEdWidgetThumbnailItem* cEdWidgetThumbnailList::AddThumbnail(const tWString& asName) {
  auto* pItem = new cEdWidgetThumbnailItem(this, asName);
  const cVector2f vCell = mvThumbnailSize + mvSpacing;
  cWidgetFrame* pCell = mpSet->CreateWidgetFrame(cVector3f(0, 0, 0.1f), vCell, false, mpFrame, false, false);
  pCell->SetDrawBackground(false);
  pCell->SetBackgroundZ(0.05f);
  pCell->SetBackGroundColor(cColor(0.9f, 0.9f, 0.9f, 1));
  pCell->mpUserData = pItem;
  pCell->AddCallback(eGuiMessage_OnDraw, this, &cEdWidgetThumbnailList::CellDrawNameCallback);
  pItem->mpFrame = pCell;

  // Half the horizontal spacing serves as both left and top margin: a spacing of 20 puts the
  // picture at (10, 10).
  const float s = mvSpacing.x * 0.5f;
  pItem->mpImage = mpSet->CreateWidgetImage("", cVector3f(s, s, 0.5f), mvThumbnailSize, eGuiMaterial_Alpha, false,
                                            pCell);
  pItem->mpImage->SetImage(mpDefaultGfx);
  // The mouse handlers are on the cell, so the picture covering it takes no callbacks of its own.
  pItem->mpImage->SetCallbacksDisabled(true);

  pCell->AddCallback(eGuiMessage_MouseDown, this, &cEdWidgetThumbnailList::CellMouseDownCallback);
  pCell->AddCallback(eGuiMessage_MouseDoubleClick, this, &cEdWidgetThumbnailList::CellDoubleClickCallback);
  pCell->AddCallback(eGuiMessage_OnDraw, this, &cEdWidgetThumbnailList::CellDrawQueueCallback);

  // After the last cell, in the list box's order, wrapping at the frame's width.
  cVector3f vPos(0, 0, 1);
  // Read before the new row is added; afterwards the last row would be this item itself.
  const int lLast = mpListBox->GetItemNum() - 1;
  cWidgetItem* pLastItem = lLast >= 0 ? mpListBox->GetItem(lLast) : nullptr;
  if (pLastItem && pLastItem->GetUserData()) {
    const cVector3f& vLast = static_cast<cEdWidgetThumbnailItem*>(pLastItem->GetUserData())->mpFrame->GetLocalPosition();
    vPos = cVector3f(vLast.x + vCell.x, vLast.y, vLast.z);
    // With cells 100 wide in a frame of 350, the cell after x = 200 would start at 300 and end at
    // 400, so it moves to x = 0 on the next row.
    if (mpFrame->GetSize().x < vPos.x + vCell.x) {
      vPos.x = 0;
      vPos.y += vCell.y;
    }
  }
  pCell->SetPosition(vPos);

  cWidgetItem* pListItem = mpListBox->AddItem(asName);
  // The row points to the item and the item to the row, so a selection made in one view can be
  // found in the other.
  pListItem->SetUserData(pItem);
  pItem->mpListItem = pListItem;
  mvItems.emplace_back(pItem);
  return pItem;
}

void cEdWidgetThumbnailList::SelectThumbnail(cEdWidgetThumbnailItem* apItem, bool abNotify) {
  // Reselecting the current item does nothing and sends no message. This also ends the round trip
  // when a list selection comes back here. Null clears the selection.
  if (apItem == mpSelected) return;
  if (mpSelected) mpSelected->mpFrame->SetDrawBackground(false);
  mpListBox->ClearSelection();
  mpSelected = apItem;
  if (mpSelected) {
    mpSelected->mpFrame->SetDrawBackground(true);
    if (mpSelected->mpListItem) mpListBox->SetSelectedItem(mpSelected->mpListItem->GetIndex(), false, false);
  }
  if (!abNotify) return;
  cGuiMessageData data;
  // Listeners get the selected item in mpData, or null when nothing is selected.
  data.mpData = mpSelected;
  mpFrame->ProcessMessage(eGuiMessage_ButtonPressed, data, true, true);
}

void cEdWidgetThumbnailList::SetSelectCallback(void* apObject, tGuiCallbackFunc apFunc) {
  // Listeners are attached to the frame's ButtonPressed message, so a selection made with abNotify
  // false does not reach them.
  mpFrame->AddCallback(eGuiMessage_ButtonPressed, apObject, apFunc);
}

void cEdWidgetThumbnailList::Clear() {
  // Listeners are told first, with empty data, so they can let go of the item while it still
  // exists.
  if (mpSelected) {
    mpSelected->mpFrame->SetDrawBackground(false);
    mpListBox->ClearSelection();
    mpSelected = nullptr;
    cGuiMessageData data;
    mpFrame->ProcessMessage(eGuiMessage_ButtonPressed, data, true, true);
  }
  // OnBatchDone may run here, and the queue must hold no pointers once the items are deleted
  // below.
  mpCreator->Flush();
  for (auto& pItem : mvItems) {
    // The cells are destroyed while the items still exist, as each widget pointer is read from its
    // item.
    if (mpSet->IsValidWidget(pItem->mpFrame)) mpSet->DestroyWidget(pItem->mpFrame, true);
  }
  mvItems.clear();
  mpListBox->ClearSelection();
  mpListBox->SetFirstVisibleItem(0);
  mpListBox->ClearItems();
}

void cEdWidgetThumbnailList::ScrollToTop() { mpFrame->ScrollToPosition(cVector2f(0, 0)); }

void cEdWidgetThumbnailList::SetFontSize(const cVector2f& avSize) { mpListBox->SetDefaultFontSize(avSize); }

const cVector3f& cEdWidgetThumbnailList::GetPosition() const { return mpFrame->GetLocalPosition(); }

const cVector2f& cEdWidgetThumbnailList::GetSize() const { return mpFrame->GetSize(); }

void cEdWidgetThumbnailList::SetViewMode(int alMode) {
  // The constructor and the wheel callback both come through here; asking for the current mode
  // changes nothing.
  if (alMode == mlViewMode) return;
  const bool bList = alMode == kListView;
  mpListBox->SetEnabled(bList);
  mpListBox->SetVisible(bList);
  mpFrame->SetEnabled(!bList);
  mpFrame->SetVisible(!bList);
  mlViewMode = alMode;
}

bool cEdWidgetThumbnailList::ViewSwitchCallback(void* apObject, iWidget*, const cGuiMessageData& aData) {
  auto* pList = static_cast<cEdWidgetThumbnailList*>(apObject);
  // Without Ctrl the press stays unhandled, so a plain wheel still scrolls the frame.
  if (aData.mKeyPress.mlModifier != eKeyModifier_Ctrl) return false;
  if (aData.mlVal == eGuiMouseButton_WheelDown) pList->SetViewMode(kListView);
  else if (aData.mlVal == eGuiMouseButton_WheelUp) pList->SetViewMode(kThumbnailView);
  // With Ctrl alone held, the other buttons are reported as handled too, though they do not change
  // the view.
  return true;
}

bool cEdWidgetThumbnailList::ListSelectionCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pList = static_cast<cEdWidgetThumbnailList*>(apObject);
  const int lSelected = pList->mpListBox->GetSelectedItem();
  // A negative index means no row is selected; the null passed on clears the selection in the
  // frame as well.
  cWidgetItem* pItem = lSelected >= 0 ? pList->mpListBox->GetItem(lSelected) : nullptr;
  pList->SelectThumbnail(pItem ? static_cast<cEdWidgetThumbnailItem*>(pItem->GetUserData()) : nullptr, true);
  return true;
}

bool cEdWidgetThumbnailList::FrameUpdateCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  // The creator's queue moves forward only through this callback.
  static_cast<cEdWidgetThumbnailList*>(apObject)->mpCreator->Step();
  return false;
}

bool cEdWidgetThumbnailList::CellDrawNameCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pList = static_cast<cEdWidgetThumbnailList*>(apObject);
  auto* pItem = static_cast<cEdWidgetThumbnailItem*>(apWidget->mpUserData);
  if (pItem == nullptr) return false;
  const cVector2f vCell = pList->mvThumbnailSize + pList->mvSpacing;
  // The name is centred 3 units below the picture. With 80 x 80 thumbnails and a horizontal
  // spacing of 20, it is drawn at x = 50, y = 10 + 80 + 3 = 93 within the cell.
  const cVector3f vPos = apWidget->GetGlobalPosition() +
                         cVector3f(vCell.x * 0.5f, pList->mvSpacing.x * 0.5f + pList->mvThumbnailSize.y + 3, 0.6f);
  pList->mpSet->DrawFont(pItem->msName, apWidget->GetDefaultFontType(), vPos, pList->mpListBox->GetDefaultFontSize(),
                         kCaption, eFontAlign_Center, eGuiMaterial_FontNormal);
  return false;
}

bool cEdWidgetThumbnailList::CellMouseDownCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  // Selection needs a plain left press; wheel messages and presses with a modifier are left
  // unhandled.
  if (aData.mKeyPress.mlModifier != 0 || aData.mlVal != eGuiMouseButton_Left) return false;
  auto* pList = static_cast<cEdWidgetThumbnailList*>(apObject);
  pList->SelectThumbnail(static_cast<cEdWidgetThumbnailItem*>(apWidget->mpUserData), true);
  return true;
}

bool cEdWidgetThumbnailList::CellDoubleClickCallback(void*, iWidget*, const cGuiMessageData& aData) {
  // The double click is only marked as handled for the left button; the selection is not touched.
  return (aData.mlVal & eGuiMouseButton_Left) != 0;
}

bool cEdWidgetThumbnailList::CellDrawQueueCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pList = static_cast<cEdWidgetThumbnailList*>(apObject);
  auto* pItem = static_cast<cEdWidgetThumbnailItem*>(apWidget->mpUserData);
  // Work is queued only for cells that get drawn. The default picture serves as the "not built
  // yet" mark, so an item given another picture beforehand is not queued from here.
  if (pItem && pItem->GetImage() == pList->mpDefaultGfx) pList->mpCreator->Enqueue(pItem);
  return false;
}

}  // namespace vyke
