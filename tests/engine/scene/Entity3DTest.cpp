/*
 * Checks how an entity's world transform is built from its own matrix and a parent entity or
 * parent node, and what has to follow a change: child entities, attached nodes, callbacks, the
 * bounding volume and the update counter. A minimal entity class and a recording callback supply
 * the counts that the assertions read. The later tests fill a member list from one object, save
 * through it and load the result into a second object. No state is shared between tests, so
 * several of them lean on scope and deletion order to show which links are cleared when an entity
 * goes.
 */
#include "engine/scene/Entity3D.h"

#include <gtest/gtest.h>

#include <iterator>

#include "engine/graphics/EntityCallback.h"
#include "engine/scene/RenderableEntity.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"

namespace vyke {
namespace {

constexpr float kPif = 3.14159265f;

// The smallest entity that can be instantiated. It overrides OnSetActive only to count how often
// the base class reports a change of the active state.
class cPlainEntity : public iEntity3D {
 public:
  using iEntity3D::iEntity3D;
  eEntityType GetEntityType() const override { return eEntityType_LastEnum; }
  int mlActiveCalls = 0;

 protected:
  void OnSetActive(bool) override { ++mlActiveCalls; }
};

class cCountingCallback : public iEntityCallback {
 public:
  void OnTransformUpdate(iEntity3D* apEntity) override {
    ++mlCalls;
    // The position is read back from inside the call, so a test can tell that the world matrix was
    // already up to date when the callback ran, not just that it ran.
    mvLastPos = apEntity->GetWorldPosition();
  }
  int mlCalls = 0;
  cVector3f mvLastPos;
};

// Compares with a tolerance because the rotations go through sine and cosine of a rounded pi,
// which leaves tiny residues where an exact result would be zero.
void ExpectNear(const cVector3f& aA, const cVector3f& aB) {
  EXPECT_NEAR(aA.x, aB.x, 1e-5f);
  EXPECT_NEAR(aA.y, aB.y, 1e-5f);
  EXPECT_NEAR(aA.z, aB.z, 1e-5f);
}

TEST(Entity3D, ChildrenFollowTheirParentAtOnce) {
  cPlainEntity parent("p"), child("c");
  EXPECT_EQ(child.GetWorldMatrix(), cMatrixf_Identity);
  EXPECT_EQ(child.GetTransformUpdateCount(), 0);
  parent.SetPosition(cVector3f(10, 0, 0));
  EXPECT_EQ(parent.GetTransformUpdateCount(), 1);
  child.SetPosition(cVector3f(1, 0, 0));
  parent.SetID(tID(0, 77, 3));
  // The identifier is given to the parent before the link is made, and the child is then expected
  // to report that same identifier. The world position becomes 10 + 1 = 11 without any call on the
  // child.
  parent.AddChild(&child);
  ExpectNear(child.GetWorldPosition(), cVector3f(11, 0, 0));
  EXPECT_EQ(child.GetParentID(), tID(0, 77, 3));
  parent.SetPosition(cVector3f(20, 0, 0));
  ExpectNear(child.GetWorldPosition(), cVector3f(21, 0, 0));
  EXPECT_FALSE(child.HasParent());  // a parent entity alone does not count

  // Moving to another parent leaves the old one's list; removal keeps the matrix until the next change.
  cPlainEntity other("o");
  other.AddChild(&child);
  EXPECT_FALSE(parent.IsChild(&child));
  EXPECT_TRUE(other.IsChild(&child));
  // Removal clears both the pointer and the stored parent identifier; deleting a parent, tested
  // further down, clears only the pointer.
  other.RemoveChild(&child);
  EXPECT_EQ(child.GetEntityParent(), nullptr);
  EXPECT_EQ(child.GetParentID(), tID_Invalid);
  // The second parent was never moved from the origin, so the child's world position equals its
  // own local (1, 0, 0).
  ExpectNear(child.GetWorldPosition(), cVector3f(1, 0, 0));
  // Nothing is asserted here: the call only has to return when given null.
  parent.AddChild(nullptr);
}

TEST(Entity3D, WorldSettersInvertTheRotatedParentEntity) {
  cPlainEntity parent("p"), child("c");
  // The product applies the rotation first and the translation second. A local (2, 0, 0) turns by
  // 90 degrees about y into (0, 0, -2), and adding (3, 0, 0) gives the world position (3, 0, -2)
  // used below.
  parent.SetMatrix(cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(3, 0, 0)), cMath::MatrixRotateY(kPif / 2)));
  parent.AddChild(&child);
  child.SetWorldPosition(cVector3f(3, 0, -2));
  ExpectNear(child.GetWorldPosition(), cVector3f(3, 0, -2));
  ExpectNear(child.GetLocalPosition(), cVector3f(2, 0, 0));
  // Here a whole matrix is set, so the local matrix has to undo the parent's rotation as well as
  // its offset.
  child.SetWorldMatrix(cMath::MatrixTranslate(cVector3f(0, 5, 0)));
  ExpectNear(child.GetWorldPosition(), cVector3f(0, 5, 0));
}

