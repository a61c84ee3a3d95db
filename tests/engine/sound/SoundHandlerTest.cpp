/*
 * Runs a sound handler and checks what it returns, logs and mixes. The fixture writes small sound
 * files, starts a test bed with four channels and plays through helpers that note the id of an
 * entry while it lives. Steps of the bed move the handler on, and the last left sample then shows
 * the product of level, volumes and multipliers. The event test uses a bare handler over
 * hand-written event classes instead, and the blocking test adds two bodies in a physics world to
 * the bed.
 */
#include "engine/sound/SoundHandler.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/physics/CollideShape.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "engine/sound/LowLevelSound.h"
#include "engine/sound/SoundChannel.h"
#include "engine/sound/SoundEvent.h"
#include "engine/sound/SoundEventData.h"
#include "engine/sound/SoundEventSystem.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoundTestBed.h"

namespace vyke {
namespace {

// Files written at a constant level make the mix predictable: the output is the sum, over the
// audible entries, of this level times their volumes. Two full-volume hums give 1.0, and one at
// volume 0.5 gives 0.25.
constexpr float kLevel = 0.5f;

class SoundHandlerTest : public ::testing::Test {
 protected:
  // The files are written before the bed starts. The click is a hundredth of the hum's length,
  // short enough to be over within the 0.1 that a later test runs.
  void SetUp() override {
    mBed.WriteConstant("hum.wav", kLevel, 44100);
    mBed.WriteConstant("click.wav", kLevel, 441);
    std::vector<uint8_t> vTruncated = test::WavBytes(1, 44100, test::ConstantSamples(1, 0.5f, 100));
    // With the last 7 bytes cut off, the file holds less sample data than was written for its 100
    // samples, so it exists and begins well but cannot be loaded.
    vTruncated.resize(vTruncated.size() - 7);
    mBed.WriteSound("truncated.wav", vTruncated);
    // The bytes begin with the Ogg page mark but no valid stream follows, so the load gets past a
    // look at the first bytes and fails later.
    mBed.WriteSound("noise.ogg", {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8});
    // One main sound makes the choice among main sounds predictable, and the volume of 0.5 shows
    // up as a factor in the mix.
    WriteText("hum.snt",
              "<SOUNDENTITY><SOUNDS><Main><Sound File=\"hum.wav\" /></Main></SOUNDS>"
              "<PROPERTIES Volume=\"0.5\" Stream=\"false\" /></SOUNDENTITY>");
    // The Main element is empty: the data can be read, but there is no sound to choose from.
    WriteText("silent.snt",
              "<SOUNDENTITY><SOUNDS><Main /></SOUNDS><PROPERTIES Volume=\"1\" /></SOUNDENTITY>");
    // Four channels are few enough for a test to use up with four looping plays.
    mBed.Start(4, 4);
  }
  void WriteText(const std::string& asName, const std::string& asText) {
    mBed.WriteSound(asName, std::vector<uint8_t>(asText.begin(), asText.end()));
  }
  cSoundHandler* H() { return mBed.Handler(); }
  // Plays a looping gui sound at full volume, so the entry lasts until something stops it. The
  // result code goes to apCode, and a returned entry is recorded for Valid.
  cSoundEntry* Play(const tString& asName, int* apCode, int alPriority = 0, bool abNonBlocking = false) {
    return Keep(H()->Play(asName, true, 1.0f, cVector3f(0, 0, 0), -1, -1, eSoundEntryType_Gui, true, false, alPriority,
                          false, abNonBlocking, apCode));
  }
  // Ids are read while the entry lives: a removed entry is freed memory.
  cSoundEntry* Keep(cSoundEntry* apEntry) {
    // Assigning replaces an older id if a new entry lands at an address used before, so Valid then
    // asks about the newest entry there. A null result is not recorded.
    if (apEntry) mmapIds[apEntry] = apEntry->GetId();
    return apEntry;
  }
  // Looks the id up by address and does not touch the entry, which may already be freed. The entry
  // must have gone through Keep, or at() throws.
  bool Valid(cSoundEntry* apEntry) { return H()->IsValid(apEntry, mmapIds.at(apEntry)); }

  // The keys serve as plain addresses and may outlive the entries they once pointed to, so they
  // must not be dereferenced.
  std::map<cSoundEntry*, int> mmapIds;

