#pragma once

#include <map>

#include "engine/system/SystemTypes.h"

namespace vyke {

class iPipe;
class iProcess;

// What the next child process gets: redirected standard streams, environment additions and
// the window state. Created by cSystem::CreateProcessSetupInfo and owned by the caller; it
// never owns its pipes and may be deleted once its process has started.
class iProcessSetupInfo {
 public:
  using tEnvironmentMap = std::map<tWString, tWString>;

  virtual ~iProcessSetupInfo() = default;

  virtual void SetShowWindow(bool abHide) = 0;
  // The first pipe given for a stream stays; each returns the pipe in effect.
  virtual iPipe* SetStdIn(iPipe* apPipe);
  virtual iPipe* SetStdOut(iPipe* apPipe);
  virtual iPipe* SetStdErr(iPipe* apPipe);
  // A new, unstarted process; the caller deletes it.
  virtual iProcess* CreateProcess() = 0;

  // Null when the program could not be started. The argument text is split into separate
  // arguments (see cSystem::SplitArguments); no shell ever sees it.
  iProcess* StartProcess(const tWString& asProgram, const tWString& asArguments, const tWString& asWorkingFolder);
  // Each argument reaches the program exactly as given, whatever characters it holds.
  iProcess* StartProcess(const tWString& asProgram, const tWStringVec& avArguments, const tWString& asWorkingFolder);

  // A second call with the same name replaces the value; the child sees the addition in
  // place of any parent variable of that name.
  void AddEnvironmentVariable(const tWString& asName, const tWString& asValue);

  iPipe* GetStdIn() const { return mpStdIn; }
  iPipe* GetStdOut() const { return mpStdOut; }
  iPipe* GetStdErr() const { return mpStdErr; }
  const tEnvironmentMap& GetEnvironmentVariables() const { return m_mapEnvironment; }

 protected:
  iPipe* mpStdIn = nullptr;
  iPipe* mpStdOut = nullptr;
  iPipe* mpStdErr = nullptr;
  tEnvironmentMap m_mapEnvironment;
};

}  // namespace vyke
