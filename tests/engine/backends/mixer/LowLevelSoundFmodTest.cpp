/*
 * Drives the FMOD back end against a scripted fmod::tMachine, so start-up failures, driver details
 * and refusals can be produced without matching hardware. The fixture installs the machine before
 * a test body creates its cLowLevelSoundFmod. What the back end asks of the library then lands as
 * text in mvCalls, in call order. Tests set the machine's fields, call Init, often clear the call
 * list, and compare what follows with the expected calls, return values or log lines. Fields that
 * steer Init must be set before it runs.
 */
#include "engine/backends/mixer/LowLevelSoundFmod.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "engine/backends/mixer/FmodLibrary.h"
#include "engine/sound/SoundChannel.h"
#include "engine/sound/SoundDSP.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// A match counts only at the start of a recorded call, since rfind with position 0 looks nowhere
// else. "System::update" therefore finds the call whatever arguments follow, while a prefix with
// numbers pins those down too.
bool HasCall(const std::vector<std::string>& avCalls, const std::string& asPrefix) {
  return std::any_of(avCalls.begin(), avCalls.end(), [&](const std::string& s) { return s.rfind(asPrefix, 0) == 0; });
}

// The machine and its call list live in the fixture, and the library layer holds just a pointer to
// them. A sound object must therefore be a local of the test body, gone before TearDown takes the
// machine away.
class LowLevelSoundFmodTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mMachine.mlDrivers = 1;
    mMachine.mpCalls = &mvCalls;
    fmod::SetMachine(&mMachine);
  }
  void TearDown() override { fmod::SetMachine(nullptr); }

  fmod::tMachine mMachine;
  std::vector<std::string> mvCalls;
};

