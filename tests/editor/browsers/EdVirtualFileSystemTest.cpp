/*
 * Runs a virtual file system over temporary folders on disk and checks the single tree it merges
 * from several roots. Tests write, rename or delete files, call Refresh, then compare the tree's
 * records and the callbacks gathered in a journal. The attachment creator handed to the file
 * system carries the journal's address into each attachment, so callbacks, releases and the
 * creator's deletion end up in one place. The journal is declared before the file system because
 * destroying the file system still writes to it.
 */
#include "editor/browsers/EdVirtualFileSystem.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/system/Date.h"
#include "engine/system/System.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

std::string Narrow(const tWString& asText) { return cSystem::WideToUtf8(asText); }

// Records "<relative path>:<event>" for every callback, and the releases and its own deletion.
struct cJournal {
  std::vector<std::string> mvEvents;
  // Raised by the attachment's constructor and lowered by its destructor, so a count above zero
  // after the file system is gone means an attachment was not released.
  int mlLiveAttachments = 0;
  bool mbCreatorDeleted = false;
};

// The path is read from the file record when the event arrives, so the record must still be alive
// during OnFileRemoved.
class cJournalAttachment : public iEdVirtualFileAttachment {
 public:
  cJournalAttachment(cEdVirtualFile* apFile, cJournal* apJournal) : mpFile(apFile), mpJournal(apJournal) {
    ++mpJournal->mlLiveAttachments;
  }
  ~cJournalAttachment() override { --mpJournal->mlLiveAttachments; }
  void OnFileAdded() override { Add("added"); }
  void OnFileModified() override { Add("modified"); }
  void OnFileRemoved() override { Add("removed"); }

 private:
  void Add(const char* asEvent) { mpJournal->mvEvents.push_back(Narrow(mpFile->GetRelativePath()) + ":" + asEvent); }
  cEdVirtualFile* mpFile;
  cJournal* mpJournal;
};

// Handed over with new and not deleted by the tests: the file system owns it, and the destructor's
// flag shows when it lets go.
class cJournalCreator : public iEdVirtualFileAttachmentCreator {
 public:
  explicit cJournalCreator(cJournal* apJournal) : mpJournal(apJournal) {}
  ~cJournalCreator() override { mpJournal->mbCreatorDeleted = true; }
  iEdVirtualFileAttachment* CreateAttachment(cEdVirtualFile* apFile) override {
    return new cJournalAttachment(apFile, mpJournal);
  }
  void ReleaseAttachment(iEdVirtualFileAttachment* apAttachment) override { delete apAttachment; }

 private:
  cJournal* mpJournal;
};

// Sets access and modification time alike, in whole seconds. A failed assertion leaves only this
// helper; the calling test runs on.
void SetModified(const tWString& asPath, time_t alTime) {
  utimbuf times{alTime, alTime};
  ASSERT_EQ(utime(Narrow(asPath).c_str(), &times), 0);
}

