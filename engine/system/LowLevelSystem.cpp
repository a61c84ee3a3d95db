#include "engine/system/LowLevelSystem.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <unistd.h>

#include "engine/system/Mutex.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

constexpr size_t kLogBufferSize = 4096;
constexpr size_t kWarningBufferSize = 2048;
constexpr size_t kErrorBufferSize = 2048;
constexpr size_t kFatalErrorBufferSize = 4096;
constexpr int kLabelledLogLevel = 4;

// The process-wide log state. Built on first use so that writers called from other static
// initialisers find it ready. Open, write, flush and listener call are guarded by the log lock
// once the low-level system has set it; the paths and the update log belong to the main thread.
struct cLogState {
  tWString msLogPath = u"vyke.log";
  FILE* mpLogFile = nullptr;
  tWString msUpdateLogPath = u"vyke_update.log";
  FILE* mpUpdateLogFile = nullptr;
  bool mbUpdateLogActive = false;
  int mlLogLevel = 10000;
  // Set from any thread, read by writers without a lock.
  std::atomic<tLogListenerFunc> mpListener{nullptr};
};

cLogState& State() {
  static cLogState gState;
  return gState;
}

// The handover of the log lock, which its owner may delete as soon as it has removed it while
// other threads still log. A writer takes the lock pointer and registers as its user in one step
// under the gate; removing the lock moves later writers to the other user count and waits until
// the count of the removed lock's users is zero. The gate is constant-initialised and trivially
// destroyed, so writers may still pass it during static destruction.
constinit std::mutex gLockGate;
// Guarded by gLockGate.
iMutex* gpLock = nullptr;
int glLockGeneration = 0;
// Users of the lock of each generation parity; they rise under gLockGate and fall without it.
std::atomic<int> glLockUsers[2] = {0, 0};

// One writer's use of the log lock: holds the installed lock, if any, for as long as it lives.
class cLogLockUse {
 public:
  cLogLockUse() {
    {
      std::lock_guard<std::mutex> gate(gLockGate);
      mpLock = gpLock;
      if (mpLock == nullptr) return;
      mlGeneration = glLockGeneration & 1;
      glLockUsers[mlGeneration].fetch_add(1);
    }
    // Locked outside the gate: a holder whose listener logs again must pass the gate.
    mpLock->Lock();
  }
  ~cLogLockUse() { Release(); }
  cLogLockUse(const cLogLockUse&) = delete;
  cLogLockUse& operator=(const cLogLockUse&) = delete;

  void Release() {
    if (mpLock == nullptr) return;
    mpLock->Unlock();
    mpLock = nullptr;
    if (glLockUsers[mlGeneration].fetch_sub(1) == 1) glLockUsers[mlGeneration].notify_all();
  }

 private:
  iMutex* mpLock = nullptr;
  int mlGeneration = 0;
};

FILE* OpenForWriting(const tWString& asPath) {
  return std::fopen(cSystem::ToSystemPath(asPath).c_str(), "w");
}

constexpr size_t kLargestBufferSize = std::max({kLogBufferSize, kWarningBufferSize, kErrorBufferSize, kFatalErrorBufferSize});

// Formats with a bounded formatter after the prefix: a text longer than the buffer is cut, never
// overflowed. The buffer is on the stack: a block of its size from the heap makes the allocator
// sweep every small block freed since, a cost each line written during an open would pay.
tString FormatBounded(const char* asPrefix, size_t alBufferSize, const char* fmt, va_list apArgs) {
  char vBuffer[kLargestBufferSize];
  alBufferSize = std::min(alBufferSize, kLargestBufferSize);
  int lCount = std::vsnprintf(vBuffer, alBufferSize, fmt, apArgs);
  tString sLine = asPrefix;
  // An argument the C locale cannot encode fails the whole call; the bare format still says
  // which message it was.
  if (lCount < 0) return sLine.append(fmt, std::min(std::strlen(fmt), alBufferSize - 1));
  return sLine.append(vBuffer, std::min(static_cast<size_t>(lCount), alBufferSize - 1));
}

// The hold of this thread's lines, if any.
thread_local cLogHold* tpLogHold = nullptr;

void WriteLine(unsigned alKind, const tString& asLine, bool abToFile, int alLabel, int alLevel) {
  if (tpLogHold && alKind != eLogKind_FatalError) {
    tpLogHold->Keep(asLine);
    return;
  }
  cLogState& state = State();
  cLogLockUse lock;

  if (abToFile) {
    if (state.mpLogFile == nullptr) state.mpLogFile = OpenForWriting(state.msLogPath);
    if (state.mpLogFile) {
      std::fputs(asLine.c_str(), state.mpLogFile);
      std::fflush(state.mpLogFile);
    }
  }
  if (tLogListenerFunc pListener = state.mpListener.load()) pListener(alKind, asLine, alLabel, alLevel);
}

void Write(unsigned alKind, const char* asPrefix, size_t alBufferSize, bool abToFile, int alLabel,
           int alLevel, const char* fmt, va_list apArgs) {
  const tString sLine = FormatBounded(asPrefix, alBufferSize, fmt, apArgs);
  WriteLine(alKind, sLine, abToFile, alLabel, alLevel);
}

}  // namespace

