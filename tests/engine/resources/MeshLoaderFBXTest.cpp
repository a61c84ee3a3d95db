/*
 * Checks how cMeshLoaderFBX turns scenes built in memory into meshes, skeletons, colliders and
 * animations, and how it writes, dates and reads the caches beside a source file. Builder
 * functions make a cFbxScene, a test bends it where needed, and a fixture hands it to a
 * cFbxMemoryImporter that the loader then owns. The plain fixture's helpers make a new loader
 * without caches for every load; the two cache fixtures keep one loader over real files in a
 * temporary folder and set write times by hand. Tests address nodes by number, so the order of
 * AddNode calls in the builders matters.
 */
#include "engine/resources/MeshLoaderFBX.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBufferCpu.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationTrack.h"
#include "engine/scene/Bone.h"
#include "engine/scene/Skeleton.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "tests/support/FbxScenes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;
using test::cTestVertexBuffer;

// Ignores every argument and hands out a cTestVertexBuffer, whose float and index lists can be
// read directly. Buffer() below casts on the strength of this, so the override must keep returning
// that type.
class cFbxTestDevice : public cRecordingLowLevelGraphics {
 public:
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType, eVertexBufferUsage, bool, int,
                                    int) override {
    return new cTestVertexBuffer();
  }
};

// Stack limits and curve keys are stored in FBX ticks. The factor is applied in 64 bits, so the
// tests can state their times in milliseconds.
int64_t Ms(int64_t alMs) { return alMs * kFbxTicksPerMillisecond; }

// Appends a node and links it both ways: the node stores its parent, and the parent lists it as a
// child. The parent must already exist, since the index is not checked. A new scene starts with
// its root at 0, so the first call returns 1. Callers keep the index and not a reference, because
// a later append may move the whole vector.
int AddNode(cFbxScene& aScene, const tString& asName, int alParent = 0) {
  const int lIndex = static_cast<int>(aScene.mvNodes.size());
  aScene.mvNodes.emplace_back();
  aScene.mvNodes.back().msName = asName;
  aScene.mvNodes.back().mlParent = alParent;
  aScene.mvNodes[static_cast<size_t>(alParent)].mvChildren.push_back(lIndex);
  return lIndex;
}

// A cube of side 2 around the origin: 12 triangles, one normal per face and the face's own
// texture coordinates on every corner.
cFbxMesh CubeMesh() {
  cFbxMesh mesh;
  // Each bit of i picks the sign of one axis: bit 0 for x, bit 1 for y, bit 2 for z. Point 5
  // (binary 101) is therefore (1, -1, 1).
  for (int i = 0; i < 8; ++i) {
    mesh.mvControlPoints.emplace_back(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
  }
  // Corners run so that the cross product of the first two edges points out of the cube. Face 0
  // goes through points 0, 2, 3: (0, 2, 0) × (2, 2, 0) = (0, 0, -4), along its normal (0, 0, -1).
  // A new row must keep this order and match the normal at the same position in the next table.
  const int vFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  const cVector3f vNormals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
  const cVector2f vUV[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int f = 0; f < 6; ++f) {
    // Both triangles use corners 0 and 2 of the face, with the same position, normal and texture
    // coordinates. Six corners per face thus weld to four, and 36 to 24 for the cube.
    const int vTris[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& tri : vTris) {
      mesh.mvPolygonSizes.push_back(3);
      mesh.mvMaterialIndices.push_back(0);
      for (int c : tri) {
        mesh.mvPolygonVertices.push_back(vFaces[f][c]);
        mesh.mvNormals.push_back(vNormals[f]);
        mesh.mvUVs.push_back(vUV[c]);
      }
    }
  }
  return mesh;
}

// Puts the mesh on one node below the root, which becomes node 1 with mesh 0. A unit factor of 100
// means metres, so positions reach the engine unscaled. The node has no materials; tests that need
// some add them afterwards.
cFbxScene MeshScene(const cFbxMesh& aMesh, const tString& asNode = "box") {
  cFbxScene scene;
  scene.mfUnitScaleFactor = 100;
  const int lNode = AddNode(scene, asNode);
  scene.mvMeshes.push_back(aMesh);
  scene.mvNodes[static_cast<size_t>(lNode)].mlMesh = 0;
  return scene;
}

// Leaves normals, texture coordinates and material indices empty, which is the case of a file that
// has none of these layers.
cFbxMesh Triangle(const cVector3f& a, const cVector3f& b, const cVector3f& c) {
  cFbxMesh mesh;
  mesh.mvControlPoints = {a, b, c};
  mesh.mvPolygonSizes = {3};
  mesh.mvPolygonVertices = {0, 1, 2};
  return mesh;
}

// The cast is unchecked and holds only for meshes loaded through cFbxTestDevice; a mesh made on
// cCpuBufferDevice has another buffer class. Every load makes new buffers, so the tests call this
// again after resetting the mesh.
cTestVertexBuffer* Buffer(cMesh* apMesh, unsigned int alSub = 0) {
  return static_cast<cTestVertexBuffer*>(apMesh->GetSubMesh(alSub)->GetVertexBuffer());
}

// The stride is the number of floats per vertex: 4 for positions, 3 for normals and texture
// coordinates. Index 2 with stride 4 reads floats 8, 9 and 10 and passes over the fourth component
// at 11.
cVector3f Vec(const std::vector<float>& av, size_t alIndex, size_t alStride) {
  return cVector3f(av[alIndex * alStride], av[alIndex * alStride + 1], av[alIndex * alStride + 2]);
}

// Compares component by component without ending the test, so one call can report up to three
// failures. The failures point at these lines, which is why the table tests wrap each case in
// SCOPED_TRACE.
void ExpectNear(const cVector3f& aA, const cVector3f& aB, float afTolerance = 1e-5f) {
  EXPECT_NEAR(aA.x, aB.x, afTolerance);
  EXPECT_NEAR(aA.y, aB.y, afTolerance);
  EXPECT_NEAR(aA.z, aB.z, afTolerance);
}

// Base of the tests that need no files on disk. Load and LoadAnim return raw pointers that the
// caller must take over, which the tests do with a unique_ptr.
class MeshLoaderFBXTest : public ::testing::Test {
 protected:
  // Loads through a loader without cache whose importer holds just this scene.
  cMesh* Load(const cFbxScene& aScene, uint32_t alFlags = 0) {
    // The importer is filled before it is moved into the loader, because the fixture keeps no
    // pointer to it afterwards.
    auto pImporter = std::make_unique<cFbxMemoryImporter>();
    pImporter->Add("scene.fbx", aScene);
    // The null pointer stands in the place of the MSH loader and false turns the caches off, so
    // every call converts the scene. The loader stays in mpLoader after the load, and a test can
    // still question it, for instance for its colliders.
    mpLoader = std::make_unique<cMeshLoaderFBX>(&mDevice, nullptr, false, std::move(pImporter));
    return mpLoader->LoadMesh(u"scene.fbx", alFlags);
  }
  // With a null skeleton the tracks follow the bones of the file itself. With a skeleton given,
  // bones of the file that it lacks are reported. The file name passed here is also the one a test
  // finds again as the animation's name.
  cAnimation* LoadAnim(const cFbxScene& aScene, cSkeleton* apSkeleton = nullptr) {
    auto pImporter = std::make_unique<cFbxMemoryImporter>();
    pImporter->Add("walk.fbx", aScene);
    mpLoader = std::make_unique<cMeshLoaderFBX>(&mDevice, nullptr, false, std::move(pImporter));
    return mpLoader->LoadAnimation(u"walk.fbx", apSkeleton);
  }

  // Declared before the loader that holds its address: members are destroyed in reverse order, so
  // the loader goes first.
  cFbxTestDevice mDevice;
  std::unique_ptr<cMeshLoaderFBX> mpLoader;
};

TEST_F(MeshLoaderFBXTest, CubeOf36CornersWeldsTo24VerticesWoundTheOtherWayWithFlippedTextureV) {
  cFbxMesh cube = CubeMesh();
  // Corners 0 and 3 are both control point 0 of the first face and start out equal in every
  // attribute. Changing v on corner 0 alone parts them, which makes 25 vertices of the usual 24.
  cube.mvUVs[0] = cVector2f(0, 0.25f);
  std::unique_ptr<cMesh> pMesh(Load(MeshScene(cube)));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  cTestVertexBuffer* pBuffer = Buffer(pMesh.get());
  EXPECT_EQ(pBuffer->GetVertexNum(), 24 + 1);  // the changed corner is a vertex of its own
  ASSERT_EQ(pBuffer->GetIndexNum(), 36);
  const auto& vPos = pBuffer->mvElements[eVertexBufferElement_Position].mvFloats;
  const auto& vTex = pBuffer->mvElements[eVertexBufferElement_TexCoord0].mvFloats;
  const auto& vCol = pBuffer->mvElements[eVertexBufferElement_Color0].mvFloats;
  // Triangle (a, b, c) is stored as a, c, b.
  for (int p = 0; p < 12; ++p) {
    for (int c = 0; c < 3; ++c) {
      // Maps a stored corner back to the file's: c = 0, 1, 2 reads corners 0, 2, 1 of the
      // triangle. For p = 1 that is 3, 5, 4. Keeping a in place and swapping the other two
      // reverses the winding.
      const int lCorner = p * 3 + (c == 0 ? 0 : c == 1 ? 2 : 1);
      const cVector3f vExpected = cube.mvControlPoints[static_cast<size_t>(cube.mvPolygonVertices[lCorner])];
      ExpectNear(Vec(vPos, pBuffer->mvIndices[static_cast<size_t>(p * 3 + c)], 4), vExpected);
    }
  }
  // The first stored index still belongs to the file's corner 0, since a stays in front. Its v of
  // 0.25 comes back as 1 - 0.25 = 0.75.
  EXPECT_FLOAT_EQ(vTex[pBuffer->mvIndices[0] * 3 + 1], 0.75f);
  // Positions carry a fourth component that is 1. The mesh has no colour data, and the default
  // expected below is 1 in all four channels, checked through their sum.
  EXPECT_FLOAT_EQ(vPos[3], 1.0f);
  EXPECT_FLOAT_EQ(vCol[0] + vCol[1] + vCol[2] + vCol[3], 4.0f);
  ASSERT_NE(pMesh->GetSkeleton(), nullptr) << "one bone per node below the root, skin or not";
  EXPECT_EQ(pMesh->GetSkeleton()->GetBoneNum(), 1);
}

// The summed area of the buffer's triangles, and whether each faces +z after the engine's winding.
float TriangleArea(cTestVertexBuffer* apBuffer, bool& abAllFacePlusZ) {
  // Works on the stored indices, so it measures what would be drawn and not what the file held. An
  // area that matches the whole surface rules out missing triangles, and the flag shows a triangle
  // that was turned over.
  const auto& vPos = apBuffer->mvElements[eVertexBufferElement_Position].mvFloats;
  float fArea = 0;
  // Starts true and is lowered by the first triangle that does not face +z. A buffer without
  // triangles therefore reports true with an area of 0, so the flag means something only together
  // with the area or an index count.
  abAllFacePlusZ = true;
  // Adding 2 to t, not subtracting from the size, keeps the unsigned arithmetic right for an empty
  // list and leaves out an incomplete last triple.
  for (size_t t = 0; t + 2 < apBuffer->mvIndices.size(); t += 3) {
    const cVector3f a = Vec(vPos, apBuffer->mvIndices[t], 4);
    const cVector3f b = Vec(vPos, apBuffer->mvIndices[t + 1], 4);
    const cVector3f c = Vec(vPos, apBuffer->mvIndices[t + 2], 4);
    // Stored wound the other way: (a, c, b) faces where the file's (a, b, c) does.
    const cVector3f n = cMath::Vector3Cross(c - a, b - a);
    // The cross product's length is the area of the parallelogram over both edges, so a triangle
    // has half of it.
    fArea += n.Length() * 0.5f;
    abAllFacePlusZ = abAllFacePlusZ && n.z > 0;
  }
  return fArea;
}

// A polygon of n corners gives n - 2 triangles: a quad two, the pentagon three and so nine
// indices. The corners inside the fan are reused and not copied, which the vertex counts of 24 and
// 5 show. The area is checked as well, because a fan over the wrong corners could still have the
// right counts.
TEST_F(MeshLoaderFBXTest, PolygonsOfAnyCornerCountAreFannedIntoTriangles) {
  std::unique_ptr<cMesh> pMesh(Load(MeshScene(test::QuadCubeMesh())));
  ASSERT_NE(pMesh, nullptr);
  cTestVertexBuffer* pBuffer = Buffer(pMesh.get());
  EXPECT_EQ(pBuffer->GetIndexNum(), 36) << "six quads, two triangles each";
  EXPECT_EQ(pBuffer->GetVertexNum(), 24) << "four corners per face";
  bool bPlusZ = false;
  EXPECT_NEAR(TriangleArea(pBuffer, bPlusZ), 6 * 4.0f, 1e-4f) << "the whole surface of the cube of side 2";

  pMesh.reset(Load(MeshScene(test::PentagonMesh())));
  ASSERT_NE(pMesh, nullptr);
  pBuffer = Buffer(pMesh.get());
  EXPECT_EQ(pBuffer->GetIndexNum(), 9);
  EXPECT_EQ(pBuffer->GetVertexNum(), 5);
  EXPECT_NEAR(TriangleArea(pBuffer, bPlusZ), 8.0f, 1e-4f);
  EXPECT_TRUE(bPlusZ);

  // Polygons of fewer than three corners make nothing, and the corners after them still count.
  cFbxMesh mixed = test::PentagonMesh();
  // The sizes add up to the pentagon's five corners. The polygon of two uses up corners 0 and 1
  // without output, and the next one must begin at corner 2; a loader that failed to advance would
  // build 0, 1, 2 instead. Material indices go by polygon, so there are two of them.
  mixed.mvPolygonSizes = {2, 3};
  mixed.mvMaterialIndices = {0, 0};
  pMesh.reset(Load(MeshScene(mixed)));
  ASSERT_NE(pMesh, nullptr);
  pBuffer = Buffer(pMesh.get());
  EXPECT_EQ(pBuffer->GetIndexNum(), 3);
  EXPECT_NEAR(TriangleArea(pBuffer, bPlusZ), 2.0f, 1e-4f) << "the triangle of corners 2, 3, 4";
}

// Calls the welding functions directly on three vertices. Two lie at the origin and differ in v
// alone; the third, at x = -1, must sort to the front.
TEST_F(MeshLoaderFBXTest, WeldingKeepsCornersThatDifferInTextureCoordinatesOnly) {
  std::vector<cFbxVertex> vVertices(3);
  vVertices[1].mvTex = cVector3f(0, 0.5f, 0);
  vVertices[2].mvPos = cVector3f(-1, 0, 0);
  std::vector<uint32_t> vIndices{0, 1, 2, 0};
  // Nothing merges, so the call returns 0 and the list keeps its three entries. The indices must
  // follow the sort: old 0, 1, 2 move to 1, 2, 0, which turns {0, 1, 2, 0} into {1, 2, 0, 1}.
  EXPECT_EQ(cMeshLoaderFBX::WeldVertices(vVertices, vIndices), 0);
  ASSERT_EQ(vVertices.size(), 3u);
  EXPECT_EQ(vVertices[0].mvPos.x, -1) << "sorted by position";
  EXPECT_EQ(vIndices, (std::vector<uint32_t>{1, 2, 0, 1}));
  // The result is the first and the last matching vertex, both included: entries 1 and 2 are at
  // the origin. The search needs the position order that the welding leaves behind. A position
  // without a vertex gives an empty result.
  const auto found = cMeshLoaderFBX::FindVerticesAtPosition(vVertices, cVector3f(0, 0, 0));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->first, 1u);
  EXPECT_EQ(found->second, 2u);
  EXPECT_FALSE(cMeshLoaderFBX::FindVerticesAtPosition(vVertices, cVector3f(5, 0, 0)));
}

