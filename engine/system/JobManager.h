#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/system/SystemTypes.h"

namespace vyke {

class iJob;
class iThread;
class iThreadedFunc;
class iThreadSleepCondition;
class cWorkerThread;

// Makes one worker thread; null stands for cSystem::CreateThread (a started thread).
using tJobThreadFactoryFunc = iThread* (*)(iThreadedFunc* apFunc, const tString& asName);

// Runs short jobs of a batch on a fixed set of worker threads; the thread that waits for
// the batch runs jobs too. Owned by the engine. Jobs are queued from one thread at a time.
class cJobManager {
 public:
  // A worker that has not reached its first sleep after alStartTimeoutMs is given up, so a
  // thread that fails to start cannot hang construction; its share of work runs elsewhere.
  cJobManager(uint64_t alWorkerCount, uint64_t alCapacity, tJobThreadFactoryFunc apThreadFactory = nullptr,
              uint32_t alStartTimeoutMs = 2000);
  ~cJobManager();

  // A full ring is never overwritten: the queued jobs are published and run on the calling
  // thread until there is room.
  void AddJob(iJob* apJob, bool abStartJobs);
  void StartJobs();
  void WaitForAllJobs();
  // Waits for all jobs, then ends and joins the workers. Also done by the destructor; jobs
  // added afterwards are refused with an error. May be called while another thread queues:
  // each of that thread's jobs is then either refused or run by the StartJobs after it.
  void Shutdown();

  uint64_t GetWorkerCount() const { return mlWorkerCount; }
  uint64_t GetCapacity() const { return mlCapacity; }
  // Workers that started and serve the ring.
  uint64_t GetLiveWorkerCount() const { return mlLiveWorkers; }

 private:
  friend class cWorkerThread;
  int RunWorker(cWorkerThread* apWorker);
  // Claims the next few published jobs and runs them; false when none was left to claim.
  bool RunClaim(int alThreadId);
  bool HasUnclaimedJobs() const;
  bool AllPublishedJobsDone() const;
  bool IsWriteSlotFree();
  // True when the worker was given up by this call.
  bool GiveUpWorker(uint64_t alIndex);

  // Each hot counter has a cache line of its own, so threads claiming, the queuing thread
  // publishing and threads finishing don't slow each other down.
  // Next job to claim; advanced past a claim of several jobs at once by compare-and-swap.
  alignas(64) std::atomic<uint64_t> mlReadIndex{0};
  // End of the jobs visible to the workers; stored only by the queuing thread.
  alignas(64) std::atomic<uint64_t> mlPublishedIndex{0};
  // Jobs finished; raised once per claim after its jobs have run.
  alignas(64) std::atomic<uint64_t> mlDoneCount{0};
  // Only the queuing thread touches these; the slot is the write index modulo the capacity.
  alignas(64) uint64_t mlWriteIndex = 0;
  uint64_t mlWriteSlot = 0;
  // Write indices below it have a free slot: their slot's previous job has been taken.
  uint64_t mlFreeEnd = 0;

  // Sleepers on the queue and all-idle conditions; changed under that condition's lock,
  // read without it to skip needless wake-ups.
  alignas(64) std::atomic<int64_t> mlSleepingWorkers{0};
  std::atomic<int64_t> mlSleepingWaiters{0};
  // Set under the queue lock, so a worker about to sleep cannot miss the end.
  std::atomic<bool> mbRunning{true};
  std::atomic<bool> mbShutDown{false};

  // Set before the workers start and then only read. An entry belongs to the queuing thread
  // until it is published, then to the claim that takes it until its jobs are counted done.
  alignas(64) std::unique_ptr<iJob*[]> mvRing;
  uint64_t mlCapacity = 0;
  uint64_t mlWorkerCount = 0;
  // Pending jobs are split into about this many claims, so claims shrink towards the end.
  uint64_t mlClaimDivisor = 2;
  uint64_t mlLiveWorkers = 0;
  std::vector<std::unique_ptr<iThread>> mvThreads;
  std::vector<std::unique_ptr<cWorkerThread>> mvWorkers;
  // Used only to sleep: idle workers on the queue condition, a caller waiting for the
  // batch on the all-idle condition.
  std::unique_ptr<iThreadSleepCondition> mpQueueCondition;
  std::unique_ptr<iThreadSleepCondition> mpAllIdleCondition;
};

}  // namespace vyke
