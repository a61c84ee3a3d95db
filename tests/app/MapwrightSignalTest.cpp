// Ending the built program with SIGTERM or SIGINT, as a desktop session or a terminal sends them,
// with no question asked: in order in every state where the main thread takes the signal up (also
// with unsaved changes in the map, when the orderly end waits on a slow disk, a file sync held by a
// preloaded stand-in, and when the process's teardown after the program's own end is slow, a
// sanitizer's leak check), and at once while a frame does not finish (its buffer swap held by the
// same stand-in for the driver); an orderly end that never finishes is cut 30 s after the signal, and
// says where it was. Each verdict is what the program decided, read from its status,
// its log and its standard error; the time waited for it is only a guard against a hang.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/app/ProgramRunner.h"
#include "tests/app/ProgramWindowFixture.h"
#include "tests/app/XWindowSupport.h"

namespace vyke::test {
namespace {

namespace fs = std::filesystem;

// A hang guard, not a bound on how fast the machine is: the program cuts an orderly end that is
// still under way 30 s after the signal, so every case has ended well before this (the slowest
// otherwise, an orderly end under the address sanitizer at four busy processes a core, took 3.2 s).
constexpr long kOrderlyEndBoundMs = 30000;
constexpr auto kHangGuard = std::chrono::seconds(100);
// The least time the program waits for a held main thread before it ends the process at once.
constexpr long kLeastHeldMs = 400;

enum class eState { Idle, Unsaved, HeldFrame, SlowEnd, SlowTeardown, EndlessEnd };

struct cSignalCase {
  int mlSignal;
  eState mState;
  const char* msName;
};

class MapwrightSignalTest : public cProgramWindowTest, public ::testing::WithParamInterface<cSignalCase> {
 protected:
  void SetUp() override {
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    mDir = fs::temp_directory_path() / ("vyke_signal_test_" + std::to_string(getpid()));
    fs::remove_all(mDir);
    fs::create_directories(mDir / "home");
    OpenDisplay();
  }
  void TearDown() override {
    fs::remove(Hold());
    fs::remove(EndlessSync());
    EndProgramAndCleanUp(SIGKILL);
  }

  fs::path Hold() const { return mDir / "hold"; }
  fs::path Held() const { return mDir / "held"; }
  fs::path SlowSync() const { return mDir / "slow-sync"; }
  fs::path SlowTeardown() const { return mDir / "slow-teardown"; }
  fs::path EndlessSync() const { return mDir / "endless-sync"; }

