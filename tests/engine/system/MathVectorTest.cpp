/*
 * Checks the cMath helpers for vectors and angles with inputs whose results can be worked out by
 * hand. Much of the weight lies on edge cases: zero vectors, goals nearer than one step, and
 * angles that wrap past a full turn. Where two functions are inverses, such as point to angle and
 * angle to point, the result of one is fed into the other to show that they share a convention.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/system/Math.h"

namespace vyke {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void ExpectVecNear(const cVector3f& avActual, const cVector3f& avExpected, float afEps = 1e-5f) {
  EXPECT_NEAR(avActual.x, avExpected.x, afEps);
  EXPECT_NEAR(avActual.y, avExpected.y, afEps);
  EXPECT_NEAR(avActual.z, avExpected.z, afEps);
}

TEST(MathVector, DistancesUseTheNamedComponents) {
  // The differences are 3, 4 and 12, so each choice of axes gives its own result: xy 5, xz squared
  // 153, yz sqrt(160) and xyz 13. A mixed-up component can't pass by chance.
  cVector3f vA(1, 2, 3), vB(4, 6, 15);
  EXPECT_FLOAT_EQ(cMath::Vector2Dist(vA, vB), 5.f);
  EXPECT_FLOAT_EQ(cMath::Vector2DistSqr(vA, vB), 25.f);
  EXPECT_FLOAT_EQ(cMath::Vector2DistSqrXZ(vA, vB), 9.f + 144.f);
  EXPECT_FLOAT_EQ(cMath::Vector2DistYZ(vA, vB), std::sqrt(16.f + 144.f));
  EXPECT_FLOAT_EQ(cMath::Vector3Dist(vA, vB), 13.f);
  EXPECT_FLOAT_EQ(cMath::Vector2Dist(cVector2f(0, 0), cVector2f(3, 4)), 5.f);
}

TEST(MathVector, ProductsProjectionsAndReflections) {
  EXPECT_EQ(cMath::Vector3Cross(cVector3f(1, 0, 0), cVector3f(0, 1, 0)), cVector3f(0, 0, 1));
  EXPECT_EQ(cMath::Vector3Dot(cVector3f(1, 2, 3), cVector3f(4, 5, 6)), 32.f);
  // The axis need not be a unit vector: dot product 8 over squared length 4 gives 2, and 2 * (0,
  // 2, 0) is (0, 4, 0).
  EXPECT_EQ(cMath::Vector3Project(cVector3f(3, 4, 5), cVector3f(0, 2, 0)), cVector3f(0, 4, 0));
  EXPECT_EQ(cMath::ProjectVector2D(cVector2f(3, 4), cVector2f(2, 0)), cVector2f(3, 0));
  EXPECT_EQ(cMath::Vector3ProjectOnPlane(cVector3f(3, 4, 5), cVector3f(0, 1, 0)), cVector3f(3, 0, 5));
  EXPECT_EQ(cMath::Vector3Reflect(cVector3f(1, -1, 0), cVector3f(0, 1, 0)), cVector3f(1, 1, 0));

  // A zero axis has squared length 0, so an unguarded division would give NaN.
  cVector3f vProj = cMath::Vector3Project(cVector3f(1, 2, 3), cVector3f(0));
  EXPECT_TRUE(cMath::IsValidVector3f(vProj));
}

TEST(MathVector, AngleOfEqualUnitVectorsIsExactlyZero) {
  cVector3f v = cMath::Vector3Normalize(cVector3f(1, 2, 3));
  // Rounding can push the dot product of equal unit vectors just above 1, where acos gives NaN. An
  // exact zero is expected even then.
  EXPECT_EQ(cMath::Vector3Angle(v, v), 0.f);
  EXPECT_FLOAT_EQ(cMath::Vector3Angle(cVector3f(1, 0, 0), cVector3f(0, 1, 0)), kPi / 2);
}

TEST(MathVector, LengthLimits) {
  cVector3f v(0, 3, 4);
  ExpectVecNear(cMath::Vector3MaxLength(v, 2.5f), cVector3f(0, 1.5f, 2));
  EXPECT_EQ(cMath::Vector3MaxLength(v, 10.f), v);
  ExpectVecNear(cMath::Vector3MinLength(v, 10.f), cVector3f(0, 6, 8));
  EXPECT_EQ(cMath::Vector3MinLength(v, 5.f), v);
  ExpectVecNear(cMath::Vector3ClampLength(v, 6.f, 8.f), cVector3f(0, 3.6f, 4.8f));
  ExpectVecNear(cMath::Vector3ClampLength(v, 1.f, 2.f), cVector3f(0, 1.2f, 1.6f));

  cVector3f vClamp = v;
  cMath::Vector3ClampToLength(vClamp, 0.f);
  EXPECT_EQ(vClamp, v);
  cMath::Vector3ClampToLength(vClamp, 1.f);
  ExpectVecNear(vClamp, cVector3f(0, 0.6f, 0.8f));

  // A zero vector has no direction to stretch along, so the minimum length can't be met and zero
  // comes back.
  EXPECT_EQ(cMath::Vector3MinLength(cVector3f(0), 1.f), cVector3f(0));
  EXPECT_EQ(cMath::Vector3ClampLength(cVector3f(0), 1.f, 2.f), cVector3f(0));
  EXPECT_EQ(cMath::Vector3Normalize(cVector3f(0)), cVector3f(0));
}

TEST(MathVector, ComponentWiseHelpers) {
  EXPECT_EQ(cMath::Vector3Min(cVector3f(1, 5, -2), cVector3f(3, 0, -1)), cVector3f(1, 0, -2));
  EXPECT_EQ(cMath::Vector2Max(cVector2f(1, 5), cVector2f(3, 0)), cVector2f(3, 5));
  EXPECT_EQ(cMath::Vector3MaxElement(cVector3f(1, 7, 3)), 7.f);
  EXPECT_EQ(cMath::Vector2MinElement(cVector2f(4, -2)), -2.f);
  EXPECT_EQ(cMath::Vector3Floor(cVector3f(1.5f, -1.5f, 2)), cVector3f(1, -2, 2));
  EXPECT_EQ(cMath::Vector2Ceil(cVector2f(1.2f, -1.5f)), cVector2f(2, -1));
  // -0.f == 0.f holds, so the sign bit has to be tested directly.
  EXPECT_FALSE(std::signbit(cMath::Vector3Abs(cVector3f(-0.f, -2, 3)).x));
  ExpectVecNear(cMath::Vector3ToRad(cVector3f(180, 90, -360)), cVector3f(kPi, kPi / 2, -2 * kPi));
  EXPECT_NEAR(cMath::ToDeg(kPi), 180.f, 1e-4f);
  cVector2f vRot = cMath::Vector2Rotate(cVector2f(1, 0), kPi / 2);
  EXPECT_NEAR(vRot.x, 0.f, 1e-6f);
  EXPECT_NEAR(vRot.y, 1.f, 1e-6f);
}

TEST(MathVector, IncreaseToNeverPassesTheDestination) {
  // The arguments are current value, step and goal. The step is positive both ways and the goal's
  // side decides the direction, so 3 with step 5 toward 1 stops at 1.
  EXPECT_EQ(cMath::IncreaseTo(1, 5, 3), 3.f);
  EXPECT_EQ(cMath::IncreaseTo(3, 5, 1), 1.f);
  EXPECT_EQ(cMath::IncreaseTo(1, 0.5f, 3), 1.5f);
  EXPECT_EQ(cMath::IncreaseTo(2, 0.5f, 2), 2.f);
  EXPECT_EQ(cMath::Vector3IncreaseTo(cVector3f(0, 5, 1), cVector3f(1, 1, 1), cVector3f(3, 0, 1)),
            cVector3f(1, 4, 1));
}

TEST(MathVector, OrthonormalizeBasisGivesPerpendicularUnitVectors) {
  cVector3f vR, vU, vF;
  cMath::Vector3OrthonormalizeBasis(cVector3f(2, 0, 0), cVector3f(1, 3, 0), cVector3f(1, 1, 5), vR, vU, vF);
  ExpectVecNear(vR, cVector3f(1, 0, 0));
  ExpectVecNear(vU, cVector3f(0, 1, 0));
  ExpectVecNear(vF, cVector3f(0, 0, 1));
}

struct tAngleDistanceCase {
  float mfFrom, mfTo, mfExpected;
};

TEST(MathVector, AngleDistanceTakesTheShortWayWithHalfTurnNegative) {
  // The result is the signed turn from the first angle to the second. A half turn is equally long
  // both ways, and its sign depends on the order: 0 to 180 gives -180, 180 to 0 gives 180.
  const tAngleDistanceCase kCases[] = {
      {350, 10, 20}, {10, 350, -20}, {0, 180, -180}, {180, 0, 180}, {720, 0, 0}, {30, 60, 30}, {-30, 30, 60}};
  for (const auto& c : kCases)
    EXPECT_FLOAT_EQ(cMath::GetAngleDistanceDeg(c.mfFrom, c.mfTo), c.mfExpected) << c.mfFrom << " to " << c.mfTo;
  EXPECT_NEAR(cMath::GetAngleDistanceRad(0.1f, 2 * kPi - 0.1f), -0.2f, 1e-5f);
  EXPECT_EQ(cMath::GetAngleDistanceVector3fDeg(cVector3f(350, 10, 0), cVector3f(10, 350, 180)),
            cVector3f(20, -20, -180));
}

TEST(MathVector, TurnAngleStepsAndSnapsTheLastStep) {
  float fAngle = 0.f;
  // With step 4, a distance of 12 moves by 4, but a distance of 8 lands on the goal at once, so 12
  // jumps to 20 without stopping at 16. One call can therefore move further than the step.
  const float kSteps[] = {4, 8, 12, 20};
  for (float fExpected : kSteps) {
    fAngle = cMath::TurnAngleDeg(fAngle, 20, 4);
    EXPECT_FLOAT_EQ(fAngle, fExpected);
  }
  EXPECT_EQ(cMath::TurnAngleDeg(0, 10, 4), 10.f);
  EXPECT_EQ(cMath::TurnAngleDeg(10, 350, 5), 5.f);
  EXPECT_EQ(cMath::TurnAngleDeg(350, 10, 5), 355.f);
  EXPECT_EQ(cMath::TurnAngleDeg(20, 20, 5), 20.f);
}

TEST(MathVector, DirectionAngle2DStartsAlongMinusYAndTurnsTowardPlusX) {
  // Angle 0 points along (0, -1) and pi / 2 along (1, 0), so the vector for angle a is length *
  // (sin a, -cos a).
  const struct {
    cVector2f mvGoal;
    float mfAngle;
  } kCases[] = {{{1, 0}, kPi / 2}, {{0, 1}, kPi}, {{0, -1}, 0.f}, {{-1, 0}, 3 * kPi / 2}, {{1, -1}, kPi / 4},
                {{-1, 1}, 5 * kPi / 4}};
  for (const auto& c : kCases) {
    float fAngle = cMath::GetAngleFromPoints2D(cVector2f(0), c.mvGoal);
    EXPECT_NEAR(fAngle, c.mfAngle, 1e-4f) << c.mvGoal.x << "," << c.mvGoal.y;
    EXPECT_GE(fAngle, 0.f);
    EXPECT_LT(fAngle, 2 * kPi);
    cVector2f vBack = cMath::GetVectorFromAngle2D(fAngle, c.mvGoal.Length());
    EXPECT_NEAR(vBack.x, c.mvGoal.x, 1e-4f);
    EXPECT_NEAR(vBack.y, c.mvGoal.y, 1e-4f);
  }
  cVector2f vDown = cMath::GetVectorFromAngle2D(0, 2);
  EXPECT_NEAR(vDown.x, 0.f, 1e-6f);
  EXPECT_EQ(vDown.y, -2.f);

  float fAngle = 0, fLength = 0;
  EXPECT_EQ(cMath::GetAngleFromVector(cVector2f(3, 4), fAngle, fLength), fAngle);
  EXPECT_FLOAT_EQ(fLength, 5.f);
}

TEST(MathVector, AngleFromPoints3DGivesPitchAndNegatedYaw) {
  cVector3f vLevel = cMath::GetAngleFromPoints3D(cVector3f(0), cVector3f(1, 0, 0));
  // Direction +X gives a yaw of minus pi / 2, the opposite sign of the 2D angle, and -Z is yaw 0,
  // as the second case shows.
  EXPECT_NEAR(vLevel.y, -kPi / 2, 1e-4f);
  EXPECT_EQ(vLevel.z, 0.f);
  EXPECT_GE(vLevel.x, 0.f);
  EXPECT_LE(vLevel.x, 2 * kPi);

  cVector3f vUp = cMath::GetAngleFromPoints3D(cVector3f(0), cVector3f(0, 1, -1));
  EXPECT_NEAR(vUp.y, 0.f, 1e-4f);
  EXPECT_NEAR(vUp.x, kPi / 4, 1e-4f);
}

TEST(MathVector, SphericalCoordinatesRoundTrip) {
  cVector3f vCentre(1, 2, 3);
  cVector2f vAbove = cMath::GetSphericalCoordsFromPoint3D(vCentre, vCentre + cVector3f(0, 5, 0));
  // The first coordinate is measured down from +Y, the second around it with 0 along +X. Straight
  // above the centre the second has no meaning and must come out as 0.
  EXPECT_EQ(vAbove, cVector2f(0, 0));
  ExpectVecNear(cMath::GetPoint3DFromSphericalCoords(vCentre, 1.f, cVector2f(kPi / 2, 0)),
                vCentre + cVector3f(1, 0, 0));

  cVector3f vPoint = vCentre + cVector3f(-1, 0.5f, -2);
  cVector2f vCoords = cMath::GetSphericalCoordsFromPoint3D(vCentre, vPoint);
  ExpectVecNear(cMath::GetPoint3DFromSphericalCoords(vCentre, cMath::Vector3Dist(vCentre, vPoint), vCoords), vPoint,
                1e-4f);
  // At the centre the distance is 0, and dividing 0 by it would give NaN.
  cVector2f vSelf = cMath::GetSphericalCoordsFromPoint3D(vCentre, vCentre);
  EXPECT_FALSE(std::isnan(vSelf.x) || std::isnan(vSelf.y));
}

}  // namespace
}  // namespace vyke
