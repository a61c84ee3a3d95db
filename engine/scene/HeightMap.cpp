/*
 * Holds a terrain's heights as one row-by-row array of floats, converts it to and from raw files,
 * packed bitmaps and textures, and answers height, normal and ray queries. World queries first
 * turn the position into texels, with the map centred on the world origin, and then use the texel
 * versions. The array is empty exactly when the size is (0, 0), and the queries test for that
 * before reading. Both loaders finish their checks before they call SetSize, so a refused load
 * leaves the old heights in place.
 */
#include "engine/scene/HeightMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/graphics/PixelFormat.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/Bitmap.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// The largest value the three packed bytes hold: 1 − 2^-24.
constexpr float kPackedMax = 16777215.0f / 16777216.0f;

// Clearing the lowest set bit leaves 0 only for a power of two: 8 & 7 is 0, 12 & 11 is 8. Zero
// would pass that test, hence the first condition.
bool IsPowerOfTwo(int alX) { return alX > 0 && (alX & (alX - 1)) == 0; }

// Round to nearest, ties to even, as the samplers and the ray march round.
int RoundEven(float afX) { return static_cast<int>(std::nearbyint(afX)); }

}  // namespace

void cHeightMap::Fill(float afValue) { std::fill(mvValues.begin(), mvValues.end(), afValue); }

// Discards the old heights: after the clear, resize fills the whole map with 0. A side of 0 or
// less gives an empty map of size (0, 0), so size and array agree.
void cHeightMap::SetSize(const cVector2l& avSize) {
  mvValues.clear();
  mvValues.shrink_to_fit();
  if (avSize.x <= 0 || avSize.y <= 0) {
    mvSize = cVector2l(0, 0);
    return;
  }
  // Multiplied as size_t, because the product of two large int sides could overflow.
  mvValues.resize(static_cast<size_t>(avSize.x) * static_cast<size_t>(avSize.y));
  mvSize = avSize;
}

// Reads bare floats, row by row and without a header, so the caller has to know the size. A longer
// file is accepted and its tail ignored.
bool cHeightMap::LoadFromRawFile(const tWString& asPath, const cVector2l& avSize) {
  const tString sPath = cString::To8Char(asPath);
  if (avSize.x <= 0 || avSize.y <= 0 || avSize.x > kMaxLoadedSize || avSize.y > kMaxLoadedSize) {
    Error(eLogLabel_Graphics, "Height map size %d x %d for raw file '%s' is outside 1..%d! Map is not loaded!\n",
          avSize.x, avSize.y, sPath.c_str(), kMaxLoadedSize);
    return false;
  }
  cBinaryBuffer buffer;
  if (!buffer.LoadFromFile(asPath)) {
    Error(eLogLabel_Graphics, "Could not load height map raw file '%s'\n", sPath.c_str());
    return false;
  }
  // A short file means a wrong size was given: filling the rest with its last float would load
  // a terrain that is not the file's, and report it as loaded.
  const uint64_t lNeeded = static_cast<uint64_t>(avSize.x) * static_cast<uint64_t>(avSize.y) * sizeof(float);
  if (buffer.GetSize() < lNeeded) {
    Error(eLogLabel_Graphics, "Height map raw file '%s' holds %llu bytes, fewer than the %llu of %d x %d floats! Map is not loaded!\n",
          sPath.c_str(), static_cast<unsigned long long>(buffer.GetSize()), static_cast<unsigned long long>(lNeeded),
          avSize.x, avSize.y);
    return false;
  }
  msFilePath = asPath;
  SetSize(avSize);
  // Makes the read begin at the first byte, wherever loading left the position.
  buffer.SetPos(0);
  buffer.GetFloat32Array(mvValues.data(), mvValues.size());
  return true;
}

