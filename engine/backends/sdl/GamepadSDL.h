#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "engine/input/Gamepad.h"

struct _SDL_GameController;
struct _SDL_Haptic;

namespace vyke {

class cLowLevelInputSDL;

// A gamepad on an SDL game controller, with rumble through SDL's haptic interface. Made by
// the back end for one joystick index, owned by the input module. A joystick that is not a
// game controller gives a pad without name, buttons or axes.
class cGamepadSDL : public iGamepad {
 public:
  cGamepadSDL(cLowLevelInputSDL* apLowLevelInput, int alIndex);
  ~cGamepadSDL() override;

  void Update() override;
  // Lets go of all buttons and centres the axes; the queues stay.
  void ClearInputState() override;

  float GetTimeSinceLastInput() override;
  tString GetGamepadName() override { return msName; }
  int GetNumButtons() override { return static_cast<int>(mvButtons.size()); }
  int GetNumAxes() override { return static_cast<int>(mvAxes.size()); }
  int GetNumHats() override { return 0; }
  int GetNumBalls() override { return 0; }

  // The takers give a default record when their queue is empty.
  cGamepadInputData GetInputUpdate() override;
  bool HasInputUpdates() override { return !mlstInputUpdates.empty(); }

  bool ButtonIsDown(eGamepadButton aButton) override;
  cGamepadInputData GetButton() override;
  bool ButtonIsPressed() override { return !mlstButtonsPressed.empty(); }
  cGamepadInputData GetReleasedButton() override;
  bool ButtonIsReleased() override { return !mlstButtonsReleased.empty(); }

  float GetAxisValue(eGamepadAxis aAxis) override;
  // One dead zone shared by every pad.
  float GetAxisDeadZoneRadiusValue() override;
  void SetAxisDeadZoneRadiusValue(float afValue) override;
  cGamepadInputData GetUpdatedAxis() override;
  bool AxesUpdated() override { return !mlstAxisChanges.empty(); }

  eGamepadHatState GetHatCurrentState(eGamepadHat aHat) override;
  bool HatIsInState(eGamepadHat aHat, eGamepadHatState aState) override;
  cGamepadInputData GetHatState() override { return cGamepadInputData(); }
  bool HatsChanged() override { return false; }

  cVector2l GetBallAbsPos(eGamepadBall aBall) override;
  cVector2l GetBallRelPos(eGamepadBall aBall) override;

  void SetRumble(float afValue, int alMillisec) override;
  void SetColorLED(const cColor& aColor) override;
  cColor GetColorLED() override;

  // SDL's raw axis value times this gives [-1, 1].
  static const float kAxisScale;

 private:
  using tInputDataList = std::list<cGamepadInputData>;

  static cGamepadInputData TakeFirst(tInputDataList& alstFrom, tInputDataList& alstMirror);
  void ResetState();

  tString msName;
  std::vector<float> mvAxes;
  std::vector<bool> mvButtons;
  tInputDataList mlstInputUpdates;
  tInputDataList mlstButtonsPressed;
  tInputDataList mlstButtonsReleased;
  tInputDataList mlstAxisChanges;
  _SDL_GameController* mpController = nullptr;
  int32_t mlInstanceId = -1;
  cLowLevelInputSDL* mpLowLevelInput;
  _SDL_Haptic* mpHaptic = nullptr;
  // cSystem::GetApplicationTime of the last real input; -1 for none yet.
  int64_t mlLastInputTime = -1;
};

}  // namespace vyke
