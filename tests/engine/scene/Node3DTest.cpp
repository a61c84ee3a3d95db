#include "engine/scene/Node3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/scene/Entity3D.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"

namespace vyke {
namespace {

constexpr float kPif = 3.14159265f;

class cPlainEntity : public iEntity3D {
 public:
  using iEntity3D::iEntity3D;
  eEntityType GetEntityType() const override { return eEntityType_LastEnum; }
};

void ExpectNear(const cVector3f& aA, const cVector3f& aB) {
  EXPECT_NEAR(aA.x, aB.x, 1e-5f);
  EXPECT_NEAR(aA.y, aB.y, 1e-5f);
  EXPECT_NEAR(aA.z, aB.z, 1e-5f);
}

TEST(Node3D, WorldMatricesPushDownToChildNodesAndEntities) {
  cNode3D root("root", true);
  cNode3D* pChild = root.CreateChild("child");
  // A new child keeps an identity world matrix until its first update, even under a moved parent.
  root.SetPosition(cVector3f(5, 0, 0));
  cNode3D* pLate = root.CreateChild("late");
  EXPECT_EQ(pLate->GetWorldMatrix(), cMatrixf_Identity);
  EXPECT_EQ(pChild->GetParent(), &root);

  pChild->SetPosition(cVector3f(0, 2, 0));
  ExpectNear(pChild->GetWorldPosition(), cVector3f(5, 2, 0));
  cPlainEntity entity("e");
  entity.SetPosition(cVector3f(1, 0, 0));
  ASSERT_TRUE(pChild->AddEntity(&entity));
  ExpectNear(entity.GetWorldPosition(), cVector3f(6, 2, 0));

  // A quarter turn about y of the root turns the child's (0, 2, 0) not at all and the entity's (1, 0, 0) to (0, 0, -1).
  root.SetMatrix(cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(5, 0, 0)), cMath::MatrixRotateY(kPif / 2)));
  ExpectNear(pChild->GetWorldPosition(), cVector3f(5, 2, 0));
  ExpectNear(entity.GetWorldPosition(), cVector3f(5, 2, -1));
  // Without children updated only the node itself changes.
  root.SetMatrix(cMath::MatrixTranslate(cVector3f(9, 0, 0)), false);
  ExpectNear(root.GetWorldPosition(), cVector3f(9, 0, 0));
  ExpectNear(pChild->GetWorldPosition(), cVector3f(5, 2, 0));
  pChild->RemoveEntity(&entity);
}

TEST(Node3D, AttachingAnEntityTwiceOrRemovingAStrangerIsRefused) {
  cNode3D a("a", true), b("b", true);
  cPlainEntity entity("e");
  EXPECT_FALSE(a.RemoveEntity(&entity));
  ASSERT_TRUE(a.AddEntity(&entity));
  EXPECT_FALSE(b.AddEntity(&entity));
  EXPECT_EQ(a.GetEntities().size(), 1u);
  EXPECT_TRUE(b.GetEntities().empty());
  EXPECT_EQ(entity.GetParentNode(), &a);
  EXPECT_TRUE(a.RemoveEntity(&entity));
  EXPECT_EQ(entity.GetParentNode(), nullptr);
  EXPECT_TRUE(b.AddEntity(&entity));
  b.ClearEntities();
  EXPECT_EQ(entity.GetParentNode(), nullptr);
}

TEST(Node3D, UpdateMatrixFoldsPendingTranslationAndRotationOnce) {
  cNode3D node("n", true);
  node.AddTranslation(cVector3f(1, 2, 3));
  node.UpdateMatrix(true);
  ExpectNear(node.GetLocalPosition(), cVector3f(1, 2, 3));
  ExpectNear(node.GetPendingTranslation(), cVector3f(0, 0, 0));
  node.UpdateMatrix(true);
  ExpectNear(node.GetLocalPosition(), cVector3f(1, 2, 3));

  // A quarter turn about z maps the local x axis to y; the translation stays.
  node.AddRotation(cQuaternion(kPif / 2, cVector3f(0, 0, 1)));
  node.UpdateMatrix(true);
  ExpectNear(cMath::MatrixMul3x3(node.GetLocalMatrix(), cVector3f(1, 0, 0)), cVector3f(0, 1, 0));
  ExpectNear(node.GetWorldPosition(), cVector3f(1, 2, 3));
  EXPECT_EQ(node.GetPendingRotation(), cQuaternion_Identity);
}

