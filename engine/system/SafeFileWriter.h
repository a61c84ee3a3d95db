#pragma once

// cSafeFileWriter: one safe replacement of a data file. The data goes to a temporary file
// beside the target (its path with "_test" appended), reaches the disk, can be read back and
// checked, and only then takes the target's place in one atomic rename followed by a sync of
// the folder, so the target is never half written. A symbolic link at the target is followed
// to the file it names, and the new file gets the old one's permissions.
//
// One writer per save, used by one thread. While it lives it holds the target: other saves of
// the same file wait, in this process (a lock per target) and in others (an advisory lock on
// the temporary file). A writer that ends without moving its file into place removes it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cCrc32;

class cSafeFileWriter {
 public:
  // Waits until no other save of the target runs.
  explicit cSafeFileWriter(const tWString& asTarget);
  ~cSafeFileWriter();

  cSafeFileWriter(const cSafeFileWriter&) = delete;
  cSafeFileWriter& operator=(const cSafeFileWriter&) = delete;

  // Makes the temporary file hold exactly the bytes, synced to the disk. With a CRC given, the
  // CRC of the bytes as they were written goes to alCrcOut.
  bool Write(const void* apData, size_t alSize, const cCrc32* apCrc = nullptr, uint32_t* apCrcOut = nullptr);
  // Reads the temporary file back; true when it holds alSize bytes with the expected CRC.
  bool Check(size_t alSize, const cCrc32& aCrc, uint32_t alExpected);
  // Moves the temporary file over the target and syncs the folder. False when either fails;
  // once the move has happened the target holds the new data even if the sync failed.
  bool Commit();

  // What made the last step fail, with the system's reason.
  const tString& GetError() const { return msError; }
  // False until the temporary file was opened (and when it could not be).
  bool IsOpen() const { return mlFd >= 0; }

 private:
  bool Open();
  bool Fail(const tString& asWhat);
  void Close();

  tString msTarget;  // the file the target names, links followed
  tString msTemp;
  int mlFd = -1;
  bool mbMoved = false;
  tString msError;
  std::vector<unsigned char> mvReadBack;
};

}  // namespace vyke
