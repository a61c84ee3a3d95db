#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/app/ProgramRunner.h"
#include "tests/support/FileTimes.h"

namespace {

namespace fs = std::filesystem;
using vyke::test::FilesIn;
using vyke::test::SetModifiedUtc;
using vyke::test::EditorHome;
using vyke::test::EditorLog;
using vyke::test::ReadText;
using vyke::test::WriteText;

// Each needle after the previous one in the text; reports the first that is missing.
::testing::AssertionResult InOrder(const std::string& asText, const std::vector<std::string>& avNeedles) {
  size_t lAt = 0;
  for (const std::string& sNeedle : avNeedles) {
    size_t lFound = asText.find(sNeedle, lAt);
    if (lFound == std::string::npos) return ::testing::AssertionFailure() << "missing in order: " << sNeedle;
    lAt = lFound + sNeedle.size();
  }
  return ::testing::AssertionSuccess();
}

// A copy of the built installation in a scratch folder, so a test can change its data; the
// program is started from another folder with a scratch home.
class EditorStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mDir = fs::temp_directory_path() / ("vyke_editor_start_" + std::to_string(getpid()));
    fs::remove_all(mDir);
    fs::create_directories(mDir / "elsewhere");
    fs::create_directories(mDir / "home");
    fs::copy(fs::path(VYKE_PROGRAM_PATH).parent_path(), Install(), fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(mDir); }

  fs::path Install() const { return mDir / "install"; }
  fs::path Home() const { return mDir / "home"; }
  int Run(const std::vector<std::string>& avArgs = {}) {
    return vyke::test::RunProgram(Install() / "mapwright", mDir / "elsewhere", Home(), avArgs);
  }
  std::string Log(const std::string& asHomeDir = "VYKE3") const { return ReadText(EditorLog(Home(), asHomeDir)); }
  std::string Stderr() const { return ReadText(Home() / "stderr.txt"); }

  fs::path mDir;
};

