/*
 * Gathers SDL's pending events into one list per update, which the SDL mouse, keyboard and gamepad
 * objects then read. BeginInputUpdate comes first: it empties the list, polls, applies the wanted
 * grab and relative mouse mode, polls again and lets playback replace part of the result.
 * EndInputUpdate follows once the devices have read the list, since it drops the played frame,
 * reseeds the random generator and records. Random input is built as a queued frame, so it takes
 * the same path as a loaded recording. The mouse position and mode flags are shared with the
 * recording code.
 */
#include "engine/backends/sdl/LowLevelInputSDL.h"

#include <SDL.h>

#include <utility>

#include "engine/backends/sdl/GamepadSDL.h"
#include "engine/backends/sdl/KeyboardSDL.h"
#include "engine/backends/sdl/MouseSDL.h"
#include "engine/backends/sdl/SDLWindowSource.h"
#include "engine/backends/sdl/WindowEventClockSDL.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr Uint32 kGamepadSubSystems = SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER;

// A failure is only logged, so the back end still starts and serves mouse and keyboard. SDL counts
// the starts of each subsystem, so each successful call needs its own SDL_QuitSubSystem.
void InitGamepadSubSystems() {
  if (SDL_InitSubSystem(kGamepadSubSystems) != 0) {
    Error(eLogLabel_Input, "Failed to start the joystick, haptic and game controller support: %s\n", SDL_GetError());
  }
}

// Keys random input never presses, so it cannot quit, pause or reach the debug keys.
constexpr eKey kRandomInputBlockedKeys[] = {eKey_Escape, eKey_P, eKey_Insert, eKey_Home};

}  // namespace

cLowLevelInputSDL::cLowLevelInputSDL(iLowLevelGraphics* apLowLevelGraphics, iSDLWindowSource* apWindowSource)
    : mpLowLevelGraphics(apLowLevelGraphics), mpWindowSource(apWindowSource) {
  InitGamepadSubSystems();
  cWindowEventClockSDL::EnableWindowMessages();
  cVector2l vScreenSize = GetScreenSize();
  // Starts the pointer in the middle, (960, 540) on a 1920x1080 screen, or at (0, 0) without a
  // graphics device.
  mvMouseAbsPos = cVector2l(vScreenSize.x / 2, vScreenSize.y / 2);
  if (SDL_Window* pWindow = GetWindow()) SDL_SetWindowGrab(pWindow, SDL_FALSE);
  SetRelativeMouseMode(false);
  mvEvents.reserve(kEventRoom);
}

cLowLevelInputSDL::~cLowLevelInputSDL() {
  SDL_QuitSubSystem(kGamepadSubSystems);
  mvFrameQueue.clear();
  // Still open only when a recording was never stopped; its frames were flushed as they were
  // written.
  if (mpRecordFile != nullptr) std::fclose(mpRecordFile);
}

SDL_Window* cLowLevelInputSDL::GetWindow() const {
  return mpWindowSource != nullptr ? mpWindowSource->GetWindow() : nullptr;
}

cVector2l cLowLevelInputSDL::GetScreenSize() const {
  return mpLowLevelGraphics != nullptr ? mpLowLevelGraphics->GetScreenSizeInt() : cVector2l(0, 0);
}

// Without a window there is nothing to capture the mouse for.
void cLowLevelInputSDL::SetRelativeMouseMode(bool abX) {
  if (GetWindow() == nullptr) return;
  // The old state is needed because this runs in every update: discarding the gathered motion each
  // time, and not just on the change from off to on, would lose real movement.
  bool bWasOn = SDL_GetRelativeMouseMode() == SDL_TRUE;
  SDL_SetRelativeMouseMode(abX ? SDL_TRUE : SDL_FALSE);
  // Motion gathered before the mode began is not the user's intent.
  if (abX && !bWasOn) SDL_GetRelativeMouseState(nullptr, nullptr);
}