  test::cSoundTestBed mBed;
};

// Covers the ways a play can fail before a channel is involved, then the case where no channel is
// left. The codes tell them apart: 1 for a sound that cannot be found, loaded or accepted by name,
// 2 for no free channel.
TEST_F(SoundHandlerTest, FailedPlaysReturnNullWithTheirCodeAndMessage) {
  // An arbitrary start value shows that an empty name returns null without writing a code: 77 is
  // still there afterwards.
  int lCode = 77;
  EXPECT_EQ(Play("", &lCode), nullptr);
  EXPECT_EQ(lCode, 77);

  const struct {
    const char* msName;
    int mlCode;
    const char* msLine;
  } vCases[] = {
      {"missing.wav", 1, "ERROR: Can't find sound 'missing.wav'!\n"},
      {"truncated.wav", 1, "ERROR: Can't find sound 'truncated.wav'!\n"},
      {"noise.ogg", 1, "ERROR: Can't find sound 'noise.ogg'!\n"},
      {"/etc/hum.wav", 1, "ERROR: Refused sound name '/etc/hum.wav': absolute paths and '..' are not allowed\n"},
      {"../sounds/hum.wav", 1, "ERROR: Refused sound name '../sounds/hum.wav': absolute paths and '..' are not allowed\n"},
  };
  // A new capture for each name ties the single expected line to that name, and resetting the code
  // to 0 keeps a 1 from the previous case from passing for this one.
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msName);
    test::cLogCapture log;
    lCode = 0;
    EXPECT_EQ(Play(c.msName, &lCode), nullptr);
    EXPECT_EQ(lCode, c.mlCode);
    EXPECT_EQ(log.Count(c.msLine), 1);
  }
  // A name inside the resource folders plays.
  EXPECT_NE(Play("sounds/hum.wav", &lCode), nullptr);

  // Four voices, all more important than any new sound: no channel.
  for (int i = 0; i < 3; ++i) ASSERT_NE(Play("hum.wav", &lCode), nullptr);
  // The play of sounds/hum.wav and the three in the loop hold the four channels, so this fifth
  // play has none to take. The capture starts here so that it sees just this play's line.
  test::cLogCapture log;
  EXPECT_EQ(Play("hum.wav", &lCode), nullptr);
  EXPECT_EQ(lCode, 2);
  EXPECT_EQ(log.Count("ERROR: Could not start sound 'hum.wav', too many sounds playing!\n"), 1);
}

// A non-blocking play may come back before its file is open. That is reported as code 3 without a
// log line, because the caller is expected to ask again.
TEST_F(SoundHandlerTest, ASoundStillOpeningInTheBackgroundGivesCodeThreeQuietly) {
  // The switch is a static of the sound library's system class and so outlives this fixture. It
  // has to be turned off again, or later tests would find their background opens held.
  fmod::System::setHoldBackgroundOpens(true);
  test::cLogCapture log;
  int lCode = 0;
  EXPECT_EQ(Play("click.wav", &lCode, 0, true), nullptr);
  EXPECT_EQ(lCode, 3);
  EXPECT_TRUE(log.Lines().empty());
  fmod::System::setHoldBackgroundOpens(false);
  cSoundEntry* pEntry = nullptr;
  // Opening ends at a time the test does not control, so it asks up to 500 times with 2 ms between
  // tries, about one second, and stops at the first entry.
  for (int i = 0; i < 500 && pEntry == nullptr; ++i) {
    pEntry = Play("click.wav", &lCode, 0, true);
    if (pEntry == nullptr) cSystem::Sleep(2);
  }
  EXPECT_NE(pEntry, nullptr);
}

