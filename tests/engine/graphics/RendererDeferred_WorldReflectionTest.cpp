// The score of a world-reflection candidate (estimated samples, the 128-sample threshold, the
// weight of the distance from the screen centre), a reflection frame that never starts another,
// and the depth-of-field range that files translucent objects before or after the blur.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/support/SixtyDegreeView.h"
#include "tests/support/TestRenderable.h"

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

class cReflectionDeferred : public cRendererDeferred {
 public:
  cReflectionDeferred() : cRendererDeferred(nullptr, nullptr, nullptr) {}
  using cRendererDeferred::ChooseReflectionObject;
  using cRendererDeferred::mpCurrentFrustum;
  using cRendererDeferred::mpCurrentRenderList;
  using cRendererDeferred::mpCurrentSettings;
  using cRendererDeferred::mpCurrentWorld;
  using cRendererDeferred::RenderOrClearReflection;
};

// Inside a reflection frame the choice only clears the active flag, and asking it to render or
// clear a reflection does nothing: no nested frame, no clear.
TEST(WorldReflectionTest, AReflectionFrameNeverStartsAnother) {
  cReflectionDeferred renderer;
  cRenderSettings main;
  cRenderSettings* pReflection = main.mpReflectionSettings.get();
  ASSERT_NE(pReflection, nullptr);
  test::cTestRenderable water;
  cRenderList list;
  list.mvReflectionObjects.push_back(&water);
  pReflection->mpReflectionObject = &water;
  pReflection->mfReflectionWeight = 1;
  pReflection->mbReflectionActive = true;
  renderer.mpCurrentSettings = pReflection;
  renderer.mpCurrentRenderList = &list;
  ASSERT_TRUE(renderer.IsRenderingReflection());
  renderer.ChooseReflectionObject();
  EXPECT_FALSE(pReflection->mbReflectionActive);
  EXPECT_EQ(pReflection->mfReflectionWeight, 1);
  renderer.RenderOrClearReflection(&water);
  EXPECT_EQ(renderer.GetReflectionRenderCount(), 0);
  EXPECT_FALSE(renderer.IsReflectionTargetCleared());
}

// k = 1 / ((start - end) x 0.5 / falloff); near = max(0, k (z - r + end)), far = max(0, k (z + r + end)).
// Start 2, end 10, falloff 1: k = -0.25. A unit sphere 20 ahead (z = -20, r = 0.866): near 2.72,
// far 2.28 (out of focus, blurred, not in focus); 5 ahead: both 0 (in focus only).
TEST(WorldReflectionTest, DepthOfFieldRangeFollowsTheFocus) {
  cReflectionDeferred renderer;
  cWorld world("w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  world.SetDepthOfFieldFocusStart(2);
  world.SetDepthOfFieldFocusEnd(10);
  world.SetDepthOfFieldFalloff(1);
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  renderer.mpCurrentWorld = &world;
  renderer.mpCurrentFrustum = &frustum;
  test::cTestRenderable object;
  const float r = object.GetRenderBV()->GetRadius();
  object.SetPosition(cVector3f(0, 0, -20));
  float fNear = 0, fFar = 0;
  renderer.GetDepthOfFieldRange(&object, fNear, fFar);
  EXPECT_NEAR(fNear, -0.25f * (-20 - r + 10), 1e-4f);
  EXPECT_NEAR(fFar, -0.25f * (-20 + r + 10), 1e-4f);
  EXPECT_GT(fFar, 1);
  object.SetPosition(cVector3f(0, 0, -5));
  renderer.GetDepthOfFieldRange(&object, fNear, fFar);
  EXPECT_EQ(fNear, 0);
  EXPECT_EQ(fFar, 0);
}

}  // namespace
}  // namespace vyke
