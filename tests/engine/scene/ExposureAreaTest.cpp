/*
 * Checks areas that give the camera its exposure: a unit cube is placed and stretched by the
 * entity matrix, a lookup picks the area holding a point, and that area hands its values to the
 * tone mapping effect. The last test carries an area's own settings through a save and a load into
 * a second object.
 */
#include "engine/scene/ExposureArea.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>

#include "engine/graphics/PostEffect_ToneMapping.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"

namespace vyke {
namespace {

TEST(ExposureArea, NewAreaIsTheUnitCubeStretchedByItsMatrix) {
  cExposureArea area("a");
  EXPECT_EQ(area.GetExposure(), 0.0f);
  EXPECT_EQ(area.GetWhiteCut(), 3.2f);
  EXPECT_EQ(area.GetTransitionTime(), 0.5f);
  EXPECT_EQ(area.GetPriority(), 0);
  EXPECT_EQ(area.GetWindowArea(), nullptr);
  EXPECT_EQ(static_cast<int>(area.GetEntityType()), 18);
  EXPECT_EQ(area.GetScriptableClassName(), "cExposureArea");
  EXPECT_FALSE(area.IsStatic());
  EXPECT_EQ(area.GetBoundingVolume()->GetSize(), cVector3f(1, 1, 1));
  // The cube reaches 0.5 from its centre, so the scale and the move make it span 4 to 6 in y and
  // -5 to 5 in x and z. The points below lie 0.1 to either side of such limits.
  cMatrixf mtx = cMath::MatrixScale(cVector3f(10, 2, 10));
  mtx.SetTranslation(cVector3f(0, 5, 0));
  area.SetMatrix(mtx);
  EXPECT_EQ(area.GetBoundingVolume()->GetSize(), cVector3f(10, 2, 10));
  EXPECT_TRUE(area.Contains(cVector3f(4.9f, 5.9f, -4.9f)));
  EXPECT_FALSE(area.Contains(cVector3f(0, 6.1f, 0)));
}

TEST(ExposureArea, TheCameraTakesTheExposureOfTheHighestAreaHoldingIt) {
  // The areas need none of the subsystems, so the world is built with null for all of them.
  cWorld world("w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cExposureArea* pBig = world.CreateExposureArea("big");
  pBig->SetMatrix(cMath::MatrixScale(cVector3f(100, 100, 100)));
  pBig->SetExposure(1);
  cExposureArea* pRoom = world.CreateExposureArea("room");
  pRoom->SetMatrix(cMath::MatrixScale(cVector3f(4, 4, 4)));
  pRoom->SetExposure(2);
  pRoom->SetWhiteCut(5);
  pRoom->SetTransitionTime(1.5f);
  pRoom->SetPriority(3);
  // It matches the room in extent and priority but is created later, so the lookup below shows
  // that a tie goes to the earlier area.
  cExposureArea* pTwin = world.CreateExposureArea("twin");
  pTwin->SetMatrix(cMath::MatrixScale(cVector3f(4, 4, 4)));
  pTwin->SetPriority(3);

  EXPECT_EQ(cExposureArea::FindAreaAt(world.GetExposureAreas(), cVector3f(1, 1, 1)), pRoom);
  EXPECT_EQ(cExposureArea::FindAreaAt(world.GetExposureAreas(), cVector3f(10, 0, 0)), pBig);
  // The big area ends at 50, half its scale of 100, so at 60 no area holds the point and the
  // result is null.
  EXPECT_EQ(cExposureArea::FindAreaAt(world.GetExposureAreas(), cVector3f(60, 0, 0)), nullptr);

  cPostEffect_ToneMapping toneMapping(nullptr, nullptr, nullptr);
  cExposureArea::FindAreaAt(world.GetExposureAreas(), cVector3f(1, 1, 1))->ApplyTo(&toneMapping);
  // Applying an area sets the destination values of the effect along with the time for getting
  // there.
  EXPECT_EQ(toneMapping.GetExposureDst(), 2.0f);
  EXPECT_EQ(toneMapping.GetWhiteCutDst(), 5.0f);
  EXPECT_EQ(toneMapping.GetTransitionTime(), 1.5f);
}

TEST(ExposureArea, SavingRestoresTheFourValues) {
  cExposureArea saved("a");
  saved.SetExposure(1.5f);
  saved.SetWhiteCut(4);
  saved.SetTransitionTime(2);
  saved.SetPriority(7);
  tMemberVarInfoList lstVars;
  saved.AddScriptableMemberVars(lstVars, 0);
  // The area's own four follow the entity's, with their type codes.
  const std::pair<const char*, int> vOwn[] = {{"mfExposure", 9}, {"mfWhiteCut", 9}, {"mfTransitionTime", 9},
                                              {"mlPriority", 5}};
  // Stepping back four places from the end is only valid if the list has that many entries, so a
  // shorter list stops the test here.
  ASSERT_GE(lstVars.size(), 4u);
  auto itVar = std::prev(lstVars.end(), 4);
  for (const auto& [sName, lType] : vOwn) {
    EXPECT_EQ(itVar->msName, sName);
    EXPECT_EQ(itVar->mlType, lType) << sName;
    EXPECT_EQ(itVar->mlLevel, 0) << sName;
    ++itVar;
  }
  cSavedClassData data("a", "cExposureArea", 0, "");
  saved.SaveScriptableVars(&data, lstVars, 0);
  cExposureArea loaded("b");
  loaded.LoadScriptableVars(&data, lstVars, 0);
  EXPECT_EQ(loaded.GetExposure(), 1.5f);
  EXPECT_EQ(loaded.GetWhiteCut(), 4.0f);
  EXPECT_EQ(loaded.GetTransitionTime(), 2.0f);
  EXPECT_EQ(loaded.GetPriority(), 7);
}

}  // namespace
}  // namespace vyke
