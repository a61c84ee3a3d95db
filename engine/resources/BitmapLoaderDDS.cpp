/*
 * Turns DDS files into bitmaps whose levels share one block, and writes bitmaps back out as DDS. A
 * load runs forward through one reader: Load opens it, ReadLayout consumes the headers,
 * DecodeLayout checks them and fills a tDDSLayout, and BuildBitmap copies the image data that
 * follows. The order matters, because the bytes left after the headers are the limit for the
 * declared image data. A save checks the whole bitmap first, then gathers header and levels in a
 * buffer before it touches the disk. LevelSize and NextLevel give both directions the same level
 * sizes.
 */
#include "engine/resources/BitmapLoaderDDS.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/resources/Bitmap.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/FileReader.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

constexpr int kLoadLabel = eLogLabel_Graphics | eLogLabel_Resources;
constexpr int kFlipFlag = 0x1;
constexpr int kQuietFlag = 0x2;
constexpr int kChunkedFlag = 0x4;
// Handed to the reader only when a whole load has the chunked flag set; otherwise the reader gets
// 0.
constexpr int kChunkSize = 0x100000;

constexpr uint32_t kMagic = 0x20534444;  // "DDS "
constexpr size_t kMagicSize = 4;
// Counts the header without the magic, so image data starts at byte 128, or at 148 when the
// 20-byte extension follows.
constexpr size_t kHeaderSize = 124;
constexpr size_t kExtensionSize = 20;

// Files are outside input: anything past these is refused before a byte is allocated.
constexpr uint32_t kMaxDimension = 32768;
// A full chain from 32768 down to 1 has 16 levels, so this leaves room for files that repeat their
// smallest level.
constexpr uint32_t kMaxMipLevels = 32;

// Header flags and caps.
constexpr uint32_t kFlagCaps = 0x1, kFlagHeight = 0x2, kFlagWidth = 0x4, kFlagPitch = 0x8;
// Of the header flags, reading tests only the mip count one; the others are there for saving.
constexpr uint32_t kFlagPixelFormat = 0x1000, kFlagMipCount = 0x20000, kFlagLinearSize = 0x80000;
constexpr uint32_t kFlagDepth = 0x800000;
constexpr uint32_t kCapsComplex = 0x8, kCapsTexture = 0x1000, kCapsMipMap = 0x400000;
constexpr uint32_t kCaps2CubeMap = 0x200, kCaps2AllFaces = 0xFC00;

// Pixel-format flags.
constexpr uint32_t kPfAlphaPixels = 0x1, kPfAlpha = 0x2, kPfFourCC = 0x4, kPfRGB = 0x40, kPfLuminance = 0x20000;

// Packs the characters lowest byte first, as the file stores them: "DXT1" gives 0x31545844. It is
// constexpr so that the codes can serve as case labels, and the array reference accepts only
// four-character literals.
constexpr uint32_t FourCC(const char (&asCode)[5]) {
  return uint32_t(uint8_t(asCode[0])) | uint32_t(uint8_t(asCode[1])) << 8 | uint32_t(uint8_t(asCode[2])) << 16 |
         uint32_t(uint8_t(asCode[3])) << 24;
}

// Numbered FourCCs of the float formats, and the one extension format that is read.
constexpr uint32_t kFourCC_R16F = 111, kFourCC_RG16F = 112, kFourCC_RGBA16F = 113, kFourCC_RGBA32F = 116;
constexpr uint32_t kDX10Format_BC5UNorm = 83;

// Assembles the value byte by byte, so neither the alignment of the data nor the byte order of the
// machine matters. WriteU32 is its mirror.
uint32_t ReadU32(const unsigned char* apData) {
  return uint32_t(apData[0]) | uint32_t(apData[1]) << 8 | uint32_t(apData[2]) << 16 | uint32_t(apData[3]) << 24;
}

void WriteU32(unsigned char* apData, uint32_t alX) {
  for (int i = 0; i < 4; ++i) apData[i] = static_cast<unsigned char>(alX >> (8 * i));
}

