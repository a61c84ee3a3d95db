#include "engine/scene/ForceField.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"

namespace vyke {
namespace {

constexpr float kTol = 1e-5f;

TEST(ForceField, FadesStopAtTheirGoal) {
  struct tCase {
    const char* msName;
    float mfStart, mfGoal, mfTime, mfStep, mfExpected;
  };
  const tCase vCases[] = {
      {"down by speed 2 over 1 s stops at the goal", 1.0f, 0.5f, 0.5f, 1.0f, 0.5f},
      {"time 0 fades at 1000 per second", 1.0f, 0.0f, 0.0f, 0.001f, 0.0f},
      {"up halfway", 0.0f, 1.0f, 2.0f, 1.0f, 0.5f},
      {"up past the goal stops there", 0.0f, 1.0f, 2.0f, 5.0f, 1.0f},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    cForceField field("f");
    if (c.mfStart == 0.0f)
      field.FadeIn(c.mfTime);
    else
      field.FadeTo(c.mfGoal, c.mfTime);
    field.UpdateLogic(c.mfStep);
    EXPECT_NEAR(field.GetFadeMul(), c.mfExpected, kTol);
  }
  cForceField field("f");
  field.FadeOut(0);
  field.UpdateLogic(0.001f);
  EXPECT_TRUE(field.IsFadedOut());
}

TEST(ForceField, FinalValuesVisibilityAndBoundingCube) {
  cForceField field("f");
  field.SetRadius(2);
  field.SetFalloffStartRadius(1);
  field.SetForce(3);
  field.SetFreq(4);
  EXPECT_TRUE(field.IsVisible());
  field.FadeTo(0.5f, 0.5f);
  field.UpdateLogic(1.0f);
  // The time runs with the fade multiplier of the start of the step: 1 x 4 x 1 x 1.
  EXPECT_NEAR(field.GetT(), 4.0f, kTol);
  EXPECT_NEAR(field.GetFinalForce(), 1.5f, kTol);
  EXPECT_NEAR(field.GetFinalFreq(), 2.0f, kTol);
  EXPECT_NEAR(field.GetFinalRadius(), 2.0f, kTol);
  EXPECT_NEAR(field.GetFinalFalloffStartRadius(), 1.0f, kTol);

  field.SetPulsateRadiusMulMax(cVector2f(1, 3));
  EXPECT_NEAR(field.GetBoundingVolume()->GetSize().x, 12.0f, kTol);
  field.SetRadius(0);
  EXPECT_FALSE(field.IsVisible());
  EXPECT_NEAR(field.GetBoundingVolume()->GetSize().y, 0.0f, kTol);
  field.SetRadius(2);
  field.SetForce(0);
  EXPECT_FALSE(field.IsVisible());
}

TEST(ForceField, PulsationSwingsBetweenItsEnds) {
  cForceField field("f");
  field.SetFreq(1);
  // The crossed names: "Dec" is the rising range, "Inc" the falling one.
  field.SetPulsateDecSpeed(cVector2f(0.5f, 0.5f));
  field.SetPulsateIncSpeed(cVector2f(2, 2));
  EXPECT_EQ(field.GetPulsateIncSpeed(), cVector2f(2, 2));
  field.SetPulsateForceMulMin(cVector2f(0.2f, 0.2f));
  field.SetPulsateForceMulMax(cVector2f(1.8f, 1.8f));
  field.SetPulsateRadiusMulMin(cVector2f(0.5f, 0.5f));
  field.SetPulsateRadiusMulMax(cVector2f(1.5f, 1.5f));
  field.SetPulsateFreqMulMin(cVector2f(0.1f, 0.1f));
  field.SetPulsateFreqMulMax(cVector2f(0.9f, 0.9f));
  field.SetPulsateActive(true);

  struct tStep {
    float mfDt, mfPhase, mfSpeed, mfForce, mfRadius, mfFreq;
  };
  const tStep vSteps[] = {
      {1.0f, 0.5f, 0.5f, 1.0f, 1.0f, 0.5f},    // rising, half way: the sigmoid gives the midpoint
      {3.0f, 1.0f, -2.0f, 1.8f, 1.5f, 0.9f},   // clamped at the top, now falling
      {0.25f, 0.5f, -2.0f, 1.0f, 1.0f, 0.5f},  // falling, half way
      {1.0f, 0.0f, 0.5f, 0.2f, 0.5f, 0.1f},    // clamped at the bottom, rising again
      {0.5f, 0.25f, 0.5f, 0.45f, 0.65625f, 0.225f},  // s(0.25) = 0.15625
  };
  for (const tStep& s : vSteps) {
    field.UpdateLogic(s.mfDt);
    EXPECT_NEAR(field.GetPulsateT(), s.mfPhase, kTol);
    EXPECT_NEAR(field.GetPulsateSpeed(), s.mfSpeed, kTol);
    EXPECT_NEAR(field.GetPulsateForceMul(), s.mfForce, kTol);
    EXPECT_NEAR(field.GetPulsateRadiusMul(), s.mfRadius, kTol);
    EXPECT_NEAR(field.GetPulsateFreqMul(), s.mfFreq, kTol);
  }
}

TEST(ForceField, FirstPulsateStepDrawsInItsOrder) {
  cForceField field("f");
  field.SetPulsateDecSpeed(cVector2f(1, 2));
  field.SetPulsateForceMulMin(cVector2f(3, 4));
  field.SetPulsateForceMulMax(cVector2f(5, 6));
  field.SetPulsateRadiusMulMin(cVector2f(7, 8));
  field.SetPulsateRadiusMulMax(cVector2f(9, 10));
  field.SetPulsateFreqMulMin(cVector2f(11, 12));
  field.SetPulsateFreqMulMax(cVector2f(13, 14));
  field.SetPulsateActive(true);
  cMath::Randomize(1234);
  field.UpdateLogic(0);

  cMath::Randomize(1234);
  const float fSpeed = cMath::RandRectf(1, 2);
  const float fForceLow = cMath::RandRectf(3, 4);
  cMath::RandRectf(5, 6);
  const float fRadiusLow = cMath::RandRectf(7, 8);
  cMath::RandRectf(9, 10);
  const float fFreqLow = cMath::RandRectf(11, 12);
  EXPECT_FLOAT_EQ(field.GetPulsateSpeed(), fSpeed);
  EXPECT_FLOAT_EQ(field.GetPulsateForceMul(), fForceLow);
  EXPECT_FLOAT_EQ(field.GetPulsateRadiusMul(), fRadiusLow);
  EXPECT_FLOAT_EQ(field.GetPulsateFreqMul(), fFreqLow);
}

// The saved members in their order, after the renderable entity's, and a field saved part-way
// through a pulsation that goes on from where it was once loaded.
TEST(ForceField, SavingKeepsTheFieldMidPulsationAndItsBoundingCube) {
  cForceField saved("f");
  tMemberVarInfoList lstVars;
  saved.AddScriptableMemberVars(lstVars, 0);
  const std::vector<tString> vNames = {
      "mfRadius", "mfFalloffStartRadius", "mfForce", "mfFreq", "mfT", "mfFadeMul", "mfFadeMulGoal",
      "mfFadeSpeed", "mbPulsateActive", "mbPulsateReset", "mvPulsateRadiusMulMin", "mvPulsateRadiusMulMax",
      "mvPulsateForceMulMin", "mvPulsateForceMulMax", "mvPulsateFreqMulMin", "mvPulsateFreqMulMax",
      "mvPulsateIncSpeed", "mvPulsateDecSpeed", "mfPulsateRadiusMul", "mfPulsateForceMul", "mfPulsateFreqMul",
      "mfPulsateT", "mfPulsateSpeed", "mvPulsateGoalRadius", "mvPulsateGoalForce", "mvPulsateGoalFreq",
      "mbAutoRemove"};
  ASSERT_GE(lstVars.size(), vNames.size());
  auto it = lstVars.end();
  std::advance(it, -static_cast<long>(vNames.size()));
  for (const tString& sName : vNames) EXPECT_EQ((it++)->msName, sName);

  saved.SetPosition(cVector3f(1, 2, 3));
  saved.SetRadius(4);
  saved.SetFalloffStartRadius(3);
  saved.SetForce(10);
  saved.SetFreq(2);
  saved.SetAutoRemove(true);
  saved.SetPulsateForceMulMin(cVector2f(0.2f, 0.2f));
  saved.SetPulsateForceMulMax(cVector2f(1, 1));
  saved.SetPulsateRadiusMulMin(cVector2f(0.5f, 0.5f));
  saved.SetPulsateRadiusMulMax(cVector2f(2, 2));
  saved.SetPulsateDecSpeed(cVector2f(0.25f, 0.25f));  // the rising range
  saved.SetPulsateActive(true);
  saved.FadeTo(0.5f, 4);
  saved.UpdateLogic(1);  // phase 0.25, fade 0.75
  cSavedClassData data("f", "cForceField", 0, "");
  saved.SaveScriptableVars(&data, lstVars, 0);

  cForceField loaded("g");
  loaded.LoadScriptableVars(&data, lstVars, 0);
  EXPECT_TRUE(loaded.GetAutoRemove());
  EXPECT_TRUE(loaded.GetPulsateActive());
  EXPECT_EQ(loaded.GetFadeMul(), 0.75f);
  // The entity's own part comes back with it.
  EXPECT_EQ(loaded.GetWorldPosition(), cVector3f(1, 2, 3));
  // Edge 2 x radius x the high radius range's top: 16.
  EXPECT_NEAR(loaded.GetBoundingVolume()->GetSize().x, 16.0f, kTol);
  // One more second: phase 0.5 with no new draw, so the sigmoid is half way between the ends;
  // a pulsation drawn afresh would start again from phase 0.
  loaded.UpdateLogic(1);
  EXPECT_NEAR(loaded.GetFinalForce(), 10 * 0.5f * 0.6f, kTol);
  EXPECT_NEAR(loaded.GetFinalRadius(), 4 * 1.25f, kTol);
  EXPECT_NEAR(loaded.GetFinalFalloffStartRadius(), 3 * 1.25f, kTol);
}

}  // namespace
}  // namespace vyke
