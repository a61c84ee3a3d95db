#pragma once

// The groups of the engine modules' script functions, registered in this order by
// RegisterEngineScriptApi after the engine's own functions. Each reads its module from the
// engine's script modules (EngineScriptModules.h) when a script calls it.

namespace vyke {

// cScene, with the scene classes it names registered as bare handle types when missing.
void RegisterSceneScriptFunctions();
void RegisterInputScriptFunctions();
// cResources, cPhysics, cGraphics and cSound, the fourth to seventh groups.
void RegisterResourcesScriptFunctions();
void RegisterPhysicsScriptFunctions();
void RegisterGraphicsScriptFunctions();
void RegisterSoundScriptFunctions();
// cGui (sets, skins, gfx elements, immediate-mode GUIs and their helpers), cAI and cGenerate with cFractalNoiseParams.
void RegisterGuiAiAndNoiseScriptFunctions();

}  // namespace vyke
