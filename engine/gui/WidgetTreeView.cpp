/*
 * Implements a scrollable tree list, in which items own their children and the view owns the
 * top-level items. Rows are numbered depth first, with the contents of collapsed items skipped,
 * and drawing, hit testing and the slider range all depend on that same numbering. Changes to the
 * tree lead to a new layout, which recounts the rows and sets the slider; the slider in turn
 * reports the first visible row back through a callback. Clicks are mapped to a row, then to an
 * item, and either toggle its expander or select it. The selection is a plain pointer into the
 * tree, so it has to be cleared before the item it points at is deleted.
 */
#include "engine/gui/WidgetTreeView.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiDrawObject.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetSlider.h"

namespace vyke {

// ---- cWidgetTreeItem ----

cWidgetTreeItem::cWidgetTreeItem(cWidgetTreeView* apView, cWidgetTreeItem* apParent, int alIndex,
                                 const tWString& asText)
    : mpView(apView), mpParent(apParent), mlIndex(alIndex), msText(asText) {}

cWidgetTreeItem::~cWidgetTreeItem() = default;

cWidgetTreeItem* cWidgetTreeItem::GetRoot() {
  cWidgetTreeItem* pItem = this;
  while (pItem->mpParent) pItem = pItem->mpParent;
  return pItem;
}

// The index is taken before the insertion, so with two children present the new one gets index 2.
// A collapsed item needs no relayout, since its children occupy no rows. The returned pointer
// stays valid as the vector grows, because items live on the heap and only their owners move.
cWidgetTreeItem* cWidgetTreeItem::AddChild(const tWString& asText) {
  mvChildren.push_back(std::make_unique<cWidgetTreeItem>(mpView, this, GetNumChildren(), asText));
  if (mbExpanded && mpView) mpView->SetItemsChanged();
  return mvChildren.back().get();
}

// Searches direct children only and compares the whole text exactly. Of several children with the
// same text, the one with the lowest index is returned.
cWidgetTreeItem* cWidgetTreeItem::FindChild(const tWString& asText) const {
  for (const auto& pChild : mvChildren) {
    if (pChild->msText == asText) return pChild.get();
  }
  return nullptr;
}

void cWidgetTreeItem::SetExpanded(bool abX) {
  if (abX == mbExpanded) return;
  mbExpanded = abX;
  if (mpView) mpView->SetItemsChanged();
}

// A top-level item has level 0. OnMouseDown multiplies this by the indent to find where an item
// starts, so it must agree with the one indent per generation added in Draw.
int cWidgetTreeItem::GetLevel() const {
  int lLevel = 0;
  for (const cWidgetTreeItem* p = mpParent; p; p = p->mpParent) ++lLevel;
  return lLevel;
}

// An item does not count as its own descendant, which is why RemoveItem compares for equality as
// well.
bool cWidgetTreeItem::IsDescendantOf(const cWidgetTreeItem* apItem) const {
  for (const cWidgetTreeItem* p = mpParent; p; p = p->mpParent) {
    if (p == apItem) return true;
  }
  return false;
}

// Counts the rows below this item without its own row. An expanded item with three children, one
// of them expanded with two leaves, gives 3 + 2 = 5. A collapsed item gives 0 even if items inside
// it are still marked expanded.
int cWidgetTreeItem::GetVisibleDescendantNum() const {
  if (!mbExpanded) return 0;
  int lNum = GetNumChildren();
  for (const auto& pChild : mvChildren) lNum += pChild->GetVisibleDescendantNum();
  return lNum;
}

void cWidgetTreeItem::SortChildren(const tCompare& aCompare) {
  // The sort is stable, so children that compare equal keep their order. aCompare must act as a
  // strict "less than"; returning true for equal items breaks the requirements of
  // std::stable_sort.
  std::stable_sort(mvChildren.begin(), mvChildren.end(),
                   [&](const std::unique_ptr<cWidgetTreeItem>& a, const std::unique_ptr<cWidgetTreeItem>& b) {
                     return aCompare(a.get(), b.get());
                   });
  // The sort moves the owners but leaves mlIndex as it was, so the positions are written again.
  // Item addresses do not change, and the view's selection pointer survives.
  for (size_t i = 0; i < mvChildren.size(); ++i) mvChildren[i]->mlIndex = static_cast<int>(i);
  if (mpView) mpView->SetItemsChanged();
}

// Passes ownership of a direct child to the caller, or returns null if apChild is not one. The
// remaining siblings are renumbered, but neither the selection nor the layout is touched;
// RemoveItem takes care of both around this call.
std::unique_ptr<cWidgetTreeItem> cWidgetTreeItem::TakeChild(cWidgetTreeItem* apChild) {
  std::unique_ptr<cWidgetTreeItem> pTaken;
  auto it = std::find_if(mvChildren.begin(), mvChildren.end(),
                         [&](const std::unique_ptr<cWidgetTreeItem>& p) { return p.get() == apChild; });
  if (it == mvChildren.end()) return pTaken;
  pTaken = std::move(*it);
  mvChildren.erase(it);
  for (size_t i = 0; i < mvChildren.size(); ++i) mvChildren[i]->mlIndex = static_cast<int>(i);
  return pTaken;
}

// Draws this item and its visible subtree. avPen is where the next row goes, alRow counts every
// row walked and alDrawn only those painted; all three are shared by reference, so later siblings
// continue where this subtree ended.
void cWidgetTreeItem::Draw(cVector3f& avPen, int& alRow, int& alDrawn) {
  cWidgetTreeView* pView = mpView;
  // The test lets one row more than mlVisibleRows through: with 4 visible rows, the fifth is still
  // painted and the sixth stops here.
  if (alDrawn > pView->mlVisibleRows) return;
  const float fRow = pView->GetRowHeight();
  const float fIndent = pView->mfIndent;
  cGuiSet* pSet = pView->GetSet();
  cGuiGfxElement* pExpander = pView->mvGfxExpander[mbExpanded ? 1 : 0];
  const cVector2f vX = pExpander ? pExpander->GetActiveSize() : cVector2f(0, 0);
  const cVector3f vA = avPen + cVector3f(pView->mvExpanderOffset.x, pView->mvExpanderOffset.y, 0);
  const int lMyRow = alRow;
  if (alRow >= pView->mlFirstVisibleRow) {
    // The expander and the icon are drawn at their active size, which is their image size unless
    // the skin or the caller sets another; a filled rectangle has only the active size.
    if (HasChildren() && pExpander) pSet->DrawGfx(pExpander, vA, vX);
    if (mpParent && pView->mpGfxLine) {
      // Runs one indent to the left from the middle of this item's expander, which ends it at the
      // middle of the parent's expander, where the vertical line stands.
      pSet->DrawGfx(pView->mpGfxLine, cVector3f(vA.x + vX.x * 0.5f - fIndent, vA.y + vX.y * 0.5f, avPen.z),
                    cVector2f(fIndent, 1));
    }
    if (mpIcon) {
      pSet->DrawGfx(mpIcon, avPen + cVector3f(pView->mvIconOffset.x, pView->mvIconOffset.y, 0),
                    mpIcon->GetActiveSize());
    }
    const cVector3f vT = avPen + cVector3f(pView->mvTextOffset.x, pView->mvTextOffset.y, 0);
    if (IsSelected()) {
      // The bar is drawn slightly lower in z than the text so that it stays behind it. Its width
      // is that of the whole view, and the clip area cuts off the excess.
      pSet->DrawGfx(pView->mpGfxSelection, cVector3f(vT.x - 3, vT.y, vT.z - 0.01f),
                    cVector2f(pView->GetSize().x, pView->GetDefaultFontSize().y));
      pView->DrawDefaultTextHighlighted(msText, vT, eFontAlign_Left);
    } else {
      pView->DrawDefaultText(msText, vT, eFontAlign_Left);
    }
    ++alDrawn;
    avPen.y += fRow;
  }
  // Rows above the first visible one are counted here but do not move the pen, so the first
  // painted row lands at the top of the view.
  ++alRow;
  if (!HasChildren() || !mbExpanded) return;
  cVector3f vChild(avPen.x + fIndent, avPen.y, avPen.z);
  int lLastRow = alRow;
  cVector3f vLast = vChild;
  // Remembers the row and pen position from before each child, so that after the loop they
  // describe the last child itself and not the end of its subtree.
  for (const auto& pChild : mvChildren) {
    lLastRow = alRow;
    vLast = vChild;
    pChild->Draw(vChild, alRow, alDrawn);
  }
  avPen.y = vChild.y;
  if (lLastRow >= pView->mlFirstVisibleRow && pView->mpGfxLine) {
    // Joins the bottom of this item's expander to the middle of the last child's row. With row and
    // font height 20, a 10 high expander and the child one row below, the length is 0.5 * 20 + 5 =
    // 15, and the line spans from 5 above the child's pen position to 10 below it.
    const float fF = (static_cast<float>(lLastRow - lMyRow) - 0.5f) * fRow + vX.y * 0.5f;
    pSet->DrawGfx(pView->mpGfxLine, cVector3f(vLast.x - (fIndent - vX.x * 0.5f), vLast.y - (fF - fRow * 0.5f), vLast.z),
                  cVector2f(1, fF));
  }
}

// ---- cWidgetTreeView ----

cWidgetTreeView::cWidgetTreeView(cGuiSet* apSet, cGuiSkin* apSkin) : iWidget(eWidgetType_ListBox, apSet, apSkin) {}

cWidgetTreeView::~cWidgetTreeView() {
  // The flag keeps SelectItem from sending messages during teardown, and the selection is dropped
  // directly for the same reason. The slider is destroyed here only if the set is not already
  // destroying all its widgets.
  mbDestroying = true;
  mpSelected = nullptr;
  mvItems.clear();
  if (mpSet && !mpSet->IsDestroyingAll() && mpSlider) mpSet->DestroyWidget(mpSlider);
  mpSlider = nullptr;
}

cWidgetTreeItem* cWidgetTreeView::AddItem(const tWString& asText) {
  mvItems.push_back(std::make_unique<cWidgetTreeItem>(this, nullptr, GetItemNum(), asText));
  mbItemsChanged = true;
  UpdateLayout();
  return mvItems.back().get();
}

void cWidgetTreeView::ClearItems() {
  // Deselecting has to come before the clear, because SelectItem still calls SetSelected on the
  // old item. Callbacks receive the change with a null mpData while the items still exist.
  if (mpSelected) SelectItem(nullptr);
  mvItems.clear();
  mbItemsChanged = true;
  UpdateLayout();
}

cWidgetTreeItem* cWidgetTreeView::FindItem(const tWString& asText) const {
  for (const auto& pItem : mvItems) {
    if (pItem->GetText() == asText) return pItem.get();
  }
  return nullptr;
}

void cWidgetTreeView::RemoveItem(cWidgetTreeItem* apItem) {
  if (apItem == nullptr || apItem->GetView() != this) return;
  // A selection inside the removed subtree would point at deleted items.
  if (mpSelected && (mpSelected == apItem || mpSelected->IsDescendantOf(apItem))) SelectItem(nullptr);
  // Holds the removed subtree until the function returns, so it is deleted only after the siblings
  // are renumbered and the change is reported.
  std::unique_ptr<cWidgetTreeItem> pTaken;
  if (cWidgetTreeItem* pParent = apItem->GetParent()) {
    pTaken = pParent->TakeChild(apItem);
  } else {
    auto it = std::find_if(mvItems.begin(), mvItems.end(),
                           [&](const std::unique_ptr<cWidgetTreeItem>& p) { return p.get() == apItem; });
    if (it == mvItems.end()) return;
    pTaken = std::move(*it);
    mvItems.erase(it);
    for (size_t i = 0; i < mvItems.size(); ++i) mvItems[i]->mlIndex = static_cast<int>(i);
  }
  SetItemsChanged();
}

// Null clears the selection, and an item of another view is ignored. Selecting the current item
// again sends no message and only raises the click count, which OnMouseDoubleClick reads.
void cWidgetTreeView::SelectItem(cWidgetTreeItem* apItem) {
  if (apItem && apItem->GetView() != this) return;
  if (apItem == mpSelected) {
    ++mlClickCount;
    return;
  }
  if (mpSelected) mpSelected->SetSelected(false);
  mpSelected = apItem;
  if (mpSelected) mpSelected->SetSelected(true);
  mlClickCount = 1;
  if (mbDestroying) return;
  cGuiMessageData data;
  data.mpData = mpSelected;
  // Sent last, so that callbacks asking the view already find the new selection and click count.
  ProcessMessage(eGuiMessage_SelectionChange, data, true, true);
}

cWidgetTreeItem* cWidgetTreeView::GetItemAtRow(int alRow) const {
  if (alRow < 0) return nullptr;
  int lRow = 0;
  // lRow is shared by the whole recursion and grows by one per item visited, in the order Draw
  // uses. With A expanded over B and C, followed by D, row 2 is C and row 3 is D. A row past the
  // end yields null.
  std::function<cWidgetTreeItem*(cWidgetTreeItem*)> Walk = [&](cWidgetTreeItem* apItem) -> cWidgetTreeItem* {
    if (lRow++ == alRow) return apItem;
    if (!apItem->IsExpanded()) return nullptr;
    for (int i = 0; i < apItem->GetNumChildren(); ++i) {
      if (cWidgetTreeItem* p = Walk(apItem->GetChild(i))) return p;
    }
    return nullptr;
  };
  for (const auto& pItem : mvItems) {
    if (cWidgetTreeItem* p = Walk(pItem.get())) return p;
  }
  return nullptr;
}

void cWidgetTreeView::UpdateLayout() {
  // Kept one below the number of whole rows, since drawing adds one: height 105 with rows of 20
  // holds 5 whole rows, which gives 4 here and 5 painted.
  mlVisibleRows = std::max(0, GuiWholeRows(mvSize.y, GetRowHeight()) - 1);
  int lTotal = GetItemNum();
  for (const auto& pItem : mvItems) lTotal += pItem->GetVisibleDescendantNum();
  if (mpSlider) {
    if (mlVisibleRows < lTotal) {
      mpSlider->SetBarValueSize(mlVisibleRows);
      // The last position shows the end of the list without a gap. With 12 rows in total and 4
      // visible the maximum is 7, and from there rows 7 to 11 are painted.
      mpSlider->SetMaxValue(lTotal - mlVisibleRows - 1);
    } else {
      mpSlider->SetMaxValue(0);
      mpSlider->SetBarValueSize(1);
    }
    mpSlider->SetButtonValueAdd(1);
    mpSlider->SetBarClickValueAdd(mlVisibleRows - 1);
  }
  mbItemsChanged = false;
}

cVector2f cWidgetTreeView::ExpanderSize() const {
  return mvGfxExpander[0] ? mvGfxExpander[0]->GetActiveSize() : cVector2f(0, 0);
}

void cWidgetTreeView::OnLoadGraphics() {
  if (mpSkin == nullptr) return;
  mpGfxBackground = mpSkin->GetGfx(eGuiSkinGfx_ListBoxBackground);
  // Created once and reused if the graphics are loaded again, whereas the other elements are
  // fetched from the skin each time.
  if (mpGui && mpGfxLine == nullptr)
    mpGfxLine = mpGui->CreateGfxFilledRect(cColor(0.3f, 0.3f, 0.3f, 0.4f), eGuiMaterial_Alpha);
  mpGfxSelection = mpSkin->GetGfx(eGuiSkinGfx_TextBoxSelectedTextBack);
  for (int i = 0; i < 4; ++i) {
    // Relies on the four border values, and likewise the four corner values, being consecutive in
    // eGuiSkinGfx, in the order that DrawBordersAndCorners expects.
    mvGfxBorders[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_FrameBorderRight + i));
    mvGfxCorners[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_FrameCornerLU + i));
  }
  mvGfxExpander[0] = mpSkin->GetGfx(eGuiSkinGfx_TreeViewExpand);
  mvGfxExpander[1] = mpSkin->GetGfx(eGuiSkinGfx_TreeViewCollapse);
  const float fH = mvDefaultFontSize.y;
  const cVector2f vE = ExpanderSize();
  // Centres the expander on the text line: font height 20 and expander height 10 give an offset of
  // 5. With an expander 10 wide the icon starts at 15 and the text at 32, whether or not the item
  // has an icon, so texts on one level line up.
  mvExpanderOffset = cVector2f(0, (fH - vE.y) * 0.5f);
  mvIconOffset = cVector2f(vE.x + 5, 0);
  mvTextOffset = cVector2f(vE.x + 5 + 12 + 5, 0);
}

