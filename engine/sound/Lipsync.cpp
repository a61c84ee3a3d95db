#include "engine/sound/Lipsync.h"

namespace vyke {

cLipsync::cLipsync(iLowLevelLipsync* apLowLevelLipsync)
    : iUpdateable("VYKE_Lipsync"), mpLowLevelLipsync(apLowLevelLipsync) {}

cLipsync::~cLipsync() = default;

}  // namespace vyke