// The header fields that reading uses; offsets are from the start of the 124-byte header.
struct tDDSHeader {
  // Values exactly as stored and still unchecked; DecodeLayout is where they are held to their
  // limits.
  uint32_t mlFlags, mlHeight, mlWidth, mlDepth, mlMipCount;
  uint32_t mlPfFlags, mlFourCC, mlBitCount, mlRedMask;
  uint32_t mlCaps, mlCaps2;

  // Needs all 124 bytes to be present, which ReadLayout makes sure of. The pixel format is a
  // structure of its own at offset 72, hence the 72 + n offsets.
  explicit tDDSHeader(const unsigned char* apHeader)
      : mlFlags(ReadU32(apHeader + 4)),
        mlHeight(ReadU32(apHeader + 8)),
        mlWidth(ReadU32(apHeader + 12)),
        mlDepth(ReadU32(apHeader + 20)),
        mlMipCount(ReadU32(apHeader + 24)),
        mlPfFlags(ReadU32(apHeader + 72 + 4)),
        mlFourCC(ReadU32(apHeader + 72 + 8)),
        mlBitCount(ReadU32(apHeader + 72 + 12)),
        mlRedMask(ReadU32(apHeader + 72 + 16)),
        mlCaps(ReadU32(apHeader + 104)),
        mlCaps2(ReadU32(apHeader + 108)) {}

  // The flags must equal the FourCC flag exactly. A "DX10" file with further pixel-format flags
  // gets no extension read, and DecodeLayout then refuses it as an unknown format.
  bool HasExtension() const { return mlPfFlags == kPfFourCC && mlFourCC == FourCC("DX10"); }
};

// What the headers say about the image data.
struct tDDSLayout {
  cVector3l mvSize;
  // Can be 0 when the file states a count of 0; BuildBitmap allows for that.
  int mlMips = 0;
  // Either 1, or 6 for a cube map.
  int mlImages = 1;
  ePixelFormat mFormat = ePixelFormat_Unknown;
  bool mbCompressed = false;
  // Describes compressed formats only loosely; byte counts come from LevelSize, not from here.
  int mlBytesPerPixel = 0;
};

// Bytes per 4 x 4 block. Every format but DXT1 gets 16, so ask only about compressed formats.
int BlockBytes(ePixelFormat aFormat) { return aFormat == ePixelFormat_DXT1 ? 8 : 16; }

// Bytes of one level in one image, with rows packed without padding. Compressed sizes round up to
// whole blocks: a 5 x 5 DXT1 level takes 2 x 2 blocks of 8 bytes, 32 in all, and a 1 x 1 level
// still takes a full block. The 64-bit factors matter, as the largest size allowed, 32768 on each
// side at 16 bytes per pixel, comes to 2^49 bytes.
uint64_t LevelSize(ePixelFormat aFormat, const cVector3l& avSize) {
  const uint64_t w = uint64_t(avSize.x), h = uint64_t(avSize.y), d = uint64_t(avSize.z);
  if (IsCompressedPixelFormat(aFormat)) return ((w + 3) / 4) * ((h + 3) / 4) * d * uint64_t(BlockBytes(aFormat));
  return w * h * d * uint64_t(GetBytesPerPixel(aFormat));
}

// Halves each side, rounding down and stopping at 1, so 5 x 2 x 1 becomes 2 x 1 x 1. Loading and
// saving must step alike, or level offsets would drift apart from the header.
cVector3l NextLevel(const cVector3l& avSize) {
  return cVector3l(avSize.x > 1 ? avSize.x / 2 : avSize.x, avSize.y > 1 ? avSize.y / 2 : avSize.y,
                   avSize.z > 1 ? avSize.z / 2 : avSize.z);
}

// These formats are saved with a numbered FourCC instead of colour masks, which is why SaveBitmap
// asks.
bool IsFloatFormat(ePixelFormat aFormat) {
  return aFormat == ePixelFormat_R16 || aFormat == ePixelFormat_RG16 || aFormat == ePixelFormat_RGBA16 ||
         aFormat == ePixelFormat_RGBA32;
}

