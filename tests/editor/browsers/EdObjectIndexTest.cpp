// The object index over a folder of the test's own, without an engine: a plain kind of entry
// whose data is the file's first byte. Times are set on disk so that every change is seen.

#include "editor/browsers/EdObjectIndex.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/framework/EdFunction.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// Checks which changes on disk an object index notices between visits, and what its XML cache file
// holds after each. The small classes plug into the index through its factory methods: the index
// makes directories, a directory makes entries, and an entry reads its data from its file. The
// fixture builds a folder with fixed times. Tests call Rebuild on an index and then look at the
// entries, the cache and two counters, one for completion tasks asked for and one for
// continuations run. A second index on the same cache path plays the later visit, so state passes
// between visits through the cache file.
class cPlainEntry : public iEdObjectIndexEntry {
 public:
  using iEdObjectIndexEntry::iEdObjectIndexEntry;
  bool BuildThumbnail() override { return true; }
  // Takes the whole first line as the data. Returning false makes the read fail, which happens for
  // a file that cannot be opened, one with no content, and one whose first line is exactly
  // "broken". The clear comes first because getline leaves the string untouched when the stream is
  // already bad, and old data would survive.
  bool ReadFileData() override {
    std::ifstream file(cSystem::WideToUtf8(GetFullPath()));
    msData.clear();
    return std::getline(file, msData) && msData != "broken";
  }
  void SaveSpecificToElement(cXmlElement* apElement) override { apElement->SetAttributeString("Data", msData); }
  tWString GetThumbnailPath() override { return GetFullPath() + u".jpg"; }
  std::string msData;
};

class cPlainDir : public iEdObjectIndexDir {
 public:
  using iEdObjectIndexDir::iEdObjectIndexDir;
  iEdObjectIndexEntry* CreateEntry() override { return new cPlainEntry(this); }
};

// Global because the task factory is a plain function without a context argument. It outlives each
// test, so SetUp resets it, and tests with two visits reset it again before the second.
int gTasksAsked = 0;
// Returns no task, so nothing completes the entries behind the test's back; a test that wants them
// complete calls CompleteAll itself.
iEdTask* CountTask(iEdObjectIndex*) {
  ++gTasksAsked;
  return nullptr;
}

class cCountCall : public iEdFunction {
 public:
  // Keeps a pointer to the caller's counter, which therefore has to outlive the index that may run
  // this call.
  explicit cCountCall(int* apCount) : mpCount(apCount) {}
  void Call() override { ++*mpCount; }
  int* mpCount;
};

class cPlainIndex : public iEdObjectIndex {
 public:
  // "Plain" becomes the name of the cache's top element and "Item" that of each entry's element.
  // The space after the comma in the type list is deliberate: the masks must still come out as
  // "*.txt" and "*.dat".
  cPlainIndex(const tWString& asRoot, int alLevels = 0)
      : iEdObjectIndex(nullptr, asRoot, u"tst", "Plain", "Item", "txt, dat", alLevels) {}
  iEdObjectIndexDir* CreateDir(iEdObjectIndexDir* apParent) override { return new cPlainDir(this, apParent); }
};

// Sets access and modification time in whole seconds. ASSERT_EQ returns from this helper alone, so
// a failure is recorded but the calling test carries on.
void SetModified(const tWString& asPath, time_t alTime) {
  utimbuf times{alTime, alTime};
  ASSERT_EQ(utime(cSystem::WideToUtf8(asPath).c_str(), &times), 0);
}

