/*
 * Checks how the file searcher builds its index from folders and single files, and how it picks
 * one path when several share a name. Each test writes real files under a temporary root,
 * registers folders by relative path and compares the absolute paths that come back. Order matters
 * throughout: files written after a folder was scanned stay unknown until a rescan or AddFile, and
 * the order of registration decides between equal candidates. The last test runs lookups on three
 * threads while the index grows.
 */
#include "engine/resources/FileSearcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// Folders are registered relative to the working folder, as resource-directory files give them.
class FileSearcherTest : public ::testing::Test {
 protected:
  // Tests that register the same folder a second time call AddDirectory directly, because they
  // need its fifth argument, the rescan flag, to be true.
  void Add(const std::string& asFolder, bool abSubDirs = false, bool abOverride = false) {
    mSearcher.AddDirectory(cString::To16Char(asFolder), "*.*", abSubDirs, true, false, abOverride);
  }
  std::string Find(const std::string& asName, int* apScore = nullptr) {
    return cSystem::WideToUtf8(mSearcher.GetFilePath(asName, apScore));
  }
  // Lookups return absolute paths although folders are registered relative, so expectations are
  // built from the temporary root.
  std::string Abs(const std::string& asRelative) const { return cSystem::WideToUtf8(mFolder.Path(asRelative)); }
  std::vector<std::string> FindAll(const std::string& asName, bool abSorted = false) {
    std::vector<std::string> vPaths;
    for (const tWString& sPath : mSearcher.GetFilePaths(asName, abSorted)) vPaths.push_back(cSystem::WideToUtf8(sPath));
    return vPaths;
  }

  test::cTempFolder mFolder;
  // Takes its path from mFolder, so it must be declared after it.
  test::cWorkingFolder mCwd{mFolder.Root()};
  cFileSearcher mSearcher;
};

TEST_F(FileSearcherTest, FileSearcher_FindsFileByNameIgnoringCaseButComparesFoldersExactly) {
  mFolder.Write("models/chair.dae");
  Add("models");

  int lScore = -1;
  // "Models" differs from "models" in case, so the folder earns no point, yet the file is still
  // returned as the only candidate. The next request spells the folder exactly and scores 1.
  EXPECT_EQ(Find("Models/Chair.DAE", &lScore), Abs("models/chair.dae"));
  EXPECT_EQ(lScore, 0);
  EXPECT_EQ(Find("models/CHAIR.dae", &lScore), Abs("models/chair.dae"));
  EXPECT_EQ(lScore, 1);
  EXPECT_EQ(Find("chair.dae"), Abs("models/chair.dae"));
}

TEST_F(FileSearcherTest, FileSearcher_PrefersCandidateWithMatchingFolders) {
  mFolder.Write("a/x.dds");
  mFolder.Write("b/x.dds");
  Add("a");
  Add("b");

  // The score counts the requested folders that match the candidate's path. "c/x.dds" matches
  // neither, so the first indexed file wins with 0; "other\b\x.dds" is split at backslashes and
  // still earns 1 for "b".
  struct {
    const char* msRequest;
    const char* msExpected;
    int mlScore;
  } vCases[] = {
      {"b/x.dds", "b/x.dds", 1},
      {"c/x.dds", "a/x.dds", 0},
      {"a/x.dds", "a/x.dds", 1},
      {"other\\b\\x.dds", "b/x.dds", 1},
  };
  for (const auto& c : vCases) {
    int lScore = -1;
    EXPECT_EQ(Find(c.msRequest, &lScore), Abs(c.msExpected)) << c.msRequest;
    EXPECT_EQ(lScore, c.mlScore) << c.msRequest;
  }
  // Without folders the first indexed file wins, and the score is left as it was.
  int lScore = 7;
  EXPECT_EQ(Find("x.dds", &lScore), Abs("a/x.dds"));
  EXPECT_EQ(lScore, 7);
}

// The key is the narrow file name: characters past 255 turn into '_' and only ASCII letters
// are lower-cased; the full path keeps the real name.
TEST_F(FileSearcherTest, FileSearcher_KeysAreNarrowLowerCasedNames) {
  // The escape ends at 'm', which is not a hexadecimal digit, so the name continues as plain text.
  const std::string sOmega = "\xCE\xA9mega.DDS";  // U+03A9 in UTF-8
  mFolder.Write("d/" + sOmega);
  Add("d");
  // The request is lower-cased to "_mega.dds", the same key that the omega's replacement by '_'
  // gives the file.
  EXPECT_EQ(Find("_MEGA.dds"), Abs("d/" + sOmega));
  EXPECT_EQ(FindAll("_mega.dds"), std::vector<std::string>{Abs("d/" + sOmega)});
  EXPECT_EQ(Find("omega.dds"), "");
}

