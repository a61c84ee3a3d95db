/*
 * Implements a pane whose header click shows or hides its contents, and a container that stacks
 * such panes vertically. The contents live in an inner dummy widget, whose size SetExpanded adds
 * to the header's to get the pane's size. When the expanded state changes, the pane asks its
 * container to stack all panes again. The two hold plain pointers to each other, so each
 * destructor unlinks itself from the other side.
 */
#include "engine/gui/WidgetCollapsiblePane.h"

#include <algorithm>

#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/resources/FontData.h"

namespace vyke {

namespace {
cVector2f ActiveSize(cGuiGfxElement* apGfx) { return apGfx ? apGfx->GetActiveSize() : cVector2f(0, 0); }
}  // namespace

cWidgetCollapsiblePane::cWidgetCollapsiblePane(cGuiSet* apSet, cGuiSkin* apSkin) : iWidget(kType, apSet, apSkin) {}

cWidgetCollapsiblePane::~cWidgetCollapsiblePane() {
  // Also when destroyed as the root of a subtree; when the whole set goes, parents are unlinked first.
  if (mpContainer && mpParent == mpContainer) mpContainer->ForgetPane(this);
}

void cWidgetCollapsiblePane::OnLoadGraphics() {
  if (mpSkin == nullptr) return;
  for (int i = 0; i < 4; ++i) {
    mvGfxBorders[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_ButtonUpBorderRight + i));
    mvGfxCorners[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_ButtonUpCornerLU + i));
  }
  mvGfxArrow[0] = mpSkin->GetGfx(eGuiSkinGfx_CollapsiblePaneCollapsed);
  mvGfxArrow[1] = mpSkin->GetGfx(eGuiSkinGfx_CollapsiblePaneExpanded);
}

iWidget* cWidgetCollapsiblePane::CreateChildContainer() {
  cWidgetDummy* pDummy = mpSet->CreateWidgetDummy(cVector3f(0, 0, 0), this, tString());
  pDummy->SetEncloseChildren(true, true);
  // Starts hidden; SetExpanded sets the visibility from then on.
  pDummy->SetVisible(false);
  mpContents = pDummy;
  return pDummy;
}

void cWidgetCollapsiblePane::OnInit() {
  const float fH = mvDefaultFontSize.y;
  mfPadding = 4;
  mfFontHeight = fH;
  // With a font height of 12 the header is 20 high and the contents start at y = 22. An arrow
  // image of 8 x 8 then sits at (4, 6) and the caption at (16, 4).
  mvHeaderSize.y = fH + 8;
  if (mpContents) mpContents->SetPosition(cVector3f(0, fH + 8 + 2, 0));
  const cVector2f vArrow = ActiveSize(mvGfxArrow[0]);
  mvArrowPos = cVector2f(mfPadding, (mvHeaderSize.y - vArrow.y) * 0.5f);
  mvCaptionPos = cVector2f(vArrow.x + mfPadding + mfPadding, mfPadding);
}

void cWidgetCollapsiblePane::OnChangeText() {
  mfCaptionWidth = mpDefaultFontType ? mpDefaultFontType->GetLength(mvDefaultFontSize, msText) : 0.0f;
  mvHeaderSize.x = mfCaptionWidth + mvCaptionPos.x;
  // Passing the current state changes nothing but the size, which is recomputed from the new
  // header width.
  SetExpanded(mbExpanded);
}

void cWidgetCollapsiblePane::SetExpanded(bool abX) {
  if (mpContents) mpContents->SetVisible(abX);
  cVector2f vSize = mvHeaderSize;
  if (abX && mpContents) {
    const cVector2f& vContents = mpContents->GetSize();
    // The 2 is the gap OnInit leaves under the header, and 10 stays free below the contents: a
    // header of 20 and contents of 60 give 92.
    vSize = cVector2f(std::max(mvHeaderSize.x, vContents.x), mvHeaderSize.y + vContents.y + 2 + 10);
  }
  SetSize(vSize);
  const bool bChanged = abX != mbExpanded;
  mbExpanded = abX;
  // Comes last because StackPanes reads the pane's new size.
  if (bChanged && mpContainer) mpContainer->StackPanes();
}

