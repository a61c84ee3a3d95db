#include <angelscript.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/backends/angelscript/ScriptModuleAS.h"
#include "engine/backends/angelscript/ScriptObjectAS.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptContext.h"
#include "engine/script/ScriptVar.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using namespace AngelScript;

// What scripts read of the script module's stores, each case a function of its own.
const struct {
  const char* mpExpression;
  const char* mpExpected;
} kReads[] = {
    {"\"\" + cScript_GetGlobalVarInt(\"never\")", "0"},
    {"cScript_GetGlobalVarString(\"never\")", ""},
    {"cScript_GetGlobalVarBool(\"never\") ? \"t\" : \"f\"", "f"},
    {"\"\" + cScript_GetGlobalVarFloat(\"never\")", "0.000000"},
    {"cScript_GetGlobalVarString(\"name\")", "Door"},
    {"cScript_GetGlobalVarBool(\"one\") ? \"t\" : \"f\"", "t"},
    {"cScript_GetGlobalVarBool(\"true\") ? \"t\" : \"f\"", "f"},  // only "1" is true
    {"\"\" + cScript_GetGlobalVarInt(\"one\")", "1"},
    {"\"\" + cScript_GetGlobalVarFloat(\"half\")", "0.500000"},
    {"\"\" + cScript_GetGlobalArgInt(100)", "0"},
    {"cScript_GetGlobalArgBool(-1) ? \"t\" : \"f\"", "f"},
    {"cScript_GetGlobalArgString(-1)", ""},
    {"cScript_GetGlobalArgBool(4) ? \"t\" : \"f\"", "t"},
    {"\"\" + cScript_GetGlobalArgFloat(5)", "2.250000"},
    {"cScript_GetGlobalArgString(6)", "six"},
    {"cScript_GetGlobalReturnBool() ? \"t\" : \"f\"", "t"},
    {"\"\" + cScript_GetGlobalReturnInt()", "1"},
    {"\"\" + cScript_GetGlobalReturnFloat()", "1.000000"},
    {"cScript_GetGlobalReturnString()", "1"},
    // The value forms: a missing or non-list text gives the default (floats join as "%f").
    {"\"\" + cScript_GetGlobalVarVector2f(\"name\").x + cScript_GetGlobalVarVector2f(\"name\").y", "0.0000000.000000"},
    {"cScript_GetGlobalVarID(\"name\") == tID_Invalid ? \"t\" : \"f\"", "t"},
    {"cScript_GetGlobalVarID(\"never\") == tID_Invalid ? \"t\" : \"f\"", "t"},
    {"cScript_GetGlobalVarMatrix(\"name\") == cMatrixf_Identity ? \"t\" : \"f\"", "t"},
    {"cScript_GetGlobalVarColor(\"never\") == cColor(0, 0, 0, 0) ? \"t\" : \"f\"", "t"},
    {"\"\" + cScript_GetGlobalVarVector3f(\"v3\").z", "-3.000000"},
    {"cScript_GetGlobalVarVector4f(\"v3\") == cVector4f(0, 0, 0, 0) ? \"t\" : \"f\"", "t"},  // three numbers
    {"cScript_GetGlobalArgVector3f(100) == cVector3f(0, 0, 0) ? \"t\" : \"f\"", "t"},
    {"cScript_GetGlobalArgMatrix(-1) == cMatrixf_Identity ? \"t\" : \"f\"", "t"},
    {"cScript_GetGlobalArgColor(7) == cColor(0.25f, 0.5f, 1, 0) ? \"t\" : \"f\"", "t"},
    {"cScript_GetGlobalArgID(8) == tID_Invalid ? \"t\" : \"f\"", "f"},
    {"\"\" + cScript_GetGlobalReturnVector2f().x", "0.000000"},  // one number is no vector,
};

class ScriptModuleFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearScriptApiRegistries();
    mpScript = std::make_unique<cScript>(&mLowLevel, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, 1);
    mpScript->Init(nullptr);
    tString sSource =
        "class cDoor {\n"
        "  void Open() { cScript_SetGlobalVarInt(\"opened\", cScript_GetGlobalVarInt(\"opened\") + 1); }\n"
        "}\n"
        "bool CallDoor() { return cScript_RunGlobalFunc(\"door\", \"cDoor\", \"Open\"); }\n"
        "bool CallNobody() { return cScript_RunGlobalFunc(\"nob*\", \"\", \"Open\"); }\n"
        "void Store() {\n"
        "  cScript_SetGlobalVarString(\"s\", \"text\"); cScript_SetGlobalVarBool(\"b\", true);\n"
        "  cScript_SetGlobalVarBool(\"nb\", false); cScript_SetGlobalVarInt(\"i\", -7);\n"
        "  cScript_SetGlobalVarFloat(\"f\", 0.5f);\n"
        "  cScript_SetGlobalArgInt(12, 42); cScript_SetGlobalArgBool(1, false); cScript_SetGlobalArgFloat(2, 1.25f);\n"
        "  cScript_SetGlobalArgString(3, \"arg\"); cScript_SetGlobalArgInt(-1, 3);\n"
        "  cScript_SetGlobalReturnFloat(0.25f);\n"
        "}\n"
        "void StoreValues() {\n"
        "  tID id; cScript_SetGlobalVarID(\"id\", id);\n"
        "  cScript_SetGlobalVarVector2f(\"v2\", cVector2f(0.25f, 4));\n"
        "  cScript_SetGlobalVarVector3f(\"v3\", cVector3f(1, 2.5f, -3));\n"
        "  cScript_SetGlobalVarVector4f(\"v4\", cVector4f(1, 2, 3, 4));\n"
        "  cScript_SetGlobalVarMatrix(\"m\", cMatrixf(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16.5f));\n"
        "  cScript_SetGlobalVarColor(\"c\", cColor(1, 0.5f, 0, 0.75f));\n"
        "  cScript_SetGlobalArgVector3f(12, cVector3f(-1, 0, 1e-7f)); cScript_SetGlobalArgID(2, id);\n"
        "  cScript_SetGlobalReturnMatrix(cMatrixf_Identity);\n"
        "}\n"
        "// One bit per value that does not read back.\n"
        "int ReadValuesBack() {\n"
        "  int lFailed = 0;\n"
        "  if (!(cScript_GetGlobalVarVector3f(\"v3\") == cVector3f(1, 2.5f, -3))) lFailed |= 1;\n"
        "  if (!(cScript_GetGlobalVarVector2f(\"v2\") == cVector2f(0.25f, 4))) lFailed |= 2;\n"
        "  if (!(cScript_GetGlobalVarVector4f(\"v4\") == cVector4f(1, 2, 3, 4))) lFailed |= 4;\n"
        "  if (!(cScript_GetGlobalVarMatrix(\"m\").GetElement(3, 3) == 16.5f)) lFailed |= 8;\n"
        "  if (!(cScript_GetGlobalVarMatrix(\"m\").GetElement(1, 0) == 2)) lFailed |= 16;\n"
        "  if (!(cScript_GetGlobalVarColor(\"c\") == cColor(1, 0.5f, 0, 0.75f))) lFailed |= 32;\n"
        "  if (!(cScript_GetGlobalArgVector3f(12) == cVector3f(-1, 0, 1e-7f))) lFailed |= 64;\n"
        "  if (!(cScript_GetGlobalReturnMatrix() == cMatrixf_Identity)) lFailed |= 128;\n"
        "  if (!(cScript_GetGlobalVarID(\"id\") == tID_Invalid)) lFailed |= 256;\n"
        "  return lFailed;\n"
        "}\n"
        "void StoreReturn(int alKind) {\n"
        "  if (alKind == 0) cScript_SetGlobalReturnString(\"r\");\n"
        "  if (alKind == 1) cScript_SetGlobalReturnBool(true);\n"
        "  if (alKind == 2) cScript_SetGlobalReturnInt(-12);\n"
        "}\n";
    for (size_t i = 0; i < std::size(kReads); ++i) {
      sSource += "tString Read" + std::to_string(i) + "() { return " + kReads[i].mpExpression + "; }\n";
    }
    const tWString sPath = mFolder.Write("globals.vks", sSource);
    mpModule.reset(static_cast<cScriptModuleAS*>(mLowLevel.CreateScriptModule("globals", sPath)));
    ASSERT_TRUE(mpModule->CreateFromFile(sPath, nullptr, nullptr, false));
  }
  void TearDown() override {
    mpScript.reset();
    mpModule.reset();
  }

  iScriptContext* Context() { return mpScript->GetContextPool(0).front().get(); }
  void Call(const tString& asDecl) {
    ASSERT_TRUE(Context()->PrepareFunction(mpModule.get(), asDecl, -1)) << asDecl;
    ASSERT_TRUE(Context()->Execute()) << asDecl;
  }
  tString Text(const char* apVar) {
    cScriptVar* pVar = mpScript->GetGlobalVar(apVar);
    return pVar ? pVar->msValue : "<none>";
  }

  cLowLevelScriptAS mLowLevel;
  test::cTempFolder mFolder;
  std::unique_ptr<cScript> mpScript;
  std::unique_ptr<cScriptModuleAS> mpModule;
};

