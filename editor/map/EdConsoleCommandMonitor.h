#pragma once

// cEdConsoleCommandMonitor: runs one outside program on a worker thread and keeps what it
// printed. The program gets an argument vector (no shell sees it); its standard output and
// standard error go into one pipe that is read while the program runs, so a program that
// prints a lot never stalls. At the time-out the program and whatever it started (its
// process group) are killed, also when only a program it left behind still holds the pipe.

#include <atomic>
#include <memory>

#include "engine/system/SystemTypes.h"
#include "engine/system/ThreadedFunc.h"

namespace vyke {

class iMutex;
class iPipe;
class iProcessSetupInfo;

enum eEdConsoleCommandState : int {
  eEdConsoleCommandState_Idle = 0,
  eEdConsoleCommandState_Running = 1,
  eEdConsoleCommandState_Done = 2,
  eEdConsoleCommandState_Failed = 3,
  eEdConsoleCommandState_TimedOut = 4,
};

class cEdConsoleCommandMonitor : public iThreadedFunc {
 public:
  // The standard input text, when not empty, is what the program reads from its standard
  // input (at most 4096 bytes); otherwise its standard input is the null device.
  cEdConsoleCommandMonitor(const tWString& asProgram, const tWStringVec& avArguments, const tWString& asFolder,
                           int alTimeOutMs, const tString& asStdInText = "");
  ~cEdConsoleCommandMonitor() override;

  cEdConsoleCommandMonitor(const cEdConsoleCommandMonitor&) = delete;
  cEdConsoleCommandMonitor& operator=(const cEdConsoleCommandMonitor&) = delete;

  // Extra environment for the program, in place of the parent's variable of that name.
  void AddEnvironmentVariable(const tWString& asName, const tWString& asValue);

  int RunThreadedFunc(iThread* apThread) override;

  // An eEdConsoleCommandState; written by the worker, read by any thread.
  int GetState() const { return mlState.load(); }
  // The program's exit status once the state is Done; -1 before, or when it has none.
  int GetExitCode() const { return mlExitCode.load(); }
  tStringVec GetOutputLines() const;

 private:
  std::atomic<int> mlState{eEdConsoleCommandState_Idle};
  std::atomic<int> mlExitCode{-1};
  std::unique_ptr<iMutex> mpMutex;
  tStringVec mvOutputLines;
  tWString msProgram;
  tWStringVec mvArguments;
  tWString msFolder;
  int mlTimeOutMs;
  tString msStdInText;
  std::unique_ptr<iPipe> mpPipe;
  std::unique_ptr<iPipe> mpStdInPipe;
  std::unique_ptr<iProcessSetupInfo> mpSetup;
};

}  // namespace vyke
