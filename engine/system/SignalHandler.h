#pragma once

#include <signal.h>

namespace vyke {

// Installs a signal handler that runs on the calling thread's signal stack (given one first when
// it has none) instead of below the stack pointer of whatever the thread was doing. A call from a
// script into the engine builds its arguments in a frame it has already given up when it jumps to
// the called function: a handler run on the thread's own stack in that moment overwrites them.
// The previous action goes to apPrevious when it is not null. False (logged) on failure.
bool InstallSignalHandler(int alSignal, void (*apHandler)(int), struct sigaction* apPrevious);

// Gives the calling thread a signal stack of its own when it has none, for handlers installed with
// SA_ONSTACK; the stack is given back when the thread ends. The engine's threads take one when they
// start, so a signal the system hands to any of them is handled off its stack too. False (logged)
// on failure.
bool UseOwnSignalStack();

}  // namespace vyke
