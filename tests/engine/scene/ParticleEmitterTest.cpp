/*
 * Runs particle emitters without drawing them and checks the particles that result: births,
 * pauses, curves, forces, collisions, bounds, death, warm-up and threading. A test lets the
 * fixture build a system from lists of attribute strings, advances it in small time steps, then
 * reads the emitter's particles and flags. Systems pass each update on to their emitters, so the
 * tests drive the system and look at emitter 0, except where a loose emitter or a run over many
 * systems is updated directly. Worlds, matrices and static flags are set before the first step,
 * because that step already gives birth and moves what it bore. Expected values are worked out
 * from the attributes and the step length.
 */
#include "engine/scene/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"
#include "tests/engine/scene/ParticleTestSupport.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cParticleFixture;

// Sixty steps make one second, so rates and life spans given per second turn into step counts by
// this factor: a life of 0.5 s lasts about 30 steps.
constexpr float kStep = 1.0f / 60.0f;

// Simulates alSteps times afStep seconds in separate updates. One long update would not do the
// same, since forces and curves are applied once per update, after the move.
void Step(cParticleSystem* apSystem, int alSteps, float afStep = kStep) {
  for (int i = 0; i < alSteps; ++i) apSystem->UpdateLogic(afStep);
}

// A floor at y = 0 made of one body, solid from above: every ray that goes down through it hits.
class cFloorBody : public iPhysicsBody {
 public:
  // The body needs its world at construction, so cFloorWorld builds it with its own this pointer.
  explicit cFloorBody(iPhysicsWorld* apWorld) : iPhysicsBody("floor", apWorld, nullptr) {}
  float GetMass() const override { return 0; }
  void Enable() override {}
  bool GetEnabled() const override { return true; }
  void SetLinearVelocity(const cVector3f&) override {}
  void SetAngularVelocity(const cVector3f&) override {}
};
// Answers rays with plain arithmetic instead of a physics engine, which makes each hit point and
// normal predictable. Only CastRay does any work.
class cFloorWorld : public iPhysicsWorld {
 public:
  void DestroyBody(iPhysicsBody*) override {}
  void SetWorldSize(const cVector3f&, const cVector3f&) override {}
  void CastRay(iPhysicsRayCallback* apCallback, const cVector3f& avOrigin, const cVector3f& avEnd, bool, bool, bool,
               bool, int) override {
    // Counted before the hit test, so rays that miss the floor count too.
    ++mlCasts;
    // Only a ray that starts above the plane and ends on or below it hits; one that starts at y =
    // 0 exactly, or comes from below, passes. The condition also keeps the divisor in the next
    // step above zero.
    if (!(avOrigin.y > 0 && avEnd.y <= 0)) return;
    // The fraction of the ray at which y reaches 0: from y = 1 to y = -0.25 it is 1 / 1.25 = 0.8.
    const float fT = avOrigin.y / (avOrigin.y - avEnd.y);
    cPhysicsRayParams params;
    params.mvPoint = avOrigin + (avEnd - avOrigin) * fT;
    params.mvNormal = cVector3f(0, 1, 0);
    // A length in world units from the ray's origin, not the fraction fT.
    params.mfDist = (params.mvPoint - avOrigin).Length();
    // The callback may turn the body down in BeforeIntersect, and then gets no hit. The parameters
    // live on the stack, so the pointer to them is good only during OnIntersect.
    if (apCallback->BeforeIntersect(&mBody)) apCallback->OnIntersect(&mBody, &params);
  }
  cFloorBody mBody{this};
  int mlCasts = 0;
};

// GoogleTest builds a new fixture object for each test, so no system carries over from one test to
// the next. No graphics object is handed to the particle fixture here.
class ParticleEmitterTest : public ::testing::Test {
 protected:
  cParticleFixture mFixture;
};

