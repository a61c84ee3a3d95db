/*
 * Checks fmod events from the project file to the mixed output. SetUp writes one project and its
 * waves to a folder; the event system loads the project by name, makes shared data for an event
 * path and then event instances from that data. Waves open in the background, so Data waits for
 * them before a test plays anything. Time passes only through the bed's Step and Run, after which
 * LastLeft and LastRight give the level heard. A reload goes in the order project, data, event.
 */
#include "engine/backends/mixer/FmodSoundEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "engine/backends/mixer/FmodEventLibrary.h"
#include "engine/backends/mixer/FmodSoundEventData.h"
#include "engine/backends/mixer/FmodSoundEventProject.h"
#include "engine/backends/mixer/FmodSoundEventSystem.h"
#include "engine/resources/ResourceBase.h"
#include "engine/sound/SoundDSP.h"
#include "engine/sound/SoundEventSystem.h"
#include "engine/system/String.h"
#include "tests/support/FileTimes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoundTestBed.h"

namespace vyke {
namespace {

// A project of constant-level waves, so the mix of each event is a known level.
const char* kMusicProject = R"(<EventProject>
  <Categories>
    <Category Name="world"><Category Name="ambience"/></Category>
    <Category Name="gui"/>
  </Categories>
  <WaveBank Name="voices">
    <Wave Name="half" File="half.wav"/>
    <Wave Name="quarter" File="quarter.wav"/>
    <Wave Name="escape" File="../half.wav"/>
    <Wave Name="rooted" File="/tmp/half.wav"/>
    <Wave Name="gone" File="gone.wav"/>
    <Wave Name="noise" File="noise.wav"/>
  </WaveBank>
  <WaveBank Name="effects"><Wave Name="half" File="half.wav"/></WaveBank>
  <WaveBank Name="lost"><Wave Name="a" File="lost.wav"/></WaveBank>
  <Group Name="Level1">
    <Event Name="Theme" Category="world/ambience" Volume="0.8" MaxPlaybacks="4">
      <Layer Wave="voices/half" Loop="true"/>
    </Event>
    <Event Name="Plain">
      <Layer Wave="voices/quarter"/>
    </Event>
    <Group Name="Deep"><Event Name="Bottom"><Layer Wave="voices/quarter"/></Event></Group>
  </Group>
  <Group Name="Limits">
    <Event Name="Fail" MaxPlaybacks="1" MaxPlaybacksBehaviour="4"><Layer Wave="voices/half" Loop="true"/></Event>
    <Event Name="Steal" MaxPlaybacks="1" MaxPlaybacksBehaviour="1"><Layer Wave="voices/half" Loop="true"/></Event>
  </Group>
  <Group Name="Params">
    <Event Name="Engine">
      <Parameter Name="rpm" Min="0" Max="2" Value="0"/>
      <Parameter Name="load" Min="-1" Max="1" Value="0"/>
      <Property Name="KeyOffParamName" Value="rpm"/>
      <Layer Wave="voices/half" Loop="true" Param="rpm" Min="1" Max="2"/>
    </Event>
    <Event Name="BadKeyOff">
      <Parameter Name="rpm" Min="0" Max="1"/>
      <Property Name="KeyOffParamName" Value="gear"/>
      <Layer Wave="voices/half" Loop="true"/>
    </Event>
    <Event Name="Escape"><Layer Wave="voices/escape"/></Event>
    <Event Name="Rooted"><Layer Wave="voices/rooted"/></Event>
    <Event Name="Gone"><Layer Wave="voices/gone"/></Event>
    <Event Name="Noise"><Layer Wave="voices/noise"/></Event>
    <Event Name="NoBank"><Layer Wave="nobank/half"/></Event>
    <Event Name="NotInBank"><Layer Wave="voices/nothing"/></Event>
    <Event Name="NoParam"><Layer Wave="voices/half" Loop="true" Param="gear" Min="0" Max="1"/></Event>
    <Event Name="Orbit" Mode="3D" HeadRelative="true" MinDistance="2" MaxDistance="20" OneShot="true">
      <Layer Wave="voices/quarter"/>
    </Event>
  </Group>
</EventProject>)";

// 4410 frames are 0.1 s at 44100 Hz; the run times in the tests are chosen around that length.
constexpr int kWaveFrames = 4410;

class FmodSoundEventTest : public ::testing::Test {
 protected:
  // What is not written matters as well: gone.wav, lost.wav, lost.fsb and voices.fsb do not exist,
  // and the tests on bank files and wave errors depend on that.
  void SetUp() override {
    mBed.WriteConstant("half.wav", 0.5f, kWaveFrames);
    mBed.WriteConstant("quarter.wav", 0.25f, kWaveFrames);
    mBed.mFolder.Write("sounds/music.fev", kMusicProject);
    // The content is no real bank; this file is here to be found by name.
    mBed.mFolder.Write("sounds/effects.fsb", "bank");
    mBed.mFolder.Write("sounds/noise.wav", "RIFF but no sound");
    // Well-formed XML with the wrong root element, so the file is found but does not load as a
    // project.
    mBed.mFolder.Write("sounds/broken.fev", "<Sounds><Group Name=\"a\"/></Sounds>");
    mBed.Start();
    mpEvents = static_cast<cFmodSoundEventSystem*>(mBed.BackEnd()->GetEventSystem());
  }

