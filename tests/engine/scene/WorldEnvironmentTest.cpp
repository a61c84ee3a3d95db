#include <gtest/gtest.h>

#include "engine/scene/World.h"

namespace vyke {
namespace {

cWorld* NewWorld() {
  return new cWorld("w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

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
  EXPECT_FLOAT_EQ(pWorld->GetToneMappingKey(), 0.5f);
  EXPECT_FLOAT_EQ(pWorld->GetToneMappingWhiteCut(), 3.2f);
  EXPECT_FLOAT_EQ(pWorld->GetToneMappingFadeTime(), 0.5f);
}

TEST(WorldEnvironment, FogColourAndBrightnessKeepTheirFloors) {
  std::unique_ptr<cWorld> pWorld(NewWorld());
  const float kHalfStep = 0.5f / 255.0f;
  pWorld->SetFogColor(cColor(0, 0.5f, -1, 0));
  EXPECT_EQ(pWorld->GetFogColor(), cColor(kHalfStep, 0.5f, kHalfStep, 0));
  pWorld->SetSecondaryFogColor(cColor(0.2f, 0, 0, 1));
  EXPECT_EQ(pWorld->GetSecondaryFogColor(), cColor(0.2f, kHalfStep, kHalfStep, 1));
  pWorld->SetFogBrightness(-3);
  EXPECT_FLOAT_EQ(pWorld->GetFogBrightness(), 0.0001f);
  pWorld->SetSecondaryFogBrightness(2);
  EXPECT_FLOAT_EQ(pWorld->GetSecondaryFogBrightness(), 2.0f);

  pWorld->FadeToneMappingExposure(1.5f, 2);
  pWorld->FadeToneMappingWhiteCut(4, 3);
  EXPECT_FLOAT_EQ(pWorld->GetToneMappingExposure(), 1.5f);
  EXPECT_FLOAT_EQ(pWorld->GetToneMappingWhiteCut(), 4.0f);
  EXPECT_FLOAT_EQ(pWorld->GetToneMappingFadeTime(), 3.0f);
}

}  // namespace
}  // namespace vyke
