/*
 * Drives the sound event system through scripted doubles and pins down its behaviour by counting
 * updates. A test system holds one project, "music", and creates event data on request while
 * logging each request, so tests can tell in which update a queued preload was served. Preloads
 * and releases wait in separate queues that Update works off after a quiet spell: the first turn
 * comes at update 151, then 16 updates after a preload and 6 after a release. The remaining tests
 * cover parameter lookup, event deletion, lasting category effects and path parsing. Tests that
 * change the process-wide map load values put them back at their end.
 */
#include "engine/sound/SoundEventSystem.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <vector>

#include "engine/resources/ResourceManager.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/sound/SoundDSP.h"
#include "engine/sound/SoundEvent.h"
#include "engine/sound/SoundEventData.h"
#include "engine/sound/SoundEventProject.h"
#include "engine/sound/SoundTypes.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

class cTestEventData : public iSoundEventData {
 public:
  cTestEventData(const tString& asName, iSoundEventProject* apProject) : iSoundEventData(asName, apProject) {}
  bool IsOneShot() const override { return true; }
  bool IsHeadRelative() const override { return false; }
  float GetMaxDistance() const override { return 10; }
  float GetMinDistance() const override { return 1; }
  // Comes from a plain member so that a test can move data from loading to ready while it sits in
  // the preload queue.
  int GetLoadState() const override { return mlLoadState; }
  // Only swaps the list. The collision flag is not recomputed here, so a test that reads it has to
  // call CheckParamHashCollisions afterwards.
  void SetParams(std::vector<cSoundEventParamInfo> avParams) { mvParams = std::move(avParams); }

  int mlLoadState = eSoundEventLoadState_Ready;
};

// A project "music": groups "a" (events e1, e2; sub-group "deep" with e3) and "b" (e4).
class cTestProject : public iSoundEventProject {
 public:
  const tString& GetName() const override { return msName; }
  // operator[] adds an empty list for an unknown path, so a group without sub-groups, such as "b",
  // simply yields no names.
  tStringVec GetGroupNames(const tString& asGroupPath) override { return mmapGroups[asGroupPath]; }
  tStringVec GetEventNames(const tString& asGroupPath) override { return mmapEvents[asGroupPath]; }

  tString msName = "music";
  // Keys are paths inside the project, without its name. A nested group is keyed by its whole
  // path: "deep" is listed under "a", but its events are under "a/deep".
  std::map<tString, tStringVec> mmapGroups{{"", {"a", "b"}}, {"a", {"deep"}}};
  std::map<tString, tStringVec> mmapEvents{{"a", {"e1", "e2"}}, {"a/deep", {"e3"}}, {"b", {"e4"}}};
};

class cTestEventSystem : public iSoundEventSystem {
 public:
  cTestEventSystem() {
    // The pointer is kept beside the registration because CreateEventData passes it to the
    // constructor of new data.
    mpProject = new cTestProject;
    AddProject(mpProject);
  }
  iSoundEventProject* LoadProject(const tString& asName) override {
    mvLoaded.push_back(asName);
    // "music" is already registered by the constructor, so loading comes down to finding it. Any
    // other name fails, which is what the "sfx/a" case relies on.
    return asName == "music" ? FindProject(asName) : nullptr;
  }
  iSoundEventData* CreateEventData(const tString& asName, int, bool) override {
    // Logged before anything can return, so failed requests and requests for existing data count
    // too. Direct calls from a test are logged as well, not just those made by Update.
    mvAsked.push_back(asName);
    mvLoadingMap.push_back(gbLoadingMapResources);
    if (msetMissing.count(asName)) return nullptr;
    // Asking twice for a name returns the same object, so a retried preload adds no second copy.
    if (iSoundEventData* pData = FindEventData(asName)) return pData;
    auto* pData = new cTestEventData(asName, mpProject);
    pData->mlLoadState = mlNewLoadState;
    AddEventData(pData);
    return pData;
  }
  // Runs updates and returns the update numbers (from 1) in which events were asked for.
  std::vector<int> Run(int alUpdates) {
    std::vector<int> vAt;
    for (int i = 1; i <= alUpdates; ++i) {
      // Growth of the request log marks the update, so releases do not show up in the result.
      // Numbers restart at 1 with each call, while the system's own countdown carries on from the
      // previous call.
      const size_t lBefore = mvAsked.size();
      Update();
      if (mvAsked.size() != lBefore) vAt.push_back(i);
    }
    return vAt;
  }

