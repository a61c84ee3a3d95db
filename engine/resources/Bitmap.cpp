/*
 * Stores uncompressed or compressed images as a flat list of blocks, one per image and mip level,
 * and does pixel work on the uncompressed ones. A block either owns its bytes or points into one
 * allocation held by the bitmap, and an empty byte vector is what marks such a view. Size, format
 * and bytes per pixel belong to the whole bitmap and can be set apart from the bytes, so pixel
 * code compares them with the block's real size before touching memory. Blits, clears and resizes
 * pass each pixel through the same conversion by way of 8-bit RGBA. The halved mip chain is a
 * cache beside the blocks, dropped by the pixel writers and by new layouts.
 */
#include "engine/resources/Bitmap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

constexpr int kBitmapLabel = eLogLabel_Resources;
// Taken from the pixel buffer itself, so every memcpy clamped to it fits a tPixelBytes.
constexpr int kMaxBytesPerPixel = static_cast<int>(std::tuple_size_v<tPixelBytes>);


// Colour components outside [0, 1] (and NaN) are pinned, so the byte conversion stays defined.
unsigned char ColorToByte(float afX) {
  // Adding a half turns the truncating cast into rounding: 0.5 gives 127.5 + 0.5 = 128.
  float fX = afX * 255.f + 0.5f;
  // NaN fails every comparison, so the negated test sends it to 0; written as fX <= 0 it would
  // slip through to the cast.
  if (!(fX > 0.f)) return 0;
  if (fX >= 255.f) return 255;
  return static_cast<unsigned char>(fX);
}

// Widened before multiplying, since 65536 x 65536 pixels already exceed 32 bits. An axis of zero
// or less counts as no pixels, which PixelBlock treats as unusable.
int64_t PixelCount(const cVector3l& avSize) {
  if (avSize.x <= 0 || avSize.y <= 0 || avSize.z <= 0) return 0;
  return int64_t(avSize.x) * avSize.y * avSize.z;
}

// Needs alSize of at least 1, or the clamp bounds would cross. In the default rounding mode lrint
// takes halves to the even neighbour, so 1.5 and 2.5 both give 2.
int RoundClamped(float afX, int alSize) {
  long lX = std::lrint(afX);
  return static_cast<int>(std::clamp<long>(lX, 0, alSize - 1));
}

}  // namespace

int GetPixelFormatChannelCount(ePixelFormat aFormat) {
  // Indexed by the enum value, so the entries must follow the order of ePixelFormat. A format
  // appended to the enum but not here would read as 0 channels, and a conversion to it would write
  // nothing.
  static constexpr int kChannels[ePixelFormat_LastEnum] = {
      0, 1, 1, 2, 3, 4, 3, 4,        // Unknown .. BGRA
      4, 4, 4, 4, 4, 2,              // DXT1 .. 3DC
      1, 1, 1,                       // Depth16 .. Depth32
      1, 1, 2, 1, 2, 3, 4,           // Alpha16 .. RGBA16
      1, 1, 2, 3, 4, 4, 0};          // Alpha32 .. Depth24Stencil8
  if (aFormat < 0 || aFormat >= ePixelFormat_LastEnum) return 0;
  return kChannels[aFormat];
}

// Reads as many bytes as the format has channels, so apPixel must point at a whole pixel. Formats
// without colour become white and formats without alpha become opaque.
std::array<unsigned char, 4> PixelToRGBA8(const unsigned char* apPixel, ePixelFormat aFormat) {
  const unsigned char* p = apPixel;
  switch (aFormat) {
    case ePixelFormat_Alpha: return {255, 255, 255, p[0]};
    case ePixelFormat_Luminance: return {p[0], p[0], p[0], 255};
    case ePixelFormat_LuminanceAlpha: return {p[0], p[0], p[0], p[1]};
    case ePixelFormat_RGB: return {p[0], p[1], p[2], 255};
    case ePixelFormat_RGBA: return {p[0], p[1], p[2], p[3]};
    case ePixelFormat_BGR: return {p[2], p[1], p[0], 255};
    case ePixelFormat_BGRA: return {p[2], p[1], p[0], p[3]};
    default: return {0, 0, 0, 0};
  }
}

