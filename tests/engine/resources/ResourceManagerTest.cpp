/*
 * Tests how a resource manager shares, counts, finds and deletes resources, through a small test
 * manager and resource. A name is turned into a path by the searcher, and the path leads to a
 * loaded resource or to a new one; Create adds a user and Destroy takes one away, deleting at
 * zero. Deleted resources write their names into a set owned by the fixture, which outlives the
 * managers made inside the tests. The last tests use a resource without a manager, to check its
 * user count and its file date.
 */
#include "engine/resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <vector>

#include "engine/resources/FileSearcher.h"
#include "engine/resources/ResourceBase.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// Records its own deletion so tests can tell deleted resources from forgotten ones.
class cTestResource : public iResourceBase {
 public:
  cTestResource(const tString& asName, const tWString& asPath, std::set<tString>* apDeleted)
      : iResourceBase(asName, asPath, true), mpDeleted(apDeleted) {}
  ~cTestResource() override {
    // Names go into a set, so two deletions under one name leave a single entry.
    if (mpDeleted) mpDeleted->insert(GetName());
  }
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

 private:
  // Null for resources whose deletion is not recorded; otherwise the set must outlive the
  // resource.
  std::set<tString>* mpDeleted;
};

// Follows the creation and destruction pattern every concrete manager uses.
class cTestManager : public iResourceManager {
 public:
  cTestManager(cFileSearcher* apSearcher, bool abThreadSafe, std::set<tString>* apDeleted)
      : iResourceManager(apSearcher, nullptr, nullptr, abThreadSafe), mpDeleted(apDeleted) {}
  // DestroyAll calls the virtual Destroy, so it has to run while this class's override is still in
  // place; in the base destructor it would be too late.
  ~cTestManager() override { DestroyAll(); }

  // The lookup has three outcomes: a resource means it is already loaded, null with a path means
  // it must be made from that path, and null with an empty path means the name is unknown. The
  // user count rises for new and shared resources alike, so every successful Create needs its own
  // Destroy.
  cTestResource* Create(const tString& asName) {
    tWString sPath;
    auto* pResource = static_cast<cTestResource*>(FindLoadedResource(asName, sPath));
    if (pResource == nullptr) {
      if (sPath.empty()) return nullptr;
      pResource = new cTestResource(asName, sPath, mpDeleted);
      AddResource(pResource);
    }
    pResource->IncUserCount();
    return pResource;
  }
  void Destroy(iResourceBase* apResource) override {
    apResource->DecUserCount();
    if (apResource->GetUserCount() == 0) {
      // Taken out of the set before the delete, so the manager does not keep a pointer to freed
      // memory.
      RemoveResource(apResource);
      delete apResource;
    }
  }
  void Unload(iResourceBase*) override {}
  // A resource made in memory joins the set as the loaded ones do.
  void Adopt(iResourceBase* apResource) { AddResource(apResource); }
  // Takes a resource out without deleting it, which a resource living on the stack needs.
  void Forget(iResourceBase* apResource) { RemoveResource(apResource); }

 private:
  std::set<tString>* mpDeleted;
};

class ResourceManagerTest : public ::testing::Test {
 protected:
  // Also called by hand in the middle of a test to restore the index, so it must work when the
  // files already exist.
  void SetUp() override {
    mFolder.Write("models/a.msh", "a");
    mFolder.Write("models/b.msh", "b");
    mFolder.Write("models/c.msh", "c");
    mSearcher.AddDirectory(mFolder.Path("models"), "*.*", false, true, false, false);
  }
  test::cTempFolder mFolder;
  cFileSearcher mSearcher;
  // Names pile up over all managers made within one test; a new fixture starts with an empty set.
  std::set<tString> msetDeleted;
};

