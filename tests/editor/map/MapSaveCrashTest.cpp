// Maps saved by a process that is killed at random moments: every map opens afterwards, whole,
// holding either the last version whose save returned or the one whose save was under way.
// VYKE_MAP_CRASH_KILLS sets the number of kills (the default keeps the run short).

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/editor/map/MapSaveCrashSupport.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

constexpr int kMaps = 3;
constexpr int kDefaultKills = 120;
// The kills fall up to a few saves after the saver is ready. Under the address sanitizer a load
// takes some twenty times as long as in a plain build, so there the span is wider.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kMaxKillDelayUs = 400000;
#else
constexpr int kMaxKillDelayUs = 60000;
#endif
constexpr const char* kScript = "void OnStart()\n{\n}\n";

std::string ReadFile(const std::string& asPath) {
  std::ifstream file(asPath, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A saver run: its pid and the read end of its report pipe.
struct sSaver {
  pid_t mlPid = -1;
  int mlReport = -1;
};

sSaver StartSaver(const std::string& asFolder, const std::string& asExtension, bool abCreate) {
  int vPipe[2];
  if (pipe(vPipe) != 0) return {};
  const pid_t lPid = fork();
  if (lPid == 0) {
    close(vPipe[0]);
    if (dup2(vPipe[1], 3) < 0) _exit(126);
    if (vPipe[1] != 3) close(vPipe[1]);
    // What the editor logs goes beside the maps, for a failure's message.
    FILE* pOut = std::fopen((asFolder + "/saver.out").c_str(), "w");
    if (pOut) {
      dup2(fileno(pOut), 1);
      dup2(fileno(pOut), 2);
    }
    const std::string sMaps = std::to_string(kMaps);
    std::vector<const char*> vArgs = {VYKE_MAP_CRASH_SAVER, asFolder.c_str(), asExtension.c_str(), sMaps.c_str()};
    if (abCreate) vArgs.push_back("create");
    vArgs.push_back(nullptr);
    execv(VYKE_MAP_CRASH_SAVER, const_cast<char* const*>(vArgs.data()));
    _exit(127);
  }
  close(vPipe[1]);
  return {lPid, vPipe[0]};
}

// Everything the saver wrote until the pipe closed; waits for the process.
std::string ReadReports(sSaver& aSaver, int& alStatus) {
  std::string sText;
  char vBuffer[4096];
  for (;;) {
    const ssize_t lRead = read(aSaver.mlReport, vBuffer, sizeof(vBuffer));
    if (lRead < 0 && errno == EINTR) continue;
    if (lRead <= 0) break;
    sText.append(vBuffer, static_cast<size_t>(lRead));
  }
  close(aSaver.mlReport);
  waitpid(aSaver.mlPid, &alStatus, 0);
  return sText;
}

// Waits at most the time for the saver's first line; true when it is "R".
bool WaitForReady(sSaver& aSaver, std::string& asText) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (asText.find('\n') == std::string::npos) {
    const int lLeft = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    if (lLeft <= 0) return false;
    pollfd poller{aSaver.mlReport, POLLIN, 0};
    if (poll(&poller, 1, lLeft) <= 0) continue;
    char c = 0;
    if (read(aSaver.mlReport, &c, 1) != 1) return false;
    asText += c;
  }
  return asText == "R\n";
}

// What one run's reports say about each map: the last version whose save returned and the
// version of a save that had begun and not returned (-1 when none).
struct sMapReports {
  int mlSaved = -1;
  int mlUnderway = -1;
};

class MapSaveCrash : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    mFolder.Write("editor/default.vks", kScript);
    msFolder = mFolder.Root().string();
  }

  std::string MapFile(int alMap) const {
    return msFolder + "/map" + std::to_string(alMap) + "." + GetParam();
  }

  test::cTempFolder mFolder;
  std::string msFolder;
};

