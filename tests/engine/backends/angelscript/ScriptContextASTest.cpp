#include <angelscript.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/backends/angelscript/ScriptContextAS.h"
#include "engine/backends/angelscript/ScriptModuleAS.h"
#include "engine/backends/angelscript/ScriptObjectAS.h"
#include "engine/script/ScriptObject.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using namespace AngelScript;

class ScriptContextASTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearScriptApiRegistries();
    mScript.RegisterScriptApi(nullptr);
    msPath = mFolder.Write("calls.vks",
                           "int gValue = 0;\n"
                           "int Add(int a, int b) { return a + b; }\n"
                           "float Half(float x) { return x / 2; }\n"
                           "int64 Big(int64 x) { return x * 4; }\n"
                           "bool Not(bool b) { return !b; }\n"
                           "uint8 Byte(int x) { return uint8(x); }\n"
                           "int Inner(int d) { return 10 / d; }\n"
                           "int Middle(int d) { return Inner(d) + 1; }\n"
                           "int Outer(int d) { return Middle(d) + 1; }\n"
                           "class cDoor { int Open(int d) { return Outer(d); } int Shut(int d) { return 100 + d; } }\n"
                           "int Depth(int n) { return n <= 0 ? 0 : Depth(n - 1) + 1; }\n"
                           "int Endless(int n) { return Endless(n + 1) + 1; }\n"
                           "tString Echo(tString s) { return s + \"!\"; }\n");
    mpModule.reset(static_cast<cScriptModuleAS*>(mScript.CreateScriptModule("calls", msPath)));
    ASSERT_TRUE(mpModule->CreateFromFile(msPath, nullptr, nullptr, false));
    mpContext.reset(static_cast<cScriptContextAS*>(mScript.CreateScriptContext("0_Base")));
  }
  void TearDown() override {
    mpContext.reset();
    mpModule.reset();
    ClearScriptApiRegistries();
  }

  cLowLevelScriptAS mScript;
  test::cTempFolder mFolder;
  tWString msPath;
  std::unique_ptr<cScriptModuleAS> mpModule;
  std::unique_ptr<cScriptContextAS> mpContext;
};

TEST_F(ScriptContextASTest, ArgumentsGoInAndReturnValuesComeBack) {
  ASSERT_TRUE(mpContext->PrepareFunction(mpModule.get(), "int Add(int, int)", 7));
  EXPECT_EQ(mpContext->GetReturnTypeName(), "int");
  EXPECT_EQ(mpContext->GetPreparedContextId(), 7);
  EXPECT_EQ(mpContext->GetModule(), mpModule.get());
  EXPECT_TRUE(mpContext->SetArgInt(0, 40));
  EXPECT_TRUE(mpContext->SetArgInt(1, 2));
  EXPECT_TRUE(mpContext->Execute());
  EXPECT_FALSE(mpContext->IsExecuting());
  EXPECT_EQ(mpContext->GetReturnInt(), 42);

  // An argument the function does not have is refused, and so is the call.
  ASSERT_TRUE(mpContext->PrepareFunction(mpModule.get(), "int Add(int, int)", -1));
  EXPECT_FALSE(mpContext->SetArgInt(2, 1));
  {
    test::cLogCapture log;
    EXPECT_FALSE(mpContext->Execute());
    // Named after the prepared module, with no call-stack lines.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "ERROR: Method Not Prepared Correctly from module 'calls' object: ''\n");
  }

  ASSERT_TRUE(mpContext->PrepareFunction(mpModule.get(), "float Half(float)", -1));
  EXPECT_TRUE(mpContext->SetArgFloat(0, 5.0f));
  EXPECT_TRUE(mpContext->Execute());
  EXPECT_FLOAT_EQ(mpContext->GetReturnFloat(), 2.5f);

  ASSERT_TRUE(mpContext->PrepareFunction(mpModule.get(), "int64 Big(int64)", -1));
  EXPECT_TRUE(mpContext->SetArgInt64(0, int64_t(1) << 40));
  EXPECT_TRUE(mpContext->Execute());
  EXPECT_EQ(mpContext->GetReturnInt64(), int64_t(1) << 42);

  for (const bool bIn : {false, true}) {
    ASSERT_TRUE(mpContext->PrepareFunction(mpModule.get(), "  bool Not(bool)", -1));
    EXPECT_EQ(mpContext->GetReturnTypeName(), "bool");
    EXPECT_TRUE(mpContext->SetArgBool(0, bIn));
    EXPECT_TRUE(mpContext->Execute());
    EXPECT_EQ(mpContext->GetReturnBool(), !bIn) << bIn;
  }

  // Only the lowest bit of the returned byte counts.
  const struct {
    int mlByte;
    bool mbExpected;
  } kBytes[] = {{0, false}, {1, true}, {2, false}, {3, true}, {254, false}};
  for (const auto& c : kBytes) {
    ASSERT_TRUE(mpContext->PrepareFunction(mpModule.get(), "uint8 Byte(int)", -1));
    ASSERT_TRUE(mpContext->SetArgInt(0, c.mlByte));
    ASSERT_TRUE(mpContext->Execute());
    EXPECT_EQ(mpContext->GetReturnBool(), c.mbExpected) << c.mlByte;
  }
  // Blanks are spaces and tabs, before the word and after it.
  const std::pair<const char*, const char*> kWords[] = {
      {"void", "void"}, {"   ", ""}, {"", ""}, {"\t bool\tNot(bool)", "bool"}, {"int64 Big(int64)", "int64"}};
  for (const auto& [pDecl, pWord] : kWords) EXPECT_EQ(cScriptContextAS::FirstWord(pDecl), pWord) << pDecl;
  ASSERT_TRUE(mpContext->PrepareFunction(mpModule.get(), "\tbool\tNot(bool)", -1));
  EXPECT_EQ(mpContext->GetReturnTypeName(), "bool");
}

