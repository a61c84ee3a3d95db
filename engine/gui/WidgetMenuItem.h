#pragma once

// cWidgetMenuItem: one row of a menu: a highlight, a check mark, the text, the text of its
// shortcuts and an arrow when it carries a sub-menu. An item with empty text is a separator.
// Picking it sends eGuiMessage_ButtonPressed to its callbacks. The sub-menu is a context menu of
// the set, made with the first sub-item and destroyed with the item.

#include "engine/gui/Widget.h"

namespace vyke {

class iWidgetMenu;

class cWidgetMenuItem : public iWidget {
 public:
  cWidgetMenuItem(cGuiSet* apSet, cGuiSkin* apSkin, iWidgetMenu* apParentMenu);
  ~cWidgetMenuItem() override;

  tString GetScriptableClassName() const override { return "cWidgetMenuItem"; }

  // The icon is not drawn.
  cWidgetMenuItem* AddMenuItem(const tWString& asText, const tString& asIconFilename = tString());
  void AddSeparator();
  void ClearMenuItems();
  bool IsParent() const { return mpChildMenu != nullptr; }
  bool IsMenuOpen() const;
  bool IsChecked() const { return mbChecked; }
  void SetChecked(bool abX) { mbChecked = abX; }
  bool IsDefault() const { return mbDefault; }
  void SetDefault(bool abX) { mbDefault = abX; }
  iWidgetMenu* GetParentMenu() const { return mpParentMenu; }
  iWidgetMenu* GetChildMenu() const { return mpChildMenu; }
  bool IsSeparator() const { return msText.empty(); }
  const tWString& GetShortcutText() const { return msShortcutText; }
  // Shortcut text plus text, in the item's font at the parent menu's font size.
  float GetTextLength() const;
  float GetHoverTime() const { return mfHoverTime; }
  float GetOpenDelay() const { return mfOpenDelay; }

  // Always sends eGuiMessage_ButtonPressed, whether the item is visible or not, only while it is
  // enabled; the key's name is added to the shortcut text.
  cGuiGlobalShortcut* AddShortcut(int alKeyModifiers, eKey aKey, eGuiMessage aMsg = eGuiMessage_ButtonPressed,
                                  const cGuiMessageData& aData = cGuiMessageData(), bool abBypassVisibility = true,
                                  bool abBypassEnabled = true) override;

  static constexpr float kOpenDelay = 0.5f;

 protected:
  void OnLoadGraphics() override;
  void OnInit() override;
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override;
  void OnUpdate(float afTimeStep) override;
  bool OnMouseMove(const cGuiMessageData& aData) override;
  bool OnMouseDown(const cGuiMessageData& aData) override;
  bool OnMouseUp(const cGuiMessageData& aData) override;
  bool OnMouseEnter(const cGuiMessageData& aData) override;
  bool OnMouseLeave(const cGuiMessageData& aData) override;
  bool OnGotFocus(const cGuiMessageData& aData) override;
  bool OnLostFocus(const cGuiMessageData& aData) override;
  bool OnKeyPress(const cGuiMessageData& aData) override;

 private:
  // Inside an open menu tree the items of that tree take input; with some other widget holding
  // the attention they do nothing.
  bool PassesAttention();
  void CreateChildMenu();
  void OpenChildMenu();

  iWidgetMenu* mpParentMenu;
  int mlParentMenuType;
  bool mbChecked = false;
  bool mbDefault = false;
  float mfHoverTime = 0;
  float mfOpenDelay = kOpenDelay;
  iWidgetMenu* mpChildMenu = nullptr;

  cGuiGfxElement* mpGfxHighlight = nullptr;
  cGuiGfxElement* mpGfxArrow = nullptr;
  // Indexed by the item's own enabled flag.
  cGuiGfxElement* mvGfxChecked[2] = {};
  cGuiGfxElement* mpGfxSeparator = nullptr;

  float mfItemHPadding = 0;
  float mfTextLeftPadding = 0;
  float mfTextRightPadding = 0;
  float mfItemVPadding = 0;
  float mfItemSeparation = 0;
  float mfArrowSize = 0;
  float mfCheckSize = 0;
  float mfSeparatorPadding = 0;
  float mfSeparatorHeight = 0;

  tWString msShortcutText;
};

}  // namespace vyke