// Reads through the stream buffer, so spaces and line ends are kept and two caches can be compared
// byte for byte. A file that cannot be opened gives an empty string.
std::string ReadText(const tWString& asPath) {
  std::ifstream file(cSystem::WideToUtf8(asPath));
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(EdObjectIndexPathsTest, RootPathFolderNameAndMasks) {
  struct tCase {
    tWString msGiven, msRoot, msFolder;
  };
  // Exactly one trailing slash is cut: "C:/tex/walls/" loses its slash, while "C:/tex//" still
  // ends in one.
  for (const tCase& c : {tCase{u"C:/tex/walls/", u"C:/tex/walls", u"walls"}, tCase{u"C:/tex/walls", u"C:/tex/walls", u"walls"},
                         tCase{u"walls", u"walls", u"walls"}, tCase{u"C:/tex//", u"C:/tex/", u""}}) {
    cPlainIndex index(c.msGiven);
    EXPECT_EQ(index.GetRootPath(), c.msRoot) << cString::To8Char(c.msGiven);
    EXPECT_EQ(index.GetFolderName(), c.msFolder) << cString::To8Char(c.msGiven);
    // Constructing an index scans nothing, so these paths need not exist; the root directory
    // appears with Rebuild.
    EXPECT_EQ(index.GetRootDir(), nullptr);
    EXPECT_FALSE(index.IsDirty());
  }
  cPlainIndex index(u"/a/b");
  EXPECT_EQ(index.GetFileMasks(), (tWStringVec{u"*.txt", u"*.dat"}));
  // The default cache path is just the folder's name plus the extension, with no directory in
  // front. That is why MakeIndex sets a path inside the temporary folder.
  EXPECT_EQ(index.GetCachePath(), u"b.tst");
}

class EdObjectIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gTasksAsked = 0;
    mRoot.MakeFolder("walls/sub");
    Put("rock.diffuse.txt", "rock", 1000);
    Put("Brick.dat", "brick", 1000);
    Put("notes.md", "skipped", 1000);
    Put("sub/deep.txt", "deep", 1000);
    // Folder times are set after all files are written, since creating a file in a folder updates
    // that folder's own time.
    SetModified(mRoot.Path("walls/sub"), 1000);
    SetModified(mRoot.Path("walls"), 1000);
  }
  // Creating a new file also moves the time of the folder around it, so tests that add one and
  // need a known folder time call SetModified on the folder afterwards.
  void Put(const std::string& asName, const std::string& asText, time_t alTime) {
    SetModified(mRoot.Write("walls/" + asName, asText), alTime);
  }
  std::unique_ptr<cPlainIndex> MakeIndex(int alLevels = 0) {
    auto pIndex = std::make_unique<cPlainIndex>(mRoot.Path("walls/"), alLevels);
    // The cache lies beside "walls", not in it, so writing it does not alter the time of the
    // indexed folder.
    pIndex->SetCachePath(mRoot.Path("walls.tst"));
    pIndex->SetCompletionTaskFactory(&CountTask);
    pIndex->SetContinuation(new cCountCall(&mlContinued));
    return pIndex;
  }
  // Completes every entry and writes the cache, as the completion task does.
  static void CompleteAll(iEdObjectIndex& aIndex) {
    // Walks the root's entries alone; entries in sub-folders are not completed here.
    for (auto& [sName, pEntry] : aIndex.GetRootDir()->GetEntries()) pEntry->Complete();
    aIndex.Save();
  }
  // The document comes from the caller because the returned element lives inside it and must not
  // be used after it is gone. The result is null when there is no "RootDir".
  cXmlElement* LoadCache(cXmlDocumentTiny& aDoc) {
    EXPECT_TRUE(aDoc.CreateFromFile(mRoot.Path("walls.tst")));
    return aDoc.GetFirstElement("RootDir");
  }

  test::cTempFolder mRoot;
  // Starts at 0 for each test, as gtest builds a new fixture object every time; a test's two
  // visits add to the same count.
  int mlContinued = 0;
};

