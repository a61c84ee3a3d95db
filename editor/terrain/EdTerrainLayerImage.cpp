/*
 * Moves a terrain layer's texels between its data maps and image files. On the way out, the
 * current state is copied to a bitmap and written as DDS. On the way in, the file's extension
 * picks the loader, the image is decoded into a temporary buffer, and the layer is then resized
 * and filled. Height data and RGBA data take separate branches throughout, chosen by the layer's
 * pixel format.
 */
#include "editor/terrain/EdTerrainLayerImage.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "editor/terrain/EdTerrainLayer.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/scene/HeightMap.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

// A power of two shares no bit with the number below it: 128 & 127 is 0, while 96 & 95 is 64. Zero
// would pass that test too, hence the check for a positive value.
bool IsPowerOfTwo(int alX) { return alX > 0 && (alX & (alX - 1)) == 0; }

// Every format but RGBA counts as heights, and the casts to cHeightMap or cBitmap below rest on
// this answer.
bool IsHeightMap(const iEdTerrainLayer* apLayer) { return apLayer->GetPixelFormat() != ePixelFormat_RGBA; }

// The image's texels as RGBA bytes; false for images that hold no 8-bit colour channels.
bool ToRGBA(const cBitmap* apImage, std::vector<unsigned char>& avOut) {
  const ePixelFormat format = apImage->GetPixelFormat();
  const bool bBGR = format == ePixelFormat_BGR || format == ePixelFormat_BGRA;
  const bool bAlpha = format == ePixelFormat_RGBA || format == ePixelFormat_BGRA;
  if (apImage->IsCompressed() || (!bBGR && !bAlpha && format != ePixelFormat_RGB)) return false;
  const size_t lTexels = static_cast<size_t>(apImage->GetWidth()) * static_cast<size_t>(apImage->GetHeight());
  const size_t lBpp = bAlpha ? 4 : 3;
  const cBitmapData* pData = apImage->GetData(0, 0);
  // The texels are read as tightly packed rows, so a 128 x 128 BGR image must hold at least 49152
  // bytes. The sign is tested before the cast, which would turn a negative size into a huge one.
  if (pData == nullptr || pData->mpData == nullptr || pData->mlSize < 0 ||
      static_cast<size_t>(pData->mlSize) < lTexels * lBpp)
    return false;
  avOut.resize(lTexels * 4);
  for (size_t i = 0; i < lTexels; ++i) {
    const unsigned char* pIn = pData->mpData + i * lBpp;
    unsigned char* pOut = avOut.data() + i * 4;
    // BGR sources have red and blue swapped here; a source without alpha becomes opaque.
    pOut[0] = bBGR ? pIn[2] : pIn[0];
    pOut[1] = pIn[1];
    pOut[2] = bBGR ? pIn[0] : pIn[2];
    pOut[3] = bAlpha ? pIn[3] : 255;
  }
  return true;
}

}  // namespace

tString cEdTerrainLayerImage::GetFileSuffix(const iEdTerrainLayer* apLayer) {
  return cString::ToLowerCase(cString::To8Char(apLayer->GetName()));
}

tWString cEdTerrainLayerImage::GetSavePath(const tWString& asPrefix, const tString& asSuffix) {
  return asPrefix + cString::To16Char(asSuffix) + u"." + gsTerrainLayerExtensionDds;
}

tWString cEdTerrainLayerImage::GetReadPath(const tWString& asPrefix, const tString& asSuffix) {
  const tWString sDds = GetSavePath(asPrefix, asSuffix);
  if (cSystem::FileExists(sDds)) return sDds;
  // The PNG path is returned without checking that it exists; Load returns false for a missing
  // file.
  return asPrefix + cString::To16Char(asSuffix) + u"." + gsTerrainLayerExtensionPng;
}

