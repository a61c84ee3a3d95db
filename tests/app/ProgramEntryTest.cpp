#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& aPath) {
  std::ifstream file(aPath, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Starts the built program from the given working folder with a private home and configuration
// folder; with a frame count it leaves by itself after that many frames.
pid_t StartProgram(const fs::path& aWorkingDir, const fs::path& aHome, const std::vector<std::string>& avArgs,
                   const char* asExitAfterFrames) {
  pid_t lPid = fork();
  if (lPid == 0) {
    if (chdir(aWorkingDir.c_str()) != 0) _exit(126);
    setenv("HOME", aHome.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (aHome / ".config").c_str(), 1);
    setenv("VYKE_HEADLESS", "1", 1);
    if (asExitAfterFrames) {
      setenv("VYKE_EXIT_AFTER_FRAMES", asExitAfterFrames, 1);
    } else {
      unsetenv("VYKE_EXIT_AFTER_FRAMES");
    }
    // A shell that starts the tests in the background ignores Ctrl+C for them; the program
    // is to see the signals as a terminal would send them.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    sigset_t mask;
    sigemptyset(&mask);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    std::vector<char*> vArgv = {const_cast<char*>(VYKE_PROGRAM_PATH)};
    for (const std::string& sArg : avArgs) vArgv.push_back(const_cast<char*>(sArg.c_str()));
    vArgv.push_back(nullptr);
    execv(VYKE_PROGRAM_PATH, vArgv.data());
    _exit(127);
  }
  return lPid;
}

// The exit code, or -1 when the program did not exit normally within the time.
int WaitForExit(pid_t alPid, std::chrono::seconds alTimeout = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + alTimeout;
  int lStatus = 0;
  while (alPid > 0) {
    pid_t lDone = waitpid(alPid, &lStatus, WNOHANG);
    if (lDone == alPid) return WIFEXITED(lStatus) ? WEXITSTATUS(lStatus) : -1;
    if (lDone < 0) return -1;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(alPid, SIGKILL);
      waitpid(alPid, &lStatus, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

// Runs the program until it leaves by itself after a few frames; returns its exit code.
int RunProgram(const fs::path& aWorkingDir, const fs::path& aHome, const std::vector<std::string>& avArgs) {
  return WaitForExit(StartProgram(aWorkingDir, aHome, avArgs, "3"));
}

fs::path LogPath(const fs::path& aHome) { return aHome / ".config" / "Mapwright" / "Mapwright.log"; }

class ProgramEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mDir = fs::temp_directory_path() / ("vyke_entry_test_" + std::to_string(getpid()));
    fs::remove_all(mDir);
    fs::create_directories(mDir / "elsewhere");
    fs::create_directories(mDir / "home");
  }
  void TearDown() override { fs::remove_all(mDir); }

  fs::path mDir;
};

TEST_F(ProgramEntryTest, StartedElsewhere_WorksInExecutableFolderAndLogsToAppData) {
  ASSERT_EQ(RunProgram(mDir / "elsewhere", mDir / "home", {"-map", "two words"}), 0);

  fs::path logPath = LogPath(mDir / "home");
  ASSERT_TRUE(fs::exists(logPath));
  std::string sExeFolder = fs::canonical(VYKE_PROGRAM_PATH).parent_path().string();
  EXPECT_NE(ReadText(logPath).find("Mapwright started in '" + sExeFolder + "' with command line '-map \"two words\"'\n"),
            std::string::npos)
      << ReadText(logPath);
  // The engine ran on its window and shut down as the last thing before the memory report.
  EXPECT_NE(ReadText(logPath).find("Game Running\n"), std::string::npos);
  EXPECT_NE(ReadText(logPath).find("VYKE Exit was successful!\n"), std::string::npos);
  // Nothing of the run lands in the folder it was started from.
  EXPECT_TRUE(fs::is_empty(mDir / "elsewhere"));
}

TEST_F(ProgramEntryTest, SecondRun_StartsTheLogAfresh) {
  ASSERT_EQ(RunProgram(mDir / "elsewhere", mDir / "home", {"first"}), 0);
  ASSERT_EQ(RunProgram(mDir / "elsewhere", mDir / "home", {"second"}), 0);
  std::string sLog = ReadText(LogPath(mDir / "home"));
  EXPECT_EQ(sLog.find("'first'"), std::string::npos);
  EXPECT_NE(sLog.find("'second'"), std::string::npos);
}

TEST_F(ProgramEntryTest, FreshStart_LogsNoErrorAndFindsItsResourceDirectories) {
  ASSERT_EQ(RunProgram(mDir / "elsewhere", mDir / "home", {}), 0);
  std::istringstream log(ReadText(LogPath(mDir / "home")));
  int lLines = 0;
  for (std::string sLine; std::getline(log, sLine); ++lLines) {
    EXPECT_EQ(sLine.rfind("ERROR", 0), std::string::npos) << sLine;
    EXPECT_EQ(sLine.rfind("FATAL ERROR", 0), std::string::npos) << sLine;
    EXPECT_EQ(sLine.find("Failed"), std::string::npos) << sLine;
  }
  EXPECT_GT(lLines, 20);
  // The installation names its core folder, so the core shaders are found by name.
  std::string sConfig = ReadText(fs::canonical(VYKE_PROGRAM_PATH).parent_path() / "resources.cfg");
  EXPECT_NE(sConfig.find("Path=\"core\""), std::string::npos) << sConfig;
}

// Ctrl+C in the terminal (SIGINT) and SIGTERM end the program the way closing its window does.
TEST_F(ProgramEntryTest, TerminationSignals_EndTheProgramInOrder) {
  for (int lSignal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(lSignal));
    fs::path home = mDir / ("home" + std::to_string(lSignal));
    fs::create_directories(home);
    pid_t lPid = StartProgram(mDir / "elsewhere", home, {}, nullptr);
    ASSERT_GT(lPid, 0);
    // The signal is sent once the main loop runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadText(LogPath(home)).find("Game Running\n") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(lPid, lSignal);
    EXPECT_EQ(WaitForExit(lPid), 0);

    std::string sLog = ReadText(LogPath(home));
    size_t lUserExit = sLog.find("User Exit\n");
    size_t lExitLine = sLog.find("VYKE Exit was successful!\n");
    ASSERT_NE(lUserExit, std::string::npos) << sLog;
    ASSERT_NE(lExitLine, std::string::npos) << sLog;
    EXPECT_LT(lUserExit, lExitLine);
  }
}

}  // namespace
