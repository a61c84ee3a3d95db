/*
 * Drives an editor without an engine through log rotation, settings, messages, titles and folders,
 * and checks the results on disk and in memory. The fixture gives each of its tests a scratch home
 * and work folder plus an editor that does nothing until Start is called, so a test can first
 * write the files the editor is to read. Messages are observed by adding a recording module after
 * Start, which then hears only what the test itself sets off. The log name test needs neither
 * folders nor an editor, so it stands outside the fixture.
 */
#include <gtest/gtest.h>
#include <sys/time.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdConfigHandler.h"
#include "editor/framework/EdDirectoryHandler.h"
#include "editor/framework/Editor.h"
#include "engine/system/ConfigFile.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"
#include "tests/support/FileTimes.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/editor/framework/TestEditor.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;
using vyke::test::FilesIn;
using vyke::test::SetModifiedUtc;
using test::cReceived;
using test::cRecordingModule;
using test::cTestEditor;

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, just as an empty file does, so a comparison with non-empty text also proves that the
// file exists.
std::string ReadText(const fs::path& aPath) {
  std::ifstream file(aPath, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// An editor with its modules and settings read, in a scratch home; no engine.
class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests set file times in UTC and expect the same hour in the log names, so local time has
    // to be UTC. tzset makes the C library take up the changed variable.
    setenv("TZ", "UTC", 1);
    tzset();
  }
  // Runs before the fixture's members are destroyed, so the scratch folder still exists when the
  // log is moved.
  void TearDown() override {
    // The process log must not stay in the folder that goes with the test.
    SetLogFile(mHome.Folder().Path("unused.log") + u"-closed");
  }

  // Kept apart from SetUp so that a test can write settings files first. The modules come first
  // because the settings are read into them. The log history folder exists afterwards, which the
  // rotation tests rely on when they write into it.
  void Start() {
    mEditor.CreateModules();
    mEditor.LoadGlobalConfig();
    mEditor.LoadLocalConfig();
  }
  // The home folder when no global setting names another. A test that sets HomeDir has to spell
  // out its own path.
  fs::path Home() const { return mHome.Documents() / "VYKE3"; }
  fs::path History() const { return Home() / "LogHistory"; }

  // The order of these three matters: the work folder is taken from mHome, and destruction runs in
  // reverse, so the editor goes while both folders are still there.
  test::cHomeEnvironment mHome;
  test::cWorkingFolder mWork{mHome.Work()};
  cTestEditor mEditor;
};

TEST(EditorLogHistory, NameCarriesTheDateStampOfThePreviousLog) {
  cDate date;
  date.year = 2021;
  date.month = 2;  // March: months count from 0
  date.month_day = 7;
  date.hours = 9;
  date.minutes = 5;
  date.seconds = 2;
  EXPECT_EQ(iEditor::GetLogHistoryName("Mapwright", date), u"Mapwright_20210307_090502.log");
  date = cDate();
  // The year isn't padded, so 999 gives three digits, while the other parts take two. Month 11
  // becomes 12.
  date.year = 999;
  date.month = 11;
  date.month_day = 31;
  date.hours = 23;
  date.minutes = 59;
  date.seconds = 59;
  EXPECT_EQ(iEditor::GetLogHistoryName("Ed", date), u"Ed_9991231_235959.log");
}

// Four logs and the copied one make five; the oldest stamp, 20200101, goes and four remain.
TEST_F(EditorTest, FourHistoryLogsAndAStartLeaveFourWithThePreviousLogCopied) {
  Start();
  for (const char* sName : {"TestEditor_20200101_000000.log", "TestEditor_20230101_000000.log",
                            "TestEditor_20230202_000000.log", "TestEditor_20230303_000000.log"}) {
    std::ofstream(History() / sName) << "old";
  }
  std::ofstream(Home() / "TestEditor.log") << "previous run";
  // Must follow the write, which would otherwise set the time to now. This time becomes the stamp
  // 20210307_090502.
  SetModifiedUtc(Home() / "TestEditor.log", 2021, 3, 7, 9, 5, 2);
  mEditor.RotateLog();
  EXPECT_EQ(FilesIn(History()), (std::set<std::string>{"TestEditor_20210307_090502.log",
                                                       "TestEditor_20230101_000000.log",
                                                       "TestEditor_20230202_000000.log",
                                                       "TestEditor_20230303_000000.log"}));
  EXPECT_EQ(ReadText(History() / "TestEditor_20210307_090502.log"), "previous run");
  // The log now goes to the editor's log, which starts empty.
  Log("after the switch\n");
  // The log is still open while it is read here, so the line has to have reached the file already.
  EXPECT_EQ(ReadText(Home() / "TestEditor.log"), "after the switch\n");
}