TEST_F(EditorStartTest, StartUpRunsInItsOrderAndEndsInOrder) {
  ASSERT_EQ(Run(), 0);
  std::string sLog = Log();
  EXPECT_TRUE(InOrder(sLog, {"Creating Engine Modules\n",
                             // the screen size of the per-user configuration, the resizable maximised window
                             "Init lowlevel graphics: 1024x576 bpp:32 rr: 0 fs:3 ms:0 driver: 0 cap:'Vyke Mapwright'",
                             "DirectoryHandler init:\n", "\tWorking Dir: " + fs::canonical(Install()).string() + "/\n",
                             "\tHome Dir: " + EditorHome(Home()).string() + "/\n", "\tCat 6:\n\t\tstatic_objects\n",
                             "Resetting editor...\n", "Time spent initializing: ", "Game Running\n",
                             "First frame drawn\n", "User Exit\n",
                             "VYKE Exit was successful!\n"}))
      << sLog;
  EXPECT_EQ(sLog.find("Work in progress Mod"), std::string::npos);
  EXPECT_EQ(sLog.find("ERROR"), std::string::npos) << sLog;
  // The files of a first run: configuration and preferences written at exit.
  EXPECT_TRUE(fs::exists(EditorHome(Home()) / "Mapwright.cfg"));
  EXPECT_NE(ReadText(EditorHome(Home()) / "Mapwright.prf").find("Preferences"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(mDir / "elsewhere"));
}

TEST_F(EditorStartTest, WithoutTheSkinTheStartIsFatalBeforeAnyLayout) {
  fs::remove(Install() / "core" / "gui" / "gui_default.skin");
  EXPECT_EQ(Run(), 1);
  std::string sLog = Log();
  EXPECT_TRUE(InOrder(sLog, {"DirectoryHandler init:\n", "FATAL ERROR: Could not load GUI skin"})) << sLog;
  EXPECT_EQ(sLog.find("Resetting editor..."), std::string::npos);
  EXPECT_EQ(sLog.find("Game Running"), std::string::npos);
  EXPECT_NE(Stderr().find("FATAL ERROR: Could not load GUI skin"), std::string::npos) << Stderr();
}

TEST_F(EditorStartTest, WithoutADisplayTheProgramSaysOnceThatVideoFailed) {
  const char* pDisplay = std::getenv("DISPLAY");
  const std::string sDisplay = pDisplay ? pDisplay : "";
  unsetenv("DISPLAY");
  const int lResult = Run();
  if (pDisplay) setenv("DISPLAY", sDisplay.c_str(), 1);
  EXPECT_EQ(lResult, 1);
  // The headless box writes the fatal line to standard error, the log has it too: once each.
  EXPECT_EQ(Stderr(), "FATAL ERROR: Could not initialize video!\n");
  const std::string sLog = Log();
  const std::string sLine = "FATAL ERROR: Could not initialize video!\n";
  const size_t lAt = sLog.find(sLine);
  ASSERT_NE(lAt, std::string::npos) << sLog;
  EXPECT_EQ(sLog.find("Could not initialize video!", lAt + sLine.size()), std::string::npos) << sLog;
  EXPECT_EQ(sLog.find("First frame drawn"), std::string::npos);
  // The log says why, for the one reading it later.
  const size_t lWhy = sLog.find("Video failed to start: ");
  ASSERT_NE(lWhy, std::string::npos) << sLog;
  EXPECT_LT(lWhy, lAt);
  EXPECT_NE(sLog[lWhy + std::strlen("Video failed to start: ")], '\n') << sLog;
}

TEST_F(EditorStartTest, TheGlobalSettingsAreReadFromTheProgramsFolder) {
  WriteText(Install() / "MainEditorSettings.cfg", "<Directories HomeDir=\"Elsewhere\" />");
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(fs::exists(EditorLog(Home(), "Elsewhere")));
  EXPECT_FALSE(fs::exists(EditorHome(Home())));
  EXPECT_NE(Log("Elsewhere").find("Game Running\n"), std::string::npos);
}

TEST_F(EditorStartTest, WithoutDirectoriesTheFoldersAreMadeInVyke3) {
  WriteText(Install() / "MainEditorSettings.cfg", "<General UndoStackSize=\"50\" />");
  ASSERT_EQ(Run(), 0);
  for (const char* sFolder : {"Sessions", "Temp", "Thumbnails", "LogHistory"}) {
    EXPECT_TRUE(fs::is_directory(EditorHome(Home()) / sFolder)) << sFolder;
  }
}

TEST_F(EditorStartTest, AMissingLookupFolderIsReportedAndTheStartGoesOn) {
  fs::remove_all(Install() / "particles");
  ASSERT_EQ(Run(), 0);
  EXPECT_NE(Log().find("ERROR: Could not find lookup folder: particles\n"), std::string::npos);
  EXPECT_NE(Stderr().find("Error: Could not find lookup folder: particles"), std::string::npos) << Stderr();
  EXPECT_EQ(Log().find("\tCat 5:\n"), std::string::npos);
  EXPECT_NE(Log().find("Game Running\n"), std::string::npos);
}

TEST_F(EditorStartTest, ThePreviousLogGoesToTheHistoryUnderItsDate) {
  fs::path history = EditorHome(Home()) / "LogHistory";
  for (const char* sName : {"Mapwright_20200101_000000.log", "Mapwright_20230101_000000.log",
                            "Mapwright_20230202_000000.log", "Mapwright_20230303_000000.log"}) {
    WriteText(history / sName, "old");
  }
  WriteText(EditorLog(Home()), "the previous run\n");
  SetModifiedUtc(EditorLog(Home()), 2021, 3, 7, 9, 5, 2);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(FilesIn(history), (std::set<std::string>{"Mapwright_20210307_090502.log", "Mapwright_20230101_000000.log",
                                                     "Mapwright_20230202_000000.log", "Mapwright_20230303_000000.log"}));
  EXPECT_EQ(ReadText(history / "Mapwright_20210307_090502.log"), "the previous run\n");
  EXPECT_EQ(Log().find("the previous run"), std::string::npos);

  // Seven stay seven: the new copy in, the oldest out.
  for (int i = 1; i <= 3; ++i) WriteText(history / ("Mapwright_2019010" + std::to_string(i) + "_000000.log"), "");
  ASSERT_EQ(FilesIn(history).size(), 7u);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(FilesIn(history).size(), 7u);
  EXPECT_FALSE(FilesIn(history).count("Mapwright_20190101_000000.log"));
}

TEST_F(EditorStartTest, OlderScreenKeysOpenTheWindowAndAreSavedAsSizeAndStaleKeysGo) {
  WriteText(EditorHome(Home()) / "Mapwright.cfg",
            "<Screen Width=\"1200\" Height=\"700\" />\n<Legacy Forgotten=\"1\" />\n");
  ASSERT_EQ(Run(), 0);
  EXPECT_NE(Log().find("Init lowlevel graphics: 1200x700 "), std::string::npos);
  std::string sConfig = ReadText(EditorHome(Home()) / "Mapwright.cfg");
  EXPECT_NE(sConfig.find("Size=\"1200 700\""), std::string::npos) << sConfig;
  EXPECT_EQ(sConfig.find("Width"), std::string::npos) << sConfig;
  EXPECT_EQ(sConfig.find("Legacy"), std::string::npos) << sConfig;
}

TEST_F(EditorStartTest, AWorkInProgressModAddsItsLookupFoldersButNoneOutsideItself) {
  fs::path mod = mDir / "mods" / "harbour";
  WriteText(mod / "entry.xml", "<Mod Type=\"Addon\" UID=\"vyke.harbour\" />");
  WriteText(mod / "resources.cfg", "<Resources><Directory Path=\"props\" AddSubDirs=\"true\" /></Resources>");
  fs::create_directories(mod / "props" / "crates");
  fs::create_directories(mDir / "mods" / "secret");
  WriteText(mod / "editor" / "lookupdirs.cfg",
            "<LookupDirs>\n"
            "  <Dir Category=\"STATICOBJECTS\" Path=\"props/crates\" />\n"
            "  <Dir Category=\"Entities\" Path=\"../secret\" />\n"
            "</LookupDirs>\n");
  WriteText(EditorHome(Home()) / "WIPmod.cfg", "<WIPmod Path=\"" + (mod / "entry.xml").string() + "\" />");
  ASSERT_EQ(Run(), 0);
  std::string sLog = Log();
  EXPECT_TRUE(InOrder(sLog, {"**********Setting up Work in progress Mod environment**********\n",
                             "** Mod path: " + (mod / "entry.xml").string() + "\n", "Done\n",
                             // the caption given to the engine was taken before the mod was set up
                             "cap:'Vyke Mapwright' ",
                             "\tCat -1:\n", mod.string() + "/editor\n", "\tCat 6:\n\t\tstatic_objects\n\t\t" +
                                                                          mod.string() + "/props/crates\n",
                             "Game Running\n"}))
      << sLog;
  EXPECT_EQ(sLog.find("** Resolving mod dependencies..."), std::string::npos);
  EXPECT_NE(sLog.find("WARNING: Lookup folder '../secret'"), std::string::npos) << sLog;
  EXPECT_EQ(sLog.find("/secret\n"), std::string::npos) << sLog;
}

// The work-in-progress mod joins the pool after the installed mods: a UID it names that none has
// is its own failure, its own UID as a dependency is a cycle, and it replaces an installed mod of
// its UID; an installed mod that names a missing UID fails the pool itself.
TEST_F(EditorStartTest, ModDependenciesThatCannotBeResolvedAreFatal) {
  struct cCase {
    const char* msDependencies;
    std::vector<std::string> mvInstalled;  // entries of installed mods
    int mlExit;
    std::vector<std::string> mvLog;
  };
  const std::string sWip = (mDir / "wip" / "needy" / "entry.xml").string();
  const cCase vCases[] = {
      {"vyke.base", {}, 1,
       {"** Resolving mod dependencies...\n", "FATAL ERROR: Could not resolve dependencies for Work In Progress mod: ",
        "Could not find mod with UID 'vyke.base' in pool"}},
      {"vyke.needy", {}, 1,
       {"** Resolving mod dependencies...\n",
        "FATAL ERROR: Mod with UID 'vyke.needy' causes dependency cycle: vyke.needy->vyke.needy"}},
      {"vyke.base", {"<Mod Type=\"addon\" UID=\"vyke.base\" Dependencies=\"vyke.gone\" />"}, 1,
       {"** Resolving mod dependencies...\n",
        "FATAL ERROR: Could not create Mod Pool for Work In Progress mod dependency resolution: "}},
      {"vyke.base",
       {"<Mod Type=\"addon\" UID=\"vyke.base\" />", "<Mod Type=\"addon\" UID=\"vyke.needy\" />"},
       0,
       {"Replacing mod with UID 'vyke.needy' - Path: '" + sWip + "'\n", "Done\n", "Game Running\n"}},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msDependencies + (" with " + std::to_string(c.mvInstalled.size()) + " installed"));
    fs::remove_all(Install() / "mods");
    for (size_t i = 0; i < c.mvInstalled.size(); ++i)
      WriteText(Install() / "mods" / ("installed" + std::to_string(i)) / "entry.vkc", c.mvInstalled[i]);
    WriteText(sWip, std::string("<Mod Type=\"addon\" UID=\"vyke.needy\" Dependencies=\"") + c.msDependencies + "\" />");
    WriteText(EditorHome(Home()) / "WIPmod.cfg", "<WIPmod Path=\"" + sWip + "\" />");
    EXPECT_EQ(Run(), c.mlExit);
    EXPECT_TRUE(InOrder(Log(), c.mvLog)) << Log();
  }
  fs::remove_all(Install() / "mods");
}

