#include "engine/system/ProcessPosix.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/PipePosix.h"
#include "engine/system/ProcessSetupInfo.h"
#include "engine/system/System.h"

extern char** environ;

namespace vyke {

namespace {

// Longest single sleep of a wait, so that the child's end is noticed soon after it happens.
constexpr int kWaitSliceMs = 5;

// The parent's environment with the additions in place of same-named parent entries;
// false (logged) when an addition's name cannot be a variable name.
bool BuildEnvironment(const iProcessSetupInfo::tEnvironmentMap& amapAdditions, std::vector<tString>& avEnv) {
  std::vector<tString> vAdded;
  std::set<tString> setNames;
  for (const auto& [sName, sValue] : amapAdditions) {
    tString sNarrowName = cSystem::WideToUtf8(sName);
    if (sNarrowName.empty() || sNarrowName.find('=') != tString::npos ||
        sNarrowName.find('\0') != tString::npos) {
      Error("Invalid environment variable name '%s' for a child process\n", sNarrowName.c_str());
      return false;
    }
    setNames.insert(sNarrowName);
    vAdded.push_back(sNarrowName + "=" + cSystem::WideToUtf8(sValue));
  }
  for (char** pEntry = environ; pEntry && *pEntry; ++pEntry) {
    const char* pEquals = std::strchr(*pEntry, '=');
    tString sName = pEquals ? tString(*pEntry, static_cast<size_t>(pEquals - *pEntry)) : tString(*pEntry);
    if (setNames.count(sName) == 0) avEnv.emplace_back(*pEntry);
  }
  avEnv.insert(avEnv.end(), vAdded.begin(), vAdded.end());
  return true;
}

std::vector<char*> PointerList(std::vector<tString>& avStrings) {
  std::vector<char*> vPointers;
  vPointers.reserve(avStrings.size() + 1);
  for (tString& sText : avStrings) vPointers.push_back(sText.data());
  vPointers.push_back(nullptr);
  return vPointers;
}

// Owns the spawn's file actions and attributes for the length of one start.
struct cSpawnSetup {
  posix_spawn_file_actions_t mActions;
  posix_spawnattr_t mAttr;
  cSpawnSetup() {
    posix_spawn_file_actions_init(&mActions);
    posix_spawnattr_init(&mAttr);
  }
  ~cSpawnSetup() {
    posix_spawnattr_destroy(&mAttr);
    posix_spawn_file_actions_destroy(&mActions);
  }
};

// A redirected child stream: the pipe's end, or the null device when the stream has no pipe.
bool AddStream(cSpawnSetup& aSpawn, iPipe* apPipe, bool abRead, int alTarget) {
  if (apPipe == nullptr)
    return posix_spawn_file_actions_addopen(&aSpawn.mActions, alTarget, "/dev/null", abRead ? O_RDONLY : O_WRONLY,
                                            0) == 0;
  int lFd = abRead ? apPipe->GetReadHandle() : apPipe->GetWriteHandle();
  if (lFd < 0) return false;
  return posix_spawn_file_actions_adddup2(&aSpawn.mActions, lFd, alTarget) == 0;
}

}  // namespace

cProcessPosix::~cProcessPosix() {
  if (mlPid == 0 || Reap()) return;
  // The child still runs: a detached waiter reaps it when it ends.
  pid_t lPid = mlPid;
  try {
    std::thread([lPid] {
      while (waitpid(lPid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::exception& e) {
    Error("Could not start a waiter for child process %d: %s\n", static_cast<int>(lPid), e.what());
  }
}

bool cProcessPosix::Start(iProcessSetupInfo* apSetup, const tWString& asProgram, const tWString& asArguments,
                          const tWString& asWorkingFolder) {
  return Start(apSetup, asProgram, cSystem::SplitArguments(asArguments), asWorkingFolder);
}

bool cProcessPosix::Start(iProcessSetupInfo* apSetup, const tWString& asProgram, const tWStringVec& avArguments,
                          const tWString& asWorkingFolder) {
  if (apSetup == nullptr || mlPid != 0 || asProgram.empty()) return false;

  tString sProgram = cSystem::ToSystemPath(asProgram);
  // The program is found from the parent's folder, not from the child's working folder.
  if (sProgram[0] != '/' && !asWorkingFolder.empty()) {
    char vCwd[4096];
    if (getcwd(vCwd, sizeof(vCwd)) == nullptr) return false;
    sProgram = tString(vCwd) + "/" + sProgram;
  }

  std::vector<tString> vArgs;
  vArgs.push_back(cSystem::ToSystemPath(asProgram));
  for (const tWString& sArg : avArguments) vArgs.push_back(cSystem::WideToUtf8(sArg));
  std::vector<char*> vArgPointers = PointerList(vArgs);

  std::vector<tString> vEnv;
  std::vector<char*> vEnvPointers;
  char** pEnv = environ;
  if (!apSetup->GetEnvironmentVariables().empty()) {
    if (!BuildEnvironment(apSetup->GetEnvironmentVariables(), vEnv)) return false;
    vEnvPointers = PointerList(vEnv);
    pEnv = vEnvPointers.data();
  }

  iPipe* pStdIn = apSetup->GetStdIn();
  iPipe* pStdOut = apSetup->GetStdOut();
  iPipe* pStdErr = apSetup->GetStdErr();

  cSpawnSetup spawn;
  if (pStdIn || pStdOut || pStdErr) {
    if (!AddStream(spawn, pStdIn, true, STDIN_FILENO) || !AddStream(spawn, pStdOut, false, STDOUT_FILENO) ||
        !AddStream(spawn, pStdErr, false, STDERR_FILENO))
      return false;
  }
  // Only the standard streams pass to the child, whatever else the parent has open.
  posix_spawn_file_actions_addclosefrom_np(&spawn.mActions, STDERR_FILENO + 1);
  if (!asWorkingFolder.empty() &&
      posix_spawn_file_actions_addchdir_np(&spawn.mActions, cSystem::ToSystemPath(asWorkingFolder).c_str()) != 0)
    return false;

  // The child starts with default signal handling and nothing blocked, whatever the parent set.
  sigset_t emptyMask, allSignals;
  sigemptyset(&emptyMask);
  sigfillset(&allSignals);
  posix_spawnattr_setsigmask(&spawn.mAttr, &emptyMask);
  posix_spawnattr_setsigdefault(&spawn.mAttr, &allSignals);
  posix_spawnattr_setflags(&spawn.mAttr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t lPid = 0;
  if (posix_spawn(&lPid, sProgram.c_str(), &spawn.mActions, &spawn.mAttr, vArgPointers.data(), pEnv) != 0)
    return false;

  mlPid = lPid;
  mbReaped = false;
  // The child holds its own copies now; the parent's ends would hide the end of the data.
  if (pStdIn) pStdIn->CloseRead();
  if (pStdOut) pStdOut->CloseWrite();
  if (pStdErr) pStdErr->CloseWrite();

  for (iPipe* pPipe : {pStdOut, pStdErr}) {
    auto* pPosixPipe = dynamic_cast<cPipePosix*>(pPipe);
    if (pPosixPipe && std::find(mvOutputPipes.begin(), mvOutputPipes.end(), pPosixPipe) == mvOutputPipes.end()) {
      mvOutputPipes.push_back(pPosixPipe);
      mvOutputDone.push_back(false);
    }
  }
  return true;
}

bool cProcessPosix::Reap() {
  if (mlPid == 0) return false;
  if (mbReaped) return true;
  int lStatus = 0;
  pid_t lResult;
  do {
    lResult = waitpid(mlPid, &lStatus, WNOHANG);
  } while (lResult < 0 && errno == EINTR);
  if (lResult == 0) return false;
  mbReaped = true;
  mbStatusKnown = lResult == mlPid;
  mlStatus = lStatus;
  return true;
}

bool cProcessPosix::WaitForExit(uint32_t alMilliseconds) {
  if (mlPid == 0) return false;
  using tClock = std::chrono::steady_clock;
  const bool bInfinite = alMilliseconds == kInfinite;
  const tClock::time_point deadline = tClock::now() + std::chrono::milliseconds(alMilliseconds);

  for (;;) {
    if (Reap()) return true;

    int lSliceMs = kWaitSliceMs;
    if (!bInfinite) {
      auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - tClock::now()).count();
      lSliceMs = static_cast<int>(std::clamp<long long>(remaining, 0, kWaitSliceMs));
    }

    // Reading the output while waiting keeps a child that writes a lot from blocking.
    std::vector<pollfd> vPoll;
    std::vector<size_t> vPipeIndex;
    for (size_t i = 0; i < mvOutputPipes.size(); ++i) {
      if (!mvOutputDone[i] && !cPipePosix::IsAlive(mvOutputPipes[i])) mvOutputDone[i] = true;
      if (mvOutputDone[i] || mvOutputPipes[i]->GetReadHandle() < 0) continue;
      vPoll.push_back({mvOutputPipes[i]->GetReadHandle(), POLLIN, 0});
      vPipeIndex.push_back(i);
    }
    int lReady = poll(vPoll.data(), vPoll.size(), lSliceMs);
    for (size_t i = 0; lReady > 0 && i < vPoll.size(); ++i) {
      if (vPoll[i].revents == 0) continue;
      if (!mvOutputPipes[vPipeIndex[i]]->ReadAvailable()) mvOutputDone[vPipeIndex[i]] = true;
    }

    if (!bInfinite && tClock::now() >= deadline) return Reap();
  }
}

bool cProcessPosix::Kill() {
  if (mlPid == 0 || Reap()) return false;
  if (kill(mlPid, SIGKILL) != 0) return false;
  int lStatus = 0;
  pid_t lResult;
  do {
    lResult = waitpid(mlPid, &lStatus, 0);
  } while (lResult < 0 && errno == EINTR);
  mbReaped = true;
  mbStatusKnown = lResult == mlPid;
  mlStatus = lStatus;
  return true;
}

int64_t cProcessPosix::GetExitCode() {
  if (mlPid == 0) return -1;
  if (!Reap()) return kStillActive;
  if (!mbStatusKnown) return -1;
  if (WIFEXITED(mlStatus)) return WEXITSTATUS(mlStatus);
  // A child ended by a signal reports it as a shell would.
  if (WIFSIGNALED(mlStatus)) return 128 + WTERMSIG(mlStatus);
  return -1;
}

}  // namespace vyke