TEST_F(FileSearcherTest, FileSearcher_DeeperFolderMatchScoresHigher) {
  mFolder.Write("lib/static/wood/crate.dds");
  mFolder.Write("lib/static/metal/crate.dds");
  Add("lib", true);

  int lScore = 0;
  // Both requested folders match, which gives 2. The folders in front of "static" are not in the
  // request and add nothing.
  EXPECT_EQ(Find("static/wood/crate.dds", &lScore), Abs("lib/static/wood/crate.dds"));
  EXPECT_EQ(lScore, 2);
  EXPECT_EQ(Find("static/metal/crate.dds", &lScore), Abs("lib/static/metal/crate.dds"));
  EXPECT_EQ(lScore, 2);
}

TEST_F(FileSearcherTest, FileSearcher_NeverLooksUpBareExtensionsOrOneCharacterNames) {
  mFolder.Write("d/a");
  mFolder.Write("d/ab");
  mFolder.Write("d/readme");
  Add("d");

  // The files "a" and "ab" both exist in the scanned folder, so the empty result for "a" comes
  // from the length rule and not from a missing file.
  EXPECT_EQ(Find(".dds"), "");
  EXPECT_EQ(Find("a"), "");
  EXPECT_EQ(Find(""), "");
  EXPECT_TRUE(FindAll("a").empty());
  // A name without any extension is looked up.
  EXPECT_EQ(Find("ab"), Abs("d/ab"));
  EXPECT_EQ(Find("README"), Abs("d/readme"));
}

TEST_F(FileSearcherTest, FileSearcher_UnknownNameGivesEmptyPathAndScoreZero) {
  mFolder.Write("d/x.dds");
  Add("d");
  int lScore = 5;
  EXPECT_EQ(Find("missing.dds", &lScore), "");
  // A failed lookup overwrites the 5 with 0, unlike a successful request without folders, which
  // leaves the score alone.
  EXPECT_EQ(lScore, 0);
}

// A folder removed takes its files, those added one by one included, out of the index and out
// of the folder list; the same names in other folders, and its sub-folders' files, stay.
TEST_F(FileSearcherTest, FileSearcher_ARemovedFolderTakesItsFilesAlong) {
  mFolder.Write("first/crate.dae");
  mFolder.Write("first/only.dae");
  mFolder.Write("first/sub/deep.dae");
  mFolder.Write("second/crate.dae");
  Add("first");
  Add("second");
  // "first" was registered without sub-folders, so this file enters the index only through
  // AddFile. Its folder is "first/sub", which is why removing "first" leaves it in place.
  mSearcher.AddFile(mFolder.Path("first/sub/deep.dae"), true, false);
  mFolder.Write("first/late.dae");
  mSearcher.AddFile(mFolder.Path("first/late.dae"), true, false);
  ASSERT_EQ(Find("crate.dae"), Abs("first/crate.dae"));

  mSearcher.RemoveDirectory(u"first");
  EXPECT_EQ(Find("crate.dae"), Abs("second/crate.dae"));
  EXPECT_EQ(Find("only.dae"), "");
  EXPECT_EQ(Find("late.dae"), "");
  EXPECT_EQ(Find("deep.dae"), Abs("first/sub/deep.dae"));
  // The list holds the folder as it was registered, relative and not absolute.
  EXPECT_EQ(mSearcher.GetDirectoryPaths(), tWStringVec{u"second"});
}

TEST_F(FileSearcherTest, FileSearcher_RescanAddsOnlyNewFiles) {
  mFolder.Write("d/x.dds");
  Add("d");
  mFolder.Write("d/y.dds");
  // The rescan meets x.dds again and must not list it twice, while y.dds, written after the first
  // scan, is picked up.
  mSearcher.AddDirectory(u"d", "*.*", false, true, true, false);

  EXPECT_EQ(FindAll("x.dds").size(), 1u);
  EXPECT_EQ(Find("y.dds"), Abs("d/y.dds"));
}

TEST_F(FileSearcherTest, FileSearcher_MaskFiltersByExtension) {
  mFolder.Write("d/x.dds");
  mFolder.Write("d/x.png");
  mSearcher.AddDirectory(u"d", "*.dds", false, true, false, false);
  EXPECT_EQ(Find("x.dds"), Abs("d/x.dds"));
  EXPECT_EQ(Find("x.png"), "");
}

