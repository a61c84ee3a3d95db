/*
 * Checks mesh entities and their sub-mesh entities: how they are built from a mesh, posed by bones
 * or nodes, skinned on the CPU, bounded, put to sleep, saved and loaded, and given materials.
 * Tests build small meshes in code, pose the entity directly or through Step, and compare the
 * result with values worked out by hand. Entities hold plain pointers to their mesh, so a mesh has
 * to be declared before the entity that uses it. The editor flag and the registered script classes
 * are global state, which the tests that touch them set back.
 */
#include "engine/scene/MeshEntity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RenderableContainerNode.h"
#include "engine/graphics/SubMesh.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationState.h"
#include "engine/scene/BoneState.h"
#include "engine/scene/Skeleton.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SkinnedMeshFixture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using test::cCopyableTestVertexBuffer;
using test::kvSkinnedBindPositions;
using test::TipPosed;

constexpr float kPi = 3.14159265f;
constexpr float kTol = 1e-4f;

void ExpectNear(const cVector3f& avA, const cVector3f& avB, float afTol = kTol) {
  EXPECT_NEAR(avA.x, avB.x, afTol);
  EXPECT_NEAR(avA.y, avB.y, afTol);
  EXPECT_NEAR(avA.z, avB.z, afTol);
}

// One world step of an entity, as the world's update runs it.
void Step(cMeshEntity& aEntity, float afTimeStep) {
  aEntity.UpdateLogic(afTimeStep);
  // The animation runs only when UpdateLogic has asked for it; a static entity, for one, never
  // gets that far even when an update is forced.
  if (aEntity.IsAnimationUpdatePending()) aEntity.UpdateAnimation(afTimeStep);
  aEntity.PostUpdateLogic(afTimeStep);
}

// Gives each test its own skinned mesh with the bones "root" and "tip". Animations have to be
// added to the mesh before MakeEntity is called, since an entity takes its states from the mesh
// when it is built and doesn't see later ones.
class cMeshEntityTest : public ::testing::Test {
 protected:
  cMeshEntityTest() {
    mpBuffer = new cCopyableTestVertexBuffer();
    mpMesh = test::MakeSkinnedMesh(mpBuffer);
  }

  // The entity points to the fixture's mesh without owning it, so it must not outlive the test.
  std::unique_ptr<cMeshEntity> MakeEntity(const tString& asName = "actor") {
    return std::make_unique<cMeshEntity>(asName, mpMesh.get(), nullptr, nullptr, nullptr);
  }
  // The CPU-skinned positions of the entity's only sub-mesh after one drawn frame.
  static cVector3f Skinned(cMeshEntity& aEntity, int alVtx) {
    // The cast holds because the private copy has the type of the buffer it was copied from. The
    // copy exists only while the sub-mesh is skinned on the CPU, so switch that on before calling
    // this.
    return static_cast<cCopyableTestVertexBuffer*>(aEntity.GetSubMeshEntity(0)->GetDynVertexBuffer())->Position(alVtx);
  }

  cCopyableTestVertexBuffer* mpBuffer;
  std::unique_ptr<cMesh> mpMesh;
};

TEST(MeshEntityParts, UnskinnedSubMeshesAreNamedChildrenWithBoxesThatAreNeverFlat) {
  cMesh mesh("crate.msh", u"/crate.msh", nullptr, nullptr);
  mesh.CreateSubMesh("body")->SetBoundingBox(cVector3f(-1, -1, -1), cVector3f(1, 1, 1));
  // The lid is flat, with both its lowest and its highest y at 2.
  mesh.CreateSubMesh("lid")->SetBoundingBox(cVector3f(-1, 2, -1), cVector3f(1, 2, 1));
  cMeshEntity entity("crate", &mesh, nullptr, nullptr, nullptr);

  ASSERT_EQ(entity.GetSubMeshEntityNum(), 2);
  EXPECT_EQ(entity.GetSubMeshEntity(2), nullptr);
  cSubMeshEntity* pLid = entity.GetSubMeshEntityName("lid");
  ASSERT_NE(pLid, nullptr);
  EXPECT_EQ(pLid->GetName(), "crate_lid");
  // Two kinds of name are in use: GetSubMeshEntityName takes the sub-mesh's own name, while the
  // index is looked up by the entity's full name, "crate_lid".
  EXPECT_EQ(entity.GetSubMeshEntityIndex("crate_lid"), 1);
  EXPECT_EQ(entity.GetSubMeshEntityIndex("lid"), -1);
  EXPECT_EQ(pLid->GetEntityParent(), &entity);
  EXPECT_EQ(pLid->GetLocalMatrix(), cMatrixf_Identity);
  // Only the lower side of a flat box is moved, by 0.001, so the top stays exactly at 2.
  EXPECT_NEAR(pLid->GetBoundingVolume()->GetLocalMin().y, 2 - 0.001f, 1e-6f);
  EXPECT_EQ(pLid->GetBoundingVolume()->GetLocalMax().y, 2);
  EXPECT_FALSE(pLid->GetGpuSkinning());
  EXPECT_EQ(pLid->GetDynVertexBuffer(), nullptr);

  // The entity's volume is the union of its sub-meshes' and follows a moved sub-mesh.
  pLid->SetPosition(cVector3f(0, 10, 0));
  cBoundingVolume* pVolume = entity.GetBoundingVolume();
  pVolume->UpdateSize();
  // The lid's top at 2 is carried up by 10 to 12, while the body still holds the bottom at -1.
  EXPECT_NEAR(pVolume->GetMax().y, 12, kTol);
  EXPECT_NEAR(pVolume->GetMin().y, -1, kTol);

  cMesh empty("empty.msh", u"/empty.msh", nullptr, nullptr);
  cMeshEntity none("none", &empty, nullptr, nullptr, nullptr);
  EXPECT_EQ(none.GetSubMeshEntityIndex("none_x"), -1);
}

TEST_F(cMeshEntityTest, SkinnedMeshGetsABoneStateTreeAndSharesItsVolumeWithTheSubMeshes) {
  auto pEntity = MakeEntity();
  // The state named "BoneStateRoot" is a helper above the skeleton's bones and isn't counted, so
  // index 0 is "root" and index 1 is "tip".
  ASSERT_EQ(pEntity->GetBoneStateNum(), 2);
  cBoneState* pTip = pEntity->GetBoneStateFromName("tip");
  ASSERT_NE(pTip, nullptr);
  EXPECT_EQ(pEntity->GetBoneStateIndex("tip"), 1);
  EXPECT_EQ(pEntity->GetBoneStateIndexFromPtr(pTip), 1);
  EXPECT_EQ(pEntity->GetBoneStateIndex("none"), -1);
  EXPECT_EQ(pTip->GetParent(), pEntity->GetBoneState(0));
  EXPECT_EQ(pEntity->GetBoneState(0)->GetParent(), pEntity->GetBoneStateRoot());
  EXPECT_EQ(pEntity->GetBoneStateRoot()->GetName(), "BoneStateRoot");
  ExpectNear(pTip->GetLocalPosition(), cVector3f(0, 1, 0));

  cSubMeshEntity* pSub = pEntity->GetSubMeshEntity(0);
  // Skinned sub-meshes share the entity's own volume object, because the bones and not the
  // sub-mesh boxes decide where the vertices end up.
  EXPECT_EQ(pSub->GetBoundingVolume(), pEntity->GetBoundingVolume());
  EXPECT_TRUE(pSub->GetGpuSkinning());
  EXPECT_TRUE(pSub->IsSkinnedAndAnimated());
  // This counts bones, not quaternions: the data behind the pointer holds two quaternions a bone,
  // so four here.
  EXPECT_EQ(pSub->GetBoneTransformCount(), 2);
  EXPECT_EQ(pSub->GetBoneTransformData(), pEntity->GetBoneDualQuaternions().data());
  // A count of -1 stands for all the indices of the buffer.
  EXPECT_EQ(pSub->GetIndexCount(), -1);
}

TEST_F(cMeshEntityTest, CpuSkinnedCopyFollowsTheBonesAndTheDualQuaternionsMatchTheMatrices) {
  mpMesh->AddAnimation(test::MakePoseAnimation("bend", cVector3f(1, 0, 0), kPi / 4));
  auto pEntity = MakeEntity();
  pEntity->SetPosition(cVector3f(5, 0, 0));
  pEntity->SetSoftwareSkinning(true);
  cSubMeshEntity* pSub = pEntity->GetSubMeshEntity(0);
  ASSERT_NE(pSub->GetDynVertexBuffer(), nullptr);
  // The copy already holds posed vertices, so the renderer must not be told to apply the bones to
  // them again.
  EXPECT_FALSE(pSub->IsSkinnedAndAnimated());
  EXPECT_EQ(pSub->GetVertexBuffer(), pSub->GetDynVertexBuffer());
  EXPECT_EQ(pSub->GetIndexCount(), -1);

  pEntity->PlayName("bend", true, true);
  // A step of no length still applies the pose, but leaves the animation at its start.
  Step(*pEntity, 0);
  // Skinning writes a tangent's x, y and z only: a w marked in the copy stays.
  float* pTangent = pSub->GetDynVertexBuffer()->GetFloatArray(eVertexBufferElement_Tangent) + 4;
  // Tangents take four floats a vertex, so the pointer stands at vertex 1 and this is its w. The
  // value only has to differ from what the copy held before.
  pTangent[3] = 7;
  pSub->UpdateGraphicsForFrame(0);

  // Skinned vertices are in the entity's own space: its position does not enter.
  const cVector3f vTrans(1, 0, 0);
  const float fAngle = kPi / 4;
  ExpectNear(Skinned(*pEntity, 0), kvSkinnedBindPositions[0]);
  ExpectNear(Skinned(*pEntity, 1), TipPosed(kvSkinnedBindPositions[1], vTrans, fAngle));
  // Vertex 2 is bound half to each bone. The root stays put, so the result is the midpoint between
  // the bind position and the place the tip alone would carry it to.
  ExpectNear(Skinned(*pEntity, 2), (kvSkinnedBindPositions[2] + TipPosed(kvSkinnedBindPositions[2], vTrans, fAngle)) * 0.5f);
  ExpectNear(Skinned(*pEntity, 3), kvSkinnedBindPositions[3]);
  auto* pCopy = static_cast<cCopyableTestVertexBuffer*>(pSub->GetDynVertexBuffer());
  const float* pNormal = pCopy->GetFloatArray(eVertexBufferElement_Normal) + 3;
  // Directions turn with the bone but don't move with it: the normal (1, 0, 0) becomes about
  // (0.707, 0.707, 0), and the translation of 1 along x leaves no trace.
  ExpectNear(cVector3f(pNormal[0], pNormal[1], pNormal[2]), cVector3f(std::cos(fAngle), std::sin(fAngle), 0));
  ExpectNear(cVector3f(pTangent[0], pTangent[1], pTangent[2]), cVector3f(-std::sin(fAngle), std::cos(fAngle), 0));
  EXPECT_EQ(pTangent[3], 7);
  // One drawn frame gives one upload, however many elements were rewritten.
  EXPECT_EQ(pCopy->mlUpdateCalls, 1);
  EXPECT_NE(pCopy->mlLastUpdateMask & GetElementBit(eVertexBufferElement_Position), 0);

  // Each bone's dual quaternion moves a point as its matrix does: rotate by q, then add
  // t = 2 (d q*).
  const std::vector<cQuaternion>& vDual = pEntity->GetBoneDualQuaternions();
  for (int b = 0; b < 2; ++b) {
    const cMatrixf& mtx = pEntity->GetBoneMatrices()[b];
    // Each bone takes two neighbouring entries, the rotation first and the dual part after it, so
    // bone 1 uses entries 2 and 3.
    const cQuaternion q = vDual[2 * b];
    const cQuaternion t = cMath::QuaternionMul(vDual[2 * b + 1], cMath::QuaternionConjugate(q)) * 2.0f;
    const cVector3f vPoint(0.3f, 1.7f, -0.4f);
    ExpectNear(cMath::QuaternionRotateVector(q, vPoint) + t.v, cMath::MatrixMul(mtx, vPoint));
  }

  // Back to GPU skinning the copy goes.
  pEntity->SetSoftwareSkinning(false);
  EXPECT_EQ(pSub->GetDynVertexBuffer(), nullptr);
  EXPECT_EQ(pSub->GetIndexCount(), mpMesh->GetSubMesh(0)->GetIndexNum());
}

