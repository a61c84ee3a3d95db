/*
 * Checks the settings objects of sound effects and the timed fade from one set of values to
 * another. An effect subclass records what the fade hands over, so no audio system has to run. The
 * settings tests build each kind through the factory and compare its flat float array. The fade
 * tests give a target to FadeToSettings, pass time in by hand through UpdateFade, and then read
 * both the effect's own vector and the recorded copy.
 */
#include "engine/sound/SoundDSP.h"

#include <gtest/gtest.h>

namespace vyke {
namespace {

// Records what the fade hands the effect.
class cRecordingDSP : public iSoundDSP {
 public:
  explicit cRecordingDSP(eSoundDSPType aType) : iSoundDSP("rec", aType) {
    // aType must be a kind the factory knows, since it gives null for eSoundDSPType_LastEnum. The
    // settings object dies at the end of this constructor; its values are the start that a later
    // fade moves from.
    auto pDefaults = CreateSoundDSPSettings(aType);
    SetInitialParams(pDefaults.get());
  }
  void SetActive(bool abX) override { mbActive = abX; }
  void ApplySettings(iSoundDSPSettings*) override {}
  // Takes a copy, so the record stays valid after the caller's buffer changes.
  void SetParams(const float* apValues, int alCount) override { mvApplied.assign(apValues, apValues + alCount); }
  void Remove() override {
    ++mlRemoves;
    // The flag is cleared here, so a test that sees IsAttached turn false knows Remove has run.
    mbAttached = false;
  }
  tFloatVec mvApplied;
  int mlRemoves = 0;
};

TEST(SoundDSPTest, SettingsHoldTheDefaultsOfTheirKindAndTakeOnlyWholeArrays) {
  const struct {
    int mlType;
    int mlCount;
    float mfFirst, mfLast;
  } vCases[] = {{eSoundDSPType_LowPass, 2, 5000, 1},  {eSoundDSPType_HighPass, 2, 5000, 1},
                {eSoundDSPType_PitchShift, 1, 1, 1},  {eSoundDSPType_Chorus, 7, 0.5f, 0.03f},
                {eSoundDSPType_Reverb, 14, 0, 250},   {eSoundDSPType_Delay, 17, 0, 10}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mlType);
    auto pSettings = CreateSoundDSPSettings(c.mlType);
    ASSERT_NE(pSettings, nullptr);
    EXPECT_EQ(pSettings->GetType(), c.mlType);
    ASSERT_EQ(pSettings->GetParamNum(), c.mlCount);
    EXPECT_FLOAT_EQ(pSettings->GetParams()[0], c.mfFirst);
    EXPECT_FLOAT_EQ(pSettings->GetParams()[c.mlCount - 1], c.mfLast);
  }
  EXPECT_EQ(CreateSoundDSPSettings(eSoundDSPType_LastEnum), nullptr);
  cSoundDSPSettings_LowPass lowPass;
  // Three values for a kind with two parameters: the call with 3 changes nothing and the cutoff
  // stays 5000. With a count of 2 the same array gives cutoff 1 and resonance 2.
  const float vThree[3] = {1, 2, 3};
  lowPass.SetParamsFromArray(vThree, 3);
  EXPECT_EQ(lowPass.GetCutOffFreq(), 5000);
  lowPass.SetParamsFromArray(vThree, 2);
  EXPECT_EQ(lowPass.GetCutOffFreq(), 1);
  EXPECT_EQ(lowPass.GetResonance(), 2);
}

TEST(SoundDSPTest, EveryKindHoldsItsWholeListOfDefaultsInEffectOrder) {
  const struct {
    int mlType;
    tFloatVec mvDefaults;
  } vCases[] = {
      {eSoundDSPType_LowPass, {5000, 1}},
      {eSoundDSPType_HighPass, {5000, 1}},
      {eSoundDSPType_PitchShift, {1}},
      {eSoundDSPType_Chorus, {0.5f, 0.5f, 0.5f, 0.5f, 40, 0.8f, 0.03f}},
      {eSoundDSPType_Reverb, {0, -10000, 0, 1, 0.5f, -10000, 0.02f, 0, 0.04f, 100, 100, 5000, 0, 250}},
      {eSoundDSPType_Delay, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10}},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mlType);
    auto pSettings = CreateSoundDSPSettings(c.mlType);
    ASSERT_NE(pSettings, nullptr);
    ASSERT_EQ(pSettings->GetParamNum(), static_cast<int>(c.mvDefaults.size()));
    EXPECT_EQ(tFloatVec(pSettings->GetParams(), pSettings->GetParams() + pSettings->GetParamNum()), c.mvDefaults);
  }
  // A new effect is on, still, detached and scriptable by its base name.
  cRecordingDSP dsp(eSoundDSPType_Chorus);
  EXPECT_EQ(dsp.GetName(), "rec");
  EXPECT_EQ(dsp.GetType(), eSoundDSPType_Chorus);
  EXPECT_TRUE(dsp.IsActive());
  EXPECT_FALSE(dsp.IsFading());
  EXPECT_FALSE(dsp.IsAttached());
  EXPECT_EQ(dsp.GetScriptableClassName(), "iSoundDSP");
}

