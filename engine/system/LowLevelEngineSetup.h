#pragma once

namespace vyke {

class cAI;
class cGenerate;
class cGraphics;
class cGui;
class cHaptic;
class cInput;
class cJobManager;
class cLipsync;
class cPhysics;
class cResources;
class cScene;
class cScript;
class cSound;
class cSystem;

// Bits of the set-up flags the engine is created with.
enum eEngineSetupFlag {
  // Open the graphics device's window and context.
  eEngineSetupFlag_Graphics = 1,
};

// The factory the engine builds its modules through. An implementation owns the back ends
// and hands each module the ones it needs; the engine owns the set-up object and every
// module it returns, and deletes the set-up object last.
class iLowLevelEngineSetup {
 public:
  virtual ~iLowLevelEngineSetup() = default;

  virtual cInput* CreateInput(cGraphics* apGraphics) = 0;
  virtual cSystem* CreateSystem() = 0;
  virtual cGraphics* CreateGraphics() = 0;
  virtual cResources* CreateResources(cGraphics* apGraphics, bool abResourcesFlag) = 0;
  virtual cScene* CreateScene(cGraphics* apGraphics, cResources* apResources, cSound* apSound, cPhysics* apPhysics,
                              cSystem* apSystem, cAI* apAI, cGui* apGui, cHaptic* apHaptic, cGenerate* apGenerate,
                              cJobManager* apJobManager) = 0;
  virtual cSound* CreateSound() = 0;
  virtual cPhysics* CreatePhysics() = 0;
  virtual cAI* CreateAI() = 0;
  virtual cScript* CreateScript(cGraphics* apGraphics, cResources* apResources, cSound* apSound, cPhysics* apPhysics,
                                cSystem* apSystem, cAI* apAI, cGui* apGui, cHaptic* apHaptic, cGenerate* apGenerate,
                                int alThreadCount) = 0;
  virtual cHaptic* CreateHaptic() = 0;
  virtual cLipsync* CreateLipsync() = 0;
  // The GUI module is built above the engine's own library, so it comes from here as well.
  virtual cGui* CreateGui() = 0;
};

}  // namespace vyke
