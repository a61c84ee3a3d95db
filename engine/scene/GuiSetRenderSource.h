#pragma once

// What the scene and the renderers use of a GUI set and of an immediate-mode GUI. Both live in the
// GUI library, which sits above graphics and the scene; they implement these so the viewports and
// the GUI texture cache can draw them without reaching up.

#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cFrustum;

class iGuiSetRenderSource {
 public:
  virtual ~iGuiSetRenderSource() = default;
  virtual const tString& GetName() const = 0;
  virtual const cVector2f& GetVirtualSize() const = 0;
  // What the renderer clears a texture region to before the set draws into it.
  virtual const cColor& GetRenderClearColor() const = 0;
  virtual bool Is3D() const = 0;
  virtual int GetDrawPriority() const = 0;
  virtual void SetRenderToTexture(bool abX) = 0;
  // The texture region the next draw goes to: origin and size in pixels, and the largest scale.
  virtual void SetTexturePixelMapping(const cVector2f& avPixelPos, const cVector2f& avPixelSize, float afScale) = 0;
  // The draw pass: queues what the set shows this frame.
  virtual void DrawAll(float afTimeStep) = 0;
  // Renders the queue: in the frustum's space for 3D sets, on screen (the frustum may be null) for 2D ones.
  virtual void Render(cFrustum* apFrustum) = 0;
};

class iImmediateGuiSource {
 public:
  virtual ~iImmediateGuiSource() = default;
  // Queues the frame's immediate-mode draw commands into the current GUI set.
  virtual void DrawAll() = 0;
};

}  // namespace vyke
