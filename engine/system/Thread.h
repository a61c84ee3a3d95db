#pragma once

#include <atomic>
#include <cstdint>

namespace vyke {

class iThreadedFunc;

enum eThreadPrio {
  eThreadPrio_Low = 0,
  eThreadPrio_Normal = 1,
  eThreadPrio_High = 2,
};

// A platform thread that runs one iThreadedFunc; created by cSystem::CreateThread and
// driven by one owner thread, which joins it before deleting it. It never owns its body.
class iThread {
 public:
  explicit iThread(iThreadedFunc* apFunc) : mpFunc(apFunc) {}
  virtual ~iThread() = default;

  iThread(const iThread&) = delete;
  iThread& operator=(const iThread&) = delete;

  virtual void Start() = 0;
  virtual void Join() = 0;
  virtual void Wait(uint32_t alMilliseconds) = 0;
  virtual void SetPriority(eThreadPrio aPrio) = 0;
  virtual void SetAffinityMask(uint32_t alMask) = 0;
  virtual int TranslatePriority(eThreadPrio aPrio) = 0;

  // True only while the body runs; it turns true some time after Start.
  bool IsRunning() const { return mbRunning.load(); }

 protected:
  // Written by the running thread, read by any thread.
  std::atomic<bool> mbRunning{false};
  iThreadedFunc* mpFunc;
  // Written by the owner, read by the running thread when it applies it.
  std::atomic<eThreadPrio> mPrio{eThreadPrio_Normal};
};

}  // namespace vyke