// A start removes one old log and doesn't cut a longer history down to four: 7 + 1 - 1 = 7.
TEST_F(EditorTest, SevenHistoryLogsStaySevenAndOtherFilesAreLeftAlone) {
  Start();
  for (int i = 1; i <= 7; ++i) std::ofstream(History() / ("TestEditor_2022010" + std::to_string(i) + "_000000.log"));
  std::ofstream(History() / "Other_20000101_000000.log");
  std::ofstream(History() / "notes.txt");
  std::ofstream(Home() / "TestEditor.log") << "previous run";
  SetModifiedUtc(Home() / "TestEditor.log", 2024, 6, 1, 12, 0, 0);
  mEditor.RotateLog();
  std::set<std::string> vFiles = FilesIn(History());
  // Seven logs of this editor plus the two files that don't carry its name.
  EXPECT_EQ(vFiles.size(), 9u);
  EXPECT_FALSE(vFiles.count("TestEditor_20220101_000000.log"));
  EXPECT_TRUE(vFiles.count("TestEditor_20240601_120000.log"));
  EXPECT_TRUE(vFiles.count("Other_20000101_000000.log"));
  EXPECT_TRUE(vFiles.count("notes.txt"));
}

TEST_F(EditorTest, AHistoryLogOfTheSameStampIsOverwritten) {
  Start();
  std::ofstream(History() / "TestEditor_20210307_090502.log") << "stale";
  std::ofstream(Home() / "TestEditor.log") << "previous run";
  SetModifiedUtc(Home() / "TestEditor.log", 2021, 3, 7, 9, 5, 2);
  mEditor.RotateLog();
  EXPECT_EQ(ReadText(History() / "TestEditor_20210307_090502.log"), "previous run");
}

// With nothing to copy, five logs less the oldest leave four.
TEST_F(EditorTest, WithoutAPreviousLogTheHistoryIsOnlyCleanedUp) {
  Start();
  for (int i = 1; i <= 5; ++i) std::ofstream(History() / ("TestEditor_2022010" + std::to_string(i) + "_000000.log"));
  mEditor.RotateLog();
  EXPECT_EQ(FilesIn(History()).size(), 4u);
  EXPECT_FALSE(FilesIn(History()).count("TestEditor_20220101_000000.log"));
}

TEST_F(EditorTest, OlderKeysBecomeSizeAndKeysNoModuleWritesAreGoneAfterExit) {
  // Start hasn't run yet, so the folder must be made here for the settings file.
  fs::create_directories(Home());
  std::ofstream(Home() / "TestEditor.cfg") << "<Screen Width=\"1600\" Height=\"900\" />"
                                               "<Legacy Forgotten=\"1\" />";
  Start();
  EXPECT_EQ(mEditor.GetConfigHandler()->mvScreenSize.x, 1600);
  EXPECT_EQ(mEditor.GetConfigHandler()->mvScreenSize.y, 900);
  mEditor.SaveOnExit();

  // Read back through a separate object, so the checks see what was saved and not what the editor
  // holds in memory. The default "gone" comes back only if the key is absent.
  cConfigFile saved(cSystem::Utf8ToWide((Home() / "TestEditor.cfg").string()));
  ASSERT_TRUE(saved.Load());
  EXPECT_EQ(saved.GetString("Screen", "Size", ""), "1600 900");
  EXPECT_EQ(saved.GetString("Legacy", "Forgotten", "gone"), "gone");
  EXPECT_EQ(saved.GetString("Screen", "Width", "gone"), "gone");
  EXPECT_NE(ReadText(Home() / "TestEditor.prf").find("<Preferences"), std::string::npos);
}

