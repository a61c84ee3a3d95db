// Posing a skinned mesh of a scene object: a two-bone strip written as a COLLADA file into a
// resource folder and loaded by the object's mesh wrapper.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdObjectContainer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/BoneState.h"
#include "engine/graphics/Mesh.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/Skeleton.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"
#include "tests/editor/world/EngineScnWorldFixture.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/EdObjectFromData.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {
namespace {

// The last link of a chain: cSkinnedType makes cSkinnedData, which makes this object, which builds
// the mesh wrapper. The file is named without a folder, so the resource folder that holds
// strip.dae has to be registered before an object is made.
class cSkinnedObject : public iEdScnObject {
 public:
  explicit cSkinnedObject(iEdObjectData* apData) : iEdScnObject(apData) {}
  iEngineObject* BuildEngineObject() override { return new cEngineLoadedMesh(this, "strip.dae"); }
};

class cSkinnedData : public iEdScnObjData {
 public:
  explicit cSkinnedData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  iEdObject* CreateTypeSpecificObject() override { return new cSkinnedObject(this); }
};

class cSkinnedType : public iEdScnObjType {
 public:
  cSkinnedType() : iEdScnObjType(u"Skinned", "Skinned") {}
  iEdObjectData* CreateTypeSpecificData() override { return new cSkinnedData(this); }
};

// An engine object with no entity at all.
class cNoEntity : public iEngineObject {
 public:
  cNoEntity() : iEngineObject(nullptr) {}
  bool Create(const tString&) override { return true; }
  bool HasEntity() const override { return false; }
  void SetWorldMatrix(const cMatrixf&) override {}
  // Counts the calls that ChangeCulledByFog lets through, then still runs the base version, so the
  // wrapper acts as it would without the counter.
  void SetCulledByFog(bool abX) override {
    ++mlFogCalls;
    iEngineObject::SetCulledByFog(abX);
  }
  int mlFogCalls = 0;
};

// Length of row r of the upper-left 3x3 part. The translation in column 3 is left out, so a pure
// rotation gives 1 and the same rotation scaled evenly by 2 gives 2.
float RowLength(const cMatrixf& m, int r) {
  return std::sqrt(m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2]);
}

class EdEngineMeshPoseTest : public cEngineScnWorldFixture {
 protected:
  void SetUp() override {
    cEngineScnWorldFixture::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so the failure has to
    // be checked here before mpEngine and mpWorld are used.
    if (HasFatalFailure()) return;
    mFolder.MakeFolder("res/models");
    mFolder.Write("res/models/strip.dae", SkinnedStripDocument());
    mpEngine->GetResources()->AddResourceDir(mFolder.Path("res"), true);
    mpType = new cSkinnedType();
    mpWorld->GetRootType()->AddChildType(mpType);
    mpType->SetWorld(mpWorld);
    // The type has to be registered before the reset and the object made after it, because the
    // containers make their type entries at the reset.
    Reset();
    mpObject = MakeNamedObject(mpType, mpWorld->GetMainObjectContainer(), u"Strip");
    ASSERT_NE(mpObject, nullptr);
    // The cast gives null both when the object has no engine object and when that is not a mesh,
    // so one assertion covers the two.
    mpMesh = dynamic_cast<iEngineMesh*>(static_cast<iEdScnObject*>(mpObject)->GetEngineObject());
    ASSERT_NE(mpMesh, nullptr);
    ASSERT_NE(mpMesh->GetMeshEntity(), nullptr);
    // The two joints, under the skeleton's own root.
    cSkeleton* pSkeleton = mpMesh->GetMesh()->GetSkeleton();
    ASSERT_NE(pSkeleton, nullptr);
    mlBones = static_cast<size_t>(pSkeleton->GetBoneNum());
    // At least two rather than exactly two, as the skeleton may count more bones than the file's
    // joints.
    ASSERT_GE(mlBones, 2u);
    ASSERT_EQ(mpMesh->GetMeshEntity()->GetBoneStateNum(), static_cast<int>(mlBones));
    const int lTip = pSkeleton->GetBoneIndexByName("tip");
    // Checked while still signed: a negative index cast to size_t would become a huge one and run
    // past the end of the pose vectors.
    ASSERT_GE(lTip, 0);
    mlTip = static_cast<size_t>(lTip);
  }
  void TearDown() override {
    // Undoes SetUp in reverse, so the editor is emptied while the base fixture is still up.
    // mFolder is a member and outlives both steps.
    mpEditor->New();
    cEngineScnWorldFixture::TearDown();
  }
  // Adds the action and tells whether it was taken, judged by the undo count: 0 to 1 gives true, a
  // refused action leaves 0 at 0 and gives false. The context is looked up anew for each count,
  // and a missing one counts as 0.
  bool Add(iEdAction* apAction) {
    cEdActionHandler* pHandler = mpEditor->GetActionHandler();
    auto UndoNum = [&] { return pHandler->GetCurrentContext() ? pHandler->GetCurrentContext()->GetUndoNum() : 0; };
    const size_t lBefore = UndoNum();
    pHandler->AddAction(apAction);
    return UndoNum() != lBefore;
  }