void cWidgetTreeView::OnChangeSize() {
  if (mpSlider) {
    mpSlider->SetSize(cVector2f(mfSliderWidth, mvSize.y));
    mpSlider->SetPosition(cVector3f(mvSize.x - mfSliderWidth, 0, mfZOffset + 0.2f));
  }
  // Must follow the size change, because the number of visible rows comes from the height.
  UpdateLayout();
}

void cWidgetTreeView::OnInit() {
  if (mpSkin) mfSliderWidth = mpSkin->GetAttribute(eGuiSkinAttribute_ListBoxSliderWidth).x;
  // The slider starts with no size; OnChangeSize below places it, using the width read from the
  // skin just above.
  mpSlider = mpSet->CreateWidgetSlider(eWidgetSliderOrientation_Vertical, cVector3f(0, 0, 0), cVector2f(0, 0), 0,
                                       this, tString());
  mpSlider->AddCallback(eGuiMessage_SliderMove, this, SliderMove);
  OnChangeSize();
}

bool cWidgetTreeView::SliderMove(void* apObject, iWidget*, const cGuiMessageData& aData) {
  static_cast<cWidgetTreeView*>(apObject)->mlFirstVisibleRow = aData.mlVal;
  return true;
}

void cWidgetTreeView::OnDraw(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  (void)apClipArea;
  // Delays the recount until the next draw, so several changes in one frame cost a single pass.
  if (mbNeedsLayout) {
    UpdateLayout();
    mbNeedsLayout = false;
  }
  const cVector3f vPos = GetGlobalPosition();
  mpSet->DrawGfx(mpGfxBackground, cVector3f(vPos.x, vPos.y, vPos.z + mfZOffset), mvSize);
  const cVector2f vLU = mvGfxCorners[0] ? mvGfxCorners[0]->GetActiveSize() : cVector2f(0, 0);
  const cVector2f vRD = mvGfxCorners[2] ? mvGfxCorners[2]->GetActiveSize() : cVector2f(0, 0);
  // The frame lies outside the widget's area. For a 100 by 50 view with 4 by 4 corners it starts 4
  // units up and left and measures 108 by 58.
  DrawBordersAndCorners(nullptr, mvGfxBorders, mvGfxCorners, vPos - cVector3f(vLU.x, vLU.y, 0),
                        cVector2f(mvSize.x + vLU.x + vRD.x, mvSize.y + vLU.y + vRD.y), false);
}