TEST_F(cMeshEntityTest, EditorModeKeepsTheCpuCopyOfEverySkinnedSubMesh) {
  // The flag has to be on while the entity is built, as that is when the copy is made. It is
  // cleared straight away, so that a failed assertion below can't leave it on for other tests.
  gbEditorMode = true;
  auto pEntity = MakeEntity();
  gbEditorMode = false;
  cSubMeshEntity* pSub = pEntity->GetSubMeshEntity(0);
  ASSERT_NE(pSub->GetDynVertexBuffer(), nullptr);
  EXPECT_FALSE(pSub->GetGpuSkinning());
  gbEditorMode = true;
  // In editor mode a request to stop skinning on the CPU doesn't remove the copy.
  pSub->SetSoftwareSkinning(false);
  gbEditorMode = false;
  EXPECT_NE(pSub->GetDynVertexBuffer(), nullptr);
}

// What a sub-mesh entity tells the renderer: its kind, the sub-mesh's buffer and index range (or
// the whole private copy while skinning on the CPU), its world matrix and update count, and the
// flags the mesh entity and the renderer store on it.
TEST_F(cMeshEntityTest, ASubMeshEntityAnswersTheRendererFromItsSubMeshOrItsCopy) {
  auto* pPlainBuffer = new cCopyableTestVertexBuffer();
  test::FillSkinnedVertexBuffer(pPlainBuffer);
  cMesh plain("plain.msh", u"/plain.msh", nullptr, nullptr);
  cSubMesh* pPlainSub = plain.CreateSubMesh("body");
  // The sub-mesh draws only indices 3 to 5, so a start or count taken from the buffer instead of
  // the sub-mesh would show up below.
  pPlainSub->SetVertexBuffer(pPlainBuffer, 3, 3);
  cMeshEntity plainEntity("plain", &plain, nullptr, nullptr, nullptr);
  cSubMeshEntity* pSub = plainEntity.GetSubMeshEntity(0);
  // The number is checked as well as the enumerator, so that a reordered enum is noticed.
  EXPECT_EQ(static_cast<int>(pSub->GetRenderType()), 1);
  EXPECT_EQ(pSub->GetRenderType(), eRenderableType_SubMesh);
  EXPECT_EQ(static_cast<int>(pSub->GetEntityType()), 5);
  EXPECT_EQ(pSub->GetEntityType(), eEntityType_SubMeshEntity);
  EXPECT_EQ(pSub->GetScriptableClassName(), "cSubMeshEntity");
  EXPECT_EQ(pSub->GetSubMesh(), pPlainSub);
  EXPECT_EQ(pSub->GetVertexBuffer(), pPlainBuffer);
  EXPECT_EQ(pSub->GetIndexStart(), 3);
  EXPECT_EQ(pSub->GetIndexCount(), 3);
  EXPECT_FALSE(pSub->IsSkinnedAndAnimated());
  EXPECT_EQ(pSub->GetBoneTransformData(), nullptr);
  // With a mesh entity that has no skeleton the count is 0; with no mesh entity at all it is -1,
  // as checked further down.
  EXPECT_EQ(pSub->GetBoneTransformCount(), 0);

  EXPECT_FALSE(pSub->IsOccluder());
  pSub->SetIsOccluder(true);
  EXPECT_TRUE(pSub->IsOccluder());
  EXPECT_FALSE(pSub->GetBeyondFogFlag());
  pSub->SetBeyondFogFlag(true);
  EXPECT_TRUE(pSub->GetBeyondFogFlag());
  EXPECT_FALSE(pSub->GetGraphicsUpdated());

  const int lUpdates = pSub->GetMatrixUpdateCount();
  EXPECT_EQ(lUpdates, pSub->GetTransformUpdateCount());
  plainEntity.SetPosition(cVector3f(2, 3, 4));
  // Only the parent was moved, yet the child's count must rise, because its world matrix has
  // changed with it.
  EXPECT_GT(pSub->GetMatrixUpdateCount(), lUpdates);
  EXPECT_EQ(pSub->GetMatrixUpdateCount(), pSub->GetTransformUpdateCount());
  EXPECT_EQ(*pSub->GetModelMatrix(nullptr), pSub->GetWorldMatrix());
  ExpectNear(pSub->GetModelMatrix(nullptr)->GetTranslation(), cVector3f(2, 3, 4));

  // Without a mesh entity there are no bone transforms at all.
  cSubMeshEntity lone("lone", nullptr, pPlainSub, nullptr);
  EXPECT_EQ(lone.GetBoneTransformData(), nullptr);
  EXPECT_EQ(lone.GetBoneTransformCount(), -1);
  EXPECT_FALSE(lone.GetGpuSkinning());
  EXPECT_EQ(lone.GetDynVertexBuffer(), nullptr);

  // A skinned sub-mesh without weights is not skinned on the GPU.
  mpMesh->CreateSubMesh("unweighted");
  auto pEntity = MakeEntity();
  EXPECT_TRUE(pEntity->GetSubMeshEntity(0)->GetGpuSkinning());
  EXPECT_FALSE(pEntity->GetSubMeshEntity(1)->GetGpuSkinning());
  EXPECT_FALSE(pEntity->GetSubMeshEntity(1)->IsSkinnedAndAnimated());

  // Skinning on the CPU draws all of the copy from index 0; asking again keeps the same copy.
  cSubMeshEntity* pSkin = pEntity->GetSubMeshEntity(0);
  pSkin->SetSoftwareSkinning(true);
  iVertexBuffer* pCopy = pSkin->GetDynVertexBuffer();
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(pSkin->GetIndexStart(), 0);
  EXPECT_EQ(pSkin->GetIndexCount(), -1);
  pSkin->SetSoftwareSkinning(true);
  EXPECT_EQ(pSkin->GetDynVertexBuffer(), pCopy);
  pSkin->SetSoftwareSkinning(false);
  EXPECT_EQ(pSkin->GetDynVertexBuffer(), nullptr);
  // Without the copy the index range comes from the sub-mesh again.
  EXPECT_EQ(pSkin->GetIndexStart(), mpMesh->GetSubMesh(0)->GetFirstIndex());
  pSkin->SetSoftwareSkinning(false);
  EXPECT_TRUE(pSkin->GetGpuSkinning());
}

// A sub-mesh entity given a node hangs under it and follows it; the answer is the node's own, so
// a node for an entity already hung elsewhere, or no node at all, is refused.
TEST(SubMeshEntityNodes, ALocalNodeTakesTheEntityAndSaysWhetherItDid) {
  auto* pBuffer = new cCopyableTestVertexBuffer();
  test::FillSkinnedVertexBuffer(pBuffer);
  cMesh mesh("node.msh", u"/node.msh", nullptr, nullptr);
  cSubMesh* pSubMesh = mesh.CreateSubMesh("body");
  pSubMesh->SetVertexBuffer(pBuffer, 0, 3);
  cNode3D node("part", false);
  cNode3D other("other", false);
  node.SetPosition(cVector3f(1, 2, 3));
  cSubMeshEntity sub("sub", nullptr, pSubMesh, nullptr);
  EXPECT_EQ(sub.GetLocalNode(), nullptr);
  EXPECT_TRUE(sub.SetLocalNode(&node));
  EXPECT_EQ(sub.GetLocalNode(), &node);
  ASSERT_EQ(node.GetEntities().size(), 1u);
  EXPECT_EQ(node.GetEntities().front(), &sub);
  ExpectNear(sub.GetWorldMatrix().GetTranslation(), cVector3f(1, 2, 3));
  node.SetPosition(cVector3f(-4, 0, 2));
  ExpectNear(sub.GetWorldMatrix().GetTranslation(), cVector3f(-4, 0, 2));

  // The entity already hangs under the first node, so the second one must not list it as well; an
  // entity listed by both would be moved by both.
  EXPECT_FALSE(sub.SetLocalNode(&other));
  EXPECT_TRUE(other.GetEntities().empty());
  EXPECT_EQ(node.GetEntities().size(), 1u);
  EXPECT_FALSE(sub.SetLocalNode(nullptr));
  EXPECT_EQ(sub.GetLocalNode(), nullptr);
  // The entity is destroyed before the node, so it is taken out of the node's list first.
  node.RemoveEntity(&sub);
}

