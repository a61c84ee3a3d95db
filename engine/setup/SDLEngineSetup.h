#pragma once

#include "engine/system/LowLevelEngineSetup.h"

namespace vyke {

class cEngine;
class cEngineInitVars;
class cLowLevelGraphicsSDL;
class cLowLevelInputSDL;
class cLowLevelLipsyncAnno;
class cLowLevelPhysicsNewton;
class cLowLevelResourcesSDL;
class cLowLevelScriptAS;
class cLowLevelSoundFmod;
class cLowLevelSystemSDL;

// The desktop set-up: makes the SDL, OpenGL, sound, physics, script and lipsync back ends
// when constructed and builds every module on them. Owned by the engine, deleted last; its
// destructor deletes the back ends and shuts SDL down.
class cSDLEngineSetup : public iLowLevelEngineSetup {
 public:
  cSDLEngineSetup();
  ~cSDLEngineSetup() override;
  cSDLEngineSetup(const cSDLEngineSetup&) = delete;
  cSDLEngineSetup& operator=(const cSDLEngineSetup&) = delete;

  cInput* CreateInput(cGraphics* apGraphics) override;
  cSystem* CreateSystem() override;
  cGraphics* CreateGraphics() override;
  cResources* CreateResources(cGraphics* apGraphics, bool abResourcesFlag) override;
  cScene* CreateScene(cGraphics* apGraphics, cResources* apResources, cSound* apSound, cPhysics* apPhysics,
                      cSystem* apSystem, cAI* apAI, cGui* apGui, cHaptic* apHaptic, cGenerate* apGenerate,
                      cJobManager* apJobManager) override;
  cSound* CreateSound() override;
  cPhysics* CreatePhysics() override;
  cAI* CreateAI() override;
  cScript* CreateScript(cGraphics* apGraphics, cResources* apResources, cSound* apSound, cPhysics* apPhysics,
                        cSystem* apSystem, cAI* apAI, cGui* apGui, cHaptic* apHaptic, cGenerate* apGenerate,
                        int alThreadCount) override;
  // There is no haptic back end in this build: always null.
  cHaptic* CreateHaptic() override;
  cLipsync* CreateLipsync() override;
  cGui* CreateGui() override;

 private:
  cLowLevelSystemSDL* mpLowLevelSystem = nullptr;
  cLowLevelGraphicsSDL* mpLowLevelGraphics = nullptr;
  cLowLevelInputSDL* mpLowLevelInput = nullptr;
  cLowLevelResourcesSDL* mpLowLevelResources = nullptr;
  cLowLevelSoundFmod* mpLowLevelSound = nullptr;
  cLowLevelPhysicsNewton* mpLowLevelPhysics = nullptr;
  void* mpLowLevelHaptic = nullptr;
  cLowLevelScriptAS* mpLowLevelScript = nullptr;
  cLowLevelLipsyncAnno* mpLowLevelLipsync = nullptr;
};

// The engine on the desktop set-up; alApi must be 0, any other value gives null and an error.
cEngine* CreateEngine(int alApi, int alSetupFlags, const cEngineInitVars& aVars);

}  // namespace vyke
