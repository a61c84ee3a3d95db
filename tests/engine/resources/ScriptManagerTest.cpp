/*
 * Checks when the script manager deletes the modules added to it, using modules whose destructor
 * adds one to a shared counter. Each test takes a module's users first, then adds it, and gives
 * users back through Destroy while comparing the counter with the deletions expected. One test
 * works on a single thread and ends with the teardown of cResources; the other releases from four
 * threads at once.
 */
#include "engine/resources/ScriptManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/resources/LowLevelResources.h"
#include "engine/resources/ResourceBase.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// A compiled module as the script module hands it over; counts its deletions.
class cTestModule : public iResourceBase {
 public:
  cTestModule(const tWString& asPath, std::atomic<int>* apDeleted)
      : iResourceBase("module", asPath, false), mpDeleted(apDeleted) {}
  ~cTestModule() override { ++*mpDeleted; }
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

 private:
  // Points to the fixture's counter, which is atomic because the destructor runs on whichever
  // thread gives back the last user.
  std::atomic<int>* mpDeleted;
};

class ScriptManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mpResources->Init(nullptr, &mSystem, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpManager = mpResources->GetScriptManager();
  }

  cSystem mSystem{nullptr};
  iLowLevelResources mBackEnd;
  // Declared after mSystem and mBackEnd, whose addresses it is given, so it is destroyed before
  // them.
  std::unique_ptr<cResources> mpResources = std::make_unique<cResources>(&mBackEnd, nullptr);
  cScriptManager* mpManager = nullptr;
  std::atomic<int> mlDeleted{0};
};

TEST_F(ScriptManagerTest, AModuleIsDeletedWhenItsLastUserReleasesItAndHeldOnesAtExit) {
  auto* pModule = new cTestModule(u"/scripts/a.vks", &mlDeleted);
  pModule->IncUserCount();
  pModule->IncUserCount();
  ASSERT_TRUE(mpManager->AddResource(pModule));
  mpManager->Destroy(pModule);
  EXPECT_EQ(mlDeleted, 0);
  mpManager->Destroy(pModule);
  EXPECT_EQ(mlDeleted, 1);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);

  // This module still has its user when the resources go, so teardown has to delete it: the
  // counter moves from 1 to 2.
  auto* pHeld = new cTestModule(u"/scripts/b.vks", &mlDeleted);
  pHeld->IncUserCount();
  mpManager->AddResource(pHeld);
  test::cLogCapture log;
  mpResources.reset();
  EXPECT_EQ(mlDeleted, 2);
  EXPECT_EQ(log.Count(" Done with scripts\n"), 1);
}

// Threads of the script runtime let go of modules at once: each module is deleted exactly once.
TEST_F(ScriptManagerTest, ReleasesFromSeveralThreadsDeleteEachModuleOnce) {
  constexpr int kModules = 50, kThreads = 4;
  std::vector<cTestModule*> vModules;
  for (int i = 0; i < kModules; ++i) {
    auto* pModule = new cTestModule(u"/scripts/m" + cString::To16Char(std::to_string(i)), &mlDeleted);
    // One user per thread, all taken before a thread starts, so the count can't reach zero until
    // the fourth release.
    for (int t = 0; t < kThreads; ++t) pModule->IncUserCount();
    mpManager->AddResource(pModule);
    vModules.push_back(pModule);
  }
  std::vector<std::thread> vThreads;
  for (int t = 0; t < kThreads; ++t)
    vThreads.emplace_back([&] {
      // The threads walk the same list in the same order, which makes releases of one module
      // likely to collide. A thread must not touch a module after its own release.
      for (cTestModule* pModule : vModules) mpManager->Destroy(pModule);
    });
  for (auto& thread : vThreads) thread.join();
  EXPECT_EQ(mlDeleted, kModules);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

}  // namespace
}  // namespace vyke
