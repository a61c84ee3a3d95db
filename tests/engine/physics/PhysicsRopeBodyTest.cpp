// A rope and the bodies at its ends: the forces that pull each body towards its end particle,
// a rope whose physics is switched off, and the bodies woken with the rope.

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/PhysicsRope.h"
#include "tests/support/TestPhysics.h"

namespace vyke {
namespace {

class cRope : public iPhysicsRope {
 public:
  cRope(const cVector3f& avStart, const cVector3f& avEnd) : iPhysicsRope("rope", nullptr, avStart, avEnd) {}
};

// A body of mass 2 and inertia 3 about each axis whose mass centre lies 1 along x, recording the
// forces and torques it is given.
class cRecordingBody : public test::cTestPhysicsBody {
 public:
  cRecordingBody() : cTestPhysicsBody(2) {}
  cVector3f GetMassCenter() const override { return cVector3f(1, 0, 0); }
  cMatrixf GetInertiaMatrix() const override {
    return cMatrixf(3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1);
  }
  void AddForce(const cVector3f& avForce) override { mvForces.push_back(avForce); }
  void AddTorque(const cVector3f& avTorque) override { mvTorques.push_back(avTorque); }
  cVector3f GetLinearVelocity() const override { return mvLinearVelocity; }
  cVector3f GetAngularVelocity() const override { return mvAngularVelocity; }
  std::vector<cVector3f> mvForces, mvTorques;
};

void ExpectNear(const cVector3f& avGot, const cVector3f& avWanted) {
  EXPECT_NEAR(avGot.x, avWanted.x, 1e-3f);
  EXPECT_NEAR(avGot.y, avWanted.y, 1e-3f);
  EXPECT_NEAR(avGot.z, avWanted.z, 1e-3f);
}

TEST(PhysicsRopeBodyTest, TheEndBodyIsPulledTowardsItsParticleByThePidOutputTimesMassAndInertia) {
  // A rope of length 3 whose end is held by a body 4 from the start: the constraints put the end
  // particle 1 short of the body every step.
  cRecordingBody body;  // outlives the rope, which detaches from it as it goes
  cRope rope(cVector3f(0, 0, 0), cVector3f(0, 0, 4));
  rope.SetTotalLength(3);
  rope.SetStiffness(2);  // derivative gain 100 * 0.1 * 2 = 20
  body.SetPosition(cVector3f(0, 0, 4));
  rope.SetAttachedEndBody(&body);
  EXPECT_EQ(rope.GetAttachmentPoint(1), cVector3f(0, 0, 0));

  // First step: error (0, 0, -1), no history, so the output is 100 * error. The arm from the mass
  // centre (1, 0, 0) to the attachment is (-1, 0, 0); (-1, 0, 0) x (0, 0, -100) = (0, -100, 0).
  rope.Update(0.1f);
  ExpectNear(rope.GetEndParticle()->GetPosition(), cVector3f(0, 0, 3));
  ASSERT_EQ(body.mvForces.size(), 1u);
  ASSERT_EQ(body.mvTorques.size(), 1u);
  ExpectNear(body.mvForces[0], cVector3f(0, 0, -200));
  ExpectNear(body.mvTorques[0], cVector3f(0, -300, 0));

  // The body moves 0.5 further: error (0, 0, -1.5), change -0.5 in 0.1 s; output
  // 100 * -1.5 + 20 * -5 = -250 along z.
  body.SetPosition(cVector3f(0, 0, 4.5f));
  rope.Update(0.1f);
  ASSERT_EQ(body.mvForces.size(), 2u);
  ExpectNear(body.mvForces[1], cVector3f(0, 0, -500));
  ExpectNear(body.mvTorques[1], cVector3f(0, -750, 0));

  // Attaching again takes the particle's place (z 3) as the point and resets the controller: with
  // the body moved on to 5.5 the error is -1 again and, with no history, the output 100 * -1 (the
  // old history would have cancelled it).
  rope.SetAttachedEndBody(&body);
  ExpectNear(rope.GetAttachmentPoint(1), cVector3f(0, 0, -1.5f));
  body.SetPosition(cVector3f(0, 0, 5.5f));
  rope.Update(0.1f);
  ASSERT_EQ(body.mvForces.size(), 3u);
  ExpectNear(body.mvForces[2], cVector3f(0, 0, -200));
  ExpectNear(body.mvTorques[2], cVector3f(0, -300, 0));
}

// The strength is the controller's proportional gain: half the strength, half the pull.
TEST(PhysicsRopeBodyTest, TheStrengthSetsThePullAndABodyAttachedInsteadIsLetGo) {
  cRecordingBody first, second;
  cRope rope(cVector3f(0, 0, 0), cVector3f(0, 0, 4));
  rope.SetTotalLength(3);
  rope.SetStrength(50);
  first.SetPosition(cVector3f(0, 0, 4));
  rope.SetAttachedEndBody(&first);
  EXPECT_EQ(first.GetAttachedContainers().size(), 1u);
  rope.Update(0.1f);
  ASSERT_EQ(first.mvForces.size(), 1u);
  ExpectNear(first.mvForces[0], cVector3f(0, 0, -100));  // 50 * -1, times the mass 2

  // Another body at the same end takes the rope off the first one's list.
  second.SetPosition(cVector3f(0, 0, 4));
  rope.SetAttachedEndBody(&second);
  EXPECT_TRUE(first.GetAttachedContainers().empty());
  ASSERT_EQ(second.GetAttachedContainers().size(), 1u);
  EXPECT_EQ(second.GetAttachedContainers()[0], &rope);
  EXPECT_EQ(rope.GetAttachedEndBody(), &second);
  rope.Update(0.1f);
  EXPECT_EQ(first.mvForces.size(), 1u);
  EXPECT_EQ(second.mvForces.size(), 1u);
}

TEST(PhysicsRopeBodyTest, WithPhysicsOffTheFreeParticlesStayButTheEndFollowsItsBodyAndTheMotorRuns) {
  cRecordingBody body;
  cRope rope(cVector3f(0, 0, 0), cVector3f(0, 0, 4));
  rope.SetSegmentLength(1);
  ASSERT_EQ(rope.GetParticleNum(), 5);
  rope.SetPhysicsActive(false);
  EXPECT_FALSE(rope.GetPhysicsActive());
  // A moving inner particle, off its segments' lengths.
  rope.GetParticle(2)->SetPosition(cVector3f(1, 0, 2));
  body.SetPosition(cVector3f(0, 0, 4));
  rope.SetAttachedEndBody(&body);
  body.SetPosition(cVector3f(0, 2, 4));
  rope.SetMotorActive(true);
  rope.SetMotorWantedLength(3);

  rope.Update(0.1f);
  EXPECT_EQ(rope.GetParticle(2)->GetPosition(), cVector3f(1, 0, 2));
  EXPECT_EQ(rope.GetEndParticle()->GetPosition(), cVector3f(0, 2, 4));
  EXPECT_LT(rope.GetTotalLength(), 4);
  // The body still gets the forces; with no constraint pass its particle stands at the body.
  ASSERT_EQ(body.mvForces.size(), 1u);
  ExpectNear(body.mvForces[0], cVector3f(0, 0, 0));

  // Nor does it sleep: a rope put to sleep is stepped all the same.
  rope.SetMotorActive(false);
  rope.SetSleeping(true);
  body.SetPosition(cVector3f(0, 3, 4));
  rope.Update(0.1f);
  EXPECT_EQ(rope.GetEndParticle()->GetPosition(), cVector3f(0, 3, 4));
}

TEST(PhysicsRopeBodyTest, ARopeThatWakesEnablesItsBodiesAndAnEnabledBodyWakesTheRope) {
  cRecordingBody start, end;
  cRope rope(cVector3f(0, 0, 0), cVector3f(0, 0, 4));
  rope.SetAttachedStartBody(&start);
  rope.SetAttachedEndBody(&end);
  EXPECT_EQ(rope.GetAttachedStartBody(), &start);
  EXPECT_EQ(rope.GetAttachedEndBody(), &end);

  rope.SetSleeping(true);
  EXPECT_EQ(start.mlEnableCalls + end.mlEnableCalls, 0);  // falling asleep enables nothing
  rope.SetSleeping(false);
  EXPECT_EQ(start.mlEnableCalls, 1);
  EXPECT_EQ(end.mlEnableCalls, 1);

  // Asleep with both bodies disabled it needs no waking; once one is enabled its update wakes it.
  start.mbEnabled = end.mbEnabled = false;
  rope.SetSleeping(true);
  EXPECT_FALSE(rope.NeedsWakeUp());
  end.mbEnabled = true;
  EXPECT_TRUE(rope.NeedsWakeUp());
  rope.Update(0.1f);
  EXPECT_FALSE(rope.GetSleeping());

  // A moving body keeps the rope awake; still ones let it sleep.
  EXPECT_FALSE(rope.CanSleep());
  start.mvLinearVelocity = start.mvAngularVelocity = cVector3f(0, 0, 0);
  end.mvLinearVelocity = cVector3f(0, 0, 0);
  end.mvAngularVelocity = cVector3f(0.002f, 0, 0);  // squared 4e-6 > 1e-6
  EXPECT_FALSE(rope.CanSleep());
  end.mvAngularVelocity = cVector3f(0.0005f, 0, 0);  // squared 2.5e-7
  EXPECT_TRUE(rope.CanSleep());
}

}  // namespace
}  // namespace vyke
