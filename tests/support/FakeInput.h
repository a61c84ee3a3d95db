/*
 * Stands in for the input hardware with plain public fields: a test writes the state, and the
 * input code reads it back through the ordinary interfaces. The back end makes the devices and
 * keeps pointers to the latest mouse and keyboard, so a test can reach them after the input module
 * has created them. Mouse and gamepads in turn point back at fields of the back end, which must
 * therefore outlive them. Some answers are plain state that lasts until changed, while others are
 * used up by being read.
 */
#pragma once

// A scripted input back end and devices for tests of the input module and actions: the
// tests set what is held, and the devices count their updates.

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <set>
#include <utility>
#include <vector>

#include "engine/input/Gamepad.h"
#include "engine/input/Keyboard.h"
#include "engine/input/LowLevelInput.h"
#include "engine/input/Mouse.h"

namespace vyke::test {

// Only held keys can be scripted. The press and release queries report nothing, whatever mvKeys
// holds.
class cFakeKeyboard : public iKeyboard {
 public:
  cFakeKeyboard() : iKeyboard("Fake Keyboard") {}
  void Update() override { ++mlUpdates; }
  void ClearInputState() override {
    mvKeys.reset();
    ++mlClears;
  }
  // The range check comes first because indexing a bitset out of range is undefined; eKey_LastEnum
  // and values outside the range count as not held.
  bool KeyIsDown(eKey aKey) override { return aKey >= 0 && aKey < eKey_LastEnum && mvKeys[aKey]; }
  cKeyPress GetKey() override { return cKeyPress(); }
  bool KeyIsPressed() override { return false; }
  cKeyPress GetReleasedKey() override { return cKeyPress(); }
  bool KeyIsReleased() override { return false; }

  std::bitset<eKey_LastEnum> mvKeys;
  int mlUpdates = 0;
  int mlClears = 0;
};

// The relative mode is stored through a pointer to the back end's flag, so a test can see the mode
// asked for there, even after the mouse is gone.
class cFakeMouse : public iMouse {
 public:
  explicit cFakeMouse(bool* apRelativeWanted) : iMouse("Fake Mouse"), mpRelativeWanted(apRelativeWanted) {}
  void Update() override { ++mlUpdates; }
  // Lets go of held buttons only; presses and releases still queued stay until they are read.
  void ClearInputState() override {
    mvButtons.fill(false);
    ++mlClears;
  }
  bool ButtonIsDown(eMouseButton aButton) override {
    return aButton >= 0 && aButton < eMouseButton_LastEnum && mvButtons[aButton];
  }
  cVector2l GetAbsPosition() override { return mvAbsPos; }
  // Motion is never reported here; a test moves the mouse by setting mvAbsPos.
  cVector2l GetRelPosition() override { return cVector2l(0, 0); }
  void SetRelativeMouseModeActive(bool abX) override { *mpRelativeWanted = abX; }
  bool GetRelativeMouseModeActive() override { return *mpRelativeWanted; }
  // The press and release lists, filled by the test with the presses' event times.
  bool ButtonIsPressed() override { return !mlstPressed.empty(); }
  // Takes the oldest press off the list, and gives eMouseButton_LastEnum when none is left.
  eMouseButton GetPressedButton() override {
    if (mlstPressed.empty()) return eMouseButton_LastEnum;
    const eMouseButton button = mlstPressed.front().first;
    mlstPressed.pop_front();
    return button;
  }
  // Looks at the front press without removing it, so the time must be asked before
  // GetPressedButton takes that press. With presses at times 10 and 20 queued, this gives 10, and
  // 20 only after the first button was taken. An empty list falls back to the base class.
  uint32_t GetPressedButtonTime() override {
    return mlstPressed.empty() ? iMouse::GetPressedButtonTime() : mlstPressed.front().second;
  }
  bool ButtonIsReleased() override { return !mlstReleased.empty(); }
  eMouseButton GetReleasedButton() override {
    if (mlstReleased.empty()) return eMouseButton_LastEnum;
    const eMouseButton button = mlstReleased.front();
    mlstReleased.pop_front();
    return button;
  }

