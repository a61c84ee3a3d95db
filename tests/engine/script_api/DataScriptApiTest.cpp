/*
 * Runs small scripts against the engine's data classes (resource variables, configuration files,
 * entity body data, XML nodes and binary buffers) and compares the text each script returns with
 * what the C++ side holds. A test builds a module, checks it for null, then passes a C++ object to
 * a script function through RunWith. Two tests run no script: one reads the registered
 * declarations back from the engine, the other asks each class's getter for its scriptable base. A
 * live-object count taken before and after a run shows whether the objects a script made were
 * freed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/resources/ResourceVarsObject.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/ConfigFile.h"
#include "engine/system/LiveObject.h"
#include "engine/system/ScriptClassInfo.h"
#include "engine/system/String.h"
#include "engine/system/XmlText.h"
#include "engine/world_loading/EntityBodyExtraData.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using namespace AngelScript;

class DataScriptApiTest : public ::testing::Test {
 protected:
  // One engine serves the whole suite, so a test can't count on a fresh one; the module names
  // passed to Build are all different.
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
  // gtest evaluates the streamed message only when the check fails, so front() is not reached
  // while the log is empty.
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
  // x was added without a value and reads 0, the default in the declaration, instead of the 7
  // given to the getter; none was never added, so its getter returns the 9 it was handed.
  EXPECT_EQ(Script().RunWith(pModule, "tString Vars(cResourceVarsObject@)", &vars), "0 3 door 9");
  EXPECT_EQ(vars.GetVarFloat("x", 7), 0.0f);
}

// Each kind of variable a script adds reads back as it was added; a name never added gives the
// default of its kind.
TEST_F(DataScriptApiTest, ResourceVariablesOfEveryKind) {
  // The numbers are sums of powers of two, which a float holds exactly, so the six printed
  // decimals and the comparison of colours need no tolerance.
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
  // The part after the bar comes from the defaults: y of (3, 4) is 4, z of (5, 6, 7) is 7, and the
  // two-argument colour (0.5, 0.25) has its second number as alpha, so a is 0.25.
  EXPECT_EQ(Script().RunWith(pModule, "tString Kinds(cResourceVarsObject@)", &vars),
            "true 1.500000,-2.000000 0.250000,4.000000,-8.000000 0.250000,0.500000,0.750000,0.125000 | "
            "true 4.000000 7.000000 0.250000 1.500000 dflt");
  // Read from C++ as well, to show that the script's colour went into this object and not into a
  // copy.
  EXPECT_EQ(vars.GetVarColor("tint", cColor(0, 0)), cColor(0.25f, 0.5f, 0.75f, 0.125f));
}

// A configuration file set, saved and loaded again by a script; buffers are made by scripts.
TEST_F(DataScriptApiTest, ConfigurationFileAndBuffers) {
  test::cTempFolder folder;
  cConfigFile config(folder.Path("settings.cfg"));
  // Width becomes 1 in memory after the save, so the 640 in the result can only come from Load.
  // Sound/On is erased before the save, so it falls back to false although it had been set to
  // true.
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
  // v is a copy taken before the write, so the script still returns 2 3 5, while the record then
  // holds (2 + 1, 3, -4).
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
  // This path is pasted between quotes in the script's source, so it is needed as 8-bit text; the
  // script turns it back into a wide string.
  const tString sMoved = cString::To8Char(folder.Path("moved.cfg"));
  // The raw literal is closed and reopened around the path. The joined string is a temporary that
  // lives until the end of this statement, so the pointer from c_str() holds for the whole Build
  // call.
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
  // Save must follow the new location: the path given to the constructor gets no file at all.
  EXPECT_FALSE(std::filesystem::exists(folder.Root() / "first.cfg"));
  ASSERT_TRUE(std::filesystem::exists(folder.Root() / "moved.cfg"));

  // Vault appears twice because the name is read as narrow and as wide text. The last two -1 are
  // defaults, for the erased Old/A and Game/Gone.
  const std::string sValues =
      "Vault Vault 1.250000 -3 true 1.500000,2.500000 1.000000,-2.000000,3.500000 7,8 -1,0,9 "
      "0.250000,0.500000,0.750000,1.000000 -1 -1";
  // Read empties the object before loading; the leading none proves that it was empty, so the
  // values that follow come from the file.
  EXPECT_EQ(Script().RunWith(pModule, "tString Read(cConfigFile@)", &config), "none true " + sValues);

  // A second object shares no memory with the first, so what it returns was really written to
  // disk.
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
  // Level is opened and never closed, so the end tag of Game does not match and the XML is
  // malformed.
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
  // Started after Build, so the empty check covers the run of the script and nothing before it.
  test::cLogCapture log;
  EXPECT_EQ(Script().RunWith(pModule, "tString Corrupt(cConfigFile@)", &config), "false -1");
  EXPECT_TRUE(log.Lines().empty());
  // Binary mode keeps the stream from translating line ends, so the comparison is byte for byte.
  std::ifstream file(folder.Root() / "damaged.cfg", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), sDamaged);
}

// The registered declarations of each class, in registration order, as the module lists them;
// blanks are compared loosely (the library writes a declaration back in its own spacing).
std::string Normalised(std::string asDecl) {
  std::string sOut;
  for (char c : asDecl) {
    // Drops a blank at the start, after another blank or after an equals sign, so "float
    // afDefault = 0" comes out as "float afDefault=0".
    if (c == ' ' && (sOut.empty() || sOut.back() == ' ' || sOut.back() == '=')) continue;
    // Runs of blanks are already one blank by now, so removing a single one before the equals sign
    // is enough.
    if (c == '=' && !sOut.empty() && sOut.back() == ' ') sOut.pop_back();
    sOut += c;
  }
  return sOut;
}
std::vector<std::string> Methods(asIScriptEngine* apEngine, const char* apType) {
  std::vector<std::string> vOut;
  asITypeInfo* pType = apEngine->GetTypeInfoByName(apType);
  // An unknown type gives a one-line list instead of a null dereference, so the comparison fails
  // with the type's name in it.
  if (pType == nullptr) return {std::string("no type ") + apType};
  // The declarations are asked for without class name and namespace but with parameter names, so
  // renaming a parameter makes the comparison fail too.
  for (asUINT i = 0; i < pType->GetMethodCount(); ++i)
    vOut.push_back(Normalised(pType->GetMethodByIndex(i, false)->GetDeclaration(false, false, true)));
  return vOut;
}
// The expected lists go through the same clean-up as the engine's, so the double blanks typed in
// them below do no harm.
std::vector<std::string> Normalised(std::vector<std::string> avDecls) {
  for (std::string& s : avDecls) s = Normalised(s);
  return avDecls;
}

TEST_F(DataScriptApiTest, EveryClassHasItsDeclarationsInRegistrationOrder) {
  // The methods that the four node types have in common; Join puts them at the place where each
  // type registers them.
  const std::vector<std::string> vNode = {
      "const tString& GetValue()",
      "void SetValue(const tString&in asValue)",
      "eXmlNodeType GetType()",
      "iXmlNode@ GetParent()",
      "cXmlElement@ ToElement()",
      "cXmlElement@ GetFirstElement()",
      "cXmlElement@ GetFirstElement(const tString&in asName)",
      "cXmlElement@ CreateChildElement(const tString&in asName)",
      "cXmlText@ ToText()",
      "cXmlText@ GetFirstText()",
      "cXmlText@ GetFirstText(const tString&in asText)",
      "cXmlText@ CreateChildText(const tString&in asText)",
      "cXmlNodeListIterator@ GetChildIterator()",
};
  // Shared by elements and documents, which both carry attributes; plain nodes and texts do not
  // get these.
  const std::vector<std::string> vAttributes = {
      "tString GetAttributeString(const tString&in  asName, const tString&in  asDefault)",
      "float GetAttributeFloat(const tString&in  asName, float afDefault)",
      "int GetAttributeInt(const tString&in  asName, int alDefault)",
      "bool GetAttributeBool(const tString&in  asName, bool abDefault)",
      "cVector2f GetAttributeVector2f(const tString&in  asName, const cVector2f&in  avDefault)",
      "cVector3f GetAttributeVector3f(const tString&in  asName, const cVector3f&in  avDefault)",
      "cColor GetAttributeColor(const tString&in  asName, const cColor&in  aDefault)",
      "void SetAttributeString(const tString&in  asName, const tString&in  asVal)",
      "void SetAttributeFloat(const tString&in  asName, float afVal)",
      "void SetAttributeInt(const tString&in  asName, int alVal)",
      "void SetAttributeBool(const tString&in  asName, bool abVal)",
      "void SetAttributeVector2f(const tString&in  asName, const cVector2f&in  avVal)",
      "void SetAttributeVector3f(const tString&in  asName, const cVector3f&in  avVal)",
      "void SetAttributeColor(const tString&in  asName, const cColor&in  aVal)"};
  auto Join = [](std::initializer_list<std::vector<std::string>> alParts) {
    std::vector<std::string> vOut;
    for (const auto& v : alParts) vOut.insert(vOut.end(), v.begin(), v.end());
    return vOut;
  };
  // A cast pair puts the explicit cast on the base (after the base's own methods) and the implicit
  // one on the class, in front of its methods.
  const std::vector<std::string> vNodeType =
      Join({vNode, {"cXmlElement@ opCast()", "cXmlText@ opCast()", "iXmlDocument@ opCast()"}});
  // An element is in two cast pairs: as the class towards iXmlNode, which gives the implicit cast
  // in front, and as the base of iXmlDocument, which gives the explicit cast at the end.
  const std::vector<std::string> vElement =
      Join({{"iXmlNode@ opImplCast()"}, vNode, vAttributes, {"iXmlDocument@ opCast()"}});
  const std::vector<std::string> vText = Join({{"iXmlNode@ opImplCast()"}, vNode});
  // A document converts to both node and element, hence two implicit casts and no explicit one.
  // Its own five methods come before the shared node and attribute methods.
  const std::vector<std::string> vDocument =
      Join({{"iXmlNode@ opImplCast()", "cXmlElement@ opImplCast()", "bool CreateFromFile(const tWString&in asPath)",
             "bool Save()", "bool SaveToFile(const tWString&in asPath)", "int GetErrorRow()", "int GetErrorCol()"},
            vNode, vAttributes});
  const std::vector<std::string> vIterator = {"bool HasNext()", "iXmlNode@ Next()", "iXmlNode@ PeekNext()"};
  // There is a wide getter, GetStringW, but no wide setter: text goes in through SetString and can
  // be read back in either width.
  const std::vector<std::string> vConfig = {
      "bool Load()",
      "bool Save()",
      "void SetFileLocation(const tWString&in asFile)",
      "const tWString& GetFileLocation()",
      "void EraseSetting(const tString&in  asLevel)",
      "void EraseValue(const tString&in  asLevel, const tString&in  asName)",
      "void EraseAll()",
      "void SetString(const tString&in  asLevel, const tString&in  asName, const tString&in  asVal)",
      "void SetInt(const tString&in  asLevel, const tString&in  asName, int alVal)",
      "void SetFloat(const tString&in  asLevel, const tString&in  asName, float afVal)",
      "void SetBool(const tString&in  asLevel, const tString&in  asName, bool abVal)",
      "void SetVector2f(const tString&in  asLevel, const tString&in  asName, const cVector2f&in  avVal)",
      "void SetVector3f(const tString&in  asLevel, const tString&in  asName, const cVector3f&in  avVal)",
      "void SetVector2l(const tString&in  asLevel, const tString&in  asName, const cVector2l&in  avVal)",
      "void SetVector3l(const tString&in  asLevel, const tString&in  asName, const cVector3l&in  avVal)",
      "void SetColor(const tString&in  asLevel, const tString&in  asName, const cColor&in  aVal)",
      "tString GetString(const tString&in  asLevel, const tString&in  asName, const tString&in  asDefault)",
      "tWString GetStringW(const tString&in  asLevel, const tString&in  asName, const tWString&in  asDefault)",
      "int GetInt(const tString&in  asLevel, const tString&in  asName, int alDefault)",
      "float GetFloat(const tString&in  asLevel, const tString&in  asName, float afDefault)",
      "bool GetBool(const tString&in  asLevel, const tString&in  asName, bool abDefault)",
      "cVector2f GetVector2f(const tString&in  asLevel, const tString&in  asName, const cVector2f&in  avDefault)",
      "cVector3f GetVector3f(const tString&in  asLevel, const tString&in  asName, const cVector3f&in  avDefault)",
      "cVector2l GetVector2l(const tString&in  asLevel, const tString&in  asName, const cVector2l&in  avDefault)",
      "cVector3l GetVector3l(const tString&in  asLevel, const tString&in  asName, const cVector3l&in  avDefault)",
      "cColor GetColor(const tString&in  asLevel, const tString&in  asName, const cColor&in  aDefault)"};
  // AddVarFloat is the one declaration here with a default argument. Parameter names count in the
  // comparison, so the last one of AddVarString has to be spelled alDefault, as registered.
  const std::vector<std::string> vVars = {
      "void AddVarBool(const tString&in asName, bool abDefault)",
      "void AddVarInt(const tString&in asName, int alDefault)",
      "void AddVarFloat(const tString&in asName, float afDefault=0)",
      "void AddVarVector2f(const tString&in asName, const cVector2f&in avDefault)",
      "void AddVarVector3f(const tString&in asName, const cVector3f&in avDefault)",
      "void AddVarColor(const tString&in asName, const cColor&in aDefault)",
      "void AddVarString(const tString&in asName, const tString&in alDefault)",
      "bool GetVarBool(const tString&in asName, bool abDefault)",
      "int GetVarInt(const tString&in asName, int alDefault)",
      "float GetVarFloat(const tString&in asName, float afDefault)",
      "cVector2f GetVarVector2f(const tString&in asName, const cVector2f&in avDefault)",
      "cVector3f GetVarVector3f(const tString&in asName, const cVector3f&in avDefault)",
      "cColor GetVarColor(const tString&in asName, const cColor&in aDefault)",
      "tString GetVarString(const tString&in asName, const tString&in asDefault)"};
  struct cClass {
    const char* msName;
    const std::vector<std::string>* mpMethods;
  };
  // For the two classes without methods: reference counting and factories are behaviours in
  // AngelScript, which GetMethodCount does not include.
  const std::vector<std::string> vNone;
  const cClass vClasses[] = {{"iXmlNode", &vNodeType},           {"cXmlElement", &vElement},
                             {"cXmlText", &vText},               {"iXmlDocument", &vDocument},
                             {"cXmlNodeListIterator", &vIterator}, {"cConfigFile", &vConfig},
                             {"cResourceVarsObject", &vVars},    {"cBinaryBuffer", &vNone},
                             {"cEntityBodyExtraData", &vNone}};
  for (const cClass& c : vClasses) EXPECT_EQ(Methods(Script().Engine(), c.msName), Normalised(*c.mpMethods)) << c.msName;

  // The buffer alone is made by scripts; the extra data has its one property.
  asITypeInfo* pBuffer = Script().Engine()->GetTypeInfoByName("cBinaryBuffer");
  ASSERT_NE(pBuffer, nullptr);
  // This factory is what lets a script declare a buffer variable of its own; the types in the loop
  // below have none, so a script cannot construct them and has to be given them.
  EXPECT_EQ(pBuffer->GetFactoryCount(), 1u);
  for (const char* sType : {"iXmlNode", "cXmlElement", "cXmlText", "iXmlDocument", "cXmlNodeListIterator", "cConfigFile",
                            "cResourceVarsObject", "cEntityBodyExtraData"})
    EXPECT_EQ(Script().Engine()->GetTypeInfoByName(sType)->GetFactoryCount(), 0u) << sType;
  asITypeInfo* pExtra = Script().Engine()->GetTypeInfoByName("cEntityBodyExtraData");
  // Asserted rather than expected, since the next check reads property 0.
  ASSERT_EQ(pExtra->GetPropertyCount(), 1u);
  EXPECT_EQ(Normalised(pExtra->GetPropertyDeclaration(0)), "cMatrixf m_mtxLocalTransform");
}

// The engine reaches the scriptable part of an object a script holds through its class's getter,
// which gives back the object itself.
TEST_F(DataScriptApiTest, EveryClassGivesItselfAsItsScriptableBase) {
  cXmlDocumentTiny doc;
  cXmlElement* pElement = doc.CreateChildElement("e");
  cXmlText* pText = pElement->CreateChildText("t");
  // C++ gets the iterator by value, whereas the script declaration returns a handle to one.
  cXmlNodeListIterator iterator = doc.GetChildIterator();
  cConfigFile config(u"unused.cfg");
  cResourceVarsObject vars;
  cBinaryBuffer buffer;
  cEntityBodyExtraData extra(cMatrixf_Identity);
  // mpAsRegistered is the address the script engine would hold, and mpBase is the base expected
  // back from the getter.
  struct cObject {
    const char* msClass;
    void* mpAsRegistered;
    iScriptableBaseClass* mpBase;
  };
  // The casts to iXmlNode and iXmlDocument happen before the pointer becomes void*, because a base
  // part may lie at another address than the whole object and void* no longer knows its type.
  const cObject vObjects[] = {
      {"iXmlNode", static_cast<iXmlNode*>(pText), pText},
      {"cXmlElement", pElement, pElement},
      {"cXmlText", pText, pText},
      {"iXmlDocument", static_cast<iXmlDocument*>(&doc), &doc},
      {"cXmlNodeListIterator", &iterator, &iterator},
      {"cConfigFile", &config, &config},
      {"cResourceVarsObject", &vars, &vars},
      {"cBinaryBuffer", &buffer, &buffer},
      {"cEntityBodyExtraData", &extra, &extra},
  };
  for (const cObject& o : vObjects) {
    cScriptClassInfo* pInfo = FindScriptClassInfo(o.msClass);
    ASSERT_NE(pInfo, nullptr) << o.msClass;
    ASSERT_NE(pInfo->mpBaseObjectGetter, nullptr) << o.msClass;
    EXPECT_EQ(pInfo->mpBaseObjectGetter(o.mpAsRegistered), o.mpBase) << o.msClass;
  }
}

// Iterators and buffers a script makes are its own: each is deleted with the last handle to it.
TEST_F(DataScriptApiTest, IteratorsAndBuffersGoWithTheirLastHandle) {
  // The script makes two iterators and two buffers. One iterator is never put in a variable; other
  // first shares the object of buffer and then moves to a new one. All four must be gone when Make
  // returns.
  asIScriptModule* pModule = Script().Build("owned", R"(
    tString Make(iXmlDocument@ doc) {
      cXmlNodeListIterator@ it = doc.GetChildIterator();
      cXmlNodeListIterator@ same = it;
      doc.GetChildIterator();
      cBinaryBuffer buffer;
      cBinaryBuffer@ other = buffer;
      @other = cBinaryBuffer();
      return "" + it.HasNext() + " " + (same is it);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  cXmlDocumentTiny doc;
  // The child makes HasNext true for an iterator that has not moved.
  doc.CreateChildElement("a");
  // Counted after the document and its child exist, so they stand in both numbers and a difference
  // can only come from the run.
  const size_t lBefore = cLiveObject::LiveCount();
  EXPECT_EQ(Script().RunWith(pModule, "tString Make(iXmlDocument@)", &doc), "true true");
  EXPECT_EQ(cLiveObject::LiveCount(), lBefore);
}

}  // namespace
}  // namespace vyke
