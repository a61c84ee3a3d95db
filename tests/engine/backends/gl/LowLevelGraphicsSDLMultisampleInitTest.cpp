#include "engine/backends/gl/LowLevelGraphicsSDL.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cLogCapture;

// A device of its own, in an executable of its own (a second device in one process would find the
// GL driver unloaded and loaded again under it): a sample count asks SDL for a multisampled
// window, and a refresh rate other than the desktop's is kept (set again through the device once
// the window is shown), the requested rate being what the display-mode line shows.
TEST(LowLevelGraphicsSDLMultisampleInitTest, SamplesReachTheWindowAndAnOwnRateIsKept) {
  // The desktop's rate, read before the device starts video itself.
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_VideoInit(nullptr), 0);
  ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &desktop), 0);
  SDL_VideoQuit();
  const int lRate = desktop.refresh_rate + 15;

  cLogCapture capture;
  cLowLevelGraphicsSDL device;
  ASSERT_TRUE(device.Init(320, 240, 16, lRate, eDisplayMode_Windowed, 4, -1, "Multisample", cVector2l(-1, -1)));
  EXPECT_EQ(device.GetMultisampling(), 4);
  // The window's own buffers are multisampled, as the driver reports them.
  GLint lBuffers = 0, lSamples = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &lBuffers);
  glGetIntegerv(GL_SAMPLES, &lSamples);
  EXPECT_EQ(lBuffers, 1);
  EXPECT_EQ(lSamples, 4);
  EXPECT_EQ(capture.CountContaining("Multisample buffers not supported"), 0);
  EXPECT_EQ(capture.CountContaining("Couldn't set multisampling samples"), 0);

  EXPECT_EQ(device.GetRefreshRate(), lRate);
  char sLine[96];
  std::snprintf(sLine, sizeof(sLine), " Setting display mode: 320 x 240 - 16 bpp %d hz\n", lRate);
  EXPECT_EQ(capture.Count(sLine), 1);
  EXPECT_EQ(capture.Count(" Creating window: (-1,-1) 320 x 240 - 16 bpp flags: 2\n"), 1);
}

}  // namespace
}  // namespace vyke
