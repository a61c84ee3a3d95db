/*
 * Checks cCrc32 against a slow reference that handles one bit at a time, over pseudo-random bytes
 * and a range of polynomials, start offsets and lengths. The CRC starts at 0 and Update takes the
 * value so far, so data may be fed in pieces. A second test asks ForThread for alternating
 * polynomials.
 */
#include "engine/system/Crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vyke {
namespace {

// The CRC bit by bit, straight from its definition.
uint32_t BitwiseCrc(uint32_t alPoly, const unsigned char* apData, size_t alSize) {
  uint32_t lCrc = 0;
  for (size_t i = 0; i < alSize; ++i) {
    lCrc ^= uint32_t(apData[i]) << 24;
    // The high bit leaves first, and alPoly is applied when that bit was set. For the single byte
    // 1, seven shifts give 0x80000000 and the eighth leaves alPoly itself, hence the 100 expected
    // for polynomial 100 below.
    for (int lBit = 0; lBit < 8; ++lBit) lCrc = (lCrc & 0x80000000u) ? (lCrc << 1) ^ alPoly : (lCrc << 1);
  }
  return lCrc;
}

TEST(Crc32, MatchesTheBitwiseCrcForEveryLengthAndAlignment) {
  std::vector<unsigned char> vData(5000);
  uint32_t lSeed = 12345;
  for (unsigned char& c : vData) {
    lSeed = lSeed * 1103515245u + 12345u;
    c = static_cast<unsigned char>(lSeed >> 16);
  }
  for (uint32_t lPoly : {1u, 100u, 0x04C11DB7u, 0xFFFFFFFFu, 0x80000000u}) {
    const cCrc32 crc(lPoly);
    for (size_t lStart = 0; lStart < 17; ++lStart) {
      for (size_t lSize = 0; lSize <= 300; ++lSize) {
        ASSERT_EQ(crc.Update(0, vData.data() + lStart, lSize), BitwiseCrc(lPoly, vData.data() + lStart, lSize))
            << lPoly << " " << lStart << " " << lSize;
      }
    }
    // Continuing over pieces gives the CRC of the whole, wherever the cuts fall.
    const uint32_t lWhole = BitwiseCrc(lPoly, vData.data(), vData.size());
    // Cuts must not exceed the 5000 bytes, or the unsigned remaining size would wrap.
    for (size_t lCut : {1u, 7u, 8u, 13u, 64u, 299u, 4097u}) {
      EXPECT_EQ(crc.Update(crc.Update(0, vData.data(), lCut), vData.data() + lCut, vData.size() - lCut), lWhole);
    }
  }
}

TEST(Crc32, ThreadTablesFollowThePolynomialAskedFor) {
  const unsigned char vOne[] = {1};
  const unsigned char vCheck[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(cCrc32::ForThread(100).Update(0, vOne, 1), 100u);
  EXPECT_EQ(cCrc32::ForThread(0x04C11DB7).Update(0, vCheck, 9), ~0x765E7680u);
  EXPECT_EQ(cCrc32::ForThread(100).GetPoly(), 100u);
  EXPECT_EQ(cCrc32::ForThread(100).Update(0, vOne, 1), 100u);
}

}  // namespace
}  // namespace vyke
