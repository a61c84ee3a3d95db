#pragma once

// cGuiDoubleClick: the desktop's double-click rule for lists that open a row on a second press:
// two presses on one row within the interval and near each other, timed by the presses' own
// times (not by the frame that passed them on), on the application clock, which wraps at 2^32 ms.

#include <cstdint>

namespace vyke {

class cGuiMessageData;

class cGuiDoubleClick {
 public:
  // The back end's default interval, or what SDL_MOUSE_DOUBLE_CLICK_TIME sets.
  static uint32_t IntervalMs();
  // When the press of the message happened; now for a message made without an input event.
  static uint32_t PressTime(const cGuiMessageData& aData);
  static bool Within(uint32_t alEarlier, uint32_t alLater) { return alLater - alEarlier <= IntervalMs(); }
  // How far apart, in window pixels, two presses of a double click may be: the back end's
  // default, or what SDL_MOUSE_DOUBLE_CLICK_RADIUS sets.
  static int RadiusPx();
  static bool Near(int alX0, int alY0, int alX1, int alY1) {
    const int64_t lDx = int64_t(alX1) - alX0, lDy = int64_t(alY1) - alY0;
    const int64_t lRadius = RadiusPx();
    return lDx * lDx + lDy * lDy <= lRadius * lRadius;
  }
};

}  // namespace vyke
