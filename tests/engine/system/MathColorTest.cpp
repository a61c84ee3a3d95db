/*
 * Checks the colour conversions of cMath between RGB, HSB and hex text, mostly through tables of
 * inputs with hand-worked results. Colours that pass through float arithmetic are compared with a
 * tolerance, hex text exactly. The last test joins parser and writer in a round trip, so a change
 * to the rounding in one of them shows up against the other.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/system/Math.h"

namespace vyke {
namespace {

// The default tolerance is far below 1 / 255, so a channel that is off by a single byte step
// fails.
void ExpectColorNear(const cColor& aActual, const cColor& aExpected, float afEps = 1e-5f) {
  EXPECT_NEAR(aActual.r, aExpected.r, afEps);
  EXPECT_NEAR(aActual.g, aExpected.g, afEps);
  EXPECT_NEAR(aActual.b, aExpected.b, afEps);
  EXPECT_NEAR(aActual.a, aExpected.a, afEps);
}

// Hue is in degrees from 0 to 360, both ends red; a hue outside that range or NaN gives black. For
// {30, 0.5, 0.8} the low channel is 0.8 * (1 - 0.5) = 0.4 and the rising one 0.8 * (1 - 0.5 * 0.5)
// = 0.6.
TEST(MathColor, HSBToRGBCoversEverySectorAndGrey) {
  const struct {
    cVector3f mvHSB;
    cColor mColor;
  } kCases[] = {
      {{0, 1, 1}, {1, 0, 0, 1}},        {{60, 1, 1}, {1, 1, 0, 1}},       {{120, 1, 1}, {0, 1, 0, 1}},
      {{180, 1, 1}, {0, 1, 1, 1}},      {{240, 1, 1}, {0, 0, 1, 1}},      {{300, 1, 1}, {1, 0, 1, 1}},
      {{330, 1, 1}, {1, 0, 0.5f, 1}},   {{360, 1, 1}, {1, 0, 0, 1}},      {{200, 0, 0.5f}, {0.5f, 0.5f, 0.5f, 1}},
      {{30, 0.5f, 0.8f}, {0.8f, 0.6f, 0.4f, 1}}, {{-10, 1, 1}, {0, 0, 0, 1}}, {{400, 1, 1}, {0, 0, 0, 1}},
      {{std::nanf(""), 1, 1}, {0, 0, 0, 1}},
      // A quarter into sectors 1 to 4, where q = 1 - f and t = f tell apart (at f = 0 or 0.5 they don't).
      {{75, 1, 1}, {0.75f, 1, 0, 1}},    {{135, 1, 1}, {0, 1, 0.25f, 1}},  {{195, 1, 1}, {0, 0.75f, 1, 1}},
      {{255, 1, 1}, {0.25f, 0, 1, 1}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mvHSB.ToString());
    ExpectColorNear(cMath::HSBToRGB(c.mvHSB), c.mColor);
  }
}

// Grey has no hue, marked by -1, and black gets saturation 0 although its maximum is 0. Alpha is
// dropped.
TEST(MathColor, RGBToHSBMarksGreyWithUndefinedHue) {
  const struct {
    cColor mColor;
    cVector3f mvHSB;
  } kCases[] = {
      {{0.5f, 0.5f, 0.5f}, {-1, 0, 0.5f}}, {{0, 0, 1}, {240, 1, 1}},   {{1, 0, 0}, {0, 1, 1}},
      {{1, 0, 0.5f}, {330, 1, 1}},         {{0, 0, 0}, {-1, 0, 0}},    {{1, 1, 0}, {60, 1, 1}},
      {{0.8f, 0.6f, 0.4f, 0.2f}, {30, 0.5f, 0.8f}},
  };
  for (const auto& c : kCases) {
    cVector3f vHSB = cMath::RGBToHSB(c.mColor);
    // Looser than the other two, since neighbouring floats near 330 already lie about 3e-5 apart.
    EXPECT_NEAR(vHSB.x, c.mvHSB.x, 1e-4f);
    EXPECT_NEAR(vHSB.y, c.mvHSB.y, 1e-5f);
    EXPECT_NEAR(vHSB.z, c.mvHSB.z, 1e-5f);
  }
}

TEST(MathColor, HexParsingTakesTwoDigitsPerChannelInEitherCase) {
  ExpectColorNear(cMath::HexToRGB("FF8000"), cColor(1, 128.f / 255, 0, 1));
  EXPECT_EQ(cMath::HexToRGB("ff8000"), cMath::HexToRGB("FF8000"));
  EXPECT_EQ(cMath::HexWToRGB(u"ff8000"), cMath::HexToRGB("FF8000"));
  // The fourth pair is ignored here; only the RGBA variant reads it as alpha.
  EXPECT_EQ(cMath::HexToRGB("FF8000AA").a, 1.f);
  ExpectColorNear(cMath::HexWToRGBA(u"00FF0080"), cColor(0, 1, 0, 128.f / 255));
  // A channel stops at its first non-digit: "F" of "FG" reads as 15.
  ExpectColorNear(cMath::HexToRGB("FGzz10"), cColor(15.f / 255, 0, 16.f / 255, 1));
}

TEST(MathColor, ShortOrForeignHexTextReadsMissingChannelsAsZero) {
  ExpectColorNear(cMath::HexToRGB("FF"), cColor(1, 0, 0, 1));
  ExpectColorNear(cMath::HexToRGB(""), cColor(0, 0, 0, 1));
  // A missing alpha pair reads 0, while the RGB variants set alpha to 1.
  ExpectColorNear(cMath::HexWToRGBA(u"FFFFFF"), cColor(1, 1, 1, 0));
  // The first channel meets a non-ASCII unit and reads 0; the others are "F1" and the lone "0".
  ExpectColorNear(cMath::HexWToRGB(u"\u0100FF10"), cColor(0, 241.f / 255, 0, 1));
}

TEST(MathColor, HexWritingUsesUpperCaseAndRoundsHalfUp) {
  // 0.5 * 255 = 127.5 rounds up to 128, which is 80 in hex.
  EXPECT_EQ(cMath::RGBToHex(cColor(1, 0.5f, 0)), "FF8000");
  EXPECT_EQ(cMath::RGBToHexW(cColor(1, 0.5f, 0, 0.2f)), u"FF8000");
  EXPECT_EQ(cMath::RGBAToHexW(cColor(0, 0, 0, 1)), u"000000FF");
  EXPECT_EQ(cMath::RGBAToHexW(cColor(0.7f, 0.1f, 0.9f, 0.f)), u"B31AE600");
  // Out-of-range channels are not clamped: their bytes wrap around.
  EXPECT_EQ(cMath::RGBToHex(cColor(2.f, -1.f, 0.f)), "FE0200");
}

TEST(MathColor, HexTextRoundTripsEveryByte) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int lByte = 0; lByte < 256; ++lByte) {
    // The high four bits pick the first digit and the low four the second: 47 gives "2F".
    tWString sByte = {char16_t(kDigits[lByte >> 4]), char16_t(kDigits[lByte & 15])};
    tWString sHex = sByte + u"00" + sByte + u"FF";
    EXPECT_EQ(cMath::RGBAToHexW(cMath::HexWToRGBA(sHex)), sHex);
  }
}

}  // namespace
}  // namespace vyke
