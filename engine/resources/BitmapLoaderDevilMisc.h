#pragma once

// cBitmapLoaderDevilMisc: loads JPEG, PNG, TIFF, BMP and TGA files through DevIL into bitmaps.
// Owned by the bitmap loader handler.

#include "engine/resources/BitmapLoaderDevil.h"

namespace vyke {

class cBitmapLoaderDevilMisc : public iBitmapLoaderDevil {
 public:
  cBitmapLoaderDevilMisc();

  // Every image of the file becomes one image of one mip level; flags and maximum size are
  // not used.
  cBitmap* LoadBitmap(const tWString& asFile, int alFlags, int alMaxSize) override;
};

}  // namespace vyke
