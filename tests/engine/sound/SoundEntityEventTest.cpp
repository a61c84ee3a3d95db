/*
 * Plays sound events through sound entities in a real world and sound system, and checks how
 * parameters, saving, playback limits and reloads pass between the two. The event project is
 * written to disk as XML with one constant wave, so a test can tell from the loudness of the mix
 * whether a layer is active. Each frame updates the world first and the sound module second. Waves
 * open in the background, so tests wait in PlayingEvent before they use an event.
 */
#include "engine/sound/SoundEntity.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "engine/scene/World.h"
#include "engine/sound/SoundEntry.h"
#include "engine/sound/SoundEvent.h"
#include "engine/sound/SoundEventData.h"
#include "engine/sound/SoundEventProject.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"
#include "engine/system/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoundTestBed.h"

namespace vyke {
namespace {

// The amplitude of the constant wave. One audible layer at full volume gives a peak of exactly
// this, and a closed layer gives 0.
constexpr float kLevel = 0.5f;
constexpr float kStep = 1.0f / 60.0f;

// Each looping layer is heard only while its parameter lies in the layer's range, so the mix
// tells which values the playing event has. "p98104" and "p681797" share a hash.
const char* kProject = R"(<EventProject>
  <WaveBank Name="w"><Wave Name="half" File="half.wav"/></WaveBank>
  <Group Name="g">
    <Event Name="Engine">
      <Parameter Name="rpm" Min="0" Max="2"/>
      <Parameter Name="load" Min="0" Max="1"/>
      <Layer Wave="w/half" Loop="true" Param="rpm" Min="1" Max="2"/>
    </Event>
    <Event Name="Single">
      <Parameter Name="speed" Min="0" Max="10"/>
      <Layer Wave="w/half" Loop="true" Param="speed" Min="5" Max="10"/>
    </Event>
    <Event Name="Clash">
      <Parameter Name="p98104" Min="0" Max="1"/>
      <Parameter Name="p681797" Min="0" Max="1"/>
      <Layer Wave="w/half" Loop="true" Param="p681797" Min="0.5" Max="1"/>
    </Event>
    <Event Name="Near" HeadRelative="true">
      <Layer Wave="w/half" Loop="true"/>
    </Event>
    <Event Name="Far" Mode="3D" MinDistance="2" MaxDistance="40">
      <Layer Wave="w/half" Loop="true"/>
    </Event>
    <!-- A second instance is refused. -->
    <Event Name="Limited" MaxPlaybacks="1" MaxPlaybacksBehaviour="4">
      <Layer Wave="w/half" Loop="true"/>
    </Event>
    <Event Name="LimitedShot" OneShot="true" MaxPlaybacks="1" MaxPlaybacksBehaviour="4">
      <Layer Wave="w/half" Loop="true"/>
    </Event>
  </Group>
</EventProject>)";

class SoundEntityEventTest : public ::testing::Test {
 protected:
  // The wave and the project are in the folder before the sound system starts and the world is
  // made.
  void SetUp() override {
    mBed.WriteConstant("half.wav", kLevel, 44100);
    mBed.mFolder.Write("sounds/music.fev", kProject);
    mBed.Start();
    mpWorld = std::make_unique<cWorld>("w", nullptr, mBed.Resources(), mBed.Sound(), nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr);
    // Looping entities play only in a world that is audible, and most events here loop.
    mpWorld->SetAudible(true);
  }
  // The world holds pointers to the bed's resources and sound module, so it has to go while the
  // bed is still alive.
  void TearDown() override { mpWorld.reset(); }

