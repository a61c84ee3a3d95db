#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/physics/CollideData.h"
#include "engine/scene/BoneState.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/Skeleton.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/system/Math.h"
#include "tests/support/SkinnedMeshFixture.h"
#include "tests/support/TestPhysics.h"

namespace vyke {
namespace {

constexpr float kTol = 1e-4f;

void ExpectMatrixNear(const cMatrixf& a, const cMatrixf& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], kTol) << r << "," << c;
}

void Step(cMeshEntity& aEntity, float afTimeStep) {
  aEntity.UpdateLogic(afTimeStep);
  if (aEntity.IsAnimationUpdatePending()) aEntity.UpdateAnimation(afTimeStep);
  aEntity.PostUpdateLogic(afTimeStep);
}

TEST(CollideData, CountsPointsApartFromTheRoomForThemAndCopiesOnlyWrittenPoints) {
  auto* pData = new cCollideData();
  EXPECT_EQ(pData->GetPointNum(), 0);
  EXPECT_EQ(pData->GetScriptableClassName(), "cCollideData");
  pData->SetMaxSize(2);
  test::cTestPhysicsWorld world;
  test::cTestSphereShape a(1), b(1);
  // Centres 1.5 apart: 0.5 of overlap, the contact on A's surface toward B.
  ASSERT_TRUE(world.CheckShapeCollision(&a, cMath::MatrixTranslate(cVector3f(0, 0, 0)), &b,
                                        cMath::MatrixTranslate(cVector3f(1.5f, 0, 0)), *pData, 2, false, 0));
  ASSERT_EQ(pData->GetPointNum(), 1);
  pData->GetPoint(1).mfDepth = 7;
  pData->mlNumOfPoints = 2;
  pData->SetMaxSize(4);
  EXPECT_EQ(pData->GetPointNum(), 2);
  EXPECT_NEAR(pData->GetPoint(0).mvPoint.x, 1, kTol);
  EXPECT_NEAR(pData->GetPoint(0).mvNormal.x, -1, kTol);
  EXPECT_NEAR(pData->GetPoint(0).mfDepth, 0.5f, kTol);
  EXPECT_EQ(pData->GetPoint(1).mfDepth, 7);

  cCollideData copy(*pData);
  EXPECT_EQ(copy.mvContactPoints.size(), 2u);
  EXPECT_EQ(copy.GetPoint(1).mfDepth, 7);
  EXPECT_EQ(copy.GetRefCount(), 1);
  // A count beyond the room (written by hand) copies only what is there.
  pData->mlNumOfPoints = 9;
  cCollideData clipped(*pData);
  EXPECT_EQ(clipped.mvContactPoints.size(), 4u);

  pData->AddRef();
  pData->Release();
  EXPECT_EQ(pData->GetRefCount(), 1);
  pData->Release();  // the last release deletes it (checked by the sanitizer build)

  // A world without shape tests reports no contact and clears the count.
  cCollideData data;
  data.mlNumOfPoints = 3;
  iPhysicsWorld& base = world;
  EXPECT_FALSE(base.iPhysicsWorld::CheckShapeCollision(&a, cMatrixf_Identity, &b, cMatrixf_Identity, data, 1, false, 0));
  EXPECT_EQ(data.GetPointNum(), 0);
}

// The skinned fixture with a third bone under "tip" and bodies on "root" and "hand".
class cSkeletonPhysicsTest : public ::testing::Test {
 protected:
  cSkeletonPhysicsTest() {
    mpMesh = test::MakeSkinnedMesh(new test::cCopyableTestVertexBuffer());
    mpMesh->GetSkeleton()->GetBoneByName("tip")->CreateChildBone("hand", "hand")->SetTransform(
        cMath::MatrixTranslate(cVector3f(0, 1, 0)));
    // Ragdoll meshes come with animations; this one is never played.
    mpMesh->AddAnimation(test::MakePoseAnimation("idle", cVector3f(0, 0, 0), 0));
    mpEntity = std::make_unique<cMeshEntity>("actor", mpMesh.get(), nullptr, nullptr, nullptr);
    mpEntity->SetForceAnimationUpdate(true);
    mpRoot = mpEntity->GetBoneStateFromName("root");
    mpTip = mpEntity->GetBoneStateFromName("tip");
    mpHand = mpEntity->GetBoneStateFromName("hand");
    mpRoot->SetBody(&mRootBody);
    mpHand->SetBody(&mHandBody);
    mpRoot->SetColliderBody(&mRootCollider);
    mpTip->SetColliderBody(&mTipCollider);
    // The hand's body sits half a unit above its bone.
    mpHand->SetBodyMatrix(cMath::MatrixTranslate(cVector3f(0, 0.5f, 0)));
  }
  void SettleBodies() { mRootBody.mbEnabled = mHandBody.mbEnabled = false; }

