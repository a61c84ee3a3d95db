// Real steps of physics worlds on the Bullet layer: poses, contacts and ray hits read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/bullet/NewtonLibrary.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/physics/CollideData.h"
#include "engine/physics/CollideShape.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsRayCallback.h"
#include "engine/scene/HeightMap.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/Math.h"

namespace vyke {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class NewtonLibraryBulletTest : public ::testing::Test {
 protected:
  cLowLevelPhysicsNewton mLowLevel;
  std::unique_ptr<cPhysicsWorldNewton> mpWorld{static_cast<cPhysicsWorldNewton*>(mLowLevel.CreateWorld(false))};

  // A static slab whose top is y = 0.
  iPhysicsBody* Ground() {
    iPhysicsBody* pGround = mpWorld->CreateBody("ground", mpWorld->CreateBoxShape(cVector3f(40, 1, 40), nullptr), 0);
    pGround->SetPosition(cVector3f(0, -0.5f, 0));
    return pGround;
  }
  void Run(int alSteps) {
    for (int i = 0; i < alSteps; ++i) mpWorld->PostUpdate(1.0f / 60.0f);
  }
};

class cHits : public iPhysicsRayCallback {
 public:
  bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) override {
    mvBodies.push_back(apBody);
    mvParams.push_back(*apParams);
    return true;
  }
  std::vector<iPhysicsBody*> mvBodies;
  std::vector<cPhysicsRayParams> mvParams;
};

class cContacts : public iPhysicsBodyCollideCallback {
 public:
  void OnCollide(iPhysicsBody*, iPhysicsBody* apOther, cPhysicsContactRecord* apContact) override {
    mvOthers.push_back(apOther);
    mfMaxNormalSpeed = std::max(mfMaxNormalSpeed, apContact->mData.mfMaxContactNormalSpeed);
    // The record's normal points from B towards A.
    const cVector3f vAToB = apContact->mpBodyB->GetWorldPosition() - apContact->mpBodyA->GetWorldPosition();
    mfNormalAlongBToA = -cMath::Vector3Dot(apContact->mData.mvContactNormal, vAToB) / vAToB.Length();
  }
  std::vector<iPhysicsBody*> mvOthers;
  float mfMaxNormalSpeed = 0;
  float mfNormalAlongBToA = 0;
};

TEST_F(NewtonLibraryBulletTest, BoxesDroppedOnAPlaneComeToRestOnIt) {
  iPhysicsBody* pGround = Ground();
  std::vector<iPhysicsBody*> vBoxes;
  cContacts contacts;
  for (int i = 0; i < 3; ++i) {
    iPhysicsBody* pBox = mpWorld->CreateBody("box", mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 1);
    pBox->SetPosition(cVector3f(i * 3.0f, 2.0f + i, 0));
    vBoxes.push_back(pBox);
  }
  vBoxes[0]->AddCollideCallback(&contacts);
  Run(600);
  for (iPhysicsBody* pBox : vBoxes) {
    // Resting on the top at y = 0: the centre half a unit above it, not sunk in nor moving.
    EXPECT_NEAR(pBox->GetLocalPosition().y, 0.5f, 0.05f);
    EXPECT_NEAR(pBox->GetWorldPosition().y, 0.5f, 0.05f) << "the entity took the solver's pose";
    EXPECT_LT(pBox->GetLinearVelocity().Length(), 0.05f);
  }
  ASSERT_FALSE(contacts.mvOthers.empty());
  EXPECT_EQ(contacts.mvOthers.front(), pGround);
  EXPECT_GT(contacts.mfMaxNormalSpeed, 3.0f) << "a fall of 1.5 m lands at about 5.4 m/s";
  EXPECT_GT(contacts.mfNormalAlongBToA, 0.5f);
}

TEST_F(NewtonLibraryBulletTest, ABoxFallsAsGravitySaysUntilItLands) {
  iPhysicsBody* pBox = mpWorld->CreateBody("box", mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 2);
  pBox->SetPosition(cVector3f(0, 100, 0));
  Run(60);
  // One second of free fall: 4.9 m, whatever the mass, with the layer's light damping.
  EXPECT_NEAR(100 - pBox->GetLocalPosition().y, 4.9f, 0.6f);
  EXPECT_NEAR(pBox->GetLinearVelocity().y, -9.81f, 1.2f);
  pBox->SetGravity(false);
  pBox->SetLinearVelocity(cVector3f(0, 0, 0));
  const float fY = pBox->GetLocalPosition().y;
  Run(30);
  EXPECT_NEAR(pBox->GetLocalPosition().y, fY, 1e-3f);
}

