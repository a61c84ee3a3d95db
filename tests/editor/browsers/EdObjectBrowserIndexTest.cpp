/*
 * Checks how an object browser index turns a folder tree and a cache file into entries with
 * statuses, and what it writes back. Apart from the hash check, each test puts files into one
 * temporary folder, in some cases a handwritten cache into another, and then runs Init. EntryOf
 * walks the resulting directory tree to an entry, and ParseCache reads what the index saved.
 * Records and files meet through the hash of the path relative to the root, so the long number in
 * the handwritten records always means static/rocks/rock01.dae. No mesh is measured here: measures
 * come from a record or are set by hand.
 */
#include "editor/browsers/EdObjectBrowserIndex.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/browsers/PlainBrowserEntry.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

// Sets access and modification time, in seconds since the epoch. It must run before the scan that
// is to compare the file's time with a record's TStamp.
void SetModified(const tWString& asPath, time_t alTime) {
  utimbuf times{alTime, alTime};
  ASSERT_EQ(utime(cSystem::WideToUtf8(asPath).c_str(), &times), 0);
}

// Without an editor the cache lies in the working folder; times are read in UTC.
class EdObjectBrowserIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    // The C library takes up the changed TZ for certain only after this call.
    tzset();
  }
  // The full path of the file that the index itself names relative to the working folder.
  tWString Cache() const { return mWork.Path("StaticObjects.index"); }
  // A file that fails to parse is reported as a failure but does not stop the test; the document
  // is returned either way. Each call reads the file afresh, so call it again after a save.
  std::unique_ptr<cXmlDocumentTiny> ParseCache() {
    auto pDoc = std::make_unique<cXmlDocumentTiny>();
    EXPECT_TRUE(pDoc->ParseFile(Cache()));
    return pDoc;
  }
  std::unique_ptr<iEdObjectBrowserIndex> MakeIndex(const tWStringVec& avRoots) {
    return std::make_unique<iEdObjectBrowserIndex>(nullptr, u"StaticObjects", u"dae", avRoots, new test::cPlainBrowserEntryCreator());
  }
  // Walks one folder name at a time and returns null when a folder, the file or a fitting
  // attachment is missing. For static/rocks the first slash is at 6, giving static and a new start
  // of 7; no further slash is found, so the rest, rocks, is taken and the start becomes 12, the
  // length, which ends the loop. An empty folder skips the loop and looks among the root's own
  // files.
  static iEdObjectBrowserEntry* EntryOf(iEdObjectBrowserIndex* apIndex, const tWString& asDir, const tWString& asFile) {
    cEdVirtualDirectory* pDir = apIndex->GetRootDir();
    size_t lStart = 0;
    while (pDir && lStart < asDir.size()) {
      const size_t lSlash = asDir.find(u'/', lStart);
      // Without a further slash the count is npos less the start, still far beyond the string's
      // end, and substr cuts it to what is left.
      auto it = pDir->GetSubDirs().find(asDir.substr(lStart, lSlash - lStart));
      pDir = it == pDir->GetSubDirs().end() ? nullptr : it->second;
      lStart = lSlash == tWString::npos ? asDir.size() : lSlash + 1;
    }
    if (!pDir) return nullptr;
    auto it = pDir->GetFiles().find(asFile);
    return it == pDir->GetFiles().end() ? nullptr : dynamic_cast<iEdObjectBrowserEntry*>(it->second->GetAttachment());
  }

  test::cTempFolder mWork;
  // Must stay declared after mWork, whose path it takes on construction. Members are destroyed in
  // reverse, so it goes before the folder does.
  test::cWorkingFolder mInWork{mWork.Root()};
  test::cTempFolder mRoot;
};

TEST_F(EdObjectBrowserIndexTest, RecordsAreKeyedByTheHashOfTheRelativePath) {
  // The literal pins the hash itself: if the function changed, the records of existing caches
  // would no longer match their files. The path has forward slashes and no leading one.
  EXPECT_EQ(cString::GetHash64W(u"static/rocks/rock01.dae"), 10965305517814296271ull);
  EXPECT_EQ(cString::GetHash64W(u""), 0u);
}

