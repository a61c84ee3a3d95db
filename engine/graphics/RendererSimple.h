#pragma once

// cRendererSimple: the simple renderer. Its passes come with the renderers themselves; until then it loads
// nothing and draws nothing.

#include "engine/graphics/Renderer.h"

namespace vyke {

class cRendererSimple : public iRenderer {
 public:
  cRendererSimple(cGraphics* apGraphics, cResources* apResources, cJobManager* apJobManager)
      : iRenderer("Simple", apGraphics, apResources, apJobManager) {}
};

}  // namespace vyke
