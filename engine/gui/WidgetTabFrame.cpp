/*
 * Keeps a list of tabs, one of them focused, and lays out their labels in a row that can scroll.
 * LayoutLabels() is the one place that decides which labels show and what state the arrows have,
 * so adding or clearing tabs, resizing and scrolling all end in it. Every focus change runs
 * through SetFocusedTab(), whether it comes from a label, an index or a pad button.
 * OnLoadGraphics() has to run before OnInit(), which builds the arrows from the size and images
 * read there.
 */
#include "engine/gui/WidgetTabFrame.h"

#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetTab.h"

namespace vyke {

cWidgetTabFrame::cWidgetTabFrame(cGuiSet* apSet, cGuiSkin* apSkin, bool abHScrollBar, bool abVScrollBar)
    : iWidget(eWidgetType_TabFrame, apSet, apSkin), mbHScrollBar(abHScrollBar), mbVScrollBar(abVScrollBar) {
  SetClipActive(true);
}

cWidgetTabFrame::~cWidgetTabFrame() {
  if (mpSet == nullptr || mpSet->IsDestroyingAll()) return;
  if (mpLeftArrow) mpSet->DestroyWidget(mpLeftArrow);
  if (mpRightArrow) mpSet->DestroyWidget(mpRightArrow);
  // The pointers must be null before ClearTabs(), whose LayoutLabels() would otherwise reach for
  // the destroyed arrows.
  mpLeftArrow = mpRightArrow = nullptr;
  // With the arrows gone, equal counts mean that the tabs are the only children left.
  if (mlstChildren.size() == mvTabs.size()) {
    ClearTabs();
  } else {
    // Tabs left in the set beside the frame's other children must not reach back into it.
    for (cWidgetTab* pTab : mvTabs) pTab->mpFrame = nullptr;
  }
}

//////////////////////////////////////////////////////////////////////////
// Tabs
//////////////////////////////////////////////////////////////////////////

cWidgetTab* cWidgetTabFrame::AddTab(const tWString& asTabCaption) {
  if (mpSet == nullptr) return nullptr;
  cWidgetTab* pTab = mpSet->CreateWidgetTab(this, asTabCaption, tString());
  // The first tab gets the focus before it is listed, so a listener to that SelectionChange still
  // sees a tab count of 0.
  if (mvTabs.empty()) SetFocusedTab(pTab);
  mvTabs.push_back(pTab);
  LayoutLabels();
  return pTab;
}

void cWidgetTabFrame::ClearTabs() {
  std::vector<cWidgetTab*> vTabs;
  // The list and the focus are emptied first, so nothing that runs while the tabs are destroyed
  // can find one of them through the frame.
  vTabs.swap(mvTabs);
  mpFocusedTab = nullptr;
  // New tabs start the row again; a row scrolled past them would hide them all.
  mlFirstVisibleTab = 0;
  mlLastVisibleTab = 0;
  if (mpSet)
    for (cWidgetTab* pTab : vTabs) mpSet->DestroyWidget(pTab, true);
  LayoutLabels();
}

cWidgetTab* cWidgetTabFrame::GetTab(int alIdx) const {
  if (alIdx < 0 || alIdx >= GetTabNum()) return nullptr;
  return mvTabs[static_cast<size_t>(alIdx)];
}

cWidgetTab* cWidgetTabFrame::GetTab(const tWString& asTabCaption) const {
  for (cWidgetTab* pTab : mvTabs)
    if (pTab->GetText() == asTabCaption) return pTab;
  return nullptr;
}

int cWidgetTabFrame::GetTabOnTopIndex() const {
  for (size_t i = 0; i < mvTabs.size(); ++i)
    if (mvTabs[i] == mpFocusedTab) return static_cast<int>(i);
  return -1;
}

void cWidgetTabFrame::SetFocusedTab(cWidgetTab* apTab) {
  // Null, a tab of another frame and the tab already in front are ignored, so no message goes out
  // without a change.
  if (apTab == mpFocusedTab || apTab == nullptr || apTab->GetParentTabFrame() != this) return;
  if (mpFocusedTab) mpFocusedTab->SetFocusedTab(false);
  mpFocusedTab = apTab;
  mpFocusedTab->SetFocusedTab(true);
  cGuiMessageData data(mpFocusedTab->GetIndex());
  ProcessMessage(eGuiMessage_SelectionChange, data);
}

void cWidgetTabFrame::SetFocusedTabByIndex(int alIdx) {
  if (cWidgetTab* pTab = GetTab(alIdx)) SetFocusedTab(pTab);
}

//////////////////////////////////////////////////////////////////////////
// Label row
//////////////////////////////////////////////////////////////////////////

void cWidgetTabFrame::LayoutLabels() {
  const int lCount = GetTabNum();
  // Room is kept for both arrows even while they are hidden. A frame 200 wide with buttons of 16
  // leaves 200 - 2 * 17 = 166 for labels.
  const float fAvailable = mvSize.x - 2 * (mfButtonSize + 1);
  float fX = mfFirstTabOffset;
  for (int i = 0; i < lCount && i < mlFirstVisibleTab; ++i) mvTabs[static_cast<size_t>(i)]->SetLabelVisible(false);
  int i = mlFirstVisibleTab;
  bool bAllFitted = true;
  for (; i < lCount; ++i) {
    cWidgetTab* pTab = mvTabs[static_cast<size_t>(i)];
    const float fWidth = pTab->GetLabelRect().w;
    // The first label that does not fit ends the row. With 166 available, an offset of 4, a
    // separation of 2 and labels 60 wide, two labels end at 64 and 126; the third would end at
    // 188, so the last visible index is 1.
    if (fX > fAvailable || fX + fWidth > fAvailable) {
      mlLastVisibleTab = i - 1;
      bAllFitted = false;
      break;
    }
    pTab->SetLabelPosX(fX);
    pTab->SetLabelVisible(true);
    fX += fWidth + mfTabSeparation;
  }
  // Without tabs this gives -1, and the tests below then disable and hide both arrows.
  if (bAllFitted) mlLastVisibleTab = lCount - 1;
  for (; i < lCount; ++i) mvTabs[static_cast<size_t>(i)]->SetLabelVisible(false);

  if (mpLeftArrow == nullptr || mpRightArrow == nullptr) return;
  mpLeftArrow->SetEnabled(mlFirstVisibleTab > 0);
  mpRightArrow->SetEnabled(mlLastVisibleTab < lCount - 1);
  // The arrows show as soon as a label is missing on either side: of three tabs, 0 to 1 visible
  // gives 1 < 2, while 0 to 2 gives 2 < 2 and hides them.
  const bool bArrows = mlLastVisibleTab - mlFirstVisibleTab < lCount - 1;
  mpLeftArrow->SetVisible(bArrows);
  mpRightArrow->SetVisible(bArrows);
}

bool cWidgetTabFrame::ArrowPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)aData;
  auto* pFrame = static_cast<cWidgetTabFrame*>(apObject);
  if (apWidget == pFrame->mpLeftArrow) {
    if (pFrame->mlFirstVisibleTab > 0) --pFrame->mlFirstVisibleTab;
  } else if (apWidget == pFrame->mpRightArrow) {
    // Only the first index moves; LayoutLabels() works out the last one from it.
    if (pFrame->mlLastVisibleTab < pFrame->GetTabNum() - 1) ++pFrame->mlFirstVisibleTab;
  } else {
    return false;
  }
  pFrame->LayoutLabels();
  return true;
}

