#include <angelscript.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/backends/angelscript/ScriptModuleAS.h"
#include "engine/backends/angelscript/ScriptObjectAS.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptContext.h"
#include "engine/script/ScriptVar.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"
#include "engine/system/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using namespace AngelScript;

// Every called object appends its id to gCalls.
const char* const kObjects =
    "tString gCalls;\n"
    "interface iUsable { }\n"
    "class cThing { tString msId; void Open() { gCalls += msId + \";\"; } }\n"
    "class cDoor : cThing, iUsable { }\n"
    "class cSpecialDoor : cDoor { }\n"
    "class cLamp : cThing { }\n"
    "class cBroken : cThing { void Open() { gCalls += msId + \";\"; cThing@ pNone; pNone.Open(); } }\n"
    "class cCaller : cThing { void Open() { gCalls += msId + \";\"; cScript_RunGlobalFunc(\"target\", \"\", \"Open\"); } }\n"
    "class cOuter : cThing { void Open() { gCalls += msId + \";\"; cScript_RunGlobalFunc(\"middle\", \"\", \"Open\"); } }\n";

class ScriptRunGlobalFuncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearScriptApiRegistries();
    mpScript = std::make_unique<cScript>(&mLowLevel, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, 2);
    mpScript->Init(nullptr);
    const tWString sPath = mFolder.Write("objects.vks", kObjects);
    mpModule.reset(static_cast<cScriptModuleAS*>(mLowLevel.CreateScriptModule("objects", sPath)));
    ASSERT_TRUE(mpModule->CreateFromFile(sPath, nullptr, nullptr, false));
    for (const auto& [pName, pClass] : {std::pair{"door_a", "cDoor"}, std::pair{"door_b", "cDoor"},
                                        std::pair{"lamp", "cLamp"}, std::pair{"backdoor", "cDoor"}}) {
      Add(pName, pClass);
    }
  }
  void TearDown() override {
    mpScript.reset();
    mpModule.reset();
  }

  cScriptObjectAS* Add(const char* apName, const char* apClass) {
    iScriptContext* pContext = mpScript->GetContextPool(0).front().get();
    auto* pObject =
        static_cast<cScriptObjectAS*>(mLowLevel.CreateScriptObject(apName, apClass, pContext, mpModule.get()));
    EXPECT_NE(pObject, nullptr) << apName;
    *static_cast<tString*>(pObject->GetInstance()->GetAddressOfProperty(0)) = apName;
    mpScript->AddScriptObject(pObject);
    return pObject;
  }

  tString TakeCalls() {
    asIScriptModule* pCompiled = mpModule->GetCompiledModule();
    tString* pCalls = static_cast<tString*>(pCompiled->GetAddressOfGlobalVar(0));
    tString sCalls = *pCalls;
    pCalls->clear();
    return sCalls;
  }

  cLowLevelScriptAS mLowLevel;
  test::cTempFolder mFolder;
  std::unique_ptr<cScript> mpScript;
  std::unique_ptr<cScriptModuleAS> mpModule;
};

TEST_F(ScriptRunGlobalFuncTest, PoolsHoldTwelveNamedContextsPerThreadSlot) {
  for (int lSlot = 0; lSlot < 2; ++lSlot) {
    const auto& vPool = mpScript->GetContextPool(lSlot);
    ASSERT_EQ(vPool.size(), 12u);
    EXPECT_EQ(vPool.front()->GetName(), "0_Base");
    EXPECT_EQ(vPool.back()->GetName(), "11_Base");
    for (size_t i = 0; i < vPool.size(); ++i) {
      EXPECT_EQ(vPool[i]->GetName(), std::to_string(i) + "_Base") << lSlot << " " << i;
      EXPECT_FALSE(vPool[i]->IsExecuting()) << lSlot << " " << i;
    }
  }
  EXPECT_TRUE(mpScript->GetContextPool(2).empty());
}