TEST_F(NewtonLibraryBulletTest, ALongStepFallsAsFarAsItsSubStepsTakenOneByOne) {
  // One Simulate of k max steps against k Simulates of one: gravity must act once per sub-step,
  // and a force added before the step (here one that cancels gravity) in every sub-step of it.
  for (int lSubSteps = 1; lSubSteps <= 3; ++lSubSteps) {
    SCOPED_TRACE(lSubSteps);
    std::unique_ptr<cPhysicsWorldNewton> pLong(static_cast<cPhysicsWorldNewton*>(mLowLevel.CreateWorld(false)));
    std::unique_ptr<cPhysicsWorldNewton> pShort(static_cast<cPhysicsWorldNewton*>(mLowLevel.CreateWorld(false)));
    auto sphere = [](cPhysicsWorldNewton* apWorld, float afX) {
      iPhysicsBody* pBody = apWorld->CreateBody("ball", apWorld->CreateSphereShape(0.5f, nullptr), 2);
      pBody->SetPosition(cVector3f(afX, 10, 0));
      return pBody;
    };
    iPhysicsBody* pFallLong = sphere(pLong.get(), 0);
    iPhysicsBody* pHeldLong = sphere(pLong.get(), 5);
    iPhysicsBody* pFallShort = sphere(pShort.get(), 0);
    iPhysicsBody* pHeldShort = sphere(pShort.get(), 5);
    const cVector3f vLift = pLong->GetGravity() * -2.0f;
    pHeldLong->AddForce(vLift);
    pLong->Simulate(lSubSteps / 60.0f);
    for (int i = 0; i < lSubSteps; ++i) {
      pHeldShort->AddForce(vLift);
      pShort->Simulate(1 / 60.0f);
    }
    const float fDrop = 10 - pFallShort->GetLocalPosition().y;
    // Free fall of k steps of 1/60 s, semi-implicit: g dt^2 k(k+1)/2, a little less for damping.
    EXPECT_NEAR(fDrop, 9.81f / 3600 * lSubSteps * (lSubSteps + 1) / 2, 2e-4f);
    EXPECT_NEAR(10 - pFallLong->GetLocalPosition().y, fDrop, 1e-5f);
    EXPECT_NEAR(pFallLong->GetLinearVelocity().y, pFallShort->GetLinearVelocity().y, 1e-4f);
    EXPECT_NEAR(pHeldLong->GetLocalPosition().y, 10, 1e-5f);
    EXPECT_NEAR(pHeldShort->GetLocalPosition().y, 10, 1e-5f);
  }
}

