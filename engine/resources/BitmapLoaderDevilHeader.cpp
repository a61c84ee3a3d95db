#include "engine/resources/BitmapLoaderDevilHeader.h"

#include <IL/il.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "engine/system/System.h"

namespace vyke {

namespace {

// Deflate gives at most 1032 bytes for one byte of stream.
constexpr int64_t kDeflateMaxRatio = 1032;
// A run-length packet of TGA is one count byte and one pixel, for at most 128 pixels.
constexpr int64_t kTgaMaxRun = 128;
// An arithmetic coder can spend almost nothing on a flat 8 × 8 block, so this bound is a
// judgement, not a law: no real image comes near one byte per 64 blocks, while a few forged
// bytes could otherwise declare the largest image allowed.
constexpr int64_t kJpgArithmeticBlocksPerByte = 64;

template <size_t N>
bool ReadAt(FILE* apFile, int64_t alOffset, std::array<unsigned char, N>& avOut) {
  return alOffset >= 0 && std::fseek(apFile, static_cast<long>(alOffset), SEEK_SET) == 0 &&
         std::fread(avOut.data(), 1, N, apFile) == N;
}

uint32_t LittleEndian(const unsigned char* apBytes, int alCount) {
  uint32_t lValue = 0;
  for (int i = alCount - 1; i >= 0; --i) lValue = (lValue << 8) | apBytes[i];
  return lValue;
}

uint32_t BigEndian(const unsigned char* apBytes, int alCount) {
  uint32_t lValue = 0;
  for (int i = 0; i < alCount; ++i) lValue = (lValue << 8) | apBytes[i];
  return lValue;
}

}  // namespace

bool cDevilImageHeader::IsKnownType(unsigned int alType) {
  return alType == IL_PNG || alType == IL_JPG || alType == IL_TGA || alType == IL_BMP || alType == IL_TIF;
}

bool cDevilImageHeader::Read(FILE* apFile, unsigned int alType) {
  mlFileSize = cSystem::GetOpenFileLength(apFile);
  if (mlFileSize < 0) return false;
  mlDepth = 1;
  mlMinFileSize = 0;
  mbChunkPastEnd = false;
  switch (alType) {
    case IL_PNG: return ReadPNG(apFile);
    case IL_JPG: return ReadJPG(apFile);
    case IL_TGA: return ReadTGA(apFile);
    case IL_BMP: return ReadBMP(apFile);
    case IL_TIF: return ReadTIF(apFile);
    default: return false;
  }
}

bool cDevilImageHeader::IsTooLarge() const {
  if (mlWidth > kMaxSide || mlHeight > kMaxSide || mlDepth > kMaxSide) return true;
  // Each factor is at most kMaxSide, so the product fits.
  return mlWidth * mlHeight * mlDepth > kMaxPixels;
}

bool cDevilImageHeader::ReadPNG(FILE* apFile) {
  // Signature, then the IHDR chunk: length, type, width, height, bit depth, colour type.
  std::array<unsigned char, 26> vHead;
  if (!ReadAt(apFile, 0, vHead) || BigEndian(&vHead[12], 4) != BigEndian((const unsigned char*)"IHDR", 4)) {
    return false;
  }
  mlWidth = BigEndian(&vHead[16], 4);
  mlHeight = BigEndian(&vHead[20], 4);
  const int64_t lBitDepth = vHead[24];
  int64_t lChannels = 0;
  switch (vHead[25]) {
    case 0: case 3: lChannels = 1; break;
    case 4: lChannels = 2; break;
    case 2: lChannels = 3; break;
    case 6: lChannels = 4; break;
    default: return false;
  }
  // Length, type, data, checksum; a file may stop after a whole chunk, but not inside one.
  for (int64_t lPos = 8; lPos < mlFileSize;) {
    std::array<unsigned char, 8> vChunk;
    const int64_t lEnd = ReadAt(apFile, lPos, vChunk) ? lPos + 12 + BigEndian(&vChunk[0], 4) : mlFileSize + 1;
    if (lEnd > mlFileSize) {
      mbChunkPastEnd = true;
      break;
    }
    if (BigEndian(&vChunk[4], 4) == BigEndian((const unsigned char*)"IEND", 4)) break;
    lPos = lEnd;
  }
  if (IsTooLarge()) return true;
  // Every row is a filter byte and its packed pixels, all deflated.
  const int64_t lRowBytes = 1 + (mlWidth * lChannels * lBitDepth + 7) / 8;
  mlMinFileSize = mlHeight * lRowBytes / kDeflateMaxRatio;
  return true;
}

bool cDevilImageHeader::ReadJPG(FILE* apFile) {
  // The library skips segments it does not keep by reading on until it has passed them, and a
  // read at the end of the file gives it nothing to pass: every segment must end inside the
  // file. So the whole file is walked, scans included.
  std::vector<unsigned char> vData;
  if (!cSystem::ReadOpenFile(apFile, vData) || vData.size() < 2 || vData[0] != 0xFF || vData[1] != 0xD8) return false;
  const int64_t lSize = int64_t(vData.size());
  bool bFrame = false;
  int64_t lPos = 2;
  while (lPos + 1 < lSize) {
    if (vData[size_t(lPos)] != 0xFF || vData[size_t(lPos + 1)] == 0xFF) {
      ++lPos;  // stray or fill bytes before a marker
      continue;
    }
    const unsigned char lCode = vData[size_t(lPos + 1)];
    if (lCode == 0xD9) break;  // end of image
    if (lCode == 0x00 || lCode == 0x01 || (lCode >= 0xD0 && lCode <= 0xD7)) {
      lPos += 2;  // markers without a segment
      continue;
    }
    if (lPos + 4 > lSize) {
      mbChunkPastEnd = true;
      break;
    }
    const int64_t lLength = BigEndian(&vData[size_t(lPos + 2)], 2);
    if (lLength < 2) return false;
    const int64_t lEnd = lPos + 2 + lLength;
    if (lEnd > lSize) {
      mbChunkPastEnd = true;
      break;
    }
    const bool bIsFrame = lCode >= 0xC0 && lCode <= 0xCF && lCode != 0xC4 && lCode != 0xC8 && lCode != 0xCC;
    if (bIsFrame && !bFrame) {
      // Length, precision, height, width.
      if (lLength < 7) return false;
      bFrame = true;
      mlHeight = BigEndian(&vData[size_t(lPos + 5)], 2);
      mlWidth = BigEndian(&vData[size_t(lPos + 7)], 2);
      // Huffman coding spends at least one bit on every 8 × 8 block. A cut file would otherwise
      // be decoded to its declared size from nothing.
      const bool bArithmetic = lCode >= 0xC9;
      const int64_t lBlocks = ((mlWidth + 7) / 8) * ((mlHeight + 7) / 8);
      mlMinFileSize = lPos + lBlocks / (bArithmetic ? kJpgArithmeticBlocksPerByte : 8);
    }
    lPos = lEnd;
    if (lCode == 0xDA) {
      // Entropy-coded data up to the next marker; 0xFF 0x00 is a data byte, restarts belong to it.
      while (lPos + 1 < lSize) {
        const unsigned char lNext = vData[size_t(lPos + 1)];
        if (vData[size_t(lPos)] == 0xFF && lNext != 0x00 && lNext != 0xFF && !(lNext >= 0xD0 && lNext <= 0xD7)) break;
        ++lPos;
      }
    }
  }
  return bFrame;
}

bool cDevilImageHeader::ReadTGA(FILE* apFile) {
  std::array<unsigned char, 18> vHead;
  if (!ReadAt(apFile, 0, vHead)) return false;
  const int64_t lIdLength = vHead[0];
  const int64_t lMapLength = vHead[1] != 0 ? LittleEndian(&vHead[5], 2) : 0;
  const int64_t lMapBytes = lMapLength * ((vHead[7] + 7) / 8);
  const int lImageType = vHead[2];
  mlWidth = LittleEndian(&vHead[12], 2);
  mlHeight = LittleEndian(&vHead[14], 2);
  const int64_t lPixelBytes = std::max((vHead[16] + 7) / 8, 1);
  if (IsTooLarge()) return true;
  const int64_t lPixels = mlWidth * mlHeight;
  const int64_t lData = lImageType >= 9 ? (lPixels + kTgaMaxRun - 1) / kTgaMaxRun * (1 + lPixelBytes)
                                        : lPixels * lPixelBytes;
  mlMinFileSize = 18 + lIdLength + lMapBytes + lData;
  return true;
}

bool cDevilImageHeader::ReadBMP(FILE* apFile) {
  // File header (14 bytes), then the info header with its own size first.
  std::array<unsigned char, 30> vHead;
  if (!ReadAt(apFile, 0, vHead) || vHead[0] != 'B' || vHead[1] != 'M') return false;
  const uint32_t lInfoSize = LittleEndian(&vHead[14], 4);
  int64_t lBitCount = 0;
  uint32_t lCompression = 0;
  if (lInfoSize == 12) {
    mlWidth = LittleEndian(&vHead[18], 2);
    mlHeight = LittleEndian(&vHead[20], 2);
    lBitCount = LittleEndian(&vHead[24], 2);
  } else if (lInfoSize >= 40) {
    // Compression, image size, two resolutions, then the number of colour-table entries.
    std::array<unsigned char, 20> vInfo;
    if (!ReadAt(apFile, 30, vInfo)) return false;
    mlWidth = static_cast<int32_t>(LittleEndian(&vHead[18], 4));
    // Negative heights are stored top-down.
    mlHeight = std::abs(int64_t(static_cast<int32_t>(LittleEndian(&vHead[22], 4))));
    lBitCount = LittleEndian(&vHead[28], 2);
    lCompression = LittleEndian(&vInfo[0], 4);
    // The library allocates the colour table the header counts before it reads a byte of it,
    // so a count the file can't hold is refused here.
    const int64_t lColours = LittleEndian(&vInfo[16], 4);
    if (14 + int64_t(lInfoSize) + lColours * 4 > mlFileSize) mbChunkPastEnd = true;
  } else {
    return false;
  }
  if (mlWidth < 0) return false;
  if (IsTooLarge()) return true;
  // Run-length data may end the image early, so only plain rows have a size to check.
  if (lCompression == 0 || lCompression == 3) {
    const int64_t lRowBytes = (mlWidth * lBitCount + 31) / 32 * 4;
    mlMinFileSize = 14 + int64_t(lInfoSize) + mlHeight * lRowBytes;
  }
  return true;
}

bool cDevilImageHeader::ReadTIF(FILE* apFile) {
  std::array<unsigned char, 8> vHead;
  if (!ReadAt(apFile, 0, vHead)) return false;
  const bool bLittle = vHead[0] == 'I' && vHead[1] == 'I';
  if (!bLittle && !(vHead[0] == 'M' && vHead[1] == 'M')) return false;
  auto Value = [bLittle](const unsigned char* apBytes, int alCount) {
    return bLittle ? LittleEndian(apBytes, alCount) : BigEndian(apBytes, alCount);
  };
  if (Value(&vHead[2], 2) != 42) return false;

  // The first directory's width, length and (rare) depth entries.
  const int64_t lDirectory = Value(&vHead[4], 4);
  std::array<unsigned char, 2> vCount;
  if (!ReadAt(apFile, lDirectory, vCount)) return false;
  const int64_t lEntries = Value(vCount.data(), 2);
  bool bWidth = false, bHeight = false;
  for (int64_t i = 0; i < lEntries; ++i) {
    std::array<unsigned char, 12> vEntry;
    if (!ReadAt(apFile, lDirectory + 2 + i * 12, vEntry)) return false;
    const uint32_t lTag = Value(&vEntry[0], 2);
    const uint32_t lFieldType = Value(&vEntry[2], 2);
    // SHORT values sit in the first two bytes of the value field, LONG values fill it.
    const int64_t lValue = lFieldType == 3 ? Value(&vEntry[8], 2) : Value(&vEntry[8], 4);
    if (lTag == 256) {
      mlWidth = lValue;
      bWidth = true;
    } else if (lTag == 257) {
      mlHeight = lValue;
      bHeight = true;
    } else if (lTag == 32997) {
      mlDepth = std::max<int64_t>(lValue, 1);
    }
  }
  return bWidth && bHeight;
}

}  // namespace vyke
