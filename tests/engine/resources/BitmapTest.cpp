#include "engine/resources/Bitmap.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cLogCapture;
using tBytes = std::vector<unsigned char>;

// A one-image bitmap of the given bytes.
std::unique_ptr<cBitmap> MakeBitmap(const cVector3l& avSize, ePixelFormat aFormat, const tBytes& avBytes) {
  auto pBitmap = std::make_unique<cBitmap>();
  pBitmap->CreateData(avSize, aFormat);
  pBitmap->GetData(0, 0)->SetData(avBytes.data(), static_cast<int>(avBytes.size()));
  return pBitmap;
}

// A bitmap whose pixel i has every byte equal to i + 1, so each pixel can be told apart.
std::unique_ptr<cBitmap> MakeCounting(const cVector3l& avSize, ePixelFormat aFormat) {
  const int lBpp = GetBytesPerPixel(aFormat);
  tBytes vBytes;
  for (int i = 0; i < avSize.x * avSize.y * avSize.z; ++i) vBytes.insert(vBytes.end(), lBpp, static_cast<unsigned char>(i + 1));
  return MakeBitmap(avSize, aFormat, vBytes);
}

tBytes Bytes(const cBitmap& aBitmap, int alImage = 0, int alMip = 0) {
  const cBitmapData* pData = aBitmap.GetData(alImage, alMip);
  if (pData == nullptr || pData->mpData == nullptr) return {};
  return tBytes(pData->mpData, pData->mpData + pData->mlSize);
}

TEST(BitmapTest, NewBitmap_HasOneEmptyBlock) {
  cBitmap bitmap;
  ASSERT_NE(bitmap.GetData(0, 0), nullptr);
  EXPECT_EQ(bitmap.GetData(0, 0)->mpData, nullptr);
  EXPECT_EQ(bitmap.GetData(0, 0)->mlSize, 0);
  EXPECT_EQ(bitmap.GetData(1, 0), nullptr);
  EXPECT_EQ(bitmap.GetData(0, 1), nullptr);
  EXPECT_EQ(bitmap.GetSize(), cVector3l(0, 0, 0));
  EXPECT_EQ(bitmap.GetPixelFormat(), ePixelFormat_Unknown);
  EXPECT_EQ(bitmap.GetBytesPerPixel(), 0);
  EXPECT_FALSE(bitmap.IsCompressed());
  EXPECT_FALSE(bitmap.IsDataInOneBlock());
  EXPECT_TRUE(bitmap.GetFileName().empty());
  EXPECT_EQ(bitmap.GetNumOfImages(), 1);
  EXPECT_EQ(bitmap.GetNumOfMipMaps(), 1);
}

TEST(BitmapTest, CreateData_RaisesEveryAxisToOne) {
  cBitmap bitmap;
  bitmap.CreateData(cVector3l(0, 5, -3), ePixelFormat_RGB);
  EXPECT_EQ(bitmap.GetSize(), cVector3l(1, 5, 1));
  EXPECT_EQ(bitmap.GetBytesPerPixel(), 3);
  ASSERT_NE(bitmap.GetData(0, 0)->mpData, nullptr);
  EXPECT_EQ(bitmap.GetData(0, 0)->mlSize, 15);
}

// The block holds width x height x depth pixels of the format's bytes per pixel from the format
// table, not of its channel count: wide channels take more, a compressed format one a pixel.
TEST(BitmapTest, CreateData_SizesTheBlockByTheFormatsBytesPerPixel) {
  struct tCase {
    ePixelFormat mFormat;
    int mlBytesPerPixel;
  };
  const tCase vCases[] = {{ePixelFormat_Alpha, 1},          {ePixelFormat_LuminanceAlpha16, 4}, {ePixelFormat_RGB16, 6},
                          {ePixelFormat_RGBA32, 16},        {ePixelFormat_Depth24, 3},          {ePixelFormat_DXT5, 1},
                          {ePixelFormat_Depth24Stencil8, 4}};
  for (const tCase& c : vCases) {
    cBitmap bitmap;
    bitmap.SetUpData(1, 2);
    bitmap.CreateData(cVector3l(4, 3, 2), c.mFormat, 0, 1);
    EXPECT_EQ(bitmap.GetPixelFormat(), c.mFormat);
    EXPECT_EQ(bitmap.GetBytesPerPixel(), c.mlBytesPerPixel) << c.mFormat;
    EXPECT_EQ(bitmap.GetData(0, 1)->mlSize, 24 * c.mlBytesPerPixel) << c.mFormat;
    EXPECT_EQ(bitmap.GetData(0, 0)->mlSize, 0) << c.mFormat;
  }
}

TEST(BitmapTest, SetUpData_KeepsImagesOuterAndMipsInner) {
  cBitmap bitmap;
  bitmap.SetUpData(2, 3);
  const unsigned char vBytes[4] = {1, 2, 3, 4};
  bitmap.GetData(1, 2)->SetData(vBytes, 4);
  bitmap.GetData(0, 1)->SetData(vBytes, 2);
  EXPECT_EQ(bitmap.GetTotalDataSize(), 6);
  EXPECT_EQ(bitmap.GetData(2, 0), nullptr);
  EXPECT_EQ(bitmap.GetData(0, 3), nullptr);

  cBitmap copy = bitmap;
  bitmap.GetData(1, 2)->SetData(nullptr, 0);
  EXPECT_EQ(Bytes(copy, 1, 2), (tBytes{1, 2, 3, 4}));

  // Resizing keeps the entries in place: entry 1 is image 0, mip 1 before and after.
  bitmap.SetUpData(1, 2);
  EXPECT_EQ(bitmap.GetData(1, 0), nullptr);
  EXPECT_EQ(Bytes(bitmap, 0, 1), (tBytes{1, 2}));
  bitmap.SetUpData(1, 0);
  EXPECT_EQ(bitmap.GetData(0, 0), nullptr);
  EXPECT_EQ(bitmap.GetTotalDataSize(), 0);

  // Grown again, every new entry is an empty block: none brings back bytes cut off before.
  bitmap.SetUpData(2, 2);
  EXPECT_EQ(bitmap.GetNumOfImages(), 2);
  EXPECT_EQ(bitmap.GetNumOfMipMaps(), 2);
  for (int lImage = 0; lImage < 2; ++lImage)
    for (int lMip = 0; lMip < 2; ++lMip) {
      ASSERT_NE(bitmap.GetData(lImage, lMip), nullptr) << lImage << " " << lMip;
      EXPECT_EQ(bitmap.GetData(lImage, lMip)->mpData, nullptr) << lImage << " " << lMip;
      EXPECT_EQ(bitmap.GetData(lImage, lMip)->mlSize, 0) << lImage << " " << lMip;
    }
}

TEST(BitmapTest, OneBlock_BlocksViewOneAllocationAndCopiesAreIndependent) {
  cBitmap bitmap;
  bitmap.SetUpData(1, 2);
  unsigned char* pAll = bitmap.CreateOneBlock(6);
  ASSERT_NE(pAll, nullptr);
  for (int i = 0; i < 6; ++i) pAll[i] = static_cast<unsigned char>(10 + i);
  EXPECT_TRUE(bitmap.SetDataInOneBlock(0, 0, 0, 4));
  EXPECT_TRUE(bitmap.SetDataInOneBlock(0, 1, 4, 2));
  EXPECT_FALSE(bitmap.SetDataInOneBlock(0, 1, 5, 2));
  EXPECT_TRUE(bitmap.IsDataInOneBlock());
  EXPECT_EQ(bitmap.GetData(0, 1)->mpData, pAll + 4);
  EXPECT_EQ(bitmap.GetTotalDataSize(), 6);

  cBitmap copy = bitmap;
  pAll[4] = 99;
  EXPECT_FALSE(copy.IsDataInOneBlock());
  EXPECT_EQ(Bytes(copy, 0, 1), (tBytes{14, 15}));
  // Giving one block its own bytes leaves the others pointing into the allocation.
  const unsigned char vOwn[1] = {7};
  bitmap.GetData(0, 0)->SetData(vOwn, 1);
  EXPECT_EQ(Bytes(bitmap, 0, 1), (tBytes{99, 15}));
}

