#pragma once

// cLowLevelInputSDL: the input back end on SDL2. Pumps SDL once per frame into one event
// list that every SDL device reads, tracks window focus, applies grab and relative mouse
// mode, and records, plays back or generates input frames. Owned by the engine's set-up
// object; main thread only.

#include <SDL_events.h>

#include <array>
#include <cstdio>
#include <deque>
#include <vector>

#include "engine/backends/sdl/WindowEventClockSDL.h"
#include "engine/input/InputTypes.h"
#include "engine/input/LowLevelInput.h"
#include "engine/system/MathTypes.h"

struct SDL_Window;

namespace vyke {

class cBinaryBuffer;
class iLowLevelGraphics;
class iSDLWindowSource;

// One frame of recorded, played-back or generated input.
class cInputFrame {
 public:
  cVector2l mvMouseRelPos = cVector2l(0, 0);
  cVector2l mvMouseAbsPos = cVector2l(0, 0);
  bool mbWindowGrab = false;
  bool mbRelativeMouse = false;
  int32_t mlRandomSeed = 0;
  std::vector<SDL_Event> mvEvents;
};

class cLowLevelInputSDL : public iLowLevelInput {
 public:
  // The graphics device gives the screen size, the window source the window (in this build the
  // same object); neither is owned.
  cLowLevelInputSDL(iLowLevelGraphics* apLowLevelGraphics, iSDLWindowSource* apWindowSource);
  ~cLowLevelInputSDL() override;

  cLowLevelInputSDL(const cLowLevelInputSDL&) = delete;
  cLowLevelInputSDL& operator=(const cLowLevelInputSDL&) = delete;

  void SetWindowGrabActive(bool abX) override { mbGrabWanted = abX; }
  bool GetWindowGrabActive() override { return mbGrabWanted; }
  bool HasInputFocus() override;
  bool CheckWindowEvent(int alMessage) override;
  bool CheckFocusGained() override;
  void KeepCloseRequest() override { mbKeepCloseRequest = true; }

  void BeginInputUpdate() override;
  void EndInputUpdate() override;

  void InitGamepadSupport() override;
  void DropGamepadSupport() override;
  bool CheckGamepadsChanged() override;
  int GetGamepadNum() override;
  bool CheckDeviceWasPlugged() override;
  bool CheckDeviceWasRemoved() override;

  void StartInputRecording(const tWString& asFile, bool abGamepadOnly) override;
  void StopInputRecording() override;
  bool IsRecordingInput() override { return mbRecording; }
  void StartInputPlayback(const tWString& asFile) override;
  void StopInputPlayback() override;
  void SetInputPlaybackPaused(bool abX) override { mbPlaybackPaused = abX; }
  bool IsPlayingBackInput() override { return mbPlayingBack; }
  bool IsInputPlaybackPaused() override { return mbPlaybackPaused; }
  void GetInputPlaybackProgress(int& alPlayed, int& alTotal) override;
  bool IsInputRecordingGamepadOnly() override { return mbGamepadOnly; }
  void SetRandomInputActive(bool abX) override;

  iMouse* CreateMouse() override;
  iKeyboard* CreateKeyboard() override;
  iGamepad* CreateGamepad(int alIndex) override;

  // ---- Shared with the SDL devices ----
  bool HasMouseFocus();
  // The events of the current frame in arrival order.
  const std::vector<SDL_Event>& GetFrameEvents() const { return mvEvents; }
  bool GetRelativeMouseModeWanted() const { return mbRelativeMouseWanted; }
  void SetRelativeMouseModeWanted(bool abX) { mbRelativeMouseWanted = abX; }
  const cVector2l& GetMouseAbsPos() const { return mvMouseAbsPos; }
  void SetMouseAbsPos(const cVector2l& avPos) { mvMouseAbsPos = avPos; }
  const cVector2l& GetMouseRelPos() const { return mvMouseRelPos; }
  void SetMouseRelPos(const cVector2l& avPos) { mvMouseRelPos = avPos; }

  // Frames waiting to be played.
  size_t GetQueuedFrameNum() const { return mvFrameQueue.size(); }

 private:
  void PollEvents();
  void ApplyPlaybackFrame();
  void RecordFrame();
  void GenerateRandomFrame();
  // Reads every whole frame of a loaded recording into the queue.
  void ReadPlaybackFrames(cBinaryBuffer& aData, const tWString& asFile);
  void SetRelativeMouseMode(bool abX);
  SDL_Window* GetWindow() const;
  cVector2l GetScreenSize() const;

  // Room for a busy frame's events, made once.
  static constexpr size_t kEventRoom = 256;
  std::vector<SDL_Event> mvEvents;
  cWindowEventClockSDL mEventClock;
  bool mbKeepCloseRequest = false;
  bool mbGamepadsChanged = false;
  bool mbDeviceWasPlugged = false;
  bool mbDeviceWasRemoved = false;
  bool mbWaitingForFirstFocus = true;
  bool mbGrabWanted = false;
  bool mbRelativeMouseWanted = false;
  cVector2l mvMouseAbsPos = cVector2l(0, 0);
  cVector2l mvMouseRelPos = cVector2l(0, 0);
  bool mbPlayingBack = false;
  bool mbRecording = false;
  bool mbGamepadOnly = false;
  bool mbPlaybackPaused = false;
  bool mbWarpPending = false;
  iLowLevelGraphics* mpLowLevelGraphics;
  iSDLWindowSource* mpWindowSource;
  bool mbMouseInsideWindow = false;
  bool mbKeyboardFocus = false;
  std::deque<cInputFrame> mvFrameQueue;
  int32_t mlPlaybackFrameTotal = 0;
  FILE* mpRecordFile = nullptr;
  bool mbRandomInputActive = false;
  // Frames each key (by eKey) and then each mouse button has been held; -1 never presses.
  std::array<int32_t, int(eKey_LastEnum) + int(eMouseButton_LastEnum)> mvRandomInputCounters{};
};

}  // namespace vyke