  // Data whose waves have finished opening in the background.
  cFmodSoundEventData* Data(const tString& asPath) {
    // The result is null for a path that gives no data. Otherwise the loop polls once per
    // millisecond, up to 5000 times, and then returns the data in whatever state it is, so a wave
    // that never opens cannot hang the test.
    auto* pData = static_cast<cFmodSoundEventData*>(mpEvents->CreateEventData(asPath, 1, true));
    for (int i = 0; pData && i < 5000 && pData->GetLoadState() == eSoundEventLoadState_Loading; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return pData;
  }
  // The event belongs to the event system: tests give it back with DestroyEvent and never delete
  // it.
  cFmodSoundEvent* Event(const tString& asPath, bool* apRefused = nullptr) {
    return static_cast<cFmodSoundEvent*>(mpEvents->CreateEvent(Data(asPath), apRefused));
  }

  test::cSoundTestBed mBed;
  // Taken from the back end after Start and not owned here.
  cFmodSoundEventSystem* mpEvents = nullptr;
};

TEST_F(FmodSoundEventTest, ProjectsAndDataAreFoundByNameInAnyLetterCase) {
  test::cLogCapture log;
  iSoundEventProject* pProject = mpEvents->LoadProject("Music");
  ASSERT_NE(pProject, nullptr);
  // The same pointer proves that both spellings find one loaded project; names are kept in lower
  // case.
  EXPECT_EQ(mpEvents->LoadProject("music"), pProject);
  EXPECT_EQ(pProject->GetName(), "music");
  EXPECT_EQ(cString::GetFileNameW(pProject->GetFilePath()), u"music.fev");

  iSoundEventData* pData = mpEvents->CreateEventData("Music/Level1/Theme", 1, false);
  ASSERT_NE(pData, nullptr);
  EXPECT_EQ(pData->GetName(), "music/level1/theme");
  EXPECT_EQ(mpEvents->CreateEventData("MUSIC/level1/THEME", 1, false), pData);
  // Two requests in different letter case share one data object, so the count stays at 1.
  EXPECT_EQ(mpEvents->GetEventDataNum(), 1u);

  // The bank of voices has no voices.fsb: it is the wave files of it that exist in the project's
  // folder; effects.fsb is found; the lost bank has neither, which is logged with an empty entry.
  std::vector<std::u16string> vFiles;
  // Entries follow the order of the banks in the project. Noise.wav is listed because it exists,
  // although it does not decode; gone.wav is absent, and so are the two waves whose paths leave
  // the folder.
  for (const auto& [sPath, date] : pProject->GetBankFiles()) vFiles.push_back(cString::GetFileNameW(sPath));
  EXPECT_EQ(vFiles, (std::vector<std::u16string>{u"half.wav", u"quarter.wav", u"noise.wav", u"effects.fsb", u""}));
  EXPECT_EQ(log.CountContaining("Could not find fmod wave bank file '"), 1);
  EXPECT_EQ(log.CountContaining("lost.fsb' used by project 'music'\n"), 1);

  EXPECT_EQ(pProject->GetGroupNames(""), (tStringVec{"Level1", "Limits", "Params"}));
  // Lookup ignores letter case, but the names returned keep the spelling of the project file. Only
  // direct children are listed, so Bottom does not show up under Level1.
  EXPECT_EQ(pProject->GetGroupNames("level1"), (tStringVec{"Deep"}));
  EXPECT_EQ(pProject->GetEventNames("Level1"), (tStringVec{"Theme", "Plain"}));
  // Removes the lines logged by the load, so that the next count is about the bad group path.
  log.Clear();
  EXPECT_TRUE(pProject->GetGroupNames("Level1/Nothing").empty());
  EXPECT_EQ(log.CountContaining("Could not get group with path 'Level1/Nothing' in project 'music'. Reason: "), 1);
  EXPECT_GT(pProject->GetMemoryUsed(), 0u);
}

TEST_F(FmodSoundEventTest, BadPathsAndMissingProjectsGiveNullAndLoadNothing) {
  test::cLogCapture log;
  // A path needs a project name and an event path. Without a slash it is refused before any
  // project is loaded, as the count of 0 shows.
  EXPECT_EQ(mpEvents->CreateEventData("nopath", 1, false), nullptr);
  EXPECT_EQ(log.Count("Invalid internal path: 'nopath'\n"), 1);
  EXPECT_EQ(mpEvents->GetProjectNum(), 0u);

  // Here no speech.fev exists, which gives a different message from broken.fev below, which exists
  // but cannot be read.
  EXPECT_EQ(mpEvents->CreateEventData("speech/a/b", 1, false), nullptr);
  EXPECT_EQ(log.Count("ERROR: Could not find fmod event project speech\n"), 1);

  EXPECT_EQ(mpEvents->LoadProject("broken"), nullptr);
  EXPECT_EQ(log.CountContaining("Could not load fmod FEV files from '"), 1);
  EXPECT_EQ(log.CountContaining("broken.fev'. Reason: Error loading file.\n"), 1);

  // The project loads and the event is missing from it, so the failure comes from the lookup and
  // not from the file.
  EXPECT_EQ(mpEvents->CreateEventData("music/level1/none", 1, false), nullptr);
  EXPECT_EQ(log.CountContaining("Could not create event data 'music/level1/none'. Cause: "), 1);
  // A wave outside the project's folder is not read: the data is not available.
  EXPECT_EQ(Data("music/params/escape")->GetLoadState(), eSoundEventLoadState_Missing);
}

TEST_F(FmodSoundEventTest, AWaveThatCannotPlayLogsOneLineNamingTheProjectTheEventAndTheWave) {
  // Each case is one reason for silence: the file is absent, unreadable or outside the folder, the
  // bank or its wave is unknown, or the layer names an unknown parameter. In the last case the
  // wave itself is fine.
  const struct {
    const char* msEvent;
    const char* msWave;
    const char* msWhy;
  } vCases[] = {
      {"Gone", "voices/gone", "is missing: no file 'gone.wav'"},
      {"Noise", "voices/noise", "does not decode: 'noise.wav' is no WAV or OGG sound"},
      {"Escape", "voices/escape",
       "names file '../half.wav', refused: absolute paths and '..' are not allowed"},
      {"Rooted", "voices/rooted",
       "names file '/tmp/half.wav', refused: absolute paths and '..' are not allowed"},
      {"NoBank", "nobank/half", "names wave bank 'nobank', which the project does not have"},
      {"NotInBank", "voices/nothing", "is missing from wave bank 'voices'"},
      {"NoParam", "voices/half", "is on parameter 'gear', which the event does not have"},
  };
  // Loading the project logs its lost bank. Doing it before the first capture keeps that line out
  // of the count for the first case.
  mpEvents->LoadProject("music");
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msEvent);
    test::cLogCapture log;
    const tString sPath = tString("music/params/") + c.msEvent;
    iSoundEventData* pData = Data(sPath);
    ASSERT_NE(pData, nullptr);
    // The event may be null or not for these waves; the rule is the same for both: one line in
    // total. Starting and running it gives a second line the chance to appear.
    if (iSoundEvent* pEvent = mpEvents->CreateEvent(pData, nullptr)) {
      pEvent->Start();
      mBed.Run(0.05f);
      mpEvents->DestroyEvent(pEvent);
    }
    // Asks for the state once more, which must not log the fault again.
    pData->GetLoadState();
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.CountContaining(tString("Event '") + c.msEvent + "' of project 'music' can't play wave '" +
                                  c.msWave + "': it " + c.msWhy + "\n"),
              1);
  }
}

