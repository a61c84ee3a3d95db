/*
 * Starts a registration on the given script back end, then adds the scene's types group by group:
 * entities, areas and effects, lights, and the world last.
 */
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/SceneScriptApiParts.h"
#include "engine/script_api/ScriptApiModules.h"

namespace vyke {

void RegisterSceneScriptApi(iLowLevelScript* apLowLevelScript) {
  BeginScriptRegistration(apLowLevelScript);
  RegisterSceneEntitiesScriptApi(apLowLevelScript);
  RegisterSceneAreaAndEffectScriptApi(apLowLevelScript);
  RegisterSceneLightsScriptApi(apLowLevelScript);
  RegisterSceneWorldScriptApi(apLowLevelScript);
}

}  // namespace vyke
