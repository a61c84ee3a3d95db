// The scene's rope and cloth entities drawing ropes and cloth that a real Bullet world steps:
// the mesh follows the particles after each step, and only then.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/graphics/Graphics.h"
#include "engine/physics/PhysicsCloth.h"
#include "engine/physics/PhysicsRope.h"
#include "engine/scene/ClothEntity.h"
#include "engine/scene/RopeEntity3D.h"
#include "engine/system/BoundingVolume.h"
#include "tests/engine/scene/VerletDrawTestSupport.h"

namespace vyke {
namespace {

// At this step the 30 steps of the rope test are half a second, and the cloth test's three rounds
// of 20 are one second.
constexpr float kStep = 1.0f / 60.0f;

// The order of the members matters: each is built from ones declared above it, the graphics from
// the device and the world from the low level. Destruction runs in reverse, so the world goes
// first.
class VerletEntitiesTest : public ::testing::Test {
 protected:
  // Steps the physics only. An entity's mesh is brought up to date by its own
  // UpdateGraphicsForFrame, which the tests call separately.
  void Run(int alSteps) {
    for (int i = 0; i < alSteps; ++i) mpWorld->PostUpdate(kStep);
  }
  test::cCountingTestDevice mDevice;
  cGraphics mGraphics{&mDevice, nullptr};
  cLowLevelPhysicsNewton mLowLevel;
  std::unique_ptr<iPhysicsWorld> mpWorld{mLowLevel.CreateWorld(false)};
};

TEST_F(VerletEntitiesTest, TheClothEntityDrawsTheSimulatedSheetAndItsBox) {
  iPhysicsCloth* pCloth = mpWorld->CreateCloth("flag", cVector3f(0, 3, 0), cVector2f(2, 2), 5);
  ASSERT_NE(pCloth, nullptr);
  pCloth->AttachToLine(cVector3f(-0.5f, 3, 0.5f), cVector3f(1.5f, 3, 0.5f), 0, 1, true);
  pCloth->SetWindForce(cVector3f(0, 0, 2));
  cClothEntity entity("flag", nullptr, &mGraphics, pCloth);
  // The cast is unchecked; it holds because the graphics were built on the counting test device.
  // The null check below can't detect a buffer of another type.
  auto* pBuffer = static_cast<test::cCountingTestBuffer*>(entity.GetVertexBuffer());
  ASSERT_NE(pBuffer, nullptr);
  for (int lRound = 0; lRound < 3; ++lRound) {
    Run(20);
    entity.UpdateGraphicsForFrame(kStep);
    const std::vector<float>& vPos = pBuffer->Floats(eVertexBufferElement_Position);
    // The bounds start inverted, so the first particle replaces both of them.
    cVector3f vMin(1e9f), vMax(-1e9f);
    for (int a = 0; a < 5; ++a)
      for (int b = 0; b < 5; ++b) {
        const cVector3f& vP = pCloth->GetGridParticle(a, b)->GetPosition();
        vMin = cMath::Vector3Min(vMin, vP);
        vMax = cMath::Vector3Max(vMax, vP);
        for (int lSide = 0; lSide < 2; ++lSide) {
          // Each particle has one vertex per side, the second side 25 vertices after the first,
          // with 4 floats per position. For a = 1, b = 2 on side 1 that is (5 + 2 + 25) * 4 = 128.
          const float* p = &vPos[static_cast<size_t>((a * 5 + b + lSide * 25) * 4)];
          EXPECT_EQ(cVector3f(p[0], p[1], p[2]), vP) << a << " " << b;
        }
      }
    cBoundingVolume* pBV = entity.GetBoundingVolume();
    // The box must reach one particle radius beyond the outermost particle centres on every axis.
    const cVector3f vR(pCloth->GetParticleRadius());
    EXPECT_NEAR((pBV->GetMin() - (vMin - vR)).Length(), 0, 1e-5f);
    EXPECT_NEAR((pBV->GetMax() - (vMax + vR)).Length(), 0, 1e-5f);
  }
  // It hangs: the free edge fell below the line.
  EXPECT_LT(pCloth->GetGridParticle(2, 4)->GetPosition().y, 2);
  mpWorld->DestroyCloth(pCloth);
}

TEST_F(VerletEntitiesTest, TheRopeEntityRebuildsFromTheSimulatedRopeOnlyAfterASimulationStep) {
  iPhysicsRope* pRope = mpWorld->CreateRope("vine", cVector3f(0, 5, 0), cVector3f(3, 5, 0));
  pRope->SetSegmentLength(0.5f);
  cRopeEntity3D tube("vine", nullptr, &mGraphics, pRope, 16, 4);
  auto* pBuffer = static_cast<test::cCountingTestBuffer*>(tube.GetVertexBuffer());
  ASSERT_NE(pBuffer, nullptr);
  Run(30);
  tube.UpdateGraphicsForFrame(kStep);
  // Taken after an update has used up the 30 steps, so any later rise in the count comes from a
  // new rebuild.
  const int lUploads = pBuffer->mlUploads;
  tube.UpdateGraphicsForFrame(kStep);
  EXPECT_EQ(pBuffer->mlUploads, lUploads) << "no step, no rebuild";
  Run(1);
  tube.UpdateGraphicsForFrame(kStep);
  EXPECT_GT(pBuffer->mlUploads, lUploads);
  // The tube's box holds every particle, one radius out.
  cBoundingVolume* pBV = tube.GetBoundingVolume();
  for (int i = 0; i < pRope->GetParticleNum(); ++i) {
    const cVector3f& vP = pRope->GetParticle(i)->GetPosition();
    // Only the lowest y and highest x sides are checked, with a small tolerance for rounding.
    EXPECT_GE(vP.y, pBV->GetMin().y + pRope->GetParticleRadius() - 1e-5f);
    EXPECT_LE(vP.x, pBV->GetMax().x - pRope->GetParticleRadius() + 1e-5f);
  }
  // Swinging down from the horizontal: the end is well below the start after half a second.
  EXPECT_LT(pRope->GetEndParticle()->GetPosition().y, 4);
}

}  // namespace
}  // namespace vyke
