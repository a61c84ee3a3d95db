#include "engine/backends/gl/LowLevelGraphicsSDL.h"

#include <GL/glew.h>
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "tests/support/LogCapture.h"

// What the device asks of the window system and GL during Init, seen through entry points this
// program puts in front of the libraries' own. Each one passes the call on unless told to refuse.
namespace {
bool gbRefuseMultisampleBuffers = false;
bool gbRefuseMultisampleSamples = false;
bool gbRefuseDisplayMode = false;
int glMultisampleBuffersSet = -1;
int glMultisampleSamplesSet = -1;
int glDisplayModeCalls = 0;
SDL_DisplayMode gFirstDisplayMode{};
int glGrabCalls = 0;
SDL_bool gbLastGrab = SDL_TRUE;
int glRelativeCalls = 0;
SDL_bool gbLastRelative = SDL_TRUE;
int glFlushes = 0;
int glFinishes = 0;
// Accepts a display mode without handing it on, as a display that takes any rate would.
bool gbAcceptDisplayMode = false;
// The window calls a refresh-rate change makes, in order.
std::string gsWindowCalls;
int glMaximizes = 0;
// Every GL attribute asked for, in order, as "attribute=value;".
std::string gsAttributes;
int glContextsDeleted = 0;
int glWindowsDestroyed = 0;
// The window and context calls of Init's later steps, in order.
std::string gsInitSteps;
// Every swap interval asked for, in order, as "interval;".
std::string gsSwapIntervals;
// The position the window was created at.
int glCreatedX = 0;
int glCreatedY = 0;
// The refresh rate of every display mode handed to the window, in order, as "rate;".
std::string gsModeRates;

template <class T>
T Real(const char* asName) {
  return reinterpret_cast<T>(dlsym(RTLD_NEXT, asName));
}
}  // namespace

