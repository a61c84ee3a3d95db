#pragma once

// One script engine with the whole script API registered, shared by a test file's cases: each
// case compiles its own module of small functions and calls them, reading their results.

#include <angelscript.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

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

 private:
  std::unique_ptr<cLowLevelScriptAS> mpScript;
  AngelScript::asIScriptContext* mpContext = nullptr;
  std::vector<std::string> mvRegistrationLog;
  std::string msException;
};

}  // namespace vyke::test