// A source buffer whose arrays were let go after upload (kept on the GPU only) is read back before
// the copy is skinned from it, and the copy then uploads its positions, normals and tangents.
TEST(MeshEntityCpuSkinning, ASourceKeptOnlyOnTheGpuIsReadBackBeforeSkinning) {
  // Stands in for a buffer that lives only on the GPU: letting go of the arrays moves them to a
  // second store, and a read-back fills them again from there while counting the calls.
  class cReleasingBuffer : public cCopyableTestVertexBuffer {
   public:
    void DestroyCpuData() override {
      for (int e = 0; e < eVertexBufferElement_LastEnum; ++e) mvGpuFloats[e] = std::move(mvElements[e].mvFloats);
      // A vector that was moved from isn't certain to be empty, and the read-back recognises a
      // released array by its being empty, so each one is cleared explicitly.
      for (Element& element : mvElements) element.mvFloats.clear();
    }
    void ReadBackGpuData(int, bool) override {
      ++mlReadBacks;
      // Arrays still in place are left alone, and the stored ones are copied and not moved, so a
      // later read-back finds them too.
      for (int e = 0; e < eVertexBufferElement_LastEnum; ++e)
        if (mvElements[e].mvFloats.empty()) mvElements[e].mvFloats = mvGpuFloats[e];
    }
    std::vector<float> mvGpuFloats[eVertexBufferElement_LastEnum];
    int mlReadBacks = 0;
  };
  auto* pBuffer = new cReleasingBuffer();
  auto pMesh = test::MakeSkinnedMesh(pBuffer);
  pMesh->AddAnimation(test::MakePoseAnimation("bend", cVector3f(1, 0, 0), kPi / 4));
  cMeshEntity entity("actor", pMesh.get(), nullptr, nullptr, nullptr);
  entity.SetSoftwareSkinning(true);
  cSubMeshEntity* pSub = entity.GetSubMeshEntity(0);
  auto* pCopy = static_cast<cCopyableTestVertexBuffer*>(pSub->GetDynVertexBuffer());
  ASSERT_NE(pCopy, nullptr);
  entity.PlayName("bend", true, true);
  Step(entity, 0);
  // The arrays go only after the copy has been made and the pose set, so the skinning below has to
  // ask for the read-back itself.
  pBuffer->DestroyCpuData();
  ASSERT_EQ(pBuffer->GetFloatArray(eVertexBufferElement_Position), nullptr);
  // Making the copy may have read the buffer back already, so only the rise from here on counts.
  const int lReadBacks = pBuffer->mlReadBacks;

  pSub->UpdateGraphicsForFrame(0);
  EXPECT_GT(pBuffer->mlReadBacks, lReadBacks);
  // Correct positions show that the data read back was really used, not just asked for.
  ExpectNear(pCopy->Position(1), TipPosed(kvSkinnedBindPositions[1], cVector3f(1, 0, 0), kPi / 4));
  EXPECT_EQ(pCopy->mlUpdateCalls, 1);
  for (eVertexBufferElement element :
       {eVertexBufferElement_Position, eVertexBufferElement_Normal, eVertexBufferElement_Tangent})
    EXPECT_NE(pCopy->mlLastUpdateMask & GetElementBit(element), 0) << element;
}

// A copy with more vertices than the sub-mesh has skin influences is not skinned: the frame is
// counted as done, but nothing is written or uploaded.
TEST(MeshEntityCpuSkinning, TooFewInfluencesForTheCopyLeaveItUnskinned) {
  auto* pBuffer = new cCopyableTestVertexBuffer();
  auto pMesh = std::make_unique<cMesh>("few.msh", u"/few.msh", nullptr, nullptr);
  auto* pSkeleton = new cSkeleton();
  pSkeleton->GetRootBone()->CreateChildBone("root", "root")->SetTransform(cMatrixf_Identity);
  pMesh->SetSkeleton(pSkeleton);
  cSubMesh* pSub = pMesh->CreateSubMesh("skin");
  test::FillSkinnedVertexBuffer(pBuffer);
  pSub->SetVertexBuffer(pBuffer);
  // A pair names a vertex, a bone and a weight. Only vertices 0 and 1 of the four are bound, which
  // leaves fewer influences than the copy has vertices.
  pSub->AddVertexBonePair(cVertexBonePair(0, 0, 1));
  pSub->AddVertexBonePair(cVertexBonePair(1, 0, 1));
  pSub->Compile();
  pMesh->CompileBonesAndSubMeshes();
  pBuffer->Compile(0, false, true);
  ASSERT_LT(pSub->GetVertexBonePairNum(), 4);

  cMeshEntity entity("few", pMesh.get(), nullptr, nullptr, nullptr);
  entity.SetSoftwareSkinning(true);
  // The bone is moved 5 up so that a vertex skinned by mistake would show. Moving a bone by itself
  // doesn't refresh the cached matrices, hence the call that follows.
  entity.GetBoneState(0)->SetMatrix(cMath::MatrixTranslate(cVector3f(0, 5, 0)));
  entity.InvalidateBoneMatrices();
  cSubMeshEntity* pSubEntity = entity.GetSubMeshEntity(0);
  auto* pCopy = static_cast<cCopyableTestVertexBuffer*>(pSubEntity->GetDynVertexBuffer());
  ASSERT_NE(pCopy, nullptr);
  ASSERT_EQ(pCopy->GetVertexNum(), 4);
  pSubEntity->UpdateGraphicsForFrame(0);
  EXPECT_TRUE(pSubEntity->GetGraphicsUpdated());
  EXPECT_EQ(pCopy->mlUpdateCalls, 0);
  for (int v = 0; v < 4; ++v) ExpectNear(pCopy->Position(v), kvSkinnedBindPositions[v]);
}

TEST(MeshEntityCpuSkinning, SubMeshesSharingABufferSkinTheirOwnVertices) {
  // Two copies of the skinned vertices in one buffer, the second set ten units along x, each
  // drawn by its own sub-mesh.
  auto* pBuffer = new cCopyableTestVertexBuffer();
  auto pMesh = test::MakeSkinnedMesh(pBuffer);
  cSubMesh* pFirst = pMesh->GetSubMesh(0);
  // The first sub-mesh keeps indices 0 to 5; the second gets the six indices added below, from 6
  // on.
  pFirst->SetVertexBuffer(pBuffer, 0, 6);
  for (const cVector3f& vPos : kvSkinnedBindPositions) {
    const float vP[3] = {vPos.x + 10, vPos.y, vPos.z};
    const float vN[3] = {1, 0, 0};
    pBuffer->AddVertexVec3fWithW(eVertexBufferElement_Position, vP, 1);
    pBuffer->AddVertexVec3f(eVertexBufferElement_Normal, vN);
    pBuffer->AddVertexVec3fWithW(eVertexBufferElement_Tangent, vN, 1);
  }
  // Indices count from the start of the shared buffer, so the second set of vertices is numbered 4
  // to 7.
  for (uint32_t lIdx : {4u, 5u, 6u, 4u, 6u, 7u}) pBuffer->AddIndex(lIdx);
  cSubMesh* pSecond = pMesh->CreateSubMesh("skin2");
  pSecond->SetVertexBuffer(pBuffer, 6, 6);
  // The buffer is used by two sub-meshes, so two uses are counted.
  pBuffer->IncUserCount();
  pBuffer->IncUserCount();
  // The second sub-mesh binds only its own vertices; the first ones keep no weights there.
  pSecond->AddVertexBonePair(cVertexBonePair(4, 0, 1));
  pSecond->AddVertexBonePair(cVertexBonePair(5, 1, 1));
  pSecond->AddVertexBonePair(cVertexBonePair(6, 0, 0.5f));
  pSecond->AddVertexBonePair(cVertexBonePair(6, 1, 0.5f));
  for (int v = 0; v < 4; ++v) pSecond->AddVertexBonePair(cVertexBonePair(v, 0, 0));
  pSecond->Compile();

  cMeshEntity entity("pair", pMesh.get(), nullptr, nullptr, nullptr);
  entity.SetSoftwareSkinning(true);
  // The tip's bind place is (0, 1, 0), so this pose moves whatever is bound to it by 3 along z and
  // by nothing else.
  entity.GetBoneState(1)->SetMatrix(cMath::MatrixTranslate(cVector3f(0, 1, 3)));
  entity.InvalidateBoneMatrices();
  cSubMeshEntity* pSub = entity.GetSubMeshEntity(1);
  pSub->UpdateGraphicsForFrame(0);
  auto* pCopy = static_cast<cCopyableTestVertexBuffer*>(pSub->GetDynVertexBuffer());
  // The copy holds only the vertices the second sub-mesh draws, renumbered from 0: its vertex 0 is
  // vertex 4 of the shared buffer. Skinning has to fetch the weights by the old number.
  ASSERT_EQ(pCopy->GetVertexNum(), 4);
  ExpectNear(pCopy->Position(0), cVector3f(10, 0, 0));
  ExpectNear(pCopy->Position(1), cVector3f(10, 2, 3));
  // Shared vertex 6 hangs half on each bone, so it gets half of the tip's move, 1.5 instead of 3.
  ExpectNear(pCopy->Position(2), cVector3f(11, 1, 1.5f));
  // Shared vertex 7 has no pair at all and keeps its bind position.
  ExpectNear(pCopy->Position(3), cVector3f(10, 3, 0));
}

