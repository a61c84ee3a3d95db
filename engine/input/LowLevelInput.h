#pragma once

#include "engine/system/SystemTypes.h"

namespace vyke {

class iGamepad;
class iKeyboard;
class iMouse;

// The input back end: pumps the platform's events once per frame, tracks focus, makes the
// devices and records or plays back input. Owned by the engine's set-up object.
class iLowLevelInput {
 public:
  virtual ~iLowLevelInput() = default;

  // Stored only; applied at the next BeginInputUpdate.
  virtual void SetWindowGrabActive(bool abX) = 0;
  virtual bool GetWindowGrabActive() = 0;
  virtual bool HasInputFocus() = 0;
  // Message 0 is the window's close request (or the program's quit request), 1 a resize.
  virtual bool CheckWindowEvent(int alMessage) = 0;
  // Whether this update's events hold the desktop giving the window the input focus, also when
  // the focus went and came back since the last update.
  virtual bool CheckFocusGained() { return false; }
  // The close request of this update is seen again by the next one: the engine's wait while
  // the window is inactive pumps the input, and the request must still reach the updates.
  virtual void KeepCloseRequest() {}

  virtual void BeginInputUpdate() = 0;
  virtual void EndInputUpdate() = 0;

  virtual void InitGamepadSupport() = 0;
  virtual void DropGamepadSupport() = 0;
  // Returns and clears the controllers-changed flag.
  virtual bool CheckGamepadsChanged() = 0;
  virtual int GetGamepadNum() = 0;
  // Each returns and clears whether a controller was plugged in (or removed) since the last
  // call; the main loop asks once per logic step and tells the updates.
  virtual bool CheckDeviceWasPlugged() = 0;
  virtual bool CheckDeviceWasRemoved() = 0;

  virtual void StartInputRecording(const tWString& asFile, bool abGamepadOnly) = 0;
  virtual void StopInputRecording() = 0;
  virtual bool IsRecordingInput() = 0;
  virtual void StartInputPlayback(const tWString& asFile) = 0;
  virtual void StopInputPlayback() = 0;
  virtual void SetInputPlaybackPaused(bool abX) = 0;
  virtual bool IsPlayingBackInput() = 0;
  virtual bool IsInputPlaybackPaused() = 0;
  // Writes nothing unless playing back.
  virtual void GetInputPlaybackProgress(int& alPlayed, int& alTotal) = 0;
  virtual bool IsInputRecordingGamepadOnly() = 0;
  virtual void SetRandomInputActive(bool abX) = 0;

  // The caller owns the device.
  virtual iMouse* CreateMouse() = 0;
  virtual iKeyboard* CreateKeyboard() = 0;
  virtual iGamepad* CreateGamepad(int alIndex) = 0;
};

}  // namespace vyke