TEST_F(NewtonLibraryBulletTest, RaysReportEveryBodyAlongThemAndHeightFieldCellsAsMaterials) {
  iPhysicsBody* pNear = mpWorld->CreateBody("near", mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 0);
  iPhysicsBody* pFar = mpWorld->CreateBody("far", mpWorld->CreateSphereShape(0.5f, nullptr), 0);
  pNear->SetPosition(cVector3f(0, 0, 5));
  pFar->SetPosition(cVector3f(0, 0, 10));
  cHits hits;
  mpWorld->CastRay(&hits, cVector3f(0, 0, 0), cVector3f(0, 0, 20), true, true, true, true, 0);
  ASSERT_EQ(hits.mvBodies.size(), 2u);
  std::vector<float> vDists;
  for (const cPhysicsRayParams& p : hits.mvParams) vDists.push_back(p.mfDist);
  std::sort(vDists.begin(), vDists.end());
  EXPECT_NEAR(vDists[0], 4.5f, 1e-3f);
  EXPECT_NEAR(vDists[1], 9.5f, 1e-3f);

  // A 4 × 4 field with cell size 1 placed at its offset: cell (x, z) has material x + 4 z.
  iPhysicsWorld* pWorld = mpWorld.get();
  std::vector<unsigned char> vMaterials(16);
  for (int i = 0; i < 16; ++i) {
    pWorld->CreateMaterial("m");
    vMaterials[static_cast<size_t>(i)] = static_cast<unsigned char>(i + 1);
  }
  cHeightMap map;
  map.SetSize(cVector2l(4, 4));
  map.Fill(0);
  cVector3f vOffset;
  iPhysicsBody* pField = pWorld->CreateBody("field", pWorld->CreateHeightMapShape(&map, 1, 2, vMaterials, vOffset), 0);
  pField->SetPosition(cVector3f(100, 0, 100) + vOffset);
  struct cCase {
    float x, z;
    int mlMaterial;
  };
  // The field spans 98..102 on x and z; cell (1, 2) is at x 99..100, z 100..101. The points keep
  // off the cells' diagonals, where a ray meets both triangles.
  const cCase vCases[] = {{98.25f, 98.6f, 1}, {99.25f, 100.6f, 1 + 1 + 8}, {101.25f, 101.6f, 16}};
  for (const cCase& c : vCases) {
    cHits down;
    mpWorld->CastRay(&down, cVector3f(c.x, 5, c.z), cVector3f(c.x, -5, c.z), true, true, true, false, 0);
    ASSERT_EQ(down.mvBodies.size(), 1u) << c.x << " " << c.z;
    EXPECT_EQ(down.mvParams[0].mlCollisionID, c.mlMaterial) << c.x << " " << c.z;
    EXPECT_NEAR(down.mvParams[0].mvPoint.y, 0, 1e-3f);
    EXPECT_NEAR(down.mvParams[0].mvNormal.y, 1, 1e-3f);
  }
}

// A callback that may stop the cast at its first hit and refuses one body beforehand.
class cStoppingHits : public cHits {
 public:
  bool BeforeIntersect(iPhysicsBody* apBody) override { return apBody != mpRefused; }
  bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) override {
    cHits::OnIntersect(apBody, apParams);
    return !mbStopAtFirst;
  }
  iPhysicsBody* mpRefused = nullptr;
  bool mbStopAtFirst = false;
};

TEST_F(NewtonLibraryBulletTest, ARayEndsWhenTheCallbackSaysSoSkipsWhatThePrefilterRefusesAndMeetsOneShapeAlone) {
  std::vector<iPhysicsBody*> vBoxes;
  for (int i = 1; i <= 3; ++i) {
    vBoxes.push_back(mpWorld->CreateBody("box", mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 0));
    vBoxes.back()->SetPosition(cVector3f(0, 0, 5.0f * i));
  }
  cStoppingHits all;
  mpWorld->CastRay(&all, cVector3f(0, 0, 0), cVector3f(0, 0, 20), true, false, false, true, 0);
  EXPECT_EQ(all.mvBodies.size(), 3u);

  cStoppingHits first;
  first.mbStopAtFirst = true;
  mpWorld->CastRay(&first, cVector3f(0, 0, 0), cVector3f(0, 0, 20), true, false, false, true, 0);
  EXPECT_EQ(first.mvBodies.size(), 1u) << "a false from the callback ends the cast";

  cStoppingHits refused;
  refused.mpRefused = vBoxes[1];
  mpWorld->CastRay(&refused, cVector3f(0, 0, 0), cVector3f(0, 0, 20), true, false, false, true, 0);
  EXPECT_EQ(refused.mvBodies.size(), 2u);
  EXPECT_EQ(std::count(refused.mvBodies.begin(), refused.mvBodies.end(), vBoxes[1]), 0);
  // Without the prefilter the refusal is never asked.
  cStoppingHits unfiltered;
  unfiltered.mpRefused = vBoxes[1];
  mpWorld->CastRay(&unfiltered, cVector3f(0, 0, 0), cVector3f(0, 0, 20), true, false, false, false, 0);
  EXPECT_EQ(unfiltered.mvBodies.size(), 3u);

  // One shape at a transform: the hit parameter along the segment and the face's normal, from
  // world points or from points already in the shape's space; a miss is above 1.
  iCollideShape* pShape = mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr);
  const cMatrixf mtxAt = cMath::MatrixTranslate(cVector3f(0, 0, 5));
  cVector3f vNormal;
  EXPECT_NEAR(mpWorld->CastRayOnShape(pShape, mtxAt, cVector3f(0, 0, 0), cVector3f(0, 0, 10), &vNormal, false), 0.45f,
              1e-3f);
  EXPECT_NEAR(vNormal.z, -1, 1e-3f);
  EXPECT_NEAR(mpWorld->CastRayOnShape(pShape, mtxAt, cVector3f(0, 0, -5), cVector3f(0, 0, 5), &vNormal, true), 0.45f,
              1e-3f);
  EXPECT_GT(mpWorld->CastRayOnShape(pShape, mtxAt, cVector3f(3, 0, 0), cVector3f(3, 0, 10), &vNormal, false), 1.0f);
}

