// The sound handler's error lines for sounds and events that cannot be had, and the order in
// which an update combines the global multipliers and advances their fades.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/sound/LowLevelSound.h"
#include "engine/sound/SoundEntry.h"
#include "engine/sound/SoundEvent.h"
#include "engine/sound/SoundEventData.h"
#include "engine/sound/SoundEventSystem.h"
#include "engine/sound/SoundHandler.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoundTestBed.h"

namespace vyke {
namespace {

// Level of the constant test sound, so the level heard on a channel divided by this gives the
// multiplier that was applied.
constexpr float kLevel = 0.5f;

TEST(SoundHandlerMessagesTest, AMissingFileLogsThatItCouldNotLoadAndThatItCannotBeFound) {
  test::cSoundTestBed bed;
  bed.WriteConstant("hum.wav", kLevel, 44100);
  bed.Start(4, 4);
  test::cLogCapture log;
  // Starts at 0 so that the 1 expected below can only have been written by the call.
  int lCode = 0;
  EXPECT_EQ(bed.Handler()->Play("missing.wav", false, 1, cVector3f(0, 0, 0), -1, -1, eSoundEntryType_Gui, true,
                                false, 0, false, false, &lCode),
            nullptr);
  EXPECT_EQ(lCode, 1);
  EXPECT_EQ(log.Count("ERROR: Could not load sound 'missing.wav'\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Can't find sound 'missing.wav'!\n"), 1);
  // A file that is there loads without either line.
  test::cLogCapture quiet;
  // The same handler plays an existing file, which shows that the error lines come from the
  // missing file and not from the set-up.
  EXPECT_NE(bed.Handler()->PlayGui("hum.wav", false, 1), nullptr);
  EXPECT_EQ(quiet.CountContaining("ERROR: "), 0);
}

// Event data found for any name, whose events the event system will not make (not a refusal).
class cAnyEventData : public iSoundEventData {
 public:
  using iSoundEventData::iSoundEventData;
  bool IsOneShot() const override { return true; }
  bool IsHeadRelative() const override { return false; }
  float GetMaxDistance() const override { return 10; }
  float GetMinDistance() const override { return 1; }
  // The three default setters store what the handler passes, so a test can check it even when no
  // event is ever made.
  void SetDefaultPosition(const cVector3f& avX) override { mvPosition = avX; }
  void SetDefaultVolume(float afX) override { mfVolume = afX; }
  void SetDefaultOrientation(const cVector3f& avX) override { mvOrientation = avX; }
  cVector3f mvPosition = cVector3f(0, 0, 0), mvOrientation = cVector3f(0, 0, 0);
  float mfVolume = 0;
};

// An event that keeps the stops it is given and plays at 1.5 times its speed.
class cRecordingEvent : public iSoundEvent {
 public:
  explicit cRecordingEvent(iSoundEventData* apData) : mpData(apData) {}
  iSoundEventData* GetData() override { return mpData; }
  void Start() override { mbPlaying = true; }
  void Stop(bool abPlayEnd) override {
    mbPlaying = false;
    // Keeps the flag of each stop in order: an empty list means never stopped, and one false entry
    // means a single stop without playing the end.
    mvStops.push_back(abPlayEnd);
  }
  void SetPaused(bool) override {}
  bool GetPaused() override { return false; }
  void SetVolume(float) override {}
  float GetVolume() override { return 1; }
  void SetSpeed(float) override {}
  // Fixed, whatever SetSpeed was given, so an entry showing 1.5 must have read it from the event.
  float GetSpeed() override { return 1.5f; }
  void SetPosition(const cVector3f&) override {}
  cVector3f GetPosition() override { return {0, 0, 0}; }
  void SetVelocity(const cVector3f&) override {}
  void SetPostionIsHeadRelative(bool) override {}
  bool GetPostionIsHeadRelative() override { return false; }
  void SetMinDistance(float) override {}
  void SetMaxDistance(float) override {}
  float GetMinDistance() override { return 1; }
  float GetMaxDistance() override { return 10; }
  void SetReverbActive(bool abX) override { mbReverb = abX; }
  bool GetReverbActive() override { return mbReverb; }
  void SetReverbAmount(float) override {}
  float GetReverbAmount() override { return 1; }
  void SetSpeakerSpread(float) override {}
  float GetSpeakerSpread() override { return 0; }
  bool IsPlaying() override { return mbPlaying; }
  bool IsPriorityReleased() override { return false; }
  bool Is3D() override { return true; }
  bool IsOneShot() override { return true; }
  float GetElapsedTime() override { return 0; }
  float GetTotalTime() override { return 0; }
  float GetAudibility() override { return 1; }
  void GetAverageSpectrum(tFloatVec&, int) override {}
  void SetParam(const tString&, float) override {}
  void SetParam(int, float) override {}
  float GetParam(int) override { return 0; }
  iSoundEventData* mpData;
  bool mbPlaying = false;
  bool mbReverb = false;
  std::vector<bool> mvStops;
};

class cNoEventsSystem : public iSoundEventSystem {
 public:
  void Update() override {}
  iSoundEventData* CreateEventData(const tString& asName, int, bool) override {
    // Each request replaces the previous data, so mpData shows what the latest play set. It is
    // built from a name alone, which relies on the base constructor having a default for the
    // project.
    mpData = std::make_unique<cAnyEventData>(asName);
    return mpData.get();
  }
  iSoundEvent* CreateEvent(iSoundEventData* apData, bool* apRefused) override {
    // The caller may pass null. Writing false marks a missing event as a failure and not a
    // refusal, which leads the handler to its error line and code 1.
    if (apRefused) *apRefused = false;
    if (!mbMakeEvents) return nullptr;
    mvEvents.push_back(std::make_unique<cRecordingEvent>(apData));
    return mvEvents.back().get();
  }
  // Does nothing because mvEvents owns the events. Deleting here would free them twice, and tests
  // could no longer read the recorded stops.
  void DestroyEvent(iSoundEvent*) override {}
  std::unique_ptr<cAnyEventData> mpData;
  bool mbMakeEvents = false;
  std::vector<std::unique_ptr<cRecordingEvent>> mvEvents;
};

// The least a handler needs from a back end: Init succeeds, updates do nothing and the event
// system is the double above, open to tests as mEvents.
class cNoEventsBackEnd : public iLowLevelSound {
 public:
  bool Init(cResources*, int, int, int) override { return true; }
  void UpdateSound(float) override {}
  iSoundEventSystem* GetEventSystem() override { return &mEvents; }
  cNoEventsSystem mEvents;
};

TEST(SoundHandlerMessagesTest, AnEventThatCannotBeMadeGivesCodeOneAndItsLine) {
  // Declared before the handler, which holds a pointer to it, so that it is destroyed last.
  cNoEventsBackEnd backEnd;
  cSoundHandler handler(&backEnd, nullptr);
  test::cLogCapture log;
  int lCode = 0;
  // Data is found but CreateEvent gives null. Volume, position and orientation all differ from the
  // double's zero defaults, so a value that was not passed on would show.
  EXPECT_EQ(handler.PlaySoundEvent("gui/click", 0.7f, {1, 2, 3}, {0, 0, 1}, false, &lCode), nullptr);
  EXPECT_EQ(lCode, 1);
  EXPECT_EQ(log.Count("ERROR: Could not found sound event gui/click\n"), 1);
  EXPECT_TRUE(handler.GetEntries().empty());
  // The data still got the play's defaults before the event was asked for.
  ASSERT_NE(backEnd.mEvents.mpData, nullptr);
  EXPECT_EQ(backEnd.mEvents.mpData->mvPosition, cVector3f(1, 2, 3));
  EXPECT_FLOAT_EQ(backEnd.mEvents.mpData->mfVolume, 0.7f);
  EXPECT_EQ(backEnd.mEvents.mpData->mvOrientation, cVector3f(0, 0, 1));
}

// Silence does not make a play fail: the event is created and an entry returned as usual, but the
// event is stopped straight away with Stop(false).
TEST(SoundHandlerMessagesTest, AnEventEntryTakesTheEventsSpeedAndASilentHandlerStopsItAtOnce) {
  cNoEventsBackEnd backEnd;
  backEnd.mEvents.mbMakeEvents = true;
  cSoundHandler handler(&backEnd, nullptr);
  cSoundEntry* pLoud = handler.PlaySoundEvent("world/bird", 1, {0, 0, 0}, {0, 0, 0}, false);
  ASSERT_NE(pLoud, nullptr);
  EXPECT_FLOAT_EQ(pLoud->GetSpeed(), 1.5f);
  EXPECT_TRUE(backEnd.mEvents.mvEvents.back()->mvStops.empty());

  handler.SetSilent(true);
  cSoundEntry* pQuiet = handler.PlaySoundEvent("world/bird", 1, {0, 0, 0}, {0, 0, 0}, false);
  ASSERT_NE(pQuiet, nullptr);
  // The silent play takes the next id in the sequence like any other.
  EXPECT_EQ(pQuiet->GetId(), pLoud->GetId() + 1);
  // back() is now the event of the second play, as every play adds its own.
  EXPECT_EQ(backEnd.mEvents.mvEvents.back()->mvStops, std::vector<bool>{false});
}

// An update first combines the multipliers and hands them to the entries, and only then advances
// the fades. A fade's new value is therefore heard one update late; with the order reversed, the
// first step would already give 0.75.
TEST(SoundHandlerMessagesTest, EntriesHearTheCombinedVolumeFromBeforeTheUpdatesFadeStep) {
  test::cSoundTestBed bed;
  bed.WriteConstant("hum.wav", kLevel, 44100);
  bed.Start(4, 4);
  cSoundHandler* pHandler = bed.Handler();
  ASSERT_NE(pHandler->PlayGui("hum.wav", true, 1), nullptr);
  // A World multiplier leaves the Gui sound alone; the Gui one fades 0.5 -> 1 at 5 a second.
  EXPECT_EQ(pHandler->SetGlobalVolume(0.25f, eSoundEntryType_WorldAll, -1), 0);
  // An id of -1 asks for a new record and the call returns its id: 0 for World, then 1 for Gui.
  // The fade below names id 1 to act on this same record.
  EXPECT_EQ(pHandler->SetGlobalVolume(0.5f, eSoundEntryType_GuiAll, -1), 1);
  EXPECT_EQ(pHandler->FadeGlobalVolume(1, 5, eSoundEntryType_GuiAll, 1, false), 1);
  const float vHeard[] = {0.5f, 0.75f, 1.0f};
  for (float fMul : vHeard) {
    SCOPED_TRACE(fMul);
    // Each step moves the fade by 5 * 0.05 = 0.25. The record reaches 0.75 in the first step and 1
    // in the second, while 0.5 and 0.75 are heard; the third step hears the 1.
    bed.Step(0.05f);
    EXPECT_FLOAT_EQ(bed.LastLeft(), kLevel * fMul);
    // This is the combined value last given to the entries, not the fade's current one: after the
    // first step it is still 0.5 although the record stands at 0.75.
    EXPECT_FLOAT_EQ(pHandler->GetGlobalVolume(eSoundEntryType_Gui), fMul);
    EXPECT_FLOAT_EQ(pHandler->GetGlobalVolume(eSoundEntryType_World), 0.25f);
  }
  // Not destroyed at its target: the record stays at its value.
  EXPECT_FLOAT_EQ(pHandler->GetGlobalVolumeFromId(1), 1);
}

}  // namespace
}  // namespace vyke