extern "C" {

int SDL_GL_SetAttribute(SDL_GLattr aAttr, int alValue) {
  gsAttributes += std::to_string(static_cast<int>(aAttr)) + "=" + std::to_string(alValue) + ";";
  if (aAttr == SDL_GL_MULTISAMPLEBUFFERS) {
    if (gbRefuseMultisampleBuffers) return -1;
    glMultisampleBuffersSet = alValue;
  }
  if (aAttr == SDL_GL_MULTISAMPLESAMPLES) {
    if (gbRefuseMultisampleSamples) return -1;
    glMultisampleSamplesSet = alValue;
  }
  static auto pReal = Real<int (*)(SDL_GLattr, int)>("SDL_GL_SetAttribute");
  return pReal(aAttr, alValue);
}

int SDL_SetWindowDisplayMode(SDL_Window* apWindow, const SDL_DisplayMode* apMode) {
  if (glDisplayModeCalls++ == 0 && apMode) gFirstDisplayMode = *apMode;
  if (apMode) gsModeRates += std::to_string(apMode->refresh_rate) + ";";
  if (gbRefuseDisplayMode) return -1;
  if (gbAcceptDisplayMode) return 0;
  static auto pReal = Real<int (*)(SDL_Window*, const SDL_DisplayMode*)>("SDL_SetWindowDisplayMode");
  return pReal(apWindow, apMode);
}

void SDL_SetWindowGrab(SDL_Window* apWindow, SDL_bool abGrab) {
  ++glGrabCalls;
  gbLastGrab = abGrab;
  gsInitSteps += "grab " + std::to_string(static_cast<int>(abGrab)) + ";";
  static auto pReal = Real<void (*)(SDL_Window*, SDL_bool)>("SDL_SetWindowGrab");
  pReal(apWindow, abGrab);
}

int SDL_SetRelativeMouseMode(SDL_bool abEnabled) {
  ++glRelativeCalls;
  gbLastRelative = abEnabled;
  gsInitSteps += "relative " + std::to_string(static_cast<int>(abEnabled)) + ";";
  static auto pReal = Real<int (*)(SDL_bool)>("SDL_SetRelativeMouseMode");
  return pReal(abEnabled);
}

void SDL_MinimizeWindow(SDL_Window* apWindow) {
  gsWindowCalls += "minimise;";
  static auto pReal = Real<void (*)(SDL_Window*)>("SDL_MinimizeWindow");
  pReal(apWindow);
}

void SDL_RestoreWindow(SDL_Window* apWindow) {
  gsWindowCalls += "restore;";
  static auto pReal = Real<void (*)(SDL_Window*)>("SDL_RestoreWindow");
  pReal(apWindow);
}

void SDL_SetWindowSize(SDL_Window* apWindow, int alW, int alH) {
  gsWindowCalls += "size " + std::to_string(alW) + "x" + std::to_string(alH) + ";";
  static auto pReal = Real<void (*)(SDL_Window*, int, int)>("SDL_SetWindowSize");
  pReal(apWindow, alW, alH);
}

int SDL_SetWindowFullscreen(SDL_Window* apWindow, Uint32 alFlags) {
  gsWindowCalls += "fullscreen " + std::to_string(alFlags) + ";";
  static auto pReal = Real<int (*)(SDL_Window*, Uint32)>("SDL_SetWindowFullscreen");
  return pReal(apWindow, alFlags);
}

void SDL_SetWindowBordered(SDL_Window* apWindow, SDL_bool abBordered) {
  gsWindowCalls += "bordered " + std::to_string(static_cast<int>(abBordered)) + ";";
  static auto pReal = Real<void (*)(SDL_Window*, SDL_bool)>("SDL_SetWindowBordered");
  pReal(apWindow, abBordered);
}

void SDL_SetWindowPosition(SDL_Window* apWindow, int alX, int alY) {
  const int kCentred = static_cast<int>(SDL_WINDOWPOS_CENTERED);
  gsWindowCalls += (alX == kCentred && alY == kCentred) ? std::string("centre;")
                                                        : "position " + std::to_string(alX) + "," +
                                                              std::to_string(alY) + ";";
  static auto pReal = Real<void (*)(SDL_Window*, int, int)>("SDL_SetWindowPosition");
  pReal(apWindow, alX, alY);
}

void SDL_MaximizeWindow(SDL_Window* apWindow) {
  ++glMaximizes;
  static auto pReal = Real<void (*)(SDL_Window*)>("SDL_MaximizeWindow");
  pReal(apWindow);
}

void SDL_GL_DeleteContext(SDL_GLContext apContext) {
  ++glContextsDeleted;
  static auto pReal = Real<void (*)(SDL_GLContext)>("SDL_GL_DeleteContext");
  pReal(apContext);
}

void SDL_DestroyWindow(SDL_Window* apWindow) {
  ++glWindowsDestroyed;
  static auto pReal = Real<void (*)(SDL_Window*)>("SDL_DestroyWindow");
  pReal(apWindow);
}

void SDL_ShowWindow(SDL_Window* apWindow) {
  gsInitSteps += "show;";
  static auto pReal = Real<void (*)(SDL_Window*)>("SDL_ShowWindow");
  pReal(apWindow);
}

SDL_GLContext SDL_GL_CreateContext(SDL_Window* apWindow) {
  gsInitSteps += "context;";
  static auto pReal = Real<SDL_GLContext (*)(SDL_Window*)>("SDL_GL_CreateContext");
  return pReal(apWindow);
}

int SDL_ShowCursor(int alToggle) {
  gsInitSteps += "cursor " + std::to_string(alToggle) + ";";
  static auto pReal = Real<int (*)(int)>("SDL_ShowCursor");
  return pReal(alToggle);
}

int SDL_SetWindowBrightness(SDL_Window* apWindow, float afBrightness) {
  char sStep[32];
  std::snprintf(sStep, sizeof(sStep), "brightness %.2f;", afBrightness);
  gsInitSteps += sStep;
  static auto pReal = Real<int (*)(SDL_Window*, float)>("SDL_SetWindowBrightness");
  return pReal(apWindow, afBrightness);
}

void SDL_GL_SwapWindow(SDL_Window* apWindow) {
  gsInitSteps += "swap;";
  static auto pReal = Real<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
  pReal(apWindow);
}

SDL_Window* SDL_CreateWindow(const char* asTitle, int alX, int alY, int alW, int alH, Uint32 alFlags) {
  glCreatedX = alX;
  glCreatedY = alY;
  static auto pReal = Real<SDL_Window* (*)(const char*, int, int, int, int, Uint32)>("SDL_CreateWindow");
  return pReal(asTitle, alX, alY, alW, alH, alFlags);
}

int SDL_GL_SetSwapInterval(int alInterval) {
  gsSwapIntervals += std::to_string(alInterval) + ";";
  static auto pReal = Real<int (*)(int)>("SDL_GL_SetSwapInterval");
  return pReal(alInterval);
}

void glFlush(void) {
  ++glFlushes;
  static auto pReal = Real<void (*)(void)>("glFlush");
  pReal();
}

void glFinish(void) {
  ++glFinishes;
  static auto pReal = Real<void (*)(void)>("glFinish");
  pReal();
}

}  // extern "C"

