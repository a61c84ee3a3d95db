// The verlet step, the length and collision constraints, sleeping and saving of a particle
// container, on a container and world of the test's own.

#include "engine/physics/VerletParticle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestPhysics.h"

namespace vyke {
namespace {

// A world whose rays hit the plane y = 0 from above, with the normal (0, 1, 0).
class cFloorWorld : public test::cTestPhysicsWorld {
 public:
  void CastRay(iPhysicsRayCallback* apCallback, const cVector3f& avOrigin, const cVector3f& avEnd, bool abCalcDist,
               bool abCalcNormal, bool abCalcPoint, bool abUsePrefilter, int) override {
    mvCasts.push_back({avOrigin, avEnd});
    mvFlags.push_back({abCalcDist, abCalcNormal, abCalcPoint, abUsePrefilter});
    if (avOrigin.y < 0 || avEnd.y > 0) return;
    const float fT = avOrigin.y / (avOrigin.y - avEnd.y);
    cPhysicsRayParams params;
    params.mfT = fT;
    params.mfDist = (avEnd - avOrigin).Length() * fT;
    params.mvNormal = cVector3f(0, 1, 0);
    params.mvPoint = avOrigin + (avEnd - avOrigin) * fT;
    apCallback->OnIntersect(nullptr, &params);
  }
  std::vector<std::pair<cVector3f, cVector3f>> mvCasts;
  std::vector<std::vector<bool>> mvFlags;
};

class cContainer : public iVerletParticleContainer {
 public:
  // Room for every test's particles at once: the tests keep pointers to particles across adds.
  explicit cContainer(iPhysicsWorld* apWorld) : iVerletParticleContainer("c", apWorld) { mvParticles.reserve(64); }
  cVerletParticle* Add(const cVector3f& avPos, float afInvMass) {
    mvParticles.emplace_back(this, avPos, afInvMass);
    return &mvParticles.back();
  }
  void RemoveAttachedBody(iPhysicsBody*, bool) override {}
  bool CanCollideWithBody(iPhysicsBody* apBody) override {
    mvAsked.push_back(apBody);
    return mbCanCollide;
  }
  bool CanSleep() override { return mbCanSleep; }
  bool NeedsWakeUp() override { return mbNeedsWakeUp; }
  void OnSleepingChanged(bool abSleeping) override { mvSleepChanges.push_back(abSleeping); }
  cVerletParticleRayCallback* RayCallback() const { return GetRayCallback(); }
  bool mbCanSleep = true;
  bool mbCanCollide = true;
  bool mbNeedsWakeUp = false;
  std::vector<iPhysicsBody*> mvAsked;
  std::vector<bool> mvSleepChanges;
};

void ExpectNear(const cVector3f& avA, const cVector3f& avB, float afTol = 1e-5f) {
  EXPECT_NEAR(avA.x, avB.x, afTol);
  EXPECT_NEAR(avA.y, avB.y, afTol);
  EXPECT_NEAR(avA.z, avB.z, afTol);
}

class VerletParticleTest : public ::testing::Test {
 protected:
  cFloorWorld mWorld;
  cContainer mContainer{&mWorld};
};

TEST_F(VerletParticleTest, IntegrationAddsGravityAndForcesAsAccelerationsWithTheDamping) {
  // The world's gravity at construction, the defaults of the container.
  EXPECT_EQ(mContainer.GetGravityForce(), cVector3f(0, -9.81f, 0));
  EXPECT_FLOAT_EQ(mContainer.GetDampingMul(), 0.999f);
  mContainer.SetGravityForce(cVector3f(0, -10, 0));
  cVerletParticle* pFree = mContainer.Add(cVector3f(0, 0, 0), 2);
  cVerletParticle* pFixed = mContainer.Add(cVector3f(5, 5, 5), 0);
  pFree->AddForce(cVector3f(1, 0, 0));
  pFixed->AddForce(cVector3f(100, 0, 0));
  // a = 2 * (1, 0, 0) + (0, -10, 0); x1 = a * 0.1^2.
  pFree->Integrate(0.1f);
  pFixed->Integrate(0.1f);
  ExpectNear(pFree->GetPosition(), cVector3f(0.02f, -0.1f, 0));
  EXPECT_EQ(pFree->GetForce(), cVector3f(0, 0, 0));
  // x2 = 0.999 (x1 - x0) + g dt^2 + x1.
  pFree->Integrate(0.1f);
  ExpectNear(pFree->GetPosition(), cVector3f(0.02f + 0.999f * 0.02f, -0.1f - 0.0999f - 0.1f, 0));
  for (int i = 0; i < 50; ++i) pFixed->Integrate(0.1f);
  EXPECT_EQ(pFixed->GetPosition(), cVector3f(5, 5, 5));

  // Damping is clamped to [0, 1]: 1 keeps no velocity, 0 keeps it all.
  struct cCase {
    float mfSet, mfRead;
    cVector3f mvAfter;
  };
  mContainer.SetGravityForce(cVector3f(0, 0, 0));
  for (const cCase& c : {cCase{2, 1, cVector3f(1, 0, 0)}, cCase{-1, 0, cVector3f(2, 0, 0)}}) {
    mContainer.SetDamping(c.mfSet);
    EXPECT_EQ(mContainer.GetDamping(), c.mfRead);
    EXPECT_EQ(mContainer.GetDampingMul(), 1 - c.mfRead);
    cVerletParticle moving(&mContainer, cVector3f(1, 0, 0), 1);
    moving.SetPrevPosition(cVector3f(0, 0, 0));
    moving.Integrate(0.1f);
    EXPECT_EQ(moving.GetPosition(), c.mvAfter) << c.mfSet;
  }
}

TEST_F(VerletParticleTest, LengthConstraintsMoveAlongTheLineByInverseMass) {
  struct cCase {
    const char* msName;
    float mfW1, mfW2;
    int mlForm;  // 3 args, 4 args (stiffness 0.5), min/max [1.5, 3], stretch (stiffness 1)
    float mfLength;  // start distance along x
    cVector3f mvP1, mvP2;
  };
  const cCase vCases[] = {
      {"equal masses, too long", 1, 1, 3, 3, cVector3f(0.5f, 0, 0), cVector3f(2.5f, 0, 0)},
      {"first immovable", 0, 1, 3, 3, cVector3f(0, 0, 0), cVector3f(2, 0, 0)},
      {"both immovable", 0, 0, 3, 3, cVector3f(0, 0, 0), cVector3f(3, 0, 0)},
      {"too short, weighted 1:3", 1, 3, 3, 1, cVector3f(-0.25f, 0, 0), cVector3f(1.75f, 0, 0)},
      {"half stiffness", 1, 1, 4, 3, cVector3f(0.25f, 0, 0), cVector3f(2.75f, 0, 0)},
      {"min/max at min", 1, 1, 5, 1.5f, cVector3f(0, 0, 0), cVector3f(1.5f, 0, 0)},
      {"min/max between", 1, 1, 5, 2, cVector3f(0, 0, 0), cVector3f(2, 0, 0)},
      {"min/max at max", 1, 1, 5, 3, cVector3f(0, 0, 0), cVector3f(3, 0, 0)},
      {"min/max beyond max", 1, 1, 5, 4, cVector3f(0.5f, 0, 0), cVector3f(3.5f, 0, 0)},
      {"stretch moves only the second", 1, 1, 6, 3, cVector3f(0, 0, 0), cVector3f(2, 0, 0)},
      {"stretch pushes out too", 1, 1, 6, 1, cVector3f(0, 0, 0), cVector3f(2, 0, 0)},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    cVerletParticle a(&mContainer, cVector3f(0, 0, 0), c.mfW1);
    cVerletParticle b(&mContainer, cVector3f(c.mfLength, 0, 0), c.mfW2);
    if (c.mlForm == 3) mContainer.UpdateLengthConstraint(&a, &b, 2);
    if (c.mlForm == 4) mContainer.UpdateLengthConstraint(&a, &b, 2, 0.5f);
    if (c.mlForm == 5) mContainer.UpdateLengthConstraint(&a, &b, 1.5f, 3, 1);
    if (c.mlForm == 6) mContainer.UpdateLengthConstraintStretch(&a, &b, 2, 1);
    ExpectNear(a.GetPosition(), c.mvP1);
    ExpectNear(b.GetPosition(), c.mvP2);
    // The previous positions stay.
    EXPECT_EQ(a.GetPrevPosition(), cVector3f(0, 0, 0));
  }
  // Two particles at one place have no line: nothing moves, nothing becomes NaN.
  cVerletParticle a(&mContainer, cVector3f(1, 1, 1), 1), b(&mContainer, cVector3f(1, 1, 1), 1);
  mContainer.UpdateLengthConstraint(&a, &b, 2);
  EXPECT_EQ(a.GetPosition(), cVector3f(1, 1, 1));
}

TEST_F(VerletParticleTest, CollisionPutsTheParticleInFrontOfTheHitAndSlidesItAlongTheNormal) {
  cVerletParticle* pPart = mContainer.Add(cVector3f(0, -1, 0), 1);
  // Moving 2 straight down from y = 1 through the floor at 0, radius 0.1.
  mContainer.UpdateParticleCollisionConstraint(pPart, cVector3f(0, 1, 0), 0.1f);
  ASSERT_EQ(mWorld.mvCasts.size(), 1u);
  ExpectNear(mWorld.mvCasts[0].first, cVector3f(0, 1.1f, 0));
  ExpectNear(mWorld.mvCasts[0].second, cVector3f(0, -1.1f, 0));
  ExpectNear(pPart->GetPosition(), cVector3f(0, 0.1f, 0));
  // The previous position is the new one plus the normal times |move| * slide (2 * 0.3).
  ExpectNear(pPart->GetPrevPosition(), cVector3f(0, 0.7f, 0));

  // Distance, normal and point are asked for, through the prefilter.
  EXPECT_EQ(mWorld.mvFlags[0], (std::vector<bool>{true, true, true, true}));

  // No movement: no ray. Collision off: no ray.
  mContainer.UpdateParticleCollisionConstraint(pPart, pPart->GetPosition(), 0.1f);
  mContainer.SetCollide(false);
  mContainer.UpdateParticleCollisionConstraint(pPart, cVector3f(0, 5, 0), 0.1f);
  EXPECT_EQ(mWorld.mvCasts.size(), 1u);
}

TEST_F(VerletParticleTest, AContainerSleepsAfterAThirdOfASecondAndThreeStillUpdates) {
  cVerletParticle* pPart = mContainer.Add(cVector3f(0, 0, 0), 1);
  // Moving exactly the threshold (0.0015) per step counts as still: the test is strictly greater.
  auto still = [&] {
    pPart->SetPrevPosition(cVector3f(0, 0, 0));
    pPart->SetPosition(cVector3f(0.0015f, 0, 0));
  };
  auto moving = [&] { pPart->SetPosition(cVector3f(0.0016f, 0, 0)); };
  const float kStep = 0.125f;
  // Updates 1 and 2 are within the first third of a second; 3, 4 and 5 are the still ones.
  std::vector<bool> vAwake;
  for (int i = 0; i < 5; ++i) {
    still();
    vAwake.push_back(mContainer.UpdateSleeping(kStep));
  }
  EXPECT_EQ(vAwake, (std::vector<bool>{true, true, true, true, false}));
  EXPECT_TRUE(mContainer.GetSleeping());
  EXPECT_EQ(mContainer.mvSleepChanges, (std::vector<bool>{true}));
  EXPECT_EQ(mContainer.GetUpdateCount(), 5);

  // Moving a particle wakes it; the count of still updates starts again from 0 and the time too.
  pPart->SetPosition(cVector3f(0, 0, 0), true);
  EXPECT_FALSE(mContainer.GetSleeping());
  for (int i = 0; i < 4; ++i) {
    still();
    mContainer.UpdateSleeping(kStep);
  }
  moving();  // update 5: one moving update restarts the count
  mContainer.UpdateSleeping(kStep);
  for (int i = 0; i < 2; ++i) {
    still();
    EXPECT_TRUE(mContainer.UpdateSleeping(kStep));
  }
  still();
  EXPECT_FALSE(mContainer.UpdateSleeping(kStep));
  // A container whose own test fails never sleeps.
  mContainer.SetSleeping(false);
  mContainer.mbCanSleep = false;
  for (int i = 0; i < 20; ++i) {
    still();
    EXPECT_TRUE(mContainer.UpdateSleeping(kStep));
  }
  // A new radius wakes, the same radius does not.
  mContainer.mbCanSleep = true;
  mContainer.SetSleeping(true);
  mContainer.SetParticleRadius(0.05f);
  EXPECT_TRUE(mContainer.GetSleeping());
  mContainer.SetParticleRadius(0.2f);
  EXPECT_FALSE(mContainer.GetSleeping());
}

TEST_F(VerletParticleTest, LoadingFillsTheParticlesThereAreAndKeepsTheirCount) {
  RegisterScriptClassInfo("cVerletParticle");
  cScriptClassInfo* pInfo = RegisterScriptClassInfo("iVerletParticleContainer");
  cContainer saved(&mWorld);
  for (int i = 0; i < 10; ++i) saved.Add(cVector3f(static_cast<float>(i), 1, 2), 0.5f);
  saved.SetDamping(0.25f);
  cSavedClassData data("c", "iVerletParticleContainer", 0, "");
  pInfo->Save(&saved, &data);

  mContainer.Add(cVector3f(0, 0, 0), 1);
  mContainer.Add(cVector3f(0, 0, 0), 1);
  mContainer.SetSleeping(true);
  pInfo->Load(&mContainer, &data);
  ASSERT_EQ(mContainer.GetParticleNum(), 2);
  EXPECT_EQ(mContainer.GetParticle(1)->GetPosition(), cVector3f(1, 1, 2));
  EXPECT_EQ(mContainer.GetParticle(1)->GetInvMass(), 0.5f);
  EXPECT_EQ(mContainer.GetDamping(), 0.25f);
  EXPECT_FALSE(mContainer.GetSleeping()) << "loading wakes";
  EXPECT_EQ(mContainer.GetParticle(2), nullptr);
}

std::vector<tString> MemberNames(iScriptableBaseClass& aObject) {
  tMemberVarInfoList lstVars;
  aObject.AddScriptableMemberVars(lstVars, 0);
  std::vector<tString> vNames;
  for (const cMemberVarInfo& var : lstVars) vNames.push_back(var.msName);
  return vNames;
}

TEST_F(VerletParticleTest, ParticlesAndContainersStartWithTheirDefaultsAndListTheirSavedMembers) {
  const cVerletParticle empty;
  EXPECT_EQ(empty.GetScriptableClassName(), "cVerletParticle");
  EXPECT_EQ(empty.GetPosition(), cVector3f(0, 0, 0));
  EXPECT_EQ(empty.GetPrevPosition(), cVector3f(0, 0, 0));
  EXPECT_EQ(empty.GetForce(), cVector3f(0, 0, 0));
  EXPECT_EQ(empty.GetInvMass(), 1.0f);
  cVerletParticle placed(&mContainer, cVector3f(1, 2, 3), 0.25f);
  EXPECT_EQ(placed.GetPosition(), cVector3f(1, 2, 3));
  EXPECT_EQ(placed.GetPrevPosition(), cVector3f(1, 2, 3));  // at rest
  EXPECT_EQ(placed.GetForce(), cVector3f(0, 0, 0));
  EXPECT_EQ(placed.GetInvMass(), 0.25f);
  // Held by value: a copy takes every field, the force too.
  placed.AddForce(cVector3f(0, 1, 0));
  placed.AddForce(cVector3f(0, 2, 0));
  placed.SetSmoothPosition(cVector3f(7, 7, 7));
  const cVerletParticle copy = placed;
  EXPECT_EQ(copy.GetForce(), cVector3f(0, 3, 0));
  EXPECT_EQ(copy.GetSmoothPosition(), cVector3f(7, 7, 7));
  EXPECT_EQ(copy.GetPosition(), cVector3f(1, 2, 3));
  EXPECT_EQ(MemberNames(placed),
            (std::vector<tString>{"mvPosition", "mvPrevPosition", "mvSmoothPosition", "mfInvMass"}));

  EXPECT_EQ(mContainer.GetScriptableClassName(), "iVerletParticleContainer");
  EXPECT_EQ(mContainer.GetName(), "c");
  EXPECT_EQ(mContainer.GetPhysicsWorld(), &mWorld);
  EXPECT_EQ(mContainer.GetUniqueID(), -1);
  EXPECT_TRUE(mContainer.GetCollide());
  EXPECT_FALSE(mContainer.GetSleeping());
  EXPECT_FLOAT_EQ(mContainer.GetDamping(), 0.001f);
  EXPECT_FLOAT_EQ(mContainer.GetParticleRadius(), 0.05f);
  EXPECT_FLOAT_EQ(mContainer.GetSlideAmount(), 0.3f);
  EXPECT_EQ(mContainer.GetUpdateCount(), 0);
  EXPECT_EQ(mContainer.GetParticleNum(), 0);
  EXPECT_FLOAT_EQ(iVerletParticleContainer::kMinTimeBeforeSleep, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(iVerletParticleContainer::kSleepMoveSqrThreshold, 2.25e-6f);
  EXPECT_EQ(iVerletParticleContainer::kSleepCountNeeded, 3);
  mContainer.IncUpdateCount();
  EXPECT_EQ(mContainer.GetUpdateCount(), 1);
  EXPECT_EQ(MemberNames(mContainer),
            (std::vector<tString>{"msName", "mlUniqueID", "mbCollide", "mvGravityForce", "mfDamping", "mfDampingMul",
                                  "mfParticleRadius", "mfSlideAmount"}));
}

// A body with a fixed velocity everywhere.
class cMovingBody : public test::cTestPhysicsBody {
 public:
  cMovingBody() : test::cTestPhysicsBody(1, "moving") {}
  cVector3f GetLinearVelocity() const override { return cVector3f(2, 0, 0); }
};

TEST_F(VerletParticleTest, TheRayCallbackKeepsTheNearestOfAllHitsAndAsksTheContainerFirst) {
  cVerletParticleRayCallback* pCallback = mContainer.RayCallback();
  ASSERT_NE(pCallback, nullptr);
  cMovingBody body;
  // A body that does not collide is never offered to the container; one that does is its call.
  body.SetCollide(false);
  EXPECT_FALSE(pCallback->BeforeIntersect(&body));
  EXPECT_TRUE(mContainer.mvAsked.empty());
  body.SetCollide(true);
  EXPECT_TRUE(pCallback->BeforeIntersect(&body));
  mContainer.mbCanCollide = false;
  EXPECT_FALSE(pCallback->BeforeIntersect(&body));
  EXPECT_EQ(mContainer.mvAsked, (std::vector<iPhysicsBody*>{&body, &body}));

  pCallback->Reset();
  EXPECT_FALSE(pCallback->mbHit);
  EXPECT_EQ(pCallback->mfMinDist, 9999999.0f);
  struct cHit {
    float mfDist;
    cVector3f mvPoint, mvNormal;
  };
  // The nearest is the second; the third is farther and changes nothing; every hit says go on.
  const cHit vHits[] = {{3, cVector3f(0, 3, 0), cVector3f(0, 1, 0)},
                        {1, cVector3f(0, 1, 0), cVector3f(1, 0, 0)},
                        {2, cVector3f(0, 2, 0), cVector3f(0, 0, 1)}};
  for (const cHit& hit : vHits) {
    cPhysicsRayParams params;
    params.mfDist = hit.mfDist;
    params.mvPoint = hit.mvPoint;
    params.mvNormal = hit.mvNormal;
    EXPECT_TRUE(pCallback->OnIntersect(&body, &params));
    EXPECT_TRUE(pCallback->mbHit);
  }
  EXPECT_EQ(pCallback->mfMinDist, 1.0f);
  EXPECT_EQ(pCallback->mvHitPos, cVector3f(0, 1, 0));
  EXPECT_EQ(pCallback->mvHitNormal, cVector3f(1, 0, 0));
  EXPECT_EQ(pCallback->mvHitBodyVelocity, cVector3f(2, 0, 0));
  // A cast starts over: an old hit does not survive a ray that hits nothing.
  cVerletParticle* pPart = mContainer.Add(cVector3f(0, 5, 0), 1);
  mContainer.UpdateParticleCollisionConstraint(pPart, cVector3f(0, 6, 0), 0.1f);
  EXPECT_FALSE(pCallback->mbHit);
  EXPECT_EQ(pPart->GetPosition(), cVector3f(0, 5, 0));
}

TEST_F(VerletParticleTest, OnlyMovingAParticleWakesItsContainerAndEachChangeIsAnnounced) {
  cVerletParticle* pPart = mContainer.Add(cVector3f(0, 0, 0), 1);
  mContainer.SetSleeping(true);
  mContainer.SetSleeping(true);  // no change, no call
  EXPECT_EQ(mContainer.mvSleepChanges, (std::vector<bool>{true}));
  // Accessors other than the position's leave it asleep.
  pPart->SetPrevPosition(cVector3f(1, 0, 0));
  pPart->SetSmoothPosition(cVector3f(1, 0, 0));
  pPart->SetInvMass(0.5f);
  pPart->AddForce(cVector3f(1, 0, 0));
  EXPECT_TRUE(mContainer.GetSleeping());
  // Adding to the position is setting it: it moves, and the container wakes, announced.
  pPart->AddPosition(cVector3f(0, 2, 0), false);
  EXPECT_EQ(pPart->GetPosition(), cVector3f(0, 2, 0));
  EXPECT_EQ(pPart->GetPrevPosition(), cVector3f(1, 0, 0));
  EXPECT_FALSE(mContainer.GetSleeping());
  EXPECT_EQ(mContainer.mvSleepChanges, (std::vector<bool>{true, false}));
  pPart->AddPosition(cVector3f(0, 1, 0), true);
  EXPECT_EQ(pPart->GetPrevPosition(), cVector3f(0, 3, 0));
  EXPECT_EQ(mContainer.mvSleepChanges.size(), 2u);  // awake already: nothing to announce
  mContainer.SetSleeping(false);
  EXPECT_EQ(mContainer.mvSleepChanges.size(), 2u);

  // A container that asks to be woken (as cloth always does) wakes at its next update, which runs
  // in full and counts; one that does not ask stays asleep and is not counted.
  mContainer.SetSleeping(true);
  const int lCount = mContainer.GetUpdateCount();
  EXPECT_FALSE(mContainer.UpdateSleeping(0.1f));
  EXPECT_EQ(mContainer.GetUpdateCount(), lCount);
  mContainer.mbNeedsWakeUp = true;
  EXPECT_TRUE(mContainer.UpdateSleeping(0.1f));
  EXPECT_FALSE(mContainer.GetSleeping());
  EXPECT_EQ(mContainer.GetUpdateCount(), lCount + 1);
  EXPECT_EQ(mContainer.mvSleepChanges, (std::vector<bool>{true, false, true, false}));
}

TEST_F(VerletParticleTest, ASavedContainerReopensWithEveryMemberAndItsParticleArray) {
  RegisterScriptClassInfo("cVerletParticle");
  cScriptClassInfo* pInfo = RegisterScriptClassInfo("iVerletParticleContainer");
  cContainer saved(&mWorld);
  saved.SetUniqueID(17);
  saved.SetCollide(false);
  saved.SetGravityForce(cVector3f(0, -3, 1));
  saved.SetDamping(0.2f);
  saved.SetParticleRadius(0.4f);
  saved.SetSlideAmount(0.6f);
  for (int i = 0; i < 3; ++i) {
    cVerletParticle* p = saved.Add(cVector3f(static_cast<float>(i), 1, 0), 0.5f * static_cast<float>(i));
    p->SetPrevPosition(cVector3f(static_cast<float>(i), 2, 0));
    p->SetSmoothPosition(cVector3f(static_cast<float>(i), 3, 0));
    p->AddForce(cVector3f(9, 9, 9));
  }
  cSavedClassData data("c", "iVerletParticleContainer", 0, "");
  pInfo->Save(&saved, &data);
  // The particles as a class array of their count.
  cSavedClassData* pArray = data.FindSubClass("mvParticles");
  ASSERT_NE(pArray, nullptr);
  EXPECT_EQ(pArray->GetTypeName(), "ArrayClass");
  int lSavedCount = 0;
  EXPECT_TRUE(pArray->GetVar("__ElementNum__", eSavedVarType_Int32, &lSavedCount));
  EXPECT_EQ(lSavedCount, 3);

  class cNamed : public cContainer {
   public:
    explicit cNamed(iPhysicsWorld* apWorld) : cContainer(apWorld) { msName = "other"; }
  };
  cNamed loaded(&mWorld);
  for (int i = 0; i < 3; ++i) loaded.Add(cVector3f(0, 0, 0), 1);
  pInfo->Load(&loaded, &data);
  EXPECT_EQ(loaded.GetName(), "c");
  EXPECT_EQ(loaded.GetUniqueID(), 17);
  EXPECT_FALSE(loaded.GetCollide());
  EXPECT_EQ(loaded.GetGravityForce(), cVector3f(0, -3, 1));
  EXPECT_FLOAT_EQ(loaded.GetDamping(), 0.2f);
  EXPECT_FLOAT_EQ(loaded.GetDampingMul(), 0.8f);
  EXPECT_FLOAT_EQ(loaded.GetParticleRadius(), 0.4f);
  EXPECT_FLOAT_EQ(loaded.GetSlideAmount(), 0.6f);
  for (int i = 0; i < 3; ++i) {
    const cVerletParticle* p = loaded.GetParticle(i);
    const float x = static_cast<float>(i);
    EXPECT_EQ(p->GetPosition(), cVector3f(x, 1, 0)) << i;
    EXPECT_EQ(p->GetPrevPosition(), cVector3f(x, 2, 0)) << i;
    EXPECT_EQ(p->GetSmoothPosition(), cVector3f(x, 3, 0)) << i;
    EXPECT_EQ(p->GetInvMass(), 0.5f * x) << i;
    EXPECT_EQ(p->GetForce(), cVector3f(0, 0, 0)) << i;  // the force is not saved
  }

  // Save data without the particle array: a warning, the particles stay, the members still load.
  cSavedClassData bare("c", "iVerletParticleContainer", 0, "");
  int lId = 5;
  bare.AddVar("mlUniqueID", eSavedVarType_Int32, &lId);
  loaded.SetSleeping(true);
  test::cLogCapture log;
  pInfo->Load(&loaded, &bare);
  EXPECT_EQ(log.Count("WARNING: Could not find member variable 'mvParticles' of type 'ArrayClass'\n"), 1);
  EXPECT_EQ(loaded.GetUniqueID(), 5);
  ASSERT_EQ(loaded.GetParticleNum(), 3);
  EXPECT_EQ(loaded.GetParticle(2)->GetPosition(), cVector3f(2, 1, 0));
  EXPECT_FALSE(loaded.GetSleeping());
}

// Without class information for the particles, saving and loading pass them by, and the rest of
// the container is kept.
TEST_F(VerletParticleTest, ParticlesWithoutClassInformationAreNeitherSavedNorLoaded) {
  ClearScriptClassInfos();
  cScriptClassInfo* pInfo = RegisterScriptClassInfo("iVerletParticleContainer");
  ASSERT_EQ(FindScriptClassInfo("cVerletParticle"), nullptr);
  cContainer saved(&mWorld);
  saved.Add(cVector3f(4, 4, 4), 1);
  saved.SetSlideAmount(0.7f);
  cSavedClassData data("c", "iVerletParticleContainer", 0, "");
  pInfo->Save(&saved, &data);
  cContainer loaded(&mWorld);
  loaded.Add(cVector3f(1, 1, 1), 1);
  pInfo->Load(&loaded, &data);
  EXPECT_EQ(loaded.GetParticle(0)->GetPosition(), cVector3f(1, 1, 1));
  EXPECT_FLOAT_EQ(loaded.GetSlideAmount(), 0.7f);
  ClearScriptClassInfos();
}

}  // namespace
}  // namespace vyke