  cTempFolder mFolder;
  cSkinnedType* mpType = nullptr;
  iEdObject* mpObject = nullptr;
  iEngineMesh* mpMesh = nullptr;
  size_t mlBones = 0;
  // Index of the bone "tip", valid for the pose vectors as well, which hold one matrix per bone.
  size_t mlTip = 0;
};

TEST_F(EdEngineMeshPoseTest, APoseIsTakenOnlyWholeAndMarkedWhenItLeavesTheDefault) {
  const std::vector<cMatrixf> vDefault = mpMesh->GetDefaultPose();
  ASSERT_EQ(vDefault.size(), mlBones);
  // The tip sits one unit up the root.
  EXPECT_FLOAT_EQ(vDefault[mlTip].m[1][3], 1.0f);

  mpMesh->SetPose(vDefault);
  EXPECT_FALSE(mpMesh->IsPoseDifferent());

  std::vector<cMatrixf> vMoved = vDefault;
  // A shift of a thousandth of a unit must already count as different, so any tolerance in the
  // comparison has to be smaller than that.
  vMoved[mlTip].m[0][3] += 0.001f;
  mpMesh->SetPose(vMoved);
  EXPECT_TRUE(mpMesh->IsPoseDifferent());
  EXPECT_FLOAT_EQ(mpMesh->GetPose()[mlTip].m[0][3], vMoved[mlTip].m[0][3]);

  // One matrix short: neither the bones nor the flag change.
  const std::vector<cMatrixf> vBefore = mpMesh->GetPose();
  // The matrices are far from the current pose, so if the short vector were applied even in part,
  // the comparison below would show it.
  mpMesh->SetPose(std::vector<cMatrixf>(mlBones - 1, cMath::MatrixTranslate(cVector3f(5, 5, 5))));
  EXPECT_TRUE(mpMesh->IsPoseDifferent());
  for (size_t i = 0; i < vBefore.size(); ++i) EXPECT_TRUE(cMath::MatrixIsEqual(mpMesh->GetPose()[i], vBefore[i], 1e-6f));

  // The flag follows the current pose and does not stick: going back to the default clears it.
  mpMesh->SetPose(vDefault);
  EXPECT_FALSE(mpMesh->IsPoseDifferent());
}

TEST_F(EdEngineMeshPoseTest, APoseMatrixScaledByTwoKeepsTheBonesScaleAndOffset) {
  std::vector<cMatrixf> vPose = mpMesh->GetDefaultPose();
  const cMatrixf mtxTurn = cMath::MatrixRotate(cVector3f(0, 0, 0.5f), eEulerRotationOrder_XYZ);
  // The scale is innermost and the translation outermost, so the rows of the 3x3 part have length
  // 2 while the offset stays (0, 1, 0) and is not doubled.
  vPose[mlTip] = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0, 1, 0)),
                              cMath::MatrixMul(mtxTurn, cMath::MatrixScale(cVector3f(2, 2, 2))));
  mpMesh->SetPose(vPose);
  const cMatrixf mtx = mpMesh->GetPose()[mlTip];
  for (int r = 0; r < 3; ++r) EXPECT_NEAR(RowLength(mtx, r), 1.0f, 1e-5f) << "row " << r;
  // The turn stays, and so does the bone's place one unit up its parent.
  for (int r = 0; r < 3; ++r) {
    // Compared with the turn alone: dropping the scale must not disturb the angle.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(mtx.m[r][c], mtxTurn.m[r][c], 1e-5f);
  }
  EXPECT_NEAR(mtx.m[1][3], 1.0f, 1e-5f);
  EXPECT_TRUE(mpMesh->IsPoseDifferent());
}