TEST_F(LowLevelSoundFmodTest, WithoutAnAudioDriverTheMixerRunsOnTheNoSoundOutput) {
  // The real machine, with an audio driver SDL doesn't have.
  fmod::SetMachine(nullptr);
  const char* pOld = std::getenv("SDL_AUDIODRIVER");
  // The text is copied because setenv may overwrite or move the storage getenv points into.
  // Afterwards pOld serves only to tell whether the variable was set at all.
  const std::string sOld = pOld ? pOld : "";
  setenv("SDL_AUDIODRIVER", "vyke_no_such_driver", 1);
  {
    // The inner block destroys this object while the real machine and the changed environment are
    // still in place, before either is switched back.
    cLowLevelSoundFmod sound;
    EXPECT_TRUE(sound.Init(nullptr, -1, 1000, 64));
    fmod::OUTPUTTYPE output = fmod::OUTPUTTYPE_AUTODETECT;
    sound.GetFmodSystem()->getOutput(&output);
    EXPECT_EQ(output, fmod::OUTPUTTYPE_NOSOUND);
    // The mixer keeps time all the same.
    sound.UpdateSound(0.5f);
    EXPECT_DOUBLE_EQ(sound.GetFmodSystem()->getClock(), 0.5);
  }
  // An unset variable and an empty one are different things to SDL, so the variable is removed
  // again if it wasn't there before. Tests that run later in the same process see the old
  // environment.
  if (pOld) setenv("SDL_AUDIODRIVER", sOld.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");

  // The same situation on the scripted machine, where the calls can be seen: with a driver count
  // of 0 an output is chosen, no driver is asked for its capabilities, and init still goes ahead.
  mMachine.mlDrivers = 0;
  fmod::SetMachine(&mMachine);
  cLowLevelSoundFmod sound;
  EXPECT_TRUE(sound.Init(nullptr, -1, 1000, 64));
  EXPECT_TRUE(HasCall(mvCalls, "System::setOutput 1"));
  EXPECT_FALSE(HasCall(mvCalls, "System::getDriverCaps"));
  EXPECT_TRUE(HasCall(mvCalls, "System::init 1000 128"));
}

TEST_F(LowLevelSoundFmodTest, AnOlderLibraryEndsTheProgramAndTheRequiredVersionPasses) {
  mMachine.mlVersion = 0x44449;
  // EXPECT_EXIT runs the block in a child process, so the exit with code 1 doesn't end the test
  // run. The message is matched against the child's stderr as a regular expression; the version
  // shows up there as eight hex digits, 0x44449 as 00044449.
  EXPECT_EXIT(
      {
        cLowLevelSoundFmod sound;
        sound.Init(nullptr, -1, 1000, 64);
      },
      ::testing::ExitedWithCode(1), "You are using an old version of FMOD 00044449.  This program requires 00044450\n");
  // The required version itself must pass, so the check refuses lower versions only.
  mMachine.mlVersion = 0x44450;
  cLowLevelSoundFmod sound;
  EXPECT_TRUE(sound.Init(nullptr, -1, 1000, 64));
}

TEST_F(LowLevelSoundFmodTest, ABufferFailureRetriesOnceInStereoAndASecondEndsTheProgram) {
  mMachine.mSpeakerMode = fmod::SPEAKERMODE_5POINT1;
  // One result is used up by each System::init call, and init succeeds once the list is empty. A
  // single entry thus fails the first try and lets the second through.
  mMachine.mvInitResults = {fmod::ERR_OUTPUT_CREATEBUFFER};
  {
    cLowLevelSoundFmod sound;
    EXPECT_TRUE(sound.Init(nullptr, -1, 100, 64));
    std::vector<std::string> vModes;
    // Only the two kinds of call that matter are kept, in their order, so other calls made during
    // Init can't disturb the comparison. Expected is the machine's own mode 6 with a failed init,
    // then mode 2 with the same init values.
    for (const std::string& s : mvCalls)
      if (s.rfind("System::setSpeakerMode", 0) == 0 || s.rfind("System::init", 0) == 0) vModes.push_back(s);
    EXPECT_EQ(vModes, (std::vector<std::string>{"System::setSpeakerMode 6", "System::init 100 128",
                                                "System::setSpeakerMode 2", "System::init 100 128"}));
    EXPECT_TRUE(sound.GetFmodSystem()->IsInitialised());
  }
  // Two failures are needed to reach the exit, because after one the stereo retry would succeed as
  // above.
  mMachine.mvInitResults = {fmod::ERR_OUTPUT_CREATEBUFFER, fmod::ERR_OUTPUT_CREATEBUFFER};
  EXPECT_EXIT(
      {
        cLowLevelSoundFmod sound;
        sound.Init(nullptr, -1, 100, 64);
      },
      ::testing::ExitedWithCode(1), "Fmod could not be initialized!!\n");
}

TEST_F(LowLevelSoundFmodTest, DriverDetailsChooseTheBufferAndTheSoftwareFormat) {
  // The first two rows differ only in letter case and expect different results, so the driver name
  // is compared case-sensitively. The third shows that the buffer size depends on the capability
  // flag and leaves the format alone.
  const struct {
    const char* msName;
    unsigned mlCaps;
    bool mbFormat, mbBuffer;
  } vCases[] = {
      {"SigmaTel Audio", 0, true, false},
      {"sigmatel audio", 0, false, false},
      {"Emulated", fmod::CAPS_HARDWARE_EMULATED, false, true},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msName);
    // The call list outlives each round's sound object, so calls of the previous case would
    // otherwise satisfy HasCall here.
    mvCalls.clear();
    mMachine.msDriverName = c.msName;
    mMachine.mlCaps = c.mlCaps;
    // Capturing has to start before Init, which is where the warning is written.
    test::cLogCapture log;
    cLowLevelSoundFmod sound;
    sound.Init(nullptr, -1, 100, 64);
    EXPECT_EQ(HasCall(mvCalls, "System::setSoftwareFormat 48000 5 0 0 1"), c.mbFormat);
    EXPECT_EQ(HasCall(mvCalls, "System::setDSPBufferSize 1024 10"), c.mbBuffer);
    EXPECT_EQ(log.Count("WARNING: Sound hardware acceleration is turned off! Could be bad for latency!\n"),
              c.mbBuffer ? 1 : 0);
  }
}

