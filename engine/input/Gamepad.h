#pragma once

#include "engine/input/InputDevice.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

// The abstract gamepad: held buttons and axes plus per-frame queues of changes (all, button
// presses, button releases, axis moves). Owned by the input module, re-created on every plug.
class iGamepad : public iInputDevice, public iScriptableBaseClass {
 public:
  iGamepad(const tString& asName, int alIndex) : iInputDevice(asName, eInputDeviceType_Gamepad), mlIndex(alIndex) {}

  tString GetScriptableClassName() const override { return "iGamepad"; }

  int GetGamepadIndex() const { return mlIndex; }

  virtual float GetTimeSinceLastInput() = 0;
  virtual tString GetGamepadName() = 0;
  virtual int GetNumButtons() = 0;
  virtual int GetNumAxes() = 0;
  virtual int GetNumHats() = 0;
  virtual int GetNumBalls() = 0;

  // The queue takers remove their first entry; ask only while the matching test is true.
  virtual cGamepadInputData GetInputUpdate() = 0;
  virtual bool HasInputUpdates() = 0;

  virtual bool ButtonIsDown(eGamepadButton aButton) = 0;
  virtual cGamepadInputData GetButton() = 0;
  virtual bool ButtonIsPressed() = 0;
  virtual cGamepadInputData GetReleasedButton() = 0;
  virtual bool ButtonIsReleased() = 0;

  // In [-1, 1].
  virtual float GetAxisValue(eGamepadAxis aAxis) = 0;
  virtual float GetAxisDeadZoneRadiusValue() = 0;
  virtual void SetAxisDeadZoneRadiusValue(float afValue) = 0;
  virtual cGamepadInputData GetUpdatedAxis() = 0;
  virtual bool AxesUpdated() = 0;

  virtual eGamepadHatState GetHatCurrentState(eGamepadHat aHat) = 0;
  virtual bool HatIsInState(eGamepadHat aHat, eGamepadHatState aState) = 0;
  virtual cGamepadInputData GetHatState() = 0;
  virtual bool HatsChanged() = 0;

  virtual cVector2l GetBallAbsPos(eGamepadBall aBall) = 0;
  virtual cVector2l GetBallRelPos(eGamepadBall aBall) = 0;

  virtual void SetRumble(float afValue, int alMillisec) = 0;
  virtual void SetColorLED(const cColor& aColor) = 0;
  virtual cColor GetColorLED() = 0;

  static tString AxisRangeToString(eGamepadAxisRange aRange);
  static tString HatStateToString(eGamepadHatState aState);

 protected:
  int32_t mlIndex;
};

}  // namespace vyke
