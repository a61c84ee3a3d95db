// The whole script API as a real engine registers it at start: every module in its turn, none
// refused, every module and engine-module group filled, and every global function callable from a
// compiled script.

#include <angelscript.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/setup/Engine.h"
#include "engine/setup/SDLEngineSetup.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using namespace AngelScript;

struct cLogLine {
  unsigned mlKind;
  tString msText;
  int mlLabel;
};
std::mutex gLogMutex;
std::vector<cLogLine> gvLog;
// The lock keeps gvLog whole if messages arrive from several threads. The test reads it without
// the lock, after the listener has been detached.
void ListenToLog(unsigned alKind, const tString& asText, int alLabel, int) {
  std::lock_guard<std::mutex> lock(gLogMutex);
  gvLog.push_back({alKind, asText, alLabel});
}

// The modules of the back end's fixed order, as the manifest names them.
const tStringVec kMasterOrder = {"enums",  "math types", "color",   "date and id",   "string types", "array",
                                 "containers", "graphics", "sound", "input",        "gui",           "scene",
                                 "physics", "data",        "ai and events", "cMath",  "cString",       "cSystem",
                                 "engine",  "cScript"};
// The engine-module groups in their order, by prefix.
const tStringVec kEngineGroups = {"cEngine", "cScene", "cInput", "cResources", "cPhysics",
                                  "cGraphics", "cSound", "cGui",  "cAI",        "cGenerate"};
// One engine serves all tests of the suite, created once and kept in statics. Tests therefore use
// script modules of their own and discard them, leaving the shared script engine as they found it.
class ScriptApiMasterOrderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gpFolder = new test::cTempFolder();
    SetLogFile(gpFolder->Path("engine.log"));
    gsOldWorkingDir = cSystem::GetWorkingDir();
    // A failure here returns from this function alone and leaves gpEngine null, which SetUp then
    // reports instead of letting a test dereference it.
    ASSERT_TRUE(cSystem::SetWorkingDir(cString::To16Char(std::string(VYKE_TEST_BIN_DIR) + "/../bin")));
    cEngineInitVars vars;
    vars.mlScreenWidth = 320;
    vars.mlScreenHeight = 240;
    vars.msWindowCaption = "Script API master order";
    vars.msResourceDirsFile = "resources.cfg";
    // Listening spans just CreateEngine, so gvLog holds the messages of registration at start and
    // none from the tests' own builds.
    SetLogListener(&ListenToLog);
    gpEngine = CreateEngine(0, -1, vars);
    SetLogListener(nullptr);
  }
  static void TearDownTestSuite() {
    // The engine goes first, while its working folder and log file are still in place; the log is
    // then moved away before the folder that holds it is deleted.
    delete gpEngine;
    gpEngine = nullptr;
    cSystem::SetWorkingDir(gsOldWorkingDir);
    SetLogFile(u"vyke.log");
    delete gpFolder;
    gpFolder = nullptr;
  }
  void SetUp() override { ASSERT_NE(gpEngine, nullptr); }

  static asIScriptEngine* ScriptEngine() {
    auto* pLowLevel = dynamic_cast<cLowLevelScriptAS*>(gpEngine->GetScript()->GetLowLevel());
    return pLowLevel ? pLowLevel->GetScriptEngine() : nullptr;
  }
  // The manifest lines of each module, by the module's name.
  static std::vector<std::pair<tString, tStringVec>> Modules() {
    std::vector<std::pair<tString, tStringVec>> vModules;
    for (const tString& sLine : ScriptRegistrationManifest()) {
      // A "module " line opens an entry and the lines after it belong to that entry: "module math
      // types" gives the name "math types", 7 being the length of the prefix. Lines ahead of the
      // first module are dropped.
      if (sLine.rfind("module ", 0) == 0) {
        vModules.push_back({sLine.substr(7), {}});
      } else if (!vModules.empty()) {
        vModules.back().second.push_back(sLine);
      }
    }
    return vModules;
  }

  static cEngine* gpEngine;
  static test::cTempFolder* gpFolder;
  static tWString gsOldWorkingDir;
};
cEngine* ScriptApiMasterOrderTest::gpEngine = nullptr;
test::cTempFolder* ScriptApiMasterOrderTest::gpFolder = nullptr;
tWString ScriptApiMasterOrderTest::gsOldWorkingDir;

