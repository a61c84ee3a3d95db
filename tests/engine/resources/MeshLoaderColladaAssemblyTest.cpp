#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/MeshLoaderCollada.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationTrack.h"
#include "engine/scene/Bone.h"
#include "engine/scene/Node3D.h"
#include "engine/scene/Skeleton.h"
#include "engine/system/Math.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/CoreBoxStandIn.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using test::DaeAsset;
using test::DaeDocument;
using test::DaeGeometry;
using test::DaeScene;
using test::DaeTriangles;

class MeshLoaderColladaAssemblyTest : public ::testing::Test {
 protected:
  test::cTempFolder mFolder;
  test::cWorkingFolder mWorking{mFolder.Root()};
  test::cColladaTestDevice mDevice;
  cMeshLoaderMSH mMsh{&mDevice};
  test::cCoreBoxBackEnd mBackEnd;
  cResources mResources{&mBackEnd, &mDevice};

  MeshLoaderColladaAssemblyTest() {
    mResources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  ~MeshLoaderColladaAssemblyTest() override { cMeshLoaderCollada::SetShowBrokenMeshes(true); }
};

// One triangle facing +z, geometry "g", without a material.
const std::string kTriangleGeometry = DaeGeometry("g", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0 1 0 0 1", 3,
                                                  DaeTriangles("g", "0 0 0 1 0 1 2 0 2"));

// One triangle with the material of the wood texture; a zero normal makes its geometry broken.
std::string TriangleDocument(bool abBroken) {
  const std::string sGeom = DaeGeometry("tri", "0 0 0 1 0 0 0 1 0", 3, abBroken ? "0 0 0" : "0 0 1", 1, "0 0 1 0 0 1",
                                        3, DaeTriangles("tri", "0 0 0 1 0 1 2 0 2", "mat"));
  return DaeDocument(DaeAsset(), test::kDaeMaterials + "<library_geometries>" + sGeom + "</library_geometries>" +
                                     DaeScene("<node id=\"n\" name=\"Tri\"><instance_geometry url=\"#tri\"/></node>"));
}

// The name a sub-mesh keeps and the material file it asks for: the material override in force
// (whose file name nothing sets, so nothing is loaded), and broken geometries shown with the
// debug material while the show-broken switch is on.
TEST_F(MeshLoaderColladaAssemblyTest, MaterialOverrideAndBrokenGeometriesChooseTheMaterialFile) {
  struct cCase {
    const char* msLabel;
    bool mbBroken, mbOverride, mbShowBroken;
    std::string msName;    // the sub-mesh's material name
    std::string msAsked;   // the file the material manager is asked for, empty for none
  };
  const std::vector<cCase> vCases = {
      {"plain", false, false, true, "wood.mat", "wood.mat"},
      {"override on", false, true, true, "wood.mat", ""},
      {"broken shown", true, false, true, "debug_material.mat", "debug_material.mat"},
      {"broken hidden", true, false, false, "wood.mat", "wood.mat"},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msLabel);
    cMeshLoaderCollada::SetShowBrokenMeshes(c.mbShowBroken);
    const tWString sDae = mFolder.Write(std::string(c.mbBroken ? "broken" : "sound") + ".dae", TriangleDocument(c.mbBroken));
    cMeshManager meshes(nullptr, nullptr);
    meshes.SetMaterialOverrideActive(c.mbOverride);
    cMeshLoaderCollada loader(&mDevice, &mMsh, false);
    loader.SetManagers(mResources.GetMaterialManager(), &meshes, nullptr);
    test::cLogCapture log;
    std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, 0));
    ASSERT_NE(pMesh, nullptr);
    ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
    EXPECT_EQ(pMesh->GetSubMesh(0)->GetMaterialName(), c.msName);
    EXPECT_EQ(pMesh->GetSubMesh(0)->GetMaterial(), nullptr);
    // No material file exists here, so every file asked for is reported by name.
    EXPECT_EQ(log.CountContaining("for object 'tri'"), c.msAsked.empty() ? 0 : 1);
    if (!c.msAsked.empty()) {
      EXPECT_EQ(log.Count("ERROR: Couldn't create material '" + c.msAsked + "' for object 'tri'\n"), 1);
    }
  }
}

// A geometry reached only through its controller's node has no node of its own to place a
// collider with: the collider is dropped with its line and the mesh keeps its other sub-meshes.
TEST_F(MeshLoaderColladaAssemblyTest, AColliderFoundOnlyThroughItsControllerIsDroppedWithItsLine) {
  const auto Tri = [](const std::string& asId) {
    return DaeGeometry(asId, "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0", 1, DaeTriangles(asId, "0 0 0 1 0 0 2 0 0"));
  };
  const std::string sCtrl =
      "<library_controllers><controller id=\"ctrl\"><skin source=\"#box\"><source id=\"j\">"
      "<Name_array count=\"1\">Body</Name_array></source></skin></controller></library_controllers>";
  const std::string sNodes =
      "<node id=\"b\" name=\"Body\" sid=\"Body\"><instance_geometry url=\"#body\"/></node>"
      "<node id=\"c\" name=\"_collider_box\"><instance_controller url=\"#ctrl\"/></node>";
  const tWString sDae = mFolder.Write(
      "ctrl.dae",
      DaeDocument(DaeAsset(), "<library_geometries>" + Tri("body") + Tri("box") + "</library_geometries>" + sCtrl +
                                  DaeScene(sNodes)));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(log.Count("WARNING: No node for geometry 'box' when creating collider!\n"), 1);
  EXPECT_EQ(log.CountContaining("No node with geometry id"), 0);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetName(), "Body");
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetColliderNum(), 0);
}

// 35 triangles over the same three points, each corner with a position of its own, skinned to
// one bone: the weld keeps three vertices, and each weight reaches a kept vertex once only, not
// once for every position merged into it.
TEST_F(MeshLoaderColladaAssemblyTest, AWeldedSkinGivesEachKeptVertexItsWeightOnce) {
  std::string sPos, sP, sVCount, sV;
  for (int t = 0; t < 35; ++t) {
    sPos += "0 0 0 1 0 0 0 1 0 ";
    for (int c = 0; c < 3; ++c) {
      sP += std::to_string(3 * t + c) + " 0 " + std::to_string(c) + " ";
      sVCount += "1 ";
      sV += "0 0 ";
    }
  }
  const std::string sGeom = DaeGeometry("g", sPos, 105, "0 0 1", 1, "0 0 1 0 0 1", 3, DaeTriangles("g", sP));
  const std::string sCtrl =
      "<library_controllers><controller id=\"ctrl\"><skin source=\"#g\">"
      "<source id=\"j\"><Name_array count=\"1\">root</Name_array></source>"
      "<source id=\"m\"><float_array count=\"16\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</float_array></source>"
      "<source id=\"w\"><float_array count=\"1\">1</float_array></source>"
      "<joints><input semantic=\"JOINT\" source=\"#j\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#m\"/></joints>"
      "<vertex_weights count=\"105\"><input semantic=\"JOINT\" source=\"#j\" offset=\"0\"/>"
      "<input semantic=\"WEIGHT\" source=\"#w\" offset=\"1\"/><vcount>" + sVCount + "</vcount><v>" + sV +
      "</v></vertex_weights></skin></controller></library_controllers>";
  const tWString sDae = mFolder.Write(
      "welded_skin.dae",
      DaeDocument(DaeAsset(), "<library_geometries>" + sGeom + "</library_geometries>" + sCtrl +
                                  DaeScene("<node id=\"root\" sid=\"root\" type=\"JOINT\"/>"
                                           "<node id=\"skin\"><instance_controller url=\"#ctrl\"/></node>")));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  cSubMesh* pSub = pMesh->GetSubMesh(0);
  ASSERT_EQ(pSub->GetVertexBuffer()->GetVertexNum(), 3);
  ASSERT_EQ(pSub->GetVertexBonePairNum(), 3);
  std::vector<int> vPerVertex(3, 0);
  for (int i = 0; i < pSub->GetVertexBonePairNum(); ++i) {
    const cVertexBonePair& pair = pSub->GetVertexBonePair(i);
    ASSERT_LT(pair.vtxIdx, 3u);
    ++vPerVertex[pair.vtxIdx];
    EXPECT_EQ(pair.boneIdx, 0u);
    EXPECT_FLOAT_EQ(pair.weight, 1.0f);
  }
  EXPECT_EQ(vPerVertex, (std::vector<int>{1, 1, 1}));
}

// The material a sub-mesh names lies in its document's folder, taken relative to the working
// folder; the image's own folders are dropped.
TEST_F(MeshLoaderColladaAssemblyTest, TheMaterialNameTakesTheDocumentsFolderRelativeToTheWorkingFolder) {
  const tWString sDae = mFolder.Write("models/props/tri.dae", TriangleDocument(false));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  loader.SetManagers(mResources.GetMaterialManager(), nullptr, nullptr);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetMaterialName(), "models/props/wood.mat");
  EXPECT_EQ(log.Count("ERROR: Couldn't create material 'models/props/wood.mat' for object 'tri'\n"), 1);
}

// The line of a material the manager cannot make names the geometry by its name, not its id.
TEST_F(MeshLoaderColladaAssemblyTest, AMaterialThatCannotBeMadeIsReportedWithTheGeometrysName) {
  std::string sDoc = TriangleDocument(false);
  const std::string sFrom = "<geometry id=\"tri\">";
  ASSERT_NE(sDoc.find(sFrom), std::string::npos);
  sDoc.replace(sDoc.find(sFrom), sFrom.size(), "<geometry id=\"tri\" name=\"Crate\">");
  const tWString sDae = mFolder.Write("named_tri.dae", sDoc);
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  loader.SetManagers(mResources.GetMaterialManager(), nullptr, nullptr);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(log.Count("ERROR: Couldn't create material 'wood.mat' for object 'Crate'\n"), 1);
  EXPECT_EQ(log.CountContaining("for object 'tri'"), 0);
}

