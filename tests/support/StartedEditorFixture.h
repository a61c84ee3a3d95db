#pragma once

// A test's own editor started over a real engine on the display, in the installation folder
// (VYKE_INSTALL_DIR of the test) with a scratch home, and shut down in TearDown as on exit: the
// editor keeps what it saves on exit, goes before its engine, and the log goes nowhere after.

#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/framework/Editor.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "tests/support/HomeEnvironment.h"

namespace vyke::test {

template <class tEditor>
class cStartedEditorFixture : public ::testing::Test {
 protected:
  // Takes the editor and starts it headless; a failure when it gives no engine.
  void StartEditor(tEditor* apEditor) {
    setenv("VYKE_HEADLESS", "1", 1);
    mpEditor = apEditor;
    mpEngine = mpEditor->Init(nullptr);
    ASSERT_NE(mpEngine, nullptr);
  }
  void TearDown() override {
    if (mpEditor) mpEditor->SaveOnExit();
    delete mpEditor;
    delete mpEngine;
    SetLogFile(u"/dev/null");
  }

  cHomeEnvironment mHome;
  cWorkingFolder mInstall{VYKE_INSTALL_DIR};
  tEditor* mpEditor = nullptr;
  cEngine* mpEngine = nullptr;
};

}  // namespace vyke::test
