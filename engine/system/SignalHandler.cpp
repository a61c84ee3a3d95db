#include "engine/system/SignalHandler.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

// The signal stack a thread was given here; taken off the thread and freed when the thread ends.
class cThreadSignalStack {
 public:
  cThreadSignalStack() {
    stack_t current {};
    if (sigaltstack(nullptr, &current) != 0) {
      Error("Could not read the signal stack: %s\n", std::strerror(errno));
      return;
    }
    if (!(current.ss_flags & SS_DISABLE)) {
      mbSet = true;
      return;
    }
    // A handler here calls the one installed before it (the window library's, for one), so it gets
    // more room than the least the system asks.
    const long lMin = sysconf(_SC_SIGSTKSZ);
    const size_t lSize = std::max<size_t>(lMin > 0 ? static_cast<size_t>(lMin) : 0, 64 * 1024);
    mpStack = ::operator new(lSize, std::nothrow);
    if (mpStack == nullptr) {
      Error("Could not allocate a signal stack of %zu bytes\n", lSize);
      return;
    }
    stack_t stack {};
    stack.ss_sp = mpStack;
    stack.ss_size = lSize;
    if (sigaltstack(&stack, nullptr) != 0) {
      Error("Could not set a signal stack: %s\n", std::strerror(errno));
      ::operator delete(mpStack);
      mpStack = nullptr;
      return;
    }
    mbSet = true;
  }
  ~cThreadSignalStack() {
    if (mpStack == nullptr) return;
    stack_t off {};
    off.ss_flags = SS_DISABLE;
    // Still in use by a handler running now: it stays rather than being freed under it.
    if (sigaltstack(&off, nullptr) == 0) ::operator delete(mpStack);
  }
  cThreadSignalStack(const cThreadSignalStack&) = delete;
  cThreadSignalStack& operator=(const cThreadSignalStack&) = delete;

  bool IsSet() const { return mbSet; }

 private:
  void* mpStack = nullptr;
  bool mbSet = false;
};

}  // namespace

bool UseOwnSignalStack() {
  thread_local cThreadSignalStack sStack;
  return sStack.IsSet();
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
