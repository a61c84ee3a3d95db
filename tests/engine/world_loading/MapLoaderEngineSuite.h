#pragma once

// The fixture of the map and entity loader suites: one engine on the virtual display for the
// whole suite, started in the installation folder with its resources, and a temporary folder of
// the suite's own files. Each case has a folder of its own, and the worlds it keeps in mvWorlds
// go at its end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/setup/Engine.h"
#include "engine/setup/SDLEngineSetup.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/TempFolder.h"

namespace vyke {

class cMapLoaderEngineSuite : public ::testing::Test {
 protected:
  // Makes the engine and the suite's folder, gpEngine staying null when it cannot. The suite's
  // SetUpTestSuite then writes its files in the folder and adds them with AddSuiteResourceDir.
  static void StartEngine() {
    gsOldDir = cSystem::GetWorkingDir();
    ASSERT_TRUE(cSystem::SetWorkingDir(cString::To16Char(std::string(VYKE_TEST_BIN_DIR) + "/../bin")));
    cEngineInitVars vars;
    vars.mlScreenWidth = 160;
    vars.mlScreenHeight = 120;
    vars.msResourceDirsFile = "resources.cfg";
    gpEngine = CreateEngine(0, -1, vars);
    ASSERT_NE(gpEngine, nullptr);
    // The loaders' shapes, bodies and settings are read back from recording worlds.
    gpEngine->GetPhysics()->SetLowLevelPhysics(nullptr);
    gpSuiteFiles = new test::cTempFolder();
  }
  // A folder within the suite's folder, and all below it, as a resource folder of the engine.
  static void AddSuiteResourceDir(const std::string& asFolder) {
    gpEngine->GetResources()->AddResourceDir(gpSuiteFiles->Path(asFolder), true);
  }
  static void TearDownTestSuite() {
    delete gpEngine;
    delete gpSuiteFiles;
    gpEngine = nullptr;
    gpSuiteFiles = nullptr;
    cSystem::SetWorkingDir(gsOldDir);
  }
  void TearDown() override {
    for (cWorld* pWorld : mvWorlds) gpEngine->GetScene()->DestroyWorld(pWorld);
  }

  static inline cEngine* gpEngine = nullptr;
  static inline test::cTempFolder* gpSuiteFiles = nullptr;
  static inline tWString gsOldDir;
  test::cTempFolder mFolder;
  std::vector<cWorld*> mvWorlds;
};

}  // namespace vyke