// The name decides both whether a node is a collider and which shape it gets. Upper and lower case
// of the prefix do not matter, and an unknown shape word such as Wedge falls back to a box. The
// last rows show names that stay ordinary meshes: lower-case "collider_mesh_" and a bare
// "collider" with nothing after it.
TEST_F(MeshLoaderFBXTest, NodesNamedAsCollidersBecomeCollidersOfTheirParentsSubMesh) {
  // One row per name. Shape, size and character flag are read only for rows marked as colliders;
  // the others end after the sub-mesh count and the empty collider list.
  struct Case {
    const char* msName;
    bool mbCollider;
    eCollideShapeType mShape;
    cVector3f mvSize;
    bool mbChar;
  };
  // The triangle spans 2 × 4 × 6 around (1, 2, 3).
  const Case vCases[] = {
      {"Collider_Sphere_head", true, eCollideShapeType_Sphere, {1, 2, 3}, false},
      {"CHARCOLLIDER_capsule", true, eCollideShapeType_Capsule, {1, 4, 6}, true},
      {"collider_cylinder", true, eCollideShapeType_Cylinder, {1, 4, 6}, false},
      {"collider_Wedge", true, eCollideShapeType_Box, {2, 4, 6}, false},
      {"collider_Mesh_floor", true, eCollideShapeType_Box, {2, 4, 6}, false},
      {"collider_mesh_floor", false, eCollideShapeType_Box, {}, false},
      {"collider", false, eCollideShapeType_Box, {}, false},
  };
  // Sizes derive from the bounds (0, 0, 0) to (2, 4, 6). A box keeps the full extents, a sphere
  // takes the halves 1, 2, 3, and capsule and cylinder halve x alone, giving 1, 4, 6.
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.msName);
    cFbxScene scene = MeshScene(Triangle({0, 0, 0}, {2, 4, 0}, {0, 0, 6}), "body");
    // The collider hangs below node 1, "body", and shares its mesh. Only the name sets it apart,
    // so a row that is no collider yields a second sub-mesh from the same triangle.
    const int lNode = AddNode(scene, c.msName, 1);
    scene.mvNodes[static_cast<size_t>(lNode)].mlMesh = 0;
    scene.mvNodes[static_cast<size_t>(lNode)].mvTranslation = cVector3f(10, 0, 0);
    std::unique_ptr<cMesh> pMesh(Load(scene));
    ASSERT_NE(pMesh, nullptr);
    ASSERT_EQ(pMesh->GetSubMeshNum(), c.mbCollider ? 1 : 2);
    cSubMesh* pBody = pMesh->GetSubMesh(0);
    if (!c.mbCollider) {
      EXPECT_EQ(pBody->GetColliderNum(), 0);
      continue;
    }
    ASSERT_EQ(pBody->GetColliderNum(), 1);
    const cMeshCollider* pCollider = pBody->GetCollider(0);
    EXPECT_EQ(pCollider->mType, c.mShape);
    ExpectNear(pCollider->mvSize, c.mvSize);
    EXPECT_EQ(pCollider->mbCharCollider, c.mbChar);
    // The collider carries its parent's name and not its own, as that is what links it to a
    // sub-mesh.
    EXPECT_EQ(pCollider->msName, "body");
    // The offset adds the node's translation to the centre of the bounds: (10, 0, 0) + (1, 2, 3).
    ExpectNear(pCollider->m_mtxOffset.GetTranslation(), cVector3f(11, 2, 3));
  }
}