// The format string may use up to three %u; arguments it doesn't use are ignored. Text beyond the
// buffer is cut off.
tString Format(const char* asFormat, uint32_t alA, uint32_t alB = 0, uint32_t alC = 0) {
  char sBuffer[160];
  std::snprintf(sBuffer, sizeof(sBuffer), asFormat, alA, alB, alC);
  return sBuffer;
}

const char* kUnknownFormat = "DDS File could not be loaded! Unknown format!\n";

// Fills the layout; on failure asError holds the inner message.
bool DecodeLayout(const tDDSHeader& aHeader, uint32_t alExtensionFormat, tDDSLayout& aLayout, tString& asError) {
  // The stored count means something only when its flag is set; without the flag the file has one
  // level.
  const uint32_t lMips = (aHeader.mlFlags & kFlagMipCount) ? aHeader.mlMipCount : 1;
  if (lMips > kMaxMipLevels) {
    asError = Format("Mip map count %u is out of range\n", lMips);
    return false;
  }
  aLayout.mlMips = static_cast<int>(lMips);

  aLayout.mlImages = 1;
  // Both bits are needed. With the cube map bit alone the file is read as a single image.
  if ((aHeader.mlCaps & kCapsComplex) && (aHeader.mlCaps2 & kCaps2CubeMap)) {
    // A cube map names at least one of its faces; six images are read whichever are named,
    // and a file too short for them is refused with the image data.
    if ((aHeader.mlCaps2 & kCaps2AllFaces) == 0) {
      asError = "File is cubemap but does not contain all faces\n";
      return false;
    }
    aLayout.mlImages = 6;
  }

  // Files without depth may store 0, which counts as one slice. The depth flag is not consulted.
  const uint32_t lDepth = aHeader.mlDepth == 0 ? 1 : aHeader.mlDepth;
  // Checked as unsigned values before the casts to int below, so a huge field can't turn into a
  // negative size.
  if (aHeader.mlWidth == 0 || aHeader.mlHeight == 0 || aHeader.mlWidth > kMaxDimension ||
      aHeader.mlHeight > kMaxDimension || lDepth > kMaxDimension) {
    asError = Format("Image size %u x %u x %u is out of range\n", aHeader.mlWidth, aHeader.mlHeight, lDepth);
    return false;
  }
  aLayout.mvSize = cVector3l(static_cast<int>(aHeader.mlWidth), static_cast<int>(aHeader.mlHeight),
                             static_cast<int>(lDepth));

  // The bit count is outside input too: what it gives a compressed format, which only describes
  // the file, is held to the widest pixel there is (16 bytes) so no later product of it overflows.
  const int lBitBytes = std::max<int>(1, static_cast<int>(std::min<uint32_t>(aHeader.mlBitCount / 8, 16)));
  ePixelFormat format = ePixelFormat_Unknown;
  int lBytesPerPixel = lBitBytes;
  // The FourCC flag wins over colour flags that are set beside it; masks and bit count then don't
  // choose the format.
  if (aHeader.mlPfFlags & kPfFourCC) {
    switch (aHeader.mlFourCC) {
      case FourCC("DXT1"): format = ePixelFormat_DXT1; break;
      // DXT2 and DXT4 share the block layouts of DXT3 and DXT5, which the device uploads.
      case FourCC("DXT2"):
      case FourCC("DXT3"): format = ePixelFormat_DXT3; break;
      case FourCC("DXT4"):
      case FourCC("DXT5"): format = ePixelFormat_DXT5; break;
      case FourCC("ATI2"):
      case FourCC("BC5U"): format = ePixelFormat_3DC; break;
      case FourCC("DX10"):
        if (aHeader.HasExtension() && alExtensionFormat == kDX10Format_BC5UNorm) format = ePixelFormat_3DC;
        break;
      // Float formats state their own pixel size, because the header's bit count need not match
      // it: SaveBitmap writes 8 for them.
      case kFourCC_R16F: format = ePixelFormat_R16; lBytesPerPixel = 2; break;
      case kFourCC_RG16F: format = ePixelFormat_RG16; lBytesPerPixel = 4; break;
      case kFourCC_RGBA16F: format = ePixelFormat_RGBA16; lBytesPerPixel = 8; break;
      case kFourCC_RGBA32F: format = ePixelFormat_RGBA32; lBytesPerPixel = 16; break;
      default: break;
    }
  } else {
    const uint32_t f = aHeader.mlPfFlags;
    const bool bRGB = f & kPfRGB, bAlphaPixels = f & kPfAlphaPixels, bAlpha = f & kPfAlpha;
    // The red mask tells the byte order. A mask of 0xFF puts red in the lowest, so first, byte,
    // giving RGBA; any other mask, such as 0x00FF0000, is taken as blue first. 32-bit pixels
    // without alpha and 24-bit ones with it match no case and are refused.
    if (aHeader.mlBitCount == 32 && bRGB && bAlphaPixels) {
      format = aHeader.mlRedMask == 0xFF ? ePixelFormat_RGBA : ePixelFormat_BGRA;
    } else if (aHeader.mlBitCount == 24 && bRGB && !bAlphaPixels) {
      format = aHeader.mlRedMask == 0xFF ? ePixelFormat_RGB : ePixelFormat_BGR;
    } else if (aHeader.mlBitCount == 8 &&
               ((!bRGB && (bAlphaPixels || bAlpha)) || (bRGB && !bAlphaPixels && !bAlpha) || (f & kPfLuminance))) {
      format = ePixelFormat_Alpha;
    }
  }
  if (format == ePixelFormat_Unknown) {
    asError = kUnknownFormat;
    return false;
  }
  aLayout.mFormat = format;
  aLayout.mbCompressed = IsCompressedPixelFormat(format);
  aLayout.mlBytesPerPixel = lBytesPerPixel;
  return true;
}

