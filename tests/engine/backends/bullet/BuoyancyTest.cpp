// Buoyancy: the sample spheres of each shape kind, the push of the water for a body in and out
// of it, and bodies floating or sinking in a water plane of a real Bullet world.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/bullet/PhysicsBodyNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/physics/CollideShape.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/system/Math.h"
#include "tests/engine/backends/bullet/NewtonLibraryFake.h"

namespace vyke {
namespace {

// Gives each test its own fake library and world. The library is declared first because members
// are destroyed in reverse order and the world holds its address.
class BuoyancyTest : public ::testing::Test {
 protected:
  cNewtonLibraryFake mLibrary;
  std::unique_ptr<cPhysicsWorldNewton> mpWorld = std::make_unique<cPhysicsWorldNewton>(&mLibrary);
};

TEST_F(BuoyancyTest, ShapesGetEqualSpheresSpreadOverTheirLengthAndOneSphereSitsAtTheMiddle) {
  struct cCase {
    const char* msName;
    iCollideShape* mpShape;
    float mfRadius;
    std::vector<cVector3f> mvCentres;
  };
  std::vector<cVector3f> vLong;
  // The end spheres touch the box's ends: 100 / 2 - 0.5 = 49.5. The count stops at eight, so the
  // spheres lie 99 / 7, about 14.1, apart and leave gaps between them.
  for (int i = 0; i < 8; ++i) vLong.emplace_back(-49.5f + 99.0f / 7 * static_cast<float>(i), 0, 0);
  // The radius is half the shortest side, and the outer centres lie one radius inside the ends.
  // The capsule's height of 3 includes its caps, so its outer centres are at 3 / 2 - 0.5 = 1.
  const std::vector<cCase> vCases = {
      {"unit cube", mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 0.5f, {{0, 0, 0}}},
      {"box 2,1,1", mpWorld->CreateBoxShape(cVector3f(2, 1, 1), nullptr), 0.5f, {{-0.5f, 0, 0}, {0.5f, 0, 0}}},
      {"box 100,1,1", mpWorld->CreateBoxShape(cVector3f(100, 1, 1), nullptr), 0.5f, vLong},
      {"box 10,10,10", mpWorld->CreateBoxShape(cVector3f(10, 10, 10), nullptr), 5, {{0, 0, 0}}},
      {"capsule r 0.5 h 3", mpWorld->CreateCapsuleShape(0.5f, 3, nullptr), 0.5f, {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
      {"sphere r 2", mpWorld->CreateSphereShape(2, nullptr), 2, {{0, 0, 0}}},
  };
  // A disc-shaped cylinder (radius 1, height 0.5): five rows of five spheres of radius 0.25; row z
  // runs -0.75 to 0.75 by 0.375 and is 2w wide, w = sqrt(1 - z²) - |sin(z π/2)| r.
  std::vector<cVector3f> vDisc;
  for (int i = 0; i < 5; ++i) {
    const float z = -0.75f + 0.375f * static_cast<float>(i);
    // For z = -0.75 this is 0.6614 - 0.9239 * 0.25 = 0.4305, so the row starts at y = 0.25 -
    // 0.4305 = -0.1805 and advances by 0.0902. For z = 0 it is 1, and the row runs from -0.75 to
    // 0.75 by 0.375.
    const float w = std::sqrt(1 - z * z) - std::fabs(std::sin(z * 3.14159265f / 2)) * 0.25f;
    for (int j = 0; j < 5; ++j) vDisc.emplace_back(0, 0.25f - w + (2 * w - 0.5f) / 4 * static_cast<float>(j), z);
  }
  const cMatrixf mtxRaised = cMath::MatrixTranslate(cVector3f(0, 3, 0));
  const std::vector<cCase> vMore = {
      {"long cylinder r 0.5 h 3", mpWorld->CreateCylinderShape(0.5f, 3, nullptr), 0.5f, {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
      {"disc cylinder r 1 h 0.5", mpWorld->CreateCylinderShape(1, 0.5f, nullptr), 0.25f, vDisc},
      {"box 2,1,1 raised by its offset", mpWorld->CreateBoxShape(cVector3f(2, 1, 1), &mtxRaised), 0.5f,
       {{-0.5f, 3, 0}, {0.5f, 3, 0}}},
  };
  std::vector<cCase> vAll = vCases;
  vAll.insert(vAll.end(), vMore.begin(), vMore.end());
  // Pins the table's own formula to a number before the shapes are compared with it. Without the
  // sine term the value would be about -0.411.
  ASSERT_NEAR(vDisc[0].y, -0.180468f, 1e-4f);  // the first row is narrowed by the sine term
  for (const cCase& c : vAll) {
    SCOPED_TRACE(c.msName);
    c.mpShape->CreateBuoyancySpheres();
    EXPECT_FLOAT_EQ(c.mpShape->GetBuoyancySphereRadius(), c.mfRadius);
    const std::vector<cVector3f>& vCentres = c.mpShape->GetBuoyancySphereCentres();
    // Stops the test on a wrong count, since the loop below indexes both lists by the same number.
    ASSERT_EQ(vCentres.size(), c.mvCentres.size());
    for (size_t i = 0; i < vCentres.size(); ++i)
      for (int a = 0; a < 3; ++a) EXPECT_NEAR(vCentres[i][a], c.mvCentres[i][a], 1e-4f) << "sphere " << i;
  }
}

TEST_F(BuoyancyTest, TheWaterPushesAlongItsNormalByTheSubmergedShareAndNotAtAllWithoutCause) {
  struct cCase {
    const char* msName;
    float mfY, mfMass, mfDensityMul, mfStep;
    float mfShare;  // of the full push; negative: no buoyancy at all
  };
  // The cube has one sphere of radius 0.5. At y = 0 half of it is under, at -0.5 its top just
  // reaches the surface, and at 0.6 its lowest point is still 0.1 above the water. The last three
  // cases are under water and get no push for other reasons: no mass, no density or no time.
  const std::vector<cCase> vCases = {
      {"centre on the surface", 0, 1, 1, 1.0f / 60, 0.5f},
      {"centre a radius below", -0.5f, 1, 1, 1.0f / 60, 1},
      {"deep down", -10, 1, 1, 1.0f / 60, 1},
      {"above the water", 0.6f, 1, 1, 1.0f / 60, -1},
      {"static body", -0.5f, 0, 1, 1.0f / 60, -1},
      {"density multiplier 0", -0.5f, 1, 0, 1.0f / 60, -1},
      {"a step of 0", -0.5f, 1, 1, 0, -1},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    iCollideShape* pShape = mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr);
    iPhysicsBody* pBody = mpWorld->CreateBody("box", pShape, c.mfMass);
    // The body stands away from the origin along x and z, so a torque taken about the world's
    // origin instead of the centre of mass would not be zero below.
    pBody->SetPosition(cVector3f(3, c.mfY, -2));
    pBody->SetBuoyancyDensityMul(c.mfDensityMul);
    cPhysicsBuoyancy water;
    water.mbActive = true;
    water.mfDensity = 2;
    water.mSurface = cPlanef(0, 1, 0, 0);
    // Both start at 1 so that a call that finds no buoyancy has to clear them rather than leave
    // them alone.
    cVector3f vForce(1, 1, 1), vTorque(1, 1, 1);
    const bool bIn = pShape->CalculateBuoyancy(water, pBody, cVector3f(0, -9.81f, 0), c.mfStep, vForce, vTorque);
    EXPECT_EQ(bIn, c.mfShare >= 0);
    // The full push is |g| * density * volume * multiplier, here 9.81 * 2 * 1 * 1 = 19.62. The
    // body is at rest, so no drag is mixed into the force.
    const float fFull = 9.81f * 2 * pShape->GetVolume() * c.mfDensityMul;
    EXPECT_NEAR(vForce.y, c.mfShare >= 0 ? fFull * c.mfShare : 0, 1e-3f);
    EXPECT_FLOAT_EQ(vForce.x, 0);
    EXPECT_TRUE(std::isfinite(vTorque.x) && std::isfinite(vTorque.y) && std::isfinite(vTorque.z));
    EXPECT_NEAR(vTorque.Length(), 0, 1e-4f);  // one sphere at the centre of mass turns nothing
    mpWorld->DestroyBody(pBody);
  }
}

TEST_F(BuoyancyTest, ACompoundSumsItsPartsAndAMeshNeverFloats) {
  // Part one sits fully under the water, part two above it; gravity points along -z, the water's
  // normal along +y: the push follows the normal with |g|.
  const cMatrixf mtxLeft = cMath::MatrixTranslate(cVector3f(-1, 0, 0));
  // With the body at y = -0.5 this part's centre is at 1.5 and its underside at 1, clear of the
  // water, while the left part's top lies exactly on the surface.
  const cMatrixf mtxHigh = cMath::MatrixTranslate(cVector3f(1, 2, 0));
  iCollideShape* pCompound = mpWorld->CreateCompundShape({mpWorld->CreateBoxShape(cVector3f(1, 1, 1), &mtxLeft),
                                                          mpWorld->CreateBoxShape(cVector3f(1, 1, 1), &mtxHigh)});
  iPhysicsBody* pBody = mpWorld->CreateBody("compound", pCompound, 1);
  pBody->SetPosition(cVector3f(0, -0.5f, 0));
  // Puts the centre of mass at the body's origin, from which the lever arm of the expected torque
  // is measured.
  pBody->SetMassCenter(cVector3f(0, 0, 0));
  // mbActive is not set in this record, and CalculateBuoyancy is still expected to push. Density
  // keeps its default of 1, so one submerged unit part gives 9.81.
  cPhysicsBuoyancy water;
  water.mSurface = cPlanef(0, 1, 0, 0);
  cVector3f vForce, vTorque;
  ASSERT_TRUE(pCompound->CalculateBuoyancy(water, pBody, cVector3f(0, 0, -9.81f), 0.5f, vForce, vTorque));
  EXPECT_NEAR(vForce.x, 0, 1e-4f);
  EXPECT_NEAR(vForce.y, 9.81f, 1e-3f);
  EXPECT_NEAR(vForce.z, 0, 1e-4f);
  // The submerged sphere sits at (-1, 0, 0) of the body and pushes up: (p × F).z = -1 × 9.81.
  EXPECT_NEAR(vTorque.z, -9.81f, 1e-3f);

  // A body turned a quarter about z: its (2,1,1) box stands upright, one sphere under, one touching.
  iCollideShape* pBox = mpWorld->CreateBoxShape(cVector3f(2, 1, 1), nullptr);
  // The centres (-0.5, 0, 0) and (0.5, 0, 0) turn to y = -0.5 and 0.5. The lower sphere counts
  // fully and the upper one not at all, so the push is half of that on the whole volume of 2.
  iPhysicsBody* pTurned = mpWorld->CreateBody("turned", pBox, 1);
  pTurned->SetMatrix(cMath::MatrixRotateZ(3.14159265f / 2));
  ASSERT_TRUE(pBox->CalculateBuoyancy(water, pTurned, cVector3f(0, -9.81f, 0), 0.5f, vForce, vTorque));
  EXPECT_NEAR(vForce.x, 0, 1e-3f);
  EXPECT_NEAR(vForce.y, 9.81f * 2 * 0.5f, 1e-3f);

  const uint32_t vIndices[3] = {0, 1, 2};
  // The triangle lies 5 below the surface, so the refusal comes from the kind of shape and not
  // from its place.
  const float vPositions[9] = {0, -5, 0, 1, -5, 0, 0, -5, 1};
  iCollideShape* pMesh = mpWorld->CreateMeshShape(vIndices, 3, vPositions, 3, 3);
  ASSERT_NE(pMesh, nullptr);
  iPhysicsBody* pMeshBody = mpWorld->CreateBody("mesh", pMesh, 1);
  EXPECT_FALSE(pMesh->CalculateBuoyancy(water, pMeshBody, cVector3f(0, -9.81f, 0), 0.5f, vForce, vTorque));
  EXPECT_TRUE(pMesh->GetBuoyancySphereCentres().empty());
  // vForce still held the turned box's push of 9.81, so the refusing call must have cleared it.
  EXPECT_EQ(vForce, cVector3f(0, 0, 0));
}

TEST_F(BuoyancyTest, TheDragBrakesWithTheSpeedAndDampsTheChangeAndKeepsItsState) {
  // A unit cube of mass 2 in water of density 1.5, linear viscosity 0.5, angular 0.25, step 0.5.
  struct cCase {
    const char* msName;
    float mfY, mfSpeed, mfSpin, mfMaxSpeed, mfDensityMul, mfSmoothed;
    bool mbNoPrevious;
    // The torque is given per unit of inertia and multiplied by the body's own inertia below,
    // which keeps that number out of the table.
    float mfForceX, mfForceY, mfTorquePerInertia, mfSmoothedAfter;
  };
  const float g = 9.81f;
  // A max speed of 0 means no cap. The submerged share halves the push and the drag but not the
  // damping, which stays at 24 in the half-under case. With the multiplier halved, the angular
  // drag takes the plain spin, 0.5 * 4 * 0.25 * 0.75 = 0.375, while the angular damping takes spin
  // times multiplier, 0.75 * 1 * 0.25 * 0.5 = 0.09375. The smoothed multiplier moves half way to
  // the body's: from 1 towards 0.5 it becomes 0.75.
  const std::vector<cCase> vCases = {
      // drag 2·0.5·9·0.5·1.5 = 6.75; damping u = 8·(-3) + 0.4·(-3/0.5) = -26.4, × 2·0.5.
      // spin: -0.5·4·0.25·1.5 = -0.75; u = 0.75·(-2) + 0.05·(-4) = -1.7, × 0.25.
      {"fresh record", -10, 3, 2, 0, 1, 1, false, -6.75f - 26.4f, g * 1.5f, -0.75f - 0.425f, 1},
      // m = 0.5: drag 2·0.5·2.25·0.5·0.75 = 0.84375, damping 8·(-1.5)·2·0.5·0.5 = -6, no change term.
      {"velocities marked invalid, multiplier halved", -10, 3, 2, 0, 0.5f, 1, true, -0.84375f - 6, g * 0.75f,
       -0.375f - 0.09375f, 0.75f},
      {"half under water halves the drag", 0, 3, 0, 0, 1, 1, true, -3.375f - 24, g * 0.75f, 0, 1},
      // u = 8·(-20) = -160, shortened to -100.
      {"damping shortened to length 100", -10, 20, 0, 0, 1, 1, true, -300 - 100, g * 1.5f, 0, 1},
      {"the max speed caps the drag", -10, 20, 0, 5, 1, 1, true, -18.75f - 100, g * 1.5f, 0, 1},
      // below the max speed the drag takes the plain speed, not speed × m: 2·0.5·9·0.5·0.75.
      {"below the max speed", -10, 3, 0, 50, 0.5f, 1, true, -3.375f - 6, g * 0.75f, 0, 0.75f},
      {"smoothed multiplier 0: no drag, no state change", -10, 3, 2, 0, 1, 0, true, 0, g * 1.5f, 0, 0},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    iCollideShape* pShape = mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr);
    iPhysicsBody* pBody = mpWorld->CreateBody("box", pShape, 2);
    pBody->SetPosition(cVector3f(0, c.mfY, 0));
    pBody->SetLinearVelocity(cVector3f(c.mfSpeed, 0, 0));
    pBody->SetAngularVelocity(cVector3f(0, 0, c.mfSpin));
    pBody->SetMaxLinearSpeed(c.mfMaxSpeed);
    pBody->SetBuoyancyDensityMul(c.mfDensityMul);
    const float fInertia = pBody->GetInertiaMatrix().m[2][2];
    ASSERT_GT(fInertia, 0);
    cPhysicsBuoyancy water;
    water.mfDensity = 1.5f;
    water.mfLinearViscosity = 0.5f;
    water.mfAngularViscosity = 0.25f;
    water.mSurface = cPlanef(0, 1, 0, 0);
    water.mfSmoothDensityMul = c.mfSmoothed;
    water.mbNoPreviousVelocities = c.mbNoPrevious;
    // The 7 is a marker. A record marked invalid must not use it, or a change term would show up
    // in the force. In the valid case the last velocity is 0, so the change is (0 - 3) / 0.5 = -6,
    // which adds 0.4 * -6 = -2.4.
    water.mvLastLinearVelocity = c.mbNoPrevious ? cVector3f(7, 0, 0) : cVector3f(0, 0, 0);
    cVector3f vForce, vTorque;
    ASSERT_TRUE(pShape->CalculateBuoyancy(water, pBody, cVector3f(0, -g, 0), 0.5f, vForce, vTorque));
    EXPECT_NEAR(vForce.x, c.mfForceX, 1e-3f);
    EXPECT_NEAR(vForce.y, c.mfForceY, 1e-3f);
    EXPECT_NEAR(vTorque.z, c.mfTorquePerInertia * fInertia, 1e-4f);
    EXPECT_NEAR(water.mfSmoothDensityMul, c.mfSmoothedAfter, 1e-6f);
    // A smoothed multiplier of 0 leaves out drag and damping but not the push, so the call still
    // returns true with the full upward force.
    const bool bDragRan = c.mfSmoothed > 0;
    EXPECT_EQ(water.mbNoPreviousVelocities, bDragRan ? false : c.mbNoPrevious);
    // When the drag ran, the record keeps the plain speed, 3 even where the multiplier is 0.5.
    // Otherwise the marker 7 stays; the one case with a multiplier of 0 also starts with the flag
    // set, which is why 7 is right there.
    EXPECT_EQ(water.mvLastLinearVelocity, bDragRan ? cVector3f(c.mfSpeed, 0, 0) : cVector3f(7, 0, 0));
    mpWorld->DestroyBody(pBody);
  }
}

TEST_F(BuoyancyTest, SwitchingBuoyancyOrTheMultiplierMarksTheLastVelocitiesInvalid) {
  iPhysicsBody* pBody = mpWorld->CreateBody("box", mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 1);
  // This is a reference to the body's live record, not a copy.
  const cPhysicsBuoyancy& record = pBody->mBuoyancy;
  EXPECT_FALSE(record.mbActive);
  EXPECT_EQ(std::vector<float>({record.mfDensity, record.mfLinearViscosity, record.mfAngularViscosity,
                                record.mfSmoothDensityMul, pBody->GetBuoyancyDensityMul()}),
            std::vector<float>({1, 1, 1, 1, 1}));
  EXPECT_EQ(record.mSurface.GetNormal(), cVector3f(0, 0, 0));
  EXPECT_EQ(record.mSurface.d, 0);
  EXPECT_EQ(record.mvLastLinearVelocity, cVector3f(0, 0, 0));
  EXPECT_EQ(record.mvLastAngularVelocity, cVector3f(0, 0, 0));
  EXPECT_FALSE(pBody->mBuoyancy.mbNoPreviousVelocities);
  pBody->SetBuoyancyActive(false);  // no change of state
  EXPECT_FALSE(pBody->mBuoyancy.mbNoPreviousVelocities);
  pBody->SetBuoyancyActive(true);
  EXPECT_TRUE(pBody->GetBuoyancyActive());
  EXPECT_TRUE(pBody->mBuoyancy.mbNoPreviousVelocities);
  EXPECT_TRUE(pBody->GetEnabled());
  // Cleared by hand, so that the next call shows whether switching on what is already on sets it
  // again. It does not.
  pBody->mBuoyancy.mbNoPreviousVelocities = false;
  pBody->SetBuoyancyActive(true);
  EXPECT_FALSE(pBody->mBuoyancy.mbNoPreviousVelocities);
  // Unlike the switch, the multiplier marks the velocities invalid even when the new value equals
  // the old one, here 1.
  pBody->SetBuoyancyDensityMul(1);
  EXPECT_TRUE(pBody->mBuoyancy.mbNoPreviousVelocities);
}

TEST_F(BuoyancyTest, TheSolverPushesAnAwakeBodyKeepsASleepingOnesPushAndSkipsAFrozenOne) {
  mpWorld->SetGravity(cVector3f(0, -10, 0));
  auto* pBody = static_cast<cPhysicsBodyNewton*>(
      mpWorld->CreateBody("box", mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 1));
  // With the body's own gravity off, the force read back is the buoyancy alone; the world's
  // gravity of 10 still sets its strength.
  pBody->SetGravity(false);
  pBody->SetPosition(cVector3f(0, -10, 0));
  pBody->mBuoyancy.mSurface = cPlanef(0, 1, 0, 0);
  FakeBody* pFake = F(pBody->GetNewtonBody());
  ASSERT_NE(pFake->mForce, nullptr);
  // The solver's force callback, run as the world's step runs it; called directly since the fake
  // layer skips sleeping bodies.
  auto Update = [&] {
    // Clears the last call's force, so the returned value is what this one call added.
    std::memset(pFake->mvForce, 0, sizeof(pFake->mvForce));
    iNewtonLibrary* pPrevious = cPhysicsWorldNewton::spLibrary;
    // The static library pointer is set for the callback's run and put back afterwards, so the
    // swap does not last beyond this call.
    cPhysicsWorldNewton::spLibrary = &mLibrary;
    pFake->mForce(N(pFake), 0.5f, 0);
    cPhysicsWorldNewton::spLibrary = pPrevious;
    return pFake->mvForce[1];
  };
  EXPECT_FLOAT_EQ(Update(), 0) << "buoyancy is off";
  pFake->mlSleep = 1;
  pBody->SetBuoyancyActive(true);
  EXPECT_TRUE(pBody->GetEnabled()) << "switching buoyancy wakes the body";
  EXPECT_FLOAT_EQ(Update(), 10);  // |g| · density 1 · volume 1, fully under
  EXPECT_EQ(pBody->GetBuoyancyForce(), cVector3f(0, 10, 0));

  // Asleep out of the water it keeps its last push; awake out of the water it gets none.
  pBody->SetPosition(cVector3f(0, 10, 0));
  // Put to sleep after the move, so the body is asleep when the callback runs. The 10 is the push
  // from under water, although the body is now at y = 10.
  pFake->mlSleep = 1;
  EXPECT_FLOAT_EQ(Update(), 10);
  pFake->mlSleep = 0;
  EXPECT_FLOAT_EQ(Update(), 0);

  // A frozen body rests for the countdown's updates.
  pBody->SetPosition(cVector3f(0, -10, 0));
  // Freezing outlasts two updates, and the third pushes again with the full 10.
  pBody->Freeze();
  EXPECT_FLOAT_EQ(Update(), 0);
  EXPECT_FLOAT_EQ(Update(), 0);
  EXPECT_FLOAT_EQ(Update(), 10);

  // Switching off wakes the body as switching on did. The kept push must go too, or a sleeping
  // body would hold on to it without any water.
  pFake->mlSleep = 1;
  pBody->SetBuoyancyActive(false);
  EXPECT_TRUE(pBody->GetEnabled());
  EXPECT_FLOAT_EQ(Update(), 0);
}

TEST(BuoyancyBulletTest, ALightBoxFloatsHalfUnderAndAHeavyOneSinks) {
  struct cCase {
    // A floating box rests where the displaced water weighs as much as the box: 0.5 = density 1 *
    // submerged volume 0.5, so its centre is at y = 0, within the 0.15 allowed. Mass 3 exceeds the
    // 1 that full submersion can carry, and that box must sink from -1 to below -2.
    float mfMass;  // the unit cube's water has density 1: mass 0.5 floats half under
    float mfLowest, mfHighest;
  };
  for (const cCase& c : {cCase{0.5f, -0.15f, 0.15f}, cCase{3, -100, -2}}) {
    SCOPED_TRACE(c.mfMass);
    // Declared before the world it creates, so it is destroyed after it.
    cLowLevelPhysicsNewton lowLevel;
    std::unique_ptr<cPhysicsWorldNewton> pWorld(static_cast<cPhysicsWorldNewton*>(lowLevel.CreateWorld(false)));
    iCollideShape* pShape = pWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr);
    iPhysicsBody* pBody = pWorld->CreateBody("box", pShape, c.mfMass);
    pBody->SetPosition(cVector3f(0, -1, 0));
    // Keeps the body from being put to rest on its own, so the box goes on moving until the water
    // alone holds it.
    pBody->SetAutoDisable(false);
    pBody->mBuoyancy.mSurface = cPlanef(0, 1, 0, 0);
    // The expected heights rest on a volume of 1, so a wrong volume stops the test here instead of
    // showing up as a wrong height.
    ASSERT_NEAR(pShape->GetVolume(), 1, 1e-4f);
    pBody->mBuoyancy.mfDensity = 1;
    pBody->SetBuoyancyActive(true);
    // 300 steps of 1/60 are five seconds, in which the light box has to rise from y = -1 and lose
    // most of its bobbing.
    for (int i = 0; i < 300; ++i) pWorld->PostUpdate(1.0f / 60.0f);
    const float fY = pBody->GetLocalMatrix().GetTranslation().y;
    EXPECT_GT(fY, c.mfLowest);
    EXPECT_LT(fY, c.mfHighest);
  }
}

}  // namespace
}  // namespace vyke