TEST_F(FmodSoundEventTest, CategoriesClampVolumeAndTakePitchAsASpeedFactor) {
  test::cLogCapture log;
  ASSERT_NE(mpEvents->LoadProject("music"), nullptr);
  EXPECT_TRUE(mpEvents->CategoryExists("world"));
  EXPECT_TRUE(mpEvents->CategoryExists("world/ambience"));
  EXPECT_FALSE(mpEvents->CategoryExists("water"));

  // Volumes are clamped to 0..1, so 1.5 reads back as 1 and -0.2 as 0, while 0.25 is kept.
  const struct {
    float mfSet, mfGet;
  } vVolumes[] = {{1.5f, 1}, {-0.2f, 0}, {0, 0}, {0.25f, 0.25f}};
  for (const auto& c : vVolumes) {
    mpEvents->SetCategoryVolume("gui", c.mfSet);
    EXPECT_FLOAT_EQ(mpEvents->GetCategoryVolume("gui"), c.mfGet) << c.mfSet;
  }
  fmod::EventCategory* pCategory = nullptr;
  ASSERT_EQ(mpEvents->GetFmodEventSystem()->getCategory("world", &pCategory), fmod::OK);
  // The library holds pitch in octaves, the base-2 logarithm of the speed: a factor of 2 is 1
  // octave. The getter turns it back into a factor.
  mpEvents->SetCategoryPitch("world", 2);
  float fOctaves = 0;
  pCategory->getPitch(&fOctaves, fmod::EVENT_PITCHUNITS_OCTAVES);
  EXPECT_FLOAT_EQ(fOctaves, 1);
  EXPECT_FLOAT_EQ(mpEvents->GetCategoryPitch("world"), 2);
  // Zero has no logarithm, so the speed is raised to 0.000001 first, which is about -19.9 octaves.
  mpEvents->SetCategoryPitch("world", 0);
  pCategory->getPitch(&fOctaves, fmod::EVENT_PITCHUNITS_OCTAVES);
  EXPECT_FLOAT_EQ(fOctaves, std::log2(0.000001f));

  // Nothing is logged up to here, although CategoryExists was asked for the missing 'water'.
  // Reading its volume does log, and gives 0.
  EXPECT_EQ(log.CountContaining("Could not find event category"), 0);
  EXPECT_FLOAT_EQ(mpEvents->GetCategoryVolume("water"), 0);
  EXPECT_EQ(log.CountContaining("Could not find event category 'water'. Cause: "), 1);

  // The path of an event's category leaves out the top one.
  EXPECT_EQ(Data("music/level1/theme")->GetCategoryPath(), "world/ambience");
  // Plain names no category in the project, so its path is empty.
  EXPECT_EQ(Data("music/level1/plain")->GetCategoryPath(), "");
}

