#include "engine/backends/gl/LowLevelGraphicsSDL.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cLogCapture;

// A device of its own, in an executable of its own (a second device in one process would find the
// GL driver unloaded and loaded again under it): a borderless window is an OpenGL window without
// a border, of the requested size.
TEST(LowLevelGraphicsSDLBorderlessInitTest, BorderlessModeOpensAWindowWithoutABorder) {
  cLogCapture capture;
  cLowLevelGraphicsSDL device;
  ASSERT_TRUE(device.Init(320, 240, 32, 0, eDisplayMode_Borderless, 0, -1, "Borderless", cVector2l(-1, -1)));
  EXPECT_EQ(capture.Count(" Creating window: (-1,-1) 320 x 240 - 32 bpp flags: 18\n"), 1);
  const Uint32 lFlags = SDL_GetWindowFlags(device.GetWindow());
  EXPECT_NE(lFlags & SDL_WINDOW_BORDERLESS, 0u);
  EXPECT_NE(lFlags & SDL_WINDOW_OPENGL, 0u);
  EXPECT_EQ(lFlags & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_FALSE(device.GetFullscreen());
  EXPECT_EQ(device.GetScreenSizeInt(), cVector2l(320, 240));

  // Fullscreen from borderless gives the window its border back, with no shrink behind it.
  SDL_Window* pWindow = device.GetWindow();
  device.SetDisplayMode(eDisplayMode_Fullscreen);
  EXPECT_TRUE(device.GetFullscreen());
  EXPECT_NE(SDL_GetWindowFlags(pWindow) & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_EQ(SDL_GetWindowFlags(pWindow) & SDL_WINDOW_BORDERLESS, 0u);

  // Borderless from fullscreen leaves fullscreen, drops the border and shrinks until the third swap.
  device.SetDisplayMode(eDisplayMode_Borderless);
  EXPECT_FALSE(device.GetFullscreen());
  EXPECT_EQ(SDL_GetWindowFlags(pWindow) & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_NE(SDL_GetWindowFlags(pWindow) & SDL_WINDOW_BORDERLESS, 0u);
  cVector2l vSize(0, 0);
  SDL_GetWindowSize(pWindow, &vSize.x, &vSize.y);
  EXPECT_EQ(vSize, cVector2l(312, 232));
  for (int i = 0; i < 3; ++i) device.SwapBuffers();
  SDL_GetWindowSize(pWindow, &vSize.x, &vSize.y);
  EXPECT_EQ(vSize, cVector2l(320, 240));
  EXPECT_EQ(device.GetScreenSizeInt(), cVector2l(320, 240));
}

}  // namespace
}  // namespace vyke
