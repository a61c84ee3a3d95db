#pragma once

// The image files of the terrain's painted layers beside the map: "<prefix><suffix>.dds", read
// from the ".png" of that name when the ".dds" is missing. The height map is saved as a 24-bit
// RGB image whose bytes pack each height (R = floor(h × 256), then the next 8 bits in G and the 8
// after them in B); the bitmap layers as their RGBA texels unchanged.

#include "engine/system/SystemTypes.h"

namespace vyke {

class cBitmap;
class iEdTerrainLayer;

class cEdTerrainLayerImage {
 public:
  // "heightmap", "diffusecolorblend": the layer's name in lower case.
  static tString GetFileSuffix(const iEdTerrainLayer* apLayer);
  static tWString GetSavePath(const tWString& asPrefix, const tString& asSuffix);
  // The ".dds" when it exists, else the ".png".
  static tWString GetReadPath(const tWString& asPrefix, const tString& asSuffix);

  // True when the current state is what a new layer holds: every height 0, every texel the
  // layer's clear colour. An inactive terrain writes no image of a blank layer.
  static bool IsBlank(iEdTerrainLayer* apLayer);
  // The layer's current state as the saved image; the caller owns it. Null for an empty layer.
  static cBitmap* CreateImage(iEdTerrainLayer* apLayer);
  // Writes the current state as a DDS file; false (logged) when it cannot be written.
  static bool Save(iEdTerrainLayer* apLayer, const tWString& asPath);
  // Makes the image the layer's base and current state at the image's size. False, the layer
  // as it was, when the file is missing, does not read, or is not a square image of 8-bit
  // channels with a power-of-two side the engine loads.
  static bool Load(iEdTerrainLayer* apLayer, const tWString& asPath);
  // The same from an image in memory.
  static bool LoadFromImage(iEdTerrainLayer* apLayer, const cBitmap* apImage);
};

}  // namespace vyke