  cVector2l mvAbsPos = cVector2l(0, 0);
  // Oldest first: each entry is a button and the time of its press. The list is independent of
  // mvButtons, so a test that wants a button both pressed and held sets both.
  std::deque<std::pair<eMouseButton, uint32_t>> mlstPressed;
  std::deque<eMouseButton> mlstReleased;
  std::array<bool, eMouseButton_LastEnum> mvButtons{};
  int mlUpdates = 0;
  int mlClears = 0;
  bool* mpRelativeWanted;
};

// Counts itself in and out of a counter owned by someone else, so a test can tell whether dropped
// pads were really deleted. The counter must outlive the pad.
class cFakeGamepad : public iGamepad {
 public:
  cFakeGamepad(const tString& asName, int alIndex, int* apLiveCount)
      : iGamepad("Fake Gamepad", alIndex), msPadName(asName), mpLiveCount(apLiveCount) {
    ++*mpLiveCount;
  }
  ~cFakeGamepad() override { --*mpLiveCount; }

  void Update() override { ++mlUpdates; }
  // Axes and hat keep their values; only the buttons are released.
  void ClearInputState() override { mvButtons.fill(false); }
  float GetTimeSinceLastInput() override { return 0; }
  tString GetGamepadName() override { return msPadName; }
  // The button and axis counts here are repeated in the array sizes and in the range checks of
  // ButtonIsDown and GetAxisValue, so they have to change together.
  int GetNumButtons() override { return 15; }
  int GetNumAxes() override { return 6; }
  int GetNumHats() override { return 1; }
  int GetNumBalls() override { return 0; }
  cGamepadInputData GetInputUpdate() override { return cGamepadInputData(); }
  bool HasInputUpdates() override { return false; }
  bool ButtonIsDown(eGamepadButton aButton) override { return aButton >= 0 && aButton < 15 && mvButtons[aButton]; }
  cGamepadInputData GetButton() override { return cGamepadInputData(); }
  bool ButtonIsPressed() override { return false; }
  cGamepadInputData GetReleasedButton() override { return cGamepadInputData(); }
  bool ButtonIsReleased() override { return false; }
  // Returns the raw value as the test set it; the dead zone is stored but not applied. An axis out
  // of range reads as 0.
  float GetAxisValue(eGamepadAxis aAxis) override { return aAxis >= 0 && aAxis < 6 ? mvAxes[aAxis] : 0; }
  float GetAxisDeadZoneRadiusValue() override { return mfDeadZone; }
  void SetAxisDeadZoneRadiusValue(float afValue) override { mfDeadZone = afValue; }
  cGamepadInputData GetUpdatedAxis() override { return cGamepadInputData(); }
  bool AxesUpdated() override { return false; }
  eGamepadHatState GetHatCurrentState(eGamepadHat) override { return mHat; }
  // The states are compared as bits, so a hat matches when it shares at least one bit with the
  // state asked for. The hat index makes no difference, as there is one hat.
  bool HatIsInState(eGamepadHat aHat, eGamepadHatState aState) override {
    return (GetHatCurrentState(aHat) & aState) != 0;
  }
  cGamepadInputData GetHatState() override { return cGamepadInputData(); }
  bool HatsChanged() override { return false; }
  cVector2l GetBallAbsPos(eGamepadBall) override { return cVector2l(0, 0); }
  cVector2l GetBallRelPos(eGamepadBall) override { return cVector2l(0, 0); }
  // Just remembers the latest request; nothing counts the time down or resets the strength.
  void SetRumble(float afValue, int alMillisec) override {
    mfRumble = afValue;
    mlRumbleMillisec = alMillisec;
  }
  void SetColorLED(const cColor& aColor) override { mColorLED = aColor; }
  cColor GetColorLED() override { return mColorLED; }

