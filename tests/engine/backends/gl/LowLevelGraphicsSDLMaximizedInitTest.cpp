#include "engine/backends/gl/LowLevelGraphicsSDL.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cLogCapture;

// A device of its own, in an executable of its own (a second device in one process would find the
// GL driver unloaded and loaded again under it): a maximised window is opened resizable and
// maximised, and the size it has then is fixed as both its smallest and its largest.
TEST(LowLevelGraphicsSDLMaximizedInitTest, MaximizedModeFixesTheWindowAtItsSize) {
  cLogCapture capture;
  cLowLevelGraphicsSDL device;
  ASSERT_TRUE(device.Init(320, 240, 32, 0, eDisplayMode_MaximizedWindow, 0, -1, "Maximized", cVector2l(-1, -1)));
  EXPECT_EQ(capture.CountContaining(" - 32 bpp flags: 162\n"), 1);
  int w = 0, h = 0, lMinW = 0, lMinH = 0, lMaxW = 0, lMaxH = 0;
  SDL_GetWindowSize(device.GetWindow(), &w, &h);
  SDL_GetWindowMinimumSize(device.GetWindow(), &lMinW, &lMinH);
  SDL_GetWindowMaximumSize(device.GetWindow(), &lMaxW, &lMaxH);
  EXPECT_EQ(device.GetScreenSizeInt(), cVector2l(w, h));
  EXPECT_EQ(cVector2l(lMinW, lMinH), cVector2l(w, h));
  EXPECT_EQ(cVector2l(lMaxW, lMaxH), cVector2l(w, h));
  EXPECT_NE(SDL_GetWindowFlags(device.GetWindow()) & SDL_WINDOW_RESIZABLE, 0u);
  EXPECT_FALSE(device.GetFullscreen());
}

}  // namespace
}  // namespace vyke
