// Joints of the physics back end: the hinge's rows, limit events, the slider's callback and the
// ball's cone on the scripted layer; hinges, balls and sliders holding real bodies on Bullet.

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/bullet/NewtonLibrary.h"
#include "engine/backends/bullet/PhysicsBodyNewton.h"
#include "engine/backends/bullet/PhysicsJointNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"
#include "tests/engine/backends/bullet/NewtonLibraryFake.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// Limit events are counted rather than flagged, so a joint that repeats an event while it stays at
// its limit shows up as a wrong total. The joint keeps a pointer to the counter, so the tests
// destroy the joint before the counter goes out of scope.
class cLimitCounter : public iPhysicsJointCallback {
 public:
  void OnMinLimit(iPhysicsJoint*) override { ++mlMin; }
  void OnMaxLimit(iPhysicsJoint*) override { ++mlMax; }
  int mlMin = 0, mlMax = 0;
};

// Runs the joints on a scripted library, where nothing moves by itself: a test sets positions,
// turns or row forces, runs one update and reads what the joint asked of the library.
class PhysicsJointNewtonTest : public ::testing::Test {
 protected:
  // The world is built with the fixture, before SetUp, and gets the library through its
  // constructor. TearDown runs before the members are destroyed, so the static pointer is already
  // null when the world goes.
  void SetUp() override { cPhysicsWorldNewton::spLibrary = &mLibrary; }
  void TearDown() override { cPhysicsWorldNewton::spLibrary = nullptr; }

  // Declared before the world so that it is built first and destroyed after it.
  cNewtonLibraryFake mLibrary;
  std::unique_ptr<cPhysicsWorldNewton> mpWorld = std::make_unique<cPhysicsWorldNewton>(&mLibrary);

  // The body gets its place before a joint is made on it. Moving it after the joint exists is what
  // the drift test uses to pull the pivot apart.
  iPhysicsBody* Box(const char* asName, const cVector3f& avPos, float afMass = 1) {
    iPhysicsBody* pBody = mpWorld->CreateBody(asName, mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), afMass);
    pBody->SetPosition(avPos);
    return pBody;
  }
  // Hinge and slider are recognised by dynamic_cast; whatever is left is cast to a ball unchecked,
  // so a new joint kind needs its own line before the last one.
  static FakeJoint* Fake(iPhysicsJoint* apJoint) {
    if (auto* p = dynamic_cast<cPhysicsJointHingeNewton*>(apJoint)) return F(p->GetNewtonJoint());
    if (auto* p = dynamic_cast<cPhysicsJointSliderNewton*>(apJoint)) return F(p->GetNewtonJoint());
    return F(static_cast<cPhysicsJointBallNewton*>(apJoint)->GetNewtonJoint());
  }
  // Turns the child about the world's y axis so that the hinge (pin y) reads the angle.
  static void TurnTo(cPhysicsJointHingeNewton* apHinge, float afAngle) {
    iPhysicsBody* pChild = apHinge->GetChildBody();
    const cVector3f vPos = pChild->GetLocalMatrix().GetTranslation();
    // Which way round the hinge counts as positive is not assumed: both signs are tried and the
    // one that GetAngle confirms within 1e-4 is kept. SetMatrix replaces the whole orientation, so
    // the angles are absolute and successive calls don't add up. The translation is put back,
    // because the rotation matrix alone would move the child to the origin.
    for (float fSign : {1.0f, -1.0f}) {
      cMatrixf mtx = cMath::MatrixRotateY(fSign * afAngle);
      mtx.SetTranslation(vPos);
      pChild->SetMatrix(mtx);
      if (std::fabs(apHinge->GetAngle() - afAngle) < 1e-4f) return;
    }
    // FAIL only leaves this helper; the calling test is marked failed but runs on.
    FAIL() << "cannot turn the hinge to " << afAngle;
  }
};

// ---- Hinge rows and limit events ----