  cTestProject* mpProject;
  std::vector<tString> mvLoaded;
  std::vector<tString> mvAsked;
  // The process-wide preloading flag at each CreateEventData.
  std::vector<bool> mvLoadingMap;
  // Given to data at creation only; changing it later leaves existing data as it is.
  int mlNewLoadState = eSoundEventLoadState_Ready;
  // Events the back end has no data for.
  std::set<tString> msetMissing;
};

TEST(SoundEventSystemTest, GroupsPreloadOneEventEverySixteenUpdatesAfterAQuietSpell) {
  struct cCase {
    const char* msPath;
    bool mbSubGroups;
    std::vector<tString> mvEvents;
  };
  const cCase vCases[] = {
      {"music/a", false, {"music/a/e1", "music/a/e2"}},
      {"music/a", true, {"music/a/e1", "music/a/e2", "music/a/deep/e3"}},
      {"music/b", true, {"music/b/e4"}},
      {"music", true, {}},       // no group part: invalid
      {"/a", true, {}},          // no project part
      {"sfx/a", true, {}},       // no such project
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msPath);
    cTestEventSystem events;
    test::cLogCapture log;
    events.PreloadGroup(c.msPath, false, c.mbSubGroups);
    if (c.mvEvents.empty()) {
      EXPECT_EQ(events.GetPreloadQueueSize(), 0u);
      if (tString(c.msPath) != "sfx/a") {
        EXPECT_EQ(log.Count(tString("Invalid internal path: '") + c.msPath + "'\n"), 1);
        // A malformed path must be turned away before any project load is tried. "sfx/a" is exempt
        // because it is well formed and fails only when its project cannot be loaded.
        EXPECT_TRUE(events.mvLoaded.empty());
      }
      continue;
    }
    // 199 updates reach one turn past the longest case: three events are served at 151, 167 and
    // 183, so a surplus request would show at 199.
    std::vector<int> vAt = events.Run(151 + 16 * 3);
    ASSERT_EQ(vAt.size(), c.mvEvents.size());
    for (size_t i = 0; i < vAt.size(); ++i) EXPECT_EQ(vAt[i], 151 + 16 * static_cast<int>(i));
    EXPECT_EQ(events.mvAsked, c.mvEvents);
    for (const tString& sEvent : c.mvEvents) {
      ASSERT_NE(events.FindEventData(sEvent), nullptr);
      EXPECT_TRUE(events.FindEventData(sEvent)->IsInUse()) << "marked preloaded";
      // The stamp ties the preload to the current map load, which later decides whether
      // remove-preloaded may take it.
      EXPECT_EQ(events.FindEventData(sEvent)->GetUseStamp(), glMapLoadGeneration);
    }
  }

  // A whole project; a request made while the queue waits starts the wait again.
  cTestEventSystem events;
  // Four entries: e1 and e2 from "a", e3 from "a/deep" and e4 from "b", so a project preload goes
  // into sub-groups.
  events.PreloadProject("music", false);
  EXPECT_EQ(events.GetPreloadQueueSize(), 4u);
  EXPECT_TRUE(events.Run(100).empty());
  events.PreloadGroup("music/b", false, false);
  // Had the wait carried on, the first request would have come at update 51 of this run (100 + 51
  // = 151) and the last well before 151.
  EXPECT_EQ(events.Run(151).back(), 151);
}

