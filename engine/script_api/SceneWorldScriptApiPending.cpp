// The world half of the scene module is not registered yet.

#include "engine/script_api/SceneScriptApiParts.h"

namespace vyke {

void RegisterSceneWorldScriptApi(iLowLevelScript* apLowLevelScript) { (void)apLowLevelScript; }

}  // namespace vyke