// Capacity limits the total number of births when Respawn is off, not just the number alive at one
// time.
TEST_F(ParticleEmitterTest, WithoutRespawnExactlyTheCapacityIsBornAndTheEmitterThenDies) {
  cParticleSystem* pSystem = mFixture.Make(
      {{{"MaxParticleNum", "5"}, {"ParticlesPerSecond", "100"}, {"MinLifeSpan", "0.5"}, {"MaxLifeSpan", "0.5"}}});
  ASSERT_NE(pSystem, nullptr);
  iParticleEmitter* pEmitter = pSystem->GetEmitter(0);
  int lMaxSeen = 0;
  // 25 steps are 0.42 s, less than the life span of 0.5 s, so nothing has died yet and the highest
  // count equals the births. At 100 a second five are due within three steps; the remaining steps
  // would show a sixth.
  for (int i = 0; i < 25; ++i) {
    Step(pSystem, 1);
    lMaxSeen = std::max(lMaxSeen, pEmitter->GetParticleNum());
  }
  EXPECT_EQ(lMaxSeen, 5);
  EXPECT_FALSE(pSystem->IsDead());
  // One more second outlasts every life. The capacity then reads 0 as well as the count, and the
  // system reports itself dead.
  Step(pSystem, 60);
  EXPECT_EQ(pEmitter->GetParticleNum(), 0);
  EXPECT_EQ(pEmitter->GetMaxParticleNum(), 0);
  EXPECT_TRUE(pSystem->IsDead());
}

TEST_F(ParticleEmitterTest, FirstBirthComesOnTheFirstStepThenAtTheRateAndARebuiltEmitterWaits) {
  cParticleSystem* pSystem = mFixture.Make(
      {{{"MaxParticleNum", "100"}, {"ParticlesPerSecond", "10"}, {"MinLifeSpan", "100"}, {"MaxLifeSpan", "100"}}});
  iParticleEmitter* pEmitter = pSystem->GetEmitter(0);
  // Life spans of 100 s keep every particle alive, so the count equals the births so far: 1 at
  // step 5, 2 at step 6 and 11 at step 60.
  for (int n = 1; n <= 60; ++n) {
    Step(pSystem, 1);
    // The accumulator starts at 1 and gains 1/6 per step.
    EXPECT_EQ(pEmitter->GetParticleNum(), 1 + static_cast<int>(std::floor(n / 6.0 + 1e-4))) << n;
  }

  // The last argument marks the emitter as a rebuilt one, whose accumulator does not get the head
  // start of 1. It gains 1/6 per step, so one step gives nothing and the sixth gives the first
  // birth. This emitter belongs to the test, not to the system, and is therefore updated directly.
  std::unique_ptr<iParticleEmitter> pRebuilt(cParticleFixture::Data(pSystem)->Create("again", cVector3f(1, 1, 1), true));
  pRebuilt->UpdateLogic(kStep);
  EXPECT_EQ(pRebuilt->GetParticleNum(), 0);
  for (int i = 0; i < 5; ++i) pRebuilt->UpdateLogic(kStep);
  EXPECT_EQ(pRebuilt->GetParticleNum(), 1);
}

TEST_F(ParticleEmitterTest, PausesBeginAtOnceAndAlternateWithTheirIntervals) {
  cParticleSystem* pSystem = mFixture.Make({{{"MaxParticleNum", "1000"},
                                             {"ParticlesPerSecond", "10"},
                                             {"MinLifeSpan", "100"},
                                             {"MaxLifeSpan", "100"},
                                             {"MinPauseLength", "1"},
                                             {"MaxPauseLength", "1"},
                                             {"MinPauseInterval", "2"},
                                             {"MaxPauseInterval", "2"}}});
  auto* pEmitter = cParticleFixture::Emitter(pSystem);
  // Sampled in the middle of each phase: paused 0..1, running 1..3, paused 3..4, running 4..6.
  const struct {
    float mfTime;
    bool mbPaused;
  } kPhases[] = {{0.5f, true}, {1.5f, false}, {2.5f, false}, {3.5f, true}, {4.5f, false}, {6.5f, true}};
  float fTime = 0;
  // Time runs on from one row to the next and is never reset, so the rows must stay in ascending
  // order. Sampling in mid-phase keeps the rounding of many added 0.01 s steps from mattering.
  for (const auto& phase : kPhases) {
    while (fTime < phase.mfTime) {
      Step(pSystem, 1, 0.01f);
      fTime += 0.01f;
    }
    EXPECT_EQ(pEmitter->IsPaused(), phase.mbPaused) << phase.mfTime;
    // The first pause starts with the emitter, so even the birth that is normally due on the first
    // step has to wait.
    if (phase.mfTime < 1) {
      EXPECT_EQ(pEmitter->GetParticleNum(), 0);
    }
  }
  // Births only while running: 2 s + 2 s at 10 per second, the first one early.
  EXPECT_NEAR(pEmitter->GetParticleNum(), 41, 1);
}