// An entry leaves the preload queue only once its data is no longer loading. Until then it keeps
// the front place and uses up a turn every 16 updates, holding back the entries behind it.
TEST(SoundEventSystemTest, DataStillLoadingStaysFirstAndIsAskedAgain) {
  cTestEventSystem events;
  events.mlNewLoadState = eSoundEventLoadState_Loading;
  events.PreloadGroup("music/a", false, false);
  EXPECT_EQ(events.Run(151 + 32), (std::vector<int>{151, 167, 183}));
  EXPECT_EQ(events.mvAsked, (std::vector<tString>{"music/a/e1", "music/a/e1", "music/a/e1"}));
  static_cast<cTestEventData*>(events.FindEventData("music/a/e1"))->mlLoadState = eSoundEventLoadState_Ready;
  // Counting all updates, the turns fall at 199 and 215. The first asks for e1 again, finds it
  // ready and drops it; the second asks for e2, which is created in the loading state and
  // therefore stays queued.
  events.Run(32);
  EXPECT_EQ(events.mvAsked.back(), "music/a/e2");
  EXPECT_EQ(events.GetPreloadQueueSize(), 1u) << "e2 is still loading";
}

// Walks through what shields data from release: a user, a preload mark of the current map load, an
// allowance or an age limit. Being queued is not final, since a user gained before the turn comes
// saves the data.
TEST(SoundEventSystemTest, UnusedDataIsReleasedSixUpdatesApartUnlessUsedAgain) {
  cTestEventSystem events;
  for (const char* sName : {"music/a/e1", "music/a/e2", "music/b/e4", "music/a/deep/e3"})
    events.CreateEventData(sName, 1, false);
  iSoundEventData* pUsed = events.FindEventData("music/a/e1");
  // The user count alone protects e1; it is never marked as preloaded.
  pUsed->IncUserCount();
  iSoundEventData* pPreloaded = events.FindEventData("music/b/e4");
  pPreloaded->SetInUse(true);
  pPreloaded->SetUseStamp(glMapLoadGeneration);

  // -1 switches a limit off. With both off nothing is queued, although three of the four have no
  // users.
  events.DestroyUnusedData(-1, -1, true, false);
  EXPECT_EQ(events.GetReleaseQueueSize(), 0u);

  // Everything unused and not preloaded.
  events.DestroyUnusedData(0, -1, false, false);
  // The two are e2 and e3: e1 has a user and e4 is preloaded.
  EXPECT_EQ(events.GetReleaseQueueSize(), 2u);
  // One of the two is used again before its turn.
  events.FindEventData("music/a/deep/e3")->IncUserCount();
  // 160 updates cover both release turns, 151 and 157. The turn for e3 finds a user and only drops
  // the entry, which leaves e1, e3 and e4.
  for (int i = 0; i < 160; ++i) events.Update();
  EXPECT_EQ(events.GetEventDataNum(), 3u);
  EXPECT_EQ(events.FindEventData("music/a/e2"), nullptr);
  EXPECT_NE(events.FindEventData("music/a/deep/e3"), nullptr);
  EXPECT_EQ(events.GetReleaseQueueSize(), 0u);

  // Preloaded data goes with remove-preloaded only once a later map load has come.
  events.FindEventData("music/a/deep/e3")->DecUserCount();
  events.DestroyUnusedData(0, -1, false, true);
  EXPECT_EQ(events.GetReleaseQueueSize(), 1u) << "e3 only: e4 is of this map load";
  ++glMapLoadGeneration;
  events.DestroyUnusedData(0, -1, false, true);
  // Both calls match e3, yet it is queued once; the second call adds only e4, whose stamp is now
  // one map load old.
  EXPECT_EQ(events.GetReleaseQueueSize(), 2u);
  // The generation is shared by the whole process, so it is put back for the tests that follow.
  --glMapLoadGeneration;

  // Releases come six updates apart; an allowance keeps some data that was used, an age limit
  // keeps data used since then, and data never used always goes.
  cTestEventSystem fresh;
  for (const char* sName : {"music/a/e1", "music/a/e2", "music/b/e4"}) fresh.CreateEventData(sName, 1, false);
  // A non-zero stamp makes e1 and e2 count as used at some time, while e4 keeps 0 and counts as
  // never used.
  fresh.FindEventData("music/a/e1")->SetTimeStamp(1000);
  fresh.FindEventData("music/a/e2")->SetTimeStamp(1000);
  // The allowance of 1 covers used data only: one of e1 and e2 stays, the other is queued along
  // with e4.
  fresh.DestroyUnusedData(1, -1, false, false);
  EXPECT_EQ(fresh.GetReleaseQueueSize(), 2u) << "one kept by the allowance, the never used one goes";
  fresh.FindEventData("music/a/e1")->SetTimeStamp(cSystem::GetApplicationTime() + 1);
  fresh.FindEventData("music/a/e2")->SetTimeStamp(cSystem::GetApplicationTime() + 1);
  // The stamps now lie ahead of the clock, so an age limit of 0 adds neither. The entries of the
  // earlier call remain, because calls add to the queue rather than rebuild it.
  fresh.DestroyUnusedData(-1, 0, false, false);
  EXPECT_EQ(fresh.GetReleaseQueueSize(), 2u) << "none older than the limit is added";
  std::vector<int> vDeletedAt;
  size_t lCount = fresh.GetEventDataNum();
  for (int i = 1; i <= 170; ++i) {
    fresh.Update();
    if (fresh.GetEventDataNum() != lCount) vDeletedAt.push_back(i);
    lCount = fresh.GetEventDataNum();
  }
  // A newer time stamp does not save queued data the way a user does: both entries are still
  // deleted, the second 6 updates after the first.
  EXPECT_EQ(vDeletedAt, (std::vector<int>{151, 157}));

  // Projects without data go.
  cTestEventSystem empty;
  empty.DestroyUnusedData(0, -1, true, false);
  EXPECT_EQ(empty.GetProjectNum(), 0u);
  // This project outlived a call with the same project flag, made with both limits off and while
  // it still had data.
  EXPECT_EQ(events.GetProjectNum(), 1u);
}