  // The program with the stand-in preloaded; the environment is the child's only.
  void StartWithHeldSwaps() {
    setenv("LD_PRELOAD", VYKE_HELD_SWAP_PRELOAD, 1);
    setenv("VYKE_HELD_SWAP_FILE", Hold().c_str(), 1);
    setenv("VYKE_HELD_SWAP_MARK", Held().c_str(), 1);
    setenv("VYKE_SLOW_SYNC_FILE", SlowSync().c_str(), 1);
    setenv("VYKE_SLOW_TEARDOWN_FILE", SlowTeardown().c_str(), 1);
    setenv("VYKE_ENDLESS_SYNC_FILE", EndlessSync().c_str(), 1);
    // A sanitizer's runtime would refuse a preloaded library ahead of it.
    const char* pAsan = std::getenv("ASAN_OPTIONS");
    const std::string sAsan = pAsan ? pAsan : "";
    setenv("ASAN_OPTIONS", (sAsan + (sAsan.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
    Start();
    unsetenv("LD_PRELOAD");
    unsetenv("VYKE_HELD_SWAP_FILE");
    unsetenv("VYKE_HELD_SWAP_MARK");
    unsetenv("VYKE_SLOW_SYNC_FILE");
    unsetenv("VYKE_SLOW_TEARDOWN_FILE");
    unsetenv("VYKE_ENDLESS_SYNC_FILE");
    if (pAsan) {
      setenv("ASAN_OPTIONS", sAsan.c_str(), 1);
    } else {
      unsetenv("ASAN_OPTIONS");
    }
  }

  // A light placed with the Lights mode (key 2, the sidebar's second mode) by a click into a
  // viewport: the title then shows the map modified. The four views lie right of the sidebar
  // and below the menu bar; a click near each one's middle is tried until one places a light.
  bool MakeUnsavedChange() {
    mpInput->MoveTo(mlWidth / 2, mlHeight / 2);
    mpInput->Press(XK_2);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const int vX[2] = {38 + (mlWidth - 38) / 6, 38 + (mlWidth - 38) / 2 - 60};
    const int vY[2] = {22 + (mlHeight - 22) / 4, 22 + (mlHeight - 22) * 3 / 4};
    for (int lX : vX) {
      for (int lY : vY) {
        mpInput->Click(lX, lY);
        if (WaitFor([&] { return WindowTitle(mpDisplay, mWindow).find("(modified)") != std::string::npos; },
                    std::chrono::seconds(5)))
          return true;
      }
    }
    return false;
  }

  // Sends the signal and waits for the program's end, up to the hang guard; its wait status, and
  // whether it ended before the guard.
  bool SignalAndWait(int alSignal, int& alStatus) {
    kill(mlPid, alSignal);
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    bool bEnded = false;
    for (;;) {
      const pid_t lDone = waitpid(mlPid, &alStatus, WNOHANG);
      if (lDone == mlPid || lDone < 0) {
        bEnded = lDone == mlPid;
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!bEnded) {
      kill(mlPid, SIGKILL);
      waitpid(mlPid, &alStatus, 0);
    }
    mlPid = -1;
    return bEnded;
  }
};

TEST_P(MapwrightSignalTest, TheSignalEndsTheProgramInOrderUnlessItsMainThreadIsHeld) {
  const cSignalCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartWithHeldSwaps());
  if (c.mState == eState::Unsaved) {
    ASSERT_TRUE(MakeUnsavedChange()) << "no light was placed";
  }
  if (c.mState == eState::HeldFrame) {
    WriteText(Hold(), "");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(Held()); }, std::chrono::seconds(20))) << "no frame was held";
    // The main thread stays in the swap; nothing it would do on the signal can run.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  if (c.mState == eState::SlowEnd) {
    // The orderly end's first sync (the preferences' safe write) waits longer than a held main
    // thread is given, with the process idle meanwhile: the end is still waited for.
    WriteText(SlowSync(), "");
  }
  if (c.mState == eState::SlowTeardown) {
    // The process's exit after the program's own end would outlast the hang guard: only the
    // program's own cut of the teardown ends it, in order all the same.
    WriteText(SlowTeardown(), "");
  }
  if (c.mState == eState::EndlessEnd) {
    // The orderly end's first sync never returns, with the process idle meanwhile.
    WriteText(EndlessSync(), "");
  }
  int lStatus = 0;
  const bool bEnded = SignalAndWait(c.mlSignal, lStatus);
  const std::string sLog = ReadText(EditorLog(mDir / "home"));
  const std::string sStderr = ReadText(mDir / "home" / "stderr.txt");
  ASSERT_TRUE(bEnded) << "the program had not ended " << kHangGuard.count() << " s after the signal";
  ASSERT_TRUE(WIFEXITED(lStatus)) << "ended by signal " << (WIFSIGNALED(lStatus) ? WTERMSIG(lStatus) : 0);
  if (c.mState == eState::EndlessEnd) {
    // Idle in its orderly end, which is not a held frame: waited for up to the bound, then cut, and
    // the cut names the step it cut.
    EXPECT_EQ(WEXITSTATUS(lStatus), 128 + c.mlSignal);
    EXPECT_EQ(sStderr.find("is ended at once"), std::string::npos) << sStderr;
    EXPECT_NE(sStderr.find("The orderly end did not finish within " + std::to_string(kOrderlyEndBoundMs / 1000) +
                           " s of a termination signal and is cut short while saving the preferences and settings"),
              std::string::npos)
        << sStderr;
    EXPECT_EQ(sLog.find("VYKE Exit was successful!\n"), std::string::npos);
    return;
  }
  EXPECT_EQ(sStderr.find("is cut short"), std::string::npos) << sStderr;
  if (c.mState == eState::HeldFrame) {
    // Ended at once, as a signal's default would end it, without its orderly end, and only after
    // the main thread had been quiet for the least held time.
    EXPECT_EQ(WEXITSTATUS(lStatus), 128 + c.mlSignal);
    EXPECT_EQ(sLog.find("VYKE Exit was successful!\n"), std::string::npos);
    const std::string sHeld = "gave no sign of life for ";
    const size_t lAt = sStderr.find(sHeld);
    ASSERT_NE(lAt, std::string::npos) << sStderr;
    EXPECT_NE(sStderr.find("is ended at once"), std::string::npos) << sStderr;
    EXPECT_GE(std::stol(sStderr.substr(lAt + sHeld.size())), kLeastHeldMs) << sStderr;
    return;
  }
  // An orderly end, whole, however long the machine took for it.
  EXPECT_EQ(sStderr.find("is ended at once"), std::string::npos) << sStderr;
  EXPECT_EQ(WEXITSTATUS(lStatus), 0);
  EXPECT_NE(sLog.find("VYKE Exit was successful!\n"), std::string::npos) << sLog;
  if (c.mState == eState::SlowEnd) {
    EXPECT_FALSE(fs::exists(SlowSync())) << "the orderly end synced no file";
  }
  if (c.mState == eState::Unsaved) {
    EXPECT_NE(sLog.find("the unsaved changes of the map are not saved"), std::string::npos) << sLog;
  }
}

INSTANTIATE_TEST_SUITE_P(States, MapwrightSignalTest,
                         ::testing::Values(cSignalCase{SIGTERM, eState::Idle, "TermIdle"},
                                           cSignalCase{SIGINT, eState::Unsaved, "IntUnsaved"},
                                           cSignalCase{SIGTERM, eState::Unsaved, "TermUnsaved"},
                                           cSignalCase{SIGTERM, eState::HeldFrame, "TermHeldFrame"},
                                           cSignalCase{SIGINT, eState::HeldFrame, "IntHeldFrame"},
                                           cSignalCase{SIGTERM, eState::SlowEnd, "TermSlowEnd"},
                                           cSignalCase{SIGINT, eState::SlowTeardown, "IntSlowTeardown"},
                                           cSignalCase{SIGTERM, eState::EndlessEnd, "TermEndlessEnd"}),
                         [](const ::testing::TestParamInfo<cSignalCase>& aInfo) { return aInfo.param.msName; });

}  // namespace
}  // namespace vyke::test
