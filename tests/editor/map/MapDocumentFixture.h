#pragma once

// A map document over a real engine: the test's own kind of map document editor started in a
// fresh home, from the installed data, and shut down in TearDown as on exit. A test's SetUp
// starts it, adds what its map needs (types, resource folders) and sends the reset.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>

#include "editor/framework/Editor.h"
#include "editor/map/VykeMap.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "tests/editor/map/MapDocumentEditor.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {

template <class tEditor = cMapDocumentEditor>
class cMapDocumentFixture : public ::testing::Test {
 protected:
  // Takes the editor and starts it: headless, UTC times and the C locale's numbers, an empty
  // start script in the home folder.
  void StartEditor(tEditor* apEditor) {
    setenv("VYKE_HEADLESS", "1", 1);
    setenv("TZ", "UTC", 1);
    tzset();
    std::setlocale(LC_NUMERIC, "C");
    mHome.Folder().Write("editor/default.vks", "void OnStart()\n{\n}\n");
    mpEditor = apEditor;
    mpEngine = mpEditor->Init(nullptr);
    ASSERT_NE(mpEngine, nullptr);
    mpMap = mpEditor->mpMap;
    ASSERT_NE(mpMap, nullptr);
  }
  void TearDown() override {
    if (mpEditor) mpEditor->SaveOnExit();
    delete mpEditor;
    delete mpEngine;
    SetLogFile(u"/dev/null");
  }

  cHomeEnvironment mHome;
  cWorkingFolder mInstall{VYKE_INSTALL_DIR};
  cTempFolder mFolder;
  tEditor* mpEditor = nullptr;
  cEngine* mpEngine = nullptr;
  cVykeMap* mpMap = nullptr;
};

}  // namespace vyke::test