TEST_F(ScriptContextASTest, AFreshContextHoldsNothingAndObjectsGoInAndComeBack) {
  std::unique_ptr<iScriptContext> pFresh(mScript.CreateScriptContext("7_Base"));
  ASSERT_NE(pFresh, nullptr);
  EXPECT_EQ(pFresh->GetName(), "7_Base");
  EXPECT_FALSE(pFresh->IsReserved());
  EXPECT_FALSE(pFresh->IsExecuting());
  EXPECT_EQ(pFresh->GetPreparedContextId(), -1);
  EXPECT_EQ(pFresh->GetModule(), nullptr);
  EXPECT_EQ(pFresh->GetObject(), nullptr);
  EXPECT_EQ(pFresh->GetReturnTypeName(), "");

  ASSERT_TRUE(pFresh->PrepareFunction(mpModule.get(), "tString Echo(tString)", 2));
  EXPECT_EQ(pFresh->GetReturnTypeName(), "tString");
  tString sIn = "door";
  EXPECT_TRUE(pFresh->SetArgObject(0, &sIn));
  ASSERT_TRUE(pFresh->Execute());
  ASSERT_NE(pFresh->GetReturnObject(), nullptr);
  EXPECT_EQ(*static_cast<tString*>(pFresh->GetReturnObject()), "door!");
  EXPECT_EQ(sIn, "door");  // passed by value: the caller's text is copied

  // An object for a number, or a value of another width: refused (the library then wants a new
  // preparation).
  for (int lWhich = 0; lWhich < 2; ++lWhich) {
    ASSERT_TRUE(pFresh->PrepareFunction(mpModule.get(), "int Add(int, int)", 5));
    EXPECT_FALSE(lWhich == 0 ? pFresh->SetArgObject(0, &sIn) : pFresh->SetArgInt64(1, 5)) << lWhich;
  }
  ASSERT_TRUE(pFresh->PrepareFunction(mpModule.get(), "int Add(int, int)", 6));
  EXPECT_TRUE(pFresh->SetArgInt(0, 40));
  EXPECT_TRUE(pFresh->SetArgInt(1, 2));
  // Running a text uses a context of its own and leaves this preparation as it was.
  EXPECT_TRUE(pFresh->RunString(mpModule.get(), "gValue = Add(4, 5);"));
  EXPECT_EQ(pFresh->GetPreparedContextId(), 6);
  ASSERT_TRUE(pFresh->Execute());
  EXPECT_EQ(pFresh->GetReturnInt(), 42);
}

// The method cache belongs to the class: what one object's preparation stored, another object of
// the class finds there first, before the class's type is asked.
TEST_F(ScriptContextASTest, AClassesObjectsShareItsMethodCache) {
  std::unique_ptr<iScriptObject> pFirst(mScript.CreateScriptObject("first", "cDoor", mpContext.get(), mpModule.get()));
  std::unique_ptr<iScriptObject> pSecond(mScript.CreateScriptObject("second", "cDoor", mpContext.get(), mpModule.get()));
  ASSERT_TRUE(pFirst && pSecond);
  auto* pFirstAS = static_cast<cScriptObjectAS*>(pFirst.get());
  ASSERT_TRUE(mpContext->PrepareMethod(pFirstAS, "int Open(int)", -1));
  cScriptModuleClassAS* pClass = pFirstAS->GetModuleClass();
  ASSERT_NE(pClass, nullptr);
  ASSERT_NE(pClass->FindCachedEntry("int Open(int)"), nullptr);
  asIScriptFunction* pShut = pFirstAS->GetInstance()->GetObjectType()->GetMethodByDecl("int Shut(int)");
  ASSERT_NE(pShut, nullptr);
  // A declaration the type does not have, stored under the class by hand.
  pClass->AddFunction("int Knock(int)", -1, pShut);
  ASSERT_TRUE(mpContext->PrepareMethod(static_cast<cScriptObjectAS*>(pSecond.get()), "int Knock(int)", -1));
  EXPECT_EQ(mpContext->GetObject(), pSecond.get());
  EXPECT_TRUE(mpContext->SetArgInt(0, 1));
  ASSERT_TRUE(mpContext->Execute());
  EXPECT_EQ(mpContext->GetReturnInt(), 101);
}