  void Frame() {
    // The world comes first, so that what the entities start or change in this frame is already
    // there when the sound module mixes.
    mpWorld->VariableUpdate(kStep);
    mBed.Step(kStep);
  }
  void Frames(int alCount) {
    for (int i = 0; i < alCount; ++i) Frame();
  }
  // Runs frames until the entity's event plays (its waves open in the background).
  iSoundEvent* PlayingEvent(cSoundEntity* apEntity) {
    // Gives up after 2000 frames, which take at least two seconds because of the sleeps, and
    // returns null. Callers must check for that.
    for (int i = 0; i < 2000; ++i) {
      Frame();
      cSoundEntry* pEntry = apEntity->GetSoundEntry(true);
      iSoundEvent* pEvent = pEntry ? pEntry->GetEvent() : nullptr;
      // A playing entry is not enough: its event data may still be opening its waves, and the
      // layers could not be heard yet.
      if (pEvent && pEntry->IsPlaying() && pEvent->GetData()->GetLoadState() == eSoundEventLoadState_Ready)
        return pEvent;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return nullptr;
  }
  // The loudest sample of the next few frames.
  float HeardPeak() {
    // The mark is taken before the new frames, so sound from earlier frames does not count.
    const size_t lFrom = mBed.Frames();
    Frames(3);
    float fPeak = 0;
    for (float f : mBed.Left(lFrom)) fPeak = std::max(fPeak, std::fabs(f));
    return fPeak;
  }

  test::cSoundTestBed mBed;
  std::unique_ptr<cWorld> mpWorld;
};

TEST_F(SoundEntityEventTest, StoredValuesReachThePlayingEventAndEveryNewOne) {
  // The path names the project file, the group and the event. It is in lower case while the
  // project says "Engine", so event names are found in any letter case; parameter names are not.
  cSoundEntity* pEntity = mpWorld->CreateSoundEntity("engine", "music/g/engine", false);
  ASSERT_NE(pEntity, nullptr);
  ASSERT_EQ(pEntity->GetParamNum(), 2);
  // Before any event plays the values are only stored.
  EXPECT_FLOAT_EQ(pEntity->GetParam("rpm"), 0);
  // 1.5 lies in the layer's range of 1 to 2, so the event must be heard at full level once it
  // plays.
  pEntity->SetParam("rpm", 1.5f);
  pEntity->SetParam(1, 0.25f);
  EXPECT_FLOAT_EQ(pEntity->GetParam(0), 1.5f);
  EXPECT_FLOAT_EQ(pEntity->GetParam("load"), 0.25f);

  iSoundEvent* pEvent = PlayingEvent(pEntity);
  ASSERT_NE(pEvent, nullptr);
  EXPECT_FLOAT_EQ(pEvent->GetParam(0), 1.5f);
  EXPECT_FLOAT_EQ(pEvent->GetParam(1), 0.25f);
  EXPECT_NEAR(HeardPeak(), kLevel, 1e-5f);

  // A value set while it plays reaches the event, and reading asks the event.
  pEntity->SetParam("rpm", 0.5f);
  // 0.5 is below the layer's range. The event goes on playing, but the mix is silent.
  EXPECT_FLOAT_EQ(pEvent->GetParam(0), 0.5f);
  EXPECT_FLOAT_EQ(HeardPeak(), 0);
  // Sets the value behind the entity's back; that the entity then reports 1.25 shows it reads from
  // the event while one plays.
  pEvent->SetParam(0, 1.25f);
  EXPECT_FLOAT_EQ(pEntity->GetParam(0), 1.25f);
  // Goes through the entity again, so 1.75 is also stored. The next event below must start with
  // it, not with 1.25.
  pEntity->SetParam(0, 1.75f);

  // Stopped and played again, the new event starts with the stored values.
  cSoundEntry* pOld = pEntity->GetSoundEntry(true);
  pEntity->Stop(false);
  Frames(2);
  pEntity->Play();
  pEvent = PlayingEvent(pEntity);
  ASSERT_NE(pEvent, nullptr);
  EXPECT_NE(pEntity->GetSoundEntry(true), pOld);
  EXPECT_FLOAT_EQ(pEvent->GetParam(0), 1.75f);
  EXPECT_FLOAT_EQ(pEvent->GetParam(1), 0.25f);
  EXPECT_NEAR(HeardPeak(), kLevel, 1e-5f);
  mpWorld->DestroySoundEntity(pEntity);
}

TEST_F(SoundEntityEventTest, UnknownNamesAndIndicesFromTheCountOnAreIgnored) {
  cSoundEntity* pEntity = mpWorld->CreateSoundEntity("engine", "music/g/engine", false);
  ASSERT_NE(pEntity, nullptr);
  // Two different values, so that a rejected write landing on the wrong parameter would show.
  pEntity->SetParam(0, 0.5f);
  pEntity->SetParam(1, 0.75f);
  const struct {
    const char* msWhat;
    int mlIndex;
    const char* msName;
  } vCases[] = {{"index at the count", 2, nullptr}, {"index below 0", -1, nullptr}, {"unknown name", 0, "gear"},
                {"name in another letter case", 0, "RPM"}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msWhat);
    if (c.msName) {
      pEntity->SetParam(c.msName, 9);
      // Reading an unknown parameter gives 0, not the 9 just passed in.
      EXPECT_FLOAT_EQ(pEntity->GetParam(c.msName), 0);
    } else {
      pEntity->SetParam(c.mlIndex, 9);
      EXPECT_FLOAT_EQ(pEntity->GetParam(c.mlIndex), 0);
    }
    EXPECT_FLOAT_EQ(pEntity->GetParam(0), 0.5f);
    EXPECT_FLOAT_EQ(pEntity->GetParam(1), 0.75f);
  }
  iSoundEvent* pEvent = PlayingEvent(pEntity);
  ASSERT_NE(pEvent, nullptr);
  // The same limit holds while an event plays: index 2 is one past the end and must not reach it.
  pEntity->SetParam(2, 9);
  EXPECT_FLOAT_EQ(pEvent->GetParam(0), 0.5f);
  EXPECT_FLOAT_EQ(pEvent->GetParam(1), 0.75f);

