/*
 * Maps mouse buttons to names and back through one table in eMouseButton order, and supplies the
 * default press time and the focus-loss setting that all mice share.
 */
#include "engine/input/Mouse.h"

#include <array>

#include "engine/system/System.h"

namespace vyke {

namespace {

constexpr std::array<const char*, eMouseButton_LastEnum> kButtonNames = {
    "LeftMouse", "MiddleMouse", "RightMouse", "WheelUp", "WheelDown", "Mouse6", "Mouse7", "Mouse8", "Mouse9"};

// Shared by every mouse; main thread only.
bool gbReleaseButtonsOnFocusLoss = true;

}  // namespace

tString iMouse::ButtonToString(eMouseButton aButton) {
  // eMouseButton_LastEnum, which StringToButton returns for an unknown name, lies one past the
  // table and must not index it.
  if (aButton < 0 || aButton >= eMouseButton_LastEnum) return "Unknown";
  return kButtonNames[aButton];
}

eMouseButton iMouse::StringToButton(const tString& asButton) {
  for (size_t i = 0; i < kButtonNames.size(); ++i) {
    if (asButton == kButtonNames[i]) return static_cast<eMouseButton>(i);
  }
  return eMouseButton_LastEnum;
}

uint32_t iMouse::GetPressedButtonTime() { return cSystem::GetApplicationTime(); }

void iMouse::SetMouseSetting(bool abX) { gbReleaseButtonsOnFocusLoss = abX; }

bool iMouse::GetMouseSetting() { return gbReleaseButtonsOnFocusLoss; }

}  // namespace vyke