// With a cache index a method is kept in its class's cache under that index alone: a later
// preparation at the same index gets the stored method whatever declaration it gives, and the
// method's module and return type come with it.
TEST_F(ScriptContextASTest, AMethodPreparedAtAnIndexIsFoundByTheIndexAlone) {
  std::unique_ptr<iScriptObject> pDoor(mScript.CreateScriptObject("door", "cDoor", mpContext.get(), mpModule.get()));
  ASSERT_NE(pDoor, nullptr);
  auto* pDoorAS = static_cast<cScriptObjectAS*>(pDoor.get());
  ASSERT_TRUE(mpContext->PrepareMethod(pDoorAS, "int Shut(int)", 2));
  cScriptModuleClassAS* pClass = pDoorAS->GetModuleClass();
  ASSERT_NE(pClass, nullptr);
  asIScriptFunction* pShut = pDoorAS->GetInstance()->GetObjectType()->GetMethodByDecl("int Shut(int)");
  EXPECT_EQ(pClass->GetCachedFunction("", 2), pShut);
  EXPECT_EQ(pClass->FindCachedEntry("int Shut(int)"), nullptr) << "not kept by declaration";
  EXPECT_EQ(mpContext->GetModule(), mpModule.get());
  EXPECT_EQ(mpContext->GetReturnTypeName(), "int");

  test::cLogCapture log;
  ASSERT_TRUE(mpContext->PrepareMethod(pDoorAS, "float Open(int)", 2));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(mpContext->GetReturnTypeName(), "float") << "the text of the declaration given";
  EXPECT_TRUE(mpContext->SetArgInt(0, 5));
  ASSERT_TRUE(mpContext->Execute());
  EXPECT_EQ(mpContext->GetReturnInt(), 105) << "Shut ran, from the cache";
  // Another index asks the type again.
  ASSERT_TRUE(mpContext->PrepareMethod(pDoorAS, "int Open(int)", 3));
  EXPECT_TRUE(mpContext->SetArgInt(0, 1));
  ASSERT_TRUE(mpContext->Execute());
  EXPECT_EQ(mpContext->GetReturnInt(), 12);
}

TEST_F(ScriptContextASTest, AMissingFunctionKeepsThePreviousPreparation) {
  ASSERT_TRUE(mpContext->PrepareFunction(mpModule.get(), "int Add(int, int)", 3));
  test::cLogCapture log;
  EXPECT_FALSE(mpContext->PrepareFunction(mpModule.get(), "void Nope()", 9));
  EXPECT_EQ(log.Count("ERROR: Could not find function 'void Nope()' in module 'calls'\n"), 1);
  EXPECT_EQ(mpContext->GetPreparedContextId(), 3);
  EXPECT_EQ(mpContext->GetReturnTypeName(), "int");
  mpContext->SetArgInt(0, 1);
  mpContext->SetArgInt(1, 2);
  EXPECT_TRUE(mpContext->Execute());
  EXPECT_EQ(mpContext->GetReturnInt(), 3);
}

// A global function is looked up in the compiled module each time: what the module's own
// look-up cache holds for the declaration does not decide which function runs.
TEST_F(ScriptContextASTest, AFunctionIsPreparedFromTheCompiledModuleNotItsCache) {
  asIScriptFunction* pHalf = mpModule->GetCompiledModule()->GetFunctionByDecl("float Half(float)");
  ASSERT_NE(pHalf, nullptr);
  mpModule->AddFunction("int Add(int, int)", -1, pHalf);
  mpModule->AddFunction("void Nope()", -1, pHalf);
  ASSERT_TRUE(mpContext->PrepareFunction(mpModule.get(), "int Add(int, int)", -1));
  mpContext->SetArgInt(0, 40);
  mpContext->SetArgInt(1, 2);
  ASSERT_TRUE(mpContext->Execute());
  EXPECT_EQ(mpContext->GetReturnInt(), 42);
  test::cLogCapture log;
  EXPECT_FALSE(mpContext->PrepareFunction(mpModule.get(), "void Nope()", -1));
  EXPECT_EQ(log.Count("ERROR: Could not find function 'void Nope()' in module 'calls'\n"), 1);
}

