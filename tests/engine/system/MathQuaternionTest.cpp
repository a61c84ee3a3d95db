/*
 * Checks the quaternion half of cMath against hand-worked values, against the matrix functions,
 * and against the weights of the slerp formula. Two constructors are in use: four numbers give w,
 * x, y, z, and a number with a vector gives an angle and an axis. Since q and -q are the same
 * rotation, tests either compare matrices, fix the expected sign, or accept both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/system/Math.h"

namespace vyke {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Sensitive to sign: -q fails against q although both give the same rotation.
void ExpectQuatNear(const cQuaternion& aActual, const cQuaternion& aExpected, float afEps = 1e-5f) {
  EXPECT_NEAR(aActual.v.x, aExpected.v.x, afEps);
  EXPECT_NEAR(aActual.v.y, aExpected.v.y, afEps);
  EXPECT_NEAR(aActual.v.z, aExpected.v.z, afEps);
  EXPECT_NEAR(aActual.w, aExpected.w, afEps);
}

// The vector (0, 0, 3, 4) has length 5, so the conjugate becomes -0.6 and -0.8; dividing by 25
// would give -0.12 and -0.16. For unit quaternions the two rules agree.
TEST(MathQuaternion, InverseDividesByLengthNotSquaredLength) {
  ExpectQuatNear(cMath::QuaternionInverse(cQuaternion(2, 0, 0, 0)), cQuaternion(1, 0, 0, 0));
  ExpectQuatNear(cMath::QuaternionInverse(cQuaternion(0, 0, 3, 4)), cQuaternion(0, 0, -0.6f, -0.8f));
  EXPECT_EQ(cMath::QuaternionConjugate(cQuaternion(4, 1, 2, 3)), cQuaternion(4, -1, -2, -3));
  EXPECT_FLOAT_EQ(cMath::QuaternionDot(cQuaternion(1, 2, 3, 4), cQuaternion(5, 6, 7, 8)), 70.f);
}

TEST(MathQuaternion, EulerMatchesMatrixRotateForEveryOrder) {
  const cVector3f vAngles(0.4f, -0.7f, 1.1f);
  // Relies on the order values running from 0 without gaps up to LastEnum.
  for (int lOrder = 0; lOrder < eEulerRotationOrder_LastEnum; ++lOrder) {
    SCOPED_TRACE(lOrder);
    auto order = eEulerRotationOrder(lOrder);
    // Compared as matrices, so the sign of the quaternion does not matter.
    EXPECT_TRUE(cMath::MatrixIsEqual(cMath::MatrixQuaternion(cMath::QuaternionEuler(vAngles, order)),
                                     cMath::MatrixRotate(vAngles, order), 1e-5f));
  }
  EXPECT_EQ(cMath::QuaternionEuler(vAngles, eEulerRotationOrder_LastEnum), cQuaternion_Identity);
}

TEST(MathQuaternion, RotateVectorTurnsAboutTheAxis) {
  cVector3f v = cMath::QuaternionRotateVector(cQuaternion(kPi / 2, cVector3f(0, 0, 1)), cVector3f(1, 0, 0));
  EXPECT_NEAR(v.x, 0.f, 1e-6f);
  EXPECT_NEAR(v.y, 1.f, 1e-6f);
  EXPECT_NEAR(v.z, 0.f, 1e-6f);
}

TEST(MathQuaternion, MatrixConversionsRoundTrip) {
  // Normalised first because only a unit quaternion can come back from a rotation matrix
  // unchanged. Its w is positive, which settles the sign the matrix cannot hold.
  cQuaternion q = cMath::QuaternionNormalize(cQuaternion(0.8f, 0.1f, -0.4f, 0.3f));
  ExpectQuatNear(cMath::QuaternionMatrix(cMath::MatrixQuaternion(q)), q);
  cMatrixf mtx = cMath::MatrixQuaternion(q);
  EXPECT_EQ(mtx.GetTranslation(), cVector3f(0, 0, 0));
  EXPECT_EQ(mtx.m[3][3], 1.f);
}

// Halfway between the two, the raw blend has length sqrt(0.5), about 0.707; the normalised one is
// scaled up to 1.
TEST(MathQuaternion, LerpIsRawAndNlerpIsNormalised) {
  cQuaternion qA(1, 0, 0, 0), qB(0, 1, 0, 0);
  ExpectQuatNear(cMath::QuaternionLerp(0.5f, qA, qB), cQuaternion(0.5f, 0.5f, 0, 0));
  ExpectQuatNear(cMath::QuaternionNlerp(0.5f, qA, qB), cQuaternion(std::sqrt(0.5f), std::sqrt(0.5f), 0, 0));
}

TEST(MathQuaternion, SlerpHitsEndsAndFollowsTheArc) {
  cQuaternion qA(0.3f, cVector3f(1, 0, 0)), qB(1.4f, cVector3f(0, 0.6f, 0.8f));
  for (bool bShortest : {false, true}) {
    ExpectQuatNear(cMath::QuaternionSlerp(0.f, qA, qB, bShortest), qA);
    ExpectQuatNear(cMath::QuaternionSlerp(1.f, qA, qB, bShortest), qB);
  }
  // A quarter of a turn of 2 radians is 0.5 radians about the same axis, so the angle must grow
  // evenly with the factor.
  ExpectQuatNear(cMath::QuaternionSlerp(0.25f, cQuaternion_Identity, cQuaternion(2.f, cVector3f(0, 0, 1)), false),
                 cQuaternion(0.5f, cVector3f(0, 0, 1)));
}

TEST(MathQuaternion, SlerpWithNegativeDotKeepsLongArcUnlessShortestPath) {
  cQuaternion qA(1, 0, 0, 0), qB(-0.5f, std::sqrt(0.75f), 0, 0);
  ASSERT_FLOAT_EQ(cMath::QuaternionDot(qA, qB), -0.5f);
  // The angle is 120 degrees, so the weight is sin 60 / sin 120 = 1. The long way gives qA + qB =
  // (0.5, 0.866, 0, 0). The short way negates qA, not qB, and normalises (-1.5, 0.866, 0, 0) to
  // (-0.866, 0.5, 0, 0).
  float fTheta = std::acos(-0.5f);
  float fWeight = std::sin(fTheta / 2) / std::sin(fTheta);

  ExpectQuatNear(cMath::QuaternionSlerp(0.5f, qA, qB, false), (qA + qB) * fWeight);

  cQuaternion qShort = cMath::QuaternionSlerp(0.5f, qA, qB, true);
  ExpectQuatNear(qShort, cMath::QuaternionNormalize(qA * -fWeight + qB * fWeight));
  EXPECT_NEAR(qShort.Length(), 1.f, 1e-6f);
}

TEST(MathQuaternion, SlerpOfOppositeQuaternionsStaysFinite) {
  // q and -q are one rotation; rounding can leave their dot just below -1.
  const cQuaternion qA = cQuaternion_Identity;
  const cQuaternion qB(std::nextafter(-1.f, -2.f), 0, 0, 0);
  // Guards the premise of the test: std::acos of a value below -1 is not a number, and that would
  // spread to each component.
  ASSERT_LT(cMath::QuaternionDot(qA, qB), -1.f);
  const cQuaternion qResult = cMath::QuaternionSlerp(0.5f, qA, qB, true);
  EXPECT_TRUE(std::isfinite(qResult.w) && std::isfinite(qResult.v.x) && std::isfinite(qResult.v.y) &&
              std::isfinite(qResult.v.z));
  // Either sign of w is the same rotation, so both are accepted.
  EXPECT_NEAR(std::fabs(qResult.w), 1.f, 1e-5f);
}

// At such a small angle the sine in the slerp weights is close to zero, and a plain normalised
// blend gives the same result within 1e-7.
TEST(MathQuaternion, SlerpOfNearlyEqualQuaternionsIsNormalisedLerp) {
  cQuaternion qA(0.01f, cVector3f(0, 1, 0)), qB(0.02f, cVector3f(0, 1, 0));
  ExpectQuatNear(cMath::QuaternionSlerp(0.5f, qA, qB, true), cMath::QuaternionNlerp(0.5f, qA, qB), 1e-7f);
}

}  // namespace
}  // namespace vyke
