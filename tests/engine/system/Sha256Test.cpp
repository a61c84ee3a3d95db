/*
 * Checks the SHA-256 and HMAC code against known answers. Digests are turned into lowercase hex by
 * a local helper so that they compare with vectors as text. One-shot hashing, piecewise hashing
 * through Add and then Finish, and keyed hashing are all covered, as is digest comparison.
 */
#include "engine/system/Sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vyke {
namespace {

std::string Hex(const tSha256Digest& aDigest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string sHex;
  for (uint8_t lByte : aDigest) {
    // The high half of the byte goes first: 0xe3 becomes "e3".
    sHex += kDigits[lByte >> 4];
    sHex += kDigits[lByte & 15];
  }
  return sHex;
}

// The published test vectors: the empty text, one block, two blocks, a million bytes fed in
// uneven pieces, and keyed hashes with a short key and with a key longer than a block.
TEST(Sha256Test, MatchesThePublishedVectors) {
  EXPECT_EQ(Hex(cSha256::Of("", 0)), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Hex(cSha256::Of("abc", 3)), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const std::string sTwoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  EXPECT_EQ(Hex(cSha256::Of(sTwoBlocks.data(), sTwoBlocks.size())),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  cSha256 million;
  // 997 does not divide evenly into 64-byte blocks, so pieces straddle block borders; 1003 full
  // pieces leave a last one of 9 bytes.
  const std::string sPiece(997, 'a');
  size_t lLeft = 1000000;
  while (lLeft > 0) {
    const size_t lTake = std::min(lLeft, sPiece.size());
    million.Add(sPiece.data(), lTake);
    lLeft -= lTake;
  }
  EXPECT_EQ(Hex(million.Finish()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");

  const std::string sData = "what do ya want for nothing?";
  EXPECT_EQ(Hex(cSha256::Hmac("Jefe", 4, sData.data(), sData.size())),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // HMAC hashes a key longer than the 64-byte block before using it.
  const std::string sLongKey(131, '\xaa');
  const std::string sText = "Test Using Larger Than Block-Size Key - Hash Key First";
  EXPECT_EQ(Hex(cSha256::Hmac(sLongKey.data(), sLongKey.size(), sText.data(), sText.size())),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(Sha256Test, EqualComparesWholeDigests) {
  const tSha256Digest a = cSha256::Of("a", 1);
  tSha256Digest b = a;
  EXPECT_TRUE(cSha256::Equal(a, b));
  // Only the last of the 32 bytes differs, so a comparison that stopped early would miss it.
  b[31] ^= 1;
  EXPECT_FALSE(cSha256::Equal(a, b));
}

}  // namespace
}  // namespace vyke
