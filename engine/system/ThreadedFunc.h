#pragma once

namespace vyke {

class iThread;

// A body of work run by an iThread; its users derive from it and keep ownership of it.
class iThreadedFunc {
 public:
  virtual ~iThreadedFunc() = default;

  // The result becomes the thread's exit code.
  virtual int RunThreadedFunc(iThread* apThread) = 0;
};

}  // namespace vyke
