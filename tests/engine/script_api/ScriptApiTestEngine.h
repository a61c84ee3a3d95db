#pragma once

// One script engine with the whole script API registered, shared by a test file's cases: each
// case compiles its own module of small functions and calls them, reading their results.

#include <angelscript.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/script/ScriptApiRegistry.h"
#include "tests/support/LogCapture.h"

namespace vyke::test {

class cScriptApiTestEngine {
 public:
  // apBeforeApi runs on the new back end before the API is registered.
  explicit cScriptApiTestEngine(void (*apBeforeApi)(cLowLevelScriptAS&) = nullptr) {
    ClearScriptApiRegistries();
    mpScript = std::make_unique<cLowLevelScriptAS>();
    if (apBeforeApi) apBeforeApi(*mpScript);
    cLogCapture registration;
    mpScript->RegisterScriptApi(nullptr);
    mvRegistrationLog = registration.Lines();
    mpContext = mpScript->GetScriptEngine()->CreateContext();
  }
  ~cScriptApiTestEngine() {
    if (mpContext) mpContext->Release();
    mpScript.reset();
    ClearScriptApiRegistries();
  }

  AngelScript::asIScriptEngine* Engine() const { return mpScript->GetScriptEngine(); }
  cLowLevelScriptAS& Script() { return *mpScript; }
  const std::vector<std::string>& RegistrationLog() const { return mvRegistrationLog; }

  // Compiles asCode as the module asName (replacing one of that name); the messages on failure.
  AngelScript::asIScriptModule* Build(const char* apName, const std::string& asCode, std::string* apMessages = nullptr) {
    mpScript->GetMessageBuffer().clear();
    AngelScript::asIScriptModule* pModule = Engine()->GetModule(apName, AngelScript::asGM_ALWAYS_CREATE);
    pModule->AddScriptSection(apName, asCode.c_str(), asCode.size());
    const int lResult = pModule->Build();
    if (apMessages) *apMessages = mpScript->GetMessageBuffer();
    if (lResult < 0) {
      if (!apMessages) ADD_FAILURE() << "script does not build:\n" << mpScript->GetMessageBuffer();
      return nullptr;
    }
    return pModule;
  }

  // Runs the function of that declaration; false (with the exception text) when it did not finish.
  bool Run(AngelScript::asIScriptModule* apModule, const char* apDecl, std::string* apException = nullptr) {
    msException.clear();
    AngelScript::asIScriptFunction* pFunc = apModule ? apModule->GetFunctionByDecl(apDecl) : nullptr;
    if (pFunc == nullptr) {
      ADD_FAILURE() << "no function " << apDecl;
      return false;
    }
    mpContext->Prepare(pFunc);
    const int lResult = mpContext->Execute();
    if (lResult == AngelScript::asEXECUTION_EXCEPTION) msException = mpContext->GetExceptionString();
    if (apException) *apException = msException;
    if (lResult != AngelScript::asEXECUTION_FINISHED && apException == nullptr) {
      ADD_FAILURE() << apDecl << " did not finish: " << msException;
    }
    return lResult == AngelScript::asEXECUTION_FINISHED;
  }

  // Runs asDecl with the object as its one handle argument, on a context of its own; the returned text.
  std::string RunWith(AngelScript::asIScriptModule* apModule, const char* apDecl, void* apObject) {
    AngelScript::asIScriptContext* pContext = Engine()->RequestContext();
    AngelScript::asIScriptFunction* pFunc = apModule->GetFunctionByDecl(apDecl);
    EXPECT_NE(pFunc, nullptr) << apDecl;
    std::string sResult;
    if (pFunc) {
      pContext->Prepare(pFunc);
      pContext->SetArgObject(0, apObject);
      EXPECT_EQ(pContext->Execute(), AngelScript::asEXECUTION_FINISHED) << apDecl;
      sResult = *static_cast<std::string*>(pContext->GetReturnObject());
    }
    Engine()->ReturnContext(pContext);
    return sResult;
  }

  template <class T>
  T Call(AngelScript::asIScriptModule* apModule, const char* apDecl) {
    if (!Run(apModule, apDecl)) return T();
    if constexpr (std::is_same_v<T, float>) return mpContext->GetReturnFloat();
    else if constexpr (std::is_same_v<T, int>) return static_cast<int>(mpContext->GetReturnDWord());
    else if constexpr (std::is_same_v<T, unsigned>) return mpContext->GetReturnDWord();
    else if constexpr (std::is_same_v<T, uint64_t>) return mpContext->GetReturnQWord();
    else if constexpr (std::is_same_v<T, bool>) return mpContext->GetReturnByte() != 0;
    else return *static_cast<T*>(mpContext->GetReturnObject());
  }

