/*
 * Lays out header labels side by side and draws the visible items beneath them as a table, one
 * property per column. The labels hold the column geometry: their x and width decide where cells
 * start, where they are clipped and what GetColumnWidth returns. mvColumns and mvHeaderLabels run
 * in parallel, so one index must mean the same column in both. Changing a width or the box's
 * position goes through LayoutColumns, which places the labels again before the next draw reads
 * them.
 */
#include "engine/gui/WidgetMultiPropertyListBox.h"

#include <algorithm>

#include "engine/gui/GuiDrawObject.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/resources/FontData.h"
#include "engine/system/String.h"

namespace vyke {

namespace {
const cColor kHeaderColor(0.82f, 0.81f, 0.79f, 1);
}

cWidgetMultiPropertyListBox::cWidgetMultiPropertyListBox(cGuiSet* apSet, cGuiSkin* apSkin)
    : iWidgetListBoxBase(apSet, apSkin) {
  // Reserves the top row for the header; GetItemStartPos moves the items down by this many rows.
  mlHeaderRows = 1;
}

cWidgetMultiPropertyListBox::~cWidgetMultiPropertyListBox() {
  // When the whole set goes, it takes the labels along, and destroying them here as well would be
  // one time too many.
  if (mpSet && !mpSet->IsDestroyingAll()) {
    for (cWidgetLabel* pLabel : mvHeaderLabels) mpSet->DestroyWidget(pLabel);
  }
  mvHeaderLabels.clear();
}

void cWidgetMultiPropertyListBox::OnLoadGraphics() {
  iWidgetListBoxBase::OnLoadGraphics();
  mfIconSize = 15;
}

float cWidgetMultiPropertyListBox::HeaderTextWidth(const cWidgetLabel* apLabel) const {
  // Without a font there is nothing to measure, and the minimum column width falls to 0.
  if (mpDefaultFontType == nullptr) return 0;
  return std::max(0.0f, mpDefaultFontType->GetLength(mvDefaultFontSize, apLabel->GetText()));
}

void cWidgetMultiPropertyListBox::AddColumn(const tString& asName, int alIndex, eFontAlign aAlign) {
  // Pushed together with the label below; DrawItems uses the column's index to fetch its label.
  mvColumns.push_back(cColumn{asName, alIndex, aAlign});
  cWidgetLabel* pLabel = mpSet->CreateWidgetLabel(cVector3f(0, 0, mfZOffset + 0.5f), cVector2f(-1, -1),
                                                  cString::To16Char(asName), this, tString());
  pLabel->SetDefaultFontSize(mvDefaultFontSize);
  pLabel->SetBackGroundColor(kHeaderColor);
  mvHeaderLabels.push_back(pLabel);
  // The column starts exactly as wide as its header text, keeping the label's own height.
  pLabel->SetSize(cVector2f(HeaderTextWidth(pLabel), pLabel->GetSize().y));
  LayoutColumns();
}

void cWidgetMultiPropertyListBox::SetColumnWidth(int alIdx, float afWidth) {
  cWidgetLabel* pLabel = GetColumnLabel(alIdx);
  if (pLabel == nullptr) return;
  // With a header text 60 wide, asking for 40 gives 60 and asking for 90 gives 90.
  pLabel->SetSize(cVector2f(std::max(afWidth, HeaderTextWidth(pLabel)), pLabel->GetSize().y));
  LayoutColumns();
}

float cWidgetMultiPropertyListBox::GetColumnWidth(int alIdx) const {
  cWidgetLabel* pLabel = GetColumnLabel(alIdx);
  return pLabel ? pLabel->GetSize().x : 0;
}

cWidgetLabel* cWidgetMultiPropertyListBox::GetColumnLabel(int alIdx) const {
  if (alIdx < 0 || alIdx >= static_cast<int>(mvHeaderLabels.size())) return nullptr;
  return mvHeaderLabels[static_cast<size_t>(alIdx)];
}

void cWidgetMultiPropertyListBox::LayoutColumns() {
  // The header band is drawn at the draw z offset plus 0.01, and the offset rises when the box
  // stands level with its parent: the labels keep in front of the band, their background too.
  const float fZ = DrawZOffset() + 0.02f;
  // Each column starts where the previous one ends: widths 60, 100 and 80 put the labels at 0, 60
  // and 160.
  float fX = 0;
  for (cWidgetLabel* pLabel : mvHeaderLabels) {
    const cVector3f vPos(fX, 0, fZ);
    if (pLabel->GetLocalPosition() != vPos) pLabel->SetPosition(vPos);
    fX += pLabel->GetSize().x;
  }
}

// A move can change the draw z offset, so the labels need their depth worked out again.
void cWidgetMultiPropertyListBox::OnChangePosition() { LayoutColumns(); }

cVector3f cWidgetMultiPropertyListBox::GetItemStartPos() {
  const cVector3f& vPos = GetGlobalPosition();
  return cVector3f(vPos.x, vPos.y + RowHeight() * static_cast<float>(mlHeaderRows), vPos.z + DrawZOffset() + 0.02f);
}

cVector3f cWidgetMultiPropertyListBox::GetItemPosOnList(cWidgetItem* apItem, int alColumn) {
  cVector3f vPos = GetItemLocalPosition(apItem);
  // An invalid column keeps the x of the item's own position.
  if (cWidgetLabel* pLabel = GetColumnLabel(alColumn)) vPos.x = pLabel->GetLocalPosition().x;
  return vPos;
}

void cWidgetMultiPropertyListBox::DrawItems(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  const cVector3f vPos = GetGlobalPosition();
  mpSet->DrawGfx(mpGfxBackground, cVector3f(vPos.x, vPos.y, vPos.z + DrawZOffset() + 0.01f),
                 cVector2f(mvSize.x, RowHeight()), kHeaderColor);

  cGuiClipArea* pParent = apClipArea ? apClipArea : mpSet->GetRootClipArea();
  // One clip area per column is made for the draw and shared by its rows, so long text is cut at
  // the column's edge instead of running into its neighbour.
  std::vector<cGuiClipArea*> vColumnAreas;
  for (cWidgetLabel* pLabel : mvHeaderLabels) {
    const cVector3f& vLabel = pLabel->GetGlobalPosition();
    vColumnAreas.push_back(pParent->CreateChild(vLabel.x, vLabel.y, pLabel->GetSize().x, mvSize.y));
  }

  cVector3f vRow = GetItemStartPos();
  // The bound is inclusive, so one row beyond mlMaxItems is drawn when it exists: from item 5 with
  // a maximum of 10, items 5 to 15.
  for (int i = mlFirstItem; i < mlItemCount && i - mlFirstItem <= mlMaxItems; ++i) {
    cWidgetItem* pItem = GetItem(i);
    if (pItem == nullptr) continue;
    const bool bSelected = pItem->IsSelectable() && pItem->IsSelected();
    // The bar lies 0.01 behind the cells and stops short of the slider's width.
    if (bSelected)
      mpSet->DrawGfx(mpGfxSelection, cVector3f(vPos.x, vRow.y, vRow.z - 0.01f),
                     cVector2f(mvSize.x - mfSliderWidth, RowHeight()));
    for (size_t c = 0; c < mvColumns.size(); ++c) {
      const cWidgetItemProperty* pProp = pItem->GetProperty(mvColumns[c].mlPropertyIndex);
      // An item lacking this property leaves the cell blank.
      if (pProp == nullptr) continue;
      cWidgetLabel* pLabel = mvHeaderLabels[c];
      float fX = pLabel->GetGlobalPosition().x;
      // Right-aligned text ends 10 before the column's edge: a label at 60 with width 100 anchors
      // it at 150.
      if (mvColumns[c].mAlign == eFontAlign_Right) fX += pLabel->GetSize().x - 10;
      cGuiClipArea* pPrevious = mpSet->GetCurrentClipArea();
      mpSet->SetCurrentClipArea(vColumnAreas[c]);
      const cVector3f vCell(fX, vRow.y, vRow.z);
      if (pProp->mlKind == cWidgetItemProperty::eKind_Text) {
        if (bSelected)
          DrawDefaultTextHighlighted(pProp->msText, vCell, mvColumns[c].mAlign);
        else
          DrawDefaultText(pProp->msText, vCell, mvColumns[c].mAlign);
      } else if (pProp->mpGraphic) {
        mpSet->DrawGfx(pProp->mpGraphic, vCell, cVector2f(mfIconSize, mfIconSize));
      }
      // Put back after every cell, or later drawing would stay confined to this column.
      mpSet->SetCurrentClipArea(pPrevious);
    }
    vRow.y += RowHeight();
  }
}

}  // namespace vyke
