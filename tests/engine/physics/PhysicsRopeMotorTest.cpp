// The rope motor's looping sound in a scene world with the sound module: when it starts, where,
// when it fades, and what a silent sound handler leaves alone.

#include <gtest/gtest.h>

#include <memory>

#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/physics/PhysicsRope.h"
#include "engine/scene/World.h"
#include "engine/sound/SoundEntity.h"
#include "engine/sound/SoundHandler.h"
#include "tests/support/SoundTestBed.h"

namespace vyke {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// Each test starts with a rope 10 long (y from 2 to -8) whose motor is set to wind it in to 5 but
// is still off, so a test chooses when the speed leaves 0.
class PhysicsRopeMotorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mBed.WriteConstant("winch.wav", 0.5f, 44100);
    mBed.Start(8, 8);
    mpWorld = std::make_unique<cWorld>("w", nullptr, mBed.Resources(), mBed.Sound(), nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr);
    // Ties the physics world to the scene world, which is where the tests look for the rope's
    // sound entity.
    mpPhysics->SetWorld(mpWorld.get(), nullptr);
    mpRope = mpPhysics->CreateRope("winch", cVector3f(1, 2, 3), cVector3f(1, -8, 3));
    mpRope->SetSegmentLength(1);
    mpRope->SetMotorSound("winch.wav");
    mpRope->SetMotorWantedLength(5);
  }
  void TearDown() override {
    // The physics world holds a plain pointer to the scene world, so it goes first; the scene
    // world in turn uses the test bed's resources and sound, which outlive both.
    mpPhysics.reset();
    mpWorld.reset();
  }
  // Runs the motor alone: neither the scene world nor the sound system advances here, so fades
  // progress only through mBed.Step.
  void Steps(int alCount) {
    for (int i = 0; i < alCount; ++i) mpRope->UpdateMotor(kStep);
  }

  test::cSoundTestBed mBed;
  std::unique_ptr<cWorld> mpWorld;
  cLowLevelPhysicsNewton mLowLevel;
  // Built by mLowLevel in its initializer, so it must stay declared after it.
  std::unique_ptr<iPhysicsWorld> mpPhysics{mLowLevel.CreateWorld(false)};
  // Owned by mpPhysics; a test that destroys the rope clears this.
  iPhysicsRope* mpRope = nullptr;
};

TEST_F(PhysicsRopeMotorTest, AMovingMotorStartsItsSoundAtTheRopeStartAndFadesItNearItsGoal) {
  mpRope->SetMotorActive(true);
  Steps(1);
  cSoundEntity* pSound = mpWorld->GetSoundEntity("winch_MotorSound");
  ASSERT_NE(pSound, nullptr);
  EXPECT_EQ(mpRope->GetMotorSoundEntity(), pSound);
  EXPECT_EQ(pSound->GetWorldPosition(), cVector3f(1, 2, 3));
  EXPECT_FALSE(pSound->GetScriptableIsSaved());
  // Near 5 the speed 5 - L falls below the stop speed 0.05: faded out and forgotten.
  Steps(1000);
  // 1000 steps are about 16.7 s, and on reaching its goal the motor has switched itself off.
  EXPECT_FALSE(mpRope->GetMotorActive());
  EXPECT_EQ(mpRope->GetMotorSoundEntity(), nullptr);
  EXPECT_TRUE(!mpWorld->SoundEntityExists(pSound, pSound->GetCreationID()) || pSound->IsFadingOut());
}

TEST_F(PhysicsRopeMotorTest, ASoundTheWorldNoLongerHasIsForgottenAndAnotherStarted) {
  mpRope->SetMotorActive(true);
  Steps(1);
  cSoundEntity* pSound = mpRope->GetMotorSoundEntity();
  ASSERT_NE(pSound, nullptr);
  EXPECT_TRUE(pSound->GetRemoveWhenOver());
  // Read before the entity is destroyed, as pSound may not be used afterwards.
  const int lFirstID = pSound->GetCreationID();
  mpWorld->DestroySoundEntity(pSound);
  // Still well above the start speed: the rope lets the gone entity go and makes a new one.
  Steps(1);
  cSoundEntity* pAgain = mpRope->GetMotorSoundEntity();
  ASSERT_NE(pAgain, nullptr);
  // Compares IDs, not pointers, since a new entity may be given the old one's address.
  EXPECT_NE(pAgain->GetCreationID(), lFirstID);
  EXPECT_TRUE(mpWorld->SoundEntityExists(pAgain, pAgain->GetCreationID()));
  EXPECT_EQ(mpWorld->GetSoundEntity("winch_MotorSound"), pAgain);
}

