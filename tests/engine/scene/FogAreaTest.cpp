/*
 * Checks a fog area through its public getters and setters: the state it is created with, the way
 * its size feeds both the model matrix and the culling volume, and its path through the scriptable
 * member list. A save needs that order: the member list is filled first, the values go through it
 * into a saved-data object, and a second area then reads them back with the same list. The areas
 * are built without a world, so the tests share no state.
 */
#include "engine/scene/FogArea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"

namespace vyke {
namespace {

TEST(FogArea, NewAreaIsAUnitBoxOfWhiteFogFromZeroToTen) {
  cFogArea fog("fog", nullptr);
  EXPECT_EQ(fog.GetColor(), cColor(1, 1, 1, 1));
  EXPECT_EQ(fog.GetStart(), 0.0f);
  EXPECT_EQ(fog.GetEnd(), 10.0f);
  EXPECT_EQ(fog.GetBoundingVolume()->GetMin(), cVector3f(-0.5f, -0.5f, -0.5f));
  EXPECT_EQ(fog.GetBoundingVolume()->GetMax(), cVector3f(0.5f, 0.5f, 0.5f));
  EXPECT_FALSE(fog.GetCulledByDistance());
  EXPECT_EQ(fog.GetRenderType(), eRenderableType_FogArea);
  // Enum values are compared with literal numbers, so inserting an entry ahead of these types
  // fails here instead of silently shifting the numbers.
  EXPECT_EQ(static_cast<int>(eRenderableType_FogArea), 7);
  EXPECT_EQ(static_cast<int>(fog.GetEntityType()), 10);
  EXPECT_EQ(fog.GetScriptableClassName(), "cFogArea");
  EXPECT_EQ(fog.GetBrightness(), 1.0f);
  EXPECT_EQ(fog.GetFalloffExp(), 1.0f);
  EXPECT_TRUE(fog.GetShowBacksideWhenOutside());
  EXPECT_TRUE(fog.GetShowBacksideWhenInside());
  EXPECT_FALSE(fog.GetIsUnderwater());
  EXPECT_FALSE(fog.GetFogSkybox());
  EXPECT_EQ(fog.GetNoiseTurbulence(), cVector3f(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(fog.GetNoiseStrength(), 0.0f);
  EXPECT_EQ(fog.GetNoiseSize(), 8.0f);
  EXPECT_EQ(fog.GetNoiseCameraMovement(), 0.25f);
  // Drawn with the renderers' own box, whole.
  EXPECT_EQ(fog.GetMaterial(), nullptr);
  EXPECT_EQ(fog.GetVertexBuffer(), nullptr);
  EXPECT_EQ(fog.GetIndexStart(), 0);
  EXPECT_EQ(fog.GetIndexCount(), -1);
  EXPECT_FALSE(fog.UsesOcclusionQuery());
  EXPECT_TRUE(fog.UpdateGraphicsForViewport(nullptr, 0));
  EXPECT_FALSE(fog.GetBeyondFogFlag());
  fog.SetBeyondFogFlag(true);
  EXPECT_TRUE(fog.GetBeyondFogFlag());
}

TEST(FogArea, SizeScalesTheModelMatrixAndTheVolume) {
  cFogArea fog("fog", nullptr);
  fog.SetPosition(cVector3f(10, 0, 0));
  fog.SetSize(cVector3f(2, 3, 4));
  // The unit box corner is scaled first and moved second: 0.5 x 2 + 10 = 11, 0.5 x 3 = 1.5, 0.5 x
  // 4 = 2. Moving before scaling would give x = 21.
  const cVector3f vCorner = cMath::MatrixMul(*fog.GetModelMatrix(nullptr), cVector3f(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(vCorner, cVector3f(11, 1.5f, 2));
  EXPECT_EQ(fog.GetBoundingVolume()->GetMin(), cVector3f(9, -1.5f, -2));
  EXPECT_EQ(fog.GetBoundingVolume()->GetMax(), cVector3f(11, 1.5f, 2));
}

TEST(FogArea, SavingKeepsTheFogButNotBrightnessOrNoise) {
  cFogArea saved("fog", nullptr);
  saved.SetColor(cColor(0.1f, 0.2f, 0.3f, 0.4f));
  saved.SetSize(cVector3f(5, 6, 7));
  saved.SetStart(2);
  saved.SetEnd(8);
  saved.SetFalloffExp(3);
  saved.SetShowBacksideWhenInside(false);
  saved.SetIsUnderwater(true);
  saved.SetFogSkybox(true);
  // Brightness and noise strength get values away from their defaults, so finding 1 and 0 in the
  // loaded area shows that they were not carried over.
  saved.SetBrightness(9);
  saved.SetNoiseStrength(0.5f);
  tMemberVarInfoList lstVars;
  saved.AddScriptableMemberVars(lstVars, 0);
  cSavedClassData data("fog", "cFogArea", 0, "");
  saved.SaveScriptableVars(&data, lstVars, 0);

  cFogArea loaded("other", nullptr);
  // The list was filled by the other area but serves here too: it describes members by name and
  // type, not the values of one object.
  loaded.LoadScriptableVars(&data, lstVars, 0);
  EXPECT_EQ(loaded.GetColor(), cColor(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(loaded.GetSize(), cVector3f(5, 6, 7));
  // The loaded box is culled with its loaded extents.
  EXPECT_EQ(loaded.GetBoundingVolume()->GetSize(), cVector3f(5, 6, 7));
  EXPECT_EQ(loaded.GetStart(), 2.0f);
  EXPECT_EQ(loaded.GetEnd(), 8.0f);
  EXPECT_EQ(loaded.GetFalloffExp(), 3.0f);
  EXPECT_FALSE(loaded.GetShowBacksideWhenInside());
  // Left at its default, so that the two backside flags would be caught if they were swapped on
  // the way.
  EXPECT_TRUE(loaded.GetShowBacksideWhenOutside());
  EXPECT_TRUE(loaded.GetIsUnderwater());
  EXPECT_TRUE(loaded.GetFogSkybox());
  EXPECT_EQ(loaded.GetBrightness(), 1.0f);
  EXPECT_EQ(loaded.GetNoiseStrength(), 0.0f);
}

TEST(FogArea, SavedMembersFollowTheEntitysInFileOrder) {
  cFogArea fog("fog", nullptr);
  tMemberVarInfoList lstVars;
  // Starting at level 1 leaves the area's own members at exactly 1 and puts inherited ones at 2 or
  // more, which is how the loop below separates them.
  fog.AddScriptableMemberVars(lstVars, 1);
  // The renderable entity's members come first, one group deeper (its own bases deeper still).
  EXPECT_TRUE(std::any_of(lstVars.begin(), lstVars.end(), [](const cMemberVarInfo& var) { return var.mlLevel == 2; }));
  const std::vector<std::pair<tString, int>> vExpected = {{"mColor", 21},
                                                          {"mvSize", 13},
                                                          {"mfStart", 9},
                                                          {"mfEnd", 9},
                                                          {"mfFalloffExp", 9},
                                                          {"mbShowBacksideWhenOutside", 0},
                                                          {"mbShowBacksideWhenInside", 0},
                                                          {"mbUnderwater", 0},
                                                          {"mbFogSkybox", 0}};
  std::vector<std::pair<tString, int>> vOwn;
  for (const cMemberVarInfo& var : lstVars) {
    // Once an own member has been collected, a later one from another level fails the test, so the
    // inherited block must be complete before the first own member.
    if (var.mlLevel == 1)
      vOwn.emplace_back(var.msName, var.mlType);
    else
      EXPECT_TRUE(vOwn.empty()) << var.msName << " follows the fog area's own members";
  }
  EXPECT_EQ(vOwn, vExpected);
}

}  // namespace
}  // namespace vyke
