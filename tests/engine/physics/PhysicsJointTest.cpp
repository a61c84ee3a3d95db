// The joint's sounds, started as real sound entities of the scene world whose mix is read back:
// the limit sound once per run into a limit and only fast enough, the move sound that starts in
// the fourth fast step, holds a little below and ends with its end sound, and the break sound;
// and the joint's frame in its parent and its bodies.

#include "engine/physics/PhysicsJoint.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "engine/sound/SoundEntry.h"
#include "engine/sound/SoundHandler.h"
#include "engine/system/Math.h"
#include "tests/support/TestPhysics.h"
#include "tests/support/PhysicsSoundWorld.h"

namespace vyke {
namespace {

class cLimitCounter : public iPhysicsJointCallback {
 public:
  void OnMinLimit(iPhysicsJoint*) override { ++mlMin; }
  void OnMaxLimit(iPhysicsJoint*) override { ++mlMax; }
  int mlMin = 0, mlMax = 0;
};

class PhysicsJointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* sName : {"limit.wav", "move.wav", "break.wav"}) mSounds.mBed.WriteConstant(sName, 0.5f, 44100);
    mSounds.mBed.mFolder.Write("sounds/joints.fev", R"(<EventProject>
  <WaveBank Name="w"><Wave Name="move" File="move.wav"/></WaveBank>
  <Group Name="door"><Event Name="Creak"><Parameter Name="speed" Min="0" Max="10"/>
    <Layer Wave="w/move" Loop="true"/></Event></Group>
</EventProject>)");
    mSounds.Start();
    mJoint.SetCallback(&mCounter, false);
  }
  // One step of the child at that speed along x; it moves, so the matrices differ.
  void Step(float afSpeed, bool abMaxLimitHit = false) {
    mChild.mvLinearVelocity = cVector3f(afSpeed, 0, 0);
    mChild.SetPosition(mChild.GetLocalPosition() + cVector3f(afSpeed / 60, 0, 0));
    if (abMaxLimitHit) mJoint.SetMaxLimitHit();
    mJoint.UpdateAfterSimulate();
  }

  test::cPhysicsSoundWorld mSounds;
  test::cEffectBody mChild{&mSounds.mPhysicsWorld, 1, "door"};
  test::cTestPhysicsJoint mJoint{nullptr, &mChild};
  cLimitCounter mCounter;
};

TEST_F(PhysicsJointTest, ALimitSoundPlaysOncePerRunIntoTheLimitAndOnlyFastEnough) {
  mJoint.SetMaxLimitSound("limit.wav", 2);
  // Five steps in a row at the max limit: one callback, one sound.
  for (int i = 0; i < 5; ++i) Step(3, true);
  EXPECT_EQ(mCounter.mlMax, 1);
  EXPECT_EQ(mSounds.Count("LimitSound"), 1);
  EXPECT_GT(mSounds.Frame(), 0.0f);
  // Inside the limits for a step, then at the limit again: both once more.
  mJoint.LeaveLimits();
  Step(3, true);
  EXPECT_EQ(mCounter.mlMax, 2);
  EXPECT_EQ(mSounds.Count("LimitSound"), 2);

  // Too slow for the sound's minimum speed: silent, but latched all the same.
  mJoint.LeaveLimits();
  Step(1.5f, true);
  EXPECT_EQ(mCounter.mlMax, 3);
  EXPECT_EQ(mSounds.Count("LimitSound"), 2);
  EXPECT_TRUE(mJoint.GetLimitLatch());
  Step(3, true);
  EXPECT_EQ(mSounds.Count("LimitSound"), 2);
  for (cSoundEntity* pEntity : mSounds.mpWorld->GetSoundEntities()) EXPECT_FALSE(pEntity->GetScriptableIsSaved());
}