TEST_F(ScriptRunGlobalFuncTest, ANamedObjectIsCalledWhenItsClassFits) {
  const struct {
    const char* mpObject;
    const char* mpClass;
    bool mbRuns;
    const char* mpCalls;
  } kCases[] = {
      {"door_a", "", true, "door_a;"},
      {"door_a", "cDoor", true, "door_a;"},
      {"door_a", "iUsable", true, "door_a;"},      // an interface its class implements
      {"door_a", "cThing", true, "door_a;"},       // a base class
      {"door_a", "cSpecialDoor", false, ""},       // a class derived from its class
      {"lamp", "iUsable", false, ""},
      {"nobody", "", false, ""},
  };
  for (const auto& c : kCases) {
    test::cLogCapture log;
    EXPECT_EQ(mpScript->RunGlobalFunc(c.mpObject, c.mpClass, "Open"), c.mbRuns) << c.mpObject << " " << c.mpClass;
    EXPECT_EQ(TakeCalls(), c.mpCalls) << c.mpObject << " " << c.mpClass;
  }
  test::cLogCapture log;
  mpScript->RunGlobalFunc("door_a", "cSpecialDoor", "Open");
  EXPECT_EQ(log.Count("ERROR: Found script object 'door_a' ('cDoor')was not of correct class or subclass "
                      "'cSpecialDoor' (func: 'Open')\n"),
            1);
  mpScript->RunGlobalFunc("nobody", "", "Open");
  EXPECT_EQ(log.Count("ERROR: Could not find script object 'nobody' for calling global func 'Open'\n"), 1);
  EXPECT_FALSE(mpScript->RunGlobalFunc("door_a", "", "Missing"));
  EXPECT_EQ(log.Count("ERROR:  Could not call function 'void Missing()' in object 'door_a'\n"), 1);
}

TEST_F(ScriptRunGlobalFuncTest, PatternsSelectByTheirPieces) {
  const struct {
    const char* mpPattern;
    const char* mpClass;
    bool mbRuns;
    const char* mpCalls;
  } kCases[] = {
      {"door*", "", true, "door_a;door_b;"},
      {"*door*", "", true, "door_a;door_b;backdoor;"},
      {"*door", "", true, "door_a;door_b;backdoor;"},
      {"*", "", true, "door_a;door_b;lamp;backdoor;"},
      {"*", "cLamp", true, "lamp;"},
      {"*", "iUsable", true, "door_a;door_b;backdoor;"},  // an interface the class implements
      {"*", "cThing", true, "door_a;door_b;lamp;backdoor;"},  // a base class
      {"door*", "cLamp", false, ""},
      {"*", "cSpecialDoor", false, ""},  // derived from the objects' class: none of them is one
      {"door*_b", "", false, ""},  // without a leading star every piece must start the name
      {"door*d", "", true, "door_a;door_b;"},  // both pieces start the names, not "backdoor"
      {"*door*_b", "", true, "door_b;"},
      {"**lamp**", "", true, "lamp;"},  // empty pieces are dropped
      {"*zzz*", "", false, ""},
  };
  for (const auto& c : kCases) {
    test::cLogCapture log;
    EXPECT_EQ(mpScript->RunGlobalFunc(c.mpPattern, c.mpClass, "Open"), c.mbRuns) << c.mpPattern;
    EXPECT_EQ(TakeCalls(), c.mpCalls) << c.mpPattern;
  }
  test::cLogCapture log;
  EXPECT_FALSE(mpScript->RunGlobalFunc("*zzz*", "cDoor", "Open"));
  EXPECT_EQ(log.Count("ERROR: Could not find script any objects using '*zzz*' of class 'cDoor' for calling global "
                      "func 'Open'\n"),
            1);
  // Matches on which nothing could run are not a success; each failed one is logged by name.
  EXPECT_FALSE(mpScript->RunGlobalFunc("door*", "", "Missing"));
  for (const char* pName : {"door_a", "door_b"}) {
    EXPECT_EQ(log.Count(tString("ERROR:  Could not call function 'void Missing()' in object '") + pName + "'\n"), 1)
        << pName;
  }
}

