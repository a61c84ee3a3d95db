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
}

}  // namespace
}  // namespace vyke
