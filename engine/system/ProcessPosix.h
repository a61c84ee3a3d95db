#pragma once

#include <sys/types.h>

#include <vector>

#include "engine/system/Process.h"

namespace vyke {

class cPipePosix;

// iProcess on posix_spawn. The program gets an argument vector and never goes through a
// shell, and leads a new process group. A child that has ended stays unreaped while the object
// lives, so its id (that of its group too) cannot go to another process; the object's
// deletion reaps it, or, when it still runs, a detached thread that waits for it.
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
  bool Finish(uint32_t alMilliseconds) override;

 protected:
  bool WaitForExit(uint32_t alMilliseconds) override;

 private:
  // True once the child has ended; it is left unreaped.
  bool HasEnded();
  // Reads what the output pipes hold, waiting at most the time for more; true once every
  // output pipe has reached its end.
  bool DrainOutput(int alMilliseconds);
  // The bytes the output pipes hold that nobody has taken yet.
  size_t PendingOutputBytes() const;

  pid_t mlPid = 0;
  bool mbEnded = false;
  // False when the child was reaped elsewhere and its status is unknown.
  bool mbStatusKnown = false;
  int64_t mlExitCode = -1;
  // Output pipes drained while waiting, each with a flag set once it reached its end.
  std::vector<cPipePosix*> mvOutputPipes;
  std::vector<bool> mvOutputDone;
};

}  // namespace vyke