// A ray that starts a hair above a surface, or ends exactly on it, still meets it: the layer's
// collision margins must not swallow it. One surface of each kind, each far from the others, its
// surface point P and normal N worked out from how it was placed.
TEST_F(NewtonLibraryBulletTest, RaysStartingJustAboveOrEndingOnASurfaceHitItAtTheirDistanceWithItsNormal) {
  struct cSurface {
    const char* msName;
    iPhysicsBody* mpBody;
    cVector3f mvPoint, mvNormal;
    int mlCollisionID = -1;  // checked when not -1
  };
  std::vector<cSurface> vSurfaces;
  const cMatrixf mtxUpright = cMath::MatrixRotateZ(kPi / 2);
  auto place = [&](const char* asName, iCollideShape* apShape, const cVector3f& avPos, const cVector3f& avPoint,
                   const cVector3f& avNormal, const cMatrixf& a_mtxTurn = cMatrixf_Identity) {
    iPhysicsBody* pBody = mpWorld->CreateBody(asName, apShape, 0);
    cMatrixf mtx = a_mtxTurn;
    mtx.SetTranslation(avPos);
    pBody->SetMatrix(mtx);
    vSurfaces.push_back({asName, pBody, avPoint, avNormal});
  };
  const cVector3f vUp(0, 1, 0);
  // Primitives with their top at y = 0 under x = 10 i.
  place("box", mpWorld->CreateBoxShape(cVector3f(2, 1, 2), nullptr), cVector3f(0, -0.5f, 0), cVector3f(0, 0, 0), vUp);
  place("sphere", mpWorld->CreateSphereShape(0.5f, nullptr), cVector3f(10, -0.5f, 0), cVector3f(10, 0, 0), vUp);
  place("cylinder", mpWorld->CreateCylinderShape(0.5f, 1, &mtxUpright), cVector3f(20, -0.5f, 0),
        cVector3f(20.2f, 0, 0.1f), vUp);
  place("capsule", mpWorld->CreateCapsuleShape(0.5f, 2, &mtxUpright), cVector3f(30, -1, 0), cVector3f(30, 0, 0), vUp);
  // The sphere's side: P at 45° between up and +x.
  const float fDiag = 0.5f * std::sqrt(0.5f);
  place("sphere side", mpWorld->CreateSphereShape(0.5f, nullptr), cVector3f(40, -0.5f, 0),
        cVector3f(40 + fDiag, -0.5f + fDiag, 0), cVector3f(1, 1, 0) / std::sqrt(2.0f));
  // A box turned 30° about z: its top's normal leans towards -x; P is its top's centre.
  const cMatrixf mtxTurn = cMath::MatrixRotateZ(kPi / 6);
  const cVector3f vTurnedUp = cMath::MatrixMul3x3(mtxTurn, vUp);
  place("turned box", mpWorld->CreateBoxShape(cVector3f(2, 1, 2), nullptr), cVector3f(50, 0, 0) - vTurnedUp * 0.5f,
        cVector3f(50, 0, 0), vTurnedUp, mtxTurn);
  // A compound of two boxes side by side; the ray meets the second one.
  cMatrixf mtxLeft = cMath::MatrixTranslate(cVector3f(-1, 0, 0)), mtxRight = cMath::MatrixTranslate(cVector3f(1, 0, 0));
  place("compound",
        mpWorld->CreateCompundShape({mpWorld->CreateBoxShape(cVector3f(2, 1, 2), &mtxLeft),
                                     mpWorld->CreateBoxShape(cVector3f(2, 1, 2), &mtxRight)}),
        cVector3f(60, -0.5f, 0), cVector3f(61.3f, 0, 0.2f), vUp);

  // Meshes: a flat floor at y = 0 around x = 70 and a 30° ramp rising towards +x around x = 80.
  const float vFloor[] = {69, 0, -1, 71, 0, -1, 71, 0, 1, 69, 0, 1};
  const float fRise = std::tan(kPi / 6);
  const float vRamp[] = {79, -fRise, -1, 81, fRise, -1, 81, fRise, 1, 79, -fRise, 1};
  const uint32_t vIndices[] = {0, 2, 1, 0, 3, 2};
  place("mesh", mpWorld->CreateMeshShape(vIndices, 6, vFloor, 3, 4), cVector3f(0, 0, 0), cVector3f(70.3f, 0, 0.2f),
        vUp);
  place("mesh ramp", mpWorld->CreateMeshShape(vIndices, 6, vRamp, 3, 4), cVector3f(0, 0, 0), cVector3f(80.3f, 0.3f * fRise, 0.2f),
        cVector3f(-std::sin(kPi / 6), std::cos(kPi / 6), 0));

  // Height fields of 4 × 4 cells of size 1 whose first sample sits at x = 90 (flat, y = 0) and
  // x = 100 (rising 0.25 per cell along x); cell (x, z) has material x + 4 z + 1.
  std::vector<unsigned char> vMaterials(16);
  for (int i = 0; i < 16; ++i) {
    mpWorld->CreateMaterial("m");
    vMaterials[static_cast<size_t>(i)] = static_cast<unsigned char>(i + 1);
  }
  cHeightMap flat, rising;
  flat.SetSize(cVector2l(4, 4));
  flat.Fill(0);
  rising.SetSize(cVector2l(4, 4));
  for (int z = 0; z < 4; ++z)
    for (int x = 0; x < 4; ++x) rising.SetValue(x, z, 0.25f * x);
  cVector3f vOffset;
  iCollideShape* pFlat = mpWorld->CreateHeightMapShape(&flat, 1, 1, vMaterials, vOffset);
  place("height field", pFlat, cVector3f(92, 0, 2) + vOffset, cVector3f(91.3f, 0, 2.6f), vUp);
  vSurfaces.back().mlCollisionID = 1 + 4 * 2 + 1;
  iCollideShape* pRising = mpWorld->CreateHeightMapShape(&rising, 1, 1, vMaterials, vOffset);
  place("height field slope", pRising, cVector3f(102, 0, 2) + vOffset, cVector3f(101.3f, 0.325f, 2.6f),
        cVector3f(-0.25f, 1, 0) / std::sqrt(1.0625f));
  vSurfaces.back().mlCollisionID = 1 + 4 * 2 + 1;

  struct cRay {
    float mfAbove;  // where the ray starts above P
    float mfBelow;  // where it ends below P: 0 ends on the surface
  };
  // The character's ground ray starts 0.01 above its feet and reaches a diameter down.
  const cRay vRays[] = {{0.01f, 1.0f}, {0.001f, 1.0f}, {0.03f, 0.5f}, {1.0f, 0.0f}, {0.01f, 1.0001f - 0.01f},
                        {0.5f, 0.0f}};
  for (const cSurface& surface : vSurfaces) {
    for (const cRay& ray : vRays) {
      SCOPED_TRACE(testing::Message() << surface.msName << ": from " << ray.mfAbove << " above to " << ray.mfBelow
                                      << " below");
      cHits hits;
      mpWorld->CastRay(&hits, surface.mvPoint + vUp * ray.mfAbove, surface.mvPoint - vUp * ray.mfBelow, true, true,
                       true, false, 0);
      EXPECT_EQ(hits.mvBodies.size(), 1u);
      if (hits.mvBodies.size() != 1u) continue;
      EXPECT_EQ(hits.mvBodies[0], surface.mpBody);
      const cPhysicsRayParams& hit = hits.mvParams[0];
      EXPECT_NEAR(hit.mfDist, ray.mfAbove, 2e-4f);
      EXPECT_NEAR(hit.mfT, ray.mfAbove / (ray.mfAbove + ray.mfBelow), 2e-4f);
      EXPECT_NEAR(hit.mvPoint.y, surface.mvPoint.y, 2e-4f);
      EXPECT_NEAR(cMath::Vector3Dot(hit.mvNormal, surface.mvNormal), 1, 1e-3f)
          << hit.mvNormal.x << " " << hit.mvNormal.y << " " << hit.mvNormal.z;
      if (surface.mlCollisionID != -1) {
        EXPECT_EQ(hit.mlCollisionID, surface.mlCollisionID);
      }
    }
    // Just short of the surface, and from inside a solid shape or below a sheet going away: no hit.
    cHits shortRay, away;
    mpWorld->CastRay(&shortRay, surface.mvPoint + vUp * 0.5f, surface.mvPoint + vUp * 0.001f, true, true, true, false, 0);
    EXPECT_TRUE(shortRay.mvBodies.empty()) << surface.msName;
    mpWorld->CastRay(&away, surface.mvPoint - vUp * 0.05f, surface.mvPoint - vUp * 0.3f, true, true, true, false, 0);
    EXPECT_TRUE(away.mvBodies.empty()) << surface.msName;
  }
}

