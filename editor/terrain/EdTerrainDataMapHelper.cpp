/*
 * Gives height maps and bitmaps one common set of operations, so that callers can create, copy,
 * resize, edit and free either kind through a tEdTerrainDataMap pointer. Each helper casts that
 * pointer back to its own type without a check, so a map must only be passed to the kind of helper
 * that made it. Maps returned by CreateData and CreateResizedCopy belong to the caller and go back
 * through DestroyData.
 */
#include "editor/terrain/EdTerrainDataMapHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/resources/Bitmap.h"
#include "engine/scene/HeightMap.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

// Plain static casts: nothing is verified at run time, and a null pointer stays null, which the
// callers rely on for their own tests.
cHeightMap* AsHeightMap(tEdTerrainDataMap* apMap) { return static_cast<cHeightMap*>(apMap); }
const cHeightMap* AsHeightMap(const tEdTerrainDataMap* apMap) { return static_cast<const cHeightMap*>(apMap); }
cBitmap* AsBitmap(tEdTerrainDataMap* apMap) { return static_cast<cBitmap*>(apMap); }
const cBitmap* AsBitmap(const tEdTerrainDataMap* apMap) { return static_cast<const cBitmap*>(apMap); }

}  // namespace

// ---- Height maps ----

tEdTerrainDataMap* cEdTerrainDataMapHelperHeightmap::CreateData(const cVector2l& avSize, ePixelFormat aFormat) {
  (void)aFormat;
  // A map made through the graphics object must also be destroyed through it, so mpGraphics has to
  // be the same here and in DestroyData. The pixel format has no meaning for heights and is
  // ignored.
  cHeightMap* pMap = mpGraphics ? mpGraphics->CreateHeightMap() : new cHeightMap();
  pMap->SetSize(avSize);
  // The fill needs the size set first; a new map starts flat at height 0.
  pMap->Fill(0);
  return pMap;
}

void cEdTerrainDataMapHelperHeightmap::DestroyData(tEdTerrainDataMap* apMap) {
  if (apMap == nullptr) return;
  if (mpGraphics) {
    mpGraphics->DestroyHeightMap(AsHeightMap(apMap));
  } else {
    delete AsHeightMap(apMap);
  }
}

const cVector2l& cEdTerrainDataMapHelperHeightmap::GetSize(const tEdTerrainDataMap* apMap) {
  // The result is a reference to a member shared by all calls on this helper. The next GetSize
  // overwrites it, so copy the first size before asking for a second one.
  mvSize = apMap ? AsHeightMap(apMap)->GetSize() : cVector2l(0, 0);
  return mvSize;
}

unsigned char* cEdTerrainDataMapHelperHeightmap::GetData(tEdTerrainDataMap* apMap) {
  // These are the height values seen as raw bytes. Offsets into them must be scaled by the size of
  // one stored height.
  return apMap ? reinterpret_cast<unsigned char*>(AsHeightMap(apMap)->GetValues()) : nullptr;
}

void cEdTerrainDataMapHelperHeightmap::Blit(const tEdTerrainDataMap* apSrc, tEdTerrainDataMap* apDest,
                                            const cVector2l& avSrcPos, const cVector2l& avDestPos,
                                            const cVector2l& avSize) {
  if (apSrc == nullptr || apDest == nullptr) return;
  // CopyRectFrom takes the destination, the size and then the source position, unlike this
  // method's own order. The rectangle is passed on as it is, without clipping here.
  AsHeightMap(apDest)->CopyRectFrom(AsHeightMap(apSrc), avDestPos, avSize, avSrcPos);
}

void cEdTerrainDataMapHelperHeightmap::SetValue(tEdTerrainDataMap* apMap, const cVector2l& avPos, float afValue) {
  cHeightMap* pMap = AsHeightMap(apMap);
  // Positions outside the map are ignored, so a caller may run over the edge. A map 64 wide
  // accepts x from 0 to 63.
  if (pMap == nullptr || avPos.x < 0 || avPos.y < 0 || avPos.x >= pMap->GetSize().x || avPos.y >= pMap->GetSize().y)
    return;
  pMap->SetValue(avPos.x, avPos.y, afValue);
}

tEdTerrainDataMap* cEdTerrainDataMapHelperHeightmap::CreateResizedCopy(const tEdTerrainDataMap* apMap,
                                                                       const cVector2l& avSize) {
  if (apMap == nullptr) return nullptr;
  // The const_cast is there only because the graphics call takes a non-const map. The copy is made
  // by the same route as in CreateData, which keeps DestroyData right for it.
  if (mpGraphics) return mpGraphics->CreateHeightMapResizedCopy(const_cast<cHeightMap*>(AsHeightMap(apMap)), avSize);
  return AsHeightMap(apMap)->CreateResizedCopy(avSize);
}

// ---- Bitmaps ----

tEdTerrainDataMap* cEdTerrainDataMapHelperBitmap::CreateData(const cVector2l& avSize, ePixelFormat aFormat) {
  auto* pBitmap = new cBitmap();
  pBitmap->CreateData(cVector3l(avSize.x, avSize.y, 1), aFormat);
  // A new bitmap starts in the helper's mColor, not at zero as a height map does.
  pBitmap->Clear(mColor, 0, 0);
  return pBitmap;
}

