/*
 * Sizes a menu bar to its parent, places its items from left to right and closes the open sub-menu
 * on request. The skin supplies the spacing, which OnAddMenuItem and PositionMenuItem use to size
 * and place each item. A pending close is flagged in mbMustHide and carried out by the next
 * OnUpdate.
 */
#include "engine/gui/WidgetMainMenu.h"

#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetMenuItem.h"

namespace vyke {

cWidgetMainMenu::cWidgetMainMenu(cGuiSet* apSet, cGuiSkin* apSkin) : iWidgetMenu(eWidgetType_MainMenu, apSet, apSkin) {
  OnLoadGraphics();
}

void cWidgetMainMenu::OnLoadGraphics() {
  if (mpSkin == nullptr) return;
  mfItemSeparation = mpSkin->GetAttribute(eGuiSkinAttribute_MainMenuItemSeparation).x;
  mfItemVPadding = mpSkin->GetAttribute(eGuiSkinAttribute_MainMenuItemVPadding).x;
  mfItemTextPadding = mpSkin->GetAttribute(eGuiSkinAttribute_MainMenuItemTextPadding).x;
  mpGfxBackground = mpSkin->GetGfx(eGuiSkinGfx_ButtonUpBackground);
}

void cWidgetMainMenu::OnInit() {
  iWidgetMenu::OnInit();
  cGuiSkinFont* pFont = mpSkin ? mpSkin->GetFont(eGuiSkinFont_Default) : nullptr;
  // A font height of 12 gives a bar 20 high.
  const float fHeight = (pFont ? pFont->mvSize.y : 0.0f) + 4 + 4;
  float fWidth = 0;
  float fOffset = 0;
  if (mpParent) {
    switch (mpParent->GetType()) {
      case eWidgetType_Root: fWidth = mpSet ? mpSet->GetVirtualSize().x : 0.0f; break;
      // In a window the bar stays 2 inside each side edge: a width of 300 gives 296, moved right
      // by 2.
      case eWidgetType_Window:
        fWidth = mpParent->GetSize().x - 2 - 2;
        fOffset = 2;
        break;
      default: fWidth = mpParent->GetSize().x; break;
    }
    mpParent->SetChildrenOffset(cVector3f(0, 0, 0));
  }
  SetSize(cVector2f(fWidth, fHeight));
  SetPosition(cVector3f(mvPosition.x + fOffset, mvPosition.y, mvPosition.z + 1));
}

// Expects apItem to be the last entry of mvMenuItems already, so its left neighbour is at count -
// 2 and must have its final size. A neighbour at x 3 with width 40 and separation 5 puts the item
// at 51.
void cWidgetMainMenu::PositionMenuItem(cWidgetMenuItem* apItem) {
  const size_t lCount = mvMenuItems.size();
  if (lCount < 2) {
    apItem->SetPosition(cVector3f(3, mfItemVPadding, 1));
    return;
  }
  const cWidgetMenuItem* pPrev = mvMenuItems[lCount - 2];
  apItem->SetPosition(
      cVector3f(pPrev->GetLocalPosition().x + 3 + pPrev->GetSize().x + mfItemSeparation, mfItemVPadding, 1));
}

void cWidgetMainMenu::OnAddMenuItem(cWidgetMenuItem* apItem) {
  apItem->SetSize(cVector2f(2 * mfItemTextPadding + apItem->GetTextLength(),
                            2 * mfItemVPadding + apItem->GetDefaultFontSize().y));
  SetTextPos(cVector3f(mfItemTextPadding, mfItemVPadding, 0.2f));
}

void cWidgetMainMenu::Hide() {
  if (IsSubmenuOpen()) {
    // The highlighted item is the way to the open sub-menu, so it is forgotten after the sub-menu
    // is hidden.
    mpHighlightedItem->GetChildMenu()->Hide();
    mpHighlightedItem = nullptr;
  }
  mbMustHide = false;
}

// Gives the set's attention back to the widget in mpPrevAttention.
void cWidgetMainMenu::OnCloseMenu() {
  if (mpSet) mpSet->SetAttentionWidget(mpPrevAttention, true, true);
}

void cWidgetMainMenu::OnDraw(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  (void)apClipArea;
  mpSet->DrawGfx(mpGfxBackground, GetGlobalPosition(), cVector2f(mvSize.x, mvSize.y - 1), cColor(1, 1, 1, 1));
}

void cWidgetMainMenu::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  if (!mbMustHide) return;
  Hide();
  mbMustHide = false;
}

}  // namespace vyke
