/*
 * Keeps the selected item, the highlighted row and the first row shown in step with the items and
 * the child widgets. UpdateItemsLayout clamps all three to the item count and sizes the list.
 * OpenList saves the set's attention, focus and navigation, and CloseList restores them. Input
 * moves the highlight, and a mouse release or button press turns it into the selection through
 * SetSelectedItem, which also writes the caption. The scroll bar's value is the first row shown,
 * and SliderMove copies it back into the box. The child widgets are created in OnInit, which must
 * run before the list is opened.
 */
#include "engine/gui/WidgetComboBox.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/GuiDrawObject.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetSlider.h"
#include "engine/gui/WidgetTextBox.h"

namespace vyke {

namespace {
// The list's scroll bar is this wide whatever the skin's attribute says.
constexpr float kListBarWidth = 20;
}  // namespace

cWidgetComboBox::cWidgetComboBox(cGuiSet* apSet, cGuiSkin* apSkin) : iWidget(eWidgetType_ComboBox, apSet, apSkin) {
  // Without a skin both widths stay 0, and the drop button is then only the 2 units wide that
  // OnChangeSize adds.
  if (mpSkin) {
    mfButtonWidth = mpSkin->GetAttribute(eGuiSkinAttribute_ComboBoxButtonWidth).x;
    mfSliderWidth = mpSkin->GetAttribute(eGuiSkinAttribute_ComboBoxSliderWidth).x;
  }
}

cWidgetComboBox::~cWidgetComboBox() {
  // While the set is destroying everything, the child widgets are left to it; destroying them here
  // as well would handle them twice.
  if (mpSet == nullptr || mpSet->IsDestroyingAll()) return;
  if (mpText) mpSet->DestroyWidget(mpText);
  if (mpButton) mpSet->DestroyWidget(mpButton);
  if (mpSlider) mpSet->DestroyWidget(mpSlider);
  mpText = nullptr;
  mpButton = nullptr;
  mpSlider = nullptr;
}

// mbCanEdit is the lasting choice; the text box's own flag is also switched off while the list is
// open, and CloseList puts it back from here.
void cWidgetComboBox::SetCanEdit(bool abX) {
  mbCanEdit = abX;
  if (mpText) mpText->SetCanEdit(abX);
}

// Once the text box exists its current state is the answer, so an editable box reports false after
// OpenList has locked the text.
bool cWidgetComboBox::GetCanEdit() const { return mpText ? mpText->GetCanEdit() : mbCanEdit; }

void cWidgetComboBox::SetMaxShownItems(int alX) {
  mlMaxItems = alX;
  UpdateItemsLayout();
}

// The rows are drawn with this widget's defaults and the caption with the text box's, so both need
// the colour; the font size below is passed on for the same reason.
void cWidgetComboBox::SetDefaultFontColor(const cColor& aColor) {
  iWidget::SetDefaultFontColor(aColor);
  if (mpText) mpText->SetDefaultFontColor(aColor);
}

void cWidgetComboBox::SetDefaultFontSize(const cVector2f& avSize) {
  iWidget::SetDefaultFontSize(avSize);
  if (mpText) mpText->SetDefaultFontSize(avSize);
}

void cWidgetComboBox::OnLoadGraphics() {
  if (mpSkin == nullptr) return;
  mpGfxBackground = mpSkin->GetGfx(eGuiSkinGfx_ComboBoxBackground);
  mpGfxSelection = mpSkin->GetGfx(eGuiSkinGfx_TextBoxSelectedTextBack);
  // Relies on the skin's enum values being consecutive: borders run right, left, up, down and
  // corners start at left-up, which is why OpenList reads index 1 for left and 2 for up.
  for (int i = 0; i < 4; ++i) {
    mvGfxBorders[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_ComboBoxBorderRight + i));
    mvGfxCorners[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_ComboBoxCornerLU + i));
  }
  mpGfxButtonIcon = mpSkin->GetGfx(eGuiSkinGfx_ComboBoxButtonIcon);
}