TEST_F(EdObjectBrowserIndexTest, AFirstScanWritesNeverComputedRecords) {
  mRoot.Write("static/rocks/rock01.dae");
  mRoot.Write("static/tree.dae");
  auto pIndex = MakeIndex({mRoot.Path()});
  EXPECT_EQ(pIndex->GetCachePath(), u"StaticObjects.index");
  EXPECT_FALSE(pIndex->IsLoaded());
  // True because the scan found something new; the Refresh at the end of this test finds nothing
  // and returns false.
  EXPECT_TRUE(pIndex->Init());
  EXPECT_TRUE(pIndex->IsLoaded());
  iEdObjectBrowserEntry* pRock = EntryOf(pIndex.get(), u"static/rocks", u"rock01.dae");
  ASSERT_NE(pRock, nullptr);
  // Without a record to name it, the entry takes the file's name less its extension.
  EXPECT_EQ(pRock->GetEntryName(), u"rock01");
  EXPECT_EQ(pRock->GetStatus(), eEdObjectBrowserFileStatus_New);

  auto pDoc = ParseCache();
  EXPECT_EQ(pDoc->GetValue(), "Cache");
  EXPECT_EQ(pDoc->GetAttributeString("Version"), "6");
  // One record for each file; the folders static and rocks get none.
  ASSERT_EQ(pDoc->GetChildren().size(), 2u);
  // Ascending keys; each record as never computed, with five attributes only.
  cXmlElement* pFirst = pDoc->GetFirstElement();
  EXPECT_EQ(pFirst->GetValue(), "Entry");
  // The document model keeps attributes in name order.
  EXPECT_EQ(pFirst->GetAttributeOrder(), (tStringList{"Hash", "Name", "PhIdx", "Status", "TStamp"}));
  std::vector<uint64_t> vKeys;
  for (iXmlNode* pNode : pDoc->GetChildren()) {
    cXmlElement* pEntry = pNode->ToElement();
    vKeys.push_back(pEntry->GetAttributeUInt64("Hash"));
    // A record never computed belongs to no root yet and holds 255 here, where a computed one
    // holds its root's index, such as 0.
    EXPECT_EQ(pEntry->GetAttributeString("PhIdx"), "255");
    EXPECT_EQ(pEntry->GetAttributeString("TStamp"), "0");
    EXPECT_EQ(pEntry->GetAttributeString("Status"), "0");
  }
  // The keys are compared as numbers, not as text. Which file comes first depends on the hashes
  // alone, so the next check accepts the known key in either place.
  EXPECT_LT(vKeys[0], vKeys[1]);
  EXPECT_TRUE((vKeys[0] == 10965305517814296271ull) || (vKeys[1] == 10965305517814296271ull));
  // Nothing changed: no write.
  fs::remove(fs::path(cSystem::WideToUtf8(Cache())));
  // The cache file was deleted just before, so a needless write would show itself by bringing it
  // back.
  EXPECT_FALSE(pIndex->Refresh());
  EXPECT_FALSE(fs::exists(fs::path(cSystem::WideToUtf8(Cache()))));
}

