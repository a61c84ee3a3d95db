#pragma once

// cWidgetContextMenu: a framed vertical list of menu items that the set shows at a position
// (cGuiSet::ShowContextMenu). It hides itself when an item is picked, on Escape, or when the
// focus leaves its menu tree; every sub-menu is one too. Starts hidden and at size zero.

#include "engine/gui/WidgetMenu.h"

namespace vyke {

class cWidgetContextMenu : public iWidgetMenu {
 public:
  cWidgetContextMenu(cGuiSet* apSet, cGuiSkin* apSkin);

  tString GetScriptableClassName() const override { return "cWidgetContextMenu"; }

  void AddSeparator() override;
  // Also shrinks the menu back to size zero, so that new items are laid out as in a new menu.
  void ClearMenuItems() override;
  void Hide() override;
  void OnCloseMenu() override;
  float GetMenuItemWidth() override;
  void PositionMenuItem(cWidgetMenuItem* apItem) override;
  void OnAddMenuItem(cWidgetMenuItem* apItem) override;
  void UpdateMenuItemLayout(float afTextWidth) override;

  // Keeps the set's attention widget to hand back when this top-level menu hides.
  void SavePrevAttentionWidget();

 protected:
  void OnLoadGraphics() override;
  void OnInit() override;
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override;
  void OnUpdate(float afTimeStep) override;
  bool OnMouseDown(const cGuiMessageData& aData) override;
  bool OnMouseUp(const cGuiMessageData& aData) override;
  bool OnMouseEnter(const cGuiMessageData& aData) override;
  bool OnMouseLeave(const cGuiMessageData& aData) override;
  bool OnGotFocus(const cGuiMessageData& aData) override;
  bool OnLostFocus(const cGuiMessageData& aData) override;
  bool OnKeyPress(const cGuiMessageData& aData) override;

 private:
  float BorderWidths() const;

  float mfCloseTimer = 0;
  float mfCloseDelay = 0;

  float mfItemHPadding = 0;
  float mfTextLeftPadding = 0;
  float mfTextRightPadding = 0;
  float mfItemVPadding = 0;
  float mfItemSeparation = 0;
  float mfArrowSize = 0;
  float mfCheckSize = 0;

  cGuiGfxElement* mpGfxBackground = nullptr;
  // Right, left, up, down.
  cGuiGfxElement* mvGfxBorders[4] = {};
  // Left-up, right-up, right-down, left-down.
  cGuiGfxElement* mvGfxCorners[4] = {};
};

}  // namespace vyke