// A file read while a map runs stalls it and is reported, unless a map load makes the read; a
// resource already loaded, or made in memory, is no read.
TEST_F(ResourceManagerTest, AFileLoadedWhileTheMapRunsIsReportedUnlessAMapLoadMakesIt) {
  struct cCase {
    bool mbMapRunning;
    bool mbLoadingMap;
    int mlWarnings;
  };
  // Of the four combinations, just a running map without a map load gives a warning.
  const cCase vCases[] = {{false, false, 0}, {false, true, 0}, {true, true, 0}, {true, false, 1}};
  const tString sWarning = "WARNING: Loaded resource 'a.msh' while the map was running.\n";
  for (const cCase& c : vCases) {
    SCOPED_TRACE(testing::Message() << "running " << c.mbMapRunning << ", loading " << c.mbLoadingMap);
    test::cLogCapture log;
    cTestManager manager(&mSearcher, true, &msetDeleted);
    gbMapRunning = c.mbMapRunning;
    gbLoadingMapResources = c.mbLoadingMap;
    // The first call reads the file and the second finds it loaded, so two calls give at most one
    // warning.
    cTestResource* pFirst = manager.Create("a.msh");
    cTestResource* pAgain = manager.Create("a.msh");
    // Has an empty path, so adding it must not count as a read.
    cTestResource inMemory("made", tWString(), nullptr);
    manager.Adopt(&inMemory);
    // The global flags are reset before the assertions, because a failing ASSERT_NE leaves the
    // test at once and would carry them into later tests.
    gbMapRunning = false;
    gbLoadingMapResources = false;
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pAgain, pFirst);
    EXPECT_EQ(log.Count(sWarning), c.mlWarnings);
    EXPECT_EQ(log.CountContaining("while the map was running"), c.mlWarnings);
    // This resource is on the stack. Left in the set, it would be handed to Destroy by the
    // manager's destructor and deleted.
    manager.Forget(&inMemory);
    manager.Destroy(pAgain);
    manager.Destroy(pFirst);
  }
}

TEST_F(ResourceManagerTest, TwoNamesOfOneFileGiveOneResourceWithTwoUsers) {
  cTestManager manager(&mSearcher, true, &msetDeleted);
  cTestResource* pFirst = manager.Create("a.msh");
  // Differs in folder part and case, but the searcher resolves it to the same file, and resources
  // are matched by that file's path.
  cTestResource* pSecond = manager.Create("models/A.MSH");
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(pFirst, pSecond);
  EXPECT_EQ(pFirst->GetUserCount(), 2u);
  EXPECT_EQ(manager.GetResourceNum(), 1u);
}

TEST_F(ResourceManagerTest, ResourceIsDeletedWhenItsLastUserLeaves) {
  cTestManager manager(&mSearcher, false, &msetDeleted);
  cTestResource* pRes = manager.Create("a.msh");
  manager.Create("a.msh");
  manager.Destroy(pRes);
  EXPECT_TRUE(msetDeleted.empty());
  manager.Destroy(pRes);
  EXPECT_EQ(msetDeleted.count("a.msh"), 1u);
  EXPECT_EQ(manager.GetResourceNum(), 0u);
}

TEST_F(ResourceManagerTest, UnindexedNameGivesNullAndEmptyPath) {
  cTestManager manager(&mSearcher, false, &msetDeleted);
  // Starts non-empty to show that a failed lookup clears the path instead of leaving the old
  // value.
  tWString sPath = u"stale";
  EXPECT_EQ(manager.FindLoadedResource("missing.msh", sPath), nullptr);
  EXPECT_TRUE(sPath.empty());
  EXPECT_EQ(manager.Create("missing.msh"), nullptr);
}

TEST_F(ResourceManagerTest, FoundResourceEmptiesOutPath) {
  cTestManager manager(&mSearcher, false, &msetDeleted);
  cTestResource* pRes = manager.Create("b.msh");
  tWString sPath;
  EXPECT_EQ(manager.FindLoadedResource("b.msh", sPath), pRes);
  // The path is filled when the caller still has a file to load; here nothing is left to load.
  EXPECT_TRUE(sPath.empty());
}

// A name found once is found again without asking the searcher, but only while the searcher's
// answer stands and the resource is held: each lookup must give what the searcher and the set
// give at that moment, match score included.
TEST_F(ResourceManagerTest, NameFoundAgainFollowsTheSearcherAndTheSet) {
  for (const bool bThreadSafe : {false, true}) {
    cTestManager manager(&mSearcher, bThreadSafe, &msetDeleted);
    cTestResource* pA = manager.Create("models/a.msh");
    ASSERT_NE(pA, nullptr);
    // The second round may be answered from the remembered name, and it must give the same
    // resource, path and score as the first.
    for (int lLookup = 0; lLookup < 2; ++lLookup) {
      tWString sPath = u"stale";
      int lScore = -1;
      EXPECT_EQ(manager.FindLoadedResource("models/a.msh", sPath, &lScore), pA);
      EXPECT_TRUE(sPath.empty());
      // Starts at a different value from lScore, so the comparison fails if neither call writes a
      // score.
      int lSearcherScore = -2;
      mSearcher.GetFilePath("models/a.msh", &lSearcherScore);
      EXPECT_EQ(lScore, lSearcherScore);
    }
    // The searcher now indexes another folder: the name means its file, not yet loaded.
    test::cTempFolder other;
    other.Write("extra/models/a.msh", "other a");
    mSearcher.ClearAll();
    mSearcher.AddDirectory(other.Path(""), "*.*", true, true, false, false);
    tWString sPath;
    EXPECT_EQ(manager.FindLoadedResource("models/a.msh", sPath), nullptr);
    EXPECT_EQ(sPath, mSearcher.GetFilePath("models/a.msh"));
    EXPECT_NE(sPath, pA->GetFullPath());
    // pA is still held under its old path, so the same name now has to give a second resource
    // beside it.
    cTestResource* pOther = manager.Create("models/a.msh");
    ASSERT_NE(pOther, nullptr);
    EXPECT_NE(pOther, pA);
    // Adds a second user, which is why two Destroy calls follow.
    EXPECT_EQ(manager.Create("models/a.msh"), pOther);
    // Copied now, because the resource is deleted before the path is compared.
    const tWString sOtherPath = pOther->GetFullPath();
    // A destroyed resource is not found by its name.
    manager.Destroy(pOther);
    manager.Destroy(pOther);
    // The name was remembered for a resource that is now freed. The lookup must return null and
    // give the path again, so that a caller can reload it.
    EXPECT_EQ(manager.FindLoadedResource("models/a.msh", sPath), nullptr);
    EXPECT_EQ(sPath, sOtherPath);
    mSearcher.ClearAll();
    // Puts the original folder back in the index for the next round; pA is deleted when this
    // round's manager goes.
    SetUp();
  }
}

