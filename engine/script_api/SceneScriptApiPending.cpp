// The scene module's entry while its entity part is registered elsewhere: only the world part.

#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/SceneScriptApiParts.h"
#include "engine/script_api/ScriptApiModules.h"

namespace vyke {

void RegisterSceneScriptApi(iLowLevelScript* apLowLevelScript) {
  BeginScriptRegistration(apLowLevelScript);
  RegisterSceneWorldScriptApi(apLowLevelScript);
}

}  // namespace vyke
