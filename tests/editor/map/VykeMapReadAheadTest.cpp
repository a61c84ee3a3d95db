// A map whose static objects use several meshes, each with its material and texture, opened
// while the mesh files are read ahead on worker threads: every object stands with the mesh,
// material and texture it had when it was placed (loaded plainly), in both formats.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/map/VykeMap.h"
#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/map/MapDocumentFixture.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SolidDdsFile.h"

namespace vyke {
namespace {

// Enough that the workers get ahead of the open for most of them.
constexpr int kMeshes = 12;
constexpr int kObjects = 30;

class cMapEditor : public test::cMapDocumentEditor {
 public:
  cMapEditor() : cMapDocumentEditor("Read Ahead Test") {}

 protected:
  void CreateEditModes() override {
    if (mpMap && mpMap->GetTypeByName(u"Static Object") == nullptr) mpMap->AddType(new cTypeStaticObject());
  }
};

class VykeMapReadAhead : public test::cMapDocumentFixture<cMapEditor>, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    cTypeStaticObject::SetDefaultsFile(mFolder.Path("StaticObjectDefaults.lst"));
    ASSERT_NO_FATAL_FAILURE(StartEditor(new cMapEditor()));
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
    // Mesh i: a cube scaled by 1 + i whose image "tex_i.dds" names its material, "tex_i.mat".
    mFolder.MakeFolder("res");
    for (int i = 0; i < kMeshes; ++i) {
      const std::string sNumber = std::to_string(i);
      ASSERT_TRUE(test::SaveSolidDds(mFolder.Path("res/tex_" + sNumber + ".dds"), static_cast<unsigned char>(40 * i),
                                     100, 200));
      mFolder.Write("res/tex_" + sNumber + ".mat", "<Material><Main Type=\"SolidDiffuse\" /><TextureUnits><Diffuse File=\"tex_" +
                                                       sNumber + ".dds\" /></TextureUnits></Material>");
      const std::string sScale = std::to_string(1 + i);
      const std::string sMaterials =
          "<library_images><image id=\"img\"><init_from>tex_" + sNumber +
          ".dds</init_from></image></library_images><library_effects><effect id=\"fx\"><profile_COMMON><technique>"
          "<phong><diffuse><texture texture=\"img\"/></diffuse></phong></technique></profile_COMMON></effect>"
          "</library_effects><library_materials><material id=\"mat\"><instance_effect url=\"#fx\"/></material>"
          "</library_materials>";
      mFolder.Write("res/mesh_" + sNumber + ".dae",
                    test::DaeDocument(test::DaeAsset(), sMaterials + "<library_geometries>" +
                                                            test::DaeCubeGeometry("cube") + "</library_geometries>" +
                                                            test::DaeScene("<node id=\"n\" name=\"Cube\"><scale>" + sScale +
                                                                           " " + sScale + " " + sScale +
                                                                           "</scale><instance_geometry url=\"#cube\"/></node>")));
    }
    mpEngine->GetResources()->AddResourceDir(mFolder.Path("res"), true);
  }

  // Object i uses mesh i modulo the mesh count, in the current user's section.
  void PlaceObjects() {
    ASSERT_NE(mpMap->GetCurrentUser(), nullptr);
    cXmlElement element("StaticObject", nullptr);
    element.SetAttributeInt("FileIndex", -1);
    element.SetAttributeString("Section", cString::To8Char(mpMap->GetCurrentUser()->GetID()));
    for (int i = 0; i < kObjects; ++i) {
      element.SetAttributeInt("ID", 1 + i);
      element.SetAttributeString("Name", "object_" + std::to_string(i));
      element.SetAttributeString("Filename", "mesh_" + std::to_string(i % kMeshes) + ".dae");
      element.SetAttributeVector3f("WorldPos", cVector3f(static_cast<float>(3 * i), 0, 0));
      iEdObject* pObject = iEdObjectData::CreateObjectFromElement(mpMap->GetMainObjectContainer(), &element);
      ASSERT_NE(pObject, nullptr);
      pObject->FinishCreation(true);
    }
  }

