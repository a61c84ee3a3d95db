#pragma once

// cFileReader: reads one file front to back for the loaders that read straight into their final
// storage. Throttled, it reads in pieces of a chunk size and pauses 1 ms between them, so that a
// background load leaves the disk and the processor to other work while more of the file
// remains; it never pauses after the last piece. Small reads come from a buffer filled a block at
// a time, large ones go straight into the caller's storage. Owned by the loader that reads.

#include <cstdint>
#include <memory>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cFileReader {
 public:
  // A chunk size below 1 reads every request at once.
  cFileReader(const tWString& asPath, int alChunkSize);
  ~cFileReader();
  cFileReader(const cFileReader&) = delete;
  cFileReader& operator=(const cFileReader&) = delete;

  bool IsOpen() const { return mlFd >= 0; }
  // The length of a regular file that opened, else -1.
  int64_t GetLength() const { return mlLength; }
  // The file's modification time in seconds since the epoch, from the open's status; 0 when
  // it did not open.
  int64_t GetModifiedTime() const { return mlModifiedTime; }
  uint64_t GetLeft() const { return mlLength > 0 ? static_cast<uint64_t>(mlLength) - mlPos : 0; }

  // False, with the position at the end, when fewer than alCount bytes are left or the read fails.
  bool Read(void* apDest, uint64_t alCount);
  bool Skip(uint64_t alCount);

  // Pauses taken so far.
  int GetPauseCount() const { return mlPauses; }

 private:
  // Reads exactly alCount bytes from the file's current offset.
  bool ReadFromFile(unsigned char* apDest, uint64_t alCount);
  bool ReadPiece(unsigned char* apDest, uint64_t alCount);
  void FailToEnd() { mlPos += GetLeft(); }

  int mlFd = -1;
  int64_t mlLength = -1;
  int64_t mlModifiedTime = 0;
  uint64_t mlPos = 0;
  uint64_t mlChunkSize;
  uint64_t mlSincePause = 0;
  int mlPauses = 0;
  // Bytes read ahead from the file and not yet handed out: [mlBufferPos, mlBufferEnd).
  std::unique_ptr<unsigned char[]> mpBuffer;
  uint64_t mlBufferSize = 0;
  uint64_t mlBufferPos = 0;
  uint64_t mlBufferEnd = 0;
};

}  // namespace vyke
