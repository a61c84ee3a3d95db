/*
 * Checks how lights are ordered for drawing and cut into batches. Each test makes its lights in
 * one world and hands a deliberately shuffled list to Runs, which sorts that list in place and
 * then splits it, so both the returned index ranges and the reordered list can be compared. A
 * range is a half-open pair: {1, 4} covers entries 1, 2 and 3. Gobo textures are owned by the
 * fixture, so a test that gives one to a light also records the light in mvGoboLights.
 */
#include "engine/graphics/LightBatching.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/graphics/TextureAnimation.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/World.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

// Members die in reverse order of declaration, so the test textures are gone before mWorld is. A
// light of the world must therefore not hold one of them once the destructor body has ended.
class cLightBatchingTest : public ::testing::Test {
 public:
  ~cLightBatchingTest() override {
    // The lights are still alive here because the world is destroyed after this body. Without this
    // step they would keep pointers to textures that die before them.
    for (iLight* pLight : mvGoboLights) pLight->SetGoboTexture(nullptr);
  }
  // The alpha is the one property varied here, since it decides whether a light counts as
  // specular. Point and Box share the counter, so no two of their lights in a test get the same
  // name.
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
  // Sorts avLights in place, so afterwards the caller's vector is in draw order and the returned
  // ranges index that order, not the order passed in. Splitting compares neighbours only in a
  // sorted list, so the sort has to come first and both calls need the same group.
  cLightBatching::tRunVec Runs(eDeferredLightGroup aGroup, cLightBatching::tLightVec& avLights) {
    cLightBatching::tLightVec vScratch;
    cLightBatching::Sort(aGroup, avLights, vScratch);
    cLightBatching::tRunVec vRuns;
    cLightBatching::SplitRuns(aGroup, avLights, vRuns);
    return vRuns;
  }

  cWorld mWorld{"test", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  cTestTexture mGobo;
  cTestTexture mOtherGobo;
  cTestTexture mAnimatedGobo{4};
  // Holds each light that was given one of the textures above; a new test that sets a gobo has to
  // add its light here for the destructor to detach it.
  std::vector<iLight*> mvGoboLights;
  int mlNext = 0;
};

TEST_F(cLightBatchingTest, EqualPointLightsFormOneRunAndDifferencesSplitIt) {
  cLightBatching::tLightVec vLights = {Point(1), Point(1), Point(1)};
  // Three lights with equal state share one range, from 0 up to but not including 3.
  EXPECT_EQ(Runs(eDeferredLightGroup_Normal, vLights), (cLightBatching::tRunVec{{0, 3}}));

  // A light without specular comes first; a spot light after the points; a masked one last.
  cLightPoint* pNoSpec = Point(0);
  cLightSpot* pSpot = mWorld.CreateLightSpot("s", "", false);
  // Alpha 1 makes the spot specular like the equal points, so only its kind parts it from them.
  pSpot->SetDiffuseColor(cColor(1, 1, 1, 1));
  cLightPoint* pMasked = Point(1);
  pMasked->SetMask(mWorld.CreateLightMaskBox("m"));
  cLightPoint* pGobo = Point(1);
  pGobo->SetGoboTexture(&mGobo);
  mvGoboLights.push_back(pGobo);
  // The braced list is built from the old vLights[0..2] before the assignment replaces the
  // contents, so reading the vector on the right-hand side is well defined. The masked light is
  // put first although it must end up last.
  vLights = {pMasked, vLights[0], pSpot, pGobo, pNoSpec, vLights[1], vLights[2]};
  const cLightBatching::tRunVec vRuns = Runs(eDeferredLightGroup_Normal, vLights);
  // The expected ranges are {0, 1} without specular, {1, 4} the equal points, {4, 5} the spot, {5,
  // 6} the gobo light and {6, 7} the masked one.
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
  // The light with the higher flags is listed first, so the swap asserted below can only come from
  // the sort.
  cLightBatching::tLightVec vLights = {pHigh, pLow};
  EXPECT_EQ(Runs(eDeferredLightGroup_Normal, vLights), (cLightBatching::tRunVec{{0, 1}, {1, 2}}));
  EXPECT_EQ(vLights, (cLightBatching::tLightVec{pLow, pHigh}));

  cLightPoint* pPlainHigh = Point(1);
  cLightPoint* pPlainLow = Point(1);
  pPlainHigh->SetLightMode(3);
  pPlainLow->SetLightMode(1);
  vLights = {pPlainHigh, pPlainLow};
  EXPECT_EQ(Runs(eDeferredLightGroup_Normal, vLights), (cLightBatching::tRunVec{{0, 2}}));
  // With no gobo, modes 3 and 1 compare equal, and the stable sort leaves the higher one in front
  // as it was listed.
  EXPECT_EQ(vLights, (cLightBatching::tLightVec{pPlainHigh, pPlainLow}));
}

// Blend function is the first key and harmonics the second. The two Blend lights share {1, 3} in
// list order, while the two Add lights are parted because one of them uses harmonics.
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
  // The value given to SetLiquidAmount is the key this group sorts by, lowest first: 5 goes before
  // 30. At the tie of 5, the light set to low shadow map resolution comes second.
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
  // Only the number of ranges is checked, since the order of two lights with equal keys depends on
  // their addresses.
  EXPECT_EQ(Runs(eDeferredLightGroup_Shadowed, vLights).size(), 2u);
}

