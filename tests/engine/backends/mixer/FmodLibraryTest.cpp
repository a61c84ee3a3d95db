#include "engine/backends/mixer/FmodLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <thread>

#include "engine/backends/mixer/FmodDecoder.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempFolder.h"

namespace vyke::fmod {
namespace {

constexpr int kRate = 44100;
// With 1024 values the transform spans 2048 samples: bin k is k x 21.53 Hz.
constexpr int kBins = 1024;
float BinFrequency(int alBin) { return static_cast<float>(alBin) * kRate / (2.0f * kBins); }

std::vector<float> TwoTones(float afLowAmp, int alLowBin, float afHighAmp, int alHighBin, int alFrames) {
  std::vector<float> v = test::SineSamples(1, kRate, BinFrequency(alLowBin), afLowAmp, alFrames);
  const std::vector<float> vHigh = test::SineSamples(1, kRate, BinFrequency(alHighBin), afHighAmp, alFrames);
  for (size_t i = 0; i < v.size(); ++i) v[i] += vHigh[i];
  return v;
}

class FmodLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mMachine.mlDrivers = 0;
    SetMachine(&mMachine);
    ASSERT_EQ(System_Create(&mpSystem), OK);
  }
  void TearDown() override {
    for (Sound* pSound : mvSounds) pSound->release();
    for (DSP* pDSP : mvDSPs) pDSP->release();
    mpSystem->release();
    SetMachine(nullptr);
  }
  void Init(int alMaxChannels = 8, int alSoftware = 8) {
    mpSystem->setSoftwareChannels(alSoftware);
    ASSERT_EQ(mpSystem->init(alMaxChannels, INIT_VOL0_BECOMES_VIRTUAL, nullptr), OK);
  }
  Sound* FromMemory(const std::vector<uint8_t>& avBytes, MODE aMode = MODE_2D | MODE_LOOP_NORMAL) {
    CREATESOUNDEXINFO info;
    info.cbsize = sizeof(info);
    info.length = static_cast<unsigned>(avBytes.size());
    Sound* pSound = nullptr;
    EXPECT_EQ(mpSystem->createSound(avBytes.data(), aMode | MODE_OPENMEMORY, &info, &pSound), OK);
    if (pSound) mvSounds.push_back(pSound);
    return pSound;
  }
  Sound* Mono(const std::vector<float>& avSamples, MODE aMode = MODE_2D | MODE_LOOP_NORMAL) {
    return FromMemory(test::WavBytes(1, kRate, avSamples, 32), aMode);
  }
  Channel Play(Sound* apSound) {
    Channel channel;
    EXPECT_EQ(mpSystem->playSound(CHANNEL_FREE, apSound, false, &channel), OK);
    return channel;
  }
  DSP* NewDSP(DSP_TYPE aType) {
    DSP* pDSP = nullptr;
    EXPECT_EQ(mpSystem->createDSPByType(aType, &pDSP), OK);
    mvDSPs.push_back(pDSP);
    return pDSP;
  }
  std::vector<float> Mix(int alFrames) {
    std::vector<float> v(static_cast<size_t>(alFrames) * 2);
    mpSystem->mix(v.data(), alFrames);
    return v;
  }

  tMachine mMachine;
  System* mpSystem = nullptr;
  std::vector<Sound*> mvSounds;
  std::vector<DSP*> mvDSPs;
};

TEST_F(FmodLibraryTest, WavAndOggFilesDecodeToTheirSamples) {
  const std::vector<float> vStereo = test::SineSamples(2, 22050, 441, 0.5f, 4410);
  struct tCase {
    const char* msName;
    std::vector<uint8_t> mvBytes;
    int mlChannels, mlRate;
    size_t mlFrames;
    float mfTolerance;
  };
  const tCase vCases[] = {
      {"16-bit WAV", test::WavBytes(2, 22050, vStereo, 16), 2, 22050, 4410, 1.0f / 16000},
      {"float WAV", test::WavBytes(2, 22050, vStereo, 32), 2, 22050, 4410, 0},
      {"OGG", test::OggBytes(2, 22050, vStereo), 2, 22050, 4410, 0.05f},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    tDecodedSound sound;
    std::string sError;
    ASSERT_TRUE(DecodeSound(c.mvBytes.data(), c.mvBytes.size(), sound, sError)) << sError;
    EXPECT_EQ(sound.mlChannels, c.mlChannels);
    EXPECT_EQ(sound.mlFrequency, c.mlRate);
    ASSERT_EQ(sound.mvSamples.size(), c.mlFrames * 2);
    // Away from the encoder's edges the waveform is the one written.
    for (size_t i = 400; i < 4000; i += 37) EXPECT_NEAR(sound.mvSamples[i], vStereo[i], c.mfTolerance) << i;
  }
}