  // Every SetX of the type that takes one bool, int, float or cVector3f, beside a getter of X
  // (GetX, IsX or X) with no arguments that returns the same type, is called by a compiled script
  // on the object with a value other than the getter's; the names of the setters whose getter
  // does not then give that value back (floats within rounding), separated by blanks. The pairs
  // come from the script engine's own list of the type's methods; the count goes to apPairs.
  std::string SetterRoundTrips(const std::string& asType, void* apObject, const std::vector<std::string>& avSkip = {},
                               int* apPairs = nullptr) {
    AngelScript::asIScriptEngine* pEngine = Engine();
    AngelScript::asITypeInfo* pType = pEngine->GetTypeInfoByName(asType.c_str());
    if (pType == nullptr) return "no type " + asType;
    const int kBool = pEngine->GetTypeIdByDecl("bool"), kInt = pEngine->GetTypeIdByDecl("int"),
              kFloat = pEngine->GetTypeIdByDecl("float"), kVector = pEngine->GetTypeIdByDecl("cVector3f");
    std::string sCode = "tString Sweep(" + asType + "@ o) {\n  tString s;\n";
    int lPairs = 0;
    for (AngelScript::asUINT i = 0; i < pType->GetMethodCount(); ++i) {
      AngelScript::asIScriptFunction* pSet = pType->GetMethodByIndex(i);
      const std::string sSet = pSet->GetName();
      int lParamType = 0;
      if (sSet.rfind("Set", 0) != 0 || pSet->GetParamCount() != 1 || pSet->GetReturnTypeId() != AngelScript::asTYPEID_VOID)
        continue;
      pSet->GetParam(0, &lParamType);
      if (lParamType != kBool && lParamType != kInt && lParamType != kFloat && lParamType != kVector) continue;
      if (std::find(avSkip.begin(), avSkip.end(), sSet) != avSkip.end()) continue;
      const std::string sX = sSet.substr(3);
      std::string sGet;
      for (const std::string& sName : {"Get" + sX, "Is" + sX, sX}) {
        for (AngelScript::asUINT j = 0; j < pType->GetMethodCount() && sGet.empty(); ++j) {
          AngelScript::asIScriptFunction* pGet = pType->GetMethodByIndex(j);
          if (pGet->GetName() == sName && pGet->GetParamCount() == 0 && pGet->GetReturnTypeId() == lParamType)
            sGet = sName;
        }
        if (!sGet.empty()) break;
      }
      if (sGet.empty()) continue;
      // Small steps from the value before: angles kept as their cosine stay below half a turn.
      std::string sValue;
      if (lParamType == kBool) sValue = "!before";
      else if (lParamType == kInt) sValue = "before + " + std::to_string(3 + lPairs);
      else if (lParamType == kFloat) sValue = "before + " + std::to_string(0.25f + 0.125f * static_cast<float>(lPairs % 8)) + "f";
      else sValue = "before + cVector3f(0.5f, " + std::to_string(1 + lPairs) + ", -2)";
      const std::string sTypeDecl = pEngine->GetTypeDeclaration(lParamType);
      const std::string sSame = lParamType == kFloat ? "(o." + sGet + "() - v) * (o." + sGet + "() - v) < 1e-10f"
                                                     : "o." + sGet + "() == v";
      sCode += "  { " + sTypeDecl + " before = o." + sGet + "(); " + sTypeDecl + " v = " + sValue + "; o." + sSet +
               "(v); if (!(" + sSame + ")) s += \"" + sSet + " \"; }\n";
      ++lPairs;
    }
    sCode += "  return s;\n}\n";
    if (apPairs) *apPairs = lPairs;
    AngelScript::asIScriptModule* pModule = Build(("sweep_" + asType).c_str(), sCode);
    if (pModule == nullptr) return "no build of\n" + sCode;
    return RunWith(pModule, ("tString Sweep(" + asType + "@)").c_str(), apObject);
  }

 private:
  std::unique_ptr<cLowLevelScriptAS> mpScript;
  AngelScript::asIScriptContext* mpContext = nullptr;
  std::vector<std::string> mvRegistrationLog;
  std::string msException;
};

}  // namespace vyke::test
