#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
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

tString gsLogText;
void RecordLog(unsigned, const tString& asText, int, int) { gsLogText += asText; }

// Counts its executions and remembers the thread that ran it last.
class cCountingJob : public iJob {
 public:
  void Execute(int alThreadId) override {
    ++mlRuns;
    mlThreadId = alThreadId;
  }
  std::atomic<int> mlRuns{0};
  std::atomic<int> mlThreadId{-1};
};

// Runs on a worker until released, so the rest of the batch must run elsewhere.
class cBlockingJob : public iJob {
 public:
  void Execute(int alThreadId) override {
    mlThreadId = alThreadId;
    mbStarted = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!mbRelease && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    mbFinished = true;
  }
  std::atomic<int> mlThreadId{-1};
  std::atomic<bool> mbStarted{false};
  std::atomic<bool> mbRelease{false};
  std::atomic<bool> mbFinished{false};
};

bool WaitFor(const std::atomic<bool>& abFlag) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!abFlag && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  return abFlag;
}

void RunBatch(cJobManager& aManager, std::vector<cCountingJob>& avJobs) {
  for (cCountingJob& job : avJobs) aManager.AddJob(&job, false);
  aManager.StartJobs();
  aManager.WaitForAllJobs();
}

TEST(JobManagerTest, NoWorkers_StartJobsRunsTheBatchOnTheCaller) {
  cJobManager manager(0, 1024);
  std::vector<cCountingJob> vJobs(1023);
  for (cCountingJob& job : vJobs) manager.AddJob(&job, false);
  EXPECT_EQ(vJobs[0].mlRuns, 0);
  manager.StartJobs();
  for (cCountingJob& job : vJobs) {
    ASSERT_EQ(job.mlRuns, 1);
    ASSERT_EQ(job.mlThreadId, 0);
  }
  manager.WaitForAllJobs();
  EXPECT_EQ(vJobs.back().mlRuns, 1);
}

TEST(JobManagerTest, FullBatch_RunsEveryJobExactlyOnceUnderStress) {
  for (uint64_t lWorkers : {1u, 3u, 7u}) {
    SCOPED_TRACE(lWorkers);
    cJobManager manager(lWorkers, 1024);
    EXPECT_EQ(manager.GetLiveWorkerCount(), lWorkers);
    std::vector<cCountingJob> vJobs(1023);
    for (int lBatch = 1; lBatch <= 200; ++lBatch) {
      RunBatch(manager, vJobs);
      for (size_t i = 0; i < vJobs.size(); ++i) ASSERT_EQ(vJobs[i].mlRuns, lBatch) << "job " << i;
    }
  }
}

TEST(JobManagerTest, PublishingEachJob_RunsEveryJobExactlyOnce) {
  cJobManager manager(3, 1024);
  std::vector<cCountingJob> vJobs(1023);
  for (cCountingJob& job : vJobs) manager.AddJob(&job, true);
  manager.WaitForAllJobs();
  for (cCountingJob& job : vJobs) ASSERT_EQ(job.mlRuns, 1);
}

TEST(JobManagerTest, FullRing_RunsJobsInlineInsteadOfOverwriting) {
  for (uint64_t lWorkers : {0u, 1u, 3u}) {
    SCOPED_TRACE(lWorkers);
    cJobManager manager(lWorkers, 16);
    std::vector<cCountingJob> vJobs(5000);
    RunBatch(manager, vJobs);
    for (size_t i = 0; i < vJobs.size(); ++i) ASSERT_EQ(vJobs[i].mlRuns, 1) << "job " << i;
  }
}

TEST(JobManagerTest, WaitingThread_RunsJobsWhileAWorkerIsBusy) {
  cJobManager manager(1, 1024);
  cBlockingJob blocker;
  manager.AddJob(&blocker, true);
  ASSERT_TRUE(WaitFor(blocker.mbStarted));
  EXPECT_EQ(blocker.mlThreadId, 1);

  std::vector<cCountingJob> vJobs(100);
  for (cCountingJob& job : vJobs) manager.AddJob(&job, false);
  manager.StartJobs();
  // Release the worker from another thread once the caller has worked through the batch.
  std::thread releaser([&] {
    while (vJobs.back().mlRuns == 0) std::this_thread::yield();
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
  manager.AddJob(nullptr, true);
  const auto start = std::chrono::steady_clock::now();
  manager.WaitForAllJobs();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

tStringVec gvThreadNames;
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
  EXPECT_EQ(gvThreadNames, (tStringVec{"VYKEJobThread_0", "VYKEJobThread_1", "VYKEJobThread_2"}));
}

// Runs a worker's body and notes when it has returned.
class cEndNotingFunc : public iThreadedFunc {
 public:
  explicit cEndNotingFunc(iThreadedFunc* apBody) : mpBody(apBody) {}
  int RunThreadedFunc(iThread* apThread) override {
    const int lResult = mpBody->RunThreadedFunc(apThread);
    mbEnded = true;
    return lResult;
  }
  iThreadedFunc* mpBody;
  std::atomic<bool> mbEnded{false};
};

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
  manager.Shutdown();
  ASSERT_EQ(gvEndNotingFuncs.size(), 3u);
  for (const auto& pFunc : gvEndNotingFuncs) EXPECT_TRUE(pFunc->mbEnded);
  gvEndNotingFuncs.clear();
}

// A platform thread that never came to life: it never runs its body.
class cDeadThread : public iThread {
 public:
  explicit cDeadThread(iThreadedFunc* apFunc) : iThread(apFunc) {}
  void Start() override {}
  void Join() override {}
  void Wait(uint32_t) override {}
  void SetPriority(eThreadPrio) override {}
  void SetAffinityMask(uint32_t) override {}
  int TranslatePriority(eThreadPrio) override { return 0; }
};

std::atomic<int> glCreatedThreads{0};
iThread* SecondThreadFailsFactory(iThreadedFunc* apFunc, const tString& asName) {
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
    EXPECT_EQ(manager.GetLiveWorkerCount(), 2u);
    std::vector<cCountingJob> vJobs(500);
    RunBatch(manager, vJobs);
    for (cCountingJob& job : vJobs) ASSERT_EQ(job.mlRuns, 1);
  }
  {
    cJobManager manager(2, 64, NullFactory, 100);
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
  EXPECT_EQ(manager.GetCapacity(), 2u);
  EXPECT_NE(gsLogText.find("ERROR: Job manager can't have a ring of 0 jobs"), tString::npos);
  std::vector<cCountingJob> vJobs(7);
  RunBatch(manager, vJobs);
  for (cCountingJob& job : vJobs) ASSERT_EQ(job.mlRuns, 1);
}

}  // namespace
}  // namespace vyke