bool cEdTerrainLayerImage::IsBlank(iEdTerrainLayer* apLayer) {
  tEdTerrainDataMap* pCurrent = apLayer->GetCurrentData();
  // A layer without data counts as blank.
  if (pCurrent == nullptr || apLayer->GetSize() <= 0) return true;
  if (IsHeightMap(apLayer)) {
    const auto* pMap = static_cast<const cHeightMap*>(pCurrent);
    const float* pValues = pMap->GetValues();
    const size_t lNum = static_cast<size_t>(pMap->GetSize().x) * static_cast<size_t>(pMap->GetSize().y);
    return std::all_of(pValues, pValues + lNum, [](float afX) { return afX == 0; });
  }
  const auto* pLayer = dynamic_cast<const iEdTerrainBitmapLayer*>(apLayer);
  const cColor clear = pLayer ? pLayer->GetClearColor() : cColor(0, 0, 0, 0);
  // The conversion truncates, so a channel of 0.5 becomes 127, and a texel must match all four
  // bytes exactly.
  const unsigned char vClear[4] = {static_cast<unsigned char>(clear.r * 255), static_cast<unsigned char>(clear.g * 255),
                                   static_cast<unsigned char>(clear.b * 255), static_cast<unsigned char>(clear.a * 255)};
  const unsigned char* pBytes = apLayer->GetHelper()->GetData(pCurrent);
  const size_t lNum = static_cast<size_t>(apLayer->GetSize()) * static_cast<size_t>(apLayer->GetSize());
  for (size_t i = 0; pBytes && i < lNum; ++i) {
    if (std::memcmp(pBytes + i * 4, vClear, 4) != 0) return false;
  }
  return true;
}

cBitmap* cEdTerrainLayerImage::CreateImage(iEdTerrainLayer* apLayer) {
  tEdTerrainDataMap* pCurrent = apLayer->GetCurrentData();
  if (pCurrent == nullptr || apLayer->GetSize() <= 0) return nullptr;
  if (IsHeightMap(apLayer)) return static_cast<const cHeightMap*>(pCurrent)->CreatePackedRGBBitmap();
  return new cBitmap(*static_cast<const cBitmap*>(pCurrent));
}

bool cEdTerrainLayerImage::Save(iEdTerrainLayer* apLayer, const tWString& asPath) {
  // The image is a temporary copy freed on return. A layer without data gives null here and is
  // reported like a failed write.
  std::unique_ptr<cBitmap> pImage(CreateImage(apLayer));
  cBitmapLoaderDDS dds;
  if (pImage == nullptr || !dds.SaveBitmap(pImage.get(), asPath, 0)) {
    Error("Could not write terrain layer image %s\n", cSystem::WideToUtf8(asPath).c_str());
    return false;
  }
  return true;
}

bool cEdTerrainLayerImage::Load(iEdTerrainLayer* apLayer, const tWString& asPath) {
  if (!cSystem::FileExists(asPath)) return false;
  std::unique_ptr<cBitmap> pImage;
  // The extension is lower-cased first, so "A.DDS" also goes to the DDS loader.
  if (cString::ToLowerCaseW(cString::GetFileExtW(asPath)) == gsTerrainLayerExtensionDds) {
    cBitmapLoaderDDS dds;
    pImage.reset(dds.LoadBitmap(asPath, 0, 0));
  } else {
    cBitmapLoaderDevilMisc loader;
    pImage.reset(loader.LoadBitmap(asPath, 0, 0));
  }
  return pImage && LoadFromImage(apLayer, pImage.get());
}

bool cEdTerrainLayerImage::LoadFromImage(iEdTerrainLayer* apLayer, const cBitmap* apImage) {
  const int lSide = apImage->GetWidth();
  if (!IsPowerOfTwo(lSide) || apImage->GetHeight() != lSide || lSide > cHeightMap::kMaxLoadedSize) return false;
  // Read in full before the layer changes, so a bad image leaves it as it was.
  std::vector<unsigned char> vRGBA;
  cHeightMap heights;
  // Just one of the two buffers is filled, depending on the kind of layer.
  if (IsHeightMap(apLayer) ? !heights.LoadFromPackedRGBBitmap(apImage) : !ToRGBA(apImage, vRGBA)) return false;
  apLayer->SetSize(lSide);
  // SetSize returns nothing and may ignore the request, so the size is read back before anything
  // is written. A layer already at this size passes as well.
  if (apLayer->GetSize() != lSide) return false;
  const cVector2l vSize(lSide, lSide);
  // Both states get the image, because Rebuild starts from the base and would otherwise lose it.
  for (tEdTerrainDataMap* pMap : {apLayer->GetBaseData(), apLayer->GetCurrentData()}) {
    if (IsHeightMap(apLayer)) {
      // This is the helper's blit, not the layer's, so it goes past the layer's own texture
      // upload; the single UpdateTexture after the loop covers the whole map.
      apLayer->GetHelper()->Blit(&heights, pMap, cVector2l(0, 0), cVector2l(0, 0), vSize);
    } else {
      std::memcpy(apLayer->GetHelper()->GetData(pMap), vRGBA.data(), vRGBA.size());
    }
  }
  apLayer->UpdateTexture(cVector2l(0, 0), cVector2l(-1, -1));
  return true;
}

}  // namespace vyke
