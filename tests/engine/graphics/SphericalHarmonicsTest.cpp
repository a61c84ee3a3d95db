#include "engine/graphics/SphericalHarmonics.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vyke;

namespace {
const double kPi = 3.14159265358979323846;
}

TEST(SphericalHarmonicsTest, BasisConstantsMatchTheClosedForms) {
  EXPECT_NEAR(SHNormalisation(0, 0), 1.0 / std::sqrt(4 * kPi), 1e-6);
  EXPECT_NEAR(SHNormalisation(0, 0), 0.2820948, 1e-7);
  for (double fTheta : {0.0, 0.7, 2.5})
    for (double fPhi : {0.0, 1.0, -2.0}) EXPECT_NEAR(SHBasis(0, 0, fTheta, fPhi), 0.2820948, 1e-7);

  for (double fX : {-0.9, 0.0, 0.3, 1.0}) EXPECT_NEAR(SHLegendre(1, 1, fX), -std::sqrt(1 - fX * fX), 1e-12);
  EXPECT_NEAR(SHLegendre(2, 0, 0.5), -0.125, 1e-12);
  EXPECT_NEAR(SHLegendre(3, 0, 0.5), 0.5 * (5 * 0.125 - 3 * 0.5), 1e-12);  // (5x³ − 3x) / 2
  EXPECT_NEAR(SHLegendre(2, 2, 0.5), 3 * (1 - 0.25), 1e-12);              // 3(1 − x²)
  EXPECT_EQ(SHLegendre(1, 2, 0.5), 0.0);

  EXPECT_NEAR(SHBasis(1, 1, kPi / 2, 0), -std::sqrt(3 / (4 * kPi)), 1e-6);
  EXPECT_NEAR(SHBasis(1, 1, kPi / 2, 0), -0.4886025, 1e-6);
  // Y(1, −1) carries sin φ, Y(1, 0) cos θ.
  EXPECT_NEAR(SHBasis(1, -1, kPi / 2, kPi / 2), -std::sqrt(3 / (4 * kPi)), 1e-6);
  EXPECT_NEAR(SHBasis(1, 0, 0, 0), std::sqrt(3 / (4 * kPi)), 1e-6);
  // Bands past where 32-bit factorials overflow stay finite.
  EXPECT_TRUE(std::isfinite(SHNormalisation(8, 7)));
}

TEST(SphericalHarmonicsTest, FaceTablesHoldWeightedBasisValuesPerTexel) {
  cSHCubeFaceTable table;
  ASSERT_TRUE(table.Build(4, 1, 2));
  ASSERT_EQ(table.mpData.size(), 4u);
  // One texel, at corner (−1, −1) of the face: direction (−1, −1, 1) / √3, weight 4 / 3^1.5.
  const double fWeight = 4.0 / std::pow(3.0, 1.5);
  const double fD = 1.0 / std::sqrt(3.0);
  // Face 4 keeps the axes and flips x and y: θ = acos(z), φ = atan2(−y, −x).
  const double fTheta = std::acos(fD), fPhi = std::atan2(fD, fD);
  EXPECT_NEAR(table.Get(0, 0, 0, 0), 0.2820948 * fWeight, 1e-6);
  for (int m = -1; m <= 1; ++m) EXPECT_NEAR(table.Get(0, 0, 1, m), SHBasis(1, m, fTheta, fPhi) * fWeight, 1e-5);
  EXPECT_NEAR(table.mfNormalisation, 12.5663706 / fWeight, 1e-4);

  ASSERT_TRUE(table.Build(1, 4, 3));
  EXPECT_EQ(table.mpData.size(), 16u * 9u);
  // Texel (2, 1) of face 1 at u = 0, v = −0.5: d = (0, −0.5, 1) / |d|, permuted (z, y, x), signs (1, −1, 1).
  const double fLen = std::sqrt(1.25);
  const double fT = std::acos(0 / fLen), fP = std::atan2(0.5 / fLen, 1 / fLen);
  const double fW = 4.0 / std::pow(1.25, 1.5);
  EXPECT_NEAR(table.Get(2, 1, 2, 1), SHBasis(2, 1, fT, fP) * fW, 1e-5);
  EXPECT_NEAR(table.Get(2, 1, 1, 0), SHBasis(1, 0, fT, fP) * fW, 1e-5);

  EXPECT_FALSE(table.Build(6, 4, 2));
  EXPECT_FALSE(table.Build(0, 0, 2));
}

// Band 1 is linear in the direction e a face texel stands for: Y(1, −1) = −c e.y, Y(1, 0) = c e.z,
// Y(1, 1) = −c e.x with c = √(3 / 4π). Texel (1, 3) of a face of size 4 lies at u = −0.5, v = 0.5,
// d = (−0.5, 0.5, 1) / √1.5, and each face turns d into e by its axis order and signs.
TEST(SphericalHarmonicsTest, EachFaceTurnsItsTexelsTowardsItsOwnSideOfTheCube) {
  const double fL = std::sqrt(1.5);
  const struct {
    int mlFace;
    double mvE[3];
  } vCases[] = {
      {0, {-1 / fL, -0.5 / fL, 0.5 / fL}},  {1, {1 / fL, -0.5 / fL, -0.5 / fL}},
      {2, {0.5 / fL, 1 / fL, 0.5 / fL}},    {3, {0.5 / fL, -1 / fL, -0.5 / fL}},
      {4, {0.5 / fL, -0.5 / fL, 1 / fL}},   {5, {-0.5 / fL, -0.5 / fL, -1 / fL}},
  };
  const double fC = std::sqrt(3 / (4 * kPi));
  const double fWeight = 4.0 / std::pow(1.5, 1.5);
  for (const auto& c : vCases) {
    cSHCubeFaceTable table;
    ASSERT_TRUE(table.Build(c.mlFace, 4, 2));
    EXPECT_NEAR(table.Get(1, 3, 1, -1), -fC * c.mvE[1] * fWeight, 1e-5) << c.mlFace;
    EXPECT_NEAR(table.Get(1, 3, 1, 0), fC * c.mvE[2] * fWeight, 1e-5) << c.mlFace;
    EXPECT_NEAR(table.Get(1, 3, 1, 1), -fC * c.mvE[0] * fWeight, 1e-5) << c.mlFace;
  }
}
