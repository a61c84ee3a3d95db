#pragma once

// The script side of the script benchmarks: an engine with the whole script API, registered
// afresh, and one module built from a script's text.

#include <angelscript.h>

#include <memory>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/script/ScriptApiRegistry.h"

namespace vyke::bench {

class cScriptModule {
 public:
  // The registries are emptied first, so each benchmark registers the API as a program does.
  cScriptModule(const char* asName, const char* asCode) {
    ClearScriptApiRegistries();
    mpScript = std::make_unique<cLowLevelScriptAS>();
    mpScript->RegisterScriptApi(nullptr);
    mpEngine = mpScript->GetScriptEngine();
    AngelScript::asIScriptModule* pModule = mpEngine->GetModule(asName, AngelScript::asGM_ALWAYS_CREATE);
    pModule->AddScriptSection(asName, asCode);
    if (pModule->Build() >= 0) mpModule = pModule;
  }

  AngelScript::asIScriptEngine* GetEngine() const { return mpEngine; }
  // The module's function of the declaration; null when the module did not build or has none.
  AngelScript::asIScriptFunction* Find(const char* asDecl) const {
    return mpModule ? mpModule->GetFunctionByDecl(asDecl) : nullptr;
  }
  // Ends the engine (its contexts released first).
  void Reset() {
    mpModule = nullptr;
    mpEngine = nullptr;
    mpScript.reset();
  }

 private:
  std::unique_ptr<cLowLevelScriptAS> mpScript;
  AngelScript::asIScriptEngine* mpEngine = nullptr;
  AngelScript::asIScriptModule* mpModule = nullptr;
};

}  // namespace vyke::bench