void cWidgetTreeView::OnDrawAfterClip(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  const cVector3f vPos = GetGlobalPosition();
  cGuiClipArea* pParent = apClipArea ? apClipArea : mpSet->GetRootClipArea();
  // Items are clipped to the view minus the slider's strip, within the area handed in. The area in
  // use must be put back after the loop, or later widgets would be clipped to this one.
  cGuiClipArea* pArea = pParent->CreateChild(vPos.x, vPos.y, mvSize.x - mfSliderWidth, mvSize.y);
  mpSet->SetCurrentClipArea(pArea);
  // The z step puts items above the background and below the slider, which sits at 0.2. The left
  // margin of 5 is repeated in OnMouseDown and must be changed in both places.
  cVector3f vPen(vPos.x + 5, vPos.y, vPos.z + mfZOffset + 0.1f);
  int lRow = 0, lDrawn = 0;
  for (const auto& pItem : mvItems) {
    // A top-level item may stand in the partial row below the visible ones too, as a child does
    // (an item stops only once drawn passes the visible rows); otherwise that row would show or
    // stay empty depending on the level of the item that falls there.
    if (lDrawn >= mlVisibleRows + 1) break;
    pItem->Draw(vPen, lRow, lDrawn);
  }
  mpSet->SetCurrentClipArea(apClipArea);
}

