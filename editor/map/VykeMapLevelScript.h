#pragma once

// The level script beside a saved map, made from the default script when the map has none.

#include "engine/system/SystemTypes.h"

namespace vyke {

// Made once and never overwritten. It goes in whole or not at all: one cut short by a crash
// would count as there and never be made again. A failure is logged; the map's save stands.
void CreateVykeMapLevelScript(const tWString& asScript, const char* asDefaultScript);

}  // namespace vyke
