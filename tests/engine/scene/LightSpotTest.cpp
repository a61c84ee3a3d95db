#include "engine/scene/LightSpot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/scene/LightMaskBox.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"

namespace vyke {
namespace {

constexpr float kTol = 1e-4f;

// At (1, 2, 3), shining straight down: local x stays x, local y is world -z, local z world +y.
const cMatrixf kDownAt123(1, 0, 0, 1, 0, 0, 1, 2, 0, -1, 0, 3, 0, 0, 0, 1);

class cLightSpotTest : public ::testing::Test {
 protected:
  cLightSpotTest() {
    mpSpot = mWorld.CreateLightSpot("spot", "", false);
    mpSpot->SetFOV(std::numbers::pi_v<float> / 2);
    mpSpot->SetAspect(2);
    mpSpot->SetNearClipPlane(0.5f);
    mpSpot->SetRadius(10);
  }

  cWorld mWorld{"test", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  cLightSpot* mpSpot;
};

TEST_F(cLightSpotTest, DefaultsOfANewSpot) {
  cLightSpot spot("s", nullptr);
  EXPECT_EQ(spot.GetRadius(), 100.0f);
  EXPECT_NEAR(spot.GetFOV(), std::numbers::pi_v<float> / 3, 1e-6f);
  EXPECT_NEAR(spot.GetTanHalfFOV(), std::tan(std::numbers::pi_v<float> / 6), 1e-6f);
  EXPECT_NEAR(spot.GetCosHalfFOV(), std::cos(std::numbers::pi_v<float> / 6), 1e-6f);
  EXPECT_EQ(spot.GetNearClipPlane(), 0.1f);
  EXPECT_EQ(spot.GetTypeSpecificScalar(), 0.1f);
  EXPECT_NE(spot.GetOcclusionCullingData(), nullptr);
  spot.SetNearClipPlane(0);
  EXPECT_EQ(spot.GetNearClipPlane(), 0.001f);
}

TEST_F(cLightSpotTest, ProjectionViewAndViewProjectionMatchHandComputedValues) {
  mpSpot->SetMatrix(kDownAt123);
  const cMatrixf& P = mpSpot->GetProjectionMatrix();
  const float f = 10, n = 0.5f;
  const cMatrixf expected(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -2 * f * n / (f - n), 0, 0, -1, 0);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(P.m[r][c], expected.m[r][c], kTol) << r << "," << c;

  // The view takes the light to the origin looking down -z.
  const cMatrixf& V = mpSpot->GetViewMatrix();
  const cVector3f vBelow = cMath::MatrixMul(V, cVector3f(1, -3, 3));
  EXPECT_NEAR(vBelow.x, 0, kTol);
  EXPECT_NEAR(vBelow.y, 0, kTol);
  EXPECT_NEAR(vBelow.z, -5, kTol);
  const cVector3f vSide = cMath::MatrixMul(V, cVector3f(2, 2, 2));
  EXPECT_NEAR(vSide.x, 1, kTol);
  EXPECT_NEAR(vSide.y, 1, kTol);
  EXPECT_NEAR(vSide.z, 0, kTol);

  // Bias x projection x view, after the divide: depth 5 gives z = ((f+n)*5 - 2fn) / ((f-n)*5) / 2 + 0.5.
  struct tCase {
    cVector3f mvWorld;
    cVector3f mvTexture;
  };
  const float fNdcZ = ((f + n) * 5 - 2 * f * n) / ((f - n) * 5);
  const tCase vCases[] = {
      {cVector3f(1, -3, 3), cVector3f(0.5f, 0.5f, fNdcZ * 0.5f + 0.5f)},
      {cVector3f(1, 2 - n, 3), cVector3f(0.5f, 0.5f, 0)},
      {cVector3f(1, 2 - f, 3), cVector3f(0.5f, 0.5f, 1)},
      // At depth 5 the cone reaches 10 along x and 5 along local y (world -z).
      {cVector3f(11, -3, 3), cVector3f(1, 0.5f, fNdcZ * 0.5f + 0.5f)},
      {cVector3f(1, -3, 3 - 5), cVector3f(0.5f, 1, fNdcZ * 0.5f + 0.5f)},
  };
  for (const tCase& c : vCases) {
    const cVector3f vTex = cMath::MatrixMulDivideW(mpSpot->GetViewProjMatrix(), c.mvWorld);
    EXPECT_NEAR(vTex.x, c.mvTexture.x, kTol);
    EXPECT_NEAR(vTex.y, c.mvTexture.y, kTol);
    EXPECT_NEAR(vTex.z, c.mvTexture.z, kTol);
  }
}

TEST_F(cLightSpotTest, FrustumAndBoundsHoldTheConeAndNothingElse) {
  mpSpot->SetMatrix(kDownAt123);
  cFrustum* pFrustum = mpSpot->GetFrustum();
  struct tCase {
    const char* msName;
    cVector3f mvPoint;
    bool mbInside;
  };
  const tCase vCases[] = {
      {"on the axis", cVector3f(1, -3, 3), true},
      {"above the light", cVector3f(1, 7, 3), false},
      {"nearer than the near plane", cVector3f(1, 1.8f, 3), false},
      {"beyond the radius", cVector3f(1, -8.5f, 3), false},
      {"inside the wide side", cVector3f(10, -3, 3), true},
      {"outside the wide side", cVector3f(12, -3, 3), false},
      {"inside the narrow side", cVector3f(1, -3, 7.5f), true},
      {"outside the narrow side", cVector3f(1, -3, 8.5f), false},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    EXPECT_EQ(pFrustum->CollidePoint(c.mvPoint), c.mbInside);
    if (c.mbInside) {
      const cBoundingVolume* pBV = mpSpot->GetBoundingVolume();
      EXPECT_GE(c.mvPoint.x, pBV->GetMin().x - kTol);
      EXPECT_LE(c.mvPoint.x, pBV->GetMax().x + kTol);
      EXPECT_GE(c.mvPoint.y, pBV->GetMin().y - kTol);
      EXPECT_LE(c.mvPoint.y, pBV->GetMax().y + kTol);
    }
  }
  cBoundingVolume inside, outside;
  inside.SetSize(cVector3f(0.5f, 0.5f, 0.5f));
  inside.SetPosition(cVector3f(1, -3, 3));
  inside.UpdateSize();
  outside.SetSize(cVector3f(0.5f, 0.5f, 0.5f));
  outside.SetPosition(cVector3f(1, 7, 3));
  outside.UpdateSize();
  EXPECT_TRUE(mpSpot->CollidesWithBV(&inside));
  EXPECT_FALSE(mpSpot->CollidesWithBV(&outside));
}

TEST_F(cLightSpotTest, MaskPullsTheFarPlaneInAndItsMovesRebuildTheProjection) {
  mpSpot->SetMatrix(kDownAt123);
  cLightMaskBox* pMask = mWorld.CreateLightMaskBox("mask");
  pMask->SetBoxSize(cVector3f(2, 2, 2));
  pMask->SetPosition(cVector3f(1, -4, 3));
  mpSpot->SetMask(pMask);
  // The farthest corner lies 7 below the light.
  EXPECT_NEAR(mpSpot->CalcFarPlane(), 7, kTol);
  EXPECT_NEAR(mpSpot->GetFrustum()->GetFarPlane(), 7, kTol);
  EXPECT_NEAR(mpSpot->GetBoundingVolume()->GetMin().y, -5, kTol);

  pMask->SetPosition(cVector3f(1, -2, 3));
  EXPECT_NEAR(mpSpot->GetFrustum()->GetFarPlane(), 5, kTol);
  EXPECT_NEAR(mpSpot->GetProjectionMatrix().m[2][2], -(5 + 0.5f) / (5 - 0.5f), kTol);

  // Wholly behind the light: the far plane stays just beyond the near one.
  pMask->SetPosition(cVector3f(1, 10, 3));
  EXPECT_NEAR(mpSpot->CalcFarPlane(), 0.5f + 0.0001f, 1e-6f);
}

// A view's frustum sees the light when it meets the cone; with a mask it must also meet the
// masked volume, which the cone alone can reach past.
TEST_F(cLightSpotTest, AViewSeesTheLightWhereItMeetsTheConeAndTheMaskedVolume) {
  mpSpot->SetMatrix(kDownAt123);
  // Views shining +x: local z is world -x.
  auto view = [&](const char* asName, const cVector3f& avPos) {
    cLightSpot* pView = mWorld.CreateLightSpot(asName, "", false);
    pView->SetFOV(std::numbers::pi_v<float> / 3);
    pView->SetNearClipPlane(0.5f);
    pView->SetRadius(3);
    pView->SetMatrix(cMatrixf(0, 0, -1, avPos.x, 0, 1, 0, avPos.y, 1, 0, 0, avPos.z, 0, 0, 0, 1));
    return pView->GetFrustum();
  };
  // Just below the light's near plane the cone spans x -1..3; 10 below, no view reaches it.
  cFrustum* pNear = view("near", cVector3f(1, 1, 3));
  cFrustum* pAway = view("away", cVector3f(1, -20, 3));
  EXPECT_TRUE(mpSpot->CollidesWithFrustum(pNear));
  EXPECT_FALSE(mpSpot->CollidesWithFrustum(pAway));

  // A mask 6 to 8 below the light keeps the near view out: it meets only the unmasked cone.
  cLightMaskBox* pMask = mWorld.CreateLightMaskBox("mask");
  pMask->SetBoxSize(cVector3f(2, 2, 2));
  pMask->SetPosition(cVector3f(1, -5, 3));
  mpSpot->SetMask(pMask);
  EXPECT_FALSE(mpSpot->CollidesWithFrustum(pNear));
  EXPECT_TRUE(mpSpot->CollidesWithFrustum(view("inMask", cVector3f(0.5f, -5, 3))));
  EXPECT_FALSE(mpSpot->CollidesWithFrustum(pAway));
}

TEST_F(cLightSpotTest, LoadedConeGoesThroughTheSetterRules) {
  mpSpot->SetFOV(1.2f);
  tMemberVarInfoList lstVars;
  mpSpot->AddScriptableMemberVars(lstVars, 0);
  cSavedClassData data("s", "cLightSpot", 0, "");
  // A near plane of 0 from an older or edited save, found before the saved one.
  const float fZero = 0;
  data.AddVar("mfNearClipPlane", eSavedVarType_Float, &fZero);
  mpSpot->SaveScriptableVars(&data, lstVars, 0);

  cLightSpot loaded("l", nullptr);
  loaded.LoadScriptableVars(&data, lstVars, 0);
  EXPECT_EQ(loaded.GetFOV(), 1.2f);
  EXPECT_NEAR(loaded.GetTanHalfFOV(), std::tan(0.6f), 1e-6f);
  EXPECT_EQ(loaded.GetAspect(), 2.0f);
  EXPECT_EQ(loaded.GetNearClipPlane(), 0.001f);
  EXPECT_EQ(loaded.GetRadius(), 10.0f);
  EXPECT_NEAR(loaded.GetProjectionMatrix().m[0][0], 1 / (2 * std::tan(0.6f)), kTol);
}

}  // namespace
}  // namespace vyke
