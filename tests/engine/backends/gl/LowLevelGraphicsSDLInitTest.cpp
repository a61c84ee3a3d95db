#include "engine/backends/gl/LowLevelGraphicsSDL.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cLogCapture;

// A device of its own, in an executable without the shared test device: the window's size and
// place come from Init's arguments.
TEST(LowLevelGraphicsSDLInitTest, NegativeWidthTakesTheDesktopSizeAndOneNegativeCoordinateIsKept) {
  {
    cLogCapture capture;
    cLowLevelGraphicsSDL device;
    ASSERT_TRUE(device.Init(-1, 240, 32, 0, eDisplayMode_Windowed, 0, -1, "Init test", cVector2l(-1, 100)));
    // Video runs from Init on.
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &desktop), 0);
    EXPECT_EQ(device.GetScreenSizeInt(), cVector2l(desktop.w, desktop.h));
    EXPECT_EQ(device.GetRefreshRate(), desktop.refresh_rate);
    char sLine[128];
    std::snprintf(sLine, sizeof(sLine), " Creating window: (-1,100) %d x %d - 32 bpp flags: 2\n", desktop.w, desktop.h);
    EXPECT_EQ(capture.Count(sLine), 1);
    int x = 0, y = 0;
    SDL_GetWindowPosition(device.GetWindow(), &x, &y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, 100);
  }
}

}  // namespace
}  // namespace vyke
