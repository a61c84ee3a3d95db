// Enumeration arguments out of range, over the whole registered API of a running engine: every
// global function, method and factory with a parameter of a registered enumeration is called from
// a script once for each such parameter with a value outside the enumeration (past its last value,
// before its first; for a set of bits, a bit it lacks), its other arguments plain values, null
// handles or locals. Each call must be refused with the logged line naming the enumeration, before
// the engine sees the value; the engine then draws frames. Methods are called on real objects the
// script made first through the creators and getters of the modules, the world, the physics world
// and the GUI set; for the methods of types it makes none of, every binding is also looked at: the
// record each is bound with must list each of its enumeration parameters. Under the address
// sanitizer a value that reached the engine and was used as an index shows.

#include <angelscript.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptFuncPtr.h"
#include "engine/script/ScriptEnumCheck.h"
#include "engine/setup/Engine.h"
#include "engine/setup/SDLEngineSetup.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/UpdateManager.h"
#include "engine/system/Updateable.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using namespace AngelScript;

constexpr int kFramesAfter = 5;

char gsCurrentCall[2048];

void ReportCrash(int alSignal) {
  const char* const kPrefix = "\nCrashed in the call: ";
  [[maybe_unused]] ssize_t lWritten = write(2, kPrefix, std::strlen(kPrefix));
  lWritten = write(2, gsCurrentCall, std::strlen(gsCurrentCall));
  lWritten = write(2, "\n", 1);
  std::signal(alSignal, SIG_DFL);
  std::raise(alSignal);
}

bool StartsWith(const char* apText, const char* apPrefix) {
  return std::strncmp(apText, apPrefix, std::strlen(apPrefix)) == 0;
}

const char* const kOwners = R"(
  cWorld@ g_cWorld;
  iPhysicsWorld@ g_iPhysicsWorld;
  cGuiSet@ g_cGuiSet;
  cCamera@ g_cCamera;
  cViewport@ g_cViewport;
  void MakeOwners() {
    @g_cWorld = cScene_CreateWorld("enum sweep");
    @g_iPhysicsWorld = cPhysics_CreateWorld(false);
    g_cWorld.SetPhysicsWorld(g_iPhysicsWorld, false);
    @g_cGuiSet = cGui_CreateSet("enum sweep", null);
    @g_cCamera = cScene_CreateCamera(eCameraMoveMode_Walk);
    @g_cViewport = cScene_CreateViewport(g_cCamera, g_cWorld, true);
  }
)";

class cEnumSweep {
 public:
  cEnumSweep(asIScriptEngine* apEngine, asIScriptModule* apModule) : mpEngine(apEngine), mpModule(apModule) {
    for (const char* pOwner : {"cWorld", "iPhysicsWorld", "cGuiSet", "cCamera", "cViewport"}) {
      mmapObjects[mpEngine->GetTypeInfoByName(pOwner)->GetTypeId()] = std::string("g_") + pOwner;
    }
  }