TEST_F(FmodLibraryTest, FilesThatDoNotDecodeFailWithAReasonAndNoSound) {
  const std::vector<uint8_t> vWav = test::WavBytes(1, kRate, test::ConstantSamples(1, 0.5f, 100));
  std::vector<uint8_t> vOgg = test::OggBytes(1, kRate, test::SineSamples(1, kRate, 440, 0.5f, 8000));
  std::vector<uint8_t> vBadOgg = vOgg;
  for (size_t i = vBadOgg.size() / 2; i < vBadOgg.size(); ++i) vBadOgg[i] ^= 0x5A;
  std::vector<uint8_t> vBadFormat = vWav;
  vBadFormat[22] = 0;  // no channels
  const struct {
    const char* msName;
    std::vector<uint8_t> mvBytes;
  } vCases[] = {
      {"truncated WAV data", std::vector<uint8_t>(vWav.begin(), vWav.end() - 11)},
      {"WAV header only", std::vector<uint8_t>(vWav.begin(), vWav.begin() + 20)},
      {"WAV without channels", vBadFormat},
      {"Vorbis headers only", std::vector<uint8_t>(vOgg.begin(), vOgg.begin() + 200)},
      {"corrupted Vorbis", vBadOgg},
      {"neither", std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e'}},
      {"empty", {}},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msName);
    tDecodedSound sound;
    std::string sError;
    EXPECT_FALSE(DecodeSound(c.mvBytes.data(), c.mvBytes.size(), sound, sError));
    EXPECT_FALSE(sError.empty());
    Init();
    CREATESOUNDEXINFO info;
    info.cbsize = sizeof(info);
    info.length = static_cast<unsigned>(c.mvBytes.size());
    Sound* pSound = reinterpret_cast<Sound*>(1);
    const uint8_t vNothing = 0;
    EXPECT_EQ(mpSystem->createSound(c.mvBytes.empty() ? &vNothing : c.mvBytes.data(), MODE_OPENMEMORY, &info, &pSound),
              ERR_FORMAT);
    EXPECT_EQ(pSound, nullptr);
    mpSystem->close();
  }
}

TEST_F(FmodLibraryTest, TheMixAddsVoicesScaledByVolumePanAndGroups) {
  Init();
  Channel a = Play(Mono(test::ConstantSamples(1, 0.5f, 1000)));
  Channel b = Play(Mono(test::ConstantSamples(1, 0.25f, 1000)));
  a.setVolume(0.5f);
  b.setPan(-1);
  std::vector<float> v = Mix(64);
  // a: 0.25 on both sides; b hard left: 0.25 left, nothing right.
  EXPECT_FLOAT_EQ(v[100], 0.5f);
  EXPECT_FLOAT_EQ(v[101], 0.25f);

  ChannelGroup* pGroup = nullptr;
  ChannelGroup* pMaster = nullptr;
  ASSERT_EQ(mpSystem->createChannelGroup("g", &pGroup), OK);
  mpSystem->getMasterChannelGroup(&pMaster);
  b.setChannelGroup(pGroup);
  pGroup->setVolume(0.5f);
  pMaster->setVolume(0.5f);
  // The new volumes are reached by the end of the block they were set before.
  v = Mix(64);
  EXPECT_FLOAT_EQ(v[126], (0.25f + 0.125f) * 0.5f);
  EXPECT_FLOAT_EQ(v[127], 0.25f * 0.5f);
  pGroup->release();
}

TEST_F(FmodLibraryTest, ALoopAtItsOwnRateIsItsSamplesScaledFrameByFrameAcrossItsEnd) {
  Init();
  // 300 frames of noise loop across the mixer's blocks; mono and stereo, started off frame 0.
  std::vector<float> vNoise(600);
  uint32_t lSeed = 7;
  for (float& f : vNoise) {
    lSeed = lSeed * 1664525u + 1013904223u;
    f = static_cast<float>(lSeed >> 8) / 16777216.0f - 0.5f;
  }
  for (int lChannels : {1, 2}) {
    SCOPED_TRACE(std::to_string(lChannels) + " channels");
    const std::vector<float> vSound(vNoise.begin(), vNoise.begin() + 300 * lChannels);
    Sound* pSound = FromMemory(test::WavBytes(lChannels, kRate, vSound, 32));
    Channel channel = Play(pSound);
    channel.setVolume(0.5f);
    channel.setPan(0.5f);
    // 2 ms: frame 88.
    ASSERT_EQ(channel.setPosition(2), OK);
    const std::vector<float> v = Mix(1000);
    for (int f = 0; f < 1000; ++f) {
      const int lFrame = (88 + f) % 300;
      const float fL = vSound[lFrame * lChannels], fR = vSound[lFrame * lChannels + lChannels - 1];
      ASSERT_FLOAT_EQ(v[f * 2], fL * 0.25f) << f;
      ASSERT_FLOAT_EQ(v[f * 2 + 1], fR * 0.5f) << f;
    }
    channel.stop();
  }
}

