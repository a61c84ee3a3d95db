#include "engine/resources/StreamRequestRing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace vyke {
namespace {

using namespace std::chrono_literals;

struct tRequest {
  std::string msName;
};

constexpr int kSlots = cStreamRing::kSlotCount;

// One request through each stage on the calling thread, as the streaming thread and the main
// thread would do it in turn.
void LoadAndFinishOldest(cStreamRequestRing<tRequest>& aRing, int alStages) {
  for (int lStage = 0; lStage < alStages; ++lStage) {
    ASSERT_TRUE(aRing.HasToLoad(lStage));
    aRing.MarkLoaded(lStage);
    ASSERT_TRUE(aRing.HasToFinish(lStage));
    aRing.TakeToFinish(lStage);
  }
}

TEST(StreamRequestRing, FullRingRefusesARequestInsteadOfOverwritingOneInUse) {
  cStreamRequestRing<tRequest> ring;
  for (int i = 0; i < kSlots; ++i) ASSERT_TRUE(ring.Queue({"r" + std::to_string(i)}));
  EXPECT_FALSE(ring.HasRoom());
  EXPECT_FALSE(ring.Queue({"overflow"}));
  EXPECT_EQ(ring.GetQueued(), static_cast<uint64_t>(kSlots));

  // Loaded but not finished still holds its slot.
  ring.MarkLoaded(0);
  EXPECT_FALSE(ring.Queue({"overflow"}));
  EXPECT_EQ(ring.ToLoad(0).msName, "r1");

  EXPECT_EQ(ring.TakeToFinish(0).msName, "r0");
  EXPECT_TRUE(ring.Queue({"next"}));
  EXPECT_FALSE(ring.HasRoom());
  // The freed slot took the new request; the others kept theirs.
  EXPECT_EQ(ring.GetSlot(0).msName, "next");
  EXPECT_EQ(ring.GetSlot(1).msName, "r1");
  EXPECT_EQ(ring.GetSlot(kSlots - 1).msName, "r" + std::to_string(kSlots - 1));
}

TEST(StreamRequestRing, RequestQueuedAgainFromAFullRingKeepsItsContentsInTheSlotItLeft) {
  cStreamRequestRing<tRequest> ring;
  for (int i = 0; i < kSlots; ++i) ASSERT_TRUE(ring.Queue({"r" + std::to_string(i)}));
  ring.MarkLoaded(0);
  tRequest& finished = ring.TakeToFinish(0);
  ASSERT_TRUE(ring.Queue(std::move(finished)));
  EXPECT_EQ(ring.GetSlot(0).msName, "r0");
  EXPECT_EQ(ring.GetQueued(), static_cast<uint64_t>(kSlots + 1));
}

TEST(StreamRequestRing, StagesFollowEachOtherAndOnlyTheLastFreesTheSlot) {
  cStreamRequestRing<tRequest> ring(2);
  for (int i = 0; i < kSlots; ++i) ASSERT_TRUE(ring.Queue({"r" + std::to_string(i)}));

  EXPECT_TRUE(ring.HasToLoad(0));
  EXPECT_FALSE(ring.HasToLoad(1));  // nothing loaded in the first stage yet
  ring.MarkLoaded(0);
  EXPECT_TRUE(ring.HasToLoad(1));
  ring.MarkLoaded(1);
  EXPECT_FALSE(ring.HasToLoad(1));
  // The second stage is finished only after the first.
  EXPECT_TRUE(ring.HasToFinish(0));
  EXPECT_FALSE(ring.HasToFinish(1));
  ring.TakeToFinish(0);
  EXPECT_FALSE(ring.HasRoom());
  EXPECT_TRUE(ring.HasToFinish(1));
  ring.TakeToFinish(1);
  EXPECT_TRUE(ring.HasRoom());

  LoadAndFinishOldest(ring, 2);
  EXPECT_EQ(ring.GetFinished(1), 2u);
  EXPECT_EQ(ring.GetLoaded(0), 2u);
}

TEST(StreamRequestRing, SleepingThreadWakesForAQueuedRequestAndLeavesWhenStopped) {
  cStreamRequestRing<tRequest> ring;
  std::atomic<int> lLoaded{0};
  std::promise<void> asleep;
  std::atomic<bool> bSignalled{false};
  std::thread thread([&] {
    while (ring.WaitForWork([&] {
      if (!ring.HasToLoad(0) && !bSignalled.exchange(true)) asleep.set_value();
      return ring.HasToLoad(0);
    })) {
      EXPECT_EQ(ring.ToLoad(0).msName, "mesh");
      ring.MarkLoaded(0);
      ++lLoaded;
    }
  });

  ASSERT_EQ(asleep.get_future().wait_for(10s), std::future_status::ready);
  ASSERT_TRUE(ring.Queue({"mesh"}));
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (!ring.HasToFinish(0) && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(ring.HasToFinish(0));

  ring.Stop();
  thread.join();
  EXPECT_EQ(lLoaded.load(), 1);
  // Stopped: the wait answers false at once, work or not.
  EXPECT_FALSE(ring.WaitForWork([] { return false; }));
}

}  // namespace
}  // namespace vyke
