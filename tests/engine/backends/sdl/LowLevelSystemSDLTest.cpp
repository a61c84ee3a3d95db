#include "engine/backends/sdl/LowLevelSystemSDL.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/system/Mutex.h"
#include "engine/system/System.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

TEST(LowLevelSystemSDLTest, WritesBannerFirstAndOwnsTheLogLockWhileAlive) {
  fs::path logPath = fs::temp_directory_path() / ("vyke_lowlevel_" + std::to_string(getpid()) + ".log");
  SetLogFile(cSystem::Utf8ToWide(logPath.string()));
  ASSERT_EQ(GetLogMutex(), nullptr);
  {
    cLowLevelSystemSDL lowLevelSystem;
    ASSERT_NE(GetLogMutex(), nullptr);
    Log("after\n");
  }
  EXPECT_EQ(GetLogMutex(), nullptr);
  Log("unlocked\n");

  std::ifstream file(logPath, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(), "-------- THE VYKE ENGINE LOG ------------\nafter\nunlocked\n");
  fs::remove(logPath);
}

}  // namespace
}  // namespace vyke
