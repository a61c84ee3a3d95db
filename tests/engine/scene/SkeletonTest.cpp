#include "engine/scene/Skeleton.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "engine/system/Math.h"

using namespace vyke;

namespace {

cMatrixf Translation(float afX, float afY, float afZ) {
  cMatrixf mtx = cMatrixf_Identity;
  mtx.SetTranslation(cVector3f(afX, afY, afZ));
  return mtx;
}

void ExpectVectorNear(const cVector3f& avA, const cVector3f& avB) {
  EXPECT_NEAR(avA.x, avB.x, 1e-5f);
  EXPECT_NEAR(avA.y, avB.y, 1e-5f);
  EXPECT_NEAR(avA.z, avB.z, 1e-5f);
}

}  // namespace

TEST(Skeleton, NewSkeletonHasNoBonesAndAnIdentityRoot) {
  cSkeleton skeleton;
  EXPECT_EQ(skeleton.GetBoneNum(), 0);
  EXPECT_EQ(skeleton.GetScriptableClassName(), "cSkeleton");
  cBone* pRoot = skeleton.GetRootBone();
  EXPECT_EQ(pRoot->GetName(), "__root_bone");
  EXPECT_EQ(pRoot->GetParent(), nullptr);
  EXPECT_EQ(pRoot->GetWorldTransform(), cMatrixf_Identity);
  EXPECT_EQ(skeleton.GetBoneBySid(""), nullptr);
  EXPECT_EQ(skeleton.GetBoneIndexBySid("x"), -1);
}

TEST(Skeleton, BonesAreFoundByIndexNameAndSid) {
  cSkeleton skeleton;
  cBone* pA = skeleton.GetRootBone()->CreateChildBone("arm", "sidA");
  cBone* pB = pA->CreateChildBone("hand", "");
  cBone* pSame = skeleton.GetRootBone()->CreateChildBone("arm", "sidC");
  cBone* pD = pB->CreateChildBone("finger", "");

  EXPECT_EQ(skeleton.GetBoneNum(), 4);
  EXPECT_EQ(skeleton.GetBoneByIndex(0), pA);
  EXPECT_EQ(skeleton.GetBoneByIndex(2), pSame);
  EXPECT_EQ(skeleton.GetBoneByIndex(3), pD);
  EXPECT_EQ(pB->GetParent(), pA);
  EXPECT_EQ(pB->GetSkeleton(), &skeleton);

  // The first bone of a name keeps it.
  EXPECT_EQ(skeleton.GetBoneByName("arm"), pA);
  EXPECT_EQ(skeleton.GetBoneIndexByName("finger"), 3);
  EXPECT_EQ(skeleton.GetBoneIndexByName("leg"), -1);
  EXPECT_EQ(skeleton.GetBoneByName("leg"), nullptr);

  // Sids compare exactly; the empty one finds the first bone made without a sid.
  EXPECT_EQ(skeleton.GetBoneBySid("sidC"), pSame);
  EXPECT_EQ(skeleton.GetBoneIndexBySid("SIDC"), -1);
  EXPECT_EQ(skeleton.GetBoneBySid(""), pB);

  // A bone's bounding radius is 0 until its creator sets one; the skeleton reads it by index.
  EXPECT_EQ(skeleton.GetBoneBoundingRadius(1), 0.0f);
  pB->SetBoundingRadius(0.25f);
  EXPECT_EQ(skeleton.GetBoneBoundingRadius(1), 0.25f);
  EXPECT_EQ(skeleton.GetBoneBoundingRadius(0), 0.0f);

  cBoneIterator it = skeleton.GetRootBone()->GetChildIterator();
  EXPECT_EQ(it.Next(), pA);
  EXPECT_EQ(it.Next(), pSame);
  EXPECT_FALSE(it.HasNext());
}

