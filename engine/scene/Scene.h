#pragma once

#include <cstdint>

#include "engine/system/Updateable.h"

namespace vyke {

class cAI;
class cGenerate;
class cGraphics;
class cGui;
class cHaptic;
class cJobManager;
class cPhysics;
class cResources;
class cSound;
class cSystem;

// The scene module: worlds and viewports, rendered once per drawn frame. Made by the set-up
// object, owned by the engine.
class cScene : public iUpdateable {
 public:
  cScene(cGraphics* apGraphics, cResources* apResources, cSound* apSound, cPhysics* apPhysics, cSystem* apSystem,
         cAI* apAI, cGui* apGui, cHaptic* apHaptic, cGenerate* apGenerate, cJobManager* apJobManager);
  ~cScene() override;

  // Renders every active viewport; afFrameTime in seconds, alFlags a mask of render flags.
  virtual void Render(float afFrameTime, uint32_t alFlags);

  uint32_t GetRenderedFrameCount() const { return mlRenderedFrames; }
  cGraphics* GetGraphics() const { return mpGraphics; }
  cJobManager* GetJobManager() const { return mpJobManager; }

 private:
  cGraphics* mpGraphics;
  cResources* mpResources;
  cSound* mpSound;
  cPhysics* mpPhysics;
  cSystem* mpSystem;
  cAI* mpAI;
  cGui* mpGui;
  cHaptic* mpHaptic;
  cGenerate* mpGenerate;
  cJobManager* mpJobManager;
  uint32_t mlRenderedFrames = 0;
};

}  // namespace vyke