// Recomputes each curve by hand beside the simulation and compares after every step. The particle
// starts at the origin with velocity (2, 0, 0) and size 2 x 1, and the relative curves scale those
// values.
TEST_F(ParticleEmitterTest, ParticlesFollowTheirVelocityColourAndSizeCurves) {
  cParticleSystem* pSystem = mFixture.Make({{{"MaxParticleNum", "1"},
                                             {"ParticlesPerSecond", "1"},
                                             {"MinLifeSpan", "1"},
                                             {"MaxLifeSpan", "1"},
                                             {"MinStartVel", "2 0 0"},
                                             {"MaxStartVel", "2 0 0"},
                                             {"StartRelVelocity", "1 1 1"},
                                             {"MiddleRelVelocity", "0 0 0"},
                                             {"EndRelVelocity", "1 1 1"},
                                             {"MiddleRelVelocityTime", "0.5"},
                                             {"StartRelColor", "1 1 1 1"},
                                             {"MiddleRelColor", "0 0.5 1 0.5"},
                                             {"MiddleRelColorTime", "0.25"},
                                             {"MiddleRelColorLength", "0.5"},
                                             {"EndRelColor", "0 0 0 0"},
                                             {"MinStartSize", "2 1"},
                                             {"MaxStartSize", "2 1"},
                                             {"StartRelSize", "1 1"},
                                             {"MiddleRelSize", "3 3"},
                                             {"EndRelSize", "1 1"},
                                             {"MiddleRelSizeTime", "0.5"}}});
  iParticleEmitter* pEmitter = pSystem->GetEmitter(0);
  const float fDt = 0.05f;
  cVector3f vExpectedPos(0, 0, 0);
  // Stops at 18 steps of 0.05 s, which is an age of 0.9, so the only particle is still alive at
  // each check.
  for (int n = 1; n <= 18; ++n) {
    // The move uses the velocity from before the curve is applied, so it has to be read ahead of
    // the step. No particle exists before the first step, hence the start velocity for n = 1.
    const cVector3f vVelBefore = n == 1 ? cVector3f(2, 0, 0) : pEmitter->GetParticle(0)->mvVel;
    Step(pSystem, 1, fDt);
    ASSERT_EQ(pEmitter->GetParticleNum(), 1) << n;
    const cParticle* p = pEmitter->GetParticle(0);
    vExpectedPos += vVelBefore * fDt;
    // The curves are evaluated at the life the particle had before this step's ageing.
    const float fLife = (n - 1) * fDt;
    // Falls from 2 to 0 at half life and climbs back. At step 6 the life is 0.25 and the velocity
    // 2 x (1 - 0.5) = 1. Both branches give 0 at 0.5, so rounding there cannot pick a wrong value.
    const float fVel = fLife < 0.5f ? 2 * (1 - fLife / 0.5f) : 2 * ((fLife - 0.5f) / 0.5f);
    EXPECT_NEAR(p->mvVel.x, fVel, 1e-4f) << n;
    EXPECT_NEAR(p->mvPos.x, vExpectedPos.x, 1e-4f) << n;
    // The middle colour begins at 0.25 and holds for its length of 0.5, so green goes from 1 to
    // 0.5, stays there until 0.75 and then falls to 0. At life 0.8 it is 0.5 x (1 - 0.2) = 0.4.
    const float fGreen = fLife < 0.25f ? 1 - 0.5f * fLife / 0.25f : (fLife < 0.75f ? 0.5f : 0.5f * (1 - (fLife - 0.75f) / 0.25f));
    EXPECT_NEAR(p->mColor.g, fGreen, 1e-4f) << n;
    // The factor peaks at 3 in the middle of the life, where the particle measures 6 x 3.
    const float fSize = fLife < 0.5f ? 1 + 2 * fLife / 0.5f : 3 - 2 * (fLife - 0.5f) / 0.5f;
    EXPECT_NEAR(p->mvSize.x, 2 * fSize, 1e-4f) << n;
    EXPECT_NEAR(p->mvSize.y, 1 * fSize, 1e-4f) << n;
    // A particle ages in the step it is born in, so after n steps its life is n steps long, one
    // step ahead of the life used for the curves.
    EXPECT_NEAR(p->mfLife, n * fDt, 1e-5f) << n;
  }
}