// The collider's parent is a group without a mesh, so no sub-mesh bears its name. The load still
// succeeds, and the body must not receive the collider in its place.
TEST_F(MeshLoaderFBXTest, ColliderOfAMissingSubMeshIsDroppedWithALogLine) {
  cFbxScene scene = MeshScene(Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), "body");
  const int lGroup = AddNode(scene, "group");
  const int lCollider = AddNode(scene, "collider_box", lGroup);
  scene.mvNodes[static_cast<size_t>(lCollider)].mlMesh = 0;
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(Load(scene));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetColliderNum(), 0);
  EXPECT_EQ(log.CountContaining("Sub mesh 'group' for collider was not found!"), 1);
}

// A collider right below the root has the root's empty name and goes to the first sub-mesh; a
// file of colliders alone has no sub-mesh to give them to, and they are left out without a line.
TEST_F(MeshLoaderFBXTest, ColliderWithoutANamedParentGoesToTheFirstSubMeshAndNoneWithoutSubMeshes) {
  cFbxScene scene = MeshScene(Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), "body");
  // Gives the file a second sub-mesh, so that the test can tell "the first one" from "all of
  // them".
  AddNode(scene, "second");
  scene.mvNodes[2].mlMesh = 0;
  const int lCollider = AddNode(scene, "collider_box");
  scene.mvNodes[static_cast<size_t>(lCollider)].mlMesh = 0;
  std::unique_ptr<cMesh> pMesh(Load(scene));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 2);
  ASSERT_EQ(pMesh->GetSubMesh(0)->GetColliderNum(), 1);
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetCollider(0)->msName, "");
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetCollider(0)->mType, eCollideShapeType_Box);
  EXPECT_EQ(pMesh->GetSubMesh(1)->GetColliderNum(), 0);

  // Renaming both mesh nodes turns all three nodes into colliders and leaves no sub-mesh. The mesh
  // itself is still made, and the loader's own list holds the three descriptions.
  scene.mvNodes[1].msName = "collider_sphere_a";
  scene.mvNodes[2].msName = "collider_sphere_b";
  test::cLogCapture log;
  pMesh.reset(Load(scene));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetSubMeshNum(), 0);
  EXPECT_EQ(mpLoader->GetColliders().size(), 3u) << "the descriptions were made";
  EXPECT_EQ(log.CountContaining("for collider was not found"), 0);
}

TEST_F(MeshLoaderFBXTest, WithoutNormalsEveryVertexGetsTheDefaultNormalTurnedWithTheNode) {
  cFbxMesh mesh = Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  mesh.mvUVs = {{0, 0}, {1, 0}, {0, 1}};
  cFbxScene scene = MeshScene(mesh);
  scene.mvNodes[1].mqRotation = cMath::QuaternionEuler(cVector3f(cMath::ToRad(90), 0, 0), eEulerRotationOrder_XYZ);
  std::unique_ptr<cMesh> pMesh(Load(scene));
  ASSERT_NE(pMesh, nullptr);
  cTestVertexBuffer* pBuffer = Buffer(pMesh.get());
  const auto& vNorm = pBuffer->mvElements[eVertexBufferElement_Normal].mvFloats;
  const auto& vTex = pBuffer->mvElements[eVertexBufferElement_TexCoord0].mvFloats;
  // Nine floats are three vertices with three components each. The loop then expects the same
  // turned normal on all of them, so the order left by welding does not matter.
  ASSERT_EQ(vNorm.size(), 9u);
  for (size_t v = 0; v < 3; ++v) ExpectNear(Vec(vNorm, v, 3), cVector3f(0, -1, 0));
  // The v values 0, 0, 1 become 1, 1, 0 and sum to 2; unflipped they would sum to 1. A sum is used
  // because welding sorts the vertices and their order is not that of the file.
  float fSumV = 0;
  for (size_t v = 0; v < 3; ++v) fSumV += vTex[v * 3 + 1];
  EXPECT_FLOAT_EQ(fSumV, 2.0f) << "v is read and flipped";
}

// The folder of the texture path is dropped: "/elsewhere/textures/rock.dds" on a model in
// "models/" becomes "models/rock.mat". The material's own name, "stone", plays no part.
TEST_F(MeshLoaderFBXTest, MaterialNameIsTheTextureNameBesideTheModel) {
  cFbxScene scene = MeshScene(CubeMesh());
  scene.mvMaterials.push_back({"stone", eFbxTexture::File, "/elsewhere/textures/rock.dds"});
  scene.mvNodes[1].mvMaterials = {0};
  // Builds its own loader because the fixture's Load uses a file name without a folder, and the
  // folder is what this test is about.
  auto pImporter = std::make_unique<cFbxMemoryImporter>();
  pImporter->Add("models/box.fbx", scene);
  cMeshLoaderFBX loader(&mDevice, nullptr, false, std::move(pImporter));
  // With this flag the sub-mesh still learns its material name, but no material is made for it.
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(u"models/box.fbx", kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetMaterialName(), "models/rock.mat");
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetMaterial(), nullptr);

  // A diffuse input that is something other than a file has no name to derive from. The name stays
  // empty and one line reports it, while the mesh loads as before.
  scene.mvMaterials[0].mDiffuse = eFbxTexture::Other;
  test::cLogCapture log;
  pMesh.reset(Load(scene));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetMaterialName(), "");
  EXPECT_EQ(log.CountContaining("Not material for submesh 'box' in file 'scene.fbx'"), 1);
}

// The unit factor counts centimetres per file unit, so positions are scaled by factor / 100: 200
// units at factor 1 become 2 m, and 100 inches at 2.54 become 2.54 m.
TEST_F(MeshLoaderFBXTest, AxesAndUnitsBecomeYUpMetres) {
  struct Case {
    const char* msWhat;
    cFbxAxisSystem mAxis;
    double mfUnit;
    cVector3f mvNodeAt;
    cVector3f mvExpected;
  };
  // Up is +z and front is -y. The engine's axes are then x from x, y from z and z from minus y,
  // which takes (1, 2, 3) to (1, 3, -2).
  cFbxAxisSystem zUp;
  zUp.mlUpAxis = 2;
  zUp.mlFrontAxis = 1;
  zUp.mlFrontSign = -1;
  const Case vCases[] = {
      {"Y up, metres", cFbxAxisSystem{}, 100, {1, 2, 3}, {1, 2, 3}},
      {"Y up, centimetres", cFbxAxisSystem{}, 1, {100, 200, 300}, {1, 2, 3}},
      {"Z up, metres", zUp, 100, {1, 2, 3}, {1, 3, -2}},
      {"Z up, inches", zUp, 2.54, {0, 0, 100}, {0, 2.54f, 0}},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.msWhat);
    cFbxScene scene = MeshScene(Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    scene.mAxis = c.mAxis;
    scene.mfUnitScaleFactor = c.mfUnit;
    scene.mvNodes[1].mvTranslation = c.mvNodeAt;
    std::unique_ptr<cMesh> pMesh(Load(scene));
    ASSERT_NE(pMesh, nullptr);
    cTestVertexBuffer* pBuffer = Buffer(pMesh.get());
    const auto& vPos = pBuffer->mvElements[eVertexBufferElement_Position].mvFloats;
    // The welded list starts at the corner at the mesh's origin.
    ExpectNear(Vec(vPos, 0, 4), c.mvExpected, 1e-4f);
  }
}

// Two bones, a skinned quad whose corner at (1, 0, 0) is shared by two faces with other normals.
cFbxScene SkinnedScene() {
  // Adds its nodes in a fixed order: hip is 1, knee 2 and legs 3. Many tests below reach them by
  // these numbers, so a node added in between would break them.
  cFbxScene scene;
  scene.mfUnitScaleFactor = 100;
  const int lHip = AddNode(scene, "hip");
  const int lKnee = AddNode(scene, "knee", lHip);
  scene.mvNodes[static_cast<size_t>(lHip)].mbSkeleton = true;
  scene.mvNodes[static_cast<size_t>(lKnee)].mbSkeleton = true;
  scene.mvNodes[static_cast<size_t>(lHip)].mvTranslation = cVector3f(0, 1, 0);
  scene.mvNodes[static_cast<size_t>(lKnee)].mvTranslation = cVector3f(0, 2, 0);
  const int lBody = AddNode(scene, "legs");
  cFbxMesh mesh;
  mesh.mvControlPoints = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 1}};
  mesh.mvPolygonSizes = {3, 3};
  // Points 1 and 2 belong to both triangles, whose normals differ. Each of the two therefore
  // becomes two vertices, and the weights of point 1 have to reach both of its copies.
  mesh.mvPolygonVertices = {0, 1, 2, 1, 3, 2};
  mesh.mvNormals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
  cFbxSkin skin;
  // A cluster pairs control points with weights by position, so both lists need the same length.
  // Point 1 is shared between hip and knee with 0.25 + 0.75 = 1; points 2 and 3 have no weight.
  cFbxCluster hip;
  hip.mlLinkNode = lHip;
  // Link matrices are global and not relative to the parent. The knee's 3 below is the hip's 1
  // plus the knee node's own 2.
  hip.m_mtxTransformLink = cMath::MatrixTranslate(cVector3f(0, 1, 0));
  hip.mvControlPoints = {0, 1};
  hip.mvWeights = {1.0, 0.25};
  cFbxCluster knee;
  knee.mlLinkNode = lKnee;
  knee.m_mtxTransformLink = cMath::MatrixTranslate(cVector3f(0, 3, 0));
  knee.mvControlPoints = {1};
  knee.mvWeights = {0.75};
  skin.mvClusters = {hip, knee};
  mesh.mvSkins = {skin};
  scene.mvMeshes.push_back(mesh);
  scene.mvNodes[static_cast<size_t>(lBody)].mlMesh = 0;
  return scene;
}

