#pragma once

// glWorldCompileCount: the engine-wide count of world compiles, raised by the world at the start
// of each compile; sub-meshes stamp themselves with it. Main thread only.

#include <cstdint>

namespace vyke {

inline int32_t glWorldCompileCount = 0;

}  // namespace vyke