TEST_F(ScriptApiMasterOrderTest, EveryModuleRegistersInItsTurnWithoutARefusal) {
  for (const cLogLine& line : gvLog) {
    EXPECT_FALSE((line.mlLabel & eLogLabel_Script) && line.mlKind == 2u) << line.msText;
  }
  tStringVec vNames;
  for (const auto& module : Modules()) vNames.push_back(module.first);
  EXPECT_EQ(vNames, kMasterOrder);

  // The engine module's groups come in their order: each group's first function after the one before.
  const auto modules = Modules();
  // Searched in the named copy, since Modules() builds a new vector on each call and iterators of
  // two calls could not be compared.
  auto engine = std::find_if(modules.begin(), modules.end(), [](const auto& m) { return m.first == "engine"; });
  ASSERT_NE(engine, modules.end());
  size_t lLast = 0;
  tString sLastGroup;
  for (const tString& sGroup : kEngineGroups) {
    const tString sPrefix = "function ";
    auto first = std::find_if(engine->second.begin(), engine->second.end(), [&](const tString& sLine) {
      // The space before and the underscore after the group name keep it from matching inside a
      // longer identifier.
      return sLine.rfind(sPrefix, 0) == 0 && sLine.find(" " + sGroup + "_") != tString::npos;
    });
    // An empty group has no position to compare; NoModuleOrEngineGroupIsAStub reports it.
    if (first == engine->second.end()) continue;
    const size_t lAt = static_cast<size_t>(first - engine->second.begin());
    // Positions count manifest lines within the engine module. First functions at 0, 12 and 40
    // pass; at 0, 40 and 12 the third group fails and is named with the one before it.
    EXPECT_GE(lAt, lLast) << sGroup << " comes before " << sLastGroup;
    lLast = lAt;
    sLastGroup = sGroup;
  }
  // AngelScript refuses to build any module once a registration has left its configuration
  // invalid, so even this trivial script shows whether the whole API was accepted.
  asIScriptModule* pModule = ScriptEngine()->GetModule("empty", asGM_ALWAYS_CREATE);
  pModule->AddScriptSection("empty", "void main() {}");
  EXPECT_GE(pModule->Build(), 0);
  pModule->Discard();
}

// No module and no engine-module group of the order is left as a mere opening of its registration.
TEST_F(ScriptApiMasterOrderTest, NoModuleOrEngineGroupIsAStub) {
  tStringVec vStubs;
  for (const auto& module : Modules()) {
    if (module.second.empty()) vStubs.push_back(module.first);
  }
  // The groups share the single "engine" module, which counts as filled as soon as one of them
  // registers something, so each is looked up by prefix among the global functions.
  for (const tString& sGroup : kEngineGroups) {
    const bool bAny = std::any_of(ScriptGlobalFunctionList().begin(), ScriptGlobalFunctionList().end(),
                                  [&](const auto& func) { return func.msDecl.find(" " + sGroup + "_") != tString::npos; });
    if (!bAny) vStubs.push_back(sGroup);
  }
  for (const tString& sStub : vStubs) ADD_FAILURE() << "nothing registered by " << sStub;
}

// A local of the parameter's type, or false when a script cannot make one.
bool ArgumentLocal(asIScriptEngine* apEngine, int alTypeId, const tString& asName, tString* apDecl) {
  // The declaration may come back null, and a string must not be built from a null pointer; an
  // empty one is turned away on the next line.
  const tString sType = apEngine->GetTypeDeclaration(alTypeId, true) ? apEngine->GetTypeDeclaration(alTypeId, true) : "";
  if (sType.empty() || sType.find('?') != tString::npos) return false;
  // The order of the cases matters: handles are taken out before the type id is read as a number,
  // and bool before the numeric ids, among which it lies but which start from 0. Ids beyond double
  // without object bits are initialised by a conversion, as in "sType(0)".
  if (alTypeId & asTYPEID_OBJHANDLE) {
    *apDecl = sType + " " + asName + " = null;";
  } else if (alTypeId == asTYPEID_BOOL) {
    *apDecl = "bool " + asName + " = false;";
  } else if (alTypeId <= asTYPEID_DOUBLE) {
    *apDecl = sType + " " + asName + " = 0;";
  } else if ((alTypeId & asTYPEID_MASK_OBJECT) == 0) {
    *apDecl = sType + " " + asName + " = " + sType + "(0);";
  } else {
    asITypeInfo* pType = apEngine->GetTypeInfoById(alTypeId);
    if (pType == nullptr) return false;
    bool bMakeable = false;
    if (pType->GetFlags() & asOBJ_REF) {
      // A reference type needs a factory without parameters, because the local is declared without
      // arguments.
      for (asUINT i = 0; i < pType->GetFactoryCount(); ++i) bMakeable |= pType->GetFactoryByIndex(i)->GetParamCount() == 0;
    } else {
      // A value type will do if it is plain data or has a constructor without parameters; the |=
      // keeps a match found earlier in the loop.
      bMakeable = (pType->GetFlags() & asOBJ_POD) != 0;
      for (asUINT i = 0; i < pType->GetBehaviourCount(); ++i) {
        asEBehaviours behaviour;
        asIScriptFunction* pFunc = pType->GetBehaviourByIndex(i, &behaviour);
        bMakeable |= behaviour == asBEHAVE_CONSTRUCT && pFunc->GetParamCount() == 0;
      }
    }
    if (!bMakeable) return false;
    *apDecl = sType + " " + asName + ";";
  }
  return true;
}

