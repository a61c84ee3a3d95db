/*
 * Gives one page of a tab frame its label, its content area and its hit test. The frame decides
 * which tab is in front and where the labels stand; the tab measures its own label from the
 * frame's font and graphics. Text and size changes feed mLabelRect, which the frame's label
 * layout, the mouse test and the drawing share. A press on the label goes to the frame, which
 * calls SetFocusedTab() back on the old and the new tab.
 */
#include "engine/gui/WidgetTab.h"

#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/resources/FontData.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {
cVector2f ActiveSize(cGuiGfxElement* apGfx) { return apGfx ? apGfx->GetActiveSize() : cVector2f(0, 0); }
}  // namespace

// The index is the number of tabs the frame lists at this moment, so a tab has to be built before
// the frame adds it: the first gets 0, the second 1.
cWidgetTab::cWidgetTab(cGuiSet* apSet, cGuiSkin* apSkin, cWidgetTabFrame* apFrame)
    : iWidget(eWidgetType_Tab, apSet, apSkin), mpFrame(apFrame), mlIndex(apFrame ? apFrame->GetTabNum() : 0) {}

cWidgetTab::~cWidgetTab() {
  if (mpSet && !mpSet->IsDestroyingAll() && mpContentFrame) mpSet->DestroyWidget(mpContentFrame);
}

bool cWidgetTab::IsFocusedTab() const { return mpFrame && mpFrame->GetFocusedTab() == this; }

void cWidgetTab::SetFocusedTab(bool abX) {
  if (mpFrame)
    SetPosition(cVector3f(mvPosition.x, mvPosition.y, abX ? mpFrame->GetForegroundZ() : mpFrame->GetBackgroundZ()));
  if (mpContentFrame == nullptr) return;
  mpContentFrame->SetVisible(abX);
  // mbContentEnabled has a say too, so coming to the front does not switch on content that is held
  // disabled.
  mpContentFrame->SetEnabled(abX && mbContentEnabled);
}

iWidget* cWidgetTab::CreateChildContainer() {
  const bool bH = mpFrame && mpFrame->mbHScrollBar;
  const bool bV = mpFrame && mpFrame->mbVScrollBar;
  mpContentFrame = mpSet->CreateWidgetFrame(cVector3f(0, 0, 0), cVector2f(0, 0), false, this, bH, bV, tString());
  mpContentFrame->SetClipActive(true);
  // The page starts disabled and hidden; SetFocusedTab(true) is what brings it up.
  mpContentFrame->SetEnabled(false);
  mpContentFrame->SetVisible(false);
  return mpContentFrame;
}

void cWidgetTab::OnInit() {
  mLabelRect = cRect2f();
  if (mpFrame) SetSize(mpFrame->GetSize());
  SetPosition(cVector3f(0, 0, mpFrame ? mpFrame->GetBackgroundZ() : 0.0f));
}

void cWidgetTab::OnChangeText() {
  if (mpFrame == nullptr) return;
  iFontData* pFont = mpFrame->GetDefaultFontType();
  const float fText = pFont ? pFont->GetLength(mpFrame->GetDefaultFontSize(), msText) : 0.0f;
  mLabelRect.w = fText + ActiveSize(mpFrame->mvGfxLabelBorders[0]).x + ActiveSize(mpFrame->mvGfxLabelBorders[1]).x;
}

void cWidgetTab::OnChangeSize() {
  if (mpFrame == nullptr) return;
  const float fDown = ActiveSize(mpFrame->mvGfxLabelBorders[3]).y;
  mLabelRect.y = 0;
  mLabelRect.h = ActiveSize(mpFrame->mvGfxLabelBorders[2]).y + mpFrame->GetDefaultFontSize().y + fDown;
  if (mpContentFrame == nullptr) return;
  const cVector2f vLU = ActiveSize(mpFrame->mvGfxPageCorners[0]);
  const cVector2f vRU = ActiveSize(mpFrame->mvGfxPageCorners[1]);
  const cVector2f vRD = ActiveSize(mpFrame->mvGfxPageCorners[2]);
  // The page overlaps the label's lower border. With label borders 4 high above and below and a
  // font height of 12 the label is 20 high; with page corners 6 high the content then starts at 20
  // - 4 + 6 = 22.
  mpContentFrame->SetPosition(cVector3f(vLU.x, mLabelRect.h - fDown + vLU.y, 0));
  mpContentFrame->SetSize(
      cVector2f(mvSize.x - vRU.x - vLU.x, mvSize.y - vRD.y - vLU.y - mLabelRect.h));
}

