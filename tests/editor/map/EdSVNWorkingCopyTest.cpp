/*
 * Runs cEdSVNWorkingCopy against a real repository with two checkouts, wc1 and wc2, and in the
 * last test against a scripted client. A test queues work through a working copy, drains the
 * handler's queue, then compares the recorded command states, the file lists and the files on
 * disk. A status has to come before a commit or a merge export, because it fills the lists those
 * calls work from. Changes travel between the checkouts through commits, so the second checkout
 * plays the other user.
 */
#include "editor/map/EdSVNWorkingCopy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/map/EdConsoleCommandMonitor.h"
#include "editor/map/EdSVNCommand.h"
#include "editor/map/EdSVNHandler.h"
#include "engine/system/System.h"
#include "tests/editor/map/SVNTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using test::cSVNRepositoryFixture;

// Keeps the order of the list, so the comparisons below check order as well as content.
std::vector<std::string> Narrow(const tWStringVec& avList) {
  std::vector<std::string> vResult;
  for (const tWString& s : avList) vResult.push_back(cSystem::WideToUtf8(s));
  return vResult;
}
using tNames = std::vector<std::string>;

// Keeps every reported state instead of the last one, so comparing with a single Done also rules
// out a second call or an earlier failure.
struct cCounter {
  std::vector<int> mvStates;
  static void Record(void* apObject, iEdSVNCommand*, int alState) {
    static_cast<cCounter*>(apObject)->mvStates.push_back(alState);
  }
  // The listener carries a raw pointer to this counter, which must stay in place until the queue
  // has been drained.
  cEdSVNListener Listener() { return {this, &cCounter::Record}; }
};

class EdSVNWorkingCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mRepo.mbReady) << "svn and svnadmin are needed";
    mRepo.WriteFile("wc1", "level.map", "main\n");
    mRepo.WriteFile("wc1", "level.ent", "objects\n");
    ASSERT_TRUE(mRepo.CommitFiles("wc1", "level.map level.ent"));
    // A commit leaves the folder itself at its older revision; the update brings all of wc1 to
    // revision 1, the same state as wc2.
    ASSERT_TRUE(mRepo.UpdateAll("wc1"));
    ASSERT_TRUE(mRepo.UpdateAll("wc2"));
    mpHandler = std::make_unique<cEdSVNHandler>(mRepo.msClient);
    mpWc1 = mpHandler->GetWorkingCopy(mRepo.WcPath("wc1", "level.map"));
    ASSERT_NE(mpWc1, nullptr);
    mpWc1->AddTrackedFile(u"level.map");
    mpWc1->AddTrackedFile(u"level.ent");
    // Neither a file that is not on disk nor the repeated level.map below may enter the tracked
    // list: four calls leave two names.
    mpWc1->AddTrackedFile(u"missing.file");
    mpWc1->AddTrackedFile(u"level.map");
  }
  // The counter is local, so the queue is drained before returning. A failed ASSERT ends only this
  // helper, and the calling test goes on.
  void Status(cEdSVNWorkingCopy* apWc) {
    cCounter counter;
    apWc->CheckStatus(counter.Listener());
    ASSERT_TRUE(test::DrainQueue(*mpHandler));
    ASSERT_EQ(counter.mvStates, std::vector<int>{eEdConsoleCommandState_Done});
  }

  cSVNRepositoryFixture mRepo;
  std::unique_ptr<cEdSVNHandler> mpHandler;
  cEdSVNWorkingCopy* mpWc1 = nullptr;
};

