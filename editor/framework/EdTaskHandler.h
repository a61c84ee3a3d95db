#pragma once

// The editor's background tasks: iEdTask is one longer job stepped from the frame update,
// cEdTaskHandler the queue that runs at most one of them at a time. A more urgent task pre-empts
// the running one, which is paused and resumed later. Everything runs on the main thread; a task
// that needs a thread starts and watches its own and reports completion through IsDone.

#include <cstdint>
#include <list>

#include "engine/system/String.h"

namespace vyke {

class cEdTaskHandler;

// While a task with this flag runs, the engine keeps running when the editor is out of focus.
constexpr int eEdTaskFlag_KeepEngineAwake = 1 << 0;

enum eEdTaskEvent {
  eEdTaskEvent_Started = 0,
  eEdTaskEvent_Updated = 1,
  eEdTaskEvent_Ended = 2,
};

// Observes one task.
class iEdTaskNotifier {
 public:
  virtual ~iEdTaskNotifier() = default;
  virtual void Notify(int alEvent) = 0;
};

class iEdTask {
  friend class cEdTaskHandler;

 public:
  iEdTask(const tWString& asName, int alFlags, int alPriority);
  virtual ~iEdTask();
  iEdTask(const iEdTask&) = delete;
  iEdTask& operator=(const iEdTask&) = delete;

  virtual void OnStart() {}
  virtual void OnPause() {}
  virtual void OnResume() {}
  virtual void OnEnd() {}
  virtual void Update(float afTimeStep) = 0;
  virtual bool IsDone() = 0;

  const tWString& GetName() const { return msName; }
  int GetFlags() const { return mlFlags; }
  int GetPriority() const { return mlPriority; }
  float GetUpdatePeriod() const { return mfUpdatePeriod; }
  void SetUpdatePeriod(float afX) { mfUpdatePeriod = afX; }
  cEdTaskHandler* GetHandler() const { return mpHandler; }
  // With abOwns set the task deletes the notifier when it is deleted.
  void SetNotifier(iEdTaskNotifier* apNotifier, bool abOwns);
  iEdTaskNotifier* GetNotifier() const { return mpNotifier; }
  // Milliseconds at the start; after End the run time in milliseconds.
  unsigned int GetStartTime() const { return mlStartTime; }
  // Started in place of this task when it finishes; the queue owns it from then on. Until then the
  // task owns it: a task deleted without finishing (the editor closing, a cancel) deletes it unstarted.
  void SetFollowUpTask(iEdTask* apTask);
  iEdTask* GetFollowUpTask() const { return mpFollowUpTask; }

 protected:
  tWString msName;
  int mlFlags;
  int mlPriority;
  float mfUpdatePeriod = 0.25f;
  float mfUpdateCountdown = 0;
  cEdTaskHandler* mpHandler = nullptr;
  iEdTaskNotifier* mpNotifier = nullptr;
  bool mbOwnsNotifier = false;
  unsigned int mlStartTime = 0;
  iEdTask* mpFollowUpTask = nullptr;

 private:
  // Called by the queue alone.
  void Start();
  void Pause();
  void Resume();
  void End();
  void NotifyEvent(int alEvent);
};

class cEdTaskHandler {
 public:
  cEdTaskHandler() = default;
  ~cEdTaskHandler();
  cEdTaskHandler(const cEdTaskHandler&) = delete;
  cEdTaskHandler& operator=(const cEdTaskHandler&) = delete;

  // Takes ownership. A task more urgent than the running one starts at once and pauses it;
  // any other waits for the next Update.
  void AddTask(iEdTask* apTask);
  void Update(float afTimeStep);
  // Ends and deletes the running task and starts its follow-up.
  void FinishTask(iEdTask* apTask);
  // Takes a task out of the queue and deletes it, for owners of what it works on that go away
  // first. A running or paused task is ended first; a waiting one never started. False when the
  // queue does not hold it.
  bool CancelTask(iEdTask* apTask);

  iEdTask* GetRunningTask() const { return mpRunningTask; }
  const std::list<iEdTask*>& GetWaitingTasks() const { return mlstWaiting; }
  const std::list<iEdTask*>& GetPausedTasks() const { return mlstPaused; }

 private:
  iEdTask* mpRunningTask = nullptr;
  std::list<iEdTask*> mlstWaiting;
  std::list<iEdTask*> mlstPaused;
};

}  // namespace vyke