TEST_F(PhysicsJointNewtonTest, HingeRowsHoldThePivotAndPinAndOneRowPushesBackFromALimit) {
  struct cCase {
    const char* msName;
    float mfMin, mfMax;
    std::vector<float> mvAngles;
    size_t mlRows;          // in the last update
    // How far the angle lies past the limit, with its sign: 1.2 against a max of 1 gives 0.2, and
    // -1.3 against a min of -1 gives -0.3.
    float mfLimitRowAngle;  // of the limit row, the first
    bool mbMinFrictionZero, mbMaxFrictionZero;
    int mlMinEvents, mlMaxEvents;
  };
  // Min and max both 0 mean no limits, so 2.0 rad adds no row. In the wrapped case 3.1 passes the
  // max of 3 and counts once; the next reading of -3.1 is only about 0.08 rad further round, so
  // although it is below the min of -3 it must give neither a min event nor a limit row. Five
  // steps past the max count once, and going back to 0 in between makes the second excursion count
  // again.
  const std::vector<cCase> vCases = {
      {"past the max", -1, 1, {1.2f}, 6, 0.2f, true, false, 0, 1},
      {"past the min", -1, 1, {-1.3f}, 6, -0.3f, false, true, 1, 0},
      {"no limits", 0, 0, {2.0f}, 5, 0, false, false, 0, 0},
      {"wrapped across pi", -3, 3, {3.1f, -3.1f}, 5, 0, false, false, 0, 1},
      {"five steps at the max", -1, 1, {1.2f, 1.2f, 1.2f, 1.2f, 1.2f}, 6, 0.2f, true, false, 0, 1},
      {"out, in, out again", -1, 1, {1.2f, 0.0f, 1.2f}, 6, 0.2f, true, false, 0, 2},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    // Every case gets a new child and hinge, since the previous angle and the limit state carry
    // over from one update to the next.
    iPhysicsBody* pChild = Box("child", cVector3f(0, 0, 0));
    auto* pHinge = static_cast<cPhysicsJointHingeNewton*>(
        mpWorld->CreateJointHinge("hinge", cVector3f(0, 0, 0), cVector3f(0, 1, 0), nullptr, pChild));
    pHinge->SetMinAngle(c.mfMin);
    pHinge->SetMaxAngle(c.mfMax);
    cLimitCounter counter;
    pHinge->SetCallback(&counter, false);
    FakeJoint* pFake = Fake(pHinge);
    for (float fAngle : c.mvAngles) {
      TurnTo(pHinge, fAngle);
      mLibrary.Submit(pFake, 1.0f / 60.0f);
      pHinge->UpdateAfterSimulate();
    }
    // Fatal, because the loops and the limit check below index the rows by this count. It also
    // shows that the rows don't pile up: after five updates there are still six.
    ASSERT_EQ(pFake->mvRows.size(), c.mlRows);
    // A limit row comes first, so that the rows holding the pin parallel (two turning rows) and
    // the pivot (three linear rows) are solved after it.
    const size_t lFirst = c.mlRows - 5;
    for (size_t i = lFirst; i < lFirst + 2; ++i) {
      EXPECT_EQ(pFake->mvRows[i].mlKind, 1);
      EXPECT_NEAR(pFake->mvRows[i].mfAngle, 0, 1e-5f) << "the pins are parallel";
    }
    for (size_t i = lFirst + 2; i < c.mlRows; ++i) EXPECT_EQ(pFake->mvRows[i].mlKind, 0);
    if (c.mlRows == 6) {
      const FakeRow& row = pFake->mvRows[0];
      EXPECT_EQ(row.mlKind, 1);
      EXPECT_NEAR(row.mfAngle, c.mfLimitRowAngle, 1e-4f);
      EXPECT_FLOAT_EQ(row.mfStiffness, 1.0f);
      // Comparing both sides as bools also demands that the other friction is not zero. The limit
      // row may therefore push in one direction only, back into the range, and never hold the
      // hinge at the limit.
      EXPECT_EQ(row.mfMinFriction == 0, c.mbMinFrictionZero);
      EXPECT_EQ(row.mfMaxFriction == 0, c.mbMaxFrictionZero);
    }
    EXPECT_EQ(counter.mlMin, c.mlMinEvents);
    EXPECT_EQ(counter.mlMax, c.mlMaxEvents);
    // Without limits the angle is never looked at.
    EXPECT_NEAR(pHinge->GetPreviousAngle(), c.mfMax != 0 ? c.mvAngles.back() : 0, 1e-4f);
    mpWorld->DestroyJoint(pHinge);
    mpWorld->DestroyBody(pChild);
  }
}

// The bound is 0.05 units: a drift of 0.06 is logged and undone, 0.04 is left alone, and with the
// reset off even a whole unit stays where it is and only gives a message.
TEST_F(PhysicsJointNewtonTest, ADriftedHingeChildIsLoggedAndSnappedBackOnlyWhenResetIsAllowed) {
  struct cCase {
    bool mbAllowReset;
    float mfDrift;
    bool mbSnapped;
  };
  for (const cCase& c : {cCase{true, 0.06f, true}, cCase{false, 1.0f, false}, cCase{true, 0.04f, false}}) {
    SCOPED_TRACE(c.mfDrift);
    iPhysicsBody* pParent = Box("parent", cVector3f(0, 0, 0));
    iPhysicsBody* pChild = Box("child", cVector3f(1, 0, 0));
    auto* pHinge = static_cast<cPhysicsJointHingeNewton*>(
        mpWorld->CreateJointHinge("hinge", cVector3f(0.5f, 0, 0), cVector3f(0, 0, 1), pParent, pChild));
    pHinge->SetAllowPositionReset(c.mbAllowReset);
    // The child moves without turning, so its end of the pivot leaves the parent's end by exactly
    // the drift.
    pChild->SetPosition(cVector3f(1 + c.mfDrift, 0, 0));
    // A new capture for each case, so the counts below start from zero.
    test::cLogCapture log;
    mLibrary.Submit(Fake(pHinge), 1.0f / 60.0f);
    EXPECT_EQ(log.CountContaining("IMPORTANT START"), c.mbSnapped ? 1 : 0);
    EXPECT_EQ(log.CountContaining("Body child jumped more than 0.05 units ("), c.mbSnapped ? 1 : 0);
    EXPECT_EQ(log.CountContaining("IMPORTANT END"), c.mbSnapped ? 1 : 0);
    // Without the reset a drift past the bound is told once, not every update.
    mLibrary.Submit(Fake(pHinge), 1.0f / 60.0f);
    EXPECT_EQ(log.CountContaining("is 1 units off its pivot and position reset is off"), c.mbAllowReset ? 0 : 1);
    // The reset is still pending after two updates and is cleared by UpdateAfterSimulate, so the
    // child's position is checked only after that call. Snapped back, it stands at x = 1, where it
    // was when the hinge was made.
    EXPECT_EQ(pHinge->GetResetPending(), c.mbSnapped);
    pHinge->UpdateAfterSimulate();
    EXPECT_FALSE(pHinge->GetResetPending());
    EXPECT_NEAR(pChild->GetLocalMatrix().GetTranslation().x, c.mbSnapped ? 1.0f : 1 + c.mfDrift, 1e-5f);
    mpWorld->DestroyJoint(pHinge);
    mpWorld->DestroyBody(pChild);
    mpWorld->DestroyBody(pParent);
  }
}

