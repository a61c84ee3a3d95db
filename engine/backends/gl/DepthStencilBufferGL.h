#pragma once

// cDepthStencilBufferGL: an OpenGL render buffer of depth, stencil or packed depth-stencil
// data. Made by the device, shared between frame buffers by the graphics module.

#include "engine/graphics/FrameBuffer.h"

namespace vyke {

class cDepthStencilBufferGL : public iDepthStencilBuffer {
 public:
  cDepthStencilBufferGL(const cVector2l& avSize, int alDepthBits, int alStencilBits);
  ~cDepthStencilBufferGL() override;

  const cVector2l& GetSize() const override { return mvSize; }
  int GetDepthBits() const override { return mlDepthBits; }
  int GetStencilBits() const override { return mlStencilBits; }

  // 0 when no storage could be made.
  unsigned int GetHandle() const { return mlHandle; }

 private:
  cVector2l mvSize;
  int mlDepthBits;
  int mlStencilBits;
  unsigned int mlHandle = 0;
};

}  // namespace vyke
