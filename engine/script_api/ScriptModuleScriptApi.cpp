// The script module's own functions (global variables, arguments, return value, RunGlobalFunc),
// the last module of the order.

#include "engine/script/ScriptModuleFunctions.h"
#include "engine/script_api/ScriptApiModules.h"

namespace vyke {

void RegisterScriptModuleScriptApi(iLowLevelScript* apLowLevelScript, cEngine* apEngine) {
  (void)apEngine;
  RegisterScriptModuleFunctions(apLowLevelScript);
}

}  // namespace vyke
