/*
 * Exercises a height map of floats: import and export as packed RGB bitmaps, import of raw float
 * files, resizing, sampling, world lookups, ray casts and rectangle copies. The packed format
 * spreads one fraction below 1 over three bytes, so the export and import tests depend on the same
 * byte weights. World functions take the world size and the maximum height as arguments, since the
 * map itself stores texels and values from 0 to 1. Failed loads are checked for two things: a log
 * line, and a map that still holds its former contents.
 */
#include "engine/scene/HeightMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Bitmap.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// The weight of the lowest packed byte, 2 to the power -24, and so the largest error a value in
// 0..1 may pick up in a round trip.
constexpr double kPackStep = 1.0 / 16777216.0;

// Copies the floats in the machine's own byte order. The string is just a byte container here: its
// length is explicit, so zero bytes inside do not end it.
std::string FloatBytes(const std::vector<float>& avValues) {
  std::string sBytes(avValues.size() * sizeof(float), '\0');
  std::memcpy(sBytes.data(), avValues.data(), sBytes.size());
  return sBytes;
}

// Gives each texel the same bytes. The length of avPixel serves as the stride, so it must equal
// the bytes per pixel of the format. Depth is not counted, which suits the callers' depth of 1.
std::unique_ptr<cBitmap> MakeBitmap(const cVector3l& avSize, ePixelFormat aFormat, const std::vector<unsigned char>& avPixel) {
  auto pBitmap = std::make_unique<cBitmap>();
  pBitmap->CreateData(avSize, aFormat);
  unsigned char* pData = pBitmap->GetData(0, 0)->mpData;
  const int lTexels = avSize.x * avSize.y;
  for (int i = 0; i < lTexels; ++i)
    for (size_t b = 0; b < avPixel.size(); ++b) pData[i * avPixel.size() + b] = avPixel[b];
  return pBitmap;
}

// A map whose every texel differs: value (x + y · w + 1) / (w · h + 2).
void FillDistinct(cHeightMap& aMap, const cVector2l& avSize) {
  // The size comes first because it creates the storage that SetValue writes to. On a 4 x 4 map
  // the values run from 1/18 to 16/18, strictly inside 0..1, so packing never clamps them.
  aMap.SetSize(avSize);
  for (int y = 0; y < avSize.y; ++y)
    for (int x = 0; x < avSize.x; ++x)
      aMap.SetValue(x, y, static_cast<float>(x + y * avSize.x + 1) / static_cast<float>(avSize.x * avSize.y + 2));
}

TEST(HeightMap, PackedBytesFollowTheFixedPointFraction) {
  struct Case {
    float fValue;
    unsigned char r, g, b;
  };
  // Red counts 1/256 and green 1/65536, so 0.25 + 1/65536 splits into 64 and 1. Values outside the
  // range are clamped at both ends and do not wrap.
  const Case aCases[] = {
      {0.5f, 128, 0, 0},
      {0.25f + 1.0f / 65536.0f, 64, 1, 0},
      {0.0f, 0, 0, 0},
      {1.0f, 255, 255, 255},   // 1.0 has no encoding: it is clamped to the largest value below 1
      {2.5f, 255, 255, 255},
      {-0.3f, 0, 0, 0},
  };
  for (const Case& c : aCases) {
    cHeightMap map;
    map.SetSize(cVector2l(1, 1));
    map.Fill(c.fValue);
    // The caller owns the returned bitmap, hence the smart pointer.
    std::unique_ptr<cBitmap> pBitmap(map.CreatePackedRGBBitmap());
    ASSERT_NE(pBitmap, nullptr);
    EXPECT_EQ(pBitmap->GetPixelFormat(), ePixelFormat_RGB);
    const unsigned char* p = pBitmap->GetData(0, 0)->mpData;
    EXPECT_EQ(p[0], c.r) << c.fValue;
    EXPECT_EQ(p[1], c.g) << c.fValue;
    EXPECT_EQ(p[2], c.b) << c.fValue;
  }
}

