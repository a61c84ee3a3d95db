#pragma once

// cSafeFileWriter: the safe way the engine replaces its data files. The data goes to a
// temporary file beside the target, reaches the disk, is read back and checked, and only
// then takes the target's place in one atomic rename, so the target is never half written.

#include <cstdint>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cBinaryBuffer;

class cSafeFileWriter {
 public:
  // The temporary file of a target: its path with "_test" appended.
  static tWString GetTempPath(const tWString& asPath);
  // Writes the whole buffer to asTempPath, flushed to the disk, and reads it back; true when
  // what was read has the buffer's size and CRC (polynomial alPoly).
  static bool WriteChecked(cBinaryBuffer& aData, const tWString& asTempPath, uint32_t alPoly);
  // Moves asFrom over asTo in one step and makes the move durable.
  static bool Replace(const tWString& asFrom, const tWString& asTo);
};

}  // namespace vyke
