// The whole script API in its master order on one back end: no registration fails or is held
// back, an empty module builds, the modules come in their order and the GUI's types carry the
// number of declarations their classes have.

#include <angelscript.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script_api/GuiScriptParts.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"

namespace vyke::test {
namespace {

class ScriptApiHealthTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mpEngine = new cScriptApiTestEngine();
    mvManifest = ScriptRegistrationManifest();
  }
  static void TearDownTestSuite() {
    delete mpEngine;
    mpEngine = nullptr;
  }

  // The declarations registered on the type, its casts left out.
  static int MethodCount(const std::string& asType) {
    const std::string sPrefix = "method " + asType + " ";
    int lCount = 0;
    for (const std::string& sLine : mvManifest) {
      if (sLine.rfind(sPrefix, 0) != 0) continue;
      if (sLine.find("@ opCast()") != std::string::npos || sLine.find("@ opImplCast()") != std::string::npos) continue;
      ++lCount;
    }
    return lCount;
  }

  static cScriptApiTestEngine* mpEngine;
  static tStringVec mvManifest;
};
cScriptApiTestEngine* ScriptApiHealthTest::mpEngine = nullptr;
tStringVec ScriptApiHealthTest::mvManifest;

TEST_F(ScriptApiHealthTest, TheFullOrderRegistersWithoutAScriptErrorAndAnEmptyModuleBuilds) {
  // Not one line: no refused registration (those carry the script label) and no warning.
  for (const std::string& sLine : mpEngine->RegistrationLog()) ADD_FAILURE() << sLine;
  // Nor one the GUI module left out for a type no module before it registered.
  std::string sHeldBack;
  for (const std::string& sDecl : GuiHeldBackDeclarations()) sHeldBack += "\n  " + sDecl;
  EXPECT_TRUE(GuiHeldBackDeclarations().empty()) << GuiHeldBackDeclarations().size() << " held back:" << sHeldBack;
  std::string sMessages;
  EXPECT_NE(mpEngine->Build("empty", "void main() {}", &sMessages), nullptr) << sMessages;
}

TEST_F(ScriptApiHealthTest, ModulesComeInTheMasterOrder) {
  const std::vector<std::string> vOrder = {"enums", "math types", "color", "date and id", "string types", "array",
                                           "containers", "graphics", "sound", "input", "gui", "scene", "physics",
                                           "data", "ai and events", "cMath", "cString", "cSystem", "engine",
                                           "cScript"};
  std::vector<std::string> vModules;
  for (const std::string& sLine : mvManifest) {
    if (sLine.rfind("module ", 0) == 0) vModules.push_back(sLine.substr(7));
  }
  EXPECT_EQ(vModules, vOrder);
  // None of them is a stub that only opens its registration.
  for (size_t i = 0; i < mvManifest.size(); ++i) {
    if (mvManifest[i].rfind("module ", 0) != 0) continue;
    const bool bEmpty = i + 1 == mvManifest.size() || mvManifest[i + 1].rfind("module ", 0) == 0;
    EXPECT_FALSE(bEmpty) << mvManifest[i] << " registers nothing";
  }
}

TEST_F(ScriptApiHealthTest, TheGuiTypesCarryTheirDeclarations) {
  const std::pair<const char*, int> kCounts[] = {
      {"iWidget", 63},       {"cWidgetGroup", 63},       {"cWidgetWindow", 70}, {"cWidgetTextBox", 89},
      {"iWidgetMenu", 83},   {"cWidgetContextMenu", 84}, {"cGuiSet", 65},       {"cWidgetListBox", 63},
      {"cWidgetSingleValueSlider", 63 + 6}, {"cWidgetRangeSlider", 63 + 10},
      // and the word-wrap form without the row-end array beside the one with it
      {"cImGui", 180 + 1},
  };
  for (const auto& [pType, lCount] : kCounts) EXPECT_EQ(MethodCount(pType), lCount) << pType;
}

}  // namespace
}  // namespace vyke::test