// Creates the children and registers the static callbacks with this box as their object pointer.
// The graphics must be loaded already, since the button takes its icon here.
void cWidgetComboBox::OnInit() {
  mpText = mpSet->CreateWidgetTextBox(cVector3f(0, 0, 0), mvSize, tWString(), this, eWidgetTextBoxInputType_Normal, 1,
                                      true, tString());
  mpText->SetText(msText);
  SetCanEdit(false);
  mpText->SetSelectable(true);
  mbSelectable = true;
  mpText->SetForceCallBackOnEnter(true);
  mpText->AddCallback(eGuiMessage_TextChange, this, TextChange);
  mpText->AddCallback(eGuiMessage_TextBoxEnter, this, TextEnter);
  mpText->AddCallback(eGuiMessage_KeyPress, this, TextKeyPress);

  mpButton = mpSet->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(0, 0), tWString(), this, false, tString());
  mpButton->SetImage(mpGfxButtonIcon, false);
  mpButton->AddCallback(eGuiMessage_MouseDown, this, ButtonDown);

  mpSlider = mpSet->CreateWidgetSlider(eWidgetSliderOrientation_Vertical, cVector3f(0, 0, 0), cVector2f(0, 0), 0, this,
                                       tString());
  mpSlider->AddCallback(eGuiMessage_SliderMove, this, SliderMove);
  mpSlider->AddCallback(eGuiMessage_LostFocus, this, SliderLostFocus);
  mpSlider->AddCallback(eGuiMessage_UIArrowPress, this, SliderArrow);
  mpSlider->AddCallback(eGuiMessage_UIButtonPress, this, SliderUIButton);
  mpSlider->AddCallback(eGuiMessage_UIButtonRelease, this, SliderUIButtonRelease);
  // The scroll bar stays off until OpenList finds more items than fit.
  mpSlider->SetEnabled(false);
  mpSlider->SetVisible(false);
  // Lays out the children now that all three exist; earlier calls returned at once.
  OnChangeSize();
}

void cWidgetComboBox::OnChangeSize() {
  if (mpText == nullptr || mpButton == nullptr || mpSlider == nullptr) return;
  mpText->SetSize(mvSize);
  // The text box may settle on another size than the one asked for, so the box adopts the result.
  mvSize = mpText->GetSize();
  const cVector2f vBg = mpText->GetBackgroundSize();
  const float fW = mvSize.x, fH = mvSize.y;
  mpButton->SetSize(cVector2f(mfButtonWidth + 2, vBg.y + 2));
  // The button sits at the right end of the text background. With a box 200 wide, a background of
  // 196 and a button width of 18, it starts at 200 - 2 - 18 = 180 and, being 20 wide, ends at 200.
  mpButton->SetPosition(cVector3f(fW - (fW - vBg.x) * 0.5f - mfButtonWidth, (fH - vBg.y) * 0.5f, 0.3f));
  mpSlider->SetBarValueSize(mlMaxItems);
  // The bar's value is a row index: 20 items with 12 shown give a maximum of 8, the first row when
  // the list is scrolled to its end. Lists that fit give 0.
  mpSlider->SetMaxValue(std::max(0, GetItemNum() - mlMaxItems));
}

void cWidgetComboBox::OnChangeText() {
  // Only captions written by SetSelectedItem are copied to the text box; the flag tells them from
  // other text changes.
  if (mbUpdatingText && mpText) mpText->SetText(msText);
}

void cWidgetComboBox::UpdateItemsLayout() {
  const int lCount = GetItemNum();
  mlItemsShown = std::min(mlMaxItems, lCount);
  // Rows plus a margin of 2 above and below: a font height of 14 makes rows of 16, so 5 items need
  // 84.
  mfMenuHeight = RowHeight() * static_cast<float>(mlItemsShown) + 2 + 2;
  // The selected row went away: the last row, or none, takes its place and is reported.
  if (mlSelectedItem >= lCount) SetSelectedItem(lCount - 1, false, true);
  // Fewer items than before: the first shown row and the highlight must stay among them, or the
  // list shows no rows and a click picks a row that is not drawn.
  const int lLastFirst = std::max(0, lCount - mlMaxItems);
  // With 12 rows shown, shrinking from 30 items to 20 pulls a first row of 15 back to 8.
  if (mlFirstItem > lLastFirst) mlFirstItem = lLastFirst;
  if (mlMouseOverSelection >= lCount) mlMouseOverSelection = lCount - 1;
  OnChangeSize();
  // Comes after OnChangeSize, which gives the bar its new maximum, so the value is set against the
  // current item count.
  if (mpSlider) mpSlider->SetValue(mlFirstItem, false);
}