void cWidgetCollapsiblePane::SetContainer(cWidgetCollapsiblePaneContainer* apContainer) {
  mpContainer = apContainer;
  if (apContainer) SetDefaultFontSize(apContainer->GetDefaultFontSize());
  OnChangeText();
  mvHeaderSize.y = 2 * mfPadding + mfFontHeight;
  // Must follow OnChangeText, which sets the header to the caption's width; in a container the
  // header spans the container instead. The second SetExpanded applies this width.
  mvHeaderSize.x = apContainer ? apContainer->GetSize().x : mfCaptionWidth + mvCaptionPos.x;
  SetExpanded(mbExpanded);
}

bool cWidgetCollapsiblePane::OnMouseDown(const cGuiMessageData& aData) {
  if (aData.mlVal != eGuiMouseButton_Left) return false;
  const cVector2f vLocal = GlobalToLocalPosition(aData.mvPos);
  // Both edges count as inside. A left click below the header is still handled but toggles
  // nothing.
  if (vLocal.x >= 0 && vLocal.y >= 0 && vLocal.x <= mvHeaderSize.x && vLocal.y <= mvHeaderSize.y)
    SetExpanded(!mbExpanded);
  return true;
}

bool cWidgetCollapsiblePane::OnMouseMove(const cGuiMessageData& aData) {
  (void)aData;
  return true;
}

bool cWidgetCollapsiblePane::OnMouseUp(const cGuiMessageData& aData) { return aData.mlVal == eGuiMouseButton_Left; }

void cWidgetCollapsiblePane::OnDraw(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  (void)apClipArea;
  const cVector3f vPos = GetGlobalPosition();
  DrawBordersAndCorners(nullptr, mvGfxBorders, mvGfxCorners, vPos, mvHeaderSize, false);
  mpSet->DrawGfx(mvGfxArrow[mbExpanded ? 1 : 0], vPos + cVector3f(mvArrowPos.x, mvArrowPos.y, 0));
  // Plain text: the widget's colour multiplier does not tint the caption.
  if (mpDefaultFontType)
    mpSet->DrawFont(msText, mpDefaultFontType, cVector3f(vPos.x + mvCaptionPos.x, vPos.y + mvCaptionPos.y, vPos.z),
                    mvDefaultFontSize, mDefaultFontColor, eFontAlign_Left);
}

//////////////////////////////////////////////////////////////////////////
// Container
//////////////////////////////////////////////////////////////////////////

cWidgetCollapsiblePaneContainer::cWidgetCollapsiblePaneContainer(cGuiSet* apSet, cGuiSkin* apSkin)
    : iWidget(kType, apSet, apSkin) {}

cWidgetCollapsiblePaneContainer::~cWidgetCollapsiblePaneContainer() {
  // Clearing the back pointer keeps a pane that outlives the container from calling ForgetPane on
  // it. When the whole set goes, the pane pointers are not touched.
  if (mpSet && !mpSet->IsDestroyingAll())
    for (cWidgetCollapsiblePane* pPane : mvPanes) pPane->mpContainer = nullptr;
  mvPanes.clear();
}

cWidgetCollapsiblePane* cWidgetCollapsiblePaneContainer::AddPane(const tWString& asLabel) {
  if (mpSet == nullptr) return nullptr;
  cWidgetCollapsiblePane* pPane = mpSet->CreateWidgetCollapsiblePane(cVector3f(0, 0, 0), asLabel, this, tString());
  // Gives the pane its font size and header width before StackPanes reads its height.
  pPane->SetContainer(this);
  mvPanes.push_back(pPane);
  StackPanes();
  return pPane;
}

void cWidgetCollapsiblePaneContainer::StackPanes() {
  float fY = 0;
  // Panes keep the order they were added in. Heights of 20, 92 and 20 put them at y = 0, 20 and
  // 112 and make the container 132 high; its width is kept.
  for (cWidgetCollapsiblePane* pPane : mvPanes) {
    pPane->SetPosition(cVector3f(0, fY, 0.1f));
    fY += pPane->GetSize().y;
  }
  SetSize(cVector2f(mvSize.x, fY));
}

void cWidgetCollapsiblePaneContainer::ForgetPane(cWidgetCollapsiblePane* apPane) {
  // Only removes the entry; the remaining panes keep their places until the next StackPanes.
  mvPanes.erase(std::remove(mvPanes.begin(), mvPanes.end(), apPane), mvPanes.end());
}

}  // namespace vyke
