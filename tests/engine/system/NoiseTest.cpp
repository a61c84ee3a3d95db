#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/system/FractalNoiseParams.h"
#include "engine/system/Generate.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/Noise.h"

namespace vyke {
namespace {

float R(int alN) { return cMath::FastRandomFloat(alN); }

class NoiseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { spGenerate = new cGenerate(); }
  static void TearDownTestSuite() {
    delete spGenerate;
    spGenerate = nullptr;
  }
  static cGenerate* spGenerate;
  const cGenerate& gen() const { return *spGenerate; }
};
cGenerate* NoiseTest::spGenerate = nullptr;

TEST_F(NoiseTest, ValueNoise_MeetsTheLatticeValues) {
  for (int lX : {-7, -1, 0, 1, 2, 300}) {
    SCOPED_TRACE(lX);
    EXPECT_FLOAT_EQ(gen().GetNoiseCosine1D(static_cast<float>(lX)), R(lX));
    EXPECT_FLOAT_EQ(gen().GetNoiseCubic1D(static_cast<float>(lX)), R(lX + 1));
    EXPECT_FLOAT_EQ(gen().GetNoiseCosine2D(cVector2f(static_cast<float>(lX), 3)), R(lX + 57 * 3));
  }
  EXPECT_NEAR(gen().GetNoiseCosine1D(2.5f), (R(2) + R(3)) * 0.5f, 1e-6f);
  // Negative coordinates fall into the cell below: -0.25 is 3/4 of the way from -1 to 0.
  EXPECT_NEAR(gen().GetNoiseCosine1D(-0.25f), cMath::InterpolateCosine(R(-1), R(0), 0.75f), 1e-6f);
  // The 2D cubic row through the cell's own lattice row passes R(i) at fx = 0.
  EXPECT_NEAR(gen().GetNoiseCubic2D(cVector2f(4, 9)), R(4 + 57 * 9), 1e-6f);
}

TEST_F(NoiseTest, CosineNoise_StaysWithinUnitRange) {
  for (int i = 0; i < 2000; ++i) {
    const float fX = static_cast<float>(i) * 0.37f - 300.0f;
    ASSERT_LE(std::fabs(gen().GetNoiseCosine1D(fX)), 1.0f) << fX;
    ASSERT_LE(std::fabs(gen().GetNoiseCosine2D(cVector2f(fX, fX * 0.5f))), 1.0f) << fX;
  }
}

TEST_F(NoiseTest, GradientNoise_IsZeroAtLatticePointsAndRepeatsEvery256) {
  for (int lX : {-3, 0, 5, 255}) {
    const float fX = static_cast<float>(lX);
    EXPECT_EQ(gen().GetNoisePerlin1D(fX), 0.0f);
    EXPECT_EQ(gen().GetNoisePerlin2D(cVector2f(fX, 7)), 0.0f);
    EXPECT_EQ(gen().GetNoisePerlin3D(cVector3f(fX, -2, 9)), 0.0f);
  }
  for (float fX : {0.3f, 17.61f, -4.2f}) {
    SCOPED_TRACE(fX);
    EXPECT_NEAR(gen().GetNoisePerlin1D(fX), gen().GetNoisePerlin1D(fX + 256), 1e-4f);
    EXPECT_NEAR(gen().GetNoisePerlin2D(cVector2f(fX, 1.7f)), gen().GetNoisePerlin2D(cVector2f(fX, 257.7f)), 1e-4f);
    EXPECT_NEAR(gen().GetNoisePerlin3D(cVector3f(1.1f, fX, 2.9f)),
                gen().GetNoisePerlin3D(cVector3f(257.1f, fX + 256, 2.9f - 256)), 1e-4f);
  }
  EXPECT_NE(gen().GetNoisePerlin2D(cVector2f(0.5f, 0.5f)), 0.0f);
}

TEST_F(NoiseTest, Tables_AreAPermutationWithUnitGradients) {
  const cNoiseTables& t = gen().GetNoiseTables();
  std::array<int32_t, 256> vSorted;
  std::copy(t.mvPermutation.begin(), t.mvPermutation.begin() + 256, vSorted.begin());
  std::sort(vSorted.begin(), vSorted.end());
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(vSorted[i], i);
    ASSERT_EQ(t.mvPermutation[256 + i], t.mvPermutation[i]);
    ASSERT_LT(std::fabs(t.mvGradients1D[i]), 1.0f);
    ASSERT_NEAR(t.mvGradients2D[i].Length(), 1.0f, 1e-5f);
    ASSERT_NEAR(t.mvGradients3D[i].Length(), 1.0f, 1e-5f);
  }
}

TEST_F(NoiseTest, TwoGenerateModules_BuildIdenticalTables) {
  cGenerate second;
  const cNoiseTables& a = gen().GetNoiseTables();
  const cNoiseTables& b = second.GetNoiseTables();
  EXPECT_EQ(a.mvPermutation, b.mvPermutation);
  EXPECT_EQ(a.mvGradients1D, b.mvGradients1D);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(a.mvGradients2D[i].x, b.mvGradients2D[i].x);
    ASSERT_EQ(a.mvGradients3D[i].z, b.mvGradients3D[i].z);
  }
}