TEST_F(PhysicsJointTest, TheMoveSoundStartsInTheFourthFastStepAndPlaysOnALittleBelowTheThreshold) {
  struct cCase {
    const char* msName;
    float mfMinMoveSpeed;
    std::vector<float> mvSpeeds;
    std::vector<bool> mvPlaying;
  };
  const std::vector<cCase> vCases = {
      {"min 1", 1, {1.1f, 1.1f, 1.1f, 1.1f, 0.85f, 0.81f, 0.8f}, {false, false, false, true, true, true, false}},
      {"a slow step restarts the count", 1, {1.1f, 1.1f, 1.1f, 1.0f, 1.1f, 1.1f, 1.1f, 1.1f},
       {false, false, false, false, false, false, false, true}},
      {"min 0.25 plays on down to 0.1", 0.25f, {0.3f, 0.3f, 0.3f, 0.3f, 0.11f, 0.1f}, {false, false, false, true, true, false}},
  };
  mJoint.SetMoveSound("move.wav");
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    mJoint.SetMinMoveSpeed(c.mfMinMoveSpeed);
    Step(0);  // ends what the case before left playing
    for (size_t i = 0; i < c.mvSpeeds.size(); ++i) {
      Step(c.mvSpeeds[i]);
      EXPECT_EQ(mJoint.GetMoveSoundEntity() != nullptr, c.mvPlaying[i]) << "step " << i + 1;
    }
  }
  // Playing, then a step in which nothing moved: speed 0 whatever the solver says, so it ends.
  mJoint.SetMinMoveSpeed(1);
  for (int i = 0; i < 4; ++i) Step(2);
  cSoundEntity* pMove = mJoint.GetMoveSoundEntity();
  ASSERT_NE(pMove, nullptr);
  EXPECT_FALSE(pMove->GetScriptableIsSaved());
  EXPECT_GT(mSounds.Frame(), 0.0f);
  mJoint.UpdateAfterSimulate();
  EXPECT_EQ(mJoint.GetMoveSoundEntity(), nullptr);

  // A silent sound handler starts no move sound.
  mSounds.mBed.Handler()->SetSilent(true);
  const int lBefore = mSounds.Count("MoveSound");
  for (int i = 0; i < 6; ++i) Step(2);
  EXPECT_EQ(mJoint.GetMoveSoundEntity(), nullptr);
  EXPECT_EQ(mSounds.Count("MoveSound"), lBefore);
}

TEST_F(PhysicsJointTest, AJointKeepsItsStepUpdatesUntilItsMoveSoundEndsAfterTheBodiesRest) {
  mJoint.SetMoveSound("move.wav");
  mJoint.SetMinMoveSpeed(1);
  for (int i = 0; i < 4; ++i) Step(2);
  ASSERT_NE(mJoint.GetMoveSoundEntity(), nullptr);
  iPhysicsWorld& world = mSounds.mPhysicsWorld;
  const float fStep = 1.0f / 60.0f;

  // A step of the moving body: its joint joins the joint set and plays on.
  world.AddBodyToUpdateSet(&mChild);
  mChild.SetPosition(mChild.GetLocalPosition() + cVector3f(2 * fStep, 0, 0));
  world.iPhysicsWorld::PostUpdate(fStep);
  EXPECT_EQ(world.GetJointUpdateSet().count(&mJoint), 1u);
  EXPECT_NE(mJoint.GetMoveSoundEntity(), nullptr);

  // The body comes to rest and leaves the update set; the joint is still updated, so its move
  // sound ends instead of playing on.
  mChild.mbEnabled = false;
  mChild.mvLinearVelocity = cVector3f(0, 0, 0);
  world.iPhysicsWorld::PostUpdate(fStep);
  EXPECT_TRUE(world.GetUpdateSet().empty());
  EXPECT_EQ(mJoint.GetMoveSoundEntity(), nullptr);

  // With nothing left to do it leaves the joint set.
  world.iPhysicsWorld::PostUpdate(fStep);
  EXPECT_TRUE(world.GetJointUpdateSet().empty());
}