  // Objects of as many types as the creators make: each kept in a global of the module, with the
  // types it converts to.
  void MakeObjects() {
    std::vector<std::pair<std::string, asIScriptFunction*>> vCreators;
    for (asUINT i = 0; i < mpEngine->GetGlobalFunctionCount(); ++i) {
      asIScriptFunction* pFunc = mpEngine->GetGlobalFunctionByIndex(i);
      const char* pVerb = std::strchr(pFunc->GetName(), '_');
      if (pVerb && (StartsWith(pVerb + 1, "Create") || StartsWith(pVerb + 1, "Load"))) vCreators.push_back({"", pFunc});
    }
    for (asUINT i = 0; i < mpEngine->GetGlobalFunctionCount(); ++i) {
      asIScriptFunction* pFunc = mpEngine->GetGlobalFunctionByIndex(i);
      const char* pVerb = std::strchr(pFunc->GetName(), '_');
      if (pVerb && StartsWith(pVerb + 1, "Get") && pFunc->GetParamCount() == 0) vCreators.push_back({"", pFunc});
    }
    for (const char* pOwner : {"cWorld", "iPhysicsWorld", "cGuiSet"}) {
      asITypeInfo* pType = mpEngine->GetTypeInfoByName(pOwner);
      for (asUINT i = 0; i < pType->GetMethodCount(); ++i) {
        asIScriptFunction* pFunc = pType->GetMethodByIndex(i, false);
        if (StartsWith(pFunc->GetName(), "Create")) vCreators.push_back({std::string("g_") + pOwner + ".", pFunc});
      }
    }
    for (const auto& [sOwner, pCreate] : vCreators) MakeWith(sOwner, pCreate);
    // What the made objects hand out without an argument (a set's skin, a graphics module's low level).
    for (const auto& [lType, sGlobal] : std::map<int, std::string>(mmapObjects)) {
      asITypeInfo* pType = mpEngine->GetTypeInfoById(lType);
      for (asUINT i = 0; i < pType->GetMethodCount(); ++i) {
        asIScriptFunction* pFunc = pType->GetMethodByIndex(i, false);
        if (StartsWith(pFunc->GetName(), "Get") && pFunc->GetParamCount() == 0) MakeWith(sGlobal + ".", pFunc);
      }
    }
  }

  void MakeWith(const std::string& sOwner, asIScriptFunction* pCreate) {
    {
      const int lMade = pCreate->GetReturnTypeId();
      if ((lMade & asTYPEID_OBJHANDLE) == 0 || mmapObjects.count(lMade & ~asTYPEID_OBJHANDLE)) return;
      const int lType = lMade & ~asTYPEID_OBJHANDLE;
      std::string sLocals, sArgs;
      if (!Arguments(pCreate, -1, 0, sLocals, sArgs)) return;
      const std::string sGlobal = Global(lType);
      std::string sCode = "void make() {\n" + sLocals + "@" + sGlobal + " = " + sOwner + pCreate->GetName() + "(" +
                          sArgs + ");\n}\n";
      if (!Execute(sCode, nullptr)) return;
      void* pMade = *static_cast<void**>(mpModule->GetAddressOfGlobalVar(mpModule->GetGlobalVarIndexByName(sGlobal.c_str())));
      if (pMade == nullptr) return;
      mmapObjects[lType] = sGlobal;
      for (asITypeInfo* pBase : Bases(mpEngine->GetTypeInfoById(lType))) {
        if (mmapObjects.count(pBase->GetTypeId())) continue;
        mmapObjects[pBase->GetTypeId()] = sGlobal;
      }
    }
  }

  // Every function and method of the API with an enumeration parameter, each such parameter out
  // of range.
  void Sweep() {
    for (asUINT i = 0; i < mpEngine->GetGlobalFunctionCount(); ++i) SweepFunction("", mpEngine->GetGlobalFunctionByIndex(i));
    for (asUINT t = 0; t < mpEngine->GetObjectTypeCount(); ++t) {
      asITypeInfo* pType = mpEngine->GetObjectTypeByIndex(t);
      // Factories are called by their type's name.
      for (asUINT i = 0; i < pType->GetFactoryCount(); ++i) SweepFunction("", pType->GetFactoryByIndex(i), pType->GetName());
      for (asUINT i = 0; i < pType->GetMethodCount(); ++i) {
        asIScriptFunction* pFunc = pType->GetMethodByIndex(i, false);
        bool bTakesEnum = false;
        for (asUINT p = 0; p < pFunc->GetParamCount(); ++p) bTakesEnum = bTakesEnum || EnumOfParam(pFunc, p) != nullptr;
        if (!bTakesEnum) continue;
        std::string sObject;
        if (pType->GetFlags() & asOBJ_VALUE) {
          sObject = "o";
        } else if (mmapObjects.count(pType->GetTypeId())) {
          sObject = mmapObjects[pType->GetTypeId()];
        } else {
          mvNoObject.push_back(pFunc->GetDeclaration(true, false, true));
          continue;
        }
        SweepFunction(sObject, pFunc);
      }
    }
  }

