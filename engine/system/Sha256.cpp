/*
 * Computes SHA-256 digests and the HMAC built on them. Add gathers input of any length in a
 * 64-byte buffer and hands each full buffer to Block, which folds it into the eight state words.
 * Finish sends the padding through the same Add and then reads the digest from the state. An
 * object serves one message, as Finish does not bring back the start state. Of and Hmac wrap that
 * sequence for data already in memory.
 */
#include "engine/system/Sha256.h"

#include <algorithm>
#include <cstring>

namespace vyke {

namespace {

constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// alN must lie between 1 and 31, as a shift by 32 bits is undefined; the calls below use 2 to 25.
constexpr uint32_t Rotr(uint32_t alX, int alN) { return (alX >> alN) | (alX << (32 - alN)); }

}  // namespace

cSha256::cSha256()
    : mvState{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void cSha256::Block(const uint8_t* apBlock) {
  uint32_t vW[64];
  for (int i = 0; i < 16; ++i) {
    vW[i] = (uint32_t(apBlock[4 * i]) << 24) | (uint32_t(apBlock[4 * i + 1]) << 16) |
            (uint32_t(apBlock[4 * i + 2]) << 8) | uint32_t(apBlock[4 * i + 3]);
  }
  // Stretches the 16 input words to one word per round. Each new word needs those 2, 7, 15 and 16
  // places back, so the loop must run upwards.
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = Rotr(vW[i - 15], 7) ^ Rotr(vW[i - 15], 18) ^ (vW[i - 15] >> 3);
    const uint32_t s1 = Rotr(vW[i - 2], 17) ^ Rotr(vW[i - 2], 19) ^ (vW[i - 2] >> 10);
    vW[i] = vW[i - 16] + s0 + vW[i - 7] + s1;
  }
  uint32_t a = mvState[0], b = mvState[1], c = mvState[2], d = mvState[3];
  uint32_t e = mvState[4], f = mvState[5], g = mvState[6], h = mvState[7];
  for (int i = 0; i < 64; ++i) {
    const uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + vW[i];
    const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  mvState[0] += a;
  mvState[1] += b;
  mvState[2] += c;
  mvState[3] += d;
  mvState[4] += e;
  mvState[5] += f;
  mvState[6] += g;
  mvState[7] += h;
}

void cSha256::Add(const void* apData, size_t alSize) {
  const uint8_t* pData = static_cast<const uint8_t*>(apData);
  mlTotal += alSize;
  while (alSize > 0) {
    const size_t lTake = std::min(alSize, mvBuffer.size() - mlBuffered);
    std::memcpy(mvBuffer.data() + mlBuffered, pData, lTake);
    mlBuffered += lTake;
    pData += lTake;
    alSize -= lTake;
    if (mlBuffered == mvBuffer.size()) {
      Block(mvBuffer.data());
      mlBuffered = 0;
    }
  }
}

tSha256Digest cSha256::Finish() {
  // Taken before the padding, because Add counts the padding bytes in mlTotal too.
  const uint64_t lBits = mlTotal * 8;
  const uint8_t lOne = 0x80;
  // A 3-byte message gets 0x80, 52 zero bytes and the 8-byte length, one block of 64. After 60
  // bytes the zeros fill the first block and run on to place 56 of a second.
  Add(&lOne, 1);
  const uint8_t lZero = 0;
  while (mlBuffered != 56) Add(&lZero, 1);
  uint8_t vLength[8];
  for (int i = 0; i < 8; ++i) vLength[i] = static_cast<uint8_t>(lBits >> (56 - 8 * i));
  Add(vLength, sizeof(vLength));
  tSha256Digest digest;
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(mvState[i] >> (24 - 8 * j));
  }
  return digest;
}

tSha256Digest cSha256::Of(const void* apData, size_t alSize) {
  cSha256 hash;
  hash.Add(apData, alSize);
  return hash.Finish();
}

tSha256Digest cSha256::Hmac(const void* apKey, size_t alKeySize, const void* apData, size_t alSize) {
  uint8_t vKey[64] = {};
  // A key longer than a block is replaced by its 32-byte digest; a shorter one is filled up with
  // zeros.
  if (alKeySize > sizeof(vKey)) {
    const tSha256Digest keyHash = Of(apKey, alKeySize);
    std::memcpy(vKey, keyHash.data(), keyHash.size());
  } else if (alKeySize > 0) {
    std::memcpy(vKey, apKey, alKeySize);
  }
  uint8_t vPad[64];
  for (size_t i = 0; i < sizeof(vPad); ++i) vPad[i] = vKey[i] ^ 0x36;
  cSha256 inner;
  inner.Add(vPad, sizeof(vPad));
  inner.Add(apData, alSize);
  const tSha256Digest innerDigest = inner.Finish();
  for (size_t i = 0; i < sizeof(vPad); ++i) vPad[i] = vKey[i] ^ 0x5c;
  cSha256 outer;
  outer.Add(vPad, sizeof(vPad));
  outer.Add(innerDigest.data(), innerDigest.size());
  return outer.Finish();
}

bool cSha256::Equal(const tSha256Digest& aA, const tSha256Digest& aB) {
  uint8_t lDiff = 0;
  // Differences are gathered with OR and judged after the last byte; an early return would make
  // the time depend on the digests.
  for (size_t i = 0; i < aA.size(); ++i) lDiff |= static_cast<uint8_t>(aA[i] ^ aB[i]);
  return lDiff == 0;
}

}  // namespace vyke