// The angle of 0.99 is inside the range but only 0.01 from the max, which is near enough to count.
// With the step number left at its default, ten updates in a row keep the velocity and the
// eleventh takes it away.
TEST_F(PhysicsJointNewtonTest, ElevenStepsNearALimitZeroTheChildsVelocitiesAfterTheStep) {
  iPhysicsBody* pChild = Box("child", cVector3f(0, 0, 0));
  auto* pHinge = static_cast<cPhysicsJointHingeNewton*>(
      mpWorld->CreateJointHinge("hinge", cVector3f(0, 0, 0), cVector3f(0, 1, 0), nullptr, pChild));
  pHinge->SetMinAngle(-1);
  pHinge->SetMaxAngle(1);
  pHinge->SetLimitAutoSleep(true);
  TurnTo(pHinge, 0.99f);
  for (int lStep = 1; lStep <= 11; ++lStep) {
    // Given anew before each update, so the value read afterwards shows what this step alone did.
    pChild->SetLinearVelocity(cVector3f(1, 0, 0));
    mLibrary.Submit(Fake(pHinge), 1.0f / 60.0f);
    // The zeroing is looked for after the body's own UpdateAfterSimulate, not straight after
    // Submit.
    pChild->UpdateAfterSimulate(1.0f / 60.0f);
    EXPECT_EQ(pChild->GetLinearVelocity().x, lStep < 11 ? 1.0f : 0.0f) << "step " << lStep;
  }
  // Away from both limits the count starts again.
  TurnTo(pHinge, 0.5f);
  mLibrary.Submit(Fake(pHinge), 1.0f / 60.0f);
  EXPECT_EQ(pHinge->GetLimitStepCount(), 0);
}

// ---- Slider and ball ----

TEST_F(PhysicsJointNewtonTest, TheSliderCallbackStopsAtTheNearerLimitAndLeavesAFreeSliderAlone) {
  struct cCase {
    float mfMin, mfMax, mfPosit;
    unsigned mlResult;
    float mfStop;
    bool mbMinFrictionZero, mbMaxFrictionZero, mbMinHit, mbMaxHit;
  };
  // Min and max both 0 mean no limits, so even position 5 is free. Outside the range the stop is
  // the limit that was passed: -1.5 stops at -1 and 2.5 at 2. The zeroed friction is the other way
  // round than in the hinge's limit row: here it is the max friction that is zero past the max.
  const std::vector<cCase> vCases = {
      {0, 0, 5, 0, 0, false, false, false, false},
      {-1, 2, -1.5f, 1, -1, true, false, true, false},
      {-1, 2, 2.5f, 1, 2, false, true, false, true},
      {-1, 2, 0.5f, 0, 0, false, false, false, false},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.mfPosit);
    iPhysicsBody* pChild = Box("child", cVector3f(0, 0, 0));
    auto* pSlider = static_cast<cPhysicsJointSliderNewton*>(
        mpWorld->CreateJointSlider("slider", cVector3f(0, 0, 0), cVector3f(0, 1, 0), nullptr, pChild));
    pSlider->SetMinDistance(c.mfMin);
    pSlider->SetMaxDistance(c.mfMax);
    cLimitCounter counter;
    pSlider->SetCallback(&counter, false);
    // Nothing simulates the slider here, so the position that the callback will read is set on the
    // fake.
    Fake(pSlider)->mfSliderPosit = c.mfPosit;
    NewtonHingeSliderUpdateDesc desc;
    EXPECT_EQ(pSlider->OnSliderUpdate(&desc), c.mlResult);
    // The stop position is checked only when the callback reports one; the zeros in the free cases
    // are fillers.
    if (c.mlResult) {
      EXPECT_FLOAT_EQ(desc.m_stopPosit, c.mfStop);
    }
    EXPECT_EQ(desc.m_minFriction == 0, c.mbMinFrictionZero);
    EXPECT_EQ(desc.m_maxFriction == 0, c.mbMaxFrictionZero);
    pSlider->UpdateAfterSimulate();
    EXPECT_EQ(counter.mlMin, c.mbMinHit ? 1 : 0);
    EXPECT_EQ(counter.mlMax, c.mbMaxHit ? 1 : 0);
    mpWorld->DestroyJoint(pSlider);
    mpWorld->DestroyBody(pChild);
  }
}

