// The character's movement step in a real Bullet world: walk speeds, falling, resting, sliding
// along walls, climbing steps, slopes, riding platforms, its weight on bodies below, pushing
// characters, and the same steps run as jobs on worker threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/bullet/PhysicsBodyNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/CharacterBodyCallbacks.h"
#include "engine/physics/CollideData.h"
#include "engine/physics/CollideShape.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/scene/HeightMap.h"
#include "engine/system/JobManager.h"
#include "engine/system/Math.h"

namespace vyke {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kPi = std::numbers::pi_v<float>;

class CharacterBodyNewtonTest : public ::testing::Test {
 protected:
  CharacterBodyNewtonTest() { mpWorld->SetGravity(cVector3f(0, -9.8f, 0)); }

  // A static box; its top at avPos.y + avSize.y / 2 when not turned.
  iPhysicsBody* Box(const cVector3f& avSize, const cVector3f& avPos, const cMatrixf& a_mtxRot = cMatrixf_Identity,
                    float afMass = 0) {
    iPhysicsBody* pBody = mpWorld->CreateBody("box", mpWorld->CreateBoxShape(avSize, nullptr), afMass);
    cMatrixf mtx = a_mtxRot;
    mtx.SetTranslation(avPos);
    pBody->SetMatrix(mtx);
    return pBody;
  }
  // The floor: top at y = 0.
  iPhysicsBody* Floor() { return Box(cVector3f(60, 1, 60), cVector3f(0, -0.5f, 0)); }
  // A character of radius 0.5 and height 2 (max step 0.4) standing with its feet at avFeet.
  iCharacterBody* Character(const cVector3f& avFeet, const tString& asName = "player") {
    iCharacterBody* pCharacter = mpWorld->CreateCharacterBody(asName, cVector3f(1, 2, 1));
    pCharacter->SetFeetPosition(avFeet);
    return pCharacter;
  }
  void Run(int alSteps) {
    for (int i = 0; i < alSteps; ++i) mpWorld->PostUpdate(kStep);
  }
  // Lets a character dropped a little above the floor come to rest.
  void Settle() { Run(60); }
  // Starts again in an empty world with the usual gravity, for a case that must not meet the
  // bodies of the case before.
  void NewWorld() {
    mpWorld.reset(static_cast<cPhysicsWorldNewton*>(mLowLevel.CreateWorld(false)));
    mpWorld->SetGravity(cVector3f(0, -9.8f, 0));
  }