TEST_F(ScriptModuleFunctionsTest, ScriptSettersStoreTheirValuesAsText) {
  {
    test::cLogCapture log;
    Call("void Store()");
    // A negative argument index is refused, not written.
    EXPECT_EQ(log.Count("ERROR: Global script argument index -1 is outside 0 to 1000000!\n"), 1);
  }
  EXPECT_EQ(Text("s"), "text");
  EXPECT_EQ(Text("b"), "1");
  EXPECT_EQ(Text("nb"), "0");
  EXPECT_EQ(Text("i"), "-7");
  EXPECT_EQ(Text("f"), "0.500000");
  // Argument 12 of the first 10 doubles the list once; the others between stay empty.
  EXPECT_EQ(mpScript->GetGlobalArgNum(), 20);
  EXPECT_EQ(mpScript->GetGlobalArg(12), "42");
  EXPECT_EQ(mpScript->GetGlobalArg(11), "");
  EXPECT_EQ(mpScript->GetGlobalArg(1), "0");
  EXPECT_EQ(mpScript->GetGlobalArg(2), "1.250000");
  EXPECT_EQ(mpScript->GetGlobalArg(3), "arg");
  EXPECT_EQ(mpScript->GetGlobalReturn(), "0.250000");

  const char* const kReturns[] = {"r", "1", "-12"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Context()->PrepareFunction(mpModule.get(), "void StoreReturn(int)", -1));
    ASSERT_TRUE(Context()->SetArgInt(0, i));
    ASSERT_TRUE(Context()->Execute());
    EXPECT_EQ(mpScript->GetGlobalReturn(), kReturns[i]);
  }
}

TEST_F(ScriptModuleFunctionsTest, ScriptGettersParseTheTextOrGiveTheirDefaults) {
  mpScript->CreateGlobalVar("name")->msValue = "Door";
  mpScript->CreateGlobalVar("one")->msValue = "1";
  mpScript->CreateGlobalVar("true")->msValue = "true";
  mpScript->CreateGlobalVar("half")->msValue = "0.5";
  mpScript->SetGlobalArg(4, "1");
  mpScript->SetGlobalArg(5, "2.25");
  mpScript->SetGlobalArg(6, "six");
  mpScript->CreateGlobalVar("v3")->msValue = "1 2.5 -3";
  mpScript->SetGlobalArg(7, "0.25 0.5 1 0");
  mpScript->SetGlobalArg(8, "1 2 3");
  mpScript->SetGlobalReturn("1");
  for (size_t i = 0; i < std::size(kReads); ++i) {
    Call("tString Read" + std::to_string(i) + "()");
    EXPECT_EQ(*static_cast<tString*>(Context()->GetReturnObject()), kReads[i].mpExpected) << kReads[i].mpExpression;
  }
  // Getters never create a variable.
  EXPECT_EQ(mpScript->GetGlobalVar("never"), nullptr);
  EXPECT_EQ(mpScript->GetGlobalArgNum(), 10);
}

TEST_F(ScriptModuleFunctionsTest, ValueFormsStoreTheirTextAndReadBack) {
  Call("void StoreValues()");
  EXPECT_EQ(Text("id"), "255 4294967295 4294967295");
  EXPECT_EQ(Text("v2"), "0.25 4");
  EXPECT_EQ(Text("v3"), "1 2.5 -3");
  EXPECT_EQ(Text("v4"), "1 2 3 4");
  EXPECT_EQ(Text("m"), "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16.5");
  EXPECT_EQ(Text("c"), "1 0.5 0 0.75");
  EXPECT_EQ(mpScript->GetGlobalArg(12), "-1 0 1e-07");
  EXPECT_EQ(mpScript->GetGlobalArg(2), "255 4294967295 4294967295");
  EXPECT_EQ(mpScript->GetGlobalReturn(), "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1");
  Call("int ReadValuesBack()");
  EXPECT_EQ(Context()->GetReturnInt(), 0);
}

TEST_F(ScriptModuleFunctionsTest, ScriptsCallMethodsOfRegisteredObjects) {
  mpScript->AddScriptObject(mLowLevel.CreateScriptObject("door", "cDoor", Context(), mpModule.get()));
  // The nested call runs on the next free context of the pool.
  Call("bool CallDoor()");
  EXPECT_TRUE(Context()->GetReturnBool());
  EXPECT_EQ(Text("opened"), "1");

  test::cLogCapture log;
  Call("bool CallNobody()");
  EXPECT_FALSE(Context()->GetReturnBool());
  EXPECT_EQ(log.Count("ERROR: Could not find script any objects using 'nob*' of class '' for calling global func "
                      "'Open'\n"),
            1);
  EXPECT_EQ(Text("opened"), "1");
}

}  // namespace
}  // namespace vyke
