/*
 * Turns each frame's SDL events into button states, queues of presses and releases, and a mouse
 * position. Update empties the queues, lets go of last frame's wheel buttons, applies the new
 * events through SetButton and then settles the position, which a playback can replace. Readers
 * must take buttons off the queues before the next Update drops them. The relative mode wish is
 * kept in the input back end, not here.
 */
#include "engine/backends/sdl/MouseSDL.h"

#include <SDL.h>

#include "engine/backends/sdl/LowLevelInputSDL.h"

namespace vyke {

namespace {

// SDL's button numbers 1 to 5; others have no engine button.
eMouseButton SDLToButton(Uint8 alButton) {
  switch (alButton) {
    case SDL_BUTTON_LEFT:
      return eMouseButton_Left;
    case SDL_BUTTON_MIDDLE:
      return eMouseButton_Middle;
    case SDL_BUTTON_RIGHT:
      return eMouseButton_Right;
    case SDL_BUTTON_X1:
      return eMouseButton_Button6;
    case SDL_BUTTON_X2:
      return eMouseButton_Button7;
    default:
      return eMouseButton_LastEnum;
  }
}

}  // namespace

cMouseSDL::cMouseSDL(cLowLevelInputSDL* apLowLevelInput)
    : iMouse("SDL Portable Mouse"), mpLowLevelInput(apLowLevelInput) {}

// Keeps the held state and the queues in step. Two quick clicks in one frame leave the state up
// but queue two presses and two releases, so neither click is lost.
void cMouseSDL::SetButton(eMouseButton aButton, bool abDown, uint32_t alTime) {
  mvButtons[aButton] = abDown;
  if (abDown) {
    mlstPressed.push_back({aButton, alTime});
  } else {
    mlstReleased.push_back(aButton);
  }
}

void cMouseSDL::Update() {
  if (mbFirstUpdate) {
    // Motion SDL gathered before the engine ran is not the user's.
    for (int i = 0; i < 10; ++i) {
      SDL_PumpEvents();
      // SDL counts relative motion since the last read, so a read with null outputs discards it.
      SDL_GetRelativeMouseState(nullptr, nullptr);
    }
    mvAbsPos = cVector2l(0, 0);
    mbFirstUpdate = false;
  }

  // A paused playback hands the mouse to the user; the played state comes back on resume.
  if (mpLowLevelInput->IsPlayingBackInput()) {
    if (mpLowLevelInput->IsInputPlaybackPaused()) {
      // Saved on the first paused update only; later ones would overwrite the played state with
      // the user's buttons.
      if (!mbSavedForPause) {
        mvSavedButtons = mvButtons;
        mbSavedForPause = true;
      }
    } else if (mbSavedForPause) {
      mvButtons = mvSavedButtons;
      mbSavedForPause = false;
    }
  } else {
    mbSavedForPause = false;
  }

  mlstPressed.clear();
  mlstReleased.clear();

  // A release may never arrive without mouse focus, so held buttons are dropped here. No release
  // is queued for them, and both positions keep their last values.
  if (!mpLowLevelInput->HasMouseFocus() && GetMouseSetting()) {
    mvButtons.fill(false);
    return;
  }

  // A wheel notch is a button held for one frame.
  for (eMouseButton wheel : {eMouseButton_WheelUp, eMouseButton_WheelDown}) {
    // Runs before the new events, so notches in two successive frames give press, release, press
    // instead of one long hold.
    if (mvButtons[wheel]) SetButton(wheel, false, SDL_GetTicks());
  }

  bool bRelativeWanted = mpLowLevelInput->GetRelativeMouseModeWanted();
  for (const SDL_Event& event : mpLowLevelInput->GetFrameEvents()) {
    switch (event.type) {
      case SDL_MOUSEMOTION:
        if (!bRelativeWanted) mvAbsPos = cVector2l(event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        eMouseButton button = SDLToButton(event.button.button);
        if (button != eMouseButton_LastEnum)
          SetButton(button, event.type == SDL_MOUSEBUTTONDOWN, event.button.timestamp);
        break;
      }
      case SDL_MOUSEWHEEL:
        SetButton(event.wheel.y > 0 ? eMouseButton_WheelUp : eMouseButton_WheelDown, true, event.wheel.timestamp);
        break;
      default:
        break;
    }
  }

  int lRelX = 0;
  int lRelY = 0;
  // Read even without input focus, because the read also resets SDL's count; the motion would
  // otherwise turn up later as one jump.
  SDL_GetRelativeMouseState(&lRelX, &lRelY);
  mvRelPos = mpLowLevelInput->HasInputFocus() ? cVector2l(lRelX, lRelY) : cVector2l(0, 0);

  if (mpLowLevelInput->IsPlayingBackInput() && !mpLowLevelInput->IsInputPlaybackPaused() &&
      !mpLowLevelInput->IsInputRecordingGamepadOnly()) {
    mvAbsPos = mpLowLevelInput->GetMouseAbsPos();
    mvRelPos = mpLowLevelInput->GetMouseRelPos();
  } else {
    mpLowLevelInput->SetMouseAbsPos(mvAbsPos);
    mpLowLevelInput->SetMouseRelPos(mvRelPos);
  }
}

void cMouseSDL::ClearInputState() {
  mvButtons.fill(false);
  mlstPressed.clear();
  mlstReleased.clear();
}

bool cMouseSDL::ButtonIsDown(eMouseButton aButton) {
  // eMouseButton_LastEnum, the answer of an empty queue, is one past the array and must not index
  // it.
  if (aButton < 0 || aButton >= eMouseButton_LastEnum) return false;
  return mvButtons[aButton];
}

void cMouseSDL::SetRelativeMouseModeActive(bool abX) { mpLowLevelInput->SetRelativeMouseModeWanted(abX); }

bool cMouseSDL::GetRelativeMouseModeActive() { return mpLowLevelInput->GetRelativeMouseModeWanted(); }

eMouseButton cMouseSDL::GetPressedButton() {
  if (mlstPressed.empty()) return eMouseButton_LastEnum;
  eMouseButton button = mlstPressed.front().mButton;
  mlstPressed.pop_front();
  return button;
}

// Ask for the time before calling GetPressedButton, which removes the entry and its time together.
uint32_t cMouseSDL::GetPressedButtonTime() {
  return mlstPressed.empty() ? iMouse::GetPressedButtonTime() : mlstPressed.front().mlTime;
}

eMouseButton cMouseSDL::GetReleasedButton() {
  if (mlstReleased.empty()) return eMouseButton_LastEnum;
  eMouseButton button = mlstReleased.front();
  mlstReleased.pop_front();
  return button;
}

}  // namespace vyke
