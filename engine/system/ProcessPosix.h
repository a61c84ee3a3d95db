#pragma once

#include <sys/types.h>

#include <vector>

#include "engine/system/Process.h"

namespace vyke {

class cPipePosix;

// iProcess on posix_spawn. The program gets an argument vector and never goes through a
// shell. A child that has ended is always reaped: by a wait, an exit-code query, or, when
// the object is deleted first, by a detached thread that waits for it.
class cProcessPosix : public iProcess {
 public:
  cProcessPosix() = default;
  ~cProcessPosix() override;

  cProcessPosix(const cProcessPosix&) = delete;
  cProcessPosix& operator=(const cProcessPosix&) = delete;

  // The child's process id; 0 before a successful start.
  int GetHandle() override { return static_cast<int>(mlPid); }
  int64_t GetExitCode() override;
  bool Start(iProcessSetupInfo* apSetup, const tWString& asProgram, const tWString& asArguments,
             const tWString& asWorkingFolder) override;
  bool Start(iProcessSetupInfo* apSetup, const tWString& asProgram, const tWStringVec& avArguments,
             const tWString& asWorkingFolder) override;
  bool Kill() override;

 protected:
  bool WaitForExit(uint32_t alMilliseconds) override;

 private:
  // True once the child has ended and been reaped.
  bool Reap();

  pid_t mlPid = 0;
  bool mbReaped = false;
  // False when the child was reaped elsewhere and its status is unknown.
  bool mbStatusKnown = false;
  int mlStatus = 0;
  // Output pipes drained while waiting, each with a flag set once it reached its end.
  std::vector<cPipePosix*> mvOutputPipes;
  std::vector<bool> mvOutputDone;
};

}  // namespace vyke
