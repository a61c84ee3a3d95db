/*
 * Writes small config and data files into a temporary folder, registers folders through the
 * directory list, then checks two results: the records the list keeps and the paths the searcher
 * gives for file names. Both sides share one searcher, so registering a folder is what makes its
 * files findable. A refused folder leaves the load's return value true, so tests about refusals
 * also read the captured log.
 */
#include "engine/resources/ResourceDirectory.h"

#include <gtest/gtest.h>

#include "engine/resources/FileSearcher.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// Runs in the temporary folder, since resource-directory paths are relative to the working folder.
class ResourceDirectoryTest : public ::testing::Test {
 protected:
  // A name that is not indexed comes back as an empty string, which tests compare against to show
  // that a file stayed out.
  std::string Find(const std::string& asName) { return cSystem::WideToUtf8(mSearcher.GetFilePath(asName)); }
  std::string Abs(const std::string& asRelative) const { return cSystem::WideToUtf8(mFolder.Path(asRelative)); }
  // Gives the paths in the list's own order with repeats kept, so comparing the whole vector
  // checks order and duplicates as well as content.
  std::vector<std::string> Registered() const {
    std::vector<std::string> vPaths;
    for (const cResourceDirectory& dir : mList.GetDirectories()) vPaths.push_back(cSystem::WideToUtf8(dir.msPath));
    return vPaths;
  }

  // Declaration order matters here: the working folder needs the temporary root, and the list
  // holds a pointer to the searcher. Destruction runs in reverse, so the list goes before the
  // searcher it points to.
  test::cTempFolder mFolder;
  test::cWorkingFolder mCwd{mFolder.Root()};
  cFileSearcher mSearcher;
  cResourceDirectoryList mList{&mSearcher, [](const tString& asName) -> iXmlDocument* {
                                 return new cXmlDocumentTiny(asName);
                               }};
};

TEST_F(ResourceDirectoryTest, ResourceDirs_FileEntriesAreRegisteredInOrderWithTheirFlags) {
  // Lies two levels below "core", so finding it later shows that AddSubDirs reaches deeper than
  // direct children.
  mFolder.Write("core/textures/deep/wall.dds");
  mFolder.Write("static/crate.dae");
  mFolder.Write("cache/x.dds");
  // Two entries survive. A leading slash or backslash is dropped ("/core" becomes "core"), and the
  // element's name does not matter. The CacheOnly entry and those with an empty or absent Path are
  // passed over without failing the load.
  mFolder.Write("resources.cfg",
                "<Resources>\n"
                "  <!-- comment -->\n"
                "  <Directory Path=\"/core\" AddSubDirs=\"true\" />\n"
                "  text\n"
                "  <Anything Path=\"\\static\" />\n"
                "  <Directory Path=\"cache\" AddSubDirs=\"true\" CacheOnly=\"true\" />\n"
                "  <Directory Path=\"\" AddSubDirs=\"true\" />\n"
                "  <Directory AddSubDirs=\"true\" />\n"
                "</Resources>\n");

  ASSERT_TRUE(mList.LoadResourceDirsFile("resources.cfg", false, false));

  EXPECT_EQ(Registered(), (std::vector<std::string>{"core", "static"}));
  const cResourceDirectory& core = mList.GetDirectories().front();
  EXPECT_TRUE(core.mbAddSubDirs);
  EXPECT_EQ(core.msMask, "*.*");
  EXPECT_FALSE(core.mbOverride);
  EXPECT_FALSE(mList.GetDirectories().back().mbAddSubDirs);

  EXPECT_EQ(Find("wall.dds"), Abs("core/textures/deep/wall.dds"));
  EXPECT_EQ(Find("crate.dae"), Abs("static/crate.dae"));
  // The file exists on disk, so the empty result comes from CacheOnly keeping its folder out of
  // the index.
  EXPECT_EQ(Find("x.dds"), "");
}