TEST_F(PhysicsJointNewtonTest, EveryKindHandsItsSettingsToTheLibraryAndReadsItsMotionBack) {
  iPhysicsBody* pParent = Box("parent", cVector3f(0, 0, 0));
  iPhysicsBody* pChild = Box("child", cVector3f(1, 0, 0));
  // The order matters: the loop expects GetType to return the index, so ball is 0, hinge 1 and
  // slider 2.
  iPhysicsJoint* vJoints[] = {
      mpWorld->CreateJointBall("ball", cVector3f(0.5f, 0, 0), cVector3f(0, 1, 0), pParent, pChild),
      mpWorld->CreateJointHinge("hinge", cVector3f(0.5f, 0, 0), cVector3f(0, 1, 0), pParent, pChild),
      mpWorld->CreateJointSlider("slider", cVector3f(0.5f, 0, 0), cVector3f(0, 1, 0), pParent, pChild)};
  for (int i = 0; i < 3; ++i) {
    iPhysicsJoint* pJoint = vJoints[i];
    SCOPED_TRACE(pJoint->GetName());
    EXPECT_EQ(pJoint->GetType(), i);
    pJoint->SetCollideBodies(false);
    // Each setting is checked twice, once on the fake and once through the getter, so a joint that
    // only remembers the value without handing it on fails.
    EXPECT_EQ(Fake(pJoint)->mlCollision, 0);
    EXPECT_FALSE(pJoint->GetCollideBodies());
    pJoint->SetCollideBodies(true);
    EXPECT_EQ(Fake(pJoint)->mlCollision, 1);
    EXPECT_TRUE(pJoint->GetCollideBodies());
    pJoint->SetStiffness(0.4f);
    EXPECT_FLOAT_EQ(Fake(pJoint)->mfStiffness, 0.4f);
    EXPECT_FLOAT_EQ(pJoint->GetStiffness(), 0.4f);
  }
  iPhysicsJoint* pBall = vJoints[0];
  iPhysicsJoint* pHinge = vJoints[1];
  iPhysicsJoint* pSlider = vJoints[2];

  // The slider moves along its pin at the library's speed and reads its position; the others
  // have neither.
  Fake(pSlider)->mfSliderVeloc = 2;
  Fake(pSlider)->mfSliderPosit = 0.75f;
  // Speed 2 times the pin (0, 1, 0).
  EXPECT_EQ(pSlider->GetVelocity(), cVector3f(0, 2, 0));
  EXPECT_FLOAT_EQ(pSlider->GetDistance(), 0.75f);
  EXPECT_EQ(pBall->GetVelocity(), cVector3f(0, 0, 0));
  EXPECT_EQ(pHinge->GetVelocity(), cVector3f(0, 0, 0));
  EXPECT_FLOAT_EQ(pBall->GetDistance(), 0);
  EXPECT_FLOAT_EQ(pHinge->GetDistance(), 0);
  EXPECT_FLOAT_EQ(pBall->GetAngle(), 0);
  EXPECT_FLOAT_EQ(pSlider->GetAngle(), 0);

  // The hinge turns at the child's spin less the parent's, along the pin; it pushes with the sum
  // of its row forces' sizes.
  pChild->SetAngularVelocity(cVector3f(1, 2, 3));
  pParent->SetAngularVelocity(cVector3f(0, 0.5f, 0));
  // (1, 2, 3) less (0, 0.5, 0) is (1, 1.5, 3), and only the part along the y pin is kept, 1.5.
  EXPECT_EQ(pHinge->GetAngularVelocity(), cVector3f(0, 1.5f, 0));
  EXPECT_EQ(pSlider->GetAngularVelocity(), cVector3f(0, 0, 0));
  // One force is negative on purpose: the sizes add up to 1 + 2 + 3 = 6, while a plain sum would
  // give 2.
  const float vForces[6] = {1, -2, 3, 0, 0, 0};
  std::copy(vForces, vForces + 6, Fake(pHinge)->mvRowForces);
  EXPECT_FLOAT_EQ(pHinge->GetForceSize(), 6);

  // A joint gone while its bodies stay takes its library joint with it.
  FakeJoint* pFakeBall = Fake(pBall);
  mpWorld->DestroyJoint(pBall);
  EXPECT_TRUE(pFakeBall->mbDestroyed);
}

// It takes two updates: one past the limit, then one back inside. The child gets its velocities
// between the two, so it is the second update that clears them or leaves them.
TEST_F(PhysicsJointNewtonTest, AStickyLimitStopsTheChildOnItsFirstUpdateBackInsideOnlyAgainstAStaticParent) {
  struct cCase {
    const char* msName;
    bool mbDynamicParent, mbStickyMax;
    bool mbStopped;
  };
  for (const cCase& c : {cCase{"sticky, no moving parent", false, true, true},
                         cCase{"sticky, moving parent", true, true, false},
                         cCase{"not sticky", false, false, false}}) {
    SCOPED_TRACE(c.msName);
    // No parent at all stands for the parent that doesn't move.
    iPhysicsBody* pParent = c.mbDynamicParent ? Box("parent", cVector3f(0, 0, 0)) : nullptr;
    // The slider: beyond its max of 2 in one update, back inside in the next.
    iPhysicsBody* pChild = Box("child", cVector3f(0, 1, 0));
    auto* pSlider = static_cast<cPhysicsJointSliderNewton*>(
        mpWorld->CreateJointSlider("slider", cVector3f(0, 0, 0), cVector3f(0, 1, 0), pParent, pChild));
    pSlider->SetMinDistance(-1);
    pSlider->SetMaxDistance(2);
    pSlider->SetStickyMaxLimit(c.mbStickyMax);
    NewtonHingeSliderUpdateDesc desc;
    Fake(pSlider)->mfSliderPosit = 2.5f;
    pSlider->OnSliderUpdate(&desc);
    // Moving back from the max into the range, as after a bounce; the sticky limit takes exactly
    // this motion away.
    pChild->SetLinearVelocity(cVector3f(0, -3, 0));
    pChild->SetAngularVelocity(cVector3f(1, 0, 0));
    Fake(pSlider)->mfSliderPosit = 1.5f;
    EXPECT_EQ(pSlider->OnSliderUpdate(&desc), 0u);
    EXPECT_EQ(pChild->GetLinearVelocity() == cVector3f(0, 0, 0), c.mbStopped) << "slider";
    EXPECT_EQ(pChild->GetAngularVelocity() == cVector3f(0, 0, 0), c.mbStopped) << "slider";
    // The slider goes before the hinge is made, so the hinge's result can't come from the slider.
    mpWorld->DestroyJoint(pSlider);

    // The hinge: past its max of 1 rad in one update, back at 0.5 rad in the next.
    auto* pHinge = static_cast<cPhysicsJointHingeNewton*>(
        mpWorld->CreateJointHinge("hinge", cVector3f(0, 1, 0), cVector3f(0, 1, 0), pParent, pChild));
    pHinge->SetMinAngle(-1);
    pHinge->SetMaxAngle(1);
    pHinge->SetStickyMaxLimit(c.mbStickyMax);
    TurnTo(pHinge, 1.2f);
    mLibrary.Submit(Fake(pHinge), 1.0f / 60.0f);
    TurnTo(pHinge, 0.5f);
    pChild->SetLinearVelocity(cVector3f(0, -3, 0));
    pChild->SetAngularVelocity(cVector3f(0, 1, 0));
    mLibrary.Submit(Fake(pHinge), 1.0f / 60.0f);
    EXPECT_EQ(Fake(pHinge)->mvRows.size(), 5u) << "no limit row inside the range";
    EXPECT_EQ(pChild->GetLinearVelocity() == cVector3f(0, 0, 0), c.mbStopped) << "hinge";
    EXPECT_EQ(pChild->GetAngularVelocity() == cVector3f(0, 0, 0), c.mbStopped) << "hinge";
    mpWorld->DestroyJoint(pHinge);
    mpWorld->DestroyBody(pChild);
    if (pParent) mpWorld->DestroyBody(pParent);
  }
}

