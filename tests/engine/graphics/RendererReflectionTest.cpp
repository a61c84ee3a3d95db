// The world reflection's questions about an object: its fade weight and the fade-end range of
// its material, and the options a view hands to its reflection settings.

#include <gtest/gtest.h>

#include "engine/graphics/Material.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderer.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/support/SixtyDegreeView.h"
#include "tests/support/TestRenderable.h"

namespace vyke {
namespace {

class cReflectionRenderer : public iRenderer {
 public:
  cReflectionRenderer() : iRenderer("reflection", nullptr, nullptr, nullptr) {}
  using iRenderer::mpCurrentSettings;
};

TEST(ReflectionTest, OnlyTheCurrentObjectHasAFade) {
  cReflectionRenderer renderer;
  cRenderSettings settings;
  renderer.mpCurrentSettings = &settings;
  test::cTestRenderable water, other;
  settings.mpReflectionObject = &water;
  settings.mfReflectionWeight = 0.4f;
  EXPECT_FLOAT_EQ(renderer.GetReflectionFade(&water), 0.4f);
  EXPECT_EQ(renderer.GetReflectionFade(&other), 0);
}

// The camera at the origin looks along -z; the object is a unit box. A fade end of 0 never limits;
// with 10, a box wholly more than 10 ahead is out of range, one reaching nearer is in.
TEST(ReflectionTest, FadeEndLimitsByDistanceAlongTheViewDirection) {
  cReflectionRenderer renderer;
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  cMaterial material("water.mat", u"", nullptr, nullptr, nullptr);
  material.SetAutoDestroyTextures(false);
  test::cTestRenderable water("water", &material);
  struct tCase {
    float mfFadeEnd, mfZ;
    bool mbInRange;
  } cases[] = {{0, -50, true}, {10, -10.4f, true}, {10, -10.6f, false}, {10, -50, false}, {10, 5, true}};
  for (const tCase& c : cases) {
    material.mfReflectionFadeEnd = c.mfFadeEnd;
    water.SetPosition(cVector3f(0, 0, c.mfZ));
    EXPECT_EQ(renderer.IsInReflectionFadeRange(&water, &frustum), c.mbInRange) << c.mfFadeEnd << " " << c.mfZ;
  }
}

TEST(ReflectionTest, ReflectionSettingsGetTheViewsOptionsWithoutShadowsOrClipRect) {
  cRenderSettings settings;
  settings.mbLog = true;
  settings.mClearColor = cColor(0.1f, 0.2f, 0.3f, 1);
  settings.mlMinimumObjectsBeforeOcclusionTesting = 3;
  settings.mlSampleVisibilityLimit = 7;
  settings.mbUseDelayedOcclusionQueries = false;
  settings.mbUseOcclusionCulling = false;
  settings.mfShadowMapBias = 9;
  settings.mfShadowMapSlopeScaleBias = 5;
  settings.mlOcclusionQueryCount = 11;
  cRenderSettings* pReflection = settings.mpReflectionSettings.get();
  ASSERT_NE(pReflection, nullptr);
  pReflection->mbUseClipRect = true;
  settings.CopyToReflectionSettings();
  EXPECT_TRUE(pReflection->mbLog);
  EXPECT_FLOAT_EQ(pReflection->mClearColor.b, 0.3f);
  EXPECT_EQ(pReflection->mlMinimumObjectsBeforeOcclusionTesting, 3);
  EXPECT_EQ(pReflection->mlSampleVisibilityLimit, 7);
  EXPECT_FALSE(pReflection->mbUseDelayedOcclusionQueries);
  EXPECT_FALSE(pReflection->mbUseOcclusionCulling);
  EXPECT_EQ(pReflection->mfShadowMapBias, 9);
  EXPECT_EQ(pReflection->mfShadowMapSlopeScaleBias, 5);
  EXPECT_EQ(pReflection->mlOcclusionQueryCount, 11);
  EXPECT_FALSE(pReflection->mbUseClipRect);
  EXPECT_FALSE(pReflection->mbRenderShadows);
  // A reflection's own settings have none to copy into.
  pReflection->CopyToReflectionSettings();
}

}  // namespace
}  // namespace vyke
