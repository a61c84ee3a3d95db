#pragma once

// The GUI's own vocabulary: message values, mouse-button and arrow flags, widget kinds and text
// alignment. The skin, material and graphics-element enumerations live beside their classes.

#include <cmath>

namespace vyke {

// Fixed numbers: scripts and the per-widget callback table (one list per value) rely on them.
enum eGuiMessage : int {
  eGuiMessage_MouseMove = 0,
  eGuiMessage_MouseDown = 1,
  eGuiMessage_MouseUp = 2,
  eGuiMessage_MouseDoubleClick = 3,
  eGuiMessage_MouseEnter = 4,
  eGuiMessage_MouseLeave = 5,
  eGuiMessage_GotFocus = 6,
  eGuiMessage_GotTabFocus = 7,
  eGuiMessage_ChildGotFocus = 8,
  eGuiMessage_LostFocus = 9,
  eGuiMessage_ChildLostFocus = 10,
  eGuiMessage_OnDraw = 11,
  eGuiMessage_OnPostSceneDraw = 12,
  eGuiMessage_OnUpdate = 13,
  eGuiMessage_ButtonPressed = 14,
  eGuiMessage_TextChange = 15,
  eGuiMessage_CheckChange = 16,
  eGuiMessage_KeyPress = 17,
  eGuiMessage_KeyRelease = 18,
  eGuiMessage_GamepadInput = 19,
  eGuiMessage_UIArrowPress = 20,
  eGuiMessage_UIArrowRelease = 21,
  eGuiMessage_UIButtonPress = 22,
  eGuiMessage_UIButtonRelease = 23,
  eGuiMessage_UIButtonDoublePress = 24,
  eGuiMessage_GetUINavFocus = 25,
  eGuiMessage_LoseUINavFocus = 26,
  eGuiMessage_SliderMove = 27,
  eGuiMessage_SliderRelease = 28,
  eGuiMessage_RangeSliderMinMove = 29,
  eGuiMessage_RangeSliderMinRelease = 30,
  eGuiMessage_RangeSliderMaxMove = 31,
  eGuiMessage_RangeSliderMaxRelease = 32,
  eGuiMessage_RangeSliderMove = 33,
  eGuiMessage_RangeSliderRelease = 34,
  eGuiMessage_SelectionChange = 35,
  eGuiMessage_SelectionDoubleClick = 36,
  eGuiMessage_TextBoxEnter = 37,
  eGuiMessage_TextBoxValueUp = 38,
  eGuiMessage_TextBoxValueDown = 39,
  eGuiMessage_WindowClose = 40,
  eGuiMessage_LastEnum = 41,
};

// One bit per button; a set keeps one held flag per bit.
enum eGuiMouseButton {
  eGuiMouseButton_Left = 1,
  eGuiMouseButton_Middle = 2,
  eGuiMouseButton_Right = 4,
  eGuiMouseButton_WheelUp = 8,
  eGuiMouseButton_WheelDown = 16,
  eGuiMouseButton_Button6 = 32,
  eGuiMouseButton_Button7 = 64,
  eGuiMouseButton_Button8 = 128,
  eGuiMouseButton_Button9 = 256,
  eGuiMouseButton_LastEnum = 512,
};

inline constexpr int kGuiMouseButtonNum = 9;

// One bit per direction; a diagonal is the sum of its two directions.
enum eUIArrow : int {
  eUIArrow_LastEnum = 0,
  eUIArrow_Up = 1,
  eUIArrow_Right = 2,
  eUIArrow_RightUp = 3,
  eUIArrow_Down = 4,
  eUIArrow_RightDown = 6,
  eUIArrow_Left = 8,
  eUIArrow_LeftUp = 9,
  eUIArrow_LeftDown = 12,
};

// The table index of a single-bit flag (its base-2 logarithm), or -1 for zero, several bits or a
// bit past alCount: callers ignore such values instead of indexing outside their tables.
inline constexpr int GuiFlagIndex(int alFlag, int alCount) {
  if (alFlag <= 0 || (alFlag & (alFlag - 1)) != 0) return -1;
  int lIndex = 0;
  while ((alFlag >> lIndex) != 1) ++lIndex;
  return lIndex < alCount ? lIndex : -1;
}

enum eWidgetType {
  eWidgetType_Root = 0,
  eWidgetType_Window = 1,
  eWidgetType_Button = 2,
  eWidgetType_Frame = 3,
  eWidgetType_Label = 4,
  eWidgetType_Slider = 5,
  eWidgetType_TextBox = 6,
  eWidgetType_CheckBox = 7,
  eWidgetType_Image = 8,
  eWidgetType_ListBox = 9,
  eWidgetType_ComboBox = 10,
  eWidgetType_ContextMenu = 11,
  eWidgetType_MainMenu = 12,
  eWidgetType_MenuItem = 13,
  eWidgetType_Tab = 14,
  eWidgetType_TabFrame = 15,
  eWidgetType_Group = 16,
  eWidgetType_User = 19,
  eWidgetType_LastEnum = 20,
};

enum eFontAlign : int {
  eFontAlign_Left = 0,
  eFontAlign_Right = 1,
  eFontAlign_Center = 2,
  eFontAlign_LastEnum = 3,
};

// The depth layers of GUI windows, back to front.
enum eGuiWindowZDest {
  eGuiWindowZDest_Regular = 0,
  eGuiWindowZDest_RegularOnTop = 1,
  eGuiWindowZDest_MessageBox = 2,
  eGuiWindowZDest_FilePicker = 3,
  eGuiWindowZDest_ContextMenu = 4,
  eGuiWindowZDest_LastEnum = 5,
};

enum eListBoxActionType {
  eListBoxActionType_SingleSelect = 0,
  eListBoxActionType_SingleDeselect = 1,
  eListBoxActionType_Multiple = 2,
  eListBoxActionType_LastEnum = 3,
};

// A float as an int, held at the ends of the int range, not a number as 0: positions and sizes
// are any float (1e10, infinite), and a float out of the int range has no int value.
inline int GuiFloatToInt(double afX) {
  if (std::isnan(afX)) return 0;
  if (afX <= -2147483648.0) return -2147483647 - 1;
  if (afX >= 2147483647.0) return 2147483647;
  return static_cast<int>(afX);
}

// More rows than any list can hold, and small enough that an item index plus it stays an int.
inline constexpr int kGuiMaxRows = 1 << 30;

// The whole rows of afRowHeight that fit in afLength, held at 0 and kGuiMaxRows.
inline int GuiWholeRows(float afLength, float afRowHeight) {
  const double fRows = std::trunc(static_cast<double>(afLength) / static_cast<double>(afRowHeight));
  if (!(fRows > 0)) return 0;
  return fRows >= kGuiMaxRows ? kGuiMaxRows : static_cast<int>(fRows);
}

}  // namespace vyke