  std::unique_ptr<cMesh> mpMesh;
  std::unique_ptr<cMeshEntity> mpEntity;
  cBoneState* mpRoot;
  cBoneState* mpTip;
  cBoneState* mpHand;
  test::cTestPhysicsBody mRootBody{1, "root"};
  test::cTestPhysicsBody mHandBody{1, "hand"};
  test::cTestSphereShape mColliderShape{0.3f};
  test::cTestPhysicsBody mRootCollider{0, "rootCollider", &mColliderShape};
  test::cTestPhysicsBody mTipCollider{0, "tipCollider", &mColliderShape};
};

TEST_F(cSkeletonPhysicsTest, BonesFollowTheRagdollUntilItHasRestedThreeSteps) {
  mpEntity->SetSkeletonPhysicsActive(true);
  EXPECT_TRUE(mRootBody.IsActive());
  EXPECT_TRUE(mRootBody.mbEnabled);
  EXPECT_FALSE(mpEntity->CanSleep());

  // A body still awake keeps the count at 0; the bones follow the bodies.
  mRootBody.SetMatrix(cMath::MatrixTranslate(cVector3f(2, 0, 0)));
  mHandBody.SetMatrix(cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(2, 3, 1)), cMath::MatrixRotateX(0.5f)));
  Step(*mpEntity, 0.1f);
  EXPECT_EQ(mpEntity->GetSkeletonPhysicsSleepCount(), 0);
  ExpectMatrixNear(mpRoot->GetWorldMatrix(), mRootBody.GetWorldMatrix());
  // The tip has no body: it keeps its local matrix under the moved root.
  ExpectMatrixNear(mpTip->GetLocalMatrix(), cMath::MatrixTranslate(cVector3f(0, 1, 0)));
  ExpectMatrixNear(mpTip->GetWorldMatrix(), cMath::MatrixTranslate(cVector3f(2, 1, 0)));
  // The hand is placed from its body, relative to the tip's current world matrix.
  ExpectMatrixNear(mpHand->GetWorldMatrix(),
                   cMath::MatrixMul(mHandBody.GetWorldMatrix(), cMath::MatrixTranslate(cVector3f(0, -0.5f, 0))));

  SettleBodies();
  for (int lExpected : {1, 2, 3}) {
    Step(*mpEntity, 0.1f);
    EXPECT_EQ(mpEntity->GetSkeletonPhysicsSleepCount(), lExpected);
  }
  EXPECT_TRUE(mpEntity->CanSleep());
  // Settled: a body moved now no longer moves its bone.
  mRootBody.SetMatrix(cMath::MatrixTranslate(cVector3f(9, 0, 0)));
  Step(*mpEntity, 0.1f);
  ExpectMatrixNear(mpRoot->GetWorldMatrix(), cMath::MatrixTranslate(cVector3f(2, 0, 0)));

  // Without leave to sleep the ragdoll counts as settled at once.
  mpEntity->SetSkeletonPhysicsCanSleep(false);
  mpEntity->SetSkeletonPhysicsActive(true);
  for (int i = 0; i < 2; ++i) {
    Step(*mpEntity, 0.1f);
    EXPECT_EQ(mpEntity->GetSkeletonPhysicsSleepCount(), 3);
  }
}