// Different formats meet in RGBA8. A luminance destination takes the red channel alone, not a
// weighted grey: RGB (200, 100, 50) becomes 200. The result is zeroed first, so destinations
// outside the switch, and bytes past the last channel, read as 0.
tPixelBytes ConvertPixelFormat(const unsigned char* apPixel, ePixelFormat aSrcFormat, ePixelFormat aDestFormat) {
  tPixelBytes vOut{};
  if (aSrcFormat == aDestFormat) {
    int lBytes = std::clamp(GetBytesPerPixel(aSrcFormat), 0, kMaxBytesPerPixel);
    std::memcpy(vOut.data(), apPixel, static_cast<size_t>(lBytes));
    return vOut;
  }
  const std::array<unsigned char, 4> c = PixelToRGBA8(apPixel, aSrcFormat);
  const unsigned char r = c[0], g = c[1], b = c[2], a = c[3];
  switch (aDestFormat) {
    case ePixelFormat_Alpha: vOut[0] = a; break;
    case ePixelFormat_Luminance: vOut[0] = r; break;
    case ePixelFormat_LuminanceAlpha: vOut[0] = r; vOut[1] = a; break;
    case ePixelFormat_RGB: vOut[0] = r; vOut[1] = g; vOut[2] = b; break;
    case ePixelFormat_RGBA: vOut[0] = r; vOut[1] = g; vOut[2] = b; vOut[3] = a; break;
    case ePixelFormat_BGR: vOut[0] = b; vOut[1] = g; vOut[2] = r; break;
    case ePixelFormat_BGRA: vOut[0] = b; vOut[1] = g; vOut[2] = r; vOut[3] = a; break;
    default: break;
  }
  return vOut;
}

void CopyConvertedPixel(unsigned char* apDest, ePixelFormat aDestFormat, const unsigned char* apSrc,
                        ePixelFormat aSrcFormat) {
  // Same format: the whole pixel, so that formats wider than a byte per channel copy intact.
  if (aDestFormat == aSrcFormat) {
    std::memcpy(apDest, apSrc, static_cast<size_t>(std::clamp(GetBytesPerPixel(aSrcFormat), 0, kMaxBytesPerPixel)));
    return;
  }
  const tPixelBytes vPixel = ConvertPixelFormat(apSrc, aSrcFormat, aDestFormat);
  // Just the destination's channels are written, not the whole 16-byte buffer: 3 bytes for BGR, so
  // the next pixel in a packed row stays untouched.
  std::memcpy(apDest, vPixel.data(), static_cast<size_t>(GetPixelFormatChannelCount(aDestFormat)));
}

// Source rows are taken as packed, without padding, and the result is written packed as well.
// apDst is advanced through the whole level, so the loops must run in row order.
void HalveBitmapLevel(const unsigned char* apSrc, int alW, int alH, int alComps, unsigned char* apDst) {
  const size_t lRow = static_cast<size_t>(alW) * alComps;
  // In a level one texel wide the rows are one texel long, so vertical neighbours lie side by side
  // in memory just as horizontal ones do, and one loop serves both. Neighbours 10 and 11 give 21 /
  // 2 = 10. A 1 x 1 level has no pair and writes nothing.
  if (alW == 1 || alH == 1) {
    const int lCount = std::max(alW, alH) / 2;
    for (int i = 0; i < lCount; ++i, apSrc += 2 * alComps)
      for (int k = 0; k < alComps; ++k) *apDst++ = static_cast<unsigned char>((apSrc[k] + apSrc[alComps + k]) / 2);
    return;
  }
  // Adding 2 before dividing by 4 rounds to nearest: 0, 0, 1, 1 gives 4 / 4 = 1. With an odd side
  // the last column or row has no partner and is left out.
  for (int y = 0; y < alH / 2; ++y) {
    // Row starts are computed anew from the full row length, so an odd width does not shift the
    // rows that follow.
    const unsigned char* pTop = apSrc + 2 * y * lRow;
    const unsigned char* pBottom = pTop + lRow;
    for (int x = 0; x < alW / 2; ++x, pTop += 2 * alComps, pBottom += 2 * alComps)
      for (int k = 0; k < alComps; ++k)
        *apDst++ =
            static_cast<unsigned char>((pTop[k] + pTop[alComps + k] + pBottom[k] + pBottom[alComps + k] + 2) / 4);
  }
}

//////////////////////////////////////////////////////////////////////////
// cBitmapData

cBitmapData& cBitmapData::operator=(const cBitmapData& aOther) {
  // Assigning a block to itself does nothing, so a view stays a view instead of being turned into
  // an owned copy.
  if (this != &aOther) SetData(aOther.mpData, aOther.mlSize);
  return *this;
}

// Moving the vector hands over its buffer, so the copied mpData still points at the same bytes. A
// moved view stays a view and still depends on the bitmap's allocation. The source is emptied so
// that it no longer refers to bytes it gave away.
cBitmapData::cBitmapData(cBitmapData&& aOther) noexcept
    : mpData(aOther.mpData), mlSize(aOther.mlSize), mvBytes(std::move(aOther.mvBytes)) {
  aOther.mpData = nullptr;
  aOther.mlSize = 0;
}

