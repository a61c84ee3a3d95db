/*
 * Checks a light box's irradiance sets, their cross fade, its colours and bounds, and what
 * survives saving. Sets are added by name with nine coefficients; the first one shows at once, and
 * a fade moves weight to the named set as UpdateLogic is called. Most expected values come from
 * coefficient sets in which channels and indices differ, so a mix-up of either shows.
 */
#include "engine/scene/LightBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <numbers>

#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/SavedClassData.h"

namespace vyke {
namespace {

constexpr float kTol = 1e-5f;

// Coefficient i is (v + i, 2v + i, 3v + i), so Filled(1)[2] is (3, 4, 5).
tIrradianceCoefficients Filled(float afValue) {
  tIrradianceCoefficients vCoeffs;
  for (int i = 0; i < 9; ++i) vCoeffs[i] = cVector3f(afValue + i, afValue * 2 + i, afValue * 3 + i);
  return vCoeffs;
}

void ExpectCoefficients(const tIrradianceCoefficients& aActual, const tIrradianceCoefficients& aExpected) {
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(aActual[i].x, aExpected[i].x, 1e-4f) << i;
    EXPECT_NEAR(aActual[i].y, aExpected[i].y, 1e-4f) << i;
    EXPECT_NEAR(aActual[i].z, aExpected[i].z, 1e-4f) << i;
  }
}

TEST(LightBox, DefaultsSizeAndAmbientColours) {
  cLightBox box("b", nullptr);
  EXPECT_EQ(box.GetFalloffPow(), 0.0f);
  EXPECT_EQ(box.GetBlendFunc(), eLightBoxBlendFunc_Replace);
  EXPECT_EQ(box.GetAmbientColorSky(), cColor(1, 1, 1, 0));
  EXPECT_EQ(box.GetCurrentIrradianceSet(), "Default");
  box.SetAmbientColorGround(cColor(0.5f, 0.25f, 0, 0));
  // The setter replaces the alpha it is given with 1, while the untouched default sky colour above
  // still has alpha 0.
  EXPECT_EQ(box.GetAmbientColorGround(), cColor(0.5f, 0.25f, 0, 1));
  box.SetPosition(cVector3f(1, 1, 1));
  box.SetSize(cVector3f(2, 4, 6));
  // The size is the full extent about the position: half of (2, 4, 6) on either side of (1, 1, 1).
  EXPECT_EQ(box.GetBoundingVolume()->GetMin(), cVector3f(0, -1, -2));
  EXPECT_EQ(box.GetBoundingVolume()->GetMax(), cVector3f(2, 3, 4));
}

TEST(LightBox, BasisConstantsAndBandWindowScaleAppliedSets) {
  cLightBox box("b", nullptr);
  tIrradianceCoefficients vOnes;
  vOnes.fill(cVector3f(1, 2, 1));
  // The last argument asks for the basis constants and the window to be multiplied in. The other
  // tests pass false and get their coefficients back unchanged.
  box.SetIrradianceSet(vOnes.data(), "Day", true);
  const double fPi = std::numbers::pi;
  const float vK[9] = {float(std::sqrt(1 / fPi) / 2),   float(-std::sqrt(3 / (4 * fPi))), float(std::sqrt(3 / (4 * fPi))),
                       float(-std::sqrt(3 / (4 * fPi))), float(std::sqrt(15 / fPi) / 2),  float(-std::sqrt(15 / fPi) / 2),
                       float(std::sqrt(5 / fPi) / 4),   float(-std::sqrt(15 / fPi) / 2), float(std::sqrt(15 / fPi) / 4)};
  // One value for the first band, three for the second and five for the third.
  const float vWindow[9] = {1, 0.75f, 0.75f, 0.75f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f};
  // The first set shows at once.
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(box.GetIrradiance()[i].x, vK[i] * vWindow[i], kTol) << i;
    EXPECT_NEAR(box.GetIrradiance()[i].y, 2 * vK[i] * vWindow[i], kTol) << i;
  }
  // These literals check the expected table itself, apart from the code under test.
  EXPECT_NEAR(vK[0], 0.2820948f, 1e-6f);
  EXPECT_NEAR(vK[4], 1.0925484f, 1e-6f);
}