// An entry is identified by its address together with its id. Addresses can be handed out again by
// the allocator, so the check depends on ids that keep rising.
TEST_F(SoundHandlerTest, IdsRiseAndAreNeverReusedAndEndedEntriesAreRemoved) {
  int lCode = 0;
  // Without looping, these two end by themselves during the Run below.
  cSoundEntry* pA = H()->PlayGui("click.wav", false, 1.0f);
  cSoundEntry* pB = H()->PlayGui("click.wav", false, 1.0f);
  ASSERT_NE(pA, nullptr);
  ASSERT_NE(pB, nullptr);
  EXPECT_EQ(pB->GetId(), pA->GetId() + 1);
  // The ids are copied before Run, since the entries are gone after it and GetId could not be
  // called on them.
  const int lA = pA->GetId(), lB = pB->GetId();
  mBed.Run(0.1f);
  EXPECT_FALSE(H()->IsValid(pA, lA));
  EXPECT_FALSE(H()->IsValid(pB, lB));
  EXPECT_TRUE(H()->GetEntries().empty());
  cSoundEntry* pC = Play("hum.wav", &lCode);
  // The list of entries is empty by now, yet the counter goes on from the last id instead of
  // starting over.
  EXPECT_EQ(pC->GetId(), lB + 1);
  EXPECT_FALSE(H()->IsValid(nullptr, pC->GetId()));
  EXPECT_EQ(H()->GetEntry("hum.wav"), pC);
  EXPECT_TRUE(H()->IsPlaying("hum.wav"));
  // Stop reports whether it found an entry with that name: true for the hum that is playing, false
  // for a name nobody played.
  EXPECT_TRUE(H()->Stop("hum.wav", false));
  EXPECT_FALSE(H()->Stop("nothing.wav", false));

  // While silent a play still gives an entry, which the next update removes.
  H()->SetSilent(true);
  // The caller still gets a usable entry, so code that starts sounds needs no special case for
  // silence. One step later the entry is invalid and the output is 0.
  cSoundEntry* pSilent = Play("hum.wav", &lCode);
  ASSERT_NE(pSilent, nullptr);
  mBed.Step(0.05f);
  EXPECT_FALSE(Valid(pSilent));
  EXPECT_EQ(mBed.LastLeft(), 0);
}

// The last two rows are the fallback. Safe has no group of its own, and WorldAll does not name a
// single group, so both end up in the gui group.
TEST_F(SoundHandlerTest, EachEntryTypeHasItsNamedChannelGroupAndAnyOtherTypeTheGuiOne) {
  const std::pair<uint32_t, const char*> vCases[] = {
      {eSoundEntryType_World, "WorldChannels"},
      {eSoundEntryType_WorldClean, "WorldCleanChannels"},
      {eSoundEntryType_Gui, "GuiChannels"},
      {eSoundEntryType_GuiWorld, "GuiWorldChannels"},
      {eSoundEntryType_Safe, "GuiChannels"},
      {eSoundEntryType_WorldAll, "GuiChannels"},
  };
  for (const auto& [lType, sName] : vCases) {
    // The group must exist before its name is read, so a null one ends the test here.
    ASSERT_NE(H()->GetChannelGroup(lType), nullptr) << lType;
    EXPECT_EQ(H()->GetChannelGroup(lType)->GetName(), sName) << lType;
  }
}

// The entry is named after the chosen wave and not after the entity file, and its volume combines
// two sources.
TEST_F(SoundHandlerTest, ASoundEntityDataPlaysOneOfItsMainSoundsAtItsVolumeTimesTheGiven) {
  int lCode = 0;
  cSoundEntry* pEntry = Keep(H()->PlaySoundEntityGui("hum.snt", true, 0.8f, eSoundEntryType_Gui,
                                                     cVector3f(0, 0, 0), &lCode));
  ASSERT_NE(pEntry, nullptr);
  EXPECT_EQ(pEntry->GetName(), "hum.wav");
  EXPECT_EQ(pEntry->GetType(), static_cast<uint32_t>(eSoundEntryType_Gui));
  mBed.Step(0.05f);
  // 0.5 sample level times 0.8 from the call times 0.5 from the entity's properties gives 0.2.
  EXPECT_FLOAT_EQ(mBed.LastLeft(), kLevel * 0.8f * 0.5f);

  // No such data, or data without a main sound: nothing plays and the code is left alone.
  lCode = 7;
  EXPECT_EQ(H()->PlaySoundEntityGui("missing.snt", false, 1, eSoundEntryType_Gui, cVector3f(0, 0, 0), &lCode),
            nullptr);
  EXPECT_EQ(H()->PlaySoundEntityGui("silent.snt", false, 1, eSoundEntryType_Gui, cVector3f(0, 0, 0), &lCode),
            nullptr);
  EXPECT_EQ(lCode, 7);
  // The looping hum from the start of the test is the one entry left, so the two failed plays
  // added nothing.
  EXPECT_EQ(H()->GetEntries().size(), 1u);
}