// True when some vertex of the buffer lies at the point.
bool HasVertexAt(iVertexBuffer* apBuffer, const cVector3f& avAt) {
  const float* pPos = apBuffer->GetFloatArray(eVertexBufferElement_Position);
  for (int i = 0; pPos && i < apBuffer->GetVertexNum(); ++i) {
    const float* p = pPos + 4 * i;
    if (std::fabs(p[0] - avAt.x) < 1e-5f && std::fabs(p[1] - avAt.y) < 1e-5f && std::fabs(p[2] - avAt.z) < 1e-5f) {
      return true;
    }
  }
  return false;
}

// A material the manager can make is set on the sub-mesh; with load flag 0x2 none is asked for
// and the sub-mesh keeps only the name.
TEST_F(MeshLoaderColladaAssemblyTest, AMaterialTheManagerMakesIsSetOnTheSubMeshUnlessFlagTwoAsksForNone) {
  mFolder.Write("wood.mat", "<Material><Main Type=\"SolidDiffuse\" PhysicsMaterial=\"Wood\" /><TextureUnits />"
                            "</Material>");
  mResources.GetFileSearcher()->AddDirectory(mFolder.Path(), "*.mat", false, false, false, false);
  cMaterialManager* pMaterials = mResources.GetMaterialManager();
  pMaterials->SetUseBlankMaterialTypes(true);
  const tWString sDae = mFolder.Write("tri.dae", TriangleDocument(false));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  loader.SetManagers(pMaterials, nullptr, nullptr);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetMaterialName(), "wood.mat");
  cMaterial* pMaterial = pMesh->GetSubMesh(0)->GetMaterial();
  ASSERT_NE(pMaterial, nullptr);
  EXPECT_EQ(pMaterial->GetPhysicsMaterial(), "Wood");
  EXPECT_EQ(log.CountContaining("Couldn't create material"), 0);
  std::unique_ptr<cMesh> pBare(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pBare, nullptr);
  EXPECT_EQ(pBare->GetSubMesh(0)->GetMaterialName(), "wood.mat");
  EXPECT_EQ(pBare->GetSubMesh(0)->GetMaterial(), nullptr);
  pMesh.reset();
  pMaterials->SetUseBlankMaterialTypes(false);
}

// A geometry whose material resolves to no texture file keeps an empty material name and asks
// the material manager for nothing, even with a material manager at hand.
TEST_F(MeshLoaderColladaAssemblyTest, AGeometryWithoutAMaterialFileGetsAnEmptyNameAndNoMaterial) {
  const std::string sGeom = DaeGeometry("tri", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0 1 0 0 1", 3,
                                        DaeTriangles("tri", "0 0 0 1 0 1 2 0 2", "nowhere"));
  const tWString sDae = mFolder.Write(
      "bare.dae", DaeDocument(DaeAsset(), "<library_geometries>" + sGeom + "</library_geometries>" +
                                              DaeScene("<node id=\"n\" name=\"Tri\"><instance_geometry url=\"#tri\"/></node>")));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  loader.SetManagers(mResources.GetMaterialManager(), nullptr, nullptr);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetMaterialName(), "");
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetMaterial(), nullptr);
  EXPECT_EQ(log.CountContaining("Couldn't create material"), 0);
}

// A static geometry is scaled by the unit on every axis; with the extra scaling of the asset by
// the unit times its node's scale, whose y and z trade places in a Z-up document. The point
// (1, 2, 3) of a node scaled (2, 3, 4), at half a metre to the unit; Z-up turns it to (-1, 3, 2).
TEST_F(MeshLoaderColladaAssemblyTest, StaticVerticesAreScaledByTheUnitOrWithExtraScalingByTheNodesScaleToo) {
  const struct {
    const char* msUp;
    bool mbExtra;
    cVector3f mvAt, mvThird;  // where (1, 2, 3) and (1, 0, 0) land
  } vCases[] = {
      {"Y_UP", false, cVector3f(0.5f, 1, 1.5f), cVector3f(0.5f, 0, 0)},
      {"Z_UP", false, cVector3f(-0.5f, 1.5f, 1), cVector3f(-0.5f, 0, 0)},
      {"Y_UP", true, cVector3f(1, 3, 6), cVector3f(1, 0, 0)},
      {"Z_UP", true, cVector3f(-1, 6, 3), cVector3f(-1, 0, 0)},
  };
  const std::string sGeom = DaeGeometry("g", "1 2 3 0 0 0 1 0 0", 3, "0 0 1", 1, "0 0 1 0 0 1", 3,
                                        DaeTriangles("g", "0 0 0 1 0 1 2 0 2"));
  for (const auto& c : vCases) {
    SCOPED_TRACE(std::string(c.msUp) + (c.mbExtra ? " extra" : ""));
    const std::string sUnit = std::string("<unit meter=\"0.5\"/>") + (c.mbExtra ? "<vyke2scaling/>" : "");
    const tWString sDae = mFolder.Write(
        std::string("scaled_") + c.msUp + (c.mbExtra ? "_extra" : "") + ".dae",
        DaeDocument(DaeAsset(c.msUp, sUnit),
                    "<library_geometries>" + sGeom + "</library_geometries>" +
                        DaeScene("<node id=\"n\" name=\"Tri\"><scale>2 3 4</scale><instance_geometry url=\"#g\"/></node>")));
    cMeshLoaderCollada loader(&mDevice, &mMsh, false);
    std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
    ASSERT_NE(pMesh, nullptr);
    ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
    iVertexBuffer* pBuffer = pMesh->GetSubMesh(0)->GetVertexBuffer();
    ASSERT_NE(pBuffer, nullptr);
    EXPECT_TRUE(HasVertexAt(pBuffer, c.mvAt));
    EXPECT_TRUE(HasVertexAt(pBuffer, cVector3f(0, 0, 0)));
    EXPECT_TRUE(HasVertexAt(pBuffer, c.mvThird));
    // Normals keep their direction under these scales, and stay of unit length: the document's
    // (0, 0, 1), turned to (0, 1, 0) in a Z-up document.
    const cVector3f vNormal = std::string(c.msUp) == "Z_UP" ? cVector3f(0, 1, 0) : cVector3f(0, 0, 1);
    const float* pNormals = pBuffer->GetFloatArray(eVertexBufferElement_Normal);
    ASSERT_NE(pNormals, nullptr);
    ASSERT_EQ(pBuffer->GetElementNum(eVertexBufferElement_Normal), 3);
    for (int v = 0; v < pBuffer->GetVertexNum(); ++v) {
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(pNormals[3 * v + k], vNormal[k], 1e-5f) << v << " " << k;
    }
    // Compiled once after scaling, without generated elements, its planes and box asked for.
    const auto* pTestBuffer = static_cast<const test::cTestVertexBuffer*>(pBuffer);
    EXPECT_EQ(pTestBuffer->mlCompileCalls, 1);
    EXPECT_EQ(pTestBuffer->mLastCompileFlags, 0u);
    EXPECT_TRUE(pTestBuffer->mbLastComputePlane);
    EXPECT_TRUE(pTestBuffer->mbLastComputeAABB);
    // The sub-mesh's bounds are the box of the scaled vertices.
    const cSubMesh* pSub = pMesh->GetSubMesh(0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(pSub->GetBoundingMin()[k], std::min({0.0f, c.mvAt[k], c.mvThird[k]}), 1e-5f) << k;
      EXPECT_NEAR(pSub->GetBoundingMax()[k], std::max({0.0f, c.mvAt[k], c.mvThird[k]}), 1e-5f) << k;
    }
  }
}

// A skinned Z-up document at a hundredth of a metre: the top bone turns into the engine's axes,
// every bone's translation is scaled, and the skin's vertices are turned and scaled with them, so
// the tip bone, one unit up the document's y, stands on the row of vertices at y = 1.
TEST_F(MeshLoaderColladaAssemblyTest, ASkinnedZUpDocumentTurnsItsTopBoneAndScalesBonesAndVerticesByTheUnit) {
  const tWString sDae = mFolder.Write("strip_zup.dae", test::SkinnedStripDocument(DaeAsset("Z_UP", "<unit meter=\"0.01\"/>")));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  cSkeleton* pSkeleton = pMesh->GetSkeleton();
  ASSERT_NE(pSkeleton, nullptr);
  cBone* pRoot = pSkeleton->GetBoneByName("root");
  cBone* pTip = pSkeleton->GetBoneByName("tip");
  ASSERT_NE(pRoot, nullptr);
  ASSERT_NE(pTip, nullptr);
  // The two joints were given their bind matrices; the skin's node is a bone without one.
  EXPECT_EQ(pRoot->GetBindPoseMark(), 1);
  EXPECT_EQ(pTip->GetBindPoseMark(), 1);
  ASSERT_NE(pSkeleton->GetBoneByName("skin"), nullptr);
  EXPECT_EQ(pSkeleton->GetBoneByName("skin")->GetBindPoseMark(), 0);
  // (x, y, z) of the document is (-x, z, y) of the engine.
  const cMatrixf mtxAxis(-1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1);
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(pRoot->GetLocalTransform().m[r][k], mtxAxis.m[r][k], 1e-5f);
  }
  const cVector3f vLocal = pTip->GetLocalTransform().GetTranslation();
  const cVector3f vWorld = pTip->GetWorldTransform().GetTranslation();
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(vLocal[k], (cVector3f(0, 0.01f, 0))[k], 1e-6f);
    EXPECT_NEAR(vWorld[k], (cVector3f(0, 0, 0.01f))[k], 1e-6f);
  }
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  iVertexBuffer* pBuffer = pMesh->GetSubMesh(0)->GetVertexBuffer();
  ASSERT_EQ(pBuffer->GetVertexNum(), 6);
  for (int lRow = 0; lRow < 3; ++lRow) {
    for (int lColumn = 0; lColumn < 2; ++lColumn) {
      SCOPED_TRACE(std::to_string(lColumn) + " " + std::to_string(lRow));
      EXPECT_TRUE(HasVertexAt(pBuffer, cVector3f(-0.01f * lColumn, 0, 0.01f * lRow)));
    }
  }
}