TEST_F(EdSVNWorkingCopyTest, CurrentFilesGiveEmptyListsAndModifiedOnesAreOnlyAdded) {
  EXPECT_EQ(Narrow(mpWc1->GetTrackedFiles()), (tNames{"level.map", "level.ent"}));
  // One working copy serves a whole folder: another file name in it, even one not on disk, gives
  // the same object.
  EXPECT_EQ(mpHandler->GetWorkingCopy(mRepo.WcPath("wc1", "other.map")), mpWc1);
  // -1 means that no status has completed yet.
  EXPECT_EQ(mpWc1->GetStatusRevision(), -1);

  Status(mpWc1);
  EXPECT_TRUE(mpWc1->GetAddList().empty() && mpWc1->GetCommitList().empty() && mpWc1->GetFetchList().empty() &&
              mpWc1->GetMergeList().empty());
  EXPECT_EQ(mpWc1->GetStatusRevision(), 1);
  EXPECT_FALSE(mpWc1->NeedsUpdate());
  EXPECT_FALSE(mpWc1->HasFilesToCommit());

  mRepo.WriteFile("wc1", "level.ent", "objects moved\n");
  Status(mpWc1);
  EXPECT_EQ(Narrow(mpWc1->GetCommitList()), tNames{"level.ent"});
  // At the same head revision a second status adds, but never removes.
  mRepo.WriteFile("wc1", "level.map", "main changed\n");
  // After the revert only level.map differs on disk, yet level.ent stays listed from the previous
  // status because the head is still revision 1.
  ASSERT_TRUE(test::Shell("svn revert -q " + test::ShellQuote((mRepo.Wc("wc1") / "level.ent").string())));
  Status(mpWc1);
  EXPECT_EQ(Narrow(mpWc1->GetCommitList()), (tNames{"level.ent", "level.map"}));
  EXPECT_EQ(mpWc1->GetCommitFileNum(), 2);
  EXPECT_EQ(mpWc1->GetCommitFile(1), u"level.map");
  // An index past the end gives an empty name; with two files, 2 is the first such index.
  EXPECT_EQ(mpWc1->GetCommitFile(2), u"");

  // No tracked files: nothing is queued and the listener is never told.
  cEdSVNWorkingCopy empty(mpHandler.get());
  ASSERT_TRUE(empty.SetUp(mRepo.WcPath("wc2")));
  cCounter counter;
  empty.CheckStatus(counter.Listener());
  empty.UpdateNewFiles(counter.Listener());
  empty.ExportForMerge(counter.Listener());
  empty.Commit(u"m", counter.Listener());
  EXPECT_FALSE(mpHandler->HasPendingCommands());
  EXPECT_TRUE(counter.mvStates.empty());
}

// A change committed from the other working copy: the status puts the file on the merge list,
// the exports write its base and head beside it; a new file is fetched by the update; and
// the commit of an unversioned file adds it first.
TEST_F(EdSVNWorkingCopyTest, MergeExportsFetchAndCommitOnRealRepository) {
  mRepo.WriteFile("wc2", "level.ent", "objects from two\n");
  mRepo.WriteFile("wc2", "level_terrain.dat", "terrain\n");
  ASSERT_TRUE(mRepo.CommitFiles("wc2", "level.ent level_terrain.dat"));

  Status(mpWc1);
  // level_terrain.dat is also new in revision 2, but wc1 does not track it, so the status does not
  // list it here.
  EXPECT_EQ(Narrow(mpWc1->GetMergeList()), tNames{"level.ent"});
  EXPECT_EQ(mpWc1->GetStatusRevision(), 2);
  EXPECT_TRUE(mpWc1->NeedsUpdate());

  cCounter exported;
  mpWc1->ExportForMerge(exported.Listener());
  ASSERT_TRUE(test::DrainQueue(*mpHandler));
  EXPECT_EQ(exported.mvStates, std::vector<int>{eEdConsoleCommandState_Done});
  // The base is the revision 1 text that wc1 was checked out with, the head is the text wc2
  // committed as revision 2.
  EXPECT_EQ(test::ReadFile(mRepo.Wc("wc1") / "level.ent.base"), "objects\n");
  EXPECT_EQ(test::ReadFile(mRepo.Wc("wc1") / "level.ent.head"), "objects from two\n");
  // A completed export empties the merge list; the last test shows that a failed one keeps it.
  EXPECT_TRUE(mpWc1->GetMergeList().empty());

  mpWc1->AddNewFile(u"level_terrain.dat");
  EXPECT_TRUE(mpWc1->NeedsUpdate());
  cCounter updated;
  mpWc1->UpdateNewFiles(updated.Listener());
  ASSERT_TRUE(test::DrainQueue(*mpHandler, std::chrono::seconds(60)));
  EXPECT_EQ(updated.mvStates, std::vector<int>{eEdConsoleCommandState_Done});
  EXPECT_EQ(test::ReadFile(mRepo.Wc("wc1") / "level_terrain.dat"), "terrain\n");
  EXPECT_FALSE(mpWc1->NeedsUpdate());

  // Brings level.ent to revision 2 outside the queue. Without this, Subversion would refuse the
  // later commit as out of date.
  ASSERT_TRUE(test::Shell("cd " + test::ShellQuote(mRepo.Wc("wc1").string()) + " && svn update -q level.ent"));
  mRepo.WriteFile("wc1", "level.ent", "merged\n");
  // The space in the name checks that it reaches the client as one argument, as the quotes in the
  // commit message do below.
  mRepo.WriteFile("wc1", "new objects.ent", "new\n");
  mpWc1->AddTrackedFile(u"new objects.ent");
  Status(mpWc1);
  EXPECT_EQ(Narrow(mpWc1->GetAddList()), tNames{"new objects.ent"});
  // An unversioned file is on both lists, since it has to be added before it can be committed.
  EXPECT_EQ(Narrow(mpWc1->GetCommitList()), (tNames{"level.ent", "new objects.ent"}));
  cCounter committed;
  mpWc1->Commit(u"merge with \"two\"", committed.Listener());
  ASSERT_TRUE(test::DrainQueue(*mpHandler));
  EXPECT_EQ(committed.mvStates, std::vector<int>{eEdConsoleCommandState_Done});
  ASSERT_TRUE(mRepo.UpdateAll("wc2"));
  EXPECT_EQ(test::ReadFile(mRepo.Wc("wc2") / "new objects.ent"), "new\n");
  EXPECT_EQ(test::ReadFile(mRepo.Wc("wc2") / "level.ent"), "merged\n");
}