TEST_F(ResourceManagerTest, ThreadSafeManagerRefusesSecondResourceOfSamePath) {
  cTestManager manager(&mSearcher, true, &msetDeleted);
  cTestResource* pRes = manager.Create("a.msh");
  // Can live on the stack because the add is refused, so the manager never comes to own it.
  cTestResource duplicate("dup", pRes->GetFullPath(), nullptr);
  EXPECT_FALSE(manager.AddResource(&duplicate));
  EXPECT_EQ(manager.GetResourceNum(), 1u);
  EXPECT_EQ(manager.FindLoadedResourceByFullPath(pRes->GetFullPath()), pRes);
}

TEST_F(ResourceManagerTest, PlainManagerKeepsResourcesSharingAKeyAndFindsTheFirst) {
  cTestManager manager(&mSearcher, false, &msetDeleted);
  cTestResource* pRes = manager.Create("a.msh");
  // On the heap, since this manager accepts it and deletes it in its destructor.
  auto* pSecond = new cTestResource("second", pRes->GetFullPath(), &msetDeleted);
  EXPECT_TRUE(manager.AddResource(pSecond));
  EXPECT_EQ(manager.GetResourceNum(), 2u);
  EXPECT_EQ(manager.FindLoadedResourceByFullPath(pRes->GetFullPath()), pRes);
  // Removing does not delete. The test now owns pRes, whose path is needed once more before it is
  // freed below.
  manager.RemoveResource(pRes);
  EXPECT_EQ(manager.FindLoadedResourceByFullPath(pRes->GetFullPath()), pSecond);
  delete pRes;
}

TEST_F(ResourceManagerTest, DestroyUnusedWithZeroKeepsOnlyResourcesWithUsers) {
  cTestManager manager(&mSearcher, true, &msetDeleted);
  manager.Create("a.msh");
  cTestResource* pB = manager.Create("b.msh");
  cTestResource* pC = manager.Create("c.msh");
  // Lowers the counts directly, as Destroy would delete the resources at zero. This leaves them
  // loaded but without users.
  pB->DecUserCount();
  pC->DecUserCount();
  manager.DestroyUnused(0);
  EXPECT_EQ(msetDeleted, (std::set<tString>{"b.msh", "c.msh"}));
  EXPECT_EQ(manager.GetResourceNum(), 1u);
}

TEST_F(ResourceManagerTest, DestroyUnusedKeepsTheMostUsedUpToTheLimit) {
  cTestManager manager(&mSearcher, true, &msetDeleted);
  cTestResource* pA = manager.Create("a.msh");
  cTestResource* pB = manager.Create("b.msh");
  pA->DecUserCount();
  pB->DecUserCount();
  manager.DestroyUnused(3);  // limit above the count: nothing happens
  EXPECT_TRUE(msetDeleted.empty());
  manager.DestroyUnused(1);
  // Both have zero users, so either may be the one to go; the test checks just the number.
  EXPECT_EQ(msetDeleted.size(), 1u);
  EXPECT_EQ(manager.GetResourceNum(), 1u);
}

TEST_F(ResourceManagerTest, DestroyAllDeletesResourcesWhateverTheirUsers) {
  {
    // The inner scope ends the manager, whose destructor calls DestroyAll. "a.msh" has two users
    // at that point and must be deleted all the same.
    cTestManager manager(&mSearcher, true, &msetDeleted);
    manager.Create("a.msh");
    manager.Create("a.msh");
    manager.Create("b.msh");
  }
  EXPECT_EQ(msetDeleted, (std::set<tString>{"a.msh", "b.msh"}));
}