// One particle with fixed draws, two steps of 0.1 s, each case worked out from the step: move by
// the velocity, then gravity, the speed limit and factor, revolution; births at the system's
// origin (or the emitter's in local space), on a shell or a box, turned with the system when asked.
TEST_F(ParticleEmitterTest, ForcesLimitsAndBirthPlacesMoveTheParticleAsTheStepSays) {
  const float dt = 0.1f;
  // The speed factor is a rate per second, raised to the power of the time passed, which makes it
  // independent of the step length. 0.25 leaves about 0.871 of the speed after 0.1 s and 0.758
  // after 0.2 s. The second move still uses the speed after one step.
  const float fMul1 = std::pow(0.25f, dt), fMul2 = std::pow(0.25f, 2 * dt);
  // A quarter turn about y takes x to -z, and the translation then puts the system at x = 5.
  // Offset, velocity and system position thus act on different axes or by different amounts, so a
  // mix-up between the birth rules shows in the result.
  cMatrixf mtxTurned = cMath::MatrixRotateY(std::numbers::pi_v<float> / 2);
  mtxTurned.SetTranslation(cVector3f(5, 0, 0));
  // The expected position and velocity are those after two steps. Since a step moves first and
  // changes the velocity afterwards, a force from the first step shows in the position only in the
  // second.
  struct tCase {
    const char* msWhat;
    test::tAttributes mvAttributes;
    cMatrixf m_mtxSystem;
    cVector3f mvPos, mvVel;
  } vCases[] = {
      // v = (1, -1, 0) after the first step, (1, -2, 0) after the second.
      {"vector gravity", {{"MinStartVel", "1 0 0"}, {"MaxStartVel", "1 0 0"}, {"GravityType", "vector"},
                          {"GravityAcc", "0 -10 0"}}, cMatrixf(), cVector3f(0.2f, -0.1f, 0), cVector3f(1, -2, 0)},
      // Pulled away from the system's position by G.y: v = 0.5 then 1 along x.
      {"centre gravity", {{"MinStartPos", "2 0 0"}, {"MaxStartPos", "2 0 0"}, {"GravityType", "center"},
                          {"GravityAcc", "0 5 0"}}, cMatrixf(), cVector3f(2.05f, 0, 0), cVector3f(1, 0, 0)},
      // Speed 5 cut to 2 after the first move.
      {"speed limit", {{"MinStartVel", "3 4 0"}, {"MaxStartVel", "3 4 0"}, {"MinVelMaximum", "2"},
                       {"MaxVelMaximum", "2"}}, cMatrixf(), cVector3f(0.3f + 0.12f, 0.4f + 0.16f, 0),
       cVector3f(1.2f, 1.6f, 0)},
      {"speed factor", {{"MinStartVel", "2 0 0"}, {"MaxStartVel", "2 0 0"}, {"MinSpeedMultiply", "0.25"},
                        {"MaxSpeedMultiply", "0.25"}}, cMatrixf(), cVector3f(0.2f + 2 * fMul1 * dt, 0, 0),
       cVector3f(2 * fMul2, 0, 0)},
      // 5 radians a second about y: a turn of 0.5 in each step, x going to -z.
      {"revolution", {{"MinStartPos", "1 0 0"}, {"MaxStartPos", "1 0 0"}, {"UseRevolution", "true"},
                      {"MinRevVel", "0 5 0"}, {"MaxRevVel", "0 5 0"}}, cMatrixf(),
       cVector3f(std::cos(1.0f), 0, -std::sin(1.0f)), cVector3f(0, 0, 0)},
      // Born at the system's position plus the unturned offset; the velocity turns with the system.
      {"world, with direction", {{"MinStartPos", "1 0 0"}, {"MaxStartPos", "1 0 0"}, {"MinStartVel", "1 0 0"},
                                 {"MaxStartVel", "1 0 0"}, {"UsesDirection", "true"}}, mtxTurned,
       cVector3f(6, 0, -0.2f), cVector3f(0, 0, -1)},
      {"world, without direction", {{"MinStartPos", "1 0 0"}, {"MaxStartPos", "1 0 0"}, {"MinStartVel", "1 0 0"},
                                    {"MaxStartVel", "1 0 0"}}, mtxTurned, cVector3f(6.2f, 0, 0), cVector3f(1, 0, 0)},
      {"local", {{"MinStartPos", "1 0 0"}, {"MaxStartPos", "1 0 0"}, {"MinStartVel", "1 0 0"},
                 {"MaxStartVel", "1 0 0"}, {"UsesDirection", "true"}, {"CoordSystem", "local"}}, mtxTurned,
       cVector3f(1.2f, 0, 0), cVector3f(1, 0, 0)},
      // The shell's direction is the y axis turned 90 degrees about x, that is z.
      {"sphere position", {{"StartPosType", "sphere"}, {"MinStartAngles", "90 0"}, {"MaxStartAngles", "90 0"},
                           {"MinStartRadius", "2"}, {"MaxStartRadius", "2"}}, cMatrixf(), cVector3f(0, 0, 2),
       cVector3f(0, 0, 0)},
      {"sphere velocity", {{"StartVelType", "sphere"}, {"MinStartVelSpeed", "3"}, {"MaxStartVelSpeed", "3"}},
       cMatrixf(), cVector3f(0, 0.6f, 0), cVector3f(0, 3, 0)},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msWhat);
    // Shared by all cases: a single particle that outlives the test. The case's own attributes are
    // appended to these.
    test::tAttributes vAttributes = {{"MaxParticleNum", "1"}, {"MinLifeSpan", "100"}, {"MaxLifeSpan", "100"}};
    vAttributes.insert(vAttributes.end(), c.mvAttributes.begin(), c.mvAttributes.end());
    cParticleSystem* pSystem = mFixture.Make({vAttributes});
    ASSERT_NE(pSystem, nullptr);
    // Has to come before the first step, because the particle takes its place and direction from
    // the system when it is born.
    pSystem->SetMatrix(c.m_mtxSystem);
    Step(pSystem, 2, dt);
    iParticleEmitter* pEmitter = pSystem->GetEmitter(0);
    ASSERT_EQ(pEmitter->GetParticleNum(), 1);
    const cParticle* p = pEmitter->GetParticle(0);
    EXPECT_NEAR(p->mvPos.x, c.mvPos.x, 1e-4f);
    EXPECT_NEAR(p->mvPos.y, c.mvPos.y, 1e-4f);
    EXPECT_NEAR(p->mvPos.z, c.mvPos.z, 1e-4f);
    EXPECT_NEAR(p->mvVel.x, c.mvVel.x, 1e-4f);
    EXPECT_NEAR(p->mvVel.y, c.mvVel.y, 1e-4f);
    EXPECT_NEAR(p->mvVel.z, c.mvVel.z, 1e-4f);
  }
}