TEST_F(EditorTest, GlobalSettingsReachTheModulesFromTheWorkingFolder) {
  std::ofstream(mHome.Work() / "MainEditorSettings.cfg") << "<General UndoStackSize=\"7\" />"
                                                            "<Directories HomeDir=\"Elsewhere\" />";
  Start();
  EXPECT_EQ(mEditor.GetActionHandler()->GetMaxUndoSteps(), 7u);
  // The relative HomeDir is placed below the documents folder, and the log path follows it.
  EXPECT_TRUE(fs::is_directory(mHome.Documents() / "Elsewhere" / "LogHistory"));
  EXPECT_EQ(mEditor.GetLogPath(), cSystem::Utf8ToWide((mHome.Documents() / "Elsewhere" / "TestEditor.log").string()));
}

TEST_F(EditorTest, PreferencesAreBroadcastOnlyWhenTheFileParses) {
  std::vector<cReceived> vLog;
  Start();
  mEditor.AddModule(new cRecordingModule(&mEditor, u"Listener", &vLog));
  // Counts over the whole record, so the totals add up: 0 with no file, 0 with a broken one, and
  // the final 1 belongs to the last call alone.
  auto count = [&vLog] {
    return std::count_if(vLog.begin(), vLog.end(),
                         [](const cReceived& r) { return r.mlMessage == eEdModuleMsg_LoadPreferences; });
  };
  mEditor.LoadPreferences();
  EXPECT_EQ(count(), 0);
  std::ofstream(Home() / "TestEditor.prf") << "<Preferences><Broken";
  mEditor.LoadPreferences();
  EXPECT_EQ(count(), 0);
  std::ofstream(Home() / "TestEditor.prf") << "<Preferences><Performance ShowFog=\"true\" /></Preferences>";
  mEditor.LoadPreferences();
  EXPECT_EQ(count(), 1);
}

TEST_F(EditorTest, WithoutWipModFileThereIsNoMod) {
  Start();
  EXPECT_TRUE(mEditor.GetWorkInProgressModPath().empty());
  fs::create_directories(Home());
  std::ofstream(Home() / "WIPmod.cfg") << "<WIPmod Path=\"/mods/mine/entry.cfg\" />";
  // Reading the local settings again is enough to pick up a mod file written after the start.
  mEditor.LoadLocalConfig();
  EXPECT_EQ(mEditor.GetWorkInProgressModPath(), u"/mods/mine/entry.cfg");
}

TEST_F(EditorTest, AnUnreadableWipModFileIsFatal) {
  setenv("VYKE_HEADLESS", "1", 1);
  fs::create_directories(Home());
  std::ofstream(Home() / "WIPmod.cfg") << "<WIPmod Path=";
  // Start runs in a child process, which must exit with code 1 and print the message to stderr.
  // The editor in this process stays unstarted.
  EXPECT_EXIT(Start(), ::testing::ExitedWithCode(1), "Could not load Mod work configuration file");
}

TEST_F(EditorTest, TheModuleListHoldsTheSevenModulesInOrder) {
  Start();
  std::vector<tWString> vNames;
  for (iEdModule* pModule : mEditor.GetModules()) vNames.push_back(pModule->GetName());
  // The sixth entry is the document that the test editor makes in CreateWorld; it is a module too.
  EXPECT_EQ(vNames, (std::vector<tWString>{u"ConfigHandler", u"ActionHandler", u"DirectoryHandler", u"InputHandler",
                                           u"EditModeHandler", u"Test Map", u"WindowHandler"}));
  // A second call makes nothing new.
  mEditor.CreateModules();
  EXPECT_EQ(mEditor.GetModules().size(), 7u);
}

