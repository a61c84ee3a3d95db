#pragma once

#include <cstdint>

namespace vyke {

// A microsecond clock read by the timing components. Null stands for the application clock
// (cSystem::GetApplicationTimeMicroSecs); tests hand in a clock of their own.
using tMicroSecsClockFunc = uint64_t (*)();

}  // namespace vyke
