// The scene module's entry while its entity part is registered elsewhere: only the world part.

#include "engine/script/ScriptFuncPtr.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/SceneScriptApiParts.h"
#include "engine/script_api/ScriptApiModules.h"

namespace vyke {

namespace {
void NoRef(void*) {}
}  // namespace

void RegisterSceneScriptApi(iLowLevelScript* apLowLevelScript) {
  BeginScriptRegistration(apLowLevelScript);
  // The scene node the graphics module only named.
  RegisterType("cNode3D", 0, eScriptObj_Ref, 0);
  RegisterRefCountFunctions(ScriptFunction(&NoRef), ScriptFunction(&NoRef));
  RegisterSceneWorldScriptApi(apLowLevelScript);
}

}  // namespace vyke
