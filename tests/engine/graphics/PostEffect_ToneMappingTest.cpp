// Tone mapping without a device: the exposure, window and grading fades, the bloom level
// weights, and saving and loading the effect's state.

#include "engine/graphics/PostEffect_ToneMapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/system/SavedClassData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

class cVolume : public cTestTexture {
 public:
  explicit cVolume(const char* asName, const cVector3l& avSize = cVector3l(8, 8, 8), bool ab3D = true)
      : cTestTexture(1, asName, avSize) {
    if (ab3D) mType = eTextureType_3D;
  }
};

float Sigmoid(float x) { return x * x * (3 - 2 * x); }

class ToneMappingTest : public ::testing::Test {
 protected:
  cPostEffectType_ToneMapping mType{nullptr, nullptr};
  cPostEffect_ToneMapping mTone{nullptr, nullptr, &mType};
};

TEST_F(ToneMappingTest, ExposureFadesRunOnTheSigmoidAndReverseWithoutAJump) {
  // No fade: exposure 0 stops (a factor of 1) and the white cut 3.2.
  mTone.UpdateExposureAndGrading(0.02f);
  EXPECT_FLOAT_EQ(mTone.GetExposure(), 0);
  EXPECT_FLOAT_EQ(mTone.GetWhiteCut(), 3.2f);

  // A zero time counts as 1 ms: one frame of 1 ms ends it.
  mTone.FadeExposure(1, 3.2f, 0);
  EXPECT_FLOAT_EQ(mTone.GetTransitionTime(), 0);
  mTone.UpdateExposureAndGrading(0.0011f);
  EXPECT_FLOAT_EQ(mTone.GetExposure(), 1);

  // Halfway up to 2, then back toward 1: progress 0.5 becomes 0.5 toward the old source.
  mTone.FadeExposure(2, 3.2f, 1);
  mTone.UpdateExposureAndGrading(0.5f);
  const float fHalfway = 1 + (2 - 1) * Sigmoid(0.5f);
  EXPECT_FLOAT_EQ(mTone.GetExposure(), fHalfway);
  mTone.FadeExposure(1, 3.2f, 1);
  mTone.UpdateExposureAndGrading(0);
  EXPECT_FLOAT_EQ(mTone.GetExposure(), fHalfway);
  mTone.UpdateExposureAndGrading(0.25f);
  EXPECT_FLOAT_EQ(mTone.GetExposure(), 2 + (1 - 2) * Sigmoid(0.75f));

  // Asking for the running destination again changes only the time.
  mTone.FadeExposure(1, 3.2f, 7);
  EXPECT_FLOAT_EQ(mTone.GetTransitionTime(), 7);
  mTone.UpdateExposureAndGrading(0.3f);
  EXPECT_FLOAT_EQ(mTone.GetExposure(), 1);

  // The window offset eases toward its target at half the step per second once no fade runs.
  mTone.FadeWindowExposure(1, 0.5f);
  mTone.UpdateExposureAndGrading(1);
  EXPECT_FLOAT_EQ(mTone.GetExposure(), 1 + 0.5f);
  EXPECT_FLOAT_EQ(mTone.GetWhiteCut(), 3.2f + 0.25f);
}