TEST(BitmapTest, ChannelCounts_FollowTheFormatTable) {
  const std::pair<ePixelFormat, int> vCases[] = {
      {ePixelFormat_Unknown, 0}, {ePixelFormat_LuminanceAlpha, 2}, {ePixelFormat_BGR, 3},
      {ePixelFormat_DXT1, 4},    {ePixelFormat_3DC, 2},            {ePixelFormat_Depth24, 1},
      {ePixelFormat_R16, 1},     {ePixelFormat_RGB32, 3},          {ePixelFormat_RGBA32UInt, 4},
      {ePixelFormat_Depth24Stencil8, 0}, {ePixelFormat_LastEnum, 0}};
  for (const auto& [format, lChannels] : vCases) EXPECT_EQ(GetPixelFormatChannelCount(format), lChannels) << format;
  // Every value of the enumeration in turn, so that no single entry can drift.
  const int vAll[ePixelFormat_LastEnum + 1] = {0, 1, 1, 2, 3, 4, 3, 4, 4, 4, 4, 4, 4, 2, 1, 1,
                                               1, 1, 1, 2, 1, 2, 3, 4, 1, 1, 2, 3, 4, 4, 0, 0};
  for (int i = 0; i <= ePixelFormat_LastEnum; ++i)
    EXPECT_EQ(GetPixelFormatChannelCount(static_cast<ePixelFormat>(i)), vAll[i]) << i;
}

// Every value of the enumeration, with its bytes per pixel and whether it is block-compressed
// or a depth format; values past the last one answer 0 and false.
TEST(BitmapTest, FormatProperties_FollowTheFormatTable) {
  struct tCase {
    int mlFormat;
    int mlBytes;
    bool mbCompressed;
    bool mbDepth;
  };
  const tCase vCases[] = {
      {0, 0, false, false},  {1, 1, false, false},  {2, 1, false, false},  {3, 2, false, false},
      {4, 3, false, false},  {5, 4, false, false},  {6, 3, false, false},  {7, 4, false, false},
      {8, 1, true, false},   {9, 1, true, false},   {10, 1, true, false},  {11, 1, true, false},
      {12, 1, true, false},  {13, 1, true, false},  {14, 2, false, true},  {15, 3, false, true},
      {16, 4, false, true},  {17, 2, false, false}, {18, 2, false, false}, {19, 4, false, false},
      {20, 2, false, false}, {21, 4, false, false}, {22, 6, false, false}, {23, 8, false, false},
      {24, 4, false, false}, {25, 4, false, false}, {26, 8, false, false}, {27, 12, false, false},
      {28, 16, false, false}, {29, 16, false, false}, {30, 4, false, true}, {31, 0, false, false},
      {32, 0, false, false}, {-1, 0, false, false}};
  for (const tCase& c : vCases) {
    const ePixelFormat format = static_cast<ePixelFormat>(c.mlFormat);
    EXPECT_EQ(GetBytesPerPixel(format), c.mlBytes) << c.mlFormat;
    EXPECT_EQ(IsCompressedPixelFormat(format), c.mbCompressed) << c.mlFormat;
    EXPECT_EQ(IsDepthPixelFormat(format), c.mbDepth) << c.mlFormat;
  }
  EXPECT_EQ(GetPixelFormatChannelCount(static_cast<ePixelFormat>(32)), 0);
  EXPECT_EQ(GetPixelFormatChannelCount(static_cast<ePixelFormat>(-1)), 0);
}

