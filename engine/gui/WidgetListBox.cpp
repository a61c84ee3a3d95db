/*
 * Runs a scrolling list: input handlers move a cursor, change the selection and send messages, and
 * the draw methods show the rows from mlFirstItem on. Selection is kept twice, as a flag on each
 * item and as indexes in mvSelection. SelectItem sets the flag, and the item's callback to
 * OnItemSelected records the index. MoveCursor keeps the cursor, the first row and the slider in
 * step, while a drag of the slider comes back through SliderMove. OnInit must run before there is
 * a slider, so most methods check for one.
 */
#include "engine/gui/WidgetListBox.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiDrawObject.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetSlider.h"

namespace vyke {

namespace {
const cColor kUnselectableBar(0.82f, 0.81f, 0.79f, 1);
}

iWidgetListBoxBase::iWidgetListBoxBase(cGuiSet* apSet, cGuiSkin* apSkin) : iWidget(eWidgetType_ListBox, apSet, apSkin) {
  if (mpSkin) mfSliderWidth = mpSkin->GetAttribute(eGuiSkinAttribute_ListBoxSliderWidth).x;
}

// While the set destroys all its widgets, the slider is left to it; otherwise the box has to
// destroy the slider itself.
iWidgetListBoxBase::~iWidgetListBoxBase() {
  if (mpSet && !mpSet->IsDestroyingAll() && mpSlider) mpSet->DestroyWidget(mpSlider);
  mpSlider = nullptr;
}

cVector3f iWidgetListBoxBase::GetItemStartPos() { return GetGlobalPosition() + cVector3f(0, 2, 0.01f); }

// With the default offset of -0.5, a parent at z 10 and a box at 10.2, the result is -0.19, which
// puts the background at 10.01. A box at z 11 keeps -0.5 and draws at 10.5.
float iWidgetListBoxBase::DrawZOffset() {
  if (mpParent == nullptr) return mfZOffset;
  const float fInFrontOfParent = mpParent->GetGlobalPosition().z + 0.01f - GetGlobalPosition().z;
  return std::max(mfZOffset, fInFrontOfParent);
}

// Appends, so the newest selection is last, which is the one GetSelectedItem returns.
void iWidgetListBoxBase::OnItemSelected(cWidgetItem* apItem) { mvSelection.push_back(apItem->GetIndex()); }

void iWidgetListBoxBase::OnItemDeselected(cWidgetItem* apItem) {
  // ClearSelection is walking mvSelection at this point; erasing from it here would invalidate its
  // iterators.
  if (mbClearing) return;
  const int lIdx = apItem->GetIndex();
  mvSelection.erase(std::remove(mvSelection.begin(), mvSelection.end(), lIdx), mvSelection.end());
}

// Recomputes everything that depends on the item count or the box height, so it runs after both
// kinds of change. If GuiWholeRows gives 10, mlMaxItems is 9, and 30 items give the slider a
// maximum of 21.
void iWidgetListBoxBase::UpdateItemsLayout() {
  mlItemCount = GetItemNum();
  mlMaxItems = std::max(0, GuiWholeRows(mvSize.y, RowHeight()) - 1);
  if (mpSlider) {
    if (mlMaxItems < mlItemCount) {
      mpSlider->SetBarValueSize(mlMaxItems);
      mpSlider->SetMaxValue(mlItemCount - mlMaxItems);
    } else {
      mpSlider->SetMaxValue(0);
      mpSlider->SetBarValueSize(1);
    }
    mpSlider->SetButtonValueAdd(1);
    mpSlider->SetBarClickValueAdd(mlMaxItems - 1);
  }
  // Indexes past the new end go before GetSelectedItem is read for the slider below.
  mvSelection.erase(std::remove_if(mvSelection.begin(), mvSelection.end(),
                                   [this](int alIdx) { return alIdx >= mlItemCount; }),
                    mvSelection.end());
  if (mpSlider) mpSlider->SetValue(GetSelectedItem());
  if (mlItemCount == 0) MoveCursor(-1, false, true);
}

int iWidgetListBoxBase::GetMultiSelectedItem(int alN) const {
  if (alN < 0 || alN >= GetMultiSelectedItemNum()) return -1;
  return mvSelection[static_cast<size_t>(alN)];
}

void iWidgetListBoxBase::ClearSelection() {
  // The flag silences OnItemDeselected during the loop; the whole vector is emptied afterwards
  // instead.
  mbClearing = true;
  for (int lIdx : mvSelection) {
    if (cWidgetItem* pItem = GetItem(lIdx)) pItem->SetSelected(false);
  }
  mvSelection.clear();
  mbClearing = false;
}

void iWidgetListBoxBase::SelectItem(int alIndex) {
  if (cWidgetItem* pItem = GetItem(alIndex)) pItem->SetSelected(true);
}

// Both ends are included and either direction works: 5 to 2 visits 5, 4, 3, 2. Indexes without an
// item are skipped by SelectItem, so an unset anchor of -1 does no harm.
void iWidgetListBoxBase::SelectRange(int alFirst, int alLast) {
  const int lStep = alLast >= alFirst ? 1 : -1;
  for (int i = alFirst;; i += lStep) {
    SelectItem(i);
    if (i == alLast) break;
  }
}

// Records the old cursor even when the row stays the same; OnMouseDown compares the two to count
// clicks, and select mode 2 starts its range there.
void iWidgetListBoxBase::MoveCursor(int alIndex, bool abClamp, bool abScroll) {
  int lIdx = alIndex;
  if (abClamp)
    lIdx = mlItemCount > 0 ? std::clamp(lIdx, 0, mlItemCount - 1) : -1;
  else if (lIdx < 0 || lIdx >= mlItemCount)
    lIdx = -1;
  mlPrevCurrentItem = mlCurrentItem;
  mlCurrentItem = lIdx;
  if (!abScroll) return;
  // Scrolls just far enough: with 9 visible rows from row 0, a cursor on row 12 raises mlFirstItem
  // to 4. The second loop does the same upwards.
  while (mlCurrentItem >= mlFirstItem + mlMaxItems) {
    ++mlFirstItem;
    if (mpSlider) mpSlider->SetValue(mlFirstItem);
  }
  while (mlCurrentItem >= 0 && mlCurrentItem < mlFirstItem) {
    --mlFirstItem;
    if (mpSlider) mpSlider->SetValue(mlFirstItem);
  }
}

void iWidgetListBoxBase::SetCurrentItem(int alIndex, bool abScrollIntoView, bool abClamp) {
  MoveCursor(alIndex, abClamp, abScrollIntoView);
}

// Clearing comes first, so a toggle with abClearSelection set finds the item deselected and
// selects it; callers that want a real toggle pass false. Without multi-selection the old
// selection is dropped regardless and the mode is ignored. The message carries alIndex as passed,
// not the clamped cursor.
void iWidgetListBoxBase::SetSelectedItem(int alIndex, bool abMoveCursor, bool abGenCallback, int alSelectMode,
                                         bool abClearSelection) {
  if (abClearSelection || !mbAllowMultiSelection) ClearSelection();
  if (abMoveCursor) MoveCursor(alIndex, true, true);
  if (mbAllowMultiSelection && alSelectMode != 0) {
    if (alSelectMode == 1) {
      if (cWidgetItem* pItem = GetItem(alIndex)) pItem->SetSelected(!(pItem->IsSelectable() && pItem->IsSelected()));
    } else if (alSelectMode == 2) {
      SelectRange(mlPrevCurrentItem, alIndex);
    } else if (alSelectMode == 3) {
      SelectRange(mlRangeAnchor, alIndex);
    }
  } else {
    SelectItem(alIndex);
  }
  if (abGenCallback) ProcessMessage(eGuiMessage_SelectionChange, cGuiMessageData(alIndex));
}

cVector3f iWidgetListBoxBase::GetItemLocalPosition(cWidgetItem* apItem) {
  const int lRow = apItem ? apItem->GetIndex() - mlFirstItem : -1;
  // A row outside the visible range, or a null item, yields the marker position -10, -10, -10.
  if (lRow < 0 || lRow > mlMaxItems) return cVector3f(-10, -10, -10);
  // The -2 cancels the top margin in GetItemStartPos: with a row height of 16, the first visible
  // row is at y 0 and the fourth at 48.
  return GetItemStartPos() - GetGlobalPosition() + cVector3f(0, RowHeight() * static_cast<float>(lRow) - 2, 0);
}

void iWidgetListBoxBase::SetFirstVisibleItem(int alRow) {
  if (alRow == mlFirstItem) return;
  if (mpSlider) mpSlider->SetValue(alRow, true);
}

void iWidgetListBoxBase::OnLoadGraphics() {
  if (mpSkin == nullptr) return;
  mpGfxBackground = mpSkin->GetGfx(eGuiSkinGfx_ListBoxBackground);
  // The cursor graphic is created rather than looked up in the skin, so the null check keeps a
  // repeated load from creating another.
  if (mpGui && mpGfxCursor == nullptr)
    mpGfxCursor = mpGui->CreateGfxFilledRect(cColor(0.3f, 0.3f, 0.3f, 0.4f), eGuiMaterial_Alpha);
  mpGfxSelection = mpSkin->GetGfx(eGuiSkinGfx_TextBoxSelectedTextBack);
  // Relies on the four border values, and the four corner values, being consecutive in
  // eGuiSkinGfx.
  for (int i = 0; i < 4; ++i) {
    mvGfxBorders[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_FrameBorderRight + i));
    mvGfxCorners[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_FrameCornerLU + i));
  }
}

