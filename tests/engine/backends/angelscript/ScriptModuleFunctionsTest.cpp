/*
 * Compiles one script module from generated source and checks how its functions read and write the
 * global variables, arguments and return value that cScript keeps as text. The fixture writes the
 * source, with one ReadN function for each row of kReads, and builds it before each test. Tests
 * then run functions by their declaration on the first pooled context and look at the result from
 * the C++ side through mpScript, or seed mpScript first and let the scripts read it back. The last
 * test goes one step further and has a script call a method on a registered object.
 */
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
  // Pasted behind "return" in a function of type tString, so numbers are joined to "" and bools
  // are turned into "t" or "f".
  const char* mpExpression;
  // Holds only after the seeding done in ScriptGettersParseTheTextOrGiveTheirDefaults; the "never"
  // rows rely on no test code creating that variable.
  const char* mpExpected;
} kReads[] = {
    {"\"\" + cScript_GetGlobalVarInt(\"never\")", "0"},
    {"cScript_GetGlobalVarString(\"never\")", ""},
    {"cScript_GetGlobalVarBool(\"never\") ? \"t\" : \"f\"", "f"},
    {"\"\" + cScript_GetGlobalVarFloat(\"never\")", "0"},
    {"cScript_GetGlobalVarString(\"name\")", "Door"},
    {"cScript_GetGlobalVarBool(\"one\") ? \"t\" : \"f\"", "t"},
    {"cScript_GetGlobalVarBool(\"true\") ? \"t\" : \"f\"", "f"},  // only "1" is true
    {"\"\" + cScript_GetGlobalVarInt(\"one\")", "1"},
    {"\"\" + cScript_GetGlobalVarFloat(\"half\")", "0.5"},
    {"\"\" + cScript_GetGlobalArgInt(100)", "0"},
    {"cScript_GetGlobalArgBool(-1) ? \"t\" : \"f\"", "f"},
    {"cScript_GetGlobalArgString(-1)", ""},
    {"cScript_GetGlobalArgBool(4) ? \"t\" : \"f\"", "t"},
    {"\"\" + cScript_GetGlobalArgFloat(5)", "2.25"},
    {"cScript_GetGlobalArgString(6)", "six"},
    {"cScript_GetGlobalReturnBool() ? \"t\" : \"f\"", "t"},
    {"\"\" + cScript_GetGlobalReturnInt()", "1"},
    {"\"\" + cScript_GetGlobalReturnFloat()", "1"},
    {"cScript_GetGlobalReturnString()", "1"},
};

class ScriptModuleFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearScriptApiRegistries();
    mpScript = std::make_unique<cScript>(&mLowLevel, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, 1);
    // The source below calls cScript_ functions, which AngelScript resolves while building, so the
    // script is set up before CreateFromFile.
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
        "void StoreReturn(int alKind) {\n"
        "  if (alKind == 0) cScript_SetGlobalReturnString(\"r\");\n"
        "  if (alKind == 1) cScript_SetGlobalReturnBool(true);\n"
        "  if (alKind == 2) cScript_SetGlobalReturnInt(-12);\n"
        "}\n";
    // Row 0 becomes: tString Read0() { return "" + cScript_GetGlobalVarInt("never"); }. The row
    // number is the only link between a function and its expected text.
    for (size_t i = 0; i < std::size(kReads); ++i) {
      sSource += "tString Read" + std::to_string(i) + "() { return " + kReads[i].mpExpression + "; }\n";
    }
    const tWString sPath = mFolder.Write("globals.vks", sSource);
    mpModule.reset(static_cast<cScriptModuleAS*>(mLowLevel.CreateScriptModule("globals", sPath)));
    // A fatal failure here makes GoogleTest skip the test body, though TearDown still runs.
    ASSERT_TRUE(mpModule->CreateFromFile(sPath, nullptr, nullptr, false));
  }
  // Left to the destructors, the module would go first, as it is declared last. The script is
  // released before it because its contexts and registered object use the module's functions and
  // classes.
  void TearDown() override {
    mpScript.reset();
    mpModule.reset();
  }

  iScriptContext* Context() { return mpScript->GetContextPool(0).front().get(); }
  // The asserts return from this helper only, so a calling test carries on after a failed call.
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
  // Floats are stored with six decimals, unlike the "0.5" a script makes when it joins a float to
  // a string.
  EXPECT_EQ(Text("f"), "0.500000");
  // Argument 12 of the first 10 doubles the list once; the others between stay empty.
  EXPECT_EQ(mpScript->GetGlobalArgNum(), 20);
  EXPECT_EQ(mpScript->GetGlobalArg(12), "42");
  EXPECT_EQ(mpScript->GetGlobalArg(11), "");
  EXPECT_EQ(mpScript->GetGlobalArg(1), "0");
  EXPECT_EQ(mpScript->GetGlobalArg(2), "1.250000");
  EXPECT_EQ(mpScript->GetGlobalArg(3), "arg");
  EXPECT_EQ(mpScript->GetGlobalReturn(), "0.250000");

  // Indexed by alKind. Each pass overwrites the single return slot, so a setter that did nothing
  // would leave the previous text and fail.
  const char* const kReturns[] = {"r", "1", "-12"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Context()->PrepareFunction(mpModule.get(), "void StoreReturn(int)", -1));
    // Arguments belong to the prepared function, so they are set between preparing and executing.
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
  // Indices 4 to 6 lie within the first ten arguments, so this seeding does not grow the list.
  mpScript->SetGlobalArg(4, "1");
  mpScript->SetGlobalArg(5, "2.25");
  mpScript->SetGlobalArg(6, "six");
  mpScript->SetGlobalReturn("1");
  for (size_t i = 0; i < std::size(kReads); ++i) {
    Call("tString Read" + std::to_string(i) + "()");
    // The context owns the returned string, so it is compared before the next Call prepares that
    // context again.
    EXPECT_EQ(*static_cast<tString*>(Context()->GetReturnObject()), kReads[i].mpExpected) << kReads[i].mpExpression;
  }
  // Getters never create a variable.
  EXPECT_EQ(mpScript->GetGlobalVar("never"), nullptr);
  // Reading indices 100 and -1 gave defaults without growing the list.
  EXPECT_EQ(mpScript->GetGlobalArgNum(), 10);
}

TEST_F(ScriptModuleFunctionsTest, ScriptsCallMethodsOfRegisteredObjects) {
  mpScript->AddScriptObject(mLowLevel.CreateScriptObject("door", "cDoor", Context(), mpModule.get()));
  // The nested call runs on the next free context of the pool.
  Call("bool CallDoor()");
  // The outer call kept the front context, so its own result is still there to read.
  EXPECT_TRUE(Context()->GetReturnBool());
  // Open read the missing variable as 0 and stored 0 + 1.
  EXPECT_EQ(Text("opened"), "1");

  test::cLogCapture log;
  Call("bool CallNobody()");
  EXPECT_FALSE(Context()->GetReturnBool());
  EXPECT_EQ(log.Count("ERROR: Could not find script any objects using 'nob*' of class '' for calling global func "
                      "'Open'\n"),
            1);
  // Still 1, so the unmatched call ran no method.
  EXPECT_EQ(Text("opened"), "1");
}

}  // namespace
}  // namespace vyke
