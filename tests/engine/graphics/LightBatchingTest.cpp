#include "engine/graphics/LightBatching.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/LightBox.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/World.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

class cLightBatchingTest : public ::testing::Test {
 public:
  ~cLightBatchingTest() override {
    for (iLight* pLight : mvGoboLights) pLight->SetGoboTexture(nullptr);
  }
  cLightPoint* Point(float afAlpha) {
    cLightPoint* pLight = mWorld.CreateLightPoint("p" + std::to_string(mlNext++), "", false);
    pLight->SetDiffuseColor(cColor(1, 1, 1, afAlpha));
    return pLight;
  }
  cLightBox* Box(eLightBoxBlendFunc aFunc, bool abSH) {
    cLightBox* pLight = mWorld.CreateLightBox("b" + std::to_string(mlNext++), false);
    pLight->SetBlendFunc(aFunc);
    pLight->SetUseSphericalHarmonics(abSH);
    return pLight;
  }
  cLightBatching::tRunVec Runs(eDeferredLightGroup aGroup, cLightBatching::tLightVec& avLights) {
    cLightBatching::tLightVec vScratch;
    cLightBatching::Sort(aGroup, avLights, vScratch);
    cLightBatching::tRunVec vRuns;
    cLightBatching::SplitRuns(aGroup, avLights, vRuns);
    return vRuns;
  }

  cWorld mWorld{"test", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  cTestTexture mGobo;
  std::vector<iLight*> mvGoboLights;
  int mlNext = 0;
};

TEST_F(cLightBatchingTest, EqualPointLightsFormOneRunAndDifferencesSplitIt) {
  cLightBatching::tLightVec vLights = {Point(1), Point(1), Point(1)};
  EXPECT_EQ(Runs(eDeferredLightGroup_Normal, vLights), (cLightBatching::tRunVec{{0, 3}}));

  // A light without specular comes first; a spot light after the points; a masked one last.
  cLightPoint* pNoSpec = Point(0);
  cLightSpot* pSpot = mWorld.CreateLightSpot("s", "", false);
  pSpot->SetDiffuseColor(cColor(1, 1, 1, 1));
  cLightPoint* pMasked = Point(1);
  pMasked->SetMask(mWorld.CreateLightMaskBox("m"));
  cLightPoint* pGobo = Point(1);
  pGobo->SetGoboTexture(&mGobo);
  mvGoboLights.push_back(pGobo);
  vLights = {pMasked, vLights[0], pSpot, pGobo, pNoSpec, vLights[1], vLights[2]};
  const cLightBatching::tRunVec vRuns = Runs(eDeferredLightGroup_Normal, vLights);
  ASSERT_EQ(vRuns.size(), 5u);
  EXPECT_EQ(vLights[0], pNoSpec);
  EXPECT_EQ(vRuns[1], (std::pair<int, int>{1, 4}));  // the three equal points stay together
  EXPECT_EQ(vLights[4], pSpot);
  EXPECT_EQ(vLights[5], pGobo);
  EXPECT_EQ(vLights[6], pMasked);
}

// The gobo type flags order only lights that share a gobo: with one, the lower flags come first
// and part the run; without gobos the flags leave the lights equal, in one run.
TEST_F(cLightBatchingTest, GoboTypeOrdersOnlyLightsWithTheSameGobo) {
  cLightPoint* pHigh = Point(1);
  cLightPoint* pLow = Point(1);
  for (cLightPoint* pLight : {pHigh, pLow}) {
    pLight->SetGoboTexture(&mGobo);
    mvGoboLights.push_back(pLight);
  }
  pHigh->SetLightMode(3);
  pLow->SetLightMode(1);
  cLightBatching::tLightVec vLights = {pHigh, pLow};
  EXPECT_EQ(Runs(eDeferredLightGroup_Normal, vLights), (cLightBatching::tRunVec{{0, 1}, {1, 2}}));
  EXPECT_EQ(vLights, (cLightBatching::tLightVec{pLow, pHigh}));

  cLightPoint* pPlainHigh = Point(1);
  cLightPoint* pPlainLow = Point(1);
  pPlainHigh->SetLightMode(3);
  pPlainLow->SetLightMode(1);
  vLights = {pPlainHigh, pPlainLow};
  EXPECT_EQ(Runs(eDeferredLightGroup_Normal, vLights), (cLightBatching::tRunVec{{0, 2}}));
  EXPECT_EQ(vLights, (cLightBatching::tLightVec{pPlainHigh, pPlainLow}));
}

TEST_F(cLightBatchingTest, BoxLightsDrawReplaceThenBlendThenAddAndHarmonicsBreakRuns) {
  cLightBox* pAdd = Box(eLightBoxBlendFunc_Add, false);
  cLightBox* pAddSH = Box(eLightBoxBlendFunc_Add, true);
  cLightBox* pReplace = Box(eLightBoxBlendFunc_Replace, false);
  cLightBox* pBlend = Box(eLightBoxBlendFunc_Blend, false);
  cLightBox* pBlend2 = Box(eLightBoxBlendFunc_Blend, false);
  cLightBatching::tLightVec vLights = {pAddSH, pAdd, pBlend, pReplace, pBlend2};
  const cLightBatching::tRunVec vRuns = Runs(eDeferredLightGroup_Box, vLights);
  EXPECT_EQ(vLights, (cLightBatching::tLightVec{pReplace, pBlend, pBlend2, pAdd, pAddSH}));
  EXPECT_EQ(vRuns, (cLightBatching::tRunVec{{0, 1}, {1, 3}, {3, 4}, {4, 5}}));
}

TEST_F(cLightBatchingTest, ShadowedLightsGoNearestFirstEachInItsOwnRun) {
  cLightSpot* pFar = mWorld.CreateLightSpot("far", "", false);
  cLightSpot* pNear = mWorld.CreateLightSpot("near", "", false);
  cLightSpot* pNearLow = mWorld.CreateLightSpot("nearlow", "", false);
  pFar->SetLiquidAmount(30);
  pNear->SetLiquidAmount(5);
  pNearLow->SetLiquidAmount(5);
  pNearLow->SetShadowMapResolution(eShadowMapResolution_Low);
  cLightBatching::tLightVec vLights = {pFar, pNearLow, pNear};
  const cLightBatching::tRunVec vRuns = Runs(eDeferredLightGroup_Shadowed, vLights);
  EXPECT_EQ(vLights, (cLightBatching::tLightVec{pNear, pNearLow, pFar}));
  EXPECT_EQ(vRuns.size(), 3u);

  // Two equal lights still get a batch each.
  cLightSpot* pTwin = mWorld.CreateLightSpot("twin", "", false);
  pTwin->SetLiquidAmount(5);
  vLights = {pNear, pTwin};
  EXPECT_EQ(Runs(eDeferredLightGroup_Shadowed, vLights).size(), 2u);
}

TEST_F(cLightBatchingTest, SortIsStableForEqualLights) {
  cLightBatching::tLightVec vLights;
  for (int i = 0; i < 37; ++i) vLights.push_back(Point(i % 3 == 0 ? 0.0f : 1.0f));
  cLightBatching::tLightVec vExpected;
  for (int i = 0; i < 37; i += 3) vExpected.push_back(vLights[static_cast<size_t>(i)]);
  for (int i = 0; i < 37; ++i)
    if (i % 3 != 0) vExpected.push_back(vLights[static_cast<size_t>(i)]);
  EXPECT_EQ(Runs(eDeferredLightGroup_Normal, vLights).size(), 2u);
  EXPECT_EQ(vLights, vExpected);
}

}  // namespace
}  // namespace vyke
