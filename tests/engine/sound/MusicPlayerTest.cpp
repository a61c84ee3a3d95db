#include "engine/sound/MusicPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/resources/SoundManager.h"
#include "engine/sound/SoundChannel.h"
#include "engine/sound/SoundData.h"
#include "engine/sound/SoundEntry.h"
#include "engine/sound/SoundHandler.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoundTestBed.h"

namespace vyke {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kAmplitude = 0.5f;

class MusicPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Six seconds of a 441 Hz sine: a whole number of periods per 100 ms window.
    mBed.WriteSound("theme.ogg", test::OggBytes(1, test::kMixRate,
                                                test::SineSamples(1, test::kMixRate, 441, kAmplitude, 6 * test::kMixRate)));
    mBed.WriteSound("other.ogg", test::OggBytes(1, test::kMixRate,
                                                test::SineSamples(1, test::kMixRate, 441, kAmplitude, 3 * test::kMixRate)));
    // Long quiet tracks for positions: 14 s and 11 s at a low rate.
    mBed.WriteSound("long.wav", test::WavBytes(1, 8000, test::ConstantSamples(1, 0.25f, 14 * 8000)));
    mBed.WriteSound("short.wav", test::WavBytes(1, 8000, test::ConstantSamples(1, 0.25f, 11 * 8000)));
    mBed.WriteSound("blip.wav", test::WavBytes(1, 8000, test::ConstantSamples(1, 0.25f, 8000 / 4)));
    // Found by its name, but no sound file.
    mBed.WriteSound("broken.ogg", std::vector<uint8_t>(64, 0x5A));
    mBed.Start();
  }
  void TearDown() override { fmod::System::setHoldBackgroundOpens(false); }
  cMusicPlayer* M() { return mBed.Sound()->GetMusicPlayer(); }
  // One engine frame: the module's update (music), then its post update (mix).
  void Frames(int alCount) {
    for (int i = 0; i < alCount; ++i) {
      mBed.Sound()->Update(kStep);
      mBed.Step(kStep);
    }
  }
  // The RMS of the left samples over the last 100 ms mixed.
  float Rms() const {
    const std::vector<float> v = mBed.Left(mBed.Frames() - test::kMixRate / 10);
    double fSum = 0;
    for (float f : v) fSum += static_cast<double>(f) * f;
    return static_cast<float>(std::sqrt(fSum / static_cast<double>(v.size())));
  }
  // The RMS a sine of the files' amplitude has at a volume.
  static float SineRms(float afVolume) { return kAmplitude * afVolume / std::sqrt(2.0f); }
  // Music opens in the background: plays and waits, without letting time pass, until the
  // track has its channel.
  bool Play(const tString& asFile, float afVolume, float afVolumeStep, float afSpeed = 1, float afSpeedStep = 0,
            bool abLoop = true, bool abResume = false) {
    if (!M()->PlayMusic(asFile, afVolume, afVolumeStep, afSpeed, afSpeedStep, abLoop, abResume)) return false;
    for (int i = 0; i < 2000 && M()->GetCurrentTrack() && Channel() == nullptr; ++i) {
      cSystem::Sleep(1);
      M()->Update(0);
    }
    return Channel() != nullptr;
  }
  // The RMS of the sine played for a frame each at the volumes alFirst / 120 .. alLast / 120
  // (the frames of a fade of 0.5 per second).
  static float RampRms(int alFirst, int alLast) {
    double fSum = 0;
    for (int k = alFirst; k <= alLast; ++k) fSum += (k / 120.0) * (k / 120.0);
    return SineRms(static_cast<float>(std::sqrt(fSum / (alLast - alFirst + 1))));
  }
  iSoundChannel* Channel() { return M()->GetCurrentTrack() ? M()->GetCurrentTrack()->mpChannel : nullptr; }
  size_t Streams() { return mBed.Resources()->GetSoundManager()->GetStreamNum(); }

  test::cSoundTestBed mBed;
};