TEST_F(EditorTest, LosingFocusGivesOneUpdateWithStepZero) {
  std::vector<cReceived> vLog;
  Start();
  mEditor.AddModule(new cRecordingModule(&mEditor, u"Listener", &vLog));
  mEditor.AppLostInputFocus();
  ASSERT_EQ(vLog.size(), 2u);
  EXPECT_EQ(vLog[0].mlMessage, eEdModuleMsg_AppLostInputFocus);
  EXPECT_EQ(vLog[1].mlMessage, eEdModuleMsg_Update);
  // The recorder notes -1 when no step is passed, so 0 shows that the update really carried a step
  // of zero.
  EXPECT_EQ(vLog[1].mfTimeStep, 0.0f);
  EXPECT_EQ(mEditor.GetTimeStep(), 0.0f);
}

TEST_F(EditorTest, GainingFocusIsBroadcastAndTimed) {
  std::vector<cReceived> vLog;
  Start();
  mEditor.AddModule(new cRecordingModule(&mEditor, u"Listener", &vLog));
  // Made after Start, so lines logged during the start aren't counted.
  test::cLogCapture log;
  mEditor.AppGotInputFocus();
  ASSERT_EQ(vLog.size(), 1u);
  EXPECT_EQ(vLog[0].mlMessage, eEdModuleMsg_AppGotInputFocus);
  EXPECT_EQ(log.CountContaining("Got input focus took "), 1);
}

TEST_F(EditorTest, ResetEmptiesTheUndoHistoryThroughTheBroadcast) {
  std::vector<cReceived> vLog;
  Start();
  mEditor.AddModule(new cRecordingModule(&mEditor, u"Listener", &vLog));
  test::cLogCapture log;
  mEditor.New();
  EXPECT_EQ(log.Count("Resetting editor...\n"), 1);
  ASSERT_EQ(vLog.size(), 1u);
  EXPECT_EQ(vLog[0].mlMessage, eEdModuleMsg_Reset);
  EXPECT_EQ(mEditor.GetActionHandler()->GetContextNum(), 1u);
}

// The document exists only after Start. Without a file name the title uses "Unnamed" and the
// document's type name; with one it drops the folders, so /maps/levels/harbour.map shows as
// harbour.map.
TEST_F(EditorTest, TitleTable) {
  Start();
  EXPECT_EQ(mEditor.GetTitle(), "Unnamed Test Map - Test Caption  (tester@box)");
  mEditor.mpDocument->mbModified = true;
  EXPECT_EQ(mEditor.GetTitle(), "Unnamed Test Map (modified) - Test Caption  (tester@box)");
  mEditor.mpDocument->msFileName = u"/maps/levels/harbour.map";
  EXPECT_EQ(mEditor.GetTitle(), "harbour.map (modified) - Test Caption  (tester@box)");
  mEditor.mpDocument->mbModified = false;
  EXPECT_EQ(mEditor.GetTitle(), "harbour.map - Test Caption  (tester@box)");
}

// The count goes 1, 2, 1, 0, and the surplus end leaves it at 0.
TEST_F(EditorTest, BackgroundWorkCountsAndNeverGoesBelowZero) {
  Start();
  mEditor.BeginBackgroundWork();
  mEditor.BeginBackgroundWork();
  mEditor.EndBackgroundWork();
  EXPECT_EQ(mEditor.GetBackgroundWorkCount(), 1);
  mEditor.EndBackgroundWork();
  mEditor.EndBackgroundWork();
  EXPECT_EQ(mEditor.GetBackgroundWorkCount(), 0);
}

TEST_F(EditorTest, FoldersComeFromTheDirectoryHandler) {
  Start();
  EXPECT_EQ(mEditor.GetHomeDir(), mEditor.GetDirectoryHandler()->GetHomeDir());
  EXPECT_EQ(mEditor.GetTempDir(), cSystem::Utf8ToWide((Home() / "Temp").string() + "/"));
  // No folder is registered under category 42: the list is empty, while the single lookup falls
  // back to the working folder.
  EXPECT_EQ(mEditor.GetLookupDirs(42), tWStringVec());
  EXPECT_EQ(mEditor.GetLookupDir(42), mEditor.GetWorkingDir());
  // Without an engine nothing can be found among resources: the text is kept.
  EXPECT_EQ(mEditor.GetRelativePath(u"a/b.ent"), u"a/b.ent");
}

}  // namespace
}  // namespace vyke
