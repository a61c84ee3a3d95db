#pragma once

// cSHA1: SHA-1 digest of text, written as the upper-case hexadecimal text the editor stores
// in map files and thumbnail names. One object digests one text at a time; Reset reuses it.

#include <cstdint>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cSHA1 {
 public:
  cSHA1();
  virtual ~cSHA1();

  void Reset();

  // Feeds the text narrowed with cString::To8Char, without a terminator.
  void Update(const tWString& asText);
  void Input(const unsigned char* apMessage, unsigned int alLength);

  // False, leaving asDigest untouched, when input arrived after the result or the length
  // overflowed. Each word is written without leading zeros, so the text may be shorter than 40.
  bool GetHexDigest(tString& asDigest);

 private:
  void ProcessMessageBlock();
  void PadMessage();

  uint32_t mvHash[5];
  uint32_t mlLengthLow;
  uint32_t mlLengthHigh;
  unsigned char mvMessageBlock[64];
  int mlMessageBlockIndex;
  bool mbComputed;
  bool mbCorrupted;
};

}  // namespace vyke