TEST_F(MusicPlayerTest, AnOggTrackFadesInThroughTheMixerAndTheSameFileOnlyRetargets) {
  ASSERT_TRUE(Play("theme.ogg", 1, 0.5f));
  Frames(60);
  // One second at 0.5 per second: half way; frame k of the fade plays at k / 120.
  EXPECT_NEAR(M()->GetCurrentTrack()->mfVolume, 0.5f, 1e-3f);
  EXPECT_NEAR(Rms(), RampRms(55, 60), 0.02f * SineRms(0.5f));
  Frames(120);
  EXPECT_FLOAT_EQ(Channel()->GetVolume(), 1);
  EXPECT_NEAR(Rms(), SineRms(1), 0.02f * SineRms(1));

  // Again with another volume, speed and no loop: the same channel goes on, fading down.
  iSoundChannel* pChannel = Channel();
  const float fElapsed = pChannel->GetElapsedTime();
  ASSERT_TRUE(Play("theme.ogg", 0.2f, 0.4f, 2, 1, false));
  ASSERT_EQ(Channel(), pChannel);
  EXPECT_FALSE(pChannel->GetLooping());
  EXPECT_FLOAT_EQ(M()->GetCurrentTrack()->mfVolumeStep, -0.4f);
  Frames(60);
  ASSERT_EQ(Channel(), pChannel);
  EXPECT_NEAR(M()->GetCurrentTrack()->mfVolume, 0.6f, 1e-3f);
  EXPECT_NEAR(M()->GetCurrentTrack()->mfSpeed, 2, 1e-3f) << "one second at 1 per second";
  EXPECT_NEAR(pChannel->GetSpeed(), 2, 1e-3f);
  EXPECT_GT(pChannel->GetElapsedTime(), fElapsed) << "not restarted";
  EXPECT_TRUE(M()->GetFadingTracks().empty());
}

TEST_F(MusicPlayerTest, AnotherFileFadesTheOldOutAtTheNewStepWhileTheNewRisesFromSilence) {
  ASSERT_TRUE(Play("theme.ogg", 1, 10));
  Frames(10);
  ASSERT_TRUE(Play("other.ogg", 0.8f, 0.5f));
  ASSERT_EQ(M()->GetFadingTracks().size(), 1u);
  cMusicTrack* pOld = M()->GetFadingTracks().front().get();
  EXPECT_FLOAT_EQ(pOld->mfVolumeStep, 0.5f);
  EXPECT_FLOAT_EQ(M()->GetCurrentTrack()->mfVolume, 0);
  Frames(60);
  EXPECT_NEAR(pOld->mfVolume, 0.5f, 1e-3f);
  EXPECT_NEAR(pOld->mpChannel->GetVolume(), 0.5f, 1e-3f);
  EXPECT_NEAR(M()->GetCurrentTrack()->mfVolume, 0.5f, 1e-3f);
  Frames(61);
  EXPECT_TRUE(M()->GetFadingTracks().empty()) << "the old track is gone at 0";
  EXPECT_EQ(mBed.System()->getPlayingVoiceCount(), 1);
  EXPECT_EQ(Streams(), 1u) << "its stream was given back";
  EXPECT_FLOAT_EQ(M()->GetCurrentTrack()->mfVolume, 0.8f);

  // Playing again the file that is fading out cuts the fading copy off.
  ASSERT_TRUE(Play("theme.ogg", 1, 0.5f));
  Frames(30);
  ASSERT_EQ(M()->GetFadingTracks().size(), 1u);
  ASSERT_TRUE(Play("other.ogg", 1, 0.5f));
  ASSERT_EQ(M()->GetFadingTracks().size(), 1u);
  EXPECT_EQ(M()->GetFadingTracks().front()->msName, "theme.ogg");
  Frames(1);
  EXPECT_EQ(mBed.System()->getPlayingVoiceCount(), 2);
}

