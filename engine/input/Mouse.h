#pragma once

#include <cstdint>

#include "engine/input/InputDevice.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

// The abstract mouse: held buttons, positions and per-frame press and release queues.
class iMouse : public iInputDevice, public iScriptableBaseClass {
 public:
  explicit iMouse(const tString& asName) : iInputDevice(asName, eInputDeviceType_Mouse) {}

  tString GetScriptableClassName() const override { return "iMouse"; }

  virtual bool ButtonIsDown(eMouseButton aButton) = 0;
  // Pixels in the window.
  virtual cVector2l GetAbsPosition() = 0;
  // Movement of the frame.
  virtual cVector2l GetRelPosition() = 0;
  virtual void SetRelativeMouseModeActive(bool abX) = 0;
  virtual bool GetRelativeMouseModeActive() = 0;

  virtual tString ButtonToString(eMouseButton aButton);
  // eMouseButton_LastEnum for a text that names no button.
  virtual eMouseButton StringToButton(const tString& asButton);

  virtual bool ButtonIsPressed() = 0;
  // Takes the first press; ask only while ButtonIsPressed is true.
  virtual eMouseButton GetPressedButton() = 0;
  // When the press GetPressedButton takes next happened, on cSystem::GetApplicationTime's clock:
  // the window system's time of the press where the back end has it, else the current time.
  virtual uint32_t GetPressedButtonTime();
  virtual bool ButtonIsReleased() = 0;
  virtual eMouseButton GetReleasedButton() = 0;

  // Whether every mouse lets go of its buttons while the window lacks the mouse focus.
  // One process-wide setting, true at start.
  virtual void SetMouseSetting(bool abX);
  virtual bool GetMouseSetting();
};

}  // namespace vyke