TEST(MeshEntityNodes, NodeAnimationsMoveTheSubMeshesThroughNodeStates) {
  cMesh mesh("door.msh", u"/door.msh", nullptr, nullptr);
  mesh.CreateSubMesh("frame");
  mesh.CreateSubMesh("tip");
  cNode3D* pFrameNode = mesh.GetRootNode()->CreateChild("frame");
  cNode3D* pTipNode = pFrameNode->CreateChild("tip");
  pFrameNode->SetMatrix(cMath::MatrixTranslate(cVector3f(0, 0, 2)));
  pTipNode->SetMatrix(cMath::MatrixTranslate(cVector3f(0, 1, 0)));
  mesh.AddNode(pFrameNode);
  mesh.AddNode(pTipNode);
  cMeshEntity entity("door", &mesh, nullptr, nullptr, nullptr);
  // Sub-meshes find their nodes by name. The tip's node lies under the frame's, so 1 up and 2
  // along z add up to (0, 1, 2).
  ExpectNear(entity.GetSubMeshEntityName("tip")->GetWorldPosition(), cVector3f(0, 1, 2));

  std::unique_ptr<cAnimation> pAnim(test::MakePoseAnimation("open", cVector3f(4, 0, 0), 0));
  entity.AddAnimation(pAnim.get(), "open", 1);
  ASSERT_EQ(entity.GetNodeStateNum(), 2);
  cSubMeshEntity* pTip = entity.GetSubMeshEntityName("tip");
  // Once there are node states, the sub-mesh entity hangs on its own state, and animating that
  // state is what moves it.
  EXPECT_EQ(pTip->GetLocalNode(), entity.GetNodeStateFromName("tip"));
  EXPECT_EQ(entity.GetNodeStateFromName("tip")->GetParent(), entity.GetNodeStateFromName("frame"));
  // Adding an animation without playing it must not move anything.
  ExpectNear(pTip->GetWorldPosition(), cVector3f(0, 1, 2));

  entity.SetPosition(cVector3f(0, 5, 0));
  entity.SetForceAnimationUpdate(true);
  entity.PlayName("open", true, false);
  // The bind offsets drop out in this step: the tip loses its 1 up and the frame its 2 along z.
  // What remains is the track's 4 along x and the entity's 5 up.
  Step(entity, 0.1f);
  // While animated, node states start each step from the identity: a track gives a node its
  // whole local transform, and a node without a track stays at its parent.
  ExpectNear(pTip->GetWorldPosition(), cVector3f(4, 5, 0));
  ExpectNear(entity.GetSubMeshEntityName("frame")->GetWorldPosition(), cVector3f(0, 5, 0));
}

// The world-aligned box of a local box carried by a matrix, from its eight corners.
void BoxThrough(const cMatrixf& a_mtx, const cVector3f& avMin, const cVector3f& avMax, cVector3f& avOutMin,
                cVector3f& avOutMax) {
  // Bits 0, 1 and 2 of the counter choose the larger x, y and z, so 5 is the corner with the
  // largest x, the smallest y and the largest z. Corner 0 starts both results, so the caller
  // needn't set them beforehand.
  for (int i = 0; i < 8; ++i) {
    const cVector3f vCorner(i & 1 ? avMax.x : avMin.x, i & 2 ? avMax.y : avMin.y, i & 4 ? avMax.z : avMin.z);
    const cVector3f vWorld = cMath::MatrixMul(a_mtx, vCorner);
    avOutMin = i == 0 ? vWorld : cMath::Vector3Min(avOutMin, vWorld);
    avOutMax = i == 0 ? vWorld : cMath::Vector3Max(avOutMax, vWorld);
  }
}

TEST(MeshEntityNodes, VolumesAfterTheBuildAndAMoveBoundEverySubMeshWhereItsNodePutsIt) {
  cMesh mesh("arm.msh", u"/arm.msh", nullptr, nullptr);
  struct sPart {
    const char* msName;
    cVector3f mvMin, mvMax;
  };
  // The boxes are lopsided on purpose of the check: a volume that is turned or scaled about the
  // wrong point would not match by chance.
  const sPart vParts[] = {{"base", cVector3f(-1, 0, -1), cVector3f(1, 1, 1)},
                          {"beam", cVector3f(0, -0.5f, -0.5f), cVector3f(4, 0.5f, 0.5f)},
                          {"hook", cVector3f(-0.2f, -1, -0.2f), cVector3f(0.2f, 0, 0.2f)},
                          {"loose", cVector3f(2, 2, 2), cVector3f(3, 3, 3)}};
  for (const sPart& part : vParts) mesh.CreateSubMesh(part.msName)->SetBoundingBox(part.mvMin, part.mvMax);
  // Nodes for all but "loose", the hook's under the beam's.
  cNode3D* pBase = mesh.GetRootNode()->CreateChild("base");
  cNode3D* pBeam = mesh.GetRootNode()->CreateChild("beam");
  cNode3D* pHook = pBeam->CreateChild("hook");
  pBase->SetMatrix(cMath::MatrixScale(cVector3f(2, 1, 2)));
  // The turn is applied first and the lift after it, so the beam swings about its own origin, 3
  // up.
  pBeam->SetMatrix(cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0, 3, 0)), cMath::MatrixRotateY(0.6f)));
  // Puts the hook at the beam's far end, whose box reaches to 4 along x, so the hook's place
  // depends on the beam's turn.
  pHook->SetMatrix(cMath::MatrixTranslate(cVector3f(4, 0, 0)));
  mesh.AddNode(pBase);
  mesh.AddNode(pBeam);
  mesh.AddNode(pHook);

  test::cLogCapture log;
  cMeshEntity entity("arm", &mesh, nullptr, nullptr, nullptr);
  // "loose" has no node. That is reported once, and the sub-mesh stays at the entity's own origin,
  // which is why the identity stands in its place in the matrices below.
  EXPECT_EQ(log.CountContaining("Cannot find node 'loose' in mesh 'arm.msh'"), 1);
  ASSERT_EQ(entity.GetSubMeshEntityNum(), 4);
  const cMatrixf vNodeMatrices[] = {pBase->GetWorldMatrix(), pBeam->GetWorldMatrix(), pHook->GetWorldMatrix(),
                                    cMatrixf_Identity};

  // The entity placed as the editor places an object: moved, turned and scaled.
  const cMatrixf mtxPlaced[] = {
      cMatrixf_Identity,
      cMath::MatrixMul(cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(10, -2, 5)), cMath::MatrixRotateY(1.1f)),
                       cMath::MatrixScale(cVector3f(0.5f, 3, 0.5f)))};
  for (const cMatrixf& mtxEntity : mtxPlaced) {
    SCOPED_TRACE(mtxEntity == cMatrixf_Identity ? "as built" : "placed");
    // The first round sets no matrix at all, so it tests the volumes as the build left them;
    // setting even the identity could refresh a stale volume and hide it.
    if (!(mtxEntity == cMatrixf_Identity)) entity.SetMatrix(mtxEntity);
    cVector3f vUnionMin, vUnionMax;
    for (int i = 0; i < 4; ++i) {
      cSubMeshEntity* pSub = entity.GetSubMeshEntity(static_cast<unsigned>(i));
      EXPECT_EQ(pSub->GetName(), tString("arm_") + vParts[i].msName);
      // The entity's matrix goes in front of the node's, so the node acts within the entity's
      // space.
      const cMatrixf mtxWorld = cMath::MatrixMul(mtxEntity, vNodeMatrices[i]);
      cVector3f vMin, vMax;
      BoxThrough(mtxWorld, vParts[i].mvMin, vParts[i].mvMax, vMin, vMax);
      ExpectNear(pSub->GetBoundingVolume()->GetMin(), vMin);
      ExpectNear(pSub->GetBoundingVolume()->GetMax(), vMax);
      vUnionMin = i == 0 ? vMin : cMath::Vector3Min(vUnionMin, vMin);
      vUnionMax = i == 0 ? vMax : cMath::Vector3Max(vUnionMax, vMax);
    }
    // The entity's box has to be the union of the sub-meshes' world boxes, not one local box
    // turned as a whole, which could come out larger.
    ExpectNear(entity.GetBoundingVolume()->GetMin(), vUnionMin);
    ExpectNear(entity.GetBoundingVolume()->GetMax(), vUnionMax);
  }
}

TEST_F(cMeshEntityTest, BoneMatricesAreRecomputedOnlyWhenTheTransformChangesOrTheyAreInvalidated) {
  auto pEntity = MakeEntity();
  pEntity->UpdateBoneMatrices();
  const cMatrixf mtxBefore = pEntity->GetBoneMatrices()[1];
  // Moving a bone alone does not count as a change of the entity's transform.
  pEntity->GetBoneState(1)->SetMatrix(cMath::MatrixTranslate(cVector3f(0, 3, 0)));
  pEntity->UpdateBoneMatrices();
  // The cached matrix is still the old one although the bone has moved, so code that sets bones by
  // hand must invalidate the matrices itself.
  EXPECT_EQ(pEntity->GetBoneMatrices()[1], mtxBefore);
  pEntity->InvalidateBoneMatrices();
  pEntity->UpdateBoneMatrices();
  // A bone matrix holds the move away from the bind pose: the bone stands 3 up and was bound 1 up,
  // which leaves 2.
  ExpectNear(pEntity->GetBoneMatrices()[1].GetTranslation(), cVector3f(0, 2, 0));
}

TEST(MeshEntityCpuSkinning, BoneIndicesPastTheSkeletonAreRefusedOnceWhenTheCopyIsMade) {
  auto* pBuffer = new cCopyableTestVertexBuffer();
  // The extra argument binds a vertex to bone 7 of a skeleton that has only bones 0 and 1.
  auto pMesh = test::MakeSkinnedMesh(pBuffer, 7);
  cMeshEntity entity("broken", pMesh.get(), nullptr, nullptr, nullptr);
  // Capturing starts before the copy is made, because that is when the bones are checked and the
  // error is written.
  test::cLogCapture log;
  entity.SetSoftwareSkinning(true);
  cSubMeshEntity* pSub = entity.GetSubMeshEntity(0);
  entity.GetBoneState(1)->SetMatrix(cMath::MatrixTranslate(cVector3f(4, 0, 0)));
  entity.InvalidateBoneMatrices();
  pSub->UpdateGraphicsForFrame(0);
  // Clearing the flag makes the second call do the frame's work again, so it would repeat the
  // error if the check ran for each frame.
  pSub->SetGraphicsUpdated(false);
  pSub->UpdateGraphicsForFrame(0);
  EXPECT_EQ(log.Count("ERROR: Vertex 2 of sub mesh 'skin' is bound to bone 7, but the skeleton has 2 bones; it is "
                      "not skinned on the CPU\n"),
            1);
  // No other line may appear either, from the copy or from the two frames.
  EXPECT_EQ(log.Lines().size(), 1u);
  // The copy keeps its bind pose instead of reading past the two bone matrices.
  auto* pCopy = static_cast<cCopyableTestVertexBuffer*>(pSub->GetDynVertexBuffer());
  for (int v = 0; v < 4; ++v) ExpectNear(pCopy->Position(v), kvSkinnedBindPositions[v]);
}

