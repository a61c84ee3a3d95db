#include "editor/framework/EdTaskHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/framework/Editor.h"
#include "tests/editor/framework/TestEditor.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// A task that records its calls into a shared journal and is done when told so.
class cJournalTask : public iEdTask {
 public:
  cJournalTask(const std::string& asName, int alPriority, std::vector<std::string>* apJournal,
               int alFlags = 0)
      : iEdTask(tWString(asName.begin(), asName.end()), alFlags, alPriority), msTag(asName),
        mpJournal(apJournal) {}
  ~cJournalTask() override { mpJournal->push_back(msTag + ":deleted"); }

  void OnStart() override { mpJournal->push_back(msTag + ":start"); }
  void OnPause() override { mpJournal->push_back(msTag + ":pause"); }
  void OnResume() override { mpJournal->push_back(msTag + ":resume"); }
  void OnEnd() override { mpJournal->push_back(msTag + ":end"); }
  void Update(float) override {
    ++mlSteps;
    mpJournal->push_back(msTag + ":update");
  }
  bool IsDone() override { return mbDone; }

  std::string msTag;
  std::vector<std::string>* mpJournal;
  bool mbDone = false;
  int mlSteps = 0;
};

class cCountingNotifier : public iEdTaskNotifier {
 public:
  explicit cCountingNotifier(std::vector<int>* apEvents) : mpEvents(apEvents) {}
  void Notify(int alEvent) override { mpEvents->push_back(alEvent); }
  std::vector<int>* mpEvents;
};

// The tasks reach the editor through its singleton for the background-work counter.
class cSingletonEditor : public test::cTestEditor {
 public:
  cSingletonEditor() { SetSingleton(this); }
};

TEST(EdTaskHandlerTest, WaitingTasksStartAtUpdatesInPriorityThenQueueOrder) {
  std::vector<std::string> vJournal;
  auto* pLow = new cJournalTask("low", 1, &vJournal);
  auto* pFirst = new cJournalTask("first", 3, &vJournal);
  auto* pSecond = new cJournalTask("second", 3, &vJournal);
  {
    cEdTaskHandler handler;
    handler.AddTask(pLow);
    handler.AddTask(pFirst);
    handler.AddTask(pSecond);
    // Nothing starts inside AddTask when nothing runs.
    EXPECT_EQ(handler.GetRunningTask(), nullptr);
    EXPECT_TRUE(vJournal.empty());
    EXPECT_EQ(pLow->GetHandler(), &handler);

    handler.Update(0.01f);
    EXPECT_EQ(handler.GetRunningTask(), pFirst);
    EXPECT_EQ(pFirst->mlSteps, 0) << "no update step in the frame a task starts";
    pFirst->mbDone = true;
    handler.Update(0.01f);  // ends "first"
    EXPECT_EQ(handler.GetRunningTask(), nullptr);
    handler.Update(0.01f);  // starts "second"
    EXPECT_EQ(handler.GetRunningTask(), pSecond);
    pSecond->mbDone = true;
    handler.Update(0.01f);
    handler.Update(0.01f);
    EXPECT_EQ(handler.GetRunningTask(), pLow);
  }
  const std::vector<std::string> vExpected = {
      "first:start", "first:end", "first:deleted", "second:start", "second:end", "second:deleted",
      "low:start",   "low:end",   "low:deleted"};
  EXPECT_EQ(vJournal, vExpected);
}