TEST_F(MusicPlayerTest, AStepOfNoFadeEndsTheOldTrackAtOnce) {
  for (float fStep : {0.0f, -1.0f}) {
    SCOPED_TRACE(fStep);
    ASSERT_TRUE(Play("theme.ogg", 1, 100));
    Frames(5);
    ASSERT_TRUE(Play("other.ogg", 1, fStep));
    Frames(1);
    EXPECT_TRUE(M()->GetFadingTracks().empty());
    EXPECT_EQ(mBed.System()->getPlayingVoiceCount(), 1);
    EXPECT_EQ(Streams(), 1u);
    M()->StopMusic(0);
    Frames(1);
    EXPECT_EQ(Streams(), 0u);
  }
}

TEST_F(MusicPlayerTest, StopRemembersWhereTheFadeEndsAndResumeStartsThere) {
  const struct {
    const char* msFile;
    float mfStopStep;
    float mfResumeAt;
  } vCases[] = {
      {"long.wav", 0.5f, 12},   // 10 s + volume 1 / 0.5
      {"long.wav", -2, 10.5f},  // the magnitude counts
      {"long.wav", 0, 10},      // stopped at once
      {"short.wav", 0.5f, 0},   // 12 s is past the end of 11 s
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(testing::Message() << c.msFile << " " << c.mfStopStep);
    ASSERT_TRUE(Play(c.msFile, 1, 100, 1, 0, true, true));
    Frames(2);
    Channel()->SetElapsedTime(10);
    ASSERT_FLOAT_EQ(Channel()->GetVolume(), 1);
    M()->StopMusic(c.mfStopStep);
    EXPECT_EQ(M()->GetCurrentTrack(), nullptr);
    if (c.mfStopStep == 0) {
      EXPECT_EQ(mBed.System()->getPlayingVoiceCount(), 0) << "silenced and stopped at once";
    }
    Frames(181);
    EXPECT_TRUE(M()->GetFadingTracks().empty());
    ASSERT_TRUE(Play(c.msFile, 1, 100, 1, 0, true, true));
    EXPECT_NEAR(Channel()->GetElapsedTime(), c.mfResumeAt, 0.002f);
    M()->StopMusic(0);
    Frames(1);
  }
  // Without resume the file starts from its beginning.
  ASSERT_TRUE(Play("long.wav", 1, 100));
  EXPECT_NEAR(Channel()->GetElapsedTime(), 0, 0.002f);
}

TEST_F(MusicPlayerTest, PauseHoldsEveryFadeAndTheMultiplierScalesAllMusic) {
  ASSERT_TRUE(Play("theme.ogg", 1, 0.5f));
  Frames(30);
  M()->PauseMusic();
  Frames(60);
  EXPECT_NEAR(M()->GetCurrentTrack()->mfVolume, 0.25f, 1e-3f);
  EXPECT_TRUE(Channel()->GetPaused());
  EXPECT_NEAR(Rms(), 0, 1e-6f);
  M()->ResumeMusic();
  Frames(30);
  EXPECT_NEAR(M()->GetCurrentTrack()->mfVolume, 0.5f, 1e-3f);

  Frames(60);
  M()->FadeMusicVolumeMul(0, 0.5f);
  Frames(60);
  EXPECT_NEAR(M()->GetMusicVolumeMul(), 0.5f, 1e-3f);
  EXPECT_NEAR(Channel()->GetVolume(), 0.5f, 1e-3f);
  // Frame k of this fade plays at 1 - k / 120.
  EXPECT_NEAR(Rms(), RampRms(60, 65), 0.02f * SineRms(0.5f));
  Frames(61);
  EXPECT_FLOAT_EQ(M()->GetMusicVolumeMul(), 0);
  M()->SetMusicVolumeMul(0.25f);
  Frames(1);
  EXPECT_FLOAT_EQ(Channel()->GetVolume(), 0.25f);
}