TEST_F(FmodSoundEventTest, AnEffectAddedToACategoryIsAttachedUntilRemovedAndAMissingOneTakesNone) {
  ASSERT_NE(mpEvents->LoadProject("music"), nullptr);
  std::unique_ptr<iSoundDSP> pDSP(mBed.BackEnd()->CreateSoundDSP("lp", eSoundDSPType_LowPass));
  ASSERT_NE(pDSP, nullptr);
  // With no such category the call returns false and the effect stays free to be added elsewhere.
  EXPECT_FALSE(mpEvents->AddCategoryDSP("water", pDSP.get()));
  EXPECT_FALSE(pDSP->IsAttached());
  EXPECT_TRUE(mpEvents->AddCategoryDSP("world", pDSP.get()));
  EXPECT_TRUE(pDSP->IsAttached());
  // Moving it to another category keeps it attached; Remove detaches it and leaves the object.
  EXPECT_TRUE(mpEvents->AddCategoryDSP("gui", pDSP.get()));
  EXPECT_TRUE(pDSP->IsAttached());
  pDSP->Remove();
  EXPECT_FALSE(pDSP->IsAttached());
  EXPECT_EQ(pDSP->GetName(), "lp");
}

// A lasting effect asked for before its category exists is attached once a project that has the
// category is loaded; asking for it says nothing while the category is missing.
TEST_F(FmodSoundEventTest, ALastingEffectIsAttachedWhenAProjectBringsItsCategory) {
  // The test owns the effect, here and in the test above; the event system only attaches it.
  std::unique_ptr<iSoundDSP> pDSP(mBed.BackEnd()->CreateSoundDSP("lp", eSoundDSPType_LowPass));
  ASSERT_NE(pDSP, nullptr);
  test::cLogCapture log;
  EXPECT_FALSE(mpEvents->CategoryExists("world"));
  // The request is remembered by category name. Nothing is attached yet, as no project is loaded.
  mpEvents->AddCategoryDSPPersistent("world", pDSP.get());
  EXPECT_FALSE(pDSP->IsAttached());
  // This must be checked before LoadProject, which logs the project's lost bank.
  EXPECT_TRUE(log.Lines().empty());
  ASSERT_NE(mpEvents->LoadProject("music"), nullptr);
  EXPECT_TRUE(mpEvents->CategoryExists("world"));
  EXPECT_TRUE(pDSP->IsAttached());
}

TEST_F(FmodSoundEventTest, EventsMixWithTheirVolumeCategoryAndSpeed) {
  cFmodSoundEvent* pEvent = Event("music/level1/theme");
  ASSERT_NE(pEvent, nullptr);
  // The start volume is the project's Volume attribute.
  EXPECT_FLOAT_EQ(pEvent->GetVolume(), 0.8f);
  // The category is nested under world but is addressed here by its own name alone.
  mpEvents->SetCategoryVolume("ambience", 0.5f);
  pEvent->Start();
  mBed.Step(0.01f);
  EXPECT_TRUE(pEvent->IsPlaying());
  // The wave's level x the event's volume x the category's.
  EXPECT_NEAR(mBed.LastLeft(), 0.5f * 0.8f * 0.5f, 1e-5f);
  // The wave has one constant level and the event is not placed in space, so both speakers get 0.5
  // * 0.8 * 0.5 = 0.2.
  EXPECT_NEAR(mBed.LastRight(), 0.2f, 1e-5f);

  pEvent->SetSpeed(0.5f);
  EXPECT_FLOAT_EQ(pEvent->GetSpeed(), 0.5f);
  float fOctaves = 0;
  pEvent->GetFmodEvent()->getPitch(&fOctaves, fmod::EVENT_PITCHUNITS_OCTAVES);
  // log2(0.5) = -1: half speed is one octave down.
  EXPECT_FLOAT_EQ(fOctaves, -1);
  // The looping layer keeps going; at half speed the position moves half as fast.
  const float fBefore = pEvent->GetElapsedTime();
  mBed.Run(0.05f, 0.01f);
  // 0.05 s at half speed moves the position by 0.025 s. The tolerance leaves room for the position
  // moving on in blocks.
  EXPECT_NEAR(pEvent->GetElapsedTime() - fBefore, 0.025f, 0.003f);
  // A looping event has no length and answers -0.001, a one-shot its real length, and an event
  // without an instance -1, as later tests show. Callers must treat any negative value as unknown.
  EXPECT_FLOAT_EQ(pEvent->GetTotalTime(), -0.001f);

  // A one-shot wave of 0.1 s ends the event by itself.
  cFmodSoundEvent* pPlain = Event("music/level1/plain");
  pPlain->Start();
  mBed.Step(0.01f);
  EXPECT_FLOAT_EQ(pPlain->GetTotalTime(), 0.1f);
  EXPECT_TRUE(pPlain->IsPlaying());
  // About 0.09 s of the wave is left after the first step, so 0.15 s takes it past its end.
  mBed.Run(0.15f, 0.01f);
  EXPECT_FALSE(pPlain->IsPlaying());
  // An event that ended by itself still has to be destroyed by its user.
  mpEvents->DestroyEvent(pPlain);
  mpEvents->DestroyEvent(pEvent);
  // LastLeft keeps the last mixed value, so one more step is needed before the silence can be
  // seen.
  mBed.Step(0.01f);
  EXPECT_FLOAT_EQ(mBed.LastLeft(), 0);
}

