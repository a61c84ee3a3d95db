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

#include "tests/app/ProgramRunner.h"

namespace {

namespace fs = std::filesystem;
using vyke::test::EditorLog;
using vyke::test::ReadText;
using vyke::test::WaitForExit;

pid_t StartProgram(const fs::path& aWorkingDir, const fs::path& aHome, const std::vector<std::string>& avArgs,
                   const char* asExitAfterFrames) {
  return vyke::test::StartProgram(VYKE_PROGRAM_PATH, aWorkingDir, aHome, avArgs, asExitAfterFrames);
}

int RunProgram(const fs::path& aWorkingDir, const fs::path& aHome, const std::vector<std::string>& avArgs) {
  return vyke::test::RunProgram(VYKE_PROGRAM_PATH, aWorkingDir, aHome, avArgs);
}

fs::path LogPath(const fs::path& aHome) { return EditorLog(aHome); }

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

TEST_F(ProgramEntryTest, StartedElsewhere_WorksInExecutableFolderAndLogsToTheEditorHome) {
  // Every double quote of the command line is removed before the editor reads it.
  ASSERT_EQ(RunProgram(mDir / "elsewhere", mDir / "home", {"-map", "two words", "-user", "\"Jo\""}), 0);

  fs::path logPath = LogPath(mDir / "home");
  ASSERT_TRUE(fs::exists(logPath));
  std::string sExeFolder = fs::canonical(VYKE_PROGRAM_PATH).parent_path().string();
  EXPECT_NE(ReadText(logPath).find("Mapwright started in '" + sExeFolder + "/' with command line '-map two words -user Jo'\n"),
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
    // The signal is sent once the main loop has drawn its first frame: before it the program is
    // still starting, which is not what this checks.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadText(LogPath(home)).find("First frame drawn\n") == std::string::npos &&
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
