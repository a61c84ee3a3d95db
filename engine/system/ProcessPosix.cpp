#include "engine/system/ProcessPosix.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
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
// Longest single wait for output once the child has ended; the poll returns earlier when
// the output comes or ends.
constexpr int kOutputSliceMs = 100;

// A child that keeps busy past its time-out is cut after this many time-outs.
constexpr int kMostTimeOutsBusy = 10;

// The processor ticks a process group has used (its members' own and their reaped children's),
// and whether a member is running or waiting for a processor or the disk.
struct sGroupActivity {
  unsigned long long mlTicks = 0;
  bool mbRunnable = false;
};

sGroupActivity ReadGroupActivity(pid_t alGroup) {
  sGroupActivity activity;
  DIR* pProc = opendir("/proc");
  if (pProc == nullptr) return activity;
  while (const dirent* pEntry = readdir(pProc)) {
    if (pEntry->d_name[0] < '1' || pEntry->d_name[0] > '9') continue;
    char sPath[300];
    std::snprintf(sPath, sizeof(sPath), "/proc/%s/stat", pEntry->d_name);
    const int lFd = open(sPath, O_RDONLY | O_CLOEXEC);
    if (lFd < 0) continue;
    char sStat[1024];
    const ssize_t lRead = read(lFd, sStat, sizeof(sStat) - 1);
    close(lFd);
    if (lRead <= 0) continue;
    sStat[lRead] = '\0';
    // The command name is in parentheses and may hold anything: the fields follow the last one.
    const char* pAfterName = std::strrchr(sStat, ')');
    if (pAfterName == nullptr) continue;
    char cState = 0;
    long lGroup = 0;
    unsigned long long vTicks[4] = {};
    if (std::sscanf(pAfterName + 1, " %c %*d %ld %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu %llu %llu", &cState,
                    &lGroup, &vTicks[0], &vTicks[1], &vTicks[2], &vTicks[3]) != 6 ||
        lGroup != alGroup)
      continue;
    activity.mlTicks += vTicks[0] + vTicks[1] + vTicks[2] + vTicks[3];
    if (cState == 'R' || cState == 'D') activity.mbRunnable = true;
  }
  closedir(pProc);
  return activity;
}

