#include "engine/gui/WidgetContextMenu.h"

#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetMenuItem.h"

namespace vyke {

namespace {
cVector2f ImageSize(cGuiGfxElement* apGfx) { return apGfx ? apGfx->GetImageSize() : cVector2f(0, 0); }
}  // namespace

cWidgetContextMenu::cWidgetContextMenu(cGuiSet* apSet, cGuiSkin* apSkin)
    : iWidgetMenu(eWidgetType_ContextMenu, apSet, apSkin) {}

void cWidgetContextMenu::SavePrevAttentionWidget() { mpPrevAttention = mpSet ? mpSet->GetAttentionWidget() : nullptr; }

void cWidgetContextMenu::AddSeparator() { AddMenuItem(tWString()); }

void cWidgetContextMenu::ClearMenuItems() {
  iWidgetMenu::ClearMenuItems();
  SetSize(cVector2f(0, 0));
}

//////////////////////////////////////////////////////////////////////////
// Layout
//////////////////////////////////////////////////////////////////////////

float cWidgetContextMenu::BorderWidths() const {
  return ImageSize(mvGfxBorders[0]).x + ImageSize(mvGfxBorders[1]).x;
}

float cWidgetContextMenu::GetMenuItemWidth() { return mvSize.x - BorderWidths(); }

namespace {
// Items of text keep the item separation between them; a separator has none on either side.
float GapBefore(const std::vector<cWidgetMenuItem*>& avItems, size_t alIndex, float afSeparation) {
  if (alIndex == 0) return 0;
  return !avItems[alIndex - 1]->IsSeparator() && !avItems[alIndex]->IsSeparator() ? afSeparation : 0;
}
}  // namespace

void cWidgetContextMenu::PositionMenuItem(cWidgetMenuItem* apItem) {
  const size_t lIndex = mvMenuItems.size() - 1;
  const float fUp = ImageSize(mvGfxBorders[2]).y;
  const float fDown = ImageSize(mvGfxBorders[3]).y;
  // The gap goes between the two items it belongs to: below the last item, above the new one.
  // The last item ends at the height less the lower border, which the first item's height counted;
  // taking the upper border there instead would shift every later item when the two differ, and
  // putting the gap below the new item would move a separation next to a separator.
  const float fY = lIndex > 0 ? mvSize.y - fDown + GapBefore(mvMenuItems, lIndex, mfItemSeparation) : mvSize.y + fUp;
  apItem->SetPosition(cVector3f(ImageSize(mvGfxBorders[0]).x, fY, 0.1f));
}

void cWidgetContextMenu::OnAddMenuItem(cWidgetMenuItem* apItem) {
  UpdateMenuItemLayout(apItem->GetTextLength());
  const size_t lIndex = mvMenuItems.size() - 1;
  float fHeight = mvSize.y;
  if (lIndex == 0) fHeight = ImageSize(mvGfxBorders[3]).y + ImageSize(mvGfxBorders[2]).y;
  fHeight += apItem->GetSize().y + GapBefore(mvMenuItems, lIndex, mfItemSeparation);
  SetSize(cVector2f(mvSize.x, fHeight));
}

void cWidgetContextMenu::UpdateMenuItemLayout(float afTextWidth) {
  const float fPad = 2 * mfItemHPadding + mfCheckSize + mfTextLeftPadding + mfTextRightPadding + mfArrowSize;
  float fItemWidth = GetMenuItemWidth();
  if (afTextWidth > fItemWidth - fPad) {
    fItemWidth = fPad + afTextWidth;
    for (cWidgetMenuItem* pItem : mvMenuItems) pItem->SetSize(cVector2f(fItemWidth, pItem->GetSize().y));
  }
  SetSize(cVector2f(fItemWidth + BorderWidths(), mvSize.y));
  SetTextPos(cVector3f(mfItemHPadding + mfCheckSize + mfTextLeftPadding, mfItemVPadding, 0.2f));
  SetArrowPos(cVector3f(fItemWidth - (mfArrowSize + mfItemHPadding), mfArrowSize * 0.5f, 0.2f));
  SetCheckPos(cVector3f(mfItemHPadding, mfItemVPadding, 0.2f));
}

//////////////////////////////////////////////////////////////////////////
// Showing and hiding
//////////////////////////////////////////////////////////////////////////

void cWidgetContextMenu::Hide() {
  if (IsSubmenuOpen()) mpHighlightedItem->GetChildMenu()->Hide();
  mpHighlightedItem = nullptr;
  if (iWidgetMenu* pParent = GetParentMenu()) {
    pParent->OnCloseMenu();
  } else if (mpSet) {
    // The widget that had the attention may have gone while the menu was open.
    mpSet->SetAttentionWidget(mpPrevAttention, true, true);
  }
  // Top-level menus and sub-menus of the main menu took a z step of the set when shown.
  ReleaseSetZ();
  SetVisible(false);
  mfCloseTimer = 0;
}

void cWidgetContextMenu::OnCloseMenu() {
  if (mpSet) mpSet->SetFocusedWidget(this);
}

//////////////////////////////////////////////////////////////////////////
// Widget hooks
//////////////////////////////////////////////////////////////////////////

void cWidgetContextMenu::OnLoadGraphics() {
  if (mpSkin == nullptr) return;
  mfItemHPadding = mpSkin->GetAttribute(eGuiSkinAttribute_ContextMenuItemHPadding).x;
  mfTextLeftPadding = mpSkin->GetAttribute(eGuiSkinAttribute_ContextMenuItemTextLeftPadding).x;
  mfTextRightPadding = mpSkin->GetAttribute(eGuiSkinAttribute_ContextMenuItemTextRightPadding).x;
  mfItemVPadding = mpSkin->GetAttribute(eGuiSkinAttribute_ContextMenuItemVPadding).x;
  mfItemSeparation = mpSkin->GetAttribute(eGuiSkinAttribute_ContextMenuItemSeparation).x;
  mfArrowSize = mpSkin->GetAttribute(eGuiSkinAttribute_ContextMenuItemArrowSize).x;
  mfCheckSize = mpSkin->GetAttribute(eGuiSkinAttribute_ContextMenuItemCheckSize).x;
  mpGfxBackground = mpSkin->GetGfx(eGuiSkinGfx_ButtonUpBackground);
  for (int i = 0; i < 4; ++i) {
    mvGfxBorders[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_ComboBoxBorderRight + i));
    mvGfxCorners[i] = mpSkin->GetGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_ComboBoxCornerLU + i));
  }
}