  cLowLevelPhysicsNewton mLowLevel;
  std::unique_ptr<cPhysicsWorldNewton> mpWorld{static_cast<cPhysicsWorldNewton*>(mLowLevel.CreateWorld(false))};
};

TEST_F(CharacterBodyNewtonTest, FallingGainsGravityEachStepUntilItsLengthReachesTheMaximum) {
  iCharacterBody* pCharacter = Character(cVector3f(0, 500, 0));
  float fSpeed = 0, fY = pCharacter->GetPosition().y;
  for (int i = 1; i <= 240; ++i) {
    fSpeed = std::max(fSpeed - 9.8f * kStep, -30.0f);
    fY += fSpeed * kStep;
    Run(1);
    ASSERT_NEAR(pCharacter->GetForceVelocity().y, fSpeed, 1e-4f) << "step " << i;
    ASSERT_NEAR(pCharacter->GetPosition().y, fY, 2e-3f) << "step " << i;
  }
  EXPECT_FLOAT_EQ(pCharacter->GetForceVelocity().Length(), 30.0f);
  EXPECT_FALSE(pCharacter->IsOnGround());
}

TEST_F(CharacterBodyNewtonTest, ACharacterFallsToTheFloorAndThenStandsStill) {
  Floor();
  iCharacterBody* pCharacter = Character(cVector3f(0, 3, 0));
  Run(120);
  EXPECT_NEAR(pCharacter->GetFeetPosition().y, 0, 0.01f);
  EXPECT_TRUE(pCharacter->IsOnGround());
  EXPECT_EQ(pCharacter->GetOnGroundCount(), pCharacter->GetMaxOnGroundCount());
  EXPECT_NEAR(pCharacter->GetLastGroundNormal().y, 1, 1e-4f);
  EXPECT_EQ(pCharacter->GetGravityCollideMaterial(), mpWorld->GetMaterialFromId(0));

  const cVector3f vRest = pCharacter->GetPosition();
  for (int i = 0; i < 30; ++i) {
    Run(1);
    ASSERT_EQ(pCharacter->GetPosition(), vRest) << "step " << i;
  }
  // The solver body follows the character.
  EXPECT_EQ(pCharacter->GetCurrentBody()->GetLocalPosition(), vRest);
}

TEST_F(CharacterBodyNewtonTest, WalkSpeedsAccelerateDecelerateAndAreLimitedOnDiagonals) {
  Floor();
  iCharacterBody* pCharacter = Character(cVector3f(0, 0.001f, 0));
  Settle();
  ASSERT_TRUE(pCharacter->IsOnGround());

  // Forward and right at once: each speed stops at 0.7071 of its maximum.
  for (int i = 0; i < 30; ++i) {
    pCharacter->Move(eCharDir_Forward, 1);
    pCharacter->Move(eCharDir_Right, 1);
    Run(1);
    const float fExpected = std::min(20.0f * kStep * static_cast<float>(i + 1), 7.071f);
    ASSERT_NEAR(pCharacter->GetMoveSpeed(eCharDir_Forward), fExpected, 1e-4f) << "step " << i;
    ASSERT_NEAR(pCharacter->GetMoveSpeed(eCharDir_Right), fExpected, 1e-4f) << "step " << i;
  }
  EXPECT_TRUE(pCharacter->GetMovedLastUpdate());

  // Against the speed on ground the acceleration is multiplied by the opposite-dir multiplier.
  pCharacter->SetMoveSpeed(eCharDir_Forward, 5);
  pCharacter->SetMoveSpeed(eCharDir_Right, 0);
  pCharacter->SetMoveOppositeDirAccMul(eCharDir_Forward, 2);
  pCharacter->Move(eCharDir_Forward, -1);
  Run(1);
  EXPECT_NEAR(pCharacter->GetMoveSpeed(eCharDir_Forward), 5 - 20 * 2 * kStep, 1e-4f);

  // Without input the speed falls by the deceleration and stops at 0.
  pCharacter->SetMoveSpeed(eCharDir_Forward, 0.5f);
  Run(1);
  EXPECT_NEAR(pCharacter->GetMoveSpeed(eCharDir_Forward), 0.5f - 20 * kStep, 1e-5f);
  Run(1);
  EXPECT_EQ(pCharacter->GetMoveSpeed(eCharDir_Forward), 0);
  EXPECT_FALSE(pCharacter->GetMovedLastUpdate());
}

TEST_F(CharacterBodyNewtonTest, InTheAirWalkSpeedsKeepTheirValueWithoutInput) {
  iCharacterBody* pCharacter = Character(cVector3f(0, 10, 0));
  pCharacter->SetGravityActive(false);
  pCharacter->SetMoveSpeed(eCharDir_Forward, 4);
  Run(10);
  EXPECT_EQ(pCharacter->GetMoveSpeed(eCharDir_Forward), 4);
  EXPECT_NEAR(pCharacter->GetPosition().z, -4 * 10 * kStep, 1e-4f);
  pCharacter->SetDeaccelerateMoveSpeedInAir(true);
  Run(1);
  EXPECT_NEAR(pCharacter->GetMoveSpeed(eCharDir_Forward), 4 - 20 * kStep, 1e-5f);
}

// A wall turned 45° about y across the walk along -z; returns its face normal.
cVector3f WallNormal(const iPhysicsBody* apWall) {
  return cMath::MatrixMul3x3(apWall->GetLocalMatrix(), cVector3f(0, 0, 1));
}

TEST_F(CharacterBodyNewtonTest, AWallAt45DegreesCutsTheSpeedInTheAirButOnGroundTheCharacterSlidesAlongIt) {
  struct cCase {
    const char* msName;
    bool mbOnGround;
  };
  for (const cCase& c : {cCase{"in the air", false}, cCase{"on ground", true}}) {
    SCOPED_TRACE(c.msName);
    NewWorld();
    iPhysicsBody* pWall = Box(cVector3f(20, 6, 1), cVector3f(0, 2, -3), cMath::MatrixRotateY(kPi / 4));
    const cVector3f vNormal = WallNormal(pWall);
    ASSERT_NEAR(vNormal.x, std::sqrt(0.5f), 1e-5f);
    ASSERT_NEAR(vNormal.z, std::sqrt(0.5f), 1e-5f);
    const cVector3f vFacePoint = pWall->GetLocalPosition() + vNormal * 0.5f;
    auto distanceToWall = [&](const iCharacterBody* apChar) {
      return cMath::Vector3Dot(apChar->GetPosition() - vFacePoint, vNormal);
    };

    iCharacterBody* pCharacter = nullptr;
    if (c.mbOnGround) {
      Floor();
      pCharacter = Character(cVector3f(0, 0.001f, 0));
      Settle();
      ASSERT_TRUE(pCharacter->IsOnGround());
      pCharacter->SetMaxPositiveMoveSpeed(eCharDir_Forward, 5);
    } else {
      pCharacter = Character(cVector3f(0, 0, 0));
      pCharacter->SetGravityActive(false);
    }
    pCharacter->SetMoveSpeed(eCharDir_Forward, 5);

    // Up to the step in which the wall stops the walk along -z.
    for (int lStep = 0; lStep < 120; ++lStep) {
      const float fZ = pCharacter->GetPosition().z;
      if (c.mbOnGround) pCharacter->Move(eCharDir_Forward, 1);
      Run(1);
      if (fZ - pCharacter->GetPosition().z < 5 * kStep - 1e-4f) break;
      ASSERT_EQ(pCharacter->GetMoveSpeed(eCharDir_Forward), 5) << "step " << lStep;
    }
    EXPECT_NEAR(distanceToWall(pCharacter), 0.5f, 0.01f);
    EXPECT_NEAR(pCharacter->GetMoveSpeed(eCharDir_Forward), c.mbOnGround ? 5 : 5 * std::sqrt(0.5f), 0.02f);
    if (!c.mbOnGround) continue;

    // Along the wall: each step moves the walk's share along its face, (0.5, 0, -0.5) of 5 / 60.
    for (int i = 0; i < 10; ++i) {
      const cVector3f vBefore = pCharacter->GetPosition();
      pCharacter->Move(eCharDir_Forward, 1);
      Run(1);
      const cVector3f vMoved = pCharacter->GetPosition() - vBefore;
      ASSERT_NEAR(vMoved.x, 0.5f * 5 * kStep, 0.01f) << "step " << i;
      ASSERT_NEAR(vMoved.z, -0.5f * 5 * kStep, 0.01f) << "step " << i;
      ASSERT_NEAR(distanceToWall(pCharacter), 0.5f, 0.01f) << "step " << i;
    }
    EXPECT_EQ(pCharacter->GetMoveSpeed(eCharDir_Forward), 5);
  }
}

TEST_F(CharacterBodyNewtonTest, AStepBelowTheMaxStepSizeIsClimbedAtTheClimbSpeedAndAHigherOneIsNot) {
  struct cCase {
    float mfHeight;
    float mfMaxStep;
    bool mbClimbed;
  };
  // A step under 0.025 is no step when the wall took less than a quarter of the walk, and a
  // max step size of 0 climbs nothing.
  for (const cCase& c :
       {cCase{0.3f, 0.4f, true}, cCase{0.5f, 0.4f, false}, cCase{0.02f, 0.4f, false}, cCase{0.3f, 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.mfHeight << " " << c.mfMaxStep);
    NewWorld();
    Floor();
    // The step's face at z = -2, its top at the step height.
    Box(cVector3f(10, c.mfHeight, 10), cVector3f(0, c.mfHeight / 2, -7));
    iCharacterBody* pCharacter = Character(cVector3f(0, 0.001f, 0));
    Settle();
    ASSERT_FLOAT_EQ(pCharacter->GetMaxStepSize(), 0.4f);
    pCharacter->SetMaxStepSize(c.mfMaxStep);

    int lClimbSteps = 0;
    for (int i = 0; i < 150; ++i) {
      const float fBefore = pCharacter->GetPosition().y;
      pCharacter->Move(eCharDir_Forward, 1);
      pCharacter->SetMaxPositiveMoveSpeed(eCharDir_Forward, 2);
      Run(1);
      if (!pCharacter->IsClimbing()) continue;
      ++lClimbSteps;
      EXPECT_NEAR(pCharacter->GetPosition().y - fBefore, 3.5f * kStep, 0.01f) << "step " << i;
    }
    if (c.mbClimbed) {
      // 0.3 at 3.5 a second: about six steps of lifting.
      EXPECT_GE(lClimbSteps, 4);
      EXPECT_NEAR(pCharacter->GetFeetPosition().y, c.mfHeight, 0.02f);
      EXPECT_LT(pCharacter->GetPosition().z, -3.0f);
    } else if (c.mfHeight < 0.025f) {
      EXPECT_EQ(lClimbSteps, 0);
    } else {
      EXPECT_EQ(lClimbSteps, 0);
      EXPECT_NEAR(pCharacter->GetFeetPosition().y, 0, 0.01f);
      EXPECT_NEAR(pCharacter->GetPosition().z, -1.5f, 0.02f);
    }
  }
}

TEST_F(CharacterBodyNewtonTest, AccurateClimbingFindsAStepThatOnlyTheSideRaysReach) {
  for (bool bAccurate : {false, true}) {
    SCOPED_TRACE(bAccurate);
    NewWorld();
    Floor();
    // A step of 0.3 whose face runs at 45° across the walk, to the front right, 2 from the start
    // along its normal n = (1, 0, -1) / sqrt 2. Touching it the character's centre is 0.5 from the
    // face; the ray 45° to the right lands 0.536 along n from the centre, on the step, while the
    // one straight ahead lands 0.55 / sqrt 2 = 0.39 along n, beside it. Pushed along the face,
    // the character slides, but the side ray stays as far inside the step.
    const cVector3f vInto = cVector3f(1, 0, -1) / std::sqrt(2.0f);
    Box(cVector3f(10, 0.3f, 10), vInto * 7 + cVector3f(0, 0.15f, 0), cMath::MatrixRotateY(kPi / 4));
    iCharacterBody* pCharacter = Character(cVector3f(0, 0.001f, 0));
    pCharacter->SetAccurateClimbing(bAccurate);
    pCharacter->SetMaxPositiveMoveSpeed(eCharDir_Forward, 2);
    Settle();
    bool bClimbed = false;
    for (int i = 0; i < 120; ++i) {
      pCharacter->Move(eCharDir_Forward, 1);
      Run(1);
      bClimbed = bClimbed || pCharacter->IsClimbing();
    }
    EXPECT_EQ(bClimbed, bAccurate);
    EXPECT_NEAR(pCharacter->GetFeetPosition().y, bAccurate ? 0.3f : 0, 0.02f);
  }
}

TEST_F(CharacterBodyNewtonTest, ASlopeOf30DegreesHoldsTheCharacterAndOneOf60LetsItSlide) {
  struct cCase {
    float mfDegrees;
    bool mbSlides;
  };
  for (const cCase& c : {cCase{30, false}, cCase{60, true}}) {
    SCOPED_TRACE(c.mfDegrees);
    NewWorld();
    // A wide slab turned about x: its top rises towards -z and passes through the origin.
    const float fAngle = c.mfDegrees * kPi / 180;
    const cMatrixf mtxTurn = cMath::MatrixRotateX(fAngle);
    const cVector3f vTopNormal = cMath::MatrixMul3x3(mtxTurn, cVector3f(0, 1, 0));
    Box(cVector3f(20, 1, 40), vTopNormal * -0.5f, mtxTurn);
    ASSERT_NEAR(vTopNormal.y, std::cos(fAngle), 1e-5f);

    // Dropped a little above the slope at the origin.
    iCharacterBody* pCharacter = Character(cVector3f(0, 0.3f, 0));
    Run(60);
    const cVector3f vAfterLanding = pCharacter->GetPosition();
    Run(60);
    const float fDrop = vAfterLanding.y - pCharacter->GetPosition().y;
    if (c.mbSlides) {
      EXPECT_GT(fDrop, 0.5f);
      EXPECT_GT(pCharacter->GetPosition().z - vAfterLanding.z, 0.5f / std::tan(fAngle));
    } else {
      EXPECT_EQ(pCharacter->GetPosition(), vAfterLanding);
      EXPECT_TRUE(pCharacter->IsOnGround());
    }
  }
}

// On a height field the shape test names no material, so the ray cast from 0.01 above the feet
// finds the cell's; and just above the ground, out of contact but still counted on it, the same
// ray gives the slope's normal.
TEST_F(CharacterBodyNewtonTest, OnAHeightFieldTheGroundRayFindsTheCellsMaterialAndTheSlopesNormal) {
  // 8 × 8 cells of size 1: flat for x < 4, then rising 20° along x; cell (x, z) has material x + 1.
  const float fAngle = 20 * kPi / 180, fMaxHeight = 4;
  cHeightMap map;
  map.SetSize(cVector2l(8, 8));
  for (int z = 0; z < 8; ++z)
    for (int x = 0; x < 8; ++x) map.SetValue(x, z, std::max(0, x - 4) * std::tan(fAngle) / fMaxHeight);
  std::vector<unsigned char> vMaterials(64);
  for (int i = 0; i < 8; ++i) mpWorld->CreateMaterial("cell" + std::to_string(i));
  for (size_t i = 0; i < vMaterials.size(); ++i) vMaterials[i] = static_cast<unsigned char>(1 + i % 8);
  cVector3f vOffset;
  iCollideShape* pField = mpWorld->CreateHeightMapShape(&map, 1, fMaxHeight, vMaterials, vOffset);
  // A field body's position is where its first sample lies: here the origin.
  mpWorld->CreateBody("terrain", pField, 0)->SetPosition(cVector3f(0, 0, 0));

  iCharacterBody* pCharacter = Character(cVector3f(1.5f, 0.3f, 3.5f));
  Settle();
  ASSERT_NEAR(pCharacter->GetFeetPosition().y, 0, 0.01f);
  EXPECT_EQ(pCharacter->GetGravityCollideMaterial(), mpWorld->GetMaterialFromId(2));
  pCharacter->SetFeetPosition(cVector3f(2.5f, 0.05f, 3.5f), false);
  Settle();
  EXPECT_EQ(pCharacter->GetGravityCollideMaterial(), mpWorld->GetMaterialFromId(3));

  // 0.3 above the slope at x = 5.5, clear of it even at the cylinder's uphill rim (0.5 tan 20°
  // = 0.18 higher): this step's vertical move touches nothing.
  const float fSlopeY = 1.5f * std::tan(fAngle);
  pCharacter->SetFeetPosition(cVector3f(5.5f, fSlopeY + 0.3f, 3.5f), false);
  ASSERT_GT(pCharacter->GetOnGroundCount(), 1);
  Run(1);
  EXPECT_GT(pCharacter->GetFeetPosition().y, fSlopeY + 0.29f) << "no contact in this step";
  const cVector3f vNormal = pCharacter->GetLastGroundNormal();
  EXPECT_NEAR(vNormal.x, -std::sin(fAngle), 1e-3f);
  EXPECT_NEAR(vNormal.y, std::cos(fAngle), 1e-3f);
  EXPECT_NEAR(vNormal.z, 0, 1e-3f);
}

TEST_F(CharacterBodyNewtonTest, ARidingCharacterFollowsItsPlatformsMovesAndTurns) {
  Floor();
  iPhysicsBody* pPlatform = Box(cVector3f(4, 0.2f, 4), cVector3f(0, 0.6f, 0));
  iCharacterBody* pCharacter = Character(cVector3f(1, 0.75f, 0));
  Settle();
  ASSERT_EQ(pCharacter->GetGravityAttachedBody(), pPlatform);
  ASSERT_NEAR(pCharacter->GetFeetPosition().y, 0.7f, 0.01f);

  // Moved 0.01 along x and turned 0.01 about y between steps.
  const cVector3f vStart = pCharacter->GetPosition();
  const float fYaw = pCharacter->GetYaw();
  for (int i = 1; i <= 20; ++i) {
    cMatrixf mtx = cMath::MatrixRotateY(0.01f * static_cast<float>(i));
    mtx.SetTranslation(cVector3f(0.01f * static_cast<float>(i), 0.6f, 0));
    pPlatform->SetMatrix(mtx);
    Run(1);
  }
  // The character turned with it about its centre: (1, 0) turned by 0.2 then moved 0.2.
  EXPECT_NEAR(pCharacter->GetPosition().x, 0.2f + std::cos(0.2f), 0.01f);
  EXPECT_NEAR(pCharacter->GetPosition().z, -std::sin(0.2f), 0.01f);
  EXPECT_NEAR(pCharacter->GetPosition().y, vStart.y, 0.01f);
  EXPECT_NEAR(pCharacter->GetYaw(), fYaw + 0.2f, 1e-3f);
}

TEST_F(CharacterBodyNewtonTest, JumpingOffAMovingPlatformKeepsItsVelocityDecayingByTheAirFriction) {
  Floor();
  iPhysicsBody* pPlatform = Box(cVector3f(40, 0.2f, 4), cVector3f(0, 0.6f, 0));
  iCharacterBody* pCharacter = Character(cVector3f(0, 0.75f, 0));
  for (int i = 0; i < 30; ++i) {
    pPlatform->StaticLinearMove(cVector3f(2, 0, 0));
    Run(1);
  }
  ASSERT_EQ(pCharacter->GetGravityAttachedBody(), pPlatform);
  const float fRiding = pCharacter->GetPosition().x;
  pPlatform->StaticLinearMove(cVector3f(2, 0, 0));
  Run(1);
  EXPECT_NEAR(pCharacter->GetPosition().x - fRiding, 2 * kStep, 1e-4f);

  // Up and off: the platform's velocity at the feet is carried along and shrinks by 0.3 a second.
  pCharacter->SetForceVelocity(cVector3f(0, 5, 0));
  Run(1);
  ASSERT_EQ(pCharacter->GetGravityAttachedBody(), nullptr);
  EXPECT_NEAR(pCharacter->GetCarriedVelocity().x, 2, 1e-4f);
  for (int i = 1; i <= 10; ++i) {
    const float fX = pCharacter->GetPosition().x;
    Run(1);
    EXPECT_NEAR(pCharacter->GetPosition().x - fX, (2 - 0.3f * kStep * static_cast<float>(i - 1)) * kStep, 1e-5f);
    EXPECT_NEAR(pCharacter->GetCarriedVelocity().x, 2 - 0.3f * kStep * static_cast<float>(i), 1e-4f);
  }
}

TEST_F(CharacterBodyNewtonTest, WithoutCollisionTestsOnlyTheWalkMovesTheCharacter) {
  Floor();
  iCharacterBody* pCharacter = Character(cVector3f(0, -0.5f, 0));
  pCharacter->SetTestCollision(false);
  pCharacter->SetMoveSpeed(eCharDir_Right, 3);
  pCharacter->AddForce(cVector3f(0, 60, 0));
  Run(1);
  // Sunk into the floor, walking on; gravity and the force only change the velocity.
  EXPECT_NEAR(pCharacter->GetPosition().x, 3 * kStep, 1e-6f);
  EXPECT_EQ(pCharacter->GetPosition().y, 0.5f);
  EXPECT_NEAR(pCharacter->GetForceVelocity().y, -9.8f * kStep + 60 * kStep, 1e-5f);
  EXPECT_EQ(pCharacter->GetForce(), cVector3f(0, 0, 0));
  // The force is divided by the mass.
  pCharacter->SetMass(4);
  pCharacter->AddForce(cVector3f(0, 60, 0));
  Run(1);
  EXPECT_NEAR(pCharacter->GetForceVelocity().y, 2 * (-9.8f * kStep) + 60 * kStep + 15 * kStep, 1e-5f);
}

TEST_F(CharacterBodyNewtonTest, ACharacterPressesABodyBelowWithItsWeight) {
  Floor();
  auto* pBox = static_cast<cPhysicsBodyNewton*>(Box(cVector3f(2, 1, 2), cVector3f(0, 0.5f, 0), cMatrixf_Identity, 10));
  iCharacterBody* pCharacter = Character(cVector3f(0, 1.05f, 0));
  Settle();
  ASSERT_NEAR(pCharacter->GetFeetPosition().y, 1, 0.02f);

  const cVector3f vBefore = pBox->GetTotalForce();
  pCharacter->Update(kStep);
  const cVector3f vAdded = pBox->GetTotalForce() - vBefore;
  EXPECT_NEAR(vAdded.x, 0, 1e-5f);
  EXPECT_NEAR(vAdded.y, -9.8f, 1e-4f);
  EXPECT_NEAR(vAdded.z, 0, 1e-5f);

  // A body characters don't press gets nothing.
  pBox->SetPushedByCharacterGravity(false);
  const cVector3f vBefore2 = pBox->GetTotalForce();
  pCharacter->Update(kStep);
  EXPECT_EQ(pBox->GetTotalForce(), vBefore2);
}

TEST_F(CharacterBodyNewtonTest, AWalkIntoABodyPushesItByTheImpulseTimesItsMassUpToTheMaxForce) {
  struct cCase {
    const char* mpName;
    float mfMaxPushMass, mfMaxPushForce, mfPushImpulse;
    float mfExpectedZ;  // -min(max push force, impulse x mass): the force's length, along -z
    float mfSpeed = 3;
    float mfBoxZ = -1.0f;
  };
  const cCase vCases[] = {
      {"force limited", 20, 5, 1, -5},
      {"impulse times mass", 20, 5, 0.2f, -2},
      {"heavier than the max push mass", 5, 5, 1, 0},
      {"max push mass 0", 0, 5, 1, 0},
      // Into it by a little without walking: the walk's test has no push callback.
      {"standing still", 20, 5, 1, 0, 0, -0.95f},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.mpName);
    NewWorld();
    Floor();
    // A box of mass 10 whose near face touches the character's front.
    auto* pBox =
        static_cast<cPhysicsBodyNewton*>(Box(cVector3f(1, 1, 1), cVector3f(0, 0.5f, c.mfBoxZ), cMatrixf_Identity, 10));
    pBox->SetPushedByCharacterGravity(false);
    iCharacterBody* pCharacter = Character(cVector3f(0, 0, 0));
    pCharacter->SetMaxPushMass(c.mfMaxPushMass);
    pCharacter->SetMaxPushForce(c.mfMaxPushForce);
    pCharacter->SetPushImpulse(c.mfPushImpulse);
    pCharacter->SetPushIn2D(true);
    pCharacter->SetMoveSpeed(eCharDir_Forward, c.mfSpeed);

    const cVector3f vBefore = pBox->GetTotalForce();
    pCharacter->Update(kStep);
    const cVector3f vAdded = pBox->GetTotalForce() - vBefore;
    // Toward the contacts' average, which lies ahead but not exactly on the walk line.
    EXPECT_NEAR(vAdded.Length(), std::fabs(c.mfExpectedZ), 1e-3f);
    EXPECT_NEAR(vAdded.y, 0, 1e-5f);
    EXPECT_LE(vAdded.z, 0.99f * c.mfExpectedZ);
  }
}

TEST_F(CharacterBodyNewtonTest, AWalkingCharacterPushesAnotherOnlyWhenItMayPushItsMass) {
  struct cCase {
    float mfMaxPushMass;
    bool mbPushed;
  };
  for (const cCase& c : {cCase{1, true}, cCase{0.5f, false}}) {
    SCOPED_TRACE(c.mfMaxPushMass);
    NewWorld();
    Floor();
    iCharacterBody* pPusher = Character(cVector3f(0, 0.001f, 0), "pusher");
    iCharacterBody* pOther = Character(cVector3f(0, 0.001f, -1.2f), "other");
    pPusher->SetCharacterMaxPushMass(c.mfMaxPushMass);
    pPusher->SetCharacterPushForce(60);
    Settle();
    const cVector3f vOtherStart = pOther->GetPosition();
    for (int i = 0; i < 30; ++i) {
      pPusher->Move(eCharDir_Forward, 1);
      Run(1);
    }
    if (c.mbPushed)
      EXPECT_LT(pOther->GetPosition().z, vOtherStart.z - 0.05f);
    else
      EXPECT_NEAR(pOther->GetPosition().z, vOtherStart.z, 1e-3f);
    // Never through each other.
    EXPECT_GE(pPusher->GetPosition().z - pOther->GetPosition().z, 0.99f);
  }
}

// The level part of the force velocity loses the ground or the air friction a second, its
// height part none; an inactive character's step does nothing at all.
TEST_F(CharacterBodyNewtonTest, FrictionSlowsTheLevelVelocityByTheGroundOrAirFrictionAndAnInactiveCharacterStays) {
  Floor();
  iCharacterBody* pGrounded = Character(cVector3f(0, 0.001f, 0), "grounded");
  iCharacterBody* pFlying = Character(cVector3f(20, 10, 0), "flying");
  pFlying->SetGravityActive(false);
  Settle();
  ASSERT_TRUE(pGrounded->IsOnGround());
  ASSERT_FALSE(pFlying->IsOnGround());
  pGrounded->SetGroundFriction(6);
  pFlying->SetAirFriction(1.2f);
  const struct {
    const char* mpName;
    iCharacterBody* mpCharacter;
    cVector3f mvVelocity;
    float mfFriction;
  } kCases[] = {
      {"on ground", pGrounded, cVector3f(3, 0, 4), 6},
      {"in the air", pFlying, cVector3f(3, 2, 4), 1.2f},
      {"slower than a step of friction", pGrounded, cVector3f(0.03f, 0, 0.04f), 6},
  };
  for (const auto& c : kCases) {
    c.mpCharacter->SetForceVelocity(c.mvVelocity);
    const cVector3f vStart = c.mpCharacter->GetPosition();
    c.mpCharacter->Update(kStep);
    const cVector3f vLevel(c.mvVelocity.x, 0, c.mvVelocity.z);
    const float fLength = std::max(0.0f, vLevel.Length() - c.mfFriction * kStep);
    const cVector3f vExpected = vLevel / vLevel.Length() * fLength + cVector3f(0, c.mvVelocity.y, 0);
    EXPECT_NEAR((c.mpCharacter->GetForceVelocity() - vExpected).Length(), 0, 1e-4f) << c.mpName;
    // It moved by the velocity it had before the friction.
    EXPECT_NEAR((c.mpCharacter->GetPosition() - vStart - c.mvVelocity * kStep).Length(), 0, 2e-3f) << c.mpName;
  }

  pFlying->SetActive(false);
  pFlying->SetForceVelocity(cVector3f(3, 2, 4));
  pFlying->SetMoveSpeed(eCharDir_Forward, 5);
  pFlying->AddForce(cVector3f(0, 10, 0));
  const cVector3f vStill = pFlying->GetPosition();
  pFlying->Update(kStep);
  EXPECT_EQ(pFlying->GetPosition(), vStill);
  EXPECT_EQ(pFlying->GetForceVelocity(), cVector3f(3, 2, 4));
  EXPECT_EQ(pFlying->GetMoveSpeed(eCharDir_Forward), 5);
  EXPECT_EQ(pFlying->GetForce(), cVector3f(0, 10, 0));
}

// Without gravity a character pressed onto the floor is not on ground: only a fall with
// gravity counts as standing.
TEST_F(CharacterBodyNewtonTest, WithoutGravityAPushOntoTheFloorLeavesTheCharacterOffGround) {
  Floor();
  iCharacterBody* pCharacter = Character(cVector3f(0, 0.001f, 0));
  Settle();
  ASSERT_EQ(pCharacter->GetOnGroundCount(), pCharacter->GetMaxOnGroundCount());
  pCharacter->SetGravityActive(false);
  EXPECT_EQ(pCharacter->GetOnGroundCount(), 0);
  for (int i = 0; i < 5; ++i) {
    pCharacter->SetForceVelocity(cVector3f(0, -1, 0));
    Run(1);
    ASSERT_EQ(pCharacter->GetOnGroundCount(), 0) << "step " << i;
    ASSERT_NEAR(pCharacter->GetFeetPosition().y, 0, 0.01f) << "step " << i;
  }
  // With gravity again the same press stands it on the floor.
  pCharacter->SetGravityActive(true);
  pCharacter->SetForceVelocity(cVector3f(0, -1, 0));
  Run(1);
  EXPECT_EQ(pCharacter->GetOnGroundCount(), pCharacter->GetMaxOnGroundCount());
}

struct cContact {
  cVector3f mvPoint;
  cVector3f mvNormal;
};
// Fills the collide data as a shape test would: the first points and their count.
void FillContacts(cCollideData& aData, const std::vector<cContact>& avContacts) {
  aData.SetMaxSize(static_cast<int>(avContacts.size()) + 1);
  for (size_t i = 0; i < avContacts.size(); ++i) {
    aData.GetPoint(static_cast<int>(i)).mvPoint = avContacts[i].mvPoint;
    aData.GetPoint(static_cast<int>(i)).mvNormal = avContacts[i].mvNormal;
  }
  aData.mlNumOfPoints = static_cast<int32_t>(avContacts.size());
}

// The vertical test's callback: the material stood on, the body ridden (most upward contacts
// win, the first on a tie) and the character's weight on a body with mass below it.
TEST_F(CharacterBodyNewtonTest, TheGravityCallbackRidesTheBodyWithMostUpwardContactsAndWeighsOnBodiesBelow) {
  iCharacterBody* pCharacter = Character(cVector3f(0, 1, 0));
  pCharacter->SetMass(2);
  cCharacterBodyCollideGravity gravity(pCharacter);
  const cVector3f vUp(0, 1, 0), vSide(1, 0, 0);
  iPhysicsMaterial* pStone = mpWorld->CreateMaterial("Stone");
  auto* pFirst = static_cast<cPhysicsBodyNewton*>(Box(cVector3f(1, 1, 1), cVector3f(0, 0, 0), cMatrixf_Identity, 10));
  pFirst->SetMaterial(pStone);
  iPhysicsBody* pSecond = Box(cVector3f(1, 1, 1), cVector3f(3, 0, 0));
  iPhysicsBody* pSideways = Box(cVector3f(1, 1, 1), cVector3f(6, 0, 0));
  iPhysicsBody* pNoRide = Box(cVector3f(1, 1, 1), cVector3f(9, 0, 0));
  pNoRide->SetGravityCanAttachCharacter(false);
  iCharacterBody* pOther = Character(cVector3f(0, 1, 5), "other");

  cCollideData data;
  // Two upward contacts at x 0 and 2 and one sideways one that adds nothing to the weight's point.
  FillContacts(data, {{cVector3f(0, 0.5f, 0), vUp}, {cVector3f(2, 0.5f, 0), vUp}, {cVector3f(9, 9, 9), vSide}});
  gravity.OnCollide(pFirst, &data);
  EXPECT_EQ(pCharacter->GetGravityAttachedBody(), pFirst);
  EXPECT_EQ(pCharacter->GetGravityCollideMaterial(), pStone);
  ASSERT_EQ(gravity.GetRecordNum(), 1);
  EXPECT_EQ(gravity.GetRecordBody(0), pFirst);
  EXPECT_EQ(gravity.GetRecordForce(0), cVector3f(0, -9.8f * 2, 0));
  EXPECT_EQ(gravity.GetRecordPosition(0), cVector3f(1, 0.5f, 0));

  const struct {
    const char* mpName;
    iPhysicsBody* mpBody;
    std::vector<cContact> mvContacts;
    iPhysicsBody* mpRidden;
  } kRides[] = {
      {"as many contacts: the first stays",
       pSecond,
       {{cVector3f(3, 0.5f, 0), vUp}, {cVector3f(3, 0.5f, 1), vUp}, {cVector3f(3, 0.5f, 2), vUp}},
       pFirst},
      {"a first contact not upward",
       pSideways,
       {{cVector3f(6, 0, 0), vSide},
        {cVector3f(6, 0.5f, 0), vUp},
        {cVector3f(6, 0.5f, 1), vUp},
        {cVector3f(6, 0.5f, 2), vUp}},
       pFirst},
      {"a body that carries no character",
       pNoRide,
       {{cVector3f(9, 0.5f, 0), vUp},
        {cVector3f(9, 0.5f, 1), vUp},
        {cVector3f(9, 0.5f, 2), vUp},
        {cVector3f(9, 0.5f, 3), vUp}},
       pFirst},
      {"another character's body",
       pOther->GetCurrentBody(),
       {{cVector3f(0, 0.5f, 5), vUp},
        {cVector3f(0, 0.5f, 5), vUp},
        {cVector3f(0, 0.5f, 5), vUp},
        {cVector3f(0, 0.5f, 5), vUp}},
       pFirst},
      {"more contacts win",
       pSecond,
       {{cVector3f(3, 0.5f, 0), vUp},
        {cVector3f(3, 0.5f, 1), vUp},
        {cVector3f(3, 0.5f, 2), vUp},
        {cVector3f(3, 0.5f, 3), vUp}},
       pSecond},
  };
  for (const auto& c : kRides) {
    FillContacts(data, c.mvContacts);
    gravity.OnCollide(c.mpBody, &data);
    EXPECT_EQ(pCharacter->GetGravityAttachedBody(), c.mpRidden) << c.mpName;
    EXPECT_EQ(pCharacter->GetGravityCollideMaterial(), c.mpBody->GetMaterial()) << c.mpName;
  }
  // Bodies without mass carry no weight.
  EXPECT_EQ(gravity.GetRecordNum(), 1);

  // The weight under a gravity of the character's own, and none without an upward contact or a
  // downward gravity, or on a body characters do not press.
  pCharacter->SetCustomGravityActive(true);
  pCharacter->SetCustomGravity(cVector3f(0, -3, 0));
  FillContacts(data, {{cVector3f(0, 0.5f, 0), vUp}});
  gravity.OnCollide(pFirst, &data);
  ASSERT_EQ(gravity.GetRecordNum(), 2);
  EXPECT_EQ(gravity.GetRecordForce(1), cVector3f(0, -6, 0));
  FillContacts(data, {{cVector3f(0, 0.5f, 0), vSide}});
  gravity.OnCollide(pFirst, &data);
  pCharacter->SetCustomGravity(cVector3f(0, 0, 0));
  FillContacts(data, {{cVector3f(0, 0.5f, 0), vUp}});
  gravity.OnCollide(pFirst, &data);
  pCharacter->SetCustomGravity(cVector3f(0, -3, 0));
  pFirst->SetPushedByCharacterGravity(false);
  gravity.OnCollide(pFirst, &data);
  EXPECT_EQ(gravity.GetRecordNum(), 2);

  // Handed out at their points, then gone.
  const cVector3f vBefore = pFirst->GetTotalForce();
  gravity.ApplyForces();
  EXPECT_EQ(gravity.GetRecordNum(), 0);
  const cVector3f vAdded = pFirst->GetTotalForce() - vBefore;
  EXPECT_NEAR(vAdded.y, -19.6f - 6, 1e-4f);
  EXPECT_NEAR(vAdded.x, 0, 1e-5f);
  gravity.ApplyForces();
  EXPECT_EQ(pFirst->GetTotalForce(), vBefore + vAdded);
}

// The horizontal tests' callback: bodies light enough are pushed toward the contacts' average
// unless it lies at the feet; characters are pushed toward their centre, twice after the step.
TEST_F(CharacterBodyNewtonTest, ThePushCallbackSparesTheFeetAndPushesCharactersItMayMove) {
  iCharacterBody* pCharacter = Character(cVector3f(0, 0, 0));  // feet at 0, height 2
  pCharacter->SetMaxPushMass(20);
  pCharacter->SetMaxPushForce(100);
  pCharacter->SetPushImpulse(2);
  pCharacter->SetCharacterMaxPushMass(1);
  pCharacter->SetCharacterPushForce(30);
  cCharacterBodyCollidePush push(pCharacter);
  const cVector3f vNormal(0, 0, 1);
  iPhysicsBody* pCrate = Box(cVector3f(1, 1, 1), cVector3f(0, 0.5f, -2), cMatrixf_Identity, 10);
  iPhysicsBody* pHeavy = Box(cVector3f(1, 1, 1), cVector3f(0, 0.5f, 2), cMatrixf_Identity, 25);
  iPhysicsBody* pWall = Box(cVector3f(1, 1, 1), cVector3f(2, 0.5f, 0));
  cCollideData data;

  const struct {
    const char* mpName;
    iPhysicsBody* mpBody;
    std::vector<cContact> mvContacts;
    bool mbPushed;
  } kBodies[] = {
      {"contacts at the feet", pCrate, {{cVector3f(0, 0.005f, -1), vNormal}, {cVector3f(0, 0.0f, -1), vNormal}}, false},
      {"heavier than the max push mass", pHeavy, {{cVector3f(0, 1, 1), vNormal}}, false},
      {"no mass", pWall, {{cVector3f(1, 1, 0), vNormal}}, false},
      {"above the feet", pCrate, {{cVector3f(0, 0.5f, -1), vNormal}, {cVector3f(0, 1.5f, -1), vNormal}}, true},
  };
  for (const auto& c : kBodies) {
    FillContacts(data, c.mvContacts);
    push.OnCollide(c.mpBody, &data);
    EXPECT_EQ(push.GetRecordNum(), c.mbPushed ? 1 : 0) << c.mpName;
  }
  // min(100, 2 x 10) toward the contacts' average (0, 1, -1) from the centre (0, 1, 0).
  ASSERT_EQ(push.GetRecordNum(), 1);
  EXPECT_EQ(push.GetRecordBody(0), pCrate);
  EXPECT_NEAR((push.GetRecordForce(0) - cVector3f(0, 0, -20)).Length(), 0, 1e-4f);
  EXPECT_EQ(push.GetRecordPosition(0), cVector3f(0, 1, -1));
  // Pushing in 2D drops the height of the direction: contacts high up push level.
  pCharacter->SetPushIn2D(true);
  FillContacts(data, {{cVector3f(0, 2, -1), vNormal}});
  push.OnCollide(pCrate, &data);
  ASSERT_EQ(push.GetRecordNum(), 2);
  EXPECT_NEAR((push.GetRecordForce(1) - cVector3f(0, 0, -20)).Length(), 0, 1e-4f);
  push.ApplyForces();
  EXPECT_EQ(push.GetRecordNum(), 0);

  // Other characters, by where they stand and what they weigh (mass 1 by default).
  iCharacterBody* pOther = Character(cVector3f(3, 0, 4), "other");
  const struct {
    const char* mpName;
    cVector3f mvFeet;
    float mfMass;
    bool mbPushed;
  } kCharacters[] = {
      {"heavier than the character max push mass", cVector3f(3, 0, 4), 1.5f, false},
      {"its top below a tenth of the height above the feet", cVector3f(3, -1.81f, 4), 1, false},
      {"its top just above it", cVector3f(3, -1.79f, 4), 1, true},
  };
  for (const auto& c : kCharacters) {
    pOther->SetFeetPosition(c.mvFeet);
    pOther->SetMass(c.mfMass);
    push.OnCollide(pOther->GetCurrentBody(), &data);
    EXPECT_EQ(push.GetRecordNum(), c.mbPushed ? 1 : 0) << c.mpName;
  }
  ASSERT_EQ(push.GetRecordNum(), 1);
  // Toward its centre, level with character push in 2D.
  push.ApplyForces();
  // Standing half a unit higher: the push stays level.
  pOther->SetFeetPosition(cVector3f(3, 0.5f, 4));
  pCharacter->SetCharacterPushIn2D(true);
  const cVector3f vOtherBefore = pOther->GetForce();
  push.OnCollide(pOther->GetCurrentBody(), &data);
  ASSERT_EQ(push.GetRecordNum(), 1);
  EXPECT_EQ(push.GetRecordPosition(0), cVector3f(0, 0, 0));
  EXPECT_NEAR((push.GetRecordForce(0) - cVector3f(0.6f, 0, 0.8f) * 30).Length(), 0, 1e-4f);
  push.ApplyForces();
  EXPECT_NEAR((pOther->GetForce() - vOtherBefore - cVector3f(0.6f, 0, 0.8f) * 60).Length(), 0, 1e-3f);
}

// Leaving a body carries its velocity at the feet on, by the axes the body gives; with its
// attachment velocity off nothing is carried, and an unknown axes value keeps the last one.
TEST_F(CharacterBodyNewtonTest, LeavingABodyCarriesItsVelocityOnTheAxesItGives) {
  iCharacterBody* pCharacter = Character(cVector3f(0, 1, 0));
  pCharacter->SetTestCollision(false);
  pCharacter->SetGravityActive(false);
  iPhysicsBody* pPlatform = Box(cVector3f(2, 1, 2), cVector3f(0, 0.5f, 0), cMatrixf_Identity, 5);
  pPlatform->SetLinearVelocity(cVector3f(2, 3, -1));
  pPlatform->SetAngularVelocity(cVector3f(0, 0, 0));
  cCharacterBodyCollideGravity gravity(pCharacter);
  cCollideData data;
  FillContacts(data, {{cVector3f(0, 1, 0), cVector3f(0, 1, 0)}});

  const struct {
    const char* mpName;
    bool mbVelocity;
    int mlAxes;
    cVector3f mvCarried;
  } kCases[] = {
      {"xz", true, eVelocityAxes_XZ, cVector3f(2, 0, -1)},
      {"y", true, eVelocityAxes_Y, cVector3f(0, 3, 0)},
      {"xyz", true, eVelocityAxes_XYZ, cVector3f(2, 3, -1)},
      {"an unknown value keeps the last", true, 7, cVector3f(2, 3, -1)},
      {"attachment velocity off", false, eVelocityAxes_XYZ, cVector3f(0, 0, 0)},
  };
  for (const auto& c : kCases) {
    pPlatform->SetGravityAttachmentVelocity(c.mbVelocity);
    pPlatform->SetGravityAttachmentVelocityAxes(static_cast<eVelocityAxes>(c.mlAxes));
    // Standing on it: nothing is carried.
    pCharacter->Update(kStep);
    gravity.OnCollide(pPlatform, &data);
    pCharacter->UpdateGravityAttachment();
    EXPECT_EQ(pCharacter->GetCarriedVelocity(), cVector3f(0, 0, 0)) << c.mpName;
    // The next step finds nothing below: the platform's velocity is carried.
    pCharacter->Update(kStep);
    pCharacter->UpdateGravityAttachment();
    EXPECT_NEAR((pCharacter->GetCarriedVelocity() - c.mvCarried).Length(), 0, 1e-5f) << c.mpName;
  }
}

// Carried velocity loses the part a collision stops: a ceiling its height, a wall its level
// part; what is left decays by the air friction.
TEST_F(CharacterBodyNewtonTest, ACollisionStopsItsPartOfTheCarriedVelocity) {
  const struct {
    const char* mpName;
    cVector3f mvBoxSize;
    cVector3f mvBoxPos;
    cVector3f mvKept;
  } kCases[] = {
      {"ceiling", cVector3f(10, 1, 10), cVector3f(20, 2.53f, 0), cVector3f(2, 0, -1)},
      {"wall", cVector3f(1, 10, 10), cVector3f(21.02f, 1, 0), cVector3f(0, 3, 0)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mpName);
    NewWorld();
    // Carried (2, 3, -1) off a platform, as above.
    iCharacterBody* pCharacter = Character(cVector3f(0, 1, 0));
    pCharacter->SetTestCollision(false);
    pCharacter->SetGravityActive(false);
    iPhysicsBody* pPlatform = Box(cVector3f(2, 1, 2), cVector3f(0, 0.5f, 0), cMatrixf_Identity, 5);
    pPlatform->SetLinearVelocity(cVector3f(2, 3, -1));
    pPlatform->SetGravityAttachmentVelocity(true);
    pPlatform->SetGravityAttachmentVelocityAxes(eVelocityAxes_XYZ);
    cCharacterBodyCollideGravity gravity(pCharacter);
    cCollideData data;
    FillContacts(data, {{cVector3f(0, 1, 0), cVector3f(0, 1, 0)}});
    pCharacter->Update(kStep);
    gravity.OnCollide(pPlatform, &data);
    pCharacter->UpdateGravityAttachment();
    pCharacter->Update(kStep);
    pCharacter->UpdateGravityAttachment();
    ASSERT_NEAR((pCharacter->GetCarriedVelocity() - cVector3f(2, 3, -1)).Length(), 0, 1e-5f);

    // Away from the platform, the ceiling's underside 0.03 above its head or the wall 0.02 to its
    // right.
    pCharacter->SetFeetPosition(cVector3f(20, 0, 0));
    Box(c.mvBoxSize, c.mvBoxPos);
    pCharacter->SetTestCollision(true);
    pCharacter->Update(kStep);
    const float fKept = c.mvKept.Length();
    const cVector3f vExpected = c.mvKept / fKept * (fKept - 0.3f * kStep);
    EXPECT_NEAR((pCharacter->GetCarriedVelocity() - vExpected).Length(), 0, 1e-4f);
  }
}

// The fall takes the custom gravity when it is on, the world's otherwise; the length of the
// whole force velocity, level part included, is held at the maximum, and the air friction then
// slows the level part.
TEST_F(CharacterBodyNewtonTest, TheFallTakesTheCustomGravityAndTheWholeVelocityIsHeldAtTheMaximum) {
  const struct {
    const char* mpName;
    bool mbCustom;
    cVector3f mvGravity;
  } kCases[] = {{"world gravity", false, cVector3f(0, -9.8f, 0)},
                {"custom gravity", true, cVector3f(0, -3, 0)},
                {"custom gravity sideways", true, cVector3f(0, -6, 8)}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mpName);
    NewWorld();
    iCharacterBody* pCharacter = Character(cVector3f(0, 2000, 0));
    pCharacter->SetCustomGravityActive(c.mbCustom);
    pCharacter->SetCustomGravity(c.mbCustom ? c.mvGravity : cVector3f(0, 50, 0));
    cVector3f vVelocity(25, 0, 0);
    pCharacter->SetForceVelocity(vVelocity);
    bool bHeld = false;
    for (int i = 0; i < 400; ++i) {
      vVelocity += c.mvGravity * kStep;
      if (vVelocity.Length() > 30) {
        vVelocity *= 30 / vVelocity.Length();
        bHeld = true;
      }
      const float fLevel = std::sqrt(vVelocity.x * vVelocity.x + vVelocity.z * vVelocity.z);
      const float fScale = std::max(0.0f, fLevel - 0.3f * kStep) / fLevel;
      vVelocity.x *= fScale;
      vVelocity.z *= fScale;
      Run(1);
      ASSERT_NEAR((pCharacter->GetForceVelocity() - vVelocity).Length(), 0, 2e-3f) << "step " << i;
    }
    EXPECT_TRUE(bHeld);
  }
}