TEST_F(ScriptRunGlobalFuncTest, OfTwinNamesTheLastVisibleIsCalledAndAScriptErrorKeepsTheResult) {
  // A later "door_a" of another class, and a still later one of a context no caller sees.
  Add("door_a", "cLamp");
  Add("door_a", "cDoor")->SetContextId(7);
  {
    test::cLogCapture log;
    EXPECT_TRUE(mpScript->RunGlobalFunc("door_a", "cLamp", "Open"));
    EXPECT_EQ(TakeCalls(), "door_a;");
    EXPECT_FALSE(mpScript->RunGlobalFunc("door_a", "cDoor", "Open"));
    EXPECT_EQ(log.Count("ERROR: Found script object 'door_a' ('cLamp')was not of correct class or subclass "
                        "'cDoor' (func: 'Open')\n"),
              1);
  }
  // The called function fails half-way: the failure is the script's, logged, and the call still ran.
  Add("broken", "cBroken");
  test::cLogCapture log;
  EXPECT_TRUE(mpScript->RunGlobalFunc("broken", "", "Open"));
  EXPECT_EQ(TakeCalls(), "broken;");
  EXPECT_GT(log.CountContaining("ERROR"), 0);
  EXPECT_EQ(log.CountContaining("Could not call function"), 0);
  // The context it ran on is free again.
  for (const auto& pContext : mpScript->GetContextPool(0)) {
    EXPECT_FALSE(pContext->IsExecuting() || pContext->IsReserved()) << pContext->GetName();
  }
}

// Two names of one hash: a call by one name never reaches the object of the other, registered
// later under the same hash.
TEST_F(ScriptRunGlobalFuncTest, ANameSharingItsHashWithAnotherCallsOnlyItsOwnObject) {
  std::unordered_map<uint32_t, int> mapSeen;
  tString sFirst, sSecond;
  for (int i = 0; i < 4000000 && sSecond.empty(); ++i) {
    const auto [it, bNew] = mapSeen.emplace(cString::GetHash("obj" + std::to_string(i)), i);
    if (!bNew) {
      sFirst = "obj" + std::to_string(it->second);
      sSecond = "obj" + std::to_string(i);
    }
  }
  ASSERT_FALSE(sSecond.empty()) << "no two names with one hash";
  ASSERT_EQ(cString::GetHash(sFirst), cString::GetHash(sSecond));

  Add(sFirst.c_str(), "cLamp");
  {
    test::cLogCapture log;
    EXPECT_FALSE(mpScript->RunGlobalFunc(sSecond, "", "Open"));
    EXPECT_EQ(TakeCalls(), "");
    EXPECT_EQ(log.Count("ERROR: Could not find script object '" + sSecond + "' for calling global func 'Open'\n"), 1);
  }
  Add(sSecond.c_str(), "cDoor");
  EXPECT_TRUE(mpScript->RunGlobalFunc(sFirst, "cLamp", "Open"));
  EXPECT_EQ(TakeCalls(), sFirst + ";");
  EXPECT_TRUE(mpScript->RunGlobalFunc(sSecond, "cDoor", "Open"));
  EXPECT_EQ(TakeCalls(), sSecond + ";");
}

TEST_F(ScriptRunGlobalFuncTest, BusyContextsAndHiddenContextIdsStopTheCall) {
  for (const auto& pContext : mpScript->GetContextPool(0)) pContext->SetReserved(true);
  {
    test::cLogCapture log;
    EXPECT_FALSE(mpScript->RunGlobalFunc("door_a", "", "Open"));
    EXPECT_FALSE(mpScript->RunGlobalFunc("door*", "", "Open"));
    EXPECT_EQ(log.Count("ERROR: No available context for calling 'void Open()'\n"), 3);
  }
  mpScript->GetContextPool(0).back()->SetReserved(false);
  EXPECT_TRUE(mpScript->RunGlobalFunc("door_a", "", "Open"));
  EXPECT_EQ(TakeCalls(), "door_a;");
  for (const auto& pContext : mpScript->GetContextPool(0)) pContext->SetReserved(false);

  // An object of context 3 is seen from outside any script only while 3 is active.
  cScriptObjectAS* pHidden = Add("hidden", "cDoor");
  pHidden->SetContextId(3);
  test::cLogCapture log;
  EXPECT_FALSE(mpScript->RunGlobalFunc("hidden", "", "Open"));
  mpScript->AddActiveContextId(3);
  EXPECT_TRUE(mpScript->RunGlobalFunc("hidden", "", "Open"));
  EXPECT_EQ(TakeCalls(), "hidden;");
  mpScript->RemoveActiveContextId(3);

  const struct {
    int mlCaller;
    int mlObject;
    bool mbVisible;
  } kVisibility[] = {{5, 3, false}, {3, 3, true}, {5, -1, true}, {-1, 3, false}, {-1, -1, true}};
  for (const auto& c : kVisibility) {
    EXPECT_EQ(mpScript->IsContextIdVisible(c.mlCaller, c.mlObject), c.mbVisible) << c.mlCaller << " " << c.mlObject;
  }
}