TEST_F(FmodLibraryTest, TheVirtualClockDecidesHowMuchIsMixedAndWhenAOneShotEnds) {
  Init();
  std::vector<float> vCapture;
  mpSystem->setCapture(&vCapture);
  Channel channel = Play(Mono(test::ConstantSamples(1, 0.5f, 2205), MODE_2D | MODE_LOOP_OFF));
  mpSystem->update();
  EXPECT_TRUE(vCapture.empty());
  mpSystem->advanceClock(0.04);
  mpSystem->update();
  ASSERT_EQ(vCapture.size(), 1764u * 2);
  bool bPlaying = false;
  EXPECT_EQ(channel.isPlaying(&bPlaying), OK);
  EXPECT_TRUE(bPlaying);
  unsigned lMs = 0;
  channel.getPosition(&lMs);
  EXPECT_EQ(lMs, 40u);
  mpSystem->advanceClock(0.02);
  mpSystem->update();
  // 2205 frames played, then silence; the voice is gone.
  ASSERT_EQ(vCapture.size(), 2646u * 2);
  EXPECT_FLOAT_EQ(vCapture[2204 * 2], 0.5f);
  EXPECT_FLOAT_EQ(vCapture[2205 * 2], 0.0f);
  EXPECT_EQ(channel.isPlaying(&bPlaying), ERR_INVALID_HANDLE);
  EXPECT_FALSE(bPlaying);
}

// Sets an environment variable for one scope and puts the old value back.
class cScopedEnv {
 public:
  cScopedEnv(const char* asName, const std::string& asValue) : msName(asName) {
    const char* pOld = std::getenv(asName);
    mbHad = pOld != nullptr;
    if (pOld) msOld = pOld;
    setenv(asName, asValue.c_str(), 1);
  }
  ~cScopedEnv() {
    if (mbHad) setenv(msName.c_str(), msOld.c_str(), 1);
    else unsetenv(msName.c_str());
  }

 private:
  std::string msName, msOld;
  bool mbHad = false;
};

// What a run on SDL's disk writer heard and what the loop that drove it did.
struct tDiskRun {
  std::vector<float> mvLeft;
  // Updates that filled the output later than the lead after the one before: the only places a
  // gap may be.
  int mlLateUpdates = 0;
  // For each hitch, the frames queued at the updates of the second after it.
  std::vector<std::vector<int>> mvQueuedAfterHitch;
  int mlLargestStep = 0;
  // The longest time between two updates' ends, in seconds: the 2 s hitch and what the machine
  // added.
  double mfLongestStall = 0;
};

