#pragma once

// cBitmapLoaderDDS: reads and writes DDS files (8-bit, block-compressed and float images, mip
// chains, cube maps and volumes), also partially down to a maximum size for streaming.
// Owned by the bitmap loader handler.

#include "engine/resources/BitmapLoader.h"

namespace vyke {

class cBitmapLoaderDDS : public iBitmapLoader {
 public:
  cBitmapLoaderDDS();

  // The bitmap's blocks all point into one allocation.
  cBitmap* LoadBitmap(const tWString& asFile, int alFlags, int alMaxSize) override;
  // Flag 1 writes the rows of every level bottom-up.
  bool SaveBitmap(cBitmap* apBitmap, const tWString& asFile, int alFlags) override;
  bool LoadsCompressedData() override { return true; }

 private:
  // A maximum size of 0 loads every level, one above 0 the levels no larger than it. A negative
  // one names no size a level could keep to: it loads every level too.
  cBitmap* Load(const tWString& asFile, int alFlags, int alMaxSize);
};

}  // namespace vyke
