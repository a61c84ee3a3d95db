#pragma once

#include "engine/system/Updateable.h"

namespace vyke {

class cAI;
class cEngine;
class cGenerate;
class cGraphics;
class cGui;
class cHaptic;
class cPhysics;
class cResources;
class cSound;
class cSystem;
class iLowLevelScript;

// The script module on the script back end. Made by the set-up object, owned by the engine.
class cScript : public iUpdateable {
 public:
  cScript(iLowLevelScript* apLowLevelScript, cGraphics* apGraphics, cResources* apResources, cSound* apSound,
          cPhysics* apPhysics, cSystem* apSystem, cAI* apAI, cGui* apGui, cHaptic* apHaptic, cGenerate* apGenerate,
          int alThreadCount);
  ~cScript() override;

  virtual void Init(cEngine* apEngine);

  iLowLevelScript* GetLowLevel() const { return mpLowLevelScript; }
  // The processor count capped at 8.
  int GetThreadCount() const { return mlThreadCount; }

 private:
  iLowLevelScript* mpLowLevelScript;
  cGraphics* mpGraphics;
  cResources* mpResources;
  cSound* mpSound;
  cPhysics* mpPhysics;
  cSystem* mpSystem;
  cAI* mpAI;
  cGui* mpGui;
  cHaptic* mpHaptic;
  cGenerate* mpGenerate;
  int mlThreadCount;
};

}  // namespace vyke