TEST_F(MeshLoaderFBXTest, SkinGivesBonesLocalBindPosesAndWeightsToEveryVertexAtAPosition) {
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(Load(SkinnedScene()));
  ASSERT_NE(pMesh, nullptr);
  cSkeleton* pSkeleton = pMesh->GetSkeleton();
  ASSERT_NE(pSkeleton, nullptr);
  EXPECT_EQ(pSkeleton->GetBoneNum(), 3) << "every node below the root is a bone";
  ExpectNear(pSkeleton->GetBoneByName("hip")->GetLocalTransform().GetTranslation(), cVector3f(0, 1, 0));
  // The global bind poses of 3 and 1 leave 2 as the knee's local height.
  ExpectNear(pSkeleton->GetBoneByName("knee")->GetLocalTransform().GetTranslation(), cVector3f(0, 2, 0));
  cSubMesh* pSub = pMesh->GetSubMesh(0);
  const int lHip = pSkeleton->GetBoneIndexByName("hip");
  const int lKnee = pSkeleton->GetBoneIndexByName("knee");
  int lHipPairs = 0, lKneePairs = 0;
  // Counts pairs per bone because the order of the pairs depends on the sorted vertices. Point 0
  // is used by one triangle and point 1 by two, so the hip, which weights both, gets 1 + 2 pairs,
  // and the knee, with point 1 alone, gets 2.
  for (int i = 0; i < pSub->GetVertexBonePairNum(); ++i) {
    const cVertexBonePair& pair = pSub->GetVertexBonePair(i);
    if (static_cast<int>(pair.boneIdx) == lHip) ++lHipPairs;
    if (static_cast<int>(pair.boneIdx) == lKnee) {
      ++lKneePairs;
      EXPECT_FLOAT_EQ(pair.weight, 0.75f);
    }
  }
  EXPECT_EQ(lHipPairs, 3) << "(0,0,0) once, (1,0,0) on both of its vertices";
  EXPECT_EQ(lKneePairs, 2);
  EXPECT_EQ(log.CountContaining("No or multiple skin deformers"), 0);

  cFbxScene scene = SkinnedScene();
  scene.mvNodes[2].msName = "shin";  // the knee cluster's link no longer names a bone of the skin...
  // A second skin on the mesh brings the log line. The log has captured both loads, so a count of
  // one also confirms that the first load was quiet.
  scene.mvMeshes[0].mvSkins.push_back({});
  pMesh.reset(Load(scene));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(log.CountContaining("No or multiple skin deformers assigned to mesh!"), 1);
}

// A weight on a control point no polygon uses finds no welded vertex and is dropped; a material
// with nothing on its diffuse property leaves the texture name empty without a line.
TEST_F(MeshLoaderFBXTest, WeightOfAnUnusedPointIsDroppedAndAMaterialWithoutTextureIsQuiet) {
  cFbxScene scene = SkinnedScene();
  // This is point 4 of now five, so the cluster's index is in range and the file passes as well
  // formed. With the usual four points the same index refuses the file, as a later test shows.
  scene.mvMeshes[0].mvControlPoints.push_back(cVector3f(5, 5, 5));
  scene.mvMeshes[0].mvSkins[0].mvClusters[0].mvControlPoints.push_back(4);
  scene.mvMeshes[0].mvSkins[0].mvClusters[0].mvWeights.push_back(1.0);
  scene.mvMaterials.push_back({"plain", eFbxTexture::None, ""});
  scene.mvNodes[3].mvMaterials = {0};
  scene.mvMeshes[0].mvMaterialIndices = {0, 0};
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(Load(scene));
  ASSERT_NE(pMesh, nullptr);
  cSubMesh* pSub = pMesh->GetSubMesh(0);
  const int lHip = pMesh->GetSkeleton()->GetBoneIndexByName("hip");
  int lHipPairs = 0;
  for (int i = 0; i < pSub->GetVertexBonePairNum(); ++i)
    if (static_cast<int>(pSub->GetVertexBonePair(i).boneIdx) == lHip) ++lHipPairs;
  EXPECT_EQ(lHipPairs, 3) << "the pairs of the two used points only";
  EXPECT_EQ(pSub->GetMaterialName(), "");
  EXPECT_EQ(log.CountContaining("Not material for submesh"), 0);
  EXPECT_EQ(log.CountContaining("ERROR"), 0);
}

// The link node's geometric transform, translate(T) × rotate Z, Y, X (degrees) × scale(S), is
// joined to its cluster's bind matrix, and to every animation sample of the node.
TEST_F(MeshLoaderFBXTest, GeometricTransformOfALinkJoinsItsBindPoseAndItsAnimationSamples) {
  cFbxScene scene = SkinnedScene();
  // Each part acts on another feature of the matrix: the translation raises the hip from 1 to 1.5,
  // the rotation turns its axes, and the scale doubles its x axis alone.
  scene.mvNodes[1].mvGeometricTranslation = cVector3f(0, 0.5f, 0);
  scene.mvNodes[1].mvGeometricRotation = cVector3f(0, 0, 90);
  scene.mvNodes[1].mvGeometricScaling = cVector3f(2, 1, 1);
  std::unique_ptr<cMesh> pMesh(Load(scene));
  ASSERT_NE(pMesh, nullptr);
  cSkeleton* pSkeleton = pMesh->GetSkeleton();
  ASSERT_NE(pSkeleton, nullptr);
  // Hip: translate(0, 1, 0) × translate(0, 0.5, 0) × rotateZ(90°) × scale(2, 1, 1).
  const cMatrixf& mtxHip = pSkeleton->GetBoneByName("hip")->GetLocalTransform();
  const cMatrixf mtxRotZ = cMath::MatrixRotateZ(cMath::ToRad(90));
  ExpectNear(mtxHip.GetTranslation(), cVector3f(0, 1.5f, 0));
  // Pins the order of scale and rotation. Scaling comes first, so the x axis is doubled and then
  // turned; turned first, it would lie along y and escape the stretch. The expected values use the
  // engine's own MatrixRotateZ and so hold for either sense of rotation.
  ExpectNear(cMath::MatrixMul3x3(mtxHip, cVector3f(1, 0, 0)), cMath::MatrixMul3x3(mtxRotZ, cVector3f(2, 0, 0)));
  ExpectNear(cMath::MatrixMul3x3(mtxHip, cVector3f(0, 1, 0)), cMath::MatrixMul3x3(mtxRotZ, cVector3f(0, 1, 0)));
  // Knee, global (0, 3, 0): local = inverse(hip) × global, scale⁻¹ × rotateZ(−90°) × (0, 1.5, 0).
  const cVector3f vKnee = pSkeleton->GetBoneByName("knee")->GetLocalTransform().GetTranslation();
  const cVector3f vTurned = cMath::MatrixMul3x3(cMath::MatrixRotateZ(cMath::ToRad(-90)), cVector3f(0, 1.5f, 0));
  // The hip sits at 1.5 and the knee at 3, leaving (0, 1.5, 0). After the turn back, the inverse
  // scale halves the x component, which makes the knee's distance 0.75 in the hip's stretched
  // space.
  ExpectNear(vKnee, cVector3f(vTurned.x / 2, vTurned.y, vTurned.z));

  // An animated hip turned by its geometric rotation alone: its samples carry the same turn as
  // its bind pose, so the keys hold no rotation; the translation is the curve's less the bind's.
  cFbxScene animated = SkinnedScene();
  animated.mvNodes[1].mvGeometricRotation = cVector3f(0, 0, 90);
  animated.mvStacks.emplace_back();
  animated.mvStacks[0].msName = "Walk";
  animated.mvStacks[0].mlStop = Ms(1000);
  cFbxNodeCurves hip;
  hip.mlNode = 1;
  hip.mvTranslation = {{Ms(500), {0, 3, 0}}};
  animated.mvStacks[0].mvCurves = {hip};
  std::unique_ptr<cAnimation> pAnim(LoadAnim(animated));
  ASSERT_NE(pAnim, nullptr);
  cAnimationTrack* pHip = pAnim->GetTrackByName("hip");
  ASSERT_NE(pHip, nullptr);
  ASSERT_GE(pHip->GetKeyFrameNum(), 1);
  const cKeyFrame* pKey = pHip->GetKeyFrame(0);
  EXPECT_FLOAT_EQ(pKey->mfTime, 0.5f);
  // The curve's height of 3 less the bind pose's 1. A geometric rotation applied to the bind pose
  // but not to the samples would show up in the rotation checks below.
  ExpectNear(pKey->mvTrans, cVector3f(0, 2, 0), 1e-4f);
  const cQuaternion q = pKey->GetRotation();
  // A quaternion and its negative are the same rotation, so w may be 1 or -1 for no turn at all.
  EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-3f);
  ExpectNear(q.v, cVector3f(0, 0, 0), 1e-3f);
}