void iWidgetListBoxBase::OnChangeSize() {
  if (mpSlider) {
    mpSlider->SetSize(cVector2f(mfSliderWidth, mvSize.y));
    mpSlider->SetPosition(cVector3f(mvSize.x - mfSliderWidth, 0, 0.2f));
  }
  UpdateItemsLayout();
}

void iWidgetListBoxBase::OnInit() {
  // Created with zero size; OnChangeSize below places it along the right edge and computes the
  // first layout.
  mpSlider = mpSet->CreateWidgetSlider(eWidgetSliderOrientation_Vertical, cVector3f(0, 0, 0), cVector2f(0, 0), 0,
                                       this, tString());
  mpSlider->AddCallback(eGuiMessage_SliderMove, this, SliderMove);
  OnChangeSize();
}

bool iWidgetListBoxBase::SliderMove(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  // apObject must be the list box that OnInit registered with the callback.
  static_cast<iWidgetListBoxBase*>(apObject)->mlFirstItem = aData.mlVal;
  return true;
}

void iWidgetListBoxBase::OnDraw(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  (void)apClipArea;
  const cVector3f vPos = GetGlobalPosition();
  mpSet->DrawGfx(mpGfxBackground, cVector3f(vPos.x, vPos.y, vPos.z + DrawZOffset()), mvSize);
  // The frame lies outside the box: 4 by 4 corners around a 100 by 50 box give a 108 by 58 frame
  // starting 4 up and left. A missing corner counts as zero.
  const cVector2f vLU = mvGfxCorners[0] ? mvGfxCorners[0]->GetActiveSize() : cVector2f(0, 0);
  const cVector2f vRD = mvGfxCorners[2] ? mvGfxCorners[2]->GetActiveSize() : cVector2f(0, 0);
  DrawBordersAndCorners(nullptr, mvGfxBorders, mvGfxCorners, vPos - cVector3f(vLU.x, vLU.y, 0),
                        cVector2f(mvSize.x + vLU.x + vRD.x, mvSize.y + vLU.y + vRD.y), false);
}

