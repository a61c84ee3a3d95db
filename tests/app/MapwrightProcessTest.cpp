// The built program as the user starts it: its window is found on the X display by the
// child's process id and read back from the X server, then checked against the layout numbers
// of the main window (maximised, the menu bar, the sidebar's 18 buttons below it).

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "tests/app/ProgramRunner.h"

#include "tests/app/XWindowSupport.h"

namespace {

namespace fs = std::filesystem;
using vyke::test::cRgb;
using vyke::test::cWindowImage;
using vyke::test::FindWindowOf;
using vyke::test::Near;

class MapwrightProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mDir = fs::temp_directory_path() / ("vyke_process_test_" + std::to_string(getpid()));
    fs::remove_all(mDir);
    fs::create_directories(mDir / "home");
    mpDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(mpDisplay, nullptr) << "no X display";
  }
  void TearDown() override {
    if (mlPid > 0) {
      kill(mlPid, SIGTERM);
      vyke::test::WaitForExit(mlPid, std::chrono::seconds(300));
    }
    if (mpDisplay) XCloseDisplay(mpDisplay);
    fs::remove_all(mDir);
  }

  fs::path mDir;
  Display* mpDisplay = nullptr;
  pid_t mlPid = -1;
};

TEST_F(MapwrightProcessTest, TheProgramShowsItsMaximisedMainWindowWithMenuBarAndSidebar) {
  const fs::path program = VYKE_PROGRAM_PATH;
  mlPid = vyke::test::StartProgram(program, program.parent_path(), mDir / "home", {}, nullptr);
  ASSERT_GT(mlPid, 0);
  const fs::path log = vyke::test::EditorLog(mDir / "home");

  // The main loop runs once the log says so; a few frames later the window shows the interface.
  const Window root = DefaultRootWindow(mpDisplay);
  Window window = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    if (window == 0) window = FindWindowOf(mpDisplay, root, mlPid);
    if (window != 0 && vyke::test::ReadText(log).find("Game Running\n") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_NE(window, 0u) << vyke::test::ReadText(mDir / "home" / "stderr.txt");

  // Maximised: the window covers the whole screen, there being no window manager's panels.
  XWindowAttributes attributes;
  ASSERT_NE(XGetWindowAttributes(mpDisplay, window, &attributes), 0);
  EXPECT_EQ(attributes.width, DisplayWidth(mpDisplay, DefaultScreen(mpDisplay)));
  EXPECT_EQ(attributes.height, DisplayHeight(mpDisplay, DefaultScreen(mpDisplay)));
  ASSERT_GE(attributes.height, 22 + 617);
  // The first frames, four viewports on the software driver, can take seconds on a busy
  // machine: the window is read once the first button's mark is on it.
  const cRgb mark{0.95f, 0.95f, 0.95f};
  std::unique_ptr<cWindowImage> pImage;
  const auto drawnBy = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    pImage = std::make_unique<cWindowImage>(mpDisplay, window, attributes.width, attributes.height);
    ASSERT_TRUE(pImage->Valid());
  } while (!Near(pImage->At(3 + 16, 22 + 5 + 16), mark, 0.08f) && std::chrono::steady_clock::now() < drawnBy);
  const cWindowImage& image = *pImage;

  // The bar is the skin's default font height + 8 high and drawn one unit short of it.
  const std::string sSkin = vyke::test::ReadText(program.parent_path() / "core" / "gui" / "gui_default.skin");
  // <Font ... size="w h" type="Default" />
  const size_t lType = sSkin.find("type=\"Default\"");
  ASSERT_NE(lType, std::string::npos);
  const size_t lSize = sSkin.rfind("size=\"", lType);
  ASSERT_NE(lSize, std::string::npos);
  const std::string sSize = sSkin.substr(lSize + 6, sSkin.find('"', lSize + 6) - lSize - 6);
  const int lMenuHeight = static_cast<int>(std::stof(sSize.substr(sSize.find(' ') + 1))) + 8;
  // In the right-hand column, which holds nothing below the bar yet.
  const int lBarX = attributes.width - 8;
  const cRgb bar = image.At(lBarX, lMenuHeight / 2);
  int lBarRows = 0;
  while (lBarRows < 40 && Near(image.At(lBarX, lBarRows), bar, 0.02f)) ++lBarRows;
  EXPECT_NEAR(lBarRows, lMenuHeight - 1, 1);
  EXPECT_FALSE(Near(image.At(lBarX, 30), bar, 0.02f));

  // Every one of the 18 buttons lies on the screen with its icon's light mark at its centre,
  // 5 below the block's top and 34 apart; the gap between two buttons has none.
  for (int i = 0; i < 18; ++i) {
    SCOPED_TRACE(i);
    const int lTop = 22 + 5 + 34 * i;
    EXPECT_TRUE(Near(image.At(3 + 16, lTop + 16), mark, 0.08f));
    EXPECT_FALSE(Near(image.At(3 + 16, lTop + 33), mark, 0.08f));
  }
}

}  // namespace
