#include "engine/resources/BitmapLoaderDevilMisc.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using test::cLogCapture;
using test::cTempFolder;
using tBytes = std::vector<unsigned char>;

tBytes Bytes(const cBitmap& aBitmap, int alImage = 0) {
  const cBitmapData* pData = aBitmap.GetData(alImage, 0);
  if (pData == nullptr || pData->mpData == nullptr) return {};
  return tBytes(pData->mpData, pData->mpData + pData->mlSize);
}

// Every pixel as R, G, B, A, whatever the bitmap's format.
tBytes ToRGBA(const cBitmap& aBitmap) {
  const tBytes vBytes = Bytes(aBitmap);
  const int lBpp = aBitmap.GetBytesPerPixel();
  tBytes vOut;
  for (size_t i = 0; lBpp > 0 && i + lBpp <= vBytes.size(); i += lBpp) {
    const auto vPixel = PixelToRGBA8(vBytes.data() + i, aBitmap.GetPixelFormat());
    vOut.insert(vOut.end(), vPixel.begin(), vPixel.end());
  }
  return vOut;
}

// Rows that differ from each other and from their mirror, so a flip or a channel swap shows.
std::unique_ptr<cBitmap> MakeBitmap(int alWidth, int alHeight, ePixelFormat aFormat) {
  auto pBitmap = std::make_unique<cBitmap>();
  pBitmap->CreateData(cVector3l(alWidth, alHeight, 1), aFormat);
  cBitmapData* pData = pBitmap->GetData(0, 0);
  for (int i = 0; i < pData->mlSize; ++i) pData->mpData[i] = static_cast<unsigned char>(i * 37 + 11);
  return pBitmap;
}

class BitmapLoaderDevilMiscTest : public ::testing::Test {
 protected:
  std::unique_ptr<cBitmap> Load(const tWString& asPath) {
    return std::unique_ptr<cBitmap>(mLoader.LoadBitmap(asPath, 0, 0));
  }

  cBitmapLoaderDevilMisc mLoader;
  cTempFolder mFolder;
};

TEST_F(BitmapLoaderDevilMiscTest, RegistersTheFiveExtensionsAndNeverStreams) {
  EXPECT_EQ(mLoader.GetSupportedExtensions(), (tStringVec{"jpg", "png", "tif", "bmp", "tga"}));
  EXPECT_FALSE(mLoader.LoadsCompressedData());
}

struct tRoundTrip {
  const char* msFile;
  ePixelFormat mSaved;
};

class BitmapLoaderDevilRoundTripTest : public BitmapLoaderDevilMiscTest,
                                       public ::testing::WithParamInterface<tRoundTrip> {};

TEST_P(BitmapLoaderDevilRoundTripTest, SavedImageLoadsBackUprightWithItsColours) {
  const tRoundTrip& c = GetParam();
  auto pSaved = MakeBitmap(5, 3, c.mSaved);
  const tWString sPath = mFolder.Path(c.msFile);
  ASSERT_TRUE(mLoader.SaveBitmap(pSaved.get(), sPath, 0));

  auto pLoaded = Load(sPath);
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(pLoaded->GetSize(), cVector3l(5, 3, 1));
  EXPECT_EQ(pLoaded->GetNumOfImages(), 1);
  EXPECT_FALSE(pLoaded->IsCompressed());
  EXPECT_EQ(pLoaded->GetBytesPerPixel(), GetBytesPerPixel(pLoaded->GetPixelFormat()));
  if (c.mSaved == ePixelFormat_Luminance) {
    // Grey files come back as alpha masks with the same bytes.
    EXPECT_EQ(pLoaded->GetPixelFormat(), ePixelFormat_Alpha);
    EXPECT_EQ(Bytes(*pLoaded), Bytes(*pSaved));
  } else {
    EXPECT_EQ(ToRGBA(*pLoaded), ToRGBA(*pSaved));
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, BitmapLoaderDevilRoundTripTest,
                         ::testing::Values(tRoundTrip{"rgba.png", ePixelFormat_RGBA},
                                           tRoundTrip{"rgb.png", ePixelFormat_RGB},
                                           tRoundTrip{"bgra.png", ePixelFormat_BGRA},
                                           tRoundTrip{"grey.png", ePixelFormat_Luminance},
                                           tRoundTrip{"rgba.tga", ePixelFormat_RGBA},
                                           tRoundTrip{"bgr.tga", ePixelFormat_BGR},
                                           tRoundTrip{"rgb.bmp", ePixelFormat_RGB},
                                           tRoundTrip{"rgba.tif", ePixelFormat_RGBA},
                                           tRoundTrip{"rgb.TIF", ePixelFormat_RGB}),
                         [](const ::testing::TestParamInfo<tRoundTrip>& aInfo) {
                           std::string sName = aInfo.param.msFile;
                           sName[sName.find('.')] = '_';
                           return sName;
                         });

// A folder and file name of characters beyond ASCII: the image is written under that name and
// read back from it; a missing file of such a name is named in the line.
TEST_F(BitmapLoaderDevilMiscTest, APathBeyondAsciiIsSavedAndLoadedUnderItsName) {
  const std::string sRelative = "\xc3\xa9" "cran/\xe5\x9c\xb0\xe5\x9b\xb3.png";
  mFolder.MakeFolder("\xc3\xa9" "cran");
  const tWString sPath = mFolder.Path(sRelative);
  auto pSaved = MakeBitmap(5, 3, ePixelFormat_RGBA);
  ASSERT_TRUE(mLoader.SaveBitmap(pSaved.get(), sPath, 0));
  ASSERT_TRUE(std::filesystem::exists(mFolder.Root() / sRelative));
  auto pLoaded = Load(sPath);
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(ToRGBA(*pLoaded), ToRGBA(*pSaved));

  cLogCapture capture;
  const tWString sMissing = mFolder.Path("\xc3\xa9" "cran/\xc3\xa5.png");
  EXPECT_EQ(Load(sMissing), nullptr);
  EXPECT_EQ(capture.Count("ERROR: Could not open file " + cSystem::WideToUtf8(sMissing) + " for reading!\n"), 1);
}

// This loader reads and writes whole images: the flags that silence, chunk or flip in other loaders
// and a maximum size change nothing, and its errors are logged even so.
TEST_F(BitmapLoaderDevilMiscTest, FlagsAndMaximumSizeAreNotUsed) {
  auto pSaved = MakeBitmap(5, 3, ePixelFormat_RGBA);
  const tWString sPlain = mFolder.Path("plain.png"), sFlagged = mFolder.Path("flagged.png");
  ASSERT_TRUE(mLoader.SaveBitmap(pSaved.get(), sPlain, 0));
  ASSERT_TRUE(mLoader.SaveBitmap(pSaved.get(), sFlagged, 1 | 2 | 4));
  for (const tWString& sPath : {sPlain, sFlagged}) {
    std::unique_ptr<cBitmap> pLoaded(mLoader.LoadBitmap(sPath, 1 | 2 | 4, 2));
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetSize(), cVector3l(5, 3, 1));
    EXPECT_EQ(pLoaded->GetNumOfMipMaps(), 1);
    // Upright, with every row where it was.
    EXPECT_EQ(ToRGBA(*pLoaded), ToRGBA(*pSaved));
  }
  cLogCapture capture;
  EXPECT_EQ(mLoader.LoadBitmap(mFolder.Path("missing.png"), 2, 0), nullptr);
  EXPECT_EQ(capture.CountContaining(" for reading!\n"), 1);
}