TEST_F(cMeshEntityTest, WalkBlendedIntoRunAtHalfWeightGivesTheHalfwayPose) {
  mpMesh->AddAnimation(test::MakePoseAnimation("walk", cVector3f(0, 0, 0), 0));
  mpMesh->AddAnimation(test::MakePoseAnimation("run", cVector3f(2, 0, 0), kPi / 2));
  auto pEntity = MakeEntity();
  pEntity->SetSoftwareSkinning(true);
  pEntity->SetForceAnimationUpdate(true);
  pEntity->Play(pEntity->GetAnimationStateIndex("walk"), true, true);
  pEntity->PlayFadeToName("run", true, 1);
  // The fade lasts one second, so half a second brings one weight down to 0.5 and the other up to
  // 0.5.
  Step(*pEntity, 0.5f);
  EXPECT_NEAR(pEntity->GetAnimationStateFromName("walk")->GetWeight(), 0.5f, kTol);
  EXPECT_NEAR(pEntity->GetAnimationStateFromName("run")->GetWeight(), 0.5f, kTol);
  // This step adds no time; it lets the pose be built from the weights just reached.
  Step(*pEntity, 0);

  const cMatrixf& mtxTip = pEntity->GetBoneStateFromName("tip")->GetLocalMatrix();
  // The walk holds the tip at its bind place (0, 1, 0) and the run puts it at (2, 1, 0), so equal
  // weights give (1, 1, 0). The angles 0 and a quarter turn give an eighth of a turn.
  ExpectNear(mtxTip.GetTranslation(), cVector3f(1, 1, 0));
  ExpectNear(cMath::MatrixMul3x3(mtxTip, cVector3f(1, 0, 0)), cVector3f(std::cos(kPi / 4), std::sin(kPi / 4), 0));
  pEntity->GetSubMeshEntity(0)->UpdateGraphicsForFrame(0);
  ExpectNear(Skinned(*pEntity, 1), TipPosed(kvSkinnedBindPositions[1], cVector3f(1, 0, 0), kPi / 4));
}

TEST_F(cMeshEntityTest, FullWeightsAreNormalisedOnlyWhenAsked) {
  mpMesh->AddAnimation(test::MakePoseAnimation("still", cVector3f(0, 0, 0), 0));
  mpMesh->AddAnimation(test::MakePoseAnimation("slide", cVector3f(2, 0, 0), 0));
  struct cCase {
    bool mbNormalize;
    float mfExpectedX;
  };
  // Both animations play at weight 1. Normalised, each counts half and x is 0.5 * 0 + 0.5 * 2 = 1;
  // otherwise the moves simply add up to 0 + 2 = 2.
  for (const cCase& c : {cCase{true, 1}, cCase{false, 2}}) {
    auto pEntity = MakeEntity();
    pEntity->SetNormalizeAnimationWeights(c.mbNormalize);
    pEntity->SetForceAnimationUpdate(true);
    pEntity->Play(0, true, false);
    // The last argument is false so that the first animation isn't stopped; true would leave only
    // one playing and nothing to normalise.
    pEntity->Play(1, true, false);
    Step(*pEntity, 0);
    EXPECT_NEAR(pEntity->GetBoneStateFromName("tip")->GetLocalPosition().x, c.mfExpectedX, kTol) << c.mbNormalize;
  }
}

TEST_F(cMeshEntityTest, LayersSortStablyAndFadesStopOnlyTheirOwnLayer) {
  for (const char* sName : {"upper", "lower", "wave", "nod"})
    mpMesh->AddAnimation(test::MakePoseAnimation(sName, cVector3f(0, 0, 0), 0));
  auto pEntity = MakeEntity();
  // States 0 and 2 go into layer "b", 1 and 3 into layer "a". Within a layer the states keep the
  // order of their indices, so the expected list is 1, 3, 0, 2.
  pEntity->GetAnimationState(0)->SetLayer("b");
  pEntity->GetAnimationState(2)->SetLayer("b");
  pEntity->GetAnimationState(1)->SetLayer("a");
  pEntity->GetAnimationState(3)->SetLayer("a");
  for (int i = 0; i < 4; ++i) pEntity->Play(i, true, false);
  Step(*pEntity, 0);
  const std::vector<cAnimationState*>& vByLayer = pEntity->GetAnimationStatesByLayer();
  ASSERT_EQ(vByLayer.size(), 4u);
  EXPECT_EQ(vByLayer[0]->GetName(), "lower");
  EXPECT_EQ(vByLayer[1]->GetName(), "nod");
  EXPECT_EQ(vByLayer[2]->GetName(), "upper");
  EXPECT_EQ(vByLayer[3]->GetName(), "wave");

  // A fade of no length is done at once: the state has full weight and the other state of layer
  // "b" is already off. Layer "a" plays on.
  pEntity->PlayFadeTo(0, false, 0);
  EXPECT_TRUE(pEntity->GetAnimationState(0)->IsActive());
  EXPECT_EQ(pEntity->GetAnimationState(0)->GetWeight(), 1);
  EXPECT_FALSE(pEntity->GetAnimationState(2)->IsActive());
  EXPECT_TRUE(pEntity->GetAnimationState(1)->IsActive());
  EXPECT_TRUE(pEntity->GetAnimationState(3)->IsActive());

  // Stopping everything and starting nothing.
  pEntity->Play(pEntity->GetAnimationStateNum(), false, true);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(pEntity->GetAnimationState(i)->IsActive()) << i;

  test::cLogCapture log;
  pEntity->PlayName("none", false, false);
  EXPECT_FALSE(pEntity->AnimationIsOver("none"));
  // The two calls word their warnings differently, "meshentity" and "mesh entity", so each text is
  // counted once.
  EXPECT_EQ(log.Count("WARNING: Can not find animation 'none' in meshentity 'actor'\n"), 1);
  EXPECT_EQ(log.Count("WARNING: Can not find animation 'none' in mesh entity 'actor'\n"), 1);
}

TEST_F(cMeshEntityTest, FadingOntoAPlayingStateRestartsItFromItsOwnWeightAndPlayStopsAFade) {
  mpMesh->AddAnimation(test::MakePoseAnimation("walk", cVector3f(0, 0, 0), 0, 2));
  mpMesh->AddAnimation(test::MakePoseAnimation("run", cVector3f(2, 0, 0), 0, 2));
  auto pEntity = MakeEntity();
  cAnimationState* pWalk = pEntity->GetAnimationStateFromName("walk");
  pEntity->Play(0, true, false);
  Step(*pEntity, 0.5f);
  ASSERT_NEAR(pWalk->GetTimePosition(), 0.5f, kTol);
  pWalk->SetWeight(0.4f);

  // Fading in over one second from 0.4, restarted at time 0.
  pEntity->PlayFadeTo(0, true, 1);
  EXPECT_TRUE(pWalk->IsActive());
  EXPECT_EQ(pWalk->GetTimePosition(), 0);
  EXPECT_NEAR(pWalk->GetWeight(), 0.4f, kTol);
  // The step is one full weight over one second, not the remaining 0.6. After 0.25 seconds the
  // weight is therefore 0.4 + 0.25 = 0.65, and it would be full after 0.6 seconds.
  EXPECT_NEAR(pWalk->GetFadeStep(), 1.0f, kTol);
  Step(*pEntity, 0.25f);
  EXPECT_NEAR(pWalk->GetWeight(), 0.65f, kTol);

  // Play ends a fade-out: full weight, no fade step left.
  pWalk->FadeOut(1);
  pEntity->Play(0, true, false);
  EXPECT_EQ(pWalk->GetWeight(), 1);
  EXPECT_EQ(pWalk->GetFadeStep(), 0);
  // A fade-out still at work would lower the weight during this step.
  Step(*pEntity, 0.25f);
  EXPECT_EQ(pWalk->GetWeight(), 1);

  // A state added under a name already taken is appended, yet the name keeps the first state.
  std::unique_ptr<cAnimation> pExtra(test::MakePoseAnimation("walk", cVector3f(5, 0, 0), 0));
  cAnimationState* pAdded = pEntity->AddAnimation(pExtra.get(), "walk", 2);
  ASSERT_EQ(pEntity->GetAnimationStateNum(), 3);
  EXPECT_EQ(pEntity->GetAnimationState(2), pAdded);
  EXPECT_EQ(pAdded->GetBaseSpeed(), 2);
  EXPECT_EQ(pEntity->GetAnimationStateIndex("walk"), 0);
  EXPECT_EQ(pEntity->GetAnimationStatesByLayer().size(), 3u);
  // Its tracks are bound at the next update.
  pEntity->SetForceAnimationUpdate(true);
  pEntity->Stop();
  // The added state can be reached only by its index, since the name "walk" leads to state 0.
  pEntity->Play(2, true, false);
  Step(*pEntity, 0);
  // Only the added animation moves the tip by 5, so this value shows that its tracks found their
  // bones.
  EXPECT_NEAR(pEntity->GetBoneStateFromName("tip")->GetLocalPosition().x, 5, kTol);
}