TEST_F(EdObjectBrowserIndexTest, CacheOfAnotherVersionIsIgnoredAndDuplicatesKeepTheFirst) {
  const tWString sRock = mRoot.Write("static/rocks/rock01.dae");
  SetModified(sRock, 1000000000);
  // Has the same hash as the real record but follows it. Were the last one to win, the name would
  // come out as Other and the status would not be Valid.
  const std::string sDuplicate = "<Entry Hash=\"10965305517814296271\" PhIdx=\"0\" TStamp=\"5\" Name=\"Other\" Status=\"2\" />";
  // One row of the table: the cache's version and root index, and the status the entry must have
  // after Init.
  struct tCase {
    const char* msName;
    std::string msVersion;
    const char* msRootIndex;
    eEdObjectBrowserFileStatus mStatus;
  };
  // The version must match as text, so 6.0 is refused although it equals 6 as a number. The index
  // has a single root, number 0, so a record computed from root 1 cannot stand for this file.
  for (const tCase& c : {tCase{"version 6", "6", "0", eEdObjectBrowserFileStatus_Valid},
                         tCase{"computed from another root", "6", "1", eEdObjectBrowserFileStatus_Outdated},
                         tCase{"version 5", "5", "0", eEdObjectBrowserFileStatus_New},
                         tCase{"no version", "", "0", eEdObjectBrowserFileStatus_New},
                         tCase{"version 6.0", "6.0", "0", eEdObjectBrowserFileStatus_New}}) {
    SCOPED_TRACE(c.msName);
    const std::string sEntry = "<Entry Hash=\"10965305517814296271\" PhIdx=\"" + std::string(c.msRootIndex) +
                               "\" TStamp=\"1000000000\" Name=\"Boulder\" Status=\"4\" Tris=\"12\" BVMin=\"0 0 0\" "
                               "BVMax=\"1 2 3\" />";
    // An empty version leaves the attribute out altogether instead of writing an empty one.
    const std::string sVersion = c.msVersion.empty() ? "" : " Version=\"" + c.msVersion + "\"";
    // Written anew on each pass, since the index of the pass before may have replaced the file.
    mWork.Write("StaticObjects.index", "<Cache" + sVersion + ">" + sEntry + sDuplicate + "</Cache>");
    auto pIndex = MakeIndex({mRoot.Path()});
    pIndex->Init();
    iEdObjectBrowserEntry* pRock = EntryOf(pIndex.get(), u"static/rocks", u"rock01.dae");
    ASSERT_NE(pRock, nullptr);
    // Same stamp and root: the valid record is used as it is; the same stamp from another root
    // is another file, to be measured again.
    EXPECT_EQ(pRock->GetStatus(), c.mStatus);
    if (c.mStatus == eEdObjectBrowserFileStatus_Valid) {
      EXPECT_EQ(pRock->GetEntryName(), u"Boulder");
      EXPECT_EQ(pRock->GetTriangles(), 12);
      EXPECT_EQ(pRock->GetBVMax(), cVector3f(1, 2, 3));
    } else if (c.mStatus == eEdObjectBrowserFileStatus_Outdated) {
      // An outdated record still lends its name to the entry; only its measures are no longer
      // relied on.
      EXPECT_EQ(pRock->GetEntryName(), u"Boulder");
    } else {
      // The record was ignored with its cache, so the name comes from the file again.
      EXPECT_EQ(pRock->GetEntryName(), u"rock01");
      // Rewritten right away in version 6.
      EXPECT_EQ(ParseCache()->GetAttributeString("Version"), "6");
    }
  }
}

TEST_F(EdObjectBrowserIndexTest, ValidRecordsCarryTheirMeasuresAndRemovedOnesAreKept) {
  const tWString sRock = mRoot.Write("static/rocks/rock01.dae");
  // The same time as the record's TStamp, which together with root 0 makes the entry Valid without
  // measuring.
  SetModified(sRock, 1000000000);
  mWork.Write("StaticObjects.index",
              "<Cache Version=\"6\"><Entry Hash=\"10965305517814296271\" PhIdx=\"0\" TStamp=\"1000000000\" "
              "Name=\"rock01\" Status=\"4\" Tris=\"12\" BVMin=\"-0.5 0 -0.5\" BVMax=\"0.5 1.25 0.5\" /></Cache>");
  auto pIndex = MakeIndex({mRoot.Path()});
  pIndex->Init();
  iEdObjectBrowserEntry* pRock = EntryOf(pIndex.get(), u"static/rocks", u"rock01.dae");
  ASSERT_NE(pRock, nullptr);
  ASSERT_EQ(pRock->GetStatus(), eEdObjectBrowserFileStatus_Valid);

  // The file goes: the record is Removed, the entry released and cut from its file.
  fs::remove(fs::path(cSystem::WideToUtf8(sRock)));
  EXPECT_TRUE(pIndex->Refresh());
  // The old pointer may still be read here: a released entry is kept until DeleteReleasedEntries,
  // after which pRock must not be used.
  EXPECT_EQ(pRock->GetStatus(), eEdObjectBrowserFileStatus_Removed);
  EXPECT_EQ(pRock->GetFile(), nullptr);
  EXPECT_FALSE(pRock->UpdateInfo());
  EXPECT_EQ(pIndex->GetReleasedEntryNum(), 1u);
  pIndex->DeleteReleasedEntries();
  EXPECT_EQ(pIndex->GetReleasedEntryNum(), 0u);

  // A later save writes it with status 3 and no measures.
  pIndex->SetCacheChanged();
  // The record outlives its deleted entry, so the file that is gone is still written to the cache.
  pIndex->SaveCache();
  auto pSaved = ParseCache();
  cXmlElement* pEntry = pSaved->GetFirstElement();
  ASSERT_NE(pEntry, nullptr);
  EXPECT_EQ(pEntry->GetAttributeString("Status"), "3");
  // The second argument is returned when the attribute is absent, which tells a missing Tris from
  // an empty one.
  EXPECT_EQ(pEntry->GetAttributeString("Tris", "none"), "none");

  // The same file back with the same stamp is measured again, not left Removed.
  mRoot.Write("static/rocks/rock01.dae");
  SetModified(sRock, 1000000000);
  EXPECT_TRUE(pIndex->Refresh());
  iEdObjectBrowserEntry* pBack = EntryOf(pIndex.get(), u"static/rocks", u"rock01.dae");
  ASSERT_NE(pBack, nullptr);
  // Stamp and root match the record, which would otherwise mean Valid, but a removed record has
  // lost its measures, so the entry has to be measured again.
  EXPECT_EQ(pBack->GetStatus(), eEdObjectBrowserFileStatus_Outdated);
}

