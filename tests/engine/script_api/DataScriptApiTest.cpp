#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/resources/ResourceVarsObject.h"
#include "engine/system/ConfigFile.h"
#include "engine/system/String.h"
#include "engine/world_loading/EntityBodyExtraData.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/LogCapture.h"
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

// Each kind of variable a script adds reads back as it was added; a name never added gives the
// default of its kind.
TEST_F(DataScriptApiTest, ResourceVariablesOfEveryKind) {
  asIScriptModule* pModule = Script().Build("vars_kinds", R"(
    tString Kinds(cResourceVarsObject@ v) {
      v.AddVarBool("on", true); v.AddVarVector2f("size", cVector2f(1.5f, -2));
      v.AddVarVector3f("pos", cVector3f(0.25f, 4, -8)); v.AddVarColor("tint", cColor(0.25f, 0.5f, 0.75f, 0.125f));
      cVector2f size = v.GetVarVector2f("size", cVector2f(0, 0));
      cVector3f pos = v.GetVarVector3f("pos", cVector3f(0, 0, 0));
      cColor tint = v.GetVarColor("tint", cColor(0, 0));
      tString s = "" + v.GetVarBool("on", false) + " " + size.x + "," + size.y + " " + pos.x + "," + pos.y + "," + pos.z +
                  " " + tint.r + "," + tint.g + "," + tint.b + "," + tint.a;
      return s + " | " + v.GetVarBool("none", true) + " " + v.GetVarVector2f("none", cVector2f(3, 4)).y + " " +
             v.GetVarVector3f("none", cVector3f(5, 6, 7)).z + " " + v.GetVarColor("none", cColor(0.5f, 0.25f)).a + " " +
             v.GetVarFloat("none", 1.5f) + " " + v.GetVarString("none", "dflt");
    }
  )");
  ASSERT_NE(pModule, nullptr);
  cResourceVarsObject vars;
  EXPECT_EQ(Script().RunWith(pModule, "tString Kinds(cResourceVarsObject@)", &vars),
            "true 1.500000,-2.000000 0.250000,4.000000,-8.000000 0.250000,0.500000,0.750000,0.125000 | "
            "true 4.000000 7.000000 0.250000 1.500000 dflt");
  EXPECT_EQ(vars.GetVarColor("tint", cColor(0, 0)), cColor(0.25f, 0.5f, 0.75f, 0.125f));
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

// Every kind of value a script sets is saved to the file the script names and comes back, in
// the script and in the engine's own load of that file; erased sections and values give the
// defaults; a file that is not there loads false, with a line.
TEST_F(DataScriptApiTest, ConfigurationValuesOfEveryKindSurviveASaveAndReopen) {
  test::cTempFolder folder;
  cConfigFile config(folder.Path("first.cfg"));
  const tString sMoved = cString::To8Char(folder.Path("moved.cfg"));
  asIScriptModule* pModule = Script().Build("config_kinds", (R"(
    tString Write(cConfigFile@ c) {
      c.SetFileLocation(cString_To16Char(")" + sMoved + R"("));
      c.SetString("Game", "Name", "Vault"); c.SetFloat("Game", "Gamma", 1.25f); c.SetInt("Game", "Level", -3);
      c.SetBool("Game", "Hard", true); c.SetVector2f("View", "Size", cVector2f(1.5f, 2.5f));
      c.SetVector3f("View", "Eye", cVector3f(1, -2, 3.5f)); c.SetVector2l("View", "Pos", cVector2l(7, 8));
      c.SetVector3l("View", "Cell", cVector3l(-1, 0, 9)); c.SetColor("View", "Tint", cColor(0.25f, 0.5f, 0.75f, 1));
      c.SetInt("Old", "A", 1); c.SetInt("Old", "B", 2); c.SetInt("Game", "Gone", 5);
      c.EraseSetting("Old"); c.EraseValue("Game", "Gone");
      return cString_To8Char(c.GetFileLocation()) + " " + c.Save();
    }
    tString Read(cConfigFile@ c) {
      c.EraseAll();
      tString s = c.GetString("Game", "Name", "none") + " ";
      s += "" + c.Load() + " " + c.GetString("Game", "Name", "") + " " + cString_To8Char(c.GetStringW("Game", "Name", "")) +
           " " + c.GetFloat("Game", "Gamma", 0) + " " + c.GetInt("Game", "Level", 0) + " " + c.GetBool("Game", "Hard", false);
      cVector2f size = c.GetVector2f("View", "Size", cVector2f(0, 0));
      cVector3f eye = c.GetVector3f("View", "Eye", cVector3f(0, 0, 0));
      cVector2l pos = c.GetVector2l("View", "Pos", cVector2l(0, 0));
      cVector3l cell = c.GetVector3l("View", "Cell", cVector3l(0, 0, 0));
      cColor tint = c.GetColor("View", "Tint", cColor(0, 0));
      return s + " " + size.x + "," + size.y + " " + eye.x + "," + eye.y + "," + eye.z + " " + pos.x + "," + pos.y + " " +
             cell.x + "," + cell.y + "," + cell.z + " " + tint.r + "," + tint.g + "," + tint.b + "," + tint.a + " " +
             c.GetInt("Old", "A", -1) + " " + c.GetInt("Game", "Gone", -1);
    }
  )").c_str());
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(Script().RunWith(pModule, "tString Write(cConfigFile@)", &config), sMoved + " true");
  EXPECT_FALSE(std::filesystem::exists(folder.Root() / "first.cfg"));
  ASSERT_TRUE(std::filesystem::exists(folder.Root() / "moved.cfg"));

  const std::string sValues =
      "Vault Vault 1.250000 -3 true 1.500000,2.500000 1.000000,-2.000000,3.500000 7,8 -1,0,9 "
      "0.250000,0.500000,0.750000,1.000000 -1 -1";
  EXPECT_EQ(Script().RunWith(pModule, "tString Read(cConfigFile@)", &config), "none true " + sValues);

  cConfigFile reopened(folder.Path("moved.cfg"));
  ASSERT_TRUE(reopened.Load());
  EXPECT_EQ(reopened.GetString("Game", "Name", ""), "Vault");
  EXPECT_EQ(reopened.GetFloat("Game", "Gamma", 0), 1.25f);
  EXPECT_EQ(reopened.GetVector3l("View", "Cell", cVector3l(0, 0, 0)), cVector3l(-1, 0, 9));
  EXPECT_EQ(reopened.GetColor("View", "Tint", cColor(0, 0)), cColor(0.25f, 0.5f, 0.75f, 1));
  EXPECT_EQ(reopened.GetInt("Old", "A", -1), -1);
  EXPECT_EQ(reopened.GetInt("Game", "Gone", -1), -1);

  test::cLogCapture log;
  cConfigFile missing(folder.Path("missing.cfg"));
  asIScriptModule* pMissing = Script().Build("config_missing", R"(
    tString Missing(cConfigFile@ c) { return "" + c.Load(); }
  )");
  ASSERT_NE(pMissing, nullptr);
  EXPECT_EQ(Script().RunWith(pMissing, "tString Missing(cConfigFile@)", &missing), "false");
  EXPECT_EQ(log.CountContaining("Unable to open config file '" + cString::To8Char(folder.Path("missing.cfg")) + "'"), 1);
}

// A damaged file reaches a script only as a false load: no line is logged for it, the values
// read before are gone, and the file itself is left as it was.
TEST_F(DataScriptApiTest, CorruptConfigurationLoadsFalseWithoutALine) {
  test::cTempFolder folder;
  const std::string sDamaged = "<Game>\n  <Level Value=\"3\">\n</Game>\n";
  folder.Write("damaged.cfg", sDamaged);
  cConfigFile config(folder.Path("damaged.cfg"));
  asIScriptModule* pModule = Script().Build("config_corrupt", R"(
    tString Corrupt(cConfigFile@ c) {
      c.SetInt("Game", "Level", 4);
      return "" + c.Load() + " " + c.GetInt("Game", "Level", -1);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  test::cLogCapture log;
  EXPECT_EQ(Script().RunWith(pModule, "tString Corrupt(cConfigFile@)", &config), "false -1");
  EXPECT_TRUE(log.Lines().empty());
  std::ifstream file(folder.Root() / "damaged.cfg", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), sDamaged);
}

}  // namespace
}  // namespace vyke
