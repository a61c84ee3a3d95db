// Buoyancy: the sample spheres of each shape kind, the push of the water for a body in and out
// of it, and bodies floating or sinking in a water plane of a real Bullet world.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/physics/CollideShape.h"
#include "engine/physics/PhysicsBody.h"
#include "tests/engine/backends/bullet/NewtonLibraryFake.h"

namespace vyke {
namespace {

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
  for (int i = 0; i < 8; ++i) vLong.emplace_back(-49.5f + 99.0f / 7 * static_cast<float>(i), 0, 0);
  const std::vector<cCase> vCases = {
      {"unit cube", mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 0.5f, {{0, 0, 0}}},
      {"box 2,1,1", mpWorld->CreateBoxShape(cVector3f(2, 1, 1), nullptr), 0.5f, {{-0.5f, 0, 0}, {0.5f, 0, 0}}},
      {"box 100,1,1", mpWorld->CreateBoxShape(cVector3f(100, 1, 1), nullptr), 0.5f, vLong},
      {"box 10,10,10", mpWorld->CreateBoxShape(cVector3f(10, 10, 10), nullptr), 5, {{0, 0, 0}}},
      {"capsule r 0.5 h 3", mpWorld->CreateCapsuleShape(0.5f, 3, nullptr), 0.5f, {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
      {"sphere r 2", mpWorld->CreateSphereShape(2, nullptr), 2, {{0, 0, 0}}},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    c.mpShape->CreateBuoyancySpheres();
    EXPECT_FLOAT_EQ(c.mpShape->GetBuoyancySphereRadius(), c.mfRadius);
    const std::vector<cVector3f>& vCentres = c.mpShape->GetBuoyancySphereCentres();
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
    pBody->SetPosition(cVector3f(3, c.mfY, -2));
    pBody->SetBuoyancyDensityMul(c.mfDensityMul);
    cPhysicsBuoyancy water;
    water.mbActive = true;
    water.mfDensity = 2;
    water.mSurface = cPlanef(0, 1, 0, 0);
    cVector3f vForce(1, 1, 1), vTorque(1, 1, 1);
    const bool bIn = pShape->CalculateBuoyancy(water, pBody, cVector3f(0, -9.81f, 0), c.mfStep, vForce, vTorque);
    EXPECT_EQ(bIn, c.mfShare >= 0);
    const float fFull = 9.81f * 2 * pShape->GetVolume() * c.mfDensityMul;
    EXPECT_NEAR(vForce.y, c.mfShare >= 0 ? fFull * c.mfShare : 0, 1e-3f);
    EXPECT_FLOAT_EQ(vForce.x, 0);
    EXPECT_TRUE(std::isfinite(vTorque.x) && std::isfinite(vTorque.y) && std::isfinite(vTorque.z));
    EXPECT_NEAR(vTorque.Length(), 0, 1e-4f);  // one sphere at the centre of mass turns nothing
    mpWorld->DestroyBody(pBody);
  }
}

TEST(BuoyancyBulletTest, ALightBoxFloatsHalfUnderAndAHeavyOneSinks) {
  struct cCase {
    float mfMass;  // the unit cube's water has density 1: mass 0.5 floats half under
    float mfLowest, mfHighest;
  };
  for (const cCase& c : {cCase{0.5f, -0.15f, 0.15f}, cCase{3, -100, -2}}) {
    SCOPED_TRACE(c.mfMass);
    cLowLevelPhysicsNewton lowLevel;
    std::unique_ptr<cPhysicsWorldNewton> pWorld(static_cast<cPhysicsWorldNewton*>(lowLevel.CreateWorld(false)));
    iCollideShape* pShape = pWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr);
    iPhysicsBody* pBody = pWorld->CreateBody("box", pShape, c.mfMass);
    pBody->SetPosition(cVector3f(0, -1, 0));
    pBody->SetAutoDisable(false);
    pBody->mBuoyancy.mSurface = cPlanef(0, 1, 0, 0);
    ASSERT_NEAR(pShape->GetVolume(), 1, 1e-4f);
    pBody->mBuoyancy.mfDensity = 1;
    pBody->SetBuoyancyActive(true);
    for (int i = 0; i < 300; ++i) pWorld->PostUpdate(1.0f / 60.0f);
    const float fY = pBody->GetLocalMatrix().GetTranslation().y;
    EXPECT_GT(fY, c.mfLowest);
    EXPECT_LT(fY, c.mfHighest);
  }
}

}  // namespace
}  // namespace vyke
