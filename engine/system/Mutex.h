#pragma once

namespace vyke {

// A recursive lock shared by the threads of the process; the holder may lock it again and
// unlocks it as many times. Created by cSystem::CreateMutex, owned by the caller.
class iMutex {
 public:
  virtual ~iMutex() = default;

  virtual bool Lock() = 0;
  virtual bool Unlock() = 0;
};

}  // namespace vyke