// A collider's node that is moved, turned and scaled: the size takes the node's scale, and the
// centre of the geometry's box, (1, 2, 3), is scaled by it, turned by the node's rotation and put
// at the node's origin: (1, 0, 0) + Rz(90) × (2, 2, 3) = (-1, 2, 3). The scale stays out of the
// collider's matrix, which keeps the node's turn.
TEST_F(MeshLoaderColladaAssemblyTest, AColliderOfAScaledAndTurnedNodeIsSizedAndPlacedByTheNode) {
  const std::string sBody = DaeGeometry("body", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0", 1,
                                        DaeTriangles("body", "0 0 0 1 0 0 2 0 0"));
  const std::string sBox = DaeGeometry("boxgeom", "0 0 0 2 0 0 0 4 6", 3, "0 0 1", 1, "0 0", 1,
                                       DaeTriangles("boxgeom", "0 0 0 1 0 0 2 0 0"));
  const tWString sDae = mFolder.Write(
      "turned_collider.dae",
      DaeDocument(DaeAsset(), "<library_geometries>" + sBody + sBox + "</library_geometries>" +
                                  DaeScene("<node id=\"b\" name=\"Body\"><instance_geometry url=\"#body\"/></node>"
                                           "<node id=\"c\" name=\"_collider_box\"><translate>1 0 0</translate>"
                                           "<rotate>0 0 1 90</rotate><scale>2 1 1</scale>"
                                           "<instance_geometry url=\"#boxgeom\"/></node>")));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  ASSERT_EQ(pMesh->GetSubMesh(0)->GetColliderNum(), 1);
  const cMeshCollider* pCollider = pMesh->GetSubMesh(0)->GetCollider(0);
  EXPECT_EQ(pCollider->mType, eCollideShapeType_Box);
  const cVector3f vSize(4, 4, 6), vAt(-1, 2, 3);
  const cMatrixf mtxTurn = cMath::MatrixRotateZ(cMath::ToRad(90));
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(pCollider->mvSize[k], vSize[k], 1e-5f);
    EXPECT_NEAR(pCollider->m_mtxOffset.GetTranslation()[k], vAt[k], 1e-5f);
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(pCollider->m_mtxOffset.m[r][k], mtxTurn.m[r][k], 1e-5f);
  }
}

// A collider belongs to the sub-mesh its node hangs under, found by name whatever its place; a
// top-level collider, whose parent has no name, goes to the first sub-mesh. Colliders are kept in
// document order on each sub-mesh.
TEST_F(MeshLoaderColladaAssemblyTest, AColliderGoesToTheSubMeshNamedByItsParentNode) {
  const auto Tri = [](const std::string& asId, const std::string& asPositions) {
    return DaeGeometry(asId, asPositions, 3, "0 0 1", 1, "0 0", 1, DaeTriangles(asId, "0 0 0 1 0 0 2 0 0"));
  };
  const tWString sDae = mFolder.Write(
      "parents.dae",
      DaeDocument(DaeAsset(), "<library_geometries>" + Tri("first", "0 0 0 1 0 0 0 1 0") +
                                  Tri("second", "0 0 0 1 0 0 0 1 0") + Tri("ball", "0 0 0 2 0 0 0 2 2") +
                                  Tri("crate", "0 0 0 2 0 0 0 4 6") + Tri("loose", "0 0 0 1 0 0 0 1 1") +
                                  "</library_geometries>" +
                                  DaeScene("<node id=\"f\" name=\"First\"><instance_geometry url=\"#first\"/></node>"
                                           "<node id=\"s\" name=\"Second\"><instance_geometry url=\"#second\"/>"
                                           "<node id=\"b\" name=\"_charcollider_sphere\"><instance_geometry url=\"#ball\"/></node>"
                                           "<node id=\"c\" name=\"_collider_box\"><instance_geometry url=\"#crate\"/></node>"
                                           "</node>"
                                           "<node id=\"l\" name=\"_collider_box\"><instance_geometry url=\"#loose\"/></node>")));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 2);
  cSubMesh* pFirst = pMesh->GetSubMeshName("First");
  cSubMesh* pSecond = pMesh->GetSubMeshName("Second");
  ASSERT_TRUE(pFirst && pSecond);
  EXPECT_EQ(pMesh->GetSubMesh(0), pFirst);
  // Each sub-mesh has a buffer of its own and draws all of it.
  EXPECT_NE(pFirst->GetVertexBuffer(), pSecond->GetVertexBuffer());
  for (cSubMesh* pSub : {pFirst, pSecond}) {
    ASSERT_NE(pSub->GetVertexBuffer(), nullptr) << pSub->GetName();
    EXPECT_EQ(pSub->GetFirstIndex(), 0) << pSub->GetName();
    EXPECT_EQ(pSub->GetIndexNum(), -1) << pSub->GetName();
  }
  ASSERT_EQ(pSecond->GetColliderNum(), 2);
  EXPECT_EQ(pSecond->GetCollider(0)->mType, eCollideShapeType_Sphere);
  EXPECT_TRUE(pSecond->GetCollider(0)->mbCharCollider);
  EXPECT_EQ(pSecond->GetCollider(1)->mType, eCollideShapeType_Box);
  EXPECT_FALSE(pSecond->GetCollider(1)->mbCharCollider);
  // Sizes from each geometry's own box: the sphere halved, the box whole.
  const cVector3f vSphere(1, 1, 1), vBox(2, 4, 6), vLoose(1, 1, 1);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(pSecond->GetCollider(0)->mvSize[k], vSphere[k], 1e-5f) << k;
    EXPECT_NEAR(pSecond->GetCollider(1)->mvSize[k], vBox[k], 1e-5f) << k;
  }
  ASSERT_EQ(pFirst->GetColliderNum(), 1);
  EXPECT_EQ(pFirst->GetCollider(0)->mType, eCollideShapeType_Box);
  // A collider carries the name of the sub-mesh it belongs to; the top-level one keeps its parent's
  // empty name, as the FBX loader's do.
  EXPECT_EQ(pSecond->GetCollider(0)->msName, "Second");
  EXPECT_EQ(pSecond->GetCollider(1)->msName, "Second");
  EXPECT_EQ(pFirst->GetCollider(0)->msName, "");
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(pFirst->GetCollider(0)->mvSize[k], vLoose[k], 1e-5f) << k;
  EXPECT_EQ(log.CountContaining("for collider was not found"), 0);
}

// Without controllers the scene becomes the mesh's node tree, in document order: a node's
// translation is scaled by the unit (half a metre here), a node with geometry is marked 1 and one
// without 0, and a node whose sub-mesh exists loses that sub-mesh's model scale from its matrix.
// A marked node without a sub-mesh is reported unless its name begins with '_'.
TEST_F(MeshLoaderColladaAssemblyTest, TheNodeTreeTakesTheUnitMarksGeometryNodesAndLeavesTheModelScaleToTheSubMesh) {
  const std::string sGeom = kTriangleGeometry;
  const std::string sNodes =
      "<node id=\"group\" name=\"Group\"><translate>2 0 0</translate>"
      "<node id=\"body\" name=\"Body\"><translate>0 4 0</translate><scale>2 2 2</scale>"
      "<instance_geometry url=\"#g\"/></node></node>"
      "<node id=\"helper\" name=\"_helper\"><instance_geometry url=\"#none\"/></node>"
      "<node id=\"lost\" name=\"Lost\"><instance_geometry url=\"#gone\"/></node>";
  const tWString sDae = mFolder.Write(
      "tree.dae", DaeDocument(DaeAsset("Y_UP", "<unit meter=\"0.5\"/>"),
                              "<library_geometries>" + sGeom + "</library_geometries>" + DaeScene(sNodes)));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetSkeleton(), nullptr);
  const struct {
    const char* msName;
    int mlFlags;
    cVector3f mvAt;
  } vNodes[] = {{"Group", 0, {1, 0, 0}}, {"Body", 1, {0, 2, 0}}, {"_helper", 1, {0, 0, 0}}, {"Lost", 1, {0, 0, 0}}};
  ASSERT_EQ(pMesh->GetNodeNum(), 4);
  for (int i = 0; i < 4; ++i) {
    cNode3D* pNode = pMesh->GetNode(i);
    SCOPED_TRACE(vNodes[i].msName);
    EXPECT_EQ(pNode->GetName(), vNodes[i].msName);
    EXPECT_EQ(pNode->GetCustomFlags(), vNodes[i].mlFlags);
    // Each node takes its children with it when it is deleted.
    EXPECT_TRUE(pNode->GetAutoDeleteChildren());
    const cMatrixf& mtx = pNode->GetLocalMatrix();
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(mtx.GetTranslation()[c], vNodes[i].mvAt[c], 1e-5f);
    // The scale of Body is its sub-mesh's model scale, not the node's.
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(mtx.m[r][c], r == c ? 1 : 0, 1e-5f);
    }
  }
  EXPECT_EQ(pMesh->GetNode(1)->GetParent(), pMesh->GetNode(0));
  // Body stands where its parent's matrix puts it: (1, 0, 0) + (0, 2, 0).
  const cVector3f vBody = pMesh->GetNode(1)->GetWorldPosition();
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(vBody[c], cVector3f(1, 2, 0)[c], 1e-5f) << c;
  ASSERT_NE(pMesh->GetSubMeshName("Body"), nullptr);
  EXPECT_EQ(pMesh->GetSubMeshName("Body")->GetModelScale(), cVector3f(2, 2, 2));
  EXPECT_EQ(log.CountContaining("Cannot find submesh"), 1);
  EXPECT_EQ(log.Count("ERROR: Cannot find submesh 'Lost' in node!\n"), 1);
}

// A node without a name (nor an id to take it from) has no sub-mesh to look for: it holds a
// geometry that makes none, yet it is not reported, while a named one in the same place is.
TEST_F(MeshLoaderColladaAssemblyTest, ANamelessGeometryNodeWithoutASubMeshIsNotReported) {
  const std::string sGeom = kTriangleGeometry;
  const std::string sNodes =
      "<node id=\"body\" name=\"Body\"><instance_geometry url=\"#g\"/></node>"
      "<node name=\"\"><instance_geometry url=\"#gone\"/></node>"
      "<node id=\"lost\" name=\"Lost\"><instance_geometry url=\"#gone\"/></node>";
  const tWString sDae = mFolder.Write(
      "nameless.dae", DaeDocument(DaeAsset(), "<library_geometries>" + sGeom + "</library_geometries>" + DaeScene(sNodes)));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetNodeNum(), 3);
  EXPECT_EQ(pMesh->GetNode(1)->GetName(), "");
  EXPECT_EQ(pMesh->GetNode(1)->GetCustomFlags(), 1);
  EXPECT_EQ(pMesh->GetSubMeshNum(), 1);
  EXPECT_EQ(log.CountContaining("Cannot find submesh"), 1);
  EXPECT_EQ(log.Count("ERROR: Cannot find submesh 'Lost' in node!\n"), 1);
}

