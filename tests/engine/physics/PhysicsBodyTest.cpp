// The body's own rules, on a body without a solver: the collide switches tell the back end, the
// torque of a force about the mass centre, the buoyancy switch, a new body's settings, and the
// bookkeeping of the world's step (static moves, velocity resets, staying in the update set).

#include "engine/physics/PhysicsBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "engine/system/Math.h"
#include "engine/scene/World.h"
#include "engine/sound/SoundEntity.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/physics/VerletParticle.h"
#include "engine/system/SavedClassData.h"
#include "tests/engine/backends/bullet/NewtonLibraryFake.h"
#include "tests/support/PhysicsSoundWorld.h"
#include "tests/support/TestPhysics.h"

namespace vyke {
namespace {

class cFilterBody : public test::cTestPhysicsBody {
 public:
  cFilterBody() : cTestPhysicsBody(1) {}
  // What the back end would read at each call: the switches as they stand then.
  void OnCollideFlagsChanged() override {
    ++mlChanges;
    mvSeen.push_back({GetCollide(), GetCollideCharacter(), GetCollideRagDoll(), GetCollideFlags()});
  }
  struct tSeen {
    bool mbCollide, mbCharacter, mbRagDoll;
    uint32_t mlFlags;
    bool operator==(const tSeen&) const = default;
  };
  std::vector<tSeen> mvSeen;
  void SetMassCenter(const cVector3f& avCentre) override { mvCentre = avCentre; }
  cVector3f GetMassCenter() const override { return mvCentre; }
  int mlChanges = 0;
  cVector3f mvCentre = cVector3f(0, 0, 0);
};

TEST(PhysicsBodyTest, EveryCollideSwitchTellsTheBackEndAfterItIsStored) {
  cFilterBody body;
  body.SetCollide(false);
  EXPECT_FALSE(body.GetCollide());
  body.SetCollideCharacter(false);
  EXPECT_FALSE(body.GetCollideCharacter());
  body.SetCollideRagDoll(false);
  EXPECT_FALSE(body.GetCollideRagDoll());
  body.SetCollideFlags(0x5u);
  EXPECT_EQ(body.GetCollideFlags(), 0x5u);
  EXPECT_EQ(body.mlChanges, 4);
  // Each call already sees the value just set.
  EXPECT_EQ(body.mvSeen, (std::vector<cFilterBody::tSeen>{{false, true, true, 0xFFFFFFFFu},
                                                          {false, false, true, 0xFFFFFFFFu},
                                                          {false, false, false, 0xFFFFFFFFu},
                                                          {false, false, false, 0x5u}}));
}

TEST(PhysicsBodyTest, TheTorqueOfAForceIsTheArmFromTheMassCentreCrossTheForce) {
  cFilterBody body;
  body.SetPosition(cVector3f(1, 0, 0));
  // r = (1,2,0) - (1,0,0) = (0,2,0); r x (0,0,10) = (20,0,0).
  EXPECT_EQ(body.GetTorqueFromForceAtPosition(cVector3f(0, 0, 10), cVector3f(1, 2, 0)), cVector3f(20, 0, 0));

  // Turned a quarter about z, a mass centre of (1,0,0) in the body lies at (0,1,0) from its
  // position: r = (0,2,0) - (0,1,0) = (0,1,0); r x (10,0,0) = (0,0,-10).
  cMatrixf mtx = cMath::MatrixRotateZ(1.5707964f);
  mtx.SetTranslation(cVector3f(1, 0, 0));
  body.SetMatrix(mtx);
  body.SetMassCenter(cVector3f(1, 0, 0));
  const cVector3f vTorque = body.GetTorqueFromForceAtPosition(cVector3f(10, 0, 0), cVector3f(1, 2, 0));
  EXPECT_NEAR(vTorque.x, 0, 1e-5f);
  EXPECT_NEAR(vTorque.y, 0, 1e-5f);
  EXPECT_NEAR(vTorque.z, -10, 1e-5f);
}

TEST(PhysicsBodyTest, SwitchingBuoyancyWakesOnceAndForgetsTheLastVelocities) {
  test::cTestPhysicsBody body(1);
  body.mBuoyancy.mvLastAngularVelocity = cVector3f(1, 2, 3);
  body.SetBuoyancyActive(true);
  body.SetBuoyancyActive(true);
  EXPECT_TRUE(body.GetBuoyancyActive());
  EXPECT_EQ(body.mlEnableCalls, 1);
  EXPECT_EQ(body.mBuoyancy.mvLastAngularVelocity, cVector3f(0, 0, 0));
  EXPECT_TRUE(body.mBuoyancy.mbNoPreviousVelocities);

  body.mBuoyancy.mbNoPreviousVelocities = false;
  body.SetBuoyancyDensityMul(0.5f);
  EXPECT_FLOAT_EQ(body.GetBuoyancyDensityMul(), 0.5f);
  EXPECT_TRUE(body.mBuoyancy.mbNoPreviousVelocities);
}

// A load writes the saved buoyancy straight into the body: an active one does not wake it or
// forget the last velocities as switching buoyancy on would.
TEST(PhysicsBodyTest, ALoadedBuoyancyIsWrittenInWithoutWakingTheBody) {
  test::cTestPhysicsBody saved(1);
  saved.mBuoyancy.mbActive = true;
  saved.mBuoyancy.mfDensity = 3;
  // Each value its own, so a swap of the two viscosities or of the plane's terms shows.
  saved.mBuoyancy.mfLinearViscosity = 0.25f;
  saved.mBuoyancy.mfAngularViscosity = 4;
  saved.mBuoyancy.mSurface = cPlanef(0.6f, 0.8f, 0, -2);
  cSavedClassData data("b", "iPhysicsBody", 0, "");
  saved.SaveScriptableVars(&data, tMemberVarInfoList(), 0);

  test::cTestPhysicsBody loaded(1);
  loaded.LoadScriptableVars(&data, tMemberVarInfoList(), 0);
  EXPECT_TRUE(loaded.GetBuoyancyActive());
  EXPECT_EQ(loaded.GetBuoyancyDensity(), 3.0f);
  EXPECT_EQ(loaded.GetBuoyancyLinearViscosity(), 0.25f);
  EXPECT_EQ(loaded.GetBuoyancyAngularViscosity(), 4.0f);
  const cPlanef surface = loaded.GetBuoyancySurface();
  EXPECT_EQ(cVector3f(surface.a, surface.b, surface.c), cVector3f(0.6f, 0.8f, 0));
  EXPECT_EQ(surface.d, -2.0f);
  EXPECT_EQ(loaded.mlEnableCalls, 0);
  EXPECT_FALSE(loaded.mBuoyancy.mbNoPreviousVelocities);
}

// The saved member list: the entity's members first, one level down, then the body's eight.
TEST(PhysicsBodyTest, TheSavedMembersFollowTheEntitysOneLevelDown) {
  test::cTestPhysicsBody body(1);
  tMemberVarInfoList lstEntity;
  body.iEntity3D::AddScriptableMemberVars(lstEntity, 3);
  ASSERT_FALSE(lstEntity.empty());
  tMemberVarInfoList lstBody;
  body.AddScriptableMemberVars(lstBody, 2);
  ASSERT_EQ(lstBody.size(), lstEntity.size() + 8);
  auto it = lstBody.begin();
  for (const cMemberVarInfo& entity : lstEntity) {
    EXPECT_EQ(it->msName, entity.msName);
    EXPECT_EQ(it->mlLevel, 3) << it->msName;
    ++it;
  }
  for (; it != lstBody.end(); ++it) EXPECT_EQ(it->mlLevel, 2) << it->msName;
  EXPECT_EQ(lstBody.back().msName, "mbIsUnderwater");
}

// Ropes and cloth attached to a body: a container attached twice leaves with one removal, the
// others stay in their order.
TEST(PhysicsBodyTest, RemovingAnAttachedContainerTakesEveryOccurrence) {
  class cContainer : public iVerletParticleContainer {
   public:
    cContainer() : iVerletParticleContainer("c", nullptr) {}
    void RemoveAttachedBody(iPhysicsBody*, bool) override {}
    bool CanCollideWithBody(iPhysicsBody*) override { return true; }
    bool CanSleep() override { return true; }
    bool NeedsWakeUp() override { return false; }
    void OnSleepingChanged(bool) override {}
  } rope, cloth, other;
  test::cTestPhysicsBody body(1);
  body.AddAttachedContainer(&rope);
  body.AddAttachedContainer(&cloth);
  body.AddAttachedContainer(&rope);
  body.AddAttachedContainer(&other);
  body.RemoveAttachedContainer(&rope);
  EXPECT_EQ(body.GetAttachedContainers(), (std::vector<iVerletParticleContainer*>{&cloth, &other}));
  body.RemoveAttachedContainer(&rope);
  EXPECT_EQ(body.GetAttachedContainers().size(), 2u) << "a container not attached is ignored";
}

// A body that goes lets go of every rope and cloth attached to it, each told not to touch the
// body's own list, which the body empties itself.
TEST(PhysicsBodyTest, ABodyThatGoesDetachesEveryAttachedContainerWithoutTheirHelp) {
  struct cCall {
    const void* mpContainer;
    iPhysicsBody* mpBody;
    bool mbFromBody;
    bool operator==(const cCall&) const = default;
  };
  class cContainer : public iVerletParticleContainer {
   public:
    explicit cContainer(std::vector<cCall>* apCalls) : iVerletParticleContainer("c", nullptr), mpCalls(apCalls) {}
    void RemoveAttachedBody(iPhysicsBody* apBody, bool abFromBody) override {
      mpCalls->push_back({this, apBody, abFromBody});
    }
    bool CanCollideWithBody(iPhysicsBody*) override { return true; }
    bool CanSleep() override { return true; }
    bool NeedsWakeUp() override { return false; }
    void OnSleepingChanged(bool) override {}
    std::vector<cCall>* mpCalls;
  };
  std::vector<cCall> vCalls;
  cContainer rope(&vCalls), cloth(&vCalls);
  test::cTestPhysicsBody body(1);
  body.AddAttachedContainer(&rope);
  body.AddAttachedContainer(&cloth);
  body.Destroy();
  EXPECT_EQ(vCalls, (std::vector<cCall>{{&rope, &body, false}, {&cloth, &body, false}}));
  EXPECT_TRUE(body.GetAttachedContainers().empty());
}

// A body that goes drops its shape, lets go of its ropes and cloth, leaves its joints (a joint
// left with no body goes) and frees its solver side last of all.
TEST(PhysicsBodyTest, ABodyThatGoesFreesItsSolverSideLast) {
  std::vector<std::string> vSteps;
  class cShapeWorld : public test::cTestPhysicsWorld {
   public:
    explicit cShapeWorld(std::vector<std::string>* apSteps) : mpSteps(apSteps) {}
    void DestroyShape(iCollideShape*) override { mpSteps->push_back("shape"); }
    std::vector<std::string>* mpSteps;
  } world(&vSteps);
  class cContainer : public iVerletParticleContainer {
   public:
    explicit cContainer(std::vector<std::string>* apSteps) : iVerletParticleContainer("c", nullptr), mpSteps(apSteps) {}
    void RemoveAttachedBody(iPhysicsBody*, bool) override { mpSteps->push_back("container"); }
    bool CanCollideWithBody(iPhysicsBody*) override { return true; }
    bool CanSleep() override { return true; }
    bool NeedsWakeUp() override { return false; }
    void OnSleepingChanged(bool) override {}
    std::vector<std::string>* mpSteps;
  } rope(&vSteps);
  class cGoingBody : public test::cTestPhysicsBody {
   public:
    cGoingBody(iPhysicsWorld* apWorld, iCollideShape* apShape, std::vector<std::string>* apSteps)
        : cTestPhysicsBody(1, "going", apShape), mpSteps(apSteps) {
      mpWorld = apWorld;
    }
    void DeleteLowLevel() override {
      mpSteps->push_back(mpWorld->GetJoints().empty() ? "low level, joints gone" : "low level, joints held");
    }
    std::vector<std::string>* mpSteps;
  };
  test::cTestSphereShape shape(1);
  cGoingBody body(&world, &shape, &vSteps);
  body.AddAttachedContainer(&rope);
  auto* pJoint = new test::cTestPhysicsJoint(nullptr, &body, &world);
  world.AddJoint(pJoint);
  ASSERT_EQ(body.GetJointNum(), 1);
  ASSERT_EQ(world.GetJoints().size(), 1u);

  body.Destroy();
  EXPECT_EQ(vSteps, (std::vector<std::string>{"shape", "container", "low level, joints gone"}));
  EXPECT_TRUE(world.GetJoints().empty());
  EXPECT_EQ(body.GetShape(), nullptr);
}

// A body whose velocities read back, as the solver's do.
class cMovingBody : public test::cTestPhysicsBody {
 public:
  explicit cMovingBody(float afMass) : cTestPhysicsBody(afMass) {}
  cVector3f GetLinearVelocity() const override { return mvLinearVelocity; }
  cVector3f GetAngularVelocity() const override { return mvAngularVelocity; }
};

void ExpectNear(const cVector3f& avGot, const cVector3f& avWanted) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(avGot[i], avWanted[i], 1e-5f) << "component " << i;
}

TEST(PhysicsBodyTest, ANewBodyHasTheSettingsOfABodyNobodyTouched) {
  test::cTestPhysicsBody body(1);
  EXPECT_EQ(body.GetScriptableClassName(), "iPhysicsBody");
  EXPECT_EQ(body.GetEntityType(), eEntityType_PhysicsBody);
  EXPECT_EQ(static_cast<int>(eEntityType_PhysicsBody), 20);
  EXPECT_EQ(body.GetID(), tID_Invalid);
  EXPECT_EQ(body.GetJointNum(), 0);
  EXPECT_EQ(body.GetJoint(0), nullptr) << "no joints: null";
  EXPECT_EQ(body.GetCollideFlags(), 0xFFFFFFFFu);
  const struct {
    const char* msWhat;
    bool mbGot, mbWanted;
  } vFlags[] = {
      {"collide", body.GetCollide(), true},
      {"collide character", body.GetCollideCharacter(), true},
      {"collide rag doll", body.GetCollideRagDoll(), true},
      {"surface effects", body.GetUseSurfaceEffects(), true},
      {"blocks light", body.GetBlocksLight(), true},
      {"blocks sound", body.GetBlocksSound(), false},
      {"pushed by character gravity", body.GetPushedByCharacterGravity(), true},
      {"gravity can attach character", body.GetGravityCanAttachCharacter(), true},
      {"gravity attachment rotation", body.GetGravityAttachmentRotation(), true},
      {"gravity attachment velocity", body.GetGravityAttachmentVelocity(), true},
      {"volatile", body.IsVolatile(), false},
      {"static", body.IsStatic(), false},
      {"character", body.IsCharacter(), false},
      {"rag doll", body.IsRagDoll(), false},
      {"no gravity under water", body.GetNoGravityWhenUnderwater(), false},
      {"under water", body.GetIsUnderwater(), false},
      {"buoyancy active", body.GetBuoyancyActive(), false},
      {"static move pending", body.GetStaticMovePending(), false},
      {"in update set", body.GetIsInUpdateSet(), false},
      {"scraping", body.GetScraping(), false},
      {"collided this step", body.GetCollidedThisStep(), false},
  };
  for (const auto& f : vFlags) EXPECT_EQ(f.mbGot, f.mbWanted) << f.msWhat;
  EXPECT_EQ(body.GetGravityAttachmentVelocityAxes(), eVelocityAxes_XYZ);
  EXPECT_EQ(static_cast<int>(eVelocityAxes_XZ), 0);
  EXPECT_EQ(static_cast<int>(eVelocityAxes_Y), 1);
  EXPECT_EQ(static_cast<int>(eVelocityAxes_XYZ), 2);
  EXPECT_EQ(body.GetPushStrength(), 0);
  EXPECT_EQ(body.GetMassMulApplied(), 1.0f);
  EXPECT_EQ(body.GetBuoyancyDensityMul(), 1.0f);
  EXPECT_EQ(body.GetBuoyancyDensity(), 1.0f);
  EXPECT_EQ(body.GetBuoyancyLinearViscosity(), 1.0f);
  EXPECT_EQ(body.GetBuoyancyAngularViscosity(), 1.0f);
  const cPlanef surface = body.GetBuoyancySurface();
  EXPECT_EQ(cVector3f(surface.a, surface.b, surface.c), cVector3f(0, 0, 0));
  EXPECT_EQ(surface.d, 0.0f);
  EXPECT_EQ(body.GetScrapeSoundEntity(), nullptr);
  EXPECT_EQ(body.GetScrapeSoundEntityID(), -1);
  EXPECT_EQ(body.GetRollSoundEntity(), nullptr);
  EXPECT_EQ(body.GetRollSoundEntityID(), -1);
  EXPECT_EQ(body.GetScrapeStopCountdown(), 0);
  EXPECT_EQ(body.GetScrapeBody(), nullptr);
  EXPECT_EQ(body.GetPreviousScrapeMatrix(), cMatrixf_Identity);
  EXPECT_EQ(body.GetCharacterBody(), nullptr);
}

// The velocity of a point of the body: v + w x r, with r from the (turned) mass centre.
TEST(PhysicsBodyTest, TheVelocityAtAPointAddsTheTurnAboutTheMassCentre) {
  class cCentredBody : public cMovingBody {
   public:
    cCentredBody() : cMovingBody(1) {}
    cVector3f GetMassCenter() const override { return mvCentre; }
    cVector3f mvCentre = cVector3f(0, 0, 0);
  } body;
  body.SetPosition(cVector3f(1, 0, 0));
  body.mvLinearVelocity = cVector3f(0, 0, 1);
  body.mvAngularVelocity = cVector3f(0, 0, 2);
  // r = (1,3,0) - (1,0,0) = (0,3,0); (0,0,2) x (0,3,0) = (-6,0,0).
  ExpectNear(body.GetVelocityAtPosition(cVector3f(1, 3, 0)), cVector3f(-6, 0, 1));
  // Turned a quarter about z, a mass centre (1,0,0) lies at (0,1,0) from the position: r = (0,2,0),
  // (0,0,2) x (0,2,0) = (-4,0,0).
  cMatrixf mtx = cMath::MatrixRotateZ(std::numbers::pi_v<float> / 2);
  mtx.SetTranslation(cVector3f(1, 0, 0));
  body.SetMatrix(mtx);
  body.mvCentre = cVector3f(1, 0, 0);
  ExpectNear(body.GetVelocityAtPosition(cVector3f(1, 3, 0)), cVector3f(-4, 0, 1));
}

// A static angular move turns the body about the world's axes on top of the turn it has, and a
// linear one in the same step moves it; the step after, it rests and may leave the update set.
TEST(PhysicsBodyTest, AStaticTurnIsAppliedInWorldAxesOnTopOfTheBodysTurn) {
  const float kQuarter = std::numbers::pi_v<float> / 2;
  cMovingBody body(0);
  cMatrixf mtxStart = cMath::MatrixRotateX(kQuarter);
  mtxStart.SetTranslation(cVector3f(0, 5, 0));
  body.SetMatrix(mtxStart);
  body.StaticAngularMove(cVector3f(0, 0, kQuarter / 2));
  body.StaticAngularMove(cVector3f(0, 0, kQuarter / 2));
  body.StaticLinearMove(cVector3f(0, 0, 3));
  ASSERT_TRUE(body.GetStaticMovePending());
  const float dt = 0.5f;
  body.UpdateBeforeSimulate(dt);
  ExpectNear(body.mvAngularVelocity, cVector3f(0, 0, kQuarter));
  ExpectNear(body.mvLinearVelocity, cVector3f(0, 0, 3));
  EXPECT_TRUE(body.IsStillActive());
  body.UpdateAfterSimulate(dt);
  // R' = Rz(quarter * dt) x Rx(quarter): the world z turn comes after the body's own.
  const cMatrixf mtxWanted = cMath::MatrixMul(cMath::MatrixRotateZ(kQuarter * dt), cMath::MatrixRotateX(kQuarter));
  for (const cVector3f& v : {cVector3f(1, 0, 0), cVector3f(0, 1, 0), cVector3f(0, 0, 1)})
    ExpectNear(cMath::MatrixMul3x3(body.GetLocalMatrix(), v), cMath::MatrixMul3x3(mtxWanted, v));
  ExpectNear(body.GetLocalPosition(), cVector3f(0, 5, 1.5f));

  // Nothing asked in the next step: velocities zero, pending clear, the body may leave the set.
  body.UpdateBeforeSimulate(dt);
  EXPECT_FALSE(body.GetStaticMovePending());
  EXPECT_EQ(body.mvLinearVelocity, cVector3f(0, 0, 0));
  EXPECT_EQ(body.mvAngularVelocity, cVector3f(0, 0, 0));
  EXPECT_FALSE(body.IsStillActive());
  const cMatrixf mtxBefore = body.GetLocalMatrix();
  body.UpdateAfterSimulate(dt);
  EXPECT_EQ(body.GetLocalMatrix(), mtxBefore);

  // Without a pending move the matrix is left alone; with one it is set.
  cMatrixf mtxElsewhere = cMatrixf_Identity;
  mtxElsewhere.SetTranslation(cVector3f(9, 9, 9));
  body.SetMatrixIfActive(mtxElsewhere);
  EXPECT_EQ(body.GetLocalMatrix(), mtxBefore);
  body.StaticLinearMove(cVector3f(0, 0, 0));
  body.SetMatrixIfActive(mtxElsewhere);
  EXPECT_EQ(body.GetLocalPosition(), cVector3f(9, 9, 9));

  // A body with mass ignores both moves.
  cMovingBody heavy(1);
  heavy.StaticAngularMove(cVector3f(1, 0, 0));
  heavy.StaticLinearMove(cVector3f(1, 0, 0));
  EXPECT_FALSE(heavy.GetStaticMovePending());
  const cMatrixf mtxHeavy = heavy.GetLocalMatrix();
  heavy.UpdateBeforeSimulate(dt);
  heavy.UpdateAfterSimulate(dt);
  EXPECT_EQ(heavy.GetLocalMatrix(), mtxHeavy);
}

// A turn about more than one axis in one step turns about x first, then y, then z: a quarter
// turn about x takes the body's y axis to z, and a quarter turn about y then takes it to x.
TEST(PhysicsBodyTest, AStaticTurnAboutSeveralAxesTurnsAboutXThenYThenZ) {
  const float kQuarter = std::numbers::pi_v<float> / 2;
  cMovingBody body(0);
  body.StaticAngularMove(cVector3f(kQuarter, kQuarter, 0));
  body.UpdateBeforeSimulate(1);
  body.UpdateAfterSimulate(1);
  const cMatrixf& mtx = body.GetLocalMatrix();
  ExpectNear(cMath::MatrixMul3x3(mtx, cVector3f(1, 0, 0)), cVector3f(0, 0, -1));
  ExpectNear(cMath::MatrixMul3x3(mtx, cVector3f(0, 1, 0)), cVector3f(1, 0, 0));
  ExpectNear(cMath::MatrixMul3x3(mtx, cVector3f(0, 0, 1)), cVector3f(0, -1, 0));
  ExpectNear(body.GetLocalPosition(), cVector3f(0, 0, 0));

  // With z in the turn as well: a quarter about z last takes the y axis from x on to y.
  cMovingBody all(0);
  all.StaticAngularMove(cVector3f(kQuarter, kQuarter, kQuarter));
  all.UpdateBeforeSimulate(1);
  all.UpdateAfterSimulate(1);
  ExpectNear(cMath::MatrixMul3x3(all.GetLocalMatrix(), cVector3f(0, 1, 0)), cVector3f(0, 1, 0));
  ExpectNear(cMath::MatrixMul3x3(all.GetLocalMatrix(), cVector3f(1, 0, 0)), cVector3f(0, 0, -1));
  ExpectNear(cMath::MatrixMul3x3(all.GetLocalMatrix(), cVector3f(0, 0, 1)), cVector3f(1, 0, 0));
}

// Two pushes of (1, 0, 0) in one step add up: the step moves the body 2 x dt along x.
TEST(PhysicsBodyTest, StaticPushesOfOneStepAddUp) {
  cMovingBody body(0);
  body.SetMatrix(cMath::MatrixTranslate(cVector3f(1, 2, 3)));
  body.StaticLinearMove(cVector3f(1, 0, 0));
  body.StaticLinearMove(cVector3f(1, 0, 0));
  const float dt = 0.25f;
  body.UpdateBeforeSimulate(dt);
  EXPECT_EQ(body.mvLinearVelocity, cVector3f(2, 0, 0));
  EXPECT_EQ(body.mvAngularVelocity, cVector3f(0, 0, 0));
  body.UpdateAfterSimulate(dt);
  ExpectNear(body.GetLocalPosition(), cVector3f(1 + 2 * dt, 2, 3));
}

// Hands its neighbours to every box query and notes the boxes asked for.
class cNeighbourWorld : public test::cTestPhysicsWorld {
 public:
  void GetBodiesInAABB(const cVector3f& avMin, const cVector3f& avMax, std::vector<iPhysicsBody*>& avBodies) override {
    mvBoxes.emplace_back(avMin, avMax);
    avBodies.insert(avBodies.end(), mvNeighbours.begin(), mvNeighbours.end());
  }
  std::vector<iPhysicsBody*> mvNeighbours;
  std::vector<std::pair<cVector3f, cVector3f>> mvBoxes;
};

// Each step of a static move, the closing one too, wakes the bodies with mass in a box about the
// body's centre 1.2 times its size; a body at rest asks nothing.
TEST(PhysicsBodyTest, AStaticMoveWakesTheBodiesWithMassInABoxOfOnePointTwoTimesItsSize) {
  cNeighbourWorld world;
  test::cEffectBody mover(&world, 0, "door");
  mover.GetBoundingVolume()->SetLocalMinMax(cVector3f(-1, -2, -3), cVector3f(1, 2, 3));
  mover.SetPosition(cVector3f(10, 0, 0));
  test::cTestPhysicsBody heavy(1, "crate"), fixed(0, "wall");
  world.mvNeighbours = {&heavy, &fixed};

  mover.StaticLinearMove(cVector3f(1, 0, 0));
  EXPECT_TRUE(mover.GetIsInUpdateSet()) << "a static move joins the world's update set";
  mover.UpdateBeforeSimulate(0.1f);
  ASSERT_EQ(world.mvBoxes.size(), 1u);
  // Centre (10, 0, 0), size (2, 4, 6): 0.6 of the size each way.
  ExpectNear(world.mvBoxes[0].first, cVector3f(8.8f, -2.4f, -3.6f));
  ExpectNear(world.mvBoxes[0].second, cVector3f(11.2f, 2.4f, 3.6f));
  EXPECT_EQ(heavy.mlEnableCalls, 1);
  EXPECT_EQ(fixed.mlEnableCalls, 0) << "a body without mass is not woken";
  mover.UpdateAfterSimulate(0.1f);
  ExpectNear(mover.GetLocalPosition(), cVector3f(10.1f, 0, 0));

  // The step that finds nothing more asked still wakes once, then the body rests.
  mover.UpdateBeforeSimulate(0.1f);
  EXPECT_FALSE(mover.GetStaticMovePending());
  EXPECT_EQ(world.mvBoxes.size(), 2u);
  mover.UpdateAfterSimulate(0.1f);
  mover.UpdateBeforeSimulate(0.1f);
  EXPECT_EQ(world.mvBoxes.size(), 2u);
  EXPECT_EQ(heavy.mlEnableCalls, 2);
}

// The joint list keeps the order of the rest when one goes and ignores one it does not hold; the
// collide callbacks hear of a contact in the order they were added.
TEST(PhysicsBodyTest, JointsLeaveTheirListInPlaceAndCollideCallbacksHearInOrder) {
  test::cTestPhysicsBody body(1), other(1, "other");
  test::cTestPhysicsJoint first(nullptr, &body), second(&body, nullptr), third(nullptr, &body);
  ASSERT_EQ(body.GetJointNum(), 3);
  body.RemoveJoint(&second);
  ASSERT_EQ(body.GetJointNum(), 2);
  EXPECT_EQ(body.GetJoint(0), &first);
  EXPECT_EQ(body.GetJoint(1), &third);
  body.RemoveJoint(&second);
  EXPECT_EQ(body.GetJointNum(), 2) << "a joint the body does not hold is ignored";

  struct cHeard : iPhysicsBodyCollideCallback {
    cHeard(std::vector<tString>* apLog, const char* asName) : mpLog(apLog), msName(asName) {}
    void OnCollide(iPhysicsBody* apBody, iPhysicsBody* apOther, cPhysicsContactRecord*) override {
      mpLog->push_back(msName + " " + apBody->GetName() + " " + apOther->GetName());
    }
    std::vector<tString>* mpLog;
    tString msName;
  };
  std::vector<tString> vLog;
  cHeard a(&vLog, "a"), b(&vLog, "b");
  body.AddCollideCallback(&a);
  body.AddCollideCallback(&b);
  body.OnCollide(&other, nullptr);
  EXPECT_EQ(vLog, (std::vector<tString>{"a body other", "b body other"}));
  EXPECT_TRUE(body.GetCollidedThisStep());
}

// A reset asked for (a joint's limit put the body to sleep) zeroes both velocities in the next
// step after the solver, once.
TEST(PhysicsBodyTest, AResetOfTheVelocitiesIsDoneByTheNextStepOnce) {
  cMovingBody body(1);
  body.mvLinearVelocity = cVector3f(1, 2, 3);
  body.mvAngularVelocity = cVector3f(4, 5, 6);
  body.SetResetVelocities(true);
  body.UpdateAfterSimulate(0.1f);
  EXPECT_EQ(body.mvLinearVelocity, cVector3f(0, 0, 0));
  EXPECT_EQ(body.mvAngularVelocity, cVector3f(0, 0, 0));
  body.mvLinearVelocity = cVector3f(1, 2, 3);
  body.UpdateAfterSimulate(0.1f);
  EXPECT_EQ(body.mvLinearVelocity, cVector3f(1, 2, 3)) << "the reset was used up";
}

// Whether a body stays in the world's update set, and the step's flags it clears.
TEST(PhysicsBodyTest, ABodyStaysInTheUpdateSetWhileItMovesScrapesOrHasAStaticMove) {
  struct cCase {
    float mfMass;
    bool mbEnabled, mbScraping, mbPending, mbStays;
  };
  const cCase vCases[] = {
      {1, true, false, false, true},   // a woken body with mass
      {1, false, false, false, false},  // asleep
      {1, false, true, false, true},   // scraping
      {0, false, false, true, true},   // a static move pending
      {0, true, false, false, false},  // static, nothing pending
      {1, false, false, true, false},  // a body with mass cannot have a static move
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(testing::Message() << "mass " << c.mfMass << " enabled " << c.mbEnabled << " scraping "
                                    << c.mbScraping << " pending " << c.mbPending);
    cMovingBody body(c.mfMass);
    body.mbEnabled = c.mbEnabled;
    body.SetScraping(c.mbScraping);
    if (c.mbPending) body.StaticLinearMove(cVector3f(1, 0, 0));
    body.OnCollide(nullptr, nullptr);
    ASSERT_TRUE(body.GetCollidedThisStep());
    EXPECT_EQ(body.IsStillActive(), c.mbStays);
    EXPECT_FALSE(body.GetScraping());
    EXPECT_FALSE(body.GetCollidedThisStep());
  }
}

// A body that goes destroys its scrape and roll sounds in the scene world, and only forgets one
// the scene world already destroyed; while its physics world goes, the scene world keeps them.
TEST(PhysicsBodySoundsTest, ABodyThatGoesTakesItsSoundsWithItUnlessItsWorldIsGoing) {
  test::cPhysicsSoundWorld sounds;
  sounds.mBed.WriteConstant("loop.wav", 0.5f, 44100);
  sounds.Start();
  cWorld* pWorld = sounds.mpWorld.get();
  for (const bool bWorldGoing : {false, true}) {
    SCOPED_TRACE(bWorldGoing ? "the physics world goes" : "the body goes");
    if (bWorldGoing) sounds.mPhysicsWorld.SetBeingDestroyed();
    test::cEffectBody body(&sounds.mPhysicsWorld, 1);
    test::cEffectBody stale(&sounds.mPhysicsWorld, 1, "stale");
    cSoundEntity* pScrape = pWorld->CreateSoundEntity("Scrape", "loop.wav", true);
    cSoundEntity* pRoll = pWorld->CreateSoundEntity("Roll", "loop.wav", true);
    cSoundEntity* pGone = pWorld->CreateSoundEntity("Gone", "loop.wav", true);
    ASSERT_NE(pScrape, nullptr);
    ASSERT_NE(pRoll, nullptr);
    ASSERT_NE(pGone, nullptr);
    const int lScrape = pScrape->GetCreationID(), lRoll = pRoll->GetCreationID();
    body.SetScrapeSoundEntity(pScrape);
    body.SetRollSoundEntity(pRoll);
    EXPECT_EQ(body.GetScrapeSoundEntityID(), lScrape);
    EXPECT_EQ(body.GetRollSoundEntityID(), lRoll);
    stale.SetRollSoundEntity(pGone);
    pWorld->DestroySoundEntity(pGone);

    body.Destroy();
    stale.Destroy();
    EXPECT_EQ(pWorld->SoundEntityExists(pScrape, lScrape), bWorldGoing);
    EXPECT_EQ(pWorld->SoundEntityExists(pRoll, lRoll), bWorldGoing);
    EXPECT_EQ(sounds.Count("Gone"), 0);
    EXPECT_EQ(body.GetScrapeSoundEntity(), nullptr);
    EXPECT_EQ(body.GetRollSoundEntity(), nullptr);
    EXPECT_EQ(stale.GetRollSoundEntity(), nullptr);
    EXPECT_EQ(stale.GetRollSoundEntityID(), -1);
  }
}

// A physics world that goes says so before it tears its bodies down: their scrape and roll
// sounds stay with the scene world, which outlives it, instead of being destroyed one by one.
TEST(PhysicsBodySoundsTest, AGoingPhysicsWorldLeavesItsBodiesSoundsToTheSceneWorld) {
  test::cSoundTestBed bed;
  bed.WriteConstant("loop.wav", 0.5f, 44100);
  bed.Start();
  cWorld world("w", nullptr, bed.Resources(), bed.Sound(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
               nullptr);
  cNewtonLibraryFake library;
  auto pPhysics = std::make_unique<cPhysicsWorldNewton>(&library);
  world.SetPhysicsWorld(pPhysics.get(), false);
  ASSERT_EQ(pPhysics->GetWorld(), &world);
  iPhysicsBody* pBody = pPhysics->CreateBody("crate", pPhysics->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 1);
  ASSERT_NE(pBody, nullptr);
  cSoundEntity* pScrape = world.CreateSoundEntity("Scrape", "loop.wav", true);
  cSoundEntity* pRoll = world.CreateSoundEntity("Roll", "loop.wav", true);
  ASSERT_NE(pScrape, nullptr);
  ASSERT_NE(pRoll, nullptr);
  const int lScrape = pScrape->GetCreationID(), lRoll = pRoll->GetCreationID();
  pBody->SetScrapeSoundEntity(pScrape);
  pBody->SetRollSoundEntity(pRoll);

  world.SetPhysicsWorld(nullptr, false);
  pPhysics->SetWorld(&world, nullptr);  // still linked while it goes, as when the module deletes it
  pPhysics.reset();
  EXPECT_TRUE(world.SoundEntityExists(pScrape, lScrape));
  EXPECT_TRUE(world.SoundEntityExists(pRoll, lRoll));
}

// Without a scene world there is nothing to fade: a scrape sound no longer fed is only forgotten
// when its countdown ends.
TEST(PhysicsBodySoundsTest, WithoutASceneWorldAnEndedScrapeIsOnlyForgotten) {
  test::cPhysicsSoundWorld sounds;
  sounds.mBed.WriteConstant("loop.wav", 0.5f, 44100);
  sounds.Start();
  cSoundEntity* pScrape = sounds.mpWorld->CreateSoundEntity("Scrape", "loop.wav", true);
  ASSERT_NE(pScrape, nullptr);
  test::cTestPhysicsWorld lonely;  // a physics world no scene world holds
  ASSERT_EQ(lonely.GetWorld(), nullptr);
  test::cEffectBody body(&lonely, 1);
  test::cEffectBody other(&lonely, 1, "other");
  body.SetScrapeSoundEntity(pScrape);
  body.SetScrapeBody(&other);
  body.SetScraping(true);
  body.UpdateAfterSimulate(0.1f);
  body.IsStillActive();
  for (int i = 0; i < 8; ++i) {
    body.UpdateAfterSimulate(0.1f);
    ASSERT_EQ(body.GetScrapeSoundEntity(), pScrape) << "step " << i + 1;
  }
  body.UpdateAfterSimulate(0.1f);
  EXPECT_EQ(body.GetScrapeSoundEntity(), nullptr);
  EXPECT_EQ(body.GetScrapeSoundEntityID(), -1);
  EXPECT_EQ(body.GetScrapeBody(), nullptr);
  EXPECT_FALSE(pScrape->IsFadingOut());
  EXPECT_TRUE(sounds.mpWorld->SoundEntityExists(pScrape, pScrape->GetCreationID()));
}

}  // namespace
}  // namespace vyke