// Sets the field directly so that it holds even before the bar exists; once there is a bar, it is
// moved to the same row.
void cWidgetComboBox::SetFirstShown(int alFirst) {
  mlFirstItem = alFirst;
  if (mpSlider) mpSlider->SetValue(alFirst);
}

// Changes the selection, then the caption, then reports it, so a callback already sees the new
// index and text. Index -1 means no selection and empties the caption.
void cWidgetComboBox::SetSelectedItem(int alIndex, bool abMoveList, bool abGenCallback) {
  int lIndex = alIndex < -1 ? -1 : alIndex;
  // An unchanged index ends here without a callback, and so does stepping past the last item,
  // which lets the key handlers pass index + 1 unchecked.
  if (lIndex >= GetItemNum() || lIndex == mlSelectedItem) return;
  mlSelectedItem = lIndex;
  if (abMoveList) {
    // Scrolls no further than needed: with 12 rows from row 0, selecting item 14 moves the first
    // row to 3, so rows 3 to 14 show. An item above the first row becomes the first row.
    const int lOld = mlFirstItem;
    while (lIndex >= mlFirstItem + mlMaxItems) ++mlFirstItem;
    if (mlFirstItem != lOld && mpSlider) mpSlider->SetValue(mlFirstItem);
    if (lIndex >= 0 && lIndex < mlFirstItem) SetFirstShown(lIndex);
  }
  // The flag lets OnChangeText copy the caption and keeps TextChange from reporting it as typing.
  // It must be up for the whole SetText call.
  mbUpdatingText = true;
  SetText(lIndex >= 0 ? GetItemText(lIndex) : tWString());
  mbUpdatingText = false;
  if (abGenCallback) ProcessMessage(eGuiMessage_SelectionChange, cGuiMessageData(mlSelectedItem));
}

void cWidgetComboBox::OpenList() {
  if (GetItemNum() == 0 || mbMenuOpen) return;
  // Locks the caption while the list is open; mbCanEdit and mbSelectable keep the values to
  // restore.
  mpText->SetCanEdit(false);
  mpText->SetSelectable(false);
  // The three pushes must come before the box takes attention and focus, otherwise the box itself
  // would be saved. CloseList has one pop for each.
  mpSet->PushAttentionWidget();
  mpSet->PushFocusedWidget();
  mpSet->PushDefaultFocusNavWidget();
  mpSet->SetAttentionWidget(this, false, true);
  mbMenuOpen = true;
  mlMouseOverSelection = mlSelectedItem;

  const float fLeftBorderH = mvGfxBorders[1] ? mvGfxBorders[1]->GetActiveSize().y : 0;
  const float fLeftBorderW = mvGfxBorders[1] ? mvGfxBorders[1]->GetActiveSize().x : 0;
  const float fUpBorderH = mvGfxBorders[2] ? mvGfxBorders[2]->GetActiveSize().y : 0;
  // Placed just below the box and one step above the set's pop-up depth, relative to the box's own
  // position.
  mvMenuPos = cVector3f(0, mvSize.y + fLeftBorderH, mpSet->GetPopUpZ() + 1);
  const float fBottom = GetGlobalPosition().y + mvMenuPos.y + mfMenuHeight;
  const float fScreen = mpSet->GetVirtualSize().y;
  // Slides the list up by what would fall below the screen. A box at 500 with a list offset of 26
  // and height 100 ends at 626; on a screen 600 high the offset becomes 0, covering the box.
  if (fBottom > fScreen) mvMenuPos.y -= fBottom - fScreen;

  if (GetItemNum() > mlMaxItems) {
    mpSlider->SetEnabled(true);
    mpSlider->SetVisible(true);
    mpSlider->SetPosition(
        cVector3f(mvSize.x - kListBarWidth - fLeftBorderW + mvMenuPos.x, mvMenuPos.y + 1, mvMenuPos.z + 0.2f));
    mpSlider->SetSize(cVector2f(kListBarWidth, mfMenuHeight - fLeftBorderH - fUpBorderH));
  }
  mpSet->SetFocusedWidget(this);
  SetClipActive(true);
}