// Reads n bytes of image data into the destination, or passes over n bytes.
using tReadFunc = std::function<bool(unsigned char* apDest, uint64_t alCount)>;
using tSkipFunc = std::function<bool(uint64_t alCount)>;

// Builds the bitmap of the levels from alSkip on; alBytesLeft is what the file holds after
// its headers. Null with asError set on failure.
cBitmap* BuildBitmap(const tDDSLayout& aLayout, int alSkip, uint64_t alBytesLeft, const tReadFunc& aRead,
                     const tSkipFunc& aSkip, tString& asError) {
  // Sizes are worked out for every level, the skipped ones included, because skipped levels still
  // occupy the file and count towards its length.
  std::vector<cVector3l> vLevelSizes;
  std::vector<uint64_t> vLevelBytes;
  cVector3l vSize = aLayout.mvSize;
  uint64_t lImageBytes = 0, lSkippedBytes = 0;
  for (int lMip = 0; lMip < aLayout.mlMips; ++lMip) {
    vLevelSizes.push_back(vSize);
    vLevelBytes.push_back(LevelSize(aLayout.mFormat, vSize));
    lImageBytes += vLevelBytes.back();
    if (lMip < alSkip) lSkippedBytes += vLevelBytes.back();
    vSize = NextLevel(vSize);
  }
  // The sizes are bounded by the limits above, so none of these sums can overflow.
  if (lImageBytes * uint64_t(aLayout.mlImages) > alBytesLeft) {
    asError = "File is shorter than its image data\n";
    return nullptr;
  }
  const uint64_t lKeptBytes = (lImageBytes - lSkippedBytes) * uint64_t(aLayout.mlImages);
  // Block sizes are passed on as int. Holding the total to INT_MAX also covers the cast of each
  // level's size further down.
  if (lKeptBytes > uint64_t(INT_MAX)) {
    asError = "Image data is too large\n";
    return nullptr;
  }

  // The one allocation holds the levels kept, not whatever else follows them in the file: bytes
  // past the last level belong to no block.
  const int lKept = aLayout.mlMips - alSkip;
  // The unique_ptr frees the bitmap on each early return; release at the end hands it to the
  // caller.
  auto pBitmap = std::make_unique<cBitmap>();
  pBitmap->SetUpData(aLayout.mlImages, lKept);
  pBitmap->SetIsCompressed(aLayout.mbCompressed);
  pBitmap->SetPixelFormat(aLayout.mFormat);
  pBitmap->SetBytesPerPixel(aLayout.mlBytesPerPixel);
  // The bitmap takes the size of its first kept level, not the file's full size. With no levels
  // there is no entry to index, so the declared size is used.
  pBitmap->SetSize(lKept > 0 ? vLevelSizes[static_cast<size_t>(alSkip)] : aLayout.mvSize);
  unsigned char* pAll = pBitmap->CreateOneBlock(static_cast<size_t>(lKeptBytes));
  if (pAll == nullptr) {
    asError = "Could not allocate the image data\n";
    return nullptr;
  }

  size_t lOffset = 0;
  // The file stores each image with its whole chain, largest level first. The dropped levels thus
  // lead every image and must be passed over once per face, not once per file.
  for (int lImage = 0; lImage < aLayout.mlImages; ++lImage) {
    if (lSkippedBytes > 0 && !aSkip(lSkippedBytes)) {
      asError = "Could not read the image data\n";
      return nullptr;
    }
    for (int lMip = alSkip; lMip < aLayout.mlMips; ++lMip) {
      const uint64_t lBytes = vLevelBytes[static_cast<size_t>(lMip)];
      // Level numbers start at 0 again in the bitmap: with two levels skipped, file level 2
      // becomes level 0. lOffset runs on across images, so the kept levels lie end to end in the
      // block.
      if (!aRead(pAll + lOffset, lBytes) ||
          !pBitmap->SetDataInOneBlock(lImage, lMip - alSkip, lOffset, static_cast<int>(lBytes))) {
        asError = "Could not read the image data\n";
        return nullptr;
      }
      lOffset += static_cast<size_t>(lBytes);
    }
  }
  return pBitmap.release();
}