// The cone must be measured from the pin given at creation, (1, 0, 0), even when the limits are
// set later. The parent's quarter turn about y brings the current pin onto the z axis, so handing
// over the current one would show in the components checked below.
TEST_F(PhysicsJointNewtonTest, ConeLimitsTakeThePinAtCreationAfterTheParentTurned) {
  iPhysicsBody* pParent = Box("parent", cVector3f(0, 0, 0));
  iPhysicsBody* pChild = Box("child", cVector3f(0, -1, 0));
  auto* pBall = mpWorld->CreateJointBall("ball", cVector3f(0, -0.5f, 0), cVector3f(1, 0, 0), pParent, pChild);
  pParent->SetMatrix(cMath::MatrixRotateY(1.5707963f));
  pBall->UpdateAfterSimulate();
  // Only the size of z is checked, so the test doesn't depend on which way the rotation turns. It
  // is fatal because without the turn the two pins would be the same and the rest would prove
  // nothing.
  ASSERT_GT(std::fabs(pBall->GetPinDir().z), 0.99f);  // the current pin turned with the parent
  pBall->SetConeLimits(0.5f, 0.3f);
  FakeJoint* pFake = Fake(pBall);
  EXPECT_FLOAT_EQ(pFake->mvConePin[0], 1);
  EXPECT_FLOAT_EQ(pFake->mvConePin[2], 0);
  EXPECT_FLOAT_EQ(pFake->mfCone, 0.5f);
  EXPECT_FLOAT_EQ(pFake->mfTwist, 0.3f);
  EXPECT_FLOAT_EQ(pBall->GetMaxConeAngle(), 0.5f);
  EXPECT_FLOAT_EQ(pBall->GetMaxTwistAngle(), 0.3f);
}

// ---- Breaking, through the world's step ----

TEST_F(PhysicsJointNewtonTest, TheWorldDestroysABrokenJointInTheNextStepOfItsMovingBody) {
  struct cCase {
    const char* msName;
    bool mbBreakable, mbBreak;
    float mfForce0, mfForce1;
    bool mbGone;
  };
  const std::vector<cCase> vCases = {
      {"Break on an unbreakable joint", false, true, 0, 0, true},
      {"force below the break force", true, false, 6, -3, false},
      {"rows 0 and 1 together reach it", true, false, 6, -4, true},
      {"unbreakable, strong force", false, false, 60, 60, false},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    iPhysicsBody* pChild = Box("child", cVector3f(0, 0, 0));
    iPhysicsJoint* pJoint =
        mpWorld->CreateJointHinge("hinge", cVector3f(0, 0, 0), cVector3f(0, 1, 0), nullptr, pChild);
    FakeJoint* pFake = Fake(pJoint);
    pJoint->SetBreakable(c.mbBreakable);
    pJoint->mfBreakForce = 10;
    if (c.mbBreak) pJoint->Break();
    EXPECT_EQ(pJoint->IsBreakable(), c.mbBreakable || c.mbBreak);
    pFake->mvRowForces[0] = c.mfForce0;
    pFake->mvRowForces[1] = c.mfForce1;
    // Kept now, because the step may destroy the joint. After that pJoint is only compared as a
    // pointer and not followed.
    const tID id = pJoint->GetID();
    ASSERT_EQ(mpWorld->GetPhysicsJointFromID(id), pJoint);
    // The child is put in the update set by hand so that this step reaches its joint.
    mpWorld->AddBodyToUpdateSet(pChild);
    mpWorld->PostUpdate(1.0f / 60.0f);
    EXPECT_EQ(mpWorld->GetJoints().empty(), c.mbGone);
    // A broken joint gives its id back: the id finds nothing and the joint left the step's set.
    EXPECT_EQ(mpWorld->GetPhysicsJointFromID(id), c.mbGone ? nullptr : pJoint);
    if (c.mbGone) {
      EXPECT_TRUE(mpWorld->GetJointUpdateSet().empty());
    }
    EXPECT_EQ(pChild->GetJointNum(), c.mbGone ? 0 : 1);
    EXPECT_EQ(pFake->mbDestroyed, c.mbGone);
    // The world has already destroyed a broken joint, so only a surviving one is destroyed here.
    if (!c.mbGone) mpWorld->DestroyJoint(pJoint);
    mpWorld->DestroyBody(pChild);
  }
}

// ---- Real steps on Bullet ----

class PhysicsJointBulletTest : public ::testing::Test {
 protected:
  // Declared before the world so that it outlives it.
  cLowLevelPhysicsNewton mLowLevel;
  std::unique_ptr<cPhysicsWorldNewton> mpWorld{static_cast<cPhysicsWorldNewton*>(mLowLevel.CreateWorld(false))};

