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
#include "tests/support/StartedEditorFixture.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {

template <class tEditor = cMapDocumentEditor>
class cMapDocumentFixture : public cStartedEditorFixture<tEditor> {
 protected:
  // Takes the editor and starts it: headless, UTC times and the C locale's numbers, an empty
  // start script in the home folder.
  void StartEditor(tEditor* apEditor) {
    setenv("TZ", "UTC", 1);
    tzset();
    std::setlocale(LC_NUMERIC, "C");
    this->mHome.Folder().Write("editor/default.vks", "void OnStart()\n{\n}\n");
    ASSERT_NO_FATAL_FAILURE(cStartedEditorFixture<tEditor>::StartEditor(apEditor));
    mpMap = this->mpEditor->mpMap;
    ASSERT_NE(mpMap, nullptr);
  }

  cTempFolder mFolder;
  cVykeMap* mpMap = nullptr;
};

}  // namespace vyke::test
