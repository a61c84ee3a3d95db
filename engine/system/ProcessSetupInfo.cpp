/*
 * Gathers a child's streams and environment, then launches it. Both StartProcess overloads end in
 * the one taking an argument vector, which gets the object from the derived class's CreateProcess
 * and passes itself to Start, so pipes and variables must be set before that call.
 */
#include "engine/system/ProcessSetupInfo.h"

#include "engine/system/Process.h"
#include "engine/system/System.h"

namespace vyke {

namespace {
iPipe* KeepFirst(iPipe*& apSlot, iPipe* apPipe) {
  // A null pipe leaves an empty slot empty, so a later call can still fill it.
  if (apSlot == nullptr) apSlot = apPipe;
  return apSlot;
}
}  // namespace

iPipe* iProcessSetupInfo::SetStdIn(iPipe* apPipe) { return KeepFirst(mpStdIn, apPipe); }
iPipe* iProcessSetupInfo::SetStdOut(iPipe* apPipe) { return KeepFirst(mpStdOut, apPipe); }
iPipe* iProcessSetupInfo::SetStdErr(iPipe* apPipe) { return KeepFirst(mpStdErr, apPipe); }

iProcess* iProcessSetupInfo::StartProcess(const tWString& asProgram, const tWString& asArguments,
                                          const tWString& asWorkingFolder) {
  return StartProcess(asProgram, cSystem::SplitArguments(asArguments), asWorkingFolder);
}

iProcess* iProcessSetupInfo::StartProcess(const tWString& asProgram, const tWStringVec& avArguments,
                                          const tWString& asWorkingFolder) {
  iProcess* pProcess = CreateProcess();
  if (pProcess == nullptr) return nullptr;
  if (!pProcess->Start(this, asProgram, avArguments, asWorkingFolder)) {
    // Ownership passes to the caller only on success.
    delete pProcess;
    return nullptr;
  }
  return pProcess;
}

void iProcessSetupInfo::AddEnvironmentVariable(const tWString& asName, const tWString& asValue) {
  m_mapEnvironment[asName] = asValue;
}

}  // namespace vyke