TEST_F(EdObjectIndexTest, FirstVisitWritesIncompleteEntriesAndAsksForTheTask) {
  auto pIndex = MakeIndex();
  pIndex->Rebuild();
  EXPECT_EQ(gTasksAsked, 1);
  // Work left to do means the task is asked for and the continuation is held back; the visit
  // without changes below shows the reverse.
  EXPECT_EQ(mlContinued, 0);
  const auto& entries = pIndex->GetRootDir()->GetEntries();
  ASSERT_EQ(entries.size(), 2u);
  // Byte order: the capital first; the base rule cuts the last extension only.
  EXPECT_EQ(entries.begin()->first, "Brick");
  EXPECT_EQ(std::next(entries.begin())->first, "rock.diffuse");

  cXmlDocumentTiny doc;
  cXmlElement* pRoot = LoadCache(doc);
  EXPECT_EQ(doc.GetValue(), "Plain");
  EXPECT_EQ(doc.GetAttributeString("Version"), "5");
  ASSERT_NE(pRoot, nullptr);
  // The fallback "x" tells a missing attribute from one that is present, as it would be returned
  // if RelPath had not been written.
  EXPECT_EQ(pRoot->GetAttributeString("RelPath", "x"), "");
  EXPECT_EQ(pRoot->GetAttributeUInt64("DateModified"),
            static_cast<uint64_t>(iEdObjectIndex::GetFileTime(mRoot.Path("walls"))));
  EXPECT_EQ(pRoot->GetFirstElement("SubDirs"), nullptr) << "0 levels never write sub-folders";
  cXmlElement* pEntries = pRoot->GetFirstElement("Entries");
  ASSERT_NE(pEntries, nullptr);
  int lItems = 0;
  for (iXmlNode* pNode : pEntries->GetChildren()) {
    cXmlElement* pItem = pNode->ToElement();
    ++lItems;
    EXPECT_EQ(pItem->GetValue(), "Item");
    // A time of 0 marks the entry as incomplete in the cache; once completed, the same attribute
    // is nonzero.
    EXPECT_EQ(pItem->GetAttributeString("DateModified"), "0");
    EXPECT_EQ(pItem->GetAttribute("Data"), nullptr) << "an incomplete entry carries no kind attributes";
  }
  EXPECT_EQ(lItems, 2);

  CompleteAll(*pIndex);
  cXmlDocumentTiny complete;
  // The first child is Brick because entries are written in the map's order.
  cXmlElement* pItem = LoadCache(complete)->GetFirstElement("Entries")->GetFirstElement();
  EXPECT_EQ(pItem->GetAttributeString("Filename"), "Brick.dat");
  EXPECT_EQ(pItem->GetAttributeString("Data"), "brick");
  EXPECT_NE(pItem->GetAttributeUInt64("DateModified"), 0u);
}

TEST_F(EdObjectIndexTest, SecondVisitWithoutChangeRunsTheContinuationAndWritesNothing) {
  {
    // The inner scope destroys the first index, so the second one has nothing but the cache file
    // to learn from.
    auto pIndex = MakeIndex();
    pIndex->Rebuild();
    CompleteAll(*pIndex);
  }
  const std::string sCache = ReadText(mRoot.Path("walls.tst"));
  // Moves the cache's time well into the past. A rewrite would then show in the time even if it
  // produced identical text.
  SetModified(mRoot.Path("walls.tst"), 500);
  const int64_t lCacheTime = iEdObjectIndex::GetFileTime(mRoot.Path("walls.tst"));
  gTasksAsked = 0;
  auto pIndex = MakeIndex();
  test::cLogCapture log;
  pIndex->Rebuild();
  EXPECT_EQ(gTasksAsked, 0);
  EXPECT_EQ(mlContinued, 1);
  EXPECT_EQ(log.CountContaining("Refreshing index Plain took "), 1);
  EXPECT_EQ(iEdObjectIndex::GetFileTime(mRoot.Path("walls.tst")), lCacheTime) << "no write";
  EXPECT_EQ(ReadText(mRoot.Path("walls.tst")), sCache);
  // Nobody called Complete on this index, so the completeness was restored from the cache.
  for (auto& [sName, pEntry] : pIndex->GetRootDir()->GetEntries()) EXPECT_TRUE(pEntry->IsComplete()) << sName;
}

