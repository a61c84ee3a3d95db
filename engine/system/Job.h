#pragma once

namespace vyke {

// A short, independent unit of work for the job manager. Its creator owns it and keeps it
// alive until the wait for its batch has returned.
class iJob {
 public:
  virtual ~iJob() = default;
  // alThreadId: 0 for the thread that waits for the batch, 1 to n for the workers.
  virtual void Execute(int alThreadId) = 0;
};

}  // namespace vyke
