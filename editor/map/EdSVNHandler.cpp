/*
 * Runs client commands either at once, blocking the caller, or from a queue that Update works
 * through one command at a time. Both ways read the state through PollCommand and end in
 * FinishCommand, which logs, may ask for credentials and then calls the listeners. The handler
 * also owns the working copies, cached by folder, and the repositories, cached by root and UUID.
 * Commands hold plain pointers to their working copy, so they must be gone before it is freed.
 */
#include "editor/map/EdSVNHandler.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "editor/map/EdConsoleCommandMonitor.h"
#include "editor/map/EdSVNCommand.h"
#include "editor/map/EdSVNWorkingCopy.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {
constexpr auto kPollInterval = std::chrono::milliseconds(5);

bool StartsWith(const tString& asText, const char* apPrefix) { return asText.rfind(apPrefix, 0) == 0; }
}  // namespace

cEdSVNHandler::cEdSVNHandler(const tWString& asClientProgram) : msClientProgram(asClientProgram) {
  mbInitialised = !msClientProgram.empty() && cSystem::FileExists(msClientProgram);
  if (!mbInitialised)
    Error("Version-control client '%s' not found: version control is off\n",
          cSystem::WideToUtf8(msClientProgram).c_str());
}

cEdSVNHandler::~cEdSVNHandler() {
  // Queued commands that run are waited for: their threads end with their time-outs.
  mlstPending.clear();
}

int cEdSVNHandler::PollCommand(iEdSVNCommand* apCommand) {
  // A command with nothing to run never gets a monitor, even after Start, and so counts as done at
  // once; any other command without one has not been started.
  if (!apCommand->HasMonitor()) return apCommand->IsEmpty() ? eEdConsoleCommandState_Done : eEdConsoleCommandState_Idle;
  int lState = apCommand->GetState();
  if (lState == eEdConsoleCommandState_Done) {
    // Parsing fills in the error code tested below, so it must come first; it does its work only
    // once. A warning code counts as an error too: W155010 is stored as 1155010 and gives Failed
    // even with exit status 0.
    apCommand->ParseResult();
    // Only a clean exit without a client error is success.
    if (apCommand->GetErrorCode() != 0 || apCommand->GetExitCode() != 0) lState = eEdConsoleCommandState_Failed;
  }
  return lState;
}

int cEdSVNHandler::RunCommand(iEdSVNCommand* apCommand, bool abRunNow, const tEdSVNListenerVec& avListeners,
                              float afTimeOut, float afDelay) {
  if (apCommand == nullptr) return eEdConsoleCommandState_Failed;
  if (afTimeOut < 0) afTimeOut = 10.0f;
  // Start hands the time-out to the monitor, so it has to be set before that; 2.5 seconds becomes
  // 2500.
  apCommand->SetTimeOut(static_cast<int>(std::lround(afTimeOut * 1000.0f)));
  if (abRunNow) {
    apCommand->Start();
    int lState = PollCommand(apCommand);
    // Relies on Idle and Running being ordered before the end states. A thread that could not be
    // created reads as Failed, so the loop ends then as well.
    while (lState <= eEdConsoleCommandState_Running) {
      std::this_thread::sleep_for(kPollInterval);
      lState = PollCommand(apCommand);
    }
    FinishCommand(apCommand, lState, avListeners);
    return lState;
  }
  cPendingCommand entry;
  // From here on the queue owns the command and destroys it after its listeners have been told.
  entry.mpCommand.reset(apCommand);
  entry.mvListeners = avListeners;
  entry.mfDelay = afDelay < 0 ? 0.0f : afDelay;
  mlstPending.push_back(std::move(entry));
  return eEdConsoleCommandState_Idle;
}

void cEdSVNHandler::Update(float afTimeStep) {
  while (!mlstPending.empty()) {
    cPendingCommand& entry = mlstPending.front();
    if (!entry.mbStarted) {
      // The delay counts from when the entry reaches the front, not from when it was queued. With
      // a delay of 0.5 and steps of 0.2 the command starts on the third call.
      if (entry.mfDelay > 0) {
        entry.mfDelay -= afTimeStep;
        // The step is used up by this delay, so the next entry in the same call does not count the
        // same time again.
        afTimeStep = 0;
        if (entry.mfDelay > 0) return;
      }
      entry.mpCommand->Start();
      entry.mbStarted = true;
    }
    int lState = PollCommand(entry.mpCommand.get());
    // An unfinished front command holds back all those behind it, while finished ones let the loop
    // go on to the next within the same call.
    if (lState <= eEdConsoleCommandState_Running) return;
    // The entry leaves the queue first: a listener may queue new commands.
    cPendingCommand done = std::move(entry);
    mlstPending.pop_front();
    FinishCommand(done.mpCommand.get(), lState, done.mvListeners);
  }
}

// Listeners are blanked rather than erased, and FinishCommand skips blank ones.
void cEdSVNHandler::ForgetListener(const void* apObject) {
  for (cPendingCommand& entry : mlstPending)
    for (cEdSVNListener& listener : entry.mvListeners)
      if (listener.mpObject == apObject) listener = cEdSVNListener{};
}