TEST_F(PhysicsJointTest, FadingOutAllLoopSoundsFadesRollScrapeAndMoveSoundsAndLetsGoOfThem) {
  mJoint.SetMoveSound("move.wav");
  mJoint.SetMinMoveSpeed(1);
  for (int i = 0; i < 4; ++i) Step(2);
  cSoundEntity* pMove = mJoint.GetMoveSoundEntity();
  ASSERT_NE(pMove, nullptr);
  cSoundEntity* pRoll = mSounds.mpWorld->CreateSoundEntity("Roll", "move.wav", true);
  cSoundEntity* pScrape = mSounds.mpWorld->CreateSoundEntity("Scrape", "move.wav", true);
  ASSERT_NE(pRoll, nullptr);
  ASSERT_NE(pScrape, nullptr);
  mChild.SetRollSoundEntity(pRoll);
  mChild.SetScrapeSoundEntity(pScrape);
  // A body whose scrape sound the scene world already destroyed: only its reference goes.
  test::cEffectBody stale(&mSounds.mPhysicsWorld, 1, "stale");
  cSoundEntity* pGone = mSounds.mpWorld->CreateSoundEntity("Gone", "move.wav", true);
  stale.SetScrapeSoundEntity(pGone);
  mSounds.mpWorld->DestroySoundEntity(pGone);

  test::cTestPhysicsWorld& world = mSounds.mPhysicsWorld;
  world.AddBody(&mChild);
  world.AddBody(&stale);
  world.AddJoint(&mJoint);
  world.FadeoutAllLoopSounds(2);
  EXPECT_TRUE(pRoll->IsFadingOut());
  EXPECT_TRUE(pScrape->IsFadingOut());
  EXPECT_TRUE(pMove->IsFadingOut());
  EXPECT_EQ(mChild.GetRollSoundEntity(), nullptr);
  EXPECT_EQ(mChild.GetScrapeSoundEntity(), nullptr);
  EXPECT_EQ(stale.GetScrapeSoundEntity(), nullptr);
  EXPECT_EQ(mJoint.GetMoveSoundEntity(), nullptr);
  EXPECT_EQ(mJoint.GetMoveSoundEntityID(), -1);
}

// The speed given is the fade's: a tenth of a second at 2 per second takes the roll and scrape
// entries from full to 0.8, at 4 per second the move sound's to 0.6.
TEST_F(PhysicsJointTest, FadingOutAllLoopSoundsFadesAtTheSpeedGiven) {
  mJoint.SetMoveSound("move.wav");
  mJoint.SetMinMoveSpeed(1);
  for (int i = 0; i < 4; ++i) Step(2);
  cSoundEntity* pMove = mJoint.GetMoveSoundEntity();
  ASSERT_NE(pMove, nullptr);
  cSoundEntity* pRoll = mSounds.mpWorld->CreateSoundEntity("Roll", "move.wav", true);
  cSoundEntity* pScrape = mSounds.mpWorld->CreateSoundEntity("Scrape", "move.wav", true);
  ASSERT_NE(pRoll, nullptr);
  ASSERT_NE(pScrape, nullptr);
  std::vector<cSoundEntry*> vEntries;
  for (cSoundEntity* pEntity : {pRoll, pScrape, pMove}) {
    pEntity->UpdateLogic(0);
    vEntries.push_back(pEntity->GetSoundEntry(true));
    ASSERT_NE(vEntries.back(), nullptr);
    ASSERT_FLOAT_EQ(vEntries.back()->GetVolumeMul(), 1);
  }
  mChild.SetRollSoundEntity(pRoll);
  mChild.SetScrapeSoundEntity(pScrape);

  test::cTestPhysicsWorld& world = mSounds.mPhysicsWorld;
  world.AddBody(&mChild);
  world.FadeoutAllLoopSounds(2);
  // The joint is added only now, so its move sound fades at the second call's speed.
  world.AddJoint(&mJoint);
  world.FadeoutAllLoopSounds(4);
  mSounds.mBed.Step(0.1f);
  EXPECT_FLOAT_EQ(vEntries[0]->GetVolumeMul(), 0.8f);
  EXPECT_FLOAT_EQ(vEntries[1]->GetVolumeMul(), 0.8f);
  EXPECT_FLOAT_EQ(vEntries[2]->GetVolumeMul(), 0.6f);
}

TEST_F(PhysicsJointTest, EventMoveAndLimitSoundsGetTheSpeedInTheirFirstParameter) {
  mJoint.SetMoveSound("joints/door/creak");
  mJoint.SetMinMoveSpeed(1);
  for (int i = 0; i < 4; ++i) Step(2);
  cSoundEntity* pMove = mJoint.GetMoveSoundEntity();
  ASSERT_NE(pMove, nullptr);
  EXPECT_FLOAT_EQ(pMove->GetParam(0), 2);
  Step(1.5f);
  EXPECT_FLOAT_EQ(pMove->GetParam(0), 1.5f);

  mJoint.SetMaxLimitSound("joints/door/creak", 1);
  Step(3, true);
  cSoundEntity* pLimit = mSounds.mpWorld->GetSoundEntity("LimitSound");
  ASSERT_NE(pLimit, nullptr);
  EXPECT_FLOAT_EQ(pLimit->GetParam("speed"), 3);
}

