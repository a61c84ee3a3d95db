#include "engine/sound/SoundEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "engine/sound/SoundHandler.h"
#include "tests/support/SoundTestBed.h"

namespace vyke {
namespace {

constexpr float kLevel = 0.5f;  // the level of "hum.wav"

class SoundEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mBed.WriteConstant("hum.wav", kLevel, 44100);
    // 441 whole periods: the loop joins without a step.
    mBed.WriteSound("sine.wav", test::WavBytes(1, test::kMixRate, test::SineSamples(1, test::kMixRate, 441, kLevel, 44100), 32));
    mBed.Start();
  }
  cSoundEntry* Gui() { return Keep(mBed.Handler()->PlayGui("hum.wav", true, 1.0f)); }
  cSoundEntry* At(float afX, float afMin, float afMax) {
    return mBed.Handler()->Play("hum.wav", true, 1.0f, cVector3f(afX, 0, 0), afMin, afMax, eSoundEntryType_World, false,
                                false, 0, false, false);
  }
  // Ids are read while the entry lives: a removed entry is freed memory.
  cSoundEntry* Keep(cSoundEntry* apEntry) {
    if (apEntry) mmapIds[apEntry] = apEntry->GetId();
    return apEntry;
  }
  bool Valid(cSoundEntry* apEntry) { return mBed.Handler()->IsValid(apEntry, mmapIds.at(apEntry)); }

  std::map<cSoundEntry*, int> mmapIds;

  test::cSoundTestBed mBed;
};

TEST_F(SoundEntryTest, AFadeInRisesLinearlyFromSilenceToItsTarget) {
  cSoundEntry* pEntry = Gui();
  ASSERT_NE(pEntry, nullptr);
  pEntry->FadeIn(0.5f, 2);
  EXPECT_EQ(pEntry->GetVolumeMul(), 0);
  mBed.Step(0.125f);
  EXPECT_FLOAT_EQ(pEntry->GetVolumeMul(), 0.25f);
  EXPECT_FLOAT_EQ(mBed.LastLeft(), kLevel * 0.25f);
  mBed.Step(0.125f);
  EXPECT_FLOAT_EQ(pEntry->GetVolumeMul(), 0.5f);
  mBed.Step(0.125f);
  EXPECT_FLOAT_EQ(pEntry->GetVolumeMul(), 0.5f);
  EXPECT_FLOAT_EQ(mBed.LastLeft(), kLevel * 0.5f);
  EXPECT_FLOAT_EQ(mBed.LastRight(), kLevel * 0.5f);

  // A speed of 0 jumps; a negative target fades down from silence.
  pEntry->FadeVolumeMulTo(0.8f, 0);
  EXPECT_FLOAT_EQ(pEntry->GetVolumeMul(), 0.8f);
  pEntry->FadeIn(-1, 2);
  mBed.Step(0.25f);
  EXPECT_FLOAT_EQ(pEntry->GetVolumeMul(), -0.5f);
}

TEST_F(SoundEntryTest, AFadeOutGlidesSampleBySampleToSilenceBeforeTheEntryStops) {
  const auto LargestJump = [&](size_t alFrom) {
    const std::vector<float> v = mBed.Left(alFrom);
    float fJump = 0;
    for (size_t i = 1; i < v.size(); ++i) fJump = std::max(fJump, std::fabs(v[i] - v[i - 1]));
    return fJump;
  };
  // The sine's own largest step at full volume.
  const float fOwn = 2 * kLevel * std::sin(std::numbers::pi_v<float> * 441 / test::kMixRate);
  // Fast fades at slow update rates leave the most volume to the last update before silence.
  for (float fSpeed : {2.0f, 10.0f, 60.0f}) {
    for (int lPerSecond : {60, 30, 20}) {
      SCOPED_TRACE(testing::Message() << "FadeOut(" << fSpeed << ") at " << lPerSecond << " updates a second");
      const float fStep = 1.0f / static_cast<float>(lPerSecond);
      cSoundEntry* pEntry = Keep(mBed.Handler()->PlayGui("sine.wav", true, 1.0f));
      ASSERT_NE(pEntry, nullptr);
      mBed.Run(0.25f, fStep);
      EXPECT_NEAR(LargestJump(mBed.Frames() - 4410), fOwn, 1e-4f);
      pEntry->FadeOut(fSpeed);
      const size_t lFrom = mBed.Frames();
      // The updates the volume takes to reach 0, the one that mixes the glide to it, and the stop.
      const int lUpdates = static_cast<int>(std::ceil(static_cast<float>(lPerSecond) / fSpeed)) + 2;
      int lRan = 0;
      while (Valid(pEntry) && lRan < lUpdates + 1) {
        mBed.Step(fStep);
        ++lRan;
      }
      EXPECT_FALSE(Valid(pEntry)) << lRan << " updates";
      EXPECT_GE(lRan, lUpdates - 1);
      // An update with nothing playing: the mix after the stop is silence.
      mBed.Step(fStep);
      EXPECT_EQ(mBed.LastLeft(), 0);
      EXPECT_LE(LargestJump(lFrom), fOwn * 1.01f);
    }
  }
}

