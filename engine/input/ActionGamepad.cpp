/*
 * Answers the gamepad sub-actions by looking the pad up in the input module on each call. No pad
 * pointer is kept, because the module deletes and re-creates its pads whenever the gamepad list is
 * refreshed.
 */
#include "engine/input/ActionGamepad.h"

#include <cmath>

#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

tString PadPrefix(int alPadIndex) { return "Gamepad." + cString::ToString(alPadIndex, 0); }

}  // namespace

bool cActionGamepadButton::IsTriggered() {
  iGamepad* pPad = mpInput->GetGamepad(mlPadIndex);
  return pPad != nullptr && pPad->ButtonIsDown(mButton);
}

tString cActionGamepadButton::GetInputIdString() {
  return PadPrefix(mlPadIndex) + ".Button." + cString::ToString(static_cast<int>(mButton), 0);
}

bool cActionGamepadAxis::IsTriggered() {
  iGamepad* pPad = mpInput->GetGamepad(mlPadIndex);
  if (pPad == nullptr) return false;
  float fValue = pPad->GetAxisValue(mAxis);
  // A value of exactly 0 matches neither direction, even with a minimum of 0. For the negative
  // range with thresholds 0.2 and 0.9, -0.5 has strength 0.5 and triggers, while -0.95 does not.
  bool bRangeMatches = (mRange == eGamepadAxisRange_Positive && fValue > 0) ||
                       (mRange == eGamepadAxisRange_Negative && fValue < 0);
  float fStrength = std::fabs(fValue);
  return bRangeMatches && fStrength >= mfMinThreshold && fStrength <= mfMaxThreshold;
}

float cActionGamepadAxis::GetValue() {
  // Also proves that the pad exists, which the unchecked lookup below relies on.
  if (!IsTriggered()) return 0;
  return std::fabs(mpInput->GetGamepad(mlPadIndex)->GetAxisValue(mAxis));
}

tString cActionGamepadAxis::GetInputIdString() {
  return PadPrefix(mlPadIndex) + ".Axis." + cString::ToString(static_cast<int>(mAxis), 0) + "." +
         iGamepad::AxisRangeToString(mRange);
}

bool cActionGamepadHat::IsTriggered() {
  iGamepad* pPad = mpInput->GetGamepad(mlPadIndex);
  return pPad != nullptr && pPad->HatIsInState(mHat, mState);
}

tString cActionGamepadHat::GetInputIdString() {
  return PadPrefix(mlPadIndex) + ".Hat." + cString::ToString(static_cast<int>(mHat), 0) + "." +
         iGamepad::HatStateToString(mState);
}

}  // namespace vyke
