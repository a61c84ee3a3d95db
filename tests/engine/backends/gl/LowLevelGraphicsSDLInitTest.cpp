/*
 * Opens real windows through Init and compares what SDL and GL then report with what was asked
 * for. Each test builds its own device in an inner scope, next to a log capture that records what
 * Init prints. The SDL and GL queries come after Init, because video and the current context exist
 * from then on.
 */
#include "engine/backends/gl/LowLevelGraphicsSDL.h"

#include <GL/glew.h>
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
    // Declared before the device, so it is listening when Init logs and is destroyed after the
    // device.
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

// The main context has the buffers Init asks for, and the device's window goes with the device.
TEST(LowLevelGraphicsSDLInitTest, TheContextHasTheRequestedBuffersAndTheWindowGoesWithTheDevice) {
  // Lives outside the inner scope because the id is looked up again once the device is gone.
  Uint32 lWindowId = 0;
  {
    cLogCapture capture;
    cLowLevelGraphicsSDL device;
    ASSERT_TRUE(device.Init(320, 240, 32, 0, eDisplayMode_Windowed, 0, -1, "Buffers test", cVector2l(-1, -1)));
    lWindowId = SDL_GetWindowID(device.GetWindow());
    ASSERT_NE(lWindowId, 0u);
    ASSERT_EQ(SDL_GetWindowFromID(lWindowId), device.GetWindow());

    // GL accepts GL_BACK_LEFT, GL_DEPTH and GL_STENCIL as attachment names for framebuffer 0, not
    // for framebuffer objects.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    auto size = [](GLenum aAttachment, GLenum aName) {
      // Starts at -1, so a refused query matches none of the sizes below.
      GLint lSize = -1;
      glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, aAttachment, aName, &lSize);
      return lSize;
    };
    EXPECT_EQ(size(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE), 8);
    EXPECT_EQ(size(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE), 8);
    EXPECT_EQ(size(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE), 8);
    EXPECT_EQ(size(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE), 8);
    EXPECT_EQ(size(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE), 24);
    EXPECT_EQ(size(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE), 8);
    GLboolean bDouble = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &bDouble);
    EXPECT_EQ(bDouble, GL_TRUE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  EXPECT_EQ(SDL_GetWindowFromID(lWindowId), nullptr);
}

}  // namespace
}  // namespace vyke
