#include "engine/gui/WidgetTreeView.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetSlider.h"

namespace vyke {

namespace {

constexpr float kPenLeft = 5;
constexpr float kTextGap = 5;
constexpr float kIconWidth = 12;

}  // namespace

//////////////////////////////////////////////////////////////////////////
// Items
//////////////////////////////////////////////////////////////////////////

cWidgetTreeItem::cWidgetTreeItem(cWidgetTreeView* apView, cWidgetTreeItem* apParent, int alIndex,
                                 const tWString& asText)
    : mpView(apView), mpParent(apParent), mlIndex(alIndex), msText(asText) {}

cWidgetTreeItem::~cWidgetTreeItem() {
  if (mpView) mpView->OnDeleteItem(this);
  for (cWidgetTreeItem* pChild : mvChildren) delete pChild;
  mvChildren.clear();
}

cWidgetTreeItem* cWidgetTreeItem::GetRoot() {
  cWidgetTreeItem* pItem = this;
  while (pItem->mpParent) pItem = pItem->mpParent;
  return pItem;
}

cWidgetTreeItem* cWidgetTreeItem::AddChild(const tWString& asText) {
  auto* pChild = new cWidgetTreeItem(mpView, this, GetNumChildren(), asText);
  mvChildren.push_back(pChild);
  if (mbExpanded && mpView) mpView->ItemsChanged();
  return pChild;
}

cWidgetTreeItem* cWidgetTreeItem::FindChild(const tWString& asText) const {
  for (cWidgetTreeItem* pChild : mvChildren)
    if (pChild->msText == asText) return pChild;
  return nullptr;
}

void cWidgetTreeItem::SetExpanded(bool abX) {
  if (mbExpanded == abX) return;
  mbExpanded = abX;
  if (mpView) mpView->ItemsChanged();
}

int cWidgetTreeItem::GetLevel() const {
  int lLevel = 0;
  for (const cWidgetTreeItem* pItem = mpParent; pItem; pItem = pItem->mpParent) ++lLevel;
  return lLevel;
}

bool cWidgetTreeItem::IsDescendantOf(const cWidgetTreeItem* apItem) const {
  if (apItem == nullptr) return false;
  for (const cWidgetTreeItem* pItem = mpParent; pItem; pItem = pItem->mpParent)
    if (pItem == apItem) return true;
  return false;
}

int cWidgetTreeItem::GetVisibleDescendantNum() const {
  if (!mbExpanded) return 0;
  int lNum = GetNumChildren();
  for (const cWidgetTreeItem* pChild : mvChildren) lNum += pChild->GetVisibleDescendantNum();
  return lNum;
}

void cWidgetTreeItem::SortChildren(const tCompareFunc& aCompare) {
  std::stable_sort(mvChildren.begin(), mvChildren.end(), aCompare);
  for (size_t i = 0; i < mvChildren.size(); ++i) mvChildren[i]->mlIndex = static_cast<int>(i);
}

void cWidgetTreeItem::Draw(cVector3f& avPen, int& alRow, int& alDrawn) {
  cWidgetTreeView* pView = mpView;
  if (alDrawn > pView->mlVisibleRows) return;
  const float fRow = pView->RowHeight();
  const float fIndent = pView->mfIndent;
  cGuiGfxElement* pExpander = pView->mvGfxExpander[mbExpanded ? 1 : 0];
  const cVector2f vX = pExpander ? pExpander->GetActiveSize() : cVector2f(0, 0);
  const int lMyRow = alRow;
  const cVector3f vA = avPen + cVector3f(pView->mvExpanderOffset.x, pView->mvExpanderOffset.y, 0);
  if (alRow >= pView->mlFirstVisibleRow) {
    cGuiSet* pSet = pView->mpSet;
    if (HasChildren() && pExpander) pSet->DrawGfx(pExpander, vA, vX);
    if (mpParent)
      pSet->DrawGfx(pView->mpGfxLine, cVector3f(vA.x + vX.x * 0.5f - fIndent, vA.y + vX.y * 0.5f, avPen.z),
                    cVector2f(fIndent, 1));
    if (mpIcon)
      pSet->DrawGfx(mpIcon, avPen + cVector3f(pView->mvIconOffset.x, pView->mvIconOffset.y, 0));
    const cVector3f vT = avPen + cVector3f(pView->mvTextOffset.x, pView->mvTextOffset.y, 0);
    if (IsSelected()) {
      pSet->DrawGfx(pView->mpGfxSelection, cVector3f(vT.x - 3, vT.y, vT.z - 0.01f),
                    cVector2f(pView->mvSize.x, pView->mvDefaultFontSize.y));
      pView->DrawDefaultTextHighlighted(msText, vT, eFontAlign_Left);
    } else {
      pView->DrawDefaultText(msText, vT, eFontAlign_Left);
    }
    ++alDrawn;
    avPen.y += fRow;
  }
  ++alRow;
  if (!HasChildren() || !mbExpanded) return;
  cVector3f vChildPen(avPen.x + fIndent, avPen.y, avPen.z);
  int lLastRow = alRow;
  cVector3f vLast = vChildPen;
  for (cWidgetTreeItem* pChild : mvChildren) {
    lLastRow = alRow;
    vLast = vChildPen;
    pChild->Draw(vChildPen, alRow, alDrawn);
  }
  avPen.y = vChildPen.y;
  if (lLastRow >= pView->mlFirstVisibleRow) {
    const float fF = (static_cast<float>(lLastRow - lMyRow) - 0.5f) * fRow + vX.y * 0.5f;
    pView->mpSet->DrawGfx(pView->mpGfxLine,
                          cVector3f(vLast.x - (fIndent - vX.x * 0.5f), vLast.y - (fF - fRow * 0.5f), vLast.z),
                          cVector2f(1, fF));
  }
}

//////////////////////////////////////////////////////////////////////////
// View
//////////////////////////////////////////////////////////////////////////

cWidgetTreeView::cWidgetTreeView(cGuiSet* apSet, cGuiSkin* apSkin) : iWidget(eWidgetType_ListBox, apSet, apSkin) {}

cWidgetTreeView::~cWidgetTreeView() {
  mbDestroying = true;
  if (mpSet && !mpSet->IsDestroyingAll() && mpSlider) mpSet->DestroyWidget(mpSlider);
  mpSlider = nullptr;
  for (cWidgetTreeItem* pItem : mvItems) delete pItem;
  mvItems.clear();
}

cWidgetTreeItem* cWidgetTreeView::AddItem(const tWString& asText) {
  auto* pItem = new cWidgetTreeItem(this, nullptr, GetItemNum(), asText);
  mvItems.push_back(pItem);
  mbItemsChanged = true;
  UpdateLayout();
  return pItem;
}

void cWidgetTreeView::ClearItems() {
  // Taken out first, so that an item's deletion never meets a half-emptied list.
  std::vector<cWidgetTreeItem*> vItems;
  vItems.swap(mvItems);
  for (cWidgetTreeItem* pItem : vItems) delete pItem;
  mbItemsChanged = true;
  UpdateLayout();
}

cWidgetTreeItem* cWidgetTreeView::FindItem(const tWString& asText) const {
  for (cWidgetTreeItem* pItem : mvItems)
    if (pItem->msText == asText) return pItem;
  return nullptr;
}

void cWidgetTreeView::RemoveItem(cWidgetTreeItem* apItem) {
  if (apItem == nullptr || apItem->mpView != this) return;
  std::vector<cWidgetTreeItem*>& vList = apItem->mpParent ? apItem->mpParent->mvChildren : mvItems;
  auto it = std::find(vList.begin(), vList.end(), apItem);
  if (it == vList.end()) return;
  vList.erase(it);
  for (size_t i = 0; i < vList.size(); ++i) vList[i]->mlIndex = static_cast<int>(i);
  delete apItem;
  ItemsChanged();
}

void cWidgetTreeView::SelectItem(cWidgetTreeItem* apItem) {
  if (apItem && apItem->mpView != this) return;
  if (apItem == mpSelectedItem) {
    ++mlClickCount;
    return;
  }
  if (mpSelectedItem) mpSelectedItem->mbSelected = false;
  mpSelectedItem = apItem;
  if (mpSelectedItem) mpSelectedItem->mbSelected = true;
  mlClickCount = 1;
  cGuiMessageData data;
  data.mpData = mpSelectedItem;
  ProcessMessage(eGuiMessage_SelectionChange, data, true, true);
}

void cWidgetTreeView::OnDeleteItem(cWidgetTreeItem* apItem) {
  if (mbDestroying || mpSelectedItem == nullptr) return;
  if (mpSelectedItem != apItem && !mpSelectedItem->IsDescendantOf(apItem)) return;
  mpSelectedItem->mbSelected = false;
  mpSelectedItem = nullptr;
  mlClickCount = 1;
  cGuiMessageData data;
  data.mpData = nullptr;
  ProcessMessage(eGuiMessage_SelectionChange, data, true, true);
}

cWidgetTreeItem* cWidgetTreeView::ItemAtRow(const std::vector<cWidgetTreeItem*>& avItems, int& alRow) const {
  for (cWidgetTreeItem* pItem : avItems) {
    if (alRow == 0) return pItem;
    --alRow;
    if (!pItem->mbExpanded) continue;
    // Skip a whole subtree when the row lies beyond it.
    const int lBelow = pItem->GetVisibleDescendantNum();
    if (alRow >= lBelow) {
      alRow -= lBelow;
      continue;
    }
    return ItemAtRow(pItem->mvChildren, alRow);
  }
  return nullptr;
}

cWidgetTreeItem* cWidgetTreeView::GetItemAtRow(int alRow) const {
  if (alRow < 0) return nullptr;
  int lRow = alRow;
  return ItemAtRow(mvItems, lRow);
}

void cWidgetTreeView::ItemsChanged() {
  mbItemsChanged = true;
  mbNeedsLayout = true;
}

void cWidgetTreeView::UpdateLayout() {
  mlVisibleRows = std::max(0, static_cast<int>(std::trunc(mvSize.y / RowHeight())) - 1);
  int lTotal = GetItemNum();
  for (const cWidgetTreeItem* pItem : mvItems)
    if (pItem->mbExpanded) lTotal += pItem->GetVisibleDescendantNum();
  if (mpSlider) {
    if (mlVisibleRows < lTotal) {
      mpSlider->SetMaxValue(lTotal - mlVisibleRows - 1);
      mpSlider->SetBarValueSize(mlVisibleRows);
    } else {
      mpSlider->SetMaxValue(0);
      mpSlider->SetBarValueSize(1);
    }
    mpSlider->SetButtonValueAdd(1);
    mpSlider->SetBarClickValueAdd(mlVisibleRows - 1);
  }
  mbItemsChanged = false;
}

void cWidgetTreeView::UpdateRowOffsets() {
  cGuiGfxElement* pExpand = mvGfxExpander[0];
  const cVector2f vE = pExpand ? pExpand->GetActiveSize() : cVector2f(0, 0);
  const float fH = mvDefaultFontSize.y;
  mvExpanderOffset = cVector2f(0, (fH - vE.y) * 0.5f);
  mvIconOffset = cVector2f(vE.x + kTextGap, 0);
  mvTextOffset = cVector2f(vE.x + kTextGap + kIconWidth + kTextGap, 0);
}

void cWidgetTreeView::SetDefaultFontSize(const cVector2f& avSize) {
  iWidget::SetDefaultFontSize(avSize);
  UpdateRowOffsets();
  ItemsChanged();
}

void cWidgetTreeView::OnLoadGraphics() {
  if (mpSkin == nullptr) return;
  mpGfxBackground = mpSkin->GetGfx(eGuiSkinGfx_ListBoxBackground);
  if (mpGui && mpGfxLine == nullptr)
    mpGfxLine = mpGui->CreateGfxFilledRect(cColor(0.3f, 0.3f, 0.3f, 0.4f), eGuiMaterial_Alpha);
  mpGfxSelection = mpSkin->GetGfx(eGuiSkinGfx_TextBoxSelectedTextBack);
  for (int i = 0; i < 4; ++i) {
    mvGfxBorders[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_FrameBorderRight + i));
    mvGfxCorners[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_FrameCornerLU + i));
  }
  mvGfxExpander[0] = mpSkin->GetGfx(eGuiSkinGfx_TreeViewExpand);
  mvGfxExpander[1] = mpSkin->GetGfx(eGuiSkinGfx_TreeViewCollapse);
  UpdateRowOffsets();
}

