/*
 * Scrolls the children of a clipped frame through two optional slider widgets. Events only raise
 * flags: changes to children or size set mbLayoutDirty, a slider move sets mbScrollMoved. OnUpdate
 * then works them off, layout first because it may move the sliders, and hands the resulting
 * scroll amount to the base widget. The sliders are children of the frame themselves, so they are
 * kept out of both the measuring and the scrolling.
 */
#include "engine/gui/WidgetFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetSlider.h"

namespace vyke {

namespace {
// Rounds halves upwards for negative values too, so -2.5 gives -2, where a plain cast would cut
// towards zero.
int RoundToInt(float afX) { return static_cast<int>(std::floor(afX + 0.5f)); }

// The share of the bar the handle covers; an empty or degenerate extent gives none instead of a
// division by zero.
int BarValueSize(float afExtent, float afSize) {
  // An extent of 400 in a frame of 100 gives 300 * 100 / 400 = 75, which is the visible quarter of
  // the 300 units that can be scrolled. A frame larger than its content gives a negative result.
  if (afExtent <= 0) return 0;
  return RoundToInt((afExtent - afSize) * afSize / afExtent);
}
}  // namespace

cWidgetFrame::cWidgetFrame(cGuiSet* apSet, cGuiSkin* apSkin, bool abHScrollBar, bool abVScrollBar)
    : iWidget(eWidgetType_Frame, apSet, apSkin), mbHScrollBarWanted(abHScrollBar), mbVScrollBarWanted(abVScrollBar) {
  SetClipActive(true);
}

cWidgetFrame::~cWidgetFrame() {
  // When the set is destroying all its widgets, the bars are left to it, since they are widgets of
  // the set as well.
  if (mpSet == nullptr || mpSet->IsDestroyingAll()) return;
  if (mpHScrollBar) mpSet->DestroyWidget(mpHScrollBar);
  if (mpVScrollBar) mpSet->DestroyWidget(mpVScrollBar);
}

void cWidgetFrame::OnInit() {
  // The bars are made here rather than in the constructor: only now is the frame a widget of its
  // set that children can be attached to.
  if (mbHScrollBarWanted) mpHScrollBar = CreateScrollBar(false);
  if (mbVScrollBarWanted) mpVScrollBar = CreateScrollBar(true);
}

// The bar gets only its thickness here; OnChangeSize gives it length and place. It starts hidden
// and disabled until a layout finds content that overflows.
cWidgetSlider* cWidgetFrame::CreateScrollBar(bool abVertical) {
  cWidgetSlider* pBar = mpSet->CreateWidgetSlider(
      abVertical ? eWidgetSliderOrientation_Vertical : eWidgetSliderOrientation_Horizontal, cVector3f(0, 0, 0),
      abVertical ? cVector2f(kScrollBarThickness, 0) : cVector2f(0, kScrollBarThickness), 0, this, tString());
  // The bar is a child of the frame and would otherwise move away with the content it scrolls.
  pBar->SetAffectedByScroll(false);
  pBar->AddCallback(eGuiMessage_SliderMove, this, ScrollBarMove);
  pBar->SetVisible(false);
  pBar->SetEnabled(false);
  return pBar;
}

bool cWidgetFrame::ScrollBarMove(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  (void)aData;
  // apObject is the frame given to AddCallback. The new value is not read here but in the next
  // OnUpdate.
  static_cast<cWidgetFrame*>(apObject)->mbScrollMoved = true;
  return true;
}

void cWidgetFrame::OnAttachChild(iWidget* apChild) {
  (void)apChild;
  mbLayoutDirty = true;
}

void cWidgetFrame::OnRemoveChild(iWidget* apChild) {
  (void)apChild;
  mbLayoutDirty = true;
}

void cWidgetFrame::OnChildUpdate(iWidget* apChild) {
  (void)apChild;
  mbLayoutDirty = true;
}

void cWidgetFrame::OnLoadGraphics() {
  if (mpSkin == nullptr) return;
  mpGfxBackground = mpSkin->GetGfx(eGuiSkinGfx_FrameBackground);
  for (int i = 0; i < 4; ++i) {
    mvGfxBorders[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_FrameBorderRight + i));
    mvGfxCorners[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_FrameCornerLU + i));
  }
}