  int mlCalls = 0;
  int mlRefused = 0;
  std::vector<std::string> mvNotRefused;
  std::vector<std::string> mvNotCompiled;
  std::vector<std::string> mvNoObject;
  std::set<std::string> msetFunctions;
  // Declarations taking an object no script can make (a GUI message's data): no script calls them.
  std::set<std::string> msetUnmakeable;

 private:
  void SweepFunction(const std::string& asObject, asIScriptFunction* apFunc, const char* apCallee = nullptr) {
    for (asUINT p = 0; p < apFunc->GetParamCount(); ++p) {
      asITypeInfo* pEnum = EnumOfParam(apFunc, p);
      if (pEnum == nullptr) continue;
      for (int lValue : OutOfRange(pEnum)) {
        std::string sLocals, sArgs;
        const std::string sDecl = apFunc->GetDeclaration(true, false, true);
        mbUnmakeable = false;
        if (!Arguments(apFunc, static_cast<int>(p), lValue, sLocals, sArgs)) {
          if (mbUnmakeable) {
            msetUnmakeable.insert(sDecl);
          } else {
            mvNotCompiled.push_back(sDecl + " (its arguments)");
          }
          continue;
        }
        std::string sCall = apCallee            ? std::string(apCallee)
                            : asObject.empty() ? std::string(apFunc->GetName())
                                               : asObject + "." + apFunc->GetName();
        std::string sBefore;
        if (asObject == "o") sBefore = std::string(apFunc->GetObjectType()->GetName()) + " o;\n";
        const std::string sCode = "void call() {\n" + sBefore + sLocals + sCall + "(" + sArgs + ");\n}\n";
        const std::string sWhat = sDecl + " with " + pEnum->GetName() + "(" + std::to_string(lValue) + ")";
        test::cLogCapture log;
        if (!Execute(sCode, &sWhat)) continue;
        ++mlCalls;
        msetFunctions.insert(sDecl);
        const std::string sLine = std::to_string(lValue) + " is no value of " + pEnum->GetName();
        if (log.CountContaining(sLine) == 1) {
          ++mlRefused;
        } else {
          mvNotRefused.push_back(sWhat + ":\n" + sCode);
        }
      }
    }
  }

  asITypeInfo* EnumOfParam(asIScriptFunction* apFunc, asUINT alParam) const {
    int lTypeId = 0;
    asDWORD lFlags = 0;
    apFunc->GetParam(alParam, &lTypeId, &lFlags);
    if (lFlags & asTM_INOUTREF) return nullptr;
    asITypeInfo* pType = mpEngine->GetTypeInfoById(lTypeId);
    return pType && (pType->GetFlags() & asOBJ_ENUM) ? pType : nullptr;
  }

  static std::vector<int> OutOfRange(asITypeInfo* apEnum) {
    std::vector<int> vValues;
    int lBits = 0;
    for (asUINT i = 0; i < apEnum->GetEnumValueCount(); ++i) {
      int lValue = 0;
      apEnum->GetEnumValueByIndex(i, &lValue);
      vValues.push_back(lValue);
      lBits |= lValue;
    }
    std::vector<int> vOut;
    if (IsScriptBitEnum(apEnum->GetName())) {
      for (int lBit = 0; lBit < 31; ++lBit) {
        if ((lBits & (1 << lBit)) == 0) {
          vOut.push_back(1 << lBit);
          break;
        }
      }
      return vOut;
    }
    const auto [itMin, itMax] = std::minmax_element(vValues.begin(), vValues.end());
    if (*itMax < 2147483647) vOut.push_back(*itMax + 1);
    if (*itMin > -2147483647 - 1) vOut.push_back(*itMin - 1);
    return vOut;
  }

  // The first value of the enumeration, for its parameters that are not swept in a call.
  static int FirstValue(asITypeInfo* apEnum) {
    int lValue = 0;
    apEnum->GetEnumValueByIndex(0, &lValue);
    return lValue;
  }