// Missing data must not block the queue the way loading data does. The failed request still costs
// a full turn, so e2 follows 16 updates later and not in the same update.
TEST(SoundEventSystemTest, APreloadThatFindsNoDataIsDroppedAndTheNextComesInItsTurn) {
  cTestEventSystem events;
  events.msetMissing = {"music/a/e1"};
  events.PreloadGroup("music/a", false, false);
  // Runs to 183, one turn past the last entry, to show that e1 is not tried again.
  EXPECT_EQ(events.Run(151 + 32), (std::vector<int>{151, 167}));
  EXPECT_EQ(events.mvAsked, (std::vector<tString>{"music/a/e1", "music/a/e2"}));
  EXPECT_EQ(events.GetPreloadQueueSize(), 0u);
  EXPECT_EQ(events.FindEventData("music/a/e1"), nullptr);
  EXPECT_TRUE(events.FindEventData("music/a/e2")->IsInUse());
}

TEST(SoundEventSystemTest, ReleasingUnusedDataTouchesNothingItWasNotAskedTo) {
  // No limit at all: the preload queue, the release queue and projects without data all stay.
  cTestEventSystem events;
  // Gives the next call something to destroy by mistake: two queued preloads and a project that
  // has no data yet.
  events.PreloadGroup("music/a", false, false);
  events.DestroyUnusedData(-1, -1, true, true);
  EXPECT_EQ(events.GetPreloadQueueSize(), 2u);
  EXPECT_EQ(events.GetReleaseQueueSize(), 0u);
  EXPECT_EQ(events.GetProjectNum(), 1u);
  // One limit is enough for the queue to be emptied when preloaded data is to go.
  events.DestroyUnusedData(-1, 5, false, true);
  // The age limit of 5 alone makes the call effective, and remove-preloaded then clears waiting
  // preloads too. The project stays because this call did not ask for projects to go.
  EXPECT_EQ(events.GetPreloadQueueSize(), 0u);
  EXPECT_EQ(events.GetProjectNum(), 1u);

  // Preloaded data of an earlier map load stays unless preloaded data is to go.
  cTestEventSystem preloaded;
  iSoundEventData* pData = preloaded.CreateEventData("music/b/e4", 1, false);
  pData->SetInUse(true);
  pData->SetUseStamp(glMapLoadGeneration);
  ++glMapLoadGeneration;
  // An old generation is not enough by itself: the first call leaves the data alone, and only the
  // second, with remove-preloaded set, queues it.
  preloaded.DestroyUnusedData(0, -1, false, false);
  EXPECT_EQ(preloaded.GetReleaseQueueSize(), 0u);
  preloaded.DestroyUnusedData(0, -1, false, true);
  EXPECT_EQ(preloaded.GetReleaseQueueSize(), 1u);
  --glMapLoadGeneration;

  // An age limit beyond the running time keeps all data that was ever used.
  cTestEventSystem aged;
  // 1 is the smallest stamp that still counts as used, so this is the oldest used data there can
  // be.
  aged.CreateEventData("music/a/e1", 1, false)->SetTimeStamp(1);
  aged.CreateEventData("music/a/e2", 1, false);
  // The limit exceeds the application time, so a cutoff of now minus limit would lie below zero.
  // An unsigned subtraction would wrap there and make e1 look too old.
  aged.DestroyUnusedData(-1, std::numeric_limits<int>::max(), false, false);
  EXPECT_EQ(aged.GetReleaseQueueSize(), 1u) << "only the never used one";
  // No requests are expected because only a release is pending; the run is there to pass its turn
  // at 151.
  EXPECT_EQ(aged.Run(170), std::vector<int>{});
  EXPECT_EQ(aged.FindEventData("music/a/e2"), nullptr);
  EXPECT_NE(aged.FindEventData("music/a/e1"), nullptr);
}