void iWidgetListBoxBase::OnDrawAfterClip(float afTimeStep, cGuiClipArea* apClipArea) {
  const cVector3f vPos = GetGlobalPosition();
  cGuiClipArea* pParent = apClipArea ? apClipArea : mpSet->GetRootClipArea();
  // The rows are clipped short of the slider strip. The caller's clip area is put back at the end,
  // or later widgets would draw inside this one.
  cGuiClipArea* pArea = pParent->CreateChild(vPos.x, vPos.y, mvSize.x - mfSliderWidth, mvSize.y);
  mpSet->SetCurrentClipArea(pArea);
  DrawItems(afTimeStep, pArea);
  // No cursor (-1) has no row to outline, wherever the list is scrolled to.
  if (HasFocus() && mlCurrentItem - mlFirstItem != -1 && mlCurrentItem >= 0) {
    const cVector3f vP =
        GetItemStartPos() + cVector3f(-1, RowHeight() * static_cast<float>(mlCurrentItem - mlFirstItem), 0);
    // A negative clip width is not usable as a length, so the box's own width without the slider
    // replaces it.
    const float fW = pArea->mfWidth >= 0 ? pArea->mfWidth : mvSize.x - mfSliderWidth;
    const float fH = mvDefaultFontSize.y;
    mpSet->DrawGfx(mpGfxCursor, vP, cVector2f(fW, 1));
    mpSet->DrawGfx(mpGfxCursor, vP + cVector3f(0, fH, 0), cVector2f(fW, 1));
    mpSet->DrawGfx(mpGfxCursor, vP, cVector2f(1, fH));
    mpSet->DrawGfx(mpGfxCursor, vP + cVector3f(fW, 0, 0), cVector2f(1, fH));
  }
  mpSet->SetCurrentClipArea(apClipArea);
}

