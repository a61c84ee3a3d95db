// Preloaded into the built program by the signal test: a frame that does not finish, as a
// driver that hangs in a draw makes it. While the file named by VYKE_HELD_SWAP_FILE exists,
// every buffer swap waits; the file named by VYKE_HELD_SWAP_MARK is made once a swap waits.
// And a disk that is slow to answer: the first file sync after the file named by
// VYKE_SLOW_SYNC_FILE was made takes 0.6 s more (the file is taken away then). And a slow end of
// the process after the program's own (static objects, a sanitizer's leak check): while the file
// named by VYKE_SLOW_TEARDOWN_FILE exists when the process exits, its exit waits 300 s more (longer
// than the signal test's hang guard, so only the program's own cut ends it in time). And an
// orderly end that never finishes: while the file named by VYKE_ENDLESS_SYNC_FILE exists, every
// file sync waits.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern "C" {

struct SDL_Window;

void SDL_GL_SwapWindow(SDL_Window* apWindow) {
  using tSwap = void (*)(SDL_Window*);
  static tSwap pNext = reinterpret_cast<tSwap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  const char* pHold = std::getenv("VYKE_HELD_SWAP_FILE");
  const char* pMark = std::getenv("VYKE_HELD_SWAP_MARK");
  if (pHold && access(pHold, F_OK) == 0) {
    if (pMark) {
      const int lFd = open(pMark, O_WRONLY | O_CREAT, 0644);
      if (lFd >= 0) close(lFd);
    }
    while (access(pHold, F_OK) == 0) usleep(10000);
  }
  if (pNext) pNext(apWindow);
}

int fsync(int alFd) {
  using tSync = int (*)(int);
  static tSync pNext = reinterpret_cast<tSync>(dlsym(RTLD_NEXT, "fsync"));
  const char* pSlow = std::getenv("VYKE_SLOW_SYNC_FILE");
  if (pSlow && unlink(pSlow) == 0) usleep(600000);
  const char* pEndless = std::getenv("VYKE_ENDLESS_SYNC_FILE");
  while (pEndless && access(pEndless, F_OK) == 0) usleep(10000);
  if (!pNext) {
    errno = ENOSYS;
    return -1;
  }
  return pNext(alFd);
}

}  // extern "C"

namespace {

__attribute__((destructor)) void SlowTeardown() {
  const char* pSlow = std::getenv("VYKE_SLOW_TEARDOWN_FILE");
  if (pSlow && access(pSlow, F_OK) == 0) sleep(300);
}

}  // namespace