TEST(ResourceDirectoryPaths, StaysInsideBase_RefusesAbsolutePathsAndClimbsAboveTheBase) {
  // What counts is the depth after each part, not just at the end. "a/b/../../c" goes 1, 2, 1, 0,
  // 1 and stays inside, while "a/../../x" goes 1, 0, -1 and is refused. Both separators count, and
  // dots within a longer name such as "..c" do not climb.
  const std::pair<const char16_t*, bool> vCases[] = {
      {u"", true},          {u"core", true},         {u"a/b\\c/", true},   {u"./a/./b", true},
      {u"a/../b", true},    {u"a/b/../../c", true},  {u"a..b/..c", true},  {u"/etc", false},
      {u"\\share", false}, {u"..", false},          {u"../x", false},     {u"a/../../x", false},
      {u"a\\..\\..", false}, {u"./../x", false},      {u"a/b/../../../x", false},
  };
  for (const auto& [sPath, bInside] : vCases) {
    EXPECT_EQ(cResourceDirectoryList::StaysInsideBase(sPath), bInside) << cString::To8Char(sPath);
  }
}

// Whatever a data file says, folders outside the game's (or a mod's) stay out of the index.
TEST_F(ResourceDirectoryTest, ResourceDirs_FoldersOutsideTheBaseAreRefusedWithAnError) {
  mFolder.Write("outside/secret.dds");
  mFolder.Write("game/textures/a.dds");
  mFolder.Write("game/mods/m/models/b.dae");
  const std::string sGameName = "../" + mFolder.Root().filename().string() + "/outside";
  // The last entry begins with more than one slash, so it still counts as absolute although a
  // single leading slash is accepted elsewhere.
  mFolder.Write("game/resources.cfg", "<R><D Path=\"textures\"/><D Path=\"../outside\" AddSubDirs=\"true\"/>"
                                      "<D Path=\"" + sGameName + "\"/><D Path=\"//" + Abs("outside") + "\"/></R>");
  // "../../textures" leads back to the game's own registered folder, yet it is refused: for a file
  // loaded as relative, the base is the file's folder, "mods/m".
  mFolder.Write("game/mods/m/mod.cfg", "<R><D Path=\"models\"/><D Path=\"../../textures\"/></R>");
  // Makes "game" the base, so that its sibling "outside" really lies out of reach.
  test::cWorkingFolder gameCwd(mFolder.Root() / "game");

  test::cLogCapture log;
  ASSERT_TRUE(mList.LoadResourceDirsFile("resources.cfg", false, false));
  ASSERT_TRUE(mList.LoadResourceDirsFile("mods/m/mod.cfg", true, true));

  EXPECT_EQ(Registered(), (std::vector<std::string>{"textures", "mods/m/models"}));
  EXPECT_EQ(log.CountContaining("in 'resources.cfg' leaves the program's folders; skipped!"), 3);
  EXPECT_EQ(log.Count("ERROR: Resource folder '../../textures' in 'mods/m/mod.cfg' leaves the program's folders; "
                      "skipped!\n"),
            1);
  EXPECT_EQ(Find("secret.dds"), "");
  EXPECT_EQ(Find("b.dae"), Abs("game/mods/m/models/b.dae"));
}

TEST_F(ResourceDirectoryTest, ResourceDirs_UnreadableFileRegistersNothingAndSaysSo) {
  // The Directory element is not closed. Its "core" entry comes before the error, and even so
  // nothing may be registered from a file that fails to parse.
  mFolder.Write("broken.cfg", "<Resources><Directory Path=\"core\"></Resources>");
  test::cLogCapture log;
  EXPECT_FALSE(mList.LoadResourceDirsFile("broken.cfg", false, false));
  EXPECT_FALSE(mList.LoadResourceDirsFile("missing.cfg", false, false));
  EXPECT_EQ(log.Count("ERROR: Couldn't load XML file 'broken.cfg'!\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Couldn't load XML file 'missing.cfg'!\n"), 1);
  EXPECT_TRUE(mList.GetDirectories().empty());
}

TEST_F(ResourceDirectoryTest, ResourceDirs_RelativeFileOverridesEarlierFilesAtTheSameLocation) {
  mFolder.Write("textures/a.dds");
  mFolder.Write("other/a.dds");
  mFolder.Write("mods/m/textures/a.dds");
  mFolder.Write("resources.cfg", "<R><D Path=\"textures\"/><D Path=\"other\"/></R>");
  mFolder.Write("mods/m/mod.cfg", "<R><D Path=\"textures\"/></R>");

  ASSERT_TRUE(mList.LoadResourceDirsFile("resources.cfg", false, false));
  // Backslashes in the config file's name must still yield the folder "mods/m" as the base.
  ASSERT_TRUE(mList.LoadResourceDirsFile("mods\\m\\mod.cfg", true, true));

  EXPECT_EQ(Registered(), (std::vector<std::string>{"textures", "other", "mods/m/textures"}));
  EXPECT_TRUE(mList.GetDirectories().back().mbOverride);
  std::vector<std::string> vPaths;
  for (const tWString& sPath : mSearcher.GetFilePaths("a.dds", false)) vPaths.push_back(cSystem::WideToUtf8(sPath));
  // The mod's file replaces the one at the same location below its base, "textures/a.dds".
  // "other/a.dds" shares just the file name, so it stays.
  EXPECT_EQ(vPaths, (std::vector<std::string>{Abs("other/a.dds"), Abs("mods/m/textures/a.dds")}));
}