TEST_F(MusicPlayerTest, AFileStillOpeningStartsLaterAndFailuresLeaveNoTrack) {
  fmod::System::setHoldBackgroundOpens(true);
  ASSERT_TRUE(M()->PlayMusic("theme.ogg", 1, 0.5f, 1, 0, false, false));
  EXPECT_EQ(Channel(), nullptr);
  Frames(3);
  EXPECT_EQ(Channel(), nullptr);
  fmod::System::setHoldBackgroundOpens(false);
  for (int i = 0; i < 500 && Channel() == nullptr; ++i) {
    cSystem::Sleep(2);
    Frames(1);
  }
  ASSERT_NE(Channel(), nullptr);
  EXPECT_FALSE(Channel()->GetLooping());
  EXPECT_TRUE(Channel()->IsPlaying());

  // A missing file: false, logged, and the playing track goes on fading out.
  test::cLogCapture log;
  EXPECT_FALSE(M()->PlayMusic("missing.ogg", 1, 0.5f, 1, 0, true, false));
  EXPECT_EQ(log.Count("ERROR: Couldn't load music 'missing.ogg'\n"), 1);
  EXPECT_EQ(M()->GetCurrentTrack(), nullptr);
  EXPECT_EQ(M()->GetFadingTracks().size(), 1u);

  // A track replaced while it was still opening takes its pending start with it.
  fmod::System::setHoldBackgroundOpens(true);
  ASSERT_TRUE(M()->PlayMusic("other.ogg", 1, 0.5f, 1, 0, true, false));
  fmod::System::setHoldBackgroundOpens(false);
  ASSERT_TRUE(M()->PlayMusic("long.wav", 1, 0.5f, 1, 0, true, false));
  for (int i = 0; i < 500 && Channel() == nullptr; ++i) {
    cSystem::Sleep(2);
    Frames(1);
  }
  ASSERT_NE(Channel(), nullptr);
  EXPECT_EQ(Channel()->GetData()->GetName(), "long.wav");
  Frames(200);
  EXPECT_EQ(mBed.System()->getPlayingVoiceCount(), 1);
  EXPECT_EQ(Streams(), 1u);
}


TEST_F(MusicPlayerTest, AFileThatCannotBeStreamedIsReportedAndLeavesNoTrack) {
  ASSERT_TRUE(Play("theme.ogg", 1, 100));
  Frames(2);
  test::cLogCapture log;
  // The file opens in the background, so the play is taken and the failure comes in an update.
  // The open is held until the play has returned: a fast failure would otherwise beat it.
  fmod::System::setHoldBackgroundOpens(true);
  const bool bTaken = M()->PlayMusic("broken.ogg", 1, 0.5f, 1, 0, true, false);
  fmod::System::setHoldBackgroundOpens(false);
  ASSERT_TRUE(bTaken);
  for (int i = 0; i < 500 && M()->GetCurrentTrack() != nullptr; ++i) {
    cSystem::Sleep(2);
    Frames(1);
  }
  EXPECT_EQ(M()->GetCurrentTrack(), nullptr);
  EXPECT_EQ(log.Count("ERROR: Couldn't stream music 'broken.ogg'!\n"), 1);
  // The track it replaced still fades out, and nothing of the broken file stays open.
  EXPECT_EQ(M()->GetFadingTracks().size(), 1u);
  Frames(130);
  EXPECT_TRUE(M()->GetFadingTracks().empty());
  EXPECT_EQ(Streams(), 0u);
  EXPECT_EQ(mBed.System()->getPlayingVoiceCount(), 0);
}