  tString msPadName;
  std::array<bool, 15> mvButtons{};
  std::array<float, 6> mvAxes{};
  eGamepadHatState mHat = eGamepadHatState_Centered;
  float mfDeadZone = 0;
  float mfRumble = 0;
  int mlRumbleMillisec = 0;
  cColor mColorLED = cColor(0, 0, 0, 0);
  int mlUpdates = 0;
  int* mpLiveCount;
};

// Recording calls do nothing, and the playback flags are set by the test or by the pause call
// alone, without affecting each other.
class cFakeLowLevelInput : public iLowLevelInput {
 public:
  void SetWindowGrabActive(bool abX) override { mbGrab = abX; }
  bool GetWindowGrabActive() override { return mbGrab; }
  bool HasInputFocus() override { return true; }
  // Reading does not use the message up: it is reported on each call until the test removes it
  // from the set.
  bool CheckWindowEvent(int alMessage) override { return msWindowMessages.count(alMessage) > 0; }
  void BeginInputUpdate() override { ++mlBegins; }
  void EndInputUpdate() override { ++mlEnds; }
  void InitGamepadSupport() override {}
  void DropGamepadSupport() override {}
  // Reports a change once: the flag is cleared by the read, so a second call gives false until the
  // test sets it again.
  bool CheckGamepadsChanged() override {
    bool bChanged = mbGamepadsChanged;
    mbGamepadsChanged = false;
    return bChanged;
  }
  // Joysticks with an empty name are counted too, so this can be more than the number of game
  // controllers.
  int GetGamepadNum() override { return static_cast<int>(mvJoystickNames.size()); }
  // Reading clears the flag here as well, which gives one report for each time the test sets it.
  bool CheckDeviceWasPlugged() override { return std::exchange(mbDevicePlugged, false); }
  bool CheckDeviceWasRemoved() override { return std::exchange(mbDeviceRemoved, false); }
  void StartInputRecording(const tWString&, bool) override {}
  void StopInputRecording() override {}
  bool IsRecordingInput() override { return false; }
  void StartInputPlayback(const tWString&) override {}
  void StopInputPlayback() override {}
  void SetInputPlaybackPaused(bool abX) override { mbPaused = abX; }
  bool IsPlayingBackInput() override { return mbPlaying; }
  bool IsInputPlaybackPaused() override { return mbPaused; }
  // Leaves both arguments untouched, so the caller's own starting values remain.
  void GetInputPlaybackProgress(int&, int&) override {}
  bool IsInputRecordingGamepadOnly() override { return false; }
  void SetRandomInputActive(bool) override {}

  // The caller gets the new device, and the back end only notes its address. That pointer is not
  // cleared when the device is deleted, and a second call replaces it.
  iMouse* CreateMouse() override { return mpMouse = new cFakeMouse(&mbRelativeWanted); }
  iKeyboard* CreateKeyboard() override { return mpKeyboard = new cFakeKeyboard(); }
  iGamepad* CreateGamepad(int alIndex) override {
    // The index is not checked and must be below GetGamepadNum. The pad copies its name, so later
    // changes to the list do not reach it.
    return new cFakeGamepad(mvJoystickNames[alIndex], alIndex, &mlLivePads);
  }

  // One entry per joystick; an empty name is a joystick that is not a game controller.
  std::vector<tString> mvJoystickNames;
  std::set<int> msWindowMessages;
  bool mbGrab = false;
  bool mbRelativeWanted = false;
  bool mbGamepadsChanged = false;
  bool mbDevicePlugged = false;
  bool mbDeviceRemoved = false;
  bool mbPlaying = false;
  bool mbPaused = false;
  // Begins and ends are counted apart, so a test can check that each update was both opened and
  // closed.
  int mlBegins = 0;
  int mlEnds = 0;
  // Goes up and down with the pads' constructors and destructors, so it is 0 again once all of
  // them are deleted.
  int mlLivePads = 0;
  cFakeMouse* mpMouse = nullptr;
  cFakeKeyboard* mpKeyboard = nullptr;
};

}  // namespace vyke::test