// The installed items of the distribution service come from the listing program beside the
// editor, when it is there: started in the editor's folder with the home folder's log path as
// its argument, its folders (backslashes and CR LF line ends too) found before the local mods,
// which replace an item of their UID. Without the program only the local mods are searched; one
// that prints nothing finds no item.
TEST_F(EditorStartTest, TheItemListingProgramBesideTheEditorNamesInstalledMods) {
  const fs::path item = mDir / "workshop" / "item one";
  const fs::path shared = mDir / "workshop" / "shared";
  WriteText(item / "entry.vkc", "<Mod Type=\"addon\" UID=\"vyke.item\" Dependencies=\"vyke.shared\" />");
  WriteText(shared / "entry.vkc", "<Mod Type=\"addon\" UID=\"vyke.shared\" />");
  WriteText(Install() / "mods" / "shared" / "entry.vkc", "<Mod Type=\"addon\" UID=\"vyke.shared\" />");
  std::string sItemWin = item.string();
  for (char& c : sItemWin) c = c == '/' ? '\\' : c;
  WriteText(mDir / "items.txt", sItemWin + "\r\n" + shared.string() + "\n");
  const fs::path wip = mDir / "wip" / "needy" / "entry.xml";
  WriteText(wip, "<Mod Type=\"addon\" UID=\"vyke.needy\" Dependencies=\"vyke.item\" />");
  WriteText(EditorHome(Home()) / "WIPmod.cfg", "<WIPmod Path=\"" + wip.string() + "\" />");

  // No program: the item is not found, so the work-in-progress mod cannot be resolved.
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Log().find("Fetching Steam Workshop items"), std::string::npos) << Log();
  EXPECT_NE(Log().find("Could not find mod with UID 'vyke.item' in pool"), std::string::npos) << Log();

  const fs::path program = Install() / "Brackwell.exe";
  // A program that prints nothing: the count follows the first part of the line directly.
  WriteText(program, "#!/bin/sh\n");
  fs::permissions(program, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(Log().find("Fetching Steam Workshop items...0 items found\n"), std::string::npos) << Log();

  WriteText(program, "#!/bin/sh\npwd > '" + (mDir / "cwd.txt").string() + "'\necho \"$#:$1\" > '" +
                         (mDir / "args.txt").string() + "'\ncat '" + (mDir / "items.txt").string() + "'\n");
  fs::permissions(program, fs::perms::owner_all, fs::perm_options::add);
  ASSERT_EQ(Run(), 0) << Log();
  const std::string sLog = Log();
  EXPECT_TRUE(InOrder(sLog, {"** Resolving mod dependencies...\n", "Fetching Steam Workshop items...2 items found\n",
                             "Adding mod with UID 'vyke.item' - Path: '" + (item / "entry.vkc").string() + "'\n",
                             "Replacing mod with UID 'vyke.shared' - Path: '" +
                                 (fs::canonical(Install()) / "mods" / "shared" / "entry.vkc").string() + "'\n",
                             "Done\n", "Game Running\n"}))
      << sLog;
  EXPECT_EQ(ReadText(mDir / "cwd.txt"), fs::canonical(Install()).string() + "\n");
  EXPECT_EQ(ReadText(mDir / "args.txt"), "1:" + (EditorHome(Home()) / "Brackwell.log").string() + "\n");
  fs::remove_all(Install() / "mods");
}

