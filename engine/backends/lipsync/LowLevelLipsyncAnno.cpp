#include "engine/backends/lipsync/LowLevelLipsyncAnno.h"

namespace vyke {

cLowLevelLipsyncAnno::cLowLevelLipsyncAnno() = default;

cLowLevelLipsyncAnno::~cLowLevelLipsyncAnno() = default;

}  // namespace vyke