// A geometry instanced by two nodes is built once, from the first of them: the sub-mesh takes its
// name, its matrix (moved to x = 1 and scaled by 2) and its scale; the second node, marked as
// holding geometry but with no sub-mesh of its name, is reported.
TEST_F(MeshLoaderColladaAssemblyTest, AGeometryOfTwoNodesIsBuiltOnceFromTheFirst) {
  const std::string sGeom = kTriangleGeometry;
  const std::string sNodes =
      "<node id=\"first\" name=\"First\"><translate>1 0 0</translate><scale>2 2 2</scale>"
      "<instance_geometry url=\"#g\"/></node>"
      "<node id=\"second\" name=\"Second\"><translate>5 0 0</translate><scale>3 3 3</scale>"
      "<instance_geometry url=\"#g\"/></node>";
  const tWString sDae = mFolder.Write(
      "twice.dae", DaeDocument(DaeAsset(), "<library_geometries>" + sGeom + "</library_geometries>" + DaeScene(sNodes)));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  cSubMesh* pSub = pMesh->GetSubMesh(0);
  EXPECT_EQ(pSub->GetName(), "First");
  EXPECT_EQ(pSub->GetModelScale(), cVector3f(2, 2, 2));
  const cMatrixf mtxExpected(2, 0, 0, 1, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(pSub->GetLocalTransform().m[r][c], mtxExpected.m[r][c], 1e-5f) << r << c;
  EXPECT_EQ(log.Count("ERROR: Cannot find submesh 'Second' in node!\n"), 1);
  EXPECT_EQ(log.CountContaining("Cannot find submesh 'First'"), 0);
}

// A broken geometry shown with the debug material leaves its sound neighbour in the same
// document with its own: the mesh as a whole is not sound, but only the geometry with errors
// takes the debug material.
TEST_F(MeshLoaderColladaAssemblyTest, OnlyTheBrokenGeometryOfAnUnsoundMeshTakesTheDebugMaterial) {
  cMeshLoaderCollada::SetShowBrokenMeshes(true);
  const std::string sGood = DaeGeometry("good", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0 1 0 0 1", 3,
                                        DaeTriangles("good", "0 0 0 1 0 1 2 0 2", "mat"));
  const std::string sBad = DaeGeometry("bad", "0 0 0 1 0 0 0 1 0", 3, "0 0 0", 1, "0 0 1 0 0 1", 3,
                                       DaeTriangles("bad", "0 0 0 1 0 1 2 0 2", "mat"));
  const tWString sDae = mFolder.Write(
      "half_broken.dae",
      DaeDocument(DaeAsset(), test::kDaeMaterials + "<library_geometries>" + sGood + sBad + "</library_geometries>" +
                                  DaeScene("<node id=\"g\" name=\"Good\"><instance_geometry url=\"#good\"/></node>"
                                           "<node id=\"b\" name=\"Bad\"><instance_geometry url=\"#bad\"/></node>")));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_NE(pMesh->GetSubMeshName("Good"), nullptr);
  ASSERT_NE(pMesh->GetSubMeshName("Bad"), nullptr);
  EXPECT_EQ(pMesh->GetSubMeshName("Good")->GetMaterialName(), "wood.mat");
  EXPECT_EQ(pMesh->GetSubMeshName("Bad")->GetMaterialName(), "debug_material.mat");
}

// In a Z-up document the node tree is turned into the engine's axes, so a node scaled (1, 2, 3)
// by the document is scaled (1, 3, 2) along the engine's axes: that is what its sub-mesh's model
// scale, kept as the document gives it, takes out of the node's matrix, leaving no scale at all.
TEST_F(MeshLoaderColladaAssemblyTest, AZUpNodeTreeLeavesItsTurnedModelScaleToTheSubMesh) {
  const std::string sGeom = kTriangleGeometry;
  const tWString sDae = mFolder.Write(
      "tree_zup.dae",
      DaeDocument(DaeAsset("Z_UP"), "<library_geometries>" + sGeom + "</library_geometries>" +
                                        DaeScene("<node id=\"body\" name=\"Body\"><scale>1 2 3</scale>"
                                                 "<instance_geometry url=\"#g\"/></node>")));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_NE(pMesh->GetSubMeshName("Body"), nullptr);
  EXPECT_EQ(pMesh->GetSubMeshName("Body")->GetModelScale(), cVector3f(1, 2, 3));
  ASSERT_EQ(pMesh->GetNodeNum(), 1);
  const cMatrixf& mtx = pMesh->GetNode(0)->GetLocalMatrix();
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(std::fabs(mtx.m[r][c]), r == c ? 1 : 0, 1e-5f) << r << " " << c;
  }
}

// The skinned strip with its text changed: each pair of aReplace swaps its first text, which
// must be there once, for its second.
std::string EditedStrip(const std::string& asAsset, const std::vector<std::pair<std::string, std::string>>& avReplace) {
  std::string sDoc = test::SkinnedStripDocument(asAsset);
  for (const auto& [sFrom, sTo] : avReplace) {
    const size_t lAt = sDoc.find(sFrom);
    EXPECT_NE(lAt, std::string::npos) << sFrom;
    if (lAt != std::string::npos) sDoc.replace(lAt, sFrom.size(), sTo);
  }
  return sDoc;
}

// A skin's vertices are moved by its bind shape matrix and then scaled by the unit: the strip's
// point (x, y, 0) with the bind shape's translation (0, 0, 5) at half a metre to the unit lies at
// (x / 2, y / 2, 2.5). Scaling first would put it at z = 5.
// A skinned sub-mesh is compiled before its buffer: the bone streams the sub-mesh's compile
// makes are in the buffer when it is compiled, the one time it is.
TEST_F(MeshLoaderColladaAssemblyTest, ASkinsBufferIsCompiledWithTheBoneStreamsOfItsSubMesh) {
  const tWString sDae = mFolder.Write("strip_streams.dae", test::SkinnedStripDocument(DaeAsset()));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  const auto* pBuffer = static_cast<const test::cTestVertexBuffer*>(pMesh->GetSubMesh(0)->GetVertexBuffer());
  ASSERT_NE(pBuffer, nullptr);
  EXPECT_EQ(pBuffer->mlCompileCalls, 1);
  for (eVertexBufferElement type : {eVertexBufferElement_BoneIndices, eVertexBufferElement_BoneWeight}) {
    SCOPED_TRACE(type);
    const auto it = std::find(pBuffer->mvCreateOrder.begin(), pBuffer->mvCreateOrder.end(), type);
    ASSERT_NE(it, pBuffer->mvCreateOrder.end());
    EXPECT_LT(static_cast<size_t>(it - pBuffer->mvCreateOrder.begin()), pBuffer->mlCreatedAtCompile);
  }
}

TEST_F(MeshLoaderColladaAssemblyTest, ASkinIsMovedByItsBindShapeMatrixAndThenScaledByTheUnit) {
  const tWString sDae = mFolder.Write(
      "strip_bind.dae",
      EditedStrip(DaeAsset("Y_UP", "<unit meter=\"0.5\"/>"),
                  {{"<skin source=\"#strip\">",
                    "<skin source=\"#strip\"><bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 5 0 0 0 1</bind_shape_matrix>"}}));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  iVertexBuffer* pBuffer = pMesh->GetSubMesh(0)->GetVertexBuffer();
  ASSERT_EQ(pBuffer->GetVertexNum(), 6);
  for (int lRow = 0; lRow < 3; ++lRow) {
    for (int lColumn = 0; lColumn < 2; ++lColumn) {
      SCOPED_TRACE(std::to_string(lColumn) + " " + std::to_string(lRow));
      EXPECT_TRUE(HasVertexAt(pBuffer, cVector3f(0.5f * lColumn, 0.5f * lRow, 2.5f)));
    }
  }
  // A Y-up document at half a metre scales its bones' translations too and turns none: the tip,
  // one unit up the root, stands half a unit up, the root keeps the identity.
  cSkeleton* pSkeleton = pMesh->GetSkeleton();
  ASSERT_NE(pSkeleton, nullptr);
  cBone* pRoot = pSkeleton->GetBoneByName("root");
  cBone* pTip = pSkeleton->GetBoneByName("tip");
  ASSERT_TRUE(pRoot && pTip);
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(pRoot->GetLocalTransform().m[r][k], cMatrixf_Identity.m[r][k], 1e-5f);
  const cVector3f vTip = pTip->GetLocalTransform().GetTranslation();
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(vTip[k], (cVector3f(0, 0.5f, 0))[k], 1e-5f);
}