TEST_F(NewtonLibraryBulletTest, MeshesCatchFallingBodiesAndSurviveTheBlob) {
  // Two triangles of a 20 × 20 floor at y = 0, wound as meshes come.
  const float vPositions[] = {-10, 0, -10, 10, 0, -10, 10, 0, 10, -10, 0, 10};
  const uint32_t vIndices[] = {0, 2, 1, 0, 3, 2};
  iCollideShape* pMesh = mpWorld->CreateMeshShape(vIndices, 6, vPositions, 3, 4);
  cBinaryBuffer blob;
  ASSERT_TRUE(mpWorld->SaveMeshShapeToBuffer(pMesh, &blob));
  blob.SetPos(0);
  iCollideShape* pLoaded = mpWorld->LoadMeshShapeFromBuffer(&blob);
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(pLoaded->GetBoundingVolume().GetMin(), cVector3f(-10, 0, -10));
  mpWorld->CreateBody("floor", pLoaded, 0);

  iPhysicsBody* pBall = mpWorld->CreateBody("ball", mpWorld->CreateSphereShape(0.5f, nullptr), 1);
  pBall->SetPosition(cVector3f(1, 3, 1));
  Run(300);
  EXPECT_NEAR(pBall->GetLocalPosition().y, 0.5f, 0.05f);
}