// The joint's frame: pivot and pin kept in the parent's frame from creation and carried with
// the parent after a step in which a body is awake; the joint is in both bodies' lists.
TEST(PhysicsJointFrameTest, PivotAndPinFollowTheParentOnlyWhileABodyIsAwake) {
  test::cTestPhysicsBody parent(1, "parent"), child(1, "child");
  // Half a turn about y, then up by 2: (x, y, z) -> (-x, y + 2, -z).
  cMatrixf mtxParent = cMath::MatrixRotateY(std::numbers::pi_v<float>);
  mtxParent.SetTranslation(cVector3f(0, 2, 0));
  parent.SetMatrix(mtxParent);
  child.SetPosition(cVector3f(1, 2, 0));
  auto* pJoint = new test::cTestPhysicsJoint(&parent, &child);
  ASSERT_EQ(parent.GetJointNum(), 1);
  ASSERT_EQ(child.GetJointNum(), 1);
  // cTestPhysicsJoint puts its pivot at the origin and its pin along y.
  const cVector3f vLocalPivot = pJoint->GetLocalPivot();
  EXPECT_NEAR(vLocalPivot.x, 0, 1e-5f);
  EXPECT_NEAR(vLocalPivot.y, -2, 1e-5f);
  EXPECT_NEAR(vLocalPivot.z, 0, 1e-5f);
  EXPECT_NEAR(pJoint->GetLocalPinDir().y, 1, 1e-5f) << "the pin turns, it does not move";
  EXPECT_EQ(pJoint->GetStartPivotPoint(), cVector3f(0, 0, 0));

  // Both asleep and no move sound: no work, and the pivot stays.
  parent.SetMatrix(cMath::MatrixTranslate(cVector3f(5, 0, 0)));
  EXPECT_FALSE(pJoint->UpdateAfterSimulate());
  EXPECT_EQ(pJoint->GetPivotPoint(), cVector3f(0, 0, 0));
  // The parent awake: the pivot is the parent's matrix times the local pivot.
  parent.mbEnabled = true;
  EXPECT_TRUE(pJoint->UpdateAfterSimulate());
  EXPECT_NEAR(pJoint->GetPivotPoint().x, 5, 1e-5f);
  EXPECT_NEAR(pJoint->GetPivotPoint().y, -2, 1e-5f);
  EXPECT_NEAR(pJoint->GetPinDir().y, 1, 1e-5f);

  delete pJoint;
  EXPECT_EQ(parent.GetJointNum(), 0);
  EXPECT_EQ(child.GetJointNum(), 0);
}

TEST(PhysicsJointFrameTest, ABodyThatIsParentAndChildIsRemovedFromBothEnds) {
  test::cTestPhysicsBody body(1), other(1, "other");
  struct cCase {
    iPhysicsBody *mpParent, *mpChild, *mpRemoved, *mpParentAfter, *mpChildAfter;
  };
  const cCase vCases[] = {
      {&body, &body, &body, nullptr, nullptr},
      {&other, &body, &body, &other, nullptr},
      {&body, &other, &body, nullptr, &other},
      {&body, &other, nullptr, &body, &other},
  };
  for (const cCase& c : vCases) {
    test::cTestPhysicsJoint joint(c.mpParent, c.mpChild);
    joint.RemoveBody(c.mpRemoved);
    EXPECT_EQ(joint.GetParentBody(), c.mpParentAfter);
    EXPECT_EQ(joint.GetChildBody(), c.mpChildAfter);
    // Gone from the joint, the bodies are no longer the joint's to leave on destruction.
    for (iPhysicsBody* pBody : {c.mpParent, c.mpChild})
      if (pBody == c.mpRemoved) pBody->RemoveJoint(&joint);
  }
}

TEST_F(PhysicsJointTest, BreakingAnUnbreakableJointBreaksItWithItsBreakSound) {
  mJoint.msBreakSound = "break.wav";
  EXPECT_FALSE(mJoint.CheckBreakage());
  mJoint.Break();
  EXPECT_TRUE(mJoint.IsBreakable());
  EXPECT_TRUE(mJoint.IsBroken());
  EXPECT_TRUE(mJoint.CheckBreakage());
  EXPECT_EQ(mSounds.Count("BreakSound"), 1);
  EXPECT_GT(mSounds.Frame(), 0.0f);
}

}  // namespace
}  // namespace vyke