TEST_F(BitmapLoaderDevilMiscTest, Jpeg_LoadsAsRGBCloseToTheSavedColour) {
  auto pSaved = std::make_unique<cBitmap>();
  pSaved->CreateData(cVector3l(16, 8, 1), ePixelFormat_RGB);
  pSaved->Clear(cColor(0.8f, 0.4f, 0.2f, 1.f), 0, 0);
  const tWString sPath = mFolder.Path("flat.jpg");
  ASSERT_TRUE(mLoader.SaveBitmap(pSaved.get(), sPath, 0));
  auto pLoaded = Load(sPath);
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(pLoaded->GetPixelFormat(), ePixelFormat_RGB);
  EXPECT_EQ(pLoaded->GetSize(), cVector3l(16, 8, 1));
  const tBytes vSaved = Bytes(*pSaved), vLoaded = Bytes(*pLoaded);
  ASSERT_EQ(vLoaded.size(), vSaved.size());
  for (size_t i = 0; i < vSaved.size(); ++i) EXPECT_NEAR(vLoaded[i], vSaved[i], 8) << i;
}

// A 2 × 2, 24-bit TGA stored bottom row first, as the format does by default.
std::string BottomUpTga() {
  std::string sFile(18, '\0');
  sFile[2] = 2;   // uncompressed true colour
  sFile[12] = 2;  // width
  sFile[14] = 2;  // height
  sFile[16] = 24;
  // B, G, R: bottom row red, green; top row blue, white.
  sFile += std::string("\x00\x00\xFF\x00\xFF\x00", 6);
  sFile += std::string("\xFF\x00\x00\xFF\xFF\xFF", 6);
  return sFile;
}

TEST_F(BitmapLoaderDevilMiscTest, BottomUpFile_LoadsWithItsTopRowFirst) {
  auto pLoaded = Load(mFolder.Write("upside.tga", BottomUpTga()));
  ASSERT_NE(pLoaded, nullptr);
  ASSERT_EQ(pLoaded->GetSize(), cVector3l(2, 2, 1));
  EXPECT_EQ(ToRGBA(*pLoaded),
            (tBytes{0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255}));
}

// A 2 × 2 BMP of 8-bit palette indices.
std::string PalettedBmp() {
  auto U32 = [](uint32_t x) { return std::string{char(x), char(x >> 8), char(x >> 16), char(x >> 24)}; };
  auto U16 = [](uint16_t x) { return std::string{char(x), char(x >> 8)}; };
  const uint32_t lOffset = 14 + 40 + 2 * 4;
  std::string sFile = "BM" + U32(lOffset + 8) + U32(0) + U32(lOffset);
  sFile += U32(40) + U32(2) + U32(2) + U16(1) + U16(8) + U32(0) + U32(8) + U32(2835) + U32(2835) + U32(2) + U32(2);
  sFile += U32(0x000000FF) + U32(0x0000FF00);                    // palette
  sFile += std::string("\x00\x01\x00\x00\x01\x00\x00\x00", 8);  // rows padded to 4 bytes
  return sFile;
}