// Reads the magic and the headers from the start of the file and decodes them into the layout.
// On failure alMagic tells a wrong magic apart from the other faults, whose inner message is in
// asError.
bool ReadLayout(cFileReader& aReader, uint32_t& alMagic, tDDSLayout& aLayout, tString& asError) {
  unsigned char vStart[kMagicSize + kHeaderSize] = {};
  const uint64_t lAvailable = aReader.GetLeft();
  // A short file is still read as far as it goes, so that its magic can be judged. Ten bytes
  // starting with the right magic are reported as a short header, while fewer than four bytes give
  // magic 0 and count as a wrong magic.
  const bool bWhole = lAvailable >= sizeof(vStart);
  aReader.Read(vStart, bWhole ? sizeof(vStart) : lAvailable);
  alMagic = lAvailable >= kMagicSize ? ReadU32(vStart) : 0;
  if (alMagic != kMagic) return false;
  if (!bWhole) {
    asError = "File is shorter than its header\n";
    return false;
  }
  const tDDSHeader header(vStart + kMagicSize);
  uint32_t lExtensionFormat = 0;
  if (header.HasExtension()) {
    unsigned char vExtension[kExtensionSize];
    // Has to be read even though only its first field is used, since it moves the reader on to the
    // image data.
    if (!aReader.Read(vExtension, kExtensionSize)) {
      asError = "File is shorter than its header\n";
      return false;
    }
    lExtensionFormat = ReadU32(vExtension);
  }
  return DecodeLayout(header, lExtensionFormat, aLayout, asError);
}

}  // namespace

cBitmapLoaderDDS::cBitmapLoaderDDS() { AddSupportedExtension("dds"); }

cBitmap* cBitmapLoaderDDS::LoadBitmap(const tWString& asFile, int alFlags, int alMaxSize) {
  return Load(asFile, alFlags, alMaxSize);
}

