// Null in every handle parameter of the engine modules' script functions (cScene, cInput,
// cResources, cPhysics, cGraphics, cSound, cGui, cAI, cGenerate), inside a running engine whose
// modules are all there: the calls come from the script engine's own list of global functions, so
// a new module function is swept as soon as it is registered. Each call must return to the script
// with a logged refusal, and a function that hands back a handle must hand back null; the engine
// then draws frames. A crash names the call it was in. Where null is one of the values a
// function takes (a query, a downcast, a viewport or set made without its camera, world or skin,
// no focused set) it needs no refusal.

#include <angelscript.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/script/Script.h"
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

bool IsModuleFunction(const char* apName) {
  for (const char* pPrefix :
       {"cScene_", "cInput_", "cResources_", "cPhysics_", "cGraphics_", "cSound_", "cGui_", "cAI_", "cGenerate_"}) {
    if (std::strncmp(apName, pPrefix, std::strlen(pPrefix)) == 0) return true;
  }
  return false;
}

// Functions for which null is a value they take.
bool TakesNull(const char* apName) {
  for (const char* pName : {"cScene_CreateViewport", "cScene_ViewportExists", "cScene_SetCurrentListener",
                            "cScene_WorldExists", "cSound_IsValid", "cGui_CreateSet", "cGui_SetFocus"}) {
    if (std::strcmp(apName, pName) == 0) return true;
  }
  return std::strncmp(apName, "cScene_To", 9) == 0 || std::strncmp(apName, "cPhysics_To", 11) == 0;
}

class cNullSweep {
 public:
  cNullSweep(asIScriptEngine* apEngine, asIScriptModule* apModule) : mpEngine(apEngine), mpModule(apModule) {}

  void Sweep() {
    for (asUINT i = 0; i < mpEngine->GetGlobalFunctionCount(); ++i) {
      asIScriptFunction* pFunc = mpEngine->GetGlobalFunctionByIndex(i);
      if (!IsModuleFunction(pFunc->GetName())) continue;
      std::string sLocals, sArgs;
      bool bHandle = false;
      const std::string sDecl = pFunc->GetDeclaration(true, false, true);
      if (!Arguments(pFunc, sLocals, sArgs, bHandle)) {
        mvNotCompiled.push_back(sDecl + " (its arguments)");
        continue;
      }
      if (!bHandle) continue;
      const bool bReturnsHandle = (pFunc->GetReturnTypeId() & asTYPEID_OBJHANDLE) != 0;
      const std::string sCall = std::string(pFunc->GetName()) + "(" + sArgs + ")";
      const std::string sCode = bReturnsHandle ? "bool call() {\n" + sLocals + "return " + sCall + " is null;\n}\n"
                                               : "bool call() {\n" + sLocals + sCall + ";\nreturn true;\n}\n";
      Execute(sDecl, sCode, TakesNull(pFunc->GetName()));
    }
  }

  int mlCalls = 0;
  int mlExceptions = 0;
  std::vector<std::string> mvNotCompiled;
  std::vector<std::string> mvNotNull;
  std::vector<std::string> mvUnfinished;
  std::vector<std::string> mvSwept;
  std::vector<std::string> mvSilent;

 private:
  // Null for each handle, plain values for the rest, locals for out references and value types.
  bool Arguments(asIScriptFunction* apFunc, std::string& asLocals, std::string& asArgs, bool& abHandle) {
    for (asUINT p = 0; p < apFunc->GetParamCount(); ++p) {
      int lTypeId = 0;
      asDWORD lFlags = 0;
      apFunc->GetParam(p, &lTypeId, &lFlags);
      const std::string sType = mpEngine->GetTypeDeclaration(lTypeId, true);
      const std::string sLocal = "a" + std::to_string(p);
      asITypeInfo* pType = mpEngine->GetTypeInfoById(lTypeId);
      std::string sArg;
      if (sType == "?") return false;
      if (lFlags & asTM_OUTREF || (lFlags & asTM_INOUTREF) == asTM_INOUTREF) {
        asLocals += ((lTypeId & asTYPEID_OBJHANDLE) ? sType + "@ " : sType + " ") + sLocal + ";\n";
        sArg = sLocal;
      } else if (lTypeId & asTYPEID_OBJHANDLE) {
        sArg = "null";
        abHandle = true;
      } else if (pType && (pType->GetFlags() & asOBJ_ENUM)) {
        int lValue = 0;
        pType->GetEnumValueByIndex(0, &lValue);
        sArg = sType + "(" + std::to_string(lValue) + ")";
      } else if (lTypeId == asTYPEID_BOOL) {
        sArg = "false";
      } else if (lTypeId <= asTYPEID_DOUBLE) {
        sArg = "1";
      } else if (sType == "tString") {
        sArg = "\"swept\"";
      } else if (pType && ((pType->GetFlags() & asOBJ_VALUE) || pType->GetFactoryCount() > 0)) {
        asLocals += sType + " " + sLocal + ";\n";
        sArg = sLocal;
      } else {
        return false;
      }
      asArgs += (p == 0 ? "" : ", ") + sArg;
    }
    return true;
  }

