#include "engine/system/SignalHandler.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <memory>

#include "engine/system/ThreadPosix.h"
#include "engine/system/ThreadedFunc.h"

namespace vyke {
namespace {

volatile std::uintptr_t glHandlerLocal = 0;
volatile int glHandledSignal = 0;

void RecordHandlerStack(int alSignal) {
  volatile char cLocal = 0;
  glHandlerLocal = reinterpret_cast<std::uintptr_t>(&cLocal);
  glHandledSignal = alSignal;
}

bool OnSignalStack(std::uintptr_t alAddress) {
  stack_t stack {};
  if (sigaltstack(nullptr, &stack) != 0 || (stack.ss_flags & SS_DISABLE)) return false;
  const auto lStart = reinterpret_cast<std::uintptr_t>(stack.ss_sp);
  return alAddress >= lStart && alAddress < lStart + stack.ss_size;
}

// The handler runs on the thread's signal stack, not below the interrupted code's stack pointer,
// and the thread keeps the one signal stack however many handlers are installed.
TEST(SignalHandlerTest, HandlerRunsOnTheThreadsSignalStack) {
  struct sigaction previous {};
  ASSERT_TRUE(InstallSignalHandler(SIGUSR2, RecordHandlerStack, &previous));
  stack_t first {};
  ASSERT_EQ(sigaltstack(nullptr, &first), 0);
  // One the thread had already (the address sanitizer's) is kept as it is.
  EXPECT_FALSE(first.ss_flags & SS_DISABLE);

  struct sigaction installed {};
  ASSERT_EQ(sigaction(SIGUSR2, nullptr, &installed), 0);
  EXPECT_TRUE(installed.sa_flags & SA_ONSTACK);

  raise(SIGUSR2);
  EXPECT_EQ(glHandledSignal, SIGUSR2);
  EXPECT_TRUE(OnSignalStack(glHandlerLocal));

  EXPECT_TRUE(UseOwnSignalStack());
  struct sigaction mine {};
  ASSERT_TRUE(InstallSignalHandler(SIGUSR2, RecordHandlerStack, &mine));
  EXPECT_EQ(mine.sa_handler, RecordHandlerStack);
  stack_t second {};
  ASSERT_EQ(sigaltstack(nullptr, &second), 0);
  EXPECT_EQ(second.ss_sp, first.ss_sp);
  sigaction(SIGUSR2, &previous, nullptr);
}

// An engine thread has a signal stack from its start: a signal the system hands to it is handled
// off the stack of whatever it runs.
TEST(SignalHandlerTest, EngineThreadsHaveTheirOwnSignalStack) {
  class cQuery : public iThreadedFunc {
   public:
    int RunThreadedFunc(iThread*) override {
      stack_t stack {};
      mbEnabled = sigaltstack(nullptr, &stack) == 0 && !(stack.ss_flags & SS_DISABLE);
      return 0;
    }
    bool mbEnabled = false;
  };
  cQuery query;
  cThreadPosix thread(&query, "signal stack");
  thread.Start();
  thread.Join();
  EXPECT_TRUE(query.mbEnabled);
}

}  // namespace
}  // namespace vyke
