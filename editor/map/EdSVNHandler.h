#pragma once

// cEdSVNHandler: the editor's entry to version control. It keeps the repositories met so far
// with the credentials typed for them, one working copy per map folder, and the queue of
// client commands, which Update drives on the editor's main thread.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/system/SystemTypes.h"

namespace vyke {

class iEdSVNCommand;
class cEdSVNHandler;
class cEdSVNWorkingCopy;

// Told how a command ended: the object, the command and its end state (an
// eEdConsoleCommandState: Done, Failed or TimedOut).
using tEdSVNCallback = void (*)(void* apObject, iEdSVNCommand* apCommand, int alState);

struct cEdSVNListener {
  void* mpObject = nullptr;
  tEdSVNCallback mpFunc = nullptr;
};
using tEdSVNListenerVec = std::vector<cEdSVNListener>;

// One repository, known by its root and UUID. The password lives in memory only.
class cEdSVNRepository {
 public:
  cEdSVNRepository(cEdSVNHandler* apHandler, const tString& asURL, const tString& asUUID)
      : mpHandler(apHandler), msURL(asURL), msUUID(asUUID) {}

  cEdSVNHandler* GetHandler() const { return mpHandler; }
  const tString& GetUUID() const { return msUUID; }
  const tString& GetURL() const { return msURL; }
  const tWString& GetUserName() const { return msUserName; }
  const tWString& GetPassword() const { return msPassword; }
  void SetCredentials(const tWString& asUserName, const tWString& asPassword) {
    msUserName = asUserName;
    msPassword = asPassword;
  }

 private:
  cEdSVNHandler* mpHandler;
  tString msURL;
  tString msUUID;
  tWString msUserName;
  tWString msPassword;
};

class cEdSVNHandler {
 public:
  // The client program is the path of the command-line client; the handler is initialised
  // when that file exists.
  explicit cEdSVNHandler(const tWString& asClientProgram);
  ~cEdSVNHandler();

  cEdSVNHandler(const cEdSVNHandler&) = delete;
  cEdSVNHandler& operator=(const cEdSVNHandler&) = delete;

  bool IsInitialised() const { return mbInitialised; }
  const tWString& GetClientProgram() const { return msClientProgram; }

  // With the run-now flag the command runs to its end here and stays the caller's; otherwise
  // the handler takes it into its queue, with the time-out (seconds, negative = 10) and the
  // delay before its start (seconds, negative = 0). Returns the end state when run now,
  // Idle when queued.
  int RunCommand(iEdSVNCommand* apCommand, bool abRunNow, const tEdSVNListenerVec& avListeners = {},
                 float afTimeOut = 10.0f, float afDelay = 0.0f);
  // Logs the end and the output, then tells the listeners.
  void FinishCommand(iEdSVNCommand* apCommand, int alState, const tEdSVNListenerVec& avListeners);
  // Drives the queue: starts, polls, finishes and destroys the queued commands one after the
  // other, in queue order.
  void Update(float afTimeStep);
  bool HasPendingCommands() const { return !mlstPending.empty(); }
  // The queued commands no longer tell the object: for one that goes before its commands end.
  void ForgetListener(const void* apObject);

  // The working copy of the path's folder, set up on first use; null when the folder is not
  // under version control and could not be added.
  cEdSVNWorkingCopy* GetWorkingCopy(const tWString& asFilePath);
  void FreeWorkingCopy(cEdSVNWorkingCopy* apWorkingCopy);
  // Null for an empty UUID. Repositories are told apart by root and UUID together: a copy of a
  // repository on another server has the same UUID, and the password typed for one server must
  // never be sent to the other.
  cEdSVNRepository* GetOrCreateRepository(const tString& asURL, const tString& asUUID);

  void LogLine(const tString& asLine);
  void LogOutputLines(const tStringVec& avLines);
  // Where the output lines go besides the log (the sync window's list); empty for none.
  void SetOutputSink(std::function<void(const tString&)> aSink) { mOutputSink = std::move(aSink); }
  // Asked once, on the first authentication failure, to get the repository's credentials.
  void SetCredentialsAsker(std::function<void(cEdSVNRepository*)> aAsker) { mCredentialsAsker = std::move(aAsker); }
  bool HasAskedForCredentials() const { return mbAskedForCredentials; }

 private:
  struct cPendingCommand {
    std::unique_ptr<iEdSVNCommand> mpCommand;
    tEdSVNListenerVec mvListeners;
    float mfDelay = 0.0f;
    bool mbStarted = false;
  };

  // The end state once the command ended, Running (or Idle) while it still runs.
  int PollCommand(iEdSVNCommand* apCommand);

  tWString msClientProgram;
  bool mbInitialised = false;
  std::map<std::pair<tString, tString>, std::unique_ptr<cEdSVNRepository>> m_mapRepositories;
  std::map<tWString, std::unique_ptr<cEdSVNWorkingCopy>> m_mapWorkingCopies;
  std::deque<cPendingCommand> mlstPending;
  std::function<void(const tString&)> mOutputSink;
  std::function<void(cEdSVNRepository*)> mCredentialsAsker;
  bool mbAskedForCredentials = false;
};

}  // namespace vyke
