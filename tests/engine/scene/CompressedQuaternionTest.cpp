#include "engine/scene/CompressedQuaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vyke;

namespace {

cQuaternion Normalised(cQuaternion aQ) {
  aQ.Normalize();
  return aQ;
}

cCompressedQuaternion Pack(const cQuaternion& aQ, bool abPositiveW) {
  cCompressedQuaternion packed;
  packed.FromQuaternion(aQ, abPositiveW);
  return packed;
}

}  // namespace

TEST(CompressedQuaternion, IdentityPacksToZeroFieldsAndUnpacksToIdentity) {
  cCompressedQuaternion packed = Pack(cQuaternion(1, 0, 0, 0), false);
  EXPECT_EQ(packed.mX, 0);
  EXPECT_EQ(packed.mY, 0);
  EXPECT_EQ(packed.mZW, 0);

  packed = Pack(cQuaternion(0.5f, 0.5f, 0.5f, 0.5f), false);
  packed.SetIdentity();
  const cQuaternion q = packed.ToQuaternion();
  EXPECT_EQ(q.v.x, 0.0f);
  EXPECT_EQ(q.v.y, 0.0f);
  EXPECT_EQ(q.v.z, 0.0f);
  EXPECT_EQ(q.w, 1.0f);
}

TEST(CompressedQuaternion, FieldsHoldTruncatedScaledComponentsWithZInFifteenBitsAndSignOfW) {
  // (w, x, y, z) = (-0.5, 0.5, -0.5, -0.5): 0.5 * 32767 = 16383.5 -> 16383; 0.5 * 16383 = 8191.5
  // -> 8191, -8191 in 15-bit two's complement is 0x8000 - 8191 = 0x6001; w < 0 sets bit 15.
  const cCompressedQuaternion packed = Pack(cQuaternion(-0.5f, 0.5f, -0.5f, -0.5f), false);
  EXPECT_EQ(packed.mX, 16383);
  EXPECT_EQ(packed.mY, -16383);
  EXPECT_EQ(packed.mZW, 0x8000 | 0x6001);

  // Unpacking divides by 2^15 and 2^14, not by the packing scales.
  const cQuaternion q = packed.ToQuaternion();
  EXPECT_FLOAT_EQ(q.v.x, 16383.0f / 32768.0f);
  EXPECT_FLOAT_EQ(q.v.y, -16383.0f / 32768.0f);
  EXPECT_FLOAT_EQ(q.v.z, -8191.0f / 16384.0f);
  const float fX = 16383.0f / 32768.0f, fZ = 8191.0f / 16384.0f;
  EXPECT_FLOAT_EQ(q.w, -std::sqrt(1.0f - (2 * fX * fX + fZ * fZ)));
}

TEST(CompressedQuaternion, RoundTripStaysWithinThePackingError) {
  // Each largest component (x, y, z, w) with both signs, plus mixed cases.
  const cQuaternion cases[] = {
      cQuaternion(0.1f, 0.9f, 0.3f, -0.2f),  cQuaternion(0.1f, -0.9f, 0.3f, -0.2f),
      cQuaternion(-0.2f, 0.3f, 0.9f, 0.1f),  cQuaternion(0.2f, 0.3f, -0.9f, 0.1f),
      cQuaternion(0.3f, -0.1f, 0.2f, 0.9f),  cQuaternion(-0.3f, 0.1f, 0.2f, -0.9f),
      cQuaternion(0.9f, 0.2f, -0.3f, 0.1f),  cQuaternion(-0.9f, -0.2f, 0.3f, -0.1f),
      cQuaternion(0.0f, 0.0f, 0.0f, 1.0f),   cQuaternion(0.0f, 0.0f, 0.0f, -1.0f),
      cQuaternion(0.0f, 1.0f, 0.0f, 0.0f),   cQuaternion(-0.7071068f, 0.0f, 0.7071068f, 0.0f),
  };
  for (const cQuaternion& input : cases) {
    const cQuaternion q = Normalised(input);
    const cQuaternion r = Pack(q, false).ToQuaternion();
    SCOPED_TRACE(testing::Message() << "q = (" << q.v.x << ", " << q.v.y << ", " << q.v.z << ", " << q.w << ")");
    // Truncation loses under one step of the packing scale; the smaller unpacking scale adds
    // |c| / 2^15 (x, y) or |c| / 2^14 (z).
    const float fErrXY = 1.0f / 32767 + 1.0f / 32768, fErrZ = 1.0f / 16383 + 1.0f / 16384;
    EXPECT_NEAR(r.v.x, q.v.x, fErrXY);
    EXPECT_NEAR(r.v.y, q.v.y, fErrXY);
    EXPECT_NEAR(r.v.z, q.v.z, fErrZ);
    // w comes from the unit length: w^2 moves by what the other squares lost.
    const float fErrW2 = 2 * (std::fabs(q.v.x) + std::fabs(q.v.y)) * fErrXY + 2 * std::fabs(q.v.z) * fErrZ;
    EXPECT_NEAR(r.w * r.w, q.w * q.w, fErrW2 + 1e-6f);
    if (q.w != 0) {
      EXPECT_EQ(std::signbit(r.w), std::signbit(q.w));
    }
    // Never wider than the original, so w never comes from a negative square.
    EXPECT_LE(std::fabs(r.v.x), std::fabs(q.v.x) + 1e-7f);
    EXPECT_LE(std::fabs(r.v.z), std::fabs(q.v.z) + 1e-7f);
  }
}