TEST_F(FmodSoundEventTest, TheSoundHandlerPlaysEventsIntoTheMix) {
  // The data's default volume is the volume asked for; the wave's level times that is heard.
  cSoundEntry* pEntry = mBed.Handler()->PlaySoundEvent("music/level1/plain", 0.5f, cVector3f(0, 0, 0),
                                                        cVector3f(0, 0, 1), false, nullptr);
  ASSERT_NE(pEntry, nullptr);
  // The handler's entry can exist before the waves are open. Waiting first makes sure that the
  // steps below mix an event that is ready to play.
  for (int i = 0; i < 5000 && Data("music/level1/plain")->GetLoadState() == eSoundEventLoadState_Loading; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  mBed.Step(0.01f);
  mBed.Step(0.01f);
  EXPECT_NEAR(mBed.LastLeft(), 0.25f * 0.5f, 1e-5f);
  // The one-shot wave of 0.1 s ends, and the handler lets its entry go.
  mBed.Run(0.2f, 0.01f);
  EXPECT_FLOAT_EQ(mBed.LastLeft(), 0);
  // An empty list shows that the handler also destroyed the event, so the test has nothing to give
  // back and must not use pEntry any more.
  EXPECT_TRUE(mpEvents->GetEvents().empty());
}

TEST_F(FmodSoundEventTest, PlaybackLimitsFailQuietlyOrStealTheOldest) {
  test::cLogCapture log;
  // The project's behaviour value 4 stands for refusing the new event and 1 for taking over the
  // oldest.
  EXPECT_EQ(Data("music/limits/fail")->GetMaxPlaybacksBehaviour(), eSoundMaxPlaybacksBehaviour_JustFail);
  EXPECT_EQ(Data("music/limits/steal")->GetMaxPlaybacksBehaviour(), eSoundMaxPlaybacksBehaviour_StealOldest);
  EXPECT_EQ(Data("music/limits/fail")->GetMaxPlaybacks(), 1);
  // Clears what loading the project logged, so that the check for a quiet refusal below starts
  // from an empty log.
  log.Clear();

  // MaxPlaybacks is 1, so this first event uses up the limit.
  cFmodSoundEvent* pFirst = Event("music/limits/fail");
  ASSERT_NE(pFirst, nullptr);
  pFirst->Start();
  bool bRefused = false;
  // Null alone could be any failure; bRefused says that the limit was the reason, which is not an
  // error and is not logged.
  EXPECT_EQ(Event("music/limits/fail", &bRefused), nullptr);
  EXPECT_TRUE(bRefused);
  EXPECT_TRUE(log.Lines().empty());

  cFmodSoundEvent* pOld = Event("music/limits/steal");
  pOld->Start();
  mBed.Step(0.01f);
  // bRefused is still true from the refusal above, so the later check proves that CreateEvent
  // resets it on success.
  cFmodSoundEvent* pNew = Event("music/limits/steal", &bRefused);
  ASSERT_NE(pNew, nullptr);
  EXPECT_FALSE(bRefused);
  EXPECT_TRUE(pOld->IsPriorityReleased());
  // The stolen event object lives on without its library instance. Its getters fall back to fixed
  // answers, so an owner holding the pointer can go on calling it.
  EXPECT_EQ(pOld->GetFmodEvent(), nullptr);
  EXPECT_FLOAT_EQ(pOld->GetTotalTime(), -1);
  EXPECT_FLOAT_EQ(pOld->GetElapsedTime(), 0);
  EXPECT_FLOAT_EQ(pOld->GetAudibility(), 0);
  EXPECT_FALSE(pOld->IsPlaying());
  // Calls on a stolen event do nothing.
  pOld->SetVolume(0.1f);
  // 1 is the answer without an instance; the 0.1 was not stored.
  EXPECT_FLOAT_EQ(pOld->GetVolume(), 1);
  EXPECT_FALSE(pNew->IsPriorityReleased());
  // Losing the instance does not free the object, so the stolen event is destroyed like the new
  // one.
  mpEvents->DestroyEvent(pOld);
  mpEvents->DestroyEvent(pNew);
}

TEST_F(FmodSoundEventTest, ParametersClampAndDriveLayersAndTheKeyOffEndsTheLoop) {
  test::cLogCapture log;
  cFmodSoundEventData* pData = Data("music/params/engine");
  // (The project's load logged its missing bank.)
  log.Clear();
  ASSERT_EQ(pData->GetParamNum(), 2);
  // The key-off parameter is given by name in the project and found as an index: rpm is declared
  // first, so it is 0.
  EXPECT_EQ(pData->GetKeyOffParamIndex(), 0);
  EXPECT_FLOAT_EQ(pData->GetParam(1)->GetMin(), -1);
  cFmodSoundEvent* pEvent = static_cast<cFmodSoundEvent*>(mpEvents->CreateEvent(pData, nullptr));
  pEvent->Start();

  // Load runs from -1 to 1, so 5 becomes 1 and -3 becomes -1. The cases depend on their order:
  // indices -1 and 2 do not exist and are ignored, so the 0.5 set by the third case must still be
  // there.
  const struct {
    int mlIndex;
    float mfSet, mfExpected;
  } vCases[] = {{1, 5, 1}, {1, -3, -1}, {1, 0.5f, 0.5f}, {-1, 0.7f, 0.5f}, {2, 0.7f, 0.5f}};
  for (const auto& c : vCases) {
    pEvent->SetParam(c.mlIndex, c.mfSet);
    EXPECT_FLOAT_EQ(pEvent->GetParam(1), c.mfExpected) << c.mlIndex << " " << c.mfSet;
  }

  // The layer plays while rpm lies in [1, 2].
  mBed.Step(0.01f);
  // The event runs but rpm is 0, outside the layer's range, so it is silent without having ended.
  EXPECT_FLOAT_EQ(mBed.LastLeft(), 0);
  // 1.5 lies inside [1, 2] and switches the layer on at the next step.
  pEvent->SetParam("rpm", 1.5f);
  EXPECT_FLOAT_EQ(pEvent->GetParam("rpm"), 1.5f);
  mBed.Step(0.01f);
  EXPECT_NEAR(mBed.LastLeft(), 0.5f, 1e-5f);

  // Stopping with play-end keys rpm off: the loop plays out its wave and the event ends.
  pEvent->Stop(true);
  mBed.Step(0.01f);
  EXPECT_TRUE(pEvent->IsPlaying());
  EXPECT_NEAR(mBed.LastLeft(), 0.5f, 1e-5f);
  // After the key-off the loop is not started again, so at most one wave of 0.1 s remains and 0.12
  // s is enough to reach the end.
  mBed.Run(0.12f, 0.01f);
  EXPECT_FALSE(pEvent->IsPlaying());
  EXPECT_FLOAT_EQ(mBed.LastLeft(), 0);
  EXPECT_TRUE(log.Lines().empty());

  // A key-off parameter that the event lacks is logged once, and play-end stops like any other.
  cFmodSoundEventData* pBad = Data("music/params/badkeyoff");
  // -1 stands for no key-off parameter; the data can still be used.
  EXPECT_EQ(pBad->GetKeyOffParamIndex(), -1);
  EXPECT_EQ(log.Count("ERROR: Param  'gear' (to be used as keyoff) does not exist in sound event "
                      "'music/params/badkeyoff'\n"),
            1);
  cFmodSoundEvent* pLoop = static_cast<cFmodSoundEvent*>(mpEvents->CreateEvent(pBad, nullptr));
  pLoop->Start();
  mBed.Step(0.01f);
  // The event must have stopped on return: no step lies between this call and the check.
  pLoop->Stop(false);
  EXPECT_FALSE(pLoop->IsPlaying());
  mpEvents->DestroyEvent(pLoop);
  mpEvents->DestroyEvent(pEvent);
}

TEST_F(FmodSoundEventTest, AReloadedProjectGivesItsEventsNewInstancesWithTheirSettings) {
  cFmodSoundEvent* pEvent = Event("music/level1/theme");
  EXPECT_EQ(static_cast<iScriptableBaseClass*>(pEvent)->GetScriptableClassName(), "iSoundEvent");
  // These settings are made before the reload so that the end of the test can show which survive:
  // pause, reverb, position and velocity do, volume and speed do not.
  pEvent->Start();
  pEvent->SetPaused(true);
  pEvent->SetReverbActive(false);
  pEvent->SetVolume(0.3f);
  pEvent->SetSpeed(2);
  pEvent->SetPosition(cVector3f(1, 2, 3));
  pEvent->SetVelocity(cVector3f(4, 5, 6));
  iSoundEventProject* pProject = mpEvents->LoadProject("music");
  // Without the reload flag nothing is fetched again.
  fmod::Event* pOld = pEvent->GetFmodEvent();
  // Without a reloaded project this succeeds and keeps the instance, so it can be called on events
  // that need nothing.
  EXPECT_TRUE(pEvent->Reload());
  EXPECT_EQ(pEvent->GetFmodEvent(), pOld);

  // A reload reads the dates of the waves again: a changed wave is seen.
  test::SetModifiedUtc(mBed.mFolder.Root() / "sounds" / "quarter.wav", 2031, 5, 6, 7, 8, 9);
  // Only the project is reloaded here. The data and the event each need their own Reload
  // afterwards, in that order, because the event makes its new instance from the data.
  ASSERT_TRUE(pProject->Reload());
  EXPECT_TRUE(pProject->GetReloadFlag());
  const auto& vFiles = pProject->GetBankFiles();
  const auto itQuarter = std::find_if(vFiles.begin(), vFiles.end(), [](const auto& file) {
    return cString::GetFileNameW(file.first) == u"quarter.wav";
  });
  ASSERT_NE(itQuarter, vFiles.end());
  // The year and minute are the ones just given to quarter.wav, so the date was read from the file
  // again and not kept from the first load.
  EXPECT_EQ(itQuarter->second.year, 2031);
  EXPECT_EQ(itQuarter->second.minutes, 8);
  // The old instances went with the old project; the data answers its defaults until reloaded.
  EXPECT_EQ(pEvent->GetFmodEvent(), nullptr);
  auto* pData = static_cast<cFmodSoundEventData*>(pEvent->GetData());
  // 0 is the answer without a library event behind the data; once the data is reloaded the
  // project's 4 is back.
  EXPECT_EQ(pData->GetMaxPlaybacks(), 0);
  EXPECT_TRUE(pData->Reload());
  EXPECT_EQ(pData->GetReloadCount(), 1);
  EXPECT_EQ(pData->GetMaxPlaybacks(), 4);
  ASSERT_TRUE(pEvent->Reload());
  ASSERT_NE(pEvent->GetFmodEvent(), nullptr);
  EXPECT_TRUE(pEvent->GetPaused());
  EXPECT_FALSE(pEvent->GetReverbActive());
  EXPECT_EQ(pEvent->GetPosition(), cVector3f(1, 2, 3));
  EXPECT_EQ(pEvent->GetVelocity(), cVector3f(4, 5, 6));
  // The event was started before the reload, and the new instance is started in its place, still
  // paused.
  EXPECT_TRUE(pEvent->IsPlaying());
  // Volume and speed are the reloaded event's own: the project's 0.8 and no pitch.
  EXPECT_FLOAT_EQ(pEvent->GetVolume(), 0.8f);
  EXPECT_FLOAT_EQ(pEvent->GetSpeed(), 1);
  // Reads the library's own value too, so that the wrapper and the instance are known to agree.
  float fVolume = 0;
  pEvent->GetFmodEvent()->getVolume(&fVolume);
  EXPECT_FLOAT_EQ(fVolume, 0.8f);
  mpEvents->DestroyEvent(pEvent);
}

// The description is the event's; what is set on an instance stays on that instance.
TEST_F(FmodSoundEventTest, AnEventTakesItsSpaceSettingsFromItsDescriptionAndKeepsItsOwnChanges) {
  // Orbit sets every attribute compared here. Plain sets none and shows the defaults: not 3D, not
  // a one-shot, distances 1 and 10000.
  const struct {
    const char* msPath;
    bool mb3D, mbHeadRelative, mbOneShot;
    float mfMin, mfMax;
  } vCases[] = {
      {"music/params/orbit", true, true, true, 2, 20},
      {"music/level1/plain", false, false, false, 1, 10000},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msPath);
    cFmodSoundEventData* pData = Data(c.msPath);
    ASSERT_NE(pData, nullptr);
    EXPECT_EQ(pData->Is3D(), c.mb3D);
    EXPECT_EQ(pData->IsHeadRelative(), c.mbHeadRelative);
    EXPECT_EQ(pData->IsOneShot(), c.mbOneShot);
    EXPECT_FLOAT_EQ(pData->GetMinDistance(), c.mfMin);
    EXPECT_FLOAT_EQ(pData->GetMaxDistance(), c.mfMax);
    cFmodSoundEvent* pEvent = static_cast<cFmodSoundEvent*>(mpEvents->CreateEvent(pData, nullptr));
    ASSERT_NE(pEvent, nullptr);
    EXPECT_EQ(pEvent->Is3D(), c.mb3D);
    EXPECT_EQ(pEvent->IsOneShot(), c.mbOneShot);
    EXPECT_EQ(pEvent->GetPostionIsHeadRelative(), c.mbHeadRelative);
    EXPECT_FLOAT_EQ(pEvent->GetMinDistance(), c.mfMin);
    EXPECT_FLOAT_EQ(pEvent->GetMaxDistance(), c.mfMax);
    // Neither event sets a spread, so this is the default of 40 degrees, about 0.698 radians.
    EXPECT_FLOAT_EQ(pEvent->GetSpeakerSpread(), 40.0f * 3.14159265f / 180.0f);
    mpEvents->DestroyEvent(pEvent);
  }

  cFmodSoundEvent* pEvent = Event("music/params/orbit");
  ASSERT_NE(pEvent, nullptr);
  fmod::Event* pFmod = pEvent->GetFmodEvent();
  int lMode = 0;
  pEvent->SetPostionIsHeadRelative(false);
  EXPECT_FALSE(pEvent->GetPostionIsHeadRelative());
  // The library keeps the position mode as a flag: 0x80000 when positions are in the world and
  // 0x40000 when they are relative to the head.
  pFmod->getPropertyByIndex(fmod::EVENTPROPERTY_3D_POSITION, &lMode, true);
  EXPECT_EQ(lMode, 0x80000);
  pEvent->SetPostionIsHeadRelative(true);
  pFmod->getPropertyByIndex(fmod::EVENTPROPERTY_3D_POSITION, &lMode, true);
  EXPECT_EQ(lMode, 0x40000);

  // The spread is given in radians and reaches the instance in degrees.
  float fDegrees = 0;
  // A quarter turn: pi / 2 radians must arrive as 90.
  pEvent->SetSpeakerSpread(3.14159265f / 2);
  EXPECT_FLOAT_EQ(pEvent->GetSpeakerSpread(), 3.14159265f / 2);
  pFmod->getPropertyByIndex(fmod::EVENTPROPERTY_SPEAKERSPREAD, &fDegrees, true);
  EXPECT_NEAR(fDegrees, 90, 1e-3f);

  // The distances go to the instance only; the getters answer what the event was made with.
  float fDistance = 0;
  pEvent->SetMinDistance(5);
  pEvent->SetMaxDistance(50);
  pFmod->getPropertyByIndex(fmod::EVENTPROPERTY_3D_MINDISTANCE, &fDistance, true);
  EXPECT_FLOAT_EQ(fDistance, 5);
  pFmod->getPropertyByIndex(fmod::EVENTPROPERTY_3D_MAXDISTANCE, &fDistance, true);
  EXPECT_FLOAT_EQ(fDistance, 50);
  EXPECT_FLOAT_EQ(pEvent->GetMinDistance(), 2);
  EXPECT_FLOAT_EQ(pEvent->GetMaxDistance(), 20);
  auto* pData = static_cast<cFmodSoundEventData*>(pEvent->GetData());
  // The data describes the event for all its instances, so the 5 set on this one must leave the
  // data at 2.
  EXPECT_TRUE(pData->IsHeadRelative());
  EXPECT_FLOAT_EQ(pData->GetMinDistance(), 2);
  mpEvents->DestroyEvent(pEvent);
}