// Does nothing when already closed, so the handlers may call it without checking.
void cWidgetComboBox::CloseList() {
  if (!mbMenuOpen) return;
  mpText->SetCanEdit(mbCanEdit);
  mpText->SetSelectable(mbSelectable);
  mpText->SetFirstClickPending(false);
  // Cleared before the pops, so if a focus change there leads back to CloseList, it returns at
  // once and nothing is popped twice.
  mbMenuOpen = false;
  mpSet->PopAttentionWidget(false);
  mpSet->PopFocusedWidget();
  mpSet->PopDefaultFocusNavWidget();
  mpSlider->SetEnabled(false);
  mpSlider->SetVisible(false);
  SetClipActive(false);
}

// While open, the list's rectangle counts as part of the widget, though it lies outside mvSize;
// edges are included.
bool cWidgetComboBox::PointIsInside(const cVector2f& avPoint, bool abOnlyClipped) {
  if (!mbMenuOpen) return iWidget::PointIsInside(avPoint, abOnlyClipped);
  if (abOnlyClipped && !mbClipActive) return true;
  const cVector3f& vPos = GetGlobalPosition();
  auto inRect = [&avPoint](float afX, float afY, float afW, float afH) {
    return afX <= avPoint.x && avPoint.x <= afX + afW && afY <= avPoint.y && avPoint.y <= afY + afH;
  };
  return inRect(vPos.x, vPos.y, mvSize.x, mvSize.y) ||
         inRect(vPos.x + mvMenuPos.x, vPos.y + mvMenuPos.y, mvSize.x, mfMenuHeight);
}

// Closed, the base class decides. Open, the region is made to take in the dropped list, under the
// root area when there is no parent area.
cGuiClipArea* cWidgetComboBox::CreateChildClipRegion(cGuiClipArea* apParentArea) {
  if (!mbMenuOpen) return iWidget::CreateChildClipRegion(apParentArea);
  cGuiClipArea* pParent = apParentArea ? apParentArea : mpSet->GetRootClipArea();
  const cVector3f& vPos = GetGlobalPosition();
  float fY = vPos.y, fH = mvSize.y + mfMenuHeight;
  if (mvMenuPos.y < 0) {
    fY = vPos.y + mvMenuPos.y;
    fH = mfMenuHeight;
  } else if (mvMenuPos.y < mvSize.y) {
    fH = mvSize.y + mfMenuHeight - mvMenuPos.y;
  }
  return pParent->CreateChild(vPos.x, fY, mvSize.x, fH);
}

bool cWidgetComboBox::OnMouseMove(const cGuiMessageData& aData) {
  if (!mbMenuOpen) return false;
  const cVector2f vLocal = GlobalToLocalPosition(aData.mvPos);
  if (!GetMouseIsOver() || vLocal.y <= mvMenuPos.y) return false;
  // The strip at the right belongs to the scroll bar while it is enabled, so moving there leaves
  // the highlight alone.
  if (mpSlider->IsEnabled() && vLocal.x >= mvSize.x - kListBarWidth) return false;
  const float fLU = mvGfxCorners[0] ? mvGfxCorners[0]->GetActiveSize().y : 0;
  const int lRow = GuiWholeRows(vLocal.y - (mvMenuPos.y + 2 + fLU), RowHeight());
  // The row under the mouse is counted from the first row shown, and space below the last row
  // still highlights the last item.
  mlMouseOverSelection = std::min(mlFirstItem + lRow, GetItemNum() - 1);
  return true;
}