// The box takes in every particle grown by the largest particle size, is kept relative to the
// emitter and only grows; with no particles left it stays where the emitter goes.
TEST_F(ParticleEmitterTest, TheBoundingVolumeHoldsEveryParticleAndFollowsTheEmitter) {
  cParticleSystem* pSystem = mFixture.Make({{{"MaxParticleNum", "1"},
                                             {"MinLifeSpan", "100"},
                                             {"MaxLifeSpan", "100"},
                                             {"MinStartPos", "2 0 0"},
                                             {"MaxStartPos", "2 0 0"},
                                             {"MaxStartSize", "1 1"},
                                             {"StartRelSize", "1 1"}}});
  ASSERT_NE(pSystem, nullptr);
  iParticleEmitter* pEmitter = pSystem->GetEmitter(0);
  EXPECT_EQ(pEmitter->GetRenderType(), eRenderableType_ParticleEmitter);
  EXPECT_EQ(pEmitter->GetEntityType(), eEntityType_ParticleEmitter);
  EXPECT_EQ(pEmitter->GetScriptableClassName(), "iParticleEmitter");
  // Nothing has been born yet, and an emitter without particles is not visible.
  EXPECT_FALSE(pEmitter->IsVisible());
  Step(pSystem, 1);
  EXPECT_TRUE(pEmitter->IsVisible());
  auto expectBox = [&](const cVector3f& avMin, const cVector3f& avMax) {
    cBoundingVolume* pBV = pEmitter->GetBoundingVolume();
    EXPECT_NEAR(pBV->GetMin().x, avMin.x, 1e-4f);
    EXPECT_NEAR(pBV->GetMin().y, avMin.y, 1e-4f);
    EXPECT_NEAR(pBV->GetMax().x, avMax.x, 1e-4f);
    EXPECT_NEAR(pBV->GetMax().z, avMax.z, 1e-4f);
  };
  // The origin and the particle at (2, 0, 0), one size unit around.
  expectBox(cVector3f(-1, -1, -1), cVector3f(3, 1, 1));

  // Visibility goes at once, without another update.
  pSystem->KillInstantly();
  EXPECT_FALSE(pEmitter->IsVisible());
  pSystem->SetPosition(cVector3f(10, 0, 0));
  Step(pSystem, 1);
  // The old box of -1 to 3 along x, moved by 10. It has not shrunk although its particle is gone.
  expectBox(cVector3f(9, -1, -1), cVector3f(13, 1, 1));

  // The dying flag is saved with the emitter.
  tMemberVarInfoList lstVars;
  pEmitter->AddScriptableMemberVars(lstVars, 0);
  // Reading the last entry of an empty list is undefined, so the test stops here if nothing was
  // added.
  ASSERT_FALSE(lstVars.empty());
  EXPECT_EQ(lstVars.back().msName, "mbDying");
  EXPECT_EQ(lstVars.back().mlLevel, 0);
}

