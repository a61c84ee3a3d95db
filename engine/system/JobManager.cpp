#include "engine/system/JobManager.h"

#include <algorithm>
#include <chrono>
#include <thread>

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
// Most jobs one claim takes: enough to spread the cost of a contended compare-and-swap over
// short jobs, few enough that a thread doesn't sit on work the others could run.
constexpr uint64_t kMaxClaim = 16;
// Ring entries ahead of the write slot whose cache line the queuing thread asks for.
constexpr uint64_t kPrefetchAhead = 64;
// How long an idle thread spins before it sleeps: covers the gap between back-to-back
// batches and the stepping thread's serial work between the batches of one frame (a physics
// step's character placing takes tens of microseconds), so they don't pay for a wake-up, and
// is short beside a frame.
constexpr auto kSpinTime = std::chrono::microseconds(200);
// Spin rounds between looks at the clock, and between giving the processor away.
constexpr uint32_t kSpinClockMask = 63;
constexpr uint32_t kSpinYieldMask = 511;

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#else
  std::this_thread::yield();
#endif
}

inline void PrefetchForWrite(const void* apAddress) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(apAddress)));
#else
  __builtin_prefetch(apAddress, 1);
#endif
}

// Spins until afCondition holds, for at most kSpinTime; false when it never held.
template <class tCondition>
bool SpinUntil(const tCondition& afCondition) {
  const auto deadline = std::chrono::steady_clock::now() + kSpinTime;
  for (uint32_t i = 1;; ++i) {
    if (afCondition()) return true;
    if ((i & kSpinClockMask) == 0 && std::chrono::steady_clock::now() >= deadline) return false;
    // The machine may run more threads than it has cores.
    if ((i & kSpinYieldMask) == 0) {
      std::this_thread::yield();
    } else {
      CpuRelax();
    }
  }
}

}  // namespace

cJobManager::cJobManager(uint64_t alWorkerCount, uint64_t alCapacity, tJobThreadFactoryFunc apThreadFactory,
                         uint32_t alStartTimeoutMs) {
  if (alCapacity < kMinCapacity) {
    Error("Job manager can't have a ring of %llu jobs, using %llu\n", static_cast<unsigned long long>(alCapacity),
          static_cast<unsigned long long>(kMinCapacity));
    alCapacity = kMinCapacity;
  }
  mlCapacity = alCapacity;
  mvRing = std::make_unique<iJob*[]>(mlCapacity);
  mlFreeEnd = mlCapacity;
  mpAllIdleCondition.reset(cSystem::CreateThreadSleepCondition());
  mpQueueCondition.reset(cSystem::CreateThreadSleepCondition());
  mlWorkerCount = alWorkerCount;
  mlClaimDivisor = 2 * (mlWorkerCount + 1);
  if (mlWorkerCount == 0) return;

  for (uint64_t i = 0; i < mlWorkerCount; ++i) {
    mvWorkers.push_back(std::make_unique<cWorkerThread>(this, static_cast<int>(i + 1)));
  }
  uint64_t lGivenUp = 0;
  for (uint64_t i = 0; i < mlWorkerCount; ++i) {
    const tString sName = "VYKEJobThread_" + std::to_string(i);
    iThread* pThread = apThreadFactory ? apThreadFactory(mvWorkers[i].get(), sName)
                                       : cSystem::CreateThread(mvWorkers[i].get(), true, sName);
    mvThreads.emplace_back(pThread);
    if (pThread == nullptr && GiveUpWorker(i)) ++lGivenUp;
  }

  // Wait until every worker has reached its first sleep, but not for a thread that never runs.
  // The deadline uses its own clock: the application clock may not be initialised yet.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(alStartTimeoutMs);
  bool bGaveUp = false;
  while (static_cast<uint64_t>(mlSleepingWorkers.load()) + lGivenUp < mlWorkerCount) {
    if (!bGaveUp && std::chrono::steady_clock::now() >= deadline) {
      bGaveUp = true;
      for (uint64_t i = 0; i < mlWorkerCount; ++i) {
        if (GiveUpWorker(i)) ++lGivenUp;
      }
    }
    cSystem::Sleep(0);
  }
  mlLiveWorkers = mlWorkerCount - lGivenUp;
}

cJobManager::~cJobManager() { Shutdown(); }

bool cJobManager::GiveUpWorker(uint64_t alIndex) {
  int lExpected = cWorkerThread::eStart_Pending;
  if (!mvWorkers[alIndex]->mlStartState.compare_exchange_strong(lExpected, cWorkerThread::eStart_GivenUp)) {
    return false;
  }
  Error("Job thread 'VYKEJobThread_%llu' did not start; its jobs run on the other threads\n",
        static_cast<unsigned long long>(alIndex));
  return true;
}

bool cJobManager::IsWriteSlotFree() {
  if (mlWriteIndex < mlFreeEnd) return true;
  // With no claim in flight, every job before the read index has been taken out of the ring.
  // The done count is read first: it never passes the read index, which only grows.
  const uint64_t lDone = mlDoneCount.load();
  if (lDone == mlReadIndex.load()) mlFreeEnd = lDone + mlCapacity;
  return mlWriteIndex < mlFreeEnd;
}

bool cJobManager::HasUnclaimedJobs() const { return mlReadIndex.load() < mlPublishedIndex.load(); }

bool cJobManager::AllPublishedJobsDone() const { return mlDoneCount.load() == mlPublishedIndex.load(); }

