#pragma once

// cVideoMode: one display mode as cSystem::GetAvailableVideoModes reports it.

#include "engine/system/MathTypes.h"

namespace vyke {

class cVideoMode {
 public:
  cVideoMode() = default;
  cVideoMode(const cVector2l& avScreenSize, int alBitsPerPixel, int alRefreshRate)
      : mvScreenSize(avScreenSize), mlBitsPerPixel(alBitsPerPixel), mlRefreshRate(alRefreshRate) {}

  cVector2l mvScreenSize = cVector2l(0, 0);
  int mlBitsPerPixel = 0;
  int mlRefreshRate = 0;
};

}  // namespace vyke
