#pragma once

#include <vector>

#include "engine/system/Pipe.h"

namespace vyke {

// iPipe on a POSIX pipe. Both ends stay close-on-exec: a child receives its end as a
// standard stream when it is spawned, so no other child keeps the pipe open by accident.
// A process waiting for its child drains the read end into this pipe's pending bytes.
class cPipePosix : public iPipe {
 public:
  cPipePosix();
  ~cPipePosix() override;

  cPipePosix(const cPipePosix&) = delete;
  cPipePosix& operator=(const cPipePosix&) = delete;

  bool Create(bool abInheritRead, bool abInheritWrite) override;
  tString Read() override;
  bool Write(const tString& asText) override;
  int GetReadHandle() override { return mlReadHandle; }
  int GetWriteHandle() override { return mlWriteHandle; }
  void CloseRead() override;
  void CloseWrite() override;

  // Moves what can be read at once (up to 256 KiB) into the pending bytes. False once the
  // writing side has closed and everything is read (or the read end is closed or failing).
  bool ReadAvailable();
  // The bytes read from the pipe and not yet taken by Read.
  size_t GetPendingSize() const { return mvPending.size(); }

  // False once the pipe is deleted: a process keeps pointers to its output pipes, and the
  // caller may delete a pipe before it waits for the process.
  static bool IsAlive(const cPipePosix* apPipe);

 private:
  // Appends one read of at most 4096 bytes; the count read, 0 at the end, -1 on failure.
  long ReadChunk();

  int mlReadHandle = -1;
  int mlWriteHandle = -1;
  std::vector<char> mvPending;
};

}  // namespace vyke
