/*
 * Defines plain enums and two small value records, with no behaviour beyond construction, access
 * and comparison. The numeric values matter: action id strings contain key, button, axis and hat
 * numbers, and loops over keys and mouse buttons run from 0 up to the LastEnum entry. New entries
 * therefore belong where they do not shift existing numbers, and LastEnum has to stay above the
 * values such a loop must reach.
 */
#pragma once

// The engine's input vocabulary: device kinds, keys, modifiers, mouse buttons, gamepad
// inputs and the value records devices report. Shared by devices, actions, GUI and scripts.

#include <cstdint>

namespace vyke {

enum eInputDeviceType {
  eInputDeviceType_Keyboard = 0,
  eInputDeviceType_Mouse = 1,
  eInputDeviceType_Gamepad = 2,
  eInputDeviceType_LastEnum = 3,
};

// The wheel directions count as buttons, so they can be bound and polled through the same calls as
// real ones.
enum eMouseButton : int {
  eMouseButton_Left = 0,
  eMouseButton_Middle = 1,
  eMouseButton_Right = 2,
  eMouseButton_WheelUp = 3,
  eMouseButton_WheelDown = 4,
  eMouseButton_Button6 = 5,
  eMouseButton_Button7 = 6,
  eMouseButton_Button8 = 7,
  eMouseButton_Button9 = 8,
  eMouseButton_LastEnum = 9,
};

// Bit flags.
enum eKeyModifier {
  eKeyModifier_None = 0,
  eKeyModifier_Ctrl = 1,
  eKeyModifier_Shift = 2,
  eKeyModifier_Alt = 4,
  // Equal to Alt: scripts and stored bindings see this value.
  eKeyModifier_LastEnum = 4,
};

// Named keys 0 to 129, eKey_None 130; 131 + scan code (0 to 1024) for keys without a name.
enum eKey : int {
  // The entries below number themselves by position, so inserting or moving one shifts all that
  // follow, up to eKey_None and the scan code base.
  eKey_BackSpace = 0,
  eKey_Tab,
  eKey_Clear,
  eKey_Return,
  eKey_Pause,
  eKey_Escape,
  eKey_Space,
  eKey_Exclaim,
  eKey_QuoteDouble,
  eKey_Hash,
  eKey_Dollar,
  eKey_Ampersand,
  eKey_Quote,
  eKey_LeftParen,
  eKey_RightParen,
  eKey_Asterisk,
  eKey_Plus,
  eKey_Comma,
  eKey_Minus,
  eKey_Period,
  eKey_Slash,
  // Digits are consecutive from 21, so eKey_7 is eKey_0 + 7 = 28.
  eKey_0,
  eKey_1,
  eKey_2,
  eKey_3,
  eKey_4,
  eKey_5,
  eKey_6,
  eKey_7,
  eKey_8,
  eKey_9,
  eKey_Colon,
  eKey_SemiColon,
  eKey_Less,
  eKey_Equals,
  eKey_Greater,
  eKey_Question,
  eKey_At,
  eKey_LeftBracket,
  eKey_BackSlash,
  eKey_RightBracket,
  eKey_Caret,
  eKey_Underscore,
  eKey_BackQuote,
  // Letters are consecutive too, from 44 for A to 69 for Z.
  eKey_A,
  eKey_B,
  eKey_C,
  eKey_D,
  eKey_E,
  eKey_F,
  eKey_G,
  eKey_H,
  eKey_I,
  eKey_J,
  eKey_K,
  eKey_L,
  eKey_M,
  eKey_N,
  eKey_O,
  eKey_P,
  eKey_Q,
  eKey_R,
  eKey_S,
  eKey_T,
  eKey_U,
  eKey_V,
  eKey_W,
  eKey_X,
  eKey_Y,
  eKey_Z,
  eKey_Delete,
  // Keypad digits are separate keys, 71 to 80, and do not equal the digits of the main row.
  eKey_KP_0,
  eKey_KP_1,
  eKey_KP_2,
  eKey_KP_3,
  eKey_KP_4,
  eKey_KP_5,
  eKey_KP_6,
  eKey_KP_7,
  eKey_KP_8,
  eKey_KP_9,
  eKey_KP_Period,
  eKey_KP_Divide,
  eKey_KP_Multiply,
  eKey_KP_Minus,
  eKey_KP_Plus,
  eKey_KP_Enter,
  eKey_KP_Equals,
  eKey_Up,
  eKey_Down,
  eKey_Right,
  eKey_Left,
  eKey_Insert,
  eKey_Home,
  eKey_End,
  eKey_PageUp,
  eKey_PageDown,
  eKey_F1,
  eKey_F2,
  eKey_F3,
  eKey_F4,
  eKey_F5,
  eKey_F6,
  eKey_F7,
  eKey_F8,
  eKey_F9,
  eKey_F10,
  eKey_F11,
  eKey_F12,
  eKey_F13,
  eKey_F14,
  eKey_F15,
  eKey_NumLock,
  eKey_CapsLock,
  eKey_ScrollLock,
  eKey_RightShift,
  eKey_LeftShift,
  eKey_RightCtrl,
  eKey_LeftCtrl,
  eKey_RightAlt,
  eKey_LeftAlt,
  eKey_RightMeta,
  eKey_LeftMeta,
  eKey_Mode,
  eKey_Help,
  eKey_Print,
  eKey_SysReq,
  eKey_Break,
  eKey_Menu,
  eKey_Power,
  // Ends the named keys at 130. Text input carries it too, so it does not mean that a key press
  // record is empty.
  eKey_None,
  // One past the last scan code key: 131 + 1024 = 1155. It has to grow if kKeyMaxScanCode does.
  eKey_LastEnum = 1156,
};

// The first key value that stands for a scan code, and the highest scan code that has one.
inline constexpr int kKeyScanCodeBase = eKey_None + 1;
// The highest code that fits: a code of 1025 would give 1156, which is eKey_LastEnum itself.
inline constexpr int kKeyMaxScanCode = 1024;

// One key press or release, or one character of text input (key eKey_None).
class cKeyPress {
 public:
  cKeyPress() = default;
  cKeyPress(eKey aKey, int alUnicode, int alModifier) : mKey(aKey), mlUnicode(alUnicode), mlModifier(alModifier) {}