// No module, a module that did not build, or no object: the preparation fails, the function's line
// names the module (empty when there is none), a missing object says nothing, and the last
// preparation stays.
TEST_F(ScriptContextASTest, PreparingWithoutAModuleOrObjectFailsAndKeepsTheLast) {
  ASSERT_TRUE(mpContext->PrepareFunction(mpModule.get(), "int Add(int, int)", 3));
  std::unique_ptr<cScriptModuleAS> pUnbuilt(
      static_cast<cScriptModuleAS*>(mScript.CreateScriptModule("unbuilt", mFolder.Path("unbuilt.vks"))));
  test::cLogCapture log;
  EXPECT_FALSE(mpContext->PrepareFunction(nullptr, "int Add(int, int)", 5));
  EXPECT_FALSE(mpContext->PrepareFunction(pUnbuilt.get(), "int Add(int, int)", 6));
  EXPECT_FALSE(mpContext->PrepareMethod(nullptr, "int Open(int)", -1));
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0], "ERROR: Could not find function 'int Add(int, int)' in module ''\n");
  EXPECT_EQ(log.Lines()[1], "ERROR: Could not find function 'int Add(int, int)' in module 'unbuilt'\n");
  EXPECT_EQ(mpContext->GetModule(), mpModule.get());
  EXPECT_EQ(mpContext->GetPreparedContextId(), 3);
  EXPECT_TRUE(mpContext->SetArgInt(0, 1));
  EXPECT_TRUE(mpContext->SetArgInt(1, 2));
  ASSERT_TRUE(mpContext->Execute());
  EXPECT_EQ(mpContext->GetReturnInt(), 3);
}

// An object whose script instance is gone has no method to run: preparing one of its methods
// fails without a line, and the last preparation stays as it was.
TEST_F(ScriptContextASTest, AMethodOfAnObjectWithoutItsInstanceFailsQuietly) {
  std::unique_ptr<iScriptObject> pDoor(mScript.CreateScriptObject("door", "cDoor", mpContext.get(), mpModule.get()));
  ASSERT_NE(pDoor, nullptr);
  auto* pDoorAS = static_cast<cScriptObjectAS*>(pDoor.get());
  ASSERT_TRUE(mpContext->PrepareFunction(mpModule.get(), "int Add(int, int)", 3));
  asIScriptObject* pInstance = pDoorAS->GetInstance();
  ASSERT_NE(pInstance, nullptr);
  pDoorAS->SetInstance(nullptr);
  {
    test::cLogCapture log;
    EXPECT_FALSE(mpContext->PrepareMethod(pDoorAS, "int Shut(int)", -1));
    EXPECT_FALSE(mpContext->PrepareMethod(pDoorAS, "int Shut(int)", 4));
    EXPECT_TRUE(log.Lines().empty());
  }
  pDoorAS->SetInstance(pInstance);
  EXPECT_EQ(pDoorAS->GetModuleClass()->FindCachedEntry("int Shut(int)"), nullptr) << "nothing cached";
  EXPECT_EQ(pDoorAS->GetModuleClass()->GetCachedFunction("", 4), nullptr) << "nothing cached";
  EXPECT_EQ(mpContext->GetObject(), nullptr);
  EXPECT_EQ(mpContext->GetModule(), mpModule.get());
  EXPECT_EQ(mpContext->GetPreparedContextId(), 3);
  EXPECT_EQ(mpContext->GetReturnTypeName(), "int");
  EXPECT_TRUE(mpContext->SetArgInt(0, 1));
  EXPECT_TRUE(mpContext->SetArgInt(1, 2));
  ASSERT_TRUE(mpContext->Execute());
  EXPECT_EQ(mpContext->GetReturnInt(), 3);
}

TEST_F(ScriptContextASTest, AnUnpreparedContextFailsWithOneLine) {
  test::cLogCapture log;
  EXPECT_FALSE(mpContext->Execute());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], "ERROR: Method Not Prepared Correctly from module '' object: ''\n");
}

TEST_F(ScriptContextASTest, AScriptExceptionFailsAndLogsTheCallStackInnermostFirst) {
  std::unique_ptr<iScriptObject> pDoor(mScript.CreateScriptObject("door", "cDoor", mpContext.get(), mpModule.get()));
  ASSERT_NE(pDoor, nullptr);
  ASSERT_TRUE(mpContext->PrepareMethod(pDoor.get(), "int Open(int)", -1));
  EXPECT_EQ(mpContext->GetObject(), pDoor.get());
  mpContext->SetArgInt(0, 0);
  test::cLogCapture log;
  EXPECT_FALSE(mpContext->Execute());
  const std::string sSection = cString::To8Char(msPath);
  const std::vector<std::string> vExpected = {
      "ERROR: Exception from module 'calls' object: 'door'\n",
      "ERROR: Exception at line 7 col: 1 in 'int Inner(int)' at section '" + sSection + "'\n",
      "ERROR: Exception at line 8 col: 1 in 'int Middle(int)' at section '" + sSection + "'\n",
      "ERROR: Exception at line 9 col: 1 in 'int Outer(int)' at section '" + sSection + "'\n",
      "ERROR: Exception at line 10 col: 1 in 'int cDoor::Open(int)' at section '" + sSection + "'\n",
  };
  ASSERT_EQ(log.Lines().size(), vExpected.size());
  for (size_t i = 0; i < vExpected.size(); ++i) {
    // The column is the library's; compare around it.
    const std::string& sLine = log.Lines()[i];
    const std::string& sWant = vExpected[i];
    if (i == 0) {
      EXPECT_EQ(sLine, sWant);
      continue;
    }
    EXPECT_EQ(sLine.substr(0, sLine.find(" col:")), sWant.substr(0, sWant.find(" col:")));
    EXPECT_EQ(sLine.substr(sLine.find(" in '")), sWant.substr(sWant.find(" in '")));
  }

  // The context is usable again afterwards.
  ASSERT_TRUE(mpContext->PrepareFunction(mpModule.get(), "int Outer(int)", -1));
  mpContext->SetArgInt(0, 5);
  EXPECT_TRUE(mpContext->Execute());
  EXPECT_EQ(mpContext->GetReturnInt(), 4);
}