TEST_F(EdSVNWorkingCopyTest, UnversionedMapFolderIsCommittedWithItsFiles) {
  std::filesystem::create_directory(mRepo.Wc("wc1") / "maps");
  mRepo.WriteFile("wc1", "maps/second.map", "second\n");
  cEdSVNWorkingCopy* pWc = mpHandler->GetWorkingCopy(mRepo.WcPath("wc1", "maps/second.map"));
  ASSERT_NE(pWc, nullptr);
  EXPECT_NE(pWc, mpWc1);
  EXPECT_EQ(pWc->GetRepository(), mpWc1->GetRepository());
  pWc->AddTrackedFile(u"second.map");
  Status(pWc);
  // The "." is the maps folder itself. It has to go into the same commit, because Subversion
  // cannot commit a file whose parent folder is not in the repository.
  EXPECT_EQ(Narrow(pWc->GetCommitList()), (tNames{".", "second.map"}));
  EXPECT_EQ(Narrow(pWc->GetAddList()), tNames{"second.map"});
  cCounter committed;
  pWc->Commit(u"", committed.Listener());
  ASSERT_TRUE(test::DrainQueue(*mpHandler));
  EXPECT_EQ(committed.mvStates, std::vector<int>{eEdConsoleCommandState_Done});
  ASSERT_TRUE(mRepo.UpdateAll("wc2"));
  EXPECT_EQ(test::ReadFile(mRepo.Wc("wc2") / "maps/second.map"), "second\n");

  mpHandler->FreeWorkingCopy(pWc);
  EXPECT_NE(mpHandler->GetWorkingCopy(mRepo.WcPath("wc1", "maps/second.map")), nullptr);
}

// A map whose name holds an "@" (which the client would read as a revision) is added and
// committed from one working copy, fetched into the other, and exported for a merge.
TEST_F(EdSVNWorkingCopyTest, AMapNamedWithAnAtIsAddedCommittedUpdatedAndExported) {
  mRepo.WriteFile("wc1", "lvl@2.map", "first\n");
  mpWc1->AddTrackedFile(u"lvl@2.map");
  Status(mpWc1);
  EXPECT_EQ(Narrow(mpWc1->GetAddList()), tNames{"lvl@2.map"});
  cCounter committed;
  mpWc1->Commit(u"at sign", committed.Listener());
  ASSERT_TRUE(test::DrainQueue(*mpHandler));
  EXPECT_EQ(committed.mvStates, std::vector<int>{eEdConsoleCommandState_Done});

  cEdSVNWorkingCopy* pWc2 = mpHandler->GetWorkingCopy(mRepo.WcPath("wc2", "lvl@2.map"));
  ASSERT_NE(pWc2, nullptr);
  // The file is not in wc2 yet, and AddTrackedFile passes over missing files, so it is tracked
  // only after the update has fetched it.
  pWc2->AddNewFile(u"lvl@2.map");
  cCounter updated;
  pWc2->UpdateNewFiles(updated.Listener());
  ASSERT_TRUE(test::DrainQueue(*mpHandler));
  EXPECT_EQ(updated.mvStates, std::vector<int>{eEdConsoleCommandState_Done});
  EXPECT_EQ(test::ReadFile(mRepo.Wc("wc2") / "lvl@2.map"), "first\n");

  // A change from the second working copy reaches the first as a merge.
  pWc2->AddTrackedFile(u"lvl@2.map");
  mRepo.WriteFile("wc2", "lvl@2.map", "second\n");
  Status(pWc2);
  EXPECT_EQ(Narrow(pWc2->GetCommitList()), tNames{"lvl@2.map"});
  cCounter committedAgain;
  pWc2->Commit(u"", committedAgain.Listener());
  ASSERT_TRUE(test::DrainQueue(*mpHandler));
  EXPECT_EQ(committedAgain.mvStates, std::vector<int>{eEdConsoleCommandState_Done});
  Status(mpWc1);
  EXPECT_EQ(Narrow(mpWc1->GetMergeList()), tNames{"lvl@2.map"});
  cCounter exported;
  mpWc1->ExportForMerge(exported.Listener());
  ASSERT_TRUE(test::DrainQueue(*mpHandler));
  EXPECT_EQ(exported.mvStates, std::vector<int>{eEdConsoleCommandState_Done});
  // wc1 still holds revision 2, so the base is "first"; the commit from wc2 made revision 3, whose
  // text is the head.
  EXPECT_EQ(test::ReadFile(mRepo.Wc("wc1") / "lvl@2.map.base"), "first\n");
  EXPECT_EQ(test::ReadFile(mRepo.Wc("wc1") / "lvl@2.map.head"), "second\n");
}