TEST_F(FileSearcherTest, FileSearcher_SubFoldersAreScannedInNameOrderWhateverTheirCreationOrder) {
  // Created in reverse name order, so an unsorted listing would likely give "zeta" first.
  mFolder.Write("root/zeta/same.dds");
  mFolder.Write("root/mid/same.dds");
  mFolder.Write("root/alpha/same.dds");
  Add("root", true);

  EXPECT_EQ(FindAll("same.dds"),
            (std::vector<std::string>{Abs("root/alpha/same.dds"), Abs("root/mid/same.dds"), Abs("root/zeta/same.dds")}));
  EXPECT_EQ(Find("same.dds"), Abs("root/alpha/same.dds"));
}

TEST_F(FileSearcherTest, FileSearcher_SubFolderIsFinishedBeforeTheNextOneStarts) {
  mFolder.Write("root/top.dds");
  mFolder.Write("root/a/deep/f.dds");
  mFolder.Write("root/b/f.dds");
  Add("root", true);
  // A scan going level by level would reach b/f.dds before a/deep/f.dds; finishing "a" first puts
  // the deeper file in front.
  EXPECT_EQ(FindAll("f.dds"), (std::vector<std::string>{Abs("root/a/deep/f.dds"), Abs("root/b/f.dds")}));
  EXPECT_EQ(Find("top.dds"), Abs("root/top.dds"));
}

TEST_F(FileSearcherTest, FileSearcher_HiddenFilesAndFoldersAreSkipped) {
  mFolder.Write("root/.hidden.dds");
  // x.dds has an ordinary name; it stays out because its folder starts with a dot and is not
  // entered.
  mFolder.Write("root/.svn/x.dds");
  Add("root", true);
  EXPECT_EQ(Find(".hidden.dds"), "");
  EXPECT_EQ(Find("x.dds"), "");
}

TEST_F(FileSearcherTest, FileSearcher_OverrideReplacesFilesAtTheSameRelativeLocation) {
  mFolder.Write("textures/a.dds");
  mFolder.Write("other/a.dds");
  mFolder.Write("mods/m/textures/a.dds");
  Add("textures");
  Add("other");
  // The new path ends in "textures/a.dds", so it replaces that file but not "other/a.dds". The
  // replacement goes to the end of the list, so a bare "a.dds" now gives the file from "other".
  Add("mods/m/textures", false, true);

  EXPECT_EQ(FindAll("a.dds"), (std::vector<std::string>{Abs("other/a.dds"), Abs("mods/m/textures/a.dds")}));
  EXPECT_EQ(Find("a.dds"), Abs("other/a.dds"));
  EXPECT_EQ(Find("textures/a.dds"), Abs("mods/m/textures/a.dds"));
}

TEST_F(FileSearcherTest, FileSearcher_WithoutOverrideSameNamedFilesAccumulate) {
  mFolder.Write("textures/a.dds");
  mFolder.Write("mods/m/textures/a.dds");
  Add("textures");
  Add("mods/m/textures");
  EXPECT_EQ(FindAll("a.dds"), (std::vector<std::string>{Abs("textures/a.dds"), Abs("mods/m/textures/a.dds")}));
}

TEST_F(FileSearcherTest, FileSearcher_OverrideRescanOfSameFolderKeepsItsFiles) {
  mFolder.Write("mods/m/textures/a.dds");
  Add("mods/m/textures", false, true);
  // Rescanning with override must not treat the file as its own older version and drop it.
  mSearcher.AddDirectory(u"mods/m/textures", "*.*", false, true, true, true);
  EXPECT_EQ(FindAll("a.dds"), (std::vector<std::string>{Abs("mods/m/textures/a.dds")}));
}

TEST_F(FileSearcherTest, FileSearcher_PathsCanBeSortedByDuplicateIndex) {
  mFolder.Write("textures/a.dds");
  mFolder.Write("x/textures/a.dds");
  mFolder.Write("y/a.dds");
  mFolder.Write("mods/x/textures/a.dds");
  Add("textures");
  Add("x/textures");
  Add("y");
  // Replaces the first two, so it is counted after one survivor although it comes last.
  Add("mods/x/textures", false, true);

  // The index is the number of same-named files present when a file was added. y/a.dds came third
  // and has 2; the override removed two files and found one left, so its file has 1 and sorts
  // first.
  EXPECT_EQ(FindAll("a.dds", false), (std::vector<std::string>{Abs("y/a.dds"), Abs("mods/x/textures/a.dds")}));
  EXPECT_EQ(FindAll("a.dds", true), (std::vector<std::string>{Abs("mods/x/textures/a.dds"), Abs("y/a.dds")}));
}