// A call-stack line names a function without its namespace, a method with its class.
TEST_F(ScriptContextASTest, CallStackLinesNameFunctionsWithoutTheirNamespace) {
  const tWString sPath = mFolder.Write("spaced.vks",
                                       "namespace doors {\n"
                                       "class cGate { int Swing(int d) { return 1 / d; } }\n"
                                       "int Open(int d) { cGate g; return g.Swing(d); }\n"
                                       "}\n"
                                       "int Run(int d) { return doors::Open(d); }\n");
  std::unique_ptr<cScriptModuleAS> pModule(static_cast<cScriptModuleAS*>(mScript.CreateScriptModule("spaced", sPath)));
  ASSERT_TRUE(pModule->CreateFromFile(sPath, nullptr, nullptr, false));
  ASSERT_TRUE(mpContext->PrepareFunction(pModule.get(), "int Run(int)", -1));
  mpContext->SetArgInt(0, 0);
  test::cLogCapture log;
  EXPECT_FALSE(mpContext->Execute());
  const std::vector<std::string> vFunctions = {"int cGate::Swing(int)", "int Open(int)", "int Run(int)"};
  ASSERT_EQ(log.Lines().size(), vFunctions.size() + 1);
  EXPECT_EQ(log.Lines()[0], "ERROR: Exception from module 'spaced' object: ''\n");
  const int vLines[] = {2, 3, 5};
  for (size_t i = 0; i < vFunctions.size(); ++i) {
    const std::string& sLine = log.Lines()[i + 1];
    EXPECT_EQ(sLine.substr(0, sLine.find(" col:")), "ERROR: Exception at line " + std::to_string(vLines[i])) << i;
    EXPECT_EQ(sLine.substr(sLine.find(" in '")),
              " in '" + vFunctions[i] + "' at section '" + cString::To8Char(sPath) + "'\n")
        << i;
  }
}

// A call-stack line gives the column of the statement that failed: the same statement set four
// blanks further in is reported four columns further on, on the line it stands on.
TEST_F(ScriptContextASTest, CallStackLinesGiveTheColumnOfTheFailingStatement) {
  const tWString sPath = mFolder.Write("columns.vks",
                                       "int Flush(int d) {\n"
                                       "return 10 / d; }\n"
                                       "int Deep(int d) {\n"
                                       "    return 10 / d; }\n");
  std::unique_ptr<cScriptModuleAS> pModule(static_cast<cScriptModuleAS*>(mScript.CreateScriptModule("columns", sPath)));
  ASSERT_TRUE(pModule->CreateFromFile(sPath, nullptr, nullptr, false));
  int vColumns[2] = {0, 0};
  const char* kFunctions[] = {"int Flush(int)", "int Deep(int)"};
  const int kLines[] = {2, 4};
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(mpContext->PrepareFunction(pModule.get(), kFunctions[i], -1));
    mpContext->SetArgInt(0, 0);
    test::cLogCapture log;
    EXPECT_FALSE(mpContext->Execute());
    ASSERT_EQ(log.Lines().size(), 2u) << kFunctions[i];
    const std::string& sLine = log.Lines()[1];
    int lLine = 0;
    char vFunction[64] = {};
    ASSERT_EQ(std::sscanf(sLine.c_str(), "ERROR: Exception at line %d col: %d in '%63[^']'", &lLine, &vColumns[i],
                          vFunction),
              3)
        << sLine;
    EXPECT_EQ(lLine, kLines[i]) << sLine;
    EXPECT_STREQ(vFunction, kFunctions[i]);
  }
  EXPECT_GE(vColumns[0], 1);
  EXPECT_EQ(vColumns[1] - vColumns[0], 4);
}

