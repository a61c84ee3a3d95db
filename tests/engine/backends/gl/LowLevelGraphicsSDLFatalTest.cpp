#include "engine/backends/gl/LowLevelGraphicsSDL.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/DriverFlags.h"

namespace {
// While above 0, the error queue reports this many GL_OUT_OF_MEMORY before it drains; -1 keeps
// it reporting for ever, as a driver whose context has crashed does.
int glErrorsLeft = 0;
int glErrorReads = 0;
}  // namespace

// Stands in for the driver's error queue in this program: the device reads it through this.
extern "C" GLenum glGetError(void) {
  ++glErrorReads;
  if (glErrorsLeft == -1) return GL_OUT_OF_MEMORY;
  if (glErrorsLeft > 0) {
    --glErrorsLeft;
    return GL_OUT_OF_MEMORY;
  }
  using tGetError = GLenum (*)(void);
  static tGetError pReal = reinterpret_cast<tGetError>(dlsym(RTLD_NEXT, "glGetError"));
  return pReal ? pReal() : GL_NO_ERROR;
}

namespace vyke {
namespace {

// Index of the named video driver in SDL's list, or -1.
int VideoDriverIndex(const char* asName) {
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
    if (std::strcmp(SDL_GetVideoDriver(i), asName) == 0) return i;
  return -1;
}

// Each device lives and ends in a child process of its own: the parent opens none, so no GL
// driver is loaded twice in one process.
TEST(LowLevelGraphicsSDLFatalTest, AVideoDriverThatCannotStartEndsTheProgram) {
  // Without a compositor to reach, this driver refuses to start.
  const int lDriver = VideoDriverIndex("wayland");
  if (lDriver < 0) GTEST_SKIP() << "no such video driver in this SDL";
  EXPECT_EXIT(
      {
        unsetenv("WAYLAND_DISPLAY");
        setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);
        cLowLevelGraphicsSDL device;
        device.Init(320, 240, 32, 0, eDisplayMode_Windowed, 0, lDriver, "Fatal", cVector2l(-1, -1));
      },
      ::testing::ExitedWithCode(1), "FATAL ERROR: Could not initialize video!\n");
}

// The driver at the requested index is the one started: this one starts but makes no GL
// windows, which the default driver here would.
TEST(LowLevelGraphicsSDLFatalTest, AWindowTheChosenDriverCannotMakeEndsTheProgram) {
  const int lDriver = VideoDriverIndex("dummy");
  if (lDriver < 0) GTEST_SKIP() << "no such video driver in this SDL";
  EXPECT_EXIT(
      {
        // The driver offers itself only when asked for by this hint.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        cLowLevelGraphicsSDL device;
        device.Init(320, 240, 32, 0, eDisplayMode_Windowed, 0, lDriver, "Fatal", cVector2l(-1, -1));
        std::exit(3);
      },
      ::testing::ExitedWithCode(1), "FATAL ERROR: Could not create window!\n");
}

// This driver makes its GL contexts without an X display, through which the extension loader
// here reads a context: the window and the context are made, the loader then fails.
TEST(LowLevelGraphicsSDLFatalTest, AContextTheExtensionLoaderCannotReadEndsTheProgram) {
  const int lDriver = VideoDriverIndex("offscreen");
  if (lDriver < 0) GTEST_SKIP() << "no such video driver in this SDL";
  EXPECT_EXIT(
      {
        cLowLevelGraphicsSDL device;
        device.Init(320, 240, 32, 0, eDisplayMode_Windowed, 0, lDriver, "Fatal", cVector2l(-1, -1));
        std::exit(3);
      },
      ::testing::ExitedWithCode(1), "FATAL ERROR:  Couldn't init glew!\n");
}

TEST(LowLevelGraphicsSDLFatalTest, ANullProgramThatIsNotMadeEndsTheProgram) {
  EXPECT_EXIT(
      {
        cLowLevelGraphicsSDL device;
        if (!device.Init(320, 240, 32, 0, eDisplayMode_Windowed, 0, -1, "Fatal", cVector2l(-1, -1))) std::exit(2);
        // No graphics module to build it from.
        device.InitDefaultObjects(nullptr);
        std::exit(3);
      },
      ::testing::ExitedWithCode(1), "FATAL ERROR: Failed to compile null shader program\n");
}

TEST(LowLevelGraphicsSDLFatalTest, TwoSidedStencilWithoutAnyDriverSupportEndsTheProgram) {
  EXPECT_EXIT(
      {
        cLowLevelGraphicsSDL device;
        if (!device.Init(320, 240, 32, 0, eDisplayMode_Windowed, 0, -1, "Fatal", cVector2l(-1, -1))) std::exit(2);
        test::cDriverFlags driver({&__GLEW_EXT_stencil_two_side, &__GLEW_ATI_separate_stencil, &__GLEW_VERSION_2_0},
                                  GL_FALSE);
        device.SetStencilTwoSide(eDepthTestFunc_Always, eDepthTestFunc_Always, 0, 0xFF, eStencilOp_Keep,
                                 eStencilOp_Keep, eStencilOp_Increment, eStencilOp_Keep, eStencilOp_Keep,
                                 eStencilOp_Decrement);
        std::exit(3);
      },
      ::testing::ExitedWithCode(1), "FATAL ERROR: Only single sided stencil supported!\n");
}

// The queue is read until it is empty, at most 49,999 times: a queue that empties on the last
// read is drained, one that never empties ends the program with the last code read.
TEST(LowLevelGraphicsSDLFatalTest, AnErrorQueueThatNeverDrainsEndsTheProgram) {
  EXPECT_EXIT(
      {
        cLowLevelGraphicsSDL device;
        if (!device.Init(320, 240, 32, 0, eDisplayMode_Windowed, 0, -1, "Fatal", cVector2l(-1, -1))) std::exit(2);
        device.ClearErrors();
        glErrorsLeft = 49998;
        glErrorReads = 0;
        device.ClearErrors();
        // 49,998 errors and the empty read after them.
        std::fprintf(stderr, "reads: %d left: %d\n", glErrorReads, glErrorsLeft);
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "reads: 49999 left: 0\n");
  EXPECT_EXIT(
      {
        cLowLevelGraphicsSDL device;
        if (!device.Init(320, 240, 32, 0, eDisplayMode_Windowed, 0, -1, "Fatal", cVector2l(-1, -1))) std::exit(2);
        device.ClearErrors();
        glErrorsLeft = -1;
        glErrorReads = 0;
        // The program ends through exit: the count of reads is told on the way out.
        std::atexit([] { std::fprintf(stderr, "reads: %d\n", glErrorReads); });
        device.ClearErrors();
        std::exit(3);
      },
      ::testing::ExitedWithCode(1),
      "FATAL ERROR: Not possible to clear OpenGL errors, the driver context has crashed \\(OpenGL error code: "
      "1285\\)\n(.|\n)*reads: 49999\n");
}

}  // namespace
}  // namespace vyke
