#include "engine/resources/BitmapLoaderDevilMisc.h"

#include <IL/il.h>

#include <algorithm>
#include <memory>

#include "engine/resources/Bitmap.h"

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

  auto pBitmap = std::make_unique<cBitmap>();
  // The library counts the images that follow the first one.
  const int lNumImages = std::max(ilGetInteger(IL_NUM_IMAGES), 0) + 1;
  if (lNumImages > 1) pBitmap->SetUpData(lNumImages, 1);
  pBitmap->SetSize(cVector3l(ilGetInteger(IL_IMAGE_WIDTH), ilGetInteger(IL_IMAGE_HEIGHT), ilGetInteger(IL_IMAGE_DEPTH)));
  pBitmap->SetPixelFormat(FromDevilFormat(ilGetInteger(IL_IMAGE_FORMAT)));
  pBitmap->SetBytesPerPixel(ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL));
  pBitmap->SetIsCompressed(false);

  for (int lImage = 0; lImage < lNumImages; ++lImage) {
    if (lNumImages > 1) {
      // Sub-images are counted from the bound image, so go back to it first.
      ilBindImage(lImageId);
      if (!ilActiveImage(ILuint(lImage))) break;
    }
    pBitmap->GetData(lImage, 0)->SetData(ilGetData(), ilGetInteger(IL_IMAGE_SIZE_OF_DATA));
  }
  ilDeleteImages(1, &lImageId);
  return pBitmap.release();
}

}  // namespace vyke