// Multipliers live under numeric ids and apply to entry types. An id of -1 asks for the lowest
// free one, and the number returned is the one used.
TEST_F(SoundHandlerTest, GlobalMultipliersTakeFreeIdsScaleTheirTypesAndFadeAway) {
  EXPECT_EQ(H()->SetGlobalVolume(0.5f, eSoundEntryType_Gui, -1), 0);
  EXPECT_EQ(H()->SetGlobalVolume(0.5f, eSoundEntryType_World, -1), 1);
  cSoundEntry* pEntry = H()->PlayGui("hum.wav", true, 1.0f);
  ASSERT_NE(pEntry, nullptr);
  mBed.Step(0.05f);
  // 0.5 times 0.5 gives 0.25. The world multiplier under id 1 has no part in this, because the
  // entry is a gui one.
  EXPECT_FLOAT_EQ(mBed.LastLeft(), kLevel * 0.5f);
  EXPECT_FLOAT_EQ(H()->GetGlobalVolume(eSoundEntryType_Gui), 0.5f);
  // Safe sounds follow the gui multiplier although they are a type of their own, while a type
  // without a multiplier reads as 1.
  EXPECT_FLOAT_EQ(H()->GetGlobalVolume(eSoundEntryType_Safe), 0.5f);
  EXPECT_FLOAT_EQ(H()->GetGlobalVolume(eSoundEntryType_WorldClean), 1);

  // The fade goes on from the current 0.5 at 5 per second. A step of 0.05 adds 0.25, so the value
  // is 0.75 after one step and 1 after two. The last argument gives the id back when the fade is
  // done.
  EXPECT_EQ(H()->FadeGlobalVolume(1, 5, eSoundEntryType_Gui, 0, true), 0);
  mBed.Step(0.05f);
  EXPECT_FLOAT_EQ(H()->GetGlobalVolumeFromId(0), 0.75f);
  mBed.Step(0.05f);
  EXPECT_FLOAT_EQ(H()->GetGlobalVolumeFromId(0), 1);
  mBed.Step(0.05f);
  EXPECT_FLOAT_EQ(mBed.LastLeft(), kLevel);
  // Id 0 is handed out again, which shows that the finished fade freed it. Id 1 is still held by
  // the world multiplier.
  EXPECT_EQ(H()->SetGlobalVolume(0.2f, eSoundEntryType_Gui, -1), 0);

  // Speeds have a table of their own: 0 is free here although the volume table uses it.
  EXPECT_EQ(H()->SetGlobalSpeed(2, eSoundEntryType_Gui, -1), 0);
  mBed.Step(0.05f);
  EXPECT_FLOAT_EQ(pEntry->GetSpeed(), 2);
  // Asking for an id that was not set gives the neutral factor 1.
  EXPECT_FLOAT_EQ(H()->GetGlobalSpeedFromId(5), 1);
}

// An id is an index of the tables each frame walks: one past the last id, or a free one asked for
// when all are taken, is refused with a line and changes nothing.
TEST_F(SoundHandlerTest, GlobalMultiplierIdsPastTheLastAreRefused) {
  // Ids run from 0 to 1023, which makes 1024 places.
  constexpr int kLast = 1023;
  {
    test::cLogCapture log;
    // The largest int is the hardest case: adding 1 to it to size a table would overflow.
    EXPECT_EQ(H()->SetGlobalVolume(0.5f, eSoundEntryType_Gui, 2147483647), -1);
    EXPECT_EQ(H()->SetGlobalSpeed(0.5f, eSoundEntryType_Gui, kLast + 1), -1);
    EXPECT_EQ(H()->FadeGlobalVolume(0.5f, 1, eSoundEntryType_Gui, 50000000, false), -1);
    EXPECT_EQ(H()->FadeGlobalSpeed(0.5f, 1, eSoundEntryType_Gui, kLast + 1, false), -1);
    // Two sets and two fades were refused, and each wrote its own line.
    EXPECT_EQ(log.CountContaining("is past the largest id 1023"), 4);
  }
  mBed.Step(0.05f);
  // The factors are still 1 after a step, so no refused call left a 0.5 behind.
  EXPECT_FLOAT_EQ(H()->GetGlobalVolume(eSoundEntryType_Gui), 1);
  EXPECT_FLOAT_EQ(H()->GetGlobalSpeed(eSoundEntryType_Gui), 1);
  // The last id is taken; then every free one up to it, and none after.
  EXPECT_EQ(H()->SetGlobalVolume(1, eSoundEntryType_Gui, kLast), kLast);
  // With 1023 already taken, the free ids come out in rising order from 0 to 1022, and the table
  // is full after the loop.
  for (int i = 0; i < kLast; ++i) ASSERT_EQ(H()->SetGlobalVolume(1, eSoundEntryType_Gui, -1), i);
  test::cLogCapture log;
  EXPECT_EQ(H()->SetGlobalVolume(1, eSoundEntryType_Gui, -1), -1);
  EXPECT_EQ(H()->FadeGlobalVolume(1, 1, eSoundEntryType_Gui, -1, false), -1);
  EXPECT_EQ(log.CountContaining("All 1024 global volume or speed ids are taken"), 2);
  // The full volume table does not limit speeds, and the refused speed calls above took no place,
  // so the first speed id is 0.
  EXPECT_EQ(H()->SetGlobalSpeed(0.5f, eSoundEntryType_Gui, -1), 0);
}