// Every row damages one index or count of an otherwise valid scene. The whole file must be refused
// with a single log line, and no partly built mesh may come back.
TEST_F(MeshLoaderFBXTest, IndicesOutsideTheirArraysRefuseTheFile) {
  struct Case {
    const char* msWhat;
    // A plain function pointer suffices, since the lambdas in the table capture nothing.
    void (*mpBreak)(cFbxScene&);
  };
  // The limits being crossed: four control points, six polygon corners, four nodes, one mesh and
  // no materials. Sizes of 5 and 3 would need eight corners. Cluster point 4 is one past the last.
  // The tree row lists the hip as a child of the knee, which closes a loop that a walk through the
  // children would never leave.
  const Case vCases[] = {
      {"polygon corner", [](cFbxScene& s) { s.mvMeshes[0].mvPolygonVertices[4] = 99; }},
      {"negative corner", [](cFbxScene& s) { s.mvMeshes[0].mvPolygonVertices[0] = -1; }},
      {"polygon sizes", [](cFbxScene& s) { s.mvMeshes[0].mvPolygonSizes[0] = 5; }},
      {"normals", [](cFbxScene& s) { s.mvMeshes[0].mvNormals.pop_back(); }},
      {"position no number", [](cFbxScene& s) { s.mvMeshes[0].mvControlPoints[1].y = std::nanf(""); }},
      {"cluster point", [](cFbxScene& s) { s.mvMeshes[0].mvSkins[0].mvClusters[0].mvControlPoints[0] = 4; }},
      {"cluster weights", [](cFbxScene& s) { s.mvMeshes[0].mvSkins[0].mvClusters[0].mvWeights.pop_back(); }},
      {"cluster link", [](cFbxScene& s) { s.mvMeshes[0].mvSkins[0].mvClusters[1].mlLinkNode = 17; }},
      {"node material", [](cFbxScene& s) { s.mvNodes[3].mvMaterials = {2}; }},
      {"node mesh", [](cFbxScene& s) { s.mvNodes[3].mlMesh = 1; }},
      {"node tree", [](cFbxScene& s) { s.mvNodes[2].mvChildren.push_back(1); }},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.msWhat);
    // Built anew for each row, so the damage of one does not carry over to the next.
    cFbxScene scene = SkinnedScene();
    c.mpBreak(scene);
    test::cLogCapture log;
    EXPECT_EQ(Load(scene), nullptr);
    EXPECT_EQ(log.CountContaining("FBX file 'scene.fbx' is malformed"), 1);
  }
  // A material index the node has no material for, and a polygon of two corners, are harmless.
  cFbxScene scene = SkinnedScene();
  scene.mvMeshes[0].mvMaterialIndices = {7, 0, 0};
  // The sizes still add up to six corners, which keeps the file well formed. The polygons of two
  // and one corners make nothing, leaving one triangle and three indices.
  scene.mvMeshes[0].mvPolygonSizes = {3, 2, 1};
  std::unique_ptr<cMesh> pMesh(Load(scene));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(Buffer(pMesh.get())->GetIndexNum(), 3);
}

// A material that cannot be made leaves its sub-mesh without one, with a line naming both.
TEST_F(MeshLoaderFBXTest, MaterialThatCannotBeMadeIsReportedWithItsObject) {
  cFbxScene scene = MeshScene(CubeMesh(), "crate");
  scene.mvMaterials.push_back({"wood", eFbxTexture::File, "textures/wood.dds"});
  scene.mvNodes[1].mvMaterials = {0};
  auto pImporter = std::make_unique<cFbxMemoryImporter>();
  pImporter->Add("box.fbx", scene);
  cMeshLoaderFBX loader(&mDevice, nullptr, false, std::move(pImporter));
  // No resource folders: no material file is found.
  cResources resources(nullptr, nullptr);
  cMaterialManager materials(nullptr, &resources);
  loader.SetManagers(&materials, nullptr, nullptr);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(u"box.fbx", 0));
  ASSERT_NE(pMesh, nullptr);
  // The model's name has no folder, so the material name has none either. It stays on the sub-mesh
  // even though no material could be made.
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetMaterialName(), "wood.mat");
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetMaterial(), nullptr);
  // Compares the complete line, including its newline, and not just a part of it.
  EXPECT_EQ(log.Count("ERROR: Couldn't create material 'wood.mat' for object 'crate'\n"), 1);
}

// The loader reads both of its extensions and never writes a file of its own.
TEST_F(MeshLoaderFBXTest, TakesBothExtensionsAndWritesNothing) {
  cMeshLoaderFBX loader(&mDevice, nullptr, false, std::make_unique<cFbxMemoryImporter>());
  EXPECT_EQ(loader.GetSupportedExtensions(), (tStringVec{"fbx", "fbx_anim"}));
  cMesh mesh("m", u"", nullptr, nullptr);
  cAnimation anim("a", u"", "a");
  test::cTempFolder folder;
  // Both a false result and the absence of a file are checked, because a call could report failure
  // after it had already created the file.
  EXPECT_FALSE(loader.SaveMesh(&mesh, folder.Path("m.fbx")));
  EXPECT_FALSE(loader.SaveAnimation(&anim, folder.Path("a.fbx")));
  EXPECT_FALSE(std::filesystem::exists(folder.Root() / "m.fbx"));
  EXPECT_FALSE(std::filesystem::exists(folder.Root() / "a.fbx"));
}

// A new scene holds its root alone. Bones are made for nodes below the root, so there are none and
// the skeleton stays null, yet the mesh itself is returned.
TEST_F(MeshLoaderFBXTest, SceneWithoutNodesGivesMeshWithoutSkeletonAndMissingFileGivesNull) {
  cFbxScene scene;
  std::unique_ptr<cMesh> pMesh(Load(scene));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetSkeleton(), nullptr);
  EXPECT_EQ(pMesh->GetSubMeshNum(), 0);
  test::cLogCapture log;
  // Reuses the loader left by Load, whose importer knows the name "scene.fbx" and no other.
  EXPECT_EQ(mpLoader->LoadMesh(u"other.fbx", 0), nullptr);
  EXPECT_EQ(log.CountContaining("Couldn't import FBX file 'other.fbx'"), 1);
}

// ---- Animations ----

cFbxScene AnimatedScene(int64_t alStartMs, int64_t alStopMs) {
  // Adds one stack, "Walk", without curves, to the skinned scene. Tests put their curves into
  // mvStacks[0]; the cache tests leave it as it is and look at the animation's length.
  cFbxScene scene = SkinnedScene();
  cFbxAnimStack stack;
  stack.msName = "Walk";
  stack.mlStart = Ms(alStartMs);
  stack.mlStop = Ms(alStopMs);
  scene.mvStacks.push_back(stack);
  return scene;
}

TEST_F(MeshLoaderFBXTest, StackBecomesAnimationWithKeysRelativeToTheBindPose) {
  cFbxScene scene = AnimatedScene(0, 2500);
  cFbxNodeCurves hip;
  hip.mlNode = 1;
  // Half a turn about Y and back, in quaternions whose signs flip from key to key.
  const cQuaternion qTurn = cMath::QuaternionEuler(cVector3f(0, cMath::ToRad(170), 0), eEulerRotationOrder_XYZ);
  // Translation has keys at two times and rotation at three. The track gets one key for each
  // distinct time, three in all: 0.5, 1.5 and 2.5 s.
  hip.mvTranslation = {{Ms(500), {0, 1, 0}}, {Ms(2500), {0, 1, 2}}};
  hip.mvRotation = {{Ms(500), cQuaternion_Identity}, {Ms(1500), qTurn * -1.0f}, {Ms(2500), cQuaternion_Identity * -1.0f}};
  scene.mvStacks[0].mvCurves.push_back(hip);
  std::unique_ptr<cAnimation> pAnim(LoadAnim(scene));
  ASSERT_NE(pAnim, nullptr);
  EXPECT_FLOAT_EQ(pAnim->GetLength(), 2.5f);
  EXPECT_EQ(pAnim->GetName(), "Walk");
  EXPECT_EQ(pAnim->GetAnimationName(), "walk.fbx");
  cAnimationTrack* pHip = pAnim->GetTrackByName("hip");
  ASSERT_NE(pHip, nullptr);
  ASSERT_EQ(pHip->GetKeyFrameNum(), 3);
  EXPECT_FLOAT_EQ(pHip->GetKeyFrame(0)->mfTime, 0.5f);
  ExpectNear(pHip->GetKeyFrame(0)->mvTrans, cVector3f(0, 0, 0));
  // Keys hold the difference from the bind pose: (0, 1, 2) less the hip's (0, 1, 0).
  ExpectNear(pHip->GetKeyFrame(2)->mvTrans, cVector3f(0, 0, 2));
  const cQuaternion q0 = pHip->GetKeyFrame(0)->GetRotation();
  const cQuaternion q1 = pHip->GetKeyFrame(1)->GetRotation();
  const cQuaternion q2 = pHip->GetKeyFrame(2)->GetRotation();
  EXPECT_NEAR(std::fabs(q0.w), 1.0f, 1e-4f);
  // Neighbouring keys must lie on the same side, or blending would take the long way round. The
  // raw dot of keys 0 and 1 is about -0.087, so key 1 has to be negated; that in turn makes key 2
  // negative against it, so the correction has to run on from each corrected key.
  EXPECT_GE(cMath::QuaternionDot(q0, q1), 0.0f);
  EXPECT_GE(cMath::QuaternionDot(q1, q2), 0.0f);
  // The knee has no curve: it gets two still keys at the hip's last time.
  cAnimationTrack* pKnee = pAnim->GetTrackByName("knee");
  ASSERT_NE(pKnee, nullptr);
  ASSERT_EQ(pKnee->GetKeyFrameNum(), 2);
  EXPECT_FLOAT_EQ(pKnee->GetKeyFrame(1)->mfTime, 2.5f);
  ExpectNear(pKnee->GetKeyFrame(0)->mvTrans, cVector3f(0, 0, 0));
}

