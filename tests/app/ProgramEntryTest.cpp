#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& aPath) {
  std::ifstream file(aPath, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs the built program from the given working folder with a private home and configuration
// folder, leaving after a few frames, and returns its exit code (-1 when it did not exit
// normally).
int RunProgram(const fs::path& aWorkingDir, const fs::path& aHome, const std::vector<std::string>& avArgs) {
  pid_t lPid = fork();
  if (lPid == 0) {
    if (chdir(aWorkingDir.c_str()) != 0) _exit(126);
    setenv("HOME", aHome.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (aHome / ".config").c_str(), 1);
    setenv("VYKE_HEADLESS", "1", 1);
    setenv("VYKE_EXIT_AFTER_FRAMES", "3", 1);
    std::vector<char*> vArgv = {const_cast<char*>(VYKE_PROGRAM_PATH)};
    for (const std::string& sArg : avArgs) vArgv.push_back(const_cast<char*>(sArg.c_str()));
    vArgv.push_back(nullptr);
    execv(VYKE_PROGRAM_PATH, vArgv.data());
    _exit(127);
  }
  int lStatus = 0;
  if (lPid < 0 || waitpid(lPid, &lStatus, 0) != lPid) return -1;
  return WIFEXITED(lStatus) ? WEXITSTATUS(lStatus) : -1;
}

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

  fs::path logPath = mDir / "home" / ".config" / "Mapwright" / "Mapwright.log";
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
  std::string sLog = ReadText(mDir / "home" / ".config" / "Mapwright" / "Mapwright.log");
  EXPECT_EQ(sLog.find("'first'"), std::string::npos);
  EXPECT_NE(sLog.find("'second'"), std::string::npos);
}

}  // namespace