void cWidgetContextMenu::OnInit() {
  iWidgetMenu::OnInit();
  SetVisible(false);
}

void cWidgetContextMenu::OnDraw(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  (void)apClipArea;
  DrawBordersAndCorners(mpGfxBackground, mvGfxBorders, mvGfxCorners, GetGlobalPosition(), mvSize, false);
}

void cWidgetContextMenu::OnUpdate(float afTimeStep) {
  if (mbVisible && mpParentItem) {
    iWidgetMenu* pParent = GetParentMenu();
    if (pParent && pParent->GetHighlightedItem() != mpParentItem) {
      mfCloseTimer += afTimeStep;
      if (mfCloseTimer >= mfCloseDelay) Hide();
    }
  }
  if (mbMustHide) {
    Hide();
    mbMustHide = false;
  }
}

bool cWidgetContextMenu::OnMouseDown(const cGuiMessageData& aData) {
  (void)aData;
  return true;
}

bool cWidgetContextMenu::OnMouseUp(const cGuiMessageData& aData) {
  (void)aData;
  return true;
}

bool cWidgetContextMenu::OnMouseEnter(const cGuiMessageData& aData) {
  (void)aData;
  return true;
}

bool cWidgetContextMenu::OnMouseLeave(const cGuiMessageData& aData) {
  (void)aData;
  if (!IsSubmenuOpen()) mpHighlightedItem = nullptr;
  return true;
}

bool cWidgetContextMenu::OnGotFocus(const cGuiMessageData& aData) {
  (void)aData;
  mfCloseTimer = 0;
  return true;
}

bool cWidgetContextMenu::OnLostFocus(const cGuiMessageData& aData) {
  (void)aData;
  iWidget* pNewFocus = mpSet ? mpSet->GetFocusedWidget() : nullptr;
  if (pNewFocus && (pNewFocus->IsConnectedTo(this, false) || IsConnectedTo(pNewFocus, false))) return true;
  GetTopMostMenu()->SetMustHide(true);
  return true;
}

bool cWidgetContextMenu::OnKeyPress(const cGuiMessageData& aData) {
  if (aData.mKeyPress.GetKey() == eKey_Escape) {
    Hide();
    return true;
  }
  // An item may destroy the menu's items; walk a copy.
  const std::vector<cWidgetMenuItem*> vItems = mvMenuItems;
  for (cWidgetMenuItem* pItem : vItems)
    if (pItem->ProcessMessage(eGuiMessage_KeyPress, aData)) break;
  return true;
}

}  // namespace vyke
