/*
 * Checks the environment settings a world holds for fog, sky box, depth of field, distance culling
 * and tone mapping, using worlds built with nothing but a name. One test reads the values before
 * anything has been set; the other sends values through the setters and reads back what was kept.
 * Nothing is rendered or updated, so the results show only what constructor and setters store.
 */
#include <gtest/gtest.h>

#include "engine/scene/World.h"

namespace vyke {
namespace {

// The caller owns the result; each test puts it straight into a unique_ptr.
cWorld* NewWorld() {
  return new cWorld("w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// A changed default would alter maps that leave the setting alone, so the values are written out
// here as literals.
TEST(WorldEnvironment, DefaultsAsARenderedWorldStartsWith) {
  std::unique_ptr<cWorld> pWorld(NewWorld());
  EXPECT_FALSE(pWorld->GetSkyBoxActive());
  EXPECT_FALSE(pWorld->GetFogActive());
  EXPECT_TRUE(pWorld->GetFogCulling());
  EXPECT_FLOAT_EQ(pWorld->GetFogEnd(), 10.0f);
  EXPECT_FLOAT_EQ(pWorld->GetFogNoiseCameraMovement(), 0.25f);
  EXPECT_EQ(pWorld->GetFogTurbulence(), cVector3f(0.5f, 0.5f, 0.5f));
  EXPECT_FLOAT_EQ(pWorld->GetFogNoiseSize(), 8.0f);
  EXPECT_TRUE(pWorld->GetFogApplyAfterFogAreas());
  EXPECT_FLOAT_EQ(pWorld->GetSecondaryFogEnd(), 10.0f);
  EXPECT_FLOAT_EQ(pWorld->GetDepthOfFieldFocusStart(), 1.0f);
  EXPECT_FLOAT_EQ(pWorld->GetDepthOfFieldFocusEnd(), 40.0f);
  EXPECT_FALSE(pWorld->IsDepthOfFieldActive());
  EXPECT_FLOAT_EQ(pWorld->GetDistanceCullScreenSize(), 0.05f);
  EXPECT_FLOAT_EQ(pWorld->GetDistanceCullRandomSize(), 0.25f);
  EXPECT_FLOAT_EQ(pWorld->GetDistanceCullMaxRange(), 999999.0f);
  EXPECT_FLOAT_EQ(pWorld->GetDistanceCullFadeSpeed(), 0.5f);
  // Key 0.5 and white cut 3.2, with the exposure of 0 below, equal the defaults of the tone
  // mapping effect's own parameters in ViewportTest.cpp; a change on one side parts the two.
  EXPECT_FLOAT_EQ(pWorld->GetToneMappingKey(), 0.5f);
  EXPECT_FLOAT_EQ(pWorld->GetToneMappingWhiteCut(), 3.2f);
  EXPECT_FLOAT_EQ(pWorld->GetToneMappingFadeTime(), 0.5f);

  // The rest of the settings a renderer reads before any map sets them.
  EXPECT_EQ(pWorld->GetSkyBoxColor(), cColor(1, 1, 1, 1));
  EXPECT_FLOAT_EQ(pWorld->GetSkyBoxBrightness(), 1.0f);
  EXPECT_EQ(pWorld->GetSkyBoxTexture(), nullptr);
  EXPECT_EQ(pWorld->GetFogSkyboxTexture(), nullptr);
  EXPECT_FALSE(pWorld->GetFogUnderwater());
  EXPECT_FLOAT_EQ(pWorld->GetFogStart(), 0.0f);
  EXPECT_FLOAT_EQ(pWorld->GetFogFalloffExp(), 1.0f);
  EXPECT_EQ(pWorld->GetFogColor(), cColor(1, 1, 1, 1));
  EXPECT_FLOAT_EQ(pWorld->GetFogBrightness(), 1.0f);
  EXPECT_FLOAT_EQ(pWorld->GetFogNoise(), 0.0f);
  EXPECT_FALSE(pWorld->GetFogUseSkybox());
  EXPECT_FALSE(pWorld->GetSecondaryFogActive());
  EXPECT_FLOAT_EQ(pWorld->GetSecondaryFogStart(), 0.0f);
  EXPECT_FLOAT_EQ(pWorld->GetSecondaryFogFalloffExp(), 1.0f);
  EXPECT_EQ(pWorld->GetSecondaryFogColor(), cColor(1, 1, 1, 1));
  EXPECT_FLOAT_EQ(pWorld->GetSecondaryFogBrightness(), 1.0f);
  EXPECT_FLOAT_EQ(pWorld->GetDepthOfFieldFalloff(), 1.0f);
  EXPECT_EQ(pWorld->GetDepthOfFieldBokehTexture(), nullptr);
  EXPECT_FALSE(pWorld->GetDistanceCullActive());
  EXPECT_FLOAT_EQ(pWorld->GetDistanceCullMinRange(), 0.0f);
  EXPECT_FLOAT_EQ(pWorld->GetToneMappingExposure(), 0.0f);
  EXPECT_EQ(pWorld->GetDefaultGradingTexture(), nullptr);
  EXPECT_FALSE(pWorld->GetDirectionalLightActive());
  EXPECT_FALSE(pWorld->GetTerrainActive());
  EXPECT_FALSE(pWorld->GetEnvParticlesActive());
}

// Colours and brightness are raised to a small positive minimum on setting, and values above it
// pass unchanged.
TEST(WorldEnvironment, FogColourAndBrightnessKeepTheirFloors) {
  std::unique_ptr<cWorld> pWorld(NewWorld());
  // Half of one step of an 8-bit channel, about 0.00196.
  const float kHalfStep = 0.5f / 255.0f;
  // Red at 0 and blue at -1 both rise to the half step, green at 0.5 stays, and alpha keeps its 0
  // because the floor covers only the colour channels.
  pWorld->SetFogColor(cColor(0, 0.5f, -1, 0));
  EXPECT_EQ(pWorld->GetFogColor(), cColor(kHalfStep, 0.5f, kHalfStep, 0));
  pWorld->SetSecondaryFogColor(cColor(0.2f, 0, 0, 1));
  EXPECT_EQ(pWorld->GetSecondaryFogColor(), cColor(0.2f, kHalfStep, kHalfStep, 1));
  pWorld->SetFogBrightness(-3);
  EXPECT_FLOAT_EQ(pWorld->GetFogBrightness(), 0.0001f);
  // 2 lies above the floor of 0.0001 and is kept as given, which shows there is no clamp to 1; the
  // 0 set next is raised like the -3 was.
  pWorld->SetSecondaryFogBrightness(2);
  EXPECT_FLOAT_EQ(pWorld->GetSecondaryFogBrightness(), 2.0f);
  pWorld->SetSecondaryFogBrightness(0);
  EXPECT_FLOAT_EQ(pWorld->GetSecondaryFogBrightness(), 0.0001f);

  // Each fade keeps its own time until the next one.
  pWorld->FadeToneMappingExposure(1.5f, 2);
  EXPECT_FLOAT_EQ(pWorld->GetToneMappingFadeTime(), 2.0f);
  pWorld->FadeToneMappingWhiteCut(4, 3);
  // The getters give the value a fade is heading for at once, with no time passed. The white cut
  // fade leaves the exposure at 1.5 but replaces the shared fade time, 2 becoming 3.
  EXPECT_FLOAT_EQ(pWorld->GetToneMappingExposure(), 1.5f);
  EXPECT_FLOAT_EQ(pWorld->GetToneMappingWhiteCut(), 4.0f);
  EXPECT_FLOAT_EQ(pWorld->GetToneMappingFadeTime(), 3.0f);
}

}  // namespace
}  // namespace vyke
