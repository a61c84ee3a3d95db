// A map whose static objects use several meshes, each with its material and texture, opened
// while the mesh files are read ahead on worker threads: every object stands with the mesh,
// material and texture it had when it was placed (loaded plainly), in both formats.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    // A mesh file cut short, which does not load.
    mFolder.Write("res/broken.dae", "<COLLADA><library_geometries><geometry id=");
    mpEngine->GetResources()->AddResourceDir(mFolder.Path("res"), true);
  }

  // Object i uses mesh i modulo the mesh count, in the current user's section.
  void PlaceObjects() {
    std::vector<std::string> vFiles;
    for (int i = 0; i < kObjects; ++i) vFiles.push_back("mesh_" + std::to_string(i % kMeshes) + ".dae");
    PlaceObjects(vFiles);
  }

  // Object i with file i.
  void PlaceObjects(const std::vector<std::string>& avFiles) {
    ASSERT_NE(mpMap->GetCurrentUser(), nullptr);
    cXmlElement element("StaticObject", nullptr);
    element.SetAttributeInt("FileIndex", -1);
    element.SetAttributeString("Section", cString::To8Char(mpMap->GetCurrentUser()->GetID()));
    for (size_t i = 0; i < avFiles.size(); ++i) {
      element.SetAttributeInt("ID", 1 + static_cast<int>(i));
      element.SetAttributeString("Name", "object_" + std::to_string(i));
      element.SetAttributeString("Filename", avFiles[i]);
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

// Objects naming one file share its mesh, each with a user of its own and none left over; each
// object naming a file that does not load fails as one alone does, with the same log lines.
TEST_P(VykeMapReadAhead, ObjectsShareTheMeshOfTheirFileAndEachOneOfABrokenFileFails) {
  const std::string kSpare = "mesh_" + std::to_string(kMeshes - 1) + ".dae";
  auto openLogged = [&](const std::vector<std::string>& avFiles, const std::string& asMap) {
    mpEditor->New();
    PlaceObjects(avFiles);
    const tWString sPath = mFolder.Path(asMap + "." + GetParam());
    EXPECT_TRUE(mpMap->Save(sPath));
    // An object cannot be placed with a file that does not load: the saved map names it instead
    // of the spare mesh.
    for (const auto& entry : std::filesystem::directory_iterator(mFolder.Root())) {
      if (entry.path().filename().string().rfind(asMap, 0) != 0) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string sText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      in.close();
      for (size_t lAt = sText.find(kSpare); lAt != std::string::npos; lAt = sText.find(kSpare, lAt))
        sText.replace(lAt, kSpare.size(), "broken.dae");
      std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << sText;
    }
    mpEditor->New();
    test::cLogCapture log;
    EXPECT_TRUE(mpMap->Load(sPath));
    // The object's new ID, which follows its place, left out.
    std::vector<std::string> vErrors;
    for (std::string sLine : log.Lines()) {
      if (sLine.find("ERROR") == std::string::npos) continue;
      const size_t lID = sLine.find("ID: ");
      if (lID != std::string::npos) sLine.erase(lID + 4, sLine.find_first_not_of("0123456789", lID + 4) - lID - 4);
      vErrors.push_back(sLine);
    }
    return vErrors;
  };
  // The lines of the one object, object_0, as objects 1, 3 and 5 would write them.
  const std::vector<std::string> vOne = openLogged({kSpare}, "one");
  ASSERT_FALSE(vOne.empty());
  std::vector<std::string> vExpected;
  for (const char* sName : {"object_1", "object_3", "object_5"}) {
    for (std::string sLine : vOne) {
      const size_t lAt = sLine.find("object_0");
      if (lAt != std::string::npos) sLine.replace(lAt, 8, sName);
      vExpected.push_back(sLine);
    }
  }
  std::vector<std::string> vThree =
      openLogged({"mesh_0.dae", kSpare, "mesh_1.dae", kSpare, "mesh_0.dae", kSpare}, "three");
  std::sort(vExpected.begin(), vExpected.end());
  std::sort(vThree.begin(), vThree.end());
  EXPECT_EQ(vThree, vExpected);

  std::vector<std::string> vMeshes;
  cEdObjectIterator it;
  mpMap->GetMainObjectContainer()->GetObjectIterator(it, false);
  while (it.HasNext()) {
    auto* pObject = dynamic_cast<cEdObjStaticObject*>(it.Next());
    ASSERT_NE(pObject, nullptr);
    iEngineMesh* pEngineMesh = pObject->GetEngineMesh();
    cMesh* pMesh = pEngineMesh ? pEngineMesh->GetMesh() : nullptr;
    const std::string sFile = pMesh ? cString::GetFileName(cString::To8Char(pMesh->GetFullPath())) : "none";
    vMeshes.push_back(cString::To8Char(pObject->GetName()) + " " + sFile + " " +
                      std::to_string(pMesh ? pMesh->GetUserCount() : 0));
  }
  std::sort(vMeshes.begin(), vMeshes.end());
  EXPECT_EQ(vMeshes,
            (std::vector<std::string>{"object_0 mesh_0.dae 2", "object_2 mesh_1.dae 1", "object_4 mesh_0.dae 2"}));
  EXPECT_EQ(mpEngine->GetResources()->GetMeshManager()->GetResourceNum(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Formats, VykeMapReadAhead, ::testing::Values("vkm", "map"),
                         [](const auto& aInfo) { return std::string(aInfo.param) == "vkm" ? "Split" : "Old"; });

}  // namespace
}  // namespace vyke
