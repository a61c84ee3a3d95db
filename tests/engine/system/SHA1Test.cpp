/*
 * Checks digest texts from cSHA1 against known values, and the rules for feeding it. Bytes go in
 * through Input and wide text through Update, in as many pieces as the caller likes. GetHexDigest
 * closes the message, and non-empty text added after that makes further results fail until Reset.
 */
#include "engine/system/SHA1.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vyke {
namespace {

tString DigestOf(const tString& asText) {
  cSHA1 sha;
  sha.Input(reinterpret_cast<const unsigned char*>(asText.data()), static_cast<unsigned int>(asText.size()));
  tString sDigest;
  EXPECT_TRUE(sha.GetHexDigest(sDigest));
  return sDigest;
}

TEST(SHA1, DigestTextsOfKnownMessages) {
  struct Case {
    tString msText;
    const char* msDigest;
  };
  const Case vCases[] = {
      {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
      {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
      // 55 bytes pad within one block, 56 need a second, 64 fill a block exactly.
      {tString(55, 'a'), "C1C8BBDC22796E28C0E15163D20899B65621D65A"},
      {tString(56, 'a'), "C2DB330F6083854C99D4B5BFB6E8F29F201BE699"},
      {tString(64, 'a'), "98BA824B5C16427BD7A1122A5A442A25EC644D"},
      // Words with leading zero digits lose them: first words 0x07F461B1 and 0x0857B90D,
      // a second word 0x00007AB0.
      {"name42", "7F461B137E91594E642F38C13E86CB195845E58"},
      {"name15", "857B90D91E734DA3420FDEC6E022866C7220B2"},
      {"n68750", "80DEA0577AB0951C6860DB2AA149698E3E98"},
  };
  for (const Case& c : vCases) EXPECT_EQ(DigestOf(c.msText), c.msDigest) << c.msText;
  // Five words of eight digits would make 40. The first word of name42 starts with one zero digit,
  // which is dropped, so 39 remain; the 64-letter text above comes out at 38.
  EXPECT_EQ(DigestOf("name42").size(), 39u);
}

TEST(SHA1, InputInPiecesEqualsInputAtOnce) {
  const tString sText(200, 'q');
  cSHA1 sha;
  // Since 7 doesn't divide the block size of 64, pieces cross block borders: the one starting at
  // 63 covers bytes 63 to 69. The last piece has only 4 bytes.
  for (size_t i = 0; i < sText.size(); i += 7) {
    const size_t lCount = std::min<size_t>(7, sText.size() - i);
    sha.Input(reinterpret_cast<const unsigned char*>(sText.data() + i), static_cast<unsigned int>(lCount));
  }
  tString sDigest;
  ASSERT_TRUE(sha.GetHexDigest(sDigest));
  EXPECT_EQ(sDigest, DigestOf(sText));
}

TEST(SHA1, UpdateHashesWideTextNarrowedWithUnderscores) {
  cSHA1 sha;
  // The euro sign doesn't fit in one byte and becomes a single underscore, so three bytes are
  // hashed.
  sha.Update(u"x\u20ACy");
  tString sDigest;
  ASSERT_TRUE(sha.GetHexDigest(sDigest));
  EXPECT_EQ(sDigest, "DAB5C242AA6555B4FF1D6CD81F160B4EC403ED1A");
  EXPECT_EQ(sDigest, DigestOf("x_y"));
}

TEST(SHA1, GetHexDigestRepeatsTheSameText) {
  cSHA1 sha;
  sha.Update(u"abc");
  tString sFirst, sSecond;
  ASSERT_TRUE(sha.GetHexDigest(sFirst));
  // Closing the message pads it, and padding it a second time would change the digest.
  ASSERT_TRUE(sha.GetHexDigest(sSecond));
  EXPECT_EQ(sFirst, sSecond);
}

TEST(SHA1, InputAfterResultCorruptsUntilReset) {
  cSHA1 sha;
  sha.Update(u"abc");
  tString sDigest;
  ASSERT_TRUE(sha.GetHexDigest(sDigest));

  sha.Update(u"more");
  tString sAfter = "untouched";
  EXPECT_FALSE(sha.GetHexDigest(sAfter));
  // A failed call leaves the caller's text alone.
  EXPECT_EQ(sAfter, "untouched");

  // Empty input does nothing, so it does not corrupt either.
  sha.Reset();
  sha.Update(u"abc");
  ASSERT_TRUE(sha.GetHexDigest(sDigest));
  sha.Update(u"");
  ASSERT_TRUE(sha.GetHexDigest(sAfter));
  EXPECT_EQ(sAfter, "A9993E364706816ABA3E25717850C26C9CD0D89D");

  sha.Reset();
  ASSERT_TRUE(sha.GetHexDigest(sDigest));
  EXPECT_EQ(sDigest, "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
}

TEST(SHA1, NullInputIsRefusedWithoutChangingTheDigest) {
  cSHA1 sha;
  sha.Update(u"abc");
  // The length is not zero, so only the null pointer can make the call do nothing, and the digest
  // stays available afterwards.
  sha.Input(nullptr, 5);
  tString sDigest;
  ASSERT_TRUE(sha.GetHexDigest(sDigest));
  EXPECT_EQ(sDigest, "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

}  // namespace
}  // namespace vyke