// A module without contexts (its back end gave none) calls nothing, for a name or a pattern, and
// says so for each object.
TEST_F(ScriptRunGlobalFuncTest, WithoutContextsNothingIsCalled) {
  cScript bare(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1);
  EXPECT_TRUE(bare.GetContextPool(0).empty());
  for (const char* pName : {"door_a", "door_b"}) {
    iScriptContext* pContext = mpScript->GetContextPool(0).front().get();
    bare.AddScriptObject(mLowLevel.CreateScriptObject(pName, "cDoor", pContext, mpModule.get()));
  }
  test::cLogCapture log;
  EXPECT_FALSE(bare.RunGlobalFunc("door_a", "", "Open"));
  EXPECT_FALSE(bare.RunGlobalFunc("door*", "", "Open"));
  EXPECT_EQ(log.Count("ERROR: No available context for calling 'void Open()'\n"), 3);
  EXPECT_EQ(TakeCalls(), "");
}

// A call made from inside a running script sees the objects of that script's context id.
TEST_F(ScriptRunGlobalFuncTest, ACallFromARunningScriptSeesItsOwnContextsObjects) {
  cScriptObjectAS* pCaller = Add("caller", "cCaller");
  pCaller->SetContextId(5);
  // Both active: from outside any script both objects are seen, from inside only the caller's own.
  mpScript->AddActiveContextId(5);
  mpScript->AddActiveContextId(3);
  cScriptObjectAS* pTarget = Add("target", "cDoor");
  const struct {
    int mlTargetContext;
    const char* mpCalls;
  } kCases[] = {{3, "caller;"}, {5, "caller;target;"}, {-1, "caller;target;"}};
  for (const auto& c : kCases) {
    pTarget->SetContextId(c.mlTargetContext);
    test::cLogCapture log;
    EXPECT_TRUE(mpScript->RunGlobalFunc("caller", "", "Open")) << c.mlTargetContext;
    EXPECT_EQ(TakeCalls(), c.mpCalls) << c.mlTargetContext;
    EXPECT_EQ(log.Count("ERROR: Could not find script object 'target' for calling global func 'Open'\n"),
              c.mlTargetContext == 3 ? 1 : 0);
  }
  // From outside any script the target of context 3 is seen only while 3 is active.
  pTarget->SetContextId(3);
  mpScript->RemoveActiveContextId(3);
  test::cLogCapture log;
  EXPECT_FALSE(mpScript->RunGlobalFunc("target", "", "Open"));
  mpScript->AddActiveContextId(3);
  EXPECT_TRUE(mpScript->RunGlobalFunc("target", "", "Open"));
  EXPECT_EQ(TakeCalls(), "target;");
}

// Two calls deep, the innermost running script is the caller: its object's context id decides
// what the third call sees, not the outermost one's.
TEST_F(ScriptRunGlobalFuncTest, ANestedCallSeesWithTheInnermostRunningScriptsContextId) {
  cScriptObjectAS* pOuter = Add("outer", "cOuter");
  cScriptObjectAS* pMiddle = Add("middle", "cCaller");
  Add("target", "cDoor")->SetContextId(3);
  mpScript->AddActiveContextId(3);
  mpScript->AddActiveContextId(5);
  const struct {
    int mlOuterContext;
    int mlMiddleContext;
    const char* mpCalls;
  } kCases[] = {
      {5, -1, "outer;middle;target;"},  // called from outside any script: 3 is active
      {-1, 5, "outer;middle;"},         // called from context 5: 3 is hidden
  };
  for (const auto& c : kCases) {
    pOuter->SetContextId(c.mlOuterContext);
    pMiddle->SetContextId(c.mlMiddleContext);
    test::cLogCapture log;
    EXPECT_TRUE(mpScript->RunGlobalFunc("outer", "", "Open")) << c.mlOuterContext;
    EXPECT_EQ(TakeCalls(), c.mpCalls) << c.mlOuterContext;
    EXPECT_EQ(log.Count("ERROR: Could not find script object 'target' for calling global func 'Open'\n"),
              c.mlMiddleContext == 5 ? 1 : 0);
  }
  // Each call took the next free context of the first pool and gave it back.
  for (const auto& pContext : mpScript->GetContextPool(0)) {
    EXPECT_FALSE(pContext->IsExecuting());
    EXPECT_FALSE(pContext->IsReserved());
  }
}