TEST_F(NewtonLibraryBulletTest, ShapeTestsFindPenetrationsAndTheirPush) {
  iCollideShape* pA = mpWorld->CreateBoxShape(cVector3f(2, 2, 2), nullptr);
  iCollideShape* pB = mpWorld->CreateBoxShape(cVector3f(2, 2, 2), nullptr);
  cCollideData data;
  data.SetMaxSize(8);
  // B overlaps A by 0.25 along x.
  EXPECT_TRUE(mpWorld->CheckShapeCollision(pA, cMatrixf_Identity, pB, cMath::MatrixTranslate(cVector3f(1.75f, 0, 0)),
                                           data, 8, true, 0));
  ASSERT_GE(data.GetPointNum(), 1);
  EXPECT_NEAR(data.GetPoint(0).mfDepth, 0.25f, 1e-3f);
  EXPECT_NEAR(std::fabs(data.GetPoint(0).mvNormal.x), 1, 1e-3f);
  EXPECT_FALSE(mpWorld->CheckShapeCollision(pA, cMatrixf_Identity, pB, cMath::MatrixTranslate(cVector3f(3, 0, 0)),
                                            data, 8, true, 0));

  iPhysicsBody* pWall = mpWorld->CreateBody("wall", pB, 0);
  pWall->SetPosition(cVector3f(1.75f, 0, 0));
  cVector3f vPush;
  EXPECT_TRUE(mpWorld->CheckShapeWorldCollision(&vPush, pA, cMatrixf_Identity, nullptr, false, false, nullptr, true,
                                                0, -1, 0));
  EXPECT_NEAR(vPush.x, -0.25f, 1e-3f) << "out of the wall, away from it";
}