bool cWidgetComboBox::OnMouseDown(const cGuiMessageData& aData) {
  if (!mbMenuOpen) return false;
  // Marks a press made with the list already open, which OnMouseUp needs before it accepts a
  // release as a pick.
  mbPressedInList = true;
  if (aData.mlVal == eGuiMouseButton_WheelUp) {
    // The wheel moves the bar by its visible span, the row count given in OnChangeSize; the shown
    // rows follow through SliderMove.
    mpSlider->SetValue(mpSlider->GetValue() - mpSlider->GetBarValueSize());
  } else if (aData.mlVal == eGuiMouseButton_WheelDown) {
    mpSlider->SetValue(mpSlider->GetValue() + mpSlider->GetBarValueSize());
  } else {
    const float fY = GlobalToLocalPosition(aData.mvPos).y;
    // Only the height is tested: a press above or below the list closes it, while one level with
    // it waits for the release.
    if (!(fY >= mvMenuPos.y && fY <= mvMenuPos.y + mfMenuHeight)) CloseList();
  }
  return true;
}

bool cWidgetComboBox::OnMouseUp(const cGuiMessageData& aData) {
  if (!mbMenuOpen) return false;
  // The release of the click that opened the list, and wheel events, are swallowed without picking
  // anything.
  if (!mbPressedInList || aData.mlVal == eGuiMouseButton_WheelUp || aData.mlVal == eGuiMouseButton_WheelDown)
    return true;
  if (GlobalToLocalPosition(aData.mvPos).y > mvMenuPos.y) {
    SetSelectedItem(mlMouseOverSelection, false, true);
    CloseList();
  }
  return true;
}

// Closes the list when focus goes elsewhere, unless the mouse is within the list, as when its
// scroll bar is clicked. A list opened by a UI button is exempt, since the mouse says nothing
// about where that focus went.
bool cWidgetComboBox::OnLostFocus(const cGuiMessageData& aData) {
  if (mbMenuOpen && !mbOpenedByUIButton) {
    const cVector2f vLocal = GlobalToLocalPosition(aData.mvPos);
    const bool bInList = vLocal.x >= mvMenuPos.x && vLocal.x <= mvMenuPos.x + mvSize.x && vLocal.y >= mvMenuPos.y &&
                         vLocal.y <= mvMenuPos.y + mfMenuHeight;
    if (!bInList) CloseList();
  }
  // The text box is told as well, because the box takes focus on its behalf.
  if (mpText) mpText->ProcessMessage(eGuiMessage_LostFocus, aData);
  return false;
}

bool cWidgetComboBox::OnKeyPress(const cGuiMessageData& aData) {
  // The text box gets the key first; the box steps the selection only if the text box did not use
  // it and no modifier is held.
  if (mpText && mpText->ProcessMessage(eGuiMessage_KeyPress, aData)) return true;
  if (aData.mKeyPress.mlModifier != 0) return false;
  if (aData.mKeyPress.mKey == eKey_Up) {
    SetSelectedItem(mlSelectedItem - 1, false, true);
    return true;
  }
  if (aData.mKeyPress.mKey == eKey_Down) {
    SetSelectedItem(mlSelectedItem + 1, false, true);
    return true;
  }
  return false;
}

// Moves the highlight without wrapping, unlike SliderArrow, and scrolls through the bar so that
// SliderMove updates the first row.
bool cWidgetComboBox::OnUIArrowPress(const cGuiMessageData& aData) {
  if (!mbMenuOpen) return false;
  if (aData.mlVal == eUIArrow_Down && mlMouseOverSelection < GetItemNum() - 1) ++mlMouseOverSelection;
  if (aData.mlVal == eUIArrow_Up && mlMouseOverSelection > 0) --mlMouseOverSelection;
  // Bar values are divided by the step to get rows; a step below 1 is taken as 1, which also
  // avoids dividing by zero.
  const int lStep = std::max(1, mpSlider->GetButtonValueAdd());
  const int lTop = mpSlider->GetValue() / lStep;
  if (mlMouseOverSelection < lTop)
    mpSlider->SetValue(lStep * mlMouseOverSelection);
  else if (mlMouseOverSelection > lTop + 11)
    mpSlider->SetValue(lStep * (mlMouseOverSelection - 11));
  return true;
}