// Plays a looping 441 Hz sine with alPerSecond updates a second, the clock advancing by the
// time that really passed as a game's does, with a 250 ms and a 2 s hitch of the main thread.
tDiskRun PlayOnTheDiskWriter(int alPerSecond) {
  tDiskRun run;
  test::cTempFolder folder;
  const std::string sFile = (folder.Root() / "out.raw").string();
  cScopedEnv driver("SDL_AUDIODRIVER", "disk");
  cScopedEnv file("SDL_DISKAUDIOFILE", sFile);
  SetMachine(nullptr);
  System* pSystem = nullptr;
  System_Create(&pSystem);
  EXPECT_EQ(pSystem->init(8, 0, nullptr), OK);
  OUTPUTTYPE output = OUTPUTTYPE_NOSOUND;
  pSystem->getOutput(&output);
  EXPECT_EQ(output, OUTPUTTYPE_SDL);
  // 44 whole periods: the loop joins without a step.
  const std::vector<uint8_t> vWav = test::WavBytes(1, kRate, test::SineSamples(1, kRate, 441, 0.5f, 4400), 32);
  CREATESOUNDEXINFO info;
  info.cbsize = sizeof(info);
  info.length = static_cast<unsigned>(vWav.size());
  Sound* pSound = nullptr;
  EXPECT_EQ(pSystem->createSound(vWav.data(), MODE_2D | MODE_LOOP_NORMAL | MODE_OPENMEMORY, &info, &pSound), OK);
  Channel channel;
  EXPECT_EQ(pSystem->playSound(CHANNEL_FREE, pSound, false, &channel), OK);

  using tClock = std::chrono::steady_clock;
  const auto step = std::chrono::microseconds(1000000 / alPerSecond);
  const double vPauses[] = {0, 0.25, 0, 2.0, 0};
  auto last = tClock::now();
  pSystem->update();
  auto lastFilled = tClock::now();
  for (double fPause : vPauses) {
    const bool bHitch = fPause > 0;
    if (bHitch) {
      std::this_thread::sleep_for(std::chrono::duration<double>(fPause));
      run.mvQueuedAfterHitch.emplace_back();
    }
    double fSinceHitch = 0;
    for (int i = 0; i < alPerSecond; ++i) {
      if (i > 0 || !bHitch) std::this_thread::sleep_for(step);
      const auto now = tClock::now();
      const double fDt = std::chrono::duration<double>(now - last).count();
      last = now;
      pSystem->advanceClock(fDt);
      pSystem->update();
      // The output is filled up to the lead when an update ends, so the device may find it short
      // anywhere between two updates' ends: a slow update (under the address sanitizer on a
      // loaded machine) draws that out past the step the loop measured before it.
      const auto filled = tClock::now();
      const double fUnfilled = std::chrono::duration<double>(filled - lastFilled).count();
      lastFilled = filled;
      run.mfLongestStall = std::max(run.mfLongestStall, fUnfilled);
      if (fUnfilled * kRate > System::kOutputLeadFrames) ++run.mlLateUpdates;
      else run.mlLargestStep = std::max(run.mlLargestStep, static_cast<int>(fDt * kRate) + 1);
      if (bHitch && fSinceHitch <= 1.0) run.mvQueuedAfterHitch.back().push_back(pSystem->getQueuedOutputFrames());
      if (i > 0 || !bHitch) fSinceHitch += fDt;
    }
  }
  pSystem->close();
  pSound->release();
  pSystem->release();
  SetMachine(nullptr);

  std::ifstream in(sFile, std::ios::binary);
  float vFrame[2];
  while (in.read(reinterpret_cast<char*>(vFrame), sizeof(vFrame))) run.mvLeft.push_back(vFrame[0]);
  return run;
}

// Silent stretches longer than a few samples between the first sound and the last.
std::vector<size_t> SilentRuns(const std::vector<float>& avLeft) {
  std::vector<size_t> vRuns;
  size_t lFirst = 0;
  while (lFirst < avLeft.size() && std::fabs(avLeft[lFirst]) < 1e-3f) ++lFirst;
  size_t lLast = avLeft.size();
  while (lLast > lFirst && std::fabs(avLeft[lLast - 1]) < 1e-3f) --lLast;
  size_t lRun = 0;
  for (size_t i = lFirst; i < lLast; ++i) {
    if (std::fabs(avLeft[i]) < 1e-3f) {
      ++lRun;
      continue;
    }
    // A sine of 0.5 at 441 Hz moves 0.03 a sample: it is that quiet one sample at a crossing.
    if (lRun > 3) vRuns.push_back(lRun);
    lRun = 0;
  }
  return vRuns;
}

TEST_F(FmodLibraryTest, TheDeviceHearsASteadyStreamAndTheLeadComesBackAfterAHitch) {
  for (int lPerSecond : {60, 30}) {
    SCOPED_TRACE(std::to_string(lPerSecond) + " updates a second");
    const tDiskRun run = PlayOnTheDiskWriter(lPerSecond);
    // Three seconds of updates and two of hitches were played and written.
    ASSERT_GT(run.mvLeft.size(), static_cast<size_t>(3 * kRate));
    // A gap only where the loop itself stalled past the lead: the two hitches, and what a
    // loaded machine adds, which the late updates count.
    ASSERT_GE(run.mlLateUpdates, 2);
    const std::vector<size_t> vRuns = SilentRuns(run.mvLeft);
    EXPECT_LE(static_cast<int>(vRuns.size()), run.mlLateUpdates);
    // No gap outlasts the loop's longest stall, however far a loaded machine drew out the sleep.
    for (size_t lRun : vRuns) EXPECT_LT(lRun, static_cast<size_t>(run.mfLongestStall * kRate)) << run.mfLongestStall;
    std::printf("[ figures ] %d updates a second: longest gap %.3f s, longest stall %.3f s\n", lPerSecond,
                vRuns.empty() ? 0.0 : static_cast<double>(*std::max_element(vRuns.begin(), vRuns.end())) / kRate,
                run.mfLongestStall);
    // Within a second of each hitch what waits for the device is back to the lead and a frame.
    ASSERT_EQ(run.mvQueuedAfterHitch.size(), 2u);
    for (const std::vector<int>& vQueued : run.mvQueuedAfterHitch) {
      ASSERT_FALSE(vQueued.empty());
      std::vector<int> vSorted = vQueued;
      std::sort(vSorted.begin(), vSorted.end());
      std::printf("[ figures ] %d updates a second: queued in the second after a hitch, median %.1f ms "
                  "(the lead %.1f ms)\n",
                  lPerSecond, 1000.0 * vSorted[vSorted.size() / 2] / kRate, 1000.0 * System::kOutputLeadFrames / kRate);
      EXPECT_LE(vQueued.back(), System::kOutputLeadFrames + 2 * System::kDeviceBlockFrames + run.mlLargestStep);
      EXPECT_LE(*std::min_element(vQueued.begin(), vQueued.end()),
                System::kOutputLeadFrames + System::kDeviceBlockFrames);
    }
  }
}

