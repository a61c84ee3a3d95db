// Ropes: their segments as the lengths change, the motor, saving, the attachment to bodies and
// the step; in a real Bullet world for what depends on the solver.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/physics/CollideShape.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsRope.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TestPhysics.h"

namespace vyke {
namespace {

constexpr float kStep = 1.0f / 60.0f;

class cRope : public iPhysicsRope {
 public:
  cRope(iPhysicsWorld* apWorld, const cVector3f& avStart, const cVector3f& avEnd)
      : iPhysicsRope("rope", apWorld, avStart, avEnd) {}
};

std::vector<float> ZOf(iPhysicsRope& aRope) {
  std::vector<float> vZ;
  for (int i = 0; i < aRope.GetParticleNum(); ++i) vZ.push_back(aRope.GetParticle(i)->GetPosition().z);
  return vZ;
}

TEST(PhysicsRopeTest, SegmentsFollowTheTotalAndSegmentLengths) {
  cRope rope(nullptr, cVector3f(0, 0, 0), cVector3f(0, 0, 10));
  EXPECT_EQ(rope.GetParticleNum(), 2);
  EXPECT_EQ(rope.GetTotalLength(), 10);
  EXPECT_EQ(rope.GetFirstSegmentLength(), 10);
  EXPECT_FALSE(rope.GetCollide()) << "ropes don't collide until told to";
  EXPECT_EQ(rope.GetStartParticle()->GetInvMass(), 0);
  EXPECT_EQ(rope.GetEndParticle()->GetInvMass(), 1);

  struct cStep {
    const char* msName;
    bool mbSegment;  // SetSegmentLength, else SetTotalLength
    float mfValue;
    int mlParticles;
    float mfFirst;
  };
  const cStep vSteps[] = {
      {"segment 1", true, 1, 11, 1},
      {"total 10.5", false, 10.5f, 12, 0.5f},
      {"total 9.2", false, 9.2f, 11, 0.2f},
      {"segment -1 is refused", true, -1, 11, 0.2f},
      {"segment 0: one segment", true, 0, 2, 9.2f},
      {"total below 1e-4", false, 5e-5f, 2, 0},
  };
  for (const cStep& s : vSteps) {
    SCOPED_TRACE(s.msName);
    if (s.mbSegment)
      rope.SetSegmentLength(s.mfValue);
    else
      rope.SetTotalLength(s.mfValue);
    EXPECT_EQ(rope.GetParticleNum(), s.mlParticles);
    EXPECT_NEAR(rope.GetFirstSegmentLength(), s.mfFirst, 1e-4f);
    // The last particle stays last, at the end; the first stays fixed at the start.
    EXPECT_EQ(rope.GetEndParticle()->GetPosition(), cVector3f(0, 0, 10));
    EXPECT_EQ(rope.GetStartParticle()->GetPosition(), cVector3f(0, 0, 0));
    EXPECT_EQ(rope.GetStartParticle()->GetInvMass(), 0);
  }

  // Before its first update a rope is rebuilt from the straight line: evenly at 0, 1, ..., 10.
  cRope even(nullptr, cVector3f(0, 0, 0), cVector3f(0, 0, 10));
  even.SetSegmentLength(1);
  EXPECT_EQ(ZOf(even), (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // Longer: the new particle comes next to the start, a first segment away; the rest keep order.
  even.SetTotalLength(10.5f);
  std::vector<float> vZ = ZOf(even);
  ASSERT_EQ(vZ.size(), 12u);
  EXPECT_NEAR(vZ[1], 0.5f, 1e-5f);
  EXPECT_NEAR(vZ[2], 1.5f, 1e-5f);
}

TEST(PhysicsRopeTest, LengthsThatWouldNeedMoreParticlesThanARopeHoldsAreRefused) {
  cRope rope(nullptr, cVector3f(0, 0, 0), cVector3f(0, 0, 10));
  rope.SetSegmentLength(1);
  test::cLogCapture log;
  rope.SetSegmentLength(1e-9f);
  rope.SetTotalLength(1e12f);
  rope.SetTotalLength(NAN);
  rope.SetTotalLength(-5);
  rope.SetSegmentLength(-1);
  rope.SetSegmentLength(NAN);
  rope.SetMaxIterations(-1);
  rope.SetMaxIterations(1 << 30);
  EXPECT_EQ(rope.GetMaxIterations(), 3);
  EXPECT_EQ(rope.GetParticleNum(), 11);
  EXPECT_EQ(rope.GetTotalLength(), 10);
  EXPECT_EQ(rope.GetSegmentLength(), 1);
  EXPECT_GT(log.CountContaining("ERROR: "), 0);
  EXPECT_EQ(log.CountContaining("can't have"), 6) << "each refused length says so";
}

TEST(PhysicsRopeTest, LoadingRebuildsTheParticlesForTheLoadedLengths) {
  RegisterScriptClassInfo("cVerletParticle");
  cScriptClassInfo* pInfo = RegisterScriptClassInfo("iPhysicsRope");
  cRope saved(nullptr, cVector3f(0, 0, 0), cVector3f(0, 0, 10));
  saved.SetSegmentLength(1);
  saved.SetAutoMoveAcc(-2);
  for (int i = 1; i < saved.GetParticleNum(); ++i)
    saved.GetParticle(i)->SetPosition(cVector3f(0, -1, static_cast<float>(i)), true);
  cSavedClassData data("rope", "iPhysicsRope", 0, "");
  pInfo->Save(&saved, &data);

  cRope loaded(nullptr, cVector3f(0, 0, 0), cVector3f(0, 0, 10));
  pInfo->Load(&loaded, &data);
  EXPECT_EQ(loaded.GetSegmentLength(), 1);
  EXPECT_EQ(loaded.GetAutoMoveAcc(), -2);
  ASSERT_EQ(loaded.GetParticleNum(), 11) << "the particles follow the loaded segment length";
  // ... and every saved particle lands in its place.
  for (int i = 1; i < 11; ++i) EXPECT_EQ(loaded.GetParticle(i)->GetPosition(), cVector3f(0, -1, static_cast<float>(i)));
  EXPECT_EQ(loaded.GetStartParticle()->GetInvMass(), 0);
}

TEST(PhysicsRopeTest, TheMotorDrivesTheLengthAtItsSpeedAndStopsAtItsGoal) {
  cRope rope(nullptr, cVector3f(0, 0, 0), cVector3f(0, 0, 10));
  rope.SetSegmentLength(1);
  rope.SetMotorWantedLength(5);
  rope.SetMotorActive(true);
  // Clamped to -1 per second down to 6 (240 steps); then the proportional speed 5 - L shrinks
  // the rest by 1/60 a step until it is below 0.02: 233 steps more (59/60 to the 233rd < 0.02).
  int lSteps = 0;
  while (rope.GetMotorActive() && lSteps < 1000) {
    rope.UpdateMotor(kStep);
    ++lSteps;
    if (lSteps == 60) {
      EXPECT_NEAR(rope.GetTotalLength(), 9, 1e-3f);
    }
  }
  EXPECT_FALSE(rope.GetMotorActive());
  EXPECT_NEAR(rope.GetTotalLength(), 5, 0.02f);
  EXPECT_EQ(lSteps, 240 + 233);
  EXPECT_EQ(rope.GetParticleNum(), 2 + static_cast<int>(std::trunc(rope.GetTotalLength() + 0.999999f)) - 1);

  // A minimum speed above 0 lengthens even a rope that is too long.
  rope.SetMotorMinSpeed(0.5f);
  rope.SetMotorWantedLength(1);
  rope.SetMotorActive(true);
  const float fBefore = rope.GetTotalLength();
  for (int i = 0; i < 60; ++i) rope.UpdateMotor(kStep);
  EXPECT_NEAR(rope.GetTotalLength(), fBefore + 0.5f, 1e-3f);
  EXPECT_TRUE(rope.GetMotorActive());

  // Automatic move at acceleration 1 from 0 up to a maximum 0.1 above: stops there, and every
  // step after that grows the speed from 0 again only to be reset at the maximum.
  cRope winch(nullptr, cVector3f(0, 0, 0), cVector3f(0, 0, 10));
  winch.SetMaxTotalLength(10.1f);
  winch.SetAutoMoveActive(true);
  std::vector<float> vSpeeds;
  for (int i = 0; i < 40; ++i) {
    winch.UpdateMotor(kStep);
    vSpeeds.push_back(winch.GetAutoMoveSpeed());
  }
  EXPECT_EQ(winch.GetTotalLength(), 10.1f);
  EXPECT_NEAR(vSpeeds[0], kStep, 1e-6f);
  EXPECT_NEAR(vSpeeds[1], 2 * kStep, 1e-6f);
  // After k steps the speed is k dt and the length 10 + k (k + 1) / 2 dt^2: 26 steps give 10.0975,
  // the 27th would give 10.105 and stops at the maximum.
  EXPECT_NEAR(vSpeeds[25], 26 * kStep, 1e-5f);
  for (size_t i = 26; i < vSpeeds.size(); ++i) EXPECT_EQ(vSpeeds[i], 0) << i;
}

TEST(PhysicsRopeTest, MotorSwitchesWakeTheRopeTheMotorWinsOverTheAutoMoveAndOnlyTheAutoMoveIsSaved) {
  // A new rope's motor aims at the rope's own length, with the default limits and sound speeds.
  cRope rope(nullptr, cVector3f(0, 0, 0), cVector3f(0, 0, 10));
  EXPECT_FALSE(rope.GetMotorActive());
  EXPECT_EQ(rope.GetMotorWantedLength(), 10);
  EXPECT_EQ(rope.GetMotorSpeedMul(), 1);
  EXPECT_EQ(rope.GetMotorMinSpeed(), -1);
  EXPECT_EQ(rope.GetMotorMaxSpeed(), 1);
  EXPECT_EQ(rope.GetMotorSound(), "");
  EXPECT_EQ(rope.GetMotorSoundStartSpeed(), 0.1f);
  EXPECT_EQ(rope.GetMotorSoundStopSpeed(), 0.05f);
  EXPECT_EQ(rope.GetMotorSoundEntity(), nullptr);
  EXPECT_FALSE(rope.GetAutoMoveActive());
  EXPECT_EQ(rope.GetAutoMoveAcc(), 1);
  EXPECT_EQ(rope.GetAutoMoveMaxSpeed(), 1);
  EXPECT_EQ(rope.GetAutoMoveSpeed(), 0);

  // A negative acceleration reels in to the minimum, where the speed starts again from 0.
  rope.SetMinTotalLength(9.9f);
  rope.SetAutoMoveAcc(-1);
  rope.SetSleeping(true);
  rope.SetAutoMoveActive(true);
  EXPECT_FALSE(rope.GetSleeping());
  for (int i = 0; i < 40; ++i) rope.UpdateMotor(kStep);
  EXPECT_EQ(rope.GetTotalLength(), 9.9f);
  EXPECT_EQ(rope.GetAutoMoveSpeed(), 0);
  // Switching the automatic move off leaves a sleeping rope asleep.
  rope.SetSleeping(true);
  rope.SetAutoMoveActive(false);
  EXPECT_TRUE(rope.GetSleeping());

  // Switching the motor on zeroes the automatic move's speed and wakes the rope; switching it on
  // again changes nothing; while both run, only the motor moves the length.
  rope.SetAutoMoveActive(true);
  rope.SetAutoMoveSpeed(0.5f);
  rope.SetSleeping(true);
  rope.SetMotorWantedLength(20);
  rope.SetMotorActive(true);
  EXPECT_FALSE(rope.GetSleeping());
  EXPECT_EQ(rope.GetAutoMoveSpeed(), 0);
  rope.SetAutoMoveSpeed(0.5f);
  rope.SetMotorActive(true);
  EXPECT_EQ(rope.GetAutoMoveSpeed(), 0.5f);
  const float fBefore = rope.GetTotalLength();
  for (int i = 0; i < 30; ++i) rope.UpdateMotor(kStep);
  EXPECT_NEAR(rope.GetTotalLength(), fBefore + 0.5f, 1e-3f) << "the motor's clamped speed 1, not the auto move's";
  EXPECT_EQ(rope.GetAutoMoveSpeed(), 0.5f);

  // Saved: the four automatic-move fields; the motor comes back as a new rope has it.
  RegisterScriptClassInfo("cVerletParticle");
  cScriptClassInfo* pInfo = RegisterScriptClassInfo("iPhysicsRope");
  rope.SetAutoMoveMaxSpeed(3);
  rope.SetMotorSpeedMul(4);
  rope.SetMotorSound("winch.wav");
  cSavedClassData data("rope", "iPhysicsRope", 0, "");
  pInfo->Save(&rope, &data);
  cRope loaded(nullptr, cVector3f(0, 0, 0), cVector3f(0, 0, 10));
  pInfo->Load(&loaded, &data);
  EXPECT_TRUE(loaded.GetAutoMoveActive());
  EXPECT_EQ(loaded.GetAutoMoveAcc(), -1);
  EXPECT_EQ(loaded.GetAutoMoveMaxSpeed(), 3);
  EXPECT_EQ(loaded.GetAutoMoveSpeed(), 0.5f);
  EXPECT_FALSE(loaded.GetMotorActive());
  EXPECT_EQ(loaded.GetMotorSpeedMul(), 1);
  EXPECT_EQ(loaded.GetMotorSound(), "");
}

TEST(PhysicsRopeTest, ARopeWithAnActiveMotorNeverSleeps) {
  cRope rope(nullptr, cVector3f(0, 0, 0), cVector3f(0, 0, 10));
  rope.SetGravityForce(cVector3f(0, 0, 0));
  rope.SetMotorWantedLength(10);
  rope.SetMotorMaxSpeed(0);
  rope.SetMotorMinSpeed(0);
  rope.SetMotorActive(true);
  rope.SetMotorWantedLength(100);  // never reached at speed 0
  for (int i = 0; i < 100; ++i) rope.Update(kStep);
  EXPECT_FALSE(rope.GetSleeping());
  rope.SetSleeping(true);
  rope.Update(kStep);
  EXPECT_FALSE(rope.GetSleeping()) << "woken by its own wake test";
  // Without the motor the still rope falls asleep.
  rope.SetMotorActive(false);
  for (int i = 0; i < 100; ++i) rope.Update(kStep);
  EXPECT_TRUE(rope.GetSleeping());
}

// Records the spheres beside the lines.
class cSphereRecorder : public cRecordingLowLevelGraphics {
 public:
  struct tSphere {
    cVector3f mvCentre;
    float mfRadius;
    cColor mColor;
    int mlSegments;
  };
  void DrawSphere(const cVector3f& avCentre, float afRadius, const cColor& aCol, int alSegments) override {
    mvSpheres.push_back({avCentre, afRadius, aCol, alSegments});
  }
  std::vector<tSphere> mvSpheres;
};

TEST(PhysicsRopeTest, DebugDrawingShowsEveryParticleAndTheSegmentsBetweenThem) {
  cRope rope(nullptr, cVector3f(0, 0, 0), cVector3f(0, 0, 3));
  rope.SetSegmentLength(1);
  rope.SetParticleRadius(0.2f);
  cSphereRecorder device;
  rope.RenderDebug(&device);
  ASSERT_EQ(device.mvSpheres.size(), 4u);
  ASSERT_EQ(device.mvLines.size(), 3u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(device.mvSpheres[i].mvCentre, cVector3f(0, 0, static_cast<float>(i)));
    EXPECT_EQ(device.mvSpheres[i].mfRadius, 0.2f);
    EXPECT_EQ(device.mvSpheres[i].mColor, cColor(1, 0, 0, 1));
    EXPECT_EQ(device.mvSpheres[i].mlSegments, 32);
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(device.mvLines[i].mvBegin, cVector3f(0, 0, static_cast<float>(i)));
    EXPECT_EQ(device.mvLines[i].mvEnd, cVector3f(0, 0, static_cast<float>(i + 1)));
    EXPECT_EQ(device.mvLines[i].mColor, cColor(1, 1, 1, 1));
  }
}

std::vector<tString> MemberNames(iScriptableBaseClass& aObject) {
  tMemberVarInfoList lstVars;
  aObject.AddScriptableMemberVars(lstVars, 0);
  std::vector<tString> vNames;
  for (const cMemberVarInfo& var : lstVars) vNames.push_back(var.msName);
  return vNames;
}

TEST(PhysicsRopeTest, ANewRopeHasItsDefaultsAndSavesItsLengthsAfterTheContainer) {
  cRope rope(nullptr, cVector3f(0, 0, 0), cVector3f(0, 6, 8));
  EXPECT_EQ(rope.GetScriptableClassName(), "iPhysicsRope");
  EXPECT_TRUE(rope.GetPhysicsActive());
  EXPECT_FALSE(rope.GetCollideAttachments());
  EXPECT_EQ(rope.GetAttachedStartBody(), nullptr);
  EXPECT_EQ(rope.GetAttachedEndBody(), nullptr);
  EXPECT_EQ(rope.GetTotalLength(), 10);
  EXPECT_EQ(rope.GetMinTotalLength(), 10);
  EXPECT_EQ(rope.GetMaxTotalLength(), 10);
  EXPECT_EQ(rope.GetSegmentLength(), 0);
  EXPECT_EQ(rope.GetFirstSegmentLength(), 10);
  EXPECT_EQ(rope.GetMaxIterations(), 3);
  EXPECT_EQ(rope.GetStrength(), 100);
  EXPECT_EQ(rope.GetStiffness(), 1);
  EXPECT_EQ(rope.GetEndParticle()->GetPosition(), cVector3f(0, 6, 8));
  EXPECT_EQ(rope.GetEndParticle()->GetPrevPosition(), cVector3f(0, 6, 8));
  EXPECT_EQ(MemberNames(rope),
            (std::vector<tString>{"msName", "mlUniqueID", "mbCollide", "mvGravityForce", "mfDamping", "mfDampingMul",
                                  "mfParticleRadius", "mfSlideAmount", "mfTotalLength", "mfMinTotalLength",
                                  "mfMaxTotalLength", "mfSegmentLength", "mbAutoMoveActive", "mfAutoMoveAcc",
                                  "mfAutoMoveMaxSpeed", "mfAutoMoveSpeed"}));

  // The bounds bind only the automatic move: the total length is set past them as asked.
  rope.SetMinTotalLength(4);
  rope.SetMaxTotalLength(12);
  rope.SetTotalLength(20);
  EXPECT_EQ(rope.GetTotalLength(), 20);
  rope.SetTotalLength(11);
  RegisterScriptClassInfo("cVerletParticle");
  cScriptClassInfo* pInfo = RegisterScriptClassInfo("iPhysicsRope");
  cSavedClassData data("rope", "iPhysicsRope", 0, "");
  pInfo->Save(&rope, &data);
  cRope loaded(nullptr, cVector3f(0, 0, 0), cVector3f(0, 0, 1));
  pInfo->Load(&loaded, &data);
  EXPECT_EQ(loaded.GetTotalLength(), 11);
  EXPECT_EQ(loaded.GetMinTotalLength(), 4);
  EXPECT_EQ(loaded.GetMaxTotalLength(), 12);
}

TEST(PhysicsRopeTest, NewLengthsWakeTheRopeAndItGrowsAndShrinksNextToItsStart) {
  cRope rope(nullptr, cVector3f(0, 0, 0), cVector3f(0, 0, 10));
  rope.SetGravityForce(cVector3f(0, 0, 0));
  rope.SetSegmentLength(1);
  ASSERT_EQ(rope.GetParticleNum(), 11);
  // The same lengths again change nothing and leave it asleep; a new one wakes it.
  rope.SetSleeping(true);
  rope.SetSegmentLength(1);
  rope.SetTotalLength(10);
  EXPECT_TRUE(rope.GetSleeping());
  rope.SetTotalLength(9.5f);
  EXPECT_FALSE(rope.GetSleeping());
  EXPECT_EQ(rope.GetParticleNum(), 11);
  rope.SetSleeping(true);
  rope.SetSegmentLength(0.5f);
  EXPECT_FALSE(rope.GetSleeping());
  rope.SetSegmentLength(1);
  rope.SetTotalLength(10);

  // Once stepped, the particles are kept: mark each inner one by its x.
  rope.Update(kStep);
  for (int i = 1; i < 10; ++i) rope.GetParticle(i)->SetPosition(cVector3f(0.01f * i, 0, static_cast<float>(i)), true);
  // 8.5: one particle fewer, the one next to the start.
  rope.SetTotalLength(8.5f);
  ASSERT_EQ(rope.GetParticleNum(), 10);
  for (int i = 1; i < 9; ++i) EXPECT_FLOAT_EQ(rope.GetParticle(i)->GetPosition().x, 0.01f * (i + 1)) << i;
  EXPECT_EQ(rope.GetEndParticle()->GetPosition(), cVector3f(0, 0, 10));
  // 10.5: two more, at rest with inverse mass 1 on the line towards the old second particle, a
  // first segment (0.5) and then a whole one from the start.
  rope.SetTotalLength(10.5f);
  ASSERT_EQ(rope.GetParticleNum(), 12);
  const cVector3f vDir = cVector3f(0.02f, 0, 2) * (1 / cVector3f(0.02f, 0, 2).Length());
  const float kU[] = {0.5f, 1.5f};
  for (int i = 1; i <= 2; ++i) {
    const cVerletParticle* p = rope.GetParticle(i);
    const cVector3f vWanted = vDir * kU[i - 1];
    EXPECT_NEAR((p->GetPosition() - vWanted).Length(), 0, 1e-5f) << i;
    EXPECT_EQ(p->GetPrevPosition(), p->GetPosition()) << i;
    EXPECT_EQ(p->GetInvMass(), 1) << i;
  }
  for (int i = 3; i < 11; ++i) EXPECT_FLOAT_EQ(rope.GetParticle(i)->GetPosition().x, 0.01f * (i - 1)) << i;

  // Before its first step the same change starts again from the straight line.
  cRope fresh(nullptr, cVector3f(0, 0, 0), cVector3f(0, 0, 10));
  fresh.SetSegmentLength(1);
  fresh.GetParticle(5)->SetPosition(cVector3f(3, 0, 5), true);
  fresh.SetTotalLength(10.5f);
  ASSERT_EQ(fresh.GetParticleNum(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(fresh.GetParticle(i)->GetPosition().x, 0) << i;
}

// A second particle lying on the start gives no direction to grow along: the new particles are
// placed on the start itself (the raw difference, not a normalised zero), never at undefined
// positions, and the rope goes on stepping.
TEST(PhysicsRopeTest, GrowingFromASecondParticleOnTheStartPlacesTheNewOnesAtTheStart) {
  cRope rope(nullptr, cVector3f(1, 2, 3), cVector3f(1, 2, 13));
  rope.SetGravityForce(cVector3f(0, 0, 0));
  rope.SetSegmentLength(1);
  rope.Update(kStep);
  ASSERT_EQ(rope.GetParticleNum(), 11);
  rope.GetParticle(1)->SetPosition(cVector3f(1, 2, 3), true);
  rope.SetTotalLength(12);
  ASSERT_EQ(rope.GetParticleNum(), 13);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(rope.GetParticle(i)->GetPosition(), cVector3f(1, 2, 3)) << i;
    EXPECT_EQ(rope.GetParticle(i)->GetPrevPosition(), cVector3f(1, 2, 3)) << i;
  }
  EXPECT_EQ(rope.GetParticle(3)->GetPosition(), cVector3f(1, 2, 3)) << "the old second particle moved up";
  rope.Update(kStep);
  for (int i = 0; i < rope.GetParticleNum(); ++i) {
    const cVector3f& v = rope.GetParticle(i)->GetPosition();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << i;
  }
}

// A world whose rays hit nothing, recording where each started.
class cCountingWorld : public test::cTestPhysicsWorld {
 public:
  void CastRay(iPhysicsRayCallback*, const cVector3f& avOrigin, const cVector3f&, bool, bool, bool, bool,
               int) override {
    mvOrigins.push_back(avOrigin);
  }
  std::vector<cVector3f> mvOrigins;
};

TEST(PhysicsRopeTest, TheEndsAndTheirBodiesStayOutOfTheRopesCollisionsUnlessAsked) {
  test::cTestPhysicsBody start(1, "start"), end(1, "end"), other(1, "other");
  cCountingWorld world;
  {
    cRope rope(&world, cVector3f(0, 0, 0), cVector3f(0, 0, 4));
    rope.SetSegmentLength(1);
    ASSERT_EQ(rope.GetParticleNum(), 5);
    rope.SetAttachedStartBody(&start);
    rope.SetAttachedEndBody(&end);
    EXPECT_FALSE(rope.CanCollideWithBody(&start));
    EXPECT_FALSE(rope.CanCollideWithBody(&end));
    EXPECT_TRUE(rope.CanCollideWithBody(&other));
    rope.SetCollideAttachments(true);
    EXPECT_TRUE(rope.CanCollideWithBody(&start));
    EXPECT_TRUE(rope.CanCollideWithBody(&end));
    rope.SetCollideAttachments(false);

    // Every particle came down by 1 since its previous position; the segments hold.
    rope.SetParticleRadius(0.2f);
    for (int i = 0; i < 5; ++i) rope.GetParticle(i)->SetPrevPosition(cVector3f(0, 1, static_cast<float>(i)));
    rope.UpdateConstraints();
    EXPECT_TRUE(world.mvOrigins.empty()) << "a rope does not collide until told to";
    rope.SetCollide(true);
    rope.UpdateConstraints();
    // From each inner particle's previous position, a radius behind it.
    ASSERT_EQ(world.mvOrigins.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(world.mvOrigins[i], cVector3f(0, 1.2f, static_cast<float>(i + 1))) << i;
    // With the attachments the last one tests too; the immovable first never does.
    world.mvOrigins.clear();
    rope.SetCollideAttachments(true);
    rope.UpdateConstraints();
    ASSERT_EQ(world.mvOrigins.size(), 4u);
    EXPECT_EQ(world.mvOrigins.back(), cVector3f(0, 1.2f, 4));
    EXPECT_EQ(world.mvOrigins.front(), cVector3f(0, 1.2f, 1));
  }
  // The rope's end took it off both bodies.
  EXPECT_TRUE(start.GetAttachedContainers().empty());
  EXPECT_TRUE(end.GetAttachedContainers().empty());
}

TEST(PhysicsRopeTest, EachStepRunsTheConstraintPassAsOftenAsTheIterationsSayFirstSegmentFirst) {
  // One free particle 1 from a fixed one, falling 10 for 0.1 s: 0.1 down, then pulled back to 1.
  const struct {
    int mlIterations;
    float mfY, mfZ;
  } kCases[] = {{0, -0.1f, 1}, {1, -0.1f / std::sqrt(1.01f), 1 / std::sqrt(1.01f)}};
  for (const auto& c : kCases) {
    cRope rope(nullptr, cVector3f(0, 0, 0), cVector3f(0, 0, 1));
    rope.SetGravityForce(cVector3f(0, -10, 0));
    rope.SetDamping(0);
    rope.SetMaxIterations(c.mlIterations);
    rope.Update(0.1f);
    EXPECT_NEAR(rope.GetEndParticle()->GetPosition().y, c.mfY, 1e-5f) << c.mlIterations;
    EXPECT_NEAR(rope.GetEndParticle()->GetPosition().z, c.mfZ, 1e-5f) << c.mlIterations;
  }

  // Rebuilt before its first step from the straight line: 0, 0.5, 1.5 ... 8.5 and the end at 10,
  // a first segment of 0.5. One pass, worked out along z with the three-argument constraint,
  // segment by segment from the start; the first would move were it given a whole segment.
  cRope rope(nullptr, cVector3f(0, 0, 0), cVector3f(0, 0, 10));
  rope.SetGravityForce(cVector3f(0, 0, 0));
  rope.SetSegmentLength(1);
  rope.SetTotalLength(9.5f);
  ASSERT_EQ(rope.GetParticleNum(), 11);
  ASSERT_NEAR(rope.GetFirstSegmentLength(), 0.5f, 1e-5f);
  rope.SetMaxIterations(1);
  std::vector<double> vZ, vW;
  for (int i = 0; i < 11; ++i) {
    vZ.push_back(rope.GetParticle(i)->GetPosition().z);
    vW.push_back(rope.GetParticle(i)->GetInvMass());
  }
  for (int i = 1; i < 11; ++i) {
    const double fD = vZ[i] - vZ[i - 1], fLength = i == 1 ? 0.5 : 1.0;
    const double fK = (std::fabs(fD) - fLength) / (std::max(vW[i - 1] + vW[i], 1e-4) * std::fabs(fD));
    vZ[i - 1] += fD * fK * vW[i - 1];
    vZ[i] -= fD * fK * vW[i];
  }
  rope.Update(kStep);
  for (int i = 0; i < 11; ++i) EXPECT_NEAR(rope.GetParticle(i)->GetPosition().z, vZ[i], 1e-5) << i;
  // The last segment came out 1.5 long: the pass moved the end towards the rest.
  EXPECT_LT(rope.GetEndParticle()->GetPosition().z, 10);
}

// ---- In a real world ----

class PhysicsRopeBulletTest : public ::testing::Test {
 protected:
  cLowLevelPhysicsNewton mLowLevel;
  std::unique_ptr<cPhysicsWorldNewton> mpWorld{static_cast<cPhysicsWorldNewton*>(mLowLevel.CreateWorld(false))};
  void Run(int alSteps) {
    for (int i = 0; i < alSteps; ++i) mpWorld->PostUpdate(kStep);
  }
};

TEST_F(PhysicsRopeBulletTest, AHangingRopeSettlesStraightDownAtItsLengthAndSleeps) {
  // Laid out straight down: gravity stretches it until the constraints hold it, then it rests.
  iPhysicsRope* pRope = mpWorld->CreateRope("hang", cVector3f(0, 0, 0), cVector3f(0, -5, 0));
  pRope->SetSegmentLength(0.5f);
  ASSERT_EQ(pRope->GetParticleNum(), 11);
  Run(60 * 10);
  const cVector3f vEnd = pRope->GetEndParticle()->GetPosition();
  EXPECT_NEAR(vEnd.x, 0, 1e-4f);
  EXPECT_NEAR(vEnd.z, 0, 1e-4f);
  // Gravity stretches it by what three passes leave: within 2 % of its length.
  EXPECT_NEAR(vEnd.y, -5, 0.1f);
  float fLength = 0;
  for (int i = 1; i < pRope->GetParticleNum(); ++i)
    fLength += (pRope->GetParticle(i)->GetPosition() - pRope->GetParticle(i - 1)->GetPosition()).Length();
  EXPECT_NEAR(fLength, 5, 0.1f);
  EXPECT_TRUE(pRope->GetSleeping());
  EXPECT_EQ(pRope->GetStartParticle()->GetPosition(), cVector3f(0, 0, 0));
}

TEST_F(PhysicsRopeBulletTest, ACollidingRopeDrapesOverABoxItsAttachmentsPassThrough) {
  iPhysicsBody* pBox = mpWorld->CreateBody("box", mpWorld->CreateBoxShape(cVector3f(2, 2, 2), nullptr), 0);
  pBox->SetPosition(cVector3f(0, -2, 0));
  // From above the box's left side to above its right: the middle falls onto the top at y = -1.
  iPhysicsRope* pRope = mpWorld->CreateRope("drape", cVector3f(-3, 0, 0), cVector3f(3, 0, 0));
  pRope->SetSegmentLength(0.25f);
  pRope->GetEndParticle()->SetInvMass(0);
  pRope->SetTotalLength(8);
  pRope->SetCollide(true);
  Run(240);
  float fLowestMiddle = 100;
  for (int i = 0; i < pRope->GetParticleNum(); ++i) {
    const cVector3f& vPos = pRope->GetParticle(i)->GetPosition();
    if (std::fabs(vPos.x) < 0.9f) fLowestMiddle = std::min(fLowestMiddle, vPos.y);
  }
  // Resting one particle radius (0.05) above the top, never inside it.
  EXPECT_GT(fLowestMiddle, -1 + 0.03f);
  EXPECT_LT(fLowestMiddle, -1 + 0.2f);

  // Without collisions the same rope hangs through the box.
  iPhysicsRope* pGhost = mpWorld->CreateRope("ghost", cVector3f(-3, 0, 1), cVector3f(3, 0, 1));
  pGhost->SetSegmentLength(0.25f);
  pGhost->GetEndParticle()->SetInvMass(0);
  pGhost->SetTotalLength(8);
  Run(240);
  float fGhostLowest = 100;
  for (int i = 0; i < pGhost->GetParticleNum(); ++i)
    fGhostLowest = std::min(fGhostLowest, pGhost->GetParticle(i)->GetPosition().y);
  EXPECT_LT(fGhostLowest, -1.5f);
}

TEST_F(PhysicsRopeBulletTest, ABodyAtTheEndIsHeldByTheRopeAndDetachesWhenDestroyed) {
  iPhysicsBody* pWeight = mpWorld->CreateBody("weight", mpWorld->CreateSphereShape(0.25f, nullptr), 1);
  pWeight->SetPosition(cVector3f(0, -3, 0));
  iPhysicsRope* pRope = mpWorld->CreateRope("holder", cVector3f(0, 0, 0), cVector3f(0, -3, 0));
  pRope->SetSegmentLength(0.5f);
  pRope->SetAttachedEndBody(pWeight);
  ASSERT_EQ(pWeight->GetAttachedContainers().size(), 1u);
  EXPECT_EQ(pRope->GetAttachmentPoint(1), cVector3f(0, 0, 0));
  Run(300);
  // Without the rope it would have fallen 10 m; the rope holds it near its length below the start.
  const float fY = pWeight->GetLocalMatrix().GetTranslation().y;
  EXPECT_GT(fY, -3.6f);
  EXPECT_LT(fY, -2.6f);
  // The drawn rope ends exactly at the body.
  pRope->UpdateSmoothPositions();
  const cVector3f vSmooth = pRope->GetEndParticle()->GetSmoothPosition();
  const cVector3f vBody = pWeight->GetLocalMatrix().GetTranslation();
  EXPECT_NEAR((vSmooth - vBody).Length(), 0, 1e-4f);

  mpWorld->DestroyBody(pWeight);
  EXPECT_EQ(pRope->GetAttachedEndBody(), nullptr);
  Run(5);  // the rope steps on without its body
  test::cLogCapture log;
  pRope->SetAttachedStartBody(nullptr);
  EXPECT_GT(log.CountContaining("ERROR: "), 0);
  mpWorld->DestroyRope(pRope);
  EXPECT_TRUE(mpWorld->GetRopes().empty());
}

TEST_F(PhysicsRopeBulletTest, SmoothPositionsFadeEachEndsBodyCorrectionLinearlyAlongTheRope) {
  iPhysicsBody* pStart = mpWorld->CreateBody("s", mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 0);
  iPhysicsBody* pEnd = mpWorld->CreateBody("e", mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 0);
  pStart->SetPosition(cVector3f(0, 0, 0));
  pEnd->SetPosition(cVector3f(0, 0, 4));
  iPhysicsRope* pRope = mpWorld->CreateRope("r", cVector3f(0, 0, 0), cVector3f(0, 0, 4));
  pRope->SetSegmentLength(1);
  ASSERT_EQ(pRope->GetParticleNum(), 5);
  pRope->SetAttachedStartBody(pStart);
  pRope->SetAttachedEndBody(pEnd);
  // The bodies move after the rope's step: the start corrects by (0, 1, 0), the end by (0, 0, 2).
  pStart->SetPosition(cVector3f(0, 1, 0));
  pEnd->SetPosition(cVector3f(0, 0, 6));
  pRope->UpdateSmoothPositions();
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    const float fT = static_cast<float>(k) / 4;
    const cVector3f vExpected = cVector3f(0, 0, static_cast<float>(k)) + cVector3f(0, 1, 0) * (1 - fT) +
                                cVector3f(0, 0, 2) * fT;
    const cVector3f vSmooth = pRope->GetParticle(k)->GetSmoothPosition();
    EXPECT_NEAR((vSmooth - vExpected).Length(), 0, 1e-5f);
  }
  // With one body left only its end is corrected; with none the smooth positions are the positions.
  pRope->RemoveAttachedBody(pEnd, true);
  pRope->UpdateSmoothPositions();
  EXPECT_NEAR((pRope->GetParticle(2)->GetSmoothPosition() - cVector3f(0, 0.5f, 2)).Length(), 0, 1e-5f);
  EXPECT_NEAR((pRope->GetEndParticle()->GetSmoothPosition() - cVector3f(0, 0, 4)).Length(), 0, 1e-5f);
  pRope->RemoveAttachedBody(pStart, true);
  pRope->UpdateSmoothPositions();
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(pRope->GetParticle(k)->GetSmoothPosition(), pRope->GetParticle(k)->GetPosition()) << k;
}

TEST_F(PhysicsRopeBulletTest, RemovingTheEndBodyLeavesTheBodysListAsAsked) {
  iPhysicsBody* pBody = mpWorld->CreateBody("b", mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 1);
  iPhysicsRope* pRope = mpWorld->CreateRope("r", cVector3f(0, 5, 0), cVector3f(0, 0, 0));
  for (bool bFromBody : {false, true}) {
    pRope->SetAttachedEndBody(pBody);
    pRope->RemoveAttachedBody(pBody, bFromBody);
    EXPECT_EQ(pRope->GetAttachedEndBody(), nullptr);
    EXPECT_EQ(pBody->GetAttachedContainers().size(), bFromBody ? 0u : 1u);
  }
}

}  // namespace
}  // namespace vyke
