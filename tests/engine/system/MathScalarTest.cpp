/*
 * Checks the scalar helpers of cMath: bit tricks, integer splitting and packing, rounding,
 * clamping, wrapping and the conversion of floats to half precision. Most tests walk a small table
 * of inputs and expected results and print the input when a row fails. The weight lies on the
 * edges, such as zero, negative numbers, the ends of int, infinity and values that are not a
 * number, because callers depend on the result defined there. The functions take their whole input
 * as arguments, so no setup is needed.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "engine/system/Math.h"

namespace vyke {
namespace {

TEST(MathScalar, BitsAndPowersOfTwo) {
  EXPECT_EQ(cMath::GetBit(3), 8);
  // The shift count wraps at 32, so 33 acts as 1.
  EXPECT_EQ(cMath::Pow2(33), 2);
  EXPECT_EQ(cMath::GetBit(31), std::numeric_limits<int>::min());
  EXPECT_TRUE(cMath::IsPow2(1));
  EXPECT_TRUE(cMath::IsPow2(1024));
  EXPECT_FALSE(cMath::IsPow2(0));
  EXPECT_FALSE(cMath::IsPow2(6));
  // The smallest int has a single bit set, yet it is negative and so does not count as a power of
  // two.
  EXPECT_FALSE(cMath::IsPow2(std::numeric_limits<int>::min()));

  int lFlags = 0b0101;
  cMath::SetBitFlag(lFlags, 0b0010, true);
  EXPECT_EQ(lFlags, 0b0111);
  cMath::SetBitFlag(lFlags, 0b0101, false);
  EXPECT_EQ(lFlags, 0b0010);
  // One shared bit is enough: the mask 0110 meets 0010 in a single bit.
  EXPECT_TRUE(cMath::GetBitFlag(lFlags, 0b0110));
  EXPECT_FALSE(cMath::GetBitFlag(lFlags, 0b0001));
}

// Other values go to the nearest whole logarithm: 3 is 1.58 and gives 2, 5 is 2.32 and gives 2, 6
// is 2.58 and gives 3. Zero and negative input gives 0.
TEST(MathScalar, Log2ToIntIsExactForPowersAndRoundsOthers) {
  const std::pair<int, int> kCases[] = {{1, 0}, {2, 1}, {8192, 13}, {3, 2}, {6, 3}, {5, 2}, {16384, 14}};
  for (auto [lIn, lOut] : kCases) EXPECT_EQ(cMath::Log2ToInt(lIn), lOut) << lIn;
  EXPECT_EQ(cMath::Log2ToInt(0), 0);
  EXPECT_EQ(cMath::Log2ToInt(-4), 0);
}

// When no bit qualifies the result is 64, one past the last index, so callers must test for it
// before shifting by it.
TEST(MathScalar, FirstSetAndClearBitsOfSixtyFourBitMasks) {
  EXPECT_EQ(cMath::GetFirstSetBit64(0), 64);
  EXPECT_EQ(cMath::GetFirstSetBit64(uint64_t(1) << 40), 40);
  EXPECT_EQ(cMath::GetFirstSetBit64(0b1000), 3);
  EXPECT_EQ(cMath::GetFirstClearBit64(0b0111), 3);
  EXPECT_EQ(cMath::GetFirstClearBit64(0xFFFFFFFFull), 32);
  EXPECT_EQ(cMath::GetFirstClearBit64(~uint64_t(0)), 64);
}

TEST(MathScalar, DistributeEvenlyGivesRemainderToTheFirstParts) {
  int lOut[4] = {-1, -1, -1, -1};
  // Ten over three is 3 with 1 left over, and the leftover goes to the first part. The fourth slot
  // keeps its -1, so nothing is written past the count.
  cMath::DistributeEvenly(lOut, 3, 10);
  EXPECT_EQ(lOut[0], 4);
  EXPECT_EQ(lOut[1], 3);
  EXPECT_EQ(lOut[2], 3);
  EXPECT_EQ(lOut[3], -1);
  // A count of zero still writes the whole amount to the first slot, so the array needs room for
  // at least one element.
  cMath::DistributeEvenly(lOut, 0, 7);
  EXPECT_EQ(lOut[0], 7);
  EXPECT_EQ(lOut[1], 3);
}

TEST(MathScalar, IntBytesRoundTripLittleEndianAndUnsigned) {
  const unsigned char kBytes[] = {0x80, 0x01};
  int lOut = -1;
  // The lowest byte comes first: 0x80 + 0x01 * 256 = 128 + 256 = 384.
  cMath::BytesToInt(kBytes, 2, lOut);
  EXPECT_EQ(lOut, 384);
  unsigned char vBuf[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  cMath::IntToBytes(vBuf, 2, 384);
  EXPECT_EQ(vBuf[0], 0x80);
  EXPECT_EQ(vBuf[1], 0x01);
  EXPECT_EQ(vBuf[2], 0xAA);

  for (int lValue : {0, 1, 255, -1, 65535, -123456, std::numeric_limits<int>::min()}) {
    cMath::IntToBytes(vBuf, 4, lValue);
    cMath::BytesToInt(vBuf, 4, lOut);
    EXPECT_EQ(lOut, lValue);
  }
  // Bytes are read as unsigned: 200 comes back as 200 and not as -56.
  cMath::IntToBytes(vBuf, 1, 200);
  cMath::BytesToInt(vBuf, 1, lOut);
  EXPECT_EQ(lOut, 200);
  // A null source sets the output to 0 and does not leave the earlier 200 in place.
  cMath::BytesToInt(nullptr, 4, lOut);
  EXPECT_EQ(lOut, 0);
}

// The order of the tests shows when the bounds are reversed: 5 is above the upper bound 0 and
// gives 0, while -5 passes that test, is below 10 and gives 10. Testing the lower bound first
// would give 10 for both.
TEST(MathScalar, ClampTestsTheUpperBoundFirst) {
  EXPECT_EQ(cMath::Clamp(5, 10, 0), 0);
  EXPECT_EQ(cMath::Clamp(-5, 10, 0), 10);
  EXPECT_EQ(cMath::Clamp(5.f, 0.f, 1.f), 1.f);
  EXPECT_EQ(cMath::Clamp(-5.f, 0.f, 1.f), 0.f);
  EXPECT_EQ(cMath::Clamp(0.5f, 0.f, 1.f), 0.5f);
}

// A half goes towards positive infinity, so -2.5 becomes -2 and not -3. A negative precision
// rounds to the left of the point: with -2, 1250 is 12.5 hundreds, which rounds to 13 and gives
// 1300.
TEST(MathScalar, RoundingSendsHalvesUp) {
  const struct {
    float mfIn;
    int mlPrecision;
    float mfOut;
  } kCases[] = {{2.5f, 0, 3.f}, {-2.5f, 0, -2.f}, {1.234f, 2, 1.23f}, {1.235f, 1, 1.2f}, {1250.f, -2, 1300.f}};
  for (const auto& c : kCases) EXPECT_NEAR(cMath::RoundFloatToDecimals(c.mfIn, c.mlPrecision), c.mfOut, 1e-4f);
  EXPECT_EQ(cMath::Round(-2.5f), -2.f);
  EXPECT_EQ(cMath::RoundToInt(2.5f), 3);
  EXPECT_EQ(cMath::RoundToInt(cVector2f(-0.6f, 1.5f)), cVector2l(-1, 2));
  EXPECT_EQ(cMath::RoundToInt(cVector3f(0.49f, -1.5f, 7.f)), cVector3l(0, -1, 7));
}

// Beyond int's range a conversion gives the nearest end and not a number gives 0, where a cast
// is undefined.
TEST(MathScalar, ConversionsToIntClampToItsRange) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const float kInf = std::numeric_limits<float>::infinity();
  const int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  const struct {
    float mfIn;
    int mlTruncated;
    int mlRounded;
  } kCases[] = {{2.7f, 2, 3},     {-2.7f, -2, -3},   {3e9f, kMax, kMax}, {-3e9f, kMin, kMin},
                {kInf, kMax, kMax}, {-kInf, kMin, kMin}, {kNaN, 0, 0},      {2147483520.f, 2147483520, 2147483520}};
  for (const auto& c : kCases) {
    EXPECT_EQ(cMath::TruncateToInt(c.mfIn), c.mlTruncated) << c.mfIn;
    EXPECT_EQ(cMath::RoundToInt(c.mfIn), c.mlRounded) << c.mfIn;
  }
}

TEST(MathScalar, FractionAndModulusDropSigns) {
  // The distance up from the next lower whole number: -1.25 - (-2) = 0.75.
  EXPECT_EQ(cMath::GetFraction(-1.25f), 0.75f);
  // Both signs are dropped before dividing, so 7 over 3 leaves 1; std::fmod would give -1 here.
  EXPECT_FLOAT_EQ(cMath::Modulus(-7.f, 3.f), 1.f);
  EXPECT_FLOAT_EQ(cMath::Modulus(7.f, -3.f), 1.f);
  EXPECT_FLOAT_EQ(cMath::Modulus(5.5f, 2.f), 1.5f);
}

// Values already in the range, ends included, are returned as they are, so 360 stays 360. Outside
// it, whole widths are added or taken away: 720 comes down to 0, and -360 comes up to 360. For -1
// to 1 the width is 2, so -3.5 + 4 = 0.5.
TEST(MathScalar, WrapFoldsIntoTheRangeAndKeepsItsEnds) {
  const std::pair<float, float> kCases[] = {{370, 10}, {-10, 350}, {720, 0}, {360, 360}, {-360, 360}, {45, 45}};
  for (auto [fIn, fOut] : kCases) EXPECT_FLOAT_EQ(cMath::Wrap(fIn, 0, 360), fOut) << fIn;
  EXPECT_FLOAT_EQ(cMath::Wrap(-3.5f, -1.f, 1.f), 0.5f);
  // A range of no width gives its single value.
  EXPECT_EQ(cMath::Wrap(5.f, 2.f, 2.f), 2.f);
}

TEST(MathScalar, ValidFloatsExcludeInfinityAndNaN) {
  EXPECT_TRUE(cMath::IsValidFloat(std::numeric_limits<float>::max()));
  EXPECT_TRUE(cMath::IsValidFloat(-std::numeric_limits<float>::max()));
  EXPECT_FALSE(cMath::IsValidFloat(std::numeric_limits<float>::infinity()));
  EXPECT_FALSE(cMath::IsValidFloat(std::nanf("")));
  // One bad component makes the whole vector invalid.
  EXPECT_FALSE(cMath::IsValidVector3f(cVector3f(0, std::nanf(""), 0)));
  EXPECT_TRUE(cMath::IsValidVector3f(cVector3f(1, 2, 3)));
}

// A half has one sign bit, five exponent bits and ten mantissa bits; 1.0 has the biased exponent
// 15, and 15 << 10 is 0x3C00. Comparing the bit patterns also tells -0 from 0, which a float
// comparison would not. Ties go away from zero, so 1.00048828125, midway between 0x3C00 and
// 0x3C01, gives the latter, where rounding to even would give the former.
TEST(MathScalar, FloatToHalfGivesTheSixteenBitPattern) {
  const struct {
    float mfIn;
    uint16_t mlOut;
  } kCases[] = {
      {1.f, 0x3C00},
      {-0.f, 0x8000},
      {0.f, 0x0000},
      {-2.f, 0xC000},
      {0.5f, 0x3800},
      {65504.f, 0x7BFF},
      {65520.f, 0x7C00},  // rounding carries into the exponent
      {1e6f, 0x7C00},
      {-std::numeric_limits<float>::infinity(), 0xFC00},
      {std::numeric_limits<float>::infinity(), 0x7C00},
      {std::nanf(""), 0xFE00},
      {-std::nanf(""), 0xFE00},
      {std::bit_cast<float>(0x00000001u), 0x0000},  // float denormal
      {6.103515625e-05f, 0x0400},                    // smallest normal half
      {5.9604645e-08f, 0x0001},                      // smallest half denormal
      {-2.98023224e-08f, 0x8001},                    // half of it rounds away from zero
      {1e-10f, 0x0000},
      {1.0009765625f, 0x3C01},
      {1.00048828125f, 0x3C01},  // tie goes away from zero
  };
  for (const auto& c : kCases) EXPECT_EQ(cMath::FloatToHalf(c.mfIn), c.mlOut) << c.mfIn;
}

TEST(MathScalar, SmallScalarHelpers) {
  // The wide tolerance is needed because this is an approximation, not an exact root.
  EXPECT_NEAR(cMath::FastInvSqrt(4.f), 0.5f, 0.002f);
  EXPECT_FLOAT_EQ(cMath::LogBase(2.f, 8.f), 3.f);
  EXPECT_EQ(cMath::Sign(-3.f), -1.f);
  EXPECT_EQ(cMath::Sign(0), 0);
  // The smallest int, which has no positive counterpart, gives the largest.
  const struct {
    int mlIn, mlOut;
  } vAbs[] = {{-4, 4},
              {0, 0},
              {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
              {std::numeric_limits<int>::min() + 1, std::numeric_limits<int>::max()},
              {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}};
  for (const auto& c : vAbs) EXPECT_EQ(cMath::Abs(c.mlIn), c.mlOut) << c.mlIn;
  EXPECT_EQ(cMath::Max(1.f, 2.f), 2.f);
  EXPECT_EQ(cMath::Min(1.f, 2.f), 1.f);
  // The sign follows the way from the first value to the second and the size comes from the speed:
  // from 5 down to 1 gives -2, and from 1 up to 5 gives 2 even when the speed passed in is -2.
  EXPECT_EQ(cMath::GetCorrectSignOfSpeed(5.f, 1.f, 2.f), -2.f);
  EXPECT_EQ(cMath::GetCorrectSignOfSpeed(1.f, 5.f, -2.f), 2.f);
  EXPECT_EQ(cMath::GetCorrectSignOfSpeed(1.f, 5.f, 2.f), 2.f);
}

}  // namespace
}  // namespace vyke