// The output's plan counted in frames against a device that takes a block a block's time, from
// what is queued or as silence when it ran dry: at every update the clock's due frames, of which
// the oldest may be skipped, then the top-up to the lead.
TEST_F(FmodLibraryTest, AfterAHitchTheQueueIsBackWithinABlockOfTheLeadAtTheFirstUpdateOnTime) {
  Init();
  constexpr int kBlock = System::kDeviceBlockFrames, kLead = System::kOutputLeadFrames;
  for (int lPerSecond : {60, 30}) {
    for (int lHitch : {kRate / 4, 2 * kRate}) {
      for (int lPhase : {0, 300, 700, 1000}) {
        SCOPED_TRACE(testing::Message() << lPerSecond << " updates a second, a hitch of " << lHitch
                                        << " frames, the device's pulls " << lPhase << " frames after the updates'");
        const int lPeriod = kRate / lPerSecond;
        int64_t lQueued = 0, lMixed = 0, lNextPull = lPhase, lMissed = 0, lMissedInHitch = 0;
        const auto Update = [&](int64_t alClock) {
          const int64_t lDue = std::max<int64_t>(alClock - lMixed, 0);
          const uint64_t lSkip = mpSystem->getOutputSkip(static_cast<int>(lQueued), static_cast<uint64_t>(lDue));
          EXPECT_LE(lSkip, static_cast<uint64_t>(lDue));
          lQueued += lDue - static_cast<int64_t>(lSkip);
          lMixed += lDue;
          const int lTopUp = System::getOutputTopUp(static_cast<int>(lQueued));
          lQueued += lTopUp;
          lMixed += lTopUp;
        };
        const auto PullsUntil = [&](int64_t alTime) {
          for (; lNextPull <= alTime; lNextPull += kBlock) {
            lMissed += std::max<int64_t>(kBlock - lQueued, 0);
            lQueued -= std::min<int64_t>(lQueued, kBlock);
          }
        };
        int64_t lTime = 0;
        Update(lTime);
        // Two seconds on time, the hitch, then two seconds on time again.
        for (int lPart = 0; lPart < 2; ++lPart) {
          if (lPart == 1) lTime += lHitch;
          for (int i = 0; i < 2 * lPerSecond; ++i) {
            lTime += lPeriod;
            PullsUntil(lTime);
            Update(lTime);
            // The catch-up: what the device could not play in time was mixed but dropped.
            if (lPart == 1 && i == 0) {
              EXPECT_GT(lMissed, 0);
              EXPECT_LE(lMissed, lHitch);
              lMissedInHitch = lMissed;
              continue;
            }
            EXPECT_GE(lQueued, kLead) << "update " << i;
            EXPECT_LE(lQueued, kLead + kBlock) << "update " << i;
          }
        }
        // The device ran dry in the hitch only.
        EXPECT_EQ(lMissed, lMissedInHitch);
      }
    }
  }
}

TEST_F(FmodLibraryTest, AFullSystemStealsTheLeastImportantVoiceAndRefusesWhenAllOutrankTheNewSound) {
  Init(2, 1);
  Sound* pLoop = Mono(test::ConstantSamples(1, 0.1f, 500));
  Channel a = Play(pLoop), b = Play(pLoop);
  a.setPriority(10);
  b.setPriority(200);
  Mix(16);
  // One software channel: only the more important voice is heard.
  bool bVirtual = true;
  a.isVirtual(&bVirtual);
  EXPECT_FALSE(bVirtual);
  b.isVirtual(&bVirtual);
  EXPECT_TRUE(bVirtual);
  EXPECT_FLOAT_EQ(Mix(16)[10], 0.1f);

  Channel c = Play(pLoop);
  bool bPlaying = true;
  EXPECT_EQ(b.isPlaying(&bPlaying), ERR_CHANNEL_STOLEN);
  EXPECT_FALSE(bPlaying);
  EXPECT_EQ(c.isPlaying(&bPlaying), OK);
  c.setPriority(5);
  Channel d;
  EXPECT_EQ(mpSystem->playSound(CHANNEL_FREE, pLoop, false, &d), ERR_CHANNEL_ALLOC);
  EXPECT_EQ(mpSystem->getPlayingVoiceCount(), 2);
}