void Log(const char* fmt, ...) {
  if (fmt == nullptr) return;
  va_list ap;
  va_start(ap, fmt);
  Write(eLogKind_Log, "", kLogBufferSize, true, eLogLabel_All, kLabelledLogLevel, fmt, ap);
  va_end(ap);
}

void Warning(const char* fmt, ...) {
  if (fmt == nullptr) return;
  va_list ap;
  va_start(ap, fmt);
  Write(eLogKind_Warning, "WARNING: ", kWarningBufferSize, true, eLogLabel_All, 0, fmt, ap);
  va_end(ap);
}

void Error(const char* fmt, ...) {
  if (fmt == nullptr) return;
  va_list ap;
  va_start(ap, fmt);
  Write(eLogKind_Error, "ERROR: ", kErrorBufferSize, true, eLogLabel_All, 0, fmt, ap);
  va_end(ap);
}

void Log(int alLabel, const char* fmt, ...) {
  if (fmt == nullptr) return;
  bool bToFile = alLabel != 0 && State().mlLogLevel >= kLabelledLogLevel;
  va_list ap;
  va_start(ap, fmt);
  Write(eLogKind_Log, "", kLogBufferSize, bToFile, alLabel, kLabelledLogLevel, fmt, ap);
  va_end(ap);
}

void Warning(int alLabel, int alWarningLevel, const char* fmt, ...) {
  if (fmt == nullptr) return;
  bool bToFile = alLabel != 0 && alWarningLevel <= State().mlLogLevel;
  va_list ap;
  va_start(ap, fmt);
  Write(eLogKind_Warning, "WARNING: ", kWarningBufferSize, bToFile, alLabel, alWarningLevel, fmt, ap);
  va_end(ap);
}

void Error(int alLabel, const char* fmt, ...) {
  if (fmt == nullptr) return;
  va_list ap;
  va_start(ap, fmt);
  Write(eLogKind_Error, "ERROR: ", kErrorBufferSize, alLabel != 0, alLabel, 0, fmt, ap);
  va_end(ap);
}

// A null format still ends the process: callers rely on a fatal error never returning.
void FatalError(const char* fmt, ...) {
  const char* const sPrefix = "FATAL ERROR: ";
  tString sLine = sPrefix;
  if (fmt) {
    va_list ap;
    va_start(ap, fmt);
    sLine = FormatBounded(sPrefix, kFatalErrorBufferSize, fmt, ap);
    va_end(ap);
  }

  // Held until the process ends, so other threads' lines wait behind the fatal one.
  cLogLockUse lock;
  WriteLine(eLogKind_FatalError, sLine, true, eLogLabel_All, 0);
  // UTF-8 decoding rather than byte widening, so non-ASCII text shows as written.
  tWString sWideLine = cSystem::Utf8ToWide(sLine);
  CreateMessageBox(eMsgBoxType_Error, u"FATAL ERROR", u"%ls", sWideLine.c_str());
  // Exit skips this scope's destructors, and exit handlers may remove the lock.
  lock.Release();
  std::exit(1);
}

void SetLogFile(const tWString& asPath) {
  cLogState& state = State();
  if (asPath == state.msLogPath) return;
  state.msLogPath = asPath;
  if (state.mpLogFile) std::fclose(state.mpLogFile);
  state.mpLogFile = OpenForWriting(state.msLogPath);
}

void SetUpdateLogActive(bool abX) { State().mbUpdateLogActive = abX; }

bool IsUpdateLogActive() { return State().mbUpdateLogActive; }

void ClearUpdateLog() {
  cLogState& state = State();
  if (!state.mbUpdateLogActive) return;
  // The main loop clears the log every 20 steps: the open file is emptied in place, as reopening
  // it would allocate in every such frame.
  if (state.mpUpdateLogFile && std::fflush(state.mpUpdateLogFile) == 0 &&
      ftruncate(fileno(state.mpUpdateLogFile), 0) == 0) {
    std::rewind(state.mpUpdateLogFile);
    return;
  }
  if (state.mpUpdateLogFile) std::fclose(state.mpUpdateLogFile);
  state.mpUpdateLogFile = OpenForWriting(state.msUpdateLogPath);
  if (state.mpUpdateLogFile) std::fflush(state.mpUpdateLogFile);
}

cLogHold::cLogHold() : mpOuter(tpLogHold) { tpLogHold = this; }

cLogHold::~cLogHold() { tpLogHold = mpOuter; }

void SetLogListener(tLogListenerFunc apListener) { State().mpListener = apListener; }

void SetLogMutex(iMutex* apMutex) {
  int lOldGeneration;
  {
    std::lock_guard<std::mutex> gate(gLockGate);
    if (apMutex == gpLock) return;
    lOldGeneration = glLockGeneration & 1;
    ++glLockGeneration;
    gpLock = apMutex;
  }
  // Only writers that took the old lock count here, so later writers cannot keep this waiting.
  std::atomic<int>& users = glLockUsers[lOldGeneration];
  for (int lUsers = users.load(); lUsers != 0; lUsers = users.load()) users.wait(lUsers);
}

iMutex* GetLogMutex() {
  std::lock_guard<std::mutex> gate(gLockGate);
  return gpLock;
}

}  // namespace vyke