// A manager whose Destroy keeps what it is given: DestroyAll forgets those resources instead
// of asking again for ever.
class cKeepingManager : public cTestManager {
 public:
  using cTestManager::cTestManager;
  // Neither lowers the user count nor removes the resource, so whatever changes after DestroyAll
  // was done by DestroyAll itself.
  void Destroy(iResourceBase* apResource) override { mvAsked.push_back(apResource); }
  std::vector<iResourceBase*> mvAsked;
};

TEST_F(ResourceManagerTest, DestroyAllForgetsResourcesTheManagerKeeps) {
  cKeepingManager manager(&mSearcher, true, &msetDeleted);
  cTestResource* pA = manager.Create("a.msh");
  manager.Create("a.msh");
  cTestResource* pB = manager.Create("b.msh");
  manager.DestroyAll();

  EXPECT_EQ(manager.GetResourceNum(), 0u);
  // One request for each resource, although "a.msh" had two users. The counts checked below are
  // zero without this Destroy touching them, so DestroyAll clears them.
  EXPECT_EQ(manager.mvAsked.size(), 2u);
  EXPECT_TRUE(msetDeleted.empty());
  EXPECT_EQ(pA->GetUserCount(), 0u);
  EXPECT_EQ(pB->GetUserCount(), 0u);
  // The manager has let go of both without deleting them, so the test has to free them.
  delete pA;
  delete pB;
}

TEST_F(ResourceManagerTest, ResourceWhosePathChangedIsStillRemovedFromTheSet) {
  {
    cTestManager manager(&mSearcher, true, &msetDeleted);
    cTestResource* pResource = manager.Create("a.msh");
    ASSERT_NE(pResource, nullptr);
    // The resource was added under the path of "a.msh" and now reports another. A removal that
    // searched under the current path alone would miss it and leave a pointer to a deleted
    // resource in the set.
    pResource->SetFullPath(mFolder.Path("models/b.msh"));
    manager.Destroy(pResource);
    EXPECT_EQ(manager.GetResourceNum(), 0u);
    EXPECT_EQ(msetDeleted, std::set<tString>{"a.msh"});
  }
  EXPECT_EQ(msetDeleted.size(), 1u);
}

TEST(ResourceBaseTest, UserCountNeverGoesBelowZero) {
  cTestResource res("r", u"", nullptr);
  // The count goes 0, 0, 1, 0, 0 through this test: a decrease at zero is ignored and does not
  // wrap round.
  res.DecUserCount();
  EXPECT_EQ(res.GetUserCount(), 0u);
  res.IncUserCount();
  res.DecUserCount();
  res.DecUserCount();
  EXPECT_EQ(res.GetUserCount(), 0u);
}

TEST(ResourceBaseTest, ResourceMadeInMemoryHasChangedAndItsSourceExists) {
  cTestResource res("r", u"", nullptr);
  // An empty path leaves no file to compare with, so the resource counts as changed and its source
  // as present. A path to a missing file, by contrast, reports no source.
  EXPECT_TRUE(res.HasChanged());
  EXPECT_TRUE(res.SourceFileExists());
}

TEST(ResourceBaseTest, FileBackedResourceSeesItsFileAndItsDate) {
  test::cTempFolder folder;
  const tWString sPath = folder.Write("x.txt", "x");
  cTestResource res("x", sPath, nullptr);
  EXPECT_TRUE(res.SourceFileExists());
  EXPECT_FALSE(res.HasChanged());
  cTestResource missing("m", folder.Path("missing.txt"), nullptr);
  EXPECT_FALSE(missing.SourceFileExists());

  // A modification time the file's read gave is taken as the file's date; 0 looks the date up.
  namespace fs = std::filesystem;
  const fs::path file(cString::To8Char(sPath));
  const auto tFile = fs::last_write_time(file);
  // The file clock may count from another starting point than the system clock, so the time is
  // converted first and then cut to whole seconds, the unit SetFullPath is given.
  const int64_t lFileTime = std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::file_clock::to_sys(tFile).time_since_epoch())
                                .count();
  res.SetFullPath(sPath, lFileTime);
  EXPECT_FALSE(res.HasChanged());
  EXPECT_EQ(res.GetFileDate().seconds, cSystem::FileModifiedDate(sPath).seconds);
  // Seven seconds older than the date on disk, so the file looks modified since it was read.
  res.SetFullPath(sPath, lFileTime - 7);
  EXPECT_TRUE(res.HasChanged());
  // Looking the date up replaces the older one set just before, so the resource matches its file
  // again.
  res.SetFullPath(sPath, 0);
  EXPECT_FALSE(res.HasChanged());
}

}  // namespace
}  // namespace vyke
