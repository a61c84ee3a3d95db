#include "editor/map/EdConsoleCommandMonitor.h"

#include "engine/system/LowLevelSystem.h"
#include "engine/system/Mutex.h"
#include "engine/system/MutexLock.h"
#include "engine/system/Pipe.h"
#include "engine/system/Process.h"
#include "engine/system/ProcessSetupInfo.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {
// A standard input text must fit the pipe at once: it is written before the program starts.
constexpr size_t kMaxStdInText = 4096;
}  // namespace

cEdConsoleCommandMonitor::cEdConsoleCommandMonitor(const tWString& asProgram, const tWStringVec& avArguments,
                                                   const tWString& asFolder, int alTimeOutMs,
                                                   const tString& asStdInText)
    : mpMutex(cSystem::CreateMutex()),
      msProgram(asProgram),
      mvArguments(avArguments),
      msFolder(asFolder),
      mlTimeOutMs(alTimeOutMs < 0 ? 0 : alTimeOutMs),
      msStdInText(asStdInText),
      mpPipe(cSystem::CreatePipe(false, true)),
      mpSetup(cSystem::CreateProcessSetupInfo()) {
  if (mpSetup) {
    mpSetup->SetShowWindow(true);
    if (mpPipe) {
      mpSetup->SetStdOut(mpPipe.get());
      mpSetup->SetStdErr(mpPipe.get());
    }
  }
}

cEdConsoleCommandMonitor::~cEdConsoleCommandMonitor() = default;

void cEdConsoleCommandMonitor::AddEnvironmentVariable(const tWString& asName, const tWString& asValue) {
  if (mpSetup) mpSetup->AddEnvironmentVariable(asName, asValue);
}

tStringVec cEdConsoleCommandMonitor::GetOutputLines() const {
  cMutexLock lock(mpMutex.get());
  return mvOutputLines;
}

int cEdConsoleCommandMonitor::RunThreadedFunc(iThread*) {
  if (mpSetup == nullptr || mpPipe == nullptr || mpMutex == nullptr) {
    Error("Could not set up the pipe for '%s'\n", cSystem::WideToUtf8(msProgram).c_str());
    mlState = eEdConsoleCommandState_Failed;
    return -1;
  }
  if (!msStdInText.empty()) {
    mpStdInPipe.reset(cSystem::CreatePipe(true, false));
    if (msStdInText.size() > kMaxStdInText || mpStdInPipe == nullptr || !mpStdInPipe->Write(msStdInText)) {
      Error("Could not pass the input of '%s'\n", cSystem::WideToUtf8(msProgram).c_str());
      mlState = eEdConsoleCommandState_Failed;
      return -1;
    }
    mpStdInPipe->CloseWrite();
    mpSetup->SetStdIn(mpStdInPipe.get());
  }

  std::unique_ptr<iProcess> pProcess(mpSetup->StartProcess(msProgram, mvArguments, msFolder));
  if (pProcess == nullptr) {
    mlState = eEdConsoleCommandState_Failed;
    return -1;
  }
  mlState = eEdConsoleCommandState_Running;

  // The wait drains the pipe as the program writes. At the time-out the program's whole
  // process group is killed, and what it printed until then is kept.
  const bool bEnded = pProcess->Finish(static_cast<uint32_t>(mlTimeOutMs));
  tString sOutput;
  for (tString sChunk = mpPipe->Read(); !sChunk.empty(); sChunk = mpPipe->Read()) sOutput += sChunk;

  {
    cMutexLock lock(mpMutex.get());
    mvOutputLines.clear();
    // A zero byte ends a line as well, so that nothing after it is lost to the log.
    const tString sLineEnds("\n\r\0", 3);
    cString::GetStringVec(sOutput, mvOutputLines, &sLineEnds);
  }
  if (bEnded) {
    mlExitCode = static_cast<int>(pProcess->GetExitCode());
    mlState = eEdConsoleCommandState_Done;
  } else {
    mlState = eEdConsoleCommandState_TimedOut;
  }
  return 0;
}

}  // namespace vyke
