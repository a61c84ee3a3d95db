/*
 * Pins down how cString turns numbers, IDs, vectors, colours and matrices into text and back, and
 * how it splits lists. The tests are mostly tables of input and expected text, with narrow and
 * wide forms run side by side where they should agree and apart where they differ. Float reading
 * is held to strtod bit by bit. Defaults passed in are chosen to differ from the right answer, so
 * that a fallback cannot pass for a conversion.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/system/ID.h"
#include "engine/system/MathTypes.h"
#include "engine/system/String.h"

namespace vyke {
namespace {

// ---- Numbers to text ----

TEST(StringToString, IntegersPadWithZerosOrLeftAlignWhenNegative) {
  struct Case {
    int mlX;
    int mlWidth;
    const char* msText;
  };
  // The minus sign counts towards the width, so -5 at width 3 is "-05". The lowest int is written
  // as a subtraction because 2147483648 does not fit an int before the minus is applied.
  const Case vCases[] = {
      {5, 3, "005"}, {-5, 3, "-05"}, {42, 0, "42"}, {42, 1, "42"}, {7, -3, "7  "}, {-2147483647 - 1, 0, "-2147483648"},
  };
  for (const Case& c : vCases) {
    EXPECT_EQ(cString::ToString(c.mlX, c.mlWidth), c.msText) << c.mlX << "," << c.mlWidth;
    EXPECT_EQ(cString::ToStringW(c.mlX, c.mlWidth), cString::To16Char(c.msText));
  }
  // Ten digits at width 12 get two zeros in front.
  EXPECT_EQ(cString::ToString(4294967295u, 12), "004294967295");
  EXPECT_EQ(cString::ToStringW(7u, 2), u"07");
  EXPECT_EQ(cString::ToString(uint64_t(18446744073709551615ull), 0), "18446744073709551615");
  EXPECT_EQ(cString::ToStringW(uint64_t(1) << 40, 15), u"001099511627776");
}

// A width past the buffer pads to the buffer and keeps the number; any width, even one a script
// gives near int's ends, is written at the buffer's size (a width of 2^30 was padded in full).
TEST(StringToString, OversizedWidthIsCutAtTheBuffer) {
  EXPECT_EQ(cString::ToString(1, 1000).size(), 255u);
  EXPECT_EQ(cString::ToStringW(1, 1000).size(), 255u);
  EXPECT_EQ(cString::ToStringW(1.f, 1000).size(), 255u);
  const int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // The padding gives way, not the number: 254 zeros and the digit make 255 characters.
  EXPECT_EQ(cString::ToString(5, kMax), std::string(254, '0') + "5");
  // A negative width left-aligns, but kMin has no positive counterpart in int, so plain negation
  // would overflow.
  EXPECT_EQ(cString::ToString(5, kMin), "5" + std::string(254, ' '));
  EXPECT_EQ(cString::ToString(5u, kMax).back(), '5');
  EXPECT_EQ(cString::ToString(uint64_t(5), kMax).back(), '5');
  EXPECT_EQ(cString::ToStringW(5, kMax).back(), u'5');
}

TEST(StringToString, NarrowFloatCutsSixDecimalText) {
  struct Case {
    float mfX;
    int mlDecimals;
    bool mbRemoveZeros;
    const char* msText;
  };
  // The number is first written with six decimals and then cut, so 1.26 at one decimal is "1.2",
  // not "1.3". Rounding happens only at the sixth decimal: 1.9999999 is already "2.000000" before
  // the cut to "2.00". Zero decimals keep the point unless zeros are removed, and a count of -1 or
  // above six leaves all six.
  const Case vCases[] = {
      {1.26f, 1, false, "1.2"},      {3.14159f, 0, false, "3."},     {3.14159f, 0, true, "3"},
      {2.5f, -1, false, "2.500000"}, {2.5f, -1, true, "2.5"},        {2.f, -1, true, "2"},
      {100.f, 0, true, "100"},       {-0.25f, 3, false, "-0.250"},   {1.9999999f, 2, false, "2.00"},
      {0.f, -1, true, "0"},          {1.26f, 20, false, "1.260000"},
  };
  for (const Case& c : vCases) {
    EXPECT_EQ(cString::ToString(c.mfX, c.mlDecimals, c.mbRemoveZeros), c.msText)
        << c.mfX << "," << c.mlDecimals << "," << c.mbRemoveZeros;
  }
}

TEST(StringToString, WideFloatRoundsAtTheDecimalCount) {
  EXPECT_EQ(cString::ToStringW(1.26f, 1), u"1.3");
  // With no count given, the wide form writes twenty decimals.
  EXPECT_EQ(cString::ToStringW(0.5f), u"0.50000000000000000000");
  EXPECT_EQ(cString::ToStringW(0.5f, -1, true), u"0.5");
  // A tie goes to the even digit, so 2.5 becomes 2.
  EXPECT_EQ(cString::ToStringW(2.5f, 0), u"2");
  // Without a '.', trailing zeros of the integer part stay.
  EXPECT_EQ(cString::ToStringW(100.f, 0, true), u"100");
  EXPECT_EQ(cString::ToStringW(100.f, 2, true), u"100");
}

TEST(StringToString, IDFieldOrderDiffersBetweenNarrowAndWide) {
  const tID id = cString::ToID("2 15 7", tID_Invalid);
  EXPECT_EQ(id.mlSpace, 2u);
  EXPECT_EQ(id.mlIndex, 15u);
  EXPECT_EQ(id.mlCheck, 7u);
  EXPECT_EQ(cString::ToString(id), "2 15 7");
  // The wide text puts check before index, so it must not be fed to ToID after narrowing: "2 7 15"
  // would read as index 7 and check 15.
  EXPECT_EQ(cString::ToStringW(id), u"2 7 15");
  // The invalid ID survives a round trip; the other default shows that it was read from the text
  // and not fallen back to.
  EXPECT_EQ(cString::ToID(cString::ToString(tID_Invalid).c_str(), tID(1, 2, 3)), tID_Invalid);
}

TEST(StringToID, KeepsLowByteOfSpaceAndFallsBackToDefault) {
  const tID idDefault(1, 2, 3);
  // 258 is 0x102, whose low byte is 2. The text gives index 0x10 = 16 and then check 010 = 8 in
  // octal, while the tID constructor takes check before index.
  EXPECT_EQ(cString::ToID("258 0x10 010", idDefault), tID(2, 8, 16));
  EXPECT_EQ(cString::ToID("1 2", idDefault), idDefault);
  EXPECT_EQ(cString::ToID(nullptr, idDefault), idDefault);
  EXPECT_EQ(tID(), tID_Invalid);
  // Space decides the order first, whatever the other two fields hold.
  EXPECT_LT(tID(0, 5, 9), tID(1, 0, 0));
}

// ---- Text to numbers ----

TEST(StringToNumber, NullGivesDefaultAndOtherTextConvertsAsTheCLibrary) {
  EXPECT_EQ(cString::ToInt(nullptr, 9), 9);
  // The default is for null alone: empty text or text without a number gives 0.
  EXPECT_EQ(cString::ToInt("", 9), 0);
  EXPECT_EQ(cString::ToInt("12abc", 9), 12);
  EXPECT_EQ(cString::ToInt("  -34", 9), -34);
  // Too large a value stops at the highest int instead of wrapping.
  EXPECT_EQ(cString::ToInt("99999999999", 0), 2147483647);
  EXPECT_EQ(cString::ToUInt("0x10", 0), 16u);
  EXPECT_EQ(cString::ToUInt("010", 0), 8u);
  EXPECT_EQ(cString::ToUInt("42", 0), 42u);
  EXPECT_EQ(cString::ToUInt(nullptr, 5), 5u);
  // The 32-bit range saturates rather than keeping the low bits.
  EXPECT_EQ(cString::ToUInt("0x100000001", 0), 0xFFFFFFFFu);
  // A single minus wraps as in strtoul, giving 2^32 - 2.
  EXPECT_EQ(cString::ToUInt(" -2", 0), 0xFFFFFFFEu);
  // A second sign means there is no number, which gives 0 and not the default.
  EXPECT_EQ(cString::ToUInt("--2", 7), 0u);
  EXPECT_EQ(cString::ToUInt("- -2", 7), 0u);
  EXPECT_EQ(cString::ToUInt64("0xFFFFFFFFFF", 0), 0xFFFFFFFFFFull);
  EXPECT_EQ(cString::ToUInt64(nullptr, 3), 3u);
  EXPECT_FLOAT_EQ(cString::ToFloat("1.5e2x", 0), 150.f);
  EXPECT_FLOAT_EQ(cString::ToFloat("abc", 4), 0.f);
  EXPECT_FLOAT_EQ(cString::ToFloat(nullptr, 4), 4.f);
  EXPECT_EQ(cString::ToString(nullptr, "def"), "def");
  EXPECT_EQ(cString::ToString("", "def"), "");
}

// Plain numbers take a faster road than strtod; every text must still read as strtod reads it.
TEST(StringToNumber, FloatReadsEveryTextAsTheCLibraryDoes) {
  // Compares bytes, because == would take -0 and 0 as equal. NaN is handled apart: it equals
  // nothing, and only its sign has to match.
  auto expectSame = [](const char* asText) {
    const float fWanted = static_cast<float>(std::strtod(asText, nullptr));
    const float fGot = cString::ToFloat(asText, 99);
    if (std::isnan(fWanted)) {
      EXPECT_TRUE(std::isnan(fGot)) << asText;
      EXPECT_EQ(std::signbit(fGot), std::signbit(fWanted)) << asText;
    } else {
      EXPECT_EQ(std::memcmp(&fGot, &fWanted, sizeof(float)), 0) << asText << ": " << fGot << " vs " << fWanted;
    }
  };
  // Among the edges are 3.4028235e38, which still rounds to the largest float, and 3.4028236e38,
  // which lies past the halfway point and becomes infinity. 16777217 is 2^24 + 1, which no float
  // can hold, so it rounds to 16777216.
  for (const char* sText : {"0.1", "3.4028235e38", "3.4028236e38", "1e400", "-1e400", "1e-320", "1e-50", "0x1p3",
                            "0X10", "+2.5", " 7", "\t-3", "1.5e2x", "1e", "nan", "-nan", "inf", "-Infinity", ".5",
                            "5.", "-0", "0", "", "-", "123456789.123456789", "2.2250738585072014e-308",
                            "0.30000001192092896", "16777217", "1,5", "1.5 2"})
    expectSame(sText);
  // Round trips of many values at the precision the map files write and at full precision.
  std::mt19937 rng(51);
  std::uniform_real_distribution<double> dist(-1e6, 1e6);
  char vText[64];
  for (int i = 0; i < 20000; ++i) {
    // Scales by 10^-6 to 10^6. The cast comes before the subtraction because an unsigned remainder
    // below 6 would wrap.
    const double fX = dist(rng) * std::pow(10.0, static_cast<int>(rng() % 13) - 6);
    // Odd rounds write 17 significant digits, enough to restore a double exactly; even rounds
    // write six decimals.
    std::snprintf(vText, sizeof(vText), i % 2 ? "%.17g" : "%f", fX);
    expectSame(vText);
  }
}

TEST(StringToNumber, BoolIsTrueOnlyForTrueInAnyCase) {
  EXPECT_TRUE(cString::ToBool("TRUE", false));
  EXPECT_TRUE(cString::ToBool("true", false));
  EXPECT_TRUE(cString::ToBool("TrUe", false));
  // The default here is true, so each false must come from the text. "tru" and "truee" check the
  // length on both sides, and the last entry is "True" followed by a byte outside ASCII.
  for (const char* sText : {"1", " true", "yes", "true ", "", "t", "tru", "truee", "trUx", "\x54rue\x80"})
    EXPECT_FALSE(cString::ToBool(sText, true)) << sText;
  EXPECT_TRUE(cString::ToBool(nullptr, true));
  EXPECT_FALSE(cString::ToBool(nullptr, false));
}

// ---- Value types from text ----

TEST(StringToValue, Vector3NeedsExactlyThreePieces) {
  const cVector3f vDefault(-1, -1, -1);
  for (const char* sText : {"1 2 3", "1,2,3", "1\t2\n3", "  1   2 , 3  ", "1\r\n2\r\n3"}) {
    EXPECT_EQ(cString::ToVector3f(sText, vDefault), cVector3f(1, 2, 3)) << sText;
  }
  // The cast gives the list one element type, so that null can stand beside the literals.
  for (const char* sText : {"1 2", "1 2 3 4", "", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(cString::ToVector3f(sText, vDefault), vDefault) << (sText ? sText : "null");
  }
  // Pieces are counted, not judged: "x" makes the third piece and reads as 0.
  EXPECT_EQ(cString::ToVector3f("1 2 x", vDefault), cVector3f(1, 2, 0));
  // Each piece reads as strtod reads it alone, bit for bit, also where the fast road gives up
  // (hex, '+', a tail, out of range) and in the first, middle and last place.
  for (const char* sPiece : {"0.1", "3.4028235e38", "3.4028236e38", "1e400", "-1e400", "1e-320", "1e-50", "0x1p3",
                             "+2.5", "1.5e2x", "1e", "nan", "-inf", ".5", "5.", "-0", "-", "x",
                             "2.2250738585072014e-308", "0.30000001192092896", "16777217", "123456789.123456789"}) {
    const float fWanted = static_cast<float>(std::strtod(sPiece, nullptr));
    for (int lPlace = 0; lPlace < 3; ++lPlace) {
      std::string sText;
      // Places the piece among ones and uses both separators: "0.1" in the middle gives "1 0.1,1".
      for (int i = 0; i < 3; ++i) sText += (i > 0 ? (i == 1 ? " " : ",") : "") + std::string(i == lPlace ? sPiece : "1");
      const cVector3f vGot = cString::ToVector3f(sText.c_str(), vDefault);
      const float fGot = vGot[lPlace];
      if (std::isnan(fWanted)) {
        EXPECT_TRUE(std::isnan(fGot)) << sText;
      } else {
        EXPECT_EQ(std::memcmp(&fGot, &fWanted, sizeof(float)), 0) << sText << ": " << fGot << " vs " << fWanted;
      }
      // The following component, wrapping round after the last, must be untouched by the odd
      // piece.
      EXPECT_EQ(vGot[(lPlace + 1) % 3], 1.0f) << sText;
    }
  }
  // A piece longer than any short copy is read whole: cut short, its 3 would be lost.
  const std::string sLongPiece = "1 2 " + std::string(70, '0') + "3";
  EXPECT_EQ(cString::ToVector3f(sLongPiece.c_str(), vDefault), cVector3f(1, 2, 3));
}

TEST(StringToValue, EachTypeReadsItsComponentCount) {
  EXPECT_EQ(cString::ToVector2f("0.5 -2", cVector2f(9, 9)), cVector2f(0.5f, -2));
  EXPECT_EQ(cString::ToVector2f("0.5", cVector2f(9, 9)), cVector2f(9, 9));
  EXPECT_EQ(cString::ToVector4f("1 2 3 4", cVector4f(9)), cVector4f(1, 2, 3, 4));
  EXPECT_EQ(cString::ToVector4f("1 2 3", cVector4f(9)), cVector4f(9));
  EXPECT_EQ(cString::ToColor("1 0.5 0 1", cColor_White), cColor(1, 0.5f, 0, 1));
  // Alpha is not filled in: three pieces give the whole default.
  EXPECT_EQ(cString::ToColor("1 0.5 0", cColor_White), cColor_White);
  EXPECT_EQ(cColor(1, 0.5f, 0, 1).ToString(), "1 0.5 0 1");
  EXPECT_EQ(cString::ToVector2l("3 -4", cVector2l(9, 9)), cVector2l(3, -4));
  // Fractions are dropped towards zero, so -4.2 becomes -4 and not -5.
  EXPECT_EQ(cString::ToVector2l("3.7 -4.2", cVector2l(9, 9)), cVector2l(3, -4));
  EXPECT_EQ(cString::ToVector3l("1,2,3", cVector3l(9, 9, 9)), cVector3l(1, 2, 3));
  EXPECT_EQ(cString::ToVector3l(nullptr, cVector3l(9, 9, 9)), cVector3l(9, 9, 9));
}

TEST(StringToValue, MatrixFillsRowByRow) {
  const cMatrixf mtx =
      cString::ToMatrixf("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", cMatrixf_Zero);
  EXPECT_EQ(mtx, cMatrixf(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16));
  // The translation is the last column of the first three rows, hence 4, 8 and 12.
  EXPECT_EQ(mtx.GetTranslation(), cVector3f(4, 8, 12));
  EXPECT_EQ(cString::ToMatrixf("1 2 3", cMatrixf_Zero), cMatrixf_Zero);
}

// ---- Numeric suffixes ----

TEST(StringNumericSuffix, TrailingDigitsAfterANonDigit) {
  struct Case {
    const char* msText;
    bool mbAllowDot;
    const char* msSuffix;
    int mlStart;
  };
  // A suffix needs a non-digit before it, so text that is a number throughout has none and the
  // start is -1. With dots allowed, "v1.5" gives "1.5" from 1, without them "5" from 3, and a lone
  // dot counts as a suffix too.
  const Case vCases[] = {
      {"Box_12", false, "12", 4}, {"123", false, "", -1}, {"Box_", false, "", -1},  {"", true, "", -1},
      {"v1.5", true, "1.5", 1},   {"v1.5", false, "5", 3}, {"1.5", true, "", -1},    {"a.", true, ".", 1},
  };
  for (const Case& c : vCases) {
    // 99 is no valid answer here, so it shows whether the start is written even when no suffix is
    // found.
    int lStart = 99;
    EXPECT_EQ(cString::GetNumericSuffix(c.msText, &lStart, c.mbAllowDot), c.msSuffix) << c.msText;
    EXPECT_EQ(lStart, c.mlStart) << c.msText;
    lStart = 99;
    EXPECT_EQ(cString::GetNumericSuffixW(cString::To16Char(c.msText), &lStart, c.mbAllowDot),
              cString::To16Char(c.msSuffix))
        << c.msText;
    EXPECT_EQ(lStart, c.mlStart) << c.msText;
  }
  EXPECT_EQ(cString::GetNumericSuffix("Box_7"), "7");
}

TEST(StringNumericSuffix, ConvertsSuffixAndGivesZeroWithoutOne) {
  EXPECT_EQ(cString::GetNumericSuffixInt("Box_012"), 12);
  // The int form does not take the dot as part of the suffix, so only the 5 is read; the float
  // form below reads 1.5.
  EXPECT_EQ(cString::GetNumericSuffixInt("v1.5", 7), 5);
  // The second argument does not come back when the suffix is missing: the result is 0, not 7.
  EXPECT_EQ(cString::GetNumericSuffixInt("Box", 7), 0);
  EXPECT_EQ(cString::GetNumericSuffixInt("Box"), 0);
  EXPECT_EQ(cString::GetNumericSuffixIntW(u"\u20AC_31"), 31);
  EXPECT_FLOAT_EQ(cString::GetNumericSuffixFloat("v1.5"), 1.5f);
  EXPECT_FLOAT_EQ(cString::GetNumericSuffixFloat("Box", 2.5f), 0.0f);
  EXPECT_FLOAT_EQ(cString::GetNumericSuffixFloatW(u"w_0.25"), 0.25f);
}

// ---- Splitting ----

TEST(StringSplit, DropsEmptyPiecesAndAppends) {
  tStringVec vPieces = {"keep"};
  cString::GetStringVec(" a,,b  c\n", vPieces);
  EXPECT_EQ(vPieces, (tStringVec{"keep", "a", "b", "c"}));

  tStringVec vEmpty;
  cString::GetStringVec("", vEmpty);
  EXPECT_TRUE(vEmpty.empty());

  const tString sSemicolon = ";";
  tStringVec vSemi;
  // A given separator replaces the usual ones, so the space stays inside "b c".
  cString::GetStringVec("a;b c", vSemi, &sSemicolon);
  EXPECT_EQ(vSemi, (tStringVec{"a", "b c"}));

  const tString sNone;
  tStringVec vWhole;
  cString::GetStringVec(" a,b ", vWhole, &sNone);
  EXPECT_EQ(vWhole, (tStringVec{" a,b "}));
}

TEST(StringSplit, WideSplittersDifferInCarriageReturn) {
  tWStringVec vW;
  cString::GetStringVecW(u"a\r\nb\u20AC,c", vW);
  // GetStringVecW splits at the carriage return, while GetStringWVec below leaves it on the end of
  // "a".
  EXPECT_EQ(vW, (tWStringVec{u"a", u"b\u20AC", u"c"}));

  tWStringVec vWVec;
  cString::GetStringWVec(u"a\r\nb c", vWVec);
  EXPECT_EQ(vWVec, (tWStringVec{u"a\r", u"b", u"c"}));

  const tWString sSep = u"\u20AC";
  tWStringVec vCustom;
  cString::GetStringVecW(u"x\u20ACy z", vCustom, &sSep);
  EXPECT_EQ(vCustom, (tWStringVec{u"x", u"y z"}));
}

TEST(StringSplit, NumberListsKeepNonNumbersAsZero) {
  tIntVec vInts;
  cString::GetIntVec("1, x -3", vInts);
  // The "x" keeps its place as 0, so later numbers do not shift.
  EXPECT_EQ(vInts, (tIntVec{1, 0, -3}));

  tUIntVec vUInts;
  cString::GetUIntVec("0x10 010 7", vUInts);
  EXPECT_EQ(vUInts, (tUIntVec{16, 8, 7}));

  tUInt64Vec vUInt64s;
  const tString sSep = "|";
  // 0x100000000 is 2^32, one more than 32 bits can hold.
  cString::GetUInt64Vec("0x100000000|5", vUInt64s, &sSep);
  EXPECT_EQ(vUInt64s, (tUInt64Vec{0x100000000ull, 5}));

  tFloatVec vFloats;
  cString::GetFloatVec("0.5\tfoo 2", vFloats);
  EXPECT_EQ(vFloats, (tFloatVec{0.5f, 0.f, 2.f}));

  // Each number is cut to 16 bits: 65601 is 65536 + 65 and so gives "A" again.
  EXPECT_EQ(cString::Get16BitFromArray("65 8364 65601"), u"A\u20ACA");
}

TEST(StringParseArray, FillsExactlyCountAndSplitsOnlyAtSpaces) {
  // The fourth element lies past the count of 3 and must keep its 9.
  int vInts[4] = {9, 9, 9, 9};
  cString::ParseIntArray(vInts, "1  2 3 4 5", 3);
  EXPECT_EQ(vInts[0], 1);
  EXPECT_EQ(vInts[2], 3);
  EXPECT_EQ(vInts[3], 9);

  // A tab stays in the token: leading it is skipped, trailing it stops the conversion.
  float vFloats[2] = {9, 9};
  // The first token is "\t1.5\t2.5", which reads as 1.5; the 2.5 is lost and the second value is
  // 3.
  cString::ParseFloatArray(vFloats, "\t1.5\t2.5 3", 2);
  EXPECT_FLOAT_EQ(vFloats[0], 1.5f);
  EXPECT_FLOAT_EQ(vFloats[1], 3.f);
}

TEST(StringParseArray, ShortTextAndLongTokensStayInBounds) {
  int vInts[3] = {9, 9, 9};
  // Missing numbers are written as 0, so no old value of the array remains within the count.
  cString::ParseIntArray(vInts, "4", 3);
  EXPECT_EQ(vInts[0], 4);
  EXPECT_EQ(vInts[1], 0);
  EXPECT_EQ(vInts[2], 0);

  cString::ParseIntArray(vInts, nullptr, 3);
  EXPECT_EQ(vInts[0], 0);

  float vFloats[2] = {9, 9};
  // The first token has 41 characters and stands for 1e40, but only its first 31 are converted,
  // giving 1e30. The rest is skipped, not taken as the next number, so the second value is still
  // 2.
  const tString sLong = "1" + tString(40, '0') + " 2";
  cString::ParseFloatArray(vFloats, sLong.c_str(), 2);
  EXPECT_FLOAT_EQ(vFloats[0], 1e30f);
  EXPECT_FLOAT_EQ(vFloats[1], 2.f);
}

// ---- Byte counts ----

TEST(StringByteSize, WholeUnitsRoundedDown) {
  // A larger unit is used only above 1024 of the smaller one: 1024 stays in bytes and 1025 becomes
  // 1 KB. What is left over is dropped, so 5000000 bytes, about 4.77 MB, show as 4 MB. TB is the
  // last step, where the count simply grows to 2048.
  struct Case {
    uint64_t mlBytes;
    const char16_t* msText;
  };
  // Sums of many meshes pass 4 GB: they keep their size instead of wrapping.
  const Case vCases[] = {
      {0, u"0 bytes"},          {1024, u"1024 bytes"}, {1025, u"1 KB"},         {1536, u"1 KB"},
      {1048576, u"1024 KB"},    {5000000, u"4 MB"},    {4294967295u, u"3 GB"},  {10737418240ull, u"10 GB"},
      {5497558138880ull, u"5 TB"}, {2251799813685248ull, u"2048 TB"},
  };
  for (const Case& c : vCases) EXPECT_EQ(cString::GetByteSizeStringW(c.mlBytes), c.msText) << c.mlBytes;
}

}  // namespace
}  // namespace vyke