// Bit 2 closes the list and keeps the old selection; bit 1 opens it or accepts the highlighted
// row. A press carrying other bits besides 1 is acted on but reported as unhandled.
bool cWidgetComboBox::OnUIButtonPress(const cGuiMessageData& aData) {
  if (!HasFocus()) return false;
  if ((aData.mlVal & 2) != 0 && mbMenuOpen) {
    mbOpenedByUIButton = false;
    CloseList();
    return true;
  }
  if ((aData.mlVal & 1) != 0) {
    if (!mbOpenedByUIButton) {
      if (mbMenuOpen) {
        SetSelectedItem(mlMouseOverSelection, true, true);
        CloseList();
      } else {
        // Set before OpenList, because opening moves the focus and OnLostFocus reads this flag.
        mbOpenedByUIButton = true;
        OpenList();
      }
    } else if (mbMenuOpen) {
      SetSelectedItem(mlMouseOverSelection, true, true);
      CloseList();
      mbOpenedByUIButton = false;
    }
    return aData.mlVal == 1;
  }
  return false;
}

void cWidgetComboBox::OnDraw(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  if (!mbMenuOpen) return;
  cGuiClipArea* pPrevious = mpSet->GetCurrentClipArea();
  // The list hangs outside the box, so its background is drawn against the whole screen; the
  // previous area is put back afterwards for the widgets drawn next.
  mpSet->SetCurrentClipArea(mpSet->GetRootClipArea());
  const cVector3f vList = GetGlobalPosition() + mvMenuPos;
  mpSet->DrawGfx(mpGfxBackground, vList, cVector2f(mvSize.x, mfMenuHeight));
  DrawBordersAndCorners(nullptr, mvGfxBorders, mvGfxCorners, vList + cVector3f(0, 0, 0.2f),
                        cVector2f(mvSize.x, mfMenuHeight), true);
  mpSet->SetCurrentClipArea(pPrevious != nullptr ? pPrevious : apClipArea);
}

void cWidgetComboBox::OnDrawAfterClip(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  if (!mbMenuOpen) return;
  // The open list reaches past the widgets it stands on, as its background does: its rows are
  // clipped by the screen only, not by the window that holds the box.
  cGuiClipArea* pPrevious = mpSet->GetCurrentClipArea();
  mpSet->SetCurrentClipArea(mpSet->GetRootClipArea());
  DrawListItems();
  mpSet->SetCurrentClipArea(pPrevious != nullptr ? pPrevious : apClipArea);
}

void cWidgetComboBox::DrawListItems() {
  // The start is inset by 3 for the text; the highlight bar goes 3 back to cover the full width,
  // and 0.1 lower in depth to stay behind its text.
  cVector3f vRow = GetGlobalPosition() + cVector3f(mvMenuPos.x + 3, mvMenuPos.y + 2, mvMenuPos.z + 0.2f);
  int lDrawn = 0;
  // Stops at the row limit or the end of the items, whichever comes first.
  for (int i = mlFirstItem; lDrawn < mlMaxItems && i < GetItemNum(); ++i, ++lDrawn) {
    if (i == mlMouseOverSelection) {
      mpSet->DrawGfx(mpGfxSelection, cVector3f(vRow.x - 3, vRow.y, vRow.z - 0.1f),
                     cVector2f(mvSize.x, mvDefaultFontSize.y));
      DrawDefaultTextHighlighted(GetItemText(i), vRow, eFontAlign_Left);
    } else {
      DrawDefaultText(GetItemText(i), vRow, eFontAlign_Left);
    }
    vRow.y += RowHeight();
  }
}

// Passes on typing only: changes made by SetSelectedItem, or while the caption is locked, are not
// reported.
bool cWidgetComboBox::TextChange(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  auto* pBox = static_cast<cWidgetComboBox*>(apObject);
  if (pBox->mpText && pBox->mpText->GetCanEdit() && !pBox->mbUpdatingText)
    return pBox->ProcessMessage(eGuiMessage_TextChange, aData);
  return false;
}

bool cWidgetComboBox::TextEnter(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  auto* pBox = static_cast<cWidgetComboBox*>(apObject);
  if (pBox->mpText && pBox->mpText->GetCanEdit()) return pBox->ProcessMessage(eGuiMessage_TextBoxEnter, aData);
  return false;
}