// A bind shape matrix that turns the skin 90 degrees about y turns its normals and tangents with
// its positions: (x, y, z) goes to (z, y, -x), so the strip's point (x, y, 0) lies at (0, y, -x),
// its normal (0, 0, 1) becomes (1, 0, 0) and its tangent along the texture's u, the document's
// (1, 0, 0), becomes (0, 0, -1), each still of unit length and the tangent keeping its sign.
TEST_F(MeshLoaderColladaAssemblyTest, ABindShapeMatrixTurnsTheSkinsNormalsAndTangentsWithItsPositions) {
  const tWString sDae = mFolder.Write(
      "strip_turned.dae",
      EditedStrip(DaeAsset(),
                  {{"<skin source=\"#strip\">",
                    "<skin source=\"#strip\"><bind_shape_matrix>0 0 1 0 0 1 0 0 -1 0 0 0 0 0 0 1</bind_shape_matrix>"}}));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  iVertexBuffer* pBuffer = pMesh->GetSubMesh(0)->GetVertexBuffer();
  ASSERT_EQ(pBuffer->GetVertexNum(), 6);
  for (int lRow = 0; lRow < 3; ++lRow)
    for (int lColumn = 0; lColumn < 2; ++lColumn)
      EXPECT_TRUE(HasVertexAt(pBuffer, cVector3f(0, static_cast<float>(lRow), -static_cast<float>(lColumn))))
          << lColumn << " " << lRow;
  const float* pNormals = pBuffer->GetFloatArray(eVertexBufferElement_Normal);
  const float* pTangents = pBuffer->GetFloatArray(eVertexBufferElement_Tangent);
  ASSERT_TRUE(pNormals && pTangents);
  const int lNormalStride = pBuffer->GetElementNum(eVertexBufferElement_Normal);
  const int lTangentStride = pBuffer->GetElementNum(eVertexBufferElement_Tangent);
  ASSERT_EQ(lTangentStride, 4);
  // The same strip unturned, for the sign each tangent had before the turn.
  std::unique_ptr<cMesh> pPlain(
      loader.LoadMesh(mFolder.Write("strip_plain.dae", test::SkinnedStripDocument()), kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pPlain, nullptr);
  const float* pPlainTangents = pPlain->GetSubMesh(0)->GetVertexBuffer()->GetFloatArray(eVertexBufferElement_Tangent);
  ASSERT_NE(pPlainTangents, nullptr);
  for (int v = 0; v < 6; ++v) {
    SCOPED_TRACE(v);
    const float* n = pNormals + v * lNormalStride;
    const float* t = pTangents + v * lTangentStride;
    EXPECT_NEAR(n[0], 1, 1e-5f);
    EXPECT_NEAR(n[1], 0, 1e-5f);
    EXPECT_NEAR(n[2], 0, 1e-5f);
    EXPECT_NEAR(t[0], 0, 1e-5f);
    EXPECT_NEAR(t[1], 0, 1e-5f);
    EXPECT_NEAR(t[2], -1, 1e-5f);
    EXPECT_NEAR(std::fabs(t[3]), 1, 1e-5f);
    EXPECT_EQ(t[3], pPlainTangents[v * 4 + 3]);
    EXPECT_NEAR(pPlainTangents[v * 4], 1, 1e-5f);
  }
}

// A joint named by two controllers takes the inverse bind matrix of the last: the second
// controller binds the root at (0, 3, 0), where the first bound it at the origin.
TEST_F(MeshLoaderColladaAssemblyTest, AJointOfSeveralControllersTakesTheLastOnesBindMatrix) {
  const std::string sSecond =
      "</controller><controller id=\"ctrl2\"><skin source=\"#elsewhere\">"
      "<source id=\"j2\"><Name_array count=\"1\">root</Name_array></source>"
      "<source id=\"m2\"><float_array count=\"16\">1 0 0 0 0 1 0 -3 0 0 1 0 0 0 0 1</float_array></source>"
      "<source id=\"w2\"><float_array count=\"1\">1</float_array></source>"
      "<joints><input semantic=\"JOINT\" source=\"#j2\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#m2\"/></joints>"
      "<vertex_weights count=\"1\"><input semantic=\"JOINT\" source=\"#j2\" offset=\"0\"/>"
      "<input semantic=\"WEIGHT\" source=\"#w2\" offset=\"1\"/><vcount>1</vcount><v>0 0</v></vertex_weights>"
      "</skin></controller></library_controllers>";
  const tWString sDae =
      mFolder.Write("strip_two.dae", EditedStrip(DaeAsset(), {{"</controller></library_controllers>", sSecond}}));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  cSkeleton* pSkeleton = pMesh->GetSkeleton();
  ASSERT_NE(pSkeleton, nullptr);
  cBone* pRoot = pSkeleton->GetBoneByName("root");
  cBone* pTip = pSkeleton->GetBoneByName("tip");
  ASSERT_TRUE(pRoot && pTip);
  EXPECT_EQ(pRoot->GetBindPoseMark(), 1);
  const cVector3f vRoot = pRoot->GetLocalTransform().GetTranslation();
  const cVector3f vTip = pTip->GetWorldTransform().GetTranslation();
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(vRoot[k], (cVector3f(0, 3, 0))[k], 1e-5f);
    // The tip keeps its one bind matrix, at (0, 1, 0) of the world.
    EXPECT_NEAR(vTip[k], (cVector3f(0, 1, 0))[k], 1e-5f);
  }
}

// Two controllers skin the same geometry, which has no node of its own: the sub-mesh takes the
// node of the last controller (its name, and its own transform, not its world one), the weights
// come from the first. The second controller binds every vertex to the tip alone; the first binds
// the bottom row to the root and the middle row to it by half. The mesh is named by its
// document's path.
TEST_F(MeshLoaderColladaAssemblyTest, AGeometryOfTwoControllersTakesTheLastOnesNodeAndTheFirstOnesWeights) {
  const std::string sSecond =
      "</controller><controller id=\"ctrl2\"><skin source=\"#strip\">"
      "<source id=\"j2\"><Name_array count=\"1\">tip</Name_array></source>"
      "<source id=\"m2\"><float_array count=\"16\">1 0 0 0 0 1 0 -1 0 0 1 0 0 0 0 1</float_array></source>"
      "<source id=\"w2\"><float_array count=\"1\">1</float_array></source>"
      "<joints><input semantic=\"JOINT\" source=\"#j2\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#m2\"/></joints>"
      "<vertex_weights count=\"6\"><input semantic=\"JOINT\" source=\"#j2\" offset=\"0\"/>"
      "<input semantic=\"WEIGHT\" source=\"#w2\" offset=\"1\"/><vcount>1 1 1 1 1 1</vcount>"
      "<v>0 0 0 0 0 0 0 0 0 0 0 0</v></vertex_weights></skin></controller></library_controllers>";
  const tWString sDae = mFolder.Write(
      "strip_two_skins.dae",
      EditedStrip(DaeAsset(), {{"</controller></library_controllers>", sSecond},
                               {"<node id=\"skin\">", "<node id=\"skin\" name=\"First\">"},
                               {"<rotate sid=\"rz\">0 0 1 0</rotate>",
                                "<rotate sid=\"rz\">0 0 1 0</rotate><node id=\"skin2\" name=\"Second\">"
                                "<translate>1 2 3</translate><instance_controller url=\"#ctrl2\"/></node>"}}));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetName(), cString::To8Char(sDae));
  EXPECT_EQ(pMesh->GetFullPath(), sDae);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  cSubMesh* pSub = pMesh->GetSubMesh(0);
  EXPECT_EQ(pSub->GetName(), "Second");
  const cVector3f vLocal = pSub->GetLocalTransform().GetTranslation();
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(vLocal[k], (cVector3f(1, 2, 3))[k], 1e-5f);
  cSkeleton* pSkeleton = pMesh->GetSkeleton();
  ASSERT_NE(pSkeleton, nullptr);
  const int lRoot = pSkeleton->GetBoneIndexBySid("root");
  ASSERT_GE(lRoot, 0);
  // The first controller's eight influences, four of them on the root.
  ASSERT_EQ(pSub->GetVertexBonePairNum(), 8);
  int lOnRoot = 0;
  for (int i = 0; i < pSub->GetVertexBonePairNum(); ++i) {
    if (pSub->GetVertexBonePair(i).boneIdx == static_cast<uint32_t>(lRoot)) ++lOnRoot;
  }
  EXPECT_EQ(lOnRoot, 4);
  EXPECT_EQ(log.CountContaining("Guessing"), 0);
}

// A skin that names no geometry is guessed for the strip, which no node instances: its node is
// found through that controller and its weights and bind shape matrix are the strip's, each guess
// said once. The bind shape lifts the strip to z = 5.
TEST_F(MeshLoaderColladaAssemblyTest, AGuessedControllerGivesTheGeometryItsNodeWeightsAndBindShape) {
  const tWString sDae = mFolder.Write(
      "strip_guessed.dae",
      EditedStrip(DaeAsset(), {{"<skin source=\"#strip\">",
                                "<skin><bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 5 0 0 0 1</bind_shape_matrix>"}}));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(log.Count("WARNING: No controller for for geometry strip, guessing on ctrl target = ''\n"), 1);
  EXPECT_EQ(log.Count("WARNING: Guessing controller as target=''!\n"), 1);
  EXPECT_EQ(log.CountContaining("No node"), 0);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  cSubMesh* pSub = pMesh->GetSubMesh(0);
  EXPECT_EQ(pSub->GetName(), "skin");
  iVertexBuffer* pBuffer = pSub->GetVertexBuffer();
  ASSERT_NE(pBuffer, nullptr);
  for (int lRow = 0; lRow < 3; ++lRow) {
    for (int lColumn = 0; lColumn < 2; ++lColumn) {
      SCOPED_TRACE(std::to_string(lColumn) + " " + std::to_string(lRow));
      EXPECT_TRUE(HasVertexAt(pBuffer, cVector3f(static_cast<float>(lColumn), static_cast<float>(lRow), 5)));
    }
  }
  cSkeleton* pSkeleton = pMesh->GetSkeleton();
  ASSERT_NE(pSkeleton, nullptr);
  const int lRoot = pSkeleton->GetBoneIndexBySid("root"), lTip = pSkeleton->GetBoneIndexBySid("tip");
  ASSERT_TRUE(lRoot >= 0 && lTip >= 0);
  // The strip's influences: the bottom row wholly on the root, the top on the tip, the middle
  // half on each (weight sums per row and bone, two vertices a row).
  const float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
  const int lStride = pBuffer->GetElementNum(eVertexBufferElement_Position);
  float vSums[3][2] = {};
  ASSERT_EQ(pSub->GetVertexBonePairNum(), 8);
  for (int i = 0; i < pSub->GetVertexBonePairNum(); ++i) {
    const cVertexBonePair& pair = pSub->GetVertexBonePair(i);
    const long lRow = std::lround(pPos[static_cast<size_t>(pair.vtxIdx) * static_cast<size_t>(lStride) + 1]);
    ASSERT_TRUE(lRow >= 0 && lRow < 3) << i;
    ASSERT_TRUE(pair.boneIdx == static_cast<uint32_t>(lRoot) || pair.boneIdx == static_cast<uint32_t>(lTip)) << i;
    vSums[lRow][pair.boneIdx == static_cast<uint32_t>(lRoot) ? 0 : 1] += pair.weight;
  }
  const float vExpected[3][2] = {{2, 0}, {1, 1}, {0, 2}};
  for (int r = 0; r < 3; ++r)
    for (int b = 0; b < 2; ++b) EXPECT_FLOAT_EQ(vSums[r][b], vExpected[r][b]) << r << " " << b;
}