TEST(EdTaskHandlerTest, MoreUrgentTaskPreemptsAndPausedResumesBeforeEqualWaiting) {
  test::cLogCapture log;
  std::vector<std::string> vJournal;
  cEdTaskHandler handler;
  auto* pOne = new cJournalTask("one", 1, &vJournal);
  handler.AddTask(pOne);
  handler.Update(0.01f);
  ASSERT_EQ(handler.GetRunningTask(), pOne);

  // Priority 2 over a running 1: paused and started in the same call.
  auto* pTwo = new cJournalTask("two", 2, &vJournal);
  log.Clear();
  handler.AddTask(pTwo);
  EXPECT_EQ(handler.GetRunningTask(), pTwo);
  EXPECT_EQ(log.Count("Task 'one' paused\n"), 1);
  EXPECT_EQ(log.Count("Task 'two' started!\n"), 1);

  // An equal priority does not pre-empt; a paused 2 resumes before a waiting 2.
  auto* pOtherTwo = new cJournalTask("two-b", 2, &vJournal);
  handler.AddTask(pOtherTwo);
  EXPECT_EQ(handler.GetRunningTask(), pTwo);
  auto* pThree = new cJournalTask("three", 3, &vJournal);
  handler.AddTask(pThree);  // pauses "two"
  ASSERT_EQ(handler.GetPausedTasks().size(), 2u);
  pThree->mbDone = true;
  handler.Update(0.01f);
  handler.Update(0.01f);
  EXPECT_EQ(handler.GetRunningTask(), pTwo) << "the paused 2 comes before the waiting 2";
  EXPECT_EQ(log.Count("Task 'two' resumed\n"), 1);

  // A waiting task strictly more urgent than every paused one starts before them.
  auto* pFour = new cJournalTask("four", 4, &vJournal);
  handler.AddTask(pFour);  // pauses "two" again
  pFour->mbDone = true;
  auto* pFive = new cJournalTask("five", 5, &vJournal);
  handler.Update(0.01f);  // ends "four"
  handler.AddTask(pFive);  // nothing runs: waits
  EXPECT_EQ(handler.GetRunningTask(), nullptr);
  handler.Update(0.01f);
  EXPECT_EQ(handler.GetRunningTask(), pFive);
}

TEST(EdTaskHandlerTest, UpdatePeriodCountsDownBetweenSteps) {
  std::vector<std::string> vJournal;
  std::vector<int> vEvents;
  cEdTaskHandler handler;
  auto* pTask = new cJournalTask("steps", 1, &vJournal);
  pTask->SetNotifier(new cCountingNotifier(&vEvents), true);
  handler.AddTask(pTask);
  handler.Update(0.1f);  // start
  handler.Update(0.1f);  // step 1: countdown 0.25
  EXPECT_EQ(pTask->mlSteps, 1);
  handler.Update(0.1f);  // 0.15
  handler.Update(0.1f);  // 0.05
  EXPECT_EQ(pTask->mlSteps, 1);
  handler.Update(0.1f);  // -0.05
  EXPECT_EQ(pTask->mlSteps, 1);
  handler.Update(0.1f);  // at or below 0: step 2
  EXPECT_EQ(pTask->mlSteps, 2);

  // Period 0 steps in every frame.
  pTask->SetUpdatePeriod(0);
  handler.Update(0.1f);  // counts the last 0.25 down to 0.15
  handler.Update(0.2f);  // -0.05
  handler.Update(0.1f);
  handler.Update(0.1f);
  EXPECT_EQ(pTask->mlSteps, 4);
  const std::vector<int> vExpected = {eEdTaskEvent_Started, eEdTaskEvent_Updated, eEdTaskEvent_Updated,
                                      eEdTaskEvent_Updated, eEdTaskEvent_Updated};
  EXPECT_EQ(vEvents, vExpected);
}

TEST(EdTaskHandlerTest, DoneTaskEndsAtOnceAndFollowUpTakesItsPlace) {
  test::cLogCapture log;
  std::vector<std::string> vJournal;
  cEdTaskHandler handler;
  auto* pTask = new cJournalTask("quick", 1, &vJournal);
  pTask->mbDone = true;
  auto* pFollow = new cJournalTask("after", -5, &vJournal);
  pTask->SetFollowUpTask(pFollow);
  // A more urgent task waits behind the follow-up: the follow-up bypasses the queue.
  auto* pUrgent = new cJournalTask("urgent", 9, &vJournal);
  handler.AddTask(pTask);
  handler.Update(0.01f);
  handler.AddTask(pUrgent);  // pre-empts "quick" before it ends
  pUrgent->mbDone = true;
  handler.Update(0.01f);  // ends "urgent"
  handler.Update(0.01f);  // resumes "quick"
  handler.Update(0.01f);  // ends "quick", starts "after" at once
  // "quick" is gone with its end: its journal shows it never stepped.
  EXPECT_EQ(std::count(vJournal.begin(), vJournal.end(), std::string("quick:update")), 0);
  EXPECT_EQ(std::count(vJournal.begin(), vJournal.end(), std::string("quick:deleted")), 1);
  EXPECT_EQ(handler.GetRunningTask(), pFollow);
  EXPECT_EQ(pFollow->GetHandler(), &handler);
  EXPECT_EQ(log.Count("Task 'quick' took 0 seconds to complete!\n"), 1);
  EXPECT_EQ(log.Count("Task 'after' started!\n"), 1);
}

