/*
 * Runs sound entities that play wave files and data files in a real world, and checks when they
 * start, stop, sleep, restart, fade and save. An entity owns the wish to play; the sound handler
 * makes the entry that is actually heard, and the entity may lose that entry and get a new one.
 * The tests therefore look at three things: the entity's flags, its current entry and the mixed
 * samples. Time moves only through Frame, at a fixed step, so the counts of frames in the tests
 * are meaningful. Saved records are also edited directly, to reach states that no setter offers.
 */
#include "engine/sound/SoundEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/scene/World.h"
#include "engine/sound/SoundChannel.h"
#include "engine/sound/SoundEntry.h"
#include "engine/sound/SoundHandler.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/System.h"
#include "engine/system/ScriptClassInfo.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoundTestBed.h"

namespace vyke {
namespace {

constexpr float kLevel = 0.5f;
constexpr float kStep = 1.0f / 60.0f;

class SoundEntityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hum is ten times as long as the click: the hum is for sounds that must go on, the click
    // for one-shots.
    mBed.WriteConstant("hum.wav", kLevel, 44100);
    mBed.WriteConstant("click.wav", kLevel, 4410);
    mBed.mFolder.Write("sounds/slow.snt",
                       "<S><SOUNDS><Main><A File=\"hum.wav\" /></Main></SOUNDS>"
                       "<PROPERTIES Stream=\"false\" Use3D=\"false\" MaxDistance=\"50\" /></S>");
    // Streamed, as sound entities are by default.
    mBed.mFolder.Write("sounds/streamed.snt",
                       "<S><SOUNDS><Main><A File=\"hum.wav\" /></Main></SOUNDS>"
                       "<PROPERTIES Use3D=\"false\" Loop=\"true\" MaxDistance=\"50\" /></S>");
    // 3D data (the default): heard from 2 to 50, and one without distances.
    mBed.mFolder.Write("sounds/near.snt",
                       "<S><SOUNDS><Main><A File=\"hum.wav\" /></Main></SOUNDS>"
                       "<PROPERTIES Stream=\"false\" Volume=\"0.25\" MinDistance=\"2\" MaxDistance=\"50\" /></S>");
    mBed.mFolder.Write("sounds/far.snt",
                       "<S><SOUNDS><Main><A File=\"hum.wav\" /></Main></SOUNDS>"
                       "<PROPERTIES Stream=\"false\" Loop=\"false\" MinDistance=\"0\" MaxDistance=\"0\" /></S>");
    // The limit of three voices matters: the priority tests fill it with three other sounds to
    // push the entity out.
    mBed.Start(3, 3);
    mpWorld = std::make_unique<cWorld>("w", nullptr, mBed.Resources(), mBed.Sound(), nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr);
    // Without this the looping entities would count as out of range and not start.
    mpWorld->SetAudible(true);
  }
  void TearDown() override {
    // The flag is static, so a test that set it would leave it on for the tests after it. It is
    // cleared even when the test has failed.
    fmod::System::setHoldBackgroundOpens(false);
    mpWorld.reset();
  }
  // A sound-file entity at x, heard up to afMaxDistance.
  cSoundEntity* FileEntity(const tString& asFile, bool abLoop, float afX, float afMaxDistance) {
    cSoundEntity* pEntity = mpWorld->CreateSoundEntity("e", asFile, false);
    // The loop flag also decides what happens when the sound is lost: a loop comes back later, a
    // one-shot stops.
    pEntity->SetSoundFileLoop(abLoop);
    // Half the maximum. For x = 5 and a maximum of 20 the minimum is 10, so the entity is near
    // enough to the listener at the origin to be heard at full level.
    pEntity->SetCustomMinDistance(afMaxDistance / 2);
    pEntity->SetCustomMaxDistance(afMaxDistance);
    pEntity->SetPosition(cVector3f(afX, 0, 0));
    return pEntity;
  }
  // One engine frame: the world's update, then the sound module's.
  void Frame() {
    mpWorld->VariableUpdate(kStep);
    mBed.Step(kStep);
  }
  void Frames(int alCount) {
    for (int i = 0; i < alCount; ++i) Frame();
  }
  // The loudest sample of the mix since frame alFrom.
  float Peak(size_t alFrom) const {
    float fPeak = 0;
    // Reads the left channel only; an empty range gives 0.
    for (float f : mBed.Left(alFrom)) fPeak = std::max(fPeak, std::fabs(f));
    return fPeak;
  }

  test::cSoundTestBed mBed;
  std::unique_ptr<cWorld> mpWorld;
};

TEST_F(SoundEntityTest, LoopingSoundsPlayOnlyInRangeOfAShownWorldAndOneShotsAtAnyDistance) {
  const struct {
    const char* msName;
    bool mbLoop;
    float mfX, mfMax;
    bool mbShown;
    // Kept apart because a sound can have a playing entry and still be silent.
    bool mbPlays, mbHeard;
  } vCases[] = {
      {"looping in range", true, 5, 20, true, true, true},
      {"looping, max distance 0", true, 0, 0, true, false, false},
      {"looping beyond its range", true, 30, 20, true, false, false},
      {"looping in a world nobody shows", true, 5, 20, false, false, false},
      // Out of range a one-shot keeps its entry; the 2D distance fade makes it silent.
      {"one-shot beyond its range", false, 30, 20, true, true, false},
      {"one-shot in a world nobody shows", false, 5, 20, false, true, true},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msName);
    mpWorld->SetAudible(c.mbShown);
    cSoundEntity* pEntity = FileEntity(c.mbLoop ? "hum.wav" : "click.wav", c.mbLoop, c.mfX, c.mfMax);
    const size_t lFrom = mBed.Frames();
    Frames(4);
    EXPECT_EQ(Peak(lFrom) > 0, c.mbHeard);
    cSoundEntry* pEntry = pEntity->GetSoundEntry(true);
    EXPECT_EQ(pEntry != nullptr && pEntry->IsPlaying(), c.mbPlays);
    // The flag is set for one-shots too, although it does not stop them. A distance equal to the
    // maximum is already out of range, so a maximum of 0 is out of range even at the listener.
    EXPECT_EQ(pEntity->IsOutOfRange(), !c.mbShown || c.mfMax == 0 || c.mfX >= c.mfMax);
    // Each case must leave the mix empty for the next one, so the entity goes and two frames let
    // the sound end.
    mpWorld->DestroySoundEntity(pEntity);
    Frames(2);
  }
}

