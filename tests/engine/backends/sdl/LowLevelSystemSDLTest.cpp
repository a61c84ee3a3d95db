#include "engine/backends/sdl/LowLevelSystemSDL.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/system/Mutex.h"
#include "engine/system/Profiler.h"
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

TEST(LowLevelSystemSDLTest, DestructionDeletesTheInstalledProfilerAndEmptiesItsSlot) {
  // The hooks reach the installed profiler while the system lives; the sanitizer build reports
  // the profiler as leaked if the destructor does not delete it.
  {
    cLowLevelSystemSDL lowLevelSystem;
    cProfiler* pProfiler = new cProfiler();
    SetProfiler(pProfiler);
    ProfileStart("Frame", "file.cpp", 3);
    EXPECT_EQ(pProfiler->GetCurrentNode()->msName, "Frame");
  }
  EXPECT_EQ(GetProfiler(), nullptr);
  // With the slot empty the hooks do nothing.
  ProfileStart("Frame", "file.cpp", 3);
  ProfileEnd("Frame", "file.cpp", 3);

  // A system destroyed with an empty slot leaves it empty.
  { cLowLevelSystemSDL lowLevelSystem; }
  EXPECT_EQ(GetProfiler(), nullptr);
}

}  // namespace
}  // namespace vyke