// A grey TIFF with one page per entry, each page's bytes as given: 2 × 2 unless the width says
// otherwise (one row).
std::string MultiPageTiff(const std::vector<tBytes>& avPages, const std::vector<uint32_t>& avWidths = {}) {
  auto U32 = [](uint32_t x) { return std::string{char(x), char(x >> 8), char(x >> 16), char(x >> 24)}; };
  auto U16 = [](uint16_t x) { return std::string{char(x), char(x >> 8)}; };
  std::string sFile = "II*" + std::string(1, '\0') + U32(8);
  const uint32_t lIfdSize = 2 + 9 * 12 + 4;
  for (size_t i = 0; i < avPages.size(); ++i) {
    const uint32_t lDataAt = uint32_t(sFile.size()) + lIfdSize;
    const uint32_t lNext = i + 1 == avPages.size() ? 0 : lDataAt + uint32_t(avPages[i].size());
    const uint32_t lWidth = i < avWidths.size() ? avWidths[i] : 2;
    const uint32_t lHeight = i < avWidths.size() ? 1 : 2;
    const uint32_t lBytes = uint32_t(avPages[i].size());
    const uint32_t vEntries[9][3] = {{256, 3, lWidth}, {257, 3, lHeight}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
                                     {273, 4, lDataAt}, {277, 3, 1}, {278, 3, lHeight}, {279, 4, lBytes}};
    sFile += U16(9);
    for (const auto& vEntry : vEntries) sFile += U16(uint16_t(vEntry[0])) + U16(uint16_t(vEntry[1])) + U32(1) + U32(vEntry[2]);
    sFile += U32(lNext);
    sFile += std::string(avPages[i].begin(), avPages[i].end());
  }
  return sFile;
}

TEST_F(BitmapLoaderDevilMiscTest, EveryImageOfAFileBecomesOneImageOfTheBitmap) {
  const std::vector<tBytes> vPages = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  for (size_t lCount : {size_t(1), size_t(2), size_t(3)}) {
    const std::vector<tBytes> vUsed(vPages.begin(), vPages.begin() + lCount);
    auto pLoaded = Load(mFolder.Write("pages.tif", MultiPageTiff(vUsed)));
    ASSERT_NE(pLoaded, nullptr);
    ASSERT_EQ(pLoaded->GetNumOfImages(), int(lCount));
    EXPECT_EQ(pLoaded->GetNumOfMipMaps(), 1);
    EXPECT_EQ(pLoaded->GetPixelFormat(), ePixelFormat_Alpha);
    for (size_t i = 0; i < lCount; ++i) EXPECT_EQ(Bytes(*pLoaded, int(i)), vPages[i]) << lCount << " pages, page " << i;
  }
}

// The library's depth is the bitmap's: a volume image (a file type the library reads though the
// loader registers none of that kind) comes in with all its slices.
TEST_F(BitmapLoaderDevilMiscTest, AVolumeImageKeepsItsDepth) {
  auto U32 = [](uint32_t alX) {
    std::string sBytes(4, '\0');
    for (int i = 0; i < 4; ++i) sBytes[static_cast<size_t>(i)] = static_cast<char>((alX >> (8 * i)) & 0xFF);
    return sBytes;
  };
  // A 2 x 2 x 2 volume of 32-bit pixels, B, G, R, A in the file; pixel i is (i, 10 + i, 20 + i, 255).
  std::string sHeader = U32(124) + U32(0x1007 | 0x800000 | 0x8) + U32(2) + U32(2) + U32(8) + U32(2) + U32(0);
  for (int i = 0; i < 11; ++i) sHeader += U32(0);
  sHeader += U32(32) + U32(0x41) + U32(0) + U32(32) + U32(0x00FF0000) + U32(0x0000FF00) + U32(0x000000FF) +
             U32(0xFF000000);
  sHeader += U32(0x1008) + U32(0x200000) + U32(0) + U32(0) + U32(0);
  ASSERT_EQ(sHeader.size(), 124u);
  std::string sData;
  for (int i = 0; i < 8; ++i) sData += std::string{char(20 + i), char(10 + i), char(i), char(255)};
  auto pLoaded = Load(mFolder.Write("volume.dds", "DDS " + sHeader + sData));
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(pLoaded->GetSize(), cVector3l(2, 2, 2));
  EXPECT_EQ(pLoaded->GetNumOfImages(), 1);
  ASSERT_EQ(pLoaded->GetData(0, 0)->mlSize, 2 * 2 * 2 * pLoaded->GetBytesPerPixel());
  ASSERT_EQ(pLoaded->GetBytesPerPixel(), 4);
  for (int i = 0; i < 8; ++i) {
    std::array<unsigned char, 4> vPixel{};
    pLoaded->GetPixel(0, 0, cVector3l(i % 2, (i / 2) % 2, i / 4), vPixel.data());
    EXPECT_EQ(PixelToRGBA8(vPixel.data(), pLoaded->GetPixelFormat()),
              (std::array<unsigned char, 4>{static_cast<unsigned char>(i), static_cast<unsigned char>(10 + i),
                                            static_cast<unsigned char>(20 + i), 255}))
        << i;
  }
}