TEST(BitmapTest, PixelConversion_ExpandsAndReducesThroughRGBA) {
  struct tCase {
    ePixelFormat mSrc;
    tBytes mvSrc;
    ePixelFormat mDest;
    tBytes mvExpected;
  };
  const tCase vCases[] = {
      {ePixelFormat_Alpha, {0x40}, ePixelFormat_RGB, {255, 255, 255}},
      {ePixelFormat_Alpha, {0x40}, ePixelFormat_BGRA, {255, 255, 255, 0x40}},
      {ePixelFormat_RGB, {10, 20, 30}, ePixelFormat_Luminance, {10}},
      {ePixelFormat_RGB, {10, 20, 30}, ePixelFormat_BGRA, {30, 20, 10, 255}},
      {ePixelFormat_Luminance, {7}, ePixelFormat_RGBA, {7, 7, 7, 255}},
      {ePixelFormat_LuminanceAlpha, {7, 9}, ePixelFormat_BGR, {7, 7, 7}},
      {ePixelFormat_LuminanceAlpha, {7, 9}, ePixelFormat_Alpha, {9}},
      {ePixelFormat_RGBA, {1, 2, 3, 4}, ePixelFormat_LuminanceAlpha, {1, 4}},
      {ePixelFormat_BGR, {1, 2, 3}, ePixelFormat_RGB, {3, 2, 1}},
      {ePixelFormat_BGRA, {1, 2, 3, 4}, ePixelFormat_RGBA, {3, 2, 1, 4}},
      {ePixelFormat_RGB, {1, 2, 3}, ePixelFormat_RGB, {1, 2, 3}},
  };
  for (const tCase& c : vCases) {
    const tPixelBytes vOut = ConvertPixelFormat(c.mvSrc.data(), c.mSrc, c.mDest);
    EXPECT_EQ(tBytes(vOut.begin(), vOut.begin() + c.mvExpected.size()), c.mvExpected) << c.mSrc << " -> " << c.mDest;

    unsigned char vDest[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    CopyConvertedPixel(vDest, c.mDest, c.mvSrc.data(), c.mSrc);
    EXPECT_EQ(tBytes(vDest, vDest + c.mvExpected.size()), c.mvExpected);
    EXPECT_EQ(vDest[c.mvExpected.size()], 0xEE) << "wrote past the destination pixel";
  }
  const std::array<unsigned char, 4> vRGBA = PixelToRGBA8(tBytes{5, 6, 7}.data(), ePixelFormat_BGR);
  EXPECT_EQ(vRGBA, (std::array<unsigned char, 4>{7, 6, 5, 255}));
}

TEST(BitmapTest, CopyConvertedPixel_CopiesWideFormatsWhole) {
  const tBytes vSrc = {1, 2, 3, 4, 5, 6, 7, 8};
  tBytes vDest(8, 0);
  CopyConvertedPixel(vDest.data(), ePixelFormat_RGBA16, vSrc.data(), ePixelFormat_RGBA16);
  EXPECT_EQ(vDest, vSrc);
  // A conversion to the same format gives the pixel's bytes back as they are, all of them: none
  // of them goes through the 8-bit expansion, which would keep four and lose the rest.
  const tBytes vWide = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const tPixelBytes vSame = ConvertPixelFormat(vWide.data(), ePixelFormat_RGBA32, ePixelFormat_RGBA32);
  EXPECT_EQ(tBytes(vSame.begin(), vSame.begin() + 16), vWide);
  const tPixelBytes vHalf = ConvertPixelFormat(vWide.data(), ePixelFormat_RGBA16, ePixelFormat_RGBA16);
  EXPECT_EQ(tBytes(vHalf.begin(), vHalf.begin() + 8), tBytes(vWide.begin(), vWide.begin() + 8));
}

TEST(BitmapTest, Clear_FillsWithTheRoundedColourInTheBitmapsFormat) {
  auto pRGB = MakeCounting(cVector3l(2, 2, 1), ePixelFormat_RGB);
  pRGB->Clear(cColor(1.f, 0.5f, 0.f, 1.f), 0, 0);
  EXPECT_EQ(Bytes(*pRGB), (tBytes{255, 128, 0, 255, 128, 0, 255, 128, 0, 255, 128, 0}));

  auto pBGRA = MakeCounting(cVector3l(1, 1, 2), ePixelFormat_BGRA);
  pBGRA->Clear(cColor(0.f, 0.2f, 2.f, -1.f), 0, 0);
  EXPECT_EQ(Bytes(*pBGRA), (tBytes{255, 51, 0, 0, 255, 51, 0, 0}));

  // Luminance takes the red byte as it is, with no weighting of green and blue.
  auto pLum = MakeCounting(cVector3l(3, 1, 1), ePixelFormat_LuminanceAlpha);
  pLum->Clear(cColor(0.2f, 1.f, 1.f, 0.6f), 0, 0);
  EXPECT_EQ(Bytes(*pLum), (tBytes{51, 153, 51, 153, 51, 153}));

  // The image index picks the block: clearing image 1 leaves image 0 as it was.
  cBitmap faces;
  faces.SetUpData(2, 1);
  for (int lImage = 0; lImage < 2; ++lImage) {
    faces.CreateData(cVector3l(2, 1, 1), ePixelFormat_Alpha, lImage, 0);
    faces.GetData(lImage, 0)->SetData(tBytes{7, 8}.data(), 2);
  }
  faces.Clear(cColor(0.f, 0.f, 0.f, 0.2f), 1, 0);
  EXPECT_EQ(Bytes(faces, 0), (tBytes{7, 8}));
  EXPECT_EQ(Bytes(faces, 1), (tBytes{51, 51}));
}

TEST(BitmapTest, Clear_LeavesCompressedAndTooSmallDataAlone) {
  auto pCompressed = MakeCounting(cVector3l(2, 2, 1), ePixelFormat_RGBA);
  pCompressed->SetIsCompressed(true);
  const tBytes vBefore = Bytes(*pCompressed);
  pCompressed->Clear(cColor(1.f, 1.f, 1.f, 1.f), 0, 0);
  EXPECT_EQ(Bytes(*pCompressed), vBefore);

  // A smaller mip level is cleared only as far as its bytes go.
  cBitmap bitmap;
  bitmap.SetUpData(1, 2);
  bitmap.CreateData(cVector3l(4, 4, 1), ePixelFormat_Alpha, 0, 0);
  bitmap.GetData(0, 1)->SetData(tBytes(4, 1).data(), 4);
  bitmap.Clear(cColor(0.f, 0.f, 0.f, 0.f), 0, 1);
  EXPECT_EQ(Bytes(bitmap, 0, 1), tBytes(4, 0));
}

TEST(BitmapTest, Pixels_AreAddressedRowBySliceAndCheckedAgainstTheSize) {
  auto pBitmap = MakeCounting(cVector3l(3, 2, 2), ePixelFormat_LuminanceAlpha);
  unsigned char vPixel[2] = {0, 0};
  pBitmap->GetPixel(0, 0, cVector3l(1, 1, 1), vPixel);
  EXPECT_EQ(vPixel[0], ((1 * 2 + 1) * 3 + 1) + 1);
  const unsigned char vNew[2] = {200, 201};
  pBitmap->SetPixel(0, 0, cVector3l(2, 0, 1), vNew);
  EXPECT_EQ(Bytes(*pBitmap)[((1 * 2 + 0) * 3 + 2) * 2 + 1], 201);

  cLogCapture capture;
  const tBytes vBefore = Bytes(*pBitmap);
  pBitmap->SetPixel(0, 0, cVector3l(3, 0, 0), vNew);
  pBitmap->SetPixel(0, 0, cVector3l(0, -1, 0), vNew);
  pBitmap->GetPixel(1, 0, cVector3l(0, 0, 0), vPixel);
  EXPECT_EQ(Bytes(*pBitmap), vBefore);
  EXPECT_EQ(capture.CountContaining("ERROR: Bitmap has no pixel"), 3);
}

struct tBlitCase {
  const char* msName;
  cVector3l mvDestPos, mvSize, mvSrcPos;
  tBytes mvExpected;  // destination row of 5 Alpha pixels, source pixels are 1..5
};

class BitmapBlitTest : public ::testing::TestWithParam<tBlitCase> {};

TEST_P(BitmapBlitTest, ClipsAgainstBothBitmaps) {
  const tBlitCase& c = GetParam();
  auto pSrc = MakeCounting(cVector3l(5, 1, 1), ePixelFormat_Alpha);
  auto pDest = MakeBitmap(cVector3l(5, 1, 1), ePixelFormat_Alpha, tBytes(5, 0));
  pDest->Blit(pSrc.get(), c.mvDestPos, c.mvSize, c.mvSrcPos);
  EXPECT_EQ(Bytes(*pDest), c.mvExpected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapBlitTest,
    ::testing::Values(tBlitCase{"Whole", {0, 0, 0}, {5, 1, 1}, {0, 0, 0}, {1, 2, 3, 4, 5}},
                      tBlitCase{"NegativeSourceKeepsDestination", {1, 0, 0}, {5, 1, 1}, {-2, 0, 0}, {0, 1, 2, 3, 0}},
                      tBlitCase{"NegativeDestinationSkipsSource", {-1, 0, 0}, {3, 1, 1}, {0, 0, 0}, {2, 3, 0, 0, 0}},
                      tBlitCase{"PastDestinationEnd", {3, 0, 0}, {5, 1, 1}, {0, 0, 0}, {0, 0, 0, 1, 2}},
                      tBlitCase{"PastSourceEnd", {0, 0, 0}, {5, 1, 1}, {3, 0, 0}, {4, 5, 0, 0, 0}},
                      tBlitCase{"ZeroSizeCopiesOne", {2, 0, 0}, {0, 0, 0}, {4, 0, 0}, {0, 0, 5, 0, 0}},
                      tBlitCase{"NegativeSizeCopiesOne", {1, 0, 0}, {-3, -1, -2}, {2, 0, 0}, {0, 3, 0, 0, 0}},
                      // Cut to the source's 5 first, then by the 2 before it: 3 pixels, not 5.
                      tBlitCase{"OversizeIsCutToTheSourceBeforeANegativeSourceShrinksIt", {0, 0, 0}, {10, 1, 1}, {-2, 0, 0}, {1, 2, 3, 0, 0}},
                      tBlitCase{"StartOutsideDestination", {5, 0, 0}, {5, 1, 1}, {0, 0, 0}, {0, 0, 0, 0, 0}},
                      tBlitCase{"StartOutsideSource", {0, 0, 0}, {5, 1, 1}, {5, 0, 0}, {0, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<tBlitCase>& aInfo) { return std::string(aInfo.param.msName); });

TEST(BitmapTest, Blit_NegativeDestinationOnTwoAxesDropsAColumnAndARow) {
  auto pSrc = MakeCounting(cVector3l(3, 3, 1), ePixelFormat_Luminance);
  auto pDest = MakeBitmap(cVector3l(3, 3, 1), ePixelFormat_Luminance, tBytes(9, 0));
  pDest->Blit(pSrc.get(), cVector3l(-1, -1, 0), cVector3l(3, 3, 1), cVector3l(0, 0, 0));
  EXPECT_EQ(Bytes(*pDest), (tBytes{5, 6, 0, 8, 9, 0, 0, 0, 0}));
}

// A box reaching past the destination's end is cut there on every axis: nothing spills into the
// next row or the next slice of the destination.
TEST(BitmapTest, Blit_PastTheDestinationsEndIsCutOnEveryAxis) {
  auto pSrc = MakeCounting(cVector3l(3, 3, 3), ePixelFormat_Luminance);
  auto pDest = MakeBitmap(cVector3l(3, 3, 3), ePixelFormat_Luminance, tBytes(27, 0));
  pDest->Blit(pSrc.get(), cVector3l(1, 1, 1), cVector3l(3, 3, 3), cVector3l(0, 0, 0));
  tBytes vExpected(27, 0);
  for (int z = 0; z < 2; ++z)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        vExpected[((1 + z) * 3 + 1 + y) * 3 + 1 + x] = static_cast<unsigned char>((z * 3 + y) * 3 + x + 1);
  EXPECT_EQ(Bytes(*pDest), vExpected);
}

// The source and destination rules hold on y and z as on x: each case names the box that must
// arrive (its corner in the destination, its corner in the source and its extent); a box of
// extent 0 means nothing is copied.
TEST(BitmapTest, Blit_ClipsOnTheRowAndSliceAxesToo) {
  struct tCase {
    const char* msName;
    cVector3l mvDestPos, mvSize, mvSrcPos;
    cVector3l mvBoxDest, mvBoxSrc, mvBoxSize;
  };
  const tCase vCases[] = {
      {"negative source", {0, 0, 0}, {3, 3, 3}, {0, -1, -2}, {0, 0, 0}, {0, 0, 0}, {3, 2, 1}},
      {"negative source keeps the destination", {0, 1, 1}, {3, 3, 3}, {0, -1, -1}, {0, 1, 1}, {0, 0, 0}, {3, 2, 2}},
      {"past the source's end", {0, 0, 0}, {3, 3, 3}, {0, 1, 2}, {0, 0, 0}, {0, 1, 2}, {3, 2, 1}},
      {"oversize cut to the source first", {0, 0, 0}, {1, 10, 10}, {0, -1, -1}, {0, 0, 0}, {0, 0, 0}, {1, 2, 2}},
      {"zero size copies one", {0, 2, 1}, {1, 0, -4}, {2, 1, 2}, {0, 2, 1}, {2, 1, 2}, {1, 1, 1}},
      {"negative destination", {0, -2, -1}, {3, 3, 3}, {0, 0, 0}, {0, 0, 0}, {0, 2, 1}, {3, 1, 2}},
      {"row start outside the destination", {0, 3, 0}, {3, 3, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {"slice start outside the destination", {0, 0, 3}, {3, 3, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {"row start outside the source", {0, 0, 0}, {3, 3, 3}, {0, 3, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {"slice start outside the source", {0, 0, 0}, {3, 3, 3}, {0, 0, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {"destination as far before as the box is deep", {0, 0, -3}, {3, 3, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const tCase& c : vCases) {
    auto pSrc = MakeCounting(cVector3l(3, 3, 3), ePixelFormat_Luminance);
    auto pDest = MakeBitmap(cVector3l(3, 3, 3), ePixelFormat_Luminance, tBytes(27, 0));
    pDest->Blit(pSrc.get(), c.mvDestPos, c.mvSize, c.mvSrcPos);
    tBytes vExpected(27, 0);
    for (int z = 0; z < c.mvBoxSize.z; ++z)
      for (int y = 0; y < c.mvBoxSize.y; ++y)
        for (int x = 0; x < c.mvBoxSize.x; ++x) {
          const int lSrc = ((c.mvBoxSrc.z + z) * 3 + c.mvBoxSrc.y + y) * 3 + c.mvBoxSrc.x + x;
          vExpected[((c.mvBoxDest.z + z) * 3 + c.mvBoxDest.y + y) * 3 + c.mvBoxDest.x + x] =
              static_cast<unsigned char>(lSrc + 1);
        }
    EXPECT_EQ(Bytes(*pDest), vExpected) << c.msName;
  }
}

// Each clipping rule measures against its own bitmap: the source's size for the source corner, the
// size cut and the source end, the destination's for the destination corner and end. A 4 x 3 x 2
// bitmap and a 6 x 5 x 3 one, each as source and as destination, so that a rule taking the other
// bitmap's size gives another box. Each case names the box that must arrive (its corner in the
// destination, its corner in the source and its extent); extent 0 means nothing is copied.
TEST(BitmapTest, Blit_ClipsTheSourceBySourceSizesAndTheDestinationByItsOwn) {
  const cVector3l vSmall(4, 3, 2), vLarge(6, 5, 3);
  struct tCase {
    const char* msName;
    bool mbSmallSource;  // else the large bitmap is the source and the small one the destination
    cVector3l mvDestPos, mvSize, mvSrcPos;
    cVector3l mvBoxDest, mvBoxSrc, mvBoxSize;
  };
  const tCase vCases[] = {
      {"destination corner past the source's size", true, {5, 4, 2}, {1, 1, 1}, {0, 0, 0},
       {5, 4, 2}, {0, 0, 0}, {1, 1, 1}},
      {"source corner at the source's end on x", true, {0, 0, 0}, {1, 1, 1}, {4, 0, 0}, {}, {}, {0, 0, 0}},
      {"source corner at the source's end on y", true, {0, 0, 0}, {1, 1, 1}, {0, 3, 0}, {}, {}, {0, 0, 0}},
      {"source corner at the source's end on z", true, {0, 0, 0}, {1, 1, 1}, {0, 0, 2}, {}, {}, {0, 0, 0}},
      // Cut to (4, 3, 2) first, then by the part before the source.
      {"oversize cut to the source", true, {0, 0, 0}, {10, 10, 10}, {-2, -1, -1}, {0, 0, 0}, {0, 0, 0}, {2, 2, 1}},
      {"past the source's end", true, {1, 1, 1}, {4, 4, 4}, {2, 1, 1}, {1, 1, 1}, {2, 1, 1}, {2, 2, 1}},
      {"destination corner at the destination's end on x", false, {4, 0, 0}, {1, 1, 1}, {0, 0, 0}, {}, {}, {0, 0, 0}},
      {"destination corner at the destination's end on y", false, {0, 3, 0}, {1, 1, 1}, {0, 0, 0}, {}, {}, {0, 0, 0}},
      {"destination corner at the destination's end on z", false, {0, 0, 2}, {1, 1, 1}, {0, 0, 0}, {}, {}, {0, 0, 0}},
      {"past the destination's end", false, {2, 1, 1}, {6, 5, 3}, {0, 0, 0}, {2, 1, 1}, {0, 0, 0}, {2, 2, 1}},
      // x: 6 cut to 5 by the source's end, then 4 by the column before the destination.
      {"negative destination on a larger source", false, {-1, -2, -1}, {6, 5, 3}, {1, 0, 0},
       {0, 0, 0}, {2, 2, 1}, {4, 3, 2}},
  };
  for (const tCase& c : vCases) {
    const cVector3l vSrcSize = c.mbSmallSource ? vSmall : vLarge, vDestSize = c.mbSmallSource ? vLarge : vSmall;
    auto pSrc = MakeCounting(vSrcSize, ePixelFormat_Luminance);
    const int lDestPixels = vDestSize.x * vDestSize.y * vDestSize.z;
    auto pDest = MakeBitmap(vDestSize, ePixelFormat_Luminance, tBytes(lDestPixels, 0));
    pDest->Blit(pSrc.get(), c.mvDestPos, c.mvSize, c.mvSrcPos);
    tBytes vExpected(lDestPixels, 0);
    for (int z = 0; z < c.mvBoxSize.z; ++z)
      for (int y = 0; y < c.mvBoxSize.y; ++y)
        for (int x = 0; x < c.mvBoxSize.x; ++x) {
          const int lSrc = ((c.mvBoxSrc.z + z) * vSrcSize.y + c.mvBoxSrc.y + y) * vSrcSize.x + c.mvBoxSrc.x + x;
          const int lDest = ((c.mvBoxDest.z + z) * vDestSize.y + c.mvBoxDest.y + y) * vDestSize.x + c.mvBoxDest.x + x;
          vExpected[lDest] = static_cast<unsigned char>(lSrc + 1);
        }
    EXPECT_EQ(Bytes(*pDest), vExpected) << c.msName;
  }
}

TEST(BitmapTest, Blit_ConvertsFormatsOrUsesThePixelFunction) {
  auto pSrc = MakeBitmap(cVector3l(2, 1, 1), ePixelFormat_RGB, {10, 20, 30, 40, 50, 60});
  auto pDest = MakeBitmap(cVector3l(2, 1, 1), ePixelFormat_BGRA, tBytes(8, 0));
  pDest->Blit(pSrc.get(), cVector3l(0, 0, 0), cVector3l(2, 1, 1), cVector3l(0, 0, 0));
  EXPECT_EQ(Bytes(*pDest), (tBytes{30, 20, 10, 255, 60, 50, 40, 255}));

  auto fnAdd = [](unsigned char* apDest, ePixelFormat, const unsigned char* apSrc, ePixelFormat) {
    apDest[0] = static_cast<unsigned char>(apDest[0] + apSrc[0]);
  };
  pDest->Blit(pSrc.get(), cVector3l(1, 0, 0), cVector3l(1, 1, 1), cVector3l(0, 0, 0), 0, 0, fnAdd);
  EXPECT_EQ(Bytes(*pDest), (tBytes{30, 20, 10, 255, 70, 50, 40, 255}));
}

TEST(BitmapTest, Blit_RefusesCompressedBitmapsAndMissingData) {
  auto pSrc = MakeCounting(cVector3l(4, 4, 1), ePixelFormat_RGBA);
  auto pDest = MakeBitmap(cVector3l(4, 4, 1), ePixelFormat_RGBA, tBytes(64, 0));
  cLogCapture capture;

  pDest->SetIsCompressed(true);
  pDest->Blit(pSrc.get(), cVector3l(0, 0, 0), cVector3l(4, 4, 1), cVector3l(0, 0, 0));
  EXPECT_EQ(Bytes(*pDest), tBytes(64, 0));
  pDest->SetIsCompressed(false);

  auto pDxt = MakeBitmap(cVector3l(4, 4, 1), ePixelFormat_DXT5, tBytes(16, 9));
  pDest->Blit(pDxt.get(), cVector3l(0, 0, 0), cVector3l(4, 4, 1), cVector3l(0, 0, 0));
  EXPECT_EQ(Bytes(*pDest), tBytes(64, 0));
  EXPECT_EQ(capture.CountContaining("ERROR: Cannot blit from bitmap"), 1);

  // The source claims more pixels than its block holds.
  pSrc->GetData(0, 0)->SetData(tBytes(8, 1).data(), 8);
  pDest->Blit(pSrc.get(), cVector3l(0, 0, 0), cVector3l(4, 4, 1), cVector3l(0, 0, 0));
  EXPECT_EQ(Bytes(*pDest), tBytes(64, 0));
  EXPECT_EQ(capture.CountContaining("ERROR: Cannot blit image 0"), 1);
}

TEST(BitmapTest, Resize_AverageTruncatesEveryTerm) {
  auto pSrc = MakeBitmap(cVector3l(4, 4, 1), ePixelFormat_Alpha, tBytes(16, 3));
  std::unique_ptr<cBitmap> pCopy(pSrc->CreateResizedCopy(cVector3l(2, 2, 1), eBitmapResizeMode_Average));
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(pCopy->GetSize(), cVector3l(2, 2, 1));
  EXPECT_EQ(Bytes(*pCopy), tBytes(4, 0));

  auto pBig = MakeBitmap(cVector3l(2, 2, 1), ePixelFormat_Alpha, {100, 200, 40, 80});
  pCopy.reset(pBig->CreateResizedCopy(cVector3l(1, 1, 1), eBitmapResizeMode_Average));
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(Bytes(*pCopy), (tBytes{25 + 50 + 10 + 20}));
}

TEST(BitmapTest, Resize_SamplesNearestMinimumAndFlips) {
  auto pSrc = MakeCounting(cVector3l(4, 4, 1), ePixelFormat_Luminance);
  std::unique_ptr<cBitmap> pNearest(pSrc->CreateResizedCopy(cVector3l(2, 2, 0), eBitmapResizeMode_Nearest));
  ASSERT_NE(pNearest, nullptr);
  EXPECT_EQ(Bytes(*pNearest), (tBytes{1, 3, 9, 11}));

  std::unique_ptr<cBitmap> pMinimum(pSrc->CreateResizedCopy(cVector3l(2, 2, 1), eBitmapResizeMode_Minimum));
  ASSERT_NE(pMinimum, nullptr);
  EXPECT_EQ(Bytes(*pMinimum), (tBytes{1, 3, 9, 11}));
  auto pReverse = MakeBitmap(cVector3l(2, 2, 1), ePixelFormat_Luminance, {9, 4, 7, 8});
  pMinimum.reset(pReverse->CreateResizedCopy(cVector3l(1, 1, 1), eBitmapResizeMode_Minimum));
  EXPECT_EQ(Bytes(*pMinimum), (tBytes{4}));

  std::unique_ptr<cBitmap> pFlipped(
      pSrc->CreateResizedCopy(cVector3l(4, 4, 1), eBitmapResizeMode_Nearest, ePixelFormat_LastEnum, true));
  ASSERT_NE(pFlipped, nullptr);
  const tBytes vFlipped = Bytes(*pFlipped);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(vFlipped[y * 4 + x], (3 - y) * 4 + x + 1);
  }

  // Upscaling repeats pixels; the format changes on the way.
  auto pTwo = MakeBitmap(cVector3l(2, 1, 1), ePixelFormat_RGB, {1, 2, 3, 4, 5, 6});
  std::unique_ptr<cBitmap> pWide(pTwo->CreateResizedCopy(cVector3l(4, 1, 1), eBitmapResizeMode_Nearest, ePixelFormat_BGRA));
  ASSERT_NE(pWide, nullptr);
  EXPECT_EQ(pWide->GetPixelFormat(), ePixelFormat_BGRA);
  EXPECT_EQ(Bytes(*pWide), (tBytes{3, 2, 1, 255, 3, 2, 1, 255, 6, 5, 4, 255, 6, 5, 4, 255}));
}

TEST(BitmapTest, Resize_ResamplesEveryImage) {
  cBitmap bitmap;
  bitmap.SetUpData(2, 1);
  bitmap.CreateData(cVector3l(2, 1, 1), ePixelFormat_Alpha, 0, 0);
  bitmap.CreateData(cVector3l(2, 1, 1), ePixelFormat_Alpha, 1, 0);
  bitmap.GetData(0, 0)->SetData(tBytes{1, 2}.data(), 2);
  bitmap.GetData(1, 0)->SetData(tBytes{5, 6}.data(), 2);
  std::unique_ptr<cBitmap> pCopy(bitmap.CreateResizedCopy(cVector3l(1, 1, 1), eBitmapResizeMode_Nearest));
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(pCopy->GetNumOfImages(), 2);
  EXPECT_EQ(Bytes(*pCopy, 0), (tBytes{1}));
  EXPECT_EQ(Bytes(*pCopy, 1), (tBytes{5}));
}

TEST(BitmapTest, Resize_RefusesMipChainsCompressedDataAndMissingData) {
  cLogCapture capture;
  cBitmap mips;
  mips.SetUpData(1, 2);
  mips.CreateData(cVector3l(4, 4, 1), ePixelFormat_RGBA, 0, 0);
  mips.CreateData(cVector3l(4, 4, 1), ePixelFormat_RGBA, 0, 1);
  EXPECT_EQ(mips.CreateResizedCopy(cVector3l(2, 2, 1), eBitmapResizeMode_Nearest), nullptr);
  EXPECT_EQ(capture.CountContaining("it has 2 mip levels"), 1);

  auto pDxt = MakeBitmap(cVector3l(8, 8, 1), ePixelFormat_DXT1, tBytes(32, 0));
  pDxt->SetIsCompressed(true);
  EXPECT_EQ(pDxt->CreateResizedCopy(cVector3l(4, 4, 1), eBitmapResizeMode_Average), nullptr);
  EXPECT_EQ(capture.CountContaining("its data is compressed"), 1);

  auto pRGB = MakeCounting(cVector3l(2, 2, 1), ePixelFormat_RGB);
  EXPECT_EQ(pRGB->CreateResizedCopy(cVector3l(1, 1, 1), eBitmapResizeMode_Nearest, ePixelFormat_DXT5), nullptr);
  pRGB->GetData(0, 0)->SetData(tBytes(3, 0).data(), 3);
  EXPECT_EQ(pRGB->CreateResizedCopy(cVector3l(1, 1, 1), eBitmapResizeMode_Nearest), nullptr);
  EXPECT_EQ(capture.CountContaining("ERROR: Cannot resize bitmap"), 4);
}

// Storage requests a bitmap cannot satisfy are refused with an error and leave no block that
// claims more bytes than it holds.
TEST(BitmapTest, StorageItCannotHoldIsRefusedWithAnError) {
  cLogCapture capture;
  cBitmap bitmap;
  bitmap.CreateData(cVector3l(2, 2, 1), ePixelFormat_RGB, 1, 0);
  EXPECT_EQ(capture.Count("ERROR: Bitmap has no image 1, mip level 0 to create data in\n"), 1);
  EXPECT_EQ(bitmap.GetData(0, 0)->mpData, nullptr);

  bitmap.CreateData(cVector3l(2, 2, 1), ePixelFormat_RGB);
  bitmap.CreateData(cVector3l(65536, 65536, 1), ePixelFormat_RGBA);
  EXPECT_EQ(capture.Count("ERROR: Bitmap of 65536 x 65536 x 1 pixels is too large\n"), 1);
  EXPECT_EQ(bitmap.GetData(0, 0)->mpData, nullptr);
  EXPECT_EQ(bitmap.GetData(0, 0)->mlSize, 0);

  bitmap.SetUpData(65536, 65536);
  EXPECT_EQ(capture.Count("ERROR: Bitmap cannot hold 65536 images of 65536 mip levels\n"), 1);
  EXPECT_EQ(bitmap.GetNumOfImages(), 1);
  EXPECT_EQ(bitmap.GetNumOfMipMaps(), 1);
  EXPECT_EQ(capture.Lines().size(), 3u);
}

// Negative indexes and counts are bad input, not blocks: no block answers them, storage asked at
// one is refused by name, and negative counts leave a bitmap of no blocks.
TEST(BitmapTest, NegativeIndexesAndCountsReachNoBlock) {
  cLogCapture capture;
  cBitmap bitmap;
  bitmap.SetUpData(2, 2);
  const std::pair<int, int> vIndexes[] = {{-1, 0}, {0, -1}, {-1, -1}, {-2, 3}};
  for (const auto& [lImage, lMip] : vIndexes) {
    EXPECT_EQ(bitmap.GetData(lImage, lMip), nullptr) << lImage << " " << lMip;
    EXPECT_EQ(static_cast<const cBitmap&>(bitmap).GetData(lImage, lMip), nullptr) << lImage << " " << lMip;
  }
  bitmap.CreateData(cVector3l(2, 1, 1), ePixelFormat_Alpha, 0, -1);
  EXPECT_EQ(capture.Count("ERROR: Bitmap has no image 0, mip level -1 to create data in\n"), 1);
  bitmap.Clear(cColor(1.f, 1.f, 1.f, 1.f), -1, 0);
  EXPECT_EQ(bitmap.GetTotalDataSize(), 0);

  bitmap.SetUpData(-1, 2);
  EXPECT_EQ(bitmap.GetNumOfImages(), 0);
  EXPECT_EQ(bitmap.GetNumOfMipMaps(), 2);
  EXPECT_EQ(bitmap.GetData(0, 0), nullptr);
  EXPECT_EQ(bitmap.GetTotalDataSize(), 0);
}

// A second single allocation replaces the first: blocks that viewed the first are left empty
// rather than pointing into freed bytes; blocks with bytes of their own keep them.
TEST(BitmapTest, OneBlock_ANewAllocationEmptiesTheViewsOfTheOldOne) {
  cBitmap bitmap;
  bitmap.SetUpData(1, 3);
  unsigned char* pFirst = bitmap.CreateOneBlock(4);
  ASSERT_NE(pFirst, nullptr);
  for (int i = 0; i < 4; ++i) pFirst[i] = static_cast<unsigned char>(20 + i);
  ASSERT_TRUE(bitmap.SetDataInOneBlock(0, 0, 0, 2));
  ASSERT_TRUE(bitmap.SetDataInOneBlock(0, 1, 2, 2));
  bitmap.GetData(0, 2)->SetData(tBytes{7, 8, 9}.data(), 3);

  unsigned char* pSecond = bitmap.CreateOneBlock(2);
  ASSERT_NE(pSecond, nullptr);
  EXPECT_TRUE(bitmap.IsDataInOneBlock());
  for (int lMip = 0; lMip < 2; ++lMip) {
    EXPECT_EQ(bitmap.GetData(0, lMip)->mpData, nullptr) << lMip;
    EXPECT_EQ(bitmap.GetData(0, lMip)->mlSize, 0) << lMip;
  }
  EXPECT_EQ(Bytes(bitmap, 0, 2), (tBytes{7, 8, 9}));
  EXPECT_EQ(bitmap.GetTotalDataSize(), 3);
  // The new allocation is the one views now reach, and only as far as it goes.
  pSecond[0] = 5;
  pSecond[1] = 6;
  EXPECT_TRUE(bitmap.SetDataInOneBlock(0, 0, 0, 2));
  EXPECT_FALSE(bitmap.SetDataInOneBlock(0, 1, 1, 2));
  EXPECT_EQ(Bytes(bitmap, 0, 0), (tBytes{5, 6}));
}

// The image index and mip level pick the same block in both bitmaps, and the box is walked
// through its slices too.
TEST(BitmapTest, Blit_TakesTheSameImageFromBothAndWalksTheSlices) {
  cBitmap src, dest;
  src.SetUpData(2, 1);
  dest.SetUpData(2, 1);
  for (int i = 0; i < 2; ++i) {
    src.CreateData(cVector3l(2, 1, 3), ePixelFormat_Alpha, i, 0);
    dest.CreateData(cVector3l(2, 1, 3), ePixelFormat_Alpha, i, 0);
    dest.Clear(cColor(0, 0, 0, 0), i, 0);
  }
  src.GetData(0, 0)->SetData(tBytes{1, 2, 3, 4, 5, 6}.data(), 6);
  src.GetData(1, 0)->SetData(tBytes{11, 12, 13, 14, 15, 16}.data(), 6);
  // Slices 1 and 2 of column 1 of image 1, to slices 0 and 1 of column 0.
  dest.Blit(&src, cVector3l(0, 0, 0), cVector3l(1, 1, 2), cVector3l(1, 0, 1), 1, 0);
  EXPECT_EQ(Bytes(dest, 1), (tBytes{14, 0, 16, 0, 0, 0}));
  EXPECT_EQ(Bytes(dest, 0), tBytes(6, 0));

  cLogCapture capture;
  dest.Blit(nullptr, cVector3l(0, 0, 0), cVector3l(1, 1, 1), cVector3l(0, 0, 0), 0, 0);
  EXPECT_EQ(capture.Count("ERROR: Cannot blit from a null bitmap\n"), 1);
  EXPECT_EQ(Bytes(dest, 0), tBytes(6, 0));
}

// A mode outside the three samples as Nearest; the depth axis is sampled like the others.
TEST(BitmapTest, Resize_AnyOtherModeSamplesNearestOnEveryAxis) {
  auto pSrc = MakeCounting(cVector3l(4, 1, 4), ePixelFormat_Luminance);
  for (int lMode : {0, 3}) {
    std::unique_ptr<cBitmap> pCopy(
        pSrc->CreateResizedCopy(cVector3l(2, 1, 2), static_cast<eBitmapResizeMode>(lMode)));
    ASSERT_NE(pCopy, nullptr) << lMode;
    EXPECT_EQ(pCopy->GetSize(), cVector3l(2, 1, 2)) << lMode;
    // Columns 0 and 2 of slices 0 and 2: pixels 0, 2, 8 and 10.
    EXPECT_EQ(Bytes(*pCopy), (tBytes{1, 3, 9, 11})) << lMode;
  }
}

// The source coordinate is the running sum of the steps rounded to the nearest pixel, a half to
// the even one, and kept inside the source: 2.5 reads pixel 2, 0.5 pixel 0, and 1.5 on a
// 2-pixel source pixel 1 rather than 2 past the end.
TEST(BitmapTest, Resize_RoundsTheRunningCoordinateHalfToEvenAndKeepsItInTheSource) {
  struct tCase {
    cVector3l mvFrom, mvTo;
    tBytes mvExpected;
  };
  const tCase vCases[] = {
      {{5, 1, 1}, {2, 1, 1}, {1, 3}},        // x: 0, 2.5
      {{1, 5, 1}, {1, 2, 1}, {1, 3}},        // y: 0, 2.5
      {{1, 1, 5}, {1, 1, 2}, {1, 3}},        // z: 0, 2.5
      {{2, 1, 1}, {4, 1, 1}, {1, 1, 2, 2}},  // x: 0, 0.5, 1, 1.5
      {{1, 1, 1}, {4, 1, 1}, {1, 1, 1, 1}},  // x: 0.75 rounds to 1, past the one pixel
      // The step is 10 x (1 / 3) = 3.33, not the whole 10 / 3 = 3: x 0, 3.33, 6.67 read 0, 3, 7.
      {{10, 1, 1}, {3, 1, 1}, {1, 4, 8}},
      {{1, 10, 1}, {1, 3, 1}, {1, 4, 8}},
  };
  for (const tCase& c : vCases) {
    auto pSrc = MakeCounting(c.mvFrom, ePixelFormat_Luminance);
    std::unique_ptr<cBitmap> pCopy(pSrc->CreateResizedCopy(c.mvTo, eBitmapResizeMode_Nearest));
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(Bytes(*pCopy), c.mvExpected) << c.mvFrom.x << "x" << c.mvFrom.y << "x" << c.mvFrom.z;
    // No new format given: the copy keeps the source's.
    EXPECT_EQ(pCopy->GetPixelFormat(), ePixelFormat_Luminance);
    EXPECT_EQ(pCopy->GetBytesPerPixel(), 1);
  }
}

// Each bitmap is walked with its own row and slice widths: a 3 x 2 x 2 source into a 4 x 3 x 2
// destination, box (2, 2, 2) from source (1, 0, 0) to destination (2, 1, 0).
TEST(BitmapTest, Blit_StepsEachBitmapByItsOwnRowsAndSlices) {
  auto pSrc = MakeCounting(cVector3l(3, 2, 2), ePixelFormat_Luminance);
  auto pDest = MakeBitmap(cVector3l(4, 3, 2), ePixelFormat_Luminance, tBytes(24, 0));
  pDest->Blit(pSrc.get(), cVector3l(2, 1, 0), cVector3l(2, 2, 2), cVector3l(1, 0, 0));
  tBytes vExpected(24, 0);
  for (int z = 0; z < 2; ++z)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        vExpected[(z * 3 + 1 + y) * 4 + 2 + x] = static_cast<unsigned char>((z * 2 + y) * 3 + 1 + x + 1);
  EXPECT_EQ(Bytes(*pDest), vExpected);
}

// The pixel function is handed the destination pixel and format, then the source pixel and format.
TEST(BitmapTest, Blit_HandsThePixelFunctionBothFormats) {
  static std::vector<std::pair<int, int>> svFormats;
  svFormats.clear();
  auto fnRecord = [](unsigned char* apDest, ePixelFormat aDestFormat, const unsigned char* apSrc,
                     ePixelFormat aSrcFormat) {
    svFormats.emplace_back(aDestFormat, aSrcFormat);
    apDest[0] = apSrc[2];
  };
  auto pSrc = MakeBitmap(cVector3l(2, 1, 1), ePixelFormat_RGB, {1, 2, 3, 4, 5, 6});
  auto pDest = MakeBitmap(cVector3l(2, 1, 1), ePixelFormat_LuminanceAlpha, tBytes(4, 0));
  pDest->Blit(pSrc.get(), cVector3l(0, 0, 0), cVector3l(2, 1, 1), cVector3l(0, 0, 0), 0, 0, fnRecord);
  EXPECT_EQ(Bytes(*pDest), (tBytes{3, 0, 6, 0}));
  ASSERT_EQ(svFormats.size(), 2u);
  for (const auto& formats : svFormats)
    EXPECT_EQ(formats, std::make_pair(int(ePixelFormat_LuminanceAlpha), int(ePixelFormat_RGB)));
}

// Average and Minimum work byte by byte: with RGB pixels (200, 8, 41) and (100, 6, 40) in a
// 2 x 1 box of weight 0.5, Average gives (100 + 50, 4 + 3, 20 + 20) and Minimum (100, 6, 40),
// a pixel neither source pixel holds whole.
TEST(BitmapTest, Resize_AverageAndMinimumTakeEachByteOnItsOwn) {
  auto pSrc = MakeBitmap(cVector3l(2, 1, 1), ePixelFormat_RGB, {200, 8, 41, 100, 6, 40});
  std::unique_ptr<cBitmap> pAverage(pSrc->CreateResizedCopy(cVector3l(1, 1, 1), eBitmapResizeMode_Average));
  ASSERT_NE(pAverage, nullptr);
  EXPECT_EQ(Bytes(*pAverage), (tBytes{150, 7, 40}));
  auto pMixed = MakeBitmap(cVector3l(2, 1, 1), ePixelFormat_RGB, {200, 6, 41, 100, 8, 40});
  std::unique_ptr<cBitmap> pMinimum(pMixed->CreateResizedCopy(cVector3l(1, 1, 1), eBitmapResizeMode_Minimum));
  ASSERT_NE(pMinimum, nullptr);
  EXPECT_EQ(Bytes(*pMinimum), (tBytes{100, 6, 40}));
}

// The Average and Minimum boxes reach across rows and slices of the source: a 2 x 2 box whose
// smallest byte lies in its second row, and a box two slices deep (weight 0.5: 50 + 30).
TEST(BitmapTest, Resize_BoxesSpanRowsAndSlices) {
  struct tCase {
    cVector3l mvFrom;
    tBytes mvBytes;
    eBitmapResizeMode mMode;
    unsigned char mlExpected;
  };
  const tCase vCases[] = {
      {{2, 2, 1}, {9, 8, 7, 3}, eBitmapResizeMode_Minimum, 3},
      {{1, 1, 2}, {100, 60}, eBitmapResizeMode_Average, 80},
      {{1, 1, 2}, {100, 60}, eBitmapResizeMode_Minimum, 60},
      {{2, 1, 2}, {100, 200, 40, 80}, eBitmapResizeMode_Average, 25 + 50 + 10 + 20},
      // Boxes of a different extent on each axis (4 x 2, 2 x 4, 1 x 2 x 4): only the whole box
      // reaches the smallest byte, the last one.
      {{4, 2, 1}, {9, 9, 9, 9, 9, 9, 9, 2}, eBitmapResizeMode_Minimum, 2},
      {{2, 4, 1}, {9, 9, 9, 9, 9, 9, 9, 2}, eBitmapResizeMode_Minimum, 2},
      {{1, 2, 4}, {9, 9, 9, 9, 9, 9, 9, 2}, eBitmapResizeMode_Minimum, 2},
  };
  for (const tCase& c : vCases) {
    auto pSrc = MakeBitmap(c.mvFrom, ePixelFormat_Alpha, c.mvBytes);
    std::unique_ptr<cBitmap> pCopy(pSrc->CreateResizedCopy(cVector3l(1, 1, 1), c.mMode));
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(Bytes(*pCopy), (tBytes{c.mlExpected})) << c.mvFrom.x << "x" << c.mvFrom.y << "x" << c.mvFrom.z;
  }
}

// Flipping reverses the source row after rounding: 4 rows to 2 read rows 0 and 2 unflipped, so
// flipped they read rows 3 and 1 (not the unflipped rows in reverse order, 2 and 0).
TEST(BitmapTest, Resize_FlipsTheSourceRowWhenShrinking) {
  auto pSrc = MakeCounting(cVector3l(1, 4, 1), ePixelFormat_Luminance);
  std::unique_ptr<cBitmap> pCopy(
      pSrc->CreateResizedCopy(cVector3l(1, 2, 1), eBitmapResizeMode_Nearest, ePixelFormat_LastEnum, true));
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(Bytes(*pCopy), (tBytes{4, 2}));

  // A single row flips onto itself, whatever the new height.
  auto pRow = MakeCounting(cVector3l(3, 1, 1), ePixelFormat_Luminance);
  pCopy.reset(pRow->CreateResizedCopy(cVector3l(3, 2, 1), eBitmapResizeMode_Nearest, ePixelFormat_LastEnum, true));
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(Bytes(*pCopy), (tBytes{1, 2, 3, 1, 2, 3}));
}

// A flipped box starts on the flipped row and reaches down past the last row, which is read again
// there: rows 10, 20, 30, 40 to 2 rows of weight 0.5 read rows 3 and 3, then rows 1 and 2.
TEST(BitmapTest, Resize_FlippedBoxRepeatsTheLastRow) {
  auto pSrc = MakeBitmap(cVector3l(1, 4, 1), ePixelFormat_Luminance, {10, 20, 30, 40});
  std::unique_ptr<cBitmap> pCopy(
      pSrc->CreateResizedCopy(cVector3l(1, 2, 1), eBitmapResizeMode_Average, ePixelFormat_LastEnum, true));
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(Bytes(*pCopy), (tBytes{20 + 20, 10 + 15}));
  pCopy.reset(pSrc->CreateResizedCopy(cVector3l(1, 2, 1), eBitmapResizeMode_Minimum, ePixelFormat_LastEnum, true));
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(Bytes(*pCopy), (tBytes{40, 20}));
}

// The box is reduced in the source format and only then converted: an RGB 2 x 2 box averaged
// into Luminance keeps its red bytes quartered and summed (10 + 20 + 30 + 40), each output pixel one
// byte on from the last; Minimum into BGRA writes four bytes a pixel, the alpha 255.
TEST(BitmapTest, Resize_ReducesTheBoxThenConvertsToANarrowerOrWiderFormat) {
  auto pSrc = MakeBitmap(cVector3l(4, 2, 1), ePixelFormat_RGB,
                         {40, 1, 2, 80, 3, 4, 8, 5, 6, 4, 7, 8, 120, 9, 9, 160, 9, 9, 12, 9, 9, 16, 9, 9});
  std::unique_ptr<cBitmap> pAverage(pSrc->CreateResizedCopy(cVector3l(2, 1, 1), eBitmapResizeMode_Average,
                                                            ePixelFormat_Luminance));
  ASSERT_NE(pAverage, nullptr);
  EXPECT_EQ(pAverage->GetPixelFormat(), ePixelFormat_Luminance);
  EXPECT_EQ(pAverage->GetBytesPerPixel(), 1);
  EXPECT_EQ(Bytes(*pAverage), (tBytes{10 + 20 + 30 + 40, 2 + 1 + 3 + 4}));

  std::unique_ptr<cBitmap> pMinimum(pSrc->CreateResizedCopy(cVector3l(2, 1, 1), eBitmapResizeMode_Minimum,
                                                            ePixelFormat_BGRA));
  ASSERT_NE(pMinimum, nullptr);
  EXPECT_EQ(Bytes(*pMinimum), (tBytes{2, 1, 40, 255, 6, 5, 4, 255}));
}

// The pixel conversions share nothing between calls: four threads converting their own pixels
// at once each get exactly the bytes the tables give.
TEST(BitmapTest, PixelConversions_RunOnSeveralThreadsAtOnce) {
  std::vector<int> vWrong(4, 0);
  std::vector<std::thread> vThreads;
  for (int t = 0; t < 4; ++t) {
    vThreads.emplace_back([t, &vWrong] {
      for (int i = 0; i < 20000; ++i) {
        const unsigned char p0 = static_cast<unsigned char>(i + t), p1 = static_cast<unsigned char>(i * 3),
                            p2 = static_cast<unsigned char>(t * 50);
        const unsigned char vBGR[3] = {p0, p1, p2};
        const tPixelBytes vLA = ConvertPixelFormat(vBGR, ePixelFormat_BGR, ePixelFormat_LuminanceAlpha);
        const std::array<unsigned char, 4> vRGBA = PixelToRGBA8(vBGR, ePixelFormat_BGR);
        unsigned char vDest[4] = {0, 0, 0, 0};
        CopyConvertedPixel(vDest, ePixelFormat_BGRA, vBGR, ePixelFormat_BGR);
        if (vLA[0] != p2 || vLA[1] != 255 || vRGBA != std::array<unsigned char, 4>{p2, p1, p0, 255} ||
            vDest[0] != p0 || vDest[1] != p1 || vDest[2] != p2 || vDest[3] != 255)
          ++vWrong[t];
      }
    });
  }
  for (std::thread& thread : vThreads) thread.join();
  EXPECT_EQ(vWrong, std::vector<int>(4, 0));
}

// A copy too large for a block, or into a format without bytes per pixel, is refused by name.
TEST(BitmapTest, Resize_RefusesATooLargeSizeAndAFormatWithoutBytes) {
  auto pSrc = MakeCounting(cVector3l(1, 1, 1), ePixelFormat_RGBA);
  pSrc->SetFileName(u"small.png");
  cLogCapture capture;
  EXPECT_EQ(pSrc->CreateResizedCopy(cVector3l(65536, 65536, 1), eBitmapResizeMode_Nearest), nullptr);
  EXPECT_EQ(capture.Count("ERROR: Cannot resize bitmap 'small.png' to 65536 x 65536 x 1 pixels\n"), 1);
  EXPECT_EQ(pSrc->CreateResizedCopy(cVector3l(1, 1, 1), eBitmapResizeMode_Nearest, ePixelFormat_Unknown), nullptr);
  EXPECT_EQ(capture.Count("ERROR: Cannot resize bitmap 'small.png' to pixel format 0\n"), 1);
  EXPECT_EQ(capture.Lines().size(), 2u);
}

// Clearing a block the bitmap lacks does nothing; a blit into a destination whose block holds
// fewer pixels than its size is refused, its bytes untouched.
TEST(BitmapTest, ClearAndBlitLeaveMissingDestinationBlocksAlone) {
  auto pBitmap = MakeCounting(cVector3l(2, 1, 1), ePixelFormat_Alpha);
  pBitmap->Clear(cColor(0.f, 0.f, 0.f, 0.f), 1, 0);
  pBitmap->Clear(cColor(0.f, 0.f, 0.f, 0.f), 0, 1);
  EXPECT_EQ(Bytes(*pBitmap), (tBytes{1, 2}));

  auto pSrc = MakeCounting(cVector3l(4, 4, 1), ePixelFormat_Alpha);
  auto pDest = MakeBitmap(cVector3l(4, 4, 1), ePixelFormat_Alpha, tBytes(8, 0));
  cLogCapture capture;
  pDest->Blit(pSrc.get(), cVector3l(0, 0, 0), cVector3l(4, 4, 1), cVector3l(0, 0, 0));
  EXPECT_EQ(Bytes(*pDest), tBytes(8, 0));
  EXPECT_EQ(capture.Count("ERROR: Cannot blit image 0, mip level 0: a bitmap lacks the data of its size\n"), 1);
}

// A block keeps its own copy: changing the given bytes afterwards leaves it as it was.
TEST(BitmapTest, SetData_CopiesTheGivenBytes) {
  cBitmapData data;
  tBytes vSource = {1, 2, 3};
  data.SetData(vSource.data(), 3);
  vSource[1] = 99;
  ASSERT_NE(data.mpData, vSource.data());
  EXPECT_EQ(tBytes(data.mpData, data.mpData + data.mlSize), (tBytes{1, 2, 3}));
  data.SetData(vSource.data(), 2);
  EXPECT_EQ(tBytes(data.mpData, data.mpData + data.mlSize), (tBytes{1, 99}));
}

}  // namespace
// 4 x 2 RGBA: the 2 x 1 level takes the rounded mean of each 2 x 2 block, the 1 x 1 level the
// mean of its two texels rounded down.
TEST(BitmapTest, HalvedMipMaps_FollowTheBlockMeansDownToOneTexel) {
  auto pBitmap = MakeBitmap(cVector3l(4, 2, 1), ePixelFormat_RGBA,
                            {0, 1, 2,  3,  4,  5,  6,  7,  100, 200, 255, 0, 101, 201, 255, 1,
                             8, 9, 10, 11, 12, 13, 14, 15, 102, 202, 255, 2, 103, 203, 255, 4});
  ASSERT_TRUE(pBitmap->BuildHalvedMipMaps());
  const std::vector<cBitmapData>& vLevels = pBitmap->GetHalvedMipMaps();
  ASSERT_EQ(vLevels.size(), 2u);
  // (0+4+8+12+2)/4 = 6, (1+5+9+13+2)/4 = 7, ...; (100+101+102+103+2)/4 = 102, (0+1+2+4+2)/4 = 2.
  EXPECT_EQ(tBytes(vLevels[0].mpData, vLevels[0].mpData + vLevels[0].mlSize), (tBytes{6, 7, 8, 9, 102, 202, 255, 2}));
  // (6+102)/2 = 54, (7+202)/2 = 104 (rounded down), (8+255)/2 = 131, (9+2)/2 = 5.
  EXPECT_EQ(tBytes(vLevels[1].mpData, vLevels[1].mpData + vLevels[1].mlSize), (tBytes{54, 104, 131, 5}));
  // The bitmap's own levels stay what its reader gave.
  EXPECT_EQ(pBitmap->GetNumOfMipMaps(), 1);
  EXPECT_EQ(pBitmap->GetTotalDataSize(), 32);
}

TEST(BitmapTest, HalvedMipMaps_OnlyForOnePowerOfTwoLevelOfBytesAndDroppedByChanges) {
  struct tCase {
    const char* msCase;
    cVector3l mvSize;
    ePixelFormat mFormat;
    int mlImages, mlMips;
    size_t mlLevels;  // 0: refused
  } vCases[] = {
      {"RGB line", cVector3l(8, 1, 1), ePixelFormat_RGB, 1, 1, 3},
      {"alpha column", cVector3l(1, 4, 1), ePixelFormat_Alpha, 1, 1, 2},
      {"one texel", cVector3l(1, 1, 1), ePixelFormat_BGRA, 1, 1, 0},
      {"not a power of two", cVector3l(6, 4, 1), ePixelFormat_RGBA, 1, 1, 0},
      {"levels from the file", cVector3l(4, 4, 1), ePixelFormat_RGBA, 1, 2, 0},
      {"six faces", cVector3l(4, 4, 1), ePixelFormat_RGBA, 6, 1, 0},
      {"volume", cVector3l(4, 4, 2), ePixelFormat_RGBA, 1, 1, 0},
      {"half floats", cVector3l(4, 4, 1), ePixelFormat_RGBA16, 1, 1, 0},
      {"compressed", cVector3l(4, 4, 1), ePixelFormat_DXT1, 1, 1, 0},
  };
  for (const tCase& c : vCases) {
    cBitmap bitmap;
    bitmap.SetUpData(c.mlImages, c.mlMips);
    for (int i = 0; i < c.mlImages; ++i)
      for (int m = 0; m < c.mlMips; ++m) bitmap.CreateData(c.mvSize, c.mFormat, i, m);
    EXPECT_EQ(bitmap.BuildHalvedMipMaps(), c.mlLevels > 0) << c.msCase;
    EXPECT_EQ(bitmap.GetHalvedMipMaps().size(), c.mlLevels) << c.msCase;
  }

  // Level 0 changed through the pixel operations or new data leaves no stale chain; copies carry none.
  auto pBitmap = MakeCounting(cVector3l(4, 4, 1), ePixelFormat_RGBA);
  const unsigned char vPixel[4] = {9, 9, 9, 9};
  const std::vector<std::function<void(cBitmap&)>> vChanges = {
      [](cBitmap& aBitmap) { aBitmap.Clear(cColor(1, 1), 0, 0); },
      [&](cBitmap& aBitmap) { aBitmap.SetPixel(0, 0, cVector3l(1, 1, 0), vPixel); },
      [](cBitmap& aBitmap) { aBitmap = cBitmap(aBitmap); },
      [](cBitmap& aBitmap) { aBitmap.CreateData(cVector3l(4, 4, 1), ePixelFormat_RGBA); },
  };
  for (size_t i = 0; i < vChanges.size(); ++i) {
    ASSERT_TRUE(pBitmap->BuildHalvedMipMaps());
    EXPECT_TRUE(cBitmap(*pBitmap).GetHalvedMipMaps().empty());
    vChanges[i](*pBitmap);
    EXPECT_TRUE(pBitmap->GetHalvedMipMaps().empty()) << "change " << i;
  }
}

}  // namespace vyke