TEST_F(ResourceDirectoryTest, ResourceDirs_RelativeToFileWithoutFolderStaysInTheWorkingFolder) {
  mFolder.Write("textures/a.dds");
  mFolder.Write("mod.cfg", "<R><D Path=\"textures\"/></R>");
  // The file name has no folder part, so the entry must stay plain "textures", without a separator
  // put in front.
  ASSERT_TRUE(mList.LoadResourceDirsFile("mod.cfg", true, false));
  EXPECT_EQ(Registered(), (std::vector<std::string>{"textures"}));
  EXPECT_EQ(Find("a.dds"), Abs("textures/a.dds"));
}

TEST_F(ResourceDirectoryTest, ResourceDirs_SameDirectoryTwiceIsOneRecordAndRescansForNewFiles) {
  mFolder.Write("d/x.dds");
  EXPECT_TRUE(mList.AddResourceDir(u"d", false, "*.*", false));
  // Written after the first scan, which therefore cannot have indexed it.
  mFolder.Write("d/y.dds");
  EXPECT_TRUE(mList.AddResourceDir(u"d", false, "*.*", false));
  // A record differing in any flag is another directory.
  EXPECT_TRUE(mList.AddResourceDir(u"d", true, "*.*", false));

  EXPECT_EQ(Registered(), (std::vector<std::string>{"d", "d"}));
  // Repeated scans of one folder must not index the same file twice.
  EXPECT_EQ(mSearcher.GetFilePaths("x.dds", false).size(), 1u);
  EXPECT_EQ(Find("y.dds"), Abs("d/y.dds"));
}

TEST_F(ResourceDirectoryTest, ResourceDirs_NewFileIsAddedOnlyInARegisteredFolder) {
  mFolder.MakeFolder("d/sub");
  mList.AddResourceDir(u"d", true, "*.*", false);
  // These files appear after the folder was scanned, so the index does not know them until
  // AddResourceFile is called.
  mFolder.Write("d/new.dds");
  mFolder.Write("d/sub/deep.dds");
  mFolder.Write("elsewhere/new2.dds");

  EXPECT_TRUE(mList.AddResourceFile(u"d/new.dds", true));
  EXPECT_TRUE(mList.AddResourceFile(u"d\\new.dds", true));
  // Folders compare as registered: the absolute path of a relative directory does not match.
  EXPECT_FALSE(mList.AddResourceFile(mFolder.Write("d/NOTES"), true));
  EXPECT_TRUE(mList.AddResourceFile(u"d/NOTES", true));
  // The lookup ignores case, and a name without an extension still passes the "*.*" mask.
  EXPECT_EQ(Find("notes"), Abs("d/NOTES"));
  // Refused although "d" was registered with its subfolders: the file's folder must itself be a
  // record, and "d/sub" is not one.
  EXPECT_FALSE(mList.AddResourceFile(u"d/sub/deep.dds", true));
  EXPECT_FALSE(mList.AddResourceFile(u"elsewhere/new2.dds", true));

  EXPECT_EQ(mSearcher.GetFilePaths("new.dds", false).size(), 1u);
  EXPECT_EQ(Find("new.dds"), Abs("d/new.dds"));
  EXPECT_EQ(Find("new2.dds"), "");
}

TEST_F(ResourceDirectoryTest, ResourceDirs_ClearForgetsDirectoriesAndFiles) {
  mFolder.Write("d/x.dds");
  mList.AddResourceDir(u"d", false, "*.*", false);
  mList.ClearResourceDirs();
  EXPECT_TRUE(mList.GetDirectories().empty());
  // The file is still on disk, so this shows that clearing the list empties the searcher's index
  // too.
  EXPECT_EQ(Find("x.dds"), "");
}

}  // namespace
}  // namespace vyke