cBitmapData& cBitmapData::operator=(cBitmapData&& aOther) noexcept {
  if (this != &aOther) {
    // A moved vector keeps its buffer, so an owned mpData stays valid.
    mvBytes = std::move(aOther.mvBytes);
    mpData = aOther.mpData;
    mlSize = aOther.mlSize;
    aOther.mvBytes.clear();
    aOther.mpData = nullptr;
    aOther.mlSize = 0;
  }
  return *this;
}

// With null apData the block gets alSize zero bytes; with a size of zero or less it ends up empty.
// A failed allocation is logged and also leaves it empty, so callers detect failure by a null
// mpData.
void cBitmapData::SetData(const unsigned char* apData, int alSize) {
  std::vector<unsigned char> vBytes;
  if (alSize > 0) {
    try {
      // Built aside first: the source may be this block's own bytes.
      if (apData) vBytes.assign(apData, apData + alSize);
      else vBytes.resize(static_cast<size_t>(alSize));
    } catch (const std::bad_alloc&) {
      Error(kBitmapLabel, "Could not allocate %d bytes of bitmap data\n", alSize);
      vBytes.clear();
    }
  }
  // The old bytes move into the local vector and are released on return, after any copy from them
  // is finished.
  mvBytes.swap(vBytes);
  mpData = mvBytes.empty() ? nullptr : mvBytes.data();
  mlSize = static_cast<int>(mvBytes.size());
}

void cBitmapData::SetView(unsigned char* apData, int alSize) {
  // Swapping with a temporary really frees the memory, where clear() would keep the capacity. The
  // vector must be empty for a view: CreateOneBlock tells views from owned blocks by it.
  std::vector<unsigned char>().swap(mvBytes);
  mpData = apData;
  mlSize = alSize;
}

//////////////////////////////////////////////////////////////////////////
// cBitmap: storage

cBitmap::cBitmap() : mvImageData(1) {}

// Copying the vector copies each block's bytes, views included, so the one allocation, its flag
// and the halved levels keep their defaults. A new field has to be added here and in operator=. A
// block whose allocation fails comes out empty while the size still stands, which PixelBlock
// detects.
cBitmap::cBitmap(const cBitmap& aOther)
    : mvImageData(aOther.mvImageData),
      mbIsCompressed(aOther.mbIsCompressed),
      msFileName(aOther.msFileName),
      mlFileTime(aOther.mlFileTime),
      mvSize(aOther.mvSize),
      mPixelFormat(aOther.mPixelFormat),
      mlBytesPerPixel(aOther.mlBytesPerPixel),
      mlNumOfImages(aOther.mlNumOfImages),
      mlNumOfMipMaps(aOther.mlNumOfMipMaps) {}

cBitmap& cBitmap::operator=(const cBitmap& aOther) {
  if (this != &aOther) {
    cBitmap copy(aOther);
    // Replacing the blocks first means that no view into the old allocation is left when
    // mpOneBlock is released below.
    mvImageData = std::move(copy.mvImageData);
    mbIsCompressed = copy.mbIsCompressed;
    mbDataInOneBlock = false;
    msFileName = copy.msFileName;
    mlFileTime = copy.mlFileTime;
    mvSize = copy.mvSize;
    mPixelFormat = copy.mPixelFormat;
    mlBytesPerPixel = copy.mlBytesPerPixel;
    mlNumOfImages = copy.mlNumOfImages;
    mlNumOfMipMaps = copy.mlNumOfMipMaps;
    mvHalvedMipMaps.clear();
    mpOneBlock.reset();
    mlOneBlockSize = 0;
  }
  return *this;
}

cBitmap::~cBitmap() = default;

void cBitmap::SetUpData(int alNumOfImages, int alNumOfMipMaps) {
  mvHalvedMipMaps.clear();
  const int lImages = std::max(alNumOfImages, 0);
  const int lMips = std::max(alNumOfMipMaps, 0);
  // The product is formed in 64 bits, since two large ints could wrap to a small count that passes
  // the check.
  const int64_t lBlocks = int64_t(lImages) * lMips;
  if (lBlocks > INT_MAX) {
    Error(kBitmapLabel, "Bitmap cannot hold %d images of %d mip levels\n", lImages, lMips);
    return;
  }
  try {
    // Existing blocks keep their place in the flat list, not their image and level. Going from 2
    // to 3 levels turns index 2 from image 1, level 0 into image 0, level 2.
    mvImageData.resize(static_cast<size_t>(lBlocks));
  } catch (const std::bad_alloc&) {
    Error(kBitmapLabel, "Bitmap cannot hold %d images of %d mip levels\n", lImages, lMips);
    return;
  }
  // Stored after the resize has succeeded, so a failure leaves the old counts, which still match
  // the list that GetData indexes.
  mlNumOfImages = lImages;
  mlNumOfMipMaps = lMips;
}