bool cWidgetTreeView::OnMouseDown(const cGuiMessageData& aData) {
  if (aData.mlVal == eGuiMouseButton_WheelUp || aData.mlVal == eGuiMouseButton_WheelDown) {
    if (mpSlider) mpSlider->SetValue(mpSlider->GetValue() + (aData.mlVal == eGuiMouseButton_WheelUp ? -5 : 5));
    return true;
  }
  const cVector3f& vPos = GetGlobalPosition();
  const cVector2f vLocal(aData.mvPos.x - vPos.x, aData.mvPos.y - vPos.y);
  const float fRow = GetRowHeight();
  // Rounded toward zero: the two units above the first row still reach it.
  const int lRow = GuiWholeRows(vLocal.y - 2, fRow);
  if (lRow < 0) return false;
  cWidgetTreeItem* pItem = GetItemAtRow(lRow + mlFirstVisibleRow);
  // A click below the last item is consumed and leaves the selection as it is.
  if (pItem == nullptr) return true;
  // Makes the click relative to the item's own pen position, as in Draw. At level 2 with an indent
  // of 15 the item starts at 35, so a click at x 40 becomes 5.
  const cVector2f vClick(vLocal.x - (static_cast<float>(pItem->GetLevel()) * mfIndent + 5),
                         vLocal.y - fRow * static_cast<float>(lRow));
  if (vClick.x < 0) return true;
  const cVector2f vE = ExpanderSize();
  if (vClick.x >= mvExpanderOffset.x && vClick.x <= mvExpanderOffset.x + vE.x && vClick.y >= mvExpanderOffset.y &&
      vClick.y <= mvExpanderOffset.y + vE.y) {
    pItem->SetExpanded(!pItem->IsExpanded());
    SetItemsChanged();
  } else {
    SelectItem(pItem);
  }
  return true;
}

bool cWidgetTreeView::OnMouseDoubleClick(const cGuiMessageData& aData) {
  if (aData.mvPos.x - GetGlobalPosition().x > mvSize.x - mfSliderWidth) return false;
  // The count is 1 after an item is first selected and 2 once it is pressed again, so two quick
  // clicks on different items do not toggle anything. Resetting it to 0 demands two further
  // presses before the next toggle.
  if (mpSelected && mlClickCount >= 2) {
    mlClickCount = 0;
    mpSelected->SetExpanded(!mpSelected->IsExpanded());
    SetItemsChanged();
  }
  return true;
}

}  // namespace vyke
