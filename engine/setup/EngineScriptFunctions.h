#pragma once

// The engine object's functions for scripts, under the prefix "cEngine": installed by the
// engine with the script API's engine modules, which call it first with the engine object.

namespace vyke {

class cEngine;

void RegisterEngineScriptFunctions(cEngine* apEngine);

}  // namespace vyke
