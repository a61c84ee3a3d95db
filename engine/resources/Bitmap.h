#pragma once

// cBitmap: an image held in memory, one or more images (faces or frames) each with its mip
// levels. Made by the bitmap loaders or the device's read-back; deleted by its user.

#include <vector>

#include "engine/graphics/PixelFormat.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

// One image at one mip level; the bitmap owns the bytes.
class cBitmapData {
 public:
  cBitmapData() = default;
  cBitmapData(const cBitmapData& aOther) { *this = aOther; }
  cBitmapData& operator=(const cBitmapData& aOther) {
    if (this != &aOther) SetData(aOther.mpData, aOther.mlSize);
    return *this;
  }

  void SetData(const unsigned char* apData, int alSize);

  unsigned char* mpData = nullptr;
  int mlSize = 0;

 private:
  friend class cBitmap;
  std::vector<unsigned char> mvBytes;
};

class cBitmap {
 public:
  cBitmap();

  // Sets size (each axis at least 1) and format and allocates one image of one level.
  void CreateData(const cVector3l& avSize, ePixelFormat aFormat, int alImage = 0, int alMipLevel = 0);
  // Lays out alNumOfImages images of alNumOfMipMaps levels each, all empty.
  void SetUpData(int alNumOfImages, int alNumOfMipMaps);

  // Image by image, the levels of one image in order; null out of range.
  cBitmapData* GetData(int alImage, int alMipLevel);

  void SetSize(const cVector3l& avSize) { mvSize = avSize; }
  const cVector3l& GetSize() const { return mvSize; }
  int GetWidth() const { return mvSize.x; }
  int GetHeight() const { return mvSize.y; }
  int GetDepth() const { return mvSize.z; }
  void SetPixelFormat(ePixelFormat aFormat);
  ePixelFormat GetPixelFormat() const { return mPixelFormat; }
  int GetBytesPerPixel() const { return mlBytesPerPixel; }
  int GetNumOfImages() const { return mlNumOfImages; }
  int GetNumOfMipMaps() const { return mlNumOfMipMaps; }
  const tWString& GetFileName() const { return msFileName; }
  void SetFileName(const tWString& asName) { msFileName = asName; }

 private:
  std::vector<cBitmapData> mvData;
  cVector3l mvSize = cVector3l(0, 0, 0);
  ePixelFormat mPixelFormat = ePixelFormat_Unknown;
  int mlBytesPerPixel = 0;
  int mlNumOfImages = 1;
  int mlNumOfMipMaps = 1;
  tWString msFileName;
};

}  // namespace vyke
