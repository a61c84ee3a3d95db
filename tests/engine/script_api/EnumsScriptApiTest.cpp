// The enum module against a back end that refuses every name: each group still makes every
// call, in order, and a registration outside a module's is logged and makes none.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/ScriptApiModules.h"
#include "engine/script_api/ScriptEnumRegistration.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NullLowLevelScript.h"

namespace vyke {
namespace {

// Refuses like the null back end and writes each call as the manifest's lines are written.
class cRefusingScript : public test::cNullLowLevelScript {
 public:
  bool RegisterEnum(const tString& asName) override {
    mvCalls.push_back("enum " + asName);
    return false;
  }
  bool RegisterEnumValue(const tString& asEnum, const tString& asName, int alValue) override {
    mvCalls.push_back("enumvalue " + asEnum + " " + asName + " " + std::to_string(alValue));
    return false;
  }
  std::vector<std::string> mvCalls;
};

TEST(EnumsScriptApiTest, EveryGroupGoesOnPastRefusedNames) {
  std::vector<std::string> vGolden;
  std::ifstream file(VYKE_SOURCE_DIR "/tests/fixtures/script_api/enums.manifest");
  for (std::string sLine; std::getline(file, sLine);) vGolden.push_back(sLine);
  ASSERT_FALSE(vGolden.empty());

  cRefusingScript script;
  RegisterEnumsScriptApi(&script);
  EXPECT_EQ(script.mvCalls, vGolden);
  BeginScriptRegistration(nullptr);
}

TEST(EnumsScriptApiTest, AGroupOutsideARegistrationLogsAndCallsNothing) {
  BeginScriptRegistration(nullptr);
  test::cLogCapture log;
  RegisterPhysicsEnums();
  EXPECT_EQ(log.CountContaining("Script registration of enum 'eCollideShapeType' before BeginScriptRegistration!"),
            1);
  EXPECT_EQ(log.CountContaining("before BeginScriptRegistration!"), 6);  // one per enumeration of the group
}

}  // namespace
}  // namespace vyke
