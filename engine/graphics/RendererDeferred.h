#pragma once

// cRendererDeferred: the deferred renderer, eRenderer_Main. Its passes come with the renderers themselves; until then a frame
// sets its render list up and draws nothing.

#include "engine/graphics/Renderer.h"

namespace vyke {

class cRendererDeferred : public iRenderer {
 public:
  cRendererDeferred(cGraphics* apGraphics, cResources* apResources, cJobManager* apJobManager)
      : iRenderer("Deferred", apGraphics, apResources, apJobManager, 3) {
    // It draws into buffers of its own and sets the fog up for each frame.
    mbSetFrameBufferAtBeginRendering = false;
    mbClearFrameBufferAtBeginRendering = false;
    mbSetupFogForFrame = true;
  }
};

}  // namespace vyke
