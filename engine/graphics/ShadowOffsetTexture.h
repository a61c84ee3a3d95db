#pragma once

// The jitter texture of the soft shadow lookups: per texel of a d x d tile, n sample offsets on
// the unit disc (a jittered grid warped to the disc, longest first when sorted), two samples per
// RGBA texel, n/2 tiles stacked vertically. Built once by the deferred renderer's shadow set-up.

#include <vector>

namespace vyke {

class iTexture;

// The texel bytes (d wide, d x n/2 high, RGBA 8 bits a channel). d and n must be powers of two:
// anything else ends the program with a fatal error.
void GenerateShadowOffsetData(int alSize, int alSamples, bool abSort, std::vector<unsigned char>& avOut);
// Fills the texture with the data above (repeat wrap, nearest filter); false when the upload fails.
bool GenerateShadowOffsetTexture(iTexture* apTexture, int alSize, int alSamples, bool abSort);

}  // namespace vyke