// Both queues share one countdown and preloads go first, even when the release was queued earlier.
// The gap before a turn depends on what the previous turn did, so the release waits 16 updates
// after the last preload.
TEST(SoundEventSystemTest, ReleasesWaitUntilNoPreloadIsDue) {
  cTestEventSystem events;
  events.CreateEventData("music/b/e4", 1, false);
  events.DestroyUnusedData(0, -1, false, false);
  ASSERT_EQ(events.GetReleaseQueueSize(), 1u);
  events.PreloadGroup("music/a", false, false);
  int lDeletedAt = 0;
  // Stops at the first update after which e4 is gone; the bound of 200 ends the loop if the
  // release never comes.
  for (int i = 1; i <= 200 && lDeletedAt == 0; ++i) {
    events.Update();
    if (events.FindEventData("music/b/e4") == nullptr) lDeletedAt = i;
  }
  // Preloads at 151 and 167; the release takes the next turn, 16 updates later.
  EXPECT_EQ(lDeletedAt, 183);
  // One direct request for e4 above, plus the two preloads.
  EXPECT_EQ(events.mvAsked.size(), 3u);
}

TEST(SoundEventSystemTest, NewEventDataIsEmptyUnusedAndNeverReloaded) {
  // Declared before the data so that it is destroyed after it: event data is counted by its
  // project from construction to destruction.
  cTestProject project;
  cTestEventData data("music/a/e1", &project);
  EXPECT_EQ(data.GetName(), "music/a/e1");
  EXPECT_EQ(data.GetProject(), &project);
  EXPECT_EQ(data.GetParamNum(), 0);
  EXPECT_EQ(data.GetParam(0), nullptr);
  EXPECT_EQ(data.GetCategoryPath(), "");
  EXPECT_FALSE(data.HasParamHashCollision());
  EXPECT_EQ(data.GetUserCount(), 0);
  EXPECT_EQ(data.GetReloadCount(), 0);
  EXPECT_FALSE(data.IsInUse());
  EXPECT_TRUE(project.HasData());
}

