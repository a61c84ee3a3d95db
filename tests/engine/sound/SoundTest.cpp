/*
 * Checks how the sound module passes its calls on to its parts. A back end, an event system and an
 * effect made for the test write their calls into one shared list, so a single comparison covers
 * both what was called and in which order. Log text is gathered through a listener that the
 * fixture sets and removes, and both records are emptied before each test.
 */
#include <gtest/gtest.h>

#include "engine/sound/LowLevelSound.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundDSP.h"
#include "engine/sound/SoundEventSystem.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {
namespace {

// Log pieces are joined without separators, so the tests compare the exact text including its line
// breaks.
tString gsLog;
void RecordLog(unsigned, const tString& asText, int, int) { gsLog += asText; }

// Shared by the three test classes, which is what makes the order between them visible.
tStringVec gvCalls;

class cTestEventSystem : public iSoundEventSystem {
 public:
  void Update() override { gvCalls.push_back("events"); }
};

class cTestSoundBackEnd : public iLowLevelSound {
 public:
  // Returns false on purpose: the test shows that the module still creates its handler and music
  // player and logs the full text.
  bool Init(cResources*, int alDevice, int alMaxChannels, int alSoftwareChannels) override {
    gvCalls.push_back("init " + std::to_string(alDevice) + " " + std::to_string(alMaxChannels) + " " +
                      std::to_string(alSoftwareChannels));
    return false;
  }
  void UpdateSound(float) override { gvCalls.push_back("backend"); }
  iSoundEventSystem* GetEventSystem() override { return &mEvents; }
  cTestEventSystem mEvents;
};

class cTestDSP : public iSoundDSP {
 public:
  cTestDSP() : iSoundDSP("test", eSoundDSPType_PitchShift) {}
  void SetActive(bool) override {}
  void ApplySettings(iSoundDSPSettings*) override {}
  void SetParams(const float* apValues, int) override {
    // Adding 0.5 before the cast rounds a positive value, so a 14.9999 from float arithmetic is
    // recorded as 15.
    gvCalls.push_back("dsp " + std::to_string(static_cast<int>(apValues[0] + 0.5f)));
  }
  void Remove() override { gvCalls.push_back("dsp removed"); }
};

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gvCalls.clear();
    gsLog.clear();
    SetLogListener(RecordLog);
  }
  // The listener is global and must be removed, or log text from later tests would still be
  // recorded here.
  void TearDown() override { SetLogListener(nullptr); }
  cTestSoundBackEnd mBackEnd;
};

TEST_F(SoundTest, Init_LogsAndHandsTheSettingsToTheBackEnd) {
  cSound sound(&mBackEnd);
  EXPECT_EQ(sound.GetName(), "VYKE_Sound");
  sound.Init(nullptr, -1, 1000, 64);
  EXPECT_EQ(gvCalls, tStringVec{"init -1 1000 64"});
  EXPECT_NE(sound.GetSoundHandler(), nullptr);
  EXPECT_NE(sound.GetMusicPlayer(), nullptr);
  const tString sDashes = "--------------------------------------------------------\n";
  EXPECT_EQ(gsLog, "Initializing Sound Module\n" + sDashes + sDashes + "\n");
}

TEST_F(SoundTest, Messages_DriveFadesBackEndAndEvents) {
  cSound sound(&mBackEnd);
  sound.Init(nullptr, -1, 1000, 64);
  auto* pDSP = new cTestDSP();
  cSoundDSPSettings_PitchShift start, target;
  start.GetParams()[0] = 10;
  target.GetParams()[0] = 20;
  pDSP->SetInitialParams(&start);
  // The value moves from 10 to 20 over 0.5 seconds, and the last argument asks for removal at the
  // end.
  pDSP->FadeToSettings(&target, 0.5f, true);
  sound.AddDSP(pDSP);
  // Drops the init call, so the list holds just what the updates cause.
  gvCalls.clear();

  // A quarter second is half the fade: 10 + 10 * 0.25 / 0.5 = 15. The later Update of 0.5 goes
  // past the 0.25 left and stops at 20. The two last updates add no back end or event calls, as
  // those come from PostUpdate and VariableUpdate.
  sound.Update(0.25f);
  sound.PostUpdate(0.25f);
  sound.VariableUpdate(0.25f);
  sound.Update(0.5f);
  sound.Update(0.5f);
  EXPECT_EQ(gvCalls, (tStringVec{"dsp 15", "backend", "events", "dsp 20", "dsp removed"}));
  // The effect object is still readable after its removal, so removing it does not delete it.
  EXPECT_FALSE(pDSP->IsFading());
}

TEST_F(SoundTest, Destructor_LogsItsFarewell) {
  { cSound sound(&mBackEnd); }
  // The inner scope has already destroyed the sound. Init was not called, so the log holds the
  // farewell alone.
  const tString sDashes = "--------------------------------------------------------\n";
  EXPECT_EQ(gsLog, "Exiting Sound Module\n" + sDashes + sDashes + "\n");
}

}  // namespace
}  // namespace vyke