  // Locals and the argument list of a call: alSwept (when not -1) gets alValue.
  bool Arguments(asIScriptFunction* apFunc, int alSwept, int alValue, std::string& asLocals, std::string& asArgs) {
    for (asUINT p = 0; p < apFunc->GetParamCount(); ++p) {
      int lTypeId = 0;
      asDWORD lFlags = 0;
      apFunc->GetParam(p, &lTypeId, &lFlags);
      const std::string sType = mpEngine->GetTypeDeclaration(lTypeId, true);
      const std::string sLocal = "a" + std::to_string(p);
      std::string sArg;
      asITypeInfo* pType = mpEngine->GetTypeInfoById(lTypeId);
      if (sType == "?") return false;
      if (lFlags & asTM_OUTREF || (lFlags & asTM_INOUTREF) == asTM_INOUTREF) {
        asLocals += ((lTypeId & asTYPEID_OBJHANDLE) ? sType + "@ " : sType + " ") + sLocal + ";\n";
        sArg = sLocal;
      } else if (lTypeId & asTYPEID_OBJHANDLE) {
        sArg = "null";
      } else if (pType && (pType->GetFlags() & asOBJ_ENUM)) {
        sArg = sType + "(" + std::to_string(static_cast<int>(p) == alSwept ? alValue : FirstValue(pType)) + ")";
      } else if (lTypeId == asTYPEID_BOOL) {
        sArg = "false";
      } else if (lTypeId == asTYPEID_FLOAT || lTypeId == asTYPEID_DOUBLE) {
        sArg = "1";
      } else if (lTypeId <= asTYPEID_DOUBLE) {
        sArg = "1";
      } else if (sType == "tString") {
        sArg = "\"swept\"";
      } else if (pType && (pType->GetFlags() & asOBJ_VALUE)) {
        asLocals += sType + " " + sLocal + ";\n";
        sArg = sLocal;
      } else if (pType && (pType->GetFlags() & asOBJ_REF) && mmapObjects.count(lTypeId)) {
        sArg = mmapObjects[lTypeId];
      } else if (pType && (pType->GetFlags() & asOBJ_REF) && (lFlags & asTM_INREF)) {
        // A script-made object, where the type has a factory; a script can make none of the others.
        if (pType->GetFactoryCount() == 0) {
          mbUnmakeable = true;
          return false;
        }
        asLocals += sType + " " + sLocal + ";\n";
        sArg = sLocal;
      } else if (pType && (pType->GetFlags() & asOBJ_REF) && sType.rfind("array<", 0) == 0) {
        asLocals += sType + " " + sLocal + ";\n";
        sArg = sLocal;
      } else {
        return false;
      }
      asArgs += (p == 0 ? "" : ", ") + sArg;
    }
    return true;
  }

  std::vector<asITypeInfo*> Bases(asITypeInfo* apType) const {
    std::vector<asITypeInfo*> vTypes{apType};
    for (size_t k = 0; k < vTypes.size(); ++k) {
      for (asUINT i = 0; i < vTypes[k]->GetMethodCount(); ++i) {
        asIScriptFunction* pFunc = vTypes[k]->GetMethodByIndex(i, false);
        if (std::strcmp(pFunc->GetName(), "opImplCast") != 0) continue;
        asITypeInfo* pBase = mpEngine->GetTypeInfoById(pFunc->GetReturnTypeId() & ~asTYPEID_OBJHANDLE);
        if (pBase && std::find(vTypes.begin(), vTypes.end(), pBase) == vTypes.end()) vTypes.push_back(pBase);
      }
    }
    return vTypes;
  }

  std::string Global(int alTypeId) {
    const std::string sName = std::string("g_") + mpEngine->GetTypeInfoById(alTypeId)->GetName();
    if (mpModule->GetGlobalVarIndexByName(sName.c_str()) < 0) {
      mpModule->CompileGlobalVar("made", (std::string(mpEngine->GetTypeDeclaration(alTypeId, true)) + "@ " + sName + ";").c_str(), 0);
    }
    return sName;
  }

