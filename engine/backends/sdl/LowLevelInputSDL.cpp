#include "engine/backends/sdl/LowLevelInputSDL.h"

namespace vyke {

cLowLevelInputSDL::cLowLevelInputSDL(iLowLevelGraphics* apLowLevelGraphics) : mpLowLevelGraphics(apLowLevelGraphics) {}

cLowLevelInputSDL::~cLowLevelInputSDL() = default;

bool cLowLevelInputSDL::HasInputFocus() { return true; }

}  // namespace vyke
