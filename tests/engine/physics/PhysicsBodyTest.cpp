// The body's own rules, on a body without a solver: the collide switches tell the back end, the
// torque of a force about the mass centre, and the buoyancy switch.

#include "engine/physics/PhysicsBody.h"

#include <gtest/gtest.h>

#include "engine/system/Math.h"
#include "tests/support/TestPhysics.h"

namespace vyke {
namespace {

class cFilterBody : public test::cTestPhysicsBody {
 public:
  cFilterBody() : cTestPhysicsBody(1) {}
  void OnCollideFlagsChanged() override { ++mlChanges; }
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

}  // namespace
}  // namespace vyke
