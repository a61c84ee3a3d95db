/*
 * Exercises the threads made by cSystem::CreateThread: starting, joining, timed waits, names,
 * priorities and the error for an unjoined delete, followed by the atomic helpers and the
 * processor count. Bodies are cLambdaFunc objects owned by the test and declared ahead of the
 * thread object, so they outlive it. A cGate holds a body at a known point while the test acts on
 * the thread. Log lines go through CollectLogLine into gLogLines, where LogContains looks for
 * them.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"
#include "engine/system/Thread.h"
#include "engine/system/ThreadedFunc.h"

namespace vyke {
namespace {

// A thread body running a test's lambda.
class cLambdaFunc : public iThreadedFunc {
 public:
  explicit cLambdaFunc(std::function<int(iThread*)> aFunc) : mFunc(std::move(aFunc)) {}
  int RunThreadedFunc(iThread* apThread) override { return mFunc(apThread); }

 private:
  std::function<int(iThread*)> mFunc;
};

// Lets a test hold a body until it has done its part.
class cGate {
 public:
  void Open() { mbOpen = true; }
  void WaitOpen() const {
    while (!mbOpen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

 private:
  std::atomic<bool> mbOpen{false};
};

// Guards gLogLines, as a line may be logged on another thread than the one that searches.
std::mutex gLogLinesLock;
std::vector<tString> gLogLines;

void CollectLogLine(unsigned, const tString& asText, int, int) {
  std::lock_guard<std::mutex> lock(gLogLinesLock);
  gLogLines.push_back(asText);
}

class ThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogFile(u"/tmp/vyke_thread_test.log");
    // Emptied before the listener is attached, or a line left by the previous test could satisfy
    // LogContains.
    gLogLines.clear();
    SetLogListener(&CollectLogLine);
  }
  void TearDown() override { SetLogListener(nullptr); }

  static bool LogContains(const tString& asText) {
    std::lock_guard<std::mutex> lock(gLogLinesLock);
    for (const tString& sLine : gLogLines)
      if (sLine.find(asText) != tString::npos) return true;
    return false;
  }
};

TEST_F(ThreadTest, StartedThreadRunsBodyAndIsRunningOnlyInsideIt) {
  cGate gate;
  std::atomic<bool> bSawRunning{false};
  std::atomic<iThread*> pSeen{nullptr};
  cLambdaFunc func([&](iThread* apThread) {
    // This store is the signal the test polls for. bSawRunning may still be unset at that moment,
    // so the test checks it only after Join.
    pSeen = apThread;
    bSawRunning = apThread->IsRunning();
    gate.WaitOpen();
    return 7;
  });
  std::unique_ptr<iThread> pThread(cSystem::CreateThread(&func, true, "Worker"));
  ASSERT_NE(pThread, nullptr);
  while (pSeen.load() == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(pThread->IsRunning());
  gate.Open();
  pThread->Join();
  EXPECT_FALSE(pThread->IsRunning());
  EXPECT_TRUE(bSawRunning);
  EXPECT_EQ(pSeen.load(), pThread.get());
  EXPECT_FALSE(LogContains("deleted before it was joined"));
}

TEST_F(ThreadTest, UnstartedThreadDoesNotRunAndJoinReturnsAtOnce) {
  std::atomic<int> lRuns{0};
  cLambdaFunc func([&](iThread*) { return ++lRuns; });
  std::unique_ptr<iThread> pThread(cSystem::CreateThread(&func, false, "Idle"));
  // With no thread started, Join and Wait have nothing to wait for, and the reset must not count
  // the object as unjoined.
  pThread->Join();
  pThread->Wait(1000);
  pThread.reset();
  EXPECT_EQ(lRuns, 0);
  EXPECT_FALSE(LogContains("deleted before it was joined"));
}

TEST_F(ThreadTest, SecondStartCreatesNoSecondThread) {
  std::atomic<int> lRuns{0};
  cLambdaFunc func([&](iThread*) { return ++lRuns; });
  std::unique_ptr<iThread> pThread(cSystem::CreateThread(&func, true, "Twice"));
  // The creation flag has already started the thread, so this is the second start. It may come
  // while the body runs or after it has ended; the count must be 1 either way.
  pThread->Start();
  pThread->Join();
  EXPECT_EQ(lRuns, 1);
}

TEST_F(ThreadTest, StartAfterJoinRunsBodyAgain) {
  std::atomic<int> lRuns{0};
  cLambdaFunc func([&](iThread*) { return ++lRuns; });
  std::unique_ptr<iThread> pThread(cSystem::CreateThread(&func, true, "Again"));
  pThread->Join();
  // Unlike a second Start before Join, this one runs the body again, because Join has finished the
  // first run.
  pThread->Start();
  pThread->Join();
  EXPECT_EQ(lRuns, 2);
}

TEST_F(ThreadTest, DeletingUnjoinedThreadLogsErrorWithItsName) {
  cLambdaFunc func([](iThread*) { return 0; });
  // A raw pointer, so that the delete is an explicit step between the wait and the log check.
  iThread* pThread = cSystem::CreateThread(&func, true, "Config");
  // Wait lets the body end without joining the thread object.
  pThread->Wait(5000);
  delete pThread;
  EXPECT_TRUE(LogContains("Thread 'Config' was deleted before it was joined\n"));
}

TEST_F(ThreadTest, WaitReturnsAfterTimeoutWhileBodyRunsAndJoinStillWorks) {
  cGate gate;
  cLambdaFunc func([&](iThread*) {
    gate.WaitOpen();
    return 0;
  });
  std::unique_ptr<iThread> pThread(cSystem::CreateThread(&func, true, "Waiter"));
  auto start = std::chrono::steady_clock::now();
  // The gate is still closed, so the body can't end and both waits have to return by timeout. A
  // Wait that ignored its argument would hang here. The limit of two seconds is wide to allow for
  // a busy machine.
  pThread->Wait(0);
  pThread->Wait(20);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  gate.Open();
  pThread->Wait(5000);
  pThread->Join();
  EXPECT_FALSE(pThread->IsRunning());
}

TEST_F(ThreadTest, LongNameIsCutToFifteenCharacters) {
  cGate gate;
  // A plain array is enough: the body writes it and the test reads it only after Join.
  char sName[32] = {};
  cLambdaFunc func([&](iThread*) {
    gate.WaitOpen();
    pthread_getname_np(pthread_self(), sName, sizeof(sName));
    return 0;
  });
  // Linux keeps 16 bytes for a thread name, the closing null included. This name has 16
  // characters, so the last one, the 2, is dropped.
  std::unique_ptr<iThread> pThread(cSystem::CreateThread(&func, true, "VYKEJobThread_12"));
  gate.Open();
  pThread->Join();
  EXPECT_STREQ(sName, "VYKEJobThread_1");
}

TEST_F(ThreadTest, TheBodyRunsUnderTheThreadsNameFromItsFirstStatement) {
  // Each body reads its name at once; a name given from outside after the start could come late.
  for (int i = 0; i < 50; ++i) {
    char sName[32] = {};
    cLambdaFunc func([&](iThread*) {
      pthread_getname_np(pthread_self(), sName, sizeof(sName));
      return 0;
    });
    std::unique_ptr<iThread> pThread(cSystem::CreateThread(&func, true, "VYKE3Thread"));
    pThread->Join();
    ASSERT_STREQ(sName, "VYKE3Thread") << i;
  }
}

TEST_F(ThreadTest, PriorityTranslatesToPlatformValues) {
  cLambdaFunc func([](iThread*) { return 0; });
  std::unique_ptr<iThread> pThread(cSystem::CreateThread(&func, false, "Prio"));
  // 3 and -1 lie outside the three named priorities and must give 0, the same as Normal.
  const std::pair<int, int> vCases[] = {{eThreadPrio_Low, -2}, {eThreadPrio_Normal, 0}, {eThreadPrio_High, 2},
                                        {3, 0},                {-1, 0}};
  for (auto [lPrio, lExpected] : vCases)
    EXPECT_EQ(pThread->TranslatePriority(static_cast<eThreadPrio>(lPrio)), lExpected) << lPrio;
}

// On Linux this reads the nice value of the calling thread, not of the whole process, so a body
// has to call it itself to learn its own.
int OwnNice() { return getpriority(PRIO_PROCESS, 0); }

TEST_F(ThreadTest, LowPriorityAfterStartRaisesTheThreadsNiceValue) {
  cGate gate;
  std::atomic<int> lNiceBefore{0}, lNiceAfter{0};
  std::atomic<bool> bMeasured{false};
  cLambdaFunc func([&](iThread*) {
    lNiceBefore = OwnNice();
    // Set after the first reading, since SetPriority waits for this flag; otherwise both readings
    // could already show the lowered priority.
    bMeasured = true;
    gate.WaitOpen();
    lNiceAfter = OwnNice();
    return 0;
  });
  std::unique_ptr<iThread> pThread(cSystem::CreateThread(&func, true, "MeshStream"));
  while (!bMeasured) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  pThread->SetPriority(eThreadPrio_Low);
  gate.Open();
  pThread->Join();
  // Compared with the earlier reading, not with a fixed number, as the test may itself run at
  // another nice value: 0 becomes 2, 5 becomes 7.
  EXPECT_EQ(lNiceAfter, lNiceBefore + 2);
}

TEST_F(ThreadTest, PriorityBeforeStartIsIgnored) {
  // Low could always be applied, so it shows a wrongly kept value even without privileges.
  for (eThreadPrio prio : {eThreadPrio_High, eThreadPrio_Low}) {
    // Outside the nice range of -20 to 19, so a body that did not run can't pass by chance.
    std::atomic<int> lNice{-100};
    cLambdaFunc func([&](iThread*) {
      lNice = OwnNice();
      return 0;
    });
    std::unique_ptr<iThread> pThread(cSystem::CreateThread(&func, false, "Early"));
    pThread->SetPriority(prio);
    pThread->Start();
    pThread->Join();
    // A new Linux thread inherits the nice value of its creator, so an untouched worker reads the
    // same as the test thread.
    EXPECT_EQ(lNice, OwnNice()) << prio;
  }
}

TEST_F(ThreadTest, PriorityIsAppliedWhenSetBeforeTheBodyBegins) {
  // Set right after a started creation, as the streaming threads do; the body may not
  // have begun yet, and must still run at the lowered priority.
  for (int i = 0; i < 20; ++i) {
    std::atomic<int> lNice{-100};
    cGate gate;
    cLambdaFunc func([&](iThread*) {
      // Opened after SetPriority has returned, so the reading follows the request whether or not
      // the body had begun by then.
      gate.WaitOpen();
      lNice = OwnNice();
      return 0;
    });
    std::unique_ptr<iThread> pThread(cSystem::CreateThread(&func, true, "TextureStream"));
    pThread->SetPriority(eThreadPrio_Low);
    gate.Open();
    pThread->Join();
    ASSERT_EQ(lNice, OwnNice() + 2) << "run " << i;
  }
}

TEST_F(ThreadTest, NullBodyGivesNullThread) {
  EXPECT_EQ(cSystem::CreateThread(nullptr, true, "Nothing"), nullptr);
  EXPECT_TRUE(LogContains("Nothing"));
}

TEST(Atomics, ReturnNewValueOrPreviousValueForAdd) {
  int64_t lValue = 10;
  // AtomicAdd returns the value before the addition, 10, while the variable already holds 15.
  // Increment and decrement return the new value.
  EXPECT_EQ(cSystem::AtomicAdd(&lValue, 5), 10);
  EXPECT_EQ(lValue, 15);
  lValue = 1;
  EXPECT_EQ(cSystem::AtomicDecrement(&lValue), 0);
  EXPECT_EQ(lValue, 0);
  EXPECT_EQ(cSystem::AtomicIncrement(&lValue), 1);
  EXPECT_EQ(lValue, 1);
  // Needs more than 32 bits: its low half is zero, so an operation cut to 32 bits would return 1.
  lValue = int64_t{1} << 40;
  EXPECT_EQ(cSystem::AtomicIncrement(&lValue), (int64_t{1} << 40) + 1);
}

TEST(Atomics, ConcurrentUpdatesLoseNothing) {
  alignas(8) int64_t lValue = 0;
  std::vector<std::thread> vThreads;
  for (int t = 0; t < 4; ++t)
    vThreads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        cSystem::AtomicIncrement(&lValue);
        cSystem::AtomicAdd(&lValue, 2);
        cSystem::AtomicDecrement(&lValue);
      }
    });
  for (auto& thread : vThreads) thread.join();
  // Each round adds 1, adds 2 and takes 1 away, a net 2, so four threads of 20000 rounds give
  // 160000. A lost update would change the sum.
  EXPECT_EQ(lValue, 4 * 20000 * 2);
}

TEST(Processors, CountIsAtLeastOne) { EXPECT_GE(cSystem::GetNumberOfProcessors(), 1); }

}  // namespace
}  // namespace vyke