  eKey GetKey() const { return mKey; }
  int GetUnicode() const { return mlUnicode; }
  int GetModifier() const { return mlModifier; }

  // The default lies outside the valid keys, which tells an unfilled record from text input with
  // eKey_None.
  eKey mKey = eKey_LastEnum;
  int mlUnicode = 0;
  // An int, not the enum, because flags combine: Ctrl with Shift is 1 + 2 = 3, which has no
  // enumerator.
  int mlModifier = eKeyModifier_None;
};

enum eGamepadInputType {
  eGamepadInputType_Button = 0,
  eGamepadInputType_Hat = 1,
  eGamepadInputType_Axis = 2,
  eGamepadInputType_Ball = 3,
  eGamepadInputType_LastEnum = 4,
};

enum eGamepadButton : int {
  eGamepadButton_0 = 0,
  eGamepadButton_1, eGamepadButton_2, eGamepadButton_3, eGamepadButton_4, eGamepadButton_5,
  eGamepadButton_6, eGamepadButton_7, eGamepadButton_8, eGamepadButton_9, eGamepadButton_10,
  eGamepadButton_11, eGamepadButton_12, eGamepadButton_13, eGamepadButton_14, eGamepadButton_15,
  eGamepadButton_16, eGamepadButton_17, eGamepadButton_18, eGamepadButton_19, eGamepadButton_20,
  eGamepadButton_21, eGamepadButton_22, eGamepadButton_23, eGamepadButton_24, eGamepadButton_25,
  eGamepadButton_26, eGamepadButton_27, eGamepadButton_28, eGamepadButton_29,
  // One past the last button, 29, so it also serves as the count.
  eGamepadButton_LastEnum = 30,
};

enum eGamepadAxis : int {
  eGamepadAxis_0 = 0,
  eGamepadAxis_1, eGamepadAxis_2, eGamepadAxis_3, eGamepadAxis_4,
  eGamepadAxis_5, eGamepadAxis_6, eGamepadAxis_7, eGamepadAxis_8, eGamepadAxis_9,
  eGamepadAxis_LastEnum = 10,
};

enum eGamepadAxisRange {
  // Neither direction; an axis sub-action with this range is never triggered.
  eGamepadAxisRange_Dead = 0,
  eGamepadAxisRange_Positive = 1,
  eGamepadAxisRange_Negative = 2,
  eGamepadAxisRange_LastEnum = 3,
};

enum eGamepadHat : int {
  eGamepadHat_0 = 0,
  eGamepadHat_1, eGamepadHat_2, eGamepadHat_3, eGamepadHat_4,
  eGamepadHat_5, eGamepadHat_6, eGamepadHat_7, eGamepadHat_8, eGamepadHat_9,
  eGamepadHat_LastEnum = 10,
};

// Bit flags.
enum eGamepadHatState : int {
  eGamepadHatState_Centered = 0,
  eGamepadHatState_Up = 1,
  eGamepadHatState_Right = 2,
  eGamepadHatState_Down = 4,
  eGamepadHatState_Left = 8,
  // A diagonal is the sum of its two directions, here Right 2 + Up 1; the next three follow the
  // same way.
  eGamepadHatState_RightUp = 3,
  eGamepadHatState_RightDown = 6,
  eGamepadHatState_LeftUp = 9,
  eGamepadHatState_LeftDown = 12,
  // One above 15, the value with all four direction bits set.
  eGamepadHatState_LastEnum = 16,
};

enum eGamepadBall : int {
  eGamepadBall_0 = 0,
  eGamepadBall_LastEnum = 1,
};

// One change of a gamepad input: 1 or 0 for a button press or release, the position for an axis.
class cGamepadInputData {
 public:
  cGamepadInputData() = default;
  cGamepadInputData(int alPadIndex, eGamepadInputType aType, int alInputId, float afValue)
      : mlPadIndex(alPadIndex), mInputType(aType), mlInputId(alInputId), mfInputValue(afValue) {}

  int GetPadIndex() const { return mlPadIndex; }
  eGamepadInputType GetInputType() const { return mInputType; }
  int GetInputId() const { return mlInputId; }
  float GetInputValue() const { return mfInputValue; }

  // Compares all four members, the float exactly, so two moves of one axis are equal only at the
  // very same position.
  bool operator==(const cGamepadInputData& aOther) const = default;

  int32_t mlPadIndex = 0;
  // Not a real input kind, so a default record can be told from a reported change.
  eGamepadInputType mInputType = eGamepadInputType_LastEnum;
  int32_t mlInputId = 0;
  float mfInputValue = 0;
};

}  // namespace vyke
