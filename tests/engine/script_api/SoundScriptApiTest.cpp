/*
 * Runs small compiled scripts against C++ test doubles of channels, events, event data, projects
 * and back ends, and checks both the text the scripts return and what reached the doubles. One
 * script engine serves the whole suite; a case builds a named module on it, then passes an object
 * in through RunWith or calls a function that takes none. Cases for the cSound_ functions also
 * publish a local cSound through SetEngineScriptModules, which is global state, and put back an
 * empty set at their end. The doubles count or record calls, so a case can tell a value kept by
 * the object from one fetched from the back end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "engine/script_api/EngineScriptModules.h"
#include "engine/sound/LowLevelSound.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundChannel.h"
#include "engine/sound/SoundEntry.h"
#include "engine/sound/SoundEvent.h"
#include "engine/sound/SoundEventData.h"
#include "engine/sound/SoundEventProject.h"
#include "engine/sound/SoundEventSystem.h"
#include "engine/system/System.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using namespace AngelScript;

// A back-end channel that keeps what it is given, as the sound library's channel does, and counts
// every call that reaches it.
class cCountingChannel : public iSoundChannel {
 public:
  // Both base arguments are null, so this channel has no data behind it; the first case relies on
  // that when its script expects GetData() to be null.
  cCountingChannel() : iSoundChannel(nullptr, nullptr) {}
  void Play() override { ++mlCalls; }
  // Play does not reset mlStops, so one Stop makes IsPlaying false for the rest of the channel's
  // life.
  void Stop() override { ++mlCalls, ++mlStops; }
  void SetChannelGroup(iSoundChannelGroup*) override { ++mlCalls; }
  void AddDSP(iSoundDSP*) override { ++mlCalls; }
  // The setters count the call and store the value in a member inherited from iSoundChannel.
  // Getters not overridden here, such as GetVolume, read those members without touching mlCalls,
  // which is how a case tells a plain read from a back-end call.
  void SetPaused(bool abX) override { ++mlCalls, mbPaused = abX; }
  void SetLooping(bool abX) override { ++mlCalls, mbLooping = abX; }
  void SetSpeed(float afX) override { ++mlCalls, mfSpeed = afX; }
  void SetVolume(float afX) override { ++mlCalls, mfVolume = afX; }
  void SetPan(float afX) override { ++mlCalls, mfPan = afX; }
  // The comma operator counts first and then returns the right-hand value, so queries that reach
  // this class show up in mlCalls too.
  bool Is3D() override { return ++mlCalls, false; }
  bool IsVirtual() override { return ++mlCalls, false; }
  void SetPriority(int alX) override { ++mlCalls, mlPriority = alX; }
  // Unlike GetVolume this getter is overridden, so reading the priority through it counts as a
  // call.
  int GetPriority() override { return ++mlCalls, mlPriority; }
  void SetPostionIsHeadRelative(bool abX) override { ++mlCalls, mbPositionRelative = abX; }
  void SetPosition(const cVector3f& avX) override { ++mlCalls, mvPosition = avX; }
  void SetVelocity(const cVector3f& avX) override { ++mlCalls, mvVelocity = avX; }
  void SetReverbActive(bool abX) override { ++mlCalls, mbReverbActive = abX; }
  void SetReverbAmount(float afX) override { ++mlCalls, mfReverbAmount = afX; }
  void SetSpeakerSpread(float afX) override { ++mlCalls, mfSpeakerSpread = afX; }
  void SetMinDistance(float afX) override { ++mlCalls, mfMinDistance = afX; }
  void SetMaxDistance(float afX) override { ++mlCalls, mfMaxDistance = afX; }
  // Reads true from construction, without any Play, until the first Stop. The fade case needs
  // this: its entry must report playing before the fade out and not after.
  bool IsPlaying() override { return ++mlCalls, mlStops == 0; }
  float GetElapsedTime() override { return ++mlCalls, mfElapsed; }
  float GetTotalTime() override { return ++mlCalls, 0.f; }
  // Stored so that GetElapsedTime gives it back; a setter that dropped the value would fail
  // wherever a getter is compared with what was set.
  void SetElapsedTime(float afX) override { ++mlCalls, mfElapsed = afX; }
  bool IsPriorityReleased() override { return ++mlCalls, false; }
  void GetSpectrum(int, tFloatVec&) override { ++mlCalls; }
  void GetAverageSpectrum(tFloatVec&, int) override { ++mlCalls; }

  int mlCalls = 0;
  int mlStops = 0;
  // Priority and elapsed time are kept here because their getters are overridden above; the other
  // values live in the base class.
  int mlPriority = 0;
  float mfElapsed = 0;
};

// Event data called "steps" with exactly one parameter, "speed" at index 0. The event systems
// further down find data by comparing with this name, so renaming it changes which script lookups
// succeed.
class cParamEventData : public iSoundEventData {
 public:
  cParamEventData() : iSoundEventData("steps") { mvParams.emplace_back("speed", 0, 0.f, 4.f); }
  bool IsOneShot() const override { return false; }
  bool IsHeadRelative() const override { return false; }
  float GetMaxDistance() const override { return 10; }
  float GetMinDistance() const override { return 1; }
};

// The engine is built once for the suite, so the script API is registered once and not per case.
// Its constructor and destructor clear the script API registries, so a second engine must not be
// created or destroyed while this one is in use. Modules stay between cases; building one under a
// name already used replaces the earlier one.
class SoundScriptApiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpEngine = new test::cScriptApiTestEngine(); }
  static void TearDownTestSuite() {
    delete gpEngine;
    gpEngine = nullptr;
  }
  // Valid only between SetUpTestSuite and TearDownTestSuite; outside them the pointer is null.
  static test::cScriptApiTestEngine& Script() { return *gpEngine; }
  static test::cScriptApiTestEngine* gpEngine;
};
test::cScriptApiTestEngine* SoundScriptApiTest::gpEngine = nullptr;

TEST_F(SoundScriptApiTest, ChannelGettersReadWhatTheChannelKeeps) {
  // The message after << is evaluated only when the expectation fails, so front() is not called on
  // an empty log.
  EXPECT_TRUE(Script().RegistrationLog().empty()) << Script().RegistrationLog().front();
  // The functions return a tString even when they have nothing to say, because RunWith reads the
  // return object as a string.
  asIScriptModule* pModule = Script().Build("channel", R"(
    tString Set(iSoundChannel@ c) { c.SetVolume(0.5f); c.SetMinDistance(2); c.SetMaxDistance(10); return ""; }
    tString Read(iSoundChannel@ c) {
      return (c.GetVolume () == 0.5f ? "0.5" : "?") + " " + (c.GetMinDistance() == 2 ? "2" : "?") + " " +
             (c.GetMaxDistance() == 10 ? "10" : "?") + " " + (c.GetData() is null);
    }
    tString Drop(iSoundChannel@ c) { iSoundChannel@ other = c; @other = null; return ""; }
  )");
  ASSERT_NE(pModule, nullptr);
  cCountingChannel channel;
  Script().RunWith(pModule, "tString Set(iSoundChannel@)", &channel);
  // One call for each of the three setters in Set. This is the baseline for the check after Read,
  // which must leave the count unchanged.
  EXPECT_EQ(channel.mlCalls, 3);
  EXPECT_EQ(Script().RunWith(pModule, "tString Read(iSoundChannel@)", &channel), "0.5 2 10 true");
  // The getters are reads of the channel's own values: no call reached the back end.
  EXPECT_EQ(channel.mlCalls, 3);
  // Dropping every script handle neither stops nor frees the channel.
  Script().RunWith(pModule, "tString Drop(iSoundChannel@)", &channel);
  // The channel lives on the C++ stack, so script handles must not own it: a release that deleted
  // it would free memory that never came from the heap.
  EXPECT_EQ(channel.mlStops, 0);
  EXPECT_EQ(channel.GetVolume(), 0.5f);
}

TEST_F(SoundScriptApiTest, EventDataUsersAndParameters) {
  // The user count goes 1, 2, 1, so HasUsers is true, and then 0, so it is false. Index 0 finds
  // the one parameter; index 1, index -1 and an unknown name must each give null and not raise an
  // exception, since RunWith expects the script to finish.
  asIScriptModule* pModule = Script().Build("eventdata", R"(
    tString Users(iSoundEventData@ d) {
      d.IncUserCount(); d.IncUserCount(); d.DecUserCount();
      tString s = "" + d.HasUsers();
      d.DecUserCount();
      return s + " " + d.HasUsers() + " " + d.GetName() + " " + d.GetParamNum() + " " + d.GetParam(0).GetName() + " " +
             (d.GetParam(1) is null) + " " + (d.GetParam(-1) is null) + " " + (d.GetParamFromName("none") is null) +
             " " + d.GetParamFromName("speed").GetIndex();
    }
  )");
  ASSERT_NE(pModule, nullptr);
  cParamEventData data;
  EXPECT_EQ(Script().RunWith(pModule, "tString Users(iSoundEventData@)", &data), "true false steps 1 speed true true true 0");
}

// Differs from its base only in Is3D, so the pair shows that the script gets the object's own
// virtual answer; the plain data answers false.
class c3DEventData : public cParamEventData {
 public:
  bool Is3D() const override { return true; }
};

class cSizedProject : public iSoundEventProject {
 public:
  explicit cSizedProject(size_t alBytes) : mlBytes(alBytes) {}
  const tString& GetName() const override { return msName; }
  size_t GetMemoryUsed() override { return mlBytes; }
  // Indexing the map with an unknown path adds an empty list and returns it, so a missing path
  // needs no special case.
  tStringVec GetGroupNames(const tString& asPath) override { return mmapGroups[asPath]; }
  tStringVec GetEventNames(const tString& asPath) override { return mmapEvents[asPath]; }

  tString msName = "music";
  size_t mlBytes;
  // None unless a test gives some.
  std::map<tString, tStringVec> mmapGroups;
  std::map<tString, tStringVec> mmapEvents;
};

// The data's own answer; a project's memory beyond the script's uint reads as its largest value.
TEST_F(SoundScriptApiTest, EventDataIs3DAndProjectMemory) {
  asIScriptModule* pModule = Script().Build("eventdata3d", R"(
    tString Is3D(iSoundEventData@ d) { return "" + d.Is3D(); }
    tString Memory(iSoundEventProject@ p) { return p.GetName() + " " + p.GetMemoryUsed(); }
  )");
  ASSERT_NE(pModule, nullptr);
  cParamEventData flat;
  c3DEventData spatial;
  EXPECT_EQ(Script().RunWith(pModule, "tString Is3D(iSoundEventData@)", &flat), "false");
  EXPECT_EQ(Script().RunWith(pModule, "tString Is3D(iSoundEventData@)", &spatial), "true");
  // The last case is 2^33 = 8589934592 bytes, above the 32-bit maximum of 4294967295. Cutting off
  // the high bits would give 0, so the expected text tells clamping from truncation. The shift
  // needs a 64-bit size_t.
  const struct {
    size_t mlBytes;
    const char* mpText;
  } kCases[] = {{0, "music 0"}, {123456, "music 123456"}, {size_t(1) << 33, "music 4294967295"}};
  for (const auto& c : kCases) {
    cSizedProject project(c.mlBytes);
    EXPECT_EQ(Script().RunWith(pModule, "tString Memory(iSoundEventProject@)", &project), c.mpText);
  }
}

// A project whose groups and events are listed per path; a path it does not have lists nothing.
class cListedProject : public iSoundEventProject {
 public:
  const tString& GetName() const override { return msName; }
  size_t GetMemoryUsed() override { return 0; }
  tStringVec GetGroupNames(const tString& asPath) override { return mmapGroups[asPath]; }
  tStringVec GetEventNames(const tString& asPath) override { return mmapEvents[asPath]; }

  tString msName = "level";
  // The empty path is the project's top level; other keys are group paths without the project's
  // name. "Level1" is both listed as a group and used as a key with contents of its own.
  std::map<tString, tStringVec> mmapGroups{{"", {"Level1", "Music"}}, {"Level1", {"Deep"}}};
  std::map<tString, tStringVec> mmapEvents{{"", {"Wind", "Rain", "Drip"}}, {"Level1", {"Theme"}}};
};

// The names land in the script's array in the project's order, and each call replaces what the
// array held before, down to nothing for a path the project does not have.
TEST_F(SoundScriptApiTest, ProjectNamesFillAndReplaceTheScriptArray) {
  // Join puts the length in front, so leftovers would show. The array starts with five names and
  // the first call must leave 3, not 8 or 5; the later calls shrink it to 1, grow it to 2, shrink
  // it to 1 and empty it.
  asIScriptModule* pModule = Script().Build("projectnames", R"(
    tString Join(array<tString>& names) {
      tString s = "" + names.length() + ":";
      for (uint i = 0; i < names.length(); ++i) s += " " + names[i];
      return s;
    }
    tString Names(iSoundEventProject@ p) {
      array<tString> names = {"old1", "old2", "old3", "old4", "old5"};
      p.GetEventNames("", names);
      tString s = Join(names);
      p.GetEventNames("Level1", names);
      s += " | " + Join(names);
      p.GetGroupNames("", names);
      s += " | " + Join(names);
      p.GetGroupNames("Level1", names);
      s += " | " + Join(names);
      p.GetEventNames("Nowhere", names);
      return s + " | " + Join(names);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  cListedProject project;
  EXPECT_EQ(Script().RunWith(pModule, "tString Names(iSoundEventProject@)", &project),
            "3: Wind Rain Drip | 1: Theme | 2: Level1 Music | 1: Deep | 0:");
}

// The time stamp is 0 until a user comes and then the application time of the last one; a
// project has data while its count is above 0.
TEST_F(SoundScriptApiTest, EventDataTimeStampAndProjectDataCount) {
  // Data counts up twice and down once, leaving 1, so HasData is true; the next decrement brings
  // it to 0 and false. A plain flag cleared by the first decrement would fail here.
  asIScriptModule* pModule = Script().Build("stamps", R"(
    tString Unused(iSoundEventData@ d) { return "" + d.GetTimeStamp(); }
    tString Used(iSoundEventData@ d) { d.IncUserCount(); return "" + d.GetTimeStamp(); }
    tString Data(iSoundEventProject@ p) {
      tString s = "" + p.HasData();
      p.IncDataCount(); p.IncDataCount(); p.DecDataCount();
      s += " " + p.HasData();
      p.DecDataCount();
      return s + " " + p.HasData();
    }
  )");
  ASSERT_NE(pModule, nullptr);
  cParamEventData data;
  EXPECT_EQ(Script().RunWith(pModule, "tString Unused(iSoundEventData@)", &data), "0");
  // The clock is read before and after the script, so the stamp can be checked against a range
  // without knowing the exact time.
  const uint32_t lBefore = cSystem::GetApplicationTime();
  const uint32_t lStamp =
      static_cast<uint32_t>(std::stoul(Script().RunWith(pModule, "tString Used(iSoundEventData@)", &data)));
  const uint32_t lAfter = cSystem::GetApplicationTime();
  EXPECT_GE(lStamp, lBefore);
  EXPECT_LE(lStamp, lAfter);
  // The script's text and the C++ getter must agree, which also shows that the number survived the
  // trip through a string.
  EXPECT_EQ(lStamp, data.GetTimeStamp());
  cListedProject project;
  EXPECT_EQ(Script().RunWith(pModule, "tString Data(iSoundEventProject@)", &project), "false true false");
}

// An event that keeps its position and velocity and answers nothing else.
class cMovingEvent : public iSoundEvent {
 public:
  // CreateEvent below ignores the data it is given, so the event reports none.
  iSoundEventData* GetData() override { return nullptr; }
  void Start() override {}
  void Stop(bool) override {}
  void SetPaused(bool) override {}
  bool GetPaused() override { return false; }
  void SetVolume(float) override {}
  float GetVolume() override { return 0; }
  void SetSpeed(float) override {}
  float GetSpeed() override { return 0; }
  void SetPosition(const cVector3f& avPos) override { mvPosition = avPos; }
  cVector3f GetPosition() override { return mvPosition; }
  void SetVelocity(const cVector3f& avVel) override { mvVelocity = avVel; }
  cVector3f GetVelocity() const override { return mvVelocity; }
  void SetPostionIsHeadRelative(bool) override {}
  bool GetPostionIsHeadRelative() override { return false; }
  void SetMinDistance(float) override {}
  void SetMaxDistance(float) override {}
  float GetMinDistance() override { return 0; }
  float GetMaxDistance() override { return 0; }
  void SetReverbActive(bool) override {}
  bool GetReverbActive() override { return false; }
  void SetReverbAmount(float) override {}
  float GetReverbAmount() override { return 0; }
  void SetSpeakerSpread(float) override {}
  float GetSpeakerSpread() override { return 0; }
  bool IsPlaying() override { return false; }
  bool IsPriorityReleased() override { return false; }
  bool Is3D() override { return true; }
  bool IsOneShot() override { return false; }
  float GetElapsedTime() override { return 0; }
  float GetTotalTime() override { return 0; }
  float GetAudibility() override { return 0; }
  void GetAverageSpectrum(tFloatVec&, int) override {}
  void SetParam(const tString&, float) override {}
  void SetParam(int, float) override {}
  float GetParam(int) override { return 0; }

  cVector3f mvPosition = cVector3f(0, 0, 0);
  cVector3f mvVelocity = cVector3f(0, 0, 0);
};

// The velocity a script reads is the one the event keeps, beside its position.
TEST_F(SoundScriptApiTest, AnEventGivesBackItsVelocity) {
  // Position and velocity get different values, so a getter wired to the wrong one would show in
  // the text.
  asIScriptModule* pModule = Script().Build("eventvelocity", R"(
    tString Move(iSoundEvent@ e) {
      e.SetPosition(cVector3f(1, 2, 3));
      e.SetVelocity(cVector3f(4, -5, 0.5f));
      cVector3f v = e.GetVelocity();
      cVector3f p = e.GetPosition();
      return "" + v.x + " " + v.y + " " + v.z + " " + p.x;
    })");
  ASSERT_NE(pModule, nullptr);
  cMovingEvent event;
  // Floats joined to a string print with six decimals. The chosen numbers are exact in binary, so
  // the text and the vector comparison below need no tolerance.
  EXPECT_EQ(Script().RunWith(pModule, "tString Move(iSoundEvent@)", &event), "4.000000 -5.000000 0.500000 1.000000");
  EXPECT_EQ(event.mvVelocity, cVector3f(4, -5, 0.5f));
}

// An event system of one event data that makes moving events and frees each handed back.
class cMovingEventSystem : public iSoundEventSystem {
 public:
  iSoundEventData* CreateEventData(const tString& asName, int, bool) override {
    // The data is a member of the system and is handed out by address, so it stays owned here and
    // must not be freed by whoever asked for it.
    return asName == mData.GetName() ? &mData : nullptr;
  }
  iSoundEvent* CreateEvent(iSoundEventData*, bool* apRefused) override {
    // The out parameter is optional; the case below passes null when it makes the engine's event.
    if (apRefused) *apRefused = false;
    // Each event has its own allocation, so its address holds when the vector grows. Scripts and
    // cases keep raw pointers to these events.
    mvEvents.push_back(std::make_unique<cMovingEvent>());
    return mvEvents.back().get();
  }
  void DestroyEvent(iSoundEvent* apEvent) override {
    // Counted before the lookup, so a request for an event not in the list counts too. Together
    // with the vector this shows both how many requests arrived and which events are left.
    ++mlDestroyed;
    std::erase_if(mvEvents, [apEvent](const auto& apOwn) { return apOwn.get() == apEvent; });
  }
  cParamEventData mData;
  std::vector<std::unique_ptr<cMovingEvent>> mvEvents;
  int mlDestroyed = 0;
};

// The smallest back end cSound can be given here: Init accepts any arguments, and the event system
// is a member, so it lives as long as the back end.
class cMovingEventBackEnd : public iLowLevelSound {
 public:
  bool Init(cResources*, int, int, int) override { return true; }
  void UpdateSound(float) override {}
  iSoundEventSystem* GetEventSystem() override { return &mEvents; }
  cMovingEventSystem mEvents;
};

// A script destroys only the events it made: a second destroy, or one of an event the engine made
// (an entry's), is refused with a line and the engine's event plays on.
TEST_F(SoundScriptApiTest, AScriptDestroysOnlyTheEventsItMade) {
  // Declared before the sound that points to it, so it is destroyed after it; locals go in reverse
  // order.
  cMovingEventBackEnd backEnd;
  cSound sound(&backEnd);
  sound.Init(nullptr, -1, 8, 8);
  cEngineScriptModules modules;
  modules.mpSound = &sound;
  SetEngineScriptModules(modules);
  // Made directly on the event system and not through cSound_CreateEvent, so the script side has
  // no record of having made it.
  iSoundEvent* pEngines = backEnd.mEvents.CreateEvent(&backEnd.mEvents.mData, nullptr);
  // Only the first destroy should go through. The second passes a handle whose event is already
  // gone, and the third passes a live event that the script did not make; these are two different
  // refusals with their own log lines.
  asIScriptModule* pModule = Script().Build("eventdestroys", R"(
    tString Destroy(iSoundEvent@ apEngines) {
      iSoundEvent@ e = cSound_CreateEvent(cSound_GetEventData("steps", true, false), false);
      if (e is null) return "none";
      cSound_DestroyEvent(e);
      cSound_DestroyEvent(e);
      cSound_DestroyEvent(apEngines);
      return "done";
    })");
  ASSERT_NE(pModule, nullptr);
  {
    // The capture covers just the script run, so messages from setting up the sound or building
    // the module do not enter the counts.
    test::cLogCapture log;
    EXPECT_EQ(Script().RunWith(pModule, "tString Destroy(iSoundEvent@)", pEngines), "done");
    EXPECT_EQ(log.CountContaining("A destroyed object was passed to a script call"), 1);
    EXPECT_EQ(log.CountContaining("cSound_DestroyEvent: Can't destroy sound event"), 1);
    // One error for each of the two refusals, so the run logged no further error.
    EXPECT_EQ(log.CountContaining("ERROR"), 2);
  }
  // Just the first destroy reached the event system; the refused ones were stopped before it.
  EXPECT_EQ(backEnd.mEvents.mlDestroyed, 1);
  // Must be an ASSERT, because front() on an empty vector in the next check is undefined.
  ASSERT_EQ(backEnd.mEvents.mvEvents.size(), 1u);
  EXPECT_EQ(backEnd.mEvents.mvEvents.front().get(), pEngines);
  // The published set points at the local sound, so it is replaced with an empty one before that
  // sound goes out of scope.
  SetEngineScriptModules(cEngineScriptModules());
}

// An entry without a sound: the multipliers are its own; indexed parameters outside the list
// give 0 and an empty name.
// Each setter of one value that a channel or an entry has gives back through its getter what
// the script set; the entry passes its values on to the channel it plays.
TEST_F(SoundScriptApiTest, EachChannelAndEntrySetterIsReadBackByItsGetter) {
  // The entry owns the channel it plays and deletes it.
  auto* pChannel = new cCountingChannel();
  cSoundEntry entry("door", 1.f, 1.f, 1, 42, eSoundEntryDataType_Channel, nullptr);
  entry.SetChannel(pChannel);
  int lPairs = 0;
  // SetterRoundTrips writes its script from the type's registered methods, so a newly registered
  // setter with a matching getter is covered without a change here. It returns the names of
  // failing setters; the empty string means there were none.
  EXPECT_EQ(Script().SetterRoundTrips("iSoundChannel", pChannel, {}, &lPairs), "");
  // A sweep that found no pairs would also return an empty string, so the lower bound keeps the
  // check above from passing on nothing. Each call overwrites lPairs, so the two counts do not add
  // up.
  EXPECT_GE(lPairs, 10);
  EXPECT_EQ(Script().SetterRoundTrips("cSoundEntry", &entry, {}, &lPairs), "");
  EXPECT_GE(lPairs, 10);
}

// The fades a script starts move the multipliers by speed x step each update and stop at their
// target; setting a multiplier ends its fade there; a fade out stops the sound once silent.
TEST_F(SoundScriptApiTest, EntryFadesAScriptStartsMoveTheMultipliers) {
  asIScriptModule* pModule = Script().Build("entry_fades", R"(
    tString FadeVolume(cSoundEntry@ e) { e.FadeVolumeMulTo(0.5f, 2); e.FadeSpeedMulTo(2, 1); return ""; }
    tString SetVolume(cSoundEntry@ e) { e.FadeVolumeMulTo(0, 1); e.SetVolumeMul(0.25f); return ""; }
    tString In(cSoundEntry@ e) { e.FadeIn(0.75f, 1); return ""; }
    tString Out(cSoundEntry@ e) { e.FadeOut(10); return ""; }
    tString Muls(cSoundEntry@ e) { return e.GetVolumeMul() + " " + e.GetSpeedMul() + " " + e.IsPlaying(); }
  )");
  ASSERT_NE(pModule, nullptr);
  auto* pChannel = new cCountingChannel();
  cSoundEntry entry("wind", 1.f, 1.f, 1, 7, eSoundEntryDataType_Channel, nullptr);
  entry.SetChannel(pChannel);
  // Runs the script anew at each use and so reads the entry's current state: volume multiplier,
  // speed multiplier, then whether it plays.
  const auto Muls = [&] { return Script().RunWith(pModule, "tString Muls(cSoundEntry@)", &entry); };

  Script().RunWith(pModule, "tString FadeVolume(cSoundEntry@)", &entry);
  // The steps are powers of two, so the sums are exact in float and the results can be compared as
  // text.
  entry.Update(0.125f);
  // 1 - 2 x 0.125 and 1 + 1 x 0.125; then the volume stops at its target 0.5.
  EXPECT_EQ(Muls(), "0.750000 1.125000 true");
  // The volume would go to 0.75 - 2 x 0.25 = 0.25, past its target, and is held at 0.5. The speed
  // goes on from 1.125 to 1.375.
  entry.Update(0.25f);
  EXPECT_EQ(Muls(), "0.500000 1.375000 true");

  // Starts a fade to 0 and then sets 0.25. If the fade survived the set, the next update would
  // bring the volume to 0; the speed fade is separate and moves on to 1.625.
  Script().RunWith(pModule, "tString SetVolume(cSoundEntry@)", &entry);
  entry.Update(0.25f);
  EXPECT_EQ(Muls(), "0.250000 1.625000 true");

  Script().RunWith(pModule, "tString In(cSoundEntry@)", &entry);
  // FadeIn starts from silence at once, before any update, although the volume was 0.25. The first
  // eight characters are just the volume, as in "0.000000".
  EXPECT_EQ(Muls().substr(0, 8), "0.000000");
  // 0 + 1 x 0.5 = 0.5, still short of the 0.75 target. The speed would pass 2 in this step (1.625
  // + 0.5) and stops there, which the last check sees.
  entry.Update(0.5f);
  EXPECT_EQ(Muls().substr(0, 8), "0.500000");

  Script().RunWith(pModule, "tString Out(cSoundEntry@)", &entry);
  // At speed 10 one step of 0.25 is more than enough to go from 0.5 to 0. The loop allows up to
  // four updates because the stop may come on a later one, and the bound ends it if the stop never
  // comes.
  for (int i = 0; i < 4 && pChannel->mlStops == 0; ++i) entry.Update(0.25f);
  EXPECT_GT(pChannel->mlStops, 0);
  // Playing turns false because the entry's answer follows its channel, which has now been
  // stopped.
  EXPECT_EQ(Muls(), "0.000000 2.000000 false");
}

TEST_F(SoundScriptApiTest, EntryMultipliersAndParametersOutsideTheList) {
  // The entry has no channel and no parameters, so SetParam(5) must change nothing and the count
  // stays 0. The floats are compared inside the script, since joined to a string they would print
  // as "0.250000".
  asIScriptModule* pModule = Script().Build("entry", R"(
    tString Entry(cSoundEntry@ e) {
      e.SetVolumeMul(0.25f);
      e.SetParam(5, 1.0f);
      return (e.GetVolumeMul() == 0.25f ? "0.25" : "?") + " " + e.GetParamNum() + " " +
             (e.GetParamValue(5) == 0 ? "0" : "?") + " " + (e.GetParamValue(-1) == 0 ? "0" : "?") + " [" +
             e.GetParamName(3) + "] " + e.GetName() + " " + e.GetId();
    }
  )");
  ASSERT_NE(pModule, nullptr);
  cSoundEntry entry("door", 1.f, 1.f, 1, 42, eSoundEntryDataType_Channel, nullptr);
  EXPECT_EQ(Script().RunWith(pModule, "tString Entry(cSoundEntry@)", &entry), "0.25 0 0 0 [] door 42");
}

// An event system that keeps what the script's calls asked of it.
class cRecordingEventSystem : public iSoundEventSystem {
 public:
  iSoundEventData* CreateEventData(const tString& asName, int alFlags, bool abNonBlockingLoad) override {
    // Recorded before the lookup, so requests for unknown names appear in msCalls as well. An
    // entry reads "data steps 1 0;": name, flags, then the non-blocking choice.
    msCalls += "data " + asName + " " + std::to_string(alFlags) + " " + (abNonBlockingLoad ? "1" : "0") + ";";
    return asName == mData.GetName() ? &mData : nullptr;
  }
  iSoundEventProject* LoadProject(const tString& asName) override {
    msCalls += "project " + asName + ";";
    return asName == mProject.GetName() ? &mProject : nullptr;
  }
  void DestroyUnusedData(int alMaxAmount, int alMaxAgeMs, bool abRemoveUnusedProjects, bool abRemovePreloaded) override {
    // The two flags are written without a blank between them, so true and false come out as "10".
    msCalls += "unused " + std::to_string(alMaxAmount) + " " + std::to_string(alMaxAgeMs) + " " +
               (abRemoveUnusedProjects ? "1" : "0") + (abRemovePreloaded ? "1" : "0") + ";";
  }
  size_t GetMemoryUsed() override { return 123456; }
  cParamEventData mData;
  cSizedProject mProject{64};
  tString msCalls;
};

class cRecordingEventBackEnd : public iLowLevelSound {
 public:
  bool Init(cResources*, int, int, int) override { return true; }
  void UpdateSound(float) override {}
  iSoundEventSystem* GetEventSystem() override { return &mEvents; }
  cRecordingEventSystem mEvents;
};

// The event functions of a script reach the low-level sound's event system with their arguments
// in order; a name it has nothing of gives null.
TEST_F(SoundScriptApiTest, EventFunctionsReachTheEventSystem) {
  cRecordingEventBackEnd backEnd;
  cSound sound(&backEnd);
  sound.Init(nullptr, -1, 8, 8);
  cEngineScriptModules modules;
  modules.mpSound = &sound;
  SetEngineScriptModules(modules);
  // Run takes no object, so the case uses Call, which copies the returned string, instead of
  // RunWith.
  asIScriptModule* pModule = Script().Build("eventsystem", R"(
    tString Run() {
      tString s = "" + (cSound_GetEventProject("music") is null) + " " + (cSound_GetEventProject("none") is null) + " " +
                  (cSound_GetEventData("steps", true, false) is null) + " " +
                  (cSound_GetEventData("none", false, true) is null) + " " + cSound_GetEventSystemMemoryUsed();
      cSound_DestroyUnusedData(3, 2000, true, false);
      return s;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // The script prints "is null", so false means found: "music" and "steps" exist, and both "none"
  // lookups give null.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Run()"), "false true false true 123456");
  EXPECT_EQ(backEnd.mEvents.msCalls, "project music;project none;data steps 1 0;data none 0 1;unused 3 2000 10;");
  SetEngineScriptModules(cEngineScriptModules());
}

// The preload functions queue the project's events, which are then asked for with the
// script's non-blocking choice.
TEST_F(SoundScriptApiTest, PreloadFunctionsQueueTheEventsOfTheProjectOrGroup) {
  cRecordingEventBackEnd backEnd;
  // Paths inside the project leave out its name: the script's "music/a" is looked up here as "a",
  // and its subgroup as "a/deep".
  backEnd.mEvents.mProject.mmapGroups = {{"", {"a"}}, {"a", {"deep"}}};
  backEnd.mEvents.mProject.mmapEvents = {{"a", {"e1"}}, {"a/deep", {"e2"}}};
  cSound sound(&backEnd);
  sound.Init(nullptr, -1, 8, 8);
  cEngineScriptModules modules;
  modules.mpSound = &sound;
  SetEngineScriptModules(modules);
  // PreloadProject queues e1 and e2. The first PreloadGroup leaves out subgroups and queues e1
  // alone; the second includes them and queues both. That makes 2 + 1 + 2 = 5 entries, and
  // repeated events are not merged.
  asIScriptModule* pModule = Script().Build("eventpreload", R"(
    void Run() {
      cSound_PreloadProject("music", true);
      cSound_PreloadGroup("music/a", false, false);
      cSound_PreloadGroup("music/a", true, true);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  ASSERT_TRUE(Script().Run(pModule, "void Run()"));
  // The preload calls load the project each time but ask for no event data yet; that is left to
  // Update.
  EXPECT_EQ(backEnd.mEvents.msCalls, "project music;project music;project music;");
  EXPECT_EQ(backEnd.mEvents.GetPreloadQueueSize(), 5u);
  // Cleared so that the comparison below holds only what the updates ask for.
  backEnd.mEvents.msCalls.clear();
  for (int i = 0; i < 151 + 16 * 4; ++i) backEnd.mEvents.Update();
  // The requests come in queue order. The third entry ends in 0 because it came from the group
  // call with non-blocking off, so the choice is kept per queued event.
  EXPECT_EQ(backEnd.mEvents.msCalls,
            "data music/a/e1 1 1;data music/a/deep/e2 1 1;data music/a/e1 1 0;data music/a/e1 1 1;"
            "data music/a/deep/e2 1 1;");
  SetEngineScriptModules(cEngineScriptModules());
}

}  // namespace
}  // namespace vyke