TEST_F(SoundEntryTest, AFadeOutStopsBelowSilenceUnlessStopIsDisabled) {
  cSoundEntry* pStops = Gui();
  cSoundEntry* pStays = Gui();
  pStops->FadeOut(4);
  pStays->FadeOut(4);
  pStays->SetStopDisabled(true);
  mBed.Step(0.125f);
  EXPECT_FLOAT_EQ(mBed.LastLeft(), 2 * kLevel * 0.5f);
  mBed.Step(0.125f);
  mBed.Step(0.125f);
  EXPECT_FALSE(Valid(pStops));
  ASSERT_TRUE(Valid(pStays));
  EXPECT_EQ(pStays->GetVolumeMul(), 0);
  EXPECT_EQ(mBed.LastLeft(), 0);
  pStays->Stop(false);
  mBed.Step(0.125f);
  EXPECT_TRUE(Valid(pStays));
}

TEST_F(SoundEntryTest, TwoDSoundsWithDistancesFadeBetweenThemAndGuiSoundsNever) {
  const struct {
    float mfX;
    float mfGain;
  } vCases[] = {{1, 1}, {2, 1}, {6, 0.5f}, {8, 0.25f}, {10, 0}, {30, 0}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mfX);
    cSoundEntry* pEntry = At(c.mfX, 2, 10);
    ASSERT_NE(pEntry, nullptr);
    mBed.Step(0.05f);
    EXPECT_NEAR(mBed.LastLeft(), kLevel * c.mfGain, 1e-6f);
    pEntry->Stop(false);
    mBed.Step(0.05f);
  }
  cSoundEntry* pGui = mBed.Handler()->PlayGui("hum.wav", true, 1.0f, cVector3f(1000, 0, 0));
  mBed.Step(0.05f);
  EXPECT_FLOAT_EQ(mBed.LastLeft(), kLevel);
  EXPECT_EQ(pGui->GetMaxDistance(), -1);
  // A volume set from outside lasts only until the next update.
  pGui->SetVolume(0.1f);
  mBed.Step(0.05f);
  EXPECT_FLOAT_EQ(mBed.LastLeft(), kLevel);
}

TEST_F(SoundEntryTest, AStopBeforeTheFirstUpdateEndsTheEntryThereAndAPausedOneLives) {
  cSoundEntry* pStopped = Gui();
  pStopped->Stop(false);
  EXPECT_FALSE(pStopped->IsFirstTime());
  mBed.Step(0.05f);
  EXPECT_FALSE(Valid(pStopped));
  EXPECT_EQ(mBed.LastLeft(), 0);

  cSoundEntry* pPaused = Gui();
  mBed.Step(0.05f);
  pPaused->SetPaused(true);
  for (int i = 0; i < 10; ++i) mBed.Step(0.05f);
  EXPECT_TRUE(Valid(pPaused));
  EXPECT_EQ(mBed.LastLeft(), 0);
  pPaused->SetPaused(false);
  mBed.Step(0.05f);
  EXPECT_FLOAT_EQ(mBed.LastLeft(), kLevel);
  // A channel entry has no event parameters.
  EXPECT_EQ(pPaused->GetParamNum(), 0);
  pPaused->SetParam(0, 1);
  EXPECT_EQ(pPaused->GetParamValue(0), 0);
}


