#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "engine/system/Pipe.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

TEST(Pipe, ReadGathersEveryByteZeroBytesTooOnceTheWriterCloses) {
  std::unique_ptr<iPipe> pPipe(cSystem::CreatePipe(false, true));
  ASSERT_NE(pPipe, nullptr);
  tString sBig(10000, 'x');
  ASSERT_EQ(write(pPipe->GetWriteHandle(), sBig.data(), sBig.size()), static_cast<ssize_t>(sBig.size()));
  const char vTail[] = "end\0after";
  ASSERT_EQ(write(pPipe->GetWriteHandle(), vTail, sizeof(vTail)), static_cast<ssize_t>(sizeof(vTail)));
  pPipe->CloseWrite();
  EXPECT_EQ(pPipe->Read(), sBig + std::string(vTail, sizeof(vTail)));
  EXPECT_EQ(pPipe->Read(), "");
}

TEST(Pipe, CreationFailureIsLoggedAndGivesNull) {
  // With every descriptor below the limit in use, the system has none left for a pipe.
  // A pipe is made once first: a checking build looks at a new object's type the first time it
  // meets it, and that look itself needs a descriptor.
  delete cSystem::CreatePipe(false, true);
  rlimit previous;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &previous), 0);
  const int lLowestFree = dup(0);
  ASSERT_GE(lLowestFree, 0);
  close(lLowestFree);
  test::cLogCapture log;
  rlimit lowered = previous;
  lowered.rlim_cur = static_cast<rlim_t>(lLowestFree);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  iPipe* pPipe = cSystem::CreatePipe(false, true);
  setrlimit(RLIMIT_NOFILE, &previous);
  EXPECT_EQ(pPipe, nullptr);
  delete pPipe;
  EXPECT_EQ(log.Count("ERROR: Error creating pipe"), 1);
  // With descriptors to spare again, pipes are made as before.
  std::unique_ptr<iPipe> pAgain(cSystem::CreatePipe(false, true));
  EXPECT_NE(pAgain, nullptr);
}

TEST(Pipe, BothEndsAreCloseOnExecAndClosingForgetsThem) {
  std::unique_ptr<iPipe> pPipe(cSystem::CreatePipe(true, true));
  ASSERT_NE(pPipe, nullptr);
  for (int lFd : {pPipe->GetReadHandle(), pPipe->GetWriteHandle()}) {
    ASSERT_GE(lFd, 0);
    EXPECT_TRUE(fcntl(lFd, F_GETFD) & FD_CLOEXEC) << lFd;
  }
  int lReadFd = pPipe->GetReadHandle();
  pPipe->CloseRead();
  pPipe->CloseRead();
  EXPECT_EQ(pPipe->GetReadHandle(), -1);
  EXPECT_EQ(fcntl(lReadFd, F_GETFD), -1);
  pPipe->CloseWrite();
  EXPECT_EQ(pPipe->GetWriteHandle(), -1);
  EXPECT_EQ(pPipe->Read(), "");
  EXPECT_FALSE(pPipe->Write("text"));
}

}  // namespace
}  // namespace vyke
