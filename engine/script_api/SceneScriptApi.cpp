#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/SceneScriptApiParts.h"
#include "engine/script_api/ScriptApiModules.h"

namespace vyke {

void RegisterSceneScriptApi(iLowLevelScript* apLowLevelScript) {
  BeginScriptRegistration(apLowLevelScript);
  // Entity base and nodes to particle systems; fog areas to exposure areas; the lights; then
  // environment particles, terrain, cameras, the world and viewports.
  RegisterSceneEntitiesScriptApi(apLowLevelScript);
  RegisterSceneWorldEntitiesScriptApi(apLowLevelScript);
  RegisterSceneLightScriptApi(apLowLevelScript);
  RegisterSceneWorldScriptApi(apLowLevelScript);
}

}  // namespace vyke
