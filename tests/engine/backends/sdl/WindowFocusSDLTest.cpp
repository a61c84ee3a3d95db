// The system's window-focus question answered for a real window on the display: true only for
// the caption of the window that holds the keyboard focus.

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/system/System.h"

namespace vyke {
namespace {

TEST(WindowFocusSDLTest, OnlyTheFocusedWindowsExactCaptionHasFocus) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
  SDL_Window* pWindow = SDL_CreateWindow("Mapwright focus caf\xc3\xa9", 10, 10, 200, 150, SDL_WINDOW_SHOWN);
  ASSERT_NE(pWindow, nullptr) << SDL_GetError();
  // The focus arrives with the window system's messages; bounded by a count of pumps.
  for (int i = 0; i < 500 && SDL_GetKeyboardFocus() != pWindow; ++i) {
    SDL_RaiseWindow(pWindow);
    SDL_SetWindowInputFocus(pWindow);
    SDL_PumpEvents();
    SDL_Delay(10);
  }
  ASSERT_EQ(SDL_GetKeyboardFocus(), pWindow) << "the display gave the window no focus";

  EXPECT_TRUE(cSystem::HasWindowFocus(u"Mapwright focus caf\u00e9"));
  EXPECT_FALSE(cSystem::HasWindowFocus(u"Mapwright focus"));
  EXPECT_FALSE(cSystem::HasWindowFocus(u"Mapwright focus caf\u00e9 "));
  EXPECT_FALSE(cSystem::HasWindowFocus(u""));

  SDL_DestroyWindow(pWindow);
  SDL_PumpEvents();
  EXPECT_FALSE(cSystem::HasWindowFocus(u"Mapwright focus caf\u00e9"));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace vyke