void cWidgetFrame::OnChangeSize() {
  const float fBar = kScrollBarThickness;
  if (mpHScrollBar) {
    // A visible bar on the other axis takes its thickness off the length, so the two do not
    // overlap in the corner: a frame 200 wide leaves 182 for the horizontal bar.
    const bool bVBar = mpVScrollBar && mpVScrollBar->IsVisible();
    mpHScrollBar->SetSize(cVector2f(bVBar ? mvSize.x - fBar : mvSize.x, fBar));
    mpHScrollBar->SetPosition(cVector3f(0, mvSize.y - fBar, 0.7f));
  }
  if (mpVScrollBar) {
    const bool bHBar = mpHScrollBar && mpHScrollBar->IsVisible();
    mpVScrollBar->SetSize(cVector2f(fBar, bHBar ? mvSize.y - fBar : mvSize.y));
    mpVScrollBar->SetPosition(cVector3f(mvSize.x - fBar, 0, 0.7f));
  }
  mbLayoutDirty = true;
}

void cWidgetFrame::UpdateScrollBars(cVector3f& avScroll) {
  // Cleared before the work, so that a child update raised while the bars are changed below asks
  // for another layout instead of being lost.
  mbLayoutDirty = false;
  bool bHNeeded = false;
  bool bVNeeded = false;
  // With no visible child the extent stays hugely negative, so both overflows are negative and
  // both bars are hidden.
  mvContentExtent = cVector2f(-999999.9f, -999999.9f);
  for (iWidget* pChild : mlstChildren) {
    if (pChild == mpHScrollBar || pChild == mpVScrollBar || !pChild->IsVisible()) continue;
    const cVector3f& vPos = pChild->GetLocalPosition();
    const cVector2f& vSize = pChild->GetSize();
    // Compares with the part now scrolled into view, so a child that lies before the scroll
    // position asks for a bar just like one beyond the far edge.
    if (vPos.x < avScroll.x || vPos.x + vSize.x > avScroll.x + mvSize.x) bHNeeded = true;
    if (vPos.y < avScroll.y || vPos.y + vSize.y > avScroll.y + mvSize.y) bVNeeded = true;
    mvContentExtent.x = std::max(mvContentExtent.x, vPos.x + vSize.x);
    mvContentExtent.y = std::max(mvContentExtent.y, vPos.y + vSize.y);
  }

  if (mpHScrollBar) {
    // A vertical bar covers part of the width, so its thickness must be scrollable as well:
    // content 300 wide in a frame of 200 gives 300 - 200 + 18 = 118.
    const float fOverflowX =
        mvContentExtent.x - mvSize.x + ((bVNeeded && mpVScrollBar) ? mpVScrollBar->GetSize().x : 0.0f);
    // As for the vertical bar: content that fits needs no scrolling even while the frame is still
    // scrolled past it, or the bar would stay up with a negative maximum and the content scrolled
    // out of sight.
    if (fOverflowX <= 0) bHNeeded = false;
    mpHScrollBar->SetMaxValue(RoundToInt(fOverflowX) + 1);
    const int lBarSize = BarValueSize(mvContentExtent.x, mvSize.x);
    mpHScrollBar->SetBarValueSize(lBarSize);
    mpHScrollBar->SetButtonValueAdd(RoundToInt(mvSize.x * 0.1f));
    mpHScrollBar->SetBarClickValueAdd(lBarSize);
    // Content may have shrunk under the current scroll: with an overflow of 50 and a scroll of 120
    // the bar goes back to 50. A bar that is not needed returns to 0.
    if (bHNeeded && fOverflowX > 0 && fOverflowX < avScroll.x)
      mpHScrollBar->SetValue(RoundToInt(fOverflowX), true);
    else if (!bHNeeded)
      mpHScrollBar->SetValue(0, true);
    mpHScrollBar->SetEnabled(bHNeeded);
    mpHScrollBar->SetVisible(bHNeeded);
  }

  if (mpVScrollBar) {
    const float fOverflowY =
        mvContentExtent.y - mvSize.y + ((bHNeeded && mpHScrollBar) ? mpHScrollBar->GetSize().y : 0.0f);
    if (fOverflowY <= 0) bVNeeded = false;
    mpVScrollBar->SetMaxValue(RoundToInt(fOverflowY) + 1);
    const int lBarSize = BarValueSize(mvContentExtent.y, mvSize.y);
    mpVScrollBar->SetBarValueSize(lBarSize);
    mpVScrollBar->SetButtonValueAdd(RoundToInt(mvSize.y * 0.1f));
    mpVScrollBar->SetBarClickValueAdd(lBarSize);
    if (bVNeeded && fOverflowY < avScroll.y)
      mpVScrollBar->SetValue(RoundToInt(fOverflowY), true);
    else if (!bVNeeded)
      mpVScrollBar->SetValue(0, true);
    mpVScrollBar->SetEnabled(bVNeeded);
    mpVScrollBar->SetVisible(bVNeeded);
  }
}

