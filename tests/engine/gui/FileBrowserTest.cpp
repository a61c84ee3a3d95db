// The folder model of the file pickers over a scratch tree: root entries, navigation, paths with
// either slash, categories and their filters, listing order and icon groups.

#include "engine/gui/FileBrowser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

// Tests build a browser, move it or list its current folder, then compare paths, lists and
// callback counts. cTestBrowser replaces the two change callbacks with counters, so a refused call
// shows up as a count that did not move as well as a false result. The fixture supplies a real
// folder tree on disk. Several tests point the process's working directory at that tree, because
// root entries, fallbacks and relative starts depend on it.
class cTestBrowser : public iFileBrowser {
 public:
  cTestBrowser(const tWString& asStart, bool abShowHidden) : iFileBrowser(asStart, abShowHidden) {}
  void OnCategoriesChanged() override { ++mlCategoryChanges; }
  void OnCurrentDirChanged() override { ++mlDirChanges; }
  int mlCategoryChanges = 0;
  int mlDirChanges = 0;
};

class FileBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mDir = fs::temp_directory_path() / ("vyke_file_browser_" + std::to_string(getpid()));
    // The process id in the name keeps test processes running side by side apart; clearing first
    // drops leftovers from an earlier process that had the same id.
    fs::remove_all(mDir);
    fs::create_directories(mDir / "levels" / "old");
    fs::create_directories(mDir / "Assets");
    fs::create_directories(mDir / ".cache");
    // The names mix upper and lower case in both stem and extension, and include a dot file and a
    // name with no extension, so sorting, matching and hiding can be told apart.
    for (const char* name : {"b.txt", "A.txt", "notes.TXT", "map.vkm", ".hidden.txt", "README"})
      std::ofstream(mDir / name) << "x";
    mOldCwd = fs::current_path();
  }
  void TearDown() override {
    // The working directory belongs to the whole process and may lie inside the tree. It is put
    // back before the tree is deleted, or later tests would start in a folder that no longer
    // exists.
    fs::current_path(mOldCwd);
    fs::remove_all(mDir);
  }
  // The result has no trailing slash, while the browser's full path ends in one, hence the u"/"
  // appended in the comparisons.
  tWString Wide(const fs::path& aPath) const { return cSystem::Utf8ToWide(aPath.string()); }

  fs::path mDir;
  fs::path mOldCwd;
};

TEST_F(FileBrowserTest, RootHasHomeDesktopWorkingDirectoryAndTheSystemRoot) {
  cTestBrowser browser(u"", false);
  // An empty path stands for the list of root entries, which is a level above the system root "/".
  EXPECT_TRUE(browser.GetCurrentFullPath().empty());
  EXPECT_EQ(browser.GetRootEntries(),
            std::vector<tWString>({u"Home", u"Desktop", u"Working Directory", u"/"}));
  // These folders differ by user and machine, so the expected values are asked of cSystem instead
  // of being written out.
  EXPECT_EQ(browser.ResolveRootEntry(u"Home"), cSystem::GetSystemSpecialPath(eSystemPath_Personal));
  EXPECT_EQ(browser.ResolveRootEntry(u"Desktop"), cSystem::GetSystemSpecialPath(eSystemPath_Desktop));
  EXPECT_EQ(browser.ResolveRootEntry(u"Working Directory"), cSystem::GetWorkingDir());
  ASSERT_TRUE(browser.EnterDir(u"/"));
  EXPECT_EQ(browser.GetCurrentFullPath(), u"/");
  EXPECT_TRUE(browser.EnterDir(u"tmp"));
  EXPECT_EQ(browser.GetCurrentFullPath(), u"/tmp/");
}

TEST_F(FileBrowserTest, DotsAtTheRootAndNamesThatAreNoRootEntryFail) {
  fs::current_path(mDir);
  cTestBrowser browser(u"", false);
  EXPECT_FALSE(browser.EnterDir(u".."));
  EXPECT_FALSE(browser.EnterDir(u"."));
  // "levels" exists below the working folder, but is no root entry.
  EXPECT_FALSE(browser.EnterDir(u"levels"));
  EXPECT_EQ(browser.mlDirChanges, 0);
  ASSERT_TRUE(browser.EnterDir(u"Working Directory"));
  EXPECT_EQ(browser.GetCurrentFullPath(), Wide(mDir) + u"/");
  EXPECT_FALSE(browser.EnterDir(u"missing"));
  EXPECT_TRUE(browser.EnterDir(u"levels"));
  EXPECT_FALSE(browser.EnterDir(u"."));
  EXPECT_TRUE(browser.EnterDir(u".."));
  EXPECT_EQ(browser.GetCurrentFullPath(), Wide(mDir) + u"/");
  // Going up from a root entry leads to the list of entries, not to the parent folder on disk, so
  // the second call has nowhere left to go.
  EXPECT_TRUE(browser.GoUp());
  EXPECT_FALSE(browser.GoUp());
  // The four changes are into Working Directory, into levels, back by "..", and up to the root;
  // the refused calls add nothing.
  EXPECT_EQ(browser.mlDirChanges, 4);
}

