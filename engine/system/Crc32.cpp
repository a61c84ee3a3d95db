#include "engine/system/Crc32.h"

#include <bit>
#include <cstring>
#include <memory>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vyke {

namespace {

uint32_t BigEndianWord(const unsigned char* apBytes) {
  uint32_t lWord;
  std::memcpy(&lWord, apBytes, 4);
  if constexpr (std::endian::native == std::endian::little) lWord = __builtin_bswap32(lWord);
  return lWord;
}

// a · b modulo the generator polynomial, both below degree 32 (the CRC's own arithmetic).
uint32_t MultiplyMod(uint32_t alA, uint32_t alB, uint32_t alPoly) {
  uint32_t lResult = 0;
  for (int lBit = 31; lBit >= 0; --lBit) {
    lResult = (lResult & 0x80000000u) ? (lResult << 1) ^ alPoly : (lResult << 1);
    if ((alB >> lBit) & 1u) lResult ^= alA;
  }
  return lResult;
}

// x to the power alExponent modulo the generator polynomial.
uint32_t PowerOfX(uint32_t alExponent, uint32_t alPoly) {
  uint32_t lResult = 1;
  uint32_t lSquare = 2;
  for (; alExponent > 0; alExponent >>= 1) {
    if (alExponent & 1u) lResult = MultiplyMod(lResult, lSquare, alPoly);
    lSquare = MultiplyMod(lSquare, lSquare, alPoly);
  }
  return lResult;
}

#if defined(__x86_64__)
constexpr size_t kMinFoldedSize = 64;

bool CanFold() {
  static const bool kbCan = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
  return kbCan;
}

// Folds whole 16-byte blocks with carry-less multiplication: the message read as one polynomial
// is kept congruent, modulo the generator, to a 128-bit accumulator. Each step multiplies the
// accumulator by x^128: its upper half by x^192 mod P, its lower half by x^128 mod P, and adds
// the next block. The register alCrc enters by adding it to the first four bytes. Returns the
// accumulator as 16 big-endian bytes, whose table CRC from 0 is the CRC of the blocks.
__attribute__((target("pclmul,ssse3"))) void FoldBlocks(uint32_t alCrc, const unsigned char* apData,
                                                         size_t alBlocks, uint64_t alK192, uint64_t alK128,
                                                         unsigned char* apOut) {
  const __m128i kReverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i kFactors = _mm_set_epi64x(static_cast<long long>(alK192), static_cast<long long>(alK128));
  __m128i vAcc = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(apData)), kReverse);
  vAcc = _mm_xor_si128(vAcc, _mm_set_epi64x(static_cast<long long>(uint64_t(alCrc) << 32), 0));
  for (size_t i = 1; i < alBlocks; ++i) {
    const __m128i vBlock =
        _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(apData + 16 * i)), kReverse);
    vAcc = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(vAcc, kFactors, 0x11),
                                       _mm_clmulepi64_si128(vAcc, kFactors, 0x00)),
                         vBlock);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(apOut), _mm_shuffle_epi8(vAcc, kReverse));
}
#endif

}  // namespace

cCrc32::cCrc32(uint32_t alPoly)
    : mlPoly(alPoly), mlK192(PowerOfX(192, alPoly)), mlK128(PowerOfX(128, alPoly)) {
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t lCrc = i << 24;
    for (int lBit = 0; lBit < 8; ++lBit) lCrc = (lCrc & 0x80000000u) ? (lCrc << 1) ^ alPoly : (lCrc << 1);
    mvTables[0][i] = lCrc;
  }
  for (int n = 1; n < kTableNum; ++n) {
    for (uint32_t i = 0; i < 256; ++i) {
      const uint32_t lPrev = mvTables[n - 1][i];
      mvTables[n][i] = (lPrev << 8) ^ mvTables[0][lPrev >> 24];
    }
  }
}

uint32_t cCrc32::Update(uint32_t alCrc, const void* apData, size_t alSize) const {
  const unsigned char* p = static_cast<const unsigned char*>(apData);
  uint32_t lCrc = alCrc;
#if defined(__x86_64__)
  if (alSize >= kMinFoldedSize && CanFold()) {
    unsigned char vFolded[16];
    const size_t lBlocks = alSize / 16;
    FoldBlocks(lCrc, p, lBlocks, mlK192, mlK128, vFolded);
    lCrc = Update(0, vFolded, sizeof(vFolded));
    p += 16 * lBlocks;
    alSize -= 16 * lBlocks;
  }
#endif
  for (; alSize >= 16; alSize -= 16, p += 16) {
    const uint32_t a = lCrc ^ BigEndianWord(p);
    const uint32_t b = BigEndianWord(p + 4);
    const uint32_t c = BigEndianWord(p + 8);
    const uint32_t d = BigEndianWord(p + 12);
    lCrc = mvTables[15][a >> 24] ^ mvTables[14][(a >> 16) & 0xFF] ^ mvTables[13][(a >> 8) & 0xFF] ^
           mvTables[12][a & 0xFF] ^ mvTables[11][b >> 24] ^ mvTables[10][(b >> 16) & 0xFF] ^
           mvTables[9][(b >> 8) & 0xFF] ^ mvTables[8][b & 0xFF] ^ mvTables[7][c >> 24] ^
           mvTables[6][(c >> 16) & 0xFF] ^ mvTables[5][(c >> 8) & 0xFF] ^ mvTables[4][c & 0xFF] ^
           mvTables[3][d >> 24] ^ mvTables[2][(d >> 16) & 0xFF] ^ mvTables[1][(d >> 8) & 0xFF] ^
           mvTables[0][d & 0xFF];
  }
  for (; alSize > 0; --alSize, ++p) lCrc = (lCrc << 8) ^ mvTables[0][(lCrc >> 24) ^ *p];
  return lCrc;
}

const cCrc32& cCrc32::ForThread(uint32_t alPoly) {
  // Per thread, because the background configuration save checks its file off the main thread.
  thread_local std::unique_ptr<cCrc32> tpTables;
  if (!tpTables || tpTables->mlPoly != alPoly) tpTables = std::make_unique<cCrc32>(alPoly);
  return *tpTables;
}

}  // namespace vyke