TEST(MeshEntityNodes, OnlyAMeshWithNodesGetsNodeStatesAndUnmatchedTracksAreReportedOnce) {
  std::unique_ptr<cAnimation> pAnim(test::MakePoseAnimation("open", cVector3f(4, 0, 0), 0));
  // A track whose name matches neither a node nor a bone.
  pAnim->CreateTrack("ghost", 0)->CreateKeyFrame(0);

  cMesh plain("plain.msh", u"/plain.msh", nullptr, nullptr);
  plain.CreateSubMesh("body");
  cMeshEntity plainEntity("plain", &plain, nullptr, nullptr, nullptr);
  plainEntity.AddAnimation(pAnim.get(), "open", 1);
  EXPECT_EQ(plainEntity.GetAnimationStateNum(), 1);
  EXPECT_EQ(plainEntity.GetNodeStateNum(), 0);
  // Without node states the sub-mesh stays a direct child of the entity.
  EXPECT_EQ(plainEntity.GetSubMeshEntity(0)->GetEntityParent(), &plainEntity);
  plainEntity.SetForceAnimationUpdate(true);
  plainEntity.PlayName("open", true, false);
  // Playing an animation on an entity with no bones and no nodes must pass without harm.
  Step(plainEntity, 0.1f);

  cMesh door("door.msh", u"/door.msh", nullptr, nullptr);
  door.CreateSubMesh("tip");
  cNode3D* pTipNode = door.GetRootNode()->CreateChild("tip");
  door.AddNode(pTipNode);
  cMeshEntity doorEntity("door", &door, nullptr, nullptr, nullptr);
  test::cLogCapture log;
  doorEntity.AddAnimation(pAnim.get(), "open", 1);
  doorEntity.SetForceAnimationUpdate(true);
  doorEntity.PlayName("open", true, false);
  Step(doorEntity, 0.1f);
  // A second step, so that an error written at every step would be counted twice.
  Step(doorEntity, 0.1f);
  EXPECT_EQ(log.Count("ERROR: Track 'ghost' in 'door.msh' does not have a corresponding node!\n"), 1);
  EXPECT_EQ(log.CountContaining("Track 'tip'"), 0);
  ExpectNear(doorEntity.GetSubMeshEntityName("tip")->GetWorldPosition(), cVector3f(4, 0, 0));
}

TEST_F(cMeshEntityTest, EntitiesWithDifferentSkeletonsPlayOneAnimationEachOnItsOwnBones) {
  // The second skeleton has the bones the other way round.
  cMesh swapped("swapped.msh", u"/swapped.msh", nullptr, nullptr);
  auto* pSkeleton = new cSkeleton();
  // Here "tip" has index 0 and "root" index 1, the reverse of the fixture's skeleton.
  pSkeleton->GetRootBone()->CreateChildBone("tip", "tip")->SetTransform(cMath::MatrixTranslate(cVector3f(0, 1, 0)));
  pSkeleton->GetRootBone()->CreateChildBone("root", "root")->SetTransform(cMatrixf_Identity);
  swapped.SetSkeleton(pSkeleton);

  std::unique_ptr<cAnimation> pShared(test::MakePoseAnimation("slide", cVector3f(3, 0, 0), 0));
  pShared->CreateTrack("ghost", 0)->CreateKeyFrame(0);
  auto pFirst = MakeEntity("first");
  cMeshEntity second("second", &swapped, nullptr, nullptr, nullptr);
  test::cLogCapture log;
  // Both entities play the very same animation object. If the bones found for its tracks were kept
  // in that object, the second entity would use the first one's indices and move "root" instead of
  // "tip".
  for (cMeshEntity* pEntity : {pFirst.get(), &second}) {
    pEntity->AddAnimation(pShared.get(), "slide", 1);
    pEntity->SetForceAnimationUpdate(true);
    pEntity->PlayName("slide", true, false);
    Step(*pEntity, 0);
    Step(*pEntity, 0);
    EXPECT_NEAR(pEntity->GetBoneStateFromName("tip")->GetLocalPosition().x, 3, kTol) << pEntity->GetName();
    EXPECT_NEAR(pEntity->GetBoneStateFromName("root")->GetLocalPosition().x, 0, kTol) << pEntity->GetName();
  }
  // An unmatched track is reported once per entity, not at every step.
  EXPECT_EQ(log.Count("ERROR: Track 'ghost' in 'bend.msh' does not have a corresponding bone! Skeleton bone name "
                      "mismatch?\n"),
            1);
  EXPECT_EQ(log.Count("ERROR: Track 'ghost' in 'swapped.msh' does not have a corresponding bone! Skeleton bone name "
                      "mismatch?\n"),
            1);
}

TEST_F(cMeshEntityTest, CrossingAQuarterSecondMovesTheVolumeOnToTheNextBox) {
  mpMesh->AddAnimation(test::MakePoseAnimation("idle", cVector3f(0, 0, 0), 0));
  auto pEntity = MakeEntity();
  pEntity->Play(0, true, false);
  // Settles the entity first, so that changes left over from building it aren't counted below.
  Step(*pEntity, 0);
  struct cCase {
    float mfFrom, mfStep;
    bool mbUpdated;
  };
  // From 0.2 to 0.3 the time passes 0.25 and the next box is due; from 0.3 to 0.45 it stays
  // between 0.25 and 0.5, so the volume must be left alone.
  for (const cCase& c : {cCase{0.2f, 0.1f, true}, cCase{0.3f, 0.15f, false}}) {
    pEntity->GetAnimationState(0)->SetTimePosition(c.mfFrom);
    // The transform count rises when the volume is changed, so it serves here as the sign of an
    // update.
    const int lBefore = pEntity->GetTransformUpdateCount();
    Step(*pEntity, c.mfStep);
    EXPECT_EQ(pEntity->GetTransformUpdateCount() != lBefore, c.mbUpdated) << c.mfFrom;
  }
}

TEST_F(cMeshEntityTest, BoneBoxesBoundThePoseAndBonesWithoutRadiusGiveAPointNotAnInvertedBox) {
  auto pEntity = MakeEntity();
  pEntity->SetPosition(cVector3f(5, 0, 0));
  cBoundingVolume* pVolume = pEntity->GetBoundingVolume();
  pVolume->UpdateSize();
  const float fRoot = std::sqrt(2.0f);  // the root bone reaches the shared vertex at (1, 1, 0)
  // A bone's box reaches as far as its farthest vertex in all directions. For the root that is the
  // distance to (1, 1, 0), about 1.414.
  ExpectNear(pVolume->GetMin(), cVector3f(5 - fRoot, -fRoot, -fRoot));
  // The top comes from the other bone: the tip sits 1 up and reaches 1 further, which gives 2 and
  // passes the root's 1.414.
  ExpectNear(pVolume->GetMax(), cVector3f(5 + fRoot, 2, fRoot));

  // A skeleton that no vertex is bound to.
  cMesh bare("bare.msh", u"/bare.msh", nullptr, nullptr);
  auto* pSkeleton = new cSkeleton();
  pSkeleton->GetRootBone()->CreateChildBone("root", "root")->SetTransform(cMatrixf_Identity);
  bare.SetSkeleton(pSkeleton);
  bare.CreateSubMesh("skin")->SetBoundingBox(cVector3f(-1, -1, -1), cVector3f(1, 1, 1));
  bare.CompileBonesAndSubMeshes();
  cMeshEntity entity("bare", &bare, nullptr, nullptr, nullptr);
  entity.SetPosition(cVector3f(2, 3, 4));
  cBoundingVolume* pBare = entity.GetBoundingVolume();
  pBare->UpdateSize();
  // The sub-mesh's box from -1 to 1 plays no part once there is a skeleton. The one bone has no
  // radius, so the volume shrinks to its position instead of turning inside out.
  ExpectNear(pBare->GetMin(), cVector3f(2, 3, 4));
  ExpectNear(pBare->GetMax(), cVector3f(2, 3, 4));
}

TEST(MeshEntityValues, SettersPassOnChangesToEverySubMesh) {
  cMesh mesh("crate.msh", u"/crate.msh", nullptr, nullptr);
  mesh.CreateSubMesh("a");
  mesh.CreateSubMesh("b");
  cMeshEntity entity("crate", &mesh, nullptr, nullptr, nullptr);
  cSubMeshEntity* pSub = entity.GetSubMeshEntity(1);

  // The unchanged colour is not passed on, so a sub-mesh's own colour stays.
  pSub->SetDiffuseColorMul(cColor(0.5f, 1));
  entity.SetDiffuseColorMul(cColor(1, 1, 1, 1));
  EXPECT_EQ(pSub->GetDiffuseColorMul(), cColor(0.5f, 1));
  entity.SetDiffuseColorMul(cColor(0.25f, 1));
  EXPECT_EQ(pSub->GetDiffuseColorMul(), cColor(0.25f, 1));

  entity.SetIsOccluder(true);
  EXPECT_TRUE(pSub->IsOccluder());
  entity.SetLiquidAmount(-5);
  // A negative amount is raised to 0, so the -1 that stands for automatic can't be set by this
  // call and needs its own one below.
  EXPECT_EQ(entity.GetLiquidAmount(), 0);
  entity.SetLiquidAmount(0.5f);
  EXPECT_EQ(pSub->GetLiquidAmount(), 0.5f);
  entity.UseAutomaticLiquidAmount();
  EXPECT_EQ(entity.GetLiquidAmount(), -1);
  EXPECT_EQ(pSub->GetLiquidAmount(), -1);
  // The flags start at 6, so bit 4 is already set and setting it again changes nothing. Bit 1 is
  // set and cleared, which leaves 6.
  entity.SetRenderFlagBit(4, true);
  entity.SetRenderFlagBit(1, true);
  entity.SetRenderFlagBit(1, false);
  EXPECT_EQ(pSub->GetRenderFlags(), 6);  // visible in reflections and outside them from the start
}