TEST_F(FileBrowserTest, BackslashesNavigateLikeSlashesAndABadStartGivesTheWorkingFolder) {
  tWString sBackslashed = cString::ReplaceCharToW(Wide(mDir / "levels" / "old"), u"/", u"\\");
  cTestBrowser browser(sBackslashed, false);
  browser.GoToStartDir();
  EXPECT_EQ(browser.GetCurrentFullPath(), Wide(mDir / "levels" / "old") + u"/");
  // The path has several components, but the move is reported once, for the whole path.
  EXPECT_EQ(browser.mlDirChanges, 1);

  fs::current_path(mDir);
  cTestBrowser lost(Wide(mDir / "no" / "such" / "folder"), false);
  lost.GoToStartDir();
  EXPECT_EQ(lost.GetCurrentFullPath(), Wide(mDir) + u"/");
  // A relative folder, or one name that is no root entry, fails and changes nothing.
  EXPECT_FALSE(lost.SetCurrentDir(u"levels/old"));
  EXPECT_FALSE(lost.SetCurrentDir(u"levels"));
  EXPECT_EQ(lost.GetCurrentFullPath(), Wide(mDir) + u"/");
}

TEST_F(FileBrowserTest, StartFoldersWithADotOrGivenRelativeAreFound) {
  fs::create_directories(mDir / "v1.2" / "maps");
  // A folder whose name holds a dot is a folder, not a file name.
  cTestBrowser dotted(Wide(mDir / "v1.2"), false);
  dotted.GoToStartDir();
  EXPECT_EQ(dotted.GetCurrentFullPath(), Wide(mDir / "v1.2") + u"/");
  // Relative to the working folder, as a map opened by a relative path names its folder.
  fs::current_path(mDir);
  // No level.vkm exists on disk: the last component is dropped as a file name, and v1.2/maps is
  // opened.
  cTestBrowser relative(u"v1.2/maps/level.vkm", false);
  relative.GoToStartDir();
  EXPECT_EQ(relative.GetPathComponents().front(), u"Working Directory");
  EXPECT_EQ(relative.GetCurrentFullPath(), Wide(fs::current_path() / "v1.2" / "maps") + u"/");
}

// A place written with a trailing slash is the place; a drive entry as the only component gives
// the drive, a colon and a slash.
TEST_F(FileBrowserTest, RootEntriesWithATrailingSlashAndDrivesAreWholeFolders) {
  fs::current_path(mDir);
  cTestBrowser browser(u"", false);
  ASSERT_TRUE(browser.SetCurrentDir(u"Working Directory/"));
  // The trailing slash must not leave an empty second component behind.
  EXPECT_EQ(browser.GetPathComponents(), std::vector<tWString>({u"Working Directory"}));
  EXPECT_EQ(browser.GetCurrentFullPath(), Wide(mDir) + u"/");
  // More than one component is a folder on disk: a place's name is no folder there.
  EXPECT_FALSE(browser.SetCurrentDir(u"Working Directory\\levels"));
  EXPECT_EQ(browser.GetCurrentFullPath(), Wide(mDir) + u"/");
  EXPECT_EQ(browser.mlDirChanges, 1);

  // Accepting "C:" as a root entry is the one thing overridden; building "C:/" from it is left to
  // the base class.
  class cDriveBrowser : public cTestBrowser {
   public:
    cDriveBrowser() : cTestBrowser(u"", false) {}
    bool IsRootEntry(const tWString& asName) const override {
      return asName == u"C:" || iFileBrowser::IsRootEntry(asName);
    }
  } drives;
  ASSERT_TRUE(drives.SetCurrentDir(u"C:"));
  EXPECT_EQ(drives.GetCurrentFullPath(), u"C:/");
  ASSERT_TRUE(drives.SetCurrentDir(u"C:\\"));
  EXPECT_EQ(drives.GetCurrentFullPath(), u"C:/");
  EXPECT_FALSE(drives.SetCurrentDir(u"D:"));
  EXPECT_EQ(drives.GetCurrentFullPath(), u"C:/");
}

TEST(FileBrowserPaths, NormalizePathResolvesDotsAndSlashes) {
  struct cCase {
    const char16_t* msIn;
    const char16_t* msOut;
  };
  // In the fourth case the first ".." has nothing to cancel and stays, x is cancelled by the ".."
  // after it, and the next ".." stays too, giving ../../y. In an absolute path, as in the third
  // case, a ".." at the top is dropped instead.
  const cCase vCases[] = {
      {u"/a/b/../c/./d/", u"/a/c/d"}, {u"a\\b\\..\\c", u"a/c"}, {u"/../x", u"/x"}, {u"../x/../../y", u"../../y"},
      {u"/", u"/"},                   {u"//a//b", u"/a/b"},
  };
  for (const cCase& c : vCases)
    EXPECT_EQ(iFileBrowser::NormalizePath(c.msIn), c.msOut) << cString::To8Char(c.msIn);
  // Unlike NormalizePath, the parent keeps its trailing slash; the slash at the end of the input
  // does not count as a component, so b is what gets removed.
  EXPECT_EQ(iFileBrowser::ParentFolder(u"/a/b/"), u"/a/");
  EXPECT_EQ(iFileBrowser::ParentFolder(u"/a"), u"/");
}