bool cLowLevelInputSDL::HasInputFocus() {
  // Recording and running playback count as focused whatever the window's state; a paused playback
  // falls back to the real focus.
  if (mbRecording || (mbPlayingBack && !mbPlaybackPaused)) return true;
  SDL_Window* pWindow = GetWindow();
  if (pWindow == nullptr) return false;
  // The window flag may be set before the window is really usable; wait until it also holds
  // SDL's mouse and keyboard focus once.
  if (mbWaitingForFirstFocus) {
    if (SDL_GetMouseFocus() != pWindow || SDL_GetKeyboardFocus() != pWindow) return false;
    mbWaitingForFirstFocus = false;
  }
  return (SDL_GetWindowFlags(pWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool cLowLevelInputSDL::HasMouseFocus() {
  if (mbRecording || (mbPlayingBack && !mbPlaybackPaused)) return true;
  SDL_Window* pWindow = GetWindow();
  return pWindow != nullptr && SDL_GetMouseFocus() == pWindow;
}

// Only scans the list, so asking twice in a frame gives the same answer. Message 0 asks for a
// close and 1 for a size change; other values give false.
bool cLowLevelInputSDL::CheckWindowEvent(int alMessage) {
  for (const SDL_Event& event : mvEvents) {
    // SDL turns Ctrl+C and SIGTERM into a quit request, which ends the program as closing its
    // window does.
    if (alMessage == 0 && event.type == SDL_QUIT) return true;
    if (event.type != SDL_WINDOWEVENT) continue;
    if (alMessage == 0 && event.window.event == SDL_WINDOWEVENT_CLOSE) return true;
    if (alMessage == 1 &&
        (event.window.event == SDL_WINDOWEVENT_RESIZED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
      return true;
    }
  }
  return false;
}

// Stays false through a whole recording or playback, so focus events replayed from a file are not
// reported as a real return to the window.
bool cLowLevelInputSDL::CheckFocusGained() {
  if (mbRecording || mbPlayingBack) return false;
  for (const SDL_Event& event : mvEvents) {
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) return true;
  }
  return false;
}

void cLowLevelInputSDL::PollEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // An event the clock takes never enters the list, so no device sees it.
    if (mEventClock.Take(event, SDL_GetTicks(), mvEvents.size())) continue;
    mvEvents.push_back(event);
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
      // Stays set until CheckDeviceWasPlugged reads it, so several devices plugged in between two
      // reads count as one change. Played events bypass this loop and do not set it.
      mbDeviceWasPlugged = true;
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
      mbDeviceWasRemoved = true;
    } else if (event.type == SDL_WINDOWEVENT && !mbRecording && !mbPlayingBack) {
      // BeginInputUpdate bases the grab on these two flags. During recording and playback they
      // keep their last values.
      switch (event.window.event) {
        case SDL_WINDOWEVENT_ENTER:
          mbMouseInsideWindow = true;
          break;
        case SDL_WINDOWEVENT_LEAVE:
          mbMouseInsideWindow = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          mbKeyboardFocus = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          mbKeyboardFocus = false;
          break;
        default:
          break;
      }
    }
  }
  mEventClock.StampPolled(mvEvents);
}