// A project file that no longer reads, or that lost an event, is logged at each step of the
// reload; the event is left without an instance until a later reload brings the event back.
TEST_F(FmodSoundEventTest, AFailedReloadIsLoggedAndLeavesTheEventSilentUntilOneSucceeds) {
  cFmodSoundEvent* pEvent = Event("music/level1/theme");
  ASSERT_NE(pEvent, nullptr);
  pEvent->Start();
  auto* pData = static_cast<cFmodSoundEventData*>(pEvent->GetData());
  iSoundEventProject* pProject = mpEvents->LoadProject("music");
  const std::string sGood = kMusicProject;
  std::string sLost = sGood;
  // The replaced text is 7 characters with its quotes. The result is still a valid project, in
  // which the event goes by another name, so the project reloads and the lookup of Theme fails.
  sLost.replace(sLost.find("\"Theme\""), 7, "\"Tune\"");

  test::cLogCapture log;
  // The XML is cut off in the middle of a tag, so the file cannot be parsed.
  mBed.mFolder.Write("sounds/music.fev", "<EventProject><Group");
  EXPECT_FALSE(pProject->Reload());
  EXPECT_EQ(log.CountContaining("Could not reload fmod FEV files from '"), 1);
  EXPECT_EQ(log.CountContaining("music.fev'. Reason: "), 1);
  // A failed reload does not keep the old content: the project is left with no groups.
  EXPECT_EQ(pProject->GetGroupNames(""), tStringVec{});

  // Next stage: the project reads again, but the data and the event cannot find what they were
  // made from.
  mBed.mFolder.Write("sounds/music.fev", sLost);
  ASSERT_TRUE(pProject->Reload());
  EXPECT_FALSE(pData->Reload());
  EXPECT_EQ(log.Count("ERROR: Could not reload event data 'music/level1/theme'. Cause: " +
                      tString(fmod::ErrorString(fmod::ERR_EVENT_NOTFOUND)) + "\n"),
            1);
  // The count goes up on success alone, so this failed attempt leaves it at 0.
  EXPECT_EQ(pData->GetReloadCount(), 0);
  EXPECT_FALSE(pEvent->Reload());
  EXPECT_EQ(log.CountContaining("Could not reload event id 'music/level1/theme'/"), 1);
  // The wrapper stays valid without an instance and can be reloaded again later.
  EXPECT_EQ(pEvent->GetFmodEvent(), nullptr);
  EXPECT_FALSE(pEvent->IsPlaying());
  EXPECT_FLOAT_EQ(pEvent->GetTotalTime(), -1);

  // With the tracking of file dates off, the reloaded project and its banks carry zero dates.
  mBed.mFolder.Write("sounds/music.fev", sGood);
  // Proves that the reload with tracking on did read a date, so the 0 further down comes from the
  // switch.
  EXPECT_NE(pProject->GetFileDate().year, 0);
  // The switch is static and affects all resources. The result of Reload is stored and asserted
  // after the switch is set back, because a failing ASSERT leaves the test at once and would leave
  // tracking off for later tests.
  iResourceBase::SetForbidChangeTracking(true);
  const bool bReloaded = pProject->Reload();
  iResourceBase::SetForbidChangeTracking(false);
  ASSERT_TRUE(bReloaded);
  EXPECT_EQ(pProject->GetFileDate().year, 0);
  // Without this check an empty list would let the loop pass without testing anything.
  ASSERT_FALSE(pProject->GetBankFiles().empty());
  for (const auto& [sPath, date] : pProject->GetBankFiles()) EXPECT_EQ(date.year, 0);
  EXPECT_TRUE(pData->Reload());
  // One success after one failure gives 1.
  EXPECT_EQ(pData->GetReloadCount(), 1);
  ASSERT_TRUE(pEvent->Reload());
  EXPECT_NE(pEvent->GetFmodEvent(), nullptr);
  // The volume is the project's own again, now that the event has an instance.
  EXPECT_FLOAT_EQ(pEvent->GetVolume(), 0.8f);
  mpEvents->DestroyEvent(pEvent);
}

}  // namespace
}  // namespace vyke
