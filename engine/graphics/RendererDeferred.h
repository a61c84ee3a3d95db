#pragma once

// cRendererDeferred: the deferred renderer, eRenderer_Main. Its passes come with the renderers themselves; until then it loads
// nothing and draws nothing.

#include "engine/graphics/Renderer.h"

namespace vyke {

class cRendererDeferred : public iRenderer {
 public:
  cRendererDeferred(cGraphics* apGraphics, cResources* apResources, cJobManager* apJobManager)
      : iRenderer("Deferred", apGraphics, apResources, apJobManager) {}
};

}  // namespace vyke