void cWidgetTreeView::OnChangeSize() {
  if (mpSlider) {
    mpSlider->SetSize(cVector2f(mfSliderWidth, mvSize.y));
    mpSlider->SetPosition(cVector3f(mvSize.x - mfSliderWidth, 0, mfZOffset + 0.2f));
  }
  UpdateLayout();
}

void cWidgetTreeView::OnInit() {
  if (mpSkin) mfSliderWidth = mpSkin->GetAttribute(eGuiSkinAttribute_ListBoxSliderWidth).x;
  mpSlider = mpSet->CreateWidgetSlider(eWidgetSliderOrientation_Vertical, cVector3f(0, 0, 0), cVector2f(0, 0), 0,
                                       this, tString());
  mpSlider->AddCallback(eGuiMessage_SliderMove, this, SliderMove);
  OnChangeSize();
}

bool cWidgetTreeView::SliderMove(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  static_cast<cWidgetTreeView*>(apObject)->mlFirstVisibleRow = aData.mlVal;
  return true;
}

void cWidgetTreeView::OnDraw(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  (void)apClipArea;
  if (mbNeedsLayout) {
    UpdateLayout();
    mbNeedsLayout = false;
  }
  const cVector3f vPos = GetGlobalPosition();
  mpSet->DrawGfx(mpGfxBackground, cVector3f(vPos.x, vPos.y, vPos.z + mfZOffset), mvSize);
  const cVector2f vLU = mvGfxCorners[0] ? mvGfxCorners[0]->GetActiveSize() : cVector2f(0, 0);
  const cVector2f vRD = mvGfxCorners[2] ? mvGfxCorners[2]->GetActiveSize() : cVector2f(0, 0);
  DrawBordersAndCorners(nullptr, mvGfxBorders, mvGfxCorners, vPos - cVector3f(vLU.x, vLU.y, 0),
                        cVector2f(mvSize.x + vLU.x + vRD.x, mvSize.y + vLU.y + vRD.y), false);
}