TEST_F(EdObjectIndexTest, TouchedAddedAndDeletedFilesAreFound) {
  {
    auto pIndex = MakeIndex();
    pIndex->Rebuild();
    CompleteAll(*pIndex);
  }
  Put("rock.diffuse.txt", "rock2", 2000);
  Put("new.txt", "new", 2000);
  std::filesystem::remove(mRoot.Root() / "walls/Brick.dat");
  // Adding and removing files has set the folder's time to the present; 2000 gives it a known
  // value that still differs from the 1000 held in the cache.
  SetModified(mRoot.Path("walls"), 2000);
  gTasksAsked = 0;
  auto pIndex = MakeIndex();
  pIndex->Rebuild();
  EXPECT_EQ(gTasksAsked, 1);
  EXPECT_EQ(mlContinued, 0);
  const auto& entries = pIndex->GetRootDir()->GetEntries();
  // Two entries at first, plus "new", minus "Brick", makes two again, so the names are checked as
  // well as the count.
  ASSERT_EQ(entries.size(), 2u);
  ASSERT_EQ(entries.count("Brick"), 0u);
  EXPECT_FALSE(entries.at("rock.diffuse")->IsComplete());
  EXPECT_FALSE(entries.at("new")->IsComplete());
  EXPECT_EQ(pIndex->GetRootDir()->GetDateModified(), iEdObjectIndex::GetFileTime(mRoot.Path("walls")));

  cXmlDocumentTiny doc;
  int lItems = 0;
  for (iXmlNode* pNode : LoadCache(doc)->GetFirstElement("Entries")->GetChildren()) {
    EXPECT_NE(pNode->ToElement()->GetAttributeString("Filename"), "Brick.dat");
    ++lItems;
  }
  EXPECT_EQ(lItems, 2);
}

TEST_F(EdObjectIndexTest, BrokenEntryStaysIncompleteAndIsRetried) {
  Put("bad.txt", "broken", 1000);
  SetModified(mRoot.Path("walls"), 1000);
  {
    auto pIndex = MakeIndex();
    pIndex->Rebuild();
    test::cLogCapture log;
    CompleteAll(*pIndex);
    EXPECT_EQ(log.CountContaining("Broken entry: " + cSystem::WideToUtf8(mRoot.Path("walls/bad.txt"))), 1);
    EXPECT_FALSE(pIndex->GetRootDir()->GetEntries().at("bad")->IsComplete());
  }
  // Nothing on disk changes between the visits, so the task asked for below can be due to the
  // incomplete entry alone.
  gTasksAsked = 0;
  auto pIndex = MakeIndex();
  pIndex->Rebuild();
  EXPECT_EQ(gTasksAsked, 1) << "an incomplete entry counts as a change on every visit";
}

// A cache of another version, or one without its folder, is as good as none: the disk is
// scanned and the cache written anew.
TEST_F(EdObjectIndexTest, UnusableCacheIsReplacedByAScanOfTheDisk) {
  for (const std::string& sCache : {std::string("<Plain Version=\"4\"><RootDir RelPath=\"\" DateModified=\"1\"/></Plain>"),
                                    std::string("<Plain Version=\"5\"/>"), std::string("<Plain"), std::string("")}) {
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // Rebuild reads it. Opening it also truncates the cache left by the previous round.
    std::ofstream(mRoot.Root() / "walls.tst") << sCache;
    gTasksAsked = 0;
    auto pIndex = MakeIndex();
    pIndex->Rebuild();
    EXPECT_EQ(gTasksAsked, 1) << sCache;
    EXPECT_EQ(mlContinued, 0) << sCache;
    EXPECT_EQ(pIndex->GetRootDir()->GetEntries().size(), 2u) << sCache;
    cXmlDocumentTiny doc;
    EXPECT_NE(LoadCache(doc), nullptr) << sCache;
  }
}