TEST(Entity3D, AParentNodeWinsOverAParentEntity) {
  cPlainEntity parent("p"), child("c");
  parent.SetPosition(cVector3f(10, 0, 0));
  parent.AddChild(&child);
  cNode3D node("n", true);
  node.SetPosition(cVector3f(0, 7, 0));
  node.AddEntity(&child);
  // The node replaces the parent entity instead of adding to it: the result is (0, 7, 0) and not
  // (10, 7, 0).
  ExpectNear(child.GetWorldPosition(), cVector3f(0, 7, 0));
  // The link to the parent entity survived in the meantime, so leaving the node brings its offset
  // of 10 back at once.
  node.RemoveEntity(&child);
  ExpectNear(child.GetWorldPosition(), cVector3f(10, 0, 0));
}

TEST(Entity3D, AttachedNodesFollowAndLeaveWithTheEntity) {
  // Declared outside the inner block so that it outlives both entities and can be examined after
  // they are destroyed.
  cNode3D node("n", true);
  node.SetPosition(cVector3f(0, 1, 0));
  {
    cPlainEntity owner("o");
    owner.SetPosition(cVector3f(2, 0, 0));
    owner.AddNodeChild(&node);
    ExpectNear(node.GetWorldPosition(), cVector3f(2, 1, 0));
    owner.SetPosition(cVector3f(4, 0, 0));
    ExpectNear(node.GetWorldPosition(), cVector3f(4, 1, 0));
    cPlainEntity second("s");
    // A node hangs on one entity at a time: attaching it to the second must also take it off the
    // first one's list.
    second.AddNodeChild(&node);
    EXPECT_TRUE(owner.GetNodeChildren().empty());
    EXPECT_EQ(node.GetParentEntity(), &second);
    second.RemoveNodeChild(&node);
    // The node goes back to the first entity so that the block ends with an owner still holding
    // it. That destructor has to clear the node's back pointer, or the check after the block would
    // find it pointing at a dead object.
    owner.AddNodeChild(&node);
  }
  EXPECT_EQ(node.GetParentEntity(), nullptr);
}

TEST(Entity3D, CallbacksRunOnEveryMoveAndAreRemovedWithAllTheirEntries) {
  cPlainEntity entity("e");
  cCountingCallback callback;
  entity.AddCallback(&callback);
  // Registering the same object twice is deliberate: duplicates are kept, so one move produces two
  // calls.
  entity.AddCallback(&callback);
  entity.SetPosition(cVector3f(1, 2, 3));
  EXPECT_EQ(callback.mlCalls, 2);
  ExpectNear(callback.mvLastPos, cVector3f(1, 2, 3));
  // Passing false recomputes the transform without running the callbacks, so the count stays at 2.
  entity.UpdateWorldTransform(false);
  EXPECT_EQ(callback.mlCalls, 2);
  // One removal takes out both entries; if a single one were left, the next move would raise the
  // count to 3.
  entity.RemoveCallback(&callback);
  entity.SetPosition(cVector3f(0, 0, 0));
  EXPECT_EQ(callback.mlCalls, 2);
}

TEST(Entity3D, BoundingVolumeFollowsTheWorldTransform) {
  cPlainEntity entity("e");
  // A size of 2 reaches 1 to either side of the centre, so at x = 5 the volume spans 4 to 6.
  entity.GetBoundingVolume()->SetSize(cVector3f(2, 2, 2));
  entity.SetPosition(cVector3f(5, 0, 0));
  ExpectNear(entity.GetBoundingVolume()->GetMin(), cVector3f(4, -1, -1));
  ExpectNear(entity.GetBoundingVolume()->GetMax(), cVector3f(6, 1, 1));
  // From here the volume keeps the last transform it was given: the entity moves on to 9 while the
  // centre stays at 5.
  entity.SetApplyTransformToBV(false);
  entity.SetPosition(cVector3f(9, 0, 0));
  ExpectNear(entity.GetBoundingVolume()->GetWorldCenter(), cVector3f(5, 0, 0));
}