// A ragdoll at rest for more than three steps keeps its CPU-skinned copy as last skinned.
TEST_F(cSkeletonPhysicsTest, ACpuSkinnedCopyOfARestingRagdollIsSkinnedOnceUntilItsFlagIsReset) {
  mpEntity->SetSoftwareSkinning(true);
  cSubMeshEntity* pSub = mpEntity->GetSubMeshEntity(0);
  auto* pCopy = static_cast<test::cCopyableTestVertexBuffer*>(pSub->GetDynVertexBuffer());
  ASSERT_NE(pCopy, nullptr);
  mpEntity->SetSkeletonPhysicsActive(true);
  SettleBodies();
  // Rested three steps: settled, but not yet past 3, so every frame still skins.
  for (int i = 0; i < 3; ++i) Step(*mpEntity, 0.1f);
  ASSERT_EQ(mpEntity->GetSkeletonPhysicsSleepCount(), 3);
  pSub->UpdateGraphicsForFrame(0);
  pSub->UpdateGraphicsForFrame(0);
  EXPECT_EQ(pCopy->mlUpdateCalls, 2);
  EXPECT_TRUE(pSub->GetGraphicsUpdated());

  Step(*mpEntity, 0.1f);
  ASSERT_EQ(mpEntity->GetSkeletonPhysicsSleepCount(), 4);
  pSub->UpdateGraphicsForFrame(0);
  pSub->UpdateGraphicsForFrame(0);
  EXPECT_EQ(pCopy->mlUpdateCalls, 2);
  // The entity's reset clears the flag and wakes the entity, which starts the rest count anew:
  // every frame skins again until the ragdoll has rested past three steps once more.
  mpEntity->ResetGraphicsUpdated();
  EXPECT_FALSE(pSub->GetGraphicsUpdated());
  EXPECT_EQ(mpEntity->GetSkeletonPhysicsSleepCount(), 0);
  pSub->UpdateGraphicsForFrame(0);
  pSub->UpdateGraphicsForFrame(0);
  EXPECT_EQ(pCopy->mlUpdateCalls, 4);
  for (int i = 0; i < 4; ++i) Step(*mpEntity, 0.1f);
  ASSERT_EQ(mpEntity->GetSkeletonPhysicsSleepCount(), 4);
  pSub->UpdateGraphicsForFrame(0);
  EXPECT_EQ(pCopy->mlUpdateCalls, 4);
}

TEST_F(cSkeletonPhysicsTest, FadeHandsTheBonesBackToTheAnimationAndSwitchesOffInTheFifthStep) {
  mpEntity->SetSkeletonPhysicsActive(true);
  mRootBody.SetMatrix(cMath::MatrixTranslate(cVector3f(2, 0, 0)));
  Step(*mpEntity, 0.1f);
  mpEntity->FadeSkeletonPhysicsWeight(0.5f);
  EXPECT_FALSE(mRootBody.IsActive());
  for (int lStep = 1; lStep <= 5; ++lStep) {
    Step(*mpEntity, 0.1f);
    EXPECT_EQ(mpEntity->GetSkeletonPhysicsActive(), lStep < 5) << lStep;
    if (lStep == 2) {
      // Weight 0.6: 60 % of the way from the bind pose to the ragdoll pose.
      EXPECT_NEAR(mpEntity->GetSkeletonPhysicsWeight(), 0.6f, kTol);
      EXPECT_NEAR(mpRoot->GetWorldPosition().x, 1.2f, kTol);
    }
  }
  EXPECT_EQ(mpEntity->GetSkeletonPhysicsWeight(), 1);
  EXPECT_EQ(mRootBody.mvLinearVelocity, cVector3f(0, 0, 0));
  EXPECT_EQ(mRootBody.mvAngularVelocity, cVector3f(0, 0, 0));
  Step(*mpEntity, 0.1f);
  ExpectMatrixNear(mpRoot->GetWorldMatrix(), cMatrixf_Identity);

  // A fade while physics is off does nothing.
  mpEntity->FadeSkeletonPhysicsWeight(0.5f);
  EXPECT_EQ(mpEntity->GetSkeletonPhysicsWeight(), 1);
}

TEST_F(cSkeletonPhysicsTest, CollidersFollowTheAnimatedBonesOnlyWhileTheRagdollIsOff) {
  mRootCollider.SetActive(false);
  mpEntity->SetSkeletonPhysicsActive(true);
  mpEntity->SetSkeletonCollidersActive(true);
  EXPECT_FALSE(mRootCollider.IsActive());  // left as it was while the ragdoll is on
  // Switching the ragdoll off hands the bone back to its collider.
  mpEntity->SetSkeletonPhysicsActive(false);
  EXPECT_TRUE(mRootCollider.IsActive());

  mpEntity->SetPosition(cVector3f(0, 0, 4));
  Step(*mpEntity, 0.1f);
  ExpectMatrixNear(mTipCollider.GetWorldMatrix(), cMath::MatrixTranslate(cVector3f(0, 1, 4)));
  mpEntity->SetSkeletonCollidersActive(false);
  EXPECT_FALSE(mRootCollider.IsActive());
}