TEST(SoundDSPTest, AFadeMovesLinearlyToTheTargetAndEndsExactlyThere) {
  cRecordingDSP dsp(eSoundDSPType_LowPass);
  cSoundDSPSettings_LowPass target;
  target.SetCutOffFreq(1000);
  dsp.FadeToSettings(&target, 2, false);
  // One of two seconds is half the way: 5000 + (1000 - 5000) * 0.5 = 3000. The resonance is 1 at
  // both ends and stays 1.
  dsp.UpdateFade(1);
  EXPECT_FLOAT_EQ(dsp.GetParamsVec()[0], 3000);
  EXPECT_EQ(dsp.mvApplied, (tFloatVec{3000, 1}));
  // The total of 2.5 s overshoots the 2 s fade, so the value must stop at the target instead of
  // running on below 1000.
  dsp.UpdateFade(1.5f);
  EXPECT_EQ(dsp.GetParamsVec()[0], 1000);
  EXPECT_FALSE(dsp.IsFading());
  EXPECT_EQ(dsp.mlRemoves, 0);
  // Once done, updates change nothing.
  dsp.mvApplied.clear();
  dsp.UpdateFade(1);
  EXPECT_TRUE(dsp.mvApplied.empty());
}

TEST(SoundDSPTest, SettingsOfAnotherKindAreIgnoredAndRemoveAtEndDetachesInTheCompletingUpdate) {
  cRecordingDSP dsp(eSoundDSPType_LowPass);
  cSoundDSPSettings_HighPass highPass;
  highPass.SetCutOffFreq(100);
  dsp.FadeToSettings(&highPass, 1, true);
  EXPECT_FALSE(dsp.IsFading());
  dsp.UpdateFade(1);
  EXPECT_EQ(dsp.GetParamsVec()[0], 5000);

  cSoundDSPSettings_LowPass target;
  target.SetCutOffFreq(200);
  dsp.SetAttached(true);
  dsp.FadeToSettings(&target, 0.5f, true);
  // 0.25 has an exact float value, so two such updates add up to the 0.5 s fade without rounding,
  // and the second one completes it.
  dsp.UpdateFade(0.25f);
  EXPECT_EQ(dsp.mlRemoves, 0);
  EXPECT_TRUE(dsp.IsAttached());
  dsp.UpdateFade(0.25f);
  EXPECT_EQ(dsp.mlRemoves, 1);
  EXPECT_FALSE(dsp.IsAttached());
  // A fade of no time completes in its first update.
  dsp.FadeToSettings(&target, 0, true);
  dsp.UpdateFade(0.001f);
  EXPECT_EQ(dsp.mlRemoves, 2);
}

}  // namespace
}  // namespace vyke
