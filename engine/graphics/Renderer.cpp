#include "engine/graphics/Renderer.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Renderable.h"

namespace vyke {

iRenderer::iRenderer(const tString& asName, cGraphics* apGraphics, cResources* apResources, cJobManager* apJobManager)
    : msName(asName), mpResources(apResources), mpJobManager(apJobManager) {
  mpGraphics = apGraphics;
  SetupRenderFunctions(apGraphics ? apGraphics->GetLowLevel() : nullptr);
}

bool iRenderer::CheckRenderableIsVisible(iRenderable* apObject, int alRenderFlagMask) {
  if (apObject == nullptr || !apObject->IsVisible()) return false;
  return (apObject->GetRenderFlags() & alRenderFlagMask) == alRenderFlagMask;
}

bool iRenderer::CheckBoxAgainstClipPlanes(const cNodeAABB& aBox, bool abTestFog) {
  (void)aBox, (void)abTestFog;
  return true;
}

bool iRenderer::ShadowCasterPlaneTest(iRenderable* apObject, const std::vector<cPlanef>* apPlanes) {
  (void)apObject, (void)apPlanes;
  return true;
}

}  // namespace vyke