// Rebuilds each height from three bytes, red being the most significant, into the range from 0 to
// just under 1. An alpha byte is stepped over.
bool cHeightMap::LoadFromPackedRGBBitmap(const cBitmap* apBitmap) {
  if (!apBitmap) {
    Error(eLogLabel_Graphics, "Cannot load height map from a null bitmap\n");
    return false;
  }
  const tString sName = cString::To8Char(apBitmap->GetFileName());
  if (apBitmap->IsCompressed()) {
    Log("Cannot load height map from compressed bitmap %s\n", sName.c_str());
    return false;
  }
  const ePixelFormat format = apBitmap->GetPixelFormat();
  const bool bBGR = format == ePixelFormat_BGR || format == ePixelFormat_BGRA;
  if (!bBGR && format != ePixelFormat_RGB && format != ePixelFormat_RGBA) {
    Error(eLogLabel_Graphics, "Cannot load height map from bitmap %s: pixel format %d has no 8-bit red, green and blue!\n",
          sName.c_str(), static_cast<int>(format));
    return false;
  }
  // The terrain takes square maps with a side of 2^n only, and a less tall image would be read
  // past its data.
  const int lWidth = apBitmap->GetWidth();
  if (!IsPowerOfTwo(lWidth) || lWidth > kMaxLoadedSize || apBitmap->GetHeight() != lWidth) {
    Error(eLogLabel_Graphics, "Cannot load height map from bitmap %s: size %d x %d is not square with a side of 2^n up to %d!\n",
          sName.c_str(), lWidth, apBitmap->GetHeight(), kMaxLoadedSize);
    return false;
  }
  const int lBpp = GetBytesPerPixel(format);
  const size_t lTexels = static_cast<size_t>(lWidth) * static_cast<size_t>(lWidth);
  const cBitmapData* pData = apBitmap->GetData(0, 0);
  // The sign is tested before the cast, since a negative size would turn into a huge size_t and
  // pass the comparison.
  if (!pData || !pData->mpData || pData->mlSize < 0 || static_cast<size_t>(pData->mlSize) < lTexels * static_cast<size_t>(lBpp)) {
    Error(eLogLabel_Graphics, "Cannot load height map from bitmap %s: its data does not fill %d x %d texels!\n",
          sName.c_str(), lWidth, lWidth);
    return false;
  }
  SetSize(cVector2l(lWidth, lWidth));
  // Byte positions within a pixel. Green is at 1 in both orders; only red and blue trade places.
  const int lRed = bBGR ? 2 : 0;
  const int lBlue = bBGR ? 0 : 2;
  const unsigned char* pPixel = pData->mpData;
  // Bytes 128, 64, 0 give 128 / 256 + 64 / 65536 = 0.5009765625. Pixels are read back to back,
  // with no padding between rows.
  for (size_t i = 0; i < lTexels; ++i, pPixel += lBpp)
    mvValues[i] = pPixel[lRed] / 256.0f + pPixel[1] / 65536.0f + pPixel[lBlue] / 16777216.0f;
  return true;
}

// The caller owns the returned bitmap; an empty map gives null. Heights below 0 are stored as 0
// and those of 1 or more as the largest packed value, so only heights within the range survive a
// round trip. A map that is not square can be exported, but LoadFromPackedRGBBitmap refuses it.
cBitmap* cHeightMap::CreatePackedRGBBitmap() const {
  if (mvValues.empty()) return nullptr;
  auto* pBitmap = new cBitmap();
  pBitmap->CreateData(cVector3l(mvSize.x, mvSize.y, 1), ePixelFormat_RGB);
  // Rows are kept in order, not flipped: an exported map imported again must come back as it
  // was, not upside down.
  unsigned char* pPixel = pBitmap->GetData(0, 0)->mpData;
  for (float fValue : mvValues) {
    // Work in whole steps of 2^-24 so the three bytes are exact; NaN becomes 0.
    const double fClamped = fValue > 0 ? std::min(static_cast<double>(fValue), static_cast<double>(kPackedMax)) : 0.0;
    // 0.5009765625 becomes 8404992, which is 0x804000, and is written as the bytes 128, 64, 0.
    const uint32_t lFixed = static_cast<uint32_t>(std::floor(fClamped * 16777216.0));
    *pPixel++ = static_cast<unsigned char>(lFixed >> 16);
    *pPixel++ = static_cast<unsigned char>((lFixed >> 8) & 0xff);
    *pPixel++ = static_cast<unsigned char>(lFixed & 0xff);
  }
  return pBitmap;
}

