// The modules whose declarations are not registered yet: each only opens its registration, so
// the order of RegisterScriptApi is already the final one.

#include "engine/script/ScriptModuleFunctions.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/EngineModuleGroups.h"
#include "engine/script_api/ScriptApiModules.h"

namespace vyke {

namespace {
void NoRef(void*) {}
// Until their modules complete them, the types the graphics module only named get their behaviours here.
void CompleteNamedType(const char* apName) {
  RegisterType(apName, 0, eScriptObj_Ref, 0);
  RegisterRefCountFunctions(ScriptFunction(&NoRef), ScriptFunction(&NoRef));
}
}  // namespace

void RegisterSceneScriptApi(iLowLevelScript* apLowLevelScript) {
  BeginScriptRegistration(apLowLevelScript);
  CompleteNamedType("cNode3D");
}

void RegisterScriptModuleScriptApi(iLowLevelScript* apLowLevelScript, cEngine* apEngine) {
  (void)apEngine;
  RegisterScriptModuleFunctions(apLowLevelScript);
}

}  // namespace vyke
