// A level folder whose file index names its meshes beside the map (by bare name, or below the
// map's folder), copied somewhere else on disk and opened in the editor from the program's
// folder: every object finds its mesh, in both map formats, and only a mesh that is really gone
// is reported.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "app/Mapwright.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdObjectContainer.h"
#include "engine/resources/Resources.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "tests/app/MapEditSupport.h"
#include "tests/app/ProgramRunner.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {
namespace {

namespace fs = std::filesystem;

// The meshes of the level, as its file index will name them after the copy.
struct cLevelMesh {
  const char* msObject;
  const char* msFile;     // below the level's folder, or in the program's resource folders
  const char* msIndexed;  // the index entry's path
  bool mbInLevel;
};
const cLevelMesh kMeshes[] = {
    {"Crate", "accept_crate.dae", "accept_crate.dae", true},
    {"Barrel", "meshes/barrel.dae", "meshes/barrel.dae", true},
    // Neither where the working folder nor where the map's folder would have it.
    {"Box", "core_box.msh", "models/core_box.msh", false},
    {"Lost", "gone.dae", "gone.dae", true},
};

// Saves the level in both formats from an editor of a child process, so that the folder the
// meshes were made in never becomes a resource folder of the editor that opens the copy.
bool GenerateLevel(const fs::path& aFolder) {
  const pid_t lPid = fork();
  if (lPid == 0) {
    int lResult = 1;
    {
      cHomeEnvironment home;
      cWorkingFolder install{fs::path(VYKE_PROGRAM_PATH).parent_path()};
      setenv("VYKE_HEADLESS", "1", 1);
      cMapwright* pEditor = cMapwright::GetInstance(u"");
      cEngine* pEngine = pEditor->Init(nullptr);
      if (pEngine) {
        pEngine->GetResources()->AddResourceDir(cString::To16Char(aFolder.string()), true);
        auto* pMap = dynamic_cast<cVykeMap*>(pEditor->GetWorld());
        bool bMade = true;
        int lId = 0;
        for (const cLevelMesh& mesh : kMeshes) {
          ++lId;
          const std::string sPath = mesh.mbInLevel ? (aFolder / mesh.msFile).string() : mesh.msFile;
          bMade &= MakeStaticObject(pMap, mesh.msObject, lId, sPath,
                                    cVector3f(static_cast<float>(lId) * 3, 0, 0)) != nullptr;
        }
        if (bMade && pMap->SaveAs(cString::To16Char((aFolder / "level.vkm").string())) &&
            pMap->SaveAs(cString::To16Char((aFolder / "level_old.map").string()))) {
          lResult = 0;
        }
      }
      delete pEditor;
      delete pEngine;
    }
    _exit(lResult);
  }
  int lStatus = 0;
  return lPid > 0 && waitpid(lPid, &lStatus, 0) == lPid && WIFEXITED(lStatus) && WEXITSTATUS(lStatus) == 0;
}

class MapwrightMeshesBesideTheMapTest : public ::testing::Test {
 protected:
  void TearDown() override {
    delete mpEditor;
    delete mpEngine;
    SetLogFile(u"/dev/null");
  }

  cTempFolder mFolder;
  cMapwright* mpEditor = nullptr;
  cEngine* mpEngine = nullptr;
};

TEST_F(MapwrightMeshesBesideTheMapTest, ACopiedLevelFolderOpensWithEveryMeshThatIsThere) {
  const fs::path made = mFolder.Root() / "made";
  fs::create_directories(made / "meshes");
  for (const cLevelMesh& mesh : kMeshes) {
    if (mesh.mbInLevel) WriteText(made / mesh.msFile, CubeDocument());
  }
  ASSERT_TRUE(GenerateLevel(made));

  // The copy: somewhere else, the indices' paths as the level's folder holds the files, the
  // folder it was made in gone, one mesh removed.
  const fs::path copy = mFolder.Root() / "elsewhere" / "copied level";
  fs::create_directories(copy.parent_path());
  fs::copy(made, copy, fs::copy_options::recursive);
  fs::remove_all(made);
  fs::remove(copy / "gone.dae");
  int lRewritten = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(copy)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".dae") continue;
    std::string sText = ReadText(entry.path());
    const std::string sBefore = sText;
    for (const cLevelMesh& mesh : kMeshes) {
      const std::string sName = fs::path(mesh.msFile).filename().string();
      sText = std::regex_replace(sText, std::regex("Path=\"[^\"]*" + sName + "\""),
                                 std::string("Path=\"") + mesh.msIndexed + "\"");
    }
    if (sText != sBefore) {
      WriteText(entry.path(), sText);
      ++lRewritten;
    }
  }
  // The split format's static-object track and the old format's map file.
  ASSERT_EQ(lRewritten, 2);

  cHomeEnvironment home;
  cWorkingFolder install{fs::path(VYKE_PROGRAM_PATH).parent_path()};
  setenv("VYKE_HEADLESS", "1", 1);
  mpEditor = cMapwright::GetInstance(u"");
  mpEngine = mpEditor->Init(nullptr);
  ASSERT_NE(mpEngine, nullptr);
  auto* pWorld = dynamic_cast<iEdWorld*>(mpEditor->GetWorld());
  ASSERT_NE(pWorld, nullptr);

  for (const char* sMap : {"level.vkm", "level_old.map"}) {
    SCOPED_TRACE(sMap);
    cLogCapture log;
    ASSERT_TRUE(pWorld->Load(cString::To16Char((copy / sMap).string())));
    // The removed mesh alone is missed: by the index, then by its object.
    EXPECT_EQ(log.CountContaining("Indexed file"), 1);
    EXPECT_EQ(log.Count("ERROR: Indexed file 'gone.dae' not found\n"), 1);
    // Only meshes count here: an index or a texture that a machine's own folders lack is not
    // what the copy is about. What was missed is listed where the count fails.
    EXPECT_EQ(log.CountContaining("Mesh file not found"), 1) << [&log] {
      std::string sMissed;
      for (const std::string& sLine : log.Lines()) {
        if (sLine.find("not found") != std::string::npos) sMissed += sLine;
      }
      return sMissed;
    }();
    EXPECT_EQ(log.Count("ERROR: Mesh file not found for object Lost\n"), 1);
    int lWithMesh = 0;
    cEdObjectIterator it;
    pWorld->GetMainObjectContainer()->GetObjectIterator(it, false);
    while (it.HasNext()) {
      auto* pStatic = dynamic_cast<cEdObjStaticObject*>(it.Next());
      if (pStatic == nullptr) continue;
      const std::string sName = cString::To8Char(pStatic->GetName());
      const bool bHasMesh = pStatic->GetEngineMesh() != nullptr && pStatic->GetEngineMesh()->GetMesh() != nullptr;
      EXPECT_EQ(bHasMesh, sName != "Lost") << sName;
      lWithMesh += bHasMesh ? 1 : 0;
    }
    EXPECT_EQ(lWithMesh, 3);
  }
}

}  // namespace
}  // namespace vyke::test