// A dependency without a resources file of its own gives the engine nothing to read: no error
// for it, and the work-in-progress mod's own file, next in the list, is still read (its folder
// that leaves the mod is reported).
TEST_F(EditorStartTest, ADependencyWithoutAResourcesFileStillLetsTheModsOwnFileBeRead) {
  const fs::path wip = mDir / "wip" / "needy";
  WriteText(Install() / "mods" / "base" / "entry.vkc", "<Mod Type=\"addon\" UID=\"vyke.base\" />");
  WriteText(wip / "entry.xml", "<Mod Type=\"addon\" UID=\"vyke.needy\" Dependencies=\"vyke.base\" />");
  WriteText(wip / "resources.cfg", "<Resources><Directory Path=\"../outside\" /></Resources>");
  WriteText(EditorHome(Home()) / "WIPmod.cfg", "<WIPmod Path=\"" + (wip / "entry.xml").string() + "\" />");
  EXPECT_EQ(Run(), 0);
  fs::remove_all(Install() / "mods");
  const std::string sLog = Log();
  EXPECT_TRUE(InOrder(sLog, {"** Resolving mod dependencies...\n", "Done\n",
                             "Resource folder '../outside' in '" + (wip / "resources.cfg").string() +
                                 "' leaves the program's folders; skipped!\n",
                             "Game Running\n"}))
      << sLog;
  EXPECT_EQ(sLog.find("Couldn't load XML file"), std::string::npos) << sLog;
}

TEST_F(EditorStartTest, AModThatDoesNotLoadIsFatal) {
  WriteText(EditorHome(Home()) / "WIPmod.cfg", "<WIPmod Path=\"" + (mDir / "nowhere.xml").string() + "\" />");
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(Log().find("FATAL ERROR: Could not load Work In Progress mod"), std::string::npos) << Log();
}

}  // namespace
