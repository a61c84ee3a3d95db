/*
 * Checks the random number functions of cMath, which draw from one shared generator seeded by
 * Randomize. Each draw moves that generator on, so the number and order of draws are part of what
 * is tested: a test reseeds with the same number, replays the raw draws and works out the expected
 * result from them. Other tests check that ranges are kept and their ends reached. FastRandomFloat
 * stands apart, as its result depends only on its argument.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/system/Math.h"

namespace vyke {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A seed after which the next raw draw is alDraw; RandRectl(0, 32767) exposes the raw draw.
int FindSeedForDraw(int alDraw) {
  for (int lSeed = 0; lSeed < 10000000; ++lSeed) {
    cMath::Randomize(lSeed);
    if (cMath::RandRectl(0, 32767) == alDraw) return lSeed;
  }
  return -1;
}

TEST(MathRandom, DrawsStayInTheEngineRangeAndReachBothEnds) {
  cMath::Randomize(1234);
  int lMinDraw = 32767, lMaxDraw = 0;
  float fMinF = 1.f, fMaxF = 0.f;
  // Each of the 32768 values is expected about six times in 200000 draws, enough to meet both
  // ends, and the fixed seed makes the outcome repeatable. The float draws need only come near 0
  // and 1.
  for (int i = 0; i < 200000; ++i) {
    int lDraw = cMath::RandRectl(0, 32767);
    ASSERT_GE(lDraw, 0);
    ASSERT_LE(lDraw, 32767);
    lMinDraw = std::min(lMinDraw, lDraw);
    lMaxDraw = std::max(lMaxDraw, lDraw);
    float fUnit = cMath::RandRectf(0.f, 1.f);
    ASSERT_GE(fUnit, 0.f);
    ASSERT_LE(fUnit, 1.f);
    fMinF = std::min(fMinF, fUnit);
    fMaxF = std::max(fMaxF, fUnit);
  }
  EXPECT_EQ(lMinDraw, 0);
  EXPECT_EQ(lMaxDraw, 32767);
  EXPECT_LT(fMinF, 0.001f);
  EXPECT_GT(fMaxF, 0.999f);
}

// The top draw must map to exactly 1 before scaling, so the upper bound 5 is reached without
// rounding error; a draw of 0 gives the lower bound, -2.
TEST(MathRandom, RandRectfGivesExactMaxForTheTopDraw) {
  int lSeed = FindSeedForDraw(32767);
  ASSERT_GE(lSeed, 0);
  cMath::Randomize(lSeed);
  EXPECT_EQ(cMath::RandRectf(-2.f, 5.f), 5.f);
  lSeed = FindSeedForDraw(0);
  ASSERT_GE(lSeed, 0);
  cMath::Randomize(lSeed);
  EXPECT_EQ(cMath::RandRectf(-2.f, 5.f), -2.f);
}

TEST(MathRandom, RandRectlReachesBothEndsAndRejectsAnEmptyRange) {
  cMath::Randomize(7);
  bool bSawMin = false, bSawMax = false;
  for (int i = 0; i < 1000; ++i) {
    int lVal = cMath::RandRectl(-3, 3);
    ASSERT_GE(lVal, -3);
    ASSERT_LE(lVal, 3);
    bSawMin |= lVal == -3;
    bSawMax |= lVal == 3;
    ASSERT_EQ(cMath::RandRectl(5, 5), 5);
  }
  EXPECT_TRUE(bSawMin && bSawMax);
  // With the maximum below the minimum there is nothing to choose from, and the minimum is
  // returned.
  EXPECT_EQ(cMath::RandRectl(5, 4), 5);
}

// Components are filled from the last to the first: y before x, z before y and x, and alpha before
// the colour channels. Changing that order would alter each sequence that follows from a stored
// seed.
TEST(MathRandom, SameSeedRepeatsSequenceInDocumentedDrawOrder) {
  cMath::Randomize(99);
  float fDraws[4];
  for (float& fDraw : fDraws) fDraw = cMath::RandRectf(0.f, 1.f);

  cMath::Randomize(99);
  cVector2f v2 = cMath::RandRectVector2f(cVector2f(0), cVector2f(1));
  EXPECT_EQ(v2.y, fDraws[0]);
  EXPECT_EQ(v2.x, fDraws[1]);

  cMath::Randomize(99);
  cVector3f v3 = cMath::RandRectVector3f(cVector3f(0), cVector3f(1));
  EXPECT_EQ(v3, cVector3f(fDraws[2], fDraws[1], fDraws[0]));

  cMath::Randomize(99);
  cColor col = cMath::RandRectColor(cColor(0, 0), cColor(1, 1));
  EXPECT_EQ(col, cColor(fDraws[3], fDraws[2], fDraws[1], fDraws[0]));

  cMath::Randomize(99);
  // Declarators in one declaration are evaluated from left to right, so lY takes the first draw,
  // matching the vector version.
  int lY = cMath::RandRectl(0, 100), lX = cMath::RandRectl(0, 100);
  cMath::Randomize(99);
  EXPECT_EQ(cMath::RandRectVector2l(cVector2l(0), cVector2l(100)), cVector2l(lX, lY));
}

TEST(MathRandom, FastRandomFloatIsARepeatableHash) {
  const struct {
    int mlSeed;
    float mfValue;
  } kCases[] = {{0, -0.281791f}, {1, -0.226373f}, {2, 0.293633f}};
  for (const auto& aCase : kCases) EXPECT_NEAR(cMath::FastRandomFloat(aCase.mlSeed), aCase.mfValue, 1e-6f);
  // Negative seeds are covered as well. The lower end is exclusive and the upper end inclusive.
  for (int lSeed = -1000; lSeed < 1000; ++lSeed) {
    float fVal = cMath::FastRandomFloat(lSeed);
    ASSERT_GT(fVal, -1.f);
    ASSERT_LE(fVal, 1.f);
  }
}

TEST(MathRandom, GeometricPointsLieWhereAsked) {
  cMath::Randomize(5);
  for (int i = 0; i < 500; ++i) {
    EXPECT_NEAR(cMath::RandomCircleEdgePoint(3.f).Length(), 3.f, 1e-4f);
    float fRing = cMath::RandomRingPoint2D(2.f, 4.f).Length();
    ASSERT_GE(fRing, 2.f - 1e-4f);
    ASSERT_LE(fRing, 4.f + 1e-4f);
    float fShell = cMath::RandomSphereSectorPoint(cVector2f(0), cVector2f(kPi), 1.f, 2.f).Length();
    ASSERT_GE(fShell, 1.f - 1e-4f);
    ASSERT_LE(fShell, 2.f + 1e-4f);
  }
}

// The points are worked out from the unit draws (RandRectf(0, 1)) that the same seed gives, in
// the order each function takes them: the angle before the radius, the sector's y angle before
// its x angle, and no radius draw for a shell of no size.
TEST(MathRandom, GeometricPointsTakeTheirDrawsInOrder) {
  cMath::Randomize(321);
  float vUnit[4];
  for (float& fUnit : vUnit) fUnit = cMath::RandRectf(0.f, 1.f);

  cMath::Randomize(321);
  const cVector2f vEdge = cMath::RandomCircleEdgePoint(2.f);
  EXPECT_NEAR(vEdge.x, 2.f * std::cos(vUnit[0] * 2.f * kPi), 1e-5f);
  EXPECT_NEAR(vEdge.y, 2.f * std::sin(vUnit[0] * 2.f * kPi), 1e-5f);

  // Ring from -1 to 3: the signed squares -1 and 9.
  cMath::Randomize(321);
  const cVector2f vRing = cMath::RandomRingPoint2D(-1.f, 3.f);
  // The radius is drawn evenly between signed squares, and the root takes the sign back. A unit
  // draw of 0.05 gives 0.05 * 10 - 1 = -0.5 and so a radius of about -0.707, which puts the point
  // on the opposite side of the centre.
  const float fS = vUnit[1] * (9.f - -1.f) + -1.f;
  const float fRingRadius = (fS < 0.f ? -1.f : 1.f) * std::sqrt(std::fabs(fS));
  EXPECT_NEAR(vRing.x, fRingRadius * std::cos(vUnit[0] * 2.f * kPi), 1e-4f);
  EXPECT_NEAR(vRing.y, fRingRadius * std::sin(vUnit[0] * 2.f * kPi), 1e-4f);

  // Sector: +Y turned about X by ax, then about Y by ay, scaled by the radius.
  cMath::Randomize(321);
  const cVector2f vMin(0.2f, -1.f), vMax(1.2f, 2.f);
  const cVector3f vSector = cMath::RandomSphereSectorPoint(vMin, vMax, 1.f, 2.f);
  const float fAy = vUnit[0] * (vMax.y - vMin.y) + vMin.y;
  const float fAx = vUnit[1] * (vMax.x - vMin.x) + vMin.x;
  // The radii 1 and 2 as fractions of the larger one. Drawing between their cubes spreads points
  // evenly by volume: a unit draw of 0.5 gives 0.5625, whose cube root, 0.8255, times 2 is about
  // 1.651.
  const float fA = 0.5f, fB = 1.f;
  const float fRadius = std::cbrt(vUnit[2] * (fB * fB * fB - fA * fA * fA) + fA * fA * fA) * 2.f;
  EXPECT_NEAR(vSector.x, fRadius * std::sin(fAx) * std::sin(fAy), 1e-4f);
  EXPECT_NEAR(vSector.y, fRadius * std::cos(fAx), 1e-4f);
  EXPECT_NEAR(vSector.z, fRadius * std::sin(fAx) * std::cos(fAy), 1e-4f);
  // The next draw is the fourth, which proves that the sector point used exactly three.
  EXPECT_EQ(cMath::RandRectf(0.f, 1.f), vUnit[3]);

  cMath::Randomize(321);
  // Radii 5e-5 apart count as no shell: the larger radius is used as it is, and the next draw is
  // then the third.
  EXPECT_NEAR(cMath::RandomSphereSectorPoint(vMin, vMax, 0.f, 5e-5f).Length(), 5e-5f, 1e-9f);
  EXPECT_EQ(cMath::RandRectf(0.f, 1.f), vUnit[2]);
}

// No seed is needed, since ranges of zero width give the same point for any draw. Zero angles
// leave the starting direction, +Y, unturned.
TEST(MathRandom, SphereSectorWithZeroAnglesPointsAlongPlusY) {
  cVector3f v = cMath::RandomSphereSectorPoint(cVector2f(0), cVector2f(0), 3.f, 3.f);
  EXPECT_NEAR(v.x, 0.f, 1e-5f);
  EXPECT_NEAR(v.y, 3.f, 1e-5f);
  EXPECT_NEAR(v.z, 0.f, 1e-5f);
  EXPECT_EQ(cMath::RandomSphereSectorPoint(cVector2f(0), cVector2f(0), 0.f, 0.f), cVector3f(0, 0, 0));
}

// The seed (0.5, 0) lands on +Z and a first component of 1 on the +X pole. No generator is
// involved, so the caller decides how the seeds are spread.
TEST(MathRandom, SphereSurfacePointMapsSeedOntoTheSphere) {
  cVector3f v = cMath::Vector3SphereSurfacePoint(cVector2f(0.5f, 0.f), 2.f);
  EXPECT_NEAR(v.x, 0.f, 1e-6f);
  EXPECT_NEAR(v.y, 0.f, 1e-6f);
  EXPECT_NEAR(v.z, 2.f, 1e-6f);
  EXPECT_EQ(cMath::Vector3SphereSurfacePoint(cVector2f(1.f, 0.3f), 1.f).x, 1.f);
  EXPECT_NEAR(cMath::Vector3SphereSurfacePoint(cVector2f(0.2f, 0.7f), 5.f).Length(), 5.f, 1e-5f);
}

}  // namespace
}  // namespace vyke