TEST_F(NoiseTest, FractalSums_AddScaledOctaves) {
  cFractalNoiseParams params;
  params.mlNumOfOctaves = 0;
  EXPECT_EQ(gen().FractalNoise1D(3.3f, params), 0.0f);

  params.mlNumOfOctaves = 1;
  params.mfStartFrequency = 0.5f;
  params.mfStartAmplitude = 3;
  params.mNoiseType = eNoiseType_Cosine;
  EXPECT_FLOAT_EQ(gen().FractalNoise1D(3.3f, params), 3 * gen().GetNoiseCosine1D(3.3f * 0.5f));

  params.mlNumOfOctaves = 3;
  params.mNoiseType = eNoiseType_Perlin;
  const cVector2f vPos(1.3f, -2.2f);
  const float fExpected = 3 * gen().GetNoisePerlin2D(vPos * 0.5f) + 1.5f * gen().GetNoisePerlin2D(vPos * 1.0f) +
                          0.75f * gen().GetNoisePerlin2D(vPos * 2.0f);
  EXPECT_NEAR(gen().FractalNoise2D(vPos, params), fExpected, 1e-5f);

  params.mNoiseType = eNoiseType_Cubic;
  EXPECT_NEAR(gen().FractalNoise2D(vPos, params),
              3 * gen().GetNoiseCubic2D(vPos * 0.5f) + 1.5f * gen().GetNoiseCubic2D(vPos) +
                  0.75f * gen().GetNoiseCubic2D(vPos * 2.0f),
              1e-5f);
}

TEST_F(NoiseTest, FractalSums_HonourTypeAndAbsoluteFlag) {
  cFractalNoiseParams params;
  params.mNoiseType = eNoiseType_Cosine;
  EXPECT_EQ(gen().FractalNoise3D(cVector3f(0.4f, 1.2f, 7.7f), params), 0.0f);
  params.mNoiseType = static_cast<eNoiseType>(7);
  EXPECT_EQ(gen().FractalNoise1D(0.4f, params), 0.0f);

  params.mNoiseType = eNoiseType_Perlin;
  params.mbUseAbsResult = true;
  for (int i = 0; i < 200; ++i) {
    const float fX = static_cast<float>(i) * 0.731f - 50.0f;
    ASSERT_GE(gen().FractalNoise3D(cVector3f(fX, fX * 0.3f, -fX), params), 0.0f);
    ASSERT_GE(gen().FractalNoise1D(fX, params), 0.0f);
  }
}

TEST_F(NoiseTest, ExtremeCoordinates_GiveFiniteValues) {
  const float fHuge = 1e30f, fNan = std::numeric_limits<float>::quiet_NaN();
  for (float fX : {fHuge, -fHuge, fNan, std::numeric_limits<float>::infinity(), 4194304.5f}) {
    EXPECT_TRUE(std::isfinite(gen().GetNoiseCosine1D(fX)));
    EXPECT_TRUE(std::isfinite(gen().GetNoiseCubic2D(cVector2f(fX, fX))));
    EXPECT_TRUE(std::isfinite(gen().GetNoisePerlin3D(cVector3f(fX, 1, fX))));
  }
}

tString gsLogText;
void RecordLog(unsigned, const tString& asText, int, int) { gsLogText += asText; }

TEST(GenerateModuleTest, Destructor_LogsItsFarewellOnlyAsTheEnginesModule) {
  // Init makes the generator the engine's module; a local one used only for its noise says
  // nothing when it goes.
  for (const bool bModule : {true, false}) {
    SCOPED_TRACE(bModule);
    auto pGenerate = std::make_unique<cGenerate>();
    if (bModule) pGenerate->Init(nullptr, nullptr);
    gsLogText.clear();
    SetLogListener(RecordLog);
    pGenerate.reset();
    SetLogListener(nullptr);
    EXPECT_EQ(gsLogText, bModule ? "Exiting Generate Module\n"
                                   "--------------------------------------------------------\n"
                                   "--------------------------------------------------------\n\n"
                                 : "");
  }
}

TEST(FractalNoiseParamsTest, SavedMembers_AreTheSixFieldsByName) {
  cFractalNoiseParams params;
  EXPECT_EQ(params.mlNumOfOctaves, 8);
  EXPECT_EQ(params.mNoiseType, eNoiseType_Perlin);
  tMemberVarInfoList lstVars;
  params.AddScriptableMemberVars(lstVars, 0);
  tStringVec vNames;
  for (const cMemberVarInfo& var : lstVars) vNames.push_back(var.msName);
  EXPECT_EQ(vNames, (tStringVec{"mlNumOfOctaves", "mfStartFrequency", "mfStartAmplitude", "mbUseAbsResult",
                                "mNoiseType", "mfOctaveMul"}));
  EXPECT_EQ(lstVars.back().mlType, eSavedVarType_Float);
}

}  // namespace
}  // namespace vyke