// Three equal hums of different types make the mix a count of who is audible: 1.5 with all three,
// 1.0 with two, 0.5 with one.
TEST_F(SoundHandlerTest, StopsPausesAndFadesSelectEntriesByTypeAndSpareSafeOnes) {
  cSoundEntry* pSafe = Keep(H()->PlayGui("hum.wav", true, 1.0f, cVector3f(0, 0, 1), eSoundEntryType_Safe));
  cSoundEntry* pGui = Keep(H()->PlayGui("hum.wav", true, 1.0f));
  cSoundEntry* pWorld = Keep(H()->PlayGui("hum.wav", true, 1.0f, cVector3f(0, 0, 1), eSoundEntryType_World));
  mBed.Step(0.05f);
  H()->PauseAll(eSoundEntryType_World);
  mBed.Step(0.05f);
  // The paused world hum drops out, leaving the safe and the gui one at 0.5 each.
  EXPECT_FLOAT_EQ(mBed.LastLeft(), 2 * kLevel);
  H()->ResumeAll(eSoundEntryType_World);
  // A speed of 100 covers far more than the full volume range in one 0.05 step, so the fade ends
  // at once. The last argument disables a later stop, which is why the StopAll below leaves this
  // entry alive.
  H()->FadeOutAll(eSoundEntryType_World, 100, true);
  H()->StopAll(eSoundEntryType_All, false);
  mBed.Step(0.05f);
  EXPECT_TRUE(Valid(pSafe));
  EXPECT_FALSE(Valid(pGui));
  // Faded with stop disabled: alive and silent.
  EXPECT_TRUE(Valid(pWorld));
  // The gui hum is stopped and the world hum has faded to 0, so the safe one alone is heard.
  EXPECT_FLOAT_EQ(mBed.LastLeft(), kLevel);
}

// ---- Events, on an event system of their own ----

class cTestEventData : public iSoundEventData {
 public:
  cTestEventData(const tString& asName, const tString& asCategory) : iSoundEventData(asName), msCategory(asCategory) {}
  bool IsOneShot() const override { return true; }
  bool IsHeadRelative() const override { return false; }
  float GetMaxDistance() const override { return 10; }
  float GetMinDistance() const override { return 1; }
  // The handler derives the entry type from this path, so the test chooses the type through it.
  tString GetCategoryPath() const override { return msCategory; }
  tString msCategory;
};

// Keeps just the two facts the test looks at, whether the event plays and whether reverb was
// turned on. The other setters do nothing and the getters return fixed values.
class cTestEvent : public iSoundEvent {
 public:
  explicit cTestEvent(iSoundEventData* apData) : mpData(apData) {}
  iSoundEventData* GetData() override { return mpData; }
  void Start() override { mbPlaying = true; }
  // A stopped event reports at once that it no longer plays, so the next update of the handler can
  // treat it as ended.
  void Stop(bool) override { mbPlaying = false; }
  void SetPaused(bool) override {}
  bool GetPaused() override { return false; }
  void SetVolume(float) override {}
  float GetVolume() override { return 1; }
  void SetSpeed(float) override {}
  float GetSpeed() override { return 1; }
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
  // Points into the event system's map and is not owned.
  iSoundEventData* mpData;
  bool mbPlaying = false;
  bool mbReverb = false;
};

