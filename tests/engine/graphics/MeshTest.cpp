#include "engine/graphics/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/graphics/SubMesh.h"
#include "engine/physics/CollideShape.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Node3D.h"
#include "engine/scene/Skeleton.h"
#include "engine/scene/WorldCompileCount.h"
#include "engine/system/String.h"
#include "tests/support/TestVertexBuffer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestPhysics.h"

namespace vyke {
namespace {

using test::cTestVertexBuffer;

// A sub-mesh with alVtxNum vertices along x (vertex i at (i, 0, 0)).
cSubMesh* AddSubMesh(cMesh& aMesh, const tString& asName, int alVtxNum, cTestVertexBuffer** apOut = nullptr) {
  auto* pVtx = new cTestVertexBuffer();
  std::vector<float> vPos;
  for (int i = 0; i < alVtxNum; ++i) vPos.insert(vPos.end(), {float(i), 0, 0});
  pVtx->SetFloats(eVertexBufferElement_Position, 3, vPos);
  cSubMesh* pSub = aMesh.CreateSubMesh(asName);
  pSub->SetVertexBuffer(pVtx);
  if (apOut) *apOut = pVtx;
  return pSub;
}

TEST(SubMeshCompile, FiveEqualInfluencesKeepFirstFourAtAQuarterAndWarnOnce) {
  cMesh mesh("m", u"", nullptr, nullptr);
  cTestVertexBuffer* pVtx;
  cSubMesh* pSub = AddSubMesh(mesh, "s", 2, &pVtx);
  for (uint32_t v = 0; v < 2; ++v)
    for (uint32_t b = 0; b < 5; ++b) pSub->AddVertexBonePair(cVertexBonePair(v, b, 1.0f));
  test::cLogCapture log;
  pSub->Compile();
  EXPECT_EQ(log.Count("WARNING: More than 4 bones on a vertex in submesh 's' in mesh 'm' !\n"), 1);
  const float* pW = pVtx->GetFloatArray(eVertexBufferElement_BoneWeight);
  const float* pB = pVtx->GetFloatArray(eVertexBufferElement_BoneIndices);
  ASSERT_NE(pW, nullptr);
  ASSERT_NE(pB, nullptr);
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(pW[i], 0.25f);
    EXPECT_FLOAT_EQ(pB[i], float(i % 4));
  }
}

TEST(SubMeshCompile, WeightsAreNormalisedAndZeroWeightsTakeNoSlot) {
  cMesh mesh("m", u"", nullptr, nullptr);
  cTestVertexBuffer* pVtx;
  cSubMesh* pSub = AddSubMesh(mesh, "s", 1, &pVtx);
  pSub->AddVertexBonePair(cVertexBonePair(0, 3, 0.2f));
  pSub->AddVertexBonePair(cVertexBonePair(0, 9, 0.0f));
  pSub->AddVertexBonePair(cVertexBonePair(0, 300, 0.2f));
  pSub->Compile();
  const float* pW = pSub->GetVertexWeights();
  const unsigned char* pB = pSub->GetVertexBones();
  EXPECT_FLOAT_EQ(pW[0], 0.5f);
  EXPECT_FLOAT_EQ(pW[1], 0.5f);
  EXPECT_EQ(pW[2], 0.0f);
  EXPECT_EQ(pB[0], 3);
  EXPECT_EQ(pB[1], 44);  // low 8 bits of 300
}

// Weights that cancel out have no sum to divide by: such a vertex keeps its weights as loaded,
// while the others are normalised. A sub-mesh without a buffer builds nothing and is still stamped.
TEST(SubMeshCompile, CancellingWeightsStayAsLoadedAndASubMeshWithoutABufferBuildsNothing) {
  cMesh mesh("m", u"", nullptr, nullptr);
  cTestVertexBuffer* pVtx;
  cSubMesh* pSub = AddSubMesh(mesh, "s", 2, &pVtx);
  pSub->AddVertexBonePair(cVertexBonePair(0, 1, 0.5f));
  pSub->AddVertexBonePair(cVertexBonePair(0, 2, -0.5f));
  pSub->AddVertexBonePair(cVertexBonePair(1, 3, 2.0f));
  pSub->Compile();
  const float* pW = pVtx->GetFloatArray(eVertexBufferElement_BoneWeight);
  ASSERT_NE(pW, nullptr);
  EXPECT_EQ(std::vector<float>(pW, pW + 8), (std::vector<float>{0.5f, -0.5f, 0, 0, 1, 0, 0, 0}));

  cSubMesh* pBare = mesh.CreateSubMesh("bare");
  pBare->AddVertexBonePair(cVertexBonePair(0, 0, 1.0f));
  const int32_t lSaved = glWorldCompileCount;
  glWorldCompileCount = 77;
  pBare->Compile();
  EXPECT_EQ(pBare->GetChangeStamp(), 77);
  glWorldCompileCount = lSaved;
  EXPECT_EQ(pBare->GetVertexWeights(), nullptr);
  EXPECT_EQ(pBare->GetVertexBones(), nullptr);
  EXPECT_EQ(pBare->GetVertexBonePairNum(), 1);
}

TEST(SubMeshCompile, UnconnectedVerticesWarnOnceAndSecondCompileAddsNoStreams) {
  cMesh mesh("m", u"", nullptr, nullptr);
  cTestVertexBuffer* pVtx;
  cSubMesh* pSub = AddSubMesh(mesh, "s", 3, &pVtx);
  pSub->AddVertexBonePair(cVertexBonePair(0, 0, 1.0f));
  test::cLogCapture log;
  pSub->Compile();
  EXPECT_EQ(log.Count("WARNING: Some vertices in sub mesh 's' in mesh 'm' are not connected to a bone!\n"), 1);
  const int lCreates = pVtx->mlCreateCalls;
  pSub->Compile();
  EXPECT_EQ(pVtx->mlCreateCalls, lCreates);
  EXPECT_EQ(pVtx->mvElements[eVertexBufferElement_BoneIndices].mvFloats.size(), 12u);
}

// Each compile warns on its own, once for the overflowing vertices and once for the unconnected
// ones, however many vertices are affected.
TEST(SubMeshCompile, EachCompileWarnsOnceForItsOverflowAndItsUnconnectedVertices) {
  cMesh mesh("m", u"", nullptr, nullptr);
  cSubMesh* pSub = AddSubMesh(mesh, "s", 4);
  for (uint32_t v = 0; v < 2; ++v)
    for (uint32_t b = 0; b < 6; ++b) pSub->AddVertexBonePair(cVertexBonePair(v, b, 1.0f));
  test::cLogCapture log;
  for (int lCall = 1; lCall <= 2; ++lCall) {
    pSub->Compile();
    EXPECT_EQ(log.Count("WARNING: More than 4 bones on a vertex in submesh 's' in mesh 'm' !\n"), lCall);
    EXPECT_EQ(log.Count("WARNING: Some vertices in sub mesh 's' in mesh 'm' are not connected to a bone!\n"), lCall);
  }
}

TEST(SubMeshCompile, PairOutsideTheBufferIsSkippedWithAnError) {
  cMesh mesh("m", u"", nullptr, nullptr);
  cSubMesh* pSub = AddSubMesh(mesh, "s", 1);
  pSub->AddVertexBonePair(cVertexBonePair(0, 1, 1.0f));
  pSub->AddVertexBonePair(cVertexBonePair(7, 1, 1.0f));
  test::cLogCapture log;
  pSub->Compile();
  EXPECT_EQ(log.CountContaining("points to vertex 7 of 1"), 1);
  EXPECT_FLOAT_EQ(pSub->GetVertexWeights()[0], 1.0f);
}

TEST(SubMeshCompile, SkeletonBeyond256BonesIsLoggedAndNotSkinned) {
  cMesh mesh("m", u"", nullptr, nullptr);
  auto* pSkeleton = new cSkeleton();
  for (int i = 0; i < 257; ++i) pSkeleton->GetRootBone()->CreateChildBone("b" + std::to_string(i), "");
  mesh.SetSkeleton(pSkeleton);
  cTestVertexBuffer* pVtx;
  cSubMesh* pSub = AddSubMesh(mesh, "s", 1, &pVtx);
  pSub->AddVertexBonePair(cVertexBonePair(0, 256, 1.0f));
  test::cLogCapture log;
  pSub->Compile();
  EXPECT_EQ(log.CountContaining("skeleton of 257 bones"), 1);
  EXPECT_FALSE(pVtx->Has(eVertexBufferElement_BoneIndices));
}

TEST(MeshLookup, SubMeshesByIndexAndName) {
  cMesh mesh("m", u"", nullptr, nullptr);
  EXPECT_EQ(mesh.GetSubMeshIndex("a"), -1);
  cSubMesh* pFirst = AddSubMesh(mesh, "a", 1);
  AddSubMesh(mesh, "b", 1);
  AddSubMesh(mesh, "a", 1);
  EXPECT_EQ(mesh.GetSubMesh(3), nullptr);
  EXPECT_EQ(mesh.GetSubMeshName("a"), pFirst);
  EXPECT_EQ(mesh.GetSubMeshIndex("a"), 0);
  EXPECT_EQ(mesh.GetSubMeshIndex("A"), -1);
  EXPECT_EQ(mesh.GetSubMeshName("c"), nullptr);
}

// Counts its own deletion, so a test sees when the last sharing sub-mesh lets go.
class cCountedVertexBuffer : public cTestVertexBuffer {
 public:
  explicit cCountedVertexBuffer(int* apDeleted) : mpDeleted(apDeleted) {}
  ~cCountedVertexBuffer() override { ++*mpDeleted; }
  int* mpDeleted;
};

TEST(SubMeshState, StartsEmptyStampsEachChangeAndTheLastSharingSubMeshDeletesTheBuffer) {
  int lDeleted = 0;
  {
    cMesh mesh("m", u"", nullptr, nullptr);
    EXPECT_EQ(mesh.GetScriptableClassName(), "cMesh");
    EXPECT_FALSE(mesh.Reload());
    EXPECT_EQ(mesh.GetSkeleton(), nullptr);
    ASSERT_NE(mesh.GetRootNode(), nullptr);
    EXPECT_EQ(mesh.GetRootNode()->GetName(), "");
    EXPECT_FALSE(mesh.IsCreatedForStreaming());
    cSubMesh* pFirst = mesh.CreateSubMesh("a");
    EXPECT_EQ(pFirst->GetScriptableClassName(), "cSubMesh");
    EXPECT_EQ(pFirst->CreateCollider(eCollideShapeType_Box)->GetScriptableClassName(), "cMeshCollider");
    EXPECT_EQ(pFirst->GetCollider(0)->msName, "");
    EXPECT_FALSE(pFirst->GetCollider(0)->mbCharCollider);
    EXPECT_EQ(pFirst->GetParent(), &mesh);
    EXPECT_EQ(pFirst->GetMaterial(), nullptr);
    EXPECT_EQ(pFirst->GetVertexBuffer(), nullptr);
    EXPECT_EQ(pFirst->GetFirstIndex(), 0);
    EXPECT_EQ(pFirst->GetIndexNum(), -1);
    EXPECT_EQ(pFirst->GetBoundingMin(), cVector3f(0, 0, 0));
    EXPECT_EQ(pFirst->GetBoundingMax(), cVector3f(0, 0, 0));
    EXPECT_EQ(pFirst->GetLocalTransform(), cMatrixf_Identity);
    EXPECT_FALSE(pFirst->IsCollideShape());
    EXPECT_EQ(pFirst->GetVertexWeights(), nullptr);
    EXPECT_EQ(pFirst->GetVertexBones(), nullptr);
    EXPECT_EQ(pFirst->GetColliderNum(), 1);

    // The world-compile count at the last buffer change or compile.
    const int32_t lSaved = glWorldCompileCount;
    glWorldCompileCount = 41;
    auto* pShared = new cCountedVertexBuffer(&lDeleted);
    pFirst->SetVertexBuffer(pShared, 3, 6);
    EXPECT_EQ(pFirst->GetChangeStamp(), 41);
    EXPECT_EQ(pFirst->GetFirstIndex(), 3);
    EXPECT_EQ(pFirst->GetIndexNum(), 6);
    glWorldCompileCount = 42;
    pFirst->Compile();  // no pairs: nothing built, still stamped
    EXPECT_EQ(pFirst->GetChangeStamp(), 42);
    EXPECT_FALSE(pShared->Has(eVertexBufferElement_BoneIndices));
    glWorldCompileCount = lSaved;

    // Pairs resized in place start at zero and keep the count with the list.
    pFirst->AddVertexBonePair(cVertexBonePair(1, 2, 0.5f));
    pFirst->ResizeVertexBonePairs(3);
    EXPECT_EQ(pFirst->GetVertexBonePairNum(), 3);
    EXPECT_EQ(pFirst->GetVertexBonePair(0).boneIdx, 2u);
    EXPECT_EQ(pFirst->GetVertexBonePair(2).vtxIdx, 0u);
    EXPECT_EQ(pFirst->GetVertexBonePair(2).weight, 0.0f);
    pFirst->AddVertexBonePair(cVertexBonePair(0, 0, 1));
    EXPECT_EQ(pFirst->GetVertexBonePairNum(), 4);
    pFirst->ResizeVertexBonePairs(1);
    EXPECT_EQ(pFirst->GetVertexBonePairNum(), 1);
    pFirst->ReleaseBoneData();
    EXPECT_EQ(pFirst->GetVertexBonePairNum(), 0);

    // Setting a buffer raises no count: whoever shares it raises it once per user.
    cSubMesh* pSecond = mesh.CreateSubMesh("b");
    pSecond->SetVertexBuffer(pShared);
    EXPECT_EQ(pShared->GetUserCount(), 0);
    pShared->IncUserCount();
    pShared->IncUserCount();
  }
  // The first sub-mesh let go of one user and kept the buffer; the second deleted it, once.
  EXPECT_EQ(lDeleted, 1);
}

// A mesh is not reloaded, unloaded or destroyed through the resource base: it keeps all it holds.
// The local transform is kept as a copy, the collide-shape flag as set, and a collider keeps the
// type it was made with.
TEST(SubMeshState, LocalTransformIsCopiedAndTheCollideShapeFlagAndColliderTypeAreKept) {
  cMesh mesh("m", u"", nullptr, nullptr);
  cSubMesh* pSub = mesh.CreateSubMesh("s");
  cMatrixf mtx = cMath::MatrixTranslate(cVector3f(1, 2, 3));
  pSub->SetLocalTransform(mtx);
  mtx = cMatrixf_Identity;
  EXPECT_EQ(pSub->GetLocalTransform().GetTranslation(), cVector3f(1, 2, 3));
  pSub->SetIsCollideShape(true);
  EXPECT_TRUE(pSub->IsCollideShape());
  pSub->SetIsCollideShape(false);
  EXPECT_FALSE(pSub->IsCollideShape());
  for (eCollideShapeType type : {eCollideShapeType_Box, eCollideShapeType_Sphere, eCollideShapeType_Cylinder,
                                 eCollideShapeType_Capsule})
    pSub->CreateCollider(type);
  ASSERT_EQ(pSub->GetColliderNum(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<int>(pSub->GetCollider(i)->mType), i + 1);
}

TEST(MeshLookup, ReloadUnloadAndDestroyLeaveTheMeshWhole) {
  cMesh mesh("m", u"", nullptr, nullptr);
  cSubMesh* pSub = AddSubMesh(mesh, "s", 3);
  auto* pSkeleton = new cSkeleton();
  mesh.SetSkeleton(pSkeleton);
  auto* pAnim = new cAnimation("walk", u"", "walk");
  mesh.AddAnimation(pAnim);
  cNode3D* pNode = mesh.GetRootNode()->CreateChild("n", true);
  mesh.AddNode(pNode);
  EXPECT_FALSE(mesh.Reload());
  mesh.Unload();
  mesh.Destroy();
  ASSERT_EQ(mesh.GetSubMeshNum(), 1);
  EXPECT_EQ(mesh.GetSubMesh(0), pSub);
  EXPECT_NE(pSub->GetVertexBuffer(), nullptr);
  EXPECT_EQ(mesh.GetSkeleton(), pSkeleton);
  EXPECT_EQ(mesh.GetAnimationFromName("walk"), pAnim);
  EXPECT_EQ(mesh.GetNodeByName("n"), pNode);
}

TEST(MeshLookup, TriangleCountDividesEachSubMesh) {
  cMesh mesh("m", u"", nullptr, nullptr);
  cTestVertexBuffer *pA, *pB;
  AddSubMesh(mesh, "a", 3, &pA);
  AddSubMesh(mesh, "b", 3, &pB);
  mesh.CreateSubMesh("empty");
  pA->mvIndices = {0, 1, 2, 0};
  pB->mvIndices = {0, 1, 2, 0, 1};
  EXPECT_EQ(mesh.GetTriangleCount(), 2);
}

TEST(MeshAnimations, ClearWithoutDeletingKeepsObjectsAndEmptiesLookups) {
  cMesh mesh("m", u"", nullptr, nullptr);
  cAnimation animA("walk", u"", "walk");
  cAnimation animB("run", u"", "run");
  mesh.AddAnimation(&animA);
  mesh.AddAnimation(&animB);
  EXPECT_EQ(mesh.GetAnimationIndex("run"), 1);
  mesh.ClearAnimations(false);
  EXPECT_EQ(mesh.GetAnimationNum(), 0);
  EXPECT_EQ(mesh.GetAnimationFromName("walk"), nullptr);
  EXPECT_EQ(mesh.GetAnimationIndex("run"), -1);
  EXPECT_EQ(animA.GetName(), "walk");  // still alive
}

// Counts its own deletion, so a test sees which animations a mesh deleted.
class cCountedAnimation : public cAnimation {
 public:
  cCountedAnimation(const tString& asName, int* apDeleted) : cAnimation(asName, u"", asName), mpDeleted(apDeleted) {}
  ~cCountedAnimation() override { ++*mpDeleted; }
  int* mpDeleted;
};

TEST(MeshAnimations, ClearWithDeletingDeletesEachOnceAndANullAnimationIsRefused) {
  int lDeleted = 0;
  cMesh mesh("m", u"", nullptr, nullptr);
  mesh.AddAnimation(new cCountedAnimation("walk", &lDeleted));
  test::cLogCapture log;
  mesh.AddAnimation(nullptr);
  EXPECT_EQ(log.Count("ERROR: No animation given to add to mesh 'm'!\n"), 1);
  mesh.AddAnimation(new cCountedAnimation("run", &lDeleted));
  EXPECT_EQ(mesh.GetAnimationNum(), 2);
  EXPECT_EQ(mesh.GetAnimationIndex("run"), 1);
  mesh.ClearAnimations(true);
  EXPECT_EQ(lDeleted, 2);
  EXPECT_EQ(mesh.GetAnimationNum(), 0);
  EXPECT_EQ(mesh.GetAnimationFromName("walk"), nullptr);
  EXPECT_EQ(mesh.GetAnimationIndex("run"), -1);
}

TEST(MeshAnimations, SharedNameFindsTheFirstAndMeshDeletesItsAnimations) {
  cMesh mesh("m", u"", nullptr, nullptr);
  auto* pFirst = new cAnimation("same", u"", "a");
  mesh.AddAnimation(pFirst);
  mesh.AddAnimation(new cAnimation("same", u"", "b"));
  EXPECT_EQ(mesh.GetAnimationFromName("same"), pFirst);
  EXPECT_EQ(mesh.GetAnimationIndex("same"), 0);
}

TEST(MeshCompile, MeasuresBoneRadiiAndCopiesBoundsThenReleasesBoneData) {
  cMesh mesh("m", u"", nullptr, nullptr);
  auto* pSkeleton = new cSkeleton();
  cBone* pBone = pSkeleton->GetRootBone()->CreateChildBone("b", "sid");
  cMatrixf mtx;
  mtx.SetTranslation(cVector3f(1, 0, 0));
  pBone->SetTransform(mtx);
  mesh.SetSkeleton(pSkeleton);
  cTestVertexBuffer* pVtx;
  cSubMesh* pSub = AddSubMesh(mesh, "s", 4, &pVtx);
  pSub->AddVertexBonePair(cVertexBonePair(3, 0, 1.0f));
  pSub->AddVertexBonePair(cVertexBonePair(0, 0, 1.0f));
  pSub->AddVertexBonePair(cVertexBonePair(99, 0, 1.0f));
  mesh.Compile(true);
  EXPECT_FLOAT_EQ(mesh.GetBoneBoundingRadius(0), 2.0f);
  EXPECT_FLOAT_EQ(pBone->GetBoundingRadius(), 2.0f);
  EXPECT_EQ(pSub->GetBoundingMax().x, 3.0f);
  EXPECT_EQ(pSub->GetVertexBonePairNum(), 0);
  EXPECT_EQ(pSub->GetVertexWeights(), nullptr);
  EXPECT_EQ(pVtx->mlCompileCalls, 1);
  // The buffer is compiled without generated streams, with its plane and its box.
  EXPECT_EQ(pVtx->mLastCompileFlags, 0u);
  EXPECT_TRUE(pVtx->mbLastComputePlane);
  EXPECT_TRUE(pVtx->mbLastComputeAABB);
}

// Compiling copies each sub-mesh's own buffer box into its bounds, the minimum and the maximum.
TEST(MeshCompile, EachSubMeshTakesBothCornersOfItsOwnBuffersBox) {
  cMesh mesh("m", u"", nullptr, nullptr);
  const std::vector<float> vPositions[2] = {{-1, 2, -3, 4, -5, 6}, {10, 11, 12, 7, 8, 9}};
  cSubMesh* vSubs[2];
  for (int i = 0; i < 2; ++i) {
    auto* pVtx = new cTestVertexBuffer();
    pVtx->SetFloats(eVertexBufferElement_Position, 3, vPositions[i]);
    vSubs[i] = mesh.CreateSubMesh("s" + std::to_string(i));
    vSubs[i]->SetVertexBuffer(pVtx);
  }
  mesh.Compile(false);
  EXPECT_EQ(vSubs[0]->GetBoundingMin(), cVector3f(-1, -5, -3));
  EXPECT_EQ(vSubs[0]->GetBoundingMax(), cVector3f(4, 2, 6));
  EXPECT_EQ(vSubs[1]->GetBoundingMin(), cVector3f(7, 8, 9));
  EXPECT_EQ(vSubs[1]->GetBoundingMax(), cVector3f(10, 11, 12));
}

// The bone streams are two four-float elements: the indices as element 5 and the weights as
// element 6, both of program variable 0, one four-value row per vertex; a vertex no bone holds
// has zero weights and bone 0.
TEST(SubMeshCompile, BoneStreamsAreFourFloatRowsOfIndicesAndWeights) {
  EXPECT_EQ(static_cast<int>(eVertexBufferElement_BoneIndices), 5);
  EXPECT_EQ(static_cast<int>(eVertexBufferElement_BoneWeight), 6);
  cMesh mesh("m", u"", nullptr, nullptr);
  cTestVertexBuffer* pVtx;
  cSubMesh* pSub = AddSubMesh(mesh, "s", 3, &pVtx);
  pSub->AddVertexBonePair(cVertexBonePair(0, 7, 0.25f));
  pSub->AddVertexBonePair(cVertexBonePair(0, 2, 0.75f));
  pSub->AddVertexBonePair(cVertexBonePair(2, 260, 2.0f));
  test::cLogCapture log;
  pSub->Compile();
  for (eVertexBufferElement element : {eVertexBufferElement_BoneIndices, eVertexBufferElement_BoneWeight}) {
    SCOPED_TRACE(element);
    const cTestVertexBuffer::Element& e = pVtx->mvElements[element];
    EXPECT_EQ(e.mFormat, eVertexBufferElementFormat_Float);
    EXPECT_EQ(e.mlNum, 4);
    EXPECT_EQ(e.mlProgramVar, 0);
    EXPECT_EQ(e.mvFloats.size(), 12u);
  }
  EXPECT_EQ(pVtx->mvElements[eVertexBufferElement_BoneIndices].mvFloats,
            (std::vector<float>{7, 2, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0}));
  EXPECT_EQ(pVtx->mvElements[eVertexBufferElement_BoneWeight].mvFloats,
            (std::vector<float>{0.25f, 0.75f, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(log.Count("WARNING: Some vertices in sub mesh 's' in mesh 'm' are not connected to a bone!\n"), 1);
}

// Counts its own deletion, so a test sees whether a mesh deleted a skeleton it no longer holds.
class cCountedSkeleton : public cSkeleton {
 public:
  explicit cCountedSkeleton(int* apDeleted) : mpDeleted(apDeleted) {}
  ~cCountedSkeleton() override { ++*mpDeleted; }
  int* mpDeleted;
};

// Every pair inside the buffer counts towards its bone's radius whatever its weight, measured from
// the bone's world position; each pass starts the radii again from zero. A skeleton set in place
// of another leaves the first one alive; the mesh deletes the one it holds.
TEST(MeshCompile, BoneRadiiCountEveryPairFromTheBonesWorldPositionAndStartAgainEachPass) {
  int lDeleted = 0;
  auto* pReplaced = new cCountedSkeleton(&lDeleted);
  {
    cMesh mesh("m", u"", nullptr, nullptr);
    mesh.SetSkeleton(pReplaced);
    auto* pSkeleton = new cCountedSkeleton(&lDeleted);
    mesh.SetSkeleton(pSkeleton);
    EXPECT_EQ(lDeleted, 0);
    EXPECT_EQ(mesh.GetSkeleton(), pSkeleton);
    cBone* pA = pSkeleton->GetRootBone()->CreateChildBone("a", "");
    cBone* pB = pA->CreateChildBone("b", "");
    cMatrixf mtx = cMatrixf_Identity;
    mtx.SetTranslation(cVector3f(0, 2, 0));
    pA->SetTransform(mtx);
    mtx.SetTranslation(cVector3f(1, 0, 0));
    pB->SetTransform(mtx);  // at (1, 2, 0) in the world
    ASSERT_EQ(pSkeleton->GetBoneByIndex(0), pA);
    ASSERT_EQ(pSkeleton->GetBoneByIndex(1), pB);
    cSubMesh* pSub = AddSubMesh(mesh, "s", 4);  // vertices at x = 0, 1, 2, 3
    pSub->AddVertexBonePair(cVertexBonePair(1, 0, 1.0f));
    pSub->AddVertexBonePair(cVertexBonePair(3, 0, 0.0f));  // farthest from a, of no weight
    pSub->AddVertexBonePair(cVertexBonePair(0, 1, 1.0f));
    mesh.CompileBonesAndSubMeshes();
    EXPECT_FLOAT_EQ(mesh.GetBoneBoundingRadius(0), std::sqrt(13.0f));
    EXPECT_FLOAT_EQ(mesh.GetBoneBoundingRadius(1), std::sqrt(5.0f));
    EXPECT_FLOAT_EQ(pA->GetBoundingRadius(), std::sqrt(13.0f));
    EXPECT_FLOAT_EQ(pB->GetBoundingRadius(), std::sqrt(5.0f));

    pSub->ResizeVertexBonePairs(0);
    pSub->AddVertexBonePair(cVertexBonePair(1, 0, 1.0f));
    mesh.CompileBonesAndSubMeshes();
    EXPECT_FLOAT_EQ(mesh.GetBoneBoundingRadius(0), std::sqrt(5.0f));
    EXPECT_EQ(mesh.GetBoneBoundingRadius(1), 0.0f);
  }
  EXPECT_EQ(lDeleted, 1);
  delete pReplaced;
  EXPECT_EQ(lDeleted, 2);
}

// A buffer that counts how often its CPU data is read back and given back.
class cCpuCountingVertexBuffer : public cTestVertexBuffer {
 public:
  explicit cCpuCountingVertexBuffer(bool abRelease) { mbReleaseCpuData = abRelease; }
  void ReadBackGpuData(int, bool) override { ++mlReadBacks; }
  void DestroyCpuData() override { ++mlReleases; }
  int mlReadBacks = 0;
  int mlReleases = 0;
};

// Measuring the bones reads each buffer's CPU data and gives it back again where the buffer
// was made to give it back; without a skeleton no buffer is touched.
TEST(MeshCompile, BoneRadiiReadTheCpuDataAndGiveItBackWhereTheBufferReleasesIt) {
  for (const bool bSkeleton : {true, false}) {
    SCOPED_TRACE(bSkeleton);
    cMesh mesh("m", u"", nullptr, nullptr);
    if (bSkeleton) {
      auto* pSkeleton = new cSkeleton();
      pSkeleton->GetRootBone()->CreateChildBone("b", "");
      mesh.SetSkeleton(pSkeleton);
    }
    cCpuCountingVertexBuffer* vBuffers[2] = {new cCpuCountingVertexBuffer(true), new cCpuCountingVertexBuffer(false)};
    for (cCpuCountingVertexBuffer* pVtx : vBuffers) {
      pVtx->SetFloats(eVertexBufferElement_Position, 3, {0, 0, 0, 2, 0, 0});
      cSubMesh* pSub = mesh.CreateSubMesh("s");
      pSub->SetVertexBuffer(pVtx);
      pSub->AddVertexBonePair(cVertexBonePair(1, 0, 1.0f));
    }
    mesh.CompileBonesAndSubMeshes();
    EXPECT_EQ(vBuffers[0]->mlReadBacks, bSkeleton ? 1 : 0);
    EXPECT_EQ(vBuffers[1]->mlReadBacks, bSkeleton ? 1 : 0);
    EXPECT_EQ(vBuffers[0]->mlReleases, bSkeleton ? 1 : 0);
    EXPECT_EQ(vBuffers[1]->mlReleases, 0);
    if (bSkeleton) {
      EXPECT_FLOAT_EQ(mesh.GetBoneBoundingRadius(0), 2.0f);
    }
  }
}

// A mesh compiled keeping its bone data can be compiled again: the arrays are rebuilt and the
// buffer keeps its one pair of streams. Once compiled releasing it, a further compile builds no
// arrays and the buffer still has the streams it got.
TEST(MeshCompile, CompilingAgainKeepsOnePairOfStreamsWithOrWithoutTheBoneData) {
  cMesh mesh("m", u"", nullptr, nullptr);
  auto* pSkeleton = new cSkeleton();
  pSkeleton->GetRootBone()->CreateChildBone("b", "");
  mesh.SetSkeleton(pSkeleton);
  cTestVertexBuffer* pVtx;
  cSubMesh* pSub = AddSubMesh(mesh, "s", 2, &pVtx);
  pSub->AddVertexBonePair(cVertexBonePair(0, 0, 1.0f));
  pSub->AddVertexBonePair(cVertexBonePair(1, 0, 1.0f));
  mesh.Compile(false);
  const int lCreates = pVtx->mlCreateCalls;
  EXPECT_EQ(pSub->GetVertexBonePairNum(), 2);
  ASSERT_NE(pSub->GetVertexWeights(), nullptr);
  mesh.Compile(false);
  EXPECT_EQ(pVtx->mlCreateCalls, lCreates);
  ASSERT_NE(pSub->GetVertexWeights(), nullptr);
  EXPECT_FLOAT_EQ(pSub->GetVertexWeights()[4], 1.0f);
  EXPECT_EQ(pVtx->mvElements[eVertexBufferElement_BoneWeight].mvFloats.size(), 8u);

  mesh.Compile(true);
  EXPECT_EQ(pSub->GetVertexBonePairNum(), 0);
  EXPECT_EQ(pSub->GetVertexWeights(), nullptr);
  mesh.Compile(true);
  EXPECT_EQ(pSub->GetVertexWeights(), nullptr);
  EXPECT_EQ(pSub->GetVertexBones(), nullptr);
  EXPECT_EQ(pVtx->mlCreateCalls, lCreates);
  EXPECT_EQ(pVtx->mvElements[eVertexBufferElement_BoneWeight].mvFloats.size(), 8u);
  EXPECT_EQ(pVtx->mvElements[eVertexBufferElement_BoneIndices].mvFloats.size(), 8u);
  EXPECT_EQ(pVtx->mlCompileCalls, 4);
}

// A buffer that already has its bone streams is left as it is: compiled again with other weights
// and bones, the sub-mesh's own arrays follow the new pairs while the buffer keeps the rows it got.
TEST(SubMeshCompile, ABufferWithBoneStreamsKeepsTheirRowsWhenThePairsChange) {
  cMesh mesh("m", u"", nullptr, nullptr);
  cTestVertexBuffer* pVtx;
  cSubMesh* pSub = AddSubMesh(mesh, "s", 1, &pVtx);
  pSub->AddVertexBonePair(cVertexBonePair(0, 3, 1.0f));
  pSub->Compile();
  const std::vector<float> vIndices = {3, 0, 0, 0}, vWeights = {1, 0, 0, 0};
  ASSERT_EQ(pVtx->mvElements[eVertexBufferElement_BoneIndices].mvFloats, vIndices);
  ASSERT_EQ(pVtx->mvElements[eVertexBufferElement_BoneWeight].mvFloats, vWeights);

  pSub->ResizeVertexBonePairs(0);
  pSub->AddVertexBonePair(cVertexBonePair(0, 5, 0.25f));
  pSub->AddVertexBonePair(cVertexBonePair(0, 6, 0.75f));
  pSub->Compile();
  ASSERT_NE(pSub->GetVertexWeights(), nullptr);
  EXPECT_EQ(std::vector<float>(pSub->GetVertexWeights(), pSub->GetVertexWeights() + 4),
            (std::vector<float>{0.25f, 0.75f, 0, 0}));
  EXPECT_EQ(pSub->GetVertexBones()[0], 5);
  EXPECT_EQ(pSub->GetVertexBones()[1], 6);
  EXPECT_EQ(pVtx->mvElements[eVertexBufferElement_BoneIndices].mvFloats, vIndices);
  EXPECT_EQ(pVtx->mvElements[eVertexBufferElement_BoneWeight].mvFloats, vWeights);
}

// The radius pass steps through the positions by the buffer's own component count: with four
// floats per position (x, y, z, 1) vertex 2 is at (4, 0, 0), 4 from a bone at the origin; read
// three floats at a time it would be (0, 1, 4).
TEST(MeshCompile, BoneRadiiStepThroughThePositionsByTheirComponentCount) {
  cMesh mesh("m", u"", nullptr, nullptr);
  auto* pSkeleton = new cSkeleton();
  pSkeleton->GetRootBone()->CreateChildBone("b", "");
  mesh.SetSkeleton(pSkeleton);
  auto* pVtx = new cTestVertexBuffer();
  pVtx->SetFloats(eVertexBufferElement_Position, 4, {0, 0, 0, 1, 1, 0, 0, 1, 4, 0, 0, 1});
  cSubMesh* pSub = mesh.CreateSubMesh("s");
  pSub->SetVertexBuffer(pVtx);
  pSub->AddVertexBonePair(cVertexBonePair(2, 0, 1.0f));
  mesh.CompileBonesAndSubMeshes();
  EXPECT_FLOAT_EQ(mesh.GetBoneBoundingRadius(0), 4.0f);
  EXPECT_FLOAT_EQ(pSkeleton->GetBoneByIndex(0)->GetBoundingRadius(), 4.0f);
}

// Notes, when it is compiled, how many bone-index and bone-weight floats each buffer of the mesh
// holds, so a test sees whether the streams were made before the buffers went up.
class cStreamSeeingVertexBuffer : public cTestVertexBuffer {
 public:
  explicit cStreamSeeingVertexBuffer(std::vector<cStreamSeeingVertexBuffer*>* apAll) : mpAll(apAll) {}
  bool Compile(tVertexCompileFlag aFlags, bool abPlane, bool abBox) override {
    std::vector<size_t> vSeen;
    for (cStreamSeeingVertexBuffer* pVtx : *mpAll)
      for (eVertexBufferElement type : {eVertexBufferElement_BoneIndices, eVertexBufferElement_BoneWeight})
        vSeen.push_back(pVtx->Has(type) ? pVtx->mvElements[type].mvFloats.size() : 0);
    mvSeenAtCompile.push_back(vSeen);
    return cTestVertexBuffer::Compile(aFlags, abPlane, abBox);
  }
  std::vector<cStreamSeeingVertexBuffer*>* mpAll;
  std::vector<std::vector<size_t>> mvSeenAtCompile;
};

// Compiling a mesh builds the bone streams of every sub-mesh before any buffer is compiled, so each
// buffer goes up with its streams whole (two vertices: 8 floats each), the first buffer included,
// while its bone data is released only after the radii were measured from it.
TEST(MeshCompile, EverySubMeshsBoneStreamsAreBuiltBeforeAnyBufferIsCompiled) {
  std::vector<cStreamSeeingVertexBuffer*> vBuffers;
  cMesh mesh("m", u"", nullptr, nullptr);
  auto* pSkeleton = new cSkeleton();
  pSkeleton->GetRootBone()->CreateChildBone("b", "");
  mesh.SetSkeleton(pSkeleton);
  for (int i = 0; i < 2; ++i) {
    auto* pVtx = new cStreamSeeingVertexBuffer(&vBuffers);
    pVtx->SetFloats(eVertexBufferElement_Position, 3, {0, 0, 0, 3, 0, 0});
    vBuffers.push_back(pVtx);
    cSubMesh* pSub = mesh.CreateSubMesh("s" + std::to_string(i));
    pSub->SetVertexBuffer(pVtx);
    pSub->AddVertexBonePair(cVertexBonePair(0, 0, 1.0f));
    pSub->AddVertexBonePair(cVertexBonePair(1, 0, 1.0f));
  }
  mesh.Compile(true);
  const std::vector<size_t> vWhole = {8, 8, 8, 8};
  for (cStreamSeeingVertexBuffer* pVtx : vBuffers) {
    ASSERT_EQ(pVtx->mvSeenAtCompile.size(), 1u);
    EXPECT_EQ(pVtx->mvSeenAtCompile[0], vWhole);
  }
  EXPECT_FLOAT_EQ(mesh.GetBoneBoundingRadius(0), 3.0f);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(mesh.GetSubMesh(i)->GetVertexBonePairNum(), 0) << i;
}

TEST(MeshLookup, IndexedGettersRefuseIndicesOutsideTheirListsWithAnError) {
  cMesh mesh("m", u"", nullptr, nullptr);
  cNode3D* pNode = mesh.GetRootNode()->CreateChild("n", true);
  mesh.AddNode(pNode);
  auto* pAnim = new cAnimation("walk", u"", "walk");
  mesh.AddAnimation(pAnim);
  cSubMesh* pSub = mesh.CreateSubMesh("s");
  cMeshCollider* pCollider = pSub->CreateCollider(eCollideShapeType_Box);
  EXPECT_EQ(mesh.GetNode(0), pNode);
  EXPECT_EQ(mesh.GetAnimation(0), pAnim);
  EXPECT_EQ(pSub->GetCollider(0), pCollider);

  // Each getter with one index just past its list and one below it.
  for (int lIdx : {-1, 1}) {
    SCOPED_TRACE(lIdx);
    test::cLogCapture log;
    EXPECT_EQ(mesh.GetNode(lIdx), nullptr);
    EXPECT_EQ(mesh.GetAnimation(lIdx), nullptr);
    EXPECT_EQ(pSub->GetCollider(lIdx), nullptr);
    EXPECT_EQ(mesh.GetBoneBoundingRadius(lIdx - 1), 0.0f);  // no skeleton: no radii at all
    EXPECT_EQ(log.CountContaining("out of range"), 4);
  }
}

TEST(MeshNodes, NodesAreFoundByNameInAddOrder) {
  cMesh mesh("m", u"", nullptr, nullptr);
  cNode3D* pA = mesh.GetRootNode()->CreateChild("a", true);
  mesh.AddNode(pA);
  cNode3D* pB = pA->CreateChild("b", true);
  mesh.AddNode(pB);
  EXPECT_EQ(mesh.GetNodeByName("b"), pB);
  EXPECT_EQ(mesh.GetNodeByName("x"), nullptr);
  EXPECT_EQ(mesh.GetNodeNum(), 2);
  // Of two nodes named alike, the one added first is found, whatever its place in the tree.
  cNode3D* pDeep = pB->CreateChild("twin", true);
  cNode3D* pTop = mesh.GetRootNode()->CreateChild("twin", true);
  mesh.AddNode(pDeep);
  mesh.AddNode(pTop);
  EXPECT_EQ(mesh.GetNodeByName("twin"), pDeep);
  EXPECT_EQ(mesh.GetNode(3), pTop);
  EXPECT_EQ(mesh.GetNodeByName("Twin"), nullptr);
}


TEST(MeshSkeleton, HashJoinsTheBoneNamesInBoneOrder) {
  cMesh noSkeleton("m", u"", nullptr, nullptr);
  EXPECT_EQ(noSkeleton.GetSkeletonHash(), 0u);

  cMesh rootOnly("m", u"", nullptr, nullptr);
  rootOnly.SetSkeleton(new cSkeleton());
  EXPECT_EQ(rootOnly.GetSkeletonHash(), 0u);

  cMesh ab("m", u"", nullptr, nullptr), ba("m", u"", nullptr, nullptr);
  ab.SetSkeleton(new cSkeleton());
  ba.SetSkeleton(new cSkeleton());
  ab.GetSkeleton()->GetRootBone()->CreateChildBone("spine", "")->CreateChildBone("neck", "");
  ba.GetSkeleton()->GetRootBone()->CreateChildBone("neck", "")->CreateChildBone("spine", "");
  EXPECT_EQ(ab.GetSkeletonHash(), cString::GetHash("spineneck"));
  EXPECT_NE(ab.GetSkeletonHash(), ba.GetSkeletonHash());
}

// A world that keeps the shapes it is asked for, so the test reads their kinds and sizes.
class cShapeRecordingWorld : public test::cTestPhysicsWorld {
 public:
  iCollideShape* CreateBoxShape(const cVector3f& avSize, const cMatrixf* apOffset) override {
    return Keep(eCollideShapeType_Box, avSize, apOffset);
  }
  iCollideShape* CreateSphereShape(float afRadius, const cMatrixf* apOffset) override {
    return Keep(eCollideShapeType_Sphere, cVector3f(afRadius, 0, 0), apOffset);
  }
  iCollideShape* CreateCylinderShape(float afRadius, float afHeight, const cMatrixf* apOffset) override {
    return Keep(eCollideShapeType_Cylinder, cVector3f(afRadius, afHeight, 0), apOffset);
  }
  iCollideShape* CreateCapsuleShape(float afRadius, float afHeight, const cMatrixf* apOffset) override {
    return Keep(eCollideShapeType_Capsule, cVector3f(afRadius, afHeight, 0), apOffset);
  }
  iCollideShape* CreateCompundShape(const std::vector<iCollideShape*>& avShapes) override {
    mvCompoundParts.push_back(avShapes);
    return Keep(eCollideShapeType_Compound, cVector3f(0, 0, 0), nullptr);
  }
  iCollideShape* Keep(eCollideShapeType aType, const cVector3f& avSize, const cMatrixf* apOffset) {
    mvShapes.push_back(std::make_unique<iCollideShape>(aType, avSize, apOffset, this));
    return mvShapes.back().get();
  }
  std::vector<std::unique_ptr<iCollideShape>> mvShapes;
  std::vector<std::vector<iCollideShape*>> mvCompoundParts;
};

// Each part a mesh owns writes its name into one list when it goes.
class cOrderedVertexBuffer : public cTestVertexBuffer {
 public:
  cOrderedVertexBuffer(std::vector<std::string>* apOrder, std::string asName)
      : mpOrder(apOrder), msName(std::move(asName)) {}
  ~cOrderedVertexBuffer() override { mpOrder->push_back(msName); }
  std::vector<std::string>* mpOrder;
  std::string msName;
};
class cOrderedSkeleton : public cSkeleton {
 public:
  explicit cOrderedSkeleton(std::vector<std::string>* apOrder) : mpOrder(apOrder) {}
  ~cOrderedSkeleton() override { mpOrder->push_back("skeleton"); }
  std::vector<std::string>* mpOrder;
};
class cOrderedAnimation : public cAnimation {
 public:
  cOrderedAnimation(std::vector<std::string>* apOrder, const tString& asName)
      : cAnimation(asName, u"", asName), mpOrder(apOrder) {}
  ~cOrderedAnimation() override { mpOrder->push_back(GetName()); }
  std::vector<std::string>* mpOrder;
};
class cOrderedNode : public cNode3D {
 public:
  cOrderedNode(std::vector<std::string>* apOrder, const tString& asName) : cNode3D(asName, true), mpOrder(apOrder) {}
  ~cOrderedNode() override { mpOrder->push_back(GetName()); }
  std::vector<std::string>* mpOrder;
};

// A mesh deletes its sub-meshes in their order, then its skeleton, its animations in their order
// and last its root node with the node tree under it.
TEST(MeshLifetime, DeletesSubMeshesSkeletonAnimationsThenTheNodeTree) {
  std::vector<std::string> vOrder;
  {
    cMesh mesh("m", u"", nullptr, nullptr);
    mesh.CreateSubMesh("a")->SetVertexBuffer(new cOrderedVertexBuffer(&vOrder, "buffer a"));
    mesh.CreateSubMesh("b")->SetVertexBuffer(new cOrderedVertexBuffer(&vOrder, "buffer b"));
    mesh.SetSkeleton(new cOrderedSkeleton(&vOrder));
    mesh.AddAnimation(new cOrderedAnimation(&vOrder, "walk"));
    mesh.AddAnimation(new cOrderedAnimation(&vOrder, "run"));
    auto* pNode = new cOrderedNode(&vOrder, "node");
    pNode->SetParent(mesh.GetRootNode());
    mesh.AddNode(pNode);
  }
  EXPECT_EQ(vOrder, (std::vector<std::string>{"buffer a", "buffer b", "skeleton", "walk", "run", "node"}));
}

// Clearing with deletion deletes the animations in list order; afterwards the mesh indexes the
// animations added to it from 0 again, by their own names only.
TEST(MeshAnimations, ClearingDeletesInListOrderAndLaterAnimationsAreIndexedAfresh) {
  std::vector<std::string> vOrder;
  cMesh mesh("m", u"", nullptr, nullptr);
  for (const char* sName : {"walk", "run", "idle"}) mesh.AddAnimation(new cOrderedAnimation(&vOrder, sName));
  mesh.ClearAnimations(true);
  EXPECT_EQ(vOrder, (std::vector<std::string>{"walk", "run", "idle"}));
  auto* pJump = new cOrderedAnimation(&vOrder, "jump");
  mesh.AddAnimation(pJump);
  EXPECT_EQ(mesh.GetAnimationNum(), 1);
  EXPECT_EQ(mesh.GetAnimationIndex("jump"), 0);
  EXPECT_EQ(mesh.GetAnimation(0), pJump);
  EXPECT_EQ(mesh.GetAnimationIndex("walk"), -1);
  EXPECT_EQ(mesh.GetAnimationFromName("run"), nullptr);
}

TEST(SubMeshColliders, OneColliderGivesItsShapeAndSeveralACompound) {
  cMesh mesh("m", u"", nullptr, nullptr);
  cSubMesh* pSub = AddSubMesh(mesh, "body", 3);
  cShapeRecordingWorld world;
  EXPECT_EQ(pSub->CreateCollideShape(&world), nullptr);
  EXPECT_TRUE(world.mvShapes.empty());

  cMeshCollider* pBox = pSub->CreateCollider(eCollideShapeType_Box);
  pBox->mvSize = cVector3f(1, 2, 3);
  pBox->m_mtxOffset = cMath::MatrixTranslate(cVector3f(0, 5, 0));
  iCollideShape* pShape = pSub->CreateCollideShape(&world);
  ASSERT_NE(pShape, nullptr);
  EXPECT_EQ(pShape->GetType(), eCollideShapeType_Box);
  EXPECT_EQ(pShape->GetSize(), cVector3f(1, 2, 3));
  EXPECT_EQ(pShape->GetOffset().GetTranslation(), cVector3f(0, 5, 0));
  EXPECT_TRUE(world.mvCompoundParts.empty());

  cMeshCollider* pSphere = pSub->CreateCollider(eCollideShapeType_Sphere);
  pSphere->mvSize = cVector3f(0.5f, 9, 9);
  pSub->CreateCollider(eCollideShapeType_Compound);  // of no kind a collider makes: contributes nothing
  cMeshCollider* pCapsule = pSub->CreateCollider(eCollideShapeType_Capsule);
  pCapsule->mvSize = cVector3f(0.25f, 2, 0);
  pSphere->m_mtxOffset = cMath::MatrixTranslate(cVector3f(0, 0, 4));
  pCapsule->m_mtxOffset = cMath::MatrixTranslate(cVector3f(-2, 0, 0));
  world.mvShapes.clear();
  pShape = pSub->CreateCollideShape(&world);
  ASSERT_NE(pShape, nullptr);
  EXPECT_EQ(pShape->GetType(), eCollideShapeType_Compound);
  ASSERT_EQ(world.mvCompoundParts.size(), 1u);
  const std::vector<iCollideShape*>& vParts = world.mvCompoundParts[0];
  ASSERT_EQ(vParts.size(), 3u);
  EXPECT_EQ(vParts[0]->GetType(), eCollideShapeType_Box);
  EXPECT_EQ(vParts[1]->GetType(), eCollideShapeType_Sphere);
  EXPECT_EQ(vParts[1]->GetSize().x, 0.5f);
  EXPECT_EQ(vParts[2]->GetType(), eCollideShapeType_Capsule);
  EXPECT_EQ(vParts[2]->GetSize(), cVector3f(0.25f, 2, 0));
  // Each part sits where its own collider's offset puts it.
  EXPECT_EQ(vParts[0]->GetOffset().GetTranslation(), cVector3f(0, 5, 0));
  EXPECT_EQ(vParts[1]->GetOffset().GetTranslation(), cVector3f(0, 0, 4));
  EXPECT_EQ(vParts[2]->GetOffset().GetTranslation(), cVector3f(-2, 0, 0));

  // One collider of each kind is the world's shape of that kind, sized from the collider (a box its
  // full size, a sphere radius x, a cylinder or capsule radius x and height y) and placed with its
  // offset; one of a type that makes no shape, or several of which none makes one, give null.
  struct tSingle {
    eCollideShapeType mType;
    bool mbShape;
    cVector3f mvShapeSize;
  };
  for (const tSingle& c : {tSingle{eCollideShapeType_Box, true, cVector3f(0.75f, 3, 8)},
                           tSingle{eCollideShapeType_Sphere, true, cVector3f(0.75f, 0, 0)},
                           tSingle{eCollideShapeType_Cylinder, true, cVector3f(0.75f, 3, 0)},
                           tSingle{eCollideShapeType_Capsule, true, cVector3f(0.75f, 3, 0)},
                           tSingle{eCollideShapeType_Compound, false, cVector3f(0, 0, 0)},
                           tSingle{eCollideShapeType_Null, false, cVector3f(0, 0, 0)}}) {
    SCOPED_TRACE(static_cast<int>(c.mType));
    cSubMesh* pOne = mesh.CreateSubMesh("one");
    cMeshCollider* pCollider = pOne->CreateCollider(c.mType);
    pCollider->mvSize = cVector3f(0.75f, 3, 8);
    pCollider->m_mtxOffset = cMath::MatrixTranslate(cVector3f(1, 0, 0));
    world.mvShapes.clear();
    iCollideShape* pOneShape = pOne->CreateCollideShape(&world);
    ASSERT_EQ(pOneShape != nullptr, c.mbShape);
    if (pOneShape) {
      EXPECT_EQ(pOneShape->GetType(), c.mType);
      EXPECT_EQ(pOneShape->GetSize(), c.mvShapeSize);
      EXPECT_EQ(pOneShape->GetOffset().GetTranslation(), cVector3f(1, 0, 0));
    }
  }
  cSubMesh* pNone = mesh.CreateSubMesh("none");
  pNone->CreateCollider(eCollideShapeType_Compound);
  pNone->CreateCollider(eCollideShapeType_Null);
  world.mvCompoundParts.clear();
  EXPECT_EQ(pNone->CreateCollideShape(&world), nullptr);
  EXPECT_TRUE(world.mvCompoundParts.empty());

  // Without a world: logged, null.
  test::cLogCapture capture;
  EXPECT_EQ(pSub->CreateCollideShape(nullptr), nullptr);
  EXPECT_EQ(capture.CountContaining("no physics world"), 1);
}

}  // namespace
}  // namespace vyke
