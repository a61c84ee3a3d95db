#include "engine/system/ThreadPosix.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/SignalHandler.h"
#include "engine/system/ThreadedFunc.h"

namespace vyke {

cThreadPosix::cThreadPosix(iThreadedFunc* apFunc, const tString& asName) : iThread(apFunc), msName(asName) {}

cThreadPosix::~cThreadPosix() {
  if (!mbStarted) return;
  Error("Thread '%s' was deleted before it was joined\n", msName.c_str());
  // Neither wait for nor stop it, but let the system free it once it ends.
  if (mbHandleValid && !mbReaped) pthread_detach(mHandle);
}

void cThreadPosix::Start() {
  if (mbStarted) return;
  mbStarted = true;
  mbReaped = false;
  mlTid = 0;
  mbPrioSet = false;
  int lErr = pthread_create(&mHandle, nullptr, &cThreadPosix::ThreadProc, this);
  mbHandleValid = lErr == 0;
  // Said in the log, though the thread still counts as started: a body that never runs would
  // otherwise leave its owner waiting with no trace of why.
  if (!mbHandleValid) {
    Error("Could not create thread '%s': %s\n", msName.c_str(), strerror(lErr));
    return;
  }
}

void cThreadPosix::Join() {
  if (!mbStarted) return;
  mbStarted = false;
  if (mbHandleValid && !mbReaped) pthread_join(mHandle, nullptr);
  mbHandleValid = false;
  mbReaped = false;
}

void cThreadPosix::Wait(uint32_t alMilliseconds) {
  if (!mbStarted || !mbHandleValid || mbReaped) return;
  timespec deadline;
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_sec += alMilliseconds / 1000;
  deadline.tv_nsec += static_cast<long>(alMilliseconds % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  // A thread that ended is joined here already, so Join must not join it again.
  if (pthread_timedjoin_np(mHandle, nullptr, &deadline) == 0) mbReaped = true;
}

void cThreadPosix::SetPriority(eThreadPrio aPrio) {
  if (!mbStarted) return;
  mPrio = aPrio;
  mbPrioSet = true;
  // The running thread applies it itself when it has not published its id yet.
  if (mlTid.load() != 0) ApplyPriority();
}

void cThreadPosix::SetAffinityMask(uint32_t) {}

int cThreadPosix::TranslatePriority(eThreadPrio aPrio) {
  switch (aPrio) {
    case eThreadPrio_Low:
      return -2;
    case eThreadPrio_Normal:
      return 0;
    case eThreadPrio_High:
      return 2;
  }
  return 0;
}

void cThreadPosix::ApplyPriority() {
  pid_t lTid = mlTid.load();
  if (lTid == 0) return;
  // A higher priority is a lower nice value. Raising above the start value needs
  // privileges the editor usually lacks; the thread then keeps its current value.
  int lNice = mlBaseNice.load() - TranslatePriority(mPrio.load());
  setpriority(PRIO_PROCESS, static_cast<id_t>(lTid), lNice);
}

void* cThreadPosix::ThreadProc(void* apThread) {
  auto* pThread = static_cast<cThreadPosix*>(apThread);
  errno = 0;
  int lNice = getpriority(PRIO_PROCESS, 0);
  pThread->mlBaseNice = errno == 0 ? lNice : 0;
  pThread->mlTid = gettid();
  // Named by the thread itself before its body runs, so nothing of the body runs under the
  // creator's name. The name is a debugging aid only; a failure here changes nothing.
  pthread_setname_np(pthread_self(), pThread->msName.substr(0, kMaxNameLength).c_str());
  if (pThread->mbPrioSet.load()) pThread->ApplyPriority();
  UseOwnSignalStack();

  pThread->mbRunning = true;
  int lResult = pThread->mpFunc->RunThreadedFunc(pThread);
  // The id may be reused by a later thread once this one has ended.
  pThread->mlTid = 0;
  // Last touch of the object: an owner that sees the flag drop may delete it at once.
  pThread->mbRunning = false;
  return reinterpret_cast<void*>(static_cast<intptr_t>(lResult));
}

}  // namespace vyke