// A flag set through the mesh entity reaches the container that holds its sub-meshes: their node
// and its ancestors are marked, and the next update of the tree gathers the new bits.
TEST(MeshEntityValues, RenderFlagsSetThroughTheEntityMarkTheSubMeshesNodes) {
  cMesh mesh("crate.msh", u"/crate.msh", nullptr, nullptr);
  mesh.CreateSubMesh("a");
  mesh.CreateSubMesh("b");
  cMeshEntity entity("crate", &mesh, nullptr, nullptr, nullptr);
  iRenderableContainerNode root, leaf;
  // The link is made both ways: marks travel up through the parent pointer, while the flags are
  // gathered down through the child list.
  leaf.mpParent = &root;
  root.mlstChildNodes.push_back(&leaf);
  cRenderableContainerObjectCallback callback;
  for (int i = 0; i < 2; ++i) {
    cSubMeshEntity* pSub = entity.GetSubMeshEntity(i);
    // Sets by hand what a container would set when it takes an object in; through these pointers a
    // changed flag finds the node to mark.
    pSub->mpContainerNode = &leaf;
    pSub->mpContainerCallback = &callback;
    leaf.mlstObjects.push_back(pSub);
  }
  // The first update gathers the starting flags and clears the marks, so that a mark seen later
  // must come from the flag change.
  root.UpdateFlags();
  EXPECT_EQ(root.mlRenderFlags, 6);
  ASSERT_FALSE(root.mbNeedsFlagUpdate);

  entity.SetRenderFlagBit(eRenderableFlag_ShadowCaster, true);
  EXPECT_TRUE(leaf.mbNeedsFlagUpdate);
  EXPECT_TRUE(root.mbNeedsFlagUpdate);
  root.UpdateFlags();
  // The shadow caster bit is 1, so 6 becomes 7.
  EXPECT_EQ(root.mlRenderFlags, 7);
  EXPECT_EQ(entity.GetSubMeshEntity(0)->GetRenderFlags(), 7);

  // Clears two bits in one call, which leaves only the shadow caster's bit.
  entity.SetRenderFlagBit(eRenderableFlag_VisibleInReflection | eRenderableFlag_VisibleInNonReflection, false);
  EXPECT_TRUE(root.mbNeedsFlagUpdate);
  root.UpdateFlags();
  EXPECT_EQ(root.mlRenderFlags, eRenderableFlag_ShadowCaster);
  // The nodes and the callback are destroyed before the entity, so the sub-meshes must let go of
  // them first.
  for (int i = 0; i < 2; ++i) {
    entity.GetSubMeshEntity(i)->mpContainerCallback = nullptr;
    entity.GetSubMeshEntity(i)->mpContainerNode = nullptr;
  }
  // The leaf is destroyed before the root, and the root must not still list it by then.
  root.mlstChildNodes.clear();
  leaf.mlstObjects.clear();
}