// Under a custom gravity pulling up, the slope that holds the character is measured from the
// gravity's own up: a ceiling tilted 30° holds it, one tilted 60° lets it slide.
TEST_F(CharacterBodyNewtonTest, UnderAnUpwardCustomGravityATiltedCeilingHoldsOrLetsTheCharacterSlide) {
  struct cCase {
    float mfDegrees;
    bool mbSlides;
  };
  for (const cCase& c : {cCase{30, false}, cCase{60, true}}) {
    SCOPED_TRACE(c.mfDegrees);
    NewWorld();
    // A wide slab turned about x whose underside passes through (0, 2.3, 0).
    const cMatrixf mtxTurn = cMath::MatrixRotateX(c.mfDegrees * kPi / 180);
    const cVector3f vUnderNormal = cMath::MatrixMul3x3(mtxTurn, cVector3f(0, -1, 0));
    Box(cVector3f(20, 1, 40), cVector3f(0, 2.3f, 0) - vUnderNormal * 0.5f, mtxTurn);

    // Its top 0.3 below the ceiling, the character falls upwards onto it.
    iCharacterBody* pCharacter = Character(cVector3f(0, 0, 0));
    pCharacter->SetCustomGravityActive(true);
    pCharacter->SetCustomGravity(cVector3f(0, 9.8f, 0));
    Run(60);
    const cVector3f vAfterLanding = pCharacter->GetPosition();
    ASSERT_GT(vAfterLanding.y, 1.01f);
    Run(60);
    if (c.mbSlides) {
      EXPECT_GT((pCharacter->GetPosition() - vAfterLanding).Length(), 0.5f);
    } else {
      EXPECT_EQ(pCharacter->GetPosition(), vAfterLanding);
    }
  }
}