void cJobManager::AddJob(iJob* apJob, bool abStartJobs) {
  if (apJob == nullptr) return;
  if (mbShutDown.load()) {
    Error("Job added to a job manager that was shut down\n");
    return;
  }

  if (!IsWriteSlotFree()) {
    // Publish what is queued and run jobs here until the jobs in flight have been taken.
    StartJobs();
    while (!IsWriteSlotFree()) {
      // Nothing left to claim: the last claims are still running on workers.
      if (!RunClaim(0)) std::this_thread::yield();
    }
  }

  // The slots ahead were last read by other threads: ask for them early, so their cache lines
  // come over together rather than one store at a time.
  const uint64_t lAhead = mlWriteSlot + kPrefetchAhead;
  PrefetchForWrite(&mvRing[lAhead < mlCapacity ? lAhead : lAhead % mlCapacity]);
  mvRing[mlWriteSlot] = apJob;
  ++mlWriteIndex;
  if (++mlWriteSlot == mlCapacity) mlWriteSlot = 0;
  if (abStartJobs) StartJobs();
}

bool cJobManager::RunClaim(int alThreadId) {
  // The claim ends in a compare-and-swap: fetch the line for writing at once.
  PrefetchForWrite(&mlReadIndex);
  uint64_t lFirst = mlReadIndex.load(std::memory_order_acquire);
  uint64_t lCount = 0;
  for (;;) {
    const uint64_t lPublished = mlPublishedIndex.load(std::memory_order_acquire);
    if (lFirst >= lPublished) return false;
    lCount = std::clamp<uint64_t>((lPublished - lFirst) / mlClaimDivisor, 1, kMaxClaim);
    if (mlReadIndex.compare_exchange_weak(lFirst, lFirst + lCount, std::memory_order_acq_rel,
                                          std::memory_order_acquire)) {
      break;
    }
  }

  // The slots stay the claim's until its jobs are counted done.
  uint64_t lSlot = lFirst % mlCapacity;
  for (uint64_t i = 0; i < lCount; ++i) {
    mvRing[lSlot]->Execute(alThreadId);
    if (++lSlot == mlCapacity) lSlot = 0;
  }

  const uint64_t lDone = mlDoneCount.fetch_add(lCount) + lCount;
  if (mlSleepingWaiters.load() > 0 && lDone == mlPublishedIndex.load()) {
    mpAllIdleCondition->Lock();
    mpAllIdleCondition->WakeAll();
    mpAllIdleCondition->Unlock();
  }
  return true;
}

void cJobManager::StartJobs() {
  const uint64_t lPublished = mlPublishedIndex.load(std::memory_order_relaxed);
  if (mlWriteIndex != lPublished) {
    mlPublishedIndex.store(mlWriteIndex);
    // A worker counts itself as sleeping before its last look at the published index, so
    // either it sees these jobs or this sees it asleep.
    const uint64_t lSleeping = static_cast<uint64_t>(mlSleepingWorkers.load());
    if (lSleeping > 0) {
      const uint64_t lNewJobs = mlWriteIndex - lPublished;
      mpQueueCondition->Lock();
      if (lNewJobs >= lSleeping) {
        mpQueueCondition->WakeAll();
      } else {
        for (uint64_t i = 0; i < lNewJobs; ++i) mpQueueCondition->WakeOne();
      }
      mpQueueCondition->Unlock();
    }
  }

  // Jobs accepted while a shut-down began on another thread may find the workers gone.
  if (mlWorkerCount == 0 || mbShutDown.load()) WaitForAllJobs();
}

void cJobManager::WaitForAllJobs() {
  while (RunClaim(0)) {
  }
  if (mlWorkerCount == 0 || SpinUntil([this] { return AllPublishedJobsDone(); })) return;

  mpAllIdleCondition->Lock();
  ++mlSleepingWaiters;
  while (!AllPublishedJobsDone()) mpAllIdleCondition->Sleep();
  --mlSleepingWaiters;
  mpAllIdleCondition->Unlock();
}

int cJobManager::RunWorker(cWorkerThread* apWorker) {
  apWorker->mbRunning = true;
  for (;;) {
    if (RunClaim(apWorker->mlId)) continue;
    if (SpinUntil([this] { return HasUnclaimedJobs() || !mbRunning.load(); })) {
      if (!mbRunning.load()) break;
      continue;
    }
    mpQueueCondition->Lock();
    ++mlSleepingWorkers;
    while (mbRunning.load() && !HasUnclaimedJobs()) mpQueueCondition->Sleep();
    --mlSleepingWorkers;
    mpQueueCondition->Unlock();
    if (!mbRunning.load()) break;
  }
  apWorker->mbRunning = false;
  return 0;
}

void cJobManager::Shutdown() {
  if (mbShutDown.exchange(true)) return;

  WaitForAllJobs();
  mpQueueCondition->Lock();
  mbRunning = false;
  mpQueueCondition->WakeAll();
  mpQueueCondition->Unlock();

  for (uint64_t i = 0; i < mvThreads.size(); ++i) {
    if (mvThreads[i]) mvThreads[i]->Join();
    mvThreads[i].reset();
    mvWorkers[i].reset();
  }
  mvThreads.clear();
  mvWorkers.clear();
  // The ring and the conditions live until destruction: a queuing thread that was let in
  // before the flag was set may still be using them.
}

}  // namespace vyke