TEST(HeightMap, PackedReaderHonoursTheChannelOrder) {
  struct Case {
    ePixelFormat format;
    std::vector<unsigned char> vPixel;
    float fExpected;
  };
  // Red carries the highest weight wherever it is stored: in the BGRA case it is the third byte,
  // 128/256 = 0.5. The alpha bytes, 255 and 7, have no influence on the height.
  const Case aCases[] = {
      {ePixelFormat_BGRA, {0, 0, 128, 255}, 0.5f},
      {ePixelFormat_BGR, {1, 0, 64}, 0.25f + 1.0f / 16777216.0f},
      {ePixelFormat_RGB, {64, 1, 0}, 0.25f + 1.0f / 65536.0f},
      {ePixelFormat_RGBA, {128, 0, 0, 7}, 0.5f},
  };
  for (const Case& c : aCases) {
    auto pBitmap = MakeBitmap(cVector3l(2, 2, 1), c.format, c.vPixel);
    cHeightMap map;
    ASSERT_TRUE(map.LoadFromPackedRGBBitmap(pBitmap.get())) << c.format;
    EXPECT_EQ(map.GetSize(), cVector2l(2, 2));
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(map.GetValues()[i], c.fExpected) << c.format;
  }
}

TEST(HeightMap, ExportThenImportGivesEveryTexelBack) {
  cHeightMap map;
  FillDistinct(map, cVector2l(8, 8));
  map.SetValue(7, 7, 1.0f);  // the brushes' top value comes back just below 1
  std::unique_ptr<cBitmap> pBitmap(map.CreatePackedRGBBitmap());
  cHeightMap back;
  ASSERT_TRUE(back.LoadFromPackedRGBBitmap(pBitmap.get()));
  ASSERT_EQ(back.GetSize(), map.GetSize());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Packing drops what lies below the last byte, which is less than one step; the texel set to
      // 1.0 loses exactly one step. As the texels differ, swapped axes or a wrong row stride would
      // show up here.
      EXPECT_NEAR(back.GetValue(x, y), map.GetValue(x, y), kPackStep) << x << "," << y;
      EXPECT_LT(back.GetValue(x, y), 1.0f);
    }
}

TEST(HeightMap, PackedReaderRefusesWhatItCannotReadWhole) {
  struct Case {
    const char* sName;
    cVector3l vSize;
    ePixelFormat format;
    int lDataBytes;  // -1: as created
    bool bCompressed;
  };
  // Each case breaks one condition. The short one has 47 bytes where 4 x 4 x 3 = 48 are needed.
  // The 8192 case carries 16 bytes, so the test avoids allocating about 200 MB.
  const Case aCases[] = {
      {"one byte per texel", cVector3l(4, 4, 1), ePixelFormat_Luminance, -1, false},
      {"two bytes per texel", cVector3l(4, 4, 1), ePixelFormat_LuminanceAlpha, -1, false},
      {"wider than tall", cVector3l(8, 4, 1), ePixelFormat_RGB, -1, false},
      {"taller than wide", cVector3l(4, 8, 1), ePixelFormat_RGB, -1, false},
      {"side not 2^n", cVector3l(6, 6, 1), ePixelFormat_RGB, -1, false},
      {"side above 4096", cVector3l(8192, 8192, 1), ePixelFormat_RGB, 16, false},
      {"data short of the size", cVector3l(4, 4, 1), ePixelFormat_RGB, 47, false},
      {"compressed", cVector3l(4, 4, 1), ePixelFormat_RGB, -1, true},
  };
  for (const Case& c : aCases) {
    auto pBitmap = std::make_unique<cBitmap>();
    if (c.lDataBytes < 0) {
      pBitmap->CreateData(c.vSize, c.format);
    } else {
      // Size and format are set without CreateData, so the bitmap can claim more texels than its
      // data holds.
      pBitmap->SetSize(c.vSize);
      pBitmap->SetPixelFormat(c.format);
      std::vector<unsigned char> vBytes(static_cast<size_t>(c.lDataBytes), 10);
      pBitmap->GetData(0, 0)->SetData(vBytes.data(), c.lDataBytes);
    }
    pBitmap->SetIsCompressed(c.bCompressed);
    pBitmap->SetFileName(u"hm.png");
    cHeightMap map;
    // A known earlier content, so the checks below can tell a refused load from one that had
    // already resized or overwritten the map.
    map.SetSize(cVector2l(2, 2));
    map.Fill(0.75f);
    test::cLogCapture log;
    EXPECT_FALSE(map.LoadFromPackedRGBBitmap(pBitmap.get())) << c.sName;
    EXPECT_EQ(map.GetSize(), cVector2l(2, 2)) << c.sName;
    EXPECT_EQ(map.GetValues()[3], 0.75f) << c.sName;
    EXPECT_EQ(log.CountContaining("hm.png"), 1) << c.sName;
  }
  cHeightMap map;
  test::cLogCapture log;
  auto pCompressed = MakeBitmap(cVector3l(2, 2, 1), ePixelFormat_RGB, {1, 2, 3});
  pCompressed->SetIsCompressed(true);
  pCompressed->SetFileName(u"c.dds");
  EXPECT_FALSE(map.LoadFromPackedRGBBitmap(pCompressed.get()));
  EXPECT_EQ(log.Count("Cannot load height map from compressed bitmap c.dds\n"), 1);
}