// Of two skins that name no geometry, the first is guessed, both for the strip's node and for its
// weights and bind shape: the second one's node, weights (all on the tip) and lift to z = 9 are not
// the strip's.
TEST_F(MeshLoaderColladaAssemblyTest, OfTwoSkinsWithoutATargetTheFirstIsGuessed) {
  const std::string sSecond =
      "</controller><controller id=\"ctrl2\"><skin>"
      "<bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 9 0 0 0 1</bind_shape_matrix>"
      "<source id=\"j2\"><Name_array count=\"1\">tip</Name_array></source>"
      "<source id=\"m2\"><float_array count=\"16\">1 0 0 0 0 1 0 -1 0 0 1 0 0 0 0 1</float_array></source>"
      "<source id=\"w2\"><float_array count=\"1\">1</float_array></source>"
      "<joints><input semantic=\"JOINT\" source=\"#j2\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#m2\"/></joints>"
      "<vertex_weights count=\"6\"><input semantic=\"JOINT\" source=\"#j2\" offset=\"0\"/>"
      "<input semantic=\"WEIGHT\" source=\"#w2\" offset=\"1\"/><vcount>1 1 1 1 1 1</vcount>"
      "<v>0 0 0 0 0 0 0 0 0 0 0 0</v></vertex_weights></skin></controller></library_controllers>";
  const tWString sDae = mFolder.Write(
      "strip_two_guesses.dae",
      EditedStrip(DaeAsset(), {{"<skin source=\"#strip\">", "<skin>"},
                               {"</controller></library_controllers>", sSecond},
                               {"<node id=\"skin\">", "<node id=\"skin\" name=\"First\">"},
                               {"<rotate sid=\"rz\">0 0 1 0</rotate>",
                                "<rotate sid=\"rz\">0 0 1 0</rotate><node id=\"skin2\" name=\"Second\">"
                                "<instance_controller url=\"#ctrl2\"/></node>"}}));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(log.Count("WARNING: No controller for for geometry strip, guessing on ctrl target = ''\n"), 1);
  EXPECT_EQ(log.CountContaining("guessing on ctrl2"), 0);
  EXPECT_EQ(log.Count("WARNING: Guessing controller as target=''!\n"), 1);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  cSubMesh* pSub = pMesh->GetSubMesh(0);
  EXPECT_EQ(pSub->GetName(), "First");
  iVertexBuffer* pBuffer = pSub->GetVertexBuffer();
  ASSERT_NE(pBuffer, nullptr);
  // The first skin has no bind shape matrix: the strip stays at z = 0.
  for (int lRow = 0; lRow < 3; ++lRow)
    for (int lColumn = 0; lColumn < 2; ++lColumn)
      EXPECT_TRUE(HasVertexAt(pBuffer, cVector3f(static_cast<float>(lColumn), static_cast<float>(lRow), 0)))
          << lColumn << " " << lRow;
  cSkeleton* pSkeleton = pMesh->GetSkeleton();
  ASSERT_NE(pSkeleton, nullptr);
  const int lRoot = pSkeleton->GetBoneIndexBySid("root");
  ASSERT_GE(lRoot, 0);
  // The first skin's eight influences, four of them on the root.
  ASSERT_EQ(pSub->GetVertexBonePairNum(), 8);
  int lOnRoot = 0;
  for (int i = 0; i < pSub->GetVertexBonePairNum(); ++i)
    if (pSub->GetVertexBonePair(i).boneIdx == static_cast<uint32_t>(lRoot)) ++lOnRoot;
  EXPECT_EQ(lOnRoot, 4);
}

// The loader hands on every influence of a position as read and in order, five of them here on
// the strip's corner at the origin; holding a vertex to four is the sub-mesh's compile, which
// says so once.
TEST_F(MeshLoaderColladaAssemblyTest, EveryInfluenceOfAPositionIsHandedOnAndOnlyTheCompileHoldsItToFour) {
  const tWString sDae = mFolder.Write(
      "strip_five.dae",
      EditedStrip(DaeAsset(), {{"<vcount>1 1 2 2 1 1</vcount><v>0 0 0 0 0 1 1 1 0 1 1 1 1 0 1 0</v>",
                                "<vcount>5 1 2 2 1 1</vcount><v>0 0 1 1 0 1 1 1 0 0 0 0 0 1 1 1 0 1 1 1 1 0 1 0</v>"}}));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  cSubMesh* pSub = pMesh->GetSubMesh(0);
  cSkeleton* pSkeleton = pMesh->GetSkeleton();
  ASSERT_NE(pSkeleton, nullptr);
  const uint32_t lRoot = static_cast<uint32_t>(pSkeleton->GetBoneIndexBySid("root"));
  const uint32_t lTip = static_cast<uint32_t>(pSkeleton->GetBoneIndexBySid("tip"));
  iVertexBuffer* pBuffer = pSub->GetVertexBuffer();
  ASSERT_NE(pBuffer, nullptr);
  const float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
  const int lStride = pBuffer->GetElementNum(eVertexBufferElement_Position);
  // The strip's own eight influences, four more on the corner.
  ASSERT_EQ(pSub->GetVertexBonePairNum(), 12);
  std::vector<std::pair<uint32_t, float>> vCorner;
  for (int i = 0; i < pSub->GetVertexBonePairNum(); ++i) {
    const cVertexBonePair& pair = pSub->GetVertexBonePair(i);
    const float* p = pPos + static_cast<size_t>(pair.vtxIdx) * static_cast<size_t>(lStride);
    if (std::fabs(p[0]) < 1e-5f && std::fabs(p[1]) < 1e-5f) vCorner.emplace_back(pair.boneIdx, pair.weight);
  }
  const std::vector<std::pair<uint32_t, float>> vExpected = {{lRoot, 1}, {lTip, 0.5f}, {lRoot, 0.5f}, {lTip, 0.5f}, {lRoot, 1}};
  EXPECT_EQ(vCorner, vExpected);
  EXPECT_EQ(log.CountContaining("More than 4 bones on a vertex in submesh 'skin'"), 1);
}

// The lines of one assembly come in the order of its steps: the skeleton's missing joint first,
// then for the strip the guess that finds its node, its material, and the guess of its skin.
TEST_F(MeshLoaderColladaAssemblyTest, TheLinesOfAnAssemblyComeInTheOrderOfItsSteps) {
  const tWString sDae = mFolder.Write(
      "strip_order.dae",
      EditedStrip(DaeAsset(), {{"<Name_array count=\"2\">root tip</Name_array>",
                                "<Name_array count=\"2\">root elbow</Name_array>"},
                               {"<skin source=\"#strip\">", "<skin>"},
                               {"<triangles material=\"\">", "<triangles material=\"mat\">"}}));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  loader.SetManagers(mResources.GetMaterialManager(), nullptr, nullptr);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  const std::vector<std::string> vKeys = {"Bone 'elbow' does not exist\n",
                                          "WARNING: No controller for for geometry strip, guessing on ctrl target = ''\n",
                                          "ERROR: Couldn't create material 'wood.mat' for object '",
                                          "WARNING: Guessing controller as target=''!\n"};
  std::vector<std::string> vSeen;
  for (const std::string& sLine : log.Lines()) {
    for (const std::string& sKey : vKeys)
      if (sLine.rfind(sKey, 0) == 0) vSeen.push_back(sKey);
  }
  EXPECT_EQ(vSeen, vKeys);
}

// A joint that names no bone is reported once, and the influences on it are not added: the
// strip's tip joint renamed, only the four influences on the root stay.
TEST_F(MeshLoaderColladaAssemblyTest, InfluencesOnAJointWithoutABoneAreNotAdded) {
  const tWString sDae = mFolder.Write(
      "strip_elbow.dae", EditedStrip(DaeAsset(), {{"<Name_array count=\"2\">root tip</Name_array>",
                                                   "<Name_array count=\"2\">root elbow</Name_array>"}}));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(log.Count("Bone 'elbow' does not exist\n"), 1);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  cSubMesh* pSub = pMesh->GetSubMesh(0);
  const int lRoot = pMesh->GetSkeleton()->GetBoneIndexBySid("root");
  ASSERT_EQ(pSub->GetVertexBonePairNum(), 4);
  for (int i = 0; i < pSub->GetVertexBonePairNum(); ++i)
    EXPECT_EQ(pSub->GetVertexBonePair(i).boneIdx, static_cast<uint32_t>(lRoot)) << i;
}

// In a skinned Z-up document at a hundredth of a metre the keys' translations are turned into
// the engine's axes and scaled: the tip, keyed from its pose (0, 1, 0) to (0, 3, 0) of the
// document, moves by (0, 2, 0) there, which is (-0, 2, 0) -> (0, 0, 2) in the engine, times 0.01.
TEST_F(MeshLoaderColladaAssemblyTest, ASkinnedZUpDocumentsKeyTranslationsAreTurnedAndScaled) {
  const std::string sMove =
      "<animation id=\"lift\"><source id=\"lt\"><float_array count=\"2\">0 1</float_array></source>"
      "<source id=\"lv\"><float_array count=\"6\">0 1 0 0 3 0</float_array></source><sampler id=\"ls\">"
      "<input semantic=\"INPUT\" source=\"#lt\"/><input semantic=\"OUTPUT\" source=\"#lv\"/></sampler>"
      "<channel source=\"#ls\" target=\"tip/t\"/></animation></library_animations>";
  const tWString sDae = mFolder.Write(
      "strip_keys.dae", EditedStrip(DaeAsset("Z_UP", "<unit meter=\"0.01\"/>"),
                                    {{"<translate>0 1 0</translate>", "<translate sid=\"t\">0 1 0</translate>"},
                                     {"</animation></library_animations>", "</animation>" + sMove}}));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetAnimationNum(), 1);
  cAnimationTrack* pTrack = pMesh->GetAnimation(0)->GetTrackByName("tip");
  ASSERT_NE(pTrack, nullptr);
  ASSERT_EQ(pTrack->GetKeyFrameNum(), 2);
  const cVector3f vFirst = pTrack->GetKeyFrame(0)->mvTrans, vLast = pTrack->GetKeyFrame(1)->mvTrans;
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(vFirst[k], 0, 1e-6f);
    EXPECT_NEAR(vLast[k], (cVector3f(0, 0, 0.02f))[k], 1e-6f);
  }
}