void cEdSVNHandler::FinishCommand(iEdSVNCommand* apCommand, int alState, const tEdSVNListenerVec& avListeners) {
  tString sCommandLine = cSystem::WideToUtf8(apCommand->GetLogCommandLine());
  if (alState == eEdConsoleCommandState_Failed) {
    Log("SVN command failed! - %s\n", sCommandLine.c_str());
    tString sMessage = apCommand->GetMessage();
    // The parse leaves no message when the client printed none of its own, so one is made from the
    // exit status, where a negative value means that none was obtained.
    if (sMessage.empty()) {
      if (!apCommand->HasMonitor() || apCommand->GetExitCode() < 0)
        sMessage = "The client program could not be started";
      else
        sMessage = "The client ended with exit status " + std::to_string(apCommand->GetExitCode());
    }
    Log("%s\n", sMessage.c_str());
  } else if (alState == eEdConsoleCommandState_TimedOut) {
    Log("SVN command timed out! (%s\n", sCommandLine.c_str());
  } else if (alState == eEdConsoleCommandState_Done) {
    Log("SVN command worked\n");
  }
  LogOutputLines(apCommand->GetOutputLines());
  apCommand->OnFinished();

  if (apCommand->GetErrorCode() == iEdSVNCommand::kAuthenticationFailed && !mbAskedForCredentials) {
    cEdSVNWorkingCopy* pWorkingCopy = apCommand->GetWorkingCopy();
    cEdSVNRepository* pRepository = pWorkingCopy ? pWorkingCopy->GetRepository() : nullptr;
    if (pRepository && mCredentialsAsker) {
      // Set before the call so that a command failing inside the asker does not ask again. Without
      // a repository or an asker the flag stays clear and a later failure can still ask. Commands
      // copy the credentials when they are built, so new ones reach only commands made afterwards.
      mbAskedForCredentials = true;
      mCredentialsAsker(pRepository);
    }
  }

  for (const cEdSVNListener& listener : avListeners)
    if (listener.mpObject && listener.mpFunc) listener.mpFunc(listener.mpObject, apCommand, alState);
}

cEdSVNWorkingCopy* cEdSVNHandler::GetWorkingCopy(const tWString& asFilePath) {
  tWString sFolder = cString::GetFilePathW(asFilePath);
  auto it = m_mapWorkingCopies.find(sFolder);
  if (it != m_mapWorkingCopies.end()) return it->second.get();
  auto pWorkingCopy = std::make_unique<cEdSVNWorkingCopy>(this);
  // A failed set-up is not remembered, so the next request for this folder tries again.
  if (!pWorkingCopy->SetUp(sFolder)) return nullptr;
  cEdSVNWorkingCopy* pResult = pWorkingCopy.get();
  m_mapWorkingCopies[sFolder] = std::move(pWorkingCopy);
  return pResult;
}

void cEdSVNHandler::FreeWorkingCopy(cEdSVNWorkingCopy* apWorkingCopy) {
  if (apWorkingCopy == nullptr) return;
  // Queued commands of this working copy go with it.
  for (auto it = mlstPending.begin(); it != mlstPending.end();) {
    // Commands dropped here never reach FinishCommand, so their listeners hear nothing. Erasing
    // one that is running waits for its thread.
    if (it->mpCommand->GetWorkingCopy() == apWorkingCopy)
      it = mlstPending.erase(it);
    else
      ++it;
  }
  for (auto it = m_mapWorkingCopies.begin(); it != m_mapWorkingCopies.end(); ++it) {
    if (it->second.get() == apWorkingCopy) {
      m_mapWorkingCopies.erase(it);
      return;
    }
  }
}

cEdSVNRepository* cEdSVNHandler::GetOrCreateRepository(const tString& asURL, const tString& asUUID) {
  if (asUUID.empty()) return nullptr;
  auto key = std::make_pair(asURL, asUUID);
  auto it = m_mapRepositories.find(key);
  if (it != m_mapRepositories.end()) return it->second.get();
  if (StartsWith(cString::ToLowerCase(asURL), "http://") || StartsWith(cString::ToLowerCase(asURL), "svn://"))
    Warning("Repository '%s' is reached without encryption: its password would travel as plain text\n",
            asURL.c_str());
  auto pRepository = std::make_unique<cEdSVNRepository>(this, asURL, asUUID);
  cEdSVNRepository* pResult = pRepository.get();
  m_mapRepositories[key] = std::move(pRepository);
  return pResult;
}

void cEdSVNHandler::LogLine(const tString& asLine) {
  // The line goes in as an argument, not as the format, because client output may hold percent
  // signs.
  Log("%s\n", asLine.c_str());
  if (mOutputSink) mOutputSink(asLine);
}

void cEdSVNHandler::LogOutputLines(const tStringVec& avLines) {
  for (const tString& sLine : avLines) LogLine(sLine);
}

}  // namespace vyke