// Bone keys and event keys treat an early time differently. With a start at 1 s, the hip's key at
// 0.4 s is kept and lands at -0.6 s, while the event's key at 0.4 s is left out and its others
// land at 0.5 and 1.0 s.
TEST_F(MeshLoaderFBXTest, LateStartShiftsBoneKeysAndSkipsEarlierEventKeys) {
  cFbxScene scene = AnimatedScene(1000, 3000);
  const int lEvent = AddNode(scene, "Door_Event_Open");
  // An event node without a visibility curve, and a visibility curve on a node that is no event.
  AddNode(scene, "Lamp_Event_Off");
  const int lPlain = AddNode(scene, "Door_Open");
  cFbxNodeCurves hip;
  hip.mlNode = 1;
  hip.mvTranslation = {{Ms(400), {0, 1, 0}}, {Ms(1000), {0, 2, 0}}, {Ms(3000), {0, 4, 0}}};
  cFbxNodeCurves event;
  event.mlNode = lEvent;
  event.mvVisibility = {{Ms(400), 1}, {Ms(1500), 0}, {Ms(2000), 1}};
  cFbxNodeCurves plain;
  plain.mlNode = lPlain;
  plain.mvVisibility = {{Ms(1500), 1}};
  scene.mvStacks[0].mvCurves = {hip, event, plain};
  std::unique_ptr<cAnimation> pAnim(LoadAnim(scene));
  ASSERT_NE(pAnim, nullptr);
  EXPECT_FLOAT_EQ(pAnim->GetLength(), 2.0f);
  cAnimationTrack* pHip = pAnim->GetTrackByName("hip");
  ASSERT_NE(pHip, nullptr);
  ASSERT_EQ(pHip->GetKeyFrameNum(), 3);
  EXPECT_NEAR(pHip->GetKeyFrame(0)->mfTime, -0.6f, 1e-6f);
  EXPECT_FLOAT_EQ(pHip->GetKeyFrame(1)->mfTime, 0.0f);
  cAnimationTrack* pEvent = pAnim->GetTrackByName("Door_Event_Open");
  ASSERT_NE(pEvent, nullptr);
  ASSERT_EQ(pEvent->GetKeyFrameNum(), 2);
  EXPECT_FLOAT_EQ(pEvent->GetKeyFrame(0)->mfTime, 0.5f);
  // An event track carries the visibility value in the x of its translation, here 0 and then 1,
  // and leaves the rotation at identity.
  EXPECT_FLOAT_EQ(pEvent->GetKeyFrame(0)->mvTrans.x, 0.0f);
  EXPECT_FLOAT_EQ(pEvent->GetKeyFrame(1)->mvTrans.x, 1.0f);
  EXPECT_EQ(pEvent->GetKeyFrame(0)->GetRotation(), cQuaternion_Identity);
  EXPECT_EQ(pAnim->GetTrackByName("Lamp_Event_Off"), nullptr);
  EXPECT_EQ(pAnim->GetTrackByName("Door_Open"), nullptr);
}

// A bone without curves gets two still keys. The first sits at the earliest of the other tracks'
// last key times, here the hip's 1 s, and the second at the latest, the knee's 2 s.
TEST_F(MeshLoaderFBXTest, TracksWithoutEnoughKeysAreCompletedBetweenTheLastKeyTimes) {
  cFbxScene scene = AnimatedScene(0, 2000);
  const int lThird = AddNode(scene, "tail", 1);
  scene.mvNodes[static_cast<size_t>(lThird)].mbSkeleton = true;
  cFbxNodeCurves hip, knee;
  hip.mlNode = 1;
  hip.mvTranslation = {{Ms(0), {0, 1, 0}}, {Ms(1000), {0, 3, 0}}};
  knee.mlNode = 2;
  knee.mvTranslation = {{Ms(0), {0, 2, 0}}, {Ms(2000), {0, 5, 0}}};
  scene.mvStacks[0].mvCurves = {hip, knee};
  std::unique_ptr<cAnimation> pAnim(LoadAnim(scene));
  ASSERT_NE(pAnim, nullptr);
  cAnimationTrack* pTail = pAnim->GetTrackByName("tail");
  ASSERT_NE(pTail, nullptr);
  ASSERT_EQ(pTail->GetKeyFrameNum(), 2);
  EXPECT_FLOAT_EQ(pTail->GetKeyFrame(0)->mfTime, 1.0f);
  EXPECT_FLOAT_EQ(pTail->GetKeyFrame(1)->mfTime, 2.0f);
  EXPECT_NEAR(std::fabs(pTail->GetKeyFrame(1)->GetRotation().w), 1.0f, 1e-4f);
}

TEST_F(MeshLoaderFBXTest, CallersSkeletonWithoutABoneLogsTheMismatchOncePerNodeAndEmptyStacksGiveNull) {
  cFbxScene scene = AnimatedScene(0, 1000);
  // The caller's skeleton knows the hip and lacks the knee. The mismatch is logged but does not
  // stop the load: an animation still comes back.
  cSkeleton skeleton;
  skeleton.GetRootBone()->CreateChildBone("hip", "hip");
  test::cLogCapture log;
  std::unique_ptr<cAnimation> pAnim(LoadAnim(scene, &skeleton));
  ASSERT_NE(pAnim, nullptr);
  EXPECT_EQ(log.CountContaining("Bone knee in skeleton doesnt exist for FBX animation Walk. Skeleton missmatch"), 1);
  EXPECT_EQ(log.CountContaining("Bone hip in skeleton"), 0);

  // A stack that stops where it starts has no length and gives no animation, whether at 0 or
  // later. The unique_ptr around each call frees the result should there be one.
  for (auto [lStart, lStop] : {std::pair<int64_t, int64_t>{0, 0}, {500, 500}}) {
    EXPECT_EQ(std::unique_ptr<cAnimation>(LoadAnim(AnimatedScene(lStart, lStop))), nullptr);
  }
  scene.mvStacks[0].mbHasTakeInfo = false;
  EXPECT_EQ(std::unique_ptr<cAnimation>(LoadAnim(scene)), nullptr);
}

// ---- The MSH caches beside the file ----

class MeshLoaderFBXCacheTest : public ::testing::Test {
 protected:
  MeshLoaderFBXCacheTest() {
    // The text on disk is never parsed as FBX here: the importer finds the scene by path. The file
    // is needed for its write time and for the folder in which the caches appear.
    msFile = mFolder.Write("models/box.fbx", "scene held in memory");
    auto pImporter = std::make_unique<cFbxMemoryImporter>();
    // The pointer is taken before the importer moves into the loader and stays usable as long as
    // mpLoader lives. Tests use it to swap the scene under the same name, which tells a conversion
    // from a cache read.
    mpImporter = pImporter.get();
    mpImporter->Add(cString::To8Char(msFile), AnimatedScene(0, 1000));
    mpLoader = std::make_unique<cMeshLoaderFBX>(&mDevice, &mMsh, true, std::move(pImporter));
    // Caches are written only below the folders set here, so the temporary root has to be among
    // them.
    mpLoader->SetCacheFolders({cString::To16Char(mFolder.Root().string())});
  }
  test::cTempFolder mFolder;
  cFbxTestDevice mDevice;
  // This and the device are declared before mpLoader, which holds their addresses and so must be
  // destroyed ahead of them.
  cMeshLoaderMSH mMsh{&mDevice};
  cFbxMemoryImporter* mpImporter = nullptr;
  std::unique_ptr<cMeshLoaderFBX> mpLoader;
  tWString msFile;
};