TEST_F(FileBrowserTest, FiltersAreStarDotExtensionAndAnEmptyFilterAddsNone) {
  cTestBrowser browser(u"", false);
  const int lText = browser.AddCategory(u"Text", u"txt");
  browser.AddCategoryFilter(lText, u"*.txt");
  // The part before the dot is replaced by a star, so this stores a second "*.txt", just as the
  // bare "txt" above became one.
  browser.AddCategoryFilter(lText, u"a.txt");
  browser.AddCategoryFilter(lText, u"");
  // No category has index 9, so the call must change nothing.
  browser.AddCategoryFilter(9, u"*.vkm");
  EXPECT_EQ(browser.GetCategoryFilters(lText), std::vector<tWString>({u"*.txt", u"*.txt", u"*.txt"}));
  const int lAll = browser.AddCategory(u"All", u"*.*");
  EXPECT_EQ(browser.GetCategoryFilters(lAll), std::vector<tWString>({u"*.*"}));
  const int lNone = browser.AddCategory(u"None", u"");
  EXPECT_TRUE(browser.GetCategoryFilters(lNone).empty());
  // Four is also the number of filters stored: three in Text and one in All.
  EXPECT_EQ(browser.mlCategoryChanges, 4);
}

TEST_F(FileBrowserTest, ListingSortsByCodeUnitsKeepsDoublesAndHidesDotFiles) {
  cTestBrowser browser(Wide(mDir), false);
  browser.GoToStartDir();
  const int lText = browser.AddCategory(u"Text", u"*.txt");
  const int lTwice = browser.AddCategory(u"Twice", u"*.vkm");
  browser.AddCategoryFilter(lTwice, u"*.vkm");
  const int lNone = browser.AddCategory(u"Folders", u"");
  std::vector<tWString> vFolders, vFiles;
  browser.ListCurrentDir(lText, vFolders, vFiles);
  EXPECT_EQ(vFolders, std::vector<tWString>({u"..", u"Assets", u"levels"}));
  // Code unit order puts A (65) before b (98) and n (110). The filter ignores case, so notes.TXT
  // is matched by *.txt.
  EXPECT_EQ(vFiles, std::vector<tWString>({u"A.txt", u"b.txt", u"notes.TXT"}));
  browser.ListCurrentDir(lTwice, vFolders, vFiles);
  // The file is listed once per matching filter, and the text files of the previous call are gone
  // because the lists are refilled.
  EXPECT_EQ(vFiles, std::vector<tWString>({u"map.vkm", u"map.vkm"}));
  browser.ListCurrentDir(lNone, vFolders, vFiles);
  EXPECT_TRUE(vFiles.empty());
  // Folders do not pass through the filters, so a category without any still shows them.
  EXPECT_EQ(vFolders.size(), 3u);
  // A wildcard inside the extension matches as the system's listing does.
  const int lWild = browser.AddCategory(u"Wild", u"*.t*");
  browser.AddCategoryFilter(lWild, u"*.v*");
  browser.ListCurrentDir(lWild, vFolders, vFiles);
  // The results of both filters are sorted together: map.vkm comes between b.txt and notes.TXT,
  // not after them.
  EXPECT_EQ(vFiles, std::vector<tWString>({u"A.txt", u"b.txt", u"map.vkm", u"notes.TXT"}));
  // Out of range leaves the lists as they are.
  browser.ListCurrentDir(7, vFolders, vFiles);
  EXPECT_EQ(vFolders.size(), 3u);

  cTestBrowser hidden(Wide(mDir), true);
  hidden.GoToStartDir();
  hidden.AddCategory(u"Text", u"*.txt");
  hidden.ListCurrentDir(0, vFolders, vFiles);
  EXPECT_EQ(vFolders, std::vector<tWString>({u"..", u".cache", u"Assets", u"levels"}));
  // The dot (46) sorts before A (65), so the hidden file comes first.
  EXPECT_EQ(vFiles.front(), u".hidden.txt");
}

TEST_F(FileBrowserTest, IconGroupsFollowTheLowerCasedExtension) {
  cTestBrowser browser(u"", false);
  const struct {
    const char16_t* msName;
    int mlGroup;
  } vCases[] = {{u"Photo.JPG", 0}, {u"skin.tga", 0}, {u"crate.dae", 1}, {u"door.ent", 1}, {u"step.WAV", 2},
                {u"theme.ogg", 2}, {u"level.vks", 3}, {u"run.log", 3},   {u"README", 4},   {u"map.vkm", 4}};
  // README, with no extension, and map.vkm share the last group; the name is printed on failure
  // because the loop hides which case it was.
  for (const auto& c : vCases) EXPECT_EQ(browser.GetFileTypeIndex(c.msName), c.mlGroup) << cString::To8Char(c.msName);
}

}  // namespace
}  // namespace vyke
