#pragma once

// The SDL input test bed: the SDL back end on a graphics device without a window, with the
// event builders of SDLEvents.h. For tests of the SDL back end only.

#include <SDL.h>

#include <initializer_list>
#include <memory>

#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/sdl/LowLevelInputSDL.h"
#include "engine/input/InputDevice.h"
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

}  // namespace vyke::test
