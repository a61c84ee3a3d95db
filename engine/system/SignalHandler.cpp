#include "engine/system/SignalHandler.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "engine/system/LowLevelSystem.h"

namespace vyke {

bool UseOwnSignalStack() {
  stack_t current {};
  if (sigaltstack(nullptr, &current) != 0) {
    Error("Could not read the signal stack: %s\n", std::strerror(errno));
    return false;
  }
  if (!(current.ss_flags & SS_DISABLE)) return true;
  // A handler here calls the one installed before it (the window library's, for one), so it gets
  // more room than the least the system asks.
  const long lMin = sysconf(_SC_SIGSTKSZ);
  const size_t lSize = std::max<size_t>(lMin > 0 ? static_cast<size_t>(lMin) : 0, 64 * 1024);
  // Kept until the process ends: the thread may take a signal at any time until then.
  void* pStack = ::operator new(lSize, std::nothrow);
  if (pStack == nullptr) {
    Error("Could not allocate a signal stack of %zu bytes\n", lSize);
    return false;
  }
  stack_t stack {};
  stack.ss_sp = pStack;
  stack.ss_size = lSize;
  if (sigaltstack(&stack, nullptr) != 0) {
    Error("Could not set a signal stack: %s\n", std::strerror(errno));
    ::operator delete(pStack);
    return false;
  }
  return true;
}

bool InstallSignalHandler(int alSignal, void (*apHandler)(int), struct sigaction* apPrevious) {
  // Without a signal stack the handler still works, on the thread's own stack.
  const bool bOwnStack = UseOwnSignalStack();
  struct sigaction action {};
  action.sa_handler = apHandler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = bOwnStack ? SA_ONSTACK : 0;
  if (sigaction(alSignal, &action, apPrevious) != 0) {
    Error("Could not install the handler of signal %d: %s\n", alSignal, std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace vyke