// A hash match alone must not decide a lookup. With two names sharing a hash, the name itself has
// to be compared, or "p681797" could return the parameter at index 0.
TEST(SoundEventSystemTest, ParametersAreFoundByNameWhenTheirHashesCollide) {
  // Two names of one hash.
  ASSERT_EQ(cString::GetHash("p98104"), cString::GetHash("p681797"));
  cTestProject project;
  {
    // The inner scope ends the life of both data objects before the project's count is checked for
    // 0.
    cTestEventData data("music/a/e1", &project);
    EXPECT_EQ(project.GetDataCount(), 1);
    EXPECT_EQ(data.GetParamFromName("x"), nullptr);
    data.SetParams({cSoundEventParamInfo("p98104", 0, 0, 1), cSoundEventParamInfo("p681797", 1, -1, 2),
                    cSoundEventParamInfo("speed", 2, 0, 10)});
    // Has to follow SetParams, as the flag is worked out from the list present at the time of the
    // call.
    data.CheckParamHashCollisions();
    EXPECT_TRUE(data.HasParamHashCollision());
    ASSERT_NE(data.GetParamFromName("p681797"), nullptr);
    EXPECT_EQ(data.GetParamFromName("p681797")->GetIndex(), 1);
    EXPECT_EQ(data.GetParamFromName("p98104")->GetIndex(), 0);
    EXPECT_FLOAT_EQ(data.GetParamFromName("speed")->GetMax(), 10);
    EXPECT_EQ(data.GetParamFromName("p1"), nullptr);
    // Three parameters make 2 the last index; one past it gives null instead of reading beyond the
    // list.
    EXPECT_EQ(data.GetParam(3), nullptr);

    data.SetParams({cSoundEventParamInfo("speed", 0, 0, 10), cSoundEventParamInfo("pitch", 1, 0, 10)});
    cTestEventData clean("music/a/e2", &project);
    clean.SetParams({cSoundEventParamInfo("speed", 0, 0, 10), cSoundEventParamInfo("pitch", 1, 0, 10)});
    clean.CheckParamHashCollisions();
    EXPECT_FALSE(clean.HasParamHashCollision());
    clean.SetParams({cSoundEventParamInfo("only", 0, 0, 1)});
    EXPECT_NE(clean.GetParamFromName("only"), nullptr);
    // Names are case-sensitive.
    EXPECT_EQ(clean.GetParamFromName("Only"), nullptr);
  }
  EXPECT_EQ(project.GetDataCount(), 0);
}


// An instance that only tells when it is deleted.
class cCountedEvent : public iSoundEvent {
 public:
  explicit cCountedEvent(int* apDeleted) : mpDeleted(apDeleted) {}
  // The count lives outside the event, so it can still be read once the event is gone.
  ~cCountedEvent() override { ++*mpDeleted; }
  // With no data behind the event, DestroyEvent has to manage without any.
  iSoundEventData* GetData() override { return nullptr; }
  void Start() override {}
  void Stop(bool) override {}
  void SetPaused(bool) override {}
  bool GetPaused() override { return false; }
  void SetVolume(float) override {}
  float GetVolume() override { return 0; }
  void SetSpeed(float) override {}
  float GetSpeed() override { return 1; }
  void SetPosition(const cVector3f&) override {}
  cVector3f GetPosition() override { return cVector3f(0, 0, 0); }
  void SetVelocity(const cVector3f&) override {}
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
  bool Is3D() override { return false; }
  bool IsOneShot() override { return true; }
  float GetElapsedTime() override { return 0; }
  float GetTotalTime() override { return 0; }
  float GetAudibility() override { return 0; }
  void GetAverageSpectrum(tFloatVec&, int) override {}
  void SetParam(const tString&, float) override {}
  void SetParam(int, float) override {}
  float GetParam(int) override { return 0; }

  int* mpDeleted;
};

