#pragma once

namespace vyke {

// A lock paired with a condition variable for producer/consumer waiting. A sleeper takes
// the lock, tests its condition and sleeps while it does not hold; wake-ups may be spurious.
class iThreadSleepCondition {
 public:
  virtual ~iThreadSleepCondition() = default;

  virtual bool Lock() = 0;
  virtual bool Unlock() = 0;
  // Called with the lock held; releases it while sleeping and holds it again on return.
  virtual bool Sleep() = 0;
  virtual void WakeAll() = 0;
  virtual void WakeOne() = 0;
};

}  // namespace vyke