TEST_F(EdObjectBrowserIndexTest, ValidRecordWritesTrianglesAndBox) {
  mRoot.Write("a.dae");
  auto pIndex = MakeIndex({mRoot.Path()});
  pIndex->Init();
  // The empty folder name means the root itself, where a.dae lies.
  iEdObjectBrowserEntry* pEntry = EntryOf(pIndex.get(), u"", u"a.dae");
  ASSERT_NE(pEntry, nullptr);
  // The fields are filled in by hand in place of a measurement, and all of them before the save.
  cEdObjectBrowserFileInfo* pInfo = pEntry->GetInfo();
  // This status is what brings the triangles and the box into the record; new and removed records
  // are written without them.
  pInfo->mStatus = eEdObjectBrowserFileStatus_Valid;
  pInfo->mlTriangles = 12;
  pInfo->mvBVMin = cVector3f(-0.5f, 0, -0.5f);
  pInfo->mvBVMax = cVector3f(0.5f, 1.25f, 0.5f);
  pInfo->mlRootIndex = 0;
  pInfo->mlTimeStamp = 1234567890;
  pIndex->SetCacheChanged();
  pIndex->SaveCache();
  auto pSaved = ParseCache();
  cXmlElement* pWritten = pSaved->GetFirstElement();
  ASSERT_NE(pWritten, nullptr);
  EXPECT_EQ(pWritten->GetAttributeOrder(),
            (tStringList{"BVMax", "BVMin", "Hash", "Name", "PhIdx", "Status", "TStamp", "Tris"}));
  // For a file directly in the root the relative path is just its name, so that alone is hashed.
  EXPECT_EQ(pWritten->GetAttributeString("Hash"), std::to_string(cString::GetHash64W(u"a.dae")));
  EXPECT_EQ(pWritten->GetAttributeString("PhIdx"), "0");
  EXPECT_EQ(pWritten->GetAttributeString("TStamp"), "1234567890");
  EXPECT_EQ(pWritten->GetAttributeString("Name"), "a");
  // Statuses are saved as numbers: 4 is Valid here, as 3 was Removed and 0 New in the tests above.
  EXPECT_EQ(pWritten->GetAttributeString("Status"), "4");
  EXPECT_EQ(pWritten->GetAttributeString("Tris"), "12");
  // Three numbers parted by spaces, without trailing zeros, the same form in which the handwritten
  // records above are read.
  EXPECT_EQ(pWritten->GetAttributeString("BVMin"), "-0.5 0 -0.5");
  EXPECT_EQ(pWritten->GetAttributeString("BVMax"), "0.5 1.25 0.5");
}

}  // namespace
}  // namespace vyke
