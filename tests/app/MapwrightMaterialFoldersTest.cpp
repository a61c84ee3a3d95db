// Materials taken from folders that only a browser had opened, in folders of their own (no
// lookup folder holds them), each naming its picture beside it: a decal's, the terrain's base
// material, a billboard's, a plane's and a static object's mesh's. A map made with them is saved
// by one editor process and opened by a fresh one, under another home folder each time, in both
// formats: every material loads with its picture, as it did where it was picked. The folders lie
// once in the program's folder and once below the map's, outside the program's folder.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Mapwright.h"
#include "editor/browsers/EditorObjectIndexTextures.h"
#include "editor/map/VykeMap.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainMaterial.h"
#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdObjBillboard.h"
#include "editor/world/EdObjDecal.h"
#include "editor/world/EdObjPrimitive.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Billboard.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {
namespace {

namespace fs = std::filesystem;

// One material per object, in a folder of its own below the assets' root, with its picture.
struct cMaterialFile {
  const char* msObject;
  const char* msFolder;
  const char* msName;  // the material file; its picture is the same name with ".tga"
  const char* msType;
};
const cMaterialFile kMaterials[] = {
    {"spot", "decals", "spot", "Decal"},
    {"ground", "terrain", "water_rock", "Terrain"},
    {"sign", "signs", "sign", "Translucent"},
    {"floor", "floors", "floor", "SolidDiffuse"},
    // The mesh's material, found beside the mesh by the name of the image its document names.
    {"crate", "crates", "wood", "SolidDiffuse"},
};

// A 2 x 2 grey picture: an uncompressed true-colour TGA, bottom row first.
std::string TinyTga() {
  std::string sTga(18, '\0');
  sTga[2] = 2;
  sTga[12] = 2;
  sTga[14] = 2;
  sTga[16] = 24;
  return sTga + std::string(2 * 2 * 3, '\x80');
}

void WriteFile(const fs::path& aPath, const std::string& asText) {
  fs::create_directories(aPath.parent_path());
  std::ofstream(aPath, std::ios::binary) << asText;
}

std::string ReadFile(const fs::path& aPath) {
  std::ifstream in(aPath);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAssets(const fs::path& aRoot) {
  for (const cMaterialFile& mat : kMaterials) {
    const fs::path folder = aRoot / mat.msFolder;
    WriteFile(folder / (std::string(mat.msName) + ".mat"),
              std::string("<Material><Main Type=\"") + mat.msType + "\" /><TextureUnits><Diffuse File=\"" +
                  mat.msName + ".tga\" /></TextureUnits></Material>");
    WriteFile(folder / (std::string(mat.msName) + ".tga"), TinyTga());
  }
  // The mesh's document names "maps/wood.png": the material file is "wood.mat" beside the mesh.
  WriteFile(aRoot / "crates" / "crate.dae", UnitCubeDocument());
}

// The picture a material draws with, or what is missing.
std::string PictureOf(cMaterial* apMaterial) {
  if (apMaterial == nullptr) return "no material";
  iTexture* pTexture = apMaterial->GetTexture(eMaterialTexture_Diffuse);
  return pTexture ? cString::To8Char(pTexture->GetFullPath()) : "no picture";
}

cMaterial* FirstSubMeshMaterial(cMesh* apMesh) {
  return apMesh && apMesh->GetSubMeshNum() > 0 ? apMesh->GetSubMesh(0)->GetMaterial() : nullptr;
}

// Runs the body in a child process with an editor of its own under a home folder of its own,
// started from the program's folder; false when the editor did not start or the body failed.
template <class F>
bool InFreshEditor(F aBody) {
  const pid_t lPid = fork();
  if (lPid == 0) {
    int lResult = 1;
    {
      cHomeEnvironment home;
      cWorkingFolder install{fs::path(VYKE_PROGRAM_PATH).parent_path()};
      setenv("VYKE_HEADLESS", "1", 1);
      cMapwright* pEditor = cMapwright::GetInstance(u"");
      cEngine* pEngine = pEditor->Init(nullptr);
      auto* pMap = pEngine ? dynamic_cast<cVykeMap*>(pEditor->GetWorld()) : nullptr;
      if (pMap && aBody(pEditor, pMap)) lResult = 0;
      delete pEditor;
      delete pEngine;
    }
    _exit(lResult);
  }
  int lStatus = 0;
  return lPid > 0 && waitpid(lPid, &lStatus, 0) == lPid && WIFEXITED(lStatus) && WEXITSTATUS(lStatus) == 0;
}

// Makes the map as the designer does: each folder opened in the texture browser (which makes it
// a resource folder for this run), each material named as its input stores it, then saved in
// both formats.
bool MakeMap(cMapwright* apEditor, cVykeMap* apMap, const fs::path& aAssets, const fs::path& aMaps) {
  std::vector<std::string> vStored;
  for (const cMaterialFile& mat : kMaterials) {
    const fs::path folder = aAssets / mat.msFolder;
    cEditorObjectIndexTextures browsed(apEditor, cString::To16Char(folder.string()), "tga,mat");
    browsed.Rebuild();
    const fs::path file = folder / (std::string(mat.msName) + ".mat");
    vStored.push_back(cString::To8Char(apEditor->GetRelativePath(cString::To16Char(file.string()))));
  }
  const std::string sMesh =
      cString::To8Char(apEditor->GetRelativePath(cString::To16Char((aAssets / "crates" / "crate.dae").string())));
  cXmlElement root("Objects", nullptr);
  auto Make = [&](const std::string& asElement,
                  const std::vector<std::pair<std::string, std::string>>& avAttributes) -> iEdObject* {
    cXmlElement* pElement = root.CreateChildElement(asElement);
    pElement->SetAttributeString("Section", apEditor->GetUserId());
    for (const auto& [sName, sValue] : avAttributes) pElement->SetAttributeString(sName, sValue);
    iEdObject* pObject = iEdObjectData::CreateObjectFromElement(apMap->GetMainObjectContainer(), pElement);
    if (pObject) pObject->FinishCreation(true);
    return pObject;
  };
  bool bMade = Make("Plane", {{"Name", "floor"}, {"ID", "1"}, {"Material", vStored[3]}, {"WorldPos", "-5 0 -5"},
                              {"StartCorner", "0 0 0"}, {"EndCorner", "10 0 10"}}) != nullptr;
  bMade &= Make("Decal", {{"Name", "spot"}, {"ID", "2"}, {"MaterialIndex", "-1"}, {"Material", vStored[0]},
                          {"WorldPos", "0 0 -2"}, {"Scale", "2 1 2"}, {"Offset", "0.05"}}) != nullptr;
  bMade &= Make("Billboard", {{"Name", "sign"}, {"ID", "3"}, {"MaterialFile", vStored[2]}, {"WorldPos", "0 3 0"},
                              {"BillboardSize", "2 1"}}) != nullptr;
  bMade &= Make("StaticObject", {{"Name", "crate"}, {"ID", "4"}, {"FileIndex", "-1"}, {"Filename", sMesh},
                                 {"WorldPos", "3 0 0"}}) != nullptr;
  cEdTerrain* pTerrain = apMap->GetTerrain();
  pTerrain->SetActive(true);
  pTerrain->GetBaseMaterial()->SetFile(vStored[1]);
  apMap->GetMainObjectContainer()->UpdateModifiedObjects();
  return bMade && apMap->SaveAs(cString::To16Char((aMaps / "level.vkm").string())) &&
         apMap->SaveAs(cString::To16Char((aMaps / "level_old.map").string()));
}

// What the opened map draws each object with, one line per object in name order, after every
// log line about a material or a texture that did not load.
bool OpenAndReport(cVykeMap* apMap, const fs::path& aMap, const fs::path& aReport) {
  std::string sReport;
  {
    cLogCapture log;
    if (!apMap->Load(cString::To16Char(aMap.string()))) return false;
    // As the first frame after the load does: the billboards make their engine billboards.
    apMap->GetMainObjectContainer()->UpdateModifiedObjects();
    for (const std::string& sLine : log.Lines())
      if (sLine.find("Couldn't") != std::string::npos) sReport += "log: " + sLine;
  }
  std::vector<std::string> vLines;
  cEdObjectIterator it;
  apMap->GetMainObjectContainer()->GetObjectIterator(it, false);
  while (it.HasNext()) {
    iEdObject* pObject = it.Next();
    const std::string sName = cString::To8Char(pObject->GetName());
    std::string sPicture;
    if (auto* pDecal = dynamic_cast<cEdObjDecal*>(pObject)) {
      sPicture = pDecal->GetMesh() ? PictureOf(FirstSubMeshMaterial(pDecal->GetMesh())) : "no decal mesh";
    } else if (auto* pBillboard = dynamic_cast<cEdObjBillboard*>(pObject)) {
      sPicture = pBillboard->GetEngineBillboard() ? PictureOf(pBillboard->GetEngineBillboard()->GetMaterial())
                                                  : "no billboard";
    } else if (auto* pStatic = dynamic_cast<cEdObjStaticObject*>(pObject)) {
      iEngineMesh* pMesh = pStatic->GetEngineMesh();
      sPicture = pMesh ? PictureOf(FirstSubMeshMaterial(pMesh->GetMesh())) : "no mesh";
    } else if (auto* pPrimitive = dynamic_cast<iEdScnObjPrimitive*>(pObject)) {
      iEngineMesh* pMesh = pPrimitive->GetEngineMesh();
      sPicture = pMesh ? PictureOf(pMesh->GetMaterial()) : "no mesh";
    } else {
      continue;
    }
    vLines.push_back(sName + ": " + sPicture + "\n");
  }
  vLines.push_back("ground: " + PictureOf(apMap->GetTerrain()->GetBaseMaterial()->GetMaterial()) + "\n");
  std::sort(vLines.begin(), vLines.end());
  for (const std::string& sLine : vLines) sReport += sLine;
  WriteFile(aReport, sReport);
  return true;
}

class MapwrightMaterialFoldersTest : public ::testing::Test {
 protected:
  void TearDown() override {
    std::error_code error;
    if (!mInstalled.empty()) fs::remove_all(mInstalled, error);
  }
  cTempFolder mFolder;
  fs::path mInstalled;
};

TEST_F(MapwrightMaterialFoldersTest, MaterialsFromBrowsedFoldersDrawWithTheirPicturesInAFreshEditor) {
  const fs::path bin = fs::path(VYKE_PROGRAM_PATH).parent_path();
  mInstalled = bin / ("material_folders_" + std::to_string(getpid()));
  struct cCase {
    const char* msWhere;
    fs::path mAssets;
    fs::path mMaps;
  };
  const cCase vCases[] = {
      {"in the program's folder", mInstalled, mFolder.Root() / "maps"},
      {"below the map's folder", mFolder.Root() / "level" / "assets", mFolder.Root() / "level"},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msWhere);
    WriteAssets(c.mAssets);
    fs::create_directories(c.mMaps);
    ASSERT_TRUE(InFreshEditor([&](cMapwright* apEditor, cVykeMap* apMap) { return MakeMap(apEditor, apMap, c.mAssets, c.mMaps); }));
    // The saves name every material where the program's folder leads to it, never by its place on
    // this machine.
    const std::string sOld = ReadFile(c.mMaps / "level_old.map");
    EXPECT_EQ(sOld.find("\"" + c.mAssets.string()), std::string::npos);

    // Every object's picture from its material's folder, in name order, and no failed load.
    std::vector<std::string> vWant;
    for (const cMaterialFile& mat : kMaterials)
      vWant.push_back(std::string(mat.msObject) + ": " +
                      (c.mAssets / mat.msFolder / (std::string(mat.msName) + ".tga")).string() + "\n");
    std::sort(vWant.begin(), vWant.end());
    std::string sWant;
    for (const std::string& sLine : vWant) sWant += sLine;
    for (const char* sMap : {"level.vkm", "level_old.map"}) {
      SCOPED_TRACE(sMap);
      const fs::path report = mFolder.Root() / "report.txt";
      fs::remove(report);
      ASSERT_TRUE(InFreshEditor([&](cMapwright*, cVykeMap* apMap) { return OpenAndReport(apMap, c.mMaps / sMap, report); }));
      EXPECT_EQ(ReadFile(report), sWant);
    }
  }
}

}  // namespace
}  // namespace vyke::test