TEST(CompressedQuaternion, NegativeWKeepsItsSignUnlessPositiveWIsAsked) {
  const cQuaternion q = Normalised(cQuaternion(-0.8f, 0.2f, -0.4f, 0.4f));

  const cCompressedQuaternion kept = Pack(q, false);
  EXPECT_TRUE(kept.mZW & 0x8000);
  const cQuaternion rKept = kept.ToQuaternion();
  EXPECT_LT(rKept.w, 0.0f);
  EXPECT_NEAR(rKept.v.x, q.v.x, 1e-4f);

  const cCompressedQuaternion flipped = Pack(q, true);
  EXPECT_FALSE(flipped.mZW & 0x8000);
  const cQuaternion rFlipped = flipped.ToQuaternion();
  EXPECT_NEAR(rFlipped.w, -q.w, 1e-3f);
  EXPECT_NEAR(rFlipped.v.x, -q.v.x, 1e-4f);
  EXPECT_NEAR(rFlipped.v.y, -q.v.y, 1e-4f);
  EXPECT_NEAR(rFlipped.v.z, -q.v.z, 2e-4f);
}

TEST(CompressedQuaternion, UnnormalisedInputPacksAsItsNormalisedForm) {
  const cQuaternion q(0.3f, -0.5f, 0.6f, 0.2f);
  const cCompressedQuaternion a = Pack(q * 7.5f, false);
  const cCompressedQuaternion b = Pack(Normalised(q), false);
  EXPECT_EQ(a.mX, b.mX);
  EXPECT_EQ(a.mY, b.mY);
  EXPECT_EQ(a.mZW, b.mZW);
}

TEST(CompressedQuaternion, ZeroOrNonFiniteRotationPacksAsIdentity) {
  const float fNaN = std::numeric_limits<float>::quiet_NaN();
  for (const cQuaternion& bad : {cQuaternion(0, 0, 0, 0), cQuaternion(fNaN, 0.5f, 0, 0)}) {
    const cCompressedQuaternion packed = Pack(bad, false);
    EXPECT_EQ(packed.mX, 0);
    EXPECT_EQ(packed.mY, 0);
    EXPECT_EQ(packed.mZW, 0);
  }
}

TEST(CompressedQuaternion, TinyComponentsPackAtTheEdgeOfTheirRangeWithoutWrapping) {
  // Squares of such components are denormal, so the length comes out a little short and the
  // normalised component a little above 1 (a rotation read from a broken animation file).
  for (const float fTiny : {3e-22f, 1.1e-22f, 5e-23f, 2e-23f}) {
    const cCompressedQuaternion packed = Pack(cQuaternion(0, fTiny, 0, 0), false);
    EXPECT_GE(packed.mX, 32766) << fTiny;
    const cCompressedQuaternion packedZ = Pack(cQuaternion(0, 0, 0, -fTiny), false);
    int32_t lZ = packedZ.mZW & 0x7FFF;
    if (lZ & 0x4000) lZ -= 0x8000;
    EXPECT_LE(lZ, -16382) << fTiny;
  }
}