class cMeshEntityWorldTest : public cMeshEntityTest {
 protected:
  // Destroyed before the base fixture's mesh, so the entities of this world never outlast the mesh
  // they point to.
  cWorld mWorld{"test", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

  // The end of a world step for one entity.
  void SleepIfIdle(cMeshEntity* apEntity) {
    if (apEntity->IsAwake() && apEntity->CanSleep()) apEntity->MarkAsleep();
  }
};

TEST_F(cMeshEntityWorldTest, IdleEntitiesSleepUntilPlayedAndStaticOnesAreNeverWoken) {
  mpMesh->AddAnimation(test::MakePoseAnimation("idle", cVector3f(0, 0, 0), 0));
  cMeshEntity* pEntity = mWorld.CreateMeshEntity("actor", mpMesh.get(), false);
  ASSERT_TRUE(pEntity->IsAwake());
  pEntity->Play(0, true, false);
  Step(*pEntity, 0.1f);
  SleepIfIdle(pEntity);
  // An entity with a playing animation must refuse to sleep.
  EXPECT_TRUE(pEntity->IsAwake());

  pEntity->Stop();
  EXPECT_FALSE(pEntity->CanSleep());  // the pose changed and must be drawn once more
  Step(*pEntity, 0.1f);
  SleepIfIdle(pEntity);
  EXPECT_TRUE(pEntity->IsAsleep());

  pEntity->SetDisableSleep(true);
  // Forbidding sleep also wakes an entity that is already asleep.
  EXPECT_TRUE(pEntity->IsAwake());
  Step(*pEntity, 0.1f);
  EXPECT_FALSE(pEntity->CanSleep());
  pEntity->SetDisableSleep(false);

  cMeshEntity* pStatic = mWorld.CreateMeshEntity("statue", mpMesh.get(), true);
  pStatic->MarkAsleep();
  // Waking has no effect on a static entity, and it must not slip into the world's set of awake
  // entities either.
  pStatic->WakeUp();
  EXPECT_TRUE(pStatic->IsAsleep());
  EXPECT_EQ(mWorld.GetAwakeMeshEntities().count(pStatic), 0u);
  // Even a forced update is not carried out for a static entity.
  pStatic->SetForceAnimationUpdate(true);
  pStatic->UpdateLogic(0.1f);
  EXPECT_FALSE(pStatic->IsAnimationUpdatePending());
  mWorld.DestroyMeshEntity(pStatic);
  mWorld.DestroyMeshEntity(pEntity);
}

TEST_F(cMeshEntityTest, SavedStateRoundTripsIntoAFreshEntityOfTheSameMesh) {
  // The entity's data contains that of its states, bones and procedural animations, so their
  // classes have to be registered too.
  RegisterScriptClassInfo("cMeshEntity");
  RegisterScriptClassInfo("cAnimationState");
  RegisterScriptClassInfo("cBoneState");
  RegisterScriptClassInfo("cProcAnimation");
  mpMesh->AddAnimation(test::MakePoseAnimation("walk", cVector3f(0, 0, 0), 0, 2));
  mpMesh->AddAnimation(test::MakePoseAnimation("run", cVector3f(0, 0, 0), 0, 2));

  auto pSource = MakeEntity();
  pSource->Play(0, true, false);
  pSource->PlayFadeTo(1, false, 4);
  // Time and weight are set after the fade has been started, because starting a fade changes the
  // states itself.
  pSource->GetAnimationState(0)->SetTimePosition(1.25f);
  pSource->GetAnimationState(0)->SetWeight(0.75f);
  pSource->GetBoneState(1)->SetBodyMatrix(cMath::MatrixTranslate(cVector3f(0, 0, 2)));
  pSource->CreateProcAnimation("sway");
  // A period of 4 seconds is kept as its inverse, the speed 0.25 that is checked after the load.
  pSource->ProcPlay(0, 4, true, false);
  pSource->UseAutomaticLiquidAmount();
  pSource->SetIlluminationColor(cColor(0.5f, 0.25f, 1, 1));

  cSavedClassData data("root", "", 0, "");
  cScriptClassInfo* pInfo = FindScriptClassInfo("cMeshEntity");
  pInfo->Save(pSource.get(), &data);
  // No sub-mesh has a material of its own, so the flag is saved as false and the list of
  // sub-meshes is left out altogether.
  EXPECT_FALSE(iScriptableBaseClass::LoadVarBool(&data, "CustomMaterials"));
  EXPECT_EQ(data.FindSubClass("vSubMeshes"), nullptr);

  auto pLoaded = MakeEntity();
  // Loading fills in states that are already there, so the procedural animation is created first.
  pLoaded->CreateProcAnimation("sway");
  pInfo->Load(pLoaded.get(), &data);
  for (int i = 0; i < 2; ++i) {
    cAnimationState* pA = pSource->GetAnimationState(i);
    cAnimationState* pB = pLoaded->GetAnimationState(i);
    EXPECT_EQ(pB->IsActive(), pA->IsActive()) << i;
    EXPECT_EQ(pB->IsLooping(), pA->IsLooping()) << i;
    EXPECT_EQ(pB->GetTimePosition(), pA->GetTimePosition()) << i;
    EXPECT_EQ(pB->GetWeight(), pA->GetWeight()) << i;
    EXPECT_EQ(pB->GetFadeStep(), pA->GetFadeStep()) << i;
  }
  // The inverse has to fit the loaded body matrix: 2 along z becomes -2.
  EXPECT_EQ(pLoaded->GetBoneState(1)->GetInvBodyMatrix().GetTranslation(), cVector3f(0, 0, -2));
  EXPECT_TRUE(pLoaded->GetProcAnimation(0)->IsActive());
  EXPECT_EQ(pLoaded->GetProcAnimation(0)->GetSpeed(), 0.25f);
  EXPECT_EQ(pLoaded->GetLiquidAmount(), -1);
  // The automatic amount stays with the entity, and the sub-mesh keeps 0. The illumination colour,
  // in contrast, is passed on.
  EXPECT_EQ(pLoaded->GetSubMeshEntity(0)->GetLiquidAmount(), 0);
  EXPECT_EQ(pLoaded->GetSubMeshEntity(0)->GetIlluminationColor(), cColor(0.5f, 0.25f, 1, 1));
  ClearScriptClassInfos();
}

TEST_F(cMeshEntityTest, SavedMembersFollowTheEntityBaseAndLoadFillOnlyTheStatesThatExist) {
  RegisterScriptClassInfo("cMeshEntity");
  RegisterScriptClassInfo("cAnimationState");
  RegisterScriptClassInfo("cBoneState");
  cScriptClassInfo* pInfo = FindScriptClassInfo("cMeshEntity");

  // The entity base's members come first, one group up, then the mesh entity's own in order,
  // with their type codes.
  mpMesh->AddAnimation(test::MakePoseAnimation("walk", cVector3f(0, 0, 0), 0, 2));
  auto pOne = MakeEntity("one");
  auto pOneTarget = MakeEntity("one2");
  const tMemberVarInfoList& lstVars = pInfo->GetMemberVars(pOne.get());
  const struct {
    const char* mpName;
    int mlType;
  } kOwn[] = {{"mbIsVisible", 0},
              {"mIlluminationColor", 21},
              {"mfCoverageAmount", 9},
              {"mfLiquidAmount", 9},
              {"mlRenderFlags", 5},
              {"mDiffuseColorMul", 21},
              {"mbSkeletonPhysics", 0},
              {"mbSkeletonPhysicsFading", 0},
              {"mfSkeletonPhysicsFadeSpeed", 9},
              {"mfSkeletonPhysicsWeight", 9},
              {"mlSkeletonPhysicsSleepCount", 5},
              {"mbSkeletonPhysicsCanSleep", 0},
              {"mbSkeletonColliders", 0},
              {"mbNormalizeAnimationWeights", 0}};
  // There must be at least one member from the base. The check also keeps the unsigned subtraction
  // below from wrapping round.
  ASSERT_GT(lstVars.size(), std::size(kOwn));
  auto it = lstVars.begin();
  const size_t lBase = lstVars.size() - std::size(kOwn);
  for (size_t i = 0; i < lBase; ++i, ++it) EXPECT_EQ(it->mlLevel, 1) << it->msName;
  // Names, order and type codes are all compared, so adding, moving or retyping a saved member
  // shows up here.
  for (const auto& v : kOwn) {
    EXPECT_EQ(it->msName, v.mpName);
    EXPECT_EQ(it->mlLevel, 0) << v.mpName;
    EXPECT_EQ(it->mlType, v.mlType) << v.mpName;
    ++it;
  }

  // Added after the first two entities were made, so those have one state and the next two have
  // both.
  mpMesh->AddAnimation(test::MakePoseAnimation("run", cVector3f(0, 0, 0), 0, 2));
  auto pTwo = MakeEntity("two");
  auto pTwoTarget = MakeEntity("two2");
  pOne->GetAnimationState(0)->SetTimePosition(0.5f);
  pOne->GetBoneState(1)->SetMatrix(cMath::MatrixTranslate(cVector3f(0, 3, 0)));
  pTwo->GetAnimationState(0)->SetTimePosition(1.0f);
  pTwo->GetAnimationState(1)->SetTimePosition(1.5f);
  cSavedClassData oneData("root", "", 0, "");
  cSavedClassData twoData("root", "", 0, "");
  pInfo->Save(pOne.get(), &oneData);
  pInfo->Save(pTwo.get(), &twoData);

  // More saved states than the entity has: the extra one is passed over.
  pInfo->Load(pOneTarget.get(), &twoData);
  EXPECT_EQ(pOneTarget->GetAnimationState(0)->GetTimePosition(), 1.0f);
  // Fewer: the remaining state keeps its own time.
  pTwoTarget->GetAnimationState(1)->SetTimePosition(0.25f);
  // Fills the cache before the load. With the tip at its bind place the matrix has no translation,
  // and a cache that survived the load would still say so.
  pTwoTarget->UpdateBoneMatrices();
  ExpectNear(pTwoTarget->GetBoneMatrices()[1].GetTranslation(), cVector3f(0, 0, 0));
  pInfo->Load(pTwoTarget.get(), &oneData);
  EXPECT_EQ(pTwoTarget->GetAnimationState(0)->GetTimePosition(), 0.5f);
  EXPECT_EQ(pTwoTarget->GetAnimationState(1)->GetTimePosition(), 0.25f);
  // The load drops the cached bone matrices, so the next update takes the loaded bone, moved
  // 3 up from its bind place 1 up.
  pTwoTarget->UpdateBoneMatrices();
  ExpectNear(pTwoTarget->GetBoneMatrices()[1].GetTranslation(), cVector3f(0, 2, 0));
  ClearScriptClassInfos();
}

TEST_F(cMeshEntityWorldTest, SavedStateLoadedIntoASleepingEntityPutsItBackIntoTheAwakeSet) {
  RegisterScriptClassInfo("cMeshEntity");
  RegisterScriptClassInfo("cAnimationState");
  RegisterScriptClassInfo("cBoneState");
  RegisterScriptClassInfo("cProcAnimation");
  // Raises the tip by 0.5 over its bind place 1 up, which gives the height of 1.5 expected at the
  // end.
  mpMesh->AddAnimation(test::MakePoseAnimation("lift", cVector3f(0, 0.5f, 0), 0, 2));
  auto pSource = MakeEntity();
  pSource->Play(0, true, false);
  cSavedClassData data("root", "", 0, "");
  cScriptClassInfo* pInfo = FindScriptClassInfo("cMeshEntity");
  pInfo->Save(pSource.get(), &data);

  cMeshEntity* pEntity = mWorld.CreateMeshEntity("actor", mpMesh.get(), false);
  Step(*pEntity, 0.1f);
  Step(*pEntity, 0.1f);
  ASSERT_TRUE(pEntity->CanSleep());
  pEntity->MarkAsleep();
  // The world's own update runs once with the entity asleep, after which its awake set no longer
  // holds it.
  mWorld.VariableUpdate(0.1f);
  ASSERT_EQ(mWorld.GetAwakeMeshEntities().count(pEntity), 0u);

  pInfo->Load(pEntity, &data);
  EXPECT_TRUE(pEntity->IsAwake());
  // The awake flag alone isn't enough: the world's set must hold the entity again as well, so that
  // the world's updates reach it.
  EXPECT_EQ(mWorld.GetAwakeMeshEntities().count(pEntity), 1u);
  pEntity->SetForceAnimationUpdate(true);
  // Runs the world's update instead of Step, so the result depends on the world finding the
  // entity.
  mWorld.PostUpdate(0.1f);
  EXPECT_NEAR(pEntity->GetBoneState(1)->GetWorldPosition().y, 1.5f, kTol);  // the loaded animation plays
  mWorld.DestroyMeshEntity(pEntity);
  ClearScriptClassInfos();
}

// The per-surface occlusion memory a reflecting material keeps goes with the sub-mesh entity, so
// an entity made later at the same address starts without it.
TEST(SubMeshEntityMaterials, TheMeshMaterialsMemoryOfASurfaceGoesWithItsEntity) {
  // Declared outside the block below, so that the material outlives the entity and can be asked
  // about it afterwards.
  cMaterial material("water.mat", u"", nullptr, nullptr, nullptr);
  cMesh mesh("lake.msh", u"/lake.msh", nullptr, nullptr);
  cSubMesh* pSubMesh = mesh.CreateSubMesh("surface");
  pSubMesh->SetMaterial(&material);
  iRenderable* pSurface = nullptr;
  {
    cMeshEntity entity("lake", &mesh, nullptr, nullptr, nullptr);
    pSurface = entity.GetSubMeshEntity(0);
    cOcclusionCullingData* pData = material.GetRenderableData(pSurface);
    ASSERT_NE(pData, nullptr);
    // The node itself doesn't matter; the entry only makes the record differ from a new one.
    pData->AddVisibleNode(nullptr);
    ASSERT_EQ(material.GetRenderableData(pSurface)->GetVisibleNodeCount(), 1u);
  }
  // Only the address is used, as the key a new entity there would have.
  EXPECT_EQ(material.GetRenderableData(pSurface)->GetVisibleNodeCount(), 0u);
  // The material is a local object, so the mesh must let go of it before both are destroyed.
  pSubMesh->SetMaterial(nullptr);
}

TEST(SubMeshEntityMaterials, CustomMaterialsAreReleasedOnlyWhenAskedAndComeBackFromTheSavedState) {
  // Materials are found by file, so each has one, though none is read.
  test::cTempFolder folder;
  for (const char* sName : {"gold.mat", "rust.mat", "iron.mat"}) folder.Write(sName, "<Material />");
  cResources resources(nullptr, nullptr);
  resources.AddResourceDir(folder.Path(""), false);
  resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cMaterialManager* pManager = resources.GetMaterialManager();
  auto addMaterial = [&](const char* asName) {
    auto* pMaterial = new cMaterial(asName, folder.Path(asName), nullptr, &resources, nullptr);
    // The one user counted here is the claim that is later handed to a sub-mesh entity, which adds
    // none of its own when it is given the material.
    pMaterial->IncUserCount();
    pManager->AddResource(pMaterial);
    return pMaterial;
  };
  cMaterial* pGold = addMaterial("gold.mat");
  cMaterial* pRust = addMaterial("rust.mat");
  RegisterScriptClassInfo("cMeshEntity");
  cSavedClassData data("root", "", 0, "");
  {
    cMesh mesh("crate.msh", u"/crate.msh", nullptr, nullptr);
    mesh.CreateSubMesh("a");
    mesh.CreateSubMesh("b");
    cMeshEntity entity("crate", &mesh, pManager, nullptr, nullptr);
    cSubMeshEntity* pSub = entity.GetSubMeshEntity(1);
    pSub->SetCustomMaterial(pRust, false);
    // With false the replaced material isn't released, so rust keeps its one user and can be set
    // again below.
    pSub->SetCustomMaterial(pGold, false);
    EXPECT_EQ(pRust->GetUserCount(), 1u);
    // With true the replaced material, gold, loses its last user and leaves the manager. Rust is
    // the one that remains.
    pSub->SetCustomMaterial(pRust, true);
    EXPECT_EQ(pManager->GetResourceNum(), 1u);  // the gold one had no user left
    pSub->SetCustomMaterial(nullptr, true);
    EXPECT_EQ(pManager->GetResourceNum(), 0u);
    // Without a custom material the answer falls back to the sub-mesh's own, and this mesh has
    // none.
    EXPECT_EQ(pSub->GetMaterial(), nullptr);

    pSub->SetCustomMaterial(addMaterial("iron.mat"), true);
    FindScriptClassInfo("cMeshEntity")->Save(&entity, &data);
  }
  // The entity held the one user of the material, so the manager has it no more.
  EXPECT_EQ(pManager->GetResourceNum(), 0u);
  // This time the test keeps the user for itself. The load finds the material by its name and adds
  // a second user, which goes again with the entity.
  cMaterial* pIron = addMaterial("iron.mat");
  {
    cMesh mesh("crate.msh", u"/crate.msh", nullptr, nullptr);
    mesh.CreateSubMesh("a");
    mesh.CreateSubMesh("b");
    cMeshEntity entity("crate", &mesh, pManager, nullptr, nullptr);
    EXPECT_TRUE(iScriptableBaseClass::LoadVarBool(&data, "CustomMaterials"));
    FindScriptClassInfo("cMeshEntity")->Load(&entity, &data);
    EXPECT_EQ(entity.GetSubMeshEntity(1)->GetCustomMaterial(), pIron);
    EXPECT_EQ(entity.GetSubMeshEntity(0)->GetCustomMaterial(), nullptr);
    EXPECT_EQ(pIron->GetUserCount(), 2u);
  }
  EXPECT_EQ(pIron->GetUserCount(), 1u);
  // A saved sub-mesh name the entity lacks is passed over.
  {
    cMesh mesh("crate.msh", u"/crate.msh", nullptr, nullptr);
    mesh.CreateSubMesh("a");
    // The saved material belongs to "b". This mesh has "c" at the same index, so a match by index
    // instead of by name would put iron on the wrong sub-mesh.
    mesh.CreateSubMesh("c");
    cMeshEntity entity("crate", &mesh, pManager, nullptr, nullptr);
    FindScriptClassInfo("cMeshEntity")->Load(&entity, &data);
    EXPECT_EQ(entity.GetSubMeshEntity(0)->GetCustomMaterial(), nullptr);
    EXPECT_EQ(entity.GetSubMeshEntity(1)->GetCustomMaterial(), nullptr);
    // A material that isn't placed must not gain a user, or it could never leave the manager.
    EXPECT_EQ(pIron->GetUserCount(), 1u);
  }
  ClearScriptClassInfos();
}

}  // namespace
}  // namespace vyke
