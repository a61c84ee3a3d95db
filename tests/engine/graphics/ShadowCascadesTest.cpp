#include "engine/graphics/ShadowCascades.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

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
    // Depth: the centre lies A ahead of the eye in a box from 0.1 to r + A, so the third row
    // (0, 0, 0.5, 0.5) turns it into (A - 0.1) / (r + A - 0.1).
    cVector3f vSphereCentre;
    float fRadius = 0;
    cMath::GetFrustumBoundingSphere(range.mfNear, range.mfFar, fFov, 1.5f, camera.GetViewMatrix().GetForward(),
                                    camera.GetOrigin(), vSphereCentre, fRadius);
    const float fA = std::max(fRadius, 10.0f);
    const cVector3f vMappedCentre = cMath::MatrixMulDivideW(fit.m_mtxShadow, vSphereCentre);
    EXPECT_NEAR(vMappedCentre.z, (fA - 0.1f) / (fRadius + fA - 0.1f), 1e-4f) << j;
    // Half the box's width along the light's right reaches the quarter's right edge (first row
    // 0.125), half its height along the light's up the map's top (second row 0.5).
    cVector3f vRight, vUp, vToLight;
    cShadowCascades::CalcLightBasis(cVector3f(0.3f, -1, 0.2f), vRight, vUp, vToLight);
    const cVector3f vEdgeX = cMath::MatrixMulDivideW(fit.m_mtxShadow, vSphereCentre + vRight * (fit.mfSize / 2));
    const cVector3f vEdgeY = cMath::MatrixMulDivideW(fit.m_mtxShadow, vSphereCentre + vUp * (fit.mfSize / 2));
    EXPECT_NEAR(vEdgeX.x - vMappedCentre.x, 0.125f, 1e-4f) << j;
    EXPECT_NEAR(vEdgeX.y - vMappedCentre.y, 0, 1e-4f) << j;
    EXPECT_NEAR(vEdgeY.y - vMappedCentre.y, 0.5f, 1e-4f) << j;
    EXPECT_NEAR(vEdgeY.x - vMappedCentre.x, 0, 1e-4f) << j;

    // Snapping puts the world origin on a texel corner of the slice.
    const cVector3f vOrigin = cMath::MatrixMul(cMath::MatrixMul(fit.m_mtxProj, fit.m_mtxView), cVector3f(0, 0, 0));
    const float fK = lMapHeight / 2.0f;
    EXPECT_NEAR(vOrigin.x * fK, std::round(vOrigin.x * fK), 1e-2f);
    EXPECT_NEAR(vOrigin.y * fK, std::round(vOrigin.y * fK), 1e-2f);
    // ... the nearest one: the unsnapped box moves by under half a texel, and only across.
    const cMatrixf mtxBare =
        cMath::MatrixOrthographicProjection(fit.mfNear, fit.mfFar, cVector2f(fit.mfSize, fit.mfSize));
    const cVector3f vBare = cMath::MatrixMul(cMath::MatrixMul(mtxBare, fit.m_mtxView), cVector3f(0, 0, 0));
    EXPECT_NEAR(vOrigin.x, std::floor(vBare.x * fK + 0.5f) / fK, 1e-5f) << j;
    EXPECT_NEAR(vOrigin.y, std::floor(vBare.y * fK + 0.5f) / fK, 1e-5f) << j;
    EXPECT_FLOAT_EQ(vOrigin.z, vBare.z) << j;

    int vRect[4];
    cShadowCascades::GetSliceViewport(j, lMapHeight, vRect);
    EXPECT_EQ(vRect[0], j * 1024);
    EXPECT_EQ(vRect[2], 1024);
  }
}

// Merging stops after three merges or at the first slice 1 reaching 5 units past the near plane;
// an empty manual slice takes 1 as its offset multiplier.
TEST(cShadowCascadesTest, MergesStopAtThreeAndAnEmptySliceKeepsABiasOfOne) {
  struct tCase {
    float mfFar;
    int mlActive;
  };
  // Far 4: every split lies within 5 units, three merges leave slice 0 alone over the whole view.
  // Far 100: no merge.
  for (const tCase& c : {tCase{4, 1}, tCase{100, 4}}) {
    cShadowSliceRange vSlices[4];
    cShadowCascades::CalcAutoSplits(0.1f, c.mfFar, 0.5f, vSlices);
    EXPECT_EQ(vSlices[0].mfNear, 0.1f) << c.mfFar;
    EXPECT_EQ(vSlices[c.mlActive - 1].mfFar, c.mfFar) << c.mfFar;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(vSlices[i].mbActive, i < c.mlActive) << c.mfFar << " slice " << i;
      if (i >= c.mlActive) {
        EXPECT_EQ(vSlices[i].mfNear, 5000) << c.mfFar << " slice " << i;
        EXPECT_EQ(vSlices[i].mfFar, 10000) << c.mfFar << " slice " << i;
      }
    }
  }

  const float vFar[4] = {5, 15, 15, 90};
  cShadowSliceRange vSlices[4];
  cShadowCascades::CalcManualSplits(1, vFar, vSlices);
  EXPECT_EQ(cShadowCascades::GetOffsetMul(vSlices, 1), 4.0f / 10);
  EXPECT_EQ(cShadowCascades::GetOffsetMul(vSlices, 2), 1);
  EXPECT_TRUE(std::isfinite(cShadowCascades::GetOffsetMul(vSlices, 2)));
}

