#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <limits>
#include <memory>
#include <vector>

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

// A coordinate a hair below a lattice point lies at the very end of the cell below, where the
// noise has reached the lattice point's own value, whether or not the offset is representable.
TEST_F(NoiseTest, ValueNoise_JustBelowALatticePointMeetsItsValue) {
  for (float fBelow : {-1e-9f, -1e-20f, -0.0f}) {
    SCOPED_TRACE(fBelow);
    EXPECT_NEAR(gen().GetNoiseCosine1D(fBelow), R(0), 1e-6f);
    EXPECT_NEAR(gen().GetNoiseCubic1D(fBelow), R(1), 1e-6f);
    EXPECT_NEAR(gen().GetNoiseCosine2D(cVector2f(fBelow, 3)), R(57 * 3), 1e-6f);
    EXPECT_NEAR(gen().GetNoiseCosine2D(cVector2f(5, fBelow)), R(5), 1e-6f);
    EXPECT_NEAR(gen().GetNoiseCubic2D(cVector2f(fBelow, fBelow)), R(0), 1e-6f);
  }
  ASSERT_NE(R(-1), R(0));
}

TEST_F(NoiseTest, ValueNoise2D_BlendsItsLatticeValuesInsideTheCell) {
  const float fPi = 3.14159265358979f;
  auto cosw = [&](float afT) { return (1 - std::cos(afT * fPi)) / 2; };
  auto lerp = [](float afA, float afB, float afT) { return (1 - afT) * afA + afT * afB; };
  // The cubic through four lattice values, from the second at t = 0 to the third at t = 1.
  auto cubic = [](float p0, float p1, float p2, float p3, float t) {
    const float a = p3 - p2 - p0 + p1;
    return a * t * t * t + (p0 - p1 - a) * t * t + (p2 - p0) * t + p1;
  };
  struct Case {
    float x, y;
  };
  for (const Case c : {Case{2.5f, 3.25f}, Case{-1.75f, 0.5f}, Case{40.125f, -6.625f}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    const int i = static_cast<int>(std::floor(c.x)), j = static_cast<int>(std::floor(c.y));
    const float fx = c.x - std::floor(c.x), fy = c.y - std::floor(c.y);
    const int n = i + 57 * j;
    const float fCosine =
        lerp(lerp(R(n), R(n + 1), cosw(fx)), lerp(R(n + 57), R(n + 58), cosw(fx)), cosw(fy));
    EXPECT_NEAR(gen().GetNoiseCosine2D(cVector2f(c.x, c.y)), fCosine, 1e-5f);

    float vRows[4];
    for (int k = 0; k < 4; ++k) {
      const int b = (i - 1) + 57 * (j - 1 + k);
      vRows[k] = cubic(R(b), R(b + 1), R(b + 2), R(b + 3), fx);
    }
    EXPECT_NEAR(gen().GetNoiseCubic2D(cVector2f(c.x, c.y)), cubic(vRows[0], vRows[1], vRows[2], vRows[3], fy),
                1e-4f);
    EXPECT_NEAR(gen().GetNoiseCubic1D(c.x), cubic(R(i), R(i + 1), R(i + 2), R(i + 3), fx), 1e-5f);
  }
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
    EXPECT_NEAR(gen().GetNoisePerlin2D(cVector2f(2.6f, fX)), gen().GetNoisePerlin2D(cVector2f(2.6f - 256, fX)), 1e-4f);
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

TEST_F(NoiseTest, Tables_HoldEvenlySpacedGradientsInPermutedOrder) {
  const cNoiseTables& t = gen().GetNoiseTables();
  const float fA = 0.5f / 255;
  const float fTwoPi = 6.28318530718f;
  for (int m = 0; m < 256; ++m) {
    SCOPED_TRACE(m);
    const int lSlot = t.mvPermutation[m];
    // Evenly spaced from -1 + a to 1 - a, each moved by at most a.
    const float fEven = (static_cast<float>(m) / 255) * (2 - 2 * fA) - (1 - fA);
    ASSERT_LE(std::fabs(t.mvGradients1D[lSlot] - fEven), fA * 1.001f);
    // (0, 1) turned by m/255 of a full circle.
    const float fAngle = (static_cast<float>(m) / 255) * fTwoPi;
    ASSERT_NEAR(t.mvGradients2D[lSlot].x, -std::sin(fAngle), 1e-5f);
    ASSERT_NEAR(t.mvGradients2D[lSlot].y, std::cos(fAngle), 1e-5f);
  }
}

TEST_F(NoiseTest, GradientNoise_BlendsTheCornerGradientsWithTheSmoothStep) {
  const cNoiseTables& t = gen().GetNoiseTables();
  const auto& P = t.mvPermutation;
  auto s = [](float afT) { return afT * afT * (3 - 2 * afT); };
  auto lerp = [](float afA, float afB, float afT) { return (1 - afT) * afA + afT * afB; };

  // 1D at 7.25: the gradients of cells 7 and 8.
  const float f = 0.25f;
  EXPECT_NEAR(gen().GetNoisePerlin1D(7.25f), lerp(f * t.mvGradients1D[7], (f - 1) * t.mvGradients1D[8], s(f)), 1e-6f);
  // Cell 255 wraps to gradient 0 for its right end.
  EXPECT_NEAR(gen().GetNoisePerlin1D(255.5f), lerp(0.5f * t.mvGradients1D[255], -0.5f * t.mvGradients1D[0], 0.5f),
              1e-6f);

  // 2D at (3.25, 5.75): a = 3 + P[5], b = 3 + P[6], gradients G[a], G[a + 1], G[b], G[b + 1].
  const float fx = 0.25f, fy = 0.75f;
  const int a = 3 + P[5], b = 3 + P[6];
  auto dot2 = [&](int alIdx, float afX, float afY) {
    const cVector2f& g = t.mvGradients2D[alIdx % 256];
    return g.x * afX + g.y * afY;
  };
  const float fExpected2D = lerp(lerp(dot2(a, fx, fy), dot2(a + 1, fx - 1, fy), s(fx)),
                                 lerp(dot2(b, fx, fy - 1), dot2(b + 1, fx - 1, fy - 1), s(fx)), s(fy));
  EXPECT_NEAR(gen().GetNoisePerlin2D(cVector2f(3.25f, 5.75f)), fExpected2D, 1e-6f);

  // 3D at (1.5, 2.25, 4.75): the four x edges hashed through P[j + P[k]] and its neighbours.
  const float gx = 0.5f, gy = 0.25f, gz = 0.75f;
  auto edge = [&](int alHash, float afY, float afZ) {
    const cVector3f& g0 = t.mvGradients3D[alHash % 256];
    const cVector3f& g1 = t.mvGradients3D[(alHash + 1) % 256];
    return lerp(g0.x * gx + g0.y * afY + g0.z * afZ, g1.x * (gx - 1) + g1.y * afY + g1.z * afZ, s(gx));
  };
  const float v000 = edge(1 + P[2 + P[4]], gy, gz), v010 = edge(1 + P[3 + P[4]], gy - 1, gz);
  const float v001 = edge(1 + P[2 + P[5]], gy, gz - 1), v011 = edge(1 + P[3 + P[5]], gy - 1, gz - 1);
  EXPECT_NEAR(gen().GetNoisePerlin3D(cVector3f(1.5f, 2.25f, 4.75f)),
              lerp(lerp(v000, v010, s(gy)), lerp(v001, v011, s(gy)), s(gz)), 1e-6f);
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

// The tables are the fill's steps replayed on the generator seeded with 1: each value into the
// a-th entry still free, then the jittered 1D ramp, the turned 2D vectors (no draws) and the 3D
// vectors drawn until they fall inside the unit ball and away from its centre.
TEST_F(NoiseTest, Tables_AreTheFillReplayedFromSeedOne) {
  std::array<int32_t, 512> vPerm;
  vPerm.fill(-1);
  cMath::Randomize(1);
  for (int v = 0; v < 256; ++v) {
    int a = cMath::RandRectl(0, 255 - v);
    for (int m = 0; m < 256; ++m) {
      if (vPerm[m] == -1 && a-- == 0) {
        vPerm[m] = v;
        break;
      }
    }
  }
  for (int m = 0; m < 256; ++m) vPerm[256 + m] = vPerm[m];
  std::array<float, 256> vGrad1;
  const float fA = 0.5f / 255;
  for (int m = 0; m < 256; ++m) {
    vGrad1[vPerm[m]] = (static_cast<float>(m) / 255) * (2 - 2 * fA) - (1 - fA) + cMath::RandRectf(-fA, fA);
  }
  std::array<cVector3f, 256> vGrad3;
  for (cVector3f& vG : vGrad3) {
    float fSqr;
    do {
      vG = cMath::RandRectVector3f(cVector3f(-1, -1, -1), cVector3f(1, 1, 1));
      fSqr = vG.x * vG.x + vG.y * vG.y + vG.z * vG.z;
    } while (fSqr > 1 || fSqr < 0.001f);
    vG = vG * (1.0f / std::sqrt(fSqr));
  }
  cMath::Randomize(-1);

  const cNoiseTables& t = gen().GetNoiseTables();
  EXPECT_EQ(t.mvPermutation, vPerm);
  for (int m = 0; m < 256; ++m) {
    SCOPED_TRACE(m);
    ASSERT_FLOAT_EQ(t.mvGradients1D[m], vGrad1[m]);
    ASSERT_NEAR(t.mvGradients3D[m].x, vGrad3[m].x, 1e-6f);
    ASSERT_NEAR(t.mvGradients3D[m].y, vGrad3[m].y, 1e-6f);
    ASSERT_NEAR(t.mvGradients3D[m].z, vGrad3[m].z, 1e-6f);
  }
}

// The fill draws from seed 1 and ends by seeding the generator again from the clock, so what is
// drawn after the tables are made neither repeats from run to run nor goes on with seed 1's
// sequence. The clock is read on both sides of the fill; a try over which the second turned is
// not judged.
TEST_F(NoiseTest, TableFill_LeavesTheGeneratorSeededFromTheClock) {
  auto Draw = [] {
    std::vector<int> vDrawn;
    for (int i = 0; i < 8; ++i) vDrawn.push_back(cMath::RandRectl(0, 1000000));
    return vDrawn;
  };
  int lJudged = 0;
  for (int lTry = 0; lTry < 5 && lJudged == 0; ++lTry) {
    const std::time_t lBefore = std::time(nullptr);
    auto pTables = std::make_unique<cNoiseTables>();
    const std::vector<int> vDrawn = Draw();
    const std::time_t lAfter = std::time(nullptr);
    if (lBefore != lAfter) continue;
    cMath::Randomize(static_cast<int>(static_cast<uint32_t>(lBefore)));
    EXPECT_EQ(vDrawn, Draw());
    ++lJudged;
  }
  EXPECT_EQ(lJudged, 1);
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

// Each octave multiplies the frequency by mfOctaveMul and the amplitude by its inverse; with the
// absolute flag every octave's term is made positive before it is added, not the sum.
TEST_F(NoiseTest, FractalSums_StepByTheOctaveMultiplierAndAddEachOctavesMagnitude) {
  cFractalNoiseParams params;
  params.mlNumOfOctaves = 3;
  params.mfStartFrequency = 0.7f;
  params.mfStartAmplitude = 2;
  params.mfOctaveMul = 3;
  const float vFreq[3] = {0.7f, 0.7f * 3, 0.7f * 3 * 3};
  const float vAmp[3] = {2, 2 * (1.0f / 3), 2 * (1.0f / 3) * (1.0f / 3)};
  int lMixedSigns = 0;
  for (int i = 0; i < 40; ++i) {
    const float fX = static_cast<float>(i) * 0.613f - 11.0f;
    SCOPED_TRACE(fX);
    const cVector3f vPos(fX, 0.37f * fX + 1.3f, 2.1f - fX);
    float fSum1D = 0, fAbs1D = 0, fSum3D = 0, fAbsCubic = 0;
    bool bNegative = false, bPositive = false;
    for (int k = 0; k < 3; ++k) {
      const float fTerm1D = gen().GetNoisePerlin1D(fX * vFreq[k]) * vAmp[k];
      fSum1D += fTerm1D;
      fAbs1D += std::fabs(fTerm1D);
      bNegative = bNegative || fTerm1D < 0;
      bPositive = bPositive || fTerm1D > 0;
      fSum3D += gen().GetNoisePerlin3D(vPos * vFreq[k]) * vAmp[k];
      fAbsCubic += std::fabs(gen().GetNoiseCubic1D(fX * vFreq[k]) * vAmp[k]);
    }
    if (bNegative && bPositive) ++lMixedSigns;

    params.mbUseAbsResult = false;
    params.mNoiseType = eNoiseType_Perlin;
    EXPECT_NEAR(gen().FractalNoise1D(fX, params), fSum1D, 1e-5f);
    EXPECT_NEAR(gen().FractalNoise3D(vPos, params), fSum3D, 1e-5f);
    params.mbUseAbsResult = true;
    EXPECT_NEAR(gen().FractalNoise1D(fX, params), fAbs1D, 1e-5f);
    params.mNoiseType = eNoiseType_Cubic;
    EXPECT_NEAR(gen().FractalNoise1D(fX, params), fAbsCubic, 1e-5f);
  }
  // Octaves of both signs met somewhere, where the sum of magnitudes and the magnitude of the sum part.
  EXPECT_GT(lMixedSigns, 0);
}

TEST_F(NoiseTest, FractalSums_HonourTypeAndAbsoluteFlag) {
  cFractalNoiseParams params;
  params.mNoiseType = eNoiseType_Cosine;
  EXPECT_EQ(gen().FractalNoise3D(cVector3f(0.4f, 1.2f, 7.7f), params), 0.0f);
  params.mNoiseType = eNoiseType_Cubic;
  EXPECT_EQ(gen().FractalNoise3D(cVector3f(0.4f, 1.2f, 7.7f), params), 0.0f);
  params.mNoiseType = static_cast<eNoiseType>(7);
  EXPECT_EQ(gen().FractalNoise1D(0.4f, params), 0.0f);
  EXPECT_EQ(gen().FractalNoise2D(cVector2f(0.4f, 1.2f), params), 0.0f);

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
