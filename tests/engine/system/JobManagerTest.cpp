/*
 * Runs batches of small jobs through cJobManager and checks from the jobs' own fields that none
 * was lost, repeated or still running when a call returned. Jobs go in through AddJob, whose flag
 * says whether to publish at once; StartJobs publishes the rest and WaitForAllJobs lets the
 * calling thread help until the work is done. The manager is handed bare pointers, so a test keeps
 * its jobs alive until a wait or a shutdown has returned. Thread factories passed to the
 * constructor let tests record names, note when workers end, or supply threads that never run. Log
 * listeners catch the errors the manager reports.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "engine/system/Job.h"
#include "engine/system/JobManager.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"
#include "engine/system/Thread.h"
#include "engine/system/ThreadedFunc.h"

namespace vyke {
namespace {

// Filled by RecordLog, which only appends. A test clears it before installing the listener and
// reads it after removing the listener, so it holds just that test's lines.
tString gsLogText;
void RecordLog(unsigned, const tString& asText, int, int) { gsLogText += asText; }

// Counts its executions and remembers the thread that ran it last.
class cCountingJob : public iJob {
 public:
  void Execute(int alThreadId) override {
    ++mlRuns;
    // Stored after the count, so a thread that merely saw mlRuns change may still read the old id.
    // The tests read the id once StartJobs or WaitForAllJobs has returned.
    mlThreadId = alThreadId;
  }
  // Atomic because releaser threads poll the count while jobs are still running.
  std::atomic<int> mlRuns{0};
  std::atomic<int> mlThreadId{-1};
};

// Runs on a worker until released, so the rest of the batch must run elsewhere.
class cBlockingJob : public iJob {
 public:
  void Execute(int alThreadId) override {
    // The id is stored before mbStarted, so whoever has seen the flag can read a valid id.
    mlThreadId = alThreadId;
    mbStarted = true;
    // The deadline ends the job even if a failed test never releases it, so a failure can't hang
    // the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!mbRelease && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Set as the last step: finding it true after a wait shows that the wait covered the whole job
    // and not just its start.
    mbFinished = true;
  }
  std::atomic<int> mlThreadId{-1};
  std::atomic<bool> mbStarted{false};
  std::atomic<bool> mbRelease{false};
  std::atomic<bool> mbFinished{false};
};

// Polls for up to five seconds. The flag is read once more for the result, so one set right at the
// deadline still counts.
bool WaitFor(const std::atomic<bool>& abFlag) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!abFlag && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  return abFlag;
}

// Queues the whole batch unpublished, then publishes and waits. The manager holds pointers into
// the vector, so it must not be resized before this returns.
void RunBatch(cJobManager& aManager, std::vector<cCountingJob>& avJobs) {
  for (cCountingJob& job : avJobs) aManager.AddJob(&job, false);
  aManager.StartJobs();
  aManager.WaitForAllJobs();
}

TEST(JobManagerTest, NoWorkers_StartJobsRunsTheBatchOnTheCaller) {
  cJobManager manager(0, 1024);
  // One job fewer than the ring's capacity: the batch must be held without running anything early,
  // which the check before StartJobs confirms.
  std::vector<cCountingJob> vJobs(1023);
  for (cCountingJob& job : vJobs) manager.AddJob(&job, false);
  EXPECT_EQ(vJobs[0].mlRuns, 0);
  manager.StartJobs();
  for (cCountingJob& job : vJobs) {
    // Checked before WaitForAllJobs, so StartJobs itself must have run the jobs, and under id 0,
    // the calling thread's.
    ASSERT_EQ(job.mlRuns, 1);
    ASSERT_EQ(job.mlThreadId, 0);
  }
  manager.WaitForAllJobs();
  // The wait must not run a finished batch a second time.
  EXPECT_EQ(vJobs.back().mlRuns, 1);
}

TEST(JobManagerTest, FullBatch_RunsEveryJobExactlyOnceUnderStress) {
  for (uint64_t lWorkers : {1u, 3u, 7u}) {
    SCOPED_TRACE(lWorkers);
    cJobManager manager(lWorkers, 1024);
    // Read right after construction, so the workers must already be counted when the constructor
    // returns.
    EXPECT_EQ(manager.GetLiveWorkerCount(), lWorkers);
    std::vector<cCountingJob> vJobs(1023);
    for (int lBatch = 1; lBatch <= 200; ++lBatch) {
      RunBatch(manager, vJobs);
      // The same jobs are queued again in each batch, so the count must equal the batch number:
      // after batch 3 a lost job would show 2 and a repeated one 4.
      for (size_t i = 0; i < vJobs.size(); ++i) ASSERT_EQ(vJobs[i].mlRuns, lBatch) << "job " << i;
    }
  }
}

TEST(JobManagerTest, PublishingEachJob_RunsEveryJobExactlyOnce) {
  cJobManager manager(3, 1024);
  std::vector<cCountingJob> vJobs(1023);
  // Each job is published as it is added, so no StartJobs call is needed before the wait.
  for (cCountingJob& job : vJobs) manager.AddJob(&job, true);
  manager.WaitForAllJobs();
  for (cCountingJob& job : vJobs) ASSERT_EQ(job.mlRuns, 1);
}

TEST(JobManagerTest, FullRing_RunsJobsInlineInsteadOfOverwriting) {
  for (uint64_t lWorkers : {0u, 1u, 3u, 7u}) {
    for (uint64_t lCapacity : {2u, 16u}) {
      for (bool bPublishEach : {false, true}) {
        SCOPED_TRACE(testing::Message() << lWorkers << " workers, ring " << lCapacity << ", publish each "
                                        << bPublishEach);
        cJobManager manager(lWorkers, lCapacity);
        // Far more jobs than a ring of 2 or 16 can hold. With no workers, or with nothing
        // published yet, AddJob itself has to make room; a job overwritten in the ring would end
        // with a count of 0.
        std::vector<cCountingJob> vJobs(5000);
        for (cCountingJob& job : vJobs) manager.AddJob(&job, bPublishEach);
        manager.StartJobs();
        manager.WaitForAllJobs();
        for (size_t i = 0; i < vJobs.size(); ++i) ASSERT_EQ(vJobs[i].mlRuns, 1) << "job " << i;
      }
    }
  }
}

// A job of a chosen length whose result is a plain field: the caller may read it only
// because the wait orders the job's writes before its return.
class cResultJob : public iJob {
 public:
  void Execute(int) override {
    // Work of adjustable length, so jobs finish out of step. The arithmetic is unsigned and may
    // wrap freely.
    for (int i = 0; i < mlSpin; ++i) mlScratch = mlScratch * 31 + static_cast<uint64_t>(i);
    if (mbSlow) std::this_thread::sleep_for(std::chrono::microseconds(200));
    mlResult = mlExpected;
    ++mlRuns;
  }
  int mlSpin = 0;
  bool mbSlow = false;
  uint64_t mlScratch = 0;
  uint64_t mlExpected = 0;
  uint64_t mlResult = 0;
  std::atomic<int> mlRuns{0};
};

TEST(JobManagerTest, ManyProducersTakingTurns_EveryJobIsRunOnceAndDoneWhenWaitReturns) {
  struct tCase {
    uint64_t mlWorkers;
    uint64_t mlCapacity;
    int mlProducers;
  };
  for (const tCase& c : {tCase{3, 1024, 4}, tCase{7, 64, 4}, tCase{14, 16, 3}, tCase{2, 1024, 1}}) {
    SCOPED_TRACE(testing::Message() << c.mlWorkers << " workers, ring " << c.mlCapacity);
    cJobManager manager(c.mlWorkers, c.mlCapacity);
    // One producer at a time adds, starts and waits, so each wait concerns that producer's batch
    // alone. The batches are built outside the lock.
    std::mutex turnMutex;
    std::atomic<int> lFailures{0};
    std::vector<std::thread> vProducers;
    for (int lProducer = 0; lProducer < c.mlProducers; ++lProducer) {
      vProducers.emplace_back([&, lProducer] {
        // A fixed seed for each producer repeats the same batch sizes and job lengths on every
        // run; the thread timing still varies.
        std::mt19937 random(static_cast<uint32_t>(lProducer + 1));
        for (int lBatch = 0; lBatch < 60; ++lBatch) {
          // Gives 1 to 400 jobs, so with rings of 16 and 64 many batches are larger than the ring.
          std::vector<cResultJob> vJobs(1 + random() % 400);
          for (size_t i = 0; i < vJobs.size(); ++i) {
            vJobs[i].mlSpin = static_cast<int>(random() % 2000);
            vJobs[i].mbSlow = random() % 64 == 0;
            // Unique within a producer and never 0, the value of a job that hasn't run: batch 0,
            // job 0 expects 1, and batch 2, job 4 expects 2 * 4294967296 + 5 = 8589934597.
            vJobs[i].mlExpected = (static_cast<uint64_t>(lBatch) << 32) + i + 1;
          }
          // Declared after vJobs, so the turn is given up before the jobs are freed. That is fine
          // because the wait has already returned by then.
          std::lock_guard<std::mutex> turn(turnMutex);
          for (cResultJob& job : vJobs) manager.AddJob(&job, random() % 4 == 0);
          manager.StartJobs();
          manager.WaitForAllJobs();
          for (const cResultJob& job : vJobs) {
            // Failures are counted here and checked on the test thread after the joins. Reading
            // the plain mlResult without a lock relies on the wait's ordering.
            if (job.mlRuns != 1 || job.mlResult != job.mlExpected) ++lFailures;
          }
        }
      });
    }
    for (std::thread& producer : vProducers) producer.join();
    EXPECT_EQ(lFailures, 0);
  }
}

TEST(JobManagerTest, SleepingWorkers_AreWokenForEachNewBatch) {
  cJobManager manager(3, 64);
  for (int lRound = 0; lRound < 20; ++lRound) {
    SCOPED_TRACE(lRound);
    // Long enough for every idle worker to stop spinning and sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    cBlockingJob blocker;
    manager.AddJob(&blocker, true);
    // Only a worker can start it: the caller is not waiting.
    ASSERT_TRUE(WaitFor(blocker.mbStarted));
    // Id 0 belongs to the calling thread, so 1 or more confirms that a worker picked the job up.
    EXPECT_GE(blocker.mlThreadId, 1);
    blocker.mbRelease = true;
    // The blocker lives for one round only, so the wait must return before it goes out of scope.
    manager.WaitForAllJobs();
    ASSERT_TRUE(blocker.mbFinished);
  }
}

TEST(JobManagerTest, WaitingThread_RunsJobsWhileAWorkerIsBusy) {
  cJobManager manager(1, 1024);
  cBlockingJob blocker;
  manager.AddJob(&blocker, true);
  ASSERT_TRUE(WaitFor(blocker.mbStarted));
  // The single worker is now held, which leaves the waiting thread as the only one able to run the
  // batch below.
  EXPECT_EQ(blocker.mlThreadId, 1);

  std::vector<cCountingJob> vJobs(100);
  for (cCountingJob& job : vJobs) manager.AddJob(&job, false);
  manager.StartJobs();
  // Release the worker from another thread once the caller has worked through the batch.
  std::thread releaser([&] {
    while (vJobs.back().mlRuns == 0) std::this_thread::yield();
    // Gives the waiting thread time to run out of jobs, so that it has to wait for the one still
    // on the worker. Returning too early would leave mbFinished false.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    blocker.mbRelease = true;
  });
  manager.WaitForAllJobs();
  EXPECT_TRUE(blocker.mbFinished);
  releaser.join();
  for (cCountingJob& job : vJobs) {
    ASSERT_EQ(job.mlRuns, 1);
    ASSERT_EQ(job.mlThreadId, 0);
  }
}

TEST(JobManagerTest, Waiting_ReturnsAtOnceWithNothingQueued) {
  cJobManager manager(3, 1024);
  manager.StartJobs();
  // A null job must not be counted as pending, or the wait below would have nothing that could
  // ever end it.
  manager.AddJob(nullptr, true);
  const auto start = std::chrono::steady_clock::now();
  manager.WaitForAllJobs();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

tStringVec gvThreadNames;
// Guards the names while a manager is calling the factory. The test clears and compares them
// without the lock, when no manager exists.
std::mutex gNamesMutex;
iThread* NamingFactory(iThreadedFunc* apFunc, const tString& asName) {
  {
    std::lock_guard<std::mutex> lock(gNamesMutex);
    gvThreadNames.push_back(asName);
  }
  return cSystem::CreateThread(apFunc, true, asName);
}

TEST(JobManagerTest, Workers_AreNamedByIndexFromZero) {
  gvThreadNames.clear();
  {
    cJobManager manager(3, 64, NamingFactory);
    std::vector<cCountingJob> vJobs(10);
    RunBatch(manager, vJobs);
  }
  // The order matters too: the threads must have been requested from index 0 upwards.
  EXPECT_EQ(gvThreadNames, (tStringVec{"VYKEJobThread_0", "VYKEJobThread_1", "VYKEJobThread_2"}));
}

// Runs a worker's body and notes when it has returned.
class cEndNotingFunc : public iThreadedFunc {
 public:
  explicit cEndNotingFunc(iThreadedFunc* apBody) : mpBody(apBody) {}
  int RunThreadedFunc(iThread* apThread) override {
    const int lResult = mpBody->RunThreadedFunc(apThread);
    // The result is stored before mbEnded, so a reader that sees the flag also sees the final
    // result.
    mlResult = lResult;
    mbEnded = true;
    return lResult;
  }
  iThreadedFunc* mpBody;
  std::atomic<bool> mbEnded{false};
  // Starts at -1 so that a body that never returned can't pass for one that returned 0.
  std::atomic<int> mlResult{-1};
};

// Owns the wrappers, whose raw addresses the threads hold, so it may be cleared only once the
// workers have ended. Holding them by pointer keeps those addresses fixed while the vector grows.
std::vector<std::unique_ptr<cEndNotingFunc>> gvEndNotingFuncs;
iThread* EndNotingFactory(iThreadedFunc* apFunc, const tString& asName) {
  gvEndNotingFuncs.push_back(std::make_unique<cEndNotingFunc>(apFunc));
  return cSystem::CreateThread(gvEndNotingFuncs.back().get(), true, asName);
}

TEST(JobManagerTest, ShutdownWithNothingPending_ReturnsAfterEveryWorkerEnded) {
  gvEndNotingFuncs.clear();
  cJobManager manager(3, 64, EndNotingFactory);
  std::vector<cCountingJob> vJobs(50);
  RunBatch(manager, vJobs);
  // Called explicitly, so that the checks below test Shutdown and not the destructor.
  manager.Shutdown();
  ASSERT_EQ(gvEndNotingFuncs.size(), 3u);
  for (const auto& pFunc : gvEndNotingFuncs) EXPECT_TRUE(pFunc->mbEnded);
  gvEndNotingFuncs.clear();
}

// Holds its worker until released and notes which thread ran it.
class cThreadNotingJob : public cBlockingJob {
 public:
  void Execute(int alThreadId) override {
    // A plain field, so it must be written before the base class sets mbStarted; the test reads it
    // only after seeing that flag.
    mThread = std::this_thread::get_id();
    cBlockingJob::Execute(alThreadId);
  }
  std::thread::id mThread;
};

TEST(JobManagerTest, ThreadIds_AreOneToNForTheWorkersAndZeroForTheWaitingThread) {
  gvEndNotingFuncs.clear();
  {
    cJobManager manager(3, 64, EndNotingFactory);
    // Published one at a time, each held on its worker: the next must go to another worker.
    std::vector<std::unique_ptr<cThreadNotingJob>> vHeld;
    for (int i = 0; i < 3; ++i) {
      vHeld.push_back(std::make_unique<cThreadNotingJob>());
      manager.AddJob(vHeld.back().get(), true);
      ASSERT_TRUE(WaitFor(vHeld.back()->mbStarted)) << i;
    }
    std::set<int> ids;
    std::set<std::thread::id> threads;
    for (const auto& pJob : vHeld) {
      ids.insert(pJob->mlThreadId);
      threads.insert(pJob->mThread);
      EXPECT_NE(pJob->mThread, std::this_thread::get_id());
    }
    // A set drops duplicates, so two workers sharing an id would leave two entries instead of {1,
    // 2, 3}.
    EXPECT_EQ(ids, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(threads.size(), 3u);

    // With every worker busy, the waiting thread runs the batch itself, as thread 0.
    std::vector<cCountingJob> vJobs(20);
    for (cCountingJob& job : vJobs) manager.AddJob(&job, false);
    manager.StartJobs();
    std::thread releaser([&] {
      while (vJobs.back().mlRuns == 0) std::this_thread::yield();
      for (const auto& pJob : vHeld) pJob->mbRelease = true;
    });
    manager.WaitForAllJobs();
    releaser.join();
    for (cCountingJob& job : vJobs) ASSERT_EQ(job.mlThreadId, 0);
  }
  // Each worker's run function ended with 0.
  ASSERT_EQ(gvEndNotingFuncs.size(), 3u);
  // Read after the manager's scope has closed, when the workers' bodies have returned.
  for (const auto& pFunc : gvEndNotingFuncs) EXPECT_EQ(pFunc->mlResult, 0);
  gvEndNotingFuncs.clear();
}

TEST(JobManagerTest, ShutdownWhileBusy_RunsEveryPublishedJobBeforeTheWorkersEnd) {
  gvEndNotingFuncs.clear();
  cJobManager manager(3, 1024, EndNotingFactory);
  cBlockingJob blocker;
  manager.AddJob(&blocker, true);
  ASSERT_TRUE(WaitFor(blocker.mbStarted));
  std::vector<cResultJob> vJobs(500);
  for (size_t i = 0; i < vJobs.size(); ++i) {
    // Long enough that much of the batch should still be pending when Shutdown is called.
    vJobs[i].mlSpin = 5000;
    vJobs[i].mlExpected = i + 1;
    manager.AddJob(&vJobs[i], false);
  }
  manager.StartJobs();
  std::thread releaser([&] {
    // Keeps one worker busy past the start of Shutdown, which then has to wait for a running job
    // as well as for queued ones.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    blocker.mbRelease = true;
  });
  // No WaitForAllJobs comes first, so Shutdown alone must finish the published jobs and make their
  // plain results readable here.
  manager.Shutdown();
  EXPECT_TRUE(blocker.mbFinished);
  releaser.join();
  for (const cResultJob& job : vJobs) {
    ASSERT_EQ(job.mlRuns, 1);
    ASSERT_EQ(job.mlResult, job.mlExpected);
  }
  ASSERT_EQ(gvEndNotingFuncs.size(), 3u);
  for (const auto& pFunc : gvEndNotingFuncs) EXPECT_TRUE(pFunc->mbEnded);
  gvEndNotingFuncs.clear();
}

std::atomic<int> glRefusals{0};
void CountRefusals(unsigned, const tString& asText, int, int) {
  // Counts refusals and ignores other log lines. It searches inside the text because the line also
  // carries a prefix.
  if (asText.find("Job added to a job manager that was shut down") != tString::npos) ++glRefusals;
}

TEST(JobManagerTest, ShutdownFromAnotherThread_RunsOrRefusesEachQueuedJob) {
  for (int lAttempt = 0; lAttempt < 20; ++lAttempt) {
    SCOPED_TRACE(lAttempt);
    glRefusals = 0;
    SetLogListener(CountRefusals);
    // Declared outside the manager's scope, so every batch outlives the manager and can be counted
    // afterwards. Adding to the end of a deque leaves the earlier batches where they are.
    std::deque<std::vector<cCountingJob>> vBatches;
    {
      cJobManager manager(3, 64);
      std::atomic<bool> bStarted{false};
      std::thread producer([&] {
        // Ends after the batch in which the first refusal was logged. The rest of that batch is
        // still offered, and each of those jobs must be refused as well.
        while (glRefusals == 0) {
          std::vector<cCountingJob>& vJobs = vBatches.emplace_back(100);
          for (cCountingJob& job : vJobs) manager.AddJob(&job, false);
          manager.StartJobs();
          manager.WaitForAllJobs();
          bStarted = true;
        }
      });
      ASSERT_TRUE(WaitFor(bStarted));
      // Moves the shutdown from 0 to 1900 microseconds over the 20 attempts, so it lands at
      // different points of a batch.
      std::this_thread::sleep_for(std::chrono::microseconds(100 * lAttempt));
      manager.Shutdown();
      // The producer still calls the manager until it sees a refusal, so it must end before the
      // manager leaves scope.
      producer.join();
    }
    SetLogListener(nullptr);

    // Once one job is refused, every later one is; every job before it ran exactly once.
    int lNotRun = 0;
    for (const std::vector<cCountingJob>& vJobs : vBatches) {
      for (const cCountingJob& job : vJobs) {
        if (job.mlRuns == 0) {
          ++lNotRun;
        } else {
          ASSERT_EQ(job.mlRuns, 1);
          ASSERT_EQ(lNotRun, 0) << "a job ran after one was refused";
        }
      }
    }
    // One message for each job that didn't run: a job dropped silently, or refused twice, would
    // break the match.
    EXPECT_EQ(lNotRun, glRefusals.load());
    EXPECT_GT(lNotRun, 0);
  }
}

// A platform thread that never came to life: it never runs its body.
class cDeadThread : public iThread {
 public:
  explicit cDeadThread(iThreadedFunc* apFunc) : iThread(apFunc) {}
  void Start() override {}
  // Returns at once, since there is no real thread to wait for.
  void Join() override {}
  void Wait(uint32_t) override {}
  void SetPriority(eThreadPrio) override {}
  void SetAffinityMask(uint32_t) override {}
  int TranslatePriority(eThreadPrio) override { return 0; }
};

std::atomic<int> glCreatedThreads{0};
iThread* SecondThreadFailsFactory(iThreadedFunc* apFunc, const tString& asName) {
  // The counter is compared before it is raised: the calls see 0, 1 and 2, so just the second of
  // three threads is dead.
  if (glCreatedThreads++ == 1) return new cDeadThread(apFunc);
  return cSystem::CreateThread(apFunc, true, asName);
}
iThread* NullFactory(iThreadedFunc*, const tString&) { return nullptr; }

TEST(JobManagerTest, WorkerThatNeverStarts_DoesNotHangConstructionOrJobs) {
  glCreatedThreads = 0;
  gsLogText.clear();
  SetLogListener(RecordLog);
  {
    const auto start = std::chrono::steady_clock::now();
    cJobManager manager(3, 64, SecondThreadFailsFactory, 100);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    // Three were requested and one never ran its body, so 2 are live.
    EXPECT_EQ(manager.GetLiveWorkerCount(), 2u);
    std::vector<cCountingJob> vJobs(500);
    RunBatch(manager, vJobs);
    for (cCountingJob& job : vJobs) ASSERT_EQ(job.mlRuns, 1);
  }
  {
    cJobManager manager(2, 64, NullFactory, 100);
    // Without a single thread the manager must still work, with the caller running the whole
    // batch.
    EXPECT_EQ(manager.GetLiveWorkerCount(), 0u);
    std::vector<cCountingJob> vJobs(100);
    RunBatch(manager, vJobs);
    for (cCountingJob& job : vJobs) ASSERT_EQ(job.mlRuns, 1);
  }
  SetLogListener(nullptr);
  EXPECT_NE(gsLogText.find("ERROR: Job thread 'VYKEJobThread_1' did not start"), tString::npos);
}

TEST(JobManagerTest, AfterShutdown_JobsAreRefusedWithError) {
  cJobManager manager(2, 64);
  manager.Shutdown();
  cCountingJob job;
  gsLogText.clear();
  SetLogListener(RecordLog);
  manager.AddJob(&job, true);
  // With the job refused, nothing is pending: neither this wait nor the second Shutdown may block.
  manager.WaitForAllJobs();
  manager.Shutdown();
  SetLogListener(nullptr);
  EXPECT_EQ(job.mlRuns, 0);
  EXPECT_NE(gsLogText.find("ERROR: Job added to a job manager that was shut down"), tString::npos);
}

TEST(JobManagerTest, TooSmallRing_IsEnlargedWithError) {
  gsLogText.clear();
  SetLogListener(RecordLog);
  cJobManager manager(0, 0);
  SetLogListener(nullptr);
  // The requested 0 is raised to 2, and the 7 jobs below then go through that small ring with no
  // workers to drain it.
  EXPECT_EQ(manager.GetCapacity(), 2u);
  EXPECT_NE(gsLogText.find("ERROR: Job manager can't have a ring of 0 jobs"), tString::npos);
  std::vector<cCountingJob> vJobs(7);
  RunBatch(manager, vJobs);
  for (cCountingJob& job : vJobs) ASSERT_EQ(job.mlRuns, 1);
}

}  // namespace
}  // namespace vyke