bool iWidgetListBoxBase::OnMouseMove(const cGuiMessageData& aData) {
  (void)aData;
  return true;
}

bool iWidgetListBoxBase::OnMouseUp(const cGuiMessageData& aData) {
  (void)aData;
  return true;
}

bool iWidgetListBoxBase::OnMouseDown(const cGuiMessageData& aData) {
  const int lMod = aData.mKeyPress.mlModifier;
  const bool bShift = (lMod & eKeyModifier_Shift) != 0;
  const bool bCtrl = (lMod & eKeyModifier_Ctrl) != 0;
  // The wheel scrolls by 5 through the slider and leaves cursor and selection alone. With a
  // modifier held it is swallowed further down without effect.
  if (lMod == 0 && mpSlider) {
    if (aData.mlVal == eGuiMouseButton_WheelUp) {
      mpSlider->SetValue(mpSlider->GetValue() - 5);
      return true;
    }
    if (aData.mlVal == eGuiMouseButton_WheelDown) {
      mpSlider->SetValue(mpSlider->GetValue() + 5);
      return true;
    }
  }
  if (aData.mlVal != eGuiMouseButton_Left) return true;
  const int lRow = GuiWholeRows(aData.mvPos.y - GetGlobalPosition().y - 2, RowHeight()) - mlHeaderRows;
  // A press above the first item row, header rows included, is reported as unhandled before any
  // state changes.
  if (lRow < 0) return false;
  // Not clamped: a plain click below the last item sets the cursor to -1, empties the selection
  // and sends -1 in the message.
  MoveCursor(lRow + mlFirstItem, false, true);
  // Shift keeps the anchor, so in a multi-selection box a click on 3, then Shift-clicks on 6 and
  // 1, select 3 to 6 and then 3 to 1.
  if (!bShift) mlRangeAnchor = mlCurrentItem;
  if (mlCurrentItem == mlPrevCurrentItem)
    ++mlClickCount;
  else
    mlClickCount = 1;
  cWidgetItem* pItem = GetItem(mlCurrentItem);
  // Pressing the row that is already the sole selection changes nothing and sends no message, even
  // with Ctrl.
  const bool bSingleSelected = mvSelection.size() == 1 && pItem && pItem->IsSelectable() && pItem->IsSelected();
  if (!bSingleSelected) {
    // Shift wins over Ctrl; holding both adds the range to the existing selection, because Ctrl
    // also suppresses the clearing.
    const int lMode = bShift ? 3 : (bCtrl ? 1 : 0);
    SetSelectedItem(mlCurrentItem, false, true, lMode, !bCtrl);
  }
  return true;
}

bool iWidgetListBoxBase::OnMouseDoubleClick(const cGuiMessageData& aData) {
  if (GlobalToLocalPosition(aData.mvPos).x > mvSize.x - mfSliderWidth) return false;
  // Both presses must have hit the same row, as counted in OnMouseDown. The reset makes the next
  // double click need two new presses.
  if (mlCurrentItem != -1 && mlClickCount >= 2) {
    mlClickCount = 0;
    ProcessMessage(eGuiMessage_SelectionDoubleClick, aData);
  }
  return true;
}

bool iWidgetListBoxBase::OnKeyPress(const cGuiMessageData& aData) {
  const int lMod = aData.mKeyPress.mlModifier;
  const bool bShift = (lMod & eKeyModifier_Shift) != 0;
  const bool bCtrl = (lMod & eKeyModifier_Ctrl) != 0;
  const eKey key = aData.mKeyPress.mKey;
  if (key == eKey_Up || key == eKey_Down) {
    MoveCursor(mlCurrentItem + (key == eKey_Up ? -1 : 1), true, true);
    // Ctrl with an arrow moves the cursor alone; Space can then select that row, or toggle it with
    // Ctrl in a multi-selection box.
    if (bCtrl && !bShift) return true;
    if (bShift) {
      if (!(bCtrl && mbAllowMultiSelection)) ClearSelection();
      if (mbAllowMultiSelection)
        SelectRange(mlRangeAnchor, mlCurrentItem);
      else
        SelectItem(mlCurrentItem);
    } else {
      // A plain arrow moves the anchor along, so a later Shift range starts from this row.
      mlRangeAnchor = mlCurrentItem;
      ClearSelection();
      SelectItem(mlCurrentItem);
    }
    ProcessMessage(eGuiMessage_SelectionChange, cGuiMessageData(mlCurrentItem));
    return true;
  }
  if (key == eKey_Space) {
    SetSelectedItem(mlCurrentItem, false, true, bCtrl ? 1 : 0, !bCtrl);
    return true;
  }
  return false;
}