TEST_P(MapSaveCrash, EveryMapOpensWholeAsTheLastSaveOrTheOneUnderwayWhateverMomentTheSaverIsKilled) {
  const char* sKills = std::getenv("VYKE_MAP_CRASH_KILLS");
  const int lKills = sKills ? std::atoi(sKills) : kDefaultKills;
  std::mt19937 random(static_cast<unsigned>(std::random_device()()));
  std::vector<int> vVersion(kMaps, 0);

  {
    sSaver create = StartSaver(msFolder, GetParam(), true);
    ASSERT_GT(create.mlPid, 0);
    int lStatus = 0;
    ReadReports(create, lStatus);
    ASSERT_TRUE(WIFEXITED(lStatus) && WEXITSTATUS(lStatus) == 0) << ReadFile(msFolder + "/saver.out");
  }

  test::cWorkingFolder working(mFolder.Root());
  test::cCrashTestMap reader;
  const bool bCombos = reader.FormatKeepsCombos(cSystem::Utf8ToWide(MapFile(0)));
  // Up to a few saves long, so kills fall early and late in a save, in the load before it and
  // between the files of one save.
  std::uniform_int_distribution<int> delay(0, kMaxKillDelayUs);
  int lUnderwayKills = 0;
  int lSaves = 0;
  for (int lKill = 0; lKill < lKills; ++lKill) {
    sSaver saver = StartSaver(msFolder, GetParam(), false);
    ASSERT_GT(saver.mlPid, 0);
    std::string sText;
    const bool bReady = WaitForReady(saver, sText);
    if (bReady) usleep(static_cast<useconds_t>(delay(random)));
    kill(saver.mlPid, SIGKILL);
    int lStatus = 0;
    sText += ReadReports(saver, lStatus);
    ASSERT_TRUE(bReady) << sText << ReadFile(msFolder + "/saver.out");
    ASSERT_TRUE(WIFSIGNALED(lStatus)) << "the saver stopped by itself:\n" << sText << ReadFile(msFolder + "/saver.out");

    std::vector<sMapReports> vReports(kMaps);
    std::istringstream lines(sText);
    std::string sLine;
    while (std::getline(lines, sLine)) {
      char cKind = 0;
      int lMap = -1, lVersion = -1;
      if (sLine == "R") continue;
      ASSERT_NE(sLine[0], 'X') << "kill " << lKill << ": the saver opened a broken map: " << sLine;
      ASSERT_EQ(std::sscanf(sLine.c_str(), "%c %d %d", &cKind, &lMap, &lVersion), 3) << sLine;
      ASSERT_TRUE(lMap >= 0 && lMap < kMaps) << sLine;
      if (cKind == 'B') vReports[lMap].mlUnderway = lVersion;
      if (cKind == 'D') {
        vReports[lMap] = {lVersion, -1};
        ++lSaves;
      }
    }

    for (int m = 0; m < kMaps; ++m) {
      const std::string sMap = MapFile(m);
      ASSERT_TRUE(reader.Map()->Load(cSystem::Utf8ToWide(sMap))) << "kill " << lKill << ": " << sMap << " does not open";
      int lVersion = -1;
      const std::string sWrong = reader.ReadVersion(lVersion, bCombos);
      ASSERT_EQ(sWrong, "") << "kill " << lKill << ": " << sMap;
      const int lSaved = vReports[m].mlSaved >= 0 ? vReports[m].mlSaved : vVersion[m];
      if (vReports[m].mlUnderway >= 0) {
        ++lUnderwayKills;
        EXPECT_TRUE(lVersion == lSaved || lVersion == vReports[m].mlUnderway)
            << "kill " << lKill << ": " << sMap << " holds version " << lVersion << ", saved " << lSaved
            << ", under way " << vReports[m].mlUnderway;
      } else {
        EXPECT_EQ(lVersion, lSaved) << "kill " << lKill << ": " << sMap;
      }
      vVersion[m] = lVersion;

      // The level script is there whole or not at all; a missing one comes with the next save.
      const std::string sScript = msFolder + "/map" + std::to_string(m) + ".vks";
      if (cSystem::FileExists(cSystem::Utf8ToWide(sScript))) {
        EXPECT_EQ(ReadFile(sScript), kScript) << "kill " << lKill;
      }
    }
    // An open finishes or drops what a save cut short left beside the map.
    for (const auto& entry : std::filesystem::directory_iterator(mFolder.Root())) {
      const std::string sName = entry.path().filename().string();
      for (const std::string sLeft : {".saving", ".commit"}) {
        EXPECT_FALSE(sName.size() > sLeft.size() && sName.compare(sName.size() - sLeft.size(), sLeft.size(), sLeft) == 0)
            << "kill " << lKill << ": " << sName << " left after the open";
      }
    }
    if (HasFailure()) return;
  }
  std::printf("%d kills, %d of them while a save was under way, %d saves returned\n", lKills, lUnderwayKills, lSaves);
  // Some kills must have hit a save, or the test proved nothing.
  EXPECT_GT(lUnderwayKills, 0);
}

INSTANTIATE_TEST_SUITE_P(OldFormat, MapSaveCrash, ::testing::Values("map"));
INSTANTIATE_TEST_SUITE_P(SplitFormat, MapSaveCrash, ::testing::Values("vkm"));

}  // namespace
}  // namespace vyke