// The pending rotation turns the node in its own frame (on the right of the local matrix) and
// the pending translation is added unturned to the translation the node had: a quarter turn
// about x taken under a quarter turn about y sends y to z, then z to x (the other side would
// leave y at z).
TEST(Node3D, PendingRotationTurnsTheNodeInItsOwnFrameAndTranslationIsAddedUnturned) {
  const cQuaternion qX(kPif / 2, cVector3f(1, 0, 0));
  const cMatrixf mtxStart = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(1, 2, 3)), cMath::MatrixRotateY(kPif / 2));
  for (bool bAnim : {false, true}) {
    SCOPED_TRACE(bAnim ? "with the animation matrices" : "plain");
    cNode3D node("n", true);
    node.SetMatrix(mtxStart);
    node.AddRotation(qX);
    node.AddTranslation(cVector3f(0, 0, 1));
    if (bAnim)
      node.UpdateMatrixWithAnimTransforms();
    else
      node.UpdateMatrix(true);
    ExpectNear(cMath::MatrixMul3x3(node.GetLocalMatrix(), cVector3f(0, 1, 0)), cVector3f(1, 0, 0));
    ExpectNear(cMath::MatrixMul3x3(node.GetLocalMatrix(), cVector3f(1, 0, 0)), cVector3f(0, 0, -1));
    ExpectNear(node.GetLocalPosition(), cVector3f(1, 2, 4));
    // The animation form leaves the world matrix to its caller.
    ExpectNear(node.GetWorldPosition(), bAnim ? cVector3f(1, 2, 3) : cVector3f(1, 2, 4));
  }
}

TEST(Node3D, UnnormalizedRotationSumsComposeWhenNormalized) {
  cNode3D node("n", true);
  const cQuaternion q(kPif / 2, cVector3f(0, 0, 1));
  node.AddRotation(q, false);
  node.AddRotation(q, false);
  node.NormalizeRotation();
  // The sum 2q normalises back to q.
  EXPECT_NEAR(node.GetPendingRotation().w, q.w, 1e-6f);
  EXPECT_NEAR(node.GetPendingRotation().v.z, q.v.z, 1e-6f);
  EXPECT_EQ(node.GetRotationSum(), cQuaternion(0, 0, 0, 0));

  cNode3D other("o", true);
  other.AddRotation(cQuaternion(0.5f, 0, 0, 0), false);
  other.NormalizeRotation();
  EXPECT_EQ(other.GetRotationSum(), cQuaternion(0, 0, 0, 0));
  EXPECT_EQ(other.GetPendingRotation(), cQuaternion_Identity);
}

TEST(Node3D, WorldSettersUnderARotatedParent) {
  cNode3D root("root", true);
  root.SetMatrix(cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(10, 0, 0)), cMath::MatrixRotateY(kPif / 2)));
  cNode3D* pChild = root.CreateChild("c");
  // The position setter subtracts only the parent's translation.
  pChild->SetWorldPosition(cVector3f(11, 0, 0));
  ExpectNear(pChild->GetLocalPosition(), cVector3f(1, 0, 0));
  ExpectNear(pChild->GetWorldPosition(), cVector3f(10, 0, -1));
  // The matrix setter inverts the whole parent.
  pChild->SetWorldMatrix(cMath::MatrixTranslate(cVector3f(11, 0, 0)));
  ExpectNear(pChild->GetWorldPosition(), cVector3f(11, 0, 0));
}

TEST(Node3D, AnimTransformsWrapTheLocalMatrix) {
  cNode3D node("n", true);
  node.SetPreTransform(cMath::MatrixTranslate(cVector3f(1, 0, 0)));
  node.SetPostTransform(cMath::MatrixTranslate(cVector3f(0, 1, 0)));
  node.ApplyPreAnimTransform(true);
  EXPECT_EQ(node.GetLocalMatrix(), cMatrixf_Identity);  // not in use yet
  node.SetUsePreTransform(true);
  node.SetUsePostTransform(true);
  node.AddTranslation(cVector3f(0, 0, 1));
  node.UpdateMatrixWithAnimTransforms();
  ExpectNear(node.GetLocalPosition(), cVector3f(1, 1, 1));
  EXPECT_EQ(node.GetWorldMatrix(), cMatrixf_Identity);  // left to the caller
  node.ForceWorldTransformUpdate();
  ExpectNear(node.GetWorldPosition(), cVector3f(1, 1, 1));
}

