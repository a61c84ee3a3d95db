// The modules whose declarations are not registered yet: each only opens its registration, so
// the order of RegisterScriptApi is already the final one.

#include "engine/script/ScriptModuleFunctions.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/EngineModuleGroups.h"
#include "engine/script_api/ScriptApiModules.h"

namespace vyke {


void RegisterScriptModuleScriptApi(iLowLevelScript* apLowLevelScript, cEngine* apEngine) {
  (void)apEngine;
  RegisterScriptModuleFunctions(apLowLevelScript);
}

}  // namespace vyke
