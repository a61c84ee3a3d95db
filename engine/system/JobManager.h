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
  // added afterwards are refused with an error.
  void Shutdown();

  uint64_t GetWorkerCount() const { return mlWorkerCount; }
  uint64_t GetCapacity() const { return mlCapacity; }
  // Workers that started and serve the ring.
  uint64_t GetLiveWorkerCount() const { return mlLiveWorkers; }

 private:
  friend class cWorkerThread;
  int RunWorker(cWorkerThread* apWorker);
  // Takes the job at the read index; the queue lock must be held and the ring not empty.
  iJob* TakeJobLocked();
  void RunJob(iJob* apJob, int alThreadId);
  bool IsFull() const;
  void GiveUpWorker(uint64_t alIndex);

  std::vector<iJob*> mvRing;
  // Read and published indices change under the queue lock; atomics let the waiting
  // caller and the queuing thread read them without it.
  std::atomic<uint64_t> mlReadIndex{0};
  std::atomic<uint64_t> mlPublishedIndex{0};
  // Only the queuing thread touches it.
  uint64_t mlWriteIndex = 0;
  uint64_t mlCapacity = 0;
  std::atomic<int64_t> mlRunningJobs{0};
  std::atomic<int64_t> mlAwakeThreads{0};
  // Guarded by the queue lock.
  bool mbRunning = true;
  bool mbShutDown = false;
  uint64_t mlWorkerCount = 0;
  uint64_t mlLiveWorkers = 0;
  std::vector<std::unique_ptr<iThread>> mvThreads;
  std::vector<std::unique_ptr<cWorkerThread>> mvWorkers;
  std::unique_ptr<iThreadSleepCondition> mpQueueCondition;
  std::unique_ptr<iThreadSleepCondition> mpAllIdleCondition;
};

}  // namespace vyke