TEST(Node3D, DeletingANodeFreesOrOrphansItsChildrenAndReleasesItsEntities) {
  cPlainEntity entity("e");
  entity.SetPosition(cVector3f(1, 0, 0));
  cNode3D* pKeep = nullptr;
  {
    cNode3D parent("p", false);
    parent.SetPosition(cVector3f(4, 0, 0));
    pKeep = parent.CreateChild("kept");
    parent.AddEntity(&entity);
    ExpectNear(entity.GetWorldPosition(), cVector3f(5, 0, 0));
  }
  EXPECT_EQ(pKeep->GetParent(), nullptr);
  EXPECT_EQ(entity.GetParentNode(), nullptr);
  ExpectNear(entity.GetWorldPosition(), cVector3f(1, 0, 0));
  {
    // Auto-deleted grandchildren go too; a child deleted first leaves its parent's list.
    cNode3D parent("p", true);
    cNode3D* pChild = parent.CreateChild("c");
    pChild->CreateChild("g");
    delete parent.CreateChild("gone");
    EXPECT_EQ(parent.GetChildNum(), 1);
    pKeep->SetParent(&parent);
    EXPECT_EQ(parent.GetChildNum(), 2);
  }
  // pKeep was deleted by its auto-deleting parent; the sanitizer run checks no leak or double free.
}

TEST(Node3D, SavedMembersAreTheTransformAndFlagsNotTheName) {
  cNode3D node("n", true);
  tMemberVarInfoList lstVars;
  node.AddScriptableMemberVars(lstVars, 0);
  std::vector<std::string> vNames;
  for (const cMemberVarInfo& info : lstVars) vNames.push_back(info.msName);
  EXPECT_EQ(vNames, (std::vector<std::string>{"mbActive", "mlCustomFlags", "mbAutoDeleteChildren", "m_mtxLocalTransform",
                                              "m_mtxWorldTransform", "mbUsePreTransform", "mbUsePostTransform",
                                              "m_mtxPreTransform", "m_mtxPostTransform"}));
}

TEST(Node3D, ASavedNodeReopensWithItsFlagsAndMatricesAsTheyWereWithoutRecomputing) {
  cNode3D node("n", false);
  tMemberVarInfoList lstVars;
  node.AddScriptableMemberVars(lstVars, 0);
  // Bool 0, 32-bit int 5, matrix 16, in the saved order.
  std::vector<int> vTypes;
  for (const cMemberVarInfo& info : lstVars) vTypes.push_back(info.mlType);
  EXPECT_EQ(vTypes, (std::vector<int>{0, 5, 0, 16, 16, 0, 0, 16, 16}));

  cScriptClassInfo* pInfo = RegisterScriptClassInfo("cNode3D");
  node.SetActive(false);
  node.SetCustomFlags(-7);
  node.SetMatrix(cMath::MatrixTranslate(cVector3f(1, 2, 3)));
  node.SetUsePreTransform(true);
  node.SetPreTransform(cMath::MatrixRotateY(kPif / 2));
  node.SetPostTransform(cMath::MatrixTranslate(cVector3f(0, 4, 0)));
  cSavedClassData data("n", "cNode3D", 0, "");
  pInfo->Save(&node, &data);

  // A parent that would move it: loading restores the saved world matrix and recomputes nothing.
  cNode3D parent("p", true);
  parent.SetPosition(cVector3f(100, 0, 0));
  cNode3D* pLoaded = parent.CreateChild("other", true);
  pInfo->Load(pLoaded, &data);
  EXPECT_FALSE(pLoaded->IsActive());
  EXPECT_EQ(pLoaded->GetCustomFlags(), -7);
  EXPECT_FALSE(pLoaded->GetAutoDeleteChildren());
  EXPECT_EQ(pLoaded->GetLocalMatrix(), cMath::MatrixTranslate(cVector3f(1, 2, 3)));
  EXPECT_EQ(pLoaded->GetWorldMatrix(), cMath::MatrixTranslate(cVector3f(1, 2, 3)));
  EXPECT_TRUE(pLoaded->GetUsePreAnimTransform());
  EXPECT_FALSE(pLoaded->GetUsePostAnimTransform());
  EXPECT_EQ(pLoaded->GetPreAnimTransform(), cMath::MatrixRotateY(kPif / 2));
  EXPECT_EQ(pLoaded->GetPostAnimTransform(), cMath::MatrixTranslate(cVector3f(0, 4, 0)));
  EXPECT_EQ(pLoaded->GetName(), "other");
  pLoaded->SetMatrix(pLoaded->GetLocalMatrix());
  ExpectNear(pLoaded->GetWorldPosition(), cVector3f(101, 2, 3));
}