// Every block is read as the bitmap's size: a smaller page would be read past its end.
TEST_F(BitmapLoaderDevilMiscTest, ImagesOfAnotherSizeThanTheFirstAreLeftOut) {
  const std::vector<tBytes> vPages = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10}, {11, 12, 13, 14}};
  cLogCapture capture;
  auto pLoaded = Load(mFolder.Write("mixed.tif", MultiPageTiff(vPages, {4, 4, 2, 4})));
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(pLoaded->GetSize(), cVector3l(4, 1, 1));
  ASSERT_EQ(pLoaded->GetNumOfImages(), 2);
  EXPECT_EQ(Bytes(*pLoaded, 1), vPages[1]);
  EXPECT_EQ(capture.CountContaining("only the first 2 of its 4 images have the first one's size and format"), 1);
  EXPECT_EQ(capture.Count("WARNING: Image file " + cSystem::WideToUtf8(mFolder.Path("mixed.tif")) +
                          ": only the first 2 of its 4 images have the first one's size and format; the rest are "
                          "left out\n"),
            1);
}

std::string PalettedPng(bool abTransparency);

// Colour-index images load as the colours of their palettes, top row first, with the alpha of a
// PNG's transparency chunk: blue, green, red and half-transparent green where the indices say.
TEST_F(BitmapLoaderDevilMiscTest, PalettedImage_LoadsWithItsPalettesColours) {
  struct cCase {
    const char* msFile;
    std::string msBytes;
    ePixelFormat mFormat;
    tBytes mvRGBA;
  };
  const cCase vCases[] = {
      {"palette.bmp", PalettedBmp(), ePixelFormat_RGB,
       {0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 255, 0, 255}},
      {"palette.png", PalettedPng(false), ePixelFormat_RGB,
       {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255}},
      {"see_through.png", PalettedPng(true), ePixelFormat_RGBA,
       {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 0, 0, 255}},
  };
  for (const cCase& aCase : vCases) {
    SCOPED_TRACE(aCase.msFile);
    auto pLoaded = Load(mFolder.Write(aCase.msFile, aCase.msBytes));
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetPixelFormat(), aCase.mFormat);
    EXPECT_EQ(pLoaded->GetSize(), cVector3l(2, 2, 1));
    EXPECT_EQ(ToRGBA(*pLoaded), aCase.mvRGBA);
  }
}

TEST_F(BitmapLoaderDevilMiscTest, Load_FailsWithAMessageForMissingOrBadFiles) {
  cLogCapture capture;
  const tString sMissing = cSystem::WideToUtf8(mFolder.Path("missing.png"));
  EXPECT_EQ(Load(mFolder.Path("missing.png")), nullptr);
  EXPECT_EQ(capture.Count("ERROR: Could not open file " + sMissing + " for reading!\n"), 1);

  const tWString sOdd = mFolder.Write("image.xyz", "data");
  EXPECT_EQ(Load(sOdd), nullptr);
  EXPECT_EQ(capture.Count("ERROR: Filename " + cSystem::WideToUtf8(sOdd) + " has not a valid image extension!\n"), 1);

  EXPECT_EQ(Load(mFolder.Write("broken.png", "\x89PNG\r\n\x1a\n not really")), nullptr);
  EXPECT_EQ(Load(mFolder.Write("empty.tga")), nullptr);
}

std::string U16LE(uint32_t x) { return {char(x), char(x >> 8)}; }
std::string U32LE(uint32_t x) { return {char(x), char(x >> 8), char(x >> 16), char(x >> 24)}; }
std::string U16BE(uint32_t x) { return {char(x >> 8), char(x)}; }
std::string U32BE(uint32_t x) { return {char(x >> 24), char(x >> 16), char(x >> 8), char(x)}; }

std::string TgaHeader(int alType, uint32_t alWidth, uint32_t alHeight, int alBits) {
  std::string sFile(18, '\0');
  sFile[2] = char(alType);
  sFile.replace(12, 4, U16LE(alWidth) + U16LE(alHeight));
  sFile[16] = char(alBits);
  return sFile;
}

std::string BmpHeader(int32_t alWidth, int32_t alHeight) {
  std::string sFile = "BM" + U32LE(0) + U32LE(0) + U32LE(54);
  return sFile + U32LE(40) + U32LE(uint32_t(alWidth)) + U32LE(uint32_t(alHeight)) + U16LE(1) + U16LE(24) +
         std::string(24, '\0');
}

uint32_t Crc32(const std::string& asBytes) {
  uint32_t lCrc = 0xFFFFFFFFu;
  for (unsigned char c : asBytes) {
    lCrc ^= c;
    for (int k = 0; k < 8; ++k) lCrc = (lCrc >> 1) ^ (0xEDB88320u & (0u - (lCrc & 1u)));
  }
  return ~lCrc;
}

std::string PngChunk(const std::string& asType, const std::string& asData) {
  return U32BE(uint32_t(asData.size())) + asType + asData + U32BE(Crc32(asType + asData));
}

std::string PngStart(uint32_t alWidth, uint32_t alHeight) {
  const std::string sIhdr = U32BE(alWidth) + U32BE(alHeight) + std::string("\x08\x02\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", sIhdr);
}

std::string JpegStart(uint32_t alWidth, uint32_t alHeight) {
  const std::string sApp = "\xFF\xE0" + U16BE(16) + std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
  return "\xFF\xD8" + sApp + "\xFF\xC0" + U16BE(11) + "\x08" + U16BE(alHeight) + U16BE(alWidth) +
         std::string("\x01\x01\x11\x00", 4);
}