TEST_F(FmodLibraryTest, ASineOnABinReadsItsAmplitudeThereAndNothingElsewhere) {
  Init();
  Channel channel = Play(Mono(test::SineSamples(1, kRate, BinFrequency(40), 0.8f, 8192)));
  Mix(4096);
  std::vector<float> vSpectrum(kBins);
  ASSERT_EQ(channel.getSpectrum(vSpectrum.data(), kBins, 0, DSP_FFT_WINDOW_RECT), OK);
  EXPECT_NEAR(vSpectrum[40], 0.8f, 0.01f);
  for (int k : {0, 10, 39, 41, 200}) EXPECT_LT(vSpectrum[k], 0.01f) << k;
  EXPECT_EQ(channel.getSpectrum(vSpectrum.data(), 1000, 0, DSP_FFT_WINDOW_RECT), ERR_INVALID_PARAM);
}

TEST_F(FmodLibraryTest, AVoiceWithoutEffectsReadsTheSpectrumOfWhatItPlayed) {
  Init();
  // The same sine on two voices, one of them through a low-pass turned off, which leaves its
  // samples as they are: mixes of odd sizes, glides of volume and pan, a change of frequency
  // and a seek between them; whenever they are read, both voices' spectra agree on every bin.
  Sound* pSound = Mono(test::SineSamples(1, kRate, BinFrequency(40), 0.8f, 44100));
  Channel plain = Play(pSound), filtered = Play(pSound);
  DSP* pOff = NewDSP(DSP_TYPE_LOWPASS);
  pOff->setActive(false);
  filtered.addDSP(pOff, nullptr);
  struct tStep {
    int mlFrames;
    float mfVolume, mfPan, mfFrequency;
  };
  std::vector<float> vPlain(kBins), vFiltered(kBins);
  for (const tStep& step : {tStep{1000, 1, 0, 44100}, tStep{600, 0.75f, 0, 44100}, tStep{700, 0.5f, 0, 30000},
                            tStep{37, 0.5f, -0.5f, 44100}, tStep{3, 0.5f, 0.25f, 44100},
                            tStep{2100, 0.25f, 0.25f, 30000}, tStep{5, 1, 1, 44100}, tStep{5000, 0.5f, 0, 44100}}) {
    SCOPED_TRACE(step.mlFrames);
    for (Channel* p : {&plain, &filtered}) {
      p->setVolume(step.mfVolume);
      p->setPan(step.mfPan);
      p->setFrequency(step.mfFrequency);
    }
    Mix(step.mlFrames);
    for (int lOffset : {0, 1}) {
      ASSERT_EQ(plain.getSpectrum(vPlain.data(), kBins, lOffset, DSP_FFT_WINDOW_RECT), OK);
      ASSERT_EQ(filtered.getSpectrum(vFiltered.data(), kBins, lOffset, DSP_FFT_WINDOW_RECT), OK);
      for (int k = 0; k < kBins; ++k) ASSERT_EQ(vPlain[k], vFiltered[k]) << "offset " << lOffset << " bin " << k;
    }
  }
  // The last 5000 frames at volume 0.5 and the centre: 0.8 x 0.5 on each speaker.
  EXPECT_NEAR(vPlain[40], 0.4f, 0.01f);
  // A seek: what was played before it stays in the history.
  plain.setPosition(100);
  filtered.setPosition(100);
  Mix(700);
  plain.getSpectrum(vPlain.data(), kBins, 0, DSP_FFT_WINDOW_RECT);
  filtered.getSpectrum(vFiltered.data(), kBins, 0, DSP_FFT_WINDOW_RECT);
  for (int k = 0; k < kBins; ++k) ASSERT_EQ(vPlain[k], vFiltered[k]) << "bin " << k;
}