void cWidgetFrame::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  cVector3f vScroll = GetScrollAmount();
  // While the frame is invisible the flag stays set, so the layout is made up for on the first
  // update after it is shown.
  if (mbLayoutDirty && (mpHScrollBar || mpVScrollBar) && IsVisible()) UpdateScrollBars(vScroll);
  // The flag starts out true, so the first update takes its scroll amount from the bars.
  if (mbScrollMoved) {
    mbScrollMoved = false;
    if (mpHScrollBar) vScroll.x = static_cast<float>(mpHScrollBar->GetValue());
    if (mpVScrollBar) vScroll.y = static_cast<float>(mpVScrollBar->GetValue());
  }
  SetScrollAmount(vScroll);
}

// Left and right clicks are always consumed. Anything else is refused when a modifier is held or
// no vertical bar is showing, which leaves the wheel to others.
bool cWidgetFrame::OnMouseDown(const cGuiMessageData& aData) {
  if (aData.mlVal == eGuiMouseButton_Left || aData.mlVal == eGuiMouseButton_Right) return true;
  if (aData.mKeyPress.GetModifier() != 0 || mpVScrollBar == nullptr || !mpVScrollBar->IsVisible()) return false;
  // A button step is a tenth of the frame height, so a frame 200 high scrolls 3 * 20 = 60 per
  // wheel event.
  const int lStep = 3 * mpVScrollBar->GetButtonValueAdd();
  if (aData.mlVal == eGuiMouseButton_WheelUp)
    mpVScrollBar->SetValue(mpVScrollBar->GetValue() - lStep, true);
  else if (aData.mlVal == eGuiMouseButton_WheelDown)
    mpVScrollBar->SetValue(mpVScrollBar->GetValue() + lStep, true);
  return true;
}

// With a maximum of 119, a fraction of 0.5 gives floor(59.5 + 0.5) = 60.
void cWidgetFrame::ScrollToPosition(const cVector2f& avPos) {
  if (mpHScrollBar)
    mpHScrollBar->SetValue(static_cast<int>(std::floor(static_cast<float>(mpHScrollBar->GetMaxValue()) * avPos.x + 0.5f)),
                           true);
  if (mpVScrollBar)
    mpVScrollBar->SetValue(static_cast<int>(std::floor(static_cast<float>(mpVScrollBar->GetMaxValue()) * avPos.y + 0.5f)),
                           true);
}

void cWidgetFrame::OnDraw(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  (void)apClipArea;
  if (!mbDrawFrame) return;
  const cVector2f vLU = mvGfxCorners[0] ? mvGfxCorners[0]->GetActiveSize() : cVector2f(0, 0);
  const cVector2f vRD = mvGfxCorners[2] ? mvGfxCorners[2]->GetActiveSize() : cVector2f(0, 0);
  // The rectangle is widened by the corners so that the border lies around the content: 100 x 60
  // with 8 x 8 corners becomes 116 x 76, starting 8 further left and up. This has to happen in
  // OnDraw, before the frame's own clip area would cut it off.
  DrawBordersAndCorners(nullptr, mvGfxBorders, mvGfxCorners, GetGlobalPosition() - cVector3f(vLU.x, vLU.y, 0),
                        cVector2f(mvSize.x + vLU.x + vRD.x, mvSize.y + vLU.y + vRD.y), false);
}

void cWidgetFrame::OnDrawAfterClip(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  (void)apClipArea;
  // Drawn after the clip is set but before the children, as iWidget::Draw orders it.
  if (!mbDrawBackground) return;
  cGuiGfxElement* pGfx = mpGfxBackground;
  if (mbBackgroundShowsColor) pGfx = mpSet->GetGui() ? mpSet->GetGui()->GetWhiteRectGfx() : nullptr;
  mpSet->DrawGfx(pGfx, GetGlobalPosition() + cVector3f(0, 0, mfBackgroundZ), mvSize, mBackgroundColor);
}

}  // namespace vyke
