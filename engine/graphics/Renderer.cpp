#include "engine/graphics/Renderer.h"

#include "engine/graphics/Graphics.h"

namespace vyke {

iRenderer::iRenderer(const tString& asName, cGraphics* apGraphics, cResources* apResources, cJobManager* apJobManager)
    : msName(asName), mpResources(apResources), mpJobManager(apJobManager) {
  mpGraphics = apGraphics;
  SetupRenderFunctions(apGraphics ? apGraphics->GetLowLevel() : nullptr);
}

}  // namespace vyke
