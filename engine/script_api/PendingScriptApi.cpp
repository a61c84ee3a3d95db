// The modules whose declarations are not registered yet: each only opens its registration, so
// the order of RegisterScriptApi is already the final one.

#include "engine/script/ScriptModuleFunctions.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/ScriptApiModules.h"
#include "engine/system/ScriptClassInfo.h"

namespace vyke {

void RegisterGraphicsScriptApi(iLowLevelScript* apLowLevelScript) { BeginScriptRegistration(apLowLevelScript); }
namespace {
void NoPhysicsRef(void*) {}
}  // namespace

// Until the physics module is registered it gives the physics types that earlier modules named
// their (empty) counting, so the configuration stays valid.
void RegisterPhysicsScriptApi(iLowLevelScript* apLowLevelScript) {
  BeginScriptRegistration(apLowLevelScript);
  for (const char* pName : {"iPhysicsWorld", "iCollideShape", "iPhysicsBody"}) {
    if (FindScriptClassInfo(pName) == nullptr) continue;
    RegisterType(pName, 0, eScriptObj_Ref, 0);
    RegisterRefCountFunctions(ScriptFunction(&NoPhysicsRef), ScriptFunction(&NoPhysicsRef));
  }
}

void RegisterScriptModuleScriptApi(iLowLevelScript* apLowLevelScript, cEngine* apEngine) {
  (void)apEngine;
  RegisterScriptModuleFunctions(apLowLevelScript);
}

}  // namespace vyke