  // An event of one parameter is found by its name, and other kinds of entity have none.
  cSoundEntity* pSingle = mpWorld->CreateSoundEntity("single", "music/g/single", false);
  ASSERT_NE(pSingle, nullptr);
  pSingle->SetParam("speed", 6);
  ASSERT_NE(PlayingEvent(pSingle), nullptr);
  EXPECT_FLOAT_EQ(pSingle->GetParam("speed"), 6);
  EXPECT_NEAR(HeardPeak(), kLevel, 1e-5f);
  // A plain sound file has no event behind it, so setting by index or hash does nothing and the
  // count stays 0.
  cSoundEntity* pFile = mpWorld->CreateSoundEntity("file", "half.wav", false);
  pFile->SetParam(0, 1);
  pFile->SetParamHash(cString::GetHash("speed"), 1);
  EXPECT_EQ(pFile->GetParamNum(), 0);
  EXPECT_FLOAT_EQ(pFile->GetParam(0), 0);
}

TEST_F(SoundEntityEventTest, ByHashTheFirstMatchIsSetAndCollidingHashesAreReported) {
  test::cLogCapture log;
  cSoundEntity* pClash = mpWorld->CreateSoundEntity("clash", "music/g/clash", false);
  cSoundEntity* pEngine = mpWorld->CreateSoundEntity("engine", "music/g/engine", false);
  ASSERT_NE(pClash, nullptr);
  ASSERT_NE(pEngine, nullptr);
  // Drops whatever the creation of the two entities logged; only lines from setting values are
  // checked.
  log.Clear();

  pEngine->SetParamHash(cString::GetHash("load"), 0.5f);
  // No parameter has this hash. The call is ignored without a log line, just as the unknown name
  // is.
  pEngine->SetParamHash(cString::GetHash("gear"), 0.9f);
  EXPECT_FLOAT_EQ(pEngine->GetParam("load"), 0.5f);
  EXPECT_FLOAT_EQ(pEngine->GetParam("rpm"), 0);
  EXPECT_TRUE(log.Lines().empty());

  // The shared hash sets the first of the two; by name each is found.
  pClash->SetParamHash(cString::GetHash("p681797"), 0.75f);
  EXPECT_EQ(log.Count("ERROR: Setting param on sound entity clash with colliding hashes!\n"), 1);
  EXPECT_FLOAT_EQ(pClash->GetParam("p98104"), 0.75f);
  EXPECT_FLOAT_EQ(pClash->GetParam("p681797"), 0);
  // Setting by name compares the names themselves and so reaches index 1. The hash form should be
  // used only for names that do not collide.
  pClash->SetParam("p681797", 0.6f);
  EXPECT_FLOAT_EQ(pClash->GetParam(1), 0.6f);
  iSoundEvent* pEvent = PlayingEvent(pClash);
  ASSERT_NE(pEvent, nullptr);
  EXPECT_FLOAT_EQ(pEvent->GetParam(0), 0.75f);
  EXPECT_FLOAT_EQ(pEvent->GetParam(1), 0.6f);
}


TEST_F(SoundEntityEventTest, SavedEventSettingsComeBackAndTheLoadedEntityPlaysTheSavedEvent) {
  cSoundEntity* pSaved = mpWorld->CreateSoundEntity("engine", "music/g/engine", false);
  ASSERT_NE(pSaved, nullptr);
  ASSERT_NE(PlayingEvent(pSaved), nullptr);
  const tString sPath = pSaved->GetSoundEventPath();
  cScriptClassInfo* pInfo = RegisterScriptClassInfo("cSoundEntity");
  cSavedClassData data("engine", "cSoundEntity", 0, "");
  pInfo->Save(pSaved, &data);
  // Both start with the opposite of the expected value, so a GetVar that wrote nothing would fail
  // the checks.
  bool bFile = true, bEvent = false;
  EXPECT_TRUE(data.GetVar("mpSoundFileData", eSavedVarType_Bool, &bFile));
  EXPECT_FALSE(bFile);
  EXPECT_TRUE(data.GetVar("mpSoundEventData", eSavedVarType_Bool, &bEvent));
  EXPECT_TRUE(bEvent);
  // Members of the event settings are stored flat, under the name of their owner and a dot.
  for (const char* sName : {"mpSoundEventData.msInternalPath", "mpSoundEventData.mbNonBlockingLoad",
                            "mpSoundEventData.mbIsOneShot", "mpSoundEventData.mbHeadRelative",
                            "mpSoundEventData.mbParamHashCollision", "mpSoundEventData.mlReloadCount",
                            "mpSoundEventData.mfMinDistance", "mpSoundEventData.mfMaxDistance"})
    EXPECT_NE(data.FindVar(sName), nullptr) << sName;
  // Taken before the entity is destroyed, as its pointer is not valid afterwards.
  const float fMax = pSaved->GetMaxDistance();
  const float fMin = pSaved->GetMinDistance();
  const bool bOneShot = pSaved->IsOneShot();
  mpWorld->DestroySoundEntity(pSaved);

  // The world makes the settings of the kind before the load fills them.
  cSoundEntity* pLoaded = mpWorld->CreateSoundEntity("single", "music/g/single", false);
  ASSERT_NE(pLoaded, nullptr);
  ASSERT_EQ(pLoaded->GetParamNum(), 1);
  pInfo->Load(pLoaded, &data);
  EXPECT_EQ(pLoaded->GetSoundEventPath(), sPath);
  EXPECT_FLOAT_EQ(pLoaded->GetMaxDistance(), fMax);
  EXPECT_FLOAT_EQ(pLoaded->GetMinDistance(), fMin);
  EXPECT_EQ(pLoaded->IsOneShot(), bOneShot);

  iSoundEvent* pEvent = PlayingEvent(pLoaded);
  ASSERT_NE(pEvent, nullptr);
  // The load replaces the path, and the next event to play is the saved one. The parameter count
  // follows only when that event plays: 1 before, 2 after.
  EXPECT_EQ(pEvent->GetData()->GetName(), sPath);
  // The played event's parameters replace those of the event the entity was made for.
  EXPECT_EQ(pLoaded->GetParamNum(), 2);
  mpWorld->DestroySoundEntity(pLoaded);
}


TEST_F(SoundEntityEventTest, AHeadRelativeEventPlaysAtTheListenerAndOthersFollowTheEntity) {
  const struct {
    // The entity stands at (5, 0, 1) in both cases. The head-relative event must ignore that and
    // sit at the origin of the listener's own space.
    const char* msPath;
    cVector3f mvHeard;
  } vCases[] = {{"music/g/near", {0, 0, 0}}, {"music/g/engine", {5, 0, 1}}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msPath);
    cSoundEntity* pEntity = mpWorld->CreateSoundEntity("e", c.msPath, false);
    ASSERT_NE(pEntity, nullptr);
    pEntity->SetPosition(cVector3f(5, 0, 1));
    ASSERT_NE(PlayingEvent(pEntity), nullptr);
    // Lets the updates after the start carry the position to the entry.
    Frames(2);
    EXPECT_EQ(pEntity->GetSoundEntry(true)->GetPosition(), c.mvHeard);
    mpWorld->DestroySoundEntity(pEntity);
    Frames(2);
  }
}

