#include "engine/system/Crc32.h"

#include <bit>
#include <cstring>
#include <memory>

namespace vyke {

namespace {

uint32_t BigEndianWord(const unsigned char* apBytes) {
  uint32_t lWord;
  std::memcpy(&lWord, apBytes, 4);
  if constexpr (std::endian::native == std::endian::little) lWord = __builtin_bswap32(lWord);
  return lWord;
}

}  // namespace

cCrc32::cCrc32(uint32_t alPoly) : mlPoly(alPoly) {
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
