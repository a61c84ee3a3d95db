/*
 * Checks sound channels, their sound data and effects by reading back the calls they make to fmod,
 * which mBed.mvCalls holds as text in call order. A test opens a WAV through Data, makes a channel
 * from it through Channel, clears the call list and compares what follows. Mixing is moved on by
 * UpdateSound, so a test that needs time to pass calls it with the seconds wanted. Failed opens
 * are checked by their log lines and null channels.
 */
#include "engine/backends/mixer/FmodSoundChannel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <limits>
#include <memory>

#include "engine/backends/mixer/FmodSoundData.h"
#include "engine/backends/mixer/FmodSoundDSP.h"
#include "engine/sound/SoundDSP.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoundTestBed.h"

namespace vyke {
namespace {

constexpr int kBins = 1024;
// The bins cover 0 to half the mix rate, so each is kMixRate / 2048 wide: at 44100 Hz, bin 10 is
// about 215.3 Hz. A sine at such a frequency has a whole number of periods in 2048 frames, which
// keeps its peak on that bin.
float BinFrequency(int alBin) { return static_cast<float>(alBin) * test::kMixRate / (2.0f * kBins); }

class FmodSoundChannelTest : public ::testing::Test {
 protected:
  // The priority test depends on the eights given to Start: eight playing channels must leave no
  // free voice for a ninth.
  void SetUp() override {
    mBed.WriteConstant("hum.wav", 0.5f, 44100);
    // At 44100 Hz these 441 frames last 0.01 s, so one short update plays the click to its end.
    mBed.WriteConstant("click.wav", 0.5f, 441);
    mBed.WriteSound("broken.wav", std::vector<uint8_t>(20, 'x'));
    std::vector<float> vStereo = test::SineSamples(2, test::kMixRate, BinFrequency(10), 0.5f, 16384);
    const std::vector<float> vRight = test::SineSamples(1, test::kMixRate, BinFrequency(20), 0.5f, 16384);
    // Samples are interleaved, so frame f has its right sample at f * 2 + 1. The loop leaves the
    // bin 10 tone on the left and puts the bin 20 tone on the right, so the spectrum test can tell
    // the speakers apart.
    for (size_t f = 0; f < vRight.size(); ++f) vStereo[f * 2 + 1] = vRight[f];
    mBed.WriteSound("stereo.wav", test::WavBytes(2, test::kMixRate, vStereo, 32));
    mBed.Start(8, 8);
  }
  // A failed open fails the test but still returns the data. With abNonBlocking the checked result
  // says only that the open began, not that the sound can be used.
  std::unique_ptr<cFmodSoundData> Data(const std::string& asFile, bool abLoop, bool abNonBlocking = false) {
    auto pData = std::make_unique<cFmodSoundData>(asFile, mBed.System());
    EXPECT_TRUE(pData->CreateFromFile(mBed.mFolder.Path("sounds/" + asFile), false, abLoop, false, abNonBlocking));
    return pData;
  }
  std::unique_ptr<iSoundChannel> Channel(iSoundData* apData) {
    // Starts as true so that the check below proves CreateChannel wrote the flag. The caller owns
    // the channel; tests declare the data first, so the channel is destroyed before the data it
    // came from.
    bool bLoading = true;
    std::unique_ptr<iSoundChannel> pChannel(apData->CreateChannel(true, &bLoading));
    EXPECT_FALSE(bLoading);
    return pChannel;
  }
  // rfind with position 0 tests the start of the string only, so whatever follows the prefix in a
  // recorded call is ignored.
  size_t Calls(const std::string& asPrefix) const {
    return static_cast<size_t>(std::count_if(mBed.mvCalls.begin(), mBed.mvCalls.end(),
                                             [&](const std::string& s) { return s.rfind(asPrefix, 0) == 0; }));
  }