TEST_F(SoundEntityEventTest, AnEventRefusedByItsPlaybackLimitWaitsToRestartWhenItLoopsAndStopsWhenOneShot) {
  const struct {
    const char* msPath;
    bool mbStopped;
  } vCases[] = {{"music/g/limited", false}, {"music/g/limitedshot", true}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msPath);
    // Takes the only playback the event allows, so the entity's own start is refused.
    cSoundEntry* pHolder = mBed.Handler()->PlaySoundEvent(c.msPath, 1, cVector3f(0, 0, 0), cVector3f(0, 0, 0), false);
    ASSERT_NE(pHolder, nullptr);
    cSoundEntity* pEntity = mpWorld->CreateSoundEntity("e", c.msPath, false);
    ASSERT_NE(pEntity, nullptr);
    Frames(2);
    EXPECT_EQ(pEntity->GetSoundEntry(false), nullptr);
    EXPECT_EQ(pEntity->IsStopped(), c.mbStopped);
    // A looping entity marks itself for a restart and goes onto the world's sleeping list. A
    // one-shot has nothing to come back for and counts as stopped.
    EXPECT_EQ(pEntity->GetRestart(), !c.mbStopped);
    EXPECT_EQ(mpWorld->GetSleepingSoundEntities().size(), c.mbStopped ? 0u : 1u);
    if (!c.mbStopped) {
      // Once the limit lets it, the restart plays it.
      pHolder->Stop(false);
      // A restart comes after sixty world updates; 62 frames leave a small margin.
      Frames(62);
      EXPECT_TRUE(mpWorld->GetSleepingSoundEntities().empty());
      EXPECT_NE(pEntity->GetSoundEntry(true), nullptr);
    } else {
      pHolder->Stop(false);
    }
    mpWorld->DestroySoundEntity(pEntity);
    Frames(2);
  }
}