cBitmap* cBitmapLoaderDDS::Load(const tWString& asFile, int alFlags, int alMaxSize) {
  const bool bReport = (alFlags & kQuietFlag) == 0;
  const bool bWhole = alMaxSize <= 0;
  const tString sFile = cSystem::WideToUtf8(asFile);
  // Shared exit for failures after the magic was recognised; it honours the quiet flag and returns
  // null.
  auto Fail = [&](const tString& asInner) -> cBitmap* {
    if (bReport) Error(kLoadLabel, "Failed to load dds file '%s'. %s", sFile.c_str(), asInner.c_str());
    return nullptr;
  };

  // One open serves the length, the headers and the data, read straight into the bitmap.
  cFileReader reader(asFile, bWhole && (alFlags & kChunkedFlag) ? kChunkSize : 0);
  if (reader.GetLength() <= 0) {
    // A partial load is a streaming preview: a file that is not there yet is no error.
    if (bWhole && bReport) Error(kLoadLabel, "Could not load file '%s'\n", sFile.c_str());
    return nullptr;
  }

  uint32_t lMagic = 0;
  tDDSLayout layout;
  tString sError;
  if (!ReadLayout(reader, lMagic, layout, sError)) {
    // The magic decides which message fits: sError is filled only when the magic was right.
    if (lMagic == kMagic) return Fail(sError);
    if (bReport) Error(kLoadLabel, "DDS File '%s' has bad magic number %x\n", sFile.c_str(), lMagic);
    return nullptr;
  }

  // Levels larger than the maximum are passed over; nothing small enough means no bitmap.
  int lSkip = 0;
  if (!bWhole) {
    if (layout.mlMips == 1 && (layout.mvSize.x > alMaxSize || layout.mvSize.y > alMaxSize)) return nullptr;
    // Finds the first level whose longest side, depth included, fits. For 1024 x 512 and a maximum
    // of 200 the longest sides run 1024, 512, 256, 128, so lSkip ends at 3. If no level fits, null
    // is returned without an error.
    for (cVector3l vSize = layout.mvSize; lSkip < layout.mlMips; ++lSkip, vSize = NextLevel(vSize)) {
      if (std::max({vSize.x, vSize.y, vSize.z}) <= alMaxSize) break;
    }
    if (lSkip >= layout.mlMips) return nullptr;
  }

  // GetLeft is asked here, after ReadLayout has moved the reader past the headers, so it counts
  // image data only.
  cBitmap* pBitmap = BuildBitmap(
      layout, lSkip, reader.GetLeft(),
      [&reader](unsigned char* apDest, uint64_t alCount) { return alCount == 0 || reader.Read(apDest, alCount); },
      [&reader](uint64_t alCount) { return reader.Skip(alCount); }, sError);
  if (pBitmap) pBitmap->SetFileTime(reader.GetModifiedTime());
  return pBitmap ? pBitmap : Fail(sError);
}