TEST(Node3D, TreeLinksChangeOnlyWhatEachCallNames) {
  cNode3D a("a", false), b("b", false), c("c", false);
  a.SetPosition(cVector3f(1, 0, 0));
  // SetParent joins the new parent's list, stays in the old one's and recomputes nothing.
  c.SetParent(&a);
  c.SetParent(&b);
  EXPECT_EQ(c.GetParent(), &b);
  EXPECT_EQ(a.GetChildNum(), 1);
  EXPECT_EQ(b.GetChildNum(), 1);
  EXPECT_EQ(c.GetWorldMatrix(), cMatrixf_Identity);
  a.RemoveChild(&c);
  EXPECT_EQ(a.GetChildNum(), 0);
  EXPECT_EQ(c.GetParent(), &b);
  // AddChild fills the list alone: the child's world follows its own parent (b), not a.
  a.AddChild(&c);
  EXPECT_EQ(c.GetParent(), &b);
  a.SetPosition(cVector3f(2, 0, 0));
  ExpectNear(c.GetWorldPosition(), cVector3f(0, 0, 0));
  a.RemoveChild(&c);
  b.RemoveChild(&c);
  EXPECT_EQ(b.GetChildNum(), 0);

  // Euler angles compose like the same quaternion; the scale multiplies and moves no matrix.
  cNode3D euler("e", true);
  euler.AddRotation(cVector3f(0, 0, kPif / 2), eEulerRotationOrder_XYZ);
  euler.UpdateMatrix(true);
  ExpectNear(cMath::MatrixMul3x3(euler.GetLocalMatrix(), cVector3f(1, 0, 0)), cVector3f(0, 1, 0));
  euler.AddScale(cVector3f(2, 3, 4));
  euler.AddScale(cVector3f(2, 1, 0.5f));
  EXPECT_EQ(euler.GetScale(), cVector3f(4, 3, 2));
  const cMatrixf mtxBefore = euler.GetLocalMatrix();
  euler.UpdateMatrix(true);
  EXPECT_EQ(euler.GetLocalMatrix(), mtxBefore);

  // Visibility is not a node's: any call answers 0 and changes nothing.
  EXPECT_EQ(a.SetVisible(false, true), 0);
  EXPECT_TRUE(a.IsActive());
}

