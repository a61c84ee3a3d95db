// The SSAO buffer sizes and mip chain, and the share of a frame that goes into its history,
// against values worked out by hand.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/RendererDeferred.h"

namespace vyke {
namespace {

struct cDivGuard {
  explicit cDivGuard(int alDiv) : mlOld(cRendererDeferred::mlSSAOBufferSizeDiv) {
    cRendererDeferred::mlSSAOBufferSizeDiv = alDiv;
  }
  ~cDivGuard() { cRendererDeferred::mlSSAOBufferSizeDiv = mlOld; }
  int mlOld;
};

// The class-wide values before anything writes them: SSAO off, full-size buffers, 12 samples,
// contrast 8, radius 1.5, a blur tolerance of 1/16 and the pattern clock at 0. First in this file,
// before any case below changes one.
TEST(SSAOTest, TheClassWideValuesStartAtTheirDefaults) {
  EXPECT_FALSE(cRendererDeferred::mbSSAOLoaded);
  EXPECT_EQ(cRendererDeferred::mlSSAOBufferSizeDiv, 1);
  EXPECT_EQ(cRendererDeferred::mlSSAONumSamples, 12);
  EXPECT_FLOAT_EQ(cRendererDeferred::mfSSAOPower, 8.0f);
  EXPECT_FLOAT_EQ(cRendererDeferred::mfSSAORadius, 1.5f);
  EXPECT_FLOAT_EQ(cRendererDeferred::mfSSAODepthDifference, 0.0625f);
  EXPECT_FLOAT_EQ(cRendererDeferred::mfSSAOTime, 0.0f);
}

// 1920 x 1080 with divisor 2: S = 960 x 540, M = 1024 x 512, floor(log2 1024) - 4 = 6 levels.
TEST(SSAOTest, BufferAndMipSizesFollowTheDivisor) {
  struct tCase {
    cVector2l mvRender;
    int mlDiv;
    cVector2l mvBuffer, mvMip;
    int mlLevels;
  };
  const tCase cases[] = {
      {{1920, 1080}, 2, {960, 540}, {1024, 512}, 6},
      {{1920, 1080}, 1, {1920, 1080}, {2048, 1024}, 7},
      {{1280, 720}, 1, {1280, 720}, {1024, 512}, 6},  // log2 1280 = 10.32 rounds down to 1024
      {{100, 60}, 1, {100, 60}, {128, 64}, 3},
      {{20, 10}, 1, {20, 10}, {16, 8}, 1},  // at least one level
  };
  for (const tCase& c : cases) {
    cDivGuard guard(c.mlDiv);
    const cVector2l vBuffer = cRendererDeferred::GetSSAOBufferSize(c.mvRender);
    EXPECT_EQ(vBuffer.x, c.mvBuffer.x);
    EXPECT_EQ(vBuffer.y, c.mvBuffer.y);
    const cVector2l vMip = cRendererDeferred::GetSSAOMipSize(vBuffer);
    EXPECT_EQ(vMip.x, c.mvMip.x) << c.mvRender.x;
    EXPECT_EQ(vMip.y, c.mvMip.y) << c.mvRender.y;
    EXPECT_EQ(cRendererDeferred::GetSSAOMipLevels(vMip), c.mlLevels) << c.mvRender.x;
  }
}

TEST(SSAOTest, TemporalBlurAmountIsHeldToItsRangeAndGrowsWithMotionAndTheFirstFrame) {
  int lState = 0;
  EXPECT_FLOAT_EQ(cRendererDeferred::GetSSAOTemporalBlurAmount(0.1f, 0, lState), 1.0f / 15);
  EXPECT_FLOAT_EQ(cRendererDeferred::GetSSAOTemporalBlurAmount(0.001f, 0, lState), 1.0f / 60);
  EXPECT_FLOAT_EQ(cRendererDeferred::GetSSAOTemporalBlurAmount(0.1f, 1.1f, lState), 1.0f / 15 + 0.1f);
  EXPECT_FLOAT_EQ(cRendererDeferred::GetSSAOTemporalBlurAmount(0.1f, 0.1f, lState), 1.0f / 15);
  EXPECT_EQ(lState, 0);
  lState = -1;
  EXPECT_FLOAT_EQ(cRendererDeferred::GetSSAOTemporalBlurAmount(0.02f, 0, lState), 0.02f + 2);
  EXPECT_EQ(lState, 0);
  // A reset previous view lies 1e10 away: the amount is far above 1 (the pass clamps it to 1).
  EXPECT_GT(cRendererDeferred::GetSSAOTemporalBlurAmount(0.02f, 1.7e10f, lState), 1.0f);
}

// 0.4 times the whole part of the length of (width, height, depth): a 1024 x 512 mip texture
// gives floor(1144.86) = 1144; at 2 x 2 the depth of 1 lifts the length from 2.83 to 3.
TEST(SSAOTest, LodScaleCountsTheDepthOfTheMipTexture) {
  EXPECT_FLOAT_EQ(cRendererDeferred::GetSSAOLodScale(cVector3l(1024, 512, 1)), 0.4f * 1144);
  EXPECT_FLOAT_EQ(cRendererDeferred::GetSSAOLodScale(cVector3l(2, 2, 1)), 0.4f * 3);
  EXPECT_FLOAT_EQ(cRendererDeferred::GetSSAOLodScale(cVector3l(16, 8, 1)), 0.4f * 17);
}

// The defines of the up-sampling and occlusion programs, empty-valued but for the two numbers:
// divisor 1 leaves out the down- and up-sampling ones; 1920 x 1080 at divisor 2 (6 mip levels)
// gives "kMaxLod" 5.
TEST(SSAOTest, ProgramDefinesFollowTheDivisorAndTheMipChain) {
  using tDefines = std::map<std::string, std::string>;
  auto definesOf = [](const cPrepParserVarContainer& aVars) {
    tDefines vDefines;
    for (const auto& [sName, sValue] : aVars.GetVars()) vDefines[sName] = sValue;
    return vDefines;
  };
  struct tCase {
    int mlDiv, mlSamples, mlLevels;
    tDefines mUpsample, mRender;
  };
  const tCase vCases[] = {
      {2, 12, 6,
       {{"SSAO_VERSION_050", ""}, {"UseUpsample", ""}, {"UseTemporal", ""}},
       {{"SSAO_VERSION_050", ""}, {"kNumSamples", "12"}, {"kMaxLod", "5"}, {"UseDownsample", ""}}},
      {1, 12, 7,
       {{"SSAO_VERSION_050", ""}, {"UseTemporal", ""}},
       {{"SSAO_VERSION_050", ""}, {"kNumSamples", "12"}, {"kMaxLod", "6"}}},
      {1, 16, 1,
       {{"SSAO_VERSION_050", ""}, {"UseTemporal", ""}},
       {{"SSAO_VERSION_050", ""}, {"kNumSamples", "16"}, {"kMaxLod", "0"}}},
  };
  for (const tCase& c : vCases) {
    cPrepParserVarContainer upsample, render;
    cRendererDeferred::AddSSAOUpsampleDefines(upsample, c.mlDiv);
    cRendererDeferred::AddSSAORenderDefines(render, c.mlDiv, c.mlSamples, c.mlLevels);
    EXPECT_EQ(definesOf(upsample), c.mUpsample) << "divisor " << c.mlDiv;
    EXPECT_EQ(definesOf(render), c.mRender) << "divisor " << c.mlDiv << ", levels " << c.mlLevels;
  }
}

}  // namespace
}  // namespace vyke