bool cBitmapLoaderDDS::SaveBitmap(cBitmap* apBitmap, const tWString& asFile, int alFlags) {
  if (apBitmap == nullptr) return false;
  const tString sFile = cSystem::WideToUtf8(asFile);
  const ePixelFormat format = apBitmap->GetPixelFormat();
  const bool bCompressed = IsCompressedPixelFormat(format);
  const int lBytesPerPixel = GetBytesPerPixel(format);
  const cVector3l vSize = apBitmap->GetSize();
  const int lMips = apBitmap->GetNumOfMipMaps();

  uint32_t lPfFlags = 0, lFourCC = 0, lBitCount = 0;
  uint32_t lRedMask = 0, lGreenMask = 0, lBlueMask = 0, lAlphaMask = 0;
  // These formats are named by a FourCC and leave all masks at 0. On loading, the bit count of 8
  // gives compressed formats one byte per pixel.
  if (bCompressed || IsFloatFormat(format)) {
    lPfFlags = kPfFourCC;
    lBitCount = 8;
    switch (format) {
      case ePixelFormat_DXT1: lFourCC = FourCC("DXT1"); break;
      case ePixelFormat_DXT2: lFourCC = FourCC("DXT2"); break;
      case ePixelFormat_DXT3: lFourCC = FourCC("DXT3"); break;
      case ePixelFormat_DXT4: lFourCC = FourCC("DXT4"); break;
      case ePixelFormat_DXT5: lFourCC = FourCC("DXT5"); break;
      case ePixelFormat_3DC: lFourCC = FourCC("BC5U"); break;
      case ePixelFormat_R16: lFourCC = kFourCC_R16F; break;
      case ePixelFormat_RG16: lFourCC = kFourCC_RG16F; break;
      case ePixelFormat_RGBA16: lFourCC = kFourCC_RGBA16F; break;
      default: lFourCC = kFourCC_RGBA32F; break;
    }
  } else {
    lBitCount = uint32_t(lBytesPerPixel) * 8;
    lRedMask = 0x00FF0000;
    lGreenMask = 0x0000FF00;
    lBlueMask = 0x000000FF;
    lAlphaMask = 0xFF000000;
    switch (format) {
      case ePixelFormat_Alpha:
      case ePixelFormat_Luminance:
        lPfFlags = kPfAlphaPixels | kPfAlpha;
        lRedMask = lGreenMask = lBlueMask = 0;
        lAlphaMask = 0xFF;
        break;
      // Both share the blue-low masks because RGB pixels are reordered before they are written. An
      // RGB bitmap therefore loads back as BGR, with the same colours.
      case ePixelFormat_RGB:
      case ePixelFormat_BGR: lPfFlags = kPfRGB; break;
      case ePixelFormat_RGBA:
        lPfFlags = kPfRGB | kPfAlphaPixels;
        // RGBA keeps its byte order, so red and blue trade masks instead; the 0xFF red mask is
        // what makes DecodeLayout choose RGBA again.
        lRedMask = 0xFF;
        lBlueMask = 0x00FF0000;
        break;
      case ePixelFormat_BGRA: lPfFlags = kPfRGB | kPfAlphaPixels; break;
      default:
        Error("Failed to save bitmap '%s'. Support for file format has not been implemented\n", sFile.c_str());
        return false;
    }
  }

  // Every block written must hold its level, or the file would not match its header.
  const int lImages = apBitmap->GetNumOfImages() == 6 ? 6 : 1;
  if (vSize.x < 1 || vSize.y < 1 || vSize.z < 1) {
    Error("Failed to save bitmap '%s'. Bitmap has no size\n", sFile.c_str());
    return false;
  }
  for (int lImage = 0; lImage < lImages; ++lImage) {
    cVector3l vLevel = vSize;
    // Done for all levels before the buffer is filled. The copy loop below relies on it and uses
    // pData without further checks.
    for (int lMip = 0; lMip < lMips; ++lMip, vLevel = NextLevel(vLevel)) {
      const cBitmapData* pData = apBitmap->GetData(lImage, lMip);
      if (pData == nullptr || pData->mpData == nullptr || uint64_t(pData->mlSize) < LevelSize(format, vLevel)) {
        Error("Failed to save bitmap '%s'. Image %d, mip level %d lacks its data\n", sFile.c_str(), lImage, lMip);
        return false;
      }
    }
  }

  const uint32_t lWidth = uint32_t(vSize.x);
  uint32_t lFlags = kFlagCaps | kFlagHeight | kFlagWidth | kFlagPixelFormat;
  if (lMips > 1) lFlags |= kFlagMipCount;
  if (vSize.z > 1) lFlags |= kFlagDepth;
  lFlags |= bCompressed ? kFlagLinearSize : kFlagPitch;
  const uint32_t lPitch = bCompressed ? uint32_t(BlockBytes(format)) * std::max<uint32_t>(1, (lWidth + 3) / 4)
                                      : (lWidth * uint32_t(lBytesPerPixel) * 8 + 7) / 8;
  uint32_t lCaps = kCapsTexture;
  // A cube map needs the complex bit even with a single level, or DecodeLayout would read only one
  // image.
  if (lMips > 1 || apBitmap->GetNumOfImages() == 6) lCaps |= kCapsComplex;
  if (lMips > 1) lCaps |= kCapsMipMap;
  const uint32_t lCaps2 = apBitmap->GetNumOfImages() == 6 ? (kCaps2CubeMap | kCaps2AllFaces) : 0;

  // Zeroed first, so the reserved fields that no WriteU32 below touches are written as 0.
  unsigned char vStart[kMagicSize + kHeaderSize] = {};
  unsigned char* pHeader = vStart + kMagicSize;
  WriteU32(vStart, kMagic);
  WriteU32(pHeader + 0, uint32_t(kHeaderSize));
  WriteU32(pHeader + 4, lFlags);
  WriteU32(pHeader + 8, uint32_t(vSize.y));
  WriteU32(pHeader + 12, lWidth);
  WriteU32(pHeader + 16, lPitch);
  WriteU32(pHeader + 20, uint32_t(vSize.z));
  WriteU32(pHeader + 24, uint32_t(std::max(lMips, 0)));
  unsigned char* pPf = pHeader + 72;
  WriteU32(pPf + 0, 32);
  WriteU32(pPf + 4, lPfFlags);
  WriteU32(pPf + 8, lFourCC);
  WriteU32(pPf + 12, lBitCount);
  WriteU32(pPf + 16, lRedMask);
  WriteU32(pPf + 20, lGreenMask);
  WriteU32(pPf + 24, lBlueMask);
  WriteU32(pPf + 28, lAlphaMask);
  WriteU32(pHeader + 104, lCaps);
  WriteU32(pHeader + 108, lCaps2);

  cBinaryBuffer buffer;
  bool bOk = buffer.AddData(vStart, sizeof(vStart));
  std::vector<unsigned char> vLevelBytes;
  for (int lImage = 0; bOk && lImage < lImages; ++lImage) {
    cVector3l vLevel = vSize;
    for (int lMip = 0; bOk && lMip < lMips; ++lMip, vLevel = NextLevel(vLevel)) {
      const cBitmapData* pData = apBitmap->GetData(lImage, lMip);
      const size_t lBytes = static_cast<size_t>(LevelSize(format, vLevel));
      // Works on a copy, so the channel swap leaves the caller's bitmap as it was. Only the
      // level's own bytes are taken, even if the block is larger.
      vLevelBytes.assign(pData->mpData, pData->mpData + lBytes);
      // The header's masks put blue in the low byte, so R, G, B pixels are stored as B, G, R.
      if (format == ePixelFormat_RGB) {
        for (size_t i = 0; i + 2 < lBytes; i += 3) std::swap(vLevelBytes[i], vLevelBytes[i + 2]);
      }
      if (alFlags & kFlipFlag) {
        const size_t lRow = bCompressed ? size_t(BlockBytes(format)) * ((size_t(vLevel.x) + 3) / 4)
                                        : size_t(lBytesPerPixel) * size_t(vLevel.x);
        // Appends rows from last to first. A 4 x 2 BGRA level has rows of 16 bytes, so offset 16
        // goes out first and then offset 0. The count stays above 0 inside the loop, which keeps
        // the unsigned lRows - 1 from wrapping.
        for (size_t lRows = lBytes / lRow; bOk && lRows > 0; --lRows) {
          bOk = buffer.AddData(vLevelBytes.data() + (lRows - 1) * lRow, lRow);
        }
      } else {
        bOk = buffer.AddData(vLevelBytes.data(), lBytes);
      }
    }
  }
  if (!bOk) {
    Error("Failed to save bitmap '%s'. Out of memory\n", sFile.c_str());
    return false;
  }
  // The first disk access of the save: a bitmap refused above leaves an existing file untouched.
  if (!buffer.SaveToFile(asFile)) {
    Error("Failed to save bitmap '%s'. Could not open file\n", sFile.c_str());
    return false;
  }
  return true;
}

}  // namespace vyke