  // Compiles and runs asCode's function; false when it does not compile (recorded when apWhat is
  // given) or does not finish.
  bool Execute(const std::string& asCode, const std::string* apWhat) {
    asIScriptFunction* pFunc = nullptr;
    if (mpModule->CompileFunction("sweep", asCode.c_str(), 0, 0, &pFunc) < 0) {
      if (apWhat) mvNotCompiled.push_back(*apWhat + ":\n" + asCode);
      return false;
    }
    std::strncpy(gsCurrentCall, asCode.c_str(), sizeof(gsCurrentCall) - 1);
    asIScriptContext* pContext = mpEngine->RequestContext();
    pContext->Prepare(pFunc);
    const int lResult = pContext->Execute();
    mpEngine->ReturnContext(pContext);
    pFunc->Release();
    return lResult == asEXECUTION_FINISHED || apWhat != nullptr;
  }

  asIScriptEngine* mpEngine;
  asIScriptModule* mpModule;
  std::map<int, std::string> mmapObjects;
  bool mbUnmakeable = false;
};

// Every enumeration parameter of every registered function and method, and whether its binding
// checks it: the record the back end binds it with lists the parameter.
struct cBindingCount {
  int mlParams = 0;
  std::vector<std::string> mvUnchecked;
};
cBindingCount CountCheckedBindings(asIScriptEngine* apEngine) {
  cBindingCount count;
  auto check = [&](asIScriptFunction* apFunc) {
    for (asUINT p = 0; p < apFunc->GetParamCount(); ++p) {
      int lTypeId = 0;
      asDWORD lFlags = 0;
      apFunc->GetParam(p, &lTypeId, &lFlags);
      asITypeInfo* pType = apEngine->GetTypeInfoById(lTypeId);
      if ((lFlags & asTM_INOUTREF) || pType == nullptr || (pType->GetFlags() & asOBJ_ENUM) == 0) continue;
      ++count.mlParams;
      const auto* pRecord = static_cast<const cScriptFuncPtr*>(apFunc->GetAuxiliary());
      bool bChecked = false;
      if (pRecord && pRecord->mpEnumParams) {
        for (const cScriptEnumParams::cParam& param : pRecord->mpEnumParams->mvParams) {
          bChecked = bChecked || (param.mlIndex == p && param.msEnum == pType->GetName());
        }
      }
      if (!bChecked) count.mvUnchecked.push_back(apFunc->GetDeclaration(true, false, true));
    }
  };
  for (asUINT i = 0; i < apEngine->GetGlobalFunctionCount(); ++i) check(apEngine->GetGlobalFunctionByIndex(i));
  for (asUINT t = 0; t < apEngine->GetObjectTypeCount(); ++t) {
    asITypeInfo* pType = apEngine->GetObjectTypeByIndex(t);
    for (asUINT i = 0; i < pType->GetMethodCount(); ++i) check(pType->GetMethodByIndex(i, false));
    for (asUINT i = 0; i < pType->GetFactoryCount(); ++i) check(pType->GetFactoryByIndex(i));
  }
  return count;
}

// Sweeps in the first frame, then lets the engine draw kFramesAfter more before it ends it.
class cSweepRunner : public iUpdateable {
 public:
  cSweepRunner(cEngine* apEngine, asIScriptModule* apModule)
      : iUpdateable("EnumSweep"), mpEngine(apEngine), mSweep(apModule->GetEngine(), apModule), mpModule(apModule) {}

  void OnPostBufferSwap() override {
    if (mlSwaps++ == 0) {
      asIScriptContext* pContext = mpModule->GetEngine()->RequestContext();
      pContext->Prepare(mpModule->GetFunctionByDecl("void MakeOwners()"));
      EXPECT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
      mpModule->GetEngine()->ReturnContext(pContext);
      mSweep.MakeObjects();
      mSweep.Sweep();
      std::strncpy(gsCurrentCall, "the frames after the sweep", sizeof(gsCurrentCall) - 1);
    } else if (mlSwaps > kFramesAfter) {
      mbFinished = true;
      mpEngine->Exit();
    }
  }

  cEngine* mpEngine;
  cEnumSweep mSweep;
  asIScriptModule* mpModule;
  int mlSwaps = 0;
  bool mbFinished = false;
};

