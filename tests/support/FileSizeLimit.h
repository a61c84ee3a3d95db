#pragma once

// cFileSizeLimit: while it lives, writes that would make a file of this process longer than the
// limit fail (with "File too large"), the way a full disk makes them fail; it works for root too.

#include <sys/resource.h>

#include <csignal>

namespace vyke::test {

class cFileSizeLimit {
 public:
  explicit cFileSizeLimit(rlim_t alBytes) {
    getrlimit(RLIMIT_FSIZE, &mOld);
    // Without this the process would be killed instead of the write failing.
    mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = mOld;
    limit.rlim_cur = alBytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~cFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &mOld);
    std::signal(SIGXFSZ, mOldHandler);
  }

  cFileSizeLimit(const cFileSizeLimit&) = delete;
  cFileSizeLimit& operator=(const cFileSizeLimit&) = delete;

 private:
  rlimit mOld;
  void (*mOldHandler)(int);
};

}  // namespace vyke::test
