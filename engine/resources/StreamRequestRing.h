#pragma once

// The request ring of a resource manager's streaming thread: a fixed ring of slots that the main
// thread queues into and finishes, the counters that hand each slot from one side to the other,
// stage by stage, and the thread's sleep and wake-up. Owned by the manager that streams; the mesh,
// texture and animation managers each keep one.

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/resources/ResourceBase.h"

namespace vyke {

class iThreadSleepCondition;

enum eStreamRequestStatus : int32_t {
  eStreamRequestStatus_Queued = 0,
  // Nobody but the ring held the resource when the thread reached it; nothing was loaded.
  eStreamRequestStatus_Skipped = 1,
  eStreamRequestStatus_Loaded = 2,
  eStreamRequestStatus_Failed = 3,
};

// One slot of a ring whose requests carry only a resource and one stage's result.
class cStreamRequest {
 public:
  eStreamRequestStatus mStatus = eStreamRequestStatus_Queued;
  iResourceBase* mpResource = nullptr;
};

// The counters and the sleep of a ring, whatever its slots hold. A request passes its stages in
// order; each stage is loaded on the thread and then finished on the main thread. Every counter
// only grows: for each stage finished <= loaded, and a stage's counters never pass the previous
// stage's, nor the first stage's loaded counter the queued one. A slot is free again only when
// its last stage is finished, so a queued request never overwrites one still in use.
class cStreamRing {
 public:
  static constexpr int kSlotCount = 2048;

  explicit cStreamRing(int alStages);
  ~cStreamRing();
  cStreamRing(const cStreamRing&) = delete;
  cStreamRing& operator=(const cStreamRing&) = delete;

  // Readable from any thread.
  uint64_t GetQueued() const { return mlQueued.load(); }
  uint64_t GetLoaded(int alStage) const { return mvLoaded[alStage].load(); }
  uint64_t GetFinished(int alStage) const { return mvFinished[alStage].load(); }

  // ---- Main thread ----
  bool HasRoom() const;
  // A request whose stage is loaded and, past the first stage, finished in the stage before.
  bool HasToFinish(int alStage) const;
  // Wakes the thread when it sleeps or its last stage has requests left.
  void WakeIfNeeded();
  // The thread's wait ends with false from now on; the owner joins the thread afterwards.
  void Stop();

  // ---- Streaming thread ----
  // A request queued or, past the first stage, loaded in the stage before, that this stage has
  // not loaded yet.
  bool HasToLoad(int alStage) const;
  // Sleeps until afHasWork() answers true or Stop is called; false once stopped. The predicate
  // runs under the ring's lock, so what it reads may be changed under the same lock or atomically
  // before a wake-up.
  template <class tPredicate>
  bool WaitForWork(tPredicate afHasWork) {
    Lock();
    while (mbRunning && !afHasWork()) {
      mbAwake = false;
      Sleep();
      mbAwake = true;
    }
    const bool bRunning = mbRunning;
    Unlock();
    return bRunning;
  }
  // Hands the stage's next request to the main thread.
  void MarkLoaded(int alStage);

 protected:
  static size_t SlotIndex(uint64_t alCounter) { return static_cast<size_t>(alCounter % kSlotCount); }
  // Raises the queued counter and wakes the thread when it sleeps.
  void CommitQueued();
  // The counter of the stage's next request to finish, counted as finished.
  uint64_t AdvanceFinished(int alStage) { return mvFinished[alStage]++; }

 private:
  void Lock();
  void Unlock();
  void Sleep();

  std::unique_ptr<iThreadSleepCondition> mpCondition;
  // Guarded by the condition's lock.
  bool mbRunning = true;
  bool mbAwake = true;
  int mlStages;
  // Raised under the condition's lock (the finished ones by the main thread alone), atomic so
  // they can be read from any thread without it.
  std::atomic<uint64_t> mlQueued{0};
  std::unique_ptr<std::atomic<uint64_t>[]> mvLoaded;
  std::unique_ptr<std::atomic<uint64_t>[]> mvFinished;
};

// A ring whose slots are tRequest. A slot is written by one side at a time: by the main thread
// before it is queued and while a stage is finished, by the thread while a stage is loaded.
template <class tRequest>
class cStreamRequestRing : public cStreamRing {
 public:
  explicit cStreamRequestRing(int alStages = 1)
      : cStreamRing(alStages), mvSlots(std::make_unique<tRequest[]>(kSlotCount)) {}

  // Main thread: hands the request to the thread; false, with nothing changed, when every slot
  // is still in use.
  bool Queue(tRequest aRequest) {
    if (!HasRoom()) return false;
    mvSlots[SlotIndex(GetQueued())] = std::move(aRequest);
    CommitQueued();
    return true;
  }
  // Main thread, after HasToFinish: the stage's next request, counted as finished. It may be
  // queued again from here; the slot is the queued copy's afterwards.
  tRequest& TakeToFinish(int alStage) { return mvSlots[SlotIndex(AdvanceFinished(alStage))]; }
  // Streaming thread, after HasToLoad: the stage's next request, the thread's until MarkLoaded.
  tRequest& ToLoad(int alStage) { return mvSlots[SlotIndex(GetLoaded(alStage))]; }
  // Every slot, for the owner once the thread has stopped.
  tRequest& GetSlot(int alIndex) { return mvSlots[static_cast<size_t>(alIndex)]; }

 private:
  std::unique_ptr<tRequest[]> mvSlots;
};

// The loop of a one-stage streaming thread over plain requests, until the ring is stopped. A
// request whose last user is the ring itself is skipped; the others are handed to
// afLoad(resource), which answers whether the data loaded. The slot is the thread's until it is
// marked loaded, and the user count is atomic, so nothing here needs the manager's locks.
template <class tLoad>
void RunStreamLoads(cStreamRequestRing<cStreamRequest>& aRing, tLoad afLoad) {
  while (aRing.WaitForWork([&aRing] { return aRing.HasToLoad(0); })) {
    cStreamRequest& request = aRing.ToLoad(0);
    iResourceBase* pResource = request.mpResource;
    if (pResource->GetUserCount() == 1) {
      request.mStatus = eStreamRequestStatus_Skipped;
    } else {
      request.mStatus = afLoad(pResource) ? eStreamRequestStatus_Loaded : eStreamRequestStatus_Failed;
    }
    aRing.MarkLoaded(0);
  }
}

}  // namespace vyke