  void Execute(const std::string& asDecl, const std::string& asCode, bool abTakesNull) {
    asIScriptFunction* pFunc = nullptr;
    if (mpModule->CompileFunction("null sweep", asCode.c_str(), 0, 0, &pFunc) < 0) {
      mvNotCompiled.push_back(asDecl + ":\n" + asCode);
      return;
    }
    std::strncpy(gsCurrentCall, asCode.c_str(), sizeof(gsCurrentCall) - 1);
    asIScriptContext* pContext = mpEngine->RequestContext();
    pContext->Prepare(pFunc);
    test::cLogCapture log;
    const int lResult = pContext->Execute();
    ++mlCalls;
    mvSwept.push_back(asDecl);
    if (!abTakesNull && log.CountContaining("ERROR: ") + log.CountContaining("WARNING: ") == 0) {
      mvSilent.push_back(asDecl);
    }
    if (lResult == asEXECUTION_FINISHED) {
      if (!abTakesNull && !pContext->GetReturnByte()) mvNotNull.push_back(asDecl);
    } else if (lResult == asEXECUTION_EXCEPTION) {
      ++mlExceptions;
    } else {
      mvUnfinished.push_back(asDecl);
    }
    mpEngine->ReturnContext(pContext);
    pFunc->Release();
  }

  asIScriptEngine* mpEngine;
  asIScriptModule* mpModule;
};

// Sweeps in the first frame, then lets the engine draw kFramesAfter more before it ends it.
class cSweepRunner : public iUpdateable {
 public:
  cSweepRunner(cEngine* apEngine, asIScriptModule* apModule)
      : iUpdateable("NullSweep"), mpEngine(apEngine), mSweep(apModule->GetEngine(), apModule) {}

  void OnPostBufferSwap() override {
    if (mlSwaps++ == 0) {
      mSweep.Sweep();
      std::strncpy(gsCurrentCall, "the frames after the sweep", sizeof(gsCurrentCall) - 1);
    } else if (mlSwaps > kFramesAfter) {
      mbFinished = true;
      mpEngine->Exit();
    }
  }

  cEngine* mpEngine;
  cNullSweep mSweep;
  int mlSwaps = 0;
  bool mbFinished = false;
};

TEST(ModuleNullHandleSweepTest, NullInEveryHandleParameterOfTheModuleFunctionsReturnsToTheScript) {
  test::cTempFolder folder;
  SetLogFile(folder.Path("engine.log"));
  const tWString sOldWorkingDir = cSystem::GetWorkingDir();
  ASSERT_TRUE(cSystem::SetWorkingDir(cString::To16Char(std::string(VYKE_TEST_BIN_DIR) + "/../bin")));
  cEngineInitVars vars;
  vars.mlScreenWidth = 320;
  vars.mlScreenHeight = 240;
  vars.msWindowCaption = "Module null sweep";
  vars.msResourceDirsFile = "resources.cfg";
  cEngine* pEngine = CreateEngine(0, -1, vars);
  ASSERT_NE(pEngine, nullptr);
  auto* pLowLevel = dynamic_cast<cLowLevelScriptAS*>(pEngine->GetScript()->GetLowLevel());
  ASSERT_NE(pLowLevel, nullptr);
  asIScriptModule* pModule = pLowLevel->GetScriptEngine()->GetModule("null sweep", asGM_ALWAYS_CREATE);
  pModule->AddScriptSection("null sweep", "void unused() {}");
  ASSERT_GE(pModule->Build(), 0) << pLowLevel->GetMessageBuffer();

  for (int lSignal : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT}) std::signal(lSignal, ReportCrash);
  auto pRunner = std::make_unique<cSweepRunner>(pEngine, pModule);
  pEngine->GetUpdateManager()->AddUpdate("Default", pRunner.get());
  pEngine->Run();
  for (int lSignal : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT}) std::signal(lSignal, SIG_DFL);
  EXPECT_TRUE(pRunner->mbFinished);
  pEngine->GetUpdateManager()->RemoveUpdate("Default", pRunner.get());

  const cNullSweep& sweep = pRunner->mSweep;
  std::printf("%d module functions called with null handles, %d of them refused with a script exception\n",
              sweep.mlCalls, sweep.mlExceptions);
  for (const std::string& sDecl : sweep.mvSilent) ADD_FAILURE() << "no refusal logged: " << sDecl;
  for (const std::string& sDecl : sweep.mvNotCompiled) ADD_FAILURE() << "not called: " << sDecl;
  for (const std::string& sDecl : sweep.mvNotNull) ADD_FAILURE() << "handed back an object for null: " << sDecl;
  for (const std::string& sDecl : sweep.mvUnfinished) ADD_FAILURE() << "did not return: " << sDecl;
  // A sweep that silently shrank fails here: the functions of each group that take a handle.
  auto swept = [&](const char* apName) {
    for (const std::string& sDecl : sweep.mvSwept) {
      if (sDecl.find(apName) != std::string::npos) return true;
    }
    return false;
  };
  for (const char* pName : {" cScene_CreateViewport(", " cScene_ToLightSpot(", " cInput_DestroyAction(",
                            " cResources_DestroyTexture(", " cPhysics_ToJointHinge(", " cGraphics_DestroyHeightMap(",
                            " cSound_CreateEvent(", " cGui_CreateSet(", " cAI_DestroyEventDatabase("}) {
    EXPECT_TRUE(swept(pName)) << pName;
  }
  EXPECT_GE(sweep.mlCalls, 60);

  pRunner.reset();
  pModule->Discard();
  delete pEngine;
  EXPECT_TRUE(cSystem::SetWorkingDir(sOldWorkingDir));
  SetLogFile(u"vyke.log");
}

}  // namespace
}  // namespace vyke