TEST(Entity3D, SetActiveTellsOnlyOfChanges) {
  cPlainEntity entity("e");
  // A new entity is already active, so this is no change and must not be reported. Of the two
  // calls with false below, only the first one counts.
  entity.SetActive(true);
  EXPECT_EQ(entity.mlActiveCalls, 0);
  entity.SetActive(false);
  entity.SetActive(false);
  EXPECT_EQ(entity.mlActiveCalls, 1);
  EXPECT_FALSE(entity.IsActive());
}

TEST(Entity3D, ClassNamesOfTheEntityTypes) {
  // The types are written as plain numbers, which pins the numeric values as well as the names.
  // Values outside the named range, including a negative one, fall back to the base class name.
  const std::pair<int, const char*> kCases[] = {
      {0, "cBeam"},          {4, "cMeshEntity"},   {7, "cDummyRenderable"}, {17, "cLightDirectional"},
      {20, "iPhysicsBody"},  {23, "cSoundEntity"}, {24, "iEntity3D"},       {1000, "iEntity3D"},
      {-1, "iEntity3D"}};
  for (const auto& [lType, sName] : kCases)
    EXPECT_STREQ(iEntity3D::EntityTypeToClassName(static_cast<eEntityType>(lType)), sName) << lType;
}

TEST(Entity3D, LoadingRestoresMembersAndRecomputesOnce) {
  cPlainEntity saved("saved");
  saved.SetID(tID(1, 500, 9));
  saved.SetPosition(cVector3f(3, 4, 5));
  tMemberVarInfoList lstVars;
  saved.AddScriptableMemberVars(lstVars, 0);
  cSavedClassData data("e", "iEntity3D", 0, "");
  saved.SaveScriptableVars(&data, lstVars, 0);
  EXPECT_EQ(data.GetVarNum(), 7);

  cPlainEntity loaded("other");
  cCountingCallback callback;
  loaded.AddCallback(&callback);
  loaded.SetPosition(cVector3f(1, 1, 1));
  loaded.LoadScriptableVars(&data, lstVars, 0);
  EXPECT_EQ(loaded.GetName(), "saved");
  EXPECT_EQ(loaded.GetID(), tID(1, 500, 9));
  ExpectNear(loaded.GetWorldPosition(), cVector3f(3, 4, 5));
  EXPECT_EQ(loaded.GetTransformUpdateCount(), 1);
  // The callback ran once for the move and once for the load, yet the update counter above reads
  // 1, so the counter does not tell how many recomputations an object has seen across a load.
  EXPECT_EQ(callback.mlCalls, 2);
}

TEST(Entity3D, SavedMembersKeepTheirNamesTypesAndOrder) {
  cPlainEntity saved("saved");
  saved.SetParentID(tID(1, 40, 2));
  // A new entity starts active and with its volume following it, so setting both to false lets the
  // checks at the end tell a restored value from a default.
  saved.SetActive(false);
  saved.SetApplyTransformToBV(false);
  saved.SetCustomRotatePivot(cVector3f(0, 2, 0));
  tMemberVarInfoList lstVars;
  saved.AddScriptableMemberVars(lstVars, 0);
  const std::pair<const char*, int> kMembers[] = {
      {"msName", 23}, {"mID", 27}, {"mParentID", 27}, {"mbIsActive", 0}, {"m_mtxLocalTransform", 16},
      {"mbApplyTransformToBV", 0}, {"mvCustomRotatePivot", 13}};
  // This stops the test on a mismatch because the loop below advances the list iterator in step
  // with the table and would run past the end of a shorter list.
  ASSERT_EQ(lstVars.size(), std::size(kMembers));
  auto it = lstVars.begin();
  for (const auto& [sName, lType] : kMembers) {
    EXPECT_EQ(it->msName, sName);
    EXPECT_EQ(it->mlType, lType) << sName;
    ++it;
  }

  cSavedClassData data("e", "iEntity3D", 0, "");
  saved.SaveScriptableVars(&data, lstVars, 0);
  cPlainEntity loaded("other");
  loaded.LoadScriptableVars(&data, lstVars, 0);
  // The parent's identifier comes back as stored; nothing links the entity to a parent yet.
  EXPECT_EQ(loaded.GetParentID(), tID(1, 40, 2));
  EXPECT_EQ(loaded.GetEntityParent(), nullptr);
  EXPECT_FALSE(loaded.IsActive());
  EXPECT_FALSE(loaded.GetApplyTransformToBV());
  EXPECT_EQ(loaded.GetCustomRotatePivot(), cVector3f(0, 2, 0));
}