TEST_F(ParticleEmitterTest, ZeroLifeSpansDieInTheStepTheyAreBornInAndAreMovedFirst) {
  cParticleSystem* pSystem = mFixture.Make({{{"MaxParticleNum", "1"}}});
  Step(pSystem, 1);
  // The count alone would also read 0 if nothing had been born, so the system's death is checked
  // as well.
  EXPECT_EQ(pSystem->GetEmitter(0)->GetParticleNum(), 0);
  EXPECT_TRUE(pSystem->IsDead());
}

TEST_F(ParticleEmitterTest, KillLetsTheSystemDieOutAndKillInstantlyEndsItAtOnce) {
  const test::tAttributes vLooping = {{"MaxParticleNum", "3"}, {"Respawn", "true"}, {"ParticlesPerSecond", "50"},
                                      {"MinLifeSpan", "0.5"},  {"MaxLifeSpan", "0.5"}};
  cParticleSystem* pSystem = mFixture.Make({vLooping});
  // Two seconds are several life spans of 0.5 s, so the full count of 3 can only come from
  // particles that were reborn.
  Step(pSystem, 120);
  EXPECT_EQ(pSystem->GetEmitter(0)->GetParticleNum(), 3);
  EXPECT_FALSE(pSystem->IsDead());
  pSystem->Kill();
  EXPECT_FALSE(pSystem->IsDead());
  // Kill ends the rebirths but lets living particles finish; 40 steps are 0.67 s, longer than any
  // of them has left.
  Step(pSystem, 40);
  EXPECT_TRUE(pSystem->IsDead());

  cParticleSystem* pOther = mFixture.Make({vLooping});
  // After 10 steps, 0.17 s, all three particles are born and none is near its end, so the kill
  // ends a system with living particles.
  Step(pOther, 10);
  pOther->KillInstantly();
  EXPECT_TRUE(pOther->IsDead());

  // Looping emitters that have not started yet hold no particles but are alive.
  cParticleSystem* pLate = mFixture.Make({{{"Respawn", "true"}, {"StartTimeOffset", "100"}}});
  // Ten steps come nowhere near the start offset of 100.
  Step(pLate, 10);
  EXPECT_EQ(pLate->GetEmitter(0)->GetParticleNum(), 0);
  EXPECT_FALSE(pLate->IsDead());
}

TEST_F(ParticleEmitterTest, WarmUpSimulatesAheadOnTheFirstStep) {
  cParticleSystem* pSystem = mFixture.Make({{{"MaxParticleNum", "100"},
                                             {"ParticlesPerSecond", "10"},
                                             {"MinLifeSpan", "100"},
                                             {"MaxLifeSpan", "100"},
                                             {"WarmUpTime", "1"},
                                             {"WarmUpStepsPerSec", "10"}}});
  iParticleEmitter* pEmitter = pSystem->GetEmitter(0);
  EXPECT_TRUE(pEmitter->IsWarmUpPending());
  // The step itself can add at most 1/6 to the accumulator, too little for a birth beyond those of
  // the warm-up.
  Step(pSystem, 1);
  EXPECT_FALSE(pEmitter->IsWarmUpPending());
  // Ten warm-up steps of 0.1 s: two births on the first (the accumulator starts at 1), one on each other.
  EXPECT_EQ(pEmitter->GetParticleNum(), 11);
}

TEST_F(ParticleEmitterTest, AStaticEmitterThatDoesNotLoopReportsItOnce) {
  cParticleSystem* pSystem = mFixture.Make({{{"MaxParticleNum", "2"}, {"MinLifeSpan", "1"}, {"MaxLifeSpan", "1"}}});
  iParticleEmitter* pEmitter = pSystem->GetEmitter(0);
  pEmitter->SetStatic(true);
  // Created before the first step, so that it is there when the message is written.
  test::cLogCapture log;
  Step(pSystem, 30);
  EXPECT_EQ(log.CountContaining("is static but NOT looping"), 1);
  // A normal first step clears this flag. Here it stays set after 30 steps, so the updates end
  // before they reach the warm-up.
  EXPECT_TRUE(pEmitter->IsWarmUpPending());
}