TEST_F(FmodLibraryTest, FiltersKeepTheirBandAndCutTheOther) {
  Init();
  const std::vector<float> vTones = TwoTones(0.4f, 10, 0.4f, 400, 16384);
  struct tCase {
    DSP_TYPE mType;
    float mfCutoff;
    bool mbLowKept;
  };
  for (const tCase& c : {tCase{DSP_TYPE_LOWPASS, 1000, true}, tCase{DSP_TYPE_HIGHPASS, 2000, false}}) {
    SCOPED_TRACE(c.mType);
    Channel channel = Play(Mono(vTones));
    DSP* pFilter = NewDSP(c.mType);
    pFilter->setParameter(0, c.mfCutoff);
    channel.addDSP(pFilter, nullptr);
    Mix(8192);
    std::vector<float> vSpectrum(kBins);
    channel.getSpectrum(vSpectrum.data(), kBins, 0, DSP_FFT_WINDOW_RECT);
    // 215 Hz and 8613 Hz: the kept tone loses little, the other at least 30 dB.
    const float fKept = c.mbLowKept ? vSpectrum[10] : vSpectrum[400];
    const float fCut = c.mbLowKept ? vSpectrum[400] : vSpectrum[10];
    EXPECT_GT(fKept, 0.36f);
    EXPECT_LT(fCut, 0.4f * 0.0316f);
    channel.stop();
  }
}

TEST_F(FmodLibraryTest, LowAndHighPassAreTheirBiquadFrameByFrameWhateverTheMixSizes) {
  Init();
  // Stereo noise looping at half volume, so the filter's input is the sound's samples halved;
  // mixes of odd sizes end blocks off the filter's runs of frames.
  constexpr int kLoopFrames = 1500;
  std::vector<float> vNoise(kLoopFrames * 2);
  uint32_t lSeed = 11;
  for (float& f : vNoise) {
    lSeed = lSeed * 1664525u + 1013904223u;
    f = static_cast<float>(lSeed >> 8) / 16777216.0f - 0.5f;
  }
  // Stereo, and mono (the first half of the noise), whose two speakers the filter gets alike.
  Sound* pStereo = FromMemory(test::WavBytes(2, kRate, vNoise, 32));
  const std::vector<float> vFirstHalf(vNoise.begin(), vNoise.begin() + kLoopFrames);
  Sound* pMono = FromMemory(test::WavBytes(1, kRate, vFirstHalf, 32));
  struct tCase {
    DSP_TYPE mType;
    float mfCutoff, mfResonance;
  };
  for (const int lChannels : {2, 1}) {
    Sound* pSound = lChannels == 2 ? pStereo : pMono;
    // Poles near 1 (a low cutoff), in the right half-plane and in the left (above a quarter of
    // the rate), sharp and flat.
    for (const tCase& c : {tCase{DSP_TYPE_LOWPASS, 2000, 1}, tCase{DSP_TYPE_HIGHPASS, 500, 3},
                           tCase{DSP_TYPE_HIGHPASS, 30, 1}, tCase{DSP_TYPE_LOWPASS, 15000, 0.5f},
                           tCase{DSP_TYPE_LOWPASS, 21000, 5}}) {
      SCOPED_TRACE(std::to_string(lChannels) + " channels, " + std::to_string(c.mType) + " at " +
                   std::to_string(c.mfCutoff));
      Channel channel = Play(pSound);
      channel.setVolume(0.5f);
      DSP* pFilter = NewDSP(c.mType);
      pFilter->setParameter(0, c.mfCutoff);
      pFilter->setParameter(1, c.mfResonance);
      channel.addDSP(pFilter, nullptr);
      std::vector<float> vOut;
      for (int lFrames : {1000, 37, 3, 517}) {
        const std::vector<float> v = Mix(lFrames);
        vOut.insert(vOut.end(), v.begin(), v.end());
      }
      // The filter of the cutoff and Q = resonance / sqrt(2), in the direct form in double; the
      // mixer's float coefficients and sums stay within 1e-4 of it.
      const double w0 = 2 * std::numbers::pi * c.mfCutoff / kRate, fQ = c.mfResonance / std::numbers::sqrt2;
      const double fAlpha = std::sin(w0) / (2 * fQ), a0 = 1 + fAlpha;
      const double fSign = c.mType == DSP_TYPE_LOWPASS ? -1 : 1;
      const double b0 = (1 + fSign * std::cos(w0)) / 2 / a0, b1 = -fSign * 2 * b0, a1 = -2 * std::cos(w0) / a0,
                   a2 = (1 - fAlpha) / a0;
      for (int lSpeaker = 0; lSpeaker < 2; ++lSpeaker) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (size_t f = 0; f < vOut.size() / 2; ++f) {
          const double x = 0.5 * vNoise[(f % kLoopFrames) * lChannels + (lChannels == 2 ? lSpeaker : 0)];
          const double y = b0 * x + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
          x2 = x1;
          x1 = x;
          y2 = y1;
          y1 = y;
          ASSERT_NEAR(vOut[f * 2 + lSpeaker], y, 1e-4) << "speaker " << lSpeaker << " frame " << f;
        }
      }
      channel.stop();
    }
  }
}

