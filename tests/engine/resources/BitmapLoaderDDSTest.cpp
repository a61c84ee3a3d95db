#include "engine/resources/BitmapLoaderDDS.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/resources/Bitmap.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OpenFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ThreadTimes.h"

namespace vyke {
namespace {

using test::cLogCapture;
using test::cTempFolder;
using tBytes = std::vector<unsigned char>;

// The header fields a hand-made test file sets; the rest stay 0.
struct tHeader {
  uint32_t mlFlags = 0x1007;
  uint32_t mlHeight = 4, mlWidth = 4, mlDepth = 0, mlMipCount = 0;
  uint32_t mlPfFlags = 0x41, mlFourCC = 0, mlBitCount = 32, mlRedMask = 0xFF;
  uint32_t mlCaps = 0x1000, mlCaps2 = 0;
  bool mbExtension = false;
  uint32_t mlExtensionFormat = 0;
};

void PutU32(std::string& asOut, size_t alAt, uint32_t alX) {
  for (int i = 0; i < 4; ++i) asOut[alAt + i] = static_cast<char>((alX >> (8 * i)) & 0xFF);
}

uint32_t GetU32(const std::string& asIn, size_t alAt) {
  uint32_t lX = 0;
  for (int i = 0; i < 4; ++i) lX |= uint32_t(static_cast<unsigned char>(asIn[alAt + i])) << (8 * i);
  return lX;
}

constexpr uint32_t Code(const char (&asCode)[5]) {
  return uint32_t(uint8_t(asCode[0])) | uint32_t(uint8_t(asCode[1])) << 8 | uint32_t(uint8_t(asCode[2])) << 16 |
         uint32_t(uint8_t(asCode[3])) << 24;
}

// A DDS file: magic, header, optional extension, then alDataBytes counting bytes.
std::string MakeFile(const tHeader& aHeader, size_t alDataBytes) {
  std::string sFile(128, '\0');
  sFile.replace(0, 4, "DDS ");
  PutU32(sFile, 4, 124);
  PutU32(sFile, 8, aHeader.mlFlags);
  PutU32(sFile, 12, aHeader.mlHeight);
  PutU32(sFile, 16, aHeader.mlWidth);
  PutU32(sFile, 24, aHeader.mlDepth);
  PutU32(sFile, 28, aHeader.mlMipCount);
  PutU32(sFile, 76, 32);
  PutU32(sFile, 80, aHeader.mlPfFlags);
  PutU32(sFile, 84, aHeader.mlFourCC);
  PutU32(sFile, 88, aHeader.mlBitCount);
  PutU32(sFile, 92, aHeader.mlRedMask);
  PutU32(sFile, 108, aHeader.mlCaps);
  PutU32(sFile, 112, aHeader.mlCaps2);
  if (aHeader.mbExtension) {
    std::string sExtension(20, '\0');
    PutU32(sExtension, 0, aHeader.mlExtensionFormat);
    sFile += sExtension;
  }
  for (size_t i = 0; i < alDataBytes; ++i) sFile += static_cast<char>(i * 13 + 1);
  return sFile;
}

tBytes Bytes(const cBitmap& aBitmap, int alImage = 0, int alMip = 0) {
  const cBitmapData* pData = aBitmap.GetData(alImage, alMip);
  if (pData == nullptr || pData->mpData == nullptr) return {};
  return tBytes(pData->mpData, pData->mpData + pData->mlSize);
}

// A bitmap of alImages images with a full chain of alMips levels, every level's bytes distinct.
std::unique_ptr<cBitmap> MakeBitmap(const cVector3l& avSize, ePixelFormat aFormat, int alMips = 1, int alImages = 1) {
  auto pBitmap = std::make_unique<cBitmap>();
  pBitmap->SetUpData(alImages, alMips);
  pBitmap->SetPixelFormat(aFormat);
  pBitmap->SetIsCompressed(IsCompressedPixelFormat(aFormat));
  pBitmap->SetSize(avSize);
  for (int lImage = 0; lImage < alImages; ++lImage) {
    cVector3l v = avSize;
    for (int lMip = 0; lMip < alMips; ++lMip) {
      size_t lBytes = IsCompressedPixelFormat(aFormat)
                          ? size_t((v.x + 3) / 4) * ((v.y + 3) / 4) * v.z * (aFormat == ePixelFormat_DXT1 ? 8 : 16)
                          : size_t(v.x) * v.y * v.z * GetBytesPerPixel(aFormat);
      tBytes vBytes(lBytes);
      for (size_t i = 0; i < lBytes; ++i) vBytes[i] = static_cast<unsigned char>(i * 7 + lMip * 50 + lImage * 31 + 1);
      pBitmap->GetData(lImage, lMip)->SetData(vBytes.data(), static_cast<int>(lBytes));
      v = cVector3l(std::max(v.x / 2, 1), std::max(v.y / 2, 1), std::max(v.z / 2, 1));
    }
  }
  return pBitmap;
}

class BitmapLoaderDDSTest : public ::testing::Test {
 protected:
  std::unique_ptr<cBitmap> Load(const tWString& asPath, int alFlags = 0, int alMaxSize = 0) {
    return std::unique_ptr<cBitmap>(mLoader.LoadBitmap(asPath, alFlags, alMaxSize));
  }
  std::unique_ptr<cBitmap> LoadBytes(const std::string& asContent, int alFlags = 0, int alMaxSize = 0) {
    return Load(mFolder.Write("test.dds", asContent), alFlags, alMaxSize);
  }
  static std::string ReadFile(const tWString& asPath) {
    std::ifstream file(cSystem::WideToUtf8(asPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  cBitmapLoaderDDS mLoader;
  cTempFolder mFolder;
};

TEST_F(BitmapLoaderDDSTest, RegistersDdsAndLoadsPartially) {
  EXPECT_EQ(mLoader.GetSupportedExtensions(), tStringVec{"dds"});
  EXPECT_TRUE(mLoader.LoadsCompressedData());
}

// A folder and file name of characters beyond ASCII: the file is written under that name, read
// back whole, in pieces and partially, and a missing file of such a name is named in the line.
TEST_F(BitmapLoaderDDSTest, APathBeyondAsciiIsSavedAndLoadedUnderItsName) {
  const std::string sRelative = "t\xc3\xa9xtures/\xe5\x9c\xb0\xe5\x9b\xb3.dds";
  mFolder.MakeFolder("t\xc3\xa9xtures");
  const tWString sPath = mFolder.Path(sRelative);
  auto pSaved = MakeBitmap(cVector3l(8, 8, 1), ePixelFormat_RGBA, 2);
  ASSERT_TRUE(mLoader.SaveBitmap(pSaved.get(), sPath, 0));
  ASSERT_TRUE(std::filesystem::exists(mFolder.Root() / sRelative));
  for (const auto& [lFlags, lMaxSize] : {std::make_pair(0, 0), std::make_pair(4, 0), std::make_pair(0, 4)}) {
    auto pLoaded = Load(sPath, lFlags, lMaxSize);
    ASSERT_NE(pLoaded, nullptr) << lFlags << " " << lMaxSize;
    const int lFirst = lMaxSize == 0 ? 0 : 1;
    EXPECT_EQ(Bytes(*pLoaded, 0, 0), Bytes(*pSaved, 0, lFirst)) << lFlags << " " << lMaxSize;
  }
  cLogCapture capture;
  const tWString sMissing = mFolder.Path("t\xc3\xa9xtures/\xc3\xa5.dds");
  EXPECT_EQ(Load(sMissing), nullptr);
  EXPECT_EQ(capture.Count("ERROR: Could not load file '" + cSystem::WideToUtf8(sMissing) + "'\n"), 1);
}

struct tRoundTrip {
  ePixelFormat mSaved;
  ePixelFormat mLoaded;
  cVector3l mvSize;
  int mlMips;
};

class BitmapLoaderDDSRoundTripTest : public BitmapLoaderDDSTest, public ::testing::WithParamInterface<tRoundTrip> {};

TEST_P(BitmapLoaderDDSRoundTripTest, SavedBitmapLoadsBackWithItsPixels) {
  const tRoundTrip& c = GetParam();
  auto pSaved = MakeBitmap(c.mvSize, c.mSaved, c.mlMips);
  const tWString sPath = mFolder.Path("out.dds");
  ASSERT_TRUE(mLoader.SaveBitmap(pSaved.get(), sPath, 0));

  auto pLoaded = Load(sPath);
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(pLoaded->GetPixelFormat(), c.mLoaded);
  EXPECT_EQ(pLoaded->IsCompressed(), IsCompressedPixelFormat(c.mSaved));
  EXPECT_EQ(pLoaded->GetSize(), c.mvSize);
  EXPECT_EQ(pLoaded->GetNumOfImages(), 1);
  ASSERT_EQ(pLoaded->GetNumOfMipMaps(), c.mlMips);
  EXPECT_TRUE(pLoaded->IsDataInOneBlock());
  for (int lMip = 0; lMip < c.mlMips; ++lMip) {
    tBytes vExpected = Bytes(*pSaved, 0, lMip);
    // R, G, B comes back as B, G, R: the same colours.
    if (c.mSaved == ePixelFormat_RGB) {
      for (size_t i = 0; i + 2 < vExpected.size(); i += 3) std::swap(vExpected[i], vExpected[i + 2]);
    }
    EXPECT_EQ(Bytes(*pLoaded, 0, lMip), vExpected) << "mip " << lMip;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, BitmapLoaderDDSRoundTripTest,
    ::testing::Values(tRoundTrip{ePixelFormat_RGB, ePixelFormat_BGR, {5, 3, 1}, 3},
                      tRoundTrip{ePixelFormat_BGR, ePixelFormat_BGR, {4, 4, 1}, 1},
                      tRoundTrip{ePixelFormat_RGBA, ePixelFormat_RGBA, {8, 2, 1}, 4},
                      tRoundTrip{ePixelFormat_BGRA, ePixelFormat_BGRA, {3, 3, 1}, 2},
                      tRoundTrip{ePixelFormat_Alpha, ePixelFormat_Alpha, {7, 5, 1}, 3},
                      tRoundTrip{ePixelFormat_Luminance, ePixelFormat_Alpha, {4, 4, 1}, 1},
                      tRoundTrip{ePixelFormat_DXT1, ePixelFormat_DXT1, {16, 8, 1}, 5},
                      tRoundTrip{ePixelFormat_DXT3, ePixelFormat_DXT3, {8, 8, 1}, 2},
                      tRoundTrip{ePixelFormat_DXT5, ePixelFormat_DXT5, {12, 4, 1}, 3},
                      // The premultiplied block formats come back as their plain kin, blocks unchanged.
                      tRoundTrip{ePixelFormat_DXT2, ePixelFormat_DXT3, {8, 4, 1}, 2},
                      tRoundTrip{ePixelFormat_DXT4, ePixelFormat_DXT5, {4, 8, 1}, 3},
                      tRoundTrip{ePixelFormat_3DC, ePixelFormat_3DC, {8, 8, 1}, 4},
                      tRoundTrip{ePixelFormat_R16, ePixelFormat_R16, {4, 2, 1}, 1},
                      tRoundTrip{ePixelFormat_RG16, ePixelFormat_RG16, {2, 2, 1}, 2},
                      tRoundTrip{ePixelFormat_RGBA16, ePixelFormat_RGBA16, {4, 4, 1}, 3},
                      tRoundTrip{ePixelFormat_RGBA32, ePixelFormat_RGBA32, {2, 3, 1}, 1},
                      tRoundTrip{ePixelFormat_RGBA, ePixelFormat_RGBA, {4, 4, 4}, 3},
                      tRoundTrip{ePixelFormat_DXT5, ePixelFormat_DXT5, {8, 8, 2}, 2}));

TEST_F(BitmapLoaderDDSTest, ThrottledLoadReadsLevelsThatStraddleItsPiecesWhole) {
  // 2 MiB + 512 KiB + 128 KiB of levels: the 1 MiB pieces cross level seams.
  auto pSaved = MakeBitmap(cVector3l(1024, 512, 1), ePixelFormat_RGBA, 3);
  const tWString sPath = mFolder.Path("big.dds");
  ASSERT_TRUE(mLoader.SaveBitmap(pSaved.get(), sPath, 0));

  auto pLoaded = Load(sPath, 2 | 4);
  ASSERT_NE(pLoaded, nullptr);
  ASSERT_EQ(pLoaded->GetNumOfMipMaps(), 3);
  for (int lMip = 0; lMip < 3; ++lMip) EXPECT_EQ(Bytes(*pLoaded, 0, lMip), Bytes(*pSaved, 0, lMip)) << "mip " << lMip;
}

TEST_F(BitmapLoaderDDSTest, CubeMap_SavesAndLoadsSixFaces) {
  auto pCube = MakeBitmap(cVector3l(4, 4, 1), ePixelFormat_BGRA, 3, 6);
  const tWString sPath = mFolder.Path("out.dds");
  ASSERT_TRUE(mLoader.SaveBitmap(pCube.get(), sPath, 0));
  const std::string sFile = ReadFile(sPath);
  EXPECT_EQ(GetU32(sFile, 108), 0x401008u) << "caps";
  EXPECT_EQ(GetU32(sFile, 112), 0xFE00u) << "caps2";

  auto pLoaded = Load(sPath);
  ASSERT_NE(pLoaded, nullptr);
  ASSERT_EQ(pLoaded->GetNumOfImages(), 6);
  ASSERT_EQ(pLoaded->GetNumOfMipMaps(), 3);
  for (int lFace = 0; lFace < 6; ++lFace) {
    for (int lMip = 0; lMip < 3; ++lMip) EXPECT_EQ(Bytes(*pLoaded, lFace, lMip), Bytes(*pCube, lFace, lMip));
  }
}

// Six images of one level: a complex cube map of all six faces, but without the mip-map flag,
// caps or count above 1; it loads back as six faces of one level each.
TEST_F(BitmapLoaderDDSTest, CubeMapOfOneLevel_IsComplexWithoutTheMipMapMarks) {
  auto pCube = MakeBitmap(cVector3l(4, 2, 1), ePixelFormat_RGBA, 1, 6);
  const tWString sPath = mFolder.Path("cube.dds");
  ASSERT_TRUE(mLoader.SaveBitmap(pCube.get(), sPath, 0));
  const std::string sFile = ReadFile(sPath);
  ASSERT_EQ(sFile.size(), 128u + 6 * 32);
  EXPECT_EQ(GetU32(sFile, 8), 0x1007u | 0x8) << "flags";
  EXPECT_EQ(GetU32(sFile, 28), 1u) << "mip count";
  EXPECT_EQ(GetU32(sFile, 108), 0x1008u) << "caps";
  EXPECT_EQ(GetU32(sFile, 112), 0xFE00u) << "caps2";

  auto pLoaded = Load(sPath);
  ASSERT_NE(pLoaded, nullptr);
  ASSERT_EQ(pLoaded->GetNumOfImages(), 6);
  ASSERT_EQ(pLoaded->GetNumOfMipMaps(), 1);
  for (int lFace = 0; lFace < 6; ++lFace) EXPECT_EQ(Bytes(*pLoaded, lFace, 0), Bytes(*pCube, lFace, 0)) << lFace;
}

TEST_F(BitmapLoaderDDSTest, CubeMapWithoutFaceBits_IsRefusedAndAnyFaceBitGivesSixImages) {
  tHeader header;
  header.mlCaps = 0x1008;
  header.mlCaps2 = 0x200;
  cLogCapture capture;
  EXPECT_EQ(LoadBytes(MakeFile(header, 6 * 64)), nullptr);
  EXPECT_EQ(capture.CountContaining("File is cubemap but does not contain all faces\n"), 1);
  EXPECT_EQ(LoadBytes(MakeFile(header, 6 * 64), 0, 4), nullptr);
  EXPECT_EQ(capture.CountContaining("File is cubemap but does not contain all faces\n"), 2);

  // One face bit, some of them, or all six: the file holds six images either way.
  for (uint32_t lFaces : {0x400u, 0x400u | 0x2000u, 0xFC00u}) {
    header.mlCaps2 = 0x200 | lFaces;
    std::string sFile = MakeFile(header, 6 * 64);
    for (size_t i = 0; i < 6 * 64; ++i) sFile[sFile.size() - 6 * 64 + i] = static_cast<char>(i / 64 + 1);
    auto pCube = LoadBytes(sFile);
    ASSERT_NE(pCube, nullptr) << std::hex << lFaces;
    ASSERT_EQ(pCube->GetNumOfImages(), 6);
    for (int lFace = 0; lFace < 6; ++lFace) {
      EXPECT_EQ(Bytes(*pCube, lFace, 0), std::vector<unsigned char>(64, static_cast<unsigned char>(lFace + 1)));
    }
  }
  EXPECT_EQ(capture.CountContaining("File is cubemap but does not contain all faces\n"), 2);

  // One face named but only one face's bytes: too short for the six images it reads.
  header.mlCaps2 = 0x200 | 0x400;
  EXPECT_EQ(LoadBytes(MakeFile(header, 64)), nullptr);
  EXPECT_EQ(capture.CountContaining("File is shorter than its image data\n"), 1);

  // Without the complex bit in caps the cube map bits are not read: one image, face bits or not.
  header.mlCaps = 0x1000;
  for (uint32_t lCaps2 : {0x200u, 0xFE00u}) {
    header.mlCaps2 = lCaps2;
    auto pFlat = LoadBytes(MakeFile(header, 64));
    ASSERT_NE(pFlat, nullptr) << std::hex << lCaps2;
    EXPECT_EQ(pFlat->GetNumOfImages(), 1);
  }
  EXPECT_EQ(capture.CountContaining("File is cubemap but does not contain all faces\n"), 2);
}

TEST_F(BitmapLoaderDDSTest, Save_WritesTheHeaderFields) {
  auto pDxt = MakeBitmap(cVector3l(16, 8, 1), ePixelFormat_DXT1, 2);
  const tWString sPath = mFolder.Path("out.dds");
  ASSERT_TRUE(mLoader.SaveBitmap(pDxt.get(), sPath, 0));
  std::string sFile = ReadFile(sPath);
  ASSERT_EQ(sFile.size(), 128u + 64 + 16);
  EXPECT_EQ(sFile.substr(0, 4), "DDS ");
  EXPECT_EQ(GetU32(sFile, 4), 124u);
  EXPECT_EQ(GetU32(sFile, 8), 0x1007u | 0x20000 | 0x80000);
  EXPECT_EQ(GetU32(sFile, 12), 8u);
  EXPECT_EQ(GetU32(sFile, 16), 16u);
  EXPECT_EQ(GetU32(sFile, 20), 8u * 4) << "linear size";
  EXPECT_EQ(GetU32(sFile, 28), 2u);
  EXPECT_EQ(GetU32(sFile, 80), 0x4u);
  EXPECT_EQ(GetU32(sFile, 84), Code("DXT1"));
  EXPECT_EQ(GetU32(sFile, 108), 0x401008u);

  auto pVolume = MakeBitmap(cVector3l(3, 2, 2), ePixelFormat_RGB, 1);
  ASSERT_TRUE(mLoader.SaveBitmap(pVolume.get(), sPath, 0));
  sFile = ReadFile(sPath);
  EXPECT_EQ(GetU32(sFile, 8), 0x1007u | 0x800000 | 0x8);
  EXPECT_EQ(GetU32(sFile, 20), 9u) << "pitch";
  EXPECT_EQ(GetU32(sFile, 24), 2u);
  EXPECT_EQ(GetU32(sFile, 80), 0x40u);
  EXPECT_EQ(GetU32(sFile, 88), 24u);
  EXPECT_EQ(GetU32(sFile, 92), 0x00FF0000u);
  EXPECT_EQ(GetU32(sFile, 100), 0x000000FFu);
  EXPECT_EQ(GetU32(sFile, 108), 0x1000u);
}

// The pitch or linear size word and the flag naming it, per kind of format: block bytes (8 for
// DXT1, 16 for the others) times the blocks across for compressed data, the row's bytes
// otherwise, float formats included.
TEST_F(BitmapLoaderDDSTest, Save_WritesThePitchOrLinearSizeOfEveryKindOfFormat) {
  struct tCase {
    ePixelFormat mFormat;
    cVector3l mvSize;
    uint32_t mlPitch, mlFlags;
  };
  const tCase vCases[] = {
      {ePixelFormat_DXT1, {13, 4, 1}, 8 * 4, 0x1007 | 0x80000},
      {ePixelFormat_DXT5, {13, 4, 1}, 16 * 4, 0x1007 | 0x80000},
      {ePixelFormat_3DC, {1, 4, 1}, 16 * 1, 0x1007 | 0x80000},
      {ePixelFormat_RGBA16, {3, 2, 1}, 3 * 8, 0x1007 | 0x8},
      {ePixelFormat_RGBA32, {5, 1, 1}, 5 * 16, 0x1007 | 0x8},
      {ePixelFormat_R16, {7, 1, 1}, 7 * 2, 0x1007 | 0x8},
      {ePixelFormat_Alpha, {7, 3, 1}, 7, 0x1007 | 0x8},
      {ePixelFormat_BGRA, {3, 3, 1}, 3 * 4, 0x1007 | 0x8},
  };
  const tWString sPath = mFolder.Path("pitch.dds");
  for (const tCase& c : vCases) {
    auto pBitmap = MakeBitmap(c.mvSize, c.mFormat);
    ASSERT_TRUE(mLoader.SaveBitmap(pBitmap.get(), sPath, 0)) << c.mFormat;
    const std::string sFile = ReadFile(sPath);
    ASSERT_GE(sFile.size(), 128u) << c.mFormat;
    EXPECT_EQ(GetU32(sFile, 8), c.mlFlags) << c.mFormat;
    EXPECT_EQ(GetU32(sFile, 20), c.mlPitch) << c.mFormat;
  }
}

TEST_F(BitmapLoaderDDSTest, Save_WithFlipFlagWritesRowsBottomUp) {
  auto pBitmap = MakeBitmap(cVector3l(2, 3, 1), ePixelFormat_BGRA, 1);
  const tWString sPath = mFolder.Path("out.dds");
  ASSERT_TRUE(mLoader.SaveBitmap(pBitmap.get(), sPath, 1));
  auto pLoaded = Load(sPath);
  ASSERT_NE(pLoaded, nullptr);
  const tBytes vSaved = Bytes(*pBitmap), vLoaded = Bytes(*pLoaded);
  ASSERT_EQ(vLoaded.size(), 24u);
  for (int lRow = 0; lRow < 3; ++lRow) {
    EXPECT_TRUE(std::equal(vLoaded.begin() + lRow * 8, vLoaded.begin() + lRow * 8 + 8, vSaved.begin() + (2 - lRow) * 8));
  }
}

// Each level is flipped on its own rows: the width halves from level to level, and a row of
// compressed data is a row of blocks.
TEST_F(BitmapLoaderDDSTest, Save_WithFlipFlagFlipsEveryLevelByItsOwnRows) {
  struct tCase {
    ePixelFormat mFormat;
    cVector3l mvSize;
    int mlMips;
    std::vector<size_t> mvRowBytes;  // per level
  };
  const tCase vCases[] = {{ePixelFormat_RGBA, {4, 2, 1}, 2, {16, 8}},
                          {ePixelFormat_DXT1, {8, 8, 1}, 2, {16, 8}},
                          {ePixelFormat_DXT5, {8, 12, 1}, 2, {32, 16}}};
  const tWString sPath = mFolder.Path("out.dds");
  for (const tCase& c : vCases) {
    auto pBitmap = MakeBitmap(c.mvSize, c.mFormat, c.mlMips);
    ASSERT_TRUE(mLoader.SaveBitmap(pBitmap.get(), sPath, 1));
    const std::string sFile = ReadFile(sPath);
    size_t lAt = 128;
    for (int lMip = 0; lMip < c.mlMips; ++lMip) {
      const tBytes vSaved = Bytes(*pBitmap, 0, lMip);
      const size_t lRow = c.mvRowBytes[size_t(lMip)], lRows = vSaved.size() / lRow;
      ASSERT_EQ(lRows * lRow, vSaved.size());
      tBytes vExpected;
      for (size_t r = lRows; r > 0; --r)
        vExpected.insert(vExpected.end(), vSaved.begin() + (r - 1) * lRow, vSaved.begin() + r * lRow);
      ASSERT_LE(lAt + vExpected.size(), sFile.size());
      EXPECT_EQ(tBytes(sFile.begin() + lAt, sFile.begin() + lAt + vExpected.size()), vExpected)
          << "format " << c.mFormat << " mip " << lMip;
      lAt += vExpected.size();
    }
    EXPECT_EQ(lAt, sFile.size());
  }
}

TEST_F(BitmapLoaderDDSTest, Save_KeepsOnlyTheFirstOfTwoImages) {
  // Only six images make a cube map: any other count saves the first image alone, more than six too.
  for (int lImages : {2, 7}) {
    auto pBitmap = MakeBitmap(cVector3l(2, 2, 1), ePixelFormat_RGBA, 1, lImages);
    const tWString sPath = mFolder.Path("out.dds");
    ASSERT_TRUE(mLoader.SaveBitmap(pBitmap.get(), sPath, 0));
    const std::string sFile = ReadFile(sPath);
    EXPECT_EQ(sFile.size(), 128u + 16) << lImages;
    EXPECT_EQ(GetU32(sFile, 108), 0x1000u) << lImages;
    EXPECT_EQ(GetU32(sFile, 112), 0u) << lImages;
    auto pLoaded = Load(sPath);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetNumOfImages(), 1);
    EXPECT_EQ(Bytes(*pLoaded), Bytes(*pBitmap, 0, 0));
  }
}

TEST_F(BitmapLoaderDDSTest, Save_RefusesUnsupportedFormatsAndMissingData) {
  cLogCapture capture;
  const tWString sPath = mFolder.Path("out.dds");
  auto pLA = MakeBitmap(cVector3l(2, 2, 1), ePixelFormat_LuminanceAlpha);
  EXPECT_FALSE(mLoader.SaveBitmap(pLA.get(), sPath, 0));
  EXPECT_EQ(capture.Count("ERROR: Failed to save bitmap '" + cSystem::WideToUtf8(sPath) +
                          "'. Support for file format has not been implemented\n"),
            1);
  EXPECT_FALSE(mLoader.SaveBitmap(nullptr, sPath, 0));
  // Every other format the writer has no pixel format block for is refused the same way.
  for (ePixelFormat format : {ePixelFormat_Unknown, ePixelFormat_Depth16, ePixelFormat_Depth24, ePixelFormat_Depth32,
                              ePixelFormat_Alpha16, ePixelFormat_Luminance16, ePixelFormat_LuminanceAlpha16,
                              ePixelFormat_RGB16, ePixelFormat_Alpha32, ePixelFormat_Luminance32,
                              ePixelFormat_LuminanceAlpha32, ePixelFormat_RGB32, ePixelFormat_RGBA32UInt,
                              ePixelFormat_Depth24Stencil8}) {
    capture.Clear();
    auto pOther = MakeBitmap(cVector3l(2, 2, 1), format);
    EXPECT_FALSE(mLoader.SaveBitmap(pOther.get(), sPath, 0)) << format;
    EXPECT_EQ(capture.Count("ERROR: Failed to save bitmap '" + cSystem::WideToUtf8(sPath) +
                            "'. Support for file format has not been implemented\n"),
              1)
        << format;
    EXPECT_EQ(capture.Lines().size(), 1u) << format;
  }
  EXPECT_FALSE(cSystem::FileExists(sPath));
  capture.Clear();

  auto pShort = MakeBitmap(cVector3l(4, 4, 1), ePixelFormat_RGBA, 2);
  pShort->GetData(0, 1)->SetData(tBytes(3, 0).data(), 3);
  EXPECT_FALSE(mLoader.SaveBitmap(pShort.get(), sPath, 0));
  EXPECT_EQ(capture.CountContaining("Image 0, mip level 1 lacks its data"), 1);
  EXPECT_FALSE(cSystem::FileExists(sPath));

  auto pRGBA = MakeBitmap(cVector3l(2, 2, 1), ePixelFormat_RGBA);
  const tWString sNoFolder = mFolder.Path("missing/folder/out.dds");
  EXPECT_FALSE(mLoader.SaveBitmap(pRGBA.get(), sNoFolder, 0));
  EXPECT_EQ(capture.CountContaining("'. Could not open file\n"), 1);
  EXPECT_EQ(capture.Count("ERROR: Failed to save bitmap '" + cSystem::WideToUtf8(sNoFolder) + "'. Could not open file\n"),
            1);
}

TEST_F(BitmapLoaderDDSTest, Load_ReportsBadMagicUnlessSilenced) {
  cLogCapture capture;
  const tWString sPath = mFolder.Write("test.dds", "ABCD" + std::string(200, '\0'));
  EXPECT_EQ(Load(sPath), nullptr);
  EXPECT_EQ(capture.Count("ERROR: DDS File '" + cSystem::WideToUtf8(sPath) + "' has bad magic number 44434241\n"), 1);
  capture.Clear();
  EXPECT_EQ(Load(sPath, 2), nullptr);
  EXPECT_EQ(Load(sPath, 2, 64), nullptr);
  EXPECT_EQ(Load(mFolder.Path("none.dds"), 2), nullptr);
  EXPECT_TRUE(capture.Lines().empty());
  EXPECT_EQ(Load(mFolder.Path("none.dds")), nullptr);
  EXPECT_EQ(capture.CountContaining("Could not load file '"), 1);
}

// A whole load of a file with nothing in it fails as one that could not be read; a file too short
// for the magic shows what it has of it, nothing read counting as 0. A partial load says nothing
// of an empty file (the texture streamer asks again later) but does of a wrong start.
TEST_F(BitmapLoaderDDSTest, Load_EmptyOrTooShortFilesFailWithTheirMessage) {
  struct tCase {
    const char* msName;
    std::string msContent;
    std::string msWholeLine, msPartialLine;  // after "ERROR: " and before "'..."; empty: no line
  };
  const tCase vCases[] = {
      {"empty.dds", "", "Could not load file '%s'\n", ""},
      {"two.dds", "DD", "DDS File '%s' has bad magic number 0\n", "DDS File '%s' has bad magic number 0\n"},
      {"magic.dds", "DDS ", "Failed to load dds file '%s'. File is shorter than its header\n",
       "Failed to load dds file '%s'. File is shorter than its header\n"},
  };
  for (const tCase& c : vCases) {
    const tWString sPath = mFolder.Write(c.msName, c.msContent);
    const std::string sFile = cSystem::WideToUtf8(sPath);
    for (int lMaxSize : {0, 64}) {
      cLogCapture capture;
      EXPECT_EQ(Load(sPath, 0, lMaxSize), nullptr) << c.msName << " " << lMaxSize;
      const std::string& sLine = lMaxSize == 0 ? c.msWholeLine : c.msPartialLine;
      if (sLine.empty()) {
        EXPECT_TRUE(capture.Lines().empty()) << c.msName << " " << lMaxSize;
        continue;
      }
      char sExpected[512];
      std::snprintf(sExpected, sizeof(sExpected), sLine.c_str(), sFile.c_str());
      EXPECT_EQ(capture.Count(std::string("ERROR: ") + sExpected), 1) << c.msName << " " << lMaxSize;
      EXPECT_EQ(capture.Lines().size(), 1u) << c.msName << " " << lMaxSize;
    }
  }
}

// The silencing flag covers the inner messages too, in whole and partial loads alike.
TEST_F(BitmapLoaderDDSTest, Load_SilencedKeepsTheInnerMessagesToo) {
  tHeader unknown;
  unknown.mlPfFlags = 0x4;
  unknown.mlFourCC = Code("XYZW");
  tHeader cube;
  cube.mlCaps = 0x1008;
  cube.mlCaps2 = 0x200;
  tHeader shortData;
  cLogCapture capture;
  for (const auto& [header, lBytes] : {std::make_pair(unknown, size_t(64)), std::make_pair(cube, size_t(6 * 64)),
                                       std::make_pair(shortData, size_t(10))}) {
    for (int lMaxSize : {0, 4}) {
      EXPECT_EQ(LoadBytes(MakeFile(header, lBytes), 2, lMaxSize), nullptr) << lMaxSize;
      EXPECT_EQ(LoadBytes(MakeFile(header, lBytes), 2 | 4, lMaxSize), nullptr) << lMaxSize;
    }
  }
  EXPECT_TRUE(capture.Lines().empty());
  // Unsilenced, each is reported once per load.
  EXPECT_EQ(LoadBytes(MakeFile(unknown, 64)), nullptr);
  EXPECT_EQ(LoadBytes(MakeFile(cube, 6 * 64), 0, 4), nullptr);
  EXPECT_EQ(capture.CountContaining("ERROR: Failed to load dds file '"), 2);
}

TEST_F(BitmapLoaderDDSTest, Load_MessagesNameTheFileWordForWord) {
  cLogCapture capture;
  const tWString sMissing = mFolder.Path("none.dds");
  EXPECT_EQ(Load(sMissing), nullptr);
  EXPECT_EQ(capture.Count("ERROR: Could not load file '" + cSystem::WideToUtf8(sMissing) + "'\n"), 1);

  // An inner message follows the file's name on the same line.
  tHeader header;
  header.mlPfFlags = 0x4;
  header.mlFourCC = Code("XYZW");
  const tWString sOdd = mFolder.Write("odd.dds", MakeFile(header, 64));
  for (int lMaxSize : {0, 64}) EXPECT_EQ(Load(sOdd, 0, lMaxSize), nullptr) << lMaxSize;
  EXPECT_EQ(capture.Count("ERROR: Failed to load dds file '" + cSystem::WideToUtf8(sOdd) +
                          "'. DDS File could not be loaded! Unknown format!\n"),
            2);
  EXPECT_EQ(capture.Lines().size(), 3u);
}

// A cube map without a face bit is refused by the whole line, in a whole load and a partial one.
TEST_F(BitmapLoaderDDSTest, Load_CubeMapWithoutFacesSaysSoWordForWord) {
  tHeader header;
  header.mlCaps = 0x1008;
  header.mlCaps2 = 0x200;
  const tWString sPath = mFolder.Write("cube.dds", MakeFile(header, 6 * 64));
  cLogCapture capture;
  for (int lMaxSize : {0, 64}) EXPECT_EQ(Load(sPath, 0, lMaxSize), nullptr) << lMaxSize;
  EXPECT_EQ(capture.Count("ERROR: Failed to load dds file '" + cSystem::WideToUtf8(sPath) +
                          "'. File is cubemap but does not contain all faces\n"),
            2);
  EXPECT_EQ(capture.Lines().size(), 2u);
}

// Every load and save closes the file it opened, whether it gave a bitmap or not: whole, read in
// pieces or partial; a good file, one with a bad start, one of an unknown format, one whose levels
// are all too large; a save, and a save the loader reads back.
TEST_F(BitmapLoaderDDSTest, LoadsAndSavesLeaveNoFileOpen) {
  auto pSaved = MakeBitmap(cVector3l(16, 16, 1), ePixelFormat_RGBA, 5);
  const tWString sGood = mFolder.Path("good.dds");
  ASSERT_TRUE(mLoader.SaveBitmap(pSaved.get(), sGood, 0));
  EXPECT_EQ(test::OpenFilesIn(mFolder.Root()), std::vector<std::string>());
  ASSERT_TRUE(mLoader.SaveBitmap(pSaved.get(), sGood, 1));
  EXPECT_EQ(test::OpenFilesIn(mFolder.Root()), std::vector<std::string>());
  ASSERT_TRUE(mLoader.SaveBitmap(pSaved.get(), sGood, 0));

  tHeader unknown;
  unknown.mlPfFlags = 0x4;
  unknown.mlFourCC = Code("XYZW");
  tHeader single;
  single.mlWidth = single.mlHeight = 128;
  const tWString sBadMagic = mFolder.Write("magic.dds", "ABCD" + std::string(200, '\0'));
  const tWString sUnknown = mFolder.Write("unknown.dds", MakeFile(unknown, 64));
  const tWString sTooLarge = mFolder.Write("large.dds", MakeFile(single, 128 * 128 * 4));
  struct tCase {
    tWString msPath;
    int mlFlags, mlMaxSize;
    bool mbLoads;
  };
  const tCase vCases[] = {
      {sGood, 0, 0, true},      {sGood, 4, 0, true},       {sGood, 0, 4, true},       {sGood, 0, 2, true},
      {sBadMagic, 0, 0, false}, {sBadMagic, 2, 64, false}, {sUnknown, 0, 0, false},   {sUnknown, 4, 0, false},
      {sUnknown, 0, 64, false}, {sTooLarge, 0, 64, false}, {sTooLarge, 0, 0, true},
  };
  cLogCapture capture;
  for (const tCase& c : vCases) {
    SCOPED_TRACE(cSystem::WideToUtf8(c.msPath) + " flags " + std::to_string(c.mlFlags) + " max " +
                 std::to_string(c.mlMaxSize));
    auto pLoaded = Load(c.msPath, c.mlFlags, c.mlMaxSize);
    EXPECT_EQ(pLoaded != nullptr, c.mbLoads);
    EXPECT_EQ(test::OpenFilesIn(mFolder.Root()), std::vector<std::string>());
  }
  // A partial load of the saved chain keeps the levels no larger than its maximum: 4 x 4 down.
  auto pPartial = Load(sGood, 0, 4);
  ASSERT_NE(pPartial, nullptr);
  EXPECT_EQ(pPartial->GetSize(), cVector3l(4, 4, 1));
  ASSERT_EQ(pPartial->GetNumOfMipMaps(), 3);
  EXPECT_EQ(Bytes(*pPartial, 0, 0), Bytes(*pSaved, 0, 2));
}

struct tFormatCase {
  const char* msName;
  uint32_t mlPfFlags, mlFourCC, mlBitCount, mlRedMask;
  bool mbExtension;
  uint32_t mlExtensionFormat;
  ePixelFormat mExpected;  // Unknown: the load fails with the unknown-format message
  int mlBytesPerPixel;
};

class BitmapLoaderDDSFormatTest : public BitmapLoaderDDSTest, public ::testing::WithParamInterface<tFormatCase> {};

TEST_P(BitmapLoaderDDSFormatTest, PixelFormatComesFromFourCCOrMasks) {
  const tFormatCase& c = GetParam();
  tHeader header;
  header.mlPfFlags = c.mlPfFlags;
  header.mlFourCC = c.mlFourCC;
  header.mlBitCount = c.mlBitCount;
  header.mlRedMask = c.mlRedMask;
  header.mbExtension = c.mbExtension;
  header.mlExtensionFormat = c.mlExtensionFormat;
  cLogCapture capture;
  auto pBitmap = LoadBytes(MakeFile(header, 4 * 4 * 16));
  if (c.mExpected == ePixelFormat_Unknown) {
    EXPECT_EQ(pBitmap, nullptr);
    EXPECT_EQ(capture.CountContaining("'. DDS File could not be loaded! Unknown format!\n"), 1);
    return;
  }
  ASSERT_NE(pBitmap, nullptr);
  EXPECT_EQ(pBitmap->GetPixelFormat(), c.mExpected);
  EXPECT_EQ(pBitmap->GetBytesPerPixel(), c.mlBytesPerPixel);
  // The block formats are marked compressed; the float and 8-bit ones are not.
  EXPECT_EQ(pBitmap->IsCompressed(), c.mExpected >= ePixelFormat_DXT1 && c.mExpected <= ePixelFormat_3DC);
  // The header's depth of 0 stands for 1.
  EXPECT_EQ(pBitmap->GetSize(), cVector3l(4, 4, 1));
  // A partial load reads the same headers, the extension too, and keeps the one level that fits.
  auto pPartial = LoadBytes(MakeFile(header, 4 * 4 * 16), 0, 4);
  ASSERT_NE(pPartial, nullptr);
  EXPECT_EQ(pPartial->GetPixelFormat(), c.mExpected);
  EXPECT_EQ(pPartial->GetBytesPerPixel(), c.mlBytesPerPixel);
  EXPECT_EQ(pPartial->IsCompressed(), pBitmap->IsCompressed());
  EXPECT_EQ(Bytes(*pPartial), Bytes(*pBitmap));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapLoaderDDSFormatTest,
    ::testing::Values(tFormatCase{"DXT1", 0x4, Code("DXT1"), 0, 0, false, 0, ePixelFormat_DXT1, 1},
                      tFormatCase{"DXT5", 0x4, Code("DXT5"), 0, 0, false, 0, ePixelFormat_DXT5, 1},
                      tFormatCase{"DXT4", 0x4, Code("DXT4"), 0, 0, false, 0, ePixelFormat_DXT5, 1},
                      tFormatCase{"DXT2", 0x4, Code("DXT2"), 0, 0, false, 0, ePixelFormat_DXT3, 1},
                      tFormatCase{"DXT3", 0x4, Code("DXT3"), 0, 0, false, 0, ePixelFormat_DXT3, 1},
                      tFormatCase{"ATI2", 0x4, Code("ATI2"), 16, 0, false, 0, ePixelFormat_3DC, 2},
                      tFormatCase{"BC5U", 0x4, Code("BC5U"), 0, 0, false, 0, ePixelFormat_3DC, 1},
                      tFormatCase{"DXT1BitCount64", 0x4, Code("DXT1"), 64, 0, false, 0, ePixelFormat_DXT1, 8},
                      tFormatCase{"DXT5BitCount7", 0x4, Code("DXT5"), 7, 0, false, 0, ePixelFormat_DXT5, 1},
                      // A bit count past any pixel is held to the widest, 16 bytes.
                      tFormatCase{"DXT5HugeBitCount", 0x4, Code("DXT5"), 0xFFFFFFFFu, 0, false, 0, ePixelFormat_DXT5,
                                  16},
                      tFormatCase{"DX10Bc5", 0x4, Code("DX10"), 0, 0, true, 83, ePixelFormat_3DC, 1},
                      tFormatCase{"DX10Other", 0x4, Code("DX10"), 0, 0, true, 71, ePixelFormat_Unknown, 0},
                      // The extension header is there only with the FourCC flag alone: with another flag
                      // beside it the 20 bytes are no header, and "DX10" alone names no format.
                      tFormatCase{"DX10WithAnotherFlag", 0x5, Code("DX10"), 0, 0, true, 83, ePixelFormat_Unknown, 0},
                      tFormatCase{"R16F", 0x4, 111, 0, 0, false, 0, ePixelFormat_R16, 2},
                      tFormatCase{"RG16F", 0x4, 112, 0, 0, false, 0, ePixelFormat_RG16, 4},
                      tFormatCase{"RGBA16F", 0x4, 113, 0, 0, false, 0, ePixelFormat_RGBA16, 8},
                      tFormatCase{"RGBA32F", 0x4, 116, 0, 0, false, 0, ePixelFormat_RGBA32, 16},
                      tFormatCase{"UnknownFourCC", 0x4, Code("XYZW"), 0, 0, false, 0, ePixelFormat_Unknown, 0},
                      tFormatCase{"RGBA", 0x41, 0, 32, 0xFF, false, 0, ePixelFormat_RGBA, 4},
                      tFormatCase{"BGRA", 0x41, 0, 32, 0xFF0000, false, 0, ePixelFormat_BGRA, 4},
                      tFormatCase{"RGB", 0x40, 0, 24, 0xFF, false, 0, ePixelFormat_RGB, 3},
                      tFormatCase{"BGR", 0x40, 0, 24, 0xFF0000, false, 0, ePixelFormat_BGR, 3},
                      tFormatCase{"Luminance", 0x20000, 0, 8, 0xFF, false, 0, ePixelFormat_Alpha, 1},
                      tFormatCase{"Alpha", 0x2, 0, 8, 0, false, 0, ePixelFormat_Alpha, 1},
                      tFormatCase{"AlphaPixels8", 0x1, 0, 8, 0, false, 0, ePixelFormat_Alpha, 1},
                      tFormatCase{"Rgb8", 0x40, 0, 8, 0xE0, false, 0, ePixelFormat_Alpha, 1},
                      tFormatCase{"Rgb8WithAlpha", 0x41, 0, 8, 0, false, 0, ePixelFormat_Unknown, 0},
                      // Both alpha flags without RGB, as the writer marks Alpha and Luminance; the RGB flag
                      // with the alpha flag; the luminance flag whatever else is set beside it.
                      tFormatCase{"BothAlphaFlags8", 0x3, 0, 8, 0, false, 0, ePixelFormat_Alpha, 1},
                      tFormatCase{"Rgb8WithAlphaFlag", 0x42, 0, 8, 0, false, 0, ePixelFormat_Unknown, 0},
                      tFormatCase{"LuminanceWithRgbAndAlpha8", 0x20041, 0, 8, 0xFF, false, 0, ePixelFormat_Alpha, 1},
                      tFormatCase{"Plain8", 0x0, 0, 8, 0, false, 0, ePixelFormat_Unknown, 0},
                      tFormatCase{"Rgb24WithAlpha", 0x41, 0, 24, 0xFF, false, 0, ePixelFormat_Unknown, 0},
                      tFormatCase{"XRGB", 0x40, 0, 32, 0xFF0000, false, 0, ePixelFormat_Unknown, 0},
                      tFormatCase{"Rgb16", 0x40, 0, 16, 0xF800, false, 0, ePixelFormat_Unknown, 0}),
    [](const ::testing::TestParamInfo<tFormatCase>& aInfo) { return std::string(aInfo.param.msName); });

TEST_F(BitmapLoaderDDSTest, MipCountFlagWithZeroCount_GivesNoDataBlocks) {
  tHeader header;
  header.mlFlags |= 0x20000;
  header.mlMipCount = 0;
  auto pBitmap = LoadBytes(MakeFile(header, 64));
  ASSERT_NE(pBitmap, nullptr);
  EXPECT_EQ(pBitmap->GetNumOfMipMaps(), 0);
  EXPECT_EQ(pBitmap->GetData(0, 0), nullptr);
  EXPECT_EQ(pBitmap->GetTotalDataSize(), 0);
  // A partial load has no level left to keep: null, and nothing is said.
  {
    cLogCapture capture;
    EXPECT_EQ(LoadBytes(MakeFile(header, 64), 0, 64), nullptr);
    EXPECT_TRUE(capture.Lines().empty());
  }

  // Without the flag the count is not read.
  header.mlFlags = 0x1007;
  header.mlMipCount = 5;
  pBitmap = LoadBytes(MakeFile(header, 64));
  ASSERT_NE(pBitmap, nullptr);
  EXPECT_EQ(pBitmap->GetNumOfMipMaps(), 1);
}

// The words the reader passes over: the header's size and pitch, its reserved words, caps3, caps4
// and the last reserved word, the pixel format's size, its masks but the red one, and the
// extension's four words after its format code; and the bits of the flags and caps it does not
// look at. Whatever they hold, whole and partial loads give the same bitmap.
TEST_F(BitmapLoaderDDSTest, Load_IgnoresTheWordsItDoesNotRead) {
  struct tCase {
    const char* msName;
    tHeader mHeader;
  };
  tHeader extension;
  extension.mlPfFlags = 0x4;
  extension.mlFourCC = Code("DX10");
  extension.mbExtension = true;
  extension.mlExtensionFormat = 83;
  const tCase vCases[] = {{"plain", tHeader{}}, {"extension", extension}};
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    const std::string sClean = MakeFile(c.mHeader, 64);
    std::string sNoisy = sClean;
    std::vector<size_t> vIgnored = {4, 20, 76, 116, 120, 124};  // file offsets: the header starts at 4
    for (size_t lAt = 32; lAt < 76; lAt += 4) vIgnored.push_back(lAt);
    if (c.mHeader.mbExtension)
      for (size_t lAt = 132; lAt < 148; lAt += 4) vIgnored.push_back(lAt);
    for (size_t lAt : vIgnored) PutU32(sNoisy, lAt, 0xDEADBEEFu ^ uint32_t(lAt));
    // Only the red mask tells the 8-bit orders apart: the green, blue and alpha masks are not read.
    for (size_t lAt : {96, 100, 104}) PutU32(sNoisy, lAt, 0x0F0F0F0Fu ^ uint32_t(lAt));
    // Of the header's flags, caps and caps2 only the mip-count, complex and cube-map bits are read:
    // every other bit set changes nothing.
    PutU32(sNoisy, 8, ~0x20000u);
    PutU32(sNoisy, 108, ~0x8u);
    PutU32(sNoisy, 112, ~0x200u);
    for (int lMaxSize : {0, 4}) {
      cLogCapture capture;
      auto pClean = LoadBytes(sClean, 0, lMaxSize);
      auto pNoisy = LoadBytes(sNoisy, 0, lMaxSize);
      ASSERT_NE(pClean, nullptr) << lMaxSize;
      ASSERT_NE(pNoisy, nullptr) << lMaxSize;
      EXPECT_EQ(pNoisy->GetPixelFormat(), pClean->GetPixelFormat()) << lMaxSize;
      EXPECT_EQ(pNoisy->GetSize(), cVector3l(4, 4, 1)) << lMaxSize;
      EXPECT_EQ(pNoisy->GetNumOfImages(), 1) << lMaxSize;
      EXPECT_EQ(pNoisy->GetNumOfMipMaps(), 1) << lMaxSize;
      EXPECT_EQ(Bytes(*pNoisy), Bytes(*pClean)) << lMaxSize;
      EXPECT_EQ(Bytes(*pNoisy).size(), c.mHeader.mbExtension ? 16u : 64u) << lMaxSize;
      EXPECT_TRUE(capture.Lines().empty()) << lMaxSize;
    }
  }
}

TEST_F(BitmapLoaderDDSTest, ChunkedRead_GivesTheSameBitmap) {
  auto pSaved = MakeBitmap(cVector3l(16, 16, 1), ePixelFormat_RGBA, 5);
  const tWString sPath = mFolder.Path("out.dds");
  ASSERT_TRUE(mLoader.SaveBitmap(pSaved.get(), sPath, 0));
  auto pLoaded = Load(sPath, 4);
  ASSERT_NE(pLoaded, nullptr);
  for (int lMip = 0; lMip < 5; ++lMip) EXPECT_EQ(Bytes(*pLoaded, 0, lMip), Bytes(*pSaved, 0, lMip));
}

// Flag 4 reads a whole file in pieces of 1 MiB with a 1 ms pause between them: a file of three
// pieces makes two pauses a load. Without the flag, and in a partial load, it is read at once.
// Counted as the times the thread went to sleep, not timed: a busy machine slows the loads down
// but does not put the thread to sleep.
TEST_F(BitmapLoaderDDSTest, ChunkedFlagPausesBetweenPiecesOfOneMebibyte) {
  auto pSaved = MakeBitmap(cVector3l(1024, 640, 1), ePixelFormat_RGBA, 1);
  const tWString sPath = mFolder.Path("big.dds");
  ASSERT_TRUE(mLoader.SaveBitmap(pSaved.get(), sPath, 0));
  ASSERT_GT(ReadFile(sPath).size(), 2u * 0x100000);
  ASSERT_LE(ReadFile(sPath).size(), 3u * 0x100000);

  constexpr int kLoads = 5;
  auto LoadAndCompare = [&](int alFlags, int alMaxSize) {
    auto pLoaded = Load(sPath, alFlags, alMaxSize);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(Bytes(*pLoaded), Bytes(*pSaved));
  };
  auto Sleeps = [&](int alFlags, int alMaxSize) {
    const test::tThreadTimes start = test::tThreadTimes::Now();
    for (int i = 0; i < kLoads; ++i) LoadAndCompare(alFlags, alMaxSize);
    return test::tThreadTimes::Now().mlSleeps - start.mlSleeps;
  };
  EXPECT_GE(Sleeps(4, 0), 2 * kLoads);
  EXPECT_LT(Sleeps(0, 0), kLoads);
  EXPECT_LT(Sleeps(4, 4096), kLoads);
}

// The loader keeps nothing between calls: one loader serves a whole load and a partial load on
// two threads at once, each getting its own file's bytes.
TEST_F(BitmapLoaderDDSTest, OneLoaderServesTwoThreadsAtOnce) {
  auto pChain = MakeBitmap(cVector3l(64, 64, 1), ePixelFormat_DXT5, 7);
  auto pCube = MakeBitmap(cVector3l(16, 16, 1), ePixelFormat_BGRA, 5, 6);
  const tWString sChain = mFolder.Path("chain.dds"), sCube = mFolder.Path("cube.dds");
  ASSERT_TRUE(mLoader.SaveBitmap(pChain.get(), sChain, 0));
  ASSERT_TRUE(mLoader.SaveBitmap(pCube.get(), sCube, 0));

  constexpr int kLoads = 40;
  int vWrong[2] = {0, 0};
  auto Whole = [&] {
    for (int i = 0; i < kLoads; ++i) {
      std::unique_ptr<cBitmap> pLoaded(mLoader.LoadBitmap(sCube, 0, 0));
      bool bSame = pLoaded && pLoaded->GetNumOfImages() == 6 && pLoaded->GetNumOfMipMaps() == 5;
      for (int lFace = 0; bSame && lFace < 6; ++lFace)
        for (int lMip = 0; bSame && lMip < 5; ++lMip) bSame = Bytes(*pLoaded, lFace, lMip) == Bytes(*pCube, lFace, lMip);
      if (!bSame) ++vWrong[0];
    }
  };
  auto Partial = [&] {
    for (int i = 0; i < kLoads; ++i) {
      // At most 16: the levels from 16 x 16 on, five of them.
      std::unique_ptr<cBitmap> pLoaded(mLoader.LoadBitmap(sChain, 0, 16));
      bool bSame = pLoaded && pLoaded->GetSize() == cVector3l(16, 16, 1) && pLoaded->GetNumOfMipMaps() == 5;
      for (int lMip = 0; bSame && lMip < 5; ++lMip) bSame = Bytes(*pLoaded, 0, lMip) == Bytes(*pChain, 0, lMip + 2);
      if (!bSame) ++vWrong[1];
    }
  };
  std::thread other(Partial);
  Whole();
  other.join();
  EXPECT_EQ(vWrong[0], 0) << "whole loads";
  EXPECT_EQ(vWrong[1], 0) << "partial loads";
}

TEST_F(BitmapLoaderDDSTest, MaximumSize_KeepsOnlyTheLevelsNoLargerThanIt) {
  auto pSaved = MakeBitmap(cVector3l(256, 256, 1), ePixelFormat_DXT5, 9);
  const tWString sPath = mFolder.Path("out.dds");
  ASSERT_TRUE(mLoader.SaveBitmap(pSaved.get(), sPath, 0));

  auto pLoaded = Load(sPath, 0, 64);
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(pLoaded->GetSize(), cVector3l(64, 64, 1));
  ASSERT_EQ(pLoaded->GetNumOfMipMaps(), 7);
  EXPECT_TRUE(pLoaded->IsDataInOneBlock());
  for (int lMip = 0; lMip < 7; ++lMip) EXPECT_EQ(Bytes(*pLoaded, 0, lMip), Bytes(*pSaved, 0, lMip + 2));

  // Every face of a cube map skips the same levels.
  auto pCube = MakeBitmap(cVector3l(8, 8, 1), ePixelFormat_RGBA, 4, 6);
  ASSERT_TRUE(mLoader.SaveBitmap(pCube.get(), sPath, 0));
  pLoaded = Load(sPath, 0, 2);
  ASSERT_NE(pLoaded, nullptr);
  ASSERT_EQ(pLoaded->GetNumOfMipMaps(), 2);
  for (int lFace = 0; lFace < 6; ++lFace) EXPECT_EQ(Bytes(*pLoaded, lFace, 1), Bytes(*pCube, lFace, 3));

  pLoaded = Load(sPath, 0, 1024);
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(pLoaded->GetNumOfMipMaps(), 4);
  // A negative maximum loads the whole file, as 0 does.
  pLoaded = Load(sPath, 0, -1);
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(pLoaded->GetSize(), cVector3l(8, 8, 1));
  ASSERT_EQ(pLoaded->GetNumOfMipMaps(), 4);
  for (int lFace = 0; lFace < 6; ++lFace) EXPECT_EQ(Bytes(*pLoaded, lFace, 0), Bytes(*pCube, lFace, 0));

  // A volume's depth counts like its width and height: 4 x 4 x 16 at most 8 starts at 2 x 2 x 8.
  auto pVolume = MakeBitmap(cVector3l(4, 4, 16), ePixelFormat_RGBA, 3);
  ASSERT_TRUE(mLoader.SaveBitmap(pVolume.get(), sPath, 0));
  pLoaded = Load(sPath, 0, 8);
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(pLoaded->GetSize(), cVector3l(2, 2, 8));
  ASSERT_EQ(pLoaded->GetNumOfMipMaps(), 2);
  EXPECT_EQ(Bytes(*pLoaded, 0, 0), Bytes(*pVolume, 0, 1));
  EXPECT_EQ(Bytes(*pLoaded, 0, 1), Bytes(*pVolume, 0, 2));
  EXPECT_EQ(Bytes(*pLoaded, 0, 1).size(), 1u * 1u * 4u * 4u);

  // The height counts as well: 16 x 64 at most 16 passes over two levels and starts at 4 x 16,
  // the first level whose largest side is no more than 16.
  auto pTall = MakeBitmap(cVector3l(16, 64, 1), ePixelFormat_RGBA, 7);
  ASSERT_TRUE(mLoader.SaveBitmap(pTall.get(), sPath, 0));
  pLoaded = Load(sPath, 0, 16);
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(pLoaded->GetSize(), cVector3l(4, 16, 1));
  ASSERT_EQ(pLoaded->GetNumOfMipMaps(), 5);
  for (int lMip = 0; lMip < 5; ++lMip) EXPECT_EQ(Bytes(*pLoaded, 0, lMip), Bytes(*pTall, 0, lMip + 2)) << lMip;
}

TEST_F(BitmapLoaderDDSTest, MaximumSize_GivesNullSilentlyWhenNoLevelFits) {
  cLogCapture capture;
  const tWString sPath = mFolder.Path("out.dds");
  auto pWide = MakeBitmap(cVector3l(128, 32, 1), ePixelFormat_RGBA, 1);
  ASSERT_TRUE(mLoader.SaveBitmap(pWide.get(), sPath, 0));
  EXPECT_EQ(Load(sPath, 0, 64), nullptr);

  auto pChain = MakeBitmap(cVector3l(16, 16, 1), ePixelFormat_RGBA, 2);
  ASSERT_TRUE(mLoader.SaveBitmap(pChain.get(), sPath, 0));
  EXPECT_EQ(Load(sPath, 0, 4), nullptr);
  EXPECT_EQ(Load(mFolder.Path("none.dds"), 0, 4), nullptr);
  EXPECT_EQ(Load(mFolder.Write("empty.dds"), 0, 4), nullptr);
  EXPECT_TRUE(capture.Lines().empty());
}

struct tBrokenCase {
  const char* msName;
  tHeader mHeader;
  size_t mlDataBytes;
  const char* msMessage;
};

tHeader With(void (*afnChange)(tHeader&)) {
  tHeader header;
  afnChange(header);
  return header;
}

class BitmapLoaderDDSBrokenTest : public BitmapLoaderDDSTest, public ::testing::WithParamInterface<tBrokenCase> {};

TEST_P(BitmapLoaderDDSBrokenTest, IsRefusedWithAMessageBeforeAllocating) {
  const tBrokenCase& c = GetParam();
  const std::string sFile = MakeFile(c.mHeader, c.mlDataBytes);
  for (int lMaxSize : {0, 100000}) {
    cLogCapture capture;
    EXPECT_EQ(LoadBytes(sFile, 0, lMaxSize), nullptr) << lMaxSize;
    EXPECT_EQ(capture.CountContaining(c.msMessage), 1) << lMaxSize;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapLoaderDDSBrokenTest,
    ::testing::Values(
        tBrokenCase{"ShortData", tHeader{}, 63, "File is shorter than its image data\n"},
        tBrokenCase{"ShortMipChain", With([](tHeader& h) { h.mlFlags |= 0x20000; h.mlMipCount = 3; }), 64 + 16,
                    "File is shorter than its image data\n"},
        tBrokenCase{"HugeSize", With([](tHeader& h) { h.mlWidth = h.mlHeight = 0xFFFFFFF0u; }), 64,
                    "'. Image size 4294967280 x 4294967280 x 1 is out of range\n"},
        tBrokenCase{"HugeDepth", With([](tHeader& h) { h.mlDepth = 0x7FFFFFFF; }), 64,
                    "'. Image size 4 x 4 x 2147483647 is out of range\n"},
        // One past the largest side taken, on each axis.
        tBrokenCase{"WidthPastTheLimit", With([](tHeader& h) { h.mlWidth = 32769; }), 64,
                    "'. Image size 32769 x 4 x 1 is out of range\n"},
        tBrokenCase{"HeightPastTheLimit", With([](tHeader& h) { h.mlHeight = 32769; }), 64,
                    "'. Image size 4 x 32769 x 1 is out of range\n"},
        tBrokenCase{"DepthPastTheLimit", With([](tHeader& h) { h.mlDepth = 32769; }), 64,
                    "'. Image size 4 x 4 x 32769 is out of range\n"},
        tBrokenCase{"MipCountPastTheLimit", With([](tHeader& h) { h.mlFlags |= 0x20000; h.mlMipCount = 33; }), 4096,
                    "'. Mip map count 33 is out of range\n"},
        tBrokenCase{"LargeButShort", With([](tHeader& h) { h.mlWidth = h.mlHeight = 32768; h.mlDepth = 32768; }), 64,
                    "File is shorter than its image data\n"},
        tBrokenCase{"ZeroWidth", With([](tHeader& h) { h.mlWidth = 0; }), 64, "'. Image size 0 x 4 x 1 is out of range\n"},
        tBrokenCase{"ZeroHeight", With([](tHeader& h) { h.mlHeight = 0; }), 64, "'. Image size 4 x 0 x 1 is out of range\n"},
        tBrokenCase{"HugeMipCount", With([](tHeader& h) { h.mlFlags |= 0x20000; h.mlMipCount = 0xFFFFFFFFu; }), 64,
                    "Mip map count 4294967295 is out of range\n"},
        tBrokenCase{"ShortCubeMap", With([](tHeader& h) { h.mlCaps = 0x1008; h.mlCaps2 = 0xFE00; }), 5 * 64,
                    "File is shorter than its image data\n"},
        tBrokenCase{"MissingExtension", With([](tHeader& h) { h.mlPfFlags = 0x4; h.mlFourCC = Code("DX10"); }), 0,
                    "File is shorter than its header\n"}),
    [](const ::testing::TestParamInfo<tBrokenCase>& aInfo) { return std::string(aInfo.param.msName); });

// The limits themselves are taken: 32 mip levels (4 x 4 ends at 1 x 1 from the third on).
TEST_F(BitmapLoaderDDSTest, MipCountOfTheLimitLoads) {
  tHeader header;
  header.mlFlags |= 0x20000;
  header.mlMipCount = 32;
  cLogCapture capture;
  auto pBitmap = LoadBytes(MakeFile(header, 64 + 16 + 30 * 4));
  ASSERT_NE(pBitmap, nullptr);
  EXPECT_EQ(pBitmap->GetNumOfMipMaps(), 32);
  EXPECT_EQ(pBitmap->GetData(0, 31)->mlSize, 4);
  EXPECT_EQ(pBitmap->GetTotalDataSize(), 64 + 16 + 30 * 4);
  EXPECT_TRUE(capture.Lines().empty());
}

// A bitmap without a size has no level to write: it is refused by name and no file is made.
TEST_F(BitmapLoaderDDSTest, Save_RefusesABitmapWithoutASize) {
  cLogCapture capture;
  const tWString sPath = mFolder.Path("out.dds");
  cBitmap empty;
  empty.SetPixelFormat(ePixelFormat_RGBA);
  EXPECT_FALSE(mLoader.SaveBitmap(&empty, sPath, 0));
  auto pFlat = MakeBitmap(cVector3l(2, 2, 1), ePixelFormat_RGBA);
  pFlat->SetSize(cVector3l(2, 2, 0));
  EXPECT_FALSE(mLoader.SaveBitmap(pFlat.get(), sPath, 0));
  EXPECT_EQ(capture.Count("ERROR: Failed to save bitmap '" + cSystem::WideToUtf8(sPath) + "'. Bitmap has no size\n"), 2);
  EXPECT_FALSE(cSystem::FileExists(sPath));
}

TEST_F(BitmapLoaderDDSTest, TruncatedOrScrambledFiles_NeverCrash) {
  tHeader header;
  header.mlFlags |= 0x20000;
  header.mlMipCount = 3;
  header.mlCaps = 0x1008;
  header.mlCaps2 = 0xFE00;
  const std::string sGood = MakeFile(header, 6 * (64 + 16 + 4));
  ASSERT_NE(LoadBytes(sGood), nullptr);

  cLogCapture capture;
  for (size_t lLength = 0; lLength < sGood.size(); lLength += 7) {
    EXPECT_EQ(LoadBytes(sGood.substr(0, lLength), 2), nullptr) << lLength;
    EXPECT_EQ(LoadBytes(sGood.substr(0, lLength), 2, 2), nullptr) << lLength;
  }
  // Every header byte set to extreme values in turn: whatever loads must hold its data.
  for (size_t lAt = 4; lAt < 128; ++lAt) {
    for (char cValue : {'\0', '\x7F', '\xFF'}) {
      std::string sBad = sGood;
      sBad[lAt] = cValue;
      for (int lMaxSize : {0, 2}) {
        std::unique_ptr<cBitmap> pBitmap = LoadBytes(sBad, 2, lMaxSize);
        if (pBitmap) {
          EXPECT_LE(uint64_t(pBitmap->GetTotalDataSize()), sBad.size());
        }
      }
    }
  }
  EXPECT_TRUE(capture.Lines().empty());
}

struct tSavedFormat {
  const char* msName;
  ePixelFormat mFormat;
  uint32_t mlPfFlags, mlFourCC, mlBitCount;
  uint32_t mvMasks[4];  // red, green, blue, alpha
};

class BitmapLoaderDDSSavedFormatTest : public BitmapLoaderDDSTest,
                                       public ::testing::WithParamInterface<tSavedFormat> {};

// The pixel format block other programs read the file by, and the words left 0.
TEST_P(BitmapLoaderDDSSavedFormatTest, PixelFormatBlockIsWrittenForTheFormat) {
  const tSavedFormat& c = GetParam();
  auto pBitmap = MakeBitmap(cVector3l(4, 4, 1), c.mFormat);
  const tWString sPath = mFolder.Path("out.dds");
  ASSERT_TRUE(mLoader.SaveBitmap(pBitmap.get(), sPath, 0));
  const std::string sFile = ReadFile(sPath);
  ASSERT_GE(sFile.size(), 128u);
  EXPECT_EQ(GetU32(sFile, 76), 32u) << "size";
  EXPECT_EQ(GetU32(sFile, 80), c.mlPfFlags) << "flags";
  EXPECT_EQ(GetU32(sFile, 84), c.mlFourCC) << "FourCC";
  EXPECT_EQ(GetU32(sFile, 88), c.mlBitCount) << "bit count";
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GetU32(sFile, 92 + 4 * i), c.mvMasks[i]) << "mask " << i;
  EXPECT_EQ(GetU32(sFile, 28), 1u) << "mip count";
  EXPECT_EQ((std::vector<uint32_t>{GetU32(sFile, 12), GetU32(sFile, 16), GetU32(sFile, 24)}),
            (std::vector<uint32_t>{4, 4, 1}))
      << "height, width, depth";
  EXPECT_EQ(GetU32(sFile, 108), 0x1000u) << "caps of one level";
  for (size_t lAt : {32u, 36u, 40u, 44u, 48u, 52u, 56u, 60u, 64u, 68u, 72u, 112u, 116u, 120u, 124u})
    EXPECT_EQ(GetU32(sFile, lAt), 0u) << "word at " << lAt;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, BitmapLoaderDDSSavedFormatTest,
    ::testing::Values(
        tSavedFormat{"DXT1", ePixelFormat_DXT1, 0x4, Code("DXT1"), 8, {0, 0, 0, 0}},
        tSavedFormat{"DXT5", ePixelFormat_DXT5, 0x4, Code("DXT5"), 8, {0, 0, 0, 0}},
        tSavedFormat{"DXT2", ePixelFormat_DXT2, 0x4, Code("DXT2"), 8, {0, 0, 0, 0}},
        tSavedFormat{"DXT3", ePixelFormat_DXT3, 0x4, Code("DXT3"), 8, {0, 0, 0, 0}},
        tSavedFormat{"DXT4", ePixelFormat_DXT4, 0x4, Code("DXT4"), 8, {0, 0, 0, 0}},
        tSavedFormat{"ThreeDC", ePixelFormat_3DC, 0x4, Code("BC5U"), 8, {0, 0, 0, 0}},
        tSavedFormat{"R16", ePixelFormat_R16, 0x4, 111, 8, {0, 0, 0, 0}},
        tSavedFormat{"RG16", ePixelFormat_RG16, 0x4, 112, 8, {0, 0, 0, 0}},
        tSavedFormat{"RGBA16", ePixelFormat_RGBA16, 0x4, 113, 8, {0, 0, 0, 0}},
        tSavedFormat{"RGBA32", ePixelFormat_RGBA32, 0x4, 116, 8, {0, 0, 0, 0}},
        tSavedFormat{"Alpha", ePixelFormat_Alpha, 0x3, 0, 8, {0, 0, 0, 0xFF}},
        tSavedFormat{"Luminance", ePixelFormat_Luminance, 0x3, 0, 8, {0, 0, 0, 0xFF}},
        tSavedFormat{"RGB", ePixelFormat_RGB, 0x40, 0, 24, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
        tSavedFormat{"BGR", ePixelFormat_BGR, 0x40, 0, 24, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
        tSavedFormat{"RGBA", ePixelFormat_RGBA, 0x41, 0, 32, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}},
        tSavedFormat{"BGRA", ePixelFormat_BGRA, 0x41, 0, 32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}}),
    [](const ::testing::TestParamInfo<tSavedFormat>& aInfo) { return std::string(aInfo.param.msName); });

// What the log listener was handed: the line and its label mask.
std::vector<std::pair<std::string, int>> gvLabelledLines;
void ListenForLabels(unsigned, const tString& asText, int alLabel, int) {
  gvLabelledLines.emplace_back(asText, alLabel);
}

// Loading reports under the graphics and resources labels (36); saving writes plain errors.
TEST_F(BitmapLoaderDDSTest, LoadMessagesCarryTheirLabelsAndSaveMessagesArePlain) {
  gvLabelledLines.clear();
  SetLogListener(&ListenForLabels);
  tHeader header;
  header.mlPfFlags = 0x4;
  header.mlFourCC = Code("XYZW");
  EXPECT_EQ(Load(mFolder.Path("none.dds")), nullptr);
  EXPECT_EQ(Load(mFolder.Write("magic.dds", "ABCD" + std::string(200, '\0'))), nullptr);
  EXPECT_EQ(LoadBytes(MakeFile(header, 64)), nullptr);
  auto pLA = MakeBitmap(cVector3l(2, 2, 1), ePixelFormat_LuminanceAlpha);
  EXPECT_FALSE(mLoader.SaveBitmap(pLA.get(), mFolder.Path("out.dds"), 0));
  auto pRGBA = MakeBitmap(cVector3l(2, 2, 1), ePixelFormat_RGBA);
  EXPECT_FALSE(mLoader.SaveBitmap(pRGBA.get(), mFolder.Path("missing/folder/out.dds"), 0));
  SetLogListener(nullptr);

  auto LabelOf = [](const std::string& asPart) {
    int lLabel = 0, lFound = 0;
    for (const auto& line : gvLabelledLines)
      if (line.first.find(asPart) != std::string::npos) lLabel = line.second, ++lFound;
    return lFound == 1 ? lLabel : -100 - lFound;
  };
  EXPECT_EQ(LabelOf("ERROR: Could not load file '"), 36);
  EXPECT_EQ(LabelOf("has bad magic number 44434241\n"), 36);
  EXPECT_EQ(LabelOf("'. DDS File could not be loaded! Unknown format!\n"), 36);
  // The plain error writer hands on every label.
  EXPECT_EQ(LabelOf("Support for file format has not been implemented\n"), eLogLabel_All);
  EXPECT_EQ(LabelOf("'. Could not open file\n"), eLogLabel_All);
}

}  // namespace
}  // namespace vyke