TEST_F(ToneMappingTest, GradingFadesQueueAThirdTableAndRefuseFlatOnes) {
  cVolume a("a"), b("b"), c("c"), d("d");
  cVolume flat("flat", cVector3l(8, 8, 1), false), odd("odd", cVector3l(8, 8, 4));
  {
    test::cLogCapture capture;
    mTone.FadeGradingTexture(&flat, 1);
    mTone.FadeGradingTexture(&odd, 1);
    EXPECT_EQ(capture.CountContaining("ERROR"), 2);
  }
  EXPECT_FALSE(mTone.GetGradingTransition());

  // From nothing to a, done; then a to b at 2 per second.
  mTone.FadeGradingTexture(&a, 0);
  mTone.UpdateExposureAndGrading(0.001f);
  EXPECT_EQ(mTone.GetGradingTexture(), &a);
  EXPECT_EQ(a.GetWrapS(), eTextureWrap_ClampToEdge);
  mTone.FadeGradingTexture(&b, 0.5f);
  mTone.UpdateExposureAndGrading(0.1f);
  EXPECT_FLOAT_EQ(mTone.GetGradingTransitionWeight(), 0.2f);

  // c asked for below weight 0.4: the fade turns back to a at 10 per second or more, the mix
  // the picture shows stays the same, and c waits with its own speed; d replaces c.
  mTone.FadeGradingTexture(&c, 0.25f);
  EXPECT_EQ(mTone.GetGradingTexture(), &b);
  EXPECT_EQ(mTone.GetTargetGradingTexture(), &a);
  EXPECT_FLOAT_EQ(mTone.GetGradingTransitionWeight(), 0.8f);
  EXPECT_GE(mTone.GetGradingTransitionSpeed(), 10.0f);
  EXPECT_EQ(mTone.GetQueuedGradingTexture(), &c);
  mTone.FadeGradingTexture(&d, 0.25f);
  EXPECT_EQ(mTone.GetQueuedGradingTexture(), &d);
  mTone.UpdateExposureAndGrading(0.05f);
  EXPECT_EQ(mTone.GetGradingTexture(), &a);
  EXPECT_EQ(mTone.GetTargetGradingTexture(), &d);
  EXPECT_EQ(mTone.GetQueuedGradingTexture(), nullptr);
  EXPECT_FLOAT_EQ(mTone.GetGradingTransitionSpeed(), 4);

  // Past weight 0.4 the running fade finishes toward its target before the next one.
  mTone.UpdateExposureAndGrading(0.125f);
  EXPECT_FLOAT_EQ(mTone.GetGradingTransitionWeight(), 0.5f);
  mTone.FadeGradingTexture(&b, 1);
  EXPECT_EQ(mTone.GetTargetGradingTexture(), &d);
  EXPECT_FLOAT_EQ(mTone.GetGradingTransitionSpeed(), 10);
  mTone.UpdateExposureAndGrading(0.05f);
  EXPECT_EQ(mTone.GetGradingTexture(), &d);
  EXPECT_EQ(mTone.GetTargetGradingTexture(), &b);

  // Back to the current table swaps the fade round.
  mTone.UpdateExposureAndGrading(0.25f);
  mTone.FadeGradingTexture(&d, 0.5f);
  EXPECT_EQ(mTone.GetGradingTexture(), &b);
  EXPECT_EQ(mTone.GetTargetGradingTexture(), &d);
  EXPECT_FLOAT_EQ(mTone.GetGradingTransitionWeight(), 0.75f);

  // A one-texel volume is cube-shaped (it grades every colour to one); a one-texel 2D texture
  // has the same size but is no volume.
  cPostEffect_ToneMapping tone{nullptr, nullptr, &mType};
  cVolume single("single", cVector3l(1, 1, 1)), texel("texel", cVector3l(1, 1, 1), false);
  tone.FadeGradingTexture(&texel, 1);
  EXPECT_FALSE(tone.GetGradingTransition());
  tone.FadeGradingTexture(&single, 1);
  EXPECT_TRUE(tone.GetGradingTransition());
  EXPECT_EQ(tone.GetTargetGradingTexture(), &single);
}

TEST_F(ToneMappingTest, BloomLevelWeightsFollowTheWidth) {
  struct tCase {
    float mfWidth;
    cVector3f mvWeights;
  };
  const tCase vCases[] = {{6, cVector3f(0.25f, 0, 0)}, {128, cVector3f(1, 1, 1)}, {12, cVector3f(1, 0.25f, 0)}};
  for (const tCase& c : vCases) {
    const cVector3f v = cPostEffect_ToneMapping::GetBloomSizeWeights(c.mfWidth);
    EXPECT_FLOAT_EQ(v.x, c.mvWeights.x) << c.mfWidth;
    EXPECT_FLOAT_EQ(v.y, c.mvWeights.y) << c.mfWidth;
    EXPECT_FLOAT_EQ(v.z, c.mvWeights.z) << c.mfWidth;
  }
}

TEST_F(ToneMappingTest, BloomBlurTapsFollowTheScreenAndMergeNeighbouringTexels) {
  // One tap per 160 pixels, never fewer than 8.
  EXPECT_EQ(cPostEffect_ToneMapping::GetBloomBlurSampleCount(0), 8);
  EXPECT_EQ(cPostEffect_ToneMapping::GetBloomBlurSampleCount(1280), 8);
  EXPECT_EQ(cPostEffect_ToneMapping::GetBloomBlurSampleCount(1919), 11);
  EXPECT_EQ(cPostEffect_ToneMapping::GetBloomBlurSampleCount(2560), 16);

  // At 1280 pixels and width 128 the three levels spread 128/4, 128/8 and 128/16; the spread
  // never passes four times the tap count.
  struct tSpread {
    int mlScreen;
    float mfWidth;
    float mvSpread[3];
  };
  const tSpread vSpreads[] = {{1280, 128, {32, 16, 8}}, {640, 128, {16, 8, 4}}, {1280, 1024, {32, 32, 32}},
                              {2560, 1024, {64, 64, 64}}};
  for (const tSpread& c : vSpreads)
    for (int lLevel = 0; lLevel < 3; ++lLevel)
      EXPECT_FLOAT_EQ(cPostEffect_ToneMapping::GetBloomBlurSpread(c.mlScreen, c.mfWidth, lLevel), c.mvSpread[lLevel])
          << c.mlScreen << " wide, bloom " << c.mfWidth << ", level " << lLevel;

  // Spread 8: tap i merges texels 2i-1 and 2i into one read between them, weighted by both;
  // the centre stands alone with weight 1 and nothing is normalised.
  std::vector<float> vWeights, vOffsets;
  cPostEffect_ToneMapping::GetBloomBlurKernel(8, 8, vWeights, vOffsets);
  ASSERT_EQ(vWeights.size(), 8u);
  ASSERT_EQ(vOffsets.size(), 8u);
  EXPECT_FLOAT_EQ(vWeights[0], 1);
  EXPECT_FLOAT_EQ(vOffsets[0], 0);
  const float e1 = std::exp(-1.0f / 8), e2 = std::exp(-4.0f / 8);  // texels 1 and 2
  EXPECT_NEAR(vWeights[1], 0.88250 + 0.60653, 1e-4);
  EXPECT_NEAR(vWeights[1], e1 + e2, 1e-6);
  EXPECT_NEAR(vOffsets[1], 1 + 0.60653 / (0.88250 + 0.60653), 1e-4);
  const float e5 = std::exp(-81.0f / 8), e6 = std::exp(-100.0f / 8);  // texels 9 and 10
  EXPECT_NEAR(vWeights[5], e5 + e6, 1e-9);
  EXPECT_NEAR(vOffsets[5], 9 + e6 / (e5 + e6), 1e-5);
  for (int i = 1; i < 8; ++i) {
    EXPECT_GT(vOffsets[static_cast<size_t>(i)], 2.0f * static_cast<float>(i) - 1) << i;
    EXPECT_LT(vOffsets[static_cast<size_t>(i)], 2.0f * static_cast<float>(i)) << i;
    // Two texels per tap: past the first, each tap weighs less than the one before it.
    if (i > 1) {
      EXPECT_LT(vWeights[static_cast<size_t>(i)], vWeights[static_cast<size_t>(i) - 1]) << i;
    }
  }
}