// Stamps are local dates read as standard time; in UTC they are the file times themselves.
class EdVirtualFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* pTz = std::getenv("TZ");
    // Copied before setenv below, which may invalidate the pointer getenv returned.
    msOldTz = pTz ? pTz : "";
    // An unset TZ and an empty one both leave msOldTz empty; this flag lets TearDown restore the
    // right one of the two.
    mbHadTz = pTz != nullptr;
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the changed TZ before dates are converted.
    tzset();
  }
  void TearDown() override {
    if (mbHadTz)
      setenv("TZ", msOldTz.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  std::string msOldTz;
  bool mbHadTz = false;
};

// Walks one folder per call: "meshes/deep/thing.msh" enters meshes, then deep, then looks up
// thing.msh among that folder's files. A missing folder is passed on as null, so a missing step at
// any depth gives null.
cEdVirtualFile* FindFile(cEdVirtualDirectory* apDir, const std::string& asPath) {
  if (!apDir) return nullptr;
  const size_t lSlash = asPath.find('/');
  if (lSlash != std::string::npos) {
    auto it = apDir->GetSubDirs().find(cSystem::Utf8ToWide(asPath.substr(0, lSlash)));
    return FindFile(it == apDir->GetSubDirs().end() ? nullptr : it->second, asPath.substr(lSlash + 1));
  }
  auto it = apDir->GetFiles().find(cSystem::Utf8ToWide(asPath));
  return it == apDir->GetFiles().end() ? nullptr : it->second;
}

TEST_F(EdVirtualFileSystemTest, EarlierRootSuppliesSharedPathAndLaterRootTakesOverWhenItGoes) {
  test::cTempFolder game, mod;
  const tWString sGameRock = game.Write("static/rock.dae", "a");
  const tWString sModRock = mod.Write("static/rock.dae", "b");
  // The two copies get different times, so the later takeover shows in the record's stamp as well
  // as in its root index.
  SetModified(sGameRock, 1000000000);
  SetModified(sModRock, 1100000000);
  // Names differing only in letter case are one name; the earlier root's spelling is kept.
  game.Write("static/Tree.dae");
  mod.Write("static/tree.DAE");
  // Root given with backslashes and no trailing slash.
  tWString sModRoot = mod.Path();
  for (auto& c : sModRoot) c = c == u'/' ? u'\\' : c;
  cJournal journal;
  {
    cEdVirtualFileSystem fileSystem(u"StaticObjects", {game.Path(), sModRoot}, u"dae", new cJournalCreator(&journal));
    // Construction does not scan; there is no tree until the first Refresh.
    EXPECT_EQ(fileSystem.GetRootDir(), nullptr);
    // The root's path comes back with forward slashes and a trailing one, whatever form it was
    // given in.
    EXPECT_EQ(fileSystem.GetRootDirs()[1], mod.Path() + u"/");
    EXPECT_TRUE(fileSystem.Refresh());

    cEdVirtualDirectory* pStatic = fileSystem.GetRootDir()->GetSubDirs().at(u"static");
    EXPECT_EQ(Narrow(pStatic->GetRelativePath()), "static/");
    EXPECT_EQ(pStatic->GetRootIndices(), (std::vector<uint8_t>{0, 1}));
    ASSERT_EQ(pStatic->GetFiles().size(), 2u);
    EXPECT_TRUE(pStatic->GetFiles().count(u"Tree.dae"));
    cEdVirtualFile* pRock = pStatic->GetFiles().at(u"rock.dae");
    EXPECT_EQ(pRock->GetRootIndex(), 0);
    EXPECT_EQ(pRock->GetFullPath(), sGameRock);
    EXPECT_EQ(pRock->GetModificationTime(), 1000000000);
    // One event per merged file, not per copy on disk. rock comes before Tree, as when case is
    // ignored; by character code 'T' (84) would precede 'r' (114).
    EXPECT_EQ(journal.mvEvents, (std::vector<std::string>{"static/rock.dae:added", "static/Tree.dae:added"}));

    // Nothing changed: no event.
    journal.mvEvents.clear();
    EXPECT_FALSE(fileSystem.Refresh());
    EXPECT_TRUE(journal.mvEvents.empty());

    // The earlier copy goes: the same record now shows the later root's file.
    fs::remove(game.Root() / "static/rock.dae");
    EXPECT_TRUE(fileSystem.Refresh());
    // Comparing pointers shows that the record survives the change of root, so holders of it need
    // not look it up again.
    EXPECT_EQ(pStatic->GetFiles().at(u"rock.dae"), pRock);
    EXPECT_EQ(pRock->GetRootIndex(), 1);
    EXPECT_EQ(pRock->GetModificationTime(), 1100000000);
    EXPECT_EQ(journal.mvEvents, (std::vector<std::string>{"static/rock.dae:modified"}));
    // Emptied here so that the check after the block sees only what destruction reports.
    journal.mvEvents.clear();
  }
  // Destroying releases every attachment without removal events, then deletes the creator.
  EXPECT_TRUE(journal.mvEvents.empty());
  EXPECT_EQ(journal.mlLiveAttachments, 0);
  EXPECT_TRUE(journal.mbCreatorDeleted);
}

TEST_F(EdVirtualFileSystemTest, DeletedTreeReportsRemovalsDeepestFirst) {
  test::cTempFolder root;
  root.Write("a/top.dae");
  root.Write("a/b/mid.dae");
  root.Write("a/b/c/deep.dae");
  root.Write("keep.dae");
  cJournal journal;
  cEdVirtualFileSystem fileSystem(u"StaticObjects", {root.Path()}, u"dae", new cJournalCreator(&journal));
  ASSERT_TRUE(fileSystem.Refresh());
  // Sub-folders' events come before the folder's own files.
  EXPECT_EQ(journal.mvEvents, (std::vector<std::string>{"a/b/c/deep.dae:added", "a/b/mid.dae:added",
                                                         "a/top.dae:added", "keep.dae:added"}));
  journal.mvEvents.clear();
  fs::remove_all(root.Root() / "a");
  EXPECT_TRUE(fileSystem.Refresh());
  EXPECT_EQ(journal.mvEvents, (std::vector<std::string>{"a/b/c/deep.dae:removed", "a/b/mid.dae:removed",
                                                         "a/top.dae:removed"}));
  // Three of the four attachments went with their files; the one left belongs to keep.dae.
  EXPECT_EQ(journal.mlLiveAttachments, 1);
  EXPECT_TRUE(fileSystem.GetRootDir()->GetSubDirs().empty());
  // Nothing changed since: no event.
  journal.mvEvents.clear();
  EXPECT_FALSE(fileSystem.Refresh());
  EXPECT_TRUE(journal.mvEvents.empty());
}

// Spellings that differ between roots merge within one scan, but a spelling that changes between
// two scans does not carry the old record over.
TEST_F(EdVirtualFileSystemTest, NameChangedOnlyInLetterCaseIsANewRecord) {
  test::cTempFolder root;
  root.Write("static/Rock.dae");
  cJournal journal;
  cEdVirtualFileSystem fileSystem(u"StaticObjects", {root.Path()}, u"dae", new cJournalCreator(&journal));
  ASSERT_TRUE(fileSystem.Refresh());
  journal.mvEvents.clear();
  fs::rename(root.Root() / "static/Rock.dae", root.Root() / "static/rock.dae");
  EXPECT_TRUE(fileSystem.Refresh());
  // The new spelling is a new record; the old one no longer resolves here, so it hears its removal.
  EXPECT_EQ(journal.mvEvents, (std::vector<std::string>{"static/rock.dae:added", "static/Rock.dae:removed"}));
  const cEdVirtualDirectory* pStatic = fileSystem.GetRootDir()->GetSubDirs().at(u"static");
  ASSERT_EQ(pStatic->GetFiles().size(), 1u);
  EXPECT_TRUE(pStatic->GetFiles().count(u"rock.dae"));
  EXPECT_EQ(journal.mlLiveAttachments, 1);
}

TEST_F(EdVirtualFileSystemTest, ExtensionsAndRootContent) {
  test::cTempFolder first, second;
  // Upper case on purpose: the file count of 1 for meshes below holds only if DAE matches the
  // extension dae.
  first.Write("meshes/ROCK.DAE");
  first.Write("meshes/deep/thing.msh");
  first.Write("meshes/readme.txt");
  second.Write("meshes/notes.txt");  // other extensions only: no content under this root
  second.Write("other/bush.msh");
  cEdVirtualFileSystem fileSystem(u"StaticObjects", {first.Path(), second.Path(), first.Path() + u"/missing"},
                                  u"dae,msh", nullptr);
  ASSERT_EQ(fileSystem.GetExtensions(), (tWStringVec{u"dae", u"msh"}));
  EXPECT_TRUE(fileSystem.Refresh());
  cEdVirtualDirectory* pRoot = fileSystem.GetRootDir();
  EXPECT_EQ(pRoot->GetRootIndices(), (std::vector<uint8_t>{0, 1})) << "a missing root contributes nothing";
  cEdVirtualDirectory* pMeshes = pRoot->GetSubDirs().at(u"meshes");
  // Root 1 also has a meshes folder, but only notes.txt in it, so it is not listed for this folder
  // though it is for the tree's root.
  EXPECT_EQ(pMeshes->GetRootIndices(), (std::vector<uint8_t>{0}));
  EXPECT_EQ(pMeshes->GetFiles().size(), 1u);
  cEdVirtualFile* pThing = FindFile(pRoot, "meshes/deep/thing.msh");
  ASSERT_NE(pThing, nullptr);
  EXPECT_EQ(Narrow(pThing->GetRelativePath()), "meshes/deep/thing.msh");
  EXPECT_EQ(pThing->GetAttachment(), nullptr) << "no creator given: nothing attached";
  ASSERT_NE(FindFile(pRoot, "other/bush.msh"), nullptr);
  EXPECT_EQ(FindFile(pRoot, "other/bush.msh")->GetRootIndex(), 1);
}

TEST_F(EdVirtualFileSystemTest, TimeStampOfDates) {
  cDate date;
  EXPECT_EQ(cEdVirtualFile::GetTimeStamp(date), -1) << "the zero date of a missing file";
  date.year = 2001;
  date.month = 8;  // September
  date.month_day = 9;
  date.hours = 1;
  date.minutes = 46;
  date.seconds = 40;
  // Months count from 0. 9 September 2001 is day 11574 after 1 January 1970: 11574 * 86400 =
  // 999993600, and 01:46:40 adds 6400 seconds. The sum relies on the fixture's UTC.
  EXPECT_EQ(cEdVirtualFile::GetTimeStamp(date), 1000000000);
}

}  // namespace
}  // namespace vyke
