#pragma once

#include <cstdint>

#include "engine/system/SystemTypes.h"

namespace vyke {

class iProcessSetupInfo;

// A child process started from an iProcessSetupInfo; owned by the caller, who may delete
// it while the child still runs. Every child starts a process group of its own, which holds
// whatever it starts in turn, so that a kill reaches them all.
class iProcess {
 public:
  static constexpr uint32_t kInfinite = 0xFFFFFFFFu;
  // The exit code reported while the child still runs.
  static constexpr int64_t kStillActive = 259;

  virtual ~iProcess() = default;

  virtual int GetHandle() = 0;
  // The child's exit code; kStillActive while it runs, -1 when there is none to read.
  virtual int64_t GetExitCode() = 0;
  virtual bool Start(iProcessSetupInfo* apSetup, const tWString& asProgram, const tWString& asArguments,
                     const tWString& asWorkingFolder) = 0;
  virtual bool Start(iProcessSetupInfo* apSetup, const tWString& asProgram, const tWStringVec& avArguments,
                     const tWString& asWorkingFolder) = 0;

  // True when the child ended within the time (kInfinite waits without limit). While
  // waiting, the output pipes of the set-up are read, so a child that writes more than a
  // pipe holds cannot stall; those pipes must still exist during the wait.
  bool Wait(uint32_t alMilliseconds) { return WaitForExit(alMilliseconds); }
  // Ends the child and everything left in its process group at once and waits for the
  // child; false when the child had ended already (the rest of its group is ended all the same).
  virtual bool Kill() = 0;
  // Waits for the child to end and for its output pipes to reach their end, which a program it
  // started may hold open after it ended. True when both happened in time. The time counts
  // while the child's process group shows no progress (no output, no processor time, none of it
  // running or waiting for a processor or the disk), so a busy machine does not cut a slow child
  // short; one that keeps busy is cut after ten times the time all the same.
  // Otherwise the whole process group is killed and reading stops: what was read so far stays
  // in the pipes, whose read ends are closed, so a Read afterwards returns at once.
  virtual bool Finish(uint32_t alMilliseconds) = 0;

 protected:
  virtual bool WaitForExit(uint32_t alMilliseconds) = 0;
};

}  // namespace vyke
