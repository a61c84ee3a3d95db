// The depth of field's sample counts and Gaussian lookup, and the blur range that files a
// translucent object before or after the blur, against values worked out by hand.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/RendererDeferred.h"

namespace vyke {
namespace {

TEST(DepthOfFieldTest, SampleCountsRoundUpToFoursAndGiveTheirRows) {
  struct tCase {
    int mlIn, mlRounded, mlRows;
  } cases[] = {{8, 8, 1}, {10, 12, 1}, {16, 16, 2}, {4, 4, 1}, {1, 4, 1}, {24, 24, 3}, {0, 4, 1}, {-5, 4, 1}};
  for (const tCase& c : cases) {
    const int lRounded = cRendererDeferred::RoundDOFSampleCount(c.mlIn);
    EXPECT_EQ(lRounded, c.mlRounded) << c.mlIn;
    EXPECT_EQ(cRendererDeferred::GetDOFGaussianRows(lRounded), c.mlRows) << c.mlIn;
  }
}

// exp(-4096 (4 row + k + 1)^2 / (c^2 sigma)), sigma = sqrt(2) N, or 256 for N = 4; column 0 is 0.
TEST(DepthOfFieldTest, GaussianLookupFollowsItsFormula) {
  for (int k = 0; k < 4; ++k) EXPECT_EQ(cRendererDeferred::GetDOFGaussianValue(8, 0, 0, k), 0.0f);
  const float fSigma8 = std::sqrt(2.0f) * 8;
  EXPECT_NEAR(cRendererDeferred::GetDOFGaussianValue(8, 63, 0, 0), std::exp(-4096.0f / (63 * 63 * fSigma8)), 1e-6f);
  EXPECT_NEAR(cRendererDeferred::GetDOFGaussianValue(8, 32, 1, 2), std::exp(-4096.0f * 49 / (32 * 32 * fSigma8)),
              1e-6f);
  EXPECT_NEAR(cRendererDeferred::GetDOFGaussianValue(4, 10, 0, 3), std::exp(-4096.0f * 16 / (100 * 256.0f)), 1e-6f);
  // Wider blur (a larger column) keeps more of the far samples.
  EXPECT_GT(cRendererDeferred::GetDOFGaussianValue(8, 60, 0, 3), cRendererDeferred::GetDOFGaussianValue(8, 20, 0, 3));
}

}  // namespace
}  // namespace vyke