TEST_F(LowLevelSoundFmodTest, EffectsAreMadeByTypeAndTheEndMarkerMakesNone) {
  cLowLevelSoundFmod sound;
  sound.Init(nullptr, -1, 100, 64);
  // Drops the calls Init made; an empty list below then proves that the end marker is turned away
  // before the library is reached.
  mvCalls.clear();
  EXPECT_EQ(sound.CreateSoundDSP("none", eSoundDSPType_LastEnum), nullptr);
  EXPECT_TRUE(mvCalls.empty());
  // The last row is a number that is neither a listed effect nor the end marker: it still yields a
  // low-pass unit, but with no parameters, and GetType keeps reporting 7.
  const struct {
    int mlType;
    fmod::DSP_TYPE mFmodType;
    size_t mlParams;
  } vCases[] = {{eSoundDSPType_LowPass, fmod::DSP_TYPE_LOWPASS, 2},     {eSoundDSPType_HighPass, fmod::DSP_TYPE_HIGHPASS, 2},
                {eSoundDSPType_PitchShift, fmod::DSP_TYPE_PITCHSHIFT, 1}, {eSoundDSPType_Chorus, fmod::DSP_TYPE_CHORUS, 7},
                {eSoundDSPType_Reverb, fmod::DSP_TYPE_SFXREVERB, 14},     {eSoundDSPType_Delay, fmod::DSP_TYPE_DELAY, 17},
                {7, fmod::DSP_TYPE_LOWPASS, 0}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mlType);
    mvCalls.clear();
    // Declared after sound, so each effect is deleted while the system that made it still exists.
    std::unique_ptr<iSoundDSP> pDSP(sound.CreateSoundDSP("fx", c.mlType));
    ASSERT_NE(pDSP, nullptr);
    EXPECT_EQ(mvCalls.front(), "System::createDSPByType " + std::to_string(c.mFmodType));
    EXPECT_EQ(pDSP->GetType(), c.mlType);
    EXPECT_EQ(pDSP->GetParamsVec().size(), c.mlParams);
  }
}