TEST(LightBox, CrossFadeBlendsTheSetsByWeightAndEnds) {
  cWorld world("w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cLightBox* pBox = world.CreateLightBox("b", false);
  const tIrradianceCoefficients day = Filled(1), night = Filled(5);
  pBox->SetIrradianceSet(day.data(), "Day", false);
  pBox->SetIrradianceSet(night.data(), "Night", false);
  // Later sets start at weight 0, so adding one does not change what is shown.
  EXPECT_EQ(pBox->GetIrradianceSet(0)->mfBlendWeight, 1.0f);
  EXPECT_EQ(pBox->GetIrradianceSet(1)->mfBlendWeight, 0.0f);
  EXPECT_EQ(pBox->GetIrradianceSet(-1), nullptr);
  EXPECT_EQ(pBox->GetIrradianceSet(2), nullptr);
  ExpectCoefficients(pBox->GetIrradiance(), day);

  pBox->FadeIrradianceSet("Dusk", 1);  // no such set
  EXPECT_EQ(pBox->GetIrradianceFadeSpeed(), 0.0f);
  // Two seconds mean a speed of 0.5 per second, so one step of half a second moves a weight by
  // 0.25.
  pBox->FadeIrradianceSet("Night", 2);
  EXPECT_FALSE(pBox->IsReadyToSleep());
  pBox->UpdateLogic(0.5f);
  // Day 0.75, night 0.25: the mean weighted by the sum of 1.
  tIrradianceCoefficients mix;
  for (int i = 0; i < 9; ++i) mix[i] = day[i] * 0.75f + night[i] * 0.25f;
  ExpectCoefficients(pBox->GetIrradiance(), mix);
  EXPECT_FALSE(pBox->CanSleep());
  // Three more steps complete the two seconds. The speed then returns to 0, and that lets the box
  // sleep again.
  for (int i = 0; i < 3; ++i) pBox->UpdateLogic(0.5f);
  ExpectCoefficients(pBox->GetIrradiance(), night);
  EXPECT_EQ(pBox->GetIrradianceFadeSpeed(), 0.0f);
  EXPECT_TRUE(pBox->CanSleep());

  // Time 0 ends in one step; a target already whole ends on the first step too.
  pBox->FadeIrradianceSet("Day", 0);
  // A time of 0 becomes a large finite speed. A step of 0.001 would move the weight by 100, so it
  // has to be clamped at 1.
  EXPECT_NEAR(pBox->GetIrradianceFadeSpeed(), 100000, 1);
  pBox->UpdateLogic(0.001f);
  ExpectCoefficients(pBox->GetIrradiance(), day);
  EXPECT_EQ(pBox->GetIrradianceFadeSpeed(), 0.0f);
  // Day already has full weight, so the fade ends now and does not keep the box awake for ten
  // seconds.
  pBox->FadeIrradianceSet("Day", 10);
  pBox->UpdateLogic(0.001f);
  EXPECT_EQ(pBox->GetIrradianceFadeSpeed(), 0.0f);

  pBox->ResetIrradianceSets();
  // The weights go back to the first set, but the blended coefficients are cleared and not mixed
  // anew.
  EXPECT_EQ(pBox->GetIrradianceSet(0)->mfBlendWeight, 1.0f);
  EXPECT_EQ(pBox->GetIrradianceSet(1)->mfBlendWeight, 0.0f);
  EXPECT_EQ(pBox->GetIrradiance()[3], cVector3f(0, 0, 0));
  pBox->RemoveIrradianceSet("Day");
  EXPECT_EQ(pBox->GetIrradianceSetNum(), 1);
}

TEST(LightBox, SavedCoefficientsComeBackButNotTheSets) {
  cLightBox saved("b", nullptr);
  const tIrradianceCoefficients day = Filled(2);
  saved.SetIrradianceSet(day.data(), "Day", false);
  saved.SetBlendFunc(eLightBoxBlendFunc_Blend);
  saved.SetSize(cVector3f(3, 2, 1));
  saved.SetAmbientColorSky(cColor(0.1f, 0.2f, 0.3f, 0));
  saved.SetAmbientColorGround(cColor(0.4f, 0.5f, 0.6f, 0));
  saved.SetUseSphericalHarmonics(true);
  saved.SetProbeOffset(cVector3f(0.5f, -1, 2));
  saved.SetWeight(0.75f);
  saved.SetBevel(0.25f);
  // Night comes in at weight 0, so the coefficients saved are still those of Day. The fade then
  // sets the name to Night at once and the speed to 1 / 4, without any step being taken.
  saved.SetIrradianceSet(Filled(4).data(), "Night", false);
  saved.FadeIrradianceSet("Night", 4);
  tMemberVarInfoList lstVars;
  saved.AddScriptableMemberVars(lstVars, 0);
  // The box's own members follow the light's, in this order and with these type codes.
  const std::pair<const char*, int> vOwn[] = {
      {"mvSize", 13},   {"mBlendFunc", 28}, {"mAmbientColorSky", 21},      {"mAmbientColorGround", 21},
      {"mbUseSphericalHarmonics", 0},       {"mvProbeOffset", 13},         {"mfWeight", 9},
      {"mfBevel", 9},   {"mfIrradianceFadeSpeed", 9},                      {"msCurrentIrradianceSet", 23}};
  ASSERT_GE(lstVars.size(), std::size(vOwn));
  // The list starts with members of the base classes, so the ten checked here are found by
  // counting back from its end.
  auto itVar = std::prev(lstVars.end(), std::size(vOwn));
  for (const auto& [sName, lType] : vOwn) {
    EXPECT_EQ(itVar->msName, sName);
    EXPECT_EQ(itVar->mlType, lType) << sName;
    EXPECT_EQ(itVar->mlLevel, 0) << sName;
    ++itVar;
  }
  cSavedClassData data("b", "cLightBox", 0, "");
  saved.SaveScriptableVars(&data, lstVars, 0);

  cLightBox loaded("l", nullptr);
  loaded.LoadScriptableVars(&data, lstVars, 0);
  ExpectCoefficients(loaded.GetIrradiance(), day);
  EXPECT_EQ(loaded.GetBlendFunc(), eLightBoxBlendFunc_Blend);
  EXPECT_EQ(loaded.GetSize(), cVector3f(3, 2, 1));
  // Saved with alpha 0 above, the colours come back with the alpha of 1 that the setters stored.
  EXPECT_EQ(loaded.GetAmbientColorSky(), cColor(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(loaded.GetAmbientColorGround(), cColor(0.4f, 0.5f, 0.6f, 1));
  EXPECT_TRUE(loaded.GetUseSphericalHarmonics());
  EXPECT_EQ(loaded.GetProbeOffset(), cVector3f(0.5f, -1, 2));
  EXPECT_EQ(loaded.GetWeight(), 0.75f);
  EXPECT_EQ(loaded.GetBevel(), 0.25f);
  EXPECT_EQ(loaded.GetIrradianceFadeSpeed(), 0.25f);
  EXPECT_EQ(loaded.GetCurrentIrradianceSet(), "Night");
  // The current set's name and fade speed are restored, but the box holds no set to match that
  // name until sets are added again.
  EXPECT_EQ(loaded.GetIrradianceSetNum(), 0);
}

}  // namespace
}  // namespace vyke