// Picks the nearest source texel and does not blend. The caller owns the copy. A side of 0 gives
// an empty copy, while a negative side, or an empty source with a real target size, gives null.
cHeightMap* cHeightMap::CreateResizedCopy(const cVector2l& avSize) const {
  if (avSize.x < 0 || avSize.y < 0) {
    Error(eLogLabel_Graphics, "Cannot resize height map to %d x %d!\n", avSize.x, avSize.y);
    return nullptr;
  }
  auto* pCopy = new cHeightMap();
  pCopy->SetSize(avSize);
  // Tested before the source, so that resizing an empty map to nothing still succeeds.
  if (pCopy->mvValues.empty()) return pCopy;
  if (mvValues.empty()) {
    Error(eLogLabel_Graphics, "Cannot resize an empty height map to %d x %d!\n", avSize.x, avSize.y);
    delete pCopy;
    return nullptr;
  }
  const float fStepX = static_cast<float>(mvSize.x) / static_cast<float>(avSize.x);
  const float fStepY = static_cast<float>(mvSize.y) / static_cast<float>(avSize.y);
  // The small negative start pushes exact halves downwards. Going from 4 to 8 texels, the columns
  // become 0 0 1 1 2 2 3 3; from a start of 0, ties to even would give 0 0 1 2 2 2 3 3. The clamp
  // catches whatever rounds past the ends.
  float fPosY = -0.0001f;
  float* pDest = pCopy->mvValues.data();
  for (int y = 0; y < avSize.y; ++y, fPosY += fStepY) {
    const int lRow = std::clamp(RoundEven(fPosY), 0, mvSize.y - 1);
    float fPosX = -0.0001f;
    for (int x = 0; x < avSize.x; ++x, fPosX += fStepX) {
      const int lCol = std::clamp(RoundEven(fPosX), 0, mvSize.x - 1);
      *pDest++ = GetValue(lCol, lRow);
    }
  }
  return pCopy;
}

void cHeightMap::UploadToTexture(iTexture* apTexture) {
  // A null texture or an empty map is skipped silently. Otherwise the floats go over as raw bytes,
  // one 32-bit luminance value per texel.
  if (!apTexture || mvValues.empty()) return;
  apTexture->CreateFromRawData(cVector3l(mvSize.x, mvSize.y, 1), ePixelFormat_Luminance32,
                               reinterpret_cast<const unsigned char*>(mvValues.data()));
}

// Blends the four surrounding texels, whose heights sit at whole coordinates. Between heights 2 at
// column 1 and 4 at column 2, x = 1.25 gives 0.75 * 2 + 0.25 * 4 = 2.5.
float cHeightMap::GetHeightInterpolated(const cVector2f& avTexelPos) const {
  if (mvValues.empty()) return 0;
  // Positions off the map take the height of the nearest edge.
  const float fX = std::clamp(avTexelPos.x, 0.0f, static_cast<float>(mvSize.x - 1));
  const float fY = std::clamp(avTexelPos.y, 0.0f, static_cast<float>(mvSize.y - 1));
  const int i = static_cast<int>(std::floor(fX));
  const int j = static_cast<int>(std::floor(fY));
  const float fFracX = fX - static_cast<float>(i);
  const float fFracY = fY - static_cast<float>(j);
  // In the last column there is no right neighbour, so the texel is paired with itself and no read
  // goes past the row.
  const int i1 = i >= mvSize.x - 1 ? i : i + 1;
  const int j1 = j >= mvSize.y - 1 ? j : j + 1;
  auto Lerp = [](float a, float b, float t) { return (1 - t) * a + t * b; };
  return Lerp(Lerp(GetValue(i, j), GetValue(i1, j), fFracX), Lerp(GetValue(i, j1), GetValue(i1, j1), fFracX), fFracY);
}