// Headers that declare far more pixels than the file holds, or than any texture may have: the
// library would allocate gigabytes, wrap its sizes or decode for minutes.
TEST_F(BitmapLoaderDevilMiscTest, Load_RefusesHeadersDeclaringHugeOrMissingPixelsBeforeDecoding) {
  struct tCase {
    const char* msFile;
    std::string msBytes;
    const char* msMessage;
  };
  const tCase vCases[] = {
      {"wide.tga", TgaHeader(2, 65531, 63228, 24) + "xy", "is 65531 x 63228 x 1 pixels, more than the 16384 per side"},
      {"wrap.tga", TgaHeader(2, 16384, 65535, 15), "more than the 16384 per side"},
      {"cut.tga", TgaHeader(2, 4, 4, 24) + std::string(47, 'x'), "is too short for the 4 x 4 pixels"},
      {"rle.tga", TgaHeader(10, 16384, 16384, 32) + std::string(9, '\xFF'), "is too short for the 16384 x 16384"},
      {"wide.bmp", BmpHeader(65531, 63228), "more than the 16384 per side"},
      {"flipped.bmp", BmpHeader(16, -16384) + std::string(100, '\0'), "is too short for the 16 x 16384 pixels"},
      {"negative.bmp", BmpHeader(-4, 4), "has a broken header"},
      {"wide.png", PngStart(20000, 1), "more than the 16384 per side"},
      {"pixels.png", PngStart(16384, 16384) + PngChunk("IDAT", "x"), "is too short for the 16384 x 16384"},
      {"wide.jpg", JpegStart(16385, 2), "more than the 16384 per side"},
      {"cut.jpg", JpegStart(16384, 16384) + std::string(1000, '\x11'), "is too short for the 16384 x 16384 pixels"},
      {"noframe.jpg", std::string("\xFF\xD8\xFF\xDA", 4), "has a broken header"},
      {"wide.tif", "II*" + std::string(1, '\0') + U32LE(8) + U16LE(2) + U16LE(256) + U16LE(4) + U32LE(1) +
                       U32LE(70000) + U16LE(257) + U16LE(3) + U32LE(1) + U32LE(1), "is 70000 x 1 x 1 pixels"},
  };
  for (const tCase& c : vCases) {
    cLogCapture capture;
    const tWString sPath = mFolder.Write(c.msFile, c.msBytes);
    EXPECT_EQ(Load(sPath), nullptr) << c.msFile;
    EXPECT_EQ(capture.CountContaining("ERROR: Image file " + cSystem::WideToUtf8(sPath) + " "), 1) << c.msFile;
    EXPECT_EQ(capture.CountContaining(c.msMessage), 1) << c.msFile;
  }
}

// The library's PNG reader takes a short read for a full one: it read on past the end, up to
// the chunk's length, and then parsed the same stale chunk over and over. Its JPEG reader
// waited forever to skip a segment the file had no bytes for.
TEST_F(BitmapLoaderDevilMiscTest, Load_ChunkOrSegmentLongerThanTheFileFailsAtOnce) {
  const std::pair<const char*, std::string> vFiles[] = {
      {"text.png", PngStart(1, 1) + U32BE(0x7FFFFFF0) + "tEXtComment"},
      {"cut.png", PngStart(1, 1) + PngChunk("tEXt", "Comment") + U32BE(0x100000) + "IDAT" + "x"},
      {"app.jpg", JpegStart(8, 8) + "\xFF\xE4" + U16BE(0xD9) + "x"},
      {"scan.jpg", JpegStart(8, 8) + "\xFF\xDA" + U16BE(8) + std::string("\x01\x01\x00\x00\x3F\x00", 6) +
                       "\x12\xFF\x00\x34\xFF\xE1" + U16BE(0x400) + "x"},
      // A run-length BMP whose colour table would take 3 GB.
      {"table.bmp", "BM" + U32LE(0) + U32LE(0) + U32LE(54) + U32LE(40) + U32LE(16) + U32LE(8) + U16LE(1) +
                        U16LE(24) + U32LE(1) + U32LE(0) + U32LE(0) + U32LE(0) + U32LE(0x30300909) + U32LE(0) +
                        std::string(64, '\x02')},
  };
  for (const auto& [sName, sFile] : vFiles) {
    cLogCapture capture;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Load(mFolder.Write(sName, sFile)), nullptr) << sName;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(capture.CountContaining(" ends inside one of its chunks or segments!"), 1) << sName;
  }
}

