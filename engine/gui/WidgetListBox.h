#pragma once

// iWidgetListBoxBase: the scrolling item lists of the GUI. A widget and an item container with a
// selection (one item, or several when multi-selection is allowed), a keyboard cursor and a
// vertical slider that scrolls by whole rows. cWidgetListBox shows one text column; the
// multi-property list box (WidgetMultiPropertyListBox.h) shows columns.

#include <vector>

#include "engine/gui/Widget.h"
#include "engine/gui/WidgetItem.h"

namespace vyke {

class cWidgetSlider;

class iWidgetListBoxBase : public iWidget, public iWidgetItemContainer {
 public:
  iWidgetListBoxBase(cGuiSet* apSet, cGuiSkin* apSkin);
  ~iWidgetListBoxBase() override;

  tString GetScriptableClassName() const override { return "iWidgetListBoxBase"; }

  virtual cVector3f GetItemStartPos();

  void OnItemSelected(cWidgetItem* apItem) override;
  void OnItemDeselected(cWidgetItem* apItem) override;
  void UpdateItemsLayout() override;

  // Select modes: 0 one item, 1 toggle, 2 range from the previous cursor, 3 range from the anchor.
  void SetSelectedItem(int alIndex, bool abMoveCursor = false, bool abGenCallback = true, int alSelectMode = 0,
                       bool abClearSelection = true);
  void SetCurrentItem(int alIndex, bool abScrollIntoView = true, bool abClamp = true);
  int GetCurrentItem() const { return mlCurrentItem; }
  int GetSelectedItem() const { return mvSelection.empty() ? -1 : mvSelection.back(); }
  int GetMultiSelectedItemNum() const { return static_cast<int>(mvSelection.size()); }
  int GetMultiSelectedItem(int alN) const;
  void ClearSelection();
  void SelectRange(int alFirst, int alLast);
  cVector3f GetItemLocalPosition(cWidgetItem* apItem);
  void SetFirstVisibleItem(int alRow);
  int GetFirstVisibleItem() const { return mlFirstItem; }
  int GetVisibleRows() const { return mlMaxItems; }
  void SetAllowMultiSelection(bool abX) { mbAllowMultiSelection = abX; }
  bool GetAllowMultiSelection() const { return mbAllowMultiSelection; }
  cWidgetSlider* GetSlider() const { return mpSlider; }
  float GetSliderWidth() const { return mfSliderWidth; }
  float RowHeight() const { return mvDefaultFontSize.y + 2; }
  // What the background and the rows add to the box's global z: the z offset, raised so the
  // background stays just in front of the widget the box stands on. A box placed less than the
  // offset in front of its window would otherwise be drawn behind the window's background.
  float DrawZOffset();

 protected:
  virtual void DrawItems(float afTimeStep, cGuiClipArea* apClipArea) {
    (void)afTimeStep;
    (void)apClipArea;
  }

  void OnLoadGraphics() override;
  void OnChangeSize() override;
  void OnInit() override;
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override;
  void OnDrawAfterClip(float afTimeStep, cGuiClipArea* apClipArea) override;
  bool OnMouseMove(const cGuiMessageData& aData) override;
  bool OnMouseDown(const cGuiMessageData& aData) override;
  bool OnMouseUp(const cGuiMessageData& aData) override;
  bool OnMouseDoubleClick(const cGuiMessageData& aData) override;
  bool OnKeyPress(const cGuiMessageData& aData) override;
  bool OnUIArrowPress(const cGuiMessageData& aData) override;
  bool OnUIButtonPress(const cGuiMessageData& aData) override;
  bool OnUIButtonRelease(const cGuiMessageData& aData) override;
  bool OnUIButtonDoublePress(const cGuiMessageData& aData) override;

  // Clamped to 0 ... count - 1, or -1 out of range; scrolls the row into view when asked.
  void MoveCursor(int alIndex, bool abClamp, bool abScroll);
  void SelectItem(int alIndex);

  static bool SliderMove(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  float mfZOffset = -0.5f;
  float mfSliderWidth = 0;
  int mlFirstItem = 0;
  int mlMaxItems = 1;
  std::vector<int> mvSelection;
  int mlCurrentItem = 0;
  int mlPrevCurrentItem = 0;
  int mlRangeAnchor = -1;
  int mlClickCount = 0;
  cGuiGfxElement* mpGfxBackground = nullptr;
  cGuiGfxElement* mpGfxCursor = nullptr;
  cGuiGfxElement* mpGfxSelection = nullptr;
  cGuiGfxElement* mvGfxBorders[4] = {};
  cGuiGfxElement* mvGfxCorners[4] = {};
  cWidgetSlider* mpSlider = nullptr;
  bool mbAllowMultiSelection = false;
  bool mbClearing = false;
  int mlItemCount = 0;
  int mlHeaderRows = 0;
  bool mbUINavActive = false;
};

class cWidgetListBox : public iWidgetListBoxBase {
 public:
  cWidgetListBox(cGuiSet* apSet, cGuiSkin* apSkin) : iWidgetListBoxBase(apSet, apSkin) {}
  tString GetScriptableClassName() const override { return "cWidgetListBox"; }

 protected:
  void DrawItems(float afTimeStep, cGuiClipArea* apClipArea) override;
};

}  // namespace vyke
