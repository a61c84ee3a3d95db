/*
 * Draws one menu row and turns mouse input on it into highlights, opened sub-menus and picked
 * items. Mouse moves set the highlight kept in the parent menu, while hovering or a press fills
 * mfHoverTime; OnUpdate reads both and opens the sub-menu. Releasing the button on the highlighted
 * row runs the ButtonPressed callbacks. The offsets of text, arrow and check mark come from the
 * parent menu at draw time, so a row without a parent menu draws nothing. OnLoadGraphics has to
 * run before OnInit, which builds the row's height from the skin's paddings.
 */
#include "engine/gui/WidgetMenuItem.h"

#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiGlobalShortcut.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetContextMenu.h"
#include "engine/gui/WidgetMenu.h"
#include "engine/resources/FontData.h"
#include "engine/system/String.h"

namespace vyke {

cWidgetMenuItem::cWidgetMenuItem(cGuiSet* apSet, cGuiSkin* apSkin, iWidgetMenu* apParentMenu)
    : iWidget(eWidgetType_MenuItem, apSet, apSkin),
      mpParentMenu(apParentMenu),
      mlParentMenuType(apParentMenu ? apParentMenu->GetType() : eWidgetType_ContextMenu) {}

cWidgetMenuItem::~cWidgetMenuItem() {
  if (mpSet == nullptr || mpSet->IsDestroyingAll()) return;
  // The sub-menu hangs below the parent menu in the widget tree, not below this item, so it has to
  // be destroyed explicitly here.
  if (mpChildMenu) mpSet->DestroyWidget(mpChildMenu);
  mpChildMenu = nullptr;
  // The parent keeps bare pointers to its items in its list and highlight. While
  // iWidgetMenu::ClearMenuItems runs, that list is already swapped out, so the erase finds nothing
  // and does not disturb the loop there.
  if (mpParentMenu) mpParentMenu->ForgetMenuItem(this);
}

//////////////////////////////////////////////////////////////////////////
// Sub-items and state
//////////////////////////////////////////////////////////////////////////

void cWidgetMenuItem::CreateChildMenu() {
  // Safe to repeat: the first sub-item or separator makes the menu, later ones reuse it.
  if (mpChildMenu || mpSet == nullptr) return;
  mpChildMenu = mpSet->CreateWidgetContextMenu(mpParentMenu, tString());
  mpChildMenu->SetVisible(false);
  // The link upwards: GetParentMenu and GetTopMostMenu climb through the parent item, so without
  // it a pick deep in the tree would close just its own menu.
  mpChildMenu->SetParentItem(this);
}

cWidgetMenuItem* cWidgetMenuItem::AddMenuItem(const tWString& asText, const tString& asIconFilename) {
  (void)asIconFilename;
  CreateChildMenu();
  return mpChildMenu ? mpChildMenu->AddMenuItem(asText) : nullptr;
}

void cWidgetMenuItem::AddSeparator() {
  CreateChildMenu();
  // Empty text is what makes the new row a separator.
  if (mpChildMenu) mpChildMenu->AddMenuItem(tWString());
}

void cWidgetMenuItem::ClearMenuItems() {
  if (mpChildMenu == nullptr) return;
  iWidgetMenu* pChild = mpChildMenu;
  // An open sub-menu hands the attention and focus back before it goes.
  if (pChild->IsVisible()) pChild->Hide();
  // Cleared before the destruction, so that IsMenuOpen and IsParent do not look at a menu that is
  // going away.
  mpChildMenu = nullptr;
  mpSet->DestroyWidget(pChild);
}

bool cWidgetMenuItem::IsMenuOpen() const { return mpChildMenu && mpChildMenu->IsVisible(); }

float cWidgetMenuItem::GetTextLength() const {
  if (mpDefaultFontType == nullptr) return 0;
  // Measured at the parent menu's size, since rows take their font size from it in OnInit.
  const cVector2f vSize = mpParentMenu ? mpParentMenu->GetDefaultFontSize() : mvDefaultFontSize;
  return mpDefaultFontType->GetLength(vSize, msShortcutText) + mpDefaultFontType->GetLength(vSize, msText);
}

cGuiGlobalShortcut* cWidgetMenuItem::AddShortcut(int alKeyModifiers, eKey aKey, eGuiMessage aMsg,
                                                 const cGuiMessageData& aData, bool abBypassVisibility,
                                                 bool abBypassEnabled) {
  (void)aMsg;
  (void)abBypassVisibility;
  (void)abBypassEnabled;
  cGuiGlobalShortcut* pShortcut =
      iWidget::AddShortcut(alKeyModifiers, aKey, eGuiMessage_ButtonPressed, aData, true, false);
  if (pShortcut == nullptr) return nullptr;
  // Several shortcuts share one text, joined by commas: after two keys named A and B it reads
  // "A,B".
  if (!msShortcutText.empty()) msShortcutText += u",";
  msShortcutText += cString::To16Char(pShortcut->ToString());
  // The row's text has just become longer, so the parent gets the new length to lay out its rows
  // again.
  if (mpParentMenu) mpParentMenu->UpdateMenuItemLayout(GetTextLength());
  return pShortcut;
}

//////////////////////////////////////////////////////////////////////////
// Graphics and layout
//////////////////////////////////////////////////////////////////////////

void cWidgetMenuItem::OnLoadGraphics() {
  if (mpSkin == nullptr) return;
  mpGfxHighlight = mpSkin->GetGfx(eGuiSkinGfx_TextBoxSelectedTextBack);
  mpGfxArrow = mpSkin->GetGfx(eGuiSkinGfx_MenuItemArrow);
  mvGfxChecked[0] = mpSkin->GetGfx(eGuiSkinGfx_MenuDisabledChecked);
  mvGfxChecked[1] = mpSkin->GetGfx(eGuiSkinGfx_MenuEnabledChecked);
  mpGfxSeparator = mpSkin->GetGfx(eGuiSkinGfx_MenuSeparatorLine);
  mfItemHPadding = mpSkin->GetAttribute(eGuiSkinAttribute_ContextMenuItemHPadding).x;
  mfTextLeftPadding = mpSkin->GetAttribute(eGuiSkinAttribute_ContextMenuItemTextLeftPadding).x;
  mfTextRightPadding = mpSkin->GetAttribute(eGuiSkinAttribute_ContextMenuItemTextRightPadding).x;
  mfItemVPadding = mpSkin->GetAttribute(eGuiSkinAttribute_ContextMenuItemVPadding).x;
  mfItemSeparation = mpSkin->GetAttribute(eGuiSkinAttribute_ContextMenuItemSeparation).x;
  mfArrowSize = mpSkin->GetAttribute(eGuiSkinAttribute_ContextMenuItemArrowSize).x;
  mfCheckSize = mpSkin->GetAttribute(eGuiSkinAttribute_ContextMenuItemCheckSize).x;
  mfSeparatorPadding = mpSkin->GetAttribute(eGuiSkinAttribute_MenuSeparatorPadding).x;
  mfSeparatorHeight = mpSkin->GetAttribute(eGuiSkinAttribute_MenuSeparatorHeight).x;
}

void cWidgetMenuItem::OnInit() {
  if (mpParentMenu == nullptr) return;
  SetDefaultFontSize(mpParentMenu->GetDefaultFontSize());
  // The height depends on whether the text is empty at this moment. With a vertical padding of 3,
  // a font height of 12.5 gives a row of 2 * 3 + 12.5 = 18.5.
  const float fContent = IsSeparator() ? mfSeparatorHeight : mvDefaultFontSize.y;
  SetSize(cVector2f(mpParentMenu->GetMenuItemWidth(), 2 * mfItemVPadding + fContent));
}

void cWidgetMenuItem::OnDraw(float afTimeStep, cGuiClipArea* apClipArea) {
  (void)afTimeStep;
  (void)apClipArea;
  if (mpParentMenu == nullptr) return;
  const cVector3f vPos = GetGlobalPosition();
  if (IsSeparator()) {
    mpSet->DrawGfx(mpGfxSeparator, vPos + cVector3f(mfSeparatorPadding, mvSize.y * 0.5f - 1, 0.2f),
                   cVector2f(mvSize.x - 2 * mfSeparatorPadding, mfSeparatorHeight));
    return;
  }
  const bool bHighlighted = mpParentMenu->GetHighlightedItem() == this;
  cColor color = bHighlighted ? mDefaultFontHighlightColor : mDefaultFontColor;
  // The disabled colour is chosen last and so wins over the highlight colour.
  if (!IsEnabled() && mpSkin) {
    if (cGuiSkinFont* pDisabled = mpSkin->GetFont(eGuiSkinFont_Disabled)) color = pDisabled->mColor;
  }
  const cVector3f& vText = mpParentMenu->GetTextOffset();
  const cVector3f& vArrow = mpParentMenu->GetArrowOffset();
  if (mlParentMenuType == eWidgetType_ContextMenu) {
    // The arrow and the check mark in their own size, the size the skin gives them, as a check
    // box draws its box.
    if (mpChildMenu) {
      if (mpGfxArrow) mpSet->DrawGfx(mpGfxArrow, vPos + vArrow, mpGfxArrow->GetActiveSize());
    } else {
      // The shortcut text ends where the arrow would stand, on the baseline offset of the main
      // text. Both use the same column, so a row with a sub-menu shows the arrow and not its
      // shortcut.
      DrawDefaultText(msShortcutText, vPos + cVector3f(vArrow.x, vText.y, vText.z), eFontAlign_Right, color);
    }
    cGuiGfxElement* pCheck = mvGfxChecked[mbEnabled ? 1 : 0];
    if (mbChecked && pCheck) mpSet->DrawGfx(pCheck, vPos + mpParentMenu->GetCheckOffset(), pCheck->GetActiveSize());
  }
  // Drawn at 0.1 above the row's own z; the text's depth comes from the parent's text offset.
  if (bHighlighted) mpSet->DrawGfx(mpGfxHighlight, cVector3f(vPos.x, vPos.y, vPos.z + 0.1f), mvSize);
  DrawDefaultText(msText, vPos + vText, eFontAlign_Left, color);
}

//////////////////////////////////////////////////////////////////////////
// Opening the sub-menu
//////////////////////////////////////////////////////////////////////////

bool cWidgetMenuItem::PassesAttention() {
  iWidget* pAttention = mpSet ? mpSet->GetAttentionWidget() : nullptr;
  // With no attention set anywhere, input passes; otherwise this item must be connected to the
  // widget that holds it.
  return pAttention == nullptr || IsConnectedTo(pAttention, true);
}

void cWidgetMenuItem::OpenChildMenu() {
  const cVector3f vMenuPos = mpParentMenu->GetGlobalPosition();
  const cVector2f& vChildSize = mpChildMenu->GetSize();
  cVector3f vPos;
  if (mlParentMenuType == eWidgetType_MainMenu) {
    // Below a main menu the sub-menu drops from the item's lower left corner.
    vPos.x = vMenuPos.x + mvPosition.x;
    vPos.y = vMenuPos.y + mvPosition.y + mvSize.y;
  } else {
    vPos.x = vMenuPos.x + mpParentMenu->GetSize().x;
    // Flips to the left side when the right one has no room. In a set 800 wide, a menu at x 600
    // that is 150 wide would put a child of width 120 at 750, ending at 870, so it opens at 600 -
    // 120 = 480 instead.
    if (vPos.x + vChildSize.x > mpSet->GetVirtualSize().x) vPos.x = vMenuPos.x - vChildSize.x;
    vPos.y = vMenuPos.y + mvPosition.y;
  }
  vPos.z = vMenuPos.z + mvPosition.z;
  mpSet->ShowContextMenu(mpChildMenu, vPos);
}

void cWidgetMenuItem::OnUpdate(float afTimeStep) {
  if (mpParentMenu == nullptr || !IsVisible() || !PassesAttention()) return;
  // Time builds up in context menus alone; in the main menu a press is what lifts mfHoverTime to
  // the delay. With the default delay of 0.5 and steps of 0.25, the second update under the mouse
  // opens the menu.
  if (GetMouseIsOver() && mlParentMenuType == eWidgetType_ContextMenu) mfHoverTime += afTimeStep;
  if (mpParentMenu->GetHighlightedItem() == this && mpChildMenu && !mpChildMenu->IsVisible() &&
      mfHoverTime >= mfOpenDelay) {
    // The press or the hover that asked for the menu is used up: a menu closed while the pointer
    // still rests on its item stays closed until it is asked for again.
    mfHoverTime = 0;
    OpenChildMenu();
  }
}

//////////////////////////////////////////////////////////////////////////
// Input
//////////////////////////////////////////////////////////////////////////

bool cWidgetMenuItem::OnMouseMove(const cGuiMessageData& aData) {
  (void)aData;
  // The highlight moves only while the mouse is really over the row, and OnUpdate and OnMouseUp
  // both depend on it.
  if (mpParentMenu && IsVisible() && PassesAttention() && GetMouseIsOver()) mpParentMenu->SetHighlightedItem(this);
  return true;
}

bool cWidgetMenuItem::OnMouseLeave(const cGuiMessageData& aData) {
  (void)aData;
  if (!PassesAttention()) return false;
  // Only this item's own highlight goes: the item the mouse moved onto may have taken it already.
  if (mpParentMenu && !IsMenuOpen() && mpParentMenu->GetHighlightedItem() == this)
    mpParentMenu->SetHighlightedItem(nullptr);
  // A new hover starts from zero, so short visits to a row do not add up to an opening.
  mfHoverTime = 0;
  return true;
}

bool cWidgetMenuItem::OnMouseDown(const cGuiMessageData& aData) {
  (void)aData;
  if (IsSeparator()) return false;
  // A press on the item of the open sub-menu closes it, as a second click on a menu bar's title does.
  if (IsMenuOpen() && mlParentMenuType == eWidgetType_MainMenu) {
    // Hides from the top of the tree, so deeper open menus do not stay behind.
    mpParentMenu->GetTopMostMenu()->Hide();
    mfHoverTime = 0;
    return true;
  }
  // The next update opens the sub-menu, also in the main menu where hovering never does.
  mfHoverTime = mfOpenDelay;
  return true;
}

bool cWidgetMenuItem::OnMouseUp(const cGuiMessageData& aData) {
  // A release counts as a pick only on the highlighted row, wherever the button went down.
  if (IsSeparator() || mpParentMenu == nullptr || mpParentMenu->GetHighlightedItem() != this) return false;
  // The tree closes before the callbacks run, so that they find the set as it will stay.
  if (mpChildMenu == nullptr) mpParentMenu->GetTopMostMenu()->Hide();
  ProcessMessage(eGuiMessage_ButtonPressed, aData, true, true);
  return true;
}

bool cWidgetMenuItem::OnMouseEnter(const cGuiMessageData& aData) {
  (void)aData;
  return true;
}

bool cWidgetMenuItem::OnGotFocus(const cGuiMessageData& aData) {
  (void)aData;
  return true;
}

bool cWidgetMenuItem::OnLostFocus(const cGuiMessageData& aData) {
  (void)aData;
  return true;
}

bool cWidgetMenuItem::OnKeyPress(const cGuiMessageData& aData) {
  // Keys travel down the chain of sub-menus; a row without one reports the key as not handled.
  return mpChildMenu ? mpChildMenu->ProcessMessage(eGuiMessage_KeyPress, aData) : false;
}

}  // namespace vyke