// A new node stands still and alone: identity matrices, nothing pending, nothing attached.
TEST(Node3D, ANewNodeStartsAtRestWithNothingAttached) {
  cNode3D node("n", false);
  EXPECT_EQ(node.GetScriptableClassName(), "cNode3D");
  EXPECT_EQ(node.GetName(), "n");
  EXPECT_TRUE(node.IsActive());
  EXPECT_EQ(node.GetCustomFlags(), 0);
  EXPECT_FALSE(node.GetAutoDeleteChildren());
  EXPECT_EQ(node.GetLocalMatrix(), cMatrixf_Identity);
  EXPECT_EQ(node.GetWorldMatrix(), cMatrixf_Identity);
  EXPECT_FALSE(node.GetUsePreAnimTransform());
  EXPECT_FALSE(node.GetUsePostAnimTransform());
  EXPECT_EQ(node.GetPreAnimTransform(), cMatrixf_Identity);
  EXPECT_EQ(node.GetPostAnimTransform(), cMatrixf_Identity);
  EXPECT_EQ(node.GetPendingRotation(), cQuaternion_Identity);
  EXPECT_EQ(node.GetRotationSum(), cQuaternion(0, 0, 0, 0));
  EXPECT_EQ(node.GetScale(), cVector3f(1, 1, 1));
  EXPECT_EQ(node.GetPendingTranslation(), cVector3f(0, 0, 0));
  EXPECT_EQ(node.GetParent(), nullptr);
  EXPECT_EQ(node.GetParentEntity(), nullptr);
  EXPECT_TRUE(node.GetEntities().empty());
  EXPECT_EQ(node.GetChildNum(), 0);

  // A child made without arguments has no name and deletes its own children; the iterator walks
  // the children in the order they were made.
  cNode3D* pFirst = node.CreateChild();
  cNode3D* pSecond = node.CreateChild("second", false);
  EXPECT_EQ(pFirst->GetName(), "");
  EXPECT_TRUE(pFirst->GetAutoDeleteChildren());
  EXPECT_FALSE(pSecond->GetAutoDeleteChildren());
  std::unique_ptr<cNode3DIterator> pIt(node.GetChildIterator());
  ASSERT_TRUE(pIt->HasNext());
  EXPECT_EQ(pIt->Next(), pFirst);
  ASSERT_TRUE(pIt->HasNext());
  EXPECT_EQ(pIt->Next(), pSecond);
  EXPECT_FALSE(pIt->HasNext());
  delete pFirst;
  delete pSecond;
}

// Rotations compose newest first (the new one times the pending one), whether added whole or as
// a normalised sum: a quarter turn about x, then one about z, takes y to z (x first turns y to z,
// which z leaves); the other order would take y to -x.
TEST(Node3D, RotationsComposeNewestFirstAndAnimTransformsKeepTheirSides) {
  const cQuaternion qX(kPif / 2, cVector3f(1, 0, 0)), qZ(kPif / 2, cVector3f(0, 0, 1));
  cNode3D whole("w", true);
  whole.AddRotation(qX);
  whole.AddRotation(qZ);
  whole.UpdateMatrix(true);
  ExpectNear(cMath::MatrixMul3x3(whole.GetLocalMatrix(), cVector3f(0, 1, 0)), cVector3f(0, 0, 1));
  cNode3D summed("s", true);
  summed.AddRotation(qX);
  summed.AddRotation(qZ, false);
  summed.AddRotation(qZ, false);
  summed.NormalizeRotation();
  summed.UpdateMatrix(true);
  ExpectNear(cMath::MatrixMul3x3(summed.GetLocalMatrix(), cVector3f(0, 1, 0)), cVector3f(0, 0, 1));

  // A quarter turn about y takes x to -z and z to x. The pre-animation matrix is applied on the
  // right of the local one, the post-animation matrix on the left.
  const cMatrixf mtxTurn = cMath::MatrixRotateY(kPif / 2);
  cNode3D parent("p", true);
  cNode3D* pChild = parent.CreateChild("c");
  parent.SetMatrix(mtxTurn);
  parent.SetPreTransform(cMath::MatrixTranslate(cVector3f(1, 0, 0)));
  parent.SetUsePreTransform(true);
  // Without children updated the child keeps its old world.
  parent.ApplyPreAnimTransform(false);
  ExpectNear(parent.GetWorldPosition(), cVector3f(0, 0, -1));
  ExpectNear(pChild->GetWorldPosition(), cVector3f(0, 0, 0));
  // Applied again it goes on along the turned x axis, and the child follows.
  parent.ApplyPreAnimTransform(true);
  ExpectNear(parent.GetLocalPosition(), cVector3f(0, 0, -2));
  ExpectNear(pChild->GetWorldPosition(), cVector3f(0, 0, -2));

  cNode3D post("post", true);
  post.SetMatrix(cMath::MatrixTranslate(cVector3f(1, 0, 0)));
  post.SetPostTransform(mtxTurn);
  post.ApplyPostAnimTransform(true);
  ExpectNear(post.GetLocalPosition(), cVector3f(1, 0, 0));  // not in use yet
  post.SetUsePostTransform(true);
  post.ApplyPostAnimTransform(true);
  ExpectNear(post.GetWorldPosition(), cVector3f(0, 0, -1));

  // Pre on the right, the pending translation added, then post on the left: local turn with
  // pre (2, 0, 0) puts the translation at (0, 0, -2), plus (1, 0, 0) is (1, 0, -2), turned by
  // the post matrix (-2, 0, -1).
  cNode3D anim("a", true);
  anim.SetMatrix(mtxTurn);
  anim.SetPreTransform(cMath::MatrixTranslate(cVector3f(2, 0, 0)));
  anim.SetPostTransform(mtxTurn);
  anim.SetUsePreTransform(true);
  anim.SetUsePostTransform(true);
  anim.AddTranslation(cVector3f(1, 0, 0));
  anim.AddRotation(qX, false);
  anim.UpdateMatrixWithAnimTransforms();
  ExpectNear(anim.GetLocalPosition(), cVector3f(-2, 0, -1));
  EXPECT_EQ(anim.GetPendingTranslation(), cVector3f(0, 0, 0));
  EXPECT_EQ(anim.GetRotationSum(), cQuaternion(0, 0, 0, 0));
  EXPECT_EQ(anim.GetPendingRotation(), cQuaternion_Identity);
}