// Value 1 turns on mbUINavActive, which OnUIArrowPress requires, after selecting row 0 if nothing
// was selected. Pressed again, it sends CheckChange and leaves the mode if that is handled. Value
// 2 leaves the mode, or is unhandled when it was not on.
bool iWidgetListBoxBase::OnUIButtonPress(const cGuiMessageData& aData) {
  if (!HasFocus()) return false;
  if (aData.mlVal == 1) {
    if (mvSelection.empty() || mvSelection.back() == -1) {
      MoveCursor(0, true, true);
      SetSelectedItem(mlCurrentItem, true, true, 0, true);
    }
    if (mbUINavActive && ProcessMessage(eGuiMessage_CheckChange, aData))
      mbUINavActive = false;
    else
      mbUINavActive = true;
  } else if (aData.mlVal == 2) {
    if (!mbUINavActive) return false;
    mbUINavActive = false;
  }
  return true;
}

bool iWidgetListBoxBase::OnUIArrowPress(const cGuiMessageData& aData) {
  if (!mbUINavActive) return false;
  // Kept locally because SetSelectedItem below calls MoveCursor again, which overwrites
  // mlPrevCurrentItem with the current row.
  const int lBefore = mlCurrentItem;
  if (aData.mlVal == eUIArrow_Up)
    MoveCursor(mlCurrentItem - 1, true, true);
  else if (aData.mlVal == eUIArrow_Down)
    SetCurrentItem(mlCurrentItem + 1, true, true);
  else
    return false;
  SetSelectedItem(mlCurrentItem, true, true, 0, true);
  // Down on the last row cannot move, so it leaves navigation: with 5 items the cursor stays at 4
  // and CheckChange is sent. Up on the first row just stays there.
  if (aData.mlVal == eUIArrow_Down && lBefore == mlCurrentItem) {
    ProcessMessage(eGuiMessage_CheckChange, aData);
    mbUINavActive = false;
  }
  return true;
}

bool iWidgetListBoxBase::OnUIButtonRelease(const cGuiMessageData& aData) {
  (void)aData;
  return HasFocus();
}

bool iWidgetListBoxBase::OnUIButtonDoublePress(const cGuiMessageData& aData) {
  if (!HasFocus()) return false;
  if (aData.mlVal != 1) return true;
  mbUINavActive = false;
  return ProcessMessage(eGuiMessage_SelectionDoubleClick, aData);
}

void cWidgetListBox::DrawItems(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  (void)apClipArea;
  const cVector3f vStart = GetItemStartPos();
  cVector3f vText(vStart.x + 3, vStart.y, vStart.z + DrawZOffset() + 0.1f);
  // Draws up to mlMaxItems + 1 rows, the same range GetItemLocalPosition accepts.
  for (int i = mlFirstItem; i < mlItemCount && i - mlFirstItem <= mlMaxItems; ++i) {
    cWidgetItem* pItem = GetItem(i);
    if (pItem == nullptr) continue;
    const cVector3f vBar(vText.x - 3, vText.y, vText.z - 0.01f);
    const cVector2f vBarSize(mvSize.x, mvDefaultFontSize.y);
    if (!pItem->IsSelectable()) {
      mpSet->DrawGfx(mpGfxBackground, vBar, vBarSize, kUnselectableBar);
      DrawDefaultText(pItem->GetText(), vText, eFontAlign_Left);
    } else if (pItem->IsSelected()) {
      mpSet->DrawGfx(mpGfxSelection, vBar, vBarSize);
      DrawDefaultTextHighlighted(pItem->GetText(), vText, eFontAlign_Left);
    } else {
      DrawDefaultText(pItem->GetText(), vText, eFontAlign_Left);
    }
    vText.y += RowHeight();
  }
}

}  // namespace vyke