TEST_F(FmodLibraryTest, DelayAndPitchShiftMoveTheSignalInTimeAndFrequency) {
  Init();
  Channel delayed = Play(Mono(test::ConstantSamples(1, 0.5f, 4000), MODE_2D | MODE_LOOP_OFF));
  DSP* pDelay = NewDSP(DSP_TYPE_DELAY);
  pDelay->setParameter(0, 10);  // left 10 ms = 441 frames
  delayed.addDSP(pDelay, nullptr);
  std::vector<float> v = Mix(1000);
  EXPECT_FLOAT_EQ(v[440 * 2], 0.0f);
  EXPECT_FLOAT_EQ(v[441 * 2], 0.5f);
  EXPECT_FLOAT_EQ(v[1], 0.5f);
  delayed.stop();

  Channel shifted = Play(Mono(test::SineSamples(1, kRate, BinFrequency(40), 0.5f, 44100)));
  DSP* pPitch = NewDSP(DSP_TYPE_PITCHSHIFT);
  pPitch->setParameter(0, 2);
  shifted.addDSP(pPitch, nullptr);
  Mix(16384);
  std::vector<float> vSpectrum(kBins);
  shifted.getSpectrum(vSpectrum.data(), kBins, 0, DSP_FFT_WINDOW_RECT);
  EXPECT_GT(vSpectrum[80], 0.2f);
  EXPECT_LT(vSpectrum[40], 0.05f);
}

TEST_F(FmodLibraryTest, ThreeDVoicesFadeLinearlyBetweenTheirDistances) {
  Init();
  Sound* pSound = Mono(test::ConstantSamples(1, 1.0f, 1000), MODE_3D | MODE_LOOP_NORMAL | MODE_3D_LINEARROLLOFF);
  const VECTOR vListener{1, 0, 0};
  mpSystem->set3DListenerAttributes(0, &vListener, nullptr, nullptr, nullptr);
  const struct {
    float mfDistance, mfGain;
  } vCases[] = {{0.5f, 1}, {1, 1}, {6, 0.5f}, {11, 0}, {20, 0}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mfDistance);
    Channel channel = Play(pSound);
    // Straight ahead of the listener: no pan.
    const VECTOR vPos{1, 0, c.mfDistance};
    channel.set3DAttributes(&vPos, nullptr);
    channel.set3DMinMaxDistance(1, 11);
    const std::vector<float> v = Mix(32);
    EXPECT_NEAR(v[20], c.mfGain, 1e-5f);
    EXPECT_NEAR(v[21], c.mfGain, 1e-5f);
    channel.stop();
  }
}

TEST_F(FmodLibraryTest, TheSharedReverbHearsOnlyTheVoicesThatSendToIt) {
  Init();
  REVERB_PROPERTIES props;
  props.Room = 0;
  props.Reverb = 0;
  props.Reflections = 0;
  mpSystem->setReverbProperties(&props);
  DSP* pHead = nullptr;
  DSP* pUnit = nullptr;
  DSP* pReverb = nullptr;
  mpSystem->getDSPHead(&pHead);
  ASSERT_EQ(pHead->getInput(0, &pUnit, nullptr), OK);
  int lInputs = 0;
  pUnit->getNumInputs(&lInputs);
  ASSERT_EQ(lInputs, 1);
  pUnit->getInput(0, &pReverb, nullptr);
  DSP_TYPE type = DSP_TYPE_UNKNOWN;
  pReverb->getType(&type);
  EXPECT_EQ(type, DSP_TYPE_SFXREVERB);

  Sound* pShort = Mono(test::ConstantSamples(1, 0.5f, 2000), MODE_2D | MODE_LOOP_OFF);
  float fTail[2];
  for (int lRoom : {-10000, 0}) {
    Channel channel = Play(pShort);
    REVERB_CHANNELPROPERTIES send;
    send.Room = lRoom;
    channel.setReverbProperties(&send);
    const std::vector<float> v = Mix(8000);
    // After the sound has ended only the reverb's tail is left.
    float fEnergy = 0;
    for (int f = 2500; f < 8000; ++f) fEnergy += std::fabs(v[f * 2]);
    fTail[lRoom == 0] = fEnergy;
  }
  EXPECT_EQ(fTail[0], 0.0f);
  EXPECT_GT(fTail[1], 1.0f);
}

}  // namespace
}  // namespace vyke::fmod
