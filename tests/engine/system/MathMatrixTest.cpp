/*
 * Checks the matrix half of cMath by comparing its results with values worked out by hand, or with
 * the same result reached by another route. Two helpers compare vectors and matrices within a
 * tolerance, and exact comparison is kept for results that must come through without rounding. Two
 * suites run from tables of cases, one for quarter turns and one for perspective matrices. The
 * tests share no mutable state, so they can run in any order. Throughout, points are column
 * vectors, translation sits in the last column, and a product applies its right factor first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/system/Math.h"

namespace vyke {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The tolerance is absolute and applies to each component on its own, so it suits values near 1;
// tests with larger numbers or longer calculations pass a wider one. A failure is reported at the
// line in this helper, which is why callers that loop add a SCOPED_TRACE.
void ExpectVecNear(const cVector3f& avActual, const cVector3f& avExpected, float afEps = 1e-5f) {
  EXPECT_NEAR(avActual.x, avExpected.x, afEps);
  EXPECT_NEAR(avActual.y, avExpected.y, afEps);
  EXPECT_NEAR(avActual.z, avExpected.z, afEps);
}

// The sixteen elements collapse into one bool, so the message prints both matrices to show which
// element is off. The comparison is strict: a difference of exactly afEps fails.
void ExpectMatrixNear(const cMatrixf& aActual, const cMatrixf& aExpected, float afEps = 1e-5f) {
  EXPECT_TRUE(cMath::MatrixIsEqual(aActual, aExpected, afEps))
      << "actual " << tString(aActual.ToString()) << "\nexpected " << aExpected.ToString();
}

// The origin shows the difference best: a point transform takes it to (1, 2, 3), while the 3x3
// product leaves translation out and keeps it at zero, as a direction needs.
TEST(MathMatrix, PointTransformAddsTranslationAndThreeByThreeDoesNot) {
  cMatrixf mtx = cMath::MatrixTranslate(cVector3f(1, 2, 3));
  EXPECT_EQ(cMath::MatrixMul(mtx, cVector3f(0, 0, 0)), cVector3f(1, 2, 3));
  EXPECT_EQ(cMath::MatrixMul3x3(mtx, cVector3f(0, 0, 0)), cVector3f(0, 0, 0));
}

// The point (1, 0, 0) is first turned to (0, 1, 0) and then moved by (1, 2, 3) to (1, 3, 3). With
// the factors swapped it would move to (2, 2, 3) first and end at (-2, 2, 3).
TEST(MathMatrix, ProductAppliesRightFactorFirst) {
  cMatrixf mtx = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(1, 2, 3)), cMath::MatrixRotateZ(kPi / 2));
  ExpectVecNear(cMath::MatrixMul(mtx, cVector3f(1, 0, 0)), cVector3f(1, 3, 3));
  EXPECT_EQ(cMath::MatrixMulScalar(cMatrixf_Identity, 3.f).m[2][2], 3.f);
}

// Row three is (0, 0, 0, 2), so w comes out as 2 for this point and (2, 4, 6) is halved.
TEST(MathMatrix, MulDivideWDividesByRowThree) {
  cMatrixf mtx = cMatrixf_Identity;
  mtx.m[3][3] = 2.f;
  EXPECT_EQ(cMath::MatrixMulDivideW(mtx, cVector3f(2, 4, 6)), cVector3f(1, 2, 3));
}

// One row of the quarter turn table. The function pointer lets a single test body run all three
// elementary rotations.
struct tAxisCase {
  const char* msName;
  cMatrixf (*mpRotate)(float);
  cVector3f mvIn, mvOut;
};

class MathMatrixElementary : public ::testing::TestWithParam<tAxisCase> {};

// A positive angle turns X to Y, Y to Z and Z to X. A rotation with the opposite sign would give
// the negated axis and fail.
TEST_P(MathMatrixElementary, QuarterTurnMapsAxisToNextAxis) {
  const tAxisCase& aCase = GetParam();
  ExpectVecNear(cMath::MatrixMul(aCase.mpRotate(kPi / 2), aCase.mvIn), aCase.mvOut);
}

// The lambda turns the row's name into the suffix of the test name, so names here must be unique
// and hold only characters googletest accepts.
INSTANTIATE_TEST_SUITE_P(
    MathMatrix, MathMatrixElementary,
    ::testing::Values(tAxisCase{"Z", &cMath::MatrixRotateZ, {1, 0, 0}, {0, 1, 0}},
                      tAxisCase{"X", &cMath::MatrixRotateX, {0, 1, 0}, {0, 0, 1}},
                      tAxisCase{"Y", &cMath::MatrixRotateY, {0, 0, 1}, {1, 0, 0}}),
    [](const auto& aInfo) { return tString(aInfo.param.msName); });

// Applies the elementary rotations one after another, in the order the name gives.
cVector3f RotateInSequence(const char* asOrder, const cVector3f& avAngles, cVector3f avVec) {
  // Each pass replaces the vector with its rotated self, so the first letter acts first. The angle
  // is chosen by axis and not by position: in "ZXY" the first turn still uses avAngles.z.
  for (const char* pC = asOrder; *pC; ++pC) {
    if (*pC == 'X') avVec = cMath::MatrixMul(cMath::MatrixRotateX(avAngles.x), avVec);
    if (*pC == 'Y') avVec = cMath::MatrixMul(cMath::MatrixRotateY(avAngles.y), avVec);
    if (*pC == 'Z') avVec = cMath::MatrixMul(cMath::MatrixRotateZ(avAngles.z), avVec);
  }
  return avVec;
}

// With the right factor acting first, XYZ means the product Z * Y * X. The expected point comes
// from single-axis turns, so the check does not depend on how MatrixRotate builds its product.
TEST(MathMatrix, EulerOrderNamesAxesInTheOrderTheyAct) {
  const struct {
    eEulerRotationOrder mOrder;
    const char* msAxes;
  } kCases[] = {{eEulerRotationOrder_XYZ, "XYZ"}, {eEulerRotationOrder_XZY, "XZY"},
                {eEulerRotationOrder_YXZ, "YXZ"}, {eEulerRotationOrder_YZX, "YZX"},
                {eEulerRotationOrder_ZXY, "ZXY"}, {eEulerRotationOrder_ZYX, "ZYX"}};
  // The three angles differ and none is zero, so two swapped axes change the result and cannot go
  // unnoticed.
  const cVector3f vAngles(0.4f, -0.7f, 1.1f), vPoint(1, 2, 3);
  for (const auto& aCase : kCases) {
    SCOPED_TRACE(aCase.msAxes);
    ExpectVecNear(cMath::MatrixMul(cMath::MatrixRotate(vAngles, aCase.mOrder), vPoint),
                  RotateInSequence(aCase.msAxes, vAngles, vPoint));
  }
  // LastEnum names no order, and the result is then the identity.
  EXPECT_EQ(cMath::MatrixRotate(vAngles, eEulerRotationOrder_LastEnum), cMatrixf_Identity);
}

// The middle angle, 0.2, lies well inside a quarter turn either way, so the angles put in are the
// ones expected back.
TEST(MathMatrix, EulerAnglesInvertXYZRotation) {
  cMatrixf mtx = cMath::MatrixRotate(cVector3f(0.1f, 0.2f, 0.3f), eEulerRotationOrder_XYZ);
  ExpectVecNear(cMath::MatrixToEulerAngles(mtx, eEulerRotationOrder_XYZ), cVector3f(0.1f, 0.2f, 0.3f));
}

// Any rotation away from gimbal lock has a second set of angles: x and z shifted by half a turn,
// and y replaced by pi - y. Here y = -0.4 gives pi + 0.4. Building a matrix from the second set
// must return the first matrix.
TEST(MathMatrix, EulerMultiSolutionGivesTwoAnglesForTheSameRotation) {
  cMatrixf mtx = cMath::MatrixRotate(cVector3f(0.5f, -0.4f, 2.0f), eEulerRotationOrder_XYZ);
  cVector3f vSol1, vSol2;
  cMath::MatrixToEulerAnglesMultiSolution(mtx, eEulerRotationOrder_XYZ, vSol1, vSol2);
  ExpectVecNear(vSol1, cVector3f(0.5f, -0.4f, 2.0f));
  EXPECT_NEAR(vSol2.y, kPi + 0.4f, 1e-5f);
  ExpectMatrixNear(cMath::MatrixRotate(vSol2, eEulerRotationOrder_XYZ), mtx);
}

TEST(MathMatrix, EulerMultiSolutionAtGimbalLockMirrorsFirstSolution) {
  // m20 = -1: pitch of a quarter turn.
  cMatrixf mtx = cMath::MatrixRotate(cVector3f(0.f, kPi / 2, 0.f), eEulerRotationOrder_XYZ);
  // Pinned to exactly -1 so that the gimbal lock case does not hang on how the sine of a rounded
  // pi / 2 comes out.
  mtx.m[2][0] = -1.f;
  cVector3f vSol1, vSol2;
  cMath::MatrixToEulerAnglesMultiSolution(mtx, eEulerRotationOrder_XYZ, vSol1, vSol2);
  // At gimbal lock the first solution must equal what the single-solution call gives. The second
  // is derived from it: half a turn less on x and z, and pi - y, which for a y of pi / 2 is the
  // same pitch again.
  EXPECT_EQ(vSol1, cMath::MatrixToEulerAngles(mtx, eEulerRotationOrder_XYZ));
  EXPECT_NEAR(vSol2.x, vSol1.x - kPi, 1e-5f);
  EXPECT_NEAR(vSol2.y, kPi - vSol1.y, 1e-5f);
  EXPECT_NEAR(vSol2.z, vSol1.z - kPi, 1e-5f);
}

// The decomposition's signs make the angles those that turn A back onto B.
TEST(MathMatrix, EulerAngleDistanceGivesAnglesFromAToB) {
  ExpectVecNear(cMath::MatrixEulerAngleDistance(cMatrixf_Identity, cMatrixf_Identity), cVector3f(0, 0, 0));
  ExpectVecNear(cMath::MatrixEulerAngleDistance(cMath::MatrixRotateX(0.5f), cMatrixf_Identity),
                cVector3f(-0.5f, 0, 0));
  ExpectVecNear(cMath::MatrixEulerAngleDistance(cMath::MatrixRotateY(0.3f), cMatrixf_Identity),
                cVector3f(0, -0.3f, 0));
  ExpectVecNear(cMath::MatrixEulerAngleDistance(cMath::MatrixRotateZ(0.7f), cMatrixf_Identity),
                cVector3f(0, 0, -0.7f));
  // Turned into B's frame: B's upper 3x3 is applied to the angles.
  cMatrixf mtxB = cMath::MatrixRotateZ(kPi / 2);
  // A is B followed on the right by a turn of 0.5 about X, so the way back is (-0.5, 0, 0) before
  // B is applied. B's quarter turn about Z takes X to Y, which gives (0, -0.5, 0).
  ExpectVecNear(cMath::MatrixEulerAngleDistance(cMath::MatrixMul(mtxB, cMath::MatrixRotateX(0.5f)), mtxB),
                cVector3f(0, -0.5f, 0));
}

// A pure translation has an inverse that can be read off. The general matrix mixes translation,
// rotation and uneven scale, so it is checked by multiplying it with its inverse.
TEST(MathMatrix, InverseUndoesTranslationAndGeneralMatrices) {
  ExpectMatrixNear(cMath::MatrixInverse(cMath::MatrixTranslate(cVector3f(1, 2, 3))),
                   cMath::MatrixTranslate(cVector3f(-1, -2, -3)));

  cMatrixf mtx = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(4, -2, 7)),
                                  cMath::MatrixMul(cMath::MatrixRotate(cVector3f(0.3f, 1.2f, -0.5f),
                                                                       eEulerRotationOrder_XYZ),
                                                   cMath::MatrixScale(cVector3f(2, 3, 0.5f))));
  // Rotation and translation leave the determinant alone, so only the scale counts: 2 * 3 * 0.5 =
  // 3.
  EXPECT_NEAR(cMath::MatrixDeterminant(mtx), 3.f, 1e-4f);
  ExpectMatrixNear(cMath::MatrixMul(mtx, cMath::MatrixInverse(mtx)), cMatrixf_Identity, 1e-5f);
  EXPECT_FLOAT_EQ(cMath::MatrixDeterminant(cMath::MatrixScale(cVector3f(2, 3, 4))), 24.f);
}

TEST(MathMatrix, Inverse3x3KeepsAdjugateForRotationsAndDividesOtherwise) {
  cMatrixf mtxRot = cMath::MatrixRotate(cVector3f(0.3f, 1.2f, -0.5f), eEulerRotationOrder_XYZ);
  ExpectMatrixNear(cMath::MatrixInverse3x3(mtxRot, true), mtxRot);
  // The inverse of a pure rotation is its transpose, which gives an expected value without a
  // second inversion.
  ExpectMatrixNear(cMath::MatrixInverse3x3(mtxRot, false), mtxRot.GetTranspose());

  cMatrixf mtxScaled = cMath::MatrixScale(cVector3f(2, 4, 8));
  // The translation is set to show that it is dropped: the expected matrix holds the reciprocal
  // scales and no translation.
  mtxScaled.SetTranslation(cVector3f(5, 5, 5));
  ExpectMatrixNear(cMath::MatrixInverse3x3(mtxScaled, false), cMath::MatrixScale(cVector3f(0.5f, 0.25f, 0.125f)));

  // Within 0.01 of 1 the adjugate is not divided.
  cMatrixf mtxNearOne = cMath::MatrixScale(cVector3f(1.005f, 1.f, 1.f));
  // The determinant is 1.005 and the adjugate's element here is 1.005 * 1. Division would bring it
  // to 1, so 1.005 shows that it was skipped.
  EXPECT_FLOAT_EQ(cMath::MatrixInverse3x3(mtxNearOne, false).m[1][1], 1.005f);
}

// The changed element is in the bottom row, so that row must be compared too. Both 0.25 values are
// exact in binary, which makes the second check a true test of the boundary: a difference equal to
// epsilon is not equal.
TEST(MathMatrix, IsEqualNeedsEveryElementStrictlyWithinEpsilon) {
  cMatrixf mtx = cMatrixf_Identity;
  mtx.m[3][1] = 0.25f;
  EXPECT_TRUE(cMath::MatrixIsEqual(mtx, cMatrixf_Identity, 0.3f));
  EXPECT_FALSE(cMath::MatrixIsEqual(mtx, cMatrixf_Identity, 0.25f));
}

// The constructor lists elements row by row, so the first row, 1, 4, 7, 10, holds the x of each
// vector. The fourth vector lands in the translation column, and the bottom row stays 0, 0, 0, 1.
TEST(MathMatrix, UnitVectorsBecomeColumns) {
  cMatrixf mtx = cMath::MatrixUnitVectors(cVector3f(1, 2, 3), cVector3f(4, 5, 6), cVector3f(7, 8, 9),
                                          cVector3f(10, 11, 12));
  EXPECT_EQ(mtx, cMatrixf(1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12, 0, 0, 0, 1));
}

// The plane is y = 1, since its equation is y - 1 = 0. A point at y = 5 lies 4 above it and goes
// to 4 below, y = -3. A point on the plane stays where it is.
TEST(MathMatrix, PlaneMirrorReflectsPointsThroughThePlane) {
  cMatrixf mtx = cMath::MatrixPlaneMirror(cPlanef(0, 1, 0, -1));
  ExpectVecNear(cMath::MatrixMul(mtx, cVector3f(3, 5, 2)), cVector3f(3, -3, 2));
  ExpectVecNear(cMath::MatrixMul(mtx, cVector3f(3, 1, 2)), cVector3f(3, 1, 2));
}

TEST(MathMatrix, SlerpBlendsRotationAndTranslation) {
  cMatrixf mtxB = cMath::MatrixTranslate(cVector3f(2, 0, 0));
  ExpectMatrixNear(cMath::MatrixSlerp(0.5f, cMatrixf_Identity, mtxB, true),
                   cMath::MatrixTranslate(cVector3f(1, 0, 0)));

  ExpectMatrixNear(cMath::MatrixSlerp(0.5f, cMatrixf_Identity, cMath::MatrixRotateZ(1.f), true),
                   cMath::MatrixRotateZ(0.5f));

  // A scale of 3 could not survive a blend of pure rotations, so getting mtxA back exactly shows
  // that a factor below 0 returns the first matrix untouched. A factor of 1 returns the second in
  // the same way.
  cMatrixf mtxA = cMath::MatrixScale(cVector3f(3, 3, 3));
  EXPECT_EQ(cMath::MatrixSlerp(-0.5f, mtxA, mtxB, true), mtxA);
  EXPECT_EQ(cMath::MatrixSlerp(1.f, mtxA, mtxB, true), mtxB);
}

// The inputs of one projection, then the four elements that depend on them. The rows below fill
// the fields by position, so the order of the fields matters.
struct tPerspectiveCase {
  float mfNear, mfFar, mfFov, mfAspect;
  bool mbInfinite;
  float mf00, mf11, mf22, mf23;
};

class MathMatrixPerspective : public ::testing::TestWithParam<tPerspectiveCase> {};

// Elements not set here must be zero. The -1 in row three makes w equal to -z, which is the
// distance in front of a viewer looking down negative Z.
TEST_P(MathMatrixPerspective, HasTheExpectedElements) {
  const tPerspectiveCase& c = GetParam();
  cMatrixf mtx = cMath::MatrixPerspectiveProjection(c.mfNear, c.mfFar, c.mfFov, c.mfAspect, c.mbInfinite);
  cMatrixf mtxExpected = cMatrixf_Zero;
  mtxExpected.m[0][0] = c.mf00;
  mtxExpected.m[1][1] = c.mf11;
  mtxExpected.m[2][2] = c.mf22;
  mtxExpected.m[2][3] = c.mf23;
  mtxExpected.m[3][2] = -1.f;
  ExpectMatrixNear(mtx, mtxExpected);
}

// Element 11 is 1 / tan(fov / 2), and element 00 is that divided by the aspect: a fov of pi / 2
// with aspect 2 gives 1 and 0.5. For near 1 and far 100, element 22 is -(100 + 1) / 99 and element
// 23 is -2 * 100 * 1 / 99. In the infinite form they become -1 and -2 * near, and the far value
// plays no part.
INSTANTIATE_TEST_SUITE_P(MathMatrix, MathMatrixPerspective,
                         ::testing::Values(tPerspectiveCase{1, 100, kPi / 2, 1, false, 1, 1, -101.f / 99, -200.f / 99},
                                           tPerspectiveCase{1, 100, kPi / 2, 1, true, 1, 1, -1, -2},
                                           tPerspectiveCase{0.5f, 10, kPi / 2, 2, false, 0.5f, 1, -10.5f / 9.5f,
                                                            -10.f / 9.5f},
                                           tPerspectiveCase{0.1f, 50, kPi / 3, 1, true, std::sqrt(3.f),
                                                            std::sqrt(3.f), -1, -0.2f}));

// For z = -2 the row gives (104 - 200) / 48 = -2, and dividing by w = 2 gives -1. The far plane at
// z = -50 comes to 1 in the same way.
TEST(MathMatrix, PerspectiveMapsNearAndFarToMinusOneAndOne) {
  cMatrixf mtx = cMath::MatrixPerspectiveProjection(2, 50, 1.f, 1.5f, false);
  EXPECT_NEAR(cMath::MatrixMulDivideW(mtx, cVector3f(0, 0, -2)).z, -1.f, 1e-5f);
  EXPECT_NEAR(cMath::MatrixMulDivideW(mtx, cVector3f(0, 0, -50)).z, 1.f, 1e-5f);
}

TEST(MathMatrix, OrthographicProjectionsMapTheViewVolumeToTheUnitCube) {
  // A size of 4 by 8 means half extents of 2 and 4, so the corner (2, 4) at the near distance 1
  // goes to (1, 1, -1). Row three stays 0, 0, 0, 1, so no division by w is needed.
  cMatrixf mtx = cMath::MatrixOrthographicProjection(1, 11, cVector2f(4, 8));
  ExpectVecNear(cMath::MatrixMul(mtx, cVector3f(2, 4, -1)), cVector3f(1, 1, -1));
  ExpectVecNear(cMath::MatrixMul(mtx, cVector3f(-2, -4, -11)), cVector3f(-1, -1, 1));
  EXPECT_EQ(mtx.m[3][3], 1.f);
  EXPECT_EQ(mtx.m[3][2], 0.f);

  // This overload takes a box that need not be centred. Its z values are distances ahead of the
  // viewer, hence the minus signs when the corners are turned into points.
  cVector3f vMin(-1, 2, 3), vMax(3, 6, 13);
  cMatrixf mtxBox = cMath::MatrixOrthographicProjection(vMin, vMax);
  ExpectVecNear(cMath::MatrixMul(mtxBox, cVector3f(vMin.x, vMin.y, -vMin.z)), cVector3f(-1, -1, -1));
  ExpectVecNear(cMath::MatrixMul(mtxBox, cVector3f(vMax.x, vMax.y, -vMax.z)), cVector3f(1, 1, 1));
}

TEST(MathMatrix, ObliqueNearPlaneReplacesOnlyRowTwo) {
  cMatrixf mtxProj = cMath::MatrixPerspectiveProjection(1, 100, kPi / 2, 1, false);
  // The ordinary near plane, facing into the view, gives the projection back.
  ExpectMatrixNear(cMath::ProjectionMatrixObliqueNearClipPlane(mtxProj, cPlanef(0, 0, -1, -1)), mtxProj, 1e-4f);

  // A tilted plane through (0, 0, -5), with its normal scaled to unit length.
  cPlanef plane(cVector3f(0, 1, -1) * (1.f / std::sqrt(2.f)), cVector3f(0, 0, -5));
  cMatrixf mtxOblique = cMath::ProjectionMatrixObliqueNearClipPlane(mtxProj, plane);
  // Rows 0, 1 and 3 must be copied bit for bit: they give x, y and w, so the image stays the same
  // and only depth changes.
  for (int r : {0, 1, 3})
    for (int c = 0; c < 4; ++c) EXPECT_EQ(mtxOblique.m[r][c], mtxProj.m[r][c]);
  // A point on the clip plane lands on the near plane of clip space.
  EXPECT_NEAR(cMath::MatrixMulDivideW(mtxOblique, cVector3f(0.5f, -1.f, -6.f)).z, -1.f, 1e-4f);
}

// With an identity projection the screen centre at depth 0.5 is the origin. The top right corner
// at depth 1 is (1, 1, 1) in clip space and comes back as (-1, -1, -1). Callers get the view point
// with its sign reversed.
TEST(MathMatrix, UnProjectGivesTheNegatedViewPoint) {
  cRect2f rect(0, 0, 100, 100);
  ExpectVecNear(cMath::Vector3UnProject(cVector3f(50, 50, 0.5f), rect, cMatrixf_Identity), cVector3f(0, 0, 0));
  ExpectVecNear(cMath::Vector3UnProject(cVector3f(100, 0, 1), rect, cMatrixf_Identity), cVector3f(-1, -1, -1));

  cMatrixf mtxProj = cMath::MatrixPerspectiveProjection(1, 100, 1.2f, 1.5f, false);
  cRect2f rectView(10, 20, 300, 200);
  cVector3f vPoint(1.5f, -0.5f, -7.f);
  cVector3f vNdc = cMath::MatrixMulDivideW(mtxProj, vPoint);
  // The forward mapping, written out by hand: x and y go from -1..1 to the rectangle, with y
  // flipped because screen y grows downwards, and depth goes to 0..1. The rectangle has an offset
  // and unequal sides, so a lost offset or swapped side would show.
  cVector3f vScreen(rectView.x + (vNdc.x + 1.f) * 0.5f * rectView.w, rectView.y + (1.f - vNdc.y) * 0.5f * rectView.h,
                    (vNdc.z + 1.f) * 0.5f);
  ExpectVecNear(cMath::Vector3UnProject(vScreen, rectView, mtxProj), vPoint * -1.f, 1e-3f);
}

}  // namespace
}  // namespace vyke
