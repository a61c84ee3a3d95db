/*
 * Checks that the mutex counts nested locks by one thread, rejects unlocks from threads that do
 * not hold it, and keeps a shared counter exact under contention.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/system/Mutex.h"
#include "engine/system/System.h"

namespace vyke {
namespace {

TEST(Mutex, HolderMayLockAgainAndOthersWaitUntilFullyUnlocked) {
  std::unique_ptr<iMutex> pMutex(cSystem::CreateMutex());
  ASSERT_TRUE(pMutex->Lock());
  ASSERT_TRUE(pMutex->Lock());

  std::atomic<bool> bOtherHasIt{false};
  std::thread other([&] {
    pMutex->Lock();
    bOtherHasIt = true;
    pMutex->Unlock();
  });
  EXPECT_TRUE(pMutex->Unlock());
  // Without this wait the flag could still be false merely because the other thread had not run
  // yet.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(bOtherHasIt) << "one unlock of two released the mutex";
  EXPECT_TRUE(pMutex->Unlock());
  other.join();
  EXPECT_TRUE(bOtherHasIt);
}

TEST(Mutex, UnlockByAThreadThatDoesNotHoldItFails) {
  std::unique_ptr<iMutex> pMutex(cSystem::CreateMutex());
  EXPECT_FALSE(pMutex->Unlock());
  ASSERT_TRUE(pMutex->Lock());
  // Starts true so that the check after the join passes only if the failed unlock's result was
  // stored.
  bool bOtherUnlocked = true;
  std::thread other([&] { bOtherUnlocked = pMutex->Unlock(); });
  other.join();
  EXPECT_FALSE(bOtherUnlocked);
  EXPECT_TRUE(pMutex->Unlock());
  EXPECT_FALSE(pMutex->Unlock()) << "an unlock past the last lock";
}

TEST(Mutex, GuardsSharedCounterAcrossThreads) {
  std::unique_ptr<iMutex> pMutex(cSystem::CreateMutex());
  // A plain int, so the total of 4 * 10000 relies on the mutex alone to prevent lost increments.
  int lCounter = 0;
  std::vector<std::thread> vThreads;
  for (int t = 0; t < 4; ++t)
    vThreads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        pMutex->Lock();
        pMutex->Lock();
        ++lCounter;
        pMutex->Unlock();
        pMutex->Unlock();
      }
    });
  for (auto& thread : vThreads) thread.join();
  EXPECT_EQ(lCounter, 40000);
}

}  // namespace
}  // namespace vyke