TEST_F(FileSearcherTest, FileSearcher_AddFileIndexesOneFileWithoutRescan) {
  mFolder.MakeFolder("d");
  Add("d");
  tWString sPath = mFolder.Write("d/new.dds");
  // The lookup reads only the index, so a file written after the scan is not found even though it
  // is on disk.
  EXPECT_EQ(Find("new.dds"), "");
  // Adding the same path twice leaves one entry.
  mSearcher.AddFile(sPath, true, false);
  mSearcher.AddFile(sPath, true, false);
  EXPECT_EQ(FindAll("new.dds"), (std::vector<std::string>{Abs("d/new.dds")}));

  // Without any '.' in the path the file name is still cut from the folder.
  mSearcher.AddFile(mFolder.Write("d/README"), true, false);
  EXPECT_EQ(Find("readme"), Abs("d/README"));
}

TEST_F(FileSearcherTest, FileSearcher_OverrideAppliesToFilesWithoutExtension) {
  mFolder.Write("docs/LICENSE");
  mFolder.Write("mods/docs/LICENSE");
  Add("docs");
  // The override also has to match names that have no '.' to cut at.
  Add("mods/docs", false, true);
  EXPECT_EQ(FindAll("license"), (std::vector<std::string>{Abs("mods/docs/LICENSE")}));
}

TEST_F(FileSearcherTest, FileSearcher_BackslashFoldersAreNormalised) {
  mFolder.Write("d/sub/x.dds");
  tWString sFolder = u"d\\sub";
  mSearcher.AddDirectory(sFolder, "*.*", false, true, false, false);
  // The request uses '/', and its folder "sub" still has to match the one registered with a
  // backslash.
  EXPECT_EQ(Find("sub/x.dds"), Abs("d/sub/x.dds"));
}

TEST_F(FileSearcherTest, FileSearcher_ClearAllForgetsEverything) {
  mFolder.Write("d/x.dds");
  Add("d");
  mSearcher.ClearAll();
  EXPECT_EQ(Find("x.dds"), "");
  EXPECT_TRUE(FindAll("x.dds").empty());
}

TEST_F(FileSearcherTest, FileSearcher_MissingFolderContributesNothing) {
  Add("does_not_exist", true);
  EXPECT_EQ(Find("x.dds"), "");
}

TEST_F(FileSearcherTest, FileSearcher_EmptyFolderMeansTheWorkingFolder) {
  mFolder.Write("sub/x.dds");
  // Sub-folders must be included here, since the file lies one level below the working folder.
  mSearcher.AddDirectory(u"", "*.*", true, true, false, false);
  EXPECT_EQ(Find("x.dds"), Abs("sub/x.dds"));
}

TEST_F(FileSearcherTest, FileSearcher_LookupsFromOtherThreadsRunWhileFilesAreAdded) {
  mFolder.Write("d/x.dds");
  Add("d");
  std::vector<tWString> vNew;
  // These files are written after the scan, so they reach the index only through the AddFile calls
  // below.
  for (int i = 0; i < 200; ++i) vNew.push_back(mFolder.Write("d/n" + std::to_string(i) + ".dds"));

  std::atomic<bool> bDone{false};
  std::atomic<int> lMisses{0};
  std::vector<std::thread> vReaders;
  for (int t = 0; t < 3; ++t) {
    vReaders.emplace_back([&] {
      while (!bDone) {
        // d/x.dds was indexed before the readers started and is never removed, so an empty path at
        // any moment counts as a miss.
        if (mSearcher.GetFilePath("d/x.dds").empty()) ++lMisses;
        // The result is ignored because n7.dds may not have been added yet; the call only makes
        // listing and sorting overlap with the additions.
        mSearcher.GetFilePaths("n7.dds", true);
      }
    });
  }
  for (const tWString& sPath : vNew) mSearcher.AddFile(sPath, true, false);
  // The readers loop until this is set, so it must come before the joins or they would wait
  // forever.
  bDone = true;
  for (std::thread& reader : vReaders) reader.join();

  EXPECT_EQ(lMisses, 0);
  EXPECT_EQ(Find("n199.dds"), Abs("d/n199.dds"));
}

}  // namespace
}  // namespace vyke