void cWidgetTreeView::OnDrawAfterClip(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  const cVector3f vPos = GetGlobalPosition();
  cGuiClipArea* pParent = apClipArea ? apClipArea : mpSet->GetRootClipArea();
  cGuiClipArea* pArea = pParent->CreateChild(vPos.x, vPos.y, mvSize.x - mfSliderWidth, mvSize.y);
  mpSet->SetCurrentClipArea(pArea);
  cVector3f vPen(vPos.x + kPenLeft, vPos.y, vPos.z + mfZOffset + 0.1f);
  int lRow = 0, lDrawn = 0;
  for (cWidgetTreeItem* pItem : mvItems) {
    if (lDrawn >= mlVisibleRows) break;
    pItem->Draw(vPen, lRow, lDrawn);
  }
  mpSet->SetCurrentClipArea(apClipArea);
}

bool cWidgetTreeView::OnMouseMove(const cGuiMessageData& aData) {
  (void)aData;
  return true;
}

bool cWidgetTreeView::OnMouseUp(const cGuiMessageData& aData) {
  (void)aData;
  return true;
}

bool cWidgetTreeView::OnMouseDown(const cGuiMessageData& aData) {
  if (aData.mlVal == eGuiMouseButton_WheelUp || aData.mlVal == eGuiMouseButton_WheelDown) {
    if (mpSlider) mpSlider->SetValue(mpSlider->GetValue() + (aData.mlVal == eGuiMouseButton_WheelUp ? -5 : 5));
    return true;
  }
  const cVector2f vLocal = GlobalToLocalPosition(aData.mvPos);
  const float fRow = RowHeight();
  const int lRow = static_cast<int>(std::trunc((vLocal.y - 2) / fRow));
  if (lRow < 0) return false;
  cWidgetTreeItem* pItem = GetItemAtRow(lRow + mlFirstVisibleRow);
  if (pItem == nullptr) return true;
  const cVector2f vClick(vLocal.x - (static_cast<float>(pItem->GetLevel()) * mfIndent + kPenLeft),
                         vLocal.y - fRow * static_cast<float>(lRow));
  if (vClick.x < 0) return true;
  const cVector2f vE = mvGfxExpander[0] ? mvGfxExpander[0]->GetActiveSize() : cVector2f(0, 0);
  if (vClick.x >= mvExpanderOffset.x && vClick.x <= mvExpanderOffset.x + vE.x && vClick.y >= mvExpanderOffset.y &&
      vClick.y <= mvExpanderOffset.y + vE.y) {
    pItem->mbExpanded = !pItem->mbExpanded;
    ItemsChanged();
  } else {
    SelectItem(pItem);
  }
  return true;
}

bool cWidgetTreeView::OnMouseDoubleClick(const cGuiMessageData& aData) {
  const cVector2f vLocal = GlobalToLocalPosition(aData.mvPos);
  if (vLocal.x > mvSize.x - mfSliderWidth) return false;
  if (mpSelectedItem && mlClickCount >= 2) {
    mlClickCount = 0;
    mpSelectedItem->mbExpanded = !mpSelectedItem->mbExpanded;
    ItemsChanged();
  }
  return true;
}

}  // namespace vyke