// The caller is found by walking the first pool while its contexts run: with the first context
// reserved but idle, a script running on the second one calls as from outside any script, so an
// object of another active context id is seen.
TEST_F(ScriptRunGlobalFuncTest, TheCallerWalkStopsAtTheFirstIdleContext) {
  cScriptObjectAS* pCaller = Add("caller", "cCaller");
  pCaller->SetContextId(5);
  Add("target", "cDoor")->SetContextId(3);
  mpScript->AddActiveContextId(3);
  mpScript->AddActiveContextId(5);
  mpScript->GetContextPool(0).front()->SetReserved(true);
  test::cLogCapture log;
  EXPECT_TRUE(mpScript->RunGlobalFunc("caller", "", "Open"));
  EXPECT_EQ(TakeCalls(), "caller;target;");
  EXPECT_EQ(log.CountContaining("ERROR: "), 0);
  mpScript->GetContextPool(0).front()->SetReserved(false);
}

// The module owns what is registered with it: its shut-down deletes every object, which lets go
// of its script instance.
TEST_F(ScriptRunGlobalFuncTest, ShutDownDeletesTheRegisteredObjects) {
  std::vector<AngelScript::asIScriptObject*> vInstances;
  for (const char* pName : {"kept_a", "kept_b"}) {
    AngelScript::asIScriptObject* pInstance = Add(pName, "cLamp")->GetInstance();
    pInstance->AddRef();
    vInstances.push_back(pInstance);
  }
  mpScript.reset();
  for (AngelScript::asIScriptObject* pInstance : vInstances) EXPECT_EQ(pInstance->Release(), 0);
}

TEST(ScriptModuleTest, GlobalArgumentsGrowByDoublingAndRefuseBadIndexes) {
  ClearScriptApiRegistries();
  cLowLevelScriptAS lowLevel;
  cScript script(&lowLevel, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1);
  EXPECT_EQ(script.GetGlobalArgNum(), 10);
  script.SetGlobalArg(15, "x");
  EXPECT_EQ(script.GetGlobalArgNum(), 20);
  for (int i = 10; i < 20; ++i) EXPECT_EQ(script.GetGlobalArg(i), i == 15 ? "x" : "") << i;
  script.SetGlobalArg(100, "far");
  EXPECT_EQ(script.GetGlobalArg(100), "far");
  EXPECT_EQ(script.GetGlobalArgNum(), 160);

  test::cLogCapture log;
  for (int lBad : {-1, -2147483647 - 1, 2147483647}) {
    script.SetGlobalArg(lBad, "bad");
    EXPECT_EQ(script.GetGlobalArg(lBad), "");
  }
  EXPECT_EQ(log.CountContaining("Global script argument index"), 3);
  EXPECT_EQ(script.GetGlobalArgNum(), 160);

  cScriptVar* pVar = script.CreateGlobalVar("score");
  EXPECT_EQ(script.CreateGlobalVar("score"), pVar);
  EXPECT_EQ(script.GetGlobalVar("score"), pVar);
  EXPECT_EQ(script.GetGlobalVar("other"), nullptr);
  script.SetGlobalReturn("done");
  EXPECT_EQ(script.GetGlobalReturn(), "done");
}