TEST(EdTaskHandlerTest, ClosingForceEndsRunningAndPausedAndBalancesBackgroundWork) {
  cSingletonEditor editor;
  ASSERT_EQ(iEditor::GetSingleton(), &editor);
  test::cLogCapture log;
  std::vector<std::string> vJournal;
  auto* pWaiting = new cJournalTask("waiting", 0, &vJournal, eEdTaskFlag_KeepEngineAwake);
  {
    cEdTaskHandler handler;
    handler.AddTask(new cJournalTask("paused", 1, &vJournal, eEdTaskFlag_KeepEngineAwake));
    handler.Update(0.01f);
    EXPECT_EQ(editor.GetBackgroundWorkCount(), 1);
    auto* pRunning = new cJournalTask("running", 2, &vJournal, eEdTaskFlag_KeepEngineAwake);
    // A follow-up of a task that never finishes is never started; it goes with its task.
    pRunning->SetFollowUpTask(new cJournalTask("next", 2, &vJournal));
    handler.AddTask(pRunning);
    EXPECT_EQ(editor.GetBackgroundWorkCount(), 1) << "the paused task gave its share back";
    handler.AddTask(new cJournalTask("plain", 3, &vJournal));  // no flag: counter untouched
    EXPECT_EQ(editor.GetBackgroundWorkCount(), 0);
    handler.AddTask(pWaiting);
    log.Clear();
    vJournal.clear();
  }
  EXPECT_EQ(editor.GetBackgroundWorkCount(), 0);
  EXPECT_EQ(log.Count("Task 'plain' force-ended after 0 seconds of uptime\n"), 1);
  EXPECT_EQ(log.Count("Task 'paused' resumed\n"), 1);
  EXPECT_EQ(log.Count("Task 'paused' force-ended after 0 seconds of uptime\n"), 1);
  EXPECT_EQ(log.Count("Task 'running' force-ended after 0 seconds of uptime\n"), 1);
  EXPECT_EQ(log.CountContaining("'waiting'"), 0) << "waiting tasks are neither started nor ended";
  EXPECT_EQ(log.CountContaining("'next'"), 0) << "the follow-up of a force-ended task never starts";
  const std::vector<std::string> vExpected = {"plain:end",   "plain:deleted",  "paused:resume",
                                              "paused:end",  "running:resume", "running:end",
                                              "paused:deleted", "running:deleted", "next:deleted",
                                              "waiting:deleted"};
  EXPECT_EQ(vJournal, vExpected);
}

// Cancelling takes a task out wherever it waits: a running or paused one is ended first, a
// waiting one never starts; the queue goes on with the others.
TEST(EdTaskHandlerTest, CancelTakesATaskOutOfTheQueue) {
  std::vector<std::string> vJournal;
  auto* pLow = new cJournalTask("low", 1, &vJournal);
  auto* pHigh = new cJournalTask("high", 3, &vJournal);
  auto* pWaiting = new cJournalTask("waiting", 1, &vJournal);
  cEdTaskHandler handler;
  handler.AddTask(pLow);
  handler.Update(0);
  handler.AddTask(pHigh);
  handler.AddTask(pWaiting);
  ASSERT_EQ(handler.GetRunningTask(), pHigh);
  vJournal.clear();

  EXPECT_TRUE(handler.CancelTask(pWaiting));
  EXPECT_EQ(vJournal, (std::vector<std::string>{"waiting:deleted"}));
  vJournal.clear();
  EXPECT_TRUE(handler.CancelTask(pLow));
  EXPECT_EQ(vJournal, (std::vector<std::string>{"low:resume", "low:end", "low:deleted"}));
  vJournal.clear();
  EXPECT_TRUE(handler.CancelTask(pHigh));
  EXPECT_EQ(vJournal, (std::vector<std::string>{"high:end", "high:deleted"}));
  EXPECT_EQ(handler.GetRunningTask(), nullptr);
  EXPECT_TRUE(handler.GetPausedTasks().empty());
  EXPECT_TRUE(handler.GetWaitingTasks().empty());
  EXPECT_FALSE(handler.CancelTask(nullptr));
}

}  // namespace
}  // namespace vyke