TEST_F(ToneMappingTest, StateIsSavedAndLoadedButNotTheFrameValues) {
  mTone.FadeExposure(2, 5, 4);
  mTone.UpdateExposureAndGrading(1);
  mTone.FadeWindowExposure(0.5f, 0.25f);
  mTone.SetParams(0.3f, 1.8f, 0.7f, 0.6f, 64, cColor(0.5f, 0.25f, 1, 1), 0.4f);
  mTone.SetBloomActive(false);
  mTone.SetSRGBGamma(true);
  mTone.SetDisabled(true);

  tMemberVarInfoList lstVars;
  mTone.AddScriptableMemberVars(lstVars, 0);
  cSavedClassData data("tone", "cPostEffect_ToneMapping", 0, "");
  mTone.SaveScriptableVars(&data, lstVars, 0);
  // Saved games name the parameter block's fields by their place in it.
  std::set<std::string> setSaved;
  for (const cSavedVarData& var : data.GetVars()) setSaved.insert(var.msName);
  for (const char* pName : {"mParams.mfKey", "mParams.mfIntensity", "mParams.mfBrightPass", "mParams.mvBloomTint.r",
                            "mParams.mvBloomTint.g", "mParams.mvBloomTint.b", "mParams.mvBloomTint.a",
                            "mParams.mfBloomWidth", "mParams.mfBloomFalloff", "mParams.mbSRGB",
                            "mParams.mpGradingTexture", "mParams.mbUseColorGrading", "mParams.mbUseBloom",
                            "mParams.mbUseFilmGrain"})
    EXPECT_EQ(setSaved.count(pName), 1u) << pName;

  cPostEffect_ToneMapping loaded(nullptr, nullptr, &mType);
  tMemberVarInfoList lstLoadedVars;
  loaded.AddScriptableMemberVars(lstLoadedVars, 0);
  {
    test::cLogCapture capture;
    loaded.LoadScriptableVars(&data, lstLoadedVars, 0);
  }
  float vGot[6], vWant[6];
  cColor got, want;
  loaded.GetParams(vGot[0], vGot[1], vGot[2], vGot[3], vGot[4], got, vGot[5]);
  mTone.GetParams(vWant[0], vWant[1], vWant[2], vWant[3], vWant[4], want, vWant[5]);
  EXPECT_FLOAT_EQ(vGot[0], 0.3f);
  EXPECT_FLOAT_EQ(vGot[1], 2.2f) << "the gamma is set by the scene every frame, not saved";
  for (int i = 2; i < 6; ++i) EXPECT_FLOAT_EQ(vGot[i], vWant[i]) << i;
  EXPECT_EQ(got, want);
  EXPECT_FALSE(loaded.GetBloomActive());
  EXPECT_TRUE(loaded.GetFilmGrainActive());
  EXPECT_TRUE(loaded.IsDisabled());
  EXPECT_FLOAT_EQ(loaded.GetExposureDst(), 2);
  EXPECT_FLOAT_EQ(loaded.GetWhiteCutDst(), 5);
  EXPECT_FLOAT_EQ(loaded.GetWindowExposureTarget(), 0.5f);
  EXPECT_FLOAT_EQ(loaded.GetTransitionTime(), 4);
  // The fade goes on where it was: one more update gives the saved effect's next value.
  mTone.UpdateExposureAndGrading(1);
  loaded.UpdateExposureAndGrading(1);
  EXPECT_FLOAT_EQ(loaded.GetExposure(), mTone.GetExposure());
  EXPECT_FLOAT_EQ(loaded.GetWhiteCut(), mTone.GetWhiteCut());
}

}  // namespace
}  // namespace vyke