cBitmapData* cBitmap::GetData(int alImage, int alMipLevel) {
  // Shares the range check of the const overload; casting const away is allowed because this
  // object is not const.
  return const_cast<cBitmapData*>(static_cast<const cBitmap*>(this)->GetData(alImage, alMipLevel));
}

const cBitmapData* cBitmap::GetData(int alImage, int alMipLevel) const {
  if (alImage < 0 || alImage >= mlNumOfImages || alMipLevel < 0 || alMipLevel >= mlNumOfMipMaps) return nullptr;
  // With 4 levels per image, image 2, level 1 is block 2 * 4 + 1 = 9.
  return &mvImageData[static_cast<size_t>(alImage) * mlNumOfMipMaps + alMipLevel];
}

// Size and format are stored for the whole bitmap before the block is looked up, so the last call
// decides them for every block, and they stay changed even when the call fails.
void cBitmap::CreateData(const cVector3l& avSize, ePixelFormat aFormat, int alImage, int alMipLevel) {
  mvHalvedMipMaps.clear();
  mvSize = cVector3l(std::max(avSize.x, 1), std::max(avSize.y, 1), std::max(avSize.z, 1));
  SetPixelFormat(aFormat);
  cBitmapData* pData = GetData(alImage, alMipLevel);
  if (pData == nullptr) {
    Error(kBitmapLabel, "Bitmap has no image %d, mip level %d to create data in\n", alImage, alMipLevel);
    return;
  }
  // 32768 x 32768 pixels of 4 bytes are 4294967296 bytes, more than the int block size can
  // express, hence the 64-bit product and the check.
  const int64_t lBytes = PixelCount(mvSize) * mlBytesPerPixel;
  if (lBytes > INT_MAX) {
    Error(kBitmapLabel, "Bitmap of %d x %d x %d pixels is too large\n", mvSize.x, mvSize.y, mvSize.z);
    // The old bytes no longer match the size and format just stored, so the block is emptied.
    pData->SetData(nullptr, 0);
    return;
  }
  pData->SetData(nullptr, static_cast<int>(lBytes));
}

unsigned char* cBitmap::CreateOneBlock(size_t alSize) {
  // Block sizes are ints, so a larger allocation could not be described by a single block.
  if (alSize > static_cast<size_t>(INT_MAX)) {
    Error(kBitmapLabel, "Bitmap data of %zu bytes is too large\n", alSize);
    return nullptr;
  }
  // The new allocation is made before anything is changed: on failure the earlier one and the
  // views into it remain usable.
  std::unique_ptr<unsigned char[]> pBlock(new (std::nothrow) unsigned char[std::max<size_t>(alSize, 1)]);
  if (!pBlock) {
    Error(kBitmapLabel, "Could not allocate %zu bytes of bitmap data\n", alSize);
    return nullptr;
  }
  // Views into an earlier allocation would dangle once it is replaced.
  if (mbDataInOneBlock) {
    for (cBitmapData& data : mvImageData) {
      // An empty vector means a view or an already empty block; blocks that own their bytes are
      // kept.
      if (data.mvBytes.empty()) data.SetView(nullptr, 0);
    }
  }
  mpOneBlock = std::move(pBlock);
  mlOneBlockSize = alSize;
  mbDataInOneBlock = true;
  return mpOneBlock.get();
}

bool cBitmap::SetDataInOneBlock(int alImage, int alMipLevel, size_t alOffset, int alSize) {
  cBitmapData* pData = GetData(alImage, alMipLevel);
  // The offset is tested first, so the subtraction cannot wrap, as adding offset and size could.
  // In a block of 100 bytes, offset 96 with size 8 fails because 8 > 4, while offset 100 with size
  // 0 passes.
  if (pData == nullptr || !mpOneBlock || alSize < 0 || alOffset > mlOneBlockSize ||
      static_cast<size_t>(alSize) > mlOneBlockSize - alOffset) {
    Error(kBitmapLabel, "Bitmap block %d, mip level %d does not fit its data\n", alImage, alMipLevel);
    return false;
  }
  pData->SetView(mpOneBlock.get() + alOffset, alSize);
  return true;
}

// Summed wide and held at the largest int: blocks of a few large images would overflow a 32-bit sum.
int cBitmap::GetTotalDataSize() const {
  int64_t lTotal = 0;
  // Counts the bitmap's own blocks; the halved levels are not included.
  for (const cBitmapData& data : mvImageData) lTotal += data.mlSize;
  return static_cast<int>(std::min<int64_t>(lTotal, INT_MAX));
}

