/*
 * Wraps a POSIX pipe with blocking reads and writes, plus a draining call that does not wait. Both
 * ways of reading go through ReadChunk, which appends to mvPending; Read then hands over that
 * buffer, so bytes drained earlier keep their place in front. Each pipe also enters its address in
 * a locked global set, which lets the holder of a plain pointer ask whether the pipe still exists.
 */
#include "engine/system/PipePosix.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <unordered_set>

namespace vyke {

namespace {
constexpr size_t kReadChunkSize = 4096;
constexpr int kMaxChunksPerDrain = 64;

std::mutex gLivePipesLock;
std::unordered_set<const cPipePosix*> gLivePipes;
}  // namespace

cPipePosix::cPipePosix() {
  std::lock_guard<std::mutex> lock(gLivePipesLock);
  gLivePipes.insert(this);
}

cPipePosix::~cPipePosix() {
  {
    // The address leaves the set before the handles close, so IsAlive stops reporting the pipe
    // once teardown begins.
    std::lock_guard<std::mutex> lock(gLivePipesLock);
    gLivePipes.erase(this);
  }
  CloseRead();
  CloseWrite();
}

bool cPipePosix::IsAlive(const cPipePosix* apPipe) {
  std::lock_guard<std::mutex> lock(gLivePipesLock);
  // Only the address is compared and nothing is dereferenced, so a pointer to a deleted pipe may
  // be passed.
  return gLivePipes.count(apPipe) != 0;
}

bool cPipePosix::Create(bool, bool) {
  // Refusing while either end is open keeps the old handles from being overwritten and leaked.
  if (mlReadHandle >= 0 || mlWriteHandle >= 0) return false;
  int vFds[2];
  if (pipe2(vFds, O_CLOEXEC) != 0) return false;
  mlReadHandle = vFds[0];
  mlWriteHandle = vFds[1];
  return true;
}

long cPipePosix::ReadChunk() {
  if (mlReadHandle < 0) return -1;
  char vBuffer[kReadChunkSize];
  ssize_t lCount;
  do {
    lCount = read(mlReadHandle, vBuffer, sizeof(vBuffer));
  } while (lCount < 0 && errno == EINTR);
  if (lCount > 0) mvPending.insert(mvPending.end(), vBuffer, vBuffer + lCount);
  return static_cast<long>(lCount);
}

tString cPipePosix::Read() {
  // Bytes drained while a process waited come first and count as the first read.
  bool bGotAny = !mvPending.empty();
  for (;;) {
    // With the read end closed this returns -1 at once, so Read gives back just the pending bytes.
    long lCount = ReadChunk();
    if (lCount > 0) {
      bGotAny = true;
      continue;
    }
    break;
  }
  if (!bGotAny) return tString();
  // Every byte counts, zero bytes too: a program's output may hold them anywhere.
  tString sText(mvPending.begin(), mvPending.end());
  mvPending.clear();
  return sText;
}

bool cPipePosix::Write(const tString& asText) {
  if (mlWriteHandle < 0) return false;
  size_t lDone = 0;
  while (lDone < asText.size()) {
    // The system may accept only part of the text, so each round continues at lDone.
    ssize_t lCount = write(mlWriteHandle, asText.data() + lDone, asText.size() - lDone);
    if (lCount < 0 && errno == EINTR) continue;
    if (lCount <= 0) return false;
    lDone += static_cast<size_t>(lCount);
  }
  return true;
}

bool cPipePosix::ReadAvailable() {
  if (mlReadHandle < 0) return false;
  // A bounded amount per call, so that a writer that never pauses cannot hold the caller.
  for (int lChunks = 0; lChunks < kMaxChunksPerDrain; ++lChunks) {
    pollfd entry{mlReadHandle, POLLIN, 0};
    int lReady = poll(&entry, 1, 0);
    if (lReady < 0 && errno == EINTR) continue;
    // Zero means nothing to read yet but the pipe is still open, hence true; a failed poll gives
    // false.
    if (lReady <= 0) return lReady == 0;
    // Poll also wakes when the writer has closed; the read then returns 0, which marks the end.
    long lCount = ReadChunk();
    if (lCount <= 0) return false;
  }
  return true;
}

void cPipePosix::CloseRead() {
  if (mlReadHandle < 0) return;
  close(mlReadHandle);
  mlReadHandle = -1;
}

void cPipePosix::CloseWrite() {
  if (mlWriteHandle < 0) return;
  close(mlWriteHandle);
  mlWriteHandle = -1;
}

}  // namespace vyke