TEST(Skeleton, TransformChangeMakesDescendantsRecomputeTheirWorldAndInverse) {
  cSkeleton skeleton;
  cBone* pA = skeleton.GetRootBone()->CreateChildBone("a", "");
  pA->SetTransform(Translation(1, 0, 0));
  cBone* pB = pA->CreateChildBone("b", "");
  // Quarter turn about z, then 2 along the rotated x.
  cMatrixf mtxB = cMath::MatrixRotateZ(1.5707964f);
  mtxB.SetTranslation(cVector3f(0, 2, 0));
  pB->SetTransform(mtxB);
  cBone* pC = pB->CreateChildBone("c", "");
  pC->SetTransform(Translation(3, 0, 0));

  // c: (1, 0, 0) + (0, 2, 0) + the quarter turn of (3, 0, 0) = (1, 5, 0).
  ExpectVectorNear(pC->GetWorldTransform().GetTranslation(), cVector3f(1, 5, 0));
  const cMatrixf mtxProduct = cMath::MatrixMul(pC->GetWorldTransform(), pC->GetInvWorldTransform());
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(mtxProduct.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f);

  pA->SetTransform(Translation(10, 0, 0));
  ExpectVectorNear(pC->GetWorldTransform().GetTranslation(), cVector3f(10, 5, 0));
  ExpectVectorNear(cMath::MatrixMul(pC->GetInvWorldTransform(), cVector3f(10, 5, 0)), cVector3f(0, 0, 0));
}

// The inverse is the general one: a bone scaled by 2 and moved by (4, 0, 0) under a parent turned
// a quarter about z maps its world point (0, 4, 0) back to the origin and (0, 6, 0) to (1, 0, 0),
// which a rotation-only inverse (the transpose) would not.
TEST(Skeleton, TheInverseWorldTransformUndoesScaleToo) {
  cSkeleton skeleton;
  cBone* pRoot = skeleton.GetRootBone();
  EXPECT_EQ(pRoot->GetSid(), "");
  EXPECT_EQ(pRoot->GetSkeleton(), &skeleton);
  cBone* pTurn = pRoot->CreateChildBone("turn", "t");
  pTurn->SetTransform(cMath::MatrixRotateZ(1.5707964f));
  cBone* pScaled = pTurn->CreateChildBone("scaled", "s");
  cMatrixf mtxLocal = cMath::MatrixScale(cVector3f(2, 2, 2));
  mtxLocal.SetTranslation(cVector3f(4, 0, 0));
  pScaled->SetTransform(mtxLocal);
  EXPECT_EQ(pScaled->GetLocalTransform(), mtxLocal);
  EXPECT_EQ(pScaled->GetSid(), "s");
  EXPECT_EQ(pScaled->GetName(), "scaled");

  ExpectVectorNear(pScaled->GetWorldTransform().GetTranslation(), cVector3f(0, 4, 0));
  ExpectVectorNear(cMath::MatrixMul(pScaled->GetInvWorldTransform(), cVector3f(0, 4, 0)), cVector3f(0, 0, 0));
  ExpectVectorNear(cMath::MatrixMul(pScaled->GetInvWorldTransform(), cVector3f(0, 6, 0)), cVector3f(1, 0, 0));

  // A change below leaves the bone above as it was.
  pScaled->SetTransform(cMatrixf_Identity);
  ExpectVectorNear(cMath::MatrixMul(pTurn->GetInvWorldTransform(), cVector3f(0, 1, 0)), cVector3f(1, 0, 0));
  ExpectVectorNear(cMath::MatrixMul(pScaled->GetInvWorldTransform(), cVector3f(0, 1, 0)), cVector3f(1, 0, 0));
}

