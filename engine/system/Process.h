#pragma once

#include <cstdint>

#include "engine/system/SystemTypes.h"

namespace vyke {

class iProcessSetupInfo;

// A child process started from an iProcessSetupInfo; owned by the caller, who may delete
// it while the child still runs.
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
  // Ends a child that still runs at once and reaps it; false when there was none to end.
  virtual bool Kill() = 0;

 protected:
  virtual bool WaitForExit(uint32_t alMilliseconds) = 0;
};

}  // namespace vyke
