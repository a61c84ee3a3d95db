#pragma once

// The parts of the scene module's script registration, called by RegisterSceneScriptApi in
// this order.

namespace vyke {

class iLowLevelScript;

void RegisterSceneWorldScriptApi(iLowLevelScript* apLowLevelScript);

}  // namespace vyke
