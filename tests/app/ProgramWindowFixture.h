#pragma once

// The built program in its own window on the X display, for tests that use it as its user does:
// started with its home under mDir / "home", its window found, its interface waited for, read back
// by screenshots and driven through XTest. The including test target defines VYKE_PROGRAM_PATH.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "tests/app/ProgramRunner.h"
#include "tests/app/XWindowSupport.h"

namespace vyke::test {

class cProgramWindowTest : public ::testing::Test {
 protected:
  // Opens the display the window will be on.
  void OpenDisplay() {
    mpDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(mpDisplay, nullptr) << "no X display";
  }
  // Ends a program still running with the signal, closes the display and, when the test passed,
  // removes its folder.
  void EndProgramAndCleanUp(int alSignal) {
    if (mlPid > 0) {
      kill(mlPid, alSignal);
      WaitForExit(mlPid, std::chrono::seconds(300));
    }
    if (mpDisplay) XCloseDisplay(mpDisplay);
    if (!HasFailure()) std::filesystem::remove_all(mDir);
  }

  // Starts the program and waits until its window shows the interface: the sidebar's first
  // button (light, below the 22 high menu bar) once the first frames of its four viewports are
  // drawn, which takes a while on the software driver.
  void Start() {
    const std::filesystem::path program = VYKE_PROGRAM_PATH;
    mlPid = StartProgram(program, program.parent_path(), mDir / "home", {}, nullptr);
    ASSERT_GT(mlPid, 0);
    const std::filesystem::path log = EditorLog(mDir / "home");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < deadline) {
      if (mWindow == 0) mWindow = FindWindowOf(mpDisplay, DefaultRootWindow(mpDisplay), mlPid);
      if (mWindow != 0 && ReadText(log).find("Game Running\n") != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_NE(mWindow, 0u) << ReadText(mDir / "home" / "stderr.txt");
    XWindowAttributes attributes;
    ASSERT_NE(XGetWindowAttributes(mpDisplay, mWindow, &attributes), 0);
    mlWidth = attributes.width;
    mlHeight = attributes.height;
    mpInput = std::make_unique<cXInput>(mpDisplay, mWindow);
    ASSERT_TRUE(WaitFor([&] { return Near(Shot()->At(3 + 16, 22 + 5 + 16), cRgb{0.95f, 0.95f, 0.95f}, 0.08f); }))
        << "the interface was not drawn";
  }

  std::unique_ptr<cWindowImage> Shot() { return std::make_unique<cWindowImage>(mpDisplay, mWindow, mlWidth, mlHeight); }
  // Asks until the condition holds or the time is up; true when it held.
  static bool WaitFor(const std::function<bool()>& aCondition,
                      std::chrono::milliseconds alTimeout = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + alTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
      if (aCondition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return aCondition();
  }

  std::filesystem::path mDir;
  Display* mpDisplay = nullptr;
  Window mWindow = 0;
  int mlWidth = 0, mlHeight = 0;
  pid_t mlPid = -1;
  std::unique_ptr<cXInput> mpInput;
};

}  // namespace vyke::test
