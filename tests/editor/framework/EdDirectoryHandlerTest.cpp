/*
 * Checks which folders the directory handler creates and reports, which lookup folders it accepts,
 * and how it compares and joins paths. The fixture supplies a temporary home and working folder,
 * so real folders can be made and looked for on disk. Configuration arrives by message, as in the
 * editor, while lookup folders are added directly or read from a mod's own lookup file. The two
 * path functions are static and are tested by tables without a handler.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/framework/EdDirectoryHandler.h"
#include "engine/system/ConfigFile.h"
#include "engine/system/System.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

// The handler works with wide strings and std::filesystem with byte strings here; these two
// convert between them.
std::string Utf8(const tWString& asText) { return cSystem::WideToUtf8(asText); }
tWString Wide(const std::string& asText) { return cSystem::Utf8ToWide(asText); }

class EdDirectoryHandlerTest : public ::testing::Test {
 protected:
  test::cHomeEnvironment mHome;
  // Must stay below mHome: it is initialised from mHome.Work() and, being destroyed first, ends
  // before the home does.
  test::cWorkingFolder mWork{mHome.Work()};
};

TEST_F(EdDirectoryHandlerTest, WithoutDirectoriesTheHomeIsVyke3InDocumentsWithItsFourFolders) {
  cEdDirectoryHandler handler(nullptr);
  // The file has no Directories section, so the home and the folder names all come from the
  // defaults.
  cConfigFile config(mHome.Folder().Write("MainEditorSettings.cfg", "<General UndoStackSize=\"5\" />"));
  ASSERT_TRUE(config.Load());
  handler.DispatchMessage(eEdModuleMsg_LoadGlobalConfig, &config);

  fs::path home = mHome.Documents() / "VYKE3";
  EXPECT_EQ(handler.GetHomeDir(), Wide(home.string() + "/"));
  for (const char* sFolder : {"Sessions", "Temp", "Thumbnails", "LogHistory"}) {
    SCOPED_TRACE(sFolder);
    EXPECT_TRUE(fs::is_directory(home / sFolder));
  }
  EXPECT_EQ(handler.GetTempDir(), Wide((home / "Temp").string() + "/"));
  EXPECT_EQ(handler.GetThumbnailDir(), Wide((home / "Thumbnails").string() + "/"));
  EXPECT_EQ(handler.GetLogHistoryDir(), Wide((home / "LogHistory").string() + "/"));
}

TEST_F(EdDirectoryHandlerTest, ConfiguredNamesAreBuiltOnTheConfiguredHome) {
  cEdDirectoryHandler handler(nullptr);
  cConfigFile config(mHome.Folder().Write(
      "MainEditorSettings.cfg", "<Directories HomeDir=\"Mine\" TempDir=\"Scratch\" LogHistoryDir=\"Old\" />"));
  ASSERT_TRUE(config.Load());
  handler.DispatchMessage(eEdModuleMsg_LoadGlobalConfig, &config);
  EXPECT_TRUE(fs::is_directory(mHome.Documents() / "Mine" / "Scratch"));
  EXPECT_TRUE(fs::is_directory(mHome.Documents() / "Mine" / "Old"));
  // Sessions has no configured name and keeps its default, but it still moves under the configured
  // home.
  EXPECT_TRUE(fs::is_directory(mHome.Documents() / "Mine" / "Sessions"));
  // The default home must not be created on the way to the configured one.
  EXPECT_FALSE(fs::exists(mHome.Documents() / "VYKE3"));

  // The log-history name is not written back.
  cConfigFile saved(mHome.Folder().Path("saved.cfg"));
  handler.DispatchMessage(eEdModuleMsg_SaveGlobalConfig, &saved);
  EXPECT_EQ(saved.GetString("Directories", "HomeDir", ""), "Mine");
  EXPECT_EQ(saved.GetString("Directories", "TempDir", ""), "Scratch");
  EXPECT_EQ(saved.GetString("Directories", "LogHistoryDir", "none"), "none");
}

TEST_F(EdDirectoryHandlerTest, MissingLookupFolderIsReportedAndNotAdded) {
  cEdDirectoryHandler handler(nullptr);
  test::cLogCapture log;
  handler.AddLookupDir(6, u"no\\such_folder", true, false);
  // The backslash was turned into a slash before the folder was looked for, so the message shows
  // the converted path.
  EXPECT_EQ(log.Count("ERROR: Could not find lookup folder: no/such_folder\n"), 1);
  EXPECT_TRUE(handler.GetLookupDirs(6).empty());
  EXPECT_EQ(handler.GetLookupDir(6), u"");
}

TEST_F(EdDirectoryHandlerTest, TheSameFolderTwiceKeepsOneEntryWithTheLaterFlag) {
  mHome.Folder().MakeFolder("work/static_objects");
  cEdDirectoryHandler handler(nullptr);
  handler.AddLookupDir(6, u"static_objects/", true, true);
  // Names the same folder with the other separator. The third argument replaces the stored
  // subfolder flag, but the false in the fourth does not clear the pending mark set by the first
  // call; that takes ApplyPendingLookupDirs().
  handler.AddLookupDir(6, u"static_objects\\", false, false);
  const auto& vDirs = handler.GetAllLookupDirs().at(6);
  ASSERT_EQ(vDirs.size(), 1u);
  EXPECT_EQ(vDirs[0].msPath, u"static_objects/");
  EXPECT_FALSE(vDirs[0].mbIncludeSubDirs);
  EXPECT_TRUE(vDirs[0].mbPending);
  handler.ApplyPendingLookupDirs();
  EXPECT_FALSE(handler.GetAllLookupDirs().at(6)[0].mbPending);
  EXPECT_EQ(handler.GetLookupDir(6), u"static_objects/");
}

TEST_F(EdDirectoryHandlerTest, FoldersThatDifferOnlyInCaseAreTwoLookupFolders) {
  // These are two folders only on a file system that distinguishes case, which this test relies
  // on.
  mHome.Folder().MakeFolder("work/Editor");
  mHome.Folder().MakeFolder("work/editor");
  cEdDirectoryHandler handler(nullptr);
  handler.AddLookupDir(6, u"Editor/", true, false);
  handler.AddLookupDir(6, u"editor/", false, false);
  const auto& vDirs = handler.GetAllLookupDirs().at(6);
  ASSERT_EQ(vDirs.size(), 2u);
  EXPECT_EQ(vDirs[0].msPath, u"Editor/");
  EXPECT_TRUE(vDirs[0].mbIncludeSubDirs);
  EXPECT_EQ(vDirs[1].msPath, u"editor/");
}

TEST_F(EdDirectoryHandlerTest, TheWorkingFoldersEditorFolderIsAResourceOnlyLookupFolder) {
  // Has to exist before the handler is constructed, as nothing after that adds the lookup folder.
  mHome.Folder().MakeFolder("work/editor");
  cEdDirectoryHandler handler(nullptr);
  // canonical() resolves symbolic links, so the comparison also holds where the temporary folder
  // is reached through one.
  tWString sWork = Wide(fs::canonical(mHome.Work()).string() + "/");
  EXPECT_EQ(handler.GetWorkingDir(), sWork);
  EXPECT_EQ(handler.GetLookupDirs(cEdDirectoryHandler::kResourceOnlyCategory), tWStringVec{sWork + u"editor"});
}

TEST(EdDirectoryHandlerPaths, PathsEqualTable) {
  struct cCase {
    const char16_t* msA;
    const char16_t* msB;
    bool mbEqual;
  };
  // Only the kind of separator is ignored; letter case and a trailing slash both count as
  // differences.
  const cCase vCases[] = {
      {u"C:/Game/Static_Objects/", u"C:\\Game\\Static_Objects\\", true},
      {u"a/b", u"a\\b", true},
      // Two folders on a file system that keeps case.
      {u"/x/Editor/", u"/x/editor/", false},
      {u"Maps/level", u"maps/level", false},
      {u"a/b", u"a/b/", false},
      {u"a/b", u"a/c", false},
  };
  for (const cCase& c : vCases) {
    EXPECT_EQ(cEdDirectoryHandler::PathsEqual(c.msA, c.msB), c.mbEqual) << Utf8(c.msA) << " / " << Utf8(c.msB);
  }
}

TEST(EdDirectoryHandlerPaths, ModPathsStayInsideTheModFolder) {
  struct cCase {
    const char16_t* msPath;
    const char16_t* msResult;  // null when refused
  };
  // In the second row "." is dropped and "x/.." cancels out, leaving y/z. The third would end up
  // inside /mods/a again, yet it is refused because it steps above the folder on the way.
  const cCase vCases[] = {
      {u"static_objects", u"/mods/a/static_objects"},
      {u"./x/../y\\z", u"/mods/a/y/z"},
      {u"x/../../a/b", nullptr},
      {u"..", nullptr},
      {u"../b/stuff", nullptr},
      {u"/etc", nullptr},
      {u"\\\\server\\share", nullptr},
      {u"C:/Windows", nullptr},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(Utf8(c.msPath));
    tWString sResult;
    bool bOk = cEdDirectoryHandler::JoinInsideFolder(u"/mods/a/", c.msPath, sResult);
    EXPECT_EQ(bOk, c.msResult != nullptr);
    // A refused row has a null msResult, which must not be compared as a string.
    if (c.msResult && bOk) {
      EXPECT_EQ(sResult, c.msResult);
    }
  }
}

TEST_F(EdDirectoryHandlerTest, ModLookupFileRegistersKnownCategoriesAndRefusesFoldersOutsideTheMod) {
  mHome.Folder().MakeFolder("mods/one/editor");
  mHome.Folder().MakeFolder("mods/one/props");
  mHome.Folder().MakeFolder("mods/one/fx/sparks");
  mHome.Folder().MakeFolder("mods/other");
  // A matches its category despite the capitals, and B is cleaned to fx/sparks. C leaves the mod
  // and D is absolute, so both are refused. E names no registered category and F has no path, so
  // neither adds a folder.
  mHome.Folder().Write("mods/one/editor/lookupdirs.cfg",
                       "<LookupDirs>"
                       "<A Category=\"STATICOBJECTS\" Path=\"props\" />"
                       "<B Category=\"particles\" Path=\"fx/./sparks/\" />"
                       "<C Category=\"Particles\" Path=\"../other\" />"
                       "<D Category=\"Particles\" Path=\"/tmp\" />"
                       "<E Category=\"Unknown\" Path=\"props\" />"
                       "<F Category=\"Particles\" />"
                       "</LookupDirs>");
  tWString sMod = Wide((mHome.Folder().Root() / "mods" / "one").string());
  cEdDirectoryHandler handler(nullptr);
  // The names must be registered before the lookup files are loaded, since they turn a category
  // text into its number.
  handler.RegisterCategory(6, "StaticObjects");
  handler.RegisterCategory(5, "Particles");
  // Only the folder part of the entry path is used: entry.vkc itself is never created here. The
  // mod's editor folder is added last to the resource-only category.
  handler.SetModEntryPaths({sMod + u"/entry.vkc"});
  EXPECT_EQ(handler.GetLookupDirs(cEdDirectoryHandler::kResourceOnlyCategory).back(), sMod + u"/editor");

  test::cLogCapture log;
  handler.LoadLookupDirFiles();
  EXPECT_EQ(handler.GetLookupDirs(6), tWStringVec{sMod + u"/props"});
  EXPECT_EQ(handler.GetLookupDirs(5), tWStringVec{sMod + u"/fx/sparks"});
  // mods/other does exist, so the refusal is about leaving the mod and not about a missing folder.
  EXPECT_EQ(log.CountContaining("WARNING: Lookup folder '../other'"), 1);
  EXPECT_EQ(log.CountContaining("WARNING: Lookup folder '/tmp'"), 1);
  EXPECT_EQ(log.CountContaining("Could not find lookup folder"), 0);
}

TEST_F(EdDirectoryHandlerTest, CategoryNamesAreKeptLowerCasedAndReplaced) {
  cEdDirectoryHandler handler(nullptr);
  handler.RegisterCategory(7, "Entities");
  handler.RegisterCategory(7, "Props");
  // The second name replaces the first for the same number. Lower-casing is what lets names in a
  // lookup file match in any letter case.
  EXPECT_EQ(handler.GetCategoryNames().at(7), "props");
}

}  // namespace
}  // namespace vyke