TEST_F(PhysicsRopeMotorTest, TheSoundStaysWhereItStartedAndOutlivesItsRope) {
  mpRope->SetMotorActive(true);
  Steps(1);
  cSoundEntity* pSound = mpRope->GetMotorSoundEntity();
  ASSERT_NE(pSound, nullptr);
  const int lID = pSound->GetCreationID();
  // The rope's start moves on; the sound does not follow it.
  mpRope->GetStartParticle()->SetPosition(cVector3f(4, 4, 4), true);
  Steps(5);
  EXPECT_EQ(mpRope->GetMotorSoundEntity(), pSound);
  EXPECT_EQ(pSound->GetWorldPosition(), cVector3f(1, 2, 3));
  // Destroying the rope leaves the playing sound to the world.
  mpPhysics->DestroyRope(mpRope);
  mpRope = nullptr;
  EXPECT_TRUE(mpWorld->SoundEntityExists(pSound, lID));
  EXPECT_FALSE(pSound->IsFadingOut());
}

TEST_F(PhysicsRopeMotorTest, TheSoundFadesInAtFiveAndOutAtTenPerSecond) {
  mpRope->SetMotorActive(true);
  Steps(1);
  cSoundEntity* pSound = mpRope->GetMotorSoundEntity();
  ASSERT_NE(pSound, nullptr);
  // A step of zero time leaves the fade at its very start, so the volume is still 0 below.
  pSound->UpdateLogic(0);
  cSoundEntry* pEntry = pSound->GetSoundEntry(true);
  ASSERT_NE(pEntry, nullptr);
  EXPECT_EQ(pEntry->GetVolumeMul(), 0);
  mBed.Step(0.1f);
  EXPECT_FLOAT_EQ(pEntry->GetVolumeMul(), 0.5f);
  // 0.5 + 5 * 0.2 would be 1.5; the fade stops at 1.
  mBed.Step(0.2f);
  EXPECT_FLOAT_EQ(pEntry->GetVolumeMul(), 1);
  // Motor off: speed 0, below the stop speed.
  mpRope->SetMotorActive(false);
  Steps(1);
  EXPECT_EQ(mpRope->GetMotorSoundEntity(), nullptr);
  // 1 - 10 * 0.05 = 0.5. The rope has already dropped its pointer, yet the fade runs on in the
  // sound system.
  mBed.Step(0.05f);
  EXPECT_FLOAT_EQ(pEntry->GetVolumeMul(), 0.5f);
}

TEST_F(PhysicsRopeMotorTest, NoSoundWithoutAFileOrAtTheStartSpeedItself) {
  struct cCase {
    const char* msName;
    const char* msSound;
    float mfMaxSpeed;
  };
  // The first case allows speed 1, well over the start speed, so speed is not what keeps it
  // silent. In the second, 5 - 10 = -5 is limited to -0.1, whose size only equals the start speed
  // and must exceed it.
  for (const cCase& c : {cCase{"no file", "", 1}, cCase{"speed exactly 0.1", "winch.wav", 0.1f}}) {
    SCOPED_TRACE(c.msName);
    // The case before has wound the rope in a little, so each starts again from 10.
    mpRope->SetTotalLength(10);
    mpRope->SetMotorSound(c.msSound);
    mpRope->SetMotorMaxSpeed(c.mfMaxSpeed);
    // Winding in is negative speed, so this is the limit that takes effect here.
    mpRope->SetMotorMinSpeed(-c.mfMaxSpeed);
    mpRope->SetMotorActive(true);
    Steps(30);
    EXPECT_EQ(mpRope->GetMotorSoundEntity(), nullptr);
    EXPECT_EQ(mpWorld->GetSoundEntity("winch_MotorSound"), nullptr);
    mpRope->SetMotorActive(false);
  }
}

TEST_F(PhysicsRopeMotorTest, ASilentHandlerNeitherStartsNorFadesTheSound) {
  mpRope->SetMotorActive(true);
  Steps(1);
  cSoundEntity* pSound = mpRope->GetMotorSoundEntity();
  ASSERT_NE(pSound, nullptr);
  mBed.Sound()->GetSoundHandler()->SetSilent(true);
  mpRope->SetMotorActive(false);  // speed 0 from now on
  // Without silence a single step at speed 0 would fade the sound and clear the pointer.
  Steps(10);
  EXPECT_EQ(mpRope->GetMotorSoundEntity(), pSound);
  EXPECT_FALSE(pSound->IsFadingOut());
  mBed.Sound()->GetSoundHandler()->SetSilent(false);
  // The stop was only put off: the first step after silence ends sees speed 0 and fades the sound.
  Steps(1);
  EXPECT_EQ(mpRope->GetMotorSoundEntity(), nullptr);
  EXPECT_TRUE(pSound->IsFadingOut());
}

}  // namespace
}  // namespace vyke