// DestroyEvent deletes whatever event it is given, whether or not AddEvent ever listed it; being
// listed only decides whether an entry is taken out too.
TEST(SoundEventSystemTest, DestroyEventDeletesListedAndUnlistedEventsAndIgnoresNull) {
  cTestEventSystem events;
  int lDeleted = 0;
  auto* pListed = new cCountedEvent(&lDeleted);
  events.AddEvent(pListed);
  // Stays listed throughout, so a call that removed the wrong entry would change the size checked
  // below.
  events.AddEvent(new cCountedEvent(&lDeleted));
  events.DestroyEvent(pListed);
  EXPECT_EQ(lDeleted, 1);
  EXPECT_EQ(events.GetEvents().size(), 1u);
  events.DestroyEvent(new cCountedEvent(&lDeleted));
  EXPECT_EQ(lDeleted, 2);
  EXPECT_EQ(events.GetEvents().size(), 1u);
  events.DestroyEvent(nullptr);
  EXPECT_EQ(events.GetEvents().size(), 1u);
}

// The objects are instances of test subclasses, yet each must report the name of the engine class
// it derives from, not its own.
TEST(SoundEventSystemTest, SystemProjectsDataAndParametersAreScriptableObjectsOfTheirClasses) {
  cTestEventSystem events;
  cTestProject project;
  cTestEventData data("music/a/e1", &project);
  const cSoundEventParamInfo param("speed", 0, 0, 10);
  const struct {
    const iScriptableBaseClass* mpObject;
    const char* msClass;
  } vCases[] = {{&events, "iSoundEventSystem"},
                {&project, "iSoundEventProject"},
                {&data, "iSoundEventData"},
                {&param, "cSoundEventParamInfo"}};
  for (const auto& c : vCases) EXPECT_EQ(c.mpObject->GetScriptableClassName(), c.msClass);
}


TEST(SoundEventSystemTest, QueuedPreloadsRunWithThePreloadingFlagSetAndRestoreIt) {
  // Both starting values are needed: from false it shows that the flag is raised, from true that
  // it is restored and not merely cleared.
  for (bool bBefore : {false, true}) {
    SCOPED_TRACE(bBefore);
    gbLoadingMapResources = bBefore;
    cTestEventSystem events;
    events.PreloadGroup("music/a", false, false);
    ASSERT_EQ(events.Run(151 + 16).size(), 2u);
    // One entry for each of the two requests, at updates 151 and 167, recorded inside
    // CreateEventData while the flag should be up.
    EXPECT_EQ(events.mvLoadingMap, std::vector<bool>(2, true));
    EXPECT_EQ(gbLoadingMapResources.load(), bBefore);
  }
  // The last pass leaves the flag true, which would leak into later tests.
  gbLoadingMapResources = false;
}


// An effect that only tells where it is attached.
class cTestDSP : public iSoundDSP {
 public:
  cTestDSP() : iSoundDSP("dsp", eSoundDSPType_LowPass) {}
  void SetActive(bool) override {}
  void ApplySettings(iSoundDSPSettings*) override {}
  void SetParams(const float*, int) override {}
  void Remove() override {
    ++mlRemoved;
    // Clearing the mark is part of removal: the system decides by it whether an effect still needs
    // attaching or removing.
    SetAttached(false);
  }
  int mlRemoved = 0;
};

// Categories that come and go; an effect is attached to one that exists.
class cCategoryEventSystem : public cTestEventSystem {
 public:
  bool CategoryExists(const tString& asCategory) override { return msetCategories.count(asCategory) > 0; }
  bool AddCategoryDSP(const tString& asCategory, iSoundDSP* apDSP) override {
    // Noted before the category is checked, so a failed attempt is listed as well.
    mvAdded.push_back(asCategory);
    if (!CategoryExists(asCategory)) return false;
    // Marks the effect as attached; without this the next change of the system would attach it a
    // second time.
    apDSP->SetAttached(true);
    return true;
  }
  std::set<tString> msetCategories;
  std::vector<tString> mvAdded;
};