TEST_F(ParticleEmitterTest, ALoopingEmitterNotDrawnStopsAfter300StepsAndResumesWhenDrawn) {
  cScene scene(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cWorld world("w", nullptr, nullptr, nullptr, nullptr, &scene, nullptr, nullptr, nullptr, nullptr, nullptr);
  cParticleSystem* pSystem = mFixture.Make({{{"MaxParticleNum", "1"},
                                             {"Respawn", "true"},
                                             {"MinLifeSpan", "1000"},
                                             {"MaxLifeSpan", "1000"},
                                             {"MinStartVel", "1 0 0"},
                                             {"MaxStartVel", "1 0 0"}}});
  // The particle moves along x at a steady pace, so its x position shows whether a step was
  // simulated: it changes in each one that is and stays put otherwise.
  iParticleEmitter* pEmitter = pSystem->GetEmitter(0);
  pEmitter->SetWorld(&world);
  scene.Render(0, 0);  // the frame counter moves on; the emitter was not drawn in it
  // An emitter that was never drawn still has 300 updates to use up, and this spends them all.
  Step(pSystem, 300);
  const float fX = pEmitter->GetParticle(0)->mvPos.x;
  Step(pSystem, 10);
  EXPECT_FLOAT_EQ(pEmitter->GetParticle(0)->mvPos.x, fX);

  // Marks the emitter as drawn in the scene's current frame, as rendering it would do.
  pEmitter->SetRenderFrameCount(static_cast<int>(scene.GetRenderedFrameCount()));
  Step(pSystem, 1);
  EXPECT_GT(pEmitter->GetParticle(0)->mvPos.x, fX);
  // Being drawn grants 10 further updates, not the 300 of the start.
  EXPECT_EQ(pEmitter->GetUnseenUpdatesLeft(), 10);
  // Moves the frame counter past the emitter's mark, so it counts as unseen again and the next 10
  // steps use up the new allowance.
  scene.Render(0, 0);
  Step(pSystem, 10);
  const float fStopped = pEmitter->GetParticle(0)->mvPos.x;
  Step(pSystem, 5);
  EXPECT_FLOAT_EQ(pEmitter->GetParticle(0)->mvPos.x, fStopped);
}

TEST_F(ParticleEmitterTest, CollidingParticlesBounceOffTheFloorOrDieOfTheirLastCollision) {
  cFloorWorld floor;
  cWorld world("w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  world.SetPhysicsWorld(&floor, false);
  // Builds a particle that falls from a height of 1 at 6 units a second, or 0.1 per step. Only the
  // number of allowed collisions differs between the two systems.
  auto make = [&](const char* asCollisions) {
    cParticleSystem* pSystem = mFixture.Make({{{"MaxParticleNum", "1"},
                                               {"MinLifeSpan", "100"},
                                               {"MaxLifeSpan", "100"},
                                               {"MinStartPos", "0 1 0"},
                                               {"MaxStartPos", "0 1 0"},
                                               {"MinStartVel", "0 -6 0"},
                                               {"MaxStartVel", "0 -6 0"},
                                               {"Collides", "true"},
                                               {"MinBounceAmount", "0.5"},
                                               {"MaxBounceAmount", "0.5"},
                                               {"MinCollisionMax", asCollisions},
                                               {"MaxCollisionMax", asCollisions},
                                               {"CollisionUpdateRate", "1000"}}});
    // The emitter casts its rays in the physics world of this world, so it must be set before the
    // first step.
    pSystem->GetEmitter(0)->SetWorld(&world);
    return pSystem;
  };

  cParticleSystem* pDies = make("1");
  Step(pDies, 9);  // 1 m at 6 m/s: the floor is crossed in the 11th step
  EXPECT_EQ(pDies->GetEmitter(0)->GetParticleNum(), 1);
  // Twelve steps in all, one past the crossing. With one collision allowed the first hit is the
  // last, and it ends the particle and with it the system.
  Step(pDies, 3);
  EXPECT_EQ(pDies->GetEmitter(0)->GetParticleNum(), 0);
  EXPECT_TRUE(pDies->IsDead());

  cParticleSystem* pBounces = make("3");
  Step(pBounces, 12);
  // Guards the pointer below: without a living particle there is nothing to read at index 0.
  ASSERT_EQ(pBounces->GetEmitter(0)->GetParticleNum(), 1);
  const cParticle* p = pBounces->GetEmitter(0)->GetParticle(0);
  // Half of the falling speed of 6, turned upwards. One of the three collisions is spent, which
  // leaves 2.
  EXPECT_NEAR(p->mvVel.y, 3, 1e-3f);
  EXPECT_GE(p->mvPos.y, 0);
  EXPECT_EQ(p->mlCollisionsLeft, 2);
  EXPECT_FALSE(p->mbFollowRelVelocity);
  EXPECT_GT(floor.mlCasts, 0);
  // Takes the floor out of the world before both locals are destroyed.
  world.SetPhysicsWorld(nullptr, false);
}

// The seed fixes every particle, and however the systems are split over worker threads each
// emitter draws from its own generator, so the result is the same with none or seven workers.
TEST_F(ParticleEmitterTest, AFixedSeedGivesTheSameParticlesWithNoneOrSevenWorkerThreads) {
  const test::tAttributes vRandom = {{"MaxParticleNum", "20"},      {"Respawn", "true"},
                                     {"ParticlesPerSecond", "40"},  {"MinLifeSpan", "0.2"},
                                     {"MaxLifeSpan", "0.9"},        {"StartVelType", "Sphere"},
                                     {"MinStartVelAngles", "0 0"},  {"MaxStartVelAngles", "180 360"},
                                     {"MinStartVelSpeed", "1"},     {"MaxStartVelSpeed", "3"},
                                     {"MinStartPos", "-1 -1 -1"},   {"MaxStartPos", "1 1 1"},
                                     {"MinStartColor", "0 0 0 0"},  {"UseHSB", "true"}};
  auto run = [&](int alSeed, int alWorkers) {
    // Seeding has to come before the systems are made, because every emitter gets its own
    // generator when it is created, in the same order in each run.
    cMath::Randomize(alSeed);
    std::list<cParticleSystem*> lstSystems;
    for (int i = 0; i < 14; ++i) lstSystems.push_back(mFixture.Make({vRandom, vRandom}));
    for (int lStep = 0; lStep < 50; ++lStep) {
      if (alWorkers == 0) {
        // Serial case: the calling thread updates the whole list as worker 0.
        UpdateParticleSystemRun(lstSystems.begin(), static_cast<int>(lstSystems.size()), kStep, 0);
        continue;
      }
      std::vector<std::thread> vThreads;
      auto it = lstSystems.begin();
      const int lPerWorker = static_cast<int>(lstSystems.size()) / alWorkers;
      for (int w = 0; w < alWorkers; ++w) {
        // The last worker takes whatever integer division leaves over. 14 systems among 7 workers
        // come to 2 each; with 4 workers it would be 3, 3, 3 and 5.
        const int lCount = w == alWorkers - 1 ? static_cast<int>(std::distance(it, lstSystems.end())) : lPerWorker;
        // Iterator, count and index are captured by value, since the loop changes its own copies
        // while the thread is already running. The list itself does not change, so the iterators
        // stay valid.
        vThreads.emplace_back([=] { UpdateParticleSystemRun(it, lCount, kStep, w); });
        std::advance(it, lCount);
      }
      // All workers finish one step before any starts the next, and before the particles are read.
      for (std::thread& t : vThreads) t.join();
    }
    std::vector<float> vValues;
    for (cParticleSystem* pSystem : lstSystems)
      for (int e = 0; e < pSystem->GetEmitterNum(); ++e)
        for (int i = 0; i < pSystem->GetEmitter(e)->GetParticleNum(); ++i) {
          const cParticle* p = pSystem->GetEmitter(e)->GetParticle(i);
          // Five numbers per particle in a fixed order, so a differing particle count also makes
          // the vectors unequal.
          vValues.insert(vValues.end(), {p->mvPos.x, p->mvPos.y, p->mvPos.z, p->mColor.r, p->mfLife});
        }
    return vValues;
  };
  const std::vector<float> vSerial = run(42, 0);
  // Keeps the comparisons below from passing on empty or almost empty results.
  ASSERT_GT(vSerial.size(), 100u);
  EXPECT_EQ(run(42, 0), vSerial);
  // Compared for exact equality, with no tolerance: splitting the work must not change a single
  // bit that matters to the comparison.
  EXPECT_EQ(run(42, 7), vSerial);
  // A different seed must change the result, otherwise the matches above would say nothing about
  // the seed.
  EXPECT_NE(run(43, 0), vSerial);
}

}  // namespace
}  // namespace vyke