bool cWidgetComboBox::TextKeyPress(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  auto* pBox = static_cast<cWidgetComboBox*>(apObject);
  // Unmodified up and down keys step the selection from within the text box. They count as handled
  // even at the ends, where the selection stays put.
  if (aData.mKeyPress.mlModifier != 0) return false;
  if (aData.mKeyPress.mKey == eKey_Up) {
    if (pBox->mlSelectedItem - 1 >= 0) pBox->SetSelectedItem(pBox->mlSelectedItem - 1, false, true);
    return true;
  }
  if (aData.mKeyPress.mKey == eKey_Down) {
    pBox->SetSelectedItem(pBox->mlSelectedItem + 1, false, true);
    return true;
  }
  return false;
}

bool cWidgetComboBox::ButtonDown(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  auto* pBox = static_cast<cWidgetComboBox*>(apObject);
  if (aData.mlVal != eGuiMouseButton_Left) return false;
  if (!pBox->mbMenuOpen) {
    pBox->OpenList();
    // Cleared after opening, so the release of this same click does not pick the highlighted row.
    pBox->mbPressedInList = false;
  } else {
    pBox->CloseList();
  }
  return true;
}

bool cWidgetComboBox::SliderMove(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  // Every scroll, by wheel, drag or code, reaches the rows through this assignment.
  static_cast<cWidgetComboBox*>(apObject)->mlFirstItem = aData.mlVal;
  return true;
}

bool cWidgetComboBox::SliderLostFocus(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  (void)aData;
  auto* pBox = static_cast<cWidgetComboBox*>(apObject);
  // Leaving the bar for another spot on the box keeps the list open; going anywhere else closes
  // it.
  if (pBox->mbMenuOpen && !pBox->GetMouseIsOver()) pBox->CloseList();
  return false;
}

// Handles arrows while the scroll bar itself has the focus, wrapping at both ends. With 20 items
// and 12 shown, Up from row 0 highlights 19 and shows rows from 8.
bool cWidgetComboBox::SliderArrow(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  auto* pBox = static_cast<cWidgetComboBox*>(apObject);
  if (!apWidget->HasFocus()) return false;
  const int lCount = pBox->GetItemNum();
  if (lCount == 0) return false;
  if (aData.mlVal == eUIArrow_Up) {
    if (--pBox->mlMouseOverSelection < 0) {
      pBox->mlMouseOverSelection = lCount - 1;
      pBox->SetFirstShown(lCount - pBox->mlItemsShown);
    }
  } else if (aData.mlVal == eUIArrow_Down) {
    if (++pBox->mlMouseOverSelection >= lCount) {
      pBox->mlMouseOverSelection = 0;
      pBox->SetFirstShown(0);
    }
  } else {
    return false;
  }
  // Brings the highlight back into view by the smallest scroll: stepping down to row 12 with rows
  // 0 to 11 shown makes row 1 the first.
  if (pBox->mlMouseOverSelection < pBox->mlFirstItem) pBox->SetFirstShown(pBox->mlMouseOverSelection);
  if (pBox->mlMouseOverSelection >= pBox->mlFirstItem + pBox->mlItemsShown)
    pBox->SetFirstShown(pBox->mlMouseOverSelection - pBox->mlItemsShown + 1);
  return true;
}

bool cWidgetComboBox::SliderUIButton(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  auto* pBox = static_cast<cWidgetComboBox*>(apObject);
  if (aData.mlVal != 1) return false;
  pBox->SetSelectedItem(pBox->mlMouseOverSelection, false, true);
  pBox->CloseList();
  pBox->mbOpenedByUIButton = false;
  // Comes after CloseList, whose pop restores the earlier focus and would otherwise override this
  // one.
  pBox->mpSet->SetFocusedWidget(pBox);
  return true;
}

// Consumes the release that follows SliderUIButton's press so that nothing else acts on it.
bool cWidgetComboBox::SliderUIButtonRelease(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apObject;
  (void)apWidget;
  (void)aData;
  return true;
}

}  // namespace vyke