// What the library's one-pass sums of a touching pair give and what its contacts give asked one
// by one, for every pair a step hands to the contact callback.
struct cSumsSeen {
  int mlPairs = 0;
  int mlMostContacts = 0;
  float mfLargestTangent = 0;
  std::vector<std::string> mvDifferences;
};
cSumsSeen gSumsSeen;

void CompareSums(const NewtonJoint* apContact, float, int) {
  iNewtonLibrary* pLibrary = cPhysicsWorldNewton::spLibrary;
  iNewtonLibrary::cContactSums onePass, oneByOne;
  pLibrary->NewtonContactJointSumContacts(apContact, onePass);
  pLibrary->iNewtonLibrary::NewtonContactJointSumContacts(apContact, oneByOne);
  ++gSumsSeen.mlPairs;
  gSumsSeen.mlMostContacts = std::max(gSumsSeen.mlMostContacts, oneByOne.mlCount);
  if (std::fabs(oneByOne.mfMaxTangentSpeed) > std::fabs(gSumsSeen.mfLargestTangent))
    gSumsSeen.mfLargestTangent = oneByOne.mfMaxTangentSpeed;
  const auto Differs = [](float a, float b) { return std::fabs(a - b) > 1e-5f * std::max(1.0f, std::fabs(b)); };
  bool bDiffers = onePass.mlCount != oneByOne.mlCount || Differs(onePass.mfMaxNormalSpeed, oneByOne.mfMaxNormalSpeed) ||
                  Differs(onePass.mfMaxTangentSpeed, oneByOne.mfMaxTangentSpeed);
  for (int k = 0; k < 3; ++k) {
    bDiffers = bDiffers || Differs(onePass.mvPosition[k], oneByOne.mvPosition[k]) ||
               Differs(onePass.mvNormal[k], oneByOne.mvNormal[k]);
  }
  if (bDiffers) {
    gSumsSeen.mvDifferences.push_back(
        "pair " + std::to_string(gSumsSeen.mlPairs) + ": count " + std::to_string(onePass.mlCount) + "/" +
        std::to_string(oneByOne.mlCount) + ", normal speed " + std::to_string(onePass.mfMaxNormalSpeed) + "/" +
        std::to_string(oneByOne.mfMaxNormalSpeed) + ", tangent speed " + std::to_string(onePass.mfMaxTangentSpeed) +
        "/" + std::to_string(oneByOne.mfMaxTangentSpeed) + ", normal y " + std::to_string(onePass.mvNormal[1]) + "/" +
        std::to_string(oneByOne.mvNormal[1]));
  }
}

// A box sliding and turning on the ground: the sums the contact callback takes in one call are
// those of its contacts one by one (largest closing speed, signed tangent speed of largest size,
// positions and normals towards body 0 summed), with the tangent speeds far from zero.
TEST_F(NewtonLibraryBulletTest, APairsSumsInOneCallAreThoseOfItsContactsOneByOne) {
  Ground();
  iPhysicsBody* pBox = mpWorld->CreateBody("slider", mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 1);
  pBox->SetPosition(cVector3f(0, 0.55f, 0));
  Run(1);  // the pair table and its callbacks are in place now
  gSumsSeen = cSumsSeen();
  mpWorld->GetLibrary()->NewtonMaterialSetCollisionCallback(mpWorld->GetNewtonWorld(), 0, 0, nullptr, nullptr,
                                                            &CompareSums);
  pBox->SetLinearVelocity(cVector3f(4, -1, 1.5f));
  pBox->SetAngularVelocity(cVector3f(0.5f, 3, 0));
  Run(20);
  EXPECT_GE(gSumsSeen.mlPairs, 10);
  EXPECT_GE(gSumsSeen.mlMostContacts, 2);
  EXPECT_GT(std::fabs(gSumsSeen.mfLargestTangent), 1.0f);
  for (const std::string& sDifference : gSumsSeen.mvDifferences) ADD_FAILURE() << sDifference;
}

// The materials of a box's contact records, on the side of the box and on the other side.
class cContactMaterials : public iPhysicsBodyCollideCallback {
 public:
  void OnCollide(iPhysicsBody* apBody, iPhysicsBody*, cPhysicsContactRecord* apContact) override {
    const bool bBodyA = apContact->mpBodyA == apBody;
    mvOwn.push_back(bBodyA ? apContact->mpMaterialA : apContact->mpMaterialB);
    mvOther.push_back(bBodyA ? apContact->mpMaterialB : apContact->mpMaterialA);
  }
  std::vector<iPhysicsMaterial*> mvOwn, mvOther;
};

