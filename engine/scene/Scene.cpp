#include "engine/scene/Scene.h"

#include "engine/graphics/RenderCounters.h"

namespace vyke {

cScene::cScene(cGraphics* apGraphics, cResources* apResources, cSound* apSound, cPhysics* apPhysics,
               cSystem* apSystem, cAI* apAI, cGui* apGui, cHaptic* apHaptic, cGenerate* apGenerate,
               cJobManager* apJobManager)
    : iUpdateable("VYKE_Scene"),
      mpGraphics(apGraphics),
      mpResources(apResources),
      mpSound(apSound),
      mpPhysics(apPhysics),
      mpSystem(apSystem),
      mpAI(apAI),
      mpGui(apGui),
      mpHaptic(apHaptic),
      mpGenerate(apGenerate),
      mpJobManager(apJobManager) {}

cScene::~cScene() = default;

void cScene::Render(float afFrameTime, uint32_t alFlags) {
  (void)afFrameTime;
  (void)alFlags;
  ++mlRenderedFrames;
  cRenderCounters::Reset();
}

}  // namespace vyke
