#pragma once

// cSystem: static platform helpers (time, files, folders, clipboard, message boxes,
// threads, timers and child processes). Each group below is implemented in its own .cpp.

#include "engine/system/SystemTypes.h"

namespace vyke {

class cSystem {
 public:
  // ---- Platform services (System.cpp) ----

  // ---- Threads, mutexes, sleep conditions and timers (SystemThreads.cpp) ----

  // ---- Child processes and pipes (SystemProcess.cpp) ----
};

}  // namespace vyke