  test::cSoundTestBed mBed;
};

TEST_F(FmodSoundChannelTest, SettersReachTheLibraryOnlyWhenTheValueChanges) {
  auto pData = Data("hum.wav", true);
  auto pChannel = Channel(pData.get());
  // Drops the calls made while opening and creating, so that the exact comparison below sees the
  // setters alone.
  mBed.mvCalls.clear();
  pChannel->SetSpeed(2);
  pChannel->SetSpeed(2);
  // Speed 2 on a 44100 Hz wave gives 88200. The second, equal SetSpeed adds no entry.
  EXPECT_EQ(mBed.mvCalls, (std::vector<std::string>{"Channel::setFrequency 88200"}));

  // The data was opened looping, so false is a change, the first true is a change back and the
  // second true is none: one setMode call for each direction.
  pChannel->SetLooping(false);
  pChannel->SetLooping(true);
  pChannel->SetLooping(true);
  EXPECT_EQ(Calls("Channel::setMode 1"), 1u);
  EXPECT_EQ(Calls("Channel::setMode 2"), 1u);

  // 0.0337 s is 33.7 ms and is sent as 34; cutting off the fraction would give 33.
  pChannel->SetElapsedTime(0.0337f);
  EXPECT_EQ(Calls("Channel::setPosition 34"), 1u);

  mBed.mvCalls.clear();
  // Switching reverb off sends the lowest level. An amount set meanwhile is kept without a call,
  // and goes out when reverb is switched on: (0.5 - 1) * 10000 = -5000.
  pChannel->SetReverbActive(false);
  pChannel->SetReverbAmount(0.5f);
  EXPECT_EQ(mBed.mvCalls, (std::vector<std::string>{"Channel::setReverbProperties -10000"}));
  pChannel->SetReverbActive(true);
  EXPECT_EQ(mBed.mvCalls.back(), "Channel::setReverbProperties -5000");

  pChannel->SetSpeakerSpread(3.14159265f);
  EXPECT_EQ(mBed.mvCalls.back(), "Channel::set3DSpread 180");
}

// A reverb amount is a fraction: one beyond either end sends that end's level, one that is not a
// number none (the level was a conversion of any float to an integer, undefined out of range).
TEST_F(FmodSoundChannelTest, AReverbAmountOutsideZeroToOneSendsTheNearestEndsLevel) {
  auto pData = Data("hum.wav", true);
  auto pChannel = Channel(pData.get());
  pChannel->SetReverbActive(true);
  // The level is (amount - 1) * 10000 after clamping the amount to 0..1, so 0.25 gives -7500 and
  // 1e25 counts as 1 and gives 0. NaN takes the level of 0.
  const struct {
    float mfAmount;
    const char* mpCall;
  } kCases[] = {{0.25f, "Channel::setReverbProperties -7500"},
                {1e25f, "Channel::setReverbProperties 0"},
                {-5.0f, "Channel::setReverbProperties -10000"},
                {std::numeric_limits<float>::quiet_NaN(), "Channel::setReverbProperties -10000"},
                {std::numeric_limits<float>::infinity(), "Channel::setReverbProperties 0"},
                {-std::numeric_limits<float>::infinity(), "Channel::setReverbProperties -10000"}};
  for (const auto& test : kCases) {
    pChannel->SetReverbAmount(test.mfAmount);
    // Looking at the last call works whether or not an unchanged level is sent again, as when -5
    // and NaN both come to -10000.
    EXPECT_EQ(mBed.mvCalls.back(), test.mpCall) << test.mfAmount;
  }
}

TEST_F(FmodSoundChannelTest, ALoopingChannelTakenByTheLibraryIsPriorityReleasedAFinishedOneShotIsNot) {
  auto pLoop = Data("hum.wav", true);
  auto pClick = Data("click.wav", false);
  auto pOneShot = Channel(pClick.get());
  pOneShot->Play();
  // 0.05 s is well past the click's 0.01 s, so the one-shot ends by itself, which must not look
  // like a voice that was taken.
  mBed.BackEnd()->UpdateSound(0.05f);
  EXPECT_FALSE(pOneShot->IsPlaying());
  EXPECT_FALSE(pOneShot->IsPriorityReleased());

  std::vector<std::unique_ptr<iSoundChannel>> vChannels;
  for (int i = 0; i < 8; ++i) {
    vChannels.push_back(Channel(pLoop.get()));
    vChannels.back()->Play();
  }
  // A higher number means less important, so the channel at 250 is the one to lose its voice to
  // the ninth.
  vChannels[0]->SetPriority(250);
  for (int i = 1; i < 8; ++i) vChannels[i]->SetPriority(200);
  auto pThief = Channel(pLoop.get());
  // The least important voice went to the new sound.
  EXPECT_FALSE(vChannels[0]->IsPlaying());
  EXPECT_TRUE(vChannels[0]->IsPriorityReleased());
  EXPECT_TRUE(vChannels[1]->IsPlaying());
  EXPECT_FALSE(vChannels[1]->IsPriorityReleased());
  // A stopped or paused loop was not taken away.
  vChannels[1]->Stop();
  vChannels[2]->SetPaused(true);
  EXPECT_FALSE(vChannels[1]->IsPriorityReleased());
  EXPECT_FALSE(vChannels[2]->IsPriorityReleased());
}

TEST_F(FmodSoundChannelTest, TheAverageSpectrumIsTheMeanOfTheSpeakers) {
  auto pData = Data("stereo.wav", true);
  EXPECT_EQ(pData->GetChannelNum(), 2);
  auto pChannel = Channel(pData.get());
  pChannel->Play();
  // 0.1 s is about 4410 frames, more than the 2048 that 1024 bins span, so the spectrum is read
  // from the tones and not from the silence before them.
  mBed.BackEnd()->UpdateSound(0.1f);
  // The two speaker vectors are sized here, while vAverage starts empty and gets its size from
  // GetAverageSpectrum.
  tFloatVec vLeft(kBins), vRight(kBins), vAverage;
  pChannel->GetSpectrum(0, vLeft);
  pChannel->GetSpectrum(1, vRight);
  pChannel->GetAverageSpectrum(vAverage, kBins);
  ASSERT_EQ(vAverage.size(), static_cast<size_t>(kBins));
  EXPECT_NEAR(vLeft[10], 0.5f, 0.01f);
  EXPECT_NEAR(vRight[20], 0.5f, 0.01f);
  // Bins 10 and 20 each have a tone on one speaker, and bin 30 has none, so the mean is checked in
  // a quiet bin too.
  for (int k : {10, 20, 30}) EXPECT_FLOAT_EQ(vAverage[k], (vLeft[k] + vRight[k]) / 2) << k;
  EXPECT_NEAR(vAverage[10], 0.25f, 0.01f);
  EXPECT_NEAR(pChannel->GetTotalTime(), 16384.0f / 44100, 0.001f);
}

TEST_F(FmodSoundChannelTest, EffectsApplyWholeSettingsAndMoveBetweenChains) {
  std::unique_ptr<iSoundDSP> pDSP(mBed.BackEnd()->CreateSoundDSP("lp", eSoundDSPType_LowPass));
  mBed.mvCalls.clear();
  // One value is too few for the two parameters of a low-pass effect. The 300 is not sent; both
  // parameters go out as 5000 and 1 instead.
  const float vOne[1] = {300};
  pDSP->SetParams(vOne, 1);
  EXPECT_EQ(mBed.mvCalls,
            (std::vector<std::string>{"DSP::setParameter 0 5000.000000", "DSP::setParameter 1 1.000000"}));
  cSoundDSPSettings_HighPass highPass;
  mBed.mvCalls.clear();
  // Settings made for a high-pass effect do not fit this low-pass one and cause no call.
  pDSP->ApplySettings(&highPass);
  EXPECT_TRUE(mBed.mvCalls.empty());
  // The effect is active from the start, so switching it on sends nothing and only switching it
  // off does.
  pDSP->SetActive(true);
  EXPECT_TRUE(mBed.mvCalls.empty());
  pDSP->SetActive(false);
  EXPECT_EQ(mBed.mvCalls, (std::vector<std::string>{"DSP::setActive 0"}));

  std::unique_ptr<iSoundChannelGroup> pGroup(mBed.BackEnd()->CreateChannelGroup("fx"));
  pGroup->AddDSP(pDSP.get());
  EXPECT_TRUE(pDSP->IsAttached());
  auto pData = Data("hum.wav", true);
  auto pChannel = Channel(pData.get());
  mBed.mvCalls.clear();
  // An effect sits in one chain at a time, so it must leave the group before it joins the channel;
  // the comparison fixes that order.
  pChannel->AddDSP(pDSP.get());
  EXPECT_EQ(mBed.mvCalls, (std::vector<std::string>{"DSP::remove", "Channel::addDSP"}));
  EXPECT_TRUE(pDSP->IsAttached());
  pDSP->Remove();
  EXPECT_FALSE(pDSP->IsAttached());
}

// A sound still opening in the background: without waiting there is no channel yet, only the
// still-loading flag; a waiting call polls until the open is done, however long that takes.
TEST_F(FmodSoundChannelTest, ABackgroundOpenIsWaitedForUntilItEndsOrReportedStillLoading) {
  // The hold is set by a static function, so it would outlast this test's objects. The thread
  // below must lift it, or the waiting CreateChannel would not return.
  fmod::System::setHoldBackgroundOpens(true);
  auto pData = Data("hum.wav", false, true);
  EXPECT_FALSE(pData->IsLoaded());
  bool bLoading = false;
  EXPECT_EQ(pData->CreateChannel(false, &bLoading), nullptr);
  EXPECT_TRUE(bLoading);
  EXPECT_FALSE(pData->IsLoaded());
  // The open is let go only after the waiting call has polled the unfinished open a few times.
  std::atomic<int> lPolls{0};
  // This thread does the counting itself: three checks, each followed by a 5 ms sleep, keep the
  // open held for about 15 ms while the main thread waits in CreateChannel.
  std::thread release([&] {
    while (lPolls.load() < 3) {
      EXPECT_FALSE(pData->IsLoaded());
      ++lPolls;
      cSystem::Sleep(5);
    }
    fmod::System::setHoldBackgroundOpens(false);
  });
  test::cLogCapture log;
  std::unique_ptr<iSoundChannel> pChannel(pData->CreateChannel(true, &bLoading));
  // The thread must be joined before the checks, since it refers to locals by reference and a
  // std::thread destroyed while joinable ends the process.
  release.join();
  EXPECT_NE(pChannel, nullptr);
  EXPECT_FALSE(bLoading);
  EXPECT_TRUE(pData->IsLoaded());
  EXPECT_TRUE(log.Lines().empty());
}

// Opened from memory, a sound takes the same mode bits as from a file, with the memory bit.
TEST_F(FmodSoundChannelTest, SoundDataIsScriptableAndOpensFromMemoryWithTheFileModeBits) {
  cFmodSoundData data("mem", mBed.System());
  EXPECT_EQ(data.GetScriptableClassName(), "iSoundData");
  EXPECT_NE(dynamic_cast<iScriptableBaseClass*>(static_cast<iSoundData*>(&data)), nullptr);
  const std::vector<uint8_t> vWav = test::WavBytes(1, test::kMixRate, std::vector<float>(441, 0.25f), 16);
  mBed.mvCalls.clear();
  ASSERT_TRUE(data.CreateFromMemory(vWav.data(), vWav.size(), true, true, true, false));
  EXPECT_TRUE(data.IsLoaded());
  EXPECT_EQ(data.GetChannelNum(), 1);
  // Unicode, linear roll-off, software, stream, loop, 3D and memory.
  const unsigned lMode = 0x01000000 | 0x00200000 | 0x40 | 0x80 | 0x2 | 0x10 | 0x800;
  // The recorded call has the bits as a decimal number: they add up to 18876626, and to 18874578
  // for the file below, where 0x800 is taken out.
  EXPECT_EQ(Calls("System::createSound memory " + std::to_string(lMode)), 1u);
  cFmodSoundData file("file", mBed.System());
  mBed.mvCalls.clear();
  ASSERT_TRUE(file.CreateFromFile(mBed.mFolder.Path("sounds/hum.wav"), true, true, true, false));
  EXPECT_EQ(Calls("System::createSound " + cString::To8Char(mBed.mFolder.Path("sounds/hum.wav")) + " " +
                  std::to_string(lMode & ~0x800u)),
            1u);

  test::cLogCapture log;
  cFmodSoundData none("none", mBed.System());
  // Ten bytes end inside the 12-byte RIFF/WAVE header. The log line uses the name of the data, as
  // there is no path to give.
  EXPECT_FALSE(none.CreateFromMemory(vWav.data(), 10, false, false, false, false));
  EXPECT_EQ(log.Count("ERROR: Could not create fmod sound none from memory\n"), 1);
}

TEST_F(FmodSoundChannelTest, AFileThatIsNoSoundFailsToOpenWithItsMessage) {
  test::cLogCapture log;
  cFmodSoundData data("broken.wav", mBed.System());
  const tWString sPath = mBed.mFolder.Path("sounds/broken.wav");
  EXPECT_FALSE(data.CreateFromFile(sPath, false, false, false, false));
  EXPECT_EQ(log.Count("ERROR: Could not create fmod sound " + cString::To8Char(sPath) + "\n"), 1);
  // The flag pointer may be null. After a failed open there is no channel, even for a waiting
  // call.
  EXPECT_EQ(data.CreateChannel(true, nullptr), nullptr);

  // Opened in the background, the failure shows once the open is done.
  cFmodSoundData background("broken.wav", mBed.System());
  // A background open returns true because the failure is not known yet. The waiting CreateChannel
  // then gives null with the flag cleared, and HasFailedToOpen tells this apart from a sound still
  // loading.
  ASSERT_TRUE(background.CreateFromFile(sPath, false, false, false, true));
  bool bLoading = true;
  EXPECT_EQ(background.CreateChannel(true, &bLoading), nullptr);
  EXPECT_FALSE(bLoading);
  EXPECT_TRUE(background.HasFailedToOpen());
}

}  // namespace
}  // namespace vyke
