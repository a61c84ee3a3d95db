#pragma once

// The controls' test bed: the filled-rectangle test skin on the real window, with input through
// it. SDL events are pushed into the queue, read by the SDL back end and the input module and
// forwarded by the GUI module to its set, as the application does each frame; screenshots are
// read back from the set's own renderer. Pushed events leave SDL's modifier state alone, so mouse
// buttons take their modifiers from the test, as the application would pass the held keys.

#include <SDL.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/backends/sdl/LowLevelInputSDL.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/resources/FontData.h"
#include "tests/engine/gui/WidgetScreenshotFixture.h"
#include "tests/support/SDLInputTestSupport.h"

namespace vyke::test {

class cControlsWindowTest : public cWidgetScreenshotTest {
 protected:
  void SetUp() override {
    cWidgetScreenshotTest::SetUp();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    mpLowLevelInput = std::make_unique<cLowLevelInputSDL>(Device(), Device());
    mpInput = std::make_unique<cInput>(mpLowLevelInput.get());
    // No window manager gives the window the mouse focus; let the mouse read its events anyway.
    mpInput->GetMouse()->SetMouseSetting(false);
    // The other tests on the display move its one pointer across this window.
    UsePushedMouseEventsOnly(true);
    // The window's own start-up events pass first.
    for (int i = 0; i < 3; ++i) Frame({});
  }
  void TearDown() override {
    mpInput->GetMouse()->SetMouseSetting(true);
    UsePushedMouseEventsOnly(false);
    cWidgetScreenshotTest::TearDown();
    mpInput.reset();
    mpLowLevelInput.reset();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  // Set coordinates per window pixel; the window is kW x kH.
  void SetVirtualScale(float afScale) {
    mfScale = afScale;
    mpSet->SetVirtualSize(cVector2f(kW * afScale, kH * afScale), -1000, 1000);
  }

  // One frame of the application; mouse buttons carry alMouseModifiers.
  void Frame(std::initializer_list<SDL_Event> alstEvents, int alMouseModifiers = 0, float afTimeStep = 1.0f / 60) {
    for (const SDL_Event& event : alstEvents) Push(event);
    mpInput->Update(afTimeStep);
    iMouse* pMouse = mpInput->GetMouse();
    iKeyboard* pKeyboard = mpInput->GetKeyboard();
    const cVector2l vPos = pMouse->GetAbsPosition();
    mpGui->ForwardMouseMove(vPos, vPos - mvLastMouse);
    mvLastMouse = vPos;
    while (pMouse->ButtonIsPressed())
      mpGui->ForwardMouseDown(static_cast<eGuiMouseButton>(1 << pMouse->GetPressedButton()), alMouseModifiers);
    while (pMouse->ButtonIsReleased())
      mpGui->ForwardMouseUp(static_cast<eGuiMouseButton>(1 << pMouse->GetReleasedButton()), alMouseModifiers);
    while (pKeyboard->KeyIsPressed()) mpGui->ForwardKeyPress(pKeyboard->GetKey());
    mpSet->Update(afTimeStep);
  }

  // Positions in set coordinates.
  void MoveTo(float afX, float afY) {
    Frame({MouseMotionEvent(static_cast<int>(afX / mfScale + 0.5f), static_cast<int>(afY / mfScale + 0.5f))});
  }
  void Press(int alModifiers = 0) { Frame({MouseButtonEvent(true, SDL_BUTTON_LEFT)}, alModifiers); }
  void Release(int alModifiers = 0) { Frame({MouseButtonEvent(false, SDL_BUTTON_LEFT)}, alModifiers); }
  void Click(float afX, float afY, int alModifiers = 0) {
    MoveTo(afX, afY);
    Press(alModifiers);
    Release(alModifiers);
  }
  // The application forwards a double click after the second click's release.
  void DoubleClick(float afX, float afY) {
    Click(afX, afY);
    Click(afX, afY);
    mpGui->ForwardMouseDoubleClick(eGuiMouseButton_Left, 0);
    mpSet->Update(1.0f / 60);
  }
  void Wheel(int alNotches) {
    for (int i = 0; i < std::abs(alNotches); ++i) Frame({MouseWheelEvent(alNotches > 0 ? 1 : -1)});
  }
  void PressKey(SDL_Keycode aKey, Uint16 alMod = KMOD_NONE) {
    Frame({KeyEvent(true, aKey, SDL_SCANCODE_UNKNOWN, alMod), KeyEvent(false, aKey, SDL_SCANCODE_UNKNOWN, alMod)});
  }
  // Characters arrive as text input, as from a keyboard layout.
  void Type(const char* asUtf8) { Frame({TextEvent(asUtf8)}); }

  // For failure messages.
  std::string PixelText(int alX, int alY) const {
    const cColor c = Pixel(alX, alY);
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
  }

  float DefaultFontHeight() const { return mpSkin->GetFont(eGuiSkinFont_Default)->mvSize.y; }
  float TextWidth(const tWString& asText) const {
    const cGuiSkinFont* pFont = mpSkin->GetFont(eGuiSkinFont_Default);
    return pFont->mpFont->GetLength(pFont->mvSize, asText);
  }

  std::unique_ptr<cLowLevelInputSDL> mpLowLevelInput;
  std::unique_ptr<cInput> mpInput;
  cVector2l mvLastMouse = cVector2l(0, 0);
  float mfScale = 1;
};

}  // namespace vyke::test