// Editing the category set does nothing by itself. The system compares its lasting effects with
// the categories when something changes, here through DestroyEvent, DestroyUnusedData,
// PreloadGroup and PreloadProject, so each step below changes the set and then makes such a call.
TEST(SoundEventSystemTest, LastingEffectsFollowTheirCategoriesAfterEachChangeOfTheSystem) {
  cCategoryEventSystem events;
  cTestDSP world, gui;
  events.msetCategories = {"gui"};
  events.AddCategoryDSPPersistent("world", &world);
  events.AddCategoryDSPPersistent("gui", &gui);
  EXPECT_FALSE(world.IsAttached());
  EXPECT_TRUE(gui.IsAttached());

  // The category appears: the next change of the system attaches the effect; attached ones stay.
  events.msetCategories = {"gui", "world"};
  // Forgets the requests made during registration, so that the list shows only what the next
  // change attaches.
  events.mvAdded.clear();
  int lDeleted = 0;
  events.DestroyEvent(new cCountedEvent(&lDeleted));
  EXPECT_TRUE(world.IsAttached());
  EXPECT_EQ(events.mvAdded, (std::vector<tString>{"world"}));

  // The category goes: the effect is removed, once.
  events.msetCategories = {"world"};
  // There is no event data to release; the call serves purely as a change of the system.
  events.DestroyUnusedData(0, -1, false, false);
  EXPECT_FALSE(gui.IsAttached());
  EXPECT_EQ(gui.mlRemoved, 1);
  // Another change while "gui" is still absent: an effect that is already detached must not be
  // removed again.
  events.PreloadGroup("music/a", false, false);
  EXPECT_EQ(gui.mlRemoved, 1);
  EXPECT_EQ(world.mlRemoved, 0);
  events.PreloadProject("music", false);
  events.msetCategories = {"gui", "world"};
  events.PreloadGroup("music/b", false, false);
  // Removal did not end the registration: once the category is back, the effect is attached again
  // without a new AddCategoryDSPPersistent.
  EXPECT_TRUE(gui.IsAttached());
}

TEST(SoundEventSystemTest, TheProjectNameIsThePathBeforeItsFirstSlash) {
  const struct {
    const char* msPath;
    const char* msProject;
  } vCases[] = {{"music/a/e1", "music"}, {"music/", "music"}, {"music", ""}, {"/a/e1", ""}, {"", ""}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msPath);
    test::cLogCapture log;
    EXPECT_EQ(iSoundEventSystem::GetProjectName(c.msPath), c.msProject);
    // The first character of the expected name tells whether there is one: a path that yields a
    // project logs nothing, a path that yields none logs the line exactly once.
    EXPECT_EQ(log.Count(tString("Invalid internal path: '") + c.msPath + "'\n"), *c.msProject ? 0 : 1);
  }
}

TEST(SoundEventSystemTest, AUserStampsTheDataWithTheTimeOfItsUse) {
  cTestProject project;
  cTestEventData data("music/a/e1", &project);
  EXPECT_FALSE(data.HasUsers());
  EXPECT_EQ(data.GetTimeStamp(), 0u);
  // The clock may advance during the test, so the stamp is checked against a reading before and
  // one after instead of an exact value.
  const uint32_t lBefore = cSystem::GetApplicationTime();
  data.IncUserCount();
  EXPECT_TRUE(data.HasUsers());
  EXPECT_GE(data.GetTimeStamp(), lBefore);
  EXPECT_LE(data.GetTimeStamp(), cSystem::GetApplicationTime());
  data.DecUserCount();
  EXPECT_FALSE(data.HasUsers());
  const cSoundEventParamInfo param("speed", 2, -1, 10);
  EXPECT_EQ(param.GetName(), "speed");
  EXPECT_EQ(param.GetIndex(), 2);
  EXPECT_FLOAT_EQ(param.GetMin(), -1);
  EXPECT_FLOAT_EQ(param.GetMax(), 10);
}

}  // namespace
}  // namespace vyke