TEST(ScriptModuleTest, UpdateLoadsTwoQueuedFilesPerStepIntoTheFileCache) {
  ClearScriptApiRegistries();
  test::cTempFolder folder;
  cLowLevelScriptAS lowLevel;
  cScript script(&lowLevel, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1);
  for (const char* pName : {"a.vks", "b.vks", "c.vks"}) script.QueueScriptFilePreload(folder.Write(pName, "void F() {}\n"));

  const struct {
    size_t mlQueued;
    int mlCached;
  } kSteps[] = {{1, 2}, {0, 3}, {0, 3}};
  for (const auto& step : kSteps) {
    script.Update(1.0f / 60.0f);
    EXPECT_EQ(script.GetPreloadQueueSize(), step.mlQueued);
    EXPECT_EQ(lowLevel.GetScriptFileNum(), step.mlCached);
  }
  // The preloads keep their reference: giving back a user's one leaves the file cached.
  const tWString sPath = folder.Path("a.vks");
  ASSERT_NE(lowLevel.LoadScriptFile(sPath), nullptr);
  lowLevel.UnloadScriptFile(sPath);
  EXPECT_EQ(lowLevel.GetScriptFileNum(), 3);
}

TEST(ScriptModuleTest, ShutDownLogsItsLinesAndEmptiesTheScriptApiRegistries) {
  ClearScriptApiRegistries();
  cLowLevelScriptAS lowLevel;
  auto pScript = std::make_unique<cScript>(&lowLevel, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, 1);
  ScriptGlobalFunctionList().push_back({"void F()", ""});
  ScriptGlobalPropertyList().push_back({"int giX", ""});
  ScriptEnumList().push_back({"eThing", {"eThing_A"}, {0}});
  FindScriptInterfaceInfo("iThing", true);
  RegisterScriptClassInfo("cThing");
  ASSERT_NE(FindScriptClassInfo("cThing"), nullptr);
  {
    // Cleared saved data gives its variable records back to a pool the shut-down frees.
    cSavedClassData data("a", "cA", 0, "");
    const tString sText = "text";
    data.AddVar("text", eSavedVarType_String, &sText);
    data.Clear();
  }
  ASSERT_GT(GetSavedVarPoolSize(), 0u);

  test::cLogCapture log;
  pScript.reset();
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Exiting Script Module\n",
                                                     "--------------------------------------------------------\n",
                                                     "--------------------------------------------------------\n\n"}));
  EXPECT_TRUE(ScriptGlobalFunctionList().empty());
  EXPECT_TRUE(ScriptGlobalPropertyList().empty());
  EXPECT_TRUE(ScriptEnumList().empty());
  EXPECT_EQ(GetScriptInterfaceNum(), 0);
  EXPECT_EQ(FindScriptClassInfo("cThing"), nullptr);
  EXPECT_EQ(GetSavedVarPoolSize(), 0u);
}

// Global variables are kept by the hash of their name and told apart by the name itself.
TEST(ScriptModuleTest, GlobalVariablesOfOneHashStayApart) {
  ClearScriptApiRegistries();
  cLowLevelScriptAS lowLevel;
  cScript script(&lowLevel, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1);
  std::unordered_map<uint32_t, int> mapSeen;
  tString sFirst, sSecond;
  for (int i = 0; i < 4000000 && sSecond.empty(); ++i) {
    const auto [it, bNew] = mapSeen.emplace(cString::GetHash("var" + std::to_string(i)), i);
    if (!bNew) {
      sFirst = "var" + std::to_string(it->second);
      sSecond = "var" + std::to_string(i);
    }
  }
  ASSERT_FALSE(sSecond.empty()) << "no two names with one hash";
  ASSERT_EQ(cString::GetHash(sFirst), cString::GetHash(sSecond));

  cScriptVar* pFirst = script.CreateGlobalVar(sFirst);
  EXPECT_EQ(script.GetGlobalVar(sSecond), nullptr);
  cScriptVar* pSecond = script.CreateGlobalVar(sSecond);
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pSecond, nullptr);
  EXPECT_NE(pFirst, pSecond);
  EXPECT_EQ(pFirst->msName, sFirst);
  EXPECT_EQ(pSecond->msName, sSecond);
  EXPECT_EQ(pSecond->msValue, "");  // a new variable starts empty
  pFirst->msValue = "1";
  EXPECT_EQ(script.GetGlobalVar(sFirst), pFirst);
  EXPECT_EQ(script.GetGlobalVar(sSecond), pSecond);
  EXPECT_EQ(script.CreateGlobalVar(sFirst)->msValue, "1");
}

}  // namespace
}  // namespace vyke
