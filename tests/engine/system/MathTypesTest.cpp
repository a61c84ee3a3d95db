/*
 * Pins down the value types of the math library: vectors, colours, planes, rectangles, quaternions
 * and matrices. Results are compared exactly where float arithmetic is exact, and with a tolerance
 * where roots or trigonometry come in. Matrix expectations rest on row-major storage with
 * translation in column three; quaternion ones rest on a constructor that takes w first although w
 * is stored last. The tests share no state, so their order doesn't matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/system/Math.h"

namespace vyke {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

TEST(MathTypes, LayoutsAreTightAndInDeclaredOrder) {
  EXPECT_EQ(sizeof(cVector2f), 8u);
  EXPECT_EQ(sizeof(cVector3f), 12u);
  EXPECT_EQ(sizeof(cVector4f), 16u);
  EXPECT_EQ(sizeof(cVector3l), 12u);
  EXPECT_EQ(sizeof(cColor), 16u);
  EXPECT_EQ(sizeof(cPlanef), 16u);
  EXPECT_EQ(sizeof(cRect2l), 16u);
  EXPECT_EQ(sizeof(cMatrixf), 64u);

  // The constructor takes w first, but memory holds x, y, z and then w, so 0.5 comes back as the
  // fourth raw float. A byte copy of a quaternion has to follow the memory order.
  cQuaternion q(0.5f, 1.f, 2.f, 3.f);
  float fRaw[4];
  static_assert(sizeof(q) == sizeof(fRaw));
  std::memcpy(fRaw, &q, sizeof(fRaw));
  EXPECT_EQ(fRaw[0], 1.f);
  EXPECT_EQ(fRaw[1], 2.f);
  EXPECT_EQ(fRaw[2], 3.f);
  EXPECT_EQ(fRaw[3], 0.5f);

  cMatrixf mtx(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  float fMtx[16];
  std::memcpy(fMtx, &mtx, sizeof(fMtx));
  // Element i sits at row i / 4, column i % 4, so value 3 is m[0][3]; a column-major layout would
  // put 12 there.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(fMtx[i], float(i));
  EXPECT_EQ(mtx.m[0][3], 3.f);
}

TEST(MathTypes, VectorConstructorsAndOperatorsWorkComponentWise) {
  EXPECT_EQ(cVector3f(), cVector3f(0, 0, 0));
  EXPECT_EQ(cVector3f(2.f), cVector3f(2, 2, 2));
  EXPECT_EQ(cVector3f(cVector2f(1, 2)), cVector3f(1, 2, 0));
  EXPECT_EQ(cVector3f(1, 2, 3) + cVector3f(1, 1, 1), cVector3f(2, 3, 4));
  EXPECT_EQ(cVector3f(1, 2, 3) * cVector3f(2, 3, 4), cVector3f(2, 6, 12));
  EXPECT_EQ(cVector3f(2, 4, 8) / 2.f, cVector3f(1, 2, 4));
  EXPECT_EQ(cVector2l(7, 9) / 2, cVector2l(3, 4));
  EXPECT_EQ(cVector2l(3, 4).SqrLength(), 25);

  cVector4f v(1, 2, 3, 4);
  v -= 1.f;
  EXPECT_EQ(v, cVector4f(0, 1, 2, 3));
  v *= cVector4f(2.f);
  EXPECT_EQ(v, cVector4f(0, 2, 4, 6));
  EXPECT_NE(v, cVector4f(0, 2, 4, 7));
}

TEST(MathTypes, ElementAccessByIndexStaysInsideTheValue) {
  cVector3f v(1, 2, 3);
  EXPECT_EQ(v[0], 1.f);
  EXPECT_EQ(v[1], 2.f);
  EXPECT_EQ(v[2], 3.f);
  // Out-of-range indices clamp to the nearest component: 5 reaches z and -1 reaches x. Addresses
  // are compared because equal values would not prove which component was reached.
  EXPECT_EQ(&v[5], &v.z);
  EXPECT_EQ(&v[-1], &v.x);
  v[1] = 7.f;
  EXPECT_EQ(v.y, 7.f);
  cVector4f v4(1, 2, 3, 4);
  EXPECT_EQ(v4[3], 4.f);
  const cVector2l vL(1, 2);
  EXPECT_EQ(&vL[9], &vL.y);
}

TEST(MathTypes, NormalizeReturnsOldLengthAndLeavesZeroVectorsAlone) {
  cVector3f vZero;
  EXPECT_EQ(vZero.Normalize(), 0.f);
  EXPECT_EQ(vZero, cVector3f(0, 0, 0));

  cVector2f v(3, 4);
  EXPECT_FLOAT_EQ(v.Normalize(), 5.f);
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  EXPECT_FLOAT_EQ(v.y, 0.8f);

  // The length 1e-9 is not zero, yet it counts as too short to divide by, so x must stay exactly
  // 1e-9 rather than become 1.
  cVector4f vTiny(1e-9f, 0, 0, 0);
  vTiny.Normalize();
  EXPECT_EQ(vTiny.x, 1e-9f);
}

TEST(MathTypes, Vector3ToStringUsesColonSeparatedFixedFloats) {
  EXPECT_EQ(cVector3f(1, -2.5f, 0).ToString(), "1.000000 : -2.500000 : 0.000000");
}

TEST(MathTypes, ColorConstructorsAndOperators) {
  // Alpha is 1 unless it is passed; with two values the second one is alpha. The operators below
  // treat alpha like the other channels.
  EXPECT_EQ(cColor(), cColor(0, 0, 0, 1));
  EXPECT_EQ(cColor(0.5f), cColor(0.5f, 0.5f, 0.5f, 1.f));
  EXPECT_EQ(cColor(0.25f, 0.75f), cColor(0.25f, 0.25f, 0.25f, 0.75f));
  EXPECT_EQ(cColor(1, 2, 3), cColor(1, 2, 3, 1));
  EXPECT_EQ(cColor(1, 2, 3, 4) * 2.f, cColor(2, 4, 6, 8));
  EXPECT_EQ(cColor(2, 4, 6, 8) / 2.f, cColor(1, 2, 3, 4));
  EXPECT_EQ(cColor(1, 2, 3, 4) - cColor(1, 1, 1, 1), cColor(0, 1, 2, 3));
}

TEST(MathTypes, ColorLinearSpaceRaisesAlphaOnlyWhenAsked) {
  cColor c(0.25f, 0.5f, 1.f, 0.5f);
  // ToSRGB takes the square root of each colour channel, and the flag decides whether alpha
  // follows. ToLinearSpace goes the other way with the exponent as first argument: 0.25 squared is
  // 0.0625, 0.5 cubed is 0.125.
  cColor cSrgb = c.ToSRGB(false);
  EXPECT_FLOAT_EQ(cSrgb.r, 0.5f);
  EXPECT_FLOAT_EQ(cSrgb.g, std::sqrt(0.5f));
  EXPECT_FLOAT_EQ(cSrgb.b, 1.f);
  EXPECT_EQ(cSrgb.a, 0.5f);
  EXPECT_FLOAT_EQ(c.ToSRGB(true).a, std::sqrt(0.5f));

  cColor cLinear = c.ToLinearSpace(2.f, true);
  EXPECT_EQ(cLinear, cColor(0.0625f, 0.25f, 1.f, 0.25f));
  EXPECT_FLOAT_EQ(c.ToLinearSpace(3.f, false).g, 0.125f);
}

TEST(MathTypes, PlaneFromNormalPointKeepsNormalUnscaled) {
  // d is minus the dot product of normal and point: -(0*5 + 2*3 + 0*1) = -6. Normalize must divide
  // d by the normal's length 2 as well, giving -3, or the plane would move.
  cPlanef plane(cVector3f(0, 2, 0), cVector3f(5, 3, 1));
  EXPECT_EQ(plane, cPlanef(0, 2, 0, -6));
  EXPECT_EQ(plane.GetNormal(), cVector3f(0, 2, 0));
  plane.Normalize();
  EXPECT_EQ(plane, cPlanef(0, 1, 0, -3));
  EXPECT_EQ(plane * 2.f, cPlanef(0, 2, 0, -6));
}

TEST(MathTypes, PlaneFromPointsHasUnitNormalByRightHandRule) {
  // The edges from the first point are (1, 0, 0) and (0, 1, 0), and their cross product is +Z.
  // Swapping the last two points would flip the normal.
  cPlanef plane(cVector3f(0, 0, 2), cVector3f(1, 0, 2), cVector3f(0, 1, 2));
  EXPECT_FLOAT_EQ(plane.a, 0.f);
  EXPECT_FLOAT_EQ(plane.b, 0.f);
  EXPECT_FLOAT_EQ(plane.c, 1.f);
  EXPECT_FLOAT_EQ(plane.d, -2.f);
}

TEST(MathTypes, RectConstructors) {
  cRect2f r(1, 2);
  EXPECT_EQ(r.w, 0.f);
  EXPECT_EQ(r.h, 0.f);
  cRect2l rl(1, 2, 3, 4);
  EXPECT_EQ(rl.x + rl.y + rl.w + rl.h, 10);
}

TEST(MathTypes, QuaternionConstructorTakesScalarFirst) {
  cQuaternion q(0.5f, 1, 2, 3);
  EXPECT_EQ(q.v, cVector3f(1, 2, 3));
  EXPECT_EQ(q.w, 0.5f);
  EXPECT_EQ(cQuaternion(), cQuaternion_Identity);
  EXPECT_FLOAT_EQ(q.SqrLength(), 14.25f);
  EXPECT_FLOAT_EQ(q.SqrLengthXYZ(), 14.f);
  q.SetXYZ(cVector3f(0, 0, 0));
  EXPECT_EQ(q, cQuaternion(0.5f, 0, 0, 0));
}

TEST(MathTypes, QuaternionHamiltonProduct) {
  cQuaternion qI(0, 1, 0, 0), qJ(0, 0, 1, 0), qK(0, 0, 0, 1);
  EXPECT_EQ(qI * qJ, qK);
  EXPECT_EQ(qJ * qI, cQuaternion(0, 0, 0, -1));
  EXPECT_EQ(qI * qI, cQuaternion(-1, 0, 0, 0));
}

TEST(MathTypes, QuaternionNormalizeDividesAllFourAndReturnsLength) {
  cQuaternion q(0, 0, 3, 4);
  EXPECT_FLOAT_EQ(q.Normalize(), 5.f);
  EXPECT_FLOAT_EQ(q.v.y, 0.6f);
  EXPECT_FLOAT_EQ(q.v.z, 0.8f);
}

TEST(MathTypes, QuaternionFromAngleAxisKeepsAxisUnnormalised) {
  // The vector part is the axis times sin(angle / 2), which is 1 for a half turn. An axis of
  // length 2 therefore gives y = 2, and a unit quaternion needs a unit axis.
  cQuaternion q(kPi, cVector3f(0, 2, 0));
  EXPECT_NEAR(q.w, 0.f, 1e-6f);
  EXPECT_FLOAT_EQ(q.v.y, 2.f);
}

TEST(MathTypes, QuaternionZRotationRoundTripsThroughMatrix) {
  float fT = 0.7f;
  cQuaternion q(fT, cVector3f(0, 0, 1));
  EXPECT_FLOAT_EQ(q.v.z, std::sin(fT / 2));
  EXPECT_FLOAT_EQ(q.w, std::cos(fT / 2));

  // Starting from zeros makes a write outside the rotation part show up in the checks after the
  // loop.
  cMatrixf mtx = cMatrixf_Zero;
  q.ToRotationMatrix(mtx);
  cMatrixf mtxZ = cMath::MatrixRotateZ(fT);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(mtx.m[r][c], mtxZ.m[r][c], 1e-6f) << r << "," << c;
  // Only the upper 3x3 is written.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(mtx.m[i][3], 0.f);
    EXPECT_EQ(mtx.m[3][i], 0.f);
  }
  EXPECT_EQ(mtx.m[3][3], 0.f);
}

struct tFromMatrixCase {
  const char* msName;
  cMatrixf mMtx;
  cQuaternion mExpected;
};

class QuaternionFromMatrix : public ::testing::TestWithParam<tFromMatrixCase> {};

TEST_P(QuaternionFromMatrix, TakesEachBranchAndGivesExpectedQuaternion) {
  const tFromMatrixCase& aCase = GetParam();
  cQuaternion q(aCase.mMtx);
  EXPECT_NEAR(q.v.x, aCase.mExpected.v.x, 1e-6f);
  EXPECT_NEAR(q.v.y, aCase.mExpected.v.y, 1e-6f);
  EXPECT_NEAR(q.v.z, aCase.mExpected.v.z, 1e-6f);
  EXPECT_NEAR(q.w, aCase.mExpected.w, 1e-6f);
}

// The identity and the quarter turn have a positive 3x3 trace, which yields w: trace 1 gives
// sqrt(1 + 1) / 2 = 0.7071. The half turns have trace -1 and w = 0, so they must be solved from
// the diagonal, where z, x and y are largest in turn. Both q and -q describe the same rotation,
// and these cases fix the negative sign.
INSTANTIATE_TEST_SUITE_P(
    MathTypes, QuaternionFromMatrix,
    ::testing::Values(
        tFromMatrixCase{"Identity", cMatrixf_Identity, cQuaternion(1, 0, 0, 0)},
        tFromMatrixCase{"HalfTurnAboutZ", cMatrixf(-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
                        cQuaternion(0, 0, 0, -1)},
        tFromMatrixCase{"HalfTurnAboutX", cMatrixf(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1),
                        cQuaternion(0, -1, 0, 0)},
        tFromMatrixCase{"HalfTurnAboutY", cMatrixf(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1),
                        cQuaternion(0, 0, -1, 0)},
        tFromMatrixCase{"QuarterTurnAboutZ", cMatrixf(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
                        cQuaternion(std::sqrt(0.5f), 0, 0, std::sqrt(0.5f))}),
    [](const auto& aInfo) { return tString(aInfo.param.msName); });

TEST(MathTypes, QuaternionFromMatrixRoundTripsAnyRotationWithNonNegativeW) {
  const cVector3f vAngles[] = {{0.1f, 0.2f, 0.3f}, {2.5f, -1.2f, 0.4f}, {-3.f, 0.3f, 2.9f},
                               {1.5f, 1.5f, -1.5f}, {0.f, 3.1f, 0.f}};
  for (const cVector3f& vRot : vAngles) {
    // Comparing matrices instead of quaternions avoids the choice between q and -q. The last angle
    // set, 3.1 about Y, has a trace near -1, so w is close to zero there.
    cMatrixf mtx = cMath::MatrixRotate(vRot, eEulerRotationOrder_XYZ);
    cQuaternion q(mtx);
    EXPECT_GE(q.w, 0.f);
    EXPECT_NEAR(q.Length(), 1.f, 1e-5f);
    EXPECT_TRUE(cMath::MatrixIsEqual(cMath::MatrixQuaternion(q), mtx, 1e-5f)) << vRot.ToString();
  }
}

TEST(MathTypes, MatrixAccessorsUseRowsAndColumnThree) {
  cMatrixf mtx = cMath::MatrixTranslate(cVector3f(1, 2, 3));
  EXPECT_EQ(mtx.GetTranslation(), cVector3f(1, 2, 3));
  EXPECT_EQ(mtx.GetRight(), cVector3f(1, 0, 0));

  cMatrixf mtxRows(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  // Right, up and forward are the first three entries of rows 0, 1 and 2; translation is read down
  // column 3, hence 3, 7, 11.
  EXPECT_EQ(mtxRows.GetUp(), cVector3f(4, 5, 6));
  EXPECT_EQ(mtxRows.GetForward(), cVector3f(8, 9, 10));
  EXPECT_EQ(mtxRows.GetTranslation(), cVector3f(3, 7, 11));
  EXPECT_EQ(mtxRows.GetRotation(), cMatrixf(0, 1, 2, 0, 4, 5, 6, 0, 8, 9, 10, 0, 0, 0, 0, 1));
  EXPECT_EQ(mtxRows.GetTranspose().m[0][3], 12.f);
  EXPECT_EQ(cMatrixf(cVector4f(0, 1, 2, 3), cVector4f(4, 5, 6, 7), cVector4f(8, 9, 10, 11),
                     cVector4f(12, 13, 14, 15)),
            mtxRows);

  cMatrixf mtxSet = cMatrixf_Zero;
  // SetRotation copies the 3x3 part and leaves the rest alone, so m[3][3] stays 0, whereas
  // GetRotation above fills the rest from the identity and gives 1.
  mtxSet.SetRotation(mtxRows);
  EXPECT_EQ(mtxSet, cMatrixf(0, 1, 2, 0, 4, 5, 6, 0, 8, 9, 10, 0, 0, 0, 0, 0));
  mtxSet.SetUp(cVector3f(-1, -2, -3));
  mtxSet.SetTranslation(cVector3f(7, 8, 9));
  EXPECT_EQ(mtxSet, cMatrixf(0, 1, 2, 7, -1, -2, -3, 8, 8, 9, 10, 9, 0, 0, 0, 0));
}

TEST(MathTypes, MatrixToStringListsRowsWithThreeDecimals) {
  cMatrixf mtx(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, -15.5f);
  EXPECT_STREQ(mtx.ToString(),
               "[0.000, 1.000, 2.000, 3.000] [4.000, 5.000, 6.000, 7.000] "
               "[8.000, 9.000, 10.000, 11.000] [12.000, 13.000, 14.000, -15.500]");
  // -3.4e38 prints as 44 characters with three decimals. Sixteen of them plus 35 characters of
  // brackets, commas and spaces make 739, which has to stay under 1024.
  cMatrixf mtxHuge = cMatrixf_Zero;
  for (auto& vRow : mtxHuge.m)
    for (float& fVal : vRow) fVal = -3.4e38f;
  EXPECT_LT(std::strlen(mtxHuge.ToString()), 1024u);
}

TEST(MathTypes, NamedConstantsHaveTheirValues) {
  EXPECT_EQ(cVector3f_Forward, cVector3f(0, 0, 1));
  EXPECT_EQ(cVector2f_Down, cVector2f(0, -1));
  EXPECT_EQ(cVector2l_MinusOne, cVector2l(-1, -1));
  EXPECT_EQ(cMatrixf_Identity, cMatrixf());
  EXPECT_EQ(cMatrixf_Zero.m[3][3], 0.f);
  EXPECT_EQ(cColor_Green, cColor(0, 1, 0, 1));
  EXPECT_EQ(int(eEulerRotationOrder_ZYX), 5);
}

}  // namespace
}  // namespace vyke