TEST_F(MusicPlayerTest, ATrackThatDoesNotLoopEndsByItselfAndASpeedFadeDownStopsAtItsTarget) {
  // A quarter of a second without loop: gone once it has played out, with nothing left open.
  ASSERT_TRUE(Play("blip.wav", 1, 100, 1, 0, false));
  Frames(30);
  EXPECT_EQ(M()->GetCurrentTrack(), nullptr);
  EXPECT_TRUE(M()->GetFadingTracks().empty());
  EXPECT_EQ(Streams(), 0u);
  EXPECT_EQ(mBed.System()->getPlayingVoiceCount(), 0);

  ASSERT_TRUE(Play("theme.ogg", 1, 100, 1, 0));
  Frames(2);
  ASSERT_TRUE(Play("theme.ogg", 1, 100, 0.5f, 1));
  EXPECT_FLOAT_EQ(M()->GetCurrentTrack()->mfSpeedStep, -1);
  Frames(15);
  EXPECT_NEAR(Channel()->GetSpeed(), 0.75f, 1e-3f);
  Frames(30);
  EXPECT_FLOAT_EQ(M()->GetCurrentTrack()->mfSpeed, 0.5f) << "not past the target";
  EXPECT_FLOAT_EQ(Channel()->GetSpeed(), 0.5f);
}

TEST_F(MusicPlayerTest, AStopWhileTheFileIsStillOpeningDropsItsStart) {
  for (float fStep : {0.0f, 0.5f}) {
    SCOPED_TRACE(fStep);
    fmod::System::setHoldBackgroundOpens(true);
    ASSERT_TRUE(M()->PlayMusic("theme.ogg", 1, 0.5f, 1, 0, true, false));
    ASSERT_EQ(Channel(), nullptr);
    // Let go of the open (giving back data being opened waits for it); the start is still pending
    // until the next update.
    fmod::System::setHoldBackgroundOpens(false);
    M()->StopMusic(fStep);
    EXPECT_EQ(M()->GetCurrentTrack(), nullptr);
    EXPECT_EQ(Streams(), 0u);
    for (int i = 0; i < 50; ++i) {
      cSystem::Sleep(2);
      Frames(1);
    }
    EXPECT_EQ(M()->GetCurrentTrack(), nullptr);
    EXPECT_TRUE(M()->GetFadingTracks().empty());
    EXPECT_EQ(mBed.System()->getPlayingVoiceCount(), 0) << "the file never starts";
  }
  // Without a track a stop does nothing.
  M()->StopMusic(0);
  EXPECT_TRUE(M()->GetFadingTracks().empty());
}


TEST_F(MusicPlayerTest, MusicChannelsAreLeastImportantDryAndPausedAndScaledWithTheFadingOnes) {
  ASSERT_TRUE(Play("theme.ogg", 1, 100));
  EXPECT_EQ(Channel()->GetPriority(), 255);
  EXPECT_FALSE(Channel()->GetReverbActive());
  Frames(2);
  ASSERT_TRUE(Play("other.ogg", 1, 0.5f));
  ASSERT_EQ(M()->GetFadingTracks().size(), 1u);
  iSoundChannel* pFading = M()->GetFadingTracks().front()->mpChannel;
  ASSERT_NE(pFading, nullptr);
  M()->PauseMusic();
  EXPECT_TRUE(pFading->GetPaused());
  EXPECT_TRUE(Channel()->GetPaused());
  Frames(30);
  EXPECT_FLOAT_EQ(M()->GetFadingTracks().front()->mfVolume, 1);
  M()->ResumeMusic();
  EXPECT_FALSE(pFading->GetPaused());
  EXPECT_FALSE(Channel()->GetPaused());

  // The speed of the multiplier's fade counts as a magnitude.
  M()->FadeMusicVolumeMul(0.5f, -1);
  Frames(30);
  EXPECT_NEAR(M()->GetMusicVolumeMul(), 0.5f, 1e-3f);
  // The fading track: 1 - 30 / 60 × 0.5, scaled by the multiplier.
  EXPECT_NEAR(M()->GetFadingTracks().front()->mfVolume, 0.75f, 1e-3f);
  EXPECT_NEAR(pFading->GetVolume(), 0.75f * 0.5f, 1e-3f);
}