TEST(EnumArgumentSweepTest, EveryEnumerationArgumentOutOfRangeIsRefusedWithALine) {
  test::cTempFolder folder;
  SetLogFile(folder.Path("engine.log"));
  const tWString sOldWorkingDir = cSystem::GetWorkingDir();
  ASSERT_TRUE(cSystem::SetWorkingDir(cString::To16Char(std::string(VYKE_TEST_BIN_DIR) + "/../bin")));
  cEngineInitVars vars;
  vars.mlScreenWidth = 320;
  vars.mlScreenHeight = 240;
  vars.msWindowCaption = "Enum argument sweep";
  vars.msResourceDirsFile = "resources.cfg";
  cEngine* pEngine = CreateEngine(0, -1, vars);
  ASSERT_NE(pEngine, nullptr);
  auto* pLowLevel = dynamic_cast<cLowLevelScriptAS*>(pEngine->GetScript()->GetLowLevel());
  ASSERT_NE(pLowLevel, nullptr);
  asIScriptModule* pModule = pLowLevel->GetScriptEngine()->GetModule("enum sweep", asGM_ALWAYS_CREATE);
  pModule->AddScriptSection("enum sweep", kOwners);
  ASSERT_GE(pModule->Build(), 0) << pLowLevel->GetMessageBuffer();

  for (int lSignal : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT}) std::signal(lSignal, ReportCrash);
  auto pRunner = std::make_unique<cSweepRunner>(pEngine, pModule);
  pEngine->GetUpdateManager()->AddUpdate("Default", pRunner.get());
  pEngine->Run();
  for (int lSignal : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT}) std::signal(lSignal, SIG_DFL);
  EXPECT_TRUE(pRunner->mbFinished);
  pEngine->GetUpdateManager()->RemoveUpdate("Default", pRunner.get());

  const cBindingCount bindings = CountCheckedBindings(pLowLevel->GetScriptEngine());
  std::printf("%d enumeration parameters registered, %zu of them bound unchecked\n", bindings.mlParams,
              bindings.mvUnchecked.size());
  for (const std::string& sDecl : bindings.mvUnchecked) ADD_FAILURE() << "bound without its enumeration check: " << sDecl;
  EXPECT_GT(bindings.mlParams, 250);
  const cEnumSweep& sweep = pRunner->mSweep;
  std::printf("calls made | refused with a line | process ended\n%d | %d | 0\n", sweep.mlCalls, sweep.mlRefused);
  std::printf("%zu functions and methods swept; %zu methods of types the sweep makes no object of:\n",
              sweep.msetFunctions.size(), sweep.mvNoObject.size());
  for (const std::string& sDecl : sweep.mvNoObject) std::printf("  %s\n", sDecl.c_str());
  std::printf("%zu declarations take an object no script can make:\n", sweep.msetUnmakeable.size());
  for (const std::string& sDecl : sweep.msetUnmakeable) std::printf("  %s\n", sDecl.c_str());
  for (const std::string& sCall : sweep.mvNotRefused) ADD_FAILURE() << "not refused with a line: " << sCall;
  for (const std::string& sCall : sweep.mvNotCompiled) ADD_FAILURE() << "not called: " << sCall;
  EXPECT_EQ(sweep.mlRefused, sweep.mlCalls);
  // The two calls found reaching the engine, and a sweep that silently shrank, fail here.
  auto swept = [&](const char* apName) {
    return std::any_of(sweep.msetFunctions.begin(), sweep.msetFunctions.end(),
                       [&](const std::string& sDecl) { return sDecl.find(apName) != std::string::npos; });
  };
  EXPECT_TRUE(swept(" cGraphics_GetTempFrameBuffer("));
  EXPECT_TRUE(swept(" iLowLevelGraphics::SetDisplayMode("));
  EXPECT_GT(sweep.msetFunctions.size(), 100u);

  pRunner.reset();
  pModule->Discard();
  delete pEngine;
  EXPECT_TRUE(cSystem::SetWorkingDir(sOldWorkingDir));
  SetLogFile(u"vyke.log");
}

}  // namespace
}  // namespace vyke
