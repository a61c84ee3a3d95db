#pragma once

// Builders of the SDL events that tests push into SDL's queue or write into recordings. SDL's
// own header only, so window tests and back-end tests share them without the back ends.

#include <SDL.h>

#include <cstdint>
#include <cstring>

namespace vyke::test {

// The scan code is any integer, as a recording may hold one SDL never sends.
inline SDL_Event KeyEvent(bool abDown, SDL_Keycode aKey, int32_t alScanCode = SDL_SCANCODE_UNKNOWN,
                          Uint16 alMod = KMOD_NONE) {
  SDL_Event event{};
  event.type = abDown ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = abDown ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = aKey;
  std::memcpy(&event.key.keysym.scancode, &alScanCode, sizeof(alScanCode));
  event.key.keysym.mod = alMod;
  return event;
}

inline SDL_Event TextEvent(const char* asUtf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, asUtf8, sizeof(event.text.text) - 1);
  return event;
}

inline SDL_Event MouseButtonEvent(bool abDown, Uint8 alButton) {
  SDL_Event event{};
  event.type = abDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = alButton;
  event.button.state = abDown ? SDL_PRESSED : SDL_RELEASED;
  return event;
}

inline SDL_Event MouseMotionEvent(int alX, int alY) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = alX;
  event.motion.y = alY;
  return event;
}

inline SDL_Event MouseWheelEvent(int alY) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = alY;
  return event;
}

inline SDL_Event WindowEvent(Uint8 alWindowEvent) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = alWindowEvent;
  return event;
}

inline SDL_Event ControllerButtonEvent(SDL_JoystickID alWhich, Uint8 alButton, bool abDown) {
  SDL_Event event{};
  event.type = abDown ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  event.cbutton.which = alWhich;
  event.cbutton.button = alButton;
  event.cbutton.state = abDown ? SDL_PRESSED : SDL_RELEASED;
  return event;
}

inline SDL_Event ControllerAxisEvent(SDL_JoystickID alWhich, Uint8 alAxis, Sint16 alValue) {
  SDL_Event event{};
  event.type = SDL_CONTROLLERAXISMOTION;
  event.caxis.which = alWhich;
  event.caxis.axis = alAxis;
  event.caxis.value = alValue;
  return event;
}

inline void Push(SDL_Event aEvent) { SDL_PushEvent(&aEvent); }

// Keeps the mouse events a test pushes (window id 0) and leaves out the display's own, which SDL
// sends for a window and so with its id.
inline int KeepPushedMouseEvents(void*, SDL_Event* apEvent) {
  switch (apEvent->type) {
    case SDL_MOUSEMOTION:
      return apEvent->motion.windowID == 0 ? 1 : 0;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return apEvent->button.windowID == 0 ? 1 : 0;
    case SDL_MOUSEWHEEL:
      return apEvent->wheel.windowID == 0 ? 1 : 0;
    default:
      return 1;
  }
}

// Window tests that drive the mouse with pushed events and share a virtual display turn this on
// once their window is open and off before it closes: the display has one pointer, which the other
// tests' windows opening, closing and warping it move across this test's window, and the display's
// report of that moved the test's pointer off its target between a move and the click after it.
// Setting or clearing SDL's filter also empties its queue; SDL forgets the filter when it quits.
inline void UsePushedMouseEventsOnly(bool abOnly) {
  SDL_SetEventFilter(abOnly ? KeepPushedMouseEvents : nullptr, nullptr);
}

}  // namespace vyke::test