bool cBitmap::BuildHalvedMipMaps() {
  mvHalvedMipMaps.clear();
  const bool bByteFormat = mPixelFormat == ePixelFormat_Alpha || mPixelFormat == ePixelFormat_Luminance ||
                           mPixelFormat == ePixelFormat_LuminanceAlpha || mPixelFormat == ePixelFormat_RGB ||
                           mPixelFormat == ePixelFormat_RGBA || mPixelFormat == ePixelFormat_BGR ||
                           mPixelFormat == ePixelFormat_BGRA;
  // A power of two shares no bit with the number below it: 8 & 7 is 0, but 6 & 5 is 4.
  const auto IsPow2 = [](int alX) { return alX > 0 && (alX & (alX - 1)) == 0; };
  const cBitmapData* pLevel0 = GetData(0, 0);
  const int lComps = GetPixelFormatChannelCount(mPixelFormat);
  // Power-of-two sides make every halving exact. Bytes per pixel and size can be set separately
  // from the format and the data, so both are checked here: HalveBitmapLevel assumes packed texels
  // and does no bounds checks.
  if (!bByteFormat || HoldsCompressedData() || mlNumOfImages != 1 || mlNumOfMipMaps != 1 || mvSize.z != 1 ||
      !IsPow2(mvSize.x) || !IsPow2(mvSize.y) || pLevel0 == nullptr || pLevel0->mpData == nullptr ||
      lComps != mlBytesPerPixel || pLevel0->mlSize < PixelCount(mvSize) * lComps)
    return false;

  const unsigned char* pAbove = pLevel0->mpData;
  int w = mvSize.x, h = mvSize.y;
  // An 8 x 2 image gives 4 x 1, 2 x 1 and 1 x 1. Each level is made from the one before it, not
  // from level 0.
  while (w > 1 || h > 1) {
    const int lW = std::max(w / 2, 1), lH = std::max(h / 2, 1);
    // Growing the vector may move the earlier blocks, but a moved block keeps its byte buffer, so
    // pAbove stays valid. The reference itself holds until the next emplace_back.
    cBitmapData& level = mvHalvedMipMaps.emplace_back();
    level.SetData(nullptr, lW * lH * lComps);
    if (level.mpData == nullptr) {
      // A chain that stops early is discarded whole, so a chain that is not empty reaches 1 x 1.
      mvHalvedMipMaps.clear();
      return false;
    }
    HalveBitmapLevel(pAbove, w, h, lComps, level.mpData);
    pAbove = level.mpData;
    w = lW;
    h = lH;
  }
  // A 1 x 1 image never enters the loop and so reports false.
  return !mvHalvedMipMaps.empty();
}

void cBitmap::SetPixelFormat(ePixelFormat aFormat) {
  mPixelFormat = aFormat;
  // The qualified name is needed because the member GetBytesPerPixel hides the free function.
  mlBytesPerPixel = static_cast<int8_t>(vyke::GetBytesPerPixel(aFormat));
}

//////////////////////////////////////////////////////////////////////////
// cBitmap: pixel operations

unsigned char* cBitmap::PixelBlock(int alImage, int alMipLevel) const {
  const cBitmapData* pData = GetData(alImage, alMipLevel);
  if (pData == nullptr || pData->mpData == nullptr) return nullptr;
  // The pixel layout is taken from mvSize, so the block must really hold that many pixels.
  if (mlBytesPerPixel <= 0 || mlBytesPerPixel > kMaxBytesPerPixel ||
      mlBytesPerPixel < vyke::GetBytesPerPixel(mPixelFormat)) {
    return nullptr;
  }
  // One size serves every level, so a smaller level fails here: at 64 x 64 RGBA a block must hold
  // 16384 bytes, and a 32 x 32 level has 4096. A larger block is accepted.
  const int64_t lPixels = PixelCount(mvSize);
  if (lPixels == 0 || lPixels * mlBytesPerPixel > pData->mlSize) return nullptr;
  return pData->mpData;
}

// Positions are checked, though callers keep inside the bitmap: one outside would read or write
// past the block's bytes.
int64_t cBitmap::PixelOffset(int alImage, int alMipLevel, const cVector3l& avPos) const {
  const cBitmapData* pData = GetData(alImage, alMipLevel);
  if (pData == nullptr || pData->mpData == nullptr || mlBytesPerPixel <= 0) return -1;
  if (avPos.x < 0 || avPos.y < 0 || avPos.z < 0 || avPos.x >= mvSize.x || avPos.y >= mvSize.y ||
      avPos.z >= mvSize.z) {
    return -1;
  }
  // In a 4 x 4 RGB bitmap, pixel (1, 2, 0) starts at (2 * 4 + 1) * 3 = 27.
  const int64_t lOffset = ((int64_t(avPos.z) * mvSize.y + avPos.y) * mvSize.x + avPos.x) * mlBytesPerPixel;
  // mvSize may promise more than the block holds, so the pixel's last byte is checked against the
  // real size too.
  if (lOffset + mlBytesPerPixel > pData->mlSize) return -1;
  return lOffset;
}