  iPhysicsBody* Box(const cVector3f& avPos) {
    iPhysicsBody* pBody = mpWorld->CreateBody("box", mpWorld->CreateBoxShape(cVector3f(0.2f, 0.2f, 0.2f), nullptr), 1);
    pBody->SetPosition(avPos);
    // A body that is put to sleep would stop taking part in the motion being measured, so that is
    // switched off.
    pBody->SetAutoDisable(false);
    return pBody;
  }
  cVector3f Pos(iPhysicsBody* apBody) { return apBody->GetLocalMatrix().GetTranslation(); }
};

// The box starts level with the pivot, one unit out along x, and falls about the z pin for 90
// steps, 1.5 seconds. The angle and the arm error are kept as maxima over all steps, because the
// box may bounce back from a limit before the end.
TEST_F(PhysicsJointBulletTest, AHingeSwingsAboutItsPinOnItsArmAndStopsAtItsLimits) {
  struct cCase {
    float mfLimit;  // symmetric; 0 for none
  };
  for (const cCase& c : {cCase{0.5f}, cCase{0}}) {
    SCOPED_TRACE(c.mfLimit);
    iPhysicsBody* pBox = Box(cVector3f(1, 0, 0));
    iPhysicsJointHinge* pHinge =
        mpWorld->CreateJointHinge("hinge", cVector3f(0, 0, 0), cVector3f(0, 0, 1), nullptr, pBox);
    pHinge->SetMinAngle(-c.mfLimit);
    pHinge->SetMaxAngle(c.mfLimit);
    cLimitCounter counter;
    pHinge->SetCallback(&counter, false);
    float fMaxAngle = 0, fMaxArmError = 0;
    for (int i = 0; i < 90; ++i) {
      mpWorld->PostUpdate(1.0f / 60.0f);
      fMaxAngle = std::max(fMaxAngle, std::fabs(pHinge->GetAngle()));
      fMaxArmError = std::max(fMaxArmError, std::fabs(Pos(pBox).Length() - 1));
      ASSERT_NEAR(Pos(pBox).z, 0, 0.02f);
    }
    EXPECT_LT(fMaxArmError, 0.08f);  // also while it strikes a limit
    if (c.mfLimit > 0) {
      // With a limit of 0.5 the widest angle must lie between 0.45 and 0.6: the hinge reaches its
      // limit and overshoots it only a little.
      EXPECT_LT(fMaxAngle, c.mfLimit + 0.1f);
      EXPECT_GT(fMaxAngle, c.mfLimit - 0.05f);
      // The two counts are added, since which limit the fall strikes depends on the hinge's sign.
      EXPECT_GE(counter.mlMin + counter.mlMax, 1);
    } else {
      EXPECT_GT(fMaxAngle, 1.2f);  // it swung down past the limits the other case had
      EXPECT_EQ(counter.mlMin + counter.mlMax, 0);
    }
    mpWorld->DestroyJoint(pHinge);
    mpWorld->DestroyBody(pBox);
  }
}

// The same arm on Bullet's own hinge in a bare world of the same solver iterations and damping:
// the farthest its pivot point strays over the swing.
float BareHingeSeparation(float afArm, float afLimit, float afLinearDamping, float afAngularDamping, int alSteps,
                          float* apMaxAngle = nullptr) {
  // The world keeps pointers to these objects, so they are declared before it and destroyed after
  // it.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));
  world.getSolverInfo().m_numIterations = 20;
  // Bullet takes half extents, so this is the same 0.2 box that the fixture makes.
  btBoxShape shape(btVector3(0.1f, 0.1f, 0.1f));
  btVector3 vInertia;
  shape.calculateLocalInertia(1, vInertia);
  btRigidBody body(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &shape, vInertia));
  // There is no motion state, so the start position is set on the body itself.
  body.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(afArm, 0, 0)));
  body.setDamping(afLinearDamping, afAngularDamping);
  body.setActivationState(DISABLE_DEACTIVATION);
  world.addRigidBody(&body);
  // The hinge ties the single body to the world. Its pivot is given in the body's frame, and
  // (-arm, 0, 0) falls on the world origin when the body starts at (arm, 0, 0).
  btHingeConstraint hinge(body, btVector3(-afArm, 0, 0), btVector3(0, 0, 1));
  if (afLimit > 0) hinge.setLimit(-afLimit, afLimit);
  world.addConstraint(&hinge);
  float fWorst = 0;
  for (int i = 0; i < alSteps; ++i) {
    // With no substeps allowed Bullet takes one step of exactly the time given, so each call is
    // one step of 1/60 s.
    world.stepSimulation(1.0f / 60.0f, 0, 1.0f / 60.0f);
    // The pivot should stay at the origin, so the length of its world position is the separation.
    fWorst = std::max(fWorst, static_cast<float>((body.getWorldTransform() * btVector3(-afArm, 0, 0)).length()));
    if (apMaxAngle) *apMaxAngle = std::max(*apMaxAngle, std::fabs(static_cast<float>(hinge.getHingeAngle())));
  }
  // The hinge and the body are declared after the world and so die before it; they are taken out
  // first so that the world doesn't touch them when it is destroyed.
  world.removeConstraint(&hinge);
  world.removeRigidBody(&body);
  return fWorst;
}

