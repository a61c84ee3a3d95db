/*
 * Turns axis ranges and hat states into the fixed words that end the id strings of the gamepad
 * sub-actions, so changing a word changes those ids.
 */
#include "engine/input/Gamepad.h"

namespace vyke {

tString iGamepad::AxisRangeToString(eGamepadAxisRange aRange) {
  switch (aRange) {
    case eGamepadAxisRange_Positive:
      return "Positive";
    case eGamepadAxisRange_Negative:
      return "Negative";
    default:
      return "None";
  }
}

tString iGamepad::HatStateToString(eGamepadHatState aState) {
  // Diagonals are their own cases: Right 2 plus Up 1 is 3, RightUp. A mix without a case, such as
  // Up and Down together (5), ends as None.
  switch (static_cast<int>(aState)) {
    case eGamepadHatState_Centered:
      return "Centered";
    case eGamepadHatState_Up:
      return "Up";
    case eGamepadHatState_Right:
      return "Right";
    case eGamepadHatState_RightUp:
      return "RightUp";
    case eGamepadHatState_Down:
      return "Down";
    case eGamepadHatState_RightDown:
      return "RightDown";
    case eGamepadHatState_Left:
      return "Left";
    case eGamepadHatState_LeftUp:
      return "LeftUp";
    case eGamepadHatState_LeftDown:
      return "LeftDown";
    default:
      return "None";
  }
}

}  // namespace vyke