// A character that has not stood on ground for a while climbs by the max step size in air;
// on ground or while climbing by the max step size.
TEST_F(CharacterBodyNewtonTest, InTheAirAStepIsClimbedByTheMaxStepSizeInAir) {
  struct cCase {
    float mfMaxStep;
    float mfMaxStepInAir;
    bool mbClimbed;
  };
  for (const cCase& c : {cCase{0, 0.4f, true}, cCase{0.4f, 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.mfMaxStep << " " << c.mfMaxStepInAir);
    NewWorld();
    // A step of 0.3, its face at z = -2; no floor, the character floats with its feet at 0.
    Box(cVector3f(10, 0.3f, 10), cVector3f(0, 0.15f, -7));
    iCharacterBody* pCharacter = Character(cVector3f(0, 0.001f, 0));
    pCharacter->SetGravityActive(false);
    pCharacter->SetMaxStepSize(c.mfMaxStep);
    pCharacter->SetMaxStepSizeInAir(c.mfMaxStepInAir);
    pCharacter->SetMaxPositiveMoveSpeed(eCharDir_Forward, 2);
    ASSERT_FALSE(pCharacter->IsOnGround());
    int lClimbSteps = 0;
    for (int i = 0; i < 120 && lClimbSteps == 0; ++i) {
      const float fBefore = pCharacter->GetPosition().y;
      pCharacter->Move(eCharDir_Forward, 1);
      Run(1);
      if (!pCharacter->IsClimbing()) continue;
      ++lClimbSteps;
      EXPECT_NEAR(pCharacter->GetPosition().y - fBefore, 3.5f * kStep, 1e-4f);
    }
    EXPECT_EQ(lClimbSteps > 0, c.mbClimbed);
    if (!c.mbClimbed) {
      EXPECT_NEAR(pCharacter->GetPosition().z, -1.5f, 0.02f);
      continue;
    }
    // Climbing counts as standing: the next step takes the max step size, here 0.
    pCharacter->Move(eCharDir_Forward, 1);
    Run(1);
    EXPECT_EQ(pCharacter->GetOnGroundCount(), pCharacter->GetMaxOnGroundCount());
    EXPECT_FALSE(pCharacter->IsClimbing());
  }
}

// A step the character would not fit on is not climbed: a ceiling 2.2 above the floor over the
// step leaves no room for a character of height 2 standing 0.3 higher.
TEST_F(CharacterBodyNewtonTest, AStepWithoutRoomAboveIsNotClimbed) {
  for (const bool bCeiling : {false, true}) {
    SCOPED_TRACE(bCeiling);
    NewWorld();
    Floor();
    Box(cVector3f(10, 0.3f, 10), cVector3f(0, 0.15f, -7));  // face at z = -2
    if (bCeiling) Box(cVector3f(10, 1, 10), cVector3f(0, 2.7f, -6));  // underside at 2.2 over z < -1
    iCharacterBody* pCharacter = Character(cVector3f(0, 0.001f, 0));
    pCharacter->SetMaxPositiveMoveSpeed(eCharDir_Forward, 2);
    Settle();
    bool bClimbed = false;
    for (int i = 0; i < 120; ++i) {
      pCharacter->Move(eCharDir_Forward, 1);
      Run(1);
      bClimbed = bClimbed || pCharacter->IsClimbing();
    }
    EXPECT_EQ(bClimbed, !bCeiling);
    EXPECT_NEAR(pCharacter->GetFeetPosition().y, bCeiling ? 0 : 0.3f, 0.02f);
  }
}

// The step's top, met by the climb ray, becomes the ground the walk follows: a top tilted by 10°
// gives its normal as soon as the climb starts.
TEST_F(CharacterBodyNewtonTest, AClimbTakesTheStepTopsNormalAsTheGround) {
  Floor();
  const cMatrixf mtxTurn = cMath::MatrixRotateX(10 * kPi / 180);
  const cVector3f vTopNormal = cMath::MatrixMul3x3(mtxTurn, cVector3f(0, 1, 0));
  // A block whose top rises towards -z from about 0.13 at its front, near z = -2.
  Box(cVector3f(10, 0.3f, 2), cVector3f(0, 0.15f, -3), mtxTurn);
  iCharacterBody* pCharacter = Character(cVector3f(0, 0.001f, 0));
  pCharacter->SetMaxPositiveMoveSpeed(eCharDir_Forward, 2);
  Settle();
  ASSERT_NEAR(pCharacter->GetLastGroundNormal().y, 1, 1e-4f);
  bool bClimbing = false;
  for (int i = 0; i < 120 && !bClimbing; ++i) {
    pCharacter->Move(eCharDir_Forward, 1);
    Run(1);
    bClimbing = pCharacter->IsClimbing();
  }
  ASSERT_TRUE(bClimbing);
  EXPECT_NEAR((pCharacter->GetLastGroundNormal() - vTopNormal).Length(), 0, 1e-3f);
}

// Pressed against a step too high, the character tests again only once the climb test interval
// (0.05) has passed: in steps of 0.02 every third step, so a higher limit set at any step is
// first tried on the next of those. Once it climbs it tests every step.
TEST_F(CharacterBodyNewtonTest, AStepIsTestedOncePerClimbIntervalUntilTheClimbStarts) {
  constexpr float kDt = 0.02f;
  std::vector<int> vStarts;  // the run's step of each climb's start
  for (int lPhase = 0; lPhase < 3; ++lPhase) {
    SCOPED_TRACE(lPhase);
    NewWorld();
    Floor();
    Box(cVector3f(10, 0.5f, 10), cVector3f(0, 0.25f, -5.6f));  // face at z = -0.6
    iCharacterBody* pCharacter = Character(cVector3f(0, 0.001f, 0));
    Settle();
    pCharacter->SetMaxPositiveMoveSpeed(eCharDir_Forward, 2);
    pCharacter->SetMoveSpeed(eCharDir_Forward, 2);
    auto step = [&] {
      pCharacter->Move(eCharDir_Forward, 1);
      mpWorld->PostUpdate(kDt);
    };
    // Too high for 0.4: pressed against the face, not climbing.
    for (int i = 0; i < 20 + lPhase; ++i) {
      step();
      ASSERT_FALSE(pCharacter->IsClimbing()) << "step " << i;
    }
    ASSERT_NEAR(pCharacter->GetPosition().z, -0.1f, 0.02f);
    pCharacter->SetMaxStepSize(0.6f);
    int lDelay = 0;
    while (!pCharacter->IsClimbing() && lDelay < 10) {
      step();
      ++lDelay;
    }
    ASSERT_LT(lDelay, 10);
    // The step of the run in which the climb began.
    vStarts.push_back(20 + lPhase + lDelay);
    // From there every step climbs until the step's top is reached.
    int lClimbing = 1;
    while (lClimbing < 30) {
      step();
      if (!pCharacter->IsClimbing()) break;
      ++lClimbing;
    }
    EXPECT_GE(lClimbing, static_cast<int>(0.5f / (3.5f * kDt)));
    EXPECT_NEAR(pCharacter->GetFeetPosition().y, 0.5f, 0.08f);
  }
  // Tests fall on every third step of the run, wherever the limit was raised: each climb began on
  // one of them, not on the step after the raise.
  EXPECT_EQ(vStarts[0] % 3, vStarts[1] % 3);
  EXPECT_EQ(vStarts[0] % 3, vStarts[2] % 3);
}

// Only a push whose normal is within the ground angle of up stands the character on ground; on a
// 30° slope that is so for 89° and not for 20°, and the count then runs down to 0.
TEST_F(CharacterBodyNewtonTest, AGroundSteeperThanTheGroundAngleIsNotGround) {
  struct cCase {
    float mfGroundAngle;
    bool mbOnGround;
  };
  for (const cCase& c : {cCase{89, true}, cCase{20, false}}) {
    SCOPED_TRACE(c.mfGroundAngle);
    NewWorld();
    const cMatrixf mtxTurn = cMath::MatrixRotateX(30 * kPi / 180);
    Box(cVector3f(20, 1, 40), cMath::MatrixMul3x3(mtxTurn, cVector3f(0, 1, 0)) * -0.5f, mtxTurn);
    iCharacterBody* pCharacter = Character(cVector3f(0, 0.3f, 0));
    pCharacter->SetGroundAngleMin(c.mfGroundAngle * kPi / 180);
    Run(60);
    const cVector3f vRest = pCharacter->GetPosition();
    Run(20);
    EXPECT_EQ(pCharacter->GetPosition(), vRest);  // held by the slope either way
    EXPECT_EQ(pCharacter->GetOnGroundCount(), c.mbOnGround ? pCharacter->GetMaxOnGroundCount() : 0);
  }
}

// On ground the walk runs along the ground's plane, shortened by the slope: on a slope of 30°
// rising towards -z, (0, sin 30 cos 30, -cos² 30) of the walk uphill and the mirror downhill.
// Rising (a jump) the walk stays level.
TEST_F(CharacterBodyNewtonTest, OnASlopeTheWalkFollowsTheGroundsPlaneUnlessTheCharacterRises) {
  const float fAngle = 30 * kPi / 180;
  const cMatrixf mtxTurn = cMath::MatrixRotateX(fAngle);
  Box(cVector3f(20, 1, 40), cMath::MatrixMul3x3(mtxTurn, cVector3f(0, 1, 0)) * -0.5f, mtxTurn);
  iCharacterBody* pCharacter = Character(cVector3f(0, 0.3f, 0));
  Run(60);
  ASSERT_TRUE(pCharacter->IsOnGround());
  ASSERT_NEAR(pCharacter->GetLastGroundNormal().z, std::sin(fAngle), 1e-4f);
  pCharacter->SetMaxPositiveMoveSpeed(eCharDir_Forward, 2);
  pCharacter->SetMaxNegativeMoveSpeed(eCharDir_Forward, -2);
  const float fWalk = 2 * kStep;
  const float fUp = std::sin(fAngle) * std::cos(fAngle), fAlong = std::cos(fAngle) * std::cos(fAngle);
  const struct {
    const char* mpName;
    float mfSpeed;
    cVector3f mvMoved;
  } kCases[] = {{"uphill", 2, cVector3f(0, fUp, -fAlong) * fWalk},
                {"downhill", -2, cVector3f(0, -fUp, fAlong) * fWalk}};
  for (const auto& c : kCases) {
    pCharacter->SetMoveSpeed(eCharDir_Forward, c.mfSpeed);
    for (int i = 0; i < 5; ++i) {
      const cVector3f vBefore = pCharacter->GetPosition();
      pCharacter->Move(eCharDir_Forward, c.mfSpeed > 0 ? 1.0f : -1.0f);
      Run(1);
      ASSERT_NEAR((pCharacter->GetPosition() - vBefore - c.mvMoved).Length(), 0, 1e-4f) << c.mpName << " step " << i;
      ASSERT_EQ(pCharacter->GetMoveSpeed(eCharDir_Forward), c.mfSpeed) << c.mpName;
    }
  }
  // Jumping downhill: the whole walk goes along z.
  pCharacter->SetForceVelocity(cVector3f(0, 3, 0));
  const cVector3f vBefore = pCharacter->GetPosition();
  pCharacter->Move(eCharDir_Forward, -1);
  Run(1);
  EXPECT_NEAR(pCharacter->GetPosition().z - vBefore.z, fWalk, 1e-5f);
}

// Riding a body whose attachment rotation is off, the character takes its moves but not its
// turns.
TEST_F(CharacterBodyNewtonTest, ARidingCharacterFollowsOnlyTheMovesWhenTheRotationIsOff) {
  Floor();
  iPhysicsBody* pPlatform = Box(cVector3f(4, 0.2f, 4), cVector3f(0, 0.6f, 0));
  pPlatform->SetGravityAttachmentRotation(false);
  iCharacterBody* pCharacter = Character(cVector3f(1, 0.75f, 0));
  Settle();
  ASSERT_EQ(pCharacter->GetGravityAttachedBody(), pPlatform);
  const cVector3f vStart = pCharacter->GetPosition();
  const float fYaw = pCharacter->GetYaw();
  for (int i = 1; i <= 20; ++i) {
    cMatrixf mtx = cMath::MatrixRotateY(0.01f * static_cast<float>(i));
    mtx.SetTranslation(cVector3f(0.01f * static_cast<float>(i), 0.6f + 0.005f * static_cast<float>(i), 0));
    pPlatform->SetMatrix(mtx);
    Run(1);
  }
  EXPECT_NEAR(pCharacter->GetPosition().x, vStart.x + 0.2f, 1e-3f);
  EXPECT_NEAR(pCharacter->GetPosition().y, vStart.y + 0.1f, 0.01f);
  EXPECT_NEAR(pCharacter->GetPosition().z, vStart.z, 1e-3f);
  EXPECT_EQ(pCharacter->GetYaw(), fYaw);
}

// A force velocity into a wall loses its part into the wall: (0, 0, -s) against the 45° wall
// goes on as (s/2, 0, -s/2), less the air friction.
TEST_F(CharacterBodyNewtonTest, AVelocityIntoAWallKeepsOnlyItsPartAlongTheWall) {
  iPhysicsBody* pWall = Box(cVector3f(20, 6, 1), cVector3f(0, 2, -3), cMath::MatrixRotateY(kPi / 4));
  const cVector3f vNormal = WallNormal(pWall);
  iCharacterBody* pCharacter = Character(cVector3f(0, 0, 0));
  pCharacter->SetGravityActive(false);
  pCharacter->SetForceVelocity(cVector3f(0, 0, -4));
  const cVector3f vFacePoint = pWall->GetLocalPosition() + vNormal * 0.5f;
  cVector3f vBefore = pCharacter->GetForceVelocity();
  for (int i = 0; i < 120 && pCharacter->GetForceVelocity().x == 0; ++i) {
    vBefore = pCharacter->GetForceVelocity();
    Run(1);
  }
  ASSERT_EQ(vBefore.x, 0);
  ASSERT_LT(vBefore.z, -3.8f);
  // The part along the wall, (s/2, 0, -s/2), then shortened by a step of air friction.
  const float fS = -vBefore.z;
  const float fAlong = fS / std::sqrt(2.0f);
  const cVector3f vExpected = cVector3f(fS / 2, 0, -fS / 2) * ((fAlong - 0.3f * kStep) / fAlong);
  EXPECT_NEAR((pCharacter->GetForceVelocity() - vExpected).Length(), 0, 1e-3f);
  EXPECT_NEAR(cMath::Vector3Dot(pCharacter->GetPosition() - vFacePoint, vNormal), 0.5f, 0.01f);
}

// A walk speed above its limit while moving falls back to the limit by the deceleration,
// forward and backward alike, and does not pass it.
TEST_F(CharacterBodyNewtonTest, AWalkSpeedBeyondItsLimitFallsBackByTheDeceleration) {
  Floor();
  iCharacterBody* pCharacter = Character(cVector3f(0, 0.001f, 0));
  Settle();
  pCharacter->SetMaxPositiveMoveSpeed(eCharDir_Forward, 5);
  pCharacter->SetMaxNegativeMoveSpeed(eCharDir_Forward, -5);
  for (const float fSign : {1.0f, -1.0f}) {
    SCOPED_TRACE(fSign);
    pCharacter->SetMoveSpeed(eCharDir_Forward, 8 * fSign);
    for (int i = 1; i <= 12; ++i) {
      pCharacter->Move(eCharDir_Forward, fSign);
      Run(1);
      const float fExpected = std::max(5.0f, 8 - 20 * kStep * static_cast<float>(i)) * fSign;
      ASSERT_NEAR(pCharacter->GetMoveSpeed(eCharDir_Forward), fExpected, 1e-4f) << "step " << i;
    }
  }
}

// A small level of characters walking up a step, into a wall they slide along and into each
// other, stepped as jobs of a job manager with 3 workers and on the calling thread alone: every
// character takes the same path either way, bit for bit, step by step.
TEST_F(CharacterBodyNewtonTest, CharactersSteppedAsJobsMoveAsOnOneThread) {
  auto build = [&](cPhysicsWorldNewton* apWorld, std::vector<iCharacterBody*>& avOut) {
    apWorld->SetGravity(cVector3f(0, -9.8f, 0));
    iPhysicsBody* pFloor = apWorld->CreateBody("floor", apWorld->CreateBoxShape(cVector3f(80, 1, 80), nullptr), 0);
    pFloor->SetPosition(cVector3f(0, -0.5f, 0));
    iPhysicsBody* pStep = apWorld->CreateBody("step", apWorld->CreateBoxShape(cVector3f(80, 0.3f, 40), nullptr), 0);
    pStep->SetPosition(cVector3f(0, 0.15f, -24));
    // Across the left half's way, past the step's edge.
    iPhysicsBody* pWall = apWorld->CreateBody("wall", apWorld->CreateBoxShape(cVector3f(50, 3, 1), nullptr), 0);
    pWall->SetPosition(cVector3f(-25, 1.5f, -12));
    for (int i = 0; i < 16; ++i) {
      iCharacterBody* pChar = apWorld->CreateCharacterBody("walker", cVector3f(1, 2, 1));
      pChar->SetFeetPosition(cVector3f(-30 + 4.0f * static_cast<float>(i), 0.2f, 0));
      pChar->SetYaw(0.05f * static_cast<float>(i - 8));
      pChar->SetAccurateClimbing(i % 3 == 0);
      avOut.push_back(pChar);
    }
    // Two that walk into each other, and a third that walks into both from the side.
    for (int i = 0; i < 3; ++i) {
      iCharacterBody* pChar = apWorld->CreateCharacterBody("pusher", cVector3f(1, 2, 1));
      pChar->SetFeetPosition(i < 2 ? cVector3f(32, 0.2f, i == 0 ? 3 : 0) : cVector3f(37, 0.2f, 1.5f));
      pChar->SetYaw(i == 0 ? 0 : i == 1 ? kPi : kPi / 2);
      pChar->SetCharacterMaxPushMass(1);
      pChar->SetCharacterPushForce(30);
      avOut.push_back(pChar);
    }
  };
  cJobManager jobs(3, 1024);
  std::unique_ptr<cPhysicsWorldNewton> pThreaded(static_cast<cPhysicsWorldNewton*>(mLowLevel.CreateWorld(false)));
  pThreaded->SetWorld(nullptr, &jobs);
  std::vector<iCharacterBody*> vThreaded, vAlone;
  build(pThreaded.get(), vThreaded);
  build(mpWorld.get(), vAlone);
  float fMinPusherGap = 100;
  for (int i = 0; i < 120; ++i) {
    for (size_t c = 0; c < vThreaded.size(); ++c) {
      vThreaded[c]->Move(eCharDir_Forward, 1);
      vAlone[c]->Move(eCharDir_Forward, 1);
    }
    pThreaded->PostUpdate(kStep);
    mpWorld->PostUpdate(kStep);
    for (size_t c = 0; c < vThreaded.size(); ++c) {
      ASSERT_EQ(vThreaded[c]->GetPosition(), vAlone[c]->GetPosition()) << "character " << c << ", step " << i;
      ASSERT_EQ(vThreaded[c]->GetForceVelocity(), vAlone[c]->GetForceVelocity()) << "character " << c << ", step " << i;
    }
    cVector3f vGap = vAlone[16]->GetPosition() - vAlone[17]->GetPosition();
    vGap.y = 0;
    fMinPusherGap = std::min(fMinPusherGap, vGap.Length());
  }
  for (size_t c = 0; c < 16; ++c) {
    SCOPED_TRACE(c);
    // Each walked up the step; those on the left stopped at the wall (its face at z = -11.5).
    EXPECT_GE(vThreaded[c]->GetFeetPosition().y, 0.28f);
    if (c < 8) {
      EXPECT_GT(vThreaded[c]->GetPosition().z, -11.05f);
    }
  }
  // Coming at the wall at an angle, the first walker slid along it past where its straight walk
  // met the wall (x = -30 + 11 tan 0.4, about -25.4).
  EXPECT_GT(vThreaded[0]->GetPosition().x, -24.5f);
  // The two pushers met without passing through each other: each walks into where the other
  // stood at the step's start, so they may overlap by up to two walk moves (2 x 10 / 60). The
  // third pushed both aside.
  EXPECT_GT(fMinPusherGap, 1 - 2 * 10 * kStep);
  EXPECT_GT(vAlone[16]->GetPosition().z, vAlone[17]->GetPosition().z);
  EXPECT_LT(vAlone[16]->GetPosition().x, 31.0f);
  EXPECT_LT(vAlone[17]->GetPosition().x, 31.0f);
}

}  // namespace
}  // namespace vyke
