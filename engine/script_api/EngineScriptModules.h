#pragma once

// The engine's modules that the engine-module functions of scripts act on. The engine's set-up
// hands them over before it registers the script API; the pointers are never owned.

namespace vyke {

class cAI;
class cEngine;
class cGenerate;
class cGraphics;
class cGui;
class cInput;
class cPhysics;
class cResources;
class cScene;
class cSound;

struct cEngineScriptModules {
  cEngine* mpEngine = nullptr;
  cScene* mpScene = nullptr;
  cInput* mpInput = nullptr;
  cResources* mpResources = nullptr;
  cPhysics* mpPhysics = nullptr;
  cGraphics* mpGraphics = nullptr;
  cSound* mpSound = nullptr;
  cGui* mpGui = nullptr;
  cAI* mpAI = nullptr;
  cGenerate* mpGenerate = nullptr;
};

// The "cEngine" functions bind the engine object's own operations, which live above the script
// API; the set-up installs the function that registers them, called first by the engine modules'
// registration with the engine object.
using tEngineFunctionsRegistrar = void (*)(cEngine* apEngine);

void SetEngineScriptModules(const cEngineScriptModules& aModules);
const cEngineScriptModules& GetEngineScriptModules();
void SetEngineFunctionsRegistrar(tEngineFunctionsRegistrar apRegistrar);

}  // namespace vyke
