#pragma once

// cWidgetTreeView: a tree of text items with expand and collapse buttons, optional icons and
// connector lines, one selected item and a vertical slider for scrolling. cWidgetTreeItem is
// one node, plain data (no widget) owned by the view or by its parent item. Rows are numbered in
// display order: each item before its children, the children of collapsed items skipped.

#include <functional>
#include <memory>
#include <vector>

#include "engine/gui/Widget.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class cGuiGfxElement;
class cWidgetSlider;
class cWidgetTreeView;

class cWidgetTreeItem : public iScriptableBaseClass {
 public:
  using tCompare = std::function<bool(const cWidgetTreeItem* apA, const cWidgetTreeItem* apB)>;

  cWidgetTreeItem(cWidgetTreeView* apView, cWidgetTreeItem* apParent, int alIndex, const tWString& asText);
  ~cWidgetTreeItem() override;
  cWidgetTreeItem(const cWidgetTreeItem&) = delete;
  cWidgetTreeItem& operator=(const cWidgetTreeItem&) = delete;

  tString GetScriptableClassName() const override { return "cWidgetTreeItem"; }

  cWidgetTreeView* GetView() const { return mpView; }
  cWidgetTreeItem* GetParent() const { return mpParent; }
  cWidgetTreeItem* GetRoot();
  cWidgetTreeItem* AddChild(const tWString& asText);
  bool HasChildren() const { return !mvChildren.empty(); }
  int GetNumChildren() const { return static_cast<int>(mvChildren.size()); }
  cWidgetTreeItem* GetChild(int alIdx) const { return mvChildren[static_cast<size_t>(alIdx)].get(); }
  // The first child with exactly that text, or null.
  cWidgetTreeItem* FindChild(const tWString& asText) const;
  int GetIndex() const { return mlIndex; }
  bool IsSelectable() const { return mbSelectable; }
  void SetSelectable(bool abX) { mbSelectable = abX; }
  bool IsSelected() const { return mbSelectable && mbSelected; }
  // The flag only; the view's selected item stays.
  void SetSelected(bool abX) { mbSelected = abX; }
  bool IsExpanded() const { return mbExpanded; }
  void SetExpanded(bool abX);
  const tWString& GetText() const { return msText; }
  void SetText(const tWString& asText) { msText = asText; }
  void SetIcon(cGuiGfxElement* apIcon) { mpIcon = apIcon; }
  cGuiGfxElement* GetIcon() const { return mpIcon; }
  void SetUserData(void* apData) { mpUserData = apData; }
  void* GetUserData() const { return mpUserData; }
  void SetUserValue(int alValue) { mlUserValue = alValue; }
  int GetUserValue() const { return mlUserValue; }
  // The number of ancestors.
  int GetLevel() const;
  // The item is a proper ancestor.
  bool IsDescendantOf(const cWidgetTreeItem* apItem) const;
  // 0 when collapsed, otherwise the children and each child's own count.
  int GetVisibleDescendantNum() const;
  // Stable, then renumbered from 0.
  void SortChildren(const tCompare& aCompare);

 private:
  friend class cWidgetTreeView;
  // Draws the item and its shown children; false once the visible rows are full.
  void Draw(cVector3f& avPen, int& alRow, int& alDrawn);
  std::unique_ptr<cWidgetTreeItem> TakeChild(cWidgetTreeItem* apChild);

  cWidgetTreeView* mpView;
  cWidgetTreeItem* mpParent;
  std::vector<std::unique_ptr<cWidgetTreeItem>> mvChildren;
  int mlIndex;
  bool mbSelectable = true;
  bool mbSelected = false;
  bool mbExpanded = false;
  cGuiGfxElement* mpIcon = nullptr;
  tWString msText;
  void* mpUserData = nullptr;
  int mlUserValue = 0;
};

class cWidgetTreeView : public iWidget {
 public:
  cWidgetTreeView(cGuiSet* apSet, cGuiSkin* apSkin);
  ~cWidgetTreeView() override;

  tString GetScriptableClassName() const override { return "cWidgetTreeView"; }

  cWidgetTreeItem* AddItem(const tWString& asText);
  void ClearItems();
  int GetItemNum() const { return static_cast<int>(mvItems.size()); }
  cWidgetTreeItem* GetItem(int alIdx) const { return mvItems[static_cast<size_t>(alIdx)].get(); }
  // The first top-level item with exactly that text, or null.
  cWidgetTreeItem* FindItem(const tWString& asText) const;
  // Only an item of this view. A selection at or below the item is cleared first, with its
  // selection-change message.
  void RemoveItem(cWidgetTreeItem* apItem);
  // An item of another view is ignored; the selected item again only counts the click. A
  // change sends eGuiMessage_SelectionChange with the item (or null) as the data pointer.
  void SelectItem(cWidgetTreeItem* apItem);
  cWidgetTreeItem* GetSelectedItem() const { return mpSelected; }
  cWidgetTreeItem* GetItemAtRow(int alRow) const;
  void UpdateLayout();
  void SetItemsChanged() {
    mbItemsChanged = true;
    mbNeedsLayout = true;
  }
  int GetFirstVisibleRow() const { return mlFirstVisibleRow; }
  int GetVisibleRows() const { return mlVisibleRows; }
  int GetClickCount() const { return mlClickCount; }
  float GetRowHeight() const { return mvDefaultFontSize.y + 2; }
  float GetIndent() const { return mfIndent; }
  const cVector2f& GetTextOffset() const { return mvTextOffset; }
  cWidgetSlider* GetSlider() const { return mpSlider; }

 protected:
  void OnLoadGraphics() override;
  void OnChangeSize() override;
  void OnInit() override;
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override;
  void OnDrawAfterClip(float afTimeStep, cGuiClipArea* apClipArea) override;
  bool OnMouseMove(const cGuiMessageData&) override { return true; }
  bool OnMouseUp(const cGuiMessageData&) override { return true; }
  bool OnMouseDown(const cGuiMessageData& aData) override;
  bool OnMouseDoubleClick(const cGuiMessageData& aData) override;

 private:
  friend class cWidgetTreeItem;
  static bool SliderMove(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  cVector2f ExpanderSize() const;

  float mfZOffset = 0;
  float mfSliderWidth = 0;
  int mlFirstVisibleRow = 0;
  int mlVisibleRows = 0;
  int mlClickCount = 0;
  cGuiGfxElement* mpGfxBackground = nullptr;
  cGuiGfxElement* mpGfxLine = nullptr;
  cGuiGfxElement* mpGfxSelection = nullptr;
  cGuiGfxElement* mvGfxBorders[4] = {};
  cGuiGfxElement* mvGfxCorners[4] = {};
  cGuiGfxElement* mvGfxExpander[2] = {};
  cVector2f mvExpanderOffset = cVector2f(0, 0);
  cVector2f mvIconOffset = cVector2f(0, 0);
  cVector2f mvTextOffset = cVector2f(0, 0);
  float mfIndent = 10;
  cWidgetSlider* mpSlider = nullptr;
  std::vector<std::unique_ptr<cWidgetTreeItem>> mvItems;
  bool mbItemsChanged = true;
  bool mbNeedsLayout = true;
  cWidgetTreeItem* mpSelected = nullptr;
  bool mbDestroying = false;
};

}  // namespace vyke