void cLowLevelInputSDL::BeginInputUpdate() {
  // The close requests a frame kept stay, in place: the event list keeps its room from frame to
  // frame, so a frame with events allocates nothing once the list has grown to a frame's worth.
  if (std::exchange(mbKeepCloseRequest, false)) {
    // The flag is cleared as it is read, so KeepCloseRequest holds for one update; a caller that
    // wants the request for longer must ask again.
    std::erase_if(mvEvents, [](const SDL_Event& aEvent) {
      return !(aEvent.type == SDL_QUIT ||
               (aEvent.type == SDL_WINDOWEVENT && aEvent.window.event == SDL_WINDOWEVENT_CLOSE));
    });
  } else {
    mvEvents.clear();
  }
  PollEvents();

  SDL_Window* pWindow = GetWindow();
  if (mbKeyboardFocus || mbMouseInsideWindow) {
    // Keyboard focus alone is not enough to grab: the pointer must already be inside, so the
    // window never pulls it in from elsewhere.
    if (pWindow != nullptr) SDL_SetWindowGrab(pWindow, mbGrabWanted && mbMouseInsideWindow ? SDL_TRUE : SDL_FALSE);
    SetRelativeMouseMode(mbRelativeMouseWanted && mbMouseInsideWindow);
    // The mouse device leaves the absolute position alone while relative mode is wanted, so
    // the warp puts the cursor back where relative mode began.
    if (mbRelativeMouseWanted) {
      // Set on each update while relative mode is wanted, then used once: the first update with
      // the mode off and the pointer inside warps the cursor, and later ones leave it alone.
      mbWarpPending = true;
    } else if (mbWarpPending && mbMouseInsideWindow) {
      mbWarpPending = false;
      if (pWindow != nullptr) SDL_WarpMouseInWindow(pWindow, mvMouseAbsPos.x, mvMouseAbsPos.y);
    }
  } else {
    if (pWindow != nullptr) SDL_SetWindowGrab(pWindow, SDL_FALSE);
    SetRelativeMouseMode(false);
  }

  // The events the grab, mode and warp changes caused.
  PollEvents();

  // Must come before playback, which takes the front frame of the queue that this call fills.
  if (mbRandomInputActive) GenerateRandomFrame();
  if (mbPlayingBack) ApplyPlaybackFrame();
}

void cLowLevelInputSDL::EndInputUpdate() {
  if (mbPlayingBack && !mvFrameQueue.empty() && !mbPlaybackPaused) {
    // The seed is applied at the same point of the update where RecordFrame applied it, so the
    // next update draws the same random numbers as in the recorded run. A paused playback keeps
    // its frame.
    cMath::Randomize(mvFrameQueue.front().mlRandomSeed);
    mvFrameQueue.pop_front();
  }
  // Recorded last, so the frame holds the mouse position and modes as the update left them.
  if (mbRecording) RecordFrame();
}

void cLowLevelInputSDL::InitGamepadSupport() { InitGamepadSubSystems(); }

void cLowLevelInputSDL::DropGamepadSupport() { SDL_QuitSubSystem(kGamepadSubSystems); }

bool cLowLevelInputSDL::CheckGamepadsChanged() {
  bool bChanged = mbGamepadsChanged;
  mbGamepadsChanged = false;
  return bChanged;
}

// Counts every joystick SDL sees, including those it has no game controller mapping for.
int cLowLevelInputSDL::GetGamepadNum() { return SDL_NumJoysticks(); }

bool cLowLevelInputSDL::CheckDeviceWasPlugged() { return std::exchange(mbDeviceWasPlugged, false); }

bool cLowLevelInputSDL::CheckDeviceWasRemoved() { return std::exchange(mbDeviceWasRemoved, false); }

void cLowLevelInputSDL::GetInputPlaybackProgress(int& alPlayed, int& alTotal) {
  // Leaves both outputs untouched when nothing plays, so the caller must set them beforehand. With
  // 100 frames loaded and 60 still queued, 40 are reported as played.
  if (!mbPlayingBack) return;
  alTotal = mlPlaybackFrameTotal;
  alPlayed = mlPlaybackFrameTotal - static_cast<int>(mvFrameQueue.size());
}

iMouse* cLowLevelInputSDL::CreateMouse() { return new cMouseSDL(this); }

iKeyboard* cLowLevelInputSDL::CreateKeyboard() { return new cKeyboardSDL(this); }

iGamepad* cLowLevelInputSDL::CreateGamepad(int alIndex) { return new cGamepadSDL(this, alIndex); }