//////////////////////////////////////////////////////////////////////////
// Widget hooks
//////////////////////////////////////////////////////////////////////////

void cWidgetTabFrame::OnLoadGraphics() {
  if (mpSkin == nullptr) return;
  mfButtonSize = mpSkin->GetAttribute(eGuiSkinAttribute_TabFrameButtonSize).x;
  mfFirstTabOffset = mpSkin->GetAttribute(eGuiSkinAttribute_FirstTabOffset).x;
  mfTabSeparation = mpSkin->GetAttribute(eGuiSkinAttribute_TabSeparation).x;
  mpGfxArrowLeft = mpSkin->GetGfx(eGuiSkinGfx_TabFrameArrowLeft);
  mpGfxArrowRight = mpSkin->GetGfx(eGuiSkinGfx_TabFrameArrowRight);
  // Adding i relies on the skin's enum values following one another in the order of the arrays.
  for (int i = 0; i < 4; ++i) {
    mvGfxLabelBorders[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_TabLabelBorderRight + i));
    mvGfxLabelCorners[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_TabLabelCornerLU + i));
    mvGfxPageBorders[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_TabBorderRight + i));
    mvGfxPageCorners[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_TabCornerLU + i));
  }
  mpGfxLabelBackground = mpSkin->GetGfx(eGuiSkinGfx_TabLabelBackground);
  mpGfxLabelBackgroundActive = mpSkin->GetGfx(eGuiSkinGfx_TabLabelBackgroundActive);
  mpGfxPageBackground = mpSkin->GetGfx(eGuiSkinGfx_TabBackground);
}

void cWidgetTabFrame::OnInit() {
  for (cWidgetButton** ppArrow : {&mpLeftArrow, &mpRightArrow}) {
    *ppArrow = mpSet->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(0, 0), tWString(), this, false, tString());
    (*ppArrow)->SetImage(ppArrow == &mpLeftArrow ? mpGfxArrowLeft : mpGfxArrowRight, false);
    (*ppArrow)->SetSize(cVector2f(mfButtonSize, mfButtonSize));
    (*ppArrow)->AddCallback(eGuiMessage_ButtonPressed, this, ArrowPressed);
  }
  // Size changes before this point found no arrows to place, so the layout is run once more.
  OnChangeSize();
}

void cWidgetTabFrame::OnChangeSize() {
  const float fZ = mfForegroundZ + 0.5f;
  if (mpLeftArrow) mpLeftArrow->SetPosition(cVector3f(mvSize.x - 2 * (mfButtonSize + 2), 0, fZ));
  if (mpRightArrow) mpRightArrow->SetPosition(cVector3f(mvSize.x - (mfButtonSize + 2), 0, fZ));
  for (cWidgetTab* pTab : mvTabs) pTab->SetSize(mvSize);
  LayoutLabels();
}

bool cWidgetTabFrame::OnUIButtonPress(const cGuiMessageData& aData) {
  if (aData.mlVal & 4) {
    // There is no wrapping: from the first tab this asks for index -1, GetTab() returns null and
    // the focus stays. The press counts as handled all the same.
    SetFocusedTabByIndex(GetTabOnTopIndex() - 1);
    return true;
  }
  if (aData.mlVal & 8) {
    SetFocusedTabByIndex(GetTabOnTopIndex() + 1);
    return true;
  }
  return false;
}

}  // namespace vyke