// A failed status changes nothing; exports that left one file missing are all removed and
// the merge list stays.
TEST(EdSVNWorkingCopy, FailuresKeepTheLists) {
  test::cTempFolder temp;
  temp.MakeFolder("map");
  temp.Write("map/a.map", "a");
  temp.Write("map/b.map", "b");
  // The script answers info with a repository root and prints status.txt for status. For export it
  // writes to its ninth argument, less the trailing "@" that keeps an "@" in a name from being
  // read as a revision. For b.map.head it writes nothing but still exits with 0, so only the
  // missing file reveals the failure.
  tWString sClient = test::WriteScript(temp, "svnfake",
                                       "case \"$1\" in\n"
                                       "info) printf '1\\n2\\n3\\n4\\nRepository Root: file:///r\\n"
                                       "Repository UUID: u\\n';;\n"
                                       "status) cat ../status.txt;;\n"
                                       "export) case \"$9\" in *b.map.head@) ;; *) echo x > \"${9%@}\";; esac;;\n"
                                       "esac\n");
  cEdSVNHandler handler(sClient);
  cEdSVNWorkingCopy* pWc = handler.GetWorkingCopy(temp.Path("map/a.map"));
  ASSERT_NE(pWc, nullptr);
  pWc->AddTrackedFile(u"a.map");
  pWc->AddTrackedFile(u"b.map");
  // "M" marks a local change and "*" a newer revision in the repository: a.map has both and lands
  // on the commit and merge lists, b.map only on the merge list. The last line supplies status
  // revision 2.
  temp.Write("status.txt",
             "M       *        1   a.map\n        *        1   b.map\nStatus against revision:      2\n");
  pWc->CheckStatus({});
  ASSERT_TRUE(test::DrainQueue(handler));
  EXPECT_EQ(Narrow(pWc->GetMergeList()), (tNames{"a.map", "b.map"}));
  EXPECT_EQ(Narrow(pWc->GetCommitList()), tNames{"a.map"});

  // The script still exits with 0 here, so the failure shows only in the text, which has no
  // revision line.
  temp.Write("status.txt", "svn: E170013: Unable to connect to a repository\n");
  pWc->CheckStatus({});
  ASSERT_TRUE(test::DrainQueue(handler));
  EXPECT_EQ(Narrow(pWc->GetMergeList()), (tNames{"a.map", "b.map"}));
  EXPECT_EQ(Narrow(pWc->GetCommitList()), tNames{"a.map"});
  EXPECT_EQ(pWc->GetStatusRevision(), 2);

  pWc->ExportForMerge({});
  ASSERT_TRUE(test::DrainQueue(handler));
  EXPECT_EQ(Narrow(pWc->GetMergeList()), (tNames{"a.map", "b.map"}));
  // Three of the four files were written before the check, all but b.map.head, and those three
  // must be gone again.
  for (const char* pName : {"map/a.map.base", "map/a.map.head", "map/b.map.base", "map/b.map.head"})
    EXPECT_FALSE(std::filesystem::exists(temp.Root() / pName)) << pName;
}

}  // namespace
}  // namespace vyke
