#pragma once

// cRendererSimple: the simple renderer. Its passes come with the renderers themselves; until then a frame
// sets its render list up and draws nothing.

#include "engine/graphics/Renderer.h"

namespace vyke {

class cRendererSimple : public iRenderer {
 public:
  cRendererSimple(cGraphics* apGraphics, cResources* apResources, cJobManager* apJobManager)
      : iRenderer("Simple", apGraphics, apResources, apJobManager, 0) {}

};

}  // namespace vyke
