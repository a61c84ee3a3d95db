/*
 * Numbers each helper pass, then leaves the drawing to the viewport.
 */
#include "editor/world/EdAuxRenderer.h"

#include "editor/world/EdViewport.h"

namespace vyke {

void cEdAuxRendererMapwright::DrawHelpers(cEdViewport* apViewport, cRendererCallbackFunctions* apFunctions) {
  // Advances even when the viewport is null.
  ++mlFrame;
  if (apViewport) apViewport->DrawLevelHelpers(apFunctions);
}

}  // namespace vyke
