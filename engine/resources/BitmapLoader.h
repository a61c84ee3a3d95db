#pragma once

// iBitmapLoader: the loader kind that reads and writes bitmaps (DDS, the image library's
// formats). Owned by the bitmap loader handler, which hands it the graphics device.

#include "engine/resources/ResourceLoader.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cBitmap;
class iLowLevelGraphics;

class iBitmapLoader : public iResourceLoader {
 public:
  // The caller owns the bitmap; null on failure. Flag 2 silences messages, 4 reads the file
  // in pieces; a maximum size other than 0 keeps only the mip levels no larger than it where
  // the format allows.
  virtual cBitmap* LoadBitmap(const tWString& asFile, int alFlags, int alMaxSize) = 0;
  virtual bool SaveBitmap(cBitmap* apBitmap, const tWString& asFile, int alFlags) = 0;
  // True when the loader can read a file partially, so that textures from it may stream.
  virtual bool LoadsCompressedData() = 0;

  void SetLowLevelGraphics(iLowLevelGraphics* apLowLevelGraphics) { mpLowLevelGraphics = apLowLevelGraphics; }
  iLowLevelGraphics* GetLowLevelGraphics() const { return mpLowLevelGraphics; }

 private:
  iLowLevelGraphics* mpLowLevelGraphics = nullptr;
};

}  // namespace vyke
