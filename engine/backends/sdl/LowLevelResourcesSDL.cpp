#include "engine/backends/sdl/LowLevelResourcesSDL.h"

namespace vyke {

cLowLevelResourcesSDL::cLowLevelResourcesSDL(iLowLevelGraphics* apLowLevelGraphics)
    : mpLowLevelGraphics(apLowLevelGraphics) {}

cLowLevelResourcesSDL::~cLowLevelResourcesSDL() = default;

}  // namespace vyke