void cBitmap::Clear(const cColor& aColor, int alImage, int alMipLevel) {
  mvHalvedMipMaps.clear();
  if (HoldsCompressedData()) return;
  cBitmapData* pData = GetData(alImage, alMipLevel);
  if (pData == nullptr || pData->mpData == nullptr || mlBytesPerPixel <= 0 || mlBytesPerPixel > kMaxBytesPerPixel) {
    return;
  }
  const unsigned char vRGBA[4] = {ColorToByte(aColor.r), ColorToByte(aColor.g), ColorToByte(aColor.b),
                                  ColorToByte(aColor.a)};
  // The colour is converted once and then repeated. Formats outside the seven 8-bit ones convert
  // to zeros, so they are cleared to zero whatever the colour.
  const tPixelBytes vPixel = ConvertPixelFormat(vRGBA, ePixelFormat_RGBA, mPixelFormat);
  // Never past the block, whatever mvSize claims.
  const int64_t lPixels = std::min<int64_t>(PixelCount(mvSize), pData->mlSize / mlBytesPerPixel);
  unsigned char* pDest = pData->mpData;
  for (int64_t i = 0; i < lPixels; ++i, pDest += mlBytesPerPixel) {
    std::memcpy(pDest, vPixel.data(), static_cast<size_t>(mlBytesPerPixel));
  }
}

// apPixel must supply mlBytesPerPixel bytes already in the bitmap's own format; nothing is
// converted.
void cBitmap::SetPixel(int alImage, int alMipLevel, const cVector3l& avPos, const unsigned char* apPixel) {
  mvHalvedMipMaps.clear();
  const int64_t lOffset = PixelOffset(alImage, alMipLevel, avPos);
  if (lOffset < 0) {
    Error(kBitmapLabel, "Bitmap has no pixel (%d, %d, %d) in image %d, mip level %d\n", avPos.x, avPos.y, avPos.z,
          alImage, alMipLevel);
    return;
  }
  std::memcpy(GetData(alImage, alMipLevel)->mpData + lOffset, apPixel, static_cast<size_t>(mlBytesPerPixel));
}

void cBitmap::GetPixel(int alImage, int alMipLevel, const cVector3l& avPos, unsigned char* apPixel) const {
  const int64_t lOffset = PixelOffset(alImage, alMipLevel, avPos);
  // On failure apPixel is left as it was, so a caller that cannot rule this out should fill it
  // beforehand.
  if (lOffset < 0) {
    Error(kBitmapLabel, "Bitmap has no pixel (%d, %d, %d) in image %d, mip level %d\n", avPos.x, avPos.y, avPos.z,
          alImage, alMipLevel);
    return;
  }
  std::memcpy(apPixel, GetData(alImage, alMipLevel)->mpData + lOffset, static_cast<size_t>(mlBytesPerPixel));
}