TEST_F(LowLevelSoundFmodTest, TheListenerIsStoredAsMatrixAndPassedTurnedAroundAtTheNextUpdate) {
  cLowLevelSoundFmod sound;
  sound.Init(nullptr, -1, 100, 64);
  // Init passes the starting listener already.
  EXPECT_TRUE(HasCall(mvCalls, "System::set3DListenerAttributes 0 (0,0,0) (0,0,0) (0,0,-1) (0,-1,0)"));
  mvCalls.clear();
  // Position, velocity, forward and up. Nothing reaches the library yet; the values wait for
  // UpdateSound.
  sound.SetListenerAttributes({1, 2, 3}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
  EXPECT_TRUE(mvCalls.empty());
  // Right is forward x up: (0,0,1) x (0,1,0) = (-1,0,0).
  EXPECT_EQ(sound.GetListenerRight(), cVector3f(-1, 0, 0));
  // The rotation part holds the three axes negated: right gives 1, up gives -1, forward gives -1
  // on the diagonal. The last column is the position 1, 2, 3.
  EXPECT_EQ(sound.GetListenerMatrix(), cMatrixf(1, 0, 0, 1, 0, -1, 0, 2, 0, 0, -1, 3, 0, 0, 0, 1));
  sound.UpdateSound(0);
  // Position and velocity go through unchanged, while forward (0,0,1) and up (0,1,0) arrive
  // negated.
  EXPECT_EQ(mvCalls.front(), "System::set3DListenerAttributes 0 (1,2,3) (0,0,0) (0,0,-1) (0,-1,0)");

  mvCalls.clear();
  const float fNaN = std::numeric_limits<float>::quiet_NaN();
  // One NaN coordinate is enough to hold back the whole listener. The matrix still takes the new
  // values, the update itself still runs, and the library keeps its last good position, x = 1.
  sound.SetListenerAttributes({5, fNaN, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(sound.GetListenerMatrix().GetTranslation().x, 5);
  sound.UpdateSound(0);
  EXPECT_FALSE(HasCall(mvCalls, "System::set3DListenerAttributes"));
  EXPECT_TRUE(HasCall(mvCalls, "System::update"));
  fmod::VECTOR vPos;
  sound.GetFmodSystem()->get3DListenerAttributes(0, &vPos, nullptr, nullptr, nullptr);
  EXPECT_EQ(vPos.x, 1);
}

TEST_F(LowLevelSoundFmodTest, ReverbLevelsReachEverySpeakerOnceTheReverbUnitExists) {
  cLowLevelSoundFmod sound;
  sound.Init(nullptr, -1, 100, 64);
  EXPECT_EQ(sound.GetReverbProperties().mfRoom, -10000);
  EXPECT_EQ(sound.GetReverbProperties().mfReflections, -2602);
  // No reverb unit yet: creating a group routes nothing.
  std::unique_ptr<iSoundChannelGroup> pGroup(sound.CreateChannelGroup("g"));
  ASSERT_NE(pGroup, nullptr);
  cSoundReverbProperties props;
  // The library receives whole numbers, so -1000.4 is passed as -1000, while the getter returns
  // the stored float with its fraction.
  props.mfRoom = -1000.4f;
  mvCalls.clear();
  sound.SetReverbProperties(props);
  EXPECT_TRUE(HasCall(mvCalls, "System::setReverbProperties -1000"));
  EXPECT_EQ(sound.GetReverbProperties().mfRoom, -1000.4f);
  fmod::DSP* pHead = nullptr;
  fmod::DSP* pUnit = nullptr;
  fmod::DSPConnection* pConnection = nullptr;
  // The reverb unit is found by walking the graph: the head's first input is the unit, and the
  // unit's first input connection carries the levels. Those form an identity matrix, each channel
  // feeding its own speaker at 1 and the other at 0.
  sound.GetFmodSystem()->getDSPHead(&pHead);
  pHead->getInput(0, &pUnit, nullptr);
  pUnit->getInput(0, nullptr, &pConnection);
  EXPECT_EQ(pConnection->GetLevel(0, 0), 1);
  EXPECT_EQ(pConnection->GetLevel(1, 1), 1);
  EXPECT_EQ(pConnection->GetLevel(0, 1), 0);
}

TEST_F(LowLevelSoundFmodTest, VolumeGoesToTheMasterGroupAndTheMasterCategory) {
  cLowLevelSoundFmod sound;
  sound.Init(nullptr, -1, 100, 64);
  // Appended after what the list holds.
  tStringList lstFormats{"first"};
  sound.GetSupportedFormats(lstFormats);
  EXPECT_EQ(lstFormats, (tStringList{"first", "WAV", "OGG", "MP3", "FSB", "FLAC", "WMA", "AIFF"}));
  mvCalls.clear();
  // 0.25 has an exact float value, so both the equality check and the recorded text are free of
  // rounding. One call must reach two separate volume controls.
  sound.SetVolume(0.25f);
  EXPECT_EQ(sound.GetVolume(), 0.25f);
  EXPECT_TRUE(HasCall(mvCalls, "ChannelGroup::setVolume master 0.25"));
  EXPECT_TRUE(HasCall(mvCalls, "EventCategory::setVolume 0.25"));
}


TEST_F(LowLevelSoundFmodTest, EffectsAndGroupsTheLibraryRefusesAreLoggedWithItsCause) {
  cLowLevelSoundFmod sound;
  sound.Init(nullptr, -1, 100, 64);
  // Set after Init, so that only the creations below meet the refusals.
  mMachine.mCreateDSPResult = fmod::ERR_MEMORY;
  mMachine.mCreateChannelGroupResult = fmod::ERR_INVALID_PARAM;
  test::cLogCapture log;
  EXPECT_EQ(sound.CreateSoundDSP("echo", eSoundDSPType_Delay), nullptr);
  // The effect is logged by its engine number, 5 for eSoundDSPType_Delay, not by the FMOD type.
  // Count must be exactly 1, so a repeated message fails as well.
  EXPECT_EQ(log.Count(std::string("ERROR: Could not create DSP echo of type 5. Cause: ") +
                      fmod::ErrorString(fmod::ERR_MEMORY) + "\n"),
            1);
  EXPECT_EQ(sound.CreateChannelGroup("ambience"), nullptr);
  EXPECT_EQ(log.Count(std::string("ERROR: Could not create Channel group ambience. Cause: ") +
                      fmod::ErrorString(fmod::ERR_INVALID_PARAM) + "\n"),
            1);
  // Once the library makes them again, so does the back end.
  mMachine.mCreateDSPResult = fmod::OK;
  mMachine.mCreateChannelGroupResult = fmod::OK;
  std::unique_ptr<iSoundDSP> pDSP(sound.CreateSoundDSP("echo", eSoundDSPType_Delay));
  EXPECT_NE(pDSP, nullptr);
  std::unique_ptr<iSoundChannelGroup> pGroup(sound.CreateChannelGroup("ambience"));
  EXPECT_NE(pGroup, nullptr);
}

}  // namespace
}  // namespace vyke