bool cWidgetTab::InLabel(const cVector2f& avGlobalPoint) {
  return cMath::CheckPointInRectIntersection(GlobalToLocalPosition(avGlobalPoint), mLabelRect);
}

bool cWidgetTab::PointIsInside(const cVector2f& avPoint, bool abOnlyClipped) {
  if (!PointIsInsideParentClip(avPoint)) return false;
  if (abOnlyClipped && !mbClipActive) return true;
  // A clipping tab is asked back by its own page whether the point lies within the tab's clip;
  // that clip is the tab's rectangle, and asking the page again would never end.
  if (mbAskingContent) return iWidget::PointIsInside(avPoint, abOnlyClipped);
  if (mpContentFrame) {
    mbAskingContent = true;
    const bool bInContent = mpContentFrame->PointIsInside(avPoint, abOnlyClipped);
    mbAskingContent = false;
    if (bInContent) return true;
  }
  // A label scrolled out of the row keeps its old rectangle, so its visibility counts as well as
  // the position.
  return mbLabelVisible && InLabel(avPoint);
}

bool cWidgetTab::OnMouseDown(const cGuiMessageData& aData) {
  // PointIsInside() accepts the page too, so the label is tested again here; a press elsewhere
  // stays unhandled.
  if (!mbLabelVisible || aData.mlVal != eGuiMouseButton_Left || !InLabel(aData.mvPos)) return false;
  if (mpFrame) mpFrame->SetFocusedTab(this);
  return true;
}

void cWidgetTab::OnDraw(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  (void)apClipArea;
  if (mpFrame == nullptr || mpContentFrame == nullptr) return;
  const bool bFocused = IsFocusedTab();
  const cVector3f vContentPos = mpContentFrame->GetGlobalPosition();
  // The page border is drawn by the focused tab alone; the other tabs draw at most their label.
  if (bFocused)
    DrawBordersAndCorners(mpFrame->mpGfxPageBackground, mpFrame->mvGfxPageBorders, mpFrame->mvGfxPageCorners,
                          vContentPos, mpContentFrame->GetSize(), true);
  if (!mbLabelVisible) return;
  const cVector3f& vPos = GetGlobalPosition();
  const cVector3f vLabelPos(vPos.x + mLabelRect.x, vPos.y + mLabelRect.y, vContentPos.z + 0.5f);
  DrawBordersAndCorners(bFocused ? mpFrame->mpGfxLabelBackgroundActive : mpFrame->mpGfxLabelBackground,
                        mpFrame->mvGfxLabelBorders, mpFrame->mvGfxLabelCorners, vLabelPos,
                        cVector2f(mLabelRect.w, mLabelRect.h), false);
  iFontData* pFont = mpFrame->GetDefaultFontType();
  if (pFont == nullptr) return;
  cColor color = mpFrame->GetDefaultFontColor();
  // A disabled tab keeps its label, with the text faded to an alpha of 0.2.
  color.a = IsEnabled() ? 1.0f : 0.2f;
  mpSet->DrawFont(msText, pFont,
                  vLabelPos + cVector3f(ActiveSize(mpFrame->mvGfxLabelBorders[0]).x,
                                        ActiveSize(mpFrame->mvGfxLabelBorders[2]).y, 0.1f),
                  mpFrame->GetDefaultFontSize(), color);
}

}  // namespace vyke