TEST_F(PhysicsJointBulletTest, AHingeHoldsItsPivotUnderLoadAsWellAsTheLibrarysOwnHinge) {
  struct cCase {
    float mfArm;
    float mfLimit;  // symmetric; 0 for none
  };
  // Three seconds, the same for both hinges, so that their worst values cover the same swing.
  const int kSteps = 180;
  for (const cCase& c : {cCase{1, 0}, cCase{2, 0}, cCase{1, 0.5f}, cCase{2, 0.5f}}) {
    SCOPED_TRACE(::testing::Message() << "arm " << c.mfArm << ", limit " << c.mfLimit);
    // The load across the pin: the arm lies along x, the pin along z, gravity along -y.
    iPhysicsBody* pBox = Box(cVector3f(c.mfArm, 0, 0));
    iPhysicsJointHinge* pHinge =
        mpWorld->CreateJointHinge("hinge", cVector3f(0, 0, 0), cVector3f(0, 0, 1), nullptr, pBox);
    pHinge->SetMinAngle(-c.mfLimit);
    pHinge->SetMaxAngle(c.mfLimit);
    float fWorst = 0, fMaxAngle = 0;
    for (int i = 0; i < kSteps; ++i) {
      mpWorld->PostUpdate(1.0f / 60.0f);
      // The point of the box that lay on the pivot at the start, carried along by the box's
      // present matrix; its distance from the origin is the error.
      const cVector3f vPivot = cMath::MatrixMul(pBox->GetLocalMatrix(), cVector3f(-c.mfArm, 0, 0));
      fWorst = std::max(fWorst, vPivot.Length());
      fMaxAngle = std::max(fMaxAngle, std::fabs(pHinge->GetAngle()));
    }
    float fBareAngle = 0;
    // The damping is read from the box, so the bare hinge swings with the same values.
    const float fBare = BareHingeSeparation(c.mfArm, c.mfLimit, pBox->GetLinearDamping(), pBox->GetAngularDamping(),
                                            kSteps, &fBareAngle);
    std::printf("hinge arm %.0f limit %.1f: pivot off by %.4f m at worst, the library's own hinge %.4f m; "
                "widest angle %.3f, the library's own %.3f\n",
                c.mfArm, c.mfLimit, fWorst, fBare, fMaxAngle, fBareAngle);
    // The hinge may be as far off as Bullet's own, or up to 6 mm where Bullet's own does better
    // than that.
    EXPECT_LE(fWorst, std::max(fBare, 0.006f));
    if (c.mfLimit > 0)
      EXPECT_LT(fMaxAngle, c.mfLimit + 0.1f);
    else
      EXPECT_GT(fMaxAngle, 1.2f);
    mpWorld->DestroyJoint(pHinge);
    mpWorld->DestroyBody(pBox);
  }
}

TEST_F(PhysicsJointBulletTest, ABallKeepsItsBodyOnTheArmAndTheConeLimitsTheSwing) {
  // 0 leaves the cone unset and the ball free. That run shows that the push is strong enough to
  // pass the cone in the other.
  for (float fCone : {0.0f, 0.3f}) {
    SCOPED_TRACE(fCone);
    iPhysicsBody* pBox = Box(cVector3f(0, -1, 0));
    iPhysicsJointBall* pBall = mpWorld->CreateJointBall("ball", cVector3f(0, 0, 0), cVector3f(0, -1, 0), nullptr, pBox);
    if (fCone > 0) pBall->SetConeLimits(fCone, 0);
    // The squared speed is 6.25 + 0.25 = 6.5. At a gravity of 9.81 and without damping this lifts
    // the box by about 0.33 on an arm of 1, a swing of about 0.84 rad: well past the cone of 0.3
    // and above the 0.6 asked of the free ball.
    pBox->SetLinearVelocity(cVector3f(2.5f, 0, 0.5f));
    float fMaxSwing = 0, fMaxArmError = 0;
    for (int i = 0; i < 60; ++i) {
      mpWorld->PostUpdate(1.0f / 60.0f);
      const cVector3f vPos = Pos(pBox);
      // The angle between the arm and straight down. Rounding can take the quotient just past 1,
      // where acos gives no number, hence the clamp.
      fMaxSwing = std::max(fMaxSwing, std::acos(std::clamp(-vPos.y / vPos.Length(), -1.0f, 1.0f)));
      fMaxArmError = std::max(fMaxArmError, std::fabs(vPos.Length() - 1));
    }
    EXPECT_LT(fMaxArmError, 0.05f);
    if (fCone > 0)
      EXPECT_LT(fMaxSwing, fCone + 0.15f);
    else
      EXPECT_GT(fMaxSwing, 0.6f);
    mpWorld->DestroyJoint(pBall);
    mpWorld->DestroyBody(pBox);
  }
}

TEST_F(PhysicsJointBulletTest, ASliderFallsAlongItsPinAndStopsAtItsMinimum) {
  struct cCase {
    float mfMin, mfMax;
    float mfLowestY;  // the body ends above this
    float mfHighestY;
  };
  // With a min of -1 the box must come to rest within 0.1 of it. With both limits 0 it is free:
  // one second of fall is about 4.9 units, less with damping, so it must be below -3.
  for (const cCase& c : {cCase{-1, 0.5f, -1.1f, -0.9f}, cCase{0, 0, -100, -3}}) {
    SCOPED_TRACE(c.mfMin);
    iPhysicsBody* pBox = Box(cVector3f(0, 0, 0));
    iPhysicsJointSlider* pSlider =
        mpWorld->CreateJointSlider("slider", cVector3f(0, 0, 0), cVector3f(0, 1, 0), nullptr, pBox);
    pSlider->SetMinDistance(c.mfMin);
    pSlider->SetMaxDistance(c.mfMax);
    // On a mass of 1 this would carry the box about two units sideways in the second simulated,
    // against the 0.02 allowed below.
    pBox->AddImpulse(cVector3f(2, 0, 2));  // sideways: the slider takes it
    for (int i = 0; i < 60; ++i) mpWorld->PostUpdate(1.0f / 60.0f);
    const cVector3f vPos = Pos(pBox);
    EXPECT_GT(vPos.y, c.mfLowestY);
    EXPECT_LT(vPos.y, c.mfHighestY);
    EXPECT_NEAR(vPos.x, 0, 0.02f);
    EXPECT_NEAR(vPos.z, 0, 0.02f);
    // The pin is +y and the pivot the origin, so the slider's distance is the box's height.
    EXPECT_NEAR(pSlider->GetDistance(), vPos.y, 0.02f);
    mpWorld->DestroyJoint(pSlider);
    mpWorld->DestroyBody(pBox);
  }
}

