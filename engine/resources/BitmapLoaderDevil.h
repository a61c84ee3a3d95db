#pragma once

// iBitmapLoaderDevil: the base of the bitmap loaders that go through the DevIL image library.
// It initialises the library once per process, maps extensions to DevIL's image types, hands
// open files to DevIL and saves bitmaps. Owned, as its subclasses are, by the bitmap loader handler.

#include "engine/resources/BitmapLoader.h"

namespace vyke {

class iBitmapLoaderDevil : public iBitmapLoader {
 public:
  // Only image 0, mip level 0 is saved; flags are not used.
  bool SaveBitmap(cBitmap* apBitmap, const tWString& asFile, int alFlags) override;
  bool LoadsCompressedData() override { return false; }

 protected:
  // Later calls do nothing; every load and save calls it first.
  static void InitDevil();
  // DevIL's image type for the file's extension, 0 (DevIL's unknown type) when none.
  static unsigned int GetImageType(const tWString& asFile);
  // Loads the file into DevIL's bound image.
  static bool LoadImageFile(const tWString& asFile);
};

}  // namespace vyke
