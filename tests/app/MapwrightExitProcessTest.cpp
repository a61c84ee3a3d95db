// Leaving the built program as its user does, on the X display: the window's close button and
// Escape with the pointer over a viewport's "View" bar both ask "Do you really want to exit?";
// "Yes" ends the program, "No" keeps it, and a termination signal still ends it without asking.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/gui/GuiPopUpMessageBox.h"
#include "tests/app/ProgramRunner.h"
#include "tests/app/ProgramWindowFixture.h"

#include "tests/app/XWindowSupport.h"

namespace vyke::test {
namespace {

namespace fs = std::filesystem;

// The default skin's window title bar, which the question's box has along its top.
constexpr cRgb kTitleBar{0.278f, 0.31f, 0.42f};

class MapwrightExitProcessTest : public cProgramWindowTest {
 protected:
  void SetUp() override {
    // A window that went with its program makes the next read an X error: the test fails on
    // what it then reads instead of ending there.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    mDir = fs::temp_directory_path() / ("vyke_exit_process_test_" + std::to_string(getpid()));
    fs::remove_all(mDir);
    fs::create_directories(mDir / "home");
    OpenDisplay();
  }
  void TearDown() override { EndProgramAndCleanUp(SIGKILL); }

  // Asked without reaping the child, whose exit code WaitForEnd reads.
  bool Running() {
    siginfo_t info{};
    return mlPid > 0 && waitid(P_PID, static_cast<id_t>(mlPid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
  }
  int WaitForEnd() {
    const int lCode = WaitForExit(mlPid, std::chrono::seconds(300));
    mlPid = -1;
    return lCode;
  }

  // The question's box is centred in the window (the GUI set's units are the window's pixels
  // here), at least 200 wide and 90 plus a line high, with its title bar along its top: the bar
  // is looked for in the column 80 pixels right of the centre, from 100 pixels above the centre
  // down to it.
  bool QuestionShown() {
    auto pShot = Shot();
    if (!pShot->Valid()) return false;
    for (int y = mlHeight / 2 - 100; y < mlHeight / 2; ++y) {
      if (Near(pShot->At(mlWidth / 2 + 80, y), kTitleBar, 0.05f)) return true;
    }
    return false;
  }
  // The box's two buttons, side by side about its centre line, 20 apart: "Yes" left, "No" right.
  // They stand 50 below the line of text, which lies in the upper half of the box; with a line of
  // f pixels they span from f/2 + 5 to f/2 + 35 below the window's centre, so 28 below is on them
  // for any font of this skin.
  void Answer(bool abYes) {
    const float fCentre = cGuiPopUpMessageBox::kButtonGap * 0.5f + cGuiPopUpMessageBox::kButtonWidth * 0.5f;
    const int lX = mlWidth / 2 + static_cast<int>(abYes ? -fCentre : fCentre);
    mpInput->Click(lX, mlHeight / 2 + 28);
  }
  // The close button of the window manager's frame: the request it sends.
  void CloseWindow() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = mWindow;
    event.xclient.message_type = XInternAtom(mpDisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(mpDisplay, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(mpDisplay, mWindow, False, NoEventMask, &event);
    XFlush(mpDisplay);
  }

};

TEST_F(MapwrightExitProcessTest, TheCloseButtonAsksAndYesEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_FALSE(QuestionShown());
  CloseWindow();
  ASSERT_TRUE(WaitFor([&] { return QuestionShown(); }, std::chrono::seconds(20)))
      << (Running() ? "no exit question" : "the program ended without asking");
  // A second request while it is open neither ends the program nor asks twice.
  CloseWindow();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(Running());
  for (int i = 0; i < 3 && Running(); ++i) {
    Answer(true);
    WaitFor([&] { return !Running(); }, std::chrono::seconds(10));
  }
  EXPECT_EQ(WaitForEnd(), 0);
  EXPECT_NE(ReadText(EditorLog(mDir / "home")).find("VYKE Exit was successful!\n"), std::string::npos);
}

// The pointer stays on the bar after its menu was opened and closed, as it does when the user
// looks into the menu and leaves it: Escape then asks, once the menu is closed.
TEST_F(MapwrightExitProcessTest, EscapeOverAViewBarAsksNoKeepsTheProgramAndASignalEndsItSilently) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // The first viewport's "View" bar: the viewport area starts at (38, 22), below the menu bar
  // and right of the sidebar; its bar is the top 20 pixels of the viewport, "View" at its left.
  const int lViewX = 38 + 15, lViewY = 22 + 10;
  struct cCase {
    const char* msName;
    std::function<void()> mOpenAndClose;
  };
  // The menu drops below the bar: the column under "View" looks otherwise while it is open. Each
  // step waits for what the program drew, so a slow frame can't merge a click with the next key.
  auto MenuColumn = [&] {
    std::vector<cRgb> vColumn;
    auto pShot = Shot();
    if (!pShot->Valid()) return vColumn;
    for (int y = lViewY + 14; y < lViewY + 80; ++y) vColumn.push_back(pShot->At(lViewX + 5, y));
    return vColumn;
  };
  std::vector<cRgb> vClosed;
  auto MenuOpen = [&] {
    const std::vector<cRgb> vNow = MenuColumn();
    if (vNow.size() != vClosed.size()) return false;
    for (size_t i = 0; i < vNow.size(); ++i) {
      if (!Near(vNow[i], vClosed[i], 0.03f)) return true;
    }
    return false;
  };
  auto OpenMenu = [&] {
    mpInput->Click(lViewX, lViewY);
    ASSERT_TRUE(WaitFor(MenuOpen, std::chrono::seconds(20))) << "the View menu did not open";
  };
  const cCase vCases[] = {
      {"pointer only", [] {}},
      {"menu opened, closed with Escape",
       [&] {
         OpenMenu();
         mpInput->Press(XK_Escape);
       }},
      {"menu opened, closed with a second click",
       [&] {
         OpenMenu();
         mpInput->Click(lViewX, lViewY);
       }},
  };
  // The interface is drawn before the viewports' first scenes: the column is black until the
  // viewport shows the new map's background, grey 0.3, and only then is it the closed look.
  ASSERT_TRUE(WaitFor(
      [&] {
        const std::vector<cRgb> vNow = MenuColumn();
        size_t lBackground = 0;
        for (const cRgb& px : vNow) lBackground += Near(px, cRgb{0.3f, 0.3f, 0.3f}, 0.03f) ? 1 : 0;
        return !vNow.empty() && lBackground * 2 > vNow.size();
      },
      std::chrono::seconds(60)))
      << "the first viewport did not draw the map's background";
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    mpInput->MoveTo(lViewX, lViewY);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    vClosed = MenuColumn();
    ASSERT_NO_FATAL_FAILURE(c.mOpenAndClose());
    ASSERT_TRUE(WaitFor([&] { return !MenuOpen(); }, std::chrono::seconds(20))) << "the View menu stayed open";
    ASSERT_FALSE(QuestionShown());
    mpInput->Press(XK_Escape);
    ASSERT_TRUE(WaitFor([&] { return QuestionShown(); }, std::chrono::seconds(10)))
        << "Escape over the View bar did not ask";
    for (int i = 0; i < 3 && QuestionShown(); ++i) {
      Answer(false);
      WaitFor([&] { return !QuestionShown(); }, std::chrono::seconds(10));
    }
    ASSERT_FALSE(QuestionShown());
    ASSERT_TRUE(Running());
  }
  kill(mlPid, SIGTERM);
  EXPECT_EQ(WaitForEnd(), 0);
}

}  // namespace
}  // namespace vyke::test