namespace vyke {
namespace {

using test::cLogCapture;

bool InitDevice(cLowLevelGraphicsSDL& aDevice, int alBpp, int alMultisampling) {
  return aDevice.Init(320, 240, alBpp, 0, eDisplayMode_Windowed, alMultisampling, -1, "Calls", cVector2l(-1, -1));
}

// Each device lives and ends in a child process of its own, and tells what it saw on stderr: the
// parent opens none, so no GL driver is loaded twice in one process.

TEST(LowLevelGraphicsSDLInitCallsTest, TheWindowsDisplayModeTakesItsPixelFormatFromTheColourDepth) {
  const struct {
    int mlBpp;
    Uint32 mlFormat;
  } vCases[] = {
      {8, SDL_PIXELFORMAT_INDEX8},  {15, SDL_PIXELFORMAT_RGB555}, {16, SDL_PIXELFORMAT_RGB565},
      {24, SDL_PIXELFORMAT_RGB24},  {32, SDL_PIXELFORMAT_RGB888}, {0, SDL_PIXELFORMAT_RGB888},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mlBpp);
    const std::string sExpected = "format " + std::to_string(c.mlFormat) + " size 0x0 rate kept 1 calls 1\n";
    EXPECT_EXIT(
        {
          cLowLevelGraphicsSDL device;
          if (!InitDevice(device, c.mlBpp, 0)) std::exit(2);
          // Refresh rate 0 stores the desktop's, which the mode then carries.
          std::fprintf(stderr, "format %u size %dx%d rate kept %d calls %d\n", gFirstDisplayMode.format,
                       gFirstDisplayMode.w, gFirstDisplayMode.h,
                       gFirstDisplayMode.refresh_rate == device.GetRefreshRate() ? 1 : 0, glDisplayModeCalls);
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), sExpected);
  }
}

// A display mode of no name (past the last) opens a plain GL window: not fullscreen, bordered,
// neither resizable nor maximised. (A negative value is no value of the enumeration at all.)
TEST(LowLevelGraphicsSDLInitCallsTest, ADisplayModeOfNoNameOpensAPlainGLWindow) {
  for (int lMode : {static_cast<int>(eDisplayMode_LastEnum), 7}) {
    SCOPED_TRACE(lMode);
    EXPECT_EXIT(
        {
          cLogCapture capture;
          cLowLevelGraphicsSDL device;
          if (!device.Init(320, 240, 32, 0, static_cast<eDisplayMode>(lMode), 0, -1, "Calls", cVector2l(-1, -1)))
            std::exit(2);
          const Uint32 lFlags = SDL_GetWindowFlags(device.GetWindow());
          const Uint32 lOthers = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE |
                                 SDL_WINDOW_MAXIMIZED;
          std::fprintf(stderr, "logged %d gl %d others %u fullscreen %d\n",
                       capture.Count(" Creating window: (-1,-1) 320 x 240 - 32 bpp flags: 2\n"),
                       (lFlags & SDL_WINDOW_OPENGL) != 0 ? 1 : 0, lFlags & lOthers, device.GetFullscreen() ? 1 : 0);
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "logged 1 gl 1 others 0 fullscreen 0\n");
  }
}

// A negative height alone also takes the desktop's size for both sides, the width given dropped.
TEST(LowLevelGraphicsSDLInitCallsTest, ANegativeHeightAloneTakesTheDesktopSize) {
  EXPECT_EXIT(
      {
        cLowLevelGraphicsSDL device;
        if (!device.Init(320, -1, 32, 0, eDisplayMode_Windowed, 0, -1, "Calls", cVector2l(-1, -1))) std::exit(2);
        SDL_DisplayMode desktop;
        if (SDL_GetCurrentDisplayMode(0, &desktop) != 0) std::exit(3);
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(device.GetWindow(), &w, &h);
        const cVector2l vScreen = device.GetScreenSizeInt();
        std::fprintf(stderr, "screen %d window %d\n", (vScreen.x == desktop.w && vScreen.y == desktop.h) ? 1 : 0,
                     (w == desktop.w && h == desktop.h) ? 1 : 0);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "screen 1 window 1\n");
}

TEST(LowLevelGraphicsSDLInitCallsTest, ADisplayModeTheWindowRefusesEndsTheProgram) {
  EXPECT_EXIT(
      {
        gbRefuseDisplayMode = true;
        cLowLevelGraphicsSDL device;
        InitDevice(device, 32, 0);
        std::exit(3);
      },
      ::testing::ExitedWithCode(1), "FATAL ERROR: Could not initialize display mode!\n");
}

// Refused multisampling is a graphics error and the device opens all the same; without samples
// asked for, neither attribute is touched.
TEST(LowLevelGraphicsSDLInitCallsTest, RefusedMultisamplingIsLoggedAndTheDeviceCarriesOn) {
  EXPECT_EXIT(
      {
        gbRefuseMultisampleBuffers = true;
        cLogCapture capture;
        cLowLevelGraphicsSDL device;
        const bool bInit = InitDevice(device, 32, 4);
        const std::vector<int> vLabels = capture.LabelsContaining("Multisample buffers not supported!\n");
        std::fprintf(stderr, "init %d labels %zu graphics %d samples %d other %d\n", bInit ? 1 : 0, vLabels.size(),
                     vLabels.size() == 1 && vLabels[0] == eLogLabel_Graphics ? 1 : 0, glMultisampleSamplesSet,
                     capture.CountContaining("Couldn't set multisampling samples"));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "init 1 labels 1 graphics 1 samples -1 other 0\n");

  EXPECT_EXIT(
      {
        gbRefuseMultisampleSamples = true;
        cLogCapture capture;
        cLowLevelGraphicsSDL device;
        const bool bInit = InitDevice(device, 32, 4);
        const std::vector<int> vLabels = capture.LabelsContaining("Couldn't set multisampling samples to 4\n");
        std::fprintf(stderr, "init %d buffers %d labels %zu graphics %d ms %d\n", bInit ? 1 : 0,
                     glMultisampleBuffersSet, vLabels.size(),
                     vLabels.size() == 1 && vLabels[0] == eLogLabel_Graphics ? 1 : 0, device.GetMultisampling());
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "init 1 buffers 1 labels 1 graphics 1 ms 4\n");

  EXPECT_EXIT(
      {
        cLowLevelGraphicsSDL device;
        const bool bInit = InitDevice(device, 32, 0);
        std::fprintf(stderr, "init %d buffers %d samples %d\n", bInit ? 1 : 0, glMultisampleBuffersSet,
                     glMultisampleSamplesSet);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "init 1 buffers -1 samples -1\n");
}

// The context is asked for double buffering, 8 bits of each colour, 24 of depth and 8 of stencil,
// sharing nothing, and for no version, profile or flags; samples, when asked for, come after.
TEST(LowLevelGraphicsSDLInitCallsTest, TheContextIsAskedForItsBuffersAndNothingElse) {
  auto attr = [](SDL_GLattr aAttr, int alValue) {
    return std::to_string(static_cast<int>(aAttr)) + "=" + std::to_string(alValue) + ";";
  };
  const std::string sBuffers = attr(SDL_GL_DOUBLEBUFFER, 1) + attr(SDL_GL_RED_SIZE, 8) + attr(SDL_GL_GREEN_SIZE, 8) +
                               attr(SDL_GL_BLUE_SIZE, 8) + attr(SDL_GL_ALPHA_SIZE, 8) + attr(SDL_GL_DEPTH_SIZE, 24) +
                               attr(SDL_GL_STENCIL_SIZE, 8) + attr(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  const std::string sSamples = attr(SDL_GL_MULTISAMPLEBUFFERS, 1) + attr(SDL_GL_MULTISAMPLESAMPLES, 4);
  for (int lSamples : {0, 4}) {
    SCOPED_TRACE(lSamples);
    EXPECT_EXIT(
        {
          cLowLevelGraphicsSDL device;
          if (!InitDevice(device, 32, lSamples)) std::exit(2);
          std::fprintf(stderr, "attributes %s\n", gsAttributes.c_str());
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "attributes " + sBuffers + (lSamples > 0 ? sSamples : "") + "\n");
  }
}

// A new rate is stored once the window takes it; a refused one is dropped without a word, and the
// rate already stored asks nothing. Only in fullscreen is the window then minimised, given the
// screen size and restored, so the new mode takes effect.
TEST(LowLevelGraphicsSDLInitCallsTest, ARefreshRateIsStoredWhenTakenAndAppliedInFullscreenByARestore) {
  EXPECT_EXIT(
      {
        cLowLevelGraphicsSDL device;
        if (!InitDevice(device, 32, 0)) std::exit(2);
        const int lRate = device.GetRefreshRate();
        gbAcceptDisplayMode = true;
        gsWindowCalls.clear();
        device.SetRefreshRate(lRate + 15);
        std::fprintf(stderr, "taken %d calls '%s'\n", device.GetRefreshRate() - lRate, gsWindowCalls.c_str());
        const int lModeCalls = glDisplayModeCalls;
        device.SetRefreshRate(lRate + 15);
        std::fprintf(stderr, "same asks %d\n", glDisplayModeCalls - lModeCalls);
        gbRefuseDisplayMode = true;
        cLogCapture capture;
        device.SetRefreshRate(lRate + 30);
        std::fprintf(stderr, "refused %d lines %zu\n", device.GetRefreshRate() - lRate, capture.Lines().size());
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "taken 15 calls ''\nsame asks 0\nrefused 15 lines 0\n");

  EXPECT_EXIT(
      {
        cLowLevelGraphicsSDL device;
        if (!device.Init(320, 240, 32, 0, eDisplayMode_Fullscreen, 0, -1, "Calls", cVector2l(-1, -1))) std::exit(2);
        const int lRate = device.GetRefreshRate();
        gbAcceptDisplayMode = true;
        gsWindowCalls.clear();
        device.SetRefreshRate(lRate + 15);
        std::fprintf(stderr, "taken %d calls '%s'\n", device.GetRefreshRate() - lRate, gsWindowCalls.c_str());
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "taken 15 calls 'minimise;size 320x240;restore;'\n");
}

// The window is created centred on both axes in fullscreen, whatever position is asked for, and
// when both coordinates are negative; otherwise exactly where asked, one negative coordinate kept.
TEST(LowLevelGraphicsSDLInitCallsTest, TheWindowIsCreatedCentredOnlyInFullscreenOrWithNoPositionAsked) {
  const int kCentred = static_cast<int>(SDL_WINDOWPOS_CENTERED);
  const struct {
    eDisplayMode mMode;
    cVector2l mvAsked;
    int mlX, mlY;
  } vCases[] = {
      {eDisplayMode_Windowed, cVector2l(-1, -1), kCentred, kCentred},
      {eDisplayMode_Borderless, cVector2l(-5, -2), kCentred, kCentred},
      {eDisplayMode_Fullscreen, cVector2l(40, 50), kCentred, kCentred},
      {eDisplayMode_Windowed, cVector2l(-1, 100), -1, 100},
      {eDisplayMode_Windowed, cVector2l(30, -1), 30, -1},
      {eDisplayMode_Borderless, cVector2l(40, 50), 40, 50},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(std::to_string(c.mMode) + " at " + std::to_string(c.mvAsked.x) + "," + std::to_string(c.mvAsked.y));
    EXPECT_EXIT(
        {
          cLowLevelGraphicsSDL device;
          if (!device.Init(320, 240, 32, 0, c.mMode, 0, -1, "Calls", c.mvAsked)) std::exit(2);
          std::fprintf(stderr, "created at %d,%d\n", glCreatedX, glCreatedY);
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "created at " + std::to_string(c.mlX) + "," + std::to_string(c.mlY) + "\n");
  }
}

// The window calls of each change of mode or size, from a fullscreen start. Fullscreen is left
// only when it was the mode, the border follows the mode, every mode but fullscreen shrinks the
// window by 8 each way until the third swap gives it the screen size back, centred; a size in
// fullscreen switches fullscreen off and on, and one in borderless mode centres the window.
TEST(LowLevelGraphicsSDLInitCallsTest, ModeAndSizeChangesMakeTheirWindowCallsInOrder) {
  EXPECT_EXIT(
      {
        cLowLevelGraphicsSDL device;
        if (!device.Init(320, 240, 32, 0, eDisplayMode_Fullscreen, 0, -1, "Calls", cVector2l(-1, -1))) std::exit(2);
        std::string sSteps;
        auto step = [&](const std::function<void()>& aCall) {
          gsWindowCalls.clear();
          aCall();
          sSteps += gsWindowCalls + "|";
        };
        auto swaps = [&] {
          for (int i = 0; i < 3; ++i) {
            step([&] { device.SwapBuffers(); });
          }
        };
        step([&] { device.SetScreenSize(cVector2l(400, 300)); });
        step([&] { device.SetDisplayMode(eDisplayMode_Borderless); });
        swaps();
        step([&] { device.SetScreenSize(cVector2l(320, 240)); });
        step([&] { device.SetDisplayMode(eDisplayMode_Windowed); });
        swaps();
        step([&] { device.SetDisplayMode(eDisplayMode_Fullscreen); });
        swaps();
        step([&] { device.SetDisplayMode(eDisplayMode_Windowed); });
        swaps();
        step([&] { device.SetDisplayMode(eDisplayMode_MaximizedWindow); });
        std::fprintf(stderr, "%s\n", sSteps.c_str());
        std::exit(0);
      },
      ::testing::ExitedWithCode(0),
      "^size 400x300;fullscreen 0;fullscreen 1;\\|"
      "fullscreen 0;bordered 0;size 392x292;\\|\\|\\|size 400x300;centre;\\|"
      "size 320x240;centre;\\|"
      "bordered 1;size 312x232;\\|\\|\\|size 320x240;centre;\\|"
      "bordered 1;fullscreen 1;\\|\\|\\|\\|"
      "fullscreen 0;bordered 1;size 312x232;\\|\\|\\|size 320x240;centre;\\|"
      "size 312x232;\\|\n$");
}

// Init stores vsync on without asking for any interval; each mode then asks for its own, adaptive
// for -1, and a value past the table asks for none.
TEST(LowLevelGraphicsSDLInitCallsTest, InitLeavesTheSwapIntervalAndEachVsyncModeAsksForItsOwn) {
  EXPECT_EXIT(
      {
        cLowLevelGraphicsSDL device;
        if (!InitDevice(device, 32, 0)) std::exit(2);
        std::fprintf(stderr, "init '%s' mode %d\n", gsSwapIntervals.c_str(), static_cast<int>(device.GetVsyncMode()));
        gsSwapIntervals.clear();
        for (eVSyncMode mode : {eVSyncMode_Off, eVSyncMode_On, eVSyncMode_Adaptive, eVSyncMode_LastEnum})
          device.SetVsyncMode(mode);
        std::fprintf(stderr, "modes '%s'\n", gsSwapIntervals.c_str());
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "init '' mode 1\nmodes '0;1;-1;'\n");
}

// A refresh rate other than the desktop's is asked for in the window's mode, then set through a
// change of rate from 0, so the window is handed the rate twice and the device stores it.
TEST(LowLevelGraphicsSDLInitCallsTest, ARequestedRateOtherThanTheDesktopsIsSetAfterTheWindowIsShown) {
  EXPECT_EXIT(
      {
        SDL_Init(SDL_INIT_VIDEO);
        SDL_DisplayMode desktop;
        if (SDL_GetCurrentDisplayMode(0, &desktop) != 0) std::exit(3);
        const int lWanted = desktop.refresh_rate + 15;
        gbAcceptDisplayMode = true;
        cLogCapture capture;
        cLowLevelGraphicsSDL device;
        if (!device.Init(320, 240, 32, lWanted, eDisplayMode_Windowed, 0, -1, "Calls", cVector2l(-1, -1)))
          std::exit(2);
        const std::string sRates = std::to_string(lWanted) + ";" + std::to_string(lWanted) + ";";
        char sLine[96];
        std::snprintf(sLine, sizeof(sLine), " Setting display mode: 320 x 240 - 32 bpp %d hz\n", lWanted);
        std::fprintf(stderr, "rates %d stored %d logged %d\n", gsModeRates == sRates ? 1 : 0,
                     device.GetRefreshRate() == lWanted ? 1 : 0, capture.Count(sLine));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "rates 1 stored 1 logged 1\n");
}

// Init ends by letting the mouse go: no grab and no relative mode. Flushing and finishing reach GL
// once a call each.
TEST(LowLevelGraphicsSDLInitCallsTest, InitReleasesTheMouseAndFlushAndFinishReachGL) {
  EXPECT_EXIT(
      {
        cLowLevelGraphicsSDL device;
        if (!InitDevice(device, 32, 0)) std::exit(2);
        std::fprintf(stderr, "grab %d/%d relative %d/%d\n", glGrabCalls, gbLastGrab == SDL_TRUE ? 1 : 0,
                     glRelativeCalls, gbLastRelative == SDL_TRUE ? 1 : 0);
        const int lFlushes = glFlushes;
        const int lFinishes = glFinishes;
        device.FlushRendering();
        std::fprintf(stderr, "flush %d/%d\n", glFlushes - lFlushes, glFinishes - lFinishes);
        device.WaitAndFinishRendering();
        std::fprintf(stderr, "finish %d/%d\n", glFlushes - lFlushes, glFinishes - lFinishes);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "grab 1/0 relative 1/0\nflush 1/0\nfinish 1/1\n");
}

// After the display mode the window is shown, the main context made, the cursor hidden, the
// brightness set to 1 and the buffers swapped once; only then is the mouse let go.
TEST(LowLevelGraphicsSDLInitCallsTest, InitShowsTheWindowBeforeItsContextAndSwapsOnceAtTheEnd) {
  EXPECT_EXIT(
      {
        cLowLevelGraphicsSDL device;
        gsInitSteps.clear();
        if (!InitDevice(device, 32, 0)) std::exit(2);
        std::fprintf(stderr, "%s\n", gsInitSteps.c_str());
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^show;context;cursor 0;brightness 1.00;swap;grab 0;relative 0;\n$");
}

// Maximising reaches the window; going away, an opened device deletes every context it made and
// its window, and one never opened touches neither.
TEST(LowLevelGraphicsSDLInitCallsTest, TheDeviceMaximisesItsWindowAndTakesItsContextsAndWindowAlong) {
  EXPECT_EXIT(
      {
        {
          cLowLevelGraphicsSDL device;
          if (!InitDevice(device, 32, 0)) std::exit(2);
          device.CreateThreadContext(2);
          device.SetCurrentContext(0);
          device.MaximizeWindow();
          std::fprintf(stderr, "maximised %d\n", glMaximizes);
        }
        std::fprintf(stderr, "contexts %d windows %d\n", glContextsDeleted, glWindowsDestroyed);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "maximised 1\ncontexts 2 windows 1\n");

  EXPECT_EXIT(
      {
        { cLowLevelGraphicsSDL device; }
        std::fprintf(stderr, "contexts %d windows %d\n", glContextsDeleted, glWindowsDestroyed);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "contexts 0 windows 0\n");
}

}  // namespace
}  // namespace vyke