// Past the end of a file the library's decoders read zeros, never stale bytes; a PNG cut
// after a whole chunk used to read that chunk again and again.
TEST_F(BitmapLoaderDevilMiscTest, Load_PngCutAfterItsLastWholeChunkFailsAtOnce) {
  const std::string sFile = PngStart(1, 1) + PngChunk("tEXt", "Comment");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Load(mFolder.Write("cut.png", sFile)), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(BitmapLoaderDevilMiscTest, Save_RefusesFormatsExtensionsAndDataItCannotWrite) {
  cLogCapture capture;
  const tWString sPath = mFolder.Path("out.png");
  auto pAlpha = MakeBitmap(2, 2, ePixelFormat_Alpha);
  EXPECT_FALSE(mLoader.SaveBitmap(pAlpha.get(), sPath, 0));
  EXPECT_EQ(capture.Count("ERROR: Could not save image to '" + cSystem::WideToUtf8(sPath) +
                          "'! Pixel format of bitmap was not valid!\n"),
            1);
  EXPECT_FALSE(mLoader.SaveBitmap(nullptr, sPath, 0));

  auto pRGB = MakeBitmap(2, 2, ePixelFormat_RGB);
  const tWString sOdd = mFolder.Path("out.xyz");
  EXPECT_FALSE(mLoader.SaveBitmap(pRGB.get(), sOdd, 0));
  EXPECT_EQ(capture.Count("ERROR: Filename " + cSystem::WideToUtf8(sOdd) + " has not a valid image extension!\n"), 1);

  const tWString sNoFolder = mFolder.Path("none/out.png");
  EXPECT_FALSE(mLoader.SaveBitmap(pRGB.get(), sNoFolder, 0));
  EXPECT_EQ(capture.Count("ERROR: Could not open file " + cSystem::WideToUtf8(sNoFolder) + " for writing!\n"), 1);

  // A block smaller than the bitmap's size would make the library read past it.
  pRGB->GetData(0, 0)->SetData(tBytes(5, 0).data(), 5);
  EXPECT_FALSE(mLoader.SaveBitmap(pRGB.get(), sPath, 0));
  EXPECT_EQ(capture.CountContaining("Bitmap has no data of its size"), 1);
  EXPECT_FALSE(cSystem::FileExists(sPath));
}

// A bitmap whose first block does not hold its width x height x depth pixels of its format is
// refused word for word before the library copies from it: no size, no bytes, a bytes-per-pixel
// count other than the format's, and a null bitmap (which has no format to save).
TEST_F(BitmapLoaderDevilMiscTest, Save_RefusesABitmapWithoutTheDataOfItsSize) {
  const tWString sPath = mFolder.Path("out.png");
  const std::string sNoData =
      "ERROR: Could not save image to '" + cSystem::WideToUtf8(sPath) + "'! Bitmap has no data of its size!\n";
  struct tCase {
    const char* msName;
    void (*mfnBreak)(cBitmap&);
  };
  const tCase vCases[] = {
      {"no size", [](cBitmap& aBitmap) { aBitmap.SetSize(cVector3l(0, 2, 1)); }},
      {"no depth", [](cBitmap& aBitmap) { aBitmap.SetSize(cVector3l(2, 2, 0)); }},
      {"no bytes", [](cBitmap& aBitmap) { aBitmap.GetData(0, 0)->SetData(nullptr, 0); }},
      {"bytes per pixel of another format", [](cBitmap& aBitmap) { aBitmap.SetBytesPerPixel(3); }},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    auto pBitmap = MakeBitmap(2, 2, ePixelFormat_RGBA);
    c.mfnBreak(*pBitmap);
    cLogCapture capture;
    EXPECT_FALSE(mLoader.SaveBitmap(pBitmap.get(), sPath, 0));
    EXPECT_EQ(capture.Count(sNoData), 1);
    EXPECT_EQ(capture.CountContaining("ERROR"), 1) << ::testing::PrintToString(capture.Lines());
    EXPECT_FALSE(cSystem::FileExists(sPath));
  }
  cLogCapture capture;
  EXPECT_FALSE(mLoader.SaveBitmap(nullptr, sPath, 0));
  EXPECT_EQ(capture.Count("ERROR: Could not save image to '" + cSystem::WideToUtf8(sPath) +
                          "'! Pixel format of bitmap was not valid!\n"),
            1);
  EXPECT_FALSE(cSystem::FileExists(sPath));
}

// Only Luminance, RGB, RGBA, BGR and BGRA have a format of the library: every other format is
// refused with the pixel-format line before the extension is looked at, and nothing is written.
TEST_F(BitmapLoaderDevilMiscTest, Save_RefusesEveryFormatBesideTheFiveBeforeLookingAtTheExtension) {
  for (ePixelFormat format : {ePixelFormat_Alpha, ePixelFormat_LuminanceAlpha, ePixelFormat_DXT5,
                              ePixelFormat_RGBA16, ePixelFormat_RGBA32, ePixelFormat_Depth16}) {
    SCOPED_TRACE(format);
    auto pBitmap = MakeBitmap(2, 2, format);
    for (const char* sName : {"refused.png", "refused.xyz"}) {
      const tWString sPath = mFolder.Path(sName);
      cLogCapture capture;
      EXPECT_FALSE(mLoader.SaveBitmap(pBitmap.get(), sPath, 0));
      EXPECT_EQ(capture.Count("ERROR: Could not save image to '" + cSystem::WideToUtf8(sPath) +
                              "'! Pixel format of bitmap was not valid!\n"),
                1);
      // The one error line (the library's start-up lines come with its first use).
      EXPECT_EQ(capture.CountContaining("ERROR"), 1) << ::testing::PrintToString(capture.Lines());
      EXPECT_FALSE(cSystem::FileExists(sPath));
    }
  }
}

TEST_F(BitmapLoaderDevilMiscTest, Save_ToAFullDiskFailsWithTheSavingMessage) {
  // The file opens, but none of its bytes can be written.
  const tWString sFull = mFolder.Path("full.png");
  ASSERT_EQ(symlink("/dev/full", cSystem::WideToUtf8(sFull).c_str()), 0);
  auto pRGB = MakeBitmap(4, 4, ePixelFormat_RGB);
  cLogCapture capture;
  EXPECT_FALSE(mLoader.SaveBitmap(pRGB.get(), sFull, 0));
  EXPECT_EQ(capture.Count("ERROR: Error when saving image '" + cSystem::WideToUtf8(sFull) + "' to file!\n"), 1);
}

// A volume is handed over with its depth: each slice comes back where it was, a flat colour each
// (red, then blue), kept by the file's block compression to within its 5-bit steps.
TEST_F(BitmapLoaderDevilMiscTest, Save_AVolumeKeepsItsDepth) {
  cBitmap volume;
  volume.CreateData(cVector3l(4, 4, 2), ePixelFormat_RGBA);
  cBitmapData* pData = volume.GetData(0, 0);
  ASSERT_EQ(pData->mlSize, 4 * 4 * 2 * 4);
  for (int lPixel = 0; lPixel < 32; ++lPixel) {
    const bool bFirst = lPixel < 16;
    const unsigned char vPixel[4] = {static_cast<unsigned char>(bFirst ? 255 : 0), 0,
                                     static_cast<unsigned char>(bFirst ? 0 : 255), 255};
    std::copy(vPixel, vPixel + 4, pData->mpData + lPixel * 4);
  }
  const tWString sPath = mFolder.Path("volume.dds");
  ASSERT_TRUE(mLoader.SaveBitmap(&volume, sPath, 0));
  auto pLoaded = Load(sPath);
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(pLoaded->GetSize(), cVector3l(4, 4, 2));
  for (int z = 0; z < 2; ++z) {
    std::array<unsigned char, 16> vPixel{};
    pLoaded->GetPixel(0, 0, cVector3l(1, 2, z), vPixel.data());
    const std::array<unsigned char, 4> vRGBA = PixelToRGBA8(vPixel.data(), pLoaded->GetPixelFormat());
    const std::array<int, 4> vExpected = {z == 0 ? 255 : 0, 0, z == 0 ? 0 : 255, 255};
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(vRGBA[size_t(c)], vExpected[size_t(c)], 8) << "slice " << z << ", channel " << c;
  }
}

// Only the first image's top level is written: the other images and the smaller levels are not.
TEST_F(BitmapLoaderDevilMiscTest, Save_WritesOnlyTheFirstImagesFirstLevel) {
  cBitmap bitmap;
  bitmap.SetUpData(2, 2);
  bitmap.CreateData(cVector3l(2, 2, 1), ePixelFormat_RGB, 0, 0);
  const tBytes vFirst = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  bitmap.GetData(0, 0)->SetData(vFirst.data(), int(vFirst.size()));
  bitmap.GetData(0, 1)->SetData(tBytes(3, 200).data(), 3);
  bitmap.GetData(1, 0)->SetData(tBytes(12, 250).data(), 12);
  bitmap.GetData(1, 1)->SetData(tBytes(3, 5).data(), 3);
  const tWString sPath = mFolder.Path("first.png");
  ASSERT_TRUE(mLoader.SaveBitmap(&bitmap, sPath, 0));

  auto pLoaded = Load(sPath);
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(pLoaded->GetSize(), cVector3l(2, 2, 1));
  EXPECT_EQ(pLoaded->GetNumOfImages(), 1);
  EXPECT_EQ(pLoaded->GetNumOfMipMaps(), 1);
  EXPECT_EQ(pLoaded->GetPixelFormat(), ePixelFormat_RGB);
  EXPECT_EQ(Bytes(*pLoaded), vFirst);
}

// Every error of loading and saving goes under the graphics and resources labels (36).
TEST_F(BitmapLoaderDevilMiscTest, ErrorsGoUnderTheGraphicsAndResourcesLabels) {
  const tWString sFull = mFolder.Path("full.png");
  ASSERT_EQ(symlink("/dev/full", cSystem::WideToUtf8(sFull).c_str()), 0);
  auto pRGB = MakeBitmap(4, 4, ePixelFormat_RGB);
  auto pAlpha = MakeBitmap(2, 2, ePixelFormat_Alpha);
  cLogCapture capture;
  EXPECT_EQ(Load(mFolder.Write("image.xyz", "data")), nullptr);
  EXPECT_EQ(Load(mFolder.Path("missing.png")), nullptr);
  EXPECT_FALSE(mLoader.SaveBitmap(pAlpha.get(), mFolder.Path("out.png"), 0));
  EXPECT_FALSE(mLoader.SaveBitmap(pRGB.get(), mFolder.Path("out.xyz"), 0));
  EXPECT_FALSE(mLoader.SaveBitmap(pRGB.get(), mFolder.Path("none/out.png"), 0));
  EXPECT_FALSE(mLoader.SaveBitmap(pRGB.get(), sFull, 0));
  const std::vector<std::pair<std::string, std::vector<int>>> vCases = {
      {" has not a valid image extension!\n", {36, 36}},
      {" for reading!\n", {36}},
      {"'! Pixel format of bitmap was not valid!\n", {36}},
      {" for writing!\n", {36}},
      {"' to file!\n", {36}},
  };
  for (const auto& [sPart, vLabels] : vCases) EXPECT_EQ(capture.LabelsContaining(sPart), vLabels) << sPart;
}

TEST_F(BitmapLoaderDevilMiscTest, Handler_FindsNoLoaderForJpegAlthoughTheLibraryKnowsIt) {
  cBitmapLoaderHandler handler(nullptr, nullptr);
  handler.AddLoader(new cBitmapLoaderDevilMisc());
  auto pSaved = MakeBitmap(4, 4, ePixelFormat_RGB);
  ASSERT_TRUE(handler.SaveBitmap(pSaved.get(), mFolder.Path("photo.jpg"), 0));
  std::filesystem::copy_file(mFolder.Root() / "photo.jpg", mFolder.Root() / "photo.jpeg");

  std::unique_ptr<cBitmap> pJpg(handler.LoadBitmap(mFolder.Path("photo.jpg"), 0, 0));
  ASSERT_NE(pJpg, nullptr);
  EXPECT_EQ(pJpg->GetFileName(), u"photo.jpg");
  cLogCapture capture;
  EXPECT_EQ(handler.LoadBitmap(mFolder.Path("photo.jpeg"), 0, 0), nullptr);
}

// A 2 x 2 colour-index PNG: palette red, green, blue; rows [0 1] and [2 0]; with the
// transparency chunk index 1 is half transparent. The image data is one stored deflate block.
std::string PalettedPng(bool abTransparency) {
  const std::string sIhdr = U32BE(2) + U32BE(2) + std::string("\x08\x03\x00\x00\x00", 5);
  const std::string sRaw("\x00\x00\x01\x00\x02\x00", 6);
  uint32_t a = 1, b = 0;
  for (unsigned char c : sRaw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  const std::string sZlib = std::string("\x78\x01\x01\x06\x00\xF9\xFF", 7) + sRaw + U32BE((b << 16) | a);
  std::string sFile = std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", sIhdr) +
                      PngChunk("PLTE", std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 9));
  if (abTransparency) sFile += PngChunk("tRNS", std::string("\xFF\x80", 2));
  return sFile + PngChunk("IDAT", sZlib) + PngChunk("IEND", "");
}


// A 2 x 1 grey-and-alpha PNG, a format of the library that is none of the five the bitmap knows:
// it loads with the unknown format and its bytes as they are, two per pixel.
TEST_F(BitmapLoaderDevilMiscTest, GreyAndAlphaImage_LoadsWithTheUnknownFormat) {
  const std::string sIhdr = U32BE(2) + U32BE(1) + std::string("\x08\x04\x00\x00\x00", 5);
  const std::string sRaw("\x00\x10\x20\x30\x40", 5);
  uint32_t a = 1, b = 0;
  for (unsigned char c : sRaw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  const std::string sZlib = std::string("\x78\x01\x01\x05\x00\xFA\xFF", 7) + sRaw + U32BE((b << 16) | a);
  const std::string sFile = std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", sIhdr) + PngChunk("IDAT", sZlib) +
                            PngChunk("IEND", "");
  auto pLoaded = Load(mFolder.Write("grey_alpha.png", sFile));
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(pLoaded->GetPixelFormat(), ePixelFormat_Unknown);
  EXPECT_EQ(pLoaded->GetBytesPerPixel(), 2);
  EXPECT_EQ(pLoaded->GetSize(), cVector3l(2, 1, 1));
  EXPECT_EQ(Bytes(*pLoaded), (tBytes{0x10, 0x20, 0x30, 0x40}));
}

// A PNG of 16 bits per channel comes in with one byte per channel, each the high byte of its
// channel, in the format of its colour type; the bitmap's bytes per pixel match its format.
TEST_F(BitmapLoaderDevilMiscTest, SixteenBitChannelsLoadAsTheirHighBytes) {
  struct tCase {
    const char* msName;
    char mlColourType;
    std::string msPixel;  // one pixel, big-endian 16-bit channels
    ePixelFormat mFormat;
    tBytes mvExpected;
  };
  const tCase vCases[] = {
      {"rgb16.png", 2, std::string("\x12\x34\x56\x78\x9a\xbc", 6), ePixelFormat_RGB, {0x12, 0x56, 0x9a}},
      {"rgba16.png", 6, std::string("\x12\x34\x56\x78\x9a\xbc\xde\xf0", 8), ePixelFormat_RGBA, {0x12, 0x56, 0x9a, 0xde}},
      {"grey16.png", 0, std::string("\xc8\x01", 2), ePixelFormat_Alpha, {0xc8}},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    const std::string sIhdr = U32BE(1) + U32BE(1) + std::string("\x10", 1) + std::string(1, c.mlColourType) +
                              std::string("\x00\x00\x00", 3);
    // One row: its filter byte, then the pixel; stored without compression.
    const std::string sRaw = std::string(1, '\0') + c.msPixel;
    uint32_t a = 1, b = 0;
    for (unsigned char ch : sRaw) {
      a = (a + ch) % 65521;
      b = (b + a) % 65521;
    }
    const uint16_t lLen = static_cast<uint16_t>(sRaw.size());
    const std::string sZlib = std::string("\x78\x01\x01", 3) + char(lLen & 0xff) + char(lLen >> 8) +
                              char(~lLen & 0xff) + char((~lLen >> 8) & 0xff) + sRaw + U32BE((b << 16) | a);
    const std::string sFile = std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", sIhdr) +
                              PngChunk("IDAT", sZlib) + PngChunk("IEND", "");
    auto pLoaded = Load(mFolder.Write(c.msName, sFile));
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetPixelFormat(), c.mFormat);
    EXPECT_EQ(pLoaded->GetBytesPerPixel(), GetBytesPerPixel(c.mFormat));
    EXPECT_EQ(pLoaded->GetSize(), cVector3l(1, 1, 1));
    EXPECT_EQ(Bytes(*pLoaded), c.mvExpected);
  }
}

}  // namespace
}  // namespace vyke
