#pragma once

// The groups of the engine modules' script functions, registered in this order by
// RegisterEngineScriptApi after the engine's own functions. Each reads its module from the
// engine's script modules (EngineScriptModules.h) when a script calls it.

namespace vyke {

// cScene, with the scene classes it names registered as bare handle types when missing.
void RegisterSceneScriptFunctions();
void RegisterInputScriptFunctions();
// cResources and cGraphics, on the resources and graphics modules and their managers.
void RegisterResourcesScriptFunctions();
void RegisterGraphicsScriptFunctions();
// cGui (the immediate-mode GUI helpers), cAI and cGenerate with cFractalNoiseParams.
void RegisterGuiAiAndNoiseScriptFunctions();

}  // namespace vyke
