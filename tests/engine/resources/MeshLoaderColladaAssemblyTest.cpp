#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/resources/MeshLoaderCollada.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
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

}  // namespace
}  // namespace vyke