// Owns the data and the events. The handler receives plain pointers, so both containers must keep
// their elements at fixed addresses.
class cTestEventSystem : public iSoundEventSystem {
 public:
  void Update() override {}
  // An unknown name gives null, which the handler reports as code 1 with an error line.
  iSoundEventData* CreateEventData(const tString& asName, int, bool) override {
    auto it = mmapData.find(asName);
    return it == mmapData.end() ? nullptr : &it->second;
  }
  // Returning null with the flag set means that the event exists but may not start now. The
  // handler answers that with code 2 and no log line. The flag pointer may be null.
  iSoundEvent* CreateEvent(iSoundEventData* apData, bool* apRefused) override {
    if (apRefused) *apRefused = apData->GetName() == "limited";
    if (apData->GetName() == "limited") return nullptr;
    mvEvents.push_back(std::make_unique<cTestEvent>(apData));
    return mvEvents.back().get();
  }
  // Counts and keeps the object, so its memory lasts as long as the event system and the test can
  // compare the number with the events made.
  void DestroyEvent(iSoundEvent* apEvent) override { ++mlDestroyed, (void)apEvent; }
  std::map<tString, cTestEventData> mmapData;
  // The unique_ptr keeps an event at its address when the vector grows.
  std::vector<std::unique_ptr<cTestEvent>> mvEvents;
  int mlDestroyed = 0;
};

class cEventBackEnd : public iLowLevelSound {
 public:
  bool Init(cResources*, int, int, int) override { return true; }
  void UpdateSound(float) override {}
  iSoundEventSystem* GetEventSystem() override { return &mEvents; }
  cTestEventSystem mEvents;
};

// The first part of the category path decides the type. Upper case and backslashes are accepted, a
// path without a separator counts as its own first part, and a name that matches no type, such as
// music, becomes WorldClean.
TEST(SoundHandlerEventTest, TheCategoryAboveTheEventNamesItsEntryType) {
  cEventBackEnd backEnd;
  const struct {
    const char* msCategory;
    uint32_t mlType;
  } vCases[] = {{"gui/menu", eSoundEntryType_Gui},     {"GUI\\Menu", eSoundEntryType_Gui},
                {"world/ambience", eSoundEntryType_World}, {"guiworld/radio", eSoundEntryType_GuiWorld},
                {"world", eSoundEntryType_World},  {"worldclean/x", eSoundEntryType_WorldClean},
                {"music/themes", eSoundEntryType_WorldClean}};
  // The category also serves as the event's name, so one string both finds the data and gives its
  // path.
  for (const auto& c : vCases) backEnd.mEvents.mmapData.emplace(c.msCategory, cTestEventData(c.msCategory, c.msCategory));
  backEnd.mEvents.mmapData.emplace("limited", cTestEventData("limited", "gui/x"));
  // Declared after the back end, the handler is destroyed before it. Events need no resources, so
  // null is enough here.
  cSoundHandler handler(&backEnd, nullptr);
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msCategory);
    cSoundEntry* pEntry = handler.PlaySoundEvent(c.msCategory, 1, {0, 0, 0}, {0, 0, 0}, false);
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(pEntry->GetType(), c.mlType);
    EXPECT_EQ(pEntry->GetDataType(), eSoundEntryDataType_Event);
    // Reverb is turned on for world entries and stays off for the other types, WorldClean
    // included.
    EXPECT_EQ(static_cast<cTestEvent*>(pEntry->GetEvent())->mbReverb, c.mlType == eSoundEntryType_World);
  }
  int lCode = 0;
  test::cLogCapture log;
  EXPECT_EQ(handler.PlaySoundEvent("limited", 1, {0, 0, 0}, {0, 0, 0}, false, &lCode), nullptr);
  EXPECT_EQ(lCode, 2);
  // This check has to come before the play of the missing event, which does write a line.
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(handler.PlaySoundEvent("missing", 1, {0, 0, 0}, {0, 0, 0}, false, &lCode), nullptr);
  EXPECT_EQ(lCode, 1);
  EXPECT_EQ(log.Count("ERROR: Could not find sound event data missing\n"), 1);
  // Ended events go back to the event system.
  handler.StopAll(eSoundEntryType_All, false);
  handler.Update(0.1f);
  // The seven cases made seven events. The limited and the missing play made none, so there is
  // nothing more to return.
  EXPECT_EQ(backEnd.mEvents.mlDestroyed, 7);
}


