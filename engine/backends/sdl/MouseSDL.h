#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "engine/input/Mouse.h"

namespace vyke {

class cLowLevelInputSDL;

// The mouse on the SDL input back end, reading the back end's frame events. Made by the
// back end, owned by the input module.
class cMouseSDL : public iMouse {
 public:
  explicit cMouseSDL(cLowLevelInputSDL* apLowLevelInput);

  void Update() override;
  void ClearInputState() override;

  bool ButtonIsDown(eMouseButton aButton) override;
  cVector2l GetAbsPosition() override { return mvAbsPos; }
  cVector2l GetRelPosition() override { return mvRelPos; }
  void SetRelativeMouseModeActive(bool abX) override;
  bool GetRelativeMouseModeActive() override;

  bool ButtonIsPressed() override { return !mlstPressed.empty(); }
  // eMouseButton_LastEnum when none is queued.
  eMouseButton GetPressedButton() override;
  uint32_t GetPressedButtonTime() override;
  bool ButtonIsReleased() override { return !mlstReleased.empty(); }
  eMouseButton GetReleasedButton() override;

 private:
  using tButtonState = std::array<bool, eMouseButton_LastEnum>;
  struct cPress {
    eMouseButton mButton;
    // The event's timestamp: SDL's tick count, the application time.
    uint32_t mlTime;
  };

  void SetButton(eMouseButton aButton, bool abDown, uint32_t alTime);

  bool mbFirstUpdate = true;
  bool mbSavedForPause = false;
  cVector2l mvAbsPos = cVector2l(0, 0);
  cVector2l mvRelPos = cVector2l(0, 0);
  tButtonState mvButtons{};
  std::deque<cPress> mlstPressed;
  std::deque<eMouseButton> mlstReleased;
  cLowLevelInputSDL* mpLowLevelInput;
  tButtonState mvSavedButtons{};
};

}  // namespace vyke
