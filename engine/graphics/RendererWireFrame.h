#pragma once

// cRendererWireFrame: the wire-frame renderer. Its passes come with the renderers themselves; until then a frame
// sets its render list up and draws nothing.

#include "engine/graphics/Renderer.h"

namespace vyke {

class cRendererWireFrame : public iRenderer {
 public:
  cRendererWireFrame(cGraphics* apGraphics, cResources* apResources, cJobManager* apJobManager)
      : iRenderer("WireFrame", apGraphics, apResources, apJobManager, 0) {}

};

}  // namespace vyke
