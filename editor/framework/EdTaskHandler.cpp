/*
 * Steps the editor's longer jobs from the frame update, one at a time and by priority. The handler
 * owns its tasks and holds each in one place: the running slot, the waiting list or the paused
 * list. Start and Resume take the background-work request of a flagged task, Pause and End give it
 * back, so these calls must stay paired. Tasks are ended when IsDone reports true, when they are
 * cancelled or when the handler goes.
 */
#include "editor/framework/EdTaskHandler.h"

#include <algorithm>

#include "editor/framework/Editor.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"

namespace vyke {

namespace {
void BeginBackgroundWork() {
  if (iEditor* pEditor = iEditor::GetSingleton()) pEditor->BeginBackgroundWork();
}
void EndBackgroundWork() {
  if (iEditor* pEditor = iEditor::GetSingleton()) pEditor->EndBackgroundWork();
}
// Descending priority, queued order kept among equals.
void SortByPriority(std::list<iEdTask*>& alstTasks) {
  alstTasks.sort([](const iEdTask* a, const iEdTask* b) { return a->GetPriority() > b->GetPriority(); });
}
}  // namespace

iEdTask::iEdTask(const tWString& asName, int alFlags, int alPriority)
    : msName(asName), mlFlags(alFlags), mlPriority(alPriority) {}

iEdTask::~iEdTask() {
  if (mbOwnsNotifier) delete mpNotifier;
  delete mpFollowUpTask;
}

// Setting the same task again must not delete it, hence the early return.
void iEdTask::SetFollowUpTask(iEdTask* apTask) {
  if (apTask == mpFollowUpTask) return;
  delete mpFollowUpTask;
  mpFollowUpTask = apTask;
}

void iEdTask::SetNotifier(iEdTaskNotifier* apNotifier, bool abOwns) {
  if (mbOwnsNotifier && mpNotifier != apNotifier) delete mpNotifier;
  mpNotifier = apNotifier;
  mbOwnsNotifier = abOwns;
}

void iEdTask::NotifyEvent(int alEvent) {
  if (mpNotifier) mpNotifier->Notify(alEvent);
}

void iEdTask::Start() {
  Log("Task '%s' started!\n", cSystem::WideToUtf8(msName).c_str());
  mlStartTime = cSystem::GetApplicationTime();
  if (mlFlags & eEdTaskFlag_KeepEngineAwake) BeginBackgroundWork();
  OnStart();
  NotifyEvent(eEdTaskEvent_Started);
}

void iEdTask::Pause() {
  if (mlFlags & eEdTaskFlag_KeepEngineAwake) EndBackgroundWork();
  OnPause();
  Log("Task '%s' paused\n", cSystem::WideToUtf8(msName).c_str());
}

void iEdTask::Resume() {
  if (mlFlags & eEdTaskFlag_KeepEngineAwake) BeginBackgroundWork();
  OnResume();
  Log("Task '%s' resumed\n", cSystem::WideToUtf8(msName).c_str());
}

// Call it once per start: mlStartTime turns from a time into a duration here. Started at 5000 and
// ended at 7900 leaves 2900, logged as 2 seconds. The ended event goes out before that, so a
// notifier still reads the start time.
void iEdTask::End() {
  OnEnd();
  if (mlFlags & eEdTaskFlag_KeepEngineAwake) EndBackgroundWork();
  NotifyEvent(eEdTaskEvent_Ended);
  mlStartTime = cSystem::GetApplicationTime() - mlStartTime;
  const unsigned int lSeconds = mlStartTime / 1000;
  if (IsDone())
    Log("Task '%s' took %u seconds to complete!\n", cSystem::WideToUtf8(msName).c_str(), lSeconds);
  else
    Log("Task '%s' force-ended after %u seconds of uptime\n", cSystem::WideToUtf8(msName).c_str(), lSeconds);
}

cEdTaskHandler::~cEdTaskHandler() {
  if (mpRunningTask) {
    mpRunningTask->End();
    delete mpRunningTask;
    mpRunningTask = nullptr;
  }
  // Pause already gave the background-work request back, so each paused task is resumed before End
  // gives it back again.
  for (iEdTask* pTask : mlstPaused) {
    pTask->Resume();
    pTask->End();
  }
  for (iEdTask* pTask : mlstPaused) delete pTask;
  for (iEdTask* pTask : mlstWaiting) delete pTask;
}

void cEdTaskHandler::AddTask(iEdTask* apTask) {
  if (!apTask) return;
  apTask->mpHandler = this;
  // Only a strictly higher priority pre-empts: with 5 running, a new 5 waits and a 6 takes over.
  if (mpRunningTask && mpRunningTask->mlPriority < apTask->mlPriority) {
    mlstPaused.push_back(mpRunningTask);
    mpRunningTask->Pause();
    mpRunningTask = apTask;
    apTask->Start();
    return;
  }
  mlstWaiting.push_back(apTask);
}

void cEdTaskHandler::Update(float afTimeStep) {
  if (mpRunningTask) {
    iEdTask* pTask = mpRunningTask;
    if (pTask->IsDone()) {
      FinishTask(pTask);
    } else if (pTask->mfUpdateCountdown > 0) {
      pTask->mfUpdateCountdown -= afTimeStep;
    } else {
      pTask->Update(afTimeStep);
      pTask->NotifyEvent(eEdTaskEvent_Updated);
      pTask->mfUpdateCountdown = pTask->mfUpdatePeriod;
    }
    return;
  }
  if (!mlstPaused.empty()) {
    SortByPriority(mlstPaused);
    SortByPriority(mlstWaiting);
    // On equal priority the paused task goes first.
    if (!mlstWaiting.empty() && mlstWaiting.front()->mlPriority > mlstPaused.front()->mlPriority) {
      mpRunningTask = mlstWaiting.front();
      mlstWaiting.pop_front();
      mpRunningTask->Start();
    } else {
      mpRunningTask = mlstPaused.front();
      mlstPaused.pop_front();
      mpRunningTask->Resume();
    }
    return;
  }
  if (!mlstWaiting.empty()) {
    SortByPriority(mlstWaiting);
    mpRunningTask = mlstWaiting.front();
    mlstWaiting.pop_front();
    mpRunningTask->Start();
  }
}

bool cEdTaskHandler::CancelTask(iEdTask* apTask) {
  if (!apTask) return false;
  if (apTask == mpRunningTask) {
    // With the slot cleared first, a FinishTask call made from within End has no effect.
    mpRunningTask = nullptr;
    apTask->End();
    delete apTask;
    return true;
  }
  for (std::list<iEdTask*>* pList : {&mlstPaused, &mlstWaiting}) {
    auto it = std::find(pList->begin(), pList->end(), apTask);
    if (it == pList->end()) continue;
    pList->erase(it);
    if (pList == &mlstPaused) {
      apTask->Resume();
      apTask->End();
    }
    delete apTask;
    return true;
  }
  return false;
}

void cEdTaskHandler::FinishTask(iEdTask* apTask) {
  if (!apTask || apTask != mpRunningTask) return;
  apTask->End();
  iEdTask* pFollowUp = apTask->mpFollowUpTask;
  // Detached before the delete, since the task's destructor would delete the follow-up too. The
  // follow-up takes the slot directly, whatever priorities are waiting.
  apTask->mpFollowUpTask = nullptr;
  mpRunningTask = pFollowUp;
  delete apTask;
  if (pFollowUp) {
    pFollowUp->mpHandler = this;
    pFollowUp->Start();
  }
}

}  // namespace vyke