// The loaded skin's bones are measured: each bone's radius is the distance from its bind pose to
// the farthest vertex it weighs, weights aside. The root at the origin weighs the rows y = 0 and
// y = 1, the farthest at (1, 1, 0); the tip at (0, 1, 0) weighs the rows y = 1 and y = 2, the
// farthest at (1, 2, 0): both sqrt(2). The skin's own bone weighs nothing and keeps 0. In a Z-up
// document at a hundredth of a metre the bones are measured once turned and scaled like the
// vertices, so the radii are a hundredth of that.
TEST_F(MeshLoaderColladaAssemblyTest, TheSkinsBonesAreMeasuredToTheirFarthestVertex) {
  const struct {
    std::string msAsset;
    float mfScale;
  } vCases[] = {{DaeAsset(), 1}, {DaeAsset("Z_UP", "<unit meter=\"0.01\"/>"), 0.01f}};
  int lFile = 0;
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mfScale);
    const tWString sDae =
        mFolder.Write("strip_radii" + std::to_string(++lFile) + ".dae", test::SkinnedStripDocument(c.msAsset));
    cMeshLoaderCollada loader(&mDevice, &mMsh, false);
    std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
    ASSERT_NE(pMesh, nullptr);
    cSkeleton* pSkeleton = pMesh->GetSkeleton();
    ASSERT_NE(pSkeleton, nullptr);
    const struct {
      const char* msBone;
      float mfRadius;
    } vBones[] = {{"root", std::sqrt(2.0f)}, {"tip", std::sqrt(2.0f)}, {"skin", 0}};
    for (const auto& b : vBones) {
      cBone* pBone = pSkeleton->GetBoneByName(b.msBone);
      ASSERT_NE(pBone, nullptr) << b.msBone;
      EXPECT_NEAR(pBone->GetBoundingRadius(), b.mfRadius * c.mfScale, 1e-6f) << b.msBone;
    }
  }
}

// A top bone away from the origin is turned as a whole: the axis matrix goes on its left, so
// the root's bind pose at (1, 2, 3) of the document, from the inverse of its bind matrix, stands
// at (-1, 3, 2) in the engine with its axes turned; on the right it would stay at (1, 2, 3).
TEST_F(MeshLoaderColladaAssemblyTest, AZUpDocumentsTopBoneIsTurnedWithItsTranslation) {
  const tWString sDae = mFolder.Write(
      "strip_zup_moved.dae",
      EditedStrip(DaeAsset("Z_UP"), {{"<float_array count=\"32\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ",
                                      "<float_array count=\"32\">1 0 0 -1 0 1 0 -2 0 0 1 -3 0 0 0 1 "}}));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_NE(pMesh->GetSkeleton(), nullptr);
  cBone* pRoot = pMesh->GetSkeleton()->GetBoneByName("root");
  ASSERT_NE(pRoot, nullptr);
  const cMatrixf mtxExpected(-1, 0, 0, -1, 0, 0, 1, 3, 0, 1, 0, 2, 0, 0, 0, 1);
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(pRoot->GetLocalTransform().m[r][k], mtxExpected.m[r][k], 1e-5f) << r << k;
}

// A skinned Z-up document at the metre: the top bone still turns into the engine's axes, but no
// bone's translation and no key is touched, the unit being 1: the tip stands one unit up the
// engine's z, and its keys, (0, 1, 0) to (0, 3, 0) of the document, move it by (0, 2, 0) as read.
TEST_F(MeshLoaderColladaAssemblyTest, ASkinnedZUpDocumentAtTheMetreTurnsItsTopBoneAndLeavesTheKeysAsRead) {
  const std::string sMove =
      "<animation id=\"lift\"><source id=\"lt\"><float_array count=\"2\">0 1</float_array></source>"
      "<source id=\"lv\"><float_array count=\"6\">0 1 0 0 3 0</float_array></source><sampler id=\"ls\">"
      "<input semantic=\"INPUT\" source=\"#lt\"/><input semantic=\"OUTPUT\" source=\"#lv\"/></sampler>"
      "<channel source=\"#ls\" target=\"tip/t\"/></animation></library_animations>";
  const tWString sDae = mFolder.Write(
      "strip_zup_metre.dae", EditedStrip(DaeAsset("Z_UP"),
                                         {{"<translate>0 1 0</translate>", "<translate sid=\"t\">0 1 0</translate>"},
                                          {"</animation></library_animations>", "</animation>" + sMove}}));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  cSkeleton* pSkeleton = pMesh->GetSkeleton();
  ASSERT_NE(pSkeleton, nullptr);
  cBone* pRoot = pSkeleton->GetBoneByName("root");
  cBone* pTip = pSkeleton->GetBoneByName("tip");
  ASSERT_NE(pRoot, nullptr);
  ASSERT_NE(pTip, nullptr);
  // (x, y, z) of the document is (-x, z, y) of the engine.
  const cMatrixf mtxAxis(-1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1);
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(pRoot->GetLocalTransform().m[r][k], mtxAxis.m[r][k], 1e-5f);
  }
  const cVector3f vLocal = pTip->GetLocalTransform().GetTranslation();
  const cVector3f vWorld = pTip->GetWorldTransform().GetTranslation();
  ASSERT_EQ(pMesh->GetAnimationNum(), 1);
  cAnimationTrack* pTrack = pMesh->GetAnimation(0)->GetTrackByName("tip");
  ASSERT_NE(pTrack, nullptr);
  ASSERT_EQ(pTrack->GetKeyFrameNum(), 2);
  const cVector3f vFirst = pTrack->GetKeyFrame(0)->mvTrans, vLast = pTrack->GetKeyFrame(1)->mvTrans;
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(vLocal[k], (cVector3f(0, 1, 0))[k], 1e-5f);
    EXPECT_NEAR(vWorld[k], (cVector3f(0, 0, 1))[k], 1e-5f);
    EXPECT_NEAR(vFirst[k], 0, 1e-5f);
    EXPECT_NEAR(vLast[k], (cVector3f(0, 2, 0))[k], 1e-5f);
  }
}

// The node's own material wins over the geometry's: the geometry names the wood material, the
// node binds the stone one, so the sub-mesh asks for stone.mat; a node binding nothing takes the
// geometry's.
TEST_F(MeshLoaderColladaAssemblyTest, TheNodesBoundMaterialIsChosenOverTheGeometrysOwn) {
  const std::string sStone =
      "<library_images><image id=\"img2\"><init_from>stone.png</init_from></image></library_images>"
      "<library_effects><effect id=\"fx2\"><profile_COMMON><technique><phong><diffuse><texture texture=\"img2\"/>"
      "</diffuse></phong></technique></profile_COMMON></effect></library_effects>"
      "<library_materials><material id=\"mat2\"><instance_effect url=\"#fx2\"/></material></library_materials>";
  const auto Tri = [](const std::string& asId) {
    return DaeGeometry(asId, "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0 1 0 0 1", 3,
                       DaeTriangles(asId, "0 0 0 1 0 1 2 0 2", "mat"));
  };
  const std::string sNodes =
      "<node id=\"a\" name=\"Bound\"><instance_geometry url=\"#a\"><bind_material><technique_common>"
      "<instance_material symbol=\"mat\" target=\"#mat2\"/></technique_common></bind_material>"
      "</instance_geometry></node>"
      "<node id=\"b\" name=\"Plain\"><instance_geometry url=\"#b\"/></node>";
  const tWString sDae = mFolder.Write(
      "bound.dae", DaeDocument(DaeAsset(), test::kDaeMaterials + sStone + "<library_geometries>" + Tri("a") + Tri("b") +
                                               "</library_geometries>" + DaeScene(sNodes)));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  loader.SetManagers(mResources.GetMaterialManager(), nullptr, nullptr);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_NE(pMesh->GetSubMeshName("Bound"), nullptr);
  ASSERT_NE(pMesh->GetSubMeshName("Plain"), nullptr);
  EXPECT_EQ(pMesh->GetSubMeshName("Bound")->GetMaterialName(), "stone.mat");
  EXPECT_EQ(pMesh->GetSubMeshName("Plain")->GetMaterialName(), "wood.mat");
  EXPECT_EQ(log.Count("ERROR: Couldn't create material 'stone.mat' for object 'a'\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Couldn't create material 'wood.mat' for object 'b'\n"), 1);
}

// Indices that point past their arrays are left out: the strip with one inverse bind matrix for
// its two joints, the last position's influence naming joint 5 of two and the one before it
// weight 7 of two. The tip keeps its node's pose and no bind-pose mark; the top row, whose two
// vertices are those two positions, gets no weight, every other influence stays.
TEST_F(MeshLoaderColladaAssemblyTest, JointsWeightsAndMatricesPastTheirArraysAreLeftOut) {
  const tWString sDae = mFolder.Write(
      "strip_past.dae",
      EditedStrip(DaeAsset(), {{"<float_array count=\"32\">", "<float_array count=\"16\">"},
                               {"<v>0 0 0 0 0 1 1 1 0 1 1 1 1 0 1 0</v>", "<v>0 0 0 0 0 1 1 1 0 1 1 1 1 7 5 0</v>"}}));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  cSkeleton* pSkeleton = pMesh->GetSkeleton();
  ASSERT_NE(pSkeleton, nullptr);
  cBone* pRoot = pSkeleton->GetBoneBySid("root");
  cBone* pTip = pSkeleton->GetBoneBySid("tip");
  ASSERT_TRUE(pRoot && pTip);
  EXPECT_EQ(pRoot->GetBindPoseMark(), 1);
  EXPECT_EQ(pTip->GetBindPoseMark(), 0);
  EXPECT_NEAR(pTip->GetLocalTransform().GetTranslation().y, 1, 1e-5f);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  cSubMesh* pSub = pMesh->GetSubMesh(0);
  const float* pPos = pSub->GetVertexBuffer()->GetFloatArray(eVertexBufferElement_Position);
  ASSERT_EQ(pSub->GetVertexBonePairNum(), 6);
  for (int i = 0; i < pSub->GetVertexBonePairNum(); ++i) {
    EXPECT_LT(pPos[pSub->GetVertexBonePair(i).vtxIdx * 4 + 1], 1.5f) << i;
  }
}