TEST_F(ScriptContextASTest, RecursionPastTheCallStackCapIsAScriptException) {
  const int kCap = cLowLevelScriptAS::kMaxScriptCallStackSize;
  // Nesting just under the cap runs; endless recursion stops at it with the whole stack logged.
  ASSERT_TRUE(mpContext->PrepareFunction(mpModule.get(), "int Depth(int)", -1));
  mpContext->SetArgInt(0, kCap - 2);
  EXPECT_TRUE(mpContext->Execute());
  EXPECT_EQ(mpContext->GetReturnInt(), kCap - 2);

  ASSERT_TRUE(mpContext->PrepareFunction(mpModule.get(), "int Endless(int)", -1));
  mpContext->SetArgInt(0, 0);
  test::cLogCapture log;
  EXPECT_FALSE(mpContext->Execute());
  EXPECT_STREQ(mpContext->GetContext()->GetExceptionString(), "Stack overflow");
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_EQ(log.Lines()[0], "ERROR: Exception from module 'calls' object: ''\n");
  // One line per level: the cap's calls, give or take the few frames the library counts itself.
  EXPECT_GE(log.Lines().size(), size_t(kCap));
  EXPECT_LE(log.Lines().size(), size_t(kCap) + 16);
  EXPECT_NE(log.Lines()[1].find("in 'int Endless(int)'"), std::string::npos);

  // The context runs again afterwards.
  ASSERT_TRUE(mpContext->PrepareFunction(mpModule.get(), "int Outer(int)", -1));
  mpContext->SetArgInt(0, 5);
  EXPECT_TRUE(mpContext->Execute());
  EXPECT_EQ(mpContext->GetReturnInt(), 4);
}

TEST_F(ScriptContextASTest, AnAbortedCallFails) {
  ASSERT_TRUE(mpContext->PrepareFunction(mpModule.get(), "int Outer(int)", -1));
  mpContext->SetArgInt(0, 1);
  // Abort at the first line the call runs.
  struct cAborter {
    static void Line(asIScriptContext* apContext, void*) { apContext->Abort(); }
  };
  mpContext->GetContext()->SetLineCallback(asFUNCTION(cAborter::Line), nullptr, asCALL_CDECL);
  test::cLogCapture log;
  EXPECT_FALSE(mpContext->Execute());
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_EQ(log.Lines()[0], "ERROR: Abortion from module 'calls' object: ''\n");
}

// A suspended call is no failure: nothing is logged, and executing again goes on where it stopped.
TEST_F(ScriptContextASTest, ASuspendedCallSucceedsQuietlyAndResumes) {
  ASSERT_TRUE(mpContext->PrepareFunction(mpModule.get(), "int Outer(int)", -1));
  mpContext->SetArgInt(0, 5);
  struct cSuspender {
    static void Line(asIScriptContext* apContext, void* apCount) {
      if ((*static_cast<int*>(apCount))++ == 0) apContext->Suspend();
    }
  };
  int lLines = 0;
  mpContext->GetContext()->SetLineCallback(asFUNCTION(cSuspender::Line), &lLines, asCALL_CDECL);
  test::cLogCapture log;
  EXPECT_TRUE(mpContext->Execute());
  EXPECT_EQ(mpContext->GetContext()->GetState(), asEXECUTION_SUSPENDED);
  EXPECT_FALSE(mpContext->IsExecuting());
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(mpContext->Execute());
  EXPECT_EQ(mpContext->GetContext()->GetState(), asEXECUTION_FINISHED);
  EXPECT_EQ(mpContext->GetReturnInt(), 4);
  EXPECT_TRUE(log.Lines().empty());
}

// A function's preparation after a method's replaces all four of its values: no object is left
// behind for the next call's error lines to name.
TEST_F(ScriptContextASTest, AFunctionAfterAMethodLeavesNoObject) {
  std::unique_ptr<iScriptObject> pDoor(mScript.CreateScriptObject("door", "cDoor", mpContext.get(), mpModule.get()));
  ASSERT_NE(pDoor, nullptr);
  pDoor->SetContextId(4);
  ASSERT_TRUE(mpContext->PrepareMethod(pDoor.get(), "int Shut(int)", -1));
  ASSERT_EQ(mpContext->GetObject(), pDoor.get());
  ASSERT_EQ(mpContext->GetPreparedContextId(), 4);

  ASSERT_TRUE(mpContext->PrepareFunction(mpModule.get(), "float Half(float)", 9));
  EXPECT_EQ(mpContext->GetObject(), nullptr);
  EXPECT_EQ(mpContext->GetModule(), mpModule.get());
  EXPECT_EQ(mpContext->GetPreparedContextId(), 9);
  EXPECT_EQ(mpContext->GetReturnTypeName(), "float");

  ASSERT_TRUE(mpContext->PrepareFunction(mpModule.get(), "int Outer(int)", 9));
  mpContext->SetArgInt(0, 0);
  test::cLogCapture log;
  EXPECT_FALSE(mpContext->Execute());
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_EQ(log.Lines()[0], "ERROR: Exception from module 'calls' object: ''\n");
}

