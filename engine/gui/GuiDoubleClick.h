#pragma once

// cGuiDoubleClick: the desktop's double-click rule for lists that open a row on a second press:
// two presses on one row within the interval, timed by the presses' own times (not by the frame
// that passed them on), on the application clock, which wraps at 2^32 ms.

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
};

}  // namespace vyke
