#include <gtest/gtest.h>

#include "engine/resources/ResourceVarsObject.h"
#include "engine/system/ConfigFile.h"
#include "engine/world_loading/EntityBodyExtraData.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using namespace AngelScript;

class DataScriptApiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpEngine = new test::cScriptApiTestEngine(); }
  static void TearDownTestSuite() {
    delete gpEngine;
    gpEngine = nullptr;
  }
  static test::cScriptApiTestEngine& Script() { return *gpEngine; }
  static test::cScriptApiTestEngine* gpEngine;
};
test::cScriptApiTestEngine* DataScriptApiTest::gpEngine = nullptr;

TEST_F(DataScriptApiTest, ResourceVariablesWithTheDefaultArgument) {
  EXPECT_TRUE(Script().RegistrationLog().empty()) << Script().RegistrationLog().front();
  asIScriptModule* pModule = Script().Build("vars", R"(
    tString Vars(cResourceVarsObject@ v) {
      v.AddVarFloat("x"); v.AddVarInt("n", 3); v.AddVarString("s", "door");
      return "" + (v.GetVarFloat("x", 7) == 0 ? "0" : "?") + " " + v.GetVarInt("n", 0) + " " + v.GetVarString("s", "") +
             " " + v.GetVarInt("none", 9);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  cResourceVarsObject vars;
  EXPECT_EQ(Script().RunWith(pModule, "tString Vars(cResourceVarsObject@)", &vars), "0 3 door 9");
  EXPECT_EQ(vars.GetVarFloat("x", 7), 0.0f);
}

// A configuration file set, saved and loaded again by a script; buffers are made by scripts.
TEST_F(DataScriptApiTest, ConfigurationFileAndBuffers) {
  test::cTempFolder folder;
  cConfigFile config(folder.Path("settings.cfg"));
  asIScriptModule* pModule = Script().Build("config", R"(
    tString Config(cConfigFile@ c) {
      c.SetInt("Screen", "Width", 640); c.SetVector2l("Screen", "Pos", cVector2l(3, 4)); c.SetBool("Sound", "On", true);
      c.EraseValue("Sound", "On");
      if (!c.Save()) return "not saved";
      c.SetInt("Screen", "Width", 1);
      tString s = "" + c.Load();
      cBinaryBuffer buffer; cBinaryBuffer@ other = buffer;
      return s + " " + c.GetInt("Screen", "Width", 0) + " " + c.GetVector2l("Screen", "Pos", cVector2l(0, 0)).y + " " +
             c.GetBool("Sound", "On", false) + " " + (other is buffer);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(Script().RunWith(pModule, "tString Config(cConfigFile@)", &config), "true 640 4 false true");
}

// The property is the loader's own matrix: a script's write shows in the record at once.
TEST_F(DataScriptApiTest, BodyExtraDataMatrixIsTheRecordsOwn) {
  asIScriptModule* pModule = Script().Build("bodydata", R"(
    tString Move(cEntityBodyExtraData@ d) {
      cVector3f v = d.m_mtxLocalTransform.GetTranslation();
      d.m_mtxLocalTransform.SetTranslation(cVector3f(v.x + 1, v.y, -4));
      return "" + int(v.x) + " " + int(v.y) + " " + int(v.z);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  cMatrixf mtx = cMatrixf_Identity;
  mtx.SetTranslation(cVector3f(2, 3, 5));
  std::vector<cEntityBodyExtraData> vRecords;
  vRecords.emplace_back(cMatrixf_Identity);
  vRecords.emplace_back(mtx);
  EXPECT_EQ(Script().RunWith(pModule, "tString Move(cEntityBodyExtraData@)", &vRecords[1]), "2 3 5");
  EXPECT_EQ(vRecords[1].m_mtxLocalTransform.GetTranslation(), cVector3f(3, 3, -4));
  EXPECT_EQ(vRecords[0].m_mtxLocalTransform.GetTranslation(), cVector3f(0, 0, 0));
  EXPECT_EQ(vRecords[1].GetScriptableClassName(), "cEntityBodyExtraData");
}

}  // namespace
}  // namespace vyke
