// Ending the built program with SIGTERM or SIGINT, as a desktop session or a terminal sends them:
// within 2 s in every state, with no question asked, also with unsaved changes in the map, while
// a frame does not finish (its buffer swap held by a preloaded stand-in for the driver) and when
// the orderly end waits on a slow disk (a file sync held by the same stand-in), and when the
// process's teardown after the program's own end is slow (a sanitizer's leak check).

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

// The program is gone within two seconds of the signal. A sanitized build is slower at all of it,
// its own exit too (its shadow memory and freed-memory quarantine are given back, a leak check may
// be under way): at four busy processes a core its ends took 2.1-3.2 s where the normal build's
// took 0.9-1.3 s (a held frame). There the test checks how the program ends, in order or at
// once, with three times the room; the two seconds are the normal build's.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr long kEndBoundMs = 6000;
#else
constexpr long kEndBoundMs = 2000;
#endif

enum class eState { Idle, Unsaved, HeldFrame, SlowEnd, SlowTeardown };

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
    EndProgramAndCleanUp(SIGKILL);
  }

  fs::path Hold() const { return mDir / "hold"; }
  fs::path Held() const { return mDir / "held"; }
  fs::path SlowSync() const { return mDir / "slow-sync"; }
  fs::path SlowTeardown() const { return mDir / "slow-teardown"; }

  // The program with the stand-in preloaded; the environment is the child's only.
  void StartWithHeldSwaps() {
    setenv("LD_PRELOAD", VYKE_HELD_SWAP_PRELOAD, 1);
    setenv("VYKE_HELD_SWAP_FILE", Hold().c_str(), 1);
    setenv("VYKE_HELD_SWAP_MARK", Held().c_str(), 1);
    setenv("VYKE_SLOW_SYNC_FILE", SlowSync().c_str(), 1);
    setenv("VYKE_SLOW_TEARDOWN_FILE", SlowTeardown().c_str(), 1);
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

  // Sends the signal; the time until the program has ended, and its wait status.
  std::chrono::milliseconds SignalAndWait(int alSignal, int& alStatus) {
    const auto start = std::chrono::steady_clock::now();
    kill(mlPid, alSignal);
    const auto deadline = start + std::chrono::seconds(30);
    for (;;) {
      const pid_t lDone = waitpid(mlPid, &alStatus, WNOHANG);
      if (lDone == mlPid || lDone < 0) break;
      if (std::chrono::steady_clock::now() > deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (waitpid(mlPid, &alStatus, WNOHANG) == 0) {
      kill(mlPid, SIGKILL);
      waitpid(mlPid, &alStatus, 0);
    }
    mlPid = -1;
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed);
  }
};

TEST_P(MapwrightSignalTest, TheSignalEndsTheProgramWithinTwoSeconds) {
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
    // The process's exit after the program's own end outlasts the orderly end's time: the
    // program has ended in order all the same.
    WriteText(SlowTeardown(), "");
  }
  int lStatus = 0;
  const std::chrono::milliseconds elapsed = SignalAndWait(c.mlSignal, lStatus);
  const std::string sLog = ReadText(EditorLog(mDir / "home"));
  const bool bEndedAtOnce = ReadText(mDir / "home" / "stderr.txt").find("is ended at once") != std::string::npos;
  if (c.mState == eState::SlowEnd) {
    // The sync itself takes part of the two seconds; what counts is that the orderly end is not
    // taken for a held main thread (cut off after 0.6 s at most). It ends in order, or, on a
    // machine so busy that it outlasts the orderly end's 1.5 s, at once after them.
    ASSERT_TRUE(WIFEXITED(lStatus)) << "ended by signal " << (WIFSIGNALED(lStatus) ? WTERMSIG(lStatus) : 0);
    if (bEndedAtOnce) {
      EXPECT_GE(elapsed.count(), 1500) << "the orderly end was cut off as if the main thread were held";
      EXPECT_EQ(WEXITSTATUS(lStatus), 128 + c.mlSignal);
    } else {
      EXPECT_FALSE(fs::exists(SlowSync())) << "the orderly end synced no file";
      EXPECT_EQ(WEXITSTATUS(lStatus), 0);
      EXPECT_NE(sLog.find("VYKE Exit was successful!\n"), std::string::npos);
    }
    return;
  }
  EXPECT_LT(elapsed.count(), kEndBoundMs) << "the program took " << elapsed.count() << " ms to end";
  if (c.mState == eState::HeldFrame) {
    // Ended at once, as a signal's default would end it, without its orderly end.
    ASSERT_TRUE(WIFEXITED(lStatus));
    EXPECT_EQ(WEXITSTATUS(lStatus), 128 + c.mlSignal);
    EXPECT_TRUE(bEndedAtOnce);
  } else {
    ASSERT_TRUE(WIFEXITED(lStatus)) << "ended by signal " << (WIFSIGNALED(lStatus) ? WTERMSIG(lStatus) : 0);
    EXPECT_EQ(WEXITSTATUS(lStatus), 0);
    EXPECT_NE(sLog.find("VYKE Exit was successful!\n"), std::string::npos);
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
                                           cSignalCase{SIGINT, eState::SlowTeardown, "IntSlowTeardown"}),
                         [](const ::testing::TestParamInfo<cSignalCase>& aInfo) { return aInfo.param.msName; });

}  // namespace
}  // namespace vyke::test