cVector3f cHeightMap::GetNormalAtTexelPos(const cVector2f& avTexelPos, float afVerticalTerm) const {
  if (mvValues.empty()) return cVector3f(0, 1, 0);
  const int i = std::clamp(static_cast<int>(std::floor(avTexelPos.x)), 0, mvSize.x - 1);
  const int j = std::clamp(static_cast<int>(std::floor(avTexelPos.y)), 0, mvSize.y - 1);
  // At the border the absent neighbour is replaced by the texel itself.
  const int lLeft = std::max(i - 1, 0);
  const int lRight = std::min(i + 1, mvSize.x - 1);
  const int lUp = std::max(j - 1, 0);
  const int lDown = std::min(j + 1, mvSize.y - 1);
  cVector3f vNormal(GetValue(lLeft, j) - GetValue(lRight, j), afVerticalTerm, GetValue(i, lUp) - GetValue(i, lDown));
  vNormal.Normalize();
  return vNormal;
}

// With a world size of 100 and 512 texels, x = -50 maps to 0, 0 to 256 and 50 to 512. The world
// size must not be 0. The y of these 2D vectors is the world's z axis, as GetRayIntersection
// shows.
cVector2f cHeightMap::WorldToTexel(const cVector2f& avWorldPos, const cVector2f& avWorldSize) const {
  return cVector2f((avWorldPos.x + avWorldSize.x / 2) * static_cast<float>(mvSize.x) / avWorldSize.x,
                   (avWorldPos.y + avWorldSize.y / 2) * static_cast<float>(mvSize.y) / avWorldSize.y);
}

// The upper bound is included, so the far edge of the terrain counts as inside although its
// coordinate equals the size. GetHeightInterpolated clamps that to the last texel.
bool cHeightMap::IsTexelPosInside(const cVector2f& avTexelPos) const {
  return !mvValues.empty() && avTexelPos.x >= 0 && avTexelPos.y >= 0 && avTexelPos.x <= static_cast<float>(mvSize.x) &&
         avTexelPos.y <= static_cast<float>(mvSize.y);
}

cVector2l cHeightMap::GetTexelPosFromWorldPos(const cVector2f& avWorldPos, const cVector2f& avWorldSize) const {
  const cVector2f vTexel = WorldToTexel(avWorldPos, avWorldSize);
  // The cast cuts towards zero and nothing is clamped: the far edge of a 512 map yields 512, one
  // past the last index, so check the result before indexing with it.
  return cVector2l(static_cast<int>(vTexel.x), static_cast<int>(vTexel.y));
}

float cHeightMap::GetHeightAtWorldPos(const cVector2f& avWorldPos, const cVector2f& avWorldSize, float afScale) const {
  const cVector2f vTexel = WorldToTexel(avWorldPos, avWorldSize);
  // Off the map the height is 0, where the texel version would extend the edge. An empty map ends
  // here too.
  if (!IsTexelPosInside(vTexel)) return 0;
  return GetHeightInterpolated(vTexel) * afScale;
}

cVector3f cHeightMap::GetNormalAtWorldPos(const cVector2f& avWorldPos, const cVector2f& avWorldSize, float afScale) const {
  const cVector2f vTexel = WorldToTexel(avWorldPos, avWorldSize);
  // A zero vector marks a position off the map, so callers can tell it from a real normal, which
  // has length 1.
  if (!IsTexelPosInside(vTexel)) return cVector3f(0, 0, 0);
  return GetNormalAtTexelPos(vTexel, 2 * afScale / avWorldSize.x);
}

