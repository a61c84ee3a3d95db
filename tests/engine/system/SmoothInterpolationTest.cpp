// What saving, loading and copying keep of an oscillation and of a smooth interpolation.

#include "engine/system/SmoothInterpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"

namespace vyke {
namespace {

// Holds its own copy of the fields under test, because the variable list they come from is local
// to MemberRows.
struct cMemberRow {
  std::string msName;
  int mlLevel;
  size_t mlSize;
  int mlType;
};

// Asks the object itself to list its variables; the level passed in is expected back in every row.
std::vector<cMemberRow> MemberRows(iScriptableBaseClass& aObject, int alLevel) {
  tMemberVarInfoList lstVars;
  aObject.AddScriptableMemberVars(lstVars, alLevel);
  std::vector<cMemberRow> vRows;
  for (const cMemberVarInfo& info : lstVars) vRows.push_back({info.msName, info.mlLevel, info.mlSize, info.mlType});
  return vRows;
}

TEST(SmoothInterpolationTest, ClassNamesAndSavedMembersAreTheScriptsOwn) {
  cLinearOscillation osc;
  EXPECT_EQ(osc.GetScriptableClassName(), "cLinearOscillation");
  const std::vector<cMemberRow> vOsc = MemberRows(osc, 3);
  const char* const kOscNames[] = {"max", "min", "val", "up_speed", "down_speed", "add"};
  // An ASSERT, since a longer list would make the loop below read past the end of kOscNames.
  ASSERT_EQ(vOsc.size(), 6u);
  for (size_t i = 0; i < vOsc.size(); ++i) {
    EXPECT_EQ(vOsc[i].msName, kOscNames[i]);
    EXPECT_EQ(vOsc[i].mlLevel, 3);
    EXPECT_EQ(vOsc[i].mlSize, 4u);
    EXPECT_EQ(vOsc[i].mlType, 9);
  }

  // Both instantiations go by the one name and save only the maximum.
  cSmoothInterpolationf smoothF;
  cSmoothInterpolationVec3 smoothV;
  EXPECT_EQ(smoothF.GetScriptableClassName(), "cSmoothInterpolation<T>");
  EXPECT_EQ(smoothV.GetScriptableClassName(), "cSmoothInterpolation<T>");
  // The casts give both pointers one type, without which the braced list could not be deduced.
  for (iScriptableBaseClass* pSmooth : {static_cast<iScriptableBaseClass*>(&smoothF),
                                        static_cast<iScriptableBaseClass*>(&smoothV)}) {
    const std::vector<cMemberRow> vSmooth = MemberRows(*pSmooth, 1);
    ASSERT_EQ(vSmooth.size(), 1u);
    EXPECT_EQ(vSmooth[0].msName, "mlMaxValues");
    EXPECT_EQ(vSmooth[0].mlLevel, 1);
    EXPECT_EQ(vSmooth[0].mlSize, 4u);
    EXPECT_EQ(vSmooth[0].mlType, 5);
  }
}

TEST(SmoothInterpolationTest, ALoadedOscillationGoesOnWhereTheSavedOneWas) {
  cScriptClassInfo* pInfo = RegisterScriptClassInfo("cLinearOscillation");
  // Rises from 0 by 0.5 per unit of time, so two updates of 1 bring it to the maximum of 1. The
  // falling speed is passed as 2 but is held as -2.
  cLinearOscillation saved(0, 1, 0, 0.5f, 2);
  saved.Update(1);
  saved.Update(1);  // at max: now falling at -2
  cSavedClassData data("osc", "cLinearOscillation", 0, "");
  pInfo->Save(&saved, &data);
  EXPECT_EQ(data.GetVarNum(), 6);

  // Each starting value differs from the saved one, so a member that Load left out would show.
  cLinearOscillation loaded(5, 9, 7, 1, 1);
  pInfo->Load(&loaded, &data);
  EXPECT_EQ(loaded.min, 0.f);
  EXPECT_EQ(loaded.max, 1.f);
  EXPECT_EQ(loaded.val, 1.f);
  EXPECT_EQ(loaded.up_speed, 0.5f);
  EXPECT_EQ(loaded.down_speed, -2.f);
  // The current speed came back too: the next step falls.
  loaded.Update(0.25f);
  // One falling step: 1 - 2 * 0.25 = 0.5. Had the current speed been lost, the value would not
  // fall this way.
  EXPECT_FLOAT_EQ(loaded.val, 0.5f);

  cLinearOscillation copy;
  // The destination comes first and the source second; no cSavedClassData is needed in between.
  pInfo->Copy(&copy, &saved);
  copy.Update(0.25f);
  EXPECT_FLOAT_EQ(copy.val, 0.5f);
  EXPECT_EQ(copy.up_speed, 0.5f);
}

TEST(SmoothInterpolationTest, ALoadedInterpolationHasItsMaximumAndNoValues) {
  cScriptClassInfo* pInfo = RegisterScriptClassInfo("cSmoothInterpolation<T>");
  cSmoothInterpolationf saved;
  saved.SetMaxValues(3);
  // These values fill the window but are not saved: the data below holds one variable, the
  // maximum.
  for (float f : {1.f, 2.f, 3.f}) saved.Add(f);
  cSavedClassData data("smooth", "cSmoothInterpolation<T>", 0, "");
  pInfo->Save(&saved, &data);
  EXPECT_EQ(data.GetVarNum(), 1);

  cSmoothInterpolationf loaded;
  loaded.SetMaxValues(10);
  // Two values are put in beforehand so that the zero count below proves that Load empties the
  // object.
  for (float f : {7.f, 8.f}) loaded.Add(f);
  pInfo->Load(&loaded, &data);
  EXPECT_EQ(loaded.GetMaxValues(), 3);
  EXPECT_EQ(loaded.GetValueNum(), 0);
  // With no values there is no mean, and the output is NaN rather than 0, so a caller has to
  // expect it after a load.
  EXPECT_TRUE(std::isnan(loaded.GetOutput()));
  // It fills up to the loaded maximum again: the mean of 2, 3 and 4.
  for (float f : {1.f, 2.f, 3.f, 4.f}) loaded.Add(f);
  // The fourth value pushes out the 1, giving (2 + 3 + 4) / 3 = 3. With the old maximum of 10 all
  // four would count and the mean would be 2.5.
  EXPECT_FLOAT_EQ(loaded.GetOutput(), 3.f);

  // The vector form saves and loads the same way.
  cSmoothInterpolationVec3 savedV;
  savedV.SetMaxValues(2);
  savedV.Add(cVector3f(1, 2, 3));
  cSavedClassData dataV("smoothV", "cSmoothInterpolation<T>", 0, "");
  // The same class info serves both instantiations, since they share one registered name.
  pInfo->Save(&savedV, &dataV);
  cSmoothInterpolationVec3 loadedV;
  loadedV.Add(cVector3f(9, 9, 9));
  pInfo->Load(&loadedV, &dataV);
  EXPECT_EQ(loadedV.GetMaxValues(), 2);
  EXPECT_EQ(loadedV.GetValueNum(), 0);
  // Every component has to be NaN, not just the first.
  const cVector3f vNan = loadedV.GetOutput();
  EXPECT_TRUE(std::isnan(vNan.x) && std::isnan(vNan.y) && std::isnan(vNan.z));
}

}  // namespace
}  // namespace vyke
