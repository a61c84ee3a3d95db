// Maps saved by a process that is killed at random moments: every map opens afterwards, whole,
// holding either the last version whose save returned or the one whose save was under way.
// The saves are timed first in the same run by the saver's own moments (its begin, the commit
// record written and removed, its return), and the kills are spread over the span before the
// commit, the commit itself and the time after it, counted from the saver's moment of each save's
// begin. Past the planned kills, while a span has none yet, more are made (at most five times as
// many in all): the two spans of the commit then get a saver that waits right where its record
// came or went. The run fails unless kills fell in each. VYKE_MAP_CRASH_KILLS sets the number of
// planned kills per format (the default keeps the run short).

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

using tClock = std::chrono::steady_clock;

constexpr int kMaps = 3;
constexpr int kDefaultKills = 120;
// Saver runs timed before the kills; the medians of their first saves' spans place the kills.
constexpr int kTimedSaves = 7;
// Kills past the planned ones, while a phase has none yet, are bounded by this multiple of them.
constexpr int kMostKillsFactor = 5;
constexpr const char* kScript = "void OnStart()\n{\n}\n";

std::string ReadFile(const std::string& asPath) {
  std::ifstream file(asPath, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

bool EndsWith(const std::string& asText, const std::string& asEnd) {
  return asText.size() >= asEnd.size() && asText.compare(asText.size() - asEnd.size(), asEnd.size(), asEnd) == 0;
}

// A saver run: its pid and the read end of its report pipe.
struct sSaver {
  pid_t mlPid = -1;
  int mlReport = -1;
};

// asMode: "create", or the number of the saver's first round; asHold, where given, where the
// first save waits to be killed ("hold-commit" or "hold-over").
sSaver StartSaver(const std::string& asFolder, const std::string& asExtension, const std::string& asMode,
                  const char* asHold = nullptr) {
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
    const char* vArgs[] = {VYKE_MAP_CRASH_SAVER, asFolder.c_str(), asExtension.c_str(), sMaps.c_str(),
                           asMode.c_str(), asHold, nullptr};
    execv(VYKE_MAP_CRASH_SAVER, const_cast<char* const*>(vArgs));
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

// Reads the saver's reports a byte at a time until a line starting with cKind is complete, at
// most until the deadline; false when none came.
bool WaitForLine(sSaver& aSaver, char acKind, tClock::time_point aDeadline, std::string& asText) {
  size_t lLineStart = asText.rfind('\n') == std::string::npos ? 0 : asText.rfind('\n') + 1;
  for (;;) {
    const int lLeft =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(aDeadline - tClock::now()).count());
    if (lLeft <= 0) return false;
    pollfd poller{aSaver.mlReport, POLLIN, 0};
    if (poll(&poller, 1, lLeft) <= 0) continue;
    char c = 0;
    if (read(aSaver.mlReport, &c, 1) != 1) return false;
    asText += c;
    if (c != '\n') continue;
    if (asText[lLineStart] == acKind) return true;
    lLineStart = asText.size();
  }
}

// One timed save, in milliseconds after its "B" report: the commit record complete, the record
// removed (the commit over) and the save returned.
struct sSaveTimes {
  double mfCommitted = -1;
  double mfCommitOver = -1;
  double mfReturned = -1;
};

// The last number of a report line: the saver's moment, in microseconds on the monotonic clock.
long long LastNumber(const std::string& asLine) {
  const size_t lSpace = asLine.rfind(' ');
  return lSpace == std::string::npos ? -1 : std::atoll(asLine.c_str() + lSpace + 1);
}

// Sleeps until the moment alMicroseconds on the monotonic clock (at once when it has passed).
void SleepUntil(long long alMicroseconds) {
  timespec until{};
  until.tv_sec = static_cast<time_t>(alMicroseconds / 1000000);
  until.tv_nsec = static_cast<long>(alMicroseconds % 1000000) * 1000;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

double Median(std::vector<double> avValues) {
  std::sort(avValues.begin(), avValues.end());
  return avValues.empty() ? 0 : avValues[avValues.size() / 2];
}

enum ePhase : int { ePhase_NoSave = 0, ePhase_Before = 1, ePhase_Inside = 2, ePhase_After = 3, ePhase_Num = 4 };
const char* const kPhaseNames[ePhase_Num] = {"no save begun", "before the commit", "inside the commit",
                                             "after the commit"};

class MapSaveCrash : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    mFolder.Write("editor/default.vks", kScript);
    msFolder = mFolder.Root().string();
  }

  std::string MapFile(int alMap) const { return msFolder + "/map" + std::to_string(alMap) + "." + GetParam(); }
  std::string SaverLog() const { return ReadFile(msFolder + "/saver.out"); }

  // Times the first save of a few saver runs, as the kills meet it, by the moments the saver
  // reports (its begin, the commit record in place and removed, its return); each run is killed
  // once its save returned. asText receives their reports.
  void TimeSaves(std::vector<sSaveTimes>& avTimes, std::string& asText) {
    for (int lRun = 0; lRun < kTimedSaves; ++lRun) {
      sSaver saver = StartSaver(msFolder, GetParam(), std::to_string(lRun));
      ASSERT_GT(saver.mlPid, 0);
      const tClock::time_point deadline = tClock::now() + std::chrono::seconds(60);
      std::string sText;
      const bool bReturned = WaitForLine(saver, 'B', deadline, sText) && WaitForLine(saver, 'D', deadline, sText);
      kill(saver.mlPid, SIGKILL);
      int lStatus = 0;
      sText += ReadReports(saver, lStatus);
      asText += sText;
      // The first save's moments, from its B to its D.
      long long lBegun = -1, lCommitted = -1, lOver = -1, lReturned = -1;
      std::istringstream lines(sText);
      std::string sLine;
      while (std::getline(lines, sLine) && lReturned < 0) {
        if (sLine.empty()) continue;
        if (sLine[0] == 'B' && lBegun < 0) lBegun = LastNumber(sLine);
        if (lBegun < 0) continue;
        if (sLine[0] == 'C' && lCommitted < 0) lCommitted = LastNumber(sLine);
        if (sLine[0] == 'O' && lCommitted >= 0 && lOver < 0) lOver = LastNumber(sLine);
        if (sLine[0] == 'D') lReturned = LastNumber(sLine);
      }
      ASSERT_TRUE(bReturned && lBegun >= 0 && lCommitted >= 0 && lOver >= 0 && lReturned >= 0)
          << sText << SaverLog();
      sSaveTimes times;
      times.mfCommitted = (lCommitted - lBegun) / 1000.0;
      times.mfCommitOver = std::max((lOver - lBegun) / 1000.0, times.mfCommitted);
      times.mfReturned = std::max((lReturned - lBegun) / 1000.0, times.mfCommitOver);
      avTimes.push_back(times);
    }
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
    sSaver create = StartSaver(msFolder, GetParam(), "create");
    ASSERT_GT(create.mlPid, 0);
    int lStatus = 0;
    ReadReports(create, lStatus);
    ASSERT_TRUE(WIFEXITED(lStatus) && WEXITSTATUS(lStatus) == 0) << SaverLog();
  }
  test::cWorkingFolder working(mFolder.Root());
  test::cCrashTestMap reader;
  const bool bCombos = reader.FormatKeepsCombos(cSystem::Utf8ToWide(MapFile(0)));

  std::vector<sSaveTimes> vTimes;
  std::string sTimingReports;
  TimeSaves(vTimes, sTimingReports);
  if (HasFailure()) return;
  std::vector<double> vCommitted, vOver, vReturned;
  for (const sSaveTimes& t : vTimes) {
    vCommitted.push_back(t.mfCommitted);
    vOver.push_back(t.mfCommitOver);
    vReturned.push_back(t.mfReturned);
  }
  const double fCommitted = Median(vCommitted);
  const double fOver = std::max(Median(vOver), fCommitted);
  const double fReturned = std::max(Median(vReturned), fOver);
  // Each kill aims at one span in turn: before the commit record, while it stands, and from its
  // removal to a while after the save returned. Where it lands is read from the files after.
  const double vSpans[3][2] = {{0, fCommitted}, {fCommitted, fOver}, {fOver, fReturned * 1.3}};

  int vPhases[ePhase_Num] = {};
  int lSaves = 0;
  // A commit stands a few milliseconds or less, and on a loaded machine the kills aimed at it can
  // all land beside it: past the planned kills, while a phase has none, more are made, up to a
  // bound. Each aims at the first such phase: "before" as the planned ones do, the other two by a
  // saver that waits right where its commit record came or went.
  const auto MissingPhase = [&] {
    for (int p = ePhase_Before; p < ePhase_Num; ++p) {
      if (vPhases[p] == 0) return p;
    }
    return -1;
  };
  const int lMostKills = lKills * kMostKillsFactor;
  int lKillsMade = 0, lHeldKills = 0;
  for (int lKill = 0; lKill <= lKills || (lKill <= lMostKills && MissingPhase() >= 0); ++lKill) {
    // Kill 0 ends the timing runs: their maps are checked like every other kill's.
    std::string sText = lKill == 0 ? sTimingReports : std::string();
    int lStatus = 0;
    if (lKill > 0) {
      int lSpan = lKill % 3;
      const char* sHold = nullptr;
      if (lKill > lKills) {
        lSpan = MissingPhase() - ePhase_Before;
        sHold = lSpan == 1 ? "hold-commit" : lSpan == 2 ? "hold-over" : nullptr;
      }
      sSaver saver = StartSaver(msFolder, GetParam(), std::to_string(lKill), sHold);
      ASSERT_GT(saver.mlPid, 0);
      ++lKillsMade;
      const tClock::time_point deadline = tClock::now() + std::chrono::seconds(60);
      const bool bReady = WaitForLine(saver, 'R', deadline, sText);
      const bool bBegun = bReady && WaitForLine(saver, 'B', deadline, sText);
      bool bHeld = false;
      if (bBegun && sHold) {
        bHeld = WaitForLine(saver, lSpan == 1 ? 'C' : 'O', deadline, sText);
        ++lHeldKills;
      } else if (bBegun) {
        // The delay counts from the saver's own moment of the begin, not from when it was read.
        const long long lBegun = LastNumber(sText.substr(0, sText.size() - 1));
        const double* pSpan = vSpans[lSpan];
        std::uniform_real_distribution<double> delay(pSpan[0], pSpan[1]);
        SleepUntil(lBegun + static_cast<long long>(delay(random) * 1000));
      }
      kill(saver.mlPid, SIGKILL);
      sText += ReadReports(saver, lStatus);
      ASSERT_TRUE(bBegun) << sText << SaverLog();
      ASSERT_TRUE(bHeld || !sHold) << "the saver did not reach its " << sHold << ":\n" << sText << SaverLog();
      ASSERT_TRUE(WIFSIGNALED(lStatus)) << "the saver stopped by itself:\n" << sText << SaverLog();
    }

    // The last save begun (map, version), and per map the last version whose save returned.
    int lLastMap = -1, lLastVersion = -1;
    std::vector<int> vReturned(kMaps, -1);
    std::istringstream lines(sText);
    std::string sLine;
    while (std::getline(lines, sLine)) {
      char cKind = 0;
      int lMap = -1, lVersion = -1;
      if (sLine == "R" || sLine[0] == 'C' || sLine[0] == 'O') continue;
      ASSERT_NE(sLine[0], 'X') << "kill " << lKill << ": the saver opened a broken map: " << sLine << SaverLog();
      ASSERT_EQ(std::sscanf(sLine.c_str(), "%c %d %d", &cKind, &lMap, &lVersion), 3) << sLine;
      ASSERT_TRUE(lMap >= 0 && lMap < kMaps) << sLine;
      if (cKind == 'B') lLastMap = lMap, lLastVersion = lVersion;
      if (cKind == 'D') {
        vReturned[lMap] = lVersion;
        if (lKill > 0) ++lSaves;
      }
    }
    const bool bRecordLeft = lLastMap >= 0 && std::filesystem::exists(MapFile(lLastMap) + ".commit");

    for (int m = 0; m < kMaps; ++m) {
      const std::string sMap = MapFile(m);
      ASSERT_TRUE(reader.Map()->Load(cSystem::Utf8ToWide(sMap))) << "kill " << lKill << ": " << sMap << " does not open";
      int lVersion = -1;
      const std::string sWrong = reader.ReadVersion(lVersion, bCombos);
      ASSERT_EQ(sWrong, "") << "kill " << lKill << ": " << sMap;
      const int lSaved = vReturned[m] >= 0 ? vReturned[m] : vVersion[m];
      if (m == lLastMap && vReturned[m] != lLastVersion) {
        EXPECT_TRUE(lVersion == lSaved || lVersion == lLastVersion)
            << "kill " << lKill << ": " << sMap << " holds version " << lVersion << ", saved " << lSaved
            << ", under way " << lLastVersion;
      } else {
        EXPECT_EQ(lVersion, lSaved) << "kill " << lKill << ": " << sMap;
      }
      if (m == lLastMap && lKill > 0) {
        ++vPhases[lVersion != lLastVersion ? ePhase_Before : bRecordLeft ? ePhase_Inside : ePhase_After];
      }
      vVersion[m] = lVersion;

      // The level script is there whole or not at all; a missing one comes with the next save.
      const std::string sScript = msFolder + "/map" + std::to_string(m) + ".vks";
      if (cSystem::FileExists(cSystem::Utf8ToWide(sScript))) {
        EXPECT_EQ(ReadFile(sScript), kScript) << "kill " << lKill;
      }
    }
    if (lLastMap < 0 && lKill > 0) ++vPhases[ePhase_NoSave];
    // An open finishes or drops what a save cut short left beside the map.
    for (const auto& entry : std::filesystem::directory_iterator(mFolder.Root())) {
      const std::string sName = entry.path().filename().string();
      for (const char* sLeft : {".saving", ".commit", ".leftover-1"}) {
        EXPECT_FALSE(EndsWith(sName, sLeft)) << "kill " << lKill << ": " << sName << " left after the open";
      }
    }
    if (HasFailure()) return;
  }
  std::printf("%s format: save %.1f ms, commit from %.1f to %.1f ms; %d kills (%d of them held): ", GetParam(),
              fReturned, fCommitted, fOver, lKillsMade, lHeldKills);
  for (int p = 0; p < ePhase_Num; ++p) std::printf("%s%d %s", p ? ", " : "", vPhases[p], kPhaseNames[p]);
  std::printf("; %d saves returned under the kills\n", lSaves);
  // A phase without kills proves nothing about it.
  for (int p = ePhase_Before; p < ePhase_Num; ++p) EXPECT_GT(vPhases[p], 0) << kPhaseNames[p];
}

INSTANTIATE_TEST_SUITE_P(OldFormat, MapSaveCrash, ::testing::Values("map"));
INSTANTIATE_TEST_SUITE_P(SplitFormat, MapSaveCrash, ::testing::Values("vkm"));

}  // namespace
}  // namespace vyke
