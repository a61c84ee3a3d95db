#pragma once

// The per-texel step of the terrain's physics surface map: which slot of a blend layer claims
// each texel from its four weights (red, green, blue, alpha).

#include <cstddef>

namespace vyke {

// Walks alTexels texels of apRGBA (four bytes each) and writes the low byte of a slot's physics
// material id into apMap where that slot claims the texel: its weight is above 25 and at least
// the running weight blended from the earlier slots, less one. Slots with id -1 are empty.
void ClaimTerrainPhysicsTexels(unsigned char* apMap, const unsigned char* apRGBA, size_t alTexels,
                               const int (&avSlotIds)[4]);

}  // namespace vyke