TEST_F(SoundEntityTest, ALoopComingBackIntoRangeStartsAgainAndFadeOutWithoutAnEntryStopsAtOnce) {
  cSoundEntity* pEntity = FileEntity("hum.wav", true, 5, 20);
  Frames(3);
  EXPECT_NE(pEntity->GetSoundEntry(true), nullptr);
  // Moves the listener, not the entity: 95 units lie between them now, against a range of 20.
  mBed.BackEnd()->SetListenerAttributes({100, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
  Frames(3);
  // Leaving the range takes the entry away but does not stop the entity. That is why it starts
  // again below without a call to Play.
  EXPECT_EQ(pEntity->GetSoundEntry(true), nullptr);
  size_t lFrom = mBed.Frames();
  Frames(3);
  EXPECT_EQ(Peak(lFrom), 0);
  mBed.BackEnd()->SetListenerAttributes({0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
  Frames(3);
  EXPECT_NE(pEntity->GetSoundEntry(true), nullptr);
  lFrom = mBed.Frames();
  Frames(2);
  EXPECT_GT(Peak(lFrom), 0);

  // No frame has run since it was made, so it has no entry that could fade. FadeOut then stops it
  // at once, but still sets the fading flag.
  cSoundEntity* pIdle = FileEntity("hum.wav", true, 5, 20);
  pIdle->FadeOut(1);
  EXPECT_TRUE(pIdle->IsStopped());
  EXPECT_TRUE(pIdle->IsFadingOut());
  pIdle->Stop(false);
  EXPECT_TRUE(pIdle->IsStopped());
}

TEST_F(SoundEntityTest, ALoopDroppedByPriorityLogsAndRestartsSixtyWorldUpdatesLater) {
  cSoundEntity* pEntity = FileEntity("hum.wav", true, 5, 20);
  // A higher number is less important, so this entity is the first to lose its voice.
  pEntity->SetSoundFilePriority(250);
  Frames(2);
  ASSERT_NE(pEntity->GetSoundEntry(true), nullptr);
  // Three voices: two more important sounds and one more take the entity's.
  cSoundEntry* pA = mBed.Handler()->PlayGui("hum.wav", true, 1.0f);
  cSoundEntry* pB = mBed.Handler()->PlayGui("hum.wav", true, 1.0f);
  // With the entity's own sound this makes four for three voices.
  cSoundEntry* pC = mBed.Handler()->PlayGui("hum.wav", true, 1.0f);
  ASSERT_NE(pC, nullptr);
  test::cLogCapture log;
  Frames(2);
  // Exactly one line, although two frames ran: the loss is noticed once and the entity then
  // sleeps.
  EXPECT_EQ(log.Count("ERROR: SoundEntry 'e' was canceled and has OneShot set to false, starting new in 1 seconds\n"), 1);
  EXPECT_EQ(mpWorld->GetSleepingSoundEntities(), (tSoundEntityList{pEntity}));
  // Frees the voices; otherwise the restarted entity would be pushed out again by the same sounds.
  pA->Stop(false);
  pB->Stop(false);
  pC->Stop(false);
  // Asleep for sixty world updates; the next one wakes it.
  Frames(60);
  EXPECT_EQ(mpWorld->GetSleepingSoundEntities().size(), 1u);
  EXPECT_EQ(pEntity->GetSoundEntry(true), nullptr);
  Frame();
  EXPECT_TRUE(mpWorld->GetSleepingSoundEntities().empty());
  EXPECT_NE(pEntity->GetSoundEntry(true), nullptr);
  const size_t lFrom = mBed.Frames();
  Frame();
  // Back at full level, so the restart does not fade in or mix with leftovers.
  EXPECT_FLOAT_EQ(Peak(lFrom), kLevel);
}

TEST_F(SoundEntityTest, ADroppedOneShotStops) {
  // Not looping, so losing the voice ends it: stopped, and not on the sleeping list.
  cSoundEntity* pEntity = FileEntity("hum.wav", false, 5, 20);
  pEntity->SetSoundFilePriority(250);
  Frames(2);
  for (int i = 0; i < 3; ++i) mBed.Handler()->PlayGui("hum.wav", true, 1.0f);
  Frames(3);
  EXPECT_TRUE(pEntity->IsStopped());
  EXPECT_TRUE(mpWorld->GetSleepingSoundEntities().empty());
}

TEST_F(SoundEntityTest, DataStillLoadingIsRetriedTwoHundredTimesThenTheEntityStops) {
  // Keeps the file from finishing its opening, so every start finds the data still loading.
  fmod::System::setHoldBackgroundOpens(true);
  cSoundEntity* pEntity = mpWorld->CreateSoundEntityEx("slow", "slow.snt", false, true);
  ASSERT_NE(pEntity, nullptr);
  test::cLogCapture log;
  Frames(200);
  EXPECT_FALSE(pEntity->IsStopped());
  // One try per frame up to here. The entity lives through frame 201 and stops in frame 202, with
  // the count at 201.
  EXPECT_EQ(pEntity->GetPlayRetryCount(), 200);
  Frames(1);
  EXPECT_FALSE(pEntity->IsStopped());
  Frames(1);
  EXPECT_TRUE(pEntity->IsStopped());
  EXPECT_EQ(pEntity->GetPlayRetryCount(), 201);
  // Only the final message appears; the tries before it stay quiet.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.CountContaining("Sound entity 'slow' stops: its sound was still loading after 201 tries"), 1);
}

TEST_F(SoundEntityTest, AStreamedEntityCreatedWithoutBlockingIsHeardOnceItsFileHasOpened) {
  cSoundEntity* pEntity = mpWorld->CreateSoundEntityEx("streamed", "streamed.snt", false, true);
  ASSERT_NE(pEntity, nullptr);
  test::cLogCapture log;
  // The file opens on a thread of its own while the frames go on; each frame's start finds it
  // opening or open, not a new opening of its own.
  const size_t lFrom = mBed.Frames();
  // The sleep gives the opening thread real time, as the frames alone pass too quickly. The loop
  // ends at the first audible sample or after 2000 frames.
  for (int i = 0; i < 2000 && Peak(lFrom) == 0; ++i) {
    cSystem::Sleep(2);
    Frame();
  }
  EXPECT_GT(Peak(lFrom), 0);
  EXPECT_FALSE(pEntity->IsStopped());
  // Counts the recorded calls that begin with createSound and name the file. More than one would
  // mean that a retry opened it again.
  const auto lOpens = std::count_if(mBed.mvCalls.begin(), mBed.mvCalls.end(), [](const std::string& s) {
    return s.find("System::createSound") == 0 && s.find("hum.wav") != std::string::npos;
  });
  EXPECT_EQ(lOpens, 1);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SoundEntityTest, ACustomDurationCountsDownAtTheSpeedMultiplierAndThenFadesOut) {
  cSoundEntity* pEntity = FileEntity("hum.wav", true, 5, 20);
  // Two seconds of duration, then a fade at 4 units per second.
  pEntity->SetCustomDuration(2, 4);
  // The multiplier goes from 1 to 2 at 100 per second, which takes 0.01 s and so less than one
  // step. At double speed the two seconds are used up in about 60 frames: not yet at 59, over by
  // 61.
  pEntity->FadeSpeedMul(2, 100);
  Frames(59);
  EXPECT_FALSE(pEntity->IsFadingOut());
  Frames(2);
  EXPECT_TRUE(pEntity->IsFadingOut());
  // Fading at 4 per second: silent and gone after a quarter of a second.
  Frames(18);
  EXPECT_TRUE(pEntity->IsStopped());
  const size_t lFrom = mBed.Frames();
  Frames(2);
  EXPECT_EQ(Peak(lFrom), 0);
}

TEST_F(SoundEntityTest, SavedStateCarriesTheSettingsAndTheElapsedTimeIntoANewEntry) {
  cSoundEntity* pEntity = FileEntity("hum.wav", true, 5, 20);
  pEntity->SetSoundFilePriority(7);
  pEntity->SetVolume(0.5f);
  Frames(30);
  cScriptClassInfo* pInfo = RegisterScriptClassInfo("cSoundEntity");
  cSavedClassData data("e", "cSoundEntity", 0, "");
  pInfo->Save(pEntity, &data);
  float fElapsed = 0;
  ASSERT_TRUE(data.GetVar("mfStartElapsedTime", eSavedVarType_Float, &fElapsed));
  // 30 frames of 1/60 s. The tolerance covers a little more than one step, since the entry starts
  // within the first frame.
  EXPECT_NEAR(fElapsed, 0.5f, 0.02f);
  tString sFile;
  EXPECT_TRUE(data.GetVar("mpSoundFileData.msFile", eSavedVarType_String, &sFile));
  EXPECT_EQ(sFile, "hum.wav");
  // Starts as true, so the check shows that a false was really read: an entity with a sound file
  // has no event settings.
  bool bEvent = true;
  EXPECT_TRUE(data.GetVar("mpSoundEventData", eSavedVarType_Bool, &bEvent));
  EXPECT_FALSE(bEvent);

  // The load comes before any frame, so the entity does not try to play other.wav, which the
  // fixture does not write.
  cSoundEntity* pLoaded = mpWorld->CreateSoundEntity("e2", "other.wav", false);
  pInfo->Load(pLoaded, &data);
  EXPECT_EQ(pLoaded->GetSoundFile(), "hum.wav");
  EXPECT_TRUE(pLoaded->GetSoundFileLoop());
  EXPECT_EQ(pLoaded->GetSoundFilePriority(), 7);
  EXPECT_EQ(pLoaded->GetVolume(), 0.5f);
  EXPECT_EQ(pLoaded->GetWorldPosition(), cVector3f(5, 0, 0));
  mpWorld->DestroySoundEntity(pEntity);
  Frames(2);
  cSoundEntry* pEntry = pLoaded->GetSoundEntry(true);
  ASSERT_NE(pEntry, nullptr);
  // The new entry starts at the saved time rather than at 0, and the two frames since then are
  // added.
  EXPECT_NEAR(pEntry->GetElapsedTime(), fElapsed + 2 * kStep, 0.02f);
  // The loaded volume reaches the mix: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(mBed.LastLeft(), kLevel * 0.5f);
}


// A saved game may have the logging flag set; nothing else sets it.
void SetSavedBool(cSavedClassData& aData, const tString& asName, bool abValue) {
  // FindVar gives a const pointer, so the cast is needed to change the record in place. The record
  // must be edited between Save and Load.
  auto* pVar = const_cast<cSavedClassVar*>(aData.FindVar(asName));
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_NE(pVar, nullptr) << asName;
  ASSERT_EQ(pVar->mlType, eSavedVarType_Bool) << asName;
  // A bool is held as one byte in the record.
  pVar->mvData.assign(1, abValue ? 1 : 0);
}

TEST_F(SoundEntityTest, AnEntityLoadedWithLoggingOnLogsEachStepOfItsLife) {
  cSoundEntity* pSaved = FileEntity("hum.wav", true, 5, 20);
  cScriptClassInfo* pInfo = RegisterScriptClassInfo("cSoundEntity");
  cSavedClassData data("e", "cSoundEntity", 0, "");
  pInfo->Save(pSaved, &data);
  mpWorld->DestroySoundEntity(pSaved);
  SetSavedBool(data, "mbLog", true);

  cSoundEntity* pEntity = mpWorld->CreateSoundEntity("logged", "other.wav", false);
  pInfo->Load(pEntity, &data);
  const int lId = pEntity->GetCreationID();
  // asFormat must hold exactly one %d, which takes the creation number. Short formats are needed
  // as well, because snprintf cuts the line at 63 characters.
  auto line = [lId](const char* asFormat) {
    char sLine[64];
    std::snprintf(sLine, sizeof(sLine), asFormat, lId);
    return std::string(sLine);
  };
  // Starts after the load, so that only the steps below are counted.
  test::cLogCapture log;
  Frames(2);
  // Once in two frames: the line belongs to the start, not to each update.
  EXPECT_EQ(log.Count(line("Playing %d\n")), 1);
  ASSERT_NE(pEntity->GetSoundEntry(true), nullptr);

  mBed.BackEnd()->SetListenerAttributes({100, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
  Frames(2);
  // The entity is 95 units from the listener with a range of 20, so the loop is taken off.
  EXPECT_EQ(log.Count(line("%d Out of range stop!\n")), 1);
  EXPECT_EQ(pEntity->GetSoundEntry(true), nullptr);
  mBed.BackEnd()->SetListenerAttributes({0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
  Frames(2);
  EXPECT_EQ(log.Count(line("%d Inside range stop!\n")), 1);
  // The count goes on from the first start, so 2 means one new start after coming back.
  EXPECT_EQ(log.Count(line("Playing %d\n")), 2);
  ASSERT_NE(pEntity->GetSoundEntry(true), nullptr);

  pEntity->Stop(false);
  // The second call finds the entity stopped already and must not log again.
  pEntity->Stop(false);
  EXPECT_EQ(log.Count(line("Stopping %d\n")), 1);
  pEntity->Play();
  Frames(2);
  ASSERT_NE(pEntity->GetSoundEntry(true), nullptr);
  pEntity->FadeOut(1);
  EXPECT_EQ(log.Count(line("Fading out %d\n")), 1);
  // With an entry playing, FadeOut lets it run down first, so the entity is not stopped yet. An
  // entity without an entry would be.
  EXPECT_FALSE(pEntity->IsStopped());
  mpWorld->DestroySoundEntity(pEntity);
  EXPECT_EQ(log.Count(line("Deleting %d\n")), 1);
}

TEST_F(SoundEntityTest, AnEntitySavedWhileFadingOutIsStoppedWhenLoaded) {
  cSoundEntity* pSaved = FileEntity("hum.wav", true, 5, 20);
  Frames(2);
  // At 0.5 per second the fade would take two seconds, so the save falls in the middle of it.
  pSaved->FadeOut(0.5f);
  cScriptClassInfo* pInfo = RegisterScriptClassInfo("cSoundEntity");
  cSavedClassData data("e", "cSoundEntity", 0, "");
  pInfo->Save(pSaved, &data);
  mpWorld->DestroySoundEntity(pSaved);

  // The fade's entry is gone with the save; the loaded entity has none to fade and stops.
  cSoundEntity* pLoaded = mpWorld->CreateSoundEntity("loaded", "other.wav", false);
  pInfo->Load(pLoaded, &data);
  EXPECT_TRUE(pLoaded->IsFadingOut());
  // Checked before any frame has run, so the load itself does the stopping.
  EXPECT_TRUE(pLoaded->IsStopped());
  const size_t lFrom = mBed.Frames();
  Frames(3);
  EXPECT_EQ(pLoaded->GetSoundEntry(true), nullptr);
  EXPECT_EQ(Peak(lFrom), 0);
}


TEST_F(SoundEntityTest, EverySavedMemberIsWrittenByNameInItsOrderAndLoadedBack) {
  // The last argument asks for removal when the sound is over; it is saved as mbRemoveWhenOver.
  cSoundEntity* pSaved = mpWorld->CreateSoundEntity("saved", "hum.wav", true);
  pSaved->SetSoundFileLoop(true);
  pSaved->SetSoundFile3D(true);
  pSaved->SetSoundFileStream(true);
  pSaved->SetSoundFileBlockable(true);
  pSaved->SetSoundFileBlockMul(0.3f);
  pSaved->SetSoundFilePriority(9);
  pSaved->SetSoundFileEntryType(eSoundEntryType_Gui);
  // Without an entry the start time is saved as 0, whatever was asked for.
  pSaved->SetElapsedTime(5);
  pSaved->SetVolume(0.5f);
  pSaved->SetReverbAmount(0.25f);
  pSaved->SetReverbActive(false);
  pSaved->SetCustomMinDistance(3);
  pSaved->SetCustomMaxDistance(30);
  pSaved->SetUseCustomProperties(true);
  pSaved->FadeVolumeMul(0.4f, 2);
  pSaved->FadeSpeedMul(1.5f, 3);
  pSaved->SetCustomDuration(7, 0.75f);
  // Speed first, then target volume. The two are saved the other way round, as 0.9 for the target
  // and 0.6 for the speed.
  pSaved->FadeIn(0.6f, 0.9f);
  pSaved->SetRestartTime(1234);
  // This flag and the two after it are set by hand, so that the save has to carry a true for each
  // of them; no frame runs that could change them.
  pSaved->SetStarted(true);
  pSaved->SetRestart(true);
  pSaved->SetSetPositionLastUpdate(true);
  cScriptClassInfo* pInfo = RegisterScriptClassInfo("cSoundEntity");
  cSavedClassData data("saved", "cSoundEntity", 0, "");
  // The entity has not played, so what is saved comes from the setters above and the defaults
  // alone.
  pInfo->Save(pSaved, &data);

  const struct {
    const char* msName;
    int mlType;
    // Not looked at for the position and the file name; for those only the name, the place in the
    // order and the type are checked in the loop below.
    float mfValue;  // bools and ints as 0/1 and their value
  } vListed[] = {
      {"mfStartElapsedTime", eSavedVarType_Float, 0},
      {"mfVolume", eSavedVarType_Float, 0.5f},
      {"mfReverbAmount", eSavedVarType_Float, 0.25f},
      {"mfCustomMinDistance", eSavedVarType_Float, 3},
      {"mfCustomMaxDistance", eSavedVarType_Float, 30},
      {"mfFadeVolumeMul", eSavedVarType_Float, 0.4f},
      {"mfFadeVolumeMulSpeed", eSavedVarType_Float, 2},
      {"mfFadeSpeedMul", eSavedVarType_Float, 1.5f},
      {"mfFadeSpeedMulSpeed", eSavedVarType_Float, 3},
      {"mfSpeakerSpread", eSavedVarType_Float, 40 * 3.14159265f / 180},
      {"mfCustomDuration", eSavedVarType_Float, 7},
      {"mfCustomDurationFadeTime", eSavedVarType_Float, 0.75f},
      {"mfFadeInTargetVol", eSavedVarType_Float, 0.9f},
      {"mfFadeInSpeed", eSavedVarType_Float, 0.6f},
      {"mfSleepCount", eSavedVarType_Float, 0},
      {"mlPlayRetryCount", eSavedVarType_Int32, 0},
      {"mlRestartTime", eSavedVarType_UInt32, 1234},
      {"mbForcePlayAsGUISound", eSavedVarType_Bool, 0},
      {"mbNonBlockingLoad", eSavedVarType_Bool, 0},
      {"mbReverbActive", eSavedVarType_Bool, 0},
      {"mbUseCustomProperies", eSavedVarType_Bool, 1},
      {"mbStopped", eSavedVarType_Bool, 0},
      {"mbRemoveWhenOver", eSavedVarType_Bool, 1},
      {"mbOutOfRange", eSavedVarType_Bool, 0},
      {"mbStarted", eSavedVarType_Bool, 1},
      {"mbFadingOut", eSavedVarType_Bool, 0},
      {"mbSetPositionLastUpdate", eSavedVarType_Bool, 1},
      {"mbLog", eSavedVarType_Bool, 0},
      {"mbPrioRemove", eSavedVarType_Bool, 0},
      {"mbRestart", eSavedVarType_Bool, 1},
      {"mvPreviousPosition", eSavedVarType_Vector3f, 0},
      {"mpSoundFileData", eSavedVarType_Bool, 1},
      {"mpSoundFileData.msFile", eSavedVarType_String, 0},
      {"mpSoundFileData.mEntryType", eSavedVarType_Int32, eSoundEntryType_Gui},
      {"mpSoundFileData.mbLoop", eSavedVarType_Bool, 1},
      {"mpSoundFileData.mb3D", eSavedVarType_Bool, 1},
      {"mpSoundFileData.mbStream", eSavedVarType_Bool, 1},
      {"mpSoundFileData.mbBlockable", eSavedVarType_Bool, 1},
      {"mpSoundFileData.mfBlockMul", eSavedVarType_Float, 0.3f},
      {"mpSoundFileData.mlPriority", eSavedVarType_Int32, 9},
      {"mpSoundEventData", eSavedVarType_Bool, 0},
  };
  // The entity's own members follow those of the 3D entity, in this order, and end the record.
  std::vector<tString> vNames;
  for (const cSavedVarData& var : data.GetVars()) vNames.push_back(var.msName);
  const size_t lListed = std::size(vListed);
  ASSERT_GT(vNames.size(), lListed);
  // The list is matched from the end of the record, so members added to the base classes do not
  // shift it. A new member of the entity itself must be added to vListed at its place.
  const size_t lFirst = vNames.size() - lListed;
  // Looks for a member of the 3D entity in the part before the list, which shows that the base
  // class is written first.
  EXPECT_NE(std::find(vNames.begin(), vNames.begin() + lFirst, "mvCustomRotatePivot"), vNames.begin() + lFirst);
  for (size_t i = 0; i < lListed; ++i) {
    const auto& c = vListed[i];
    SCOPED_TRACE(c.msName);
    EXPECT_EQ(vNames[lFirst + i], c.msName);
    const cSavedVarData* pVar = data.FindVar(c.msName);
    ASSERT_NE(pVar, nullptr);
    EXPECT_EQ(pVar->mlType, c.mlType);
    if (c.mlType == eSavedVarType_Float) {
      float f = -1;
      ASSERT_TRUE(data.GetVar(c.msName, eSavedVarType_Float, &f));
      EXPECT_NEAR(f, c.mfValue, 1e-5f);
    } else if (c.mlType == eSavedVarType_Bool) {
      // Starts as the opposite of the expected value, so a read that stores nothing is caught. The
      // numbers start with values that are not expected, for the same reason.
      bool b = c.mfValue == 0;
      ASSERT_TRUE(data.GetVar(c.msName, eSavedVarType_Bool, &b));
      EXPECT_EQ(b, c.mfValue != 0);
    } else if (c.mlType == eSavedVarType_Int32) {
      int32_t l = -1;
      ASSERT_TRUE(data.GetVar(c.msName, eSavedVarType_Int32, &l));
      EXPECT_EQ(l, static_cast<int32_t>(c.mfValue));
    } else if (c.mlType == eSavedVarType_UInt32) {
      uint32_t l = 0;
      ASSERT_TRUE(data.GetVar(c.msName, eSavedVarType_UInt32, &l));
      EXPECT_EQ(l, static_cast<uint32_t>(c.mfValue));
    }
  }
  // The record keeps its own copies, so the saved entity can go before the load.
  mpWorld->DestroySoundEntity(pSaved);

  cSoundEntity* pLoaded = mpWorld->CreateSoundEntity("loaded", "other.wav", false);
  pInfo->Load(pLoaded, &data);
  EXPECT_EQ(pLoaded->GetSoundFile(), "hum.wav");
  EXPECT_EQ(pLoaded->GetSoundFileEntryType(), static_cast<uint32_t>(eSoundEntryType_Gui));
  EXPECT_TRUE(pLoaded->GetSoundFileLoop());
  EXPECT_TRUE(pLoaded->GetSoundFile3D());
  EXPECT_TRUE(pLoaded->GetSoundFileStream());
  EXPECT_TRUE(pLoaded->GetSoundFileBlockable());
  EXPECT_FLOAT_EQ(pLoaded->GetSoundFileBlockMul(), 0.3f);
  EXPECT_EQ(pLoaded->GetSoundFilePriority(), 9);
  EXPECT_FLOAT_EQ(pLoaded->GetVolume(), 0.5f);
  EXPECT_FLOAT_EQ(pLoaded->GetReverbAmount(), 0.25f);
  EXPECT_FALSE(pLoaded->GetReverbActive());
  EXPECT_TRUE(pLoaded->GetUseCustomProperties());
  // 3 and 30 are reported because the flag for custom properties came back as well.
  EXPECT_FLOAT_EQ(pLoaded->GetMinDistance(), 3);
  EXPECT_FLOAT_EQ(pLoaded->GetMaxDistance(), 30);
  EXPECT_TRUE(pLoaded->GetRemoveWhenOver());
  EXPECT_TRUE(pLoaded->IsStarted());
  EXPECT_TRUE(pLoaded->GetRestart());
  EXPECT_TRUE(pLoaded->GetSetPositionLastUpdate());
  EXPECT_EQ(pLoaded->GetRestartTime(), 1234u);
  EXPECT_FALSE(pLoaded->IsStopped());
  EXPECT_FALSE(pLoaded->IsFadingOut());
}

TEST_F(SoundEntityTest, ANewEntryTakesTheEntitysReverbSpreadOwnerAndFadeIn) {
  // Pins the number itself, so a change in the order of the entity types is noticed here.
  EXPECT_EQ(static_cast<int>(eEntityType_SoundEntity), 23);
  cSoundEntity* pEntity = FileEntity("hum.wav", true, 5, 20);
  EXPECT_EQ(pEntity->GetEntityType(), eEntityType_SoundEntity);
  EXPECT_EQ(pEntity->GetScriptableClassName(), "cSoundEntity");
  pEntity->SetReverbActive(false);
  pEntity->SetReverbAmount(0.3f);
  // From 0 to 0.8 at 0.5 per second takes 1.6 s, or 96 frames. The 30 frames below end in the
  // middle of the fade, and the 120 after them end well past it.
  pEntity->FadeIn(0.5f, 0.8f);
  Frames(30);
  cSoundEntry* pEntry = pEntity->GetSoundEntry(true);
  ASSERT_NE(pEntry, nullptr);
  EXPECT_FALSE(pEntry->GetReverbActive());
  EXPECT_FLOAT_EQ(pEntry->GetReverbAmount(), 0.3f);
  // 40 degrees in radians, about 0.698.
  EXPECT_NEAR(pEntry->GetSpeakerSpread(), 40 * 3.14159265f / 180, 1e-5f);
  EXPECT_EQ(pEntry->GetOwnerID(), pEntity->GetID());
  // Faded in from 0 at half a unit per second, for 29 or 30 steps.
  EXPECT_GT(pEntry->GetVolumeMul(), 0.5f * 28 * kStep);
  EXPECT_LT(pEntry->GetVolumeMul(), 0.5f * 31 * kStep);
  Frames(120);
  EXPECT_FLOAT_EQ(pEntry->GetVolumeMul(), 0.8f);
  // A playing entry is faded to the new target.
  pEntity->FadeIn(1000, 0.3f);
  Frames(1);
  EXPECT_FLOAT_EQ(pEntry->GetVolumeMul(), 0.3f);
}

TEST_F(SoundEntityTest, A3DEntryGetsTheEntitysDisplacementSinceTheLastUpdateAsItsVelocity) {
  cSoundEntity* pEntity = FileEntity("hum.wav", true, 5, 20);
  // Velocity goes only with a 3D entry, and file entities from FileEntity are 2D until this is
  // set.
  pEntity->SetSoundFile3D(true);
  Frames(1);
  cSoundEntry* pEntry = pEntity->GetSoundEntry(true);
  ASSERT_NE(pEntry, nullptr);
  ASSERT_NE(pEntry->GetChannel(), nullptr);
  // The update that starts the entry and the next one set no velocity: nothing moved yet.
  pEntity->SetPosition(cVector3f(6, 0, 0));
  Frames(1);
  // The position follows at once, but the velocity stays 0, because there is no earlier position
  // of a playing entry to compare with.
  EXPECT_EQ(pEntry->GetChannel()->GetVelocity(), cVector3f(0, 0, 0));
  EXPECT_EQ(pEntry->GetPosition(), cVector3f(6, 0, 0));
  pEntity->SetPosition(cVector3f(6.5f, 0, 0.25f));
  Frames(1);
  // Not divided by the step.
  EXPECT_EQ(pEntry->GetChannel()->GetVelocity(), cVector3f(0.5f, 0, 0.25f));
  EXPECT_EQ(pEntry->GetPosition(), cVector3f(6.5f, 0, 0.25f));
}

TEST_F(SoundEntityTest, DataFileEntriesArePlayedAsTheDataSaysOrAsGuiSoundsWhenASaveAsksForIt) {
  const struct {
    const char* msName;
    const char* msFile;
    bool mbForceGui;
    uint32_t mlType;
    bool mbHeadRelative;
    cVector3f mvPosition;
    float mfMin, mfMax;
  } vCases[] = {
      {"3D at the entity", "near.snt", false, eSoundEntryType_World, false, {5, 0, 0}, 2, 50},
      {"3D without distances hears everywhere", "far.snt", false, eSoundEntryType_World, false, {5, 0, 0}, 100000,
       100000},
      {"forced to the GUI", "near.snt", true, eSoundEntryType_Gui, true, {0, 0, 1}, 100000, 100000},
  };
  cScriptClassInfo* pInfo = RegisterScriptClassInfo("cSoundEntity");
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msName);
    cSoundEntity* pEntity = mpWorld->CreateSoundEntity("data", c.msFile, false);
    ASSERT_NE(pEntity, nullptr);
    pEntity->SetPosition(cVector3f(5, 0, 0));
    pEntity->SetVolume(0.5f);
    // No setter exists for the flag, so the entity is saved, the record changed and the same
    // entity loaded from it, before its first frame.
    if (c.mbForceGui) {
      cSavedClassData data("data", "cSoundEntity", 0, "");
      pInfo->Save(pEntity, &data);
      SetSavedBool(data, "mbForcePlayAsGUISound", true);
      pInfo->Load(pEntity, &data);
    }
    Frames(2);
    cSoundEntry* pEntry = pEntity->GetSoundEntry(true);
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(pEntry->GetType(), c.mlType);
    EXPECT_EQ(pEntry->GetPostionIsHeadRelative(), c.mbHeadRelative);
    EXPECT_EQ(pEntry->GetPosition(), c.mvPosition);
    EXPECT_FLOAT_EQ(pEntry->GetMinDistance(), c.mfMin);
    EXPECT_FLOAT_EQ(pEntry->GetMaxDistance(), c.mfMax);
    // The entity's volume, not the data's.
    EXPECT_FLOAT_EQ(pEntry->GetVolume(), 0.5f);
    mpWorld->DestroySoundEntity(pEntity);
    Frames(2);
  }
}

TEST_F(SoundEntityTest, TheBoundingVolumeSpansTwiceTheCustomRangeWhileCustomPropertiesAreOn) {
  cSoundEntity* pEntity = mpWorld->CreateSoundEntity("e", "slow.snt", false);
  ASSERT_NE(pEntity, nullptr);
  auto size = [&] { return pEntity->GetBoundingVolume()->GetSize(); };
  // From the data file's maximum distance of 50, on both sides of the entity.
  EXPECT_EQ(size(), cVector3f(100, 100, 100));
  // Stored, but without effect on the volume while the flag is off.
  pEntity->SetCustomMaxDistance(8);
  EXPECT_EQ(size(), cVector3f(100, 100, 100));
  pEntity->SetUseCustomProperties(true);
  // Turning the flag on applies the stored 8 at once: 2 * 8 = 16. While it stays on, each new
  // maximum resizes the volume.
  EXPECT_EQ(size(), cVector3f(16, 16, 16));
  pEntity->SetCustomMaxDistance(12);
  EXPECT_EQ(size(), cVector3f(24, 24, 24));
  pEntity->SetUseCustomProperties(false);
  pEntity->SetCustomMaxDistance(3);
  // Turning the flag off does not bring back the data file's 100, and the 3 set afterwards does
  // not count either. The last custom size stays.
  EXPECT_EQ(size(), cVector3f(24, 24, 24));
}


TEST_F(SoundEntityTest, WhileTheHandlerIsSilentFadesAndUpdatesStartNothing) {
  cSoundEntity* pStopped = FileEntity("hum.wav", true, 5, 20);
  pStopped->Stop(false);
  cSoundEntity* pIdle = FileEntity("hum.wav", true, 5, 20);
  mBed.Handler()->SetSilent(true);
  // The entity is stopped and stays so: a silent handler makes no entry, so the fade-in must not
  // mark it as playing.
  pStopped->FadeIn(1, 0.5f);
  EXPECT_TRUE(pStopped->IsStopped());
  // Marked as fading, but not stopped as it would be without an entry otherwise.
  pIdle->FadeOut(1);
  EXPECT_TRUE(pIdle->IsFadingOut());
  EXPECT_FALSE(pIdle->IsStopped());
  pIdle->SetSetPositionLastUpdate(true);
  Frames(3);
  EXPECT_EQ(pIdle->GetSoundEntry(false), nullptr);
  // The update still clears this flag, although nothing was started.
  EXPECT_FALSE(pIdle->GetSetPositionLastUpdate());
  mBed.Handler()->SetSilent(false);
}

// A saved game may carry a sleep time; nothing else sets it.
TEST_F(SoundEntityTest, AnEntityLoadedAsleepStartsOnlyOnceItsSleepTimeHasRunOut) {
  cSoundEntity* pSaved = FileEntity("hum.wav", true, 5, 20);
  cScriptClassInfo* pInfo = RegisterScriptClassInfo("cSoundEntity");
  cSavedClassData data("e", "cSoundEntity", 0, "");
  pInfo->Save(pSaved, &data);
  mpWorld->DestroySoundEntity(pSaved);
  auto* pVar = const_cast<cSavedClassVar*>(data.FindVar("mfSleepCount"));
  ASSERT_NE(pVar, nullptr);
  const float fSleep = 0.5f;
  pVar->mvData.resize(sizeof(float));
  // The record holds raw bytes, so it must be given exactly the size and layout of a float before
  // the load reads it.
  std::memcpy(pVar->mvData.data(), &fSleep, sizeof(float));

  cSoundEntity* pEntity = mpWorld->CreateSoundEntity("asleep", "other.wav", false);
  pInfo->Load(pEntity, &data);
  // Thirty steps of 1/60 s use the half second up (31 with rounding).
  Frames(29);
  EXPECT_EQ(pEntity->GetSoundEntry(false), nullptr);
  Frames(3);
  EXPECT_NE(pEntity->GetSoundEntry(true), nullptr);
}

TEST_F(SoundEntityTest, AFadeInWithoutSpeedSetsTheTargetAtOnceAndPlayStartsAtFullVolume) {
  cSoundEntity* pEntity = FileEntity("hum.wav", true, 5, 20);
  pEntity->FadeIn(0, 0.5f);
  Frames(1);
  cSoundEntry* pEntry = pEntity->GetSoundEntry(true);
  ASSERT_NE(pEntry, nullptr);
  // A speed of 0 means a jump to the target, not a fade that stands still.
  EXPECT_FLOAT_EQ(pEntry->GetVolumeMul(), 0.5f);
  pEntity->Stop(false);
  Frames(2);
  // Play drops the earlier fade-in target; the new entry below has a multiplier of 1, not 0.5.
  pEntity->Play();
  Frames(1);
  pEntry = pEntity->GetSoundEntry(true);
  ASSERT_NE(pEntry, nullptr);
  EXPECT_FLOAT_EQ(pEntry->GetVolumeMul(), 1);
}

TEST_F(SoundEntityTest, TheSpectrumIsCopiedOnlyWhileAnEntryPlays) {
  cSoundEntity* pEntity = FileEntity("hum.wav", true, 5, 20);
  // The two sevens can be told from any copied result, both by value and by size, so they show
  // that the vector was left alone.
  tFloatVec vSpectrum = {7, 7};
  pEntity->GetAverageSpectrum(vSpectrum, 16);
  EXPECT_EQ(vSpectrum, (tFloatVec{7, 7}));
  Frames(3);
  pEntity->GetAverageSpectrum(vSpectrum, 16);
  EXPECT_EQ(vSpectrum.size(), 16u);
  // Without a count 64 values are given.
  pEntity->GetAverageSpectrum(vSpectrum);
  EXPECT_EQ(vSpectrum.size(), 64u);
  // Once stopped, the entity has no entry to ask. The vector keeps its contents, so callers must
  // not take old values for new ones.
  pEntity->Stop(false);
  Frames(3);
  vSpectrum = {7, 7};
  pEntity->GetAverageSpectrum(vSpectrum, 16);
  EXPECT_EQ(vSpectrum, (tFloatVec{7, 7}));
}


TEST_F(SoundEntityTest, ALoopDroppedByPriorityWhileFadingOutStopsInsteadOfRestarting) {
  cSoundEntity* pEntity = FileEntity("hum.wav", true, 5, 20);
  pEntity->SetSoundFilePriority(250);
  Frames(2);
  ASSERT_NE(pEntity->GetSoundEntry(true), nullptr);
  // At 0.01 per second the fade would last 100 seconds, so the voice is surely lost while it is
  // still running.
  pEntity->FadeOut(0.01f);
  test::cLogCapture log;
  for (int i = 0; i < 3; ++i) mBed.Handler()->PlayGui("hum.wav", true, 1.0f);
  Frames(3);
  EXPECT_TRUE(pEntity->IsStopped());
  // A loop that is not fading would be marked for a restart here and put on the sleeping list. The
  // fade shows it was meant to end, so losing the voice finishes it, without the log line.
  EXPECT_FALSE(pEntity->GetRestart());
  EXPECT_TRUE(mpWorld->GetSleepingSoundEntities().empty());
  EXPECT_EQ(log.CountContaining("was canceled"), 0);
}

TEST_F(SoundEntityTest, DestroyingAPlayingEntitySilencesItsEntryAtOnceAndReleasesItsData) {
  cSoundEntity* pEntity = mpWorld->CreateSoundEntity("e", "streamed.snt", false);
  ASSERT_NE(pEntity, nullptr);
  const size_t lHeard = mBed.Frames();
  // The file is streamed and opens in the background, so the test waits for real sound. Otherwise
  // the silence checked at the end would prove nothing.
  for (int i = 0; i < 2000 && Peak(lHeard) == 0; ++i) {
    cSystem::Sleep(2);
    Frame();
  }
  ASSERT_GT(Peak(lHeard), 0);
  cSoundEntry* pEntry = pEntity->GetSoundEntry(true);
  ASSERT_NE(pEntry, nullptr);
  // Read while the entry is still there; afterwards the pointer and this number are only handed to
  // the handler to ask whether they are valid.
  const int lId = pEntry->GetId();
  mpWorld->DestroySoundEntity(pEntity);
  // Stopped, not faded: the next mix is silent.
  const size_t lFrom = mBed.Frames();
  Frame();
  EXPECT_EQ(Peak(lFrom), 0);
  EXPECT_FALSE(mBed.Handler()->IsValid(pEntry, lId));
}

// Each source's operations leave an entity of another source as it was: a data-file entity gets no file settings
// and no parameters, and its data-file start is untouched.
TEST_F(SoundEntityTest, OperationsOfAnotherSourceLeaveTheEntityAsItWas) {
  cSoundEntity* pEntity = mpWorld->CreateSoundEntity("d", "near.snt", false);
  ASSERT_NE(pEntity, nullptr);
  ASSERT_EQ(pEntity->GetDataType(), eSoundEntityDataType_SoundEntityData);
  // All the calls down to SetupSoundEvent belong to the other two kinds of source and must change
  // nothing, even with a null event.
  pEntity->SetupSoundFile("click.wav");
  pEntity->SetSoundFileLoop(true);
  pEntity->SetSoundFile3D(true);
  pEntity->SetSoundFileStream(true);
  pEntity->SetSoundFileBlockable(true);
  pEntity->SetSoundFileBlockMul(0.3f);
  pEntity->SetSoundFilePriority(9);
  pEntity->SetSoundFileEntryType(eSoundEntryType_Gui);
  pEntity->SetupSoundEvent(nullptr, false);
  // Without file settings the getters fall back to an empty name, false, 0 and the world type.
  EXPECT_EQ(pEntity->GetSoundFile(), "");
  EXPECT_FALSE(pEntity->GetSoundFileLoop());
  EXPECT_FALSE(pEntity->GetSoundFile3D());
  EXPECT_FALSE(pEntity->GetSoundFileStream());
  EXPECT_FALSE(pEntity->GetSoundFileBlockable());
  EXPECT_EQ(pEntity->GetSoundFileBlockMul(), 0.0f);
  EXPECT_EQ(pEntity->GetSoundFilePriority(), 0);
  EXPECT_EQ(pEntity->GetSoundFileEntryType(), static_cast<uint32_t>(eSoundEntryType_World));
  pEntity->SetParam(0, 1.0f);
  pEntity->SetParam("p", 1.0f);
  pEntity->SetParamHash(cString::GetHash("p"), 1.0f);
  EXPECT_EQ(pEntity->GetParamNum(), 0);
  EXPECT_EQ(pEntity->GetParam(0), 0.0f);
  EXPECT_EQ(pEntity->GetParam("p"), 0.0f);
  // Still the data file's sound and distances.
  EXPECT_FLOAT_EQ(pEntity->GetMinDistance(), 2);
  EXPECT_FLOAT_EQ(pEntity->GetMaxDistance(), 50);

  // A sound-file entity takes no data file.
  cSoundEntity* pFile = FileEntity("hum.wav", true, 0, 10);
  // The data's range is 2 to 50. The file entity must keep its own maximum of 10 and stay without
  // data.
  pFile->SetSoundEntityData(pEntity->GetSoundEntityData(), false);
  EXPECT_EQ(pFile->GetSoundEntityData(), nullptr);
  EXPECT_FLOAT_EQ(pFile->GetMaxDistance(), 10);
  EXPECT_FALSE(pFile->IsOneShot());
  EXPECT_EQ(pFile->GetSoundFile(), "hum.wav");
}

// With an entry playing, the fades and the elapsed time go to the entry: a volume fade is not kept for a later
// start, a speed fade is, and the elapsed time is the entry's own.
TEST_F(SoundEntityTest, WhileAnEntryPlaysTheFadesAndTheElapsedTimeGoToIt) {
  cSoundEntity* pEntity = FileEntity("hum.wav", true, 5, 20);
  Frames(2);
  cSoundEntry* pEntry = pEntity->GetSoundEntry(true);
  ASSERT_NE(pEntry, nullptr);
  // At 1000 per second both fades are finished within the next frame.
  pEntity->FadeVolumeMul(0.5f, 1000);
  pEntity->FadeSpeedMul(1.5f, 1000);
  pEntity->SetElapsedTime(0.5f);
  // The entry is asked for the time, so the new position shows without waiting for an update.
  EXPECT_NEAR(pEntity->GetElapsedTime(), 0.5f, 0.02f);
  Frames(1);
  EXPECT_FLOAT_EQ(pEntry->GetVolumeMul(), 0.5f);
  EXPECT_FLOAT_EQ(pEntry->GetSpeedMul(), 1.5f);
  cScriptClassInfo* pInfo = RegisterScriptClassInfo("cSoundEntity");
  cSavedClassData data("e", "cSoundEntity", 0, "");
  pInfo->Save(pEntity, &data);
  const struct {
    const char* msName;
    // The volume fade went to the entry alone, so the entity still has 1 and 1. The speed fade is
    // kept with its target and speed, and a later entry would take it up.
    float mfValue;
  } vCases[] = {{"mfFadeVolumeMul", 1}, {"mfFadeVolumeMulSpeed", 1}, {"mfFadeSpeedMul", 1.5f},
                {"mfFadeSpeedMulSpeed", 1000}};
  for (const auto& c : vCases) {
    float f = -1;
    ASSERT_TRUE(data.GetVar(c.msName, eSavedVarType_Float, &f)) << c.msName;
    EXPECT_FLOAT_EQ(f, c.mfValue) << c.msName;
  }
  // The entry's position, as saving takes it.
  float fElapsed = -1;
  ASSERT_TRUE(data.GetVar("mfStartElapsedTime", eSavedVarType_Float, &fElapsed));
  EXPECT_NEAR(fElapsed, 0.5f + kStep, 0.02f);
}

// A loop that leaves the listener's range waits to come back, unless it was fading out: then it stops for good.
TEST_F(SoundEntityTest, ALoopLeavingTheRangeWhileFadingOutStopsForGood) {
  // The same steps twice; only the fade makes the difference, so the first round shows what the
  // second one must not do.
  for (bool bFading : {false, true}) {
    SCOPED_TRACE(bFading ? "fading out" : "playing");
    cSoundEntity* pEntity = FileEntity("hum.wav", true, 5, 20);
    Frames(2);
    ASSERT_NE(pEntity->GetSoundEntry(true), nullptr);
    // Slow enough to be still running, and nearly at full volume, when the entity leaves the
    // range.
    if (bFading) pEntity->FadeOut(0.01f);
    pEntity->SetPosition(cVector3f(100, 0, 0));
    Frames(1);
    // The entry goes in both rounds, within one frame.
    EXPECT_EQ(pEntity->GetSoundEntry(false), nullptr);
    EXPECT_EQ(pEntity->IsStopped(), bFading);
    pEntity->SetPosition(cVector3f(5, 0, 0));
    Frames(2);
    // Back in range, the plain loop has a new entry, while the faded one stays stopped.
    EXPECT_EQ(pEntity->GetSoundEntry(true) != nullptr, !bFading);
    mpWorld->DestroySoundEntity(pEntity);
    Frames(2);
  }
}

}  // namespace
}  // namespace vyke