TEST_F(cSkeletonPhysicsTest, ColliderShapeTestStopsAtTheFirstContactUnlessListsAreAsked) {
  test::cTestPhysicsWorld world;
  test::cTestSphereShape probe(0.3f);
  const cMatrixf mtxBetween = cMath::MatrixTranslate(cVector3f(0, 0.5f, 0));  // touches root and tip

  EXPECT_TRUE(mpEntity->CheckColliderShapeCollision(&world, &probe, mtxBetween));
  EXPECT_EQ(world.mlShapeTests, 1);

  std::vector<int> vBones;
  std::vector<cVector3f> vPoints;
  EXPECT_TRUE(mpEntity->CheckColliderShapeCollision(&world, &probe, mtxBetween, &vPoints, &vBones));
  EXPECT_EQ(world.mlShapeTests, 3);
  EXPECT_EQ(vBones, (std::vector<int>{0, 1}));
  ASSERT_EQ(vPoints.size(), 2u);
  EXPECT_NEAR(vPoints[0].y, 0.3f, kTol);  // on the root collider's surface toward the probe
  EXPECT_NEAR(vPoints[1].y, 0.7f, kTol);

  vBones.clear();
  EXPECT_TRUE(mpEntity->CheckColliderShapeCollision(&world, &probe, cMath::MatrixTranslate(cVector3f(0, 1.4f, 0)),
                                                   nullptr, &vBones));
  EXPECT_EQ(vBones, std::vector<int>{1});
  EXPECT_FALSE(mpEntity->CheckColliderShapeCollision(&world, &probe, cMath::MatrixTranslate(cVector3f(5, 0, 0))));
  EXPECT_FALSE(mpEntity->CheckColliderShapeCollision(nullptr, &probe, mtxBetween));
}

TEST_F(cSkeletonPhysicsTest, AligningPutsEachRagdollBodyOnItsBoneAndRestartsTheRestCount) {
  // Posed by animation (as a map load poses an entity), the bodies are brought to the bones.
  mpEntity->SetPosition(cVector3f(0, 0, 4));
  mpRoot->SetMatrix(cMath::MatrixRotateZ(0.5f), true);
  mpEntity->AlignBodiesToSkeleton(false);
  const cMatrixf mtxRoot = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0, 0, 4)), cMath::MatrixRotateZ(0.5f));
  const cMatrixf mtxHand = cMath::MatrixMul(mtxRoot, cMath::MatrixTranslate(cVector3f(0, 2, 0)));
  ExpectMatrixNear(mRootBody.GetWorldMatrix(), mtxRoot);
  ExpectMatrixNear(mHandBody.GetWorldMatrix(), cMath::MatrixMul(mtxHand, cMath::MatrixTranslate(cVector3f(0, 0.5f, 0))));
  // Colliders are not ragdoll bodies: they stay where they were.
  ExpectMatrixNear(mTipCollider.GetWorldMatrix(), cMatrixf_Identity);

  // A settled ragdoll aligned again counts its rest from the start.
  mpEntity->SetSkeletonPhysicsActive(true);
  SettleBodies();
  for (int i = 0; i < 3; ++i) Step(*mpEntity, 0.1f);
  ASSERT_EQ(mpEntity->GetSkeletonPhysicsSleepCount(), 3);
  ASSERT_TRUE(mpEntity->CanSleep());
  mpEntity->AlignBodiesToSkeleton(true);
  EXPECT_EQ(mpEntity->GetSkeletonPhysicsSleepCount(), 0);
  EXPECT_FALSE(mpEntity->CanSleep());
  ExpectMatrixNear(mHandBody.GetWorldMatrix(),
                   cMath::MatrixMul(mpHand->GetWorldMatrix(), cMath::MatrixTranslate(cVector3f(0, 0.5f, 0))));
}

TEST_F(cSkeletonPhysicsTest, TransformFromSkeletonIsTheRootPositionWithItsTurnAboutY) {
  mpEntity->SetPosition(cVector3f(3, 0, 0));
  cVector3f vPos, vAngles;
  ExpectMatrixNear(mpEntity->CalculateTransformFromSkeleton(&vPos, &vAngles), cMath::MatrixTranslate(cVector3f(3, 0, 0)));
  EXPECT_NEAR(vAngles.y, 0, kTol);
  EXPECT_NEAR(vPos.x, 3, kTol);

  mpRoot->SetMatrix(cMath::MatrixRotateY(0.5f), true);
  mpEntity->CalculateTransformFromSkeleton(nullptr, &vAngles);
  const float fTurn = std::remainder(vAngles.y, 2 * 3.14159265f);
  EXPECT_NEAR(std::fabs(fTurn), 0.5f, kTol);

  cMesh plain("crate.msh", u"/crate.msh", nullptr, nullptr);
  cMeshEntity crate("crate", &plain, nullptr, nullptr, nullptr);
  ExpectMatrixNear(crate.CalculateTransformFromSkeleton(), cMatrixf_Identity);
}

}  // namespace
}  // namespace vyke