// Moved without its children updated, a node's entities stay where they were until they are
// brought up to date; so do its child nodes until the next full update.
TEST(Node3D, EntitiesLeftBehindCatchUpWhenUpdated) {
  cNode3D node("n", true);
  cNode3D* pChild = node.CreateChild("c");
  cPlainEntity entity("e");
  entity.SetPosition(cVector3f(0, 1, 0));
  ASSERT_TRUE(node.AddEntity(&entity));
  node.SetMatrix(cMath::MatrixTranslate(cVector3f(3, 0, 0)), false);
  ExpectNear(entity.GetWorldPosition(), cVector3f(0, 1, 0));
  node.UpdateEntityChildren();
  ExpectNear(entity.GetWorldPosition(), cVector3f(3, 1, 0));
  ExpectNear(pChild->GetWorldPosition(), cVector3f(0, 0, 0));
  node.AddTranslation(cVector3f(1, 0, 0));
  node.UpdateMatrix(false);
  ExpectNear(node.GetWorldPosition(), cVector3f(4, 0, 0));
  ExpectNear(entity.GetWorldPosition(), cVector3f(3, 1, 0));
  node.ForceWorldTransformUpdate();
  ExpectNear(entity.GetWorldPosition(), cVector3f(4, 1, 0));
  ExpectNear(pChild->GetWorldPosition(), cVector3f(4, 0, 0));
  // Switching the node off moves nothing.
  node.SetActive(false);
  EXPECT_FALSE(node.IsActive());
  ExpectNear(entity.GetWorldPosition(), cVector3f(4, 1, 0));
  node.RemoveEntity(&entity);
}

// A node deleted while it hangs under an entity leaves the entity's list, not a parent node's;
// one that hangs under a node leaves that node's list.
TEST(Node3D, ADeletedNodeLeavesTheListItHangsIn) {
  cPlainEntity owner("o");
  cNode3D parent("p", false);
  auto* pUnderEntity = new cNode3D("e", true);
  owner.AddNodeChild(pUnderEntity);
  ASSERT_EQ(owner.GetNodeChildren().size(), 1u);
  delete pUnderEntity;
  EXPECT_TRUE(owner.GetNodeChildren().empty());

  cNode3D* pUnderNode = parent.CreateChild("n");
  cNode3D* pSibling = parent.CreateChild("s");
  delete pUnderNode;
  ASSERT_EQ(parent.GetChildNum(), 1);
  EXPECT_EQ(parent.GetChildren().front(), pSibling);
  delete pSibling;
  EXPECT_EQ(parent.GetChildNum(), 0);
}

