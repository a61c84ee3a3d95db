#include "engine/system/JobManager.h"

#include <chrono>

#include "engine/system/Job.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"
#include "engine/system/Thread.h"
#include "engine/system/ThreadSleepCondition.h"
#include "engine/system/ThreadedFunc.h"

namespace vyke {

// The body of one worker thread of a cJobManager, which owns it.
class cWorkerThread : public iThreadedFunc {
 public:
  enum eStart { eStart_Pending = 0, eStart_Entered = 1, eStart_GivenUp = 2 };

  cWorkerThread(cJobManager* apManager, int alId) : mpManager(apManager), mlId(alId) {}

  int RunThreadedFunc(iThread*) override {
    int lExpected = eStart_Pending;
    // Given up by the constructor: the manager no longer counts on this thread.
    if (!mlStartState.compare_exchange_strong(lExpected, eStart_Entered)) return 0;
    return mpManager->RunWorker(this);
  }

  cJobManager* mpManager;
  int mlId;
  // Settles once between the thread (Entered) and the constructor (GivenUp).
  std::atomic<int> mlStartState{eStart_Pending};
  std::atomic<bool> mbRunning{false};
};

namespace {
constexpr uint64_t kMinCapacity = 2;
}

cJobManager::cJobManager(uint64_t alWorkerCount, uint64_t alCapacity, tJobThreadFactoryFunc apThreadFactory,
                         uint32_t alStartTimeoutMs) {
  if (alCapacity < kMinCapacity) {
    Error("Job manager can't have a ring of %llu jobs, using %llu\n", static_cast<unsigned long long>(alCapacity),
          static_cast<unsigned long long>(kMinCapacity));
    alCapacity = kMinCapacity;
  }
  mlCapacity = alCapacity;
  mvRing.assign(mlCapacity, nullptr);
  mpAllIdleCondition.reset(cSystem::CreateThreadSleepCondition());
  mpQueueCondition.reset(cSystem::CreateThreadSleepCondition());
  mlWorkerCount = alWorkerCount;
  if (mlWorkerCount == 0) return;

  for (uint64_t i = 0; i < mlWorkerCount; ++i) {
    mvWorkers.push_back(std::make_unique<cWorkerThread>(this, static_cast<int>(i + 1)));
  }
  for (uint64_t i = 0; i < mlWorkerCount; ++i) {
    ++mlAwakeThreads;
    const tString sName = "VYKEJobThread_" + std::to_string(i);
    iThread* pThread = apThreadFactory ? apThreadFactory(mvWorkers[i].get(), sName)
                                       : cSystem::CreateThread(mvWorkers[i].get(), true, sName);
    mvThreads.emplace_back(pThread);
    if (pThread == nullptr) GiveUpWorker(i);
  }

  // Wait until every worker has reached its first sleep, but not for a thread that never runs.
  // The deadline uses its own clock: the application clock may not be initialised yet.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(alStartTimeoutMs);
  bool bGaveUp = false;
  while (mlAwakeThreads.load() != 0) {
    if (!bGaveUp && std::chrono::steady_clock::now() >= deadline) {
      bGaveUp = true;
      for (uint64_t i = 0; i < mlWorkerCount; ++i) GiveUpWorker(i);
    }
    cSystem::Sleep(0);
  }
  for (const auto& pWorker : mvWorkers) {
    if (pWorker->mlStartState.load() == cWorkerThread::eStart_Entered) ++mlLiveWorkers;
  }
}

cJobManager::~cJobManager() { Shutdown(); }

void cJobManager::GiveUpWorker(uint64_t alIndex) {
  int lExpected = cWorkerThread::eStart_Pending;
  if (mvWorkers[alIndex]->mlStartState.compare_exchange_strong(lExpected, cWorkerThread::eStart_GivenUp)) {
    Error("Job thread 'VYKEJobThread_%llu' did not start; its jobs run on the other threads\n",
          static_cast<unsigned long long>(alIndex));
    --mlAwakeThreads;
  }
}

bool cJobManager::IsFull() const { return (mlWriteIndex + 1) % mlCapacity == mlReadIndex.load(); }

void cJobManager::AddJob(iJob* apJob, bool abStartJobs) {
  if (apJob == nullptr) return;
  if (mbShutDown) {
    Error("Job added to a job manager that was shut down\n");
    return;
  }

  if (IsFull()) {
    // Publish what is queued and run jobs here until a slot is free; the read index only
    // moves away from the write index, so a stale read above errs on the safe side.
    StartJobs();
    while (IsFull()) {
      mpQueueCondition->Lock();
      iJob* pJob = mlReadIndex.load() != mlPublishedIndex.load() ? TakeJobLocked() : nullptr;
      mpQueueCondition->Unlock();
      if (pJob) RunJob(pJob, 0);
    }
  }

  mvRing[mlWriteIndex] = apJob;
  mlWriteIndex = (mlWriteIndex + 1) % mlCapacity;
  if (abStartJobs) StartJobs();
}

iJob* cJobManager::TakeJobLocked() {
  const uint64_t lRead = mlReadIndex.load();
  iJob* pJob = mvRing[lRead];
  ++mlRunningJobs;
  mlReadIndex.store((lRead + 1) % mlCapacity);
  return pJob;
}

void cJobManager::RunJob(iJob* apJob, int alThreadId) {
  apJob->Execute(alThreadId);
  --mlRunningJobs;
}

void cJobManager::StartJobs() {
  if (mbShutDown) return;
  mpQueueCondition->Lock();
  if (mlWriteIndex != mlPublishedIndex.load()) {
    mlPublishedIndex.store(mlWriteIndex);
    if (static_cast<uint64_t>(mlAwakeThreads.load()) != mlWorkerCount) mpQueueCondition->WakeAll();
  }
  mpQueueCondition->Unlock();

  if (mlWorkerCount == 0) WaitForAllJobs();
}

void cJobManager::WaitForAllJobs() {
  if (mpQueueCondition == nullptr) return;
  ++mlAwakeThreads;
  for (;;) {
    mpQueueCondition->Lock();
    if (!mbRunning || mlReadIndex.load() == mlPublishedIndex.load()) break;
    iJob* pJob = TakeJobLocked();
    mpQueueCondition->Unlock();
    RunJob(pJob, 0);
  }
  mpQueueCondition->Unlock();
  --mlAwakeThreads;

  if (mlWorkerCount == 0) return;

  mpAllIdleCondition->Lock();
  while (mlReadIndex.load() != mlPublishedIndex.load() || mlRunningJobs.load() != 0) mpAllIdleCondition->Sleep();
  mpAllIdleCondition->Unlock();
}

int cJobManager::RunWorker(cWorkerThread* apWorker) {
  apWorker->mbRunning = true;
  for (;;) {
    mpQueueCondition->Lock();
    while (mlReadIndex.load() == mlPublishedIndex.load()) {
      if (!mbRunning) {
        mpQueueCondition->Unlock();
        apWorker->mbRunning = false;
        return 0;
      }
      // The last thread to go idle wakes a caller waiting for the batch.
      if (--mlAwakeThreads == 0 && mlRunningJobs.load() == 0) {
        mpAllIdleCondition->Lock();
        mpAllIdleCondition->WakeOne();
        mpAllIdleCondition->Unlock();
      }
      mpQueueCondition->Sleep();
      ++mlAwakeThreads;
    }
    if (!mbRunning) {
      mpQueueCondition->Unlock();
      apWorker->mbRunning = false;
      return 0;
    }
    iJob* pJob = TakeJobLocked();
    mpQueueCondition->Unlock();
    RunJob(pJob, apWorker->mlId);
  }
}

void cJobManager::Shutdown() {
  if (mbShutDown) return;
  mbShutDown = true;

  WaitForAllJobs();
  mpQueueCondition->Lock();
  mbRunning = false;
  if (mlWorkerCount > 0) mpQueueCondition->WakeAll();
  mpQueueCondition->Unlock();

  for (uint64_t i = 0; i < mvThreads.size(); ++i) {
    if (mvThreads[i]) mvThreads[i]->Join();
    mvThreads[i].reset();
    mvWorkers[i].reset();
    --mlAwakeThreads;
  }
  mvThreads.clear();
  mvWorkers.clear();
  mvRing.clear();
  mvRing.shrink_to_fit();
  mpAllIdleCondition.reset();
  mpQueueCondition.reset();
}

}  // namespace vyke
