// The refresh of the browser indexes on the thread "VYKE3Thread" while the main thread keeps
// walking the folder trees under the indexes' locks, as the browser windows do.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <filesystem>
#include <thread>

#include "editor/browsers/EdObjectBrowserIndex.h"
#include "editor/map/EdTaskVykeMap.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// Records the thread its first event ran on.
class cThreadNameEntry : public iEdObjectBrowserEntry {
 public:
  using iEdObjectBrowserEntry::iEdObjectBrowserEntry;
  void OnFileAdded() override {
    mThread = std::this_thread::get_id();
    iEdObjectBrowserEntry::OnFileAdded();
  }
  bool AcceptEntity(iEntity3D*) override { return true; }
  bool IsAvailable() override { return true; }
  std::thread::id mThread;
};

class cThreadNameCreator : public iEdObjectBrowserEntryCreator {
 public:
  iEdVirtualFileAttachment* CreateAttachment(cEdVirtualFile* apFile) override { return new cThreadNameEntry(apFile); }
};

// Files and entries the main thread sees under the lock.
size_t CountEntries(cEdVirtualDirectory* apDir) {
  if (!apDir) return 0;
  size_t lCount = 0;
  for (const auto& [sName, pFile] : apDir->GetFiles()) {
    auto* pEntry = dynamic_cast<iEdObjectBrowserEntry*>(pFile->GetAttachment());
    if (pEntry && pEntry->GetFile() == pFile) ++lCount;
  }
  for (const auto& [sName, pSub] : apDir->GetSubDirs()) lCount += CountEntries(pSub);
  return lCount;
}

TEST(EdTaskVykeMapRefresh, IndexesRefreshOnTheirThreadWhileTheMainThreadWalksThem) {
  test::cTempFolder work, statics, entities;
  test::cWorkingFolder inWork(work.Root());
  for (int i = 0; i < 20; ++i) statics.Write("rocks/r" + std::to_string(i) + ".dae");
  entities.Write("npc/a.ent");
  iEdObjectBrowserIndex staticIndex(nullptr, u"StaticObjects", u"dae", {statics.Path()}, new cThreadNameCreator());
  iEdObjectBrowserIndex entityIndex(nullptr, u"Entities", u"ent", {entities.Path()}, new cThreadNameCreator());
  staticIndex.Init();
  entityIndex.Init();
  ASSERT_EQ(CountEntries(staticIndex.GetRootDir()), 20u);

  // Outside changes: new files, a whole folder gone.
  for (int i = 0; i < 20; ++i) statics.Write("trees/t" + std::to_string(i) + ".dae");
  std::filesystem::remove_all(statics.Root() / "rocks");
  entities.Write("npc/b.ent");

  int lChangedCalls = 0;
  cEdTaskHandler queue;
  auto* pTask = new cEdTaskVykeMapRefreshObjectIndices(nullptr, {&staticIndex, &entityIndex});
  pTask->SetOnChanged([&] { ++lChangedCalls; });
  queue.AddTask(pTask);
  const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  size_t lWalks = 0;
  while ((queue.GetRunningTask() || !queue.GetWaitingTasks().empty()) && std::chrono::steady_clock::now() < tEnd) {
    queue.Update(0.01f);
    for (iEdObjectBrowserIndex* pIndex : {&staticIndex, &entityIndex}) {
      pIndex->Lock();
      lWalks += CountEntries(pIndex->GetRootDir());
      pIndex->Unlock();
    }
  }
  ASSERT_EQ(queue.GetRunningTask(), nullptr) << "the refresh did not end in time";
  EXPECT_EQ(lChangedCalls, 1);
  EXPECT_FALSE(staticIndex.IsBusy());

  staticIndex.Lock();
  EXPECT_EQ(CountEntries(staticIndex.GetRootDir()), 20u);
  auto* pTree = dynamic_cast<cThreadNameEntry*>(
      staticIndex.GetRootDir()->GetSubDirs().at(u"trees")->GetFiles().at(u"t0.dae")->GetAttachment());
  ASSERT_NE(pTree, nullptr);
  // The thread's name is set by its creator once it runs, so only its identity is certain here.
  EXPECT_NE(pTree->mThread, std::this_thread::get_id()) << "the new files were found on the refresh thread";
  // The rocks' entries were released and cut from their files.
  EXPECT_EQ(staticIndex.GetReleasedEntryNum(), 20u);
  staticIndex.DeleteReleasedEntries();
  staticIndex.Unlock();
  EXPECT_EQ(CountEntries(entityIndex.GetRootDir()), 2u);

  // Nothing changed since: the next refresh reports no change.
  auto* pAgain = new cEdTaskVykeMapRefreshObjectIndices(nullptr, {&staticIndex, &entityIndex});
  pAgain->SetOnChanged([&] { ++lChangedCalls; });
  queue.AddTask(pAgain);
  while ((queue.GetRunningTask() || !queue.GetWaitingTasks().empty()) && std::chrono::steady_clock::now() < tEnd) {
    queue.Update(0.01f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(lChangedCalls, 1);
}

}  // namespace
}  // namespace vyke
