#pragma once

// iWidgetMenu: the base of the main menu and the context menu. A menu lists its items in the
// order added; the set owns the items (children of the menu) and the sub-menus, which hang below
// the menu holding their parent item, so a whole tree of open menus lies under its top-most menu.

#include <vector>

#include "engine/gui/Widget.h"

namespace vyke {

class cWidgetMenuItem;

class iWidgetMenu : public iWidget {
  // ShowContextMenu marks the menus that took a step of the set's context-menu z.
  friend class cGuiSet;

 public:
  ~iWidgetMenu() override;

  tString GetScriptableClassName() const override { return "iWidgetMenu"; }

  virtual cWidgetMenuItem* AddMenuItem(const tWString& asText);
  virtual void AddSeparator() {}
  // Destroys every item through the set; the highlighted item goes with them.
  virtual void ClearMenuItems();
  virtual void Hide() {}
  virtual void SetMustHide(bool abX) { mbMustHide = abX; }
  // Called by a sub-menu that hides.
  virtual void OnCloseMenu() {}
  virtual float GetMenuItemWidth() { return 0; }
  virtual void PositionMenuItem(cWidgetMenuItem* apItem) { (void)apItem; }
  virtual void OnAddMenuItem(cWidgetMenuItem* apItem) { (void)apItem; }
  virtual void UpdateMenuItemLayout(float afTextWidth) { (void)afTextWidth; }

  const std::vector<cWidgetMenuItem*>& GetMenuItems() const { return mvMenuItems; }
  void SetParentItem(cWidgetMenuItem* apParentItem) { mpParentItem = apParentItem; }
  cWidgetMenuItem* GetParentItem() const { return mpParentItem; }
  // The menu holding the parent item; null for a top-level menu.
  iWidgetMenu* GetParentMenu() const;
  void SetPrevAttention(iWidget* apWidget) { mpPrevAttention = apWidget; }
  void SetHighlightedItem(cWidgetMenuItem* apItem) { mpHighlightedItem = apItem; }
  cWidgetMenuItem* GetHighlightedItem() const { return mpHighlightedItem; }
  bool IsSubmenuOpen() const;
  iWidgetMenu* GetTopMostMenu();
  bool GetMustHide() const { return mbMustHide; }

  void SetTextPos(const cVector3f& avPos) { mvTextPos = avPos; }
  void SetArrowPos(const cVector3f& avPos) { mvArrowPos = avPos; }
  void SetCheckPos(const cVector3f& avPos) { mvCheckPos = avPos; }
  const cVector3f& GetTextOffset() const { return mvTextPos; }
  const cVector3f& GetArrowOffset() const { return mvArrowPos; }
  const cVector3f& GetCheckOffset() const { return mvCheckPos; }

  // An item that goes by itself leaves the list and the highlight.
  void ForgetMenuItem(cWidgetMenuItem* apItem);

  static constexpr float kFontSize = 12.5f;

 protected:
  iWidgetMenu(eWidgetType aType, cGuiSet* apSet, cGuiSkin* apSkin);

  void OnInit() override;
  // Gives the set back the z step ShowContextMenu took for this menu, once.
  void ReleaseSetZ();

  std::vector<cWidgetMenuItem*> mvMenuItems;
  cWidgetMenuItem* mpHighlightedItem = nullptr;
  cVector3f mvTextPos = cVector3f(0, 0, 0);
  cVector3f mvArrowPos = cVector3f(0, 0, 0);
  cVector3f mvCheckPos = cVector3f(0, 0, 0);
  cWidgetMenuItem* mpParentItem = nullptr;
  iWidget* mpPrevAttention = nullptr;
  bool mbMustHide = false;

 private:
  bool mbHoldsSetZ = false;
};

}  // namespace vyke