TEST_F(MeshLoaderFBXCacheTest, ConversionWritesTheMshCacheBesideTheFileAndLaterLoadsReadIt) {
  std::unique_ptr<cMesh> pMesh(mpLoader->LoadMesh(msFile, 0));
  ASSERT_NE(pMesh, nullptr);
  std::unique_ptr<cAnimation> pAnim(mpLoader->LoadAnimation(msFile, nullptr));
  ASSERT_NE(pAnim, nullptr);
  // The suffix goes behind the complete file name, giving "box.fbx.msh" and "box.fbx.anm".
  const fs::path cache = cString::To8Char(msFile) + ".msh";
  const fs::path anm = cString::To8Char(msFile) + ".anm";
  ASSERT_TRUE(fs::exists(anm));
  ASSERT_TRUE(fs::exists(cache));
  // Later loads never reach the importer.
  mpImporter->Add(cString::To8Char(msFile), cFbxScene());
  // The files were written within moments of each other, so their order in time could be too close
  // to tell. Moving the source back ten seconds makes the cache clearly newer.
  fs::last_write_time(cString::To8Char(msFile), fs::last_write_time(cache) - std::chrono::seconds(10));
  pMesh.reset(mpLoader->LoadMesh(msFile, 0));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetSubMeshNum(), 1) << "the skinned legs, from the cache";
  // The mesh reports the FBX path, not that of the cache it was read from.
  EXPECT_EQ(pMesh->GetFullPath(), msFile);
  EXPECT_TRUE(mpLoader->CanStreamMesh(msFile));
  fs::last_write_time(anm, fs::last_write_time(cache));
  pAnim.reset(mpLoader->LoadAnimation(msFile, nullptr));
  ASSERT_NE(pAnim, nullptr);
  EXPECT_FLOAT_EQ(pAnim->GetLength(), 1.0f);
  EXPECT_EQ(pAnim->GetFullPath(), msFile);
  // Read back, the animation keeps the names its conversion gave: the stack's and the file's.
  EXPECT_EQ(pAnim->GetName(), "Walk");
  EXPECT_EQ(pAnim->GetAnimationName(), "box.fbx");
  std::unique_ptr<cAnimation> pShell(mpLoader->CreateAnimationForStreaming(msFile));
  ASSERT_NE(pShell, nullptr);
  EXPECT_EQ(pShell->GetName(), "Walk");
  EXPECT_EQ(pShell->GetFullPath(), msFile);
}

// Caches dated in the same second as the file are taken for loading and the mesh cache for
// streaming too; the animation cache streams only once it is a second later than the file.
TEST_F(MeshLoaderFBXCacheTest, AnimationCacheOfTheFilesOwnSecondLoadsButDoesNotStream) {
  std::unique_ptr<cMesh> pMesh(mpLoader->LoadMesh(msFile, 0));
  std::unique_ptr<cAnimation> pAnim(mpLoader->LoadAnimation(msFile, nullptr));
  ASSERT_TRUE(pMesh && pAnim);
  const fs::path source = cString::To8Char(msFile);
  const fs::path cache = cString::To8Char(msFile) + ".msh";
  const fs::path anm = cString::To8Char(msFile) + ".anm";
  // Later loads that reach the importer get a scene without stacks, so no animation.
  mpImporter->Add(cString::To8Char(msFile), cFbxScene());
  // Cuts to the whole second so that the offsets below land in a known one: all three files get
  // the same 100 ms mark.
  const auto tSecond = std::chrono::floor<std::chrono::seconds>(fs::last_write_time(source));
  fs::last_write_time(source, tSecond + std::chrono::milliseconds(100));
  fs::last_write_time(cache, tSecond + std::chrono::milliseconds(100));
  fs::last_write_time(anm, tSecond + std::chrono::milliseconds(100));
  EXPECT_TRUE(mpLoader->CanStreamMesh(msFile));
  pMesh.reset(mpLoader->LoadMesh(msFile, 0));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetSubMeshNum(), 1) << "from the cache";
  pAnim.reset(mpLoader->LoadAnimation(msFile, nullptr));
  ASSERT_NE(pAnim, nullptr) << "from the cache";
  EXPECT_FLOAT_EQ(pAnim->GetLength(), 1.0f);
  EXPECT_FALSE(mpLoader->CanStreamAnimation(msFile));

  // The cache is now 900 ms younger than the file and lies in the next whole second, which is
  // enough for streaming. Put into the second before, it is too old again.
  fs::last_write_time(anm, tSecond + std::chrono::seconds(1));
  EXPECT_TRUE(mpLoader->CanStreamAnimation(msFile));
  fs::last_write_time(anm, tSecond - std::chrono::seconds(1));
  EXPECT_FALSE(mpLoader->CanStreamAnimation(msFile));
}

// Caches that cannot be read although newer than the file, and caches older than the file, are
// passed over: the file is converted and both caches written anew, and later loads read those.
TEST_F(MeshLoaderFBXCacheTest, UnreadableOrStaleCachesGiveWayToAConversionThatRewritesThem) {
  const fs::path source = cString::To8Char(msFile);
  const fs::path msh = cString::To8Char(msFile) + ".msh";
  const fs::path anm = cString::To8Char(msFile) + ".anm";
  // The second round starts with the good caches that the first one left behind, which is why it
  // removes them before making its own.
  for (bool bUnreadable : {true, false}) {
    SCOPED_TRACE(bUnreadable ? "unreadable caches newer than the file" : "readable caches older than the file");
    if (bUnreadable) {
      mFolder.Write("models/box.fbx.msh", "not a mesh");
      mFolder.Write("models/box.fbx.anm", "not an animation");
      // Newer than the source by date, so only the attempt to read them can reveal that they are
      // of no use.
      fs::last_write_time(msh, fs::last_write_time(source) + std::chrono::seconds(10));
      fs::last_write_time(anm, fs::last_write_time(source) + std::chrono::seconds(10));
    } else {
      // Caches of another version of the file: its mesh node named "shins", its stack 2 s long.
      cFbxScene old = AnimatedScene(0, 2000);
      old.mvNodes[3].msName = "shins";
      // Removing the caches forces a conversion of this older scene, so the files then written are
      // readable but carry "shins" and 2 s. Any of these marks in a later result would mean that a
      // stale cache was used.
      mpImporter->Add(source.string(), old);
      fs::remove(msh);
      fs::remove(anm);
      std::unique_ptr<cMesh> pOld(mpLoader->LoadMesh(msFile, 0));
      ASSERT_NE(pOld, nullptr);
      ASSERT_EQ(pOld->GetSubMeshNum(), 1);
      ASSERT_EQ(pOld->GetSubMesh(0)->GetName(), "shins");
      ASSERT_NE(std::unique_ptr<cAnimation>(mpLoader->LoadAnimation(msFile, nullptr)), nullptr);
      ASSERT_TRUE(fs::exists(msh) && fs::exists(anm));
      // Moves the source ten seconds ahead of the caches, which makes them stale without touching
      // their content.
      fs::last_write_time(source, fs::last_write_time(msh) + std::chrono::seconds(10));
    }
    mpImporter->Add(source.string(), AnimatedScene(0, 1000));
    std::unique_ptr<cMesh> pMesh(mpLoader->LoadMesh(msFile, 0));
    ASSERT_NE(pMesh, nullptr);
    ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
    EXPECT_EQ(pMesh->GetSubMesh(0)->GetName(), "legs");
    std::unique_ptr<cAnimation> pAnim(mpLoader->LoadAnimation(msFile, nullptr));
    ASSERT_NE(pAnim, nullptr);
    EXPECT_FLOAT_EQ(pAnim->GetLength(), 1.0f);

    // From now on the importer would give a scene without mesh nodes or stacks.
    mpImporter->Add(source.string(), cFbxScene());
    // In the second round the source is dated in the future, so the caches just rewritten would
    // count as older than it. Both are moved ten seconds past the source to be taken again.
    fs::last_write_time(msh, fs::last_write_time(source) + std::chrono::seconds(10));
    fs::last_write_time(anm, fs::last_write_time(source) + std::chrono::seconds(10));
    pMesh.reset(mpLoader->LoadMesh(msFile, 0));
    ASSERT_NE(pMesh, nullptr);
    ASSERT_EQ(pMesh->GetSubMeshNum(), 1) << "read from the rewritten cache";
    EXPECT_EQ(pMesh->GetSubMesh(0)->GetName(), "legs");
    pAnim.reset(mpLoader->LoadAnimation(msFile, nullptr));
    ASSERT_NE(pAnim, nullptr) << "read from the rewritten cache";
    EXPECT_FLOAT_EQ(pAnim->GetLength(), 1.0f);
  }
}

// Without caching the loader neither streams nor reads the caches beside the file, even usable
// ones, and writes none: a load converts the file.
TEST_F(MeshLoaderFBXCacheTest, WithoutCachingTheCachesAreNeitherStreamedNorReadNorWritten) {
  ASSERT_NE(std::unique_ptr<cMesh>(mpLoader->LoadMesh(msFile, 0)), nullptr);
  ASSERT_NE(std::unique_ptr<cAnimation>(mpLoader->LoadAnimation(msFile, nullptr)), nullptr);
  const fs::path source = cString::To8Char(msFile);
  const fs::path msh = cString::To8Char(msFile) + ".msh";
  // Puts the source well behind the caches and the two asserts confirm that the caching loader
  // would stream them. Any refusal by the other loader then comes from its setting and not from
  // the dates.
  fs::last_write_time(source, fs::last_write_time(msh) - std::chrono::seconds(10));
  ASSERT_TRUE(mpLoader->CanStreamMesh(msFile));
  ASSERT_TRUE(mpLoader->CanStreamAnimation(msFile));
  const auto tCache = fs::last_write_time(msh);

  cFbxScene renamed = AnimatedScene(0, 1000);
  // The caches hold "legs" for this node, so the sub-mesh's name tells where a mesh came from.
  renamed.mvNodes[3].msName = "shins";
  auto pImporter = std::make_unique<cFbxMemoryImporter>();
  pImporter->Add(source.string(), renamed);
  // Shares the MSH loader with the fixture, so the false argument is the one difference that
  // matters.
  cMeshLoaderFBX plain(&mDevice, &mMsh, false, std::move(pImporter));
  EXPECT_FALSE(plain.CanStreamMesh(msFile));
  EXPECT_FALSE(plain.CanStreamAnimation(msFile));
  EXPECT_EQ(plain.CreateMeshForStreaming(msFile), nullptr);
  EXPECT_EQ(plain.CreateAnimationForStreaming(msFile), nullptr);
  // The plain loader makes no shell itself, so the caching one supplies an empty mesh for it to
  // refuse to fill.
  std::unique_ptr<cMesh> pShell(mpLoader->CreateMeshForStreaming(msFile));
  ASSERT_NE(pShell, nullptr);
  EXPECT_FALSE(plain.LoadMeshData(msFile, pShell.get(), 0));
  std::unique_ptr<cMesh> pMesh(plain.LoadMesh(msFile, 0));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetName(), "shins") << "converted, not read from the cache";
  // An unchanged write time shows that the conversion did not rewrite the cache either.
  EXPECT_EQ(fs::last_write_time(msh), tCache) << "the cache is left as it was";
}

