/*
 * Computes a digest as a stream: Input fills a 64-byte block and hashes it whenever it is full,
 * and the first GetHexDigest pads and hashes the rest. Further GetHexDigest calls repeat the same
 * result, but more input then spoils the object until Reset.
 */
#include "engine/system/SHA1.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

cSHA1::cSHA1() { Reset(); }

cSHA1::~cSHA1() = default;

void cSHA1::Reset() {
  mvHash[0] = 0x67452301u;
  mvHash[1] = 0xEFCDAB89u;
  mvHash[2] = 0x98BADCFEu;
  mvHash[3] = 0x10325476u;
  mvHash[4] = 0xC3D2E1F0u;
  mlLengthLow = 0;
  mlLengthHigh = 0;
  std::memset(mvMessageBlock, 0, sizeof(mvMessageBlock));
  mlMessageBlockIndex = 0;
  mbComputed = false;
  mbCorrupted = false;
}

void cSHA1::Update(const tWString& asText) {
  const tString sNarrow = cString::To8Char(asText);
  Input(reinterpret_cast<const unsigned char*>(sNarrow.data()), static_cast<unsigned int>(sNarrow.size()));
}

void cSHA1::Input(const unsigned char* apMessage, unsigned int alLength) {
  if (alLength == 0) return;
  if (apMessage == nullptr) {
    Error("cSHA1::Input: no message bytes given for a length of %u\n", alLength);
    return;
  }
  // Padding has already been hashed in once a digest was taken, so later bytes could not extend
  // the text. An empty input returns earlier and does no harm.
  if (mbComputed || mbCorrupted) {
    mbCorrupted = true;
    return;
  }

  for (unsigned int i = 0; i < alLength; ++i) {
    mvMessageBlock[mlMessageBlockIndex++] = apMessage[i];
    mlLengthLow += 8;
    // The length counts bits across two words. Steps of 8 hit exactly 0 when the low word wraps,
    // which carries into the high one.
    if (mlLengthLow == 0) {
      ++mlLengthHigh;
      if (mlLengthHigh == 0) {
        mbCorrupted = true;
        return;
      }
    }
    if (mlMessageBlockIndex == 64) ProcessMessageBlock();
  }
}

bool cSHA1::GetHexDigest(tString& asDigest) {
  if (mbCorrupted) return false;
  if (!mbComputed) {
    // Padding changes the hash state, so it may run only once per text.
    PadMessage();
    mbComputed = true;
  }

  tString sText;
  char vWord[16];
  for (uint32_t lWord : mvHash) {
    // A word of 0x0000ABCD is written as "ABCD".
    std::snprintf(vWord, sizeof(vWord), "%X", lWord);
    sText += vWord;
  }
  asDigest = sText;
  return true;
}

void cSHA1::ProcessMessageBlock() {
  static constexpr uint32_t kConstants[4] = {0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xCA62C1D6u};

  uint32_t vW[80];
  for (int t = 0; t < 16; ++t) {
    // Bytes are joined most significant first whatever the platform: 61 62 63 80 become
    // 0x61626380.
    vW[t] = (uint32_t(mvMessageBlock[t * 4]) << 24) | (uint32_t(mvMessageBlock[t * 4 + 1]) << 16) |
            (uint32_t(mvMessageBlock[t * 4 + 2]) << 8) | uint32_t(mvMessageBlock[t * 4 + 3]);
  }
  for (int t = 16; t < 80; ++t) vW[t] = std::rotl(vW[t - 3] ^ vW[t - 8] ^ vW[t - 14] ^ vW[t - 16], 1);

  uint32_t a = mvHash[0], b = mvHash[1], c = mvHash[2], d = mvHash[3], e = mvHash[4];
  for (int t = 0; t < 80; ++t) {
    uint32_t f;
    if (t < 20) {
      f = (b & c) | (~b & d);
    } else if (t < 40) {
      f = b ^ c ^ d;
    } else if (t < 60) {
      f = (b & c) | (b & d) | (c & d);
    } else {
      f = b ^ c ^ d;
    }
    // Each constant serves 20 rounds; round 45 uses index 2.
    const uint32_t lTemp = std::rotl(a, 5) + f + e + vW[t] + kConstants[t / 20];
    e = d;
    d = c;
    c = std::rotl(b, 30);
    b = a;
    a = lTemp;
  }

  // Adding to the old state, not replacing it, chains each block to those before it.
  mvHash[0] += a;
  mvHash[1] += b;
  mvHash[2] += c;
  mvHash[3] += d;
  mvHash[4] += e;
  mlMessageBlockIndex = 0;
}

void cSHA1::PadMessage() {
  // There is always room for this byte, as a full block is hashed at once. After 3 bytes one block
  // suffices; after 56 the index becomes 57 and a second block is needed.
  mvMessageBlock[mlMessageBlockIndex++] = 0x80;
  // The 8 length bytes no longer fit: finish this block and pad a fresh one.
  if (mlMessageBlockIndex > 56) {
    while (mlMessageBlockIndex < 64) mvMessageBlock[mlMessageBlockIndex++] = 0;
    ProcessMessageBlock();
  }
  while (mlMessageBlockIndex < 56) mvMessageBlock[mlMessageBlockIndex++] = 0;

  // The bit length goes last, high word first; for 3 bytes of text, byte 63 holds 24.
  for (int i = 0; i < 4; ++i) {
    mvMessageBlock[56 + i] = static_cast<unsigned char>(mlLengthHigh >> (24 - 8 * i));
    mvMessageBlock[60 + i] = static_cast<unsigned char>(mlLengthLow >> (24 - 8 * i));
  }
  ProcessMessageBlock();
}

}  // namespace vyke