TEST_F(SoundEntryTest, TheSpeedMultiplierFadesAndTheChannelPlaysAtItsSpeed) {
  cSoundEntry* pEntry = Gui();
  ASSERT_NE(pEntry, nullptr);
  EXPECT_EQ(pEntry->GetScriptableClassName(), "cSoundEntry");
  mBed.Step(0.05f);
  EXPECT_FLOAT_EQ(pEntry->GetSpeed(), 1);
  pEntry->FadeSpeedMulTo(2, 4);
  mBed.Step(0.125f);
  EXPECT_FLOAT_EQ(pEntry->GetSpeedMul(), 1.5f);
  EXPECT_FLOAT_EQ(pEntry->GetSpeed(), 1.5f);
  mBed.Step(0.25f);
  EXPECT_FLOAT_EQ(pEntry->GetSpeedMul(), 2);
  EXPECT_FLOAT_EQ(pEntry->GetSpeed(), 2);
  // Set at once, and a speed set on the entry lasts only until its next update.
  pEntry->SetSpeedMul(0.5f);
  pEntry->SetSpeed(3);
  EXPECT_FLOAT_EQ(pEntry->GetSpeed(), 3);
  mBed.Step(0.05f);
  EXPECT_FLOAT_EQ(pEntry->GetSpeed(), 0.5f);
  // A speed fade leaves the volume alone.
  EXPECT_FLOAT_EQ(mBed.LastLeft(), kLevel);
}

// Counts the priority releases an entry reports.
class cReleaseCount : public iSoundEntryCallback {
 public:
  void OnPriorityRelease() override { ++mlCount; }
  int mlCount = 0;
};

TEST(SoundEntryVoicesTest, AnEntryWhoseVoiceIsTakenTellsItsCallbackUnlessItWasFadingToSilence) {
  // Declared before the bed: the entries point at them until the handler deletes them.
  cReleaseCount loud;
  cReleaseCount fading;
  test::cSoundTestBed bed;
  bed.WriteConstant("hum.wav", kLevel, 44100);
  bed.Start(2, 2);
  std::map<cSoundEntry*, int> mapIds;
  const auto Play = [&](int alPriority) {
    cSoundEntry* pEntry = bed.Handler()->Play("hum.wav", true, 1.0f, cVector3f(0, 0, 0), 1, -1,
                                              eSoundEntryType_World, false, false, alPriority, false, false);
    if (pEntry) mapIds[pEntry] = pEntry->GetId();
    return pEntry;
  };
  const auto Valid = [&](cSoundEntry* apEntry) { return bed.Handler()->IsValid(apEntry, mapIds.at(apEntry)); };

  cSoundEntry* pLoud = Play(250);
  cSoundEntry* pFading = Play(250);
  ASSERT_NE(pLoud, nullptr);
  ASSERT_NE(pFading, nullptr);
  pLoud->SetCallback(&loud);
  pFading->SetCallback(&fading);
  // Fading towards silence, slowly enough to be still audible when its voice goes.
  pFading->FadeVolumeMulTo(0, 0.1f);
  bed.Step(0.05f);
  ASSERT_TRUE(pLoud->IsPlaying());
  ASSERT_TRUE(pFading->IsPlaying());

  // Two more important sounds take both voices.
  cSoundEntry* pFirst = Play(10);
  cSoundEntry* pSecond = Play(10);
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pSecond, nullptr);
  ASSERT_TRUE(pLoud->IsPriorityReleased());
  ASSERT_TRUE(pFading->IsPriorityReleased());
  bed.Step(0.05f);
  EXPECT_EQ(loud.mlCount, 1);
  EXPECT_EQ(fading.mlCount, 0) << "an entry on its way to silence lost nothing";
  EXPECT_FALSE(Valid(pLoud));
  EXPECT_FALSE(Valid(pFading));
  EXPECT_TRUE(Valid(pFirst));
  EXPECT_TRUE(Valid(pSecond));
  bed.Step(0.05f);
  EXPECT_EQ(loud.mlCount, 1) << "told once";
  EXPECT_FLOAT_EQ(bed.LastLeft(), 2 * kLevel);
}

}  // namespace
}  // namespace vyke