  // Each object with its mesh's file, the sub-meshes' vertex and index counts, bounds, and the
  // materials' files with their diffuse textures' files and sizes.
  std::vector<std::string> DescribeObjects() {
    std::vector<std::string> vObjects;
    cEdObjectIterator it;
    mpMap->GetMainObjectContainer()->GetObjectIterator(it, false);
    while (it.HasNext()) {
      auto* pObject = dynamic_cast<cEdObjStaticObject*>(it.Next());
      if (pObject == nullptr) continue;
      std::string sText = cString::To8Char(pObject->GetName());
      iEngineMesh* pEngineMesh = pObject->GetEngineMesh();
      cMesh* pMesh = pEngineMesh ? pEngineMesh->GetMesh() : nullptr;
      if (pMesh == nullptr) {
        vObjects.push_back(sText + " without mesh");
        continue;
      }
      sText += " " + cString::To8Char(pMesh->GetFullPath());
      for (int i = 0; i < pMesh->GetSubMeshNum(); ++i) {
        cSubMesh* pSub = pMesh->GetSubMesh(static_cast<unsigned int>(i));
        iVertexBuffer* pVtx = pSub->GetVertexBuffer();
        sText += " [" + std::to_string(pVtx ? pVtx->GetVertexNum() : -1) + "/" +
                 std::to_string(pVtx ? pVtx->GetIndexNum() : -1) + " max " +
                 std::to_string(pSub->GetBoundingMax().x);
        cMaterial* pMaterial = pSub->GetMaterial();
        iTexture* pTexture = pMaterial ? pMaterial->GetTexture(eMaterialTexture_Diffuse) : nullptr;
        sText += pMaterial ? " " + cString::To8Char(pMaterial->GetFullPath()) : std::string(" no material");
        if (pTexture)
          sText += " " + cString::To8Char(pTexture->GetFullPath()) + " " + std::to_string(pTexture->GetWidth());
        sText += "]";
      }
      vObjects.push_back(sText);
    }
    std::sort(vObjects.begin(), vObjects.end());
    return vObjects;
  }
};

TEST_P(VykeMapReadAhead, MapOpenedWithItsMeshesReadAhead_HasTheObjectsAsPlaced) {
  ASSERT_NO_FATAL_FAILURE(PlaceObjects());
  const std::vector<std::string> vPlaced = DescribeObjects();
  ASSERT_EQ(vPlaced.size(), static_cast<size_t>(kObjects));
  EXPECT_NE(vPlaced[1].find("mesh_1.dae ["), std::string::npos) << vPlaced[1];
  EXPECT_NE(vPlaced[1].find("tex_1.mat"), std::string::npos) << vPlaced[1];
  EXPECT_NE(vPlaced[1].find("tex_1.dds 4]"), std::string::npos) << vPlaced[1];
  const tWString sPath = mFolder.Path(std::string("level.") + GetParam());
  ASSERT_TRUE(mpMap->Save(sPath));

  // Emptied, so the open loads every mesh, material and texture again.
  mpEditor->New();
  ASSERT_EQ(mpEngine->GetResources()->GetMeshManager()->GetResourceNum(), 0u);
  test::cLogCapture log;
  ASSERT_TRUE(mpMap->Load(sPath));
  EXPECT_EQ(DescribeObjects(), vPlaced);
  EXPECT_EQ(log.CountContaining("ERROR"), 0);
  EXPECT_EQ(mpEngine->GetResources()->GetReadAhead(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Formats, VykeMapReadAhead, ::testing::Values("vkm", "map"),
                         [](const auto& aInfo) { return std::string(aInfo.param) == "vkm" ? "Split" : "Old"; });

}  // namespace
}  // namespace vyke
