#pragma once

// cWidgetTreeView: a tree of text items with expand and collapse buttons, optional icons and
// connector lines, one selected item and a vertical slider that scrolls by rows. Its items are
// cWidgetTreeItem, plain objects owned by the view (the top-level items) or by their parent item.
// Rows are numbered in display order: each item before its children, siblings in order, the
// children of collapsed items skipped.

#include <functional>
#include <vector>

#include "engine/gui/Widget.h"

namespace vyke {

class cGuiGfxElement;
class cWidgetSlider;
class cWidgetTreeView;

class cWidgetTreeItem : public iScriptableBaseClass {
  friend class cWidgetTreeView;

 public:
  using tCompareFunc = std::function<bool(const cWidgetTreeItem*, const cWidgetTreeItem*)>;

  ~cWidgetTreeItem() override;
  cWidgetTreeItem(const cWidgetTreeItem&) = delete;
  cWidgetTreeItem& operator=(const cWidgetTreeItem&) = delete;

  tString GetScriptableClassName() const override { return "cWidgetTreeItem"; }

  cWidgetTreeView* GetView() const { return mpView; }
  cWidgetTreeItem* GetParent() const { return mpParent; }
  // The top-most ancestor; the item itself for a top-level item.
  cWidgetTreeItem* GetRoot();
  cWidgetTreeItem* AddChild(const tWString& asText);
  bool HasChildren() const { return !mvChildren.empty(); }
  int GetNumChildren() const { return static_cast<int>(mvChildren.size()); }
  // No range check.
  cWidgetTreeItem* GetChild(int alIdx) const { return mvChildren[static_cast<size_t>(alIdx)]; }
  // The first child with exactly this text, or null.
  cWidgetTreeItem* FindChild(const tWString& asText) const;
  int GetIndex() const { return mlIndex; }

  bool IsSelectable() const { return mbSelectable; }
  void SetSelectable(bool abX) { mbSelectable = abX; }
  bool IsSelected() const { return mbSelectable && mbSelected; }
  // The item's flag only: the view's selected item stays.
  void SetSelected(bool abX) { mbSelected = abX; }
  bool IsExpanded() const { return mbExpanded; }
  void SetExpanded(bool abX);

  void SetText(const tWString& asText) { msText = asText; }
  const tWString& GetText() const { return msText; }
  void SetIcon(cGuiGfxElement* apIcon) { mpIcon = apIcon; }
  cGuiGfxElement* GetIcon() const { return mpIcon; }
  void SetUserData(void* apData) { mpUserData = apData; }
  void* GetUserData() const { return mpUserData; }
  void SetUserValue(int alValue) { mlUserValue = alValue; }
  int GetUserValue() const { return mlUserValue; }

  // The number of ancestors.
  int GetLevel() const;
  // The given item is a proper ancestor.
  bool IsDescendantOf(const cWidgetTreeItem* apItem) const;
  // 0 when collapsed; otherwise the children plus each child's own count.
  int GetVisibleDescendantNum() const;
  // A stable sort of the children, renumbered from 0.
  void SortChildren(const tCompareFunc& aCompare);

 private:
  cWidgetTreeItem(cWidgetTreeView* apView, cWidgetTreeItem* apParent, int alIndex, const tWString& asText);

  // Draws this item and its shown children with the view's pen and counters.
  void Draw(cVector3f& avPen, int& alRow, int& alDrawn);

  cWidgetTreeView* mpView;
  cWidgetTreeItem* mpParent;
  std::vector<cWidgetTreeItem*> mvChildren;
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
  friend class cWidgetTreeItem;

 public:
  cWidgetTreeView(cGuiSet* apSet, cGuiSkin* apSkin);
  ~cWidgetTreeView() override;

  tString GetScriptableClassName() const override { return "cWidgetTreeView"; }

  cWidgetTreeItem* AddItem(const tWString& asText);
  void ClearItems();
  int GetItemNum() const { return static_cast<int>(mvItems.size()); }
  // No range check.
  cWidgetTreeItem* GetItem(int alIdx) const { return mvItems[static_cast<size_t>(alIdx)]; }
  // The first top-level item with exactly this text, or null.
  cWidgetTreeItem* FindItem(const tWString& asText) const;
  // Only for an item of this view: it goes with its subtree, its siblings renumbered from 0.
  void RemoveItem(cWidgetTreeItem* apItem);
  // An item of another view is ignored; the selected item again only counts a click.
  void SelectItem(cWidgetTreeItem* apItem);
  cWidgetTreeItem* GetSelectedItem() const { return mpSelectedItem; }
  // The item shown in that display row, or null.
  cWidgetTreeItem* GetItemAtRow(int alRow) const;
  void UpdateLayout();

  int GetFirstVisibleRow() const { return mlFirstVisibleRow; }
  int GetVisibleRows() const { return mlVisibleRows; }
  int GetClickCount() const { return mlClickCount; }
  cWidgetSlider* GetSlider() const { return mpSlider; }
  float GetSliderWidth() const { return mfSliderWidth; }
  float RowHeight() const { return mvDefaultFontSize.y + 2; }
  float GetIndent() const { return mfIndent; }
  const cVector2f& GetExpanderOffset() const { return mvExpanderOffset; }
  const cVector2f& GetIconOffset() const { return mvIconOffset; }
  const cVector2f& GetTextOffset() const { return mvTextOffset; }
  void SetDefaultFontSize(const cVector2f& avSize) override;

 protected:
  void OnLoadGraphics() override;
  void OnChangeSize() override;
  void OnInit() override;
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override;
  void OnDrawAfterClip(float afTimeStep, cGuiClipArea* apClipArea) override;
  bool OnMouseMove(const cGuiMessageData& aData) override;
  bool OnMouseDown(const cGuiMessageData& aData) override;
  bool OnMouseUp(const cGuiMessageData& aData) override;
  bool OnMouseDoubleClick(const cGuiMessageData& aData) override;

 private:
  void UpdateRowOffsets();
  void ItemsChanged();
  // The selection is cleared when the item going is selected or holds the selected item.
  void OnDeleteItem(cWidgetTreeItem* apItem);
  cWidgetTreeItem* ItemAtRow(const std::vector<cWidgetTreeItem*>& avItems, int& alRow) const;

  static bool SliderMove(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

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
  // Indexed by the expanded flag: expand, collapse.
  cGuiGfxElement* mvGfxExpander[2] = {};
  cVector2f mvExpanderOffset = cVector2f(0, 0);
  cVector2f mvIconOffset = cVector2f(0, 0);
  cVector2f mvTextOffset = cVector2f(0, 0);
  float mfIndent = 10;
  cWidgetSlider* mpSlider = nullptr;
  std::vector<cWidgetTreeItem*> mvItems;
  bool mbItemsChanged = true;
  bool mbNeedsLayout = true;
  cWidgetTreeItem* mpSelectedItem = nullptr;
  bool mbDestroying = false;
};

}  // namespace vyke
