/*
 * Checks what the log writers put into the file and what they tell the listener, which are
 * separate: a line kept out of the file by its label or level is still heard. The LogTest fixture
 * gives each test its own folder, log path and recording listener. Lines can also be diverted by
 * cLogHold, and an optional mutex guards both the write and the listener call. Tests of the first
 * write in a process and of FatalError run in child processes, because they depend on untouched
 * log state or end the process.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/Mutex.h"
#include "engine/system/System.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

// Reads the bytes unchanged. A file that can't be opened gives an empty string, so where a file's
// existence matters it has to be checked separately.
std::string ReadText(const fs::path& aPath) {
  std::ifstream file(aPath, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Replaces what the file held. The stream closes on return, so the text is on file before the next
// step reads it.
void WriteText(const fs::path& aPath, const std::string& asText) {
  std::ofstream file(aPath, std::ios::binary);
  file << asText;
}

struct cHeardCall {
  unsigned mlKind;
  std::string msText;
  int mlLabel;
  int mlLevel;
};
// A plain vector with no lock of its own. When several threads log, the log's mutex must serialise
// the calls to Hear.
std::vector<cHeardCall> gvHeard;
void Hear(unsigned alKind, const tString& asText, int alLabel, int alLevel) {
  gvHeard.push_back({alKind, asText, alLabel, alLevel});
}

// Each test logs into a fresh file of its own folder and hears every call.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs at the same time apart; a folder left by an
    // earlier process with the same id is removed first.
    mDir = fs::temp_directory_path() /
           ("vyke_log_test_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(mDir);
    fs::create_directories(mDir);
    mLogPath = mDir / "test.log";
    SetLogFile(cSystem::Utf8ToWide(mLogPath.string()));
    // Emptied before the listener is installed, so the calls counted are the test's own.
    gvHeard.clear();
    SetLogListener(&Hear);
  }
  void TearDown() override {
    SetLogListener(nullptr);
    fs::remove_all(mDir);
  }
  // Reads the file anew each time, so a writer's text must have reached it by the time the writer
  // returns.
  std::string LogText() const { return ReadText(mLogPath); }

  fs::path mDir;
  fs::path mLogPath;
};

TEST_F(LogTest, Writers_AddTheirPrefixAndNoLineEnd) {
  Warning("x");
  EXPECT_EQ(LogText(), "WARNING: x");
  Error("e%d", 7);
  Log("plain %s\n", "line");
  EXPECT_EQ(LogText(), "WARNING: xERROR: e7plain line\n");
}

TEST_F(LogTest, Writers_IgnoreNullFormat) {
  const char* pNull = nullptr;
  Log(pNull);
  Warning(eLogLabel_Sound, 0, pNull);
  // Neither the file nor the listener gets anything, not even the bare "WARNING: " prefix.
  EXPECT_EQ(LogText(), "");
  EXPECT_TRUE(gvHeard.empty());
}

// The labelled writers' file conditions and the listener's kind, label and level.
TEST_F(LogTest, LabelledWriters_FollowLabelAndLevelRules) {
  struct cCase {
    const char* msName;
    void (*mpWrite)();
    bool mbWritten;
    unsigned mlKind;
    int mlLabel;
    int mlLevel;
  };
  // Label 0 keeps a line out of the file, and so does a level above 10000; a negative level is
  // written. Labels combine as bits: Graphics is 4 and the pair gives 36, so Resources adds 32.
  // Writers called without a label report -1, the same value as eLogLabel_All. The listener hears
  // every row.
  const cCase vCases[] = {
      {"Log", [] { Log("t"); }, true, 0, -1, 4},
      {"Warning", [] { Warning("t"); }, true, 1, -1, 0},
      {"Error", [] { Error("t"); }, true, 2, -1, 0},
      {"Log Script", [] { Log(eLogLabel_Script, "t"); }, true, 0, 256, 4},
      {"Log 0", [] { Log(eLogLabel_None, "t"); }, false, 0, 0, 4},
      {"Error 0", [] { Error(0, "t"); }, false, 2, 0, 0},
      {"Error Graphics", [] { Error(eLogLabel_Graphics, "t"); }, true, 2, 4, 0},
      {"Error Graphics|Resources", [] { Error(eLogLabel_Graphics | eLogLabel_Resources, "t"); }, true, 2, 36, 0},
      {"Warning Sound 10000", [] { Warning(eLogLabel_Sound, 10000, "t"); }, true, 1, 1, 10000},
      {"Warning Sound 10001", [] { Warning(eLogLabel_Sound, 10001, "t"); }, false, 1, 1, 10001},
      {"Warning 0 label", [] { Warning(0, 1, "t"); }, false, 1, 0, 1},
      {"Warning All negative", [] { Warning(eLogLabel_All, -5, "t"); }, true, 1, -1, -5},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    // Switching away and back starts the file afresh.
    SetLogFile(u"");
    SetLogFile(cSystem::Utf8ToWide(mLogPath.string()));
    // Cleared for each row, so that exactly one call must be heard per writer.
    gvHeard.clear();
    c.mpWrite();
    EXPECT_EQ(!LogText().empty(), c.mbWritten);
    ASSERT_EQ(gvHeard.size(), 1u);
    EXPECT_EQ(gvHeard[0].mlKind, c.mlKind);
    EXPECT_EQ(gvHeard[0].mlLabel, c.mlLabel);
    EXPECT_EQ(gvHeard[0].mlLevel, c.mlLevel);
  }
}

TEST_F(LogTest, UnencodableArgument_LogsTheBareFormat) {
  // In the default "C" locale %ls can't convert the accented letter, so formatting fails as a
  // whole. The format is then logged as it stands, with %ls unreplaced.
  Log("name %ls\n", L"caf\u00e9");
  EXPECT_EQ(LogText(), "name %ls\n");
}

TEST_F(LogTest, Listener_GetsTheWholeLineWithPrefix) {
  // Label 0 keeps this out of the file, yet the listener gets the finished text.
  Error(0, "lost %d\n", 3);
  ASSERT_EQ(gvHeard.size(), 1u);
  EXPECT_EQ(gvHeard[0].msText, "ERROR: lost 3\n");
}

TEST_F(LogTest, Hold_KeepsItsThreadsLinesFromFileAndListener_InnermostHoldFirst_OtherThreadsUnheld) {
  std::vector<std::string> vOuter, vInner;
  {
    cLogHold outer;
    Error(eLogLabel_Resources, "held %d\n", 1);
    {
      cLogHold inner;
      Warning("held %d\n", 2);
      std::thread other([] { Log("other thread\n"); });
      other.join();
      // Copied while the hold exists, since its lines go away with it.
      vInner = inner.GetLines();
    }
    Log("held %d\n", 3);
    EXPECT_TRUE(outer.HasLines());
    vOuter = outer.GetLines();
  }
  Log("after\n");
  EXPECT_EQ(vOuter, (std::vector<std::string>{"ERROR: held 1\n", "held 3\n"}));
  EXPECT_EQ(vInner, (std::vector<std::string>{"WARNING: held 2\n"}));
  EXPECT_EQ(LogText(), "other thread\nafter\n");
  // Ending a hold does not replay its lines: of the five logged, only the other thread's and the
  // one after both holds are heard.
  ASSERT_EQ(gvHeard.size(), 2u);
  EXPECT_EQ(gvHeard[0].msText, "other thread\n");
}

TEST_F(LogTest, LongMessages_AreCutToTheirBufferNeverOverflowed) {
  std::string sLong(10000, 'a');
  Warning("%s", sLong.c_str());
  // The limit applies to the formatted text and not to the prefix: 9 characters of "WARNING: "
  // plus 2047, one short of 2048, which leaves room for the terminator.
  EXPECT_EQ(LogText(), "WARNING: " + std::string(2047, 'a'));

  SetLogFile(u"");
  SetLogFile(cSystem::Utf8ToWide(mLogPath.string()));
  Log("%s", sLong.c_str());
  // Log without a label has a larger limit, 4095 characters.
  EXPECT_EQ(LogText(), std::string(4095, 'a'));

  SetLogFile(u"");
  SetLogFile(cSystem::Utf8ToWide(mLogPath.string()));
  // The text is 2048 characters with the "!", one too many, so exactly the "!" is lost.
  Error(eLogLabel_Gui, "%s!", std::string(2047, 'b').c_str());
  EXPECT_EQ(LogText(), "ERROR: " + std::string(2047, 'b'));
}

TEST_F(LogTest, SetLogFile_SamePathKeepsTheFileNewPathEmptiesIt) {
  Log("kept\n");
  SetLogFile(cSystem::Utf8ToWide(mLogPath.string()));
  Log("more\n");
  EXPECT_EQ(LogText(), "kept\nmore\n");

  fs::path other = mDir / "other.log";
  WriteText(other, "old run\n");
  SetLogFile(cSystem::Utf8ToWide(other.string()));
  // Emptied by SetLogFile itself, before any line is written to the new path.
  EXPECT_EQ(ReadText(other), "");
  Log("new\n");
  EXPECT_EQ(ReadText(other), "new\n");
}

TEST_F(LogTest, SetLogFile_UnopenablePathLosesLinesAndRecoversLater) {
  fs::path missing = mDir / "no_such_folder" / "x.log";
  SetLogFile(cSystem::Utf8ToWide(missing.string()));
  Log("lost\n");
  // The listener hears the line even though no file could take it.
  EXPECT_EQ(gvHeard.size(), 1u);
  fs::create_directories(missing.parent_path());
  // The next write tries to open the path again. The earlier line is not kept for later, so just
  // this one appears.
  Log("found\n");
  EXPECT_EQ(ReadText(missing), "found\n");
}

TEST_F(LogTest, LogPath_WithNonAsciiNameIsWrittenAsUtf8) {
  // "é" and U+1F600 (a surrogate pair in UTF-16).
  tWString sPath = cSystem::Utf8ToWide(mDir.string()) + u"/caf\u00e9_\U0001F600.log";
  SetLogFile(sPath);
  Log("ok");
  // The letter takes two bytes in UTF-8. The surrogate pair must become one four-byte sequence,
  // not two separate ones.
  EXPECT_EQ(ReadText(mDir / "caf\xc3\xa9_\xf0\x9f\x98\x80.log"), "ok");
}

// Counts lock use; recursive, so a fatal error may lock around a writer.
class cCountingMutex : public iMutex {
 public:
  bool Lock() override {
    ++mlLocks;
    ++mlDepth;
    return true;
  }
  bool Unlock() override {
    ++mlUnlocks;
    --mlDepth;
    return true;
  }
  int mlLocks = 0;
  int mlUnlocks = 0;
  int mlDepth = 0;
  // Stays at -1 if the listener never runs, so the check for 1 also confirms that it was called.
  int mlDepthSeenByListener = -1;
};
// Lets the listener below, a lambda that captures nothing, reach the test's mutex.
cCountingMutex* gpCountingMutex = nullptr;

TEST_F(LogTest, Lock_IsHeldAroundWriteAndListenerWhenSet) {
  cCountingMutex mutex;
  gpCountingMutex = &mutex;
  SetLogListener([](unsigned, const tString&, int, int) {
    gpCountingMutex->mlDepthSeenByListener =
        std::max(gpCountingMutex->mlDepthSeenByListener, gpCountingMutex->mlDepth);
  });
  SetLogMutex(&mutex);
  Log("a");
  Error(0, "b");
  SetLogMutex(nullptr);
  Log("c");
  // "a" and "b" lock once each; "c" comes after the mutex was taken away. A depth of 1 shows the
  // listener running inside that same lock, and "b" is absent from the file because of its label
  // 0.
  EXPECT_EQ(mutex.mlLocks, 2);
  EXPECT_EQ(mutex.mlUnlocks, 2);
  EXPECT_EQ(mutex.mlDepthSeenByListener, 1);
  EXPECT_EQ(LogText(), "ac");
}

TEST_F(LogTest, Lock_KeepsLinesOfManyThreadsWholeAndSerialisesTheListener) {
  std::unique_ptr<iMutex> pLock(cSystem::CreateMutex());
  SetLogMutex(pLock.get());
  constexpr int kThreads = 8;
  constexpr int kLines = 100;
  std::vector<std::thread> vWriters;
  for (int t = 0; t < kThreads; ++t)
    vWriters.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) Log("thread %d line %d of a line long enough to be split\n", t, i);
    });
  for (std::thread& writer : vWriters) writer.join();
  // Taken away before pLock goes out of scope and frees it.
  SetLogMutex(nullptr);

  // The listener appends to a plain vector: only the lock keeps it whole.
  ASSERT_EQ(gvHeard.size(), static_cast<size_t>(kThreads * kLines));
  // Holds each thread and line number once, so 800 entries mean that no line was lost.
  std::set<std::pair<int, int>> seen;
  std::istringstream file(LogText());
  for (std::string sLine; std::getline(file, sLine);) {
    int t = -1, i = -1;
    char tail[64] = {};
    // A result of 3 requires the fixed words between the fields to match too, so a line mixed with
    // another fails. %63s leaves room for the terminator in tail.
    ASSERT_EQ(std::sscanf(sLine.c_str(), "thread %d line %d of a line long enough to be %63s", &t, &i, tail), 3) << sLine;
    EXPECT_STREQ(tail, "split");
    seen.insert({t, i});
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kLines));
}

// A lock that notes writers inside it (from entering Lock to leaving Unlock) and any use after
// its owner marked it removed. Lock waits a little first, so writers are often inside it when
// the owner removes it.
class cWatchedMutex : public iMutex {
 public:
  bool Lock() override {
    if (mbRemoved) mbUsedAfterRemoval = true;
    // Counted before the wait, so a writer still queuing for the lock counts as inside.
    ++mlInside;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    mMutex.lock();
    return true;
  }
  bool Unlock() override {
    if (mbRemoved) mbUsedAfterRemoval = true;
    mMutex.unlock();
    // Lowered last, so the count reaches 0 only when a writer has finished with the lock itself.
    --mlInside;
    return true;
  }
  std::recursive_mutex mMutex;
  std::atomic<int> mlInside{0};
  std::atomic<bool> mbRemoved{false};
  std::atomic<bool> mbUsedAfterRemoval{false};
};

// The owner deletes the lock right after removing it, as the low-level system does at shutdown.
TEST_F(LogTest, Lock_NoWriterUsesARemovedLockOnceRemovalReturns) {
  // The writers also log while no lock is set, when Hear's plain vector would be changed by
  // several threads at once.
  SetLogListener(nullptr);
  std::atomic<bool> bStop{false};
  std::vector<std::thread> vWriters;
  for (int t = 0; t < 4; ++t)
    vWriters.emplace_back([&] {
      while (!bStop) Log("busy\n");
    });
  // Kept alive until the writers end, so a late use is noted instead of touching freed memory.
  std::vector<std::unique_ptr<cWatchedMutex>> vLocks;
  for (int i = 0; i < 20; ++i) {
    vLocks.push_back(std::make_unique<cWatchedMutex>());
    SetLogMutex(vLocks.back().get());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Must not return while a writer is inside the lock or waiting for it, which the count of 0
    // below confirms.
    SetLogMutex(nullptr);
    EXPECT_EQ(vLocks.back()->mlInside.load(), 0) << "a writer still holds or awaits the removed lock";
    vLocks.back()->mbRemoved = true;
  }
  bStop = true;
  // The writers must end before the flags are read and before vLocks frees the locks.
  for (std::thread& writer : vWriters) writer.join();
  for (const auto& pLock : vLocks) EXPECT_FALSE(pLock->mbUsedAfterRemoval);
}

TEST_F(LogTest, Listener_MayLogAgainWhileTheSystemsLockIsHeld) {
  // The system's own lock is recursive: a listener that logs in turn must not wait for itself.
  std::unique_ptr<iMutex> pLock(cSystem::CreateMutex());
  SetLogMutex(pLock.get());
  SetLogListener([](unsigned alKind, const tString& asText, int alLabel, int alLevel) {
    // Records the call before logging again, so the outer line comes first in gvHeard. The nested
    // warning has a different text, so it doesn't set off another.
    Hear(alKind, asText, alLabel, alLevel);
    if (asText == "first\n") Warning("heard %s", asText.c_str());
  });
  Log("first\n");
  SetLogMutex(nullptr);

  // The first line was written before its listener was called, so the nested one follows it.
  EXPECT_EQ(LogText(), "first\nWARNING: heard first\n");
  ASSERT_EQ(gvHeard.size(), 2u);
  EXPECT_EQ(gvHeard[1].mlKind, 1u);
  EXPECT_EQ(gvHeard[1].msText, "WARNING: heard first\n");
}

TEST_F(LogTest, UpdateLog_ClearedOnlyWhileActive) {
  fs::path previous = fs::current_path();
  // The update log is opened by a relative name, so the test moves into its own folder and goes
  // back before TearDown deletes it.
  fs::current_path(mDir);
  WriteText("vyke_update.log", "old");
  SetUpdateLogActive(false);
  ClearUpdateLog();
  EXPECT_EQ(ReadText("vyke_update.log"), "old");
  SetUpdateLogActive(true);
  EXPECT_TRUE(IsUpdateLogActive());
  ClearUpdateLog();
  // Checked apart from the contents, because ReadText gives an empty string for a missing file as
  // well.
  EXPECT_TRUE(fs::exists("vyke_update.log"));
  EXPECT_EQ(ReadText("vyke_update.log"), "");
  SetUpdateLogActive(false);
  fs::current_path(previous);
}

// The folder is handed to the death test's child process through the environment, since
// the child runs the test body again.
fs::path SharedTestDir(const char* asName) {
  const char* pDir = std::getenv(asName);
  if (pDir == nullptr) {
    // The first call, in the parent, builds the name from its own process id. The child inherits
    // the variable and gets the same folder although its id differs.
    setenv(asName, (fs::temp_directory_path() / (std::string(asName) + std::to_string(getpid()))).c_str(), 1);
    pDir = std::getenv(asName);
  }
  return pDir;
}

// Runs in a fresh process, so the log is still at its default path and unopened.
TEST(LogFreshProcessTest, FirstWriteOfARunEmptiesAnOldLog) {
  // In this style the child starts the program anew and runs this body up to its EXPECT_EXIT, so
  // the set-up lines run in both processes. The checks after it run in the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  fs::path dir = SharedTestDir("VYKE_LOG_FRESH_DIR");
  fs::create_directories(dir);
  WriteText(dir / "vyke.log", "an earlier run\n");
  EXPECT_EXIT(
      {
        fs::current_path(dir);
        Log("this run\n");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadText(dir / "vyke.log"), "this run\n");
  fs::remove_all(dir);
}

TEST(LogFreshProcessTest, FatalError_LogsShowsBoxAndExitsWithOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Set before the child starts, so the box is printed to stderr, where EXPECT_EXIT can match it,
  // instead of opening a window.
  setenv("VYKE_HEADLESS", "1", 1);
  fs::path dir = SharedTestDir("VYKE_LOG_FATAL_DIR");
  fs::create_directories(dir);
  EXPECT_EXIT(
      {
        SetLogFile(cSystem::Utf8ToWide((dir / "fatal.log").string()));
        FatalError("Could not create window!\n");
      },
      // The box's text already carries the caption, which the headless box does not repeat.
      ::testing::ExitedWithCode(1), "^FATAL ERROR: Could not create window!\n$");
  EXPECT_EQ(ReadText(dir / "fatal.log"), "FATAL ERROR: Could not create window!\n");
  fs::remove_all(dir);
}

void TellFatalToStderr(unsigned alKind, const tString& asText, int alLabel, int alLevel) {
  // Writes to stderr because the parent can't see the child's variables; it sees only the exit
  // code and this stream.
  std::fprintf(stderr, "listener %u %d %d %s", alKind, alLabel, alLevel, asText.c_str());
}

TEST(LogFreshProcessTest, FatalError_TellsTheListenerAndEndsThroughTheNormalExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("VYKE_HEADLESS", "1", 1);
  fs::path dir = SharedTestDir("VYKE_LOG_FATAL_EXIT_DIR");
  fs::create_directories(dir);
  EXPECT_EXIT(
      {
        SetLogFile(cSystem::Utf8ToWide((dir / "fatal.log").string()));
        SetLogListener(&TellFatalToStderr);
        std::atexit([] { std::fputs("exit handler ran\n", stderr); });
        FatalError("code %d\n", 7);
      },
      // The listener hears kind 3, every label and level 0 before the box; exit handlers run.
      ::testing::ExitedWithCode(1),
      "^listener 3 -1 0 FATAL ERROR: code 7\nFATAL ERROR: code 7\nexit handler ran\n$");
  // The listener and the box each got the text, but the file must hold it just once.
  EXPECT_EQ(ReadText(dir / "fatal.log"), "FATAL ERROR: code 7\n");
  fs::remove_all(dir);
}

TEST(LogFreshProcessTest, FatalError_WithNullFormatStillEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("VYKE_HEADLESS", "1", 1);
  const char* pNull = nullptr;
  // The other writers ignore a null format, but a fatal error must still end with code 1. The
  // pattern has no anchors, so only the caption has to appear.
  EXPECT_EXIT(FatalError(pNull), ::testing::ExitedWithCode(1), "FATAL ERROR");
}

}  // namespace
}  // namespace vyke
