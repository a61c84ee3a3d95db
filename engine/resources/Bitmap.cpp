#include "engine/resources/Bitmap.h"

#include <algorithm>
#include <cstring>

namespace vyke {

void cBitmapData::SetData(const unsigned char* apData, int alSize) {
  mvBytes.assign(static_cast<size_t>(std::max(alSize, 0)), 0);
  if (apData && alSize > 0) std::memcpy(mvBytes.data(), apData, static_cast<size_t>(alSize));
  mpData = mvBytes.empty() ? nullptr : mvBytes.data();
  mlSize = static_cast<int>(mvBytes.size());
}

cBitmap::cBitmap() : mvData(1) {}

void cBitmap::SetPixelFormat(ePixelFormat aFormat) {
  mPixelFormat = aFormat;
  mlBytesPerPixel = vyke::GetBytesPerPixel(aFormat);
}

void cBitmap::SetUpData(int alNumOfImages, int alNumOfMipMaps) {
  mlNumOfImages = std::max(alNumOfImages, 1);
  mlNumOfMipMaps = std::max(alNumOfMipMaps, 1);
  mvData.assign(static_cast<size_t>(mlNumOfImages * mlNumOfMipMaps), cBitmapData());
}

void cBitmap::CreateData(const cVector3l& avSize, ePixelFormat aFormat, int alImage, int alMipLevel) {
  mvSize = cVector3l(std::max(avSize.x, 1), std::max(avSize.y, 1), std::max(avSize.z, 1));
  SetPixelFormat(aFormat);
  cBitmapData* pData = GetData(alImage, alMipLevel);
  if (pData == nullptr) return;
  pData->SetData(nullptr, mvSize.x * mvSize.y * mvSize.z * mlBytesPerPixel);
}

cBitmapData* cBitmap::GetData(int alImage, int alMipLevel) {
  if (alImage < 0 || alImage >= mlNumOfImages || alMipLevel < 0 || alMipLevel >= mlNumOfMipMaps) return nullptr;
  return &mvData[static_cast<size_t>(alImage * mlNumOfMipMaps + alMipLevel)];
}

}  // namespace vyke
