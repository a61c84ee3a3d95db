#pragma once

#include <pthread.h>
#include <sys/types.h>

#include <atomic>

#include "engine/system/SystemTypes.h"
#include "engine/system/Thread.h"

namespace vyke {

// iThread on a pthread. The priority is applied as the thread's nice value, relative to
// the nice value the thread started with.
class cThreadPosix : public iThread {
 public:
  cThreadPosix(iThreadedFunc* apFunc, const tString& asName);
  ~cThreadPosix() override;

  void Start() override;
  void Join() override;
  void Wait(uint32_t alMilliseconds) override;
  void SetPriority(eThreadPrio aPrio) override;
  void SetAffinityMask(uint32_t alMask) override;
  int TranslatePriority(eThreadPrio aPrio) override;

  const tString& GetName() const { return msName; }

  // Linux thread names hold at most this many characters.
  static constexpr size_t kMaxNameLength = 15;

 private:
  static void* ThreadProc(void* apThread);
  void ApplyPriority();

  pthread_t mHandle{};
  bool mbHandleValid = false;
  // Set when Wait saw the thread end; the platform thread is then already joined.
  bool mbReaped = false;
  tString msName;
  bool mbStarted = false;
  // Set by SetPriority since the last Start; read by the running thread.
  std::atomic<bool> mbPrioSet{false};
  // Kernel thread id, published by the running thread; 0 until it has started.
  std::atomic<pid_t> mlTid{0};
  // The running thread's own nice value at start, the base of every priority change.
  std::atomic<int> mlBaseNice{0};
};

}  // namespace vyke
