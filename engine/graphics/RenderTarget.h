#pragma once

// cRenderTarget: where a pass draws: a frame buffer (null is the screen) and the part of it, a
// negative size component meaning the frame buffer's whole extent on that axis.

#include "engine/system/MathTypes.h"

namespace vyke {

class iFrameBuffer;

class cRenderTarget {
 public:
  iFrameBuffer* mpFrameBuffer = nullptr;
  cVector2l mvPos = cVector2l(0, 0);
  cVector2l mvSize = cVector2l(-1, -1);
};

}  // namespace vyke