// Boxes that land on a height field get, on the field's side of their contacts, the material of
// the cell they stand on, and keep their own; on a mesh both sides keep the bodies' materials.
TEST_F(NewtonLibraryBulletTest, ContactsOnAHeightFieldTakeTheMaterialOfTheCellUnderneath) {
  // A 4 × 4 field with cell size 1 placed at its offset: cell (x, z) has material 1 + x + 4 z.
  std::vector<unsigned char> vMaterials(16);
  for (int i = 0; i < 16; ++i) {
    mpWorld->CreateMaterial("cell");
    vMaterials[static_cast<size_t>(i)] = static_cast<unsigned char>(i + 1);
  }
  iPhysicsMaterial* pCrateMaterial = mpWorld->CreateMaterial("crate");
  iPhysicsMaterial* pFloorMaterial = mpWorld->CreateMaterial("floor");
  cHeightMap map;
  map.SetSize(cVector2l(4, 4));
  map.Fill(0);
  cVector3f vOffset;
  iPhysicsBody* pField = mpWorld->CreateBody("field", mpWorld->CreateHeightMapShape(&map, 1, 2, vMaterials, vOffset), 0);
  pField->SetPosition(cVector3f(100, 0, 100) + vOffset);
  const float vPositions[] = {-5, 0, -5, -5, 0, 5, 5, 0, -5};
  const uint32_t vIndices[] = {0, 1, 2};
  iPhysicsBody* pFloor = mpWorld->CreateBody("floor", mpWorld->CreateMeshShape(vIndices, 3, vPositions, 3, 3), 0);
  pFloor->SetPosition(cVector3f(0, 0, 0));
  pFloor->SetMaterial(pFloorMaterial);
  struct cCase {
    cVector3f mvAt;
    iPhysicsMaterial* mpExpected;
  };
  // The field spans 98..102 on x and z; cell (x, z) starts at 98 + x, 98 + z.
  const cCase vCases[] = {{cVector3f(99.5f, 0.4f, 100.5f), mpWorld->GetMaterialFromId(1 + 1 + 4 * 2)},
                          {cVector3f(101.5f, 0.4f, 98.5f), mpWorld->GetMaterialFromId(1 + 3)},
                          {cVector3f(98.5f, 0.4f, 101.5f), mpWorld->GetMaterialFromId(1 + 4 * 3)},
                          {cVector3f(-2, 0.4f, -2), pFloorMaterial}};
  std::vector<std::unique_ptr<cContactMaterials>> vSeen;
  for (const cCase& c : vCases) {
    iPhysicsBody* pBox = mpWorld->CreateBody("box", mpWorld->CreateBoxShape(cVector3f(0.4f, 0.4f, 0.4f), nullptr), 1);
    pBox->SetPosition(c.mvAt);
    pBox->SetMaterial(pCrateMaterial);
    vSeen.push_back(std::make_unique<cContactMaterials>());
    pBox->AddCollideCallback(vSeen.back().get());
  }
  Run(60);
  for (size_t i = 0; i < vSeen.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_FALSE(vSeen[i]->mvOther.empty());
    for (iPhysicsMaterial* pMaterial : vSeen[i]->mvOther) EXPECT_EQ(pMaterial, vCases[i].mpExpected);
    for (iPhysicsMaterial* pMaterial : vSeen[i]->mvOwn) EXPECT_EQ(pMaterial, pCrateMaterial);
  }
}

TEST_F(NewtonLibraryBulletTest, MaterialGroupsWithoutACommonFlagPassThroughEachOther) {
  Ground()->SetCollideFlags(1);
  iPhysicsBody* pGhost = mpWorld->CreateBody("ghost", mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 1);
  pGhost->SetPosition(cVector3f(0, 1, 0));
  pGhost->SetCollideFlags(2);
  Run(60);
  EXPECT_LT(pGhost->GetLocalPosition().y, -2.0f);
}

}  // namespace
}  // namespace vyke
