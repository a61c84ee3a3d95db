#pragma once

// The running level editor driven by SDL events pushed into the window's event queue, each
// frame of the main loop run by hand: the input module reads the events, then the GUI and the
// editor update.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <initializer_list>

#include "app/Mapwright.h"
#include "engine/gui/Gui.h"
#include "engine/gui/Widget.h"
#include "engine/input/Input.h"
#include "engine/input/Mouse.h"
#include "engine/setup/Engine.h"
#include "tests/app/MapwrightFixture.h"
#include "tests/support/SDLEvents.h"

namespace vyke::test {

class cQueuedEventsFixture : public cMapwrightFixture {
 protected:
  // Call with ASSERT_NO_FATAL_FAILURE from SetUp: the editor started, its mouse taken from the
  // queued events only.
  void StartWithQueuedEvents() {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    mpInput = mpEngine->GetInput();
    mpInput->GetMouse()->SetMouseSetting(false);
  }
  void TearDown() override {
    if (mpInput) mpInput->GetMouse()->SetMouseSetting(true);
    cMapwrightFixture::TearDown();
  }

  // One frame of the main loop: input, GUI, then the editor's update (the window handler
  // refreshes the windows that asked for it).
  void Frame(std::initializer_list<SDL_Event> alstEvents) {
    for (SDL_Event event : alstEvents) SDL_PushEvent(&event);
    const float fStep = 1.0f / 60;
    mpInput->Update(fStep);
    mpEngine->GetGui()->Update(fStep);
    mpEditor->Update(fStep);
  }
  static cVector2f Centre(iWidget* apWidget) {
    const cVector3f& vPos = apWidget->GetGlobalPosition();
    return cVector2f(vPos.x, vPos.y) + apWidget->GetSize() * 0.5f;
  }
  // The mouse moved to the set position, the left button pressed and released there, and a
  // frame for the refresh that follows.
  void ClickAt(const cVector2f& avSet) {
    const cVector2l v = ToWindow(avSet);
    Frame({MouseMotionEvent(v.x, v.y)});
    Frame({MouseButtonEvent(true, SDL_BUTTON_LEFT)});
    Frame({MouseButtonEvent(false, SDL_BUTTON_LEFT)});
    Frame({});
  }
  void Click(iWidget* apWidget) { ClickAt(Centre(apWidget)); }
  void Press(SDL_Keycode aKey) {
    Frame({KeyEvent(true, aKey)});
    Frame({KeyEvent(false, aKey)});
    Frame({});
  }
  // A click into the box, Ctrl+A over what it holds, the text and Return.
  void TypeInto(iWidget* apBox, const char* asText) {
    Click(apBox);
    Frame({KeyEvent(true, SDLK_a, SDL_SCANCODE_UNKNOWN, KMOD_LCTRL),
           KeyEvent(false, SDLK_a, SDL_SCANCODE_UNKNOWN, KMOD_LCTRL)});
    Frame({TextEvent(asText)});
    Press(SDLK_RETURN);
  }

  cInput* mpInput = nullptr;
};

}  // namespace vyke::test