TEST(HeightMap, RawFileIsReadInFileOrderAndMustFillTheSize) {
  test::cTempFolder folder;
  const tWString sSix = folder.Write("six.raw", FloatBytes({0, 1, 2, 3, 4, 5}) + "xy");  // trailing bytes ignored
  cHeightMap map;
  // Values are stored row by row: with a width of 3, texel (1, 1) is float 1 + 1 x 3 = 4 and texel
  // (2, 0) is float 2.
  ASSERT_TRUE(map.LoadFromRawFile(sSix, cVector2l(3, 2)));
  EXPECT_EQ(map.GetSize(), cVector2l(3, 2));
  EXPECT_EQ(map.GetValue(1, 1), 4.0f);
  EXPECT_EQ(map.GetValue(2, 0), 2.0f);
  EXPECT_EQ(map.GetFilePath(), sSix);

  const tWString sTwo = folder.Write("two.raw", FloatBytes({7, 8}));
  struct Case {
    tWString sPath;
    cVector2l vSize;
    const char* sLogPart;
  };
  // Two floats are 8 bytes, half of what 2 x 2 needs. The sides -2 and -3 multiply to 6, exactly
  // the float count of the file, so checking the product alone would let them through; each side
  // has to be tested.
  const Case aCases[] = {
      {sTwo, cVector2l(2, 2), "fewer than the 16 of 2 x 2 floats"},
      {sSix, cVector2l(-2, -3), "outside 1..4096"},
      {sSix, cVector2l(0, 6), "outside 1..4096"},
      {sSix, cVector2l(8192, 1), "outside 1..4096"},
      {folder.Path("missing.raw"), cVector2l(1, 1), "Could not load height map raw file"},
  };
  for (const Case& c : aCases) {
    test::cLogCapture log;
    EXPECT_FALSE(map.LoadFromRawFile(c.sPath, c.vSize)) << c.sLogPart;
    EXPECT_EQ(log.CountContaining(c.sLogPart), 1) << c.sLogPart;
    // The map still has the size, values and path of the earlier successful load, so a failed load
    // must do its checks before changing anything.
    EXPECT_EQ(map.GetSize(), cVector2l(3, 2));
    EXPECT_EQ(map.GetValue(1, 1), 4.0f);
    EXPECT_EQ(map.GetFilePath(), sSix);
  }
  // A file that cannot be read is named in the log line whole.
  test::cLogCapture log;
  const tWString sMissing = folder.Path("missing.raw");
  EXPECT_FALSE(map.LoadFromRawFile(sMissing, cVector2l(1, 1)));
  EXPECT_EQ(log.Count("ERROR: Could not load height map raw file '" + cString::To8Char(sMissing) + "'\n"), 1);
}