// Masked lights are not told apart by their masks; different gobos go by texture identity and one
// shared gobo by the light's next frame; a diffuse alpha not above 0 counts as no specular.
TEST_F(cLightBatchingTest, MasksGobosFramesAndAlphaOrderTheOtherLights) {
  cLightPoint* pMaskA = Point(1);
  cLightPoint* pMaskB = Point(1);
  pMaskA->SetMask(mWorld.CreateLightMaskBox("ma"));
  pMaskB->SetMask(mWorld.CreateLightMaskBox("mb"));
  cLightBatching::tLightVec vLights = {pMaskB, pMaskA};
  // Both lights are masked, by different mask boxes, and still share one range.
  EXPECT_EQ(Runs(eDeferredLightGroup_Normal, vLights), (cLightBatching::tRunVec{{0, 2}}));
  EXPECT_EQ(vLights, (cLightBatching::tLightVec{pMaskB, pMaskA})) << "kept in list order";

  cLightPoint* pGoboA = Point(1);
  cLightPoint* pGoboB = Point(1);
  pGoboA->SetGoboTexture(&mGobo);
  pGoboB->SetGoboTexture(&mOtherGobo);
  mvGoboLights.insert(mvGoboLights.end(), {pGoboA, pGoboB});
  // std::less gives a total order even for unrelated pointers, which the built-in comparison does
  // not promise. Addresses differ between runs of the program, so the expected order is worked out
  // here and the input is then listed the opposite way round.
  const bool bFirstIsLower = std::less<iTexture*>()(&mGobo, &mOtherGobo);
  vLights = bFirstIsLower ? cLightBatching::tLightVec{pGoboB, pGoboA} : cLightBatching::tLightVec{pGoboA, pGoboB};
  EXPECT_EQ(Runs(eDeferredLightGroup_Normal, vLights).size(), 2u);
  EXPECT_EQ(vLights[0], bFirstIsLower ? pGoboA : pGoboB) << "the gobo of the lower identity first";

  // One animated gobo, two lights at different frames of it: the lower frame first.
  cLightPoint* pLate = Point(1);
  cLightPoint* pEarly = Point(1);
  for (cLightPoint* pLight : {pLate, pEarly}) {
    pLight->SetGoboTexture(&mAnimatedGobo);
    pLight->SetGoboAnimMode(eTextureAnimMode_Loop);
    pLight->SetGoboAnimFrameTime(1);
    mvGoboLights.push_back(pLight);
  }
  pLate->UpdateLogic(2.5f);
  pLate->UpdateLogic(2.5f);
  pEarly->UpdateLogic(1.0f);
  pEarly->UpdateLogic(1.0f);
  // The ordering check below means something only if the two lights really stand at different
  // frames, so the test stops here if the updates did not bring that about.
  ASSERT_LT(pEarly->GetGoboNextFrame(), pLate->GetGoboNextFrame());
  vLights = {pLate, pEarly};
  EXPECT_EQ(Runs(eDeferredLightGroup_Normal, vLights), (cLightBatching::tRunVec{{0, 1}, {1, 2}}));
  EXPECT_EQ(vLights, (cLightBatching::tLightVec{pEarly, pLate}));

  // Alpha below 0 is no specular, like 0; a small positive alpha is specular.
  cLightPoint* pSpec = Point(0.01f);
  cLightPoint* pNegative = Point(-1);
  cLightPoint* pZero = Point(0);
  vLights = {pSpec, pNegative, pZero};
  // Alphas -1 and 0 fall into the same class and keep their list order in {0, 2}; 0.01 is already
  // specular and gets {2, 3}.
  EXPECT_EQ(Runs(eDeferredLightGroup_Normal, vLights), (cLightBatching::tRunVec{{0, 2}, {2, 3}}));
  EXPECT_EQ(vLights, (cLightBatching::tLightVec{pNegative, pZero, pSpec}));
}