TEST_F(EdEngineMeshPoseTest, ThePoseEditIsUndoneAndRefusesAPoseOfTheWrongSize) {
  const std::vector<cMatrixf> vDefault = mpMesh->GetDefaultPose();
  std::vector<cMatrixf> vPose = vDefault;
  // The translation repeats the tip's default offset, so the edit differs from the default only by
  // its turn of one radian.
  vPose[mlTip] = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0, 1, 0)),
                              cMath::MatrixRotate(cVector3f(0, 0, 1), eEulerRotationOrder_XYZ));
  EXPECT_EQ(CreateSetPoseAction(nullptr, vPose), nullptr);
  // One matrix short. Add sees no new undo step, so a refused edit leaves nothing for a later Undo
  // to take back.
  EXPECT_FALSE(Add(CreateSetPoseAction(mpMesh, std::vector<cMatrixf>(vPose.begin(), vPose.end() - 1))));

  ASSERT_TRUE(Add(CreateSetPoseAction(mpMesh, vPose)));
  EXPECT_TRUE(mpMesh->IsPoseDifferent());
  EXPECT_TRUE(cMath::MatrixIsEqual(mpMesh->GetPose()[mlTip], vPose[mlTip], 1e-5f));
  mpEditor->GetActionHandler()->Undo();
  // Undo brings back the default pose, and the flag has to follow it, not just the matrices.
  EXPECT_FALSE(mpMesh->IsPoseDifferent());
  EXPECT_TRUE(cMath::MatrixIsEqual(mpMesh->GetPose()[mlTip], vDefault[mlTip], 1e-5f));
  mpEditor->GetActionHandler()->Redo();
  EXPECT_TRUE(cMath::MatrixIsEqual(mpMesh->GetPose()[mlTip], vPose[mlTip], 1e-5f));
}

TEST_F(EdEngineMeshPoseTest, TheEntitysVolumePlacementAndCullingFlagsComeThroughTheWrapper) {
  cMeshEntity* pEntity = mpMesh->GetMeshEntity();
  // The same pointer, not an equal copy.
  EXPECT_EQ(mpMesh->GetEntityBoundingVolume(), pEntity->GetBoundingVolume());
  mpMesh->SetWorldMatrix(cMath::MatrixTranslate(cVector3f(3, 4, 5)));
  // The skeleton's hash, which a stored pose is matched against.
  EXPECT_NE(mpMesh->GetSkeletonHash(), 0u);
  EXPECT_EQ(mpMesh->GetSkeletonHash(), mpMesh->GetMesh()->GetSkeletonHash());
  const cMatrixf mtx = mpMesh->GetEntityWorldMatrix();
  EXPECT_EQ(cVector3f(mtx.m[0][3], mtx.m[1][3], mtx.m[2][3]), cVector3f(3, 4, 5));

  // Through the object's properties.
  auto* pObject = static_cast<iEdScnObject*>(mpObject);
  // Each property must pass from the object through the wrapper to the sub-mesh entity, which is
  // why the entity is asked and not only the object.
  ASSERT_TRUE(pObject->SetPropertyBool(iEdScnObject::kPropCulledByDistance, false));
  ASSERT_TRUE(pObject->SetPropertyBool(iEdScnObject::kPropCulledByFog, false));
  EXPECT_FALSE(pEntity->GetSubMeshEntity(0)->GetCulledByDistance());
  EXPECT_FALSE(pEntity->GetSubMeshEntity(0)->GetCulledByFog());
  EXPECT_FALSE(pObject->GetCulledByDistance());
  pObject->SetPropertyBool(iEdScnObject::kPropCulledByDistance, true);
  EXPECT_TRUE(pEntity->GetSubMeshEntity(0)->GetCulledByDistance());

  // The same value again reaches no setter; without an entity the queries answer empty.
  cNoEntity none;
  // The flag starts as true, so this request changes nothing and the count stays 0. Of the two
  // requests for false below, only the first is a change, which makes the count 1.
  none.ChangeCulledByFog(true);
  EXPECT_EQ(none.mlFogCalls, 0);
  none.ChangeCulledByFog(false);
  none.ChangeCulledByFog(false);
  EXPECT_EQ(none.mlFogCalls, 1);
  EXPECT_FALSE(none.GetCulledByFog());
  EXPECT_EQ(none.GetEntityBoundingVolume(), nullptr);
  EXPECT_TRUE(cMath::MatrixIsEqual(none.GetEntityWorldMatrix(), cMatrixf_Identity, 1e-6f));
  // Exactly one message, from the single matrix query above; the query still answers with the
  // identity.
  EXPECT_EQ(mLog.Count("ERROR: Engine object without an entity asked for its world matrix\n"), 1);
}

}  // namespace
}  // namespace vyke::test