// The flag is up for exactly as long as the library runs the call.
TEST_F(ScriptContextASTest, TheExecutingFlagIsUpWhileTheCallRuns) {
  struct cWatch {
    cScriptContextAS* mpContext;
    int mlLines = 0;
    int mlExecuting = 0;
    static void Line(asIScriptContext*, void* apWatch) {
      auto* pWatch = static_cast<cWatch*>(apWatch);
      ++pWatch->mlLines;
      if (pWatch->mpContext->IsExecuting()) ++pWatch->mlExecuting;
    }
  } watch{mpContext.get()};
  ASSERT_TRUE(mpContext->PrepareFunction(mpModule.get(), "int Outer(int)", -1));
  mpContext->SetArgInt(0, 5);
  mpContext->GetContext()->SetLineCallback(asFUNCTION(cWatch::Line), &watch, asCALL_CDECL);
  EXPECT_FALSE(mpContext->IsExecuting());
  ASSERT_TRUE(mpContext->Execute());
  EXPECT_GT(watch.mlLines, 0);
  EXPECT_EQ(watch.mlExecuting, watch.mlLines);
  EXPECT_FALSE(mpContext->IsExecuting());
}

// The library's context is made for the object and given back with it.
TEST_F(ScriptContextASTest, DestroyingTheContextReleasesTheLibrarysContext) {
  std::unique_ptr<cScriptContextAS> pOwn(static_cast<cScriptContextAS*>(mScript.CreateScriptContext("1_Base")));
  asIScriptContext* pLibrary = pOwn->GetContext();
  ASSERT_NE(pLibrary, nullptr);
  EXPECT_NE(pLibrary, mpContext->GetContext());
  EXPECT_EQ(pLibrary->GetEngine(), mpContext->GetContext()->GetEngine());
  // Hold one reference of our own: once the object is gone it must be the last one.
  EXPECT_EQ(pLibrary->AddRef(), 2);
  pOwn.reset();
  EXPECT_EQ(pLibrary->Release(), 0);
}

// Every line the context writes carries the script label, so that masking it hides them all.
TEST_F(ScriptContextASTest, EveryLineCarriesTheScriptLabel) {
  std::unique_ptr<iScriptObject> pDoor(mScript.CreateScriptObject("door", "cDoor", mpContext.get(), mpModule.get()));
  ASSERT_NE(pDoor, nullptr);
  test::cLogCapture log;
  EXPECT_FALSE(mpContext->Execute());
  EXPECT_FALSE(mpContext->PrepareFunction(mpModule.get(), "void Nope()", -1));
  EXPECT_FALSE(mpContext->PrepareMethod(pDoor.get(), "void Nope()", -1));
  EXPECT_FALSE(mpContext->RunString(mpModule.get(), "gValue = ;"));
  ASSERT_TRUE(mpContext->PrepareFunction(mpModule.get(), "int Outer(int)", -1));
  mpContext->SetArgInt(0, 0);
  EXPECT_FALSE(mpContext->Execute());
  const char* kParts[] = {"Method Not Prepared Correctly from", "Could not find function", "Could not find method",
                          "Could not run string", "Exception from", "Exception at line"};
  for (const char* pPart : kParts) {
    const std::vector<int> vLabels = log.LabelsContaining(pPart);
    ASSERT_FALSE(vLabels.empty()) << pPart;
    for (const int lLabel : vLabels) EXPECT_EQ(lLabel, int(eLogLabel_Script)) << pPart;
  }
}

iScriptContext* gpWatched = nullptr;
int glBusySeen = 0;
// Called from the script: what the context running it says of itself.
bool WatchedIsBusy() {
  ++glBusySeen;
  return gpWatched && gpWatched->IsExecuting();
}

// The context says it is executing while its call runs, also from inside a call back into the
// engine, and not before or after, nor after a call that ended in an exception.
TEST_F(ScriptContextASTest, TheContextIsExecutingOnlyWhileItsCallRuns) {
  ASSERT_TRUE(mScript.RegisterGlobalFunction("bool WatchedIsBusy()", ScriptFunction(&WatchedIsBusy)));
  const tWString sPath = mFolder.Write("busy.vks",
                                       "bool Busy() { return WatchedIsBusy(); }\n"
                                       "int Throw(int d) { WatchedIsBusy(); return 1 / d; }\n");
  std::unique_ptr<cScriptModuleAS> pModule(static_cast<cScriptModuleAS*>(mScript.CreateScriptModule("busy", sPath)));
  ASSERT_TRUE(pModule->CreateFromFile(sPath, nullptr, nullptr, false));
  gpWatched = mpContext.get();
  glBusySeen = 0;
  ASSERT_TRUE(mpContext->PrepareFunction(pModule.get(), "bool Busy()", -1));
  EXPECT_FALSE(mpContext->IsExecuting());
  ASSERT_TRUE(mpContext->Execute());
  EXPECT_TRUE(mpContext->GetReturnBool());
  EXPECT_FALSE(mpContext->IsExecuting());

  ASSERT_TRUE(mpContext->PrepareFunction(pModule.get(), "int Throw(int)", -1));
  mpContext->SetArgInt(0, 0);
  {
    test::cLogCapture log;
    EXPECT_FALSE(mpContext->Execute());
    EXPECT_EQ(log.Count("ERROR: Exception from module 'busy' object: ''\n"), 1);
  }
  EXPECT_FALSE(mpContext->IsExecuting());
  EXPECT_EQ(glBusySeen, 2);
  gpWatched = nullptr;
}

