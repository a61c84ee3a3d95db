/*
 * Checks how cWorld creates, finds and destroys sound entities. The name given to a create call
 * leads to a sound file, to data loaded through cResources, or to an event from the sound back
 * end, and the fixture supplies all three from a temporary folder and a small event system. The
 * world numbers its entities with creation ids, which the tests use to tell a live entity from a
 * destroyed one at the same address. Bodies and joints can refer to sound entities too, so
 * destroying the sounds has to reach into the physics world.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/scene/World.h"
#include "engine/sound/LowLevelSound.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundEntity.h"
#include "engine/sound/SoundEntityData.h"
#include "engine/sound/SoundEventData.h"
#include "engine/sound/SoundEventSystem.h"
#include "engine/sound/SoundHandler.h"
#include "engine/system/BoundingVolume.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPhysics.h"

namespace vyke {
namespace {

class cTestEventData : public iSoundEventData {
 public:
  cTestEventData(const tString& asName, bool abOneShot) : iSoundEventData(asName), mbOneShot(abOneShot) {}
  bool IsOneShot() const override { return mbOneShot; }
  bool IsHeadRelative() const override { return false; }
  float GetMaxDistance() const override { return 12; }
  float GetMinDistance() const override { return 2; }
  bool mbOneShot;
};

class cTestEventSystem : public iSoundEventSystem {
 public:
  void Update() override {}
  // Returns the address of an entry inside mmapEvents, which a std::map keeps in place when others
  // are added, so the entry stays the property of the back end. An unknown name gives null, which
  // the world reports as missing event data.
  iSoundEventData* CreateEventData(const tString& asName, int, bool) override {
    auto it = mmapEvents.find(asName);
    return it == mmapEvents.end() ? nullptr : &it->second;
  }
  std::map<tString, cTestEventData> mmapEvents;
};

class cTestSoundBackEnd : public iLowLevelSound {
 public:
  bool Init(cResources*, int, int, int) override { return true; }
  void UpdateSound(float) override {}
  iSoundEventSystem* GetEventSystem() override { return &mEvents; }
  cTestEventSystem mEvents;
};

// Members are built in the order they are declared and destroyed in reverse. The folder must exist
// before mCwd enters it, and mpWorld comes last so that it is gone before the resources and the
// sound it points to.
class WorldSoundEntitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder.Write("sounds/wind.snt",
                  "<SoundEntity><SOUNDS><Main><Sound File=\"wind_a.ogg\" /><Sound File=\"wind_b.ogg\" /></Main>"
                  "</SOUNDS><PROPERTIES MaxDistance=\"25\" MinDistance=\"3\" Loop=\"false\" /></SoundEntity>\n");
    // This file can be found and parsed but has no SOUNDS element, so it fails at a later step
    // than a missing file would.
    mFolder.Write("sounds/broken.snt", "<SoundEntity><PROPERTIES /></SoundEntity>\n");
    mResources.AddResourceDir(u"sounds", false);
    // Resources and sound each need the other's address. Both objects already exist as members, so
    // the two Init calls can pass them to each other.
    mResources.Init(nullptr, nullptr, &mSound, nullptr, nullptr, nullptr, nullptr, nullptr);
    mSound.Init(&mResources, 0, 32, 0);
    mBackEnd.mEvents.mmapEvents.emplace("ambience/birds", cTestEventData("ambience/birds", false));
  }

  // Builds the world on the first call and returns the same one afterwards, so it sees resources
  // and sound as SetUp left them, and its creation ids run on through the whole test.
  cWorld& World() {
    if (!mpWorld)
      mpWorld = std::make_unique<cWorld>("w", nullptr, &mResources, &mSound, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr);
    return *mpWorld;
  }

  test::cTempFolder mFolder;
  test::cWorkingFolder mCwd{mFolder.Root()};
  iLowLevelResources mLowLevel;
  cTestSoundBackEnd mBackEnd;
  cSound mSound{&mBackEnd};
  cResources mResources{&mLowLevel, nullptr};
  std::unique_ptr<cWorld> mpWorld;
};

// A name ending in ogg is played as a file, one ending in snt goes to the entity data, and one
// without an extension is taken as an event path.
TEST_F(WorldSoundEntitiesTest, TheFileNameChoosesTheSourceAndEveryEntityGetsTheNextCreationID) {
  // A global counter: the event data must be stamped with its value at the moment of use, which is
  // the 7 read further down.
  glMapLoadGeneration = 7;
  cSoundEntity* pFile = World().CreateSoundEntity("step", "steps/stone.ogg", true);
  cSoundEntity* pData = World().CreateSoundEntity("wind", "wind.SNT", false);
  cSoundEntity* pEvent = World().CreateSoundEntityEx("birds", "ambience/birds", false, true);
  ASSERT_NE(pFile, nullptr);
  ASSERT_NE(pData, nullptr);
  ASSERT_NE(pEvent, nullptr);

  EXPECT_EQ(pFile->GetDataType(), eSoundEntityDataType_SoundFile);
  EXPECT_EQ(pFile->GetSoundFile(), "steps/stone.ogg");
  EXPECT_TRUE(pFile->GetRemoveWhenOver());
  // The extension test ignores case, and the data spans its hearing range.
  EXPECT_EQ(pData->GetDataType(), eSoundEntityDataType_SoundEntityData);
  ASSERT_NE(pData->GetSoundEntityData(), nullptr);
  EXPECT_EQ(pData->GetSoundEntityData()->GetMainSounds(), (tStringVec{"wind_a.ogg", "wind_b.ogg"}));
  EXPECT_FLOAT_EQ(pData->GetMaxDistance(), 25);
  // The volume reaches the maximum distance to both sides, 2 x 25 = 50.
  EXPECT_FLOAT_EQ(pData->GetBoundingVolume()->GetSize().x, 50);
  // The file says Loop="false", which makes the sound a one-shot; the event below was set up with
  // false for the same question.
  EXPECT_TRUE(pData->IsOneShot());
  EXPECT_EQ(pEvent->GetDataType(), eSoundEntityDataType_SoundEvent);
  EXPECT_EQ(pEvent->GetSoundEventPath(), "ambience/birds");
  EXPECT_TRUE(pEvent->GetNonBlockingLoad());
  EXPECT_FALSE(pEvent->IsOneShot());
  const cTestEventData& event = mBackEnd.mEvents.mmapEvents.at("ambience/birds");
  EXPECT_TRUE(event.IsInUse());
  EXPECT_EQ(event.GetUseStamp(), 7u);

  EXPECT_EQ(pFile->GetCreationID(), 0);
  EXPECT_EQ(pData->GetCreationID(), 1);
  EXPECT_EQ(pEvent->GetCreationID(), 2);
  EXPECT_EQ(World().GetSoundEntities().size(), 3u);
  EXPECT_EQ(World().GetSoundEntity("wind"), pData);
  EXPECT_EQ(World().GetSoundEntityFromID(pEvent->GetID()), pEvent);
  EXPECT_EQ(World().GetSoundEntityFromCreationID(1), pData);
  // No entity has had the id 9 yet, and asking for it gives null.
  EXPECT_EQ(World().GetSoundEntityFromCreationID(9), nullptr);
  EXPECT_EQ(World().GetEntityFromID(pFile->GetID()), static_cast<iEntity3D*>(pFile));

  // Each use of the data counts; the entities give theirs back when destroyed.
  cSoundEntityData* pWindData = pData->GetSoundEntityData();
  World().CreateSoundEntity("wind2", "wind.snt", false);
  // wind.SNT and wind.snt lead to the same data object, so the second entity raises its count to 2
  // and does not load a copy.
  EXPECT_EQ(pWindData->GetUserCount(), 2u);
  World().DestroyAllSoundEntities();
  // The data outlives its last user and can still be asked for its count.
  EXPECT_EQ(pWindData->GetUserCount(), 0u);
  EXPECT_TRUE(World().GetSoundEntities().empty());
  // Put back because the counter is global and other tests in the program would see the 7.
  glMapLoadGeneration = 0;
}

TEST_F(WorldSoundEntitiesTest, MissingDataOrEventsAreLoggedAndCreateNothing) {
  test::cLogCapture log;
  EXPECT_EQ(World().CreateSoundEntity("a", "nowhere.snt", false), nullptr);
  EXPECT_EQ(log.Count("ERROR: Cannot find sound entity data 'nowhere.snt'\n"), 1);
  // The file is there but unusable, so two errors appear: the reason from the parsing and the
  // general one from the world.
  EXPECT_EQ(World().CreateSoundEntity("b", "broken.snt", false), nullptr);
  EXPECT_EQ(log.CountContaining("Couldn't find SOUNDS element in '"), 1);
  EXPECT_EQ(log.Count("ERROR: Cannot find sound entity data 'broken.snt'\n"), 1);
  // This variant returns an id and not a pointer, so its failure value is tID_Invalid.
  EXPECT_EQ(World().CreateSoundEntityID("c", "ambience/none", false), tID_Invalid);
  EXPECT_EQ(log.Count("ERROR: Cannot find sound event data 'ambience/none'\n"), 1);
  // Levelled errors of the scene's category.
  for (const char* sLine : {"Cannot find sound entity data 'nowhere.snt'", "Cannot find sound event data 'ambience/none'"})
    EXPECT_EQ(log.LabelsContaining(sLine), std::vector<int>{eLogLabel_Scene}) << sLine;
  EXPECT_TRUE(World().GetSoundEntities().empty());
  // Failures take no creation id.
  EXPECT_EQ(World().CreateSoundEntity("d", "d.wav", false)->GetCreationID(), 0);
}

TEST_F(WorldSoundEntitiesTest, ADestroyedEntityIsGoneEvenWhenItsMemoryIsReused) {
  cSoundEntity* pFirst = World().CreateSoundEntity("one", "one.ogg", false);
  const int lFirstID = pFirst->GetCreationID();
  EXPECT_TRUE(World().IsValid(pFirst));
  EXPECT_TRUE(World().SoundEntityExists(pFirst, lFirstID));
  // The address is right but the id is not, and both have to match.
  EXPECT_FALSE(World().SoundEntityExists(pFirst, lFirstID + 1));
  World().DestroySoundEntity(pFirst);
  // From here on pFirst is used only as an address to ask about and is not followed.
  EXPECT_FALSE(World().IsValid(pFirst));
  EXPECT_FALSE(World().SoundEntityExists(pFirst, lFirstID));
  EXPECT_FALSE(World().IsValid(nullptr));

  // The pool hands the freed block to the next entity: the old creation id tells them apart.
  cSoundEntity* pSecond = World().CreateSoundEntity("two", "two.ogg", false);
  // Whether the block is reused is not certain, so the check applies only when both addresses are
  // equal.
  if (pSecond == pFirst) {
    EXPECT_FALSE(World().SoundEntityExists(pFirst, lFirstID));
  }
  EXPECT_TRUE(World().SoundEntityExists(pSecond, pSecond->GetCreationID()));

  // Destroying it twice, or through the entity dispatch, frees it once.
  test::cLogCapture log;
  World().DestroyEntity(pSecond);
  EXPECT_TRUE(World().GetSoundEntities().empty());
  EXPECT_EQ(log.CountContaining("Tried to destroy"), 0);
  // The entity is already gone, so the second request must end in a logged message.
  World().DestroySoundEntity(pSecond);
  EXPECT_EQ(log.CountContaining("Tried to destroy sound entity"), 1);
}

TEST_F(WorldSoundEntitiesTest, DestroyingAllSoundsClearsTheReferencesOfBodiesAndJoints) {
  test::cTestPhysicsWorld physicsWorld;
  test::cTestPhysicsBody body(1);
  test::cTestPhysicsJoint joint;
  physicsWorld.AddBody(&body);
  physicsWorld.AddJoint(&joint);
  // The world finds bodies and joints through its physics world, so this has to be set before the
  // sounds are destroyed.
  World().SetPhysicsWorld(&physicsWorld, false);
  cSoundEntity* pScrape = World().CreateSoundEntity("scrape", "scrape.ogg", false);
  cSoundEntity* pRoll = World().CreateSoundEntity("roll", "roll.ogg", false);
  body.SetScrapeSoundEntity(pScrape);
  body.SetRollSoundEntity(pRoll);
  joint.SetMoveSoundEntity(pRoll);
  // The body remembers the creation id besides the pointer, so both have to be cleared.
  EXPECT_EQ(body.GetRollSoundEntityID(), pRoll->GetCreationID());

  // pRoll is used by the body and by the joint at once; clearing only the first reference found
  // would leave the other dangling.
  World().DestroyAllSoundEntities();
  EXPECT_EQ(body.GetScrapeSoundEntity(), nullptr);
  EXPECT_EQ(body.GetScrapeSoundEntityID(), -1);
  EXPECT_EQ(body.GetRollSoundEntity(), nullptr);
  EXPECT_EQ(joint.GetMoveSoundEntity(), nullptr);
  EXPECT_EQ(joint.GetMoveSoundEntityID(), -1);
  // The physics world is a local of this test, while the scene world lives on in the fixture, so
  // the link is cut before the local goes out of scope.
  World().SetPhysicsWorld(nullptr, false);
}

// The silent flag is set before the entity is made. The entity still exists, but it is stopped at
// volume 0 and marked for removal, although the create call passed false for that.
TEST_F(WorldSoundEntitiesTest, ASilentHandlerMakesEntitiesThatAreAlreadyOver) {
  mSound.GetSoundHandler()->SetSilent(true);
  cSoundEntity* pEntity = World().CreateSoundEntity("quiet", "quiet.ogg", false);
  EXPECT_TRUE(pEntity->IsStopped());
  EXPECT_TRUE(pEntity->GetRemoveWhenOver());
  EXPECT_FLOAT_EQ(pEntity->GetVolume(), 0);
}

}  // namespace
}  // namespace vyke