// Saved joints: the joint's members one level below the kind's, the limits as named floats that
// loading gives back through the kind's setters.
TEST_F(PhysicsJointBulletTest, SavedJointsKeepTheirMembersAndGiveTheirLimitsBackThroughTheSetters) {
  iPhysicsBody* pParent = Box(cVector3f(0, 2, 0));
  iPhysicsBody* pChild = Box(cVector3f(1, 2, 0));
  iPhysicsJointHinge* pHinge =
      mpWorld->CreateJointHinge("door", cVector3f(0.5f, 2, 0), cVector3f(0, 1, 0), pParent, pChild);
  pHinge->SetMinAngle(-0.5f);
  pHinge->SetMaxAngle(1.25f);
  pHinge->SetStickyMaxLimit(true);
  pHinge->SetBreakable(true);
  pHinge->mfBreakForce = 40;
  pHinge->SetLimitAutoSleep(true);
  pHinge->mlLimitAutoSleepNumSteps = 7;
  EXPECT_EQ(pHinge->GetScriptableClassName(), "iPhysicsJointHinge");

  tMemberVarInfoList lstVars;
  pHinge->AddScriptableMemberVars(lstVars, 0);
  // The count, the level and the first and last names pin down the list's layout, so adding or
  // moving a saved member means changing these checks too.
  ASSERT_EQ(lstVars.size(), 22u);
  for (const cMemberVarInfo& info : lstVars) EXPECT_EQ(info.mlLevel, 1) << info.msName;
  EXPECT_EQ(lstVars.front().msName, "msName");
  EXPECT_EQ(lstVars.back().msName, "mlLimitStepCount");
  cSavedClassData data("door", "iPhysicsJointHinge", 0, "");
  pHinge->SaveScriptableVars(&data, lstVars, 0);
  // The limits are looked up by name in the data.
  EXPECT_EQ(iScriptableBaseClass::LoadVarFloat(&data, "MaxAngle"), 1.25f);
  EXPECT_EQ(iScriptableBaseClass::LoadVarFloat(&data, "MinAngle"), -0.5f);

  iPhysicsBody* pOther = Box(cVector3f(5, 2, 0));
  // Made with another name, pivot and pin and without a parent, so each match checked below must
  // come from loading.
  iPhysicsJointHinge* pLoaded = mpWorld->CreateJointHinge("other", cVector3f(5, 3, 0), cVector3f(1, 0, 0), nullptr, pOther);
  pLoaded->LoadScriptableVars(&data, lstVars, 0);
  EXPECT_EQ(pLoaded->GetName(), "door");
  EXPECT_EQ(pLoaded->GetID(), pHinge->GetID());
  EXPECT_EQ(pLoaded->GetPivotPoint(), cVector3f(0.5f, 2, 0));
  EXPECT_EQ(pLoaded->GetPinDir(), cVector3f(0, 1, 0));
  EXPECT_EQ(pLoaded->GetLocalPivot(), pHinge->GetLocalPivot());
  EXPECT_EQ(pLoaded->GetMaxAngle(), 1.25f);
  EXPECT_EQ(pLoaded->GetMinAngle(), -0.5f);
  EXPECT_TRUE(pLoaded->GetStickyMaxLimit());
  // Only the max was made sticky, so this shows that the two flags are not mixed up.
  EXPECT_FALSE(pLoaded->GetStickyMinLimit());
  EXPECT_TRUE(pLoaded->IsBreakable());
  EXPECT_EQ(pLoaded->mfBreakForce, 40);
  EXPECT_TRUE(pLoaded->GetLimitAutoSleep());
  EXPECT_EQ(pLoaded->mlLimitAutoSleepNumSteps, 7);

  // The ball's cone and twist travel the same way.
  iPhysicsBody* pBob = Box(cVector3f(10, 1, 0));
  iPhysicsJointBall* pBall = mpWorld->CreateJointBall("ball", cVector3f(10, 2, 0), cVector3f(0, -1, 0), nullptr, pBob);
  pBall->SetConeLimits(0.3f, 0.2f);
  tMemberVarInfoList lstBallVars;
  pBall->AddScriptableMemberVars(lstBallVars, 0);
  cSavedClassData ballData("ball", "iPhysicsJointBall", 0, "");
  pBall->SaveScriptableVars(&ballData, lstBallVars, 0);
  iPhysicsBody* pSwing = Box(cVector3f(20, 1, 0));
  // Its cone limits are never set here, so the angles read below can only come from the loaded
  // data.
  iPhysicsJointBall* pFree = mpWorld->CreateJointBall("free", cVector3f(20, 2, 0), cVector3f(0, -1, 0), nullptr, pSwing);
  pFree->LoadScriptableVars(&ballData, lstBallVars, 0);
  EXPECT_EQ(pFree->GetMaxConeAngle(), 0.3f);
  EXPECT_EQ(pFree->GetMaxTwistAngle(), 0.2f);
  EXPECT_EQ(pFree->GetScriptableClassName(), "iPhysicsJointBall");
}

}  // namespace
}  // namespace vyke