void cBitmap::Blit(const cBitmap* apSrc, const cVector3l& avDestPos, const cVector3l& avSize,
                   const cVector3l& avSrcPos, int alImage, int alMipLevel, tBitmapPixelFunc apPixelFunc) {
  mvHalvedMipMaps.clear();
  if (apSrc == nullptr) {
    Error(kBitmapLabel, "Cannot blit from a null bitmap\n");
    return;
  }
  if (HoldsCompressedData()) return;
  if (apSrc->HoldsCompressedData()) {
    Error(kBitmapLabel, "Cannot blit from bitmap '%s': its data is compressed\n",
          cSystem::WideToUtf8(apSrc->msFileName).c_str());
    return;
  }

  // Held in 64 bits so that position plus size cannot overflow while clipping.
  int64_t vDestSize[3] = {mvSize.x, mvSize.y, mvSize.z};
  int64_t vSrcSize[3] = {apSrc->mvSize.x, apSrc->mvSize.y, apSrc->mvSize.z};
  int64_t P[3] = {avDestPos.x, avDestPos.y, avDestPos.z};
  int64_t Q[3] = {avSrcPos.x, avSrcPos.y, avSrcPos.z};
  int64_t N[3] = {avSize.x, avSize.y, avSize.z};

  for (int i = 0; i < 3; ++i) {
    // A start past the far edge of either bitmap leaves nothing to copy, which is not treated as
    // an error.
    if (P[i] >= vDestSize[i] || Q[i] >= vSrcSize[i]) return;
  }
  for (int i = 0; i < 3; ++i) {
    N[i] = std::min(N[i], vSrcSize[i]);
    // A requested size of zero or less means one pixel. This is settled before clipping, so a
    // count that drops to zero or below afterwards means there is no overlap.
    if (N[i] <= 0) N[i] = 1;
    // Clip against the source; the destination position stays where it was asked.
    if (Q[i] < 0) {
      N[i] += Q[i];
      Q[i] = 0;
    }
    if (Q[i] + N[i] > vSrcSize[i]) N[i] = vSrcSize[i] - Q[i];
    // Clip against the destination, moving the source start along.
    if (P[i] < 0) {
      // With P = -3, Q = 0 and N = 8, five pixels remain, read from Q = 3 and written at P = 0. Q
      // + N does not change, so the source clip above still holds.
      N[i] += P[i];
      Q[i] -= P[i];
      P[i] = 0;
    }
    if (P[i] + N[i] > vDestSize[i]) N[i] = vDestSize[i] - P[i];
  }
  for (int i = 0; i < 3; ++i) {
    if (N[i] <= 0) return;
  }

  // The clipping relied on mvSize alone; this confirms that both blocks really hold that many
  // pixels. The same image and level are used on both sides.
  unsigned char* pDest = PixelBlock(alImage, alMipLevel);
  const unsigned char* pSrc = apSrc->PixelBlock(alImage, alMipLevel);
  if (pDest == nullptr || pSrc == nullptr) {
    Error(kBitmapLabel, "Cannot blit image %d, mip level %d: a bitmap lacks the data of its size\n", alImage,
          alMipLevel);
    return;
  }

  const int64_t lDestBpp = mlBytesPerPixel, lSrcBpp = apSrc->mlBytesPerPixel;
  for (int64_t z = 0; z < N[2]; ++z) {
    for (int64_t y = 0; y < N[1]; ++y) {
      // Rows are counted in pixels and scaled by each side's own bytes per pixel below, so the two
      // formats may differ in width.
      const int64_t lDestRow = ((P[2] + z) * vDestSize[1] + P[1] + y) * vDestSize[0] + P[0];
      const int64_t lSrcRow = ((Q[2] + z) * vSrcSize[1] + Q[1] + y) * vSrcSize[0] + Q[0];
      for (int64_t x = 0; x < N[0]; ++x) {
        unsigned char* pD = pDest + (lDestRow + x) * lDestBpp;
        const unsigned char* pS = pSrc + (lSrcRow + x) * lSrcBpp;
        // A given function replaces the conversion entirely and gets raw pointers, so it must stay
        // within one pixel on each side.
        if (apPixelFunc) apPixelFunc(pD, mPixelFormat, pS, apSrc->mPixelFormat);
        else CopyConvertedPixel(pD, mPixelFormat, pS, apSrc->mPixelFormat);
      }
    }
  }
}

