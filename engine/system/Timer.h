#pragma once

namespace vyke {

// An interval timer on the high-resolution clock; it belongs to one thread.
class iTimer {
 public:
  virtual ~iTimer() = default;

  virtual void Start() = 0;
  virtual void Stop() = 0;
  // Microseconds between Start and Stop, or since Start while the timer runs.
  virtual double GetElapsedTime() = 0;
};

}  // namespace vyke