// A folder with nothing to list writes no "Entries"; a sub-folder holding nothing is not kept, so
// no "SubDirs" either. A file whose name the narrow form cannot hold cannot be found again by it,
// so it never becomes an entry.
TEST_F(EdObjectIndexTest, EmptyFoldersWriteNeitherEntriesNorSubDirs) {
  // The literal is split because a hex escape takes every hex digit that follows, and the "a" of
  // "all" would be read as part of it.
  Put("\xc5\xb5" "all.txt", "wide", 1000);
  std::filesystem::remove(mRoot.Root() / "walls/rock.diffuse.txt");
  std::filesystem::remove(mRoot.Root() / "walls/Brick.dat");
  std::filesystem::remove(mRoot.Root() / "walls/sub/deep.txt");
  Put("sub/skipped.md", "not listed", 1000);
  // With 0 levels sub-folders are not listed in any case; the round with 1 level is the one that
  // shows "sub" being dropped for holding no listed file.
  for (int lLevels : {0, 1}) {
    auto pIndex = MakeIndex(lLevels);
    pIndex->Rebuild();
    EXPECT_TRUE(pIndex->GetRootDir()->GetEntries().empty()) << lLevels;
    EXPECT_TRUE(pIndex->GetRootDir()->GetSubDirs().empty()) << lLevels;
    cXmlDocumentTiny doc;
    cXmlElement* pRoot = LoadCache(doc);
    ASSERT_NE(pRoot, nullptr) << lLevels;
    EXPECT_EQ(pRoot->GetFirstElement("Entries"), nullptr) << lLevels;
    EXPECT_EQ(pRoot->GetFirstElement("SubDirs"), nullptr) << lLevels;
    // Without this the second round would start from the first round's cache instead of a fresh
    // scan.
    std::filesystem::remove(mRoot.Root() / "walls.tst");
  }
}

TEST_F(EdObjectIndexTest, SubFolderLevelsWriteAndReadSubDirs) {
  auto pIndex = MakeIndex(1);
  pIndex->Rebuild();
  ASSERT_EQ(pIndex->GetRootDir()->GetSubDirs().size(), 1u);
  iEdObjectIndexDir* pSub = pIndex->GetRootDir()->GetSubDirs().at(u"sub");
  EXPECT_EQ(pSub->GetRelPath(), u"sub");
  EXPECT_EQ(pSub->GetFullPath(), mRoot.Path("walls") + u"/sub");
  // The root's full path is the root path, a slash and its relative path, so it ends in a slash
  // while the sub-folder's does not.
  EXPECT_EQ(pIndex->GetRootDir()->GetFullPath(), mRoot.Path("walls") + u"/");
  cXmlDocumentTiny doc;
  cXmlElement* pDir = LoadCache(doc)->GetFirstElement("SubDirs")->GetFirstElement("Dir");
  ASSERT_NE(pDir, nullptr);
  EXPECT_EQ(pDir->GetAttributeString("RelPath"), "sub");
  ASSERT_NE(pDir->GetFirstElement("Entries"), nullptr);
  EXPECT_EQ(pDir->GetFirstElement("Entries")->GetFirstElement()->GetAttributeString("Filename"), "deep.txt");

  std::filesystem::remove_all(mRoot.Root() / "walls/sub");
  SetModified(mRoot.Path("walls"), 3000);
  test::cLogCapture log;
  // Refresh works on the index already in memory, unlike the tests above that build a second one.
  // It takes "sub" out of the map, so pSub is not used from here on.
  pIndex->Refresh();
  EXPECT_TRUE(pIndex->GetRootDir()->GetSubDirs().empty());
  EXPECT_EQ(log.CountContaining("Error finding Directory sub in list for path "), 1);
}

}  // namespace
}  // namespace vyke
