// The score of a world-reflection candidate: estimated samples, the 128-sample threshold and
// the weight of the distance from the screen centre.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/RendererDeferred.h"

namespace vyke {
namespace {

TEST(WorldReflectionTest, CandidatesWithoutAResultAreEstimatedFromTwoThirdsOfTheirArea) {
  const cVector2l vScreen(200, 100);
  bool bQualifies = true;
  // 12 x 10: 80 samples, not chosen; 12 x 16: 128, qualifies.
  EXPECT_LT(cRendererDeferred::ScoreReflectionCandidate(-1, cRect2l(94, 45, 12, 10), vScreen, bQualifies), 0);
  EXPECT_FALSE(bQualifies);
  const float fScore = cRendererDeferred::ScoreReflectionCandidate(-1, cRect2l(94, 42, 12, 16), vScreen, bQualifies);
  EXPECT_TRUE(bQualifies);
  // Centred (94 + 6, 42 + 8) = (100, 50): d = 0, the score is the sample count.
  EXPECT_FLOAT_EQ(fScore, 128);
  // A measured count wins over the estimate; off centre the score falls by d k 4 + 1 with k the
  // inverse half diagonal: d = 50, k = 1 / sqrt(100^2 + 50^2).
  const float fOff = cRendererDeferred::ScoreReflectionCandidate(1000, cRect2l(144, 42, 12, 16), vScreen, bQualifies);
  EXPECT_NEAR(fOff, 1000 / (50 * 4 / std::sqrt(12500.0f) + 1), 1e-3f);
  EXPECT_LT(cRendererDeferred::ScoreReflectionCandidate(127, cRect2l(0, 0, 200, 100), vScreen, bQualifies), 0);
  EXPECT_FALSE(bQualifies);
}

}  // namespace
}  // namespace vyke
