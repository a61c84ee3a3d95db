/*
 * Checks a directional light's defaults, the orthographic frustum it derives from its direction,
 * and the saving of its four shadow slices. The frustum is built when asked for and then kept, so
 * a new direction, whether set or loaded, has to make the next GetFrustum call rebuild it. Slices
 * are saved as nested objects of a class of their own, which has to be registered by name before
 * loading. The last test fixes the order, type codes and levels of the saved members.
 */
#include "engine/scene/LightDirectional.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"

namespace vyke {
namespace {

constexpr float kTol = 1e-5f;

TEST(LightDirectional, DefaultsOfANewSun) {
  cLightDirectional sun("sun", nullptr);
  // The default direction is (1, -1, 1) brought to unit length, so its components are about 0.577.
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
  // The light has no position or reach to test, so the answer is true even without a frustum.
  EXPECT_TRUE(sun.CollidesWithFrustum(nullptr));
  // Valid slice indices are 0 to 3; outside them the result is null.
  EXPECT_EQ(sun.GetShadowSliceProperties(4), nullptr);
  EXPECT_EQ(sun.GetShadowSliceProperties(-1), nullptr);
  sun.SetDirection(cVector3f(0, -2, 0));
  // The direction is stored as given, with its length of 2, so code that needs a unit vector has
  // to normalize it.
  EXPECT_EQ(sun.GetDirection(), cVector3f(0, -2, 0));
  EXPECT_TRUE(sun.GetAutoShadowSliceSettings());
  EXPECT_EQ(sun.GetTypeSpecificScalar(), 1.0f);
  EXPECT_EQ(sun.GetEntityType(), eEntityType_LightDirectional);
  EXPECT_EQ(static_cast<int>(eEntityType_LightDirectional), 17);
  EXPECT_TRUE(sun.CollidesWithBV(nullptr));
  for (int i = 0; i < 4; ++i) {
    const cLightDirectional_ShadowSlice* pSlice = sun.GetShadowSliceProperties(i);
    ASSERT_NE(pSlice, nullptr);
    EXPECT_EQ(pSlice->GetScriptableClassName(), "cLightDirectional_ShadowSlice");
    EXPECT_EQ(pSlice->mfFarPlane, 1.0f);
    EXPECT_EQ(pSlice->mfOffsetBias, 1.0f);
    EXPECT_EQ(pSlice->mfOffsetSlopeScaleBias, 1.0f);
    EXPECT_EQ(pSlice->mCastersAffected, 3);
    EXPECT_NE(sun.GetSliceOcclusionCullingData(i), nullptr);
  }
}

// right = d x (0, 1, 0) and up = right x d, rows of the view with d: for the default direction
// (k, -k, k), right is (-1, 0, 1) / sqrt(2) and up (1, 2, 1) / sqrt(6).
TEST(LightDirectional, FrustumViewRowsAreRightUpAndTheDirection) {
  cLightDirectional sun("sun", nullptr);
  const cMatrixf& V = sun.GetFrustum()->GetViewMatrix();
  const float r = 1 / std::sqrt(2.0f), u = 1 / std::sqrt(6.0f), k = 1 / std::sqrt(3.0f);
  // The cross product gives (-k, 0, k) for right, which is then scaled to length 1. The third row
  // is the direction itself and not its negative.
  const float vExpected[4][4] = {{-r, 0, r, 0}, {u, 2 * u, u, 0}, {k, -k, k, 0}, {0, 0, 0, 1}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(V.m[i][j], vExpected[i][j], 1e-5f) << i << "," << j;
  EXPECT_NEAR(sun.GetFrustum()->GetFarPlane(), 1000, 1e-3f);
}

// Straight down and straight up make the usual cross product with the up axis vanish.
TEST(LightDirectional, FrustumBasisIsOrthonormalForEveryDirection) {
  // Besides the two vertical cases there are lengths other than 1. The last direction is almost
  // vertical: its cross product with the up axis is tiny but not zero, so a test for exactly zero
  // would miss it.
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
    // The inputs differ in length, so the third row is compared with the unit direction. A dot
    // product of 1 also rules out a row that points the opposite way.
    const cVector3f vUnit = cMath::Vector3Normalize(vDir);
    EXPECT_NEAR(cMath::Vector3Dot(vRows[2], vUnit), 1, 1e-4f);
  }
}

TEST(LightDirectional, FrustumIsBuiltOnceUntilTheDirectionChanges) {
  cLightDirectional sun("sun", nullptr);
  cFrustum* pFrustum = sun.GetFrustum();
  // A copy, because the pointer keeps showing the frustum's present state and could not reveal a
  // change.
  const cMatrixf mtxFirst = pFrustum->GetViewMatrix();
  EXPECT_EQ(sun.GetFrustum(), pFrustum);
  EXPECT_EQ(pFrustum->GetViewMatrix(), mtxFirst);
  EXPECT_EQ(pFrustum->GetProjectionType(), eProjectionType_Orthographic);
  sun.SetDirection(cVector3f(0, 0, -1));
  EXPECT_NEAR(sun.GetFrustum()->GetViewMatrix().GetForward().z, -1, kTol);
}

TEST(LightDirectional, SavedSlicesComeBack) {
  // Loading creates the slices through their registered class, so this has to come before
  // LoadScriptableVars.
  RegisterScriptClassInfo("cLightDirectional_ShadowSlice");
  cLightDirectional saved("sun", nullptr);
  saved.SetDirection(cVector3f(0, -1, 0));
  saved.SetAmbientColorSky(cColor(0.1f, 0.2f, 0.3f, 1));
  for (int i = 0; i < 4; ++i) {
    cLightDirectional_ShadowSlice* pSlice = saved.GetShadowSliceProperties(i);
    // The values differ from slice to slice, so swapped slices would show: slice 2 gets 30, 2.5, 4
    // and 2.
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
  // Asking for the frustum before loading makes the light build one for the default direction. The
  // check after the load then shows that this old frustum is not reused.
  ASSERT_NE(loaded.GetFrustum(), nullptr);
  loaded.LoadScriptableVars(&data, lstVars, 0);
  EXPECT_EQ(loaded.GetDirection(), cVector3f(0, -1, 0));
  // The frustum follows the loaded direction.
  EXPECT_NEAR(loaded.GetFrustum()->GetViewMatrix().GetForward().y, -1, kTol);
  EXPECT_EQ(loaded.GetAmbientColorSky(), cColor(0.1f, 0.2f, 0.3f, 1));
  for (int i = 0; i < 4; ++i) {
    cLightDirectional_ShadowSlice* pSlice = loaded.GetShadowSliceProperties(i);
    EXPECT_EQ(pSlice->mfFarPlane, 10.0f * (i + 1));
    EXPECT_EQ(pSlice->mfOffsetBias, 0.5f + i);
    EXPECT_EQ(pSlice->mfOffsetSlopeScaleBias, 2.0f + i);
    EXPECT_EQ(pSlice->mCastersAffected, i);
  }
  // The registry is shared by the whole program, so it is emptied for the tests that follow.
  ClearScriptClassInfos();
}

TEST(LightDirectional, SavedMembersFollowTheLightsInFileOrder) {
  struct sVar {
    const char* name;
    int type;
  };
  // Picks the members at the level of the class itself. Once the first of them has been seen, an
  // entry of another level fails the check, so the class's own members must form one block at the
  // end.
  auto own = [](const tMemberVarInfoList& alstVars, int alLevel) {
    std::vector<std::pair<tString, int>> vOwn;
    for (const cMemberVarInfo& var : alstVars) {
      if (var.mlLevel == alLevel)
        vOwn.emplace_back(var.msName, var.mlType);
      else
        EXPECT_TRUE(vOwn.empty()) << var.msName << " follows the class's own members";
    }
    return vOwn;
  };
  auto check = [](const std::vector<std::pair<tString, int>>& avOwn, const std::vector<sVar>& avExpected) {
    // A failed size check leaves the lambda here, which keeps the loop from reading past the
    // shorter list.
    ASSERT_EQ(avOwn.size(), avExpected.size());
    for (size_t i = 0; i < avOwn.size(); ++i) {
      EXPECT_EQ(avOwn[i].first, avExpected[i].name) << i;
      EXPECT_EQ(avOwn[i].second, avExpected[i].type) << avExpected[i].name;
    }
  };

  cLightDirectional sun("sun", nullptr);
  tMemberVarInfoList lstVars;
  // Starting at level 2 instead of 0 shows that the levels are counted from the argument: the
  // direct base gets 2 + 1 = 3.
  sun.AddScriptableMemberVars(lstVars, 2);
  // The light base's members come first, one group deeper (its own bases deeper still).
  EXPECT_TRUE(std::any_of(lstVars.begin(), lstVars.end(), [](const cMemberVarInfo& var) { return var.mlLevel == 3; }));
  // The four array elements are listed as separate members with their index in the name, so
  // changing the number of slices changes the saved names.
  check(own(lstVars, 2), {{"mvDirection", 13},
                          {"mAmbientColorSky", 21},
                          {"mAmbientColorGround", 21},
                          {"mvShadowSliceProperties[0]", 29},
                          {"mvShadowSliceProperties[1]", 29},
                          {"mvShadowSliceProperties[2]", 29},
                          {"mvShadowSliceProperties[3]", 29}});

  tMemberVarInfoList lstSliceVars;
  sun.GetShadowSliceProperties(0)->AddScriptableMemberVars(lstSliceVars, 0);
  check(own(lstSliceVars, 0),
        {{"mfFarPlane", 9}, {"mfOffsetBias", 9}, {"mfOffsetSlopeScaleBias", 9}, {"mCastersAffected", 28}});
  // The casters field is last in the list and is stored in four bytes.
  EXPECT_EQ(lstSliceVars.back().mlSize, 4u);
}

}  // namespace
}  // namespace vyke
