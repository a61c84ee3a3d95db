#include "engine/script/Script.h"

#include "engine/script/LowLevelScript.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/system/SavedClassData.h"

namespace vyke {

cScript::cScript(iLowLevelScript* apLowLevelScript, cGraphics* apGraphics, cResources* apResources, cSound* apSound,
                 cPhysics* apPhysics, cSystem* apSystem, cAI* apAI, cGui* apGui, cHaptic* apHaptic,
                 cGenerate* apGenerate, int alThreadCount)
    : iUpdateable("VYKE_Script"),
      mpLowLevelScript(apLowLevelScript),
      mpGraphics(apGraphics),
      mpResources(apResources),
      mpSound(apSound),
      mpPhysics(apPhysics),
      mpSystem(apSystem),
      mpAI(apAI),
      mpGui(apGui),
      mpHaptic(apHaptic),
      mpGenerate(apGenerate),
      mlThreadCount(alThreadCount) {}

// What the registration recorded goes with the module; a later engine registers anew.
cScript::~cScript() {
  ClearScriptApiRegistries();
  ReleaseSavedVarPools();
}

void cScript::Init(cEngine* apEngine) {
  if (mpLowLevelScript) mpLowLevelScript->RegisterScriptApi(apEngine);
}

}  // namespace vyke