// A sound is blocked by a sound-blocking body on the straight line to the listener, in a real
// physics world; other bodies and bodies off the line let it through.
TEST_F(SoundHandlerTest, OnlySoundBlockingBodiesBetweenSoundAndListenerBlockIt) {
  // Height 1 is used for the listener and for most sounds, which keeps their lines level and
  // within the wall's height.
  const cVector3f vListener(0, 1, 0);
  mBed.BackEnd()->SetListenerAttributes(vListener, cVector3f(0, 0, 0), cVector3f(0, 0, 1), cVector3f(0, 1, 0));
  // Without a listener world, or with one that has no physics, there is nothing to test against
  // and the answer is not blocked.
  EXPECT_FALSE(H()->CheckSoundIsBlocked(cVector3f(0, 1, 10))) << "no listener world";

  cWorld world("w", nullptr, mBed.Resources(), mBed.Sound(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
               nullptr);
  H()->SetListenerWorld(&world);
  EXPECT_FALSE(H()->CheckSoundIsBlocked(cVector3f(0, 1, 10))) << "a world without physics";

  cLowLevelPhysicsNewton physics;
  std::unique_ptr<iPhysicsWorld> pPhysics(physics.CreateWorld(false));
  world.SetPhysicsWorld(pPhysics.get(), false);
  // A wall across z = 5, 20 wide and 10 high, and a sound-neutral crate beyond it at z = -5.
  iPhysicsBody* pWall = pPhysics->CreateBody("wall", pPhysics->CreateBoxShape(cVector3f(20, 10, 0.5f), nullptr), 0);
  pWall->SetPosition(cVector3f(0, 0, 5));
  iPhysicsBody* pCrate = pPhysics->CreateBody("crate", pPhysics->CreateBoxShape(cVector3f(2, 2, 2), nullptr), 0);
  pCrate->SetPosition(cVector3f(0, 1, -5));

  // The lines cross z = 5 halfway to z = 10. Towards (0, 20, 10) the height there is 10.5, above
  // the top at 5. Towards (30, 1, 10) x is 15, past the end at 10. The sound at z = 3 stops short
  // of the wall.
  const struct {
    bool mbWallBlocks;
    bool mbCrateBlocks;
    cVector3f mvSound;
    bool mbBlocked;
  } vCases[] = {
      {true, false, cVector3f(0, 1, 10), true},     // behind the wall
      {false, false, cVector3f(0, 1, 10), false},   // the wall does not block sound
      {true, false, cVector3f(0, 1, 3), false},     // on the listener's side
      {true, false, cVector3f(0, 20, 10), false},   // the line passes over the wall
      {true, false, cVector3f(0, 1, -10), false},   // behind the crate, which lets sound through
      {true, true, cVector3f(0, 1, -10), true},     // the crate blocks as well
      {true, true, cVector3f(30, 1, 10), false},    // around the wall's end
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(testing::Message() << c.mvSound.x << " " << c.mvSound.y << " " << c.mvSound.z << " wall "
                                    << c.mbWallBlocks << " crate " << c.mbCrateBlocks);
    // Both flags are set for each case, so none inherits them from the case before.
    pWall->SetBlocksSound(c.mbWallBlocks);
    pCrate->SetBlocksSound(c.mbCrateBlocks);
    EXPECT_EQ(H()->CheckSoundIsBlocked(c.mvSound), c.mbBlocked);
  }
  // A blocked answer does not stick to the next check.
  pWall->SetBlocksSound(true);
  EXPECT_TRUE(H()->CheckSoundIsBlocked(cVector3f(0, 1, 10)));
  EXPECT_FALSE(H()->CheckSoundIsBlocked(cVector3f(0, 1, 3)));

  // The handler belongs to the fixture and outlives the local world, so it has to let go of it
  // here. The world in turn is destroyed after the physics world, which is why that one is
  // detached next.
  H()->SetListenerWorld(nullptr);
  world.SetPhysicsWorld(nullptr, false);
}

}  // namespace
}  // namespace vyke
