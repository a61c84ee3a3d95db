#pragma once

// cFbxSceneRecords: a cFbxScene, with the outcome of the import that made it, as a flat run of
// little-endian records. The importer's child process writes it into a pipe; the program reads it
// back as it would any outside input: every count is checked against the bytes that remain, so a
// damaged or cut-off stream is refused without a large allocation, and a stream is accepted only
// when it ends exactly at its closing mark.

#include "engine/resources/FbxScene.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cBinaryBuffer;

struct cFbxImportResult {
  bool mbImported = false;
  // Why the library refused the file, when it did.
  tString msError;
  // Messages the conversion would have logged; the reading side logs them.
  tStringVec mvWarnings;
  cFbxScene mScene;
};

class cFbxSceneRecords {
 public:
  static void Write(const cFbxImportResult& aResult, cBinaryBuffer& aBuffer);
  // Reads from the buffer's position; false for anything but one whole, well-formed record run.
  static bool Read(cBinaryBuffer& aBuffer, cFbxImportResult& aResult);
};

}  // namespace vyke