// A pending rotation whose w is exactly 1 counts as none: the next rotation replaces it instead
// of being multiplied in, even when the one held was not a unit quaternion.
TEST(Node3D, APendingRotationWithWExactlyOneIsReplaced) {
  const cQuaternion qZ(kPif / 2, cVector3f(0, 0, 1));
  cQuaternion qOdd;
  qOdd.w = 1;
  qOdd.v = cVector3f(1, 0, 0);
  cNode3D node("n", true);
  node.AddRotation(qOdd);
  EXPECT_EQ(node.GetPendingRotation(), qOdd);
  node.AddRotation(qZ);
  EXPECT_EQ(node.GetPendingRotation(), qZ);
}

// A node with both a parent node and a parent entity follows the parent node.
TEST(Node3D, AParentNodeComesBeforeAParentEntity) {
  cPlainEntity owner("o");
  owner.SetPosition(cVector3f(0, 7, 0));
  cNode3D parent("p", false);
  parent.SetPosition(cVector3f(3, 0, 0));
  cNode3D node("n", false);
  node.SetPosition(cVector3f(0, 0, 1));
  owner.AddNodeChild(&node);
  ExpectNear(node.GetWorldPosition(), cVector3f(0, 7, 1));
  node.SetParent(&parent);
  node.ForceWorldTransformUpdate();
  ExpectNear(node.GetWorldPosition(), cVector3f(3, 0, 1));
  owner.RemoveNodeChild(&node);
  parent.RemoveChild(&node);
}

// The world setters look at the parent node alone: without one the argument is the local
// transform itself, even for a node that hangs under an entity (whose world is then applied on
// top).
TEST(Node3D, WorldSettersWithoutAParentNodeTakeTheArgumentAsTheLocalTransform) {
  cPlainEntity owner("o");
  owner.SetPosition(cVector3f(5, 0, 0));
  struct cCase {
    const char* msName;
    bool mbUnderEntity;
    cVector3f mvWorld;  // expected world position after each setter
  };
  const cCase vCases[] = {{"alone", false, cVector3f(1, 2, 3)}, {"under an entity", true, cVector3f(6, 2, 3)}};
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    cNode3D node("n", false);
    if (c.mbUnderEntity) owner.AddNodeChild(&node);
    node.SetWorldPosition(cVector3f(1, 2, 3));
    ExpectNear(node.GetLocalPosition(), cVector3f(1, 2, 3));
    ExpectNear(node.GetWorldPosition(), c.mvWorld);
    const cMatrixf mtxWorld = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(1, 2, 3)), cMath::MatrixRotateY(kPif / 2));
    node.SetWorldMatrix(mtxWorld);
    EXPECT_EQ(node.GetLocalMatrix(), mtxWorld);
    ExpectNear(node.GetWorldPosition(), c.mvWorld);
    if (c.mbUnderEntity) owner.RemoveNodeChild(&node);
  }
}

// An entity taken off its node falls back to its own matrix at once; a child node taken off its
// parent's list stops naming it as its parent, so a later deletion of either leaves nothing
// dangling; one that the list never held keeps its parent.
TEST(Node3D, AnEntityOrChildTakenOffANodeLetsGoOfIt) {
  cNode3D node("n", false);
  node.SetPosition(cVector3f(4, 0, 0));
  cPlainEntity entity("e");
  entity.SetPosition(cVector3f(0, 1, 0));
  ASSERT_TRUE(node.AddEntity(&entity));
  ExpectNear(entity.GetWorldPosition(), cVector3f(4, 1, 0));
  ASSERT_TRUE(node.RemoveEntity(&entity));
  ExpectNear(entity.GetWorldPosition(), cVector3f(0, 1, 0));
  EXPECT_TRUE(node.GetEntities().empty());
  node.SetPosition(cVector3f(8, 0, 0));
  ExpectNear(entity.GetWorldPosition(), cVector3f(0, 1, 0));

  auto pChild = std::make_unique<cNode3D>("c", false);
  pChild->SetParent(&node);
  cNode3D stranger("s", false);
  stranger.RemoveChild(pChild.get());
  EXPECT_EQ(pChild->GetParent(), &node);
  node.RemoveChild(pChild.get());
  EXPECT_EQ(node.GetChildNum(), 0);
  EXPECT_EQ(pChild->GetParent(), nullptr);
  pChild->SetPosition(cVector3f(0, 0, 2));
  ExpectNear(pChild->GetWorldPosition(), cVector3f(0, 0, 2));
}

}  // namespace
}  // namespace vyke