// A method is looked up with its override resolved: the class caches the derived class's own
// function, not the base's dispatcher. A method the object lacks leaves the last preparation, of
// another object, as it was.
TEST_F(ScriptContextASTest, AMethodIsTheOverrideAndAMissingOneKeepsThePreviousPreparation) {
  const tWString sPath = mFolder.Write("doors.vks",
                                       "class cBase { int Kind() { return 1; } }\n"
                                       "class cSliding : cBase { int Kind() override { return 2; } }\n");
  std::unique_ptr<cScriptModuleAS> pModule(static_cast<cScriptModuleAS*>(mScript.CreateScriptModule("doors", sPath)));
  ASSERT_TRUE(pModule->CreateFromFile(sPath, nullptr, nullptr, false));
  std::unique_ptr<iScriptObject> pSliding(
      mScript.CreateScriptObject("sliding", "cSliding", mpContext.get(), pModule.get()));
  ASSERT_NE(pSliding, nullptr);
  auto* pSlidingAS = static_cast<cScriptObjectAS*>(pSliding.get());
  pSliding->SetContextId(8);
  ASSERT_TRUE(mpContext->PrepareMethod(pSlidingAS, "int Kind()", -1));
  asITypeInfo* pType = pSlidingAS->GetInstance()->GetObjectType();
  asIScriptFunction* pOwn = pType->GetMethodByDecl("int Kind()", true);
  ASSERT_NE(pOwn, nullptr);
  ASSERT_NE(pOwn, pType->GetMethodByDecl("int Kind()", false));
  EXPECT_EQ(pSlidingAS->GetModuleClass()->GetCachedFunction("int Kind()", -1), pOwn);
  EXPECT_EQ(mpContext->GetModule(), pModule.get());
  ASSERT_TRUE(mpContext->Execute());
  EXPECT_EQ(mpContext->GetReturnInt(), 2);

  std::unique_ptr<iScriptObject> pDoor(mScript.CreateScriptObject("door", "cDoor", mpContext.get(), mpModule.get()));
  ASSERT_NE(pDoor, nullptr);
  ASSERT_TRUE(mpContext->PrepareMethod(pSlidingAS, "int Kind()", -1));
  test::cLogCapture log;
  EXPECT_FALSE(mpContext->PrepareMethod(pDoor.get(), "  bool Kind()", -1));
  EXPECT_EQ(log.Count("ERROR: Could not find method '  bool Kind()' in object 'door'\n"), 1);
  EXPECT_EQ(mpContext->GetObject(), pSliding.get());
  EXPECT_EQ(mpContext->GetModule(), pModule.get());
  EXPECT_EQ(mpContext->GetPreparedContextId(), 8);
  EXPECT_EQ(mpContext->GetReturnTypeName(), "int");
  ASSERT_TRUE(mpContext->Execute());
  EXPECT_EQ(mpContext->GetReturnInt(), 2);
}

TEST_F(ScriptContextASTest, RunStringRunsTextInTheModule) {
  EXPECT_TRUE(mpContext->RunString(mpModule.get(), "gValue = Add(2, 3);"));
  asIScriptModule* pCompiled = mpModule->GetCompiledModule();
  const int lIndex = pCompiled->GetGlobalVarIndexByName("gValue");
  ASSERT_GE(lIndex, 0);
  EXPECT_EQ(*static_cast<int*>(pCompiled->GetAddressOfGlobalVar(static_cast<asUINT>(lIndex))), 5);

  test::cLogCapture log;
  EXPECT_FALSE(mpContext->RunString(mpModule.get(), "gValue = ;"));
  EXPECT_EQ(log.Count("ERROR: Could not run string 'gValue = ;' in module 'calls'\n"), 1);
}

// The compiler messages of a failed or a warned text are logged with it and leave nothing for the
// next lookup to take as its own failure.
TEST_F(ScriptContextASTest, RunStringMessagesAreLoggedAndLeaveNothingBehind) {
  const struct {
    const char* mpText;
    bool mbRuns;
    const char* mpMessage;
  } kCases[] = {
      {"gValue = ;", false, ": ERR  : "},
      {"float f = 2.5f; int i = f; gValue = i;", true, ": WARN : "},
  };
  for (const auto& c : kCases) {
    test::cLogCapture log;
    EXPECT_EQ(mpContext->RunString(mpModule.get(), c.mpText), c.mbRuns) << c.mpText;
    EXPECT_GE(log.CountContaining(c.mpMessage), 1) << c.mpText;
    EXPECT_TRUE(mScript.GetMessageBuffer().empty()) << c.mpText;
    std::unique_ptr<iScriptObject> pDoor(mScript.CreateScriptObject("door", "cDoor", mpContext.get(), mpModule.get()));
    EXPECT_NE(pDoor, nullptr) << c.mpText;
    EXPECT_EQ(log.CountContaining("Could not find class"), 0) << c.mpText;
  }
}

}  // namespace
}  // namespace vyke