// Needs no null test, as deleting a null pointer does nothing.
void cEdTerrainDataMapHelperBitmap::DestroyData(tEdTerrainDataMap* apMap) { delete AsBitmap(apMap); }

const cVector2l& cEdTerrainDataMapHelperBitmap::GetSize(const tEdTerrainDataMap* apMap) {
  // Held in the shared member too, so the reference is valid only until the next GetSize on this
  // helper.
  mvSize = apMap ? cVector2l(AsBitmap(apMap)->GetWidth(), AsBitmap(apMap)->GetHeight()) : cVector2l(0, 0);
  return mvSize;
}

unsigned char* cEdTerrainDataMapHelperBitmap::GetData(tEdTerrainDataMap* apMap) {
  if (apMap == nullptr) return nullptr;
  // Only image 0 at mip level 0 is exposed. How many bytes make up a pixel depends on the bitmap's
  // format.
  cBitmapData* pData = AsBitmap(apMap)->GetData(0, 0);
  return pData ? pData->mpData : nullptr;
}

void cEdTerrainDataMapHelperBitmap::Blit(const tEdTerrainDataMap* apSrc, tEdTerrainDataMap* apDest,
                                         const cVector2l& avSrcPos, const cVector2l& avDestPos,
                                         const cVector2l& avSize) {
  if (apSrc == nullptr || apDest == nullptr) return;
  // A map is a single slice: z is 0 and the depth 1 throughout. Here too the source position moves
  // to the end.
  AsBitmap(apDest)->Blit(AsBitmap(apSrc), cVector3l(avDestPos.x, avDestPos.y, 0), cVector3l(avSize.x, avSize.y, 1),
                         cVector3l(avSrcPos.x, avSrcPos.y, 0));
}

void cEdTerrainDataMapHelperBitmap::DebugDump(const tEdTerrainDataMap* apMap) {
  const auto* pBitmap = static_cast<const cBitmap*>(apMap);
  if (pBitmap == nullptr) return;
  const int lBpp = pBitmap->GetBytesPerPixel();
  Log("BPP %d\n", lBpp);
  // One buffer reused for every pixel, with room for at least 4 bytes even when the format has
  // fewer.
  std::vector<unsigned char> vPixel(static_cast<size_t>(std::max(lBpp, 4)));
  for (int lImage = 0; lImage < pBitmap->GetNumOfImages(); ++lImage) {
    Log("Image %d\n", lImage);
    for (int lMip = 0; lMip < pBitmap->GetNumOfMipMaps(); ++lMip) {
      Log("MipMap %d\n", lMip);
      // Each mip level halves the size but stops at 1. For a 64 x 16 bitmap, level 5 gives 2 x 1,
      // where the plain shift would make the height 0 and skip the level's rows.
      const cVector3l vSize(std::max(pBitmap->GetWidth() >> lMip, 1), std::max(pBitmap->GetHeight() >> lMip, 1),
                            std::max(pBitmap->GetDepth() >> lMip, 1));
      for (int z = 0; z < vSize.z; ++z) {
        Log("Slice %d\n", z);
        for (int y = 0; y < vSize.y; ++y) {
          // The line grows with the row: no fixed buffer to overrun on wide maps.
          std::string sLine;
          for (int x = 0; x < vSize.x; ++x) {
            pBitmap->GetPixel(lImage, lMip, cVector3l(x, y, z), vPixel.data());
            if (x > 0) sLine += ' ';
            // Two hex digits and the terminating zero. A pixel with the bytes 255, 0, 16, 1 is
            // logged as ff001001.
            char sByte[3];
            for (int i = 0; i < lBpp; ++i) {
              std::snprintf(sByte, sizeof(sByte), "%02x", vPixel[static_cast<size_t>(i)]);
              sLine += sByte;
            }
          }
          Log("%s\n", sLine.c_str());
        }
      }
    }
  }
}

void cEdTerrainDataMapHelperBitmap::SetValue(tEdTerrainDataMap* apMap, const cVector2l& avPos, float afValue) {
  cBitmap* pBitmap = AsBitmap(apMap);
  if (pBitmap == nullptr || avPos.x < 0 || avPos.y < 0 || avPos.x >= pBitmap->GetWidth() ||
      avPos.y >= pBitmap->GetHeight())
    return;
  const cVector3l vPos(avPos.x, avPos.y, 0);
  unsigned char vPixel[16] = {};
  // The pixel is read first because only its first byte is replaced; the other bytes are written
  // back unchanged.
  pBitmap->GetPixel(0, 0, vPos, vPixel);
  // Out of range a float does not convert to a byte: the value is held to 0..1 first.
  vPixel[0] = static_cast<unsigned char>(std::trunc(std::clamp(afValue, 0.0f, 1.0f) * 255.0f));
  pBitmap->SetPixel(0, 0, vPos, vPixel);
}

tEdTerrainDataMap* cEdTerrainDataMapHelperBitmap::CreateResizedCopy(const tEdTerrainDataMap* apMap,
                                                                    const cVector2l& avSize) {
  if (apMap == nullptr) return nullptr;
  const cBitmap* pBitmap = AsBitmap(apMap);
  // The copy averages source pixels and keeps the source's pixel format, so its bytes can be read
  // in the same way as the original's.
  return pBitmap->CreateResizedCopy(cVector3l(avSize.x, avSize.y, 1), eBitmapResizeMode_Average,
                                    pBitmap->GetPixelFormat());
}

}  // namespace vyke
