/*
 * Runs the object from cSystem::CreateThreadSleepCondition under real threads, checking a waiter
 * released by WakeOne, four waiters released by a single WakeAll, and nested locking by one
 * thread. Shared state is read and changed under the lock, and Sleep sits in a loop that tests the
 * state again, so a wake without work does no harm.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/system/System.h"
#include "engine/system/ThreadSleepCondition.h"

namespace vyke {
namespace {

// Shared state of the tests; guarded by the condition's lock.
struct cQueueState {
  int mlItems = 0;
  int mlWoken = 0;
  bool mbDone = false;
};

TEST(ThreadSleepCondition, WakeOneLetsAConsumerTakeWhatTheProducerPut) {
  std::unique_ptr<iThreadSleepCondition> pCond(cSystem::CreateThreadSleepCondition());
  cQueueState state;
  int lTaken = 0;
  std::thread consumer([&] {
    pCond->Lock();
    // The lock is held for the whole loop; Sleep is the one place that gives it up and lets the
    // producer in.
    while (lTaken < 3) {
      while (state.mlItems == 0) EXPECT_TRUE(pCond->Sleep());
      --state.mlItems;
      ++lTaken;
    }
    pCond->Unlock();
  });
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Taking the lock here proves the sleeper released it.
    pCond->Lock();
    ++state.mlItems;
    pCond->WakeOne();
    pCond->Unlock();
  }
  consumer.join();
  EXPECT_EQ(lTaken, 3);
  EXPECT_EQ(state.mlItems, 0);
}

TEST(ThreadSleepCondition, WakeAllWakesEverySleeper) {
  std::unique_ptr<iThreadSleepCondition> pCond(cSystem::CreateThreadSleepCondition());
  cQueueState state;
  int lSleeping = 0;
  std::vector<std::thread> vSleepers;
  for (int t = 0; t < 4; ++t)
    vSleepers.emplace_back([&] {
      pCond->Lock();
      ++lSleeping;
      while (!state.mbDone) pCond->Sleep();
      ++state.mlWoken;
      pCond->Unlock();
    });
  for (;;) {
    pCond->Lock();
    // A sleeper raises the count and enters Sleep without unlocking in between, so reading 4 under
    // the lock means that all four have reached Sleep.
    bool bAllAsleep = lSleeping == 4;
    if (bAllAsleep) {
      state.mbDone = true;
      pCond->WakeAll();
    }
    pCond->Unlock();
    if (bAllAsleep) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (auto& thread : vSleepers) thread.join();
  EXPECT_EQ(state.mlWoken, 4);
}

TEST(ThreadSleepCondition, LockIsReentrantForTheHolder) {
  std::unique_ptr<iThreadSleepCondition> pCond(cSystem::CreateThreadSleepCondition());
  ASSERT_TRUE(pCond->Lock());
  EXPECT_TRUE(pCond->Lock());
  // Two locks need two unlocks.
  EXPECT_TRUE(pCond->Unlock());
  EXPECT_TRUE(pCond->Unlock());
}

}  // namespace
}  // namespace vyke