TEST_F(MeshLoaderFBXCacheTest, FailedImportWritesNothingAndALinkedCacheIsNeverWrittenThrough) {
  // The file exists, but the importer holds no scene for its path, so the import fails after the
  // file has been found.
  const tWString sOther = mFolder.Write("models/broken.fbx", "no scene for this one");
  test::cLogCapture log;
  EXPECT_EQ(mpLoader->LoadMesh(sOther, 0), nullptr);
  EXPECT_FALSE(fs::exists(cString::To8Char(sOther) + ".msh"));

  const tWString sTarget = mFolder.Write("precious.msh", "hand-made");
  // The link stands exactly where the cache would be written. Writing through it would replace the
  // content of a file elsewhere.
  fs::create_symlink(cString::To8Char(sTarget), cString::To8Char(msFile) + ".msh");
  // Setting the time through the target makes the linked cache older than the source, so the
  // loader has to convert and then tries to write.
  fs::last_write_time(cString::To8Char(sTarget), fs::last_write_time(cString::To8Char(msFile)) - std::chrono::seconds(10));
  std::unique_ptr<cMesh> pMesh(mpLoader->LoadMesh(msFile, 0));
  ASSERT_NE(pMesh, nullptr);
  std::ifstream in(cString::To8Char(sTarget));
  // The extra parentheses around the first argument keep the line from being read as a function
  // declaration.
  std::string sContent((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(sContent, "hand-made");
  EXPECT_EQ(log.CountContaining("is a symbolic link, not written"), 1);
}

TEST_F(MeshLoaderFBXTest, AnimationRunsToItsLastKeyWhenTheStackEndsBeforeIt) {
  // Keys at frames 1 and 30 of 30 per second in a stack that stops at frame 29.
  cFbxScene scene = AnimatedScene(0, 967);
  cFbxNodeCurves hip;
  hip.mlNode = 1;
  hip.mvTranslation = {{Ms(33), {0, 1, 0}}, {Ms(1000), {0, 3, 0}}};
  scene.mvStacks[0].mvCurves = {hip};
  std::unique_ptr<cAnimation> pAnim(LoadAnim(scene));
  ASSERT_NE(pAnim, nullptr);
  // The last key, at 1000 ms, sets the length and not the stack's stop at 967 ms; otherwise the
  // final pose would never be reached.
  EXPECT_FLOAT_EQ(pAnim->GetLength(), 1.0f);
  cAnimationTrack* pHip = pAnim->GetTrackByName("hip");
  ASSERT_NE(pHip, nullptr);
  // Relative to the bind pose (0, 1, 0); the track's blend has a small term, hence the tolerance.
  EXPECT_NEAR(pHip->GetInterpolatedKeyFrame(pAnim->GetLength(), false).mvTrans.y, 2.0f, 1e-3f);
}

// A device whose buffers keep what a compile makes, tangents included.
class cCpuBufferDevice : public cRecordingLowLevelGraphics {
 public:
  // Passes the draw type on to a real CPU buffer. While mbRefuse is set it returns null, which
  // stands for a device that cannot create the buffer.
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType aDrawType, eVertexBufferUsage, bool, int,
                                    int) override {
    return mbRefuse ? nullptr : new cVertexBufferCpu(aDrawType);
  }
  bool mbRefuse = false;
};

// Like the cache fixture above, but with a device that computes tangents and a single static mesh
// on a node called "flat". The same rules hold: the importer's pointer is taken before the move,
// and the cache folder has to contain the file.
class MeshLoaderFBXTangentCacheTest : public ::testing::Test {
 protected:
  MeshLoaderFBXTangentCacheTest() {
    msFile = mFolder.Write("models/flat.fbx", "scene held in memory");
    auto pImporter = std::make_unique<cFbxMemoryImporter>();
    mpImporter = pImporter.get();
    cFbxScene scene = MeshScene(test::PentagonMesh(), "flat");
    mpImporter->Add(cString::To8Char(msFile), scene);
    mpLoader = std::make_unique<cMeshLoaderFBX>(&mDevice, &mMsh, true, std::move(pImporter));
    mpLoader->SetCacheFolders({cString::To16Char(mFolder.Root().string())});
  }
  test::cTempFolder mFolder;
  cCpuBufferDevice mDevice;
  cMeshLoaderMSH mMsh{&mDevice};
  cFbxMemoryImporter* mpImporter = nullptr;
  std::unique_ptr<cMeshLoaderFBX> mpLoader;
  tWString msFile;
};

TEST_F(MeshLoaderFBXTangentCacheTest, MeshWithoutTextureCoordinatesGetsUnitTangentsAndItsCacheIsTakenNextTime) {
  std::unique_ptr<cMesh> pMesh(mpLoader->LoadMesh(msFile, 0));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  iVertexBuffer* pBuffer = pMesh->GetSubMesh(0)->GetVertexBuffer();
  ASSERT_EQ(pBuffer->GetVertexNum(), 5);
  const float* pTan = pBuffer->GetFloatArray(eVertexBufferElement_Tangent);
  const float* pNorm = pBuffer->GetFloatArray(eVertexBufferElement_Normal);
  ASSERT_NE(pTan, nullptr);
  // Tangents have four floats per vertex and normals three, hence the two strides. The first three
  // must form a unit vector at right angles to the normal, and the fourth is a sign, 1 or -1.
  for (int v = 0; v < 5; ++v) {
    SCOPED_TRACE(v);
    const cVector3f vT(pTan[v * 4], pTan[v * 4 + 1], pTan[v * 4 + 2]);
    EXPECT_NEAR(vT.Length(), 1.0f, 1e-5f);
    EXPECT_NEAR(cMath::Vector3Dot(vT, cVector3f(pNorm[v * 3], pNorm[v * 3 + 1], pNorm[v * 3 + 2])), 0.0f, 1e-5f);
    EXPECT_EQ(std::fabs(pTan[v * 4 + 3]), 1.0f);
  }
  const std::string sCache = cString::To8Char(msFile) + ".msh";
  ASSERT_TRUE(fs::exists(sCache));

  // Converted once: a second conversion would find no scene, so the mesh can only be the cache's.
  mpImporter->Add(cString::To8Char(msFile), cFbxScene());
  fs::last_write_time(cString::To8Char(msFile), fs::last_write_time(sCache) - std::chrono::seconds(10));
  test::cLogCapture log;
  pMesh.reset(mpLoader->LoadMesh(msFile, 0));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetSubMeshNum(), 1);
  // The three phrases would appear if the cache were rejected or the loader fell back to the
  // source. Their absence, together with the one sub-mesh, shows that the cache was taken without
  // complaint.
  EXPECT_EQ(log.CountContaining("broken"), 0);
  EXPECT_EQ(log.CountContaining("version instead"), 0);
  EXPECT_EQ(log.CountContaining("Couldn't import"), 0);
}

TEST_F(MeshLoaderFBXTangentCacheTest, NodeThatCouldNotBeConvertedKeepsTheCacheUnwritten) {
  // The node's mesh is lost but the load as a whole still returns a mesh, now without sub-meshes.
  // A cache written from it would keep handing out that incomplete result on later loads.
  mDevice.mbRefuse = true;
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(mpLoader->LoadMesh(msFile, 0));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetSubMeshNum(), 0);
  EXPECT_EQ(log.CountContaining("Couldn't create a vertex buffer for FBX mesh flat"), 1);
  EXPECT_FALSE(fs::exists(cString::To8Char(msFile) + ".msh"));
  // The next load that converts the node whole writes it.
  mDevice.mbRefuse = false;
  pMesh.reset(mpLoader->LoadMesh(msFile, 0));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetSubMeshNum(), 1);
  EXPECT_TRUE(fs::exists(cString::To8Char(msFile) + ".msh"));
}

TEST_F(MeshLoaderFBXTangentCacheTest, CacheBesideAFileOutsideTheResourceFoldersIsNotWritten) {
  // Points the cache folders at a place that does not contain "models/". The conversion is
  // unaffected and the mesh is complete; just the write is left out, with one line saying so.
  mpLoader->SetCacheFolders({mFolder.Path("elsewhere")});
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(mpLoader->LoadMesh(msFile, 0));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetSubMeshNum(), 1);
  EXPECT_FALSE(fs::exists(cString::To8Char(msFile) + ".msh"));
  EXPECT_EQ(log.CountContaining("would lie outside the resource folders, not written"), 1);
}

}  // namespace
}  // namespace vyke