TEST_F(MusicPlayerTest, AStopBeforeTheChannelExistsStillMakesTheResumeEntryOfItsExactName) {
  EXPECT_LT(M()->GetResumeTime("theme.ogg"), 0);
  fmod::System::setHoldBackgroundOpens(true);
  ASSERT_TRUE(M()->PlayMusic("theme.ogg", 1, 0.5f, 1, 0, true, true));
  ASSERT_EQ(Channel(), nullptr);
  fmod::System::setHoldBackgroundOpens(false);
  M()->StopMusic(0.5f);
  EXPECT_DOUBLE_EQ(M()->GetResumeTime("theme.ogg"), 0);
  EXPECT_LT(M()->GetResumeTime("Theme.ogg"), 0);
  Frames(2);

  // A second stop of the same name updates the one entry.
  ASSERT_TRUE(Play("theme.ogg", 1, 100, 1, 0, true, true));
  Frames(2);
  Channel()->SetElapsedTime(2);
  M()->StopMusic(0.25f);
  EXPECT_NEAR(M()->GetResumeTime("theme.ogg"), 2 + 1 / 0.25, 0.002);
}

// Music goes straight to its channels: the sound handler's silence and global volumes leave it
// at its own volume.
TEST_F(MusicPlayerTest, TheHandlersSilenceAndGlobalVolumesLeaveMusicAlone) {
  ASSERT_TRUE(Play("theme.ogg", 1, 100));
  Frames(2);
  mBed.Handler()->SetSilent(true);
  mBed.Handler()->SetGlobalVolume(0.1f, eSoundEntryType_All, 0);
  Frames(12);
  ASSERT_NE(Channel(), nullptr);
  EXPECT_TRUE(Channel()->IsPlaying());
  EXPECT_FLOAT_EQ(Channel()->GetVolume(), 1);
  EXPECT_NEAR(Rms(), SineRms(1), 0.02f * SineRms(1));
}

// A player that goes away stops its voices and gives back every stream: the current track, the
// fading one and the data of a start still pending.
TEST_F(MusicPlayerTest, DestroyingThePlayerStopsItsTracksAndGivesBackTheirData) {
  for (bool bPending : {false, true}) {
    SCOPED_TRACE(bPending);
    auto pPlayer = std::make_unique<cMusicPlayer>(mBed.BackEnd(), mBed.Resources());
    ASSERT_TRUE(pPlayer->PlayMusic("theme.ogg", 1, 100, 1, 0, true, false));
    for (int i = 0; i < 2000 && pPlayer->GetCurrentTrack()->mpChannel == nullptr; ++i) {
      cSystem::Sleep(1);
      pPlayer->Update(0);
    }
    ASSERT_NE(pPlayer->GetCurrentTrack()->mpChannel, nullptr);
    pPlayer->Update(kStep);
    mBed.Step(kStep);
    fmod::System::setHoldBackgroundOpens(bPending);
    ASSERT_TRUE(pPlayer->PlayMusic("other.ogg", 1, 0.5f, 1, 0, true, false));
    fmod::System::setHoldBackgroundOpens(false);
    if (!bPending) {
      for (int i = 0; i < 2000 && pPlayer->GetCurrentTrack()->mpChannel == nullptr; ++i) {
        cSystem::Sleep(1);
        pPlayer->Update(0);
      }
      ASSERT_NE(pPlayer->GetCurrentTrack()->mpChannel, nullptr);
    } else {
      ASSERT_EQ(pPlayer->GetCurrentTrack()->mpChannel, nullptr);
    }
    ASSERT_EQ(pPlayer->GetFadingTracks().size(), 1u);
    ASSERT_EQ(Streams(), 2u);
    pPlayer.reset();
    mBed.Step(kStep);
    EXPECT_EQ(Streams(), 0u);
    EXPECT_EQ(mBed.System()->getPlayingVoiceCount(), 0);
  }
}

}  // namespace
}  // namespace vyke
