#pragma once

// cBitmap: an image held in memory, one or more images (faces or frames) each with its mip
// levels, all in one pixel format. Made by the bitmap loaders, the device's read-back or
// CreateResizedCopy; whoever receives it owns it.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/PixelFormat.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

enum eBitmapResizeMode {
  eBitmapResizeMode_Nearest = 0,
  eBitmapResizeMode_Average = 1,
  eBitmapResizeMode_Minimum = 2,
};

// Room for the widest pixel of any format (four 32-bit channels).
using tPixelBytes = std::array<unsigned char, 16>;

// Combines the source pixel into the destination pixel during a blit.
using tBitmapPixelFunc = void (*)(unsigned char* apDest, ePixelFormat aDestFormat, const unsigned char* apSrc,
                                  ePixelFormat aSrcFormat);

int GetPixelFormatChannelCount(ePixelFormat aFormat);

// Pixel conversions between the seven 8-bit formats (Alpha, Luminance, LuminanceAlpha, RGB,
// RGBA, BGR, BGRA). Other formats expand to zeros and take nothing from RGBA.
std::array<unsigned char, 4> PixelToRGBA8(const unsigned char* apPixel, ePixelFormat aFormat);
// Equal formats give the pixel's bytes back unchanged.
tPixelBytes ConvertPixelFormat(const unsigned char* apPixel, ePixelFormat aSrcFormat, ePixelFormat aDestFormat);
// Writes as many bytes as the destination has channels; equal formats copy the whole pixel.
void CopyConvertedPixel(unsigned char* apDest, ePixelFormat aDestFormat, const unsigned char* apSrc,
                        ePixelFormat aSrcFormat);

// The level below an alW x alH level of alComps bytes per texel, as the GLU builder makes it:
// each texel the rounded mean of a 2x2 block, or where the level is one texel wide or high, the
// mean of two neighbours rounded down. apDst takes max(alW / 2, 1) x max(alH / 2, 1) texels.
void HalveBitmapLevel(const unsigned char* apSrc, int alW, int alH, int alComps, unsigned char* apDst);

// One image at one mip level. Its bytes are either its own or, in a bitmap whose data is in
// one block, a view into the bitmap's single allocation.
class cBitmapData {
 public:
  cBitmapData() = default;
  // Copies always own their bytes.
  cBitmapData(const cBitmapData& aOther) { SetData(aOther.mpData, aOther.mlSize); }
  cBitmapData& operator=(const cBitmapData& aOther);
  cBitmapData(cBitmapData&& aOther) noexcept;
  cBitmapData& operator=(cBitmapData&& aOther) noexcept;

  // The block afterwards holds a copy of the bytes; its earlier bytes are released.
  void SetData(const unsigned char* apData, int alSize);

  unsigned char* mpData = nullptr;
  int mlSize = 0;

 private:
  friend class cBitmap;
  void SetView(unsigned char* apData, int alSize);

  std::vector<unsigned char> mvBytes;
};

class cBitmap {
 public:
  cBitmap();
  // A copy owns every block separately, so it is never in one block.
  cBitmap(const cBitmap& aOther);
  cBitmap& operator=(const cBitmap& aOther);
  ~cBitmap();

  // Lays out alNumOfImages images of alNumOfMipMaps levels each; new blocks are empty.
  void SetUpData(int alNumOfImages, int alNumOfMipMaps);
  // Images outer, mip levels inner; null out of range.
  cBitmapData* GetData(int alImage, int alMipLevel);
  const cBitmapData* GetData(int alImage, int alMipLevel) const;

  // Stores size (every axis at least 1) and format and gives the block an uninitialised
  // allocation of width × height × depth × bytes per pixel.
  void CreateData(const cVector3l& avSize, ePixelFormat aFormat, int alImage = 0, int alMipLevel = 0);
  // One allocation behind every block, released with the bitmap; the loader points the
  // blocks into it with SetDataInOneBlock. Null (logged) when it cannot be had.
  unsigned char* CreateOneBlock(size_t alSize);
  // Points a block at alSize bytes at the offset of the one allocation; false when they
  // do not lie inside it.
  bool SetDataInOneBlock(int alImage, int alMipLevel, size_t alOffset, int alSize);