TEST_F(SoundEntityEventTest, AReloadedEventGivesTheEntityItsNewDistances) {
  cSoundEntity* pEntity = mpWorld->CreateSoundEntity("far", "music/g/far", false);
  ASSERT_NE(pEntity, nullptr);
  iSoundEvent* pEvent = PlayingEvent(pEntity);
  ASSERT_NE(pEvent, nullptr);
  EXPECT_FLOAT_EQ(pEntity->GetMaxDistance(), 40);
  // The volume spans the maximum distance on both sides of the entity: 2 * 40 = 80.
  EXPECT_EQ(pEntity->GetBoundingVolume()->GetSize(), cVector3f(80, 80, 80));

  // The project file changes and is read again; the entity notices at its next update.
  std::string sProject = kProject;
  // 32 is the length of the text being replaced. It must match the attributes of the Far event in
  // kProject letter for letter, or find gives npos and replace throws.
  sProject.replace(sProject.find("MinDistance=\"2\" MaxDistance=\"40\""), 32, "MinDistance=\"5\" MaxDistance=\"60\"");
  mBed.mFolder.Write("sounds/music.fev", sProject);
  iSoundEventData* pData = pEvent->GetData();
  // Two steps in this order: the project takes in the changed file, then the event data is renewed
  // and its reload count goes up by one.
  ASSERT_TRUE(pData->GetProject()->Reload());
  const int lBefore = pData->GetReloadCount();
  ASSERT_TRUE(pData->Reload());
  ASSERT_EQ(pData->GetReloadCount(), lBefore + 1);
  EXPECT_FLOAT_EQ(pEntity->GetMaxDistance(), 40) << "not before its update";
  Frames(1);
  // The update picks up the new count and takes over the distances and the volume, now 2 * 60 =
  // 120.
  EXPECT_FLOAT_EQ(pEntity->GetMaxDistance(), 60);
  EXPECT_FLOAT_EQ(pEntity->GetMinDistance(), 5);
  EXPECT_EQ(pEntity->GetBoundingVolume()->GetSize(), cVector3f(120, 120, 120));
  cScriptClassInfo* pInfo = RegisterScriptClassInfo("cSoundEntity");
  cSavedClassData data("far", "cSoundEntity", 0, "");
  pInfo->Save(pEntity, &data);
  int32_t lSaved = -1;
  // The entity keeps the reload count it last took over, and this value is saved with it.
  ASSERT_TRUE(data.GetVar("mpSoundEventData.mlReloadCount", eSavedVarType_Int32, &lSaved));
  EXPECT_EQ(lSaved, lBefore + 1);
  mpWorld->DestroySoundEntity(pEntity);
}

}  // namespace
}  // namespace vyke