// The new bitmap takes over the image count and pixels, but not the file name or file time.
cBitmap* cBitmap::CreateResizedCopy(const cVector3l& avNewSize, eBitmapResizeMode aMode, ePixelFormat aNewFormat,
                                    bool abFlipV) const {
  const tString sName = cSystem::WideToUtf8(msFileName);
  if (HoldsCompressedData()) {
    Error(kBitmapLabel, "Cannot resize bitmap '%s': its data is compressed\n", sName.c_str());
    return nullptr;
  }
  // Every level would be sampled with the size of level 0, reading past the smaller ones.
  if (mlNumOfMipMaps > 1) {
    Error(kBitmapLabel, "Cannot resize bitmap '%s': it has %d mip levels\n", sName.c_str(), mlNumOfMipMaps);
    return nullptr;
  }
  // ePixelFormat_LastEnum, the default argument, stands for keeping the current format.
  const ePixelFormat targetFormat = aNewFormat == ePixelFormat_LastEnum ? mPixelFormat : aNewFormat;
  const int lTargetBpp = vyke::GetBytesPerPixel(targetFormat);
  if (lTargetBpp <= 0 || IsCompressedPixelFormat(targetFormat)) {
    Error(kBitmapLabel, "Cannot resize bitmap '%s' to pixel format %d\n", sName.c_str(), static_cast<int>(targetFormat));
    return nullptr;
  }
  for (int lImage = 0; lImage < mlNumOfImages; ++lImage) {
    for (int lMip = 0; lMip < mlNumOfMipMaps; ++lMip) {
      // Checking every block before allocating also guarantees sides of at least 1, which
      // RoundClamped needs, and lets the sampling loops run without checks.
      if (PixelBlock(lImage, lMip) == nullptr) {
        Error(kBitmapLabel, "Cannot resize bitmap '%s': image %d lacks the data of its size\n", sName.c_str(), lImage);
        return nullptr;
      }
    }
  }
  const cVector3l vNew(std::max(avNewSize.x, 1), std::max(avNewSize.y, 1), std::max(avNewSize.z, 1));
  if (PixelCount(vNew) * lTargetBpp > INT_MAX) {
    Error(kBitmapLabel, "Cannot resize bitmap '%s' to %d x %d x %d pixels\n", sName.c_str(), vNew.x, vNew.y, vNew.z);
    return nullptr;
  }

  const int W = mvSize.x, H = mvSize.y, D = mvSize.z, B = mlBytesPerPixel;
  // The box is the whole-number shrink ratio: 4 to 2 gives 2, and 5 to 2 also gives 2. When
  // enlarging it is 1, so all modes then read a single source pixel.
  const int bw = std::max(1, W / vNew.x), bh = std::max(1, H / vNew.y), bd = std::max(1, D / vNew.z);
  const float fWeight = 1.f / static_cast<float>(bw * bh * bd);
  // Source positions advance by this step from 0. Widening 4 to 8 steps by 0.5, which rounds and
  // clamps to columns 0, 0, 1, 2, 2, 2, 3, 3.
  const float fStepX = static_cast<float>(W) * (1.f / static_cast<float>(vNew.x));
  const float fStepY = static_cast<float>(H) * (1.f / static_cast<float>(vNew.y));
  const float fStepZ = static_cast<float>(D) * (1.f / static_cast<float>(vNew.z));
  const int64_t lRow = int64_t(W) * B, lSlice = lRow * H;

  // Held by a unique_ptr so that the early return below frees the unfinished copy.
  auto pNew = std::make_unique<cBitmap>();
  pNew->SetUpData(mlNumOfImages, mlNumOfMipMaps);
  for (int lImage = 0; lImage < mlNumOfImages; ++lImage) {
    for (int lMip = 0; lMip < mlNumOfMipMaps; ++lMip) {
      const unsigned char* pSrc = PixelBlock(lImage, lMip);
      pNew->CreateData(vNew, targetFormat, lImage, lMip);
      unsigned char* pDest = pNew->GetData(lImage, lMip)->mpData;
      if (pDest == nullptr) return nullptr;

      float fZ = 0.f;
      for (int z = 0; z < vNew.z; ++z, fZ += fStepZ) {
        const int lSrcZ = RoundClamped(fZ, D);
        float fY = 0.f;
        for (int y = 0; y < vNew.y; ++y, fY += fStepY) {
          int lSrcY = RoundClamped(fY, H);
          // Mirrored after clamping, so the row stays in range: with H = 4, row 0 becomes 3.
          if (abFlipV) lSrcY = H - 1 - lSrcY;
          float fX = 0.f;
          for (int x = 0; x < vNew.x; ++x, fX += fStepX) {
            const int lSrcX = RoundClamped(fX, W);
            tPixelBytes vPixel{};
            if (aMode == eBitmapResizeMode_Average || aMode == eBitmapResizeMode_Minimum) {
              const bool bAverage = aMode == eBitmapResizeMode_Average;
              // The minimum has to start at the largest byte value; the average sums up from the
              // zeros set above.
              if (!bAverage) vPixel.fill(255);
              // Box pixels past an edge repeat the edge, so the box never leaves the block.
              for (int bz = 0; bz < bd; ++bz) {
                const int64_t sz = std::min(lSrcZ + bz, D - 1);
                for (int by = 0; by < bh; ++by) {
                  const int64_t sy = std::min(lSrcY + by, H - 1);
                  for (int bx = 0; bx < bw; ++bx) {
                    const int64_t sx = std::min(lSrcX + bx, W - 1);
                    const unsigned char* pS = pSrc + sz * lSlice + sy * lRow + sx * B;
                    // The box combines the raw bytes of the source format, all channels alike,
                    // alpha included.
                    for (int b = 0; b < B; ++b) {
                      if (bAverage) vPixel[b] = static_cast<unsigned char>(vPixel[b] + static_cast<unsigned char>(pS[b] * fWeight));
                      else vPixel[b] = std::min(vPixel[b], pS[b]);
                    }
                  }
                }
              }
            } else {
              std::memcpy(vPixel.data(), pSrc + lSrcZ * lSlice + lSrcY * lRow + int64_t(lSrcX) * B,
                          static_cast<size_t>(B));
            }
            // Conversion follows the sampling, so box results are computed in the source format.
            // pDest moves on by one pixel each time and relies on x, y, z running in memory order.
            CopyConvertedPixel(pDest, targetFormat, vPixel.data(), mPixelFormat);
            pDest += lTargetBpp;
          }
        }
      }
    }
  }
  return pNew.release();
}

}  // namespace vyke