TEST(Entity3D, ADeletedParentLeavesItsChildrenUnlinkedWhereTheyWere) {
  cPlainEntity first("first"), second("second");
  // Created on the heap so that the test can delete it while both children are still alive.
  auto* pParent = new cPlainEntity("parent");
  pParent->SetID(tID(2, 31, 5));
  // The unique identifier is the middle one of the three numbers.
  EXPECT_EQ(pParent->GetUniqueID(), 31);
  pParent->SetPosition(cVector3f(0, 0, 4));
  pParent->AddChild(&first);
  pParent->AddChild(&second);

  // The iterator is a separate object that the caller must delete. It yields the children in the
  // order they were added.
  cEntity3DIterator* pIt = pParent->GetChildIterator();
  ASSERT_TRUE(pIt->HasNext());
  EXPECT_EQ(pIt->Next(), &first);
  EXPECT_EQ(pIt->Next(), &second);
  EXPECT_FALSE(pIt->HasNext());
  delete pIt;

  delete pParent;
  for (cPlainEntity* pChild : {&first, &second}) {
    EXPECT_EQ(pChild->GetEntityParent(), nullptr);
    // The identifier is a plain stored value and outlives the parent. The position below stays at
    // the parent's 4 as well, since deletion does not recompute the children.
    EXPECT_EQ(pChild->GetParentID(), tID(2, 31, 5));
    ExpectNear(pChild->GetWorldPosition(), cVector3f(0, 0, 4));
  }
}

TEST(RenderableEntity, RenderSideAnswersFromTheEntity) {
  cDummyRenderable dummy("d");
  iRenderable* pRenderable = &dummy;
  dummy.SetName("renamed");
  EXPECT_EQ(pRenderable->GetRenderName(), "renamed");
  EXPECT_EQ(pRenderable->GetRenderType(), eRenderableType_LastEnum);
  EXPECT_EQ(dummy.GetEntityType(), eEntityType_DummyRenderable);
  EXPECT_FALSE(pRenderable->IsStatic());

  cCountingCallback callback;
  // Registered through the render side but triggered by moving the entity: both sides reach the
  // same callbacks.
  pRenderable->AddCallback(&callback);
  dummy.SetPosition(cVector3f(2, 3, 4));
  EXPECT_EQ(callback.mlCalls, 1);
  const int lCount = pRenderable->GetMatrixUpdateCount();
  // Raises the update count by one but stays silent towards callbacks, unlike a move.
  pRenderable->UpdateTransformForRender();
  EXPECT_EQ(callback.mlCalls, 1);
  EXPECT_EQ(pRenderable->GetMatrixUpdateCount(), lCount + 1);

  // A zero-size volume centred on the world position.
  ExpectNear(pRenderable->GetRenderBV()->GetMin(), cVector3f(2, 3, 4));
  ExpectNear(pRenderable->GetRenderBV()->GetMax(), cVector3f(2, 3, 4));
  ExpectNear(pRenderable->GetWorldCenterPosition(), cVector3f(2, 3, 4));
  ExpectNear(pRenderable->GetModelMatrix(nullptr)->GetTranslation(), cVector3f(2, 3, 4));
  // The callback was declared after the entity and is destroyed before it, so it is taken off
  // while both still exist.
  pRenderable->RemoveCallback(&callback);
}

TEST(RenderableEntity, SaveWritesTheEntityAndTheFiveRenderableMembers) {
  cDummyRenderable dummy("d");
  dummy.SetCoverageAmount(0.25f);
  dummy.SetRenderFlags(6);
  dummy.SetPosition(cVector3f(1, 2, 3));
  tMemberVarInfoList lstVars;
  dummy.AddScriptableMemberVars(lstVars, 0);
  cSavedClassData data("d", "cDummyRenderable", 0, "");
  dummy.SaveScriptableVars(&data, lstVars, 0);
  std::vector<std::string> vNames;
  // Names are collected in saved order: the seven entity members come first, then the five of the
  // renderable.
  for (const cSavedVarData& var : data.GetVars()) vNames.push_back(var.msName);
  EXPECT_EQ(vNames, (std::vector<std::string>{"msName", "mID", "mParentID", "mbIsActive", "m_mtxLocalTransform",
                                              "mbApplyTransformToBV", "mvCustomRotatePivot", "mlRenderFlags",
                                              "mbIsVisible", "mIlluminationColor", "mfCoverageAmount",
                                              "mfLiquidAmount"}));

  cDummyRenderable loaded("x");
  loaded.LoadScriptableVars(&data, lstVars, 0);
  // An exact comparison works because 0.25 has an exact binary representation.
  EXPECT_EQ(loaded.GetCoverageAmount(), 0.25f);
  EXPECT_EQ(loaded.GetRenderFlags(), 6);
  ExpectNear(loaded.GetWorldPosition(), cVector3f(1, 2, 3));
}

}  // namespace
}  // namespace vyke
