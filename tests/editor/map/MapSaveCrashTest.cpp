// Maps saved by a process that is killed at random moments: every map opens afterwards, whole,
// holding either the last version whose save returned or the one whose save was under way.
// The saves are timed first in the same run (with the moments the commit record is written and
// removed), and the kills are spread over the span before the commit, the commit itself and
// the time after it. Past the planned kills, more aim at a span none fell in yet (at most five
// times as many in all), and the run fails unless kills fell in each. VYKE_MAP_CRASH_KILLS sets
// the number of planned kills per format (the default keeps the run short).

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// asMode: "create", or the number of the saver's first round.
sSaver StartSaver(const std::string& asFolder, const std::string& asExtension, const std::string& asMode) {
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
                           asMode.c_str(), nullptr};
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

  // Times the first save of a few saver runs, as the kills meet it, by its reports and by the
  // commit record's coming and going in the folder; each run is killed once its save returned.
  // asText receives their reports.
  void TimeSaves(std::vector<sSaveTimes>& avTimes, std::string& asText) {
    const int lWatch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(lWatch, 0);
    ASSERT_GE(inotify_add_watch(lWatch, msFolder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE), 0);
    // Reads every folder event queued so far: a loaded machine can queue more than one read
    // takes. Each event of a commit record is stamped with the time it was read.
    tClock::time_point committed, over;
    bool bCommitted = false, bOver = false;
    const auto DrainWatch = [&](bool abKeep) {
      alignas(inotify_event) char vEvents[4096];
      ssize_t lRead;
      while ((lRead = read(lWatch, vEvents, sizeof(vEvents))) > 0) {
        for (ssize_t i = 0; i < lRead;) {
          const auto* pEvent = reinterpret_cast<const inotify_event*>(vEvents + i);
          i += static_cast<ssize_t>(sizeof(inotify_event) + pEvent->len);
          if (!abKeep || pEvent->len == 0 || !EndsWith(pEvent->name, ".commit")) continue;
          if ((pEvent->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) && !bCommitted) committed = tClock::now(), bCommitted = true;
          if ((pEvent->mask & IN_DELETE) && bCommitted && !bOver) over = tClock::now(), bOver = true;
        }
      }
    };
    for (int lRun = 0; lRun < kTimedSaves; ++lRun) {
      // What the last run's saver did after its save returned (it may have begun the next) is
      // dropped before this one starts: every record event from here on is of this run's save.
      DrainWatch(false);
      bCommitted = bOver = false;
      sSaver saver = StartSaver(msFolder, GetParam(), std::to_string(lRun));
      ASSERT_GT(saver.mlPid, 0);
      std::string sLine;
      const tClock::time_point deadline = tClock::now() + std::chrono::seconds(60);
      tClock::time_point begun, returned;
      bool bInSave = false, bReturned = false;
      while (!bReturned && tClock::now() < deadline) {
        pollfd vPoll[2] = {{saver.mlReport, POLLIN, 0}, {lWatch, POLLIN, 0}};
        if (poll(vPoll, 2, 1000) <= 0) continue;
        // The reports first: on a loaded machine the save's begin report and its record's
        // events are often both waiting, and the save begins before its record.
        if (vPoll[0].revents & (POLLIN | POLLHUP)) {
          char vBuffer[512];
          const ssize_t lRead = read(saver.mlReport, vBuffer, sizeof(vBuffer));
          if (lRead <= 0) break;
          for (ssize_t i = 0; i < lRead; ++i) {
            const char c = vBuffer[i];
            asText += c;
            if (c != '\n') {
              sLine += c;
              continue;
            }
            if (!bReturned && sLine[0] == 'B') {
              begun = tClock::now();
              bInSave = true;
            } else if (!bReturned && sLine[0] == 'D' && bInSave) {
              returned = tClock::now();
              bReturned = true;
              // The record came and went before the save returned: its events are queued.
              DrainWatch(true);
            }
            sLine.clear();
          }
        }
        if (!bReturned && (vPoll[1].revents & POLLIN)) DrainWatch(true);
      }
      kill(saver.mlPid, SIGKILL);
      int lStatus = 0;
      asText += ReadReports(saver, lStatus);
      ASSERT_TRUE(bReturned && bCommitted && bOver) << asText << SaverLog();
      // An event read before the begin report counts from the begin.
      const auto MsAfterBegin = [&](tClock::time_point aAt) {
        return std::max(0.0, std::chrono::duration<double, std::milli>(aAt - begun).count());
      };
      sSaveTimes times;
      times.mfCommitted = MsAfterBegin(committed);
      times.mfCommitOver = std::max(MsAfterBegin(over), times.mfCommitted);
      times.mfReturned = std::max(MsAfterBegin(returned), times.mfCommitOver);
      avTimes.push_back(times);
    }
    close(lWatch);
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
  // The commit stands a few milliseconds, and on a loaded machine the kills aimed at it can all
  // land beside it: past the planned kills, more are made until every phase had one, up to a
  // bound.
  const auto PhaseMissing = [&] {
    for (int p = ePhase_Before; p < ePhase_Num; ++p) {
      if (vPhases[p] == 0) return true;
    }
    return false;
  };
  const int lMostKills = lKills * kMostKillsFactor;
  int lKillsMade = 0;
  for (int lKill = 0; lKill <= lKills || (lKill <= lMostKills && PhaseMissing()); ++lKill) {
    // Kill 0 ends the timing runs: their maps are checked like every other kill's.
    std::string sText = lKill == 0 ? sTimingReports : std::string();
    int lStatus = 0;
    if (lKill > 0) {
      sSaver saver = StartSaver(msFolder, GetParam(), std::to_string(lKill));
      ASSERT_GT(saver.mlPid, 0);
      ++lKillsMade;
      const tClock::time_point deadline = tClock::now() + std::chrono::seconds(60);
      const bool bReady = WaitForLine(saver, 'R', deadline, sText);
      const bool bBegun = bReady && WaitForLine(saver, 'B', deadline, sText);
      if (bBegun) {
        // Past the planned kills, each aims at the first phase that has none.
        int lSpan = lKill % 3;
        for (int p = ePhase_Before; lKill > lKills && p < ePhase_Num; ++p) {
          if (vPhases[p] == 0) {
            lSpan = p - ePhase_Before;
            break;
          }
        }
        const double* pSpan = vSpans[lSpan];
        std::uniform_real_distribution<double> delay(pSpan[0], pSpan[1]);
        usleep(static_cast<useconds_t>(delay(random) * 1000));
      }
      kill(saver.mlPid, SIGKILL);
      sText += ReadReports(saver, lStatus);
      ASSERT_TRUE(bBegun) << sText << SaverLog();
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
      if (sLine == "R") continue;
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
  std::printf("%s format: save %.1f ms, commit from %.1f to %.1f ms; %d kills: ", GetParam(), fReturned, fCommitted,
              fOver, lKillsMade);
  for (int p = 0; p < ePhase_Num; ++p) std::printf("%s%d %s", p ? ", " : "", vPhases[p], kPhaseNames[p]);
  std::printf("; %d saves returned under the kills\n", lSaves);
  // A phase without kills proves nothing about it.
  for (int p = ePhase_Before; p < ePhase_Num; ++p) EXPECT_GT(vPhases[p], 0) << kPhaseNames[p];
}

INSTANTIATE_TEST_SUITE_P(OldFormat, MapSaveCrash, ::testing::Values("map"));
INSTANTIATE_TEST_SUITE_P(SplitFormat, MapSaveCrash, ::testing::Values("vkm"));

}  // namespace
}  // namespace vyke