TEST(HeightMap, SizesWithANonPositiveSideLeaveTheMapEmpty) {
  // The last size has a positive product, 6, and must still count as empty.
  for (const cVector2l& vSize : {cVector2l(0, 5), cVector2l(-1, 4), cVector2l(-2, -3)}) {
    cHeightMap map;
    map.SetSize(cVector2l(2, 2));
    // The map held 2 x 2 texels before, so this also shows that the old storage is given up and
    // GetValues returns null.
    map.SetSize(vSize);
    EXPECT_EQ(map.GetSize(), cVector2l(0, 0));
    EXPECT_EQ(map.GetValues(), nullptr);
    EXPECT_EQ(map.CreatePackedRGBBitmap(), nullptr);
  }
  cHeightMap source;
  FillDistinct(source, cVector2l(4, 4));
  test::cLogCapture log;
  EXPECT_EQ(source.CreateResizedCopy(cVector2l(-2, -2)), nullptr);
  EXPECT_EQ(log.Count("ERROR: Cannot resize height map to -2 x -2!\n"), 1);
}

TEST(HeightMap, ResizedCopyTakesNearestSamples) {
  cHeightMap source;
  FillDistinct(source, cVector2l(4, 4));
  // Halving doubles the step through the source, so columns 0 and 1 read source columns 0 and 2;
  // nothing is averaged.
  std::unique_ptr<cHeightMap> pSmall(source.CreateResizedCopy(cVector2l(2, 2)));
  ASSERT_EQ(pSmall->GetSize(), cVector2l(2, 2));
  EXPECT_EQ(pSmall->GetValue(0, 0), source.GetValue(0, 0));
  EXPECT_EQ(pSmall->GetValue(1, 0), source.GetValue(2, 0));
  EXPECT_EQ(pSmall->GetValue(0, 1), source.GetValue(0, 2));
  EXPECT_EQ(pSmall->GetValue(1, 1), source.GetValue(2, 2));

  // Enlarging 2 → 4: positions −0.0001, 0.4999, 0.9999, 1.4999 round to 0, 0, 1, 1.
  std::unique_ptr<cHeightMap> pLarge(pSmall->CreateResizedCopy(cVector2l(4, 1)));
  // The small negative offset matters at the halves: 1.5 rounded up would name column 2, which a
  // map two texels wide does not have.
  const float aExpected[] = {pSmall->GetValue(0, 0), pSmall->GetValue(0, 0), pSmall->GetValue(1, 0),
                             pSmall->GetValue(1, 0)};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(pLarge->GetValue(x, 0), aExpected[x]) << x;
}