// Clips the segment to the map's box, walks along it in equal steps until a point drops to the
// terrain, then refines the hit between the last two points. The outputs are written only on a
// hit, and either may be null.
bool cHeightMap::GetRayIntersection(const cVector3f& avStart, const cVector3f& avEnd, const cVector2f& avWorldSize,
                                    float afMaxHeight, int alStepLength, cVector3f* apHitPos,
                                    cVector2l* apHitTexel) const {
  // The sizes and the maximum height are divisors below, and a step length of 0 would give no
  // usable step count.
  if (mvValues.empty() || alStepLength <= 0 || afMaxHeight == 0 || avWorldSize.x == 0 || avWorldSize.y == 0) return false;
  const float fW = static_cast<float>(mvSize.x);
  const float fH = static_cast<float>(mvSize.y);
  // x and z become texels and y is divided by the maximum height, so ray heights compare directly
  // with the stored values. The box is then 0 to 1 high.
  auto ToTexel = [&](const cVector3f& avPos) {
    return cVector3f((avPos.x + avWorldSize.x / 2) * fW / avWorldSize.x, avPos.y / afMaxHeight,
                     (avPos.z + avWorldSize.y / 2) * fH / avWorldSize.y);
  };
  cVector3f vStart = ToTexel(avStart);
  cVector3f vEnd = ToTexel(avEnd);
  const cVector3f vBoxMax(fW, 1, fH);
  for (int a = 0; a < 3; ++a) {
    // Both ends beyond the same face means the segment cannot touch the box.
    if (std::max(vStart[a], vEnd[a]) < 0 || std::min(vStart[a], vEnd[a]) > vBoxMax[a]) return false;
    // Comparisons with NaN are false, so such a point could slip through the test above and reach
    // the casts to int.
    if (std::isnan(vStart[a]) || std::isnan(vEnd[a])) return false;
  }
  // Clip to the box one axis at a time.
  for (int a = 0; a < 3; ++a) {
    for (cVector3f* pPoint : {&vStart, &vEnd}) {
      for (float fBound : {0.0f, vBoxMax[a]}) {
        const bool bOutside = fBound == 0 ? (*pPoint)[a] < 0 : (*pPoint)[a] > fBound;
        if (!bOutside) continue;
        const float fExtent = vEnd[a] - vStart[a];
        // A segment nearly parallel to this face would divide by almost 0, so the point is just
        // moved onto the bound.
        if (std::fabs(fExtent) <= 1e-5f) {
          (*pPoint)[a] = fBound;
        } else {
          // From y = 3 to y = -1 with the bound at 1, t is (1 - 3) / -4 = 0.5. The coordinate is
          // then set to the bound itself to remove rounding error.
          const float t = (fBound - vStart[a]) / fExtent;
          *pPoint = vStart + (vEnd - vStart) * t;
          (*pPoint)[a] = fBound;
        }
      }
    }
  }
  const float fDx = vEnd.x - vStart.x;
  const float fDz = vEnd.z - vStart.z;
  // Rounding the count up keeps a step no longer than alStepLength: a length of 10 with steps of 4
  // gives 3 steps of 3.33. A vertical ray still gets one step.
  const float fCount = std::floor(std::sqrt(fDx * fDx + fDz * fDz) / static_cast<float>(alStepLength)) + 1;
  // The negated test also rejects NaN, and the upper limit bounds the loop and keeps the cast to
  // int in range.
  if (!(fCount > 0) || fCount > 1e7f) return false;
  const int lCount = static_cast<int>(fCount);
  const cVector3f vStep = (vEnd - vStart) / static_cast<float>(lCount);

  auto TexelOf = [&](const cVector3f& avPos) {
    // A position on the far edge rounds to the size itself, which the clamp brings back to the
    // last texel.
    return cVector2l(std::clamp(RoundEven(avPos.x), 0, mvSize.x - 1), std::clamp(RoundEven(avPos.z), 0, mvSize.y - 1));
  };
  cVector3f vPos = vStart;
  for (int k = 0; k < lCount; ++k) {
    // Advances before testing, so the start point is examined only as the previous point of the
    // first step.
    vPos += vStep;
    if (vPos.x < 0 || vPos.z < 0 || vPos.x > fW || vPos.z > fH) continue;
    const cVector2l vTexel = TexelOf(vPos);
    const float fHeightCur = GetValue(vTexel.x, vTexel.y);
    // A point less than 0.0001 above the surface already counts as a hit.
    if (vPos.y - fHeightCur >= 1e-4f) continue;

    const cVector3f vPrev = vPos - vStep;
    const cVector2l vPrevTexel = TexelOf(vPrev);
    const float fHeightPrev = GetValue(vPrevTexel.x, vPrevTexel.y);
    if (vPrev.y < fHeightPrev) return false;  // the ray starts under the surface

    float fHeightDiff = fHeightPrev - fHeightCur;
    const float fRayDiff = vPrev.y - vPos.y;
    // If ray and terrain run parallel between the two samples, the divisor below would be 0; the
    // nudge prevents that.
    if (std::fabs(fHeightDiff - fRayDiff) < 1e-5f) fHeightDiff += 1e-5f;
    // Crosses the ray with a straight line between the two sampled heights, with t running from
    // the current point back to the previous one. Ray heights 0.6 then 0.4 over a flat 0.5 give
    // 0.1 / 0.2 = 0.5, halfway.
    const float t = (fHeightCur - vPos.y) / (fRayDiff - fHeightDiff);
    const cVector3f vHit = vPos + (vPrev - vPos) * t;
    // This is the texel of the step that went under, which can differ from the one beneath the
    // refined position.
    if (apHitTexel) *apHitTexel = vTexel;
    if (apHitPos)
      *apHitPos = cVector3f(vHit.x * avWorldSize.x / fW - avWorldSize.x / 2, vHit.y * afMaxHeight,
                            vHit.z * avWorldSize.y / fH - avWorldSize.y / 2);
    return true;
  }
  return false;
}