  // Pixel operations on mip level 0 of an image, for the uncompressed 8-bit formats.
  void Clear(const cColor& aColor, int alImage, int alMipLevel);
  void SetPixel(int alImage, int alMipLevel, const cVector3l& avPos, const unsigned char* apPixel);
  void GetPixel(int alImage, int alMipLevel, const cVector3l& avPos, unsigned char* apPixel) const;
  void Blit(const cBitmap* apSrc, const cVector3l& avDestPos, const cVector3l& avSize, const cVector3l& avSrcPos,
            int alImage = 0, int alMipLevel = 0, tBitmapPixelFunc apPixelFunc = nullptr);
  // The caller owns the copy; null (logged) for bitmaps that cannot be resampled.
  cBitmap* CreateResizedCopy(const cVector3l& avNewSize, eBitmapResizeMode aMode,
                             ePixelFormat aNewFormat = ePixelFormat_LastEnum, bool abFlipV = false) const;

  int GetTotalDataSize() const;

  // The mip chain below level 0 halved with HalveBitmapLevel, down to 1 x 1, so a texture
  // upload need not build it. Only for a single 2D image of one level in an 8-bit format whose
  // sides are powers of two, not both 1; false (nothing kept) otherwise. The levels are kept
  // beside the bitmap's own (GetNumOfMipMaps stays 1) and follow level 0 as it was when they
  // were built: the pixel operations and new data drop them, a copy has none, and whoever
  // writes level 0 through GetData must not use them.
  bool BuildHalvedMipMaps();
  // Levels 1, 2, ... of image 0, or empty.
  const std::vector<cBitmapData>& GetHalvedMipMaps() const { return mvHalvedMipMaps; }

  void SetSize(const cVector3l& avSize) { mvSize = avSize; }
  const cVector3l& GetSize() const { return mvSize; }
  int GetWidth() const { return mvSize.x; }
  int GetHeight() const { return mvSize.y; }
  int GetDepth() const { return mvSize.z; }
  // Also sets the format's bytes per pixel.
  void SetPixelFormat(ePixelFormat aFormat);
  ePixelFormat GetPixelFormat() const { return mPixelFormat; }
  void SetBytesPerPixel(int alBytes) { mlBytesPerPixel = static_cast<int8_t>(alBytes); }
  int GetBytesPerPixel() const { return mlBytesPerPixel; }
  void SetIsCompressed(bool abX) { mbIsCompressed = abX; }
  bool IsCompressed() const { return mbIsCompressed; }
  bool IsDataInOneBlock() const { return mbDataInOneBlock; }
  int GetNumOfImages() const { return mlNumOfImages; }
  int GetNumOfMipMaps() const { return mlNumOfMipMaps; }
  const tWString& GetFileName() const { return msFileName; }
  void SetFileName(const tWString& asName) { msFileName = asName; }
  // The modification time (seconds since the epoch) of the file the loader read, 0 when unknown.
  int64_t GetFileTime() const { return mlFileTime; }
  void SetFileTime(int64_t alTime) { mlFileTime = alTime; }

 private:
  // The flag or the format says so: either way the pixels are not addressable one by one.
  bool HoldsCompressedData() const { return mbIsCompressed || IsCompressedPixelFormat(mPixelFormat); }
  // The block when it holds mip level 0's width × height × depth pixels, else null.
  unsigned char* PixelBlock(int alImage, int alMipLevel) const;
  int64_t PixelOffset(int alImage, int alMipLevel, const cVector3l& avPos) const;

  std::vector<cBitmapData> mvImageData;
  std::vector<cBitmapData> mvHalvedMipMaps;
  bool mbIsCompressed = false;
  bool mbDataInOneBlock = false;
  tWString msFileName;
  int64_t mlFileTime = 0;
  cVector3l mvSize = cVector3l(0, 0, 0);
  ePixelFormat mPixelFormat = ePixelFormat_Unknown;
  int8_t mlBytesPerPixel = 0;
  int mlNumOfImages = 1;
  int mlNumOfMipMaps = 1;

  std::unique_ptr<unsigned char[]> mpOneBlock;
  size_t mlOneBlockSize = 0;
};

}  // namespace vyke