// The parent's environment with the additions in place of same-named parent entries (a child
// looks a name up by its first entry, so an addition placed after the parent's would be lost);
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
  if (mlPid == 0) return;
  if (HasEnded()) {
    // Only a child that ended is reaped here, and it always is.
    while (waitpid(mlPid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return;
  }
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
  // A group of its own, so that a kill also reaches what the child starts.
  posix_spawnattr_setpgroup(&spawn.mAttr, 0);
  posix_spawnattr_setflags(&spawn.mAttr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  pid_t lPid = 0;
  if (posix_spawn(&lPid, sProgram.c_str(), &spawn.mActions, &spawn.mAttr, vArgPointers.data(), pEnv) != 0)
    return false;

  mlPid = lPid;
  mbEnded = false;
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

bool cProcessPosix::HasEnded() {
  if (mlPid == 0) return false;
  if (mbEnded) return true;
  siginfo_t info{};
  int lResult;
  do {
    lResult = waitid(P_PID, static_cast<id_t>(mlPid), &info, WEXITED | WNOHANG | WNOWAIT);
  } while (lResult < 0 && errno == EINTR);
  if (lResult == 0 && info.si_pid == 0) return false;
  mbEnded = true;
  // A child reaped elsewhere (SIGCHLD ignored) is gone without a status.
  mbStatusKnown = lResult == 0;
  if (mbStatusKnown) {
    // A child ended by a signal reports it as a shell would.
    mlExitCode = info.si_code == CLD_EXITED ? static_cast<int64_t>(info.si_status) : 128 + info.si_status;
  }
  return true;
}

size_t cProcessPosix::PendingOutputBytes() const {
  size_t lBytes = 0;
  for (cPipePosix* pPipe : mvOutputPipes) {
    if (cPipePosix::IsAlive(pPipe)) lBytes += pPipe->GetPendingSize();
  }
  return lBytes;
}

bool cProcessPosix::DrainOutput(int alMilliseconds) {
  std::vector<pollfd> vPoll;
  std::vector<size_t> vPipeIndex;
  for (size_t i = 0; i < mvOutputPipes.size(); ++i) {
    if (!mvOutputDone[i] && !cPipePosix::IsAlive(mvOutputPipes[i])) mvOutputDone[i] = true;
    if (mvOutputDone[i]) continue;
    if (mvOutputPipes[i]->GetReadHandle() < 0) {
      mvOutputDone[i] = true;
      continue;
    }
    vPoll.push_back({mvOutputPipes[i]->GetReadHandle(), POLLIN, 0});
    vPipeIndex.push_back(i);
  }
  if (vPoll.empty()) {
    if (alMilliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(alMilliseconds));
    return true;
  }
  int lReady = poll(vPoll.data(), vPoll.size(), alMilliseconds);
  for (size_t i = 0; lReady > 0 && i < vPoll.size(); ++i) {
    if (vPoll[i].revents == 0) continue;
    if (!mvOutputPipes[vPipeIndex[i]]->ReadAvailable()) mvOutputDone[vPipeIndex[i]] = true;
  }
  return std::all_of(mvOutputDone.begin(), mvOutputDone.end(), [](bool b) { return b; });
}

bool cProcessPosix::WaitForExit(uint32_t alMilliseconds) {
  if (mlPid == 0) return false;
  using tClock = std::chrono::steady_clock;
  const bool bInfinite = alMilliseconds == kInfinite;
  const tClock::time_point deadline = tClock::now() + std::chrono::milliseconds(alMilliseconds);

  for (;;) {
    if (HasEnded()) return true;

    int lSliceMs = kWaitSliceMs;
    if (!bInfinite) {
      auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - tClock::now()).count();
      lSliceMs = static_cast<int>(std::clamp<long long>(remaining, 0, kWaitSliceMs));
    }
    // Reading the output while waiting keeps a child that writes a lot from blocking.
    DrainOutput(lSliceMs);

    if (!bInfinite && tClock::now() >= deadline) return HasEnded();
  }
}

bool cProcessPosix::Finish(uint32_t alMilliseconds) {
  if (mlPid == 0) return false;
  using tClock = std::chrono::steady_clock;
  const bool bInfinite = alMilliseconds == kInfinite;
  const auto timeOut = std::chrono::milliseconds(bInfinite ? 0 : alMilliseconds);
  // The group is looked at a few times within the time-out, at most every 100 ms.
  const auto probeEvery = std::clamp<std::chrono::milliseconds>(timeOut / 4, std::chrono::milliseconds(1),
                                                                std::chrono::milliseconds(100));
  const tClock::time_point start = tClock::now();
  tClock::time_point lastProgress = start;
  tClock::time_point nextProbe = start + probeEvery;
  unsigned long long lTicks = bInfinite ? 0 : ReadGroupActivity(mlPid).mlTicks;
  size_t lPending = PendingOutputBytes();

  for (;;) {
    const bool bEnded = HasEnded();
    if (bEnded && std::all_of(mvOutputDone.begin(), mvOutputDone.end(), [](bool b) { return b; })) return true;
    // Once the child has ended only its output is waited for: the poll wakes as soon as
    // that comes or ends.
    int lSliceMs = bEnded ? kOutputSliceMs : kWaitSliceMs;
    if (!bInfinite) {
      const auto remaining =
          std::chrono::duration_cast<std::chrono::milliseconds>(lastProgress + timeOut - tClock::now()).count();
      lSliceMs = static_cast<int>(std::clamp<long long>(remaining, 0, lSliceMs));
    }
    if (DrainOutput(lSliceMs) && HasEnded()) return true;
    if (bInfinite) continue;

    // The time-out counts the time the group shows no sign of progress: a slow child on a busy
    // machine is not cut short while it writes, uses a processor, or runs or waits for a
    // processor or the disk; a stuck one (asleep, silent) is cut at the time-out. One that keeps
    // busy without end is cut at kMostTimeOutsBusy time-outs.
    const tClock::time_point now = tClock::now();
    const size_t lPendingNow = PendingOutputBytes();
    if (lPendingNow != lPending) {
      lPending = lPendingNow;
      lastProgress = now;
    }
    if (now >= nextProbe) {
      const sGroupActivity activity = ReadGroupActivity(mlPid);
      if (activity.mlTicks != lTicks || activity.mbRunnable) lastProgress = now;
      lTicks = activity.mlTicks;
      nextProbe = now + probeEvery;
    }
    if (now - lastProgress >= timeOut || now - start >= timeOut * kMostTimeOutsBusy) break;
  }

  Kill();
  // What the killed group wrote is taken; a writer outside the group is not waited for.
  DrainOutput(0);
  for (size_t i = 0; i < mvOutputPipes.size(); ++i) {
    if (!mvOutputDone[i] && cPipePosix::IsAlive(mvOutputPipes[i])) mvOutputPipes[i]->CloseRead();
    mvOutputDone[i] = true;
  }
  return false;
}

bool cProcessPosix::Kill() {
  if (mlPid == 0) return false;
  const bool bRunning = !HasEnded();
  // The child stays unreaped until this object goes, so the group's id is still its own.
  kill(-mlPid, SIGKILL);
  if (!bRunning) return false;
  kill(mlPid, SIGKILL);
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(mlPid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  HasEnded();
  return true;
}

int64_t cProcessPosix::GetExitCode() {
  if (mlPid == 0) return -1;
  if (!HasEnded()) return kStillActive;
  return mbStatusKnown ? mlExitCode : -1;
}

}  // namespace vyke
