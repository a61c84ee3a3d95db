#pragma once

// The video memory of an AMD board, asked through the GPU-association query of the window
// system, for the device's summary line.

namespace vyke {

// Megabytes of the first associated GPU; 0 when the query is missing or names no GPU.
int QueryAmdVideoMemoryMb();

}  // namespace vyke
