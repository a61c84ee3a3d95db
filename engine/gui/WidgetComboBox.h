/*
 * Declares a widget that is also an item container: the container side holds the items, and
 * UpdateItemsLayout brings the list's measurements into line with them. Selection, highlight and
 * scroll position are separate indices into those items, so browsing the open list leaves the
 * selection alone until a row is accepted.
 */
#pragma once

// cWidgetComboBox: one item of a list shown in a text box with a drop button; the button drops a
// list of items below the box, picked with the mouse, keys or UI buttons. While open the box holds
// the set's attention and focus. Its text box, button and scroll bar are widgets of the set that
// the box creates and destroys.

#include "engine/gui/Widget.h"
#include "engine/gui/WidgetItem.h"

namespace vyke {

class cWidgetButton;
class cWidgetSlider;
class cWidgetTextBox;

class cWidgetComboBox : public iWidget, public iWidgetItemContainer {
 public:
  cWidgetComboBox(cGuiSet* apSet, cGuiSkin* apSkin);
  ~cWidgetComboBox() override;

  tString GetScriptableClassName() const override { return "cWidgetComboBox"; }

  // Below -1 means -1; at or beyond the count, or unchanged, does nothing.
  void SetSelectedItem(int alIndex, bool abMoveList = false, bool abGenCallback = true);
  int GetSelectedItem() const { return mlSelectedItem; }
  void SetCanEdit(bool abX);
  bool GetCanEdit() const;
  void SetMaxShownItems(int alX);
  int GetMaxShownItems() const { return mlMaxItems; }
  void OpenList();
  void CloseList();
  bool IsListOpen() const { return mbMenuOpen; }
  int GetHighlightedItem() const { return mlMouseOverSelection; }
  int GetFirstShownItem() const { return mlFirstItem; }
  float GetListHeight() const { return mfMenuHeight; }
  const cVector3f& GetListPosition() const { return mvMenuPos; }
  cWidgetTextBox* GetTextBox() const { return mpText; }
  cWidgetButton* GetButton() const { return mpButton; }
  cWidgetSlider* GetSlider() const { return mpSlider; }

  // Must run after the items or the row limit change, since the list height and the scroll range
  // are computed only from here.
  void UpdateItemsLayout() override;
  bool PointIsInside(const cVector2f& avPoint, bool abOnlyClipped) override;
  void SetDefaultFontColor(const cColor& aColor) override;
  void SetDefaultFontSize(const cVector2f& avSize) override;

 protected:
  void OnLoadGraphics() override;
  void OnChangeSize() override;
  void OnChangeText() override;
  void OnInit() override;
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override;
  void OnDrawAfterClip(float afTimeStep, cGuiClipArea* apClipArea) override;
  cGuiClipArea* CreateChildClipRegion(cGuiClipArea* apParentArea) override;
  bool OnMouseMove(const cGuiMessageData& aData) override;
  bool OnMouseDown(const cGuiMessageData& aData) override;
  bool OnMouseUp(const cGuiMessageData& aData) override;
  bool OnLostFocus(const cGuiMessageData& aData) override;
  bool OnKeyPress(const cGuiMessageData& aData) override;
  bool OnUIArrowPress(const cGuiMessageData& aData) override;
  bool OnUIButtonPress(const cGuiMessageData& aData) override;

 private:
  void DrawListItems();
  // Shared by measuring, hit testing and drawing, so the rows stay aligned; the 2 is the space
  // between lines.
  float RowHeight() const { return mvDefaultFontSize.y + 2; }
  void SetFirstShown(int alFirst);

  // Callbacks for the child widgets; each casts apObject back to the box that registered it.
  static bool TextChange(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool TextEnter(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool TextKeyPress(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool ButtonDown(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool SliderMove(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool SliderLostFocus(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool SliderArrow(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool SliderUIButton(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  static bool SliderUIButtonRelease(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cWidgetTextBox* mpText = nullptr;
  cWidgetButton* mpButton = nullptr;
  cWidgetSlider* mpSlider = nullptr;
  // -1 when nothing is selected.
  int mlSelectedItem = -1;
  // The highlighted row, as an index into all items, not into the visible ones. OpenList starts it
  // at the selection.
  int mlMouseOverSelection = -1;
  // Mirrors the scroll bar's value.
  int mlFirstItem = 0;
  int mlMaxItems = 12;
  // The smaller of mlMaxItems and the item count.
  int mlItemsShown = 0;
  float mfMenuHeight = 0;
  // Relative to the box; y becomes negative when the list is slid up past the box's top.
  cVector3f mvMenuPos = cVector3f(0, 0, 0);
  float mfButtonWidth = 0;
  float mfSliderWidth = 0;
  // The editing and selecting states the text box gets back when the list closes.
  bool mbCanEdit = false;
  bool mbSelectable = true;
  bool mbMenuOpen = false;
  // False from the opening click until the next press, so that click's release picks nothing.
  bool mbPressedInList = false;
  // Keeps OnLostFocus from closing a list that was opened without the mouse.
  bool mbOpenedByUIButton = false;
  // Up only while SetSelectedItem writes the caption.
  bool mbUpdatingText = false;

  cGuiGfxElement* mpGfxBackground = nullptr;
  cGuiGfxElement* mpGfxSelection = nullptr;
  // Right, left, up, down; the corners begin with left-up.
  cGuiGfxElement* mvGfxBorders[4] = {};
  cGuiGfxElement* mvGfxCorners[4] = {};
  cGuiGfxElement* mpGfxButtonIcon = nullptr;
};

}  // namespace vyke