TEST(HeightMap, BilinearSamplingAndNormals) {
  cHeightMap map;
  FillDistinct(map, cVector2l(4, 4));
  // The last texel has no right or lower neighbour, so sampling there must stay on the texel
  // itself.
  EXPECT_EQ(map.GetHeightInterpolated(cVector2f(3, 3)), map.GetValue(3, 3));
  EXPECT_FLOAT_EQ(map.GetHeightInterpolated(cVector2f(0.5f, 0)), (map.GetValue(0, 0) + map.GetValue(1, 0)) / 2);
  // The whole x takes column 1 alone, and the fraction 0.25 in y weights row 2 against 0.75 for
  // row 1.
  EXPECT_FLOAT_EQ(map.GetHeightInterpolated(cVector2f(1, 1.25f)), 0.75f * map.GetValue(1, 1) + 0.25f * map.GetValue(1, 2));
  // The far border counts as the last column and row.
  EXPECT_EQ(map.GetHeightInterpolated(cVector2f(4, 4)), map.GetValue(3, 3));

  // Heights x / 4 along x: left − right over two texels is −0.5.
  cHeightMap slope;
  slope.SetSize(cVector2l(4, 4));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) slope.SetValue(x, y, x / 4.0f);
  // Before normalising, the vector is (-0.5, 0.5, 0): the second argument becomes y, and z
  // vanishes because the rows are alike. Its length is the square root of 0.25 + 0.25. Columns 1
  // and 2 have the same slope, so the fractional position does not affect the result.
  const cVector3f vNormal = slope.GetNormalAtTexelPos(cVector2f(1.7f, 2.2f), 0.5f);
  EXPECT_NEAR(vNormal.x, -0.5f / std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(vNormal.y, 0.5f / std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(vNormal.z, 0.0f, 1e-6f);
  // At column 0 the left neighbour is the texel itself.
  const cVector3f vEdge = slope.GetNormalAtTexelPos(cVector2f(0, 0), 0.25f);
  // The difference now spans one texel, 0 - 0.25, against a y of 0.25, giving the ratio -1.
  EXPECT_NEAR(vEdge.x / vEdge.y, -1.0f, 1e-6f);
}

TEST(HeightMap, WorldPositionsMapOntoTexels) {
  cHeightMap map;
  map.SetSize(cVector2l(8, 8));
  map.Fill(0.5f);
  const cVector2f vWorld(16, 16);
  // The world is centred on the origin and a texel covers 16 / 8 = 2 units, so 0 maps to (0 + 8) /
  // 2 = 4. At -7.1 the result is 0.45, cut to 0, and at 7.9 it is 7.95, cut to 7.
  EXPECT_EQ(map.GetTexelPosFromWorldPos(cVector2f(0, 0), vWorld), cVector2l(4, 4));
  EXPECT_EQ(map.GetTexelPosFromWorldPos(cVector2f(-7.1f, 7.9f), vWorld), cVector2l(0, 7));
  EXPECT_EQ(map.GetHeightAtWorldPos(cVector2f(3, -2), vWorld, 10), 5.0f);
  EXPECT_EQ(map.GetHeightAtWorldPos(cVector2f(8, 8), vWorld, 10), 5.0f);  // the far edge is inside
  EXPECT_EQ(map.GetHeightAtWorldPos(cVector2f(8.01f, 0), vWorld, 10), 0.0f);
  EXPECT_EQ(map.GetHeightAtWorldPos(cVector2f(0, -8.01f), vWorld, 10), 0.0f);
  EXPECT_EQ(map.GetNormalAtWorldPos(cVector2f(0, 0), vWorld, 10), cVector3f(0, 1, 0));
  // A zero vector marks a position outside the map, distinct from the upright normal of flat
  // ground.
  EXPECT_EQ(map.GetNormalAtWorldPos(cVector2f(-9, 0), vWorld, 10), cVector3f(0, 0, 0));
}

TEST(HeightMap, RayCastHitsTheSurfaceAndMissesFromBelow) {
  cHeightMap map;
  map.SetSize(cVector2l(4, 4));
  map.Fill(0.5f);
  const cVector2f vWorld(4, 4);

  // Vertical: one step from the clipped top (y 1) to the bottom (y 0), crossing at 0.5.
  cVector3f vHit;
  cVector2l vTexel;
  // The start at height 20 is clipped to the maximum height of 10. Texels are one unit wide here,
  // so 0.3 falls in texel 2, from 0.3 + 2 = 2.3.
  ASSERT_TRUE(map.GetRayIntersection(cVector3f(0.3f, 20, 0.3f), cVector3f(0.3f, -1, 0.3f), vWorld, 10, 1, &vHit, &vTexel));
  EXPECT_NEAR(vHit.x, 0.3f, 1e-5f);
  EXPECT_NEAR(vHit.y, 5.0f, 1e-4f);
  EXPECT_NEAR(vHit.z, 0.3f, 1e-5f);
  EXPECT_EQ(vTexel, cVector2l(2, 2));

  // Slanted over a step: texels with x ≥ 2 stand at 0.8 (height 8).
  for (int y = 0; y < 4; ++y)
    for (int x = 2; x < 4; ++x) map.SetValue(x, y, 0.8f);
  // At height 9 the ray passes over the highest texels, which reach 8. At 7.5 it clears the ground
  // at 5 and strikes the rise at column 2, and the hit keeps the ray's height, not the surface's.
  EXPECT_FALSE(map.GetRayIntersection(cVector3f(-2, 9, 0), cVector3f(2, 9, 0), vWorld, 10, 1, &vHit, nullptr));
  ASSERT_TRUE(map.GetRayIntersection(cVector3f(-2, 7.5f, 0), cVector3f(2, 7.5f, 0), vWorld, 10, 1, &vHit, &vTexel));
  EXPECT_EQ(vTexel.x, 2);
  EXPECT_NEAR(vHit.y, 7.5f, 1e-3f);

  // Starting at height 2 under the surface at 5, rising through the step: the first sample is
  // under the surface, and so is the start before it.
  EXPECT_FALSE(map.GetRayIntersection(cVector3f(-1.5f, 2, 0), cVector3f(1.5f, 9, 0), vWorld, 10, 1, nullptr, nullptr));
  // The map ends at 2 in x and z, so this ray never passes over it, although its height range
  // crosses the surface. Both outputs may be null.
  EXPECT_FALSE(map.GetRayIntersection(cVector3f(5, 9, 5), cVector3f(9, -1, 9), vWorld, 10, 1, nullptr, nullptr));
}

TEST(HeightMap, CopyRectClipsToBothMaps) {
  cHeightMap source;
  FillDistinct(source, cVector2l(4, 4));
  cHeightMap dest;
  dest.SetSize(cVector2l(4, 4));
  dest.Fill(0);
  // The target starts two columns left of the map, so source columns 0 and 1 are cut off and
  // columns 2 and 3 land in 0 and 1.
  dest.CopyRectFrom(&source, cVector2l(-2, 0), cVector2l(4, 4), cVector2l(0, 0));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(dest.GetValue(x, y), x < 2 ? source.GetValue(x + 2, y) : 0.0f) << x << "," << y;

  // A wider source into a narrower map from a negative position keeps inside both.
  cHeightMap wide;
  FillDistinct(wide, cVector2l(8, 2));
  dest.Fill(0);
  // The negative source position is raised to 0 without shifting the target, so source column 3
  // lands in column 0 (-3 + 3). One row fits below row 3, and it comes from source row 0.
  dest.CopyRectFrom(&wide, cVector2l(-3, 3), cVector2l(8, 8), cVector2l(-1, 0));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(dest.GetValue(x, 3), wide.GetValue(x + 3, 0)) << x;
  EXPECT_EQ(dest.GetValue(0, 2), 0.0f);

  // The combine function sees relative positions 0..1 across the copied rectangle.
  dest.Fill(1);
  // Relative positions divide by the side minus one, so both ends are reached. Texel (2, 1) is
  // halfway across: 1 + 0.5 = 1.5. Texel (3, 2) is the far corner: 1 + 1 + 10 = 12. Texel (0, 1)
  // lies outside the rectangle and keeps its 1.
  dest.CopyRectFrom(&source, cVector2l(1, 1), cVector2l(3, 2), cVector2l(0, 0),
                    [](float afDest, float, const cVector2f& avRel) { return afDest + avRel.x + 10 * avRel.y; });
  EXPECT_EQ(dest.GetValue(1, 1), 1.0f);
  EXPECT_EQ(dest.GetValue(2, 1), 1.5f);
  EXPECT_EQ(dest.GetValue(3, 2), 12.0f);
  EXPECT_EQ(dest.GetValue(0, 1), 1.0f);

  test::cLogCapture log;
  // A null source is reported with a single log line and not dereferenced.
  dest.CopyRectFrom(nullptr, cVector2l(0, 0), cVector2l(1, 1), cVector2l(0, 0));
  EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace vyke