TEST_F(ScriptApiMasterOrderTest, EveryGlobalFunctionIsCallableFromACompiledScript) {
  asIScriptEngine* pEngine = ScriptEngine();
  ASSERT_NE(pEngine, nullptr);
  std::ostringstream code;
  tStringVec vRows;
  int lSkipped = 0;
  for (asUINT f = 0; f < pEngine->GetGlobalFunctionCount(); ++f) {
    asIScriptFunction* pFunc = pEngine->GetGlobalFunctionByIndex(f);
    tString sLocals, sArgs;
    bool bCallable = true;
    // Stops at the first parameter that no local can be made for. Arguments are passed as named
    // variables, so reference parameters have something to bind to.
    for (asUINT p = 0; p < pFunc->GetParamCount() && bCallable; ++p) {
      int lTypeId = 0;
      asDWORD lFlags = 0;
      pFunc->GetParam(p, &lTypeId, &lFlags);
      tString sLocal;
      const tString sName = "a" + std::to_string(p);
      bCallable = ArgumentLocal(pEngine, lTypeId, sName, &sLocal);
      sLocals += sLocal + " ";
      sArgs += (p ? ", " : "") + sName;
    }
    if (!bCallable) {
      ++lSkipped;
      continue;
    }
    // For index 7 and a function Foo(int, bool) this writes "void Call7() { int a0 = 0; bool a1 =
    // false; Foo(a0, a1); }". It has to stay on one line, since compiler rows are mapped back to
    // declarations below.
    code << "void Call" << f << "() { " << sLocals << pFunc->GetName() << "(" << sArgs << "); }\n";
    // Skipped functions add neither a code line nor an entry, so code row N stays at vRows[N - 1],
    // whatever number its Call name carries.
    vRows.push_back(pFunc->GetDeclaration());
  }
  ASSERT_FALSE(vRows.empty());
  // Most declarations take what a script can make; only a few need an object the engine hands out.
  EXPECT_LT(lSkipped, static_cast<int>(vRows.size()) / 10) << lSkipped << " skipped";

  auto* pLowLevel = dynamic_cast<cLowLevelScriptAS*>(gpEngine->GetScript()->GetLowLevel());
  // Emptied so that the rows parsed after a failed build come from this module alone.
  pLowLevel->GetMessageBuffer().clear();
  asIScriptModule* pModule = pEngine->GetModule("every_call", asGM_ALWAYS_CREATE);
  // Editor-only declarations are reached too.
  pModule->SetAccessMask(0xFFFFFFFFu);
  const std::string sCode = code.str();
  pModule->AddScriptSection("every_call", sCode.c_str(), sCode.size());
  // The calls are compiled and never executed, so the null handles and zeros reach no engine code.
  const int lResult = pModule->Build();
  EXPECT_GE(lResult, 0) << pLowLevel->GetMessageBuffer();
  if (lResult < 0) {
    // The rows the compiler names, with their declarations.
    std::istringstream messages(pLowLevel->GetMessageBuffer());
    for (std::string sLine; std::getline(messages, sLine);) {
      const size_t lOpen = sLine.find('(');
      if (lOpen == std::string::npos) continue;
      // Reads the number after the first parenthesis as the row: "(12, 30)" gives 12 and names
      // vRows[11]. Text that is no number gives 0, which the range check drops.
      const int lRow = std::atoi(sLine.c_str() + lOpen + 1);
      if (lRow >= 1 && lRow <= static_cast<int>(vRows.size())) ADD_FAILURE() << vRows[lRow - 1] << ": " << sLine;
    }
  }
  pModule->Discard();
}

}  // namespace
}  // namespace vyke