// Clips the rectangle against both maps, then copies it row by row or passes the texels through
// apFunc. A rectangle that lies wholly outside changes nothing.
void cHeightMap::CopyRectFrom(const cHeightMap* apSrc, const cVector2l& avDestPos, const cVector2l& avSize,
                              const cVector2l& avSrcPos, tHeightMapCopyFunc apFunc) {
  if (!apSrc) {
    Error(eLogLabel_Graphics, "Cannot copy height map rectangle from a null map\n");
    return;
  }
  const cVector2l vSrcSize = apSrc->GetSize();
  if (avDestPos.x >= mvSize.x || avDestPos.y >= mvSize.y || avSrcPos.x >= vSrcSize.x || avSrcPos.y >= vSrcSize.y)
    return;
  cVector2l vExtent(std::min(avSize.x, vSrcSize.x), std::min(avSize.y, vSrcSize.y));
  cVector2l vSrc = avSrcPos;
  cVector2l vDest = avDestPos;
  for (int a = 0; a < 2; ++a) {
    if (vSrc[a] < 0) {
      vExtent[a] += vSrc[a];
      vSrc[a] = 0;
    }
    vExtent[a] = std::min(vExtent[a], vSrcSize[a] - vSrc[a]);
    // With destination -2, extent 5 and a map of 8, the extent shrinks to 3 and the source moves
    // on by 2, so source texels 2 to 4 land on 0 to 2. If the rectangle sticks out on both sides,
    // the extent becomes the full map.
    if (vDest[a] + vExtent[a] > mvSize[a])
      vExtent[a] = mvSize[a] - std::max(vDest[a], 0);
    else if (vDest[a] < 0)
      vExtent[a] += vDest[a];
    if (vDest[a] < 0) {
      vSrc[a] -= vDest[a];  // skip the source texels that fall before the destination
      vDest[a] = 0;
    }
  }
  // Clipping can leave an extent of zero or less, which must not reach the indexing below.
  if (vExtent.x < 1 || vExtent.y < 1) return;
  // apFunc gets a position from 0 to 1 across the clipped rectangle, not the requested one: 5
  // texels step by 0.25. A single texel stays at 0, which avoids dividing by 0.
  const float fStepX = vExtent.x > 1 ? 1.0f / static_cast<float>(vExtent.x - 1) : 0.0f;
  const float fStepY = vExtent.y > 1 ? 1.0f / static_cast<float>(vExtent.y - 1) : 0.0f;
  for (int y = 0; y < vExtent.y; ++y) {
    float* pDest = &mvValues[static_cast<size_t>(vDest.x + (vDest.y + y) * mvSize.x)];
    const float* pSrc = &apSrc->mvValues[static_cast<size_t>(vSrc.x + (vSrc.y + y) * vSrcSize.x)];
    if (!apFunc) {
      std::copy(pSrc, pSrc + vExtent.x, pDest);
      continue;
    }
    cVector2f vRel(0, static_cast<float>(y) * fStepY);
    // The function receives the present height, the source height and the relative position, and
    // its result replaces the present height.
    for (int x = 0; x < vExtent.x; ++x, vRel.x += fStepX) pDest[x] = apFunc(pDest[x], pSrc[x], vRel);
  }
}

}  // namespace vyke