// Turning this on raises the playback flag as well, so generated frames replace live input through
// ApplyPlaybackFrame. Either way the queue is emptied, which also discards a loaded recording.
void cLowLevelInputSDL::SetRandomInputActive(bool abX) {
  mbRandomInputActive = abX;
  mbPlayingBack = abX;
  mvRandomInputCounters.fill(0);
  for (eKey key : kRandomInputBlockedKeys) mvRandomInputCounters[key] = -1;
  // These loops rely on the digits, keypad digits and function keys each having consecutive eKey
  // values.
  for (int key = eKey_0; key <= eKey_9; ++key) mvRandomInputCounters[key] = -1;
  for (int key = eKey_KP_0; key <= eKey_KP_9; ++key) mvRandomInputCounters[key] = -1;
  for (int key = eKey_F1; key <= eKey_F15; ++key) mvRandomInputCounters[key] = -1;
  mvFrameQueue.clear();
}

void cLowLevelInputSDL::GenerateRandomFrame() {
  cInputFrame frame;
  // Both modes carry their current values, so playing the frame writes back what was already
  // wanted.
  frame.mbWindowGrab = mbGrabWanted;
  frame.mbRelativeMouse = mbRelativeMouseWanted;
  frame.mvMouseAbsPos = cMath::RandRectVector2l(cVector2l(0, 0), GetScreenSize());
  frame.mvMouseRelPos = cMath::RandRectVector2l(cVector2l(-128, -64), cVector2l(128, 64));
  frame.mlRandomSeed = cMath::RandRectl(0, 100000);

  // Button counters lie behind the key counters in the same array.
  int32_t* pButtonCounters = mvRandomInputCounters.data() + eKey_LastEnum;
  for (int i = 0; i < 2; ++i) {
    int lButton = cMath::RandRectl(0, eMouseButton_LastEnum - 1);
    int32_t& lCounter = pButtonCounters[lButton];
    SDL_Event event{};
    if (lCounter == 0) {
      lCounter = 1;
      event.type = SDL_MOUSEBUTTONDOWN;
    } else if (lCounter > 32) {
      lCounter = 0;
      event.type = SDL_MOUSEBUTTONUP;
    } else {
      ++lCounter;
      continue;
    }
    // SDL numbers mouse buttons from 1, so index 0 becomes button 1.
    event.button.button = static_cast<Uint8>(lButton + 1);
    frame.mvEvents.push_back(event);
  }

  auto isHeld = [this](eKey aKey) { return mvRandomInputCounters[aKey] != 0; };
  for (int i = 0; i < 289; ++i) {
    // The first 144 draws cover all keys and the other 145 only letters, so letters are pressed
    // far more often.
    int lKey = i < 144 ? cMath::RandRectl(0, eKey_LastEnum - 1) : cMath::RandRectl(eKey_A, eKey_Z);
    int32_t& lCounter = mvRandomInputCounters[lKey];
    if (lCounter == -1) continue;
    SDL_Event event{};
    if (lCounter == 0) {
      lCounter = 1;
      event.type = SDL_KEYDOWN;
      event.key.state = SDL_PRESSED;
    } else if (lCounter > 16) {
      lCounter = 0;
      event.type = SDL_KEYUP;
      event.key.state = SDL_RELEASED;
    } else {
      ++lCounter;
      continue;
    }
    event.key.keysym.sym = cKeyboardSDL::KeyToSDLKey(static_cast<eKey>(lKey));
    Uint16 lMod = KMOD_NONE;
    // The drawn key's counter has already changed, so a press of left Ctrl carries the Ctrl bits
    // itself, and its release carries them only if right Ctrl is still held.
    if (isHeld(eKey_LeftCtrl) || isHeld(eKey_RightCtrl)) lMod |= KMOD_LCTRL | KMOD_RCTRL;
    if (isHeld(eKey_LeftAlt) || isHeld(eKey_RightAlt)) lMod |= KMOD_LALT | KMOD_RALT;
    if (isHeld(eKey_LeftShift) || isHeld(eKey_RightShift)) lMod |= KMOD_LSHIFT | KMOD_RSHIFT;
    event.key.keysym.mod = lMod;
    frame.mvEvents.push_back(event);
  }

  mvFrameQueue.push_back(std::move(frame));
}

}  // namespace vyke
