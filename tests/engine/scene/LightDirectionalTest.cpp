#include "engine/scene/LightDirectional.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"

namespace vyke {
namespace {

constexpr float kTol = 1e-5f;

TEST(LightDirectional, DefaultsOfANewSun) {
  cLightDirectional sun("sun", nullptr);
  const float k = 1 / std::sqrt(3.0f);
  EXPECT_NEAR(sun.GetDirection().x, k, kTol);
  EXPECT_NEAR(sun.GetDirection().y, -k, kTol);
  EXPECT_NEAR(sun.GetDirection().z, k, kTol);
  EXPECT_EQ(sun.GetAmbientColorSky(), cColor(0, 0, 0, 0));
  EXPECT_EQ(sun.GetAmbientColorGround(), cColor(0, 0, 0, 0));
  EXPECT_EQ(sun.GetShadowMapBiasMul(), 3.0f);
  EXPECT_EQ(sun.GetShadowMapSlopeScaleBiasMul(), 2.5f);
  EXPECT_TRUE(sun.GetCastTerrainShadow());
  EXPECT_EQ(sun.GetShadowCasterDistance(), 10.0f);
  EXPECT_EQ(sun.GetAutoShadowSliceLogTerm(), 0.9f);
  EXPECT_TRUE(sun.CollidesWithFrustum(nullptr));
  EXPECT_EQ(sun.GetShadowSliceProperties(4), nullptr);
  EXPECT_EQ(sun.GetShadowSliceProperties(-1), nullptr);
  sun.SetDirection(cVector3f(0, -2, 0));
  EXPECT_EQ(sun.GetDirection(), cVector3f(0, -2, 0));
}

// Straight down and straight up make the usual cross product with the up axis vanish.
TEST(LightDirectional, FrustumBasisIsOrthonormalForEveryDirection) {
  const cVector3f vDirections[] = {cVector3f(0, -1, 0), cVector3f(0, 3, 0), cVector3f(1, -1, 1),
                                   cVector3f(0, 0, -2), cVector3f(1e-7f, -1, 0)};
  for (const cVector3f& vDir : vDirections) {
    SCOPED_TRACE(testing::Message() << vDir.x << " " << vDir.y << " " << vDir.z);
    cLightDirectional sun("sun", nullptr);
    sun.SetDirection(vDir);
    const cMatrixf& V = sun.GetFrustum()->GetViewMatrix();
    const cVector3f vRows[3] = {V.GetRight(), V.GetUp(), V.GetForward()};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(vRows[i].Length(), 1, 1e-4f);
      for (int j = i + 1; j < 3; ++j) EXPECT_NEAR(cMath::Vector3Dot(vRows[i], vRows[j]), 0, 1e-4f);
    }
    const cVector3f vUnit = cMath::Vector3Normalize(vDir);
    EXPECT_NEAR(cMath::Vector3Dot(vRows[2], vUnit), 1, 1e-4f);
  }
}

TEST(LightDirectional, FrustumIsBuiltOnceUntilTheDirectionChanges) {
  cLightDirectional sun("sun", nullptr);
  cFrustum* pFrustum = sun.GetFrustum();
  const cMatrixf mtxFirst = pFrustum->GetViewMatrix();
  EXPECT_EQ(sun.GetFrustum(), pFrustum);
  EXPECT_EQ(pFrustum->GetViewMatrix(), mtxFirst);
  EXPECT_EQ(pFrustum->GetProjectionType(), eProjectionType_Orthographic);
  sun.SetDirection(cVector3f(0, 0, -1));
  EXPECT_NEAR(sun.GetFrustum()->GetViewMatrix().GetForward().z, -1, kTol);
}

TEST(LightDirectional, SavedSlicesComeBack) {
  RegisterScriptClassInfo("cLightDirectional_ShadowSlice");
  cLightDirectional saved("sun", nullptr);
  saved.SetDirection(cVector3f(0, -1, 0));
  saved.SetAmbientColorSky(cColor(0.1f, 0.2f, 0.3f, 1));
  for (int i = 0; i < 4; ++i) {
    cLightDirectional_ShadowSlice* pSlice = saved.GetShadowSliceProperties(i);
    pSlice->mfFarPlane = 10.0f * (i + 1);
    pSlice->mfOffsetBias = 0.5f + i;
    pSlice->mfOffsetSlopeScaleBias = 2.0f + i;
    pSlice->mCastersAffected = i;
  }
  tMemberVarInfoList lstVars;
  saved.AddScriptableMemberVars(lstVars, 0);
  cSavedClassData data("sun", "cLightDirectional", 0, "");
  saved.SaveScriptableVars(&data, lstVars, 0);

  cLightDirectional loaded("other", nullptr);
  loaded.LoadScriptableVars(&data, lstVars, 0);
  EXPECT_EQ(loaded.GetDirection(), cVector3f(0, -1, 0));
  EXPECT_EQ(loaded.GetAmbientColorSky(), cColor(0.1f, 0.2f, 0.3f, 1));
  for (int i = 0; i < 4; ++i) {
    cLightDirectional_ShadowSlice* pSlice = loaded.GetShadowSliceProperties(i);
    EXPECT_EQ(pSlice->mfFarPlane, 10.0f * (i + 1));
    EXPECT_EQ(pSlice->mfOffsetBias, 0.5f + i);
    EXPECT_EQ(pSlice->mfOffsetSlopeScaleBias, 2.0f + i);
    EXPECT_EQ(pSlice->mCastersAffected, i);
  }
  ClearScriptClassInfos();
}

}  // namespace
}  // namespace vyke
