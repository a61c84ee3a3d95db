#include "engine/graphics/ShadowCascades.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

namespace vyke {
namespace {

constexpr float kTol = 1e-3f;

float AutoSplit(float n, float f, float l, int i) {
  return std::pow(f / n, 0.2f * i) * l * n + ((f - n) * 0.25f * i + n) * (1 - l);
}

TEST(cShadowCascadesTest, AutomaticSplitsBlendLogarithmicAndLinearTerms) {
  cShadowSliceRange vSlices[4];
  cShadowCascades::CalcAutoSplits(0.1f, 100, 0.5f, vSlices);
  EXPECT_NEAR(vSlices[1].mfNear, 12.74f, 0.01f);
  EXPECT_NEAR(vSlices[0].mfNear, 0.1f, kTol);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(vSlices[i].mbActive);
    if (i > 0) {
      EXPECT_EQ(vSlices[i].mfNear, vSlices[i - 1].mfFar);
    }
  }
  EXPECT_EQ(vSlices[3].mfFar, 100);
  EXPECT_NEAR(vSlices[2].mfNear, AutoSplit(0.1f, 100, 0.5f, 2), kTol);

  // The offset multipliers scale each slice's bias by its length against slice 0's.
  EXPECT_EQ(cShadowCascades::GetOffsetMul(vSlices, 0), 1);
  EXPECT_NEAR(cShadowCascades::GetOffsetMul(vSlices, 3),
              (vSlices[0].mfFar - vSlices[0].mfNear) / (vSlices[3].mfFar - vSlices[3].mfNear), 1e-6f);
}

TEST(cShadowCascadesTest, ShortFrontSlicesMerge) {
  // With far 18 the second split lies within 5 units of the near plane but the third does not.
  cShadowSliceRange vSlices[4];
  cShadowCascades::CalcAutoSplits(0.1f, 18, 0.5f, vSlices);
  EXPECT_NEAR(vSlices[0].mfFar, AutoSplit(0.1f, 18, 0.5f, 2), kTol);
  EXPECT_NEAR(vSlices[1].mfNear, AutoSplit(0.1f, 18, 0.5f, 2), kTol);
  EXPECT_NEAR(vSlices[1].mfFar, AutoSplit(0.1f, 18, 0.5f, 3), kTol);
  EXPECT_EQ(vSlices[2].mfFar, 18);
  EXPECT_TRUE(vSlices[2].mbActive);
  EXPECT_FALSE(vSlices[3].mbActive);
  EXPECT_EQ(vSlices[3].mfNear, 5000);
  EXPECT_EQ(vSlices[3].mfFar, 10000);
}

TEST(cShadowCascadesTest, ManualSplitsAndFogEnd) {
  const float vFar[4] = {5, 15, 40, 90};
  cShadowSliceRange vSlices[4];
  cShadowCascades::CalcManualSplits(0.2f, vFar, vSlices);
  EXPECT_EQ(vSlices[0].mfNear, 0.2f);
  EXPECT_EQ(vSlices[2].mfNear, 15);
  EXPECT_EQ(vSlices[3].mfFar, 90);

  // 0.9 held as a float is just below 0.9.
  EXPECT_EQ(cShadowCascades::GetAutoSplitFar(100, true, 0.9f, 50), 100);
  EXPECT_EQ(cShadowCascades::GetAutoSplitFar(100, true, 0.95f, 50), 50);
  EXPECT_EQ(cShadowCascades::GetAutoSplitFar(100, false, 1, 50), 100);
}

TEST(cShadowCascadesTest, LightBasisIsOrthonormalAlsoStraightDown) {
  for (const cVector3f& vDir : {cVector3f(1, -1, 0.5f), cVector3f(0, -1, 0), cVector3f(0, 3, 0), cVector3f(0, -2, 1e-9f)}) {
    cVector3f vRight, vUp, vToLight;
    cShadowCascades::CalcLightBasis(vDir, vRight, vUp, vToLight);
    EXPECT_NEAR(vRight.Length(), 1, kTol);
    EXPECT_NEAR(vUp.Length(), 1, kTol);
    EXPECT_NEAR(vToLight.Length(), 1, kTol);
    EXPECT_NEAR(cMath::Vector3Dot(vRight, vUp), 0, kTol);
    EXPECT_NEAR(cMath::Vector3Dot(vRight, vToLight), 0, kTol);
    EXPECT_NEAR(cMath::Vector3Dot(vUp, vToLight), 0, kTol);
    const cVector3f vExpected = cMath::Vector3Normalize(vDir * -1.0f);
    EXPECT_NEAR(cMath::Vector3Dot(vToLight, vExpected), 1, kTol);
  }
}

TEST(cShadowCascadesTest, SliceMatrixMapsTheSliceIntoItsQuarterOfTheMap) {
  // A camera at (0, 5, 0) looking down -z.
  cFrustum camera;
  const float fFov = std::numbers::pi_v<float> / 3;
  const cMatrixf mtxView = cMath::MatrixTranslate(cVector3f(0, -5, 0));
  camera.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, fFov, 1.5f, false), mtxView, 100, 0.1f, fFov,
                              1.5f, cVector3f(0, 5, 0));
  const int lMapHeight = 1024;
  for (int j = 0; j < 4; ++j) {
    const cShadowSliceRange range{2.0f + j * 10, 10.0f + j * 10, true};
    cShadowSliceFit fit;
    cShadowCascades::FitSlice(camera, range, cVector3f(0.3f, -1, 0.2f), 10, lMapHeight, j, fit);
    // The slice's bounding-sphere centre lies on the view axis halfway through the range.
    const cVector3f vCentre(0, 5, -(range.mfNear + range.mfFar) / 2);
    const cVector3f vMapped = cMath::MatrixMulDivideW(fit.m_mtxShadow, vCentre);
    EXPECT_NEAR(vMapped.x, 0.25f * j + 0.125f, 0.25f / lMapHeight * 2) << j;
    EXPECT_NEAR(vMapped.y, 0.5f, 1.0f / lMapHeight * 2) << j;
    EXPECT_GT(vMapped.z, 0);
    EXPECT_LT(vMapped.z, 1);

    // Snapping puts the world origin on a texel corner of the slice.
    const cVector3f vOrigin = cMath::MatrixMul(cMath::MatrixMul(fit.m_mtxProj, fit.m_mtxView), cVector3f(0, 0, 0));
    const float fK = lMapHeight / 2.0f;
    EXPECT_NEAR(vOrigin.x * fK, std::round(vOrigin.x * fK), 1e-2f);
    EXPECT_NEAR(vOrigin.y * fK, std::round(vOrigin.y * fK), 1e-2f);

    int vRect[4];
    cShadowCascades::GetSliceViewport(j, lMapHeight, vRect);
    EXPECT_EQ(vRect[0], j * 1024);
    EXPECT_EQ(vRect[2], 1024);
  }
}

}  // namespace
}  // namespace vyke
