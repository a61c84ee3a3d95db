/*
 * Turns the two SDL mouse environment variables into the double-click limits, and a message's time
 * into the 32-bit clock those limits are measured on.
 */
#include "engine/gui/GuiDoubleClick.h"

#include <cstdlib>

#include "engine/gui/GuiMessageData.h"
#include "engine/system/System.h"

namespace vyke {

uint32_t cGuiDoubleClick::IntervalMs() {
  static const uint32_t lMs = [] {
    const char* pText = std::getenv("SDL_MOUSE_DOUBLE_CLICK_TIME");
    const long lValue = pText ? std::strtol(pText, nullptr, 10) : 0;
    return lValue > 0 ? static_cast<uint32_t>(lValue) : 500u;
  }();
  return lMs;
}

// Unlike the interval, zero is accepted, so an unset variable is marked by -1 to reach the default
// of 32.
int cGuiDoubleClick::RadiusPx() {
  static const int lPx = [] {
    const char* pText = std::getenv("SDL_MOUSE_DOUBLE_CLICK_RADIUS");
    const long lValue = pText ? std::strtol(pText, nullptr, 10) : -1;
    return lValue >= 0 && lValue < 10000 ? static_cast<int>(lValue) : 32;
  }();
  return lPx;
}

uint32_t cGuiDoubleClick::PressTime(const cGuiMessageData& aData) {
  return aData.mlTime >= 0 ? static_cast<uint32_t>(aData.mlTime) : cSystem::GetApplicationTime();
}

}  // namespace vyke