// A skin that names more positions than its geometry has: the influences of the strip's six
// positions are all added, those of the seventh and eighth, which no vertex has, are not.
TEST_F(MeshLoaderColladaAssemblyTest, InfluencesOfPositionsTheGeometryLacksAreNotAdded) {
  const tWString sDae = mFolder.Write(
      "strip_extra_positions.dae",
      EditedStrip(DaeAsset(), {{"<vcount>1 1 2 2 1 1</vcount><v>0 0 0 0 0 1 1 1 0 1 1 1 1 0 1 0</v>",
                                "<vcount>1 1 2 2 1 1 2 1</vcount><v>0 0 0 0 0 1 1 1 0 1 1 1 1 0 1 0 0 0 1 1 1 0</v>"}}));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  cSubMesh* pSub = pMesh->GetSubMesh(0);
  ASSERT_EQ(pSub->GetVertexBonePairNum(), 8);
  for (int i = 0; i < pSub->GetVertexBonePairNum(); ++i) {
    EXPECT_LT(pSub->GetVertexBonePair(i).vtxIdx, static_cast<uint32_t>(pSub->GetVertexBuffer()->GetVertexNum())) << i;
  }
}

// Joints are matched to bones by sid, not by name: the strip's joint nodes given ids of their own
// keep their sids "root" and "tip", so the bones named after the ids still take the bind matrices
// and all eight influences.
TEST_F(MeshLoaderColladaAssemblyTest, JointsAreMatchedToTheBonesSidsNotTheirNames) {
  const tWString sDae = mFolder.Write(
      "strip_sids.dae",
      EditedStrip(DaeAsset(), {{"<node id=\"root\" sid=\"root\" type=\"JOINT\"><node id=\"tip\" sid=\"tip\"",
                                "<node id=\"bone_root\" sid=\"root\" type=\"JOINT\"><node id=\"bone_tip\" sid=\"tip\""},
                               {"target=\"tip/rz.ANGLE\"", "target=\"bone_tip/rz.ANGLE\""}}));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(log.CountContaining("does not exist"), 0);
  cSkeleton* pSkeleton = pMesh->GetSkeleton();
  ASSERT_NE(pSkeleton, nullptr);
  cBone* pTip = pSkeleton->GetBoneByName("bone_tip");
  ASSERT_NE(pTip, nullptr);
  EXPECT_EQ(pTip->GetSid(), "tip");
  EXPECT_EQ(pTip->GetBindPoseMark(), 1);
  ASSERT_NE(pSkeleton->GetBoneByName("bone_root"), nullptr);
  EXPECT_EQ(pSkeleton->GetBoneByName("bone_root")->GetBindPoseMark(), 1);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  cSubMesh* pSub = pMesh->GetSubMesh(0);
  ASSERT_EQ(pSub->GetVertexBonePairNum(), 8);
  int lOnTip = 0;
  for (int i = 0; i < pSub->GetVertexBonePairNum(); ++i)
    if (pSub->GetVertexBonePair(i).boneIdx == static_cast<uint32_t>(pSkeleton->GetBoneIndexByName("bone_tip"))) ++lOnTip;
  EXPECT_EQ(lOnTip, 4);
}

// Two bones of one sid: the first in bone order is the joint. The strip's "tip" keeps its bind
// matrix and its four influences; a later node of the same sid stays where its node puts it, with
// no bind matrix and no influence.
TEST_F(MeshLoaderColladaAssemblyTest, OfTwoBonesSharingASidTheFirstIsTheJoint) {
  const tWString sDae = mFolder.Write(
      "strip_twin_sid.dae",
      EditedStrip(DaeAsset(), {{"<node id=\"skin\">", "<node id=\"twin\" sid=\"tip\"><translate>5 0 0</translate></node>"
                                                      "<node id=\"skin\">"}}));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(log.CountContaining("does not exist"), 0);
  cSkeleton* pSkeleton = pMesh->GetSkeleton();
  ASSERT_NE(pSkeleton, nullptr);
  const int lTip = pSkeleton->GetBoneIndexByName("tip");
  const int lTwin = pSkeleton->GetBoneIndexByName("twin");
  ASSERT_GE(lTip, 0);
  ASSERT_GE(lTwin, 0);
  ASSERT_LT(lTip, lTwin);
  EXPECT_EQ(pSkeleton->GetBoneByIndex(lTip)->GetBindPoseMark(), 1);
  EXPECT_EQ(pSkeleton->GetBoneByIndex(lTwin)->GetBindPoseMark(), 0);
  const cVector3f vTwinAt = pSkeleton->GetBoneByIndex(lTwin)->GetLocalTransform().GetTranslation();
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(vTwinAt[k], (cVector3f(5, 0, 0))[k], 1e-5f);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  cSubMesh* pSub = pMesh->GetSubMesh(0);
  ASSERT_EQ(pSub->GetVertexBonePairNum(), 8);
  int lOnTip = 0, lOnTwin = 0;
  for (int i = 0; i < pSub->GetVertexBonePairNum(); ++i) {
    const int lBone = static_cast<int>(pSub->GetVertexBonePair(i).boneIdx);
    lOnTip += lBone == lTip ? 1 : 0;
    lOnTwin += lBone == lTwin ? 1 : 0;
  }
  EXPECT_EQ(lOnTip, 4);
  EXPECT_EQ(lOnTwin, 0);
}

// A geometry no controller skins, in a document whose other geometry is skinned, is scaled as a
// static one: with the extra scaling at half a metre, its node's scale (2, 3, 4) and the unit take
// the point (1, 2, 3) to (1, 3, 6). It gets no weights, no controller is guessed for it, its node
// is a bone like every other and no node tree is made.
TEST_F(MeshLoaderColladaAssemblyTest, AnUnskinnedGeometryBesideASkinIsScaledAsAStaticOne) {
  const std::string sRock = DaeGeometry("rock", "1 2 3 0 0 0 1 0 0", 3, "0 0 1", 1, "0 0 1 0 0 1", 3,
                                        DaeTriangles("rock", "0 0 0 1 0 1 2 0 2"));
  const tWString sDae = mFolder.Write(
      "strip_and_rock.dae",
      EditedStrip(DaeAsset("Y_UP", "<unit meter=\"0.5\"/><vyke2scaling/>"),
                  {{"</library_geometries>", sRock + "</library_geometries>"},
                   {"<node id=\"skin\">",
                    "<node id=\"rocknode\" name=\"Rock\"><scale>2 3 4</scale><instance_geometry url=\"#rock\"/></node>"
                    "<node id=\"skin\">"}}));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 2);
  cSubMesh* pRock = pMesh->GetSubMeshName("Rock");
  ASSERT_NE(pRock, nullptr);
  iVertexBuffer* pBuffer = pRock->GetVertexBuffer();
  ASSERT_NE(pBuffer, nullptr);
  EXPECT_TRUE(HasVertexAt(pBuffer, cVector3f(1, 3, 6)));
  EXPECT_TRUE(HasVertexAt(pBuffer, cVector3f(0, 0, 0)));
  EXPECT_TRUE(HasVertexAt(pBuffer, cVector3f(1, 0, 0)));
  EXPECT_EQ(pRock->GetVertexBonePairNum(), 0);
  EXPECT_EQ(log.CountContaining("Guessing controller"), 0);
  ASSERT_NE(pMesh->GetSkeleton(), nullptr);
  EXPECT_NE(pMesh->GetSkeleton()->GetBoneByName("rocknode"), nullptr);
  EXPECT_EQ(pMesh->GetNodeNum(), 0);
}

// A document animating a node of its own, without a skin: the mesh keeps the animation beside
// its node tree, and with no skeleton to sample the animation has no bounding boxes.
TEST_F(MeshLoaderColladaAssemblyTest, AnAnimationWithoutASkeletonIsAddedWithoutBoundingBoxes) {
  const std::string sGeom = kTriangleGeometry;
  const std::string sAnimations =
      "<library_animations><animation id=\"move\"><source id=\"t\"><float_array count=\"2\">0 1</float_array>"
      "</source><source id=\"v\"><float_array count=\"6\">0 0 0 2 0 0</float_array></source><sampler id=\"s\">"
      "<input semantic=\"INPUT\" source=\"#t\"/><input semantic=\"OUTPUT\" source=\"#v\"/></sampler>"
      "<channel source=\"#s\" target=\"box/trans\"/></animation></library_animations>";
  const tWString sDae = mFolder.Write(
      "moving.dae",
      DaeDocument(DaeAsset(), sAnimations + "<library_geometries>" + sGeom + "</library_geometries>" +
                                  DaeScene("<node id=\"box\" name=\"Box\"><translate sid=\"trans\">0 0 0</translate>"
                                           "<instance_geometry url=\"#g\"/></node>")));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetSkeleton(), nullptr);
  ASSERT_EQ(pMesh->GetNodeNum(), 1);
  EXPECT_EQ(pMesh->GetNode(0)->GetName(), "Box");
  ASSERT_EQ(pMesh->GetAnimationNum(), 1);
  cAnimation* pAnim = pMesh->GetAnimation(0);
  EXPECT_FLOAT_EQ(pAnim->GetLength(), 1);
  EXPECT_NE(pAnim->GetTrackByName("box"), nullptr);
  EXPECT_EQ(pAnim->GetBoundingBoxNum(), 0);
}

}  // namespace
}  // namespace vyke