// Box lights of the Replace rank go by identity, those of other ranks keep their list order; lights
// with harmonics after a run without them start a run, and stay together; a raw blend value 3 ranks
// after Add.
TEST_F(cLightBatchingTest, BoxLightsOfOneRankOrderByIdentityOnlyForReplace) {
  cLightBox* pReplaceA = Box(eLightBoxBlendFunc_Replace, false);
  cLightBox* pReplaceB = Box(eLightBoxBlendFunc_Replace, false);
  const bool bALower = std::less<iLight*>()(pReplaceA, pReplaceB);
  cLightBatching::tLightVec vLights =
      bALower ? cLightBatching::tLightVec{pReplaceB, pReplaceA} : cLightBatching::tLightVec{pReplaceA, pReplaceB};
  // Identity orders the two Replace lights but does not part them: they still form one range.
  EXPECT_EQ(Runs(eDeferredLightGroup_Box, vLights), (cLightBatching::tRunVec{{0, 2}}));
  EXPECT_EQ(vLights[0], bALower ? pReplaceA : pReplaceB);

  cLightBox* pAddA = Box(eLightBoxBlendFunc_Add, false);
  cLightBox* pAddB = Box(eLightBoxBlendFunc_Add, false);
  cLightBox* pAddSH1 = Box(eLightBoxBlendFunc_Add, true);
  cLightBox* pAddSH2 = Box(eLightBoxBlendFunc_Add, true);
  // The same four lights are tried in two orders. The first input gives pAddA, pAddB, pAddSH1,
  // pAddSH2, the second pAddB, pAddA, pAddSH2, pAddSH1.
  for (const cLightBatching::tLightVec& vInput :
       {cLightBatching::tLightVec{pAddSH1, pAddA, pAddSH2, pAddB}, cLightBatching::tLightVec{pAddB, pAddSH2, pAddA, pAddSH1}}) {
    vLights = vInput;
    EXPECT_EQ(Runs(eDeferredLightGroup_Box, vLights), (cLightBatching::tRunVec{{0, 2}, {2, 4}}));
    // The expected order is a stable partition of the input: one pass collects the lights without
    // harmonics, a second those with them.
    cLightBatching::tLightVec vExpected;
    for (bool bSH : {false, true})
      for (iLight* pLight : vInput)
        if (static_cast<cLightBox*>(pLight)->GetUseSphericalHarmonics() == bSH) vExpected.push_back(pLight);
    EXPECT_EQ(vLights, vExpected) << "list order within the rank";
  }

  // The value 3 is passed through as its own rank, one past the 2 of Add.
  EXPECT_EQ(cLightBatching::GetBoxBlendRank(3), 3);
  EXPECT_EQ(cLightBatching::GetBoxBlendRank(eLightBoxBlendFunc_Replace), 0);
  EXPECT_EQ(cLightBatching::GetBoxBlendRank(eLightBoxBlendFunc_Blend), 1);
  EXPECT_EQ(cLightBatching::GetBoxBlendRank(eLightBoxBlendFunc_Add), 2);
}

// Shadowed lights at one distance and resolution go by gobo identity, then by light identity.
TEST_F(cLightBatchingTest, ShadowedLightsOfOneDistanceGoByGoboThenIdentity) {
  cLightSpot* pA = mWorld.CreateLightSpot("a", "", false);
  cLightSpot* pB = mWorld.CreateLightSpot("b", "", false);
  for (cLightSpot* pLight : {pA, pB}) {
    pLight->SetLiquidAmount(7);
    // Recording each light once is enough, although pB is given a second gobo further down.
    mvGoboLights.push_back(pLight);
  }
  pA->SetGoboTexture(&mGobo);
  pB->SetGoboTexture(&mOtherGobo);
  // The gobos' order decides even against the lights' own.
  const bool bGoboALower = std::less<iTexture*>()(&mGobo, &mOtherGobo);
  cLightBatching::tLightVec vLights = bGoboALower ? cLightBatching::tLightVec{pB, pA} : cLightBatching::tLightVec{pA, pB};
  EXPECT_EQ(Runs(eDeferredLightGroup_Shadowed, vLights).size(), 2u);
  EXPECT_EQ(vLights[0], bGoboALower ? pA : pB);
  // With one gobo, the light of the lower identity first.
  pB->SetGoboTexture(&mGobo);
  // With the gobos now equal, the lights' own addresses decide, so the input is again listed
  // against the expected order.
  const bool bALower = std::less<iLight*>()(pA, pB);
  vLights = bALower ? cLightBatching::tLightVec{pB, pA} : cLightBatching::tLightVec{pA, pB};
  EXPECT_EQ(Runs(eDeferredLightGroup_Shadowed, vLights).size(), 2u);
  EXPECT_EQ(vLights[0], bALower ? pA : pB);
}

// Every third light, from index 0 to 36, has alpha 0, which makes 13 lights without specular and
// 24 with it. The expected list takes those 13 first and then the others, each group in its
// original order, so any reordering of equal lights fails the comparison.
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
