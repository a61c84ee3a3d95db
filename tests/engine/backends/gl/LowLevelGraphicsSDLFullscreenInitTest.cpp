#include "engine/backends/gl/LowLevelGraphicsSDL.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cLogCapture;

cVector2l WindowSize(SDL_Window* apWindow) {
  cVector2l vSize(0, 0);
  SDL_GetWindowSize(apWindow, &vSize.x, &vSize.y);
  return vSize;
}

// A device of its own, in an executable of its own (a second device in one process would find the
// GL driver unloaded and loaded again under it). A fullscreen window is opened centred whatever
// position is asked for, and keeps the requested size as the screen size whatever size the display
// gives the window. Leaving fullscreen shrinks the window by 8 pixels each way until the third
// swap, which gives it back the screen size, centred.
TEST(LowLevelGraphicsSDLFullscreenInitTest, FullscreenKeepsTheRequestedSizeAndWindowedShrinksUntilTheThirdSwap) {
  cLogCapture capture;
  cLowLevelGraphicsSDL device;
  ASSERT_TRUE(device.Init(320, 240, 32, 0, eDisplayMode_Fullscreen, 0, -1, "Fullscreen", cVector2l(40, 50)));
  SDL_Window* pWindow = device.GetWindow();
  EXPECT_EQ(capture.Count(" Creating window: (40,50) 320 x 240 - 32 bpp flags: 3\n"), 1);
  EXPECT_TRUE(device.GetFullscreen());
  EXPECT_NE(SDL_GetWindowFlags(pWindow) & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_EQ(device.GetScreenSizeInt(), cVector2l(320, 240));

  // Fullscreen again changes nothing: no shrink is started.
  device.SetDisplayMode(eDisplayMode_Fullscreen);
  const cVector2l vFullSize = WindowSize(pWindow);
  for (int i = 0; i < 3; ++i) device.SwapBuffers();
  EXPECT_EQ(WindowSize(pWindow), vFullSize);

  device.SetDisplayMode(eDisplayMode_Windowed);
  EXPECT_FALSE(device.GetFullscreen());
  EXPECT_EQ(SDL_GetWindowFlags(pWindow) & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_EQ(SDL_GetWindowFlags(pWindow) & SDL_WINDOW_BORDERLESS, 0u);
  EXPECT_EQ(WindowSize(pWindow), cVector2l(312, 232));
  device.SwapBuffers();
  device.SwapBuffers();
  EXPECT_EQ(WindowSize(pWindow), cVector2l(312, 232));
  device.SwapBuffers();
  EXPECT_EQ(WindowSize(pWindow), cVector2l(320, 240));
  EXPECT_EQ(device.GetScreenSizeInt(), cVector2l(320, 240));
  SDL_Rect bounds;
  ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(pWindow), &bounds), 0);
  cVector2l vPos(-1, -1);
  SDL_GetWindowPosition(pWindow, &vPos.x, &vPos.y);
  EXPECT_EQ(vPos, cVector2l(bounds.x + (bounds.w - 320) / 2, bounds.y + (bounds.h - 240) / 2));

  // Back to fullscreen: bordered and full at once, with no countdown behind it.
  device.SetDisplayMode(eDisplayMode_Fullscreen);
  EXPECT_TRUE(device.GetFullscreen());
  EXPECT_NE(SDL_GetWindowFlags(pWindow) & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_EQ(SDL_GetWindowFlags(pWindow) & SDL_WINDOW_BORDERLESS, 0u);

  // A new size in fullscreen becomes the screen size as asked, whatever the display gives the
  // window, and the window stays fullscreen; the scissor goes back to the whole new screen, off.
  glEnable(GL_SCISSOR_TEST);
  device.SetScreenSize(cVector2l(400, 300));
  EXPECT_EQ(device.GetScreenSizeInt(), cVector2l(400, 300));
  EXPECT_TRUE(device.GetFullscreen());
  EXPECT_NE(SDL_GetWindowFlags(pWindow) & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  GLint vBox[4] = {-1, -1, -1, -1};
  glGetIntegerv(GL_SCISSOR_BOX, vBox);
  EXPECT_EQ(vBox[0], 0);
  EXPECT_EQ(vBox[1], 0);
  EXPECT_EQ(vBox[2], 400);
  EXPECT_EQ(vBox[3], 300);
}

}  // namespace
}  // namespace vyke
