#pragma once

#include "engine/system/SystemTypes.h"

namespace vyke {

// An anonymous pipe whose ends a child process may take as standard streams. Created by
// cSystem::CreatePipe; owned by the caller, who keeps it until the child's output is read.
class iPipe {
 public:
  virtual ~iPipe() = default;

  virtual bool Create(bool abInheritRead, bool abInheritWrite) = 0;
  // Blocks until the writing side has closed; the text holds every byte read, zero bytes too.
  virtual tString Read() = 0;
  // Writes the whole text into the write end; false when that end is closed or the write
  // fails. It blocks while the pipe is full, so a text for a child's standard input is best
  // written (at most a few kilobytes) before the child starts, then the write end closed.
  virtual bool Write(const tString& asText) = 0;
  // Platform handles of the ends; -1 when that end is closed.
  virtual int GetReadHandle() = 0;
  virtual int GetWriteHandle() = 0;
  virtual void CloseRead() = 0;
  virtual void CloseWrite() = 0;
};

}  // namespace vyke