// The light's right is the world up crossed with the direction towards the light, its up that
// direction crossed with the right.
TEST(cShadowCascadesTest, LightBasisTakesRightFromTheWorldUp) {
  const cVector3f vDir = cMath::Vector3Normalize(cVector3f(0.3f, -1, 0.2f));
  cVector3f vRight, vUp, vToLight;
  cShadowCascades::CalcLightBasis(vDir, vRight, vUp, vToLight);
  const cVector3f vD = vDir * -1.0f;
  const cVector3f vExpectRight = cMath::Vector3Normalize(cMath::Vector3Cross(cVector3f(0, 1, 0), vD));
  const cVector3f vExpectUp = cMath::Vector3Normalize(cMath::Vector3Cross(vD, vExpectRight));
  EXPECT_NEAR(cMath::Vector3Dot(vRight, vExpectRight), 1, kTol);
  EXPECT_NEAR(cMath::Vector3Dot(vUp, vExpectUp), 1, kTol);
  EXPECT_GT(vUp.y, 0);
}

// Each ordered pair (P, Q) of silhouette points gives the plane through P whose unit normal is
// cross(Q - P, light direction); a pair running the other way turns the plane round, and a point without a
// partner gives none.
TEST(cShadowCascadesTest, CasterPlanesStandOnTheSilhouettePairsAlongTheLight) {
  const cVector3f vDir(0, -2, 0);  // not of unit length: the normal is still made unit
  const std::vector<cVector3f> vPoints = {cVector3f(1, 5, 0), cVector3f(1, 5, 3),     // along +z at x = 1
                                          cVector3f(-2, 0, 4), cVector3f(-2, 0, 1),   // along -z at x = -2
                                          cVector3f(0, 3, -1), cVector3f(4, 3, -1),   // along +x at z = -1
                                          cVector3f(7, 7, 7)};
  std::vector<cPlanef> vPlanes = {cPlanef(1, 2, 3, 4)};  // what was there before goes
  cShadowCascades::CalcCasterPlanes(vPoints, vDir, vPlanes);
  // cross((0,0,1), (0,-1,0)) = (1,0,0); cross((0,0,-1), (0,-1,0)) = (-1,0,0);
  // cross((1,0,0), (0,-1,0)) = (0,0,-1). d = -(n . P).
  const float vExpected[3][4] = {{1, 0, 0, -1}, {-1, 0, 0, -2}, {0, 0, -1, -1}};
  ASSERT_EQ(vPlanes.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(vPlanes[i].a, vExpected[i][0], 1e-6f) << i;
    EXPECT_NEAR(vPlanes[i].b, vExpected[i][1], 1e-6f) << i;
    EXPECT_NEAR(vPlanes[i].c, vExpected[i][2], 1e-6f) << i;
    EXPECT_NEAR(vPlanes[i].d, vExpected[i][3], 1e-6f) << i;
  }
  std::vector<cPlanef> vNone;
  cShadowCascades::CalcCasterPlanes({cVector3f(1, 1, 1)}, vDir, vNone);
  EXPECT_TRUE(vNone.empty());
}

// The slice's box: a square of 2 x sqrt(r^2 / 3) from 0.1 to r + A, its eye A back from the
// bounding sphere's centre towards the light, A being the caster distance or the radius, the
// larger.
TEST(cShadowCascadesTest, SliceBoxComesFromTheBoundingSphereAndTheCasterDistance) {
  cFrustum camera;
  const float fFov = std::numbers::pi_v<float> / 3;
  camera.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, fFov, 1.5f, false),
                              cMath::MatrixTranslate(cVector3f(0, -5, 0)), 100, 0.1f, fFov, 1.5f, cVector3f(0, 5, 0));
  const cShadowSliceRange range{2, 10, true};
  cVector3f vCentre;
  float fRadius = 0;
  // Row 2 of the view matrix, the axis pointing back from the view.
  cMath::GetFrustumBoundingSphere(2, 10, fFov, 1.5f, cVector3f(0, 0, 1), cVector3f(0, 5, 0), vCentre, fRadius);
  EXPECT_NEAR(vCentre.z, -6, 1);
  ASSERT_GT(fRadius, 1);
  const cVector3f vDir = cMath::Vector3Normalize(cVector3f(0.3f, -1, 0.2f));
  for (const float fCasterDistance : {fRadius * 0.5f, fRadius * 3}) {
    SCOPED_TRACE(fCasterDistance);
    const float fA = std::max(fRadius, fCasterDistance);
    cShadowSliceFit fit;
    cShadowCascades::FitSlice(camera, range, vDir, fCasterDistance, 1024, 1, fit);
    EXPECT_NEAR(fit.mfSize, 2 * std::sqrt(fRadius * fRadius / 3), kTol);
    EXPECT_FLOAT_EQ(fit.mfNear, 0.1f);
    EXPECT_NEAR(fit.mfFar, fRadius + fA, kTol);
    const cVector3f vEye = vCentre - vDir * fA;
    EXPECT_NEAR(fit.mvEye.x, vEye.x, kTol);
    EXPECT_NEAR(fit.mvEye.y, vEye.y, kTol);
    EXPECT_NEAR(fit.mvEye.z, vEye.z, kTol);
    // The view puts the eye at its origin and the centre A ahead along -z.
    const cVector3f vCentreInView = cMath::MatrixMul(fit.m_mtxView, vCentre);
    EXPECT_NEAR(vCentreInView.x, 0, kTol);
    EXPECT_NEAR(vCentreInView.y, 0, kTol);
    EXPECT_NEAR(vCentreInView.z, -fA, kTol);
  }
}

}  // namespace
}  // namespace vyke
