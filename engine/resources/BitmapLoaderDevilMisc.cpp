#include "engine/resources/BitmapLoaderDevilMisc.h"

#include <IL/il.h>

#include <algorithm>
#include <memory>

#include "engine/resources/Bitmap.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

ePixelFormat FromDevilFormat(ILint alFormat) {
  switch (alFormat) {
    case IL_RGB: return ePixelFormat_RGB;
    case IL_RGBA: return ePixelFormat_RGBA;
    // Grey images serve as alpha masks.
    case IL_LUMINANCE: return ePixelFormat_Alpha;
    case IL_BGR: return ePixelFormat_BGR;
    case IL_BGRA: return ePixelFormat_BGRA;
    default: return ePixelFormat_Unknown;
  }
}

// A colour-index image of the bound image becomes the colours its palette gives, with alpha when
// the palette has it (a PNG's transparency chunk): the bitmap's users know no palettes.
bool ExpandPalette() {
  if (ilGetInteger(IL_IMAGE_FORMAT) != IL_COLOUR_INDEX) return true;
  const ILint lPalette = ilGetInteger(IL_PALETTE_TYPE);
  const bool bAlpha = lPalette == IL_PAL_RGBA32 || lPalette == IL_PAL_BGRA32;
  return ilConvertImage(bAlpha ? IL_RGBA : IL_RGB, IL_UNSIGNED_BYTE) == IL_TRUE;
}

// The bound image with one byte per channel. The library keeps 16-bit and wider channels as they
// are in the file, but the pixel formats given to the bitmap are of byte channels: a 16-bit
// picture would be read as twice as many pixels of garbage. Each channel keeps its high byte.
bool ToByteChannels() {
  if (!ExpandPalette()) return false;
  if (ilGetInteger(IL_IMAGE_TYPE) == IL_UNSIGNED_BYTE) return true;
  return ilConvertImage(ilGetInteger(IL_IMAGE_FORMAT), IL_UNSIGNED_BYTE) == IL_TRUE;
}

}  // namespace

cBitmapLoaderDevilMisc::cBitmapLoaderDevilMisc() {
  for (const char* sExt : {"jpg", "png", "tif", "bmp", "tga"}) AddSupportedExtension(sExt);
}

cBitmap* cBitmapLoaderDevilMisc::LoadBitmap(const tWString& asFile, int alFlags, int alMaxSize) {
  (void)alFlags;
  (void)alMaxSize;
  InitDevil();
  ILuint lImageId = 0;
  ilGenImages(1, &lImageId);
  ilBindImage(lImageId);
  if (!LoadImageFile(asFile)) {
    ilDeleteImages(1, &lImageId);
    return nullptr;
  }

  // The bitmap has one size and format for all its images, and its users read that many bytes
  // from every block: an image of a file that differs from the first (a page of another size)
  // is left out, with the ones after it.
  struct tShape {
    ILint mlWidth, mlHeight, mlDepth, mlBytesPerPixel, mlFormat;
    bool operator==(const tShape&) const = default;
  };
  auto CurrentShape = [] {
    return tShape{ilGetInteger(IL_IMAGE_WIDTH), ilGetInteger(IL_IMAGE_HEIGHT), ilGetInteger(IL_IMAGE_DEPTH),
                  ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL), ilGetInteger(IL_IMAGE_FORMAT)};
  };
  // Sub-images are counted from the bound image, so every step goes back to it first.
  auto ActivateImage = [lImageId](int alImage) {
    ilBindImage(lImageId);
    return (alImage == 0 || ilActiveImage(ILuint(alImage)) == IL_TRUE) && ToByteChannels();
  };
  if (!ToByteChannels()) {
    Error(eLogLabel_Graphics | eLogLabel_Resources, "Image file %s: its palette or channels could not be turned into bytes\n",
          cSystem::WideToUtf8(asFile).c_str());
    ilDeleteImages(1, &lImageId);
    return nullptr;
  }
  const tShape first = CurrentShape();
  // The library counts the images that follow the first one.
  const int lFileImages = std::max(ilGetInteger(IL_NUM_IMAGES), 0) + 1;
  int lNumImages = 1;
  while (lNumImages < lFileImages && ActivateImage(lNumImages) && CurrentShape() == first) ++lNumImages;
  if (lNumImages < lFileImages) {
    Warning("Image file %s: only the first %d of its %d images have the first one's size and format; the "
            "rest are left out\n",
            cSystem::WideToUtf8(asFile).c_str(), lNumImages, lFileImages);
  }

  auto pBitmap = std::make_unique<cBitmap>();
  if (lNumImages > 1) pBitmap->SetUpData(lNumImages, 1);
  pBitmap->SetSize(cVector3l(first.mlWidth, first.mlHeight, first.mlDepth));
  pBitmap->SetPixelFormat(FromDevilFormat(first.mlFormat));
  pBitmap->SetBytesPerPixel(first.mlBytesPerPixel);
  pBitmap->SetIsCompressed(false);

  for (int lImage = 0; lImage < lNumImages; ++lImage) {
    ActivateImage(lImage);
    pBitmap->GetData(lImage, 0)->SetData(ilGetData(), ilGetInteger(IL_IMAGE_SIZE_OF_DATA));
  }
  ilDeleteImages(1, &lImageId);
  return pBitmap.release();
}

}  // namespace vyke
