#pragma once

// The SDL input test bed: the SDL back end on a graphics device without a window, with the
// event builders of SDLEvents.h. For tests of the SDL back end only.

#include <SDL.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>

#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/sdl/LowLevelInputSDL.h"
#include "engine/input/InputDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SDLEvents.h"

namespace vyke::test {

// Owns SDL's event subsystem, a window-less graphics device and the back end on it.
class cSDLInputTestBed {
 public:
  cSDLInputTestBed() {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    mpGraphics = std::make_unique<cLowLevelGraphicsSDL>();
    mpInput = std::make_unique<cLowLevelInputSDL>(mpGraphics.get(), mpGraphics.get());
  }
  ~cSDLInputTestBed() {
    mpInput.reset();
    mpGraphics.reset();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }

  cLowLevelInputSDL& Input() { return *mpInput; }

  // Pushes the events, then runs one frame: begin, each device's update, end.
  void Frame(std::initializer_list<SDL_Event> alstEvents, std::initializer_list<iInputDevice*> alstDevices) {
    for (const SDL_Event& event : alstEvents) Push(event);
    mpInput->BeginInputUpdate();
    for (iInputDevice* pDevice : alstDevices) pDevice->Update();
    mpInput->EndInputUpdate();
  }

 private:
  std::unique_ptr<cLowLevelGraphicsSDL> mpGraphics;
  std::unique_ptr<cLowLevelInputSDL> mpInput;
};

// A 320 x 240 window of the virtual display for a whole test suite, or null without a display or
// when the device did not start (without a display the device would stop the program when GL fails).
inline cLowLevelGraphicsSDL* OpenSuiteWindow(const char* asTitle) {
  const char* sDisplay = std::getenv("DISPLAY");
  if (sDisplay == nullptr || *sDisplay == '\0') return nullptr;
  SDL_InitSubSystem(SDL_INIT_EVENTS);
  cLogCapture quiet;
  auto pGraphics = std::make_unique<cLowLevelGraphicsSDL>();
  if (!pGraphics->Init(320, 240, 32, 0, eDisplayMode_Windowed, 0, -1, asTitle, cVector2l(-1, -1))) return nullptr;
  return pGraphics.release();
}

}  // namespace vyke::test
