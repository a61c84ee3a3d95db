#include "engine/graphics/TextureAnimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

struct cFrameCase {
  eTextureAnimMode mMode;
  int mlFrames;
  float mfFrameTime;
  float mfStartTime;
  float mfTime;
  int mlExpected;
};

TEST(TextureAnimation, FrameFollowsModeFrameTimeAndStart) {
  const cFrameCase vCases[] = {
      {eTextureAnimMode_None, 4, 0.5f, 0, 2.6f, 0},
      {eTextureAnimMode_Loop, 4, 0.5f, 0, 2.4f, 0},       // f = 4 wraps to 0
      {eTextureAnimMode_Loop, 4, 0.5f, 0, 2.6f, 1},       // f = 5
      {eTextureAnimMode_Loop, 4, 1.0f, 2.0f, 1.5f, 3},    // start time shifts the count
      {eTextureAnimMode_Oscillate, 4, 1, 0, 3.0f, 3},
      {eTextureAnimMode_Oscillate, 4, 1, 0, 4.0f, 2},
      {eTextureAnimMode_Oscillate, 4, 1, 0, 6.0f, 0},
      {eTextureAnimMode_Oscillate, 4, 1, 0, 7.0f, 1},
      {eTextureAnimMode_Oscillate, 1, 1, 0, 5.0f, 0},     // one frame: not animated
      // Times the plain division cannot turn into a frame show the first one.
      {eTextureAnimMode_Loop, 4, 0, 0, 3.0f, 0},
      {eTextureAnimMode_Oscillate, 4, 0, 0, 3.0f, 0},
      {eTextureAnimMode_Loop, 4, 1, 0, -5.5f, 0},
      {eTextureAnimMode_Loop, 4, 1, 0, std::numeric_limits<float>::quiet_NaN(), 0},
      {eTextureAnimMode_Loop, 4, 1e-30f, 0, 1e10f, 0},
  };
  for (const cFrameCase& c : vCases) {
    cTestTexture texture(c.mlFrames);
    cTextureAnimation anim;
    anim.SetMode(c.mMode);
    anim.SetFrameTime(c.mfFrameTime);
    anim.SetStartTime(c.mfStartTime);
    const int lFrame = anim.GetFrame(&texture, c.mfTime);
    EXPECT_EQ(lFrame, c.mlExpected) << "mode " << c.mMode << " frames " << c.mlFrames << " time " << c.mfTime;
    EXPECT_GE(lFrame, 0);
    EXPECT_LT(lFrame, std::max(c.mlFrames, 1));
  }
}

TEST(TextureAnimation, NoTextureOrReportedZeroFramesGivesFrameZero) {
  cTextureAnimation anim;
  anim.SetMode(eTextureAnimMode_Oscillate);
  EXPECT_EQ(anim.GetFrame(nullptr, 3.0f), 0);
  cTestTexture texture(4);
  texture.SetReportedFrames(0);
  EXPECT_EQ(anim.CalcFrame(&texture, 3.0f), 0);
}

// Frames a texture holds do not count when it is not animated, and a mode outside the known
// ones never picks a frame: both would show frame 1 here if they were counted as a loop.
TEST(TextureAnimation, StillTextureOrUnknownModeGivesFrameZero) {
  cTestTexture still(1);
  still.SetReportedFrames(4);
  ASSERT_FALSE(still.IsAnimated());
  cTextureAnimation anim;
  anim.SetMode(eTextureAnimMode_Loop);
  EXPECT_EQ(anim.CalcFrame(&still, 5.0f), 0);

  cTestTexture texture(4);
  EXPECT_EQ(anim.CalcFrame(&texture, 5.0f), 1);
  anim.SetMode(eTextureAnimMode_LastEnum);
  EXPECT_EQ(anim.CalcFrame(&texture, 5.0f), 0);
  anim.SetMode(static_cast<eTextureAnimMode>(7));
  EXPECT_EQ(anim.GetFrame(&texture, 5.0f), 0);
}

TEST(TextureAnimation, NegativeOrInvalidFrameTimeIsStoredAsZero) {
  cTextureAnimation anim;
  EXPECT_EQ(anim.GetFrameTime(), 1.0f);
  anim.SetFrameTime(-2.0f);
  EXPECT_EQ(anim.GetFrameTime(), 0.0f);
  anim.SetFrameTime(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(anim.GetFrameTime(), 0.0f);
}

TEST(TextureAnimation, CacheHoldsUntilASettingChanges) {
  cTestTexture texture(4);
  cTextureAnimation anim;
  anim.SetMode(eTextureAnimMode_Loop);
  EXPECT_EQ(anim.GetFrame(&texture, 1.0f), 1);
  // Same values keep the cache: a texture that now reports other frames is not asked again.
  anim.SetMode(eTextureAnimMode_Loop);
  anim.SetFrameTime(1.0f);
  texture.SetReportedFrames(0);
  EXPECT_EQ(anim.GetFrame(&texture, 1.0f), 1);
  // A changed setting recomputes.
  texture.SetReportedFrames(4);
  anim.SetFrameTime(0.5f);
  EXPECT_EQ(anim.GetFrame(&texture, 1.0f), 2);
  // Another time recomputes too.
  EXPECT_EQ(anim.GetFrame(&texture, 1.5f), 3);
}

TEST(TextureAnimation, NewObjectShowsFrameZeroAndEachChangedSettingOrTextureRecomputes) {
  cTestTexture texture(4);
  cTextureAnimation anim;
  EXPECT_EQ(anim.GetMode(), eTextureAnimMode_None);
  EXPECT_EQ(anim.GetStartTime(), 0.0f);
  EXPECT_EQ(anim.GetFrame(&texture, 2.0f), 0);

  // Each step changes one thing; a cache that missed it would repeat the frame before.
  anim.SetMode(eTextureAnimMode_Loop);
  EXPECT_EQ(anim.GetFrame(&texture, 2.0f), 2);
  anim.SetStartTime(1.0f);  // f = 3
  EXPECT_EQ(anim.GetFrame(&texture, 2.0f), 3);
  anim.SetMode(eTextureAnimMode_Oscillate);  // f = 3 of period 6
  EXPECT_EQ(anim.GetFrame(&texture, 3.0f), 2);  // f = 4
  cTestTexture twoFrames(2);
  EXPECT_EQ(anim.GetFrame(&twoFrames, 2.0f), 1);  // f = 3, period 2
  // An equal start time keeps the cache, as an equal frame time and mode do.
  anim.SetStartTime(1.0f);
  twoFrames.SetReportedFrames(0);
  EXPECT_EQ(anim.GetFrame(&twoFrames, 2.0f), 1);
}

}  // namespace
}  // namespace vyke