// A bone without a parent takes its local transform as its world one: the root moved by (0, 0, 5)
// carries its children along, and a bone made on its own (never given a parent) is where its
// own transform puts it and owns the children made under it.
TEST(Skeleton, ABoneWithoutAParentIsPlacedByItsOwnTransform) {
  static_assert(std::is_base_of_v<iScriptableBaseClass, cSkeleton>);
  static_assert(!std::is_polymorphic_v<cBone>);

  cSkeleton skeleton;
  cBone* pRoot = skeleton.GetRootBone();
  cBone* pChild = pRoot->CreateChildBone("child", "c");
  pChild->SetTransform(Translation(1, 0, 0));
  EXPECT_EQ(skeleton.GetBoneIndexBySid("c"), 0);
  ExpectVectorNear(pChild->GetWorldTransform().GetTranslation(), cVector3f(1, 0, 0));
  pRoot->SetTransform(Translation(0, 0, 5));
  ExpectVectorNear(pRoot->GetWorldTransform().GetTranslation(), cVector3f(0, 0, 5));
  ExpectVectorNear(pChild->GetWorldTransform().GetTranslation(), cVector3f(1, 0, 5));
  ExpectVectorNear(cMath::MatrixMul(pRoot->GetInvWorldTransform(), cVector3f(0, 0, 5)), cVector3f(0, 0, 0));

  auto pLone = std::make_unique<cBone>("lone", "", &skeleton);
  EXPECT_EQ(pLone->GetParent(), nullptr);
  EXPECT_EQ(pLone->GetSkeleton(), &skeleton);
  cMatrixf mtxLone = cMath::MatrixScale(cVector3f(2, 2, 2));
  mtxLone.SetTranslation(cVector3f(0, 3, 0));
  pLone->SetTransform(mtxLone);
  EXPECT_EQ(pLone->GetWorldTransform(), mtxLone);
  ExpectVectorNear(cMath::MatrixMul(pLone->GetInvWorldTransform(), cVector3f(2, 3, 0)), cVector3f(1, 0, 0));
  cBone* pUnder = pLone->CreateChildBone("under", "");
  EXPECT_EQ(pUnder->GetParent(), pLone.get());
  EXPECT_EQ(skeleton.GetBoneByIndex(1), pUnder);
  pUnder->SetTransform(Translation(1, 0, 0));
  ExpectVectorNear(pUnder->GetWorldTransform().GetTranslation(), cVector3f(2, 3, 0));
  // The lone bone deletes its child (the address sanitizer's leak check holds this); the
  // skeleton's list must then not be read past its own tree.
  pLone.reset();
}

// A bone whose creator never set its transform has the identity as its local one, so it sits
// where its parent is: under a parent at (2, 0, 0) scaled by 3 it is at (2, 0, 0), maps (5, 0, 0)
// back to (1, 0, 0), and its child at local (1, 0, 0) is at (5, 0, 0). Moving the parent later
// moves the unset bone and its child with it.
TEST(Skeleton, ABoneNeverGivenATransformSitsOnItsParent) {
  cSkeleton skeleton;
  cBone* pParent = skeleton.GetRootBone()->CreateChildBone("parent", "");
  cMatrixf mtxParent = cMath::MatrixScale(cVector3f(3, 3, 3));
  mtxParent.SetTranslation(cVector3f(2, 0, 0));
  pParent->SetTransform(mtxParent);
  cBone* pUnset = pParent->CreateChildBone("unset", "");
  EXPECT_EQ(pUnset->GetLocalTransform(), cMatrixf_Identity);
  EXPECT_EQ(pUnset->GetWorldTransform(), mtxParent);
  ExpectVectorNear(cMath::MatrixMul(pUnset->GetInvWorldTransform(), cVector3f(5, 0, 0)), cVector3f(1, 0, 0));

  cBone* pTip = pUnset->CreateChildBone("tip", "");
  pTip->SetTransform(Translation(1, 0, 0));
  ExpectVectorNear(pTip->GetWorldTransform().GetTranslation(), cVector3f(5, 0, 0));

  pParent->SetTransform(Translation(0, 7, 0));
  ExpectVectorNear(pUnset->GetWorldTransform().GetTranslation(), cVector3f(0, 7, 0));
  ExpectVectorNear(pTip->GetWorldTransform().GetTranslation(), cVector3f(1, 7, 0));
  ExpectVectorNear(cMath::MatrixMul(pTip->GetInvWorldTransform(), cVector3f(1, 7, 0)), cVector3f(0, 0, 0));
}
